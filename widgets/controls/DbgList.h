#pragma once
// The list the office status bar and the toolbar family keep their controls in.
//
// Rules a user can check:
// - Item access at or beyond the count raises "Index out of bounds in list read access" (reading)
//   or "Index out of bounds in list write access" (writing) and leaves the list as it was; a
//   negative index is refused by the base list's own check.
// - AssignList makes the list a copy of another, in its order.
#include "platform/rtl/Lists.h"

class TDbgList : public TList {
  RK4T_CLASS(TDbgList, TList)
 public:
  TDbgList() = default;
  void* GetItemsEx(int Index) const;
  void SetItemsEx(int Index, void* Value);
  void AssignList(const TList* List);
};

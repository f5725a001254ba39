/*
 * Puts upper bound checks before the base list's access and copies another list pointer by
 * pointer.
 */
#include "widgets/controls/DbgList.h"

void* TDbgList::GetItemsEx(int Index) const {
  if (Index >= Count()) throw Exception("Index out of bounds in list read access");
  return Get(Index);
}

void TDbgList::SetItemsEx(int Index, void* Value) {
  if (Index >= Count()) throw Exception("Index out of bounds in list write access");
  Put(Index, Value);
}

void TDbgList::AssignList(const TList* List) {
  Clear();
  // A null List just empties this one.
  if (!List) return;
  for (int i = 0; i < List->Count(); ++i) Add(List->Get(i));
}

RK4T_PUBLISHED(TDbgList)

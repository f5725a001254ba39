#pragma once
// The enhanced edit's drop target: dragged text goes in at the character under the mouse.
#include "widgets/editors/AdvEdit.h"
#include "widgets/editors/AdvEditDragDrop.h"

class TEditDropTarget : public adveddd::TAEDropTarget {
 public:
  explicit TEditDropTarget(TAdvEdit* AEdit) : FAdvEdit(AEdit) {}
  void DropText(POINT Pt, const AnsiString& Text) override;
  void DragMouseMove(POINT Pt, bool& Allow) override;
  // The drop caret goes with the drag.
  HRESULT DragLeave() override;
  // The effect is none when the edit refused the text.
  HRESULT Drop(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* Effect) override;

 private:
  TAdvEdit* FAdvEdit;
  bool FRefused = false;  // the text of the running drop did not go in
};

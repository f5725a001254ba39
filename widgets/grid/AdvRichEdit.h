#pragma once
// TAdvRichEdit: the grid's rich-text edit. The grid keeps two: a hidden one that lays out and paints
// rich-text cells, and the in-place editor of edRichEdit cells.
//
// Rules a user can check:
// - SelSuperscript raises the selection by 40 twips, SelSubscript lowers it by 40, SelNormal puts it
//   back on the line; IsSelSuperscript, IsSelSubscript and IsSelNormal read the selection's offset.
// - The hidden control records the size its text asks for (ReqWidth, ReqHeight).
// - In place, with SizeWhileTyping.Height the row grows as the text needs (raising OnEndRowSize),
//   never past the grid's bottom, and never while the grid is loading the editor (Lock).
// - In place, Up and Down leave a one-line editor (no WordWrap, no Multilinecells) for the grid's
//   own keys; losing the focus to the grid stores the rich text in the cell.
#include "platform/forms/RichEdit.h"

class TAdvStringGrid;

class TAdvRichEdit : public TRichEdit {
  RK4T_CLASS(TAdvRichEdit, TRichEdit)
 public:
  explicit TAdvRichEdit(TComponent* AOwner);

  void SelFormat(int Offset);
  void SelNormal() { SelFormat(0); }
  void SelSubscript() { SelFormat(-40); }
  void SelSuperscript() { SelFormat(40); }
  bool IsSelNormal() { return SelOffset() == 0; }
  bool IsSelSubscript() { return SelOffset() == -40; }
  bool IsSelSuperscript() { return SelOffset() == 40; }
  void Lock() { FLocked = true; }
  void Unlock() { FLocked = false; }
  void ReCreate() { RecreateWnd(); }
  // Asks the control for the size its text needs (answered through its size request).
  void RequestSize();
  int GetReqHeight() const { return FReqHeight; }
  int GetReqWidth() const { return FReqWidth; }

  RK4T_PROPERTY_READONLY(ReqHeight, GetReqHeight);
  RK4T_PROPERTY_READONLY(ReqWidth, GetReqWidth);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;

 private:
  int SelOffset();
  void SizeRequest(const TRect& R);
  TAdvStringGrid* FGrid;
  int FReqHeight = 0, FReqWidth = 0;
  bool FLocked = false;
};

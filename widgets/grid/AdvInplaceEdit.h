#pragma once
// The grid's default cell editor: the class library's in-place edit with the grid's typing rules.
//
// Rules a user can check:
// - It serves edNormal, edNumeric, edPositiveNumeric, edFloat, edCapital, edMixedCase, edPassword
//   (shown as "*"), edLowerCase and edUpperCase; it lies one pixel inside the cell, in the cell's
//   colour and font.
// - Typed characters per kind: numeric kinds take digits ("-" once, at the start, for edNumeric)
//   and beep at anything else; edFloat takes one decimal separator (a second is ignored unless the
//   first is selected), never the thousand separator, "-" at the start only (else a beep) and other
//   characters only with Ctrl held; the case kinds convert what is typed. The keypad's decimal key
//   types the locale's separator with ExcelStyleDecimalSeparator.
// - MaxEditLength (any size; 0 = none): a full text takes no more characters; Backspace, Esc and
//   Enter still work and a selection can be typed over.
// - Paste asks OnClipboardPaste and OnClipboardBeforePasteCell (the editor is the Sender); the value
//   the latter leaves is pasted when the result fits the limit and the kind (integers for the numeric
//   kinds, numbers for edFloat; the case kinds convert it). The cell takes the pasted text at once;
//   a replaced selection comes back selected, an insertion leaves the caret behind it.
// - Esc puts back the text the edit started with. Enter, Tab (goTabs), Up in the first line and Down
//   in the last validate first; a refused value keeps the editor open on the cell's text.
// - CursorWalkEditor: Shift+Left at the start or Shift+Right at the end stores, validates and leaves
//   the editor; Left leaves only when the caret was at the start already when the key went down,
//   Right as soon as the caret reaches the end.
// - Lookup: typing completes the text from LookupItems (up to 255 characters taken), the typed part
//   kept as typed and the completion selected; Backspace and Delete never complete, and nothing is
//   completed before a character is typed.
// - Losing the focus to another window validates, closes the editor and reports the end of the edit
//   (OnEditingDone now, OnEditCellDone when the grid's posted message arrives).
#include "platform/forms/Grids.h"

class TAdvStringGrid;

class TAdvInplaceEdit : public TInplaceEdit {
  RK4T_CLASS(TAdvInplaceEdit, TInplaceEdit)
 public:
  explicit TAdvInplaceEdit(TComponent* AOwner);
  TAdvStringGrid* Grid() const { return FAdvGrid; }
  int GetLengthLimit() const { return FLengthLimit; }
  void SetLengthLimit(int Value) { FLengthLimit = Value; }
  bool GetVAlign() const { return FVAlign; }
  void SetVAlign(bool Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool LookupOn() const { return FLookupOn; }
  int EditCol() const { return FEditCol; }
  int EditRow() const { return FEditRow; }
  // Look-up completion from the grid's LookupItems.
  void DoChange();

  RK4T_PROPERTY(LengthLimit);
  RK4T_PROPERTY(VAlign);
  RK4T_PROPERTY(WordWrap);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void UpdateContents() override;
  void BoundsChanged() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DblClick() override;
  void Dispatch(TMessage& Message) override;

 private:
  void WMChar(TMessage& Message);
  void WMKeyDown(TMessage& Message);
  void WMPaste();
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  // The pre-edit (or current) text back, all selected or the caret at its end.
  void TakeBack(const AnsiString& Text);
  // Stores the text under the editor lock, then validates it: false when refused.
  bool StoreAndValidate();
  // Right or Left out of the text's edge: validate and leave.
  void WalkOut(Word& Key, bool Forward);
  bool CaretInFirstLine();
  bool CaretInLastLine();

  TAdvStringGrid* FAdvGrid;
  int FKeyDownCaret = 0;
  // Enter's key-down was refused: its character must not reach the grid, which would close the
  // editor the refusal keeps open.
  bool FRefusedEnter = false;
  int FLengthLimit = 0;
  bool FVAlign = false;
  bool FWordWrap = false;
  bool FLookupOn = true;
  bool FPasswordWindow = false;
  int FEditCol = -1, FEditRow = -1;
};

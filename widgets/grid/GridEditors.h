#pragma once
// The grid's combo and edit-with-button cell editors: one instance of each per grid, shown in the
// focused cell by the grid and talking back to it.
//
// Rules a user can check:
// - Leaving keys write the editor's text into the cell and validate it (Tab, Enter, Up, Down); a
//   refused value keeps the editor open with the cell's text in it and the caret at its end.
// - Combo, list style: Up, Down, PgUp and PgDn change the item in the editor; Enter writes the item
//   into the cell; Esc puts the cell's text back and ends the edit; Left and Right end the edit and
//   move the selection; Tab ends it and tabs (goTabs).
// - Combo, edit style with the list closed: End ends the edit, Home and Left/Right move the caret;
//   Alt+Down opens the list instead of ending the edit.
// - Lookup: typing completes the text from the items, then from the grid's LookupItems (at most 255
//   characters taken), ignoring case unless LookupCaseSensitive; the typed letters keep their case
//   and the completed tail is selected. Backspace and Delete never complete.
// - The wheel steps the combo's item within the list; the change events come only for a changed,
//   valid index (never past the last item).
// - LookupHistory: leaving the combo with a new non-empty text adds it to the items once.
// - Edit with button: the button and F4 (with or without Ctrl) raise OnEllipsClick; its answer
//   replaces the text, all selected. Esc restores the text the edit started with. With Ctrl held,
//   Enter, Tab and the arrows do not end the edit. Numeric and float kinds filter characters
//   (a second "-" beeps; a second decimal separator is ignored without a beep).
// - A paste into an edit with button asks OnClipboardPaste and OnClipboardBeforePasteCell (editor
//   as Sender); a value the latter changes is the one pasted.
// - CursorWalkEditor: Right at the end of the text leaves the cell on the key release that brings
//   the caret there; Left leaves only when the caret was at the start when the key went down.
// - Value with unit: Esc clears the unit and takes the cell's text back.
#include "widgets/editors/AsgCombo.h"
#include "widgets/editors/AsgEditBtn.h"
#include "widgets/editors/AsgUnitEdit.h"

class TAdvStringGrid;

class TGridCombo : public TASGComboBox {
  RK4T_CLASS(TGridCombo, TASGComboBox)
 public:
  explicit TGridCombo(TComponent* AOwner);
  TAdvStringGrid* Grid() const { return FGrid; }
  // The dropped list as wide as its widest item in the grid's font.
  void SizeDropDownWidth();
  // Completion while typing, from the items and then the grid's LookupItems.
  void DoChange();
  bool LookupArmed() const { return FLookupArmed; }

  TNotifyEvent OnReturnKey;
  RK4T_EVENT(OnReturnKey);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void EditWndProc(TMessage& Message) override;
  void DoExit() override;
  void Change() override;

 private:
  // The commit step: true when the value was accepted.
  bool Commit();
  void PlaceCaretAtClick();
  TAdvStringGrid* FGrid;
  bool FLookupArmed = true;
};

class TGridEditBtn : public TAsgEditBtn {
  RK4T_CLASS(TGridEditBtn, TAsgEditBtn)
 public:
  explicit TGridEditBtn(TComponent* AOwner);
  TAdvStringGrid* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }
  // The button's click and F4: OnEllipsClick through the grid.
  void ExtClick(TObject* Sender);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  void DoExit() override;
  void Change() override;

 private:
  bool Commit();
  void WMChar(TMessage& Message);
  void WMPaste(TMessage& Message);
  // Right or Left at the text's edge: to the neighbouring cell.
  void WalkOut(bool Forward);
  TAdvStringGrid* FGrid;
  int FKeyDownCaret = 0;
};

class TGridUnitEditBtn : public TAsgUnitEditBtn {
  RK4T_CLASS(TGridUnitEditBtn, TAsgUnitEditBtn)
 public:
  explicit TGridUnitEditBtn(TComponent* AOwner);
  TAdvStringGrid* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  void DoExit() override;

 private:
  TAdvStringGrid* FGrid;
};

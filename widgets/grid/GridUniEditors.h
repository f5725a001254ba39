#pragma once
// The grid's Unicode cell editors: edit, memo, edit with button and combo box on Unicode windows.
// They read and write the cell as wide text (the real column of the focused cell, its row).
//
// Rules a user can check:
// - Edit and edit with button: Tab, Enter, Up and Down validate the wide text (OnCellValidateWide);
//   a refused value keeps the editor open with the cell's text, caret at its end. Esc ends the edit
//   with the cell's text restored. Tab with goTabs moves on to the next tab stop.
// - Memo: Enter starts a new line and the arrows move in the text; Tab writes and validates the
//   text and ends the edit; Esc ends it with the cell's text restored.
// - Getting the focus leaves the caret after the last character, nothing selected (all selected
//   with Navigation.EditSelectAll).
// - Leaving an editor leaves a single space as its own text (the combo only in edit style); the
//   next edit starts from the cell's text.
// - Combo: the leaving keys of the grid's combo; Alt+Down with the list closed ends the edit too.
//   Esc takes the cell's text back (and its item, when it is one). The wheel steps the item within
//   the list; OnComboChange comes only for a valid, changed index. A selection change in the
//   dropped list raises OnComboChange with the item.
#include "widgets/editors/AsgUniEdit.h"
#include "widgets/editors/UniCombo.h"

class TAdvStringGrid;

// The Unicode edit and edit with button share their keys, characters, focus and exit; only the
// edit with button writes its text into the cell before validating it.
template <class Base>
class TGridUniEditOf : public Base {
 public:
  TGridUniEditOf(TComponent* AOwner, bool WriteFirst);
  TAdvStringGrid* Grid() const { return FGrid; }
  void ReCreate() { this->RecreateWnd(); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Dispatch(TMessage& Message) override;
  void DoEnter() override;
  void DoExit() override;
  TAdvStringGrid* FGrid;

 private:
  bool FWriteFirst;
};

class TGridUniEdit : public TGridUniEditOf<TAsgUniEdit> {
  RK4T_CLASS(TGridUniEdit, TAsgUniEdit)
 public:
  explicit TGridUniEdit(TComponent* AOwner) : TGridUniEditOf(AOwner, false) {}
};

class TGridUniMemo : public TAsgUniMemo {
  RK4T_CLASS(TGridUniMemo, TAsgUniMemo)
 public:
  explicit TGridUniMemo(TComponent* AOwner);
  TAdvStringGrid* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }

 protected:
  // Enter types a line break in the cell's memo.
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  TAdvStringGrid* FGrid;
};

class TGridUniEditBtn : public TGridUniEditOf<TAsgUniEditBtn> {
  RK4T_CLASS(TGridUniEditBtn, TAsgUniEditBtn)
 public:
  explicit TGridUniEditBtn(TComponent* AOwner);
};

class TGridUniCombo : public TASGUniComboBox {
  RK4T_CLASS(TGridUniCombo, TASGUniComboBox)
 public:
  explicit TGridUniCombo(TComponent* AOwner);
  TAdvStringGrid* Grid() const { return FGrid; }
  // The dropped list as wide as its widest item, measured as wide text in the grid's font.
  void SizeDropDownWidth();
  // Completion while typing, from the combo's own items.
  void DoChange();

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

 private:
  TAdvStringGrid* FGrid;
  bool FLookupArmed = true;
};

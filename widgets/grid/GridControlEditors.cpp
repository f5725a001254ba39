/*
 * Handles the keys and the leaving of editors for form controls inside cells and for fixed cells.
 * The two control editors pass Enter and Tab characters to the grid's ControlEditKey and answer
 * CM_WANTSPECIALKEY so that Tab reaches them. The fixed-cell editor works through StopEdit, which
 * runs on exit and either stores the text and hides the editor or takes the focus back.
 */
#include "widgets/grid/GridControlEditors.h"

#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/GridEditorSteps.h"

using grideditor::GridOf;

// ---- form controls in cells --------------------------------------------------------------------------------

TControlEdit::TControlEdit(TComponent* AOwner) : TMaskEdit(AOwner), FGrid(GridOf(AOwner)) {}

void TControlEdit::KeyPress(char& Key) {
  if (Key == '\r' || Key == '\t') {
    FGrid->ControlEditKey(this, Key);
    return;
  }
  TMaskEdit::KeyPress(Key);
}

void TControlEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_WANTSPECIALKEY) {
    TMaskEdit::Dispatch(Message);
    // Set after the base has answered, so that this result stands. 1 claims Tab for the editor
    // instead of the form's focus navigation; other keys keep the base's answer.
    if (Message.WParam == VK_TAB) Message.Result = 1;
    else if (Message.WParam == VK_RETURN) Message.Result = 0;
    return;
  }
  TMaskEdit::Dispatch(Message);
}

TControlCombo::TControlCombo(TComponent* AOwner) : TASGComboBox(AOwner), FGrid(GridOf(AOwner)) {}

void TControlCombo::KeyPress(char& Key) {
  if (Key == '\r' || Key == '\t') {
    FGrid->ControlEditKey(this, Key);
    return;
  }
  TASGComboBox::KeyPress(Key);
}

void TControlCombo::Dispatch(TMessage& Message) {
  TASGComboBox::Dispatch(Message);
  if (Message.Msg == CM_WANTSPECIALKEY && Message.WParam == VK_TAB) Message.Result = 1;
}

// The combo's inner edit window can be asked as well, so it gives the same answer for Tab.
void TControlCombo::EditWndProc(TMessage& Message) {
  TASGComboBox::EditWndProc(Message);
  if (Message.Msg == CM_WANTSPECIALKEY && Message.WParam == VK_TAB) Message.Result = 1;
}

// ---- fixed cells -------------------------------------------------------------------------------------------

TGridTransEdit::TGridTransEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), FGrid(dynamic_cast<TAdvStringGrid*>(AOwner)) {
  SetVisible(false);
}

void TGridTransEdit::KeyPress(char& Key) {
  // Enter would only beep: the edit ends when the focus leaves.
  if (Key == '\r') {
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TGridTransEdit::DoExit() {
  TCustomEdit::DoExit();
  StopEdit();
}

bool TGridTransEdit::StopEdit() {
  // The constructor's cast leaves FGrid null when the owner is no grid; there is then nothing to
  // validate or store.
  if (!FGrid) {
    SetVisible(false);
    return true;
  }
  bool valid = true;
  AnsiString value = GetText();
  if (FGrid->OnCellValidate) FGrid->OnCellValidate(FGrid, FCol, FRow, value, valid);
  if (valid) {
    // Raised before the store, so a handler that reads the cell still finds the old text.
    if (FGrid->OnEditingDone) FGrid->OnEditingDone(FGrid);
    FGrid->SetCellEx(FCol, FRow, value);
    SetVisible(false);
    return true;
  }
  // Only a normal cell is focused: with one fixed column and row, (2,3) qualifies and (0,3) does
  // not.
  if (FCol >= FGrid->FixedCols() && FRow >= FGrid->FixedRows()) FGrid->FocusCell(FCol, FRow);
  if (CanFocus()) SetFocus();
  return false;
}

RK4T_PUBLISHED(TControlEdit)
RK4T_PUBLISHED(TControlCombo)
RK4T_PUBLISHED(TGridTransEdit)

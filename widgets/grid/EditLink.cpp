/*
 * Ties a grid to an editor control that a descendant supplies, placed in the cell or on a popup
 * form. Leaving the control runs EditExit and HideEditor, which store the editor's value in the
 * grid's current cell before the editor is put away. A closing key goes through EditKeyDown
 * instead, which focuses the grid itself and then has it hide the editor. FForcedExit tells
 * FormExit which of the two is happening. The grid is not owned, and its pointer is cleared when
 * the grid is removed.
 */
#include "widgets/grid/EditLink.h"

#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"

TEditLink::TEditLink(TComponent* AOwner) : TComponent(AOwner) {}

// The popup form is an owned component; the grid hears of the link's end by its free notification.
TEditLink::~TEditLink() = default;

void TEditLink::SetGrid(TAdvStringGrid* Value) {
  if (FGrid == Value) return;
  if (FGrid) FGrid->RemoveFreeNotification(this);
  FGrid = Value;
  if (FGrid) FGrid->FreeNotification(this);
}

void TEditLink::Notification(TComponent* AComponent, TOperation Operation) {
  // Clearing the pointer here is what makes the null checks on FGrid in the other methods
  // meaningful once the grid is destroyed.
  if (Operation == opRemove && AComponent == FGrid) FGrid = nullptr;
  TComponent::Notification(AComponent, Operation);
}

TForm* TEditLink::EnsurePopupForm() {
  if (!FPopupForm) {
    FPopupForm = new TForm(this, 0);
    FPopupForm->SetBorderStyle(bsNone);
    FPopupForm->OnDeactivate = [this](TObject* Sender) { FormExit(Sender); };
  }
  return FPopupForm;
}

void TEditLink::ForcedFocusToGrid() {
  FForcedExit = true;
  try {
    if (FGrid->CanFocus()) FGrid->SetFocus();
  } catch (...) {
    // Lowered on a throw too: left up, the next real deactivation of the popup would store the
    // value without ending the edit.
    FForcedExit = false;
    throw;
  }
  FForcedExit = false;
}

void TEditLink::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (!FGrid) return;
  bool ends;
  // Tab has no switch and always ends the edit. Home is not listed, so FWantKeyHomeEnd decides
  // only about End.
  switch (Key) {
    case VK_TAB: ends = true; break;
    case VK_RETURN: ends = !FWantKeyReturn; break;
    case VK_ESCAPE: ends = !FWantKeyEscape; break;
    case VK_PRIOR: case VK_NEXT: ends = !FWantKeyPriorNext; break;
    case VK_END: ends = !FWantKeyHomeEnd; break;
    case VK_UP: case VK_DOWN: ends = !FWantKeyUpDown; break;
    case VK_LEFT: case VK_RIGHT: ends = !FWantKeyLeftRight; break;
    default: ends = false; break;
  }
  if (!ends) return;
  TAdvStringGrid* g = FGrid;
  // The start text must be in the editor before the focus moves, because the exit handlers store
  // whatever GetEditorValue returns.
  if (Key == VK_ESCAPE) SetEditorValue(CellTextToAnsi(g->GetEditStartText()));
  ForcedFocusToGrid();
  g->HideEditControl(g->Col(), g->GetRowEx());
  g->FEditorActive = false;
  g->SelectCell(g->Col(), g->GetRowEx());
  if (Key == VK_RETURN && g->GetLastEditValid()) {
    // Enter alone passes true for the direction, Shift+Enter false.
    g->AdvanceEdit(g->Col(), g->GetRowEx(), false, true, !Shift.Contains(ssShift), false, true);
    Key = 0;
    return;
  }
  if (!g->GetLastEditValid()) {
    // Refused: the editor opens again on the same cell.
    g->FLastEditValid = true;
    g->ShowEditControl(g->Col(), g->GetRowEx());
    return;
  }
  if (Key == VK_ESCAPE) {
    Key = 0;
    return;
  }
  // PgUp, PgDn and End finish the edit too but are not passed on to the grid here.
  if (Key == VK_TAB || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) g->KeyDown(Key, Shift);
  if (TWinControl* c = GetEditControl()) c->SetEnabled(false);
  ForcedFocusToGrid();
}

void TEditLink::SetFocus(bool Value) {
  TWinControl* c = GetEditControl();
  if (Value && c) {
    // CanFocus below depends on this: EditKeyDown may have left the control disabled.
    if (!c->Visible()) c->SetVisible(true);
    if (!c->Enabled()) c->SetEnabled(true);
  }
  if (FGrid && c && FEditStyle == esInplace) FGrid->SubclassEditControl(c);
  if (Value) {
    if (c && c->CanFocus()) c->SetFocus();
  } else if (FGrid && FGrid->CanFocus()) {
    FGrid->SetFocus();
  }
}

void TEditLink::SetRect(TRect R) {
  TWinControl* c = GetEditControl();
  if (!c) return;
  const int line = FGrid ? FGrid->GetGridLineWidth() : 0;
  // Leaves room for the grid line: left 10, right 110 and a line of 1 give a width of 99.
  c->SetBounds(R.left, R.top, R.right - R.left - line, R.bottom - R.top - line);
}

void TEditLink::SetVisible(bool Value) {
  if (TWinControl* c = GetEditControl()) c->SetVisible(Value);
}

AnsiString TEditLink::GetCellValue() {
  return FGrid ? FGrid->GetCellEx(FGrid->RemapCol(FGrid->Col()), FGrid->GetRowEx()) : AnsiString();
}

// Writes to the grid's current cell, not to the one kept by SetEditCell, so it has to run before
// the selection moves.
void TEditLink::SetCellValue(const AnsiString& S) {
  if (FGrid) FGrid->UpdateEditingCell(FGrid->RemapCol(FGrid->Col()), FGrid->GetRowEx(), S);
}

TWinControl* TEditLink::GetParent() {
  if (FEditStyle == esPopup) return EnsurePopupForm();
  return FGrid;
}

void TEditLink::HideEditor() {
  if (!FGrid) return;
  SetCellValue(GetEditorValue());
  FGrid->HideInplaceEdit();
  RestoreWinProc();
}

void TEditLink::RestoreWinProc() {
  if (!FGrid || FEditStyle != esInplace) return;
  TWinControl* c = GetEditControl();
  if (!c) return;
  FGrid->UnsubclassEditControl(c);
  if (c->HandleAllocated()) ShowWindow(c->Handle(), SW_HIDE);
}

void TEditLink::EditExit(TObject*) {
  HideEditor();
  if (FEditStyle == esPopup && FPopupForm) {
    // Comes after HideEditor, which still needs the control to read its value.
    DestroyEditor();
    FPopupForm->Hide();
  }
}

void TEditLink::FormExit(TObject* Sender) {
  if (!FGrid) return;
  if (TInplaceEdit* e = FGrid->GetInplaceEditor()) e->SetText(GetEditorValue());
  // EditKeyDown is already closing the edit, so running EditExit here would end it twice.
  if (FForcedExit) {
    SetCellValue(GetEditorValue());
    return;
  }
  EditExit(Sender);
  FGrid->FPopupEditorClosed = true;
}

RK4T_PUBLISHED(TEditLink)

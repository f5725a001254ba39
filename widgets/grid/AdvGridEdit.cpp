// Editing: the combo list, the cell questions, opening and closing the separate editor controls and
// the choice of the focused cell.
#include <algorithm>

#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvInplaceEdit.h"
#include "widgets/grid/GridEditors.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

// The kinds the class library's own in-place editor serves.
bool IsDefaultEditorKind(TEditorType K) {
  // CanEditShow lets the base grid open these kinds and sends the others, except edNone, to
  // ShowEditControl. A kind missing here is therefore treated as having a control of its own.
  switch (K) {
    case edNormal: case edNumeric: case edPositiveNumeric: case edFloat: case edCapital: case edMixedCase:
    case edPassword: case edLowerCase: case edUpperCase:
      return true;
    default: return false;
  }
}

// These two tests pick the branch when an editor opens, writes back and closes, so the three steps
// stay in agreement about which control is in use.
bool IsComboKind(TEditorType K) { return K == edComboEdit || K == edComboList; }
bool IsEditBtnKind(TEditorType K) { return K == edEditBtn || K == edNumericEditBtn || K == edFloatEditBtn; }

// Hides and disables an editor control; the grid keeps the focus it had.
void Retire(TWinControl* C) {
  // The control may never have been created. It is only put away, not destroyed, and the next edit
  // uses it again.
  if (!C) return;
  C->SetEnabled(false);
  C->SetVisible(false);
}

}  // namespace

// ---- combo list -----------------------------------------------------------------------------------------

TStrings* TAdvStringGrid::ComboItems() const { return FGridCombo ? FGridCombo->Items() : nullptr; }

void TAdvStringGrid::ClearComboString() {
  if (TStrings* items = ComboItems()) items->Clear();
}

int TAdvStringGrid::AddComboString(const AnsiString& S) {
  TStrings* items = ComboItems();
  // With no combo there is no list to add to, and -1 says so.
  return items ? items->Add(S) : -1;
}

void TAdvStringGrid::AddComboStringObject(const AnsiString& S, TObject* AObject) {
  if (TStrings* items = ComboItems()) items->AddObject(S, AObject);
}

bool TAdvStringGrid::RemoveComboString(const AnsiString& S) {
  TStrings* items = ComboItems();
  const int i = items ? items->IndexOf(S) : -1;
  if (i < 0) return false;
  // Removes the first match only; a duplicate further down stays. A missing combo and an unknown
  // string both give false.
  items->Delete(i);
  return true;
}

int TAdvStringGrid::GetComboCount() const {
  TStrings* items = ComboItems();
  return items ? items->Count() : 0;
}

bool TAdvStringGrid::SetComboSelectionString(const AnsiString& S) {
  TStrings* items = ComboItems();
  const int i = items ? items->IndexOf(S) : -1;
  if (i < 0) return false;
  // Only an index is remembered, so the list should be filled first. ShowEditControl falls back on
  // it when the cell's text is not in the list; the combo itself does not change here.
  FComboSelection = i;
  return true;
}

// ---- cell questions ---------------------------------------------------------------------------------------

bool TAdvStringGrid::IsEditable(int ACol, int ARow) {
  // With goEditing off, a cell can still be editable when SelectCell has merely suspended editing
  // over a read-only cell.
  if (!GetOptions().Contains(goEditing) && !FMouseActions->GetRangeSelectAndEdit() && !FEditingSuspended) return false;
  // A cell inside a merged block answers for the block's base cell.
  const TPoint b = BaseCell(ACol, ARow);
  bool canEdit = true;
  // Despite the call's name, the flag means editable: true lets the cell be edited.
  GetCellReadOnly(b.x, b.y, canEdit);
  bool fixed = false;
  GetCellFixed(RealColIndex(b.x), b.y, fixed);
  return canEdit && !fixed;
}

bool TAdvStringGrid::IsFixed(int ACol, int ARow) {
  // ACol is a visible column, while BaseCell works on store columns. The result is turned back
  // below because ColCount() counts visible ones.
  const TPoint b = BaseCell(RemapCol(ACol), ARow);
  const int c = RemapColInv(b.x);
  // Footer rows and right-hand fixed columns are settled before GetCellFixed is asked: with 10
  // rows and 1 footer, row 9 is fixed whatever that call would say.
  if (b.y >= RowCount() - FFixedFooters || c >= ColCount() - FFixedRightCols) return true;
  bool fixed = false;
  GetCellFixed(c, b.y, fixed);
  return fixed;
}

bool TAdvStringGrid::IsPassword(int ACol, int ARow) {
  bool password = false;
  GetCellPassword(ACol, ARow, password);
  return password;
}

// ---- small commands ---------------------------------------------------------------------------------------

void TAdvStringGrid::UpdateEditingCell(int ACol, int ARow, const AnsiString& Value) {
  const TPoint t = TextCell(ACol, ARow);
  const AnsiString stored = TypedCellText(Value, GetCellReal(t.x, t.y));
  // ACol is a store column here: PutEditText needs the visible one, SetCellEx takes it as it is.
  PutEditText(RemapColInv(ACol), ARow, stored);
  SetCellEx(ACol, ARow, stored);
}

void TAdvStringGrid::ShowCellEdit() {
  // Goes through the same key handling as a user's F2, and returns only after the message has been
  // handled.
  if (HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, VK_F2, 0);
}

void TAdvStringGrid::HideCellEdit() { HideEditControl(Col(), Row()); }

void TAdvStringGrid::RestoreCache() {
  // FEditStartText holds what the focused cell contained when it was selected or its edit opened.
  SetCellEx(GetRealCol(), Row(), FEditStartText);
  SetCellEx(GetRealCol(), Row(), GetCellEx(GetRealCol(), Row()));
}

void TAdvStringGrid::UpdateActiveCells(int OldCol, int OldRow, int NewCol, int NewRow) {
  const int fr = FixedRows(), fc = FixedCols();
  // Repaints the header cells beside the old and the new position, so one loses its highlight and
  // the other gains it. Without fixed rows the index would be -1.
  if (fr > 0) {
    RepaintCell(OldCol, fr - 1);
    RepaintCell(NewCol, fr - 1);
  }
  if (fc > 0) {
    RepaintCell(fc - 1, OldRow);
    RepaintCell(fc - 1, NewRow);
  }
}

TInplaceEdit* TAdvStringGrid::CreateEditor() { return new TAdvInplaceEdit(this); }

// Null while no editor exists or when it is of another class, so callers test the result.
TAdvInplaceEdit* TAdvStringGrid::AdvInplaceEditor() const { return dynamic_cast<TAdvInplaceEdit*>(InplaceEditor()); }

// Resolves the cell's colour and font through GetVisualProperties, so a separate editor looks like
// the cell it covers. The gradient and alignment results are dropped.
void TAdvStringGrid::EditorLook(int ACol, int ARow, TColor& Color, TFont* Font) {
  TBrush brush;
  brush.SetColor(GetColor());
  Font->Assign(GetFont());
  TColor to = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = FVAlignment;
  bool ww = FWordWrapEx;
  TCellGradientDirection gd = GradientVertical;
  TGridDrawState state;
  GetVisualProperties(ACol, ARow, state, false, false, true, &brush, to, mirror, mirrorTo, Font, ha, va, ww, gd);
  // clNone is no colour a control could be filled with, so the grid's own colour takes its place.
  Color = brush.GetColor() == clNone ? GetColor() : brush.GetColor();
}

// ---- opening an editor ------------------------------------------------------------------------------------

bool TAdvStringGrid::CanEditShow() {
  if (FEditorLock) return false;
  bool result = TBaseGrid::CanEditShow();
  if (Designing()) return result;
  const TPoint b = BaseCell(GetRealCol(), Row());
  // The default editor closes through the base grid, which leaves the flag up: an editor no longer
  // on screen is over, and the one opening now is a new edit (a click or F2 alike).
  TInplaceEdit* inplace = InplaceEditor();
  if (FEditorActive && IsDefaultEditorKind(FCurrentEditorType) && !(inplace && inplace->Visible()))
    FEditorActive = false;
  if (result && !FEditorActive) {
    // The cell about to be edited is the one its validation compares against, with the text it
    // holds now, whichever road opened the editor (an edit marked as going on may be a stale one
    // of a cell the focus has left, or of text written since).
    InitValidate(Col(), Row());
    FEditChangeMuted = true;
    FEditStartText = CurrentCellStored();
    // The default kind is only a starting value that GetCellEditor may replace; edNone then
    // refuses the edit before any active flag is raised.
    FCurrentEditorType = FDefaultEditor;
    GetCellEditor(b.x, b.y, FCurrentEditorType);
    if (FCurrentEditorType == edNone) return false;
    // Has to be raised before ShowEditControl, which lowers it again when no control can be
    // opened; WriteBackEditControl also writes nothing without it.
    FEditorActive = true;
    if (IsDefaultEditorKind(FCurrentEditorType)) {
      FDefaultEditorUsed = true;
    } else {
      ShowEditControl(RemapColInv(b.x), b.y);
      // The separate control is already open, so false keeps the base grid from showing its own
      // editor too.
      result = false;
    }
  } else if (result && !IsDefaultEditorKind(FCurrentEditorType)) {
    // A separate editor is open: the class library's editor must not show over it.
    result = false;
  }
  if (result) FEditInProgress = true;
  return result;
}

void TAdvStringGrid::ShowEditControl(int ACol, int ARow) {
  // A popup editor that closed by losing activation is over once the next editor opens.
  FPopupEditorClosed = false;
  FEditInProgress = true;
  // Tells HideEditControl that one DoneEditing call is owed for this edit.
  FEditDoneDue = true;
  TRect R = CellRect(ACol, ARow);
  if (UseRightToLeftAlignment()) R.left += 1;
  // One pixel is left free at the right and at the bottom: a cell from 100 to 164 gives W = 63, or
  // 62 right to left, where the left edge has moved to 101.
  const int W = R.right - R.left - 1, H = R.bottom - R.top - 1;
  TColor color = GetColor();
  TFont font;
  EditorLook(ACol, Row(), color, &font);
  SetGridState(gsNormal);
  FActiveEditControl = nullptr;
  if (FCurrentEditorType != edCustom) FLastEditValid = true;
  const int real = RemapCol(ACol);
  // The store column is kept, so the write-back reaches this cell even if the focus has moved by
  // then.
  FEditControlCell = TPoint(real, ARow);
  // Whatever the key that opened the edit typed goes into the new control.
  auto postKey = [this](TWinControl* C) {
    // Posted, not sent, so the character arrives after the control has been set up. The cast keeps
    // a character such as 0xE9 from being sign-extended where char is signed.
    if (FEditStartChar != 0 && C && C->HandleAllocated())
      PostMessage(C->Handle(), WM_CHAR, static_cast<unsigned char>(FEditStartChar), 0);
  };
  auto showIn = [&](TWinControl* C) {
    C->SetColor(color);
    C->GetFont()->Assign(&font);
    C->SetVisible(true);
    C->SetEnabled(true);
  };

  if (IsComboKind(FCurrentEditorType) && FGridCombo) {
    TGridCombo* c = FGridCombo;
    const bool list = FCurrentEditorType == edComboList;
    bool itemZeroTaken = false;
    c->SetStyle(list ? csDropDownList : csDropDown);
    c->SetBounds(R.left, R.top, 0, 0);
    c->SetEnabled(true);
    c->SetDroppedDown(false);
    if (list) {
      // The cell's own text wins, then FComboSelection, then item 0 if no selection was ever set.
      int i = c->Items()->IndexOf(GetCellEx(real, ARow));
      if (i < 0) {
        if (FComboSelection == -1) {
          i = 0;
          itemZeroTaken = true;
        } else {
          i = FComboSelection;
        }
      }
      // A remembered index may lie beyond the list: 4 in a list of 3 becomes -1, and so does 0 in
      // an empty list.
      c->SetItemIndex(i < c->Items()->Count() ? i : -1);
    } else {
      // An item index of -1 addresses the edit field, not the list: H = 19 makes it 13 high. Cells
      // too low to leave a pixel are skipped.
      if (H - 6 >= 1) c->Perform(CB_SETITEMHEIGHT, WPARAM(-1), H - 6);
      c->SetMaxLength(FMaxComboLength);
    }
    // A combo's height includes its dropped list: items of 16, a drop-down count of 8 and H = 19
    // give 16 * 9 + 19 = 163.
    c->SetBounds(R.left, R.top, W, c->GetItemHeight() * (c->GetDropDownCount() + 1) + H);
    if (!list) c->SetText(GetEditText(ACol, ARow));
    // The finish shared by both styles.
    showIn(c);
    const bool flat = FLook == glSoft || FLook == glKDR || FLook == glXP || FLook == glListView || FLook == glVista;
    c->SetFlat(flat);
    c->SetEtched(flat);
    if (FNavigation->GetAutoComboDropSize()) c->SizeDropDownWidth();
    else if (c->GetDropWidth() > 0) c->Perform(CB_SETDROPPEDWIDTH, WPARAM(c->GetDropWidth()), 0);
    if (c->CanFocus()) c->SetFocus();
    if (FMouseActions->GetDirectComboDrop() || FControlLook->GetDropDownAlwaysVisible()) c->SetDroppedDown(true);
    // Item 0 was picked by this code and not by the user, so the handlers are told as if it had
    // been chosen. The FComboSelection fallback raises no such event.
    if (list && itemZeroTaken && c->Items()->Count() > 0) {
      const AnsiString item = c->Items()->Get(0);
      if (OnComboChange) OnComboChange(this, real, ARow, 0, item);
      if (OnComboObjectChange) OnComboObjectChange(this, real, ARow, 0, item, c->Items()->GetObject(0));
    }
    postKey(c);
    FActiveEditControl = c;
  } else if (IsEditBtnKind(FCurrentEditorType) && FGridEditBtn) {
    TGridEditBtn* e = FGridEditBtn;
    // Recreated first, so the settings that follow apply to the new control.
    e->ReCreate();
    e->SetBounds(R.left, R.top, W, e->Height());
    e->SetMaxLength(FMaxEditLength);
    e->SetText(GetEditText(ACol, ARow));
    showIn(e);
    if (e->CanFocus()) e->SetFocus();
    e->SetHeight(H);
    postKey(e);
    FActiveEditControl = e;
  } else if (FCurrentEditorType == edUnitEditBtn && FGridUnitEditBtn) {
    TGridUnitEditBtn* e = FGridUnitEditBtn;
    e->ReCreate();
    e->SetBounds(R.left, R.top, W, e->Height());
    e->SetMaxLength(FMaxEditLength);
    AnsiString value, unit;
    // Each character is sorted by itself: "12.5kg" gives the value "12.5" and the unit "kg", which
    // WriteBackEditControl joins again.
    for (char ch : GetEditText(ACol, ARow)) {
      if (ch == '-' || ch == '.' || (ch >= '0' && ch <= '9')) value += ch;
      else unit += ch;
    }
    e->SetText(value);
    e->SetUnitID(unit);
    showIn(e);
    if (e->CanFocus()) e->SetFocus();
    e->SetHeight(H);
    postKey(e);
    FActiveEditControl = e;
  } else if (!ShowEditKind(ACol, ARow, R, W, H, color, &font)) {
    // No control here for this kind (or none created): the cell stays unedited.
    FEditorActive = false;
    // Takes back what was raised at the top, so a later close neither writes nor calls DoneEditing
    // for an edit that never opened.
    FEditInProgress = false;
    FEditDoneDue = false;
    FEditControlCell = TPoint(-1, -1);
  }
  // Cleared whatever branch ran, so the next editor does not receive this key again.
  FEditStartChar = 0;
}

// ---- closing an editor ------------------------------------------------------------------------------------

void TAdvStringGrid::WriteBackEditControl() {
  // Only an open editor writes, and only into the cell it was opened on: a stale value never lands
  // in whatever cell has the focus now.
  if (!FEditorActive || FEditControlCell.x < 0) return;
  AnsiString value;
  if (IsComboKind(FCurrentEditorType) && FGridCombo) value = FGridCombo->GetText();
  else if (IsEditBtnKind(FCurrentEditorType) && FGridEditBtn) value = FGridEditBtn->GetText();
  else if (FCurrentEditorType == edUnitEditBtn && FGridUnitEditBtn)
    value = FGridUnitEditBtn->GetText() + FGridUnitEditBtn->GetUnitID();
  else return;
  const TPoint cell = FEditControlCell;
  // Cleared before the text is stored, so a second write-back started from within that call finds
  // no cell and returns.
  FEditControlCell = TPoint(-1, -1);
  UpdateEditingCell(cell.x, cell.y, value);
}

void TAdvStringGrid::HideEditControl(int ACol, int ARow) {
  const int real = RemapCol(ACol);
  // Stays up for the whole close, including DoneEditing; the catch block lowers it too, or a
  // throwing handler would leave the grid thinking it is still closing.
  FHidingEditor = true;
  FEditStartChar = 0;
  try {
    if (IsComboKind(FCurrentEditorType)) {
      // The write-back comes first because it needs FEditorActive still up and the control's text
      // still in place.
      WriteBackEditControl();
      FEditorActive = false;
      Retire(FGridCombo);
    } else if (IsEditBtnKind(FCurrentEditorType)) {
      WriteBackEditControl();
      FEditorActive = false;
      Retire(FGridEditBtn);
    } else if (FCurrentEditorType == edUnitEditBtn) {
      WriteBackEditControl();
      Retire(FGridUnitEditBtn);
      FEditorActive = false;
    } else {
      HideEditKind(real, ARow);
    }
    if (FCurrentEditorType != edNormal && FEditDoneDue) {
      // Lowered before the call, so a close started from inside DoneEditing does not report the
      // same edit twice.
      FEditDoneDue = false;
      DoneEditing(real, ARow);
    }
  } catch (...) {
    FHidingEditor = false;
    FEditDoneDue = false;
    throw;
  }
  FHidingEditor = false;
  FEditDoneDue = false;
}

// ---- selecting a cell -------------------------------------------------------------------------------------

bool TAdvStringGrid::SelectCell(int ACol, int ARow) {
  if (FSelectCheckBypass || !Parent()) return true;
  if (FFloatingFooter->GetVisible()) {
    // The cell is kept clear of the footer; the footer's own row can't be focused.
    const int bottom = GetClientRect().bottom - FFloatingFooter->GetHeight() + 2;
    // A lambda, because the cell's rectangle has to be measured again after each scroll.
    auto hidden = [&] { return CellRect(ACol, ARow).bottom > bottom; };
    if (FFloatingFooter->GetFooterStyle() != fsFixedLastRow) {
      FFooterPanel->Invalidate();
      if (hidden() && ARow < RowCount() && TopRow() + 1 < RowCount()) SetTopRow(TopRow() + 1);
    } else {
      // Brings a row below the view to its bottom: row 30 with 10 visible and 1 fixed gives a top
      // row of 21, so rows 21 to 30 show. The next test scrolls one more if the footer still
      // covers it.
      if (ARow >= TopRow() + VisibleRowCount())
        SetTopRow(std::clamp(ARow - VisibleRowCount() + FixedRows(), FixedRows(), RowCount() - 1));
      if (hidden() && ARow < RowCount() - 1 && TopRow() + 1 < RowCount()) SetTopRow(TopRow() + 1);
      if (ARow == RowCount() - 1) return false;
    }
  }
  if (FSearchFooter->GetVisible()) ScrollClearOfSearchPanel(ACol, ARow);
  if (ACol < 0 || ARow < 0) return false;
  const int real = RemapCol(ACol);
  // A covered cell of a merged block can't hold the focus. The focus goes to the base cell
  // instead, and false refuses the cell that was asked for.
  if (!GetOptions().Contains(goRangeSelect) && IsMergedNonBaseCell(real, ARow)) {
    const TPoint b = BaseCell(real, ARow);
    const int bc = RemapColInv(b.x);
    MoveColRow(bc, b.y, true, true);
    RepaintCell(bc, b.y);
    if (FMouseActions->GetDirectEdit() || (FControlLook->GetDropDownAlwaysVisible() && HasCombo(real, ARow)))
      ShowEditor();
    return false;
  }
  bool allow = true;
  // The handlers share one allow flag, and each is called only if its coordinate really changes.
  if (ARow != Row() && OnRowChanging) OnRowChanging(this, Row(), ARow, allow);
  if (ACol != Col() && OnColChanging) OnColChanging(this, Col(), ACol, allow);
  // The edit advance asks the application itself before it moves.
  if ((ARow != Row() || ACol != Col()) && OnCellChanging && !FAdvancingEdit) OnCellChanging(this, Row(), Col(), ARow, ACol, allow);
  if (ACol == 0 && HasNodes() && !GetOptions().Contains(goRowSelect)) return false;
  if (!allow) return false;

  // The old selection and position are noted before the base grid moves, since the repaints at the
  // end need them.
  const TGridRect oldSel = Selection();
  const int oldCol = Col(), oldRow = Row();
  AnsiString newText = GetCellEx(real, ARow);
  TInplaceEdit* inplace = InplaceEditor();
  // Read before HideInplaceEdit below can take the focus away from the editor.
  const bool inplaceFocused = inplace && inplace->HandleAllocated() && inplace->Focused();

  // A suspended edit mode counts as on, so leaving a read-only cell for an editable one switches
  // goEditing back on.
  bool canEdit = GetOptions().Contains(goEditing) || FEditingSuspended;
  GetCellReadOnly(real, ARow, canEdit);
  auto setEditing = [this](bool On) {
    TGridOptions o = GetOptions();
    if (On) o.Include(goEditing);
    else o.Exclude(goEditing);
    FSkipNextInvalidate = true;
    SetOptions(o);
  };
  if (canEdit) {
    FEditingSuspended = false;
    if (!GetOptions().Contains(goEditing)) {
      if (!FEditInProgress) InitValidate(ACol, ARow);
      setEditing(true);
    }
    if (FEditInProgress) {
      HideInplaceEdit();
      // Closing the edit may have stored new text, so the copy read earlier could be out of date.
      newText = GetCellEx(real, ARow);
    }
  } else {
    if (FEditInProgress) {
      HideInplaceEdit();
      newText = GetCellEx(real, ARow);
    }
    if (GetOptions().Contains(goEditing)) {
      // Remembers that goEditing was taken away only for this read-only cell; without it, crossing
      // one such cell would end editing for good.
      FEditingSuspended = true;
      setEditing(false);
    }
  }

  bool result;
  if (!FEditInProgress || inplaceFocused) {
    result = !IsFixed(ACol, ARow) && TBaseGrid::SelectCell(ACol, ARow);
  } else {
    // The focus has not moved yet, so this validates the cell being left. If it fails, the base
    // grid isn't asked and the move is refused.
    const TPoint b = BaseCell(GetRealCol(), Row());
    const bool valid = IsWideCell(b.x, b.y) ? ValidateCellWide(GetWideCells(GetRealCol(), Row()))
                                            : ValidateCell(GetCurrentCell());
    result = valid && TBaseGrid::SelectCell(ACol, ARow);
  }

  // The indicator sits in column 0, so the row losing it and the row gaining it are both redrawn.
  if (!FRowIndicator->Empty() && FixedCols() > 0) {
    RepaintCell(0, oldRow);
    RepaintCell(0, ARow);
  }
  if (FActiveCellShow) {
    UpdateActiveCells(oldCol, oldRow, ACol, ARow);
    if (oldSel.Left != oldCol && oldSel.Top != oldRow) UpdateActiveCells(oldSel.Left, oldSel.Top, ACol, ARow);
  }
  if (FActiveRowShow) {
    RepaintRow(ARow);
    RepaintRow(oldSel.Top);
  }
  if (FSelectionRectangle) InvalidateGridRect(oldSel);
  if (!Loading() && ARow != FLastUpdatedRow && OnRowUpdate) {
    const int last = FLastUpdatedRow;
    // Updated before the handler runs, so a selection made inside it already compares against the
    // new row.
    FLastUpdatedRow = ARow;
    OnRowUpdate(this, last, ARow);
  }
  // Becomes the text RestoreCache puts back, until CanEditShow reads it afresh for an edit.
  FEditStartText = newText;
  return result;
}

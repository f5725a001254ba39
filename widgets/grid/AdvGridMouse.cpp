// The string grid's mouse buttons: left press, release and double click, the right button, the
// MouseDown and MouseUp overrides and the radio choice by position. What a press hits is decided in a
// fixed order (selection resizer, fixed cell, node glyph, radio, cell button, check box, anchor or
// form control, header zone, sizing border); only what the grid does not take reaches the base grid.
#include <algorithm>
#include <cstdlib>

#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/ShellOpen.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/HtmlRoutines.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/HTMLHintWindow.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

// The coordinates are read as signed words: with the mouse captured, a point left of the client
// area arrives as 0xFFFB and must become -5, not 65531.
TPoint MessagePoint(const TMessage& Message) {
  return TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
}

// Looks at the left and right borders only, on both sides of each. For a cell from 100 to 180 and
// a distance of 4, X from 97 to 103 and from 177 to 183 is near; 104 is not.
bool Near(int X, const TRect& R, int Distance) {
  return std::abs(X - R.left) < Distance || std::abs(R.right - X) < Distance;
}

}  // namespace

// The qualified call runs the base grid's WndProc even though this class is the one handling the
// message; the handlers below use it to pass a press or release on.
void TAdvStringGrid::BaseMouseMessage(TMessage& Message) { TBaseGrid::WndProc(Message); }

// ---- helpers -----------------------------------------------------------------------------------------

TAdvStringGrid::TCellHit TAdvStringGrid::HTMLHitTest(const AnsiString& Text, int RealCol, int ARow,
                                                     const TRect& CellR, int X, int Y) {
  TCellHit hit;
  TRect r = CellR;
  // The text starts one pixel beyond FXYOffset, and further right behind a check box: with an
  // offset of 2 and a glyph of 15 the text begins 18 pixels into the cell. X and Y are matched
  // against this layout, so a wrong shift would miss the links.
  int dx = FXYOffset.x + 1;
  if (HasCheckBox(RealCol, ARow)) dx += CheckGlyphSize();
  r.left += dx;
  r.top += FXYOffset.y + 1;
  AnsiString strip, focus, hint;
  int xs = 0, ys = 0, links = 0, mouseLink = 0;
  TRect hover;
  // The hit test lays the text out by drawing it: on a scratch picture, not over the grid.
  TBitmap scratch;
  // The rectangle keeps its grid coordinates, so the picture has to reach to its right and bottom
  // edges, not just cover the cell's own size. The lower limit of 1 covers a rectangle that ends
  // at or before zero.
  scratch.SetWidth(std::max(1, static_cast<int>(r.right)));
  scratch.SetHeight(std::max(1, static_cast<int>(r.bottom)));
  TCanvas* c = scratch.Canvas();
  // Line breaks and word widths depend on the font, so the scratch canvas needs the one the grid's
  // canvas has.
  c->Font()->Assign(Canvas()->Font());
  HTMLDrawEx(c, Text, r, FGridImages, X, Y, -1, -1, 1, true, false, false, true, true, false, !FEnhTextSize, false,
             0.0, FURLColor, clNone, clNone, clGray, hit.Anchor, strip, focus, hint, xs, ys, links, mouseLink, hover,
             hit.ControlRect, hit.ControlID, hit.ControlValue, hit.ControlType, FPictureCache.get(),
             FPictureContainer, HandleAllocated() ? Handle() : nullptr);
  // When the point hits nothing, the anchor stays empty; AnchorPress tests for that.
  return hit;
}

void TAdvStringGrid::DrawFixedPressed(bool Sunken) {
  // Draws straight to the window, outside WM_PAINT. The release calls it again with Sunken false
  // on the same FPressedFixedRect, which is why the press stores that rectangle.
  if (!HandleAllocated()) return;
  HDC dc = GetDC(Handle());
  RECT r = FPressedFixedRect;
  const UINT edge = Sunken ? BDR_SUNKENINNER : BDR_RAISEDINNER;
  DrawEdge(dc, &r, edge, BF_BOTTOMRIGHT);
  DrawEdge(dc, &r, edge, BF_TOPLEFT);
  ReleaseDC(Handle(), dc);
}

void TAdvStringGrid::StartSelectionResize(TMessage& Message, int X, int Y, bool CallBase, bool SetState) {
  if (SetState) SetGridState(gsSelecting);
  // The old selection and its contents are saved before the base grid sees the press, because the
  // press can change both selection and current cell. WMLButtonUp pastes the contents into the new
  // selection and hands both ranges to the resize events.
  FOrigSelection = Selection();
  CopySelectionToClipboard();
  FSelectionResizing = true;
  const int col = Col(), row = Row();
  const TGridRect sel = Selection();
  if (CallBase) BaseMouseMessage(Message);
  // Restored twice: once after the base press, and once more because moving the current cell can
  // itself reset the selection.
  SetSelection(sel);
  MoveColRow(col, row, false, false);
  SetSelection(sel);
  // Runs the move logic once at the press point, so the resize starts without waiting for the
  // mouse to move.
  MouseMove(TShiftState(), X, Y);
  if (SetState) Message.Result = 1;
}

// ---- left button down --------------------------------------------------------------------------------

void TAdvStringGrid::WMLButtonDown(TMessage& Message) {
  const TPoint p = MessagePoint(Message);
  const int X = p.x, Y = p.y;
  const TShiftState shift = KeysToShiftState(Message.WParam);
  const TGridOptions opts = GetOptions();
  // Both flags are set ahead of all the early returns below; WMLButtonUp clears them again.
  FRangeDragArmed = true;
  FLeftButtonHeld = true;
  FSpinClickUp = FSpinClickDown = false;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);

  // The resizer square at the bottom-right corner of the selection.
  auto overResizer = [&] {
    // The handle is a 6 by 6 square inside the corner cell: with the cell's right edge at 200 and
    // its bottom at 60 it takes X 194 to 199 and Y 54 to 59.
    if (!FSelectionResizer || !FSelectionRectangle) return false;
    const TGridRect s = Selection();
    const TRect r = CellRect(s.Right, s.Bottom);
    return X >= r.right - 6 && X < r.right && Y >= r.bottom - 6 && Y < r.bottom;
  };
  if (overResizer()) {
    // The base grid gets the press only when neither kind of editing is on, as the press could
    // otherwise lead to an open editor.
    StartSelectionResize(Message, X, Y,
                         !opts.Contains(goEditing) && !FMouseActions->GetRangeSelectAndEdit(), true);
    return;
  }
  bool allow = true;
  // This event and OnClickCell take the row before the column, while OnSelectCell and
  // OnButtonClick take the column first. A refusal leaves before any sizing, selection or editor
  // work.
  if (OnCanClickCell) OnCanClickCell(this, ARow, ACol, allow);
  if (!allow) return;
  // Kept because ACol and ARow are moved to the first shown cell of a merged block below, while
  // the anchor check and the editor still need the cell really clicked.
  const int clickCol = ACol, clickRow = ARow;
  if (FMouseZone == 5) {
    StartSelectionResize(Message, X, Y, !opts.Contains(goEditing), false);
    return;
  }
  // What an earlier search, move, drag or button press left behind is dropped, so that the stages
  // below start from a clean state.
  FTypeAheadText.clear();
  FMoveTarget = TPoint(-1, -1);
  FOleDragPending = false;
  FPushedButtonCell = TPoint(-1, -1);
  FLeftColAtMouseDown = LeftCol();

  // The cell whose right or bottom border this press may drag.
  int pc = -1, pr = -1;
  // Probing a few pixels back makes a press on either side of a border find the cell that ends
  // there: with a border at 100, X 103 probes 98 and X 97 probes 92, both in the left cell. Row 0
  // shifts only X and column 0 only Y; elsewhere both are shifted.
  if (ARow == 0) MouseToCell(X - 5, Y, pc, pr);
  else if (ACol != 0) MouseToCell(X - 5, Y - 4, pc, pr);
  else MouseToCell(X, Y - 4, pc, pr);
  FSizingProbeCell = TPoint(pc, pr);
  if (FLook == glListView && FListViewHoverCell.x >= 0 &&
      (FListViewHoverCell.x < FixedCols() || FListViewHoverCell.y < FixedRows()))
    RepaintCell(FListViewHoverCell.x, FListViewHoverCell.y);
  if (pc >= 0 && pr >= 0) FSizingProbeExtent = TPoint(ColWidths(pc), RowHeights(pr));
  FMouseDownPoint = TPoint(X, Y);
  // Worked out before the move to the block's first cell, so it describes the cell under the
  // mouse. A press outside all cells has negative indices and does not count as fixed.
  const bool fixedArea = (ARow < FixedRows() || ACol < FixedCols()) && ACol >= 0 && ARow >= 0;

  if (ACol < 0 || ARow < 0) {
    // Outside the cells there is nothing to select, but an open editor is still closed.
    HideInplaceEdit();
    if (!FFixedRowAlways) BaseMouseMessage(Message);
    return;
  }
  // The press counts on the block's first shown cell (displayed column, row).
  const TPoint base = ShownBaseCell(ACol, ARow);
  ACol = base.x;
  ARow = base.y;
  const TRect cellR = CellRect(ACol, ARow);
  if (FMouseActions->GetCaretPositioning()) FPlaceCaretAtClick = true;

  if (FFixedColSizeArmed) {
    // The line is drawn now and again by WMLButtonUp, which then sets the width. The base grid
    // takes no part in this drag.
    FFixedColSizing = true;
    FSizingLineX = X;
    DrawSizingLine(X);
    return;
  }
  if (FFixedRowSizeArmed) {
    FFixedRowSizing = true;
    FSizingLineY = Y;
    DrawSizingLineR(Y);
    return;
  }

  if (fixedArea || IsFixed(ACol, ARow)) {
    // Read before HideInplaceEdit, which can change the flag; the second attempt below is made
    // only if an editor was open at the press.
    const bool editing = FEditorActive;
    HideInplaceEdit();
    // A value the handler refused comes back into its editor; a press elsewhere drops it, as a
    // press on another data cell does: the editor closes on the text the cell held before.
    TWinControl* editor = FActiveEditControl ? FActiveEditControl : InplaceEditor();
    if (editing && editor && editor->Visible()) {
      FEditInProgress = false;
      FEditorActive = true;
      HideInplaceEdit();
    }
  }
  // A cell that is fixed although it lies among the data rows and columns, such as one in a
  // floating footer row. It takes the click further down but never becomes the current cell.
  const bool cellFixed = IsFixed(ACol, ARow) && !fixedArea;
  // The button look needs both kinds of fixed grid lines and the 3D setting. FPushedButtonCell is
  // shared with cell buttons, so releasing over a cell raises OnButtonClick for a fixed cell as
  // well.
  if ((ARow < FixedRows() || ACol < FixedCols() || cellFixed) && FFixedAsButtons &&
      opts.Contains(goFixedVertLine) && opts.Contains(goFixedHorzLine) && GetCtl3D()) {
    FFixedPressed = true;
    FPressedFixedRect = cellR;
    FPushedButtonCell = TPoint(ACol, ARow);
    DrawFixedPressed(true);
  }
  // From here on ACol is the displayed column and realCol the column the contents are stored
  // under; the two differ once columns are hidden or moved. Geometry and selection calls use ACol,
  // most questions about contents realCol.
  const int realCol = RemapCol(ACol);

  if (!Designing()) {
    // The spin buttons take the rightmost 18 pixels, split at half height: in a cell from 40 to
    // 60, a Y of 50 is still up and 51 is down. The press itself goes on.
    if (FControlLook->GetSpinButtonsAlwaysVisible() && HasSpinEdit(ACol, ARow) && X > cellR.right - 18) {
      if (Y > cellR.top + (cellR.bottom - cellR.top) / 2) FSpinClickDown = true;
      else FSpinClickUp = true;
    }
    // A node glyph in a fixed row opens or closes every node.
    if (ARow < FixedRows() && ACol == 0 && IsNode(ARow) && InNodeRect(ARow, X) &&
        FMouseActions->GetNodeAllExpandContract()) {
      TCellGraphic* g = GetCellGraphic(0, ARow);
      // The state is read before all nodes change, and the glyph gets the opposite value
      // afterwards.
      const bool contracted = g->GetCellBoolean();
      if (contracted) ExpandAll();
      else ContractAll();
      g->SetCellBoolean(!contracted);
    }
    if (ARow >= FixedRows() && ACol == 0 && IsNode(ARow) && InNodeRect(ARow, X)) {
      // The real row is fixed before the node opens or closes, and both events receive it next to
      // the displayed row.
      const int real = RemapRowInv(ARow);
      bool ok = true;
      // A false node state means the node is open, so the press contracts it; WMLButtonUp reads
      // the state the same way. The before-events can refuse by clearing ok.
      if (!GetNodeState(ARow)) {
        if (OnBeforeContractNode) OnBeforeContractNode(this, ARow, real, ok);
        if (ok) {
          ContractNode(real);
          if (OnContractNode) OnContractNode(this, ARow, real);
        }
      } else {
        if (OnBeforeExpandNode) OnBeforeExpandNode(this, ARow, real, ok);
        if (ok) {
          ExpandNode(real);
          if (OnExpandNode) OnExpandNode(this, ARow, real);
        }
      }
      // The press ends here without reaching the base grid, so the current row follows the click
      // only if this setting asks for it.
      if (FMouseActions->GetMoveRowOnNodeClick()) SetRow(ARow);
      return;
    }
    if (IsRadio(realCol, ARow) && (IsEditable(realCol, ARow) || FControlLook->GetRadioAlwaysActive())) {
      HideInplaceEdit();
      // HandleRadioClick expects the offset inside the cell, not the grid position.
      HandleRadioClick(realCol, ARow, X - cellR.left, Y - cellR.top);
      return;
    }
    if (ACol == 0 && ARow >= FixedRows() && FGroupedColumn != -1 && !FMouseActions->GetRowSelect() &&
        !opts.Contains(goRowSizing)) {
      if (OnClickCell) OnClickCell(this, ARow, ACol);
      return;
    }
    // Inside the selection of a drag source the release or a drag decides.
    if ((IsSelected(ACol, ARow) || (ARow < FixedRows() && !FEnhRowColMove)) && !opts.Contains(goEditing) &&
        !HasButton(realCol, ARow) && !HasCheckBox(realCol, ARow) && FDragDropSettings->GetOleDropSource() &&
        !((FMouseActions->GetColSelect() || FMouseActions->GetAllSelect()) && ARow < FixedRows()) &&
        ACol >= FixedCols() && !(opts.Contains(goColSizing) && Near(X, cellR, 4))) {
      // Passing the press on would reduce the selection to one cell before it could be dragged. If
      // no drag comes of it, WMLButtonUp finds this flag and makes the selection change then.
      FOleDragPending = true;
      if (OnClickCell) OnClickCell(this, ARow, ACol);
      return;
    }
  }

  if (HasButton(realCol, ARow)) {
    HideInplaceEdit();
    // The bypass holds for this single SelectCell call and must not stay on for later selections.
    FSelectCheckBypass = true;
    SelectCell(ACol, ARow);
    FSelectCheckBypass = false;
    // A press in the cell but beside its button is not taken; it goes on as an ordinary press on
    // the cell.
    if (ButtonRect(ACol, ARow).Contains(TPoint(X, Y))) {
      PushButton(ACol, ARow, true);
      FPushedButtonCell = TPoint(ACol, ARow);
      // Capture brings the release to the grid even when the mouse has left it; WMLButtonUp gives
      // it back.
      if (HandleAllocated()) SetCapture(Handle());
      if (OnClickCell) OnClickCell(this, ARow, ACol);
      return;
    }
  }
  if (ACol >= ColCount() || ARow >= RowCount()) {
    BaseMouseMessage(Message);
    return;
  }
  if (pc >= 0 && pr >= 0) {
    const TRect probe = CellRect(pc, pr);
    // How far the mouse is from the border it may drag: X 103 at a border of 100 gives 3, X 97
    // gives -3.
    FSizingGrabOffset = X - probe.right;
  } else {
    FSizingGrabOffset = 0;
  }

  // Disjunct row and column selection.
  if (FMouseActions->GetDisjunctRowSelect() && ARow >= FixedRows() &&
      (ACol != 0 || !FMouseActions->GetHotmailRowSelect())) {
    // Persistent row marks are kept under the row that RemapRowInv gives, the others under the
    // displayed row. Each reader and writer of the marks has to choose the key the same way.
    const int key = FMouseActions->GetRowSelectPersistent() ? RemapRowInv(ARow) : ARow;
    if (shift.Contains(ssCtrl)) {
      // Ctrl on a marked row only notes the wish. The release first marks all rows of the
      // selection, so unmarking now would be undone there.
      if (GetRowSelect(key)) FUnselectOnMouseUp = true;
    } else {
      // A plain press starts a new set of marks; Alt keeps the old ones. The column version below
      // has no such exception for Alt.
      FPlainDisjunctClick = true;
      if (!shift.Contains(ssAlt)) ClearRowSelect();
    }
  }
  if (FMouseActions->GetDisjunctColSelect() && ACol >= FixedCols()) {
    if (shift.Contains(ssCtrl)) {
      if (GetColSelect(ACol)) FUnselectOnMouseUp = true;
    } else {
      FPlainDisjunctClick = true;
      ClearColSelect();
    }
  }

  // Comes after the marks are updated but before any header zone or base handling. The clicked
  // cell goes along with the block's cell because the edit permission is asked for the former.
  if (AnchorPress(ACol, ARow, realCol, clickCol, clickRow, X, Y, cellR)) return;
  FMoveIndex = -1;

  // Header selection zones.
  if (opts.Contains(goRangeSelect)) {
    const TGridRect sel = Selection();
    // The zone set while the mouse moved and the cell pressed must agree; a press in the corner
    // outside the zone goes on as an ordinary one.
    if (ACol < FixedCols() && ARow < FixedRows() && FMouseActions->GetAllSelect() && FMouseZone == 3) {
      if (CanFocus()) SetFocus();
      ExportNotification(esExportStart, -1);
      ExportNotification(esExportNewRow, RowCount() - 1);
      ExportNotification(esExportFail, -1);
      HideSelection();
      TGridRect all{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
      UpdateSelectionRect(all);
      SetSelection(all);
      FSelectionHidden = false;
      DoExit();
      if (FActiveCellShow) UpdateActiveCells(sel.Left, sel.Top, ACol, ARow);
      return;
    }
    if (ACol < FixedCols() && ARow >= FixedRows() && FMouseActions->GetRowSelect() && FMouseZone == 2) {
      if (FEditorActive && CanFocus()) SetFocus();
      HideSelection();
      if (FMouseActions->GetDisjunctCellSelect()) ClearSelectedCells();
      // Shift keeps the old top row as the starting point: with a selection from row 3, a press on
      // row 7 selects rows 3 to 7 and one on row 1 selects rows 1 to 3. The min and max keep the
      // rectangle in order.
      const int from = shift.Contains(ssShift) ? sel.Top : ARow;
      SetSelection(TGridRect{FixedCols(), std::min(from, ARow), ColCount() - 1, std::max(from, ARow)});
      FSelectionHidden = false;
      DoExit();
      // The row where the zone selection began; WMLButtonUp sets it back to -1.
      FZoneSelectStart = ARow;
      if (FActiveCellShow) UpdateActiveCells(sel.Left, sel.Top, ACol, ARow);
      return;
    }
    if (ACol >= FixedCols() && ARow < FixedRows() && FMouseActions->GetColSelect() && FMouseZone == 1) {
      if (CanFocus()) SetFocus();
      HideSelection();
      if (FMouseActions->GetDisjunctCellSelect()) ClearSelectedCells();
      // The same rule for columns, counted from the old left column.
      const int from = shift.Contains(ssShift) ? sel.Left : ACol;
      SetSelection(TGridRect{std::min(from, ACol), FixedRows(), std::max(from, ACol), RowCount() - 1});
      FSelectionHidden = false;
      DoExit();
      FZoneSelectStart = ACol;
      if (FActiveCellShow) UpdateActiveCells(sel.Left, sel.Top, ACol, ARow);
      return;
    }
  }
  // A header cell can move its column and a fixed-column cell its row. In the corner and among the
  // data the index stays at -1, which means nothing to move.
  if (ACol >= FixedCols() && ARow < FixedRows()) FMoveIndex = ACol;
  else if (ACol < FixedCols() && ARow >= FixedRows()) FMoveIndex = ARow;
  FMoveGrabOffset = TPoint(X - cellR.left, Y - cellR.top);

  bool canEdit = opts.Contains(goEditing) || FMouseActions->GetRangeSelectAndEdit();
  // canEdit goes in with the grid's setting and comes back with the cell's own rule applied.
  GetCellReadOnly(realCol, ARow, canEdit);

  // With CheckAlwaysActive the box works in a cell that cannot be edited. A press beside the box
  // goes on as a normal press.
  if ((canEdit || FControlLook->GetCheckAlwaysActive()) && HasCheckBox(realCol, ARow) &&
      IsInCheckBox(realCol, ARow, X, Y)) {
    HideInplaceEdit();
    if (CanFocus()) SetFocus();
    ToggleCheck(realCol, ARow, true);
    if (FShowModified->GetEnabled()) {
      SetRowModified(ARow, true);
      RepaintCell(0, ARow);
    }
    // In this mode the box in the first column stands for the row, so ticking it also flips the
    // row's mark.
    if (ACol == 0 && FMouseActions->GetHotmailRowSelect()) {
      SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
      const int key = FMouseActions->GetRowSelectPersistent() ? RemapRowInv(ARow) : ARow;
      SetRowSelect(key, !GetRowSelect(key));
      if (ARow == Row() && !GetRowSelect(key)) {
        HideSelection();
        FSelectionHidden = false;
      }
    }
    bool state = false;
    // Read after the toggle, so OnCheckBoxClick and the check-all step below work with the new
    // state.
    GetCheckBoxState(realCol, RealRowIndex(ARow), state);
    if (!FNavigation->GetAlwaysEdit()) MoveColRow(ACol, ARow, true, true);
    if (OnCheckBoxClick) OnCheckBoxClick(this, ACol, ARow, state);
    if (FHideFocusRect) RepaintCell(ACol, ARow);
    if (ARow < FixedRows() && FMouseActions->GetCheckAllCheck()) {
      if (state) CheckAll(realCol);
      else UnCheckAll(realCol);
    }
    // The press never reaches the base grid, so the two notifications are raised here by hand.
    if (OnMouseDown) OnMouseDown(this, mbLeft, GetShiftState(), X, Y);
    Click();
    return;
  }

  const bool normalCell = ACol >= FixedCols() && ARow >= FixedRows();
  if (normalCell && canEdit &&
      (FMouseActions->GetDirectEdit() || (FControlLook->GetDropDownAlwaysVisible() && HasCombo(ACol, ARow)))) {
    HideEditor();
    if (CanFocus()) SetFocus();
  }
  const TGridRect sel = Selection();
  // A block is one cell to the press: with range selection the focus (and a selection within the
  // block) may sit on any of its cells, and a click on it is still a click on the focused cell.
  const bool selOnBlock = IsMergedCell(realCol, ARow) && ShownBaseCell(sel.Left, sel.Top) == base &&
                          ShownBaseCell(sel.Right, sel.Bottom) == base && ShownBaseCell(Col(), Row()) == base;
  // Take a block on columns 2 and 3 with its first cell at (2, 5): a selection on (3, 5) fails the
  // four comparisons, yet selOnBlock still counts the press as one on the same cell.
  const bool sameCell = cellR.Contains(TPoint(X, Y)) &&
                        ((sel.Left == ACol && sel.Right == ACol && sel.Top == ARow && sel.Bottom == ARow) || selOnBlock);
  bool editingTurnedOff = false;
  // Editing is switched off before the base grid sees the press, so that a drag selects a range
  // instead of opening an editor. A double click or a second press on the current cell switches it
  // on again.
  if (!sameCell && FMouseActions->GetRangeSelectAndEdit() && !IsFixed(ACol, ARow) &&
      GetOptions().Contains(goEditing)) {
    TGridOptions o = GetOptions();
    o.Exclude(goEditing);
    SetOptions(o);
    editingTurnedOff = true;
  }
  if (cellFixed) {
    // The floating footer's row reports its clicks itself.
    if (OnClickCell && !(FooterRowFixed() && ARow == RowCount() - 1)) OnClickCell(this, ARow, ACol);
    return;
  }

  // The row or column just past the fully visible ones, which can be partly shown: TopRow 1 with
  // 10 visible rows makes it row 11. Computed now because the press may scroll the grid.
  const bool atEdge = ARow == TopRow() + VisibleRowCount() || ACol == LeftCol() + VisibleColCount();
  // Selecting a whole row can scroll it sideways. Painting is locked, the old left column put back
  // and the lock released, so the jump is never seen.
  const bool keepLeft = GetOptions().Contains(goRowSelect) && FNavigation->GetKeepHorizScroll();
  const int left = LeftCol(), top = TopRow();
  if (keepLeft) BeginUpdate();
  try {
    // A press ends a hidden selection: the clicked cell becomes the selection (a grid whose rows
    // were all removed and added again would otherwise never take a click).
    FSelectionHidden = false;
    {
      // WMSetFocus opens the editor when this setting is on, and the press may bring the focus. It
      // is off only for the base call and is restored on both ways out.
      const bool alwaysEdit = FNavigation->GetAlwaysEdit();
      FNavigation->SetAlwaysEdit(false);
      try {
        BaseMouseMessage(Message);
      } catch (...) {
        FNavigation->SetAlwaysEdit(alwaysEdit);
        throw;
      }
      FNavigation->SetAlwaysEdit(alwaysEdit);
    }
  } catch (...) {
    // The lock has to be released on failure too, or WMPaint would go on answering without
    // painting.
    if (keepLeft) {
      SetLeftCol(left);
      EndUpdate();
    }
    throw;
  }
  if (keepLeft) {
    SetLeftCol(left);
    EndUpdate();
  }
  // A press on the partly visible edge cell would otherwise start a range selection that scrolls
  // on its own.
  if (GridState() == gsSelecting && atEdge && FMouseActions->GetNoAutoRangeScroll()) SetGridState(gsNormal);
  if (TopRow() != top && FMouseActions->GetNoScrollOnPartialRow()) SetTopRow(top);
  // A header press within 4 pixels of a column border belongs to column sizing and is not reported
  // as a click.
  if (!(ARow < FixedRows() && opts.Contains(goColSizing) && Near(X, cellR, 4)))
    if (OnClickCell) OnClickCell(this, ARow, ACol);
  if (OnCellValidate) RestartValidation();
  if (IsMergedCell(realCol, ARow) && !IsFixed(ACol, ARow)) {
    bool ok = true;
    if (OnCellChanging) OnCellChanging(this, Row(), Col(), ARow, ACol, ok);
    if (!ok) return;
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
    // The base grid worked with the cell under the mouse; the selection is moved to the block's
    // first cell, unless whole rows are selected or OnSelectCell refuses.
    if (!GetOptions().Contains(goRowSelect) && canSelect) SetSelection(TGridRect{ACol, ARow, ACol, ARow});
    if (sameCell && canEdit) ShowInplaceEdit();
  }
  // The outer pixels next to the borders open no editor: in a cell from 100 to 180 only X 104 to
  // 176 does.
  if (X - cellR.left > 3 && cellR.right - X > 3) {
    if (normalCell && canEdit &&
        (FMouseActions->GetDirectEdit() || (FControlLook->GetDropDownAlwaysVisible() && HasCombo(realCol, ARow))) &&
        !HasStaticEdit(realCol, ARow)) {
      const TPoint target = IsBaseCell(RemapCol(clickCol), clickRow) ? TPoint(clickCol, clickRow) : base;
      // The base grid's press may have opened the editor on this cell already; opening it again
      // would close it.
      if (!(FEditorActive && Col() == target.x && Row() == target.y)) {
        MoveColRow(target.x, target.y, true, true);
        InitValidate(target.x, target.y);
        ShowEditor();
      }
    }
    // The option change above must not end the drag, so the grid is put into the selecting state
    // and the range can grow with the mouse.
    if (editingTurnedOff) SetGridState(gsSelecting);
  }
}

// A press on an anchor or a form control of the cell's text.
bool TAdvStringGrid::AnchorPress(int ACol, int ARow, int RealCol, int ClickCol, int ClickRow, int X, int Y,
                                 const TRect& CellR) {
  AnsiString text = GetCellEx(RealCol, ARow);
  const bool html = TextType(text, FEnableHTML) == ttHTML;
  // Plain text needs no further look when links are not shown; HTML goes on either way, as it can
  // hold form controls.
  if (!FURLShow && !html) return false;
  TCellHit hit;
  if (!html) {
    // In plain text the whole cell is the link, so the position does not matter; HTML text has to
    // be laid out to find what lies under the mouse.
    if (IsURL(text)) hit.Anchor = text;
  } else {
    hit = HTMLHitTest(text, RealCol, ARow, CellR, X, Y);
  }
  if (!hit.Anchor.empty()) {
    bool autoHandle = true;
    bool canEdit = GetOptions().Contains(goEditing);
    const bool control = !hit.ControlID.empty();
    if (control) DoCanEditCell(ClickCol, ClickRow, canEdit);
    if (control && canEdit) {
      if (FControlEditOpen) {
        // The control still being edited is finished first. That can write to this very cell, so
        // the text is read again before it is changed below.
        ControlExit(this);
        text = GetCellEx(RealCol, ARow);
      }
      if (UpperCase(hit.ControlType) == "BUTTON") {
        // Marks the button as held down until WMLButtonUp or a loss of focus ends it. The cell is
        // stored with its real column, so the release converts it back before repainting.
        FControlButtonDown = true;
        FControlButtonCell = TPoint(RealCol, ARow);
        RepaintCell(ACol, ARow);
      }
      if (UpperCase(hit.ControlType) == "CHECK") {
        // Only the control's value inside the cell text is flipped, and the text is stored only if
        // SetControlValue changed it.
        const AnsiString value = UpperCase(hit.ControlValue) == "TRUE" ? "FALSE" : "TRUE";
        if (SetControlValue(text, hit.ControlID, value)) SetCellEx(RealCol, ARow, text);
      }
      if (OnControlClick) OnControlClick(this, ARow, ACol, hit.ControlID, hit.ControlType, hit.ControlValue);
      ControlEnter(text, hit.ControlType, hit.ControlID, hit.ControlValue, hit.ControlRect, ACol, RealCol, ARow);
    } else if (!control) {
      // The handler can clear autoHandle to stop the default action below.
      if (OnAnchorClick) OnAnchorClick(this, ARow, ACol, hit.Anchor, autoHandle);
    } else {
      autoHandle = false;
    }
    if (autoHandle) {
      const AnsiString upper = UpperCase(hit.Anchor);
      const std::size_t at = upper.find("CELL://");
      if (at != AnsiString::npos) {
        TPoint cell;
        if (NameToCell(std::string_view(hit.Anchor).substr(at + 7), cell) && cell.x >= 0 && cell.x < ColCount() &&
            cell.y >= 0 && cell.y < RowCount()) {
          SetRow(cell.y);
          SetCol(cell.x);
          ScrollInView(cell.x, cell.y);
        }
      } else {
        // Only web and mail links leave the program; anything else stays with OnAnchorClick.
        ShellOpenLink(hit.Anchor);
      }
    }
    return true;
  }
  // The text has form controls but the press missed them: the cell is selected and reported, and
  // no text editor opens over the controls.
  if (html && UpperCase(text).find("<CONTROL") != AnsiString::npos) {
    if (OnClickCell) OnClickCell(this, ARow, ACol);
    HideInplaceEdit();
    SetSelection(TGridRect{ACol, ARow, ACol, ARow});
    return true;
  }
  return false;
}

// ---- left button up ----------------------------------------------------------------------------------

void TAdvStringGrid::WMLButtonUp(TMessage& Message) {
  const TPoint p = MessagePoint(Message);
  const int X = p.x, Y = p.y;
  const TShiftState shift = KeysToShiftState(Message.WParam);
  // Cleared at the very start, so the check after the base call sees only a move or a sizing that
  // this release completed.
  FMovedByMouse = FSizedByMouse = FPlainDisjunctClick = FLeftButtonHeld = false;
  FMouseZone = 0;
  if (FControlButtonDown) {
    FControlButtonDown = false;
    RepaintCell(RemapColInv(FControlButtonCell.x), FControlButtonCell.y);
  }
  FRangeDragArmed = false;
  if (FLook == glListView) Invalidate();
  FZoneSelectStart = -1;
  if (!Designing()) HideMoveArrows();

  if (FFixedColSizing) {
    FFixedColSizing = FFixedColSizeArmed = false;
    DrawSizingLine(FSizingLineX);
    // The width is the distance from the column's start: with columns of 20 and 64, sizing column
    // 1 to X 70 gives 70 - 20 = 50, and an X of 15 gives 0.
    int start = 0;
    for (int i = 0; i < FFixedSizingCol; ++i) start += ColWidths(i);
    // A release left of the column's start gives it no width rather than a negative one.
    int width = std::max(0, X - start);
    SetColWidths(FFixedSizingCol, width);
    if (OnEndColumnSize) OnEndColumnSize(this, FFixedSizingCol);
    if (OnUpdateColumnSize) {
      // The handler receives the width by reference; only a changed value is applied again, and
      // never below 0.
      const int before = width;
      OnUpdateColumnSize(this, FFixedSizingCol, width);
      if (width != before) SetColWidths(FFixedSizingCol, std::max(0, width));
    }
  }
  if (FFixedRowSizing) {
    FFixedRowSizing = FFixedRowSizeArmed = false;
    DrawSizingLineR(FSizingLineY);
    int start = 0;
    for (int i = 0; i < FFixedSizingRow; ++i) start += RowHeights(i);
    SetRowHeights(FFixedSizingRow, std::max(0, Y - start));
    if (OnEndRowSize) OnEndRowSize(this, FFixedSizingRow);
  }
  if (FFixedPressed) {
    FFixedPressed = false;
    DrawFixedPressed(false);
  }
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  if (FPushedButtonCell.x >= 0 && ACol >= 0 && ARow >= 0) {
    const TPoint b = FPushedButtonCell;
    const bool enabled = FControlLook->GetNoDisabledButtonLook() || b.x < FixedCols() || b.y < FixedRows() ||
                         IsEditable(ACol, ARow);
    if (enabled) {
      PushButton(b.x, b.y, false);
      if (OnButtonClick) OnButtonClick(this, b.x, b.y);
    }
  }
  // Done whether or not the button click was raised, or the grid would keep the mouse. The capture
  // is released only if the grid is the window holding it.
  if (FPushedButtonCell.x >= 0) {
    FPushedButtonCell = TPoint(-1, -1);
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  }
  if (FSizingHintShown && (Designing() || FHintShowSizing)) {
    FHintWindow->ReleaseHandle();
    FSizingHintShown = false;
  }
  if (ACol >= 0 && ARow >= 0 && HasButton(RemapCol(ACol), ARow) && ButtonRect(ACol, ARow).Contains(p)) return;

  const TGridOptions opts = GetOptions();
  const bool sizingCursor = ARow >= 0 && ARow < FixedRows() && opts.Contains(goColSizing) && InSizeZone(X, Y);
  if (!sizingCursor && (ARow < FixedRows() || ACol < FixedCols() || !opts.Contains(goEditing)))
    if (OnClick) OnClick(this);
  const TGridState gs = GridState();
  if (gs == gsSelecting) SetGridState(gsNormal);

  const bool normal = ACol >= FixedCols() && ARow >= FixedRows();
  // The press was held back for a drag that never started, so its selection is made now. Ctrl
  // flips the one row and ends here; a plain click drops the other marks and goes on.
  if (FOleDragPending) {
    FOleDragPending = false;
    if (normal) {
      if (FMouseActions->GetDisjunctRowSelect() && FDragDropSettings->GetOleDropSource()) {
        if (!shift.Contains(ssCtrl)) {
          ClearRowSelect();
        } else {
          const int key = FMouseActions->GetRowSelectPersistent() ? RemapRowInv(ARow) : ARow;
          SetRowSelect(key, !GetRowSelect(key));
          return;
        }
      }
      const bool indicator = GetRowIndicator() && !GetRowIndicator()->Empty() && FixedCols() > 0;
      // The indicator is drawn in column 0 of the current row, so it is repainted once before the
      // row changes and once after.
      if (indicator) RepaintCell(0, Row());
      if (opts.Contains(goRowSelect)) SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
      else MoveColRow(ACol, ARow, true, true);
      if (indicator) RepaintCell(0, Row());
    }
  }
  if (FMouseActions->GetDisjunctRowSelect() && !(ACol == 0 && ARow >= 0 && IsNode(ARow))) {
    // The rows of the selection are marked first and the Ctrl-clicked row is unmarked after that;
    // the other way round it would be marked again.
    SelectToRowSelect(false);
    if (FUnselectOnMouseUp && ARow >= FixedRows())
      SetRowSelect(FMouseActions->GetRowSelectPersistent() ? RemapRowInv(ARow) : ARow, false);
    FUnselectOnMouseUp = false;
  }
  // Releasing on an open node, outside column 0, selects its group. A node in row 4 with a span of
  // 5 marks rows 5 to 8 under disjunct selection, and otherwise selects rows 4 to 8 with the node
  // itself.
  if (ARow >= FixedRows() && ACol > 0 && IsNode(ARow) && FGrouping->GetAutoSelectGroup() && !GetNodeState(ARow)) {
    const int span = GetNodeSpan(ARow);
    if (FMouseActions->GetDisjunctRowSelect()) {
      for (int r = ARow + 1; r < ARow + span && r < RowCount(); ++r)
        SetRowSelect(FMouseActions->GetRowSelectPersistent() ? RemapRowInv(r) : r, true);
    } else {
      SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, std::min(RowCount() - 1, ARow + span - 1)});
    }
  }
  if (FMouseActions->GetDisjunctColSelect()) {
    SelectToColSelect(false);
    if (FUnselectOnMouseUp && ACol >= FixedCols()) SetColSelect(ACol, false);
    FUnselectOnMouseUp = false;
  }
  FMoveEnded = false;
  // The move is finished before the base grid handles the release; the check on FMovedByMouse
  // further down then keeps it from also sorting.
  EndMove(ACol, ARow);
  BaseMouseMessage(Message);
  if (GridState() == gsSelecting) SetGridState(gsNormal);
  if (FSelectionResizing) {
    const TGridRect now = Selection();
    // The first event comes before the paste and the second after it. The clipboard still holds
    // what StartSelectionResize copied, and both flags are reset even if the paste throws.
    if (OnSelectionResize) OnSelectionResize(this, FOrigSelection, now);
    FEditingSuspended = true;
    try {
      PasteSelectionFromClipboard();
    } catch (...) {
      FSelectionResizing = FEditingSuspended = false;
      throw;
    }
    FSelectionResizing = FEditingSuspended = false;
    if (OnSelectionResized) OnSelectionResized(this, FOrigSelection, now);
  }
  // A release that ended a move or a sizing, or that fell outside the cells, is no click: no check
  // box or radio event and no sorting follow.
  if (FMovedByMouse || FSizedByMouse || ACol < 0 || ARow < 0) return;
  if (ACol >= FixedCols() || FSortSettings->GetFixedCols()) {
    const int rc = RemapCol(ACol);
    bool state = false;
    if (HasCheckBox(rc, ARow) && GetCheckBoxState(rc, ARow, state) && OnCheckBoxMouseUp)
      OnCheckBoxMouseUp(this, rc, ARow, state);
    int index = -1;
    if (IsRadio(rc, ARow) && GetRadioIdx(rc, ARow, index) && OnRadioMouseUp) OnRadioMouseUp(this, rc, ARow, index);
  }
  // The double click that fitted a column is followed by this release, which would otherwise sort
  // by that column. The flag is used up here.
  if (FAutoSizedByDblClick) {
    FAutoSizedByDblClick = false;
    return;
  }
  const TRect cellR = CellRect(ACol, ARow);
  if (ARow == 0 && opts.Contains(goColSizing) && Near(X, cellR, 4)) return;
  // The last 16 pixels belong to the drop-down button or the filter, so a click there does not
  // sort.
  if (X > cellR.right - 16 && (FControlLook->GetFixedDropDownButton() || GetFilter(ACol))) return;
  // A header click sorts when the press was in the sort row too and not on the cell's check box.
  const int sortRow = FSortSettings->GetRow();
  // The press point is looked up again: a press in row 3 released over the sort row does not sort.
  int downCol = -1, downRow = -1;
  MouseToCell(FMouseDownPoint.x, FMouseDownPoint.y, downCol, downRow);
  if (ARow != sortRow || downRow != sortRow || FixedRows() <= 0 || !FSortSettings->GetShow() || RowCount() <= 2)
    return;
  // Unless fixed columns take part in sorting, a fixed column's index is used as it is, without
  // remapping.
  const int rc = ACol >= FixedCols() || FSortSettings->GetFixedCols() ? RemapCol(ACol) : ACol;
  if (HasCheckBox(rc, ARow) && IsInCheckBox(rc, ARow, X, Y)) return;
  ClickSort(rc, shift);
  // A refused sort leaves its header as it was drawn at the press.
  RepaintCell(ACol, sortRow);
}

// ---- double click ------------------------------------------------------------------------------------

void TAdvStringGrid::WMLButtonDblClk(TMessage& Message) {
  const TPoint p = MessagePoint(Message);
  int ACol = -1, ARow = -1;
  MouseToCell(p.x, p.y, ACol, ARow);
  const bool rse = FMouseActions->GetRangeSelectAndEdit();
  // Resets the bypass in its destructor, so each return and any exception below leaves the flag
  // off. It touches the flag only when this call has set it.
  struct TBypass {
    bool& Flag;
    bool On;
    ~TBypass() {
      if (On) Flag = false;
    }
  } bypass{FSelectCheckBypass, rse};
  if (rse) FSelectCheckBypass = true;
  // Beyond the cells the click is treated as one on the last column's header, so a double click
  // just right of its border still fits that column.
  if (ACol == -1) {
    if (FFixedRowAlways) return;
    ACol = ColCount() - 1;
    ARow = 0;
  }
  const TGridOptions opts = GetOptions();
  if (ARow >= 0 && ARow < FixedRows() && opts.Contains(goColSizing) && FMouseActions->GetAutoSizeColOnDblClick()) {
    const TRect r = CellRect(ACol, ARow);
    int column = -1;
    // The left border of a cell sizes the column before it: with the border at 100, a click at 102
    // in column 4 fits column 3. Fixed columns are left out.
    if (std::abs(p.x - r.left) < 4 && ACol - 1 >= FixedCols()) column = ACol - 1;
    else if (std::abs(r.right - p.x) < 4 && ACol >= FixedCols()) column = ACol;
    if (column >= 0) {
      // Set before the handler can refuse, because the release follows in either case and must not
      // sort.
      FAutoSizedByDblClick = true;
      bool allow = true;
      if (OnColumnSize) OnColumnSize(this, column, allow);
      if (allow) {
        AutoSizeCol(column);
        if (OnEndColumnSize) OnEndColumnSize(this, column);
      }
      return;
    }
  }
  if (ARow >= 0 && HasButton(RemapCol(ACol), ARow) && ButtonRect(ACol, ARow).Contains(p)) return;
  BaseMouseMessage(Message);
  // The cell is looked up again, since the base grid may have scrolled; the event reports what is
  // now under the mouse.
  int c = -1, r = -1;
  MouseToCell(p.x, p.y, c, r);
  if (OnDblClickCell) OnDblClickCell(this, r, c);
  if (ARow >= 0 && rse && IsEditable(RemapCol(ACol), ARow)) {
    // In this mode a single press selects and a double click edits: editing is switched on, and a
    // press is simulated 4 pixels inside the block's first cell, clear of its borders.
    TGridOptions o = GetOptions();
    o.Include(goEditing);
    SetOptions(o);
    const TPoint b = ShownBaseCell(ACol, ARow);
    const TRect br = CellRect(b.x, b.y);
    MouseDown(mbLeft, TShiftState(), br.left + 4, br.top + 4);
  }
  if (ARow >= 0 && ((ARow < FixedRows() && FMouseActions->GetFixedRowsEdit() == fceDblClick) ||
                    (ACol < FixedCols() && FMouseActions->GetFixedColsEdit() == fceDblClick)))
    StartFixedEdit(ACol, ARow);
}

// ---- right button ------------------------------------------------------------------------------------

void TAdvStringGrid::WMRButtonDown(TMessage& Message) {
  BaseMouseMessage(Message);
  const TPoint p = MessagePoint(Message);
  int ACol = -1, ARow = -1;
  MouseToCell(p.x, p.y, ACol, ARow);
  const bool inCells = ACol >= 0 && ARow >= 0;
  if (FMouseActions->GetSelectOnRightClick() && inCells && ACol >= FixedCols() && ARow >= FixedRows() &&
      !IsFixed(ACol, ARow)) {
    // Noted before anything moves: a right click inside the selection leaves it alone, one outside
    // moves to the clicked cell.
    const bool wasSelected = IsSelected(ACol, ARow);
    if (!wasSelected) {
      const TPoint b = ShownBaseCell(ACol, ARow);
      const bool keep = FNavigation->GetKeepHorizScroll();
      const int left = LeftCol();
      if (keep) BeginUpdate();
      MoveColRow(b.x, b.y, true, true);
      if (keep) {
        SetLeftCol(left);
        EndUpdate();
      }
    }
    if (FMouseActions->GetDisjunctRowSelect()) {
      const int key = FMouseActions->GetRowSelectPersistent() ? RemapRowInv(ARow) : ARow;
      if (KeysToShiftState(Message.WParam).Contains(ssCtrl)) {
        // Ctrl flips just this row. Otherwise several marked rows survive only if the grid has a
        // popup menu and the clicked cell was selected, so that the menu can act on all of them.
        SetRowSelect(key, !GetRowSelect(key));
      } else if (GetRowSelectCount() < 2 || !GetPopupMenu() || !wasSelected) {
        ClearRowSelect();
        SetRowSelect(key, true);
      }
    }
  }
  // Raised for a press outside the cells too, where the indices are not valid cell numbers.
  if (OnRightClickCell) OnRightClickCell(this, ARow, ACol);
  // A left press on a shown link is taken by AnchorPress, so the right button is the way to edit
  // its text.
  if (inCells && FURLShow && FURLEdit && IsURL(GetCellEx(RemapCol(ACol), ARow))) {
    MoveColRow(ACol, ARow, true, true);
    ShowEditor();
  }
}

void TAdvStringGrid::WMRButtonUp(TMessage& Message) {
  const TGridState gs = GridState();
  // While a row or column is being dragged with the enhanced move, a right release is swallowed so
  // that it does not disturb the drag.
  if (Screen && (Screen->GetCursor() == crDrag || Screen->GetCursor() == crNoDrop) &&
      (gs == gsRowMoving || gs == gsColMoving) && FEnhRowColMove) {
    Message.Result = 0;
    return;
  }
  BaseMouseMessage(Message);
}

// ---- the class library's button methods ----------------------------------------------------------------

void TAdvStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Compared with the selection after the base call, so that SelectionChanged is raised only for a
  // real change.
  const TGridRect before = Selection();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  if (Button == mbLeft && FMouseActions->GetRangeSelectAndEdit()) {
    TGridOptions o = GetOptions();
    // A press on the cell that is already current switches editing on and opens the editor; a
    // first press elsewhere only moves there.
    if (ACol == Col() && ARow == Row() && !o.Contains(goEditing) && ACol >= 0 && ARow >= 0 &&
        IsEditable(RemapCol(ACol), ARow)) {
      o.Include(goEditing);
      SetOptions(o);
      TBaseGrid::MouseDown(Button, Shift, X, Y);
      ShowInplaceEdit();
      return;
    }
    // A Shift press away from the current cell extends the selection, so editing is switched off
    // before the base grid handles it.
    if (!(ACol == Col() && ARow == Row()) && o.Contains(goEditing) && Shift.Contains(ssShift)) {
      o.Exclude(goEditing);
      SetOptions(o);
      TBaseGrid::MouseDown(Button, Shift, X, Y);
      return;
    }
  }
  // On only while the base grid handles the press, and cleared on both ways out.
  FInBaseMouseDown = true;
  try {
    TBaseGrid::MouseDown(Button, Shift, X, Y);
  } catch (...) {
    FInBaseMouseDown = false;
    throw;
  }
  FInBaseMouseDown = false;
  if (ACol >= 0 && ARow >= 0) {
    const TRect cellR = CellRect(ACol, ARow);
    if (HoverFixedCell(ACol, ARow) && X > cellR.right - 16 && FControlLook->GetFixedDropDownButton()) {
      FDropDownPressed = true;
      if (FFixedDropDownMenu || OnFixedDropDownClick) {
        FDropDownActive = true;
        TPopupMenu* menu = FFixedDropDownMenu;
        // The tag tells the menu's handlers which column it was opened for.
        if (menu) menu->SetTag(ACol);
        bool keep = false;
        if (OnFixedDropDownClick) OnFixedDropDownClick(this, ACol, ARow, menu, keep);
        if (menu) {
          FRangeDragArmed = false;
          // The hover cell is set for as long as the menu is open, so the header stays
          // highlighted, and is cleared with a repaint once Popup returns.
          FHoverCell = TPoint(ACol, ARow);
          RepaintCell(ACol, ARow);
          const TPoint at = ClientToScreen(TPoint(cellR.right - 16, cellR.bottom));
          menu->Popup(at.x, at.y);
          FHoverCell = TPoint(-1, -1);
          RepaintCell(ACol, ARow);
        }
        // The drop-down stays active after the call only if the handler asked for it through keep.
        FDropDownActive = keep;
        return;
      }
    }
  }
  if (FHoverCell.x >= 0 && FHoverCell.y == FixedRows() - 1 && FFixedGradientDown.From != clNone)
    RepaintCell(FHoverCell.x, FHoverCell.y);
  const TGridRect now = Selection();
  if (!(now == before)) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
  // Fixed-cell editing by a click; with sizing on, only away from the cell's borders.
  if (ACol < 0 || ARow < 0) return;
  const bool fixedRow = ARow < FixedRows(), fixedCol = ACol < FixedCols();
  const TGridFixedCellEdit rows = FMouseActions->GetFixedRowsEdit(), cols = FMouseActions->GetFixedColsEdit();
  if (Button == mbLeft && ((fixedRow && rows == fceLeftClick) || (fixedCol && cols == fceLeftClick))) {
    TRect inner = CellRect(ACol, ARow);
    inner.left += 4;
    inner.top += 4;
    inner.right -= 4;
    inner.bottom -= 4;
    const bool sizing = (fixedRow && GetOptions().Contains(goColSizing)) || (fixedCol && GetOptions().Contains(goRowSizing));
    if (!sizing || inner.Contains(TPoint(X, Y))) StartFixedEdit(ACol, ARow);
  } else if (Button == mbRight && ((fixedRow && rows == fceRightClick) || (fixedCol && cols == fceRightClick))) {
    StartFixedEdit(ACol, ARow);
  }
}

void TAdvStringGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridRect before = Selection();
  FDropDownPressed = false;
  const TGridState gs = GridState();
  // A release beyond the right or bottom edge gives up the sizing: the state goes back to normal
  // and the base grid never sees the release.
  if ((gs == gsColSizing && X > Width()) || (gs == gsRowSizing && Y > Height())) {
    SetGridState(gsNormal);
    return;
  }
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  if (FMouseActions->GetDisjunctCellSelect() && Button == mbLeft && ACol >= 0 && ARow >= 0) {
    const TPoint b = ShownBaseCell(ACol, ARow);
    if (!IsFixed(b.x, b.y)) {
      bool canSelect = true;
      if (OnSelectCell) OnSelectCell(this, b.x, b.y, canSelect);
      if (!canSelect) return;
      // Ctrl flips the cell and a plain click starts a new set of marks. With Shift the marks are
      // left to the range below.
      if (!Shift.Contains(ssShift)) {
        if (Shift.Contains(ssCtrl)) {
          SetSelectedCells(b.x, b.y, !GetSelectedCells(b.x, b.y));
        } else {
          ClearSelectedCells();
          SetSelectedCells(b.x, b.y, true);
        }
      }
      const TGridRect s = Selection();
      // All cells of the range are marked except the clicked one, whose mark was settled just
      // above; including it would undo a Ctrl click that switched it off.
      if (s.Left != s.Right || s.Top != s.Bottom) {
        for (int r = s.Top; r <= s.Bottom; ++r)
          for (int c = s.Left; c <= s.Right; ++c)
            if (!(c == b.x && r == b.y)) SetSelectedCells(c, r, true);
        Invalidate();
      }
      RepaintCell(b.x, b.y);
    }
  }
  if (Button == mbRight && gs == gsColMoving) return;
  TBaseGrid::MouseUp(Button, Shift, X, Y);
  if (FHoverCell.x >= 0 && FHoverCell.y == FixedRows() - 1 && FFixedGradientDown.From != clNone)
    RepaintCell(FHoverCell.x, FHoverCell.y);
  const TGridRect now = Selection();
  if (!(now == before)) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
}

// ---- radio choice ------------------------------------------------------------------------------------

void TAdvStringGrid::HandleRadioClick(int ACol, int ARow, int XOffset, int YOffset) {
  TCanvas* c = Canvas();
  // ACol is a real column here. Colours, the current cell and the event need the displayed one.
  const int dc = RemapColInv(ACol);
  // Loads the cell's font into the canvas, which has to happen before the text widths below are
  // measured.
  GetCellColor(dc, ARow, TGridDrawState(), c->Brush(), c->Font());
  // In a merged block the graphic belongs to the base cell, whichever of its cells was clicked.
  const TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.x, b.y);
  TStrings* items = GetRadioStrings(ACol, ARow);
  if (!g || !items) return;
  // A fixed cell can hold radio buttons but never becomes the current cell.
  if (!IsFixed(dc, ARow)) {
    SetCol(dc);
    SetRow(ARow);
  }
  const int radioSize = static_cast<int>(FControlLook->GetControlStyle()) > 1 ? 16 : FControlLook->GetRadioSize();
  // For a radio cell this flag means that the options run from left to right, so X decides;
  // otherwise they are stacked and Y does.
  const bool horizontal = g->GetCellBoolean();
  const int offset = horizontal ? XOffset : YOffset;
  const int lineHeight = std::max(radioSize, c->TextHeight("gh"));
  int start = 0;
  for (int i = 0; i < items->Count(); ++i) {
    // In a row with a glyph of 16 and texts of 30 and 44 pixels, the options cover 46 and 60
    // pixels: an offset of 45 picks the first, 47 the second and 46 neither.
    const int extent = horizontal ? c->TextWidth(items->Strings(i)) + radioSize : lineHeight;
    // Strictly inside: a point on the boundary between two options chooses neither.
    if (offset > start && offset < start + extent) {
      // An index of -1 means the choice is kept as the cell's text. Otherwise the index holds it,
      // and the unchanged text is written back so that the change still passes through SetCellEx.
      if (g->GetCellIndex() == -1) SetCellEx(ACol, ARow, items->Strings(i));
      else {
        g->SetCellIndex(i);
        SetCellEx(ACol, ARow, GetCellEx(ACol, ARow));
      }
      if (OnRadioClick) OnRadioClick(this, dc, ARow, i);
      return;
    }
    start += extent;
  }
}

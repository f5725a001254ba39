// The string grid under a moving pointer: hover of fixed cells and anchors, the zones that select
// whole rows, columns or the grid, header drag selection, the grid's own sizing of fixed columns and
// rows with an XOR line, the sizing events, the feedback of a row or column move (popup button, arrow
// windows, drag image, autoscroll, drag cursors) and the end of a move with ColumnMoved / RowMoved.
#include <algorithm>
#include <cstdlib>

#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Resources.h"
#include "platform/winsys/CommCtrl.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"
#include "widgets/grid/HTMLHintWindow.h"
#include "widgets/gridservices/GridFooters.h"

// ---- the link cursor -----------------------------------------------------------------------------------

namespace {

// A pointing hand, 16 x 16, black with a white rim; the hot spot is the finger's tip.
constexpr TPoint kHand[] = {{5, 0}, {7, 0}, {7, 5}, {13, 6}, {14, 8}, {14, 12}, {12, 15}, {6, 15},
                            {2, 10}, {1, 8}, {2, 7}, {5, 9}};

// The cursor is drawn, registered under number 8009 and loaded on the first call only; the static
// keeps the handle, so later calls just return it.
HCURSOR HandCursor() {
  static const HCURSOR handle = [] {
    TBitmap b;
    b.SetWidth(16);
    b.SetHeight(16);
    TCanvas* c = b.Canvas();
    // Magenta marks the empty part of the picture. It has to differ from the hand's black and
    // white, because the loop below tells hand from background by this colour alone.
    constexpr TColor kKey = TColor(0xFF00FF);
    c->Brush()->SetColor(kKey);
    c->FillRect(TRect(0, 0, 16, 16));
    c->Brush()->SetColor(clWhite);
    c->Pen()->SetColor(clBlack);
    c->Polygon(kHand, static_cast<int>(std::size(kHand)));
    winsys::CursorImage image;
    image.width = image.height = 16;
    image.hotX = 6;
    image.hotY = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const COLORREF px = ColorToRGB(c->Pixels(x, y));
        // Background pixels become 0, fully transparent. The others get alpha 0xFF, and their red
        // and blue change places, as a COLORREF keeps red in its low byte: pure red 0x0000FF
        // becomes 0xFFFF0000. Pixels are pushed row by row, so (x, y) ends up at index y * 16 + x.
        image.argb.push_back(px == ColorToRGB(kKey) ? 0u
                                                    : 0xFF000000u | (GetRValue(px) << 16) | (GetGValue(px) << 8) |
                                                          GetBValue(px));
      }
    winsys::RegisterCursorImage(8009, image);
    return LoadCursor(ProgramModule(), MAKEINTRESOURCE(8009));
  }();
  return handle;
}

}  // namespace

// Returns a reference to one shared variable, so assigning through it changes the link cursor for
// every grid. The drawn hand is installed only while the value is 8009; see SetGridCursor.
TCursor& GridLinkCursor() {
  static TCursor cursor = TCursor(8009);
  return cursor;
}

// ---- small services ------------------------------------------------------------------------------------

bool TAdvStringGrid::HoverFixedCell(int ACol, int ARow) const {
  switch (FHoverFixedCells) {
    case hfAll: return ACol < FixedCols() || ARow < FixedRows();
    case hfFixedRows: return ARow < FixedRows();
    case hfFixedColumns: return ACol < FixedCols();
    default: return false;
  }
}

bool TAdvStringGrid::InSizeZone(int X, int Y) {
  int c = -1, r = -1;
  // The cell under the pointer is tested against its own edges only. The other side of a border is
  // covered when the pointer is in the neighbour: with a border at x = 100, the right cell answers
  // for 100 to 103 and the left one for 97 to 99.
  MouseToCell(X, Y, c, r);
  if (c < 0 || r < 0) return false;
  const TRect cr = CellRect(c, r);
  bool result = false;
  const TGridOptions o = GetOptions();
  // The comparison with FixedRows() is inclusive, so the first scrolling row also counts as a
  // place to size columns; the row test below does the same with the first scrolling column.
  if (r <= FixedRows() && o.Contains(goColSizing)) result = std::abs(X - cr.left) < 4 || std::abs(cr.right - X) < 4;
  if (c <= FixedCols() && o.Contains(goRowSizing)) result = std::abs(Y - cr.top) < 4 || std::abs(cr.bottom - Y) < 4;
  return result;
}

// Draws in XOR mode, so a second call with the same X takes the line off again. Callers must
// therefore repeat the old position before they draw a new one. The canvas pen is shared with
// other drawing and is put back at the end.
void TAdvStringGrid::DrawSizingLine(int X) {
  if (!HandleAllocated()) return;
  TCanvas* c = Canvas();
  TPen saved;
  saved.Assign(c->Pen());
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetStyle(psDot);
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetWidth(1);
  const int bottom = std::max(Height(), CellRect(0, RowCount() - 1).bottom);
  c->MoveTo(X, 0);
  c->LineTo(X, bottom);
  c->Pen()->Assign(&saved);
}

void TAdvStringGrid::DrawSizingLineR(int Y) {
  if (!HandleAllocated()) return;
  TCanvas* c = Canvas();
  TPen saved;
  saved.Assign(c->Pen());
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetStyle(psDot);
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetWidth(1);
  const int right = std::max(Width(), CellRect(ColCount() - 1, 0).right);
  c->MoveTo(0, Y);
  c->LineTo(right, Y);
  c->Pen()->Assign(&saved);
}

void TAdvStringGrid::SetGridCursor(TCursor Value) {
  // The number must stand for a real handle in Screen before the control is given it, so the hand
  // is installed first.
  if (Value == 8009 && Screen) Screen->SetCursors(8009, HandCursor());
  FGridCursorChange = true;
  SetCursor(Value);
}

// Repaints the fixed cells and also the first scrolling row and column, since the tests are
// inclusive. Negative coordinates mean the pointer was or is outside the cells, and nothing is
// drawn.
void TAdvStringGrid::RepaintHoverCell(const TPoint& Cell) {
  if (Cell.x < 0 || Cell.y < 0) return;
  if (Cell.y <= FixedRows() || Cell.x <= FixedCols()) RepaintCell(Cell.x, Cell.y);
}

void TAdvStringGrid::HideMoveArrows() {
  for (TArrowWindow* a : FArrows)
    if (a) a->SetVisible(false);
}

void TAdvStringGrid::PopupButtonLook() {
  if (!FPopupButton) return;
  // Each branch sets all four gradient colours, so a button used under another look before keeps
  // none of its old ones.
  if (FLook == glKDR || FLook == glXP) {
    FPopupButton->GradFrom = FFixedGradient.From;
    FPopupButton->GradTo = FFixedGradient.To;
    FPopupButton->GradMirrorFrom = FPopupButton->GradMirrorTo = clNone;
  } else if (FLook == glVista) {
    FPopupButton->GradFrom = FFixedGradient.From;
    FPopupButton->GradTo = FFixedGradient.To;
    FPopupButton->GradMirrorFrom = FFixedGradient.MirrorFrom;
    FPopupButton->GradMirrorTo = FFixedGradient.MirrorTo;
  } else {
    FPopupButton->GradFrom = FPopupButton->GradTo = clNone;
    FPopupButton->GradMirrorFrom = FPopupButton->GradMirrorTo = clNone;
  }
  FPopupButton->Images = FGridImages;
}

// ---- anchors under the pointer ---------------------------------------------------------------------------

bool TAdvStringGrid::AnchorHover(int ACol, int ARow, int X, int Y) {
  if (ACol < 0 || ARow < 0) return false;
  // The text is stored by real column, while the cell rectangle and the anchor events go by the
  // displayed one. Both numbers are needed when columns are hidden or moved.
  const int rc = RemapCol(ACol);
  const AnsiString text = GetCellEx(rc, ARow);
  if (FURLShow && TextType(text, FEnableHTML) != ttHTML && IsURL(text)) {
    SetGridCursor(GridLinkCursor());
    return true;
  }
  if (TextType(text, FEnableHTML) != ttHTML) return false;
  const TCellHit hit = HTMLHitTest(text, rc, ARow, CellRect(ACol, ARow), X, Y);
  if (!hit.Anchor.empty()) {
    SetGridCursor(GridLinkCursor());
    // FLastAnchor holds the anchor last announced, so moving within one link fires the enter event
    // once and not on every pointer move.
    if (hit.Anchor != FLastAnchor) {
      if (OnAnchorEnter) OnAnchorEnter(this, ARow, ACol, hit.Anchor);
      FLastAnchor = hit.Anchor;
    }
    return true;
  }
  // The pointer is still in an HTML cell but off its anchors. Clearing the name after the exit
  // event lets the same link announce itself again next time.
  if (!FLastAnchor.empty()) {
    if (OnAnchorExit) OnAnchorExit(this, ARow, ACol, AnsiString());
    FLastAnchor.clear();
  }
  return false;
}

// ---- mouse move ------------------------------------------------------------------------------------------

void TAdvStringGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TGridOptions opts = GetOptions();
  // Editing is switched off when an armed range drag starts to move and no editor is open, so the
  // drag selects cells. GetOptions() gave a copy, which has to be written back.
  if (FRangeDragArmed && FMouseActions->GetRangeSelectAndEdit() && opts.Contains(goEditing) && !FEditorActive) {
    opts.Exclude(goEditing);
    SetOptions(opts);
  }
  // The selection on entry is kept to the end of the method. The zone drag and the base grid may
  // both change it on the way, and SelectionChanged is then called once for the sum of it.
  const TGridRect before = Selection();
  if (GridState() == gsSelecting && FSelectionRectangle && !(before == FPaintedFrame)) {
    Invalidate();
    FPaintedFrame = before;
  }
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  const TPoint cell(ACol, ARow);

  // Hover of the fixed cells and of the list-view look's headers.
  if (FHoverFixedCells != hfNone && !FDropDownActive && !(FHoverCell == cell)) {
    const TPoint old = FHoverCell;
    // The field changes before either repaint, so when the old cell is drawn it is no longer the
    // hover cell.
    FHoverCell = cell;
    RepaintHoverCell(old);
    RepaintHoverCell(cell);
  }
  if (FLook == glListView && !(FListViewHoverCell == cell)) {
    const TPoint old = FListViewHoverCell;
    FListViewHoverCell = cell;
    auto fixed = [this](const TPoint& p) { return p.x >= 0 && p.y >= 0 && (p.x < FixedCols() || p.y < FixedRows()); };
    if (fixed(old)) RepaintCell(old.x, old.y);
    if (fixed(cell)) RepaintCell(cell.x, cell.y);
  }

  // Drag selection through the row or column headers.
  bool scrolledIntoFixedRow = false;
  // FMouseZone still holds the zone found by the previous move here; it is worked out anew further
  // down. FZoneSelectStart is -1 when no header drag is under way.
  if (FZoneSelectStart != -1 && FMouseActions->GetRowSelect() && FMouseZone == 2) {
    if (ARow >= FixedRows() && ARow <= RowCount() - FFixedFooters) {
      const int to = std::max(FixedRows(), ARow);
      // The drag can go either way from its start. Started at row 7 with the pointer now on row 4,
      // it selects rows 4 to 7 over all scrolling columns.
      const TGridRect s{FixedCols(), std::min(FZoneSelectStart, to), ColCount() - 1, std::max(FZoneSelectStart, to)};
      if (!(s == Selection())) {
        SetSelection(s);
        if (FSelectionRectangle) {
          RepaintRect(TRect(LeftCol(), s.Top, LeftCol() + VisibleColCount(), s.Bottom));
          // Recording the frame as painted spares the full Invalidate at the top of the next move.
          FPaintedFrame = s;
        }
      }
    }
    if (Y > Height() - 4) {
      // One row is scrolled per pointer move. With 100 rows and 20 visible the top row stops at
      // 80; when everything fits it stays at the first scrolling row.
      SetTopRow(std::min(TopRow() + 1, std::max(FixedRows(), RowCount() - VisibleRowCount())));
    } else if (FixedRows() > 0 && RowCount() > 0 && Y < RowHeights(0)) {
      if (TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
      // The pointer is now in a fixed row, which would normally end the row zone. This flag lets
      // the zone stay 2 below, so that the next move goes on scrolling, unless the corner zone
      // claims the cell first.
      scrolledIntoFixedRow = true;
    }
  }
  if (FZoneSelectStart != -1 && FMouseActions->GetColSelect() && FMouseZone == 1 && ACol >= 0) {
    // A pointer over the fixed columns counts as being on the first scrolling column, so the
    // selection never takes in fixed cells.
    const int to = std::max(FixedCols(), ACol);
    const TGridRect s{std::min(FZoneSelectStart, to), FixedRows(), std::max(FZoneSelectStart, to), RowCount() - 1};
    if (!(s == Selection())) {
      SetSelection(s);
      if (FSelectionRectangle) {
        RepaintRect(TRect(s.Left, TopRow(), s.Right, TopRow() + VisibleRowCount()));
        FPaintedFrame = s;
      }
    }
  }

  // Borders of fixed columns and rows the grid sizes itself; each grid line counts one pixel.
  const bool inCell = ACol >= 0 && ARow >= 0;
  // Armed anew on each move; FFixedSizingCol keeps its last value and means something only
  // together with this flag. In the loop p is the left edge of column i: widths 20 and 30 put the
  // borders at 20 and 51, and X from 49 to 53 hits the second.
  FFixedColSizeArmed = false;
  for (int i = 0, p = 0; i < FixedCols(); ++i) {
    if (std::abs(p + ColWidths(i) - X) < 3 && inCell && !Designing()) {
      FFixedSizingCol = i;
      FFixedColSizeArmed = FMouseActions->GetSizeFixedCol();
    }
    p += ColWidths(i) + 1;
  }
  if (FFixedColSizing) {
    // The first call erases the line at the old place, the second draws it at the new one.
    // FSizingLineX must always be where the line was last drawn, or a stray line stays on the
    // grid.
    DrawSizingLine(FSizingLineX);
    FSizingLineX = X;
    DrawSizingLine(FSizingLineX);
  }
  FFixedRowSizeArmed = false;
  for (int i = 0, p = 0; i < FixedRows(); ++i) {
    if (std::abs(p + RowHeights(i) - Y) < 3 && inCell && !Designing()) {
      FFixedSizingRow = i;
      FFixedRowSizeArmed = FMouseActions->GetSizeFixedRow();
    }
    p += RowHeights(i) + 1;
  }
  if (FFixedRowSizing) {
    DrawSizingLineR(FSizingLineY);
    FSizingLineY = Y;
    DrawSizingLineR(FSizingLineY);
  }

  bool overResizer = false;
  if (FSelectionResizer && FSelectionRectangle) {
    // The handle is the 6 by 6 pixel corner of the selection's last cell. If that cell ends at
    // 180, 40, it covers X 174 to 179 and Y 34 to 39.
    const TGridRect s = Selection();
    const TRect r = CellRect(s.Right, s.Bottom);
    overResizer = X >= r.right - 6 && X < r.right && Y >= r.bottom - 6 && Y < r.bottom;
  }

  // The start of an OLE drag from the selection.
  if (FOleDragPending && inCell &&
      (std::abs(X - FMouseDownPoint.x) > 3 || std::abs(Y - FMouseDownPoint.y) > 3) &&
      FDragDropSettings->GetOleDropSource() && GridState() != gsColSizing && !overResizer) {
    // The pointer has gone more than 3 pixels from the press point in one direction: pressed at x
    // = 100, 103 is not enough and 104 is. The flag is cleared before the event and the drag, so
    // neither can start a second drag from here.
    FOleDragPending = false;
    bool allow = true;
    const int rc = RemapCol(ACol);
    if (OnOleDrag) OnOleDrag(this, ARow, rc, GetCellEx(rc, ARow), allow);
    if (allow) OleDragStart(ACol, ARow, rc, X, Y);
    else if (GridState() == gsNormal) SetGridState(gsSelecting);
  }

  // Sizing and moving marks of the base grid's states.
  const TGridState gs = GridState();
  if (!Designing()) {
    // The column the base grid sizes: at a border shared with columns sized to nothing it is the
    // last of those, not the one the press point lies in.
    if (gs == gsColSizing && !FColSizingActive && FSizingIndex >= 0 && FSizingIndex < ColCount()) {
      // Runs only on the first move of a sizing, because FColSizingActive is set just below and
      // blocks it afterwards.
      FSizingProbeCell.x = FSizingIndex;
      FSizingProbeExtent.x = ColWidths(FSizingIndex);
    }
    FColSizingActive = gs == gsColSizing;
    FRowSizingActive = gs == gsRowSizing;
    if (gs == gsColMoving || gs == gsRowMoving) {
      bool allow = true;
      if (gs == gsColMoving && OnColumnMove) OnColumnMove(this, FMoveIndex, allow);
      if (gs == gsRowMoving && OnRowMove) OnRowMove(this, FMoveIndex, allow);
      // A refused move falls back to the normal state. That is why the state is read again below:
      // MoveFeedback must not run for it.
      if (!allow) SetGridState(gsNormal);
    }
  }
  const TGridState moving = GridState();
  if ((moving == gsColMoving || moving == gsRowMoving) && !(TPoint(X, Y) == FMouseDownPoint) && FEnhRowColMove &&
      !FFixedColSizing && !FFixedRowSizing)
    MoveFeedback(ACol, ARow, X, Y);

  // Zones and the cursor.
  FMouseZone = overResizer ? 5 : 0;
  bool cursorHandled = overResizer;
  if (overResizer) FGridCursorChange = true;
  if (!Designing() && inCell) {
    if (ACol < FixedCols() && ARow < FixedRows() && FMouseActions->GetAllSelect()) {
      FMouseZone = 3;
    } else if (ARow < FixedRows() && ACol >= FixedCols() && FMouseActions->GetColSelect() && !InSizeZone(X, Y)) {
      FMouseZone = 1;
    } else if (ACol < FixedCols() && (ARow >= FixedRows() || scrolledIntoFixedRow) &&
               FMouseActions->GetRowSelect() && !InSizeZone(X, Y) && !(IsNode(ARow) && InNodeRect(ARow, X))) {
      FMouseZone = 2;
    }
    if (FMouseZone != 0 && FMouseZone != 5) {
      // This keeps the saved cursor from being put back below while the pointer is in a header
      // zone.
      cursorHandled = true;
      FGridCursorChange = true;
    }
  }
  // Called for every move, even over a zone, because it also fires the anchor events. Its link
  // cursor then replaces the one of the zone.
  if (AnchorHover(ACol, ARow, X, Y)) cursorHandled = true;
  if (!cursorHandled && GetCursor() != FSavedCursor) {
    FGridCursorChange = true;
    SetCursor(FSavedCursor);
  }
  // A hint or balloon of another cell goes away.
  if (FHintCell.x >= 0 && !(TPoint(ACol, ARow) == FHintCell)) {
    if (Application) Application->CancelHint();
    FHintCell = TPoint(-1, -1);
  }
  if (FBalloon->GetEnable() && FBalloonCell.x >= 0 && !(TPoint(ACol, ARow) == FBalloonCell)) {
    if (FToolTipHandle) SendMessage(FToolTipHandle, TTM_POP, 0, 0);
    FBalloonCell = TPoint(-1, -1);
  }

  if (GridState() == gsSelecting && FSelectionRectangle) {
    const TGridRect s = Selection();
    if (!(s == FPrevSelection)) {
      InvalidateGridRect(s);
      // Both the new and the previous area are redrawn, since the frame has to vanish from the one
      // and appear on the other.
      InvalidateGridRect(FPrevSelection);
      FPrevSelection = s;
    }
  }
  // The base grid may scroll, select or change its state here, so the state and the selection are
  // read again after this call.
  TBaseGrid::MouseMove(Shift, X, Y);
  if (FNavigation->GetKeepHorizScroll() && FLeftButtonHeld && GridState() != gsColMoving &&
      LeftCol() != FLeftColAtMouseDown && FLeftColAtMouseDown >= 0) {
    // The base grid has scrolled sideways during a press, and the column from the press is put
    // back. Column moves are left out, because MoveFeedback scrolls sideways on purpose.
    StartUpdate();
    SetLeftCol(FLeftColAtMouseDown);
    ResetUpdate();
  }

  // Sizing events, with the numbers the sizing hint shows.
  const TGridState after = GridState();
  if (after == gsColSizing || FFixedColSizing) {
    if (OnColumnSizing) {
      // A fixed column reports the position of the sizing line. Other columns report the width to
      // be: with the cell's left edge at 100, the pointer at 183 and a grab offset of 3, that is
      // 80.
      if (FFixedColSizing) OnColumnSizing(this, 0, FSizingLineX);
      else if (FSizingProbeCell.x >= 0)
        OnColumnSizing(this, FSizingProbeCell.x,
                       X - CellRect(FSizingProbeCell.x, std::max(0, FSizingProbeCell.y)).left - FSizingGrabOffset);
    }
  }
  if (after == gsRowSizing || FFixedRowSizing) {
    if (OnRowSizing) {
      if (FFixedRowSizing) OnRowSizing(this, 0, FSizingLineY);
      else if (FSizingProbeCell.y >= 0)
        OnRowSizing(this, FSizingProbeCell.y, Y - CellRect(std::max(0, FSizingProbeCell.x), FSizingProbeCell.y).top);
    }
  }
  // The base grid's own release moves the pointer once more: the hint stays hidden then.
  if ((Designing() || FHintShowSizing) && FLeftButtonHeld) {
    const auto number = [](int N) { return AnsiString(std::to_string(N)); };
    if (FFixedColSizing) {
      ShowSizingHint("cw=<b>" + number(FSizingLineX) + "</b>", 0, 0);
    } else if (FFixedRowSizing) {
      ShowSizingHint("rh=<b>" + number(FSizingLineY) + "</b>", 0, 0);
    } else if (after == gsColSizing) {
      // Past the last column the hint stands on the last header cell.
      const TPoint p = FSizingProbeCell.x < 0 ? TPoint(ColCount() - 1, 0) : TPoint(FSizingProbeCell.x, std::max(0, FSizingProbeCell.y));
      // The same sum as for OnColumnSizing, so the hint and the event agree.
      ShowSizingHint("cw=<b>" + number(X - CellRect(p.x, p.y).left - FSizingGrabOffset) + "</b>", p.x, p.y);
    } else if (after == gsRowSizing) {
      const TPoint p = FSizingProbeCell.y < 0 ? TPoint(0, RowCount() - 1) : TPoint(std::max(0, FSizingProbeCell.x), FSizingProbeCell.y);
      ShowSizingHint("rh=<b>" + number(Y - CellRect(p.x, p.y).top) + "</b>", p.x, p.y);
    }
  }
  if (FEnhRowColMove) Update();
  const TGridRect now = Selection();
  if (!(now == before)) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
}

void TAdvStringGrid::ShowSizingHint(const AnsiString& Text, int ACol, int ARow) {
  // The rectangle is only measured here; it is moved to the screen position of the cell's top left
  // corner before the hint is shown.
  TRect r = FHintWindow->CalcHintRect(200, Text, nullptr);
  FHintWindow->SetText(Text);
  FHintWindow->SetColor(FHintColor);
  const TRect cell = CellRect(ACol, ARow);
  POINT pt{cell.left, cell.top};
  ::ClientToScreen(Handle(), &pt);
  OffsetRect(&r, pt.x, pt.y);
  FHintWindow->ActivateHint(r, Text);
  FSizingHintShown = true;
}

// ---- move feedback ---------------------------------------------------------------------------------------

void TAdvStringGrid::MoveFeedback(int ACol, int ARow, int X, int Y) {
  // Stays true unless OnColumnMoving or OnRowMoving clears it. The answer travels in the screen
  // cursor: crNoDrop set at the end makes EndMove drop nothing.
  bool valid = true;
  const bool showCells = FDragDropSettings->GetShowCells();
  const TGridState gs = GridState();
  if (gs == gsColMoving && FMoveIndex >= FixedCols() && ARow >= 0) {
    if (showCells && !FDragImage) {
      // The image is made once and kept until EndMove deletes it. It runs from the header to the
      // last visible row: 20 visible rows from top row 10 with one fixed row give row 29.
      FDragImage = SelectionToForm(TGridRect{FMoveIndex, 0, FMoveIndex, VisibleRowCount() + TopRow() - FixedRows()});
      FDragImage->Show();
    }
    if (FPopupButton) {
      FPopupButton->SetText(GetCellEx(RemapCol(FMoveIndex), 0));
      FPopupButton->SetWidth(ColWidths(FMoveIndex));
      // The button takes the height of the row under the pointer, which is why the branch asks for
      // ARow >= 0.
      FPopupButton->SetHeight(RowHeights(ARow));
      FPopupButton->Repaint();
    }
  }
  if (gs == gsRowMoving && FMoveIndex >= FixedRows() && ACol >= 0) {
    if (showCells && !FDragImage) {
      FDragImage = SelectionToForm(TGridRect{0, FMoveIndex, VisibleColCount() + LeftCol() - FixedCols(), FMoveIndex});
      FDragImage->Show();
    }
    if (FPopupButton) {
      FPopupButton->SetText(GetCellEx(RemapCol(0), FMoveIndex));
      FPopupButton->SetHeight(RowHeights(FMoveIndex));
      FPopupButton->SetWidth(ColWidths(ACol));
      FPopupButton->Repaint();
    }
  }
  // Subtracting the grab offset keeps the image under the same point of the pointer as when it was
  // picked up. The windows are placed in screen coordinates.
  const TPoint at = ClientToScreen(TPoint(X - FMoveGrabOffset.x, Y - FMoveGrabOffset.y));
  if (showCells && FDragImage) FDragImage->SetBounds(at.x, at.y, FDragImage->Width(), FDragImage->Height());
  else if (FPopupButton) FPopupButton->SetBounds(at.x, at.y, FPopupButton->Width(), FPopupButton->Height());

  auto place = [](TArrowWindow* a, int x, int y) {
    if (a) a->SetBounds(x, y, a->Width(), a->Height());
  };
  auto show = [](TArrowWindow* a, bool v) {
    if (a) a->SetVisible(v);
  };
  if (gs == gsColMoving) {
    // The arrows are placed for the target the previous call stored; the new one is stored only
    // after that.
    const int target = FMoveTarget.x;
    if (target >= FixedCols() && target < ColCount() && ACol >= 0) {
      const TRect cr = CellRect(target, 0);
      const TPoint tl = ClientToScreen(TPoint(cr.left, cr.top)), br = ClientToScreen(TPoint(cr.right, cr.bottom));
      // Moving left, the column lands before the target, so the arrows mark its left border;
      // moving right, they mark its right one. For a target at 200 and 80 wide this gives x = 195
      // or 275.
      const int x = target < FMoveIndex ? tl.x - 5 : tl.x + ColWidths(target) - 5;
      place(FArrows[arrUp], x, br.y);
      place(FArrows[arrDown], x, tl.y - 8);
    }
    const bool visible = target >= FixedCols() && target < ColCount() && target - LeftCol() < VisibleColCount();
    show(FArrows[arrUp], visible);
    show(FArrows[arrDown], visible);
    FMoveTarget = TPoint(ACol, 0);
    if (OnColumnMoving) OnColumnMoving(this, ACol, valid);
  } else if (gs == gsRowMoving && !(FooterRowFixed() && ARow == RowCount() - 1)) {
    // The floating footer's row takes no other row.
    const int target = FMoveTarget.y;
    // With top row 4 and 6 visible rows, targets up to row 9 show the arrows and row 10 hides
    // them.
    const bool visible = target >= FixedRows() && target < RowCount() && target - TopRow() < VisibleRowCount();
    if (visible && ARow >= 0) {
      const TRect cr = CellRect(0, target);
      const TPoint tl = ClientToScreen(TPoint(cr.left, cr.top)), br = ClientToScreen(TPoint(cr.right, cr.bottom));
      const int y = target < FMoveIndex ? tl.y - 5 : tl.y + RowHeights(target) - 5;
      place(FArrows[arrRight], tl.x - 10, y);
      place(FArrows[arrLeft], br.x, y);
    }
    show(FArrows[arrRight], visible);
    show(FArrows[arrLeft], visible);
    FMoveTarget = TPoint(0, ARow);
    if (OnRowMoving) OnRowMoving(this, ARow, valid);
  }
  // Scrolling while the pointer is beyond the fixed cells or the grid's far edge.
  if (gs == gsColMoving && VisibleColCount() < ColCount() - FixedCols()) {
    int fixedWidth = 0;
    for (int i = 0; i < FixedCols(); ++i) fixedWidth += ColWidths(i);
    // One column is scrolled for each pointer move beyond the edge, and never past the first
    // scrolling column.
    if (X < fixedWidth && LeftCol() > FixedCols()) {
      SetLeftCol(LeftCol() - 1);
      Repaint();
    } else if (X > Width() && LeftCol() + VisibleColCount() < ColCount()) {
      SetLeftCol(LeftCol() + 1);
      Repaint();
    }
  }
  if (gs == gsRowMoving && VisibleRowCount() < RowCount() - FixedRows()) {
    int fixedHeight = 0;
    for (int i = 0; i < FixedRows(); ++i) fixedHeight += RowHeights(i);
    if (Y < fixedHeight && TopRow() > FixedRows()) {
      SetTopRow(TopRow() - 1);
      Repaint();
    } else if (Y > Height() && TopRow() + VisibleRowCount() < RowCount()) {
      SetTopRow(TopRow() + 1);
      Repaint();
    }
  }
  if (FPopupButton && !FPopupButton->Visible() && !(showCells && FDragImage)) {
    PopupButtonLook();
    if (!showCells) FPopupButton->SetVisible(true);
    if (Parent() && Parent()->HandleAllocated()) ::SetFocus(Parent()->Handle());
  }
  if (FPopupButton) FPopupButton->SetEnabled(true);
  if (Screen) Screen->SetCursor(valid ? crDrag : crNoDrop);
}

// ---- the end of a move -------------------------------------------------------------------------------------

void TAdvStringGrid::EndMove(int ACol, int ARow) {
  // The state is kept in a local because it is needed for the drop and the repaint. A move counts
  // as under way only if MoveFeedback has set one of its two cursors, so a plain click on a header
  // ends here.
  const TGridState gs = GridState();
  if (!Screen || (Screen->GetCursor() != crDrag && Screen->GetCursor() != crNoDrop) ||
      (gs != gsColMoving && gs != gsRowMoving) || !FEnhRowColMove)
    return;
  if (FPopupButton) {
    FPopupButton->SetEnabled(false);
    FPopupButton->SetVisible(false);
  }
  if (FDragImage) {
    delete FDragImage;
    // Must be null again, as MoveFeedback makes a new image only when there is none.
    FDragImage = nullptr;
  }
  // Has to be read before the cursor is reset on the next line, since the cursor alone carries the
  // refusal.
  const bool drop = Screen->GetCursor() != crNoDrop;
  Screen->SetCursor(crDefault);
  HideMoveArrows();
  if (drop) {
    // Dropping on the start itself or on fixed cells moves nothing.
    if (gs == gsColMoving && FMoveIndex >= 0 && ACol >= FixedCols() && ACol != FMoveIndex) MoveColumn(FMoveIndex, ACol);
    else if (gs == gsRowMoving && FMoveIndex >= 0 && ARow >= FixedRows() && ARow != FMoveIndex)
      MoveRow(FMoveIndex, ARow);
  } else if (gs == gsColMoving) {
    for (int c = 0; c < ColCount(); ++c) RepaintCell(c, 0);
  } else {
    for (int r = 0; r < RowCount(); ++r) RepaintCell(0, r);
  }
  if (HandleAllocated()) KillTimer(Handle(), 1);
  // Only now, so MoveColumn and MoveRow still run in the moving state.
  SetGridState(gsNormal);
  FMoveEnded = true;
}

void TAdvStringGrid::RowMoved(int FromIndex, int ToIndex) {
  if (FooterRowFixed() && ToIndex == RowCount() - 1) return;
  // The handler is taken off so that the base grid cannot fire it halfway. It is called at the
  // end, when blocks and history already match the new order.
  const TMovedEvent handler = OnRowMoved;
  OnRowMoved = nullptr;
  // Real rows: the shown ones between the two places shift by one, hidden ones stay. The real rows
  // of the shown ones between, ascending.
  const int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
  std::vector<int> moved;
  for (int d = lo; d <= hi; ++d) moved.push_back(RemapRowInv(d));
  // Maps a real row to its place after the move; rows not in the list, such as hidden ones, keep
  // their number. If shown rows 2 to 4 are the real rows 2, 5 and 6 and row 2 moves to 4, then 2
  // becomes 6, 5 becomes 2 and 6 becomes 5. The search needs the list in ascending order.
  auto newIndex = [&](int r) {
    const auto at = std::lower_bound(moved.begin(), moved.end(), r);
    if (at == moved.end() || *at != r) return r;
    return moved[static_cast<std::size_t>(MovedIndex(lo + static_cast<int>(at - moved.begin()), FromIndex, ToIndex) - lo)];
  };
  // A block whose rows the move parts is split first, as a sort splits; the others go along whole.
  if (!moved.empty()) SplitBlocksParted(true, moved.front(), moved.back(), newIndex);
  try {
    TBaseGrid::RowMoved(FromIndex, ToIndex);
  } catch (...) {
    // Without this an exception in the base grid would leave the grid without its handler for
    // good.
    OnRowMoved = handler;
    throw;
  }
  // The base grid moved the height with the row already.
  if (FEnhRowColMove) FMovedByMouse = true;
  // The history keeps real rows.
  if (FUndoRedo && !FUndoRedo->Applying() && !moved.empty()) FUndoRedo->RowsMoved(newIndex);
  OnRowMoved = handler;
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// ---- pointer leaving -----------------------------------------------------------------------------------------

void TAdvStringGrid::CMMouseLeave(TMessage& Message) {
  TBaseGrid::Dispatch(Message);
  // No border is under the pointer any more, so a later press must not find sizing still armed.
  FFixedColSizeArmed = FFixedRowSizeArmed = false;
  if (!FDropDownActive && FHoverFixedCells != hfNone && FHoverCell.x >= 0) {
    const TPoint old = FHoverCell;
    // Cleared before the repaint, so the cell is drawn without its hover look.
    FHoverCell = TPoint(-1, -1);
    RepaintCell(old.x, old.y);
  }
  if (FLook == glListView && FListViewHoverCell.x >= 0 &&
      (FListViewHoverCell.x < FixedCols() || FListViewHoverCell.y < FixedRows()))
    RepaintCell(FListViewHoverCell.x, FListViewHoverCell.y);
}

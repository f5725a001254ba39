// The string grid's dimensions (counts, fixed rows and columns, row heights), its bounds and
// scroll-bar policy, and the plain look setters.
#include <algorithm>

#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvInplaceEdit.h"
#include "widgets/gridservices/GridFooters.h"

// ---- counts --------------------------------------------------------------------------------------------

void TAdvStringGrid::SetRowCountEx(int Value) {
  // TBaseGrid::GetFixedRows() is asked directly, because GetFixedRowsEx reports one row even when
  // the base grid holds none.
  if (RowCount() == TBaseGrid::GetFixedRows() && FFixedRowAlways) UnHideSelection();
  // Rows past the new count stay in the store (a larger count shows them again), but leave the
  // real rows: hidden rows after them close up behind the last row kept, and keep their cells.
  const int kept = std::max(Value, 1);
  // A zero or negative Value still keeps one row. Going from 10 rows to 3 gives kept = 3 and
  // RowsRemoving(3, 7); this must run while RowCount() still returns the old count.
  if (kept < RowCount()) {
    RowsRemoving(kept, RowCount() - kept);
    InvalidateRowMap();
  }
  TBaseGrid::SetRowCount(Value);
  // A fixed-row request too large for the old count is applied once the count exceeds it. With 2
  // rows and 2 requested, SetFixedRowsEx applies 1; when the count becomes 5, the test 2 < 5 holds
  // and the base grid gets 2.
  if (FFixedRowAlways && FRequestedFixedRows < RowCount() && TBaseGrid::GetFixedRows() != FRequestedFixedRows)
    TBaseGrid::SetFixedRows(FRequestedFixedRows);
  // A high-water mark: shrinking the grid does not lower it, while FDataRowCount follows the
  // current count.
  FMaxRowCount = std::max(FMaxRowCount, RowCount());
  FDataRowCount = RowCount();
  UpdateScrollBars(false);
  UpdateVScroller();
}

void TAdvStringGrid::SetColCountEx(int Value) {
  const int kept = std::max(Value, 1);
  if (kept < ColCount()) {
    // Columns past the new count stay in the store as they are; a hidden one among them is shown
    // when a larger count brings it back, so that the count never reaches past the store's order.
    const int first = RemapCol(kept), total = TotalColCount();
    // The range is inclusive, hence total - 1. The indices are those of the store, hidden columns
    // included, as RemapCol and TotalColCount give them.
    SplitBlocksInCols(first, total - 1);
    for (int c = first; c < total; ++c)
      if (IsHiddenColumn(c)) {
        SetVisibleCol(c, true);
        // The counter has to move together with the column's flag, or it would no longer match the
        // columns that are really hidden.
        --FHiddenColCount;
      }
    // The flags have changed, so the map is dropped only now; RemapCol above still needed the old
    // one.
    InvalidateColMap();
  }
  TBaseGrid::SetColCount(Value);
  if (FFixedColAlways && FRequestedFixedCols < ColCount() && TBaseGrid::GetFixedCols() != FRequestedFixedCols)
    TBaseGrid::SetFixedCols(FRequestedFixedCols);
  FMaxColCount = std::max(FMaxColCount, ColCount());
  // IntegralHeight must see a horizontal scroll bar that the new count brings or takes.
  SetBounds(Left(), Top(), Width(), Height());
  UpdateScrollBars(false);
  UpdateHScroller();
}

// Reports one fixed row for a base count of zero while FFixedRowAlways is on. Code that needs the
// rows really fixed asks TBaseGrid instead.
int TAdvStringGrid::GetFixedRowsEx() const {
  int n = TBaseGrid::GetFixedRows();
  return n == 0 && FFixedRowAlways ? 1 : n;
}

void TAdvStringGrid::SetFixedRowsEx(int Value) {
  int effective = Value;
  // At least one row must stay unfixed here: with 5 rows a request for 5 applies 4, while the 5
  // itself is remembered below for SetRowCountEx.
  if (FFixedRowAlways && effective >= RowCount()) effective = RowCount() - 1;
  TBaseGrid::SetFixedRows(effective);
  FFixedRowsByHiding = 0;
  // While loading, the earlier request stands and only the base grid takes the new count.
  if (!Loading()) FRequestedFixedRows = Value;
}

int TAdvStringGrid::GetFixedColsEx() const {
  int n = TBaseGrid::GetFixedCols();
  return n == 0 && FFixedColAlways ? 1 : n;
}

void TAdvStringGrid::SetFixedColsEx(int Value) {
  TBaseGrid::SetFixedCols(Value);
  FFixedColsByHiding = 0;
  if (!Loading()) FRequestedFixedCols = Value;
}

void TAdvStringGrid::SetFixedColWidth(int Value) {
  if (Loading() || Value == GetDefaultColWidth()) return;
  // Only columns fixed at this moment are resized. The width is not stored, so a column that
  // becomes fixed later keeps its own.
  for (int c = 0; c < TBaseGrid::GetFixedCols(); ++c) SetColWidths(c, Value);
}

void TAdvStringGrid::SetFixedRowHeight(int Value) {
  // Stored before the loading test, so a height set while loading is kept although no row is
  // resized yet.
  FFixedRowHeight = Value;
  if (Loading()) return;
  if (Value == GetDefaultRowHeight()) {
    // This road also hands the height to the floating footer, which the loop below does not.
    SetDefRowHeightEx(Value);
  } else {
    for (int r = 0; r < TBaseGrid::GetFixedRows(); ++r) SetRowHeights(r, Value);
  }
}

void TAdvStringGrid::SetDefRowHeightEx(int Value) {
  TBaseGrid::SetDefaultRowHeight(Value);
  if (Designing()) FFixedRowHeight = GetDefaultRowHeight();
  if (FFloatingFooter) {
    FFloatingFooter->SetHeight(Value);
    // The panel around the footer is resized only while the footer shows; the footer itself takes
    // the height either way.
    if (FFloatingFooter->GetVisible() && FFooterPanel) FFooterPanel->SetHeight(Value);
  }
}

void TAdvStringGrid::SetWordWrapEx(bool Value) {
  FWordWrap = Value;
  FWordWrapEx = Value;
  // An editor that already exists must be told as well, or it would go on wrapping the old way.
  if (TAdvInplaceEdit* e = AdvInplaceEditor()) e->SetWordWrap(Value);
  if (FUpdateCount == 0) Invalidate();
}

void TAdvStringGrid::SetFixedFooters(int Value) {
  // IsFixed counts these from the bottom: with 10 rows and a value of 2, rows 8 and 9 can't be
  // edited as ordinary cells.
  FFixedFooters = Value;
  Invalidate();
}

void TAdvStringGrid::SetFixedRightCols(int Value) {
  FFixedRightCols = Value;
  Invalidate();
}

// ---- bounds and scroll bars ----------------------------------------------------------------------------

void TAdvStringGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int rowHeight = GetDefaultRowHeight();
  // Skipped during a batch update, and for a zero row height, which the modulo below could not
  // divide by.
  if (FIntegralHeight && FUpdateCount == 0 && rowHeight > 0) {
    const int s = VisibleColCount() + TBaseGrid::GetFixedCols() < ColCount() ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    const int b = GetBorderStyle() == bsSingle ? 2 : 0;
    const int h = AHeight - s - b;
    // Rounds down to whole rows. With AHeight 215, rows of 20, a single border and no scroll bar,
    // h is 213 and the result 200 + 4 = 204. Passing 204 in again gives 204, so the callers that
    // reapply the current height don't shrink the grid.
    if (h > 0) AHeight = h - h % rowHeight + s + 2 * b;
  }
  TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
  NCPaintProc();
}

void TAdvStringGrid::UpdateScrollBars(bool Force) {
  // Asking for Handle() would create the window too early.
  if (!HandleAllocated()) return;
  // The visible count leaves out the fixed rows, so they are added: 10 rows with 1 fixed fit when
  // 9 are visible, not when 8 are.
  const bool rowsFit = VisibleRowCount() + TBaseGrid::GetFixedRows() >= RowCount();
  const bool colsFit = VisibleColCount() + TBaseGrid::GetFixedCols() >= ColCount();
  HWND h = Handle();
  if (FScrollBarAlways != saNone) {
    if (rowsFit) {
      ShowScrollBar(h, SB_VERT, FScrollBarAlways == saVert || FScrollBarAlways == saBoth);
      // A bar that is kept without need is shown greyed out, so it is disabled after it is shown.
      EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH);
    } else {
      EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH);
    }
    if (colsFit) {
      ShowScrollBar(h, SB_HORZ, FScrollBarAlways == saHorz || FScrollBarAlways == saBoth);
      EnableScrollBar(h, SB_HORZ, ESB_DISABLE_BOTH);
    } else {
      EnableScrollBar(h, SB_HORZ, ESB_ENABLE_BOTH);
    }
  } else if (Force) {
    // Without an always-on bar, only a forced call hides bars; SetScrollBarAlways forces one to
    // remove those an earlier setting kept.
    if (rowsFit) ShowScrollBar(h, SB_VERT, FALSE);
    if (colsFit) ShowScrollBar(h, SB_HORZ, FALSE);
  }
}

void TAdvStringGrid::SetScrollBarAlways(TScrollBarAlways Value) {
  FScrollBarAlways = Value;
  UpdateScrollBars(true);
}

void TAdvStringGrid::SetScrollBarsEx(TScrollStyle Value) {
  FScrollBarsEx = Value;
  TBaseGrid::SetScrollBars(Value);
}

// ---- plain setters -------------------------------------------------------------------------------------

void TAdvStringGrid::SetSelectionColor(TColor Value) { SetColorAndRepaint(FSelectionColor, Value); }
void TAdvStringGrid::SetSelectionColorTo(TColor Value) { SetColorAndRepaint(FSelectionColorTo, Value); }
void TAdvStringGrid::SetSelectionMirrorColor(TColor Value) { SetColorAndRepaint(FSelectionMirrorColor, Value); }
void TAdvStringGrid::SetSelectionMirrorColorTo(TColor Value) { SetColorAndRepaint(FSelectionMirrorColorTo, Value); }
void TAdvStringGrid::SetSelectionTextColor(TColor Value) { SetColorAndRepaint(FSelectionTextColor, Value); }

void TAdvStringGrid::SetSelectionRectangle(bool Value) {
  if (FSelectionRectangle == Value) return;
  FSelectionRectangle = Value;
  Invalidate();
}

void TAdvStringGrid::SetSelectionResizer(bool Value) {
  if (FSelectionResizer == Value) return;
  FSelectionResizer = Value;
  Invalidate();
}

void TAdvStringGrid::SetShowSelection(bool Value) {
  if (FShowSelection == Value) return;
  FShowSelection = Value;
  Invalidate();
}

void TAdvStringGrid::SetFlat(bool Value) {
  FFlat = Value;
  if (!Loading()) Invalidate();
}

void TAdvStringGrid::SetMaxEditLength(int Value) {
  FMaxEditLength = Value;
  if (TInplaceEdit* e = InplaceEditor()) e->SetMaxLength(Value);
  // The same control as above, seen through its own class, so it receives both limits. The button
  // editors read FMaxEditLength when they open.
  if (TAdvInplaceEdit* e = AdvInplaceEditor()) e->SetLengthLimit(Value);
}

void TAdvStringGrid::SetAutoSizeP(bool Value) {
  FAutoSizeP = Value;
  // There is no test for an unchanged value, so assigning true again sizes the columns again.
  if (Value) AutoSizeColumns(false, 10);
}

void TAdvStringGrid::SetVAlignment(TVAlignment Value) {
  FVAlignment = Value;
  // Kept as a DrawText flag; whatever is neither centre nor bottom counts as top.
  FVAlignFlag = Value == vtaCenter ? DT_VCENTER : Value == vtaBottom ? DT_BOTTOM : DT_TOP;
  if (FUpdateCount == 0) Invalidate();
}

void TAdvStringGrid::SetFixedFont(TFont* Value) {
  // Assign copies the font's settings, so the caller still owns Value.
  FFixedFont->Assign(Value);
  Invalidate();
}

void TAdvStringGrid::SetActiveCellFont(TFont* Value) { FActiveCellFont->Assign(Value); }

void TAdvStringGrid::SetRowIndicator(TBitmap* Value) {
  FRowIndicator->Assign(Value);
  Invalidate();
}

void TAdvStringGrid::SetXYOffset(TPoint Value) {
  FXYOffset = Value;
  Invalidate();
}

void TAdvStringGrid::SetKDRGradFrom(TColor Value) {
  // System colours are resolved to RGB here, so the gradient does not follow a later change of the
  // system palette.
  FFixedGradient.From = TColor(ColorToRGB(Value));
  Invalidate();
}

void TAdvStringGrid::SetKDRGradTo(TColor Value) {
  FFixedGradient.To = TColor(ColorToRGB(Value));
  Invalidate();
}

void TAdvStringGrid::SetKDRGradMirrorFrom(TColor Value) {
  FFixedGradient.MirrorFrom = TColor(ColorToRGB(Value));
  Invalidate();
}

void TAdvStringGrid::SetKDRGradMirrorTo(TColor Value) {
  FFixedGradient.MirrorTo = TColor(ColorToRGB(Value));
  Invalidate();
}

// The up arrow speaks for all of them, since SetArrowColor gives each existing arrow the same
// colour; clLime is the answer before it exists.
TColor TAdvStringGrid::GetArrowColor() const { return FArrows[arrUp] ? FArrows[arrUp]->Color() : clLime; }

void TAdvStringGrid::SetArrowColor(TColor Value) {
  for (TArrowWindow* a : FArrows)
    if (a) a->SetColor(Value);
}

void TAdvStringGrid::SetGridImages(TImageList* Value) { SetReferenceTo(FGridImages, Value); }

void TAdvStringGrid::SetIntegralHeight(bool Value) {
  FIntegralHeight = Value;
  // Reapplying the current bounds snaps the height at once when the option goes on; when it goes
  // off, the present height stays.
  SetBounds(Left(), Top(), Width(), Height());
}

void TAdvStringGrid::SetCursorEx(TCursor Value) {
  SetCursor(Value);
  FSavedCursor = Value;
}

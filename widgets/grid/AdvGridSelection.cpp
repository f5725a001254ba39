// The string grid's selection sets beside the range selection: selected rows (with the order they
// were selected in), selected columns, single selected cells and modified rows; the selection's
// text and the repaint operations the whole grid uses.
#include <algorithm>

#include "widgets/drawing/LineBreaks.h"
#include "widgets/grid/AdvGrid.h"

namespace {
// An index outside the vector, negative ones included, reads as not set, so the flag vectors may
// be shorter than the grid.
bool Flag(const std::vector<std::uint8_t>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() && v[static_cast<std::size_t>(i)] != 0;
}
// Enlarges the vector just far enough for index i, with new flags cleared. It doesn't shrink it,
// and a negative index is ignored, so callers that write afterwards must check for one first.
void Grow(std::vector<std::uint8_t>& v, int i) {
  if (i >= 0 && static_cast<std::size_t>(i) >= v.size()) v.resize(static_cast<std::size_t>(i) + 1, 0);
}
}  // namespace

// Gives the number under which a row's selection is stored. With persistent row selection that is
// the RemapRowInv number rather than the shown row, and DoRowSelectRepaint maps it back with
// RemapRow. Callers holding a shown row must convert it before calling GetRowSelect or
// SetRowSelect in disjunct mode.
int TAdvStringGrid::RowSelectKey(int ARow) const {
  return FMouseActions->GetRowSelectPersistent() ? RemapRowInv(ARow) : ARow;
}

// ---- rows and columns ------------------------------------------------------------------------------------

bool TAdvStringGrid::GetRowSelect(int ARow) {
  if (ARow < 0 || ARow >= TotalRowCount()) throw EAdvGridError("Invalid row accessed");
  // Here ARow is a key as given by RowSelectKey; without disjunct selection it is compared with
  // the range selection directly.
  if (FMouseActions->GetDisjunctRowSelect()) {
    Grow(FRowSelectFlags, ARow);
    return Flag(FRowSelectFlags, ARow);
  }
  const TGridRect s = Selection();
  return ARow >= s.Top && ARow <= s.Bottom;
}

void TAdvStringGrid::DoRowSelectRepaint(int AKey) {
  RepaintRow(FMouseActions->GetRowSelectPersistent() ? RemapRow(AKey) : AKey);
}

void TAdvStringGrid::SetRowSelect(int ARow, bool Value) {
  if (ARow < 0 || ARow >= TotalRowCount()) throw EAdvGridError("Invalid row accessed");
  bool allow = true;
  // A refusal leaves flags, order and screen untouched, and OnRowDisjunctSelected isn't raised.
  // Otherwise that event follows even if the row already had the requested state.
  if (OnRowDisjunctSelect) OnRowDisjunctSelect(this, ARow, Value, allow);
  if (!allow) return;
  Grow(FRowSelectFlags, ARow);
  const bool was = Flag(FRowSelectFlags, ARow);
  if (Value) {
    // Repainting before the flag changes is fine, as RepaintRow just invalidates the area and the
    // painting comes later.
    if (!was) DoRowSelectRepaint(ARow);
    FRowSelectFlags[static_cast<std::size_t>(ARow)] = 1;
    // The flags and the order list must name the same rows, since GetRowSelectCount counts the
    // first and GetSelectedRowCount the second. A row selected again keeps its old place in the
    // order.
    if (std::find(FRowSelectOrder.begin(), FRowSelectOrder.end(), ARow) == FRowSelectOrder.end())
      FRowSelectOrder.push_back(ARow);
  } else {
    if (was) DoRowSelectRepaint(ARow);
    FRowSelectFlags[static_cast<std::size_t>(ARow)] = 0;
    FRowSelectOrder.erase(std::remove(FRowSelectOrder.begin(), FRowSelectOrder.end(), ARow), FRowSelectOrder.end());
  }
  if (OnRowDisjunctSelected) OnRowDisjunctSelected(this, ARow);
}

bool TAdvStringGrid::GetColSelect(int ACol) {
  if (ACol < 0 || ACol >= ColCount()) throw EAdvGridError("Invalid column accessed");
  Grow(FColSelectFlags, ACol);
  return Flag(FColSelectFlags, ACol);
}

void TAdvStringGrid::SetColSelect(int ACol, bool Value) {
  if (ACol < 0 || ACol >= ColCount()) throw EAdvGridError("Invalid column accessed");
  Grow(FColSelectFlags, ACol);
  // The column is repainted just when its state really changes.
  if (Flag(FColSelectFlags, ACol) != Value) RepaintCol(ACol);
  FColSelectFlags[static_cast<std::size_t>(ACol)] = Value ? 1 : 0;
}

void TAdvStringGrid::SelectRows(int ARow, int Count) {
  if (!FMouseActions->GetDisjunctRowSelect()) {
    // Without disjunct selection the rows replace the range selection: ARow 3 and Count 4 select
    // rows 3 to 6, from the first column that isn't fixed to the last.
    SetSelectionEx(TGridRect(FixedCols(), ARow, ColCount() - 1, ARow + Count - 1));
    return;
  }
  // Disjunct rows are added to those already selected. Keys at or beyond RowCount() are skipped.
  for (int i = ARow; i < ARow + Count; ++i) {
    const int k = RowSelectKey(i);
    if (k < RowCount()) SetRowSelect(k, true);
  }
}

void TAdvStringGrid::UnSelectRows(int ARow, int Count) {
  // A range selection is left as it is; there is no set of rows to take from.
  if (!FMouseActions->GetDisjunctRowSelect()) return;
  for (int i = ARow; i < ARow + Count; ++i) {
    const int k = RowSelectKey(i);
    if (k < RowCount()) SetRowSelect(k, false);
  }
}

void TAdvStringGrid::SelectCols(int ACol, int Count) {
  if (!FMouseActions->GetDisjunctColSelect()) {
    SetSelectionEx(TGridRect(ACol, FixedRows(), ACol + Count - 1, RowCount() - 1));
    return;
  }
  // Column numbers are used as they come, without a key as for rows, and the loop ends at the last
  // column instead of letting SetColSelect throw.
  for (int c = ACol; c < ACol + Count && c < ColCount(); ++c) SetColSelect(c, true);
}

void TAdvStringGrid::UnSelectCols(int ACol, int Count) {
  if (!FMouseActions->GetDisjunctColSelect()) return;
  for (int c = ACol; c < ACol + Count && c < ColCount(); ++c) SetColSelect(c, false);
}

void TAdvStringGrid::SelectRange(int FromCol, int ToCol, int FromRow, int ToRow) {
  // The current cell moves to the range's end first and the range is set last, so that moving the
  // cell can't replace it.
  SetRowEx(ToRow);
  SetCol(ToCol);
  SetSelectionEx(TGridRect(FromCol, FromRow, ToCol, ToRow));
}

// Clears flags and order directly, so neither of the row selection events is raised and a handler
// can't refuse.
void TAdvStringGrid::ClearRowSelect() {
  for (std::size_t i = 0; i < FRowSelectFlags.size(); ++i)
    if (FRowSelectFlags[i]) {
      DoRowSelectRepaint(static_cast<int>(i));
      FRowSelectFlags[i] = 0;
    }
  FRowSelectOrder.clear();
}

void TAdvStringGrid::ClearColSelect() {
  for (std::size_t i = 0; i < FColSelectFlags.size(); ++i)
    if (FColSelectFlags[i]) {
      if (static_cast<int>(i) < ColCount()) RepaintCol(static_cast<int>(i));
      FColSelectFlags[i] = 0;
    }
}

// Turns the range selection into selected rows. With rows 3 to 5 in the range, Whole also
// deselects the other rows that aren't fixed; otherwise 3 to 5 are added to what is selected. Each
// change goes through SetRowSelect, with its events.
void TAdvStringGrid::SelectToRowSelect(bool Whole) {
  const TGridRect s = Selection();
  for (int i = FixedRows(); i < RowCount(); ++i) {
    const bool inside = i >= s.Top && i <= s.Bottom;
    if (Whole || inside) SetRowSelect(RowSelectKey(i), inside);
  }
}

void TAdvStringGrid::SelectToColSelect(bool Whole) {
  const TGridRect s = Selection();
  for (int c = FixedCols(); c < ColCount(); ++c) {
    const bool inside = c >= s.Left && c <= s.Right;
    if (Whole || inside) SetColSelect(c, inside);
  }
}

int TAdvStringGrid::GetRowSelectCount() {
  // Counts flags, while GetSelectedRowCount takes the length of the order list.
  if (FMouseActions->GetDisjunctRowSelect())
    return static_cast<int>(std::count_if(FRowSelectFlags.begin(), FRowSelectFlags.end(), [](auto f) { return f; }));
  const TGridRect s = Selection();
  return s.Bottom - s.Top + 1;
}

int TAdvStringGrid::GetColSelectCount() const {
  return static_cast<int>(std::count_if(FColSelectFlags.begin(), FColSelectFlags.end(), [](auto f) { return f; }));
}

int TAdvStringGrid::GetSelectedRowCount() const {
  if (FMouseActions->GetDisjunctRowSelect()) return static_cast<int>(FRowSelectOrder.size());
  const TGridRect s = Selection();
  return s.Bottom - s.Top + 1;
}

// Disjunct rows come back as keys in the order they were selected, not sorted. For a range of rows
// 3 to 5, index 2 gives 5 and index 3 gives -1.
int TAdvStringGrid::GetSelectedRow(int Index) const {
  if (FMouseActions->GetDisjunctRowSelect())
    return Index >= 0 && static_cast<std::size_t>(Index) < FRowSelectOrder.size() ? FRowSelectOrder[static_cast<std::size_t>(Index)]
                                                                                : -1;
  const TGridRect s = Selection();
  return Index >= 0 && s.Top + Index <= s.Bottom ? s.Top + Index : -1;
}

// ---- single cells ----------------------------------------------------------------------------------------

bool TAdvStringGrid::GetSelectedCells(int ACol, int ARow) const {
  if (FMouseActions->GetDisjunctCellSelect())
    return std::find(FSelectedCellList.begin(), FSelectedCellList.end(), TPoint(ACol, ARow)) != FSelectedCellList.end();
  return Selection().Contains(ACol, ARow);
}

// Changes the list in either mode, though GetSelectedCells reads it just with disjunct cell
// selection. A cell is held at most once, and a call that changes nothing repaints nothing.
void TAdvStringGrid::SetSelectedCells(int ACol, int ARow, bool Value) {
  auto it = std::find(FSelectedCellList.begin(), FSelectedCellList.end(), TPoint(ACol, ARow));
  if (Value && it == FSelectedCellList.end()) {
    FSelectedCellList.emplace_back(ACol, ARow);
    RepaintCell(ACol, ARow);
  } else if (!Value && it != FSelectedCellList.end()) {
    FSelectedCellList.erase(it);
    RepaintCell(ACol, ARow);
  }
}

int TAdvStringGrid::GetSelectedCellsCount() {
  // This does more than count: it fills the list that GetSelectedCell reads, so call it before
  // going through the indexes. Without disjunct selection the list is rebuilt from the range; with
  // it, the range is merged in.
  if (!FMouseActions->GetDisjunctCellSelect()) FSelectedCellList.clear();
  auto add = [this](int c, int r) {
    if (std::find(FSelectedCellList.begin(), FSelectedCellList.end(), TPoint(c, r)) == FSelectedCellList.end())
      FSelectedCellList.emplace_back(c, r);
  };
  const TGridRect s = Selection();
  if (s.Left == s.Right && s.Top == s.Bottom) {
    add(Col(), Row());
  } else {
    // Goes column by column: columns 1 to 2 and rows 3 to 4 give (1,3), (1,4), (2,3), (2,4). The
    // add function skips cells already listed.
    for (int c = s.Left; c <= s.Right; ++c)
      for (int r = s.Top; r <= s.Bottom; ++r) add(c, r);
  }
  return static_cast<int>(FSelectedCellList.size());
}

TPoint TAdvStringGrid::GetSelectedCell(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FSelectedCellList.size())
    throw EListError("List index out of bounds (%d)", {Index});
  return FSelectedCellList[static_cast<std::size_t>(Index)];
}

void TAdvStringGrid::ClearSelectedCells() {
  // The range is collapsed to the first cell that isn't fixed. If all rows or columns are fixed,
  // the minimum keeps it inside the grid: one row that is also fixed gives row 0, not 1.
  const int c = std::min(FixedCols(), ColCount() - 1), r = std::min(FixedRows(), RowCount() - 1);
  SetSelectionEx(TGridRect(c, r, c, r));
  FSelectedCellList.clear();
  Invalidate();
}

// ---- overall test and text -------------------------------------------------------------------------------

bool TAdvStringGrid::IsSelected(int ACol, int ARow) {
  if (ARow < FixedRows() || ACol < FixedCols()) return false;
  // Disjunct rows take precedence over disjunct columns, and the range counts when neither is on.
  // The bounds are tested first because GetRowSelect and GetColSelect throw on invalid numbers.
  if (FMouseActions->GetDisjunctRowSelect()) {
    const int k = RowSelectKey(ARow);
    return k >= 0 && k < TotalRowCount() && GetRowSelect(k);
  }
  if (FMouseActions->GetDisjunctColSelect()) return ACol < ColCount() && GetColSelect(ACol);
  return Selection().Contains(ACol, ARow);
}

// The result supplies the columns, while rows receives the shown row numbers. In disjunct mode
// these come from the flags, ascending and possibly with gaps, so R.Top and R.Bottom don't
// describe them.
TGridRect TAdvStringGrid::SelectedRange(std::vector<int>& rows) {
  TGridRect R = Selection();
  if (GetOptions().Contains(goRowSelect) && FDragDropSettings->GetOleEntireRows()) {
    R.Left = 0;
    R.Right = ColCount() - 1;
  }
  rows.clear();
  if (FMouseActions->GetDisjunctRowSelect()) {
    for (int i = FixedRows(); i < RowCount(); ++i)
      if (GetRowSelect(RowSelectKey(i))) rows.push_back(i);
  } else {
    for (int i = R.Top; i <= R.Bottom; ++i) rows.push_back(i);
  }
  return R;
}

AnsiString TAdvStringGrid::SelectedText() {
  std::vector<int> rows;
  const TGridRect R = SelectedRange(rows);
  AnsiString out;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    for (int c = R.Left; c <= R.Right; ++c) {
      // The selection counts shown columns; the cells are the real ones behind them.
      const int rc = RemapCol(c);
      AnsiString s = GetCellEx(rc, rows[k]);
      // Cells holding rich text are put out as plain text, without the formatting codes.
      if (s.find("{\\") != AnsiString::npos) s = RichPlainText(rc, rows[k]);
      // Line breaks inside a cell would otherwise look like the ends of rows in the tab-separated
      // text.
      if (LinesInText(s, FMultilinecells) > 1 && MultiLineClipboard) LineFeedsToCSV(s);
      out += s;
      // Separators stand between cells and between rows, not after the last: two rows of two cells
      // give a, tab, b, line break, c, tab, d.
      if (c < R.Right) out += '\t';
    }
    if (k + 1 < rows.size()) out += "\r\n";
  }
  return out;
}

// ---- modified rows ---------------------------------------------------------------------------------------

bool TAdvStringGrid::GetRowModified(int ARow) const { return Flag(FModifiedRowFlags, ARow); }

void TAdvStringGrid::SetRowModified(int ARow, bool Value) {
  if (ARow < 0) return;
  Grow(FModifiedRowFlags, ARow);
  FModifiedRowFlags[static_cast<std::size_t>(ARow)] = Value ? 1 : 0;
  // Just the row's cell in column 0 is repainted, whereas ClearModifiedRows redraws the whole
  // grid.
  RepaintCell(0, ARow);
}

int TAdvStringGrid::ModifiedRowCount() const {
  return static_cast<int>(std::count_if(FModifiedRowFlags.begin(), FModifiedRowFlags.end(), [](auto f) { return f; }));
}

void TAdvStringGrid::ClearModifiedRows() {
  FModifiedRowFlags.clear();
  Invalidate();
}

// ---- repainting ------------------------------------------------------------------------------------------

void TAdvStringGrid::RepaintRow(int ARow) {
  if (!HandleAllocated() || ARow < 0 || ARow >= RowCount()) return;
  // LeftCol() + VisibleColCount() is one past the last fully visible column, so a partly visible
  // one is included: from column 2 with 5 visible, 2 to 6 are whole and 7 may be cut off. The
  // minimum stops at the last column.
  const int lastCol = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
  const TRect a = GetCellRect(0, ARow), b = GetCellRect(lastCol, ARow);
  RECT r{a.left, a.top, b.right, b.bottom};
  ::InvalidateRect(Handle(), &r, FALSE);
}

void TAdvStringGrid::RepaintCol(int ACol) {
  if (!HandleAllocated() || ACol < 0 || ACol >= ColCount()) return;
  const int lastRow = std::min(TopRow() + VisibleRowCount(), RowCount() - 1);
  // The area starts at the top visible row, so fixed rows above it aren't included.
  const TRect a = GetCellRect(ACol, TopRow()), b = GetCellRect(ACol, lastRow);
  RECT r{a.left, a.top, b.right, b.bottom};
  ::InvalidateRect(Handle(), &r, FALSE);
}

void TAdvStringGrid::RepaintRect(const TRect& R) {
  // R holds cell coordinates, as from WallpaperCells; a negative one means a corner that lies on
  // no cell.
  if (R.left < 0 || R.top < 0 || R.right < 0 || R.bottom < 0) return;
  if (!HandleAllocated()) return;
  const TRect a = TStringGrid::CellRect(R.left, R.top), b = TStringGrid::CellRect(R.right, R.bottom);
  // An empty rectangle means that a corner cell isn't on screen, so the area can't be worked out
  // from the corners and the whole grid is redrawn.
  if (a.IsEmpty() || b.IsEmpty()) {
    Invalidate();
    return;
  }
  // The minimum and maximum make the corners' order irrelevant. The background is erased too,
  // unlike in InvalidateGridRect.
  RECT r{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
  ::InvalidateRect(Handle(), &r, TRUE);
}

void TAdvStringGrid::InvalidateGridRect(const TGridRect& R) {
  if (!HandleAllocated()) return;
  const TRect a = CellRect(R.Left, R.Top), b = CellRect(R.Right, R.Bottom);
  RECT r{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
  ::InvalidateRect(Handle(), &r, FALSE);
}

void TAdvStringGrid::SetSelectionEx(const TGridRect& Value) {
  SetSelection(Value);
  // With the active cell shown, row 0 and column 0 depend on the selection and must be redrawn
  // with it, so selection changes here go through this method rather than SetSelection.
  if (FActiveCellShow) {
    RepaintRow(0);
    RepaintCol(0);
  }
}

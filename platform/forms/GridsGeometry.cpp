// The grid's counts, sizes, current cell, selection, view and the geometry built on them. Every
// geometric question walks only the fixed and the visible cells, so its cost does not depend on the
// number of rows.
#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/forms/Grids.h"
#include "platform/forms/GridsInternal.h"



namespace gridsdetail {
// Computes A * B / C rounded to nearest, halves away from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3,
// and -5 * 1 / 2 gives -3. The product is formed in 64 bits so that it cannot overflow, but the
// result must fit an int. A zero C yields 0.
int MulDivRound(int A, int B, int C) {
  if (C == 0) return 0;
  long long p = static_cast<long long>(A) * B;
  long long q = p >= 0 ? (p + C / 2) / C : (p - C / 2) / C;
  return static_cast<int>(q);
}
}  // namespace gridsdetail

using gridsdetail::MulDivRound;

namespace {
[[noreturn]] void IndexError() { throw EInvalidGridOperation("Grid index out of range"); }
}  // namespace

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FBorderStyle = bsSingle;
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() {
  if (FTimerRunning && HandleAllocated()) KillTimer(FHandle, 1);
}

// ---- counts and sizes ---------------------------------------------------------------------------------

namespace {
// A size table is either empty, meaning that the default size applies throughout, or at least as
// long as the count. An empty one therefore stays empty here. Nothing is cut off when the count
// falls, so sizes past the end remain and apply again if the count grows back.
void GrowExtents(std::vector<int>& V, int Count, int Default) {
  if (!V.empty() && static_cast<int>(V.size()) < Count) V.resize(static_cast<std::size_t>(Count), Default);
}
}  // namespace

// The new count is stored first, then whatever depends on it is brought into range: fixed columns,
// widths, current cell, anchor and view. Only then do SizeChanged and the scroll bar update run,
// since they work from those fields. A value below 1 becomes 1, so a grid has at least one column.
void TCustomGrid::SetColCount(int Value) {
  if (Value < 1) Value = 1;
  if (Value > MaxGridCols) IndexError();
  if (Value == FColCount) return;
  int oldCols = FColCount, oldRows = FRowCount;
  FColCount = Value;
  // At least one scrollable column must remain: shrinking to 2 columns with 3 fixed leaves 1
  // fixed.
  if (FFixedCols >= FColCount) FFixedCols = FColCount - 1;
  GrowExtents(FColWidths, FColCount, FDefaultColWidth);
  if (FCurrent.X >= FColCount) FCurrent.X = FColCount - 1;
  if (FCurrent.X < FFixedCols) FCurrent.X = std::min(FFixedCols, FColCount - 1);
  FAnchor.X = std::clamp(FAnchor.X, 0, FColCount - 1);
  // With goRowSelect the anchor is kept in the last column, so it has to follow the new count.
  if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
  FTopLeft.X = std::clamp(FTopLeft.X, std::min(FFixedCols, FColCount - 1), FColCount - 1);
  if (FInplaceCol >= FColCount) HideEdit();
  SizeChanged(oldCols, oldRows);
  UpdateScrollRange();
  Invalidate();
}

// Works like SetColCount, along the other axis. Row selection needs no extra step here because it
// pins only the anchor's column.
void TCustomGrid::SetRowCount(int Value) {
  if (Value < 1) Value = 1;
  if (Value > MaxGridRows) IndexError();
  if (Value == FRowCount) return;
  int oldCols = FColCount, oldRows = FRowCount;
  FRowCount = Value;
  if (FFixedRows >= FRowCount) FFixedRows = FRowCount - 1;
  GrowExtents(FRowHeights, FRowCount, FDefaultRowHeight);
  if (FCurrent.Y >= FRowCount) FCurrent.Y = FRowCount - 1;
  if (FCurrent.Y < FFixedRows) FCurrent.Y = std::min(FFixedRows, FRowCount - 1);
  FAnchor.Y = std::clamp(FAnchor.Y, 0, FRowCount - 1);
  FTopLeft.Y = std::clamp(FTopLeft.Y, std::min(FFixedRows, FRowCount - 1), FRowCount - 1);
  if (FInplaceRow >= FRowCount) HideEdit();
  SizeChanged(oldCols, oldRows);
  UpdateScrollRange();
  Invalidate();
}

void TCustomGrid::SetFixedCols(int Value) {
  if (Value < 0) IndexError();
  // The fixed count stays below the column count, so the first scrollable column, used just below
  // as view and current cell, exists.
  if (Value >= FColCount) throw EInvalidGridOperation("Fixed column count must be less than column count");
  FFixedCols = Value;
  // The view and the current cell start again at the first scrollable column.
  FTopLeft.X = FFixedCols;
  FCurrent.X = FFixedCols;
  FAnchor.X = FOptions.Contains(goRowSelect) ? FColCount - 1 : FFixedCols;
  // The current cell has already moved, but HideEdit writes to FInplaceCol and FInplaceRow, so the
  // text still goes to the cell it was loaded from.
  HideEdit();
  UpdateScrollRange();
  UpdateScrollPos();
  Invalidate();
}

void TCustomGrid::SetFixedRows(int Value) {
  if (Value < 0) IndexError();
  if (Value >= FRowCount) throw EInvalidGridOperation("Fixed row count must be less than row count");
  FFixedRows = Value;
  FTopLeft.Y = FFixedRows;
  FCurrent.Y = FFixedRows;
  FAnchor.Y = FFixedRows;
  HideEdit();
  UpdateScrollRange();
  UpdateScrollPos();
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
  Value = std::clamp(Value, 0, MaxGridExtent);
  FDefaultColWidth = Value;
  // Emptying the table discards every width set individually: a new default applies to the whole
  // grid.
  FColWidths.clear();
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  Value = std::clamp(Value, 0, MaxGridExtent);
  FDefaultRowHeight = Value;
  FRowHeights.clear();
  RowHeightsChanged();
  Invalidate();
}

// Does not throw on a bad index: anything outside the table, negative included, gets the default
// width.
int TCustomGrid::GetColWidths(int Index) const {
  if (Index >= 0 && static_cast<std::size_t>(Index) < FColWidths.size()) return FColWidths[static_cast<std::size_t>(Index)];
  return FDefaultColWidth;
}

int TCustomGrid::GetRowHeights(int Index) const {
  if (Index >= 0 && static_cast<std::size_t>(Index) < FRowHeights.size()) return FRowHeights[static_cast<std::size_t>(Index)];
  return FDefaultRowHeight;
}

void TCustomGrid::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index >= FColCount) IndexError();
  Value = std::clamp(Value, 0, MaxGridExtent);
  if (GetColWidths(Index) == Value) return;
  // The table is created only when the first column departs from the default, so a grid of uniform
  // columns stores no widths. Once it exists it covers the whole count, which makes the indexing
  // below valid.
  if (FColWidths.empty()) FColWidths.assign(static_cast<std::size_t>(FColCount), FDefaultColWidth);
  FColWidths[static_cast<std::size_t>(Index)] = Value;
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
  if (Index < 0 || Index >= FRowCount) IndexError();
  Value = std::clamp(Value, 0, MaxGridExtent);
  if (GetRowHeights(Index) == Value) return;
  if (FRowHeights.empty()) FRowHeights.assign(static_cast<std::size_t>(FRowCount), FDefaultRowHeight);
  FRowHeights[static_cast<std::size_t>(Index)] = Value;
  RowHeightsChanged();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int Value) {
  Value = std::clamp(Value, 0, 1000);
  if (Value == FGridLineWidth) return;
  FGridLineWidth = Value;
  ColWidthsChanged();
  RowHeightsChanged();
  Invalidate();
}

// New widths change both how much fits in the view and where the current cell lies, so the scroll
// bars are worked out first and the editor is then placed on the resulting layout.
void TCustomGrid::ColWidthsChanged() {
  UpdateScrollRange();
  UpdateEdit();
}

void TCustomGrid::RowHeightsChanged() {
  UpdateScrollRange();
  UpdateEdit();
}

// Hook for descendants, called with the old column and row counts once the new ones are in force.
void TCustomGrid::SizeChanged(int, int) {}

// ---- axis geometry ------------------------------------------------------------------------------------

// Sums stop once past the client area: what lies beyond is not seen, and the cost stays bounded.
int TCustomGrid::FixedWidth() const {
  // When the fixed columns do not fit, the result is merely some value beyond the client width,
  // not their full width. It is enough for callers that compare it with the client area.
  int w = 0, client = ClientWidth();
  for (int i = 0; i < FFixedCols && w <= client; ++i) w += GetColWidths(i) + FGridLineWidth;
  return w;
}

int TCustomGrid::FixedHeight() const {
  int h = 0, client = ClientHeight();
  for (int i = 0; i < FFixedRows && h <= client; ++i) h += GetRowHeights(i) + FGridLineWidth;
  return h;
}

// Finds the pixel where a cell starts, or returns false without touching Start if the cell is out
// of range, scrolled off or past the client edge. For example, with one fixed column, widths of
// 64, lines of 1 and the view starting at column 3, column 4 starts at 65 + 65 = 130.
bool TCustomGrid::AxisCellPos(bool Horz, int Index, int& Start) const {
  int count = AxisCount(Horz), fixed = AxisFixed(Horz), client = AxisClient(Horz);
  if (Index < 0 || Index >= count) return false;
  int pos = 0;
  if (Index < fixed) {
    for (int i = 0; i < Index; ++i) {
      pos += AxisExtent(Horz, i) + FGridLineWidth;
      if (pos >= client) return false;
    }
  } else {
    int first = AxisFirst(Horz);
    // Cells between the fixed ones and the first visible one are scrolled out of sight and have no
    // position.
    if (Index < first) return false;
    pos = Horz ? FixedWidth() : FixedHeight();
    for (int i = first; i < Index; ++i) {
      pos += AxisExtent(Horz, i) + FGridLineWidth;
      if (pos >= client) return false;
    }
  }
  Start = pos;
  return pos < client;
}

// Walks the cells in the order they appear: the fixed ones, then those from the first visible one
// on. The line after a cell counts as part of it, so with a width of 64 and a line of 1 the first
// cell owns pixels 0 to 64. Returns -1 outside the client area or past the last cell.
int TCustomGrid::AxisCellAt(bool Horz, int Pos) const {
  if (Pos < 0) return -1;
  int count = AxisCount(Horz), fixed = AxisFixed(Horz), client = AxisClient(Horz);
  if (Pos >= client) return -1;
  int p = 0;
  for (int i = 0; i < fixed && p < client; ++i) {
    p += AxisExtent(Horz, i) + FGridLineWidth;
    if (Pos < p) return i;
  }
  for (int i = AxisFirst(Horz); i < count && p < client; ++i) {
    p += AxisExtent(Horz, i) + FGridLineWidth;
    if (Pos < p) return i;
  }
  return -1;
}

// Counts the scrollable cells that are wholly visible. The line after a cell is added only after
// the test, so a cell whose line is cut off still counts. The result is 0 when not even the first
// one fits.
int TCustomGrid::AxisVisibleCount(bool Horz) const {
  int count = AxisCount(Horz), client = AxisClient(Horz);
  int pos = Horz ? FixedWidth() : FixedHeight();
  int n = 0;
  for (int i = AxisFirst(Horz); i < count; ++i) {
    pos += AxisExtent(Horz, i);
    if (pos > client) break;
    ++n;
    pos += FGridLineWidth;
  }
  return n;
}

// Finds the first cell of the last page by walking back from the end while cells still fit. With
// 200 pixels of space, widths of 64 and lines of 1, the sums are 65, 130 and 195, and a fourth
// cell would need 260, so the result is count - 3. A last cell larger than the space is returned
// itself, so it can still be reached.
int TCustomGrid::AxisMaxFirst(bool Horz) const {
  int count = AxisCount(Horz), fixed = AxisFixed(Horz);
  int space = AxisClient(Horz) - (Horz ? FixedWidth() : FixedHeight());
  int i = count - 1;
  if (i < fixed) return fixed < count ? fixed : count - 1;
  int used = AxisExtent(Horz, i) + FGridLineWidth;
  while (i - 1 >= fixed) {
    int next = used + AxisExtent(Horz, i - 1) + FGridLineWidth;
    if (next > space) break;
    used = next;
    --i;
  }
  return i;
}

int TCustomGrid::VisibleColCount() const { return AxisVisibleCount(true); }
int TCustomGrid::VisibleRowCount() const { return AxisVisibleCount(false); }

// Measures the part of the client area that cells cover; it reaches the full client width as soon
// as the columns fill or exceed it.
int TCustomGrid::GridWidth() const {
  int w = FixedWidth();
  for (int i = FTopLeft.X; i < FColCount && w < ClientWidth(); ++i) w += GetColWidths(i) + FGridLineWidth;
  return std::min(w, ClientWidth());
}

int TCustomGrid::GridHeight() const {
  int h = FixedHeight();
  for (int i = FTopLeft.Y; i < FRowCount && h < ClientHeight(); ++i) h += GetRowHeights(i) + FGridLineWidth;
  return std::min(h, ClientHeight());
}

TGridCoord TCustomGrid::CalcMaxTopLeft() const { return {AxisMaxFirst(true), AxisMaxFirst(false)}; }

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& DrawInfo) const {
  auto fill = [this](bool h, TGridAxisDrawInfo& a) {
    a.EffectiveLineWidth = FGridLineWidth;
    a.FixedCellCount = AxisFixed(h);
    a.FixedBoundary = h ? FixedWidth() : FixedHeight();
    a.GridExtent = AxisClient(h);
    a.FirstGridCell = AxisFirst(h);
    a.GridCellCount = AxisCount(h);
    // The callback holds a pointer to the grid, so a copy of the draw info must not outlive it.
    a.GetExtent = [this, h](int i) { return AxisExtent(h, i); };
    int pos = a.FixedBoundary;
    // Starts one before the first cell, so that the last full cell lies below the first if none
    // fits completely.
    a.LastFullVisibleCell = a.FirstGridCell - 1;
    a.FullVisBoundary = pos;
    int i = a.FirstGridCell;
    for (; i < a.GridCellCount && pos < a.GridExtent; ++i) {
      pos += AxisExtent(h, i) + FGridLineWidth;
      // The line after the cell is left out of the test: a cell is full when its own pixels fit,
      // even if its line is cut off.
      if (pos - FGridLineWidth <= a.GridExtent) {
        a.LastFullVisibleCell = i;
        a.FullVisBoundary = pos;
      }
    }
    a.GridBoundary = std::min(pos, a.GridExtent);
  };
  fill(true, DrawInfo.Horz);
  fill(false, DrawInfo.Vert);
}

// ---- hit testing ---------------------------------------------------------------------------------------

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  int x, y;
  if (!AxisCellPos(true, ACol, x) || !AxisCellPos(false, ARow, y)) return TRect(0, 0, 0, 0);
  TRect r(x, y, x + GetColWidths(ACol), y + GetRowHeights(ARow));
  if (UseRightToLeftAlignment()) {
    int w = ClientWidth();
    // The geometry is computed left to right and mirrored at the end. In a client width of 200, a
    // cell from 10 to 74 becomes 126 to 190.
    r = TRect(w - r.right, r.top, w - r.left, r.bottom);
  }
  return r;
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  // Mirrors a pixel rather than an edge, hence the extra 1: in a width of 200, pixel 0 becomes
  // 199.
  if (UseRightToLeftAlignment()) X = ClientWidth() - 1 - X;
  TGridCoord c{AxisCellAt(true, X), AxisCellAt(false, Y)};
  // A hit needs both axes; a miss on one of them makes the whole coordinate -1, so callers do not
  // get a half-valid cell.
  if (c.X < 0 || c.Y < 0) return {-1, -1};
  return c;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

namespace {
// The pixel span along one axis that the visible cells of [Lo, Hi] cover; false when none is visible.
}  // namespace

// Turns a range of cells into one pixel rectangle and invalidates it without erasing the
// background. Indices outside the grid are cut off, and a range with no visible cell does nothing.
void TCustomGrid::InvalidateRect(const TGridRect& R) {
  // A hidden grid is painted whole when it shows: filling one cell by cell costs no geometry.
  if (!HandleAllocated() || !IsWindowVisible(FHandle)) return;
  auto span = [this](bool h, int lo, int hi, int& a, int& b) {
    int client = AxisClient(h), fixed = AxisFixed(h), count = AxisCount(h);
    // The span starts inverted, from client to 0, and each visible cell of the range widens it. If
    // none is met it stays inverted and the final a < b is false.
    a = client;
    b = 0;
    lo = std::max(lo, 0);
    hi = std::min(hi, count - 1);
    int pos = 0;
    // The range may cover fixed and scrolled cells together, so both groups are walked and the
    // span joins them. Whatever lies between is repainted as well.
    for (int i = 0; i < fixed && pos < client; ++i) {
      int e = AxisExtent(h, i) + FGridLineWidth;
      if (i >= lo && i <= hi) {
        a = std::min(a, pos);
        b = std::max(b, pos + e);
      }
      pos += e;
    }
    for (int i = AxisFirst(h); i < count && pos < client; ++i) {
      int e = AxisExtent(h, i) + FGridLineWidth;
      if (i > hi) break;
      if (i >= lo) {
        a = std::min(a, pos);
        b = std::max(b, pos + e);
      }
      pos += e;
    }
    return a < b;
  };
  int x0, x1, y0, y1;
  if (!span(true, R.Left, R.Right, x0, x1) || !span(false, R.Top, R.Bottom, y0, y1)) return;
  RECT r(x0, y0, x1, y1);
  // The edges swap roles when mirrored: the right edge x1 becomes the new left one.
  if (UseRightToLeftAlignment()) r = RECT(ClientWidth() - x1, y0, ClientWidth() - x0, y1);
  ::InvalidateRect(FHandle, &r, FALSE);
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) { InvalidateRect(TGridRect(ACol, ARow, ACol, ARow)); }
void TCustomGrid::InvalidateRow(int ARow) { InvalidateRect(TGridRect(0, ARow, FColCount - 1, ARow)); }
void TCustomGrid::InvalidateCol(int ACol) { InvalidateRect(TGridRect(ACol, 0, ACol, FRowCount - 1)); }

void TCustomGrid::Invalidate() { TCustomControl::Invalidate(); }

// ---- current cell and selection -----------------------------------------------------------------------

TGridRect TCustomGrid::GetSelection() const {
  TGridRect r(std::min(FCurrent.X, FAnchor.X), std::min(FCurrent.Y, FAnchor.Y), std::max(FCurrent.X, FAnchor.X),
              std::max(FCurrent.Y, FAnchor.Y));
  if (FOptions.Contains(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = FColCount - 1;
  }
  return r;
}

bool TCustomGrid::IsSelected(int ACol, int ARow) const { return GetSelection().Contains(ACol, ARow); }

void TCustomGrid::SelectionMoved(const TGridRect& OldSel) {
  TGridRect n = GetSelection();
  if (n == OldSel) return;
  // Both areas are repainted: the old one to lose its highlight, the new one to gain it.
  InvalidateRect(OldSel);
  InvalidateRect(n);
}

// Makes the top left corner the anchor and the bottom right corner the current cell. OnSelectCell
// is not asked and the view does not scroll. An inverted or out of range rectangle throws before
// anything changes.
void TCustomGrid::SetSelection(const TGridRect& Value) {
  if (Value.Left < 0 || Value.Top < 0 || Value.Right >= FColCount || Value.Bottom >= FRowCount ||
      Value.Left > Value.Right || Value.Top > Value.Bottom)
    IndexError();
  TGridRect old = GetSelection();
  TGridCoord oldCur = FCurrent;
  FAnchor = Value.TopLeft();
  FCurrent = Value.BottomRight();
  if (!(oldCur == FCurrent)) {
    InvalidateCell(oldCur.X, oldCur.Y);
    if (!FOptions.Contains(goAlwaysShowEditor)) HideEdit();
    else UpdateEdit();
  }
  SelectionMoved(old);
}

// The handler starts with permission granted and can withdraw it; without a handler any cell may
// be selected.
bool TCustomGrid::SelectCell(int ACol, int ARow) {
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

// The common path for moving the current cell: check the range, ask SelectCell, close the editor,
// move, scroll if Show is set, then repaint. A refusal by SelectCell returns before anything has
// changed.
void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchorToo, bool Show) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) IndexError();
  if (!SelectCell(ACol, ARow)) return;
  TGridRect old = GetSelection();
  TGridCoord oldCur = FCurrent;
  bool moved = !(oldCur == TGridCoord{ACol, ARow});
  // Closing comes before FCurrent changes: if the editor refuses by throwing, the grid stays on
  // its old cell with its old selection.
  if (moved && !FOptions.Contains(goAlwaysShowEditor)) HideEditor();
  FCurrent = {ACol, ARow};
  // Without goRangeSelect the anchor always follows, so the selection cannot grow beyond a single
  // cell or, with goRowSelect, a single row.
  if (MoveAnchorToo || !FOptions.Contains(goRangeSelect)) {
    FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
  }
  if (Show) ClampInView(FCurrent);
  SelectionMoved(old);
  InvalidateCell(oldCur.X, oldCur.Y);
  InvalidateCell(ACol, ARow);
  // An editor that stays open follows the current cell.
  if (moved && FEditorMode) UpdateEdit();
}

// Extends the selection by moving its free corner while the current cell stays where it is. Where
// ranges are not allowed it becomes an ordinary move of the current cell.
void TCustomGrid::MoveAnchor(const TGridCoord& NewAnchor) {
  if (!FOptions.Contains(goRangeSelect)) {
    MoveCurrent(NewAnchor.X, NewAnchor.Y, true, true);
    return;
  }
  TGridRect old = GetSelection();
  FAnchor = NewAnchor;
  if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
  // Scrolls to the cell that was passed in, not to FAnchor, whose column goRowSelect may just have
  // replaced by the last one.
  ClampInView(NewAnchor);
  SelectionMoved(old);
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchorToo) {
  MoveCurrent(ACol, ARow, MoveAnchorToo, true);
  UpdateEdit();
  Click();
}

void TCustomGrid::MoveColRow(int ACol, int ARow, bool MoveAnchorToo, bool Show) {
  MoveCurrent(ACol, ARow, MoveAnchorToo, Show);
}

void TCustomGrid::SetCol(int Value) {
  // Assigning the present column does nothing, so neither OnSelectCell nor Click is triggered.
  if (Value != FCurrent.X) FocusCell(Value, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int Value) {
  if (Value != FCurrent.Y) FocusCell(FCurrent.X, Value, true);
}

// ---- view ---------------------------------------------------------------------------------------------

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  FTopLeft = {ALeft, ATop};
  UpdateScrollPos();
  Invalidate();
  UpdateEdit();
  TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int Value) {
  if (Value < 0 || Value >= FColCount) IndexError();
  // An index within the fixed columns is raised to the first scrollable one, since the view cannot
  // start on a fixed column.
  Value = std::max(Value, std::min(FFixedCols, FColCount - 1));
  MoveTopLeft(Value, FTopLeft.Y);
}

void TCustomGrid::SetTopRow(int Value) {
  if (Value < 0 || Value >= FRowCount) IndexError();
  Value = std::max(Value, std::min(FFixedRows, FRowCount - 1));
  MoveTopLeft(FTopLeft.X, Value);
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::ClampInView(const TGridCoord& Coord) {
  if (!HandleAllocated() && ClientWidth() <= 0) return;
  // Returns the first cell the view needs on one axis to show index while scrolling as little as
  // possible. A fixed cell is always in place, and one before the view becomes its first cell.
  auto clamp = [this](bool h, int index) {
    int first = AxisFirst(h), fixed = AxisFixed(h);
    if (index < fixed) return first;
    if (index < first) return index;
    // Fully visible already?
    int space = AxisClient(h) - (h ? FixedWidth() : FixedHeight());
    int used = 0;
    for (int i = first; i <= index; ++i) {
      used += AxisExtent(h, i) + FGridLineWidth;
      if (used - FGridLineWidth > space) break;
      if (i == index) return first;
    }
    // Smallest first that shows index at the far edge.
    int f = index;
    used = AxisExtent(h, index) + FGridLineWidth;
    // Walks back from index while earlier cells still fit. With 200 pixels of space, widths of 64,
    // lines of 1, the view at 1 and index 5, cells 4 and 3 fit (129, then 194) but cell 2 would
    // need 259, so the view starts at 3. The last cell's line is not counted.
    while (f - 1 >= fixed && used + AxisExtent(h, f - 1) + FGridLineWidth - FGridLineWidth <= space) {
      used += AxisExtent(h, f - 1) + FGridLineWidth;
      --f;
    }
    return f;
  };
  int l = clamp(true, Coord.X), t = clamp(false, Coord.Y);
  MoveTopLeft(l, t);
}

// ---- moving and deleting ------------------------------------------------------------------------------

namespace {
// Shifts the entries between the two places by one. Moving 0 to 2 turns 10, 20, 30, 40 into 20,
// 30, 10, 40; moving 2 to 0 gives 30, 10, 20, 40. An empty table needs no change because its cells
// share the default size.
void MoveExtent(std::vector<int>& V, int From, int To) {
  int hi = std::max(From, To);
  if (V.empty() || hi >= static_cast<int>(V.size())) return;
  if (From < To) std::rotate(V.begin() + From, V.begin() + From + 1, V.begin() + To + 1);
  else std::rotate(V.begin() + To, V.begin() + From, V.begin() + From + 1);
}
// Says where an index ends up after such a move, so that the current cell and the anchor stay with
// their data. For a move from 0 to 2, index 0 becomes 2, 1 becomes 0, 2 becomes 1, and 3 stays.
int MoveAdjust(int Index, int From, int To) {
  if (Index == From) return To;
  if (From < To && Index > From && Index <= To) return Index - 1;
  if (From > To && Index >= To && Index < From) return Index + 1;
  return Index;
}
}  // namespace

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount) IndexError();
  if (FromIndex == ToIndex) return;
  bool editing = FInplaceCol >= 0;
  // The text must be written back before the columns change places, or it would land in whichever
  // column has taken the old index. HideEdit keeps FEditorMode, so UpdateEdit can reopen the
  // editor at the end.
  if (editing) HideEdit();
  MoveExtent(FColWidths, FromIndex, ToIndex);
  FCurrent.X = MoveAdjust(FCurrent.X, FromIndex, ToIndex);
  // With goRowSelect the anchor belongs to the last column whatever the order, so it does not
  // travel along.
  if (!FOptions.Contains(goRowSelect)) FAnchor.X = MoveAdjust(FAnchor.X, FromIndex, ToIndex);
  ColumnMoved(FromIndex, ToIndex);
  Invalidate();
  if (editing) UpdateEdit();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FRowCount || ToIndex >= FRowCount) IndexError();
  if (FromIndex == ToIndex) return;
  bool editing = FInplaceCol >= 0;
  if (editing) HideEdit();
  MoveExtent(FRowHeights, FromIndex, ToIndex);
  FCurrent.Y = MoveAdjust(FCurrent.Y, FromIndex, ToIndex);
  FAnchor.Y = MoveAdjust(FAnchor.Y, FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
  Invalidate();
  if (editing) UpdateEdit();
}

// Adds the column widths and row heights to the stream as integer lists, flagged as needing
// storage only if some size in the table differs from the default.
void TCustomGrid::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  for (bool horz : {true, false}) {
    const std::vector<int>& sizes = horz ? FColWidths : FRowHeights;
    const int def = horz ? FDefaultColWidth : FDefaultRowHeight;
    const bool custom = std::any_of(sizes.begin(), sizes.end(), [def](int e) { return e != def; });
    Filer->DefineProperty(
        horz ? "ColWidths" : "RowHeights",
        [this, horz](TReader* r) {
          r->ReadListBegin();
          for (int i = 0; !r->EndOfList(); ++i) {
            // The value is read before the index is checked: surplus entries must still be
            // consumed, or the reader would not get to the end of the list.
            int v = static_cast<int>(r->ReadInteger());
            if (i >= AxisCount(horz)) continue;
            if (horz) SetColWidths(i, v);
            else SetRowHeights(i, v);
          }
          r->ReadListEnd();
        },
        [this, horz](TWriter* w) {
          w->WriteListBegin();
          for (int i = 0; i < AxisCount(horz); ++i) w->WriteInteger(AxisExtent(horz, i));
          w->WriteListEnd();
        },
        custom);
  }
}

// Moves the column to the end and then cuts the end off, so the widths and the data handled in
// ColumnMoved close up behind it. Deleting column 1 of 4 moves it to 3 and sets the count to 3. A
// move notification is therefore sent unless the column was already last. The only column of a
// grid stays, since the count does not go below 1.
void TCustomGrid::DeleteColumn(int ACol) {
  if (ACol < 0 || ACol >= FColCount) IndexError();
  MoveColumn(ACol, FColCount - 1);
  SetColCount(FColCount - 1);
}

void TCustomGrid::DeleteRow(int ARow) {
  if (ARow < 0 || ARow >= FRowCount) IndexError();
  MoveRow(ARow, FRowCount - 1);
  SetRowCount(FRowCount - 1);
}

void TCustomGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// ---- scroll bars --------------------------------------------------------------------------------------

int TCustomGrid::ScrollPosToIndex(bool Horz, int Pos) const {
  int fixed = AxisFixed(Horz);
  int range = AxisCount(Horz) - AxisVisibleCount(Horz) - fixed;
  if (range <= 0) return AxisFirst(Horz);
  Pos = std::clamp(Pos, 0, 127);
  return fixed + MulDivRound(Pos, range, 127);
}

// The inverse mapping: in the same grid row 46 gives 45 * 127 / 90 = 63.5, rounded to 64. With
// more than 128 possible positions several rows share one thumb position, so FTopLeft, not the
// bar, holds the exact view.
int TCustomGrid::IndexToScrollPos(bool Horz, int Index) const {
  int fixed = AxisFixed(Horz);
  int range = AxisCount(Horz) - AxisVisibleCount(Horz) - fixed;
  if (range <= 0) return 0;
  return std::clamp(MulDivRound(Index - fixed, 127, range), 0, 127);
}

void TCustomGrid::UpdateScrollPos() {
  if (!HandleAllocated() || FUpdatingScroll) return;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
    SetScrollPos(FHandle, SB_HORZ, IndexToScrollPos(true, FTopLeft.X), TRUE);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth)
    SetScrollPos(FHandle, SB_VERT, IndexToScrollPos(false, FTopLeft.Y), TRUE);
}

// Decides which bars are needed, sets their range and then corrects the view. Showing or hiding a
// bar can resize the client area and lead back here through Resize; FUpdatingScroll turns such
// nested calls into no-ops.
void TCustomGrid::UpdateScrollRange() {
  if (!HandleAllocated() || FUpdatingScroll) return;
  ++FUpdatingScroll;
  // Showing one bar narrows the client area, which may call for the other: two rounds settle it.
  for (int round = 0; round < 2; ++round) {
    for (int bar : {SB_VERT, SB_HORZ}) {
      bool h = bar == SB_HORZ;
      bool wanted = h ? (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
                      : (FScrollBars == ssVertical || FScrollBars == ssBoth);
      // A bar is needed only if the last page starts beyond the first scrollable cell, that is, if
      // not everything fits at once.
      bool show = wanted && AxisMaxFirst(h) > AxisFixed(h);
      ShowScrollBar(FHandle, bar, show);
      if (show) {
        SCROLLINFO si;
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
        si.nMin = 0;
        si.nMax = 127;
        si.nPage = 0;
        si.nPos = IndexToScrollPos(h, AxisFirst(h));
        SetScrollInfo(FHandle, bar, &si, TRUE);
      }
    }
  }
  --FUpdatingScroll;
  // A larger client area may leave the view beyond the last page: pull it back.
  TGridCoord maxTL = CalcMaxTopLeft();
  // With the view at row 95 and the last page now starting at 91, the view goes back to 91. The
  // inner bounds keep it off the fixed cells. The guard has been released by now, so MoveTopLeft
  // can update the thumb.
  int l = std::min(FTopLeft.X, std::max(maxTL.X, std::min(FFixedCols, FColCount - 1)));
  int t = std::min(FTopLeft.Y, std::max(maxTL.Y, std::min(FFixedRows, FRowCount - 1)));
  if (l != FTopLeft.X || t != FTopLeft.Y) MoveTopLeft(l, t);
}

void TCustomGrid::ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos) {
  bool h = ScrollBar == SB_HORZ;
  int first = AxisFirst(h), fixed = AxisFixed(h);
  int maxFirst = std::max(AxisMaxFirst(h), std::min(fixed, AxisCount(h) - 1));
  // A page is at least one cell, so paging still advances when no cell fits completely.
  int page = std::max(1, AxisVisibleCount(h));
  int n = first;
  switch (ScrollCode) {
    case SB_LINEUP: n = first - 1; break;
    case SB_LINEDOWN: n = first + 1; break;
    case SB_PAGEUP: n = first - page; break;
    case SB_PAGEDOWN: n = first + page; break;
    case SB_THUMBTRACK:
      // Without goThumbTracking the view waits for SB_THUMBPOSITION, when the thumb is released.
      if (!FOptions.Contains(goThumbTracking)) return;
      n = ScrollPosToIndex(h, Pos);
      break;
    case SB_THUMBPOSITION: n = ScrollPosToIndex(h, Pos); break;
    case SB_TOP: n = fixed; break;
    case SB_BOTTOM: n = maxFirst; break;
    case SB_ENDSCROLL: UpdateScrollPos(); return;
    default: return;
  }
  // The commands above may step past either end; this one clamp keeps the view between the first
  // scrollable cell and the last page.
  n = std::clamp(n, std::min(fixed, AxisCount(h) - 1), maxFirst);
  if (h) MoveTopLeft(n, FTopLeft.Y);
  else MoveTopLeft(FTopLeft.X, n);
  // MoveTopLeft does nothing if the view has not changed, so the thumb is set here as well and
  // returns to the position that matches the view.
  UpdateScrollPos();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  if (HandleAllocated()) {
    if (Value == ssNone || Value == ssVertical) ShowScrollBar(FHandle, SB_HORZ, FALSE);
    if (Value == ssNone || Value == ssHorizontal) ShowScrollBar(FHandle, SB_VERT, FALSE);
  }
  UpdateScrollRange();
}

void TCustomGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// A new size changes how many cells fit, so the bars and the view are settled before the editor is
// placed, and the inherited handling runs on the finished layout.
void TCustomGrid::Resize() {
  UpdateScrollRange();
  UpdateEdit();
  TCustomControl::Resize();
}

// ---- looks --------------------------------------------------------------------------------------------

void TCustomGrid::SetOptions(TGridOptions Value) {
  if (FOptions == Value) return;
  bool rowSelect = Value.Contains(goRowSelect);
  // Stored before the editor is shown or hidden, because CanEditShow reads FOptions.
  FOptions = Value;
  if (rowSelect) FAnchor.X = FColCount - 1;
  // Row selection and editing exclude each other, so goRowSelect closes the editor even when
  // goEditing is set.
  if (!Value.Contains(goEditing) || rowSelect) HideEditor();
  else if (Value.Contains(goAlwaysShowEditor) && IsActiveControl()) ShowEditor();
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
  if (FDefaultDrawing == Value) return;
  FDefaultDrawing = Value;
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  if (FFixedColor == Value) return;
  FFixedColor = Value;
  Invalidate();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value) {
  if (Value != bsNone) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is chosen in CreateParams, so an existing window has to be created anew to show the
  // change.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  if (FBorderStyle == bsSingle) {
    if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // With these class styles Windows would repaint the entire grid on every change of size.
  Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // Scroll bar updates return early while there is no handle, so changes made before the window
  // existed take effect here.
  UpdateScrollRange();
  UpdateScrollPos();
}

void TCustomGrid::DestroyWnd() {
  // The timer is tied to the window handle and must be stopped while the handle still exists.
  // Clearing the flag lets a recreated window start without a running timer.
  if (FTimerRunning && HandleAllocated()) KillTimer(FHandle, 1);
  FTimerRunning = false;
  TCustomControl::DestroyWnd();
}

void TCustomGrid::Loaded() {
  TCustomControl::Loaded();
  UpdateScrollRange();
}

// The string grid's index spaces: hidden columns (flags and saved widths per real column), hidden
// rows (records holding the rows' cells), the remap tables between display and real indices, the
// current row, the view, column and row moves, the hidden selection, the save range and the column
// order.
#include <algorithm>

#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"
#include "widgets/gridservices/GridFooters.h"

// ---- remap tables ----------------------------------------------------------------------------------------

void TAdvStringGrid::BuildColMap() const {
  const int total = TotalColCount();
  FColToReal.clear();
  FColToReal.reserve(static_cast<std::size_t>(ColCount()));
  FColToDispl.assign(static_cast<std::size_t>(total), 0);
  int d = 0;
  for (int r = 0; r < total; ++r) {
    FColToDispl[static_cast<std::size_t>(r)] = d;
    if (GetVisibleCol(r)) {
      FColToReal.push_back(r);
      ++d;
    }
  }
  FColMapValid = true;
}

int TAdvStringGrid::RemapCol(int ACol) const {
  if (FHiddenColCount == 0 || ACol < 0) return ACol;
  if (!FColMapValid || static_cast<int>(FColToDispl.size()) != TotalColCount()) BuildColMap();
  if (static_cast<std::size_t>(ACol) < FColToReal.size()) return FColToReal[static_cast<std::size_t>(ACol)];
  // Past the shown columns: past the last real column too, never onto a real one.
  return ACol + FHiddenColCount;
}

int TAdvStringGrid::RemapColInv(int ACol) const {
  if (FHiddenColCount == 0 || ACol < 0) return ACol;
  if (!FColMapValid || static_cast<int>(FColToDispl.size()) != TotalColCount()) BuildColMap();
  if (static_cast<std::size_t>(ACol) < FColToDispl.size()) return FColToDispl[static_cast<std::size_t>(ACol)];
  return ACol - FHiddenColCount;
}

void TAdvStringGrid::BuildRowMap() const {
  int total = TotalRowCount();
  if (!FHiddenRowItems.empty()) total = std::max(total, FHiddenRowItems.back()->GetIdx() + 1);
  FRowToDispl.assign(static_cast<std::size_t>(total), 0);
  FRowToReal.clear();
  FRowToReal.reserve(static_cast<std::size_t>(RowCount()));
  std::size_t rec = 0;
  int d = 0;
  for (int r = 0; r < total; ++r) {
    FRowToDispl[static_cast<std::size_t>(r)] = d;
    if (rec < FHiddenRowItems.size() && FHiddenRowItems[rec]->GetIdx() == r) {
      ++rec;
      continue;
    }
    if (d < RowCount()) FRowToReal.push_back(r);
    ++d;
  }
  FRowMapValid = true;
}

namespace {
bool RowMapStale(bool valid, std::size_t displ, int rows) { return !valid || displ != static_cast<std::size_t>(rows); }
}  // namespace

int TAdvStringGrid::RemapRow(int ARow) const {
  if (FHiddenRowItems.empty() || ARow < 0) return ARow;
  if (RowMapStale(FRowMapValid, FRowToReal.size(), RowCount())) BuildRowMap();
  if (static_cast<std::size_t>(ARow) < FRowToDispl.size()) return FRowToDispl[static_cast<std::size_t>(ARow)];
  return ARow - NumHiddenRows();
}

int TAdvStringGrid::RemapRowInv(int ARow) const {
  if (FHiddenRowItems.empty() || ARow < 0) return ARow;
  if (RowMapStale(FRowMapValid, FRowToReal.size(), RowCount())) BuildRowMap();
  if (static_cast<std::size_t>(ARow) < FRowToReal.size()) return FRowToReal[static_cast<std::size_t>(ARow)];
  return ARow + NumHiddenRows();
}

bool TAdvStringGrid::IsHiddenRow(int ARow) const {
  if (FHiddenRowItems.empty() || ARow < 0) return false;
  if (RowMapStale(FRowMapValid, FRowToReal.size(), RowCount())) BuildRowMap();
  if (static_cast<std::size_t>(ARow) >= FRowToDispl.size()) return false;
  const std::size_t d = static_cast<std::size_t>(FRowToDispl[static_cast<std::size_t>(ARow)]);
  return d >= FRowToReal.size() || FRowToReal[d] != ARow;
}

int TAdvStringGrid::ShownRowOf(int ARealRow) const { return IsHiddenRow(ARealRow) ? -1 : RemapRow(ARealRow); }

int TAdvStringGrid::ShownColOf(int ARealCol) const { return IsHiddenColumn(ARealCol) ? -1 : RemapColInv(ARealCol); }

TGridStore::TRowData* TAdvStringGrid::HiddenRowData(int ARealRow) const {
  if (FHiddenRowItems.empty() || ARealRow < 0) return nullptr;
  const std::size_t i = static_cast<std::size_t>(HiddenRecordsBelow(ARealRow));
  if (i >= FHiddenRowItems.size() || FHiddenRowItems[i]->GetIdx() != ARealRow) return nullptr;
  return &FHiddenRowItems[i]->Row();
}

int TAdvStringGrid::HiddenRecordsBelow(int ARow) const {
  auto it = std::lower_bound(FHiddenRowItems.begin(), FHiddenRowItems.end(), ARow,
                             [](const std::unique_ptr<TGridItem>& g, int r) { return g->GetIdx() < r; });
  return static_cast<int>(it - FHiddenRowItems.begin());
}

// ---- hidden columns --------------------------------------------------------------------------------------

bool TAdvStringGrid::IsHiddenColumn(int ACol) const { return !GetVisibleCol(ACol); }

bool TAdvStringGrid::GetVisibleCol(int ACol) const {
  return ACol < 0 || static_cast<std::size_t>(ACol) >= FVisibleColFlags.size() ||
         FVisibleColFlags[static_cast<std::size_t>(ACol)];
}

void TAdvStringGrid::SetVisibleCol(int ACol, bool Value) {
  if (ACol < 0) return;
  if (static_cast<std::size_t>(ACol) >= FVisibleColFlags.size()) {
    if (Value) return;
    FVisibleColFlags.resize(static_cast<std::size_t>(ACol) + 1, true);
  }
  FVisibleColFlags[static_cast<std::size_t>(ACol)] = Value;
  InvalidateColMap();
}

void TAdvStringGrid::HideColumns(int FromCol, int ToCol) {
  HideInplaceEdit();
  HideEditor();
  for (int c = std::max(FromCol, 0); c <= ToCol; ++c) {
    if (!GetVisibleCol(c) || c >= TotalColCount() || ColCount() < 2) continue;
    const int d = RemapColInv(c);
    if (FHiddenColWidths.size() <= static_cast<std::size_t>(c)) FHiddenColWidths.resize(static_cast<std::size_t>(c) + 1, 0);
    FHiddenColWidths[static_cast<std::size_t>(c)] = ColWidths(d);
    // The widths after it move one place to the left.
    if (!FColWidths.empty()) {
      if (FColWidths.size() < static_cast<std::size_t>(ColCount()))
        FColWidths.resize(static_cast<std::size_t>(ColCount()), FDefaultColWidth);
      FColWidths.erase(FColWidths.begin() + d);
      FColWidths.push_back(FDefaultColWidth);
    }
    SetVisibleCol(c, false);
    ++FHiddenColCount;
    const int fixed = TBaseGrid::GetFixedCols();
    TBaseGrid::SetColCount(ColCount() - 1);
    if (TBaseGrid::GetFixedCols() < fixed) FFixedColsByHiding = std::max(FFixedColsByHiding, fixed);
  }
  ColWidthsChanged();
  Invalidate();
}

void TAdvStringGrid::UnHideColumns(int FromCol, int ToCol) {
  HideInplaceEdit();
  HideEditor();
  for (int c = std::max(FromCol, 0); c <= ToCol; ++c) {
    if (GetVisibleCol(c)) continue;
    --FHiddenColCount;
    SetVisibleCol(c, true);
    TBaseGrid::SetColCount(ColCount() + 1);
    const int d = RemapColInv(c);
    const int width = static_cast<std::size_t>(c) < FHiddenColWidths.size() ? FHiddenColWidths[static_cast<std::size_t>(c)]
                                                                             : FDefaultColWidth;
    if (FColWidths.empty() && width == FDefaultColWidth) continue;
    if (FColWidths.size() < static_cast<std::size_t>(ColCount()))
      FColWidths.resize(static_cast<std::size_t>(ColCount()), FDefaultColWidth);
    FColWidths.insert(FColWidths.begin() + d, width);
    FColWidths.pop_back();
  }
  RestoreFixedCounts();
  ColWidthsChanged();
  Invalidate();
}

// Hiding leaves the fixed rows and columns as they are: when it leaves only fixed ones shown, the
// class library lowers their count, and showing rows (columns) again brings it back.
void TAdvStringGrid::NoteFixedRows(int Before) {
  if (TBaseGrid::GetFixedRows() < Before) FFixedRowsByHiding = std::max(FFixedRowsByHiding, Before);
}

void TAdvStringGrid::RestoreFixedCounts() {
  if (FFixedRowsByHiding > TBaseGrid::GetFixedRows() && FFixedRowsByHiding < RowCount()) {
    TBaseGrid::SetFixedRows(FFixedRowsByHiding);
    FFixedRowsByHiding = 0;
  }
  if (FFixedColsByHiding > TBaseGrid::GetFixedCols() && FFixedColsByHiding < ColCount()) {
    TBaseGrid::SetFixedCols(FFixedColsByHiding);
    FFixedColsByHiding = 0;
  }
}

void TAdvStringGrid::UnHideColumnsAll() {
  UnHideColumns(0, std::max(TotalColCount(), static_cast<int>(FVisibleColFlags.size())));
}

// ---- hidden rows -----------------------------------------------------------------------------------------

TStrings* TAdvStringGrid::HiddenRow(int ARow) const {
  const int i = HiddenRecordsBelow(ARow);
  if (i >= NumHiddenRows() || FHiddenRowItems[static_cast<std::size_t>(i)]->GetIdx() != ARow) return nullptr;
  return FHiddenRowItems[static_cast<std::size_t>(i)]->GetItems();
}

namespace {
// The rows of [From, To] that are not hidden yet, in records ready to take their cells.
struct THideBatch {
  int FirstDispl = 0;
  std::vector<int> Reals;
};
}  // namespace

// Takes the shown rows of the real range into new records (merged in order among the others) and
// returns the display row of the first and how many: the caller removes those display rows.
static THideBatch CollectHidden(const TAdvStringGrid& g, int From, int To, int pos) {
  THideBatch b;
  b.FirstDispl = From - pos;
  // The last shown row stays: a grid without rows would show an empty one that becomes real.
  for (int r = From, p = pos; r <= To && static_cast<int>(b.Reals.size()) < g.RowCount() - 1; ++r) {
    if (p < g.NumHiddenRows() && g.HiddenRowItem(p)->GetIdx() == r) {
      ++p;
      continue;
    }
    b.Reals.push_back(r);
  }
  return b;
}

namespace {
int Hidden(const std::vector<std::unique_ptr<TGridItem>>& items, std::size_t i) { return items[i]->GetIdx(); }
}  // namespace

void TAdvStringGrid::HideRows(int FromRow, int ToRow) {
  FromRow = std::max(FromRow, 0);
  ToRow = std::min(ToRow, TotalRowCount() - 1);
  if (ToRow < FromRow) return;
  const int pos = HiddenRecordsBelow(FromRow);
  THideBatch b = CollectHidden(*this, FromRow, ToRow, pos);
  const int n = static_cast<int>(b.Reals.size());
  if (n == 0) return;
  if (TControl* c = GetCellControls(1, b.FirstDispl)) c->SetVisible(false);
  std::vector<std::unique_ptr<TGridItem>> made;
  made.reserve(b.Reals.size());
  const int columns = TotalColCount();
  for (int i = 0; i < n; ++i) {
    const int d = b.FirstDispl + i;
    made.push_back(std::make_unique<TGridItem>(b.Reals[static_cast<std::size_t>(i)], RowHeights(d), columns,
                                               FStore.TakeRow(d), [this](TObject* o, TObject* n2) {
                                                 ObjectSlotChanging(-1, -1, o, n2);
                                               }));
    made.back()->SetByNode(FHidingByNode);
  }
  // Merge the new records with those of the range that were hidden already.
  const std::size_t end = static_cast<std::size_t>(HiddenRecordsBelow(ToRow + 1));
  std::vector<std::unique_ptr<TGridItem>> merged;
  merged.reserve(end - static_cast<std::size_t>(pos) + made.size());
  std::size_t i = static_cast<std::size_t>(pos), j = 0;
  while (i < end || j < made.size()) {
    if (j == made.size() || (i < end && Hidden(FHiddenRowItems, i) < made[j]->GetIdx()))
      merged.push_back(std::move(FHiddenRowItems[i++]));
    else
      merged.push_back(std::move(made[j++]));
  }
  FHiddenRowItems.erase(FHiddenRowItems.begin() + pos, FHiddenRowItems.begin() + static_cast<std::ptrdiff_t>(end));
  FHiddenRowItems.insert(FHiddenRowItems.begin() + pos, std::make_move_iterator(merged.begin()),
                         std::make_move_iterator(merged.end()));
  InvalidateRowMap();
  const int fixed = TBaseGrid::GetFixedRows();
  IRemoveRows(b.FirstDispl, n, false);
  NoteFixedRows(fixed);
  CellControlsUpdate();
}

void TAdvStringGrid::HideRowsEx(int FromRow, int ToRow) {
  if (FromRow < 0 || IsHiddenRow(FromRow)) return;
  ToRow = std::min(ToRow, TotalRowCount() - 1);
  if (ToRow < FromRow) return;
  // Rows of the range hidden already keep their records; the others are hidden.
  const int pos = HiddenRecordsBelow(FromRow);
  THideBatch b = CollectHidden(*this, FromRow, ToRow, pos);
  const int n = static_cast<int>(b.Reals.size());
  const int columns = TotalColCount();
  std::vector<std::unique_ptr<TGridItem>> made;
  for (int i = 0; i < n; ++i) {
    const int d = b.FirstDispl + i;
    made.push_back(std::make_unique<TGridItem>(b.Reals[static_cast<std::size_t>(i)], RowHeights(d), columns,
                                               FStore.TakeRow(d), [this](TObject* o, TObject* n2) {
                                                 ObjectSlotChanging(-1, -1, o, n2);
                                               }));
    made.back()->SetByNode(FHidingByNode);
  }
  for (auto& m : made) {
    const int at = HiddenRecordsBelow(m->GetIdx());
    FHiddenRowItems.insert(FHiddenRowItems.begin() + at, std::move(m));
  }
  InvalidateRowMap();
  // The rows below keep their own heights: hidden rows take theirs along.
  const int fixed = TBaseGrid::GetFixedRows();
  RemoveRowsFast(b.FirstDispl, n, false, true);
  NoteFixedRows(fixed);
  CellControlsUpdate();
}

void TAdvStringGrid::UnHideRow(int ARow) { UnHideRows(ARow, ARow); }

void TAdvStringGrid::UnHideRows(int FromRow, int ToRow) {
  if (!IsHiddenRow(FromRow) || ToRow < FromRow) return;
  RestoreRows(FromRow, ToRow, false);
}

void TAdvStringGrid::RestoreRows(int FromRow, int ToRow, bool ByNodeOnly) {
  if (ToRow < FromRow) return;
  const int pos = HiddenRecordsBelow(FromRow);
  const int end = HiddenRecordsBelow(ToRow + 1);
  std::vector<char> back(static_cast<std::size_t>(end - pos));
  int count = 0;
  for (int i = pos; i < end; ++i) {
    back[static_cast<std::size_t>(i - pos)] = !ByNodeOnly || FHiddenRowItems[static_cast<std::size_t>(i)]->ByNode();
    count += back[static_cast<std::size_t>(i - pos)];
  }
  if (count == 0) return;
  const int p = FromRow - pos;
  // The shown rows of the range and the rows coming back go to their places in real order; the
  // records that stay keep theirs.
  const int shown = std::min(RowCount() - p, std::max(0, (ToRow - FromRow + 1) - (end - pos)));
  InsertRowsAt(p, count, -1, false);
  std::vector<TGridStore::TRowData> kept;
  std::vector<int> keptHeights;
  for (int k = 0; k < shown; ++k) {
    kept.push_back(FStore.TakeRow(p + count + k));
    keptHeights.push_back(RowHeights(p + count + k));
  }
  std::size_t rec = static_cast<std::size_t>(pos), next = 0;
  for (int r = FromRow, t = p; r <= ToRow && t < RowCount(); ++r) {
    if (rec < static_cast<std::size_t>(end) && FHiddenRowItems[rec]->GetIdx() == r) {
      TGridItem* g = FHiddenRowItems[rec].get();
      if (back[rec++ - static_cast<std::size_t>(pos)]) {
        FStore.PutRow(t, std::move(g->Row()));
        SetRowHeightRaw(t++, g->GetHeight());
      }
    } else if (next < kept.size()) {
      FStore.PutRow(t, std::move(kept[next]));
      SetRowHeightRaw(t++, keptHeights[next++]);
    }
  }
  std::size_t w = static_cast<std::size_t>(pos);
  for (std::size_t i = static_cast<std::size_t>(pos); i < static_cast<std::size_t>(end); ++i)
    if (!back[i - static_cast<std::size_t>(pos)]) FHiddenRowItems[w++] = std::move(FHiddenRowItems[i]);
  FHiddenRowItems.erase(FHiddenRowItems.begin() + static_cast<std::ptrdiff_t>(w), FHiddenRowItems.begin() + end);
  InvalidateRowMap();
  RestoreFixedCounts();
  RowHeightsChanged();
  Invalidate();
  if (TControl* c = GetCellControls(1, p)) {
    const TRect r = CellRect(1, p);
    c->SetBounds(r.left, r.top, r.Width(), r.Height() - 1);
    c->SetVisible(true);
  }
  CellControlsUpdate();
}

void TAdvStringGrid::UnHideRowsAll() {
  while (!FHiddenRowItems.empty()) {
    const int first = FHiddenRowItems.front()->GetIdx();
    std::size_t k = 1;
    while (k < FHiddenRowItems.size() && FHiddenRowItems[k]->GetIdx() == first + static_cast<int>(k)) ++k;
    const int before = NumHiddenRows();
    UnHideRows(first, first + static_cast<int>(k) - 1);
    if (NumHiddenRows() == before) break;  // a record the rows cannot take back (never expected)
  }
}

void TAdvStringGrid::HideRowList(TIntList* Rows) {
  if (!Rows || Rows->Count() == 0) return;
  const int n0 = RowCount();
  std::vector<char> hide(static_cast<std::size_t>(n0), 0);
  int count = 0;
  for (int i = 0; i < Rows->Count(); ++i) {
    const int d = Rows->GetInteger(i);
    if (d >= 0 && d < n0 && !hide[static_cast<std::size_t>(d)]) {
      hide[static_cast<std::size_t>(d)] = 1;
      ++count;
    }
  }
  if (count == 0) return;
  // The last shown row stays, as with HideRows.
  if (count >= n0) {
    hide[static_cast<std::size_t>(n0 - 1)] = 0;
    --count;
    if (count == 0) return;
  }
  const int columns = TotalColCount();
  std::vector<std::unique_ptr<TGridItem>> made;
  made.reserve(static_cast<std::size_t>(count));
  std::vector<int> heights(static_cast<std::size_t>(n0));
  for (int d = 0; d < n0; ++d) heights[static_cast<std::size_t>(d)] = RowHeights(d);
  // One pass: hidden rows go to records, the others close up.
  int w = 0;
  for (int d = 0; d < n0; ++d) {
    if (hide[static_cast<std::size_t>(d)]) {
      made.push_back(std::make_unique<TGridItem>(RemapRowInv(d), heights[static_cast<std::size_t>(d)], columns,
                                                 FStore.TakeRow(d), [this](TObject* o, TObject* n2) {
                                                   ObjectSlotChanging(-1, -1, o, n2);
                                                 }));
      made.back()->SetByNode(FHidingByNode);
      continue;
    }
    if (w != d) {
      FStore.PutRow(w, FStore.TakeRow(d));
      SetRowHeightRaw(w, heights[static_cast<std::size_t>(d)]);
    }
    ++w;
  }
  std::vector<std::unique_ptr<TGridItem>> merged;
  merged.reserve(FHiddenRowItems.size() + made.size());
  std::merge(std::make_move_iterator(FHiddenRowItems.begin()), std::make_move_iterator(FHiddenRowItems.end()),
             std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()), std::back_inserter(merged),
             [](const std::unique_ptr<TGridItem>& a, const std::unique_ptr<TGridItem>& b) {
               return a->GetIdx() < b->GetIdx();
             });
  FHiddenRowItems = std::move(merged);
  InvalidateRowMap();
  const int fixed = TBaseGrid::GetFixedRows();
  TBaseGrid::SetRowCount(n0 - count);
  NoteFixedRows(fixed);
  FDataRowCount = RowCount();
  RowHeightsChanged();
  CellControlsUpdate();
}

void TAdvStringGrid::UnHideRowList() { RestoreAllRows(false); }

void TAdvStringGrid::RestoreAllRows(bool ByNodeOnly) {
  std::vector<std::unique_ptr<TGridItem>> back, stay;
  std::vector<int> target;
  for (auto& g : FHiddenRowItems) {
    if (ByNodeOnly && !g->ByNode()) {
      stay.push_back(std::move(g));
      continue;
    }
    // Its display row once back: its real row less the records that stay before it.
    target.push_back(g->GetIdx() - static_cast<int>(stay.size()));
    back.push_back(std::move(g));
  }
  FHiddenRowItems = std::move(stay);
  if (back.empty()) return;
  const int oldCount = RowCount();
  const int n = static_cast<int>(back.size());
  // Rows kept beyond the count would be taken for shown rows: they are garbage once rows return.
  for (int r = oldCount; r < oldCount + n; ++r) DropRow(r);
  TBaseGrid::SetRowCount(oldCount + n);
  FDataRowCount = RowCount();
  int old = oldCount - 1;
  int k = n - 1;
  for (int t = RowCount() - 1; t >= 0 && k >= 0; --t) {
    if (target[static_cast<std::size_t>(k)] == t) {
      TGridItem* g = back[static_cast<std::size_t>(k)].get();
      FStore.PutRow(t, std::move(g->Row()));
      SetRowHeightRaw(t, g->GetHeight());
      --k;
    } else if (old >= 0) {
      if (old != t) {
        const int h = RowHeights(old);
        FStore.PutRow(t, FStore.TakeRow(old));
        SetRowHeightRaw(t, h);
      }
      --old;
    }
  }
  InvalidateRowMap();
  RestoreFixedCounts();
  RowHeightsChanged();
  Invalidate();
  CellControlsUpdate();
}

std::vector<char> TAdvStringGrid::ShowHiddenRows() {
  // Once every row is back its display row is its real one.
  std::vector<char> marks(static_cast<std::size_t>(TotalRowCount()), 0);
  for (const auto& g : FHiddenRowItems)
    if (!g->ByNode()) marks[static_cast<std::size_t>(g->GetIdx())] = 1;
  RestoreAllRows(false);
  return marks;
}

void TAdvStringGrid::ReleaseHiddenRows() {
  // Each hidden row gives up its slots here; the base grid frees what no slot holds any more. (Put
  // back into the store past its rows, a row could land on one the store keeps beyond the count and
  // drop that row's objects unfreed.)
  for (auto& g : FHiddenRowItems) {
    TGridStore::TRowData& d = g->Row();
    for (int c = 0, n = d.CellsUsed(); c < n; ++c)
      if (TObject* o = d.GetObject(c)) ObjectSlotChanging(c, -1, o, nullptr);
  }
  FHiddenRowItems.clear();
  InvalidateRowMap();
}

// ---- current row and view --------------------------------------------------------------------------------

void TAdvStringGrid::SetRowEx(int Value) {
  SetRow(Value);
  if (Row() != FLastUpdatedRow && OnRowUpdate) {
    const int old = FLastUpdatedRow;
    FLastUpdatedRow = Row();
    OnRowUpdate(this, old, Row());
  }
}

void TAdvStringGrid::ScrollInView(int ACol, int ARow) {
  if (ACol >= ColCount() || ARow >= RowCount()) return;
  int left = LeftCol(), top = TopRow();
  if (ACol < LeftCol() || ACol >= LeftCol() + VisibleColCount()) {
    SetCol(ACol);
    left = std::max(ACol - VisibleColCount() / 2, FixedCols());
  }
  if (ARow < TopRow() || ARow >= TopRow() + VisibleRowCount()) {
    SetRowEx(ARow);
    top = std::max(ARow - VisibleRowCount() / 2, FixedRows());
  }
  left = std::min(left, ColCount() - VisibleColCount() + 1);
  top = std::min(top, RowCount() - VisibleRowCount() + 1);
  SetLeftCol(std::clamp(left, 0, ColCount() - 1));
  SetTopRow(std::clamp(top, 0, RowCount() - 1));
}

// ---- moves ---------------------------------------------------------------------------------------------

// Where index i stands after the one at From moved to To (the ones between shift by one).
int TAdvStringGrid::MovedIndex(int i, int From, int To) {
  if (i == From) return To;
  if (From < i && i <= To) return i - 1;
  if (To <= i && i < From) return i + 1;
  return i;
}

// The sort column and the sort index list follow their data to its new place.
void TAdvStringGrid::SortColumnsMoved(int RealFrom, int RealTo) {
  auto adjust = [RealFrom, RealTo](int c) { return MovedIndex(c, RealFrom, RealTo); };
  FSortSettings->SetColumn(adjust(FSortSettings->GetColumn()));
  if (FSortSettings->GetIndexShow())
    for (int i = 0; i < FSortIndexes->Count(); ++i)
      FSortIndexes->SetSortColumns(i, adjust(FSortIndexes->GetSortColumns(i)));
}

void TAdvStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  // The base grid has moved the width and the current column with the column already.
  if (FEnhRowColMove) FMovedByMouse = true;
  // The store and the flags are kept by real column; hidden columns between move along, and so do
  // the cells of hidden rows, which are kept apart from the store.
  const int rf = RemapCol(FromIndex), rt = RemapCol(ToIndex);
  // A block whose columns the move parts is split first; the others go along whole.
  SplitBlocksParted(false, std::min(rf, rt), std::max(rf, rt), [rf, rt](int c) { return MovedIndex(c, rf, rt); });
  FStore.MoveCol(rf, rt);
  const std::size_t hi = static_cast<std::size_t>(std::max(rf, rt)) + 1;
  auto rotate = [&](auto& v) {
    if (rf < rt) std::rotate(v.begin() + rf, v.begin() + rf + 1, v.begin() + rt + 1);
    else std::rotate(v.begin() + rt, v.begin() + rf, v.begin() + rf + 1);
  };
  if (FHiddenColCount > 0) {
    if (FVisibleColFlags.size() < hi) FVisibleColFlags.resize(hi, true);
    if (FHiddenColWidths.size() < hi) FHiddenColWidths.resize(hi, 0);
    rotate(FVisibleColFlags);
    rotate(FHiddenColWidths);
  }
  for (auto& g : FHiddenRowItems) {
    TGridStore::TRowData& row = g->Row();
    std::vector<AnsiString> texts;
    std::vector<TObject*> objects;
    for (std::size_t c = 0; c < hi; ++c) {
      texts.emplace_back(row.View(static_cast<int>(c)));
      objects.push_back(row.GetObject(static_cast<int>(c)));
    }
    rotate(texts);
    rotate(objects);
    for (std::size_t c = 0; c < hi; ++c) {
      row.Put(static_cast<int>(c), texts[c]);
      row.PutObject(static_cast<int>(c), objects[c]);
    }
  }
  InvalidateColMap();
  TDrawGrid::ColumnMoved(FromIndex, ToIndex);
  if (FUndoRedo && !FUndoRedo->Applying()) FUndoRedo->ColsMoved([rf, rt](int c) { return MovedIndex(c, rf, rt); });
  SortColumnsMoved(rf, rt);
  if (FFloatingFooter->GetVisible()) UpdateFooter();
}

void TAdvStringGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FColumnOrderList->Count() == 0) SetColumnOrder();
  const int rf = RemapCol(FromIndex), rt = RemapCol(ToIndex);
  TBaseGrid::MoveColumn(FromIndex, ToIndex);
  if (rf < FColumnOrderList->Count() && rt < FColumnOrderList->Count() && rf != rt) {
    const int v = FColumnOrderList->GetInteger(rf);
    FColumnOrderList->Delete(rf);
    FColumnOrderList->Insert(rt, v);
  }
}

void TAdvStringGrid::MoveRow(int FromIndex, int ToIndex) {
  const int rf = RemapRowInv(FromIndex), rt = RemapRowInv(ToIndex);
  TBaseGrid::MoveRow(FromIndex, ToIndex);
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* item = FCellControls->GetControl(i);
    if (item->Y == rf) item->Y = rt;
    else if (rt < rf && item->Y >= rt && item->Y < rf) ++item->Y;
    else if (rt > rf && item->Y > rf && item->Y <= rt) --item->Y;
  }
  CellControlsUpdate();
}

// ---- hidden selection ------------------------------------------------------------------------------------

void TAdvStringGrid::HideSelection() {
  FSavedSelection = GetSelectionEx();
  // The single cell just outside the grid: nothing shows as selected.
  const TGridRect old = Selection();
  FCurrent = {ColCount(), RowCount()};
  FAnchor = FCurrent;
  (void)old;
  Invalidate();
  FSelectionHidden = true;
}

void TAdvStringGrid::UnHideSelection() {
  FSelectionHidden = false;
  TGridRect r = FSavedSelection;
  if (r.Top < RowCount() && r.Left < ColCount() && r.Top >= 0 && r.Left >= 0) {
    r.Right = std::clamp(r.Right, r.Left, ColCount() - 1);
    r.Bottom = std::clamp(r.Bottom, r.Top, RowCount() - 1);
  } else {
    const int top = FFixedRowAlways && TBaseGrid::GetFixedRows() >= RowCount() ? 0 : FixedRows();
    const int left = FFixedColAlways && TBaseGrid::GetFixedCols() >= ColCount() ? 0 : FixedCols();
    r = TGridRect(left, top, left, top);
  }
  SetSelection(r);
}

// ---- save range -----------------------------------------------------------------------------------------

int TAdvStringGrid::GetSaveStartCol() const { return FExportFixedCells ? 0 : FixedCols(); }
int TAdvStringGrid::GetSaveStartRow() const { return FExportFixedCells ? 0 : FixedRows(); }
int TAdvStringGrid::GetSaveEndCol() const {
  return FExportFixedCells ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
}
int TAdvStringGrid::GetSaveEndRow() const {
  return FExportFixedCells ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
}
int TAdvStringGrid::GetSaveColCount() const {
  return FExportFixedCells ? ColCount() : ColCount() - FixedCols() - FFixedRightCols;
}
int TAdvStringGrid::GetSaveRowCount() const {
  return FExportFixedCells ? RowCount() : RowCount() - FixedRows() - FFixedFooters;
}

// ---- column order ----------------------------------------------------------------------------------------

void TAdvStringGrid::SetColumnOrder() {
  FColumnOrderList->Clear();
  for (int c = 0; c < ColCount(); ++c) FColumnOrderList->Add(c);
}

int TAdvStringGrid::ColumnPosition(int ACol) const {
  for (int p = 0; p < ColCount(); ++p)
    if (FColumnOrderList->GetInteger(p) == ACol) return p;
  return -1;
}

void TAdvStringGrid::ResetColumnOrder() {
  if (FColumnOrderList->Count() == 0) {
    SetColumnOrder();
    return;
  }
  // Each pass moves every column that sits right of its place back to it; a pass that moves
  // nothing ends. A list that is no permutation cannot loop for ever: there are at most as many
  // useful passes as columns.
  for (int pass = 0; pass <= ColCount(); ++pass) {
    bool moved = false;
    for (int i = 0; i < ColCount() && i < FColumnOrderList->Count(); ++i) {
      const int e = FColumnOrderList->GetInteger(i);
      if (e < i && e >= 0) {
        MoveColumn(i, e);
        moved = true;
      }
    }
    if (!moved) break;
  }
}

// ---- wide cells -----------------------------------------------------------------------------------------

WideString TAdvStringGrid::GetWideCells(int ACol, int ARow) { return DecodeWideStr(GetCellEx(ACol, ARow)); }

void TAdvStringGrid::SetWideCells(int ACol, int ARow, const WideString& Value) {
  SetGridCell(ACol, ARow, EncodeWideStr(Value));
}

// The grid's sorts: whole-grid, indexed and group sorts through the partition passes, the range
// wrappers, the un-sort and the header click.
#include <utility>
#include <vector>

#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridSortKeys.h"

// The bracket around a sort: three scratch rows (the middle one of the last two holds the pivot
// copy), the normal row count for the cell hooks, column 0 with NormalCellsOnly, the update lock
// and the row the focus follows. Whatever the body raises, the grid leaves it as it came.
struct TAdvStringGrid::TSortRun {
  TAdvStringGrid& G;
  int Rows;                                 // the row count before the scratch rows
  int DataRows;
  std::vector<TGridStore::TRowData> Beyond;  // what the store kept past the rows, put back after
  std::vector<AnsiString> Column0;
  bool SaveColumn0;

  TSortRun(TAdvStringGrid& AGrid, bool Scratch)
      : G(AGrid), Rows(AGrid.RowCount()), DataRows(AGrid.FDataRowCount),
        SaveColumn0(AGrid.FSortSettings->GetNormalCellsOnly() && AGrid.FixedCols() > 0) {
    if (SaveColumn0)
      for (int r = 0; r < Rows; ++r) Column0.push_back(G.GetGridCell(0, r));
    // The rows move under the history's cells.
    G.ClearUndoHistory();
    G.BeginUpdate();
    if (!Scratch) return;
    for (int r = Rows; r < Rows + 3; ++r) Beyond.push_back(G.FStore.TakeRow(r));
    G.TBaseGrid::SetRowCount(Rows + 3);
    G.FDataRowCount = Rows;
    G.InvalidateRowMap();
  }

  int PivotRow() const { return Rows + 1; }

  // Ends the run: scratch rows emptied with their objects left to the rows that share them.
  void Finish() {
    if (G.RowCount() == Rows + 3) {
      G.DropRow(Rows + 1);
      G.DropRow(Rows + 2);
      G.TBaseGrid::SetRowCount(Rows);
      for (int i = 0; i < static_cast<int>(Beyond.size()); ++i)
        G.FStore.PutRow(Rows + i, std::move(Beyond[static_cast<std::size_t>(i)]));
      G.InvalidateRowMap();
    }
    G.FDataRowCount = DataRows;
    if (SaveColumn0)
      for (int r = 0; r < Rows && r < static_cast<int>(Column0.size()); ++r)
        G.SetGridCell(0, r, Column0[static_cast<std::size_t>(r)]);
    G.FSortKeys.reset();
    G.EndUpdate();
  }
};

namespace {
// Keys can be decoded once only while every cell reads the same from one comparison to the next.
bool KeysHold(TAdvStringGrid& G) {
  return !G.OnGetDisplText && !G.OnGetDisplWideText && !G.GetSortSettings()->GetSingleColumn() &&
         !G.GetGrouping()->GetShowGroupCount();
}
}  // namespace

void TAdvStringGrid::InitSortXRef() {
  FSortXRef->Clear();
  for (int r = 0; r < RowCount(); ++r) FSortXRef->Add(r);
}

void TAdvStringGrid::CopyPivotRow(int From, int To) {
  if (OnGetDisplText) {
    const bool shown = FSortSettings->GetSortOnVirtualCells();
    for (int c = 0; c < TotalColCount(); ++c) {
      if (shown) SetCellEx(c, To, GetCellEx(c, From));
      else SetGridCell(c, To, GetGridCell(c, From));
      SetGridObject(c, To, GetGridObject(c, From));
    }
  } else {
    DropRow(To);
    FStore.CopyRow(From, To);
    // The copy shares the row's objects: each counts one more slot, and the scratch row's removal
    // takes that slot away again without freeing anything.
    for (int c = 0; c < TotalColCount(); ++c)
      if (TObject* o = FStore.GetObject(c, To)) ObjectSlotChanging(c, To, nullptr, o);
  }
  if (FSortKeys) FSortKeys->Share(From, To);
}

void TAdvStringGrid::SortSwapRows(int ARow1, int ARow2) {
  if (ARow1 < FSortXRef->Count() && ARow2 < FSortXRef->Count() && ARow1 >= 0 && ARow2 >= 0) {
    const int x = FSortXRef->GetInteger(ARow1);
    FSortXRef->SetInteger(ARow1, FSortXRef->GetInteger(ARow2));
    FSortXRef->SetInteger(ARow2, x);
  }
  if (FSortSettings->GetSingleColumn()) {
    const int c = FSortSettings->GetColumn();
    const AnsiString t = FStore.Get(c, ARow1);
    FStore.Put(c, ARow1, FStore.View(c, ARow2));
    FStore.Put(c, ARow2, t);
    TObject* o = FStore.GetObject(c, ARow1);
    FStore.PutObject(c, ARow1, FStore.GetObject(c, ARow2));
    FStore.PutObject(c, ARow2, o);
  } else {
    FStore.ExchangeRows(ARow1, ARow2);
    if (RowHeights(ARow1) != RowHeights(ARow2)) {
      const int h = RowHeights(ARow1);
      SetRowHeightRaw(ARow1, RowHeights(ARow2));
      SetRowHeightRaw(ARow2, h);
    }
    auto swapFlags = [](std::vector<std::uint8_t>& v, std::size_t a, std::size_t b) {
      if (v.size() <= std::max(a, b)) v.resize(std::max(a, b) + 1, 0);
      std::swap(v[a], v[b]);
    };
    if (FMouseActions->GetDisjunctRowSelect() && FNavigation->GetMoveRowOnSort())
      swapFlags(FRowSelectFlags, static_cast<std::size_t>(RowSelectKey(ARow1)), static_cast<std::size_t>(RowSelectKey(ARow2)));
    if (FShowModified->GetEnabled())
      swapFlags(FModifiedRowFlags, static_cast<std::size_t>(ARow1), static_cast<std::size_t>(ARow2));
    if (FSortKeys) FSortKeys->Swap(ARow1, ARow2);
  }
  if (FSortTrackedRow == ARow1) FSortTrackedRow = ARow2;
  else if (FSortTrackedRow == ARow2) FSortTrackedRow = ARow1;
}

void TAdvStringGrid::QuickSortRows(int ACol, int Left, int Right) {
  FSortExpected = FSortSettings->GetDirection() == sdAscending ? 1 : -1;
  // The recursion of the partition passes on an explicit stack, left part first: the same passes in
  // the same order, without a stack depth that grows with the rows.
  std::vector<std::pair<int, int>> todo{{Left, Right}};
  while (!todo.empty()) {
    const auto [l, r] = todo.back();
    todo.pop_back();
    int i = l, j = r;
    const int pivot = RowCount() - 2;
    // When the key cache compares the lines, no copy of the pivot's cells is needed.
    if (FSortKeys && FSortKeys->LinesFor(ACol, TotalColCount() - 2)) FSortKeys->AliasPivot((l + r) / 2, pivot);
    else CopyPivotRow((l + r) / 2, pivot);
    do {
      while (CompareLine(ACol, pivot, i) == FSortExpected && i < r) ++i;
      while (CompareLine(ACol, j, pivot) == FSortExpected && j > l) --j;
      if (i <= j) {
        if (i != j && CompareLine(ACol, i, j) != 0) SortSwapRows(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (i < r) todo.emplace_back(i, r);
    if (l < j) todo.emplace_back(l, j);
  }
}

void TAdvStringGrid::QuickSortRowsIndexed(int Idx, int Left, int Right) {
  FSortExpected = 1;
  std::vector<std::pair<int, int>> todo{{Left, Right}};
  while (!todo.empty()) {
    const auto [l, r] = todo.back();
    todo.pop_back();
    int i = l, j = r;
    const int pivot = RowCount() - 2;
    CopyPivotRow((l + r) / 2, pivot);
    do {
      while (CompareLineIndexed(Idx, pivot, i) == 1 && i < r) ++i;
      while (CompareLineIndexed(Idx, j, pivot) == 1 && j > l) --j;
      if (i <= j) {
        if (i != j) SortSwapRows(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (i < r) todo.emplace_back(i, r);
    if (l < j) todo.emplace_back(l, j);
  }
}

void TAdvStringGrid::SortRowsInBracket(bool Indexed, const std::function<void(TSortRun&)>& Body) {
  // Rows change places one by one: a block over several rows would come to cover rows it never
  // held, so it is split first (its text stays in its first row, each other cell shows its own
  // again); a block within one row goes along with its row.
  for (int r = FixedRows(); r < RowCount(); ++r)
    for (int c = 0; c < TotalColCount(); ++c) {
      TBlock b;
      if (HasCellProperties(c, r) && BlockOf(c, RealRowOf(r), b) && b.SpanY > 0) SplitBlock(b);
    }
  if (FSortXRef->Count() != RowCount()) InitSortXRef();
  const int oldRow = Row();
  FSortTrackedRow = oldRow;
  TSortRun run(*this, true);
  FSortKeys = std::make_unique<TSortKeyCache>(*this, RowCount(), KeysHold(*this));
  try {
    Body(run);
  } catch (...) {
    run.Finish();
    FSortTrackedRow = -1;
    throw;
  }
  // The focus comes back without opening an editor.
  const TGridOptions options = GetOptions();
  TBaseGrid::SetOptions(options - TGridOptions{goEditing, goAlwaysShowEditor});
  const int target = FNavigation->GetMoveRowOnSort() ? FSortTrackedRow : oldRow;
  if (target >= 0 && target < run.Rows) SetRow(target);
  if (FNavigation->GetMoveRowOnSort()) FLastUpdatedRow = -1;
  TBaseGrid::SetOptions(options);
  FSortTrackedRow = -1;
  run.Finish();
  (void)Indexed;
}

void TAdvStringGrid::QSort() {
  FSortIndexes->Clear();
  const int oldRow = Row();
  SortRowsInBracket(false, [&](TSortRun& run) {
    QuickSortRows(FSortSettings->GetColumn(), FixedRows(), run.Rows - 1 - FFixedFooters);
  });
  if (OnRowUpdate && !FNavigation->GetMoveRowOnSort()) OnRowUpdate(this, oldRow, Row());
}

void TAdvStringGrid::QSortIndexed() {
  if (FSortIndexes->Count() == 0) throw EAdvGridError("No indexes specified for indexed sort");
  SortRowsInBracket(true, [&](TSortRun& run) { QuickSortRowsIndexed(0, FixedRows(), run.Rows - 1 - FFixedFooters); });
}

void TAdvStringGrid::QSortGroupInt(bool Indexed) {
  SortRowsInBracket(Indexed, [&](TSortRun& run) {
    for (int r = FixedRows(); r <= run.Rows - FFixedFooters && r < run.Rows; ++r) {
      if (!IsNode(r) || GetNodeState(r)) continue;
      const int span = GetNodeSpan(r);
      if (span < 3) continue;
      const int last = std::min(r + span - 1, run.Rows - 1);
      if (Indexed) QuickSortRowsIndexed(0, r + 1, last);
      else QuickSortRows(FSortSettings->GetColumn(), r + 1, last);
    }
  });
}

void TAdvStringGrid::QuickSort(int ACol, int Left, int Right) {
  TSortRun run(*this, true);
  FSortKeys = std::make_unique<TSortKeyCache>(*this, RowCount(), KeysHold(*this));
  try {
    QuickSortRows(ACol, Left, Right);
  } catch (...) {
    run.Finish();
    throw;
  }
  run.Finish();
}

void TAdvStringGrid::QuickSortIndexed(int Left, int Right) {
  TSortRun run(*this, true);
  FSortKeys = std::make_unique<TSortKeyCache>(*this, RowCount(), KeysHold(*this));
  try {
    QuickSortRowsIndexed(0, Left, Right);
  } catch (...) {
    run.Finish();
    throw;
  }
  run.Finish();
}

void TAdvStringGrid::QuickSortRowsRef(int Left, int Right) {
  // Sorts the rows by their cross-reference entries, on a copy that the swaps keep in step.
  std::vector<int> work(static_cast<std::size_t>(FSortXRef->Count()));
  for (int i = 0; i < FSortXRef->Count(); ++i) work[static_cast<std::size_t>(i)] = FSortXRef->GetInteger(i);
  Right = std::min(Right, static_cast<int>(work.size()) - 1);
  if (Left >= Right) return;
  std::vector<std::pair<int, int>> todo{{Left, Right}};
  while (!todo.empty()) {
    const auto [l, r] = todo.back();
    todo.pop_back();
    int i = l, j = r;
    const int pivot = work[static_cast<std::size_t>((l + r) / 2)];
    do {
      while (work[static_cast<std::size_t>(i)] < pivot && i < r) ++i;
      while (work[static_cast<std::size_t>(j)] > pivot && j > l) --j;
      if (i <= j) {
        if (i != j && work[static_cast<std::size_t>(i)] != work[static_cast<std::size_t>(j)]) {
          SortSwapRows(i, j);
          std::swap(work[static_cast<std::size_t>(i)], work[static_cast<std::size_t>(j)]);
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (i < r) todo.emplace_back(i, r);
    if (l < j) todo.emplace_back(l, j);
  }
}

void TAdvStringGrid::QUnSort() {
  TSortRun run(*this, false);
  try {
    // Rows past the cross-reference (added since its reset) stay where they are.
    QuickSortRowsRef(0, std::min(RowCount(), FSortXRef->Count()) - 1);
  } catch (...) {
    run.Finish();
    throw;
  }
  run.Finish();
}

void TAdvStringGrid::Sort(int ACol, TSortDirection Direction) {
  FSortSettings->SetColumn(ACol);
  FSortSettings->SetDirection(Direction);
  QSort();
}

void TAdvStringGrid::SortByColumn(int ACol) {
  if (RowCount() < 2) return;
  FSortSettings->SetColumn(ACol);
  QSort();
}

void TAdvStringGrid::ClickSort(int ACol, TShiftState Shift) {
  TSortSettings* ss = FSortSettings.get();
  if (!ss->GetShow() || RowCount() <= 2) return;
  bool doSort = !IsIgnoredColumn(ACol);
  if (OnCanSort) OnCanSort(this, ACol, doSort);
  if (!doSort) return;
  HideInplaceEdit();
  if (FSortXRef->Count() != RowCount()) InitSortXRef();
  const bool merged = ss->GetAutoColumnMerge();
  if (merged) UndoColumnMerge();
  if (ss->GetIndexShow()) {
    const int at = FSortIndexes->FindIndex(ACol);
    if (Shift.Contains(ssShift)) {
      if (at >= 0) FSortIndexes->ToggleIndex(ACol);
      else FSortIndexes->AddIndex(ACol, ss->GetInitSortDirection() == sdAscending);
    } else if (FSortIndexes->Count() == 1 && at == 0) {
      FSortIndexes->ToggleIndex(ACol);
    } else {
      FSortIndexes->Clear();
      FSortIndexes->AddIndex(ACol, ss->GetInitSortDirection() == sdAscending);
    }
    if (GetGroupColumn() != -1) QSortGroupIndexed();
    else QSortIndexed();
    ss->SetColumn(FSortIndexes->Count() > 0 ? FSortIndexes->GetSortColumns(0) : -1);
  } else {
    bool sort = true;
    if (ss->GetColumn() == ACol) {
      const TSortDirection was = ss->GetDirection();
      ss->SetDirection(was == sdAscending ? sdDescending : sdAscending);
      if (ss->GetUndoSort() && was != ss->GetInitSortDirection()) {
        QUnSort();
        ss->SetColumn(-1);
        sort = false;
      }
    } else {
      ss->SetDirection(ss->GetInitSortDirection());
      ss->SetColumn(ACol);
    }
    if (sort) {
      if (GetGroupColumn() != -1) QSortGroup();
      else QSort();
    }
  }
  if (merged) ApplyColumnMerge();
  if (OnClickSort) OnClickSort(this, ss->GetColumn());
}

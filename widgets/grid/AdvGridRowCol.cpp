// The string grid's row and column operations: removing, inserting and appending rows and columns,
// clearing, merging and splitting runs of cells, and the text queries over the cells. Rows move as
// blocks of the store with their objects and heights; the side lists follow them.
#include <algorithm>
#include <unordered_set>

#include "platform/rtl/StrUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"
#include "widgets/gridservices/GridFooters.h"

// ---- shared steps ----------------------------------------------------------------------------------------

void TAdvStringGrid::SetRowHeightRaw(int ARow, int Height) {
  if (ARow < 0) return;
  // An empty vector means that every row has the default height. It is filled at the first height
  // that differs, so setting the default on an untouched grid costs nothing.
  if (FRowHeights.empty()) {
    if (Height == FDefaultRowHeight) return;
    FRowHeights.assign(static_cast<std::size_t>(std::max(RowCount(), ARow + 1)), FDefaultRowHeight);
  }
  if (FRowHeights.size() <= static_cast<std::size_t>(ARow))
    FRowHeights.resize(static_cast<std::size_t>(ARow) + 1, FDefaultRowHeight);
  FRowHeights[static_cast<std::size_t>(ARow)] = std::clamp(Height, 0, MaxGridExtent);
}

// Turns the rows [First, Last) so that Middle comes first; removals and insertions both rest on
// this. First 2, Middle 4, Last 7 gives the order 4 5 6 2 3. Empty or reversed ranges do nothing.
// With Heights false the heights stay at their row numbers while the contents move.
void TAdvStringGrid::RotateRows(int First, int Middle, int Last, bool Heights) {
  if (First < 0 || Middle <= First || Last <= Middle) return;
  FStore.RotateRows(First, Middle, Last);
  if (Heights && !FRowHeights.empty()) {
    // The height vector may be shorter than the row count, and rotating past its end would be
    // undefined behaviour.
    if (FRowHeights.size() < static_cast<std::size_t>(Last))
      FRowHeights.resize(static_cast<std::size_t>(Last), FDefaultRowHeight);
    std::rotate(FRowHeights.begin() + First, FRowHeights.begin() + Middle, FRowHeights.begin() + Last);
  }
}

// Takes the row out of the store and reports each object in it as replaced by null, so that object
// bookkeeping follows. The row's data dies with the local variable, which leaves the slot empty
// for later use.
void TAdvStringGrid::DropRow(int ARow) {
  TGridStore::TRowData d = FStore.TakeRow(ARow);
  for (int c = 0, n = d.CellsUsed(); c < n; ++c)
    if (TObject* o = d.GetObject(c)) ObjectSlotChanging(c, ARow, o, nullptr);
}

void TAdvStringGrid::ShiftRecordsForRemoval(int ARow, int ACount) {
  if (FHiddenRowItems.empty() || ACount <= 0) return;
  // A record moves up by the removed rows before it: all of them when it lies behind the last,
  // part of them when it lay between two removed rows.
  std::vector<int> shifts(FHiddenRowItems.size());
  // With ARow 5 and ACount 3, a record that maps to display row 4 moves by 0, one at 6 by 1 and
  // one at 10 by 3. The shifts are worked out in a loop of their own, before the first index
  // changes, because the row mapping depends on those indexes.
  for (std::size_t i = 0; i < FHiddenRowItems.size(); ++i)
    shifts[i] = std::clamp(RemapRow(FHiddenRowItems[i]->GetIdx()) - ARow, 0, ACount);
  for (std::size_t i = 0; i < FHiddenRowItems.size(); ++i)
    FHiddenRowItems[i]->SetIdx(FHiddenRowItems[i]->GetIdx() - shifts[i]);
  InvalidateRowMap();
}

// Has to run while the rows are still in place: it turns display rows into real ones, splits the
// blocks that touch them and records the undo step, and only then shifts the hidden records. Run
// it once per removal, since a second run would shift the records and record the undo step again.
void TAdvStringGrid::RowsRemoving(int ARow, int ACount) {
  std::vector<int> reals;
  for (int d = ARow; d < ARow + ACount; ++d) reals.push_back(RemapRowInv(d));
  SplitBlocksInRows(reals);
  // Nothing is recorded while an undo or redo is itself being applied, or replaying a step would
  // add a new one.
  if (FUndoRedo && !FUndoRedo->Applying()) FUndoRedo->RowsRemoved(reals);
  ShiftRecordsForRemoval(ARow, ACount);
}

namespace {
template <class V>
void EraseRange(V& v, int First, int Count) {
  // The side vectors may be shorter than the row or column count, so a range that starts past the
  // end is ignored and one that runs over it is cut.
  if (First < 0 || static_cast<std::size_t>(First) >= v.size()) return;
  const std::size_t last = std::min(v.size(), static_cast<std::size_t>(First) + static_cast<std::size_t>(Count));
  v.erase(v.begin() + First, v.begin() + static_cast<std::ptrdiff_t>(last));
}
}  // namespace

void TAdvStringGrid::RestoreCurrentRow(int OldRow, int OldTop, int Footers) {
  // The row number is kept, not the row's contents: after a removal, whatever moved up into OldRow
  // becomes current. If that number is now gone or is a footer, the last normal row is taken. With
  // 10 rows and 1 footer, row 8 stays and row 9 becomes 8.
  if (OldRow < RowCount() - Footers) {
    SetRowEx(OldRow);
    SetTopRow(std::clamp(OldTop, std::min(FixedRows(), RowCount() - 1), RowCount() - 1));
  } else if (FixedRows() < RowCount() - Footers) {
    SetRowEx(RowCount() - Footers - 1);
  } else {
    HideSelection();
  }
  FSelectionHidden = false;
}

// ---- removing rows ---------------------------------------------------------------------------------------

void TAdvStringGrid::RemoveRows(int ARow, int ACount) {
  if (ARow < 0 || ARow >= RowCount() || ACount <= 0) return;
  ACount = std::min(ACount, RowCount() - ARow);
  // Cell controls are compared by real row, so the limit is read before RowsRemoving changes the
  // mapping. Controls at or past it move up by the number of rows removed.
  const int realAfter = RemapRowInv(ARow + ACount);
  for (int i = 0; i < FCellControls->Count(); ++i)
    if (FCellControls->GetControl(i)->Y >= realAfter) FCellControls->GetControl(i)->Y -= ACount;
  const int columns = TotalColCount();
  RowsRemoving(ARow, ACount);
  // Runs up to TotalColCount, so the properties of cells in hidden columns go as well.
  ClearPropRect(0, ARow, columns - 1, ARow + ACount - 1);
  SelectCell(Col(), Row());
  Locked([&] {
    const int oldTop = TopRow(), oldRow = Row();
    if (FShowModified->GetEnabled()) EraseRange(FModifiedRowFlags, ARow, ACount);
    if (FMouseActions->GetDisjunctRowSelect()) EraseRange(FRowSelectFlags, ARow, ACount);
    const int n = RowCount();
    // The removed rows are turned to the bottom and dropped there, which closes the gap in one
    // step. With 10 rows, removing 3 and 4 brings old row 5 to 3 and puts the removed two at 8 and
    // 9.
    RotateRows(ARow, ARow + ACount, n);
    for (int r = n - ACount; r < n; ++r) DropRow(r);
    // Every row below the fixed ones gone: an empty one stays, so that the fixed rows stay fixed.
    const bool keepOne = FixedRows() > 0 && ARow >= FixedRows() && n - ACount <= FixedRows();
    // With 1 fixed row and 5 rows in all, removing rows 1 to 4 leaves a count of 2, not 1. The
    // extra row is empty because DropRow has already cleared its slot.
    TBaseGrid::SetRowCount(n - ACount + (keepOne ? 1 : 0));
    FDataRowCount = RowCount();
    // The highest row count shrinks with the removal but may not fall below the current count,
    // since column operations use it to reach rows the store keeps past the end.
    FMaxRowCount = std::max(RowCount(), FMaxRowCount - ACount);
    InvalidateRowMap();
    RestoreCurrentRow(oldRow, oldTop, FFixedFooters);
  });
  CellsChanged(TRect(0, ARow, ColCount() - 1, ARow + ACount));
  // Pulls the view back when it is scrolled too far down for the shorter grid. With 20 rows left,
  // 10 visible and 1 fixed, lastTop is 9, so a top row of 12 becomes 9.
  const int lastTop = RowCount() - VisibleRowCount() + FixedRows() - 2;
  if (TopRow() >= lastTop && RowCount() - VisibleRowCount() - 1 > 0) SetTopRow(std::max(lastTop, FixedRows()));
}

// The removal step without property clearing and without keeping an empty row under the fixed
// ones. AdjustIndexes must be false when the caller has already run RowsRemoving, as
// RemoveRowsInternal does.
void TAdvStringGrid::IRemoveRows(int ARow, int ACount, bool AdjustIndexes) {
  if (ARow < 0 || ARow >= RowCount() || ACount <= 0) return;
  ACount = std::min(ACount, RowCount() - ARow);
  // Footer rows count as ordinary rows for the duration.
  const int footers = FFixedFooters;
  FFixedFooters = 0;
  // Row selection is switched off while rows and the current cell move. This local copy of the
  // options is what puts it back, both after normal completion and after an exception.
  TGridOptions options = GetOptions();
  const bool rowSelect = options.Contains(goRowSelect);
  try {
    Locked([&] {
      const int oldTop = TopRow(), oldRow = Row();
      if (rowSelect) {
        options.Exclude(goRowSelect);
        TBaseGrid::SetOptions(options);
      }
      if (FNodeCount > 0 && ColCount() > 1) SetCol(1);
      if (AdjustIndexes) RowsRemoving(ARow, ACount);
      // Persistent selection flags are looked up by real row in RowIsSelected, so they are not cut
      // here by display row.
      if (FMouseActions->GetDisjunctRowSelect() && !FMouseActions->GetRowSelectPersistent())
        EraseRange(FRowSelectFlags, ARow, ACount);
      const int n = RowCount();
      RotateRows(ARow, ARow + ACount, n);
      for (int r = n - ACount; r < n; ++r) DropRow(r);
      TBaseGrid::SetRowCount(n - ACount);
      FDataRowCount = RowCount();
      InvalidateRowMap();
      RestoreCurrentRow(oldRow, oldTop, 0);
    });
    CellsChanged(TRect(0, ARow, ColCount() - 1, ARow + ACount));
    if (TopRow() >= RowCount() - 1) SetTopRow(std::max(RowCount() - 1, std::min(FixedRows(), RowCount() - 1)));
  } catch (...) {
    // Restores the option and the footer count before passing the exception on; otherwise the grid
    // would go on treating its footers as ordinary rows.
    if (rowSelect) {
      options.Include(goRowSelect);
      TBaseGrid::SetOptions(options);
    }
    FFixedFooters = footers;
    throw;
  }
  if (rowSelect) {
    options.Include(goRowSelect);
    TBaseGrid::SetOptions(options);
  }
  FFixedFooters = footers;
}

// The order matters: blocks are split and undo is recorded while the cells are whole, then their
// properties are cleared, then the rows go. IRemoveRows gets false so that the hidden records are
// not shifted a second time.
void TAdvStringGrid::RemoveRowsInternal(int ARow, int ACount) {
  if (ARow < 0 || ARow >= RowCount() || ACount <= 0) return;
  ACount = std::min(ACount, RowCount() - ARow);
  RowsRemoving(ARow, ACount);
  ClearPropRect(0, ARow, TotalColCount() - 1, ARow + ACount - 1);
  IRemoveRows(ARow, ACount, false);
}

void TAdvStringGrid::RemoveRowsEx(int ARow, int ACount) { RemoveRowsFast(ARow, ACount, true, false); }

// Takes rows out with less work than RemoveRows: cell properties are not cleared, cell controls
// are not moved and no empty row is kept. ShiftRecords decides whether blocks, undo and hidden
// records are handled; Heights decides whether row heights move up with the contents.
void TAdvStringGrid::RemoveRowsFast(int ARow, int ACount, bool ShiftRecords, bool Heights) {
  if (ARow < 0 || ARow >= RowCount() || ACount <= 0) return;
  ACount = std::min(ACount, RowCount() - ARow);
  const int oldRow = Row(), oldTop = TopRow();
  if (ShiftRecords) RowsRemoving(ARow, ACount);
  Locked([&] {
    const int n = RowCount();
    // Texts and objects; RemoveRowsEx leaves the heights where they are.
    RotateRows(ARow, ARow + ACount, n, Heights);
    for (int r = n - ACount; r < n; ++r) DropRow(r);
    if (FMouseActions->GetDisjunctRowSelect()) EraseRange(FRowSelectFlags, ARow, ACount);
    TBaseGrid::SetRowCount(n - ACount);
    FDataRowCount = RowCount();
    FMaxRowCount = std::max(RowCount(), FMaxRowCount - ACount);
    InvalidateRowMap();
    // The old position is kept if it still exists. Otherwise the first row below the fixed ones
    // becomes current, unlike RestoreCurrentRow, which goes to the last normal row. With only
    // fixed rows left, nothing is selected here.
    if (oldRow < RowCount()) {
      SetRowEx(oldRow);
      SetTopRow(std::clamp(oldTop, std::min(FixedRows(), RowCount() - 1), RowCount() - 1));
    } else if (FixedRows() < RowCount()) {
      SetRowEx(FixedRows());
      SetTopRow(FixedRows());
    }
  });
  CellsChanged(TRect(0, ARow, ColCount() - 1, ARow + ACount));
}

// Keeps the first row for each text in the column and ignores case: A, b, a, B leaves A and b.
// Empty texts count as equal too, so one row with an empty cell remains. Fixed and footer rows are
// neither compared nor removed.
void TAdvStringGrid::RemoveDuplicates(int ACol, bool) {
  const int col = RemapCol(ACol);
  std::unordered_set<std::string> kept;
  Locked([&] {
    int r = FixedRows();
    while (r < RowCount() - FFixedFooters) {
      if (!kept.insert(AnsiUpperCase(GetCellEx(col, r))).second) {
        RemoveRowsInternal(r, 1);
        // The next row has moved up into r, so r must not advance after a removal.
        continue;
      }
      ++r;
    }
  });
}

// ARow is a display row. Persistent flags are kept by real row and need the mapping; without
// disjunct selection the selected range decides, and its ends may come in either order.
bool TAdvStringGrid::RowIsSelected(int ARow) {
  if (FMouseActions->GetDisjunctRowSelect())
    return GetRowSelect(FMouseActions->GetRowSelectPersistent() ? RemapRowInv(ARow) : ARow);
  const TGridRect s = Selection();
  return ARow >= std::min(s.Top, s.Bottom) && ARow <= std::max(s.Top, s.Bottom);
}

void TAdvStringGrid::RemoveSelectedRows() {
  Locked([&] {
    if (FMouseActions->GetDisjunctRowSelect()) {
      // Goes from the bottom up, so that a removal does not renumber the rows still to be looked
      // at.
      for (int r = RowCount() - FFixedFooters - 1; r >= FixedRows(); --r)
        if (RowIsSelected(r)) RemoveRowsInternal(r, 1);
      return;
    }
    const TGridRect s = Selection();
    for (int r = std::max(s.Top, s.Bottom); r >= std::min(s.Top, s.Bottom); --r) RemoveRowsInternal(r, 1);
  });
}

void TAdvStringGrid::RemoveUnSelectedRows() {
  Locked([&] {
    int r = FixedRows();
    while (r < RowCount() - FFixedFooters) {
      if (RowIsSelected(r)) {
        ++r;
        continue;
      }
      const int before = RowCount();
      RemoveRowsInternal(r, 1);
      // A removal that took nothing away would meet the same row for ever, so the loop ends.
      if (RowCount() == before) break;
    }
  });
}

// Hiding a row brings the next one up to the same display position, so r advances only past rows
// that stay. HideRows is given real row numbers.
void TAdvStringGrid::HideSelectedRows() {
  Locked([&] {
    int r = FixedRows();
    while (r < RowCount()) {
      if (!RowIsSelected(r)) {
        ++r;
        continue;
      }
      const int before = RowCount();
      HideRows(RemapRowInv(r), RemapRowInv(r));
      // If the row could not be hidden, it is stepped over; otherwise the loop would not end.
      if (RowCount() == before) ++r;
    }
  });
}

void TAdvStringGrid::HideUnSelectedRows() {
  Locked([&] {
    int r = FixedRows();
    while (r < RowCount()) {
      if (RowIsSelected(r)) {
        ++r;
        continue;
      }
      const int before = RowCount();
      HideRows(RemapRowInv(r), RemapRowInv(r));
      // The same guard as in HideSelectedRows: an unselected row that stays visible is passed by.
      if (RowCount() == before) ++r;
    }
  });
}

// ---- inserting -----------------------------------------------------------------------------------------

void TAdvStringGrid::InsertRows(int ARow, int ACount, bool UpdateCellControls) {
  if (ACount <= 0) return;
  // A position equal to the row count appends.
  ARow = std::clamp(ARow, 0, RowCount());
  // The rows go before display row ARow: hidden rows just above it stay above them.
  InsertRowsAt(ARow, ACount, RemapRowInv(ARow), UpdateCellControls);
}

// ARow is the display position and ARealRow the real one. With a negative ARealRow neither blocks
// nor hidden records are touched and no undo step is recorded; the real position is then worked
// out just for the cell controls.
void TAdvStringGrid::InsertRowsAt(int ARow, int ACount, int ARealRow, bool UpdateCellControls) {
  if (ACount <= 0) return;
  const int n = RowCount();
  ARow = std::clamp(ARow, 0, n);
  const int real = ARealRow >= 0 ? ARealRow : RemapRowInv(ARow);
  if (ARealRow >= 0) SplitBlocksAcrossRow(ARealRow);
  // What the store kept past the rows is no part of the new ones.
  for (int r = n; r < n + ACount; ++r) DropRow(r);
  SetRowCountEx(n + ACount);
  // The new rows are added at the end and turned into place. With 5 rows, inserting 2 at row 2
  // brings rows 5 and 6 to 2 and 3, and old rows 2 to 4 become 4 to 6.
  RotateRows(ARow, n, n + ACount);
  // The turn also brings along whatever heights stood past the old rows, so the new rows are set
  // back to the default.
  for (int r = ARow; r < ARow + ACount; ++r) SetRowHeightRaw(r, FDefaultRowHeight);
  // The new rows go before ARealRow, so a hidden record with exactly that index moves down as
  // well. The map is invalidated afterwards because it depends on these indexes.
  if (ARealRow >= 0) {
    for (auto& g : FHiddenRowItems)
      if (g->GetIdx() >= ARealRow) g->SetIdx(g->GetIdx() + ACount);
    if (FUndoRedo && !FUndoRedo->Applying()) FUndoRedo->RowsInserted(ARealRow, ACount);
  }
  InvalidateRowMap();
  RowHeightsChanged();
  // New rows start as not modified. A flag vector that ends before ARow needs no gap.
  if (FShowModified->GetEnabled() && static_cast<std::size_t>(ARow) < FModifiedRowFlags.size())
    FModifiedRowFlags.insert(FModifiedRowFlags.begin() + ARow, static_cast<std::size_t>(ACount), 0);
  if (UpdateCellControls && FCellControls->Count() > 0) {
    for (int i = 0; i < FCellControls->Count(); ++i)
      if (FCellControls->GetControl(i)->Y >= real) FCellControls->GetControl(i)->Y += ACount;
    CellControlsUpdate();
  }
  Invalidate();
  if (!Destroying()) CellsChanged(TRect(0, ARow, ColCount() - 1, ARow + ACount));
}

// Source[i] is the old display row that lands at First + i; an entry below First asks for a new
// empty row. With First 1, 4 rows and Source 3, -1, 1, old row 3 goes to 1, row 2 is new, old row
// 1 goes to 3 and old row 2 is dropped. Entries from First up must be below the old row count and
// appear once, because the row data is moved out.
void TAdvStringGrid::ReorderRows(int First, const std::vector<int>& Source) {
  const int n = RowCount(), m = First + static_cast<int>(Source.size());
  std::vector<TGridStore::TRowData> rows;
  std::vector<int> heights;
  rows.reserve(static_cast<std::size_t>(n - First));
  // Takes every row from First on out of the store before putting one back, so that no row is
  // overwritten while it still waits to move.
  for (int d = First; d < n; ++d) {
    heights.push_back(RowHeights(d));
    rows.push_back(FStore.TakeRow(d));
  }
  // Rows left over (named by no entry) drop their object references: the caller freed the objects.
  std::vector<char> kept(rows.size(), 0);
  for (int src : Source)
    if (src >= First) kept[static_cast<std::size_t>(src - First)] = 1;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!kept[i])
      for (int c = 0, used = rows[i].CellsUsed(); c < used; ++c)
        if (TObject* o = rows[i].GetObject(c)) ObjectSlotChanging(c, -1, o, nullptr);
  // As row insertions do, new rows past the old count take nothing the store kept there.
  for (int r = n; r < m; ++r) DropRow(r);
  TBaseGrid::SetRowCount(m);
  FDataRowCount = RowCount();
  FMaxRowCount = std::max(FMaxRowCount, RowCount());
  // Rearranges a flag vector in the same way as the rows. Flags above First stay, and new rows or
  // rows the vector did not reach get 0.
  auto follow = [&](std::vector<std::uint8_t>& flags) {
    if (flags.size() <= static_cast<std::size_t>(First)) return;
    std::vector<std::uint8_t> old(flags.begin() + First, flags.end());
    flags.resize(static_cast<std::size_t>(First));
    for (int src : Source)
      flags.push_back(src >= First && static_cast<std::size_t>(src - First) < old.size() ? old[static_cast<std::size_t>(src - First)]
                                                                                          : 0);
  };
  follow(FModifiedRowFlags);
  // Persistent flags belong to real rows and do not follow display positions.
  if (!FMouseActions->GetRowSelectPersistent()) follow(FRowSelectFlags);
  // The reverse of Source: for each old row its new position, or -1 if it was dropped. The cell
  // controls are moved by it, and those of dropped rows keep their position.
  std::vector<int> to(rows.size(), -1);
  for (int i = 0; i < static_cast<int>(Source.size()); ++i) {
    const int d = First + i, src = Source[static_cast<std::size_t>(i)];
    if (src >= First) {
      to[static_cast<std::size_t>(src - First)] = d;
      FStore.PutRow(d, std::move(rows[static_cast<std::size_t>(src - First)]));
      SetRowHeightRaw(d, heights[static_cast<std::size_t>(src - First)]);
    } else {
      SetRowHeightRaw(d, FDefaultRowHeight);
    }
  }
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* item = FCellControls->GetControl(i);
    if (item->Y >= First && item->Y < n && to[static_cast<std::size_t>(item->Y - First)] >= 0)
      item->Y = to[static_cast<std::size_t>(item->Y - First)];
  }
  InvalidateRowMap();
  RowHeightsChanged();
  if (Row() >= RowCount()) SetRowEx(RowCount() - 1);
  if (TopRow() >= RowCount()) SetTopRow(std::max(std::min(FixedRows(), RowCount() - 1), 0));
  CellControlsUpdate();
  Invalidate();
}

// The limit is the total count, hidden rows included, so the highest position appends after the
// last real row.
void TAdvStringGrid::InsertRealRow(int ARealRow) {
  ARealRow = std::clamp(ARealRow, 0, TotalRowCount());
  InsertRowsAt(RemapRow(ARealRow), 1, ARealRow, true);
}

void TAdvStringGrid::RemoveRealRow(int ARealRow) {
  if (ARealRow < 0 || ARealRow >= TotalRowCount()) return;
  // RemoveRows works on display rows, and a hidden row has none, so it is shown first.
  if (IsHiddenRow(ARealRow)) UnHideRows(ARealRow, ARealRow);
  RemoveRows(RemapRow(ARealRow), 1);
}

// With nodes in the grid, the node-aware insertions take over and want real rows: a row without a
// parent is inserted as a normal row, another as a child. The event comes last, when the new row
// is already there.
void TAdvStringGrid::DoInsertRow(int ARow) {
  if (FNodeCount == 0) InsertRows(ARow, 1, true);
  else if (GetParentRow(ARow) == -1) InsertNormalRow(RemapRowInv(ARow));
  else InsertChildRow(RemapRowInv(ARow), 0);
  if (OnAutoInsertRow) OnAutoInsertRow(this, ARow);
}

// With nodes, rows go through the node-aware removals by real row. Without them, the last
// remaining normal row is cleared rather than removed, unless FFixedRowAlways is set. The event
// follows in each case and carries the display row number from before the removal.
void TAdvStringGrid::DoDeleteRow(int ARow) {
  if (FNodeCount > 0) {
    if (GetParentRow(ARow) == -1) RemoveNormalRow(RemapRowInv(ARow));
    else RemoveChildRow(RemapRowInv(ARow));
  } else if (RowCount() - FixedRows() - FFixedFooters == 1 && !FFixedRowAlways) ClearRows(ARow, 1);
  else RemoveRowsInternal(ARow, 1);
  if (OnAutoDeleteRow) OnAutoDeleteRow(this, ARow);
}

void TAdvStringGrid::AddRow() {
  if (FFloatingFooter->GetVisible()) {
    // The new row goes before the footer's row.
    InsertRows(RowCount() - 1, 1, true);
    // The count has already grown. With 10 rows the new row goes in at 9, the footer moves to 10,
    // and RowCount() - 2 of now 11 is 9, the new row.
    if (FFloatingFooter->GetFooterStyle() == fsFixedLastRow) ClearRows(RowCount() - 2, 1);
    return;
  }
  InsertRows(RowCount(), 1, true);
  ClearRows(RowCount() - 1, 1);
}

namespace {
// Moves the cells of a hidden row as the store moves its columns: [First, Last) turned so that
// Middle comes first.
void RotateRecordCells(TGridStore::TRowData& Row, int First, int Middle, int Last) {
  // The texts are copied out as strings before the first Put, because the cells they are read from
  // are then overwritten.
  std::vector<AnsiString> texts;
  std::vector<TObject*> objects;
  for (int c = First; c < Last; ++c) {
    texts.emplace_back(Row.View(c));
    objects.push_back(Row.GetObject(c));
  }
  std::rotate(texts.begin(), texts.begin() + (Middle - First), texts.end());
  std::rotate(objects.begin(), objects.begin() + (Middle - First), objects.end());
  for (int c = First; c < Last; ++c) {
    Row.Put(c, texts[static_cast<std::size_t>(c - First)]);
    Row.PutObject(c, objects[static_cast<std::size_t>(c - First)]);
  }
}
}  // namespace

// ACol is a real column, hidden ones counted, and the total count appends. Contents, hidden
// records and visibility flags are handled by real column, the widths by shown column.
void TAdvStringGrid::InsertCols(int ACol, int ACount) {
  if (ACount <= 0) return;
  const int total = TotalColCount();
  ACol = std::clamp(ACol, 0, total);
  // Read before the column map changes, because the widths further down are inserted at the old
  // shown position.
  const int displ = RemapColInv(ACol);
  SplitBlocksAcrossCol(ACol);
  // The new columns are the ones past the last; they turn into place.
  for (int r = 0; r < std::max(RowCount(), FMaxRowCount); ++r)
    for (int c = total; c < total + ACount; ++c) {
      // An object left in the slot is reported as gone before it is cleared, so that the object
      // bookkeeping stays right. The rows run up to FMaxRowCount to include those the store keeps
      // past the current end.
      if (TObject* o = FStore.GetObject(c, r)) {
        ObjectSlotChanging(c, r, o, nullptr);
        FStore.PutObject(c, r, nullptr);
      }
      FStore.Put(c, r, {});
    }
  // With 5 columns, inserting 2 at column 2 moves column 5 to 2 and then 6 to 3. The first move
  // pushes old columns 2 to 4 up by one and leaves 6 where it is.
  for (int i = 0; i < ACount; ++i) FStore.MoveCol(total + i, ACol + i);
  for (auto& g : FHiddenRowItems) {
    // A hidden row's cells past the columns are no part of the new ones either.
    for (int c = total; c < total + ACount; ++c) {
      g->PutObject(c, nullptr);
      g->Row().Put(c, {});
    }
    RotateRecordCells(g->Row(), ACol, total, total + ACount);
    g->SetColumns(g->Columns() + ACount);
  }
  // New columns are visible and have no remembered hidden width.
  if (static_cast<std::size_t>(ACol) < FVisibleColFlags.size())
    FVisibleColFlags.insert(FVisibleColFlags.begin() + ACol, static_cast<std::size_t>(ACount), true);
  if (static_cast<std::size_t>(ACol) < FHiddenColWidths.size())
    FHiddenColWidths.insert(FHiddenColWidths.begin() + ACol, static_cast<std::size_t>(ACount), 0);
  InvalidateColMap();
  const int oldCols = ColCount();
  SetColCountEx(oldCols + ACount);
  if (!FColWidths.empty()) {
    // The vector must reach the old column count before the insertion, or the position could lie
    // past its end. It is cut to the new count afterwards.
    FColWidths.resize(static_cast<std::size_t>(std::max<int>(oldCols, static_cast<int>(FColWidths.size()))),
                      FDefaultColWidth);
    FColWidths.insert(FColWidths.begin() + displ, static_cast<std::size_t>(ACount), FDefaultColWidth);
    FColWidths.resize(static_cast<std::size_t>(ColCount()));
    ColWidthsChanged();
  }
  if (FUndoRedo && !FUndoRedo->Applying()) FUndoRedo->ColsInserted(ACol, ACount);
  Invalidate();
}

// Takes real columns. The shown count falls by the shown ones alone and the hidden count by the
// rest: removing three columns of which one is hidden lowers ColCount by 2 and FHiddenColCount by
// 1.
void TAdvStringGrid::RemoveCols(int ACol, int ACount) {
  const int total = TotalColCount();
  if (ACol < 0 || ACol >= total || ACount <= 0) return;
  ACount = std::min(ACount, total - ACol);
  int hidden = 0;
  // The shown positions are collected now, because the flags they come from are erased before the
  // widths are cut.
  std::vector<int> shownDispl;
  for (int c = ACol; c < ACol + ACount; ++c) {
    if (IsHiddenColumn(c)) ++hidden;
    else shownDispl.push_back(RemapColInv(c));
  }
  // The last shown column stays, and so does every cell of a removal that cannot happen.
  if (static_cast<int>(shownDispl.size()) >= ColCount()) return;
  // Blocks are split and the undo step is recorded while the cells still have their contents.
  SplitBlocksInCols(ACol, ACol + ACount - 1);
  if (FUndoRedo && !FUndoRedo->Applying()) FUndoRedo->ColsRemoved(ACol, ACount);
  ClearRealRect(ACol, 0, ACol + ACount - 1, RowCount() - 1, false);
  // Each move takes the column now at ACol to the end, so the index stays the same. Of 6 columns,
  // removing 2 from column 1 gives the order 0 3 4 5 1 2, and the last two are then blanked.
  for (int i = 0; i < ACount; ++i) FStore.MoveCol(ACol, total - 1);
  for (int r = 0; r < std::max(RowCount(), FMaxRowCount); ++r)
    for (int c = total - ACount; c < total; ++c) {
      if (TObject* o = FStore.GetObject(c, r)) {
        ObjectSlotChanging(c, r, o, nullptr);
        FStore.PutObject(c, r, nullptr);
      }
      FStore.Put(c, r, {});
    }
  for (auto& g : FHiddenRowItems) {
    TGridStore::TRowData& row = g->Row();
    // The removed cells' objects stop counting this row; the grid frees what nothing holds.
    for (int c = ACol; c < ACol + ACount; ++c) g->PutObject(c, nullptr);
    RotateRecordCells(row, ACol, ACol + ACount, std::max(total, ACol + ACount));
    for (int c = total - ACount; c < total; ++c) row.Put(c, {});
    g->SetColumns(std::max(0, g->Columns() - ACount));
  }
  EraseRange(FVisibleColFlags, ACol, ACount);
  EraseRange(FHiddenColWidths, ACol, ACount);
  FHiddenColCount -= hidden;
  InvalidateColMap();
  if (!FColWidths.empty()) {
    // Erases from the highest position down, so that the lower ones stay valid.
    for (auto it = shownDispl.rbegin(); it != shownDispl.rend(); ++it)
      if (static_cast<std::size_t>(*it) < FColWidths.size()) FColWidths.erase(FColWidths.begin() + *it);
  }
  TBaseGrid::SetColCount(ColCount() - static_cast<int>(shownDispl.size()));
  ColWidthsChanged();
  CellsChanged(TRect(ACol, 0, ACol + ACount, RowCount() - 1));
}

// Joins the texts of the normal rows into ToCol and then removes FromCol. Trim takes off the blank
// that a space separator would leave beside an empty cell. If FromCol lies before ToCol, the
// joined column ends up one position lower.
void TAdvStringGrid::MergeCols(int ToCol, int FromCol, const AnsiString& Separator) {
  for (int r = FixedRows(); r < RowCount(); ++r)
    SetCellEx(ToCol, r, Trim(GetCellEx(ToCol, r) + Separator + GetCellEx(FromCol, r)));
  RemoveCols(FromCol, 1);
}

// ---- clearing ------------------------------------------------------------------------------------------

void TAdvStringGrid::ClearRealRect(int ACol1, int ARow1, int ACol2, int ARow2, bool RemapColumns) {
  // Rows are display rows; columns are shown ones with RemapColumns and real ones without. While
  // the grid is being destroyed, the texts are left alone and no change is announced; the cell
  // properties still go.
  const bool destroying = Destroying();
  // A block the rectangle covers only in part stays whole: it loses its text (which all its cells
  // show) but never its extent, so no cell it covers comes out with an older text of its own. A
  // block covered wholly goes with its cells' properties.
  auto covered = [&](const TBlock& b) {
    // Spans count the cells beyond the base, hence the inclusive end: a block at row 4 with SpanY
    // 2 covers rows 4 to 6. Each one is mapped to its shown position before it is compared.
    for (int rr = b.Row; rr <= b.Row + b.SpanY; ++rr) {
      const int d = ShownRowOf(rr);
      if (d < ARow1 || d > ARow2) return false;
      for (int cc = b.Col; cc <= b.Col + b.SpanX; ++cc) {
        const int x = RemapColumns ? ShownColOf(cc) : cc;
        if (x < ACol1 || x > ACol2) return false;
      }
    }
    return true;
  };
  for (int r = ARow1; r <= ARow2; ++r) {
    for (int c = ACol1; c <= ACol2; ++c) {
      const int col = RemapColumns ? RemapCol(c) : c;
      if (col < 0 || r < 0) continue;
      // The text first: a cell of a merged block clears its base cell's text while it still
      // knows the block.
      if (!destroying && !GetCellEx(col, r).empty()) {
        SetCellEx(col, r, AnsiString());
        if (col != c) RepaintCell(c, r);
      }
      TBlock b;
      if (!destroying && !FSortScratch && HasCellProperties(col, r) && BlockOf(col, RealRowOf(r), b) && !covered(b))
        continue;
      if (HasCellProperties(col, r)) {
        if (FSortScratch) NilCell(col, r);
        else SetCellProperties(col, r, nullptr);
      }
    }
  }
  if (!destroying)
    CellsChanged(RemapColumns ? TRect(RemapCol(ACol1), ARow1, RemapCol(ACol2), ARow2) : TRect(ACol1, ARow1, ACol2, ARow2));
}

// With FExportHiddenColumns set, the column numbers are taken as shown ones and mapped; otherwise
// they are used as real ones.
void TAdvStringGrid::ClearRect(int ACol1, int ARow1, int ACol2, int ARow2) {
  ClearRealRect(ACol1, ARow1, ACol2, ARow2, FExportHiddenColumns);
}

void TAdvStringGrid::ClearRows(int ARow, int ACount) {
  if (RowCount() > 0 && ColCount() > 0 && ACount > 0)
    ClearRealRect(0, ARow, TotalColCount() - 1, ARow + ACount - 1, false);
}

void TAdvStringGrid::ClearCols(int ACol, int ACount) {
  if (RowCount() > 0 && ColCount() > 0 && ACount > 0) ClearRect(ACol, 0, ACol + ACount - 1, RowCount() - 1);
}

void TAdvStringGrid::ClearNormalCols(int ACol, int ACount) {
  if (RowCount() > 0 && ColCount() > 0 && ACount > 0)
    ClearRect(ACol, FixedRows(), ACol + ACount - 1, RowCount() - FFixedFooters - 1);
}

// Spares the fixed columns on both sides. The rows are taken as given, so a fixed row in the range
// is cleared too.
void TAdvStringGrid::ClearNormalRows(int ARow, int ACount) {
  if (RowCount() > 0 && ColCount() > 0 && ACount > 0)
    ClearRealRect(FixedCols(), ARow, TotalColCount() - FFixedRightCols - 1, ARow + ACount - 1, false);
}

void TAdvStringGrid::ClearNormalCells() {
  // Without fixed columns, column 0 lies in the cleared range, so the nodes are removed before the
  // cells.
  if (FixedCols() == 0 && FNodeCount > 0) RemoveAllNodes();
  if (RowCount() > 0 && ColCount() > 0)
    ClearRealRect(FixedCols(), FixedRows(), TotalColCount() - FFixedRightCols - 1, RowCount() - FFixedFooters - 1,
                  false);
}

// Empties fixed cells and footers along with the rest. Nodes go first, except while the grid is
// being destroyed.
void TAdvStringGrid::Clear() {
  if (FNodeCount > 0 && !Destroying()) RemoveAllNodes();
  if (RowCount() > 0 && ColCount() > 0) ClearRealRect(0, 0, TotalColCount() - 1, RowCount() - 1, false);
  FTypeAheadText = AnsiString();
}

void TAdvStringGrid::ClearSelection() {
  // Neighbouring selected rows or columns are cleared as one rectangle, so that a block they cover
  // wholly, of any shape, goes (a clear of one row or column at a time would see each part alone).
  auto runs = [](int First, int End, auto&& Selected, auto&& Clear) {
    // End is exclusive. Selected positions 2, 3 and 5 give two calls, for 2 to 3 and for 5 to 5.
    for (int i = First; i < End;) {
      if (!Selected(i)) {
        ++i;
        continue;
      }
      int j = i;
      while (j + 1 < End && Selected(j + 1)) ++j;
      Clear(i, j);
      i = j + 1;
    }
  };
  if (FMouseActions->GetDisjunctRowSelect()) {
    runs(FixedRows(), RowCount(), [&](int r) { return RowIsSelected(r); },
         [&](int a, int b) { ClearRows(a, b - a + 1); });
  } else if (FMouseActions->GetDisjunctColSelect()) {
    // Selected columns are shown ones: the cells cleared are the real ones behind them.
    runs(FixedCols(), ColCount(), [&](int c) { return GetColSelect(c); },
         [&](int a, int b) { ClearRealRect(a, 0, b, RowCount() - 1, true); });
  } else {
    const TGridRect s = GetSelectionEx();
    ClearRealRect(s.Left, s.Top, s.Right, s.Bottom, true);
  }
}

// ---- splitting and merging runs -------------------------------------------------------------------------

void TAdvStringGrid::SplitColumnCells(int ACol) {
  int r = 0;
  while (r < RowCount() - FFixedFooters - 1) {
    if (IsYMergedCell(ACol, r)) {
      // The span must be read before the split, which takes it away. A block at row 3 with a span
      // of 2 continues the search at row 6.
      const int next = r + CellSpan(ACol, r).y + 1;
      SplitCells(ACol, r);
      r = next;
    } else {
      ++r;
    }
  }
}

void TAdvStringGrid::SplitRowCells(int ARow) {
  int c = 0;
  while (c < ColCount() - FFixedRightCols - 1) {
    // A negative span would put next at or before c and stall the loop, so such a cell is passed
    // by singly.
    if (IsMergedCell(c, ARow) && CellSpan(c, ARow).x >= 0) {
      const int next = c + CellSpan(c, ARow).x + 1;
      SplitCells(c, ARow);
      c = next;
    } else {
      ++c;
    }
  }
}

void TAdvStringGrid::SplitAllCells() { SplitEveryBlock(); }

// Merges runs of equal neighbouring texts between the fixed rows and the footers; empty texts
// count as equal. Without MainMerge, two rows stay together only if RowSpanIdentical agrees as
// well.
void TAdvStringGrid::MergeColumnCells(int ACol, bool MainMerge) {
  const int last = RowCount() - FFixedFooters - 1;
  int start = FixedRows();
  // Runs one past the last row so that the final run is closed too. With A in rows 1 to 3 and B in
  // row 4, the run ends at r = 4 and three cells are merged from row 1.
  for (int r = FixedRows() + 1; r <= last + 1; ++r) {
    const bool same = r <= last && GetCellEx(ACol, r) == GetCellEx(ACol, r - 1) &&
                      (MainMerge || RowSpanIdentical(r, r - 1));
    if (same) continue;
    if (r - start >= 2) MergeCells(ACol, start, 1, r - start);
    start = r;
  }
}

// Works across a row as MergeColumnCells works down a column, between the fixed columns on both
// sides, with ColSpanIdentical as the extra condition.
void TAdvStringGrid::MergeRowCells(int ARow, bool MainMerge) {
  const int last = ColCount() - FFixedRightCols - 1;
  int start = FixedCols();
  for (int c = FixedCols() + 1; c <= last + 1; ++c) {
    const bool same = c <= last && GetCellEx(c, ARow) == GetCellEx(c - 1, ARow) &&
                      (MainMerge || ColSpanIdentical(c, c - 1));
    if (same) continue;
    if (c - start >= 2) MergeCells(start, ARow, c - start, 1);
    start = c;
  }
}

// ---- text queries ----------------------------------------------------------------------------------------

bool TAdvStringGrid::IsWideCell(int ACol, int ARow) { return GetCellEx(ACol, ARow).rfind("|\\", 0) == 0; }

// Searches row by row from the top left, fixed cells included, and stops at the first exact match.
// It compares the stored text directly, so case counts. ACol and ARow are left as they were when
// nothing matches.
bool TAdvStringGrid::IsCell(const AnsiString& S, int& ACol, int& ARow) const {
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c)
      if (FStore.View(c, r) == S) {
        ACol = c;
        ARow = r;
        return true;
      }
  return false;
}

// Hidden columns and rows, the remapping between display and real indices, the save range, the
// column order, and the row and column operations that keep them in step. No window is needed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "tests/widgets/grid/CountedProps.h"
#include "widgets/grid/AdvGrid.h"

namespace {

// Each cell's text names its own real column and row ("4:1" is column 4, row 1), so after any
// hide, move or removal the text found in a place tells where that cell came from. The grid gets
// no owner, so the returned pointer alone destroys it.
std::unique_ptr<TAdvStringGrid> Filled(int cols, int rows) {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(cols);
  g->SetRowCountEx(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g->SetCellEx(c, r, std::to_string(c) + ":" + std::to_string(r));
  return g;
}

TEST(HiddenColumns, RemapWithColumnsOneAndThreeHidden) {
  auto g = Filled(6, 3);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(g->RemapCol(c), c) << "identity with nothing hidden";
  g->SetColWidths(1, 11);
  g->SetColWidths(3, 33);
  g->SetColWidths(4, 44);
  g->HideColumn(1);
  g->HideColumn(3);
  EXPECT_EQ(g->ColCount(), 4);
  EXPECT_EQ(g->NumHiddenColumns(), 2);
  // RemapCol goes from a display column to a real one. With real columns 1 and 3 hidden, 0, 2, 4
  // and 5 remain in that order, so display 2 gives real 4, and RemapColInv takes 4 back to 2.
  const int displToReal[] = {0, 2, 4, 5};
  for (int d = 0; d < 4; ++d) EXPECT_EQ(g->RemapCol(d), displToReal[d]) << d;
  EXPECT_EQ(g->RemapColInv(4), 2);
  EXPECT_EQ(g->RemapColInv(5), 3);
  // ColWidths counts display columns: display 2 is real column 4, whose width was set to 44 before
  // anything was hidden.
  EXPECT_EQ(g->ColWidths(2), 44) << "widths moved left with the display columns";
  EXPECT_EQ(g->GetCellEx(g->RemapCol(2), 1), "4:1");
  EXPECT_TRUE(g->IsHiddenColumn(3));
  // Past the shown columns: past the real ones too, never column 0.
  EXPECT_EQ(g->RemapCol(4), 6);
  // Past the shown columns each hidden one still adds one, so two hidden columns turn 10 into 12.
  EXPECT_EQ(g->RemapCol(10), 12);
  // The columns come back in the opposite order to their hiding, and each must bring the width it
  // had before.
  g->UnHideColumn(3);
  g->UnHideColumn(1);
  EXPECT_EQ(g->ColCount(), 6);
  EXPECT_EQ(g->ColWidths(1), 11);
  EXPECT_EQ(g->ColWidths(3), 33);
  EXPECT_EQ(g->ColWidths(4), 44);
  EXPECT_EQ(g->GetCellEx(3, 2), "3:2") << "hiding moves no cell";
}

TEST(HiddenColumns, ColumnsPast512HideAndMapLikeTheFirstOnes) {
  auto g = Filled(700, 2);
  g->HideColumns(510, 515);
  g->HideColumn(650);
  // Six columns from 510 to 515 and column 650 make seven, which leaves 700 - 7 = 693 shown.
  EXPECT_EQ(g->NumHiddenColumns(), 7);
  EXPECT_EQ(g->ColCount(), 693);
  EXPECT_TRUE(g->IsHiddenColumn(513));
  EXPECT_TRUE(g->IsHiddenColumn(650));
  EXPECT_EQ(g->RemapCol(509), 509);
  EXPECT_EQ(g->RemapCol(510), 516);
  EXPECT_EQ(g->RemapCol(640), 646);
  // Six hidden columns below would give 644 + 6 = 650, but 650 is hidden itself, so the next shown
  // column, 651, is the answer.
  EXPECT_EQ(g->RemapCol(644), 651);
  EXPECT_EQ(g->RemapColInv(651), 644);
  // Real index 700 is one past the last column and maps to 700 - 7 = 693, one past the last
  // display column.
  EXPECT_EQ(g->RemapColInv(700), 693);
  // SetAllColWidths takes a real column even while others are hidden, unlike ColWidths: real 600
  // is display 594 here, and both ways of asking must give the same width.
  g->SetAllColWidths(600, 12);
  EXPECT_EQ(g->GetAllColWidths(600), 12);
  EXPECT_EQ(g->ColWidths(g->RemapColInv(600)), 12);
  g->InsertCols(520, 2);  // flags shift with the columns past 512 too
  EXPECT_TRUE(g->IsHiddenColumn(652));
  EXPECT_FALSE(g->IsHiddenColumn(650));
  EXPECT_EQ(g->GetCellEx(652, 1), "650:1");
  g->RemoveCols(511, 3);  // two of them hidden
  // Real columns 511 to 513 all lie in the hidden range 510 to 515, so the hidden count falls from
  // 7 to 4. The insertion had made 702 columns, of which 699 remain, and the column that began as
  // 650 goes from 652 to 649 with its flag and texts.
  EXPECT_EQ(g->NumHiddenColumns(), 4);
  EXPECT_EQ(g->TotalColCount(), 699);
  EXPECT_EQ(g->GetCellEx(649, 1), "650:1");
  EXPECT_TRUE(g->IsHiddenColumn(649));
  g->UnHideColumnsAll();
  EXPECT_EQ(g->NumHiddenColumns(), 0);
  EXPECT_EQ(g->ColCount(), 699);
}

TEST(HiddenColumns, TheLastShownColumnNeverHides) {
  auto g = Filled(2, 2);
  // The range asks for both columns, but one must stay so that the grid keeps a display column;
  // the request is cut short, not refused as a whole.
  g->HideColumns(0, 1);
  EXPECT_EQ(g->ColCount(), 1);
  EXPECT_EQ(g->NumHiddenColumns(), 1);
}

TEST(HiddenColumns, TheSelectionsTextAndClearingReachTheRealColumnsShown) {
  auto g = Filled(5, 4);
  g->HideColumn(1);
  g->SetSelection(TGridRect(1, 1, 2, 2));  // display columns 1..2 are real columns 2..3
  // Tabs part the columns and a line break parts the rows, with none after the last row. Hidden
  // column 1 leaves no empty field behind.
  EXPECT_EQ(g->SelectedText(), "2:1\t3:1\r\n2:2\t3:2");
  g->ClearSelection();
  EXPECT_EQ(g->GetCellEx(2, 1), "");
  EXPECT_EQ(g->GetCellEx(3, 2), "");
  EXPECT_EQ(g->GetCellEx(1, 1), "1:1") << "the hidden column keeps its cells";
  EXPECT_EQ(g->GetCellEx(4, 1), "4:1");
}

TEST(HiddenRows, RowsTwoToFourOfTenHideShowAndFollowInsertsAndRemovalsAbove) {
  auto g = Filled(3, 10);
  // The height and the property object are set before hiding, on rows 3 and 4, so that both must
  // travel into the hidden records and back.
  g->SetRowHeights(3, 31);
  g->GetCellProperties(1, 4)->SetReadOnly(true);
  g->HideRows(2, 4);
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->NumHiddenRows(), 3);
  EXPECT_EQ(g->TotalRowCount(), 10);
  // The row names run opposite to the column ones: RemapRowInv goes from display to real, RemapRow
  // from real to display. With rows 2 to 4 hidden, display row 2 is real row 5.
  EXPECT_EQ(g->RemapRowInv(2), 5);
  EXPECT_EQ(g->RemapRow(5), 2);
  // GetCellEx takes a real column but a display row. GetCellsEx, used below on a hidden row, takes
  // the real row.
  EXPECT_EQ(g->GetCellEx(0, 2), "0:5");
  g->HideRows(1, 3);  // rows 2 and 3 are hidden already: only row 1 goes
  EXPECT_EQ(g->NumHiddenRows(), 4);
  EXPECT_EQ(g->GetCellsEx(0, 3), "0:3") << "each record keeps its own texts";
  g->UnHideRow(1);
  g->RemoveRows(0, 1);  // a row above: the records move up with their rows
  // With row 1 shown again the hidden rows are 2 to 4. Removing row 0 makes them 1 to 3, so the
  // first record holds 1.
  EXPECT_EQ(g->HiddenRowItem(0)->GetIdx(), 1);
  g->InsertRows(0, 1);  // an insertion above moves them down too
  EXPECT_EQ(g->HiddenRowItem(0)->GetIdx(), 2);
  // The old row 0 went with the removal and the inserted one is empty, so it gets a text of its
  // own to be told apart in the list below.
  g->SetCellEx(0, 0, "new");
  g->UnHideRows(2, 4);
  EXPECT_EQ(g->NumHiddenRows(), 0);
  // Back between the neighbours they were hidden between.
  const char* expected[] = {"new", "0:1", "0:2", "0:3", "0:4", "0:5"};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(g->GetCellEx(0, r), expected[r]) << r;
  EXPECT_EQ(g->RowHeights(3), 31);
  EXPECT_TRUE(g->GetReadOnly(1, 4)) << "the property object came back with its row";
}

TEST(HiddenRows, AHiddenRowInsideAMergedBlockKeepsReadsAndWritesInTheBlock) {
  auto g = Filled(4, 7);
  g->MergeCells(1, 2, 2, 3);  // real columns 1..2, rows 2..4
  g->HideRow(3);
  ASSERT_EQ(g->RemapRowInv(3), 4);
  g->SetCellEx(2, 3, "W");  // display row 3 is real row 4, inside the block
  EXPECT_EQ(g->GetCellEx(1, 2), "W");
  EXPECT_EQ(g->GetCellEx(1, 1), "1:1") << "no write outside the block";
  EXPECT_EQ(g->BaseCell(2, 3), TPoint(1, 2));
  // CellSpan counts the cells beyond the base, not the whole size: two columns give 1, and shown
  // rows 2 and 4 give 1 although the block is three real rows high.
  EXPECT_EQ(g->CellSpan(1, 2), TPoint(1, 1)) << "two shown rows of three";
  g->HideRow(2);  // the base row itself: the block reads and writes its base's text still
  EXPECT_EQ(g->GetCellEx(1, 2), "W");
  // With real rows 2 and 3 hidden, display row 2 is real row 4, the only shown row of the block,
  // so its left cell answers as the base while the text stays in hidden real row 2.
  EXPECT_EQ(g->BaseCell(2, 2), TPoint(1, 2)) << "the first shown cell stands for the block";
  g->SetCellEx(1, 2, "V");
  EXPECT_EQ(g->GetCellsEx(1, 2), "V");
  g->UnHideRowsAll();
  EXPECT_EQ(g->GetCellEx(1, 1), "1:1");
  for (int r = 2; r <= 4; ++r) EXPECT_EQ(g->GetCellEx(2, r), "V") << r;
  g->SplitCells(2, 4);
  // While merged, every cell of the block reads the base's text. The writes of "W" and "V" went to
  // the base alone, so the split uncovers the text this cell had before.
  EXPECT_EQ(g->GetCellEx(2, 4), "2:4") << "the hidden cells kept their own texts";
}

// Removing a column or row a block reaches splits it, its hidden rows too, while the thousands of
// empty rows around it are passed.
TEST(HiddenRows, RemovingAColumnOrRowOfABlockOverAHiddenRowSplitsIt) {
  for (bool byCol : {true, false}) {
    SCOPED_TRACE(byCol ? "column" : "row");
    auto g = Filled(4, 7);
    g->SetRowCountEx(20000);
    g->MergeCells(1, 2, 2, 3);  // real columns 1..2, rows 2..4
    g->HideRow(3);
    if (byCol)
      g->RemoveCols(2, 1);
    else
      g->RemoveRows(3, 1);  // display row 3 is real row 4, the block's last
    g->UnHideRowsAll();
    // Rows 2 and 3 belonged to the block in both cases. Taking out real row 4 leaves just these
    // two of it, while taking out column 2 leaves row 4 as well.
    for (int r = 2; r <= 3; ++r) {
      EXPECT_EQ(g->BaseCell(1, r), TPoint(1, r)) << r;
      EXPECT_EQ(g->CellSpan(1, r), TPoint(0, 0)) << r;
    }
    EXPECT_EQ(g->GetCellEx(1, 3), "1:3") << "the hidden cell kept its own text";
  }
}

TEST(HiddenRows, HidingEveryRowLeavesTheLastShownAndCyclesAddNoRow) {
  auto g = Filled(2, 5);
  // Without a fixed row, row 0 may be hidden too, so the range really covers the whole grid.
  g->SetFixedRowsEx(0);
  for (int cycle = 0; cycle < 3; ++cycle) {
    g->HideRows(0, 4);
    EXPECT_EQ(g->RowCount(), 1);
    EXPECT_EQ(g->GetCellEx(0, 0), "0:4") << "the range's last row stays";
    g->UnHideRowsAll();
    // Each cycle starts from the rows the last one gave back, so a row added or lost in one would
    // carry into the next; the assertion stops there.
    ASSERT_EQ(g->RowCount(), 5) << cycle;
    ASSERT_EQ(g->TotalRowCount(), 5) << cycle;
  }
  TIntList all(-1, -1);
  for (int r = 0; r < 5; ++r) all.Add(r);
  g->HideRowList(&all);
  EXPECT_EQ(g->RowCount(), 1);
  g->UnHideRowList();
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g->GetCellEx(1, r), "1:" + std::to_string(r));
}

TEST(HiddenRows, HidingEveryRowBelowTheFixedOnesGivesTheirCountBackWithTheRows) {
  auto g = Filled(2, 4);  // one fixed row
  // Both passes use the same grid: the second, through the list calls, can only succeed if the
  // first gave back all the rows and the fixed row.
  for (bool list : {false, true}) {
    if (list) {
      TIntList rows(-1, -1);
      for (int r = 1; r < 4; ++r) rows.Add(r);
      g->HideRowList(&rows);
    } else {
      g->HideRows(1, 3);
    }
    ASSERT_EQ(g->RowCount(), 1) << list;
    EXPECT_EQ(g->FixedRows(), 0) << "the class library lowers the fixed rows with the count";
    if (list) g->UnHideRowList();
    else g->UnHideRowsAll();
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->FixedRows(), 1) << "the header row is a header again";
  }
}

TEST(HiddenRows, LoweringTheRowCountBelowHiddenRowsKeepsThem) {
  auto g = Filled(2, 10);
  g->HideRows(5, 7);
  g->SetRowCountEx(4);  // shown rows 0..3 stay; 4, 8 and 9 leave the count
  // SetRowCountEx counts shown rows only, so 4 shown and 3 hidden make 7 in total.
  EXPECT_EQ(g->TotalRowCount(), 7);
  g->UnHideRowsAll();
  const char* expected[] = {"0:0", "0:1", "0:2", "0:3", "0:5", "0:6", "0:7"};
  ASSERT_EQ(g->RowCount(), 7);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(g->GetCellEx(0, r), expected[r]) << r;
}

TEST(HiddenRows, RemovingRowsAroundAHiddenOneKeepsItBetweenItsNeighbours) {
  auto g = Filled(2, 8);
  g->HideRow(4);
  g->RemoveRows(2, 3);  // display rows 2..4 = real rows 2, 3 and 5: the hidden row lay between them
  g->UnHideRowsAll();
  // Hidden real row 4 comes back at index 2, after row 1 and before row 6, its nearest neighbours
  // still there.
  const char* expected[] = {"0:0", "0:1", "0:4", "0:6", "0:7"};
  ASSERT_EQ(g->RowCount(), 5);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g->GetCellEx(0, r), expected[r]) << r;
}

TEST(HiddenRows, HideRowListAndUnHideRowListMoveEveryRowOnce) {
  auto g = Filled(2, 9);
  g->SetRowHeights(6, 40);
  TIntList list(0, 0);
  for (int v : {1, 2, 6, 8}) list.Add(v);
  g->HideRowList(&list);
  EXPECT_EQ(g->RowCount(), 5);
  const char* shown[] = {"0:0", "0:3", "0:4", "0:5", "0:7"};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g->GetCellEx(0, r), shown[r]);
  // The records stand in row order 1, 2, 6, 8, so item 2 is row 6, the one given a height of 40.
  EXPECT_EQ(g->HiddenRowItem(2)->GetHeight(), 40);
  g->UnHideRowList();
  for (int r = 0; r < 9; ++r) EXPECT_EQ(g->GetCellEx(0, r), "0:" + std::to_string(r));
  EXPECT_EQ(g->RowHeights(6), 40);
}

TEST(HiddenRows, HidingRowsAndDestroyingTheGridFreesTheirPropertyObjectsOnce) {
  // Under the address sanitizer a leak or a second free of a hidden row's property object shows.
  int alive = 0;
  auto g = Filled(3, 6);
  // The grid takes ownership of each object passed in; the test deletes none itself.
  for (int r = 0; r < 6; ++r) g->SetCellProperties(1, r, new CountedProps(g.get(), &alive));
  g->HideRows(1, 3);
  g->HideRowsEx(4, 4);
  g->SetObjectsEx(2, 2, g.get());  // a property object made inside a hidden row's record
  // Hiding moves the objects into the records without freeing or copying one, so all six are still
  // counted.
  EXPECT_EQ(alive, 6);
  g.reset();
  EXPECT_EQ(alive, 0);
}

TEST(HiddenRows, RowsKeptPastALoweredCountAndHiddenRowsAreAllFreedWithTheGrid) {
  // A removal lowers the highest row count the grid remembers below the rows the store keeps past
  // a lowered count; a hidden row released at teardown must not land on one of them.
  int alive = 0;
  auto g = Filled(3, 10);
  for (int r = 0; r < 10; ++r) g->SetCellProperties(1, r, new CountedProps(g.get(), &alive));
  // Rows 4 to 9 leave the count but their property objects are not freed yet. The removal and the
  // hiding then leave one shown row, one hidden row and those kept rows, and teardown must free
  // the objects of all three kinds.
  g->SetRowCountEx(4);
  g->RemoveRows(1, 2);
  g->HideRow(1);
  g.reset();
  EXPECT_EQ(alive, 0);
}

TEST(SaveRange, FixedCellsInOrOut) {
  auto g = Filled(6, 8);
  g->SetFixedRightCols(1);
  g->SetFixedFooters(1);
  struct Case {
    bool fixed;
    int startCol, startRow, endCol, endRow, cols, rows;
  } cases[] = {{true, 0, 0, 5, 7, 6, 8}, {false, 1, 1, 4, 6, 4, 6}};
  for (const Case& c : cases) {
    g->SetExportFixedCells(c.fixed);
    EXPECT_EQ(g->GetSaveStartCol(), c.startCol);
    EXPECT_EQ(g->GetSaveStartRow(), c.startRow);
    EXPECT_EQ(g->GetSaveEndCol(), c.endCol);
    EXPECT_EQ(g->GetSaveEndRow(), c.endRow);
    EXPECT_EQ(g->GetSaveColCount(), c.cols);
    EXPECT_EQ(g->GetSaveRowCount(), c.rows);
  }
}

TEST(ColumnOrder, MovesAreRecordedAndResetBringsEveryColumnBack) {
  auto g = Filled(5, 2);
  g->MoveColumn(1, 4);
  g->MoveColumn(3, 0);
  std::vector<int> order;
  for (int p = 0; p < 5; ++p) order.push_back(g->ColumnAtPosition(p));
  // The first move turns 0 1 2 3 4 into 0 2 3 4 1. The second takes what then stands at position
  // 3, column 4, to the front, so both arguments are current positions and not original columns.
  EXPECT_EQ(order, (std::vector<int>{4, 0, 2, 3, 1}));
  EXPECT_EQ(g->ColumnPosition(1), 4);
  // A column that does not exist has position -1.
  EXPECT_EQ(g->ColumnPosition(9), -1);
  EXPECT_EQ(g->GetCellEx(0, 1), "4:1");
  g->ResetColumnOrder();
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(g->ColumnAtPosition(p), p);
    EXPECT_EQ(g->GetCellEx(p, 1), std::to_string(p) + ":1");
  }
}

TEST(ColumnOrder, MovingAColumnPastAHiddenOneMovesTheRealColumns) {
  auto g = Filled(5, 2);
  g->HideColumn(2);
  g->MoveColumn(1, 2);  // display 1 (real 1) to display 2 (real 3)
  // Real column 1 passes hidden column 2 on its way to real place 3, so the hidden column shifts
  // left to index 1. Either index is accepted here, because the order of the texts is what is
  // checked.
  g->UnHideColumn(g->IsHiddenColumn(1) ? 1 : 2);
  std::vector<std::string> row;
  for (int c = 0; c < 5; ++c) row.push_back(g->GetCellEx(c, 1));
  EXPECT_EQ(row, (std::vector<std::string>{"0:1", "2:1", "3:1", "1:1", "4:1"}));
}

TEST(RowOperations, RemovalPastTheEndRemovesUpToTheLastRow) {
  auto g = Filled(2, 6);
  g->GetCellProperties(1, 5)->SetReadOnly(true);
  g->FocusCell(1, 5);
  // Only rows 4 and 5 exist from the start row on, so ten asked for become two and the count falls
  // from 6 to 4. The focused row 5 is among them.
  g->RemoveRows(4, 10);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->Row(), 3) << "the current row was removed: the new last row is current";
  g->RemoveRows(4, 1);  // at RowCount: nothing
  // The other two removal calls stop at the last row as well: 4 rows become 3, then 2.
  g->RemoveRowsInternal(3, 5);
  g->RemoveRowsEx(2, 5);
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->GetCellEx(0, 1), "0:1");
  g->SetRowCountEx(6);
  EXPECT_EQ(g->GetCellEx(0, 4), "") << "removed rows do not come back when the count grows";
}

TEST(RowOperations, InsertedRowsAreEmptyWithTheDefaultHeightAndMovePropertiesDown) {
  auto g = Filled(3, 8);
  // The pointer is kept to check identity after the insertion: two rows put in at 3 move row 5,
  // with its object and its height, to row 7.
  TCellProperties* p = g->GetCellProperties(1, 5);
  g->SetRowHeights(5, 50);
  g->InsertRows(3, 2);
  EXPECT_EQ(g->RowCount(), 10);
  EXPECT_EQ(g->GetGridObject(1, 7), p) << "the same object, not a copy";
  EXPECT_EQ(g->RowHeights(7), 50);
  EXPECT_EQ(g->RowHeights(3), g->GetDefaultRowHeight());
  EXPECT_EQ(g->GetCellEx(1, 3), "");
  EXPECT_FALSE(g->HasCellProperties(1, 4));
  g->AddRow();
  EXPECT_EQ(g->RowCount(), 11);
  EXPECT_EQ(g->GetCellEx(0, 10), "");
}

TEST(RowOperations, TheKeysInsertAndDeleteRowsButTheOnlyNormalRowIsOnlyCleared) {
  auto g = Filled(2, 3);
  std::vector<std::string> events;
  g->OnAutoInsertRow = [&](TObject*, int r) { events.push_back("insert " + std::to_string(r)); };
  g->OnAutoDeleteRow = [&](TObject*, int r) { events.push_back("delete " + std::to_string(r)); };
  g->DoInsertRow(1);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->GetCellEx(0, 2), "0:1");
  g->DoDeleteRow(1);
  // The first deletion takes the inserted empty row, the second the row "0:1". That leaves the
  // header and one normal row, which the third only empties, though it reports its event like the
  // others.
  g->DoDeleteRow(1);
  EXPECT_EQ(g->RowCount(), 2);
  g->DoDeleteRow(1);
  EXPECT_EQ(g->RowCount(), 2) << "the last normal row stays, emptied";
  EXPECT_EQ(g->GetCellEx(0, 1), "");
  EXPECT_EQ(events, (std::vector<std::string>{"insert 1", "delete 1", "delete 1", "delete 1"}));
}

TEST(RowOperations, RemoveDuplicatesIgnoresCaseAndKeepsTheFirst) {
  auto g = Filled(2, 6);
  const AnsiString texts[] = {"head", "Bak", "BAK", "bak", "Другой"_a, "ДРУГОЙ"_a};
  for (int r = 0; r < 6; ++r) g->SetCellEx(1, r, texts[r]);
  g->RemoveDuplicates(1, true);
  // Rows 2 and 3 repeat "Bak" and row 5 repeats row 4, so six rows become three. Case must be
  // folded for the Cyrillic letters as well as the Latin ones.
  ASSERT_EQ(g->RowCount(), 3);
  EXPECT_EQ(g->GetCellEx(0, 1), "0:1");
  EXPECT_EQ(g->GetCellEx(0, 2), "0:4");
}

TEST(Clearing, ClearRectUnderExportHiddenColumnsAndTheWholeGridWithHiddenColumns) {
  auto g = Filled(5, 4);
  g->HideColumn(1);
  g->SetExportHiddenColumns(true);
  g->ClearRect(2, 1, 5, 1);  // display 2..3 = real 3..4; display 4..5 lie past the shown columns
  EXPECT_EQ(g->GetCellEx(0, 1), "0:1") << "a display column past the shown ones never reaches column 0";
  EXPECT_EQ(g->GetCellEx(1, 1), "1:1");
  EXPECT_EQ(g->GetCellEx(2, 1), "2:1");
  EXPECT_EQ(g->GetCellEx(3, 1), "");
  EXPECT_EQ(g->GetCellEx(4, 1), "");
  g->ClearNormalRows(2, 1);
  EXPECT_EQ(g->GetCellEx(1, 2), "") << "hidden columns are cleared with their rows";
  g->GetCellProperties(1, 3)->SetReadOnly(true);
  // Clear reaches further than the calls above: the fixed cells, the hidden column and the
  // property objects go too.
  g->Clear();
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(g->GetCellEx(c, r), "") << c << "," << r;
  EXPECT_FALSE(g->HasCellProperties(1, 3));
}

TEST(Clearing, ClearRectOverPartOfABlockClearsItsBaseCell) {
  auto g = Filled(4, 4);
  g->MergeCells(1, 1, 2, 2);
  g->SetCellEx(1, 1, "block");
  // The rectangle covers just the lower right cell, but a block has a single text, held in its
  // base cell (1,1), so that is the text emptied.
  g->ClearRect(2, 2, 2, 2);
  EXPECT_EQ(g->GetGridCell(1, 1), "");
}

TEST(RowOperations, MergeAndSplitRunsOfEqualCells) {
  auto g = Filled(6, 6);
  const char* row[] = {"h", "A", "A", "B", "C", "C"};
  for (int c = 0; c < 6; ++c) g->SetCellEx(c, 2, row[c]);
  g->MergeRowCells(2, true);
  // The run A A in columns 1 and 2 gives one extra column and no extra row. B stands alone and
  // stays unmerged.
  EXPECT_EQ(g->CellSpan(1, 2), TPoint(1, 0));
  EXPECT_FALSE(g->IsMergedCell(3, 2));
  EXPECT_EQ(g->CellSpan(4, 2), TPoint(1, 0));
  g->SplitRowCells(2);
  EXPECT_FALSE(g->IsMergedCell(1, 2));
  for (int r = 1; r < 5; ++r) g->SetCellEx(3, r, r < 4 ? "x" : "y");
  g->GetMergedColumns()->Add(3);
  // Rows 1 to 3 hold "x", so the block has two rows beyond its base; "y" in row 4 ends the run.
  EXPECT_EQ(g->CellSpan(3, 1), TPoint(0, 2)) << "the merged-columns list merges as it changes";
  int c = -1, r = -1;
  // IsCell searches for the text and writes the place found into c and r.
  EXPECT_TRUE(g->IsCell("y", c, r));
  EXPECT_EQ(TPoint(c, r), TPoint(3, 4));
  EXPECT_FALSE(g->IsCell("zz", c, r));
  // The two columns are joined into column 1 with the separator between their texts, and column 2
  // is removed, so six columns become five.
  g->MergeCols(1, 2, "-");
  EXPECT_EQ(g->GetCellEx(1, 5), "1:5-2:5");
  EXPECT_EQ(g->ColCount(), 5);
}

}  // namespace

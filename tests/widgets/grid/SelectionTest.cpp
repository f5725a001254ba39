// The selection sets beside the range selection (rows with their order, columns, single cells,
// modified rows), the selection's text, and the per-cell appearance accessors with row colours,
// cell controls and zoom. No window is needed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/StdCtrls.h"
#include "widgets/grid/AdvGrid.h"

namespace {

// Each test gets its own 5 by 8 grid, built without an owner, so nothing but the fixture frees it.
// Row 0 and column 0 are fixed, which is why ranges in the tests start at 1.
class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    g = std::make_unique<TAdvStringGrid>(nullptr);
    g->SetColCountEx(5);
    g->SetRowCountEx(8);
    // Each text is "column:row", so column 1, row 2 holds "1:2". Swapped indexes therefore show up
    // directly in the text tests.
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 5; ++c) g->SetCellEx(c, r, std::to_string(c) + ":" + std::to_string(r));
  }
  std::unique_ptr<TAdvStringGrid> g;
};

TEST_F(Selection, DisjunctRowsKeepTheirOrderAndAskBeforeEachChange) {
  g->GetMouseActions()->SetDisjunctRowSelect(true);
  std::vector<std::string> events;
  g->OnRowDisjunctSelect = [&](TObject*, int r, bool s, bool& allow) {
    events.push_back("ask " + std::to_string(r) + (s ? "+" : "-"));
    // The answer goes back through the reference. Refusing row 6 leaves "ask 6+" in the log with
    // no "did 6" after it.
    allow = r != 6;
  };
  g->OnRowDisjunctSelected = [&](TObject*, int r) { events.push_back("did " + std::to_string(r)); };
  g->SetRowSelect(5, true);
  g->SetRowSelect(2, true);
  g->SetRowSelect(5, true);  // again: asked and told, not listed twice
  g->SetRowSelect(6, true);  // refused
  EXPECT_EQ(events, (std::vector<std::string>{"ask 5+", "did 5", "ask 2+", "did 2", "ask 5+", "did 5", "ask 6+"}));
  EXPECT_EQ(g->GetSelectedRowCount(), 2);
  // The list follows the order of selection, not the row numbers: 5 was chosen first, so it comes
  // before 2. An index past the end gives -1 instead of an exception.
  EXPECT_EQ(g->GetSelectedRow(0), 5);
  EXPECT_EQ(g->GetSelectedRow(1), 2);
  EXPECT_EQ(g->GetSelectedRow(2), -1);
  EXPECT_FALSE(g->GetRowSelect(6));
  EXPECT_EQ(g->GetRowSelectCount(), 2);
  EXPECT_TRUE(g->IsSelected(1, 5));
  EXPECT_FALSE(g->IsSelected(0, 5)) << "fixed cells are never selected";
  // Taking out the first entry closes the gap, so row 2 moves from index 1 to index 0.
  g->SetRowSelect(5, false);
  EXPECT_EQ(g->GetSelectedRow(0), 2);
  g->ClearRowSelect();
  EXPECT_EQ(g->GetRowSelectCount(), 0);
  EXPECT_EQ(g->GetSelectedRowCount(), 0);
}

TEST_F(Selection, RowAndColumnIndexesAreChecked) {
  // Valid rows are 0 to 7 and valid columns 0 to 4, so the table holds the nearest values outside
  // each end. Rows go through the setter and columns through the getter.
  struct Case {
    int index;
    bool row;
    const char* message;
  } cases[] = {{-1, true, "Invalid row accessed"},
               {8, true, "Invalid row accessed"},
               {-1, false, "Invalid column accessed"},
               {5, false, "Invalid column accessed"}};
  for (const Case& c : cases) {
    try {
      if (c.row) g->SetRowSelect(c.index, true);
      else g->GetColSelect(c.index);
      // Reached only when nothing was thrown; without it a missing check would pass unnoticed.
      ADD_FAILURE() << c.index;
    } catch (const EAdvGridError& e) {
      EXPECT_EQ(AnsiString(e.Message()), c.message);
    }
  }
  g->HideRows(2, 3);
  EXPECT_NO_THROW(g->SetRowSelect(7, true)) << "the bound counts hidden rows";
}

TEST_F(Selection, RangeModeReadsTheRangeSelection) {
  // The rectangle is left, top, right, bottom with both ends included, so this covers rows 3, 4
  // and 5.
  g->SetSelectionEx(TGridRect(1, 3, 2, 5));
  EXPECT_TRUE(g->GetRowSelect(4));
  EXPECT_FALSE(g->GetRowSelect(6));
  EXPECT_EQ(g->GetSelectedRowCount(), 3);
  const int expected[] = {3, 4, 5, -1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g->GetSelectedRow(i), expected[i]);
  g->UnSelectRows(3, 2);  // nothing without the disjunct switch
  EXPECT_TRUE(g->GetRowSelect(3));
  // The arguments are a start and a count: rows 2 and 3, across all non-fixed columns 1 to 4.
  // SelectCols works the same way and spans rows 1 to 7.
  g->SelectRows(2, 2);
  EXPECT_EQ(g->GetSelectionEx(), TGridRect(1, 2, 4, 3));
  g->SelectCols(2, 2);
  EXPECT_EQ(g->GetSelectionEx(), TGridRect(2, 1, 3, 7));
}

TEST_F(Selection, SelectToRowSelectWholeOrAdding) {
  g->GetMouseActions()->SetDisjunctRowSelect(true);
  g->SetRowSelect(6, true);
  // Row 6 lies outside this range, so adding rows 2 to 4 to the set makes four, while replacing
  // the set leaves three.
  g->SetSelectionEx(TGridRect(1, 2, 1, 4));
  g->SelectToRowSelect(false);
  EXPECT_EQ(g->GetRowSelectCount(), 4) << "adding keeps row 6";
  g->SelectToRowSelect(true);
  EXPECT_EQ(g->GetRowSelectCount(), 3);
  EXPECT_FALSE(g->GetRowSelect(6));
  g->GetMouseActions()->SetDisjunctColSelect(true);
  g->SelectToColSelect(true);
  EXPECT_TRUE(g->GetColSelect(1));
  EXPECT_EQ(g->GetColSelectCount(), 1);
  // Five columns from 3 would run to 7. Only 3 and 4 exist, and together with column 1 from the
  // range they make three.
  g->SelectCols(3, 5);  // stops at the last column
  EXPECT_EQ(g->GetColSelectCount(), 3);
  g->ClearColSelect();
  EXPECT_EQ(g->GetColSelectCount(), 0);
}

TEST_F(Selection, SelectedCellsCountTheRangeAndKeepCellsPast65535) {
  g->SetSelectionEx(TGridRect(1, 2, 3, 3));
  // Three columns by two rows give 6. These cells still count after the disjunct switch goes on,
  // so the two single cells below bring the total to 8.
  EXPECT_EQ(g->GetSelectedCellsCount(), 6);
  EXPECT_EQ(g->GetSelectedCell(0), TPoint(1, 2));
  g->GetMouseActions()->SetDisjunctCellSelect(true);
  g->SetSelectedCells(1, 70000, true);
  g->SetSelectedCells(70001, 4, true);
  EXPECT_TRUE(g->GetSelectedCells(1, 70000));
  // 70000 - 65536 is 4464, the row that a key cut to 16 bits would wrongly report as selected.
  EXPECT_FALSE(g->GetSelectedCells(1, 70000 - 65536)) << "no aliasing past 16 bits";
  EXPECT_EQ(g->GetSelectedCellsCount(), 8);
  g->SetSelectedCells(1, 70000, false);
  EXPECT_FALSE(g->GetSelectedCells(1, 70000));
  // Unlike GetSelectedRow, which answers -1, an index past the end raises here.
  EXPECT_THROW(g->GetSelectedCell(99), EListError);
  g->ClearSelectedCells();
  // Clearing the cells also shrinks the range to the first non-fixed cell.
  EXPECT_EQ(g->GetSelectionEx(), TGridRect(1, 1, 1, 1));
}

TEST_F(Selection, SelectedTextInRangeAndDisjunctMode) {
  g->SetSelectionEx(TGridRect(1, 1, 2, 2));
  EXPECT_EQ(g->SelectedText(), "1:1\t2:1\r\n1:2\t2:2");
  g->GetMouseActions()->SetDisjunctRowSelect(true);
  g->FocusCell(1, 2);
  g->SetRowSelect(5, true);
  g->SetRowSelect(2, true);
  // Rows come out in grid order although 5 was selected before 2, and just column 1 of each is in
  // the text.
  EXPECT_EQ(g->SelectedText(), "1:2\r\n1:5");
  g->SetCellEx(1, 5, "two\r\nlines");
  g->MultiLineClipboard = true;
  g->SetMultilinecells(true);
  // The line break inside the cell becomes a vertical tab and the cell is quoted, so it cannot be
  // taken for the end of a row.
  EXPECT_EQ(g->SelectedText(), "1:2\r\n\"two\vlines\"");
}

TEST_F(Selection, ModifiedRowsFollowInsertsAndRemovals) {
  g->GetShowModified()->SetEnabled(true);
  g->SetRowModified(3, true);
  g->SetRowModified(6, true);
  EXPECT_EQ(g->ModifiedRowCount(), 2);
  // The new row at 2 pushes the marks from 3 and 6 to 4 and 7. Removing rows 1 and 2 then pulls
  // them back to 2 and 5.
  g->InsertRows(2, 1);
  EXPECT_TRUE(g->GetRowModified(4));
  g->RemoveRows(1, 2);
  EXPECT_TRUE(g->GetRowModified(2));
  EXPECT_TRUE(g->GetRowModified(5));
  // A row beyond the grid answers false and does not raise.
  EXPECT_FALSE(g->GetRowModified(100));
  g->ClearModifiedRows();
  EXPECT_EQ(g->ModifiedRowCount(), 0);
}

TEST_F(Selection, HideSelectionAndUnHideAfterTheRowsShrank) {
  g->SetSelectionEx(TGridRect(2, 5, 3, 6));
  g->HideSelection();
  EXPECT_TRUE(g->GetSelectionHidden());
  EXPECT_FALSE(g->IsSelected(2, 5));
  g->UnHideSelection();
  EXPECT_EQ(g->GetSelectionEx(), TGridRect(2, 5, 3, 6));
  g->HideSelection();
  // The remembered range covers rows 5 and 6, which no longer exist in a grid of four rows, so it
  // cannot be restored.
  g->SetRowCountEx(4);
  g->UnHideSelection();
  EXPECT_EQ(g->GetSelectionEx(), TGridRect(1, 1, 1, 1)) << "the first non-fixed cell";
}

TEST_F(Selection, RowUpdateReportsEachChangeOfTheCurrentRowOnce) {
  std::vector<std::pair<int, int>> seen;
  g->OnRowUpdate = [&](TObject*, int o, int n) { seen.emplace_back(o, n); };
  g->SetRowEx(3);
  g->SetRowEx(3);
  g->SetRowEx(5);
  // The first change reports -1 as the old row. The second call with 3 changes nothing and adds no
  // entry.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-1, 3}, {3, 5}}));
}

// ---- appearance ------------------------------------------------------------------------------------------

TEST_F(Selection, AppearanceReadsCreateNothingExceptReadOnlyAndWordWrap) {
  EXPECT_EQ(g->GetColors(2, 2), clNone);
  EXPECT_EQ(g->GetFontSizes(2, 2), 0);
  EXPECT_EQ(g->GetAlignments(2, 2), taLeftJustify);
  EXPECT_EQ(g->GetFontNames(2, 2), "");
  EXPECT_FALSE(g->HasCellProperties(2, 2));
  EXPECT_FALSE(g->GetReadOnly(2, 2));
  // The GetReadOnly call just above created the cell's properties; the reads before it left the
  // cell without any.
  EXPECT_TRUE(g->HasCellProperties(2, 2));
  g->SetColors(3, 3, clRed);
  g->SetFontColors(3, 3, clBlue);
  g->SetFontStyles(3, 3, TFontStyles{fsBold});
  g->SetAlignments(3, 3, taRightJustify);
  EXPECT_EQ(g->GetColors(3, 3), clRed);
  EXPECT_EQ(g->GetFontColors(3, 3), clBlue);
  EXPECT_TRUE(g->GetFontStyles(3, 3).Contains(fsBold));
  EXPECT_EQ(g->GetAlignments(3, 3), taRightJustify);
}

TEST_F(Selection, ARowColourClearedKeepsMergesReadOnlyAndObjects) {
  g->MergeCells(1, 4, 2, 1);
  g->SetReadOnly(3, 4, true);
  g->GetCellProperties(4, 4)->SetEditor(edComboList);
  TObject tag;
  g->SetObjectEx(4, 4, &tag);
  g->HideColumn(4);
  g->SetRowColor(4, clYellow);
  g->SetRowFontColor(4, clRed);
  EXPECT_EQ(g->GetColors(2, 4), clYellow);
  EXPECT_EQ(g->GetColors(4, 4), clYellow) << "hidden columns take the row colour too";
  // Clearing the row colour also drops the row's font colour, though nothing resets that
  // separately.
  g->SetRowColor(4, clNone);
  EXPECT_NE(g->GetColors(1, 4), clYellow);
  EXPECT_NE(g->GetFontColors(3, 4), clRed);
  // The span counts the extra cells, so a merge of two columns by one row reads as 1 and 0.
  EXPECT_EQ(g->CellSpan(1, 4), TPoint(1, 0)) << "the merge stays";
  EXPECT_TRUE(g->GetReadOnly(3, 4));
  EXPECT_EQ(g->GetCellProperties(4, 4)->GetEditor(), edComboList);
  EXPECT_EQ(g->GetObjectEx(4, 4), &tag);
  EXPECT_FALSE(g->HasCellProperties(0, 4)) << "fixed columns are left alone";
}

TEST_F(Selection, CellControlsCountEachCellOnce) {
  TButton a(nullptr), b(nullptr);
  g->SetCellControls(2, 3, &a);
  // The second control takes the place of the first in the same cell, so both counts stay at 1.
  g->SetCellControls(2, 3, &b);
  EXPECT_EQ(g->CellControlCount(), 1);
  EXPECT_EQ(g->CellControls()->Count(), 1);
  EXPECT_EQ(g->GetCellControls(2, 3), &b);
  EXPECT_EQ(b.Parent(), g.get());
  g->SetCellControls(2, 3, nullptr);
  EXPECT_EQ(g->CellControlCount(), 0);
  EXPECT_EQ(g->CellControls()->Count(), 0);
  // The buttons are locals and die before the fixture's grid, so they are detached from their
  // parent first.
  b.SetParent(nullptr);
  a.SetParent(nullptr);
}

TEST_F(Selection, ZoomStepsWithinTenEitherWayAndKeepsSizesAboveZero) {
  g->SetColWidths(1, 1);
  const int w2 = g->ColWidths(2), h1 = g->RowHeights(1);
  for (int i = 0; i < 11; ++i) g->Zoom(1);
  EXPECT_EQ(g->ZoomLevel(), 10);
  EXPECT_EQ(g->ColWidths(2), w2 + 10) << "the eleventh step does nothing";
  EXPECT_EQ(g->RowHeights(1), h1 + 10);
  // Twenty steps lead from 10 down to -10; the other five do nothing.
  for (int i = 0; i < 25; ++i) g->Zoom(-1);
  EXPECT_EQ(g->ZoomLevel(), -10);
  EXPECT_EQ(g->ColWidths(2), w2 - 10);
  g->Zoom(5);
  g->Zoom(-1);
  // The width goes from 1 up to 11, back down to 1 after ten steps and stays there. Zoom(5) then
  // makes it 6 and Zoom(-1) makes it 5.
  EXPECT_EQ(g->ColWidths(1), 5) << "a width never goes to 0: it stayed 1 on the way down";
}

TEST_F(Selection, PrintTablesAndVersion) {
  EXPECT_EQ(g->GetVersion(), "4.0.0.1");
  // The print tables take indexes far beyond the grid's five columns; -1 and 513 are out of range.
  g->SetPrintColWidth(511, 7);
  EXPECT_EQ(g->GetPrintColWidth(511), 7);
  for (int bad : {-1, 513}) {
    try {
      g->GetPrintColOffset(bad);
      ADD_FAILURE() << bad;
    } catch (const EAdvGridError& e) {
      EXPECT_EQ(AnsiString(e.Message()), "Columns is not in valid range");
    }
  }
}

}  // namespace

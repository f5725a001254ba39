// Column and row sizing: the stretched column, content sizing with its limits, fitting the columns
// into the width, running numbers and exchanging columns and rows.
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/StdCtrls.h"
#include "platform/winsys/WinSysControl.h"

namespace {

class GridSizing : public GridTest {
 public:
  TAdvStringGrid* g = nullptr;
  // Adds up all columns, fixed ones included, without the grid lines between them.
  int SumWidths() {
    int s = 0;
    for (int c = 0; c < g->ColCount(); ++c) s += g->ColWidths(c);
    return s;
  }
};

TEST_F(GridSizing, StretchColumnFillsTheClientWidth) {
  struct Case {
    int cols, fixedCols, stretchCol, expectCol, expectWidth;
  };
  // 300 pixels of client: three columns of 64 leave 300 - 128 - 1 for the stretched one.
  const Case cases[] = {{3, 1, -1, 2, 171}, {3, 1, 1, 1, 171}, {1, 0, -1, 0, 300}};
  for (const Case& k : cases) {
    g = NewGrid<TAdvStringGrid>(k.cols, 4, 300, 200);
    g->SetFixedColsEx(k.fixedCols);
    g->SetDefaultColWidth(64);
    g->GetColumnSize()->SetStretchColumn(k.stretchCol);
    g->GetColumnSize()->SetStretch(true);
    g->StretchColumn(k.stretchCol);
    EXPECT_EQ(g->ColWidths(k.expectCol), k.expectWidth) << k.cols << " columns, stretch " << k.stretchCol;
    // Any later width change stretches again.
    if (k.cols > 1) {
      g->SetColWidths(0, 40);
      // The others now take 40 + 64 = 104, which leaves 300 - 104 - 1 = 195.
      EXPECT_EQ(g->ColWidths(k.expectCol), 300 - (SumWidths() - g->ColWidths(k.expectCol)) - 1);
    }
  }
}

TEST_F(GridSizing, StretchColumnRefusesAColumnBeyondTheGridAndSkipsWhenOthersFill) {
  g = NewGrid<TAdvStringGrid>(3, 4, 300, 200);
  g->SetDefaultColWidth(64);
  g->GetColumnSize()->SetStretch(true);
  try {
    // The indices run from 0 to 2, so 3 is the first one that is refused.
    g->StretchColumn(3);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Stretch column index out of range");
  }
  // The refused call must not have touched the last column.
  EXPECT_EQ(g->ColWidths(2), 64);
  // The others wider than the client while scrolled right: the stretched column keeps its width.
  g->GetColumnSize()->SetStretch(false);
  g->SetColCountEx(8);
  // Seven columns of 80 make 560 pixels, more than the client's 300, so nothing is left for the
  // last column.
  for (int c = 0; c < 7; ++c) g->SetColWidths(c, 80);
  g->SetColWidths(7, 33);
  g->SetLeftCol(3);
  g->GetColumnSize()->SetStretch(true);
  g->StretchColumn(-1);
  EXPECT_EQ(g->ColWidths(7), 33);
  // Scrolled fully left it falls back to the default width.
  g->SetLeftCol(1);
  g->StretchColumn(-1);
  EXPECT_EQ(g->ColWidths(7), 64);
}

TEST_F(GridSizing, ContentSizingTakesTheWidestCellWithinTheLimits) {
  g = NewGrid<TAdvStringGrid>(4, 5, 300, 200);
  g->SetCells(1, 1, "short");
  g->SetCells(1, 3, "a much longer text of this column");
  // The expectation is built from the grid's own measurement, so it holds whatever font is in use.
  const int text = g->GetCellTextSize(1, 3, false).x;
  const int margin = 2 * g->GetGridLineWidth() + 2 + g->GetXYOffset().x;
  g->SizeToWidth(1, false);
  EXPECT_EQ(g->ColWidths(1), text + margin);
  // GrowOnly keeps a wider column; without it the column shrinks to its content.
  g->SetColWidths(1, 400);
  g->SizeToWidth(1, true);
  EXPECT_EQ(g->ColWidths(1), 400);
  g->SizeToWidth(1, false);
  EXPECT_EQ(g->ColWidths(1), text + margin);
  // The handler may change the width; the limits still bound it.
  int asked = -1;
  // The handler asks for 500 and the column ends at 200, so the limit must be applied after the
  // handler has run.
  g->OnUpdateColumnSize = [&](TObject*, int ACol, int& AWidth) {
    asked = ACol;
    AWidth = 500;
  };
  g->SetAutoSizeMaxColWidth(200);
  g->AutoSizeCol(1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(g->ColWidths(1), 200);
  g->OnUpdateColumnSize = nullptr;
  // An empty column takes the minimum; AutoSizeColumns adds Extra within the limits.
  g->SetAutoSizeMinColWidth(30);
  // A maximum of 0 means no upper limit; it does not squeeze the columns to nothing.
  g->SetAutoSizeMaxColWidth(0);
  g->AutoSizeColumns(false, 5);
  // The empty column gets the minimum of 30 plus the extra 5.
  EXPECT_EQ(g->ColWidths(2), 35);
  EXPECT_EQ(g->ColWidths(1), text + margin + 5);
  EXPECT_EQ(g->ColWidths(0), 40) << "fixed columns are left alone without DoFixed";
}

TEST_F(GridSizing, RowSizingByLinesAndByContent) {
  g = NewGrid<TAdvStringGrid>(4, 5, 300, 200);
  TCanvas* c = g->Canvas();
  // Loads the cell's font into the canvas. Without it TextHeight would measure whatever font was
  // selected last, and h would not match the grid's own calculation.
  g->GetCellColor(g->FixedCols(), 2, TGridDrawState(), c->Brush(), c->Font());
  const int h = c->TextHeight("gh");
  g->SizeToLines(2, 3, 4);
  // A line takes its text height plus an eighth, in whole numbers. With h = 16 that is 18, so
  // three lines and the padding of 4 make 58.
  EXPECT_EQ(g->RowHeights(2), 4 + 3 * (h + h / 8));
  g->SetAutoSizeMaxRowHeight(30);
  g->SizeToLines(2, 3, 4);
  EXPECT_EQ(g->RowHeights(2), 30);
  g->SetAutoSizeMaxRowHeight(0);
  // A wrapped two-line text makes its row higher than a one-line row.
  g->SetCells(1, 3, "one\ntwo");
  g->SetCells(1, 4, "one");
  g->SizeToHeight(3, false);
  g->SizeToHeight(4, false);
  EXPECT_GT(g->RowHeights(3), g->RowHeights(4));
  // AutoSizeCells only grows rows and columns.
  g->SetRowHeights(4, 60);
  g->SetColWidths(1, 10);
  g->AutoSizeCells(false, 0, 0);
  EXPECT_EQ(g->RowHeights(4), 60);
  EXPECT_GT(g->ColWidths(1), 10);
}

TEST_F(GridSizing, AutoFitColumnsFillsTheWidthEvenFromZeroWidths) {
  g = NewGrid<TAdvStringGrid>(5, 4, 300, 200);
  {
    TGridOptions o = g->GetOptions();
    // Without vertical lines the column widths alone fill the client, so their sum can be compared
    // with 300 exactly. The options are a copy and have to be set back.
    o >> goVertLine >> goFixedVertLine;
    g->SetOptions(o);
  }
  const int widths[] = {40, 80, 20, 60, 30};
  // These add up to 230, so the columns have to grow; the comparisons below check that their order
  // by width survives.
  for (int c = 0; c < 5; ++c) g->SetColWidths(c, widths[c]);
  g->AutoFitColumns();
  EXPECT_EQ(SumWidths(), 300);
  EXPECT_GT(g->ColWidths(1), g->ColWidths(3));
  EXPECT_GT(g->ColWidths(3), g->ColWidths(0));
  // Every width 0: no proportions, the room is shared out (no division by zero).
  for (int c = 0; c < 5; ++c) g->SetColWidths(c, 0);
  g->AutoFitColumns();
  EXPECT_EQ(SumWidths(), 300);
  // With nothing to scale, 300 pixels over five columns give 60 each.
  EXPECT_EQ(g->ColWidths(1), 60);
}

TEST_F(GridSizing, RunningNumbersWithSkipBaseAndReverse) {
  struct Case {
    bool reverse;
    int base, skip;
    const char* expect[6];  // rows 0..5
  };
  // One fixed row and one footer row of six: rows 1..4 are numbered.
  const Case cases[] = {
      {false, 0, 1, {"", "", "2", "3", "4", ""}},
      {true, 0, 1, {"", "4", "3", "2", "", ""}},
      {false, 10, 0, {"", "11", "12", "13", "14", ""}},
  };
  for (const Case& k : cases) {
    g = NewGrid<TAdvStringGrid>(3, 6, 300, 200);
    g->SetFixedFooters(1);
    g->SetAutoNumberReverse(k.reverse);
    g->SetAutoNumberBase(k.base);
    g->SetAutoNumberSkip(k.skip);
    g->AutoNumberCol(1);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(g->Cells(1, r), k.expect[r]) << "row " << r << " reverse " << k.reverse;
  }
  g = NewGrid<TAdvStringGrid>(6, 3, 300, 200);
  // The right fixed column plays the part of the footer row: columns 1 to 4 are numbered, the
  // first is skipped and column 5 stays empty.
  g->SetFixedRightCols(1);
  g->SetAutoNumberSkip(1);
  g->AutoNumberRow(1);
  EXPECT_EQ(g->Cells(1, 1), "");
  EXPECT_EQ(g->Cells(2, 1), "2");
  EXPECT_EQ(g->Cells(4, 1), "4");
  EXPECT_EQ(g->Cells(5, 1), "");
}

TEST_F(GridSizing, SwapsExchangeTextsLooksSizesAndCellControls) {
  g = NewGrid<TAdvStringGrid>(5, 5, 300, 200);
  for (int r = 0; r < 5; ++r) {
    g->SetCells(1, r, "a" + AnsiString(std::to_string(r)));
    g->SetCells(3, r, "b" + AnsiString(std::to_string(r)));
  }
  g->SetColors(1, 2, clRed);
  g->SetColWidths(1, 70);
  // The sort column is an index, so it has to follow its contents: after the swap the b texts are
  // in column 1.
  g->GetSortSettings()->SetColumn(3);
  auto* box = new TCheckBox(form);
  g->SetCellControls(1, 2, box);
  g->SwapColumns(1, 3);
  EXPECT_EQ(g->Cells(1, 4), "b4");
  EXPECT_EQ(g->Cells(3, 4), "a4");
  EXPECT_EQ(g->GetColors(3, 2), clRed);
  EXPECT_NE(g->GetColors(1, 2), clRed);
  EXPECT_EQ(g->ColWidths(3), 70);
  EXPECT_EQ(g->ColWidths(1), 40);
  EXPECT_EQ(g->GetSortSettings()->GetColumn(), 1);
  EXPECT_EQ(g->GetCellControls(3, 2), box);
  EXPECT_EQ(g->CellControls()->ControlIndex(1, 2), -1);
  // The control has to move on the form too, not just in the grid's list.
  EXPECT_EQ(box->Left(), g->CellRect(3, 2).left);

  g->SetRowHeights(1, 33);
  // The columns are already exchanged here, so column 1 holds the b texts and the red cell with
  // its check box is (3,2), which moves to (3,1).
  g->SwapRows(1, 2);
  EXPECT_EQ(g->Cells(1, 2), "b1");
  EXPECT_EQ(g->Cells(1, 1), "b2");
  EXPECT_EQ(g->GetColors(3, 1), clRed);
  EXPECT_EQ(g->RowHeights(2), 33);
  EXPECT_EQ(g->RowHeights(1), 20);
  EXPECT_NE(g->CellControls()->ControlIndex(3, 1), -1);
  EXPECT_EQ(box->Top(), g->CellRect(3, 1).top);
  // The moved property objects belong to the grid once: changing the cell changes only it.
  g->SetColors(3, 1, clBlue);
  EXPECT_NE(g->GetColors(3, 2), clBlue);
}

TEST_F(GridSizing, SortSwapRowsKeepsTheCrossReferenceAndTheSingleColumn) {
  g = NewGrid<TAdvStringGrid>(4, 5, 300, 200);
  // The text gives column and row: cell (2,1) holds 21, so a moved cell still tells where it came
  // from.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) g->SetCells(c, r, AnsiString(std::to_string(c * 10 + r)));
  // Before any sort the cross-reference is empty: only the rows change.
  g->SortSwapRows(1, 3);
  EXPECT_EQ(g->SortXRef()->Count(), 0);
  EXPECT_EQ(g->Cells(2, 1), "23");
  EXPECT_EQ(g->Cells(2, 3), "21");
  // Fills in the identity order, so a swap shows up as entries 1 and 3 trading places.
  for (int r = 0; r < 5; ++r) g->SortXRef()->Add(r);
  g->SetRowHeights(1, 30);
  // This second swap undoes the first, so the texts are back in place while the cross-reference
  // and the row height have moved once.
  g->SortSwapRows(1, 3);
  EXPECT_EQ(g->SortXRef()->GetInteger(1), 3);
  EXPECT_EQ(g->SortXRef()->GetInteger(3), 1);
  EXPECT_EQ(g->RowHeights(3), 30);
  EXPECT_EQ(g->Cells(2, 1), "21");
  // SingleColumn exchanges the sort column's cells alone.
  g->GetSortSettings()->SetSingleColumn(true);
  g->GetSortSettings()->SetColumn(2);
  g->SortSwapRows(1, 2);
  EXPECT_EQ(g->Cells(2, 1), "22");
  EXPECT_EQ(g->Cells(2, 2), "21");
  // The neighbouring column keeps its text, which proves that the rows were not exchanged as a
  // whole.
  EXPECT_EQ(g->Cells(1, 1), "11");
  EXPECT_EQ(g->RowHeights(1), 20);
}

}  // namespace

namespace {

TEST_F(GridSizing, AutoSizeSizesTheColumnsAtOnce) {
  g = NewGrid<TAdvStringGrid>(3, 3, 300, 200);
  g->SetCells(1, 1, "a text wider than forty pixels");
  g->SetCells(2, 1, "x");
  g->SizeToWidth(1, false);
  const int fitted = g->ColWidths(1);
  // Back to a narrow column, so that the width below is the work of the property alone. It adds 10
  // pixels to the fitted width.
  g->SetColWidths(1, 40);
  g->SetAutoSizeP(true);
  EXPECT_EQ(g->ColWidths(1), fitted + 10);
  EXPECT_EQ(g->ColWidths(0), 40);
}

TEST_F(GridSizing, AutoSizeRowsWithoutWordWrapCountsTheLinesOfTheRow) {
  auto* g = NewGrid<TAdvStringGrid>(3, 4);
  g->SetWordWrapEx(false);
  g->SetMultilinecells(true);
  // Two line breaks make three lines. The row takes the height of its fullest cell, with the
  // second argument of AutoSizeRows as padding.
  g->SetCells(1, 1, "a\r\nb\r\nc");
  g->SetCells(2, 2, "one line");
  TCanvas* c = g->Canvas();
  // The font of the first normal cell of row 1 is measured and used for both expectations.
  g->GetCellColor(g->FixedCols(), 1, TGridDrawState(), c->Brush(), c->Font());
  const int h = c->TextHeight("gh");
  g->AutoSizeRows(false, 2);
  EXPECT_EQ(g->RowHeights(1), 2 + 3 * (h + h / 8));
  EXPECT_EQ(g->RowHeights(2), 2 + 1 * (h + h / 8));
}

TEST_F(GridSizing, SizeWhileTypingWidensTheColumnAndGrowsTheRowOnCtrlEnter) {
  auto* g = NewGrid<TAdvStringGrid>(3, 4);
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->GetSizeWhileTyping()->SetWidth(true);
  OpenCell(g, 1, 1);
  ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->Visible());
  const int before = g->ColWidths(1);
  // One character per event with a Pump after it, so that the editor and the column width can
  // react as they would to real typing.
  for (char ch : std::string("a rather long text typed in")) {
    winsys::TextEvent(std::string(1, ch));
    Pump();
  }
  Key(VK_END);
  EXPECT_GT(g->ColWidths(1), before) << "the column followed the text";

  // Turned on only after the width check, so the first half of the test runs with width sizing
  // alone.
  g->GetSizeWhileTyping()->SetHeight(true);
  g->SetMultilinecells(true);
  std::vector<int> ended;
  g->OnEndRowSize = [&](TObject*, int r) { ended.push_back(r); };
  const int rowBefore = g->RowHeights(1);
  // Ctrl+Enter adds a line to the open editor. The row has to grow while the cell is still being
  // edited, and OnEndRowSize reports it.
  Chord(VK_CONTROL, VK_RETURN);
  EXPECT_GT(g->RowHeights(1), rowBefore) << "room for the new line";
  EXPECT_FALSE(ended.empty());
  EXPECT_EQ(ended.front(), 1);
}

}  // namespace

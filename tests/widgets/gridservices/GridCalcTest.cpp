// Column and row calculations: the values taken, the rows passed over, the notifications.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/FormatSettings.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"

namespace {

using gridtest::NewGrid;

// A grid that records its export notifications.
class TCountingGrid : public TAdvStringGrid {
 public:
  using TAdvStringGrid::TAdvStringGrid;
  void ExportNotification(TGridExportState State, int ARow) override { Seen.push_back({State, ARow}); }
  std::vector<std::pair<TGridExportState, int>> Seen;
};

void Fill(TAdvStringGrid& g, int col, std::initializer_list<const char*> texts) {
  int r = 1;
  for (const char* t : texts) g.SetCellEx(col, r++, t);
}

TEST(ColumnCalc, AggregatesOfATableOfColumns) {
  struct Case {
    std::initializer_list<const char*> texts;
    double sum, avg, min, max;
  } cases[] = {
      {{"5", "", "7"}, 12, 4, 0, 7},             // an empty cell reads 0 and counts
      {{"5", "1-2", "7"}, 12, 6, 5, 7},          // a cell that does not convert is left out
      {{"1-2", "-3", "1-2"}, -3, -3, -3, -3},      // the first candidate is the first value that converts
      {{"1-2", "2-3", "3-4"}, 0, 0, 0, 0},     // none converts
      {{"-", "2,5", "(4)"}, -1.5, -0.5, -4, 2.5},  // "-" reads 0, parentheses negate
  };
  for (const Case& c : cases) {
    auto g = NewGrid(3, 4);
    FormatSettings.DecimalSeparator = ',';
    Fill(*g, 1, c.texts);
    EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 3), c.sum) << *c.texts.begin();
    EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 1, 3), c.avg) << *c.texts.begin();
    EXPECT_DOUBLE_EQ(g->ColumnMin(1, 1, 3), c.min) << *c.texts.begin();
    EXPECT_DOUBLE_EQ(g->ColumnMax(1, 1, 3), c.max) << *c.texts.begin();
  }
}

TEST(ColumnCalc, ReversedRangesGiveZeroAndCustomCalcAsksTheHandler) {
  auto g = NewGrid(3, 4);
  Fill(*g, 1, {"5", "6", "7"});
  EXPECT_EQ(g->ColumnSum(1, 3, 1), 0);
  EXPECT_EQ(g->ColumnAvg(1, 3, 1), 0);
  EXPECT_EQ(g->ColumnMin(1, 3, 1), 0);
  EXPECT_EQ(g->RowSum(1, 2, 1), 0);
  EXPECT_EQ(g->RowAvg(1, 2, 1), 0);
  EXPECT_EQ(g->ColumnCustomCalc(1, 1, 3), 0);
  g->OnGroupCalc = [](TObject*, int ACol, int FromRow, int ToRow, double& Res) { Res = ACol * 100 + FromRow * 10 + ToRow; };
  EXPECT_EQ(g->ColumnCustomCalc(1, 2, 3), 123);
}

TEST(ColumnCalc, NotifiesStartEachRowTakenAndDone) {
  TCountingGrid g(nullptr);
  g.SetColCountEx(2);
  g.SetRowCountEx(5);
  Fill(g, 1, {"1", "2", "3", "4"});
  g.MergeCells(1, 2, 1, 2);  // row 3 is covered by row 2's base cell
  EXPECT_EQ(g.ColumnSum(1, 1, 4), 1 + 2 + 4);
  const std::vector<std::pair<TGridExportState, int>> want{
      {esExportStart, -1}, {esExportNewRow, 1}, {esExportNewRow, 2}, {esExportNewRow, 4}, {esExportDone, -1}};
  EXPECT_EQ(g.Seen, want);
  g.Seen.clear();
  EXPECT_EQ(g.ColumnAvg(1, 4, 1), 0);
  EXPECT_TRUE(g.Seen.empty()) << "an empty average reads nothing";
}

TEST(ColumnCalc, NodeAndSummaryRowsCountOnlyWhileNotGrouped) {
  auto g = NewGrid(3, 5);
  g->GetSortSettings()->SetAutoSortForGrouping(false);
  g->GetGrouping()->SetSummary(true);
  // Column 2 groups, column 1 holds the numbers.
  const char* groups[] = {"A", "A", "B", "B"};
  const char* values[] = {"1", "2", "3", "4"};
  for (int r = 0; r < 4; ++r) {
    g->SetCellEx(2, r + 1, groups[r]);
    g->SetCellEx(1, r + 1, values[r]);
  }
  g->Group(2);
  // Header rows hold the group value in column 1 ("A", "B"), summaries are empty: both passed over.
  const int last = g->RowCount() - 1;
  EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, last), 10);
  EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 1, last), 2.5);
  EXPECT_DOUBLE_EQ(g->ColumnMin(1, 1, last), 1) << "a node as the first row is no candidate";
  g->GroupSum(1);
  EXPECT_EQ(g->GetCellEx(1, 4), "3,00") << "the first group's summary row";
  EXPECT_EQ(g->GetCellEx(1, 8), "7,00");
  g->GroupAvg(1);
  EXPECT_EQ(g->GetCellEx(1, 8), "3,50");
  g->GroupMax(1);
  EXPECT_EQ(g->GetCellEx(1, 4), "2,00");
  g->GroupMin(1);
  EXPECT_EQ(g->GetCellEx(1, 8), "3,00");
}

TEST(ColumnCalc, HiddenRowsCountPastTheShownRows) {
  auto g = NewGrid(2, 6);
  Fill(*g, 1, {"1", "10", "100", "1000", "10000"});
  g->HideRows(2, 3);
  // Within the shown rows the hidden ones are not there; a range past RowCount reads real rows.
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 3), 11001);
  EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 5), 11111);
  EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 1, 5), 11111.0 / 5);
}

TEST(RowCalc, RowAggregatesTakeBaseCellsOnce) {
  auto g = NewGrid(6, 2);
  const char* texts[] = {"", "4", "1-2", "6", "8"};
  for (int c = 1; c <= 5; ++c) g->SetCellEx(c, 1, texts[c - 1]);
  EXPECT_DOUBLE_EQ(g->RowSum(1, 1, 5), 18);
  EXPECT_DOUBLE_EQ(g->RowAvg(1, 1, 5), 4.5) << "0, 4, 6, 8 taken";
  EXPECT_DOUBLE_EQ(g->RowMin(1, 1, 5), 0);
  EXPECT_DOUBLE_EQ(g->RowMax(1, 2, 5), 8);
  EXPECT_DOUBLE_EQ(g->RowMin(1, 3, 3), 0) << "no cell converts";
  g->MergeCells(4, 1, 2, 1);
  EXPECT_DOUBLE_EQ(g->RowSum(1, 1, 5), 10) << "the merged 6 and 8 count as the base cell's 6";
}

}  // namespace

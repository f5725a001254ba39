// Grouping: header and summary rows, merged headers, the grouped column removed and put back,
// sub-groups, the group count, and random tables that must come back whole after ungrouping.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Format.h"
#include "widgets/grid/AdvGrid.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// One fixed row ("h0".."hN") and a fixed column; Rows gives the texts of columns 1.. per data row.
std::unique_ptr<TAdvStringGrid> Grid(const Table& rows, int cols) {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(cols);
  // One row more than the data, for the fixed header row. The caller's cols must likewise include
  // the fixed column.
  g->SetRowCountEx(static_cast<int>(rows.size()) + 1);
  // These tables test the grouping itself, in the rows' own order; the sort before grouping has
  // tests of its own.
  g->GetSortSettings()->SetAutoSortForGrouping(false);
  for (int c = 0; c < cols; ++c) g->SetCellEx(c, 0, "h" + std::to_string(c));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      g->SetCellEx(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
  return g;
}

// Reads only the rows the grid currently shows: rows hidden by the user or by a contracted node
// are not in RowCount. Tests that compare whole tables must therefore bring such rows back first.
Table Cells(TAdvStringGrid* g) {
  Table t;
  for (int r = 0; r < g->RowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < g->ColCount(); ++c) row.push_back(g->GetCellEx(c, r));
    t.push_back(row);
  }
  return t;
}

// What each row is: H a header (node), S a summary row, . a data row.
std::string Kinds(TAdvStringGrid* g) {
  std::string s;
  // Starts below the fixed rows. Footer rows are not told apart and come out as dots.
  for (int r = g->FixedRows(); r < g->RowCount(); ++r) s += g->IsNode(r) ? 'H' : g->IsSummary(r) ? 'S' : '.';
  return s;
}

// Column 2 has two runs, A A and B B. Column 3 reads x y x z, so no two neighbours are equal and
// grouping by it gives a header for each row.
const Table kAABB = {{"1", "A", "x"}, {"2", "A", "y"}, {"3", "B", "x"}, {"4", "B", "z"}};

// Without summaries the rows are: 1 header A, 2 and 3 data, 4 header B, 5 and 6 data. With them,
// row 4 is A's summary, header B moves to 5 and its summary is row 8.
TEST(Grouping, RunsOfEqualValuesGetHeaderAndSummaryRows) {
  struct Case {
    bool summary, mergeHeader;
    std::string kinds;
  } cases[] = {{false, false, "H..H.."}, {true, false, "H..SH..S"}, {false, true, "H..H.."}, {true, true, "H..SH..S"}};
  for (const Case& k : cases) {
    auto g = Grid(kAABB, 4);
    g->GetGrouping()->SetSummary(k.summary);
    g->GetGrouping()->SetMergeHeader(k.mergeHeader);
    g->GetGrouping()->SetHeaderColor(clYellow);
    g->GetGrouping()->SetSummaryColor(clAqua);
    g->Group(2);
    SCOPED_TRACE(k.kinds);
    EXPECT_EQ(Kinds(g.get()), k.kinds);
    EXPECT_EQ(g->GetGroupColumn(), 2);
    EXPECT_EQ(g->ColCount(), 3) << "the grouped column is gone";
    // Column 3 has moved into the place of the grouped column 2, header included.
    EXPECT_EQ(g->GetCellEx(2, 0), "h3");
    const int second = k.summary ? 5 : 4;
    EXPECT_EQ(g->GetCellEx(1, 1), "A");
    EXPECT_EQ(g->GetCellEx(1, second), "B");
    // The header counts itself: 1 + 2 data rows = 3.
    EXPECT_EQ(g->GetNodeSpan(1), 3);
    EXPECT_EQ(g->GetNodeSpan(second), 3) << "summary rows lie outside the spans";
    EXPECT_EQ(g->GetCellEx(1, 2), "1");
    // The last data row of B; its z stood in column 3 before grouping.
    EXPECT_EQ(g->GetCellEx(2, second + 2), "z");
    EXPECT_EQ(g->GetColors(1, 1), clYellow);
    EXPECT_EQ(g->GetColors(2, 1) == clYellow, !k.mergeHeader) << "merged: only the merged cell is coloured";
    EXPECT_EQ(g->IsMergedCell(2, 1), k.mergeHeader);
    if (k.summary) { EXPECT_EQ(g->GetColors(1, 4), clAqua); }
    EXPECT_EQ(g->GetColors(1, 2), clNone) << "data rows keep their looks";
  }
}

TEST(Grouping, UnGroupPutsTheColumnBackWithWidthHeaderAndValues) {
  // The three low bits of options are the three switches, so 0 to 7 runs through all their
  // combinations.
  for (int options = 0; options < 8; ++options) {
    auto g = Grid(kAABB, 4);
    // A width no other column has, so it can only come back if it was kept while the column was
    // gone.
    g->SetColWidths(2, 77);
    const Table before = Cells(g.get());
    g->GetGrouping()->SetSummary(options & 1);
    g->GetGrouping()->SetMergeHeader(options & 2);
    g->GetGrouping()->SetMergeSummary(options & 4);
    g->Group(2);
    // Group A is contracted on purpose: ungrouping must also bring back the rows the node has
    // hidden.
    g->ContractNode(1);
    g->UnGroup();
    EXPECT_EQ(Cells(g.get()), before) << "options " << options;
    EXPECT_EQ(g->ColWidths(2), 77) << options;
    EXPECT_EQ(g->GetGroupColumn(), -1);
    EXPECT_EQ(g->NodeCount(), 0);
    EXPECT_FALSE(g->IsMergedCell(1, 1));
  }
}

TEST(Grouping, GroupingTwiceUngroupsFirstAndTheColumnSetterFollows) {
  auto g = Grid(kAABB, 4);
  const Table before = Cells(g.get());
  g->Group(2);
  // The number 3 refers to the ungrouped table. With column 2 still taken out only columns 0 to 2
  // would be left, so the first grouping has to be undone before the index is used.
  g->Group(3);
  EXPECT_EQ(g->GetGroupColumn(), 3);
  EXPECT_EQ(g->GetCellEx(1, 1), "x") << "grouped by the third column now";
  // Column 0 is refused and the present grouping stays, while -1 on the next call ungroups.
  g->SetGroupColumn(0);
  EXPECT_EQ(g->GetGroupColumn(), 3);
  g->SetGroupColumn(-1);
  EXPECT_EQ(Cells(g.get()), before);
  g->SetGroupColumn(2);
  EXPECT_EQ(Kinds(g.get()), "H..H..");

  // Without a fixed column, column 0 is an ordinary data column by its position, but grouping by
  // it must still leave the table as it was.
  auto noFixed = Grid(kAABB, 4);
  noFixed->SetFixedColsEx(0);
  const Table plain = Cells(noFixed.get());
  noFixed->Group(0);  // column 0 holds the node buttons and would never come back
  EXPECT_EQ(noFixed->GetGroupColumn(), -1);
  EXPECT_EQ(Cells(noFixed.get()), plain);
}

TEST(Grouping, ValuesCompareCaseSensitivelyAndAGridOfFootersOnlyGetsNoNode) {
  // The lower-case a forms a group of its own, giving one data row under the first header and two
  // under the second.
  auto g = Grid({{"1", "a"}, {"2", "A"}, {"3", "A"}}, 3);
  g->Group(2);
  EXPECT_EQ(Kinds(g.get()), "H.H..");
  // The single row below the header becomes the footer, so no data row is left to group.
  auto footers = Grid({{"1", "A"}}, 3);
  footers->SetFixedFooters(1);
  footers->Group(2);
  EXPECT_EQ(footers->NodeCount(), 0);
}

TEST(Grouping, SubGroupAndSubUnGroupRoundTrip) {
  // The value y ends group A and starts group B. The sub-group runs must break there, with a y
  // header in each group.
  const Table rows = {{"1", "A", "x"}, {"2", "A", "x"}, {"3", "A", "y"}, {"4", "B", "y"}, {"5", "B", "z"}};
  auto g = Grid(rows, 4);
  g->Group(2);
  const Table grouped = Cells(g.get());
  g->SubGroup(2);
  // Group A holds sub-header x with two rows and y with one; group B holds y and z with one row
  // each.
  EXPECT_EQ(Kinds(g.get()), "HH..H.HH.H.");
  EXPECT_EQ(g->GetCellEx(3, 2), "x") << "the sub-header's value stands after the column";
  EXPECT_EQ(g->GetCellEx(2, 3), "") << "the column is emptied in the sub-group's rows";
  // A's header, two sub-headers and three data rows make 6; the x sub-group is its header and two
  // rows, 3.
  EXPECT_EQ(g->GetNodeSpan(1), 6);
  EXPECT_EQ(g->GetNodeSpan(2), 3);
  EXPECT_EQ(g->GetNodeLevel(2), 2);
  EXPECT_EQ(g->GetParentRow(3), 2);
  EXPECT_EQ(g->GetCellGraphic(0, 2)->CellVariant, 2);
  // Undoing the sub-groups has to work from a contracted state and show the rows again, since the
  // snapshot was taken expanded.
  g->ContractNode(1);
  g->SubUnGroup(2);
  EXPECT_EQ(Cells(g.get()), grouped);
  EXPECT_EQ(Kinds(g.get()), "H...H..");
  // The sub-headers are gone from the span again: one header and three data rows.
  EXPECT_EQ(g->GetNodeSpan(1), 4);
}

TEST(Grouping, GroupCountWritesEachExpandedGroupsRows) {
  for (bool summary : {false, true}) {
    auto g = Grid({{"1", "A"}, {"2", "A"}, {"3", "A"}, {"4", "B"}}, 4);
    g->GetGrouping()->SetSummary(summary);
    g->Group(2);
    // Group A has three rows. Without summaries B's header is row 5, after header 1 and data 2 to
    // 4; with them A's summary takes row 5 and B's header is row 6.
    const int second = summary ? 6 : 5;
    g->ContractNode(second);
    g->GroupCount(2);
    // The count goes into the group's summary row if there is one, otherwise into its header.
    const int target = summary ? 5 : 1;
    // The expected text is built with the grid's own float format, so a changed default does not
    // break the test.
    EXPECT_EQ(g->GetCellEx(2, target), Format(g->GetFloatFormat(), {3.0})) << summary;
    EXPECT_EQ(g->GetFloats(2, target), 3.0);
    // Contracting B hides its data row but not its summary, which therefore moves up from row 8 to
    // row 7.
    EXPECT_EQ(g->GetCellEx(2, summary ? 7 : second), "") << "a contracted group gets no value";
  }
}

TEST(Grouping, TheGroupCountShowsBesideTheHeaderInTheGroupedColumn) {
  auto g = Grid(kAABB, 4);
  g->Group(2);
  // Switched on after grouping, as the format is changed later: the text is made when the cell is
  // asked for, with no need to group again.
  g->GetGrouping()->SetShowGroupCount(true);
  EXPECT_EQ(g->GetCellsEx(2, 1), " (3)");
  EXPECT_EQ(g->GetCellsEx(2, 2), "x") << "data rows are shown as they are";
  g->GetGrouping()->SetGroupCountFormat(" [%d]");
  EXPECT_EQ(g->GetCellsEx(2, 1), " [3]");
  g->GetGrouping()->SetGroupCountFormat(" %s");  // takes no number: the plain count
  EXPECT_EQ(g->GetCellsEx(2, 1), " (3)");
}

TEST(Grouping, HeaderAndSummaryLinesInTheCellBorders) {
  auto g = Grid(kAABB, 4);
  TGrouping* s = g->GetGrouping();
  s->SetSummary(true);
  g->Group(2);
  // The line settings also come after Group and must take effect without grouping anew.
  s->SetHeaderUnderline(true);
  s->SetHeaderLineColor(clRed);
  s->SetHeaderLineWidth(3);
  s->SetSummaryLine(true);
  s->SetSummaryLineColor(clGreen);
  TPen pen;
  struct Case {
    int col, row;
    TCellBorders borders;
    TColor color;
    // The summary line's width is not set in this test, so the 2 is its default.
    int width;
  } cases[] = {{1, 1, TCellBorders() << cbBottom, clRed, 3},
               {1, 4, TCellBorders() << cbTop, clGreen, 2},
               {0, 1, TCellBorders(), clBlack, 1},
               {2, 2, TCellBorders(), clBlack, 1}};
  for (const Case& k : cases) {
    // GetCellBorder writes its colour and width into the pen passed in. Without this reset the
    // cells that have no line would still show the values of the case before.
    pen.SetColor(clBlack);
    pen.SetWidth(1);
    TCellBorders b;
    g->GetCellBorder(k.col, k.row, &pen, b);
    EXPECT_TRUE(b == k.borders) << k.col << "," << k.row;
    EXPECT_EQ(pen.GetColor(), k.color) << k.col << "," << k.row;
    EXPECT_EQ(pen.GetWidth(), k.width) << k.col << "," << k.row;
  }
}

// Random tables grouped with random settings, sub-grouped and ungrouped again: every data row
// comes back with all its cells, in its place.
TEST(Grouping, AFilteredGridGroupsEveryRowAndUngroupsToTheSameRowsHidden) {
  // Equal values are deliberately not neighbours. Unsorted, B A B A C makes five groups of one
  // row; sorted, it makes three.
  const Table t = {{"1", "B", "x"}, {"2", "A", "y"}, {"3", "B", "z"}, {"4", "A", "w"}, {"5", "C", "v"}};
  for (bool sorted : {false, true}) {
    auto g = Grid(t, 4);
    g->GetSortSettings()->SetAutoSortForGrouping(sorted);
    const Table before = Cells(g.get());
    g->HideRow(3);  // "3 B z"
    // The row number counts hidden rows too: it still means the fifth data row although row 3 was
    // hidden just before.
    g->HideRow(5);  // "5 C v": its group has no shown row
    g->Group(2);
    // The 6 is the fixed row and five data rows; the headers come on top, 3 or 5 of them.
    EXPECT_EQ(g->TotalRowCount(), 6 + (sorted ? 3 : 5)) << "every row, and one header per group";
    // Every data row is under the header of its own value, hidden ones too.
    AnsiString head;
    for (int r = 1; r < g->TotalRowCount(); ++r) {
      const bool hidden = g->IsHiddenRow(r);
      // The loop counts all rows, but IsNode takes the position among the shown ones. RemapRow
      // makes that change, and hidden rows are sorted out first because they have no such
      // position.
      if (!hidden && g->IsNode(g->RemapRow(r))) {
        head = g->GetCellsEx(1, r);
        continue;
      }
      const AnsiString n = g->GetCellsEx(1, r);
      // Column 1 holds the row's number in t, counted from 1, so the value it was grouped by can
      // be looked up wherever the row now stands.
      const std::string want = t[static_cast<std::size_t>(std::stoi(n) - 1)][1];
      EXPECT_EQ(head, want) << "row " << n << (hidden ? " (hidden)" : "");
    }
    EXPECT_EQ(g->NumHiddenRows(), 2);
    g->UnGroup();
    EXPECT_EQ(g->NumHiddenRows(), 2);
    g->UnHideRowsAll();
    Table after = Cells(g.get());
    if (sorted) {
      // Sorting before grouping may leave the rows in another order for good, so only their
      // contents are compared. Both sorts leave out the first row, the header.
      std::sort(after.begin() + 1, after.end());
      Table want = before;
      std::sort(want.begin() + 1, want.end());
      EXPECT_EQ(after, want);
    } else {
      EXPECT_EQ(after, before) << "in its own order, every value back";
    }
  }
}

TEST(Grouping, UnGroupRemovesTheRowsMarkedAsSummariesWhateverTheSwitchSaysNow) {
  auto g = Grid(kAABB, 4);
  g->GetGrouping()->SetSummary(true);
  g->Group(2);
  ASSERT_EQ(Kinds(g.get()), "H..SH..S");
  // The switches now contradict the rows that exist. Ungrouping has to go by the mark on each row;
  // going by the switch would leave two summary rows behind.
  g->GetGrouping()->SetSummary(false);
  g->GetGrouping()->SetMergeSummary(true);
  g->UnGroup();
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(Kinds(g.get()), "....");
  EXPECT_EQ(g->GetCellEx(2, 4), "B");
  EXPECT_EQ(g->GetCellEx(3, 4), "z") << "no data row went for a summary";
}

TEST(Grouping, ContractingAndExpandingAGroupKeepsTheRowsTheUserHid) {
  auto g = Grid(kAABB, 4);
  g->HideRow(2);  // "2 A y"
  g->Group(2);
  ASSERT_EQ(Kinds(g.get()), "H.H..");
  EXPECT_EQ(g->GetNodeSpan(1), 2) << "the span counts the shown rows";
  // Contracting hides the one row of A still shown; expanding must bring back that row and not the
  // one the user hid.
  g->ContractNode(1);
  EXPECT_EQ(Kinds(g.get()), "HH..");
  g->ExpandNode(1);
  EXPECT_EQ(Kinds(g.get()), "H.H..");
  EXPECT_EQ(g->NumHiddenRows(), 1);
  g->ContractAll();
  g->ExpandAll();
  EXPECT_EQ(g->NumHiddenRows(), 1) << "expanding all shows only what the nodes hid";
  g->UnGroup();
  // The hidden row has returned to its old number, because both headers are gone.
  EXPECT_TRUE(g->IsHiddenRow(2));
}

TEST(Grouping, UngroupingGroupsWhoseRowsWereRemovedKeepsTheFixedRowWhole) {
  const Table header = {{"h0", "h1", "h2", "h3"}};
  struct Case {
    bool summary, hideColumn, onlyFirstGroup;
  } cases[] = {{false, false, false}, {true, false, false}, {true, true, false}, {false, true, true}, {true, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "summary " << k.summary << ", hidden column " << k.hideColumn << ", only A " << k.onlyFirstGroup);
    auto g = Grid(kAABB, 4);
    g->GetGrouping()->SetSummary(k.summary);
    g->Group(2);
    ASSERT_EQ(Kinds(g.get()), k.summary ? "H..SH..S" : "H..H..");
    // The grouped column must find its place again while a column before it is hidden; the column
    // is shown again only for the comparison.
    if (k.hideColumn) g->HideColumn(1);
    // The data rows of a group go; its header (and summary) stay.
    if (!k.onlyFirstGroup) g->RemoveRows(k.summary ? 6 : 5, 2);
    // B's data rows were removed first because they lie lower: taking A's rows 2 and 3 first would
    // have moved B's up by two.
    g->RemoveRows(2, 2);
    g->UnGroup();
    EXPECT_EQ(g->FixedRows(), 1) << "the header row stays fixed";
    EXPECT_EQ(g->GetGroupColumn(), -1);
    EXPECT_EQ(g->NodeCount(), 0);
    g->UnHideColumnsAll();
    Table want = header;
    // Only A's rows were removed here, so B's two come back under the header with their group
    // value. Otherwise no data is left and one empty row remains.
    if (k.onlyFirstGroup) want.insert(want.end(), {{"", "3", "B", "x"}, {"", "4", "B", "z"}});
    else want.push_back({"", "", "", ""});
    EXPECT_EQ(Cells(g.get()), want) << "the grouped column's header is back, and an empty row below the fixed one";
  }
}

TEST(Grouping, RandomTablesComeBackWholeAfterUngrouping) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    // Each pass has its own seed, named in the failure text, so one table can be replayed alone.
    // Adding or moving a pick call changes every draw after it.
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    Table rows;
    // Between 1 and 12 rows. With one row and a footer the grid has no data row to group, which
    // must pass as well.
    const int n = 1 + pick(12);
    for (int r = 0; r < n; ++r)
      rows.push_back({std::to_string(r), std::string(1, "ABC"[pick(3)]), std::string(1, "xy"[pick(2)])});
    auto g = Grid(rows, 4);
    g->SetFixedFooters(pick(2));
    const Table before = Cells(g.get());
    g->GetGrouping()->SetSummary(pick(2));
    g->GetGrouping()->SetMergeHeader(pick(2));
    g->GetGrouping()->SetMergeSummary(pick(2));
    // Groups by column 2 with its three possible values or by column 3 with its two; few values
    // make runs of equal neighbours likely.
    g->Group(2 + pick(2));
    const Table grouped = Cells(g.get());
    // With column 2 grouped away, the old column 3 stands at index 2 and is the one sub-grouped.
    // The pick comes first in the condition, so a number is drawn either way.
    if (pick(2) && g->GetGroupColumn() == 2) {
      g->SubGroup(2);
      if (pick(2)) g->ContractAll();
      g->SubUnGroup(2);
      ASSERT_EQ(Cells(g.get()), grouped) << "seed " << seed;
    }
    if (pick(2)) g->ContractAll();
    g->UnGroup();
    ASSERT_EQ(Cells(g.get()), before) << "seed " << seed;
    EXPECT_EQ(g->NodeCount(), 0) << "seed " << seed;
  }
}

}  // namespace

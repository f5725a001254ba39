// Nodes: levels, contracting and expanding (nested, one at a time, all), the parent search, the
// node button band, rows inserted into and removed from groups, and random sequences of those
// against a plain list of the rows.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "tests/widgets/grid/CountedProps.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellProperties.h"

namespace {

// Column 1 of row r holds "r" (as first filled), so rows can be followed through hiding.
std::unique_ptr<TAdvStringGrid> Rows(int rows) {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  // The row texts go into column 1 because column 0 takes the node buttons once a node is added.
  g->SetColCountEx(3);
  g->SetRowCountEx(rows);
  for (int r = 0; r < rows; ++r) g->SetCellEx(1, r, std::to_string(r));
  return g;
}

// RowCount() leaves out the rows hidden in contracted groups, so the list is what a user would see
// from top to bottom.
std::vector<std::string> Shown(TAdvStringGrid* g) {
  std::vector<std::string> v;
  for (int r = 0; r < g->RowCount(); ++r) v.push_back(g->GetCellEx(1, r));
  return v;
}

// Reads the level stored with the cell in column 0, which member rows of a group carry too. The
// grid's own GetNodeLevel answers for node rows and gives -1 elsewhere, so it can't replace this.
int Level(TAdvStringGrid* g, int r) { return g->HasCellProperties(0, r) ? g->GetCellProperties(0, r)->GetNodeLevel() : 0; }

using V = std::vector<std::string>;

TEST(Nodes, ASpanOfFourAtRowOneContractsAndExpands) {
  auto g = Rows(8);
  g->SetCol(0);
  g->AddNode(1, 4);
  EXPECT_EQ(g->NodeCount(), 1);
  EXPECT_EQ(g->Col(), 1) << "column 0 holds the node buttons";
  for (int r = 0; r < 8; ++r) EXPECT_EQ(Level(g.get(), r), r >= 1 && r <= 4 ? 1 : 0) << r;
  // The span includes the node's own row: 4 at row 1 covers rows 1..4, and contracting hides the
  // three rows 2..4, which takes the count from 8 to 5.
  EXPECT_EQ(g->GetNodeSpan(1), 4);
  EXPECT_EQ(g->GetNodeLevel(1), 1);
  EXPECT_EQ(g->GetNodeLevel(2), -1) << "no node there";
  EXPECT_EQ(g->GetCellGraphic(0, 1)->CellVariant, -1);

  g->ContractNode(1);
  EXPECT_TRUE(g->GetNodeState(1));
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "5", "6", "7"}));
  g->ExpandNode(1);
  EXPECT_FALSE(g->GetNodeState(1));
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "2", "3", "4", "5", "6", "7"}));
  g->SetNodeState(1, true);
  EXPECT_EQ(g->RowCount(), 5);
  g->SetNodeState(1, false);
  EXPECT_EQ(g->RowCount(), 8);

  g->AddNode(6, 0);
  g->AddNode(6, -2);
  EXPECT_EQ(g->NodeCount(), 1) << "a span of 0 or less adds no node";
}

TEST(Nodes, NestedContractionsComeBackWithTheParent) {
  auto g = Rows(8);
  g->AddNode(1, 4);
  // Rows 2 and 3 now lie in both groups and reach level 2, while row 4 is covered by the outer
  // group alone and stays at 1.
  g->AddNode(2, 2);
  EXPECT_EQ(Level(g.get(), 2), 2);
  EXPECT_EQ(Level(g.get(), 3), 2);
  EXPECT_EQ(Level(g.get(), 4), 1);
  g->ContractNode(2);
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "2", "4", "5", "6", "7"}));
  g->ContractNode(1);
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "5", "6", "7"}));
  // Row 3 was hidden by the inner node before the outer one closed, yet expanding the outer node
  // brings it back as well.
  g->ExpandNode(1);
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_FALSE(g->GetNodeState(2)) << "the inner node reads expanded";

  g->ContractAll();
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "5", "6", "7"}));
  g->ExpandNode(1);
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "2", "3", "4", "5", "6", "7"})) << "nested nodes keep the expanded mark";
  g->ContractNode(2);
  g->ExpandAll();
  EXPECT_EQ(g->RowCount(), 8);
  EXPECT_FALSE(g->GetNodeState(2));
}

TEST(Nodes, ExpandOneContractsEveryOtherNodeFirst) {
  // The walk counts the rows once while each contraction lowers the count: it must stop at the
  // rows that are left.
  auto g = Rows(13);
  // Nodes at rows 1, 4, 7 and 10 with three rows each, so the groups fill rows 1..12 without a
  // gap.
  for (int r = 1; r < 13; r += 3) g->AddNode(r, 3);
  g->GetCellNode()->SetExpandOne(true);
  g->ContractNode(4);
  g->ExpandNode(4);
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "4", "5", "6", "7", "10"}));
  // GetNodeState takes a display row, while ContractNode and ExpandNode take real ones. Display
  // rows 1, 2, 5 and 6 are the headers "1", "4", "7" and "10", so the open group is at 2.
  for (int r : {1, 2, 5, 6}) EXPECT_EQ(g->GetNodeState(r), r != 2) << r;
}

TEST(Nodes, ParentRowsAndSpanTypes) {
  auto g = Rows(9);
  EXPECT_EQ(g->GetParentRow(3), -1) << "no nodes";
  g->SetFixedFooters(1);
  g->AddNode(1, 5);
  g->AddNode(2, 3);
  struct Case {
    int row, parent;
  } cases[] = {{0, -1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 1}, {6, -1}};
  // The groups cover rows 1..5 and 2..4. A member row gets its innermost node, a nested node gets
  // the enclosing one, and the outermost node returns itself; -1 means the row is in no group.
  for (const Case& c : cases) EXPECT_EQ(g->GetParentRow(c.row), c.parent) << c.row;
  EXPECT_EQ(g->GetNodeSpanType(2), 0);
  EXPECT_EQ(g->GetNodeSpanType(3), 2) << "the branch goes on below";
  EXPECT_EQ(g->GetNodeSpanType(4), 1) << "the next row is one level up";
  EXPECT_EQ(g->GetNodeSpanType(7), 1) << "the last data row above the footer";
}

TEST(Nodes, TheNodeButtonBandByLevelAndDirection) {
  auto g = Rows(6);
  g->AddNode(1, 3);
  g->AddNode(2, 2);
  for (int x = -1; x <= 25; ++x) {
    // The band is 11 pixels wide, and a level moves it by 12: 1..11 at level 1, 13..23 at level 2.
    EXPECT_EQ(g->InNodeRect(1, x), x >= 1 && x <= 11) << x;
    EXPECT_EQ(g->InNodeRect(2, x), x >= 13 && x <= 23) << x;
    EXPECT_FALSE(g->InNodeRect(3, x)) << "no node on the row";
  }
  g->SetBounds(0, 0, 200, 500);  // every row shows: no scroll bar counts
  g->SetBiDiMode(bdRightToLeft);
  const int w = g->Width();
  // Right to left, the bands are measured from the right edge, again 12 pixels apart: level 1
  // begins at w - 14 and level 2 at w - 26.
  EXPECT_FALSE(g->InNodeRect(1, w - 15));
  EXPECT_TRUE(g->InNodeRect(1, w - 14));
  EXPECT_TRUE(g->InNodeRect(1, w - 1));
  EXPECT_TRUE(g->InNodeRect(2, w - 26));
  EXPECT_FALSE(g->InNodeRect(2, w - 12));
}

TEST(Nodes, RemovingNodesLeavesTheRowsShownWithoutLevels) {
  auto g = Rows(8);
  g->AddNode(1, 4);
  g->AddNode(2, 2);
  g->ContractNode(1);
  // The node is removed while contracted, so its hidden rows must return first. Row 2 then loses
  // the outer group's share of its level and drops from 2 to 1.
  g->RemoveNode(1);
  EXPECT_EQ(g->RowCount(), 8);
  EXPECT_FALSE(g->IsNode(1));
  EXPECT_EQ(Level(g.get(), 1), 0);
  EXPECT_EQ(Level(g.get(), 2), 1) << "the inner node still counts";
  EXPECT_EQ(g->NodeCount(), 1);

  g->AddNode(5, 2);
  g->ContractAll();
  g->RemoveAllNodes();
  EXPECT_EQ(g->NodeCount(), 0) << "nested nodes go too";
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "2", "3", "4", "5", "6", "7"}));
  for (int r = 0; r < 8; ++r) {
    EXPECT_FALSE(g->IsNode(r)) << r;
    EXPECT_EQ(Level(g.get(), r), 0) << r;
  }

  g->AddNode(1, 3);
  g->Clear();
  EXPECT_EQ(g->NodeCount(), 0);
  EXPECT_FALSE(g->HasNodes());

  // Without fixed columns the node buttons stand among the normal cells: clearing those removes them.
  auto plain = Rows(6);
  plain->SetFixedColsEx(0);
  plain->AddNode(1, 3);
  plain->ContractNode(1);
  plain->ClearNormalCells();
  EXPECT_EQ(plain->NodeCount(), 0);
  EXPECT_EQ(plain->RowCount(), 6) << "the group's rows are shown again";
  auto fixed = Rows(6);
  fixed->AddNode(1, 3);
  fixed->ClearNormalCells();
  EXPECT_EQ(fixed->NodeCount(), 1) << "behind a fixed column the nodes stay";
}

TEST(Nodes, AGridFreedWithContractedGroupsFreesTheirRows) {
  // Under the address sanitizer a leak or a second free of a hidden group row's objects shows.
  int alive = 0;
  // The counter is declared before the grid and so outlives the property objects that report to
  // it.
  auto g = Rows(9);
  for (int r = 0; r < 9; ++r) g->SetCellProperties(2, r, new CountedProps(g.get(), &alive));
  g->AddNode(1, 6);
  g->AddNode(2, 3);
  g->AddNode(7, 2);
  // The inner group is closed before the outer one, so rows 3 and 4 are already hidden when the
  // outer contraction takes in the rest. Rows 0, 1 and 7 stay shown.
  g->ContractNode(2);
  g->ContractNode(1);
  g->ContractNode(7);
  EXPECT_EQ(g->RowCount(), 3);
  g.reset();
  EXPECT_EQ(alive, 0);
}

TEST(Nodes, AChildRowInsertedIntoAContractedGroupOpensEveryEnclosingGroup) {
  auto g = Rows(9);
  g->AddNode(1, 6);
  g->AddNode(2, 4);
  g->AddNode(3, 2);
  g->ContractNode(3);
  g->ContractNode(2);
  g->ContractNode(1);
  ASSERT_EQ(g->RowCount(), 4);
  g->InsertChildRow(4, 0);  // row 4 is hidden inside all three groups
  // The new row lies in all three groups, so every span grows by one, not just the innermost.
  EXPECT_EQ(g->GetNodeSpan(1), 7);
  EXPECT_EQ(g->GetNodeSpan(2), 5);
  EXPECT_EQ(g->GetNodeSpan(3), 3);
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "2", "3", "", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(Level(g.get(), 4), 3);

  g->RemoveChildRow(4);
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(g->GetNodeSpan(3), 2);
  EXPECT_EQ(g->GetNodeSpan(2), 4);
  EXPECT_EQ(g->GetNodeSpan(1), 6);
}

TEST(Nodes, ParentWalksEndWhenSpansNoLongerCoverTheirNodes) {
  auto g = Rows(9);
  g->AddNode(1, 6);
  g->AddNode(3, 3);
  g->SetNodeSpan(1, 1);  // the outer node no longer covers the inner one
  // A walk up the parents therefore has to stop when a row returns itself, or the insert and
  // remove below would not end.
  EXPECT_EQ(g->GetParentRow(3), 3) << "a node that finds no enclosing one is its own parent";
  g->InsertChildRow(4, 0);
  g->RemoveChildRow(4);
  EXPECT_EQ(Shown(g.get()), (V{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
  g->ContractNode(1);
  g->ExpandNode(1);
  EXPECT_EQ(g->RowCount(), 9);
}

TEST(Nodes, InsertingAndDeletingRowsFollowsTheGroups) {
  auto g = Rows(6);
  g->AddNode(1, 3);
  g->DoInsertRow(5);  // outside every group
  EXPECT_EQ(g->GetNodeSpan(1), 3);
  // Row 2 is inside the group at rows 1..3, so the span grows to 4; the insert at row 5 left it
  // alone.
  g->DoInsertRow(2);
  EXPECT_EQ(g->GetNodeSpan(1), 4);
  EXPECT_EQ(g->RowCount(), 8);
  g->DoDeleteRow(2);
  EXPECT_EQ(g->GetNodeSpan(1), 3);
  g->DoDeleteRow(5);
  EXPECT_EQ(g->GetNodeSpan(1), 3);
  EXPECT_EQ(g->RowCount(), 6);
}

TEST(Nodes, LoadingCellsCountsTheNodeRowsAgain) {
  auto g = Rows(6);
  g->AddNode(1, 2);
  g->AddNode(3, 2);
  // Taking the button away directly bypasses the node count, which still says 2 although one node
  // is left. Loading has to count from the cells themselves to arrive at 1.
  g->RemoveCellGraphic(0, 1, ctNode);  // behind the count's back
  EXPECT_EQ(g->NodeCount(), 2);
  TMemoryStream stream;
  g->SaveToBinStream(&stream);
  // Saving leaves the position at the end of the stream, so it is rewound before loading.
  stream.SetPosition(0);
  g->LoadFromBinStream(&stream);
  EXPECT_EQ(g->NodeCount(), 1);
  EXPECT_TRUE(g->IsNode(3));
  EXPECT_EQ(g->GetCellEx(1, 4), "4") << "the cells came back";
}

// Random expanding, contracting, inserting and removing on nested nodes against the list of all
// rows in real order: no row is lost or doubled, every node stays counted.
TEST(Nodes, RandomSequencesOnNestedNodesLoseNoRow) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    // The generator is seeded anew for each round, so the seed and step in a failure message are
    // enough to repeat the sequence.
    std::mt19937 rng(seed);
    auto g = Rows(24);
    std::vector<std::string> model;
    for (int r = 0; r < 24; ++r) model.push_back(std::to_string(r));
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Starts are 1 to 4 rows apart and spans run from 1 to 6, so groups come out nested, side by
    // side or partly overlapping.
    for (int r = 1; r < 22; r += 1 + pick(4)) g->AddNode(r, 1 + pick(6));
    // Inserted texts start at 100, clear of the first "0" to "23", so a lost or doubled row can't
    // be hidden by an equal text.
    int next = 100;
    for (int step = 0; step < 60; ++step) {
      // Picks among the shown rows but not row 0. The node calls and the model count hidden rows
      // too, so the display row is turned into a real one first.
      const int d = 1 + pick(g->RowCount() - 1);
      const int real = g->RemapRowInv(d);
      switch (pick(6)) {
        case 0:
          g->ContractNode(real);
          break;
        case 1:
          g->ExpandNode(real);
          break;
        case 2: {
          g->InsertChildRow(real, 0);
          const std::string text = std::to_string(next++);
          // The child row takes the place of the row at this index, so the text goes to the same
          // real index and the model inserts at the same position.
          g->SetCellsEx(1, real, text);
          model.insert(model.begin() + real, text);
          break;
        }
        case 3:
          if (g->TotalRowCount() > 3) {
            g->RemoveChildRow(real);
            model.erase(model.begin() + real);
          }
          break;
        case 4:
          g->GetCellNode()->SetExpandOne(pick(2) == 0);
          break;
        default:
          g->ContractAll();
          break;
      }
      ASSERT_EQ(g->TotalRowCount(), static_cast<int>(model.size())) << "seed " << seed << " step " << step;
      // Reads by real row, so rows inside contracted groups are compared as well and a loss shows
      // at the step that caused it.
      for (int r = 0; r < g->TotalRowCount(); ++r)
        ASSERT_EQ(std::string(g->GetCellsEx(1, r)), model[static_cast<std::size_t>(r)])
            << "seed " << seed << " step " << step << " real row " << r;
    }
    // With every group open, display and real rows coincide, so the shown list must equal the
    // whole model.
    g->ExpandAll();
    ASSERT_EQ(Shown(g.get()), model) << "seed " << seed;
    // Counts the node rows one by one and compares them with the grid's own count after all the
    // inserts and removals.
    int nodes = 0;
    for (int r = 0; r < g->RowCount(); ++r) nodes += g->IsNode(r);
    EXPECT_EQ(nodes, g->NodeCount()) << "seed " << seed;
  }
}

}  // namespace

// Node rows from the keyboard on the headless backend: Right and Left on a group's merged header
// open and close the group; elsewhere they only move.
#include <gtest/gtest.h>

#include "GridFixture.h"

namespace {

class NodeKeys : public GridTest {
 protected:
  // 5 x 9 cells with one fixed row and column; a group at row 1 over rows 1..4 whose header is
  // merged over columns 1..3, and a group at row 5 over rows 5..6 that is not merged.
  TAdvStringGrid* NewNodeGrid() {
    g = NewGrid<TAdvStringGrid>(5, 9, 300, 200);
    g->AddNode(1, 4);
    g->AddNode(5, 2);
    g->MergeCells(1, 1, 3, 1);
    g->SetFocus();
    Pump();
    return g;
  }
  void Focus(int c, int r) {
    g->SetCol(c);
    g->SetRow(r);
  }
  TAdvStringGrid* g = nullptr;
};

TEST_F(NodeKeys, RightAndLeftOnAMergedHeaderOpenAndCloseTheGroup) {
  NewNodeGrid();
  Focus(1, 1);
  Key(VK_LEFT);
  EXPECT_TRUE(g->GetNodeState(1));
  EXPECT_EQ(g->RowCount(), 6) << "rows 2..4 hidden";
  EXPECT_EQ(g->Row(), 1);
  Key(VK_LEFT);
  EXPECT_TRUE(g->GetNodeState(1)) << "a contracted group stays contracted";
  Key(VK_RIGHT);
  EXPECT_FALSE(g->GetNodeState(1));
  EXPECT_EQ(g->RowCount(), 9);
  EXPECT_EQ(g->Col(), 4) << "the base grid still moves right past the merged cell";
}

TEST_F(NodeKeys, ElsewhereTheArrowsOnlyMove) {
  struct Case {
    const char* what;
    int col, row, vk;
  } cases[] = {
      {"a header that is not merged", 1, 5, VK_LEFT},
      {"a header that is not merged, further right", 2, 5, VK_LEFT},
      {"a data row of a group", 2, 2, VK_LEFT},
  };
  for (const Case& k : cases) {
    NewNodeGrid();
    g->ContractNode(5);
    Focus(k.col, k.row);
    Key(k.vk);
    SCOPED_TRACE(k.what);
    EXPECT_FALSE(g->GetNodeState(1));
    EXPECT_TRUE(g->GetNodeState(5)) << "Left on an unmerged header leaves its group closed";
    Key(VK_RIGHT);
    EXPECT_TRUE(g->GetNodeState(5)) << "and Right does not open it";
    EXPECT_EQ(g->RowCount(), 8);
  }
}

}  // namespace

// The node column's painting: tree lines of the rows of a group, on the headless backend.
#include <gtest/gtest.h>

#include "GridFixture.h"

namespace {

using TreePaint = GridTest;

TEST_F(TreePaint, ChildRowsDrawTheirBranchAndTrunkInTheTreeColour) {
  auto* g = NewGrid<TAdvStringGrid>(4, 8);
  g->GetCellNode()->SetTreeColor(clRed);
  g->AddNode(1, 4);
  g->Invalidate();
  Pump();
  const COLORREF red = RGBOf(clRed);
  // Rows are 20 pixels high: row 2 spans y 40..59, its middle is y 50; the cell's
  // drawing starts at x 1, the trunk of level 1 is 8 pixels in.
  EXPECT_EQ(PixelAt(g, 9, 43), red) << "the trunk goes on through a row with rows below it";
  EXPECT_EQ(PixelAt(g, 20, 50), red) << "the branch runs to the column's edge";
  EXPECT_NE(PixelAt(g, 20, 45), red);
  // Row 4 is the group's last: the trunk stops at its middle.
  EXPECT_EQ(PixelAt(g, 9, 83), red);
  EXPECT_NE(PixelAt(g, 9, 97), red);
  EXPECT_NE(PixelAt(g, 20, 130), red) << "no branch outside the group";

  g->GetCellNode()->SetShowTreeFull(false);
  Pump();
  EXPECT_EQ(PixelAt(g, 14, 50), red);
  EXPECT_NE(PixelAt(g, 20, 50), red) << "the short branch ends at the indent + 4";

  g->GetCellNode()->SetShowTree(false);
  Pump();
  EXPECT_NE(PixelAt(g, 9, 43), red);
  EXPECT_NE(PixelAt(g, 14, 50), red);
}

}  // namespace

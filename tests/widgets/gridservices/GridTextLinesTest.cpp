// The grid's text line counters.
#include <gtest/gtest.h>

#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"

namespace {

TEST(LineCounters, MostLinesOfARowAndOfTheGrid) {
  auto g = gridtest::NewGrid(4, 3);
  g->SetCellEx(0, 1, "a");
  g->SetCellEx(1, 1, "b\rc");
  g->SetCellEx(2, 1, "d\re\rf");
  g->SetCellEx(3, 2, "1\r2\r3\r4");
  g->SetMultilinecells(true);
  EXPECT_EQ(g->MaxLinesInRow(1), 3);
  EXPECT_EQ(g->MaxLinesInRow(0), 1);  // empty cells count one line
  EXPECT_EQ(g->MaxLinesInGrid(), 4);
  g->HideColumn(3);
  EXPECT_EQ(g->MaxLinesInRow(2), 1);  // hidden columns are not displayed
  g->SetMultilinecells(false);
  EXPECT_EQ(g->MaxLinesInRow(1), 1);
  EXPECT_EQ(g->MaxLinesInGrid(), 1);
}

}  // namespace

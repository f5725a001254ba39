// Highlighting and marking texts in cells and ranges, and filling the grid with test data.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "widgets/grid/AdvGrid.h"

namespace {

// The tests build small grids, run a marking or filling call on them and compare the texts left in
// the cells, tags included. Marking writes its tags into the cell text itself, so reading a cell
// back is enough to tell whether a call reached it. The range tests need the frame of fixed cells
// that Framed() sets up around the normal ones, since that is where the two variants of a call
// differ. The subclass counts its CellsLoaded calls, which lets the filling test check one
// notification per fill. No state passes from one test to the next.
class LoadGrid : public TAdvStringGrid {
 public:
  using TAdvStringGrid::TAdvStringGrid;
  int loaded = 0;
  void CellsLoaded() override { ++loaded; }
};

// 5 x 6 cells holding "ab" with one fixed row and column, a footer row and a fixed right column.
std::unique_ptr<LoadGrid> Framed() {
  auto g = std::make_unique<LoadGrid>(nullptr);
  g->SetColCountEx(5);
  g->SetRowCountEx(6);
  // The fixed top row and left column come with a new grid; with the two settings here, columns
  // 1..3 of rows 1..4 remain as normal cells.
  g->SetFixedFooters(1);
  g->SetFixedRightCols(1);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) g->SetCellEx(c, r, "ab");
  return g;
}

TEST(Marking, HighlightingFindsTheTextWithOrWithoutCase) {
  struct Case {
    bool doCase;
    const char* expected;
  } cases[] = {{false, "x<hi>Ab</hi>y<hi>ab</hi>"}, {true, "xAby<hi>ab</hi>"}};
  for (const Case& k : cases) {
    auto g = Framed();
    g->SetCellEx(2, 2, "xAbyab");
    g->HilightInCell(k.doCase, 2, 2, "ab");
    EXPECT_EQ(g->GetCellEx(2, 2), k.expected);
    // Cell (2, 3) still holds the "ab" from Framed(), and its lower-case "b" matches under either
    // setting.
    g->MarkInCell(k.doCase, 2, 3, "b");
    EXPECT_EQ(g->GetCellEx(2, 3), "a<e>b</e>");
  }
  EXPECT_EQ(TAdvStringGrid::HilightText(false, "<b>AB</b>c", "b"), "<b>A<hi>B</hi></b>c")
      << "the search runs over the visible text, tags aside";
  EXPECT_EQ(TAdvStringGrid::UnMarkText("a<E>b</e>"), "ab");
}

TEST(Marking, TwiceHighlightedTextLosesEveryTagAtOnce) {
  auto g = Framed();
  g->HilightInCell(true, 1, 1, "ab");
  g->HilightInCell(true, 1, 1, "ab");
  // The second pass finds "ab" again between the first pair of tags and nests a new pair inside
  // it.
  EXPECT_EQ(g->GetCellEx(1, 1), "<hi><hi>ab</hi></hi>");
  g->UnHilightInCell(1, 1);
  EXPECT_EQ(g->GetCellEx(1, 1), "ab");
}

TEST(Marking, RangesWithAndWithoutTheFixedCells) {
  // Which cells each family reaches, as a 5 x 6 picture: # marked, . untouched.
  struct Case {
    const char* name;
    void (*apply)(TAdvStringGrid*);
    // The adjacent literals join into 30 characters, row after row, so cell (c, r) is character r
    // * 5 + c.
    const char* picture;
  } cases[] = {
      {"grid without fixed", [](TAdvStringGrid* g) { g->MarkInGrid(false, true, "a"); },
       "....." ".###." ".###." ".###." ".###." "....."},
      {"grid with fixed", [](TAdvStringGrid* g) { g->MarkInGrid(true, true, "a"); },
       "#####" "#####" "#####" "#####" "#####" "#####"},
      {"column without fixed", [](TAdvStringGrid* g) { g->HilightInCol(false, true, 2, "a"); },
       "....." "..#.." "..#.." "..#.." "..#.." "....."},
      {"column with fixed", [](TAdvStringGrid* g) { g->HilightInCol(true, true, 2, "a"); },
       "..#.." "..#.." "..#.." "..#.." "..#.." "..#.."},
      {"row without fixed", [](TAdvStringGrid* g) { g->MarkInRow(false, true, 3, "a"); },
       "....." "....." "....." ".###." "....." "....."},
      {"row with fixed", [](TAdvStringGrid* g) { g->HilightInRow(true, true, 5, "a"); },
       "....." "....." "....." "....." "....." "#####"},
  };
  for (const Case& k : cases) {
    auto g = Framed();
    k.apply(g.get());
    std::string picture;
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) picture += g->GetCellEx(c, r) == "ab" ? '.' : '#';
    EXPECT_EQ(picture, k.picture) << k.name;
    // A case may have used either kind of tag, so both are removed, fixed cells included, whatever
    // range the case covered.
    g->UnHilightInGrid(true);
    g->UnMarkInGrid(true);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) EXPECT_EQ(g->GetCellEx(c, r), "ab") << k.name << " " << c << "," << r;
  }
}

TEST(Filling, LinearTextAndRandomFillsEndWithCellsLoaded) {
  auto small = std::make_unique<LoadGrid>(nullptr);
  small->SetColCountEx(2);
  small->SetRowCountEx(2);
  small->LinearFill(true);
  EXPECT_EQ(small->GetCellEx(0, 0), "0:0");
  EXPECT_EQ(small->GetCellEx(1, 0), "1:0");
  EXPECT_EQ(small->GetCellEx(0, 1), "0:1");
  EXPECT_EQ(small->GetCellEx(1, 1), "1:1");
  EXPECT_EQ(small->loaded, 1);

  auto g = Framed();
  g->TextFill(false, "t");
  EXPECT_EQ(g->GetCellEx(3, 4), "t");
  EXPECT_EQ(g->GetCellEx(4, 4), "ab") << "the fixed right column stays";
  // The upper bound is exclusive, so 1 leaves 0 as the sole value; 0 and negative bounds give the
  // same result.
  for (int max : {1, 0, -5}) {
    g->RandomFill(false, max);
    for (int r = 1; r < 5; ++r)
      for (int c = 1; c < 4; ++c) EXPECT_EQ(g->GetCellEx(c, r), "0") << max;
    EXPECT_EQ(g->GetCellEx(0, 0), "ab");
  }
  g->RandomFill(true, 10);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) {
      const int n = g->GetInts(c, r);
      EXPECT_TRUE(n >= 0 && n < 10) << n;
    }
  // One TextFill, three RandomFill calls in the loop and the last one make 5; the SetCellEx calls
  // in Framed() add nothing.
  EXPECT_EQ(g->loaded, 5);
}

}  // namespace

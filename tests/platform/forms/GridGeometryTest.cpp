// Grid geometry, view, scroll mapping and painting.
#include <map>

#include "GridFixture.h"
#include "platform/classes/Filer.h"

namespace {

// Records the overridable steps in the order the grid calls them.
class Recorder : public TStringGrid {
  RK4T_CLASS(Recorder, TStringGrid)
 public:
  using TStringGrid::TStringGrid;
  // One entry per step, with the view position added for TopLeftChanged, so that a test can
  // compare calls, order and position in a single check.
  std::vector<std::string> log;
  // The counts handed to SizeChanged, one pair per call, kept apart from log so that order and
  // arguments can be checked separately.
  std::vector<std::pair<int, int>> sizes;

 protected:
  // LeftCol and TopRow are read inside the step, so the entry shows the position already in effect
  // when the grid reports the change.
  void TopLeftChanged() override {
    log.push_back("TopLeftChanged " + std::to_string(LeftCol()) + "," + std::to_string(TopRow()));
    TStringGrid::TopLeftChanged();
  }
  void SizeChanged(int OldColCount, int OldRowCount) override {
    sizes.emplace_back(OldColCount, OldRowCount);
    log.push_back("SizeChanged");
  }
  void ColWidthsChanged() override {
    log.push_back("ColWidthsChanged");
    TStringGrid::ColWidthsChanged();
  }
  void RowHeightsChanged() override {
    log.push_back("RowHeightsChanged");
    TStringGrid::RowHeightsChanged();
  }
};
RK4T_PUBLISHED(Recorder)

using GridGeometry = GridTest;

// Columns repeat every 65 pixels and rows every 25, the line included: cell (2,1) starts at x = 2
// x 65 = 130 and y = 25. The rectangle leaves out the line, hence the right edge 194 and not 195.
// A cell wholly out of view gives the empty rectangle.
TEST_F(GridGeometry, CellRectPlacesFixedAndScrollableCellsAndIsEmptyOutOfView) {
  auto* g = NewGrid();  // 300 x 200, cells 64 x 24 with one-pixel lines
  g->SetRowCount(100);
  EXPECT_EQ(g->CellRect(0, 0), TRect(0, 0, 64, 24));
  EXPECT_EQ(g->CellRect(2, 1), TRect(130, 25, 194, 49));
  EXPECT_EQ(g->CellRect(4, 3), TRect(260, 75, 324, 99));  // partly visible: whole rectangle
  EXPECT_EQ(g->CellRect(1, 8), TRect(0, 0, 0, 0));        // below the client area
  EXPECT_EQ(g->CellRect(5, 1), TRect(0, 0, 0, 0));        // no such column
  // From here the fixed column and row stay put while column 3 and row 50 take the first
  // scrollable place, at x = 65 and y = 25.
  g->SetTopRow(50);
  g->SetLeftCol(3);
  EXPECT_EQ(g->CellRect(1, 1), TRect(0, 0, 0, 0));
  EXPECT_EQ(g->CellRect(3, 50), TRect(65, 25, 129, 49));
  EXPECT_EQ(g->CellRect(0, 51), TRect(0, 50, 64, 74));  // fixed column stays
  // The five columns now need 21 + 4 x 65 = 281 of the 300 pixels, so no horizontal scrolling is
  // left to keep. The rows still overflow and TopRow stays at 50.
  g->SetColWidths(0, 20);
  g->SetRowHeights(0, 10);
  // A narrower fixed column leaves room for every column: the view comes back to show them all.
  EXPECT_EQ(g->LeftCol(), 1);
  // x = 21 + 2 x 65 = 151 with LeftCol back at 1, and y = 10 + 1 = 11 under the lower header row.
  EXPECT_EQ(g->CellRect(3, 50), TRect(151, 11, 215, 35));
}

// A point off the cells in one direction gives -1 for both results: (195,30) lies level with row 1
// but right of the last column, and its row is -1 too.
TEST_F(GridGeometry, MouseToCellFindsCellsAndGivesMinusOneOffThem) {
  auto* g = NewGrid();
  g->SetRowCount(100);
  g->SetColCount(3);  // cells end at x = 195
  struct Case {
    int x, y, col, row;
  } cases[] = {{0, 0, 0, 0},     {63, 23, 0, 0},  {64, 24, 0, 0},  // the line belongs to the cell before it
               {65, 25, 1, 1},   {194, 199, 2, 7}, {195, 30, -1, -1}, {250, 30, -1, -1},
               {-1, 10, -1, -1}, {10, 200, -1, -1}};
  for (const Case& k : cases) {
    // 9 is no expected result, so an output that MouseToCell left unwritten would show up as a
    // failure.
    int c = 9, r = 9;
    g->MouseToCell(k.x, k.y, c, r);
    EXPECT_EQ(c, k.col) << k.x << "," << k.y;
    EXPECT_EQ(r, k.row) << k.x << "," << k.y;
  }
  // A hit in the scrollable part counts from TopRow, so y = 30 is row 40; a hit in the fixed part
  // does not, so y = 10 stays row 0.
  g->SetTopRow(40);
  int c, r;
  g->MouseToCell(70, 30, c, r);
  EXPECT_EQ(r, 40);
  g->MouseToCell(70, 10, c, r);
  EXPECT_EQ(r, 0);
}

TEST_F(GridGeometry, VisibleCountsCountOnlyWholeScrollableCells) {
  auto* g = NewGrid();
  EXPECT_EQ(g->VisibleColCount(), 3);  // columns 1..3 end at 259, column 4 at 324
  EXPECT_EQ(g->VisibleRowCount(), 4);  // only four scrollable rows exist
  g->SetRowCount(100);
  EXPECT_EQ(g->VisibleRowCount(), 7);  // 25 + 7 x 25 = 200
  // Rows 1 and 2 end at 75, the tall row 3 at 136, rows 4 and 5 at 186; row 6 would end at 211,
  // past the 200 pixels. Five whole rows remain, and scrolling row 3 away brings back seven.
  g->SetRowHeights(3, 60);
  EXPECT_EQ(g->VisibleRowCount(), 5);
  g->SetTopRow(4);
  EXPECT_EQ(g->VisibleRowCount(), 7);
}

// Setting a position beyond the grid raises, while one inside the fixed cells is moved up to the
// first scrollable one. Setting the value that already holds reports nothing.
TEST_F(GridGeometry, TopRowAndLeftColAreNotHeldToTheLastPageAndReportEachChangeOnce) {
  auto* g = NewGrid<Recorder>();
  g->SetRowCount(100);
  // Drops what the row count change logged, so that the comparison below sees the scrolling steps
  // alone.
  g->log.clear();
  g->SetTopRow(99);  // the last row alone at the top is allowed
  EXPECT_EQ(g->TopRow(), 99);
  g->SetTopRow(99);
  g->SetTopRow(0);  // fixed rows cannot be scrolled: the first scrollable row
  EXPECT_EQ(g->TopRow(), 1);
  g->SetLeftCol(4);
  // Four setter calls leave three entries, since the second SetTopRow(99) changes nothing.
  EXPECT_EQ(g->log, (std::vector<std::string>{"TopLeftChanged 1,99", "TopLeftChanged 1,1", "TopLeftChanged 4,1"}));
  EXPECT_THROW(g->SetTopRow(100), EInvalidGridOperation);
  EXPECT_THROW(g->SetLeftCol(-1), EInvalidGridOperation);
  // Setting the current cell scrolls it into view: here at the bottom edge.
  g->SetLeftCol(1);
  // Row 60 has to be the last of seven whole rows, so the view starts at 60 - 7 + 1 = 54, the
  // smallest scroll that shows it.
  g->SetRow(60);
  EXPECT_EQ(g->TopRow(), 54);
  EXPECT_EQ(g->VisibleRowCount(), 7);
}

// The steps get the counts from before the change: the first call sees 5 x 5, the second 5 columns
// with the 12 rows already set. Repeating SetColCount(7) calls nothing.
TEST_F(GridGeometry, CountAndSizeChangesCallTheirStepsWithTheOldCounts) {
  auto* g = NewGrid<Recorder>();
  g->log.clear();
  g->SetRowCount(12);
  g->SetColCount(7);
  g->SetColCount(7);
  g->SetColWidths(2, 30);
  g->SetRowHeights(2, 30);
  g->SetDefaultRowHeight(20);
  EXPECT_EQ(g->sizes, (std::vector<std::pair<int, int>>{{5, 5}, {5, 12}}));
  EXPECT_EQ(g->log, (std::vector<std::string>{"SizeChanged", "SizeChanged", "ColWidthsChanged", "RowHeightsChanged",
                                              "RowHeightsChanged"}));
  // A new default height replaces the 30 set for this row alone, which is why RowHeightsChanged is
  // logged a second time.
  EXPECT_EQ(g->RowHeights(2), 20);
}

TEST_F(GridGeometry, ScrollPositionsZeroTo127MapLinearlyOntoTheRows) {
  auto* g = NewGrid();
  g->SetScrollBars(ssVertical);
  g->SetRowCount(1000);  // seven whole rows visible, one fixed
  // The range below is built on seven visible rows, so the test stops here if the view differs.
  ASSERT_EQ(g->VisibleRowCount(), 7);
  // The number of steps between the first top row, 1, and the last full page, which starts at row
  // 993: 992 steps spread over 127 thumb positions.
  const int range = 1000 - 7 - 1;
  for (int p : {0, 1, 63, 64, 100, 126, 127}) {
    g->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, p), 0);
    // Adding 63, half of 127 rounded down, before the division rounds to nearest. For position 1
    // that is (992 + 63) / 127 = 8, so row 9; cutting off would give 7 and row 8.
    int expected = 1 + (p * range + 63) / 127;  // rounded to nearest
    EXPECT_EQ(g->TopRow(), expected) << "position " << p;
    EXPECT_EQ(GetScrollPos(g->Handle(), SB_VERT), p) << "position " << p;
  }
  SCROLLINFO si;
  // GetScrollInfo needs the structure size set beforehand and fills only the fields that fMask
  // asks for, here the two ends of the range.
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE;
  ASSERT_TRUE(GetScrollInfo(g->Handle(), SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 127);
  // Setting TopRow moves the thumb by the same mapping.
  g->SetTopRow(1 + range / 2);
  EXPECT_EQ(GetScrollPos(g->Handle(), SB_VERT), 64);
}

// The cases form a chain: each one starts from the top row the one before it left, so their order
// matters. A page is seven rows (2 to 9, 8 to 1), and the ends hold at 1 and 1000 - 7 = 993. Thumb
// tracking moves the view only with goThumbTracking, and SB_ENDSCROLL moves nothing.
TEST_F(GridGeometry, ScrollCodesMoveByLinesPagesAndToTheEnds) {
  auto* g = NewGrid();
  g->SetScrollBars(ssBoth);
  g->SetColCount(3);  // no horizontal bar to take height away
  g->SetRowCount(1000);
  struct Case {
    WORD code;
    int pos;
    bool thumbTracking;
    int top;
  } cases[] = {{SB_LINEDOWN, 0, false, 2},   {SB_PAGEDOWN, 0, false, 9},     {SB_LINEUP, 0, false, 8},
               {SB_PAGEUP, 0, false, 1},     {SB_PAGEUP, 0, false, 1},       {SB_BOTTOM, 0, false, 993},
               {SB_LINEDOWN, 0, false, 993}, {SB_TOP, 0, false, 1},          {SB_THUMBTRACK, 127, false, 1},
               {SB_THUMBTRACK, 127, true, 993}, {SB_ENDSCROLL, 0, false, 993}};
  for (const Case& k : cases) {
    TGridOptions o = g->Options();
    if (k.thumbTracking) o.Include(goThumbTracking);
    else o.Exclude(goThumbTracking);
    g->SetOptions(o);
    g->Perform(WM_VSCROLL, MAKEWPARAM(k.code, k.pos), 0);
    EXPECT_EQ(g->TopRow(), k.top) << "code " << k.code;
  }
  EXPECT_TRUE(GetWindowLong(g->Handle(), GWL_STYLE) & WS_VSCROLL);
  // Three rows end at y = 75, well inside the client area.
  g->SetRowCount(3);  // everything fits: no bar
  EXPECT_FALSE(GetWindowLong(g->Handle(), GWL_STYLE) & WS_VSCROLL);
}

TEST_F(GridGeometry, PaintDrawsOnlyTheVisibleCellsWhateverTheRowCount) {
  auto* g = NewGrid<TDrawGrid>();
  std::map<std::pair<int, int>, TGridDrawState> drawn;
  int calls = 0;
  g->OnDrawCell = [&](TObject*, int c, int r, TRect, TGridDrawState s) {
    // Counts repeated calls for a cell too, which the map would merge into one entry.
    ++calls;
    drawn[{c, r}] = s;
  };
  for (int rows : {100, 200000}) {
    g->SetRowCount(rows);
    g->SetTopRow(rows / 2);
    // Cleared after the scrolling, so that only the full repaint below is counted.
    calls = 0;
    drawn.clear();
    g->Invalidate();
    Pump();
    // Eight row bands (one fixed, seven scrollable and the partly visible eighth... 8 x 25 = 200) by five columns.
    EXPECT_EQ(calls, 8 * 5) << rows;
    EXPECT_TRUE(drawn.count({0, 0}));
    // Column 4 is cut off at x = 300 but still drawn. Row rows / 2 + 7 would start at y = 200, the
    // first line outside, and is not.
    EXPECT_TRUE(drawn.count({4, rows / 2 + 6}));
    EXPECT_FALSE(drawn.count({1, rows / 2 + 7}));
    EXPECT_TRUE((drawn[{3, 0}].Contains(gdFixed)));
    EXPECT_TRUE((drawn[{0, rows / 2}].Contains(gdFixed)));
  }
  g->SetTopRow(1);
  g->SetSelection(TGridRect(1, 1, 2, 2));  // anchor 1,1, current 2,2
  drawn.clear();
  g->Invalidate();
  Pump();
  // All cells of the selection carry gdSelected, but gdFocused belongs to the current cell alone;
  // the grid has the focus since NewGrid.
  EXPECT_EQ((drawn[{2, 2}]), (TGridDrawState{gdSelected, gdFocused}));
  EXPECT_EQ((drawn[{1, 1}]), (TGridDrawState{gdSelected}));
  EXPECT_EQ((drawn[{3, 3}]), TGridDrawState());
}

// Three columns end at x = 195 and three rows at y = 75, so the first two points lie right of and
// below the cells. The paint has to run in Pump before any pixel is read.
TEST_F(GridGeometry, TheAreaBeyondTheCellsIsFilledWithTheGridColour) {
  auto* g = NewGrid<TDrawGrid>();
  g->SetColCount(3);
  g->SetRowCount(3);
  g->SetColor(clYellow);
  g->Invalidate();
  Pump();
  HDC dc = GetDC(g->Handle());
  EXPECT_EQ(GetPixel(dc, 250, 20), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(dc, 20, 150), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(dc, 20, 10), ColorToRGB(clBtnFace));  // a fixed cell
  EXPECT_EQ(GetPixel(dc, 64, 10), RGB(0, 0, 0));           // the fixed vertical line
  ReleaseDC(g->Handle(), dc);
}

}  // namespace

namespace {

TEST_F(GridGeometry, WritingAVisibleCellInvalidatesItAndNothingElse) {
  auto* g = NewGrid();
  g->SetRowCount(100);
  // Paints what the row count change left pending; otherwise the first check would already find an
  // update region.
  Pump();
  RECT r;
  EXPECT_FALSE(GetUpdateRect(g->Handle(), &r, FALSE));
  g->SetCells(2, 3, "x");
  ASSERT_TRUE(GetUpdateRect(g->Handle(), &r, FALSE));
  EXPECT_EQ(TRect(r), TRect(130, 75, 195, 100));  // the cell with its lines
  Pump();
  // Neither write may ask for a repaint: row 50 is outside the view, and the other cell already
  // holds this text.
  g->SetCells(2, 50, "out of view");
  g->SetCells(2, 3, "x");  // unchanged text
  EXPECT_FALSE(GetUpdateRect(g->Handle(), &r, FALSE));
}

// With no line the cells repeat every 64 x 24 pixels, so (127,47) is the last pixel of cell (1,1)
// and (128,48) the first of cell (2,2).
TEST_F(GridGeometry, WithoutGridLinesCellsAbut) {
  auto* g = NewGrid();
  g->SetGridLineWidth(0);
  EXPECT_EQ(g->CellRect(1, 1), TRect(64, 24, 128, 48));
  int c, r;
  g->MouseToCell(127, 47, c, r);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 1);
  g->MouseToCell(128, 48, c, r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(g->VisibleColCount(), 3);  // 64 + 3 x 64 = 256; the fourth ends at 320
}

// Each rectangle is reflected in the client width of 300: the left edge becomes 300 minus the old
// right edge. Cell (1,1), from 65 to 129, thus lands at 171 to 235, and hits are mapped back the
// same way.
TEST_F(GridGeometry, RightToLeftMirrorsCellsAndHits) {
  auto* g = NewGrid();
  g->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(g->CellRect(0, 0), TRect(236, 0, 300, 24));
  EXPECT_EQ(g->CellRect(1, 1), TRect(171, 25, 235, 49));
  int c, r;
  g->MouseToCell(299, 5, c, r);
  EXPECT_EQ(c, 0);
  g->MouseToCell(200, 30, c, r);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 1);
}

// The handler fills a single cell, so the red pixel at (70,30) can only come from it, while the
// area beyond the cells keeps being painted by the grid itself.
TEST_F(GridGeometry, WithoutDefaultDrawingOnlyTheCellHandlerPaintsCells) {
  auto* g = NewGrid<TDrawGrid>();
  g->SetDefaultDrawing(false);
  g->SetColor(clYellow);
  g->SetColCount(3);
  g->OnDrawCell = [&](TObject*, int c, int r, TRect rc, TGridDrawState) {
    if (c == 1 && r == 1) {
      g->Canvas()->Brush()->SetColor(clRed);
      g->Canvas()->FillRect(rc);
    }
  };
  g->Invalidate();
  Pump();
  HDC dc = GetDC(g->Handle());
  EXPECT_EQ(GetPixel(dc, 70, 30), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 250, 30), RGB(255, 255, 0));  // beyond the cells: still filled
  ReleaseDC(g->Handle(), dc);
}

}  // namespace

namespace {

TEST_F(GridGeometry, PaintGoesCornerHeadersFixedColumnThenCells) {
  auto* g = NewGrid<TDrawGrid>();
  g->SetColCount(3);
  g->SetRowCount(3);
  std::vector<std::string> order;
  g->OnDrawCell = [&](TObject*, int c, int r, TRect, TGridDrawState) {
    order.push_back(std::to_string(c) + std::to_string(r));
  };
  g->Invalidate();
  Pump();
  // The entries read column, then row: the corner, the header row, the fixed column, and last the
  // data cells row by row.
  EXPECT_EQ(order, (std::vector<std::string>{"00", "10", "20", "01", "02", "11", "21", "12", "22"}));
  // A partial repaint draws only the cells it touches.
  order.clear();
  g->InvalidateCell(2, 2);
  Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"22"}));
}

}  // namespace

namespace {

// Work has to follow what fits in the window, not the counts: walking every fixed row or column
// pixel here would take far too long. Widths are held to MaxGridExtent, so adding up edges stays
// within range.
TEST_F(GridGeometry, HugeCountsAndSizesStayBoundedAndCheap) {
  auto* g = NewGrid<TDrawGrid>();
  int calls = 0;
  g->OnDrawCell = [&](TObject*, int, int, TRect, TGridDrawState) { ++calls; };
  g->SetRowCount(MaxGridRows);
  g->SetFixedRows(MaxGridRows - 2);  // far more fixed rows than fit
  g->SetColWidths(1, 2000000000);
  EXPECT_EQ(g->ColWidths(1), MaxGridExtent);
  // The fixed rows already fill the height, so neither of the two scrollable rows has any room.
  EXPECT_EQ(g->VisibleRowCount(), 0);
  EXPECT_EQ(g->CellRect(1, 0), TRect(65, 0, 65 + MaxGridExtent, 24));
  EXPECT_EQ(g->CellRect(1, MaxGridRows - 1), TRect(0, 0, 0, 0));
  int c, r;
  g->MouseToCell(100, 190, c, r);
  EXPECT_EQ(c, 1);
  // 190 / 25 = 7, which is a fixed row here and so needs no offset from TopRow.
  EXPECT_EQ(r, 7);
  g->Invalidate();
  Pump();
  EXPECT_EQ(calls, 8 * 2);  // eight fixed rows fit; column 1 fills the rest of the width
  // Paging with no whole row in view must still return, and Ctrl+End must reach the last row from
  // wherever that left the current cell.
  KeyWith(VK_NEXT);
  KeyWith(VK_END, false, true);
  EXPECT_EQ(g->Row(), MaxGridRows - 1);
}

}  // namespace

TEST_F(GridGeometry, AFormResourceCreatesAStringGridWithItsSizes) {
  // The form is made without NewGrid, because the grid has to come from the resource text, with
  // its parent and properties set by the reader.
  form = NewForm(400, 300);
  TextToComponent(R"(object GridForm: TForm
  object Table: TStringGrid
    Left = 8
    Top = 8
    Width = 300
    Height = 200
    ColCount = 4
    RowCount = 9
    FixedCols = 0
    DefaultColWidth = 70
  end
end
)", form);
  auto* grid = dynamic_cast<TStringGrid*>(form->FindComponent("Table"));
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->Parent(), form);
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->RowCount(), 9);
  EXPECT_EQ(grid->FixedCols(), 0);
  // Column 3 gets the default width from the resource, so the default applies to the columns made
  // by ColCount.
  EXPECT_EQ(grid->ColWidths(3), 70);
}

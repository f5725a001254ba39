// The base grid's painting frame and its merge-aware keys, seen on the headless backend: grid lines
// inside each cell, the active row, merged blocks drawn once and kept off the fixed cells.
#include <cstdlib>
#include <map>
#include <utility>

#include "GridFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"

namespace {

// Both colours are greys with equal channels, so the order of red and blue in a colour value makes
// no difference when pixels are compared.
constexpr TColor kNormal = TColor(0xFFFFFF);
constexpr TColor kFixed = TColor(0xD0D0D0);

// A grid whose look comes from its cell properties, as the string grid's does: the brush colour of
// a cell's properties, else white for normal and light grey for fixed cells.
class ProbeGrid : public TBaseGrid {
 public:
  explicit ProbeGrid(TComponent* AOwner) : TBaseGrid(AOwner) {}
  // Counts DrawGridCell calls by (column, row) since the last Repaint. Indexing with [] inserts a
  // zero entry for an absent cell, so a test that a cell was not drawn asks count() instead.
  std::map<std::pair<int, int>, int> drawn;
  // Mirror colours (from, to) of a cell's two-part gradient.
  std::map<std::pair<int, int>, std::pair<TColor, TColor>> mirrors;
  // The string grid publishes ShowSelection; the base keeps the flag.
  void SetShowSelection(bool on) { FShowSelection = on; }

 protected:
  // Fixed means the left columns and the top rows here; right-hand or footer cells count as normal
  // cells.
  bool IsFixed(int ACol, int ARow) override { return ACol < FixedCols() || ARow < FixedRows(); }
  // Works in layers, each overriding the one before: the base's answer, the fixed or normal
  // default, the cell's own properties, then the mirror colours.
  void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select, bool Remap,
                           TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor, TColor& AMirrorColorTo, TFont* AFont,
                           TAlignment& HA, TVAlignment& VA, bool& WW, TCellGradientDirection& GD) override {
    // The base call has to come first, since the assignments below overwrite part of what it
    // returns.
    TBaseGrid::GetVisualProperties(ACol, ARow, AState, Print, Select, Remap, ABrush, AColorTo, AMirrorColor,
                                   AMirrorColorTo, AFont, HA, VA, WW, GD);
    // This replaces the brush colour for active-row cells too, so the yellow expected in the
    // active row test can come only from a step outside this override.
    ABrush->SetColor(AState.Contains(gdFixed) ? kFixed : kNormal);
    if (HasCellProperties(ACol, ARow)) {
      TCellProperties* p = GetCellProperties(ACol, ARow);
      // clNone stands for "no colour set" and keeps the default. The end colour below is copied
      // even when it is clNone, which is how a cell asks for a solid background.
      if (p->GetBrushColor() != clNone) ABrush->SetColor(p->GetBrushColor());
      AColorTo = p->GetBrushColorTo();
      GD = p->GetGradientDirection();
    }
    // Looked up apart from the cell properties, so a cell without an entry keeps the mirror
    // colours the base gave it.
    if (auto m = mirrors.find({ACol, ARow}); m != mirrors.end()) {
      AMirrorColor = m->second.first;
      AMirrorColorTo = m->second.second;
    }
  }
  void DrawGridCell(TCanvas* ACanvas, int ACol, int ARow, TRect ARect, TGridDrawState AState) override {
    ++drawn[{ACol, ARow}];
    TBaseGrid::DrawGridCell(ACanvas, ACol, ARow, ARect, AState);
  }
};

class GridPaint : public GridTest {
 protected:
  // Fixed and normal lines get different colours, so one pixel tells which kind of line was
  // painted. The tests below count on columns 40 pixels wide and rows 20 high, lines included.
  ProbeGrid* Grid() {
    auto* g = NewGrid<ProbeGrid>();
    g->SetGridLineColor(clBlue);
    g->SetGridFixedLineColor(clRed);
    g->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine});
    return g;
  }
  // The counts are cleared before the repaint is requested, so that drawn describes this pass
  // alone. Pump has to follow, as the tests read pixels straight afterwards.
  void Repaint(ProbeGrid* g) {
    g->drawn.clear();
    g->Invalidate();
    Pump();
  }
};

TEST_F(GridPaint, GridLinesLieInsideEachCellForFixedAndNormalCells) {
  ProbeGrid* g = Grid();
  // Cell (1,1) covers x 40..79, y 20..39; the fixed cell (1,0) covers x 40..79, y 0..19.
  struct Case {
    int width;
    int x, y;
    TColor want;
    const char* what;
  } cases[] = {
      {1, 79, 30, clBlue, "right line of a normal cell"},
      {1, 60, 39, clBlue, "bottom line of a normal cell"},
      {1, 78, 30, kNormal, "inside a normal cell"},
      {1, 60, 38, kNormal, "above the bottom line"},
      {1, 79, 10, clRed, "right line of a fixed cell"},
      {1, 60, 19, clRed, "bottom line of a fixed cell"},
      {1, 60, 10, kFixed, "inside a fixed cell"},
      {3, 77, 30, clBlue, "a 3-pixel right line, first column"},
      {3, 79, 30, clBlue, "a 3-pixel right line, last column"},
      {3, 76, 30, kNormal, "left of a 3-pixel line"},
      {3, 60, 37, clBlue, "a 3-pixel bottom line, top row"},
      {3, 60, 36, kNormal, "above a 3-pixel bottom line"},
      {3, 79, 10, clRed, "fixed cells keep 1-pixel lines"},
      {3, 78, 10, kFixed, "left of a fixed line"},
  };
  // Lines grow inwards from the cell's right and bottom edges. At width 3 the right line of cell
  // (1,1) takes x 80 - 3 = 77 to 79, which leaves 76 as background, and the bottom line takes y 37
  // to 39.
  for (const Case& k : cases) {
    // The grid is shared by the cases, so the width is set again for each one.
    g->SetGridLineWidth(k.width);
    Repaint(g);
    EXPECT_EQ(PixelAt(g, k.x, k.y), RGBOf(k.want)) << k.what << " at width " << k.width;
  }
  // The text goes to the rectangle inside the lines.
  EXPECT_EQ(g->drawn[(std::pair{1, 1})], 1);
}

TEST_F(GridPaint, BackgroundsAreSolidVerticalHorizontalOrTwoPartGradients) {
  ProbeGrid* g = Grid();
  g->SetOptions(TGridOptions());  // no lines: the whole cell is background
  // Writes the look into the cell's properties, where GetVisualProperties picks it up at paint
  // time; nothing shows before the next Repaint.
  auto cell = [&](int c, int r, TColor from, TColor to, TCellGradientDirection gd) {
    TCellProperties* p = g->GetCellProperties(c, r);
    p->SetBrushColor(from);
    p->SetBrushColorTo(to);
    p->SetGradientDirection(gd);
  };
  cell(1, 1, clRed, clBlue, GradientVertical);    // x 40..79, y 20..39
  cell(2, 1, clRed, clBlue, GradientHorizontal);  // x 80..119
  cell(3, 1, clRed, clBlue, GradientVertical);    // x 120..159, two parts
  g->mirrors[{3, 1}] = {clLime, clYellow};
  cell(4, 1, clGreen, clNone, GradientHorizontal);  // no end colour: solid
  Repaint(g);
  // The first and last pixel of a gradient need not equal the end colours exactly. A half of ten
  // rows moves through 255 levels in steps of about 26 to 28, so a tolerance below 48 forgives one
  // step but not two.
  auto near = [](COLORREF a, COLORREF b) {
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) < 48 && std::abs(int(GetGValue(a)) - int(GetGValue(b))) < 48 &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) < 48;
  };
  struct Probe {
    int x, y;
    TColor want;
    const char* what;
  } probes[] = {
      {60, 20, clRed, "vertical: red at the top"},       {60, 39, clBlue, "vertical: blue at the bottom"},
      {41, 30, TColor(0x800080), "vertical: even across"}, {80, 30, clRed, "horizontal: red at the left"},
      {119, 30, clBlue, "horizontal: blue at the right"}, {100, 21, TColor(0x800080), "horizontal: even down"},
      {140, 20, clRed, "two parts: upper half from"},     {140, 29, clBlue, "upper half to"},
      {140, 30, clLime, "lower half mirror from"},       {140, 39, clYellow, "lower half mirror to"},
      {170, 30, clGreen, "solid without an end colour"},
  };
  for (const Probe& p : probes) {
    COLORREF got = PixelAt(g, p.x, p.y);
    // This value serves as a marker for "in between" and is not compared itself. Both ends fail
    // the range test: pure red has blue 0, pure blue has red 0.
    if (p.want == TColor(0x800080)) {
      // Halfway along a gradient the colour lies between the ends in both red and blue.
      EXPECT_TRUE(GetRValue(got) > 40 && GetRValue(got) < 215 && GetBValue(got) > 40 && GetBValue(got) < 215) << p.what;
    } else {
      EXPECT_TRUE(near(got, RGBOf(p.want))) << p.what << ": " << std::hex << got;
    }
  }
  // A horizontal gradient depends on x alone, so two pixels of the same column must agree whatever
  // their colour is.
  EXPECT_TRUE(near(PixelAt(g, 100, 35), PixelAt(g, 100, 25))) << "horizontal bands run top to bottom";
}

TEST_F(GridPaint, TheActiveRowTakesItsColourAndTheCurrentCellOnlyWithoutShowSelection) {
  ProbeGrid* g = Grid();
  g->SetActiveRowShow(true);
  g->SetActiveRowColor(clYellow);
  // Current cell (2,3). The probes below sit at cell centres, clear of the lines on the right and
  // bottom edges.
  g->SetCol(2);
  g->SetRow(3);
  Repaint(g);
  // Row 3 lies at y 60..79; column 1 at x 40..79, the current column 2 at x 80..119.
  EXPECT_EQ(PixelAt(g, 60, 70), RGBOf(clYellow));
  EXPECT_EQ(PixelAt(g, 100, 70), RGBOf(clYellow)) << "ShowSelection off: the current cell too";
  EXPECT_EQ(PixelAt(g, 60, 50), RGBOf(kNormal)) << "another row";
  EXPECT_EQ(PixelAt(g, 20, 70), RGBOf(clYellow)) << "the fixed cell of the row as well";

  // With the flag on, the current cell drops the row colour and shows its own brush again, while
  // its neighbours in the row stay yellow.
  g->SetShowSelection(true);
  Repaint(g);
  EXPECT_EQ(PixelAt(g, 100, 70), RGBOf(kNormal));
  EXPECT_EQ(PixelAt(g, 60, 70), RGBOf(clYellow));
}

TEST_F(GridPaint, ABlockIsDrawnOncePerPassAndNeverOverTheFixedCells) {
  ProbeGrid* g = Grid();
  // Arguments are column, row, column span and row span: the block covers columns 1 and 2 and rows
  // 1 to 3, which is x 40..119 and y 20..79.
  g->MergeCells(1, 1, 2, 3);
  // The colour is put on the base cell alone; the far cell (2,3) can show it only if the block is
  // painted as one piece.
  g->GetCellProperties(1, 1)->SetBrushColor(clLime);
  Repaint(g);
  EXPECT_EQ(g->drawn[(std::pair{1, 1})], 1);
  EXPECT_EQ(g->drawn.count({2, 2}), 0u) << "non-base cells draw nothing of their own";
  EXPECT_EQ(PixelAt(g, 100, 70), RGBOf(clLime)) << "the block's far cell";
  // x 79 would be the right line of column 1 without the merge, just as y 39 below would be the
  // bottom line of row 1.
  EXPECT_EQ(PixelAt(g, 79, 50), RGBOf(clLime)) << "no grid line inside the block";
  EXPECT_EQ(PixelAt(g, 100, 39), RGBOf(clLime));
  EXPECT_EQ(PixelAt(g, 119, 50), RGBOf(clBlue)) << "the block's own right line";
  EXPECT_EQ(PixelAt(g, 100, 79), RGBOf(clBlue)) << "and bottom line";

  // Scrolled so that the base row is out of view: a visible non-base cell draws the whole block,
  // clipped below the fixed row.
  g->SetTopRow(2);
  Repaint(g);
  EXPECT_EQ(g->drawn[(std::pair{1, 1})], 1);
  EXPECT_EQ(PixelAt(g, 60, 10), RGBOf(kFixed)) << "the fixed row keeps its colour";
  EXPECT_EQ(PixelAt(g, 60, 25), RGBOf(clLime));
  // A cell inside a block answers with the rectangle of the whole block.
  EXPECT_EQ(g->CellRect(2, 3), g->CellRect(1, 1));
  EXPECT_EQ(g->CellRect(1, 1), TRect(40, 0, 120, 60)) << "partly out of view, exact";
  // An unmerged cell for comparison: with row 2 at y 20, row 5 starts at 20 + (5 - 2) * 20 = 80.
  EXPECT_EQ(g->GetCellRect(1, 5), TRect(40, 80, 80, 100));

  // After a scroll the merged header cells repaint whole.
  g->MergeCells(1, 0, 2, 1);
  g->GetCellProperties(1, 0)->SetBrushColor(clAqua);
  // Settles the painting caused by the merge and the colour first, so that the next Pump shows
  // what the scroll itself repaints.
  Pump();
  // Column 2, the non-base half of the header block, moves to x 40..79. Repaint is left out on
  // purpose: the grid has to invalidate these cells by itself.
  g->SetLeftCol(2);
  Pump();
  EXPECT_EQ(PixelAt(g, 50, 10), RGBOf(clAqua));
}

TEST_F(GridPaint, ArrowKeysLeaveABlockAsAWhole) {
  ProbeGrid* g = Grid();
  g->SetFocus();
  // The block covers columns 1 and 2 and rows 1 and 2. Leaving it skips the rest of the block but
  // keeps the other coordinate, so Right from (2,2) gives (3,2). Entering it lands on the base
  // cell, so Left from (3,2) gives (1,1). The last case moves between unmerged cells.
  g->MergeCells(1, 1, 2, 2);
  struct Case {
    int fromCol, fromRow;
    Word key;
    int col, row;
  } cases[] = {
      {1, 1, VK_RIGHT, 3, 1}, {2, 2, VK_RIGHT, 3, 2}, {1, 2, VK_RIGHT, 3, 2}, {3, 2, VK_LEFT, 1, 1},
      {1, 1, VK_DOWN, 1, 3},  {2, 1, VK_DOWN, 2, 3},  {1, 3, VK_UP, 1, 1},    {4, 1, VK_LEFT, 3, 1},
  };
  for (const Case& k : cases) {
    g->SetCol(k.fromCol);
    g->SetRow(k.fromRow);
    Key(k.key);
    EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(k.col, k.row)) << k.fromCol << "," << k.fromRow << " key " << k.key;
  }
}

TEST_F(GridPaint, PageDownNeverMakesTheReservedFooterRowCurrent) {
  // Twelve rows in a height of 100 pixels: the last index is 11, and reserving it makes 10 the
  // last row that can become current.
  ProbeGrid* g = NewGrid<ProbeGrid>(5, 12, 300, 100);
  g->SetFocus();
  g->SetLastRowIsFooter(true);
  // Several presses, so that paging runs into the end of the grid instead of stopping halfway.
  for (int i = 0; i < 4; ++i) Key(VK_NEXT);
  EXPECT_EQ(g->Row(), 10);
  // Once the row is released, one more press reaches it, which shows that the limit came from the
  // flag.
  g->SetLastRowIsFooter(false);
  Key(VK_NEXT);
  EXPECT_EQ(g->Row(), 11);
}

TEST_F(GridPaint, TheFooterRowIsPlainBackground) {
  ProbeGrid* g = Grid();
  // Differs from both cell colours, so the pixel below can only be the control's background.
  g->SetColor(clTeal);
  g->SetLastRowIsFooter(true);
  // Row 5 is the last row and lies at y 100..119. It gets a text so that there would be something
  // to draw.
  g->SetCells(1, 5, "text");
  Repaint(g);
  EXPECT_EQ(g->drawn.count({1, 5}), 0u);
  EXPECT_EQ(PixelAt(g, 60, 110), RGBOf(clTeal));
}

}  // namespace

namespace {

// Puts merged blocks, gradients and the active row into one picture and saves it; a single pixel
// is asserted and the rest is for the eye.
TEST_F(GridPaint, Showcase) {
  ProbeGrid* g = NewGrid<ProbeGrid>(7, 9, 420, 200);
  g->SetGridLineColor(clSilver);
  g->SetGridFixedLineColor(clGray);
  g->SetColWidths(0, 50);
  const AnsiString heads[] = {"", "Канал"_a, "Уровень"_a, "Объем"_a, "Масса"_a, "T, °C"_a, "Статус"_a};
  for (int c = 1; c < 7; ++c) g->SetCellEx(c, 0, heads[c]);
  for (int r = 1; r < 9; ++r) {
    g->SetCellEx(0, r, IntToStr(r));
    // The number names its cell: column 3 of row 4 reads 403, so a misplaced cell stands out in
    // the picture.
    for (int c = 1; c < 7; ++c) g->SetCellEx(c, r, IntToStr(r * 100 + c));
  }
  g->MergeCells(1, 2, 2, 2);
  g->SetCellEx(1, 2, "Блок 2x2"_a);
  g->GetCellProperties(1, 2)->SetBrushColor(TColor(0xC0FFC0));
  g->MergeCells(4, 5, 3, 1);
  g->SetCellEx(4, 5, "Строка из трех ячеек"_a);
  g->GetCellProperties(4, 5)->SetBrushColor(TColor(0xFFE0C0));
  g->MergeCells(5, 0, 2, 1);
  g->SetCellEx(5, 0, "Заголовок"_a);
  g->SetActiveRowShow(true);
  g->SetActiveRowColor(TColor(0xC0FFFF));
  g->GetCellProperties(6, 3)->SetBrushColor(TColor(0xFFFFFF));
  g->GetCellProperties(6, 3)->SetBrushColorTo(TColor(0xF0B080));
  g->GetCellProperties(5, 1)->SetBrushColor(TColor(0xE0F0FF));
  g->GetCellProperties(5, 1)->SetBrushColorTo(TColor(0x4080FF));
  g->GetCellProperties(5, 1)->SetGradientDirection(GradientHorizontal);
  g->GetCellProperties(6, 8)->SetBrushColor(TColor(0xFFFFFF));
  g->GetCellProperties(6, 8)->SetBrushColorTo(TColor(0xF0E8E0));
  g->mirrors[{6, 8}] = {TColor(0xE0D0C0), TColor(0xF8F0E8)};
  g->SetGridLineWidth(1);
  // Row 7 crosses none of the blocks or gradient cells, so its active colour does not mix with
  // theirs.
  g->SetCol(3);
  g->SetRow(7);
  Repaint(g);
  winsys::SaveWindowPng(g->Handle(), PngPath("grid_base_frame.png"));
  // The first column is 50 wide and row 2 starts at y 40, so this point lies in the upper left
  // part of the 2x2 block.
  EXPECT_EQ(PixelAt(g, 60, 45), RGBOf(TColor(0xC0FFC0)));
}

}  // namespace

// The string grid's cell painting on the headless backend: fixed-cell looks, selection, bands,
// active cell headers, borders, focus rectangle, links, and the user's draw events.
#include <cstdlib>

#include "GridFixture.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "widgets/drawing/DrawingRoutines.h"

namespace {

// Cells are 40 x 20 pixels: cell (c, r) covers x 40c .. 40c + 39, y 20r .. 20r + 19.
class PaintGrid : public TAdvStringGrid {
 public:
  explicit PaintGrid(TComponent* AOwner) : TAdvStringGrid(AOwner) {}
  // Writes the hover state straight into the grid's fields, without any mouse message. Nothing is
  // invalidated here, so a test has to call Repaint before it reads pixels.
  void Hover(int c, int r, bool down) {
    FHoverCell = TPoint(c, r);
    FLeftButtonHeld = down;
  }
  void PressDropDown(bool on) { FDropDownPressed = on; }
  // The default FilterColumn of -1 equals no real column, so a grid has a filter only after a test
  // names the column.
  bool GetFilter(int ACol) override { return ACol == FilterColumn; }
  int FilterColumn = -1;
};

// Each channel is compared on its own and may differ by up to the tolerance, inclusive. With 6,
// 0xFFF7E3 matches 0xF9F1DD (6 off in every channel) but not 0xF8F7E3 (7 off in one). The gradient
// tests need this because their probes sit a few pixels away from the end colours.
bool Near(COLORREF a, COLORREF b, int tolerance = 6) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
         std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

class CellPaint : public GridTest {
 protected:
  // Builds a new grid on each call, so a loop that calls it per case starts without the look or
  // hover state of the case before. Both the cell font and the fixed font get the fixed-metrics
  // face at 8 pixels, which lets tests compute where a character lands.
  PaintGrid* Grid() {
    auto* g = NewGrid<PaintGrid>();
    g->Font()->SetName(kFixedMetricsFace);
    g->Font()->SetHeight(-8);
    g->GetFixedFont()->SetName(kFixedMetricsFace);
    g->GetFixedFont()->SetHeight(-8);
    Pump();
    return g;
  }
  // The whole window, also when the grid means to skip its next invalidation.
  void Repaint(TAdvStringGrid* g) {
    ::InvalidateRect(g->Handle(), nullptr, FALSE);
    // InvalidateRect only marks the window as dirty; the painting happens while the messages are
    // pumped. Without this a test would read the pixels of the previous state.
    Pump();
  }
  // Pixels of a rectangle of the window that have the given colour.
  static int CountColour(TWinControl* g, const TRect& r, COLORREF c) {
    // Right and bottom are exclusive, as in the loops: a rectangle 4 wide and 4 high gives at most
    // 16, and an empty one gives 0.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += PixelAt(g, x, y) == c;
    return n;
  }
  // A COLORREF holds blue in the high byte and red in the low one, so pure red prints as 0000FF.
  // That is the same order as the TColor literals in these tests, so a failure message can be
  // compared with them directly.
  static std::string Hex(COLORREF c) {
    char b[16];
    std::snprintf(b, sizeof b, "%06X", unsigned(c));
    return b;
  }
};

TEST_F(CellPaint, FixedCellGradientsPerLookHoveredAndPressed) {
  // Fixed cell (2, 0): x 80..119, y 0..19. Probes in the middle column at the top and the bottom.
  struct Case {
    const char* what;
    TGridLook look;
    int hover;  // 0 none, 1 hovered, 2 pressed
    TColor top, bottom;
  } cases[] = {
      {"glXP: white over the button face", glXP, 0, clWhite, TColor(ColorToRGB(clBtnFace))},
      {"glKDR: the same normal colours", glKDR, 0, clWhite, TColor(ColorToRGB(clBtnFace))},
      {"glVista: white upper half, mirror lower half", glVista, 0, clWhite, TColor(0xF4F2F1)},
      {"glVista hovered", glVista, 1, TColor(0xFFF7E3), TColor(0xFBE7B7)},
      {"glVista pressed", glVista, 2, TColor(0xF9E4BC), TColor(0xF5D18A)},
      {"glStandard: the fixed colour, no gradient", glStandard, 0, TColor(0x00C0FF), TColor(0x00C0FF)},
  };
  // Every case runs on its own grid and sets the same fixed colour. Only the glStandard case
  // expects to see that colour; the gradient looks must ignore it.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PaintGrid* g = Grid();
    g->SetOptions(TGridOptions{goVertLine, goHorzLine});  // no fixed lines over the probes
    g->SetFixedColor(TColor(0x00C0FF));
    g->SetLook(k.look);
    g->SetHoverFixedCells(hfAll);
    // The hover value 2 means hovered with the left button held, so the third argument is true for
    // the pressed case alone. At 0 the call is skipped and the grid keeps its initial hover state.
    if (k.hover) g->Hover(2, 0, k.hover == 2);
    Repaint(g);
    // Rows 2 and 17 lie just inside the ends of the cell's rows 0 to 19, where a gradient has
    // already moved slightly from its end colour. Hence Near and not an exact comparison.
    EXPECT_TRUE(Near(PixelAt(g, 100, 2), RGBOf(k.top))) << Hex(PixelAt(g, 100, 2));
    EXPECT_TRUE(Near(PixelAt(g, 100, 17), RGBOf(k.bottom))) << Hex(PixelAt(g, 100, 17));
    if (k.look == glVista && !k.hover) {
      // The lower half starts with the mirror's first colour.
      EXPECT_TRUE(Near(PixelAt(g, 100, 10), RGBOf(TColor(0xFAF8F7)), 3)) << Hex(PixelAt(g, 100, 10));
      // x 80 is the cell's first pixel column. The row is the one just probed at x 100, so the
      // line must stay white while the middle of the cell already shows the mirror's colour.
      EXPECT_EQ(PixelAt(g, 80, 10), RGBOf(clWhite)) << "white side line of a Vista header";
    }
  }
}

TEST_F(CellPaint, FixedDropDownButtonOfAHoveredHeader) {
  PaintGrid* g = Grid();
  g->SetLook(glVista);
  g->SetHoverFixedCells(hfAll);
  g->GetControlLook()->SetFixedDropDownButton(true);
  // The header is hovered with the button held and the drop-down is pressed as well. In this
  // combination only the button part may show the down colours, which is why the probe at x 90
  // below expects the plain hover colour.
  g->Hover(2, 0, true);
  g->PressDropDown(true);
  Repaint(g);
  // The button part (right 16 pixels of 80..120, grown by one) takes the down colours, the rest
  // the hover colours; a black triangle sits at (right - 8, top + 8).
  EXPECT_TRUE(Near(PixelAt(g, 110, 2), RGBOf(TColor(0xF9E4BC)))) << Hex(PixelAt(g, 110, 2));
  // x 90 lies left of the button part, which begins near x 104, while the probe at x 110 lies
  // inside it.
  EXPECT_TRUE(Near(PixelAt(g, 90, 2), RGBOf(TColor(0xFFF7E3)))) << Hex(PixelAt(g, 90, 2));
  const TRect cell = g->CellRect(2, 0);
  const int right = cell.right - 1 + 1;  // deflated by the fixed line, grown by the hover
  // The cell is 80..120 by 0..20, so right is 120 and the probe falls on (112, 8), inside the
  // triangle.
  EXPECT_EQ(PixelAt(g, right - 8, cell.top + 7 + 1), RGBOf(clBlack));
}

TEST_F(CellPaint, ClassicAndXPEdgesOfFixedCells) {
  PaintGrid* g = Grid();
  g->SetFixedColor(TColor(0x0000C0));
  const TRect c = g->CellRect(2, 0);  // 80..120 x 0..20
  // One grid serves both looks, so each SetLook needs its own Repaint before the edges are read.
  g->SetLook(glClassic);
  Repaint(g);
  // The rectangle's right and bottom are exclusive, so the last pixels of the cell are x 119 and y
  // 19.
  EXPECT_EQ(PixelAt(g, c.right - 1, 10), RGBOf(clBlack)) << "classic: black right edge";
  EXPECT_EQ(PixelAt(g, 100, c.bottom - 1), RGBOf(clBlack)) << "classic: black bottom edge";
  g->SetLook(glXP);
  Repaint(g);
  // The expected shade is worked out with the drawing library's own routine from the fixed colour
  // set above, so this check follows a change to DarkenColor instead of pinning one number.
  EXPECT_EQ(PixelAt(g, 100, c.bottom - 1), RGBOf(DarkenColor(TColor(0x0000C0)))) << "XP: dark bottom line";
  EXPECT_EQ(PixelAt(g, c.left, 10), RGBOf(clWhite)) << "XP: white left line";
}

TEST_F(CellPaint, SelectedCellsFocusedAndUnfocused) {
  PaintGrid* g = Grid();
  g->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
  // The selection's right and bottom cells are inclusive: columns 1 to 2 and rows 1 to 2, that is
  // x 40..119 and y 20..59. The current cell ends up at the bottom right corner of the range,
  // which the assertion below makes sure of before any pixel is judged.
  g->SetSelectionEx(TGridRect{1, 1, 2, 2});
  Repaint(g);
  // The current cell (2, 2) shows the focused state; cell (1, 2) is selected only.
  ASSERT_EQ(TPoint(g->Col(), g->Row()), TPoint(2, 2));
  // The probes share y 50, which is row 2. x 60 falls in column 1, x 100 in column 2 (the current
  // cell) and x 140 in column 3, outside the range.
  EXPECT_EQ(PixelAt(g, 60, 50), RGBOf(TColor(0xEACAB6)));
  EXPECT_EQ(PixelAt(g, 100, 50), RGBOf(TColor(0xEACAB6)));
  EXPECT_EQ(PixelAt(g, 140, 50), RGBOf(clWindow)) << "outside the selection";
  // With clNone the grid falls back to the system highlight, and now the two selected cells
  // differ: the current cell is left in its own colour.
  g->SetSelectionColor(clNone);
  Repaint(g);
  EXPECT_EQ(PixelAt(g, 60, 50), RGBOf(clHighlight)) << "no selection colour: unfocused cells highlighted";
  EXPECT_EQ(PixelAt(g, 100, 50), RGBOf(clWindow)) << "and the focused cell keeps its own";
  // The selection colour is put back together with switching ShowSelection off, so the plain cell
  // that follows is due to the flag and not to a missing colour.
  g->SetShowSelection(false);
  g->SetSelectionColor(TColor(0xEACAB6));
  Repaint(g);
  EXPECT_EQ(PixelAt(g, 60, 50), RGBOf(clWindow)) << "ShowSelection off keeps the cell's colour";
}

TEST_F(CellPaint, BandsWithAndWithoutACellColour) {
  PaintGrid* g = Grid();
  g->SetLook(glStandard);
  // Moves the current cell away from every probed cell, so that no selection colour lies over the
  // bands.
  g->FocusCell(4, 5);
  TBands* b = g->GetBands();
  b->SetPrimaryColor(clYellow);
  b->SetSecondaryColor(clAqua);
  b->SetActive(true);
  g->SetAlignments(2, 2, taRightJustify);  // a property object made inside a band, no colour of its own
  // Cell (3, 2) lies in a secondary row. Its lime must win over the aqua band, whereas (2, 2) in
  // the same row has a property object but no colour and must take the band.
  g->SetColors(3, 2, clLime);
  Repaint(g);
  struct Probe {
    int c, r;
    TColor want;
    const char* what;
  } probes[] = {
      {1, 1, clYellow, "first normal row: primary"},   {1, 2, clAqua, "second: secondary"},
      {1, 3, clYellow, "and again"},                   {2, 2, clAqua, "a cell without colour takes the band"},
      {3, 2, clLime, "a cell with its colour keeps it"}, {0, 2, clBtnFace, "fixed cells take no band"},
  };
  // The probe is the middle of the cell across and 3 pixels below its top: cell (3, 2) is read at
  // (140, 43). Row 1 is the first row after the fixed one, so odd rows are primary and even rows
  // secondary here.
  for (const Probe& p : probes) EXPECT_EQ(PixelAt(g, p.c * 40 + 20, p.r * 20 + 3), RGBOf(p.want)) << p.what;
}

TEST_F(CellPaint, ActiveCellHeadersFollowTheCurrentCell) {
  PaintGrid* g = Grid();
  g->SetActiveCellShow(true);
  g->SetActiveCellColor(clRed);
  // No second colour, so the header is one flat red and can be compared exactly.
  g->SetActiveCellColorTo(clNone);
  g->FocusCell(2, 3);
  Repaint(g);
  // With the current cell at (2, 3), its row header is read at (20, 65) and its column header at
  // (100, 5). The two probes after these take the neighbours one row up and one column to the
  // left.
  EXPECT_EQ(PixelAt(g, 20, 3 * 20 + 5), RGBOf(clRed)) << "row header of the current row";
  EXPECT_EQ(PixelAt(g, 2 * 40 + 20, 5), RGBOf(clRed)) << "column header of the current column";
  EXPECT_NE(PixelAt(g, 20, 2 * 20 + 5), RGBOf(clRed)) << "another row header";
  EXPECT_NE(PixelAt(g, 1 * 40 + 20, 5), RGBOf(clRed)) << "another column header";
}

TEST_F(CellPaint, BorderPensFromTheHooks) {
  PaintGrid* g = Grid();
  // The empty option set removes the grid lines, so a coloured edge can only come from the pens
  // set in the hooks.
  g->SetOptions(TGridOptions());
  // This hook receives the row before the column, unlike the draw and combo box hooks in this
  // file. Swapping them would go unnoticed here, because the tested cell is (2, 2).
  g->OnGetCellBorder = [](TObject*, int ARow, int ACol, TPen* APen, TCellBorders& Borders) {
    if (ACol != 2 || ARow != 2) return;
    APen->SetColor(clRed);
    APen->SetWidth(1);
    Borders = TCellBorders{cbLeft, cbTop, cbRight, cbBottom};
  };
  // Runs without looking at the cell and changes the right pen only. The sides have separate pens
  // in this hook, so the blue must not reach the left, top or bottom edge, which stay red from the
  // first hook.
  g->OnGetCellBorderProp = [](TObject*, int, int, TPen*, TPen*, TPen* Right, TPen*) { Right->SetColor(clBlue); };
  Repaint(g);
  // Cell (2, 2): x 80..119, y 40..59; the border rectangle is the cell grown back from its lines.
  const TRect c = g->CellRect(2, 2);
  EXPECT_EQ(PixelAt(g, c.left, 50), RGBOf(clRed)) << "left at x = left";
  EXPECT_EQ(PixelAt(g, c.right - 1, 50), RGBOf(clBlue)) << "right at x = right - 1, its own pen";
  // The top line is at y 39, the last pixel row of the cell above, while the bottom line at y 59
  // is still inside the cell.
  EXPECT_EQ(PixelAt(g, 100, c.top - 1), RGBOf(clRed)) << "top one grid line above";
  EXPECT_EQ(PixelAt(g, 100, c.bottom - 1), RGBOf(clRed)) << "bottom at y = bottom - 1";
  EXPECT_EQ(PixelAt(g, 100, 50), RGBOf(clWindow)) << "inside untouched";
}

TEST_F(CellPaint, FocusRectangleOnTheCurrentCellOfAFocusedGrid) {
  PaintGrid* g = Grid();
  g->SetOptions(TGridOptions());
  g->FocusCell(2, 2);
  // The rectangle is expected on a grid that has the input focus, so focus is set and then
  // asserted; otherwise a missing rectangle could mean just a failed SetFocus.
  g->SetFocus();
  Repaint(g);
  ASSERT_TRUE(g->Focused());
  // Pixels of a cell's left edge that differ from its inside.
  auto dotsOnLeftEdge = [&](int col, int row) {
    // Compares the pixel at the left edge with the one 5 pixels further in on the same row, which
    // makes the count independent of the cell's colour. Two rows are skipped at each end to avoid
    // the corners, leaving 16 rows in a 20-pixel cell; a dotted line fills about half of them, so
    // more than 4 is a wide margin.
    const TRect c = g->CellRect(col, row);
    int dots = 0;
    for (int y = c.top + 2; y < c.bottom - 2; ++y)
      if (PixelAt(g, c.left, y) != PixelAt(g, c.left + 5, y)) ++dots;
    return dots;
  };
  EXPECT_GT(dotsOnLeftEdge(2, 2), 4) << "a dotted rectangle on the current cell";
  EXPECT_EQ(dotsOnLeftEdge(1, 2), 0) << "none on the others";
  g->SetHideFocusRect(true);
  Repaint(g);
  EXPECT_EQ(dotsOnLeftEdge(2, 2), 0) << "HideFocusRect";
  // HideFocusRect is switched off again before the last case, so that the absence of dots there is
  // the effect of goRowSelect.
  g->SetHideFocusRect(false);
  g->SetOptions(TGridOptions{goRowSelect});
  Repaint(g);
  EXPECT_EQ(dotsOnLeftEdge(2, 2), 0) << "row selection shows no focus rectangle";
}

TEST_F(CellPaint, LinksTakeTheURLColourAndHideTheirProtocol) {
  PaintGrid* g = Grid();
  g->SetOptions(TGridOptions());
  g->SetURLShow(true);
  g->SetURLColor(clRed);
  g->SetColWidths(1, 120);
  g->SetCellEx(1, 1, "http://ab");
  // Keeps the current cell and its selection colour away from the link cell, whose background is
  // compared with clWindow.
  g->FocusCell(4, 5);
  Repaint(g);
  // Text starts at x = 40 + 2; Fixed Metrics draws each character as a 3-pixel box, 4 apart,
  // from 6 pixels above the baseline, 8 below the top of the line.
  const int y = 20 + 2 + 4;
  // The first character's box covers x 42..44, so x 43 is its middle. With 4 pixels a character,
  // the third place has its middle at x 51 and the ninth at x 75.
  EXPECT_EQ(PixelAt(g, 42 + 1, y), RGBOf(clRed)) << "first shown character in the link colour";
  EXPECT_EQ(PixelAt(g, 42 + 4 * 2 + 1, y), RGBOf(clWindow)) << "only \"ab\" is shown";
  g->SetURLFull(true);
  Repaint(g);
  EXPECT_EQ(PixelAt(g, 42 + 4 * 8 + 1, y), RGBOf(clRed)) << "URLFull shows all nine characters";
}

TEST_F(CellPaint, FilterGlyphSelectionOutlineAndResizer) {
  PaintGrid* g = Grid();
  // Makes GetFilter answer true for column 2 only, so header (1, 0) serves as the counterexample.
  g->FilterColumn = 2;
  g->SetSelectionRectangle(true);
  g->SetSelectionResizer(true);
  g->SetHideFocusRect(true);  // the current cell (2, 2) holds the resizer
  g->SetSelectionEx(TGridRect{1, 1, 2, 2});
  Repaint(g);
  const TRect h = g->CellRect(2, 0), other = g->CellRect(1, 0);
  // The glyph is looked for in the last 17 pixel columns of the header, x 103..119, over its full
  // height.
  const TRect glyph(h.right - 17, h.top, h.right, h.bottom);
  EXPECT_GT(CountColour(g, glyph, RGBOf(clBlack)), 20) << "the funnel's outline";
  // Magenta is the colour the glyph's bitmap marks as transparent; a single pixel of it would mean
  // the bitmap was drawn without its mask.
  EXPECT_EQ(CountColour(g, glyph, RGB(255, 0, 255)), 0) << "its key colour shows the fixed colour";
  EXPECT_EQ(CountColour(g, TRect(other.right - 17, other.top, other.right, other.bottom), RGBOf(clBlack)), 0)
      << "no filter, no glyph";

  const TRect a = g->CellRect(1, 1), b = g->CellRect(2, 2);
  // The outline runs one pixel inside the selected range: (41, 30) at the left, (50, 21) at the
  // top and (118, 45) at the right. x 79, where cells (1, 1) and (2, 1) meet, must not be black
  // because both are selected.
  EXPECT_EQ(PixelAt(g, a.left + 1, a.top + 10), RGBOf(clBlack)) << "left edge of the selection";
  EXPECT_EQ(PixelAt(g, a.left + 10, a.top + 1), RGBOf(clBlack)) << "top edge";
  EXPECT_EQ(PixelAt(g, b.right - 2, b.top + 5), RGBOf(clBlack)) << "right edge";
  EXPECT_NE(PixelAt(g, a.right - 1, a.top + 10), RGBOf(clBlack)) << "no edge between selected cells";
  // The area is 4 by 4 pixels, x 115..118 and y 55..58, so a count of 16 means that it is black
  // throughout.
  EXPECT_EQ(CountColour(g, TRect(b.right - 5, b.bottom - 5, b.right - 1, b.bottom - 1), RGBOf(clBlack)), 16)
      << "the resizer's square";
}

TEST_F(CellPaint, RowIndicatorModifiedMarkAndAlwaysVisibleButtons) {
  PaintGrid* g = Grid();
  g->SetOptions(TGridOptions());
  // A 6 x 6 indicator: white frame (its key colour), red inside.
  TBitmap mark;
  mark.SetSize(6, 6);
  mark.Canvas()->Brush()->SetColor(clWhite);
  mark.Canvas()->FillRect(TRect(0, 0, 6, 6));
  mark.Canvas()->Brush()->SetColor(clRed);
  // Leaves a one-pixel white frame, so that the red square covers pixels 1 to 4 in both
  // directions.
  mark.Canvas()->FillRect(TRect(1, 1, 5, 5));
  g->SetRowIndicator(&mark);
  g->GetShowModified()->SetEnabled(true);
  g->GetShowModified()->SetColor(clLime);
  g->SetRowModified(4, true);
  g->GetControlLook()->SetDropDownAlwaysVisible(true);
  // The column comes before the row in this hook. Only cell (3, 2) gets a combo box, and (4, 2) in
  // the same row is the cell without one.
  g->OnHasComboBox = [](TObject*, int ACol, int ARow, bool& Has) { Has = ACol == 3 && ARow == 2; };
  g->FocusCell(2, 3);
  Repaint(g);
  const TRect ind = g->CellRect(0, 3);
  // The indicator's top left corner is at (3, 61): one pixel for the cell's inset, then 2 across
  // and none down. Adding 3 both ways gives (6, 64), the bitmap's pixel (3, 3), which is inside
  // the red square.
  EXPECT_EQ(PixelAt(g, ind.left + 1 + 2 + 3, ind.top + 1 + 3), RGBOf(clRed)) << "indicator at left + 2, top";
  EXPECT_EQ(CountColour(g, g->CellRect(0, 2), RGBOf(clRed)), 0) << "only in the current row";
  const TRect mod = g->CellRect(0, 4);
  // The mark takes the last 4 pixel columns, x 36..39. x 37 is inside it and x 33, probed next, is
  // outside.
  EXPECT_EQ(PixelAt(g, mod.right - 3, mod.top + 10), RGBOf(clLime)) << "4-pixel mark at the right";
  EXPECT_NE(PixelAt(g, mod.right - 7, mod.top + 10), RGBOf(clLime));
  EXPECT_EQ(CountColour(g, g->CellRect(0, 3), RGBOf(clLime)), 0) << "an unmodified row";
  const TRect combo = g->CellRect(3, 2), plain = g->CellRect(4, 2);
  const TRect strip(combo.right - 18, combo.top + 2, combo.right - 2, combo.bottom - 2);
  // The strip is 16 by 16 pixels at the right of the cell. A button must cover more than half of
  // its 256 pixels, and in the plain cell below all 256 must keep the window colour.
  EXPECT_LT(CountColour(g, strip, RGBOf(clWindow)), strip.Width() * strip.Height() / 2) << "a drop-down button";
  const TRect none(plain.right - 18, plain.top + 2, plain.right - 2, plain.bottom - 2);
  EXPECT_EQ(CountColour(g, none, RGBOf(clWindow)), none.Width() * none.Height()) << "no button without a combo";
}

TEST_F(CellPaint, MiniHTMLAndWideTextCells) {
  PaintGrid* g = Grid();
  g->SetOptions(TGridOptions());
  // URLShow is not set in this test, so red pixels are to come from the anchor in the markup and
  // not from a cell recognised as a link.
  g->SetURLColor(clRed);
  g->SetColWidths(1, 120);
  g->SetCellEx(1, 1, "<a href=\"x\">ab</a> <b>cd</b>");
  g->SetWideCells(1, 2, u"Жж");
  g->FocusCell(4, 5);
  Repaint(g);
  const TRect h = g->CellRect(1, 1);
  EXPECT_GT(CountColour(g, h, RGBOf(clRed)), 10) << "the anchor in the link colour";
  EXPECT_GT(CountColour(g, h, RGBOf(clWindowText)), 10) << "the bold run in the font colour";
  const TRect w = g->CellRect(1, 2);
  EXPECT_GT(CountColour(g, TRect(w.left + 2, w.top + 2, w.left + 12, w.bottom - 2), RGBOf(clWindowText)), 10)
      << "the wide characters drawn";
  g->SetEnableHTML(false);
  // The same cell now shows its tags as characters in the font colour, so no red may be left from
  // the earlier painting.
  Repaint(g);
  EXPECT_EQ(CountColour(g, h, RGBOf(clRed)), 0) << "markup as plain text without EnableHTML";
}

TEST_F(CellPaint, DrawEventsGetTheRealColumnAfterTheText) {
  PaintGrid* g = Grid();
  // After hiding real column 1, display columns 0, 1, 2 and 3 show real columns 0, 2, 3 and 4. The
  // hooks must report the real numbers, so 1 is the one that may not appear.
  g->HideColumn(1);
  std::vector<int> drawCols, customCols;
  TRect drawRect;
  g->OnDrawCell = [&](TObject*, int ACol, int ARow, TRect R, TGridDrawState) {
    // The hook runs for the painted cells of all rows; keeping one row gives a short list in
    // painting order. A cell drawn twice, or columns drawn out of order, would break the
    // comparison below.
    if (ARow == 2) drawCols.push_back(ACol);
    if (ACol == 3 && ARow == 2) drawRect = R;
  };
  g->OnCustomCellDraw = [&](TObject*, TCanvas*, int ACol, int ARow, TGridDrawState, TRect, bool Printing) {
    if (ARow == 2) customCols.push_back(ACol);
    EXPECT_FALSE(Printing);
  };
  Repaint(g);
  EXPECT_EQ(drawCols, (std::vector<int>{0, 2, 3, 4}));
  EXPECT_EQ(customCols, drawCols);
  // Display column 2 shows real column 3 at x 80..119: one pixel in at the left and top, the
  // grid line off at the right and bottom.
  const TRect c = g->CellRect(2, 2);
  // Display cell (2, 2) is 80..120 by 40..60, so the hook must receive 81, 41, 119, 59.
  EXPECT_EQ(drawRect, TRect(c.left + 1, c.top + 1, c.right - 1, c.bottom - 1));
}

}  // namespace

namespace {

TEST_F(CellPaint, Showcase) {
  form = NewForm(760, 430);
  form->SetColor(clWhite);
  const TGridLook looks[] = {glStandard, glSoft, glClassic, glKDR, glXP, glListView, glVista};
  const char* names[] = {"glStandard", "glSoft", "glClassic", "glKDR", "glXP", "glListView", "glVista"};
  PaintGrid* vista = nullptr;
  // One small grid for each look, four to a row: i = 5 lands at x 194, y 80. The order of the
  // names array has to match that of the looks array, because the label is taken by the same
  // index.
  for (int i = 0; i < 7; ++i) {
    auto* g = new PaintGrid(form);
    // Overwritten on each pass, so after the loop it points to the last grid, the one with
    // glVista, which the text check at the end reads.
    vista = g;
    g->SetParent(form);
    g->SetBorderStyle(bsNone);
    g->SetScrollBars(ssNone);
    g->SetColCountEx(3);
    g->SetRowCountEx(3);
    g->SetDefaultColWidth(34);
    g->SetDefRowHeightEx(20);
    g->SetColWidths(0, 30);
    g->SetBounds(8 + (i % 4) * 186, 8 + (i / 4) * 72, 104 + 2, 62);
    g->SetLook(looks[i]);
    g->SetCellEx(1, 0, "A");
    g->SetCellEx(2, 0, "B");
    g->SetCellEx(0, 1, "1");
    g->SetCellEx(0, 2, "2");
    g->SetCellEx(1, 1, "10");
    g->SetCellEx(2, 2, "20");
    g->SetHoverFixedCells(hfAll);
    if (i == 6) g->Hover(2, 0, false);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption(names[i]);
    label->SetBounds(8 + (i % 4) * 186 + 110, 8 + (i / 4) * 72 + 4, 70, 16);
  }

  auto* g = new PaintGrid(form);
  g->SetParent(form);
  g->SetBorderStyle(bsSingle);
  g->SetScrollBars(ssNone);
  g->SetColCountEx(6);
  g->SetRowCountEx(8);
  g->SetDefRowHeightEx(22);
  g->SetColWidths(0, 30);
  for (int c = 1; c < 6; ++c) g->SetColWidths(c, 140);
  // The height has to hold row 2, which is raised to 40 below: 7 x 22 + 40 is 194, within 9 x 22 +
  // 4 = 202. The widths add up to 30 + 5 x 140 = 730, within 744.
  g->SetBounds(8, 156, 744, 9 * 22 + 4);
  g->SetLook(glVista);
  g->SetStyle(gsOffice2007Luna);
  g->SetActiveCellShow(true);
  g->SetURLShow(true);
  g->SetEnhTextSize(true);
  g->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
  const char* heads[] = {"", "Канал", "Уровень, мм", "Разметка", "Ссылка", "Пароль"};
  // Cell text is an AnsiString, so the headings are converted from UTF-8 before they are stored.
  for (int c = 0; c < 6; ++c) g->SetCellEx(c, 0, Utf8ToAnsi(heads[c]));
  for (int r = 1; r < 8; ++r) g->SetCellEx(0, r, IntToStr(r));
  g->SetCellEx(1, 1, "Резервуар 1"_a);
  g->SetCellEx(2, 1, "1234,5");
  g->SetAlignments(2, 1, taRightJustify);
  g->SetCellEx(3, 1, "<b>жирный</b> и <font color=\"clRed\">красный</font>"_a);
  g->SetCellEx(4, 1, "http://example.org/rk4t");
  g->SetCellEx(5, 1, "secret");
  // Row first and column second in this hook; here the cell is not on the diagonal, so mixing them
  // up would show the password.
  g->OnIsPasswordCell = [](TObject*, int ARow, int ACol, bool& IsPassword) { IsPassword = ACol == 5 && ARow == 1; };
  g->SetCellEx(1, 2, "Длинный текст переносится по словам в ячейке"_a);
  g->SetRowHeights(2, 40);
  g->SetCellEx(1, 3, "Очень длинный текст без переноса кончается многоточием"_a);
  g->SetWordWraps(1, 3, false);
  // Joins columns 2 to 3 and rows 2 to 3. The text, colour and alignment that follow are given to
  // (2, 2), the block's base cell, which stands for the whole block.
  g->MergeCells(2, 2, 2, 2);
  g->SetCellEx(2, 2, "Объединенные ячейки"_a);
  g->SetColors(2, 2, TColor(0xE0FFE0));
  g->SetAlignments(2, 2, taCenter);
  g->SetCellEx(4, 3, "mailto:service@rk4t.ru");
  g->SetColors(5, 4, TColor(0xC0E0FF));
  g->SetFontColors(5, 4, clMaroon);
  g->SetCellEx(5, 4, "цвет ячейки"_a);
  g->SetCellEx(3, 5, "<i>курсив</i>, <u>подчеркнутый</u>"_a);
  g->FocusCell(2, 5);
  // Follows FocusCell so that the range of columns 1 to 3 and rows 5 to 6 is the selection that
  // gets painted.
  g->SetSelectionEx(TGridRect{1, 5, 3, 6});
  g->SetCellEx(1, 6, "выделение"_a);
  g->SetCellEx(2, 6, "-17,2");
  g->SetAlignments(2, 6, taRightJustify);
  form->Show();
  Pump();
  // The picture is for looking at. The two checks after it cover only the contrast of selected
  // text and the selection colour.
  winsys::SaveWindowPng(form->Handle(), PngPath("grid_cell_painting.png"));
  // The selected cell's text reads dark on the Vista look's light blue.
  const TRect focused = vista->CellRect(1, 1);
  // Starts at the channel sum of white, 765, and goes down to the darkest pixel inside the cell.
  // If no text were drawn, the light background would keep it far above the limit of 300, an
  // average of 100 a channel.
  int darkest = 255 * 3;
  for (int y = focused.top + 1; y < focused.bottom - 1; ++y)
    for (int x = focused.left + 1; x < focused.right - 1; ++x) {
      const COLORREF p = PixelAt(vista, x, y);
      darkest = std::min(darkest, GetRValue(p) + GetGValue(p) + GetBValue(p));
    }
  EXPECT_LT(darkest, 3 * 100);
  // The selection shows the preset's colour.
  const TRect sel = g->CellRect(1, 6);
  // Cell (1, 6) is in the selection but is not its bottom right corner, so it shows the colour of
  // cells that are only selected.
  EXPECT_EQ(PixelAt(g, sel.left + 5, sel.bottom - 3), RGBOf(TColor(0x5EC1F1)));
}

}  // namespace

namespace {

TEST_F(CellPaint, TheConsolesPictureAtTheBottomRightOfColumnZero) {
  PaintGrid* g = Grid();
  g->SetLook(glStandard);
  g->SetFixedColor(clSilver);
  g->SetOptions(TGridOptions());
  // An 8 x 8 picture: its key colour (the top-left pixel's, white) around a red square.
  TPicture picture;
  // The bitmap belongs to the picture. It is used again through AddBitmap further down, so the
  // picture has to live until the last repaint.
  TBitmap* b = picture.Bitmap();
  b->SetSize(8, 8);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, 8, 8));
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(TRect(2, 2, 6, 6));
  g->SetCellEx(0, 2, "12");
  g->AddPicture(0, 2, &picture, true, noStretch, 0, haRight, vaBottom);
  g->FocusCell(3, 4);
  Repaint(g);
  // The cell rectangle less the offset margin (1 pixel): the picture's right edge one pixel in,
  // its bottom one pixel up.
  const TRect c = g->CellRect(0, 2);
  // The cell is 0..40 by 40..60, so right is 38 and bottom 58, and the 8 x 8 picture covers x
  // 30..37 and y 50..57. The probe (34, 54) is its pixel (4, 4), inside the red square; (37, 57)
  // is its corner (7, 7), which has the key colour.
  const int right = c.right - 1 - 1, bottom = c.bottom - 1 - 1;
  EXPECT_EQ(PixelAt(g, right - 4, bottom - 4), RGBOf(clRed)) << "the picture's red square";
  EXPECT_EQ(PixelAt(g, right - 1, bottom - 1), RGBOf(clSilver)) << "its key colour shows the cell";
  EXPECT_EQ(CountColour(g, TRect(c.left, c.top, c.left + 20, c.bottom), RGBOf(clRed)), 0) << "not at the left";
  EXPECT_EQ(g->GetCellEx(0, 2), "12") << "the text stays";

  // A transparent bitmap in a selected cell shows the selection colour through its key colour.
  g->AddBitmap(2, 2, b, true, haLeft, vaTop);
  g->SetSelectionEx(TGridRect{2, 2, 3, 3});
  Repaint(g);
  const TRect s = g->CellRect(2, 2);
  // The bitmap's corner is 2 pixels inside the cell, at (82, 42). Its pixel (1, 1) has the key
  // colour and must let the selection through; its pixel (4, 4) is red.
  EXPECT_EQ(PixelAt(g, s.left + 2 + 1, s.top + 2 + 1), RGBOf(TColor(0xEACAB6)));
  EXPECT_EQ(PixelAt(g, s.left + 2 + 4, s.top + 2 + 4), RGBOf(clRed));
}

}  // namespace

namespace {

TEST_F(CellPaint, CheckBoxesPerStyleAndTheCommentMark) {
  PaintGrid* g = Grid();
  g->SetOptions(TGridOptions{goEditing});
  g->SetColWidths(1, 60);
  g->AddCheckBox(1, 1, true, false);
  g->AddCheckBox(1, 2, false, false);
  g->AddComment(3, 3, "note");
  g->FocusCell(4, 5);
  // Counts dark pixels, those with a channel sum under 300, in the first 24 pixel columns of a
  // cell in column 1, where the check box is drawn. Row 1 is checked and row 2 is not, so
  // comparing the two counts isolates the tick.
  auto dark = [&](int row) {
    const TRect c = g->CellRect(1, row);
    int n = 0;
    for (int y = c.top; y < c.bottom; ++y)
      for (int x = c.left; x < c.left + 24; ++x) {
        const COLORREF p = PixelAt(g, x, y);
        n += GetRValue(p) + GetGValue(p) + GetBValue(p) < 300;
      }
    return n;
  };
  for (TGridControlStyle style : {csClassic, csFlat, csWinXP, csKDR, csArdvale}) {
    g->GetControlLook()->SetControlStyle(style);
    Repaint(g);
    EXPECT_GT(dark(1), dark(2)) << "checked shows more ink than unchecked, style " << int(style);
    const TRect box = g->CellRect(1, 2);
    // The area has 24 x 20 = 480 pixels, so fewer than 440 in the window colour means that the box
    // changed at least 41 of them. This catches a style that draws nothing for the unchecked
    // state.
    EXPECT_LT(CountColour(g, TRect(box.left, box.top, box.left + 24, box.bottom), RGBOf(clWindow)), 24 * 20 - 40)
        << "the unchecked box is drawn, style " << int(style);
  }
  // Saved after the loop, so the picture shows the last style, csArdvale.
  winsys::SaveWindowPng(g->Handle(), PngPath("grid_check_boxes.png"));
  const TRect m = g->CellRect(3, 3);
  // Column 1 is 60 wide, so cell (3, 3) spans x 140..179 and the probe is (177, 62). The next one,
  // (172, 68), is further down and left, outside the small triangle.
  EXPECT_EQ(PixelAt(g, m.right - 3, m.top + 2), RGBOf(clRed)) << "the comment's triangle at the top right";
  EXPECT_NE(PixelAt(g, m.right - 8, m.top + 8), RGBOf(clRed));
}

}  // namespace

namespace {

TEST_F(CellPaint, ABlockOverHiddenRowsAndColumnsCoversOnlyItsShownCells) {
  PaintGrid* g = Grid();  // 5 x 6 cells of 40 x 20
  g->MergeCells(1, 1, 3, 1);  // real columns 1..3 of row 1
  g->SetColors(1, 1, clLime);
  g->MergeCells(1, 2, 1, 3);  // rows 2..4 of column 1
  g->SetColors(1, 2, clAqua);
  // The hidden column and row lie inside the blocks and are hidden after merging. The merge still
  // counts real cells, three of them each way, while the painted block shrinks to the two that are
  // shown.
  g->HideColumn(2);
  g->HideRow(3);
  g->FocusCell(3, 4);
  Repaint(g);
  // Shown: columns 0, 1, 3, 4 at x 0, 40, 80, 120; rows 0, 1, 2, 4, 5 at y 0, 20, 40, 60, 80.
  EXPECT_EQ(g->CellRect(1, 1), TRect(40, 20, 120, 40));
  // x 100 is in display column 2, which is real column 3, the last of the block. An implementation
  // that counted three display columns from the base would also colour x 140.
  EXPECT_EQ(PixelAt(g, 100, 30), RGBOf(clLime)) << "the block's last shown column";
  EXPECT_NE(PixelAt(g, 140, 30), RGBOf(clLime)) << "the next shown column is not the block's";
  EXPECT_EQ(g->CellRect(1, 2), TRect(40, 40, 80, 80));
  // y 70 is in display row 3, which is real row 4.
  EXPECT_EQ(PixelAt(g, 60, 70), RGBOf(clAqua)) << "the block's last shown row";
  EXPECT_NE(PixelAt(g, 60, 90), RGBOf(clAqua)) << "the next shown row is not the block's";
}

// A check box's text starts after the style's picture: the 20 x 20 KDR glyph does not cover it.
TEST_F(CellPaint, TheCheckBoxTextStartsAfterTheStylesGlyph) {
  PaintGrid* g = Grid();
  g->SetColWidths(1, 100);
  g->SetRowHeights(1, 24);
  g->FocusCell(4, 5);
  for (TGridControlStyle style : {csKDR, csWinXP, csClassic}) {
    SCOPED_TRACE(int(style));
    g->GetControlLook()->SetControlStyle(style);
    g->AddCheckBox(1, 1, true, false);
    const TRect cell = g->CellRect(1, 1);
    // Copies the cell's inside row by row, leaving out its one-pixel rim, so that two snapshots
    // can be compared index by index.
    auto ink = [&] {
      std::vector<COLORREF> px;
      for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
        for (int x = cell.left + 1; x < cell.right - 1; ++x) px.push_back(PixelAt(g, x, y));
      return px;
    };
    // The first snapshot holds the check box alone and the second adds the text. Whatever differs
    // between them is text, wherever the glyph is.
    g->SetCellEx(1, 1, "");
    Repaint(g);
    const auto bare = ink();
    g->SetCellEx(1, 1, "WWW");
    Repaint(g);
    const auto text = ink();
    // Has to equal the width walked in the snapshot, 98 for the 100-pixel column, or the index
    // modulo w would not give the pixel's column.
    const int w = cell.Width() - 2;
    // Start values for nothing found: glyphRight below every column, textLeft beyond every column.
    int glyphRight = -1, textLeft = w;
    // The last pixel of the snapshot's first row, the top right corner, is far from the check box
    // and so stands for the background.
    const COLORREF bg = bare[static_cast<std::size_t>(w - 1)];
    for (std::size_t i = 0; i < bare.size(); ++i) {
      const int x = static_cast<int>(i) % w;
      if (bare[i] != bg) glyphRight = std::max(glyphRight, x);
      if (text[i] != bare[i]) textLeft = std::min(textLeft, x);
    }
    // Without these two assertions the last check would pass on an empty cell, since textLeft
    // would be w and glyphRight -1.
    ASSERT_GE(glyphRight, 8) << "the glyph shows";
    ASSERT_LT(textLeft, w) << "the text shows";
    EXPECT_GT(textLeft, glyphRight) << "the text begins after the glyph";
  }
}

}  // namespace

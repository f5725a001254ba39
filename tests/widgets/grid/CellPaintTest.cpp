// The string grid's cell painting on the headless backend: fixed-cell looks, selection, bands,
// active cell headers, borders, focus rectangle, links, and the user's draw events.
#include <cstdlib>

#include "GridFixture.h"
#include "widgets/drawing/DrawingRoutines.h"

namespace {

// Cells are 40 x 20 pixels: cell (c, r) covers x 40c .. 40c + 39, y 20r .. 20r + 19.
class PaintGrid : public TAdvStringGrid {
 public:
  explicit PaintGrid(TComponent* AOwner) : TAdvStringGrid(AOwner) {}
  void Hover(int c, int r, bool down) {
    FHoverCell = TPoint(c, r);
    FLeftButtonHeld = down;
  }
  void PressDropDown(bool on) { FDropDownPressed = on; }
};

bool Near(COLORREF a, COLORREF b, int tolerance = 6) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
         std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

class CellPaint : public GridTest {
 protected:
  PaintGrid* Grid() {
    auto* g = NewGrid<PaintGrid>();
    g->Font()->SetName(kFixedMetricsFace);
    g->Font()->SetHeight(-8);
    g->GetFixedFont()->SetName(kFixedMetricsFace);
    g->GetFixedFont()->SetHeight(-8);
    Pump();
    return g;
  }
  void Repaint(TAdvStringGrid* g) {
    g->Invalidate();
    Pump();
  }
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
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PaintGrid* g = Grid();
    g->SetOptions(TGridOptions{goVertLine, goHorzLine});  // no fixed lines over the probes
    g->SetFixedColor(TColor(0x00C0FF));
    g->SetLook(k.look);
    g->SetHoverFixedCells(hfAll);
    if (k.hover) g->Hover(2, 0, k.hover == 2);
    Repaint(g);
    EXPECT_TRUE(Near(PixelAt(g, 100, 2), RGBOf(k.top))) << Hex(PixelAt(g, 100, 2));
    EXPECT_TRUE(Near(PixelAt(g, 100, 17), RGBOf(k.bottom))) << Hex(PixelAt(g, 100, 17));
    if (k.look == glVista && !k.hover) {
      // The lower half starts with the mirror's first colour.
      EXPECT_TRUE(Near(PixelAt(g, 100, 10), RGBOf(TColor(0xFAF8F7)), 3)) << Hex(PixelAt(g, 100, 10));
      EXPECT_EQ(PixelAt(g, 80, 10), RGBOf(clWhite)) << "white side line of a Vista header";
    }
  }
}

TEST_F(CellPaint, FixedDropDownButtonOfAHoveredHeader) {
  PaintGrid* g = Grid();
  g->SetLook(glVista);
  g->SetHoverFixedCells(hfAll);
  g->GetControlLook()->SetFixedDropDownButton(true);
  g->Hover(2, 0, true);
  g->PressDropDown(true);
  Repaint(g);
  // The button part (right 16 pixels of 80..120, grown by one) takes the down colours, the rest
  // the hover colours; a black triangle sits at (right - 8, top + 8).
  EXPECT_TRUE(Near(PixelAt(g, 110, 2), RGBOf(TColor(0xF9E4BC)))) << Hex(PixelAt(g, 110, 2));
  EXPECT_TRUE(Near(PixelAt(g, 90, 2), RGBOf(TColor(0xFFF7E3)))) << Hex(PixelAt(g, 90, 2));
  const TRect cell = g->CellRect(2, 0);
  const int right = cell.right - 1 + 1;  // deflated by the fixed line, grown by the hover
  EXPECT_EQ(PixelAt(g, right - 8, cell.top + 7 + 1), RGBOf(clBlack));
}

TEST_F(CellPaint, ClassicAndXPEdgesOfFixedCells) {
  PaintGrid* g = Grid();
  g->SetFixedColor(TColor(0x0000C0));
  const TRect c = g->CellRect(2, 0);  // 80..120 x 0..20
  g->SetLook(glClassic);
  Repaint(g);
  EXPECT_EQ(PixelAt(g, c.right - 1, 10), RGBOf(clBlack)) << "classic: black right edge";
  EXPECT_EQ(PixelAt(g, 100, c.bottom - 1), RGBOf(clBlack)) << "classic: black bottom edge";
  g->SetLook(glXP);
  Repaint(g);
  EXPECT_EQ(PixelAt(g, 100, c.bottom - 1), RGBOf(DarkenColor(TColor(0x0000C0)))) << "XP: dark bottom line";
  EXPECT_EQ(PixelAt(g, c.left, 10), RGBOf(clWhite)) << "XP: white left line";
}

TEST_F(CellPaint, SelectedCellsFocusedAndUnfocused) {
  PaintGrid* g = Grid();
  g->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
  g->SetSelectionEx(TGridRect{1, 1, 2, 2});
  Repaint(g);
  // The current cell (2, 2) shows the focused state; cell (1, 2) is selected only.
  ASSERT_EQ(TPoint(g->Col(), g->Row()), TPoint(2, 2));
  EXPECT_EQ(PixelAt(g, 60, 50), RGBOf(TColor(0xEACAB6)));
  EXPECT_EQ(PixelAt(g, 100, 50), RGBOf(TColor(0xEACAB6)));
  EXPECT_EQ(PixelAt(g, 140, 50), RGBOf(clWindow)) << "outside the selection";
  g->SetSelectionColor(clNone);
  Repaint(g);
  EXPECT_EQ(PixelAt(g, 60, 50), RGBOf(clHighlight)) << "no selection colour: unfocused cells highlighted";
  EXPECT_EQ(PixelAt(g, 100, 50), RGBOf(clWindow)) << "and the focused cell keeps its own";
  g->SetShowSelection(false);
  g->SetSelectionColor(TColor(0xEACAB6));
  Repaint(g);
  EXPECT_EQ(PixelAt(g, 60, 50), RGBOf(clWindow)) << "ShowSelection off keeps the cell's colour";
}

TEST_F(CellPaint, BandsWithAndWithoutACellColour) {
  PaintGrid* g = Grid();
  g->SetLook(glStandard);
  g->FocusCell(4, 5);
  TBands* b = g->GetBands();
  b->SetPrimaryColor(clYellow);
  b->SetSecondaryColor(clAqua);
  b->SetActive(true);
  g->SetAlignments(2, 2, taRightJustify);  // a property object made inside a band, no colour of its own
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
  for (const Probe& p : probes) EXPECT_EQ(PixelAt(g, p.c * 40 + 20, p.r * 20 + 3), RGBOf(p.want)) << p.what;
}

TEST_F(CellPaint, ActiveCellHeadersFollowTheCurrentCell) {
  PaintGrid* g = Grid();
  g->SetActiveCellShow(true);
  g->SetActiveCellColor(clRed);
  g->SetActiveCellColorTo(clNone);
  g->FocusCell(2, 3);
  Repaint(g);
  EXPECT_EQ(PixelAt(g, 20, 3 * 20 + 5), RGBOf(clRed)) << "row header of the current row";
  EXPECT_EQ(PixelAt(g, 2 * 40 + 20, 5), RGBOf(clRed)) << "column header of the current column";
  EXPECT_NE(PixelAt(g, 20, 2 * 20 + 5), RGBOf(clRed)) << "another row header";
  EXPECT_NE(PixelAt(g, 1 * 40 + 20, 5), RGBOf(clRed)) << "another column header";
}

TEST_F(CellPaint, BorderPensFromTheHooks) {
  PaintGrid* g = Grid();
  g->SetOptions(TGridOptions());
  g->OnGetCellBorder = [](TObject*, int ARow, int ACol, TPen* APen, TCellBorders& Borders) {
    if (ACol != 2 || ARow != 2) return;
    APen->SetColor(clRed);
    APen->SetWidth(1);
    Borders = TCellBorders{cbLeft, cbTop, cbRight, cbBottom};
  };
  g->OnGetCellBorderProp = [](TObject*, int, int, TPen*, TPen*, TPen* Right, TPen*) { Right->SetColor(clBlue); };
  Repaint(g);
  // Cell (2, 2): x 80..119, y 40..59; the border rectangle is the cell grown back from its lines.
  const TRect c = g->CellRect(2, 2);
  EXPECT_EQ(PixelAt(g, c.left, 50), RGBOf(clRed)) << "left at x = left";
  EXPECT_EQ(PixelAt(g, c.right - 1, 50), RGBOf(clBlue)) << "right at x = right - 1, its own pen";
  EXPECT_EQ(PixelAt(g, 100, c.top - 1), RGBOf(clRed)) << "top one grid line above";
  EXPECT_EQ(PixelAt(g, 100, c.bottom - 1), RGBOf(clRed)) << "bottom at y = bottom - 1";
  EXPECT_EQ(PixelAt(g, 100, 50), RGBOf(clWindow)) << "inside untouched";
}

TEST_F(CellPaint, FocusRectangleOnTheCurrentCellOfAFocusedGrid) {
  PaintGrid* g = Grid();
  g->SetOptions(TGridOptions());
  g->FocusCell(2, 2);
  g->SetFocus();
  Repaint(g);
  ASSERT_TRUE(g->Focused());
  // Pixels of a cell's left edge that differ from its inside.
  auto dotsOnLeftEdge = [&](int col, int row) {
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
  g->FocusCell(4, 5);
  Repaint(g);
  // Text starts at x = 40 + 2; Fixed Metrics draws each character as a 3-pixel box, 4 apart,
  // from 6 pixels above the baseline, 8 below the top of the line.
  const int y = 20 + 2 + 4;
  EXPECT_EQ(PixelAt(g, 42 + 1, y), RGBOf(clRed)) << "first shown character in the link colour";
  EXPECT_EQ(PixelAt(g, 42 + 4 * 2 + 1, y), RGBOf(clWindow)) << "only \"ab\" is shown";
  g->SetURLFull(true);
  Repaint(g);
  EXPECT_EQ(PixelAt(g, 42 + 4 * 8 + 1, y), RGBOf(clRed)) << "URLFull shows all nine characters";
}

TEST_F(CellPaint, DrawEventsGetTheRealColumnAfterTheText) {
  PaintGrid* g = Grid();
  g->HideColumn(1);
  std::vector<int> drawCols, customCols;
  TRect drawRect;
  g->OnDrawCell = [&](TObject*, int ACol, int ARow, TRect R, TGridDrawState) {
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
  EXPECT_EQ(drawRect, TRect(c.left + 1, c.top + 1, c.right - 1, c.bottom - 1));
}

}  // namespace

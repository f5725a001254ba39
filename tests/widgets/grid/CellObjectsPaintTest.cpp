// Drawing the cell objects on the headless backend: radio groups, progress bars, the comment mark,
// buttons, node glyphs, the sort glyphs of headers, and a showcase of every kind and style.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "GridFixture.h"
#include "platform/graphics/Theme.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"

namespace {

// The using-declaration makes GetGraphicDetails callable from the test bodies, which stand outside
// the class. MakeNode is the one way the tests here build nodes, so a node in this document spans
// a single row and is opened or closed by a flag rather than by a click.
class ObjectGrid : public TAdvStringGrid {
 public:
  explicit ObjectGrid(TComponent* AOwner) : TAdvStringGrid(AOwner) {}
  using TAdvStringGrid::GetGraphicDetails;
  // A node over its own row alone, open or shown closed.
  void MakeNode(int ARow, bool Closed = false) {
    // The node has to be added first: the next line dereferences the graphic that AddNode leaves
    // in column 0 of the row. That graphic's boolean is the closed state, so true gives the plus
    // and false the minus.
    AddNode(ARow, 1);
    GetCellGraphic(0, ARow)->SetCellBoolean(Closed);
  }
};

// The three channels are judged separately and the limit is inclusive. With the default of 6 a red
// of 33 matches 39 but not 40, whatever the other two channels do.
bool Near(COLORREF a, COLORREF b, int tolerance = 6) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
         std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

// A flag like the console's: white, blue and red stripes on its white key colour.
void ConsoleFlag(TPicture* P) {
  // The stripes stop one pixel short of the left, right and bottom edges, so all four corners stay
  // white when the flag is drawn transparent. Red fills rows 8 to 10 and blue rows 4 to 7; the
  // showcase probes below count up from the bottom edge and depend on these numbers.
  P->Bitmap()->SetSize(16, 12);
  TCanvas* c = P->Bitmap()->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, 16, 12));
  c->Brush()->SetColor(clBlue);
  c->FillRect(TRect(1, 4, 15, 8));
  c->Brush()->SetColor(clRed);
  c->FillRect(TRect(1, 8, 15, 11));
}

// A square of Ink inset by Inset pixels on fuchsia, the key colour of its corners.
void KeyedSquare(TBitmap* B, int Size, int Inset, TColor Ink) {
  // The ink covers (Size - 2 * Inset) squared pixels, and tests compare against that exactly: size
  // 12 with inset 2 gives 8 x 8 = 64, size 8 with inset 1 gives 6 x 6 = 36. Changing the inset or
  // size in a caller means changing its expected count as well.
  B->SetSize(Size, Size);
  B->Canvas()->Brush()->SetColor(clFuchsia);
  B->Canvas()->FillRect(TRect(0, 0, Size, Size));
  B->Canvas()->Brush()->SetColor(Ink);
  B->Canvas()->FillRect(TRect(Inset, Inset, Size - Inset, Size - Inset));
}

// The dot of the compiled-in XP radio glyph.
const COLORREF kXPMark = RGB(33, 161, 33);

// Shared ground for the tests: a grid with known cell sizes, font and colours, a way to repaint it
// at once, and pixel counting on the result. The tests give each object a colour of its own and
// then ask how much of that colour lies in which part of a cell.
class CellObjectsPaint : public GridTest {
 protected:
  // Cells of 60 x 24 pixels; the grid is editable so objects draw enabled.
  ObjectGrid* Grid(int cols = 5, int rows = 6) {
    // Column and row sizes are fixed before anything is added, since many expected positions are
    // worked out from 60 x 24. Tests that need more room widen single columns or rows afterwards.
    auto* g = NewGrid<ObjectGrid>(cols, rows, 400, 260);
    g->SetDefaultColWidth(60);
    g->SetDefRowHeightEx(24);
    // Face and height are both set here, so that text widths and line heights do not hang on the
    // default font. Several tests place their probes by measured text.
    g->Font()->SetName(kFixedMetricsFace);
    g->Font()->SetHeight(-8);
    // This replaces the whole option set instead of adding to it, so goVertLine, goHorzLine and
    // their fixed counterparts are off as well.
    g->SetOptions(TGridOptions{goEditing});
    g->SetFixedColor(clSilver);
    g->SetColor(clWhite);
    // With the default size this is cell (4, 5). A new test must keep its colour counts off the
    // last column and row together, or it will measure the focused cell.
    g->FocusCell(cols - 1, rows - 1);  // no probed cell shows the selection
    Pump();
    return g;
  }
  // Invalidate only marks the window as needing paint; Pump lets the paint message run. Pixels
  // read, or button places asked for, between a change and this call still belong to the previous
  // drawing.
  void Repaint(TAdvStringGrid* g) {
    g->Invalidate();
    Pump();
  }
  // A 3 x 3 grid in the themed control style, made while themes are off.
  ObjectGrid* UnthemedGrid() {
    // The order matters. The grid has to be created while themes are off and themes go on again
    // straight after, so what is tested is the state the grid met at its creation, not the state
    // at paint time. Themes are left on, whatever they were before the call.
    SetThemeActive(false);
    auto* g = NewGrid<ObjectGrid>(3, 3, 200, 100);
    SetThemeActive(true);
    g->SetOptions(TGridOptions{goEditing});
    g->SetColor(clWhite);
    g->FocusCell(2, 2);
    g->GetControlLook()->SetControlStyle(csTheme);
    return g;
  }
  // Nothing drawn inside the cell: all of it in the grid's white.
  static bool Blank(TAdvStringGrid* g, int col, int row) {
    // The rectangle leaves out one pixel at the left and top and two at the right and bottom,
    // where cell borders may fall. A 60 x 60 cell is thus checked over 57 x 57 = 3249 pixels, and
    // a single pixel that is not exactly white makes the result false.
    const TRect c = g->CellRect(col, row);
    const TRect inside(c.left + 1, c.top + 1, c.right - 2, c.bottom - 2);
    return CountColour(g, inside, RGBOf(clWhite)) == inside.Width() * inside.Height();
  }
  // Right and bottom are exclusive, as in any TRect. A tolerance of 0 asks for the exact colour; a
  // larger one goes through Near. Each comparison adds 0 or 1, and an empty rectangle gives 0.
  static int CountColour(TWinControl* g, const TRect& r, COLORREF c, int tolerance = 0) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += tolerance ? Near(PixelAt(g, x, y), c, tolerance) : PixelAt(g, x, y) == c;
    return n;
  }
};

TEST_F(CellObjectsPaint, RadioGroups) {
  ObjectGrid* g = Grid();
  // Three items of 16 pixels from 3 pixels below the cell's top end at 51, so the default height
  // of 24 would cut the group off.
  g->SetRowHeights(1, 60);
  TStringList items;
  items.Add("один"_a);
  items.Add("два"_a);
  items.Add("три"_a);
  g->AddRadio(1, 1, 0, 1, &items);  // stacked, the second checked
  g->SetCellEx(2, 1, "три"_a);
  g->AddRadio(2, 1, 0, -1, &items);  // the cell text checks the third
  // The XP look draws its dot in one known colour, kXPMark, which lets the test find the checked
  // button without knowing the glyph's shape.
  g->GetControlLook()->SetControlStyle(csWinXP);
  Repaint(g);
  // Stacked items one line (16 pixels here) apart from top + 2 of the cell less its margin.
  auto dots = [g](int col, int item) {
    const TRect r = g->CellRect(col, 1);
    // Item 1 is looked for from r.top + 1 + 16 + 2 = r.top + 19 up to, but not including, r.top +
    // 35. The windows of neighbouring items touch without overlapping, so a dot is counted for one
    // item alone.
    const int top = r.top + 1 + item * 16 + 2;
    return CountColour(g, TRect(r.left, top, r.left + 20, top + 16), kXPMark);
  };
  EXPECT_EQ(dots(1, 0), 0);
  EXPECT_GT(dots(1, 1), 0);
  EXPECT_EQ(dots(1, 2), 0);
  EXPECT_EQ(dots(2, 1), 0);
  EXPECT_GT(dots(2, 2), 0);

  // Classic buttons: the checked one's dot in the button text colour.
  g->GetControlLook()->SetControlStyle(csClassic);
  // The same objects are kept and only the look changes, so the second round also shows that the
  // checked index survives a change of style.
  Repaint(g);
  const TRect r = g->CellRect(1, 1);
  // In the classic look the items follow each other by the height of a text line, not by the 16
  // pixels of the XP glyph, so the step has to be measured.
  const int line = g->Canvas()->TextHeight("gh");
  auto classicDots = [&](int item) {
    const int top = r.top + 1 + item * line + 2;
    // The window ends 16 pixels in, before the captions begin. Captions can have the same colour
    // as the dot, and one letter inside the window would spoil the zero expected for the unchecked
    // item.
    return CountColour(g, TRect(r.left, top, r.left + 16, top + 10), RGBOf(clBtnText));
  };
  EXPECT_EQ(classicDots(0), 0);
  EXPECT_GT(classicDots(1), 0);

  // A themed group without themes draws nothing, captions included.
  g->GetControlLook()->SetControlStyle(csTheme);
  // A second grid is needed because the first was created with themes on and would draw its themed
  // buttons. Column width and row height are set to match, so that Blank looks at a cell with room
  // for the whole group.
  ObjectGrid* plain = UnthemedGrid();
  plain->SetDefaultColWidth(60);
  plain->SetRowHeights(1, 60);
  plain->AddRadio(1, 1, 0, 1, &items);
  Repaint(plain);
  EXPECT_TRUE(Blank(plain, 1, 1));
}

TEST_F(CellObjectsPaint, ProgressBarsFillTheirShare) {
  ObjectGrid* g = Grid();
  // With this width the measured line below is 204 - 12 = 192 pixels long, long enough for a share
  // to be read to within a few pixels.
  g->SetColWidths(1, 204);
  struct Case {
    int row;
    const char* value;
    double share;
  } cases[] = {{1, "0", 0.0}, {2, "50", 0.5}, {3, "100", 1.0}};
  for (const Case& k : cases) {
    // The cell's text is the value the bar shows, so it is what sets the share; AddProgress itself
    // is given colours alone.
    g->SetCellEx(1, k.row, k.value);
    g->AddProgress(1, k.row, clRed, clWhite);
  }
  Repaint(g);
  for (const Case& k : cases) {
    // A line of the bar above its text: margins 2, less 2 more, the border inside.
    const TRect c = g->CellRect(1, k.row);
    // A strip one pixel high, so that the count of red divided by the width is the share directly.
    // At 50 % about 96 of 192 pixels are red, and the tolerance of 0.06 allows some 11 pixels for
    // borders and rounding. Lower down the percentage text would cover part of the bar.
    const TRect line(c.left + 6, c.top + 5, c.right - 6, c.top + 6);
    const int red = CountColour(g, line, RGBOf(clRed));
    EXPECT_NEAR(double(red) / line.Width(), k.share, 0.06) << k.value;
  }
}

TEST_F(CellObjectsPaint, XPProgressWithAnEmptyRangeShowsNothingDone) {
  ObjectGrid* g = Grid();
  g->SetColWidths(1, 200);
  g->SetCellEx(1, 1, "5");
  g->AddAdvProgress(1, 1, 0, 10);
  g->SetCellEx(1, 2, "5");
  // The range 7 to 7 has no span to divide by. The cell's value of 5 must then count as nothing
  // done, not as a failure or a full bar, while 5 in the range 0 to 10 above is 50 %.
  g->AddAdvProgress(1, 2, 7, 7);
  // The percentage text stands in the bar and could put its own ink on one of the probed pixels.
  g->GetProgressAppearance()->SetShowPercentage(false);
  Repaint(g);
  // The left end of the bar: done (a level colour) at 50 %, the background colour at 0 %.
  const TRect half = g->CellRect(1, 1), none = g->CellRect(1, 2);
  EXPECT_NE(PixelAt(g, half.left + 8, half.top + 12), RGBOf(clWhite));
  EXPECT_EQ(PixelAt(g, none.left + 8, none.top + 12), RGBOf(clWhite));
  // The middle of the bar is probed as well as its left end, so a bar that starts its filling
  // elsewhere is noticed too.
  EXPECT_EQ(PixelAt(g, none.left + 100, none.top + 12), RGBOf(clWhite));
}

TEST_F(CellObjectsPaint, CommentMarks) {
  ObjectGrid* g = Grid();
  g->AddComment(1, 1, "проверить"_a);
  g->AddColorComment(2, 1, "x", clBlue);
  Repaint(g);
  struct Probe {
    // dx counts from the cell's right edge and dy from its top, because the mark hangs in the top
    // right corner; a wider column therefore needs no new numbers.
    int col, dx, dy;
    COLORREF want;
    bool equal;
  } probes[] = {
      {1, -3, 2, RGBOf(clRed), true},     // inside the triangle at the top right corner
      {1, -7, 5, RGBOf(clRed), false},    // below its slope
      {1, -30, 10, RGBOf(clRed), false},  // the rest of the cell
      {2, -3, 2, RGBOf(clBlue), true},    // the comment's own colour
  };
  for (const Probe& p : probes) {
    const TRect c = g->CellRect(p.col, 1);
    const COLORREF at = PixelAt(g, c.right + p.dx, c.top + p.dy);
    if (p.equal) EXPECT_EQ(at, p.want) << p.col << " " << p.dx << "," << p.dy;
    else EXPECT_NE(at, p.want) << p.col << " " << p.dx << "," << p.dy;
  }
  // This is the colour of marks that have none of their own, which is why the check below looks at
  // column 1 and not at the blue mark in column 2.
  g->GetControlLook()->SetCommentColor(clNone);
  Repaint(g);
  const TRect c = g->CellRect(1, 1);
  EXPECT_EQ(PixelAt(g, c.right - 3, c.top + 2), RGBOf(clWhite)) << "no colour: no mark";
}

TEST_F(CellObjectsPaint, ButtonsRaisedAndPressed) {
  // Themes are off just while the grid is created, so that its buttons get the classic edges in
  // system colours. Those edges are what the pixel checks below tell raised from pressed by.
  SetThemeActive(false);
  ObjectGrid* g = Grid();
  SetThemeActive(true);
  g->AddButton(1, 1, 50, 18, "OK", haLeft, vaTop);
  g->AddButton(2, 1, 50, 18, "OK", haLeft, vaTop);
  g->PushButton(2, 1, true);
  Repaint(g);
  // The button stands one pixel inside the drawn cell (the grid line aside); the painter keeps the
  // place for the mouse.
  const TRect c1 = g->CellRect(1, 1), c2 = g->CellRect(2, 1);
  // This has to come after Repaint, since the rectangle is recorded while the button is painted.
  // With a size of 50 x 18 it runs from 2 to 52 across and from 2 to 20 down; the right and bottom
  // are exclusive, so the last pixel of the button is (51, 19), the one probed for the dark edge.
  EXPECT_EQ(g->ButtonRect(1, 1), TRect(c1.left + 2, c1.top + 2, c1.left + 52, c1.top + 20));
  EXPECT_EQ(g->ButtonRect(2, 1), TRect(c2.left + 2, c2.top + 2, c2.left + 52, c2.top + 20));
  EXPECT_NE(PixelAt(g, c1.left + 2, c1.top + 2), RGBOf(clBtnShadow)) << "raised: light top left";
  EXPECT_EQ(PixelAt(g, c1.left + 51, c1.top + 19), RGBOf(cl3DDkShadow)) << "raised: dark bottom right";
  EXPECT_EQ(PixelAt(g, c2.left + 2, c2.top + 2), RGBOf(clBtnShadow)) << "pressed: dark top left";
  EXPECT_EQ(PixelAt(g, c1.left + 10, c1.top + 5), RGBOf(clBtnFace)) << "the face";
  EXPECT_GT(CountColour(g, TRect(c1.left + 3, c1.top + 3, c1.left + 49, c1.top + 17), RGBOf(clBtnText)), 0)
      << "the caption";
}

TEST_F(CellObjectsPaint, NodeGlyphsOpenAndClosed) {
  ObjectGrid* g = Grid();
  g->MakeNode(1);
  g->MakeNode(2, true);
  g->MakeNode(3);
  // Tree lines run through the same 20 pixels as the glyphs and would be counted with them, so
  // they stay off until the glyphs have been compared.
  g->GetCellNode()->SetShowTree(false);
  struct Case {
    TNodeType type;
    // The colour each node type draws its sign in. It is searched for exactly, so a type added to
    // this list needs its own glyph ink here.
    COLORREF ink;
  } cases[] = {{cnXP, RGB(0, 0, 0)}, {cnFlat, RGBOf(clBlack)}, {cnLeaf, RGB(64, 112, 48)}};
  for (const Case& k : cases) {
    g->GetCellNode()->SetNodeType(k.type);
    Repaint(g);
    // Counts the sign's ink in the left 20 pixels of column 0, leaving out the top and bottom
    // pixel rows. Row 1 is the open node and row 2 the closed one, so the two counts can be
    // compared within one paint.
    auto ink = [&](int row) {
      const TRect c = g->CellRect(0, row);
      return CountColour(g, TRect(c.left, c.top + 1, c.left + 20, c.bottom - 1), k.ink);
    };
    EXPECT_GT(ink(1), 0) << int(k.type);
    // Plus against minus; a right arrow against a down one of the same size.
    if (k.type == cnLeaf) EXPECT_EQ(ink(2), ink(1)) << int(k.type);
    else EXPECT_GT(ink(2), ink(1)) << int(k.type) << ": the closed node's plus";
  }
  // The tree line runs down from a node whose next row is indented too.
  g->GetCellNode()->SetShowTree(true);
  // Red is used by none of the glyphs, so from here on every red pixel found in column 0 is tree
  // line.
  g->GetCellNode()->SetTreeColor(clRed);
  Repaint(g);
  const TRect c = g->CellRect(0, 1), last = g->CellRect(0, 3);
  // The strip is the last 4 pixel rows before the bottom one ends the cell. A vertical line gives
  // one pixel in each, so at least 3 means that it really runs down to the next row and does not
  // stop at the glyph.
  EXPECT_GE(CountColour(g, TRect(c.left, c.bottom - 5, c.left + 20, c.bottom - 1), RGBOf(clRed)), 3)
      << "down from the glyph to the next row";
  // Below the middle of the last node row (where the tree's branch runs across) nothing goes on down.
  EXPECT_EQ(CountColour(g, TRect(last.left, last.top + last.Height() / 2 + 2, last.left + 20, last.bottom - 2),
                        RGBOf(clRed)),
            0)
      << "the last node row's next row has no indent";
}

TEST_F(CellObjectsPaint, ANodesTextStartsAfterItsButtonAndItsRowsStandIndented) {
  ObjectGrid* g = Grid();
  g->SetColWidths(0, 90);
  // Column 0 is fixed and takes its text from the fixed font. Assign copies the colour along with
  // the face and height, so the green has to be set after it.
  g->GetFixedFont()->Assign(g->Font());
  g->GetFixedFont()->SetColor(clGreen);
  g->GetCellNode()->SetShowTree(false);
  g->GetCellNode()->SetNodeType(cnFlat);
  // Purple for the button and green for the text let span tell the two apart within one cell.
  g->GetCellNode()->SetNodeColor(clPurple);
  g->SetCellEx(0, 1, "узел"_a);
  g->MakeNode(1);
  g->SetCellEx(0, 2, "лист"_a);
  // The node of row 1 covers its own row alone, so row 2 would not count as its member. Setting
  // the level by hand puts it one step in, and row 3 is left at none for comparison.
  g->GetCellProperties(0, 2)->SetNodeLevel(1);
  g->SetCellEx(0, 3, "вне"_a);
  Repaint(g);
  // The first and last column holding the colour in a row of column 0.
  auto span = [g](int row, COLORREF ink) {
    // Goes through the cell column by column, so first and last are the outer edges of the ink
    // whatever rows it lies in.
    const TRect c = g->CellRect(0, row);
    int first = -1, last = -1;
    for (int x = c.left; x < c.right; ++x)
      if (CountColour(g, TRect(x, c.top, x + 1, c.bottom), ink) > 0) {
        if (first < 0) first = x;
        last = x;
      }
    // Both values are relative to the cell. If the colour is missing, first is still -1 and the
    // result is negative, which is what the ASSERT_GE checks below catch before the numbers are
    // used.
    return std::pair(first - c.left, last - c.left);
  };
  const auto button = span(1, RGBOf(clPurple));
  const auto nodeText = span(1, RGBOf(clGreen));
  ASSERT_GE(button.first, 0);
  ASSERT_GE(nodeText.first, 0);
  EXPECT_GT(nodeText.first, button.second) << "the node's text begins right of its button";
  // A row of the group stands one indent in; a row outside any group does not.
  EXPECT_EQ(span(2, RGBOf(clGreen)).first - span(3, RGBOf(clGreen)).first, g->GetCellNode()->GetNodeIndent());
}

TEST_F(CellObjectsPaint, RightToLeftMirrorsTheObjectsInTheirCells) {
  // The same objects left to right and right to left; classic looks, captions in green so that
  // only the objects' own ink is counted.
  SetThemeActive(false);
  // Both grids are created while themes are off, so that they draw the same classic shapes; any
  // difference between them then comes from the reading direction.
  ObjectGrid* ltr = Grid();
  ObjectGrid* rtl = Grid();
  SetThemeActive(true);
  // The direction is the one setting in which the two grids differ. All that follows is done in a
  // loop over both, and a new object must be added there too, or the comparison loses its meaning.
  rtl->SetBiDiMode(bdRightToLeft);
  TStringList items;
  items.Add("a");
  items.Add("b");
  for (ObjectGrid* g : {ltr, rtl}) {
    // At 120 pixels each half of the cell is 60 wide. The button of 40 and a bar filled to 30 %
    // both fit into one half, which the check for no ink in the other half needs.
    g->SetColWidths(1, 120);
    g->Font()->SetColor(clGreen);
    g->GetControlLook()->SetControlStyle(csClassic);
    g->AddCheckBox(1, 1, true, false);
    g->AddRadio(1, 2, 0, 1, &items);
    g->SetRowHeights(2, 40);
    g->SetCellEx(1, 3, "30");
    g->AddProgress(1, 3, clRed, clWhite);
    g->SetCellEx(1, 4, "30");
    g->AddAdvProgress(1, 4, 0, 100);
    g->GetProgressAppearance()->SetShowPercentage(false);
    // With gradient and percentage off the done part is one flat colour, so its pixels can be
    // counted exactly and compared between the grids.
    g->GetProgressAppearance()->SetShowGradient(false);
    g->GetProgressAppearance()->SetLevel0Color(clBlue);
    // The caption is empty so that no letters cover the face, whose colour is what gets counted.
    g->AddButton(1, 5, 40, 18, "", haLeft, vaTop);
    g->GetCellNode()->SetShowTree(false);
    g->GetCellNode()->SetNodeType(cnFlat);
    g->GetCellNode()->SetNodeColor(clPurple);
    g->MakeNode(1);
    g->AddComment(2, 1, "x");
    Repaint(g);
  }
  struct Case {
    const char* what;
    int col, row;
    COLORREF ink;
    bool right;  // standing at the right left to right
  } cases[] = {
      {"check box", 1, 1, RGBOf(clBtnText), false},    {"radio dot", 1, 2, RGBOf(clBtnText), false},
      {"progress", 1, 3, RGBOf(clRed), false},         {"XP progress", 1, 4, RGBOf(clBlue), false},
      {"button face", 1, 5, RGBOf(clBtnFace), false},  {"node glyph", 0, 1, RGBOf(clPurple), false},
      {"comment mark", 2, 1, RGBOf(clRed), true},
  };
  for (const Case& k : cases) {
    // The ink in the half where the object stands and in the other half.
    auto halves = [&](ObjectGrid* g, bool right) {
      // Splits the cell in the middle, leaves out its outermost pixels, and returns the ink of the
      // expected half first and of the other half second. The right-to-left grid is asked with the
      // side negated, so both calls return their numbers in the same order.
      const TRect c = g->CellRect(k.col, k.row);
      const int mid = c.left + c.Width() / 2;
      const int left = CountColour(g, TRect(c.left + 1, c.top + 1, mid, c.bottom - 1), k.ink);
      const int rest = CountColour(g, TRect(mid, c.top + 1, c.right - 1, c.bottom - 1), k.ink);
      return right ? std::pair(rest, left) : std::pair(left, rest);
    };
    const auto [ltrIn, ltrOut] = halves(ltr, k.right);
    const auto [rtlIn, rtlOut] = halves(rtl, !k.right);
    EXPECT_GT(ltrIn, 0) << k.what;
    EXPECT_EQ(ltrOut, 0) << k.what;
    EXPECT_EQ(rtlOut, 0) << k.what;
    // Equal counts show that the object was moved as a whole, neither clipped nor drawn at another
    // size.
    EXPECT_EQ(rtlIn, ltrIn) << k.what << ": the same object, on the other side";
  }

  // The tree's lines go with the node buttons.
  for (ObjectGrid* g : {ltr, rtl}) {
    // The second node comes after the glyph counts, because those look at row 1 with a single node
    // and without tree lines.
    g->MakeNode(2);
    g->GetCellNode()->SetShowTree(true);
    g->GetCellNode()->SetTreeColor(clTeal);
    g->GetCellNode()->SetShowTreeFull(false);
    Repaint(g);
  }
  for (int row : {1, 2}) {
    const TRect l = ltr->CellRect(0, row), r = rtl->CellRect(0, row);
    // The half is measured from the left edge in one grid and from the right edge in the other.
    // With an odd width the middle column then falls to the matching part on both sides, so the
    // counts stay comparable.
    const int lw = l.Width() / 2;
    const int ltrLeft = CountColour(ltr, TRect(l.left, l.top, l.left + lw, l.bottom), RGBOf(clTeal));
    EXPECT_GT(ltrLeft, 0) << row;
    EXPECT_EQ(CountColour(ltr, TRect(l.left + lw, l.top, l.right, l.bottom), RGBOf(clTeal)), 0) << row;
    EXPECT_EQ(CountColour(rtl, TRect(r.left, r.top, r.right - lw, r.bottom), RGBOf(clTeal)), 0) << row;
    EXPECT_EQ(CountColour(rtl, TRect(r.right - lw, r.top, r.right, r.bottom), RGBOf(clTeal)), ltrLeft) << row;
  }
  winsys::SaveWindowPng(rtl->Handle(), PngPath("grid_cell_objects_rtl.png"));

  // A check glyph itself reads as it does left to right: its columns of ink in the same order.
  TBitmap glyph;
  glyph.SetSize(12, 12);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect(0, 0, 12, 12));
  glyph.Canvas()->Brush()->SetColor(clMaroon);
  // The two bars make the glyph lopsided on purpose: four columns with 10 pixels of ink, a gap of
  // three, then three columns with 3 pixels. A symmetrical glyph would look right even if it had
  // been mirrored.
  glyph.Canvas()->FillRect(TRect(1, 1, 5, 11));
  glyph.Canvas()->FillRect(TRect(8, 1, 11, 4));
  for (ObjectGrid* g : {ltr, rtl}) {
    g->GetControlLook()->SetControlStyle(csGlyph);
    g->GetControlLook()->SetCheckedGlyph(&glyph);
    Repaint(g);
  }
  auto columns = [](ObjectGrid* g) {
    const TRect c = g->CellRect(1, 1);
    std::vector<int> ink;
    // One number per pixel column of the cell: how many maroon pixels it holds.
    for (int x = c.left; x < c.right; ++x) ink.push_back(CountColour(g, TRect(x, c.top, x + 1, c.bottom), RGBOf(clMaroon)));
    while (!ink.empty() && ink.back() == 0) ink.pop_back();
    // The glyph stands at opposite sides of the two cells, so the empty columns on either side are
    // cut off and only its own pattern is left: 10, 10, 10, 10, 0, 0, 0, 3, 3, 3. Zeros inside the
    // pattern stay, as they are part of its shape.
    ink.erase(ink.begin(), std::find_if(ink.begin(), ink.end(), [](int n) { return n > 0; }));
    return ink;
  };
  const std::vector<int> mark = columns(ltr);
  EXPECT_EQ(columns(rtl), mark);
  // Two cells without any glyph would have passed the comparison above as equal. The check also
  // has to precede front and back, which must not be called on an empty vector.
  ASSERT_FALSE(mark.empty());
  EXPECT_GT(mark.front(), mark.back()) << "the glyph's tall bar first";

  // The mouse finds the button where it was drawn.
  const TRect lc = ltr->CellRect(1, 5), rc = rtl->CellRect(1, 5);
  // The right-to-left rectangle is the other one mirrored within its cell. If the button runs from
  // 2 to 42 in a cell of 120, its right gap is 78, so the mirrored one runs from 78 to 118; top
  // and bottom stay the same.
  const TRect lb = ltr->ButtonRect(1, 5), rb = rtl->ButtonRect(1, 5);
  EXPECT_EQ(rb, TRect(rc.left + (lc.right - lb.right), lb.top, rc.left + (lc.right - lb.left), lb.bottom));
}

TEST_F(CellObjectsPaint, SortGlyphsInTheHeader) {
  ObjectGrid* g = Grid();
  g->SetFixedRows(1);
  for (int c = 1; c < 5; ++c) g->SetCellEx(c, 0, "h");
  g->GetSortSettings()->SetShow(true);
  g->GetSortSettings()->SetColumn(1);
  Repaint(g);
  // The ascending outline: white base, grey left slope, in the header right of the text.
  const TRect h = g->CellRect(1, 0);
  // The first 8 pixels are left out because the header's letter stands there, and its ink is not
  // to be counted with the glyph's.
  EXPECT_GT(CountColour(g, TRect(h.left + 8, h.top, h.right, h.bottom), RGBOf(clWhite)), 3);
  EXPECT_GT(CountColour(g, TRect(h.left + 8, h.top, h.right, h.bottom), RGB(0x80, 0x80, 0x80)), 2);
  EXPECT_EQ(CountColour(g, g->CellRect(2, 0), RGB(0x80, 0x80, 0x80)), 0) << "not the sort column";

  // Numbered glyphs of a multi-column sort, only on the sorted columns.
  g->GetSortSettings()->SetIndexShow(true);
  g->SortIndexes()->AddIndex(1, true);
  g->SortIndexes()->AddIndex(2, false);
  Repaint(g);
  // The colour is read from the settings instead of written out, so the test goes on working if
  // the default index colour changes.
  const COLORREF yellow = RGBOf(g->GetSortSettings()->GetIndexColor());
  EXPECT_GT(CountColour(g, g->CellRect(1, 0), yellow), 10);
  EXPECT_GT(CountColour(g, g->CellRect(2, 0), yellow), 10);
  EXPECT_EQ(CountColour(g, g->CellRect(3, 0), yellow), 0);
}

TEST_F(CellObjectsPaint, Showcase) {
  TForm* f = NewForm(780, 640);
  f->SetColor(clBtnFace);
  // Above: one small grid per control style with a box checked, unchecked, checked read-only and a
  // radio group; below: the other kinds of cell objects.
  TStringList items;
  items.Add("один"_a);
  items.Add("два"_a);
  TBitmap on, off;
  KeyedSquare(&on, 13, 2, clGreen);
  KeyedSquare(&off, 13, 2, clMaroon);
  // The loop below turns its index straight into a TGridControlStyle, so these labels have to
  // stand in the order of the enumeration, and a new style needs both a label here and a higher
  // loop limit.
  const char* styles[] = {"Classic", "Flat", "WinXP", "Ardvale", "KDR", "Glyph", "Theme"};
  for (int s = 0; s < 7; ++s) {
    auto* sg = new ObjectGrid(f);
    sg->SetParent(f);
    sg->SetBorderStyle(bsSingle);
    sg->SetScrollBars(ssNone);
    sg->SetColCountEx(1);
    sg->SetFixedCols(0);
    sg->SetRowCountEx(5);
    sg->SetDefRowHeightEx(26);
    sg->SetDefaultColWidth(104);
    // The 4 extra pixels in each direction make room for the single border: 104 + 4 wide and 5 *
    // 26 + 4 = 134 high. Seven grids at a step of 108 from 8 end at 764, inside the form's 780,
    // and their bottom at 142 leaves a gap above the large grid at 150.
    sg->SetBounds(8 + s * 108, 8, 108, 5 * 26 + 4);
    sg->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing});
    sg->GetControlLook()->SetControlStyle(TGridControlStyle(s));
    sg->GetControlLook()->SetCheckedGlyph(&on);
    sg->GetControlLook()->SetUnCheckedGlyph(&off);
    sg->GetControlLook()->SetRadioOnGlyph(&on);
    sg->GetControlLook()->SetRadioOffGlyph(&off);
    sg->SetCellEx(0, 0, styles[s]);
    sg->SetCellEx(0, 1, "вкл."_a);
    sg->AddCheckBox(0, 1, true, false);
    sg->SetCellEx(0, 2, "выкл."_a);
    sg->AddCheckBox(0, 2, false, false);
    sg->SetCellEx(0, 3, "недоступно"_a);
    sg->AddCheckBox(0, 3, true, false);
    sg->SetReadOnly(0, 3, true);
    sg->SetCellEx(0, 4, "два"_a);
    // Laid side by side here, with -1 for the index, so the cell text set just before picks the
    // checked item: the second one.
    sg->AddRadio(0, 4, 1, -1, &items);
  }

  auto* g = new ObjectGrid(f);
  g->SetParent(f);
  g->SetBorderStyle(bsSingle);
  g->SetScrollBars(ssNone);
  g->SetColCountEx(4);
  g->SetRowCountEx(9);
  g->SetDefRowHeightEx(40);
  g->SetColWidths(0, 90);
  for (int c = 1; c < 4; ++c) g->SetColWidths(c, 220);
  g->SetBounds(8, 150, 764, 9 * 40 + 4);
  g->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing});
  g->GetSortSettings()->SetShow(true);
  g->GetSortSettings()->SetColumn(2);
  const char* heads[] = {"", "Первый", "Второй (сортировка)", "Третий"};
  // The heads are kept as UTF-8 and converted for the grid one by one, while the single texts
  // elsewhere in this test use the _a suffix.
  for (int c = 0; c < 4; ++c) g->SetCellEx(c, 0, Utf8ToAnsi(heads[c]));
  const char* rows[] = {"", "прогресс", "XP, пирог", "шкала", "кнопки", "узел", "примеч.", "разное", "картинка"};
  for (int r = 1; r < 9; ++r) g->SetCellEx(0, r, Utf8ToAnsi(rows[r]));
  g->SetCellEx(1, 1, "30");
  g->AddProgress(1, 1, clRed, clWhite);
  g->SetCellEx(2, 1, "75");
  g->AddProgressEx(2, 1, clNavy, clWhite, clSilver, clBlack);
  g->SetCellEx(3, 1, "4");
  // The limits 0 and 8 make the cell's 4 half of the bar, and the format shows the value itself in
  // place of a percentage.
  g->AddProgressFormatted(3, 1, clGreen, clWhite, clWhite, clGreen, "%d из 8"_a, 0, 8);
  g->SetCellEx(1, 2, "60");
  g->AddAdvProgress(1, 2, 0, 100);
  g->SetCellEx(2, 2, "95");
  g->AddAdvProgress(2, 2, 0, 100);
  g->SetCellEx(3, 2, "уровень"_a);
  g->AddProgressPie(3, 2, clBlue, 65);
  // One value below zero and one above, so that the picture shows the indicator growing in both
  // directions.
  g->SetCellEx(1, 3, "-40");
  g->AddRangeIndicator(1, 3, 100, clRed, clGreen, true);
  g->SetCellEx(2, 3, "70");
  g->AddRangeIndicator(2, 3, 100, clRed, clGreen, true);
  g->AddButton(1, 4, 80, 24, "Пуск"_a, haCenter, vaCenter);
  g->AddButton(2, 4, 80, 24, "Стоп"_a, haCenter, vaCenter);
  g->PushButton(2, 4, true);
  TBitmap glyph;
  glyph.SetSize(12, 12);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect(0, 0, 12, 12));
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->Ellipse(TRect(1, 1, 11, 11));
  g->AddBitButton(3, 4, 90, 24, "Сброс"_a, &glyph, haCenter, vaCenter);
  g->MakeNode(5);
  g->SetCellEx(1, 6, "замечание"_a);
  g->AddComment(1, 6, "проверить"_a);
  g->AddColorComment(2, 6, "x", clBlue);
  g->SetCellEx(3, 6, "ошибка тут"_a);
  // Marks 3 characters from position 7, counted from 0: the six letters of the first word take 0
  // to 5, the space is 6, and the second word begins at 7. Changing the text means counting again.
  g->AddMarker(3, 6, 7, 3);
  // The console's picture: bottom right of column 0.
  TPicture flag;
  ConsoleFlag(&flag);
  g->SetCellEx(0, 8, "8");
  g->AddPicture(0, 8, &flag, true, noStretch, 0, haRight, vaBottom);
  TStringList group;
  group.Add("A");
  group.Add("B");
  group.Add("C");
  g->SetCellEx(1, 7, "B");
  g->AddRadio(1, 7, 1, -1, &group);
  g->AddCheckBox(2, 7, true, false);
  g->SetCellEx(2, 7, "готово"_a);
  // Width and height are given as 0 because the full alignments take both from the cell.
  g->AddButton(3, 7, 0, 0, "Во всю ширину"_a, haFull, vaFull);
  f->Show();
  Pump();
  g->Invalidate();
  Pump();
  winsys::SaveWindowPng(f->Handle(), PngPath("grid_cell_objects.png"));
  const TRect pic = g->CellRect(0, 8);
  // The flag ends two pixels inside the cell's right and bottom edges. Its column 15 is then at
  // right - 3, so right - 10 is column 8, in the middle. In the same way bottom - 4 is its row 10,
  // the last red one, and bottom - 8 on the next line is row 6, within the blue.
  EXPECT_EQ(PixelAt(g, pic.right - 1 - 1 - 8, pic.bottom - 1 - 1 - 2), RGBOf(clRed)) << "the flag's red stripe";
  EXPECT_EQ(PixelAt(g, pic.right - 1 - 1 - 8, pic.bottom - 1 - 1 - 6), RGBOf(clBlue)) << "the flag's blue stripe";
}

}  // namespace

namespace {

// The first and last column and row holding a colour inside a rectangle of the window; left -1
// when none does.
struct InkBox {
  // All four are inclusive pixel positions, unlike a TRect, so a width is right - left + 1. Test
  // left against 0 before using the others, since a box without ink has -1 everywhere.
  int left = -1, top = -1, right = -1, bottom = -1;
};
// Reads through the window's device context, which must be released again on the way out. The
// rectangle's right and bottom are exclusive, and the colour has to match exactly, so blended edge
// pixels do not count.
InkBox InkOf(TWinControl* w, const TRect& r, COLORREF ink) {
  InkBox b;
  winsys::Flush();
  HDC dc = GetDC(w->Handle());
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(dc, x, y) == ink) {
        // Rows are visited from top to bottom, so the first hit fixes the top and each later hit
        // moves the bottom. Left and right have to be compared in every row, because a slanted or
        // round shape can reach further out lower down.
        if (b.left < 0 || x < b.left) b.left = x;
        if (x > b.right) b.right = x;
        if (b.top < 0) b.top = y;
        b.bottom = y;
      }
  ReleaseDC(w->Handle(), dc);
  return b;
}

TEST_F(CellObjectsPaint, AGraphicStandsWhereItsPlacesSay) {
  ObjectGrid* g = Grid();
  TBitmap red;
  red.SetSize(10, 6);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 10, 6));
  // R: the cell less the offset margin of one pixel on each side (58 x 22 here).
  struct Case {
    const char* what;
    TCellHAlign h;
    TCellVAlign v;
    // Worked out for the 10 x 6 bitmap in the 58 x 22 room: right and bottom give 47 and 15 with
    // one pixel kept free, and the centre gives 24 and 8.
    int left, top;  // from R's left and top
  } cases[] = {
      {"left, top", haLeft, vaTop, 1, 1},
      {"right, bottom", haRight, vaBottom, 58 - 10 - 1, 22 - 6 - 1},
      {"centred both ways", haCenter, vaCenter, (58 - 10) / 2, (22 - 6) / 2},
      {"before no text, under the text", haBeforeText, vaUnderText, 1, 22 - 6},
      {"after no text, above the text", haAfterText, vaAboveText, 0, 1},
      {"full width and height", haFull, vaFull, 0, 0},
  };
  for (const Case& k : cases) {
    // Each round puts a new graphic into the same cell in place of the last one, so a position
    // left over from the previous case would show up as a wrong left or top.
    g->AddBitmap(1, 1, &red, false, k.h, k.v);
    Repaint(g);
    const TRect c = g->CellRect(1, 1);
    const InkBox b = InkOf(g, c, RGBOf(clRed));
    EXPECT_EQ(b.left - (c.left + 1), k.left) << k.what;
    EXPECT_EQ(b.top - (c.top + 1), k.top) << k.what;
    EXPECT_EQ(b.right - b.left + 1, 10) << k.what << ": drawn at its own size";
    EXPECT_EQ(b.bottom - b.top + 1, 6) << k.what;
  }
  // After left-aligned text the graphic stands past the text's width.
  g->SetCellEx(1, 1, "abcd");
  g->AddBitmap(1, 1, &red, false, haAfterText, vaTop);
  Repaint(g);
  const TRect c = g->CellRect(1, 1);
  const int text = g->Canvas()->TextWidth("abcd");
  // The bitmap may start no earlier than the cell's margin of 1, then the text's width, then 2
  // more pixels. It is a lower limit, so a wider gap passes too.
  EXPECT_GE(InkOf(g, c, RGBOf(clRed)).left, c.left + 1 + text + 2);
}

TEST_F(CellObjectsPaint, RotatedTextTurnsAboutItsStart) {
  ObjectGrid* g = Grid();
  g->SetColWidths(1, 150);
  g->SetRowHeights(1, 60);
  g->SetRowHeights(2, 60);
  g->Font()->SetColor(clBlue);
  const AnsiString text = "ЖЖЖЖЖЖЖЖ"_a;
  g->AddRotated(1, 1, 0, text);
  // The same text at the same column width as the row above, so the upright line serves as the
  // measure for the turned one.
  g->AddRotated(1, 2, -30, text);
  Repaint(g);
  const InkBox flat = InkOf(g, g->CellRect(1, 1), RGBOf(clBlue));
  const TRect c = g->CellRect(1, 2);
  const InkBox turned = InkOf(g, c, RGBOf(clBlue));
  ASSERT_GE(flat.left, 0) << "the text is drawn by the graphic, not left out";
  ASSERT_GE(turned.left, 0);
  const int height = g->Canvas()->TextHeight("Ж"_a), width = g->Canvas()->TextWidth(text);
  EXPECT_LE(flat.bottom - flat.top + 1, height) << "no angle: one line";
  // 30 degrees clockwise: the line drops by half its length from its start.
  EXPECT_GE(turned.bottom - turned.top + 1, width / 2) << "turned: the line runs downwards";
  // Two strips of 6 pixel columns, at the left and right end of the turned ink, give the height of
  // its start and of its end. The end is asked to lie lower by a third of the width and not by the
  // half that the sine of 30 degrees gives, which leaves room for the strips and for the letters'
  // own height.
  const InkBox start = InkOf(g, TRect(turned.left, c.top, turned.left + 6, c.bottom), RGBOf(clBlue));
  const InkBox end = InkOf(g, TRect(turned.right - 5, c.top, turned.right + 1, c.bottom), RGBOf(clBlue));
  EXPECT_GT(end.top, start.top + width / 3) << "its end lies lower than its start";
  EXPECT_GE(turned.left, c.left + 2) << "inside the cell";
}

TEST_F(CellObjectsPaint, CalcTextPosPlacesTheTextByItsExtent) {
  ObjectGrid* g = Grid();
  const AnsiString text = "Уровень"_a;
  const TSize ext = g->Canvas()->TextExtent(text);
  // Every expectation below starts from this rectangle shrunk by 2 on each side: 12, 22, 208, 78.
  TRect r(10, 20, 210, 80);
  g->CalcTextPos(r, 0, text, taRightJustify, vtaBottom);
  EXPECT_EQ(r.left, 208 - ext.cx);  // shrunk by 2, then right - f - e with e = 0
  EXPECT_EQ(r.top, 78 - ext.cy);
  // CalcTextPos writes its answer into the rectangle, so it has to be set up afresh before each
  // call.
  r = TRect(10, 20, 210, 80);
  g->CalcTextPos(r, 90, text, taLeftJustify, vtaTop);
  EXPECT_EQ(r.left, 12);            // quadrant 1 at 90 degrees: f = 0, e = the height
  EXPECT_EQ(r.top, 22 + ext.cx);    // the line runs upwards from its start
  r = TRect(10, 20, 210, 80);
  g->CalcTextPos(r, -90, text, taLeftJustify, vtaTop);  // the same as 270
  // Turned this way the line runs downwards and its height reaches to the left of the starting
  // point. The start is therefore moved right by the text height, while the top needs no shift.
  EXPECT_EQ(r.left, 12 + ext.cy);
  EXPECT_EQ(r.top, 22);
}

TEST_F(CellObjectsPaint, RotatedTextStandsWhereItsAlignmentPutsIt) {
  ObjectGrid* g = Grid();
  g->SetColWidths(1, 150);
  g->SetRowHeights(1, 60);
  g->SetRowHeights(2, 60);
  g->Font()->SetColor(clBlue);
  const AnsiString text = "ЖЖЖ"_a;
  g->AddRotated(1, 1, 0, text);
  g->SetAlignments(1, 1, taRightJustify);
  g->AddRotated(1, 2, 90, text);  // left-justified, running upwards from the bottom of its room
  Repaint(g);
  const int width = g->Canvas()->TextWidth(text);
  const TRect right = g->CellRect(1, 1);
  const InkBox level = InkOf(g, right, RGBOf(clBlue));
  ASSERT_GE(level.left, 0);
  // The 2 is the inset of the text's room, and the 3 allows for the blank space a letter may have
  // at its side.
  EXPECT_GE(level.right, right.right - 2 - 3) << "right-justified: it ends at the cell's right edge";
  EXPECT_LE(level.left, right.right - 2 - width + 3);
  const TRect up = g->CellRect(1, 2);
  const InkBox turned = InkOf(g, up, RGBOf(clBlue));
  ASSERT_GE(turned.left, 0);
  EXPECT_GE(turned.bottom - turned.top + 1, width - 3) << "the whole line is inside the cell";
  // A line running upwards starts at the lower end of its room, which is 2 pixels plus its own
  // width below the cell's top. This matches the 22 + ext.cx of the 90 degree case in the test
  // before.
  EXPECT_LE(turned.bottom, up.top + 2 + width + 1);
}

// A cell drawn by an outside object: a swatch over the rectangle it is given.
class TSwatch : public TPersistent, public ICellGraphic {
 public:
  TSwatch(TColor AColor, bool ABackground) : Color(AColor), Background(ABackground) {}
  // Fills the rectangle it is handed, whatever GetWidth and GetHeight say, and notes the cell it
  // was called for. Each call overwrites the last, so a swatch used in several cells would
  // remember just the one painted last.
  void Draw(TCanvas* C, TRect R, int ACol, int ARow, bool, TAdvStringGrid*) override {
    C->Brush()->SetColor(Color);
    C->FillRect(R);
    Drawn = TPoint(ACol, ARow);
  }
  // A fixed size of 12 x 8, told apart from every other size in the test of graphic details
  // further down, which expects exactly these two numbers back.
  int GetWidth() override { return 12; }
  int GetHeight() override { return 8; }
  // Decides the drawing order: true puts the swatch under the cell's text, false over it.
  bool IsBackground() override { return Background; }
  TColor Color;
  bool Background;
  // Stays at -1, -1 until the first Draw, so a swatch that was never painted cannot be mistaken
  // for one in a real cell.
  TPoint Drawn{-1, -1};
};

TEST_F(CellObjectsPaint, OutsideObjectsDrawUnderOrOverTheText) {
  ObjectGrid* g = Grid();
  g->Font()->SetColor(clBlack);
  // The grid calls back into these two objects while it paints, so they must live at least as long
  // as any repaint that shows their cells.
  TSwatch under(clLime, true), over(clAqua, false);
  g->SetCellEx(1, 1, "ЖЖЖ"_a);
  g->AddInterfacedCell(1, 1, &under);
  g->SetCellEx(2, 1, "ЖЖЖ"_a);
  g->AddInterfacedCell(2, 1, &over);
  g->HideColumn(1);  // display column 1 is real column 2: the object is told its real column
  // Column 1 is showing again before the repaint, so both cells are painted and the objects are
  // told columns 1 and 2.
  g->UnHideColumn(1);
  Repaint(g);
  const TRect a = g->CellRect(1, 1), b = g->CellRect(2, 1);
  // Each inner rectangle is 57 x 21 = 1197 pixels, so the swatch colour has to cover more than 598
  // of them. The rest leaves room for the letters drawn over the lower swatch.
  const TRect inA(a.left + 1, a.top + 1, a.right - 2, a.bottom - 2), inB(b.left + 1, b.top + 1, b.right - 2, b.bottom - 2);
  EXPECT_GT(CountColour(g, inA, RGBOf(clLime)), inA.Width() * inA.Height() / 2) << "the background fills the cell";
  EXPECT_GT(CountColour(g, inA, RGBOf(clBlack)), 0) << "with the text over it";
  EXPECT_GT(CountColour(g, inB, RGBOf(clAqua)), inB.Width() * inB.Height() / 2);
  EXPECT_EQ(CountColour(g, inB, RGBOf(clBlack)), 0) << "an object in front covers the text";
  EXPECT_EQ(under.Drawn, TPoint(1, 1));
  EXPECT_EQ(over.Drawn, TPoint(2, 1));
}

TEST_F(CellObjectsPaint, ReadOnlyCheckBoxesLookDisabledUnlessAlwaysActive) {
  ObjectGrid* g = Grid();
  g->AddCheckBox(1, 1, true, false);
  g->AddCheckBox(1, 2, true, false);
  g->SetReadOnly(1, 2, true);
  // The pixels of a box's corner of the cell, relative to the cell.
  auto look = [g](int row) {
    const TRect c = g->CellRect(1, row);
    // The pixels are listed by their place within the cell, 21 x 21 of them, so that two rows can
    // be compared as plain vectors although they lie at different heights.
    std::vector<COLORREF> px;
    for (int y = c.top + 1; y < c.top + 22; ++y)
      for (int x = c.left + 1; x < c.left + 22; ++x) px.push_back(PixelAt(g, x, y));
    return px;
  };
  // csGlyph is left out, as its boxes come from bitmaps the user sets, and none are set here.
  for (TGridControlStyle style : {csClassic, csFlat, csWinXP, csArdvale, csKDR, csTheme}) {
    g->GetControlLook()->SetControlStyle(style);
    g->GetControlLook()->SetCheckAlwaysActive(false);
    Repaint(g);
    EXPECT_NE(look(1), look(2)) << "read-only looks disabled, style " << int(style);
    g->GetControlLook()->SetCheckAlwaysActive(true);
    Repaint(g);
    EXPECT_EQ(look(1), look(2)) << "always active: enabled, style " << int(style);
  }
  // The first switch has to go back to false, otherwise the equality checked below could still
  // come from it and would prove nothing about the second one.
  g->GetControlLook()->SetCheckAlwaysActive(false);
  g->GetControlLook()->SetNoDisabledCheckRadioLook(true);
  Repaint(g);
  EXPECT_EQ(look(1), look(2)) << "no disabled look at all";
}

TEST_F(CellObjectsPaint, GlyphAndThemedCheckBoxes) {
  ObjectGrid* g = Grid();
  TBitmap on, off;
  KeyedSquare(&on, 12, 2, clGreen);
  KeyedSquare(&off, 12, 2, clMaroon);
  g->GetControlLook()->SetCheckedGlyph(&on);
  g->GetControlLook()->SetUnCheckedGlyph(&off);
  g->GetControlLook()->SetControlStyle(csGlyph);
  g->AddCheckBox(1, 1, true, false);
  g->AddCheckBox(1, 2, false, false);
  Repaint(g);
  const TRect c1 = g->CellRect(1, 1), c2 = g->CellRect(1, 2);
  // Exactly 8 x 8 pixels: the whole inner square of the glyph, neither stretched nor cut off.
  EXPECT_EQ(CountColour(g, c1, RGBOf(clGreen)), 64) << "the checked glyph";
  EXPECT_EQ(CountColour(g, c2, RGBOf(clMaroon)), 64) << "the unchecked glyph";
  EXPECT_EQ(CountColour(g, c1, RGBOf(clFuchsia)) + CountColour(g, c2, RGBOf(clFuchsia)), 0) << "drawn transparent";

  // Themed: drawn by the theme, and not at all without themes.
  g->GetControlLook()->SetControlStyle(csTheme);
  Repaint(g);
  // Wide enough for the box alone and clear of the cell's border. The exact themed colours do not
  // matter: the empty box must leave fewer white pixels than the area has, and the check mark must
  // take away some more.
  const TRect box1(c1.left + 1, c1.top + 1, c1.left + 20, c1.bottom - 2);
  const TRect box2(c2.left + 1, c2.top + 1, c2.left + 20, c2.bottom - 2);
  EXPECT_LT(CountColour(g, box2, RGBOf(clWhite)), box2.Width() * box2.Height()) << "themed box drawn";
  EXPECT_LT(CountColour(g, box1, RGBOf(clWhite)), CountColour(g, box2, RGBOf(clWhite))) << "the check mark";
  ObjectGrid* plain = UnthemedGrid();
  plain->AddCheckBox(1, 1, true, false);
  Repaint(plain);
  EXPECT_TRUE(Blank(plain, 1, 1));
}

TEST_F(CellObjectsPaint, SortGlyphsByDirectionAndUserGlyphs) {
  ObjectGrid* g = Grid();
  g->SetFixedRows(1);
  g->SetCellEx(1, 0, "h");
  g->GetSortSettings()->SetShow(true);
  g->GetSortSettings()->SetColumn(1);
  const TRect h = g->CellRect(1, 0);
  const COLORREF grey = RGB(0x80, 0x80, 0x80);
  // A whole grey triangle on the light header: its widest grey row is its base, at the bottom when
  // ascending and at the top when descending, and the grey rows above and below narrow to its tip.
  struct Rows {
    // at is the pixel row with the most grey, first and last are the outer rows with any; -1 means
    // that no grey was found.
    int widest = 0, at = -1, first = -1, last = -1;
  };
  auto greyRows = [&] {
    Rows r;
    for (int y = h.top; y < h.bottom; ++y) {
      const int n = CountColour(g, TRect(h.left + 8, y, h.right, y + 1), grey);
      if (n == 0) continue;
      if (r.first < 0) r.first = y;
      r.last = y;
      // Strictly greater, so among equally wide rows the topmost wins. In an ascending glyph the
      // base must then be wider than all rows above it for at to equal last.
      if (n > r.widest) r.widest = n, r.at = y;
    }
    return r;
  };
  Repaint(g);
  // No direction has been set yet, so this also checks that ascending is the default.
  const Rows rise = greyRows();
  EXPECT_GE(rise.widest, 8) << "ascending";
  EXPECT_EQ(rise.at, rise.last) << "ascending: the base at the bottom";
  EXPECT_GE(rise.last - rise.first, 7) << "ascending: a triangle, not a line";
  g->GetSortSettings()->SetDirection(sdDescending);
  Repaint(g);
  const Rows fall = greyRows();
  EXPECT_GE(fall.widest, 8) << "descending";
  EXPECT_EQ(fall.at, fall.first) << "descending: the base at the top";
  EXPECT_GE(fall.last - fall.first, 7) << "descending: a triangle, not a line";

  // The user's glyphs, one per direction, in place of the outline.
  TBitmap up, down;
  KeyedSquare(&up, 8, 1, clGreen);
  KeyedSquare(&down, 8, 1, clRed);
  g->GetSortSettings()->SetUpGlyph(&up);
  g->GetSortSettings()->SetDownGlyph(&down);
  Repaint(g);
  // The full 6 x 6 ink of the keyed square. The fuchsia frame is not part of the count, and the
  // checks after it show that neither the other glyph nor the grey outline is drawn beside it.
  EXPECT_EQ(CountColour(g, h, RGBOf(clRed)), 36) << "descending: the down glyph";
  EXPECT_EQ(CountColour(g, h, RGBOf(clGreen)), 0);
  EXPECT_EQ(CountColour(g, h, grey), 0) << "no outline";
  g->GetSortSettings()->SetDirection(sdAscending);
  Repaint(g);
  EXPECT_EQ(CountColour(g, h, RGBOf(clGreen)), 36) << "ascending: the up glyph";
}

TEST_F(CellObjectsPaint, RadioButtonsSideBySideAndWithoutCaptions) {
  ObjectGrid* g = Grid();
  g->GetControlLook()->SetControlStyle(csWinXP);
  TStringList items;
  items.Add("aaa");
  items.Add("b");
  TBitmap b;
  b.SetSize(200, 80);
  TCanvas* c = b.Canvas();
  // The bitmap's canvas needs the grid's font, since the caption widths used for the expected
  // places are measured on this same canvas.
  c->Font()->Assign(g->Font());
  auto marks = [&](const TRect& r) {
    // Works on the bitmap instead of the window, so CountColour, which reads a control's pixels,
    // cannot be used here.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += c->GetPixels(x, y) == TColor(kXPMark);
    return n;
  };
  auto clear = [&] {
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, 200, 80));
  };
  // Side by side the third button follows the first two and their captions.
  clear();
  // Three buttons but just two captions: the third, checked one has no item in the list and must
  // still be drawn.
  g->DrawRadio(c, TRect(0, 0, 200, 80), 3, 2, true, false, &items, false, 1, 1);
  // A margin of 2, two glyphs of 16 and the two caption widths lie before the third button.
  // Vertically a glyph of 16 is centred in 80, so it starts at 32.
  const int third = 2 + 2 * 16 + c->TextWidth("aaa") + c->TextWidth("b");
  const int top = (80 - 16) / 2;
  EXPECT_GT(marks(TRect(third, top, third + 16, top + 16)), 0);
  // The dots in the whole bitmap equal those in the expected place, so no other button is checked
  // and none is drawn twice.
  EXPECT_EQ(marks(TRect(0, 0, 200, 80)), marks(TRect(third, top, third + 16, top + 16))) << "one dot";
  // Stacked, a button without a caption stands in the middle.
  clear();
  g->DrawRadio(c, TRect(0, 0, 200, 80), 3, 2, false, false, &items, false, 1, 1);
  const int line = std::max(16, c->TextHeight("gh"));
  // Without a caption the glyph is centred: (200 - 16) / 2 = 92 to 108. It lies two lines down
  // plus the margin of 2, which for a line of 16 means 34 to 50.
  const TRect middle((200 - 16) / 2, 2 * line + 2, (200 - 16) / 2 + 16, 2 * line + 18);
  EXPECT_GT(marks(middle), 0);
  EXPECT_EQ(marks(TRect(0, 0, 200, 80)), marks(middle));
  // Nothing for no buttons.
  clear();
  g->DrawRadio(c, TRect(0, 0, 200, 80), 0, 0, false, false, &items, false, 1, 1);
  EXPECT_EQ(marks(TRect(0, 0, 200, 80)), 0);
}

}  // namespace

namespace {

// A square bitmap of one colour with a fuchsia key colour round it.
void Swatch(TBitmap* b, int w, int h, TColor ink) {
  // The ellipse stays one pixel inside, so the corners keep the fuchsia. The opaque and
  // transparent probes of the showcase below look at just such a corner.
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(clFuchsia);
  b->Canvas()->FillRect(TRect(0, 0, w, h));
  b->Canvas()->Brush()->SetColor(ink);
  b->Canvas()->Ellipse(TRect(1, 1, w - 1, h - 1));
}

TEST_F(CellObjectsPaint, ShowcaseOfPicturesImagesAndTurnedText) {
  TForm* f = NewForm(780, 560);
  f->SetColor(clBtnFace);
  auto* g = new ObjectGrid(f);
  g->SetParent(f);
  g->SetBorderStyle(bsSingle);
  g->SetScrollBars(ssNone);
  g->SetColCountEx(5);
  g->SetRowCountEx(8);
  g->SetDefRowHeightEx(50);
  g->SetRowHeights(0, 22);
  g->SetColWidths(0, 110);
  for (int c = 1; c < 5; ++c) g->SetColWidths(c, 160);
  // One header row of 22, seven rows of 50 and 4 pixels of border make 376, so the grid ends at
  // 384 and leaves room for the second one at 400.
  g->SetBounds(8, 8, 764, 22 + 7 * 50 + 4);
  g->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing});
  const char* rows[] = {"", "растр", "значки", "картинка", "растяжение", "поворот", "флажки данных", "свои объекты"};
  for (int r = 1; r < 8; ++r) g->SetCellEx(0, r, Utf8ToAnsi(rows[r]));

  TBitmap ball, square;
  Swatch(&ball, 24, 24, clRed);
  square.SetSize(24, 24);
  square.Canvas()->Brush()->SetColor(clNavy);
  square.Canvas()->FillRect(TRect(0, 0, 24, 24));
  g->SetCellEx(1, 1, "непрозрачный"_a);
  g->AddBitmap(1, 1, &ball, false, haBeforeText, vaCenter);
  g->SetCellEx(2, 1, "прозрачный"_a);
  g->AddBitmap(2, 1, &ball, true, haBeforeText, vaCenter);
  g->SetCellEx(3, 1, "выделен"_a);
  g->AddBitmap(3, 1, &ball, true, haBeforeText, vaCenter);
  g->SetCellEx(4, 1, "справа"_a);
  g->AddBitmap(4, 1, &square, false, haRight, vaBottom);

  TImageList images(16, 16);
  TBitmap strip;
  strip.SetSize(48, 16);
  const TColor inks[3] = {clGreen, clBlue, clRed};
  for (int i = 0; i < 3; ++i) {
    TBitmap one;
    Swatch(&one, 16, 16, inks[i]);
    // Fuchsia becomes the transparent part of each image. The loop order sets the indexes used
    // below: 0 is green, 1 blue and 2 red.
    images.AddMasked(&one, clFuchsia);
  }
  g->SetGridImages(&images);
  TBitmap keyed;
  keyed.Assign(&ball);
  // The bitmap is marked transparent before the icon is made from it, so that its key colour can
  // become the icon's mask.
  keyed.SetTransparent(true);
  TIcon icon;
  icon.AssignFromBitmap(&keyed);
  g->SetCellEx(1, 2, "значок"_a);
  g->AddIcon(1, 2, &icon, haBeforeText, vaCenter);
  g->SetCellEx(2, 2, "из списка"_a);
  g->AddImageIdx(2, 2, 1, haAfterText, vaCenter);
  g->SetCellEx(3, 2, "2");
  g->AddDataImage(3, 2, 0, haCenter, vaCenter);
  g->AddMultiImage(4, 2, 0, haLeft, vaTop);
  for (int i : {0, 1, 2, 1}) g->GetCellImages(4, 2)->Add(i);

  // A picture and the same picture as a file.
  TPicture picture;
  picture.Bitmap()->SetSize(40, 20);
  TCanvas* pc = picture.Bitmap()->Canvas();
  pc->Brush()->SetColor(clYellow);
  pc->FillRect(TRect(0, 0, 40, 20));
  pc->Brush()->SetColor(clGreen);
  pc->FillRect(TRect(4, 4, 36, 16));
  const std::string file = PngPath("grid_cell_graphics_picture.bmp");
  // The file has to be written before the cell in row 3 is given its name. It holds the same
  // picture as the cell beside it, so the two should look alike.
  picture.Bitmap()->SaveToFile(file);
  g->SetCellEx(1, 3, "без растяжения"_a);
  g->AddPicture(1, 3, &picture, false, noStretch, 0, haBeforeText, vaCenter);
  g->SetCellEx(2, 3, "из файла"_a);
  g->CreateFilePicture(2, 3, false, noStretch, 0, haBeforeText, vaCenter)->SetFileName(file.c_str());
  g->AddMultiImage(3, 3, 1, haCenter, vaTop);
  for (int i : {2, 0}) g->GetCellImages(3, 3)->Add(i);
  g->SetCellEx(4, 3, "пульт: флаг в столбце 0"_a);
  g->SetCellEx(0, 3, "картинка 3"_a);
  TPicture flag;
  ConsoleFlag(&flag);
  g->AddPicture(0, 3, &flag, true, noStretch, 0, haRight, vaBottom);

  const TStretchMode modes[4] = {Stretch, StretchWithAspectRatio, Shrink, ShrinkWithAspectRatio};
  // One stretch mode per column, modes[c - 1] for columns 1 to 4, all with the same 40 x 20
  // picture so that the results can be compared across the row.
  for (int c = 1; c < 5; ++c) g->AddPicture(c, 4, &picture, false, modes[c - 1], 4, haCenter, vaCenter);

  g->AddRotated(1, 5, 0, "прямо"_a);
  // Angles just below 360 turn clockwise: 345 is the same as -15, which is the 15 degrees named in
  // the text. The next two are -30 and -45.
  g->AddRotated(2, 5, 345, "под углом 15"_a);
  g->AddRotated(3, 5, 330, "под углом 30"_a);
  g->AddRotated(4, 5, 315, "под углом 45"_a);

  g->SetCellEx(1, 6, "Y");
  // The last argument makes these data check boxes, whose state is read from the cell's text and
  // not from the false before it. The third cell holds a lower-case letter to show how case is
  // treated.
  g->AddCheckBox(1, 6, false, true);
  g->SetCellEx(2, 6, "N");
  g->AddCheckBox(2, 6, false, true);
  g->SetCellEx(3, 6, "y");
  g->AddCheckBox(3, 6, false, true);
  g->AddProgressPie(4, 6, clTeal, 40);
  g->SetCellEx(4, 6, "40 %");

  TSwatch under(TColor(0xC0DCC0), true), over(TColor(0xF0CAA6), false);
  g->SetCellEx(1, 7, "на фоне объекта"_a);
  g->AddInterfacedCell(1, 7, &under);
  g->SetCellEx(2, 7, "скрыт объектом"_a);
  g->AddInterfacedCell(2, 7, &over);
  g->AddMarker(3, 7, 0, 6);
  g->SetCellEx(3, 7, "ошибка в начале"_a);
  g->SetCellEx(4, 7, "примечание"_a);
  g->AddComment(4, 7, "x");

  // Row check boxes of column 0 beside the rows they select.
  auto* rows2 = new ObjectGrid(f);
  rows2->SetParent(f);
  rows2->SetBorderStyle(bsSingle);
  rows2->SetScrollBars(ssNone);
  rows2->SetColCountEx(3);
  rows2->SetRowCountEx(4);
  rows2->SetColWidths(0, 24);
  rows2->SetDefRowHeightEx(22);
  rows2->SetBounds(8, 400, 300, 4 * 22 + 4);
  // Here goEditing is added to the options the grid already has, unlike the grids above, whose set
  // is replaced.
  rows2->SetOptions(rows2->GetOptions() + TGridOptions{goEditing});
  rows2->GetMouseActions()->SetDisjunctRowSelect(true);
  rows2->GetMouseActions()->SetHotmailRowSelect(true);
  for (int r = 1; r < 4; ++r) rows2->SetCellEx(1, r, Utf8ToAnsi("строка ") + IntToStr(r));
  rows2->SetRowSelect(2, true);

  f->Show();
  Pump();
  g->FocusCell(4, 7);
  // This must follow FocusCell, which moves the selection along with the focus. The selected cell
  // (3, 1) is the one whose transparent ball is probed for the selection colour.
  g->SetSelectionEx(TGridRect{3, 1, 3, 1});
  g->Invalidate();
  rows2->Invalidate();
  Pump();
  winsys::SaveWindowPng(f->Handle(), PngPath("grid_cell_graphics.png"));

  // Probes: the opaque ball keeps its key colour, the transparent one shows the cell, the selected
  // one the selection; the console's flag at the bottom right of column 0; the turned text.
  auto keyAt = [&](int col) {
    const TRect c = g->CellRect(col, 1);
    // The ball's own top left pixel: 2 pixels in from the left, and for a cell 50 high 1 + (50 - 2
    // - 24) / 2 = 13 down. The ellipse does not reach this corner, so it holds the key colour, or
    // whatever shows through it.
    return PixelAt(g, c.left + 2, c.top + 1 + (c.Height() - 2 - 24) / 2);
  };
  EXPECT_EQ(keyAt(1), RGBOf(clFuchsia));
  EXPECT_EQ(keyAt(2), RGBOf(clWhite));
  EXPECT_EQ(keyAt(3), RGBOf(g->GetSelectionColor()));
  const TRect pic = g->CellRect(0, 3);
  EXPECT_EQ(PixelAt(g, pic.right - 2 - 8, pic.bottom - 2 - 2), RGBOf(clRed)) << "the flag's red stripe";
  EXPECT_EQ(CountColour(g, g->CellRect(1, 4), RGBOf(clGreen)) > CountColour(g, g->CellRect(3, 4), RGBOf(clGreen)),
            true)
      << "stretched larger than shrunk to fit";
  auto boxLook = [rows2](int row) {
    // All of the narrow column's cell except its outer pixels. The pixels are compared with those
    // of row 1, which is not selected, so the test need not know how the box itself is drawn.
    const TRect c = rows2->CellRect(0, row);
    std::vector<COLORREF> px;
    for (int y = c.top + 1; y < c.bottom - 1; ++y)
      for (int x = c.left + 1; x < c.right - 1; ++x) px.push_back(PixelAt(rows2, x, y));
    return px;
  };
  EXPECT_NE(boxLook(2), boxLook(1)) << "the selected row's box is checked";
  EXPECT_EQ(boxLook(3), boxLook(1));
  // The image list is a local of this test, so the grid is made to let go of it before it is
  // destroyed.
  g->SetGridImages(nullptr);
}

}  // namespace

namespace {

TEST_F(CellObjectsPaint, GraphicDetailsGiveTheSizeAndWhetherTextIsShown) {
  ObjectGrid* g = Grid();
  TBitmap bitmap;
  bitmap.SetSize(11, 7);
  TImageList images(16, 12);
  TStringList items;
  items.Add("a");
  TSwatch outside(clRed, false);
  TPicture picture;
  // The size is chosen so that the height is what limits it: 24 / 50 = 0.48 is less than 60 / 100
  // = 0.6. The picture therefore shrinks to 48 x 24 in the default cell.
  picture.Bitmap()->SetSize(100, 50);
  struct Case {
    const char* what;
    // The additions are stored and run one by one in the loop, each replacing the graphic of cell
    // (1, 1). Run as part of the table, they would leave just the last one to be measured.
    std::function<void()> add;
    int w, h;
    bool text;
  } cases[] = {
      {"bitmap", [&] { g->AddBitmap(1, 1, &bitmap, false, haRight, vaBottom); }, 11, 7, true},
      {"image list without images", [&] { g->CreateCellGraphic(1, 1)->SetImageIdx(0, haLeft, vaTop); }, 0, 0, true},
      {"data image", [&] { g->CreateCellGraphic(1, 1)->SetDataImage(0, haLeft, vaTop); }, 0, 0, false},
      {"check box", [&] { g->AddCheckBox(1, 1, true, false); }, 15, 15, true},
      {"data check box", [&] { g->AddCheckBox(1, 1, true, true); }, 15, 15, false},
      {"rotated", [&] { g->AddRotated(1, 1, 90, "x"); }, 0, 0, false},
      {"radio", [&] { g->AddRadio(1, 1, 0, 0, &items); }, 0, 0, false},
      {"progress", [&] { g->AddProgress(1, 1, clRed, clWhite); }, 0, 0, false},
      {"XP progress", [&] { g->AddAdvProgress(1, 1, 0, 10); }, 0, 0, false},
      {"range indicator", [&] { g->AddRangeIndicator(1, 1, 10, clRed, clGreen, false); }, 0, 0, false},
      {"picture fitted to the cell", [&] { g->AddPicture(1, 1, &picture, false, ShrinkWithAspectRatio, 0, haLeft, vaTop); },
       48, 24, true},
      {"button", [&] { g->AddButton(1, 1, 33, 17, "b", haFull, vaFull); }, 33, 17, true},
      {"progress pie", [&] { g->AddProgressPie(1, 1, clRed, 5); }, 20, 20, true},
      {"outside object", [&] { g->AddInterfacedCell(1, 1, &outside); }, 12, 8, true},
      {"comment", [&] { g->AddComment(1, 1, "c"); }, 0, 0, true},
  };
  for (const Case& k : cases) {
    k.add();
    TCellGraphicDetails d;
    // Starting from -1 shows that the call really writes a 0 for kinds without a size, and does
    // not merely leave the fields alone.
    d.Width = d.Height = -1;
    EXPECT_EQ(g->GetGraphicDetails(1, 1, d), g->GetCellGraphic(1, 1)) << k.what;
    EXPECT_EQ(d.Width, k.w) << k.what;
    EXPECT_EQ(d.Height, k.h) << k.what;
    EXPECT_EQ(d.TextAllowed, k.text) << k.what;
    EXPECT_EQ(d.HAlign, g->GetCellGraphic(1, 1)->GetCellHAlign()) << k.what;
    EXPECT_EQ(d.VAlign, g->GetCellGraphic(1, 1)->GetCellVAlign()) << k.what;
  }
  // With the image list its image size; multi-images side by side or stacked.
  g->SetGridImages(&images);
  g->AddImageIdx(1, 1, 0, haLeft, vaTop);
  TCellGraphicDetails d;
  g->GetGraphicDetails(1, 1, d);
  EXPECT_EQ(TPoint(d.Width, d.Height), TPoint(16, 12));
  g->AddMultiImage(1, 1, 1, haLeft, vaTop);
  for (int i = 0; i < 3; ++i) g->GetCellImages(1, 1)->Add(0);
  g->GetGraphicDetails(1, 1, d);
  // Three images of 16 x 12 stacked: the width of one and 3 * 12 = 36 for the height.
  EXPECT_EQ(TPoint(d.Width, d.Height), TPoint(16, 36));
  g->SetGridImages(nullptr);
  d = TCellGraphicDetails();
  // A value left from before must be cleared when the cell has no graphic, so a caller may reuse
  // one record for many cells.
  d.Width = 5;
  EXPECT_EQ(g->GetGraphicDetails(2, 2, d), nullptr);
  EXPECT_EQ(d.Width, 0) << "no graphic: nothing";
  EXPECT_TRUE(d.TextAllowed);
}

}  // namespace

namespace {

TEST_F(CellObjectsPaint, TheRoomOfEachKind) {
  ObjectGrid* g = Grid();
  const int cellWidth = g->CellRect(1, 1).Width();
  TCanvas* c = g->Canvas();
  // The expected sizes below are measured on this canvas, so it has to hold the font the cells are
  // drawn with.
  c->Font()->Assign(g->Font());
  TIcon icon;
  icon.SetWidth(12);
  icon.SetHeight(10);
  TImageList images(16, 16);
  g->SetGridImages(&images);
  TStringList items;
  items.Add("a");
  items.Add("bbbb");
  const int line = c->TextHeight("gh");
  // A radio item needs its caption's width and 12 pixels more. Side by side the widths add up over
  // one line; stacked the wider item counts, over as many lines as there are items.
  const int wa = c->TextWidth("a") + 12, wb = c->TextWidth("bbbb") + 12;
  const int caption = c->TextWidth("Пуск") + 4;
  struct Case {
    const char* what;
    const char* text;
    std::function<void()> add;
    TPoint want;
  } cases[] = {
      {"an icon beside text: its height always", "abc", [&] { g->AddIcon(1, 1, &icon, haLeft, vaTop); }, TPoint(0, 10)},
      {"an image before the text", "abc", [&] { g->AddImageIdx(1, 1, 0, haBeforeText, vaTop); }, TPoint(16, 0)},
      {"a check box: its size whatever the text", "abc", [&] { g->AddCheckBox(1, 1, true, false); },
       TPoint(15, 15)},
      {"radio items side by side", "", [&] { g->AddRadio(1, 1, 1, 0, &items); }, TPoint(wa + wb, line)},
      {"radio items stacked", "", [&] { g->AddRadio(1, 1, 0, 0, &items); }, TPoint(std::max(wa, wb), 2 * line)},
      {"a button beside text takes no height", "abc", [&] { g->AddButton(1, 1, 30, 20, "Пуск", haLeft, vaTop); },
       TPoint(30, 0)},
      {"a centred button beside text: no width", "abc",
       [&] { g->AddButton(1, 1, 30, 20, "Пуск", haCenter, vaUnderText); }, TPoint(0, 20)},
      {"a full-width button beside text: the cell's width", "abc",
       [&] { g->AddButton(1, 1, 30, 20, "Пуск", haFull, vaTop); }, TPoint(cellWidth, 0)},
      {"a full-width button alone: its caption's width", "",
       [&] { g->AddButton(1, 1, 30, 20, "Пуск", haFull, vaTop); }, TPoint(caption, 20)},
      {"a full-width button without caption: the cell's width", "",
       [&] { g->AddButton(1, 1, 30, 20, "", haFull, vaTop); }, TPoint(cellWidth, 20)},
      {"a progress pie", "abc", [&] { g->AddProgressPie(1, 1, clRed, 50); }, TPoint(20, 20)},
      {"a comment takes none", "", [&] { g->AddComment(1, 1, "x"); }, TPoint(0, 0)},
  };
  for (const Case& k : cases) {
    // The text is set anew in each round because the answer depends on it: the same button of 30 x
    // 20 takes no height beside text at the top, but its full 20 when it is alone in the cell.
    g->SetCellEx(1, 1, k.text);
    k.add();
    EXPECT_EQ(g->GetCellGraphicSize(1, 1), k.want) << k.what;
  }
  g->SetGridImages(nullptr);
}

}  // namespace

namespace {

TEST_F(CellObjectsPaint, ACheckBoxStandsBeforeCentredTextAndADataCheckBoxInTheMiddle) {
  ObjectGrid* g = Grid();
  g->Font()->SetColor(clBlack);
  TBitmap on;
  KeyedSquare(&on, 12, 2, clGreen);
  g->GetControlLook()->SetControlStyle(csGlyph);
  // A bitmap with known ink stands in the place of the box, so green marks the box and black the
  // text without any need to know how a drawn box looks.
  g->GetControlLook()->SetCheckedGlyph(&on);
  g->SetCellEx(1, 1, "abc");
  g->AddCheckBox(1, 1, true, false);
  g->SetAlignments(1, 1, taCenter);
  g->SetCellEx(1, 2, "Y");
  // The state argument is false, but as a data check box it takes its state from the text, and the
  // Y makes it show the checked glyph that is looked for below.
  g->AddCheckBox(1, 2, false, true);
  g->SetAlignments(1, 2, taCenter);
  Repaint(g);
  const TRect c1 = g->CellRect(1, 1), c2 = g->CellRect(1, 2);
  const InkBox box = InkOf(g, c1, RGBOf(clGreen)), text = InkOf(g, c1, RGBOf(clBlack));
  ASSERT_GE(box.left, 0);
  ASSERT_GE(text.left, 0);
  EXPECT_LT(box.right, text.left) << "the box before the centred text";
  EXPECT_GT(box.left, c1.left + 3) << "not at the cell's edge";
  // The cell less its margin is 58 wide, the box 15: (58 - 15) / 2 from its left, the glyph 2 in.
  EXPECT_EQ(InkOf(g, c2, RGBOf(clGreen)).left, c2.left + 1 + (58 - 15) / 2 + 2);
  // InkOf answers -1 when the colour is not there at all. The text is still in the cell as the
  // box's value, but it must not be drawn.
  EXPECT_EQ(InkOf(g, c2, RGBOf(clBlack)).left, -1) << "a data check box shows no text";
}

}  // namespace

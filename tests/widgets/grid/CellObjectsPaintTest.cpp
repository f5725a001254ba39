// Drawing the cell objects on the headless backend: radio groups, progress bars, the comment mark,
// buttons, node glyphs, the sort glyphs of headers, and a showcase of every kind and style.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "GridFixture.h"
#include "platform/graphics/Theme.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"

namespace {

class ObjectGrid : public TAdvStringGrid {
 public:
  explicit ObjectGrid(TComponent* AOwner) : TAdvStringGrid(AOwner) {}
  // A node over its own row alone, open or shown closed.
  void MakeNode(int ARow, bool Closed = false) {
    AddNode(ARow, 1);
    GetCellGraphic(0, ARow)->SetCellBoolean(Closed);
  }
};

bool Near(COLORREF a, COLORREF b, int tolerance = 6) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
         std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

// The dot of the compiled-in XP radio glyph.
const COLORREF kXPMark = RGB(33, 161, 33);

class CellObjectsPaint : public GridTest {
 protected:
  // Cells of 60 x 24 pixels; the grid is editable so objects draw enabled.
  ObjectGrid* Grid(int cols = 5, int rows = 6) {
    auto* g = NewGrid<ObjectGrid>(cols, rows, 400, 260);
    g->SetDefaultColWidth(60);
    g->SetDefRowHeightEx(24);
    g->Font()->SetName(kFixedMetricsFace);
    g->Font()->SetHeight(-8);
    g->SetOptions(TGridOptions{goEditing});
    g->SetFixedColor(clSilver);
    g->SetColor(clWhite);
    g->FocusCell(cols - 1, rows - 1);  // no probed cell shows the selection
    Pump();
    return g;
  }
  void Repaint(TAdvStringGrid* g) {
    g->Invalidate();
    Pump();
  }
  static int CountColour(TWinControl* g, const TRect& r, COLORREF c, int tolerance = 0) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += tolerance ? Near(PixelAt(g, x, y), c, tolerance) : PixelAt(g, x, y) == c;
    return n;
  }
};

TEST_F(CellObjectsPaint, RadioGroups) {
  ObjectGrid* g = Grid();
  g->SetRowHeights(1, 60);
  TStringList items;
  items.Add("один"_a);
  items.Add("два"_a);
  items.Add("три"_a);
  g->AddRadio(1, 1, 0, 1, &items);  // stacked, the second checked
  g->SetCellEx(2, 1, "три"_a);
  g->AddRadio(2, 1, 0, -1, &items);  // the cell text checks the third
  g->GetControlLook()->SetControlStyle(csWinXP);
  Repaint(g);
  // Stacked items one line (16 pixels here) apart from top + 2 of the cell less its margin.
  auto dots = [g](int col, int item) {
    const TRect r = g->CellRect(col, 1);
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
  Repaint(g);
  const TRect r = g->CellRect(1, 1);
  const int line = g->Canvas()->TextHeight("gh");
  auto classicDots = [&](int item) {
    const int top = r.top + 1 + item * line + 2;
    return CountColour(g, TRect(r.left, top, r.left + 16, top + 10), RGBOf(clBtnText));
  };
  EXPECT_EQ(classicDots(0), 0);
  EXPECT_GT(classicDots(1), 0);

  // A themed group without themes draws nothing, captions included.
  g->GetControlLook()->SetControlStyle(csTheme);
  SetThemeActive(false);
  auto* plain = NewGrid<ObjectGrid>(3, 3, 200, 100);
  SetThemeActive(true);
  plain->SetDefaultColWidth(60);
  plain->SetRowHeights(1, 60);
  plain->SetOptions(TGridOptions{goEditing});
  plain->SetColor(clWhite);
  plain->FocusCell(2, 2);
  plain->GetControlLook()->SetControlStyle(csTheme);
  plain->AddRadio(1, 1, 0, 1, &items);
  Repaint(plain);
  const TRect c = plain->CellRect(1, 1);
  const TRect inside(c.left + 1, c.top + 1, c.right - 2, c.bottom - 2);
  EXPECT_EQ(CountColour(plain, inside, RGBOf(clWhite)), inside.Width() * inside.Height());
}

TEST_F(CellObjectsPaint, ProgressBarsFillTheirShare) {
  ObjectGrid* g = Grid();
  g->SetColWidths(1, 204);
  struct Case {
    int row;
    const char* value;
    double share;
  } cases[] = {{1, "0", 0.0}, {2, "50", 0.5}, {3, "100", 1.0}};
  for (const Case& k : cases) {
    g->SetCellEx(1, k.row, k.value);
    g->AddProgress(1, k.row, clRed, clWhite);
  }
  Repaint(g);
  for (const Case& k : cases) {
    // A line of the bar above its text: margins 2, less 2 more, the border inside.
    const TRect c = g->CellRect(1, k.row);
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
  g->AddAdvProgress(1, 2, 7, 7);
  g->GetProgressAppearance()->SetShowPercentage(false);
  Repaint(g);
  // The left end of the bar: done (a level colour) at 50 %, the background colour at 0 %.
  const TRect half = g->CellRect(1, 1), none = g->CellRect(1, 2);
  EXPECT_NE(PixelAt(g, half.left + 8, half.top + 12), RGBOf(clWhite));
  EXPECT_EQ(PixelAt(g, none.left + 8, none.top + 12), RGBOf(clWhite));
  EXPECT_EQ(PixelAt(g, none.left + 100, none.top + 12), RGBOf(clWhite));
}

TEST_F(CellObjectsPaint, CommentMarks) {
  ObjectGrid* g = Grid();
  g->AddComment(1, 1, "проверить"_a);
  g->AddColorComment(2, 1, "x", clBlue);
  Repaint(g);
  struct Probe {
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
  g->GetControlLook()->SetCommentColor(clNone);
  Repaint(g);
  const TRect c = g->CellRect(1, 1);
  EXPECT_EQ(PixelAt(g, c.right - 3, c.top + 2), RGBOf(clWhite)) << "no colour: no mark";
}

TEST_F(CellObjectsPaint, ButtonsRaisedAndPressed) {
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
  g->GetCellNode()->SetShowTree(false);
  struct Case {
    TNodeType type;
    COLORREF ink;
  } cases[] = {{cnXP, RGB(0, 0, 0)}, {cnFlat, RGBOf(clBlack)}, {cnLeaf, RGB(64, 112, 48)}};
  for (const Case& k : cases) {
    g->GetCellNode()->SetNodeType(k.type);
    Repaint(g);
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
  g->GetCellNode()->SetTreeColor(clRed);
  Repaint(g);
  const TRect c = g->CellRect(0, 1), last = g->CellRect(0, 3);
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
  g->GetFixedFont()->Assign(g->Font());
  g->GetFixedFont()->SetColor(clGreen);
  g->GetCellNode()->SetShowTree(false);
  g->GetCellNode()->SetNodeType(cnFlat);
  g->GetCellNode()->SetNodeColor(clPurple);
  g->SetCellEx(0, 1, "узел"_a);
  g->MakeNode(1);
  g->SetCellEx(0, 2, "лист"_a);
  g->GetCellProperties(0, 2)->SetNodeLevel(1);
  g->SetCellEx(0, 3, "вне"_a);
  Repaint(g);
  // The first and last column holding the colour in a row of column 0.
  auto span = [g](int row, COLORREF ink) {
    const TRect c = g->CellRect(0, row);
    int first = -1, last = -1;
    for (int x = c.left; x < c.right; ++x)
      if (CountColour(g, TRect(x, c.top, x + 1, c.bottom), ink) > 0) {
        if (first < 0) first = x;
        last = x;
      }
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
  ObjectGrid* ltr = Grid();
  ObjectGrid* rtl = Grid();
  SetThemeActive(true);
  rtl->SetBiDiMode(bdRightToLeft);
  TStringList items;
  items.Add("a");
  items.Add("b");
  for (ObjectGrid* g : {ltr, rtl}) {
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
    g->GetProgressAppearance()->SetShowGradient(false);
    g->GetProgressAppearance()->SetLevel0Color(clBlue);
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
    EXPECT_EQ(rtlIn, ltrIn) << k.what << ": the same object, on the other side";
  }

  // The tree's lines go with the node buttons.
  for (ObjectGrid* g : {ltr, rtl}) {
    g->MakeNode(2);
    g->GetCellNode()->SetShowTree(true);
    g->GetCellNode()->SetTreeColor(clTeal);
    g->GetCellNode()->SetShowTreeFull(false);
    Repaint(g);
  }
  for (int row : {1, 2}) {
    const TRect l = ltr->CellRect(0, row), r = rtl->CellRect(0, row);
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
    for (int x = c.left; x < c.right; ++x) ink.push_back(CountColour(g, TRect(x, c.top, x + 1, c.bottom), RGBOf(clMaroon)));
    while (!ink.empty() && ink.back() == 0) ink.pop_back();
    ink.erase(ink.begin(), std::find_if(ink.begin(), ink.end(), [](int n) { return n > 0; }));
    return ink;
  };
  const std::vector<int> mark = columns(ltr);
  EXPECT_EQ(columns(rtl), mark);
  ASSERT_FALSE(mark.empty());
  EXPECT_GT(mark.front(), mark.back()) << "the glyph's tall bar first";

  // The mouse finds the button where it was drawn.
  const TRect lc = ltr->CellRect(1, 5), rc = rtl->CellRect(1, 5);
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
  EXPECT_GT(CountColour(g, TRect(h.left + 8, h.top, h.right, h.bottom), RGBOf(clWhite)), 3);
  EXPECT_GT(CountColour(g, TRect(h.left + 8, h.top, h.right, h.bottom), RGB(0x80, 0x80, 0x80)), 2);
  EXPECT_EQ(CountColour(g, g->CellRect(2, 0), RGB(0x80, 0x80, 0x80)), 0) << "not the sort column";

  // Numbered glyphs of a multi-column sort, only on the sorted columns.
  g->GetSortSettings()->SetIndexShow(true);
  g->SortIndexes()->AddIndex(1, true);
  g->SortIndexes()->AddIndex(2, false);
  Repaint(g);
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
  for (TBitmap* b : {&on, &off}) {
    b->SetSize(13, 13);
    b->Canvas()->Brush()->SetColor(clFuchsia);
    b->Canvas()->FillRect(TRect(0, 0, 13, 13));
    b->Canvas()->Brush()->SetColor(b == &on ? clGreen : clMaroon);
    b->Canvas()->FillRect(TRect(2, 2, 11, 11));
  }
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
  for (int c = 0; c < 4; ++c) g->SetCellEx(c, 0, Utf8ToAnsi(heads[c]));
  const char* rows[] = {"", "прогресс", "XP, пирог", "шкала", "кнопки", "узел", "примеч.", "разное", "картинка"};
  for (int r = 1; r < 9; ++r) g->SetCellEx(0, r, Utf8ToAnsi(rows[r]));
  g->SetCellEx(1, 1, "30");
  g->AddProgress(1, 1, clRed, clWhite);
  g->SetCellEx(2, 1, "75");
  g->AddProgressEx(2, 1, clNavy, clWhite, clSilver, clBlack);
  g->SetCellEx(3, 1, "4");
  g->AddProgressFormatted(3, 1, clGreen, clWhite, clWhite, clGreen, "%d из 8"_a, 0, 8);
  g->SetCellEx(1, 2, "60");
  g->AddAdvProgress(1, 2, 0, 100);
  g->SetCellEx(2, 2, "95");
  g->AddAdvProgress(2, 2, 0, 100);
  g->SetCellEx(3, 2, "уровень"_a);
  g->AddProgressPie(3, 2, clBlue, 65);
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
  g->AddMarker(3, 6, 7, 3);
  // The console's picture: bottom right of column 0.
  TPicture flag;
  flag.Bitmap()->SetSize(16, 12);
  TCanvas* fc = flag.Bitmap()->Canvas();
  fc->Brush()->SetColor(clWhite);
  fc->FillRect(TRect(0, 0, 16, 12));
  fc->Brush()->SetColor(clBlue);
  fc->FillRect(TRect(1, 4, 15, 8));
  fc->Brush()->SetColor(clRed);
  fc->FillRect(TRect(1, 8, 15, 11));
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
  g->AddButton(3, 7, 0, 0, "Во всю ширину"_a, haFull, vaFull);
  f->Show();
  Pump();
  g->Invalidate();
  Pump();
  winsys::SaveWindowPng(f->Handle(), PngPath("grid_cell_objects.png"));
  const TRect pic = g->CellRect(0, 8);
  EXPECT_EQ(PixelAt(g, pic.right - 1 - 1 - 8, pic.bottom - 1 - 1 - 2), RGBOf(clRed)) << "the flag's red stripe";
  EXPECT_EQ(PixelAt(g, pic.right - 1 - 1 - 8, pic.bottom - 1 - 1 - 6), RGBOf(clBlue)) << "the flag's blue stripe";
}

}  // namespace

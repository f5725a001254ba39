// The grid's drawing routines, measured with pixel probes on a white bitmap.
#include "widgets/drawing/DrawingRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "GdipCanvas.h"
#include "platform/graphics/Theme.h"
#include "platform/rtl/Resources.h"

using gdiptest::Diff;

namespace {

// A white bitmap whose canvas the routines draw on.
struct Page {
  TBitmap bmp;
  explicit Page(int w = 120, int h = 60) {
    bmp.SetSize(w, h);
    Clear();
  }
  void Clear() {
    c()->Brush()->SetStyle(bsSolid);
    c()->Brush()->SetColor(clWhite);
    c()->FillRect(TRect(0, 0, bmp.Width(), bmp.Height()));
  }
  TCanvas* c() { return bmp.Canvas(); }
  COLORREF Px(int x, int y) { return ColorToRGB(c()->Pixels(x, y)); }
  // Pixels of one colour along a row / column.
  int RowCount(int y, COLORREF col) {
    int n = 0;
    for (int x = 0; x < bmp.Width(); ++x) n += Px(x, y) == col;
    return n;
  }
  int ColCount(int x, COLORREF col) {
    int n = 0;
    for (int y = 0; y < bmp.Height(); ++y) n += Px(x, y) == col;
    return n;
  }
  // Extent [first, last] of pixels that are not white along a row; -1, -1 when none.
  std::pair<int, int> RowInk(int y) {
    int first = -1, last = -1;
    for (int x = 0; x < bmp.Width(); ++x)
      if (Px(x, y) != RGB(255, 255, 255)) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

TEST(DrawGradient, BandsColoursAndEdgeCases) {
  {
    // Four bands of 10 pixels from red to blue, left to right; the last is one step short of blue.
    Page p;
    DrawGradient(p.c(), clRed, clBlue, 4, TRect(0, 0, 40, 20), true);
    // Steps of -63.75 and 63.75; 127.5 rounds to the even 128.
    const COLORREF bands[4] = {RGB(255, 0, 0), RGB(191, 0, 64), RGB(127, 0, 128), RGB(64, 0, 191)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.Px(i * 10 + 5, 10), bands[i]) << i;
    EXPECT_EQ(p.Px(40, 10), bands[3]);  // bands reach one pixel past their share
    EXPECT_EQ(p.Px(41, 10), kWhite);
    EXPECT_EQ(p.Px(5, 20), kWhite);
    std::set<COLORREF> seen;
    for (int x = 0; x < 41; ++x) seen.insert(p.Px(x, 5));
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(p.c()->Brush()->GetColor(), TColor(bands[3]));  // left with the last band's colour
  }
  {
    Page p;  // vertical: top to bottom
    DrawGradient(p.c(), clBlack, clWhite, 2, TRect(0, 0, 10, 40), false);
    EXPECT_EQ(p.Px(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(p.Px(5, 30), RGB(128, 128, 128));
  }
  {
    Page p;  // no end colour: a solid fill
    DrawGradient(p.c(), clBtnFace, clNone, 8, TRect(2, 2, 30, 12), true);
    EXPECT_EQ(p.Px(2, 2), ColorToRGB(clBtnFace));
    EXPECT_EQ(p.Px(29, 11), ColorToRGB(clBtnFace));
    EXPECT_EQ(p.Px(30, 11), kWhite);
  }
  for (int steps : {0, -3}) {
    Page p;  // no steps: one band of the start colour over the whole rectangle and one pixel more
    DrawGradient(p.c(), clRed, clBlue, steps, TRect(0, 0, 20, 10), true);
    EXPECT_EQ(p.Px(0, 5), RGB(255, 0, 0)) << steps;
    EXPECT_EQ(p.Px(20, 5), RGB(255, 0, 0)) << steps;
    EXPECT_EQ(p.Px(21, 5), kWhite) << steps;
  }
}

TEST(DrawGradient, BandsHiddenByTheNextAreLeftOutWithoutChangingAPixel) {
  // Every band drawn, as the plain routine does.
  auto allBands = [](TCanvas* c, TColor from, TColor to, int steps, const TRect& r, bool horizontal) {
    const COLORREF f = ColorToRGB(from), t = ColorToRGB(to);
    const double band = (horizontal ? r.Width() : r.Height()) / double(steps);
    auto rnd = [](double v) { return int(std::nearbyint(v)); };
    const double dr = (int(GetRValue(t)) - int(GetRValue(f))) / double(steps);
    const double dg = (int(GetGValue(t)) - int(GetGValue(f))) / double(steps);
    const double db = (int(GetBValue(t)) - int(GetBValue(f))) / double(steps);
    for (int i = 0; i < steps; ++i) {
      const TColor col = TColor(RGB(GetRValue(f) + rnd(i * dr), GetGValue(f) + rnd(i * dg), GetBValue(f) + rnd(i * db)));
      c->Pen()->SetColor(col);
      c->Brush()->SetColor(col);
      const int p = rnd(i * band), e = p + rnd(band) + 1;
      if (horizontal) c->Rectangle(r.left + p, r.top, r.left + e, r.bottom);
      else c->Rectangle(r.left, r.top + p, r.right, r.top + e);
    }
  };
  struct Case {
    TRect r;
    int steps;
    bool horizontal;
    TPenMode mode;
  };
  const Case cases[] = {
      {TRect(3, 2, 60, 21), 128, false, pmCopy}, {TRect(0, 0, 117, 9), 128, true, pmCopy},
      {TRect(5, 5, 40, 55), 7, false, pmCopy},    {TRect(0, 0, 100, 1), 300, true, pmCopy},
      {TRect(2, 3, 90, 40), 128, true, pmXor},    {TRect(2, 3, 90, 40), 33, false, pmNotXor},
  };
  for (const Case& c : cases) {
    Page fast, plain;
    for (Page* p : {&fast, &plain}) p->c()->Pen()->SetMode(c.mode);
    DrawGradient(fast.c(), TColor(0x203040), TColor(0xF0E0D0), c.steps, c.r, c.horizontal);
    allBands(plain.c(), TColor(0x203040), TColor(0xF0E0D0), c.steps, c.r, c.horizontal);
    int differing = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) differing += fast.Px(x, y) != plain.Px(x, y);
    EXPECT_EQ(differing, 0) << c.r.Width() << "x" << c.r.Height() << " steps " << c.steps;
    EXPECT_EQ(fast.c()->Brush()->GetColor(), plain.c()->Brush()->GetColor());
  }
}

TEST(DrawGradient, GradientAtAndDarken) {
  struct Case {
    TColor from, to;
    int min, max, pos;
    TColor want;
  } cases[] = {
      {clBtnFace, clNone, 0, 10, 5, clBtnFace},                          // unresolved when no end colour
      {clBtnFace, clBlack, 0, 10, 0, TColor(ColorToRGB(clBtnFace))},     // position 0: resolved start
      {TColor(0x000000), TColor(0xC8C8C8), 0, 100, 50, TColor(0x646464)},
      {TColor(0x0000FF), TColor(0xFF0000), 0, 4, 1, TColor(0x4000BF)},  // 63.75 and 191.25 rounded
      {TColor(0x102030), TColor(0xFFFFFF), 7, 7, 3, TColor(0x102030)},  // max = min: the start colour
      {TColor(0x000000), TColor(0x0A0A0A), 0, 4, 1, TColor(0x020202)},  // 2.5 rounds to the even 2
  };
  for (const Case& c : cases)
    EXPECT_EQ(GradientAt(c.from, c.to, c.min, c.max, c.pos), c.want) << std::hex << int(c.to) << " " << c.pos;
  EXPECT_EQ(DarkenColor(TColor(0x3364C8)), TColor(0x193264));
  COLORREF face = ColorToRGB(clBtnFace);
  EXPECT_EQ(DarkenColor(clBtnFace), TColor(RGB(GetRValue(face) / 2, GetGValue(face) / 2, GetBValue(face) / 2)));
}

TEST(DrawVistaGradient, HalvesSolidFillsAndBorders) {
  {
    Page p;  // mirrored halves, top and bottom
    DrawVistaGradient(p.c(), TRect(0, 0, 40, 40), clRed, clRed, clBlue, clBlue, true, clNone, false, true);
    EXPECT_EQ(p.Px(20, 5), RGB(255, 0, 0));
    EXPECT_EQ(p.Px(20, 35), RGB(0, 0, 255));
    EXPECT_EQ(p.Px(45, 20), kWhite);
  }
  {
    Page p;  // solid: one pixel taller; the frame follows it
    DrawVistaGradient(p.c(), TRect(0, 0, 20, 10), clLime, clNone, clNone, clNone, false, clBlack, false, true);
    EXPECT_EQ(p.Px(5, 5), RGB(0, 255, 0));
    EXPECT_EQ(p.Px(5, 10), RGB(0, 0, 0));  // frame's bottom line on the extra row
    EXPECT_EQ(p.Px(5, 11), kWhite);
    EXPECT_EQ(p.Px(0, 5), RGB(0, 0, 0));
  }
  {
    Page p;  // no fill: only the border
    DrawVistaGradient(p.c(), TRect(0, 0, 20, 10), clLime, clRed, clNone, clNone, false, clBlack, false, false);
    EXPECT_EQ(p.Px(5, 5), kWhite);
    EXPECT_EQ(p.Px(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(p.Px(19, 9), RGB(0, 0, 0));
  }
  {
    Page p;  // side lines only
    DrawVistaGradient(p.c(), TRect(0, 0, 20, 10), clNone, clNone, clNone, clNone, false, clBlack, true, true);
    EXPECT_EQ(p.Px(0, 5), RGB(0, 0, 0));
    EXPECT_EQ(p.Px(19, 5), RGB(0, 0, 0));
    EXPECT_EQ(p.Px(10, 0), kWhite);
  }
  {
    Page p;  // nothing to draw
    DrawVistaGradient(p.c(), TRect(0, 0, 20, 10), clNone, clRed, clNone, clNone, false, clNone, false, true);
    EXPECT_EQ(p.RowInk(5).first, -1);
  }
}

TEST(DrawGauge, FillLengthsByValueAndKind) {
  // A 102 x 12 gauge: an inner length of 100 pixels. Smooth bars are measured on row 6.
  const TRect r(0, 0, 102, 12);
  struct Case {
    const char* name;
    int value;
    bool stacked, smooth;
    int green, yellow, red;  // pixels of each level colour on row 6
  } cases[] = {
      {"smooth 0", 0, false, true, 0, 0, 0},
      {"smooth 50", 50, false, true, 50, 0, 0},
      {"smooth 80", 80, false, true, 0, 80, 0},
      {"smooth 100", 100, false, true, 0, 0, 100},
      {"smooth 150 (clipped by the page)", 150, false, true, 0, 0, 118},
      {"smooth -5", -5, false, true, 0, 0, 0},
      {"stacked 50", 50, true, false, 50, 0, 0},
      {"stacked at level 1", 70, true, false, 70, 0, 0},
      {"stacked 80", 80, true, false, 70, 10, 0},
      {"stacked 100", 100, true, false, 70, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p(120, 14);
    TGaugeSettings s;
    s.Level0Color = s.Level0ColorTo = TColor(0x00FF00);
    s.Level1Color = s.Level1ColorTo = TColor(0x00FFFF);
    s.Level2Color = s.Level2ColorTo = TColor(0x0000FF);
    s.Level3Color = s.Level3ColorTo = TColor(0x0000FF);
    s.BackgroundColor = clWhite;
    s.Stacked = c.stacked;
    s.CompletionSmooth = c.smooth;
    DrawGauge(p.c(), r, c.value, s);
    EXPECT_EQ(p.RowCount(6, RGB(0, 255, 0)), c.green);
    EXPECT_EQ(p.RowCount(6, RGB(255, 255, 0)), c.yellow);
    EXPECT_EQ(p.RowCount(6, RGB(255, 0, 0)), c.red);
  }
}

TEST(DrawGauge, BlocksBorderTextAndVertical) {
  const TRect r(0, 0, 102, 12);
  // Blocks of 7 with gaps of 2: n = 10 one block, n = 11 one block, n = 12 one and a 2-pixel block.
  struct Case {
    int value, filled;
  } blocks[] = {{1, 0}, {2, 1}, {9, 8}, {10, 7}, {11, 7}, {12, 9}, {50, 5 * 7 + 4}};
  for (const Case& c : blocks) {
    Page p(120, 14);
    TGaugeSettings s;
    s.Level0Color = s.Level0ColorTo = TColor(0x00FF00);
    DrawGauge(p.c(), r, c.value, s);
    EXPECT_EQ(p.RowCount(6, RGB(0, 255, 0)), c.filled) << c.value;
    EXPECT_EQ(p.Px(2, 1), kWhite);  // inset 2 from the edge
  }
  {
    Page p(120, 14);  // the border colour outlines, the percentage is written in the font
    TGaugeSettings s;
    s.ShowBorder = true;
    s.BorderColor = clBlack;
    s.ShowPercentage = true;
    TFont font;
    font.SetName("Tahoma");
    font.SetSize(7);
    font.SetColor(clBlue);
    s.Font = &font;
    DrawGauge(p.c(), r, 0, s);
    EXPECT_EQ(p.Px(0, 6), RGB(0, 0, 0));
    EXPECT_EQ(p.Px(101, 6), RGB(0, 0, 0));
    int blue = 0;
    for (int y = 1; y < 11; ++y) blue += p.RowCount(y, RGB(0, 0, 255));
    EXPECT_GT(blue, 5);  // "0%"
  }
  {
    Page p(20, 110);  // a vertical smooth gauge grows upwards
    TGaugeSettings s;
    s.Orientation = goVertical;
    s.CompletionSmooth = true;
    s.Level0Color = s.Level0ColorTo = TColor(0x00FF00);
    DrawGauge(p.c(), TRect(0, 0, 12, 102), 30, s);
    EXPECT_EQ(p.ColCount(6, RGB(0, 255, 0)), 30);
    EXPECT_EQ(p.Px(6, 100), RGB(0, 255, 0));
    EXPECT_EQ(p.Px(6, 60), kWhite);
  }
  {
    Page p(120, 14);  // gradient parts: main colour along the middle
    TGaugeSettings s;
    s.CompletionSmooth = true;
    s.ShowGradient = true;
    s.Steps = 4;
    s.Level0Color = TColor(0x00FF00);
    s.Level0ColorTo = TColor(0x000000);
    DrawGauge(p.c(), r, 50, s);
    EXPECT_EQ(p.Px(20, 6), RGB(0, 255, 0));
    EXPECT_EQ(p.Px(20, 1), RGB(0, 0, 0));
  }
}

TEST(DrawProgressLin, DoneWidthTextAndFrames) {
  struct Case {
    double value;
    int done;  // red pixels on the middle row of the 100-pixel bar
  } cases[] = {{0, 0}, {50, 50}, {100, 100}, {150, 100}, {-20, 0}};
  for (const Case& c : cases) {
    Page p(120, 30);
    p.c()->Brush()->SetColor(clWhite);
    p.c()->Font()->SetSize(1);  // keep the text out of the counted row's way
    DrawProgressLin(p.c(), TRect(10, 5, 110, 25), clRed, clRed, clSilver, clSilver, c.value, 0, 0, 0, 100, "",
                    clBlack, false);
    EXPECT_NEAR(p.RowCount(6, RGB(255, 0, 0)), c.done, 1) << c.value;
    EXPECT_EQ(p.Px(9, 15), RGB(0, 0, 0)) << "border";
  }
  {
    Page p(120, 30);  // the text, centred
    p.c()->Brush()->SetColor(clWhite);
    p.c()->Font()->SetName("Tahoma");
    p.c()->Font()->SetSize(8);
    DrawProgressLin(p.c(), TRect(10, 5, 110, 25), clRed, clYellow, clSilver, clBlue, 150, 0, 0, 0, 100, "",
                    clNone, false);
    int yellow = 0;
    for (int y = 5; y < 25; ++y) yellow += p.RowCount(y, RGB(255, 255, 0));
    EXPECT_GT(yellow, 10);  // "150%" in the text colour of the done part
    // No border colour: only the outer frame, in the colour the brush had on entry.
    EXPECT_EQ(p.Px(9, 15), ColorToRGB(clWhite));
    EXPECT_EQ(p.Px(8, 15), ColorToRGB(clWhite));
  }
  {
    Page p(120, 30);  // a format and a maximum of 0 do not divide by zero
    p.c()->Brush()->SetColor(clWhite);
    DrawProgressLin(p.c(), TRect(10, 5, 110, 25), clRed, clRed, clSilver, clSilver, 5, 0, 0, 0, 0, "%d items",
                    clBlack, false);
    EXPECT_EQ(p.RowCount(6, RGB(255, 0, 0)), 0);
  }
}

TEST(DrawProgressPie, SectorsFromTwelveOClock) {
  struct Case {
    int position;
    bool left, right;  // quadrant probes filled
  } cases[] = {{0, true, true}, {100, true, true}, {50, false, true}, {25, false, true}};
  for (const Case& c : cases) {
    Page p(60, 60);
    DrawProgressPie(p.c(), TRect(5, 5, 55, 55), clBlue, c.position, false);
    EXPECT_EQ(p.Px(18, 30) == RGB(0, 0, 255), c.left) << c.position;
    EXPECT_EQ(p.Px(42, 18) == RGB(0, 0, 255), c.right) << c.position;
    EXPECT_EQ(p.Px(2, 2), kWhite);
  }
  Page quarter(60, 60);
  DrawProgressPie(quarter.c(), TRect(5, 5, 55, 55), clBlue, 25, false);
  EXPECT_NE(quarter.Px(42, 42), RGB(0, 0, 255));  // the lower right quarter is past the hand
}

TEST(DrawRangeIndicator, BarsFromTheMiddle) {
  // R is 104 wide: 100 inside the 2-pixel margin, half 50, bars from x = 52.
  struct Case {
    int value, range;
    int from, to;  // inked columns on row 10, -1 when none
  } cases[] = {
      {50, 100, 52, 76}, {-50, 100, 27, 52}, {100, 100, 52, 101}, {250, 100, 52, 101}, {-250, 100, 2, 52},
      {0, 100, -1, -1},  {30, 0, -1, -1},    {30, -5, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + "/" + std::to_string(c.range));
    Page p(110, 20);
    DrawRangeIndicator(p.c(), TRect(0, 0, 104, 20), c.value, c.range, false, clRed, clGreen);
    auto ink = p.RowInk(10);
    if (c.from < 0) {
      EXPECT_TRUE(ink.first < 0 || ink.first == ink.second) << ink.first << ".." << ink.second;
    } else {
      EXPECT_NEAR(ink.first, c.from, 1);
      EXPECT_NEAR(ink.second, c.to, 1);
      EXPECT_EQ(p.Px(ink.first, 10), c.value < 0 ? RGB(255, 0, 0) : ColorToRGB(clGreen));
    }
  }
  Page p(110, 20);  // a zero range still writes the value
  p.c()->Font()->SetName("Tahoma");
  p.c()->Font()->SetSize(8);
  DrawRangeIndicator(p.c(), TRect(0, 0, 104, 20), 7, 0, true, clRed, clGreen);
  int dark = 0;
  for (int y = 2; y < 18; ++y) dark += p.RowCount(y, RGB(0, 0, 0));
  EXPECT_GT(dark, 3);
}

TEST(DrawButtons, ComboSpinAndTriangleAreas) {
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed);
    Page combo(60, 24);
    DrawComboButton(combo.c(), nullptr, TRect(0, 0, 60, 24), themed);
    // The button lies in x 42..57, y 1..22.
    EXPECT_EQ(combo.Px(40, 12), kWhite);
    EXPECT_NE(combo.Px(43, 2), kWhite);
    EXPECT_EQ(combo.Px(58, 12), kWhite);
    EXPECT_EQ(combo.Px(50, 0), kWhite);
    Page spin(60, 24);
    DrawSpinButtons(spin.c(), nullptr, TRect(0, 1, 60, 25), themed);
    // The buttons lie in x 44..58, y 0..23.
    EXPECT_EQ(spin.Px(43, 12), kWhite);
    EXPECT_NE(spin.Px(45, 1), kWhite);
    EXPECT_EQ(spin.Px(59, 12), kWhite);
  }
  Page t(20, 20);
  DrawTriangle(t.c(), 10, 5, clBlack);
  EXPECT_EQ(t.Px(7, 5), RGB(0, 0, 0));
  EXPECT_EQ(t.Px(13, 5), RGB(0, 0, 0));
  EXPECT_EQ(t.Px(10, 8), RGB(0, 0, 0));
  EXPECT_EQ(t.Px(10, 4), kWhite);
  EXPECT_EQ(t.Px(7, 7), kWhite);
}

TEST(DrawBitmapTransp, TopLeftColourBecomesTheBackground) {
  TBitmap glyph;
  glyph.SetSize(4, 3);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect(0, 0, 4, 3));
  glyph.Canvas()->Pixels(2, 1);
  glyph.Canvas()->SetPixels(2, 1, clBlack);
  Page p(20, 20);
  // R's size does not matter: the bitmap keeps its own.
  DrawBitmapTransp(p.c(), &glyph, clYellow, TRect(5, 5, 6, 6));
  EXPECT_EQ(p.Px(5, 5), RGB(255, 255, 0));
  EXPECT_EQ(p.Px(7, 6), RGB(0, 0, 0));
  EXPECT_EQ(p.Px(8, 7), RGB(255, 255, 0));
  EXPECT_EQ(p.Px(9, 8), kWhite);
  EXPECT_EQ(p.Px(4, 5), kWhite);
  // From a bitmap resource of the program; a missing one raises the resource error.
  TMemoryStream bmpFile;
  glyph.SaveToStream(&bmpFile);
  static std::vector<char> bytes;
  bytes.assign(static_cast<const char*>(bmpFile.Memory()), static_cast<const char*>(bmpFile.Memory()) + bmpFile.Size());
  RegisterResource("RK4TTESTGLYPH", RT_BITMAP, bytes.data(), bytes.size());
  Page q(20, 20);
  DrawBitmapResourceTransp(q.c(), clAqua, TRect(0, 0, 1, 1), "RK4TTESTGLYPH");
  EXPECT_EQ(q.Px(0, 0), RGB(0, 255, 255));
  EXPECT_EQ(q.Px(2, 1), RGB(0, 0, 0));
  EXPECT_THROW(DrawBitmapResourceTransp(q.c(), clAqua, TRect(0, 0, 1, 1), "NOSUCHGLYPH"), EResNotFound);
}

TEST(LayeredWindows, CallsAnswerTrueWithoutALayeredUpdate) {
  POINT dst{0, 0}, src{0, 0};
  SIZE size{10, 10};
  BLENDFUNCTION blend{};
  EXPECT_TRUE(DynaLink_UpdateLayeredWindow(nullptr, nullptr, dst, size, nullptr, src, 0, blend, 0));
}

TEST(DrawingRoutinesShowcase, OneOfEach) {
  Page p(420, 150);
  TCanvas* c = p.c();
  c->Font()->SetName("Tahoma");
  c->Font()->SetSize(8);
  DrawGradient(c, TColor(0xFFE0C0), TColor(0x804000), 16, TRect(10, 10, 130, 30), true);
  DrawVistaGradient(c, TRect(140, 10, 260, 30), TColor(0xFDF8F1), TColor(0xFCEFD5), TColor(0xFDDEB8),
                    TColor(0xFFF6E6), true, TColor(0xA0A0A0), false, true);
  TGaugeSettings g;
  g.Level0Color = TColor(0x00C000);
  g.Level0ColorTo = TColor(0x80FF80);
  g.Level1Color = TColor(0x00C0C0);
  g.Level1ColorTo = TColor(0x80FFFF);
  g.Level3Color = TColor(0x0000C0);
  g.Level3ColorTo = TColor(0x8080FF);
  g.ShowGradient = true;
  g.ShowBorder = true;
  g.BorderColor = clGray;
  g.ShowPercentage = true;
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(7);
  g.Font = &font;
  g.Stacked = true;
  DrawGauge(c, TRect(270, 10, 410, 28), 95, g);
  g.Stacked = false;
  DrawGauge(c, TRect(270, 34, 410, 52), 60, g);
  g.Orientation = goVertical;
  g.CompletionSmooth = true;
  DrawGauge(c, TRect(10, 40, 28, 140), 75, g);
  c->Font()->SetOrientation(0);  // the vertical gauge left its turned font behind
  c->Brush()->SetColor(clWhite);
  DrawProgressLin(c, TRect(40, 42, 200, 58), TColor(0xD77800), clWhite, TColor(0xF0F0F0), clBlack, 62, 0, 0, 0,
                  100, "", clGray, false);
  c->Brush()->SetColor(clWhite);
  DrawProgressPie(c, TRect(40, 70, 80, 110), TColor(0x00A0FF), 30, false);
  DrawRangeIndicator(c, TRect(90, 70, 200, 90), -40, 100, true, clRed, clGreen);
  DrawRangeIndicator(c, TRect(90, 92, 200, 112), 70, 100, true, clRed, clGreen);
  DrawComboButton(c, nullptr, TRect(210, 70, 300, 92), true);
  DrawComboButton(c, nullptr, TRect(210, 96, 300, 118), false);
  DrawSpinButtons(c, nullptr, TRect(310, 70, 400, 92), true);
  DrawSpinButtons(c, nullptr, TRect(310, 96, 400, 118), false);
  DrawTriangle(c, 220, 130, clBlack);
  const char* build = std::getenv("RK4T_BUILD_DIR");
  std::filesystem::path dir = build ? std::filesystem::path(build) / "png" : std::filesystem::path("png");
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(SaveBitmapToPng(p.bmp.Handle(), (dir / "drawing-routines.png").string().c_str()));
  EXPECT_EQ(p.Px(220, 131), RGB(0, 0, 0));
}

// The status bar's drawing routines: colour blending, the two-part panel gradient, the level gauge,
// text cutting and path shortening.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/controls/StatusBarDrawing.h"
#include "widgets/controls/StatusBarGauge.h"

namespace {

using namespace advofficestatusbar;

// One unit of width per character: the rules, free of any font.
double Chars(const AnsiString& t) { return double(t.size()); }

TEST(StatusBarDrawing, BlendColorMixesByPercentAndKeepsTheEnds) {
  struct Case {
    TColor a, b;
    int percent;
    TColor out;
  } cases[] = {
      {clBlack, clWhite, 50, TColor(0x808080)},
      {TColor(0x825A3B), clWhite, 80, TColor(0x9B7B62)},
      {TColor(0x0000FF), TColor(0xFF0000), 25, TColor(0xBF0040)},
      // The ends give the colours as they were passed, system colours unresolved.
      {clBtnFace, clWhite, 100, clBtnFace},
      {clBtnFace, clWindow, 0, clWindow},
      {clRed, clBlue, 150, clRed},
      {clRed, clBlue, -5, clBlue},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendColor(c.a, c.b, c.percent), c.out) << c.percent;
  // In between, system colours are resolved first.
  EXPECT_EQ(BlendColor(clBtnFace, clBtnFace, 50), TColor(ColorToRGB(clBtnFace)));
}

TEST(StatusBarDrawing, PathsLoseTheirFoldersFromTheLeft) {
  struct Case {
    const char* path;
    double width;
    const char* out;
  } cases[] = {
      {"C:\\data\\year\\file.txt", 21, "C:\\data\\year\\file.txt"},
      {"C:\\data\\year\\file.txt", 20, "C:\\...\\year\\file.txt"},
      {"C:\\data\\year\\file.txt", 19, "C:\\...\\file.txt"},
      {"C:\\data\\year\\file.txt", 14, "...\\file.txt"},
      {"C:\\data\\year\\file.txt", 11, "file.txt"},
      {"C:\\data\\year\\file.txt", 3, "file.txt"},
      {"\\\\server\\share\\f.txt", 12, "\\...\\f.txt"},
      {"\\\\server\\share\\f.txt", 5, "f.txt"},
      {"data\\file.txt", 10, "file.txt"},
      {"file.txt", 2, "file.txt"},
      {"C:file.txt", 2, "C:file.txt"},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenPath(Chars, c.path, c.width), c.out) << c.path << " " << c.width;
}

TEST(StatusBarDrawing, TextIsCutToTheLongestStartThatFitsWithItsSuffix) {
  struct Case {
    const char* text;
    double width;
    const char* suffix;
    const char* out;
  } cases[] = {
      {"abcdef", 6, "...", "abc..."},
      {"abcdef", 5, "...", "ab..."},
      {"abcdef", 3, "...", "..."},
      {"abcdef", 1, "...", "..."},  // nothing fits: the suffix alone
      {"abcdef", 4, "", "abcd"},
      {"abcdef", 0, "", ""},
      {"abcdef", 9, "...", "abcdef..."},
  };
  for (const Case& c : cases) EXPECT_EQ(CutToWidth(Chars, c.text, c.width, c.suffix), c.out) << c.text << " " << c.width;
}

class Canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    bmp.SetSize(200, 40);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect(0, 0, 200, 40));
  }
  COLORREF At(int x, int y) { return ColorToRGB(bmp.Canvas()->Pixels(x, y)); }
  TBitmap bmp;
};

TEST_F(Canvas, VistaGradientHalvesWithTheLowerOneRowLonger) {
  TCanvas* c = bmp.Canvas();
  // Height 11: rows 10 .. 14 upper, 15 .. 20 lower.
  DrawVistaGradient(c, TRect(10, 10, 50, 21), clRed, clRed, clBlue, clBlue, true, clNone, true);
  EXPECT_EQ(At(20, 10), ColorToRGB(clRed));
  EXPECT_EQ(At(20, 14), ColorToRGB(clRed));
  EXPECT_EQ(At(20, 15), ColorToRGB(clBlue));
  EXPECT_EQ(At(20, 20), ColorToRGB(clBlue));
  // Side by side when not vertical, and a border frames it.
  DrawVistaGradient(c, TRect(60, 10, 100, 20), clRed, clRed, clBlue, clBlue, false, clLime, true);
  EXPECT_EQ(At(70, 15), ColorToRGB(clRed));
  EXPECT_EQ(At(90, 15), ColorToRGB(clBlue));
  EXPECT_EQ(At(60, 15), ColorToRGB(clLime));
  EXPECT_EQ(At(99, 15), ColorToRGB(clLime));
  EXPECT_EQ(At(75, 19), ColorToRGB(clLime));
  // No mirror colour: one gradient over the whole rectangle; no fill colour: only the border.
  DrawVistaGradient(c, TRect(110, 10, 150, 20), clYellow, clYellow, clNone, clNone, true, clNone, true);
  EXPECT_EQ(At(120, 19), ColorToRGB(clYellow));
  DrawVistaGradient(c, TRect(160, 10, 190, 20), clNone, clRed, clBlue, clBlue, true, clBlack, true);
  EXPECT_EQ(At(170, 15), ColorToRGB(clWhite));
  EXPECT_EQ(At(160, 15), ColorToRGB(clBlack));
}

// A gauge over a white panel, flat colours so the pixels say which level painted them.
class Gauge : public Canvas {
 protected:
  void SetUp() override {
    Canvas::SetUp();
    s.ShowGradient = false;
    s.CompletionSmooth = true;
    s.ShowPercentage = false;
  }
  // The last column of row y (inside the gauge) that is not white, or R.left - 1.
  int BarEnd(int y) {
    int end = R.left - 1;
    for (int x = R.left; x < 200; ++x)
      if (At(x, y) != ColorToRGB(clWhite)) end = x;
    return end;
  }
  TGaugeSettings s;
  const TRect R{10, 10, 110, 24};  // 100 wide: bars up to 98 pixels
};

TEST_F(Gauge, TheBarFollowsTheValueAndNeverLeavesItsPanel) {
  struct Case {
    int value;
    int end;       // last bar column
    TColor colour;
  } cases[] = {
      {0, 9, clWhite},
      {-20, 9, clWhite},
      {50, 10 + 49, clLime},
      {100, 10 + 98, clRed},
      {150, 10 + 98, clRed},  // colours switch, the bar stops at the gauge's end
  };
  for (const Case& c : cases) {
    SetUp();
    DrawGauge(bmp.Canvas(), R, c.value, s);
    EXPECT_EQ(BarEnd(16), c.end) << c.value;
    EXPECT_EQ(At(12, 16), ColorToRGB(c.colour)) << c.value;
    EXPECT_EQ(At(R.right + 5, 16), ColorToRGB(clWhite)) << c.value;
  }
}

TEST_F(Gauge, TextShowsTheRealValueAndBlocksShowWhatWasUnder) {
  // Segments over a background that the gauge does not paint (clNone): the gaps show the stripes
  // that were there before.
  TCanvas* c = bmp.Canvas();
  for (int x = 0; x < 200; x += 2) {
    c->Pen()->SetColor(x % 4 ? clSilver : clWhite);
    c->MoveTo(x, 0);
    c->LineTo(x, 40);
  }
  COLORREF before = At(20, 16);  // the first gap: 8 pixels into the bar, which starts at R.left + 2
  s.CompletionSmooth = false;
  DrawGauge(c, R, 60, s);
  EXPECT_EQ(At(20, 16), before);
  EXPECT_EQ(At(21, 16), At(21, 30));
  EXPECT_EQ(At(19, 16), ColorToRGB(clLime));
  EXPECT_EQ(At(22, 16), ColorToRGB(clLime));
  // With a background colour the gaps are that colour.
  s.BackgroundColor = clAqua;
  DrawGauge(c, R, 60, s);
  EXPECT_EQ(At(20, 16), ColorToRGB(clAqua));
  EXPECT_EQ(At(80, 16), ColorToRGB(clAqua));
}

TEST_F(Gauge, StackedBandsKeepTheirColoursAndEndOnThePixelAtFull) {
  s.Stacked = true;
  s.Level0Color = clLime;
  s.Level1Color = clYellow;
  s.Level2Color = clRed;
  s.Level3Color = clBlue;
  DrawGauge(bmp.Canvas(), R, 100, s);
  EXPECT_EQ(At(11, 16), ColorToRGB(clLime));
  EXPECT_EQ(At(11 + 75, 16), ColorToRGB(clYellow));   // 70 .. 90 %
  EXPECT_EQ(At(11 + 95, 16), ColorToRGB(clRed));      // 90 % on; never the top colour
  EXPECT_EQ(BarEnd(16), 10 + 98);
  SetUp();
  s.Stacked = true;
  s.Level2Color = clRed;
  DrawGauge(bmp.Canvas(), R, 400, s);
  EXPECT_EQ(BarEnd(16), 10 + 98);
}

TEST_F(Gauge, BorderIsDrawnOnePixelInside) {
  s.ShowBorder = true;
  s.BorderColor = clBlue;
  DrawGauge(bmp.Canvas(), R, 0, s);
  EXPECT_EQ(At(R.left, 16), ColorToRGB(clWhite));
  EXPECT_EQ(At(R.left + 1, 16), ColorToRGB(clBlue));
  EXPECT_EQ(At(R.right - 2, 16), ColorToRGB(clBlue));
  EXPECT_EQ(At(50, R.top + 1), ColorToRGB(clBlue));
  EXPECT_EQ(At(50, R.top), ColorToRGB(clWhite));
}

TEST_F(Gauge, TextIsCentredAndOnlyWhereThereIsOne) {
  auto font = std::make_unique<TFont>();
  font->SetName("DejaVu Sans");
  font->SetSize(8);
  font->SetColor(clBlack);
  s.Font = font.get();
  auto inked = [&] {
    int left = 200, right = -1;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if (At(x, y) != ColorToRGB(clWhite)) left = std::min(left, x), right = std::max(right, x);
    return std::make_pair(left, right);
  };
  DrawGauge(bmp.Canvas(), R, 0, s);  // ShowPercentage off, no Text: nothing
  EXPECT_EQ(inked().second, -1);
  s.ShowPercentage = true;
  DrawGauge(bmp.Canvas(), R, 0, s);  // "0%"
  auto [l, r] = inked();
  ASSERT_GE(r, l);
  EXPECT_LE(std::abs((l + r) / 2 - (R.left + R.right) / 2), 2);
  // The real value is printed above 100 too: the bar is the same as at 100, the text is not.
  auto draw = [&](int value) {
    SetUp();
    s.Font = font.get();
    s.ShowPercentage = true;
    DrawGauge(bmp.Canvas(), R, value, s);
    std::vector<COLORREF> px;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) px.push_back(At(x, y));
    return px;
  };
  EXPECT_NE(draw(150), draw(100));
}

TEST_F(Gauge, TextWiderThanTheGaugeStaysInside) {
  // "100%" in a gauge 20 pixels wide (a status panel of the console), and upright in a narrow one.
  auto font = std::make_unique<TFont>();
  font->SetName("DejaVu Sans");
  font->SetSize(8);
  font->SetColor(clBlack);
  s.Font = font.get();
  s.ShowPercentage = true;
  for (TGaugeOrientation o : {goHorizontal, goVertical}) {
    SetUp();
    s.Font = font.get();
    s.ShowPercentage = true;
    s.Orientation = o;
    const TRect g = o == goHorizontal ? TRect(50, 10, 70, 24) : TRect(50, 10, 62, 30);
    DrawGauge(bmp.Canvas(), g, 100, s);
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x)
        if (At(x, y) != ColorToRGB(clWhite)) (PtInRect(&g, POINT(x, y)) ? inside : outside)++;
    EXPECT_GT(inside, 0) << o;
    EXPECT_EQ(outside, 0) << o;
  }
}

TEST_F(Gauge, TextWiderThanTheGaugeIsCutAtItsEnd) {
  // "100%" in 20 pixels shows "100" from its start, as the same text drawn from the gauge's left.
  auto font = std::make_unique<TFont>();
  font->SetName("DejaVu Sans");
  font->SetSize(8);
  font->SetColor(clBlack);
  s.Font = font.get();
  s.ShowPercentage = true;
  s.Orientation = goHorizontal;
  const TRect g(50, 10, 70, 24);
  DrawGauge(bmp.Canvas(), g, 100, s);
  auto ink = [&](int x0, int x1) {
    std::string cols;
    for (int x = x0; x < x1; ++x) {
      bool any = false;
      for (int y = g.top + 2; y < g.bottom - 2; ++y) any = any || At(x, y) == ColorToRGB(clBlack);
      cols += any ? '#' : '.';
    }
    return cols;
  };
  const std::string shown = ink(g.left + 2, g.right - 2);
  // The reference: the text alone, drawn from the same left edge, black on white.
  SetUp();
  bmp.Canvas()->Font()->Assign(font.get());
  bmp.Canvas()->Brush()->SetStyle(bsClear);
  const TSize ext = bmp.Canvas()->TextExtent("100%");
  bmp.Canvas()->TextOut(g.left, g.top + g.Height() / 2 - ext.cy / 2, "100%");
  ASSERT_GT(ext.cx, g.Width());
  EXPECT_EQ(shown, ink(g.left + 2, g.right - 2)) << "the first characters, not the last";
  EXPECT_NE(shown.find('#'), std::string::npos);
}

}  // namespace

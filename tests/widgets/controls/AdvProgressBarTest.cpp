// The level bar: range and percentage, colour pairs by level, block and segment layout, the text
// format, vertical bars, the endless animation and the transparent corners.
#include "ControlsFixture.h"
#include "widgets/controls/AdvProgressBar.h"

namespace {

using advprogress::FormatTwoInts;
using advprogress::GaugeText;

TEST(AdvProgressBarText, FormatsTakePositionAndMaxOrFallBackToTheUsualText) {
  struct Case {
    const char* format;
    bool ok;
    const char* out;
  } cases[] = {
      {"%d of %d", true, "50 of 100"}, {"%d%%", true, "50%"},      {"%5d|", true, "   50|"},
      {"%-4d|", true, "50  |"},        {"%03d", true, "050"},      {"no numbers", true, "no numbers"},
      {"%s", false, ""},               {"%d %d %d", false, ""},    {"50%", false, ""},
      {"%x", false, ""},               {"%99999999999d", false, ""}, {"%-", false, ""},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.format);
    AnsiString out;
    EXPECT_EQ(FormatTwoInts(c.format, 50, 100, out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.out);
    }
    advprogress::TGaugeSettings s;
    s.Format = c.format;
    s.Position = 50, s.Max = 100, s.Percentage = 50;
    EXPECT_EQ(GaugeText(s), c.ok ? c.out : "50%");
  }
  advprogress::TGaugeSettings s;
  s.Position = 7, s.Percentage = 70, s.ShowPercentage = false;
  EXPECT_EQ(GaugeText(s), "7");
  AnsiString neg;
  FormatTwoInts("%05d", -3, 0, neg);
  EXPECT_EQ(neg, "-0003");
}

class AdvProgressBarTest : public ControlsTest {
 protected:
  TAdvProgressBar* Make(int w, int h) {
    form = NewForm(w + 40, h + 60);
    form->SetColor(clYellow);
    auto* bar = new TAdvProgressBar(form);
    bar->SetParent(form);
    bar->SetBounds(10, 10, w, h);
    // Flat fills of distinct colours, easy to tell apart.
    bar->SetShowGradient(false);
    bar->SetShowPosition(false);
    bar->SetRounded(false);
    bar->SetLevel0Color(clLime);
    bar->SetLevel1Color(clBlue);
    bar->SetLevel2Color(clRed);
    bar->SetLevel3Color(clFuchsia);
    form->Show();
    Pump();
    return bar;
  }
  TForm* form = nullptr;
};

TEST_F(AdvProgressBarTest, PositionStaysInRangeAndEveryChangeShows) {
  auto* bar = Make(102, 18);
  bar->SetCompletionSmooth(true);
  struct Case {
    int set, stored;
    bool filledAtEnd;
  } cases[] = {{120, 100, true}, {-5, 0, false}, {100, 100, true}, {0, 0, false}};
  for (auto c : cases) {
    SCOPED_TRACE(c.set);
    bar->SetPosition(c.set);
    EXPECT_EQ(bar->Position(), c.stored);
    Pump();
    EXPECT_EQ(Pixel(bar, 95, 9) == Rgb(clFuchsia), c.filledAtEnd);
  }
  // The indicator use: Max 10, lit on an event, dark again from a timer.
  bar->SetMax(10);
  bar->SetPosition(10);
  Pump();
  EXPECT_EQ(Pixel(bar, 50, 9), Rgb(clFuchsia));
  bar->SetPosition(0);
  Pump();
  EXPECT_EQ(Pixel(bar, 50, 9), Rgb(clWhite));
  // A range that shrinks below the position takes the position with it.
  bar->SetPosition(8);
  bar->SetMax(5);
  EXPECT_EQ(bar->Position(), 5);
}

TEST_F(AdvProgressBarTest, PercentageCountsFromMin) {
  auto* bar = Make(102, 18);
  struct Case {
    int min, max, pos, percent;
  } cases[] = {{0, 100, 50, 50}, {20, 120, 70, 50}, {0, 10, 3, 30}, {0, 1000, 15, 2}, {5, 5, 5, 0}, {0, 3, 2, 67}};
  for (auto c : cases) {
    bar->SetMin(-1000);
    bar->SetMax(1000);
    bar->SetMin(c.min);
    bar->SetMax(c.max);
    bar->SetPosition(c.pos);
    EXPECT_EQ(bar->Percentage(), c.percent) << c.min << ".." << c.max << " at " << c.pos;
  }
}

TEST_F(AdvProgressBarTest, TheLevelChoosesTheColourPair) {
  auto* bar = Make(102, 18);
  bar->SetCompletionSmooth(true);
  bar->SetLevel1Perc(15);
  bar->SetLevel2Perc(80);
  struct Case {
    int percent;
    TColor colour;
  } cases[] = {{14, clLime}, {15, clBlue}, {79, clBlue}, {80, clRed}, {99, clRed}, {100, clFuchsia}};
  for (auto c : cases) {
    bar->SetPosition(c.percent);
    Pump();
    EXPECT_EQ(Pixel(bar, 5, 9), Rgb(c.colour)) << c.percent << "%";
  }
}

TEST_F(AdvProgressBarTest, BlocksAreSevenPixelsTwoApartWithAShortLastOne) {
  // 102 pixels wide: 100 inside, so the block length G is the percentage.
  auto* bar = Make(102, 18);
  struct Case {
    int percent;
    std::vector<std::pair<int, int>> blocks;  // [x1, x2)
  } cases[] = {
      {1, {}},
      {2, {{2, 3}}},
      {9, {{2, 10}}},
      {10, {{2, 9}}},
      {13, {{2, 9}, {11, 14}}},
      {20, {{2, 9}, {11, 18}}},
      {50, {{2, 9}, {11, 18}, {20, 27}, {29, 36}, {38, 45}, {47, 51}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.percent);
    bar->SetPosition(c.percent);
    Pump();
    for (int x = 2; x < 100; ++x) {
      bool inBlock = false;
      for (auto [a, b] : c.blocks) inBlock |= x >= a && x < b;
      EXPECT_EQ(Pixel(bar, x, 9) == Rgb(clLime) || Pixel(bar, x, 9) == Rgb(clBlue), inBlock) << "x " << x;
    }
  }
  // 128 wide at 50 %: seven blocks from 2 to 63, none after.
  bar->SetBounds(10, 10, 128, 18);
  bar->SetPosition(50);
  Pump();
  EXPECT_EQ(Pixel(bar, 56, 9), Rgb(clLime));
  EXPECT_EQ(Pixel(bar, 62, 9), Rgb(clLime));
  EXPECT_EQ(Pixel(bar, 63, 9), Rgb(clWhite));
}

TEST_F(AdvProgressBarTest, StackedSegmentsReachTheEndAtFull) {
  auto* bar = Make(102, 18);
  bar->SetStacked(true);
  bar->SetPosition(100);
  Pump();
  // Pair 0 up to 70 %, pair 1 to 90 %, pair 2 to the end; pair 3 is never used.
  EXPECT_EQ(Pixel(bar, 5, 9), Rgb(clLime));
  EXPECT_EQ(Pixel(bar, 80, 9), Rgb(clBlue));
  EXPECT_EQ(Pixel(bar, 99, 9), Rgb(clRed));
  EXPECT_EQ(Pixel(bar, 101, 9), Rgb(TColor(0x808080)));  // the outline
  bar->SetPosition(50);
  Pump();
  EXPECT_EQ(Pixel(bar, 40, 9), Rgb(clLime));
  EXPECT_EQ(Pixel(bar, 60, 9), Rgb(clWhite));
}

TEST_F(AdvProgressBarTest, AVerticalBarFillsFromTheBottomWithItsTextTurned) {
  auto* bar = Make(80, 221);
  bar->SetOrientation(goVertical);
  bar->SetCompletionSmooth(true);
  bar->SetLevel1Perc(15);
  bar->SetLevel2Perc(80);
  bar->SetPosition(15);
  Pump();
  EXPECT_EQ(Pixel(bar, 40, 215), Rgb(clBlue));
  EXPECT_EQ(Pixel(bar, 40, 180), Rgb(clWhite));
  // The gradient runs across the bar: ColorTo at the sides, Color in the middle.
  bar->SetShowGradient(true);
  bar->SetLevel1ColorTo(clAqua);
  Pump();
  EXPECT_EQ(Pixel(bar, 40, 215), Rgb(clBlue));
  EXPECT_EQ(Pixel(bar, 2, 215), Rgb(clAqua));
  // The turned text's ink is taller than wide.
  bar->SetShowPosition(true);
  bar->SetPosition(0);
  Pump();
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int y = 0; y < 221; ++y)
    for (int x = 0; x < 80; ++x)
      if (COLORREF c = Pixel(bar, x, y); GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80)
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  ASSERT_GE(maxX, 0);
  EXPECT_GT(maxY - minY, maxX - minX);
  EXPECT_NEAR((minY + maxY) / 2, 110, 6);
}

TEST_F(AdvProgressBarTest, InfiniteShowsAWalkingWindowWhileAnimated) {
  auto* bar = Make(102, 18);
  bar->SetInfiniteInterval(50);
  bar->SetInfinite(true);
  EXPECT_FALSE(bar->AnimationTimer()->GetEnabled());
  Pump();
  // At position 0 only the start of the full bar shows, in pair 0.
  EXPECT_EQ(Pixel(bar, 5, 9), Rgb(clLime));
  EXPECT_EQ(Pixel(bar, 50, 9), Rgb(clWhite));
  Advance(500);
  EXPECT_EQ(bar->InfinitePosition(), 0);
  bar->SetAnimated(true);
  EXPECT_TRUE(bar->AnimationTimer()->GetEnabled());
  // Down to 0 first, then up by 4 a tick, turning at 100.
  std::vector<int> seen;
  for (int i = 0; i < 30; ++i) {
    Advance(50);
    seen.push_back(bar->InfinitePosition());
  }
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[1], 4);
  EXPECT_EQ(seen[25], 100);
  EXPECT_EQ(seen[26], 96);
  Pump();
  // The window stands around the animation position: blocks there, none far before it.
  int l = int(bar->InfinitePosition() * 98 / 100.0 + 0.5);
  EXPECT_EQ(Pixel(bar, 5, 9), Rgb(clWhite));
  int inWindow = std::max(2, l - 10);
  while ((inWindow - 2) % 9 >= 7) ++inWindow;
  EXPECT_EQ(Pixel(bar, inWindow, 9), Rgb(clLime));
  bar->SetInfinite(false);
  EXPECT_FALSE(bar->AnimationTimer()->GetEnabled());
}

TEST_F(AdvProgressBarTest, RoundedCornersLetTheParentShow) {
  auto* bar = Make(128, 18);
  bar->SetRounded(true);
  bar->SetPosition(0);
  Pump();
  EXPECT_EQ(Pixel(bar, 0, 0), Rgb(clYellow));
  EXPECT_EQ(Pixel(bar, 127, 17), Rgb(clYellow));
  EXPECT_EQ(Pixel(bar, 64, 0), Rgb(TColor(0x808080)));
  EXPECT_EQ(Pixel(bar, 64, 9), Rgb(clWhite));
  EXPECT_EQ(bar->GetVersion(), "1.1.2.4");
  bar->SetVersion("2.0");
  EXPECT_EQ(bar->GetVersion(), "1.1.2.4");
}

}  // namespace

// The circular progress indicator: its value rules, progress segment, segment colours, geometry,
// the walking highlight and what each tick repaints.
#include "ControlsFixture.h"
#include "widgets/controls/AdvCircularProgress.h"

namespace {

// Drives a live control on a yellow form and compares its reported values, rectangles and painted
// pixels with fixed numbers. Tests that call Make get a control that already has a parent and is
// shown; the animation test builds its own, because it has to look at the timer before there is a
// parent. Two indices run over a ring of twelve segments: the progress segment, worked out from
// min, max and position, and the highlight, moved by IncreaseByOne or by timer ticks under
// Advance. A full round of the highlight flips Sweep, which decides how the segments ahead of it
// and behind it are coloured.
class AdvCircularProgressTest : public ControlsTest {
 protected:
  TAdvCircularProgress* Make(int size = 60) {
    form = NewForm(200, 200);
    form->SetColor(clYellow);
    auto* c = new TAdvCircularProgress(form);
    c->SetBounds(20, 20, size, size);
    c->SetParent(form);
    form->Show();
    Pump();
    return c;
  }
  TForm* form = nullptr;
};

TEST_F(AdvCircularProgressTest, ValuesStayInTheirRanges) {
  auto* c = Make();
  // The steps run in order on one control, so each expectation includes what the earlier steps
  // left behind. StepBy(50) starts from 70 and stops at 100; StepBy(-60) would then give 40, below
  // the minimum of 50, so the position stays at 100.
  struct Step {
    const char* what;
    std::function<void()> act;
    int min, max, pos;
  } steps[] = {
      {"position inside", [&] { c->SetPosition(40); }, 0, 100, 40},
      {"position above max ignored", [&] { c->SetPosition(101); }, 0, 100, 40},
      {"position below min ignored", [&] { c->SetPosition(-1); }, 0, 100, 40},
      {"negative min ignored", [&] { c->SetMin(-5); }, 0, 100, 40},
      {"min above max ignored", [&] { c->SetMin(150); }, 0, 100, 40},
      {"min above position takes it", [&] { c->SetMin(50); }, 50, 100, 50},
      {"max below min refused", [&] { c->SetMax(30); }, 50, 100, 50},
      {"negative max refused", [&] { c->SetMax(-1); }, 50, 100, 50},
      {"max below position takes it", [&] { c->SetPosition(90), c->SetMax(70); }, 50, 70, 70},
      {"step by past max stops at max", [&] { c->SetMax(100), c->StepBy(50); }, 50, 100, 100},
      {"step by below min changes nothing", [&] { c->StepBy(-60); }, 50, 100, 100},
      {"stepit", [&] { c->SetPosition(60), c->Stepit(); }, 50, 100, 70},
  };
  for (auto& s : steps) {
    s.act();
    EXPECT_EQ(c->GetMin(), s.min) << s.what;
    EXPECT_EQ(c->GetMax(), s.max) << s.what;
    EXPECT_EQ(c->Position(), s.pos) << s.what;
  }
  EXPECT_EQ(c->GetVersion(), "1.0.1.0");
}

TEST_F(AdvCircularProgressTest, TheProgressSegmentCountsFromMin) {
  auto* c = Make();
  // The segment is 12 * (pos - min) / (max - min), cut to a whole number: 8 of 100 gives 0.96 and
  // so 0, 9 gives 1.08 and so 1. A position at min gives -1 instead, except that the empty range
  // 30..30 counts as full.
  struct Case {
    int min, max, pos, segment;
  } cases[] = {{0, 100, 0, -1}, {0, 100, 100, 12}, {0, 100, 50, 6}, {0, 100, 8, 0},   {0, 100, 9, 1},
               {50, 100, 75, 6}, {50, 100, 50, -1}, {50, 100, 99, 11}, {30, 30, 30, 12}};
  for (auto k : cases) {
    // The range is opened to 0..1000 first because a position outside the current limits is
    // ignored: coming from 50..100, a position of 30 would be dropped.
    c->SetMin(0);
    c->SetMax(1000);
    c->SetPosition(k.pos);
    c->SetMax(k.max);
    c->SetMin(k.min);
    c->SetPosition(k.pos);
    EXPECT_EQ(c->ProgressSegment(), k.segment) << k.min << ".." << k.max << " at " << k.pos;
  }
}

TEST_F(AdvCircularProgressTest, SegmentColoursFollowTheHighlightTheSweepAndTheProgress) {
  auto* c = Make();
  TProgressAppearance* a = c->GetAppearance();
  const TColor T = a->GetTransitionSegmentColor(), A = a->GetActiveSegmentColor(), P = a->GetProgressSegmentColor(),
               I = a->GetInActiveSegmentColor();
  c->SetPosition(50);  // progress up to segment 6
  // Walk the highlight to segment 4 while sweeping.
  while (c->CurrentSegment() != 4) c->IncreaseByOne();
  ASSERT_TRUE(c->Sweep());
  // Segments 1 to 3, already passed, are active; ahead of the highlight the progress colour
  // reaches segment 6 and the rest is inactive.
  std::vector<TColor> sweeping = {A, A, A, T, P, P, I, I, I, I, I, I};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(c->SegmentColor(i), sweeping[i - 1]) << "segment " << i;
  // Round once more: the sweep turns and the ring behind the highlight clears.
  for (int k = 0; k < 12; ++k) c->IncreaseByOne();
  ASSERT_EQ(c->CurrentSegment(), 4);
  ASSERT_FALSE(c->Sweep());
  // Now the active colour lies ahead of the highlight. Segments 1 to 3 behind it fall back to the
  // progress colour because they lie within the progress of 6.
  std::vector<TColor> clearing = {P, P, P, T, A, A, A, A, A, A, A, A};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(c->SegmentColor(i), clearing[i - 1]) << "segment " << i;
}

TEST_F(AdvCircularProgressTest, GeometryFollowsTheSizeAndTheBorder) {
  auto* c = Make(30);
  EXPECT_EQ(c->SweepAngle(), 22);
  EXPECT_EQ(c->InnerCircleRect(), TRect(7, 7, 23, 23));
  c->GetAppearance()->SetBorderColor(clBlack);
  EXPECT_EQ(c->OuterRect(), TRect(0, 0, 29, 29));
  EXPECT_EQ(c->InnerCircleRect(), TRect(6, 6, 21, 21));
  // Each pair sits on either side of a threshold (40, 60, 100, 200). The height is half the width,
  // so an angle taken from the height would fail: 60 x 30 must give 24, not the 22 of size 30.
  struct Case {
    int size, sweep;
  } cases[] = {{39, 22}, {40, 23}, {59, 23}, {60, 24}, {99, 24}, {100, 25}, {199, 25}, {200, 26}};
  for (auto k : cases) {
    c->SetBounds(0, 0, k.size, k.size / 2);
    EXPECT_EQ(c->SweepAngle(), k.sweep) << k.size;
  }
}

TEST_F(AdvCircularProgressTest, EachTickRepaintsThePartOfTheRingWhereTheHighlightMoved) {
  auto* c = Make(60);  // at (20, 20)
  // The areas are in the parent's coordinates: the control covers 20 to 80 and its centre is at
  // 50. Segments 1, 4, 7 and 10 begin a new quarter, so their area is a half that also takes in
  // the quarter just left.
  struct Case {
    int segment;
    TRect area;
  } cases[] = {
      {1, TRect(20, 20, 80, 50)},  {2, TRect(50, 20, 80, 50)},  {3, TRect(50, 20, 80, 50)},
      {4, TRect(50, 20, 80, 80)},  {5, TRect(50, 50, 80, 80)},  {6, TRect(50, 50, 80, 80)},
      {7, TRect(20, 50, 80, 80)},  {8, TRect(20, 50, 54, 80)},  {9, TRect(20, 50, 54, 80)},
      {10, TRect(20, 20, 50, 80)}, {11, TRect(20, 20, 50, 54)}, {12, TRect(20, 20, 50, 54)},
  };
  for (auto k : cases) EXPECT_EQ(c->TickArea(k.segment), k.area) << k.segment;
}

TEST_F(AdvCircularProgressTest, AControlMadeInCodeAnimatesOnceItHasAParent) {
  form = NewForm(200, 200);
  auto* c = new TAdvCircularProgress(form);
  EXPECT_FALSE(c->Timer()->GetEnabled());
  int updates = 0;
  c->OnProgressUpdate = [&](TObject*) { ++updates; };
  c->SetParent(form);
  form->Show();
  EXPECT_TRUE(c->Timer()->GetEnabled());
  EXPECT_EQ(c->GetInterval(), 100u);
  // Ticks fall at 100, 200 and 300 ms, so the highlight goes from segment 1 to 4 with three
  // updates.
  Advance(350);
  EXPECT_EQ(c->CurrentSegment(), 4);
  EXPECT_EQ(updates, 3);
  // Twelve ticks bring the highlight round and turn the sweep.
  Advance(1200);
  EXPECT_EQ(c->CurrentSegment(), 4);
  EXPECT_FALSE(c->Sweep());
  // Disabled, it stands still; the interval is the timer's.
  c->SetEnabled(false);
  Advance(500);
  EXPECT_EQ(c->CurrentSegment(), 4);
  c->SetInterval(40);
  c->SetEnabled(true);
  // Five ticks of 40 ms take the highlight from 4 to 9.
  Advance(200);
  EXPECT_EQ(c->CurrentSegment(), 9);
}

TEST_F(AdvCircularProgressTest, SegmentsAreDrawnRoundAnEmptyCentre) {
  auto* c = Make(100);
  // With the timer stopped the highlight stays on segment 1, which the pixel checks below rely on.
  c->Timer()->SetEnabled(false);
  c->GetAppearance()->SetInActiveSegmentColor(clBlue);
  c->GetAppearance()->SetTransitionSegmentColor(clRed);
  Pump();
  // Segment 1 (the highlight) starts straight up and runs clockwise: just right of the top.
  EXPECT_EQ(Pixel(c, 55, 8), Rgb(clRed));
  // Segment 4 (inactive: no progress, the ring not yet filled) at three o'clock.
  EXPECT_EQ(Pixel(c, 92, 55), Rgb(clBlue));
  // The gaps between segments and the centre show the parent.
  EXPECT_EQ(Pixel(c, 50, 50), Rgb(clYellow));
  // At size 100 a segment fills 25 of its 30 degrees. This point is about 3 degrees before the
  // top, inside the 5 degree gap that follows segment 12.
  EXPECT_EQ(Pixel(c, 48, 8), Rgb(clYellow));
  // Background and border colours from the appearance.
  c->GetAppearance()->SetBackGroundColor(clWhite);
  c->GetAppearance()->SetBorderColor(clBlack);
  Pump();
  EXPECT_EQ(Pixel(c, 50, 50), Rgb(clWhite));
  EXPECT_EQ(Pixel(c, 0, 50), Rgb(clBlack));
  // Assign copies without repainting; the owner's own setter repaints.
  TProgressAppearance other;
  int changes = 0;
  other.OnChange = [&](TObject*) { ++changes; };
  other.Assign(c->GetAppearance());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(other.GetInActiveSegmentColor(), clBlue);
  // Setting the colour it already has does not notify, so the count stays at 0 until green is set.
  other.SetInActiveSegmentColor(clBlue);
  EXPECT_EQ(changes, 0);
  other.SetInActiveSegmentColor(clGreen);
  EXPECT_EQ(changes, 1);
}

}  // namespace

// Drawing steps kept as pixels and copied: a copy must leave the canvas as drawing would, and a
// step that draws with what it finds must be drawn each time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics/Graphics.h"
#include "widgets/controls/PaintCache.h"

namespace {

constexpr int kW = 48, kH = 32;

// A canvas with a pattern under the step (so pixels left alone show) and tools of its own.
struct Surface {
  explicit Surface(TColor Pen = clNavy, TColor Brush = clTeal, TBrushStyle Style = bsSolid) {
    bmp.SetSize(kW, kH);
    TCanvas* c = bmp.Canvas();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) c->SetPixels(x, y, (x + y) % 2 ? TColor(0x123456) : TColor(0x654321));
    c->Pen()->SetColor(Pen);
    c->Brush()->SetColor(Brush);
    c->Brush()->SetStyle(Style);
  }
  TCanvas* C() { return bmp.Canvas(); }
  TBitmap bmp;
};

// Where two surfaces differ, in pixels or tools; empty when they do not.
std::string Differences(Surface& a, Surface& b) {
  std::string out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (a.C()->Pixels(x, y) != b.C()->Pixels(x, y) && out.size() < 200)
        out += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
  if (a.C()->Pen()->GetColor() != b.C()->Pen()->GetColor()) out += "pen colour ";
  if (a.C()->Pen()->GetWidth() != b.C()->Pen()->GetWidth()) out += "pen width ";
  if (a.C()->Brush()->GetColor() != b.C()->Brush()->GetColor()) out += "brush colour ";
  if (a.C()->Brush()->GetStyle() != b.C()->Brush()->GetStyle()) out += "brush style ";
  return out;
}

// Bands down R in colours from From to To, each overlapping the next by a pixel, as gradients are
// drawn: the last band reaches Overrun rows past R.
void Bands(TCanvas* c, TColor From, TColor To, int Count, const TRect& R, int Overrun = 0) {
  const int h = R.Height() / Count;
  for (int i = 0; i < Count; ++i) {
    const int red = GetRValue(From) + (GetRValue(To) - GetRValue(From)) * i / Count;
    const int blue = GetBValue(From) + (GetBValue(To) - GetBValue(From)) * i / Count;
    c->Pen()->SetColor(TColor(RGB(red, 0, blue)));
    c->Brush()->SetColor(TColor(RGB(red, 0, blue)));
    const int bottom = i + 1 == Count ? R.bottom + Overrun : R.top + (i + 1) * h + 1;
    c->Rectangle(TRect(R.left, R.top + i * h, R.right, bottom));
  }
}

struct StepCase {
  const char* name;
  TPaintCache::TStep step;
  bool kept;  // a step that depends on what it finds is not kept
};

const StepCase kSteps[] = {
    {"bands reaching past the rectangle",
     [](TCanvas* c, const TRect& r) { Bands(c, clRed, clBlue, 3, r, 2); },
     true},
    {"frame only, the inside left alone",
     [](TCanvas* c, const TRect& r) {
       c->Brush()->SetColor(clLime);
       c->FrameRect(r);
     },
     true},
    {"a line and a clear brush left behind",
     [](TCanvas* c, const TRect& r) {
       c->Pen()->SetColor(clMaroon);
       c->MoveTo(r.left, r.top);
       c->LineTo(r.right, r.bottom);
       c->Brush()->SetStyle(bsClear);
     },
     true},
    {"a fill in the brush it finds",
     [](TCanvas* c, const TRect& r) { c->FillRect(r); },
     false},
    {"a line in the pen it finds",
     [](TCanvas* c, const TRect& r) {
       c->MoveTo(r.left, r.bottom - 1);
       c->LineTo(r.right, r.bottom - 1);
     },
     false},
    {"nothing at all", [](TCanvas*, const TRect&) {}, true},
};

TEST(PaintCache, ACopyLeavesWhatDrawingLeavesAndStepsThatUseWhatTheyFindAreDrawn) {
  const TRect r(6, 5, 30, 17);
  for (const StepCase& s : kSteps) {
    SCOPED_TRACE(s.name);
    TPaintCache cache;
    // Twice with one set of tools (the second is a copy when kept), then with others: each time as
    // drawing the step there would leave it.
    for (TColor brush : {clTeal, clTeal, clOlive}) {
      Surface drawn(clNavy, brush), copied(clNavy, brush);
      s.step(drawn.C(), r);
      cache.Draw(copied.C(), r, {1}, s.step);
      EXPECT_EQ(Differences(drawn, copied), "");
    }
    // A clear brush as found.
    Surface drawn(clPurple, clGray, bsClear), copied(clPurple, clGray, bsClear);
    s.step(drawn.C(), r);
    cache.Draw(copied.C(), r, {1}, s.step);
    EXPECT_EQ(Differences(drawn, copied), "");
    // What is kept is copied: a step kept is not run again.
    int runs = 0;
    cache.Draw(copied.C(), r, {1}, [&](TCanvas* c, const TRect& at) {
      ++runs;
      s.step(c, at);
    });
    EXPECT_EQ(runs, s.kept ? 0 : 1);
  }
}

TEST(PaintCache, EachSizeAndKeyIsKeptApartAndAFullCacheStartsAgain) {
  TPaintCache cache(3);
  int runs = 0;
  auto step = [&](TCanvas* c, const TRect& r) {
    ++runs;
    Bands(c, clYellow, clGreen, 2, r);
  };
  Surface s;
  cache.Draw(s.C(), TRect(0, 0, 10, 10), {1}, step);
  cache.Draw(s.C(), TRect(20, 0, 30, 10), {1}, step);  // same size elsewhere: a copy
  EXPECT_EQ(cache.Count(), 1u);
  cache.Draw(s.C(), TRect(0, 0, 10, 11), {1}, step);
  cache.Draw(s.C(), TRect(0, 0, 10, 10), {2}, step);
  EXPECT_EQ(cache.Count(), 3u);
  cache.Draw(s.C(), TRect(0, 0, 12, 10), {1}, step);
  EXPECT_EQ(cache.Count(), 1u);
  // Each new entry draws its step twice (on two backgrounds); copies draw nothing.
  EXPECT_EQ(runs, 4 * 2);
}

TEST(PaintCache, ACanvasThatWouldDrawOtherwiseGetsTheStepDrawn) {
  const TRect r(4, 4, 28, 20);
  auto step = [](TCanvas* c, const TRect& at) { Bands(c, clRed, clBlue, 4, at); };
  const std::function<void(TCanvas*)> setups[] = {
      [](TCanvas* c) { c->Pen()->SetWidth(3); },
      [](TCanvas* c) { c->Pen()->SetMode(pmXor); },
      [](TCanvas* c) { c->Pen()->SetStyle(psDash); },
      [](TCanvas* c) { c->Brush()->SetStyle(bsDiagCross); },
  };
  for (std::size_t i = 0; i < std::size(setups); ++i) {
    SCOPED_TRACE(i);
    TPaintCache cache;
    Surface plain;
    cache.Draw(plain.C(), r, {}, step);  // kept from a plain canvas
    Surface drawn, copied;
    setups[i](drawn.C());
    setups[i](copied.C());
    step(drawn.C(), r);
    cache.Draw(copied.C(), r, {}, step);
    EXPECT_EQ(Differences(drawn, copied), "");
  }
}

}  // namespace

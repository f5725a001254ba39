// The world transform: a scale and a shift of logical coordinates before the mapping mode, which
// shapes, pens, clipping, text and the conversions between logical and device points follow.
#include <gtest/gtest.h>

#include <vector>

#include "GdiFixture.h"

namespace {

class World : public GdiCanvas {
 protected:
  HBRUSH Solid(COLORREF c) { return brushes_.emplace_back(CreateSolidBrush(c)); }
  // Back to plain pixels and a white canvas.
  void Reset() {
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetGraphicsMode(dc, GM_COMPATIBLE);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectClipRgn(dc, nullptr);
    SetDCResolution(dc, 96, 96);
    Clear(kWhite);
  }
  void Scale(double sx, double sy, double dx = 0, double dy = 0) {
    ASSERT_NE(SetGraphicsMode(dc, GM_ADVANCED), 0);
    const XFORM x{float(sx), 0, 0, float(sy), float(dx), float(dy)};
    ASSERT_TRUE(SetWorldTransform(dc, &x));
  }
  void TearDown() override {
    for (HBRUSH b : brushes_) DeleteObject(b);
    GdiCanvas::TearDown();
  }

 private:
  std::vector<HBRUSH> brushes_;
};

bool SameXform(const XFORM& a, const XFORM& b) {
  return a.eM11 == b.eM11 && a.eM12 == b.eM12 && a.eM21 == b.eM21 && a.eM22 == b.eM22 && a.eDx == b.eDx &&
         a.eDy == b.eDy;
}

TEST_F(World, OnlyTheAdvancedModeTakesScalesAndShifts) {
  const XFORM half{0.5f, 0, 0, 2, 3, -4};
  EXPECT_FALSE(SetWorldTransform(dc, &half)) << "refused in the compatible mode";
  EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);
  struct Refused {
    const char* name;
    XFORM x;
  };
  for (const Refused& r : {Refused{"turned", {0, 1, -1, 0, 0, 0}}, Refused{"sheared", {1, 0.5f, 0, 1, 0, 0}},
                           Refused{"mirrored", {-1, 0, 0, 1, 0, 0}}, Refused{"flattened", {1, 0, 0, 0, 0, 0}}}) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(SetWorldTransform(dc, &r.x));
  }
  XFORM got{};
  ASSERT_TRUE(GetWorldTransform(dc, &got));
  EXPECT_TRUE(SameXform(got, XFORM{1, 0, 0, 1, 0, 0})) << "a refused transform changes nothing";
  ASSERT_TRUE(SetWorldTransform(dc, &half));
  GetWorldTransform(dc, &got);
  EXPECT_TRUE(SameXform(got, half));
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0) << "not while the world is scaled";
  // SaveDC keeps the transform; RestoreDC brings back the one saved.
  const int saved = SaveDC(dc);
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
  RestoreDC(dc, saved);
  EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);
  GetWorldTransform(dc, &got);
  EXPECT_TRUE(SameXform(got, half));
}

TEST_F(World, TransformsCombineInTheirOrder) {
  // Left: the new transform first, then the current one; right: the current one first.
  struct Case {
    DWORD mode;
    XFORM expected;
  };
  const XFORM current{2, 0, 0, 3, 10, 20}, added{0.5f, 0, 0, 4, 1, -1};
  for (const Case& c : {Case{MWT_LEFTMULTIPLY, {1, 0, 0, 12, 12, 17}},
                        Case{MWT_RIGHTMULTIPLY, {1, 0, 0, 12, 6, 79}}}) {
    SCOPED_TRACE(c.mode);
    SetGraphicsMode(dc, GM_ADVANCED);
    ASSERT_TRUE(SetWorldTransform(dc, &current));
    ASSERT_TRUE(ModifyWorldTransform(dc, &added, c.mode));
    XFORM got{};
    GetWorldTransform(dc, &got);
    EXPECT_TRUE(SameXform(got, c.expected)) << got.eM11 << " " << got.eM22 << " " << got.eDx << " " << got.eDy;
    // The point (1, 1) lands where the combined transform puts it.
    POINT p{1, 1};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p, POINT(int(c.expected.eM11 + c.expected.eDx), int(c.expected.eM22 + c.expected.eDy)));
  }
  EXPECT_FALSE(ModifyWorldTransform(dc, &added, 99));
}

TEST_F(World, PointsGoThroughTheWorldThenTheMapping) {
  struct Case {
    const char* name;
    int mode, dpi;
    double sx, sy, dx, dy;
    POINT viewport, logical, device;
  };
  const Case cases[] = {
      {"text, halved", MM_TEXT, 96, 0.5, 0.5, 0, 0, {0, 0}, {40, 30}, {20, 15}},
      {"text, stretched and shifted", MM_TEXT, 96, 2, 0.25, 5, 8, {0, 0}, {10, 40}, {25, 18}},
      {"text, viewport after the world", MM_TEXT, 96, 0.5, 0.5, 0, 0, {7, 9}, {40, 30}, {27, 24}},
      // An A4 page in tenths of a millimetre at 600 dpi, shown 794 x 1123 pixels large.
      {"metric page on a screen", MM_LOMETRIC, 600, 794.0 / 4961, 1123.0 / 7016, 0, 0, {0, 0}, {2100, -2970}, {794, 1123}},
      {"metric, shifted in page units", MM_LOMETRIC, 254, 0.5, 0.5, 100, -40, {3, 4}, {100, -100}, {153, 94}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    SetDCResolution(dc, c.dpi, c.dpi);
    SetViewportOrgEx(dc, c.viewport.x, c.viewport.y, nullptr);
    SetMapMode(dc, c.mode);
    Scale(c.sx, c.sy, c.dx, c.dy);
    POINT p = c.logical;
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p, c.device);
    ASSERT_TRUE(DPtoLP(dc, &p, 1));
    EXPECT_NEAR(p.x, c.logical.x, 0.5 / (c.sx * (c.mode == MM_TEXT ? 1 : c.dpi / 254.0)) + 1);
    EXPECT_NEAR(p.y, c.logical.y, 0.5 / (c.sy * (c.mode == MM_TEXT ? 1 : c.dpi / 254.0)) + 1);
  }
  // The screen rectangle of the page comes back as the page, exactly.
  Reset();
  SetDCResolution(dc, 600, 600);
  SetMapMode(dc, MM_LOMETRIC);
  Scale(333.0 / (2100 * 600 / 254.0), 500.0 / (2970 * 600 / 254.0));
  POINT corners[2] = {{0, 0}, {333, 500}};
  DPtoLP(dc, corners, 2);
  EXPECT_EQ(corners[0], POINT(0, 0));
  EXPECT_EQ(corners[1], POINT(2100, -2970));
}

TEST_F(World, ShapesPensAndClipsAreScaled) {
  Scale(0.5, 2);
  RECT rc(10, 10, 50, 30);
  FillRect(dc, &rc, Solid(kBlue));
  EXPECT_EQ(Ink(), RECT(5, 20, 25, 60));
  Reset();
  // A pen 6 units wide is 3 pixels across a halved world.
  Scale(0.5, 0.5);
  HPEN pen = CreatePen(PS_SOLID, 6, kBlack);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 20, 100, nullptr);
  LineTo(dc, 200, 100);
  RECT ink = Ink();
  EXPECT_EQ(ink.Height(), 3);
  EXPECT_NEAR(ink.left, 10, 2);
  EXPECT_NEAR(ink.right, 100, 2);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  // A clip in logical units: scaled on the device, the same units back from GetClipBox, and moved by
  // OffsetClipRgn in logical units.
  Reset();
  Scale(2, 0.5);
  IntersectClipRect(dc, 10, 40, 30, 120);
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box, RECT(10, 40, 30, 120));
  OffsetClipRgn(dc, 5, 20);
  GetClipBox(dc, &box);
  EXPECT_EQ(box, RECT(15, 60, 35, 140));
  RECT all(0, 0, 1000, 1000);
  FillRect(dc, &all, Solid(kRed));
  EXPECT_EQ(Ink(), RECT(30, 30, 70, 70));
}

TEST_F(World, TextKeepsItsLogicalSizeAtAnyScale) {
  // Measured in logical units, a text is as wide and high whatever the world's scale, also when the
  // two axes scale differently (the glyphs are stretched); on the device it is that size scaled.
  HFONT f = Font("Arial", -40);
  HGDIOBJ oldFont = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SIZE plain;
  GetTextExtentPoint32A(dc, "HHHH", 4, &plain);
  TextOutA(dc, 0, 0, "HHHH", 4);
  const RECT plainInk = Ink();
  struct Case {
    double sx, sy;
  };
  for (const Case& c : {Case{0.5, 0.5}, Case{1, 0.5}, Case{0.5, 1}, Case{0.3, 0.8}}) {
    SCOPED_TRACE(std::to_string(c.sx) + " x " + std::to_string(c.sy));
    Reset();
    Scale(c.sx, c.sy);
    SIZE scaled;
    GetTextExtentPoint32A(dc, "HHHH", 4, &scaled);
    EXPECT_NEAR(scaled.cx, plain.cx, plain.cx / 10.0);
    EXPECT_NEAR(scaled.cy, plain.cy, plain.cy / 10.0);
    TextOutA(dc, 0, 0, "HHHH", 4);
    const RECT ink = Ink();
    EXPECT_NEAR(ink.Width(), plainInk.Width() * c.sx, plainInk.Width() * c.sx / 10.0 + 1);
    EXPECT_NEAR(ink.Height(), plainInk.Height() * c.sy, plainInk.Height() * c.sy / 10.0 + 1);
    // DrawText's calculated rectangle is logical too.
    RECT calc(0, 0, 0, 0);
    DrawTextA(dc, "HHHH", 4, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_NEAR(calc.right, plain.cx, plain.cx / 10.0);
  }
  SelectObject(dc, oldFont);
  DeleteObject(f);
}

}  // namespace

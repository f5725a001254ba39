// Region arithmetic.
#include <gtest/gtest.h>

#include "platform/graphics/Gdi.h"

namespace {

struct Rgn {
  explicit Rgn(HRGN h) : h(h) {}
  Rgn(int l, int t, int r, int b) : h(CreateRectRgn(l, t, r, b)) {}
  ~Rgn() { DeleteObject(h); }
  HRGN h;
  int Area() const {
    int a = 0;
    for (const RECT& r : GetRegionRects(h)) a += r.Width() * r.Height();
    return a;
  }
};

}  // namespace

TEST(Regions, CombineModes) {
  // Two overlapping 10x10 squares sharing a 5x5 corner.
  struct Case {
    int mode, area, result;
  } cases[] = {
      {RGN_AND, 25, SIMPLEREGION}, {RGN_OR, 175, COMPLEXREGION}, {RGN_XOR, 150, COMPLEXREGION},
      {RGN_DIFF, 75, COMPLEXREGION}, {RGN_COPY, 100, SIMPLEREGION},
  };
  for (const Case& c : cases) {
    Rgn a(0, 0, 10, 10), b(5, 5, 15, 15), d(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d.h, a.h, b.h, c.mode), c.result) << c.mode;
    EXPECT_EQ(d.Area(), c.area) << c.mode;
    // Every combination keeps disjoint rectangles.
    auto rects = GetRegionRects(d.h);
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        RECT x;
        EXPECT_FALSE(IntersectRect(&x, &rects[i], &rects[j]));
      }
    EXPECT_EQ(PtInRegion(d.h, 7, 7), c.mode == RGN_AND || c.mode == RGN_OR || c.mode == RGN_COPY) << c.mode;
  }
  Rgn a(0, 0, 10, 10), b(20, 0, 30, 10), d(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(d.h, a.h, b.h, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(d.h, a.h, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(d.h, a.h, b.h, 99), ERROR);
}

TEST(Regions, QueriesAndOffsets) {
  Rgn a(0, 0, 10, 10), b(5, 0, 15, 10), u(0, 0, 0, 0);
  CombineRgn(u.h, a.h, b.h, RGN_OR);
  Rgn whole(0, 0, 15, 10);
  EXPECT_TRUE(EqualRgn(u.h, whole.h)) << "adjacent pieces merge into one rectangle";
  EXPECT_EQ(GetRegionRects(u.h).size(), 1u);
  EXPECT_EQ(OffsetRgn(u.h, 3, 4), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetRgnBox(u.h, &box), SIMPLEREGION);
  EXPECT_EQ(box, RECT(3, 4, 18, 14));
  EXPECT_FALSE(PtInRegion(u.h, 18, 5)) << "right edge excluded";
  EXPECT_TRUE(PtInRegion(u.h, 17, 13));
  RECT in(17, 13, 30, 30), out(18, 14, 30, 30);
  EXPECT_TRUE(RectInRegion(u.h, &in));
  EXPECT_FALSE(RectInRegion(u.h, &out));
  SetRectRgn(u.h, 1, 1, 2, 2);
  EXPECT_EQ(u.Area(), 1);
  RECT r(5, 5, 1, 1);  // reversed corners are normalised
  Rgn n(CreateRectRgnIndirect(&r));
  EXPECT_EQ(n.Area(), 16);
}

TEST(Regions, EllipsesRoundRectsAndPolygons) {
  Rgn e(CreateEllipticRgn(0, 0, 20, 20));
  RECT box;
  GetRgnBox(e.h, &box);
  EXPECT_EQ(box, RECT(0, 0, 20, 20));
  EXPECT_TRUE(PtInRegion(e.h, 10, 10));
  EXPECT_FALSE(PtInRegion(e.h, 0, 0));
  EXPECT_FALSE(PtInRegion(e.h, 19, 19));
  EXPECT_NEAR(e.Area(), 314, 20);
  // Symmetric left-right and top-bottom.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(PtInRegion(e.h, x, y), PtInRegion(e.h, 19 - x, 19 - y)) << x << "," << y;
  Rgn rr(CreateRoundRectRgn(0, 0, 30, 20, 10, 10));
  EXPECT_FALSE(PtInRegion(rr.h, 0, 0));
  EXPECT_TRUE(PtInRegion(rr.h, 15, 0));
  EXPECT_TRUE(PtInRegion(rr.h, 0, 10));
  POINT tri[3] = {POINT(0, 0), POINT(20, 0), POINT(0, 20)};
  Rgn t(CreatePolygonRgn(tri, 3, ALTERNATE));
  EXPECT_TRUE(PtInRegion(t.h, 2, 2));
  EXPECT_FALSE(PtInRegion(t.h, 15, 15));
  EXPECT_NEAR(t.Area(), 200, 20);
  // A polygon traced over itself: winding fills the doubled area, alternate leaves it empty.
  POINT twice[8] = {POINT(0, 0), POINT(10, 0), POINT(10, 10), POINT(0, 10),
                    POINT(0, 0), POINT(10, 0), POINT(10, 10), POINT(0, 10)};
  Rgn wind(CreatePolygonRgn(twice, 8, WINDING)), alt(CreatePolygonRgn(twice, 8, ALTERNATE));
  EXPECT_EQ(wind.Area(), 100);
  EXPECT_EQ(alt.Area(), 0);
}

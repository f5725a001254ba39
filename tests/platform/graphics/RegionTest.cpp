// Region arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiInternal.h"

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

namespace {

// Pixels of a 64 x 64 field from (-8, -8), as a model of a region.
struct Field {
  static constexpr int kOrigin = -8, kSide = 64;
  std::vector<bool> in = std::vector<bool>(kSide * kSide, false);
  bool At(int x, int y) const { return in[(y - kOrigin) * kSide + (x - kOrigin)]; }
  void Set(int x, int y, bool v) { in[(y - kOrigin) * kSide + (x - kOrigin)] = v; }
  static Field Of(const std::vector<RECT>& rects) {
    Field f;
    for (int y = kOrigin; y < kOrigin + kSide; ++y)
      for (int x = kOrigin; x < kOrigin + kSide; ++x)
        for (const RECT& r : rects)
          if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) f.Set(x, y, true);
    return f;
  }
};

// Rectangles in the field, overlapping and in no order; some empty or with their corners swapped.
std::vector<RECT> RandomRects(std::uint32_t& seed, int n) {
  auto next = [&](int m) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % std::uint32_t(m));
  };
  std::vector<RECT> v;
  for (int i = 0; i < n; ++i) {
    const int l = next(56) - 8, t = next(56) - 8;
    v.push_back(RECT(l, t, l + next(20) - 2, t + next(20) - 2));
  }
  return v;
}

// Disjoint, in y-x banded order, and no two neighbours of a row or band that could be one.
void ExpectBanded(const std::vector<RECT>& rects, const char* what) {
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    EXPECT_FALSE(r.IsEmpty()) << what;
    if (i == 0) continue;
    const RECT& p = rects[i - 1];
    if (r.top == p.top) {
      EXPECT_EQ(r.bottom, p.bottom) << what;
      EXPECT_GT(r.left, p.right) << what << ": touching pieces of a row are one";
    } else {
      EXPECT_GE(r.top, p.bottom) << what;
    }
  }
}

}  // namespace

// Regions built and combined from scattered rectangles hold exactly the pixels a per-pixel model
// holds, in canonical banded lists.
TEST(Regions, CombinationsMatchAPixelModel) {
  std::uint32_t seed = 99;
  for (int round = 0; round < 40; ++round) {
    const std::vector<RECT> a = RandomRects(seed, 1 + round % 13), b = RandomRects(seed, 1 + round % 7);
    std::vector<RECT> fixedA;
    for (RECT r : a)
      if (!r.IsEmpty()) fixedA.push_back(r);
    const Field fa = Field::Of(fixedA);
    const std::vector<RECT> ua = gdi::UnionRects(a);
    ExpectBanded(ua, "union");
    EXPECT_EQ(Field::Of(ua).in, fa.in) << "union, round " << round;
    // The same set OR-ed in one rectangle at a time, through the public calls.
    Rgn built(0, 0, 0, 0);
    for (const RECT& r : fixedA) {
      Rgn one(r.left, r.top, r.right, r.bottom);
      CombineRgn(built.h, built.h, one.h, RGN_OR);
    }
    EXPECT_EQ(Field::Of(GetRegionRects(built.h)).in, fa.in) << "one at a time, round " << round;
    std::vector<RECT> fixedB;
    for (RECT r : b)
      if (!r.IsEmpty()) fixedB.push_back(r);
    const Field fb = Field::Of(fixedB);
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
      // Unordered, overlapping input lists are taken as their unions.
      const std::vector<RECT> c = gdi::CombineRects(fixedA, fixedB, mode);
      ExpectBanded(c, "combined");
      Field want;
      for (size_t i = 0; i < want.in.size(); ++i) {
        const bool x = fa.in[i], y = fb.in[i];
        want.in[i] = mode == RGN_AND ? x && y : mode == RGN_OR ? x || y : mode == RGN_XOR ? x != y : x && !y;
      }
      EXPECT_EQ(Field::Of(c).in, want.in) << "mode " << mode << ", round " << round;
    }
  }
}

// Polygons, several taken together, by either fill mode: a pixel is in when its centre is (the
// model counts the edges crossing the centre's row left of or at the centre), and only the part
// within the given rectangle is computed.
TEST(Regions, PolygonsMatchAPixelModel) {
  std::uint32_t seed = 5;
  auto next = [&](int m) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % std::uint32_t(m));
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<POINT> pts;
    std::vector<int> counts;
    for (int k = 0, figures = 1 + round % 3; k < figures; ++k) {
      const int n = 3 + next(7);
      for (int i = 0; i < n; ++i) pts.push_back(POINT(next(90) - 20, next(90) - 20));  // reaching past the field
      counts.push_back(n);
    }
    const RECT within(next(20) - 8, next(20) - 8, 20 + next(36), 20 + next(36));
    for (int mode : {ALTERNATE, WINDING}) {
      const std::vector<RECT> got = gdi::PolygonRects(pts.data(), counts.data(), int(counts.size()), mode, within);
      ExpectBanded(got, "polygon");
      Field want;
      for (int y = Field::kOrigin; y < Field::kOrigin + Field::kSide; ++y)
        for (int x = Field::kOrigin; x < Field::kOrigin + Field::kSide; ++x) {
          if (x < within.left || x >= within.right || y < within.top || y >= within.bottom) continue;
          const double cx = x + 0.5, cy = y + 0.5;
          int crossings = 0, wind = 0;
          for (size_t k = 0, at = 0; k < counts.size(); at += size_t(counts[k]), ++k)
            for (int i = 0; i < counts[k]; ++i) {
              const POINT a = pts[at + size_t(i)], b = pts[at + size_t((i + 1) % counts[k])];
              if (a.y == b.y || cy < std::min(a.y, b.y) || cy >= std::max(a.y, b.y)) continue;
              const double xc = a.x + (cy - a.y) * double(b.x - a.x) / double(b.y - a.y);
              if (xc > cx) continue;
              ++crossings;
              wind += b.y > a.y ? 1 : -1;
            }
          want.Set(x, y, mode == WINDING ? wind != 0 : crossings % 2 == 1);
        }
      EXPECT_EQ(Field::Of(got).in, want.in) << "mode " << mode << ", round " << round;
    }
  }
}

// Where turned text starts in a cell.
#include <gtest/gtest.h>

#include "widgets/grid/RotatedText.h"

namespace {

TEST(RotatedTextPlacement, QuadrantsAndAlignmentsFollowTheTable) {
  // Rectangle (100, 200)-(300, 260); extents c = 10, d = 20, e = 3, f = 40.
  struct Case {
    int angle;
    TAlignment h;
    TVAlignment v;
    int left, top;
  };
  const Case cases[] = {
      {0, taLeftJustify, vtaTop, 100, 220},     // quadrant 1: top + d
      {90, taRightJustify, vtaBottom, 257, 250},  // right - f - e, bottom - c
      {45, taCenter, vtaCenter, 178, 235},      // left + (200 - 43) div 2; 220 - (20 + 200 + 10 - 260) div 2
      {91, taLeftJustify, vtaTop, 140, 230},    // quadrant 2: left + f, top + c + d
      {180, taRightJustify, vtaBottom, 297, 260},
      {135, taCenter, vtaCenter, 219, 245},     // right - (3 + 200 - 40) div 2 = 300 - 81
      {270, taLeftJustify, vtaTop, 143, 210},   // quadrant 3: left + e + f, top + c
      {200, taRightJustify, vtaBottom, 300, 240},
      {271, taLeftJustify, vtaTop, 103, 200},   // quadrant 4: left + e, top
      {359, taRightJustify, vtaBottom, 260, 230},
      {300, taCenter, vtaCenter, 181, 215},     // left + (3 + 200 - 40) div 2; 200 + 15
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    TRect r(100, 200, 300, 260);
    PlaceRotatedText(r, c.h, c.v, 10, 20, 3, 40, c.angle);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 260);
  }
}

TEST(RotatedTextPlacement, HalvesTruncateTowardsZeroOnAPage) {
  // A page passes c and d negated (y grows upwards): (d + top + c - bottom) = -3 halves to -1.
  TRect r(0, -100, 50, -104);
  PlaceRotatedText(r, taLeftJustify, vtaCenter, -2, -5, 0, 10, 0);
  EXPECT_EQ(r.top, -105 + 1);
}

}  // namespace

// The GDI+ object layer: colours, the status protocol, and what its fills, clips, pens, images and
// text put on a surface, checked with pixel probes.
#include "widgets/drawing/AdvGDIP.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "GdipCanvas.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/graphics/ImageFixtures.h"

using gdiptest::Diff;
using gdiptest::RoundRectPath;
using gdiptest::StreamOf;
using gdiptest::Surface;


// TColor keeps red in its lowest byte and ARGB keeps it third from the bottom, so red and blue
// trade places and alpha is set to 0xFF. 0x123456 is red 0x56, green 0x34, blue 0x12, hence
// 0xFF563412.
TEST(GdipColors, ConvertAndSplit) {
  struct Case {
    TColor color;
    ARGB argb;
  } cases[] = {
      {TColor(0x0000FF), 0xFFFF0000},   // pure red
      {TColor(0x123456), 0xFF563412},   // bytes swapped into ARGB order
      {clNone, 0xFFFFFFFF},             // no colour: its bytes, opaque white
      {clBlack, 0xFF000000},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToARGB(c.color), c.argb) << std::hex << int(c.color);
  // A system colour has no fixed value, so the expected ARGB is built from what ColorToRGB gives
  // on this machine instead of a literal.
  COLORREF face = ColorToRGB(clBtnFace);
  EXPECT_EQ(ColorToARGB(clBtnFace), MakeColor(GetRValue(face), GetGValue(face), GetBValue(face)));
  // With four arguments alpha comes first; the three-argument form fills in alpha 0xFF.
  EXPECT_EQ(MakeColor(255, 0, 128, 255), 0xFF0080FFu);
  EXPECT_EQ(MakeColor(1, 2, 3), 0xFF010203u);
  const ARGB v = 0x12345678;
  EXPECT_EQ(GetAlpha(v), 0x12);
  EXPECT_EQ(GetRed(v), 0x34);
  EXPECT_EQ(GetGreen(v), 0x56);
  EXPECT_EQ(GetBlue(v), 0x78);
}

// Two statuses are at work: each call returns its own result, while the object remembers the last
// failure until GetLastStatus hands it over and resets it to Ok. A success in between leaves the
// remembered failure alone.
TEST(GdipStatus, LastFailureSticksUntilReadOnce) {
  Surface s(40, 20);
  TGPGraphics g(s.dc());
  EXPECT_EQ(g.GetLastStatus(), Ok);
  // 77 is no smoothing mode; this failure is the one that the read after the next successful call
  // must still find.
  EXPECT_EQ(g.SetSmoothingMode(77), InvalidParameter);
  EXPECT_EQ(g.SetSmoothingMode(SmoothingModeAntiAlias), Ok);
  EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeAntiAlias);
  EXPECT_EQ(g.GetLastStatus(), InvalidParameter);  // the success did not clear it
  EXPECT_EQ(g.GetLastStatus(), Ok);
  // Absent pen and path go to the flat API as null handles: recorded, nothing drawn.
  EXPECT_EQ(g.DrawPath(nullptr, nullptr), InvalidParameter);
  TGPBrush none;  // owns no brush
  // The brush object exists but holds no native brush, so the failure comes from the missing
  // handle and not from a null pointer argument.
  EXPECT_EQ(g.FillRectangle(&none, 0, 0, 40, 20), InvalidParameter);
  EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
  EXPECT_TRUE(s.Blank());
  // A graphics on no device context keeps answering, with neutral getter values.
  TGPGraphics bad(nullptr);
  EXPECT_NE(bad.GetLastStatus(), Ok);
  EXPECT_EQ(bad.GetSmoothingMode(), -1);
}

TEST(GdipStatus, ObjectsMadeWhileGdiplusIsDownStillLive) {
  // The shutdown hits the whole process, so this test must start GDI+ again before it ends. The
  // block below uses only EXPECT for that reason: an ASSERT would return early and leave the
  // library down for the tests that follow. Objects made in the block are also destroyed in it,
  // still without GDI+.
  GdiplusShutdown(gdiplusToken);
  {
    TGPPen pen(0xFF000000, 1);
    TGPGraphicsPath path;
    EXPECT_EQ(path.AddLine(0, 0, 5, 5), InvalidParameter);  // no native path to add to
    Surface s(10, 10);
    TGPGraphics g(s.dc());
    EXPECT_EQ(g.GetLastStatus(), GdiplusNotInitialized);
    EXPECT_NE(g.DrawPath(&pen, &path), Ok);
  }
  // The globals are filled again, so the later objects and tests run on the new token. It is an
  // ASSERT because the remaining checks mean nothing if the start fails.
  ASSERT_EQ(GdiplusStartup(&gdiplusToken, &StartupInput, &StartupOutput), Ok);
  TGPPen pen(0xFF000000, 1);
  TGPGraphicsPath path;
  EXPECT_EQ(path.AddLine(0, 0, 5, 5), Ok);
}

// Surround colours are passed with a count that goes in and comes out. The brush keeps its first
// failure and repeats it from later setters and getters, so each stage that needs a true result
// starts with a new brush on the same path.
TEST(GdipStatus, PathGradientSurroundColorsProtocol) {
  TGPGraphicsPath path;
  path.AddLine(0, 0, 10, 0);
  // This line starts away from the end of the first one, so the path joins them with an edge:
  // (0,0), (10,0), (10,10), (0,10), the four points counted below.
  path.AddLine(10, 10, 0, 10);
  path.CloseFigure();
  TGPPathGradientBrush brush(&path);
  ASSERT_EQ(brush.GetPointCount(), 4);
  const ARGB colors[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF000000};
  // One more colour than the path has points, which is refused; a refused call must leave the
  // count as the caller set it.
  int count = 5;
  EXPECT_EQ(brush.SetSurroundColors(colors, count), InvalidParameter);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(brush.SetSurroundColors(nullptr, count), InvalidParameter);
  EXPECT_EQ(count, 5);
  count = 2;
  // The brush reports its last status: still the earlier failure.
  EXPECT_EQ(brush.SetSurroundColors(colors, count), InvalidParameter);
  EXPECT_EQ(count, 2);
  ARGB back[4] = {};
  int room = 1;
  // Reports the failure kept from the setters, not the short buffer; the fresh brush below shows
  // the status for a short buffer.
  EXPECT_EQ(brush.GetSurroundColors(back, room), InvalidParameter);
  TGPPathGradientBrush fresh(&path);
  count = 2;
  EXPECT_EQ(fresh.SetSurroundColors(colors, count), Ok);
  // Two colours were set, so a buffer of one is too small.
  room = 1;
  EXPECT_EQ(fresh.GetSurroundColors(back, room), InsufficientBuffer);
  TGPPathGradientBrush other(&path);
  count = 2;
  ASSERT_EQ(other.SetSurroundColors(colors, count), Ok);
  // Room for four goes in and the number of colours really set, two, comes out.
  room = 4;
  EXPECT_EQ(other.GetSurroundColors(back, room), Ok);
  EXPECT_EQ(room, 2);
  EXPECT_EQ(back[0], colors[0]);
  EXPECT_EQ(back[1], colors[1]);
  ARGB center = 0;
  EXPECT_EQ(other.SetCenterColor(0x80112233), Ok);
  EXPECT_EQ(other.GetCenterColor(center), Ok);
  EXPECT_EQ(center, 0x80112233u);
  TGPPoint pt{};
  // The point is set in floats and read back in integers by rounding to nearest: 3.4 gives 3 and
  // 6.6 gives 7, where cutting off the fraction would give 6.
  EXPECT_EQ(other.SetCenterPoint(TGPPointF{3.4f, 6.6f}), Ok);
  EXPECT_EQ(other.GetCenterPoint(pt), Ok);
  EXPECT_EQ(pt.X, 3);
  EXPECT_EQ(pt.Y, 7);
}

// Each property is set to something other than its plain default, so that a property left out of
// the copy shows up. The source is then changed to prove that the two formats share no native
// object.
TEST(GdipStatus, StringFormatAssignClonesOrAsserts) {
  TGPStringFormat src(StringFormatFlagsNoWrap);
  src.SetAlignment(StringAlignmentFar);
  src.SetLineAlignment(StringAlignmentCenter);
  src.SetTrimming(StringTrimmingEllipsisPath);
  src.SetHotkeyPrefix(HotkeyPrefixHide);
  TGPStringFormat dst;
  dst.Assign(&src);
  EXPECT_EQ(dst.GetAlignment(), StringAlignmentFar);
  EXPECT_EQ(dst.GetLineAlignment(), StringAlignmentCenter);
  EXPECT_EQ(dst.GetTrimming(), StringTrimmingEllipsisPath);
  EXPECT_EQ(dst.GetHotkeyPrefix(), HotkeyPrefixHide);
  src.SetAlignment(StringAlignmentNear);  // a clone, not a share
  EXPECT_EQ(dst.GetAlignment(), StringAlignmentFar);
  try {
    dst.Assign(nullptr);
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& e) {
    // The text is matched only up to the word before the line number, so the check survives edits
    // that move the assertion.
    EXPECT_NE(e.Message().find("Assertion failure (advgdip, line "), AnsiString::npos) << e.Message();
  }
  EXPECT_EQ(dst.GetAlignment(), StringAlignmentFar);  // untouched by the refused call
}

TEST(GdipFill, LinearGradientEndsAndMiddle) {
  struct Case {
    LinearGradientMode mode;
    POINT first, last, middle;
  } cases[] = {
      {LinearGradientModeHorizontal, {10, 20}, {109, 20}, {60, 20}},
      {LinearGradientModeVertical, {50, 10}, {50, 49}, {50, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Surface s(130, 60);
    TGPGraphics g(s.dc());
    // Covers x 10 to 109 and y 10 to 49, as the right and bottom edges are exclusive. The first
    // and last probes of each case sit on these outermost pixels, where the gradient must be
    // within 8 of its pure end colours.
    TGPRectF r = MakeRect(10, 10, 100, 40);
    TGPLinearGradientBrush brush(r, MakeColor(255, 0, 0), MakeColor(0, 0, 255), c.mode);
    ASSERT_EQ(g.FillRectangle(&brush, r), Ok);
    EXPECT_LE(Diff(s.Px(c.first.x, c.first.y), RGB(255, 0, 0)), 8);
    EXPECT_LE(Diff(s.Px(c.last.x, c.last.y), RGB(0, 0, 255)), 8);
    EXPECT_LE(Diff(s.Px(c.middle.x, c.middle.y), RGB(127, 0, 127)), 8);
    // This pixel and the next one lie just outside two opposite corners and must keep the white
    // background, so a fill one pixel too large is caught.
    EXPECT_EQ(s.Px(9, 9), RGB(255, 255, 255));
    EXPECT_EQ(s.Px(110, 50), RGB(255, 255, 255));
  }
}

TEST(GdipFill, PathGradientCentreAndEdgesOfRoundedRect) {
  Surface s(120, 60, RGB(128, 128, 128));
  TGPGraphics g(s.dc());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPGraphicsPath path;
  RoundRectPath(path, 10, 10, 100, 40, 8);
  TGPPathGradientBrush brush(&path);
  brush.SetCenterColor(MakeColor(255, 255, 255));
  ARGB blue = MakeColor(0, 0, 255);
  // A single colour is enough for the whole outline: the probes near the top and left edges both
  // expect blue.
  int one = 1;
  ASSERT_EQ(brush.SetSurroundColors(&blue, one), Ok);
  brush.SetCenterPoint(TGPPointF{60, 30});
  // A rectangle fill with a path gradient paints only inside the path.
  ASSERT_EQ(g.FillRectangle(&brush, 0, 0, 120, 60), Ok);
  EXPECT_LE(Diff(s.Px(60, 30), RGB(255, 255, 255)), 12);
  EXPECT_LE(Diff(s.Px(60, 11), RGB(0, 0, 255)), 40);
  EXPECT_LE(Diff(s.Px(11, 30), RGB(0, 0, 255)), 40);
  // The left edge is at x 10 and the centre at 60, so 35 is midway between blue and white: blue
  // stays near 255 while red and green come to about 127. The wide limits of 80 and 180 allow for
  // differences in blending.
  COLORREF half = s.Px(35, 30);  // halfway from centre to the left edge
  EXPECT_GT(GetBValue(half), 200);
  EXPECT_GT(GetRValue(half), 80);
  EXPECT_LT(GetRValue(half), 180);
  EXPECT_EQ(s.Px(11, 11), RGB(128, 128, 128));  // cut corner
  EXPECT_EQ(s.Px(5, 30), RGB(128, 128, 128));
}

TEST(GdipFill, PathGradientSurroundColourPerPoint) {
  Surface s(100, 100, RGB(0, 0, 0));
  TGPGraphics g(s.dc());
  TGPGraphicsPath path;
  const TGPPointF square[4] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
  path.AddPolygon(square, 4);
  // No centre point is given here, unlike the test above; the probe at (50,50) checks that the
  // centre colour then lands in the middle of the square.
  TGPPathGradientBrush brush(&path);
  const ARGB colors[4] = {MakeColor(255, 0, 0), MakeColor(0, 255, 0), MakeColor(0, 0, 255), MakeColor(255, 255, 0)};
  int n = 4;
  ASSERT_EQ(brush.SetSurroundColors(colors, n), Ok);
  brush.SetCenterColor(MakeColor(128, 128, 128));
  ASSERT_EQ(g.FillPath(&brush, &path), Ok);
  // The probes stand two pixels in from the corners, where some of the neighbouring and centre
  // colours is already mixed in, hence the tolerance of 30.
  const std::pair<POINT, COLORREF> corners[] = {{{12, 12}, RGB(255, 0, 0)},
                                                {{87, 12}, RGB(0, 255, 0)},
                                                {{87, 87}, RGB(0, 0, 255)},
                                                {{12, 87}, RGB(255, 255, 0)}};
  for (auto [p, c] : corners) EXPECT_LE(Diff(s.Px(p.x, p.y), c), 30) << p.x << "," << p.y;
  EXPECT_LE(Diff(s.Px(50, 50), RGB(128, 128, 128)), 12);
}

TEST(GdipClip, RegionsWithHolesUnionsAndRectangles) {
  // Fill everything black through a clip and see which pixels were reached.
  struct Probe {
    int x, y;
    bool black;
  };
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas can capture nothing and get the graphics as their
    // argument. An ASSERT that fails inside one leaves only the lambda; the fill and the probes
    // still run.
    void (*clip)(TGPGraphics&);
    std::vector<Probe> probes;
  } cases[] = {
      {"rectangle minus an ellipse",
       [](TGPGraphics& g) {
         TGPRegion region(MakeRect(10, 10, 80, 40));
         TGPGraphicsPath hole;
         // The ellipse spans x 35 to 65 and y 15 to 45, inside the rectangle, so (50,30) is in the
         // hole while probes near the rectangle's corners are painted.
         hole.AddEllipse(35, 15, 30, 30);
         ASSERT_EQ(region.Exclude(&hole), Ok);
         ASSERT_EQ(g.SetClip(&region), Ok);
       },
       {{12, 12, true}, {87, 47, true}, {50, 30, false}, {5, 5, false}, {95, 30, false}}},
      {"excluded rectangle",
       [](TGPGraphics& g) { ASSERT_EQ(g.ExcludeClip(MakeRect(20, 20, 10, 10)), Ok); },
       {{5, 5, true}, {25, 25, false}, {30, 30, true}, {19, 25, true}}},
      {"union of two rectangles",
       [](TGPGraphics& g) {
         TGPRegion a(MakeRect(0, 0, 20, 20));
         TGPRegion b(MakeRect(60, 30, 20, 20));
         // The union changes the first region in place. The probe at (40,25) lies between the two
         // rectangles, so it would turn black if the union were only a bounding box.
         ASSERT_EQ(a.Union(&b), Ok);
         ASSERT_EQ(g.SetClip(&a), Ok);
       },
       {{5, 5, true}, {70, 40, true}, {40, 25, false}, {25, 5, false}, {85, 45, false}}},
      {"excluded region after a path clip",
       [](TGPGraphics& g) {
         TGPGraphicsPath outer;
         outer.AddEllipse(0, 0, 100, 60);
         TGPRegion in(&outer);
         ASSERT_EQ(g.SetClip(&in), Ok);
         // A band over rows 25 to 34 across the full width: it cuts the ellipse in two, leaving
         // (50,10) and (50,50) painted and (50,30) white.
         TGPRegion bar(MakeRect(0, 25, 100, 10));
         ASSERT_EQ(g.ExcludeClip(&bar), Ok);
       },
       {{50, 10, true}, {50, 30, false}, {50, 50, true}, {2, 2, false}}},
      {"reset clip",
       [](TGPGraphics& g) {
         // Excludes the entire surface first, so any black pixel afterwards can only come from the
         // reset.
         ASSERT_EQ(g.ExcludeClip(MakeRect(0, 0, 100, 60)), Ok);
         ASSERT_EQ(g.ResetClip(), Ok);
       },
       {{0, 0, true}, {99, 59, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(100, 60);
    TGPGraphics g(s.dc());
    c.clip(g);
    TGPSolidBrush black(MakeColor(0, 0, 0));
    // The same full-surface fill serves every case, so whatever stays white was kept out by the
    // clip.
    ASSERT_EQ(g.FillRectangle(&black, 0, 0, 100, 60), Ok);
    for (const Probe& p : c.probes)
      EXPECT_EQ(s.Px(p.x, p.y), p.black ? RGB(0, 0, 0) : RGB(255, 255, 255)) << p.x << "," << p.y;
  }
}

TEST(GdipClip, SmallShapesNearAHoleOrInsideARectangle) {
  // Calls that draw away from a hole, or wholly inside a clip rectangle, and calls that cross.
  Surface s(100, 60);
  TGPGraphics g(s.dc());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPRegion region(MakeRect(0, 0, 100, 60));
  TGPGraphicsPath hole;
  // The hole spans x 40 to 60 and y 20 to 40. The first fill below stays clear of it, the second
  // crosses its upper edge and the line runs right through it, so both plain and clipped drawing
  // are tried.
  hole.AddEllipse(40, 20, 20, 20);
  region.Exclude(&hole);
  ASSERT_EQ(g.SetClip(&region), Ok);
  TGPSolidBrush black(MakeColor(0, 0, 0));
  g.FillRectangle(&black, 5, 5, 10, 10);
  g.FillRectangle(&black, 45, 12, 10, 20);
  TGPPen pen(MakeColor(0, 0, 0), 3);
  TGPGraphicsPath line;
  line.AddLine(30, 30, 70, 30);
  // The line runs from x 30 to 70 at y 30: x 33 and 67 are on the parts outside the hole and must
  // be inked, x 50 must stay white.
  g.DrawPath(&pen, &line);
  EXPECT_EQ(s.Px(10, 10), RGB(0, 0, 0));
  EXPECT_EQ(s.Px(50, 15), RGB(0, 0, 0));
  EXPECT_EQ(s.Px(50, 26), RGB(255, 255, 255));  // inside the hole
  EXPECT_EQ(s.Px(33, 30), RGB(0, 0, 0));
  EXPECT_EQ(s.Px(50, 30), RGB(255, 255, 255));
  EXPECT_EQ(s.Px(67, 30), RGB(0, 0, 0));
  Surface t(60, 60);
  TGPGraphics h(t.dc());
  TGPRegion box(MakeRect(10, 10, 30, 30));
  ASSERT_EQ(h.SetClip(&box), Ok);
  h.FillRectangle(&black, 15, 15, 5, 5);
  // Spans 35 to 44 both ways while the clip ends at 39, so (37,37) is painted and (42,42) is cut
  // off.
  h.FillRectangle(&black, 35, 35, 10, 10);
  EXPECT_EQ(t.Px(17, 17), RGB(0, 0, 0));
  EXPECT_EQ(t.Px(37, 37), RGB(0, 0, 0));
  EXPECT_EQ(t.Px(42, 42), RGB(255, 255, 255));
}

TEST(GdipPen, DashStylesLeaveGaps) {
  struct Case {
    DashStyle style;
    // A dash is three pixels, a dot one and each gap one: dash-dot is 3+1+1+1, a period of 6 with
    // 4 inked.
    int period;  // pixels of one dash and its gap at width 1
    int ink;
  } cases[] = {
      {DashStyleSolid, 1, 1}, {DashStyleDash, 4, 3}, {DashStyleDot, 2, 1}, {DashStyleDashDot, 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    Surface s(100, 10);
    TGPGraphics g(s.dc());
    TGPPen pen(MakeColor(0, 0, 0), 1);
    ASSERT_EQ(pen.SetDashStyle(c.style), Ok);
    EXPECT_EQ(pen.GetDashStyle(), c.style);
    TGPGraphicsPath line;
    // 96 is a multiple of every period in the table, so the line holds whole patterns and the
    // expected ink is exact: 96 * 3 / 4 = 72 for dashes, 96 * 4 / 6 = 64 for dash-dot.
    line.AddLine(0, 5, 96, 5);
    ASSERT_EQ(g.DrawPath(&pen, &line), Ok);
    int inked = 0;
    for (int x = 0; x < 96; ++x) inked += s.Px(x, 5) == RGB(0, 0, 0);
    EXPECT_NEAR(inked, 96 * c.ink / c.period, 2);
    // Checks the rhythm as well as the amount: every pixel must equal the one a period later,
    // which a right total with uneven gaps would fail.
    for (int x = 0; x + c.period < 96; ++x) EXPECT_EQ(s.Px(x, 5), s.Px(x + c.period, 5)) << x;
    EXPECT_EQ(s.Px(10, 4), RGB(255, 255, 255));
  }
}

TEST(GdipImage, RotateAndFlipMoveThePixels) {
  // The fixture is 4 x 3 with a red pixel at its top-left.
  struct Case {
    RotateFlipType type;
    UINT w, h;
    // Where the red pixel ends up. Rotation is clockwise and comes before the flip: a quarter turn
    // takes (0,0) to (2,0) in the 3 x 4 result, and a half turn to (3,2) followed by a horizontal
    // flip gives (0,2).
    POINT red;
  } cases[] = {
      {RotateNoneFlipNone, 4, 3, {0, 0}}, {Rotate90FlipNone, 3, 4, {2, 0}}, {Rotate180FlipNone, 4, 3, {3, 2}},
      {Rotate270FlipNone, 3, 4, {0, 3}},  {RotateNoneFlipX, 4, 3, {3, 0}},  {Rotate180FlipX, 4, 3, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    // Declared before the image so that the stream outlives it.
    TMemoryStream ms;
    TGPImage image(StreamOf(ms, fixtures::Png()));
    ASSERT_EQ(image.GetFormat(), ifPNG);
    ASSERT_EQ(image.RotateFlip(c.type), Ok);
    EXPECT_EQ(image.GetWidth(), c.w);
    EXPECT_EQ(image.GetHeight(), c.h);
    Surface s(10, 10);
    TGPGraphics g(s.dc());
    // Drawn one pixel in from the corner, which is why the probe adds 1 to both coordinates.
    ASSERT_EQ(g.DrawImage(&image, 1, 1), Ok);
    EXPECT_EQ(s.Px(1 + c.red.x, 1 + c.red.y), RGB(255, 0, 0));
  }
}

TEST(GdipImage, FormatsSizesAndBitmapPixels) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    TGPImageFormat format;
    UINT w, h;
  } cases[] = {
      {"bmp", fixtures::Bmp(), ifBMP, 4, 3},   {"png", fixtures::Png(), ifPNG, 4, 3},
      {"jpeg", fixtures::Jpeg(), ifJPEG, 16, 16}, {"gif", fixtures::Gif(), ifGIF, 2, 2},
      {"not an image", {'E', 'M', 'F', 0, 1, 2, 3}, ifUndefined, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream ms;
    TGPImage image(StreamOf(ms, c.bytes));
    EXPECT_EQ(image.GetFormat(), c.format);
    EXPECT_EQ(image.GetWidth(), c.w);
    EXPECT_EQ(image.GetHeight(), c.h);
  }
  // From a file by its (wide) name; a missing file gives the neutral answers.
  auto png = fixtures::Png();
  // The process id keeps test runs going on at the same time from using each other's file.
  auto path = std::filesystem::temp_directory_path() / ("rk4t-gdip-" + std::to_string(::getpid()) + ".png");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the image opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  {
    // The images live in their own block so that they are gone before the file is removed.
    TGPImage fromFile(Utf8ToWide(path.string()));
    EXPECT_EQ(fromFile.GetFormat(), ifPNG);
    EXPECT_EQ(fromFile.GetWidth(), 4u);
    TGPImage missing(u"/nonexistent/rk4t/none.png");
    EXPECT_EQ(missing.GetFormat(), ifUndefined);
    EXPECT_EQ(missing.GetWidth(), 0u);
    EXPECT_EQ(missing.GetHeight(), 0u);
  }
  std::filesystem::remove(path);
  TGPBitmap bmp(3, 2);
  ARGB px = 0;
  ASSERT_EQ(bmp.SetPixel(2, 1, 0xFF102030), Ok);
  ASSERT_EQ(bmp.GetPixel(2, 1, px), Ok);
  EXPECT_EQ(px, 0xFF102030u);
  // Columns run from 0 to 2 in a bitmap three wide, so x 3 is the first one out of range.
  EXPECT_EQ(bmp.GetPixel(3, 0, px), InvalidParameter);
  TMemoryStream ms;
  // FromStream hands over a new object that the caller must delete, hence the unique_ptr.
  std::unique_ptr<TGPBitmap> fromStream(TGPBitmap::FromStream(StreamOf(ms, fixtures::Png())));
  ASSERT_EQ(fromStream->GetPixel(1, 0, px), Ok);
  EXPECT_EQ(px, 0xFF00FF00u);
}

// ---- text ----

namespace {

// The order of members matters: the font is built from the address of the family, which must
// therefore be constructed first.
struct TextKit {
  TGPFontFamily family{u"Tahoma"};
  TGPFont font{&family, 10, FontStyleRegular, UnitPoint};
  TGPSolidBrush ink{MakeColor(0, 0, 0)};
};

struct Drawn {
  TGPRectF measured;
  int fitted, lines;
  RECT ink;
};

// Measures and draws with the same font, box and format, so the two results can be compared. The
// box must fit in the w by h surface or the ink is cut by its edge. The checks are EXPECT because
// ASSERT cannot be used in a function that returns a value. Length -1 means the whole text.
Drawn MeasureAndDraw(const WideString& text, const TGPRectF& box, TGPStringFormat& fmt, int w = 200, int h = 80) {
  TextKit kit;
  Surface s(w, h);
  TGPGraphics g(s.dc());
  Drawn d{};
  EXPECT_EQ(g.MeasureString(text, -1, &kit.font, box, &fmt, d.measured, &d.fitted, &d.lines), Ok);
  EXPECT_EQ(g.DrawString(text, -1, &kit.font, box, &fmt, &kit.ink), Ok);
  d.ink = s.Ink();
  return d;
}

// The ink lies inside the measured box and fills most of its width.
void ExpectInkInsideMeasure(const Drawn& d) {
  // Stops only this helper; the calling test carries on with its own checks.
  ASSERT_GT(d.ink.right, 0) << "nothing drawn";
  EXPECT_GE(d.ink.left, int(std::floor(d.measured.X)) - 1);
  EXPECT_LE(d.ink.right, int(std::ceil(d.measured.X + d.measured.Width)) + 1);
  EXPECT_GE(d.ink.top, int(std::floor(d.measured.Y)) - 1);
  EXPECT_LE(d.ink.bottom, int(std::ceil(d.measured.Y + d.measured.Height)) + 1);
  // Guards against a measure that is far too wide, which the containment checks above would let
  // through; the 4 pixels allow for blank space at the sides of the glyphs.
  EXPECT_GE(d.ink.right - d.ink.left, d.measured.Width - 4);
}

}  // namespace

TEST(GdipText, AlignmentsPlaceMeasuredAndDrawnTextAlike) {
  const TGPRectF box = MakeRect(10, 10, 180, 60);
  for (StringAlignment h : {StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar})
    for (StringAlignment v : {StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar}) {
      SCOPED_TRACE(std::to_string(h) + "/" + std::to_string(v));
      TGPStringFormat fmt;
      fmt.SetAlignment(h);
      fmt.SetLineAlignment(v);
      Drawn d = MeasureAndDraw(u"Отчёт HX", box, fmt);
      ExpectInkInsideMeasure(d);
      EXPECT_EQ(d.lines, 1);
      // Five letters, the space and two more letters: all of the text fits.
      EXPECT_EQ(d.fitted, 8);
      double cx = (d.ink.left + d.ink.right) / 2.0, cy = (d.ink.top + d.ink.bottom) / 2.0;
      // The expected centre of the ink. Near and far lean on the measured width, while the centred
      // case needs only the box: 10 + 180 / 2 = 100.
      double wantX = h == StringAlignmentNear ? box.X + d.measured.Width / 2
                     : h == StringAlignmentCenter ? box.X + box.Width / 2
                                                  : box.X + box.Width - d.measured.Width / 2;
      double wantY = v == StringAlignmentNear ? box.Y + d.measured.Height / 2
                     : v == StringAlignmentCenter ? box.Y + box.Height / 2
                                                  : box.Y + box.Height - d.measured.Height / 2;
      EXPECT_NEAR(cx, wantX, 3);
      EXPECT_NEAR(cy, wantY, 4);
    }
}

TEST(GdipText, WrappingCountsLinesAndFittedCharacters) {
  TGPStringFormat fmt;
  const WideString text = u"one two three four five six seven";
  Drawn d = MeasureAndDraw(text, MakeRect(0, 0, 70, 200), fmt, 80, 200);
  ExpectInkInsideMeasure(d);
  EXPECT_GT(d.lines, 2);
  EXPECT_EQ(d.fitted, int(text.size()));
  // A box two lines high with whole lines only: the rest is not fitted.
  TGPStringFormat limited(StringFormatFlagsLineLimit);
  TextKit kit;
  Surface s(80, 200);
  TGPGraphics g(s.dc());
  TGPRectF one{};
  int fitted = 0, lines = 0;
  // The zero height sets no limit, so all lines are measured, and dividing the total height by
  // their number gives the height of one line.
  g.MeasureString(text, -1, &kit.font, MakeRect(0, 0, 70, 0), &fmt, one, &fitted, &lines);
  float lineHeight = one.Height / lines;
  // Two and a half lines leave room for part of a third, which the line limit flag must drop, so
  // exactly two are counted.
  Drawn two = MeasureAndDraw(text, MakeRect(0, 0, 70, lineHeight * 2.5f), limited, 80, 200);
  EXPECT_EQ(two.lines, 2);
  EXPECT_LT(two.fitted, int(text.size()));
  EXPECT_GT(two.fitted, 3);
  ExpectInkInsideMeasure(two);
}

TEST(GdipText, TrimmingKindsCutWhereMeasured) {
  const WideString text = u"Длинный текст для обрезки C:\\folder\\file.txt";
  const TGPRectF box = MakeRect(5, 5, 120, 20);
  struct Case {
    StringTrimming trimming;
    bool ellipsis;
  } cases[] = {
      {StringTrimmingNone, false},          {StringTrimmingCharacter, false},
      {StringTrimmingWord, false},          {StringTrimmingEllipsisCharacter, true},
      {StringTrimmingEllipsisWord, true},   {StringTrimmingEllipsisPath, true},
  };
  // Keeps each result by its trimming kind, since the comparisons after the loop need the widths
  // of different kinds side by side.
  std::map<int, Drawn> results;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.trimming));
    TGPStringFormat fmt(StringFormatFlagsNoWrap);
    fmt.SetTrimming(c.trimming);
    Drawn d = MeasureAndDraw(text, box, fmt);
    ExpectInkInsideMeasure(d);
    EXPECT_LE(d.measured.Width, box.Width + 0.01f);
    EXPECT_LE(d.ink.right, int(box.X + box.Width));
    EXPECT_EQ(d.lines, 1);
    results[c.trimming] = d;
  }
  // Word trimming ends at a word, so it is no wider than character trimming.
  EXPECT_LE(results[StringTrimmingWord].measured.Width, results[StringTrimmingCharacter].measured.Width);
  EXPECT_LE(results[StringTrimmingEllipsisWord].measured.Width,
            results[StringTrimmingEllipsisCharacter].measured.Width);
  // Without trimming the text runs to the edge and is clipped there.
  EXPECT_GE(results[StringTrimmingNone].ink.right, int(box.X + box.Width) - 2);
}

TEST(GdipText, EllipsisPathKeepsTheFileName) {
  // Two long paths that end in the same file name, right-aligned: path trimming keeps the name, so
  // the right ends of both drawings are alike; character trimming keeps the starts, which differ.
  const WideString first = u"C:\\very\\long\\folder\\name\\file.txt";
  const WideString second = u"D:\\another\\deep\\place\\file.txt";
  const TGPRectF box = MakeRect(0, 0, 90, 20);
  auto rightEndsAlike = [&](StringTrimming trimming) {
    TGPStringFormat fmt(StringFormatFlagsNoWrap);
    fmt.SetTrimming(trimming);
    // Right alignment puts the ends of both texts at the same edge, so equal file names fall on
    // equal pixels.
    fmt.SetAlignment(StringAlignmentFar);
    Drawn d = MeasureAndDraw(first, box, fmt);
    ExpectInkInsideMeasure(d);
    TextKit kit;
    Surface sa(100, 20), sb(100, 20);
    TGPGraphics ga(sa.dc()), gb(sb.dc());
    ga.DrawString(first, -1, &kit.font, box, &fmt, &kit.ink);
    gb.DrawString(second, -1, &kit.font, box, &fmt, &kit.ink);
    RECT ia = sa.Ink(), ib = sb.Ink();
    if (ia.right != ib.right) return false;
    // Compares the last 30 columns over the full height, which lie within the file name if it was
    // kept.
    for (int x = ia.right - 30; x < ia.right; ++x)
      for (int y = 0; y < 20; ++y)
        if (sa.Px(x, y) != sb.Px(x, y)) return false;
    return true;
  };
  EXPECT_TRUE(rightEndsAlike(StringTrimmingEllipsisPath));
  // The counterpart that shows the comparison can fail: if this were true as well, the check above
  // would prove nothing.
  EXPECT_FALSE(rightEndsAlike(StringTrimmingEllipsisCharacter));
}

TEST(GdipText, HotkeyPrefixKinds) {
  const TGPRectF box = MakeRect(0, 0, 150, 30);
  struct Case {
    HotkeyPrefix kind;
    const char16_t* text;
  } cases[] = {{HotkeyPrefixNone, u"&Файл"}, {HotkeyPrefixHide, u"&Файл"}, {HotkeyPrefixShow, u"&Файл"},
               {HotkeyPrefixHide, u"Файл"}};
  // Results in table order, used by index below: 0 is None, 1 Hide, 2 Show and 3 the same word
  // without an ampersand.
  std::vector<Drawn> r;
  for (const Case& c : cases) {
    TGPStringFormat fmt;
    fmt.SetHotkeyPrefix(c.kind);
    r.push_back(MeasureAndDraw(c.text, box, fmt));
    ExpectInkInsideMeasure(r.back());
    // The prefix counts as fitted even when it is not drawn: 5 for the texts with the ampersand in
    // every mode, 4 for the one without.
    EXPECT_EQ(r.back().fitted, int(std::u16string_view(c.text).size()));
  }
  // None draws the "&"; Hide and Show take it out, Show underlines the next letter.
  EXPECT_GT(r[0].measured.Width, r[1].measured.Width + 3);
  EXPECT_EQ(r[1].measured.Width, r[3].measured.Width);
  EXPECT_EQ(r[1].ink.right, r[3].ink.right);
  EXPECT_EQ(r[2].measured.Width, r[1].measured.Width);
  // The underline lies below the letters, so it shows as ink further down.
  EXPECT_GT(r[2].ink.bottom, r[1].ink.bottom);
  // "&&" is one visible ampersand in every prefix mode but None.
  TGPStringFormat hide;
  hide.SetHotkeyPrefix(HotkeyPrefixHide);
  TGPStringFormat none;
  Drawn dbl = MeasureAndDraw(u"A&&B", box, hide);
  Drawn plain = MeasureAndDraw(u"A&B", box, none);
  EXPECT_EQ(dbl.measured.Width, plain.measured.Width);
}

TEST(GdipText, AnsiTextIsWindows1251) {
  TextKit kit;
  Surface a(120, 30), b(120, 30);
  TGPStringFormat fmt;
  {
    // Both graphics end with this block, before the surfaces are compared.
    TGPGraphics ga(a.dc()), gb(b.dc());
    EXPECT_EQ(ga.DrawString("Журнал"_a, -1, &kit.font, MakeRect(0, 0, 120, 30), &fmt, &kit.ink), Ok);
    EXPECT_EQ(gb.DrawString(WideString(u"Журнал"), -1, &kit.font, MakeRect(0, 0, 120, 30), &fmt, &kit.ink), Ok);
    // A length shorter than the text draws only its start.
    TGPRectF part{}, whole{};
    // Three of the six letters, so the width must fall between nothing and that of the whole word.
    ga.MeasureString("Журнал"_a, 3, &kit.font, MakeRect(0, 0, 120, 30), &fmt, part);
    ga.MeasureString("Журнал"_a, -1, &kit.font, MakeRect(0, 0, 120, 30), &fmt, whole);
    EXPECT_LT(part.Width, whole.Width);
    EXPECT_GT(part.Width, 0);
  }
  // Without this check two blank surfaces would pass the pixel comparison below.
  EXPECT_FALSE(a.Blank());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(a.Px(x, y), b.Px(x, y)) << x << "," << y;
  // An empty text draws nothing and is no failure.
  Surface c(50, 20);
  TGPGraphics gc(c.dc());
  EXPECT_EQ(gc.DrawString(AnsiString(), -1, &kit.font, MakeRect(0, 0, 50, 20), &fmt, &kit.ink), Ok);
  EXPECT_TRUE(c.Blank());
}

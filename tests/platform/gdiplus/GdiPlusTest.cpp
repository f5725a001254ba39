// The GDI+ flat-API stand-in: statuses, anti-aliasing, gradients, clipping, text and images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../graphics/ImageFixtures.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/Streams.h"

namespace {

// Tests draw through g onto a white W by H bitmap selected into dc and read the result back with
// Px. Anything that starts a second drawing on the same bitmap has to whiten it again with PatBlt,
// or the old pixels are counted too.
class GdiPlus : public ::testing::Test {
 protected:
  static constexpr int W = 100, H = 60;
  void SetUp() override {
    GdiplusStartupInput in;
    ASSERT_EQ(GdiplusStartup(&token, &in, nullptr), Ok);
    dc = CreateCompatibleDC(nullptr);
    // The bitmap is made to match the screen DC, not dc: a new memory DC holds a 1 by 1 monochrome
    // bitmap, and one compatible with it would have no colours.
    bmp = CreateCompatibleBitmap(GetScreenDC(), W, H);
    old = SelectObject(dc, bmp);
    PatBlt(dc, 0, 0, W, H, WHITENESS);
    ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  }
  void TearDown() override {
    // The graphics goes before the DC it draws on, the bitmap is deselected before it is deleted,
    // and the shutdown comes last because the GDI+ calls need a started library.
    GdipDeleteGraphics(g);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    GdiplusShutdown(token);
  }
  COLORREF Px(int x, int y) { return GetPixel(dc, x, y); }
  // The colour is 0xAARRGGBB, while Px gives a COLORREF without alpha. The caller owns the brush
  // and frees it with GdipDeleteBrush.
  GpBrush* Solid(ARGB c) {
    GpSolidFill* b = nullptr;
    GdipCreateSolidFill(c, &b);
    return AsBrush(b);
  }
  std::uintptr_t token = 0;
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  GpGraphics* g = nullptr;
};

// Anything but pure black or white counts, so with a black brush on white it finds the partly
// covered pixels.
bool Grey(COLORREF c) { return c != RGB(255, 255, 255) && c != RGB(0, 0, 0); }

}  // namespace

// A plain TEST, because the fixture would already have started the library.
TEST(GdiPlusStartup, NothingWorksBeforeStartUp) {
  GpPath* path = nullptr;
  EXPECT_EQ(GdipCreatePath(FillModeAlternate, &path), GdiplusNotInitialized);
  EXPECT_EQ(GdipAlloc(16), nullptr);
  GdiplusStartupInput in;
  // A refused version leaves the library unstarted, and the same input with version 1 then
  // succeeds.
  in.GdiplusVersion = 2;
  std::uintptr_t token = 0;
  EXPECT_EQ(GdiplusStartup(&token, &in, nullptr), UnsupportedGdiplusVersion);
  in.GdiplusVersion = 1;
  GdiplusStartupOutput out;
  ASSERT_EQ(GdiplusStartup(&token, &in, &out), Ok);
  void* p = GdipAlloc(16);
  EXPECT_NE(p, nullptr);
  GdipFree(p);
  EXPECT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  GdipDeletePath(path);
  GdiplusShutdown(token);
}

TEST_F(GdiPlus, AntiAliasedPathFill) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  GdipAddPathEllipse(path, 10, 10, 40, 40);
  GpBrush* black = Solid(0xFF000000);
  // Without smoothing: only pure pixels.
  ASSERT_EQ(GdipFillPath(g, black, path), Ok);
  // The bools add up as 0 or 1. A circle of radius 20 has an area of about 1257 pixels; the
  // tolerance of 40 allows for rim pixels that fall to either side.
  int grey = 0, full = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      grey += Grey(Px(x, y));
      full += Px(x, y) == RGB(0, 0, 0);
    }
  EXPECT_EQ(grey, 0);
  EXPECT_NEAR(full, 1257, 40) << "pi * 20^2";
  // Anti-aliased: the rim is grey, the middle solid, the outside untouched.
  PatBlt(dc, 0, 0, W, H, WHITENESS);
  ASSERT_EQ(GdipSetSmoothingMode(g, SmoothingModeAntiAlias), Ok);
  // The start value of -1 shows that the getter really wrote the mode.
  int mode = -1;
  GdipGetSmoothingMode(g, &mode);
  EXPECT_EQ(mode, SmoothingModeAntiAlias);
  GdipFillPath(g, black, path);
  grey = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) grey += Grey(Px(x, y));
  EXPECT_GT(grey, 40);
  EXPECT_EQ(Px(30, 30), RGB(0, 0, 0));
  EXPECT_EQ(Px(5, 5), RGB(255, 255, 255));
  // Half-transparent brushes blend.
  PatBlt(dc, 0, 0, W, H, WHITENESS);
  // Alpha 0x80 is 128 of 255, so white's green of 255 falls to 255 * 127 / 255 = 127, while red is
  // 255 in both colours and stays there.
  GpBrush* half = Solid(0x80FF0000);
  GdipFillRectangle(g, half, 60, 10, 20, 20);
  COLORREF c = Px(70, 20);
  EXPECT_EQ(GetRValue(c), 255);
  EXPECT_NEAR(GetGValue(c), 127, 2);
  // A stroked path: the pen's width shows.
  PatBlt(dc, 0, 0, W, H, WHITENESS);
  GdipSetSmoothingMode(g, SmoothingModeNone);
  GpPen* pen = nullptr;
  // A 3 pixel pen centred on y = 40 reaches from 38.5 to 41.5, which is rows 39 to 41; row 43
  // stays white.
  GdipCreatePen1(0xFF0000FF, 3, UnitPixel, &pen);
  GpPath* line = nullptr;
  GdipCreatePath(FillModeAlternate, &line);
  GdipAddPathLine(line, 10, 40, 90, 40);
  EXPECT_EQ(GdipDrawPath(g, pen, line), Ok);
  EXPECT_EQ(Px(50, 39), RGB(0, 0, 255));
  EXPECT_EQ(Px(50, 41), RGB(0, 0, 255));
  EXPECT_EQ(Px(50, 43), RGB(255, 255, 255));
  // Absent objects: the call answers InvalidParameter and draws nothing.
  EXPECT_EQ(GdipDrawPath(g, nullptr, line), InvalidParameter);
  EXPECT_EQ(GdipDrawPath(g, pen, nullptr), InvalidParameter);
  GdipDeletePen(pen);
  GdipDeletePath(line);
  GdipDeleteBrush(half);
  GdipDeleteBrush(black);
  GdipDeletePath(path);
}

TEST_F(GdiPlus, GradientBrushes) {
  GpRectF r{0, 0, 100, 60};
  GpLineGradient* lin = nullptr;
  ASSERT_EQ(GdipCreateLineBrushFromRect(&r, 0xFFFF0000, 0xFF0000FF, LinearGradientModeHorizontal, WrapModeTile, &lin),
            Ok);
  // Pixel centres lie on whole coordinates, so pixel 0 spans -0.5 to 0.5. Starting at -0.5 makes a
  // width of 100 cover columns 0 to 99 exactly.
  GdipFillRectangle(g, AsBrush(lin), -0.5f, -0.5f, 100, 60);
  // Column 50 is halfway along the 100 wide gradient, so red and blue are both near 255 / 2 = 127.
  COLORREF left = Px(0, 30), right = Px(99, 30), mid = Px(50, 30);
  EXPECT_GE(GetRValue(left), 250);
  EXPECT_LE(GetBValue(left), 5);
  EXPECT_GE(GetBValue(right), 250);
  EXPECT_LE(GetRValue(right), 5);
  EXPECT_NEAR(GetRValue(mid), 127, 4);
  EXPECT_NEAR(GetBValue(mid), 127, 4);
  EXPECT_EQ(Px(50, 0), Px(50, 59)) << "horizontal: columns are uniform";
  GdipDeleteBrush(AsBrush(lin));
  GpRect ri{0, 0, 100, 60};
  ASSERT_EQ(GdipCreateLineBrushFromRectI(&ri, 0xFF000000, 0xFFFFFFFF, LinearGradientModeVertical, WrapModeTile, &lin), Ok);
  GdipFillRectangle(g, AsBrush(lin), -0.5f, -0.5f, 100, 60);
  EXPECT_LT(GetRValue(Px(50, 1)), GetRValue(Px(50, 58)));
  EXPECT_EQ(Px(0, 30), Px(99, 30)) << "vertical: rows are uniform";
  GdipDeleteBrush(AsBrush(lin));

  // Path gradient: the centre colour in the middle, the surround colour toward the edge.
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  GdipAddPathEllipse(path, 0, 0, 60, 60);
  GpPathGradient* pg = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(path, &pg), Ok);
  EXPECT_EQ(GdipSetPathGradientCenterColor(pg, 0xFFFFFF00), Ok);
  // The path has one start point and three more for each of its four curves: 1 + 4 * 3 = 13. This
  // count is also the limit for surround colours below.
  int points = 0;
  GdipGetPathGradientPointCount(pg, &points);
  EXPECT_EQ(points, 13) << "an ellipse is four Béziers";
  ARGB surround[2] = {0xFF0000FF, 0xFF0000FF};
  int n = 2;
  EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(pg, surround, &n), Ok);
  // One colour more than the path has points, 14 for 13, is refused, and the in-out count must
  // come back as it went in.
  int many = points + 1;
  std::vector<ARGB> lots(size_t(many), 0xFF00FF00);
  EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(pg, lots.data(), &many), InvalidParameter);
  EXPECT_EQ(many, points + 1) << "count left unchanged";
  int count = 0;
  GdipGetPathGradientSurroundColorCount(pg, &count);
  EXPECT_EQ(count, 1) << "equal colours are kept as one";
  ARGB back[4] = {};
  // The count goes in as the room in the array and comes out as the number of colours written: 0
  // is too little for the one colour kept, while 4 is enough and comes back as 1.
  int room = 0;
  EXPECT_EQ(GdipGetPathGradientSurroundColorsWithCount(pg, back, &room), InsufficientBuffer);
  room = 4;
  EXPECT_EQ(GdipGetPathGradientSurroundColorsWithCount(pg, back, &room), Ok);
  EXPECT_EQ(room, 1);
  EXPECT_EQ(back[0], 0xFF0000FFu);
  GpPointF centre{};
  GdipGetPathGradientCenterPoint(pg, &centre);
  EXPECT_NEAR(centre.X, 30, 0.5);
  EXPECT_NEAR(centre.Y, 30, 0.5);
  PatBlt(dc, 0, 0, W, H, WHITENESS);
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  ASSERT_EQ(GdipFillPath(g, AsBrush(pg), path), Ok);
  // The point (30, 2) is 28 of the 30 pixels from the centre to the top edge, so it has nearly
  // reached the blue surround colour.
  COLORREF middle = Px(30, 30), rim = Px(30, 2);
  EXPECT_GT(GetRValue(middle), 200) << "yellow centre";
  EXPECT_LT(GetBValue(middle), 60);
  EXPECT_GT(GetBValue(rim), GetBValue(middle)) << "blue toward the edge";
  EXPECT_EQ(Px(1, 1), RGB(255, 255, 255)) << "outside the path untouched";
  GdipDeleteBrush(AsBrush(pg));
  GdipDeletePath(path);
}

TEST_F(GdiPlus, ClippingByRegions) {
  GpBrush* red = Solid(0xFFFF0000);
  // The clip covers x from 10 to 40 and y from 10 to 30 with the far edges left out, so (39, 29)
  // is the last pixel painted and (40, 30) the first left white.
  ASSERT_EQ(GdipSetClipRect(g, 10, 10, 30, 20, CombineModeReplace), Ok);
  GpRectF hole{20, 15, 5, 5};
  GpRegion* r = nullptr;
  GdipCreateRegionRect(&hole, &r);
  ASSERT_EQ(GdipSetClipRegion(g, r, CombineModeExclude), Ok);
  // The rectangle is larger than the bitmap on every side, so the clip alone decides which pixels
  // turn red.
  GdipFillRectangle(g, red, -1, -1, W + 2, H + 2);
  EXPECT_EQ(Px(12, 12), RGB(255, 0, 0));
  EXPECT_EQ(Px(39, 29), RGB(255, 0, 0));
  EXPECT_EQ(Px(40, 30), RGB(255, 255, 255));
  EXPECT_EQ(Px(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(Px(22, 17), RGB(255, 255, 255)) << "excluded hole";
  BOOL in = FALSE;
  // Excluding the region from the clip does not change the region itself: it still contains (22,
  // 17), the very point that stayed white.
  GdipIsVisibleRegionPoint(r, 22, 17, g, &in);
  EXPECT_TRUE(in);
  GdipResetClip(g);
  GdipFillRectangle(g, red, -1, -1, W + 2, H + 2);
  EXPECT_EQ(Px(5, 5), RGB(255, 0, 0));
  // A region from a path and a union.
  PatBlt(dc, 0, 0, W, H, WHITENESS);
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  GdipAddPathEllipse(p, 0, 0, 40, 40);
  GpRegion* pr = nullptr;
  GdipCreateRegionPath(p, &pr);
  GpRectF right{60, 0, 20, 20};
  GpRegion* rr = nullptr;
  GdipCreateRegionRect(&right, &rr);
  // The union is stored in the first region, pr; rr remains a separate object and is deleted on
  // its own.
  GdipCombineRegionRegion(pr, rr, CombineModeUnion);
  GdipSetClipRegion(g, pr, CombineModeReplace);
  GdipFillRectangle(g, red, -1, -1, W + 2, H + 2);
  // The circle has its centre at (20, 20) and radius 20, so the corner pixel (1, 1) is outside it;
  // (50, 10) lies in the gap between the circle and the rectangle that starts at 60.
  EXPECT_EQ(Px(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(Px(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(Px(70, 10), RGB(255, 0, 0));
  EXPECT_EQ(Px(50, 10), RGB(255, 255, 255));
  GdipDeleteRegion(r);
  GdipDeleteRegion(rr);
  GdipDeleteRegion(pr);
  GdipDeletePath(p);
  GdipDeleteBrush(red);
}

TEST_F(GdiPlus, TextLayoutMeasureAndDraw) {
  GpFontFamily* fam = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &fam), Ok);
  GpFontFamily* missing = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Face 123", nullptr, &missing), FontFamilyNotFound);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(fam, 8, FontStyleRegular, UnitPoint, &font), Ok);
  GpStringFormat* fmt = nullptr;
  ASSERT_EQ(GdipCreateStringFormat(0, 0, &fmt), Ok);
  GpBrush* black = Solid(0xFF000000);

  // A layout of zero width and height sets no bounds, so the text is measured at its natural size.
  GpRectF unbounded{0, 0, 0, 0}, box{};
  int fitted = 0, lines = 0;
  // A length of -1 means the string runs to its terminating zero.
  ASSERT_EQ(GdipMeasureString(g, u"Hello", -1, font, &unbounded, fmt, &box, &fitted, &lines), Ok);
  EXPECT_EQ(fitted, 5);
  EXPECT_EQ(lines, 1);
  EXPECT_GT(box.Width, 15);
  GpRectF at{10, 10, 0, 0};
  ASSERT_EQ(GdipDrawString(g, u"Hello", -1, font, &at, fmt, black), Ok);
  // Both start at the wrong end so that the first inked pixel sets them. inkRight is one past the
  // last inked column, which makes it comparable with 10 plus the measured width.
  int inkRight = 0, inkLeft = W;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (Px(x, y) != RGB(255, 255, 255)) {
        inkRight = std::max(inkRight, x + 1);
        inkLeft = std::min(inkLeft, x);
      }
  EXPECT_GE(inkLeft, 10);
  EXPECT_LE(inkRight, 10 + int(std::ceil(box.Width)) + 1) << "measured width covers the drawn text";
  EXPECT_GE(inkRight, 10 + int(box.Width) - 3);

  // Line breaks: CR LF and LF CR are one each, two CRs are two.
  int broken = 0;
  // The breaks fall after "one" (LF CR), after "two" (CR LF) and twice after "three" (CR, CR),
  // which leaves an empty line between: one, two, three, empty, four, so 5.
  GdipMeasureString(g, u"one\n\rtwo\r\nthree\r\rfour", -1, font, &unbounded, fmt, &box, nullptr, &broken);
  EXPECT_EQ(broken, 5);
  // Wrapping in a narrow box: several lines; a short box fits only the first ones.
  GpRectF narrow{0, 0, 60, 0};
  GdipMeasureString(g, u"one two three four five", -1, font, &narrow, fmt, &box, &fitted, &lines);
  EXPECT_GE(lines, 2);
  EXPECT_EQ(fitted, 23);
  EXPECT_LE(box.Width, 60);
  GpRectF shortBox{0, 0, 60, 13};
  GdipSetStringFormatTrimming(fmt, StringTrimmingEllipsisCharacter);
  int oneLine = 0;
  // With the line limit only whole lines are laid out, so a box 13 pixels high takes the first
  // line and fitted stops short of 23.
  GdipSetStringFormatFlags(fmt, StringFormatFlagsLineLimit);
  GdipMeasureString(g, u"one two three four five", -1, font, &shortBox, fmt, &box, &fitted, &oneLine);
  EXPECT_EQ(oneLine, 1);
  EXPECT_LT(fitted, 23);
  // Centre alignment puts the text in the middle of the box.
  GdipSetStringFormatFlags(fmt, 0);
  GdipSetStringFormatAlign(fmt, StringAlignmentCenter);
  GdipSetStringFormatLineAlign(fmt, StringAlignmentCenter);
  // The measured box carries a position as well as a size. Centred both ways in 100 by 60, its
  // middle has to be at (50, 30).
  GpRectF wide{0, 0, 100, 60};
  GdipMeasureString(g, u"Mid", -1, font, &wide, fmt, &box, nullptr, nullptr);
  EXPECT_NEAR(box.X + box.Width / 2, 50, 1);
  EXPECT_NEAR(box.Y + box.Height / 2, 30, 1);
  // Hot-key prefix: hidden removes the "&", shown underlines, none keeps it as text.
  GdipSetStringFormatAlign(fmt, StringAlignmentNear);
  GdipSetStringFormatLineAlign(fmt, StringAlignmentNear);
  // a is measured with the "&" as ordinary text and b with it hidden, while c never had one. So a
  // is wider by that character, and b and c must agree exactly.
  GpRectF a{}, b{}, c{};
  GdipSetStringFormatHotkeyPrefix(fmt, HotkeyPrefixNone);
  GdipMeasureString(g, u"&File", -1, font, &unbounded, fmt, &a, nullptr, nullptr);
  GdipSetStringFormatHotkeyPrefix(fmt, HotkeyPrefixHide);
  GdipMeasureString(g, u"&File", -1, font, &unbounded, fmt, &b, nullptr, nullptr);
  GdipMeasureString(g, u"File", -1, font, &unbounded, fmt, &c, nullptr, nullptr);
  EXPECT_GT(a.Width, b.Width);
  EXPECT_EQ(b.Width, c.Width);
  int prefix = -1;
  GdipGetStringFormatHotkeyPrefix(fmt, &prefix);
  EXPECT_EQ(prefix, HotkeyPrefixHide);
  // A value outside the known prefix modes is refused with a status.
  EXPECT_EQ(GdipSetStringFormatHotkeyPrefix(fmt, 7), InvalidParameter);
  // Empty text draws nothing.
  PatBlt(dc, 0, 0, W, H, WHITENESS);
  EXPECT_EQ(GdipDrawString(g, u"", -1, font, &wide, fmt, black), Ok);
  EXPECT_EQ(Px(50, 30), RGB(255, 255, 255));
  EXPECT_EQ(GdipDrawString(g, u"x", -1, nullptr, &wide, fmt, black), InvalidParameter);

  GpStringFormat* clone = nullptr;
  ASSERT_EQ(GdipCloneStringFormat(fmt, &clone), Ok);
  // The trimming was set on fmt long before the clone was made, so reading it back shows that the
  // copy took the settings along and not just the creation flags.
  GpStringTrimming t;
  GdipGetStringFormatTrimming(clone, &t);
  EXPECT_EQ(t, StringTrimmingEllipsisCharacter);
  GdipDeleteStringFormat(clone);
  GdipDeleteBrush(black);
  GdipDeleteStringFormat(fmt);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(fam);
}

TEST_F(GdiPlus, ImagesFromStreamsFilesAndMemory) {
  // The expected format is compared as a GUID, and w and h are the picture's own size in pixels.
  struct Case {
    std::vector<unsigned char> bytes;
    GUID format;
    UINT w, h;
  } cases[] = {
      {fixtures::Png(), ImageFormatPNG, 4, 3},
      {fixtures::Bmp(), ImageFormatBMP, 4, 3},
      {fixtures::Jpeg(), ImageFormatJPEG, 16, 16},
      {fixtures::Gif(), ImageFormatGIF, 2, 2},
  };
  for (const Case& c : cases) {
    TMemoryStream ms;
    ms.WriteBuffer(c.bytes.data(), int(c.bytes.size()));
    // Writing leaves the position at the end, so the stream is rewound for the loader to find the
    // picture.
    ms.SetPosition(0);
    GpImage* img = nullptr;
    ASSERT_EQ(GdipLoadImageFromStream(&ms, &img), Ok);
    GUID raw{};
    GdipGetImageRawFormat(img, &raw);
    EXPECT_TRUE(raw == c.format);
    UINT w = 0, h = 0;
    GdipGetImageWidth(img, &w);
    GdipGetImageHeight(img, &h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    PatBlt(dc, 0, 0, W, H, WHITENESS);
    // Drawn at twice its size, the picture still has to show red in the top left corner. The
    // limits are loose because JPEG does not keep colours exactly.
    ASSERT_EQ(GdipDrawImageRectI(g, img, 0, 0, int(w) * 2, int(h) * 2), Ok);
    EXPECT_GE(GetRValue(Px(0, 0)), 230);
    EXPECT_LE(GetBValue(Px(0, 0)), 25);
    GdipDisposeImage(img);
  }
  TMemoryStream junk;
  junk.WriteBuffer("nothing", 7);
  junk.SetPosition(0);
  GpImage* bad = nullptr;
  // A failed load gives no image, so bad is never disposed of.
  EXPECT_EQ(GdipLoadImageFromStream(&junk, &bad), UnknownImageFormat);
  EXPECT_EQ(GdipLoadImageFromFile(u"/nonexistent/picture.png", &bad), FileNotFound);

  // Bitmaps in memory: pixels, rotation.
  GpBitmap* bm = nullptr;
  // With no pixel memory passed in, the bitmap provides its own, 4 wide and 2 high.
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 2, 0, PixelFormat32bppARGB, nullptr, &bm), Ok);
  EXPECT_EQ(GdipBitmapSetPixel(bm, 3, 0, 0x80FF0000), Ok);
  ARGB px = 0;
  GdipBitmapGetPixel(bm, 3, 0, &px);
  EXPECT_EQ(px >> 24, 0x80u);
  EXPECT_GE((px >> 16) & 0xFF, 0xFDu);
  // Columns run from 0 to 3, so 4 is the first one out of range.
  EXPECT_EQ(GdipBitmapGetPixel(bm, 4, 0, &px), InvalidParameter);
  // A clockwise quarter turn swaps the sides, 4 by 2 becoming 2 by 4, and sends (x, y) to (old
  // height - 1 - y, x): the pixel at (3, 0) moves to (1, 3).
  ASSERT_EQ(GdipImageRotateFlip(AsImage(bm), Rotate90FlipNone), Ok);
  UINT w = 0, h = 0;
  GdipGetImageWidth(AsImage(bm), &w);
  GdipGetImageHeight(AsImage(bm), &h);
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 4u);
  GdipBitmapGetPixel(bm, 1, 3, &px);
  EXPECT_EQ(px >> 24, 0x80u) << "top-right corner turned clockwise lands bottom-right";
  GUID raw{};
  GdipGetImageRawFormat(AsImage(bm), &raw);
  // An image built from pixels has no file format and reports the in-memory one.
  EXPECT_TRUE(raw == ImageFormatMemoryBMP);
  GdipDisposeImage(AsImage(bm));
}

TEST_F(GdiPlus, PathsDashesAndCaps) {
  // Arcs, pies, curves and Béziers: bounds where the geometry puts them.
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  // Angles run clockwise from the positive x axis because y points down. The ellipse has its
  // centre at (20, 10), so the arc goes from (40, 10) to (20, 20) and its bounds start at the
  // centre.
  ASSERT_EQ(GdipAddPathArc(p, 0, 0, 40, 20, 0, 90), Ok);  // lower-right quarter
  GpRectF b{};
  GdipGetPathWorldBounds(p, &b, nullptr, nullptr);
  EXPECT_NEAR(b.X, 20, 0.5);
  EXPECT_NEAR(b.Y, 10, 0.5);
  EXPECT_NEAR(b.Width, 20, 0.5);
  EXPECT_NEAR(b.Height, 10, 0.5);
  GdipDeletePath(p);
  GdipCreatePath(FillModeAlternate, &p);
  // The arc runs from (0, 20) to (20, 0) and the two straight sides meet at the centre (20, 20),
  // so the right and bottom edges of the bounds are both 20.
  GdipAddPathPie(p, 0, 0, 40, 40, 180, 90);  // upper-left quarter closed through the centre
  GdipGetPathWorldBounds(p, &b, nullptr, nullptr);
  EXPECT_NEAR(b.X + b.Width, 20, 0.5);
  EXPECT_NEAR(b.Y + b.Height, 20, 0.5);
  GdipDeletePath(p);
  GdipCreatePath(FillModeAlternate, &p);
  GpPoint pts[3] = {{0, 10}, {20, 0}, {40, 10}};
  // Three points make two spans of three further points each: 1 + 2 * 3 = 7.
  ASSERT_EQ(GdipAddPathCurveI(p, pts, 3), Ok);
  int count = 0;
  GdipGetPointCount(p, &count);
  EXPECT_EQ(count, 7) << "a start point and two Béziers";
  GdipGetPathWorldBounds(p, &b, nullptr, nullptr);
  EXPECT_LT(b.Y, 0.5) << "the curve passes through its middle point";
  // The last argument is the tension, which may not be negative.
  EXPECT_EQ(GdipAddPathCurve2I(p, pts, 3, -1), InvalidParameter);
  // The Bézier starts at (40, 10), just where the curve ended, so that point is not stored twice
  // and only three are added: 7 + 3 = 10.
  EXPECT_EQ(GdipAddPathBezier(p, 40, 10, 50, 0, 60, 20, 70, 10), Ok);
  GdipGetPointCount(p, &count);
  EXPECT_EQ(count, 10) << "continues the open figure";
  GdipDeletePath(p);

  // Dash styles leave gaps; round end caps reach past the end of the line.
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF000000, 2, UnitPixel, &pen);
  EXPECT_EQ(GdipSetPenDashStyle(pen, DashStyleDash), Ok);
  GpDashStyle ds;
  GdipGetPenDashStyle(pen, &ds);
  EXPECT_EQ(ds, DashStyleDash);
  GdipDrawLine(g, pen, 0, 10, 99, 10);
  // A standard dash is three pen widths long with a gap of one, so about three quarters of the 99
  // pixels should be black. The limits also rule out a solid line and an empty one.
  int on = 0;
  for (int x = 0; x < 99; ++x) on += Px(x, 10) == RGB(0, 0, 0);
  EXPECT_GT(on, 50);
  EXPECT_LT(on, 90);
  GdipSetPenDashStyle(pen, DashStyleSolid);
  GdipDeletePen(pen);
  // A round cap on an 8 pixel pen has a radius of 4, so it reaches from 60 to 64 and covers x =
  // 62. The lines at y = 40 and y = 50 are each 8 high and do not touch, so the second cannot
  // colour the pixel tested for the first.
  GdipCreatePen1(0xFF000000, 8, UnitPixel, &pen);
  GdipDrawLine(g, pen, 20, 40, 60, 40);
  EXPECT_EQ(Px(62, 40), RGB(255, 255, 255)) << "flat cap ends at the point";
  GdipSetPenEndCap(pen, LineCapRound);
  GdipDrawLine(g, pen, 20, 50, 60, 50);
  EXPECT_EQ(Px(62, 50), RGB(0, 0, 0)) << "round cap reaches past it";
  GdipDeletePen(pen);
}

// Only paths are built here, with no DC or graphics, so the test starts and stops the library by
// itself instead of using the fixture.
TEST(GdiPlusPaths, ArcsCoverExactlyTheirSweep) {
  GdiplusStartupInput in;
  std::uintptr_t token = 0;
  ASSERT_EQ(GdiplusStartup(&token, &in, nullptr), Ok);
  // Quarter arcs of a circle of radius 16 in every quadrant: one Bézier each, a quarter's extent.
  struct Case {
    // Both are in degrees. A negative sweep runs anticlockwise, so 180 with -90 covers the lower
    // left quarter, the same one as 90 with 90; -90 equals 270, and 360 equals 0.
    REAL start, sweep;
  } cases[] = {{0, 90}, {90, 90}, {180, 90}, {270, 90}, {180, -90}, {-90, 90}, {360, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.sweep));
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(GdipAddPathArc(path, 0, 0, 32, 32, c.start, c.sweep), Ok);
    int n = 0;
    GdipGetPointCount(path, &n);
    // One Bézier is a start point and three more. A quarter cut in two by rounding of the angles
    // would give 7.
    EXPECT_EQ(n, 4);
    GpRectF b{};
    GdipGetPathWorldBounds(path, &b, nullptr, nullptr);
    EXPECT_NEAR(b.Width, 16, 0.01);
    EXPECT_NEAR(b.Height, 16, 0.01);
    GdipDeletePath(path);
  }
  GdiplusShutdown(token);
}

// A sharp mitred corner reaches far past its path; the clip shortcut that skips a hole away from
// what is drawn must count that reach, or the corner paints inside the hole.
TEST_F(GdiPlus, AMitredCornerStaysOutOfAClipHole) {
  // The sides leave the corner at a slope of 5 in 45, which gives a miter ratio of about 9.06.
  // Half the pen width times that is 2 * 9.06, about 18, so the tip ends near x = 78: past 74 and
  // well short of 90.
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000, 4, UnitWorld, &pen), Ok);
  // The corner at (60, 25) is sharp (a miter 9 times the pen width, within the limit of 10): its
  // tip reaches about 18 pixels right of the corner.
  const GpPointF points[] = {{15, 20}, {60, 25}, {15, 30}};
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  GdipAddPathPolygon(path, points, 3);
  // Drawn first without a clip, to prove that ink reaches (74, 25). Without this the check inside
  // the hole could pass for a miter that was never drawn.
  ASSERT_EQ(GdipDrawPath(g, pen, path), Ok);
  ASSERT_NE(Px(74, 25), RGB(255, 255, 255)) << "the tip of the miter";
  EXPECT_EQ(Px(90, 25), RGB(255, 255, 255)) << "the miter ends";

  PatBlt(dc, 0, 0, W, H, WHITENESS);
  // The hole starts at x = 72, while the path ends at 60 and half the pen width only adds 2.
  // Bounds that leave out the miter would therefore miss the hole.
  const GpRectF hole{72, 22, 10, 6};
  GpRegion* r = nullptr;
  GdipCreateRegionRect(&hole, &r);
  GdipSetClipRegion(g, r, CombineModeExclude);
  ASSERT_EQ(GdipDrawPath(g, pen, path), Ok);
  EXPECT_EQ(Px(74, 25), RGB(255, 255, 255)) << "inside the hole";
  // The tip left of the hole must survive, so dropping the whole corner would not pass either.
  EXPECT_NE(Px(70, 25), RGB(255, 255, 255)) << "left of the hole";
  GdipDeleteRegion(r);
  GdipDeletePath(path);
  GdipDeletePen(pen);
}

namespace {

// Holds one font, its family and a non-wrapping format for the length of a test, and releases them
// in the reverse order of creation. The format is shared and changeable: settings made by one step
// stay for the next.
struct TextFixture {
  GpFontFamily* fam = nullptr;
  GpFont* font = nullptr;
  GpStringFormat* fmt = nullptr;
  TextFixture() {
    GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &fam);
    GdipCreateFont(fam, 8, FontStyleRegular, UnitPoint, &font);
    GdipCreateStringFormat(StringFormatFlagsNoWrap, 0, &fmt);
  }
  ~TextFixture() {
    GdipDeleteStringFormat(fmt);
    GdipDeleteFont(font);
    GdipDeleteFontFamily(fam);
  }
};

}  // namespace

// Trimming keeps what fits to the pixel, at any length, and a hot key on a kept character keeps
// its underline, also when a path loses its middle folders.
TEST_F(GdiPlus, TrimmedTextFitsItsBoxAndKeepsItsHotKey) {
  TextFixture t;
  GpBrush* black = Solid(0xFF000000);
  const GpRectF unbounded{0, 0, 0, 0};
  GpRectF box{};
  GdipMeasureString(g, u"\u2026", -1, t.font, &unbounded, t.fmt, &box, nullptr, nullptr);
  // Measured as a lower bound: a trimmed text wider than the ellipsis alone has kept some of its
  // characters.
  const float ellipsis = box.Width;
  GdipMeasureString(g, u"W", -1, t.font, &unbounded, t.fmt, &box, nullptr, nullptr);
  // W is taken as the widest letter of the sample text. If the trimmed text left more than this
  // much of the box free, another character would have fitted.
  const float widest = box.Width;
  // A long text trimmed by character with an ellipsis: as much as fits, whatever the length.
  GdipSetStringFormatTrimming(t.fmt, StringTrimmingEllipsisCharacter);
  GdipSetStringFormatFlags(t.fmt, StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
  // The lengths run from slightly too long for 87 pixels to thousands of characters, and the same
  // limits hold for each, so an error that grows with the length would show.
  for (int n : {30, 1000, 16000}) {
    std::u16string text;
    // Cycles through five letters of different widths, so the cut does not always fall after the
    // same one.
    for (int i = 0; i < n; ++i) text += u"WiWmx"[i % 5];
    const GpRectF layout{0, 0, 87, 20};
    ASSERT_EQ(GdipMeasureString(g, text.c_str(), -1, t.font, &layout, t.fmt, &box, nullptr, nullptr), Ok);
    EXPECT_LE(box.Width, 87) << n;
    EXPECT_GT(box.Width, 87 - widest - 1) << n << ": one more character would not fit";
    EXPECT_GT(box.Width, ellipsis) << n;
  }
  // The hot key: shown and hidden differ by the underline, in plain and in path trimming.
  GdipSetStringFormatFlags(t.fmt, StringFormatFlagsNoWrap);
  // Returns the number of pixels that are not white after drawing the text on a clean bitmap. It
  // sets trimming and prefix on the shared format in every call, so the order of the calls does
  // not matter.
  auto ink = [&](const char16_t* text, GpStringTrimming trimming, int prefix, float width) {
    PatBlt(dc, 0, 0, W, H, WHITENESS);
    GdipSetStringFormatTrimming(t.fmt, trimming);
    GdipSetStringFormatHotkeyPrefix(t.fmt, prefix);
    const GpRectF layout{0, 0, width, 20};
    GdipDrawString(g, text, -1, t.font, &layout, t.fmt, black);
    int count = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) count += Px(x, y) != RGB(255, 255, 255);
    return count;
  };
  struct Case {
    const char* name;
    const char16_t* text;
    GpStringTrimming trimming;
    // The layout width in pixels, chosen per row so that the text has to be trimmed; underlined
    // tells whether the marked character is still there afterwards.
    float width;
    bool underlined;
  } cases[] = {
      {"path: the file name keeps its hot key", u"C:\\data\\year\\month\\&file.txt", StringTrimmingEllipsisPath, 70,
       true},
      {"path: a kept folder keeps its hot key", u"C:\\&data\\year\\month\\file.txt", StringTrimmingEllipsisPath, 75,
       true},
      {"path: a dropped folder loses its hot key", u"C:\\data\\&year\\month\\file.txt", StringTrimmingEllipsisPath, 75,
       false},
      {"character: a kept character", u"&Settings of the unit", StringTrimmingEllipsisCharacter, 60, true},
      {"character: a cut character", u"Settings of the &unit", StringTrimmingEllipsisCharacter, 60, false},
  };
  for (const Case& c : cases) {
    // The "&" itself is drawn in neither mode, so the two counts can differ only by the underline.
    // Equal counts mean that the marked character was cut away and took its underline with it.
    const int shown = ink(c.text, c.trimming, HotkeyPrefixShow, c.width);
    const int hidden = ink(c.text, c.trimming, HotkeyPrefixHide, c.width);
    if (c.underlined) {
      EXPECT_GT(shown, hidden) << c.name;
    } else {
      EXPECT_EQ(shown, hidden) << c.name;
    }
  }
  GdipDeleteBrush(black);
}

namespace {

// A picture of varied colours and alphas, so that scaling it mixes every channel.
std::vector<unsigned char> NoisyPng(int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // Cairo needs a flush before its pixels are written directly and a mark_dirty after, or it may
  // work from stale contents.
  cairo_surface_flush(s);
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  // The fixed seed gives the same picture in every run; the unsigned multiplication is meant to
  // wrap.
  std::uint32_t seed = 3;
  for (int i = 0; i < w * h; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Setting the 0x20 bit keeps alpha at 32 or more, so no pixel is fully transparent and loses
    // its colour.
    const std::uint32_t a = (seed >> 24) | 0x20, c = seed >> 4;
    // Cairo's ARGB32 stores colours already multiplied by alpha: a channel of 200 at alpha 128
    // becomes 200 * 128 / 255 = 100.
    auto pm = [&](std::uint32_t v) { return (v & 0xFF) * a / 255; };
    // The stride is in bytes and may include padding, so it is divided by 4 to step through rows
    // of 32-bit pixels.
    d[(i / w) * (cairo_image_surface_get_stride(s) / 4) + i % w] = (a << 24) | (pm(c >> 16) << 16) | (pm(c >> 8) << 8) | pm(c);
  }
  cairo_surface_mark_dirty(s);
  std::vector<unsigned char> out;
  gfx::EncodePng(s, out);
  cairo_surface_destroy(s);
  return out;
}

// The stream is gone when this returns, so the image has to live without it. The caller disposes
// of the image. A failed load is recorded with EXPECT, since ASSERT cannot be used in a function
// that returns a value.
GpImage* LoadImage(const std::vector<unsigned char>& bytes) {
  TMemoryStream ms;
  ms.WriteBuffer(bytes.data(), int(bytes.size()));
  ms.SetPosition(0);
  GpImage* img = nullptr;
  EXPECT_EQ(GdipLoadImageFromStream(&ms, &img), Ok);
  return img;
}

}  // namespace

// An image drawn scaled is kept at that size and drawn again from there: the pixels are those a new
// scaling gives (an image that has been drawn into is never kept, so it is scaled every time), at
// any origin of the DC, and a position between pixels is scaled anew.
TEST_F(GdiPlus, AnImageDrawnAgainAtOneSizeGivesThePixelsOfANewScaling) {
  const auto bytes = NoisyPng(37, 23);
  GpImage* kept = LoadImage(bytes);
  GpImage* scaledEachTime = LoadImage(bytes);
  GpGraphics* into = nullptr;
  // Merely asking for a graphics on the image marks it as drawn into. Nothing is drawn, so its
  // pixels still match those of kept.
  ASSERT_EQ(GdipGetImageGraphicsContext(scaledEachTime, &into), Ok);
  GdipDeleteGraphics(into);
  // The rows build on each other: a repeated row can use the scaling kept from the row before, the
  // moved origin asks for the same size elsewhere, and x = 2.5 is a place where a kept scaling
  // would not match.
  struct Draw {
    const char* name;
    POINT origin;
    REAL x, y, w, h;
  } draws[] = {
      {"shrunk", {0, 0}, 5, 4, 21, 13},     {"again", {0, 0}, 5, 4, 21, 13},  {"grown", {0, 0}, 2, 1, 90, 55},
      {"grown, again", {0, 0}, 2, 1, 90, 55}, {"moved origin", {3, -2}, 2, 1, 90, 55},
      {"between pixels", {0, 0}, 2.5f, 1, 90, 55},
  };
  for (const Draw& d : draws) {
    // Index 0 holds the pixels from the image that may be kept, index 1 those from the one scaled
    // every time.
    std::vector<COLORREF> seen[2];
    for (int k = 0; k < 2; ++k) {
      PatBlt(dc, 0, 0, W, H, BLACKNESS);
      GpGraphics* gr = nullptr;
      // The origin is set before the graphics is made for the DC, and set back before the pixels
      // are read because GetPixel takes logical coordinates too.
      SetViewportOrgEx(dc, d.origin.x, d.origin.y, nullptr);
      ASSERT_EQ(GdipCreateFromHDC(dc, &gr), Ok);
      ASSERT_EQ(GdipDrawImageRect(gr, k ? scaledEachTime : kept, d.x, d.y, d.w, d.h), Ok);
      GdipDeleteGraphics(gr);
      SetViewportOrgEx(dc, 0, 0, nullptr);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) seen[k].push_back(Px(x, y));
    }
    EXPECT_EQ(seen[0], seen[1]) << d.name;
    // The pixels are stored row by row, so this is (10, 10), a point inside the target of every
    // row. Without it two empty bitmaps would compare as equal.
    EXPECT_NE(seen[0][size_t(10 * W + 10)], RGB(0, 0, 0)) << d.name << ": drawn";
  }
  GdipDisposeImage(kept);
  GdipDisposeImage(scaledEachTime);
}

// A bitmap whose pixel is set after it was drawn scaled shows that pixel the next time.
TEST_F(GdiPlus, ABitmapChangedAfterADrawShowsTheChange) {
  GpBitmap* bm = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &bm), Ok);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) GdipBitmapSetPixel(bm, x, y, 0xFFFF0000);
  // Each source pixel covers 20 by 20 here, so (5, 5) shows the top left one and (35, 35) the
  // bottom right one. This draw is also the chance for a scaled copy to be kept.
  ASSERT_EQ(GdipDrawImageRectI(g, AsImage(bm), 0, 0, 40, 40), Ok);
  EXPECT_EQ(Px(5, 5), RGB(255, 0, 0));
  GdipBitmapSetPixel(bm, 0, 0, 0xFF0000FF);
  // The same size and place as before, so a copy kept from the first draw would still show red at
  // (5, 5). The bottom right corner has to stay red.
  ASSERT_EQ(GdipDrawImageRectI(g, AsImage(bm), 0, 0, 40, 40), Ok);
  EXPECT_EQ(Px(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(Px(35, 35), RGB(255, 0, 0));
  GdipDisposeImage(AsImage(bm));
}

// A metafile is played onto what it is drawn on, as GDI plays one: LibreOffice's gradient fill
// (two XOR passes around the shape, which read what lies below) comes out as the player draws it
// straight onto the bitmap (23,773 pixels differed when it was played onto a transparent surface
// first: an opaque black box). The graphics' clip holds for the play.
TEST(GdiPlusMetafiles, PlayOntoWhatLiesBelowWithinTheClip) {
  GdiplusStartupInput in;
  std::uintptr_t token = 0;
  ASSERT_EQ(GdiplusStartup(&token, &in, nullptr), Ok);
  const std::vector<unsigned char> bytes = fixtures::PictureFile("emf-gradient-ellipse-xor.emf");
  gfx::Metafile mf;
  std::string error;
  ASSERT_TRUE(mf.Load(bytes.data(), bytes.size(), error)) << error;
  // The bitmaps take the metafile's own size, which is why the test makes its own DCs instead of
  // using the fixture's 100 by 60.
  const int w = mf.Width(), h = mf.Height();
  // White bitmaps, one played onto by the player itself, two through GDI+ (the second clipped).
  struct Target {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp;
    HGDIOBJ old;
    Target(int w, int h) : bmp(CreateCompatibleBitmap(GetScreenDC(), w, h)), old(SelectObject(dc, bmp)) {
      PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    ~Target() {
      SelectObject(dc, old);
      DeleteObject(bmp);
      DeleteDC(dc);
    }
  } direct(w, h), through(w, h), clipped(w, h);
  // This is the reference: the other two targets are compared with it pixel by pixel.
  mf.Play(direct.dc, RECT(0, 0, w, h));
  TMemoryStream ms;
  ms.WriteBuffer(bytes.data(), int(bytes.size()));
  ms.SetPosition(0);
  GpImage* img = nullptr;
  ASSERT_EQ(GdipLoadImageFromStream(&ms, &img), Ok);
  for (Target* t : {&through, &clipped}) {
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(t->dc, &g), Ok);
    // Only the left half is open to the second target; the integer division matches the x < w / 2
    // test below, so for an odd width the middle column counts as outside.
    if (t == &clipped) GdipSetClipRect(g, 0, 0, REAL(w / 2), REAL(h), CombineModeReplace);
    EXPECT_EQ(GdipDrawImageRectI(g, img, 0, 0, w, h), Ok);
    GdipDeleteGraphics(g);
  }
  GdipDisposeImage(img);
  GdiplusShutdown(token);
  // The unclipped target must equal the reference everywhere. The clipped one is judged by two
  // rules: equal to the reference on the left, and still white on the right.
  int differ = 0, outsideClip = 0, insideClip = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF want = GetPixel(direct.dc, x, y);
      differ += GetPixel(through.dc, x, y) != want;
      if (x < w / 2) insideClip += GetPixel(clipped.dc, x, y) != want;
      else outsideClip += GetPixel(clipped.dc, x, y) != RGB(255, 255, 255);
    }
  EXPECT_EQ(differ, 0) << "of " << w * h << " pixels";
  EXPECT_EQ(insideClip, 0) << "within the clip";
  EXPECT_EQ(outsideClip, 0) << "outside the clip";
}

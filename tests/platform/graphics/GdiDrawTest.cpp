// Pixel rules of lines, shapes, raster operations, fills and blits.
#include <cmath>
#include <vector>

#include "GdiFixture.h"
#include "platform/graphics/Theme.h"

using Drawing = GdiCanvas;

TEST_F(Drawing, LinesAreCrispAndExcludeTheirEndPoint) {
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 20, 10);  // horizontal
  LineTo(dc, 20, 30);  // vertical, starts where the last one stopped
  for (int x = 10; x < 20; ++x) EXPECT_EQ(Px(x, 10), kBlack) << x;
  EXPECT_EQ(Px(9, 10), kWhite);
  EXPECT_EQ(Px(10, 9), kWhite);
  EXPECT_EQ(Px(10, 11), kWhite);
  for (int y = 10; y < 30; ++y) EXPECT_EQ(Px(20, y), kBlack) << y;
  EXPECT_EQ(Px(20, 30), kWhite) << "end point excluded";
  EXPECT_EQ(Px(21, 15), kWhite);
  EXPECT_EQ(Px(19, 15), kWhite);

  Clear(kWhite);
  MoveToEx(dc, 40, 40, nullptr);
  LineTo(dc, 50, 50);  // diagonal: exactly the 10 pixels before the end
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Px(40 + i, 40 + i), kBlack) << i;
  EXPECT_EQ(Px(50, 50), kWhite);
  EXPECT_EQ(Count(kBlack), 10);
}

TEST_F(Drawing, PenStylesAndWidths) {
  struct Case {
    int style, width;
    int expectedOn;  // black pixels on a 48-pixel horizontal line
  } cases[] = {
      {PS_SOLID, 1, 48}, {PS_DOT, 1, 24}, {PS_ALTERNATE, 1, 24}, {PS_DASH, 1, 18 + 18}, {PS_NULL, 1, 0},
  };
  for (const Case& c : cases) {
    Clear(kWhite);
    SetBkMode(dc, TRANSPARENT);
    HPEN pen = CreatePen(c.style, c.width, kBlack);
    HGDIOBJ o = SelectObject(dc, pen);
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 48, 5);
    EXPECT_EQ(Count(kBlack), c.expectedOn) << "style " << c.style;
    SelectObject(dc, o);
    DeleteObject(pen);
  }
  // Alternate: every other pixel.
  Clear(kWhite);
  HPEN alt = CreatePen(PS_ALTERNATE, 1, kBlack);
  HGDIOBJ o = SelectObject(dc, alt);
  MoveToEx(dc, 0, 5, nullptr);
  LineTo(dc, 10, 5);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(Px(x, 5), x % 2 == 0 ? kBlack : kWhite) << x;
  // Opaque background fills the gaps of a styled pen.
  Clear(kWhite);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kRed);
  MoveToEx(dc, 0, 5, nullptr);
  LineTo(dc, 10, 5);
  EXPECT_EQ(Px(1, 5), kRed);
  SelectObject(dc, o);
  DeleteObject(alt);
  // A 3-pixel pen covers three rows around the line.
  Clear(kWhite);
  HPEN wide = CreatePen(PS_SOLID, 3, kBlack);
  o = SelectObject(dc, wide);
  MoveToEx(dc, 20, 20, nullptr);
  LineTo(dc, 60, 20);
  EXPECT_EQ(Px(40, 19), kBlack);
  EXPECT_EQ(Px(40, 20), kBlack);
  EXPECT_EQ(Px(40, 21), kBlack);
  EXPECT_EQ(Px(40, 22), kWhite);
  EXPECT_EQ(Px(40, 18), kWhite);
  SelectObject(dc, o);
  DeleteObject(wide);
  // A wide geometric dashed pen keeps its gaps.
  Clear(kWhite);
  LOGBRUSH lb{BS_SOLID, kBlack, 0};
  HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr);
  o = SelectObject(dc, dashed);
  MoveToEx(dc, 0, 50, nullptr);
  LineTo(dc, 100, 50);
  int on = 0;
  for (int x = 0; x < 100; ++x) on += Px(x, 50) == kBlack;
  EXPECT_GT(on, 50);
  EXPECT_LT(on, 95);
  SelectObject(dc, o);
  DeleteObject(dashed);
}

// A dashed line skips the segments that lie wholly outside the clip without plotting them, and its
// pattern runs on through them as if they were drawn, whatever the window origin.
TEST_F(Drawing, DashesRunOnThroughSegmentsOutsideTheClip) {
  const POINT pts[] = {{5, 5}, {50, 95}, {60, 95}, {60, 5}, {100, 5}, {100, 90}};
  HPEN pen = CreatePen(PS_DASHDOT, 1, kBlack);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kRed);
  auto draw = [&](bool clipped) {
    Clear(kWhite);
    SetWindowOrgEx(dc, -7, -3, nullptr);
    if (clipped) IntersectClipRect(dc, 55, 0, W, H);  // the first segment lies left of it
    Polyline(dc, pts, 6);
    SelectClipRgn(dc, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    return Snapshot();
  };
  const auto whole = draw(false), clipped = draw(true);
  const int clipLeft = 55 + 7;  // in device pixels
  int differ = 0, dashes = 0, gaps = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const COLORREF want = x >= clipLeft ? whole[y * W + x] : kWhite;
      differ += clipped[y * W + x] != want;
      if (x >= clipLeft) {
        dashes += want == kBlack;
        gaps += want == kRed;
      }
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(dashes, 0);
  EXPECT_GT(gaps, 0);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// A one-pixel line that crosses a small clip plots only the steps that can land inside it; the
// pixels, dashes and gaps there are the ones the whole line has, at every slope and direction, the
// pattern carried on from segment to segment.
TEST_F(Drawing, LinesCrossingASmallClipKeepTheirPixelsAndDashes) {
  std::vector<POINT> pts;
  for (int k = 0; k < 60; ++k) {
    const double a = k * 2.39996;  // the golden angle: chords of every slope and both directions
    pts.push_back(POINT(58 + int(std::lround(56 * std::cos(a))), 49 + int(std::lround(48 * std::sin(a)))));
  }
  const RECT clip(37, 28, 69, 57);
  for (int style : {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
    HPEN pen = CreatePen(style, 1, kBlack);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, kRed);
    auto draw = [&](bool clipped) {
      Clear(kWhite);
      if (clipped) IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
      Polyline(dc, pts.data(), int(pts.size()));
      SelectClipRgn(dc, nullptr);
      return Snapshot();
    };
    const auto whole = draw(false), clipped = draw(true);
    int differ = 0, ink = 0, gaps = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
        const COLORREF want = inside ? whole[y * W + x] : kWhite;
        differ += clipped[y * W + x] != want;
        ink += inside && want == kBlack;
        gaps += inside && want == kRed;
      }
    EXPECT_EQ(differ, 0) << style;
    EXPECT_GT(ink, 50) << style;
    EXPECT_EQ(gaps > 0, style != PS_SOLID) << style;
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
}

TEST_F(Drawing, RectangleExcludesRightAndBottomEdges) {
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ ob = SelectObject(dc, red);
  Rectangle(dc, 10, 10, 20, 20);
  EXPECT_EQ(Ink(), RECT(10, 10, 20, 20));
  for (int i = 10; i < 20; ++i) {
    EXPECT_EQ(Px(i, 10), kBlack);
    EXPECT_EQ(Px(i, 19), kBlack);
    EXPECT_EQ(Px(10, i), kBlack);
    EXPECT_EQ(Px(19, i), kBlack);
  }
  EXPECT_EQ(Px(11, 11), kRed);
  EXPECT_EQ(Px(18, 18), kRed);
  EXPECT_EQ(Count(kRed), 8 * 8);

  // Without a pen the filled area is one pixel smaller.
  Clear(kWhite);
  HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 10, 10, 20, 20);
  EXPECT_EQ(Ink(), RECT(10, 10, 19, 19));
  // FillRect covers exactly the rectangle.
  Clear(kWhite);
  RECT r(30, 30, 40, 35);
  FillRect(dc, &r, red);
  EXPECT_EQ(Ink(), r);
  // FrameRect: one-pixel frame inside the rectangle.
  Clear(kWhite);
  FrameRect(dc, &r, red);
  EXPECT_EQ(Ink(), r);
  EXPECT_EQ(Count(kRed), 2 * 10 + 2 * 3);
  // A system-colour index + 1 names a system brush.
  Clear(kBlack);
  FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  EXPECT_EQ(Px(30, 30), GetSysColor(COLOR_WINDOW));
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(red);
}

TEST_F(Drawing, EllipseAndRoundRectStayInsideTheirBox) {
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ ob = SelectObject(dc, red);
  Ellipse(dc, 10, 10, 51, 31);
  RECT ink = Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.right, 51);
  EXPECT_LE(ink.bottom, 31);
  EXPECT_GE(ink.Width(), 39);
  EXPECT_EQ(Px(30, 20), kRed);
  EXPECT_EQ(Px(10, 10), kWhite) << "corners are outside an ellipse";
  Clear(kWhite);
  RoundRect(dc, 10, 10, 50, 40, 10, 10);
  ink = Ink();
  EXPECT_EQ(ink, RECT(10, 10, 50, 40));
  EXPECT_EQ(Px(10, 10), kWhite);
  EXPECT_EQ(Px(30, 10), kBlack);
  EXPECT_EQ(Px(30, 25), kRed);
  Clear(kWhite);
  // A pie of the right half: its fill lies right of the centre.
  Pie(dc, 10, 10, 50, 50, 30, 60, 30, 0);
  EXPECT_EQ(Px(40, 30), kRed);
  EXPECT_EQ(Px(20, 30), kWhite);
  SelectObject(dc, ob);
  DeleteObject(red);
}

TEST_F(Drawing, XorDrawnTwiceRestoresThePicture) {
  // A picture with colours, then XOR and NOT operations applied twice.
  HBRUSH b = CreateSolidBrush(RGB(12, 200, 77));
  RECT r(5, 5, 60, 50);
  FillRect(dc, &r, b);
  DeleteObject(b);
  TextOutA(dc, 10, 60, "XOR", 3);
  std::vector<COLORREF> before = Snapshot();
  for (int rop : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 100, 50));
    HGDIOBJ o = SelectObject(dc, pen);
    SetROP2(dc, rop);
    for (int pass = 0; pass < 2; ++pass) {
      MoveToEx(dc, 0, 30, nullptr);
      LineTo(dc, 110, 30);
      MoveToEx(dc, 30, 0, nullptr);
      LineTo(dc, 70, 90);
      if (pass == 0) { EXPECT_NE(Snapshot(), before) << "rop " << rop << " drew nothing"; }
    }
    EXPECT_EQ(Snapshot(), before) << "rop " << rop;
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, o);
    DeleteObject(pen);
  }
  // Focus rectangles and PATINVERT / DSTINVERT blits, too.
  RECT f(3, 3, 50, 40);
  DrawFocusRect(dc, &f);
  EXPECT_NE(Snapshot(), before);
  DrawFocusRect(dc, &f);
  EXPECT_EQ(Snapshot(), before);
  HBRUSH hb = CreateSolidBrush(RGB(1, 2, 3));
  HGDIOBJ o = SelectObject(dc, hb);
  for (DWORD rop : {PATINVERT, DSTINVERT}) {
    PatBlt(dc, 20, 20, 40, 30, rop);
    EXPECT_NE(Snapshot(), before);
    PatBlt(dc, 20, 20, 40, 30, rop);
    EXPECT_EQ(Snapshot(), before);
  }
  SelectObject(dc, o);
  DeleteObject(hb);
  // An XOR rectangle (as sizing frames are drawn).
  SetROP2(dc, R2_XORPEN);
  HPEN white = CreatePen(PS_SOLID, 1, kWhite);
  o = SelectObject(dc, white);
  HGDIOBJ ob = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 2, 2, 80, 70);
  Rectangle(dc, 2, 2, 80, 70);
  EXPECT_EQ(Snapshot(), before);
  SelectObject(dc, o);
  SelectObject(dc, ob);
  DeleteObject(white);
}

TEST_F(Drawing, FloodFillStopsAtItsBorder) {
  HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
  HGDIOBJ op = SelectObject(dc, blue);
  HGDIOBJ ob = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 10, 10, 40, 30);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  ASSERT_TRUE(FloodFill(dc, 20, 20, kBlue));
  EXPECT_EQ(Count(kRed), 28 * 18);
  EXPECT_EQ(Px(10, 10), kBlue);
  EXPECT_EQ(Px(9, 9), kWhite);
  EXPECT_EQ(Px(50, 50), kWhite);
  // Surface mode: replaces the connected area of one colour (here the outside).
  HBRUSH green = CreateSolidBrush(kGreen);
  SelectObject(dc, green);
  ASSERT_TRUE(ExtFloodFill(dc, 0, 0, kWhite, FLOODFILLSURFACE));
  EXPECT_EQ(Count(kWhite), 0);
  EXPECT_EQ(Count(kRed), 28 * 18);
  // Starting on the border colour fills nothing.
  EXPECT_FALSE(FloodFill(dc, 10, 10, kBlue));
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(blue);
  DeleteObject(red);
  DeleteObject(green);
}

TEST_F(Drawing, PixelsAndClipping) {
  EXPECT_EQ(SetPixel(dc, 3, 4, kRed), kRed);
  EXPECT_EQ(GetPixel(dc, 3, 4), kRed);
  EXPECT_EQ(GetPixel(dc, -1, 4), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, W, 0), CLR_INVALID);

  // Two disjoint rectangles as the clip: a full fill lands only inside them.
  HRGN a = CreateRectRgn(10, 10, 20, 20), b = CreateRectRgn(30, 10, 40, 30);
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(dc, both), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, RECT(10, 10, 40, 30));
  Clear(kBlack);
  EXPECT_EQ(Count(kBlack), 100 + 200);
  EXPECT_EQ(Px(25, 15), kWhite);
  EXPECT_EQ(GetPixel(dc, 25, 15), CLR_INVALID) << "outside the clip";
  // The clip region was copied: changing it afterwards changes nothing.
  SetRectRgn(both, 0, 0, W, H);
  Clear(kRed);
  EXPECT_EQ(Px(25, 15), kWhite);
  // Excluding and intersecting narrow it further; SaveDC/RestoreDC bring it back.
  int saved = SaveDC(dc);
  ExcludeClipRect(dc, 10, 10, 15, 20);
  IntersectClipRect(dc, 0, 0, 35, H);
  Clear(kGreen);
  EXPECT_EQ(Count(kGreen), 50 + 100);
  RestoreDC(dc, saved);
  Clear(kBlue);
  EXPECT_EQ(Count(kBlue), 300);
  SelectClipRgn(dc, nullptr);
  Clear(kWhite);
  EXPECT_EQ(Count(kWhite), W * H);
  // Clip rectangles follow the window origin (logical coordinates).
  SetWindowOrgEx(dc, -5, -5, nullptr);
  IntersectClipRect(dc, 0, 0, 10, 10);
  Clear(kBlack);
  EXPECT_EQ(Ink(), RECT(5, 5, 15, 15));
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SelectClipRgn(dc, nullptr);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(both);
}

TEST_F(Drawing, ViewportOriginAndSavedStates) {
  SetViewportOrgEx(dc, 20, 30, nullptr);
  SetPixel(dc, 1, 1, kRed);
  EXPECT_EQ(Px(21, 31), kRed);
  OffsetViewportOrgEx(dc, 5, 0, nullptr);
  POINT p;
  GetViewportOrgEx(dc, &p);
  EXPECT_EQ(p, POINT(25, 30));
  int level = SaveDC(dc);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(dc, pen);
  DeleteObject(pen);  // still selected: deletion waits for the release
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetTextColor(dc, kBlue);
  ASSERT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetObjectType(pen), 0) << "deleted once deselected";
  GetViewportOrgEx(dc, &p);
  EXPECT_EQ(p, POINT(25, 30));
  EXPECT_EQ(GetTextColor(dc), kBlack);
  EXPECT_FALSE(RestoreDC(dc, 5));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), W);
}

// A DC makes its cairo context at its first shape: the origin and clip set before then hold for
// that shape just as for a shape drawn after the context was made.
TEST_F(Drawing, OriginAndClipSetBeforeTheFirstShapeHoldForIt) {
  auto drawOn = [&](HDC d) {
    SetViewportOrgEx(d, 7, 4, nullptr);
    IntersectClipRect(d, 10, 10, 60, 45);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(d, red);
    Ellipse(d, 0, 0, 100, 80);
    SelectObject(d, oldBrush);
    DeleteObject(red);
  };
  // This DC has drawn a shape before (its context is made); the fresh one has only been filled.
  Ellipse(dc, 0, 0, 30, 30);
  Clear(kWhite);
  drawOn(dc);
  const auto made = Snapshot();
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP bmp2 = CreateCompatibleBitmap(GetScreenDC(), W, H);
  HGDIOBJ old2 = SelectObject(fresh, bmp2);
  HBRUSH white = CreateSolidBrush(kWhite);
  RECT all(0, 0, W, H);
  FillRect(fresh, &all, white);
  DeleteObject(white);
  drawOn(fresh);
  std::swap(dc, fresh);
  const auto firstShape = Snapshot();
  std::swap(dc, fresh);
  SelectObject(fresh, old2);
  DeleteObject(bmp2);
  DeleteDC(fresh);
  EXPECT_EQ(Ink(), RECT(17, 14, 67, 49)) << "the clip, moved by the origin";
  EXPECT_EQ(Px(40, 30), kRed);
  EXPECT_TRUE(firstShape == made);
}

TEST_F(Drawing, BitBltRasterOperations) {
  HDC src = CreateCompatibleDC(dc);
  HBITMAP sb = CreateCompatibleBitmap(dc, 4, 4);
  HGDIOBJ so = SelectObject(src, sb);
  const COLORREF S = RGB(0xF0, 0x0F, 0x55), D = RGB(0x3C, 0xAA, 0x0F), P = RGB(0x11, 0x22, 0x44);
  HBRUSH sbrush = CreateSolidBrush(S);
  RECT all(0, 0, 4, 4);
  FillRect(src, &all, sbrush);
  HBRUSH pat = CreateSolidBrush(P);
  HGDIOBJ ob = SelectObject(dc, pat);
  auto inv = [](COLORREF c) { return c ^ 0xFFFFFF; };
  struct Case {
    DWORD rop;
    COLORREF expected;
  } cases[] = {
      {SRCCOPY, S}, {SRCINVERT, S ^ D}, {SRCAND, S & D}, {SRCPAINT, S | D}, {PATCOPY, P}, {PATINVERT, P ^ D},
      {DSTINVERT, inv(D)}, {BLACKNESS, 0}, {WHITENESS, 0xFFFFFF}, {NOTSRCCOPY, inv(S)}, {MERGECOPY, P & S},
  };
  for (const Case& c : cases) {
    Clear(D);
    EXPECT_TRUE(BitBlt(dc, 10, 10, 4, 4, src, 0, 0, c.rop));
    EXPECT_EQ(Px(11, 11), c.expected) << std::hex << c.rop;
    EXPECT_EQ(Px(14, 14), D) << "outside the destination";
  }
  // Stretching doubles pixels; a mirrored stretch flips them.
  SetPixel(src, 0, 0, kRed);
  Clear(kWhite);
  StretchBlt(dc, 0, 0, 8, 8, src, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(Px(0, 0), kRed);
  EXPECT_EQ(Px(1, 1), kRed);
  EXPECT_EQ(Px(2, 2), S);
  Clear(kWhite);
  StretchBlt(dc, 8, 0, -8, 8, src, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(Px(7, 0), kRed);
  EXPECT_EQ(Px(0, 0), S);
  // Overlapping copy within one surface.
  Clear(kWhite);
  for (int x = 0; x < 10; ++x) SetPixel(dc, x, 0, RGB(x * 20, 0, 0));
  BitBlt(dc, 2, 0, 10, 1, dc, 0, 0, SRCCOPY);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(Px(x + 2, 0), RGB(x * 20, 0, 0));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  SelectObject(dc, ob);
  DeleteObject(pat);
  DeleteObject(sbrush);
  SelectObject(src, so);
  DeleteObject(sb);
  DeleteDC(src);
}

// A monochrome glyph drawn transparent: its white stays out, its black takes the text colour.
TEST_F(Drawing, TransparentBlitOfAMonochromeSourceUsesTheTextColour) {
  HDC src = CreateCompatibleDC(dc);
  HBITMAP sb = CreateBitmap(8, 8, 1, 1, nullptr);
  HGDIOBJ so = SelectObject(src, sb);
  RECT all(0, 0, 8, 8), dot(2, 2, 5, 5);
  FillRect(src, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(src, &dot, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const COLORREF bg = RGB(0, 128, 255), ink = RGB(200, 0, 0);
  Clear(bg);
  SetTextColor(dc, ink);
  SetBkColor(dc, RGB(0, 255, 0));
  ASSERT_TRUE(TransparentBlt(dc, 10, 10, 8, 8, src, 0, 0, 8, 8, RGB(255, 255, 255)));
  EXPECT_EQ(Px(13, 13), ink);
  EXPECT_EQ(Px(10, 10), bg);
  EXPECT_EQ(Count(ink), 9);
  SelectObject(src, so);
  DeleteObject(sb);
  DeleteDC(src);
}

TEST_F(Drawing, TransparentBlitKeepsTheBackground) {
  const COLORREF key = RGB(255, 0, 255), bg = RGB(255, 255, 0);
  HDC src = CreateCompatibleDC(dc);
  HBITMAP sb = CreateCompatibleBitmap(dc, 10, 10);
  HGDIOBJ so = SelectObject(src, sb);
  HBRUSH kb = CreateSolidBrush(key), gb = CreateSolidBrush(kGreen);
  RECT all(0, 0, 10, 10), inner(3, 3, 7, 7);
  FillRect(src, &all, kb);
  FillRect(src, &inner, gb);
  Clear(bg);
  ASSERT_TRUE(TransparentBlt(dc, 20, 20, 10, 10, src, 0, 0, 10, 10, key));
  EXPECT_EQ(Count(key), 0);
  EXPECT_EQ(Count(kGreen), 16);
  EXPECT_EQ(Px(20, 20), bg);
  EXPECT_EQ(Px(24, 24), kGreen);
  // Scaled 2x.
  Clear(bg);
  TransparentBlt(dc, 0, 0, 20, 20, src, 0, 0, 10, 10, key);
  EXPECT_EQ(Count(kGreen), 64);
  // Alpha blend at half constant alpha mixes the colours.
  Clear(kWhite);
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(dc, 0, 0, 10, 10, src, 0, 0, 10, 10, half));
  COLORREF mixed = Px(5, 5);
  EXPECT_NEAR(GetRValue(mixed), 127, 2);
  EXPECT_EQ(GetGValue(mixed), 255);
  EXPECT_NEAR(GetBValue(mixed), 127, 2);
  SelectObject(src, so);
  DeleteObject(sb);
  DeleteObject(kb);
  DeleteObject(gb);
  DeleteDC(src);
}

TEST_F(Drawing, GradientFillHitsItsEndColours) {
  TRIVERTEX v[2] = {{10, 10, 0xFF00, 0, 0, 0}, {60, 30, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT gr{0, 1};
  ASSERT_TRUE(GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(Ink(), RECT(10, 10, 60, 30));
  EXPECT_EQ(Px(10, 15), RGB(255, 0, 0));
  EXPECT_EQ(Px(59, 15), RGB(0, 0, 255));
  COLORREF mid = Px(35, 15);
  EXPECT_NEAR(GetRValue(mid), 128, 6);
  EXPECT_NEAR(GetBValue(mid), 128, 6);
  EXPECT_EQ(Px(10, 10), Px(10, 29)) << "columns are uniform";
  Clear(kWhite);
  ASSERT_TRUE(GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(Px(30, 10), RGB(255, 0, 0));
  EXPECT_EQ(Px(30, 29), RGB(0, 0, 255));
  EXPECT_EQ(Px(10, 20), Px(59, 20)) << "rows are uniform";
  GRADIENT_RECT bad{0, 7};
  EXPECT_FALSE(GradientFill(dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST_F(Drawing, EdgesAndFrameControls) {
  RECT r(10, 10, 40, 30);
  ASSERT_TRUE(DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST));
  EXPECT_EQ(r, RECT(12, 12, 38, 28));
  EXPECT_EQ(Px(10, 10), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(Px(11, 11), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Px(39, 29), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(Px(38, 28), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Px(39, 10), GetSysColor(COLOR_3DDKSHADOW)) << "the shadow owns the corners";
  Clear(kWhite);
  r = RECT(10, 10, 40, 30);
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
  EXPECT_EQ(Px(10, 10), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Px(20, 20), GetSysColor(COLOR_BTNFACE));

  // Check boxes: checked differs from unchecked in the middle, inactive marks are grey.
  auto mark = [&](UINT state) {
    Clear(kWhite);
    RECT c(0, 0, 13, 13);
    DrawFrameControl(dc, &c, DFC_BUTTON, DFCS_BUTTONCHECK | state);
    return Snapshot();
  };
  auto unchecked = mark(0), checked = mark(DFCS_CHECKED);
  EXPECT_NE(unchecked, checked);
  mark(DFCS_CHECKED | DFCS_INACTIVE);
  EXPECT_EQ(Count(GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GT(Count(GetSysColor(COLOR_GRAYTEXT)), 10);
  // Scroll arrows point where asked: the up arrow has more ink in its lower half.
  Clear(kWhite);
  RECT a(0, 0, 17, 17);
  DrawFrameControl(dc, &a, DFC_SCROLL, DFCS_SCROLLUP);
  int top = 0, bottom = 0;
  for (int y = 2; y < 15; ++y)
    for (int x = 2; x < 15; ++x)
      if (Px(x, y) == GetSysColor(COLOR_BTNTEXT)) (y < 8 ? top : bottom)++;
  EXPECT_GT(bottom, top);
  EXPECT_GT(top, 0);
  // A narrow button (a horizontal spin half) still shows an arrow, not a dot: two columns of ink.
  Clear(kWhite);
  RECT narrow(0, 0, 10, 25);
  DrawFrameControl(dc, &narrow, DFC_SCROLL, DFCS_SCROLLRIGHT);
  EXPECT_EQ(Count(GetSysColor(COLOR_BTNTEXT)), 4);
  // Pushed buttons draw a sunken edge.
  Clear(kWhite);
  RECT pb(0, 0, 30, 20);
  DrawFrameControl(dc, &pb, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  EXPECT_EQ(Px(0, 0), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(Drawing, MonochromeBitmapsAndMasks) {
  // Colour -> mono: pixels equal to the source background colour become white.
  HDC src = CreateCompatibleDC(dc);
  HBITMAP color = CreateCompatibleBitmap(dc, 4, 1);
  HGDIOBJ so = SelectObject(src, color);
  SetPixel(src, 0, 0, kRed);
  SetPixel(src, 1, 0, kGreen);
  SetPixel(src, 2, 0, kRed);
  SetPixel(src, 3, 0, kBlue);
  HDC maskDC = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ mo = SelectObject(maskDC, mask);
  SetBkColor(src, kRed);
  BitBlt(maskDC, 0, 0, 4, 1, src, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(maskDC, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(maskDC, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(maskDC, 2, 0), kWhite);
  // Mono -> colour: white takes the destination's background colour, black its text colour.
  SetBkColor(dc, kBlue);
  SetTextColor(dc, kGreen);
  BitBlt(dc, 0, 0, 4, 1, maskDC, 0, 0, SRCCOPY);
  EXPECT_EQ(Px(0, 0), kBlue);
  EXPECT_EQ(Px(1, 0), kGreen);
  SelectObject(maskDC, mo);
  SelectObject(src, so);
  // A bitmap lives in one DC at a time and cannot be deleted while selected.
  EXPECT_NE(SelectObject(maskDC, color), nullptr);
  EXPECT_EQ(SelectObject(src, color), nullptr);
  EXPECT_FALSE(DeleteObject(color));
  SelectObject(maskDC, mo);
  EXPECT_TRUE(DeleteObject(color));
  DeleteObject(mask);
  DeleteDC(src);
  DeleteDC(maskDC);
}

// Handles made and deleted in turn by the thousand (the table grows, and deleted entries lie in the
// way of the ones found after them): each is known exactly while it lives, and not once deleted.
TEST(GdiHandles, ThousandsMadeAndDeletedInTurnAreKnownExactlyWhileTheyLive) {
  std::vector<HBRUSH> live;
  for (int i = 0; i < 3000; ++i) live.push_back(CreateSolidBrush(RGB(i & 255, 0, 0)));
  std::vector<HBRUSH> kept;
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (i % 2) {
      kept.push_back(live[i]);
      continue;
    }
    ASSERT_TRUE(DeleteObject(live[i]));
    EXPECT_EQ(GetObjectType(live[i]), 0) << i;
  }
  for (HBRUSH b : kept) ASSERT_EQ(GetObjectType(b), OBJ_BRUSH);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 2000; ++i) kept.push_back(CreateSolidBrush(RGB(0, i & 255, round)));
    for (std::size_t i = 0; i < kept.size(); i += 3) {
      ASSERT_TRUE(DeleteObject(kept[i]));
      EXPECT_EQ(GetObjectType(kept[i]), 0);
      kept[i] = nullptr;
    }
    std::erase(kept, nullptr);
    for (HBRUSH b : kept) ASSERT_EQ(GetObjectType(b), OBJ_BRUSH);
  }
  for (HBRUSH b : kept) {
    ASSERT_TRUE(DeleteObject(b));
    EXPECT_EQ(GetObjectType(b), 0);
  }
}

TEST(GdiHandles, BadHandlesAreRefusedNotFollowed) {
  int junk = 42;
  EXPECT_FALSE(DeleteObject(&junk));
  EXPECT_EQ(GetObjectType(&junk), 0);
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(&junk), GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(&junk), 1, 1));
  HBRUSH b = CreateSolidBrush(0);
  ASSERT_TRUE(DeleteObject(b));
  EXPECT_FALSE(DeleteObject(b)) << "a deleted handle is gone";
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -5, 10), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 100000), nullptr);
  EXPECT_EQ(CreateSurfaceDC(nullptr, POINT(), nullptr), nullptr);
  // Sizes that would need gigabytes are refused, not attempted.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 30000;
  bi.bmiHeader.biHeight = -30000;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  HDC a = CreateCompatibleDC(nullptr), c = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(StretchBlt(a, 0, 0, 30000, 30000, c, 0, 0, 1, 1, SRCINVERT));
  EXPECT_FALSE(TransparentBlt(a, 0, 0, 30000, 30000, c, 0, 0, 1, 1, 0));
  DeleteDC(a);
  DeleteDC(c);
}

// The clip given as a region or as one rectangle holds the same; an empty rectangle lets nothing
// be drawn.
TEST(GdiSurface, SurfaceDCDrawsAtItsOriginInsideItsClip) {
  for (const bool asRect : {false, true}) {
    SCOPED_TRACE(asRect ? "rectangle" : "region");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 50, 50);
    HDC dc = nullptr;
    if (asRect) {
      dc = CreateSurfaceDC(s, POINT(10, 10), RECT(10, 10, 30, 30));
    } else {
      HRGN clip = CreateRectRgn(10, 10, 30, 30);
      dc = CreateSurfaceDC(s, POINT(10, 10), clip);
      DeleteObject(clip);  // the DC keeps its own copy
    }
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r(-5, -5, 100, 100);
    FillRect(dc, &r, red);
    cairo_surface_flush(s);
    auto px = [&](int x, int y) {
      auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
      return d[y * cairo_image_surface_get_stride(s) / 4 + x] & 0xFFFFFF;
    };
    EXPECT_EQ(px(10, 10), 0xFF0000u);
    EXPECT_EQ(px(29, 29), 0xFF0000u);
    EXPECT_EQ(px(30, 30), 0u);
    EXPECT_EQ(px(9, 9), 0u);
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed) << "client (0,0) is surface (10,10)";
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box, RECT(0, 0, 20, 20));
    // A clip selected on the DC narrows, never widens, the window's clip.
    HRGN wide = CreateRectRgn(-100, -100, 5, 5);
    SelectClipRgn(dc, wide);
    GetClipBox(dc, &box);
    EXPECT_EQ(box, RECT(0, 0, 5, 5));
    SelectClipRgn(dc, nullptr);
    GetClipBox(dc, &box);
    EXPECT_EQ(box, RECT(0, 0, 20, 20)) << "without a clip of its own, the one it was made with";
    DeleteObject(wide);
    DestroySurfaceDC(dc);
    if (asRect) {
      // An empty rectangle: nothing to draw on, the surface stays as it was.
      HDC none = CreateSurfaceDC(s, POINT(0, 0), RECT());
      ASSERT_NE(none, nullptr);
      FillRect(none, &r, red);
      cairo_surface_flush(s);
      EXPECT_EQ(px(40, 40), 0u);
      EXPECT_EQ(px(20, 20), 0xFF0000u);
      DestroySurfaceDC(none);
    }
    DeleteObject(red);
    cairo_surface_destroy(s);
  }
}

TEST(DibSections, BitsAndDrawingStayInStep) {
  const int w = 4, h = 3;
  for (int height : {h, -h}) {  // bottom-up and top-down
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* px = static_cast<std::uint32_t*>(bits);
    int firstRowOfImage = height > 0 ? (h - 1) * w : 0;  // where the top row lives in memory
    px[firstRowOfImage] = 0xFFFF0000;                    // top-left red, written by the caller
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << height;
    // GDI drawing survives a later blit from the DC and reaches the bits after GdiFlush.
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT r(1, 0, 2, 1);
    FillRect(dc, &r, blue);
    HDC other = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(w, h, 1, 32, nullptr);
    HGDIOBJ oo = SelectObject(other, target);
    BitBlt(other, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(other, 1, 0), RGB(0, 0, 255)) << height;
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255)) << height;
    GdiFlush();
    EXPECT_EQ(px[firstRowOfImage + 1] & 0xFFFFFF, 0x0000FFu) << height;
    SelectObject(other, oo);
    DeleteObject(target);
    DeleteDC(other);
    DeleteObject(blue);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
  }
  // A bottom-up 24-bit DIB stretched onto a DC lands the right way up.
  unsigned char rows[2][8] = {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 0}};  // bottom, top
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 2;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, rows, &bi, DIB_RGB_COLORS, SRCCOPY), 4);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)) << "top row of the image";
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 255, 0)) << "bottom-right";
  EXPECT_EQ(GetPixel(dc, 3, 0), RGB(0, 0, 0)) << "top-right";
  EXPECT_EQ(GetPixel(dc, 0, 3), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
}

TEST(ThemePainter, ClassesPartsAndTheRestOfTheEntryPoints) {
  HTHEME button = OpenThemeData(nullptr, u"Button");
  ASSERT_NE(button, nullptr) << "class names ignore case";
  EXPECT_EQ(OpenThemeData(nullptr, "treeview"), nullptr);
  HTHEME listed = OpenThemeData(nullptr, "unknownclass;Edit");
  EXPECT_NE(listed, nullptr) << "a list takes the first known class";
  EXPECT_TRUE(IsThemePartDefined(button, BP_CHECKBOX, 0));
  EXPECT_FALSE(IsThemePartDefined(listed, BP_CHECKBOX, 0));
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(40, 20, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  PatBlt(dc, 0, 0, 40, 20, WHITENESS);
  RECT r(0, 0, 40, 20);
  EXPECT_EQ(DrawThemeBackground(button, dc, BP_PUSHBUTTON, PBS_NORMAL, &r, nullptr), S_OK);
  COLORREF normal = GetPixel(dc, 20, 10);
  DrawThemeBackground(button, dc, BP_PUSHBUTTON, PBS_PRESSED, &r, nullptr);
  EXPECT_NE(GetPixel(dc, 20, 10), normal) << "states look different";
  RECT clip(0, 0, 10, 20);
  PatBlt(dc, 0, 0, 40, 20, WHITENESS);
  DrawThemeBackground(button, dc, BP_PUSHBUTTON, PBS_NORMAL, &r, &clip);
  EXPECT_EQ(GetPixel(dc, 20, 10), RGB(255, 255, 255)) << "the clip rectangle limits the drawing";
  EXPECT_EQ(DrawThemeBackground(button, dc, 99, 1, &r, nullptr), E_INVALIDARG);
  // Text in the theme's colour, measured the same way.
  PatBlt(dc, 0, 0, 40, 20, WHITENESS);
  EXPECT_EQ(DrawThemeText(button, dc, BP_PUSHBUTTON, PBS_DISABLED, u"Ab", -1, DT_SINGLELINE, 0, &r), S_OK);
  COLORREF text = 0;
  GetThemeColor(button, BP_PUSHBUTTON, PBS_DISABLED, TMT_TEXTCOLOR, &text);
  bool found = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) found |= GetPixel(dc, x, y) == text;
  EXPECT_TRUE(found);
  RECT ext;
  EXPECT_EQ(GetThemeTextExtent(button, dc, BP_PUSHBUTTON, 1, u"Ab", -1, DT_SINGLELINE, nullptr, &ext), S_OK);
  SIZE sz;
  GetTextExtentPoint32W(dc, u"Ab", 2, &sz);
  EXPECT_EQ(ext.Width(), sz.cx);
  MARGINS m{};
  EXPECT_EQ(GetThemeMargins(button, dc, BP_PUSHBUTTON, 1, TMT_CONTENTMARGINS, nullptr, &m), S_OK);
  RECT content;
  GetThemeBackgroundContentRect(button, dc, BP_PUSHBUTTON, 1, &r, &content);
  EXPECT_EQ(content.left - r.left, m.cxLeftWidth);
  EXPECT_EQ(GetThemeSysColor(button, COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
  char16_t name[64];
  EXPECT_EQ(GetCurrentThemeName(name, 64, nullptr, 0, nullptr, 0), S_OK);
  // The window a theme was opened for finds it again; switched off, nothing opens.
  HWND w = reinterpret_cast<HWND>(0x1234);
  HTHEME forWindow = OpenThemeData(w, "spin");
  EXPECT_EQ(GetWindowTheme(w), forWindow);
  CloseThemeData(forWindow);
  EXPECT_EQ(GetWindowTheme(w), nullptr);
  SetThemeActive(false);
  EXPECT_FALSE(IsThemeActive());
  EXPECT_EQ(OpenThemeData(nullptr, "button"), nullptr);
  EXPECT_EQ(GetCurrentThemeName(name, 64, nullptr, 0, nullptr, 0), E_FAIL);
  SetThemeActive(true);
  EXPECT_EQ(CloseThemeData(button), S_OK);
  EXPECT_EQ(CloseThemeData(button), E_INVALIDARG) << "closed handles are refused";
  CloseThemeData(listed);
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
}

// Small parts must still read: a spin button 17 x 11 shows a solid arrow, and the mixed state of
// a check box is the check mark in grey.
TEST(ThemePainter, SpinArrowsAndTheMixedCheckReadAtTheirSizes) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(17, 13, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  HTHEME spin = OpenThemeData(nullptr, "spin");
  const COLORREF arrow = RGB(96, 96, 96);
  // Each row of the arrow: its width and where it is centred.
  auto rows = [&](int w, int h) {
    std::vector<int> widths;
    for (int y = 0; y < h; ++y) {
      int n = 0, sum = 0;
      for (int x = 0; x < w; ++x)
        if (GetPixel(dc, x, y) == arrow) ++n, sum += x;
      if (n) {
        widths.push_back(n);
        EXPECT_EQ(sum / n, 8) << "row " << y << " centred";
      }
    }
    return widths;
  };
  RECT r(0, 0, 17, 11);
  for (int state : {UPS_NORMAL, UPS_HOT, UPS_PRESSED}) {
    PatBlt(dc, 0, 0, 17, 13, WHITENESS);
    ASSERT_EQ(DrawThemeBackground(spin, dc, SPNP_UP, state, &r, nullptr), S_OK);
    EXPECT_EQ(rows(17, 11), (std::vector<int>{1, 3, 5, 7})) << "up, state " << state;
    PatBlt(dc, 0, 0, 17, 13, WHITENESS);
    DrawThemeBackground(spin, dc, SPNP_DOWN, state, &r, nullptr);
    EXPECT_EQ(rows(17, 11), (std::vector<int>{7, 5, 3, 1})) << "down, state " << state;
  }
  CloseThemeData(spin);

  HTHEME button = OpenThemeData(nullptr, "button");
  RECT box(0, 0, 13, 13);
  auto marks = [&](COLORREF c) {
    std::vector<POINT> at;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x)
        if (GetPixel(dc, x, y) == c) at.push_back(POINT(x, y));
    return at;
  };
  PatBlt(dc, 0, 0, 17, 13, WHITENESS);
  DrawThemeBackground(button, dc, BP_CHECKBOX, CBS_CHECKEDNORMAL, &box, nullptr);
  std::vector<POINT> check = marks(RGB(0, 0, 0));
  EXPECT_EQ(check.size(), 21u);
  PatBlt(dc, 0, 0, 17, 13, WHITENESS);
  DrawThemeBackground(button, dc, BP_CHECKBOX, CBS_MIXEDNORMAL, &box, nullptr);
  EXPECT_TRUE(marks(RGB(0, 0, 0)).empty()) << "no black in the mixed state";
  std::vector<POINT> grey = marks(RGB(128, 128, 128));
  ASSERT_EQ(grey.size(), check.size());
  for (size_t i = 0; i < grey.size(); ++i) EXPECT_TRUE(grey[i].x == check[i].x && grey[i].y == check[i].y) << i;
  CloseThemeData(button);
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
}

TEST_F(Drawing, PatternBrushesArcsChordsAndIcons) {
  // A 2x2 checker pattern tiles from the brush origin.
  HBITMAP checker = CreateCompatibleBitmap(GetScreenDC(), 2, 2);
  HDC pd = CreateCompatibleDC(nullptr);
  HGDIOBJ po = SelectObject(pd, checker);
  SetPixel(pd, 0, 0, kRed);
  SetPixel(pd, 1, 1, kRed);
  SetPixel(pd, 1, 0, kBlue);
  SetPixel(pd, 0, 1, kBlue);
  SelectObject(pd, po);
  HBRUSH pattern = CreatePatternBrush(checker);
  RECT r(10, 10, 20, 20);
  FillRect(dc, &r, pattern);
  EXPECT_EQ(Px(10, 10), kRed);
  EXPECT_EQ(Px(11, 10), kBlue);
  EXPECT_EQ(Px(11, 11), kRed);
  SetBrushOrgEx(dc, 1, 0, nullptr);
  FillRect(dc, &r, pattern);
  EXPECT_EQ(Px(10, 10), kBlue) << "origin moved by one pixel";
  SetBrushOrgEx(dc, 0, 0, nullptr);
  DeleteObject(pattern);
  DeleteObject(checker);
  DeleteDC(pd);

  // An arc is only an outline; a chord of the same ellipse is filled up to its chord.
  Clear(kWhite);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ ob = SelectObject(dc, red);
  Arc(dc, 10, 10, 50, 50, 50, 30, 10, 30);  // upper half, counter-clockwise from the right
  EXPECT_EQ(Count(kRed), 0);
  RECT ink = Ink();
  EXPECT_LE(ink.bottom, 32);
  EXPECT_GE(ink.top, 10);
  Clear(kWhite);
  Chord(dc, 10, 10, 50, 50, 50, 30, 10, 30);
  EXPECT_EQ(Px(30, 20), kRed);
  EXPECT_EQ(Px(30, 40), kWhite) << "the lower half is not part of the chord";
  SelectObject(dc, ob);
  DeleteObject(red);

  // Icons: the mask's white pixels leave the background.
  Clear(RGB(1, 2, 3));
  HBITMAP color = CreateCompatibleBitmap(GetScreenDC(), 4, 4), mask = CreateBitmap(4, 4, 1, 1, nullptr);
  HDC md = CreateCompatibleDC(nullptr);
  HGDIOBJ mo = SelectObject(md, color);
  RECT all(0, 0, 4, 4);
  HBRUSH green = CreateSolidBrush(kGreen);
  FillRect(md, &all, green);
  SelectObject(md, mask);
  SetPixel(md, 0, 0, kWhite);  // transparent corner
  SelectObject(md, mo);
  ICONINFO ii{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(DrawIconEx(dc, 20, 20, icon, 8, 8, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(Px(20, 20), RGB(1, 2, 3));
  EXPECT_EQ(Px(21, 21), RGB(1, 2, 3)) << "the corner pixel scaled to 2x2";
  EXPECT_EQ(Px(24, 24), kGreen);
  EXPECT_EQ(Px(28, 28), RGB(1, 2, 3)) << "outside the icon";
  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(icon, &back));
  EXPECT_NE(back.hbmColor, nullptr);
  DeleteObject(back.hbmColor);
  DeleteObject(back.hbmMask);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  DeleteObject(green);
  DeleteObject(color);
  DeleteObject(mask);
  DeleteDC(md);
}

// Update regions, the paint cycle, clipping of child windows and what reaches the surfaces.
#include "WinSysFixture.h"

#include <algorithm>
#include <cairo.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/Exceptions.h"

namespace {

class Painting : public WinSysTest {
 protected:
  // Every window fills what it is asked to paint with its own colour (kept in GWLP_USERDATA).
  void SetUp() override {
    WinSysTest::SetUp();
    handlers[WM_PAINT] = [this](HWND h, WPARAM, LPARAM, LRESULT&) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paints.push_back({h, ps.rcPaint});
      HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(h, GWLP_USERDATA)));
      RECT all;
      GetClientRect(h, &all);
      FillRect(dc, &all, b);  // the whole client: the clip keeps it to the update region
      DeleteObject(b);
      EndPaint(h, &ps);
      return true;
    };
  }

  static COLORREF Pixel(HWND top, int x, int y) {
    GdiFlush();
    cairo_surface_t* s = winsys::WindowSurface(top);
    cairo_surface_flush(s);
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    std::uint32_t v = row[x] & 0xFFFFFF;
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }

  HWND Colored(HWND h, COLORREF c) {
    SetWindowLongPtr(h, GWLP_USERDATA, static_cast<LONG_PTR>(c));
    return h;
  }

  struct Paint {
    HWND hwnd;
    RECT rc;
  };
  std::vector<Paint> paints;
};

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

TEST_F(Painting, InvalidatedRectanglesMergeIntoOnePaintOfJustThatArea) {
  HWND top = Colored(Top(0, 0, 100, 100), kWhite);
  winsys::Flush();
  paints.clear();
  SetWindowLongPtr(top, GWLP_USERDATA, kRed);
  RECT a(10, 10, 20, 20), b(50, 60, 70, 80);
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(top, &b, FALSE);
  RECT bounds;
  EXPECT_TRUE(GetUpdateRect(top, &bounds, FALSE));
  EXPECT_EQ(bounds, RECT(10, 10, 70, 80));
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(top, rgn, FALSE);
  EXPECT_TRUE(PtInRegion(rgn, 15, 15));
  EXPECT_FALSE(PtInRegion(rgn, 30, 30));  // between the two: not part of the region
  DeleteObject(rgn);
  winsys::Flush();
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].rc, RECT(10, 10, 70, 80));
  EXPECT_EQ(Pixel(top, 15, 15), kRed);
  EXPECT_EQ(Pixel(top, 65, 75), kRed);
  EXPECT_EQ(Pixel(top, 30, 30), kWhite);  // inside rcPaint but outside the region: untouched
  EXPECT_FALSE(GetUpdateRect(top, &bounds, FALSE));
  // Presented: the backend saw only the changed rectangles.
  const auto* native = winsys::Headless()->Native(top);
  ASSERT_FALSE(native->lastDirty.empty());
  for (const RECT& r : native->lastDirty) EXPECT_TRUE(r == a || r == b) << r.left << "," << r.top;
}

// Only rectangles whose pixels changed reach the desktop; a repaint with the same picture sends
// nothing, and what the desktop lost (an expose) is sent whatever it holds.
TEST_F(Painting, ARepaintThatChangesNoPixelIsNotPresented) {
  HWND top = Colored(Top(0, 0, 100, 100), kWhite);
  winsys::Flush();
  const auto* native = winsys::Headless()->Native(top);
  const int first = native->presents;
  InvalidateRect(top, nullptr, TRUE);
  winsys::Flush();
  EXPECT_FALSE(paints.empty());
  EXPECT_EQ(native->presents, first);

  RECT a(10, 10, 20, 20), b(50, 60, 70, 80);
  Colored(top, kRed);
  InvalidateRect(top, &a, FALSE);
  winsys::Flush();
  EXPECT_EQ(native->presents, first + 1);
  InvalidateRect(top, &a, FALSE);  // red again
  InvalidateRect(top, &b, FALSE);  // white to red
  winsys::Flush();
  EXPECT_EQ(native->presents, first + 2);
  ASSERT_EQ(native->lastDirty.size(), 1u);
  EXPECT_EQ(native->lastDirty[0], b);

  winsys::NativeExposed(top);
  winsys::Flush();
  EXPECT_EQ(native->presents, first + 3);
  ASSERT_FALSE(native->lastDirty.empty());
  EXPECT_EQ(native->lastDirty[0], RECT(0, 0, 100, 100));
}

// A window wider than several bands of the pixels kept as presented: a single pixel changed
// anywhere, at a band's edge or in the narrow last band, is presented, and setting it again to what
// it holds is not. Each pixel is kept apart from every other: one changed after another leaves the
// first as presented.
TEST_F(Painting, OnePixelChangedAnywhereIsPresentedAndSetAgainIsNot) {
  HWND top = Colored(Top(0, 0, 203, 30), kWhite);
  winsys::Flush();
  const auto* native = winsys::Headless()->Native(top);
  const POINT points[] = {{0, 0},  {63, 5},  {64, 5},  {65, 29}, {127, 12}, {128, 12},
                          {150, 0}, {191, 29}, {192, 7}, {202, 29}, {202, 0}};
  // Each drawn through a DC on the whole window, so every band is in the one dirty rectangle.
  const auto put = [&](POINT p, COLORREF c) {
    HDC dc = GetDC(top);
    SetPixel(dc, p.x, p.y, c);
    ReleaseDC(top, dc);
    winsys::Flush();
  };
  for (const POINT& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    const int before = native->presents;
    put(p, kRed);
    EXPECT_EQ(native->presents, before + 1);
    ASSERT_FALSE(native->lastDirty.empty());
    put(p, kRed);
    EXPECT_EQ(native->presents, before + 1);
  }
  const int before = native->presents;
  for (const POINT& p : points) put(p, kRed);
  EXPECT_EQ(native->presents, before);
  put(points[0], kBlue);
  EXPECT_EQ(native->presents, before + 1);
}

// After a resize the screen may have lost what it showed: the window is presented whole once, even
// where it holds what was presented before (narrower or wider, by sizes that keep as many bands of
// the kept pixels), and then only what changes.
TEST_F(Painting, AResizedWindowIsPresentedWholeOnceWhateverItHolds) {
  HWND top = Colored(Top(0, 0, 140, 40), kWhite);
  winsys::Flush();
  const auto* native = winsys::Headless()->Native(top);
  const auto drawNothing = [&] {
    HDC dc = GetDC(top);  // the whole window is dirty when it is released
    ReleaseDC(top, dc);
    winsys::Flush();
  };
  for (const int width : {135, 130, 150, 141}) {
    SCOPED_TRACE(width);
    const int before = native->presents;
    SetWindowPos(top, nullptr, 0, 0, width, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    winsys::Flush();
    drawNothing();
    EXPECT_EQ(native->presents, before + 1);
    ASSERT_EQ(native->lastDirty.size(), 1u);
    EXPECT_EQ(native->lastDirty[0], RECT(0, 0, width, 40));
    drawNothing();
    EXPECT_EQ(native->presents, before + 1);
  }
}

// A window invalidated again after a look found it painted, or validated, is painted again: the
// window system remembers the window it noted last as due, and must forget it when a look drops it.
TEST_F(Painting, AWindowInvalidatedAgainAfterALookIsPaintedAgain) {
  HWND top = Colored(Top(0, 0, 100, 100), kWhite);
  HWND other = Colored(Top(200, 0, 100, 100), kWhite);
  winsys::Flush();
  RECT a(10, 10, 20, 20);
  auto paintsOf = [&](HWND h) { return std::count_if(paints.begin(), paints.end(), [&](const Paint& p) { return p.hwnd == h; }); };
  for (int round = 0; round < 3; ++round) {
    paints.clear();
    InvalidateRect(top, &a, FALSE);
    InvalidateRect(top, &a, FALSE);
    winsys::Flush();
    EXPECT_EQ(paintsOf(top), 1) << round;
  }
  paints.clear();
  InvalidateRect(top, &a, FALSE);
  ValidateRect(top, nullptr);
  winsys::Flush();
  EXPECT_TRUE(paints.empty());
  InvalidateRect(top, &a, FALSE);
  winsys::Flush();
  EXPECT_EQ(paintsOf(top), 1);
  // Two windows in turn.
  paints.clear();
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(other, &a, FALSE);
  InvalidateRect(top, &a, FALSE);
  winsys::Flush();
  EXPECT_EQ(paintsOf(top), 1);
  EXPECT_EQ(paintsOf(other), 1);
  paints.clear();
  InvalidateRect(other, &a, FALSE);
  winsys::Flush();
  EXPECT_EQ(paintsOf(other), 1);
}

TEST_F(Painting, ValidateRemovesPartsAndNoPaintComesForAValidWindow) {
  HWND top = Colored(Top(0, 0, 100, 100), kWhite);
  winsys::Flush();
  paints.clear();
  InvalidateRect(top, nullptr, FALSE);
  RECT left(0, 0, 50, 100);
  ValidateRect(top, &left);
  RECT bounds;
  GetUpdateRect(top, &bounds, FALSE);
  EXPECT_EQ(bounds, RECT(50, 0, 100, 100));
  ValidateRect(top, nullptr);
  winsys::Flush();
  EXPECT_TRUE(paints.empty());
}

TEST_F(Painting, EraseComesBeforePaintOnlyWhenAsked) {
  HWND top = Colored(Top(0, 0, 50, 50), kWhite);
  winsys::Flush();
  log.clear();
  InvalidateRect(top, nullptr, FALSE);
  winsys::Flush();
  EXPECT_TRUE(Of(WM_ERASEBKGND).empty());
  InvalidateRect(top, nullptr, TRUE);
  winsys::Flush();
  auto seq = Seq({WM_ERASEBKGND, WM_PAINT});
  ASSERT_EQ(seq.size(), 3u);
  EXPECT_EQ(seq[1].second, static_cast<UINT>(WM_PAINT));
  EXPECT_EQ(seq[2].second, static_cast<UINT>(WM_ERASEBKGND));  // from inside BeginPaint
}

TEST_F(Painting, ChildrenPaintAfterTheirParentAndStayInsideIt) {
  HWND top = Colored(Top(0, 0, 100, 100), kWhite);
  HWND panel = Colored(Child(top, 0, 0, 80, 80), kGreen);
  // The child reaches past the panel's right edge; the sibling on top covers part of it.
  HWND child = Colored(Child(panel, 60, 10, 80, 30, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS), kRed);
  HWND cover = Colored(Child(panel, 70, 20, 5, 5), kBlue);
  winsys::Flush();
  ASSERT_EQ(paints.size(), 4u);
  EXPECT_EQ(paints[0].hwnd, top);
  EXPECT_EQ(paints[1].hwnd, panel);
  EXPECT_EQ(paints[3].hwnd, cover);
  EXPECT_EQ(Pixel(top, 65, 15), kRed);
  EXPECT_EQ(Pixel(top, 72, 22), kBlue);
  EXPECT_EQ(Pixel(top, 79, 15), kRed);
  EXPECT_EQ(Pixel(top, 85, 15), kWhite);  // outside the panel: not drawn
  // The child alone is painted again; the sibling above it keeps its pixels.
  paints.clear();
  InvalidateRect(child, nullptr, FALSE);
  winsys::Flush();
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(Pixel(top, 72, 22), kBlue);
  EXPECT_EQ(Pixel(top, 85, 15), kWhite);
}

TEST_F(Painting, AChildPaintedBeforeItsParentIsPaintedAgainOverIt) {
  // A parent without WS_CLIPCHILDREN paints over its children; a grandchild that painted first
  // through its own UpdateWindow must not stay covered.
  HWND top = Colored(Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN), kWhite);
  HWND page = Colored(Child(top, 0, 0, 90, 90), kGreen);
  HWND sheet = Colored(Child(page, 5, 5, 80, 80, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN), kBlue);
  HWND grid = Colored(Child(sheet, 10, 10, 30, 30), kRed);
  winsys::Flush();
  InvalidateRect(page, nullptr, TRUE);
  UpdateWindow(grid);
  ASSERT_EQ(Pixel(top, 25, 25), kRed);
  paints.clear();
  winsys::Flush();
  ASSERT_GE(paints.size(), 3u);
  EXPECT_EQ(paints.front().hwnd, page);
  EXPECT_EQ(paints.back().hwnd, grid);
  EXPECT_EQ(Pixel(top, 25, 25), kRed);
  EXPECT_EQ(Pixel(top, 8, 8), kBlue);
  EXPECT_EQ(Pixel(top, 2, 2), kGreen);
}

TEST_F(Painting, ClipChildrenDecidesWhetherAParentInvalidationReachesItsChildren) {
  HWND top = Colored(Top(0, 0, 100, 100), kWhite);
  HWND child = Colored(Child(top, 10, 10, 30, 30), kRed);
  winsys::Flush();
  paints.clear();
  InvalidateRect(top, nullptr, FALSE);
  winsys::Flush();
  ASSERT_EQ(paints.size(), 2u);  // without WS_CLIPCHILDREN the parent paints over the child: both paint
  EXPECT_EQ(paints[1].hwnd, child);
  EXPECT_EQ(Pixel(top, 20, 20), kRed);

  SetWindowLongPtr(top, GWL_STYLE, GetWindowLongPtr(top, GWL_STYLE) | WS_CLIPCHILDREN);
  SetWindowLongPtr(top, GWLP_USERDATA, kGreen);
  paints.clear();
  InvalidateRect(top, nullptr, FALSE);
  winsys::Flush();
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].hwnd, top);
  EXPECT_EQ(Pixel(top, 20, 20), kRed);   // clipped out of the parent's paint
  EXPECT_EQ(Pixel(top, 50, 50), kGreen);
}

TEST_F(Painting, ClipChildrenLeavesTheParentWhatAChildCannotPaint) {
  // Two alike panels with a border and a vertical scroll bar; the left one holds children that
  // overhang its border and bar or are shaped. Nothing behind the panels is painted (the top clips
  // its children), so whatever the panel leaves out stays black.
  HWND top = Colored(Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN), kWhite);
  const DWORD panelStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_CLIPCHILDREN;
  HWND panel = Colored(Child(top, 10, 10, 80, 80, panelStyle), kGreen);
  HWND twin = Colored(Child(top, 110, 10, 80, 80, panelStyle), kGreen);
  for (HWND h : {panel, twin}) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMax = 99;
    si.nPage = 10;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
  // Client coordinates: the bar runs from x = 78 - bar width to 78 inside the border.
  Colored(Child(panel, -5, 30, 120, 10), kRed);        // across both borders and the bar
  Colored(Child(panel, 20, -5, 10, 20), kBlue);        // across the top border
  HWND round = Colored(Child(panel, 10, 50, 20, 20), kRed);
  SetWindowRgn(round, CreateEllipticRgn(0, 0, 20, 20), TRUE);
  winsys::Flush();

  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  struct Case {
    const char* what;
    int x, y;      // in the left panel, top coordinates
    COLORREF want;
  } cases[] = {
      {"left border under the overhang", 10, 45, frame},
      {"top border under the overhang", 36, 10, frame},
      {"right border under the overhang", 89, 45, frame},
      {"client inside the overhang", 40, 45, kRed},
      {"corner outside a shaped child", 22, 62, kGreen},
      {"inside a shaped child", 31, 71, kRed},
  };
  for (const Case& c : cases) EXPECT_EQ(Pixel(top, c.x, c.y), c.want) << c.what;
  // Under the overhang the bar looks as the twin's bar at the same place.
  for (int x = 89 - bar; x < 89; ++x)
    for (int y = 41; y < 51; ++y)
      ASSERT_EQ(Pixel(top, x, y), Pixel(top, x + 100, y)) << "bar at " << x << "," << y;
}

TEST_F(Painting, MovingAChildRepaintsWhatItUncovered) {
  HWND top = Colored(Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN), kWhite);
  HWND child = Colored(Child(top, 0, 0, 20, 20), kRed);
  winsys::Flush();
  MoveWindow(child, 50, 50, 20, 20, TRUE);
  winsys::Flush();
  EXPECT_EQ(Pixel(top, 5, 5), kWhite);
  EXPECT_EQ(Pixel(top, 55, 55), kRed);
  ShowWindow(child, SW_HIDE);
  winsys::Flush();
  EXPECT_EQ(Pixel(top, 55, 55), kWhite);
}

TEST_F(Painting, SetRedrawOffHoldsPaintsUntilOnAgain) {
  HWND top = Colored(Top(0, 0, 50, 50), kWhite);
  winsys::Flush();
  paints.clear();
  SendMessage(top, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(top, nullptr, FALSE);
  winsys::Flush();
  EXPECT_TRUE(paints.empty());
  SendMessage(top, WM_SETREDRAW, TRUE, 0);
  winsys::Flush();
  EXPECT_EQ(paints.size(), 1u);
}

TEST_F(Painting, UpdateWindowPaintsAtOnceAndRedrawWindowValidates) {
  HWND top = Colored(Top(0, 0, 50, 50), kWhite);
  winsys::Flush();
  paints.clear();
  InvalidateRect(top, nullptr, FALSE);
  UpdateWindow(top);
  EXPECT_EQ(paints.size(), 1u);
  InvalidateRect(top, nullptr, FALSE);
  RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE);
  winsys::Flush();
  EXPECT_EQ(paints.size(), 1u);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(paints.size(), 2u);
}

TEST_F(Painting, BorderAndNonClientPaintComeBeforeTheClient) {
  HWND top = Colored(Top(0, 0, 100, 100), kWhite);
  HWND framed = Colored(Child(top, 10, 10, 40, 40, WS_CHILD | WS_VISIBLE | WS_BORDER), kRed);
  winsys::Flush();
  auto seq = Seq({WM_NCPAINT, WM_PAINT});
  auto nc = std::find(seq.begin(), seq.end(), std::make_pair(framed, static_cast<UINT>(WM_NCPAINT)));
  auto pt = std::find(seq.begin(), seq.end(), std::make_pair(framed, static_cast<UINT>(WM_PAINT)));
  ASSERT_NE(nc, seq.end());
  EXPECT_LT(nc, pt);
  EXPECT_EQ(Pixel(top, 10, 10), GetSysColor(COLOR_WINDOWFRAME));  // the border
  EXPECT_EQ(Pixel(top, 11, 11), kRed);                            // client starts inside it
}

TEST_F(Painting, GetDCDrawsOutsideThePaintCycleAndIsPresented) {
  HWND top = Colored(Top(0, 0, 50, 50), kWhite);
  HWND child = Colored(Child(top, 10, 10, 20, 20), kRed);
  winsys::Flush();
  int presents = winsys::Headless()->Native(top)->presents;
  HDC dc = GetDC(child);
  EXPECT_EQ(WindowFromDC(dc), child);
  HBRUSH b = CreateSolidBrush(kGreen);
  RECT r(-10, -10, 100, 100);  // past the child: clipped to it
  FillRect(dc, &r, b);
  DeleteObject(b);
  ReleaseDC(child, dc);
  winsys::Flush();
  EXPECT_EQ(Pixel(top, 15, 15), kGreen);
  EXPECT_EQ(Pixel(top, 5, 5), kWhite);
  EXPECT_GT(winsys::Headless()->Native(top)->presents, presents);
}

// DCs open on several windows at once each know their window and mark only their own area when
// released; one released is known no more, and the next DC made takes its place without taking
// its window.
TEST_F(Painting, DCsOpenAtOnceKeepTheirWindowsAndAreas) {
  HWND top = Colored(Top(0, 0, 100, 60), kWhite);
  HWND left = Colored(Child(top, 0, 0, 50, 60), kWhite);
  HWND right = Colored(Child(top, 50, 0, 50, 60), kWhite);
  winsys::Flush();
  const auto* native = winsys::Headless()->Native(top);
  const int presents = native->presents;
  HDC a = GetDC(left), b = GetDC(right);
  EXPECT_EQ(WindowFromDC(a), left);
  EXPECT_EQ(WindowFromDC(b), right);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all(0, 0, 100, 100);
  FillRect(b, &all, red);
  EXPECT_EQ(ReleaseDC(left, a), 1);
  EXPECT_EQ(WindowFromDC(a), nullptr);
  EXPECT_EQ(WindowFromDC(b), right);
  winsys::Flush();
  EXPECT_EQ(native->presents, presents) << "the left half is as it was; the right one's DC is still open";
  HDC c = GetDC(top);
  EXPECT_EQ(WindowFromDC(c), top);
  EXPECT_EQ(WindowFromDC(b), right);
  EXPECT_EQ(ReleaseDC(right, b), 1);
  EXPECT_EQ(WindowFromDC(b), nullptr);
  winsys::Flush();
  EXPECT_EQ(native->presents, presents + 1);
  ASSERT_EQ(native->lastDirty.size(), 1u);
  EXPECT_EQ(native->lastDirty[0], RECT(50, 0, 100, 60));
  EXPECT_EQ(Pixel(top, 60, 10), kRed);
  EXPECT_EQ(Pixel(top, 10, 10), kWhite);
  FillRect(c, &all, red);
  EXPECT_EQ(ReleaseDC(top, c), 1);
  winsys::Flush();
  EXPECT_EQ(native->presents, presents + 2);
  EXPECT_EQ(Pixel(top, 10, 10), kRed);
  DeleteObject(red);
}

TEST_F(Painting, TheWindowRegionClipsPainting) {
  HWND top = Colored(Top(0, 0, 100, 100), kWhite);
  HWND shaped = Colored(Child(top, 0, 0, 60, 60), kRed);
  SetWindowRgn(shaped, CreateEllipticRgn(0, 0, 60, 60), TRUE);
  winsys::Flush();
  EXPECT_EQ(Pixel(top, 30, 30), kRed);
  EXPECT_EQ(Pixel(top, 2, 2), kWhite);  // a corner outside the ellipse
}

TEST_F(Painting, ScrollBarsAreDrawnInTheNonClientArea) {
  HWND top = Colored(Top(0, 0, 200, 200), kWhite);
  HWND view = Colored(Child(top, 0, 0, 100, 100), kWhite);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMax = 99;
  si.nPage = 10;
  SetScrollInfo(view, SB_VERT, &si, TRUE);
  winsys::Flush();
  // The bar's column is not the window's white: something (track, arrows, thumb) was drawn there.
  int changed = 0;
  for (int y = 0; y < 100; ++y)
    if (Pixel(top, 100 - GetSystemMetrics(SM_CXVSCROLL) / 2, y) != kWhite) ++changed;
  EXPECT_GT(changed, 90);
  EXPECT_EQ(Pixel(top, 50, 50), kWhite);
}

TEST_F(Painting, HugeWindowsGetALimitedSurfaceInsteadOfFailing) {
  HWND top = Colored(Top(0, 0, 100000, 50), kWhite);
  cairo_surface_t* s = winsys::WindowSurface(top);
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 16384);
  winsys::Flush();
  EXPECT_EQ(Pixel(top, 16000, 10), kWhite);
}

TEST_F(Painting, GetDCExNarrowsToAScreenRegion) {
  HWND top = Colored(Top(100, 100, 100, 100), kWhite);
  HWND child = Colored(Child(top, 10, 10, 50, 50), kWhite);
  winsys::Flush();
  HRGN screenPart = CreateRectRgn(110, 110, 120, 120);  // the child's top-left 10 x 10, on the screen
  HDC dc = GetDCEx(child, screenPart, DCX_WINDOW | DCX_INTERSECTRGN);
  HBRUSH b = CreateSolidBrush(kRed);
  RECT all(0, 0, 50, 50);
  FillRect(dc, &all, b);
  DeleteObject(b);
  ReleaseDC(child, dc);
  EXPECT_EQ(Pixel(top, 15, 15), kRed);
  EXPECT_EQ(Pixel(top, 25, 25), kWhite);
  // A clip selected later, none included, stays inside the region.
  dc = GetDCEx(child, screenPart, DCX_WINDOW | DCX_INTERSECTRGN);
  SelectClipRgn(dc, nullptr);
  b = CreateSolidBrush(kBlue);
  FillRect(dc, &all, b);
  DeleteObject(b);
  ReleaseDC(child, dc);
  DeleteObject(screenPart);
  EXPECT_EQ(Pixel(top, 15, 15), kBlue);
  EXPECT_EQ(Pixel(top, 25, 25), kWhite);
  // The "whole frame" marker of WM_NCPAINT is no region.
  dc = GetDCEx(child, reinterpret_cast<HRGN>(1), DCX_WINDOW | DCX_INTERSECTRGN);
  EXPECT_NE(dc, nullptr);
  ReleaseDC(child, dc);
}

TEST_F(Painting, SavedPngShowsTheWindow) {
  HWND top = Colored(Top(0, 0, 60, 40), kWhite);
  HWND child = Colored(Child(top, 10, 10, 20, 10), kBlue);
  auto path = std::filesystem::temp_directory_path() / ("winsys_png_" + std::to_string(::getpid()) + ".png");
  winsys::SaveWindowPng(child, path.string());
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 20);
  EXPECT_EQ(cairo_image_surface_get_height(png), 10);
  auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(png));
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x0000FFu);
  cairo_surface_destroy(png);
  std::filesystem::remove(path);
  EXPECT_THROW(winsys::SaveWindowPng(top, "/nonexistent-folder/x.png"), Exception);
}

}  // namespace

namespace {

TEST_F(Painting, WhatAPaintInvalidatesIsPaintedNextAndANonValidatingPaintIsNotRepeated) {
  HWND top = Colored(Top(0, 0, 100, 100), kWhite);
  winsys::Flush();
  paints.clear();
  // A paint that invalidates more of its window (a control that resizes itself while painting)
  // gets a second paint for that part.
  auto plain = handlers[WM_PAINT];
  bool grown = false;
  handlers[WM_PAINT] = [&](HWND h, WPARAM w, LPARAM l, LRESULT& r) {
    bool handled = plain(h, w, l, r);
    if (!grown) {
      grown = true;
      RECT more(60, 60, 80, 80);
      InvalidateRect(h, &more, FALSE);
    }
    return handled;
  };
  SetWindowLongPtr(top, GWLP_USERDATA, kRed);
  RECT first(0, 0, 10, 10);
  InvalidateRect(top, &first, FALSE);
  winsys::Flush();
  ASSERT_EQ(paints.size(), 2u);
  EXPECT_EQ(paints[0].rc, first);
  EXPECT_EQ(paints[1].rc, RECT(60, 60, 80, 80));
  EXPECT_EQ(Pixel(top, 70, 70), kRed);
  EXPECT_EQ(Pixel(top, 40, 40), kWhite);
  // A procedure that never validates is asked once, not again and again.
  int asked = 0;
  handlers[WM_PAINT] = [&](HWND, WPARAM, LPARAM, LRESULT&) {
    ++asked;
    return true;
  };
  InvalidateRect(top, nullptr, FALSE);
  winsys::Flush();
  EXPECT_EQ(asked, 1);
  RECT bounds;
  EXPECT_FALSE(GetUpdateRect(top, &bounds, FALSE));
}

// The window a paint goes to is found among those with something to paint, not by walking every
// window: whatever is invalidated, hidden, shown, held or validated in between, it must be the one
// a walk of the shown windows finds first (top-level windows bottom to top, each before its
// children, children bottom to top), within one window when the look is.
TEST_F(Painting, PaintsGoWhereAWalkOfTheShownWindowsFindsTheFirstUpdate) {
  std::mt19937 rng(20240611);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::map<HWND, bool> held;  // drawing switched off
  std::function<HWND(HWND)> first = [&](HWND h) -> HWND {
    if (!(GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE)) return nullptr;
    if (!held[h] && GetUpdateRect(h, nullptr, FALSE)) return h;
    std::vector<HWND> kids;
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) kids.push_back(c);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (HWND found = first(*it)) return found;
    return nullptr;
  };
  auto walk = [&](HWND filter) -> HWND {
    if (filter) return first(filter);
    std::vector<HWND> tops;
    for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT)) tops.push_back(t);
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
      if (HWND found = first(*it)) return found;
    return nullptr;
  };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::vector<HWND> all;
    std::function<void(HWND, int)> grow = [&](HWND parent, int depth) {
      for (int i = 0, n = depth < 3 ? pick(4) : 0; i < n; ++i) {
        // Some with a border: their frames get non-client paints on the way.
        const DWORD style = WS_CHILD | WS_VISIBLE | (pick(3) == 0 ? WS_BORDER : 0) | (pick(2) ? WS_CLIPSIBLINGS : 0);
        HWND c = Colored(Child(parent, pick(40), pick(40), 10 + pick(40), 10 + pick(40), style), kGreen);
        all.push_back(c);
        grow(c, depth + 1);
      }
    };
    for (int t = 0; t < 3; ++t) {
      HWND top = Colored(Top(10 * t, 10 * t, 90, 90), kWhite);
      all.push_back(top);
      grow(top, 0);
    }
    winsys::Flush();
    held.clear();
    for (int step = 0; step < 150; ++step) {
      HWND h = all[std::size_t(pick(int(all.size())))];
      switch (pick(7)) {
        case 0:
        case 1: {
          RECT r(pick(30), pick(30), 30 + pick(30), 30 + pick(30));
          InvalidateRect(h, pick(2) ? &r : nullptr, FALSE);
          break;
        }
        case 2: ShowWindow(h, (GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE) ? SW_HIDE : SW_SHOWNA); break;
        case 3:
          held[h] = !held[h];
          SendMessage(h, WM_SETREDRAW, held[h] ? FALSE : TRUE, 0);
          break;
        case 4: ValidateRect(h, nullptr); break;
        case 5: {
          // A look within one window.
          MSG m;
          const HWND expected = walk(h);
          const BOOL got = PeekMessage(&m, h, WM_PAINT, WM_PAINT, PM_NOREMOVE);
          ASSERT_EQ(got ? m.hwnd : nullptr, expected) << "within a window, step " << step;
          break;
        }
        default: {
          MSG m;
          const HWND expected = walk(nullptr);
          const BOOL got = PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
          ASSERT_EQ(got ? m.hwnd : nullptr, expected) << "step " << step;
          if (got) DispatchMessage(&m);
          break;
        }
      }
    }
    // Everything shown is painted, in that order, and then nothing is left.
    for (int guard = 0; guard < 1000; ++guard) {
      MSG m;
      const HWND expected = walk(nullptr);
      const BOOL got = PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
      ASSERT_EQ(got ? m.hwnd : nullptr, expected);
      if (!got) break;
      DispatchMessage(&m);
    }
    for (HWND h : all)
      if (!GetParent(h)) DestroyWindow(h);
  }
}

// ScrollWindow moves what shows and leaves only what comes into view to paint. The scrolled child
// draws 10-pixel bands of text: a band's colour follows its line, and inside the scrolled area the
// lines start `scrolled` pixels further down the text.
class Scrolling : public Painting {
 protected:
  void SetUp() override {
    Painting::SetUp();
    handlers[WM_PAINT] = [this](HWND h, WPARAM, LPARAM, LRESULT&) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paints.push_back({h, ps.rcPaint});
      RECT all;
      GetClientRect(h, &all);
      for (int y = 0; y < all.bottom; ++y) {
        HBRUSH b = CreateSolidBrush(h == text ? Line(y) : static_cast<COLORREF>(GetWindowLongPtr(h, GWLP_USERDATA)));
        RECT row(0, y, all.right, y + 1);
        FillRect(dc, &row, b);
        DeleteObject(b);
      }
      EndPaint(h, &ps);
      return true;
    };
    top = Colored(Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN), kWhite);
    text = Child(top, 10, 10, 100, 100, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    winsys::Flush();
    paints.clear();
  }
  COLORREF Line(int y) const {
    static constexpr COLORREF kBands[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220), RGB(180, 180, 0), RGB(0, 150, 150),
                                          RGB(120, 0, 120), RGB(90, 90, 90)};
    const int at = y >= area.top && y < area.bottom ? y + scrolled : y;
    return kBands[((at % 70) + 70) % 70 / 10];
  }
  // Scrolls the text by dy and the area's content with it, as an edit does.
  void Scroll(int dy, bool wholeClient = true) {
    scrolled -= dy;
    ScrollWindow(text, 0, dy, wholeClient ? nullptr : &area, wholeClient ? nullptr : &area);
  }
  // Rows of the text whose pixels are not what a paint of the whole window would give.
  // (Of the rows that show: the text may stand out of its parent.)
  std::vector<int> WrongRows() const {
    std::vector<int> wrong;
    for (int y = 0; y < 100 && textTop + y < 200; ++y)
      for (int x : {0, 50, 99})
        if (Pixel(top, 10 + x, textTop + y) != Line(y)) {
          wrong.push_back(y);
          break;
        }
    return wrong;
  }
  std::vector<RECT> PaintedRects(HWND h) const {
    std::vector<RECT> out;
    for (const Paint& p : paints)
      if (p.hwnd == h) out.push_back(p.rc);
    return out;
  }
  HWND top = nullptr, text = nullptr;
  RECT area{0, 0, 100, 100};
  int scrolled = 0, textTop = 10;
};

TEST_F(Scrolling, MovedPixelsMatchAWholePaintAndOnlyWhatComesIntoViewIsPainted) {
  struct Case {
    const char* what;
    RECT area;
    std::vector<int> moves;
    RECT painted;
    int textTop = 10;
  };
  const Case cases[] = {
      {"cut by its parent's edge", {0, 0, 100, 100}, {-10}, {0, 40, 100, 100}, 150},
      {"a line up", {0, 0, 100, 100}, {-10}, {0, 90, 100, 100}},
      {"two lines down", {0, 0, 100, 100}, {20}, {0, 0, 100, 20}},
      {"within a part", {0, 20, 100, 80}, {-10}, {0, 70, 100, 80}},
      {"moves in a row", {0, 0, 100, 100}, {-10, -5, -10}, {0, 75, 100, 100}},
      {"up and down again", {0, 0, 100, 100}, {-30, 30}, {0, 0, 100, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the text painted whole.
    area = c.area;
    textTop = c.textTop;
    MoveWindow(text, 10, textTop, 100, 100, TRUE);
    InvalidateRect(text, nullptr, FALSE);
    winsys::Flush();
    paints.clear();
    const bool whole = c.area == RECT(0, 0, 100, 100);
    for (int dy : c.moves) Scroll(dy, whole);
    winsys::Flush();
    EXPECT_EQ(PaintedRects(text), std::vector<RECT>{c.painted});
    EXPECT_EQ(WrongRows(), std::vector<int>{});
  }
}

TEST_F(Scrolling, APaintDueInTheAreaMovesWithItsPixels) {
  // The band at 30-40 is stale (drawn in another colour, its paint still due) when the text moves
  // up 15: its paint is due at 15-25 then, and nothing stale is carried elsewhere.
  HDC dc = GetDC(text);
  HBRUSH b = CreateSolidBrush(kWhite);
  RECT stale(0, 30, 100, 40);
  FillRect(dc, &stale, b);
  DeleteObject(b);
  ReleaseDC(text, dc);
  InvalidateRect(text, &stale, FALSE);
  Scroll(-15);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(text, rgn, FALSE);
  EXPECT_TRUE(PtInRegion(rgn, 50, 20));
  EXPECT_FALSE(PtInRegion(rgn, 50, 35));
  EXPECT_TRUE(PtInRegion(rgn, 50, 90));
  DeleteObject(rgn);
  winsys::Flush();
  EXPECT_EQ(WrongRows(), std::vector<int>{});
}

TEST_F(Scrolling, AnAreaThatDoesNotShowWholeOrIsScrolledPastIsPaintedWhole) {
  struct Case {
    const char* what;
    std::function<void()> before, after;
    int dy;
  };
  HWND cover = nullptr;
  const Case cases[] = {
      {"a sibling above covers part", [&] { cover = Colored(Child(top, 40, 40, 20, 20), kBlue); winsys::Flush(); },
       [&] { DestroyWindow(cover); }, -10},
      {"moved by its height", [] {}, [] {}, -100},
      {"the window moved before the pixels did", [] {}, [&] { MoveWindow(text, 20, 10, 100, 100, FALSE); }, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    paints.clear();
    Scroll(c.dy);
    c.after();
    winsys::Flush();
    ASSERT_FALSE(PaintedRects(text).empty());
    EXPECT_EQ(PaintedRects(text).back(), RECT(0, 0, 100, 100));
    MoveWindow(text, 10, 10, 100, 100, TRUE);
    winsys::Flush();
    EXPECT_EQ(WrongRows(), std::vector<int>{});
  }
}

TEST_F(Scrolling, DrawingAfterAScrollStaysWhereItIsDrawnAndTheCaretIsNotCarried) {
  ASSERT_TRUE(CreateCaret(text, nullptr, 2, 10));
  SetCaretPos(50, 50);
  ShowCaret(text);
  winsys::Flush();
  ASSERT_EQ(Pixel(top, 60, 65), static_cast<COLORREF>(~Line(55) & 0xFFFFFF));  // the caret, inverted
  Scroll(-10);
  HDC dc = GetDC(text);
  HBRUSH b = CreateSolidBrush(kWhite);
  RECT mark(0, 0, 100, 5);
  FillRect(dc, &mark, b);
  DeleteObject(b);
  ReleaseDC(text, dc);
  winsys::Flush();
  EXPECT_EQ(Pixel(top, 60, 12), kWhite);
  EXPECT_EQ(Pixel(top, 60, 55), Line(45));  // where the caret's old pixels would have gone
  EXPECT_EQ(Pixel(top, 60, 65), static_cast<COLORREF>(~Line(55) & 0xFFFFFF));  // drawn again at its place
  DestroyCaret();
}

}  // namespace

// The metric mapping mode: tenths of a millimetre, y growing upwards, beside the text mode.
#include <gtest/gtest.h>

#include <cstring>

#include "GdiFixture.h"

namespace {

class Metric : public GdiCanvas {
 protected:
  HBRUSH Solid(COLORREF c) { return brushes_.emplace_back(CreateSolidBrush(c)); }
  // The whole bitmap white again, whatever the mode.
  void Wipe() {
    int mode = SetMapMode(dc, MM_TEXT);
    Clear(kWhite);
    SetMapMode(dc, mode);
  }
  void TearDown() override {
    for (HBRUSH b : brushes_) DeleteObject(b);
    GdiCanvas::TearDown();
  }

 private:
  std::vector<HBRUSH> brushes_;
};

TEST_F(Metric, PointsMapBothWaysAtTheDeviceResolution) {
  struct Case {
    int dpi;
    POINT viewport;
    POINT logical;
    POINT device;
  };
  const Case cases[] = {
      {96, {0, 0}, {0, 0}, {0, 0}},
      {96, {0, 0}, {254, -254}, {96, 96}},
      {96, {0, 0}, {100, -50}, {38, 19}},     // 37.8 and 18.9 round to the nearest pixel
      {600, {0, 0}, {254, -254}, {600, 600}},
      {600, {0, 0}, {2100, -2970}, {4961, 7016}},  // an A4 page's corner
      {600, {10, 20}, {-127, 127}, {-290, -280}},  // left of and above the origin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    ASSERT_TRUE(SetDCResolution(dc, c.dpi, c.dpi));
    SetViewportOrgEx(dc, c.viewport.x, c.viewport.y, nullptr);
    EXPECT_EQ(SetMapMode(dc, MM_LOMETRIC), MM_TEXT);
    EXPECT_EQ(GetMapMode(dc), MM_LOMETRIC);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
    POINT p = c.logical;
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, c.device.x);
    EXPECT_EQ(p.y, c.device.y);
    ASSERT_TRUE(DPtoLP(dc, &p, 1));
    EXPECT_NEAR(p.x, c.logical.x, 254 / c.dpi + 1);
    EXPECT_NEAR(p.y, c.logical.y, 254 / c.dpi + 1);
    // Back in the text mode one unit is one pixel again.
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_LOMETRIC);
    p = POINT(5, 7);
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 5 + c.viewport.x);
    EXPECT_EQ(p.y, 7 + c.viewport.y);
    SetViewportOrgEx(dc, 0, 0, nullptr);
  }
  EXPECT_EQ(SetMapMode(dc, 99), 0);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
}

TEST_F(Metric, ClipBoxIsLogicalWithItsTopAboveItsBottom) {
  SetDCResolution(dc, 254, 254);  // one pixel = one tenth of a millimetre... times ten
  SetMapMode(dc, MM_LOMETRIC);
  RECT box;
  ASSERT_NE(GetClipBox(dc, &box), ERROR);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, W * 254 / 254);
  EXPECT_EQ(box.bottom, -H);
  // A clip given in logical units comes back the same.
  IntersectClipRect(dc, 10, -20, 50, -60);
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, -20);
  EXPECT_EQ(box.right, 50);
  EXPECT_EQ(box.bottom, -60);
  // The text mode sees the same clip in pixels.
  SetMapMode(dc, MM_TEXT);
  GetClipBox(dc, &box);
  EXPECT_EQ(box, RECT(10, 20, 50, 60));
  SetMapMode(dc, MM_LOMETRIC);
  FillRect(dc, &box, Solid(kRed));  // logical (10,20)-(50,60) lies above the page: clipped away
  EXPECT_EQ(Count(kRed), 0);
  RECT all(0, 0, 500, -500);
  FillRect(dc, &all, Solid(kRed));
  EXPECT_EQ(Ink(), RECT(10, 20, 50, 60));
}

TEST_F(Metric, ShapesAndPensAreMeasuredInTenthsOfAMillimetre) {
  SetMapMode(dc, MM_LOMETRIC);  // 96 dpi: 254 units are 96 pixels
  RECT rc(50, -50, 150, -150);
  FillRect(dc, &rc, Solid(kBlue));
  EXPECT_EQ(Ink(), RECT(19, 19, 57, 57));
  Wipe();
  // A pen 1 mm wide is about 4 pixels; a zero width still draws one pixel.
  HPEN wide = CreatePen(PS_SOLID, 10, kBlack);
  HGDIOBJ oldPen = SelectObject(dc, wide);
  MoveToEx(dc, 0, -127, nullptr);
  LineTo(dc, 254, -127);
  RECT ink = Ink();
  EXPECT_EQ(ink.Height(), 4);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 48, 1.0);
  EXPECT_NEAR(ink.right, 96, 3);
  POINT cp;
  GetCurrentPositionEx(dc, &cp);
  EXPECT_EQ(cp, POINT(254, -127));
  Wipe();
  HPEN thin = CreatePen(PS_SOLID, 0, kBlack);
  SelectObject(dc, thin);
  DeleteObject(wide);
  Rectangle(dc, 0, 0, 254, -254);
  EXPECT_EQ(Px(0, 50), kBlack);
  EXPECT_EQ(Px(95, 50), kBlack);
  EXPECT_EQ(Px(50, 0), kBlack);
  EXPECT_EQ(Px(50, 95), kBlack);
  EXPECT_EQ(Px(1, 50), kWhite);  // the brush (white) inside a one-pixel frame
  SelectObject(dc, oldPen);
  DeleteObject(thin);
}

TEST_F(Metric, TextHeightsAndExtentsAreLogical) {
  SetDCResolution(dc, 254, 254);  // ten logical units are 10 pixels: a -35 font is 35 pixels high
  HFONT f = Font("Arial", -35);
  HGDIOBJ oldFont = SelectObject(dc, f);
  SIZE textSize, metricSize;
  GetTextExtentPoint32A(dc, "Ab", 2, &textSize);
  SetMapMode(dc, MM_LOMETRIC);
  GetTextExtentPoint32A(dc, "Ab", 2, &metricSize);
  EXPECT_EQ(metricSize.cx, textSize.cx);  // 254 dpi: one unit, one pixel
  EXPECT_EQ(metricSize.cy, textSize.cy);
  SetDCResolution(dc, 127, 127);  // half the pixels: the same logical size, within rounding
  GetTextExtentPoint32A(dc, "Ab", 2, &metricSize);
  EXPECT_NEAR(metricSize.cx, textSize.cx, 3);
  EXPECT_NEAR(metricSize.cy, textSize.cy, 3);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 35, 2);

  // Drawn at (20, -20): the glyphs hang below the point, at y = 10 pixels and down.
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 20, -20, "H", 1);
  RECT ink = Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 10 + 20);
  SelectObject(dc, oldFont);
  DeleteObject(f);
}

TEST_F(Metric, DrawTextFlagsInBothModes) {
  HFONT f = Font("Arial", -13);
  HGDIOBJ oldFont = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  struct Case {
    UINT flags;
    const char* text;
  };
  const Case cases[] = {
      {DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, "Проба"},
      {DT_RIGHT | DT_SINGLELINE, "Right"},
      {DT_CENTER | DT_SINGLELINE, "Mid"},
      {DT_LEFT | DT_WORDBREAK, "one two three four five six seven"},
      {DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS, "a rather long line that cannot fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Text mode: the pixel rectangle (10, 10)-(106, 86).
    Wipe();
    SetMapMode(dc, MM_TEXT);
    SetDCResolution(dc, 96, 96);
    RECT px(10, 10, 106, 86);
    int textHeight = DrawTextA(dc, c.text, -1, &px, c.flags);
    std::vector<COLORREF> screen = Snapshot();
    RECT calcPx = px;
    DrawTextA(dc, c.text, -1, &calcPx, c.flags | DT_CALCRECT);
    // Metric mode at 254 dpi: the same rectangle in tenths of a millimetre, upwards.
    Wipe();
    SetDCResolution(dc, 254, 254);
    SetMapMode(dc, MM_LOMETRIC);
    HFONT big = Font("Arial", -13);  // 13 units = 13 pixels at 254 dpi
    HGDIOBJ prev = SelectObject(dc, big);
    RECT mm(10, -10, 106, -86);
    int metricHeight = DrawTextA(dc, c.text, -1, &mm, c.flags);
    EXPECT_EQ(metricHeight, textHeight);
    EXPECT_EQ(Snapshot(), screen);
    RECT calcMm = mm;
    DrawTextA(dc, c.text, -1, &calcMm, c.flags | DT_CALCRECT);
    EXPECT_EQ(calcMm.left, calcPx.left);
    EXPECT_EQ(calcMm.right, calcPx.right);
    EXPECT_EQ(calcMm.top, -calcPx.top);
    EXPECT_EQ(calcMm.bottom, -calcPx.bottom);  // below its top
    SelectObject(dc, prev);
    DeleteObject(big);
  }
  SelectObject(dc, oldFont);
  DeleteObject(f);
}

TEST_F(Metric, EscapementTurnsTextOnThePage) {
  SetDCResolution(dc, 254, 254);
  SetMapMode(dc, MM_LOMETRIC);
  SetBkMode(dc, TRANSPARENT);
  HFONT up = Font("Arial", -16, FW_NORMAL, 900);
  HGDIOBJ oldFont = SelectObject(dc, up);
  TextOutA(dc, 30, -90, "MMMMMM", 6);
  RECT ink = Ink();
  // Turned a quarter counter-clockwise: it runs upwards from its start point, to the right of it.
  EXPECT_GT(ink.Height(), 2 * ink.Width());
  EXPECT_LE(ink.bottom, 91);
  EXPECT_GE(ink.left, 29);
  SelectObject(dc, oldFont);
  DeleteObject(up);
}

TEST_F(Metric, StretchDIBitsCopiesAndInvertsUpright) {
  // A 2 x 2 bottom-up DIB: bottom row red, blue; top row green, black.
  const std::uint32_t bits[4] = {0x00FF0000, 0x000000FF, 0x0000FF00, 0x00000000};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDCResolution(dc, 254, 254);
  SetMapMode(dc, MM_LOMETRIC);
  // Destination (10, -10) 40 wide and 40 down, counted downwards as the page does.
  ASSERT_NE(StretchDIBits(dc, 10, -10, 40, -40, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(Px(15, 15), kGreen);  // top left
  EXPECT_EQ(Px(45, 15), kBlack);
  EXPECT_EQ(Px(15, 45), kRed);    // bottom left
  EXPECT_EQ(Px(45, 45), kBlue);
  EXPECT_EQ(Px(55, 15), kWhite);
  // The invert operation XORs: white under green becomes magenta, red under red becomes black.
  RECT under(60, -10, 100, -50);
  FillRect(dc, &under, Solid(kRed));
  RECT whiteHalf(60, -10, 100, -30);
  FillRect(dc, &whiteHalf, Solid(kWhite));
  StretchDIBits(dc, 60, -10, 40, -40, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCINVERT);
  EXPECT_EQ(Px(65, 15), RGB(255, 0, 255));  // white ^ green
  EXPECT_EQ(Px(95, 15), kWhite);            // white ^ black
  EXPECT_EQ(Px(65, 45), kBlack);            // red ^ red
  EXPECT_EQ(Px(95, 45), RGB(255, 0, 255));  // red ^ blue
}

TEST_F(Metric, CheckBoxFrameControlKeepsItsScreenProportions) {
  SetDCResolution(dc, 192, 192);  // twice the screen's pixels
  SetMapMode(dc, MM_LOMETRIC);
  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked);
    Wipe();
    RECT rc(10, -10, 150, -150);  // device (8, 8)-(113, 113)
    DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? UINT(DFCS_CHECKED) : 0u));
    RECT ink = Ink();
    // The 13-pixel screen box at twice the size, in the middle of the rectangle.
    EXPECT_NEAR(ink.Width(), 26, 2);
    EXPECT_NEAR(ink.Height(), 26, 2);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 60.5, 2.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 60.5, 2.0);
    // The tick: dark pixels in the box's middle only when checked.
    int dark = 0;
    for (int y = ink.top + 4; y < ink.bottom - 4; ++y)
      for (int x = ink.left + 4; x < ink.right - 4; ++x) dark += GetRValue(Px(x, y)) < 100;
    if (checked) EXPECT_GT(dark, 40);
    else EXPECT_EQ(dark, 0);
  }
}

TEST_F(Metric, RegionsAreLogical) {
  SetDCResolution(dc, 254, 254);  // one unit, one pixel
  SetMapMode(dc, MM_LOMETRIC);
  HRGN rgn = CreateRectRgn(10, -20, 50, -60);
  FillRgn(dc, rgn, Solid(kBlue));
  EXPECT_EQ(Ink(), RECT(10, 20, 50, 60));
  Wipe();
  HBRUSH black = Solid(kBlack);
  SelectObject(dc, black);
  PaintRgn(dc, rgn);
  EXPECT_EQ(Ink(), RECT(10, 20, 50, 60));
  Wipe();
  // A frame 3 units wide and 5 high, inside the region.
  FrameRgn(dc, rgn, black, 3, 5);
  EXPECT_EQ(Ink(), RECT(10, 20, 50, 60));
  EXPECT_EQ(Px(12, 40), kBlack);
  EXPECT_EQ(Px(14, 40), kWhite);
  EXPECT_EQ(Px(30, 24), kBlack);
  EXPECT_EQ(Px(30, 26), kWhite);
  Wipe();
  InvertRgn(dc, rgn);
  EXPECT_EQ(Ink(), RECT(10, 20, 50, 60));
  DeleteObject(rgn);
}

TEST_F(Metric, TabbedTextStopsAreLogical) {
  SetDCResolution(dc, 127, 127);  // two units a pixel
  HFONT f = Font("Arial", -30);
  HGDIOBJ oldFont = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetMapMode(dc, MM_LOMETRIC);
  const int stop = 160;  // 80 pixels
  const LONG size = TabbedTextOutA(dc, 0, 0, "i\tH", 3, 1, &stop, 0);
  RECT ink = Ink();
  EXPECT_GE(ink.right, 80);
  EXPECT_LE(ink.right, 80 + 12);
  // The run after the tab starts at the stop: nothing between the first letter and it.
  bool gap = true;
  for (int x = 20; x < 79; ++x)
    for (int y = 0; y < H; ++y)
      if (Px(x, y) != kWhite) gap = false;
  EXPECT_TRUE(gap);
  EXPECT_NEAR(LOWORD(size), 160 + 2 * (ink.right - 80), 4);
  const LONG extent = GetTabbedTextExtentA(dc, "i\tH", 3, 1, &stop);
  EXPECT_EQ(LOWORD(extent), LOWORD(size));
  SelectObject(dc, oldFont);
  DeleteObject(f);
}

TEST_F(Metric, BlitSourceIsReadInItsLogicalUnits) {
  // A source page at 254 dpi with a black square at device (40, 30)-(60, 50).
  HDC src = CreateCompatibleDC(nullptr);
  HBITMAP sb = CreateCompatibleBitmap(GetScreenDC(), 100, 100);
  HGDIOBJ oldSrc = SelectObject(src, sb);
  RECT all(0, 0, 100, 100);
  FillRect(src, &all, Solid(kWhite));
  RECT sq(40, 30, 60, 50);
  FillRect(src, &sq, Solid(kBlack));
  SetDCResolution(src, 254, 254);
  SetMapMode(src, MM_LOMETRIC);
  // The square spans logical (40, -50) to (60, -30), whichever way its height is counted; the
  // text-mode target gets it at (5, 5).
  BitBlt(dc, 5, 5, 20, 20, src, 40, -50, SRCCOPY);
  EXPECT_EQ(Ink(), RECT(5, 5, 25, 25));
  Wipe();
  StretchBlt(dc, 0, 0, 40, 40, src, 40, -30, 20, -20, SRCCOPY);
  EXPECT_EQ(Ink(), RECT(0, 0, 40, 40));
  SelectObject(src, oldSrc);
  DeleteObject(sb);
  DeleteDC(src);
}

}  // namespace

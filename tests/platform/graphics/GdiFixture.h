#pragma once
// A memory DC over a white bitmap, with pixel read-back helpers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/SurfaceDC.h"

class GdiCanvas : public ::testing::Test {
 protected:
  static constexpr int W = 120, H = 100;
  void SetUp() override {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateCompatibleBitmap(GetScreenDC(), W, H);
    old = SelectObject(dc, bmp);
    Clear(RGB(255, 255, 255));
  }
  void TearDown() override {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  void Clear(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r(0, 0, W, H);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  // Pixel straight from the surface (ignores clip and origins).
  COLORREF Px(int x, int y) const {
    cairo_surface_t* s = GetDCSurface(dc);
    auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
    std::uint32_t p = d[y * (cairo_image_surface_get_stride(s) / 4) + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  std::vector<COLORREF> Snapshot() const {
    std::vector<COLORREF> v;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) v.push_back(Px(x, y));
    return v;
  }
  // Bounding box of pixels that differ from `bg` (empty rect when none).
  RECT Ink(COLORREF bg = RGB(255, 255, 255)) const {
    RECT r(W, H, 0, 0);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (Px(x, y) != bg) {
          r.left = std::min<int>(r.left, x);
          r.top = std::min<int>(r.top, y);
          r.right = std::max<int>(r.right, x + 1);
          r.bottom = std::max<int>(r.bottom, y + 1);
        }
    return r.IsEmpty() ? RECT() : r;
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) n += Px(x, y) == c;
    return n;
  }
  // Selects the union of these device rectangles as the clip (none: the clip stays as it is).
  void ClipToRects(const std::vector<RECT>& rects) {
    if (rects.empty()) return;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : rects) {
      HRGN one = CreateRectRgnIndirect(&r);
      CombineRgn(rgn, rgn, one, RGN_OR);
      DeleteObject(one);
    }
    SelectClipRgn(dc, rgn);
    DeleteObject(rgn);
  }
  HFONT Font(const char* face, int height, int weight = FW_NORMAL, int escapement = 0) {
    return CreateFont(height, 0, escapement, escapement, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
  }
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0),
                   kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

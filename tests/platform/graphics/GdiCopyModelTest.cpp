// Copies (BitBlt SRCCOPY) from a bitmap or from a DC over part of a window, under random clips and
// origins, against a plain model: a pixel inside the clip and the box takes the source pixel that
// lies under it. Copies between like surfaces move rows directly, so nothing else keeps them inside
// the clip and the surfaces.
#include <random>

#include "GdiFixture.h"

namespace {

struct CopyCase {
  RECT part;               // the source: a bitmap (part.left = part.top = 0) or a DC over this part
  bool overPart;
  int x, y, w, h, xs, ys;  // the call's arguments
  POINT viewport;          // of the destination
  std::vector<RECT> clip;  // destination device coordinates; empty: no clip selected
};

void Noise(cairo_surface_t* s, std::mt19937& rng, std::uint32_t tag) {
  cairo_surface_flush(s);
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  const int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
      d[y * stride + x] = 0xFF000000u | (std::uint32_t(rng() & 0xFF) << 16) | (tag << 8) | std::uint32_t(x ^ y);
  cairo_surface_mark_dirty(s);
}

COLORREF At(cairo_surface_t* s, int x, int y) {
  const auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
  const std::uint32_t p = d[y * (cairo_image_surface_get_stride(s) / 4) + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

}  // namespace

TEST_F(GdiCanvas, CopiesTakeTheSourcePixelUnderEachPixelOfTheClip) {
  std::mt19937 rng(20261214);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int n = 0; n < 300; ++n) {
    CopyCase c;
    c.overPart = n % 2 == 1;
    const int sw = pick(1, 70), sh = pick(1, 60);
    c.part = c.overPart ? RECT(pick(-20, 90), pick(-20, 70), 0, 0) : RECT(0, 0, 0, 0);
    c.part.right = c.part.left + sw;
    c.part.bottom = c.part.top + sh;
    // Boxes from empty to larger than both surfaces; sources partly or wholly outside theirs.
    c.x = pick(-10, W);
    c.y = pick(-10, H);
    c.w = pick(0, n % 5 == 0 ? W + 20 : 30);
    c.h = pick(0, n % 7 == 0 ? H + 20 : 30);
    c.xs = c.part.left + pick(-5, sw);
    c.ys = c.part.top + pick(-5, sh);
    c.viewport = POINT(pick(-6, 6), pick(-6, 6));
    for (int k = pick(0, 3); k > 0; --k) {
      const int x = pick(-4, W), y = pick(-4, H);
      c.clip.push_back(RECT(x, y, x + pick(1, 60), y + pick(1, 50)));
    }
    HDC src = nullptr;
    HBITMAP srcBitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    if (c.overPart) {
      src = CreatePartDC(c.part);
    } else {
      src = CreateCompatibleDC(nullptr);
      srcBitmap = CreateCompatibleBitmap(GetScreenDC(), sw, sh);
      oldBitmap = SelectObject(src, srcBitmap);
    }
    ASSERT_NE(src, nullptr);
    cairo_surface_t* from = GetDCSurface(src);
    ASSERT_EQ(cairo_image_surface_get_width(from), sw);
    Noise(from, rng, 1);
    Noise(GetDCSurface(dc), rng, 2);
    const std::vector<COLORREF> before = Snapshot();
    const int saved = SaveDC(dc);
    ClipToRects(c.clip);
    SetViewportOrgEx(dc, c.viewport.x, c.viewport.y, nullptr);
    EXPECT_TRUE(BitBlt(dc, c.x, c.y, c.w, c.h, src, c.xs, c.ys, SRCCOPY));
    RestoreDC(dc, saved);
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool in = c.clip.empty();
        for (const RECT& r : c.clip) in |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        const int lx = x - c.viewport.x, ly = y - c.viewport.y;
        in = in && lx >= c.x && lx < c.x + c.w && ly >= c.y && ly < c.y + c.h;
        const int sx = c.xs + lx - c.x - c.part.left, sy = c.ys + ly - c.y - c.part.top;
        // Under a pixel of the box with no source pixel GDI leaves nothing defined: not checked.
        if (in && (sx < 0 || sy < 0 || sx >= sw || sy >= sh)) continue;
        const COLORREF want = in ? At(from, sx, sy) : before[std::size_t(y) * W + x];
        if (Px(x, y) != want && wrong++ < 3)
          ADD_FAILURE() << "case " << n << (c.overPart ? " part DC" : " bitmap") << " box (" << c.x << "," << c.y
                        << ") " << c.w << "x" << c.h << " from (" << c.xs << "," << c.ys << ") of " << sw << "x"
                        << sh << ", clips " << c.clip.size() << ": pixel (" << x << "," << y << ") is " << std::hex
                        << Px(x, y) << ", the model says " << want << std::dec;
      }
    if (oldBitmap) SelectObject(src, oldBitmap);
    if (srcBitmap) DeleteObject(srcBitmap);
    DeleteDC(src);
    if (wrong) break;
  }
}

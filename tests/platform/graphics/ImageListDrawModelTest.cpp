// Image list pictures drawn over bitmaps under random clips and origins, against cairo compositing
// the same image the same way: drawn straight over the pixels, they must come out as cairo makes
// them, inside the clip only, on opaque and on alpha bitmaps, on the list's background or without.
#include <gtest/gtest.h>

#include <cairo.h>

#include <random>
#include <string>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SurfaceDC.h"

namespace {

constexpr int W = 90, H = 70;

std::uint32_t* Pixels(cairo_surface_t* s) { return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s)); }

}  // namespace

TEST(ImageListDraw, PicturesComposeAsCairoComposesThemInsideTheClip) {
  std::mt19937 rng(20240612);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int n = 0; n < 200; ++n) {
    const int iw = pick(1, 24), ih = pick(1, 24);
    TCustomImageList list(iw, ih);
    TBitmap seed;
    seed.SetSize(iw, ih);
    list.Add(&seed, nullptr);
    // Premultiplied pixels: clear, opaque and between.
    cairo_surface_t* image = list.ImageSurface(0);
    cairo_surface_flush(image);
    for (int y = 0; y < ih; ++y)
      for (int x = 0; x < iw; ++x) {
        const int kind = pick(0, 3);
        const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : std::uint32_t(pick(1, 254));
        std::uint32_t p = a << 24;
        for (int shift = 0; shift < 24; shift += 8) p |= std::uint32_t(pick(0, int(a))) << shift;
        Pixels(image)[y * (cairo_image_surface_get_stride(image) / 4) + x] = p;
      }
    cairo_surface_mark_dirty(image);
    const bool background = n % 4 == 3;
    if (background) list.SetBkColor(TColor(pick(0, 0xFFFFFF)));

    const bool alpha = n % 2 == 1;
    TBitmap target;
    target.SetPixelFormat(alpha ? pf32bit : pf24bit);
    target.SetSize(W, H);
    TCanvas* canvas = target.Canvas();
    HDC dc = canvas->Handle();
    cairo_surface_t* surface = GetDCSurface(dc);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const std::uint32_t a = alpha ? std::uint32_t(pick(0, 255)) : 255;
        std::uint32_t p = a << 24;
        for (int shift = 0; shift < 24; shift += 8) p |= std::uint32_t(pick(0, int(a))) << shift;
        Pixels(surface)[y * stride + x] = p;
      }
    cairo_surface_mark_dirty(surface);

    // The model: cairo on a copy, clipped to the same rectangles, moved by the same origin.
    cairo_surface_t* model = cairo_image_surface_create(cairo_image_surface_get_format(surface), W, H);
    cairo_surface_flush(model);
    std::copy(Pixels(surface), Pixels(surface) + std::size_t(stride) * H, Pixels(model));
    cairo_surface_mark_dirty(model);
    std::vector<RECT> clip;
    for (int k = pick(0, 3); k > 0; --k) {
      const int x = pick(-4, W), y = pick(-4, H);
      clip.push_back(RECT(x, y, x + pick(1, 50), y + pick(1, 40)));
    }
    const POINT origin(pick(-6, 6), pick(-6, 6));
    const int X = pick(-iw, W), Y = pick(-ih, H);
    cairo_t* cr = cairo_create(model);
    if (!clip.empty()) {
      for (const RECT& r : clip) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_clip(cr);
    }
    cairo_translate(cr, origin.x, origin.y);
    if (background) {
      const COLORREF b = ColorToRGB(list.GetBkColor());
      cairo_set_source_rgb(cr, GetRValue(b) / 255.0, GetGValue(b) / 255.0, GetBValue(b) / 255.0);
      cairo_rectangle(cr, X, Y, iw, ih);
      cairo_fill(cr);
    }
    cairo_set_source_surface(cr, image, X, Y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, X, Y, iw, ih);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(model);

    if (!clip.empty()) {
      HRGN all = CreateRectRgn(0, 0, 0, 0);
      for (const RECT& r : clip) {
        HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(all, all, part, RGN_OR);
        DeleteObject(part);
      }
      SelectClipRgn(dc, all);
      DeleteObject(all);
    }
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    list.Draw(canvas, X, Y, 0, true);
    GdiFlush();
    cairo_surface_flush(surface);
    const std::uint32_t mask = alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const std::uint32_t got = Pixels(surface)[y * stride + x] & mask, want = Pixels(model)[y * stride + x] & mask;
        if (got != want && wrong++ < 3)
          ADD_FAILURE() << "case " << n << (alpha ? " alpha" : " opaque") << (background ? " on its background" : "")
                        << " image " << iw << "x" << ih << " at (" << X << "," << Y << ") origin (" << origin.x << ","
                        << origin.y << "), clips " << clip.size() << ": pixel (" << x << "," << y << ") is " << std::hex
                        << got << ", cairo makes " << want << std::dec;
      }
    cairo_surface_destroy(model);
    if (wrong) break;
  }
}

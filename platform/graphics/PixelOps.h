#pragma once
// Direct pixel loops over a DC's surface, limited to its clip.
#include <algorithm>

#include "platform/graphics/GdiInternal.h"

namespace gdi {

// A vector DC has no pixels to read: the operation runs on a scratch image of the box, every pixel
// white (the page) but marked unwritten, and the pixels it wrote are painted onto the surface.
template <class Fn>
void ForEachPixelOnVector(DC* dc, RECT rc, Fn&& fn) {
  constexpr std::uint32_t kUnwritten = 0x00FFFFFF;  // white without alpha: no real write makes it
  const RECT& box = dc->clipBox;
  const int l = std::max(rc.left, box.left), t = std::max(rc.top, box.top);
  const int r = std::min(rc.right, box.right), b = std::min(rc.bottom, box.bottom);
  if (l >= r || t >= b) return;
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r - l, b - t);
  if (cairo_surface_status(scratch) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(scratch);
    return;
  }
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(scratch));
  const int stride = cairo_image_surface_get_stride(scratch) / 4;
  for (int y = 0; y < b - t; ++y) std::fill_n(data + size_t(y) * stride, r - l, kUnwritten);
  for (const RECT& c : dc->clip) {
    const int cl = std::max(l, c.left), ct = std::max(t, c.top), cr = std::min(r, c.right), cb = std::min(b, c.bottom);
    for (int y = ct; y < cb; ++y)
      for (int x = cl; x < cr; ++x) fn(data[size_t(y - t) * stride + (x - l)], x, y);
  }
  for (int y = 0; y < b - t; ++y)
    for (std::uint32_t* p = data + size_t(y) * stride; p != data + size_t(y) * stride + (r - l); ++p)
      *p = *p == kUnwritten ? 0 : (*p | 0xFF000000u);
  cairo_surface_mark_dirty(scratch);
  cairo_t* cr = dc->Cr();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, scratch, l, t);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(scratch);
}

// Calls fn(row, x0, x1, y) for each row of the part of [l, r) x [t, b) (surface coordinates, wide
// enough for any mapped box) inside a raster DC's clip, then marks that part dirty.
template <class Fn>
void ForEachClippedRow(DC* dc, long long l, long long t, long long r, long long b, Fn&& fn) {
  const auto& clip = dc->Clip();
  cairo_surface_flush(dc->surface);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(dc->surface));
  if (!data) return;
  const std::size_t stride = std::size_t(cairo_image_surface_get_stride(dc->surface)) / 4;
  for (const RECT& c : clip) {
    const int x0 = int(std::max<long long>(l, c.left)), y0 = int(std::max<long long>(t, c.top));
    const int x1 = int(std::min<long long>(r, c.right)), y1 = int(std::min<long long>(b, c.bottom));
    if (x0 >= x1 || y0 >= y1) continue;
    for (int y = y0; y < y1; ++y) fn(data + std::size_t(y) * stride, x0, x1, y);
    cairo_surface_mark_dirty_rectangle(dc->surface, x0, y0, x1 - x0, y1 - y0);
  }
}

// Calls fn(pixel&, x, y) for every pixel of `rc` (surface coordinates) inside the DC's clip.
template <class Fn>
void ForEachPixel(DC* dc, RECT rc, Fn&& fn) {
  if (!dc->Raster()) {
    dc->Clip();
    ForEachPixelOnVector(dc, rc, fn);
    return;
  }
  ForEachClippedRow(dc, rc.left, rc.top, rc.right, rc.bottom, [&](std::uint32_t* row, int x0, int x1, int y) {
    for (int x = x0; x < x1; ++x) fn(row[x], x, y);
  });
}

void FillSolidRect(DC* dc, const RECT& rc, COLORREF c);  // logical coordinates, no raster operation
void FrameSolidRect(DC* dc, const RECT& rc, COLORREF c);  // its one-pixel edges, the same way

}  // namespace gdi

#pragma once
// Direct pixel loops over a DC's surface, limited to its clip.
#include "platform/graphics/GdiInternal.h"

namespace gdi {

// Calls fn(pixel&, x, y) for every pixel of `rc` (surface coordinates) inside the DC's clip.
template <class Fn>
void ForEachPixel(DC* dc, RECT rc, Fn&& fn) {
  const auto& clip = dc->Clip();
  cairo_surface_flush(dc->surface);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(dc->surface));
  int stride = cairo_image_surface_get_stride(dc->surface) / 4;
  for (const RECT& c : clip) {
    int l = std::max(rc.left, c.left), t = std::max(rc.top, c.top);
    int r = std::min(rc.right, c.right), b = std::min(rc.bottom, c.bottom);
    if (l >= r || t >= b) continue;
    for (int y = t; y < b; ++y) {
      std::uint32_t* row = data + size_t(y) * stride;
      for (int x = l; x < r; ++x) fn(row[x], x, y);
    }
    cairo_surface_mark_dirty_rectangle(dc->surface, l, t, r - l, b - t);
  }
}

void FillSolidRect(DC* dc, const RECT& rc, COLORREF c);  // logical coordinates, no raster operation

}  // namespace gdi

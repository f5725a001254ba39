#pragma once
// Pictures for the picture-store and renderer tests: PNG files of solid colours, loading bytes into
// a picture, and a white bitmap to draw on with pixel read-back.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageCodec.h"
#include "widgets/drawing/HTMLPicture.h"

namespace pictures {

// A w x h PNG of one colour (0xAARRGGBB, not premultiplied; alpha 0 or 255).
inline std::vector<unsigned char> SolidPng(int w, int h, std::uint32_t argb) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  const int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d[y * stride + x] = (argb >> 24) ? argb : 0;
  cairo_surface_mark_dirty(s);
  std::vector<unsigned char> out;
  gfx::EncodePng(s, out);
  cairo_surface_destroy(s);
  return out;
}

// A w x h PNG of one colour with a one-pixel frame of another: tiles and scaling show.
inline std::vector<unsigned char> FramedPng(int w, int h, std::uint32_t fill, std::uint32_t frame) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  const int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d[y * stride + x] = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? frame : fill;
  cairo_surface_mark_dirty(s);
  std::vector<unsigned char> out;
  gfx::EncodePng(s, out);
  cairo_surface_destroy(s);
  return out;
}

inline void LoadBytes(THTMLPicture& p, const std::vector<unsigned char>& bytes) {
  TMemoryStream m;
  if (!bytes.empty()) m.WriteBuffer(bytes.data(), int(bytes.size()));
  p.LoadFromStream(&m);
}

// A white 24-bit bitmap to draw on.
inline std::unique_ptr<TBitmap> WhiteBitmap(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, w, h));
  return b;
}

}  // namespace pictures

#pragma once
// A white image surface with a DC on it, for drawings played or drawn onto it; pixels read back
// as 0xRRGGBB, and saved as a PNG for people to look at.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "TestPictures.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/SurfaceDC.h"

class WhiteCanvas {
 public:
  WhiteCanvas(int w, int h) : w_(w), h_(h) {
    s_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    dc_ = CreateSurfaceDC(s_, POINT(0, 0), nullptr);
  }
  ~WhiteCanvas() {
    DestroySurfaceDC(dc_);
    cairo_surface_destroy(s_);
  }
  WhiteCanvas(const WhiteCanvas&) = delete;
  WhiteCanvas& operator=(const WhiteCanvas&) = delete;
  HDC dc() const { return dc_; }
  std::uint32_t Px(int x, int y) const {
    GdiFlush();
    cairo_surface_flush(s_);
    auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s_));
    return d[y * (cairo_image_surface_get_stride(s_) / 4) + x] & 0xFFFFFF;
  }
  void Save(const std::string& name) const {
    GdiFlush();
    cairo_surface_write_to_png(s_, PngPath(name).c_str());
  }
  int w() const { return w_; }
  int h() const { return h_; }

 private:
  int w_, h_;
  cairo_surface_t* s_;
  HDC dc_;
};


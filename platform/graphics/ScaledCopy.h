#pragma once
// A picture drawn scaled, kept at the last size it was drawn at: drawing it again at that size is a
// copy of those pixels, not a new scaling of the whole picture (which costs its whole area, seconds
// for a picture of tens of millions of pixels).
//
// The copy serves only where it gives the very pixels a scaling would: a rectangle of whole pixels
// on the device, no rotation or scaling in the way. Elsewhere, and for copies too large to keep,
// the caller scales as before.
#include <cairo.h>

namespace gfx {

class ScaledCopy {
 public:
  ScaledCopy() = default;
  ~ScaledCopy() { Clear(); }
  ScaledCopy(const ScaledCopy&) = delete;
  ScaledCopy& operator=(const ScaledCopy&) = delete;

  // Paints `picture` scaled into (x, y, w, h) of cr's user space, filtered with `filter`, its edge
  // colours carried to the rectangle's edges, with cr's operator and clip; false, having painted
  // nothing, where the copy cannot serve.
  bool Paint(cairo_t* cr, cairo_surface_t* picture, double x, double y, double w, double h, cairo_filter_t filter);
  // Forgets the copy (the picture's pixels changed, or it is going away).
  void Clear();

 private:
  cairo_surface_t* picture_ = nullptr;  // held, so that its address names it while the copy lives
  cairo_surface_t* scaled_ = nullptr;
  cairo_filter_t filter_ = CAIRO_FILTER_GOOD;
};

}  // namespace gfx

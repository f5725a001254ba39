/*
 * Keeps one scaled image of a picture and blits it. Paint tests whether a plain pixel copy would
 * do, rebuilds the image when picture, filter or size differ from the kept ones, then paints it
 * unscaled through cr. Changed pixels in the same surface go unnoticed until Clear is called.
 */
#include "platform/graphics/ScaledCopy.h"

#include <cmath>

namespace gfx {
namespace {

// Copies larger than this are not kept (a picture stretched over a large page is scaled each time).
constexpr double kMaxCopyPixels = 1 << 23;

bool Whole(double v) { return std::abs(v - std::round(v)) < 1e-9; }

}  // namespace

void ScaledCopy::Clear() {
  if (scaled_) cairo_surface_destroy(scaled_);
  if (picture_) cairo_surface_destroy(picture_);
  scaled_ = picture_ = nullptr;
}

bool ScaledCopy::Paint(cairo_t* cr, cairo_surface_t* picture, double x, double y, double w, double h,
                       cairo_filter_t filter) {
  // Written as !(w > 0) so that NaN is refused too. The limit, 8388608 pixels, is 32 MiB at four
  // bytes each.
  if (!picture || !(w > 0) || !(h > 0) || !Whole(w) || !Whole(h) || w * h > kMaxCopyPixels) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double dx = x, dy = y;
  cairo_user_to_device(cr, &dx, &dy);
  // The translation counts together with x and y: x = 0.5 under a shift of 0.5 lands on pixel 1
  // and passes.
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || !Whole(dx) || !Whole(dy)) return false;
  const int cw = int(std::lround(w)), ch = int(std::lround(h));
  if (picture != picture_ || filter != filter_ || !scaled_ || cairo_image_surface_get_width(scaled_) != cw ||
      cairo_image_surface_get_height(scaled_) != ch) {
    Clear();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw, ch);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return false;
    }
    const int iw = cairo_image_surface_get_width(picture), ih = cairo_image_surface_get_height(picture);
    cairo_t* c = cairo_create(s);
    cairo_scale(c, w / iw, h / ih);
    cairo_set_source_surface(c, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c), filter);
    // Without padding, a smoothing filter would blend the border pixels with the transparency
    // outside the picture.
    cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_flush(s);
    scaled_ = s;
    picture_ = cairo_surface_reference(picture);
    filter_ = filter;
  }
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_set_source_surface(cr, scaled_, x, y);
  // Pixels map one to one here, so no further filtering is needed.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

}  // namespace gfx

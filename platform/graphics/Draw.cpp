// Lines, shapes, rectangles, flood fill and pixels with GDI's pixel rules.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/PixelOps.h"

namespace gdi {

// Combines pen and destination colours bit by bit. The final mask drops whatever the complements
// did to the top byte and sets it to 0xFF, so the result is an opaque pixel. With R2_NOT and d =
// 0xFF123456, ~d is 0x00EDCBA9 and the return value is 0xFFEDCBA9. An unlisted rop acts like
// R2_COPYPEN.
std::uint32_t Rop2(int rop, std::uint32_t p, std::uint32_t d) {
  std::uint32_t r;
  switch (rop) {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(p | d); break;
    case R2_MASKNOTPEN: r = ~p & d; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = p ^ d; break;
    case R2_NOTMASKPEN: r = ~(p & d); break;
    case R2_MASKPEN: r = p & d; break;
    case R2_NOTXORPEN: r = ~(p ^ d); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = ~p | d; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_MERGEPEN: r = p | d; break;
    case R2_WHITE: r = 0xFFFFFF; break;
    default: r = p; break;
  }
  return (r & 0xFFFFFF) | 0xFF000000u;
}

// The mask is an A8 image whose pixel (0, 0) stands for the surface pixel (bounds.left,
// bounds.top), so bounds must be the rectangle the mask was made for. A pixel takes part once its
// coverage reaches 128, and it is then combined whole, without blending.
void ApplyRop2Mask(DC* dc, cairo_surface_t* mask, COLORREF color, const RECT& bounds) {
  // Cairo may still hold drawing for this surface, so the flush has to come before the bytes are
  // read. Rows are stepped by cairo's stride, which can be wider than the mask.
  cairo_surface_flush(mask);
  const unsigned char* m = cairo_image_surface_get_data(mask);
  int ms = cairo_image_surface_get_stride(mask);
  std::uint32_t pen = ToPixel(color);
  int rop = dc->st.rop2;
  ForEachPixel(dc, bounds, [&](std::uint32_t& px, int x, int y) {
    if (m[(y - bounds.top) * ms + (x - bounds.left)] >= 128) px = Rop2(rop, pen, px);
  });
}

namespace {

// Paints the current path of the DC's cairo context (filled, or stroked with the line settings
// already made) in `color` under the DC's binary raster operation.
void PaintPath(DC* dc, COLORREF color, bool stroke, bool useRop = true) {
  cairo_t* cr = dc->Cr();
  int rop = useRop ? dc->st.rop2 : R2_COPYPEN;
  // The path lives on in the cairo context until something consumes it. An exit that paints
  // nothing must clear it, or the next shape would be drawn together with this one.
  if (rop == R2_NOP) {
    cairo_new_path(cr);
    return;
  }
  // These four operations don't look at the destination, so they come down to one plain colour
  // that cairo can paint directly. R2_NOTCOPYPEN with colour 0x0000FF, for instance, paints
  // 0xFFFF00.
  if (rop == R2_COPYPEN || rop == R2_BLACK || rop == R2_WHITE || rop == R2_NOTCOPYPEN) {
    COLORREF c = rop == R2_BLACK ? 0 : rop == R2_WHITE ? 0xFFFFFF : rop == R2_NOTCOPYPEN ? (~color & 0xFFFFFF) : color;
    SetSourceColor(cr, c);
    stroke ? cairo_stroke(cr) : cairo_fill(cr);
    return;
  }
  // Bitwise operations: render the coverage into a mask, then combine pixel by pixel.
  double x0, y0, x1, y1;
  if (stroke) cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  else cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  // The extents are in drawing coordinates, and adding OffX and OffY turns them into surface
  // coordinates. They are rounded outward with one spare pixel: x from 2.5 to 7.5 with OffX 10
  // gives left 2 + 10 - 1 = 11 and right 8 + 10 + 1 = 19.
  RECT b(int(std::floor(x0)) + dc->OffX() - 1, int(std::floor(y0)) + dc->OffY() - 1,
         int(std::ceil(x1)) + dc->OffX() + 1, int(std::ceil(y1)) + dc->OffY() + 1);
  RECT clipped;
  // Clip() runs before clipBox is read, the same order as in ThinLine and FillSolidRect. Cutting
  // the box down to the clip also keeps the mask no larger than what can show.
  dc->Clip();
  if (!IntersectRect(&clipped, &b, &dc->clipBox)) {
    cairo_new_path(cr);
    return;
  }
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, clipped.Width(), clipped.Height());
  cairo_t* mcr = cairo_create(mask);
  cairo_set_antialias(mcr, CAIRO_ANTIALIAS_NONE);
  // Shifts the drawing coordinates so that the top left of the clipped box lands on mask pixel (0,
  // 0), which is the layout ApplyRop2Mask indexes by.
  cairo_translate(mcr, dc->OffX() - clipped.left, dc->OffY() - clipped.top);
  // The mask has its own cairo context, so the path and the width, cap, join and fill rule are
  // carried over by hand. A further line setting that should affect these operations has to be
  // copied here as well.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_append_path(mcr, path);
  cairo_path_destroy(path);
  cairo_set_line_width(mcr, cairo_get_line_width(cr));
  cairo_set_line_cap(mcr, cairo_get_line_cap(cr));
  cairo_set_line_join(mcr, cairo_get_line_join(cr));
  cairo_set_fill_rule(mcr, cairo_get_fill_rule(cr));
  cairo_set_source_rgba(mcr, 0, 0, 0, 1);
  stroke ? cairo_stroke(mcr) : cairo_fill(mcr);
  cairo_destroy(mcr);
  // The stroke or fill above consumed the copy in the mask's context; the original path in the
  // DC's context is still there and is dropped here.
  cairo_new_path(cr);
  ApplyRop2Mask(dc, mask, color, clipped);
  cairo_surface_destroy(mask);
}

// Callers that go on to read st.pen, such as SetWideLine and Rectangle, depend on this test having
// ruled out a null pen first.
bool PenVisible(DC* dc) { return dc->st.pen && dc->st.pen->style != PS_NULL; }
// The pen's width in drawing coordinates: a logical length, at least one device pixel.
int PenWidth(DC* dc) {
  // The lower bound is 1 when the DC has a mapping and 0 otherwise, so an unmapped pen of width 0
  // stays 0. That is why callers compare with <= 1 and not with == 1. Without a pen the answer is
  // 1.
  return dc->st.pen ? std::max(dc->Mapped() ? 1 : 0, dc->LenToDraw(dc->st.pen->width, false)) : 1;
}
bool Thin(DC* dc) { return dc->st.pen && PenWidth(dc) <= 1; }

// Dash pattern of a one-pixel styled pen, in pixels: on, off, on, off...
std::vector<int> DashPattern(const Pen* p) {
  // Even positions are lengths of dashes and odd ones lengths of gaps. An empty result means a
  // solid line, which is also how ThinLine and the stroke functions read it.
  switch (p->style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: {
      std::vector<int> v;
      // Raising each entry to at least 1 keeps ThinLine consistent: Plot spends at least one pixel
      // on an entry, while Skip would pass over a zero without using a pixel.
      for (DWORD d : p->user) v.push_back(std::max<int>(1, int(d)));
      // An even count keeps dashes on even indexes after the pattern wraps round. A user style of
      // 5, 2, 3 becomes 5, 2, 3, 3.
      if (v.size() % 2) v.push_back(v.back());
      return v;
    }
    default: return {};
  }
}

// Collects one-pixel line pixels as runs, with the dash pattern carried from segment to segment.
class ThinLine {
 public:
  // Use one object per figure: call Segment and Point in drawing order, then Paint once. The dash
  // position runs on through those calls, and the lists are not emptied by Paint. The pen must not
  // be null, since its pattern is read here.
  explicit ThinLine(DC* dc) : dc_(dc), dash_(DashPattern(dc->st.pen)) {
    dc->Clip();
    view_ = dc->clipBox;
    OffsetRect(&view_, -dc->OffX(), -dc->OffY());
  }

  // Pixels from (x0, y0) toward (x1, y1), the end point excluded.
  void Segment(int x0, int y0, int x1, int y1) {
    // A segment has max(dx, dy) pixels because its end is left out. In a polyline the next segment
    // starts with that pixel, so a shared corner is plotted once and uses up one step of the dash
    // pattern.
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int n = std::max(dx, dy);
    if (n > 1 << 20) return;  // absurd coordinates: nothing sensible to draw
    // Wholly beside the clip (a metafile's coordinates can put a long line anywhere): no pixel to
    // collect, only the dash pattern moves on.
    if (std::max(x0, x1) < view_.left || std::min(x0, x1) >= view_.right || std::max(y0, y1) < view_.top ||
        std::min(y0, y1) >= view_.bottom) {
      Skip(n);
      return;
    }
    if (dy == 0 && dash_.empty()) {  // common: horizontal and vertical runs in one rectangle
      // The run is half open and has to leave out the end point in both directions. Going from x =
      // 10 to x = 5 gives [6, 11), that is pixels 10 down to 6.
      on_.push_back(RECT(sx > 0 ? x0 : x1 + 1, y0, sx > 0 ? x1 : x0 + 1, y0 + 1));
      return;
    }
    if (dx == 0 && dash_.empty()) {
      on_.push_back(RECT(x0, sy > 0 ? y0 : y1 + 1, x0 + 1, sy > 0 ? y1 : y0 + 1));
      return;
    }
    // Only the steps whose pixel can lie inside the view are walked: a line that crosses the clip
    // from far away (a metafile's coordinates reach tens of thousands of pixels) costs the pixels it
    // can show. The major axis moves every step, so those steps are a range; the walk starts there
    // with the position and error term the steps before it would have left.
    const bool xMajor = dx > dy;
    // A line with dx equal to dy counts as y-major here, and the error term below makes the same
    // choice. The two tests must agree, or the walk would start with the wrong error.
    const int major0 = xMajor ? x0 : y0, step = xMajor ? sx : sy;
    const int lo = xMajor ? view_.left : view_.top, hi = xMajor ? view_.right : view_.bottom;
    // Steps first to last - 1 have their major coordinate inside [lo, hi). With a view of 0 to
    // 100, a line from x = -50 to 300 walks steps 50 to 149. The reverse line from 300 to -50
    // walks steps 201 to 300, which are x = 99 down to 0. The sums are made in 64 bits so that far
    // coordinates can't overflow.
    const long long first = std::max(0LL, step > 0 ? 0LL + lo - major0 : 1LL + major0 - hi);
    const long long last = std::min<long long>(n, step > 0 ? 0LL + hi - major0 : 1LL + major0 - lo);
    if (first >= last) {
      Skip(n);
      return;
    }
    Skip(first);
    const long long err0 = (dx > dy ? dx : -dy) / 2;
    // Minor-axis moves in the first steps: the error term keeps the minor coordinate at the
    // rounding of the exact line, which this counts directly.
    const long long a = xMajor ? first * dy - err0 : err0 + first * dx, d = xMajor ? dx : dy;
    // Moves is a / d rounded up. For dx = 10, dy = 4 and first = 5, err0 is 5 and a is 20 - 5 =
    // 15, so moves is 2. The error becomes 5 - 20 + 20 = 5, the same state that five passes of the
    // loop below reach.
    const long long moves = a > 0 ? (a + d - 1) / d : 0;
    int err = int(xMajor ? err0 - first * dy + moves * dx : err0 + first * dx - moves * dy);
    int x = int(x0 + sx * (xMajor ? first : moves)), y = int(y0 + sy * (xMajor ? moves : first));
    for (long long i = first; i < last; ++i) {
      Plot(x, y);
      // Both tests need the error from before this step. Testing err itself would let the x move
      // influence whether y moves.
      int e2 = err;
      if (e2 > -dx) { err -= dy; x += sx; }
      if (e2 < dy) { err += dx; y += sy; }
    }
    // The skipped steps before the view, one Plot per walked step and this remainder add up to n.
    // The next segment therefore finds the dash pattern where a fully drawn line would have left
    // it.
    Skip(n - last);
  }
  // Adds a single pixel, for figures that include their end point, which Segment leaves out. It
  // uses up one step of the dash pattern too.
  void Point(int x, int y) { Plot(x, y); }

  // Dashes take the pen colour. Gaps are painted in the background colour under OPAQUE and left
  // untouched otherwise.
  void Paint() {
    Emit(on_, PenColor(dc_));
    if (dc_->st.bkMode == OPAQUE) Emit(off_, dc_->st.bkColor);
  }

 private:
  void Plot(int x, int y) {
    bool on = true;
    if (!dash_.empty()) {
      on = (phaseIndex_ % 2) == 0;
      if (++phase_ >= dash_[phaseIndex_]) {
        phase_ = 0;
        phaseIndex_ = (phaseIndex_ + 1) % dash_.size();
      }
    }
    // Pixels beside the clip only move the dash pattern on: a long line that crosses the clip
    // collects the pixels it can show, not every pixel of its length.
    if (x < view_.left || x >= view_.right || y < view_.top || y >= view_.bottom) return;
    auto& v = on ? on_ : off_;
    // A pixel that continues the latest run to the right or left widens it, so pixels 5, 6, 7 of a
    // row become one rectangle [5, 8). The check on top and bottom makes sure that run is one
    // pixel high; a tall rectangle from a vertical segment must not be widened.
    if (!v.empty() && v.back().top == y && v.back().bottom == y + 1 && v.back().right == x) ++v.back().right;
    else if (!v.empty() && v.back().top == y && v.back().bottom == y + 1 && v.back().left == x + 1) --v.back().left;
    else v.push_back(RECT(x, y, x + 1, y + 1));
  }
  void Emit(const std::vector<RECT>& runs, COLORREF color) {
    if (runs.empty()) return;
    const int rop = dc_->st.rop2;
    if (dc_->Raster() && (rop == R2_COPYPEN || rop == R2_BLACK || rop == R2_WHITE || rop == R2_NOTCOPYPEN)) {
      // A solid colour goes straight into the pixels, run by run: a long slanted line is as many
      // runs as pixels, and a path of that many rectangles costs the filler far more.
      const COLORREF c =
          rop == R2_BLACK ? 0 : rop == R2_WHITE ? 0xFFFFFF : rop == R2_NOTCOPYPEN ? (~color & 0xFFFFFF) : color;
      for (const RECT& r : runs) FillSolidRect(dc_, r, c);
      return;
    }
    // The runs go into one path so that a pixel covered by two of them, such as where an outline
    // crosses itself, is combined once. With R2_XORPEN a second pass over it would undo the first.
    for (const RECT& r : runs) cairo_rectangle(dc_->Cr(), r.left, r.top, r.Width(), r.Height());
    PaintPath(dc_, color, false);
  }
  // The dash pattern as after plotting n pixels.
  void Skip(long long n) {
    if (dash_.empty()) return;
    long long cycle = 0;
    for (int d : dash_) cycle += d;
    // With a pattern of 3, 3 and ten pixels, 10 % 6 leaves 4. Three finish the first dash and one
    // falls in the gap, so the state ends at index 1, phase 1, as after ten calls of Plot.
    n %= cycle;  // a whole cycle comes back to where it started
    while (n > 0) {
      const long long left = dash_[phaseIndex_] - phase_;
      // The comparison is strict because using up an entry exactly must move on to the next one
      // with phase 0, as Plot does.
      if (n < left) {
        phase_ += int(n);
        return;
      }
      n -= left;
      phase_ = 0;
      phaseIndex_ = (phaseIndex_ + 1) % dash_.size();
    }
  }
  DC* dc_;
  std::vector<int> dash_;
  // Pixels already used of the entry dash_[phaseIndex_]; it stays below that entry's length. An
  // even phaseIndex_ means a dash is being drawn, an odd one a gap.
  int phase_ = 0;
  size_t phaseIndex_ = 0;
  RECT view_{};  // the clip's bounds in drawing coordinates
  std::vector<RECT> on_, off_;
};

// Sets the DC's shared cairo context up for a pen wider than one pixel. The pen must not be null.
// The dash setting outlives the stroke, so callers reset it once they have painted.
void SetWideLine(DC* dc) {
  cairo_t* cr = dc->Cr();
  Pen* p = dc->st.pen;
  cairo_set_line_width(cr, PenWidth(dc));
  cairo_set_line_cap(cr, p->endCap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                         : p->endCap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, p->join == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                          : p->join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_ROUND);
  // Geometric pens keep their style at any width: dashes scale with it.
  std::vector<int> dash = p->geometric ? DashPattern(p) : std::vector<int>{};
  if (!dash.empty()) {
    std::vector<double> d;
    // The built-in patterns hold for a pen three pixels wide and grow with it: PS_DOT at width 6
    // becomes 6 on, 6 off. User-style lengths are taken as they are.
    for (int v : dash) d.push_back(p->style == PS_USERSTYLE ? v : v * PenWidth(dc) / 3.0);
    cairo_set_dash(cr, d.data(), int(d.size()), 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

// Outlines a closed or open polyline with the current pen.
void StrokePoly(DC* dc, const POINT* pts, int count, bool closed) {
  // The points must already be in drawing coordinates. Thin pens go pixel by pixel through
  // ThinLine and leave out the last point of an open line; wider pens are stroked by cairo.
  if (!PenVisible(dc) || count < 2) return;
  if (Thin(dc)) {
    ThinLine line(dc);
    for (int i = 0; i + 1 < count; ++i) line.Segment(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    if (closed) line.Segment(pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y);
    line.Paint();
    return;
  }
  cairo_t* cr = dc->Cr();
  cairo_new_path(cr);
  // Adding 0.5 leads the line through pixel centres, so an odd width covers whole pixels. A
  // vertical line of width 3 at x = 10 spans 10.5 - 1.5 to 10.5 + 1.5, which is pixels 9, 10 and
  // 11.
  cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
  for (int i = 1; i < count; ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
  if (closed) cairo_close_path(cr);
  SetWideLine(dc);
  PaintPath(dc, PenColor(dc), true);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Fills the current path with the DC's brush.
void FillWithBrush(DC* dc) {
  Brush* b = dc->st.brush;
  // Having no brush is a normal case for outlined shapes, but the path the caller built still has
  // to be cleared so that the outline starts afresh.
  if (!b || b->style == BS_NULL) {
    cairo_new_path(dc->Cr());
    return;
  }
  // A patterned brush supplies its own cairo source under R2_COPYPEN alone. With another raster
  // operation the shape is combined with the one colour that BrushColor gives.
  if (dc->st.rop2 == R2_COPYPEN && b->style != BS_SOLID) {
    SetBrushSource(dc, b);
    cairo_fill(dc->Cr());
    return;
  }
  PaintPath(dc, BrushColor(dc, b), false);
}

// Strokes the current path (built through pixel centres) with the pen.
void StrokeCurrent(DC* dc) {
  cairo_t* cr = dc->Cr();
  if (!PenVisible(dc)) {
    cairo_new_path(cr);
    return;
  }
  Pen* p = dc->st.pen;
  // Curves with a thin pen are stroked by cairo with width 1 and don't go through ThinLine. The
  // dash lengths are the same pixel counts, and they are reset afterwards because the context is
  // shared by later drawing.
  if (PenWidth(dc) <= 1) {
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    std::vector<int> dash = DashPattern(p);
    if (!dash.empty()) {
      std::vector<double> d(dash.begin(), dash.end());
      cairo_set_dash(cr, d.data(), int(d.size()), 0);
    }
    PaintPath(dc, PenColor(dc), true);
    cairo_set_dash(cr, nullptr, 0, 0);
  } else {
    SetWideLine(dc);
    PaintPath(dc, PenColor(dc), true);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

// Draws a unit circle under a scaled matrix. Cairo transforms points as they are added and
// save/restore doesn't touch the path, so the ellipse remains while the scale is gone again before
// stroking. Otherwise the pen would be stretched along with the shape.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double a0, double a1, bool full,
                 bool negative) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // A zero scale would put the cairo context into an error state. It can come up: an ellipse one
  // pixel wide has radius 0.5, and an outline inset of 0.5 leaves 0.
  cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
  if (full) {
    // Starts a separate piece so that no line is drawn from the current point to the circle. The
    // partial arcs leave this out, which is how a pie gets its edge from the centre to the start
    // of the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  } else if (negative) {
    cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  } else {
    cairo_arc(cr, 0, 0, 1, a0, a1);
  }
  cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
  // Limiting the radii to half of each side keeps opposite corners from overlapping. A radius of
  // zero or less gives a plain rectangle and never reaches the scaling below.
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  cairo_new_sub_path(cr);
  auto corner = [&](double cx, double cy, double a0, double a1) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a1);
    cairo_restore(cr);
  };
  // The corners follow one another clockwise on the screen. cairo_arc joins its start to the
  // current point, so the straight sides appear without line commands of their own.
  corner(x + w - rx, y + ry, -M_PI / 2, 0);
  corner(x + w - rx, y + h - ry, 0, M_PI / 2);
  corner(x + rx, y + h - ry, M_PI / 2, M_PI);
  corner(x + rx, y + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Shapes call this after MapBox, so corners given in either order end up as left <= right and top
// <= bottom in drawing coordinates.
void Normalize(int& l, int& t, int& r, int& b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
}

void MapPoint(DC* dc, int& x, int& y) {
  POINT p = dc->ToDraw(x, y);
  x = p.x;
  y = p.y;
}
void MapBox(DC* dc, int& l, int& t, int& r, int& b) {
  MapPoint(dc, l, t);
  MapPoint(dc, r, b);
}

// Keeping coordinates below 2^24 in size leaves room for the int sums and differences the shapes
// make: from -16777215 to 16777215 the width is 33554430. Callers test the logical values, before
// mapping.
bool Sane(int l, int t, int r, int b) {
  const int lim = 1 << 24;
  return std::abs(l) < lim && std::abs(t) < lim && std::abs(r) < lim && std::abs(b) < lim;
}

Brush* BrushArg(HBRUSH h) {
  // (HBRUSH)(COLOR_xxx + 1) names a system-colour brush.
  auto v = reinterpret_cast<std::uintptr_t>(h);
  // The value is the colour's index plus one, so 1 stands for index 0 and a null handle can't be
  // mistaken for a colour.
  if (v >= 1 && v <= COLOR_COUNT) return As<Brush>(GetSysColorBrush(int(v) - 1), Kind::Brush);
  return As<Brush>(h, Kind::Brush);
}

// Fills [l, r) x [t, b) (logical) with the brush, ignoring the raster operation.
void FillBrushRect(DC* dc, Brush* b, int l, int t, int r, int bt) {
  // FillRect, FrameRect and FillRgn pass corners that have already been through ToDraw. Empty or
  // reversed rectangles draw nothing, so callers can cut edges off a tiny rectangle without
  // checking its size.
  if (!b || b->style == BS_NULL || r <= l || bt <= t) return;
  if (b->style == BS_SOLID) {
    FillSolidRect(dc, RECT(l, t, r, bt), BrushColor(dc, b));
    return;
  }
  dc->Clip();
  cairo_t* cr = dc->Cr();
  cairo_rectangle(cr, l, t, r - l, bt - t);
  if (b->style == BS_SOLID) SetSourceColor(cr, BrushColor(dc, b));
  else SetBrushSource(dc, b);
  cairo_fill(cr);
}

}  // namespace

// Solid fills go straight into the pixels of an image surface: grids, gradients and frames draw
// them by the thousand, and a cairo path and fill per rectangle cost ten times the writes.
void FillSolidRect(DC* dc, const RECT& rc, COLORREF c) {
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  dc->Clip();
  // The direct route needs an image surface with 32-bit pixels, the two formats tested next.
  // Anything else is filled by cairo. The colour is written as given on both routes, so a caller
  // like Emit has to work out the raster operation beforehand.
  const cairo_format_t format = dc->Raster() ? cairo_image_surface_get_format(dc->surface) : CAIRO_FORMAT_INVALID;
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
    cairo_t* cr = dc->Cr();
    cairo_rectangle(cr, rc.left, rc.top, rc.Width(), rc.Height());
    SetSourceColor(cr, c);
    cairo_fill(cr);
    return;
  }
  // Converts drawing to surface coordinates in 64 bits, because adding the offset to a very large
  // coordinate could overflow an int.
  const long long l = 0LL + rc.left + dc->OffX(), t = 0LL + rc.top + dc->OffY();
  const long long r = 0LL + rc.right + dc->OffX(), b = 0LL + rc.bottom + dc->OffY();
  if (r <= dc->clipBox.left || l >= dc->clipBox.right || b <= dc->clipBox.top || t >= dc->clipBox.bottom) return;
  const std::uint32_t px = ToPixel(c);
  ForEachClippedRow(dc, l, t, r, b, [px](std::uint32_t* row, int x0, int x1, int) { std::fill_n(row + x0, x1 - x0, px); });
}

// The sides leave out the top and bottom rows, so corners are painted once. A 5 by 4 frame is 5 +
// 5 + 2 + 2 = 14 pixels. At a height of 1 or 2 the sides come out empty and FillSolidRect drops
// them.
void FrameSolidRect(DC* dc, const RECT& rc, COLORREF c) {
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  FillSolidRect(dc, RECT(rc.left, rc.top, rc.right, rc.top + 1), c);
  FillSolidRect(dc, RECT(rc.left, rc.bottom - 1, rc.right, rc.bottom), c);
  FillSolidRect(dc, RECT(rc.left, rc.top + 1, rc.left + 1, rc.bottom - 1), c);
  FillSolidRect(dc, RECT(rc.right - 1, rc.top + 1, rc.right, rc.bottom - 1), c);
}

}  // namespace gdi

using namespace gdi;

BOOL MoveToEx(HDC h, int x, int y, POINT* old) {
  DC* dc = ToDC(h);
  if (!dc) return FALSE;
  // The old position is handed out before it is overwritten. The current position is kept in
  // logical coordinates and is mapped when a line is drawn from it.
  if (old) *old = dc->st.cp;
  dc->st.cp = POINT(x, y);
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, POINT* pt) {
  DC* dc = ToDC(h);
  if (!dc || !pt) return FALSE;
  *pt = dc->st.cp;
  return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
  DC* dc = ToDC(h);
  if (!dc) return FALSE;
  dc->Clip();
  POINT pts[2] = {dc->ToDraw(dc->st.cp.x, dc->st.cp.y), dc->ToDraw(x, y)};
  // Coordinates out of range skip the drawing, yet the position still moves and the call succeeds.
  // With a thin pen a line from (0, 0) to (5, 0) lights x = 0 to 4, and the next LineTo begins at
  // 5.
  if (Sane(dc->st.cp.x, dc->st.cp.y, x, y)) StrokePoly(dc, pts, 2, false);
  dc->st.cp = POINT(x, y);
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* pts, int count) {
  DC* dc = ToDC(h);
  if (!dc || !pts || count < 2) return FALSE;
  dc->Clip();
  std::vector<POINT> v = dc->ToDraw(pts, count);
  StrokePoly(dc, v.data(), count, false);
  return TRUE;
}

BOOL PolylineTo(HDC h, const POINT* pts, DWORD count) {
  DC* dc = ToDC(h);
  if (!dc || !pts || count == 0) return FALSE;
  std::vector<POINT> v;
  v.push_back(dc->st.cp);
  v.insert(v.end(), pts, pts + count);
  v = dc->ToDraw(v.data(), int(v.size()));
  dc->Clip();
  StrokePoly(dc, v.data(), int(v.size()), false);
  // The position comes from the caller's array, which is still logical, and not from v, which by
  // now holds drawing coordinates.
  dc->st.cp = pts[count - 1];
  return TRUE;
}

BOOL PolyPolygon(HDC h, const POINT* pts, const int* counts, int polygons) {
  DC* dc = ToDC(h);
  if (!dc || !pts || !counts || polygons <= 0) return FALSE;
  int total = 0;
  for (int p = 0; p < polygons; ++p) total += std::max(counts[p], 0);
  std::vector<POINT> mapped = dc->ToDraw(pts, total);
  pts = mapped.data();
  dc->Clip();
  cairo_t* cr = dc->Cr();
  int at = 0;
  for (int p = 0; p < polygons; ++p) {
    if (counts[p] < 2) return FALSE;
    cairo_move_to(cr, pts[at].x, pts[at].y);
    for (int i = 1; i < counts[p]; ++i) cairo_line_to(cr, pts[at + i].x, pts[at + i].y);
    cairo_close_path(cr);
    at += counts[p];
  }
  // The polygons share one path, so the fill mode decides what happens where they overlap:
  // even-odd leaves holes that winding may fill.
  cairo_set_fill_rule(cr, dc->st.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  FillWithBrush(dc);
  // Winding is the rule the outlines rely on. ThinLine fills overlapping runs from one path, and
  // under even-odd the overlaps would cancel out.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Outlines follow once the whole fill is done, so the face of one polygon can't cover the
  // outline of another.
  at = 0;
  for (int p = 0; p < polygons; ++p) {
    StrokePoly(dc, pts + at, counts[p], true);
    at += counts[p];
  }
  return TRUE;
}

BOOL Polygon(HDC h, const POINT* pts, int count) {
  int counts[1] = {count};
  return PolyPolygon(h, pts, counts, 1);
}

BOOL PolyBezier(HDC h, const POINT* pts, DWORD count) {
  DC* dc = ToDC(h);
  // A chain needs one start point and three more for each curve, so 4, 7 and 10 points are
  // accepted.
  if (!dc || !pts || count < 4 || (count - 1) % 3) return FALSE;
  std::vector<POINT> mapped = dc->ToDraw(pts, int(count));
  pts = mapped.data();
  dc->Clip();
  // Flatten to points, then draw as a polyline so thin pens keep their pixel rules.
  std::vector<POINT> poly{pts[0]};
  for (DWORD i = 1; i + 2 < count; i += 3) {
    POINT p0 = pts[i - 1], p1 = pts[i], p2 = pts[i + 1], p3 = pts[i + 2];
    double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                 std::hypot(p3.x - p2.x, p3.y - p2.y);
    // One step for about three pixels of the control polygon, whose length is never less than the
    // curve's. A length of 90 gives 30 steps; short curves still get 4 and very long ones stop at
    // 1000.
    int steps = std::clamp(int(len / 3), 4, 1000);
    for (int s = 1; s <= steps; ++s) {
      double t = double(s) / steps, u = 1 - t;
      double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
      double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
      POINT q(int(std::lround(x)), int(std::lround(y)));
      // Neighbouring steps often round to the same pixel. Leaving repeats out avoids segments of
      // zero length.
      if (!(q == poly.back())) poly.push_back(q);
    }
  }
  StrokePoly(dc, poly.data(), int(poly.size()), false);
  // A Bézier includes its last point.
  if (PenVisible(dc) && Thin(dc)) {
    // If the whole curve rounds to one point, StrokePoly has drawn nothing and this pixel is the
    // entire result. The new ThinLine starts its pattern afresh, so the pixel counts as part of a
    // dash.
    ThinLine last(dc);
    last.Point(poly.back().x, poly.back().y);
    last.Paint();
  }
  return TRUE;
}

BOOL PolyBezierTo(HDC h, const POINT* pts, DWORD count) {
  DC* dc = ToDC(h);
  if (!dc || !pts || count < 3 || count % 3) return FALSE;
  // The current position serves as the start point, making 3n points into the 3n + 1 that
  // PolyBezier expects. Both are still logical here, as PolyBezier does the mapping.
  std::vector<POINT> v{dc->st.cp};
  v.insert(v.end(), pts, pts + count);
  BOOL r = PolyBezier(h, v.data(), DWORD(v.size()));
  dc->st.cp = pts[count - 1];
  return r;
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  DC* dc = ToDC(h);
  if (!dc || !Sane(l, t, r, b)) return FALSE;
  MapBox(dc, l, t, r, b);
  Normalize(l, t, r, b);
  if (r - l < 1 || b - t < 1) return TRUE;
  dc->Clip();
  cairo_t* cr = dc->Cr();
  Brush* brush = dc->st.brush;
  const bool copy = dc->st.rop2 == R2_COPYPEN;
  if (!PenVisible(dc)) {
    // Without a pen the filled area is one pixel smaller on the right and bottom.
    if (copy && brush && brush->style == BS_SOLID) {
      FillSolidRect(dc, RECT(l, t, r - 1, b - 1), BrushColor(dc, brush));
      return TRUE;
    }
    cairo_rectangle(cr, l, t, r - l - 1, b - t - 1);
    FillWithBrush(dc);
    return TRUE;
  }
  Pen* p = dc->st.pen;
  // The shortcut holds for R2_COPYPEN with a thin undashed pen and a solid or absent brush,
  // because FillSolidRect and FrameSolidRect know neither raster operations nor patterns.
  if (copy && PenWidth(dc) <= 1 && (p->style == PS_SOLID || p->style == PS_INSIDEFRAME) &&
      (!brush || brush->style == BS_NULL || brush->style == BS_SOLID)) {
    // A plain frame and a solid face: the same pixels as the paths below, as rectangle fills.
    const COLORREF pen = PenColor(dc);
    // At two pixels or less in either direction there is no interior, so the frame is the whole
    // rectangle.
    if (r - l <= 2 || b - t <= 2) {
      FillSolidRect(dc, RECT(l, t, r, b), pen);
      return TRUE;
    }
    if (brush && brush->style == BS_SOLID) {
      const COLORREF face = BrushColor(dc, brush);
      if (face == pen) {
        FillSolidRect(dc, RECT(l, t, r, b), pen);
        return TRUE;
      }
      FillSolidRect(dc, RECT(l + 1, t + 1, r - 1, b - 1), face);
    }
    FrameSolidRect(dc, RECT(l, t, r, b), pen);
    return TRUE;
  }
  if (r - l > 2 && b - t > 2) {
    // The face stays one pixel inside the box. With a raster operation like R2_XORPEN, a face
    // under a thin frame would be combined with it a second time.
    cairo_rectangle(cr, l + 1, t + 1, r - l - 2, b - t - 2);
    FillWithBrush(dc);
  }
  if (PenWidth(dc) <= 1) {
    // Right and bottom are exclusive, so the frame's last pixels are at r - 1 and b - 1.
    POINT pts[4] = {POINT(l, t), POINT(r - 1, t), POINT(r - 1, b - 1), POINT(l, b - 1)};
    if (r - l == 1 || b - t == 1) {  // degenerate: a line including both ends
      ThinLine line(dc);
      // For a box 1 wide and 4 high at the origin the segment runs from y = 0 up to, but not
      // including, 4. A 1 by 1 box gives an empty segment, and the Point below supplies its pixel.
      line.Segment(l, t, r - 1 + (r - l == 1 ? 0 : 1), b - 1 + (b - t == 1 ? 0 : 1));
      line.Point(r - 1, b - 1);
      line.Paint();
    } else {
      StrokePoly(dc, pts, 4, true);
    }
    return TRUE;
  }
  double w = PenWidth(dc);
  // An inside frame moves the path in by half the pen: for 0 to 20 and a width of 4 the path runs
  // from 2 to 18 and the ink from 0 to 20. Other styles centre the pen on the border pixels, so
  // half of a wide pen lies outside.
  if (p->style == PS_INSIDEFRAME) cairo_rectangle(cr, l + w / 2, t + w / 2, r - l - w, b - t - w);
  else cairo_rectangle(cr, l + 0.5, t + 0.5, r - l - 1, b - t - 1);
  SetWideLine(dc);
  // Replaces the join that SetWideLine took from the pen, so it has to come after that call.
  // Rectangle corners stay square.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  PaintPath(dc, PenColor(dc), true);
  cairo_set_dash(cr, nullptr, 0, 0);
  return TRUE;
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int w, int ht) {
  DC* dc = ToDC(h);
  if (!dc || !Sane(l, t, r, b)) return FALSE;
  MapBox(dc, l, t, r, b);
  w = dc->LenToDraw(w, false);
  ht = dc->LenToDraw(ht, true);
  Normalize(l, t, r, b);
  if (r - l < 1 || b - t < 1) return TRUE;
  dc->Clip();
  cairo_t* cr = dc->Cr();
  RoundRectPath(cr, l, t, r - l - (PenVisible(dc) ? 0 : 1), b - t - (PenVisible(dc) ? 0 : 1), w / 2.0, ht / 2.0);
  FillWithBrush(dc);
  if (PenVisible(dc)) {
    double inset = dc->st.pen->style == PS_INSIDEFRAME ? PenWidth(dc) / 2.0 : 0.5;
    // The outline runs inside the filled edge, so its corner radii shrink as well: for w = 10 the
    // face has radius 5 and the outline 4.5.
    RoundRectPath(cr, l + inset, t + inset, r - l - 2 * inset, b - t - 2 * inset, (w - 1) / 2.0, (ht - 1) / 2.0);
    StrokeCurrent(dc);
  }
  return TRUE;
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  DC* dc = ToDC(h);
  if (!dc || !Sane(l, t, r, b)) return FALSE;
  MapBox(dc, l, t, r, b);
  Normalize(l, t, r, b);
  if (r - l < 1 || b - t < 1) return TRUE;
  dc->Clip();
  cairo_t* cr = dc->Cr();
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  EllipsePath(cr, cx, cy, (r - l) / 2.0, (b - t) / 2.0, 0, 0, true, false);
  FillWithBrush(dc);
  if (PenVisible(dc)) {
    // With a box from 0 to 10 the face has radius 5. A one-pixel stroke at radius 4.5 covers 4 to
    // 5 and so stays within the box.
    double inset = dc->st.pen->style == PS_INSIDEFRAME ? PenWidth(dc) / 2.0 : 0.5;
    EllipsePath(cr, cx, cy, (r - l) / 2.0 - inset, (b - t) / 2.0 - inset, 0, 0, true, false);
    StrokeCurrent(dc);
  }
  return TRUE;
}

namespace {
enum class ArcKind { Arc, Pie, Chord };
BOOL ArcShape(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind) {
  DC* dc = ToDC(h);
  if (!dc || !Sane(l, t, r, b)) return FALSE;
  MapBox(dc, l, t, r, b);
  MapPoint(dc, xs, ys);
  MapPoint(dc, xe, ye);
  Normalize(l, t, r, b);
  if (r - l < 1 || b - t < 1) return TRUE;
  dc->Clip();
  cairo_t* cr = dc->Cr();
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  // Angles of the radials through the start and end points, in the unit circle of the ellipse.
  double a0 = std::atan2((ys + 0.5 - cy) / ry, (xs + 0.5 - cx) / rx);
  // Dividing by the radii turns the ellipse into a unit circle, where the angle fits what
  // EllipsePath expects. The end points give directions and need not lie on the ellipse.
  double a1 = std::atan2((ye + 0.5 - cy) / ry, (xe + 0.5 - cx) / rx);
  bool full = std::abs(a0 - a1) < 1e-9;
  // Equal directions mean the whole ellipse. Without the extra turn the arc would run from an
  // angle to itself and draw nothing.
  if (full) a1 = a0 - 2 * M_PI;
  // GDI draws counter-clockwise on the screen, which is decreasing angle with y pointing down.
  auto build = [&](double inset) {
    // Run once for the face and once for the outline, because filling consumes the path. For a pie
    // the arc is joined to the centre by a line at its start, and closing the path adds the second
    // edge.
    cairo_new_path(cr);
    if (kind == ArcKind::Pie) cairo_move_to(cr, cx, cy);
    EllipsePath(cr, cx, cy, rx - inset, ry - inset, a0, a1, false, true);
    if (kind != ArcKind::Arc) cairo_close_path(cr);
  };
  if (kind != ArcKind::Arc) {
    build(0);
    FillWithBrush(dc);
  }
  if (PenVisible(dc)) {
    build(0.5);
    StrokeCurrent(dc);
  }
  return TRUE;
}
}  // namespace

BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Chord(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

int FillRect(HDC h, const RECT* rc, HBRUSH brush) {
  DC* dc = ToDC(h);
  Brush* b = BrushArg(brush);
  if (!dc || !rc || !b) return 0;
  RECT d = dc->ToDraw(*rc);
  FillBrushRect(dc, b, d.left, d.top, d.right, d.bottom);
  return 1;
}

int FrameRect(HDC h, const RECT* rc, HBRUSH brush) {
  DC* dc = ToDC(h);
  Brush* b = BrushArg(brush);
  if (!dc || !rc || !b) return 0;
  RECT d = dc->ToDraw(*rc);
  rc = &d;
  // The test comes after mapping, since a rectangle can shrink to nothing there. The edges are
  // also cut from the mapped rectangle, which makes the frame one drawing unit thick whatever the
  // mapping.
  if (rc->IsEmpty()) return 0;
  FillBrushRect(dc, b, rc->left, rc->top, rc->right, rc->top + 1);
  FillBrushRect(dc, b, rc->left, rc->bottom - 1, rc->right, rc->bottom);
  FillBrushRect(dc, b, rc->left, rc->top + 1, rc->left + 1, rc->bottom - 1);
  FillBrushRect(dc, b, rc->right - 1, rc->top + 1, rc->right, rc->bottom - 1);
  return 1;
}

BOOL InvertRect(HDC h, const RECT* rc) {
  DC* dc = ToDC(h);
  if (!dc || !rc) return FALSE;
  RECT s = dc->ToDraw(*rc);
  // ForEachPixel works in surface coordinates, so the offset is added first. Flipping the 24
  // colour bits leaves the top byte alone, and a second call brings the old picture back.
  OffsetRect(&s, dc->OffX(), dc->OffY());
  ForEachPixel(dc, s, [](std::uint32_t& px, int, int) { px ^= 0x00FFFFFF; });
  return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* rc) {
  DC* dc = ToDC(h);
  if (!dc || !rc) return FALSE;
  RECT s = dc->ToDraw(*rc);
  if (s.IsEmpty()) return FALSE;
  OffsetRect(&s, dc->OffX(), dc->OffY());
  // A dotted frame XORed on: every other pixel of the border, each pixel once, so a second call
  // restores the picture.
  ForEachPixel(dc, s, [&](std::uint32_t& px, int x, int y) {
    bool edge = x == s.left || x == s.right - 1 || y == s.top || y == s.bottom - 1;
    // The parity comes from surface coordinates, so pixel (10, 10) is flipped and (11, 10) is not,
    // wherever the rectangle starts. To erase the frame, the second call needs the same rectangle
    // and the same offset.
    if (edge && ((x + y) & 1) == 0) px ^= 0x00FFFFFF;
  });
  return TRUE;
}

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  DC* dc = ToDC(h);
  Region* r = As<Region>(rgn, Kind::Region);
  Brush* b = BrushArg(brush);
  if (!dc || !r || !b) return FALSE;
  for (const RECT& rc : r->rects) {
    const RECT d = dc->ToDraw(rc);
    FillBrushRect(dc, b, d.left, d.top, d.right, d.bottom);
  }
  return TRUE;
}

BOOL PaintRgn(HDC h, HRGN rgn) {
  DC* dc = ToDC(h);
  if (!dc) return FALSE;
  return FillRgn(h, rgn, reinterpret_cast<HBRUSH>(dc->st.brush));
}

BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int w, int ht) {
  DC* dc = ToDC(h);
  Region* r = As<Region>(rgn, Kind::Region);
  Brush* b = BrushArg(brush);
  if (!dc || !r || !b || w < 0 || ht < 0) return FALSE;
  // In the metric mode the region and the frame's widths are logical: the frame is made in device pixels.
  std::vector<RECT> rects = r->rects;
  if (dc->Mapped()) {
    for (RECT& rc : rects) rc = dc->ToDraw(rc);
    rects = CombineRects(rects, {}, RGN_OR);
    w = dc->LenToDraw(w, false);
    ht = dc->LenToDraw(ht, true);
  }
  // The frame is the region less the region shrunk by w and h on each side.
  std::vector<RECT> shrunk = rects;
  // A pixel stays in the shrunk region if it is inside the copies shifted by -w, 0 and w. For [0,
  // 10) and w = 2 these are [-2, 8), [0, 10) and [2, 12), which leave [2, 8) and so a frame of two
  // pixels at either end. The step of at least 1 lets the loop end when w is 0.
  for (int dx = -w; dx <= w; dx += std::max(1, w)) {
    std::vector<RECT> moved = rects;
    OffsetRects(moved, dx, 0);
    shrunk = CombineRects(shrunk, moved, RGN_AND);
  }
  for (int dy = -ht; dy <= ht; dy += std::max(1, ht)) {
    std::vector<RECT> moved = rects;
    OffsetRects(moved, 0, dy);
    shrunk = CombineRects(shrunk, moved, RGN_AND);
  }
  for (const RECT& rc : CombineRects(rects, shrunk, RGN_DIFF))
    FillBrushRect(dc, b, rc.left, rc.top, rc.right, rc.bottom);
  return TRUE;
}

BOOL InvertRgn(HDC h, HRGN rgn) {
  Region* r = As<Region>(rgn, Kind::Region);
  if (!r) return FALSE;
  for (const RECT& rc : r->rects) InvertRect(h, &rc);
  return TRUE;
}

COLORREF GetPixel(HDC h, int x, int y) {
  DC* dc = ToDC(h);
  if (!dc) return CLR_INVALID;
  MapPoint(dc, x, y);
  int sx = x + dc->OffX(), sy = y + dc->OffY();
  bool visible = false;
  // The clip rectangles are in surface coordinates, hence the offset before this test. A point
  // outside them reports CLR_INVALID even where the surface has a pixel.
  for (const RECT& r : dc->Clip())
    if (r.Contains(POINT(sx, sy))) { visible = true; break; }
  if (!visible || !dc->Raster()) return CLR_INVALID;
  // Drawing that cairo still holds back must reach the memory before it is read. The stride is in
  // bytes and is divided by 4 to index 32-bit pixels.
  cairo_surface_flush(dc->surface);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(dc->surface));
  int stride = cairo_image_surface_get_stride(dc->surface) / 4;
  return FromPixel(data[sy * stride + sx]);
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  DC* dc = ToDC(h);
  if (!dc) return CLR_INVALID;
  MapPoint(dc, x, y);
  int sx = x + dc->OffX(), sy = y + dc->OffY();
  bool done = false;
  // The callback running at all is what shows that the pixel could be written; otherwise done
  // stays false and the caller gets CLR_INVALID. The DC's raster operation isn't applied.
  ForEachPixel(dc, RECT(sx, sy, sx + 1, sy + 1), [&](std::uint32_t& px, int, int) {
    px = ToPixel(color);
    done = true;
  });
  return done ? (color & 0xFFFFFF) : CLR_INVALID;
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) { return SetPixel(h, x, y, color) != CLR_INVALID; }

BOOL ExtFloodFill(HDC h, int x, int y, COLORREF color, UINT type) {
  DC* dc = ToDC(h);
  if (!dc || !dc->Raster() || !dc->st.brush || dc->st.brush->style == BS_NULL) return FALSE;
  MapPoint(dc, x, y);
  int sx = x + dc->OffX(), sy = y + dc->OffY();
  const auto& clip = dc->Clip();
  auto visible = [&](int px, int py) {
    for (const RECT& r : clip)
      if (r.Contains(POINT(px, py))) return true;
    return false;
  };
  if (!visible(sx, sy)) return FALSE;
  cairo_surface_flush(dc->surface);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(dc->surface));
  int stride = cairo_image_surface_get_stride(dc->surface) / 4;
  int w = cairo_image_surface_get_width(dc->surface), hh = cairo_image_surface_get_height(dc->surface);
  // The top byte is left out of the key and of the pixels it is compared with, so colours match
  // whatever that byte holds.
  std::uint32_t key = ToPixel(color) & 0xFFFFFF;
  auto match = [&](int px, int py) {
    std::uint32_t c = data[py * stride + px] & 0xFFFFFF;
    // FLOODFILLSURFACE spreads over pixels of the given colour; the other mode spreads over
    // everything until it meets that colour. A start pixel that doesn't qualify makes the call
    // fail.
    return type == FLOODFILLSURFACE ? c == key : c != key;
  };
  if (!match(sx, sy)) return FALSE;
  std::uint32_t fill = ToPixel(BrushColor(dc, dc->st.brush));
  // Has two uses: it stops pixels from being searched twice, and after the search it is the exact
  // set of pixels to paint.
  std::vector<unsigned char> seen(size_t(w) * hh, 0);
  // An explicit stack keeps large areas from exhausting the call stack, as recursion could.
  std::vector<POINT> stack{POINT(sx, sy)};
  RECT dirty(sx, sy, sx + 1, sy + 1);
  while (!stack.empty()) {
    POINT p = stack.back();
    stack.pop_back();
    // A pixel can wait on the stack while another entry's run takes it in, so it is checked again
    // when popped.
    if (seen[size_t(p.y) * w + p.x] || !match(p.x, p.y)) continue;
    int x0 = p.x, x1 = p.x;
    while (x0 > 0 && !seen[size_t(p.y) * w + x0 - 1] && visible(x0 - 1, p.y) && match(x0 - 1, p.y)) --x0;
    while (x1 + 1 < w && !seen[size_t(p.y) * w + x1 + 1] && visible(x1 + 1, p.y) && match(x1 + 1, p.y)) ++x1;
    for (int i = x0; i <= x1; ++i) seen[size_t(p.y) * w + i] = 1;
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < 0 || ny >= hh) continue;
      // Pushes the open pixels above and below the run. The first one popped claims its whole
      // stretch, and the rest of that stretch is then skipped by the check above.
      for (int i = x0; i <= x1; ++i)
        if (!seen[size_t(ny) * w + i] && visible(i, ny) && match(i, ny)) stack.push_back(POINT(i, ny));
    }
    dirty.left = std::min<int>(dirty.left, x0);
    dirty.right = std::max<int>(dirty.right, x1 + 1);
    dirty.top = std::min<int>(dirty.top, p.y);
    dirty.bottom = std::max<int>(dirty.bottom, p.y + 1);
  }
  // Paint afterwards, so a fill colour equal to the border never confuses the search.
  for (int py = dirty.top; py < dirty.bottom; ++py)
    for (int px = dirty.left; px < dirty.right; ++px)
      if (seen[size_t(py) * w + px]) data[py * stride + px] = fill;
  // The pixels were changed behind cairo's back, so it has to be told which area to read again.
  cairo_surface_mark_dirty_rectangle(dc->surface, dirty.left, dirty.top, dirty.Width(), dirty.Height());
  return TRUE;
}

BOOL FloodFill(HDC h, int x, int y, COLORREF color) { return ExtFloodFill(h, x, y, color, FLOODFILLBORDER); }

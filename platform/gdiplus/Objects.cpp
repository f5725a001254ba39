// Start-up, paths, regions, pens, brushes, fonts, string formats and images of the GDI+ stand-in.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gdiplus/GdiPlusInternal.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Plain flag with no start count: one GdiplusShutdown ends what several GdiplusStartup calls
// began. The Create and Load functions below go through CHECK_STARTED, directly or in the function
// they forward to, while getters, setters and deleters look only at their arguments, so objects
// can still be deleted after shutdown.
bool gStarted = false;

}  // namespace

bool GdipStarted() { return gStarted; }

// A null token or input fails before the version is looked at, and a failed call leaves both the
// flag and the outputs untouched. The token is the constant 1 and GdiplusShutdown ignores it, so
// it does not tell one start from another.
GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  if (output) *output = GdiplusStartupOutput{};
  gStarted = true;
  *token = 1;
  return Ok;
}

void GdiplusShutdown(std::uintptr_t) { gStarted = false; }

// The block comes back zeroed, and a size of 0 still yields a distinct one-byte block, so null
// means only "not started" or "no memory". GdipFree does not look at the flag, so a block may be
// released after shutdown.
void* GdipAlloc(std::size_t size) { return gStarted ? std::calloc(1, size ? size : 1) : nullptr; }
void GdipFree(void* ptr) { std::free(ptr); }

// ---- paths ----

int GpPath::PointCount() const {
  // A curve counts its two control points and its end point, and its start belongs to the op
  // before it. A rectangle (move, three lines, close) has 4 points, an ellipse (move, four curves,
  // close) 1 + 4 * 3 = 13. Outline must number points in the same way, since gradient colours are
  // looked up by these indices.
  int n = 0;
  for (const Op& op : ops) n += op.kind == Op::Curve ? 3 : op.kind == Op::Close ? 0 : 1;
  return n;
}

// Adds to whatever path cr already holds and does not start a new one, so a caller that reuses a
// context must call cairo_new_path first, as GpRegion::Contains does. Cairo transforms points as
// they are added, so the matrix has to be set before this call.
void GpPath::Append(cairo_t* cr) const {
  for (const Op& op : ops) switch (op.kind) {
      case Op::Move: cairo_move_to(cr, op.p[0].X, op.p[0].Y); break;
      case Op::Line: cairo_line_to(cr, op.p[0].X, op.p[0].Y); break;
      case Op::Curve:
        cairo_curve_to(cr, op.p[0].X, op.p[0].Y, op.p[1].X, op.p[1].Y, op.p[2].X, op.p[2].Y);
        break;
      case Op::Close: cairo_close_path(cr); break;
    }
}

// Starts a figure when none is open, otherwise draws a line to p. The shape functions set
// figureOpen to false first when their shape must not be joined to the previous one.
void GpPath::MoveOrLine(GpPointF p) {
  if (figureOpen && !ops.empty()) {
    // A figure continues from its last point: no connecting line when the new piece starts there.
    const Op& last = ops.back();
    // The end of a curve is its third point; a move or line has just one. The comparison is exact,
    // so a start that differs by one rounding step still gets a short connecting line.
    GpPointF end = last.kind == Op::Curve ? last.p[2] : last.p[0];
    if (last.kind != Op::Close && end.X == p.X && end.Y == p.Y) return;
  }
  ops.push_back({figureOpen ? Op::Line : Op::Move, {p}});
  figureOpen = true;
}

void GpPath::Close() {
  // Without an open figure nothing is added, so closing twice leaves a single Close op. Clearing
  // the flag makes the next MoveOrLine emit a Move.
  if (figureOpen) ops.push_back({Op::Close, {}});
  figureOpen = false;
}

// Flattens the path to a polyline: moves and lines give one point, curves eight. If pointIndex is
// given, it gets one entry for each returned point, holding its position in PointCount numbering,
// with fractions along curves. Close ops add nothing, and several figures run together into one
// list.
std::vector<GpPointF> GpPath::Outline(std::vector<float>* pointIndex) const {
  std::vector<GpPointF> pts;
  GpPointF cur{0, 0};
  int counter = 0;  // index of the next path point
  for (const Op& op : ops) {
    if (op.kind == Op::Move || op.kind == Op::Line) {
      pts.push_back(op.p[0]);
      if (pointIndex) pointIndex->push_back(float(counter));
      cur = op.p[0];
      ++counter;
    } else if (op.kind == Op::Curve) {
      // The curve starts at the point before counter and ends two after it. For a curve right
      // after the first move, counter is 1, so the index runs from 0 to 3 and the sample at t =
      // 0.5 gets 1.5.
      float from = float(counter - 1), to = float(counter + 2);
      // Sampling begins at s = 1 because the start point was already emitted by the previous op; s
      // = 8 lands on the curve's end point.
      for (int s = 1; s <= 8; ++s) {
        double t = s / 8.0, u = 1 - t;
        GpPointF q{REAL(u * u * u * cur.X + 3 * u * u * t * op.p[0].X + 3 * u * t * t * op.p[1].X + t * t * t * op.p[2].X),
                   REAL(u * u * u * cur.Y + 3 * u * u * t * op.p[0].Y + 3 * u * t * t * op.p[1].Y + t * t * t * op.p[2].Y)};
        pts.push_back(q);
        if (pointIndex) pointIndex->push_back(from + float(t) * (to - from));
      }
      cur = op.p[2];
      counter += 3;
    }
  }
  return pts;
}

namespace {

GpPath* P(GpPath* p) { return p; }

// Unit-circle arc from angle a0 to a1 (radians, |a1 - a0| <= pi/2) as one Bézier on the ellipse.
void ArcSegment(GpPath* path, double cx, double cy, double rx, double ry, double a0, double a1) {
  // Handle length that makes a cubic follow a circular arc: for a quarter turn 4/3 * tan(pi/8) is
  // about 0.5523. The two control points lie that far along the tangents at a0 and a1. Only they
  // and the end point are stored, so the path must already stand at the a0 point.
  double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
  double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
  GpPath::Op op{GpPath::Op::Curve,
                {{REAL(cx + rx * (c0 - k * s0)), REAL(cy + ry * (s0 + k * c0))},
                 {REAL(cx + rx * (c1 + k * s1)), REAL(cy + ry * (s1 - k * c1))},
                 {REAL(cx + rx * c1), REAL(cy + ry * s1)}}};
  path->ops.push_back(op);
}

// The parameter of the ellipse point on the ray at `deg` degrees (clockwise from the x axis).
double Param(double deg, double rx, double ry) {
  double a = deg * M_PI / 180.0;
  double t = std::atan2(std::sin(a) * rx, std::cos(a) * ry);
  // The same turn as the angle itself (atan2 alone answers within one half turn of zero).
  return t + 2 * M_PI * std::round((a - t) / (2 * M_PI));
}

// Adds the arc inscribed in the given box, split into curves of at most a quarter turn. With
// connect it continues the open figure by a line to the arc's start, otherwise it begins a new
// figure. The figure stays open, so closing it is up to the caller.
void AddArcTo(GpPath* path, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep, bool connect) {
  double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
  sweep = std::clamp<REAL>(sweep, -360, 360);
  double t0 = Param(start, rx, ry);
  // A full turn is added to t0 directly, so the end is 2 pi away from the start and does not
  // depend on how Param rounds two angles that name the same ray.
  double t1 = std::abs(sweep) >= 360 ? t0 + (sweep > 0 ? 2 * M_PI : -2 * M_PI) : Param(start + sweep, rx, ry);
  // The end must lie on the side of the start that the sign of sweep asks for, otherwise the arc
  // would run the other way round.
  if (sweep > 0 && t1 < t0) t1 += 2 * M_PI;
  if (sweep < 0 && t1 > t0) t1 -= 2 * M_PI;
  GpPointF first{REAL(cx + rx * std::cos(t0)), REAL(cy + ry * std::sin(t0))};
  if (connect) path->MoveOrLine(first);
  else {
    path->ops.push_back({GpPath::Op::Move, {first}});
    path->figureOpen = true;
  }
  // One piece per started quarter turn: on a circle a sweep of 360 gives 4 pieces and 100 gives 2
  // of 50 degrees. Taking off 1e-9 keeps a rounding excess on an exact multiple from adding a
  // piece, and a sweep of 0 still emits one curve.
  int n = std::max(1, int(std::ceil(std::abs(t1 - t0) / (M_PI / 2) - 1e-9)));
  for (int i = 0; i < n; ++i) ArcSegment(path, cx, cy, rx, ry, t0 + (t1 - t0) * i / n, t0 + (t1 - t0) * (i + 1) / n);
}

// Cardinal spline through all the points: each pair becomes one Bézier whose handles are parallel
// to the chord between the neighbours on either side. With tension 0 the handles shrink to nothing
// and the segments are straight.
void AddCurvePoints(GpPath* path, const std::vector<GpPointF>& p, REAL tension) {
  if (p.size() < 2) return;
  path->MoveOrLine(p[0]);
  double t = tension / 3.0;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    // At the two ends the missing neighbour is replaced by the end point itself. For X values 0,
    // 6, 12 and tension 0.5, t is 1/6, so the first segment gets control points 0 + 6/6 = 1 and 6
    // - 12/6 = 4.
    GpPointF prev = i == 0 ? p[0] : p[i - 1];
    GpPointF next = i + 2 < p.size() ? p[i + 2] : p[i + 1];
    GpPath::Op op{GpPath::Op::Curve,
                  {{REAL(p[i].X + t * (p[i + 1].X - prev.X)), REAL(p[i].Y + t * (p[i + 1].Y - prev.Y))},
                   {REAL(p[i + 1].X - t * (next.X - p[i].X)), REAL(p[i + 1].Y - t * (next.Y - p[i].Y))},
                   p[i + 1]}};
    path->ops.push_back(op);
  }
}

}  // namespace

GpStatus GdipCreatePath(GpFillMode mode, GpPath** path) {
  CHECK_STARTED();
  if (!path) return InvalidParameter;
  *path = new GpPath;
  (*path)->fill = mode == FillModeWinding ? FillModeWinding : FillModeAlternate;
  return Ok;
}

GpStatus GdipDeletePath(GpPath* path) {
  if (!path) return InvalidParameter;
  delete path;
  return Ok;
}

// With no figure open this changes nothing and still returns Ok.
GpStatus GdipClosePathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  P(path)->Close();
  return Ok;
}

GpStatus GdipGetPointCount(GpPath* path, int* count) {
  if (!path || !count) return InvalidParameter;
  *count = path->PointCount();
  return Ok;
}

// The first point joins an open figure through MoveOrLine, but the second is pushed directly, so a
// line of zero length is kept and counted.
GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!path) return InvalidParameter;
  path->MoveOrLine({x1, y1});
  path->ops.push_back({GpPath::Op::Line, {{x2, y2}}});
  return Ok;
}

GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  if (!path || w <= 0 || h <= 0) return InvalidParameter;
  AddArcTo(path, x, y, w, h, start, sweep, true);
  return Ok;
}

GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL w, REAL h) {
  if (!path) return InvalidParameter;
  // Cleared before the size test, so even an empty ellipse ends the current figure and the next
  // piece starts with a Move. The earlier figure gets no Close op. An empty box is accepted here,
  // whereas GdipAddPathArc and GdipAddPathPie refuse it.
  path->figureOpen = false;
  if (w <= 0 || h <= 0) return Ok;
  AddArcTo(path, x, y, w, h, 0, 360, false);
  path->Close();
  return Ok;
}

GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL w, REAL h) {
  if (!path) return InvalidParameter;
  path->figureOpen = false;
  if (w <= 0 || h <= 0) return Ok;
  // With figureOpen cleared, the first call emits the Move and the others the lines; the fourth
  // side comes from Close, which gives 4 points rather than 5.
  path->MoveOrLine({x, y});
  path->MoveOrLine({x + w, y});
  path->MoveOrLine({x + w, y + h});
  path->MoveOrLine({x, y + h});
  path->Close();
  return Ok;
}

GpStatus GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  if (!path || w <= 0 || h <= 0) return InvalidParameter;
  path->figureOpen = false;
  // Starting at the centre makes AddArcTo draw the first radius as its connecting line, and Close
  // draws the second one back.
  path->MoveOrLine({x + w / 2, y + h / 2});
  AddArcTo(path, x, y, w, h, start, sweep, true);
  path->Close();
  return Ok;
}

GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, int count) {
  if (!path || !points || count < 3) return InvalidParameter;
  path->figureOpen = false;
  // Points go through MoveOrLine, so a point equal to the one before it is dropped and the path
  // may hold fewer points than count.
  for (int i = 0; i < count; ++i) path->MoveOrLine(points[i]);
  path->Close();
  return Ok;
}

GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* points, int count) {
  if (!points || count < 3) return InvalidParameter;
  std::vector<GpPointF> f;
  // The integer variants convert to REAL and forward, leaving the null check on path to the float
  // version.
  for (int i = 0; i < count; ++i) f.push_back({REAL(points[i].X), REAL(points[i].Y)});
  return GdipAddPathPolygon(path, f.data(), count);
}

// Joins the open figure if there is one, and leaves the figure open afterwards. The points are
// copied into a vector, so the caller's array is needed only during the call.
GpStatus GdipAddPathCurve2(GpPath* path, const GpPointF* points, int count, REAL tension) {
  if (!path || !points || count < 2 || tension < 0) return InvalidParameter;
  AddCurvePoints(path, std::vector<GpPointF>(points, points + count), tension);
  return Ok;
}

GpStatus GdipAddPathCurve(GpPath* path, const GpPointF* points, int count) {
  return GdipAddPathCurve2(path, points, count, 0.5f);
}

GpStatus GdipAddPathCurve2I(GpPath* path, const GpPoint* points, int count, REAL tension) {
  if (!points || count < 2) return InvalidParameter;
  std::vector<GpPointF> f;
  for (int i = 0; i < count; ++i) f.push_back({REAL(points[i].X), REAL(points[i].Y)});
  return GdipAddPathCurve2(path, f.data(), count, tension);
}

GpStatus GdipAddPathCurveI(GpPath* path, const GpPoint* points, int count) {
  return GdipAddPathCurve2I(path, points, count, 0.5f);
}

GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
  if (!path) return InvalidParameter;
  // The curve op stores no start point, so the path has to be brought to (x1, y1) first, by a
  // move, by a line, or by nothing if it already ends there.
  path->MoveOrLine({x1, y1});
  path->ops.push_back({GpPath::Op::Curve, {{x2, y2}, {x3, y3}, {x4, y4}}});
  return Ok;
}

GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const void*, const GpPen* pen) {
  if (!path || !bounds) return InvalidParameter;
  // Cairo needs a context to measure a path, but its extents ignore the surface size, so one pixel
  // is enough. The matrix argument is ignored, and the result is in the path's own coordinates.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  path->Append(cr);
  double x0, y0, x1, y1;
  if (pen) {
    // Widths below 1 are measured as 1; cairo would report an empty rectangle for a stroke of
    // width 0. Of the pen only the width is used, not its dash style or caps.
    cairo_set_line_width(cr, std::max<REAL>(pen->width, 1));
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  } else {
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  *bounds = GpRectF{REAL(x0), REAL(y0), REAL(x1 - x0), REAL(y1 - y0)};
  return Ok;
}

// ---- regions ----

bool GpRegion::Contains(REAL x, REAL y) const {
  bool in = false;
  cairo_surface_t* s = nullptr;
  cairo_t* cr = nullptr;
  for (const Node& n : nodes) {
    bool v = false;
    switch (n.kind) {
      case Node::Infinite: v = true; break;
      case Node::Empty: v = false; break;
      // Left and top edges belong to the rectangle, right and bottom ones do not, so two
      // rectangles side by side never both claim a point on their shared edge.
      case Node::Rect: v = x >= n.rect.X && y >= n.rect.Y && x < n.rect.X + n.rect.Width && y < n.rect.Y + n.rect.Height; break;
      case Node::Path:
        // The scratch context is made only when the first path node turns up, then reused for
        // later ones, hence the new path before each Append. The fill test does not depend on the
        // surface size.
        if (!cr) {
          s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
          cr = cairo_create(s);
        }
        cairo_new_path(cr);
        n.path->Append(cr);
        cairo_set_fill_rule(cr, n.path->fill == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        v = cairo_in_fill(cr, x, y);
        break;
      case Node::Sub: v = n.sub->Contains(x, y); break;
    }
    switch (n.mode) {
      case CombineModeReplace: in = v; break;
      case CombineModeIntersect: in = in && v; break;
      case CombineModeUnion: in = in || v; break;
      case CombineModeXor: in = in != v; break;
      case CombineModeExclude: in = in && !v; break;
      // Complement is the mirror of Exclude: what the new node covers minus what was there before.
      case CombineModeComplement: in = v && !in; break;
    }
  }
  if (cr) cairo_destroy(cr);
  if (s) cairo_surface_destroy(s);
  return in;
}

// The same walk over the nodes as in Contains, but on 8-bit coverage: each node is drawn into tmp
// and then merged into mask pixel by pixel. Whatever mask holds on entry takes part in the first
// merge unless that node's mode is Replace. Each node costs a pass over the whole mask.
void GpRegion::Render(cairo_surface_t* mask, const cairo_matrix_t& matrix, bool antialias) const {
  int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
  cairo_surface_t* tmp = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  for (const Node& n : nodes) {
    // Coverage of this node into tmp.
    cairo_t* cr = cairo_create(tmp);
    // SOURCE is needed to wipe the previous node out of tmp: painting transparent black with the
    // default OVER operator would leave the old coverage in place.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_matrix(cr, &matrix);
    switch (n.kind) {
      case Node::Infinite: cairo_paint(cr); break;
      case Node::Empty: break;
      case Node::Rect:
        cairo_rectangle(cr, n.rect.X, n.rect.Y, n.rect.Width, n.rect.Height);
        cairo_fill(cr);
        break;
      case Node::Path:
        n.path->Append(cr);
        cairo_set_fill_rule(cr, n.path->fill == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        break;
      // The nested region draws into tmp, which was just cleared, so it starts from nothing. The
      // context is released first because the nested call writes tmp's bytes directly, and set to
      // null so that it is not destroyed a second time below.
      case Node::Sub: cairo_destroy(cr); cr = nullptr; n.sub->Render(tmp, matrix, antialias); break;
    }
    if (cr) cairo_destroy(cr);
    // Cairo requires a flush before its pixels are touched directly, and the mark_dirty call after
    // the loop tells it that mask has changed.
    cairo_surface_flush(tmp);
    cairo_surface_flush(mask);
    unsigned char* m = cairo_image_surface_get_data(mask);
    unsigned char* t = cairo_image_surface_get_data(tmp);
    int ms = cairo_image_surface_get_stride(mask), ts = cairo_image_surface_get_stride(tmp);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The merges are the coverage forms of the set operations in Contains, and with values of
        // just 0 and 255 they give the same answers. Partly covered edges multiply: intersecting
        // 128 with 128 gives 128 * 128 / 255 = 64. The default branch is Complement.
        int a = m[y * ms + x], b = t[y * ts + x], r;
        switch (n.mode) {
          case CombineModeReplace: r = b; break;
          case CombineModeIntersect: r = a * b / 255; break;
          case CombineModeUnion: r = std::max(a, b); break;
          case CombineModeXor: r = std::abs(a - b); break;
          case CombineModeExclude: r = a * (255 - b) / 255; break;
          default: r = b * (255 - a) / 255; break;
        }
        m[y * ms + x] = static_cast<unsigned char>(r);
      }
    cairo_surface_mark_dirty(mask);
  }
  cairo_surface_destroy(tmp);
}

GpStatus GdipCreateRegion(GpRegion** region) {
  CHECK_STARTED();
  if (!region) return InvalidParameter;
  *region = new GpRegion;
  return Ok;
}

GpStatus GdipCreateRegionRect(const GpRectF* rect, GpRegion** region) {
  CHECK_STARTED();
  if (!rect || !region) return InvalidParameter;
  auto* r = new GpRegion;
  // Relies on a new GpRegion already holding one node, which is rewritten here instead of adding
  // another.
  r->nodes[0].kind = GpRegion::Node::Rect;
  r->nodes[0].rect = *rect;
  *region = r;
  return Ok;
}

GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region) {
  CHECK_STARTED();
  if (!path || !region) return InvalidParameter;
  auto* r = new GpRegion;
  r->nodes[0].kind = GpRegion::Node::Path;
  // The region takes its own copy, so the caller may change or delete the path afterwards.
  r->nodes[0].path = std::make_shared<GpPath>(*path);
  *region = r;
  return Ok;
}

GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, GpCombineMode mode) {
  if (!region || !path || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  GpRegion::Node n;
  n.mode = mode;
  n.kind = GpRegion::Node::Path;
  n.path = std::make_shared<GpPath>(*path);
  // A replacing node makes everything before it irrelevant, so the list is emptied instead of
  // growing. Other modes append, and the work is done later in Contains or Render.
  if (mode == CombineModeReplace) region->nodes.clear();
  region->nodes.push_back(n);
  return Ok;
}

GpStatus GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, GpCombineMode mode) {
  if (!region || !rect || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  GpRegion::Node n;
  n.mode = mode;
  n.kind = GpRegion::Node::Rect;
  n.rect = *rect;
  if (mode == CombineModeReplace) region->nodes.clear();
  region->nodes.push_back(n);
  return Ok;
}

GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* other, GpCombineMode mode) {
  if (!region || !other || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  GpRegion::Node n;
  n.mode = mode;
  n.kind = GpRegion::Node::Sub;
  // The copy is taken before the list is cleared, so passing the same region as both arguments
  // with Replace still keeps its content. It also means that nodes added to other later do not
  // show up here.
  n.sub = std::make_shared<GpRegion>(*other);
  if (mode == CombineModeReplace) region->nodes.clear();
  region->nodes.push_back(n);
  return Ok;
}

GpStatus GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics*, BOOL* result) {
  if (!region || !result) return InvalidParameter;
  *result = region->Contains(x, y) ? TRUE : FALSE;
  return Ok;
}

GpStatus GdipDeleteRegion(GpRegion* region) {
  if (!region) return InvalidParameter;
  delete region;
  return Ok;
}

// ---- pens ----

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit, GpPen** pen) {
  CHECK_STARTED();
  // The isfinite test is what catches NaN, since NaN < 0 is false. A width of 0 is accepted. The
  // unit argument is ignored, so the width is stored as given.
  if (!pen || width < 0 || !std::isfinite(width)) return InvalidParameter;
  *pen = new GpPen{color, width, DashStyleSolid, LineCapFlat, LineCapFlat};
  return Ok;
}

GpStatus GdipDeletePen(GpPen* pen) {
  if (!pen) return InvalidParameter;
  delete pen;
  return Ok;
}

GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle style) {
  if (!pen || style < DashStyleSolid || style > DashStyleCustom) return InvalidParameter;
  pen->dash = style;
  return Ok;
}

GpStatus GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style) {
  if (!pen || !style) return InvalidParameter;
  *style = pen->dash;
  return Ok;
}

GpStatus GdipSetPenEndCap(GpPen* pen, int cap) {
  if (!pen) return InvalidParameter;
  pen->endCap = cap;
  return Ok;
}

GpStatus GdipSetPenStartCap(GpPen* pen, int cap) {
  if (!pen) return InvalidParameter;
  pen->startCap = cap;
  return Ok;
}

GpStatus GdipGetPenColor(GpPen* pen, ARGB* color) {
  if (!pen || !color) return InvalidParameter;
  *color = pen->color;
  return Ok;
}

GpStatus GdipGetPenWidth(GpPen* pen, REAL* width) {
  if (!pen || !width) return InvalidParameter;
  *width = pen->width;
  return Ok;
}

// ---- brushes ----

namespace {
// Splits a 0xAARRGGBB colour into the 0 to 1 components cairo takes, with colour not multiplied by
// alpha: 0x80FF0000 becomes red 1.0 at alpha 128/255, about 0.502.
void SetRgba(cairo_pattern_t* p, double offset, ARGB c) {
  cairo_pattern_add_color_stop_rgba(p, offset, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                    (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}
void MeshCorner(cairo_pattern_t* p, int corner, ARGB c) {
  cairo_mesh_pattern_set_corner_color_rgba(p, corner, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                           (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}
}  // namespace

// Makes the brush the current source of cr. Gradient coordinates are fixed in the user space in
// force at this call, so the matrix must be set beforehand.
void GpBrush::SetSource(cairo_t* cr) const {
  switch (kind) {
    case Solid:
      cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                            (color >> 24) / 255.0);
      return;
    case Linear: {
      double x0 = rect.X, y0 = rect.Y, x1 = rect.X + rect.Width, y1 = rect.Y;
      // Both diagonals run at 45 degrees whatever the shape of the rectangle, with a length chosen
      // so that the second colour is reached at the opposite corner. For 100 by 50, d is 75 and
      // the axis ends at (75, 75); the corner (100, 50) has the same x + y = 150 and so lies on
      // the line of the end colour.
      double d = (rect.Width + rect.Height) / 2.0;
      switch (mode) {
        case LinearGradientModeVertical: x1 = rect.X; y1 = rect.Y + rect.Height; break;
        case LinearGradientModeForwardDiagonal: x1 = rect.X + d; y1 = rect.Y + d; break;
        case LinearGradientModeBackwardDiagonal: x0 = rect.X + rect.Width; x1 = x0 - d; y1 = rect.Y + d; break;
        default: break;
      }
      cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
      SetRgba(p, 0, color1);
      SetRgba(p, 1, color2);
      // Clamp extends the end colours, Tile restarts the gradient, and the remaining modes mirror
      // it.
      cairo_pattern_set_extend(p, wrap == WrapModeClamp ? CAIRO_EXTEND_PAD
                                  : wrap == WrapModeTile ? CAIRO_EXTEND_REPEAT
                                                         : CAIRO_EXTEND_REFLECT);
      cairo_set_source(cr, p);
      // The context holds its own reference after cairo_set_source, so this drops only the local
      // one.
      cairo_pattern_destroy(p);
      return;
    }
    case PathGradient: {
      // A fan of triangles from the centre point, one per outline segment, each a mesh patch that
      // blends the centre colour into the surround colours of its two outline points. Outside the
      // fan the pattern is transparent, so the brush paints only inside its path.
      cairo_pattern_t* p = cairo_pattern_create_mesh();
      size_t n = outline.size();
      // Points beyond the last given colour use the last one, so a single stored colour serves the
      // whole outline. With none set the centre colour is used and the brush is uniform.
      auto surroundAt = [&](size_t i) { return surround.empty() ? center : surround[std::min(i, surround.size() - 1)]; };
      // The surround colour of an outline point: along a curve, between those of its ends.
      auto colorAt = [&](size_t k) {
        // A fractional index blends the colours of the two path points around it: 1.5 takes half
        // of colour 1 and half of colour 2, so along a curve the control points' colours count
        // too. The upper index wraps past the last path point back to 0.
        float idx = k < outlineIndex.size() ? outlineIndex[k] : float(k);
        size_t lo = size_t(std::floor(idx)), hi = size_t(std::ceil(idx)) % std::max(1, pathPoints);
        ARGB a = surroundAt(lo), b = surroundAt(hi);
        double f = idx - std::floor(idx);
        auto mix = [&](int shift) {
          return ARGB(std::lround(((a >> shift) & 0xFF) * (1 - f) + ((b >> shift) & 0xFF) * f)) << shift;
        };
        return mix(24) | mix(16) | mix(8) | mix(0);
      };
      for (size_t i = 0; i < n; ++i) {
        // The last outline point is paired with the first, which closes the fan even when the path
        // has no Close op.
        size_t j = (i + 1) % n;
        cairo_mesh_pattern_begin_patch(p);
        // A mesh patch needs four corners, so the centre is used for both the first and the last,
        // which collapses the patch to a triangle. The corner colours below follow the order of
        // these points: 0 and 3 are the centre, 1 and 2 the outline.
        cairo_mesh_pattern_move_to(p, centerPoint.X, centerPoint.Y);
        cairo_mesh_pattern_line_to(p, outline[i].X, outline[i].Y);
        cairo_mesh_pattern_line_to(p, outline[j].X, outline[j].Y);
        cairo_mesh_pattern_line_to(p, centerPoint.X, centerPoint.Y);
        MeshCorner(p, 0, center);
        MeshCorner(p, 1, colorAt(i));
        MeshCorner(p, 2, colorAt(j));
        MeshCorner(p, 3, center);
        cairo_mesh_pattern_end_patch(p);
      }
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      return;
    }
  }
}

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  CHECK_STARTED();
  if (!brush) return InvalidParameter;
  // The kind is not set here, so a new GpBrush has to start out as Solid. Brushes are allocated as
  // GpBrush whatever handle type is returned, which is what lets GdipDeleteBrush delete them all
  // the same way.
  auto* b = new GpBrush;
  b->color = color;
  *brush = reinterpret_cast<GpSolidFill*>(b);
  return Ok;
}

GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
  auto* b = reinterpret_cast<GpBrush*>(brush);
  // The handle is only a cast pointer, so the kind is checked before the colour is read; a
  // gradient brush passed here is refused.
  if (!b || !color || b->kind != GpBrush::Solid) return InvalidParameter;
  *color = b->color;
  return Ok;
}

GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB c1, ARGB c2, GpLinearGradientMode mode,
                                     GpWrapMode wrap, GpLineGradient** brush) {
  CHECK_STARTED();
  if (!rect || !brush || rect->Width <= 0 || rect->Height <= 0) return InvalidParameter;
  auto* b = new GpBrush;
  b->kind = GpBrush::Linear;
  b->rect = *rect;
  b->color1 = c1;
  b->color2 = c2;
  b->mode = mode;
  b->wrap = wrap;
  *brush = reinterpret_cast<GpLineGradient*>(b);
  return Ok;
}

GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB c1, ARGB c2, GpLinearGradientMode mode,
                                      GpWrapMode wrap, GpLineGradient** brush) {
  if (!rect) return InvalidParameter;
  GpRectF r{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
  return GdipCreateLineBrushFromRect(&r, c1, c2, mode, wrap, brush);
}

GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush) {
  CHECK_STARTED();
  if (!path || !brush) return InvalidParameter;
  std::vector<GpPointF> outline = path->Outline();
  if (outline.size() < 2) return OutOfMemory;  // as the original answers for a degenerate path
  auto* b = new GpBrush;
  b->kind = GpBrush::PathGradient;
  b->outline = outline;
  // A second pass over the same path, this time for the indices; it yields the same points in the
  // same order, so outline and outlineIndex stay parallel. SetSource relies on that.
  path->Outline(&b->outlineIndex);
  b->pathPoints = path->PointCount();
  // Centre: the centroid of the outline polygon (the mean of its points when it has no area).
  double a = 0, cx = 0, cy = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const GpPointF& p = outline[i];
    const GpPointF& q = outline[(i + 1) % outline.size()];
    // Shoelace sum: a ends up as twice the signed area, so the centroid is cx / (3a). For the
    // square (0,0), (2,0), (2,2), (0,2), a is 8 and cx is 16 + 8 = 24, giving 24 / 24 = 1. The
    // sign cancels, so the winding direction does not matter.
    double cross = double(p.X) * q.Y - double(q.X) * p.Y;
    a += cross;
    cx += (p.X + q.X) * cross;
    cy += (p.Y + q.Y) * cross;
  }
  if (std::abs(a) > 1e-6) {
    b->centerPoint = {REAL(cx / (3 * a)), REAL(cy / (3 * a))};
  } else {
    for (const GpPointF& p : outline) { cx += p.X; cy += p.Y; }
    b->centerPoint = {REAL(cx / outline.size()), REAL(cy / outline.size())};
  }
  *brush = reinterpret_cast<GpPathGradient*>(b);
  return Ok;
}

namespace {
// Turns the handle back into a GpBrush and gives null for a null handle or another brush kind, so
// the callers need only one test for both.
GpBrush* PG(GpPathGradient* b) {
  auto* x = reinterpret_cast<GpBrush*>(b);
  return x && x->kind == GpBrush::PathGradient ? x : nullptr;
}
}  // namespace

GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color) {
  GpBrush* b = PG(brush);
  if (!b) return InvalidParameter;
  b->center = color;
  return Ok;
}

GpStatus GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* color) {
  GpBrush* b = PG(brush);
  if (!b || !color) return InvalidParameter;
  *color = b->center;
  return Ok;
}

GpStatus GdipGetPathGradientPointCount(GpPathGradient* brush, int* count) {
  GpBrush* b = PG(brush);
  if (!b || !count) return InvalidParameter;
  *count = b->pathPoints;
  return Ok;
}

GpStatus GdipGetPathGradientSurroundColorCount(GpPathGradient* brush, int* count) {
  GpBrush* b = PG(brush);
  if (!b || !count) return InvalidParameter;
  *count = int(b->surround.size());
  return Ok;
}

GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors, int* count) {
  GpBrush* b = PG(brush);
  // There may be fewer colours than path points, in which case SetSource repeats the last one, but
  // not more. The limit counts path points, curve control points included, not the flattened
  // outline.
  if (!b || !colors || !count || *count <= 0 || *count > b->pathPoints) return InvalidParameter;
  // After the reduction below, the count getter reports 1 even if the caller passed more, and the
  // caller's own count is left as it was. Drawing is unaffected, because surroundAt uses the last
  // stored colour for higher indices.
  b->surround.assign(colors, colors + *count);
  // Colours all alike are kept as one.
  if (std::all_of(b->surround.begin(), b->surround.end(), [&](ARGB c) { return c == b->surround[0]; }))
    b->surround.resize(1);
  return Ok;
}

GpStatus GdipGetPathGradientSurroundColorsWithCount(GpPathGradient* brush, ARGB* colors, int* count) {
  GpBrush* b = PG(brush);
  if (!b || !colors || !count) return InvalidParameter;
  // On entry count is the room in colors, on success the number written. If the room is too small,
  // neither is changed.
  if (*count < int(b->surround.size())) return InsufficientBuffer;
  std::copy(b->surround.begin(), b->surround.end(), colors);
  *count = int(b->surround.size());
  return Ok;
}

GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point) {
  GpBrush* b = PG(brush);
  if (!b || !point) return InvalidParameter;
  b->centerPoint = *point;
  return Ok;
}

GpStatus GdipSetPathGradientCenterPointI(GpPathGradient* brush, const GpPoint* point) {
  if (!point) return InvalidParameter;
  GpPointF f{REAL(point->X), REAL(point->Y)};
  return GdipSetPathGradientCenterPoint(brush, &f);
}

GpStatus GdipGetPathGradientCenterPoint(GpPathGradient* brush, GpPointF* point) {
  GpBrush* b = PG(brush);
  if (!b || !point) return InvalidParameter;
  *point = b->centerPoint;
  return Ok;
}

GpStatus GdipGetPathGradientCenterPointI(GpPathGradient* brush, GpPoint* point) {
  GpBrush* b = PG(brush);
  if (!b || !point) return InvalidParameter;
  *point = GpPoint{int(std::lround(b->centerPoint.X)), int(std::lround(b->centerPoint.Y))};
  return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return InvalidParameter;
  delete brush;
  return Ok;
}

// ---- fonts and string formats ----

GpStatus GdipCreateFontFamilyFromName(const char16_t* name, GpFontCollection*, GpFontFamily** family) {
  CHECK_STARTED();
  if (!name || !family) return InvalidParameter;
  std::string utf8 = WideToUtf8(std::u16string_view(name));
  std::string wanted = gdi::ResolveFamily(utf8);
  LOGFONTA lf{};
  // The height only serves to make a complete request, as just the family of the answer is looked
  // at.
  lf.lfHeight = -12;
  // Copies at most LF_FACESIZE - 1 bytes into a zeroed struct, so the name stays terminated even
  // when it is cut.
  std::strncpy(lf.lfFaceName, utf8.c_str(), LF_FACESIZE - 1);
  auto fi = gdi::ResolveFont(lf);
  // ResolveFont may answer with a different family than the one wanted. That mismatch, compared
  // without regard to case, is how an absent family is noticed.
  if (!SameText(fi->family, wanted)) return FontFamilyNotFound;
  *family = new GpFontFamily{utf8, fi->family};
  return Ok;
}

GpStatus GdipDeleteFontFamily(GpFontFamily* family) {
  if (!family) return InvalidParameter;
  delete family;
  return Ok;
}

GpStatus GdipGetFamilyName(const GpFontFamily* family, char16_t name[32], LANGID) {
  if (!family || !name) return InvalidParameter;
  std::u16string w = Utf8ToWide(family->name);
  // The caller's buffer has 32 units, so at most 31 are copied and one is left for the terminator.
  size_t n = std::min<size_t>(31, w.size());
  std::copy(w.begin(), w.begin() + n, name);
  name[n] = 0;
  return Ok;
}

GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, int style, GpUnit unit, GpFont** font) {
  CHECK_STARTED();
  // Written as !(emSize > 0) so that NaN is refused along with zero and negative sizes.
  if (!family || !font || !(emSize > 0) || emSize > 2000) return InvalidParameter;
  double px;
  switch (unit) {
    // Sizes are converted at a fixed 96 pixels per inch: 12 points are 12 * 96 / 72 = 16 pixels.
    // Units without a case of their own are taken as pixels already.
    case UnitPoint: px = emSize * 96.0 / 72.0; break;
    case UnitInch: px = emSize * 96.0; break;
    case UnitDocument: px = emSize * 96.0 / 300.0; break;
    case UnitMillimeter: px = emSize * 96.0 / 25.4; break;
    default: px = emSize; break;
  }
  auto* f = new GpFont;
  f->family = family->name;
  f->emSize = emSize;
  f->pixelSize = REAL(px);
  f->style = style;
  f->unit = unit;
  LOGFONTA lf{};
  // In a LOGFONT a negative height asks for the em height and 0 means a default size, hence the
  // minimum of 1. The height is whole while pixelSize keeps the fraction: 10 points give 13.33 in
  // pixelSize and -13 here.
  lf.lfHeight = -std::max(1, int(std::lround(px)));
  lf.lfWeight = (style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style & FontStyleItalic) != 0;
  lf.lfUnderline = (style & FontStyleUnderline) != 0;
  lf.lfStrikeOut = (style & FontStyleStrikeout) != 0;
  std::strncpy(lf.lfFaceName, family->name.c_str(), LF_FACESIZE - 1);
  f->instance = gdi::ResolveFont(lf);
  *font = f;
  return Ok;
}

GpStatus GdipDeleteFont(GpFont* font) {
  if (!font) return InvalidParameter;
  delete font;
  return Ok;
}

GpStatus GdipGetFontSize(GpFont* font, REAL* size) {
  if (!font || !size) return InvalidParameter;
  *size = font->emSize;
  return Ok;
}

GpStatus GdipCreateStringFormat(int flags, LANGID language, GpStringFormat** format) {
  CHECK_STARTED();
  if (!format) return InvalidParameter;
  *format = new GpStringFormat;
  (*format)->flags = flags;
  (*format)->language = language;
  return Ok;
}

GpStatus GdipDeleteStringFormat(GpStringFormat* format) {
  if (!format) return InvalidParameter;
  delete format;
  return Ok;
}

GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone) {
  // The copy is a separate object that needs its own GdipDeleteStringFormat.
  if (!format || !clone) return InvalidParameter;
  *clone = new GpStringFormat(*format);
  return Ok;
}

GpStatus GdipSetStringFormatAlign(GpStringFormat* f, GpStringAlignment a) {
  // The range test relies on the enum values being consecutive from Near to Far; the trimming and
  // hotkey setters check their ranges in the same way. A refused value leaves the format as it
  // was.
  if (!f || a < StringAlignmentNear || a > StringAlignmentFar) return InvalidParameter;
  f->align = a;
  return Ok;
}
GpStatus GdipGetStringFormatAlign(GpStringFormat* f, GpStringAlignment* a) {
  if (!f || !a) return InvalidParameter;
  *a = f->align;
  return Ok;
}
GpStatus GdipSetStringFormatLineAlign(GpStringFormat* f, GpStringAlignment a) {
  if (!f || a < StringAlignmentNear || a > StringAlignmentFar) return InvalidParameter;
  f->lineAlign = a;
  return Ok;
}
GpStatus GdipGetStringFormatLineAlign(GpStringFormat* f, GpStringAlignment* a) {
  if (!f || !a) return InvalidParameter;
  *a = f->lineAlign;
  return Ok;
}
GpStatus GdipSetStringFormatTrimming(GpStringFormat* f, GpStringTrimming t) {
  if (!f || t < StringTrimmingNone || t > StringTrimmingEllipsisPath) return InvalidParameter;
  f->trimming = t;
  return Ok;
}
GpStatus GdipGetStringFormatTrimming(GpStringFormat* f, GpStringTrimming* t) {
  if (!f || !t) return InvalidParameter;
  *t = f->trimming;
  return Ok;
}
GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* f, int p) {
  if (!f || p < HotkeyPrefixNone || p > HotkeyPrefixHide) return InvalidParameter;
  f->hotkeyPrefix = p;
  return Ok;
}
GpStatus GdipGetStringFormatHotkeyPrefix(GpStringFormat* f, int* p) {
  if (!f || !p) return InvalidParameter;
  *p = f->hotkeyPrefix;
  return Ok;
}
GpStatus GdipSetStringFormatFlags(GpStringFormat* f, int flags) {
  if (!f) return InvalidParameter;
  // Replaces the whole set of flags, so to add one a caller must pass the existing ones along with
  // it.
  f->flags = flags;
  return Ok;
}

// ---- images ----

GpImage::~GpImage() {
  if (surface) cairo_surface_destroy(surface);
}

namespace {

// Builds an image from a complete file held in memory, whichever entry point read it. image is
// written only on success, and bitmap decides whether the pixel functions will accept the result.
GpStatus ImageFromBytes(std::vector<unsigned char> bytes, GpImage** image, bool bitmap) {
  // Shared with an animation, which would otherwise copy them (the picture shows its first frame).
  const auto data = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
  gfx::DecodedImage img;
  std::string error;
  if (!gfx::DecodeImage(data, img, error)) {
    // Bytes the picture decoder refuses are tried as a metafile before the format counts as
    // unknown. Such an image keeps the metafile instead of a surface, which is why the size
    // getters ask for the metafile first.
    auto mf = std::make_shared<gfx::Metafile>();
    if (!mf->Load(data->data(), data->size(), error)) return UnknownImageFormat;
    auto* im = new GpImage;
    im->isBitmap = bitmap;
    im->raw = mf->Kind() == gfx::MetafileKind::Emf ? ImageFormatEMF : ImageFormatWMF;
    im->metafile = std::move(mf);
    *image = im;
    return Ok;
  }
  auto* im = new GpImage;
  im->isBitmap = bitmap;
  switch (img.format) {
    case gfx::ImageFormat::Bmp: im->raw = ImageFormatBMP; break;
    case gfx::ImageFormat::Png: im->raw = ImageFormatPNG; break;
    case gfx::ImageFormat::Jpeg: im->raw = ImageFormatJPEG; break;
    case gfx::ImageFormat::Gif: im->raw = ImageFormatGIF; break;
    case gfx::ImageFormat::Ico: im->raw = ImageFormatIcon; break;
    case gfx::ImageFormat::Tiff: im->raw = ImageFormatTIFF; break;
    default: break;
  }
  // The picture shows its first frame; an animation's others are never made.
  im->surface = gfx::FrameToSurface(img, 0);
  if (!im->surface) {
    delete im;
    return OutOfMemory;
  }
  *image = im;
  return Ok;
}

GpStatus ImageFromStream(IStream* stream, GpImage** image, bool bitmap) {
  if (!stream || !image) return InvalidParameter;
  try {
    // Reads from the current position to the end, so a picture may sit behind other data in the
    // stream. The upper limit of 2^30 bytes also keeps the length within the int passed to Read.
    Int64 left = stream->Size() - stream->Position();
    if (left <= 0 || left > (Int64(1) << 30)) return UnknownImageFormat;
    std::vector<unsigned char> data(size_t(left), 0);
    int n = stream->Read(data.data(), int(left));
    // A short read shrinks the buffer to what arrived, so the decoder does not see the zero
    // filling as data; a negative result counts as nothing read.
    data.resize(size_t(std::max(0, n)));
    return ImageFromBytes(std::move(data), image, bitmap);
  } catch (const std::exception&) {
    return Win32Error;
  }
}

}  // namespace

GpStatus GdipLoadImageFromFile(const char16_t* fileName, GpImage** image) {
  CHECK_STARTED();
  if (!fileName || !image) return InvalidParameter;
  std::ifstream f(WideToUtf8(std::u16string_view(fileName)), std::ios::binary);
  if (!f) return FileNotFound;
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return ImageFromBytes(std::move(data), image, false);
}

GpStatus GdipLoadImageFromFileICM(const char16_t* fileName, GpImage** image) {
  return GdipLoadImageFromFile(fileName, image);
}

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) {
  CHECK_STARTED();
  return ImageFromStream(stream, image, false);
}

GpStatus GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) { return GdipLoadImageFromStream(stream, image); }

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  CHECK_STARTED();
  if (!bitmap) return InvalidParameter;
  // Starts as null, so when loading fails the caller's bitmap pointer is set to null along with
  // the error status.
  GpImage* im = nullptr;
  GpStatus s = ImageFromStream(stream, &im, true);
  *bitmap = reinterpret_cast<GpBitmap*>(im);
  return s;
}

GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
  return GdipCreateBitmapFromStream(stream, bitmap);
}

// Creates a bitmap and, if scan0 is given, copies its pixels, so the caller's buffer is not needed
// afterwards. Without scan0 the bitmap starts fully transparent, because cairo clears new image
// surfaces.
GpStatus GdipCreateBitmapFromScan0(int width, int height, int stride, int format, std::uint8_t* scan0,
                                   GpBitmap** bitmap) {
  CHECK_STARTED();
  if (!bitmap || width <= 0 || height <= 0 || width > 16384 || height > 16384) return InvalidParameter;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return OutOfMemory;
  }
  if (scan0) {
    // A row must hold all its pixels: 5 pixels at 24 bits need at least 15 bytes. Only the
    // magnitude counts, as a negative stride is allowed.
    if (std::abs(stride) < width * ((format == PixelFormat24bppRGB) ? 3 : 4)) {
      cairo_surface_destroy(s);
      return InvalidParameter;
    }
    cairo_surface_flush(s);
    auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    int ds = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < height; ++y) {
      // With a negative stride, scan0 points at the top row and later rows lie at lower addresses.
      // The ptrdiff_t cast makes the product signed and pointer-sized.
      const std::uint8_t* row = scan0 + std::ptrdiff_t(y) * stride;
      for (int x = 0; x < width; ++x) {
        std::uint32_t c;
        // Bytes are stored blue, green, red; alpha is set to opaque because the format has none.
        if (format == PixelFormat24bppRGB) c = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
        else {
          // memcpy avoids reading a 32-bit value through a pointer that may not be aligned, as
          // rows can start at any byte.
          std::memcpy(&c, row + x * 4, 4);
          if (format == PixelFormat32bppRGB) c |= 0xFF000000u;
        }
        if (format == PixelFormat32bppARGB) {
          std::uint32_t a = c >> 24;
          // Cairo's ARGB32 holds colour multiplied by alpha. With alpha 128 a channel of 200 is
          // stored as (200 * 128 + 127) / 255 = 100. Formats other than 32bppARGB skip this step
          // and are stored as they come.
          auto pm = [&](std::uint32_t v) { return (v * a + 127) / 255; };
          c = (a << 24) | (pm((c >> 16) & 0xFF) << 16) | (pm((c >> 8) & 0xFF) << 8) | pm(c & 0xFF);
        }
        d[y * ds + x] = c;
      }
    }
    cairo_surface_mark_dirty(s);
  }
  auto* im = new GpImage;
  im->isBitmap = true;
  im->raw = ImageFormatMemoryBMP;
  im->surface = s;
  *bitmap = reinterpret_cast<GpBitmap*>(im);
  return Ok;
}

GpStatus GdipDisposeImage(GpImage* image) {
  if (!image) return InvalidParameter;
  delete image;
  return Ok;
}

GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format) {
  if (!image || !format) return InvalidParameter;
  *format = image->raw;
  return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
  // A metafile answers with its own size, without Surface() being asked for. The height getter
  // follows the same order.
  if (image && width && image->metafile) {
    *width = UINT(image->metafile->Width());
    return Ok;
  }
  if (!image || !width || !image->Surface()) return InvalidParameter;
  *width = UINT(cairo_image_surface_get_width(image->Surface()));
  return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
  if (image && height && image->metafile) {
    *height = UINT(image->metafile->Height());
    return Ok;
  }
  if (!image || !height || !image->Surface()) return InvalidParameter;
  *height = UINT(cairo_image_surface_get_height(image->Surface()));
  return Ok;
}

GpStatus GdipImageRotateFlip(GpImage* image, GpRotateFlipType type) {
  if (!image || type < RotateNoneFlipNone || type > Rotate270FlipX) return InvalidParameter;
  // The eight types are four quarter turns, then the same four with a mirror: type 5 is one
  // quarter turn plus a flip, and turns a 40 by 20 image into 20 by 40.
  int quarter = type % 4;
  bool flipX = type >= RotateNoneFlipX;
  // A reference to the image's own pointer, so the assignment at the end of the block replaces the
  // surface the image owns.
  if (cairo_surface_t*& s = image->surface) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int nw = quarter % 2 ? h : w, nh = quarter % 2 ? w : h;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nw, nh);
    cairo_t* cr = cairo_create(out);
    // Rotate clockwise by quarter turns, then mirror horizontally.
    if (flipX) {
      // Cairo applies the transformation added last to the points first. Read from the bottom up,
      // the image centre goes to the origin, is turned, moves to the centre of the new surface,
      // and is then mirrored across its width.
      cairo_translate(cr, nw, 0);
      cairo_scale(cr, -1, 1);
    }
    cairo_translate(cr, nw / 2.0, nh / 2.0);
    cairo_rotate(cr, quarter * M_PI / 2);
    cairo_translate(cr, -w / 2.0, -h / 2.0);
    cairo_set_source_surface(cr, s, 0, 0);
    // Nearest sampling keeps pixel values as they are; a smoothing filter could blend neighbours
    // when the rotation is off by a rounding error.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    s = out;
  }
  return Ok;
}

namespace {
// Admits only images created as bitmaps, so one from GdipLoadImageFromFile or
// GdipLoadImageFromStream is refused by the pixel functions even if it holds a picture.
GpImage* BitmapImage(GpBitmap* b) {
  auto* im = reinterpret_cast<GpImage*>(b);
  return im && im->isBitmap && im->Surface() ? im : nullptr;
}
}  // namespace

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int x, int y, ARGB* color) {
  GpImage* im = BitmapImage(bitmap);
  if (!im || !color) return InvalidParameter;
  cairo_surface_t* s = im->Surface();
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
    return InvalidParameter;
  cairo_surface_flush(s);
  std::uint32_t c = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s))[y * cairo_image_surface_get_stride(s) / 4 + x];
  std::uint32_t a = c >> 24;
  // With alpha 0 no colour can be recovered and the division would be by zero, so the result is 0.
  if (a == 0) c = 0;
  else if (a != 255) {
    // Undoes the multiplication by alpha, rounding to nearest and capping at 255 in case a channel
    // exceeds its alpha. Low alpha loses precision: 200 at alpha 128 is stored as 100 and read
    // back as (100 * 255 + 64) / 128 = 199.
    auto un = [&](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
    c = (a << 24) | (un((c >> 16) & 0xFF) << 16) | (un((c >> 8) & 0xFF) << 8) | un(c & 0xFF);
  }
  *color = c;
  return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int x, int y, ARGB color) {
  GpImage* im = BitmapImage(bitmap);
  if (!im) return InvalidParameter;
  cairo_surface_t* s = im->Surface();
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
    return InvalidParameter;
  cairo_surface_flush(s);
  im->changing = true;
  im->scaled.Clear();
  std::uint32_t a = color >> 24;
  // Same rounding as in GdipCreateBitmapFromScan0, so a colour set here is stored just as one
  // copied from a 32bppARGB buffer.
  auto pm = [&](std::uint32_t v) { return (v * a + 127) / 255; };
  reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s))[y * cairo_image_surface_get_stride(s) / 4 + x] =
      (a << 24) | (pm((color >> 16) & 0xFF) << 16) | (pm((color >> 8) & 0xFF) << 8) | pm(color & 0xFF);
  // Only the written pixel is reported as changed, but cairo has to be told, as it may otherwise
  // go on using what it had taken from the surface earlier.
  cairo_surface_mark_dirty_rectangle(s, x, y, 1, 1);
  return Ok;
}

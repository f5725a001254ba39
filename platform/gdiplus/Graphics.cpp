// GDI+ drawing surfaces over the graphics library's device contexts: paths, rectangles, images,
// clipping and laid-out text.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gdiplus/GdiPlusInternal.h"
#include "platform/graphics/SurfaceDC.h"

namespace {

// A rectangle in world space by its edges.
struct Box {
  double x0, y0, x1, y1;
  bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};
constexpr double kFar = 1 << 20;  // well inside cairo's fixed-point range
constexpr Box kEverywhere{-kFar, -kFar, kFar, kFar};
// Mitred corners sharper than this ratio of miter length to pen width are bevelled (as GDI+ pens are).
constexpr double kMiterLimit = 10;

// The box around every point of a path, control points included: it holds the whole curve.
Box PathBox(const GpPath& path) {
  Box b{kFar, kFar, -kFar, -kFar};
  for (const GpPath::Op& op : path.ops) {
    int n = op.kind == GpPath::Op::Curve ? 3 : op.kind == GpPath::Op::Close ? 0 : 1;
    for (int i = 0; i < n; ++i) {
      b.x0 = std::min<double>(b.x0, op.p[i].X);
      b.y0 = std::min<double>(b.y0, op.p[i].Y);
      b.x1 = std::max<double>(b.x1, op.p[i].X);
      b.y1 = std::max<double>(b.y1, op.p[i].Y);
    }
  }
  return b.x0 <= b.x1 ? b : Box{0, 0, 0, 0};
}

Box RectBox(REAL x, REAL y, REAL w, REAL h) { return {x, y, double(x) + w, double(y) + h}; }

// A region as a list of sets whose intersection it is: what a chain of cairo clips can express.
struct ClipSet {
  const GpRegion::Node* node;  // Rect or Path; null: empty
  bool outside;                // the complement of the node's shape
};

// Whether the shape's complement can be clipped with the even-odd rule around it.
bool Complementable(const GpRegion::Node& n) {
  return n.kind == GpRegion::Node::Rect || (n.kind == GpRegion::Node::Path && n.path->fill == FillModeAlternate);
}

bool AsClipSets(const GpRegion& r, std::vector<ClipSet>& sets) {
  // No sets: the whole plane; one null set: nothing.
  for (const GpRegion::Node& n : r.nodes) {
    std::vector<ClipSet> operand;
    bool opInfinite = false, opEmpty = false;
    switch (n.kind) {
      case GpRegion::Node::Infinite: opInfinite = true; break;
      case GpRegion::Node::Empty: opEmpty = true; break;
      case GpRegion::Node::Rect:
      case GpRegion::Node::Path: operand.push_back({&n, false}); break;
      case GpRegion::Node::Sub:
        if (!AsClipSets(*n.sub, operand)) return false;
        opInfinite = operand.empty();
        opEmpty = operand.size() == 1 && !operand[0].node;
        break;
    }
    if (opEmpty) operand = {{nullptr, false}};
    switch (n.mode) {
      case CombineModeReplace: sets = operand; break;
      case CombineModeIntersect: sets.insert(sets.end(), operand.begin(), operand.end()); break;
      case CombineModeExclude:
        if (opInfinite) sets = {{nullptr, false}};
        else if (opEmpty) {
        } else if (operand.size() == 1 && !operand[0].outside && Complementable(*operand[0].node))
          sets.push_back({operand[0].node, true});
        else
          return false;
        break;
      case CombineModeUnion: {
        bool empty = sets.size() == 1 && !sets[0].node;
        if (opEmpty || sets.empty()) break;  // nothing added, or already everything
        if (opInfinite) sets.clear();
        else if (empty) sets = operand;
        else return false;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Clips cr to the sets. A set that cannot change what is drawn inside `drawn` is left out: a
// hole that does not meet it, a rectangle that holds it whole.
void ApplyClipSets(cairo_t* cr, const std::vector<ClipSet>& sets, const Box& drawn) {
  for (const ClipSet& c : sets) {
    cairo_new_path(cr);
    if (!c.node) {
      cairo_rectangle(cr, 0, 0, 0, 0);
      cairo_clip(cr);
      continue;
    }
    Box shape = c.node->kind == GpRegion::Node::Rect
                    ? RectBox(c.node->rect.X, c.node->rect.Y, c.node->rect.Width, c.node->rect.Height)
                    : PathBox(*c.node->path);
    if (c.outside && !shape.Meets(drawn)) continue;
    if (!c.outside && c.node->kind == GpRegion::Node::Rect && drawn.Inside(shape)) continue;
    if (c.outside) cairo_rectangle(cr, -kFar, -kFar, 2 * kFar, 2 * kFar);
    if (c.node->kind == GpRegion::Node::Rect) {
      cairo_rectangle(cr, c.node->rect.X, c.node->rect.Y, c.node->rect.Width, c.node->rect.Height);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    } else {
      c.node->path->Append(cr);
      cairo_set_fill_rule(cr, c.outside || c.node->path->fill == FillModeAlternate ? CAIRO_FILL_RULE_EVEN_ODD
                                                                                   : CAIRO_FILL_RULE_WINDING);
    }
    cairo_clip(cr);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Bounds of a region in world space; an infinite region gives a very large rectangle.
Box RegionBounds(const GpRegion& r) {
  Box in{0, 0, 0, 0};
  for (const GpRegion::Node& n : r.nodes) {
    Box b{0, 0, 0, 0};
    switch (n.kind) {
      case GpRegion::Node::Infinite: b = kEverywhere; break;
      case GpRegion::Node::Empty: break;
      case GpRegion::Node::Rect:
        b = {n.rect.X, n.rect.Y, double(n.rect.X) + n.rect.Width, double(n.rect.Y) + n.rect.Height};
        break;
      case GpRegion::Node::Path: {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* cr = cairo_create(s);
        n.path->Append(cr);
        cairo_path_extents(cr, &b.x0, &b.y0, &b.x1, &b.y1);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        break;
      }
      case GpRegion::Node::Sub: b = RegionBounds(*n.sub); break;
    }
    switch (n.mode) {
      case CombineModeReplace:
      case CombineModeComplement: in = b; break;
      case CombineModeIntersect:
        in = {std::max(in.x0, b.x0), std::max(in.y0, b.y0), std::min(in.x1, b.x1), std::min(in.y1, b.y1)};
        break;
      case CombineModeUnion:
      case CombineModeXor:
        in = {std::min(in.x0, b.x0), std::min(in.y0, b.y0), std::max(in.x1, b.x1), std::max(in.y1, b.y1)};
        break;
      default: break;
    }
  }
  return in;
}

// One drawing call: saves the DC's cairo state, sets smoothing, and applies the graphics' clip.
// Regions made of intersections and exclusions become cairo clips; others (unions of shapes, xor)
// draw into a group that is masked by the region, both bounded by the region's extent and by
// `drawn`, a box that holds whatever the call draws (with room for pen widths).
class Scope {
 public:
  Scope(GpGraphics* g, bool vector, const Box& drawn = kEverywhere) : g_(g), dc_(gdi::ToDC(g->hdc)) {
    if (!dc_) return;
    dc_->Clip();
    cr_ = dc_->Cr();
    cairo_save(cr_);
    aa_ = g->smoothing == SmoothingModeAntiAlias || g->smoothing == SmoothingModeHighQuality;
    cairo_set_antialias(cr_, aa_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_get_matrix(cr_, &world_);
    if (g->clip) {
      std::vector<ClipSet> sets;
      if (AsClipSets(*g->clip, sets)) {
        ApplyClipSets(cr_, sets, drawn);
      } else {
        Box b = RegionBounds(*g->clip);
        b = {std::max(b.x0, drawn.x0), std::max(b.y0, drawn.y0), std::min(b.x1, drawn.x1), std::min(b.y1, drawn.y1)};
        if (b.x1 < b.x0 || b.y1 < b.y0) b = {0, 0, 0, 0};
        cairo_new_path(cr_);
        cairo_rectangle(cr_, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        cairo_clip(cr_);
        masked_ = true;
        cairo_push_group(cr_);
      }
      cairo_new_path(cr_);
    }
    // Pixel centres lie on integer coordinates for vector drawing.
    if (vector) cairo_translate(cr_, 0.5, 0.5);
  }
  ~Scope() {
    if (!cr_) return;
    if (masked_) {
      cairo_pop_group_to_source(cr_);
      cairo_identity_matrix(cr_);
      double x0, y0, x1, y1;
      cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
      int ix = int(std::floor(x0)), iy = int(std::floor(y0));
      int w = int(std::ceil(x1)) - ix, h = int(std::ceil(y1)) - iy;
      if (w > 0 && h > 0) {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_matrix_t m = world_;
        cairo_matrix_t shift;
        cairo_matrix_init_translate(&shift, -ix, -iy);
        cairo_matrix_multiply(&m, &m, &shift);
        g_->clip->Render(mask, m, aa_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        cairo_mask_surface(cr_, mask, ix, iy);
        cairo_surface_destroy(mask);
      }
    }
    cairo_restore(cr_);
  }
  cairo_t* cr() const { return cr_; }
  bool ok() const { return cr_ != nullptr; }

 private:
  GpGraphics* g_;
  gdi::DC* dc_;
  cairo_t* cr_ = nullptr;
  cairo_matrix_t world_;
  bool aa_ = false;
  bool masked_ = false;
};

void SetPen(cairo_t* cr, const GpPen* pen) {
  double w = std::max<REAL>(pen->width, 1.0f);
  cairo_set_line_width(cr, w);
  int cap = pen->endCap != LineCapFlat ? pen->endCap : pen->startCap;
  cairo_set_line_cap(cr, cap == LineCapRound || cap == LineCapRoundAnchor   ? CAIRO_LINE_CAP_ROUND
                         : cap == LineCapSquare || cap == LineCapSquareAnchor ? CAIRO_LINE_CAP_SQUARE
                                                                             : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, kMiterLimit);
  std::vector<double> d;
  switch (pen->dash) {
    case DashStyleDash: d = {3, 1}; break;
    case DashStyleDot: d = {1, 1}; break;
    case DashStyleDashDot: d = {3, 1, 1, 1}; break;
    case DashStyleDashDotDot: d = {3, 1, 1, 1, 1, 1}; break;
    default: break;
  }
  for (double& x : d) x *= w;
  cairo_set_dash(cr, d.empty() ? nullptr : d.data(), int(d.size()), 0);
  cairo_set_source_rgba(cr, ((pen->color >> 16) & 0xFF) / 255.0, ((pen->color >> 8) & 0xFF) / 255.0,
                        (pen->color & 0xFF) / 255.0, (pen->color >> 24) / 255.0);
}

}  // namespace

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  CHECK_STARTED();
  if (!graphics) return InvalidParameter;
  *graphics = nullptr;
  if (!gdi::ToDC(hdc)) return OutOfMemory;  // what the original answers for a bad DC
  *graphics = new GpGraphics;
  (*graphics)->hdc = hdc;
  return Ok;
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  CHECK_STARTED();
  if (!image || !graphics || !image->Surface()) return InvalidParameter;
  image->changing = true;
  image->scaled.Clear();
  HDC dc = CreateSurfaceDC(image->Surface(), POINT(0, 0), nullptr);
  if (!dc) return OutOfMemory;
  auto* g = new GpGraphics;
  g->hdc = dc;
  g->ownsDC = true;
  *graphics = g;
  return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  if (graphics->ownsDC) {
    GdiFlush();
    DestroySurfaceDC(graphics->hdc);
  }
  delete graphics;
  return Ok;
}

GpStatus GdipFlush(GpGraphics* graphics, GpFlushIntention) {
  if (!graphics) return InvalidParameter;
  if (gdi::DC* dc = gdi::ToDC(graphics->hdc)) cairo_surface_flush(dc->surface);
  return Ok;
}

GpStatus GdipGetDC(GpGraphics* graphics, HDC* hdc) {
  if (!graphics || !hdc) return InvalidParameter;
  *hdc = graphics->hdc;
  return Ok;
}

GpStatus GdipReleaseDC(GpGraphics* graphics, HDC hdc) {
  if (!graphics || hdc != graphics->hdc) return InvalidParameter;
  return Ok;
}

GpStatus GdipSetTextRenderingHint(GpGraphics* g, GpTextRenderingHint mode) {
  if (!g || mode < TextRenderingHintSystemDefault || mode > TextRenderingHintClearTypeGridFit) return InvalidParameter;
  g->textHint = mode;
  return Ok;
}

GpStatus GdipGetTextRenderingHint(GpGraphics* g, GpTextRenderingHint* mode) {
  if (!g || !mode) return InvalidParameter;
  *mode = g->textHint;
  return Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* g, int mode) {
  if (!g || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias) return InvalidParameter;
  g->smoothing = mode;
  return Ok;
}

GpStatus GdipGetSmoothingMode(GpGraphics* g, int* mode) {
  if (!g || !mode) return InvalidParameter;
  *mode = g->smoothing;
  return Ok;
}

GpStatus GdipSetCompositingQuality(GpGraphics* g, int quality) {
  if (!g || quality < 0 || quality > 4) return InvalidParameter;
  g->compositing = quality;
  return Ok;
}

GpStatus GdipGetCompositingQuality(GpGraphics* g, int* quality) {
  if (!g || !quality) return InvalidParameter;
  *quality = g->compositing;
  return Ok;
}

namespace {
// A stroke reaches past its path by half the pen, at a mitred corner by up to the miter limit
// times that, and anti-aliasing and the half-pixel shift by a pixel more: room enough for all.
Box Widened(Box b, const GpPen* pen) {
  double m = (pen ? kMiterLimit * std::max<REAL>(pen->width, 1.0f) / 2 : 1.0) + 2;
  return {b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m};
}
}  // namespace

GpStatus GdipDrawPath(GpGraphics* g, GpPen* pen, GpPath* path) {
  if (!g || !pen || !path) return InvalidParameter;
  Scope s(g, true, Widened(PathBox(*path), pen));
  if (!s.ok()) return InvalidParameter;
  path->Append(s.cr());
  SetPen(s.cr(), pen);
  cairo_stroke(s.cr());
  return Ok;
}

GpStatus GdipFillPath(GpGraphics* g, GpBrush* brush, GpPath* path) {
  if (!g || !brush || !path) return InvalidParameter;
  Scope s(g, true, Widened(PathBox(*path), nullptr));
  if (!s.ok()) return InvalidParameter;
  path->Append(s.cr());
  cairo_set_fill_rule(s.cr(), path->fill == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  brush->SetSource(s.cr());
  cairo_fill(s.cr());
  return Ok;
}

GpStatus GdipFillRectangle(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL w, REAL h) {
  if (!g || !brush || w < 0 || h < 0) return InvalidParameter;
  Scope s(g, true, Widened(RectBox(x, y, w, h), nullptr));
  if (!s.ok()) return InvalidParameter;
  cairo_rectangle(s.cr(), x, y, w, h);
  brush->SetSource(s.cr());
  cairo_fill(s.cr());
  return Ok;
}

GpStatus GdipFillEllipse(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL w, REAL h) {
  if (!g || !brush) return InvalidParameter;
  GpPath path;
  GdipAddPathEllipse(&path, x, y, w, h);
  return GdipFillPath(g, brush, &path);
}

GpStatus GdipDrawRectangle(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL w, REAL h) {
  if (!g || !pen || w < 0 || h < 0) return InvalidParameter;
  Scope s(g, true, Widened(RectBox(x, y, w, h), pen));
  if (!s.ok()) return InvalidParameter;
  cairo_rectangle(s.cr(), x, y, w, h);
  SetPen(s.cr(), pen);
  cairo_stroke(s.cr());
  return Ok;
}

GpStatus GdipDrawLine(GpGraphics* g, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!g || !pen) return InvalidParameter;
  Scope s(g, true, Widened(Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, pen));
  if (!s.ok()) return InvalidParameter;
  cairo_move_to(s.cr(), x1, y1);
  cairo_line_to(s.cr(), x2, y2);
  SetPen(s.cr(), pen);
  cairo_stroke(s.cr());
  return Ok;
}

namespace {

// The graphics' clip as a region of device pixels within `box` (device pixels), for drawing that
// goes through the DC: its shape rendered without smoothing, a pixel in where its centre is.
HRGN DeviceClip(GpGraphics* g, gdi::DC* dc, const RECT& box) {
  const int w = box.right - box.left, h = box.bottom - box.top;
  std::vector<std::vector<std::pair<int, int>>> rows(std::size_t(std::max(0, h)));
  if (w > 0 && h > 0) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_matrix_t m;
    cairo_get_matrix(dc->Cr(), &m);
    cairo_matrix_t shift;
    cairo_matrix_init_translate(&shift, -box.left, -box.top);
    cairo_matrix_multiply(&m, &m, &shift);
    g->clip->Render(mask, m, false);
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w;) {
        if (data[y * stride + x] < 128) {
          ++x;
          continue;
        }
        const int from = x;
        while (x < w && data[y * stride + x] >= 128) ++x;
        rows[std::size_t(y)].push_back({box.left + from, box.left + x});
      }
    cairo_surface_destroy(mask);
  }
  return gdi::RegionOfRects(gdi::SpansToRects(box.top, rows));
}

// A metafile is played onto the DC itself, as GDI plays one, so that raster operations that read
// the destination (a gradient's XOR passes) read what lies below; the graphics' clip is the DC's
// for the play.
GpStatus PlayMetafile(GpGraphics* g, const gfx::Metafile& mf, REAL x, REAL y, REAL w, REAL h) {
  gdi::DC* dc = g ? gdi::ToDC(g->hdc) : nullptr;
  if (!dc) return InvalidParameter;
  if (w == 0 || h == 0) return Ok;
  const RECT dest(int(std::lround(x)), int(std::lround(y)), int(std::lround(double(x) + w)), int(std::lround(double(y) + h)));
  const int saved = SaveDC(g->hdc);
  if (g->clip) {
    POINT corners[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
    LPtoDP(g->hdc, corners, 2);
    const RECT box(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                   std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
    HRGN clip = DeviceClip(g, dc, box);
    ExtSelectClipRgn(g->hdc, clip, RGN_AND);
    DeleteObject(clip);
  }
  mf.Play(g->hdc, dest);
  RestoreDC(g->hdc, saved);
  return Ok;
}

}  // namespace

GpStatus GdipDrawImageRect(GpGraphics* g, GpImage* image, REAL x, REAL y, REAL w, REAL h) {
  if (g && image && image->metafile) return PlayMetafile(g, *image->metafile, x, y, w, h);
  if (!g || !image || !image->Surface()) return InvalidParameter;
  Scope s(g, false, Widened(RectBox(x, y, w, h), nullptr));
  if (!s.ok()) return InvalidParameter;
  cairo_surface_t* img = image->Surface();
  int iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
  if (w == 0 || h == 0) return Ok;
  cairo_t* cr = s.cr();
  bool same = std::abs(w - iw) < 0.01 && std::abs(h - ih) < 0.01;
  if (!same && !image->changing && image->scaled.Paint(cr, img, x, y, w, h, CAIRO_FILTER_GOOD)) return Ok;
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / iw, h / ih);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), same ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  return Ok;
}

GpStatus GdipDrawImage(GpGraphics* g, GpImage* image, REAL x, REAL y) {
  if (g && image && image->metafile)
    return GdipDrawImageRect(g, image, x, y, REAL(image->metafile->Width()), REAL(image->metafile->Height()));
  if (!g || !image || !image->Surface()) return InvalidParameter;
  return GdipDrawImageRect(g, image, x, y, REAL(cairo_image_surface_get_width(image->Surface())),
                           REAL(cairo_image_surface_get_height(image->Surface())));
}

GpStatus GdipDrawImageI(GpGraphics* g, GpImage* image, int x, int y) { return GdipDrawImage(g, image, REAL(x), REAL(y)); }

GpStatus GdipDrawImageRectI(GpGraphics* g, GpImage* image, int x, int y, int w, int h) {
  return GdipDrawImageRect(g, image, REAL(x), REAL(y), REAL(w), REAL(h));
}

GpStatus GdipSetClipRegion(GpGraphics* g, GpRegion* region, GpCombineMode mode) {
  if (!g || !region || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  if (!g->clip) g->clip = std::make_unique<GpRegion>();
  GdipCombineRegionRegion(g->clip.get(), region, mode);
  return Ok;
}

GpStatus GdipSetClipRect(GpGraphics* g, REAL x, REAL y, REAL w, REAL h, GpCombineMode mode) {
  if (!g) return InvalidParameter;
  if (!g->clip) g->clip = std::make_unique<GpRegion>();
  GpRectF r{x, y, w, h};
  return GdipCombineRegionRect(g->clip.get(), &r, mode);
}

GpStatus GdipResetClip(GpGraphics* g) {
  if (!g) return InvalidParameter;
  g->clip.reset();
  return Ok;
}

// ---- text ----

namespace {

struct TextLine {
  std::u32string text;
  int width = 0;
  int underline = -1;  // hot-key character in this line
};

struct TextLayout {
  std::vector<TextLine> lines;
  int fitted = 0;  // code points laid out
  int lineHeight = 0;
  int maxWidth = 0;
};

constexpr char32_t kEllipsis[] = U"\u2026";

// How many characters from the start of s fit in limit together with extra. The scan stops at the
// first that does not fit, so trimming a long text costs what is kept, not what is cut.
size_t FittingPrefix(gdi::FontInstance* fi, std::u32string_view s, double extra, double limit) {
  double w = extra;
  for (size_t i = 0; i < s.size(); ++i) {
    w += fi->Get(s[i]).advance;
    if (w > limit) return i;
  }
  return extra > limit ? 0 : s.size();
}

bool WiderThan(gdi::FontInstance* fi, std::u32string_view s, double limit) { return FittingPrefix(fi, s, 0, limit) < s.size(); }

// The text trimmed to limit as the format says; ul, the hot-key character in it (-1: none), follows
// the character it marks or becomes -1 when that character is cut away.
std::u32string Trimmed(gdi::FontInstance* fi, std::u32string_view s, GpStringTrimming t, bool truncated, double limit,
                       int& ul) {
  const bool ellipsis = t == StringTrimmingEllipsisCharacter || t == StringTrimmingEllipsisWord || t == StringTrimmingEllipsisPath;
  const int ell = ellipsis ? fi->Width(kEllipsis) : 0;
  std::u32string joined;
  if (t == StringTrimmingEllipsisPath) {
    const size_t sep = s.find_last_of(U"\\/");
    if (sep != std::u32string::npos && sep > 0) {
      const std::u32string_view tail = s.substr(sep);
      const size_t head = FittingPrefix(fi, s.substr(0, sep), ell + fi->Width(tail), limit);
      // In the head the hot key keeps its place; in the tail it moves with the tail.
      if (ul >= int(sep)) ul = ul - int(sep) + int(head) + 1;
      else if (ul >= int(head)) ul = -1;
      joined.append(s.substr(0, head)).append(kEllipsis).append(tail);
      s = joined;
    }
  }
  if (!WiderThan(fi, s, limit) && !(truncated && t != StringTrimmingEllipsisPath)) return std::u32string(s);
  size_t keep = FittingPrefix(fi, s, ell, limit);
  if (t == StringTrimmingWord || t == StringTrimmingEllipsisWord) {
    size_t k = keep;
    while (k > 0 && k < s.size() && s[k] != ' ') --k;
    if (k > 0) keep = k;
  }
  while (keep > 0 && s[keep - 1] == ' ') --keep;
  if (ul >= int(keep)) ul = -1;
  std::u32string out(s.substr(0, keep));
  if (ellipsis) out += kEllipsis;
  return out;
}

TextLayout Layout(const std::u32string& input, gdi::FontInstance* fi, const GpRectF& box, const GpStringFormat& fmt) {
  TextLayout out;
  out.lineHeight = fi->height + fi->externalLeading;
  // Hot-key prefixes; without them the text is the input as it is.
  std::u32string stripped;
  std::vector<int> source;  // index in the input of each kept character
  int underline = -1;
  if (fmt.hotkeyPrefix != HotkeyPrefixNone) {
    for (size_t i = 0; i < input.size(); ++i) {
      if (input[i] == '&') {
        if (i + 1 < input.size() && input[i + 1] == '&') {
          stripped.push_back('&');
          source.push_back(int(i));
          ++i;
          continue;
        }
        if (fmt.hotkeyPrefix == HotkeyPrefixShow && i + 1 < input.size()) underline = int(stripped.size());
        continue;
      }
      stripped.push_back(input[i]);
      source.push_back(int(i));
    }
  }
  const std::u32string_view text = fmt.hotkeyPrefix != HotkeyPrefixNone ? std::u32string_view(stripped) : input;
  auto inputIndex = [&](size_t i) { return source.empty() ? int(i) : i >= source.size() ? int(input.size()) : source[i]; };
  double limit = box.Width > 0 ? box.Width : 1e9;
  bool wrap = !(fmt.flags & StringFormatFlagsNoWrap) && box.Width > 0;
  auto width = [&](std::u32string_view s) { return fi->Width(s); };
  // Lines that fit the height: whole lines with LineLimit, partly visible ones otherwise. Lines are
  // broken only until one more than these is known.
  size_t visibleCap = std::numeric_limits<size_t>::max();
  if (box.Height > 0 && out.lineHeight > 0) {
    double fit = box.Height / out.lineHeight;
    size_t n = (fmt.flags & StringFormatFlagsLineLimit) ? size_t(std::floor(fit + 1e-6)) : size_t(std::ceil(fit - 1e-6));
    visibleCap = std::max<size_t>(n, 1);
  }
  // Break into lines: paragraphs, then words.
  struct Span {
    size_t from, to;
  };
  std::vector<Span> spans;
  size_t pos = 0;
  while (pos <= text.size() && spans.size() <= visibleCap) {
    size_t end = text.find_first_of(U"\r\n", pos);
    if (end == std::u32string::npos) end = text.size();
    size_t start = pos;
    while (wrap && start < end && spans.size() <= visibleCap) {
      size_t i = start, lastBreak = std::u32string::npos;
      int w = 0;
      while (i < end) {
        int cw = fi->Get(text[i]).advance;
        if (text[i] != ' ' && w + cw > limit && i > start) break;
        w += cw;
        if (text[i] == ' ') lastBreak = i + 1;
        ++i;
      }
      if (i >= end) break;
      size_t cut = lastBreak != std::u32string::npos ? lastBreak : i;
      spans.push_back({start, cut});
      start = cut;
      while (start < end && text[start] == ' ') ++start;
    }
    if (spans.size() > visibleCap) break;
    spans.push_back({start, end});
    if (end >= text.size()) break;
    // CR LF and LF CR are one break each.
    pos = end + (end + 1 < text.size() && text[end] != text[end + 1] && (text[end + 1] == '\r' || text[end + 1] == '\n') ? 2 : 1);
  }
  const size_t visible = std::min(spans.size(), visibleCap);
  const bool truncated = visible < spans.size();
  for (size_t li = 0; li < visible; ++li) {
    TextLine line;
    const size_t from = spans[li].from;
    size_t to = spans[li].to;
    while (to > from && text[to - 1] == ' ' && !(fmt.flags & StringFormatFlagsMeasureTrailingSpaces)) --to;
    const std::u32string_view shown = text.substr(from, to - from);
    const bool last = li + 1 == visible;
    if (fmt.trimming != StringTrimmingNone && ((last && truncated) || WiderThan(fi, shown, limit))) {
      // The last visible line of a text that goes on shows as much of the rest as fits.
      const std::u32string_view whole = last && truncated ? text.substr(from) : shown;
      int ul = underline - int(from);
      if (ul < 0 || ul >= int(whole.size())) ul = -1;
      line.text = Trimmed(fi, whole, fmt.trimming, last && truncated, limit, ul);
      line.underline = ul;
      for (char32_t& c : line.text)
        if (c == '\r' || c == '\n') c = ' ';
    } else {
      line.text = shown;
      if (underline >= int(from) && underline < int(to)) line.underline = underline - int(from);
    }
    line.width = width(line.text);
    out.maxWidth = std::max(out.maxWidth, line.width);
    out.lines.push_back(std::move(line));
  }
  if (visible > 0) {
    size_t lastTo = truncated ? spans[visible - 1].to : text.size();
    out.fitted = lastTo == 0 ? 0 : inputIndex(lastTo);
  }
  return out;
}

std::u32string Text32(const char16_t* text, int length) {
  std::u16string_view v = length < 0 ? std::u16string_view(text) : std::u16string_view(text, size_t(length));
  return gdi::WideToU32(v);
}

double AlignOffset(GpStringAlignment a, double room) {
  return a == StringAlignmentCenter ? room / 2 : a == StringAlignmentFar ? room : 0;
}

}  // namespace

GpStatus GdipDrawString(GpGraphics* g, const char16_t* text, int length, const GpFont* font, const GpRectF* box,
                        const GpStringFormat* format, const GpBrush* brush) {
  if (!g || !text || !font || !box || !brush) return InvalidParameter;
  GpStringFormat defaults;
  const GpStringFormat& fmt = format ? *format : defaults;
  gdi::FontInstance* fi = font->instance.get();
  TextLayout lay = Layout(Text32(text, length), fi, *box, fmt);
  // Text clipped to its layout box stays inside it; other text may run anywhere.
  bool boxed = !(fmt.flags & StringFormatFlagsNoClip) && box->Width > 0 && box->Height > 0;
  Scope s(g, false, boxed ? Widened(RectBox(box->X, box->Y, box->Width, box->Height), nullptr) : kEverywhere);
  if (!s.ok()) return InvalidParameter;
  cairo_t* cr = s.cr();
  if (!(fmt.flags & StringFormatFlagsNoClip) && box->Width > 0 && box->Height > 0) {
    cairo_rectangle(cr, box->X, box->Y, box->Width, box->Height);
    cairo_clip(cr);
  }
  brush->SetSource(cr);
  double total = double(lay.lines.size()) * lay.lineHeight;
  double y = box->Y + (box->Height > 0 ? AlignOffset(fmt.lineAlign, box->Height - total) : 0);
  static thread_local std::vector<cairo_glyph_t> glyphs;
  for (const TextLine& line : lay.lines) {
    double x = box->X + (box->Width > 0 ? AlignOffset(fmt.align, box->Width - line.width) : 0);
    double baseline = y + fi->ascent;
    double pen = x;
    size_t i = 0;
    while (i < line.text.size()) {
      bool fb = fi->Get(line.text[i]).fallback;
      glyphs.clear();
      while (i < line.text.size() && fi->Get(line.text[i]).fallback == fb) {
        const auto& gl = fi->Get(line.text[i]);
        glyphs.push_back({gl.index, pen, baseline});
        pen += gl.advance;
        ++i;
      }
      cairo_set_scaled_font(cr, fb ? fi->fallback : fi->font);
      cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    }
    auto bar = [&](double yy) {
      cairo_rectangle(cr, x, yy, line.width, fi->underlineThickness);
      cairo_fill(cr);
    };
    if (fi->underline) bar(baseline + fi->underlinePos);
    if (fi->strikeOut) bar(baseline - fi->strikePos);
    if (line.underline >= 0) {
      double ux = x + fi->Width(std::u32string_view(line.text).substr(0, line.underline));
      cairo_rectangle(cr, ux, baseline + fi->underlinePos, fi->Get(line.text[line.underline]).advance, 1);
      cairo_fill(cr);
    }
    y += lay.lineHeight;
  }
  return Ok;
}

GpStatus GdipMeasureString(GpGraphics* g, const char16_t* text, int length, const GpFont* font, const GpRectF* box,
                           const GpStringFormat* format, GpRectF* bounds, int* fitted, int* lines) {
  if (!g || !text || !font || !box || !bounds) return InvalidParameter;
  GpStringFormat defaults;
  const GpStringFormat& fmt = format ? *format : defaults;
  TextLayout lay = Layout(Text32(text, length), font->instance.get(), *box, fmt);
  double total = double(lay.lines.size()) * lay.lineHeight;
  double x = box->X + (box->Width > 0 ? AlignOffset(fmt.align, box->Width - lay.maxWidth) : 0);
  double y = box->Y + (box->Height > 0 ? AlignOffset(fmt.lineAlign, box->Height - total) : 0);
  double x1 = x + lay.maxWidth, y1 = y + total;
  // What DrawString clips away is not covered, so the box stays inside the layout rectangle.
  if (!(fmt.flags & StringFormatFlagsNoClip)) {
    if (box->Width > 0) {
      x = std::max<double>(x, box->X);
      x1 = std::min<double>(x1, double(box->X) + box->Width);
    }
    if (box->Height > 0) {
      y = std::max<double>(y, box->Y);
      y1 = std::min<double>(y1, double(box->Y) + box->Height);
    }
  }
  *bounds = GpRectF{REAL(x), REAL(y), REAL(std::max(0.0, x1 - x)), REAL(std::max(0.0, y1 - y))};
  if (fitted) *fitted = lay.fitted;
  if (lines) *lines = int(lay.lines.size());
  return Ok;
}

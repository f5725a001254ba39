// The metafile player's state: mapping, objects, DC stack, paths, clipping, and the drawing calls it
// makes on the target DC (always in the target's device pixels, with no mapping of its own).
#include "platform/graphics/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/ImageCodec.h"

namespace gfx::mf {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Target coordinates are kept within this range: the drawing layer's work grows with the size of
// a shape, so a point a damaged file puts millions of pixels away would cost seconds.
constexpr double kFar = 1 << 15;
// Work a whole play may do, whatever the destination (PlayLimits().Work): points drawn or put in
// a path (every flattened curve counts), rows crossed by polygon edges, rectangles of regions,
// characters. Pixels a whole play may cover, counted within the destination: every destination
// pixel painted this many times over, and at least PlayLimits().AreaFloor for a small destination.
constexpr long long kPaintsPerPixel = 64;
// Work of one call to the drawing layer, whatever it draws (its setup, clip and paint).
constexpr long long kCallWork = 64;
constexpr int kMaxPenWidth = 1000;
// Polygons of more points than this are filled from rows of pixels made here.
constexpr long long kFillerPoints = 4096;
// Segments of a wide pen drawn in one piece.
constexpr std::size_t kStrokePiece = 8;
constexpr int kMaxFontHeight = 2000;

// A whole number within [lo, hi]; what a damaged file makes of a value (infinite, not a number)
// becomes lo.
int Whole(double v, double lo, double hi) {
  if (!(v >= lo)) return int(lo);
  return int(std::lround(std::min(v, hi)));
}
int Clamp(double v) { return Whole(v, -kFar, kFar); }
long long Area(const RECT& r) { return r.IsEmpty() ? 0 : (long long)(r.right - r.left) * (r.bottom - r.top); }
POINT ToPoint(Pt p) { return POINT(Clamp(p.x), Clamp(p.y)); }

double Units(int mapMode) {
  // Millimetres per logical unit of the metric modes.
  switch (mapMode) {
    case 2: return 0.1;             // MM_LOMETRIC
    case 3: return 0.01;            // MM_HIMETRIC
    case 4: return 0.254;           // MM_LOENGLISH
    case 5: return 0.0254;          // MM_HIENGLISH
    case 6: return 25.4 / 1440.0;   // MM_TWIPS
    default: return 0;
  }
}

// Cubic Bezier p0..p3 appended (without p0), in pieces of about three pixels.
void Flatten(std::vector<Pt>& out, Pt p0, Pt p1, Pt p2, Pt p3) {
  double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
               std::hypot(p3.x - p2.x, p3.y - p2.y);
  int n = Whole(len / 3, 1, 64);
  for (int i = 1; i <= n; ++i) {
    double t = double(i) / n, u = 1 - t;
    out.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                   u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
  }
}

}  // namespace

float Rec::F32(std::size_t o) const {
  std::uint32_t v = U32(o);
  float f;
  std::memcpy(&f, &v, 4);
  return std::isfinite(f) ? f : 0.0f;
}

Affine Affine::Then(const Affine& n) const {
  return {n.a * a + n.c * b, n.b * a + n.d * b, n.a * c + n.c * d, n.b * c + n.d * d, n.a * e + n.c * f + n.e,
          n.b * e + n.d * f + n.f};
}

bool Affine::Invertible() const { return std::abs(a * d - b * c) > 1e-12; }

Region::~Region() {
  if (h) ::DeleteObject(h);
}

// ---- the player ----

Player::Player(HDC dc, const RECT& dest, Format format, const Metafile::Frame& frame, double pxPerMmX,
               double pxPerMmY, int objects)
    : dc_(dc), dest_(dest), format_(format), frame_(frame), pxPerMmX_(pxPerMmX), pxPerMmY_(pxPerMmY),
      objects_(std::size_t(std::clamp(objects, 0, 65535))), budget_(PlayLimits().Work) {
  // From here on the target is plain device pixels: the destination is converted once.
  POINT corners[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
  LPtoDP(dc_, corners, 2);
  saveLevel_ = ::SaveDC(dc_);
  ::SetMapMode(dc_, MM_TEXT);
  ::SetViewportOrgEx(dc_, 0, 0, nullptr);
  ::SetWindowOrgEx(dc_, 0, 0, nullptr);
  dest_ = RECT(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
               std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
  base_ = CreateRectRgn(dest_.left, dest_.top, dest_.right, dest_.bottom);
  HRGN caller = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(dc_, caller) == 1) CombineRgn(base_, base_, caller, RGN_AND);
  ::DeleteObject(caller);
  ::SelectClipRgn(dc_, base_);
  if (GetClipBox(dc_, &bounds_) == NULLREGION) bounds_ = RECT();
  area_ = std::max(PlayLimits().AreaFloor, kPaintsPerPixel * Area(bounds_));
  ::SetBkMode(dc_, OPAQUE);
  ::SetBkColor(dc_, 0xFFFFFF);
  ::SetTextColor(dc_, 0);
  ::SetPolyFillMode(dc_, ALTERNATE);
  ::SetROP2(dc_, R2_COPYPEN);
  ::SetTextAlign(dc_, 0);
  if (format_ == Format::Wmf) {
    // The window starts as the frame; the file's own window records usually repeat it.
    st_.mapMode = 8;  // MM_ANISOTROPIC
    st_.winOrg = {frame_.left, frame_.top};
    st_.winExt = {frame_.right - frame_.left, frame_.bottom - frame_.top};
  }
  MappingChanged();
}

Player::~Player() {
  ::RestoreDC(dc_, saveLevel_);
  for (HGDIOBJ o : made_) ::DeleteObject(o);
  if (base_) ::DeleteObject(base_);
}

double Player::ScaleX() const { return std::hypot(toTarget_.a, toTarget_.b); }
double Player::ScaleY() const { return std::hypot(toTarget_.c, toTarget_.d); }

void Player::MappingChanged() {
  // Page space -> the frame's space (EMF: reference device pixels; WMF: the window maps onto the frame).
  Affine page;
  const State& s = st_;
  const double mm = Units(s.mapMode);
  if (format_ == Format::Wmf) {
    if (s.mapMode == 7 || s.mapMode == 8) {
      double sx = s.winExt.x ? (frame_.right - frame_.left) / s.winExt.x : 1;
      double sy = s.winExt.y ? (frame_.bottom - frame_.top) / s.winExt.y : 1;
      if (s.mapMode == 7) {  // isotropic: the smaller scale both ways, signs kept
        double k = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(k, sx);
        sy = std::copysign(k, sy);
      }
      page = {sx, 0, 0, sy, frame_.left - s.winOrg.x * sx, frame_.top - s.winOrg.y * sy};
    } else if (mm > 0) {
      // Physical units: the frame's units are its own, so go through inches at 96 per inch.
      double k = mm / 25.4 * 96;
      page = {k, 0, 0, -k, -s.winOrg.x * k, s.winOrg.y * k};
    } else {
      page = {1, 0, 0, 1, -s.winOrg.x, -s.winOrg.y};
    }
  } else {
    double sx = 1, sy = 1;
    if (s.mapMode == 7 || s.mapMode == 8) {
      sx = s.winExt.x ? s.vpExt.x / s.winExt.x : 1;
      sy = s.winExt.y ? s.vpExt.y / s.winExt.y : 1;
      if (s.mapMode == 7) {
        double k = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(k, sx);
        sy = std::copysign(k, sy);
      }
    } else if (mm > 0) {
      sx = mm * pxPerMmX_;
      sy = -mm * pxPerMmY_;
    }
    page = {sx, 0, 0, sy, s.vpOrg.x - s.winOrg.x * sx, s.vpOrg.y - s.winOrg.y * sy};
  }
  // The frame's space -> the destination rectangle.
  double fw = frame_.right - frame_.left, fh = frame_.bottom - frame_.top;
  double kx = fw ? (dest_.right - dest_.left) / fw : 1, ky = fh ? (dest_.bottom - dest_.top) / fh : 1;
  Affine toDest{kx, 0, 0, ky, dest_.left - frame_.left * kx, dest_.top - frame_.top * ky};
  toTarget_ = s.world.Then(page).Then(toDest);
  dirty_ = true;
}

void Player::SetMapMode(int mode) {
  if (mode < 1 || mode > 8) return;
  st_.mapMode = mode;
  MappingChanged();
}
void Player::SetWindowOrg(double x, double y) {
  st_.winOrg = {x, y};
  MappingChanged();
}
void Player::SetWindowExt(double x, double y) {
  if (x == 0 || y == 0) return;
  st_.winExt = {x, y};
  MappingChanged();
}
void Player::SetViewportOrg(double x, double y) {
  st_.vpOrg = {x, y};
  MappingChanged();
}
void Player::SetViewportExt(double x, double y) {
  if (x == 0 || y == 0) return;
  st_.vpExt = {x, y};
  MappingChanged();
}
void Player::SetWorld(const Affine& w) {
  if (!w.Invertible()) return;
  st_.world = w;
  MappingChanged();
}

// ---- objects ----

void Player::PlaceObject(std::uint32_t index, Object obj) {
  if (index >= objects_.size()) return;
  objects_[index] = std::move(obj);
}

void Player::AddObject(Object obj) {
  for (Object& slot : objects_)
    if (slot.type == Object::None) {
      slot = std::move(obj);
      return;
    }
}

void Player::SelectStock(int stock) {
  switch (stock) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH: {
      static const COLORREF greys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
      st_.brush = BrushDef{BS_SOLID, greys[stock], 0, nullptr, 0, 0};
      break;
    }
    case NULL_BRUSH: st_.brush = BrushDef{BS_NULL, 0, 0, nullptr, 0, 0}; break;
    case WHITE_PEN: st_.pen = PenDef{PS_SOLID, 0, 0xFFFFFF, false}; break;
    case BLACK_PEN: st_.pen = PenDef{PS_SOLID, 0, 0, false}; break;
    case NULL_PEN: st_.pen = PenDef{PS_NULL, 0, 0, true}; break;
    case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case ANSI_VAR_FONT: case SYSTEM_FONT: case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
      st_.font = FontDef{};
      break;
    default: return;
  }
  dirty_ = true;
}

void Player::SelectObject(std::uint32_t index) {
  if (index & 0x80000000u) {
    SelectStock(int(index & 0x7FFFFFFF));
    return;
  }
  if (index >= objects_.size()) return;
  const Object& o = objects_[index];
  switch (o.type) {
    case Object::Pen: st_.pen = o.pen; break;
    case Object::Brush: st_.brush = o.brush; break;
    case Object::Font: st_.font = o.font; break;
    default: return;
  }
  dirty_ = true;
}

void Player::DeleteObject(std::uint32_t index) {
  // A selected object stays in use: the state holds its own copy.
  if (index < objects_.size()) objects_[index] = Object{};
}

// ---- the DC stack ----

void Player::SaveDC() {
  if (saved_.size() >= 1024) return;
  saved_.push_back(st_);
}

void Player::RestoreDC(int which) {
  int depth = int(saved_.size());
  int target = which < 0 ? depth + which : which - 1;  // the level to return to, counted from 0
  if (target < 0 || target >= depth) return;
  st_ = saved_[std::size_t(target)];
  saved_.resize(std::size_t(target));
  SelectClip(st_.clip ? st_.clip->h : base_);
  MappingChanged();
}

// ---- realising the state on the target ----

void Player::Realize() {
  if (!dirty_) return;
  dirty_ = false;
  auto keep = [&](HGDIOBJ o) {
    if (o) made_.push_back(o);
    return o;
  };
  // Objects made for an earlier state are deleted once no longer selected.
  std::vector<HGDIOBJ> old;
  old.swap(made_);
  const State& s = st_;
  const double scale = std::sqrt(ScaleX() * ScaleY());
  penWidth_ = 0;
  if (s.pen.null || (s.pen.style & PS_STYLE_MASK) == PS_NULL) {
    pen_ = ::GetStockObject(NULL_PEN);
  } else {
    int w = Whole(s.pen.width * scale, 0, kMaxPenWidth);
    int style = s.pen.style & PS_STYLE_MASK;
    if (style == PS_USERSTYLE || style == PS_ALTERNATE || style == PS_INSIDEFRAME) style = PS_SOLID;
    penWidth_ = std::max(w, 1);
    penDashed_ = style != PS_SOLID;
    penMiter_ = (s.pen.style & 0xF000) == PS_JOIN_MITER;
    if (w <= 1) {
      pen_ = keep(CreatePen(style, 1, s.pen.color));
    } else {
      LOGBRUSH lb{BS_SOLID, s.pen.color, 0};
      pen_ = keep(ExtCreatePen(DWORD(PS_GEOMETRIC | style | (s.pen.style & 0xFF00)), DWORD(w), &lb, 0, nullptr));
    }
  }
  switch (s.brush.style) {
    case BS_NULL: brush_ = ::GetStockObject(NULL_BRUSH); break;
    case BS_HATCHED: brush_ = keep(CreateHatchBrush(s.brush.hatch, s.brush.color)); break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
      if (s.brush.pattern && s.brush.patternW > 0 && s.brush.patternH > 0) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), s.brush.patternW, -s.brush.patternH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bmp && bits) {
          std::memcpy(bits, s.brush.pattern->data(), s.brush.pattern->size() * 4);
          brush_ = keep(CreatePatternBrush(bmp));
        } else {
          brush_ = keep(CreateSolidBrush(s.brush.color));
        }
        if (bmp) ::DeleteObject(bmp);
        break;
      }
      [[fallthrough]];
    default: brush_ = keep(CreateSolidBrush(s.brush.color)); break;
  }
  LOGFONTA lf = s.font.lf;
  double h = std::abs(lf.lfHeight * ScaleY());
  lf.lfHeight = lf.lfHeight == 0 ? -12 : (lf.lfHeight < 0 ? -1 : 1) * Whole(h, 1, kMaxFontHeight);
  fontHeight_ = std::abs(lf.lfHeight);
  lf.lfWidth = Whole(std::abs(lf.lfWidth * ScaleX()), 0, kMaxFontHeight);
  // A mapping that mirrors one axis turns angles the other way.
  if ((toTarget_.a * toTarget_.d - toTarget_.b * toTarget_.c) < 0) {
    lf.lfEscapement = -lf.lfEscapement;
    lf.lfOrientation = -lf.lfOrientation;
  }
  if (!lf.lfFaceName[0]) std::strcpy(lf.lfFaceName, "Arial");
  font_ = keep(CreateFontIndirect(&lf));
  ::SelectObject(dc_, pen_);
  ::SelectObject(dc_, brush_);
  ::SelectObject(dc_, font_);
  for (HGDIOBJ o : old) ::DeleteObject(o);
  ::SetTextColor(dc_, s.textColor);
  ::SetBkColor(dc_, s.bkColor);
  ::SetBkMode(dc_, s.bkMode == TRANSPARENT ? TRANSPARENT : OPAQUE);
  ::SetPolyFillMode(dc_, s.polyFill == WINDING ? WINDING : ALTERNATE);
  ::SetROP2(dc_, std::clamp(s.rop2, int(R2_BLACK), int(R2_WHITE)));
}

// ---- shapes ----

std::vector<Pt> Player::EllipsePoints(Pt a, Pt b, double from, double sweep, bool full) const {
  Pt c{(a.x + b.x) / 2, (a.y + b.y) / 2};
  double rx = std::abs(b.x - a.x) / 2, ry = std::abs(b.y - a.y) / 2;
  double around = 2 * kPi * std::max(rx * ScaleX(), ry * ScaleY());
  int n = Whole(around / 3 * std::abs(sweep) / (2 * kPi), 4, 512);
  std::vector<Pt> pts;
  pts.reserve(std::size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    if (full && i == n) break;
    double t = from + sweep * i / n;
    pts.push_back(ToTarget({c.x + rx * std::cos(t), c.y - ry * std::sin(t)}));
  }
  return pts;
}

// ---- what the work costs ----

long long Player::Visible(double l, double t, double r, double b) const {
  const double x0 = std::max<double>(std::min(l, r), bounds_.left), x1 = std::min<double>(std::max(l, r), bounds_.right);
  const double y0 = std::max<double>(std::min(t, b), bounds_.top), y1 = std::min<double>(std::max(t, b), bounds_.bottom);
  if (!(x1 > x0 && y1 > y0)) return 0;
  return (long long)std::ceil(x1 - x0) * (long long)std::ceil(y1 - y0);
}

bool Player::Spend(long long work, long long area) {
  if (work > budget_ || area > area_) {
    // More than any picture needs: nothing more of this play is drawn.
    budget_ = 0;
    area_ = 0;
    return false;
  }
  budget_ -= work;
  area_ -= area;
  return true;
}

bool Player::SpendShape(Pt p, Pt q) {
  const double half = penWidth_ / 2.0;
  return Spend(kCallWork + penWidth_, Visible(p.x - half, p.y - half, q.x + half, q.y + half));
}

// ---- paths ----

void Player::AddToPath(std::vector<Figure> figs) {
  for (Figure& f : figs) {
    if (!Spend((long long)f.pts.size(), 0)) return;
    path_.push_back(std::move(f));
  }
}

void Player::ContinuePath(const Figure& f) {
  if (f.pts.empty() || !Spend((long long)f.pts.size(), 0)) return;
  if (path_.empty() || path_.back().closed) path_.push_back(Figure{{f.pts[0]}, false});
  path_.back().pts.insert(path_.back().pts.end(), f.pts.begin() + 1, f.pts.end());
}

// ---- drawing the figures ----

void Player::FillFigures(const std::vector<Figure>& figs) {
  std::vector<POINT> pts;
  std::vector<int> counts;
  double l = kFar, t = kFar, r = -kFar, b = -kFar;
  for (const Figure& f : figs) {
    if (f.pts.size() < 3) continue;
    for (Pt p : f.pts) {
      pts.push_back(ToPoint(p));
      l = std::min<double>(l, pts.back().x);
      r = std::max<double>(r, pts.back().x);
      t = std::min<double>(t, pts.back().y);
      b = std::max<double>(b, pts.back().y);
    }
    counts.push_back(int(f.pts.size()));
  }
  if (counts.empty()) return;
  // The drawing layer's work is the rows its edges cross within the destination, the pixels, and
  // for its polygon filler the crossings of edges with one another, which a polygon of many
  // points can make by the square of their number. Such a polygon is made rows of pixels here
  // (sorted crossings, row by row, within the destination) and those are filled.
  const long long points = (long long)pts.size(), area = Visible(l, t, r, b);
  const long long crossings = gdi::PolygonCrossings(pts.data(), counts.data(), int(counts.size()), bounds_);
  const bool many = points > kFillerPoints;
  if (many && st_.rop2 == R2_COPYPEN) {
    if (!Spend(kCallWork + points + 2 * crossings, area)) return;
    HRGN rgn = gdi::RegionOfRects(gdi::PolygonRects(pts.data(), counts.data(), int(counts.size()),
                                                    st_.polyFill == WINDING ? WINDING : ALTERNATE, bounds_));
    ::PaintRgn(dc_, rgn);
    ::DeleteObject(rgn);
    return;
  }
  if (!Spend(kCallWork + points + crossings + (many ? points * points / 2 : 0), area)) return;
  HGDIOBJ pen = ::SelectObject(dc_, ::GetStockObject(NULL_PEN));
  ::PolyPolygon(dc_, pts.data(), counts.data(), int(counts.size()));
  ::SelectObject(dc_, pen);
}

void Player::StrokeFigures(const std::vector<Figure>& figs) {
  if (penWidth_ <= 0) return;
  const double w = penWidth_;
  // How far from a segment the pen can paint: half its width, a square cap's corner, a miter's spike.
  const double reach = w <= 1 ? 1 : w / 2 * (penMiter_ ? 10 : 1.5) + 2;
  // A segment's work: a one-pixel line walks every pixel of a segment that touches the destination;
  // a wide pen paints the segment's width along it and a join or cap of its width at its end, and a
  // dashed one makes a piece per dash.
  auto cost = [&](POINT a, POINT c, long long& work, long long& area) {
    const double len = std::max(std::abs(double(c.x) - a.x), std::abs(double(c.y) - a.y));
    const double l = std::min(a.x, c.x), r = std::max(a.x, c.x), t = std::min(a.y, c.y), b = std::max(a.y, c.y);
    const bool touches = Visible(l - reach, t - reach, r + reach, b + reach) > 0;
    if (w <= 1) {
      work += 1 + (touches ? (long long)len / 16 : 0);
      return touches;
    }
    work += 1 + (long long)w + (penDashed_ ? (long long)(len / w) : 0);
    const double length = std::hypot(double(c.x) - a.x, double(c.y) - a.y);
    area += std::min<long long>(Visible(l - w / 2, t - w / 2, r + w / 2, b + w / 2), (long long)((length + w) * w));
    return touches || penDashed_;
  };
  // A dashed pen keeps its dash phase, and a raster operation other than a copy its single pass
  // over overlapping pixels, only when the figure is drawn whole.
  const bool whole = penDashed_ || st_.rop2 != R2_COPYPEN;
  struct Run {
    std::vector<POINT> pts;
    bool closed;
  };
  std::vector<Run> runs;
  long long work = 0, area = 0;
  for (const Figure& f : figs) {
    std::vector<POINT> pts;
    for (Pt p : f.pts) pts.push_back(ToPoint(p));
    if (pts.size() < 2) continue;
    const bool closed = f.closed && pts.size() >= 3;
    const std::size_t segments = closed ? pts.size() : pts.size() - 1;
    std::vector<bool> kept(segments);
    std::size_t dropped = segments;  // some segment left out, if any
    for (std::size_t i = 0; i < segments; ++i) {
      kept[i] = cost(pts[i], pts[(i + 1) % pts.size()], work, area) || whole;
      if (!kept[i]) dropped = i;
    }
    if (dropped == segments) {
      runs.push_back({std::move(pts), closed});
      continue;
    }
    // Segments that cannot reach the destination are left out, and the rest drawn as open runs
    // (starting after a left-out one, so that a closed figure's run over its first point stays one).
    const std::size_t first = closed ? dropped + 1 : 0;
    std::vector<POINT> run;
    for (std::size_t k = 0; k < segments; ++k) {
      const std::size_t i = (first + k) % segments;
      if (kept[i]) {
        if (run.empty()) run.push_back(pts[i]);
        run.push_back(pts[(i + 1) % pts.size()]);
      } else if (!run.empty()) {
        runs.push_back({std::move(run), false});
        run.clear();
      }
    }
    if (!run.empty()) runs.push_back({std::move(run), false});
  }
  if (runs.empty()) return;
  // A wide pen's outline is filled as one polygon, whose edges can cross one another by the square
  // of their number. A solid pen that copies is drawn a few segments at a time instead, each piece
  // reaching one segment into the next so that every join is drawn (an end where a join was adds
  // nothing beyond it, or a square cap's corner). Anything else is drawn whole and pays that square.
  const bool pieces = w > 1 && !whole;
  if (w > 1 && !pieces) {
    long long edges = 0;
    for (const Run& r : runs) edges += (long long)r.pts.size() * (1 + (long long)(w / 8));
    work += edges * edges / 2;
  }
  for (const Run& r : runs) work += kCallWork * (pieces ? 1 + (long long)(r.pts.size() / kStrokePiece) : 1);
  if (!Spend(work, area)) return;
  HGDIOBJ brush = ::SelectObject(dc_, ::GetStockObject(NULL_BRUSH));
  for (Run& r : runs) {
    if (!pieces) {
      if (r.closed) ::Polygon(dc_, r.pts.data(), int(r.pts.size()));
      else ::Polyline(dc_, r.pts.data(), int(r.pts.size()));
      continue;
    }
    if (r.closed) {
      r.pts.push_back(r.pts[0]);
      r.pts.push_back(r.pts[1]);  // the join at the first point
    }
    const std::size_t segments = r.pts.size() - 1;
    for (std::size_t at = 0; at < segments; at += kStrokePiece)
      ::Polyline(dc_, r.pts.data() + at, int(std::min(kStrokePiece + 1, segments - at) + 1));
  }
  ::SelectObject(dc_, brush);
}

void Player::Shape(std::vector<Figure> figs, bool fill) {
  if (pathOpen_) {
    AddToPath(std::move(figs));
    return;
  }
  Realize();
  // Filled, then outlined, as the GDI shape is.
  if (fill) {
    for (Figure& f : figs) f.closed = true;
    FillFigures(figs);
  }
  StrokeFigures(figs);
}

void Player::Shape(Figure f, bool fill) {
  std::vector<Figure> figs;
  figs.push_back(std::move(f));
  Shape(std::move(figs), fill);
}

void Player::MoveTo(Pt p) {
  st_.cp = p;
  if (pathOpen_) AddToPath({Figure{{ToTarget(p)}, false}});
}

void Player::LineTo(Pt p) { PolylineTo({p}); }

void Player::PolylineTo(const std::vector<Pt>& pts) {
  if (pts.empty()) return;
  Figure f{{ToTarget(st_.cp)}, false};
  f.pts.reserve(pts.size() + 1);
  for (Pt p : pts) f.pts.push_back(ToTarget(p));
  if (pathOpen_) ContinuePath(f);
  else Shape(std::move(f), false);
  st_.cp = pts.back();
}

void Player::Polyline(const std::vector<Pt>& pts) {
  if (pts.size() < 2) return;
  Figure f;
  f.pts.reserve(pts.size());
  for (Pt p : pts) f.pts.push_back(ToTarget(p));
  Shape(std::move(f), false);
}

void Player::Polygon(const std::vector<std::vector<Pt>>& polys) {
  std::vector<Figure> figs;
  for (const auto& poly : polys) {
    if (poly.size() < 2) continue;
    Figure f{{}, true};
    f.pts.reserve(poly.size());
    for (Pt p : poly) f.pts.push_back(ToTarget(p));
    figs.push_back(std::move(f));
  }
  Shape(std::move(figs), true);
}

void Player::PolyBezier(const std::vector<Pt>& pts) {
  if (pts.size() < 4) return;
  st_.cp = pts[0];
  PolyBezierTo(std::vector<Pt>(pts.begin() + 1, pts.end()));
}

void Player::PolyBezierTo(const std::vector<Pt>& pts) {
  if (pts.size() < 3) return;
  Figure f{{ToTarget(st_.cp)}, false};
  // Flattening stops where the points would outrun the budget anyway: in a path each costs one,
  // drawn it costs at least a segment of the pen.
  if (!pathOpen_) Realize();
  const long long each = pathOpen_ ? 1 : 1 + penWidth_;
  for (std::size_t i = 0; i + 2 < pts.size() && (long long)f.pts.size() * each < budget_; i += 3) {
    Flatten(f.pts, f.pts.back(), ToTarget(pts[i]), ToTarget(pts[i + 1]), ToTarget(pts[i + 2]));
    st_.cp = pts[i + 2];
  }
  if (pathOpen_) ContinuePath(f);
  else Shape(std::move(f), false);
}

void Player::Rectangle(Pt a, Pt b) {
  const bool axisAligned = toTarget_.b == 0 && toTarget_.c == 0;
  if (!pathOpen_ && axisAligned) {
    Realize();
    Pt p = ToTarget(a), q = ToTarget(b);
    if (!SpendShape(p, q)) return;
    ::Rectangle(dc_, Clamp(std::min(p.x, q.x)), Clamp(std::min(p.y, q.y)), Clamp(std::max(p.x, q.x)),
                Clamp(std::max(p.y, q.y)));
    return;
  }
  Polygon({{a, {b.x, a.y}, b, {a.x, b.y}}});
}

void Player::RoundRect(Pt a, Pt b, double w, double h) {
  const bool axisAligned = toTarget_.b == 0 && toTarget_.c == 0;
  if (!pathOpen_ && axisAligned) {
    Realize();
    Pt p = ToTarget(a), q = ToTarget(b);
    if (!SpendShape(p, q)) return;
    ::RoundRect(dc_, Clamp(std::min(p.x, q.x)), Clamp(std::min(p.y, q.y)), Clamp(std::max(p.x, q.x)),
                Clamp(std::max(p.y, q.y)), Clamp(std::abs(w * ScaleX())), Clamp(std::abs(h * ScaleY())));
    return;
  }
  double l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bo = std::max(a.y, b.y);
  double rw = std::min(std::abs(w), r - l), rh = std::min(std::abs(h), bo - t);
  Figure f{{}, true};
  auto corner = [&](double cx, double cy, double from) {
    auto q = EllipsePoints({cx - rw / 2, cy - rh / 2}, {cx + rw / 2, cy + rh / 2}, from, kPi / 2, false);
    f.pts.insert(f.pts.end(), q.begin(), q.end());
  };
  corner(r - rw / 2, t + rh / 2, 0);
  corner(l + rw / 2, t + rh / 2, kPi / 2);
  corner(l + rw / 2, bo - rh / 2, kPi);
  corner(r - rw / 2, bo - rh / 2, 3 * kPi / 2);
  Shape(std::move(f), true);
}

void Player::Ellipse(Pt a, Pt b) {
  const bool axisAligned = toTarget_.b == 0 && toTarget_.c == 0;
  if (!pathOpen_ && axisAligned) {
    Realize();
    Pt p = ToTarget(a), q = ToTarget(b);
    if (!SpendShape(p, q)) return;
    ::Ellipse(dc_, Clamp(std::min(p.x, q.x)), Clamp(std::min(p.y, q.y)), Clamp(std::max(p.x, q.x)),
              Clamp(std::max(p.y, q.y)));
    return;
  }
  Shape(Figure{EllipsePoints(a, b, 0, 2 * kPi, true), true}, true);
}

void Player::Arc(ArcKind kind, Pt a, Pt b, Pt start, Pt end) {
  Pt c{(a.x + b.x) / 2, (a.y + b.y) / 2};
  double rx = std::abs(b.x - a.x) / 2, ry = std::abs(b.y - a.y) / 2;
  if (rx <= 0 || ry <= 0) return;
  // Angles counter-clockwise as seen with y downwards.
  double t0 = std::atan2(-(start.y - c.y) / ry, (start.x - c.x) / rx);
  double t1 = std::atan2(-(end.y - c.y) / ry, (end.x - c.x) / rx);
  double sweep = t1 - t0;
  if (st_.clockwise) {
    while (sweep >= 0) sweep -= 2 * kPi;
  } else {
    while (sweep <= 0) sweep += 2 * kPi;
  }
  std::vector<Pt> pts = EllipsePoints(a, b, t0, sweep, false);
  switch (kind) {
    case ArcKind::Arc: Shape(Figure{std::move(pts), false}, false); break;
    case ArcKind::ArcTo: {
      Figure f{{ToTarget(st_.cp)}, false};
      f.pts.insert(f.pts.end(), pts.begin(), pts.end());
      if (pathOpen_) ContinuePath(f);
      else Shape(std::move(f), false);
      st_.cp = {c.x + rx * std::cos(t0 + sweep), c.y - ry * std::sin(t0 + sweep)};
      break;
    }
    case ArcKind::Pie: pts.push_back(ToTarget(c)); Shape(Figure{std::move(pts), true}, true); break;
    case ArcKind::Chord: Shape(Figure{std::move(pts), true}, true); break;
  }
}

void Player::AngleArc(Pt c, double r, double startDeg, double sweepDeg) {
  if (!(r > 0) || !std::isfinite(startDeg) || !std::isfinite(sweepDeg)) return;
  const double from = startDeg * kPi / 180, sweep = std::clamp(sweepDeg, -3600.0, 3600.0) * kPi / 180;
  std::vector<Pt> arc = EllipsePoints({c.x - r, c.y - r}, {c.x + r, c.y + r}, from, sweep, false);
  Figure f{{ToTarget(st_.cp)}, false};
  f.pts.insert(f.pts.end(), arc.begin(), arc.end());
  if (pathOpen_) ContinuePath(f);
  else Shape(std::move(f), false);
  st_.cp = {c.x + r * std::cos(from + sweep), c.y - r * std::sin(from + sweep)};
}

void Player::SetPixel(Pt p, COLORREF c) {
  if (pathOpen_) return;
  POINT q = ToPoint(ToTarget(p));
  if (!Spend(1, 1)) return;
  ::SetPixelV(dc_, q.x, q.y, c);
}

void Player::Text(Pt at, UINT options, const RECT* rect, const std::u16string& text, const std::vector<int>& dx) {
  if (pathOpen_ || text.size() > 8192) return;
  Realize();
  const bool updateCp = (st_.textAlign & TA_UPDATECP) != 0;
  Pt ref = ToTarget(updateCp ? st_.cp : at);
  ::SetTextAlign(dc_, st_.textAlign & ~UINT(TA_UPDATECP));
  RECT r{};
  if (rect) {
    Pt p = ToTarget({double(rect->left), double(rect->top)}), q = ToTarget({double(rect->right), double(rect->bottom)});
    r = RECT(Clamp(std::min(p.x, q.x)), Clamp(std::min(p.y, q.y)), Clamp(std::max(p.x, q.x)), Clamp(std::max(p.y, q.y)));
  }
  // The drawing layer makes an image of each character it has not drawn at that size, however
  // little of it shows: a character costs work by its square; the characters paint their boxes of
  // the font's height, at most the whole destination, and an opaque box its pixels.
  std::u16string distinct = text;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const long long square = (long long)fontHeight_ * fontHeight_;
  const long long work = kCallWork + (long long)text.size() + (long long)distinct.size() * square / 64;
  const long long area = std::min((long long)text.size() * square, Area(bounds_)) + (rect ? Visible(r.left, r.top, r.right, r.bottom) : 0);
  if (!Spend(work, area)) return;
  std::vector<int> scaled;
  const bool haveDx = dx.size() >= text.size() && !text.empty();
  if (haveDx) {
    // Advances accumulate before rounding, so long runs do not drift.
    double sum = 0;
    int placed = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      sum += dx[i] * ScaleX();
      int next = Clamp(sum);
      scaled.push_back(next - placed);
      placed = next;
    }
  }
  POINT p = ToPoint(ref);
  UINT opts = options & (ETO_OPAQUE | ETO_CLIPPED);
  ::ExtTextOutW(dc_, p.x, p.y, opts, rect ? &r : nullptr, text.data(), UINT(text.size()),
                haveDx ? scaled.data() : nullptr);
  if (updateCp) {
    double adv = 0;
    if (haveDx) {
      for (std::size_t i = 0; i < text.size(); ++i) adv += dx[i];
    } else {
      SIZE sz{};
      GetTextExtentPoint32W(dc_, text.data(), int(text.size()), &sz);
      adv = ScaleX() > 0 ? sz.cx / ScaleX() : 0;
    }
    st_.cp.x += adv;
  }
}

void Player::Bitmap(Pt a, Pt b, const Pixels& px, int sx, int sy, int sw, int sh, DWORD rop,
                    std::optional<Blend> blend) {
  if (pathOpen_ || px.w <= 0 || px.h <= 0) return;
  // The source rectangle, mirrored when its size is negative, kept inside the picture (first within
  // a range where the sums below cannot overflow).
  constexpr int kRange = 1 << 24;
  sx = std::clamp(sx, -kRange, kRange);
  sy = std::clamp(sy, -kRange, kRange);
  sw = std::clamp(sw, -kRange, kRange);
  sh = std::clamp(sh, -kRange, kRange);
  bool flipX = sw < 0, flipY = sh < 0;
  if (flipX) {
    sx += sw;
    sw = -sw;
  }
  if (flipY) {
    sy += sh;
    sh = -sh;
  }
  sx = std::clamp(sx, 0, px.w);
  sy = std::clamp(sy, 0, px.h);
  sw = std::min(sw, px.w - sx);
  sh = std::min(sh, px.h - sy);
  if (sw <= 0 || sh <= 0) return;
  Pt p = ToTarget(a), q = ToTarget(b);
  if (p.x > q.x) {
    std::swap(p.x, q.x);
    flipX = !flipX;
  }
  if (p.y > q.y) {
    std::swap(p.y, q.y);
    flipY = !flipY;
  }
  int x0 = Clamp(p.x), y0 = Clamp(p.y), x1 = Clamp(q.x), y1 = Clamp(q.y);
  if (x1 <= x0 || y1 <= y0) return;
  if (!Spend(kCallWork + (long long)sw * sh / 16, Visible(x0, y0, x1, y1))) return;
  const bool keepAlpha = blend ? blend->srcAlpha : px.gaps && rop == SRCCOPY;
  std::vector<std::uint32_t> bits(std::size_t(sw) * sh);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      int fx = flipX ? sw - 1 - x : x, fy = flipY ? sh - 1 - y : y;
      std::uint32_t c = px.px[std::size_t(sy + fy) * px.w + sx + fx];
      // A plain DIB blit copies colours only; a blend with per-pixel alpha takes them premultiplied,
      // and so does the copy of runs with gaps (fully transparent or opaque).
      bits[std::size_t(y) * sw + x] = keepAlpha ? c : (c | 0xFF000000u);
    }
  Realize();
  // Premultiplied pixels blended over the target at (x, y), stretched to dw x dh.
  auto blendBits = [&](const std::vector<std::uint32_t>& pm, int w, int h, int x, int y, int dw, int dh, Blend how) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* dib = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &dib, nullptr, 0);
    if (!bmp || !dib) {
      if (bmp) ::DeleteObject(bmp);
      return;
    }
    std::memcpy(dib, pm.data(), pm.size() * 4);
    HDC mem = CreateCompatibleDC(dc_);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    const BLENDFUNCTION bf{AC_SRC_OVER, 0, BYTE(std::clamp(how.constant, 0, 255)), BYTE(how.srcAlpha ? AC_SRC_ALPHA : 0)};
    ::AlphaBlend(dc_, x, y, dw, dh, mem, 0, 0, w, h, bf);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bmp);
  };
  if (blend) {
    blendBits(bits, sw, sh, x0, y0, x1 - x0, y1 - y0, *blend);
    return;
  }
  if (px.gaps && rop == SRCCOPY) {
    // A plain copy of runs leaves what lies below where they skipped: the visible part is stretched
    // here pixel by pixel, as the copy would (no smoothing), and laid over the target unscaled.
    RECT vis;
    const RECT full(x0, y0, x1, y1);
    if (!IntersectRect(&vis, &full, &dest_)) return;
    const int vw = vis.right - vis.left, vh = vis.bottom - vis.top;
    std::vector<std::uint32_t> visible(std::size_t(vw) * vh);
    for (int y = 0; y < vh; ++y) {
      const int from = int(((vis.top - y0 + y) + 0.5) * sh / (y1 - y0));
      for (int x = 0; x < vw; ++x)
        visible[std::size_t(y) * vw + x] = bits[std::size_t(from) * sw + int(((vis.left - x0 + x) + 0.5) * sw / (x1 - x0))];
    }
    blendBits(visible, vw, vh, vis.left, vis.top, vw, vh, Blend{255, true});
    return;
  }
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), sw, -sh, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  ::StretchDIBits(dc_, x0, y0, x1 - x0, y1 - y0, 0, 0, sw, sh, bits.data(), &info, DIB_RGB_COLORS, rop);
}

bool Player::DecodeDib(const Rec& r, std::size_t bmiOff, std::size_t bmiSize, std::size_t bitsOff, std::size_t bitsSize,
                       Pixels& out) {
  if (!r.Has(bmiOff, bmiSize) || !r.Has(bitsOff, bitsSize) || bitsSize == 0) return false;
  const unsigned char* bmi = r.p + bmiOff;
  const unsigned char* bits = r.p + bitsOff;
  // A pixel decoded costs what one drawn does.
  const std::uint64_t pixels = DibDeclaredPixels(bmi, bmiSize, bits, bitsSize);
  if (pixels == 0 || !Spend(kCallWork + (long long)(pixels / 16), 0)) return false;
  DecodedImage img;
  std::string error;
  if (!gfx::DecodeDib(bmi, bmiSize, bits, bitsSize, img, error)) return false;
  const std::uint32_t compression = bmiSize >= 20 ? Rec{bmi, bmiSize}.U32(16) : 0;
  out.gaps = (compression == 1 || compression == 2) && img.hasAlpha;  // runs of 8-bit or 4-bit indices
  out.w = img.width;
  out.h = img.height;
  out.px = std::move(img.pixels);
  return true;
}

bool Player::DecodePackedDib(const Rec& r, std::size_t off, Pixels& out) {
  const std::size_t info = r.Has(off, 4) ? PackedDibInfoSize(r.p + off, r.n - off) : 0;
  return info > 0 && DecodeDib(r, off, info, off + info, r.n - off - info, out);
}

void Player::PatBlt(Pt a, Pt b, DWORD rop) {
  if (pathOpen_) return;
  Realize();
  Pt p = ToTarget(a), q = ToTarget(b);
  int x0 = Clamp(std::min(p.x, q.x)), y0 = Clamp(std::min(p.y, q.y));
  if (!Spend(kCallWork, Visible(p.x, p.y, q.x, q.y))) return;
  ::PatBlt(dc_, x0, y0, Clamp(std::max(p.x, q.x)) - x0, Clamp(std::max(p.y, q.y)) - y0, rop);
}

void Player::FillRegionRects(const std::vector<RECT>& rects, std::optional<std::uint32_t> brushIndex) {
  if (pathOpen_) return;
  State keep = st_;
  const bool own = brushIndex && *brushIndex < objects_.size() && objects_[*brushIndex].type == Object::Brush;
  if (own) {
    st_.brush = objects_[*brushIndex].brush;
    dirty_ = true;
  }
  Realize();
  // Device units of the reference device: only the frame's mapping applies.
  double fw = frame_.right - frame_.left, fh = frame_.bottom - frame_.top;
  double kx = fw ? (dest_.right - dest_.left) / fw : 1, ky = fh ? (dest_.bottom - dest_.top) / fh : 1;
  HGDIOBJ pen = ::SelectObject(dc_, ::GetStockObject(NULL_PEN));
  for (const RECT& r : rects) {
    int l = Clamp(dest_.left + (r.left - frame_.left) * kx), t = Clamp(dest_.top + (r.top - frame_.top) * ky);
    int rr = Clamp(dest_.left + (r.right - frame_.left) * kx), b = Clamp(dest_.top + (r.bottom - frame_.top) * ky);
    const long long visible = Visible(l, t, rr + 1, b + 1);
    if (!Spend(visible > 0 ? kCallWork : 1, visible)) break;
    if (visible > 0) ::Rectangle(dc_, l, t, rr + 1, b + 1);
  }
  ::SelectObject(dc_, pen);
  if (own) {
    st_ = keep;
    dirty_ = true;
  }
}

// ---- paths ----

void Player::BeginPath() {
  path_.clear();
  pathOpen_ = true;
}

void Player::AbortPath() {
  path_.clear();
  pathOpen_ = false;
}

void Player::CloseFigure() {
  if (!path_.empty()) path_.back().closed = true;
}

void Player::FillPath(bool stroke, bool fill) {
  pathOpen_ = false;
  std::vector<Figure> figs;
  figs.swap(path_);
  Realize();
  if (fill) FillFigures(figs);
  if (stroke) StrokeFigures(figs);
}

void Player::SelectClipPath(int mode) {
  pathOpen_ = false;
  std::vector<POINT> pts;
  std::vector<int> counts;
  for (const Figure& f : path_) {
    if (f.pts.size() < 3) continue;
    for (Pt p : f.pts) pts.push_back(ToPoint(p));
    counts.push_back(int(f.pts.size()));
  }
  path_.clear();
  // The figures together by the fill mode, made a region only where the play can draw: the work
  // follows the destination, not how far the path reaches.
  const int n = int(counts.size());
  if (!Spend((long long)pts.size() + gdi::PolygonCrossings(pts.data(), counts.data(), n, bounds_), 0)) return;
  HRGN rgn = gdi::RegionOfRects(
      gdi::PolygonRects(pts.data(), counts.data(), n, st_.polyFill == WINDING ? WINDING : ALTERNATE, bounds_));
  ApplyClip(rgn, mode);
  ::DeleteObject(rgn);
}

// ---- clipping ----

HRGN Player::BaseClipCopy() const {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(r, st_.clip ? st_.clip->h : base_, nullptr, RGN_COPY);
  return r;
}

void Player::ApplyClip(HRGN rgn, int mode) {
  HRGN next = nullptr;
  if (mode == RGN_COPY) {
    next = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(next, rgn, nullptr, RGN_COPY);
  } else if (mode >= RGN_AND && mode <= RGN_DIFF) {
    next = BaseClipCopy();
    CombineRgn(next, next, rgn, mode);
  } else {
    return;
  }
  CombineRgn(next, next, base_, RGN_AND);  // never past the destination or the caller's clip
  st_.clip = std::make_shared<Region>(next);
  SelectClip(next);
}

void Player::SelectClip(HRGN rgn) {
  // Selecting a region copies its rectangles, and drawing under it walks them.
  const auto* r = gdi::As<gdi::Region>(rgn, gdi::Kind::Region);
  if (!Spend(r ? (long long)r->rects.size() : 0, 0)) return;
  ::SelectClipRgn(dc_, rgn);
}

void Player::IntersectClip(Pt a, Pt b, bool exclude) {
  Pt p = ToTarget(a), q = ToTarget(b);
  HRGN r = CreateRectRgn(Clamp(std::min(p.x, q.x)), Clamp(std::min(p.y, q.y)), Clamp(std::max(p.x, q.x)),
                         Clamp(std::max(p.y, q.y)));
  ApplyClip(r, exclude ? RGN_DIFF : RGN_AND);
  ::DeleteObject(r);
}

void Player::OffsetClip(double dx, double dy) {
  if (!st_.clip) return;
  Pt o = ToTarget({0, 0}), d = ToTarget({dx, dy});
  HRGN r = BaseClipCopy();
  OffsetRgn(r, Clamp(d.x - o.x), Clamp(d.y - o.y));
  ApplyClip(r, RGN_COPY);
  ::DeleteObject(r);
}

void Player::SelectClipRects(const std::vector<RECT>* rects, int mode) {
  if (!rects) {
    if (mode != RGN_COPY) return;
    st_.clip.reset();
    ::SelectClipRgn(dc_, base_);
    return;
  }
  if (!Spend((long long)rects->size(), 0)) return;
  double fw = frame_.right - frame_.left, fh = frame_.bottom - frame_.top;
  double kx = fw ? (dest_.right - dest_.left) / fw : 1, ky = fh ? (dest_.bottom - dest_.top) / fh : 1;
  // Cut to where the play can draw first, then made one region in one go.
  std::vector<RECT> parts;
  for (const RECT& r : *rects) {
    RECT part(Clamp(dest_.left + (r.left - frame_.left) * kx), Clamp(dest_.top + (r.top - frame_.top) * ky),
              Clamp(dest_.left + (r.right - frame_.left) * kx), Clamp(dest_.top + (r.bottom - frame_.top) * ky));
    if (IntersectRect(&part, &part, &bounds_)) parts.push_back(part);
  }
  HRGN rgn = gdi::RegionOfRects(std::move(parts));
  ApplyClip(rgn, mode);
  ::DeleteObject(rgn);
}

}  // namespace gfx::mf

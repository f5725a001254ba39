// Regions: sets of pixels kept as disjoint rectangles in y-x banded order, combined band by band.
#include <algorithm>
#include <cmath>

#include "platform/graphics/GdiInternal.h"

namespace gdi {
namespace {

using Spans = std::vector<std::pair<int, int>>;

// Intervals of `rects` that cover the whole band [y0, y1), sorted and merged.
Spans BandSpans(const std::vector<RECT>& rects, int y0, int y1) {
  Spans s;
  for (const RECT& r : rects)
    if (r.top <= y0 && r.bottom >= y1 && r.left < r.right) s.emplace_back(r.left, r.right);
  std::sort(s.begin(), s.end());
  Spans merged;
  for (auto& p : s) {
    if (!merged.empty() && p.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, p.second);
    else
      merged.push_back(p);
  }
  return merged;
}

bool Inside(const Spans& s, int x) {
  for (auto& p : s)
    if (x >= p.first && x < p.second) return true;
  return false;
}

Spans CombineSpans(const Spans& a, const Spans& b, int mode) {
  std::vector<int> xs;
  for (auto& p : a) { xs.push_back(p.first); xs.push_back(p.second); }
  for (auto& p : b) { xs.push_back(p.first); xs.push_back(p.second); }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  Spans out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    bool ia = Inside(a, xs[i]), ib = Inside(b, xs[i]);
    bool in = false;
    switch (mode) {
      case RGN_AND: in = ia && ib; break;
      case RGN_OR: in = ia || ib; break;
      case RGN_XOR: in = ia != ib; break;
      case RGN_DIFF: in = ia && !ib; break;
      default: in = ia; break;
    }
    if (!in) continue;
    if (!out.empty() && out.back().second == xs[i])
      out.back().second = xs[i + 1];
    else
      out.emplace_back(xs[i], xs[i + 1]);
  }
  return out;
}

void EmitBand(std::vector<RECT>& out, const Spans& spans, int y0, int y1, Spans& prevSpans, int& prevBottom,
              size_t& prevStart) {
  if (spans.empty()) {
    prevSpans.clear();
    return;
  }
  if (prevBottom == y0 && spans == prevSpans) {
    for (size_t i = prevStart; i < out.size(); ++i) out[i].bottom = y1;
  } else {
    prevStart = out.size();
    for (auto& p : spans) out.push_back(RECT(p.first, y0, p.second, y1));
    prevSpans = spans;
  }
  prevBottom = y1;
}

}  // namespace

std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<int> ys;
  for (const RECT& r : a) if (!r.IsEmpty()) { ys.push_back(r.top); ys.push_back(r.bottom); }
  for (const RECT& r : b) if (!r.IsEmpty()) { ys.push_back(r.top); ys.push_back(r.bottom); }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECT> out;
  Spans prev;
  int prevBottom = INT32_MIN;
  size_t prevStart = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    Spans sa = BandSpans(a, ys[i], ys[i + 1]);
    Spans sb = BandSpans(b, ys[i], ys[i + 1]);
    EmitBand(out, CombineSpans(sa, sb, mode), ys[i], ys[i + 1], prev, prevBottom, prevStart);
  }
  return out;
}

std::vector<RECT> SpansToRects(int top, const std::vector<Spans>& rows) {
  std::vector<RECT> out;
  Spans prev;
  int prevBottom = INT32_MIN;
  size_t prevStart = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    Spans s = rows[i];
    std::sort(s.begin(), s.end());
    Spans merged;
    for (auto& p : s) {
      if (p.first >= p.second) continue;
      if (!merged.empty() && p.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, p.second);
      else
        merged.push_back(p);
    }
    EmitBand(out, merged, top + int(i), top + int(i) + 1, prev, prevBottom, prevStart);
  }
  return out;
}

RECT BoundsOf(const std::vector<RECT>& rects) {
  if (rects.empty()) return RECT();
  RECT b = rects.front();
  for (const RECT& r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

std::vector<RECT> RectRegion(RECT rc) {
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  if (rc.IsEmpty()) return {};
  return {rc};
}

std::vector<RECT> IntersectWithRect(const std::vector<RECT>& rects, RECT rc) {
  // Intersecting banded rectangles with one rectangle keeps them banded.
  std::vector<RECT> out;
  out.reserve(rects.size());
  for (const RECT& r : rects) {
    RECT i(std::max(r.left, rc.left), std::max(r.top, rc.top), std::min(r.right, rc.right),
           std::min(r.bottom, rc.bottom));
    if (!i.IsEmpty()) out.push_back(i);
  }
  return out;
}

void OffsetRects(std::vector<RECT>& rects, int dx, int dy) {
  for (RECT& r : rects) {
    r.left += dx; r.right += dx; r.top += dy; r.bottom += dy;
  }
}

bool RectsEqual(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  // Both are canonical (same banding rules), so equal sets have equal lists.
  return CombineRects(a, b, RGN_XOR).empty();
}

namespace {

Region* NewRegion(std::vector<RECT> rects) {
  auto* r = new Region;
  r->rects = std::move(rects);
  Register(r);
  return r;
}

int Complexity(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Pixel rows of an ellipse inscribed in [l, r) x [t, b): pixel (x, y) is inside when its centre is.
std::vector<Spans> EllipseRows(int l, int t, int r, int b) {
  std::vector<Spans> rows;
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  for (int y = t; y < b; ++y) {
    double dy = (y + 0.5 - cy) / ry;
    Spans s;
    if (dy * dy <= 1.0) {
      double half = rx * std::sqrt(1.0 - dy * dy);
      int x0 = int(std::ceil(cx - half - 0.5)), x1 = int(std::floor(cx + half - 0.5)) + 1;
      if (x1 > x0) s.emplace_back(x0, x1);
    }
    rows.push_back(s);
  }
  return rows;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return reinterpret_cast<HRGN>(NewRegion(RectRegion(RECT(left, top, right, bottom))));
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
  if (!rc) return nullptr;
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (r - l > 1 << 16 || b - t > 1 << 16) return nullptr;
  return reinterpret_cast<HRGN>(NewRegion(SpansToRects(t, EllipseRows(l, t, r, b))));
}

HRGN CreateEllipticRgnIndirect(const RECT* rc) {
  return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (r - l > 1 << 16 || b - t > 1 << 16) return nullptr;
  w = std::min(std::abs(w), r - l);
  h = std::min(std::abs(h), b - t);
  if (w < 2 || h < 2) return CreateRectRgn(l, t, r, b);
  // Corner ellipse rows, split between the top and the bottom halves.
  std::vector<Spans> corner = EllipseRows(0, 0, w, h);
  std::vector<Spans> rows(b - t);
  for (int y = t; y < b; ++y) {
    int cyRow = -1;
    if (y - t < h / 2) cyRow = y - t;
    else if (b - 1 - y < h / 2) cyRow = h - (b - y);
    if (cyRow < 0 || corner[cyRow].empty()) {
      rows[y - t].emplace_back(l, r);
      continue;
    }
    int inset = corner[cyRow].front().first;  // columns cut at this row on each side
    rows[y - t].emplace_back(l + inset, r - inset);
  }
  return reinterpret_cast<HRGN>(NewRegion(SpansToRects(t, rows)));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  if (!pts || count < 3) return reinterpret_cast<HRGN>(NewRegion({}));
  int top = pts[0].y, bottom = pts[0].y;
  for (int i = 0; i < count; ++i) {
    top = std::min<int>(top, pts[i].y);
    bottom = std::max<int>(bottom, pts[i].y);
  }
  if (bottom - top > 1 << 16) return nullptr;
  std::vector<Spans> rows;
  for (int y = top; y < bottom; ++y) {
    double sy = y + 0.5;
    std::vector<std::pair<double, int>> xs;  // crossing, winding direction
    for (int i = 0; i < count; ++i) {
      POINT a = pts[i], b = pts[(i + 1) % count];
      if (a.y == b.y) continue;
      double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
      if (sy < y0 || sy >= y1) continue;
      double x = a.x + (sy - a.y) * double(b.x - a.x) / double(b.y - a.y);
      xs.emplace_back(x, b.y > a.y ? 1 : -1);
    }
    std::sort(xs.begin(), xs.end());
    Spans s;
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += xs[i].second;
      bool inside = fillMode == WINDING ? wind != 0 : (i % 2) == 0;
      if (!inside) continue;
      int x0 = int(std::ceil(xs[i].first - 0.5)), x1 = int(std::ceil(xs[i + 1].first - 0.5));
      if (x1 > x0) s.emplace_back(x0, x1);
    }
    rows.push_back(s);
  }
  return reinterpret_cast<HRGN>(NewRegion(SpansToRects(top, rows)));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  Region* d = As<Region>(dest, Kind::Region);
  Region* a = As<Region>(src1, Kind::Region);
  Region* b = mode == RGN_COPY ? nullptr : As<Region>(src2, Kind::Region);
  if (!d || !a || (mode != RGN_COPY && !b) || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  d->rects = mode == RGN_COPY ? a->rects : CombineRects(a->rects, b->rects, mode);
  return Complexity(d->rects);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  Region* r = As<Region>(rgn, Kind::Region);
  if (!r) return ERROR;
  OffsetRects(r->rects, dx, dy);
  return Complexity(r->rects);
}

int GetRgnBox(HRGN rgn, RECT* rc) {
  Region* r = As<Region>(rgn, Kind::Region);
  if (!r || !rc) return ERROR;
  *rc = BoundsOf(r->rects);
  return Complexity(r->rects);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  Region* r = As<Region>(rgn, Kind::Region);
  if (!r) return FALSE;
  for (const RECT& rc : r->rects)
    if (rc.Contains(POINT(x, y))) return TRUE;
  return FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  Region* r = As<Region>(rgn, Kind::Region);
  if (!r || !rc) return FALSE;
  RECT n = *rc;
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  return IntersectWithRect(r->rects, n).empty() ? FALSE : TRUE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = As<Region>(a, Kind::Region);
  Region* rb = As<Region>(b, Kind::Region);
  if (!ra || !rb) return FALSE;
  return RectsEqual(ra->rects, rb->rects) ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  Region* r = As<Region>(rgn, Kind::Region);
  if (!r) return FALSE;
  r->rects = RectRegion(RECT(left, top, right, bottom));
  return TRUE;
}

std::vector<RECT> GetRegionRects(HRGN rgn) {
  Region* r = As<Region>(rgn, Kind::Region);
  return r ? r->rects : std::vector<RECT>{};
}

BOOL SetRect(RECT* rc, int l, int t, int r, int b) {
  if (!rc) return FALSE;
  *rc = RECT(l, t, r, b);
  return TRUE;
}
BOOL SetRectEmpty(RECT* rc) { return SetRect(rc, 0, 0, 0, 0); }
BOOL CopyRect(RECT* dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}
BOOL InflateRect(RECT* rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left -= dx; rc->right += dx; rc->top -= dy; rc->bottom += dy;
  return TRUE;
}
BOOL OffsetRect(RECT* rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left += dx; rc->right += dx; rc->top += dy; rc->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom));
  if (r.IsEmpty()) {
    *dst = RECT();
    return FALSE;
  }
  *dst = r;
  return TRUE;
}
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (a->IsEmpty()) { *dst = b->IsEmpty() ? RECT() : *b; return !dst->IsEmpty(); }
  if (b->IsEmpty()) { *dst = *a; return TRUE; }
  *dst = RECT(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom));
  return TRUE;
}
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  if (b->left <= r.left && b->right >= r.right) {
    if (b->top <= r.top && b->bottom > r.top) r.top = std::min(b->bottom, r.bottom);
    else if (b->bottom >= r.bottom && b->top < r.bottom) r.bottom = std::max(b->top, r.top);
  } else if (b->top <= r.top && b->bottom >= r.bottom) {
    if (b->left <= r.left && b->right > r.left) r.left = std::min(b->right, r.right);
    else if (b->right >= r.right && b->left < r.right) r.right = std::max(b->left, r.left);
  }
  *dst = r;
  return r.IsEmpty() ? FALSE : TRUE;
}
BOOL IsRectEmpty(const RECT* rc) { return !rc || rc->IsEmpty(); }
BOOL PtInRect(const RECT* rc, POINT pt) { return rc && rc->Contains(pt); }
BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b; }

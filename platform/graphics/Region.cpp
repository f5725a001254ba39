// Regions: sets of pixels kept as disjoint rectangles in y-x banded order, combined band by band.
#include <algorithm>
#include <cmath>

#include "platform/graphics/GdiInternal.h"

namespace gdi {
namespace {

using Spans = std::vector<std::pair<int, int>>;

// One band of a banded list: rectangles [begin, end) sharing their top and bottom.
struct Band {
  int top, bottom;
  // Half-open range of indices into the rectangle list this band was read from; it holds only
  // while that list is unchanged.
  size_t begin, end;
};

// The bands of a list in y-x banded order (bands going down without overlap, each a row of
// rectangles left to right without overlap); false for a list not in that order.
bool BandsOf(const std::vector<RECT>& rects, std::vector<Band>& bands) {
  bands.clear();
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    // Empty or inverted rectangles make the list count as unbanded, which is why UnionRects
    // removes them before calling this.
    if (r.left >= r.right || r.top >= r.bottom) return false;
    if (!bands.empty() && r.top == bands.back().top && r.bottom == bands.back().bottom) {
      // Touching is accepted here, so a list can pass as banded while its neighbours are still
      // unjoined; CombineRows joins them.
      if (r.left < rects[i - 1].right) return false;
      bands.back().end = i + 1;
    } else {
      // A partial vertical overlap is refused, and so is a rectangle with the band's top but
      // another bottom.
      if (!bands.empty() && r.top < bands.back().bottom) return false;
      bands.push_back({r.top, r.bottom, i, i + 1});
    }
  }
  return true;
}

bool Inside(bool a, bool b, int mode) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// The spans of two rows of rectangles (each left to right, without overlap) combined by the mode, in
// one pass over both.
Spans CombineRows(const RECT* a, size_t na, const RECT* b, size_t nb, int mode) {
  // Beyond any int coordinate, so a row that has run out never supplies the smaller edge while the
  // other still has some.
  constexpr long long kEnd = INT64_MAX;
  // The i-th edge of a row: left of rectangle i/2 for even i, its right for odd i.
  auto edge = [](const RECT* r, size_t n, size_t i) -> long long {
    return i < 2 * n ? (i % 2 ? r[i / 2].right : r[i / 2].left) : kEnd;
  };
  Spans out;
  size_t i = 0, j = 0;
  bool inA = false, inB = false, open = false;
  int start = 0;
  while (i < 2 * na || j < 2 * nb) {
    const long long x = std::min(edge(a, na, i), edge(b, nb, j));
    // All edges at x are consumed before the state is looked at. With [0,5) and [5,9) in one row,
    // x = 5 toggles inA off and on again, so the result is one span [0,9).
    for (; edge(a, na, i) == x; ++i) inA = !inA;
    for (; edge(b, nb, j) == x; ++j) inB = !inB;
    const bool in = Inside(inA, inB, mode);
    // A span opens or closes only when the combined state changes. XOR of [0,10) and [4,6) opens
    // at 0, closes at 4, opens at 6 and closes at 10, giving [0,4) and [6,10).
    if (in && !open) {
      start = int(x);
      open = true;
    } else if (!in && open) {
      out.emplace_back(start, int(x));
      open = false;
    }
  }
  // No span is left open: after the last edge both flags are false, and Inside gives false for
  // that in every mode.
  return out;
}

// Appends the rectangles of rows [y0, y1), or stretches the last band when it ends at y0 with the
// same spans. The prev values carry state from call to call, so one caller must pass the same
// variables throughout, with bands going downwards.
void EmitBand(std::vector<RECT>& out, const Spans& spans, int y0, int y1, Spans& prevSpans, int& prevBottom,
              size_t& prevStart) {
  if (spans.empty()) {
    // With the remembered spans gone, the next band that has any starts new rectangles.
    prevSpans.clear();
    return;
  }
  if (prevBottom == y0 && spans == prevSpans) {
    // From prevStart to the end of the list lie exactly the rectangles of the last band. Spans
    // {(2,5)} for row 0 and again for row 1 thus end as one rectangle from 0 to 2.
    for (size_t i = prevStart; i < out.size(); ++i) out[i].bottom = y1;
  } else {
    prevStart = out.size();
    for (auto& p : spans) out.push_back(RECT(p.first, y0, p.second, y1));
    prevSpans = spans;
  }
  prevBottom = y1;
}

// Two banded lists combined band by band: one pass over both, the work growing with their sizes.
std::vector<RECT> CombineBanded(const std::vector<RECT>& a, const std::vector<Band>& ba, const std::vector<RECT>& b,
                                const std::vector<Band>& bb, int mode) {
  std::vector<RECT> out;
  Spans prev;
  int prevBottom = INT32_MIN;
  size_t prevStart = 0;
  size_t ia = 0, ib = 0;
  // Rows above y are finished. Starting below every int lets the first band begin at its own top.
  long long y = INT64_MIN;
  while (ia < ba.size() || ib < bb.size()) {
    // Where the rest of this list's current band begins: its top, or y when an earlier strip
    // already used its upper part. A finished list yields INT64_MAX and is never chosen.
    const long long ya = ia < ba.size() ? std::max<long long>(ba[ia].top, y) : INT64_MAX;
    const long long yb = ib < bb.size() ? std::max<long long>(bb[ib].top, y) : INT64_MAX;
    const long long y0 = std::min(ya, yb);
    const bool inA = ya == y0, inB = yb == y0;
    // The strip ends at the nearest change in either list: the bottom of a band that covers it, or
    // the top of one not yet reached. Bands 0..10 and 4..6 give strips 0..4, 4..6 and 6..10, the
    // middle one alone using both rows.
    long long y1 = INT64_MAX;
    if (ia < ba.size()) y1 = std::min<long long>(y1, inA ? ba[ia].bottom : ba[ia].top);
    if (ib < bb.size()) y1 = std::min<long long>(y1, inB ? bb[ib].bottom : bb[ib].top);
    const RECT* ra = inA ? a.data() + ba[ia].begin : nullptr;
    const RECT* rb = inB ? b.data() + bb[ib].begin : nullptr;
    EmitBand(out, CombineRows(ra, inA ? ba[ia].end - ba[ia].begin : 0, rb, inB ? bb[ib].end - bb[ib].begin : 0, mode),
             int(y0), int(y1), prev, prevBottom, prevStart);
    y = y1;
    // A band is left only when the strip reaches its bottom; otherwise its remaining rows take
    // part in the next strip. Both lists may advance at once.
    if (inA && ba[ia].bottom == y1) ++ia;
    if (inB && bb[ib].bottom == y1) ++ib;
  }
  return out;
}

}  // namespace

// Turns rectangles in any order, overlapping or not, into the banded form that CombineBanded
// needs, with joinable pieces joined.
std::vector<RECT> UnionRects(std::vector<RECT> rects) {
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const RECT& r) { return r.IsEmpty(); }), rects.end());
  std::vector<Band> bands;
  if (BandsOf(rects, bands)) return CombineBanded(rects, bands, {}, {}, RGN_OR);  // touching pieces joined
  // Neighbours first, so that the pieces merged stay small; then pairs of pieces merged until one
  // is left: each round costs what the pieces hold, and there are log2(n) rounds.
  std::sort(rects.begin(), rects.end(), [](const RECT& p, const RECT& q) {
    return p.top != q.top ? p.top < q.top : p.left < q.left;
  });
  std::vector<std::vector<RECT>> pieces;
  pieces.reserve(rects.size());
  // A single non-empty rectangle is a banded list by itself, and merging keeps that order, so the
  // results of BandsOf in the loop below need no check.
  for (const RECT& r : rects) pieces.push_back({r});
  std::vector<Band> other;
  while (pieces.size() > 1) {
    std::vector<std::vector<RECT>> next;
    next.reserve(pieces.size() / 2 + 1);
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
      BandsOf(pieces[i], bands);
      BandsOf(pieces[i + 1], other);
      next.push_back(CombineBanded(pieces[i], bands, pieces[i + 1], other, RGN_OR));
    }
    // An odd piece goes on to the next round unmerged: five pieces become three, then two, then
    // one.
    if (pieces.size() % 2) next.push_back(std::move(pieces.back()));
    pieces.swap(next);
  }
  return pieces.empty() ? std::vector<RECT>{} : std::move(pieces.front());
}

std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<Band> ba, bb;
  // An operand out of order is normalised and the call repeated. UnionRects returns a banded list,
  // so each operand causes this at most once.
  if (!BandsOf(a, ba)) return CombineRects(UnionRects(a), b, mode);
  if (!BandsOf(b, bb)) return CombineRects(a, UnionRects(b), mode);
  return CombineBanded(a, ba, b, bb, mode);
}

// Entry i of rows describes pixel row top + i. Its spans may be unsorted, overlapping or inverted;
// they are put in order here because EmitBand compares span lists literally.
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
      // The test includes equality, so (0,3) and (3,5) become (0,5) and the row has a single way
      // of being written.
      if (!merged.empty() && p.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, p.second);
      else
        merged.push_back(p);
    }
    EmitBand(out, merged, top + int(i), top + int(i) + 1, prev, prevBottom, prevStart);
  }
  return out;
}

namespace {

// An edge of a polygon that crosses pixel rows [first, last).
struct Edge {
  int first, last;
  POINT a, b;
  // Winding direction: 1 for an edge whose y grows from a to b, -1 for the opposite.
  int dir;
};

std::vector<Edge> EdgesOf(const POINT* pts, const int* counts, int polygons, long long top, long long bottom) {
  std::vector<Edge> edges;
  const POINT* p = pts;
  // The points of all polygons lie one after another. The step uses counts[k] before k moves on,
  // and a polygon skipped for having fewer than three points still has its points passed over; a
  // negative count moves nothing.
  for (int k = 0; k < polygons; p += std::max(0, counts[k]), ++k) {
    const int n = counts[k];
    if (n < 3) continue;
    for (int i = 0; i < n; ++i) {
      const POINT a = p[i], b = p[(i + 1) % n];
      // A horizontal edge crosses no row centre, and dropping it also keeps the division in
      // PolygonRects away from zero.
      if (a.y == b.y) continue;
      // The rows whose centre line y + 0.5 the edge crosses: [min y, max y).
      const long long first = std::max<long long>(std::min(a.y, b.y), top);
      // An edge from y = 2 to y = 5 covers rows 2, 3 and 4; leaving out the end row keeps a vertex
      // shared by two edges from being counted twice as the outline passes through it.
      const long long last = std::min<long long>(std::max(a.y, b.y), bottom);
      if (first < last) edges.push_back({int(first), int(last), a, b, b.y > a.y ? 1 : -1});
    }
  }
  return edges;
}

}  // namespace

// Sums the rows each edge crosses within the top and bottom of the box, which is the number of
// crossings PolygonRects computes for the same input. The triangle (0,0), (4,0), (0,4) gives 0 + 4
// + 4 = 8 if the box holds it.
long long PolygonCrossings(const POINT* pts, const int* counts, int polygons, const RECT& within) {
  long long n = 0;
  const POINT* p = pts;
  for (int k = 0; k < polygons; p += std::max(0, counts[k]), ++k) {
    if (counts[k] < 3) continue;
    for (int i = 0; i < counts[k]; ++i) {
      const POINT a = p[i], b = p[(i + 1) % counts[k]];
      n += std::max(0LL, std::min<long long>(std::max(a.y, b.y), within.bottom) -
                             std::max<long long>(std::min(a.y, b.y), within.top));
    }
  }
  return n;
}

std::vector<RECT> PolygonRects(const POINT* pts, const int* counts, int polygons, int fillMode, const RECT& within) {
  std::vector<Edge> edges = EdgesOf(pts, counts, polygons, within.top, within.bottom);
  // Ordered by first row, so that one index, next, can bring edges in as y goes down.
  std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.first < q.first; });
  std::vector<RECT> out;
  Spans prev;
  int prevBottom = INT32_MIN;
  size_t prevStart = 0;
  // Pointers into edges, which must not grow or be reordered from here on.
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> xs;  // crossing, winding direction
  size_t next = 0;
  for (long long y = edges.empty() ? 0 : edges.front().first; next < edges.size() || !active.empty(); ++y) {
    if (active.empty() && next < edges.size()) y = std::max<long long>(y, edges[next].first);  // rows of no edge
    // Finished edges leave before new ones enter, so active holds just the edges crossing the
    // centre of row y.
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->last <= y; }), active.end());
    for (; next < edges.size() && edges[next].first <= y; ++next) active.push_back(&edges[next]);
    if (active.empty()) continue;
    const double sy = double(y) + 0.5;
    xs.clear();
    for (const Edge* e : active)
      xs.emplace_back(e->a.x + (sy - e->a.y) * double(e->b.x - e->a.x) / double(e->b.y - e->a.y), e->dir);
    std::sort(xs.begin(), xs.end());
    Spans row;
    int wind = 0;
    // Each pass judges the gap between crossing i and the next. WINDING fills it while the
    // directions so far do not cancel out; otherwise every second gap is filled, starting with the
    // first.
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += xs[i].second;
      const bool inside = fillMode == WINDING ? wind != 0 : (i % 2) == 0;
      if (!inside) continue;
      // A pixel belongs to the gap when its centre does: crossings 1.5 and 3.5 give ceil(1.0) = 1
      // and ceil(3.0) = 3, so pixels 1 and 2. Limiting the values while still doubles keeps the
      // casts to int in range.
      const double x0 = std::max(std::ceil(xs[i].first - 0.5), double(within.left));
      const double x1 = std::min(std::ceil(xs[i + 1].first - 0.5), double(within.right));
      if (x1 <= x0) continue;
      // Gaps come left to right, so looking at the last span is enough to join touching ones.
      if (!row.empty() && int(x0) <= row.back().second) row.back().second = std::max(row.back().second, int(x1));
      else row.emplace_back(int(x0), int(x1));
    }
    EmitBand(out, row, int(y), int(y) + 1, prev, prevBottom, prevStart);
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

// Order survives the cut, but bands are not joined again: two that differed only outside rc stay
// separate though their spans are now equal.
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

// An empty XOR means the same pixels are covered, even where the two lists are cut up differently.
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

// Judged by the number of rectangles alone, so the answer depends on touching pieces having been
// joined.
int Complexity(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Pixel rows of an ellipse inscribed in [l, r) x [t, b): pixel (x, y) is inside when its centre is.
std::vector<Spans> EllipseRows(int l, int t, int r, int b) {
  std::vector<Spans> rows;
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  for (int y = t; y < b; ++y) {
    // Distance of the row's centre from the middle, as a fraction of the vertical radius. With no
    // height the loop does not run, so ry is not zero here.
    double dy = (y + 0.5 - cy) / ry;
    Spans s;
    if (dy * dy <= 1.0) {
      double half = rx * std::sqrt(1.0 - dy * dy);
      // First and one past the last column whose centre lies inside. For a 4 x 4 box at the
      // origin, row 0 has dy = -0.75 and half about 1.32, giving columns 1 and 2; row 1 gives all
      // four.
      int x0 = int(std::ceil(cx - half - 0.5)), x1 = int(std::floor(cx + half - 0.5)) + 1;
      if (x1 > x0) s.emplace_back(x0, x1);
    }
    // Rows without a span are stored too, so that index y - t always finds its row.
    rows.push_back(s);
  }
  return rows;
}

}  // namespace

HRGN RegionOfRects(std::vector<RECT> rects) { return reinterpret_cast<HRGN>(NewRegion(UnionRects(std::move(rects)))); }

}  // namespace gdi

using namespace gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Corners may come in any order; a rectangle without area gives a valid empty region, not a null
  // handle.
  return reinterpret_cast<HRGN>(NewRegion(RectRegion(RECT(left, top, right, bottom))));
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
  if (!rc) return nullptr;
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Sides over 65536 are refused before any rows are built, as the work and memory grow with the
  // height.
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
  // w and h are the full width and height of the corner ellipse, so limiting them to the rectangle
  // keeps opposite corners from overlapping.
  w = std::min(std::abs(w), r - l);
  h = std::min(std::abs(h), b - t);
  if (w < 2 || h < 2) return CreateRectRgn(l, t, r, b);
  // Corner ellipse rows, split between the top and the bottom halves.
  std::vector<Spans> corner = EllipseRows(0, 0, w, h);
  std::vector<Spans> rows(b - t);
  for (int y = t; y < b; ++y) {
    int cyRow = -1;
    // The upper half of the ellipse serves the top rows, the lower half the bottom ones. With h =
    // 10 and 20 rows, rows 0 to 4 use ellipse rows 0 to 4, rows 15 to 19 use 5 to 9, and those
    // between keep the full width.
    if (y - t < h / 2) cyRow = y - t;
    else if (b - 1 - y < h / 2) cyRow = h - (b - y);
    if (cyRow < 0 || corner[cyRow].empty()) {
      rows[y - t].emplace_back(l, r);
      continue;
    }
    // The ellipse is symmetric, so its left inset serves for the right side too.
    int inset = corner[cyRow].front().first;  // columns cut at this row on each side
    rows[y - t].emplace_back(l + inset, r - inset);
  }
  return reinterpret_cast<HRGN>(NewRegion(SpansToRects(t, rows)));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  // Too few points give an empty region, while the height limit below gives null; callers can tell
  // the two apart.
  if (!pts || count < 3) return reinterpret_cast<HRGN>(NewRegion({}));
  int top = pts[0].y, bottom = pts[0].y;
  for (int i = 0; i < count; ++i) {
    top = std::min<int>(top, pts[i].y);
    bottom = std::max<int>(bottom, pts[i].y);
  }
  if (bottom - top > 1 << 16) return nullptr;
  // The box is the polygon's own height and the whole int range across, so nothing is cut off.
  return reinterpret_cast<HRGN>(NewRegion(PolygonRects(pts, &count, 1, fillMode, RECT(INT32_MIN, top, INT32_MAX, bottom))));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  Region* d = As<Region>(dest, Kind::Region);
  Region* a = As<Region>(src1, Kind::Region);
  Region* b = mode == RGN_COPY ? nullptr : As<Region>(src2, Kind::Region);
  // The range test relies on the mode constants running in sequence from RGN_AND to RGN_COPY. On
  // ERROR the destination keeps its old shape.
  if (!d || !a || (mode != RGN_COPY && !b) || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // The combined list is built in full before it is assigned, so dest may also be one of the
  // sources.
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
  // A rectangle without area meets nothing and gives FALSE, even inside the region.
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
  // Returns a copy; a refused handle and an empty region both give an empty list.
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
  // Negative amounts shrink, and nothing stops the sides from crossing: a width of 4 with dx = -3
  // becomes -2.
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
  // Computed apart from dst, which may therefore be a or b.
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
  // An empty operand adds nothing, so its position does not stretch the result.
  if (a->IsEmpty()) { *dst = b->IsEmpty() ? RECT() : *b; return !dst->IsEmpty(); }
  if (b->IsEmpty()) { *dst = *a; return TRUE; }
  *dst = RECT(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom));
  return TRUE;
}
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  // Only a cut that leaves a rectangle is made: b must span a fully in one direction and reach one
  // of its ends in the other. From (0,0,10,10), b = (0,0,10,4) leaves (0,4,10,10), while b =
  // (2,2,5,5) changes nothing.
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
// A null pointer counts as empty here, whereas the two tests below answer false for one.
BOOL IsRectEmpty(const RECT* rc) { return !rc || rc->IsEmpty(); }
BOOL PtInRect(const RECT* rc, POINT pt) { return rc && rc->Contains(pt); }
BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b; }

// Rectangle sets: the window system's own bookkeeping of update and visible areas.
#include <algorithm>

#include "platform/winsys/State.h"

namespace winsys::detail {

RECT OffsetRectBy(const RECT& r, int dx, int dy) {
  return RECT(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

static void SubtractOne(const RECT& a, const RECT& cut, std::vector<RECT>& out) {
  RECT i = IntersectRects(a, cut);
  if (i.IsEmpty()) {
    out.push_back(a);
    return;
  }
  if (a.top < i.top) out.emplace_back(a.left, a.top, a.right, i.top);
  if (i.bottom < a.bottom) out.emplace_back(a.left, i.bottom, a.right, a.bottom);
  if (a.left < i.left) out.emplace_back(a.left, i.top, i.left, i.bottom);
  if (i.right < a.right) out.emplace_back(i.right, i.top, a.right, i.bottom);
}

void RectSet::Add(const RECT& r) {
  if (r.IsEmpty()) return;
  // The common repeats first: an area already covered, or the first area of an empty set.
  for (const RECT& have : rects_)
    if (have.left <= r.left && have.top <= r.top && r.right <= have.right && r.bottom <= have.bottom) return;
  if (rects_.empty()) {
    rects_.push_back(r);
    return;
  }
  // Keep the set disjoint: add only the parts of r not yet covered.
  std::vector<RECT> pieces{r};
  for (const RECT& have : rects_) {
    std::vector<RECT> next;
    for (const RECT& p : pieces) SubtractOne(p, have, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
  // Many scattered pieces (a grid repainting cell by cell) become their bounding box: painting a
  // little more costs less than keeping the set exact.
  if (rects_.size() > kMaxRects) {
    RECT b = Bounds();
    rects_.assign(1, b);
    return;
  }
  // Merge neighbours that line up, so repeated invalidation does not fragment the set without end.
  bool merged = true;
  while (merged && rects_.size() > 1) {
    merged = false;
    for (std::size_t i = 0; i < rects_.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < rects_.size() && !merged; ++j) {
        RECT& a = rects_[i];
        const RECT& b = rects_[j];
        if (a.top == b.top && a.bottom == b.bottom && (a.right == b.left || b.right == a.left)) {
          a = RECT(std::min(a.left, b.left), a.top, std::max(a.right, b.right), a.bottom);
          merged = true;
        } else if (a.left == b.left && a.right == b.right && (a.bottom == b.top || b.bottom == a.top)) {
          a = RECT(a.left, std::min(a.top, b.top), a.right, std::max(a.bottom, b.bottom));
          merged = true;
        }
        if (merged) rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
      }
  }
}

void RectSet::Subtract(const RECT& r) {
  if (r.IsEmpty() || rects_.empty()) return;
  std::vector<RECT> out;
  for (const RECT& have : rects_) SubtractOne(have, r, out);
  rects_.swap(out);
}

void RectSet::Intersect(const RECT& r) {
  // In place: the parts keep their order and the list its storage.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < rects_.size(); ++k) {
    const RECT i = IntersectRects(rects_[k], r);
    if (!i.IsEmpty()) rects_[kept++] = i;
  }
  rects_.resize(kept);
}

void RectSet::Intersect(const RectSet& other) {
  RectSet result;
  for (const RECT& o : other.rects_)
    for (const RECT& have : rects_) result.Add(IntersectRects(have, o));
  *this = std::move(result);
}

void RectSet::Offset(int dx, int dy) {
  for (RECT& r : rects_) r = OffsetRectBy(r, dx, dy);
}

bool RectSet::Contains(POINT p) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) { return r.Contains(p); });
}

bool RectSet::Intersects(const RECT& r) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& have) { return !IntersectRects(have, r).IsEmpty(); });
}

RECT RectSet::Bounds() const {
  if (rects_.empty()) return RECT();
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

}  // namespace winsys::detail

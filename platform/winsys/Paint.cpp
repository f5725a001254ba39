// Update regions, the paint cycle and device contexts over the top-level surfaces.
#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/Exceptions.h"
#include "platform/winsys/State.h"

using namespace winsys::detail;

namespace {

HRGN ToRegion(const RectSet& set) {
  if (set.Rects().size() == 1) {
    const RECT& r = set.Rects()[0];
    return CreateRectRgn(r.left, r.top, r.right, r.bottom);
  }
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : set.Rects()) {
    HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(rgn, rgn, part, RGN_OR);
    DeleteObject(part);
  }
  return rgn;
}

RectSet FromRegion(HRGN rgn) {
  RectSet set;
  if (rgn)
    for (const RECT& r : GetRegionRects(rgn)) set.Add(r);
  return set;
}

// What of a window (or its client area) shows on its top-level surface, in surface coordinates.
RectSet VisibleRegion(HWND hwnd, bool clientOnly) {
  Window* w = Win(hwnd);
  if (!w || !IsVisibleChain(hwnd)) return RectSet();
  RECT wr = RectInTop(hwnd);
  RectSet vis(clientOnly ? OffsetRectBy(w->client, wr.left, wr.top) : wr);
  if (w->region) {
    RectSet shape = FromRegion(w->region);
    shape.Offset(wr.left, wr.top);
    vis.Intersect(shape);
  }
  for (Window* n = w; n && n->parent; n = Win(n->parent)) {
    Window* p = Win(n->parent);
    RECT pr = RectInTop(p->handle);
    vis.Intersect(OffsetRectBy(p->client, pr.left, pr.top));
    if (p->region) {
      RectSet shape = FromRegion(p->region);
      shape.Offset(pr.left, pr.top);
      vis.Intersect(shape);
    }
    if (n->style & WS_CLIPSIBLINGS) {
      auto it = std::find(p->children.begin(), p->children.end(), n->handle);
      for (++it; it != p->children.end(); ++it) {
        Window* s = Win(*it);
        if (s && (s->style & WS_VISIBLE)) vis.Subtract(RectInTop(*it));
      }
    }
    if (vis.Empty()) break;
  }
  if (w->style & WS_CLIPCHILDREN) {
    // A child paints only inside this window's client area (and inside its own shape): the part
    // that overhangs the border or the scroll bars, or lies outside its shape, stays ours to paint.
    RectSet client(OffsetRectBy(w->client, wr.left, wr.top));
    for (HWND c : w->children) {
      Window* cw = Win(c);
      if (!cw || !(cw->style & WS_VISIBLE)) continue;
      RECT cr = RectInTop(c);
      RectSet covered(cr);
      covered.Intersect(client);
      if (cw->region) {
        RectSet shape = FromRegion(cw->region);
        shape.Offset(cr.left, cr.top);
        covered.Intersect(shape);
      }
      vis.Subtract(covered);
    }
  }
  return vis;
}

Window* TopOf(HWND hwnd) {
  Window* t = Win(Root(hwnd));
  if (t) EnsureSurface(*t);
  return t;
}

// The slot of a DC handed out on a window, or null.
State::OpenDC* OpenSlot(HDC dc) {
  if (!dc) return nullptr;
  for (State::OpenDC& o : S().openDCs)
    if (o.dc == dc) return &o;
  return nullptr;
}

// A DC on the window's surface that may touch only clip (surface coordinates), remembered with it
// for marking the surface when released.
HDC MakeDC(HWND hwnd, const RectSet& clip, POINT origin) {
  MakePendingScrolls();
  Window* top = TopOf(hwnd);
  if (!top) return nullptr;
  HDC dc = nullptr;
  if (clip.Rects().size() <= 1) {
    // One rectangle (most paints): no region to make and throw away.
    dc = CreateSurfaceDC(top->surface, origin, clip.Empty() ? RECT() : clip.Rects()[0]);
  } else {
    HRGN rgn = ToRegion(clip);
    dc = CreateSurfaceDC(top->surface, origin, rgn);
    DeleteObject(rgn);
  }
  if (!dc) return nullptr;
  auto& open = S().openDCs;
  auto slot = std::find_if(open.begin(), open.end(), [](const State::OpenDC& o) { return !o.dc; });
  State::OpenDC& o = slot != open.end() ? *slot : open.emplace_back();
  o.dc = dc;
  o.hwnd = hwnd;
  o.area = clip;
  return dc;
}

// Releases a DC of MakeDC: what it may have drawn on is to be presented. Its slot is free again.
void FinishDC(State::OpenDC& o) {
  const HWND hwnd = o.hwnd;
  DestroySurfaceDC(o.dc);
  o.dc = nullptr;
  o.hwnd = nullptr;
  if (Window* top = Win(Root(hwnd))) {
    top->dirty.Add(o.area);
    NotePresentPending(top->handle);
  }
  o.area.Clear();
}

// A DC on the window's client area (or, whole, the window with its frame) that may touch only
// area (surface coordinates).
HDC AreaDC(HWND hwnd, bool whole, const RectSet& area) {
  return MakeDC(hwnd, area, whole ? RectInTop(hwnd).TopLeft() : ClientOriginInTop(hwnd));
}

void ValidateInternal(HWND hwnd, const RectSet* part, bool children) {
  Window* w = Win(hwnd);
  if (!w) return;
  ++w->validations;
  if (part) {
    for (const RECT& r : part->Rects()) w->update.Subtract(r);
  } else {
    w->update.Clear();
  }
  if (w->update.Empty()) w->erase = false;
  if (children)
    for (HWND c : w->children) {
      Window* cw = Win(c);
      if (!cw) continue;
      if (part) {
        RectSet sub = *part;
        sub.Offset(-(cw->rect.left + cw->client.left), -(cw->rect.top + cw->client.top));
        ValidateInternal(c, &sub, true);
      } else {
        ValidateInternal(c, nullptr, true);
      }
    }
}

void PaintNow(HWND hwnd, bool children) {
  Window* w = Win(hwnd);
  if (!w || !IsVisibleChain(hwnd) || !w->redraw) return;
  if (w->ncDirty) {
    w->ncDirty = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
  }
  w = Win(hwnd);
  if (w && !w->update.Empty()) {
    MSG m;
    m.hwnd = hwnd;
    m.message = WM_PAINT;
    DispatchMessage(&m);
  }
  if (!children || !Win(hwnd)) return;
  std::vector<HWND> kids = Win(hwnd)->children;
  for (HWND c : kids) PaintNow(c, true);
}

// Where the look for a window to paint meets hwnd: the positions along its chain, from the top-level
// window's place in the list (or from filter) down, so that a window comes after its ancestors and
// before its later siblings. False when the look does not get there: a hidden window on the way, or
// (with a filter) a chain that does not pass through filter.
bool PaintOrder(HWND hwnd, HWND filter, std::vector<std::size_t>& order) {
  order.clear();
  const auto& st = S();
  for (HWND h = hwnd;;) {
    Window* w = Win(h);
    if (!w || !(w->style & WS_VISIBLE)) return false;
    if (h == filter) break;
    if (w->parent) {
      Window* p = Win(w->parent);
      if (!p) return false;
      order.push_back(std::size_t(std::find(p->children.begin(), p->children.end(), h) - p->children.begin()));
      h = w->parent;
    } else {
      if (filter) return false;
      order.push_back(std::size_t(std::find(st.topLevels.begin(), st.topLevels.end(), h) - st.topLevels.begin()));
      break;
    }
  }
  std::reverse(order.begin(), order.end());
  return true;
}

}  // namespace

namespace winsys::detail {

void InvalidateInternal(HWND hwnd, const RectSet& clientRgn, bool erase, bool children) {
  Window* w = Win(hwnd);
  if (!w || !IsVisibleChain(hwnd)) return;
  RectSet part = clientRgn;
  part.Intersect(RECT(0, 0, w->client.Width(), w->client.Height()));
  if (!part.Empty()) {
    w->update.Add(part);
    if (erase) w->erase = true;
    NotePaintPending(hwnd);
    ++S().newSerial;
  }
  if (!children) return;
  for (HWND c : w->children) {
    Window* cw = Win(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    if (!clientRgn.Intersects(cw->rect)) continue;
    RectSet sub = clientRgn;
    sub.Intersect(cw->rect);
    if (!(cw->client.left == 0 && cw->client.top == 0 && cw->client.right == cw->rect.Width() &&
          cw->client.bottom == cw->rect.Height())) {
      cw->ncDirty = true;
      NotePaintPending(c);
    }
    sub.Offset(-(cw->rect.left + cw->client.left), -(cw->rect.top + cw->client.top));
    InvalidateInternal(c, sub, erase, true);
  }
}

void InvalidateFrame(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return;
  bool hasFrame = !(w->client.left == 0 && w->client.top == 0 && w->client.right == w->rect.Width() &&
                    w->client.bottom == w->rect.Height());
  if (hasFrame) {
    w->ncDirty = true;
    NotePaintPending(hwnd);
    ++S().newSerial;
  }
}

void MarkParentArea(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w || !w->parent) return;
  InvalidateInternal(w->parent, RectSet(w->rect), true, true);
}

HWND NextPaintWindow(HWND filter) {
  MakePendingScrolls();
  auto& st = S();
  // The shown windows in order, parents before their children: the first one whose frame is due
  // gets its non-client paint, the first one with an update region is the one to paint. Only the
  // windows that may have either are looked at.
  for (;;) {
    if (st.paintPending.empty() && (!filter || st.paintParked.empty())) return nullptr;
    struct Candidate {
      std::vector<std::size_t> order;
      HWND hwnd;
    };
    std::vector<Candidate> candidates;
    std::vector<std::size_t> order;
    for (auto it = st.paintPending.begin(); it != st.paintPending.end();) {
      Window* w = Win(*it);
      if (!w || (w->update.Empty() && !w->ncDirty)) {
        if (*it == st.paintNoted) st.paintNoted = nullptr;
        it = st.paintPending.erase(it);
        continue;
      }
      // A window whose drawing is off keeps its update region (its children are looked at on
      // their own), and so does a hidden one: they wait aside until that may change.
      if (!w->redraw || !IsVisibleChain(*it)) {
        st.paintParked.insert(*it);
        if (*it == st.paintNoted) st.paintNoted = nullptr;
        it = st.paintPending.erase(it);
        continue;
      }
      if (PaintOrder(*it, filter, order)) candidates.push_back({order, *it});
      ++it;
    }
    // A look within one window reaches below it whatever its ancestors show.
    if (filter)
      for (HWND h : st.paintParked)
        if (Window* w = Win(h); w && w->redraw && PaintOrder(h, filter, order)) candidates.push_back({order, h});
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
    bool sent = false;
    for (const Candidate& c : candidates) {
      Window* w = Win(c.hwnd);
      if (w->ncDirty) {
        w->ncDirty = false;
        SendMessage(c.hwnd, WM_NCPAINT, 1, 0);
        // The frame's paint may change the windows and what they have to paint: look again.
        sent = true;
        break;
      }
      if (!w->update.Empty()) return c.hwnd;
    }
    if (!sent) return nullptr;
  }
}

bool HasPendingPaint(HWND filter) { return NextPaintWindow(filter) != nullptr; }

// The pixels of a scroll move where the whole area shows and the window has not moved since; the
// ones about to be painted anyway stay. Otherwise the whole area is painted again.
void MakePendingScrolls() {
  auto& st = S();
  if (st.scrollPending.empty()) return;
  const std::vector<HWND> windows(st.scrollPending.begin(), st.scrollPending.end());
  st.scrollPending.clear();
  for (HWND hwnd : windows) {
    Window* w = Win(hwnd);
    if (!w || !w->scroll) continue;
    const Window::PendingScroll s = *w->scroll;
    w->scroll.reset();
    if (!s.dx && !s.dy) continue;
    Window* top = TopOf(hwnd);
    const POINT origin = ClientOriginInTop(hwnd);
    const RECT area = OffsetRectBy(s.area, origin.x, origin.y);
    // What of the area shows: one rectangle (a window cut by its parent's edge), or nothing moves.
    RECT shown{};
    bool movable = top && top->surface && w->redraw && origin.x == s.origin.x && origin.y == s.origin.y;
    if (movable) {
      const RectSet vis = VisibleRegion(hwnd, true);
      const RECT surface(0, 0, cairo_image_surface_get_width(top->surface), cairo_image_surface_get_height(top->surface));
      movable = vis.Rects().size() == 1;
      if (movable) shown = IntersectRects(IntersectRects(vis.Rects()[0], area), surface);
    }
    // A window it lies in that is still to paint there would paint over what moved.
    for (Window* p = Win(w->parent); movable && p; p = Win(p->parent)) {
      RectSet due = p->update;
      const POINT po = ClientOriginInTop(p->handle);
      due.Offset(po.x, po.y);
      movable = !due.Intersects(area);
    }
    if (!movable) {
      InvalidateInternal(hwnd, RectSet(s.area), true, false);
      continue;
    }
    // Pixels move where they showed and still show; the rest of what shows is painted.
    RectSet moved(IntersectRects(shown, OffsetRectBy(shown, s.dx, s.dy)));
    RectSet due = w->update;
    due.Offset(origin.x, origin.y);
    moved.Subtract(due);
    RectSet lost(shown);
    lost.Subtract(moved);
    lost.Offset(-origin.x, -origin.y);
    InvalidateInternal(hwnd, lost, true, false);
    if (moved.Empty()) continue;
    CaretOffUntilPresent(hwnd);
    cairo_surface_flush(top->surface);
    unsigned char* data = cairo_image_surface_get_data(top->surface);
    const int stride = cairo_image_surface_get_stride(top->surface);
    if (moved.Rects().size() == 1) {
      // One rectangle: its rows move in place, each before the row it goes over is written.
      const RECT& r = moved.Rects()[0];
      const std::size_t bytes = static_cast<std::size_t>(r.Width()) * 4;
      auto row = [&](LONG y) {
        std::memmove(data + y * stride + r.left * 4, data + (y - s.dy) * stride + (r.left - s.dx) * 4, bytes);
      };
      if (s.dy <= 0)
        for (LONG y = r.top; y < r.bottom; ++y) row(y);
      else
        for (LONG y = r.bottom - 1; y >= r.top; --y) row(y);
    } else {
      // All the pixels are read before any is written: one rectangle's source may be another's place.
      std::vector<unsigned char> copy;
      for (const RECT& r : moved.Rects())
        for (LONG y = r.top; y < r.bottom; ++y) {
          const unsigned char* row = data + (y - s.dy) * stride + (r.left - s.dx) * 4;
          copy.insert(copy.end(), row, row + r.Width() * 4);
        }
      const unsigned char* from = copy.data();
      for (const RECT& r : moved.Rects())
        for (LONG y = r.top; y < r.bottom; ++y, from += r.Width() * 4)
          std::memcpy(data + y * stride + r.left * 4, from, static_cast<std::size_t>(r.Width()) * 4);
    }
    cairo_surface_mark_dirty(top->surface);
    top->dirty.Add(moved);
    NotePresentPending(top->handle);
  }
}

// The dirty rectangles whose pixels differ from what was presented, or that the screen may not
// show, into changed; what they hold now becomes what was presented.
void ChangedSinceShown(Window& w, const RectSet& dirty, std::vector<RECT>& changed) {
  changed.clear();
  const int width = cairo_image_surface_get_width(w.surface), height = cairo_image_surface_get_height(w.surface);
  const int stride = cairo_image_surface_get_stride(w.surface);
  const unsigned char* data = cairo_image_surface_get_data(w.surface);
  if (!data) {
    changed = dirty.Rects();
    return;
  }
  constexpr int band = Window::kShownBand;
  const int bands = (width + band - 1) / band;
  const std::size_t size = static_cast<std::size_t>(bands) * band * static_cast<std::size_t>(height);
  if (w.shown.size() != size || w.shownWidth != width) {
    w.shown.assign(size, 0);
    w.shownWidth = width;
    w.unshown = RectSet(RECT(0, 0, width, height));
  }
  for (const RECT& d : dirty.Rects()) {
    const int l = std::max<LONG>(0, d.left), r = std::min<LONG>(width, d.right);
    const int top = std::max<LONG>(0, d.top), b = std::min<LONG>(height, d.bottom);
    if (r <= l || b <= top) continue;
    bool differs = w.unshown.Intersects(d);
    // Band by band: each band's part of the rectangle lies in one run of memory.
    for (int k = l / band; k * band < r; ++k) {
      const int from = std::max(l, k * band), to = std::min(r, (k + 1) * band);
      const std::size_t bytes = static_cast<std::size_t>(to - from) * 4;
      uint32_t* seen = w.shown.data() + (static_cast<std::size_t>(k) * height + top) * band + (from - k * band);
      const unsigned char* row = data + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(from) * 4;
      for (int y = top; y < b; ++y, row += stride, seen += band)
        if (differs || std::memcmp(row, seen, bytes) != 0) {
          differs = true;
          std::memcpy(seen, row, bytes);
        }
    }
    if (differs) changed.push_back(d);
    if (!w.unshown.Empty()) w.unshown.Subtract(d);
  }
}

void PresentAll() {
  auto& st = S();
  MakePendingScrolls();
  DrawPendingCaret();
  if (st.presentPending.empty()) return;
  // The lists of one present are kept for the next: an idle program's animation presents a few
  // times a second and allocates nothing for it.
  static std::vector<HWND> tops;
  static RectSet dirty;
  static std::vector<RECT> changed;
  tops.swap(st.presentPending);
  for (HWND t : tops) {
    Window* w = Win(t);
    if (!w || w->dirty.Empty()) continue;
    if (!w->native || !(w->style & WS_VISIBLE) || !w->surface) {
      w->dirty.Clear();
      w->unshown = RectSet(RECT(0, 0, w->rect.Width(), w->rect.Height()));
      continue;
    }
    cairo_surface_flush(w->surface);
    std::swap(dirty, w->dirty);
    dirty.Intersect(RECT(0, 0, w->rect.Width(), w->rect.Height()));
    ChangedSinceShown(*w, dirty, changed);
    dirty.Clear();
    if (!changed.empty()) winsys::CurrentBackend().Present(t, w->surface, changed);
  }
  tops.clear();
}

}  // namespace winsys::detail

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND t : std::vector<HWND>(S().topLevels)) RedrawWindow(t, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
  }
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  RECT r = rect ? *rect : RECT(0, 0, w->client.Width(), w->client.Height());
  if (w->children.empty()) {
    // A window without children (an edit adding lines invalidates for each): no sets to build.
    if (!IsVisibleChain(hwnd)) return TRUE;
    RECT part = IntersectRects(r, RECT(0, 0, w->client.Width(), w->client.Height()));
    if (!part.IsEmpty()) {
      w->update.Add(part);
      if (erase) w->erase = true;
      NotePaintPending(hwnd);
    }
    return TRUE;
  }
  InvalidateInternal(hwnd, RectSet(r), erase != FALSE, !(w->style & WS_CLIPCHILDREN));
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  InvalidateInternal(hwnd, FromRegion(region), erase != FALSE, !(w->style & WS_CLIPCHILDREN));
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  if (!Win(hwnd)) return FALSE;
  if (rect) {
    RectSet part(*rect);
    ValidateInternal(hwnd, &part, false);
  } else {
    ValidateInternal(hwnd, nullptr, false);
  }
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  if (!Win(hwnd)) return FALSE;
  if (!region) return ValidateRect(hwnd, nullptr);
  RectSet part = FromRegion(region);
  ValidateInternal(hwnd, &part, false);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!Win(hwnd)) return FALSE;
  PaintNow(hwnd, false);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  RectSet part = region ? FromRegion(region) : RectSet(rect ? *rect : RECT(0, 0, w->client.Width(), w->client.Height()));
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (flags & RDW_INVALIDATE) {
    InvalidateInternal(hwnd, part, (flags & RDW_ERASE) != 0, children);
    if (flags & RDW_FRAME) InvalidateFrame(hwnd);
  }
  if (flags & RDW_VALIDATE) {
    ValidateInternal(hwnd, (rect || region) ? &part : nullptr, children);
    if (flags & RDW_NOFRAME) w->ncDirty = false;
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(hwnd, children || (flags & RDW_ALLCHILDREN));
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  RECT b = w->update.Bounds();
  if (rect) *rect = b;
  if (erase && !w->update.Empty() && w->erase) {
    HDC dc = GetDC(hwnd);
    w->erase = false;
    SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
  }
  return b.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = Win(hwnd);
  if (!w || !region) return ERROR;
  HRGN r = ToRegion(w->update);
  int kind = CombineRgn(region, r, nullptr, RGN_COPY);
  DeleteObject(r);
  if (erase) GetUpdateRect(hwnd, nullptr, TRUE);
  return kind;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  MakePendingScrolls();
  Window* w = Win(hwnd);
  if (!w) return nullptr;
  CaretBeforePaint(hwnd);
  if (w->ncDirty) {
    w->ncDirty = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    w = Win(hwnd);
    if (!w) return nullptr;
  }
  RectSet update = w->update;
  bool erase = w->erase;
  w->update.Clear();
  w->erase = false;
  ++w->validations;
  if (!(w->style & WS_CLIPCHILDREN)) {
    // This paint covers the children under its update region: a child that painted first (its
    // own UpdateWindow) would be left under the parent's pixels, so each paints again after it.
    for (HWND c : std::vector<HWND>(w->children)) {
      Window* cw = Win(c);
      if (!cw || !(cw->style & WS_VISIBLE) || !update.Intersects(cw->rect)) continue;
      RectSet sub = update;
      sub.Intersect(cw->rect);
      if (!(cw->client == RECT(0, 0, cw->rect.Width(), cw->rect.Height()))) {
        cw->ncDirty = true;
        NotePaintPending(c);
      }
      sub.Offset(-(cw->rect.left + cw->client.left), -(cw->rect.top + cw->client.top));
      InvalidateInternal(c, sub, true, true);
    }
    w = Win(hwnd);
  }
  POINT origin = ClientOriginInTop(hwnd);
  RectSet clip = VisibleRegion(hwnd, true);
  RectSet inTop = update;
  inTop.Offset(origin.x, origin.y);
  clip.Intersect(inTop);
  HDC dc = MakeDC(hwnd, clip, origin);
  PAINTSTRUCT local;
  PAINTSTRUCT& p = ps ? *ps : local;
  p.hdc = dc;
  p.rcPaint = IntersectRects(update.Bounds(), RECT(0, 0, w->client.Width(), w->client.Height()));
  p.fErase = FALSE;
  if (erase && dc) p.fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return TRUE;
  if (State::OpenDC* o = OpenSlot(ps->hdc)) {
    o->hwnd = hwnd;
    FinishDC(*o);
  }
  CaretAfterPaint(hwnd);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) return GetScreenDC();
  if (!Win(hwnd)) return nullptr;
  return AreaDC(hwnd, false, VisibleRegion(hwnd, true));
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetScreenDC();
  if (!Win(hwnd)) return nullptr;
  return AreaDC(hwnd, true, VisibleRegion(hwnd, false));
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  Window* w = Win(hwnd);
  if (hwnd && !w) return nullptr;
  const bool window = (flags & DCX_WINDOW) != 0;
  const bool hasRegion = reinterpret_cast<std::uintptr_t>(clip) > 1;
  if (!hwnd || !hasRegion || !(flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) return window ? GetWindowDC(hwnd) : GetDC(hwnd);
  // The region narrows what the DC may ever touch, as the window's visible part does: a clip the
  // caller selects later (none included) stays inside it. It comes in screen coordinates; the
  // DC's area is in the top-level window's surface.
  RectSet area = VisibleRegion(hwnd, !window);
  RectSet part = FromRegion(clip);
  Window* top = Win(Root(hwnd));
  part.Offset(-top->rect.left, -top->rect.top);
  if (flags & DCX_INTERSECTRGN) area.Intersect(part);
  else area.Subtract(part);
  return AreaDC(hwnd, window, area);
}

int ReleaseDC(HWND, HDC dc) {  // the DC knows its window
  State::OpenDC* o = OpenSlot(dc);
  if (!o) return dc == GetScreenDC() ? 1 : 0;
  FinishDC(*o);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  const State::OpenDC* o = OpenSlot(dc);
  return o ? o->hwnd : nullptr;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  const RECT client(0, 0, w->client.Width(), w->client.Height());
  RECT area = IntersectRects(rect ? *rect : client, client);
  if (clip) area = IntersectRects(area, *clip);
  // Pixels move only in an area without child windows (theirs are painted again where they go).
  const bool children = std::any_of(w->children.begin(), w->children.end(), [&](HWND c) {
    Window* cw = Win(c);
    return cw && (cw->style & WS_VISIBLE) && !IntersectRects(cw->rect, area).IsEmpty();
  });
  const bool moves = (dx || dy) && !area.IsEmpty() && !children && IsVisibleChain(hwnd);
  // An area that is to be painted whole anyway has no pixels worth moving (many lines added at once).
  const bool allDue = std::any_of(w->update.Rects().begin(), w->update.Rects().end(),
                                  [&](const RECT& r) { return IntersectRects(r, area) == area; });
  if (moves && allDue && rect) {
    w->scroll.reset();
    return TRUE;
  }
  if (w->scroll && (!moves || w->scroll->area != area)) MakePendingScrolls();
  if (!rect) {
    for (HWND c : std::vector<HWND>(w->children)) {
      Window* cw = Win(c);
      if (!cw) continue;
      SetWindowPos(c, nullptr, cw->rect.left + dx, cw->rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  w = Win(hwnd);
  if (!w) return TRUE;
  RectSet exposed(area);
  if (moves) {
    // What was due to be painted in the area moves with the pixels it was for.
    RectSet due = w->update;
    due.Intersect(area);
    if (!due.Empty()) {
      w->update.Subtract(area);
      due.Offset(dx, dy);
      due.Intersect(area);
      w->update.Add(due);
    }
    if (!w->scroll) w->scroll = Window::PendingScroll{area, 0, 0, ClientOriginInTop(hwnd)};
    w->scroll->dx += dx;
    w->scroll->dy += dy;
    S().scrollPending.insert(hwnd);
    if (std::abs(w->scroll->dx) < area.Width() && std::abs(w->scroll->dy) < area.Height())
      exposed.Subtract(OffsetRectBy(area, dx, dy));
    else
      w->scroll.reset();  // nothing of it stays in the area
  }
  InvalidateInternal(hwnd, exposed, true, false);
  return TRUE;
}

namespace winsys {

cairo_surface_t* WindowSurface(HWND top) {
  Window* w = Win(Root(top));
  if (!w) return nullptr;
  EnsureSurface(*w);
  return w->surface;
}

void Flush() {
  MSG m;
  while (PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&m);
  PresentAll();
}

void SaveWindowPng(HWND hwnd, const std::string& path) {
  Window* w = Win(hwnd);
  if (!w) throw EInvalidOperation("SaveWindowPng: invalid window handle");
  Flush();
  cairo_surface_t* surface = WindowSurface(hwnd);
  RECT r = RectInTop(hwnd);
  int width = std::max<LONG>(1, r.Width()), height = std::max<LONG>(1, r.Height());
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_surface(cr, surface, -r.left, -r.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_write_to_png(out, path.c_str());
  cairo_surface_destroy(out);
  if (status != CAIRO_STATUS_SUCCESS)
    throw EInvalidOperation("SaveWindowPng: cannot write \"" + path + "\": " + cairo_status_to_string(status));
}

}  // namespace winsys

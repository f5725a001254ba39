// 3-D edges, frame controls and icons.
#include <algorithm>
#include <cmath>

#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/PixelOps.h"
#include "platform/graphics/SurfaceDC.h"

namespace gdi {
namespace {

// An empty or inverted rectangle paints nothing, so callers can pass rectangles that the edges
// have already used up without testing them first.
void Box(DC* dc, int l, int t, int r, int b, COLORREF c) {
  if (r > l && b > t) FillSolidRect(dc, RECT(l, t, r, b), c);
}

// One ring of an edge: top-left lines in `tl`, bottom-right lines in `br` (which own the corners).
void Ring(DC* dc, const RECT& rc, UINT flags, COLORREF tl, COLORREF br) {
  // The left and top lines stop one pixel short, which leaves the bottom-left and top-right
  // corners to the `br` lines: on a 10x10 rectangle the left line covers rows 0 to 8 and the
  // bottom line columns 0 to 9.
  if (flags & BF_LEFT) Box(dc, rc.left, rc.top, rc.left + 1, rc.bottom - 1, tl);
  if (flags & BF_TOP) Box(dc, rc.left, rc.top, rc.right - 1, rc.top + 1, tl);
  if (flags & BF_RIGHT) Box(dc, rc.right - 1, rc.top, rc.right, rc.bottom, br);
  if (flags & BF_BOTTOM) Box(dc, rc.left, rc.bottom - 1, rc.right, rc.bottom, br);
}

// A solid triangle of `n` rows pointing in `dir` (0 up, 1 down, 2 left, 3 right), centred in rc.
void Arrow(DC* dc, const RECT& rc, int dir, int n, COLORREF c) {
  int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  for (int i = 0; i < n; ++i) {
    // Up and left arrows start at the tip and widen, down and right ones start at the base and
    // narrow. With n = 3 the strips are 1, 3 and 5 pixels long, or 5, 3 and 1.
    int half = dir == 0 || dir == 2 ? i : n - 1 - i;
    if (dir <= 1) {
      int y = cy - n / 2 + i;
      Box(dc, cx - half, y, cx + half + 1, y + 1, c);
    } else {
      int x = cx - n / 2 + i;
      Box(dc, x, cy - half, x + 1, cy + half + 1, c);
    }
  }
}

void CheckMark(DC* dc, int x, int y, COLORREF c) {
  // A 7x7 tick, three pixels thick.
  const int xs[7] = {0, 1, 2, 3, 4, 5, 6};
  // The top row of each three-pixel column. Column 2 is the low point and covers rows 4 to 6, so
  // the tick stays within its 7x7 square.
  const int ys[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) Box(dc, x + xs[i], y + ys[i], x + xs[i] + 1, y + ys[i] + 3, c);
}

// Gives a centred square whose side is cut to the shorter side of rc: size 13 in a 20x16 rectangle
// starts at offset (3, 1).
RECT Square(const RECT& rc, int size) {
  int s = std::min({size, int(rc.Width()), int(rc.Height())});
  int l = rc.left + (rc.Width() - s) / 2, t = rc.top + (rc.Height() - s) / 2;
  return RECT(l, t, l + s, t + s);
}

void Disc(DC* dc, double cx, double cy, double r, COLORREF c) {
  cairo_t* cr = dc->Cr();
  // A path left over on the DC's context would otherwise be joined to the arc and filled with it.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetSourceColor(cr, c);
  cairo_fill(cr);
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// Draws up to two nested one-pixel rings, outer before inner, then the middle. `in` tracks the
// space still free inside and is what BF_ADJUST hands back.
BOOL DrawEdge(HDC h, RECT* rc, UINT edge, UINT flags) {
  DC* dc = ToDC(h);
  if (!dc || !rc) return FALSE;
  dc->Clip();
  RECT r = *rc;
  COLORREF light = GetSysColor(COLOR_3DLIGHT), hi = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (flags & BF_DIAGONAL) {
    // Diagonal edges: a single line from corner to corner in the outer colour.
    COLORREF c = (edge & BDR_RAISEDOUTER) ? dark : shadow;
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(h, pen);
    MoveToEx(h, r.left, r.bottom - 1, nullptr);
    // LineTo leaves out its end point, so in a square rectangle the line finishes on the top-right
    // corner pixel, (right - 1, top).
    LineTo(h, r.right, r.top - 1);
    // The pen has to leave the DC before it can be deleted.
    SelectObject(h, old);
    DeleteObject(pen);
    return TRUE;
  }
  UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  // BF_MONO wins over BF_FLAT, and both win over the 3-D colours. EDGE_RAISED gets light and dark
  // outside, highlight and shadow inside. BF_SOFT swaps light and highlight, but for raised rings
  // alone.
  auto colors = [&](UINT bdr, bool isOuter, COLORREF& tl, COLORREF& br) {
    bool soft = flags & BF_SOFT;
    if (flags & BF_MONO) { tl = br = isOuter ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_WINDOW); return; }
    if (flags & BF_FLAT) { tl = br = isOuter ? shadow : face; return; }
    if (isOuter) {
      if (bdr & BDR_RAISEDOUTER) { tl = soft ? hi : light; br = dark; }
      else { tl = shadow; br = hi; }
    } else {
      if (bdr & BDR_RAISEDINNER) { tl = soft ? light : hi; br = shadow; }
      else { tl = dark; br = light; }
    }
  };
  if (outer) {
    COLORREF tl, br;
    colors(outer, true, tl, br);
    Ring(dc, r, flags, tl, br);
  }
  RECT in = r;
  if (outer) {
    // A side moves in only if its flag drew a line there, so the inner ring sits flush where the
    // outer one is open. With BF_RECT, two rings turn (0, 0, 13, 13) into (2, 2, 11, 11).
    if (flags & BF_LEFT) ++in.left;
    if (flags & BF_TOP) ++in.top;
    if (flags & BF_RIGHT) --in.right;
    if (flags & BF_BOTTOM) --in.bottom;
  }
  if (inner) {
    COLORREF tl, br;
    colors(inner, false, tl, br);
    Ring(dc, in, flags, tl, br);
    if (flags & BF_LEFT) ++in.left;
    if (flags & BF_TOP) ++in.top;
    if (flags & BF_RIGHT) --in.right;
    if (flags & BF_BOTTOM) --in.bottom;
  }
  if (flags & BF_MIDDLE)
    Box(dc, in.left, in.top, in.right, in.bottom, (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : face);
  if (flags & BF_ADJUST) *rc = in;
  return TRUE;
}

namespace {
// A frame control on a metric-mode DC: drawn at its screen size over a copy of the background, then
// stretched onto the device rectangle, so a printed check box has the proportions of the screen's.
BOOL DrawMappedFrameControl(HDC h, DC* dc, RECT* rcp, UINT type, UINT state) {
  RECT d = dc->ToDraw(*rcp);
  // Nothing to draw counts as success, and it keeps a zero width or height out of the stretches
  // below.
  if (d.IsEmpty()) return TRUE;
  // The size the rectangle would have at 96 dpi: 100 device pixels at 600 dpi become 16. The long
  // long factor keeps the product from overflowing, and the minimum of 1 gives CreateBitmap a
  // valid size.
  int w = std::max(1, int(d.Width() * 96LL / dc->dpiX)), ht = std::max(1, int(d.Height() * 96LL / dc->dpiY));
  HDC mem = CreateCompatibleDC(h);
  HBITMAP bmp = CreateBitmap(w, ht, 1, 32, nullptr);
  if (!mem || !bmp) {
    if (mem) DeleteDC(mem);
    if (bmp) DeleteObject(bmp);
    return FALSE;
  }
  HGDIOBJ old = SelectObject(mem, bmp);
  BOOL ok;
  {
    // `d` is already converted by ToDraw, so both stretches that use it on `h` run within this
    // object's scope.
    DeviceSpace device(dc);
    SetStretchBltMode(mem, COLORONCOLOR);
    // The background goes in first because the whole bitmap is stretched back: pixels the control
    // leaves alone, such as those around a round radio button, must still show what was there.
    StretchBlt(mem, 0, 0, w, ht, h, d.left, d.top, d.Width(), d.Height(), SRCCOPY);
    RECT small(0, 0, w, ht);
    // This calls back into the direct path, which relies on the memory DC not being Mapped().
    // DFCS_ADJUSTRECT is dropped because `small` is in bitmap pixels, so the caller's rectangle
    // stays as it was.
    ok = DrawFrameControl(mem, &small, type, state & ~DFCS_ADJUSTRECT);
    StretchBlt(h, d.left, d.top, d.Width(), d.Height(), mem, 0, 0, w, ht, SRCCOPY);
  }
  // The bitmap must be out of the memory DC before it is deleted.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  return ok;
}
}  // namespace

BOOL DrawFrameControl(HDC h, RECT* rcp, UINT type, UINT state) {
  DC* dc = ToDC(h);
  if (!dc || !rcp) return FALSE;
  if (dc->Mapped()) return DrawMappedFrameControl(h, dc, rcp, type, state);
  dc->Clip();
  RECT rc = *rcp;
  COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), hi = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF window = GetSysColor(COLOR_WINDOW), gray = GetSysColor(COLOR_GRAYTEXT);
  bool inactive = state & DFCS_INACTIVE, pushed = state & DFCS_PUSHED, checked = state & DFCS_CHECKED;
  bool flat = state & (DFCS_FLAT | DFCS_MONO);

  // Paints the face, puts the edge on top and returns the interior left by BF_ADJUST. `r` is a
  // copy, so the caller's rectangle is not moved. Push buttons, scroll arrows and caption buttons
  // share it.
  auto buttonFace = [&](RECT r) -> RECT {
    if (!(state & DFCS_TRANSPARENT)) Box(dc, r.left, r.top, r.right, r.bottom, face);
    UINT edge = pushed || checked ? EDGE_SUNKEN : EDGE_RAISED;
    UINT f = BF_RECT | BF_ADJUST | (state & DFCS_MONO ? UINT(BF_MONO) : flat ? UINT(BF_FLAT) : 0u);
    // A pushed flat button gets one ring in place of two, so its interior is a pixel larger on
    // every side.
    if (pushed && flat) edge = BDR_SUNKENOUTER;
    DrawEdge(h, &r, edge, f);
    return r;
  };

  switch (type) {
    case DFC_BUTTON: {
      if (state & DFCS_BUTTONPUSH) {
        RECT in = buttonFace(rc);
        // Of the controls here, the push button is the one that reports its interior to the
        // caller.
        if (state & DFCS_ADJUSTRECT) *rcp = in;
        return TRUE;
      }
      // With neither a push nor a radio flag set, the button is drawn as a check box.
      bool radio = state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK);
      RECT box = Square(rc, 13);
      COLORREF fill = inactive || pushed ? face : window;
      COLORREF mark = inactive ? gray : text;
      if (radio) {
        double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0, rr = box.Width() / 2.0;
        cairo_t* cr = dc->Cr();
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
        // The outline is what remains visible of the larger disc under the smaller one. In a
        // 13-pixel box the radii are 6.5 and 5.5, and the dot's is 2.5. Drawing them in another
        // order would hide the mark or the fill.
        Disc(dc, cx, cy, rr, shadow);
        Disc(dc, cx, cy, rr - 1, fill);
        if (checked) Disc(dc, cx, cy, std::max(1.5, rr / 2.6), mark);
        cairo_restore(cr);
        return TRUE;
      }
      if (flat) {
        Box(dc, box.left, box.top, box.right, box.bottom, shadow);
        Box(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1, fill);
      } else {
        RECT e = box;
        // The edge shrinks `e` by two pixels a side, so the fill covers the 9x9 interior of a
        // 13-pixel box and leaves the rings intact.
        DrawEdge(h, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        Box(dc, e.left, e.top, e.right, e.bottom, fill);
      }
      if (checked) {
        // A checked three-state box uses the shadow colour, even when the control is inactive.
        COLORREF c = (state & DFCS_BUTTON3STATE) ? shadow : mark;
        CheckMark(dc, box.left + (box.Width() - 7) / 2, box.top + (box.Height() - 7) / 2 - 1 + 1, c);
      }
      return TRUE;
    }
    case DFC_SCROLL: {
      UINT kind = state & 0x1F;
      if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        if (!(state & DFCS_TRANSPARENT)) Box(dc, rc.left, rc.top, rc.right, rc.bottom, face);
        int s = std::min(rc.Width(), rc.Height());
        // Each k is one diagonal running from the right side down to the bottom, shorter as it
        // nears the corner. With s = 13, k takes 0, 4 and 8, giving lines of 12, 8 and 4 pixels,
        // each with a highlight pixel to its left.
        for (int k = 0; k + 3 < s; k += 4)
          for (int i = 0; i < s - k - 1; ++i) {
            int x = rc.right - 1 - i, y = rc.bottom - s + k + i + 1;
            Box(dc, x, y, x + 1, y + 1, shadow);
            Box(dc, x - 1, y, x, y + 1, hi);
          }
        return TRUE;
      }
      RECT in = buttonFace(rc);
      // A kind that is not up, left or right gets the down arrow.
      int dir = kind == DFCS_SCROLLUP ? 0 : kind == DFCS_SCROLLLEFT ? 2 : kind == DFCS_SCROLLRIGHT ? 3 : 1;
      // At least a two-row arrow where it fits: one row is a dot, not an arrow.
      int inner = std::min(in.Width(), in.Height());
      // An interior of 13 pixels gives 14 / 4 = 3 rows, one of 4 is raised from 1 to 2, and one of
      // 3 stays at 1.
      int n = std::max(inner >= 4 ? 2 : 1, (inner + 1) / 4);
      RECT ar = in;
      if (pushed) OffsetRect(&ar, 1, 1);
      if (inactive) {
        RECT sh = ar;
        OffsetRect(&sh, 1, 1);
        // The highlight copy, one pixel down and right, has to come first so that the shadow arrow
        // covers it and the glyph looks engraved.
        Arrow(dc, sh, dir, n, hi);
        Arrow(dc, ar, dir, n, shadow);
      } else {
        Arrow(dc, ar, dir, n, text);
      }
      return TRUE;
    }
    case DFC_CAPTION: {
      RECT in = buttonFace(rc);
      if (pushed) OffsetRect(&in, 1, 1);
      COLORREF c = inactive ? shadow : text;
      // Leaves three pixels of margin a side: a 16x14 interior gives an 8-pixel glyph. In a tiny
      // interior the size is held at 3, and Square then cuts it to what fits.
      int s = std::max(3, std::min(in.Width(), in.Height()) - 6);
      RECT g = Square(in, s);
      switch (state & 0xF) {
        case DFCS_CAPTIONCLOSE:
          // Two mirrored diagonals, two pixels wide in each row, cross to form the X. In the last
          // row both reach one pixel past `g`.
          for (int i = 0; i < g.Width(); ++i) {
            Box(dc, g.left + i, g.top + i, g.left + i + 2, g.top + i + 1, c);
            Box(dc, g.right - i - 2, g.top + i, g.right - i, g.top + i + 1, c);
          }
          break;
        case DFCS_CAPTIONMIN: Box(dc, g.left, g.bottom - 2, g.right, g.bottom, c); break;
        case DFCS_CAPTIONMAX:
          Box(dc, g.left, g.top, g.right, g.top + 2, c);
          Box(dc, g.left, g.top, g.left + 1, g.bottom, c);
          Box(dc, g.right - 1, g.top, g.right, g.bottom, c);
          Box(dc, g.left, g.bottom - 1, g.right, g.bottom, c);
          break;
        case DFCS_CAPTIONRESTORE: {
          // Both window outlines are two thirds of the glyph, the back one shifted up and right by
          // k. For a 9-pixel glyph k is 3 and each is 6 wide. Of the back window, just the top and
          // right sides are drawn.
          int k = g.Width() / 3;
          Box(dc, g.left + k, g.top, g.right, g.top + 2, c);
          Box(dc, g.right - 1, g.top, g.right, g.bottom - k, c);
          Box(dc, g.left, g.top + k, g.right - k, g.top + k + 2, c);
          Box(dc, g.left, g.top + k, g.left + 1, g.bottom, c);
          Box(dc, g.right - k - 1, g.top + k, g.right - k, g.bottom, c);
          Box(dc, g.left, g.bottom - 1, g.right - k, g.bottom, c);
          break;
        }
        default: {  // help: a question mark drawn as text
          // The text colour and background mode belong to the caller's DC, so both are put back
          // afterwards. The font is whichever one the DC has selected.
          RECT t = in;
          COLORREF oldText = SetTextColor(h, c);
          int oldMode = SetBkMode(h, TRANSPARENT);
          DrawTextA(h, "?", 1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
          SetBkMode(h, oldMode);
          SetTextColor(h, oldText);
        }
      }
      return TRUE;
    }
    case DFC_MENU:
    case DFC_POPUPMENU: {
      // Menu glyphs are masks: black on white.
      Box(dc, rc.left, rc.top, rc.right, rc.bottom, RGB(255, 255, 255));
      int s = std::min(rc.Width(), rc.Height());
      switch (state & 0x7) {
        case DFCS_MENUCHECK: CheckMark(dc, rc.left + (rc.Width() - 7) / 2, rc.top + (rc.Height() - 7) / 2 - 1, 0); break;
        case DFCS_MENUBULLET: {
          cairo_t* cr = dc->Cr();
          cairo_save(cr);
          cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
          Disc(dc, (rc.left + rc.right) / 2.0, (rc.top + rc.bottom) / 2.0, std::max(1.5, s / 6.0), 0);
          cairo_restore(cr);
          break;
        }
        // DFCS_MENUARROWRIGHT is the arrow for right-to-left menus, so it points left and the
        // plain arrow points right. A 15-pixel glyph gets 5 strips.
        default: Arrow(dc, rc, (state & DFCS_MENUARROWRIGHT) ? 2 : 3, std::max(2, s / 3), 0); break;
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

// ---- icons ----

namespace gdi {
// Holds one reference to its surface and drops it when destroyed. It carries the same kind tag as
// a bitmap, so membership in Icons(), not the tag, is what identifies an icon handle.
struct Icon : Object {
  Icon() : Object(Kind::Bitmap) {}
  ~Icon() override {
    if (image) cairo_surface_destroy(image);
  }
  cairo_surface_t* image = nullptr;  // ARGB32 with the mask folded into alpha
  ICONINFO info{};
};
namespace {
std::vector<Icon*>& Icons() {
  static std::vector<Icon*> v;
  return v;
}
// The handle is compared with the live icons and not dereferenced, so a null or unknown one simply
// gives null.
Icon* ToIcon(HICON h) {
  for (Icon* i : Icons())
    if (reinterpret_cast<HICON>(i) == h) return i;
  return nullptr;
}
}  // namespace
}  // namespace gdi

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return nullptr;
  Bitmap* color = As<Bitmap>(info->hbmColor, Kind::Bitmap);
  Bitmap* mask = As<Bitmap>(info->hbmMask, Kind::Bitmap);
  if (!color && !mask) return nullptr;
  Bitmap* base = color ? color : mask;
  base->PullBits();
  // A mask without a colour bitmap holds two pictures, the transparency mask above the image, so a
  // 16x32 bitmap makes a 16x16 icon.
  int w = base->Width(), h = color ? base->Height() : base->Height() / 2;
  auto* icon = new Icon;
  icon->info = *info;
  icon->image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(base->surface);
  auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(icon->image));
  // Strides are in bytes; dividing by 4 gives the step in 32-bit pixels.
  int os = cairo_image_surface_get_stride(icon->image) / 4;
  auto* cd = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(base->surface));
  int cs = cairo_image_surface_get_stride(base->surface) / 4;
  std::uint32_t* md = nullptr;
  int ms = 0;
  if (mask && color) {
    cairo_surface_flush(mask->surface);
    md = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(mask->surface));
    ms = cairo_image_surface_get_stride(mask->surface) / 4;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = color ? cd[y * cs + x] : cd[(y + h) * cs + x];
      // A non-black mask pixel means transparent. Where the mask is smaller than the colour
      // bitmap, the pixels beyond it count as opaque.
      bool transparent = md ? (x < mask->Width() && y < mask->Height() && (md[y * ms + x] & 0xFFFFFF)) : false;
      if (!color) transparent = cd[y * cs + x] & 0xFFFFFF;
      // Transparency comes first. A 32-bit colour bitmap without a mask then keeps its own alpha,
      // and everything else is forced opaque.
      if (transparent) out[y * os + x] = 0;
      else if (color && color->bpp == 32 && (p >> 24) != 0xFF && !mask) out[y * os + x] = p;
      else out[y * os + x] = 0xFF000000u | (p & 0xFFFFFF);
    }
  cairo_surface_mark_dirty(icon->image);
  // The icon keeps just the merged picture. The bitmaps stay with the caller, so their handles
  // must not be remembered here.
  icon->info.hbmColor = nullptr;
  icon->info.hbmMask = nullptr;
  Icons().push_back(icon);
  return reinterpret_cast<HICON>(icon);
}

// Rebuilds the two bitmaps from the merged picture on each call; the caller has to delete both.
BOOL GetIconInfo(HICON h, ICONINFO* info) {
  Icon* icon = ToIcon(h);
  if (!icon || !info) return FALSE;
  *info = icon->info;
  HBITMAP color = CreateBitmapFromSurface(icon->image);
  int w = cairo_image_surface_get_width(icon->image), ht = cairo_image_surface_get_height(icon->image);
  HBITMAP mask = CreateBitmap(w, ht, 1, 1, nullptr);
  cairo_surface_t* ms = GetBitmapSurface(mask);
  auto* md = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(ms));
  int mst = cairo_image_surface_get_stride(ms) / 4;
  auto* id = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(icon->image));
  int ist = cairo_image_surface_get_stride(icon->image) / 4;
  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x) md[y * mst + x] = (id[y * ist + x] >> 24) < 128 ? 0xFFFFFFFF : 0xFF000000;
  cairo_surface_mark_dirty(ms);
  info->hbmColor = color;
  info->hbmMask = mask;
  return TRUE;
}

BOOL DestroyIcon(HICON h) {
  Icon* icon = ToIcon(h);
  if (!icon) return FALSE;
  auto& v = Icons();
  // The search cannot reach the end, as ToIcon has just found this icon in the same list.
  v.erase(std::find(v.begin(), v.end(), icon));
  delete icon;
  return TRUE;
}

HICON CopyIcon(HICON h) {
  Icon* icon = ToIcon(h);
  if (!icon) return nullptr;
  auto* c = new Icon;
  c->info = icon->info;
  // Copies share one surface, which works because it is not written to after CreateIconIndirect.
  // Each icon holds its own reference, so they can be destroyed in either order.
  c->image = cairo_surface_reference(icon->image);
  Icons().push_back(c);
  return reinterpret_cast<HICON>(c);
}

BOOL DrawIconEx(HDC h, int x, int y, HICON hi, int w, int ht, UINT, HBRUSH flicker, UINT flags) {
  DC* dc = ToDC(h);
  Icon* icon = ToIcon(hi);
  if (!dc || !icon) return FALSE;
  int iw = cairo_image_surface_get_width(icon->image), ih = cairo_image_surface_get_height(icon->image);
  // A size that is zero or negative falls back to the picture's own, separately for width and
  // height.
  if (w <= 0 || (flags & DI_DEFAULTSIZE)) w = iw;
  if (ht <= 0 || (flags & DI_DEFAULTSIZE)) ht = ih;
  if (flicker) {
    RECT r(x, y, x + w, y + ht);
    FillRect(h, &r, flicker);
  }
  dc->Clip();
  cairo_t* cr = dc->Cr();
  cairo_save(cr);
  // The clip is set before the transform, so it is in the DC's units.
  cairo_rectangle(cr, x, y, w, ht);
  cairo_clip(cr);
  // Moving before scaling keeps x and y unscaled. A 16-pixel icon drawn at 32 gets a factor of 2.
  cairo_translate(cr, x, y);
  cairo_scale(cr, double(w) / iw, double(ht) / ih);
  // With DI_MASK alone, the icon's alpha is painted as a black silhouette. Other flag values draw
  // the full picture.
  if ((flags & DI_NORMAL) == DI_MASK) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask_surface(cr, icon->image, 0, 0);
  } else {
    cairo_set_source_surface(cr, icon->image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  return TRUE;
}

BOOL DrawIcon(HDC h, int x, int y, HICON icon) { return DrawIconEx(h, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

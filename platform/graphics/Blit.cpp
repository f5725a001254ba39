// Block transfers with ternary raster operations, transparent and alpha blits, gradients.
#include <algorithm>
#include <cmath>

#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/PixelOps.h"
#include "platform/graphics/SurfaceDC.h"

namespace gdi {
namespace {

// Bit i of code is the result for one combination of inputs: bit 2 of i stands for p, bit 1 for s,
// bit 0 for d. 0xCC has bits 2, 3, 6 and 7 set, exactly those where the s bit of i is 1, so it
// reduces to s. The cases are shortcuts for what the loop below computes.
std::uint32_t Rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (code) {
    case 0xCC: return s;
    case 0xEE: return s | d;
    case 0x88: return s & d;
    case 0x66: return s ^ d;
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    case 0x33: return ~s;
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xB8: return (p & ~s) | (s & d);  // copy the pattern where the source is black
    case 0xE2: return (d & ~s) | (p & s);
    default: break;
  }
  // General form: OR together one term for each set bit of code, each term picking the bit
  // positions where p, s and d match that combination. 0xCA sets bits 1, 3, 6 and 7, which gives s
  // where p is 1 and d where p is 0.
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (code & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

// 67,108,864 pixels, or 256 MiB at four bytes each. Two sides at the separate limit of 32768 would
// otherwise ask for a 4 GiB scaled buffer.
constexpr long long kMaxBltPixels = 1LL << 26;

// Compares the code bits where s is 1 with those where s is 0; if the pairs agree, s has no
// influence. 0xF0 shifted by 2 and XORed with itself gives 0xCC, and 0xCC & 0x33 is 0, so no
// source; 0xCC gives 0xFF & 0x33, which is not 0.
bool UsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
// The same test for p, pairing the low four code bits with the high four: 0xF0 differs in them,
// 0xCC does not.
bool UsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }

// A memory DC with no bitmap counts as monochrome; a DC that is not a memory DC does not, whatever
// its bitmap.
bool IsMono(DC* dc) { return dc->memory && (!dc->bitmap || dc->bitmap->bpp == 1); }

// Source pixels of a blit, already scaled to the destination size, in a w x h RGB24/ARGB32 surface.
cairo_surface_t* ScaledSource(DC* src, int xs, int ys, int ws, int hs, int w, int h) {
  // Callers must have checked Raster(), since the format query and the pixel reads that follow
  // need an image surface. The caller owns the result, and gets null if the buffer cannot be
  // created.
  cairo_surface_flush(src->surface);
  bool alpha = cairo_image_surface_get_format(src->surface) == CAIRO_FORMAT_ARGB32;
  cairo_surface_t* tmp = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(tmp) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(tmp);
    return nullptr;
  }
  cairo_t* cr = cairo_create(tmp);
  // SOURCE replaces pixels, alpha included. Where the requested rectangle reaches outside the
  // source surface the result is 0, which reads as black.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // Mirror when the signs of the source and destination sizes differ.
  cairo_scale(cr, double(w) / ws, double(h) / hs);
  // After the scale one unit is one source pixel, so this shift puts source point (xs, ys) at the
  // buffer's corner. With ws = -10 and w = 10, column 0 samples the pixel just left of xs and
  // later columns run further left.
  cairo_set_source_surface(cr, src->surface, -(xs + src->OffX()), -(ys + src->OffY()));
  // Nearest sampling invents no blended colours, so the exact comparisons made later on this
  // buffer (colour key, background colour, 0 or 1 of a mono source) still hold when scaled.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(tmp);
  return tmp;
}

// x and y exclude the DC's drawing offset. A missing or null brush yields white; a brush without a
// tile yields its plain colour.
std::uint32_t BrushPixel(DC* dc, Brush* b, int x, int y, cairo_surface_t* tile) {
  if (!b || b->style == BS_NULL) return 0xFFFFFF;
  if (!tile) return ToPixel(BrushColor(dc, b));
  int tw = cairo_image_surface_get_width(tile), th = cairo_image_surface_get_height(tile);
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(tile));
  int st = cairo_image_surface_get_stride(tile) / 4;
  // The second modulo keeps the index in range left of or above the brush origin: with an 8 pixel
  // tile, -3 % 8 is -3, and adding 8 gives column 5.
  int px = ((x - dc->st.brushOrg.x) % tw + tw) % tw, py = ((y - dc->st.brushOrg.y) % th + th) % th;
  return d[py * st + px];
}

// A tile surface for hatch/pattern brushes (null for solid brushes).
cairo_surface_t* BrushTile(DC* dc, Brush* b) {
  // The caller destroys the returned surface. Hatches use an 8 x 8 cell, pattern brushes the size
  // of their own surface.
  if (!b || b->style == BS_SOLID || b->style == BS_NULL) return nullptr;
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, b->pattern ? cairo_image_surface_get_width(b->pattern) : 8,
                                                     b->pattern ? cairo_image_surface_get_height(b->pattern) : 8);
  cairo_t* cr = cairo_create(tile);
  DC tmp;  // borrow the brush-source logic with a zero offset
  tmp.cr_ = cr;
  tmp.st = dc->st;
  // BrushPixel subtracts the real brush origin itself, so the tile must start at (0, 0) or the
  // shift would count twice.
  tmp.st.brushOrg = POINT(0, 0);
  tmp.st.viewportOrg = POINT(0, 0);
  tmp.st.windowOrg = POINT(0, 0);
  tmp.st.pen = nullptr;
  tmp.st.brush = nullptr;
  tmp.st.font = nullptr;
  // An RGB24 tile has no alpha to hold see-through gaps between hatch lines.
  tmp.st.bkMode = OPAQUE;
  SetBrushSource(&tmp, b);
  cairo_paint(cr);
  // Detach the borrowed context, which is destroyed here, so that tmp does not go out of scope
  // holding it.
  tmp.cr_ = nullptr;
  tmp.st.userClip.clear();
  cairo_destroy(cr);
  cairo_surface_flush(tile);
  return tile;
}

bool IsImage(cairo_surface_t* s) { return s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE; }

// A copy between two image surfaces of one format, unscaled and wholly inside the source: rows
// copied as they are, inside the destination's clip (what cairo's SOURCE operator gives, without
// its setup for each blit). False where this does not apply.
bool CopyRows(DC* dst, int x, int y, int w, int h, DC* src, int xs, int ys) {
  cairo_surface_t* d = dst->surface;
  cairo_surface_t* s = src->surface;
  // One surface for both sides is refused because the rows could overlap, which copy_n does not
  // allow.
  if (!dst->Raster() || !IsImage(d) || !IsImage(s) || s == d) return false;
  const cairo_format_t f = cairo_image_surface_get_format(d);
  // Both accepted formats use four bytes per pixel, which the 32-bit pointer arithmetic below
  // relies on.
  if ((f != CAIRO_FORMAT_RGB24 && f != CAIRO_FORMAT_ARGB32) || cairo_image_surface_get_format(s) != f) return false;
  // The leading 0LL widens each sum before it is formed, so large coordinates cannot overflow int.
  const long long sl = 0LL + xs + src->OffX(), st = 0LL + ys + src->OffY();
  // A rectangle partly outside the source is left to the cairo path, as a direct copy would read
  // beyond the pixel data.
  if (sl < 0 || st < 0 || sl + w > cairo_image_surface_get_width(s) || st + h > cairo_image_surface_get_height(s)) return false;
  cairo_surface_flush(s);
  const auto* sdata = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
  if (!sdata) return false;
  const std::size_t sstride = std::size_t(cairo_image_surface_get_stride(s)) / 4;
  const long long l = 0LL + x + dst->OffX(), t = 0LL + y + dst->OffY();
  // The clip may shorten a row to columns x0 up to but not including x1, so the source position is
  // found from the distance to the box corner: with l = 10, x0 = 14 and sl = 3, reading starts at
  // source column 7.
  ForEachClippedRow(dst, l, t, l + w, t + h, [&](std::uint32_t* row, int x0, int x1, int y) {
    std::copy_n(sdata + std::size_t(st + (y - t)) * sstride + std::size_t(sl + (x0 - l)), x1 - x0, row + x0);
  });
  return true;
}

// Common path of the plain, stretched and masked blits. Boxes arrive already mapped, and sizes may
// be negative to ask for mirroring. Straight colour copies go through CopyRows or cairo; the rest
// is combined pixel by pixel with Rop3.
BOOL BltCore(DC* dst, int x, int y, int w, int h, DC* src, int xs, int ys, int ws, int hs, DWORD rop) {
  bool needSrc = UsesSource(rop);
  if (needSrc && (!src || !src->Raster())) return FALSE;  // a vector page has no pixels to copy
  // Nothing to draw counts as success, and the scale factors below are then never 0.
  if (w == 0 || h == 0) return TRUE;
  if (std::abs(w) > 1 << 15 || std::abs(h) > 1 << 15 || std::abs(ws) > 1 << 15 || std::abs(hs) > 1 << 15) return FALSE;
  if (1LL * std::abs(w) * std::abs(h) > kMaxBltPixels) return FALSE;
  // Normalise a negative destination size into a mirrored source.
  if (w < 0) { x += w; w = -w; xs += ws; ws = -ws; }
  // For y = 100, h = -10, ys = 0, hs = 10 this gives y = 90, h = 10, ys = 10, hs = -10, so the top
  // row samples source row 9. If both sizes were negative the signs cancel and the copy is
  // upright.
  if (h < 0) { y += h; h = -h; ys += hs; hs = -hs; }
  dst->Clip();
  std::uint8_t code = (rop >> 16) & 0xFF;
  bool monoDst = IsMono(dst);
  if (needSrc && src->bitmap) src->bitmap->PullBits();
  // Mono surfaces are excluded because they need the colour translation below. A mirrored source
  // has a negative size by now and so fails the size comparison.
  if (needSrc && code == 0xCC && !monoDst && !IsMono(src) && ws == w && hs == h) {
    if (CopyRows(dst, x, y, w, h, src, xs, ys)) return TRUE;
    cairo_t* cr = dst->Cr();
    cairo_surface_t* s = src->surface;
    cairo_surface_flush(s);
    bool copied = false;
    // Where the source surface's own corner must lie for the wanted pixel to land on the
    // destination: with x = 50, xs = 10 and no offsets it lies at 40.
    double sx = x - (xs + src->OffX()) + dst->OffX(), sy = y - (ys + src->OffY()) + dst->OffY();
    if (s == dst->surface) {  // overlapping copy within one surface: go through a copy
      s = ScaledSource(src, xs, ys, w, h, w, h);
      if (!s) return FALSE;
      copied = true;
      // The temporary copy begins at the requested corner, so the source position drops out.
      sx = x + dst->OffX();
      sy = y + dst->OffY();
    }
    cairo_save(cr);
    // The offsets are added by hand here, so the context's own transform must not apply as well.
    cairo_identity_matrix(cr);
    // On a vector page a copy lays the picture over the page (the same for an opaque source); a
    // replacing operator would make the page fall back to an image.
    cairo_set_operator(cr, dst->Raster() ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, s, sx, sy);
    cairo_rectangle(cr, x + dst->OffX(), y + dst->OffY(), w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    if (copied) cairo_surface_destroy(s);
    return TRUE;
  }
  cairo_surface_t* srcBuf = needSrc ? ScaledSource(src, xs, ys, ws, hs, w, h) : nullptr;
  if (needSrc && !srcBuf) return FALSE;
  std::uint32_t* sdata = srcBuf ? reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(srcBuf)) : nullptr;
  int sstride = srcBuf ? cairo_image_surface_get_stride(srcBuf) / 4 : 0;
  bool monoSrc = needSrc && IsMono(src);
  // Going from colour to mono, pixels equal to the source DC's background colour become 1 (white)
  // and all others 0.
  std::uint32_t srcKey = needSrc ? ToPixel(src->st.bkColor) & 0xFFFFFF : 0;
  // Going from mono to colour, 0 bits take the destination's text colour and 1 bits its background
  // colour.
  std::uint32_t fgMono = ToPixel(dst->st.textColor), bgMono = ToPixel(dst->st.bkColor);
  Brush* brush = UsesPattern(rop) ? dst->st.brush : nullptr;
  cairo_surface_t* tile = BrushTile(dst, brush);
  if (tile) cairo_surface_flush(tile);
  int ox = x + dst->OffX(), oy = y + dst->OffY();
  // dx and dy include the DC offset; subtracting ox and oy gives the position in the scaled
  // buffer, subtracting just the offset gives the brush coordinates.
  ForEachPixel(dst, RECT(ox, oy, ox + w, oy + h), [&](std::uint32_t& px, int dx, int dy) {
    std::uint32_t s = 0;
    if (sdata) {
      s = sdata[(dy - oy) * sstride + (dx - ox)] & 0xFFFFFF;
      if (monoSrc && !monoDst) s = s ? bgMono : fgMono;
      else if (monoDst && !monoSrc) s = s == srcKey ? 0xFFFFFF : 0;
    }
    std::uint32_t p = brush ? BrushPixel(dst, brush, dx - dst->OffX(), dy - dst->OffY(), tile) : 0;
    // Codes with a complement set the top byte too, so it is masked off before the mono test and
    // the opaque alpha.
    std::uint32_t r = Rop3(code, p & 0xFFFFFF, s, px & 0xFFFFFF) & 0xFFFFFF;
    if (monoDst) r = (r & 0xFFFFFF) ? 0xFFFFFF : 0;
    px = 0xFF000000u | r;
  });
  if (tile) cairo_surface_destroy(tile);
  if (srcBuf) cairo_surface_destroy(srcBuf);
  return TRUE;
}

// A box in a DC's logical coordinates -> drawing coordinates (a destination, or a source rectangle as
// device pixels of its surface). In the metric mode the box is ordered after mapping: a picture lands
// upright whichever way its height was counted.
void MapBox(DC* d, int& x, int& y, int& w, int& h) {
  // Without a mapping, negative sizes pass through unchanged and BltCore turns them into
  // mirroring. A null DC is accepted because a blit may have no source.
  if (!d || !d->Mapped()) return;
  RECT r = d->ToDraw(RECT(x, y, x + w, y + h));
  x = r.left;
  y = r.top;
  w = r.Width();
  h = r.Height();
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL PatBlt(HDC h, int x, int y, int w, int ht, DWORD rop) {
  DC* dc = ToDC(h);
  // There is no source DC here, so an operation that depends on one is refused.
  if (!dc || UsesSource(rop)) return FALSE;
  MapBox(dc, x, y, w, ht);
  return BltCore(dc, x, y, w, ht, nullptr, 0, 0, w, ht, rop);
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  DC* d = ToDC(dst);
  if (!d) return FALSE;
  DC* s = ToDC(src);
  if (UsesSource(rop) && !s) return FALSE;
  // Each box is mapped through its own DC, so equal sizes here can end up different and the blit
  // then scales.
  int ws = w, hs = h;
  MapBox(s, xs, ys, ws, hs);
  MapBox(d, x, y, w, h);
  return BltCore(d, x, y, w, h, s, xs, ys, ws, hs, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  DC* d = ToDC(dst);
  if (!d) return FALSE;
  DC* s = ToDC(src);
  // A zero source size would divide by zero in ScaledSource. Operations that ignore the source may
  // pass one.
  if (UsesSource(rop) && (!s || ws == 0 || hs == 0)) return FALSE;
  MapBox(s, xs, ys, ws, hs);
  MapBox(d, x, y, w, h);
  return BltCore(d, x, y, w, h, s, xs, ys, ws, hs, rop);
}

// Draws the foreground operation over the whole box and the background operation over a snapshot
// of the old destination, then takes the snapshot's pixels wherever the mask is not set.
BOOL MaskBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, HBITMAP mask, int xm, int ym,
             DWORD rop) {
  DC* d = ToDC(dst);
  DC* s = ToDC(src);
  Bitmap* m = As<Bitmap>(mask, Kind::Bitmap);
  if (!d) return FALSE;
  // Without a mask the foreground operation applies everywhere; the top byte, which holds the
  // background code, is dropped.
  if (!m) return BitBlt(dst, x, y, w, h, src, xs, ys, rop & 0xFFFFFF);
  // Foreground rop (low byte of the high word) where the mask is 1, background rop where it is 0.
  DWORD fore = rop & 0x00FF0000, back = (rop >> 8) & 0x00FF0000;
  HDC copy = CreateCompatibleDC(dst);
  HBITMAP snap = CreateCompatibleBitmap(dst, w, h);
  HGDIOBJ old = SelectObject(copy, snap);
  // Must come before the foreground is drawn, since the background operation needs the old
  // destination pixels. With rop 0xAACC0020 the background code 0xAA yields d, so unmasked pixels
  // keep their old value.
  BitBlt(copy, 0, 0, w, h, dst, x, y, SRCCOPY);
  DC* c = ToDC(copy);
  BltCore(d, x, y, w, h, s, xs, ys, w, h, fore | 0x20);  // foreground everywhere
  BltCore(c, 0, 0, w, h, s, xs, ys, w, h, back | 0x20);  // background into the snapshot
  cairo_surface_flush(m->surface);
  auto* md = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(m->surface));
  int ms = cairo_image_surface_get_stride(m->surface) / 4;
  cairo_surface_flush(c->surface);
  auto* cd = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(c->surface));
  int cs = cairo_image_surface_get_stride(c->surface) / 4;
  int ox = x + d->OffX(), oy = y + d->OffY();
  ForEachPixel(d, RECT(ox, oy, ox + w, oy + h), [&](std::uint32_t& px, int dx, int dy) {
    int mx = xm + dx - ox, my = ym + dy - oy;
    // Positions outside the mask bitmap count as 0 and get the background result.
    bool on = mx >= 0 && my >= 0 && mx < m->Width() && my < m->Height() && (md[my * ms + mx] & 0xFFFFFF);
    if (!on) px = cd[(dy - oy) * cs + (dx - ox)];
  });
  // The snapshot bitmap is deselected before deletion, as GDI will not delete a bitmap still
  // selected into a DC.
  SelectObject(copy, old);
  DeleteObject(snap);
  DeleteDC(copy);
  return TRUE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT key) {
  DC* d = ToDC(dst);
  DC* s = ToDC(src);
  // Unlike StretchBlt, zero or negative sizes fail here, so callers cannot ask for mirroring.
  if (!d || !s || !s->Raster() || w <= 0 || h <= 0 || ws <= 0 || hs <= 0) return FALSE;
  MapBox(s, xs, ys, ws, hs);
  MapBox(d, x, y, w, h);
  // Checked after mapping, which can change the size.
  if (w > 1 << 15 || h > 1 << 15 || 1LL * w * h > kMaxBltPixels) return FALSE;
  if (s->bitmap) s->bitmap->PullBits();
  cairo_surface_t* buf = ScaledSource(s, xs, ys, ws, hs, w, h);
  if (!buf) return FALSE;
  auto* sd = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(buf));
  int st = cairo_image_surface_get_stride(buf) / 4;
  std::uint32_t k = ToPixel(key & 0xFFFFFF) & 0xFFFFFF;
  // A monochrome source takes the destination's colours as a blit does: its 0 bits the text colour,
  // its 1 bits the background colour.
  const bool mono = IsMono(s) && !IsMono(d);
  const std::uint32_t fg = ToPixel(d->st.textColor), bg = ToPixel(d->st.bkColor);
  int ox = x + d->OffX(), oy = y + d->OffY();
  ForEachPixel(d, RECT(ox, oy, ox + w, oy + h), [&](std::uint32_t& px, int dx, int dy) {
    std::uint32_t p = sd[(dy - oy) * st + (dx - ox)];
    // The key is compared with the raw source pixel, before mono translation: for a mono source it
    // matches black or white, not the text or background colour.
    if ((p & 0xFFFFFF) == k) return;
    if (mono) p = (p & 0xFFFFFF) ? bg : fg;
    px = 0xFF000000u | p;
  });
  cairo_surface_destroy(buf);
  return TRUE;
}

// Blends through cairo rather than pixel by pixel. The constant alpha multiplies any per-pixel
// alpha, and colours in an AC_SRC_ALPHA source are premultiplied, as cairo's ARGB32 expects.
BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION bf) {
  DC* d = ToDC(dst);
  DC* s = ToDC(src);
  if (!d || !s || !s->Raster() || w <= 0 || h <= 0 || ws <= 0 || hs <= 0) return FALSE;
  MapBox(s, xs, ys, ws, hs);
  MapBox(d, x, y, w, h);
  if (s->bitmap) s->bitmap->PullBits();
  d->Clip();
  cairo_surface_flush(s->surface);
  cairo_surface_t* source = s->surface;
  bool temp = false;
  if (!(bf.AlphaFormat & AC_SRC_ALPHA) && cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32) {
    // Without per-pixel alpha the source counts as opaque.
    int sw = cairo_image_surface_get_width(source), sh = cairo_image_surface_get_height(source);
    // Copying into RGB24 drops the alpha channel while keeping the colour values.
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sw, sh);
    cairo_t* c = cairo_create(opaque);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, source, 0, 0);
    cairo_paint(c);
    cairo_destroy(c);
    source = opaque;
    temp = true;
  }
  cairo_t* cr = d->Cr();
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  // The paint call below covers the whole clip, so the clip is narrowed to the destination box.
  cairo_clip(cr);
  // Translate before scale: the origin becomes the destination corner and one unit one source
  // pixel, so the source shift is given in source pixels.
  cairo_translate(cr, x, y);
  cairo_scale(cr, double(w) / ws, double(h) / hs);
  cairo_set_source_surface(cr, source, -(xs + s->OffX()), -(ys + s->OffY()));
  // Unscaled pixels are taken exactly; scaled ones are smoothed.
  cairo_pattern_set_filter(cairo_get_source(cr), (w == ws && h == hs) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // 255 gives full strength, 128 about 0.502, and 0 leaves the destination unchanged.
  cairo_paint_with_alpha(cr, bf.SourceConstantAlpha / 255.0);
  cairo_restore(cr);
  if (temp) cairo_surface_destroy(source);
  return TRUE;
}

// Converts the bits into a temporary 32-bit bitmap, selects it into a memory DC and lets
// StretchBlt do the scaling, mirroring and raster operation.
int StretchDIBits(HDC h, int x, int y, int w, int ht, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  DC* d = ToDC(h);
  if (!d || !bits || !info) return 0;
  // A negative biHeight marks a top-down image; the row count is its absolute value.
  int bw = info->bmiHeader.biWidth, bh = std::abs(info->bmiHeader.biHeight);
  HBITMAP bmp = CreateBitmap(bw, bh, 1, 32, nullptr);
  if (!bmp) return 0;
  if (!SetDIBits(h, bmp, 0, UINT(bh), bits, info, usage)) {
    DeleteObject(bmp);
    return 0;
  }
  HDC mem = CreateCompatibleDC(h);
  HGDIOBJ old = SelectObject(mem, bmp);
  // Source coordinates count from the bottom for a bottom-up DIB.
  int sy = info->bmiHeader.biHeight > 0 ? bh - ys - hs : ys;
  // For a bottom-up image of 100 rows with ys = 0 and hs = 30, sy is 70: the lowest 30 rows.
  BOOL ok = StretchBlt(h, x, y, w, ht, mem, xs, sy, ws, hs, rop);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  // Success reports the requested destination height, not the number of source rows.
  return ok ? ht : 0;
}

// Rectangles are filled from a table of colours, one per column or row; triangles become cairo
// mesh patterns. An index outside the vertex array returns FALSE at that element, with earlier
// ones already drawn.
BOOL GradientFill(HDC h, const TRIVERTEX* v, ULONG nv, const void* mesh, ULONG nm, ULONG mode) {
  DC* dc = ToDC(h);
  if (!dc || !v || !mesh || nv == 0) return FALSE;
  // Vertex channels are 16-bit; the high byte is the 8-bit value, so 0x8000 becomes 128.
  auto ch = [](std::uint16_t c) { return double(c >> 8); };
  if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < nm; ++i) {
      if (rects[i].UpperLeft >= nv || rects[i].LowerRight >= nv) return FALSE;
      const TRIVERTEX& a = v[rects[i].UpperLeft];
      const TRIVERTEX& b = v[rects[i].LowerRight];
      // Vertices may come in either order. Swapping the colours along the gradient's axis keeps c0
      // at the left or top edge.
      bool flip = mode == GRADIENT_FILL_RECT_H ? a.x > b.x : a.y > b.y;
      const TRIVERTEX& c0 = flip ? b : a;
      const TRIVERTEX& c1 = flip ? a : b;
      RECT rc(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
      if (rc.IsEmpty() || rc.Width() > 1 << 15 || rc.Height() > 1 << 15) continue;
      int n = mode == GRADIENT_FILL_RECT_H ? rc.Width() : rc.Height();
      // The first and last columns (rows) take the end colours exactly.
      std::vector<std::uint32_t> colors(n);
      for (int k = 0; k < n; ++k) {
        // For 5 columns t runs 0, 0.25, 0.5, 0.75, 1, so red from 0 to 255 gives 0, 64, 128, 191,
        // 255. A single column avoids dividing by 0 and takes c0.
        double t = n > 1 ? double(k) / (n - 1) : 0;
        auto mix = [&](std::uint16_t p, std::uint16_t q) { return int(std::lround(ch(p) + (ch(q) - ch(p)) * t)); };
        colors[k] = 0xFF000000u | (mix(c0.Red, c1.Red) << 16) | (mix(c0.Green, c1.Green) << 8) | mix(c0.Blue, c1.Blue);
      }
      RECT s = rc;
      OffsetRect(&s, dc->OffX(), dc->OffY());
      bool horz = mode == GRADIENT_FILL_RECT_H;
      ForEachPixel(dc, s, [&](std::uint32_t& px, int x, int y) {
        // Subtracting the shifted corner gives the table index, which stays right when clipping
        // skips the first pixels.
        px = colors[horz ? x - s.left : y - s.top];
      });
    }
    return TRUE;
  }
  if (mode == GRADIENT_FILL_TRIANGLE) {
    const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
    dc->Clip();
    cairo_t* cr = dc->Cr();
    for (ULONG i = 0; i < nm; ++i) {
      ULONG idx[3] = {tris[i].Vertex1, tris[i].Vertex2, tris[i].Vertex3};
      if (idx[0] >= nv || idx[1] >= nv || idx[2] >= nv) return FALSE;
      cairo_pattern_t* p = cairo_pattern_create_mesh();
      cairo_mesh_pattern_begin_patch(p);
      // Two lines are enough: ending the patch closes it with a straight side back to the first
      // vertex.
      cairo_mesh_pattern_move_to(p, v[idx[0]].x, v[idx[0]].y);
      cairo_mesh_pattern_line_to(p, v[idx[1]].x, v[idx[1]].y);
      cairo_mesh_pattern_line_to(p, v[idx[2]].x, v[idx[2]].y);
      for (int k = 0; k < 3; ++k)
        cairo_mesh_pattern_set_corner_color_rgb(p, k, ch(v[idx[k]].Red) / 255, ch(v[idx[k]].Green) / 255,
                                                ch(v[idx[k]].Blue) / 255);
      cairo_mesh_pattern_end_patch(p);
      cairo_set_source(cr, p);
      // The mesh supplies just the colours, so the same triangle is traced again as the path to
      // fill.
      cairo_move_to(cr, v[idx[0]].x, v[idx[0]].y);
      cairo_line_to(cr, v[idx[1]].x, v[idx[1]].y);
      cairo_line_to(cr, v[idx[2]].x, v[idx[2]].y);
      cairo_close_path(cr);
      cairo_fill(cr);
      // The context keeps its own reference to the pattern, so this one can be released at once.
      cairo_pattern_destroy(p);
    }
    return TRUE;
  }
  return FALSE;
}

// WMF records: 16-bit fields, most of them in reverse order (y before x, bottom-right before
// top-left); each record is checked against its own size and unknown kinds are skipped.
#include <cstring>

#include "platform/graphics/MetafilePlayer.h"

namespace gfx::mf {
namespace {

// Record parameters start after the size (4 bytes) and the function (2 bytes).
constexpr std::size_t kParams = 6;

double W(const Rec& r, int i) { return r.I16(kParams + std::size_t(i) * 2); }

// Characters 0x80..0x9F of Windows-1252 (0: not assigned).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// 8-bit text in the font's character set: Western fonts in Windows-1252, the rest in the console's
// own code page.
std::u16string TextOf(const unsigned char* p, std::size_t n, BYTE charset) {
  if (charset != ANSI_CHARSET) return AnsiToWide(std::string_view(reinterpret_cast<const char*>(p), n));
  std::u16string out;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = p[i];
    char16_t w = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t(c);
    out.push_back(w ? w : u'?');
  }
  return out;
}

std::vector<Pt> WmfPoints(const Rec& r, std::size_t at, std::size_t count) {
  std::vector<Pt> pts;
  if (!r.Has(at, count * 4)) return pts;
  for (std::size_t i = 0; i < count; ++i) pts.push_back({double(r.I16(at + i * 4)), double(r.I16(at + i * 4 + 2))});
  return pts;
}

void WmfText(Player& pl, const Rec& r, bool ext, BYTE charset) {
  if (!ext) {  // TEXTOUT: count, string (even length), y, x
    std::size_t count = r.U16(kParams);
    std::size_t padded = (count + 1) & ~std::size_t(1);
    if (!r.Has(kParams + 2, padded + 4)) return;
    Pt at{double(r.I16(kParams + 2 + padded + 2)), double(r.I16(kParams + 2 + padded))};
    pl.Text(at, 0, nullptr, TextOf(r.p + kParams + 2, count, charset), {});
    return;
  }
  // EXTTEXTOUT: y, x, count, options, [rectangle], string (even length), [advances]
  Pt at{W(r, 1), W(r, 0)};
  std::size_t count = r.U16(kParams + 4);
  UINT options = r.U16(kParams + 6);
  std::size_t s = kParams + 8;
  RECT rc{};
  bool haveRect = false;
  if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
    rc = RECT(r.I16(s), r.I16(s + 2), r.I16(s + 4), r.I16(s + 6));
    haveRect = rc.right > rc.left && rc.bottom > rc.top;
    s += 8;
  }
  if (!r.Has(s, count)) return;
  std::vector<int> dx;
  std::size_t dxAt = s + ((count + 1) & ~std::size_t(1));
  if (r.Has(dxAt, count * 2))
    for (std::size_t i = 0; i < count; ++i) dx.push_back(r.I16(dxAt + i * 2));
  pl.Text(at, options, haveRect ? &rc : nullptr, TextOf(r.p + s, count, charset), dx);
}

}  // namespace

void PlayWmf(Player& pl, const unsigned char* data, std::size_t size, std::size_t first) {
  std::size_t at = first;
  while (at + 6 <= size) {
    Rec head{data + at, 6};
    std::size_t bytes = std::size_t(head.U32(0)) * 2;
    const unsigned fn = head.U16(4);
    if (bytes < 6 || bytes > size - at || fn == 0) return;  // end of file, or framing lost
    Rec r{data + at, bytes};
    at += bytes;
    State& st = pl.St();
    switch (fn) {
      case 0x0201: st.bkColor = r.U32(kParams) & 0xFFFFFF; pl.MappingChanged(); break;
      case 0x0102: st.bkMode = r.U16(kParams); pl.MappingChanged(); break;
      case 0x0103: pl.SetMapMode(r.U16(kParams)); break;
      case 0x0104: st.rop2 = r.U16(kParams); pl.MappingChanged(); break;
      case 0x0106: st.polyFill = r.U16(kParams); pl.MappingChanged(); break;
      case 0x0209: st.textColor = r.U32(kParams) & 0xFFFFFF; pl.MappingChanged(); break;
      case 0x012E: st.textAlign = r.U16(kParams); break;
      case 0x020B: pl.SetWindowOrg(W(r, 1), W(r, 0)); break;
      case 0x020C: pl.SetWindowExt(W(r, 1), W(r, 0)); break;
      case 0x020F: pl.SetWindowOrg(st.winOrg.x + W(r, 1), st.winOrg.y + W(r, 0)); break;
      case 0x0410: {  // SCALEWINDOWEXT: yDenom, yNum, xDenom, xNum
        double yd = W(r, 0), yn = W(r, 1), xd = W(r, 2), xn = W(r, 3);
        if (xd != 0 && yd != 0) pl.SetWindowExt(st.winExt.x * xn / xd, st.winExt.y * yn / yd);
        break;
      }
      case 0x0213: pl.LineTo({W(r, 1), W(r, 0)}); break;
      case 0x0214: pl.MoveTo({W(r, 1), W(r, 0)}); break;
      case 0x0415: pl.IntersectClip({W(r, 3), W(r, 2)}, {W(r, 1), W(r, 0)}, true); break;
      case 0x0416: pl.IntersectClip({W(r, 3), W(r, 2)}, {W(r, 1), W(r, 0)}, false); break;
      case 0x0220: pl.OffsetClip(W(r, 1), W(r, 0)); break;
      case 0x0418: pl.Ellipse({W(r, 3), W(r, 2)}, {W(r, 1), W(r, 0)}); break;
      case 0x041B: pl.Rectangle({W(r, 3), W(r, 2)}, {W(r, 1), W(r, 0)}); break;
      case 0x061C: pl.RoundRect({W(r, 5), W(r, 4)}, {W(r, 3), W(r, 2)}, W(r, 1), W(r, 0)); break;
      case 0x0817:
      case 0x081A:
      case 0x0830: {  // ARC, PIE, CHORD: yEnd, xEnd, yStart, xStart, bottom, right, top, left
        auto kind = fn == 0x0817 ? Player::ArcKind::Arc : fn == 0x081A ? Player::ArcKind::Pie : Player::ArcKind::Chord;
        pl.Arc(kind, {W(r, 7), W(r, 6)}, {W(r, 5), W(r, 4)}, {W(r, 3), W(r, 2)}, {W(r, 1), W(r, 0)});
        break;
      }
      case 0x041F: pl.SetPixel({W(r, 3), W(r, 2)}, r.U32(kParams) & 0xFFFFFF); break;
      case 0x061D: {  // PATBLT: rop (32 bits), height, width, y, x
        Pt a{W(r, 5), W(r, 4)};
        pl.PatBlt(a, {a.x + W(r, 3), a.y + W(r, 2)}, r.U32(kParams));
        break;
      }
      case 0x0324: pl.Polygon({WmfPoints(r, kParams + 2, r.U16(kParams))}); break;
      case 0x0325: pl.Polyline(WmfPoints(r, kParams + 2, r.U16(kParams))); break;
      case 0x0538: {  // POLYPOLYGON: polygons, counts, points
        std::size_t polys = r.U16(kParams);
        if (!r.Has(kParams + 2, polys * 2)) break;
        std::vector<std::vector<Pt>> all;
        std::size_t p = kParams + 2 + polys * 2;
        for (std::size_t i = 0; i < polys; ++i) {
          std::size_t k = r.U16(kParams + 2 + i * 2);
          auto pts = WmfPoints(r, p, k);
          if (pts.size() != k) break;
          all.push_back(std::move(pts));
          p += k * 4;
        }
        pl.Polygon(all);
        break;
      }
      case 0x001E: pl.SaveDC(); break;
      case 0x0127: pl.RestoreDC(r.I16(kParams)); break;
      case 0x012D: pl.SelectObject(r.U16(kParams)); break;
      case 0x01F0: pl.DeleteObject(r.U16(kParams)); break;
      case 0x02FA: {  // CREATEPENINDIRECT: style, width (x, y), colour
        Object o;
        o.type = Object::Pen;
        o.pen.style = int(r.U16(kParams));
        o.pen.width = r.I16(kParams + 2);
        o.pen.color = r.U32(kParams + 6) & 0xFFFFFF;
        o.pen.null = (o.pen.style & PS_STYLE_MASK) == PS_NULL;
        pl.AddObject(o);
        break;
      }
      case 0x02FC: {  // CREATEBRUSHINDIRECT: style, colour, hatch
        Object o;
        o.type = Object::Brush;
        o.brush.style = r.U16(kParams);
        o.brush.color = r.U32(kParams + 2) & 0xFFFFFF;
        o.brush.hatch = int(r.U16(kParams + 6));
        if (o.brush.style != BS_NULL && o.brush.style != BS_HATCHED) o.brush.style = BS_SOLID;
        pl.AddObject(o);
        break;
      }
      case 0x0142: {  // DIBCREATEPATTERNBRUSH: style, usage, packed DIB
        Object o;
        o.type = Object::Brush;
        Pixels px;
        if (pl.DecodePackedDib(r, kParams + 4, px) && px.w <= 256 && px.h <= 256) {
          o.brush.style = BS_DIBPATTERN;
          o.brush.patternW = px.w;
          o.brush.patternH = px.h;
          o.brush.pattern = std::make_shared<std::vector<std::uint32_t>>(std::move(px.px));
        } else {
          o.brush.color = 0x808080;
        }
        pl.AddObject(o);
        break;
      }
      case 0x02FB: {  // CREATEFONTINDIRECT
        Object o;
        o.type = Object::Font;
        LOGFONTA& lf = o.font.lf;
        lf.lfHeight = r.I16(kParams);
        lf.lfWidth = r.I16(kParams + 2);
        lf.lfEscapement = r.I16(kParams + 4);
        lf.lfOrientation = r.I16(kParams + 6);
        lf.lfWeight = r.I16(kParams + 8);
        lf.lfItalic = BYTE(r.U8(kParams + 10));
        lf.lfUnderline = BYTE(r.U8(kParams + 11));
        lf.lfStrikeOut = BYTE(r.U8(kParams + 12));
        lf.lfCharSet = BYTE(r.U8(kParams + 13));
        lf.lfQuality = BYTE(r.U8(kParams + 16));
        lf.lfPitchAndFamily = BYTE(r.U8(kParams + 17));
        for (std::size_t i = 0; i < LF_FACESIZE - 1 && r.Has(kParams + 18 + i, 1); ++i) {
          char c = char(r.U8(kParams + 18 + i));
          if (!c) break;
          lf.lfFaceName[i] = c;
        }
        pl.AddObject(o);
        break;
      }
      case 0x00F7:  // CREATEPALETTE, CREATEPATTERNBRUSH, CREATEREGION: they take a slot
      case 0x01F9:
      case 0x06FF: {
        Object o;
        o.type = fn == 0x01F9 ? Object::Brush : Object::Other;
        pl.AddObject(o);
        break;
      }
      case 0x0521: WmfText(pl, r, false, st.font.lf.lfCharSet); break;
      case 0x0A32: WmfText(pl, r, true, st.font.lf.lfCharSet); break;
      case 0x0F43: {  // STRETCHDIB: rop, usage, srcH, srcW, ySrc, xSrc, destH, destW, yDst, xDst, DIB
        Pixels px;
        if (!pl.DecodePackedDib(r, kParams + 22, px)) break;
        bool bottomUp = r.I32(kParams + 22 + 8) > 0;
        int sh = int(W(r, 3)), sw = int(W(r, 4)), sy = int(W(r, 5)), sx = int(W(r, 6));
        Pt a{W(r, 10), W(r, 9)};
        pl.Bitmap(a, {a.x + W(r, 8), a.y + W(r, 7)}, px, sx, bottomUp ? px.h - sy - sh : sy, sw, sh, r.U32(kParams));
        break;
      }
      case 0x0B41:
      case 0x0940: {  // DIBSTRETCHBLT / DIBBITBLT: rop, [srcH, srcW], ySrc, xSrc, destH, destW, yDst, xDst, DIB
        const bool stretch = fn == 0x0B41;
        const int n = stretch ? 10 : 8;  // words before the DIB
        Pixels px;
        if (bytes <= kParams + std::size_t(n) * 2 + 2 || !pl.DecodePackedDib(r, kParams + std::size_t(n) * 2, px)) {
          // Without a bitmap the record is a pattern blit.
          // rop, a reserved word, ySrc, xSrc, height, width, yDest, xDest
          if (!stretch) pl.PatBlt({W(r, 8), W(r, 7)}, {W(r, 8) + W(r, 6), W(r, 7) + W(r, 5)}, r.U32(kParams));
          break;
        }
        bool bottomUp = r.I32(kParams + std::size_t(n) * 2 + 8) > 0;
        int k = stretch ? 4 : 2;
        int sy = int(W(r, k)), sx = int(W(r, k + 1));
        double dh = W(r, k + 2), dw = W(r, k + 3);
        int sh = stretch ? int(W(r, 2)) : int(dh), sw = stretch ? int(W(r, 3)) : int(dw);
        Pt a{W(r, k + 5), W(r, k + 4)};
        pl.Bitmap(a, {a.x + dw, a.y + dh}, px, sx, bottomUp ? px.h - sy - sh : sy, sw, sh, r.U32(kParams));
        break;
      }
      case 0x0D33: {  // SETDIBTODEV: usage, scans, start, yDib, xDib, height, width, yDest, xDest, DIB
        Pixels px;
        if (!pl.DecodePackedDib(r, kParams + 18, px)) break;
        int h = int(W(r, 5)), w = int(W(r, 6));
        Pt a{W(r, 8), W(r, 7)};
        bool bottomUp = r.I32(kParams + 18 + 8) > 0;
        int sy = int(W(r, 3));
        pl.Bitmap(a, {a.x + w, a.y + h}, px, int(W(r, 4)), bottomUp ? px.h - sy - h : sy, w, h, SRCCOPY);
        break;
      }
      default: break;  // escapes, palettes and the rest draw nothing
    }
  }
}

}  // namespace gfx::mf

// EMF records: each one read with its fields checked against its own size, then handed to the
// player; unknown kinds are skipped.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/graphics/MetafilePlayer.h"

namespace gfx::mf {
namespace {

// Walks a buffer of EMF records and turns them into calls on one Player, which holds the drawing
// state, the object table and the budgets. PlayEmf finds where a record starts and ends and
// switches on its type number; the helpers before it decode what several records share, such as
// points, region rectangles, DIBs, fonts and text. Offsets count from the start of the record:
// type at 0, size at 4, its own fields from 8. Order matters, since a record changes state or
// fills an object slot that later ones draw with.
Pt P32(const Rec& r, std::size_t o) { return {double(r.I32(o)), double(r.I32(o + 4))}; }
Pt P16(const Rec& r, std::size_t o) { return {double(r.I16(o)), double(r.I16(o + 2))}; }

// The points of a poly record (count at 24, points at 28), 32- or 16-bit.
std::vector<Pt> EmfPoints(const Rec& r, bool small, std::size_t countAt = 24, std::size_t firstAt = 28) {
  std::uint32_t count = r.U32(countAt);
  const std::size_t each = small ? 4 : 8;
  std::vector<Pt> pts;
  // Dividing the room left, instead of multiplying the count, cannot overflow, and it bounds the
  // reserve below by the record's size. A 44-byte record of 16-bit points has room for (44 - 28) /
  // 4 = 4; a count of 5 gives no points at all, not the first four.
  if (!r.Has(firstAt, 0) || count > (r.n - firstAt) / each) return pts;
  pts.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i)
    pts.push_back(small ? P16(r, firstAt + i * each) : P32(r, firstAt + i * each));
  return pts;
}

// POLYPOLYLINE / POLYPOLYGON: counts at 32, then the points.
std::vector<std::vector<Pt>> EmfPolyPoints(const Rec& r, bool small) {
  std::uint32_t polys = r.U32(24), total = r.U32(28);
  const std::size_t each = small ? 4 : 8;
  std::vector<std::vector<Pt>> out;
  // The min keeps the subtraction from wrapping when the record is shorter than 32 bytes.
  if (polys > (r.n - std::min<std::size_t>(r.n, 32)) / 4) return out;
  std::size_t at = 32 + std::size_t(polys) * 4;
  if (!r.Has(at, 0) || total > (r.n - at) / each) return out;
  std::uint64_t used = 0;
  for (std::uint32_t i = 0; i < polys; ++i) {
    std::uint32_t k = r.U32(32 + i * 4);
    // One bad count drops the polygons already read too: with a total of 10, counts of 4 and 7
    // reach 11 and nothing is returned. The 64-bit sum cannot wrap.
    if (used + k > total) return {};
    std::vector<Pt> pts;
    for (std::uint32_t j = 0; j < k; ++j, ++used) {
      std::size_t o = at + std::size_t(used) * each;
      pts.push_back(small ? P16(r, o) : P32(r, o));
    }
    out.push_back(std::move(pts));
  }
  return out;
}

// Reads region data of `size` bytes at `at`: its header's length comes first, the rectangle count
// 8 bytes in, and the 16-byte rectangles follow the header, however long it says it is. With size
// 64 and a header of 32, at most two rectangles fit; a larger count returns none.
std::vector<RECT> RegionRects(const Rec& r, std::size_t at, std::size_t size) {
  std::vector<RECT> rects;
  if (!r.Has(at, size) || size < 32) return rects;
  std::uint32_t header = r.U32(at), count = r.U32(at + 8);
  if (header < 32 || header > size || count > (size - header) / 16) return rects;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t o = at + header + i * 16;
    rects.push_back(RECT(r.I32(o), r.I32(o + 4), r.I32(o + 8), r.I32(o + 12)));
  }
  return rects;
}

// F32 turns infinities and NaN into 0, so a damaged matrix may come out singular, which SetWorld
// then ignores.
Affine XForm(const Rec& r, std::size_t o) {
  return {r.F32(o), r.F32(o + 4), r.F32(o + 8), r.F32(o + 12), r.F32(o + 16), r.F32(o + 20)};
}

// A DIB of a record whose header offset, header size, bits offset and bits size sit at `at`.
bool RecordDib(Player& pl, const Rec& r, std::size_t at, Pixels& px, bool& bottomUp) {
  std::uint32_t offBmi = r.U32(at), cbBmi = r.U32(at + 4), offBits = r.U32(at + 8), cbBits = r.U32(at + 12);
  if (cbBmi == 0) return false;
  // The header's height is positive when rows are stored bottom-up. It is noted here because the
  // decoded Pixels carry no row order, and TopDownY needs it to place the source rectangle.
  bottomUp = r.I32(offBmi + 8) > 0;
  return pl.DecodeDib(r, offBmi, cbBmi, offBits, cbBits, px);
}

// Source y counted from the picture's top.
int TopDownY(const Pixels& px, bool bottomUp, int y, int h) {
  // In a bottom-up DIB y counts from the last row: for a picture 100 high, y 10 and h 20 give 100
  // - 10 - 20 = 70 from the top. The sum is 64-bit because y and h come straight from the file;
  // the clamp matches the range Player::Bitmap works in.
  const std::int64_t top = bottomUp ? std::int64_t(px.h) - y - h : y;
  return int(std::clamp<std::int64_t>(top, -(1 << 24), 1 << 24));
}

// Makes a brush even when the DIB cannot be used or exceeds 256 pixels a side: black for a mono
// pattern, mid grey otherwise, so that shapes filled with it still show.
void EmfPattern(Player& pl, Object& o, const Rec& r, std::size_t dibAt, bool mono) {
  o.type = Object::Brush;
  Pixels px;
  bool bottomUp = false;
  if (RecordDib(pl, r, dibAt, px, bottomUp) && px.w <= 256 && px.h <= 256) {
    o.brush.style = BS_DIBPATTERN;
    o.brush.patternW = px.w;
    o.brush.patternH = px.h;
    o.brush.pattern = std::make_shared<std::vector<std::uint32_t>>(std::move(px.px));
  } else {
    o.brush.style = BS_SOLID;
    o.brush.color = mono ? 0 : 0x808080;
  }
}

// Sizes and angles stay in logical units; Player::Realize scales them by the mapping in force when
// text is drawn. An empty face name is kept, and Realize replaces it with Arial.
void EmfFont(Object& o, const Rec& r) {
  o.type = Object::Font;
  LOGFONTA& lf = o.font.lf;
  lf.lfHeight = r.I32(12);
  lf.lfWidth = r.I32(16);
  lf.lfEscapement = r.I32(20);
  lf.lfOrientation = r.I32(24);
  lf.lfWeight = r.I32(28);
  lf.lfItalic = BYTE(r.U8(32));
  lf.lfUnderline = BYTE(r.U8(33));
  lf.lfStrikeOut = BYTE(r.U8(34));
  lf.lfCharSet = BYTE(r.U8(35));
  lf.lfQuality = BYTE(r.U8(38));
  lf.lfPitchAndFamily = BYTE(r.U8(39));
  std::u16string face;
  for (std::size_t i = 0; i < 32; ++i) {
    char16_t c = char16_t(r.U16(40 + i * 2));
    if (!c) break;
    face.push_back(c);
  }
  AnsiString a = WideToAnsi(face);
  std::strncpy(lf.lfFaceName, a.c_str(), LF_FACESIZE - 1);
  o.font.wideFace = true;
}

void EmfText(Player& pl, const Rec& r, bool wide) {
  Pt at = P32(r, 36);
  std::uint32_t chars = r.U32(44), off = r.U32(48), options = r.U32(52), offDx = r.U32(72);
  const std::size_t unit = wide ? 2 : 1;
  // The limit of 8192 is the one Player::Text applies, tested before any text is built.
  if (chars == 0 || chars > 8192 || !r.Has(off, std::size_t(chars) * unit)) return;
  std::u16string text;
  if (wide) {
    for (std::uint32_t i = 0; i < chars; ++i) text.push_back(char16_t(r.U16(off + i * 2)));
  } else {
    text = AnsiToWide(std::string_view(reinterpret_cast<const char*>(r.p + off), chars));
  }
  std::vector<int> dx;
  // With pairs, only the x of each is kept: character 3 reads at offDx + 24. Advances that are
  // absent or do not fit leave dx empty, and the player then lets the font's own widths space the
  // text.
  const std::size_t step = (options & 0x2000) ? 8 : 4;  // ETO_PDY: x and y advances
  if (offDx && r.Has(offDx, std::size_t(chars) * step))
    for (std::uint32_t i = 0; i < chars; ++i) dx.push_back(r.I32(offDx + i * step));
  RECT rc(r.I32(56), r.I32(60), r.I32(64), r.I32(68));
  const bool rect = (options & (ETO_OPAQUE | ETO_CLIPPED)) && rc.right > rc.left && rc.bottom > rc.top;
  pl.Text(at, options, rect ? &rc : nullptr, text, dx);
}

// POLYDRAW: points, then one type byte each (move, line, Bezier, with a close-figure flag).
void EmfPolyDraw(Player& pl, const Rec& r, bool small) {
  std::vector<Pt> pts = EmfPoints(r, small);
  // The type bytes follow the points directly: five 16-bit points put them at 28 + 5 * 4 = 48.
  const std::size_t typesAt = 28 + pts.size() * (small ? 4 : 8);
  if (pts.empty() || !r.Has(typesAt, pts.size())) return;
  // A figure may begin without a move, so closing it outside a path must lead back to the current
  // position.
  Pt figureStart = pl.St().cp;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const unsigned type = r.U8(typesAt + i);
    // The lowest bit is the close flag, masked off here: 3 is a line that closes, 5 a Bezier point
    // that closes.
    switch (type & ~1u) {
      case 6:  // PT_MOVETO
        pl.MoveTo(pts[i]);
        figureStart = pts[i];
        break;
      case 2: pl.LineTo(pts[i]); break;  // PT_LINETO
      case 4:                            // PT_BEZIERTO: three points
        if (i + 2 >= pts.size()) return;
        pl.PolyBezierTo({pts[i], pts[i + 1], pts[i + 2]});
        i += 2;
        break;
      default: return;  // not a point type: the rest cannot be trusted
    }
    // Read afresh, not from `type`: a Bezier has moved i on to its third point, and that one
    // carries the flag.
    if (r.U8(typesAt + i) & 1) {  // PT_CLOSEFIGURE
      if (pl.PathOpen()) pl.CloseFigure();
      else pl.LineTo(figureStart);
    }
  }
}

}  // namespace

void PlayEmf(Player& pl, const unsigned char* data, std::size_t size, std::size_t first) {
  std::size_t at = first;
  while (at + 8 <= size) {
    Rec r{data + at, std::size_t(Rec{data + at, 8}.U32(4))};
    const std::uint32_t type = Rec{data + at, 8}.U32(0);
    // A size below 8 would stall or misalign the walk, and one past the buffer would let the
    // record reach outside it. Play stops here instead of skipping, as the next record's start is
    // unknown.
    if (r.n < 8 || r.n % 4 || r.n > size - at || type == 14) return;  // EOF, or framing lost
    at += r.n;
    // A reference, so assignments below change the player's own state at once.
    State& st = pl.St();
    switch (type) {
      case 2: pl.PolyBezier(EmfPoints(r, false)); break;
      case 85: pl.PolyBezier(EmfPoints(r, true)); break;
      case 3: pl.Polygon({EmfPoints(r, false)}); break;
      case 86: pl.Polygon({EmfPoints(r, true)}); break;
      case 4: pl.Polyline(EmfPoints(r, false)); break;
      case 87: pl.Polyline(EmfPoints(r, true)); break;
      case 5: pl.PolyBezierTo(EmfPoints(r, false)); break;
      case 88: pl.PolyBezierTo(EmfPoints(r, true)); break;
      case 6: pl.PolylineTo(EmfPoints(r, false)); break;
      case 89: pl.PolylineTo(EmfPoints(r, true)); break;
      case 7:
      case 90:
        // Polylines have no interior and can be drawn one at a time. The polygons below go in a
        // single call so that the fill mode sees them together; separately, a ring inside another
        // would be filled instead of leaving a hole.
        for (const auto& poly : EmfPolyPoints(r, type == 90)) pl.Polyline(poly);
        break;
      case 8:
      case 91: pl.Polygon(EmfPolyPoints(r, type == 91)); break;
      case 9: pl.SetWindowExt(r.I32(8), r.I32(12)); break;
      case 10: pl.SetWindowOrg(r.I32(8), r.I32(12)); break;
      case 11: pl.SetViewportExt(r.I32(8), r.I32(12)); break;
      case 12: pl.SetViewportOrg(r.I32(8), r.I32(12)); break;
      case 15: pl.SetPixel(P32(r, 8), r.U32(16) & 0xFFFFFF); break;
      case 17: pl.SetMapMode(r.I32(8)); break;
      // Called here for its side effect of marking the state dirty; without it Realize would
      // return early and the DC would keep the old mode.
      case 18: st.bkMode = r.I32(8); pl.MappingChanged(); break;
      case 19: st.polyFill = r.I32(8); pl.MappingChanged(); break;
      case 20: st.rop2 = r.I32(8); pl.MappingChanged(); break;
      // Needs no refresh: Text reads the alignment from the state on each call.
      case 22: st.textAlign = r.U32(8); break;
      case 24: st.textColor = r.U32(8) & 0xFFFFFF; pl.MappingChanged(); break;
      case 25: st.bkColor = r.U32(8) & 0xFFFFFF; pl.MappingChanged(); break;
      case 26: pl.OffsetClip(r.I32(8), r.I32(12)); break;
      case 27: pl.MoveTo(P32(r, 8)); break;
      case 29: pl.IntersectClip(P32(r, 8), P32(r, 16), true); break;
      case 30: pl.IntersectClip(P32(r, 8), P32(r, 16), false); break;
      case 31:
      case 32: {
        int xn = r.I32(8), xd = r.I32(12), yn = r.I32(16), yd = r.I32(20);
        if (xd == 0 || yd == 0) break;
        Pt& ext = type == 31 ? st.vpExt : st.winExt;
        // Extents are doubles, so the product neither overflows an int nor loses fractions: 100
        // scaled by 3 / 2 becomes 150. A zero result is refused by the setter and the old extent
        // stays.
        if (type == 31) pl.SetViewportExt(ext.x * xn / xd, ext.y * yn / yd);
        else pl.SetWindowExt(ext.x * xn / xd, ext.y * yn / yd);
        break;
      }
      case 33: pl.SaveDC(); break;
      case 34: pl.RestoreDC(r.I32(8)); break;
      case 35: pl.SetWorld(XForm(r, 8)); break;
      case 36: {
        Affine x = XForm(r, 8);
        switch (r.U32(32)) {
          case 1: pl.SetWorld(Affine{}); break;
          // Mode 2 applies the new matrix before the current one, mode 3 after it. With a world
          // that doubles and a new shift of 10, x = 5 becomes (5 + 10) * 2 = 30 in mode 2 and 5 *
          // 2 + 10 = 20 in mode 3.
          case 2: pl.SetWorld(x.Then(st.world)); break;
          case 3: pl.SetWorld(st.world.Then(x)); break;
          case 4: pl.SetWorld(x); break;
          default: break;
        }
        break;
      }
      case 37: pl.SelectObject(r.U32(8)); break;
      case 38: {
        Object o;
        o.type = Object::Pen;
        o.pen.style = int(r.U32(12));
        o.pen.width = r.I32(16);
        o.pen.color = r.U32(24) & 0xFFFFFF;
        o.pen.null = (o.pen.style & PS_STYLE_MASK) == PS_NULL;
        pl.PlaceObject(r.U32(8), o);
        break;
      }
      case 39: {
        Object o;
        o.type = Object::Brush;
        o.brush.style = r.U32(12);
        o.brush.color = r.U32(16) & 0xFFFFFF;
        o.brush.hatch = int(r.U32(20));
        // This record brings no bitmap, so a pattern style would have nothing to paint with;
        // patterns arrive through types 93 and 94.
        if (o.brush.style != BS_NULL && o.brush.style != BS_HATCHED) o.brush.style = BS_SOLID;
        pl.PlaceObject(r.U32(8), o);
        break;
      }
      case 40: pl.DeleteObject(r.U32(8)); break;
      case 41: pl.AngleArc(P32(r, 8), r.U32(16), r.F32(20), r.F32(24)); break;
      case 56: EmfPolyDraw(pl, r, false); break;
      case 92: EmfPolyDraw(pl, r, true); break;
      case 42: pl.Ellipse(P32(r, 8), P32(r, 16)); break;
      case 43: pl.Rectangle(P32(r, 8), P32(r, 16)); break;
      case 44: pl.RoundRect(P32(r, 8), P32(r, 16), r.I32(24), r.I32(28)); break;
      case 45: pl.Arc(Player::ArcKind::Arc, P32(r, 8), P32(r, 16), P32(r, 24), P32(r, 32)); break;
      case 46: pl.Arc(Player::ArcKind::Chord, P32(r, 8), P32(r, 16), P32(r, 24), P32(r, 32)); break;
      case 47: pl.Arc(Player::ArcKind::Pie, P32(r, 8), P32(r, 16), P32(r, 24), P32(r, 32)); break;
      case 55: pl.Arc(Player::ArcKind::ArcTo, P32(r, 8), P32(r, 16), P32(r, 24), P32(r, 32)); break;
      case 49: {
        Object o;
        // Takes the slot, replacing what was there, but selecting it changes nothing.
        o.type = Object::Other;
        pl.PlaceObject(r.U32(8), o);
        break;
      }
      case 54: pl.LineTo(P32(r, 8)); break;
      case 57: st.clockwise = r.I32(8) == 2; break;
      case 59: pl.BeginPath(); break;
      case 60: pl.EndPath(); break;
      case 61: pl.CloseFigure(); break;
      // The arguments are stroke, then fill. FillPath also ends the path and takes its figures, so
      // a path can be painted once.
      case 62: pl.FillPath(false, true); break;
      case 63: pl.FillPath(true, true); break;
      case 64: pl.FillPath(true, false); break;
      case 67: pl.SelectClipPath(r.I32(8)); break;
      case 68: pl.AbortPath(); break;
      // The brush index at 28 pushes the region data to 32; type 74 has no such field, so its data
      // starts at 28 and the selected brush is used.
      case 71: pl.FillRegionRects(RegionRects(r, 32, r.U32(24)), r.U32(28)); break;
      case 74: pl.FillRegionRects(RegionRects(r, 28, r.U32(24)), std::nullopt); break;
      case 75: {
        std::uint32_t cb = r.U32(8);
        int mode = r.I32(12);
        // No region data means no clip, not an empty one: with RGN_COPY the player returns to its
        // base clip, and it ignores other modes.
        if (cb == 0) {
          pl.SelectClipRects(nullptr, mode);
        } else {
          auto rects = RegionRects(r, 16, cb);
          pl.SelectClipRects(&rects, mode);
        }
        break;
      }
      case 76:
      case 77:
      case 114: {  // BITBLT, STRETCHBLT, ALPHABLEND (its raster operation field holds the blend)
        Pt a = P32(r, 24);
        // Negative extents are kept as they are, since Player::Bitmap mirrors the picture when the
        // corners come reversed.
        Pt b{a.x + r.I32(32), a.y + r.I32(36)};
        DWORD rop = r.U32(40);
        Pixels px;
        bool bottomUp = false;
        if (!RecordDib(pl, r, 84, px, bottomUp)) {
          // Without a source the raster operation can still paint with the brush; a blend has
          // nothing to draw.
          if (type == 76 || type == 77) pl.PatBlt(a, b, rop);
          break;
        }
        // BITBLT has no source size of its own and does not stretch, so the destination's size
        // serves for both.
        int sw = type == 76 ? r.I32(32) : r.I32(100), sh = type == 76 ? r.I32(36) : r.I32(104);
        int sx = r.I32(44), sy = TopDownY(px, bottomUp, r.I32(48), sh);
        std::optional<Player::Blend> blend;
        // The four bytes at 40 are here a blend function: constant alpha in the third, flags in
        // the fourth.
        if (type == 114) blend = Player::Blend{int(r.U8(42)), (r.U8(43) & AC_SRC_ALPHA) != 0};
        pl.Bitmap(a, b, px, sx, sy, sw, sh, rop, blend);
        break;
      }
      case 80: {  // SETDIBITSTODEVICE: drawn at its own size
        Pixels px;
        bool bottomUp = false;
        if (!RecordDib(pl, r, 48, px, bottomUp)) break;
        int sw = r.I32(40), sh = r.I32(44);
        Pt a = P32(r, 24);
        pl.Bitmap(a, {a.x + sw, a.y + sh}, px, r.I32(32), TopDownY(px, bottomUp, r.I32(36), sh), sw, sh, SRCCOPY);
        break;
      }
      case 81: {  // STRETCHDIBITS
        Pixels px;
        bool bottomUp = false;
        if (!RecordDib(pl, r, 48, px, bottomUp)) break;
        int sw = r.I32(40), sh = r.I32(44);
        Pt a = P32(r, 24);
        // Destination size (72, 76) and source size (40, 44) are separate fields, and their ratio
        // is the stretch.
        pl.Bitmap(a, {a.x + r.I32(72), a.y + r.I32(76)}, px, r.I32(32), TopDownY(px, bottomUp, r.I32(36), sh), sw, sh,
                  r.U32(68));
        break;
      }
      case 82: {
        Object o;
        EmfFont(o, r);
        pl.PlaceObject(r.U32(8), o);
        break;
      }
      case 83: EmfText(pl, r, false); break;
      case 84: EmfText(pl, r, true); break;
      case 93:
      case 94: {
        Object o;
        EmfPattern(pl, o, r, 16, type == 93);
        pl.PlaceObject(r.U32(8), o);
        break;
      }
      case 95: {
        Object o;
        o.type = Object::Pen;
        o.pen.style = int(r.U32(28));
        o.pen.width = r.U32(32);
        o.pen.color = r.U32(40) & 0xFFFFFF;
        // An extended pen has a brush style too, at 36, and a null one hides the line whatever the
        // pen style says.
        o.pen.null = (o.pen.style & PS_STYLE_MASK) == PS_NULL || r.U32(36) == BS_NULL;
        // A cosmetic pen is one pixel whatever its stated width.
        if (!(o.pen.style & PS_GEOMETRIC)) o.pen.width = 0;
        pl.PlaceObject(r.U32(8), o);
        break;
      }
      default: break;  // records the player does not draw (comments, palettes, colour management)
    }
  }
}

}  // namespace gfx::mf

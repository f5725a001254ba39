// Text output, measuring and formatted text (DrawText).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/FontCache.h"
#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/PixelOps.h"
#include "platform/graphics/ShownText.h"
#include "platform/rtl/CodePage.h"

namespace gdi {

namespace {

thread_local std::vector<cairo_glyph_t> tGlyphs;

// Draws text whose pen starts at (x, baseline) in the current user space of cr, in the current source.
// A long text's glyphs outside the clip are left out: handing Cairo a megabyte of glyphs to clip
// costs tens of milliseconds.
void ShowGlyphs(cairo_t* cr, FontInstance* fi, std::u32string_view text, double x, double baseline, const int* dx,
                int charExtra) {
  auto& glyphs = tGlyphs;
  double left = -HUGE_VAL, right = HUGE_VAL;
  if (text.size() > 64) {
    double top, bottom;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    // Ink reaches past the advance (slanted glyphs most) and above and below the line.
    const double margin = 2.0 * fi->height + fi->maxCharWidth;
    if (baseline + margin < top || baseline - margin > bottom) return;
    left -= margin;
    right += margin;
  }
  // Past the clip's right edge the pen only moves on, unless spacing may step back.
  const bool forward = !dx && charExtra >= 0;
  size_t i = 0;
  while (i < text.size()) {
    if (forward && x > right) return;
    bool fb = fi->Get(text[i]).fallback;
    glyphs.clear();
    while (i < text.size() && !(forward && x > right)) {
      const auto& g = fi->Get(text[i]);
      if (g.fallback != fb) break;
      const int advance = dx ? dx[i] : g.advance + charExtra;
      if ((g.index != 0 || (text[i] >= 0x20 && text[i] != kHeldTail)) && x + advance >= left && x <= right)
        glyphs.push_back({g.index, x + g.shift, baseline});
      x += advance;
      ++i;
    }
    if (glyphs.empty()) continue;
    cairo_set_scaled_font(cr, fb ? fi->fallback : fi->font);
    cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  }
}

int RunWidth(FontInstance* fi, std::u32string_view text, const int* dx, int charExtra) {
  if (!dx) return fi->Width(text, charExtra);
  int w = 0;
  for (size_t i = 0; i < text.size(); ++i) w += dx[i];
  return w;
}

void FillBox(cairo_t* cr, double x, double y, double w, double h, COLORREF c) {
  SetSourceColor(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

}  // namespace

BOOL TextCore(DC* dc, int x, int y, UINT options, const RECT* rc, std::u32string_view text, const int* dx) {
  FontInstance* fi = FontOf(dc);
  dc->Clip();
  cairo_t* cr = dc->Cr();
  UINT align = dc->st.textAlign;
  if (align & TA_UPDATECP) {
    x = dc->st.cp.x;
    y = dc->st.cp.y;
  }
  const POINT logical(x, y);
  RECT rcDraw;
  std::vector<int> dxDraw;
  if (dc->Mapped()) {
    POINT p = dc->ToDraw(x, y);
    x = p.x;
    y = p.y;
    if (rc) {
      rcDraw = dc->ToDraw(*rc);
      rc = &rcDraw;
    }
    if (dx) {
      dxDraw.resize(text.size());
      for (size_t i = 0; i < text.size(); ++i) dxDraw[i] = dc->LenToDraw(dx[i], false);
      dx = dxDraw.data();
    }
  }
  // The opaque box is a plain fill in the background colour (an empty text is the usual way to
  // fill a rectangle in a colour without making a brush).
  if ((options & ETO_OPAQUE) && rc && !rc->IsEmpty()) FillSolidRect(dc, *rc, dc->st.bkColor);
  if (text.empty()) return TRUE;
  int width = RunWidth(fi, text, dx, dc->st.charExtra);
  bool clipped = (options & ETO_CLIPPED) && rc;
  cairo_save(cr);
  if (clipped) {
    cairo_rectangle(cr, rc->left, rc->top, rc->Width(), rc->Height());
    cairo_clip(cr);
  }
  int ox = 0;
  if ((align & TA_CENTER) == TA_CENTER) ox = -width / 2;
  else if (align & TA_RIGHT) ox = -width;
  int baseline;
  if ((align & TA_BASELINE) == TA_BASELINE) baseline = 0;
  else if (align & TA_BOTTOM) baseline = -fi->descent;
  else baseline = fi->ascent;
  cairo_translate(cr, x, y);
  if (fi->escapement != 0) cairo_rotate(cr, -fi->escapement);
  if (dc->st.bkMode == OPAQUE && !(options & ETO_OPAQUE) && width > 0)
    FillBox(cr, ox, baseline - fi->ascent, width, fi->height, dc->st.bkColor);
  SetSourceColor(cr, dc->st.textColor);
  ShowGlyphs(cr, fi, text, ox, baseline, dx, dc->st.charExtra);
  if (fi->underline && width > 0) {
    cairo_rectangle(cr, ox, baseline + fi->underlinePos, width, fi->underlineThickness);
    cairo_fill(cr);
  }
  if (fi->strikeOut && width > 0) {
    cairo_rectangle(cr, ox, baseline - fi->strikePos, width, fi->underlineThickness);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  if (align & TA_UPDATECP) {
    int advance = dc->LenToLogical(width, false);
    dc->st.cp.x = (align & TA_RIGHT) && (align & TA_CENTER) != TA_CENTER ? logical.x - advance : logical.x + advance;
  }
  return TRUE;
}

// ---- DrawText layout ----

namespace {

constexpr char32_t kEllipsis[] = U"...";

struct Line {
  std::u32string text;
  int prefix = -1;  // index of the underlined character
};

class Layout {
 public:
  Layout(FontInstance* fi, int tabWidth, int charExtra) : fi_(fi), tab_(std::max(1, tabWidth)), extra_(charExtra) {}

  int Width(std::u32string_view s) const {
    int w = 0;
    for (char32_t c : s) {
      if (c == '\t' && expandTabs) w = (w / tab_ + 1) * tab_;
      else w += fi_->Get(c).advance + extra_;
    }
    return w;
  }
  bool expandTabs = false;

  // The longest start of s no wider than `room` (none: 0). One walk: widths only grow, unless a
  // negative character extra makes them shrink, when the whole line is walked.
  size_t Fitting(std::u32string_view s, int room) const {
    size_t keep = 0;
    int w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const char32_t c = s[i];
      w = c == '\t' && expandTabs ? (w / tab_ + 1) * tab_ : w + fi_->Get(c).advance + extra_;
      if (w <= room) keep = i + 1;
      else if (extra_ >= 0) break;
    }
    return keep;
  }

  // Cuts the line so that it and the ellipsis fit `limit`; `word` cuts at a word boundary.
  void EndEllipsis(Line& line, int limit, bool word) const {
    int ell = Width(kEllipsis);
    std::u32string& s = line.text;
    size_t keep = Fitting(s, limit - ell);
    if (word) {
      size_t k = keep;
      while (k > 0 && k < s.size() && s[k] != ' ') --k;
      if (k > 0) keep = k;
    }
    while (keep > 0 && s[keep - 1] == ' ') --keep;
    s = s.substr(0, keep) + kEllipsis;
    if (line.prefix >= int(keep)) line.prefix = -1;
  }

  void PathEllipsis(Line& line, int limit) const {
    std::u32string& s = line.text;
    size_t sep = s.find_last_of(U"\\/");
    if (sep == std::u32string::npos || sep == 0) {
      EndEllipsis(line, limit, false);
      return;
    }
    std::u32string tail = s.substr(sep);
    std::u32string head = s.substr(0, sep);
    int tailW = Width(tail), ell = Width(kEllipsis);
    head.resize(Fitting(head, limit - ell - tailW));
    std::u32string result = head + kEllipsis + tail;
    if (Width(result) > limit) {
      line.text = result;
      EndEllipsis(line, limit, false);
      return;
    }
    if (line.prefix >= int(head.size())) line.prefix = -1;
    s = result;
  }

 private:
  FontInstance* fi_;
  int tab_;
  int extra_;
};

}  // namespace

namespace {
int DrawTextDevice(DC* dc, std::u32string text, RECT* rc, UINT fmt, DRAWTEXTPARAMS* params, std::u32string* modified);
}  // namespace

int DrawTextCore(DC* dc, std::u32string text, RECT* rc, UINT fmt, DRAWTEXTPARAMS* params, std::u32string* modified) {
  if (!rc) return 0;
  if (!dc->Mapped()) return DrawTextDevice(dc, std::move(text), rc, fmt, params, modified);
  // Metric mode: laid out in device pixels; a calculated rectangle and the height come back in
  // logical units (the rectangle's bottom below its top, y growing upwards).
  RECT d = dc->ToDraw(*rc);
  DRAWTEXTPARAMS p{};
  if (params) {
    p = *params;
    p.iLeftMargin = dc->LenToDraw(params->iLeftMargin, false);
    p.iRightMargin = dc->LenToDraw(params->iRightMargin, false);
  }
  int height = DrawTextDevice(dc, std::move(text), &d, fmt, params ? &p : nullptr, modified);
  if (params) params->uiLengthDrawn = p.uiLengthDrawn;
  if (fmt & DT_CALCRECT) *rc = dc->RectToLogical(d);
  return dc->LenToLogical(height, true);
}

namespace {
int DrawTextDevice(DC* dc, std::u32string text, RECT* rc, UINT fmt, DRAWTEXTPARAMS* params, std::u32string* modified) {
  FontInstance* fi = FontOf(dc);
  int tabChars = 8;
  if (fmt & DT_TABSTOP) {
    tabChars = (fmt >> 8) & 0xFF;
    fmt &= ~0xFF00u;
  }
  if (params && params->iTabLength > 0) tabChars = params->iTabLength;
  int leftMargin = params ? params->iLeftMargin : 0, rightMargin = params ? params->iRightMargin : 0;
  Layout layout(fi, tabChars * fi->aveCharWidth, dc->st.charExtra);
  layout.expandTabs = (fmt & DT_EXPANDTABS) != 0;

  // Prefix characters: "&x" underlines x, "&&" is "&".
  int prefix = -1;
  if (!(fmt & DT_NOPREFIX)) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '&') {
        if (i + 1 < text.size() && text[i + 1] == '&') {
          out.push_back('&');
          ++i;
        } else if (i + 1 < text.size()) {
          prefix = int(out.size());
        }
        continue;
      }
      out.push_back(text[i]);
    }
    text = std::move(out);
  }

  int limit = rc->Width() - leftMargin - rightMargin;
  int lh = fi->height + ((fmt & DT_EXTERNALLEADING) ? fi->externalLeading : 0);
  // An edit control draws no line below its rectangle: laying out one more tells it that the text
  // goes on.
  const size_t enough = (fmt & DT_EDITCONTROL) && !(fmt & DT_CALCRECT)
                            ? size_t(std::max<int>(1, rc->Height() / std::max(1, lh))) + 1
                            : std::string::npos;
  // Other drawings clipped to the rectangle keep the lines that reach into it and only count the
  // rest, which make up the height returned.
  const size_t kept = !(fmt & (DT_CALCRECT | DT_NOCLIP | DT_EDITCONTROL)) && fi->escapement == 0
                          ? size_t(std::max(0, rc->Height()) / std::max(1, lh)) + 2
                          : std::string::npos;
  size_t counted = 0;
  std::vector<Line> lines;
  auto addLine = [&](size_t from, size_t to) {
    if (lines.size() >= kept) {
      ++counted;
      return;
    }
    Line l;
    l.text = text.substr(from, to - from);
    if (prefix >= int(from) && prefix < int(to)) l.prefix = prefix - int(from);
    lines.push_back(std::move(l));
  };
  bool anyEllipsis = fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
  size_t laidOut;  // the characters laid out
  if (fmt & DT_SINGLELINE) {
    // Breaks take no room on a single line: they are left out, and the text becomes the line.
    if (text.find_first_of(U"\r\n") != std::u32string::npos) {
      std::u32string flat;
      flat.reserve(text.size());
      int p = -1;
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') continue;
        if (int(i) == prefix) p = int(flat.size());
        flat.push_back(text[i]);
      }
      text = std::move(flat);
      prefix = p;
    }
    laidOut = text.size();
    Line l;
    if (prefix >= 0 && prefix < int(text.size())) l.prefix = prefix;
    l.text = std::move(text);
    lines.push_back(std::move(l));
  } else {
    laidOut = text.size();
    size_t pos = 0;
    while (pos <= text.size() && lines.size() < enough) {
      size_t end = pos;
      while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
      if (fmt & DT_WORDBREAK) {
        size_t start = pos;
        while (lines.size() < enough) {
          // Greedy fill from `start` up to `end`.
          size_t lastBreak = std::string::npos;
          size_t i = start;
          int w = 0;
          bool broke = false;
          while (i < end) {
            int cw = text[i] == '\t' && layout.expandTabs ? layout.Width(std::u32string_view(text).substr(start, i - start + 1)) - w
                                                         : fi->Get(text[i]).advance + dc->st.charExtra;
            if (text[i] != ' ' && w + cw > limit && i > start) {
              size_t cut;
              if (lastBreak != std::string::npos) cut = lastBreak;
              else if (anyEllipsis || !(fmt & DT_EDITCONTROL)) {
                // A word wider than the line stays whole (clipped, or given an ellipsis); only an
                // edit control breaks it between characters.
                cut = i;
                while (cut < end && text[cut] != ' ') ++cut;
              } else cut = i;
              size_t lineEnd = cut;
              while (lineEnd > start && text[lineEnd - 1] == ' ') --lineEnd;
              addLine(start, lineEnd);
              start = cut;
              while (start < end && text[start] == ' ') ++start;
              broke = true;
              break;
            }
            w += cw;
            if (text[i] == ' ' || text[i] == '\t') lastBreak = i + 1;
            else if (text[i] == '-' && i + 1 < end) lastBreak = i + 1;
            ++i;
          }
          if (!broke) {
            addLine(start, end);
            break;
          }
          if (start >= end) break;
        }
      } else {
        addLine(pos, end);
      }
      if (end >= text.size()) break;
      // CR LF and LF CR are one break each.
      pos = end + (end + 1 < text.size() && text[end] != text[end + 1] && (text[end + 1] == '\r' || text[end + 1] == '\n') ? 2 : 1);
      // A break at the very end starts no further line.
      if (pos >= text.size()) break;
    }
  }

  if (anyEllipsis)
    for (Line& l : lines)
      if (layout.Width(l.text) > limit) {
        if (fmt & DT_PATH_ELLIPSIS) layout.PathEllipsis(l, limit);
        else layout.EndEllipsis(l, limit, (fmt & DT_WORD_ELLIPSIS) != 0);
      }
  if (modified && (fmt & DT_MODIFYSTRING) && lines.size() + counted == 1) *modified = lines[0].text;

  if ((fmt & DT_EDITCONTROL) && !(fmt & DT_CALCRECT)) {
    // An edit control shows no partly visible last line; with an ellipsis asked for, the last line
    // shown ends in one, so that the cut is seen.
    size_t visible = std::max<int>(1, rc->Height() / std::max(1, lh));
    if (lines.size() > visible) {
      lines.resize(visible);
      Line& last = lines.back();
      const std::u32string_view ellipsis(kEllipsis);
      const bool marked = last.text.size() >= ellipsis.size() &&
                          std::u32string_view(last.text).substr(last.text.size() - ellipsis.size()) == ellipsis;
      if ((fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && !marked)
        layout.EndEllipsis(last, limit, (fmt & DT_WORD_ELLIPSIS) != 0);
    }
  }
  int total = int(lines.size() + counted) * lh;
  if (params) params->uiLengthDrawn = UINT(laidOut);

  if (fmt & DT_CALCRECT) {
    int maxW = 0;
    for (const Line& l : lines) maxW = std::max(maxW, layout.Width(l.text));
    rc->right = rc->left + maxW + leftMargin + rightMargin;
    rc->bottom = rc->top + total;
    return total;
  }

  int y0 = rc->top;
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y0 = rc->top + (rc->Height() - lh) / 2;
    else if (fmt & DT_BOTTOM) y0 = rc->bottom - lh;
  }
  dc->Clip();
  cairo_t* cr = dc->Cr();
  // Clipping to the rectangle changes nothing when every line lies well inside it, and costs a
  // good part of a short text's drawing: it is left out then. The margin covers glyphs reaching
  // past their advance (slanted ones most).
  bool clip = !(fmt & DT_NOCLIP);
  if (clip && y0 >= rc->top && y0 + total <= rc->bottom && fi->escapement == 0) {
    const int margin = fi->italic ? fi->ascent / 2 + 1 : 2;
    clip = false;
    for (const Line& l : lines) {
      const int w = layout.Width(l.text);
      int x = rc->left + leftMargin;
      if (fmt & DT_CENTER) x = rc->left + leftMargin + (limit - w) / 2;
      else if (fmt & DT_RIGHT) x = rc->right - rightMargin - w;
      if (x - (fi->italic ? margin : 0) < rc->left || x + w + margin > rc->right) clip = true;
    }
  }
  cairo_save(cr);
  if (clip) {
    cairo_rectangle(cr, rc->left, rc->top, rc->Width(), rc->Height());
    cairo_clip(cr);
  }
  bool drawText = !(fmt & DT_PREFIXONLY);
  bool drawPrefix = !(fmt & DT_HIDEPREFIX) && !(fmt & DT_NOPREFIX);
  int y = y0;
  for (const Line& l : lines) {
    int w = layout.Width(l.text);
    int x = rc->left + leftMargin;
    if (fmt & DT_CENTER) x = rc->left + leftMargin + (limit - w) / 2;
    else if (fmt & DT_RIGHT) x = rc->right - rightMargin - w;
    // A rotated font turns the line about its top-left corner, the reference point of its text.
    const bool rotated = fi->escapement != 0;
    if (rotated) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, -fi->escapement);
      cairo_translate(cr, -x, -y);
    }
    if (drawText) {
      if (dc->st.bkMode == OPAQUE && w > 0) FillBox(cr, x, y, w, lh, dc->st.bkColor);
      SetSourceColor(cr, dc->st.textColor);
      // Tabs split the line into runs placed at their stops.
      size_t from = 0;
      while (from <= l.text.size()) {
        size_t tabAt = layout.expandTabs ? l.text.find('\t', from) : std::u32string::npos;
        size_t to = tabAt == std::u32string::npos ? l.text.size() : tabAt;
        int runX = x + layout.Width(std::u32string_view(l.text).substr(0, from));
        ShowGlyphs(cr, fi, std::u32string_view(l.text).substr(from, to - from), runX, y + fi->ascent, nullptr,
                   dc->st.charExtra);
        if (tabAt == std::u32string::npos) break;
        from = tabAt + 1;
      }
      if (fi->underline && w > 0) {
        cairo_rectangle(cr, x, y + fi->ascent + fi->underlinePos, w, fi->underlineThickness);
        cairo_fill(cr);
      }
      if (fi->strikeOut && w > 0) {
        cairo_rectangle(cr, x, y + fi->ascent - fi->strikePos, w, fi->underlineThickness);
        cairo_fill(cr);
      }
    }
    if (drawPrefix && l.prefix >= 0 && l.prefix < int(l.text.size())) {
      int px = x + layout.Width(std::u32string_view(l.text).substr(0, l.prefix));
      int pw = fi->Get(l.text[l.prefix]).advance;
      SetSourceColor(cr, dc->st.textColor);
      cairo_rectangle(cr, px, y + fi->ascent + fi->underlinePos, pw, 1);
      cairo_fill(cr);
    }
    if (rotated) cairo_restore(cr);
    y += lh;
  }
  cairo_restore(cr);
  if (fmt & DT_SINGLELINE && (fmt & (DT_VCENTER | DT_BOTTOM))) return y0 - rc->top + lh;
  return total;
}
}  // namespace

}  // namespace gdi

using namespace gdi;

BOOL TextOutA(HDC h, int x, int y, const char* text, int count) {
  DC* dc = ToDC(h);
  if (!dc || (!text && count > 0)) return FALSE;
  if (count < 0) return FALSE;
  return TextCore(dc, x, y, 0, nullptr, AnsiToU32(std::string_view(text ? text : "", count)), nullptr);
}

BOOL TextOutW(HDC h, int x, int y, const char16_t* text, int count) {
  DC* dc = ToDC(h);
  if (!dc || (!text && count > 0) || count < 0) return FALSE;
  return TextCore(dc, x, y, 0, nullptr, WideToU32(std::u16string_view(text ? text : u"", count)), nullptr);
}

BOOL ExtTextOutA(HDC h, int x, int y, UINT options, const RECT* rc, const char* text, UINT count, const int* dx) {
  DC* dc = ToDC(h);
  if (!dc || (!text && count > 0)) return FALSE;
  return TextCore(dc, x, y, options, rc, AnsiToU32(std::string_view(text ? text : "", count)), dx);
}

BOOL ExtTextOutW(HDC h, int x, int y, UINT options, const RECT* rc, const char16_t* text, UINT count,
                 const int* dx) {
  DC* dc = ToDC(h);
  if (!dc || (!text && count > 0)) return FALSE;
  std::u32string t = WideToU32(std::u16string_view(text ? text : u"", count));
  // dx is per UTF-16 unit; surrogate pairs are rare enough to ignore spacing for them.
  return TextCore(dc, x, y, options, rc, t, t.size() == count ? dx : nullptr);
}

int DrawTextA(HDC h, const char* text, int count, RECT* rc, UINT format) {
  DC* dc = ToDC(h);
  if (!dc || !rc || (!text && count != 0)) return 0;
  std::string_view s = text ? (count < 0 ? std::string_view(text) : std::string_view(text, count)) : "";
  std::string shown;
  if (ShownPart(dc, FontOf(dc), s, *rc, format, nullptr, shown)) s = shown;
  return DrawTextCore(dc, AnsiToU32(s), rc, format, nullptr, nullptr);
}

int DrawTextW(HDC h, const char16_t* text, int count, RECT* rc, UINT format) {
  DC* dc = ToDC(h);
  if (!dc || !rc || (!text && count != 0)) return 0;
  std::u16string_view s = text ? (count < 0 ? std::u16string_view(text) : std::u16string_view(text, count)) : u"";
  std::u16string shown;
  if (ShownPart(dc, FontOf(dc), s, *rc, format, nullptr, shown)) s = shown;
  return DrawTextCore(dc, WideToU32(s), rc, format, nullptr, nullptr);
}

int DrawTextExA(HDC h, char* text, int count, RECT* rc, UINT format, DRAWTEXTPARAMS* params) {
  DC* dc = ToDC(h);
  if (!dc || !rc || (!text && count != 0)) return 0;
  std::string_view s = text ? (count < 0 ? std::string_view(text) : std::string_view(text, count)) : "";
  std::u32string modified;
  std::string shown;
  const bool cut = ShownPart(dc, FontOf(dc), s, *rc, format, params, shown);
  int r = DrawTextCore(dc, AnsiToU32(cut ? std::string_view(shown) : s), rc, format, params, &modified);
  if (params && cut) params->uiLengthDrawn = UINT(s.size());  // the whole text was taken
  if ((format & DT_MODIFYSTRING) && text && !modified.empty()) {
    // The caller's buffer holds the text plus room for the ellipsis (4 more characters).
    size_t room = s.size() + 4;
    size_t n = std::min(room - 1, modified.size());
    for (size_t i = 0; i < n; ++i) text[i] = rtl::cp1251::FromCodePoint(modified[i]);
    text[n] = 0;
  }
  return r;
}

int DrawTextExW(HDC h, char16_t* text, int count, RECT* rc, UINT format, DRAWTEXTPARAMS* params) {
  DC* dc = ToDC(h);
  if (!dc || !rc || (!text && count != 0)) return 0;
  std::u16string_view s = text ? (count < 0 ? std::u16string_view(text) : std::u16string_view(text, count)) : u"";
  std::u16string shown;
  const bool cut = ShownPart(dc, FontOf(dc), s, *rc, format & ~DT_MODIFYSTRING, params, shown);
  const int r = DrawTextCore(dc, WideToU32(cut ? std::u16string_view(shown) : s), rc, format & ~DT_MODIFYSTRING, params,
                             nullptr);
  if (params && cut) params->uiLengthDrawn = UINT(s.size());  // the whole text was taken
  return r;
}

namespace {
// advance(i) is the advance of the text's i-th character.
template <class Advance>
BOOL Extent(HDC h, size_t count, Advance advance, int maxExtent, int* fit, int* dx, SIZE* size) {
  DC* dc = ToDC(h);
  if (!dc) return FALSE;
  FontInstance* fi = FontOf(dc);
  int w = 0, n = 0;
  bool fitting = true;
  if (maxExtent > 0) maxExtent = dc->LenToDraw(maxExtent, false);
  for (size_t i = 0; i < count; ++i) {
    w += advance(fi, i) + dc->st.charExtra;
    if (dx) dx[i] = dc->LenToLogical(w, false);
    if (fitting && (maxExtent < 0 || w <= maxExtent)) n = int(i) + 1;
    else fitting = false;
  }
  if (fit) *fit = n;
  if (size) *size = SIZE(dc->LenToLogical(w, false), dc->LenToLogical(fi->height, true));
  return TRUE;
}

BOOL Extent(HDC h, const std::u32string& t, int maxExtent, int* fit, int* dx, SIZE* size) {
  return Extent(h, t.size(), [&t](FontInstance* fi, size_t i) { return fi->Get(t[i]).advance; }, maxExtent, fit, dx,
                size);
}

// An 8-bit text is measured in place: converting a long text first cost more than measuring it.
// One holding a character the code page lacks is measured as it is drawn.
BOOL Extent(HDC h, std::string_view t, int maxExtent, int* fit, int* dx, SIZE* size) {
  if (t.find('\x98') != std::string_view::npos) return Extent(h, AnsiToU32(t), maxExtent, fit, dx, size);
  auto advance = [&t](FontInstance* fi, size_t i) {
    return fi->Get(rtl::cp1251::ToCodePoint(static_cast<unsigned char>(t[i]))).advance;
  };
  return Extent(h, t.size(), advance, maxExtent, fit, dx, size);
}
}  // namespace

BOOL GetTextExtentPoint32A(HDC h, const char* text, int count, SIZE* size) {
  if (!size || count < 0 || (!text && count > 0)) return FALSE;
  return Extent(h, std::string_view(text ? text : "", count), -1, nullptr, nullptr, size);
}

BOOL GetTextExtentPoint32W(HDC h, const char16_t* text, int count, SIZE* size) {
  if (!size || count < 0 || (!text && count > 0)) return FALSE;
  return Extent(h, WideToU32(std::u16string_view(text ? text : u"", count)), -1, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointA(HDC h, const char* text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  return Extent(h, std::string_view(text ? text : "", count), fit ? maxExtent : -1, fit, dx, size);
}

BOOL GetTextExtentExPointW(HDC h, const char16_t* text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  std::u32string t = WideToU32(std::u16string_view(text ? text : u"", count));
  return Extent(h, t, fit ? maxExtent : -1, fit, t.size() == size_t(count) ? dx : nullptr, size);
}

BOOL GetTextMetricsA(HDC h, TEXTMETRICA* tm) {
  DC* dc = ToDC(h);
  if (!dc || !tm) return FALSE;
  FontInstance* fi = FontOf(dc);
  *tm = TEXTMETRICA{};
  auto v = [dc](int n) { return dc->LenToLogical(n, true); };
  auto hz = [dc](int n) { return dc->LenToLogical(n, false); };
  tm->tmHeight = v(fi->height);
  tm->tmAscent = v(fi->ascent);
  tm->tmDescent = v(fi->descent);
  tm->tmInternalLeading = v(fi->internalLeading);
  tm->tmExternalLeading = v(fi->externalLeading);
  tm->tmAveCharWidth = hz(fi->aveCharWidth);
  tm->tmMaxCharWidth = hz(fi->maxCharWidth);
  tm->tmWeight = fi->weight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmItalic = fi->italic;
  tm->tmUnderlined = fi->underline;
  tm->tmStruckOut = fi->strikeOut;
  // The API's odd convention: the low bit is set for a variable-pitch font.
  tm->tmPitchAndFamily = BYTE((fi->fixedPitch ? 0 : 1) | 0x6);
  tm->tmCharSet = RUSSIAN_CHARSET;
  return TRUE;
}

BOOL GetCharWidth32A(HDC h, UINT first, UINT last, int* widths) {
  DC* dc = ToDC(h);
  if (!dc || !widths || last < first || last > 0xFF) return FALSE;
  const int* advances = FontOf(dc)->AnsiAdvances();
  if (!dc->Mapped()) {
    std::copy(advances + first, advances + last + 1, widths);
    return TRUE;
  }
  for (UINT c = first; c <= last; ++c) widths[c - first] = dc->LenToLogical(advances[c], false);
  return TRUE;
}

BOOL GetCharWidth32W(HDC h, UINT first, UINT last, int* widths) {
  DC* dc = ToDC(h);
  if (!dc || !widths || last < first || last - first > 0x10000) return FALSE;
  FontInstance* fi = FontOf(dc);
  for (UINT c = first; c <= last; ++c) widths[c - first] = dc->LenToLogical(fi->Get(c).advance, false);
  return TRUE;
}

int GetTextFaceA(HDC h, int count, char* face) {
  DC* dc = ToDC(h);
  if (!dc) return 0;
  Font* f = dc->st.font;
  std::string name = f ? std::string(f->lf.lfFaceName, strnlen(f->lf.lfFaceName, LF_FACESIZE)) : "";
  if (!face) return int(name.size()) + 1;
  if (count <= 0) return 0;
  size_t n = std::min<size_t>(count - 1, name.size());
  std::memcpy(face, name.data(), n);
  face[n] = 0;
  return int(n);
}

namespace {
int NextTab(int x, int origin, int tabs, const int* stops, int ave) {
  if (tabs <= 0 || !stops) {
    int t = 8 * ave;
    return origin + ((x - origin) / t + 1) * t;
  }
  if (tabs == 1) {
    int t = std::max(1, stops[0]);
    return origin + ((x - origin) / t + 1) * t;
  }
  for (int i = 0; i < tabs; ++i)
    if (origin + stops[i] > x) return origin + stops[i];
  return x + ave;
}

// Logical tab stops as device pixels (mapped in the metric mode).
std::vector<int> DeviceStops(DC* dc, int tabs, const int* stops) {
  std::vector<int> v(stops && tabs > 0 ? stops : nullptr, stops && tabs > 0 ? stops + tabs : nullptr);
  if (dc->Mapped())
    for (int& s : v) s = dc->LenToDraw(s, false);
  return v;
}
}  // namespace

LONG TabbedTextOutA(HDC h, int x, int y, const char* text, int count, int tabs, const int* stops, int origin) {
  DC* dc = ToDC(h);
  if (!dc || count < 0 || (!text && count > 0)) return 0;
  FontInstance* fi = FontOf(dc);
  std::u32string t = AnsiToU32(std::string_view(text ? text : "", count));
  // The pen walks in device pixels (the font's widths are device ones); tab stops and the origin
  // are logical, so in the metric mode they are mapped first and each run's start mapped back.
  const bool mapped = dc->Mapped();
  const POINT start = dc->ToDraw(x, y);
  const std::vector<int> deviceStops = DeviceStops(dc, tabs, stops);
  const int deviceOrigin = mapped ? dc->ToDraw(origin, y).x : origin;
  int cx = start.x;
  size_t from = 0;
  while (true) {
    size_t tab = t.find('\t', from);
    std::u32string_view run = std::u32string_view(t).substr(from, tab == std::u32string::npos ? std::u32string::npos : tab - from);
    TextCore(dc, mapped ? dc->ToLogical(cx, start.y).x : cx, y, 0, nullptr, run, nullptr);
    cx += fi->Width(run, dc->st.charExtra);
    if (tab == std::u32string::npos) break;
    cx = NextTab(cx, deviceOrigin, tabs, deviceStops.empty() ? nullptr : deviceStops.data(), fi->aveCharWidth);
    from = tab + 1;
  }
  if (!mapped) return MAKELONG(WORD(cx - x), WORD(fi->height));
  return MAKELONG(WORD(dc->LenToLogical(cx - start.x, false)), WORD(dc->LenToLogical(fi->height, true)));
}

LONG GetTabbedTextExtentA(HDC h, const char* text, int count, int tabs, const int* stops) {
  DC* dc = ToDC(h);
  if (!dc || count < 0 || (!text && count > 0)) return 0;
  FontInstance* fi = FontOf(dc);
  std::u32string t = AnsiToU32(std::string_view(text ? text : "", count));
  const std::vector<int> deviceStops = DeviceStops(dc, tabs, stops);
  const int* ds = deviceStops.empty() ? nullptr : deviceStops.data();
  int cx = 0;
  for (char32_t c : t) cx = c == '\t' ? NextTab(cx, 0, tabs, ds, fi->aveCharWidth) : cx + fi->Get(c).advance;
  if (!dc->Mapped()) return MAKELONG(WORD(cx), WORD(fi->height));
  return MAKELONG(WORD(dc->LenToLogical(cx, false)), WORD(dc->LenToLogical(fi->height, true)));
}

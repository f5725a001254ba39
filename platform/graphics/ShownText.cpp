#include "platform/graphics/ShownText.h"

#include <algorithm>
#include <climits>

#include "platform/graphics/FontCache.h"
#include "platform/graphics/GdiInternal.h"

namespace gdi {

namespace {

template <class Char>
unsigned Code(Char c) {
  return static_cast<std::make_unsigned_t<Char>>(c);
}
template <class Char>
bool IsBreak(Char c) {
  return c == Char('\r') || c == Char('\n');
}
bool IsSurrogate(unsigned c) { return c >= 0xD800 && c < 0xE000; }

// Widths of the font's glyphs, from its table of the code page for 8-bit text. An expanded tab, and
// half of a wide text's surrogate pair, count as nothing: they are at least that wide, so a cut by
// these widths keeps at least what shows. So do line breaks, which a single line leaves out.
template <class Char>
struct Widths {
  std::basic_string_view<Char> s;
  FontInstance* fi;
  int extra;
  bool expandTabs;
  const int* advances = sizeof(Char) == 1 ? fi->AnsiAdvances() : nullptr;

  long At(std::size_t i) const {
    const unsigned c = Code(s[i]);
    if ((c == '\t' && expandTabs) || (sizeof(Char) > 1 && IsSurrogate(c)) || IsBreak(s[i])) return 0;
    return (sizeof(Char) == 1 ? advances[c] : fi->Get(c).advance) + extra;
  }
  // Whether [from, to) holds a character whose width above is not its own.
  bool Inexact(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i)
      if (const unsigned c = Code(s[i]); (c == '\t' && expandTabs) || (sizeof(Char) > 1 && IsSurrogate(c))) return true;
    return false;
  }
  // The end of the start of [from, to) that reaches `reach`: the character crossing it is kept.
  std::size_t StartReaching(std::size_t from, std::size_t to, long reach) const {
    long w = 0;
    for (std::size_t i = from; i < to; ++i)
      if ((w += At(i)) > reach) return i + 1;
    return to;
  }
  // The start of the end of [from, to) that reaches `reach`.
  std::size_t EndReaching(std::size_t from, std::size_t to, long reach) const {
    long w = 0;
    for (std::size_t i = to; i > from; --i)
      if ((w += At(i - 1)) > reach) return i - 1;
    return from;
  }
};

template <class Char>
bool ShownPartOf(DC* dc, FontInstance* fi, std::basic_string_view<Char> s, const RECT& rc, UINT fmt,
                 const DRAWTEXTPARAMS* params, bool heightNeeded, std::basic_string<Char>& out) {
  constexpr UINT kWhole = DT_NOCLIP | DT_MODIFYSTRING | DT_PATH_ELLIPSIS;
  const bool single = fmt & DT_SINGLELINE, edit = fmt & DT_EDITCONTROL;
  const bool wrap = !single && (fmt & DT_WORDBREAK);
  const bool ellipsis = fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
  // A calculation counts every line, whose width a line not wrapped and ended by an ellipsis takes
  // from its start alone.
  const bool calc = fmt & DT_CALCRECT;
  // Lines below the rectangle go unless the height of them all is asked for.
  const bool drop = !calc && (edit || !heightNeeded);
  // Outside an edit control a word wider than the line stays whole: shortened only where its
  // start is what shows.
  const bool wholeWords = ellipsis || !edit;
  if (s.size() <= kShownTextUncut || (fmt & kWhole) || dc->Mapped() || fi->escapement != 0 || dc->st.charExtra < 0 ||
      rc.Width() <= 0 || (!calc && rc.Height() <= 0) || (calc && (!ellipsis || wrap || params)) || (wrap && !drop) ||
      (wrap && !edit && !ellipsis && (fmt & (DT_CENTER | DT_RIGHT))) ||
      (!(fmt & DT_NOPREFIX) && s.find(Char('&')) != std::basic_string_view<Char>::npos) ||
      // The widths by byte do not hold for a character held in several (CodePage.h).
      (sizeof(Char) == 1 && s.find(Char('\x98')) != std::basic_string_view<Char>::npos))
    return false;

  const Widths<Char> w{s, fi, dc->st.charExtra, (fmt & DT_EXPANDTABS) != 0};
  const int leftMargin = params ? params->iLeftMargin : 0, rightMargin = params ? params->iRightMargin : 0;
  const int limit = rc.Width() - leftMargin - rightMargin;
  // Ink reaches past a glyph's advance, a slanted glyph's most.
  const long slack = 2L * fi->height + fi->maxCharWidth;
  const long reach = rc.Width() + slack;
  const int lh = std::max(1, fi->height + ((fmt & DT_EXTERNALLEADING) ? fi->externalLeading : 0));
  // Lines that can show, and one more that tells an edit control that the text goes on.
  const int shown = single ? 1 : calc ? INT_MAX : rc.Height() / lh + 3;

  out.clear();
  auto whole = [&](std::size_t from, std::size_t to) { out.append(s.substr(from, to - from)); };

  // A line that is not wrapped: control characters draw nothing and, without character extra,
  // take no room, so they go; so do the line breaks a single line leaves out.
  auto visible = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (const unsigned c = Code(s[i]); !IsBreak(s[i]) && (c >= 0x20 || c == '\t' || w.extra != 0))
        out.push_back(s[i]);
  };
  // One line as the layout draws it, aligned in the rectangle.
  auto line = [&](std::size_t from, std::size_t to) {
    if (ellipsis || !(fmt & (DT_CENTER | DT_RIGHT))) return visible(from, w.StartReaching(from, to, reach));
    if (!(fmt & DT_CENTER)) {
      const std::size_t start = w.EndReaching(from, to, reach);
      return w.Inexact(start, to) ? whole(from, to) : visible(start, to);
    }
    if (w.Inexact(from, to)) return whole(from, to);
    // Centred: cut as much from each end as keeps the line's start where the whole line put it.
    long total = 0;
    for (std::size_t i = from; i < to; ++i) total += w.At(i);
    if (total <= reach) return whole(from, to);
    const long x = rc.left + leftMargin + (limit - total) / 2;
    const long headRoom = rc.left - x - slack, tailRoom = x + total - rc.right - slack;
    std::size_t head = from, tail = to, bestHead = from, bestTail = to;
    long a = 0, b = 0;
    while (true) {
      if ((limit - (total - a - b)) / 2 == (limit - total) / 2 + a) bestHead = head, bestTail = tail;
      if (a <= b) {
        if (head >= tail || a + w.At(head) > headRoom) break;
        a += w.At(head++);
      } else {
        if (tail <= head || b + w.At(tail - 1) > tailRoom) break;
        b += w.At(--tail);
      }
    }
    visible(bestHead, bestTail);
  };

  // A word-wrapped source line, while `lines` of the rectangle are left. Each line shown holds at
  // most `perLine` of the source's width, counting neither blanks (blanks never break a line) nor
  // tabs; a word kept whole on its line that is wider than the rectangle is shortened, as the
  // ellipsis or the rectangle ends it there. False once the rest cannot show.
  const long perLine = reach + fi->maxCharWidth;
  long lines = shown;
  // Returns where the source line ends (its break or the text's end), or npos once the rest cannot show.
  auto wrapped = [&](std::size_t from) -> std::size_t {
    long used = 0, word = 0;
    std::size_t i = from;
    for (; i < s.size() && !IsBreak(s[i]); ++i) {
      const unsigned c = Code(s[i]);
      if (c == ' ' || c == '\t' || c == '-') {
        out.push_back(s[i]);
        word = 0;
        if (c != ' ') used += w.At(i);
        continue;
      }
      if (wholeWords && word > reach) continue;
      out.push_back(s[i]);
      word += w.At(i);
      if ((used += w.At(i)) > lines * perLine) return std::string::npos;
    }
    // The source line took at least one line, and at least as many as its width fills.
    lines -= std::max(1L, (used + perLine - 1) / perLine);
    return lines > 0 ? i : std::string::npos;
  };

  const std::size_t n = s.size();
  // Where the next line ends: each kind of break is looked for once past where it was last found.
  // Looked for only when first needed: a word-wrapped text finds its breaks as it goes.
  std::size_t nextCR = 0, nextLF = 0;
  bool looked = false;
  auto lineEnd = [&](std::size_t from) {
    if (!looked || nextCR < from) nextCR = s.find(Char('\r'), from);
    if (!looked || nextLF < from) nextLF = s.find(Char('\n'), from);
    looked = true;
    return std::min({nextCR, nextLF, n});
  };
  std::size_t pos = 0;
  for (int index = 0;; ++index) {
    if (single) {
      line(0, n);
      break;
    }
    std::size_t end;
    if (index < shown && wrap) {
      if ((end = wrapped(pos)) == std::string::npos) break;
    } else if (end = lineEnd(pos); index < shown) {
      line(pos, end);
    } else if (drop) {
      break;
    } else {
      // Below the rectangle: a character keeps the line, and its neighbours' breaks, apart.
      whole(pos, std::min(end, pos + 1));
    }
    if (end >= n) break;
    const std::size_t next = end + (end + 1 < n && s[end] != s[end + 1] && IsBreak(s[end + 1]) ? 2 : 1);
    whole(end, next);
    pos = next;
    if (pos >= n) break;
  }
  return true;
}

}  // namespace

bool ShownPart(DC* dc, FontInstance* fi, std::string_view s, const RECT& rc, UINT fmt, const DRAWTEXTPARAMS* params,
               std::string& out) {
  return ShownPartOf(dc, fi, s, rc, fmt, params, true, out);
}

bool ShownPart(DC* dc, FontInstance* fi, std::u16string_view s, const RECT& rc, UINT fmt,
               const DRAWTEXTPARAMS* params, std::u16string& out) {
  return ShownPartOf(dc, fi, s, rc, fmt, params, true, out);
}

}  // namespace gdi

std::string ShownTextA(HDC h, std::string_view text, const RECT& rc, UINT format) {
  std::string out;
  gdi::DC* dc = gdi::ToDC(h);
  if (!dc || !gdi::ShownPartOf(dc, gdi::FontOf(dc), text, rc, format, nullptr, true, out)) return std::string(text);
  return out;
}

std::u16string ShownTextW(HDC h, std::u16string_view text, const RECT& rc, UINT format) {
  std::u16string out;
  gdi::DC* dc = gdi::ToDC(h);
  if (!dc || !gdi::ShownPartOf(dc, gdi::FontOf(dc), text, rc, format, nullptr, false, out)) return std::u16string(text);
  return out;
}

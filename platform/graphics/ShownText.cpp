#include "platform/graphics/ShownText.h"

#include <algorithm>

#include "platform/graphics/FontCache.h"
#include "platform/graphics/GdiInternal.h"

namespace gdi {

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Widths from the font's table of the code page. An expanded tab counts as nothing: it is at least
// that wide, so a cut by these widths keeps at least what shows.
struct Widths {
  std::string_view s;
  const int* advances;
  int extra;
  bool expandTabs;

  long At(std::size_t i) const {
    const auto c = static_cast<unsigned char>(s[i]);
    return c == '\t' && expandTabs ? 0 : advances[c] + extra;
  }
  bool HasTab(std::size_t from, std::size_t to) const {
    return expandTabs && s.substr(from, to - from).find('\t') != std::string_view::npos;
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

}  // namespace

bool ShownPart(DC* dc, FontInstance* fi, std::string_view s, const RECT& rc, UINT fmt, const DRAWTEXTPARAMS* params,
               std::string& out) {
  constexpr UINT kWhole = DT_CALCRECT | DT_NOCLIP | DT_MODIFYSTRING | DT_PATH_ELLIPSIS;
  const bool single = fmt & DT_SINGLELINE, edit = fmt & DT_EDITCONTROL;
  const bool wrap = !single && (fmt & DT_WORDBREAK);
  if (s.size() <= kShownTextUncut || (fmt & kWhole) || dc->Mapped() || fi->escapement != 0 || dc->st.charExtra < 0 ||
      rc.Width() <= 0 || rc.Height() <= 0 || (wrap && !edit) ||
      (!(fmt & DT_NOPREFIX) && s.find('&') != std::string_view::npos))
    return false;

  const Widths w{s, fi->AnsiAdvances(), dc->st.charExtra, (fmt & DT_EXPANDTABS) != 0};
  const bool ellipsis = fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
  const int leftMargin = params ? params->iLeftMargin : 0, rightMargin = params ? params->iRightMargin : 0;
  const int limit = rc.Width() - leftMargin - rightMargin;
  // Ink reaches past a glyph's advance, a slanted glyph's most.
  const long slack = 2L * fi->height + fi->maxCharWidth;
  const long reach = rc.Width() + slack;
  const int lh = std::max(1, fi->height + ((fmt & DT_EXTERNALLEADING) ? fi->externalLeading : 0));
  // Lines that can show, and one more that tells an edit control that the text goes on.
  const int shown = single ? 1 : rc.Height() / lh + 3;

  out.clear();
  auto whole = [&](std::size_t from, std::size_t to) { out.append(s.substr(from, to - from)); };

  // A line that is not wrapped: control characters take no room and draw nothing, so they go.
  auto visible = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (const auto c = static_cast<unsigned char>(s[i]); c >= 0x20 || c == '\t' || IsBreak(char(c))) out.push_back(char(c));
  };
  // One line as the layout draws it, aligned in the rectangle.
  auto line = [&](std::size_t from, std::size_t to) {
    if (ellipsis || !(fmt & (DT_CENTER | DT_RIGHT))) return visible(from, w.StartReaching(from, to, reach));
    if (!(fmt & DT_CENTER)) {
      const std::size_t start = w.EndReaching(from, to, reach);
      return w.HasTab(start, to) ? whole(from, to) : visible(start, to);
    }
    if (w.HasTab(from, to)) return whole(from, to);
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

  // A source line of a word-wrapped edit control, while `lines` of the rectangle are left. Each line
  // shown holds at most `perLine` of the source's width, counting neither blanks (blanks never break
  // a line) nor tabs; with an ellipsis a word stays whole on its line, and one wider than the
  // rectangle is shortened, as the ellipsis ends it there. False once the rest cannot show.
  const long perLine = reach + fi->maxCharWidth;
  long lines = shown;
  auto wrapped = [&](std::size_t from, std::size_t to) {
    long used = 0, word = 0;
    for (std::size_t i = from; i < to; ++i) {
      const char c = s[i];
      if (c == ' ' || c == '\t' || c == '-') {
        out.push_back(c);
        word = 0;
        if (c != ' ') used += w.At(i);
        continue;
      }
      if (ellipsis && word > reach) continue;
      out.push_back(c);
      word += w.At(i);
      if ((used += w.At(i)) > lines * perLine) return false;
    }
    // The source line took at least one line, and at least as many as its width fills.
    lines -= std::max(1L, (used + perLine - 1) / perLine);
    return lines > 0;
  };

  const std::size_t n = s.size();
  // Where the next line ends: each kind of break is looked for once past where it was last found.
  std::size_t nextCR = s.find('\r'), nextLF = s.find('\n');
  auto lineEnd = [&](std::size_t from) {
    if (nextCR < from) nextCR = s.find('\r', from);
    if (nextLF < from) nextLF = s.find('\n', from);
    return std::min({nextCR, nextLF, n});
  };
  std::size_t pos = 0;
  for (int index = 0;; ++index) {
    if (single) {
      line(0, n);
      break;
    }
    const std::size_t end = lineEnd(pos);
    if (index < shown) {
      if (!wrap) line(pos, end);
      else if (!wrapped(pos, end)) break;
    } else if (edit) {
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

}  // namespace gdi

std::string ShownTextA(HDC h, std::string_view text, const RECT& rc, UINT format) {
  std::string out;
  gdi::DC* dc = gdi::ToDC(h);
  if (!dc || !gdi::ShownPart(dc, gdi::FontOf(dc), text, rc, format, nullptr, out)) return std::string(text);
  return out;
}

// A text of a megabyte draws exactly what the part of it its rectangle shows draws (a part short
// enough to be drawn whole), and only about that part is laid out.
#include <functional>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "platform/graphics/FontCache.h"
#include "platform/graphics/ShownText.h"

namespace {

constexpr std::size_t kLong = 1 << 20;

std::string Repeat(const std::string& piece, std::size_t size = kLong) {
  std::string s;
  s.reserve(size + piece.size());
  while (s.size() < size) s += piece;
  s.resize(size);
  return s;
}
std::string Head(const std::string& s, std::size_t n) { return s.substr(0, n); }
std::string Tail(const std::string& s, std::size_t n) { return s.substr(s.size() - n); }

struct Drawn {
  std::vector<COLORREF> pixels;
  int height = 0;
};

}  // namespace

class LongText : public GdiCanvas {
 protected:
  Drawn Draw(const std::string& text, UINT format, const char* face) {
    HFONT f = Font(face, -11);
    HGDIOBJ was = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    Clear(kWhite);
    RECT r = kRect;
    Drawn d;
    d.height = DrawTextA(dc, text.data(), int(text.size()), &r, format);
    d.pixels = Snapshot();
    SelectObject(dc, was);
    DeleteObject(f);
    return d;
  }
  std::size_t ShownSize(const std::string& text, UINT format, const char* face) {
    HFONT f = Font(face, -11);
    HGDIOBJ was = SelectObject(dc, f);
    const std::size_t n = ShownTextA(dc, text, kRect, format).size();
    SelectObject(dc, was);
    DeleteObject(f);
    return n;
  }
  static constexpr RECT kRect{5, 5, 105, 45};  // three lines and a part of the face below
};

namespace {

constexpr UINT kPlain = DT_NOPREFIX | DT_SINGLELINE, kEdit = DT_NOPREFIX | DT_EDITCONTROL,
               kWrap = DT_NOPREFIX | DT_EDITCONTROL | DT_WORDBREAK;
constexpr const char* kSans = "MS Sans Serif";

}  // namespace

TEST_F(LongText, DrawsWhatItsShownPartDraws) {
  const std::string words = Repeat("X4 pin 2 "), run = Repeat("X4pin2"), lines = Repeat("X4 pin 2\r\n");
  // A line far wider than the rectangle, ten times over.
  std::string wideLines;
  for (int i = 0; i < 500; ++i) wideLines += Repeat(std::to_string(i) + " wide ", 2000) + "\r\n";
  std::string wideTails;
  for (int i = 0; i < 4; ++i) wideTails += Tail(Repeat(std::to_string(i) + " wide ", 2000), 60) + "\r\n";
  const std::string controls = std::string(100000, '\x01') + "abc" + run;
  const std::string longWord = "ab cd " + run + " tail words";
  const std::string tabs = Repeat("a\tbc\t");
  const std::string tabbedHead = "a\tb" + words;
  // Equal widths: a centred line keeps its middle.
  const std::string boxes = Repeat("0123456789"), middle = boxes.substr((kLong - 200) / 2, 200);
  struct Case {
    const char* name;
    std::string text, part;
    UINT format;
    const char* face;
  } cases[] = {
      {"left", words, Head(words, 200), kPlain, kSans},
      {"right", words, Tail(words, 200), kPlain | DT_RIGHT, kSans},
      {"right, a tab before what shows", tabbedHead, Tail(tabbedHead, 200), kPlain | DT_RIGHT | DT_EXPANDTABS, kSans},
      {"centred", boxes, middle, kPlain | DT_CENTER, kFixedMetricsFace},
      {"centred in the middle", boxes, middle, kPlain | DT_CENTER | DT_VCENTER, kFixedMetricsFace},
      {"end ellipsis", run, Head(run, 200), kPlain | DT_END_ELLIPSIS, kSans},
      {"end ellipsis, right", run, Head(run, 200), kPlain | DT_RIGHT | DT_END_ELLIPSIS, kSans},
      {"word ellipsis", words, Head(words, 200), kPlain | DT_WORD_ELLIPSIS, kSans},
      {"characters that take no room", controls, "abc" + Head(run, 200), kPlain, kSans},
      {"tabs", tabs, Head(tabs, 200), kPlain | DT_EXPANDTABS, kSans},
      {"lines of an edit control", lines, Head(lines, 200), kEdit, kSans},
      {"lines of an edit control, ellipsis", lines, Head(lines, 200), kEdit | DT_END_ELLIPSIS, kSans},
      {"wide lines, right", wideLines, wideTails, kEdit | DT_RIGHT, kSans},
      {"wrapped", words, Head(words, 250), kWrap, kSans},
      {"wrapped, right", words, Head(words, 250), kWrap | DT_RIGHT, kSans},
      {"wrapped, ellipsis", words, Head(words, 250), kWrap | DT_END_ELLIPSIS, kSans},
      {"wrapped, a word wider than the line", run, Head(run, 250), kWrap, kSans},
      {"wrapped, ellipsis, a word wider than the line", longWord,
       "ab cd " + Head(run, 200) + " tail words", kWrap | DT_END_ELLIPSIS, kSans},
  };
  for (const Case& c : cases) {
    ASSERT_LE(c.part.size(), kShownTextUncut) << c.name;
    const Drawn whole = Draw(c.text, c.format, c.face), part = Draw(c.part, c.format, c.face);
    EXPECT_TRUE(whole.pixels == part.pixels) << c.name;
    EXPECT_NE(Count(kBlack), 0) << c.name;
    EXPECT_EQ(whole.height, part.height) << c.name;
    EXPECT_LT(ShownSize(c.text, c.format, c.face), 4096u) << c.name;
  }
}

TEST_F(LongText, AWideTextDrawsWhatItsShownPartDraws) {
  // Through DrawTextW, and through ShownTextW for a drawing whose height is not used (word-wrapped
  // outside an edit control too, as the grid's wide cells are).
  auto widen = [](const std::u16string& piece) {
    std::u16string s;
    while (s.size() < kLong / 2) s += piece;
    return s;
  };
  const std::u16string words = widen(u"\u041a\u0430\u043d\u0430\u043b 1 X4 pin 2 "), run = widen(u"X4pin2\u00e9");
  const std::u16string boxes = widen(u"0123456789"), middle = boxes.substr((boxes.size() - 200) / 2, 200);
  const std::u16string longWord = u"ab cd " + run + u" tail words";
  struct Case {
    const char* name;
    std::u16string text, part;
    UINT format;
    const char* face;
  } cases[] = {
      {"left", words, words.substr(0, 200), kPlain, kSans},
      {"right", words, words.substr(words.size() - 200), kPlain | DT_RIGHT, kSans},
      {"centred", boxes, middle, kPlain | DT_CENTER, kFixedMetricsFace},
      {"end ellipsis, right", run, run.substr(0, 200), kPlain | DT_RIGHT | DT_END_ELLIPSIS, kSans},
      {"wrapped edit control", words, words.substr(0, 250), kWrap, kSans},
      {"wrapped, ellipsis", words, words.substr(0, 250), DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS, kSans},
      {"wrapped, right, ellipsis", words, words.substr(0, 250), DT_NOPREFIX | DT_WORDBREAK | DT_RIGHT | DT_END_ELLIPSIS,
       kSans},
      {"wrapped, left, a word wider than the line", longWord, u"ab cd " + run.substr(0, 200) + u" tail words",
       DT_NOPREFIX | DT_WORDBREAK, kSans},
  };
  auto draw = [&](const std::u16string& text, UINT format, const char* face, bool shownFirst) {
    HFONT f = Font(face, -11);
    HGDIOBJ was = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    Clear(kWhite);
    RECT r = kRect;
    const std::u16string drawn = shownFirst ? ShownTextW(dc, text, kRect, format) : text;
    DrawTextW(dc, drawn.data(), int(drawn.size()), &r, format);
    std::vector<COLORREF> pixels = Snapshot();
    SelectObject(dc, was);
    DeleteObject(f);
    return std::make_pair(pixels, drawn.size());
  };
  for (const Case& c : cases) {
    ASSERT_LE(c.part.size(), kShownTextUncut) << c.name;
    const auto part = draw(c.part, c.format, c.face, false);
    EXPECT_NE(Count(kBlack), 0) << c.name;
    const auto shown = draw(c.text, c.format, c.face, true);
    EXPECT_TRUE(shown.first == part.first) << c.name;
    EXPECT_LT(shown.second, 4096u) << c.name;
    EXPECT_TRUE(draw(c.text, c.format, c.face, false).first == part.first) << c.name;
  }
}

TEST_F(LongText, LinesBelowTheRectangleStillCountInTheHeight) {
  // Not an edit control: every line is laid out and counted, though none below the rectangle shows.
  const std::string lines = Repeat("X4 pin 2\r\n", 100000), part = Head(lines, 200);
  const Drawn whole = Draw(lines, DT_NOPREFIX, kSans), shown = Draw(part, DT_NOPREFIX, kSans);
  EXPECT_TRUE(whole.pixels == shown.pixels);
  HFONT f = Font(kSans, -11);
  HGDIOBJ was = SelectObject(dc, f);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, was);
  DeleteObject(f);
  EXPECT_EQ(whole.height, 10000 * tm.tmHeight);
  // Wide text, word-wrapped: the same lines and height.
  const std::u16string wide(lines.begin(), lines.end()), widePart(part.begin(), part.end());
  auto drawWide = [&](const std::u16string& text) {
    HFONT wf = Font(kSans, -11);
    HGDIOBJ before = SelectObject(dc, wf);
    SetBkMode(dc, TRANSPARENT);
    Clear(kWhite);
    RECT r = kRect;
    Drawn d;
    d.height = DrawTextW(dc, text.data(), int(text.size()), &r, DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS);
    d.pixels = Snapshot();
    SelectObject(dc, before);
    DeleteObject(wf);
    return d;
  };
  const Drawn wideWhole = drawWide(wide), wideShown = drawWide(widePart);
  EXPECT_TRUE(wideWhole.pixels == wideShown.pixels);
  EXPECT_EQ(wideWhole.height, 10000 * tm.tmHeight);
}

TEST_F(LongText, NothingIsCutWhereTheWholeTextCounts) {
  const std::string words = Repeat("X4 pin 2 ", 100000);
  for (UINT format : {kPlain | DT_CALCRECT, kPlain | DT_NOCLIP, UINT(DT_SINGLELINE) /* prefixes */, kPlain | DT_PATH_ELLIPSIS,
                      UINT(DT_NOPREFIX | DT_WORDBREAK) /* wrapped, not an edit control */}) {
    std::string text = words;
    if (!(format & DT_NOPREFIX)) text[10] = '&';
    EXPECT_EQ(ShownSize(text, format, kSans), text.size()) << format;
  }
}

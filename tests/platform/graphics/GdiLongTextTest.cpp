// A text of a megabyte draws exactly what the part of it its rectangle shows draws (a part short
// enough to be drawn whole), and only about that part is laid out.
#include <functional>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "platform/graphics/FontCache.h"
#include "platform/graphics/ShownText.h"

namespace {

// One mebibyte, 1048576 characters, the default length for Repeat. The limits checked below are
// 4096 or 65536 characters, so laying out the whole of such a text cannot pass for laying out a
// part.
constexpr std::size_t kLong = 1 << 20;

// Tiles the piece and then cuts to exactly `size`, so the last copy may be partial: "X4 pin 2 "
// fits 116508 times into 1048576 and leaves "X4 p" at the end. The piece must not be empty, or the
// loop would not end.
std::string Repeat(const std::string& piece, std::size_t size = kLong) {
  std::string s;
  s.reserve(size + piece.size());
  while (s.size() < size) s += piece;
  s.resize(size);
  return s;
}
std::string Head(const std::string& s, std::size_t n) { return s.substr(0, n); }
// Needs n <= s.size(), since the unsigned subtraction would wrap and substr would throw. Head has
// no such limit, because substr stops at the end of the string.
std::string Tail(const std::string& s, std::size_t n) { return s.substr(s.size() - n); }

// The result of one drawing: the pixels of the whole canvas row by row, and the height DrawTextA
// or DrawTextW returned.
struct Drawn {
  std::vector<COLORREF> pixels;
  int height = 0;
};

}  // namespace

class LongText : public GdiCanvas {
 protected:
  // Clears the canvas first, so two results can be compared pixel by pixel, and leaves its picture
  // on it, so a later Count sees the last text drawn. The snapshot covers the canvas outside kRect
  // too, which makes ink that spills over count as a difference.
  Drawn Draw(const std::string& text, UINT format, const char* face, int extra = 0) {
    HFONT f = Font(face, -11);
    HGDIOBJ was = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextCharacterExtra(dc, extra);
    Clear(kWhite);
    RECT r = kRect;
    Drawn d;
    d.height = DrawTextA(dc, text.data(), int(text.size()), &r, format);
    d.pixels = Snapshot();
    SetTextCharacterExtra(dc, 0);
    // The font must be out of the DC before it is deleted. The character extra is also put back to
    // 0, because the DC is shared by all the drawings of a test.
    SelectObject(dc, was);
    DeleteObject(f);
    return d;
  }
  // Selects the same font and character extra as Draw, since how much text fits depends on both,
  // but draws nothing: it only counts the characters ShownTextA keeps.
  std::size_t ShownSize(const std::string& text, UINT format, const char* face, int extra = 0) {
    HFONT f = Font(face, -11);
    HGDIOBJ was = SelectObject(dc, f);
    SetTextCharacterExtra(dc, extra);
    const std::size_t n = ShownTextA(dc, text, kRect, format).size();
    SetTextCharacterExtra(dc, 0);
    SelectObject(dc, was);
    DeleteObject(f);
    return n;
  }
  // DT_CALCRECT in kRect: the rectangle found and the height returned, through DrawTextA or, laying
  // out the whole text as DRAWTEXTPARAMS makes it, through DrawTextExA.
  std::pair<RECT, int> Calc(const std::string& text, UINT format, const char* face, int extra, bool whole) {
    HFONT f = Font(face, -11);
    HGDIOBJ was = SelectObject(dc, f);
    SetTextCharacterExtra(dc, extra);
    RECT r = kRect;
    std::string buffer = text;
    // The structure starts with its own size. Zero margins and tab length leave the layout as it
    // would be without it, so both calls measure under the same conditions.
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, 0, 0, 0};
    const int h = whole ? DrawTextExA(dc, buffer.data(), int(buffer.size()), &r, format | DT_CALCRECT, &params)
                        : DrawTextA(dc, buffer.data(), int(buffer.size()), &r, format | DT_CALCRECT);
    SetTextCharacterExtra(dc, 0);
    SelectObject(dc, was);
    DeleteObject(f);
    return {r, h};
  }
  // The rectangle is 100 by 40 on a canvas of 120 by 100, which leaves 15 pixels on the right and
  // 55 below where text drawn past it would show.
  static constexpr RECT kRect{5, 5, 105, 45};  // three lines and a part of the face below
};

namespace {

// DT_NOPREFIX is in all three, so an ampersand is ordinary text. Line breaks start new lines in
// kEdit and kWrap but not in kPlain, and only kWrap also breaks at words.
constexpr UINT kPlain = DT_NOPREFIX | DT_SINGLELINE, kEdit = DT_NOPREFIX | DT_EDITCONTROL,
               kWrap = DT_NOPREFIX | DT_EDITCONTROL | DT_WORDBREAK;
constexpr const char* kSans = "MS Sans Serif";

}  // namespace

TEST_F(LongText, DrawsWhatItsShownPartDraws) {
  const std::string words = Repeat("X4 pin 2 "), run = Repeat("X4pin2"), lines = Repeat("X4 pin 2\r\n");
  // A line far wider than the rectangle, ten times over.
  std::string wideLines;
  // Each line begins with and repeats its own number, so drawing the wrong line changes the
  // pixels. The total is 500 lines of 2002 characters, 1001000 in all.
  for (int i = 0; i < 500; ++i) wideLines += Repeat(std::to_string(i) + " wide ", 2000) + "\r\n";
  std::string wideTails;
  // Four lines are enough, because the rectangle shows three and a part of the fourth. Each keeps
  // the last 60 characters of the matching long line, the end that right alignment shows.
  for (int i = 0; i < 4; ++i) wideTails += Tail(Repeat(std::to_string(i) + " wide ", 2000), 60) + "\r\n";
  // Used in two ways. Without a character extra the 100000 control characters take no width and
  // "abc" shows first; with an extra of 2, the first 200 of them already span 400 pixels, so the
  // line ends inside them and the only ink is the ellipsis.
  const std::string controls = std::string(100000, '\x01') + "abc" + run;
  // A single line leaves its breaks out, and the character extra spaces every other character.
  const std::string breaks = Repeat("\r\n", 100000) + run;
  // The huge word stands between short ones. Its part shortens only that word and keeps " tail
  // words", since the text after it still has a place in the picture and in the height.
  const std::string longWord = "ab cd " + run + " tail words";
  const std::string tabs = Repeat("a\tbc\t");
  // The only tab lies about a megabyte before the visible end, so the 200 characters of the part
  // contain none.
  const std::string tabbedHead = "a\tb" + words;
  // Equal widths: a centred line keeps its middle.
  const std::string boxes = Repeat("0123456789"), middle = boxes.substr((kLong - 200) / 2, 200);
  // `part` is the short text that must give the same picture and height as `text` under the same
  // format, face and extra.
  struct Case {
    const char* name;
    std::string text, part;
    UINT format;
    const char* face;
    int extra = 0;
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
      {"control characters spaced by the character extra", controls, Head(controls, 200), kPlain | DT_END_ELLIPSIS,
       kSans, 2},
      {"line breaks of a single line, character extra", breaks, Head(run, 200), kPlain | DT_END_ELLIPSIS, kSans, 2},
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
    // A longer part could itself be cut, and the test would then compare two cut texts instead of
    // a cut one with one laid out in full.
    ASSERT_LE(c.part.size(), kShownTextUncut) << c.name;
    const Drawn whole = Draw(c.text, c.format, c.face, c.extra), part = Draw(c.part, c.format, c.face, c.extra);
    // Compared inside EXPECT_TRUE so that a failure prints the case name and not two lists of
    // 12000 pixels.
    EXPECT_TRUE(whole.pixels == part.pixels) << c.name;
    // Two blank canvases would also be equal. The part was drawn last, so this counts its black
    // pixels.
    EXPECT_NE(Count(kBlack), 0) << c.name;
    EXPECT_EQ(whole.height, part.height) << c.name;
    EXPECT_LT(ShownSize(c.text, c.format, c.face, c.extra), 4096u) << c.name;
  }
}

TEST_F(LongText, ALineEndedByAnEllipsisMeasuresByItsStart) {
  // DT_CALCRECT: only the start of each line that reaches past the rectangle is laid out, and
  // the rectangle and height found are those of the whole text.
  const std::string run = Repeat("X4pin2"), words = Repeat("X4 pin 2 ");
  std::string wideLines;
  for (int i = 0; i < 500; ++i) wideLines += Repeat(std::to_string(i) + " wide ", 2000) + "\r\n";
  const std::string controls = std::string(100000, '\x01') + "abc" + run;
  const std::string breaks = Repeat("\r\n", 100000) + run;
  struct Case {
    const char* name;
    std::string text;
    UINT format;
    int extra;
    // For the 500 wide lines the limit of 65536 allows about 131 characters a line, against 2000
    // in the text.
    std::size_t most;  // characters laid out at most
  } cases[] = {
      {"end ellipsis", run, kPlain | DT_END_ELLIPSIS, 0, 4096},
      {"end ellipsis, right", run, kPlain | DT_RIGHT | DT_END_ELLIPSIS, 0, 4096},
      {"word ellipsis", words, kPlain | DT_WORD_ELLIPSIS, 0, 4096},
      {"control characters spaced by the character extra", controls, kPlain | DT_END_ELLIPSIS, 2, 4096},
      {"line breaks of a single line, character extra", breaks, kPlain | DT_END_ELLIPSIS, 3, 4096},
      {"lines, every one counted", wideLines, DT_NOPREFIX | DT_END_ELLIPSIS, 0, 65536},
      {"lines of an edit control", wideLines, kEdit | DT_END_ELLIPSIS, 0, 65536},
  };
  for (const Case& c : cases) {
    // The first call goes through DrawTextA and may lay out a part, the second through DrawTextExA
    // with the whole text as the reference.
    const auto cut = Calc(c.text, c.format, kSans, c.extra, false);
    const auto whole = Calc(c.text, c.format, kSans, c.extra, true);
    EXPECT_EQ(cut.first, whole.first) << c.name;
    EXPECT_EQ(cut.second, whole.second) << c.name;
    // The ellipsis shortened the text to the rectangle.
    EXPECT_GT(whole.first.right - whole.first.left, 0) << c.name;
    EXPECT_LE(whole.first.right - whole.first.left, kRect.right - kRect.left) << c.name;
    // Calc adds DT_CALCRECT itself, so it has to be added here to ask about the same layout.
    EXPECT_LT(ShownSize(c.text, c.format | DT_CALCRECT, kSans, c.extra), c.most) << c.name;
  }
}

TEST_F(LongText, AWideTextDrawsWhatItsShownPartDraws) {
  // Through DrawTextW, and through ShownTextW for a drawing whose height is not used (word-wrapped
  // outside an edit control too, as the grid's wide cells are).
  auto widen = [](const std::u16string& piece) {
    // Half of kLong in 16-bit units is again a mebibyte. Nothing is trimmed, so the text ends on a
    // whole piece and runs slightly over: ten digits give 524290 units, which is why the middle is
    // taken from boxes.size().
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
  // With `shownFirst` the text is cut by ShownTextW and only the rest is drawn; otherwise
  // DrawTextW gets all of it. The size returned is that of the text handed to DrawTextW. The cut
  // comes after the font is selected, because it depends on the widths.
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
    // Drawn first so that the count on the next line looks at the part, before another drawing
    // clears the canvas.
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
  // Draw has deleted its font, so an equal one is selected again to read the line height.
  HFONT f = Font(kSans, -11);
  HGDIOBJ was = SelectObject(dc, f);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, was);
  DeleteObject(f);
  // The break that ends the last line adds no empty line to the height.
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
    // "X4 pin 2" fits the width, so word-wrapping adds no lines and the ellipsis shortens none;
    // the count must stay at 10000.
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

// The counterpart of the tests above: for each of these formats ShownTextA must return the full
// length. DT_CALCRECT appears here without an ellipsis on a single line, where the width of the
// entire line is the answer.
TEST_F(LongText, NothingIsCutWhereTheWholeTextCounts) {
  const std::string words = Repeat("X4 pin 2 ", 100000);
  for (UINT format : {kPlain | DT_CALCRECT, kPlain | DT_NOCLIP, UINT(DT_SINGLELINE) /* prefixes */, kPlain | DT_PATH_ELLIPSIS,
                      UINT(DT_NOPREFIX | DT_WORDBREAK) /* wrapped, not an edit control */,
                      kWrap | DT_END_ELLIPSIS | DT_CALCRECT /* every wrapped line counted */}) {
    std::string text = words;
    // Overwrites a character instead of inserting one, so the length stays 100000. Only the format
    // without DT_NOPREFIX gets the ampersand, as only there is it a prefix.
    if (!(format & DT_NOPREFIX)) text[10] = '&';
    EXPECT_EQ(ShownSize(text, format, kSans), text.size()) << format;
  }
}

// The string grid's cell text: alignment, measurement, the formatted text and the text step of the
// painting, laid out in the "Fixed Metrics" face at height -8 (every character a 3-pixel box on a
// 4-pixel advance, 6 pixels high ending one pixel above the baseline; lines 10 pixels, baseline 8
// below their top).
#include <memory>

#include "GridFixture.h"
#include "platform/graphics/ShownText.h"
#include "widgets/drawing/WideText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"

namespace {

// Opens to the tests the members they call directly, and replaces the formula evaluator with one
// small enough to predict the results by hand.
class TextGrid : public TAdvStringGrid {
 public:
  explicit TextGrid(TComponent* AOwner) : TAdvStringGrid(AOwner) {}
  using TAdvStringGrid::DrawCellText;
  using TAdvStringGrid::PlainTextFlags;
  using TAdvStringGrid::SortGlyphPoint;
  using TCellPaintColors = TAdvStringGrid::TCellPaintColors;
  // Formulas "=a+b" of two integers.
  AnsiString CalcCell(int ACol, int ARow) override {
    // The raw cell text is the input. Text without a leading '=' or without a '+' comes back
    // unchanged, so ordinary cells are unaffected by the override.
    const AnsiString s = GetCellEx(ACol, ARow);
    const auto plus = s.find('+');
    if (s.empty() || s[0] != '=' || plus == AnsiString::npos) return s;
    // For "=1+2" the plus is at index 2, so the operands are substr(1, 1) = "1" and substr(3) =
    // "2", and the result is "3". The split is at the first plus.
    return IntToStr(StrToInt(s.substr(1, plus - 1)) + StrToInt(s.substr(plus + 1)));
  }
};

// Where ink lies on a white bitmap: the bounding box of the pixels that are not white.
struct Ink {
  // The start values make an empty box: the minimums lie far beyond the bitmap and the maximums
  // below pixel 0, so the first inked pixel replaces all four. The edges are inclusive: a single
  // pixel at x = 5 gives left = right = 5.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
};

// Each test gets a new grid and a bitmap. Draw paints one cell's text into the bitmap without
// going through the grid's own painting, and InkOf or RunsOnRow then reads the result back from
// the pixels. Expected numbers therefore follow from the fixed metrics alone: character n of a
// line starting at x inks x + 4n to x + 4n + 2, counting n from 0.
class CellText : public GridTest {
 protected:
  static constexpr int W = 100, H = 40;
  void SetUp() override {
    GridTest::SetUp();
    g = NewGrid<TextGrid>();
    // Size, face and style are all pinned, because every expected pixel depends on the 4-pixel
    // advance and the 10-pixel line.
    for (TFont* f : {g->Font(), g->GetFixedFont()}) {
      f->SetName(kFixedMetricsFace);
      f->SetHeight(-8);
      f->SetStyle(TFontStyles());
    }
    bmp = std::make_unique<TBitmap>();
    bmp->SetSize(W, H);
  }
  TCanvas* C() { return bmp->Canvas(); }
  // The text step of normal cell (1, 1) into the whole bitmap.
  Ink Draw(TAlignment ha, TVAlignment va, bool ww, TCellGraphicDetails graphic = {}) {
    // Wiping to white first keeps ink of an earlier Draw out of the next bounding box; tests call
    // Draw repeatedly on the same bitmap.
    C()->Brush()->SetColor(clWhite);
    C()->FillRect(TRect(0, 0, W, H));
    C()->Font()->Assign(g->Font());
    C()->Font()->SetColor(clBlack);
    // Alignment and wrapping are passed in, so they come from the caller and not from the cell's
    // properties or events. The text itself is whatever cell (1, 1) holds at this moment, so set
    // it before calling Draw.
    g->DrawCellText(C(), 1, 1, TRect(0, 0, W, H), TGridDrawState(), ha, va, ww, graphic,
                    TextGrid::TCellPaintColors{clWhite, clBlack});
    return InkOf(TRect(0, 0, W, H));
  }
  // The rectangle is half-open, as usual for TRect, while the box returned is inclusive. If
  // nothing is inked the start values remain and Empty() is true.
  Ink InkOf(const TRect& r) {
    Ink k;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (ColorToRGB(C()->Pixels(x, y)) != ColorToRGB(clWhite)) {
          k.left = std::min(k.left, x);
          k.right = std::max(k.right, x);
          k.top = std::min(k.top, y);
          k.bottom = std::max(k.bottom, y);
        }
    return k;
  }
  // Separate runs of ink along a pixel row.
  int RunsOnRow(int y) {
    // Counts the changes from white to ink. The one white pixel between neighbouring boxes
    // separates them, so a row through the boxes yields one run per visible character.
    int runs = 0;
    bool in = false;
    for (int x = 0; x < W; ++x) {
      const bool ink = ColorToRGB(C()->Pixels(x, y)) != ColorToRGB(clWhite);
      if (ink && !in) ++runs;
      in = ink;
    }
    return runs;
  }
  TextGrid* g = nullptr;
  std::unique_ptr<TBitmap> bmp;
};

// For "abc" the text is 12 pixels wide with its last inked column at offset 10. Left alignment
// inks 2 to 12; right alignment starts at 98 - 12 = 86 and inks to 96; centring starts at 2 + (96
// - 12) / 2 = 44.
TEST_F(CellText, PlacementByAlignmentWrapEllipsisAndLines) {
  // The text rectangle is (2, 2, 98, 40): the cell less the offset (2, 2), no bottom margin.
  struct Case {
    const char* what;
    const char* text;
    TAlignment ha;
    TVAlignment va;
    bool ww, ellipsis, multiline;
    // Inclusive edges of the expected ink. A line whose top is y inks y + 2 to y + 7: the top line
    // at 2 gives 4 to 9, the centred one at 2 + (38 - 10) / 2 = 16 gives 18 to 23, and the bottom
    // one at 30 gives 32 to 37.
    int left, top, right, bottom;
  } cases[] = {
      {"left, top", "abc", taLeftJustify, vtaTop, false, false, false, 2, 4, 12, 9},
      {"right", "abc", taRightJustify, vtaTop, false, false, false, 86, 4, 96, 9},
      {"centred", "abc", taCenter, vtaTop, false, false, false, 44, 4, 54, 9},
      {"vertically centred", "abc", taLeftJustify, vtaCenter, false, false, false, 2, 18, 12, 23},
      {"bottom", "abc", taLeftJustify, vtaBottom, false, false, false, 2, 32, 12, 37},
      {"wrapped at the blank that does not fit", "abcdefghijkl abcdefghijkl abc", taLeftJustify, vtaTop, true,
       false, false, 2, 4, 64, 19},
      {"without wrap one line, cut at the rectangle", "abcdefghijkl abcdefghijkl abcdefghijkl", taLeftJustify,
       vtaTop, false, false, false, 2, 4, 96, 9},
      {"lines without Multilinecells: the first only", "ab\r\ncd", taLeftJustify, vtaTop, false, false, false, 2, 4,
       8, 9},
      {"Multilinecells shows both", "ab\r\ncd", taLeftJustify, vtaTop, false, false, true, 2, 4, 8, 19},
      {"wrapped past the cell's foot: the lines that fit", "abcdefghijkl abcdefghijkl abcdefghijkl abcdefghijkl",
       taLeftJustify, vtaTop, true, false, false, 2, 4, 48, 29},
      {"wrapped past the cell's foot with EnhTextSize: the last line shown ends in dots",
       "abcdefghijkl abcdefghijkl abcdefghijkl abcdefghijkl", taLeftJustify, vtaTop, true, true, false, 2, 4, 60, 29},
  };
  // The rectangle holds 96 / 4 = 24 characters, so two 12-letter words with their blank (25) do
  // not share a line. Its 38 pixels of height hold three whole lines, the third inking 24 to 29.
  // The three dots lengthen that line from 12 to 15 characters, moving the right edge from 48 to
  // 60.
  g->SetColWidths(1, W);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g->SetEnhTextSize(k.ellipsis);
    g->SetMultilinecells(k.multiline);
    g->SetCellEx(1, 1, k.text);
    const Ink ink = Draw(k.ha, k.va, k.ww);
    EXPECT_EQ(ink.left, k.left);
    EXPECT_EQ(ink.top, k.top);
    EXPECT_EQ(ink.right, k.right);
    EXPECT_EQ(ink.bottom, k.bottom);
  }
  // In 94 pixels a long line is cut through its 24th character, or with EnhTextSize ends after 20
  // whole characters and three dots.
  g->SetMultilinecells(false);
  g->SetCellEx(1, 1, "abcdefghijklmnopqrstuvwxyz");
  TCellGraphicDetails after;
  // A 2-pixel graphic after the text narrows the rectangle to 2 to 96, which is no multiple of the
  // advance. The 24th character starts at 94 and keeps two of its three columns, hence 95. With
  // dots, 20 + 3 characters take 92 pixels and one more would need 96, hence 92.
  after.Width = 2;
  after.HAlign = haAfterText;
  g->SetEnhTextSize(false);
  EXPECT_EQ(Draw(taLeftJustify, vtaTop, false, after).right, 95);
  g->SetEnhTextSize(true);
  EXPECT_EQ(Draw(taLeftJustify, vtaTop, false, after).right, 92);
}

TEST_F(CellText, ALongTextDrawsWhatItsShownPartDraws) {
  // A megabyte in the cell draws pixel for pixel what the part of it the cell shows draws (a part
  // short enough to be drawn whole).
  auto repeat = [](const std::string& piece) {
    std::string s;
    while (s.size() < (1u << 20)) s += piece;
    // The loop stops at the first whole piece reaching 1 << 20 characters, so the text ends on a
    // complete piece: the nine-character one gives 1048581 characters.
    return s;
  };
  const std::string words = repeat("X4 pin 2 "), lines = repeat("X4 pin 2\r\n");
  // An odd length is needed here: the whole text has 1048581 characters, so 251 leave exactly
  // 524165 on either side. With 250 the two centres would differ by half a character, 2 pixels,
  // and the pictures would not match.
  const std::string middle = words.substr((words.size() - 251) / 2, 251);
  const std::u16string wideWords(words.begin(), words.begin() + words.size() / 2);
  const std::string wide = EncodeWideStr(wideWords);
  // Mini-HTML whose first fragment is a megabyte of blanks, or of stars in a password cell.
  const std::string html = std::string(1u << 20, ' ') + "X4 <I>pin</I>", htmlPart = std::string(240, ' ') + "X4 <I>pin</I>";
  struct Case {
    const char* what;
    // A reference, so that the table does not copy a megabyte per case; the part is a value
    // because it is built in place.
    const std::string& text;
    std::string part;
    TAlignment ha;
    bool ww, ellipsis, multiline, password;
    const char* face;
  } cases[] = {
      {"left", words, words.substr(0, 250), taLeftJustify, false, false, false, false, kFixedMetricsFace},
      {"right", words, words.substr(words.size() - 250), taRightJustify, false, false, false, false, kFixedMetricsFace},
      {"centred", words, middle, taCenter, false, false, false, false, kFixedMetricsFace},
      {"EnhTextSize", words, words.substr(0, 250), taRightJustify, false, true, false, false, kFixedMetricsFace},
      {"wrapped", words, words.substr(0, 250), taLeftJustify, true, false, false, false, kFixedMetricsFace},
      {"wrapped, EnhTextSize", words, words.substr(0, 250), taCenter, true, true, false, false, kFixedMetricsFace},
      {"Multilinecells", lines, lines.substr(0, 250), taLeftJustify, false, false, true, false, kFixedMetricsFace},
      {"a password", words, words.substr(0, 250), taLeftJustify, false, false, false, true, kFixedMetricsFace},
      {"wrapped, in a face of varying widths", words, words.substr(0, 250), taRightJustify, true, false, false, false,
       "Tahoma"},
      // Wide text always ends in an ellipsis where cut: its start shows, whatever the alignment.
      {"encoded wide text, right", wide, EncodeWideStr(wideWords.substr(0, 120)), taRightJustify, false, false, false,
       false, kFixedMetricsFace},
      {"mini-HTML, EnhTextSize", html, htmlPart, taLeftJustify, false, true, false, false, kFixedMetricsFace},
      {"mini-HTML, a password", html, htmlPart, taLeftJustify, false, false, false, true, kFixedMetricsFace},
      {"mini-HTML, a password, EnhTextSize", html, htmlPart, taLeftJustify, true, true, false, true, kFixedMetricsFace},
  };
  g->SetColWidths(1, W);
  // Takes a copy of the whole bitmap, since the second Draw overwrites the first picture.
  auto pixels = [this] {
    std::vector<TColor> v;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) v.push_back(C()->Pixels(x, y));
    return v;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Guards the comparison: a part above this limit could itself be shortened before drawing, and
    // the test would then compare two shortened texts.
    ASSERT_LE(k.part.size(), kShownTextUncut);
    g->Font()->SetName(k.face);
    g->SetEnhTextSize(k.ellipsis);
    g->SetMultilinecells(k.multiline);
    // Set anew for each case, because the lambda refers to the current one.
    g->OnIsPasswordCell = [&k](TObject*, int, int, bool& IsPassword) { IsPassword = k.password; };
    g->SetCellEx(1, 1, k.text);
    Draw(k.ha, vtaTop, k.ww);
    const auto whole = pixels();
    g->SetCellEx(1, 1, k.part);
    const Ink ink = Draw(k.ha, vtaTop, k.ww);
    // Two blank pictures would also be equal, so the part must have left some ink.
    EXPECT_FALSE(ink.Empty());
    EXPECT_TRUE(whole == pixels());
  }
}

TEST_F(CellText, APasswordShowsOneStarPerCharacter) {
  g->SetCellEx(1, 1, "ab cd");
  Draw(taLeftJustify, vtaTop, false);
  // Row 6 crosses the boxes, which ink rows 4 to 9.
  EXPECT_EQ(RunsOnRow(6), 4) << "plain: four boxes, the blank shows nothing";
  g->OnIsPasswordCell = [](TObject*, int ARow, int ACol, bool& IsPassword) { IsPassword = ACol == 1 && ARow == 1; };
  const Ink ink = Draw(taLeftJustify, vtaTop, false);
  EXPECT_EQ(RunsOnRow(6), 5) << "five stars";
  // The fifth star starts four advances after the left edge 2 and is 3 pixels wide: 2 + 16 + 2 =
  // 20.
  EXPECT_EQ(ink.right, 2 + 4 * 4 + 2);
}

// The graphic itself is not expected in the ink; what counts is the room taken from the text
// rectangle. Ten pixels before centred text leave 12 to 98, so the text starts at 12 + (86 - 12) /
// 2 = 49. Ten pixels above it move the first inked row from 4 to 14.
TEST_F(CellText, RoomForTheGraphicBesideTheText) {
  g->SetCellEx(1, 1, "abc");
  struct Case {
    const char* what;
    TAlignment ha;
    TCellHAlign place;
    TCellVAlign vplace;
    int left, right, top;
  } cases[] = {
      {"before the text pushes it right", taLeftJustify, haBeforeText, vaTop, 12, 22, 4},
      {"at the left overlaps it", taLeftJustify, haLeft, vaTop, 2, 12, 4},
      {"after right-aligned text pushes it left", taRightJustify, haAfterText, vaTop, 76, 86, 4},
      {"before centred text", taCenter, haBeforeText, vaTop, 49, 59, 4},
      {"above the text pushes it down", taLeftJustify, haLeft, vaAboveText, 2, 12, 14},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TCellGraphicDetails graphic;
    graphic.Width = 10;
    graphic.Height = 10;
    graphic.HAlign = k.place;
    graphic.VAlign = k.vplace;
    const Ink ink = Draw(k.ha, vtaTop, false, graphic);
    EXPECT_EQ(ink.left, k.left);
    EXPECT_EQ(ink.right, k.right);
    EXPECT_EQ(ink.top, k.top);
  }
  // The cell still holds "abc", so the missing ink is due to the flag and not to an empty cell.
  TCellGraphicDetails noText;
  noText.TextAllowed = false;
  EXPECT_TRUE(Draw(taLeftJustify, vtaTop, false, noText).Empty()) << "a graphic that forbids text";
}

TEST_F(CellText, RightToLeftReadingMirrorsTheAlignment) {
  g->SetCellEx(1, 1, "abc");
  g->SetBiDiMode(bdRightToLeft);
  Ink ink = Draw(taLeftJustify, vtaTop, false);
  EXPECT_EQ(ink.right, 96) << "left-aligned text starts at the right";
  ink = Draw(taRightJustify, vtaTop, false);
  EXPECT_EQ(ink.left, 2) << "and right-aligned text at the left";
  // PlainTextFlags takes the text as a variable it may shorten, so a literal will not do.
  AnsiString t = "abc";
  EXPECT_TRUE(g->PlainTextFlags(t, taLeftJustify, vtaTop, false) & DT_RTLREADING);
}

// Multilinecells must act per grid. The flags are checked after both grids have painted, so a
// setting carried over from the other grid's painting would show up here.
TEST_F(CellText, OneGridsMultilinecellsLeavesTheOthersOnOneLine) {
  auto* other = new TextGrid(form);
  other->SetParent(form);
  other->SetMultilinecells(true);
  g->SetCellEx(1, 1, "ab\r\ncd");
  other->SetCellEx(1, 1, "ab\r\ncd");
  // Both grids paint, in turn, the one with Multilinecells first.
  other->Invalidate();
  g->Invalidate();
  Pump();
  AnsiString t = "ab\r\ncd";
  EXPECT_TRUE(g->PlainTextFlags(t, taLeftJustify, vtaTop, false) & DT_SINGLELINE);
  EXPECT_EQ(t, "ab") << "the first line only";
  // The call above cut the variable to its first line; without restoring it the second grid would
  // be given a text with no line break.
  t = "ab\r\ncd";
  EXPECT_FALSE(other->PlainTextFlags(t, taLeftJustify, vtaTop, false) & DT_SINGLELINE);
  EXPECT_EQ(Draw(taLeftJustify, vtaTop, false).bottom, 9) << "one line drawn";
}

TEST_F(CellText, AlignmentFromNumbersPropertiesFormulasAndTheEvent) {
  struct Case {
    const char* what;
    const char* text;
    bool autoNum;
    int props;  // -1: no property object, else its TAlignment
    TAlignment want;
  } cases[] = {
      {"plain text", "abc", true, -1, taLeftJustify},
      {"a number with AutoNumAlign", "12,5", true, -1, taRightJustify},
      {"an exponent", "1E5", true, -1, taRightJustify},
      {"a number without it", "12,5", false, -1, taLeftJustify},
      {"a number follows its properties", "12,5", true, taCenter, taCenter},
      {"a formula giving a number stays right", "=1+2", true, taCenter, taRightJustify},
      {"a formula without AutoNumAlign follows the properties", "=1+2", false, taCenter, taCenter},
  };
  // With the comma as decimal separator "12,5" reads as a number, which the right-aligned cases
  // depend on.
  FormatSettings.DecimalSeparator = ',';
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Removes the property object an earlier case may have left on the cell; otherwise the cases
    // marked -1 would inherit its alignment.
    g->ClearPropCell(2, 2);
    g->SetAutoNumAlign(k.autoNum);
    g->SetCellEx(2, 2, k.text);
    if (k.props >= 0) g->SetAlignments(2, 2, static_cast<TAlignment>(k.props));
    const unsigned short a = g->GetCellAlignment(2, 2);
    // The result packs two values: horizontal alignment in the low byte, vertical in the high
    // byte.
    EXPECT_EQ(a & 0xFF, unsigned(k.want));
    EXPECT_EQ(a >> 8, unsigned(vtaTop));
  }
  g->SetVAlignment(vtaBottom);
  // The handler changes the horizontal alignment and leaves the vertical one alone, so the grid's
  // vtaBottom must survive beside the event's taCenter.
  g->OnGetAlignment = [](TObject*, int ARow, int ACol, TAlignment& HA, TVAlignment&) {
    if (ARow == 2 && ACol == 2) HA = taCenter;
  };
  g->SetCellEx(2, 2, "x");
  EXPECT_EQ(g->GetCellAlignment(2, 2), unsigned(vtaBottom) << 8 | unsigned(taCenter));
}

TEST_F(CellText, TextSizeOfTheCellsTexts) {
  // TextHeight of "gh" is 10; TextWidth 4 per character; margins of the offset (2, 2).
  g->SetXYOffset(TPoint(3, 1));
  struct Case {
    const char* what;
    const char* text;
    bool multiline, url;
    TPoint want;
  } cases[] = {
      {"empty: one line", "", false, false, TPoint(6, 12)},
      {"one line", "abcd", false, false, TPoint(22, 12)},
      {"two lines without Multilinecells: the first", "abcdef\r\nab", false, false, TPoint(30, 12)},
      {"two lines with it: the widest of both", "ab\r\nabcdef", true, false, TPoint(30, 22)},
      {"a link without its protocol", "http://abc", false, true, TPoint(18, 12)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g->SetMultilinecells(k.multiline);
    g->SetURLShow(k.url);
    g->SetCellEx(2, 2, k.text);
    EXPECT_EQ(g->GetCellTextSize(2, 2, false), k.want);
  }
  // Wrapped into the 40-pixel column: less (3 + 2) each side leaves 30 pixels, 7 characters.
  g->SetURLShow(false);
  g->SetCellEx(2, 2, "abcde abcde");
  // The 11 characters exceed the 7 that fit, so the text breaks at the blank into two lines.
  const TPoint wrapped = g->GetCellTextSize(2, 2, true);
  EXPECT_EQ(wrapped.y, 2 * 10 + 2);
  // Mini-HTML: the renderer's size and 2 more.
  g->SetCellEx(2, 2, "<b>ab</b>");
  const TPoint html = g->GetCellTextSize(2, 2, false);
  EXPECT_EQ(html.y, 10 + 2 + 2);
  // A lower bound, not an exact width: two characters, the offsets and the extra 2 make 16, and
  // bold text may be wider.
  EXPECT_GE(html.x, 2 * 4 + 6 + 2);
}

TEST_F(CellText, FormattedTextThroughTheUsersFormat) {
  FormatSettings.DecimalSeparator = ',';
  AnsiString format;
  bool isFloat = true;
  // The handler is installed once and captures the two locals by reference, so assigning them
  // steers the next formatting call.
  g->OnGetFloatFormat = [&](TObject*, int, int, bool& IsFloat, AnsiString& FloatFormat) {
    IsFloat = isFloat;
    FloatFormat = format;
  };
  struct Case {
    const char* what;
    const char* text;
    const char* format;
    bool isFloat;
    const char* want;
  } cases[] = {
      {"a float format", "2,345", "%.1f", true, "2,3"},
      {"an integer format", "42", "%5d", true, "   42"},
      {"the event declines", "2,345", "%.1f", false, "2,345"},
      {"not a number", "abc", "%.1f", true, "abc"},
      {"a format that does not fit its value stays plain", "2,5", "%s", true, "2,5"},
      {"an integer format on a fraction stays plain", "2,5", "%d", true, "2,5"},
      {"a broken directive stays plain", "7", "%", true, "7"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Both must be set before GetFormattedCell, which consults the handler. Where the format
    // cannot be applied, the cell's own text is expected back and no exception.
    format = k.format;
    isFloat = k.isFloat;
    g->SetCellEx(1, 1, k.text);
    EXPECT_EQ(g->GetFormattedCell(1, 1), k.want);
  }
  // Files save what is shown.
  format = "%.2f";
  g->SetCellEx(1, 1, "1,5");
  EXPECT_EQ(g->SaveCell(1, 1), "1,50");
}

// The left-aligned glyph point is the cell's left edge plus the graphic, the text and 10: 100 + 30
// + 10 = 140, or 156 with the 16-pixel graphic. Right-aligned it is 200 - 30 - 10 = 160. A text of
// 500 counts as 100 - 16 = 84, giving 194. Vertically it lies 8 pixels inside the top or bottom
// edge, or at the middle.
TEST_F(CellText, SortGlyphPlaceByAlignment) {
  const TRect r(100, 20, 200, 40);
  TCellGraphicDetails none;
  TCellGraphicDetails before;
  before.Width = 16;
  before.HAlign = haBeforeText;
  struct Case {
    const char* what;
    TAlignment ha;
    TVAlignment va;
    int textWidth;
    const TCellGraphicDetails& graphic;
    TPoint want;
  } cases[] = {
      {"after left text", taLeftJustify, vtaTop, 30, none, TPoint(140, 28)},
      {"after the graphic and the text", taLeftJustify, vtaTop, 30, before, TPoint(156, 28)},
      {"before right text", taRightJustify, vtaBottom, 30, none, TPoint(160, 32)},
      {"left of centred text", taCenter, vtaCenter, 30, none, TPoint(108, 30)},
      {"a text wider than the cell counts as the cell less 16", taLeftJustify, vtaTop, 500, none, TPoint(194, 28)},
  };
  for (const Case& k : cases) EXPECT_EQ(g->SortGlyphPoint(r, k.ha, k.va, k.textWidth, k.graphic), k.want) << k.what;
}

}  // namespace

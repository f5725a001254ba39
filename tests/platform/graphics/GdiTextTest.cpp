// Fonts, measuring and formatted text.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "platform/graphics/FontCache.h"
#include "platform/rtl/CodePage.h"
#include "TestPictures.h"

class Text : public GdiCanvas {
 protected:
  void SetUp() override {
    GdiCanvas::SetUp();
    font = Font("MS Sans Serif", -11);
    oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  void TearDown() override {
    SelectObject(dc, oldFont);
    DeleteObject(font);
    GdiCanvas::TearDown();
  }
  int Width(const char* s) {
    SIZE sz;
    GetTextExtentPoint32A(dc, s, int(std::strlen(s)), &sz);
    return sz.cx;
  }
  HFONT font = nullptr;
  HGDIOBJ oldFont = nullptr;
};

TEST_F(Text, FacesResolveThroughTheAliases) {
  struct Case {
    const char* requested;
    const char* family;
  } cases[] = {
      {"MS Sans Serif", "Tahoma"}, {"MS Shell Dlg", "Tahoma"}, {"Segoe UI", "Tahoma"},
      {"Tahoma", "Tahoma"},        {"Courier", "Liberation Mono"}, {"Arial", "Liberation Sans"},
      {"Symbol", "DejaVu Sans"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gdi::ResolveFamily(c.requested), c.family);
    LOGFONTA lf{};
    lf.lfHeight = -11;
    std::strcpy(lf.lfFaceName, c.requested);
    EXPECT_EQ(gdi::ResolveFont(lf)->family, c.family) << c.requested << ": installed font not found";
  }
  // Bold Tahoma is the regular face emboldened: wider than regular, same family.
  LOGFONTA lf{};
  lf.lfHeight = -11;
  std::strcpy(lf.lfFaceName, "Tahoma");
  auto regular = gdi::ResolveFont(lf);
  lf.lfWeight = FW_BOLD;
  auto bold = gdi::ResolveFont(lf);
  EXPECT_EQ(bold->family, "Tahoma");
  EXPECT_NE(regular.get(), bold.get());
  EXPECT_EQ(gdi::ResolveFont(lf).get(), bold.get()) << "one cached font per face, height and style";
}

TEST_F(Text, MetricsComeFromTheFontTables) {
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 11);
  EXPECT_GE(tm.tmHeight, 12);
  EXPECT_LE(tm.tmHeight, 15);
  EXPECT_GT(tm.tmAveCharWidth, 3);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  // A positive height is the cell height.
  HFONT cell = Font("Tahoma", 20);
  SelectObject(dc, cell);
  GetTextMetricsA(dc, &tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  SelectObject(dc, font);
  DeleteObject(cell);
  // A width stretches the glyphs to that average character width.
  TEXTMETRICA natural;
  GetTextMetricsA(dc, &natural);
  int normal = Width("Stretch me");
  HFONT wide = CreateFont(-11, natural.tmAveCharWidth * 2, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                          "MS Sans Serif");
  SelectObject(dc, wide);
  GetTextMetricsA(dc, &tm);
  EXPECT_EQ(tm.tmAveCharWidth, natural.tmAveCharWidth * 2);
  EXPECT_EQ(tm.tmHeight, natural.tmHeight);
  EXPECT_NEAR(Width("Stretch me"), normal * 2, normal / 5);
  SelectObject(dc, font);
  DeleteObject(wide);
  // Character widths agree with the extents.
  int widths[3];
  ASSERT_TRUE(GetCharWidth32A(dc, 'A', 'C', widths));
  EXPECT_EQ(widths[0] + widths[1] + widths[2], Width("ABC"));
}

TEST_F(Text, MeasuredWidthIsDrawnWidth) {
  for (const char* s : {"Hello", "Wwwww", "1234567890", "Mix of Words"}) {
    Clear(kWhite);
    int w = Width(s);
    TextOutA(dc, 10, 10, s, int(std::strlen(s)));
    RECT ink = Ink();
    ASSERT_FALSE(ink.IsEmpty()) << s;
    EXPECT_GE(ink.left, 10) << s;
    EXPECT_LE(ink.right, 10 + w + 1) << s;
    EXPECT_GE(ink.right, 10 + w - 3) << s;
  }
  // Extents with fit and partial widths.
  const char* s = "abcdef";
  int dx[6], fit = 0;
  SIZE sz;
  ASSERT_TRUE(GetTextExtentExPointA(dc, s, 6, Width("abc"), &fit, dx, &sz));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(dx[2], Width("abc"));
  EXPECT_EQ(dx[5], sz.cx);
  // Wide and 8-bit entry points measure the same, code page letters and character extra included.
  SIZE wide;
  GetTextExtentPoint32W(dc, u"abcdef", 6, &wide);
  EXPECT_EQ(wide.cx, sz.cx);
  const AnsiString ru = "Жёлтый №1\x01"_a;
  const std::u16string ruWide = u"Жёлтый №1\x01";
  ASSERT_EQ(ru.size(), ruWide.size());
  SetTextCharacterExtra(dc, 3);
  int ruDx[10], ruWideDx[10], ruFit = 0, ruWideFit = 0;
  SIZE ruSize, ruWideSize;
  ASSERT_TRUE(GetTextExtentExPointA(dc, ru.data(), 10, Width("abcdef"), &ruFit, ruDx, &ruSize));
  ASSERT_TRUE(GetTextExtentExPointW(dc, ruWide.data(), 10, Width("abcdef"), &ruWideFit, ruWideDx, &ruWideSize));
  SetTextCharacterExtra(dc, 0);
  EXPECT_EQ(ruSize.cx, ruWideSize.cx);
  EXPECT_EQ(ruSize.cy, ruWideSize.cy);
  EXPECT_EQ(ruFit, ruWideFit);
  EXPECT_GT(ruFit, 0);
  EXPECT_LT(ruFit, 10);
  EXPECT_TRUE(std::equal(ruDx, ruDx + 10, ruWideDx));
  EXPECT_GT(ruSize.cx, Width("Жёлтый №1"_a.c_str()) + 27);
}

TEST_F(Text, CyrillicDrawsAndMissingGlyphsFallBack) {
  AnsiString ru = "Привет, мир"_a;
  ASSERT_EQ(ru.size(), 11u);
  TextOutA(dc, 5, 5, ru.data(), int(ru.size()));
  EXPECT_GT(Ink().Width(), 40);
  // A code point the face lacks comes from the fallback face instead of an empty box.
  LOGFONTA lf{};
  lf.lfHeight = -11;
  std::strcpy(lf.lfFaceName, "Tahoma");
  auto fi = gdi::ResolveFont(lf);
  EXPECT_FALSE(fi->Get(U'Ж').fallback);
  EXPECT_TRUE(fi->Get(U'\u2603').fallback) << "snowman is not in Tahoma";
  EXPECT_GT(fi->Get(U'\u2603').advance, 0);
  Clear(kWhite);
  TextOutW(dc, 5, 5, u"\u2603", 1);
  EXPECT_FALSE(Ink().IsEmpty());
}

// A name with letters the code page lacks, held in 8-bit text ("Jürgen", "日本"), measures and draws
// as the same name in wide text: no box for its lead byte, no letters for its other bytes.
TEST_F(Text, AHeldCharacterDrawsAsItself) {
  struct Case {
    const char* utf8;
    std::u16string wide;
  } cases[] = {{"/home/J\xC3\xBCrgen/settings", u"/home/J\u00FCrgen/settings"},
               {"\xE6\x97\xA5\xE6\x9C\xAC \xD0\x96", u"\u65E5\u672C \u0416"}};
  for (const Case& c : cases) {
    const AnsiString held = *OsNameToAnsi(c.utf8);
    ASSERT_GT(held.size(), c.wide.size()) << c.utf8;
    SIZE a, w;
    GetTextExtentPoint32A(dc, held.data(), int(held.size()), &a);
    GetTextExtentPoint32W(dc, c.wide.data(), int(c.wide.size()), &w);
    EXPECT_EQ(a.cx, w.cx) << c.utf8;
    Clear(kWhite);
    TextOutW(dc, 5, 5, c.wide.data(), int(c.wide.size()));
    const std::vector<COLORREF> wide = Snapshot();
    Clear(kWhite);
    TextOutA(dc, 5, 5, held.data(), int(held.size()));
    EXPECT_TRUE(Snapshot() == wide) << c.utf8;
    Clear(kWhite);
    RECT rc(5, 5, W - 5, H - 5);
    DrawTextA(dc, held.data(), int(held.size()), &rc, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_TRUE(Snapshot() == wide) << c.utf8;
  }
}

TEST_F(Text, AlignmentOpaqueBackgroundAndCurrentPosition) {
  int w = Width("Right");
  SetTextAlign(dc, TA_RIGHT | TA_TOP);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kRed);
  TextOutA(dc, 100, 10, "Right", 5);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  EXPECT_EQ(Ink(), RECT(100 - w, 10, 100, 10 + tm.tmHeight)) << "the opaque cell is the text's box";
  Clear(kWhite);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_UPDATECP);
  MoveToEx(dc, 5, 5, nullptr);
  TextOutA(dc, 0, 0, "ab", 2);
  POINT cp;
  GetCurrentPositionEx(dc, &cp);
  EXPECT_EQ(cp.x, 5 + Width("ab"));
  SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  Clear(kWhite);
  TextOutA(dc, 10, 50, "H", 1);
  EXPECT_EQ(Ink().bottom, 50) << "baseline alignment puts the glyph bottom on y";
  // ExtTextOut clipping and opaque rectangle.
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  Clear(kWhite);
  RECT r(10, 10, 20, 30);
  SetBkColor(dc, kGreen);
  ExtTextOutA(dc, 10, 10, ETO_CLIPPED | ETO_OPAQUE, &r, "WWWWWW", 6, nullptr);
  EXPECT_EQ(Ink(), r);
  EXPECT_GT(Count(kGreen), 0);
}

TEST_F(Text, RotatedTextRunsUpwards) {
  const char* s = "WWWWWW";
  TextOutA(dc, 10, 10, s, 6);
  RECT flat = Ink();
  EXPECT_GT(flat.Width(), flat.Height() * 2);
  Clear(kWhite);
  HFONT up = Font("Tahoma", -11, FW_NORMAL, 900);
  SelectObject(dc, up);
  TextOutA(dc, 30, 90, s, 6);
  RECT rot = Ink();
  EXPECT_GT(rot.Height(), rot.Width() * 2);
  EXPECT_NEAR(rot.Height(), flat.Width(), 2);
  EXPECT_LE(rot.bottom, 91) << "90 degrees counter-clockwise: the text goes up from the reference point";
  EXPECT_GE(rot.left, 30);
  // DrawText turns each line about its top-left corner as TextOut does about its reference point.
  Clear(kWhite);
  RECT box(30, 90, 110, 100);
  DrawTextA(dc, s, 6, &box, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  RECT drawn = Ink();
  SelectObject(dc, font);
  DeleteObject(up);
  EXPECT_GT(drawn.Height(), drawn.Width() * 2) << "DrawText ignored the font's escapement";
  EXPECT_NEAR(drawn.Height(), flat.Width(), 2);
  EXPECT_LE(drawn.bottom, 91);
  EXPECT_GE(drawn.left, 30);
}

TEST_F(Text, DrawTextCalcRectAgreesWithDrawing) {
  const char* s = "The quick brown fox jumps over the lazy dog";
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  RECT calc(5, 5, 65, 5);
  int h = DrawTextA(dc, s, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, calc.Height());
  EXPECT_EQ(h % tm.tmHeight, 0);
  EXPECT_GE(h / tm.tmHeight, 3) << "the text wraps onto several lines";
  EXPECT_LE(calc.right, 65);
  RECT draw(5, 5, 65, 95);
  DrawTextA(dc, s, -1, &draw, DT_WORDBREAK);
  RECT ink = Ink();
  EXPECT_GE(ink.left, calc.left);
  EXPECT_LE(ink.right, calc.right + 1);
  EXPECT_LE(ink.bottom, calc.bottom);
  EXPECT_GT(ink.bottom, calc.bottom - tm.tmHeight) << "the last line is drawn where it was measured";
  // Single line: the calculated width is the measured width.
  RECT one(0, 0, 0, 0);
  DrawTextA(dc, "Single line", -1, &one, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(one.Width(), Width("Single line"));
  EXPECT_EQ(one.Height(), tm.tmHeight);
  // Centering, right alignment and vertical centering.
  Clear(kWhite);
  RECT box(0, 0, 100, 40);
  DrawTextA(dc, "Mid", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  RECT mid = Ink();
  EXPECT_NEAR((mid.left + mid.right) / 2, 50, 2);
  EXPECT_NEAR((mid.top + mid.bottom) / 2, 20, 3);
}

TEST_F(Text, EllipsisKeepsTheTextInsideTheRectangle) {
  const char* s = "A long caption that does not fit";
  int limit = 60;
  struct Case {
    UINT flag;
  } cases[] = {{DT_END_ELLIPSIS}, {DT_WORD_ELLIPSIS}, {DT_PATH_ELLIPSIS}};
  for (const Case& c : cases) {
    char buf[64];
    std::strcpy(buf, s);
    RECT r(0, 0, limit, 20);
    Clear(kWhite);
    DrawTextExA(dc, buf, -1, &r, DT_SINGLELINE | DT_MODIFYSTRING | c.flag, nullptr);
    std::string shown = buf;
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    EXPECT_LE(Width(buf), limit) << shown;
    EXPECT_LE(Ink().right, limit);
    if (c.flag == DT_END_ELLIPSIS) { EXPECT_EQ(shown.substr(shown.size() - 3), "..."); }
  }
  char path[64] = "C:\\Program Files\\Unit\\settings.ini";
  RECT r(0, 0, 110, 20);
  DrawTextExA(dc, path, -1, &r, DT_SINGLELINE | DT_MODIFYSTRING | DT_PATH_ELLIPSIS, nullptr);
  std::string p = path;
  EXPECT_EQ(p.substr(p.size() - 13), "\\settings.ini") << p;
  EXPECT_NE(p.find("..."), std::string::npos);
  // Text that fits is left alone.
  char fits[16] = "OK";
  RECT wide(0, 0, 100, 20);
  DrawTextExA(dc, fits, -1, &wide, DT_SINGLELINE | DT_MODIFYSTRING | DT_END_ELLIPSIS, nullptr);
  EXPECT_STREQ(fits, "OK");
}

TEST_F(Text, AmpersandPrefixRule) {
  RECT a(0, 0, 0, 0), b(0, 0, 0, 0), c(0, 0, 0, 0), d(0, 0, 0, 0);
  DrawTextA(dc, "&File", -1, &a, DT_SINGLELINE | DT_CALCRECT);
  DrawTextA(dc, "File", -1, &b, DT_SINGLELINE | DT_CALCRECT);
  DrawTextA(dc, "&File", -1, &c, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  DrawTextA(dc, "A&&B", -1, &d, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(a.Width(), b.Width());
  EXPECT_GT(c.Width(), b.Width());
  EXPECT_EQ(d.Width(), Width("A&B"));
  // The prefixed letter is underlined; with DT_HIDEPREFIX it is not.
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  RECT r(10, 10, 100, 40);
  DrawTextA(dc, "&File", -1, &r, DT_SINGLELINE);
  RECT under = Ink();
  Clear(kWhite);
  DrawTextA(dc, "&File", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  RECT hidden = Ink();
  Clear(kWhite);
  DrawTextA(dc, "File", -1, &r, DT_SINGLELINE);
  EXPECT_EQ(Ink(), hidden);
  EXPECT_GT(under.bottom, hidden.bottom) << "underline below the baseline";
  EXPECT_LE(under.bottom, 10 + tm.tmHeight);
  // The underline spans the 'F' only.
  int y = under.bottom - 1, inkRight = 0;
  Clear(kWhite);
  DrawTextA(dc, "&File", -1, &r, DT_SINGLELINE);
  for (int x = 0; x < W; ++x)
    if (Px(x, y) != kWhite) inkRight = x + 1;
  int f[1];
  GetCharWidth32A(dc, 'F', 'F', f);
  EXPECT_EQ(inkRight, 10 + f[0]);
}

TEST_F(Text, TabsLinesAndEditControlRules) {
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  RECT a(0, 0, 0, 0);
  DrawTextA(dc, "a\tb", -1, &a, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
  EXPECT_EQ(a.Width(), 8 * tm.tmAveCharWidth + Width("b"));
  RECT lines(0, 0, 200, 0);
  EXPECT_EQ(DrawTextA(dc, "one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
  // LF CR is one break too, as CR LF is; two of the same are two.
  RECT pairs(0, 0, 200, 0);
  EXPECT_EQ(DrawTextA(dc, "one\n\rtwo\r\rthree", -1, &pairs, DT_CALCRECT), 4 * tm.tmHeight);
  // A break at the very end starts no further line (a string list's text ends in one); an empty
  // line before it still counts.
  RECT trailing(0, 0, 200, 0);
  EXPECT_EQ(DrawTextA(dc, "one\r\n", -1, &trailing, DT_CALCRECT | DT_WORDBREAK), tm.tmHeight);
  EXPECT_EQ(DrawTextA(dc, "one\r\n\r\n", -1, &trailing, DT_CALCRECT), 2 * tm.tmHeight);
  // An edit control shows no partly visible last line.
  RECT small(0, 0, 200, tm.tmHeight * 2 - 1);
  DrawTextA(dc, "one\ntwo\nthree", -1, &small, DT_EDITCONTROL);
  EXPECT_LE(Ink().bottom, tm.tmHeight);
  // With an ellipsis asked for, the last line shown ends in one when lines are left out; a line
  // already cut keeps its one ellipsis, and text that fits gets none.
  const int narrow3 = Width("three...");
  const struct {
    const char* text;
    int width, lines;
    UINT flags;
    const char* shown;
  } cut[] = {
      {"one two three", narrow3, 1, DT_END_ELLIPSIS, "one..."},
      {"one two three", narrow3, 2, DT_END_ELLIPSIS, "one\ntwo..."},
      {"one\ntwo\nthree", 200, 2, DT_END_ELLIPSIS, "one\ntwo..."},
      {"one two", narrow3, 2, DT_END_ELLIPSIS, "one\ntwo"},
      {"one\ntwo\nthree", 200, 2, 0, "one\ntwo"},
      {"threefold one", Width("threef..."), 1, DT_END_ELLIPSIS, "threef..."},
  };
  for (const auto& c : cut) {
    const RECT r(0, 0, c.width, tm.tmHeight * c.lines + tm.tmHeight / 2);
    RECT drawn = r;
    Clear(kWhite);
    DrawTextA(dc, c.text, -1, &drawn, DT_EDITCONTROL | DT_WORDBREAK | DT_NOPREFIX | c.flags);
    const auto shown = Snapshot();
    Clear(kWhite);
    RECT again = r;
    DrawTextA(dc, c.shown, -1, &again, DT_NOPREFIX);
    EXPECT_EQ(Snapshot(), shown) << c.text << " in " << c.lines << " lines should show " << c.shown;
  }
  // A word wider than the rectangle stays whole, unless the edit-control rule breaks it.
  RECT narrow(0, 0, 20, 0);
  EXPECT_EQ(DrawTextA(dc, "Unbreakable", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight);
  EXPECT_EQ(narrow.Width(), Width("Unbreakable"));
  RECT edit(0, 0, 20, 0);
  EXPECT_GT(DrawTextA(dc, "Unbreakable", -1, &edit, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT), tm.tmHeight);
  EXPECT_LE(edit.Width(), 20);
  // External leading adds to the line height only when asked.
  RECT ext(0, 0, 200, 0);
  DrawTextA(dc, "x\ny", -1, &ext, DT_CALCRECT | DT_EXTERNALLEADING);
  EXPECT_EQ(ext.Height(), 2 * (tm.tmHeight + tm.tmExternalLeading));
}

TEST_F(Text, FixedMetricsFaceHasTheDocumentedMetrics) {
  struct Case {
    int height, weight, italic;
    int ascent, descent, advance;
  } cases[] = {
      {-8, FW_NORMAL, 0, 8, 2, 4},  {-8, FW_BOLD, 1, 8, 2, 4}, {-12, FW_NORMAL, 0, 12, 3, 6},
      {10, FW_NORMAL, 0, 8, 2, 4},  {-1, FW_NORMAL, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    HFONT f = CreateFont(c.height, 0, 0, 0, c.weight, c.italic, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kFixedMetricsFace);
    SelectObject(dc, f);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmAscent, c.ascent) << c.height;
    EXPECT_EQ(tm.tmDescent, c.descent) << c.height;
    EXPECT_EQ(tm.tmHeight, c.ascent + c.descent) << c.height;
    EXPECT_EQ(Width("a"), c.advance) << c.height;
    EXPECT_EQ(Width("Wi 1."), 5 * c.advance) << c.height;
    AnsiString ru = "Жёлтый"_a;
    SIZE sz;
    GetTextExtentPoint32A(dc, ru.data(), int(ru.size()), &sz);
    EXPECT_EQ(sz.cx, 6 * c.advance) << c.height;
    EXPECT_EQ(sz.cy, c.ascent + c.descent);
    SelectObject(dc, font);
    DeleteObject(f);
  }
  // Drawn: one box per character from the baseline up to 3/4 em, one pixel narrower than its
  // advance; the blank leaves a gap.
  HFONT f = CreateFont(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kFixedMetricsFace);
  SelectObject(dc, f);
  SetTextColor(dc, kBlack);
  TextOutA(dc, 10, 20, "ab c", 4);  // top 20: baseline at 28
  EXPECT_EQ(Px(11, 26), kBlack);
  EXPECT_EQ(Px(15, 26), kBlack);
  EXPECT_EQ(Px(19, 26), kWhite) << "the blank";
  EXPECT_EQ(Px(23, 26), kBlack);
  EXPECT_EQ(Px(13, 26), kWhite) << "the gap between two boxes";
  EXPECT_EQ(Px(11, 21), kWhite) << "above the box";
  EXPECT_EQ(Px(11, 29), kWhite) << "below the baseline";
  RECT ink = Ink();
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.right, 25);
  EXPECT_EQ(ink.bottom, 28);
  SelectObject(dc, font);
  DeleteObject(f);
}

namespace {

std::string Picture(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) out += "\n" + r;
  return out;
}

}  // namespace

class SmallText : public GdiCanvas {
 protected:
  struct Drawn {
    std::vector<std::string> rows;  // dark pixels (below mid-grey) over their bounding box
    int darkness = 0;               // the sum of 255 - grey over the canvas
  };
  // One glyph (UTF-8) drawn black on white in a fresh canvas.
  Drawn Glyph(const char* utf8, int height, int weight) {
    Clear(kWhite);
    HFONT f = Font("MS Sans Serif", height, weight);
    HGDIOBJ was = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    const AnsiString s = Utf8ToAnsi(utf8);
    TextOutA(dc, 10, 10, s.c_str(), int(s.size()));
    SelectObject(dc, was);
    DeleteObject(f);
    Drawn d;
    auto grey = [&](int x, int y) {
      const COLORREF p = Px(x, y);
      return (GetRValue(p) + GetGValue(p) + GetBValue(p)) / 3;
    };
    int left = W, right = -1, top = H, bottom = -1;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        d.darkness += 255 - grey(x, y);
        if (grey(x, y) < 128) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = y;
      }
    for (int y = top; y <= bottom; ++y) {
      std::string row;
      for (int x = left; x <= right; ++x) row += grey(x, y) < 128 ? '#' : '.';
      d.rows.push_back(row);
    }
    return d;
  }
  // Rows that are partly dark between the stems (the columns light in the bottom row): the
  // diagonals of "м" make some, "н" has none (its gap is open or its bar is whole).
  static int RowsBetween(const std::vector<std::string>& rows) {
    int n = 0;
    for (const std::string& r : rows) {
      int inner = 0, dark = 0;
      for (std::size_t x = 0; x < r.size(); ++x)
        if (rows.back()[x] == '.') ++inner, dark += r[x] == '#';
      n += dark > 0 && dark < inner;
    }
    return n;
  }
};

TEST_F(SmallText, BoldEmAndEnKeepTheShapesThatTellThemApart) {
  // Bold Tahoma at the sizes its bold bitmap strikes are bold comes from them, at other sizes from
  // emboldened outlines; an emboldened regular strike smears the gaps of "м" shut ("мининум"). At 8
  // pixels and below an "м" is four pixels wide and stays out of this.
  for (int height : {-9, -10, -11, -12, -13, -15, -16, -20}) {
    const Drawn en = Glyph("н", height, FW_BOLD), em = Glyph("м", height, FW_BOLD);
    EXPECT_EQ(RowsBetween(en.rows), 0) << height << ": \"н\" drawn as" << Picture(en.rows);
    EXPECT_GE(RowsBetween(em.rows), 2) << height << ": \"м\" drawn as" << Picture(em.rows);
    EXPECT_NE(em.rows, en.rows) << height;
    EXPECT_GT(em.darkness, Glyph("м", height, FW_NORMAL).darkness * 5 / 4) << height << ": not bold" << Picture(em.rows);
  }
}

TEST_F(SmallText, BoldWordsAreNoMoreGappedThanRegularOnes) {
  // The bold bitmap strikes put some Cyrillic letters in wider cells than the regular ones ("ф" two
  // pixels short of its neighbour, a thin "и" a pixel in): "График" read "Граф ик". The widest run
  // of blank columns inside a bold word may not pass the regular word's. (Larger sizes come from
  // emboldened outlines, spaced as the outlines are.)
  auto widestGap = [](const std::vector<std::string>& rows) {
    int widest = 0, run = 0;
    for (std::size_t x = 0; !rows.empty() && x < rows[0].size(); ++x) {
      bool blank = true;
      for (const std::string& r : rows) blank = blank && r[x] == '.';
      run = blank ? run + 1 : 0;
      widest = std::max(widest, run);
    }
    return widest;
  };
  for (const char* word : {"График", "Журнал", "Шифр", "Юлия", "шифр", "Ячейки", "Былина"})
    for (int height : {-9, -10, -11, -12}) {
      const Drawn bold = Glyph(word, height, FW_BOLD), regular = Glyph(word, height, FW_NORMAL);
      EXPECT_LE(widestGap(bold.rows), std::max(1, widestGap(regular.rows)))
          << word << " at " << -height << " px drawn as" << Picture(bold.rows);
    }
}

TEST_F(SmallText, ShowcaseOfSmallBoldCaptions) {
  // The captions of the console's constant tables at the sizes of the forms (8 pt is 11 pixels).
  HDC page = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(GetScreenDC(), 760, 330);
  HGDIOBJ oldBitmap = SelectObject(page, bitmap);
  RECT all(0, 0, 760, 330);
  FillRect(page, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(page, TRANSPARENT);
  const AnsiString text = Utf8ToAnsi("Уставка минимум, максимум; Параметр расчета E2; мм мн нм м н");
  int y = 6;
  for (int height : {-8, -9, -10, -11, -12, -13, -15, -16, -20})
    for (int weight : {FW_NORMAL, FW_BOLD}) {
      HFONT f = Font("MS Sans Serif", height, weight);
      HGDIOBJ was = SelectObject(page, f);
      const AnsiString line = Utf8ToAnsi(std::to_string(-height) + " px ") + text;
      TextOutA(page, 6, y, line.c_str(), int(line.size()));
      SelectObject(page, was);
      DeleteObject(f);
      y += -height + 6;
    }
  const std::string out = PngPath("graphics_small_bold_text.png");
  EXPECT_TRUE(SaveBitmapToPng(bitmap, out.c_str())) << out;
  SelectObject(page, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(page);
}

/*
 * Pins down the small text helpers: character searches, token cutting, limits, cell names and
 * conversions of case, code page and markup. Positions count from 1, but the helpers differ in
 * what they store when nothing is found, so the tests preset the output variable to a value no
 * search returns and check whether it was overwritten. Functions that edit their argument get a
 * fresh copy in each case. Literals with a zero byte carry an explicit length, because a C string
 * would end there.
 */
#include <gtest/gtest.h>

#include "platform/rtl/CodePage.h"
#include "widgets/drawing/TextUtils.h"

namespace {

TEST(CharSearch, PositionsCountFromOneAndZeroMeansAbsent) {
  // Searching an empty text for the zero character finds nothing: the terminator of the literal is
  // not part of the text.
  struct Case { char ch; const char* s; int pos; int count; };
  const Case cases[] = {
      {'a', "abca", 1, 2}, {'c', "abca", 3, 1}, {'z', "abca", 0, 0}, {'a', "", 0, 0}, {'\0', "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(CharPos(c.ch, c.s), c.pos);
    EXPECT_EQ(NumChar(c.ch, c.s), c.count);
    EXPECT_EQ(NumCharInStr(c.ch, c.s), c.count);
  }
  // Zero bytes are characters like any other.
  EXPECT_EQ(CharPos('\0', std::string_view("ab\0c", 4)), 3);
  EXPECT_EQ(NumChar('\0', std::string_view("\0\0x", 3)), 2);
}

TEST(CharSearch, VarFormsStoreThePositionByTheirOwnRules) {
  int res = 77;
  EXPECT_EQ(VarCharPos('q', "abc", res), 0);
  EXPECT_EQ(res, 77);  // left untouched when absent
  EXPECT_EQ(VarCharPos('b', "abc", res), 2);
  EXPECT_EQ(res, 2);

  // Set back to 77 before each search, so a stored result can be told from a variable left alone.
  res = 77;
  EXPECT_EQ(VarCharPosNC('B', "abc", res), 2);  // the text is upper-cased
  EXPECT_EQ(res, 2);
  res = 77;
  EXPECT_EQ(VarCharPosNC('b', "abc", res), 0);  // ch is not: a lower-case ch never matches
  EXPECT_EQ(res, 77);
  EXPECT_EQ(VarCharPosNC('\xC0', AnsiString("\xE0"), res), 0);  // only ASCII letters are upper-cased

  res = 77;
  EXPECT_EQ(VarPos("cd", "abcd", res), 3);
  EXPECT_EQ(res, 3);
  EXPECT_EQ(VarPos("x", "abcd", res), 0);
  EXPECT_EQ(res, 0);  // VarPos stores 0 as well
  // An empty search text counts as absent, and the 5 is replaced by 0.
  res = 5;
  EXPECT_EQ(VarPos("", "abcd", res), 0);
  EXPECT_EQ(res, 0);
}

TEST(CharSearch, FIPosUpperCasesOnlyTheText) {
  // The text is compared as ABCD, so the caller has to pass the search text in capitals; bc can
  // never match.
  EXPECT_EQ(FIPos("BC", "abcd"), 2);
  EXPECT_EQ(FIPos("bc", "abcd"), 0);
  EXPECT_EQ(FIPos("", "abcd"), 0);
  EXPECT_EQ(FIPos("A", ""), 0);
}

TEST(CharSearch, StrPosWideCountsUtf16Units) {
  // a is at 1, the surrogate pair takes 2 and 3, and the searched letter is at 4.
  EXPECT_EQ(StrPosWide(u"\u0416", u"a\U0001F600\u0416"), 4);  // the pair counts two units
  EXPECT_EQ(StrPosWide(u"", u"abc"), 0);
  EXPECT_EQ(StrPosWide(u"abcd", u"abc"), 0);
  EXPECT_EQ(StrPosWide(u"q", u"abc"), 0);
  EXPECT_EQ(StrPosWide(u"bc", u"abc"), 2);
}

TEST(CharSearch, SinglePosFindsTheFirstCharacterThatIsNotDoubled) {
  // Occurrences are consumed in pairs. In axxxb the pair at 2 and 3 is passed over and the x at 4
  // is left single. A pair that closes the text gives the position of its last character: 3 for
  // axx, 4 for xxxx.
  struct Case { const char* s; int pos; };
  const Case cases[] = {
      {"axb", 2}, {"axxb", 0}, {"axxxb", 4}, {"axx", 3}, {"axxbxc", 5}, {"x", 1}, {"", 0}, {"abc", 0}, {"xxxx", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    // -9 shows that the position is stored even when it is 0, unlike in VarCharPos.
    int sp = -9;
    EXPECT_EQ(SinglePos('x', c.s, sp), c.pos);
    EXPECT_EQ(sp, c.pos);
  }
}

TEST(CharSearch, NumSingleCharCountsSingleOccurrences) {
  EXPECT_EQ(NumSingleChar('"', R"(a"b"c)"), 2);
  EXPECT_EQ(NumSingleChar('"', R"(a""b)"), 0);
  // The outer two quotes count and the doubled one in the middle does not.
  EXPECT_EQ(NumSingleChar('"', R"("a""b")"), 2);
  EXPECT_EQ(NumSingleChar('"', ""), 0);
}

TEST(CharSearch, FirstCharSkipsCharactersInsideQuotes) {
  TCharSet ops{'&', '|', '"'};
  // Absent is -1 here, with a zero character as the result. A quote switches between inside and
  // outside before the set is consulted: in "a&b"|c the opening quote is passed over, the & is
  // inside, and the closing quote at 5 is outside again and is itself in the set. A quote that is
  // never closed hides the rest of the text.
  struct Case { const char* s; int pos; char ch; };
  const Case cases[] = {
      {"ab&c", 3, '&'}, {R"("a&b"|c)", 5, '"'}, {R"("a&b|c)", -1, '\0'}, {"", -1, '\0'}, {"abc", -1, '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    int pos = 99;
    EXPECT_EQ(FirstChar(ops, c.s, pos), c.ch);
    EXPECT_EQ(pos, c.pos);
  }
  // A quote outside the set only toggles: the operator after a closed quote is found.
  int pos = 0;
  // The & at 3 is between the quotes; the one at 6 comes after they close.
  EXPECT_EQ(FirstChar(TCharSet{'&'}, R"("x&y"&z)", pos), '&');
  EXPECT_EQ(pos, 6);
}

TEST(CharSearch, GetTokenCutsTheTokenAndTheFirstDelimiterCharacter) {
  // Without a delimiter the token is empty and the text stays as it was, so the last piece has to
  // be taken from the text itself. An empty token alone does not mean the end, as ;cd gives one
  // too.
  struct Case { const char* s; const char* delim; const char* token; const char* rest; };
  const Case cases[] = {
      {"ab;cd", ";", "ab", "cd"},
      {";cd", ";", "", "cd"},
      {"ab", ";", "", "ab"},
      {"ab, cd", ", ", "ab", " cd"},  // the delimiter's second character stays
      {"", ";", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    AnsiString s = c.s;
    EXPECT_EQ(GetToken(s, c.delim), c.token);
    EXPECT_EQ(s, c.rest);
  }
}

TEST(SmallValues, MaxMinAndLimits) {
  EXPECT_EQ(Max(-3, -7), -3);
  EXPECT_EQ(Min(-3, -7), -7);
  // Equal bounds switch the limits off, so 50 passes 10 .. 10. A bound of 0 is no bound: -5 passes
  // 0 .. 100, and 5 with 10 .. 0 is only raised to 10. A negative maximum does not limit either.
  struct Case { int value, min, max, result; };
  const Case cases[] = {
      {50, 10, 10, 50}, {5, 0, 0, 5}, {5, 10, 0, 10}, {500, 10, 100, 100}, {-5, 0, 100, -5},
      {-5, -10, 100, -5}, {500, 10, -1, 500}, {50, 10, 100, 50},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckLimits(c.value, c.min, c.max), c.result) << c.value << " " << c.min << " " << c.max;
}

TEST(SmallValues, GridRectangleIsInclusive) {
  // Right and bottom belong to the rectangle here, against the usual TRect rule, because the
  // numbers are cells and not pixel edges.
  TRect r(1, 2, 3, 4);
  EXPECT_TRUE(IsInGridRect(r, 1, 2));
  EXPECT_TRUE(IsInGridRect(r, 3, 4));
  EXPECT_FALSE(IsInGridRect(r, 0, 2));
  EXPECT_FALSE(IsInGridRect(r, 3, 5));
}

TEST(SmallValues, HtmlColorAndRectString) {
  // A TColor holds red in its lowest byte and the markup wants red first, so the bytes are turned
  // round: 0x12 is red, 0x34 green, 0x56 blue. No # is put in front.
  EXPECT_EQ(HTMLColor(0x00563412), "123456");
  EXPECT_EQ(HTMLColor(0x000000FF), "FF0000");
  EXPECT_EQ(HTMLColor(0x8000000F), "0F0000");  // a system colour is not resolved
  EXPECT_EQ(RectString(TRect(-1, 2, 30, -400)), "[-1:2][30:-400]");
}

TEST(SmallValues, NameToCellReadsRowThenColumn) {
  // The number after R is the row and goes to Y, the one after C to X. Either case of the letters
  // is accepted, and the numbers may have a sign or a $ for hexadecimal: $A is 10. Both numbers
  // are required and nothing may follow them.
  struct Case { const char* s; bool ok; int x, y; };
  const Case cases[] = {
      {"r12c3", true, 3, 12}, {"R0C0", true, 0, 0}, {"RC12", false, 0, 0}, {"R5C", false, 0, 0},
      {"R1C", false, 0, 0},   {"X1C2", false, 0, 0}, {"R1X2", false, 0, 0}, {"R1C2x", false, 0, 0},
      {"R-1C$A", true, 10, -1}, {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    // -7 makes a partly written cell visible, for instance when the row parses but the column does
    // not.
    TPoint cell(-7, -7);
    EXPECT_EQ(NameToCell(c.s, cell), c.ok);
    EXPECT_EQ(cell.X, c.ok ? c.x : -7);  // untouched on failure
    EXPECT_EQ(cell.Y, c.ok ? c.y : -7);
  }
}

TEST(SmallValues, StringListIsJoinedWithoutSeparator) {
  TStringList list;
  EXPECT_EQ(StringListToText(list), "");
  list.Add("ab");
  list.Add("");
  list.Add("c");
  EXPECT_EQ(StringListToText(list), "abc");
}

TEST(Conversions, UrlsAndProtocols) {
  EXPECT_TRUE(IsURL("http://x"));
  // The protocol may stand anywhere in the text, not just at its start.
  EXPECT_TRUE(IsURL("write mailto:a@b"));
  EXPECT_FALSE(IsURL("MAILTO:a@b"));  // case-sensitive
  EXPECT_FALSE(IsURL("http:/x"));

  // Everything up to and including the protocol mark goes, so text in front of it is lost as well.
  struct Case { const char* s; const char* stripped; };
  const Case cases[] = {
      {"http://host/a", "host/a"},
      {"mailto:a@b", "a@b"},
      {"mailto:x http://y", "y"},  // "://" wins
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    AnsiString s = c.s;
    StripURLProtocol(s);
    EXPECT_EQ(s, c.stripped);
  }
}

TEST(Conversions, PasswordKeepsTheLength) {
  // The zero byte is masked like the others; the length counts all four bytes.
  AnsiString s("ab\0c", 4);
  StringToPassword(s, '*');
  EXPECT_EQ(s, "****");
}

TEST(Conversions, OemCodePageRoundTripsCyrillicAndStopsAtZero) {
  // After conversion each letter is one byte, so index 8 is the capital after the comma and the
  // space.
  AnsiString s = "Привет, Ёж! ё"_a;
  StringToOem(s);
  EXPECT_EQ(static_cast<unsigned char>(s[0]), 0x8F);   // П in the DOS code page
  EXPECT_EQ(static_cast<unsigned char>(s[1]), 0xE0);   // р
  EXPECT_EQ(static_cast<unsigned char>(s[8]), 0xF0);   // Ё
  OemToString(s);
  EXPECT_EQ(s, "Привет, Ёж! ё"_a);

  // The conversion ends at the zero byte and the text is cut there, so cd is lost.
  AnsiString z("ab\0cd", 5);
  StringToOem(z);
  EXPECT_EQ(z, "ab");
  AnsiString box("\xC9\xCD", 2);  // box drawing has no ANSI letter
  OemToString(box);
  EXPECT_EQ(box, "??");
}

TEST(Conversions, ShiftCaseCapitalisesNames) {
  // A capital starts the text and follows a space, an apostrophe, a hyphen or a leading Mc; other
  // letters become small. The numerals ii and iii after a name are capitals throughout.
  struct Case { const char* s; const char* r; };
  const Case cases[] = {
      {"mcdonald", "McDonald"},
      {"john mcdonald", "John McDonald"},
      {"henry iii", "Henry III"},
      {"HENRY II", "Henry II"},
      {"o'neil-smith jr.", "O'Neil-Smith Jr."},
      {"", ""},
      {"a", "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShiftCase(c.s), c.r) << c.s;
  // Letters outside a..z stay as they are but still end the capital.
  EXPECT_EQ(ShiftCase(AnsiString("\xE8van")), AnsiString("\xE8van"));
}

TEST(Conversions, HtmlLineBreaksOnlyForCarriageReturns) {
  // The CR becomes the tag and the LF stays behind it, so a text with LFs alone gets no tag.
  EXPECT_EQ(HTMLLineBreaks("a\r\nb"), "a<br>\nb");
  EXPECT_EQ(HTMLLineBreaks("a\nb"), "a\nb");
}

}  // namespace

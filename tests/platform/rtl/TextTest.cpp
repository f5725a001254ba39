#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"

namespace {

TEST(CodePage, LiteralIsConvertedToWindows1251) {
  AnsiString s = "Порт Ёж ё №"_a;
  ASSERT_EQ(s.size(), 11u);
  EXPECT_EQ(static_cast<unsigned char>(s[0]), 0xCF);   // П
  EXPECT_EQ(static_cast<unsigned char>(s[5]), 0xA8);   // Ё
  EXPECT_EQ(static_cast<unsigned char>(s[8]), 0xB8);   // ё
  EXPECT_EQ(static_cast<unsigned char>(s[10]), 0xB9);  // №
  EXPECT_EQ(""_a, AnsiString());
}

TEST(CodePage, EveryByteRoundTripsThroughUtf8AndUtf16) {
  AnsiString all;
  for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
  EXPECT_EQ(WideToUtf8(Utf8ToWide(AnsiToUtf8(all))), AnsiToUtf8(all));
  // No two bytes share a character, or a name that differs only there would collapse into one.
  std::set<char16_t> seen;
  for (char16_t c : AnsiToWide(all)) EXPECT_TRUE(seen.insert(c).second) << std::hex << int(c);
}

TEST(CodePage, TheUnassignedByteIsTheC1ControlOfTheSameNumber) {
  EXPECT_EQ(AnsiToUtf8("a\x98" "b"), "a\xC2\x98" "b");
  // Text that is no name keeps its bytes also where they read like a held character: a file's
  // cell "\x98Гј" (or U+0098 and "Гј" from a UTF-8 file) is no "ü" on its way out and back.
  for (const char* text : {"\x98\xC3\xBC", "J\x98\xC3\xBCrgen", "\x98\xE6\x97\xA5", "\x98\xC2\x98", "\x98\xF0\x9F\x98\x80"}) {
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(text)), text) << text;
    EXPECT_EQ(WideToUtf8(AnsiToWide(text)), AnsiToUtf8(text)) << text;
  }
  EXPECT_EQ(AnsiToUtf8("\x98\xC3\xBC"), "\xC2\x98\xD0\x93\xD1\x98");
  EXPECT_EQ(Utf8ToAnsi("a\xC2\x98" "b"), "a\x98" "b");
  EXPECT_EQ(AnsiToWide("\x98"), std::u16string(1, char16_t(0x98)));
  EXPECT_EQ(Utf8ToAnsi("\xEF\xBF\xBD"), "?");  // the replacement character is no byte of the code page
}

TEST(CodePage, UnmappableAndMalformedInputBecomesQuestionMarks) {
  EXPECT_EQ(Utf8ToAnsi("a\xE4\xB8\xAD" "b"), "a?b");        // a CJK letter has no byte
  EXPECT_EQ(Utf8ToAnsi("a\xC3"), "a?");                      // truncated sequence
  EXPECT_EQ(Utf8ToAnsi("\xFF\xFE"), "??");
  EXPECT_EQ(WideToAnsi(u"x\xD800y"), "x?y");                 // lone surrogate
  EXPECT_EQ(WideToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");  // surrogate pair kept whole
  EXPECT_EQ(AnsiToUtf8(AnsiString("a\0b", 3)), std::string("a\0b", 3));
}

// Names from the system in 8-bit text: letters of the code page as its bytes, every other character
// held so that the name reaches the system again as it came; bytes that are no UTF-8 have no form.
TEST(CodePage, NamesFromTheSystemAreHeldWhole) {
  struct Case {
    const char* os;
    std::size_t bytes;  // of the 8-bit form
  };
  for (Case c : {Case{"/home/J\xC3\xBCrgen", 14},                      // "ü": held in 3 bytes
                 Case{"usb-M\xC3\xBCller_GmbH-if00", 22},
                 Case{"\xD0\x96\xD1\x83\xD0\xBA", 3},                 // "Жук": a byte a letter
                 Case{"\xE6\x97\xA5\xE6\x9C\xAC", 8},                 // "日本"
                 Case{"\xF0\x9F\x98\x80", 5},                         // an emoji
                 Case{"\xEF\xBF\xBD", 4},                             // the replacement character itself
                 Case{"\xC2\x98", 3},                                 // U+0098, whose byte leads the held ones
                 Case{"\xC2\x98\xD0\x93\xD1\x98", 5},                 // ... followed by "Гј"
                 Case{"a?b", 3}}) {
    const std::optional<AnsiString> held = OsNameToAnsi(c.os);
    ASSERT_TRUE(held.has_value()) << c.os;
    EXPECT_EQ(held->size(), c.bytes) << c.os;
    EXPECT_EQ(AnsiToOsName(*held), c.os);
    EXPECT_EQ(OsTextToAnsi(c.os), *held);
  }
  EXPECT_EQ(*OsNameToAnsi("\xD0\x96\xD1\x83\xD0\xBA"), "Жук"_a);
  // Bytes that hold no character stay the code page's characters: 0x98 alone is U+0098.
  EXPECT_EQ(AnsiToOsName("\x98\xC3"), "\xC2\x98\xD0\x93");
  // Not UTF-8 (a name written in Windows-1251 or Latin-1, cut short, overlong): no 8-bit form.
  for (const char* bad : {"J\xFCrgen", "\xCF\xE0\xEF\xEA\xE0", "a\xD0", "\xC0\xAF", "\xED\xA0\x80"})
    EXPECT_FALSE(OsNameToAnsi(bad).has_value()) << bad;
  EXPECT_EQ(OsTextToAnsi("J\xFCrgen"), "J?rgen");  // only to be shown
}

// Character positions of 8-bit text that holds names: a held character is one, read from the start
// as drawing reads it, even where a byte inside it could lead another.
TEST(CodePage, HeldCharactersAreOneCharacterEach) {
  // Each name with "|" where a character starts.
  for (const char* marked : {"|u|s|b|-|M|\xC3\xBC|l|l|e|r",
                             "|\xD0\x96|\xD1\x83|\xD0\xBA",           // "Жук": a byte a letter
                             "|a|\xF0\x9F\x98\x80|b",                   // an emoji, with 0x98 among its bytes
                             "|\xC5\x98|\xD0\x93|\xD1\x98",           // "Ř" ends in 0x98; "Гј" after it
                             "|\xE6\x97\xA5|\xE6\x9C\xAC|.|b|i|n"}) {
    std::string os = marked;
    const auto letters = static_cast<std::size_t>(std::count(os.begin(), os.end(), '|'));
    os.erase(std::remove(os.begin(), os.end(), '|'), os.end());
    const AnsiString held = *OsNameToAnsi(os);
    std::vector<std::size_t> found;
    for (std::size_t at = 0; at < held.size(); at += CharSizeAt(held, at)) found.push_back(at);
    EXPECT_EQ(found.size(), letters) << marked;
    std::size_t k = 0;
    for (std::size_t at = 0; at < held.size(); ++at) {
      if (k + 1 < found.size() && at >= found[k + 1]) ++k;
      EXPECT_EQ(CharStartAt(held, at), found[k]) << marked << " byte " << at;
    }
    EXPECT_EQ(CharStartAt(held, held.size()), held.size());
    EXPECT_EQ(CharSizeAt(held, held.size()), 0u);
    EXPECT_TRUE(HeldCharsWhole(held)) << marked;
  }
  // A held letter cut by a byte-wise edit ("usb-M%98Гller") is no name held whole.
  for (const char* cut : {"usb-M\x98\xC3ller", "\x98", "a\x98", "\x98\x98\xC3\xBC\x98"})
    EXPECT_FALSE(HeldCharsWhole(cut)) << cut;
  EXPECT_TRUE(HeldCharsWhole("\x98\xC3\xBC"));
  EXPECT_TRUE(HeldCharsWhole("Порт"_a));
}

// A character appended to 8-bit text is its byte or held whole; a code point that is no character
// (from a malformed sequence decoded leniently) is "?", never a 0x98 that leads nothing.
TEST(CodePage, AppendedCharactersAreHeldWhole) {
  struct Case {
    char32_t cp;
    const char* ansi;
  };
  for (const Case& c : {Case{U'A', "A"}, Case{U'Ж', "\xC6"}, Case{U'ü', "\x98\xC3\xBC"}, Case{0x98, "\x98\xC2\x98"},
                        Case{U'\U0001F600', "\x98\xF0\x9F\x98\x80"}, Case{0xD800, "?"}, Case{0xDFFF, "?"},
                        Case{0x110000, "?"}}) {
    AnsiString out = "a";
    AppendHeldChar(out, c.cp);
    EXPECT_EQ(out, "a" + std::string(c.ansi)) << std::hex << unsigned(c.cp);
    EXPECT_TRUE(HeldCharsWhole(out)) << std::hex << unsigned(c.cp);
  }
}

TEST(CodePage, Utf8ValidityOfBytesFromOutside) {
  struct Case {
    const char* bytes;
    bool valid;
  };
  for (Case c : {Case{"", true}, Case{"plain.txt", true}, Case{"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB1\xD0\xB0", true},
                 Case{"\xE4\xB8\xAD.bin", true}, Case{"\xF0\x9F\x98\x80", true},
                 Case{"\xCF\xF0\xEE\xE1\xE0", false},   // Windows-1251 bytes
                 Case{"a\xD0", false},                      // cut short
                 Case{"\xC0\xAF", false},                  // overlong "/"
                 Case{"\xE0\x80\xAF", false},              // overlong again
                 Case{"\xED\xA0\x80", false},              // a surrogate
                 Case{"\xF4\x90\x80\x80", false},          // beyond U+10FFFF
                 Case{"\x80", false}, Case{"\xFF", false}})
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

// UTF-16 files of other programs in both byte orders: surrogate pairs whole, and where the bytes are
// no UTF-16 (an odd byte left, a surrogate alone or reversed) nothing comes out.
TEST(CodePage, Utf16BytesOfFilesInBothOrders) {
  const std::string utf8 = "T, \xC2\xB0" "C \xD0\x96 \xE4\xB8\xAD \xF0\x9F\x98\x80\r\n";
  const std::string le = Utf8ToUtf16Bytes(utf8, false), be = Utf8ToUtf16Bytes(utf8, true);
  EXPECT_EQ(le.substr(0, 8), std::string("T\0,\0 \0\xB0\0", 8));
  EXPECT_EQ(be.substr(0, 8), std::string("\0T\0,\0 \0\xB0", 8));
  EXPECT_EQ(le.substr(le.size() - 8, 4), std::string("\x3D\xD8\x00\xDE", 4));  // U+1F600 as a pair
  for (bool big : {false, true}) {
    std::string back = "untouched";
    ASSERT_TRUE(Utf16BytesToUtf8(big ? be : le, big, back));
    EXPECT_EQ(back, utf8);
  }
  struct Bad {
    std::string bytes;
    const char* what;
  } bad[] = {
      {std::string("a\0b", 3), "an odd byte at the end"},
      {std::string("a\0\x00\xD8", 4), "a high surrogate at the end"},
      {std::string("\x00\xD8" "a\0", 4), "a high surrogate before a letter"},
      {std::string("\x00\xDC\x00\xD8", 4), "a pair reversed"},
  };
  for (const Bad& b : bad) {
    std::string out = "untouched";
    EXPECT_FALSE(Utf16BytesToUtf8(b.bytes, false, out)) << b.what;
    EXPECT_EQ(out, "untouched") << b.what;
  }
  std::string empty = "x";
  EXPECT_TRUE(Utf16BytesToUtf8("", true, empty));
  EXPECT_EQ(empty, "");
}

TEST(CaseMapping, KnowsCyrillicOnlyInTheAnsiForms) {
  EXPECT_EQ(AnsiUpperCase("привет, ёлка! abc"_a), "ПРИВЕТ, ЁЛКА! ABC"_a);
  EXPECT_EQ(AnsiLowerCase("ПРИВЕТ ЁЛКА ЎЄЇІ ABC"_a), "привет ёлка ўєїі abc"_a);
  EXPECT_EQ(UpperCase("abc где"_a), "ABC где"_a);
  EXPECT_EQ(LowerCase("ABC ГДЕ"_a), "abc ГДЕ"_a);
}

TEST(Comparison, AlphabeticalAndCaseInsensitive) {
  EXPECT_EQ(AnsiCompareText("привет"_a, "ПРИВЕТ"_a), 0);
  EXPECT_TRUE(AnsiSameText("Ёлка"_a, "ёЛКА"_a));
  EXPECT_LT(AnsiCompareText("Ежик"_a, "Ёжик"_a), 0);   // Ё after Е
  EXPECT_LT(AnsiCompareText("Ёжик"_a, "Жук"_a), 0);    // ... and before Ж
  EXPECT_LT(AnsiCompareText("abc", "АБВ"_a), 0);       // Latin before Cyrillic
  EXPECT_LT(AnsiCompareStr("а"_a, "А"_a), 0);          // lower case first among equals
  EXPECT_LT(AnsiCompareStr("А"_a, "б"_a), 0);
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_NE(CompareText("где"_a, "ГДЕ"_a), 0);         // ASCII-only
  EXPECT_LT(CompareText("ab", "abc"), 0);
  EXPECT_TRUE(SameText("FixedFont.Color", "fixedfont.COLOR"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("Color", "Colors"));  // a prefix is not the same text
  EXPECT_FALSE(SameText("Colors", "Color"));
  EXPECT_FALSE(SameText("Color", ""));
  EXPECT_FALSE(SameText("где"_a, "ГДЕ"_a));
}

TEST(TextHelpers, CountFromOneAndClamp) {
  struct Case { const char* sub; const char* s; int offset; int expected; };
  for (const Case& c : {Case{"b", "abcb", 1, 2}, Case{"b", "abcb", 3, 4}, Case{"x", "abc", 1, 0},
                        Case{"", "abc", 1, 0}, Case{"a", "", 1, 0}, Case{"c", "abc", 4, 0}, Case{"a", "abc", 0, 0}})
    EXPECT_EQ(PosEx(c.sub, c.s, c.offset), c.expected) << c.sub << " in " << c.s << " from " << c.offset;

  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  EXPECT_EQ(Copy("abcdef", 2, -1), "");

  AnsiString s = "abcdef";
  Delete(s, 2, 2);
  EXPECT_EQ(s, "adef");
  Delete(s, 0, 5);
  EXPECT_EQ(s, "adef");
  Delete(s, 3, 100);
  EXPECT_EQ(s, "ad");
  Insert("XY", s, 2);
  EXPECT_EQ(s, "aXYd");
  Insert("!", s, 100);
  EXPECT_EQ(s, "aXYd!");
  Insert("<", s, -3);
  EXPECT_EQ(s, "<aXYd!");
}

TEST(TextHelpers, TrimReplaceQuote) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim(AnsiString("\0x\0", 3)), "x");

  EXPECT_EQ(StringReplace("a-b-c", "-", "+", {}), "a+b-c");
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", {rfReplaceAll}), "a+b+c");
  EXPECT_EQ(StringReplace("Да да ДА"_a, "да"_a, "нет"_a, {rfReplaceAll, rfIgnoreCase}), "нет нет нет"_a);
  EXPECT_EQ(StringReplace("aaa", "a", "aa", {rfReplaceAll}), "aaaaaa");
  EXPECT_EQ(StringReplace("abc", "", "x", {rfReplaceAll}), "abc");

  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  AnsiString src = "\"a\"\"b\"rest";
  EXPECT_EQ(AnsiExtractQuotedStr(src, '"'), "a\"b");
  EXPECT_EQ(src, "rest");
  AnsiString unquoted = "plain";
  EXPECT_EQ(AnsiExtractQuotedStr(unquoted, '"'), "");
  EXPECT_EQ(unquoted, "plain");
  AnsiString open = "\"never closed";
  EXPECT_EQ(AnsiExtractQuotedStr(open, '"'), "never closed");
  EXPECT_EQ(AnsiDequotedStr("'x''y'", '\''), "x'y");
  EXPECT_EQ(AnsiDequotedStr("'x' tail", '\''), "'x' tail");
}

TEST(TextHelpers, HexDelimitersAndFileNames) {
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0xABCDE, 2), "ABCDE");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(LastDelimiter("/.", "a/b.c/d"), 6);
  EXPECT_EQ(LastDelimiter("x", "abc"), 0);

  EXPECT_EQ(ExtractFileName("Данные/2010/Март/x.mes"_a), "x.mes");
  EXPECT_EQ(ExtractFileName("C:\\dir\\file.txt"), "file.txt");
  EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
  EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
  EXPECT_EQ(ExtractFileExt("c.tar.gz"), ".gz");
  EXPECT_EQ(ChangeFileExt("/x/dump", ".bin"), "/x/dump.bin");
  EXPECT_EQ(ChangeFileExt("/x/a.txt", ".tbl"), "/x/a.tbl");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
}

}  // namespace

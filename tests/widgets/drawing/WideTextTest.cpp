/*
 * Checks two byte formats: wide text stored in a narrow string behind a two-character marker, and
 * the clipboard form of an HTML fragment with its header of offsets. For wide text the exact bytes
 * are compared first and a round trip over many code units follows. For fragments Offset reads the
 * numbers out of the header, and the test then uses them as indexes into the same string to see
 * that they land on the right text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePage.h"
#include "widgets/drawing/HtmlFragment.h"
#include "widgets/drawing/WideText.h"

namespace {

// Appends one byte at a time, so zero bytes are kept; a C string literal would stop at the first
// 00.
AnsiString Bytes(std::initializer_list<int> b) {
  AnsiString s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST(WideText, EncodesHighByteFirstAfterTheMarker) {
  // The length is 2 for the marker plus 2 for each UTF-16 unit.
  EXPECT_EQ(EncodeWideStr(u"Ab"), Bytes({0x7C, 0x5C, 0x00, 0x41, 0x00, 0x62}));
  EXPECT_EQ(EncodeWideStr(u""), "|\\");
  EXPECT_EQ(EncodeWideStr(u"\u0416\u20AC"), Bytes({0x7C, 0x5C, 0x04, 0x16, 0x20, 0xAC}));
  EXPECT_EQ(EncodeWideStr(u"\U0001F600"), Bytes({0x7C, 0x5C, 0xD8, 0x3D, 0xDE, 0x00}));  // two units
}

TEST(WideText, DecodesEncodedAndPlainTexts) {
  // The marker counts only at the start. Behind it bytes are taken in pairs, and a text without it
  // is converted from the ANSI code page.
  struct Case { AnsiString s; std::u16string w; };
  const Case cases[] = {
      {"|\\", u""},
      {Bytes({0x7C, 0x5C, 0x00, 0x41, 0x00, 0x62}), u"Ab"},
      {Bytes({0x7C, 0x5C, 0x04, 0x16, 0x41}), u"\u0416"},  // an odd last byte is ignored
      {Bytes({0x7C, 0x5C, 0x04}), u""},
      {"x|\\ab", u"x|\\ab"},                                // the marker elsewhere means nothing
      {"Жук"_a, u"\u0416\u0443\u043A"},                      // through the code page
      {"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeWideStr(c.s), c.w);
  const std::u16string all = [] {
    std::u16string w;
    // Steps of 7 through the 16-bit range also hit zero and unpaired surrogates, so units must
    // pass through without being checked as text.
    for (int u = 0; u < 0x10000; u += 7) w += static_cast<char16_t>(u);
    return w;
  }();
  EXPECT_EQ(DecodeWideStr(EncodeWideStr(all)), all);
  EXPECT_TRUE(IsEncodedWideStr(EncodeWideStr(u"")));
  EXPECT_FALSE(IsEncodedWideStr("|"));
}

// The eight-digit number after label in the clipboard header.
long Offset(const AnsiString& s, const std::string& label) {
  std::size_t at = s.find(label);
  EXPECT_NE(at, AnsiString::npos) << label;
  // Returns before substr, which would throw for a position that was not found.
  if (at == AnsiString::npos) return -1;
  // Read as decimal, so the leading zeros do no harm: 00000097 is 97. The line break expected
  // right after the eighth digit confirms the fixed width.
  std::string digits = s.substr(at + label.size(), 8);
  EXPECT_EQ(s.substr(at + label.size() + 8, 2), "\r\n");
  return std::stol(digits);
}

TEST(HtmlFragment, HeaderOffsetsPointAtTheDocumentAndTheFragment) {
  // From empty to 5000 bytes: the numbers have a fixed width, so the start offsets must not move
  // with the fragment's length.
  for (AnsiString fragment : {AnsiString(), AnsiString("<b>x</b>"), AnsiString(5000, 'q'), "Ёж"_a}) {
    SCOPED_TRACE(fragment.size());
    AnsiString s = fragment;
    MakeFragment(s);
    EXPECT_EQ(s.compare(0, 13, "Version:1.0\r\n"), 0);
    const long startHtml = Offset(s, "StartHTML:"), endHtml = Offset(s, "EndHTML:");
    const long startFragment = Offset(s, "StartFragment:"), endFragment = Offset(s, "EndFragment:");
    // The header lines take 13 + 20 + 18 + 24 + 22 = 97 bytes, line breaks included.
    EXPECT_EQ(startHtml, 97);
    EXPECT_EQ(startFragment, 269);
    EXPECT_EQ(endFragment, 269 + static_cast<long>(fragment.size()));
    EXPECT_EQ(endHtml, static_cast<long>(s.size()));
    EXPECT_EQ(s.compare(97, 14, "<!DOCTYPE HTML"), 0);
    EXPECT_EQ(s.substr(static_cast<std::size_t>(startFragment), fragment.size()), fragment);
    EXPECT_EQ(s.compare(static_cast<std::size_t>(startFragment) - 20, 20, "<!--StartFragment-->"), 0);
    EXPECT_EQ(s.substr(static_cast<std::size_t>(endFragment)), "<!--EndFragment--></body></html>");
  }
  AnsiString empty;
  MakeFragment(empty);
  EXPECT_NE(empty.find("EndFragment:00000269\r\n"), AnsiString::npos);
  // The closing comment and tags are 32 bytes, so an empty fragment ends the document at 269 + 32
  // = 301.
  EXPECT_NE(empty.find("EndHTML:00000301\r\n"), AnsiString::npos);
  EXPECT_NE(empty.find("charset=utf-8\"></head><body>"), AnsiString::npos);
}

}  // namespace

// The enhanced edit's window-free text rules: number classes, mixed case, hexadecimal values, the
// integer reading of GetInt and range texts, under the Russian settings (decimal ",", thousand
// separator 0xA0) unless a case says otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "widgets/editors/AdvEditText.h"

namespace {

using namespace advedit;

class AdvEditText : public ::testing::Test {
 protected:
  void SetUp() override { FormatSettings = TFormatSettings::Russian(); }
  void TearDown() override { FormatSettings = TFormatSettings::Russian(); }
};

TEST_F(AdvEditText, Classification) {
  const AnsiString nb = "\xA0";
  struct Case {
    AnsiString text;
    TNumberClass expect;
  } cases[] = {
      {"", ncNotANumber},        {"123", ncInteger},           {"-12", ncInteger},
      {"12,5", ncDecimal},       {"1.5", ncDecimal},           {"1" + nb + "234,5", ncDecimal},
      {"1" + nb + "23" + nb + "4", ncNotANumber},  // separators two apart
      {nb + "234", ncNotANumber},                              // a separator first
      {"A0", ncHex},             {"ff", ncHex},                {"12G", ncNotANumber},
      {"1,2,3", ncNotANumber},   {"--1", ncNotANumber},        {"1-2-", ncNotANumber},
      {"xyz", ncNotANumber},     {"abc", ncHex},     {"-", ncInteger},
  };
  for (const Case& c : cases) EXPECT_EQ(Classify(c.text), c.expect) << c.text;
}

TEST_F(AdvEditText, MixedCase) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"john smith", "John Smith"},          {"JOHN o'neil", "John O'neil"},
      {"mcdonald", "McDonald"},              {"macarthur", "MacArthur"},
      {"ronald mcdonald", "Ronald McDonald"}, {"henry ii", "Henry II"},
      {"henry i", "Henry I"},                {"smith-jones (jr.)", "Smith-Jones (Jr.)"},
      {"a/b:c", "A/B:C"},                    {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MixedCase(c.in), AnsiString(c.out)) << c.in;
  // Letters beyond A-Z keep their case.
  EXPECT_EQ(MixedCase("ёлка"_a), "ёлка"_a);
}

TEST_F(AdvEditText, HexValueAndLeadingIntegers) {
  EXPECT_EQ(HexValue("A0"), 160u);
  EXPECT_EQ(HexValue("ff"), 255u);
  EXPECT_EQ(HexValue("1G"), 16u);  // a stray character counts 0
  EXPECT_EQ(HexValue("123456789"), 0x23456789u);  // wraps at 32 bits
  EXPECT_EQ(HexValue(""), 0u);
  struct Case {
    const char* in;
    Integer out;
  } cases[] = {{"12,5", 12},  {"-12,5", -12}, {"  42abc", 42}, {"+7", 7},     {"$1F", 31},
               {"0x10", 16},  {"abc", 0},     {"", 0},         {"-", 0},      {"99999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(ReadLeadingInt(c.in), c.out) << c.in;
}

std::vector<int> Items(const TRangeList& l) {
  std::vector<int> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l.GetInteger(i));
  return out;
}

TEST_F(AdvEditText, RangeTextsBothWays) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<int> items;
  } cases[] = {
      {"1-3,5;7", true, {1, 2, 3, 5, 7}},
      {"3-1", true, {}},
      {"x", false, {}},
      {"1,x,2", false, {1, 2}},  // what could be read stays
      {"2,2,1-3", true, {2, 1, 3}},
      // a range over earlier ones adds what they lack, in its own order
      {"5-7,1-10", true, {5, 6, 7, 1, 2, 3, 4, 8, 9, 10}},
      {"1-3,5-7,2-6", true, {1, 2, 3, 5, 6, 7, 4}},
      {"3-4,1-2,0-5,6", true, {3, 4, 1, 2, 0, 5, 6}},
      {"-3--1,-5-5", true, {-3, -2, -1, -5, -4, 0, 1, 2, 3, 4, 5}},
      {"1-", false, {}},
      {"-5", true, {-5}},         // negative numbers have their own sign
      {"-2-1", true, {-2, -1, 0, 1}},
      {"-5--3", true, {-5, -4, -3}},
      {" 1 - 3 ; 5 ", true, {1, 2, 3, 5}},  // blanks around numbers
      {"--5", false, {}},
      {"1-2-3", false, {}},
      {"1,,2", false, {1, 2}},
      {"", true, {}},
      {"1-100001", false, {}},            // more integers than any page list
      {"1-60000,70001-130000", false, {1}},  // the second run would pass the limit
  };
  for (const Case& c : cases) {
    TRangeList l;
    EXPECT_EQ(l.StrToList(c.text), c.ok) << c.text;
    std::vector<int> got = Items(l);
    if (c.items.size() == 1 && got.size() > 1) got.resize(1);  // only the start of a long list
    EXPECT_EQ(got, c.items) << c.text;
  }
  TRangeList l;
  for (int n : {7, 1, 2, 3, 5}) l.Add(n);
  EXPECT_EQ(l.ToRangeStr(), "1-3,5,7");
  EXPECT_EQ(l.Add(3), 3);  // already there: its index plus one
  EXPECT_TRUE(l.InList(5));
  EXPECT_FALSE(l.InList(4));
}

// What the writer makes, the reader reads back: the same integers, and true.
void ExpectRoundTrip(const std::vector<int>& items, const char* written = nullptr) {
  TRangeList l;
  for (int n : items) l.Add(n);
  AnsiString text = l.ToRangeStr();
  if (written) {
    EXPECT_EQ(text, written);
  }
  TRangeList back;
  EXPECT_TRUE(back.StrToList(text)) << text;
  std::vector<int> sorted = items;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(Items(back), sorted) << text;
}

TEST_F(AdvEditText, RangeListsReadBackWhatTheyWrite) {
  struct Case {
    std::vector<int> items;
    const char* written;
  } cases[] = {
      {{7, 1, 2, 3, 5}, "1-3,5,7"},
      {{-2, -1, 0, 1, 5}, "-2-1,5"},
      {{-2, -1, 0, 4}, "-2-0,4"},  // a run from -2 is written like any other
      {{-5, -4, -3}, "-5--3"},
      {{-7, -3, -1}, "-7,-3,-1"},
      {{-1, 0}, "-1-0"},
      {{0}, "0"},
      {{INT_MIN, INT_MIN + 1, INT_MAX - 1, INT_MAX}, "-2147483648--2147483647,2147483646-2147483647"},
      {{}, ""},
  };
  for (const Case& c : cases) ExpectRoundTrip(c.items, c.written);
  // A run as long as the reader takes.
  std::vector<int> longRun;
  for (int n = -50000; n < 50000; ++n) longRun.push_back(n);
  ExpectRoundTrip(longRun, "-50000-49999");
  // Lists of small integers around zero, where signs and dashes meet most.
  std::mt19937 random(7);
  for (int k = 0; k < 300; ++k) {
    std::vector<int> items(random() % 12);
    for (int& n : items) n = int(random() % 21) - 10;
    ExpectRoundTrip(items);
  }
}

}  // namespace

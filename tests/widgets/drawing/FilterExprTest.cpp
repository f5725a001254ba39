#include <gtest/gtest.h>

#include "Settings.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/FilterExpr.h"

namespace {

// Comma decimals, blank thousands, day.month.year dates.
class Filter : public WithSettings {
 protected:
  void SetUp() override {
    WithSettings::SetUp();
    Use(',', ' ', '.', "dd.mm.yyyy");
  }
};

struct Case {
  AnsiString expression;
  AnsiString cell;
  bool match;
};

void Check(const std::vector<Case>& cases, bool caseSensitive = true) {
  for (const Case& c : cases)
    EXPECT_EQ(MatchStrEx(c.expression, c.cell, caseSensitive), c.match)
        << "condition [" << c.expression << "] cell [" << c.cell << "]";
}

TEST_F(Filter, NumberComparisons) {
  Check({
      {">=10&<=20", "15", true},   {">=10&<=20", "20,0", true}, {">=10&<=20", "9", false},
      {" >= 10 & <= 20 ", "15", true},
      {"<10", "9,5", true},          // as text "9,5" would sort after "10"
      {">-5", "-3", true},           // as text "-3" would sort before "-5"
      {">1000", "1 500", true},      // thousands separator dropped
      {">1E3", "2000", true},
      {">5", "10", true},            {">5", "1x", false},  // 1x is no number: compared as text
      {">5", "abc", true},
      {"<=.", "0", true},            {"<=.", "1", false},  // "." alone is 0
      {"<=E5", "0", true},           // an exponent alone is 0
      {">=5", "5", true},            {">5", "5", false},
  });
}

TEST_F(Filter, DateAndTextComparisons) {
  Check({
      {">01.02.2010", "15.03.2010", true},
      {">01.02.2010", "15.01.2010", false},  // as text this would be greater
      {"<01.02.2010", "31.12.2009", true},
      {">15.01.2010", "2", true},            // a date against a non-date compares as text
      {">31.02.2010", "01.03.2010", false},  // no such date: text, and "0" < "3"
      {"<02.01.2010", "65537.01.2010", false},  // no wrap into day 1: compared as text
      {">b", "c", true},                     {">b", "a", false},
      {"<5", "", true},                      // the empty text is the smallest
      {">", "x", true},                      {">", "", false},   {">=", "", true},
      {"<5", "<5", true},                    // false comparison falls through to the pattern
      {"<5", "7", false},
      {">\"a b\"", "ab", true},              // a blank ends the quoted value: compared with a
      {">\"a b\"", "a", false},
  });
}

TEST_F(Filter, LongComparisonValuesAreCutTo255Characters) {
  const AnsiString a300(300, 'a');
  Check({
      {">" + a300, a300 + "zzz", false},  // equal on the first 255 characters
      {">=" + a300, a300 + "zzz", true},
      {">=" + AnsiString(1000, 'b'), AnsiString(255, 'b'), true},
      {"<" + AnsiString(254, 'a') + "b" + AnsiString(10, 'c'), AnsiString(300, 'a'), true},
      {">1" + AnsiString(300, '0'), "1E260", true},  // the number is read from the cut value: 1E254
  });
}

TEST_F(Filter, Wildcards) {
  Check({
      {"*abc*", "xxabcxx", true}, {"*abc*", "ab", false},   {"*abc*", "abc", true},
      {"a?c", "abc", true},       {"a?c", "ac", false},      {"ab?", "ab", false},
      {"\"a b\"", "a b", true},   {"\\*", "*", true},        {"\\*", "a", false},
      {"=abc", "abc", true},      {"=abc", "abcd", false},   {"a*", "a", true},
      {"a*", "abc", true},        {"a*a", "a", false},       {"a*a", "aba", true},
      {"**b", "ab", true},        {"*", "", true},           {"ab\\", "ab", true},
      {"ab\\", "abc", false},     {"\"a&b\"", "a&b", true},  {"a b", "ab", true},
      {"a\\?", "a?", true},       {"a\\?", "ab", false},
  });
}

TEST_F(Filter, ManyStarsStayFast) {
  AnsiString pattern;
  for (int i = 0; i < 40; ++i) pattern += "*a";
  pattern += "*b";
  Check({{pattern, AnsiString(300, 'a'), false}, {pattern, AnsiString(300, 'a') + "b", true}});
}

TEST_F(Filter, Negation) {
  Check({
      {"!*abc*", "xxabcxx", false}, {"!*abc*", "xyz", true},
      {"!abc", "abc", false},       {"!abc", "abd", true},     {"!abc", "", true},
      {"a!b", "ab", false},         {"a!b", "ac", true},       {"a!b", "xy", false},
      {"!\"a^b\"", "anything", true},  // "^" with both comparison flags found
  });
}

TEST_F(Filter, OperatorsApplyLeftToRightWithoutPrecedence) {
  Check({
      {"a|b&c", "a", false},  // (a or b) and c
      {"a|b", "b", true},      {"a;b", "b", true},      {"a^b", "b", true},
      {"a&b", "a", false},     {"*a*&*b*", "ab", true},
      {"", "", true},          {"", "x", false},        {"   ", "", true},   {"   ", "x", false},
      {"&", "", true},         {"&", "x", false},
  });
}

TEST_F(Filter, Groups) {
  Check({
      {"(a*|b*)&*z", "az", true},       {"(a*|b*)&*z", "bz", true},   {"(a*|b*)&*z", "cz", false},
      {"((a*|b*)&*c)|z", "ac", true},   {"((a*|b*)&*c)|z", "bd", false},
      {"((a*|b*)&*c)|z", "z", true},
      {"ab(c)", "ab", true},            {"ab(c)", "abc", false},      // a group only at the front
      {"( a | b )", "b", true},
  });
}

TEST_F(Filter, UnclosedGroupIsOneTermAndEnds) {
  Check({
      {"(a|b", "a", false},  {"(a|b", "(a|b", true},
      {"x|(a", "x", true},   {"x&(a", "x", false},
      {"((((", "((((", true}, {"(", "", false},
  });
}

TEST_F(Filter, CaseRule) {
  const AnsiString cyrLower = "ёжик в тумане"_a, cyrUpper = "ЁЖИК В ТУМАНЕ"_a;
  EXPECT_TRUE(MatchStrEx("ABC", "abc", false));
  EXPECT_FALSE(MatchStrEx("ABC", "abc", true));
  EXPECT_TRUE(MatchStrEx("*ЁЖ*"_a, cyrLower, false));
  EXPECT_FALSE(MatchStrEx("*ЁЖ*"_a, cyrLower, true));
  EXPECT_TRUE(MatchStrEx("ёжик*"_a, cyrUpper, false));
  EXPECT_FALSE(MatchStrEx("ёжик*"_a, cyrUpper, true));
  EXPECT_TRUE(MatchStrEx("\"ёжик в*\""_a, cyrUpper, false));  // quoted blanks stay
  EXPECT_TRUE(MatchStrEx(">абв"_a, "ГДЕ"_a, false));
  EXPECT_TRUE(MatchStr("a*", "ABC", false));
  EXPECT_FALSE(MatchStr("a*", "ABC", true));
}

TEST_F(Filter, MatchesReadsZeroTerminatedTexts) {
  EXPECT_TRUE(Matches("a*", "abc"));
  EXPECT_TRUE(Matches(">=10", "10"));
  EXPECT_FALSE(Matches("abc", "ab"));
  EXPECT_TRUE(Matches(nullptr, ""));
  // A zero byte ends the cell text for the matcher.
  EXPECT_TRUE(MatchStrEx("ab", AnsiString("ab\0cd", 5), true));
}

}  // namespace

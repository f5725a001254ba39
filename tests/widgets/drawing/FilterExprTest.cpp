#include <gtest/gtest.h>

#include "Settings.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/FilterExpr.h"
#include "widgets/drawing/TextUtils.h"

#include <functional>
#include <random>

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

// The definition the matcher must keep: every group prepared again as an expression of its own and
// matched as the whole rest after its "(" is scanned for the ")" that closes it.
bool NestedGroupsByDefinition(std::string_view expression, std::string_view cell) {
  auto prepare = [](std::string_view e) {
    while (!e.empty() && static_cast<unsigned char>(e.front()) <= ' ') e.remove_prefix(1);
    while (!e.empty() && static_cast<unsigned char>(e.back()) <= ' ') e.remove_suffix(1);
    AnsiString out;
    int quotes = 0;
    for (char c : e) {
      if (c == '"') ++quotes;
      if (c != ' ' || quotes % 2 != 0) out += c;
    }
    if (!out.empty() && out[0] == '=') out.erase(0, 1);
    return out;
  };
  auto closing = [](std::string_view s) {
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      depth += s[i] == '(' ? 1 : s[i] == ')' ? -1 : 0;
      if (s[i] == ')' && depth == 0) return i;
    }
    return std::string_view::npos;
  };
  static const TCharSet kOperators{'&', '|', ';', '^', '('};
  std::function<bool(const AnsiString&)> run = [&](const AnsiString& expr) {
    bool result = true;
    char pending = 0;
    auto combine = [&](bool r) {
      if (pending == 0) result = r;
      else if (pending == '&') result = result && r;
      else if (pending != '(') result = result || r;
    };
    std::string_view rest = expr;
    while (true) {
      int p = -1;
      const char op = FirstChar(kOperators, rest, p);
      const std::size_t close = p > 0 && rest[0] == '(' ? closing(rest) : std::string_view::npos;
      if (p <= 0 || (rest[0] == '(' && close == std::string_view::npos)) {
        combine(MatchStr(rest, cell, true));
        return result;
      }
      if (rest[0] == '(') {
        combine(run(prepare(rest.substr(1, close - 1))));
        pending = '(';
        rest.remove_prefix(close + 1);
        continue;
      }
      combine(MatchStr(rest.substr(0, static_cast<std::size_t>(p - 1)), cell, true));
      pending = op;
      rest.remove_prefix(static_cast<std::size_t>(p));
    }
  };
  return run(prepare(expression));
}

TEST_F(Filter, GroupsAgreeWithTheirDefinitionOnRandomExpressions) {
  // Quotes, blanks, tabs, "=" and parentheses in every mix: the places where a group's own
  // preparation differs from its parent's.
  const std::string alphabet = "((()))\"\"  \t=&|;^ab*";
  const char* cells[] = {"", "a", "b", "ab", "a b", "(a)", "\"a"};
  std::mt19937 random(20240607);
  for (int i = 0; i < 20000; ++i) {
    AnsiString e;
    const int length = 1 + static_cast<int>(random() % 24);
    for (int k = 0; k < length; ++k) e += alphabet[random() % alphabet.size()];
    for (const char* cell : cells)
      ASSERT_EQ(MatchStrEx(e, cell, true), NestedGroupsByDefinition(e, cell))
          << "condition [" << e << "] cell [" << cell << "]";
  }
}

// Deep nesting takes linear time: 100,000 levels took minutes when each level rescanned and
// copied everything inside it.
TEST_F(Filter, DeeplyNestedGroupsStayFast) {
  const int depth = 100000;
  const AnsiString bare = AnsiString(depth, '(') + "a*|b" + AnsiString(depth, ')');
  EXPECT_TRUE(MatchStrEx(bare, "abc", true));
  EXPECT_FALSE(MatchStrEx(bare, "c", true));
  AnsiString spaced;
  for (int i = 0; i < depth; ++i) spaced += "( \t";
  spaced += "= a* | b";
  for (int i = 0; i < depth; ++i) spaced += "\t) ";
  EXPECT_TRUE(MatchStrEx(spaced, "abc", true));
  EXPECT_FALSE(MatchStrEx(spaced, "c", true));
  // After a group with one quote the text's quotes are odd: the next group loses the blank that the
  // whole text kept.
  auto quoted = [](int levels) { return "(\")|" + AnsiString(levels, '(') + "a b" + AnsiString(levels, ')'); };
  for (const char* cell : {"ab", "a b"})
    EXPECT_EQ(MatchStrEx(quoted(50), cell, true), NestedGroupsByDefinition(quoted(50), cell)) << cell;
  EXPECT_TRUE(MatchStrEx(quoted(depth), "ab", true));
  EXPECT_FALSE(MatchStrEx(quoted(depth), "a b", true));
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

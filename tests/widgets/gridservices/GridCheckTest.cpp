// Cell checkers: the text routines, the capital checker, and the grid's checks through them.
#include <gtest/gtest.h>

#include "tests/widgets/gridservices/GridFileHelpers.h"

namespace {

using gridtest::NewGrid;

TEST(CellChecker, ReplaceOnceAndHiLightTexts) {
  EXPECT_EQ(TAdvStringGridCheck::ReplaceOnce("a-b-c", "-", "+"), "a+b-c");
  // An empty search text matches nothing, so the input comes back unchanged.
  EXPECT_EQ(TAdvStringGridCheck::ReplaceOnce("a-b-c", "", "+"), "a-b-c");
  EXPECT_EQ(TAdvStringGridCheck::ReplaceOnce("abc", "x", "+"), "abc");
  struct Case {
    const char *text, *word;
    // False ignores case in the search, yet the wrapped letters are the cell's own: "BIG" gives
    // "<b>big</b>".
    bool doCase;
    const char* want;
  } cases[] = {
      {"a big dog", "big", true, "a <b>big</b> dog"},
      {"a big dog", "BIG", false, "a <b>big</b> dog"},
      {"a big dog", "BIG", true, "a big dog"},
      {"abab", "ab", true, "<b>ab</b>ab"},  // the next search starts one character after a match
      {"ab ab", "ab", true, "<b>ab</b> <b>ab</b>"},
      {"<i>one</i> two", "two", true, "<i>one</i> <b>two</b>"},  // positions count visible characters
      {"a<b", "b", true, "a<b"},                // an open "<" makes the rest markup
      {"text", "", true, "text"},
  };
  for (const Case& c : cases) EXPECT_EQ(TAdvStringGridCheck::HiLight(c.text, c.word, "b", c.doCase), c.want) << c.text;
}

// A letter is raised at the start of the text and after ".", "?" or "!" followed by exactly one
// space; two spaces or none leave it as it was.
TEST(CellChecker, CapitalCheckStartsSentences) {
  TCapitalCheck check(nullptr);
  struct Case {
    const char *text, *want;
  } cases[] = {
      {"hello. world? yes! no", "Hello. World? Yes! No"},
      {"hello.  world", "Hello.  world"},
      {"hello.world", "Hello.world"},
      {"", ""},
      {"\xE0\xE1\xE2. \xE0", "\xE0\xE1\xE2. \xE0"},  // letters outside ASCII stay
  };
  for (const Case& c : cases) EXPECT_EQ(check.Correct(0, 0, c.text), c.want) << c.text;
}

// A checker that marks "bad" and corrects "teh".
class TTestCheck : public TAdvStringGridCheck {
 public:
  using TAdvStringGridCheck::TAdvStringGridCheck;
  AnsiString Correct(int, int, const AnsiString& S) override { return ReplaceOnce(S, "teh", "the"); }
  // The tag is "e", so a marked text differs from its input even when nothing was corrected.
  AnsiString MarkError(int, int, const AnsiString& S) override { return HiLight(S, "bad", "e", true); }
  void StartCheck() override { ++Starts; }
  void StopCheck() override { ++Stops; }
  int Starts = 0, Stops = 0;
};

// Correction runs first and marking works on its result: "teh bad one" becomes "the bad one", then
// "the <e>bad</e> one". The result is false when the checker changed the text.
TEST(CellChecker, CheckCellCorrectsThenMarksAndStoresAlways) {
  auto g = NewGrid(3, 3);
  EXPECT_TRUE(g->CheckCell(1, 1)) << "no checker";
  TTestCheck check(nullptr);
  g->SetCellChecker(&check);
  check.SetUseCorrect(true);
  check.SetUseMarkError(true);
  g->SetCellEx(1, 1, "teh bad one");
  EXPECT_FALSE(g->CheckCell(1, 1));
  EXPECT_EQ(g->GetCellEx(1, 1), "the <e>bad</e> one");
  g->SetCellEx(1, 2, "fine");
  EXPECT_TRUE(g->CheckCell(1, 2));
  EXPECT_EQ(g->GetCellEx(1, 2), "fine");
}

TEST(CellChecker, CheckCellsChecksEveryCellAndRestoresTheFocus) {
  auto g = NewGrid(4, 4);
  TTestCheck check(nullptr);
  check.SetUseCorrect(true);
  check.SetGotoCell(true);
  g->SetCellChecker(&check);
  g->SetCellEx(1, 1, "teh");
  g->SetCellEx(3, 3, "teh");
  // The focus starts away from both misspelled cells, so a walk that left it on a checked cell
  // would show below.
  g->FocusCell(2, 2);
  EXPECT_FALSE(g->CheckGrid(false));
  EXPECT_EQ(g->GetCellEx(1, 1), "the");
  EXPECT_EQ(g->GetCellEx(3, 3), "the") << "every cell is checked after a false one";
  // One start and one stop enclose the whole grid pass, not each cell.
  EXPECT_EQ(check.Starts, 1);
  EXPECT_EQ(check.Stops, 1);
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->Row(), 2);
  // True depends on the pass above having already stored "the" in (1, 1).
  EXPECT_TRUE(g->CheckCol(false, 1));
  EXPECT_TRUE(g->CheckRow(true, 1));
  // A freed checker is no longer referenced.
  {
    // The inner scope destroys this checker while the grid still lives.
    TTestCheck gone(nullptr);
    g->SetCellChecker(&gone);
  }
  // The earlier checker does not come back either.
  EXPECT_EQ(g->GetCellChecker(), nullptr);
  EXPECT_TRUE(g->CheckGrid(true));
}

}  // namespace

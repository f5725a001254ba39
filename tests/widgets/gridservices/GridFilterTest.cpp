// The column filter: conditions, operations, prefixes and suffixes, progress, switching on and off.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"

namespace {

using gridtest::NewGrid;

// Five data rows between a fixed row and a fixed footer: "a1", "b2", "a3", "c4", "ab5" in column 1.
std::unique_ptr<TAdvStringGrid> Table() {
  // With the one fixed row a new grid has and the one footer set below, rows 1 to 5 of the seven
  // are the ones a filter can hide.
  auto g = NewGrid(3, 7);
  g->SetFixedFooters(1);
  const char* texts[] = {"head", "a1", "b2", "a3", "c4", "ab5", "foot"};
  for (int r = 0; r < 7; ++r) {
    g->SetCellEx(1, r, texts[r]);
    g->SetCellEx(2, r, IntToStr(r));
  }
  return g;
}

// Reads up to the current RowCount, so rows the filter has hidden are missing from the result and
// the rest appear in display order.
std::vector<AnsiString> Column1(TAdvStringGrid& g) {
  std::vector<AnsiString> v;
  for (int r = 0; r < g.RowCount(); ++r) v.push_back(g.GetCellEx(1, r));
  return v;
}

// Each case adds its conditions to column 1 and lists the texts left in view. A running result
// starts true and each operation joins one match to it: with "a*" under foXOR, "a1" gives true xor
// true and is hidden, while "b2" gives true xor false and stays.
TEST(ColumnFilter, OperationsJoinTheConditions) {
  struct Case {
    std::vector<std::pair<const char*, TFilterOperation>> conditions;
    std::vector<AnsiString> shown;
  } cases[] = {
      {{}, {"head", "a1", "b2", "a3", "c4", "ab5", "foot"}},
      {{{"a*", foSHORT}}, {"head", "a1", "a3", "ab5", "foot"}},
      {{{"a*", foSHORT}, {"*3", foAND}}, {"head", "a3", "foot"}},
      {{{"x*", foSHORT}, {"*", foOR}}, {"head", "foot"}},  // the failing first condition ends the test
      {{{"x*", foNONE}, {"*", foOR}}, {"head", "a1", "b2", "a3", "c4", "ab5", "foot"}},
      {{{"a*", foOR}}, {"head", "a1", "b2", "a3", "c4", "ab5", "foot"}},  // R starts true
      {{{"a*", foXOR}}, {"head", "b2", "c4", "foot"}},
  };
  for (const Case& c : cases) {
    // A fresh grid for each case, so that conditions do not pile up in the filter list from one
    // case to the next.
    auto g = Table();
    for (const auto& [cond, op] : c.conditions) {
      TFilterData* f = g->GetFilterList()->Add();
      f->SetColumn(1);
      f->SetCondition(cond);
      f->SetOperation(op);
    }
    g->SetFilterActive(true);
    EXPECT_EQ(Column1(*g), c.shown) << c.conditions.size();
    // Switching off has to bring back every hidden row at its old place, hence the comparison with
    // the full list in order.
    g->SetFilterActive(false);
    EXPECT_EQ(Column1(*g), (std::vector<AnsiString>{"head", "a1", "b2", "a3", "c4", "ab5", "foot"}));
  }
}

// MatchFilter tests one row directly, so the filter is never switched on here and the row stays in
// place while its text changes.
TEST(ColumnFilter, PrefixSuffixAndTheTextTested) {
  auto g = NewGrid(2, 2);
  TFilterData* f = g->GetFilterList()->Add();
  f->SetColumn(1);
  f->SetCondition("12");
  struct Case {
    const char *prefix, *suffix, *text;
    bool match;
  } cases[] = {
      {"abc", "", "abc12", true}, {"abc", "", "12abc", false}, {"", "kg", "12kg", true},
      {"", "kg", "kg12kg", false},  // the first "kg" does not end the text
      {"$", "kg", "$12kg", true},
  };
  // The cases share one filter entry, so prefix and suffix are both set each time; an empty one
  // clears what the case before left.
  for (const Case& c : cases) {
    f->SetPrefix(c.prefix);
    f->SetSuffix(c.suffix);
    g->SetCellEx(1, 1, c.text);
    EXPECT_EQ(g->MatchFilter(1), c.match) << c.text;
  }
  // The last case left "$" and "kg" behind, which would make the HTML text fail for the wrong
  // reason.
  f->SetPrefix("");
  f->SetSuffix("");
  g->SetCellEx(1, 1, "<b>12</b>");
  f->SetData(fcStripHTML);
  EXPECT_TRUE(g->MatchFilter(1));
  f->SetData(fcNormal);
  EXPECT_FALSE(g->MatchFilter(1));
  f->SetCondition("((");
  EXPECT_FALSE(g->MatchFilter(1)) << "an expression that cannot be evaluated matches nothing";
  g->GetFilterList()->Clear();
  // With no condition left the row is accepted, so Accept arrives true and the handler turns it to
  // false for row 1.
  g->OnCustomFilter = [](TObject*, int ARow, bool& Accept) { Accept = ARow == 1 && !Accept; };
  EXPECT_FALSE(g->MatchFilter(1)) << "the event has the last word";
}

TEST(ColumnFilter, ProgressAndFootersAndRowsHiddenBefore) {
  auto g = NewGrid(2, 6);
  g->SetFixedFooters(1);
  std::vector<short> progress;
  g->OnFilterProgress = [&](TObject*, short p) { progress.push_back(p); };
  TFilterData* f = g->GetFilterList()->Add();
  f->SetColumn(1);
  f->SetCondition("keep");
  g->SetCellEx(1, 2, "keep");
  g->SetCellEx(1, 5, "footer");
  g->SetFilterActive(true);
  // Six rows less the fixed one and the footer leave four to test, a step of 25 each; the last 100
  // is reported in addition, after the rows.
  EXPECT_EQ(progress, (std::vector<short>{25, 50, 75, 100, 100}));
  // The fixed row, the one matching row and the footer.
  EXPECT_EQ(g->RowCount(), 3);
  EXPECT_EQ(g->GetCellEx(1, 1), "keep");
  EXPECT_EQ(g->GetCellEx(1, 2), "footer") << "the footer is never tested";
  progress.clear();
  g->SetFilterActive(true);
  EXPECT_TRUE(progress.empty()) << "on again hides nothing more";
  g->SetFilterActive(false);
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(g->GetCellEx(1, 2), "keep");
}

TEST(ColumnFilter, CollectionOperations) {
  auto g = NewGrid(3, 3);
  TFilter* list = g->GetFilterList();
  list->Add()->SetColumn(1);
  list->Add()->SetColumn(2);
  list->Add()->SetColumn(3);
  // The position passed to Insert has no effect on the order: the new entry has index 3, behind
  // the three added before, and item 0 is still the entry for column 1.
  TFilterData* inserted = list->Insert(0);
  EXPECT_EQ(inserted->Index(), 3);
  EXPECT_EQ(list->GetColFilter(2), list->GetItems(1));
  // No entry has column 7 yet, so the lookup adds one. That makes 3 + 1 + 1 = 5 entries, and
  // asking again returns the same one.
  TFilterData* added = list->GetColFilter(7);
  EXPECT_EQ(added->GetColumn(), 7);
  EXPECT_EQ(list->GetColFilter(7), added);
  EXPECT_EQ(list->Count(), 5);
  EXPECT_TRUE(added->GetCaseSensitive());
  TFilterData* src = list->GetItems(0);
  src->SetCondition(">3");
  src->SetCaseSensitive(false);
  src->SetData(fcCalculated);
  src->SetPrefix("p");
  src->SetSuffix("s");
  src->SetOperation(foXOR);
  // Assign copies the column too, so this entry goes from column 7 to column 1 and a later lookup
  // of 7 would not find it.
  added->Assign(src);
  EXPECT_EQ(added->GetColumn(), 1);
  EXPECT_EQ(added->GetCondition(), ">3");
  EXPECT_FALSE(added->GetCaseSensitive());
  EXPECT_EQ(added->GetData(), fcCalculated);
  EXPECT_EQ(added->GetPrefix(), "p");
  EXPECT_EQ(added->GetSuffix(), "s");
  EXPECT_EQ(added->GetOperation(), foXOR);
  EXPECT_EQ(list->GetOwner(), g.get());
}

}  // namespace

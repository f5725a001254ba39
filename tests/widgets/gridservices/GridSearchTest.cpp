// Cell search: the walk, its flags, FindNext and the type-ahead Search.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/CellText.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"

namespace {

using gridtest::NewGrid;

// 4 x 4 with one fixed row and column:      col 1    col 2    col 3
//                                    row 1  "abc"    ""       "x"
//                                    row 2  "ABC"    "<b>bold</b>" "abcd"
//                                    row 3  "zabc"   "y"      ""
std::unique_ptr<TAdvStringGrid> Table() {
  auto g = NewGrid(4, 4);
  const char* cells[3][3] = {{"abc", "", "x"}, {"ABC", "<b>bold</b>", "abcd"}, {"zabc", "y", ""}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g->SetCellEx(c + 1, r + 1, cells[r][c]);
  return g;
}

TEST(Find, FlagsOnATableOfSearches) {
  struct Case {
    const char* text;
    TFindParameters flags;
    TPoint start, want;
  } cases[] = {
      {"abc", {}, {-1, -1}, {1, 1}},
      {"abc", {}, {1, 1}, {1, 2}},  // down the column first
      {"abc", {fnDirectionLeftRight}, {1, 1}, {1, 2}},  // "ABC" on the next row, case ignored
      {"abc", {fnDirectionLeftRight, fnMatchCase}, {1, 1}, {3, 2}},
      {"abc", {fnMatchCase, fnMatchFull}, {1, 1}, {-1, -1}},
      {"abc", {fnMatchFull}, {1, 1}, {1, 2}},  // "ABC" without case
      {"abc", {fnMatchStart}, {1, 2}, {3, 2}},
      {"\"\"", {}, {-1, -1}, {2, 1}},  // two double quotes find an empty cell
      {"bold", {fnIgnoreHTMLTags, fnMatchFull}, {-1, -1}, {2, 2}},
      {"bold", {fnMatchFull}, {-1, -1}, {-1, -1}},
      {"abc", {fnBackward}, {-1, -1}, {3, 2}},  // from the bottom-right cell
      {"a*d", {fnMatchRegular}, {-1, -1}, {3, 2}},
      {"abc", {fnIncludeFixed}, {-1, -1}, {1, 1}},
  };
  for (const Case& c : cases) {
    auto g = Table();
    const TPoint p = g->Find(c.start, c.text, c.flags);
    EXPECT_EQ(p.x, c.want.x) << c.text << " from " << c.start.x << "," << c.start.y;
    EXPECT_EQ(p.y, c.want.y) << c.text << " from " << c.start.x << "," << c.start.y;
  }
}

TEST(Find, FindNextEndsThenStartsOver) {
  auto g = Table();
  std::vector<TPoint> found;
  found.push_back(g->FindFirst("abc", {}));
  for (int i = 0; i < 4; ++i) found.push_back(g->FindNext());
  const std::vector<TPoint> want{{1, 1}, {1, 2}, {1, 3}, {3, 2}, {-1, -1}};
  ASSERT_EQ(found.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(found[i] == want[i]) << i;
  const TPoint again = g->FindNext();
  EXPECT_TRUE(again == TPoint(1, 1));
}

TEST(Find, CurrentRowAndIgnoredColumnsAndAutoGoto) {
  auto g = Table();
  g->FocusCell(1, 2);
  TPoint p = g->Find(TPoint(1, 2), "abc", {fnFindInCurrentRow, fnDirectionLeftRight});
  EXPECT_TRUE(p == TPoint(3, 2));
  g->IgnoredColumns()->Add(3);
  p = g->Find(TPoint(1, 2), "abc", {fnFindInCurrentRow, fnDirectionLeftRight});
  EXPECT_TRUE(p == TPoint(-1, -1)) << "column 3 is skipped along rows and the one row ends the walk";
  p = g->Find(TPoint(1, 3), "abc", {});
  EXPECT_TRUE(p == TPoint(3, 2)) << "down the columns the ignored column is searched";
  p = g->Find(TPoint(-1, -1), "zabc", {fnAutoGoto});
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->Row(), 3);
}

TEST(Find, HiddenRowsOnlyWithTheirFlag) {
  auto g = Table();
  g->HideRow(3);  // "zabc"
  EXPECT_TRUE(g->Find(TPoint(-1, -1), "zabc", {}) == TPoint(-1, -1));
  EXPECT_TRUE(g->Find(TPoint(-1, -1), "\"\"", {fnBackward}) == TPoint(2, 1)) << "no empty rows past the last one";
  EXPECT_TRUE(g->Find(TPoint(-1, -1), "zabc", {fnIncludeHiddenRows}) == TPoint(1, 3));
}

TEST(Find, AutoGotoOpensTheGroupItFindsInAndSelectsDisjunctRows) {
  // Rows "1 A x", "2 A y", "3 B x", "4 B z" grouped on the letters: H A-rows H B-rows.
  struct Case {
    const char* text;
    int contract;  // the node closed before the search
  } cases[] = {{"z", 4}, {"y", 1}};
  for (const Case& k : cases) {
    auto g = NewGrid(4, 5);
    g->GetSortSettings()->SetAutoSortForGrouping(false);
    const char* rows[4][3] = {{"1", "A", "x"}, {"2", "A", "y"}, {"3", "B", "x"}, {"4", "B", "z"}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) g->SetCellEx(c + 1, r + 1, rows[r][c]);
    g->Group(2);
    ASSERT_TRUE(g->IsNode(1) && g->IsNode(4)) << k.text;
    g->ContractNode(k.contract);
    ASSERT_EQ(g->NumHiddenRows(), 2) << k.text;
    const TPoint p = g->Find(TPoint(-1, -1), k.text, {fnAutoGoto, fnIncludeHiddenRows});
    ASSERT_NE(p.x, -1) << k.text;
    EXPECT_EQ(g->NumHiddenRows(), 0) << k.text << ": its group is open";
    EXPECT_EQ(g->GetCellEx(g->Col(), g->Row()), k.text) << "the focus is on the cell found";
  }
  // With disjunct row selection the row found becomes the one selected row.
  auto g = Table();
  g->GetMouseActions()->SetDisjunctRowSelect(true);
  g->SetRowSelect(1, true);
  g->SetRowSelect(2, true);
  g->Find(TPoint(-1, -1), "zabc", {fnAutoGoto});
  EXPECT_EQ(g->GetRowSelectCount(), 1);
  EXPECT_TRUE(g->GetRowSelect(3));
  EXPECT_FALSE(g->GetRowSelect(1));
}

TEST(Find, WideTextsAndExpressions) {
  auto g = Table();
  g->SetCellEx(2, 3, EncodeWideStr(u"\u0436\u0443\u043A"));
  EXPECT_TRUE(g->FindWide(TPoint(-1, -1), u"\u0416\u0423", {}) == TPoint(2, 3));
  EXPECT_TRUE(g->FindWide(TPoint(-1, -1), u"*\u0443*", {fnMatchRegular}) == TPoint(2, 3));
}

// An 8-bit search text finds wide cells by their characters, as the user sees them: a typed text
// starting with "|\" (kept as a wide cell of its characters) is found by that text, and "|\" finds
// only such texts, not every wide cell by its stored form.
TEST(Find, EightBitTextsFindWideCellsByTheirCharacters) {
  auto g = NewGrid(3, 5);
  g->SetCellEx(1, 1, CellTextFromWide(u"\u03A9\u043C\u0435\u0433\u0430"));  // "Ωмега": the code page lacks Ω
  g->SetCellEx(1, 2, CellTextFromAnsi("|\\0041"));
  g->SetCellEx(1, 3, Utf8ToAnsi("Жук"));
  g->SetCellEx(1, 4, CellTextFromAnsi("|\\Users\\Ivan"));
  g->SetCellEx(2, 1, CellTextFromWide(u"<i>\u043C\u0435\u0433\u0430</i>\u03A9"));
  ASSERT_TRUE(IsEncodedWideStr(g->GetCellEx(1, 2)));
  struct Case {
    const char* text;  // UTF-8
    TFindParameters flags;
    TPoint want;
  } cases[] = {
      {"|\\0041", {}, {1, 2}},
      {"|\\0041", {fnMatchFull, fnMatchCase}, {1, 2}},
      {"|\\users\\ivan", {}, {1, 4}},
      {"|\\users\\ivan", {fnMatchCase}, {-1, -1}},
      {"|\\U", {fnMatchStart}, {1, 4}},
      {"МЕГА", {}, {1, 1}},
      {"мега", {fnMatchStart}, {-1, -1}},
      {"мега", {fnMatchStart, fnIgnoreHTMLTags}, {2, 1}},
      {"\"\"", {}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TPoint p = g->Find(TPoint(-1, -1), Utf8ToAnsi(c.text), c.flags);
    EXPECT_EQ(p.x, c.want.x);
    EXPECT_EQ(p.y, c.want.y);
  }
  std::vector<TPoint> found{g->FindFirst("|\\", {})};
  while (found.back().x != -1) found.push_back(g->FindNext());
  const std::vector<TPoint> want{{1, 2}, {1, 4}, {-1, -1}};
  ASSERT_EQ(found.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(found[i] == want[i]) << i;
}

// A grid that records its export notifications.
class TCountingGrid : public TAdvStringGrid {
 public:
  using TAdvStringGrid::TAdvStringGrid;
  void ExportNotification(TGridExportState State, int /*ARow*/) override { Seen.push_back(State); }
  std::vector<TGridExportState> Seen;
};

TEST(Find, NotifiesEachCellTried) {
  TCountingGrid g(nullptr);
  g.SetColCountEx(3);
  g.SetRowCountEx(3);
  g.SetCellEx(2, 1, "hit");
  g.Find(TPoint(-1, -1), "hit", {});
  EXPECT_EQ(g.Seen, (std::vector<TGridExportState>{esExportStart, esExportNewRow, esExportNewRow, esExportNewRow,
                                                   esExportFail}));
  g.Seen.clear();
  g.Find(TPoint(-1, -1), "miss", {});
  EXPECT_EQ(g.Seen.back(), esExportDone);
  EXPECT_EQ(g.Seen.size(), 6u);
}

TEST(Search, TypeAheadFindsTheKeyColumnsFirstRowStartingWithTheText) {
  auto g = NewGrid(3, 5);
  const char* names[] = {"", "apple", "<b>Banana</b>", "berry", "cherry"};
  for (int r = 1; r < 5; ++r) {
    g->SetCellEx(1, r, names[r]);
    g->SetCellEx(2, r, IntToStr(10 - r));
  }
  EXPECT_EQ(g->Search("BA"), 2);
  EXPECT_EQ(g->Search("BE"), 3);
  EXPECT_EQ(g->Search("D"), -1);
  g->GetSortSettings()->SetShow(true);
  g->GetSortSettings()->SetColumn(2);
  EXPECT_EQ(g->Search("7"), 3);
  g->GetSortSettings()->SetIndexShow(true);
  g->SortIndexes()->AddIndex(1, true);
  EXPECT_EQ(g->Search("CH"), 4);
  auto one = NewGrid(2, 1);
  EXPECT_EQ(one->Search(""), -1);
}

}  // namespace

// Sorting: the compare styles, the partition passes, the bracket around a sort, un-sorting.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "widgets/drawing/WideText.h"
#include "widgets/gridservices/GridSortKeys.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"

namespace {

using gridtest::NewGrid;

// The constructor writes the global FormatSettings, so a test creates one before its first compare
// or sort. Expected results such as "1,5" above "1,25" or 01.02.2026 after 31.01.2026 depend on
// these separators and this date order.
struct Locale {
  Locale() {
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = ' ';
    FormatSettings.DateSeparator = '.';
    FormatSettings.ShortDateFormat = "dd.mm.yyyy";
  }
};

TEST(SortCompare, EveryStyleOnATableOfPairs) {
  Locale locale;
  // want is the exact answer of Compare for row 1 (a) against row 2 (b) in ascending direction: 1
  // when a belongs after b. The HTML pair shows the style at work: "<b>b</b>" against "a" gives 1
  // since b follows a, while the raw texts would give -1 because "<" sorts before "a". The EU and
  // US pairs hold the same two texts with opposite answers, as 02/01 is 2 January in one and 1
  // February in the other.
  struct Case {
    TSortStyle style;
    const char *a, *b, *prefix;
    int want;
  } cases[] = {
      {ssAlphabetic, "a", "B", "", 1},       {ssAlphabetic, "ab", "abc", "", -1},
      {ssAlphaCase, "\xE0", "a", "", 1},      {ssAlphaNoCase, "a", "B", "", -1},
      {ssAlphaNoCase, "a", "A", "", 1},       {ssNumeric, "10", "9", "", 1},
      {ssNumeric, "abc", "xyz", "", 0},       {ssNumeric, "", "-1", "", 1},
      {ssNumeric, "12a", "3", "", 1},         {ssNumeric, "1,5", "1,25", "", 1},
      {ssNumeric, "$12", "$3", "$", 1},       {ssNumeric, "-2", "x5", "", -1},
      {ssFinancial, "1 000", "999", "", 1},   {ssNumeric, "1 000", "999", "", -1},
      {ssDate, "01.02.2026", "31.01.2026", "", 1}, {ssDate, "", "01.01.1900", "", -1},
      {ssDate, "garbage", "", "", 0},         {ssShortDateEU, "02/01/2026", "01/02/2026", "", -1},
      {ssShortDateUS, "02/01/2026", "01/02/2026", "", 1}, {ssHTML, "<b>b</b>", "a", "", 1},
      {ssImages, "x", "y", "", 0},            {ssAnsiAlphaNoCase, "\xE0", "\xC1", "", -1},
      {ssAnsiAlphaCase, "b", "a", "", 1},     {ssAlphaNumeric, "10", "9", "", 1},
      {ssAlphaNumeric, "b", "A", "", 1},      {ssAlphaNumericNoCase, "a", "B", "", -1},
      {ssAutomatic, "10", "9", "", 1},        {ssAutomatic, "b10", "a9", "", 1},
      {ssAutomatic, "01.02.2026", "31.01.2026", "", 1}, {ssAutomatic, "9", "10", "", -1},
      {ssCustom, "x", "y", "", 0},            {ssRaw, "x", "y", "", 0},
  };
  for (const Case& c : cases) {
    // A new grid for each pair keeps texts and handlers of one case out of the next.
    auto g = NewGrid(3, 3);
    g->SetCellEx(1, 1, c.a);
    g->SetCellEx(1, 2, c.b);
    g->OnGetFormat = [&](TObject*, int, TSortStyle& s, AnsiString& p, AnsiString&) {
      // For ssAutomatic the style is left as the grid passed it in, so the grid's own choice by
      // cell content is what gets tested: "10" against "9" must come out as numbers, "b10" against
      // "a9" as text.
      if (c.style != ssAutomatic) s = c.style;
      p = c.prefix;
    };
    EXPECT_EQ(g->Compare(1, 1, 2, sdAscending), c.want) << int(c.style) << " " << c.a << " / " << c.b;
  }
}

TEST(SortCompare, HandlersCheckBoxesWideTextsAndBlanks) {
  auto g = NewGrid(3, 3);
  TSortStyle style = ssCustom;
  g->OnGetFormat = [&](TObject*, int, TSortStyle& s, AnsiString&, AnsiString&) { s = style; };
  g->SetCellEx(1, 1, "one");
  // Row 2 of the column was not filled, so b arrives empty. The answer 5 shows that Compare hands
  // back the handler's number as it is, not cut down to 1.
  g->OnCustomCompare = [](TObject*, AnsiString a, AnsiString b, int& res) { res = a == "one" && b.empty() ? 5 : -9; };
  EXPECT_EQ(g->Compare(1, 1, 2, sdAscending), 5);
  style = ssRaw;
  // The three arguments are packed into one number, so a swapped column or row shows at once:
  // column 1, rows 1 and 2 give 1 * 100 + 1 * 10 + 2 = 112.
  g->OnRawCompare = [](TObject*, int ACol, int R1, int R2, int& res) { res = ACol * 100 + R1 * 10 + R2; };
  EXPECT_EQ(g->Compare(1, 1, 2, sdAscending), 112);
  style = ssCheckBox;
  // Row 1 is ticked and row 2 is not. The expected 1, and -1 with the rows exchanged, put an
  // unticked box before a ticked one in ascending order.
  g->AddCheckBox(1, 1, true, false);
  g->AddCheckBox(1, 2, false, false);
  EXPECT_EQ(g->Compare(1, 1, 2, sdAscending), 1);
  EXPECT_EQ(g->Compare(1, 2, 1, sdAscending), -1);
  style = ssAutomatic;
  EXPECT_EQ(g->Compare(1, 2, 1, sdAscending), -1) << "a check box in Row1 picks the check-box style";
  style = ssUnicode;
  g->SetCellEx(2, 1, EncodeWideStr(u"\u0430b"));
  g->SetCellEx(2, 2, EncodeWideStr(u"\u0410A"));
  EXPECT_EQ(g->Compare(2, 1, 2, sdAscending), 1) << "case ignored: b after A";
  style = ssAlphabetic;
  g->GetSortSettings()->SetIgnoreBlanks(true);
  g->SetCellEx(2, 1, "");
  g->SetCellEx(2, 2, "a");
  // want is the answer with the blank in Row1. It changes sign with the direction because a
  // descending sort reads the answers the other way round: there -1 means out of order, so a blank
  // that must stay first has to answer 1.
  struct Case {
    TSortBlankPosition pos;
    TSortDirection dir;
    int want;
  } cases[] = {{blFirst, sdAscending, -1}, {blFirst, sdDescending, 1}, {blLast, sdAscending, 1}, {blLast, sdDescending, -1}};
  for (const Case& c : cases) {
    g->GetSortSettings()->SetBlankPos(c.pos);
    EXPECT_EQ(g->Compare(2, 1, 2, c.dir), c.want);
    // Exchanging the two rows must turn the sign; otherwise the place of a blank would depend on
    // which row the sort happened to pass first.
    EXPECT_EQ(g->Compare(2, 2, 1, c.dir), -c.want);
  }
}

// Reads the column from row 0 on, so expected lists in the tests also hold the header and the
// footer rows.
std::vector<AnsiString> Column(TAdvStringGrid& g, int c) {
  std::vector<AnsiString> v;
  for (int r = 0; r < g.RowCount(); ++r) v.push_back(g.GetCellEx(c, r));
  return v;
}

std::unique_ptr<TAdvStringGrid> Rows(std::initializer_list<std::initializer_list<const char*>> rows) {
  // The first inner list sets the column count and the outer list the row count. At least one row
  // is therefore needed, and no later row should be longer than the first.
  auto g = NewGrid(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
  int r = 0;
  for (const auto& row : rows) {
    int c = 0;
    for (const char* t : row) g->SetCellEx(c++, r, t);
    ++r;
  }
  return g;
}

TEST(Sort, FixedRowsAndFootersStayAndTiesGoToTheRight) {
  auto g = Rows({{"", "h", "x"}, {"", "b", "2"}, {"", "a", "9"}, {"", "b", "1"}, {"", "a", "3"}, {"", "f", "0"}});
  // The last row, "f", becomes a footer. Like the header "h" it has to keep its place, although
  // "0" in column 2 would otherwise sort to the top.
  g->SetFixedFooters(1);
  g->Sort(1, sdAscending);
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "a", "a", "b", "b", "f"}));
  // Ties in column 1 are settled by column 2: the two "a" rows came as 9, 3 and leave as 3, 9, the
  // two "b" rows came as 2, 1 and leave as 1, 2.
  EXPECT_EQ(Column(*g, 2), (std::vector<AnsiString>{"x", "3", "9", "1", "2", "0"}));
  g->Sort(2, sdDescending);
  EXPECT_EQ(Column(*g, 2), (std::vector<AnsiString>{"x", "9", "3", "2", "1", "0"}));
  // Full off: equal rows keep no order of their own beyond the passes'; the tie-break column is never the left one.
  g->GetSortSettings()->SetFull(true);
  // Two of the four data rows now hold "5" in the sort column and the others hold 2 and 1, so an
  // ascending sort must bring the equal pair to rows 3 and 4.
  g->SetCellEx(2, 1, "5");
  g->SetCellEx(2, 2, "5");
  g->SetCellEx(0, 1, "z");
  g->SetCellEx(0, 2, "a");
  g->Sort(2, sdAscending);
  EXPECT_EQ(g->GetCellEx(2, 4), "5");
  EXPECT_EQ(g->GetCellEx(2, 3), "5");
  // A single row leaves nothing to compare; the sort must return with the cell untouched.
  auto one = NewGrid(2, 1);
  one->SetCellEx(0, 0, "only");
  one->SortByColumn(0);
  EXPECT_EQ(one->GetCellEx(0, 0), "only");
}

TEST(Sort, BlanksFirstInBothDirectionsAndPrefixedNumbers) {
  auto g = Rows({{"", "h"}, {"", "$12"}, {"", ""}, {"", "$3"}, {"", "$100"}});
  g->GetSortSettings()->SetIgnoreBlanks(true);
  // The prefix has to be taken off before the numbers are read. As text "$100" would come before
  // "$12" and "$12" before "$3"; the expected order 3, 12, 100 is possible for numbers alone.
  g->OnGetFormat = [](TObject*, int, TSortStyle& s, AnsiString& p, AnsiString&) {
    s = ssNumeric;
    p = "$";
  };
  g->Sort(1, sdAscending);
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "", "$3", "$12", "$100"}));
  g->Sort(1, sdDescending);
  // Turning the direction reverses the three numbers but not the blank, which stays directly under
  // the header.
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "", "$100", "$12", "$3"}));
}

TEST(Sort, IndexedSortsAndTheirErrors) {
  auto g = Rows({{"", "h", "h"}, {"", "b", "1"}, {"", "a", "2"}, {"", "b", "3"}, {"", "a", "1"}});
  // With an empty index list there is no column to sort by, so the call raises before it moves a
  // row.
  EXPECT_THROW(g->QSortIndexed(), EAdvGridError);
  EXPECT_EQ(g->GetCellEx(1, 1), "b") << "nothing changed";
  // The flag is the direction, true for ascending. Column 1 rises and column 2 falls inside its
  // ties, so the "a" rows end as 2, 1 and the "b" rows as 3, 1.
  g->SortIndexes()->AddIndex(1, true);
  g->SortIndexes()->AddIndex(2, false);
  g->QSortIndexed();
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "a", "a", "b", "b"}));
  EXPECT_EQ(Column(*g, 2), (std::vector<AnsiString>{"h", "2", "1", "3", "1"}));
  g->GetSortSettings()->SetFull(false);
  g->SortIndexes()->Clear();
  g->SortIndexes()->AddIndex(2, true);
  g->QSortIndexed();
  EXPECT_EQ(Column(*g, 2), (std::vector<AnsiString>{"h", "1", "1", "2", "3"}));
  g->QSort();
  EXPECT_EQ(g->SortIndexes()->Count(), 0) << "a plain sort empties the index list";
}

TEST(Sort, RangeWrappersSortOnlyTheirRows) {
  auto g = Rows({{"", "h", "h"}, {"", "e", "1"}, {"", "d", "2"}, {"", "c", "1"}, {"", "b", "2"}, {"", "a", "1"}});
  // QuickSort receives a column and a first and last row but no direction; that comes from the
  // sort settings.
  g->GetSortSettings()->SetDirection(sdAscending);
  g->QuickSort(1, 2, 4);
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "e", "b", "c", "d", "a"})) << "rows 1 and 5 stay";
  EXPECT_EQ(g->RowCount(), 6) << "no scratch row left behind";
  // The order of adding is the order of weight. From e1, b2, c1, d2 in rows 1 to 4, column 2
  // descending puts b and d ahead of c and e, then column 1 ascending orders each pair. Row 5 lies
  // outside the range and keeps "a".
  g->SortIndexes()->AddIndex(2, false);
  g->SortIndexes()->AddIndex(1, true);
  g->QuickSortIndexed(1, 4);
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "b", "d", "c", "e", "a"}));
  EXPECT_EQ(Column(*g, 2), (std::vector<AnsiString>{"h", "2", "2", "1", "1", "1"}));
}

TEST(Sort, SortLineSwapsOnlyRowsOutOfOrder) {
  auto g = Rows({{"", "h", "h"}, {"", "b", "1"}, {"", "a", "9"}, {"", "a", "3"}, {"", "a", "3"}});
  // Outside a sort the expected answer is the ascending one.
  EXPECT_TRUE(g->SortLine(1, 1, 2));
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "a", "b", "a", "a"}));
  EXPECT_FALSE(g->SortLine(1, 1, 2)) << "already in order";
  // Rows 1 and 3 both hold "a" here, and column 2 decides: 9 stands above 3, so the whole rows
  // change places.
  EXPECT_TRUE(g->SortLine(1, 1, 3)) << "a tie goes on to the next column";
  EXPECT_EQ(Column(*g, 2), (std::vector<AnsiString>{"h", "3", "1", "9", "3"}));
  EXPECT_FALSE(g->SortLine(1, 1, 4)) << "equal to the last column";
  EXPECT_EQ(Column(*g, 2), (std::vector<AnsiString>{"h", "3", "1", "9", "3"}));
}

TEST(Sort, SingleColumnMovesOnlyTheSortColumn) {
  auto g = Rows({{"", "h", "h"}, {"", "c", "1"}, {"", "a", "2"}, {"", "b", "3"}});
  g->SetRowHeights(1, 40);
  // Texts of column 2 stay at 1, 2, 3 while column 1 is reordered, so rows come apart on purpose.
  // QUnSort below must put back that one column as well.
  g->GetSortSettings()->SetSingleColumn(true);
  g->SetComment(1, 2, "note");  // an object of the sort column moves with its text
  g->Sort(1, sdAscending);
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "a", "b", "c"}));
  EXPECT_EQ(Column(*g, 2), (std::vector<AnsiString>{"h", "1", "2", "3"}));
  EXPECT_EQ(g->GetComment(1, 1), "note");
  EXPECT_EQ(g->GetComment(1, 2), "");
  EXPECT_EQ(g->RowHeights(1), 40) << "heights stay with the rows that do not move";
  g->QUnSort();
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "c", "a", "b"}));
}

TEST(Sort, ImagesSortByTheirIndex) {
  // The texts name the starting rows, so the expected lists can be read as row orders.
  auto g = Rows({{"", "h"}, {"", "r1"}, {"", "r2"}, {"", "r3"}, {"", "r4"}});
  TImageList images(16, 16);
  g->SetGridImages(&images);
  g->AddImageIdx(1, 1, 7, haLeft, vaTop);
  g->AddImageIdx(1, 2, 2, haLeft, vaTop);
  g->AddImageIdx(1, 4, 5, haLeft, vaTop);  // row 3 has none
  g->OnGetFormat = [](TObject*, int, TSortStyle& s, AnsiString&, AnsiString&) { s = ssImages; };
  g->Sort(1, sdAscending);
  // The order is by image index, not by text: r3 without an image comes first, then r2 with 2, r4
  // with 5 and r1 with 7.
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "r3", "r2", "r4", "r1"}));
  EXPECT_EQ(g->GetCellImageIdx(1, 4), 7) << "the image went along with its row";
  g->Sort(1, sdDescending);
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "r1", "r4", "r2", "r3"}));
  // The list is declared after the grid and so is destroyed before it. Taking it off here keeps
  // the grid from pointing to a list that is gone.
  g->SetGridImages(nullptr);
}

TEST(Sort, FocusFollowsItsRowOnlyWithMoveRowOnSort) {
  auto g = Rows({{"", "h"}, {"", "c"}, {"", "a"}, {"", "b"}});
  std::vector<std::pair<int, int>> updates;
  g->OnRowUpdate = [&](TObject*, int o, int n) { updates.push_back({o, n}); };
  g->FocusCell(1, 1);  // "c"
  // Drops whatever FocusCell reported, so that the list checked below holds the sort's own report.
  updates.clear();
  g->Sort(1, sdAscending);
  // Row "c" went to row 3, but the focus stays on row 1, now "a", and the update is reported as
  // from 1 to 1.
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{1, 1}}));
  g->GetNavigation()->SetMoveRowOnSort(true);
  g->Sort(1, sdDescending);  // c b a: "a" on row 1 goes to row 3
  EXPECT_EQ(g->Row(), 3);
  EXPECT_EQ(g->GetCellEx(1, g->Row()), "a");
}

TEST(Sort, HiddenColumnsObjectsAndColumnZeroMoveAsTheyShould) {
  auto g = Rows({{"h0", "h", "h", "h"}, {"r1", "c", "x3", "k"}, {"r2", "a", "x1", "k"}, {"r3", "b", "x2", "k"}});
  // The comment sits in the row of "a", which goes from row 2 to row 1. Finding it there shows
  // that objects travel with their row, also in a column that is not the sort column.
  g->AddComment(3, 2, "note");
  g->HideColumn(2);
  g->GetSortSettings()->SetNormalCellsOnly(true);
  g->Sort(1, sdAscending);
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "a", "b", "c"}));
  EXPECT_EQ(Column(*g, 2), (std::vector<AnsiString>{"h", "x1", "x2", "x3"})) << "the hidden column went along";
  EXPECT_EQ(Column(*g, 0), (std::vector<AnsiString>{"h0", "r1", "r2", "r3"})) << "column 0 stays";
  EXPECT_EQ(g->GetComment(3, 1), "note");
  EXPECT_EQ(g->GetComment(3, 2), "");
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->NumHiddenColumns(), 1);
}

// Random tables of numbers, dates, words and blanks.
std::unique_ptr<TAdvStringGrid> RandomGrid(std::mt19937& rnd, int rows) {
  auto g = NewGrid(4, rows);
  const char* words[] = {"", "alpha", "Beta", "gamma", "beta", "10", "9", "1,5", "x12"};
  for (int r = 1; r < rows; ++r) {
    // Column 0 holds the starting row number and moves with its row, so comparing column 0 of two
    // grids compares their whole row order, even where the other cells repeat.
    g->SetCellEx(0, r, IntToStr(r));
    g->SetCellEx(1, r, IntToStr(static_cast<int>(rnd() % 50) - 10));
    g->SetCellEx(2, r, words[rnd() % std::size(words)]);
    char d[16];
    // Days stop at 28, so each date exists in its month. The text takes ten characters and its end
    // mark, which fits the 16 bytes.
    std::snprintf(d, sizeof d, "%02u.%02u.20%02u", unsigned(rnd() % 28 + 1), unsigned(rnd() % 12 + 1),
                  unsigned(rnd() % 30));
    g->SetCellEx(3, r, rnd() % 5 ? d : "");
  }
  return g;
}

TEST(SortProperties, EverySortOrdersByCompareAndUnSortRestores) {
  Locale locale;
  // The fixed seed repeats the same sequence of draws on each run, so a failing round can be run
  // again.
  std::mt19937 rnd(7);
  const TSortStyle styles[] = {ssAutomatic, ssAlphabetic, ssNumeric, ssDate, ssAlphaNoCase, ssAlphaNumeric};
  for (int round = 0; round < 30; ++round) {
    auto g = RandomGrid(rnd, 2 + static_cast<int>(rnd() % 60));
    const std::vector<AnsiString> original = Column(*g, 0);
    const TSortStyle style = styles[rnd() % std::size(styles)];
    g->OnGetFormat = [&](TObject*, int, TSortStyle& s, AnsiString&, AnsiString&) { s = style; };
    g->GetSortSettings()->SetFull(rnd() % 2);
    g->GetSortSettings()->SetIgnoreBlanks(rnd() % 2);
    for (int k = 0; k < 3; ++k) {
      const int col = 1 + static_cast<int>(rnd() % 3);
      const TSortDirection dir = rnd() % 2 ? sdAscending : sdDescending;
      g->Sort(col, dir);
      // CompareLine gives this value when the upper of two neighbours belongs below the lower one.
      // The test asks for anything else, so 0 for equal lines passes.
      const int expected = dir == sdAscending ? 1 : -1;
      for (int r = 1; r + 1 < g->RowCount(); ++r)
        ASSERT_NE(g->CompareLine(col, r, r + 1), expected) << "round " << round << " rows " << r;
    }
    // One call has to undo all three sorts, not just the last, and leave the cross reference with
    // each row pointing to itself.
    g->QUnSort();
    EXPECT_EQ(Column(*g, 0), original) << round;
    for (int r = 0; r < g->RowCount(); ++r) EXPECT_EQ(g->SortXRef()->GetInteger(r), r);
  }
}

// A grid that reads every cell anew: an identity text hook keeps it off the key cache.
void ReadAnew(TAdvStringGrid& g) {
  g.OnGetDisplText = [](TObject*, int, int, AnsiString&) {};
}

// A copy of a grid's texts that reads every cell anew.
std::unique_ptr<TAdvStringGrid> CopyReadingAnew(TAdvStringGrid& a) {
  // Texts alone are copied. Settings, ignored columns and check boxes have to be given to both
  // grids by the caller, or the orders would differ for reasons that have nothing to do with the
  // cache.
  auto b = NewGrid(a.ColCount(), a.RowCount());
  for (int r = 0; r < a.RowCount(); ++r)
    for (int c = 0; c < a.ColCount(); ++c) b->SetCellEx(c, r, a.GetCellEx(c, r));
  ReadAnew(*b);
  return b;
}

// Three sorts on random columns (1 to 3) and directions: the grid on the key cache and the one that
// reads every cell anew give one order each time (column 0 numbers the rows).
void SortBothAlike(TAdvStringGrid& a, TAdvStringGrid& b, std::mt19937& rnd, int round) {
  // Each sort starts from the order the one before left, so the two grids must also agree on where
  // equal rows end up.
  for (int k = 0; k < 3; ++k) {
    const int col = 1 + static_cast<int>(rnd() % 3);
    const TSortDirection dir = rnd() % 2 ? sdAscending : sdDescending;
    a.Sort(col, dir);
    b.Sort(col, dir);
    // ASSERT_EQ leaves this helper but not the calling test, which goes on with its next round.
    ASSERT_EQ(Column(a, 0), Column(b, 0)) << "round " << round << " column " << col;
  }
}

TEST(SortProperties, TheKeyCacheChangesNeitherOrderNorEvents) {
  Locale locale;
  std::mt19937 rnd(11);
  for (int round = 0; round < 20; ++round) {
    auto a = RandomGrid(rnd, 40);
    auto b = CopyReadingAnew(*a);
    // The handlers change nothing and just count. Equal counts show that cached keys do not spare
    // or add a call that an application could notice.
    int formatsA = 0, formatsB = 0;
    a->OnGetFormat = [&](TObject*, int, TSortStyle&, AnsiString&, AnsiString&) { ++formatsA; };
    b->OnGetFormat = [&](TObject*, int, TSortStyle&, AnsiString&, AnsiString&) { ++formatsB; };
    // round % 3 picks the column and round % 2 the direction, so any six rounds in a row cover all
    // six pairs.
    const int col = 1 + round % 3;
    a->Sort(col, round % 2 ? sdAscending : sdDescending);
    b->Sort(col, round % 2 ? sdAscending : sdDescending);
    EXPECT_EQ(Column(*a, 0), Column(*b, 0)) << round;
    EXPECT_EQ(formatsA, formatsB) << round;
  }
}

TEST(SortProperties, LinesComparedWithoutFormatHandlerKeepTheOrder) {
  // Without OnGetFormat whole lines are compared on the cached keys; the order must be the one the
  // grid gives when it reads every cell anew.
  Locale locale;
  std::mt19937 rnd(23);
  for (int round = 0; round < 40; ++round) {
    const int rows = 2 + static_cast<int>(rnd() % 80);
    auto a = RandomGrid(rnd, rows);
    auto b = CopyReadingAnew(*a);
    const bool full = rnd() % 4 != 0, blanks = rnd() % 2, blanksLast = rnd() % 2, automatic = rnd() % 4 != 0;
    const bool ignore = rnd() % 3 == 0, checks = rnd() % 3 == 0;
    for (TAdvStringGrid* g : {a.get(), b.get()}) {
      g->GetSortSettings()->SetFull(full);
      g->GetSortSettings()->SetIgnoreBlanks(blanks);
      g->GetSortSettings()->SetBlankPos(blanksLast ? blLast : blFirst);
      g->GetSortSettings()->SetAutoFormat(automatic);
      if (ignore) g->IgnoredColumns()->Add(2);
    }
    if (checks)
      for (int r = 1; r < rows; r += 2) {
        // Drawn once and given to both grids. Boxes go on odd rows, so a comparison in column 3
        // can meet a box on one side and plain text on the other.
        const bool state = rnd() % 2;
        a->AddCheckBox(3, r, state, false);
        b->AddCheckBox(3, r, state, false);
      }
    SortBothAlike(*a, *b, rnd, round);
  }
}

// Archives repeat lines: rows equal from the sort column on end their ties at once, and columns that
// many ties reach are read whole. The order must stay the one of a grid that reads every cell anew,
// also where lines differ only in their last cell, in a column left out of the comparison, or by a
// cell that holds an object (a comment, a check box).
TEST(SortProperties, RepeatedLinesKeepTheOrder) {
  Locale locale;
  std::mt19937 rnd(31);
  constexpr int kCols = 7;
  // Lines are chosen to differ late or barely: the first two only in the last cell, the first and
  // third only in column 5. "1,5" and "1,50" are different texts but one number. Column c of the
  // grid takes entry c - 1, as column 0 is kept for the row number.
  const char* pool[][kCols - 1] = {
      {"5", "01.12.2026", "a", "1,5", "x", "7"},  {"5", "01.12.2026", "a", "1,5", "x", "8"},
      {"5", "01.12.2026", "a", "1,5", "y", "7"},  {"5", "02.12.2026", "a", "1,5", "x", "7"},
      {"", "01.12.2026", "b", "", "x", "7"},      {"12", "", "a", "1,50", "", ""},
      {"12", "03.12.2026", "ab", "-1", "x", "7"}, {"12", "03.12.2026", "a", "b-1", "x", "7"}};
  for (int round = 0; round < 12; ++round) {
    // At least 199 data rows are drawn from eight lines, so long runs of full ties are certain.
    const int rows = 200 + static_cast<int>(rnd() % 600);
    auto a = NewGrid(kCols, rows);
    auto b = NewGrid(kCols, rows);
    ReadAnew(*b);
    for (int r = 1; r < rows; ++r) {
      const auto& line = pool[rnd() % std::size(pool)];
      for (auto* g : {a.get(), b.get()}) {
        g->SetCellEx(0, r, IntToStr(r));
        for (int c = 1; c < kCols; ++c) g->SetCellEx(c, r, line[c - 1]);
      }
      if (rnd() % 40 == 0)
        for (auto* g : {a.get(), b.get()}) g->AddComment(5, r, "note");
      // The state follows the row number instead of a new draw, so both grids get equal boxes.
      if (round % 3 == 2 && rnd() % 30 == 0)
        for (auto* g : {a.get(), b.get()}) g->AddCheckBox(6, r, r % 2 == 0, false);
    }
    // The settings depend on round modulo 2, 3 and 4, so twelve rounds run once through their
    // whole cycle. Column 4 is ignored in rounds 1, 4, 7 and 10, the check boxes come in rounds 2,
    // 5, 8 and 11.
    for (auto* g : {a.get(), b.get()}) {
      g->GetSortSettings()->SetFull(true);
      g->GetSortSettings()->SetIgnoreBlanks(round % 2 == 1);
      g->GetSortSettings()->SetAutoFormat(round % 4 != 3);
      if (round % 3 == 1) g->IgnoredColumns()->Add(4);
    }
    SortBothAlike(*a, *b, rnd, round);
  }
}

TEST(SortCompare, NumbersReadAsTheFullConversionReadsThem) {
  // Short decimals take a quicker road than the full conversion; both must give the same double.
  Locale locale;
  std::mt19937_64 rnd(5);
  for (int i = 0; i < 20000; ++i) {
    // A point of 0 or equal to digits writes no separator, so whole numbers are covered too. With
    // digits 3 and point 1 the pair is "1,23" and "1.23"; the dotted twin is needed because
    // from_chars reads a dot whatever the settings say.
    const int digits = 1 + static_cast<int>(rnd() % 17), point = static_cast<int>(rnd() % (digits + 1));
    std::string text = rnd() % 3 == 0 ? "-" : "";
    std::string dotted = text;
    for (int d = 0; d < digits; ++d) {
      if (d == point && d > 0) text += ',', dotted += '.';
      const char c = static_cast<char>('0' + rnd() % 10);
      text += c, dotted += c;
    }
    double want = 0;
    std::from_chars(dotted.data(), dotted.data() + dotted.size(), want);
    const TNumberKey got = TSortKeyCache::NumberOf(text, "", "", false);
    ASSERT_TRUE(got.Ok) << text;
    // The bytes are compared, not the values, since == would accept 0 for "-0", where from_chars
    // gives negative zero.
    ASSERT_EQ(std::memcmp(&got.Value, &want, sizeof want), 0) << text << " " << got.Value << " " << want;
  }
}

TEST(SortProperties, AThrowingHandlerLeavesCountsWidthsAndRows) {
  auto g = Rows({{"", "h", ""}, {"", "c", ""}, {"", "a", ""}, {"", "b", ""}, {"", "d", ""}});
  g->SetColWidths(2, 77);
  g->HideColumn(0);
  int calls = 0;
  g->OnGetFormat = [](TObject*, int, TSortStyle& s, AnsiString&, AnsiString&) { s = ssCustom; };
  g->OnCustomCompare = [&](TObject*, AnsiString, AnsiString, int&) {
    // The fourth call comes while the four data rows are being sorted, so the exception leaves
    // from the middle of the work and whatever the sort changed for its own use has to be put back
    // on the way out.
    if (++calls == 4) throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(g->Sort(0, sdAscending), std::runtime_error);
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->ColCount(), 2);
  EXPECT_EQ(g->NumHiddenColumns(), 1);
  // ColWidths counts visible columns: with column 0 hidden, the 77 set for column 2 is found at
  // index 1. GetCellEx still counts the hidden column, so the letters are read from column 1
  // below.
  EXPECT_EQ(g->ColWidths(1), 77);
  EXPECT_EQ(g->DataRowCount(), 5);
  EXPECT_EQ(g->UpdateCount(), 0);
  std::vector<AnsiString> rows = Column(*g, 1);
  // How far the broken sort got is not fixed, so the texts are put in order first and the check is
  // just that each of the five is still there once.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<AnsiString>{"a", "b", "c", "d", "h"})) << "no row lost";
}

TEST(Sort, GroupSortSortsInsideEachGroup) {
  auto g = Rows({{"", "h", "h"}, {"", "3", "A"}, {"", "1", "A"}, {"", "2", "A"}, {"", "9", "B"}, {"", "8", "B"}});
  // The rows already stand in groups, and with the automatic sort off the 3, 1, 2 order survives
  // grouping, so the sorted result is the work of QSortGroup.
  g->GetSortSettings()->SetAutoSortForGrouping(false);
  g->Group(2);
  g->GetSortSettings()->SetColumn(1);
  g->QSortGroup();
  // Grouping adds a row with the group's text above each group. These rows keep their places while
  // 3, 1, 2 and 9, 8 are sorted below them.
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "A", "1", "2", "3", "B", "8", "9"}));
}

TEST(Sort, GroupingSortsTheRowsFirstUnlessSwitchedOff) {
  auto g = Rows({{"", "h", "h"}, {"", "1", "B"}, {"", "2", "A"}, {"", "3", "B"}});
  g->Group(2);
  EXPECT_EQ(g->GetSortSettings()->GetColumn(), 2);
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "A", "2", "B", "1", "3"}));
  auto plain = Rows({{"", "h", "h"}, {"", "1", "B"}, {"", "2", "A"}, {"", "3", "B"}});
  plain->GetSortSettings()->SetAutoSortForGrouping(false);
  plain->Group(2);
  // Without the sort each run of equal neighbours becomes a group of its own, so B, A, B gives
  // three groups and "B" appears twice.
  EXPECT_EQ(Column(*plain, 1), (std::vector<AnsiString>{"h", "B", "1", "A", "2", "B", "3"}));
}

TEST(Sort, HeaderClicksFlipUnSortAndReport) {
  auto g = Rows({{"", "h"}, {"", "b"}, {"", "c"}, {"", "a"}});
  std::vector<int> reported;
  g->OnClickSort = [&](TObject*, int c) { reported.push_back(c); };
  g->GetSortSettings()->SetShow(true);
  // With no column marked as sorted, the first click on column 1 starts ascending and the second
  // one turns it.
  g->GetSortSettings()->SetColumn(-1);
  g->ClickSort(1, TShiftState());
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "a", "b", "c"}));
  g->ClickSort(1, TShiftState());
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "c", "b", "a"}));
  g->GetSortSettings()->SetUndoSort(true);
  g->ClickSort(1, TShiftState());
  EXPECT_EQ(Column(*g, 1), (std::vector<AnsiString>{"h", "b", "c", "a"})) << "back to the order before";
  // The third click un-sorts and reports -1 in place of a column.
  EXPECT_EQ(reported, (std::vector<int>{1, 1, -1}));
  // Once OnCanSort refuses, the click must not reach OnClickSort either, so the list stays at
  // three entries.
  g->OnCanSort = [](TObject*, int, bool& DoSort) { DoSort = false; };
  g->ClickSort(1, TShiftState());
  EXPECT_EQ(reported.size(), 3u);
}

}  // namespace

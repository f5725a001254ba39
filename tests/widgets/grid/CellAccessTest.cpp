// Typed and index-mapped cell access of the string grid without a window: integer, float, date and
// time texts under explicit format settings, the "all" access over hidden rows and columns, the
// current cell, the editor's text, headers and the sort cross-reference lookups.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "widgets/grid/AdvGrid.h"

namespace {

// Runs each test on a fresh grid of six columns and ten rows with Russian format settings, so the
// expected texts don't depend on the machine's locale.
class CellAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are global, so they are saved here and put back in TearDown; tests change the
    // separators freely in between.
    saved = FormatSettings;
    FormatSettings = TFormatSettings::Russian();
    // No owner is given, so the smart pointer alone deletes the grid. That happens after TearDown,
    // when the fixture object itself goes.
    g = std::make_unique<TAdvStringGrid>(nullptr);
    g->SetColCountEx(6);
    g->SetRowCountEx(10);
  }
  void TearDown() override { FormatSettings = saved; }
  TFormatSettings saved;
  std::unique_ptr<TAdvStringGrid> g;
};

// An empty cell and a lone minus count as zero, and leading blanks and $ hex are accepted ($1F is
// 31). Separators aren't, so "1,000" raises although GetFloats can read such a text.
TEST_F(CellAccess, IntsReadDecimalTextAndRaiseOnAnythingElse) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"", true, 0},     {"-", true, 0},    {"42", true, 42},  {"  -7", true, -7},
               {"$1F", true, 31}, {"12a", false, 0}, {"1,000", false, 0}, {"1 000", false, 0},
               {"abc", false, 0}, {"3.5", false, 0}};
  for (const Case& c : cases) {
    g->SetCellEx(2, 3, c.text);
    if (c.ok) {
      EXPECT_EQ(g->GetInts(2, 3), c.value) << c.text;
    } else {
      // Caught by hand and not with EXPECT_THROW because the message is checked too; the
      // ADD_FAILURE line is reached only if nothing was raised.
      try {
        g->GetInts(2, 3);
        ADD_FAILURE() << c.text << " read as an integer";
      } catch (const EAdvGridError& e) {
        EXPECT_EQ(AnsiString(e.Message()), "Cell does not contain integer value");
      }
    }
  }
  g->SetInts(1, 1, -15);
  EXPECT_EQ(g->GetCellEx(1, 1), "-15");
}

// The thousand separator is taken out before reading, so "1,000.5" becomes 1000.5, and brackets
// mean a negative number. Unlike GetInts, a text such as "abc" gives zero and no exception, so a
// caller can't tell it from a real zero.
TEST_F(CellAccess, FloatsDropSeparatorsAndReadWhatHoldsNoNumberAsZero) {
  struct Case {
    const char* text;
    char decimal, thousand;
    double value;
  } cases[] = {{"1,000.5", '.', ',', 1000.5}, {"(12.5)", '.', ',', -12.5}, {"abc", '.', ',', 0},
               {"", ',', ' ', 0},             {"-", ',', ' ', 0},          {"3,25", ',', ' ', 3.25},
               {"-0,5", ',', ' ', -0.5},      {"1e3", '.', ',', 1000}};
  for (const Case& c : cases) {
    FormatSettings.DecimalSeparator = c.decimal;
    FormatSettings.ThousandSeparator = c.thousand;
    g->SetCellEx(1, 2, c.text);
    EXPECT_DOUBLE_EQ(g->GetFloats(1, 2), c.value) << c.text;
  }
}

// "%.0f" turns 2.5 into 3, rounding the half up in size, where C's printf commonly gives 2. The
// width in "%8.3f" pads "-1.500" with two blanks.
TEST_F(CellAccess, FloatsWriteThroughFloatFormatAndABadFormatLeavesTheCell) {
  struct Case {
    const char* format;
    char decimal;
    double value;
    const char* text;
  } cases[] = {{"%.2f", '.', 3.14159, "3.14"}, {"%.2f", ',', 3.14159, "3,14"}, {"%.0f", ',', 2.5, "3"},
               {"%8.3f", '.', -1.5, "  -1.500"}, {"x=%g", '.', 0.25, "x=0.25"}};
  for (const Case& c : cases) {
    FormatSettings.DecimalSeparator = c.decimal;
    g->SetFloatFormat(c.format);
    g->SetFloats(2, 2, c.value);
    EXPECT_EQ(g->GetCellEx(2, 2), c.text) << c.format;
  }
  g->SetCellEx(2, 2, "kept");
  g->SetFloatFormat("%d");
  // "%d" doesn't suit a floating value. Formatting fails before the cell is written, which is why
  // the old text survives.
  EXPECT_THROW(g->SetFloats(2, 2, 1.5), EConvertError);
  EXPECT_EQ(g->GetCellEx(2, 2), "kept");
}

TEST_F(CellAccess, DatesAndTimesFollowTheFormatSettings) {
  g->SetDates(1, 1, EncodeDate(2024, 5, 1));
  EXPECT_EQ(g->GetCellEx(1, 1), "01.05.2024");
  EXPECT_DOUBLE_EQ(g->GetDates(1, 1), EncodeDate(2024, 5, 1));
  g->SetTimes(1, 2, EncodeTime(7, 5, 9, 0));
  EXPECT_EQ(g->GetCellEx(1, 2), "7:05:09");
  // The time is read back from text as a fraction of a day, so it is compared within a small
  // tolerance.
  EXPECT_NEAR(g->GetTimes(1, 2), EncodeTime(7, 5, 9, 0), 1e-9);
  g->SetCellEx(1, 3, "вчера"_a);
  EXPECT_THROW(g->GetDates(1, 3), EConvertError);
  g->SetDates(1, 4, 0);
  EXPECT_FALSE(g->GetCellEx(1, 4).empty()) << "zero dates are kept by default";
  g->SetKeepZeroDates(false);
  // With KeepZeroDates off, a date of -1 empties the cell instead of writing a date text.
  g->SetDates(1, 4, -1);
  EXPECT_EQ(g->GetCellEx(1, 4), "");
}

TEST_F(CellAccess, AllAccessReachesHiddenRowsThroughTheirRecords) {
  for (int r = 0; r < 10; ++r) g->SetCellEx(2, r, "r" + std::to_string(r));
  g->SetCellEx(3, 4, "12,5");
  // With rows 3 and 4 hidden, real row 5 moves up to display row 3. GetCellsEx goes on counting
  // real rows, while GetCellEx takes the displayed one, so row 3 now reads "r5".
  g->HideRows(3, 4);
  EXPECT_EQ(g->GetCellsEx(2, 4), "r4");
  EXPECT_EQ(g->GetCellsEx(2, 5), "r5");
  EXPECT_EQ(g->GetCellEx(2, 3), "r5");
  EXPECT_DOUBLE_EQ(g->GetAllFloats(3, 4), 12.5);
  g->SetCellsEx(2, 4, "changed while hidden");
  g->SetAllFloats(3, 4, 1.25);
  int seen = 0;
  g->OnGetDisplText = [&](TObject*, int, int, AnsiString& v) {
    ++seen;
    v += "!";
  };
  EXPECT_EQ(g->GetCellsEx(2, 4), "changed while hidden!") << "the display hook sees a hidden row's text";
  // Removed before the later reads, which check the stored text. The hook alters what is returned,
  // not what is kept: the record below has no exclamation mark.
  g->OnGetDisplText = nullptr;
  EXPECT_EQ(seen, 1);
  TObject tag;
  g->SetObjectsEx(1, 3, &tag);
  EXPECT_EQ(g->GetObjectsEx(1, 3), &tag);
  EXPECT_NE(g->GetAllGraphicsObject(1, 3), nullptr) << "a property object holds it";
  // Takes the real row number and gives a record just for a hidden row; row 5 is visible, so the
  // answer is null.
  EXPECT_EQ(g->HiddenRow(5), nullptr);
  ASSERT_NE(g->HiddenRow(4), nullptr);
  EXPECT_EQ(g->HiddenRow(4)->Get(2), "changed while hidden");
  g->UnHideRows(3, 4);
  EXPECT_EQ(g->GetCellEx(2, 4), "changed while hidden");
  // Written while hidden through the default "%.2f" and the comma of the Russian settings.
  EXPECT_EQ(g->GetCellEx(3, 4), "1,25");
  EXPECT_EQ(g->GetObjectEx(1, 3), &tag) << "unhiding gives the cell its property object back";
  EXPECT_EQ(g->GetAllRowCount(), 10);
}

// The "all" width calls take real column numbers, whether or not the column is hidden. ColWidths
// takes display columns, so its meaning for index 2 changes once column 2 is back.
TEST_F(CellAccess, AllColWidthsReachHiddenColumnsAndCountsAddThem) {
  g->SetColWidths(2, 77);
  g->HideColumn(2);
  EXPECT_EQ(g->GetAllColWidths(2), 77);
  EXPECT_EQ(g->GetAllColCount(), 6);
  EXPECT_EQ(g->ColCount(), 5);
  g->SetAllColWidths(2, 90);
  g->SetAllColWidths(3, 33);
  EXPECT_EQ(g->ColWidths(2), 33) << "real column 3 shows at display column 2";
  g->UnHideColumn(2);
  EXPECT_EQ(g->ColWidths(2), 90);
  EXPECT_EQ(g->ColWidths(3), 33);
}

TEST_F(CellAccess, CurrentCellAndEditTextWorkOnTheBaseCellAndTheRealColumn) {
  g->SetCellEx(3, 2, "<b>x</b>");
  g->HideColumn(1);  // display column 2 is real column 3
  g->FocusCell(2, 2);
  EXPECT_EQ(g->GetCurrentCell(), "<b>x</b>");
  g->SetEditCell("typed");
  EXPECT_EQ(g->GetCellEx(3, 2), "typed");
  // The block covers real columns 3 and 4 in rows 4 and 5, with its base cell at (3, 4).
  g->MergeCells(3, 4, 2, 2);
  g->SetCellEx(3, 4, "<i>base</i>");
  g->FocusCell(3, 5);  // real column 4, inside the block
  EXPECT_EQ(g->GetCurrentCell(), "<i>base</i>");
  g->SetCurrentCell("via current");
  EXPECT_EQ(g->GetCellEx(3, 4), "via current");
  g->SetEditCell("edited in block");
  EXPECT_EQ(g->GetCellEx(3, 4), "edited in block");
  // Reading another cell of the block gives the base cell's text, so the edit made from (4, 5)
  // shows in both.
  EXPECT_EQ(g->GetCellEx(4, 5), "edited in block");
}

// Makes GetEditText and the inherited constructors callable from the test; it adds no behaviour of
// its own.
struct EditTextGrid : TAdvStringGrid {
  using TAdvStringGrid::GetEditText;
  using TAdvStringGrid::TAdvStringGrid;
};

TEST(CellAccessEditor, TheEditorStartsWithPlainTextUnlessEditWithTags) {
  EditTextGrid g(nullptr);
  g.SetCellEx(2, 1, "<b>x</b>");
  EXPECT_EQ(g.GetEditText(2, 1), "x");
  g.SetEditWithTags(true);
  EXPECT_EQ(g.GetEditText(2, 1), "<b>x</b>");
}

TEST_F(CellAccess, HeadersShowWithTheirLineBreaksAndClearThroughTheSetter) {
  TStringList h;
  h.Add("Канал"_a);
  // The header holds a backslash and an n as two characters; the cell shows them as one carriage
  // return.
  h.Add("Уровень\\nмм"_a);
  g->SetColumnHeaders(&h);
  EXPECT_EQ(g->GetCellEx(0, 0), "Канал"_a);
  EXPECT_EQ(g->GetCellEx(1, 0), "Уровень\rмм"_a);
  g->GetColumnHeaders()->Strings(0);
  g->GetColumnHeaders()->Put(0, "N");  // the list's change shows at once
  EXPECT_EQ(g->GetCellEx(0, 0), "N");
  TStringList one;
  one.Add("A");
  // The new list is shorter than the old one. Without the clearing, column 1 would go on showing
  // its former header.
  g->SetColumnHeaders(&one);
  EXPECT_EQ(g->GetCellEx(1, 0), "") << "the header row is cleared before the new list shows";
  TStringList rows;
  rows.Add("");
  rows.Add("1");
  rows.Add("2");
  g->SetRowHeaders(&rows);
  // Item numbers are row numbers, so item 0 belongs to the corner cell and item 2 to row 2.
  EXPECT_EQ(g->GetCellEx(0, 2), "2");
}

TEST_F(CellAccess, SortCrossReferenceLookups) {
  EXPECT_EQ(g->UnSortedRowIndex(4), 4) << "an empty list maps a row to itself";
  EXPECT_EQ(g->SortedRowIndex(4), 4);
  // The list reads 0, 3, 1, 2. SortedRowIndex returns the value at a position (position 1 holds
  // 3), and UnSortedRowIndex returns the position of a value (3 is at position 1).
  for (int v : {0, 3, 1, 2}) g->SortXRef()->Add(v);
  EXPECT_EQ(g->SortedRowIndex(1), 3);
  EXPECT_EQ(g->SortedRowIndex(7), 7) << "past the list: the row itself";
  EXPECT_EQ(g->UnSortedRowIndex(3), 1);
  EXPECT_EQ(g->UnSortedRowIndex(9), 4) << "absent: the list's count";
  g->SetCellEx(1, 2, "at 2");
  g->SetCellEx(1, 3, "at 3");
  // Value 1 stands at position 2, so the text comes from row 2. The write below goes the same way:
  // value 3 is at position 1, so row 1 changes.
  EXPECT_EQ(g->GetUnSortedCell(1, 1), "at 2");
  g->SetUnSortedCell(1, 3, "moved");
  EXPECT_EQ(g->GetCellEx(1, 1), "moved");
}

TEST_F(CellAccess, ControlValuesAndStrippedText) {
  g->SetCellEx(1, 1, "<b>on</b> <CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"7\">");
  // The control is found by its ID within the cell's markup; an unknown ID gives an empty text and
  // no error.
  EXPECT_EQ(g->GetCtrlVal(1, 1, "e1"), "7");
  EXPECT_EQ(g->GetCtrlVal(1, 1, "e2"), "");
  g->SetCtrlVal(1, 1, "e1", "8");
  EXPECT_EQ(g->GetCtrlVal(1, 1, "e1"), "8");
  g->SetCtrlVal(1, 2, "e1", "9");
  EXPECT_EQ(g->GetCellEx(1, 2), "") << "a cell without the control stays as it was";
  g->SetCellEx(2, 2, "<i>plain</i>");
  EXPECT_EQ(g->GetStrippedCell(2, 2), "plain");
  // This letter isn't in the 8-bit code page, so the cell must keep it as wide text. IsWideCell
  // tells such a cell from an ordinary one.
  g->SetWideCells(2, 3, u"Ω");
  EXPECT_EQ(g->GetWideCells(2, 3), u"Ω");
  EXPECT_TRUE(g->IsWideCell(2, 3));
  EXPECT_FALSE(g->IsWideCell(2, 2));
}

}  // namespace

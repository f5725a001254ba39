// Column layout persistence: the column-state string both ways, widths and positions in an INI
// file and in the settings store.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"

namespace {

using gridtest::NewGrid;

// The tests carry a grid's column widths, order and hidden marks out of one grid and into another,
// first as a state string, then through an INI file or the settings store. Most of them start from
// this grid, whose four columns have the labels c0 to c3 in row 1, so that a column can still be
// told after a move. The fixture ColumnStore gives the stored layouts a folder of their own and
// removes it after each test.
std::unique_ptr<TAdvStringGrid> FourColumns() {
  auto g = NewGrid(4, 3);
  g->SetFixedColsEx(0);
  g->SetDefaultColWidth(64);
  const int widths[] = {64, 80, 100, 50};
  for (int c = 0; c < 4; ++c) {
    g->SetColWidths(c, widths[c]);
    g->SetCellEx(c, 1, "c" + IntToStr(c));
  }
  return g;
}

TEST(ColumnStates, TheTwoExamplesAndTheirWayBack) {
  auto g = FourColumns();
  EXPECT_EQ(g->ColumnStatesToString(), "4#64,80,100,50#0,1,2,3#1,1,1,1");
  g->HideColumn(2);
  const AnsiString hidden = g->ColumnStatesToString();
  // Widths are listed by visible place, so the hidden column's 100 is gone and 50 moves up to
  // third; a fourth entry keeps the list as long as the count. The marks go by column, with the 0
  // at column 2.
  EXPECT_EQ(hidden, "4#64,80,50,64#0,1,2,3#1,1,0,1");
  // Starts with two columns, so the four counted below can only come from the string.
  auto h = NewGrid(2, 3);
  h->StringToColumnStates(hidden);
  EXPECT_EQ(h->TotalColCount(), 4);
  EXPECT_EQ(h->ColCount(), 3);
  EXPECT_TRUE(h->IsHiddenColumn(2));
  EXPECT_EQ(h->ColWidths(0), 64);
  EXPECT_EQ(h->ColWidths(1), 80);
  // With column 2 hidden, visible place 2 shows column 3, hence 50.
  EXPECT_EQ(h->ColWidths(2), 50);
  EXPECT_EQ(h->ColumnOrderList()->GetStrValue(), "0,1,2,3") << "the order list is filled";
}

TEST(ColumnStates, AMovedOrderIsRestored) {
  auto g = FourColumns();
  g->MoveColumn(0, 3);  // c1, c2, c3, c0
  const AnsiString s = g->ColumnStatesToString();
  // Each order entry names the column that now stands at that place: place 0 holds the former
  // column 1, with its width of 80.
  EXPECT_EQ(s, "4#80,100,50,64#1,2,3,0#1,1,1,1");
  auto h = FourColumns();
  // This grid is still in its first order, so equal cells show that the contents moved and not
  // only the order list.
  h->StringToColumnStates(s);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(h->GetCellEx(c, 1), g->GetCellEx(c, 1)) << c;
  EXPECT_EQ(h->ColumnOrderList()->GetStrValue(), "1,2,3,0");
  EXPECT_EQ(h->ColumnStatesToString(), s);
}

TEST(ColumnStates, EmptyOrderFieldAndNoHashChangeOnlyTheOrderList) {
  auto g = FourColumns();
  g->SetColumnOrder();
  // A text without # is no error: the columns stay and the order list ends up empty.
  g->StringToColumnStates("no hash here");
  EXPECT_EQ(g->ColumnOrderList()->Count(), 0);
  EXPECT_EQ(g->ColCount(), 4);
  // The empty second field skips the order, while the count and the widths are still applied.
  g->StringToColumnStates("3#10,20,30##1,1,1");
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->ColWidths(2), 30);
  EXPECT_EQ(g->ColumnOrderList()->Count(), 0);
}

TEST(ColumnStates, AMalformedStringRaisesAndLeavesTheGridAsItWas) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"x#1,2#0,1#1,1", "'x' is not a valid integer value"},
      {"2#1,z#0,1#1,1", "'z' is not a valid integer value"},
      {"3#1,2#0,1,2#1,1,1", "List index out of bounds (2)"},      // too few widths
      {"2#1,2#0#1,1", "List index out of bounds (1)"},            // too few order entries
      {"2#1,2#0,0#1,1", "List index out of bounds (1)"},          // no permutation
      {"2#1,2#0,1#1", "List index out of bounds (1)"},            // too few marks
      {"2#1,2#0,1#1,2", "'2' is not a valid integer value"},      // a mark other than 0 or 1
      {"2#1,2", "List index out of bounds (2)"},                  // fields missing
      {"70000#1#0#1", "List index out of bounds (70000)"},        // too many columns
      {"2#-5,2#0,1#1,1", "'-5' is not a valid integer value"},    // a negative width
  };
  for (const Case& c : cases) {
    auto g = FourColumns();
    // A hidden and a moved column make the state differ from a fresh grid's, so a string applied
    // in part or a reset would show in the comparison.
    g->HideColumn(1);
    g->MoveColumn(0, 1);
    const AnsiString before = g->ColumnStatesToString();
    try {
      g->StringToColumnStates(c.text);
      // Records the failure without leaving the test, so the state is still compared below.
      ADD_FAILURE() << c.text << " was taken";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.error) << c.text;
    }
    EXPECT_EQ(g->ColumnStatesToString(), before) << c.text;
  }
}

class ColumnStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("gs4_layout_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    rtl::settings::SetSettingsFolder(dir.string());
  }
  void TearDown() override {
    // The setting outlives the fixture object, so it is taken off the folder before the folder is
    // deleted.
    rtl::settings::SetSettingsFolder("");
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(ColumnStore, WidthsAndPositionsRoundTripThroughAnIniFile) {
  const AnsiString ini = (dir / "layout.ini").string();
  auto g = FourColumns();
  g->GetColumnSize()->SetLocation(clIniFile);
  g->GetColumnSize()->SetKey(ini);
  g->SaveColSizes();
  EXPECT_FALSE(std::filesystem::exists(ini.c_str())) << "no section, no file";
  g->GetColumnSize()->SetSection("Grid");
  g->MoveColumn(3, 0);  // c3, c0, c1, c2
  g->SaveColSizes();
  g->SaveColPositions();
  TIniFile file(ini);
  // Col0 is the width at place 0, now c3's 50, and Pos0 is the column that stands there, 3.
  EXPECT_EQ(file.ReadInteger("Grid", "Col0", -1), 50);
  EXPECT_EQ(file.ReadInteger("Grid", "Pos0", -1), 3);
  auto h = FourColumns();
  h->GetColumnSize()->SetLocation(clIniFile);
  h->GetColumnSize()->SetKey(ini);
  h->GetColumnSize()->SetSection("Grid");
  // Positions come first because widths are saved by place. The file holds 50, 64, 80, 100; loaded
  // first, they would go to c0, c1, c2, c3, and the moves would then carry them along to give 100,
  // 50, 64, 80.
  h->LoadColPositions();
  h->LoadColSizes();
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(h->GetCellEx(c, 1), g->GetCellEx(c, 1)) << c;
    EXPECT_EQ(h->ColWidths(c), g->ColWidths(c)) << c;
  }
}

TEST_F(ColumnStore, TheSettingsStoreIsTheDefaultAndBadPositionsChangeNothing) {
  auto g = FourColumns();
  // No location is set here, so reading the same key through TRegIniFile below shows where the
  // values go by default.
  g->GetColumnSize()->SetKey("Software\\RK4T\\Grid");
  g->GetColumnSize()->SetSection("Columns");
  g->SetColWidths(1, 33);
  g->SaveColSizes();
  g->SaveColPositions();  // an empty order list writes nothing
  TRegIniFile reg("Software\\RK4T\\Grid");
  EXPECT_EQ(reg.ReadInteger("Columns", "Col1", -1), 33);
  // The -1 is the default passed in, so getting it back means that no Pos0 was written.
  EXPECT_EQ(reg.ReadInteger("Columns", "Pos0", -1), -1);
  auto h = FourColumns();
  h->GetColumnSize()->SetKey("Software\\RK4T\\Grid");
  h->GetColumnSize()->SetSection("Columns");
  h->LoadColSizes();
  EXPECT_EQ(h->ColWidths(1), 33);
  // Nothing saved at Pos0: nothing changes, whatever follows.
  reg.WriteInteger("Columns", "Pos1", 0);
  h->LoadColPositions();
  EXPECT_EQ(h->GetCellEx(0, 1), "c0");
  // Positions that name a column twice are refused before a column moves.
  reg.WriteInteger("Columns", "Pos0", 1);
  reg.WriteInteger("Columns", "Pos1", 1);
  reg.WriteInteger("Columns", "Pos2", 2);
  reg.WriteInteger("Columns", "Pos3", 3);
  EXPECT_THROW(h->LoadColPositions(), EListError);
  EXPECT_EQ(h->GetCellEx(0, 1), "c0");
  EXPECT_EQ(h->GetCellEx(1, 1), "c1");
  // A negative width is no width.
  reg.WriteInteger("Columns", "Col2", -7);
  h->LoadColSizes();
  // Col2 was saved as 100 before -7 replaced it, so the width already in the grid stays.
  EXPECT_EQ(h->ColWidths(2), 100);
}

TEST_F(ColumnStore, SaveInColumnSizeLoadsAtWindowCreationAndSavesAtDestruction) {
  const AnsiString ini = (dir / "auto.ini").string();
  {
    // The block ends this writer before the grid opens the same file.
    TIniFile file(ini);
    file.WriteInteger("S", "Col1", 77);
  }
  struct TLoadable : TAdvStringGrid {
    using TAdvStringGrid::TAdvStringGrid;
    using TAdvStringGrid::Loaded;
  };
  auto g = std::make_unique<TLoadable>(nullptr);
  g->SetColCountEx(4);
  g->GetColumnSize()->SetLocation(clIniFile);
  g->GetColumnSize()->SetKey(ini);
  g->GetColumnSize()->SetSection("S");
  g->GetColumnSize()->SetSave(true);
  // Location, key, section and the save flag have to be set by now, as this call is what brings in
  // the 77.
  g->Loaded();
  EXPECT_EQ(g->ColWidths(1), 77);
  g->SetColWidths(2, 12);
  // Destroying the grid is what writes the 12, so the file is opened for reading only afterwards.
  g.reset();
  TIniFile file(ini);
  EXPECT_EQ(file.ReadInteger("S", "Col2", -1), 12);
}

}  // namespace

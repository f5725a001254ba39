// Damage named, never rows lost without a word: copies of a genuine Russian database
// (golden/damage-staim-VikCenter_db1.mdb, 4 KB pages) with one page lost, each refused naming the
// table and the page, the grid left as it was, where the database library alone passed over the page
// and its rows (mdb-export: 61 of 164 stations) and mdb-reader refuses the file too. And the other
// way: every table of every genuine file of the tests reads, none named as damaged.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "tests/ShellOutput.h"
#include "tests/widgets/gridservices/DatabaseFixture.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/MdbCopy.h"
#include "widgets/gridservices/MdbSql.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using namespace dbtest;
using gridtest::Message;
using gridtest::RecordGrid;

constexpr std::size_t kPage = 4096;

TEST_F(DatabaseDamage, LostPagesNamedAsDamage) {
  const std::string good = gridtest::ReadOs(File("damage-staim-VikCenter_db1.mdb"));
  // Pages 56 and 76: data pages of Аренда_адресов (11 rows) and Станции_метро (164 rows); page 17:
  // the catalog's one data page.
  auto zeroed = [](std::size_t Page) { return [Page](std::string& b) { b.replace(Page * kPage, kPage, kPage, '\0'); }; };
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* table;
    std::string reason;
  } cases[] = {
      {"page 56 zeroed", zeroed(56), "Аренда_адресов",
       "not a database file, or a damaged one: table Аренда_адресов: its usage map lists page 56, which is not one of its data pages"},
      {"page 76 zeroed", zeroed(76), "Станции_метро",
       "not a database file, or a damaged one: table Станции_метро: its usage map lists page 76, which is not one of its data pages"},
      {"page 76 another table's", [&](std::string& b) { b.replace(76 * kPage, kPage, good.substr(56 * kPage, kPage)); }, "Станции_метро",
       "not a database file, or a damaged one: table Станции_метро: its usage map lists page 76, which is not one of its data pages"},
      {"page 17 zeroed", zeroed(17), "Станции_метро",
       "not a database file, or a damaged one: the catalog's usage map lists page 17, which is not one of its data pages"},
  };
  auto g = RecordGrid();
  g->LoadFromMDBTable(File("nwind.mdb"), "Shippers");
  const TRows before = GridRows(g.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    c.damage(bytes);
    const AnsiString file = tmp_ / "damaged.mdb";
    gridtest::WriteOs(file, bytes);
    for (const std::string& sql : {"SELECT * FROM " + std::string(c.table), "SELECT count(*) FROM " + std::string(c.table)}) {
      EXPECT_EQ(Message([&] { g->LoadFromMDBSQL(file, office::CellTextFromUtf8(sql)); }),
                "Cannot read file " + AnsiToUtf8(file) + ": " + c.reason);
      EXPECT_EQ(GridRows(g.get()), before);
    }
    int status = 0;
    ShellOutput("node " + Arg(std::string(std::getenv("RK4T_SOURCE_DIR") ? std::getenv("RK4T_SOURCE_DIR") : ".") +
                              "/tests/widgets/gridservices/mdb-reader/MdbReaderTable.mjs") +
                    " " + Arg(AnsiToUtf8(file)) + " " + Arg(c.table) + " 2>/dev/null",
                &status);
    EXPECT_NE(status, 0) << "mdb-reader read the damaged copy";
  }
}

// A data page of a table's rows that its usage map no longer lists (one bit of the map cleared, by
// golden/UsageMapBits.py here) is damage named with the table and the page, where the library alone
// read the table "whole" without that page's rows (13 rows as 12, 830 as 779): in genuine files of
// Jet 3 and Jet 4 and in a table of 20,000 rows a third-party writer's layout holds (FlatRows.py).
TEST_F(DatabaseDamage, PagesTheUsageMapNoLongerListsNamedAsDamage) {
  const std::string src = std::getenv("RK4T_SOURCE_DIR") ? std::getenv("RK4T_SOURCE_DIR") : ".";
  const AnsiString written = tmp_ / "flat-20000.mdb";
  Output("python3 " + Arg(src + "/tests/widgets/gridservices/golden/FlatRows.py") + " 20000 " + Arg(AnsiToUtf8(written)));
  struct Case {
    AnsiString file;
    const char* table;
    unsigned definition, page;  // the table's definition page, the page its map loses
    AnsiString damaged;         // the copy as it came, where it came so
  } cases[] = {
      {File("storage-warehouse.mdb"), "Детали на складе", 30, 118, File("storage-usage-map-drops-page-118.mdb")},
      {File("storage-warehouse.mdb"), "Накладная отгрузки", 38, 213, ""},
      {File("damage-staim-VikCenter_db1.mdb"), "Станции_метро", 74, 77, ""},
      {File("nwind.mdb"), "Orders", 449, 399, ""},
      {File("nwind.mdb"), "Umsätze", 753, 807, ""},
      {File("case-asptest-board.mdb"), "pinglun", 24, 32, ""},
      {written, "Замеры", 50, 400, ""},
  };
  auto g = RecordGrid();
  g->LoadFromMDBTable(File("nwind.mdb"), "Shippers");
  const TRows before = GridRows(g.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    AnsiString file = c.damaged;
    if (file.empty()) {
      file = tmp_ / "lost-page.mdb";
      Output("python3 " + Arg(src + "/tests/widgets/gridservices/golden/UsageMapBits.py") + " clear " + Arg(AnsiToUtf8(c.file)) + " " +
             std::to_string(c.definition) + " " + std::to_string(c.page) + " " + Arg(AnsiToUtf8(file)));
    }
    // The library alone leaves the page's rows out without a word.
    EXPECT_LT(MdbExportRows(file, c.table).size(), MdbExportRows(c.file, c.table).size());
    const std::string sql = "SELECT * FROM [" + std::string(c.table) + "]";
    EXPECT_EQ(Message([&] { g->LoadFromMDBSQL(file, office::CellTextFromUtf8(sql)); }),
              AnsiToUtf8(OsTextToAnsi("Cannot read file " + AnsiToOsName(file) + ": not a database file, or a damaged one: table " + c.table +
                                      ": page " + std::to_string(c.page) + " holds rows of it that its usage map does not list")));
    EXPECT_EQ(GridRows(g.get()), before);
  }
}

// Every table of the genuine files copied (system tables too): none refused, so none of their
// usage maps lists a page that is no data page of its table, nor leaves out a page of its rows (the
// pages Access wrote anew elsewhere and let go of keep the table's number and rows: they are in the
// file's map of free pages, or their rows stand on the table's pages still).
TEST_F(DatabaseDamage, GenuineTablesNeverNamedAsDamage) {
  const char* files[] = {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb", "Kursovoi05102011.accdb", "materials.mdb",
                         "testIndexCodesV1997.mdb", "testEmoticonsV2010.accdb", "test_data_V2016_attachments.accdb",
                         "calcFieldTestV2010.accdb", "extDateTestV2019.accdb", "long-memos.mdb", "case-asptest-board.mdb",
                         "case-ucanaccess-dateFormatProperties.accdb", "damage-staim-VikCenter_db1.mdb", "names-ucanaccess-parameters.accdb",
                         "yesno-cash-data_.mdb", "yesno-cms-pluckv-db.mdb", "yesno-fadifomov-baza.accdb", "storage-warehouse.mdb",
                         "table-named-Tables.mdb"};
  int tables = 0;
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const AnsiString file = File(name);
    std::set<std::string> names = {"msysobjects"};
    for (const TRows::value_type& t : ParseCsv(Output("mdb-tables -1 " + Arg(AnsiToUtf8(file))))) names.insert(office::FoldedName(t.at(0)));
    tables += static_cast<int>(names.size());
    EXPECT_EQ(Message([&] { office::CopyDatabaseTables(file, names); }), "no error");
  }
  EXPECT_GT(tables, 90);
}

}  // namespace

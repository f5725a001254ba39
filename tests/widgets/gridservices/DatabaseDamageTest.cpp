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

TEST_F(DatabaseFiles, LostPagesNamedAsDamage) {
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

// Every table of the genuine files copied (system tables too): none refused, so none of their
// usage maps lists a page that is no data page of its table.
TEST_F(DatabaseFiles, GenuineTablesNeverNamedAsDamage) {
  const char* files[] = {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb", "Kursovoi05102011.accdb", "materials.mdb",
                         "testIndexCodesV1997.mdb", "testEmoticonsV2010.accdb", "test_data_V2016_attachments.accdb",
                         "calcFieldTestV2010.accdb", "extDateTestV2019.accdb", "long-memos.mdb", "case-asptest-board.mdb",
                         "case-ucanaccess-dateFormatProperties.accdb", "damage-staim-VikCenter_db1.mdb", "names-ucanaccess-parameters.accdb",
                         "yesno-cash-data_.mdb", "yesno-cms-pluckv-db.mdb", "yesno-fadifomov-baza.accdb"};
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

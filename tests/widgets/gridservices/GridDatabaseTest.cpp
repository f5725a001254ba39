// Access files nobody here wrote, the mdbtools project's test data (golden/nwind.mdb: Jet 3 with
// texts beyond Windows-1251, OLE pictures and a table named "Umsätze"; golden/DateTestDatabase.mdb:
// Jet 4 with dates of the years 632 to 9999; golden/ASampleDatabase.accdb: Access 2007 with a table
// named "Asset Items"): every table as two other readers give it (mdb-export of mdbtools, and the
// npm package mdb-reader, which scripts/setup installs), queries as sqlite3 answers them over
// mdb-export's data, dates of every year, TOP, empty results, OLE objects, and damaged files refused
// within the reading's bounds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TempFolder.h"
#include "tests/AddressSanitizer.h"
#include "tests/PeakMemory.h"
#include "tests/ShellOutput.h"
#include "tests/widgets/gridservices/DatabaseFixture.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/MdbCopy.h"
#include "widgets/gridservices/MdbValues.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using namespace gridtest;
using namespace dbtest;

#ifdef RK4T_ASAN
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif

// Every table of the three files, named as the file lists it (spaces and characters beyond the code
// page included), cell for cell as mdb-export and mdb-reader give it: texts, numbers, currency,
// booleans, NULLs, memos with line breaks, dates. Where mdb-export's date text gives up
// ("1900-01-00 00:00:00", for years it cannot show) the value stored in the file is shown as the date
// of its year, as mdb-reader gives it; an OLE picture, which both give as bytes, is named as Access
// names it.
TEST_F(DatabaseFiles, TablesAsBothReadersGiveThem) {
  struct Case {
    const char* file;
    const char* table;
    const char* ole;  // the OLE column, whose every value is a bitmap picture
    std::vector<std::pair<std::pair<int, int>, std::string>> stored;  // row, column: the stored date
  } cases[] = {
      {"nwind.mdb", "Order Details", nullptr, {}},
      {"nwind.mdb", "Orders", nullptr, {}},
      {"nwind.mdb", "Products", nullptr, {}},
      {"nwind.mdb", "Shippers", nullptr, {}},
      {"nwind.mdb", "Categories", "Picture", {}},
      {"nwind.mdb", "Customers", nullptr, {}},
      {"nwind.mdb", "Employees", "Photo", {}},
      {"nwind.mdb", "Suppliers", nullptr, {}},
      {"nwind.mdb", "Umsätze", nullptr, {}},
      {"ASampleDatabase.accdb", "Asset Items", nullptr, {}},
      // Rows 2 to 4 of DateTest: 1 January of 9999, 1898, 1899 and 632 to 634 (read from the file's
      // bytes: 2958101, -728, -363, -463126, -462760, -462395 days from 30 December 1899).
      {"DateTestDatabase.mdb",
       "DateTest",
       nullptr,
       {{{2, 1}, "9999-01-01"}, {{2, 2}, "9999-01-01"}, {{2, 3}, "9999-01-01"}, {{3, 1}, "1898-01-01"}, {{3, 2}, "1899-01-01"},
        {{4, 1}, "0632-01-01"}, {{4, 2}, "0633-01-01"}, {{4, 3}, "0634-01-01"}}},
  };
  std::map<std::string, std::vector<std::string>> tables;
  for (const Case& c : cases) tables[c.file].push_back(c.table);
  std::map<std::pair<std::string, std::string>, TRows> readers;
  for (const auto& [name, list] : tables) {
    const std::vector<TRows> read = MdbReaderTables(File(name.c_str()), list);
    for (std::size_t i = 0; i < list.size(); ++i) readers[{name, list[i]}] = read[i];
  }
  auto g = RecordGrid();
  const std::string bitmapName = "4269746D617020496D61676500";  // "Bitmap Image" and its NUL
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.table);
    const AnsiString file = File(c.file);
    g->LoadFromMDBTable(file, office::CellTextFromUtf8(c.table));
    const TRows ours = GridRows(g.get());
    TRows exported = MdbExportRows(file, c.table), read = readers[{c.file, c.table}];
    ASSERT_FALSE(exported.empty());
    for (const auto& [at, date] : c.stored) {
      EXPECT_EQ(exported.at(at.first).at(at.second), "1900-01-00 00:00:00");
      exported[at.first][at.second] = date + " 00:00:00";
    }
    for (TRows* theirs : {&exported, &read}) {
      if (!c.ole) continue;
      const auto column = std::find(theirs->at(0).begin(), theirs->at(0).end(), c.ole) - theirs->at(0).begin();
      for (std::size_t r = 1; r < theirs->size(); ++r) {
        std::string& cell = (*theirs)[r][static_cast<std::size_t>(column)];
        // An OLE object's header (0x1C15) naming a bitmap picture, as the bytes show.
        EXPECT_EQ(cell.rfind("151C", 0), 0u);
        EXPECT_NE(cell.find(bitmapName), std::string::npos);
        cell = "Bitmap Image";
      }
    }
    {
      SCOPED_TRACE("mdb-export");
      ExpectSameRows(ours, exported);
    }
    {
      SCOPED_TRACE("mdb-reader");
      ExpectSameRows(ours, read);
    }
  }
  // Names quoted as Access quotes them are taken as they come.
  g->LoadFromMDBTable(File("nwind.mdb"), "[Order Details]");
  EXPECT_EQ(g->RowCount(), 2156);
}

// Queries as sqlite3 answers them over mdb-export's data: Access's TOP (with WHERE on currency and
// dates, ORDER BY, PERCENT, in a subquery) as LIMIT, aggregates of dates in the date format, texts and
// names beyond the code page, tables whose names hold spaces.
TEST_F(DatabaseFiles, QueriesAsSqliteAnswersThem) {
  struct Case {
    const char* file;
    const char* ours;    // as Access takes it
    const char* theirs;  // the same for sqlite3
  } cases[] = {
      {"nwind.mdb", "SELECT TOP 2 ProductName, UnitPrice FROM Products WHERE UnitPrice > 50",
       "SELECT ProductName, UnitPrice FROM Products WHERE UnitPrice > 50 LIMIT 2"},
      {"nwind.mdb", "SELECT DISTINCT TOP 3 OrderID, OrderDate, Freight FROM Orders WHERE OrderDate >= #1995-01-01# ORDER BY Freight DESC",
       "SELECT DISTINCT OrderID, OrderDate, Freight FROM Orders WHERE OrderDate >= '1995-01-01' ORDER BY Freight DESC LIMIT 3"},
      {"nwind.mdb", "SELECT TOP 10 PERCENT ProductName, UnitPrice FROM Products ORDER BY UnitPrice DESC -- 8 of 77",
       "SELECT ProductName, UnitPrice FROM Products ORDER BY UnitPrice DESC LIMIT 8"},
      {"nwind.mdb",
       "SELECT ProductName FROM Products WHERE ProductID IN (SELECT TOP 3 ProductID FROM [Order Details] ORDER BY Quantity DESC, "
       "OrderID) ORDER BY ProductName",
       "SELECT ProductName FROM Products WHERE ProductID IN (SELECT ProductID FROM `Order Details` ORDER BY Quantity DESC, OrderID "
       "LIMIT 3) ORDER BY ProductName"},
      {"nwind.mdb", "SELECT min(OrderDate) AS first, max(ShippedDate) AS last, count(*) AS n FROM Orders",
       "SELECT min(OrderDate) AS first, max(ShippedDate) AS last, count(*) AS n FROM Orders"},
      {"nwind.mdb", "SELECT EmployeeID, min(OrderDate) AS first FROM Orders GROUP BY EmployeeID ORDER BY 2 DESC, 1",
       "SELECT EmployeeID, min(OrderDate) AS first FROM Orders GROUP BY EmployeeID ORDER BY 2 DESC, 1"},
      {"nwind.mdb", "SELECT CompanyName, City FROM Customers WHERE CompanyName LIKE 'Océ%' OR City = 'México D.F.' ORDER BY 1",
       "SELECT CompanyName, City FROM Customers WHERE CompanyName LIKE 'Océ%' OR City = 'México D.F.' ORDER BY 1"},
      {"nwind.mdb", "SELECT count(*) AS n, sum(Freight) AS f FROM Umsätze WHERE ShipCountry = 'Österreich' OR ShipCountry = 'Austria'",
       "SELECT count(*) AS n, sum(Freight) AS f FROM `Umsätze` WHERE ShipCountry = 'Österreich' OR ShipCountry = 'Austria'"},
      {"nwind.mdb", "SELECT p.ProductName, sum(d.Quantity) AS q FROM [Order Details] d JOIN Products p ON p.ProductID = d.ProductID "
                    "GROUP BY p.ProductName HAVING q > 1000 ORDER BY q DESC",
       "SELECT p.ProductName, sum(d.Quantity) AS q FROM `Order Details` d JOIN Products p ON p.ProductID = d.ProductID "
       "GROUP BY p.ProductName HAVING q > 1000 ORDER BY q DESC"},
      {"ASampleDatabase.accdb", "SELECT TOP 2 Owner, sum(Cost) AS total FROM [Asset Items] GROUP BY Owner ORDER BY total DESC",
       "SELECT Owner, sum(Cost) AS total FROM `Asset Items` GROUP BY Owner ORDER BY total DESC LIMIT 2"},
      {"DateTestDatabase.mdb", "SELECT IDCol, LongTextCol FROM DateTest WHERE TimeCol < #1900-01-02# ORDER BY DateCol",
       "SELECT IDCol, LongTextCol FROM DateTest WHERE IDCol IN (3, 4) ORDER BY IDCol DESC"},
  };
  auto g = RecordGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ours);
    g->LoadFromMDBSQL(File(c.file), office::CellTextFromUtf8(c.ours));
    const TRows theirs = ParseCsv(Output("sqlite3 -csv -header " + Arg(AnsiToUtf8(Reference(c.file))) + " " + Arg(c.theirs)));
    ExpectSameRows(GridRows(g.get()), theirs);
  }
}

// Dates of every year in the grid's date format (here the console's Russian one), as the file stores
// them, also what MIN and MAX make of them; the library's text for them gave "1900-01-00 00:00:00".
TEST_F(DatabaseFiles, DatesOfEveryYearInTheGridsFormat) {
  FormatSettings = TFormatSettings::Russian();
  auto g = RecordGrid();
  const AnsiString file = File("DateTestDatabase.mdb");
  g->LoadFromMDBSQL(file, "SELECT IDCol, DateTimeCol, DateCol, TimeCol FROM DateTest ORDER BY IDCol");
  const TRows rows = {{"IDCol", "DateTimeCol", "DateCol", "TimeCol"},
                      {"1", "02.12.2021", "02.12.2021", "02.12.2021"},
                      {"2", "01.01.9999", "01.01.9999", "01.01.9999"},
                      {"3", "01.01.1898", "01.01.1899", "01.01.1900"},
                      {"4", "01.01.0632", "01.01.0633", "01.01.0634"},
                      {"5", "02.12.2021", "02.12.2021", "02.12.2021"},
                      {"6", "02.12.2021", "02.12.2021", "02.12.2021"}};
  EXPECT_EQ(GridRows(g.get()), rows);
  g->LoadFromMDBSQL(file, "SELECT min(DateCol) AS a, max(DateTimeCol) AS b, #8:30 PM# AS t FROM DateTest");
  EXPECT_EQ(GridRows(g.get()), (TRows{{"a", "b", "t"}, {"01.01.0633", "01.01.9999", "20:30:00"}}));
  g->LoadFromMDBSQL(File("nwind.mdb"), "SELECT TOP 1 OrderDate, Freight FROM Orders WHERE Freight > 1000");
  EXPECT_EQ(GridRows(g.get()), (TRows{{"OrderDate", "Freight"}, {"19.06.1995", "1007,64"}}));
}

// The stored value of a date (days from 30 December 1899, the time counting up also before it) as
// the copy keeps it, to the nearest second; nothing outside the years 1 to 9999.
TEST(DatabaseDates, StoredValuesAsText) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "1899-12-30 00:00:00"},      {-1.25, "1899-12-29 06:00:00"},      {-728, "1898-01-01 00:00:00"},
      {44532.5, "2021-12-02 12:00:00"}, {0.99999999, "1899-12-31 00:00:00"}, {-0.5, "1899-12-30 12:00:00"},
      {2958465.9999, "9999-12-31 23:59:51"}, {-693593, "0001-01-01 00:00:00"}, {-693594, ""},
      {2958466, ""},                    {std::nan(""), ""},                   {1e300, ""},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(value);
    std::string got;
    EXPECT_EQ(office::StoredDateText(value, got), !text.empty());
    if (!text.empty()) {
      EXPECT_EQ(got, text);
    }
  }
}

// An OLE object shows as the kind its header names (as Access shows it), bytes that are no object as
// "Long binary data": never its bytes.
TEST(DatabaseOle, ObjectsNamedByTheirHeader) {
  auto header = [](std::string name, std::size_t length, std::size_t offset) {
    // Signature, the header's size (to the name's end), kind 2 (embedded), the name's and the class's
    // lengths and offsets, 4 bytes, then the name.
    std::string h = std::string{'\x15', '\x1c', char(20 + name.size() + 1), 0, 2, 0, 0, 0};
    h += std::string{char(length), 0, 1, 0, char(offset), 0, char(offset + length), 0, '\xff', '\xff', '\xff', '\xff'};
    return h + name + std::string(1, '\0') + "BM....";
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {header("Bitmap Image", 13, 20), "Bitmap Image"},
      {header("Package", 8, 20), "Package"},
      {header("Bitmap Image", 14, 20), "Long binary data"},  // the name's end past the header
      {header("Bitmap Image", 13, 4), "Long binary data"},   // the name inside the header's fields
      {header("Bit\x01map", 8, 20), "Long binary data"},
      {"BM\x36\0\0\0", "Long binary data"},
      {"", "Long binary data"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(office::OleObjectText(bytes), text);
}

// A file whose name holds letters Windows-1251 lacks opens for its tables and its queries, and a
// message names it whole.
TEST_F(DatabaseFiles, AFileNamedBeyondTheCodePageOpens) {
  const std::optional<AnsiString> name = OsNameToAnsi("Склад Σ 倉庫.mdb");
  ASSERT_TRUE(name);
  const AnsiString file = tmp_ / *name;
  std::ofstream(std::filesystem::u8path(AnsiToOsName(file)), std::ios::binary) << gridtest::ReadOs(File("nwind.mdb"));
  auto g = RecordGrid();
  g->LoadFromMDBTable(file, "Shippers");
  EXPECT_EQ(g->RowCount(), 4);
  g->LoadFromMDBSQL(file, "SELECT CompanyName FROM Shippers WHERE ShipperID = 2");
  EXPECT_EQ(GridRows(g.get()), (TRows{{"CompanyName"}, {"United Package"}}));
  std::string m = "no error";
  try {
    g->LoadFromMDBSQL(file, "SELECT Nothing FROM Shippers");
  } catch (const Exception& e) {
    m = AnsiToOsName(e.Message());
  }
  EXPECT_NE(m.find("Склад Σ 倉庫.mdb: near \"Nothing\""), std::string::npos) << m;
}

// A query that gives no row leaves the titles and nothing of the old cells: with FixedRowAlways the
// grid ends at the titles, otherwise at one empty row under them (the least a grid keeps).
TEST_F(DatabaseFiles, QueryWithoutRowsEndsAtTheTitles) {
  const AnsiString file = File("nwind.mdb");
  for (const bool always : {false, true}) {
    SCOPED_TRACE(always);
    auto g = RecordGrid();
    g->SetFixedRowAlways(always);
    g->LoadFromMDBTable(file, "Shippers");
    ASSERT_EQ(g->RowCount(), 4);
    g->LoadFromMDBSQL(file, "SELECT ShipperID, CompanyName FROM Shippers WHERE ShipperID > 99");
    TRows rows = {{"ShipperID", "CompanyName"}};
    if (!always) rows.push_back({"", ""});
    EXPECT_EQ(GridRows(g.get()), rows);
    EXPECT_EQ(g->GetFixedRowsEx(), 1);
    // The next load has its titles in the fixed row again.
    g->LoadFromMDBSQL(file, "SELECT CompanyName FROM Shippers WHERE ShipperID = 2");
    EXPECT_EQ(GridRows(g.get()), (TRows{{"CompanyName"}, {"United Package"}}));
    EXPECT_EQ(g->FixedRows(), 1);
  }
}

// TOP as Access writes it or refused naming what is wrong, the grid as it was.
TEST_F(DatabaseFiles, TopRefusedWhereSqliteHasNoPlaceForIt) {
  const AnsiString file = File("nwind.mdb");
  auto g = RecordGrid();
  g->LoadFromMDBTable(file, "Shippers");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT TOP x ProductName FROM Products", "TOP takes a whole number of rows"},
      {"SELECT TOP 2 ProductName FROM Products UNION SELECT CompanyName FROM Shippers",
       "TOP before UNION, INTERSECT or EXCEPT is not supported; put that part in a subquery"},
      {"SELECT * FROM Ümlaut", "no such table: Ümlaut"},
      // SQLite's meanings of Access's words.
      {"SELECT DISTINCTROW CategoryID FROM Products", "DISTINCTROW is not supported"},
      {"SELECT ProductName FROM Products WHERE UnitPrice > ALL (SELECT UnitPrice FROM Products WHERE CategoryID = 2)",
       "a comparison with ALL, ANY or SOME of a subquery is not supported"},
      {"SELECT ProductName FROM Products WHERE CategoryID IS 2", "IS is supported only as IS NULL and IS NOT NULL"},
      {"SELECT ProductName FROM Products WHERE ProductName IS NOT 'Chai'", "IS is supported only as IS NULL and IS NOT NULL"},
      {"SELECT ProductName FROM Products WHERE CategoryID IS DISTINCT FROM Null", "IS is supported only as IS NULL and IS NOT NULL"},
      {"SELECT mod(UnitPrice, 2) FROM Products", "mod() is not Access's: Access's Mod is an operator (a Mod b)"},
  };
  for (const auto& [sql, reason] : cases) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(Message([&] { g->LoadFromMDBSQL(file, office::CellTextFromUtf8(sql)); }),
              AnsiToUtf8(OsTextToAnsi("Cannot run the query " + sql + " on " + AnsiToOsName(file) + ": " + reason)));
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(office::CellTextToUtf8(g->GetCellEx(1, 3)), "Federal Shipping");
  }
}

// nwind.mdb with one catalog page of long values damaged as fault inputs had it: inverted (which made
// the library take 23.7 GB in some runs) or zeroed (554 MB and 6-7 s before a refusal). Each is
// loaded 10 times, each time in a process of its own limited to the reading's memory bound: every run
// refuses the file, naming the damage, and grows by less than the bound (3 x the file + 100 MB).
TEST_F(DatabaseFiles, DamagedCatalogsRefusedWithinTheBounds) {
  const std::string good = Golden("nwind.mdb");
  const long long bound = office::DatabaseBounds(static_cast<long long>(good.size())).MemoryBytes;
  struct Case {
    const char* name;
    std::size_t page;
    bool inverted;
  } cases[] = {{"page 747 inverted", 747, true}, {"page 736 zeroed", 736, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    for (std::size_t i = c.page * 2048; i < (c.page + 1) * 2048; ++i) bytes[i] = c.inverted ? static_cast<char>(~bytes[i]) : '\0';
    const AnsiString file = tmp_ / "damaged.mdb";
    WriteOs(file, bytes);
    for (int run = 0; run < 10; ++run) {
      int ends[2];
      ASSERT_EQ(pipe(ends), 0);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(ends[0]);
        // The address sanitizer's allocator cannot live under a data limit; there the growth is
        // only measured.
        if (!kAsan) {
          std::ifstream status("/proc/self/status");
          for (std::string word; status >> word;)
            if (word == "VmData:") {
              long long kb = 0;
              status >> kb;
              const rlim_t limit = static_cast<rlim_t>(kb * 1024 + bound);
              const rlimit r{limit, limit};
              setrlimit(RLIMIT_DATA, &r);
            }
        }
        const TPeakMemory memory;
        auto g = RecordGrid();
        const std::string m = Message([&] { g->LoadFromMDBTable(file, "Shippers"); });
        const std::string report = m + "\n" + std::to_string(memory.GrowthBytes());
        (void)!write(ends[1], report.data(), report.size());
        _exit(0);
      }
      close(ends[1]);
      std::string report;
      char buf[4096];
      for (ssize_t n; (n = read(ends[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
      close(ends[0]);
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << " ended with status " << status;
      const std::size_t nl = report.find('\n');
      ASSERT_NE(nl, std::string::npos);
      EXPECT_EQ(report.substr(0, nl), "Cannot read file " + AnsiToUtf8(file) +
                                          ": not a database file, or a damaged one: a long value names a page that holds no rows");
      EXPECT_LT(std::stoll(report.substr(nl + 1)), bound);
    }
  }
}

// The library's reading stops at its memory bound: a bound too small for the file ends the child
// that reads it and refuses the file; ours goes on. (The bound of progress: DatabaseChildTest.cpp.)
// The copy takes about a megabyte, and the kernel's count of a process's memory lags by up to some
// hundred kilobytes a processor the process ran on: a bound of a sixteenth of it is refused whatever
// the machine does (one near the copy's size went either way on a busy machine).
TEST_F(DatabaseFiles, LibraryStoppedAtItsBounds) {
  const AnsiString file = File("nwind.mdb");
  const std::set<std::string> all = {"orders", "order details", "customers", "products", "employees"};
  // The library is refused the memory it asks for, or stopped when it touches more.
  const std::string m = Message([&] { office::CopyDatabaseTables(file, all, {64 << 10, 60000}); });
  EXPECT_EQ(m.rfind("Cannot read file " + AnsiToUtf8(file) + ": not a database file, or a damaged one: reading it took ", 0), 0u)
      << m;
  // Within the bounds the copy holds every table named.
  EXPECT_GT(office::CopyDatabaseTables(file, all, office::DatabaseBounds(FileSize(file))).size(), 100'000u);
}

// Files whose pages are encoded or encrypted as Access does it (golden/EncryptedDatabases.py): a
// database Access 97 to 2003 encoded, which needs no password, reads as its plain file does (both
// other readers read it so); one that Access 2007 or 2013 encrypted with a password (mdb-reader reads
// it with the password) is refused as such, no longer as damaged, and the grid stays as it was.
TEST_F(DatabaseFiles, EncodedReadEncryptedRefused) {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  const std::string root = src ? src : ".";
  Output("python3 " + Arg(root + "/tests/widgets/gridservices/golden/EncryptedDatabases.py") + " " + Arg(AnsiToUtf8(tmp_.Path())));
  auto g = RecordGrid();
  struct Encoded {
    const char* file;
    AnsiString plain;
    const char* table;
  } encoded[] = {{"Encoded.mdb", File("DateTestDatabase.mdb"), "DateTest"},
                 {"Encoded97.mdb", Utf8ToAnsi(root + "/fuzz/seeds/fuzz_mdb/nwind-catalog.mdb"), "MSysObjects"}};
  for (const Encoded& c : encoded) {
    SCOPED_TRACE(c.file);
    const AnsiString file = tmp_ / c.file;
    EXPECT_EQ(MdbExportRows(file, c.table), MdbExportRows(c.plain, c.table));
    EXPECT_EQ(MdbReaderTables(file, {c.table}), MdbReaderTables(c.plain, {c.table}));
    g->LoadFromMDBTable(c.plain, c.table);
    const TRows plain = GridRows(g.get());
    g->LoadFromMDBTable(file, c.table);
    EXPECT_GT(plain.size(), 2u);
    EXPECT_EQ(GridRows(g.get()), plain);
  }
  const TRows before = GridRows(g.get());
  for (const char* name : {"Encrypted2007.accdb", "Encrypted2013.accdb"}) {
    SCOPED_TRACE(name);
    const AnsiString file = tmp_ / name;
    EXPECT_EQ(Message([&] { g->LoadFromMDBTable(file, "Asset Items"); }),
              "Cannot read file " + AnsiToUtf8(file) + ": the database is encrypted with a password (remove it in Access to read the file here)");
    EXPECT_EQ(GridRows(g.get()), before);
  }
}

// A table of the third-party writer's rows over two pages (golden/FlatRows.py): 34 rows, the first
// page's 33 and one of the second, whose 32 others are deleted. Deleted rows are skipped as both
// readers skip them, and the rows come in order, cell for cell as both give them (the GUID column is
// left to the tests of GUIDs).
TEST_F(DatabaseFiles, RowsOfTwoPagesAsBothReadersGiveThem) {
  const int rows = 34;
  const AnsiString file = tmp_ / "flat.mdb";
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  Output("python3 " + Arg(std::string(src ? src : ".") + "/tests/widgets/gridservices/golden/FlatRows.py") + " " +
         std::to_string(rows) + " " + Arg(AnsiToUtf8(file)));
  auto g = RecordGrid();
  g->LoadFromMDBSQL(file, office::CellTextFromUtf8("SELECT Код, Резервуар, Уровень, Цена, Масса, Время, Годен, Single, Note FROM Замеры"));
  const TRows ours = GridRows(g.get());
  ASSERT_EQ(ours.size(), static_cast<std::size_t>(rows) + 1);
  for (int r = 1; r <= rows; ++r) EXPECT_EQ(ours[static_cast<std::size_t>(r)][0], std::to_string(r));
  TRows exported = MdbExportRows(file, "Замеры"), read = MdbReaderTables(file, {"Замеры"})[0];
  for (TRows* theirs : {&exported, &read}) {
    for (std::vector<std::string>& row : *theirs) {
      ASSERT_EQ(row.size(), 10u);
      row.erase(row.begin() + 7);
    }
  }
  {
    SCOPED_TRACE("mdb-export");
    ExpectSameRows(ours, exported);
  }
  {
    SCOPED_TRACE("mdb-reader");
    ExpectSameRows(ours, read);
  }
}

}  // namespace

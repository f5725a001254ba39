// Access files of every kind Access writes, against two other readers (mdb-export of mdbtools and the
// npm package mdb-reader) and against what the files say of themselves (a calculated column's
// formula, a column holding Access's own text of a date). The files, packed in golden/ (their origin
// in golden/AccessFiles.md): Access 2007 to 2019 files of Jackcess' and mdb-reader's test data
// (calculated columns, Date/Time Extended, emoji, attachments, GUIDs in a Jet 3 file), Russian
// files (a coursework database; a roofing program's materials, whose table got a column after most
// of its rows were written), files of a third-party Access writer (memos of up to 250,000
// characters, 120,000 rows under Cyrillic names) and two of our own making (AccessKinds.py: Access 2016's Large Number, decimals of 28
// digits, a table named in Cyrillic).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/widgets/gridservices/DatabaseFixture.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/MdbSql.h"
#include "widgets/gridservices/MdbValues.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using namespace dbtest;
using gridtest::RecordGrid;

// The index of a column in a table's title row.
std::size_t ColumnOf(const TRows& Rows, const std::string& Name) {
  const auto at = std::find(Rows.at(0).begin(), Rows.at(0).end(), Name);
  EXPECT_NE(at, Rows.at(0).end()) << Name;
  return static_cast<std::size_t>(at - Rows.at(0).begin());
}

// A GUID as Access shows it, from mdb-export's "{6F9619FF-8B86-D011-B42D00C04FC964FF}" (its
// 4-2-2-8 grouping; with -b hex that text's bytes in hexadecimal) or mdb-reader's
// "6f9619ff-8b86-d011-b42d-00c04fc964ff".
std::string AccessGuid(std::string Text) {
  if (Text.size() == 74 && Text.rfind("7B", 0) == 0) {
    std::string bytes;
    for (std::size_t i = 0; i < Text.size(); i += 2) bytes += static_cast<char>(std::stoi(Text.substr(i, 2), nullptr, 16));
    Text = bytes;
  }
  std::string hex;
  for (char c : Text)
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (hex.size() != 32 || (Text.size() != 36 && Text.size() != 37)) return Text;
  return "{" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" + hex.substr(20) + "}";
}

// Bytes of a stored value.
std::string Bytes(std::initializer_list<int> Values) {
  std::string s;
  for (int c : Values) s += static_cast<char>(c);
  return s;
}

// Seconds since 1970 of "YYYY-MM-DD HH:MM:SS"; false for another text.
bool Seconds(const std::string& Text, long long& Value) {
  int y = 0;
  unsigned m = 0, d = 0, h = 0, mi = 0, s = 0;
  if (Text.size() != 19 || std::sscanf(Text.c_str(), "%d-%u-%u %u:%u:%u", &y, &m, &d, &h, &mi, &s) != 6) return false;
  const std::chrono::sys_days day{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
  Value = day.time_since_epoch().count() * 86400LL + h * 3600 + mi * 60 + s;
  return true;
}

// Whether Theirs is Ours, a date and time before 30 December 1899, with the time of day taken
// back from the date instead of forward (a negative day count with its fraction read as one
// number); Access counts the time of day forward from the date on both sides of that day.
bool TimeTakenBack(const std::string& Ours, const std::string& Theirs) {
  long long ours = 0, theirs = 0;
  if (!Seconds(Ours, ours) || !Seconds(Theirs, theirs) || ours >= -2209161600LL) return false;
  const long long day = ours - ((ours % 86400) + 86400) % 86400;
  return ours != day && theirs == 2 * day - ours;
}

// Access's own text of a date ("6/14/2021 10:45:12.3456789 PM", "6/17/2020") as we write dates.
std::string AccessDateText(const std::string& Text) {
  int m = 0, d = 0, y = 0, h = 0, mi = 0, s = 0, n = 0;
  char half[3] = {};
  char fraction[16] = {};
  const int got = std::sscanf(Text.c_str(), "%d/%d/%d %d:%d:%d.%15[0-9] %2s%n", &m, &d, &y, &h, &mi, &s, fraction, half, &n);
  if (got < 3) return Text;
  if (got >= 8) h = h % 12 + (std::string(half) == "PM" ? 12 : 0);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, mi, s);
  std::string f = fraction;
  while (!f.empty() && f.back() == '0') f.pop_back();
  return std::string(buf) + (f.empty() ? "" : "." + f);
}

// Every table of the files as the two readers give it, where they read the file right; where one
// does not, the test shows its fault and what is shown instead:
// - mdb-export: Large Number columns empty; emoji as "??"; GUIDs grouped 4-2-2-8; an attachment
//   column as its hidden table's key; a memo cut at its bind size (199,999 bytes of 250,000); dates
//   before 1900 as "1900-01-00".
// - mdb-reader: a date and time before 30 December 1899 with the time taken back from the date
//   (Access counts it forward: -94.43 is 27 September 1899 10:19:15, not 26 September 13:40:45).
// - both: a column added to materials.mdb's ProfiName after most of its rows were written: a row of
//   6 or 8 columns holds no 9th, but both read its place, the start of the row's text, as a number
//   (-257 for the bytes FF FE that begin a compressed text; 1055 for a text starting with "П").
// Columns whose values the files' own texts and formulas check (calculated columns, dates before
// 1900 that mdb-reader moves by their time of day) are compared in the tests after this one.
struct TKindsCase {
  const char* file;
  std::vector<std::string> tables;   // none: every table the file lists
  std::vector<std::string> skipped;  // columns checked by a test of their own
  std::map<std::string, int> faults;  // what each reader gets wrong, counted
};

const std::vector<std::string> kCalculated = {"LastFirst",    "LastFirstLen", "MonthlySalary", "IsRich",    "AllNames",  "WeeklySalary",
                                              "SalaryTest",   "BoolTest",     "DecimalTest",   "FloatTest", "BigNumTest"};

const TKindsCase kKindsCases[] = {
    {"Kursovoi05102011.accdb", {}, {}, {}},
    {"KursovoiCyrillic.accdb", {}, {}, {}},
    // Jet 3: a table of each kind (its tables *_desc hold the same rows in another order).
    {"testIndexCodesV1997.mdb",
     {"Table1", "Table2", "Table3", "Table4", "Table5", "Table6", "Table8", "Table9", "Table10", "Table11", "Table12", "Table13",
      "Table14", "Table15"},
     {},
     {{"mdb-export: GUID grouped 4-2-2-8", 20},
      {"mdb-export: dates before 1900 as 1900-01-00", 5},
      {"mdb-reader: time of day before 1899 taken back", 2}}},
    {"testEmoticonsV2010.accdb", {}, {}, {{"mdb-export: emoji as ??", 80}}},
    {"test_data_V2016_attachments.accdb", {"Table1"}, {}, {{"mdb-export: attachments as the hidden table's key", 3}}},
    {"materials.mdb",
     {},
     {},
     // 35 of them -257
     {{"mdb-export: added column read from other bytes", 38}, {"mdb-reader: added column read from other bytes", 6}}},
    // The memo of 250,000 characters.
    {"long-memos.mdb", {}, {}, {{"mdb-export: memo cut at its bind size", 1}}},
    {"extDateTestV2019.accdb", {}, {"DateExt", "DateNormal", "DateNormalCalc"}, {}},
    {"calcFieldTestV2010.accdb", {}, kCalculated, {}},
    {"AccessKinds.accdb", {}, kCalculated, {{"mdb-export: Large Number empty", 4}}},
};

void PrintTo(const TKindsCase& Case, std::ostream* Out) { *Out << Case.file; }

class DatabaseKinds : public DatabaseFiles, public ::testing::WithParamInterface<TKindsCase> {};

TEST_P(DatabaseKinds, EveryTableAsTheReadersGiveIt) {
  const TKindsCase& c = GetParam();
  auto g = RecordGrid();
  std::map<std::string, int> faults;  // what each reader got wrong, counted
  {
    const AnsiString file = File(c.file);
    std::vector<std::string> tables = c.tables;
    if (tables.empty())
      for (const TRows::value_type& t : ParseCsv(Output("mdb-tables -1 " + Arg(AnsiToUtf8(file))))) tables.push_back(t.at(0));
    const std::vector<TRows> read = MdbReaderTables(file, tables);
    for (std::size_t t = 0; t < tables.size(); ++t) {
      SCOPED_TRACE(std::string(c.file) + " " + tables[t]);
      g->LoadFromMDBTable(file, office::CellTextFromUtf8(tables[t]));
      TRows ours = GridRows(g.get());
      // A table without rows leaves one empty row under the titles (the least a grid keeps).
      if (ours.size() == 2 && std::all_of(ours[1].begin(), ours[1].end(), [](const std::string& c) { return c.empty(); })) ours.pop_back();
      const TRows exported = MdbExportRows(file, tables[t]);
      for (const auto& [name, given] : {std::pair{"mdb-export", exported}, std::pair{"mdb-reader", read[t]}}) {
        SCOPED_TRACE(name);
        const bool exporter = std::string(name) == "mdb-export";
        TRows theirs = given;
        ASSERT_EQ(theirs.size(), ours.size());
        ASSERT_FALSE(theirs.empty());
        for (std::size_t r = 1; r < theirs.size(); ++r)
          for (std::size_t k = 0; k < theirs[r].size() && k < ours[r].size(); ++k) {
            std::string& cell = theirs[r][k];
            const std::string& mine = ours[r][k];
            const std::string& column = theirs[0][k];
            auto fault = [&](bool seen, const char* what) {
              EXPECT_TRUE(seen) << "row " << r << " " << column << ": ours \"" << mine << "\", theirs \"" << cell << "\"";
              ++faults[std::string(name) + ": " + what];
              cell = mine;
            };
            if (std::find(c.skipped.begin(), c.skipped.end(), column) != c.skipped.end()) {
              cell = mine;
            } else if (cell != mine && AccessGuid(cell) == mine) {
              cell = mine;
              if (exporter) ++faults["mdb-export: GUID grouped 4-2-2-8"];
            } else if (exporter && cell.empty() && column == "Salary" && std::string(c.file) == "AccessKinds.accdb") {
              fault(!mine.empty(), "Large Number empty");
            } else if (exporter && mine.find("\xF0") != std::string::npos) {
              // Each character past U+FFFF (four bytes of UTF-8) is two question marks there.
              std::string marked;
              for (std::size_t i = 0; i < mine.size(); ++i)
                if (static_cast<unsigned char>(mine[i]) >= 0xF0) marked += "??", i += 3;
                else marked += mine[i];
              fault(cell == marked, "emoji as ??");
            } else if (exporter && column == "Attachments") {
              fault(cell == std::to_string(r), "attachments as the hidden table's key");
            } else if (exporter && column == "Body" && cell != mine) {
              fault(cell.size() < mine.size() && mine.compare(0, cell.size(), cell) == 0, "memo cut at its bind size");
            } else if (column == "LENTYPE" && mine.empty() && !cell.empty()) {
              // The row holds 6 or 8 columns, the column is the 9th: its place holds the row's text.
              fault(true, "added column read from other bytes");
            } else if (exporter && cell == "1900-01-00 00:00:00") {
              fault(mine < "1900", "dates before 1900 as 1900-01-00");
            } else if (!exporter && cell != mine && TimeTakenBack(mine, cell)) {
              ++faults["mdb-reader: time of day before 1899 taken back"];
              cell = mine;
            } else if (!exporter && cell != mine && cell.find("\xEF\xBF\xBD") != std::string::npos) {
              // A byte the code page leaves undefined: U+FFFD there, "?" here and in mdb-export.
              std::string replaced = cell;
              for (std::size_t at; (at = replaced.find("\xEF\xBF\xBD")) != std::string::npos;) replaced.replace(at, 3, "?");
              if (replaced == mine) cell = mine;
            }
          }
        ExpectSameRows(ours, theirs);
      }
    }
  }
  // The faults the old copy showed on the file, counted as they were found.
  EXPECT_EQ(faults, c.faults);
}

INSTANTIATE_TEST_SUITE_P(Files, DatabaseKinds, ::testing::ValuesIn(kKindsCases), [](const auto& Info) {
  std::string name;
  for (const char* p = Info.param.file; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
});

// Calculated columns (Access 2010) as their formulas give them from the other columns of the row,
// which both readers miss (0, 268435456, blanks, "I䀀夀"): the stored result behind its header, of
// the kind the column's ResultType names (a currency result in a column of doubles, a single in a
// column of decimals), decimals of every digit, a NULL result empty.
TEST_F(DatabaseFiles, CalculatedColumnsAsTheirFormulasGiveThem) {
  auto g = RecordGrid();
  g->LoadFromMDBTable(File("calcFieldTestV2010.accdb"), "Table1");
  const TRows rows = GridRows(g.get());
  ASSERT_EQ(rows.size(), 5u);
  auto number = [](const std::string& Text) { return std::strtod(Text.c_str(), nullptr); };
  for (std::size_t r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    auto cell = [&](const char* Column) { return rows[r][ColumnOf(rows, Column)]; };
    const double salary = number(cell("Salary"));
    EXPECT_EQ(cell("LastFirst"), cell("LastName") + ", " + cell("FirstName"));
    EXPECT_EQ(cell("LastFirstLen"), std::to_string(cell("LastFirst").size()));
    // Currency keeps 4 digits after the point.
    EXPECT_EQ(number(cell("MonthlySalary")), std::round(salary / 12 * 1e4) / 1e4);
    // A calculated Yes/No as Access stores Yes: -1.
    EXPECT_EQ(cell("IsRich"), salary > 100000 ? "-1" : "0");
    EXPECT_EQ(cell("AllNames"), cell("LastName") + ", " + cell("FirstName") + "=" + cell("LastFirst"));
    EXPECT_NEAR(number(cell("WeeklySalary")), salary / 52, 1e-10 * std::max(1.0, salary / 52));
    EXPECT_EQ(cell("SalaryTest"), cell("Salary"));
    EXPECT_EQ(cell("BoolTest"), "-1");
    EXPECT_EQ(cell("DecimalTest"), cell("Popularity"));
    EXPECT_EQ(static_cast<float>(number(cell("FloatTest"))), static_cast<float>(salary * 0.13 / number(cell("DecimalTest"))));
    const double big = salary * number(cell("MonthlySalary")) / number(cell("DecimalTest")) * 34.12342134;
    EXPECT_NEAR(number(cell("BigNumTest")), big, 1e-12 * std::fabs(big));
  }
  // Every stored digit: 102030405060.654321 through a double was 102030405060.654.
  EXPECT_EQ(rows[4][ColumnOf(rows, "DecimalTest")], "102030405060.654321");
  EXPECT_EQ(rows[1][ColumnOf(rows, "BigNumTest")], "56505085819.42479129657228018");
}

// Date/Time Extended (Access 2019), which mdb-export leaves empty, as the file's own column of
// Access's text of it (DateExtStr) says, to the tenth of a microsecond and back to the year 100;
// the plain date column to the second; a calculated copy of it as the date (both readers: 30
// December 1899); and a row without a date empty in all three.
TEST_F(DatabaseFiles, ExtendedDatesAsAccessWroteThem) {
  auto g = RecordGrid();
  g->LoadFromMDBTable(File("extDateTestV2019.accdb"), "Table1");
  const TRows rows = GridRows(g.get());
  ASSERT_EQ(rows.size(), 10u);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    auto cell = [&](const char* Column) { return rows[r][ColumnOf(rows, Column)]; };
    const std::string access = AccessDateText(cell("DateExtStr"));
    EXPECT_TRUE(SameCell(cell("DateExt"), access)) << cell("DateExt") << " " << access;
    EXPECT_TRUE(SameCell(cell("DateNormal"), access.substr(0, 19))) << cell("DateNormal");
    EXPECT_EQ(cell("DateNormalCalc"), cell("DateNormal"));
  }
  EXPECT_EQ(rows[6][ColumnOf(rows, "DateExt")], "2021-06-14 22:45:12.3456789");
  EXPECT_EQ(rows[9][ColumnOf(rows, "DateExt")], "0100-06-14 12:45:00.1234567");
  EXPECT_EQ(rows[5], (std::vector<std::string>{"5", "row5", "", "", "", ""}));
}

// Queries see every value whole and compare as Access does: LIKE and names fold Cyrillic letters,
// decimals compare and order as the exact numbers they are, and a memo's text is whole.
TEST_F(DatabaseFiles, QueriesAsAccessRunsThem) {
  struct Case {
    const char* file;
    const char* sql;
    TRows rows;
  } cases[] = {
      // LIKE 'стул%' found nothing, FROM средства was "no such table" (SQLite folds A to Z only).
      {"Kursovoi05102011.accdb", "SELECT код, NameSredstva FROM SREDSTVA WHERE namesredstva LIKE 'стул%' ORDER BY [КОД]",
       {{"Код", "NameSredstva"}, {"3", "Стул"}, {"4", "Стул"}}},
      {"KursovoiCyrillic.accdb", "SELECT s.КОД, count(*) AS n FROM средства s JOIN [СРЕДСТВА] t ON t.код = s.Код WHERE s.NameSredstva LIKE 'СТУЛ' GROUP BY s.код",
       {{"Код", "n"}, {"3", "1"}, {"4", "1"}}},
      {"KursovoiCyrillic.accdb", "SELECT count(*) AS n, sum(price) AS p FROM \"Средства\" WHERE Price > 9.5 AND Price < 10.5",
       {{"n", "p"}, {"2", "20"}}},
      // The third-party writer's 120,000 rows under Cyrillic names: a decimal(28,4), currency, a GUID.
      {"flat-rows-120000.mdb", "SELECT count(*) AS n, sum(масса) AS m, max(Цена) AS c FROM замеры WHERE масса = 5.5 AND цена > 12",
       {{"n", "m", "c"}, {"120000", "660000", "12.34"}}},
      {"flat-rows-120000.mdb", "SELECT Ключ, Note FROM [ЗАМЕРЫ] WHERE код = 7",
       {{"Ключ", "Note"}, {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", ""}}},
      // Decimals of 28 digits ordered and compared as numbers, exactly (as doubles 1e22 - 1e-6 and
      // 1e22 are one number); MIN and MAX keep every digit.
      {"AccessKinds.accdb", "SELECT ID, Popularity FROM Table1 WHERE Popularity > 0.0000001 ORDER BY Popularity DESC",
       {{"ID", "Popularity"}, {"1", "1234567890123456789012.345678"}, {"3", "0.0123"}, {"4", "0.000001"}}},
      // A number of more digits than a double holds compares exactly written as a text: SQLite
      // reads -9999999999999999999999.999998 in the query as the double -1e22.
      {"AccessKinds.accdb",
       "SELECT min(Popularity) AS a, max(Popularity) AS b, count(*) AS n FROM Table1 WHERE Popularity < '-9999999999999999999999.999998'",
       {{"a", "b", "n"}, {"-9999999999999999999999.999999", "-9999999999999999999999.999999", "1"}}},
      {"AccessKinds.accdb", "SELECT count(*) AS n FROM Table1 WHERE Popularity < -9999999999999999999999.999998", {{"n"}, {"0"}}},
      {"AccessKinds.accdb", "SELECT ID, Salary FROM Table1 WHERE Salary >= 10000000000", {{"ID", "Salary"}, {"1", "10000000000"}}},
      // The memo of 250,000 characters whole, to its last word.
      {"long-memos.mdb", "SELECT ID, length(Body) AS n FROM Memos WHERE Body LIKE '%ipsum23736 ips' ORDER BY ID",
       {{"ID", "n"}, {"4", "250000"}}},
      {"long-memos.mdb", "SELECT ID, length(Body) AS n FROM Memos WHERE Body LIKE '% ЗАМЕЧАНИЕ2935 %'", {{"ID", "n"}, {"7", "40000"}}},
      {"test_data_V2016_attachments.accdb", "SELECT ID FROM Table1 WHERE Attachments LIKE '%ATTACHMENT3.TXT'", {{"ID"}, {"3"}}},
  };
  auto g = RecordGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    g->LoadFromMDBSQL(File(c.file), office::CellTextFromUtf8(c.sql));
    EXPECT_EQ(GridRows(g.get()), c.rows);
  }
}

// The values of each kind from their bytes, as the copy keeps them: a table of stored bytes.
TEST(DatabaseValues, KindsFromTheirBytes) {
  using office::TStoredValue;
  namespace t = office::mdbtype;
  const std::string money = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  struct Case {
    unsigned type;
    std::string bytes;
    unsigned scale;
    bool calculated;
    TStoredValue::TKind kind;  // Null: not readable
    std::string text;          // of a text, decimal or date; a number's as %.15g
  } cases[] = {
      {t::BigInt, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80}), 0, false, TStoredValue::Whole, "-9223372036854775808"},
      {t::Money, money, 0, false, TStoredValue::Decimal, "922337203685477.5807"},
      {t::Money, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80}), 0, false, TStoredValue::Decimal, "-922337203685477.5808"},
      {t::Money, Bytes({0xD0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0, false, TStoredValue::Decimal, "-0.0048"},
      {t::Money, std::string(7, '\0'), 0, false, TStoredValue::Null, ""},
      // Jet's decimal: the sign, four 32-bit words from the highest; 28 digits, the scale's after the point.
      {t::Numeric, Bytes({0x80, 0, 0, 0, 0, 0x5E, 0xCE, 0x4F, 0x20, 0x61, 0x02, 0x25, 0x3E, 0xFF, 0xFF, 0xFF, 0x0F}), 6, false,
       TStoredValue::Decimal, "-9999999999999999999999.999999"},
      {t::Numeric, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0}), 3, false, TStoredValue::Decimal, "0.005"},
      {t::Numeric, Bytes({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 2, false, TStoredValue::Decimal, "0.00"},
      {t::Numeric, std::string(17, '\0'), 29, false, TStoredValue::Null, ""},
      // A calculated decimal: an OLE DECIMAL (scale, sign, high, low, middle 32 bits).
      {t::Numeric, Bytes({14, 0, 6, 0, 0, 0, 0, 0, 0xF1, 0xF4, 0xED, 0xE1, 0x1C, 0x7C, 0x6A, 0x01}), 0, true, TStoredValue::Decimal,
       "102030405060.654321"},
      {t::Numeric, Bytes({14, 0, 16, 0x80, 0, 0, 0, 0, 0xEC, 0x04, 0xB0, 0x1F, 0xE7, 0xAE, 0, 0}), 0, true, TStoredValue::Decimal,
       "-0.0192307692307692"},
      {t::Numeric, Bytes({14, 0, 29, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 0, true, TStoredValue::Null, ""},
      {t::Boolean, Bytes({0xFF}), 0, true, TStoredValue::Whole, "-1"},
      {t::Single, Bytes({0x9A, 0x99, 0x19, 0x3E}), 0, false, TStoredValue::Number, "0.15"},
      {t::Guid, Bytes({0xFF, 0x19, 0x96, 0x6F, 0x86, 0x8B, 0x11, 0xD0, 0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF}), 0, false,
       TStoredValue::Text, "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
      // Date/Time Extended: days since 1 January 1, ticks of 100 ns since midnight.
      {t::DateTimeExtended, "0000000000000737592:0000000000000000000:7" + std::string(1, '\0'), 0, false, TStoredValue::Date,
       "2020-06-17 00:00:00"},
      {t::DateTimeExtended, "0000000000000000000:0000000000000000001:7" + std::string(1, '\0'), 0, false, TStoredValue::Date,
       "0001-01-01 00:00:00.0000001"},
      {t::DateTimeExtended, "0000000000003652058:0000000863999999999:7" + std::string(1, '\0'), 0, false, TStoredValue::Date,
       "9999-12-31 23:59:59.9999999"},
      {t::DateTimeExtended, "0000000000003652059:0000000000000000000:7" + std::string(1, '\0'), 0, false, TStoredValue::Null, ""},
      {t::DateTimeExtended, "0000000000000737592:0000000864000000000:7" + std::string(1, '\0'), 0, false, TStoredValue::Null, ""},
      {t::DateTimeExtended, "000000000000073759x:0000000000000000000:7" + std::string(1, '\0'), 0, false, TStoredValue::Null, ""},
      {t::DateTime, Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x7F}), 0, false, TStoredValue::Null, ""},
      {0x15, "abcd", 0, false, TStoredValue::Null, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(office::HexText(c.bytes));
    TStoredValue v;
    const bool read = office::FixedValue(c.type, c.bytes, c.scale, c.calculated, v);
    EXPECT_EQ(read, c.kind != TStoredValue::Null);
    if (!read) continue;
    EXPECT_EQ(v.Kind, c.kind);
    char buf[64];
    if (v.Kind == TStoredValue::Number) std::snprintf(buf, sizeof buf, "%.15g", v.NumberValue);
    if (v.Kind == TStoredValue::Whole) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.WholeValue));
    EXPECT_EQ(v.Kind == TStoredValue::Number || v.Kind == TStoredValue::Whole ? std::string(buf) : v.TextValue, c.text);
  }
}

// Jet 4 texts: UTF-16, surrogate pairs whole, compressed texts (FF FE, then one byte a character, a
// zero byte switching to two bytes a character and back); what no text can be shows U+FFFD.
TEST(DatabaseValues, Jet4Texts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Bytes({'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 'a', 0}), "a😀a"},
      // Compressed: "П", "р" in two bytes each, " " in one, "М" in two, "MP" in one.
      {Bytes({0xFF, 0xFE, 0, 0x1F, 0x04, 0x40, 0x04, 0, ' ', 0, 0x1C, 0x04, 0, 'M', 'P'}), "Пр МMP"},
      {Bytes({0xFF, 0xFE, 'a', 'b', 'c'}), "abc"},
      // A unit whose low byte is 0 (U+DE00) cannot stand in a compressed text: Access writes such texts whole.
      {Bytes({0xFF, 0xFE, 0, 0x3D, 0xD8, 0x01, 0xDE, 0, '!'}), "😁!"},
      {Bytes({0x3D, 0xD8, '!', 0}), "\xEF\xBF\xBD!"},  // half a pair
      {Bytes({0xFF, 0xFE, 0, 0x41}), "\xEF\xBF\xBD"},  // half a character
      {Bytes({'A', 0, 'B'}), "A\xEF\xBF\xBD"},
      {"", ""},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(office::Jet4Text(bytes), text) << office::HexText(bytes);
}

// Shown as the grid shows them: decimals with every digit but the zeros that end them, in the
// platform's decimal separator; dates with their fraction of a second.
TEST(DatabaseValues, ShownAsTheGridShowsThem) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Russian();
  using office::TStoredValue;
  const std::vector<std::pair<TStoredValue, std::string>> cases = {
      {{TStoredValue::Decimal, 0, 0, "12.3400"}, "12,34"},
      {{TStoredValue::Decimal, 0, 0, "-0.000100"}, "-0,0001"},
      {{TStoredValue::Decimal, 0, 0, "5.0000"}, "5"},
      {{TStoredValue::Decimal, 0, 0, "100"}, "100"},
      {{TStoredValue::Decimal, 0, 0, "1234567890123456789012.345678"}, "1234567890123456789012,345678"},
      {{TStoredValue::Date, 0, 0, "2021-06-14 22:45:12.3456789"}, "14.06.2021 22:45:12,3456789"},
      {{TStoredValue::Date, 0, 0, "2020-06-17 00:00:00"}, "17.06.2020"},
      // Midnight with a fraction: the time is shown before it (it was "28.02.0100,000001").
      {{TStoredValue::Date, 0, 0, "0100-02-28 00:00:00.000001"}, "28.02.0100 0:00:00,000001"},
      {{TStoredValue::Date, 0, 0, "1899-12-30 00:00:00.5"}, "0:00:00,5"},
      {{TStoredValue::Whole, -5, 0, ""}, "-5"},
      {{TStoredValue::Text, 0, 0, "a😀a"}, office::CellTextFromUtf8("a😀a")},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(office::ShownText(value), text) << value.TextValue;
  FormatSettings = saved;
}

// LIKE as Access takes it: letter case folded in every alphabet, % and _ and ESCAPE as in SQLite.
TEST(DatabaseSql, LikeFoldsEveryAlphabet) {
  struct Case {
    const char* pattern;
    const char* text;
    char32_t escape;
    bool matches;
  } cases[] = {
      {"стул%", "Стул офисный", 0, true},   {"%ЁЛКА%", "новогодняя ёлка", 0, true}, {"ΣΟΦΙΑ", "σοφια", 0, true},
      {"σοφιας", "ΣΟΦΙΑΣ", 0, true},        {"straße", "STRASSE", 0, false},         {"_тул", "Стул", 0, true},
      {"%a%b%c%", "xxaxxbxxcxx", 0, true},  {"%a%b%c", "xxaxxbxxcxx", 0, false},     {"a%", "", 0, false},
      {"%", "", 0, true},                   {"100!%", "100%", U'!', true},             {"100!%", "1000", U'!', false},
      {"a!_b", "a_b", U'!', true},          {"a!_b", "axb", U'!', false},              {"ab!", "ab", U'!', false},
      {"%%%%%%%%%%%%%%%%%%%%b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0, false},
      // Access's character lists: one of, none of, ranges in the collation's order (Ё within А-Я),
      // "-" first or last itself, wildcards and "[" bracketed as themselves, "[]" as nothing.
      {"[вк]%", "Кулер", 0, true},          {"[вк]%", "блок", 0, false},             {"[!вк]%", "блок", 0, true},
      {"[!вк]%", "Видеокарта", 0, false},   {"[а-я]%", "ЁЛКА", 0, true},              {"[а-е]%", "ёлка", 0, false},
      {"[а-е]%", "Ель", 0, true},            {"[а-е]%", "ЖЕЛЕЗО", 0, false},
      {"[A-Z0-9]x", "5X", 0, true},         {"[-a]", "-", 0, true},                  {"[a-]", "-", 0, true},
      {"[a-c]", "-", 0, false},             {"100[%]", "100%", 0, true},             {"100[%]", "1000", 0, false},
      {"a[_]b", "a_b", 0, true},            {"a[_]b", "axb", 0, false},              {"[[]x]", "[x]", 0, true},
      {"a[]b", "ab", 0, true},              {"a]b", "A]B", 0, true},                 {"[!a]", "", 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(office::LikeMatches(c.pattern, c.text, c.escape), c.matches) << c.pattern << " " << c.text;
  for (const char* none : {"[abc", "a[", "[я-а]", "[z-a]%"}) EXPECT_EQ(office::LikePattern(none, "abc", 0), -1) << none;
  EXPECT_EQ(office::FoldedName("Замеры"), office::FoldedName("ЗАМЕРЫ"));
  EXPECT_EQ(office::FoldedName("Order Details"), "order details");
  EXPECT_NE(office::FoldedName("Замеры"), office::FoldedName("Замер"));
}

// Exact decimals ordered as numbers, to the last digit; numbers before other texts.
TEST(DatabaseSql, DecimalsComparedExactly) {
  const std::vector<std::pair<const char*, const char*>> ascending = {
      {"-9999999999999999999999.999999", "-9999999999999999999999.999998"},
      {"-1", "-0.5"},
      {"-0.5", "0"},
      {"0.0000", "0.000001"},
      {"9.5", "10"},
      {"12.34", "100"},
      {"1e21", "1234567890123456789012.345678"},
      {"10000000000000000000000", "10000000000000000000000.000001"},
      {"100", "abc"},
      {"", "abc"},  // an empty text is no number (fuzz_mdb_values: it was compared as bytes at no address)
      {"abc", "abd"},
  };
  for (const auto& [a, b] : ascending) {
    EXPECT_LT(office::CompareDecimalTexts(a, b), 0) << a << " " << b;
    EXPECT_GT(office::CompareDecimalTexts(b, a), 0) << a << " " << b;
  }
  for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{{"12.3400", "12.34"}, {"0", "-0.000"}, {"5.5", "5.50"}, {"1e3", "1000.0"}, {"", ""}})
    EXPECT_EQ(office::CompareDecimalTexts(a, b), 0) << a << " " << b;
}

}  // namespace

namespace {

// Access's version history of an append-only memo, a complex column whose kind keeps a memo and a
// date, is left out as Access keeps it hidden (it showed "(cannot be read)" in every row). No file
// here holds one: the attachment column of mdb-reader's test file stands in for it once its kind,
// which keeps a memo (FileURL) and a date (FileTimeStamp) too, is named otherwise in the catalog.
TEST_F(DatabaseFiles, VersionHistoryLeftOut) {
  std::string bytes = gridtest::ReadOs(File("test_data_V2016_attachments.accdb"));
  const std::string name = "MSysComplexType_Attachment", renamed = "MSysComplexType_Attachmenx";
  auto utf16 = [](const std::string& s) {
    std::string u;
    for (char c : s) u += std::string{c, '\0'};
    return u;
  };
  const std::size_t at = bytes.find(utf16(name));
  ASSERT_EQ(at / 4096, 17u);  // the catalog's row
  bytes.replace(at, 2 * name.size(), utf16(renamed));
  const AnsiString file = tmp_ / "history.accdb";
  gridtest::WriteOs(file, bytes);
  TRows read = MdbReaderTables(File("test_data_V2016_attachments.accdb"), {"Table1"}).at(0);
  const auto attachments = static_cast<long>(ColumnOf(read, "Attachments"));
  for (auto& row : read) row.erase(row.begin() + attachments);
  auto g = RecordGrid();
  g->LoadFromMDBTable(file, "Table1");
  ExpectSameRows(GridRows(g.get()), read);
}

}  // namespace

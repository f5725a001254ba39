#pragma once
// The database tests' fixture: the golden files in a scratch folder, the tables as two other readers
// give them (mdb-export of mdbtools, and the npm package mdb-reader, which scripts/setup installs)
// and a comparison of cells that knows how each writes numbers and dates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TempFolder.h"
#include "tests/ShellOutput.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace dbtest {

using TRows = std::vector<std::vector<std::string>>;

// A shell word.
inline std::string Arg(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What a command of another program writes; a test failure when it fails.
inline std::string Output(const std::string& Command) {
  int status = 0;
  const std::string out = ShellOutput(Command, &status);
  EXPECT_EQ(status, 0) << Command;
  return out;
}

// CSV as mdb-export and sqlite3 write it (quotes doubled inside quotes, line breaks kept, LF or CRLF
// between records).
inline TRows ParseCsv(std::string_view Text) {
  TRows rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;  // any: the record has begun
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    any = any || (c != '\n' && c != '\r') || quoted;
    if (quoted) {
      if (c != '"') field += c;
      else if (i + 1 < Text.size() && Text[i + 1] == '"') field += '"', ++i;
      else quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field), field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      row.push_back(field), field.clear();
      rows.push_back(row), row.clear();
      any = false;
    } else {
      field += c;
    }
  }
  if (any) row.push_back(field), rows.push_back(row);
  return rows;
}

// The grid's cells as UTF-8 (Unicode cells decoded), every row.
inline TRows GridRows(TAdvStringGrid* g) {
  TRows rows;
  for (int r = 0; r < g->RowCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < g->ColCount(); ++c) rows.back().push_back(office::CellTextToUtf8(g->GetCellEx(c, r)));
  }
  return rows;
}

// A cell of ours against the other program's text: texts byte for byte, numbers as numbers ("18" is
// mdb-export's "18.0000"; a single-precision number as either writes it, "0.15000001" or
// "0.15000000596046448"), dates as the grid shows them: "YYYY-MM-DD HH:MM:SS" without a time of
// midnight, without the date of a time alone.
inline bool SameCell(const std::string& Ours, const std::string& Theirs) {
  if (Ours == Theirs) return true;
  // mdb-export's Yes/No words (-B): Access's Yes is -1.
  if (Theirs == "TRUE" || Theirs == "FALSE") return Ours == (Theirs == "TRUE" ? "-1" : "0");
  char* end = nullptr;
  const double theirs = std::strtod(Theirs.c_str(), &end);
  if (!Theirs.empty() && *end == '\0') {
    const double ours = std::strtod(Ours.c_str(), &end);
    return !Ours.empty() && *end == '\0' &&
           (std::fabs(ours - theirs) <= 1e-9 * std::max(1.0, std::fabs(theirs)) || static_cast<float>(ours) == static_cast<float>(theirs));
  }
  if (Theirs.size() == 19 && Theirs[4] == '-' && Theirs[10] == ' ') {
    if (Theirs.substr(11) == "00:00:00") return Ours == Theirs.substr(0, 10);
    if (Theirs.substr(0, 10) == "1899-12-30") return Ours == Theirs.substr(11);
  }
  return false;
}

inline void ExpectSameRows(const TRows& Ours, const TRows& Theirs) {
  ASSERT_EQ(Ours.size(), Theirs.size());
  for (std::size_t r = 0; r < Ours.size(); ++r) {
    ASSERT_EQ(Ours[r].size(), Theirs[r].size()) << "row " << r;
    for (std::size_t c = 0; c < Ours[r].size(); ++c)
      EXPECT_TRUE(SameCell(Ours[r][c], Theirs[r][c])) << "row " << r << " column " << c << ": ours \"" << Ours[r][c] << "\", theirs \""
                                                      << Theirs[r][c] << "\"";
  }
}

inline constexpr const char* kIsoDates = " -D '%Y-%m-%d %H:%M:%S' -T '%Y-%m-%d %H:%M:%S' ";

// A table as mdb-export gives it: bytes in hex, dates as "YYYY-MM-DD HH:MM:SS", Yes/No as TRUE and
// FALSE (its 1 would be no Access value).
inline TRows MdbExportRows(const AnsiString& File, const std::string& Table) {
  return ParseCsv(Output("mdb-export -B -b hex" + std::string(kIsoDates) + Arg(AnsiToUtf8(File)) + " " + Arg(Table)));
}

// Tables of a file as the npm package mdb-reader reads them (mdb-reader/MdbReaderTable.mjs says how
// they are written: as mdb-export's above, but an empty text is "" and attachments are their file
// names). One run of node reads them all: it takes half a second to start.
inline std::vector<TRows> MdbReaderTables(const AnsiString& File, const std::vector<std::string>& Tables) {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  std::string command = "node " + Arg(std::string(src ? src : ".") + "/tests/widgets/gridservices/mdb-reader/MdbReaderTable.mjs");
  command += " " + Arg(AnsiToUtf8(File));
  for (const std::string& t : Tables) command += " " + Arg(t);
  std::vector<TRows> tables(1);
  for (std::vector<std::string>& row : ParseCsv(Output(command))) {
    if (row == std::vector<std::string>{"\f"}) tables.emplace_back();
    else tables.back().push_back(std::move(row));
  }
  tables.pop_back();
  EXPECT_EQ(tables.size(), Tables.size()) << command;
  tables.resize(Tables.size());
  return tables;
}

class DatabaseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FormatSettings;
    // Numbers and dates as the other programs write them.
    FormatSettings = TFormatSettings::Russian();
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.DateSeparator = '-';
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.LongTimeFormat = "hh:nn:ss";
  }
  void TearDown() override { FormatSettings = saved_; }

  // A golden database file in the scratch folder; one kept packed (Name.xz) is unpacked.
  AnsiString File(const char* Name) {
    const AnsiString file = tmp_ / Name;
    if (FileExists(file)) return file;
    const char* src = std::getenv("RK4T_SOURCE_DIR");
    const std::string packed = std::string(src ? src : ".") + "/tests/widgets/gridservices/golden/" + Name + ".xz";
    if (FileExists(AnsiString(packed))) Output("xz -dc " + Arg(packed) + " > " + Arg(AnsiToUtf8(file)));
    else gridtest::WriteOs(file, gridtest::Golden(Name));
    return file;
  }

  // sqlite3's database of the file's tables as mdb-export exports them.
  AnsiString Reference(const char* Name) {
    const AnsiString ref = tmp_ / (std::string(Name) + ".sqlite");
    if (FileExists(ref)) return ref;
    const std::string file = Arg(AnsiToUtf8(File(Name))), db = Arg(AnsiToUtf8(ref));
    Output("mdb-schema " + file + " sqlite | sqlite3 " + db);
    for (const TRows::value_type& t : ParseCsv(Output("mdb-tables -1 " + file)))
      Output("mdb-export -I sqlite -b strip" + std::string(kIsoDates) + file + " " + Arg(t.at(0)) + " | sqlite3 " + db);
    return ref;
  }

  TempFolder tmp_;
  TFormatSettings saved_;
};

// The same fixture under other suite names: the sanitizer tree runs each suite as one test with a
// bound of its own, and the database cases together outrun one.
class DatabaseQueries : public DatabaseFiles {};
class DatabaseDamage : public DatabaseFiles {};
class DatabaseLargeFiles : public DatabaseFiles {};

}  // namespace dbtest

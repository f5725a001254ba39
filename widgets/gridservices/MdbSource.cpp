// Database files (.mdb, .accdb) read only. The tables a query names are copied through mdbtools into
// an in-memory SQLite database, where the query runs, so joins, grouping, ordering by expressions and
// SQLite's functions work. Column types come along (whole numbers, real numbers, texts; dates as
// "YYYY-MM-DD HH:MM:SS" texts, which SQLite's date functions take and which sort as dates); a
// result column that is a date column of the file is shown as the platform's date text. A query
// SQLite refuses is tried in mdbtools' own SQL (Access forms such as TOP) before it is refused with
// SQLite's message. A file that is missing, empty, too short or does not start like a database is
// named as such before the library sees it; the library's own messages never reach the terminal.
// mdbtools.h wraps its own includes in extern "C"; glib, included first, keeps its C++ parts out of it.
#include <glib.h>
#include <mdbsql.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <memory>
#include <set>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

// The library reports on the terminal; while it works its messages go to a scratch file instead, and
// the last one can name the reason of a failure.
class TQuietStderr {
 public:
  TQuietStderr() {
    std::fflush(stderr);
    FScratch = std::tmpfile();
    FSaved = FScratch ? dup(STDERR_FILENO) : -1;
    if (FSaved >= 0) dup2(fileno(FScratch), STDERR_FILENO);
  }
  TQuietStderr(const TQuietStderr&) = delete;
  TQuietStderr& operator=(const TQuietStderr&) = delete;
  ~TQuietStderr() {
    Restore();
    if (FScratch) std::fclose(FScratch);
  }
  // The last line the library wrote, "" for none.
  AnsiString LastLine() {
    Restore();
    if (!FScratch) return AnsiString();
    std::string text;
    std::rewind(FScratch);
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, FScratch)) text.append(buf, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    const std::size_t nl = text.find_last_of('\n');
    return Utf8ToAnsi(nl == std::string::npos ? text : text.substr(nl + 1));
  }

 private:
  void Restore() {
    if (FSaved < 0) return;
    std::fflush(stderr);
    dup2(FSaved, STDERR_FILENO);
    close(FSaved);
    FSaved = -1;
  }
  std::FILE* FScratch = nullptr;
  int FSaved = -1;
};

// What makes a file no database the library could open: checked before it sees the file, so that
// an empty or foreign file is named as such.
AnsiString NotADatabase(const AnsiString& FileName) {
  const int h = FileOpen(FileName, fmOpenRead);
  if (h < 0) return "the file cannot be read";
  AnsiString head(0x20, '\0');
  const int got = FileRead(h, head.data(), static_cast<int>(head.size()));
  const Int64 size = FileSeek(h, 0, 2);
  FileClose(h);
  if (size <= 0) return "the file is empty";
  head.resize(static_cast<std::size_t>(std::max(got, 0)));
  static constexpr char kMagic[] = {0, 1, 0, 0};
  if (head.size() < 0x20 || head.compare(0, 4, kMagic, 4) != 0 ||
      (head.compare(4, 16, std::string("Standard Jet DB\0", 16)) != 0 &&
       head.compare(4, 16, std::string("Standard ACE DB\0", 16)) != 0))
    return "not a database file";
  // Jet 3 pages are 2 KB, later ones 4 KB; the catalogue lies on the third page.
  const std::size_t page = head[0x14] == 0 ? 2048 : 4096;
  if (size < static_cast<Int64>(3 * page) || size % static_cast<Int64>(page) != 0) return "the file is truncated";
  return AnsiString();
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The names a query may mean tables by: its words, and what stands in [], "" or ``.
std::set<std::string> NamesIn(const std::string& Sql) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < Sql.size();) {
    const char c = Sql[i];
    if (c == '[' || c == '"' || c == '`') {
      const char close = c == '[' ? ']' : c;
      const std::size_t end = Sql.find(close, i + 1);
      if (end == std::string::npos) break;
      names.insert(Upper(Sql.substr(i + 1, end - i - 1)));
      i = end + 1;
    } else if (c == '\'') {
      const std::size_t end = Sql.find('\'', i + 1);
      i = end == std::string::npos ? Sql.size() : end + 1;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
      std::size_t end = i;
      while (end < Sql.size() && (std::isalnum(static_cast<unsigned char>(Sql[end])) || Sql[end] == '_' ||
                                  static_cast<unsigned char>(Sql[end]) >= 0x80))
        ++end;
      names.insert(Upper(Sql.substr(i, end - i)));
      i = end;
    } else {
      ++i;
    }
  }
  return names;
}

std::string Quoted(const std::string& Name) {
  std::string q = "\"";
  for (char c : Name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

const char* SqliteType(int MdbType) {
  switch (MdbType) {
    case MDB_BOOL: case MDB_BYTE: case MDB_INT: case MDB_LONGINT:
      return "INTEGER";
    case MDB_MONEY: case MDB_FLOAT: case MDB_DOUBLE: case MDB_NUMERIC:
      return "REAL";
    case MDB_DATETIME:
      return "DATETIME";
    default:
      return "TEXT";
  }
}

using TSqlite = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using TStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// The query's result, read from SQLite.
class TSqliteQuery : public IRecordSource {
 public:
  TSqliteQuery(TSqlite Db, TStatement Statement, AnsiString What)
      : FDb(std::move(Db)), FStatement(std::move(Statement)), FWhat(std::move(What)) {
    for (int i = 0; i < sqlite3_column_count(FStatement.get()); ++i) {
      const char* type = sqlite3_column_decltype(FStatement.get(), i);
      FDates.push_back(type && Upper(type) == "DATETIME");
    }
  }
  std::vector<AnsiString> FieldNames() override {
    std::vector<AnsiString> out;
    for (int i = 0; i < sqlite3_column_count(FStatement.get()); ++i) {
      const char* name = sqlite3_column_name(FStatement.get(), i);
      out.push_back(CellTextFromUtf8(name ? name : ""));
    }
    return out;
  }
  int RecordCount() override { return -1; }
  bool Next(std::vector<AnsiString>& Values) override {
    const int rc = sqlite3_step(FStatement.get());
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) throw EAdvGridError("Cannot run the query " + FWhat + ": " + Utf8ToAnsi(sqlite3_errmsg(FDb.get())));
    Values.clear();
    for (int i = 0; i < sqlite3_column_count(FStatement.get()); ++i) {
      // Numbers as the platform writes them (a decimal comma under Russian settings), like a date
      // column's dates; texts as they are.
      switch (sqlite3_column_type(FStatement.get(), i)) {
        case SQLITE_INTEGER:
          Values.push_back(IntToStr(static_cast<Int64>(sqlite3_column_int64(FStatement.get(), i))));
          continue;
        case SQLITE_FLOAT:
          Values.push_back(ValueText(TSheetValue::OfNumber(sqlite3_column_double(FStatement.get(), i))));
          continue;
        case SQLITE_NULL:
          Values.push_back(AnsiString());
          continue;
        default:
          break;
      }
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement.get(), i));
      AnsiString value = text ? CellTextFromUtf8(text) : AnsiString();
      TDateTime d = 0;
      if (FDates[static_cast<std::size_t>(i)] && text && IsoDateTime(text, d)) value = ValueText(TSheetValue::OfDate(d));
      Values.push_back(std::move(value));
    }
    return true;
  }

 private:
  TSqlite FDb;
  TStatement FStatement;
  AnsiString FWhat;  // the query and its file, for a failure half-way
  std::vector<bool> FDates;
};

// The query in mdbtools' own SQL, for what SQLite does not take.
class TMdbQuery : public IRecordSource {
 public:
  TMdbQuery(std::unique_ptr<MdbSQL, void (*)(MdbSQL*)> Sql) : FSql(std::move(Sql)) {}
  std::vector<AnsiString> FieldNames() override {
    std::vector<AnsiString> out;
    for (unsigned int i = 0; i < FSql->num_columns; ++i) {
      const auto* col = static_cast<const MdbSQLColumn*>(g_ptr_array_index(FSql->columns, i));
      out.push_back(CellTextFromUtf8(col && col->name ? col->name : ""));
    }
    return out;
  }
  int RecordCount() override { return -1; }
  bool Next(std::vector<AnsiString>& Values) override {
    TQuietStderr quiet;
    if (!mdb_sql_fetch_row(FSql.get(), FSql->cur_table)) return false;
    Values.clear();
    for (unsigned int i = 0; i < FSql->num_columns; ++i) {
      const char* v = i < FSql->bound_values->len ? static_cast<const char*>(g_ptr_array_index(FSql->bound_values, i)) : nullptr;
      Values.push_back(v ? CellTextFromUtf8(v) : AnsiString());
    }
    return true;
  }

 private:
  std::unique_ptr<MdbSQL, void (*)(MdbSQL*)> FSql;
};

// Copies one table of the file into the SQLite database; Cells counts what was copied so far.
void CopyTable(const AnsiString& FileName, MdbCatalogEntry* Entry, sqlite3* Db, std::int64_t& Cells) {
  std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> table(mdb_read_table(Entry), mdb_free_tabledef);
  if (!table || !mdb_read_columns(table.get())) ReadFailure(FileName, "a table cannot be read");
  const unsigned n = table->num_cols;
  std::string create = "CREATE TABLE " + Quoted(Entry->object_name) + " (", insert = "INSERT INTO " + Quoted(Entry->object_name) + " VALUES (";
  std::vector<int> types;
  for (unsigned i = 0; i < n; ++i) {
    const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
    types.push_back(col->col_type);
    create += (i ? ", " : "") + Quoted(col->name) + " " + SqliteType(col->col_type);
    insert += i ? ", ?" : "?";
  }
  create += ")";
  insert += ")";
  char* error = nullptr;
  if (sqlite3_exec(Db, create.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const AnsiString reason = error ? Utf8ToAnsi(error) : AnsiString("the copy cannot be made");
    sqlite3_free(error);
    ReadFailure(FileName, "table " + Utf8ToAnsi(Entry->object_name) + ": " + reason);
  }
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(Db, insert.c_str(), -1, &raw, nullptr) != SQLITE_OK)
    ReadFailure(FileName, "table " + Utf8ToAnsi(Entry->object_name) + ": " + Utf8ToAnsi(sqlite3_errmsg(Db)));
  TStatement statement(raw, sqlite3_finalize);
  const std::size_t size = Entry->mdb->bind_size;
  std::vector<std::string> values(n, std::string(size, '\0'));
  std::vector<int> lengths(n);
  for (unsigned i = 0; i < n; ++i) mdb_bind_column(table.get(), static_cast<int>(i) + 1, values[i].data(), &lengths[i]);
  mdb_rewind_table(table.get());
  while (mdb_fetch_row(table.get())) {
    Cells += n;
    if (Cells > Limits().MaxCells) ReadFailure(FileName, "the tables of the query hold more than " + IntToStr(Limits().MaxCells) + " cells");
    for (unsigned i = 0; i < n; ++i) {
      const int len = std::min<int>(lengths[i], static_cast<int>(size));
      if (len <= 0)
        sqlite3_bind_null(statement.get(), static_cast<int>(i) + 1);
      else
        sqlite3_bind_text(statement.get(), static_cast<int>(i) + 1, values[i].data(), static_cast<int>(strnlen(values[i].data(), static_cast<std::size_t>(len))), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(statement.get()) != SQLITE_DONE)
      ReadFailure(FileName, "table " + Utf8ToAnsi(Entry->object_name) + ": " + Utf8ToAnsi(sqlite3_errmsg(Db)));
    sqlite3_reset(statement.get());
  }
}

// Resident memory of a process in bytes (0 when it cannot be read).
long long ResidentBytes(pid_t Pid) {
  std::ifstream statm(Pid ? "/proc/" + std::to_string(Pid) + "/statm" : std::string("/proc/self/statm"));
  long long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// A damaged catalog can make the library take gigabytes (or crash) before it gives up, so it is read
// first in a child process, stopped when it grows by more than this or runs longer than this.
constexpr long long kCatalogProbeBytes = 512ll << 20;
constexpr auto kCatalogProbeTime = std::chrono::seconds(10);

// False when reading the catalog would run away or crash; a catalog the library merely refuses is
// left to the real reading, which names the reason.
bool CatalogReadsSafely(const std::string& Path) {
  const long long before = ResidentBytes(0);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return true;  // no probe: read as before
  if (pid == 0) {
    MdbHandle* mdb = mdb_open(Path.c_str(), MDB_NOFLAGS);
    const bool read = mdb && mdb_read_catalog(mdb, MDB_ANY);
    _exit(read ? 0 : 1);
  }
  const auto end = std::chrono::steady_clock::now() + kCatalogProbeTime;
  int status = 0;
  for (auto pause = std::chrono::microseconds(200);; pause = std::min(pause * 2, std::chrono::microseconds(20000))) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return !WIFSIGNALED(status);
    if (done < 0) return true;
    if (ResidentBytes(pid) - before > kCatalogProbeBytes || std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace

std::unique_ptr<IRecordSource> OpenDatabaseQuery(const AnsiString& FileName, const AnsiString& SQL) {
  if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
  if (const AnsiString why = NotADatabase(FileName); !why.empty()) ReadFailure(FileName, why);
  const std::string query = AnsiToUtf8(SQL);
  TQuietStderr quiet;
  std::string path = OsPath(FileName);
  if (!CatalogReadsSafely(path)) ReadFailure(FileName, "not a database file, or a damaged one");
  std::unique_ptr<MdbSQL, void (*)(MdbSQL*)> sql(mdb_sql_init(), mdb_sql_exit);
  if (!sql) ReadFailure(FileName, "the database library cannot start");
  if (!mdb_sql_open(sql.get(), path.data()) || !sql->mdb) {
    const AnsiString why = quiet.LastLine();
    ReadFailure(FileName, why.empty() ? AnsiString("the database cannot be opened") : why);
  }
  // Dates as SQLite reads and orders them.
  mdb_set_date_fmt(sql->mdb, "%Y-%m-%d %H:%M:%S");
  GPtrArray* catalog = mdb_read_catalog(sql->mdb, MDB_ANY);
  if (!catalog) ReadFailure(FileName, "not a database file, or a damaged one");

  sqlite3* rawDb = nullptr;
  if (sqlite3_open_v2(":memory:", &rawDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(rawDb);
    ReadFailure(FileName, "the query engine cannot start");
  }
  TSqlite db(rawDb, sqlite3_close);
  const std::set<std::string> named = NamesIn(query);
  std::int64_t cells = 0;
  sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
  for (unsigned i = 0; i < sql->mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(sql->mdb->catalog, i));
    if (entry->object_type != MDB_TABLE && entry->object_type != MDB_SYSTEM_TABLE) continue;
    if (named.count(Upper(entry->object_name))) CopyTable(FileName, entry, db.get(), cells);
  }
  sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);

  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), query.c_str(), -1, &raw, nullptr) == SQLITE_OK && raw)
    return std::make_unique<TSqliteQuery>(std::move(db), TStatement(raw, sqlite3_finalize), SQL + " on " + FileName);
  const AnsiString reason = Utf8ToAnsi(raw ? "" : sqlite3_errmsg(db.get()));
  sqlite3_finalize(raw);
  mdb_set_date_fmt(sql->mdb, "%x %X");
  mdb_sql_run_query(sql.get(), query.c_str());
  if (!mdb_sql_has_error(sql.get()) && sql->cur_table) return std::make_unique<TMdbQuery>(std::move(sql));
  throw EAdvGridError("Cannot run the query " + SQL + " on " + FileName + ": " + (reason.empty() ? AnsiString("it is empty") : reason));
}

}  // namespace office

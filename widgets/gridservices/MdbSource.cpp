// Database files (.mdb, .accdb) read only. The tables a query names are copied through mdbtools into
// an in-memory SQLite database, where the query runs, so joins, grouping, ordering by expressions and
// SQLite's functions work. Column types come along (whole numbers, real numbers, texts; dates as
// "YYYY-MM-DD HH:MM:SS" texts, which SQLite's date functions take and which sort as dates); a
// result column that is a date column of the file is shown as the platform's date text. A query
// SQLite refuses is tried in mdbtools' own SQL (Access forms such as TOP) before it is refused with
// SQLite's message; Access's forms SQLite would take in another sense are converted (#date#) or
// refused (&, its text join). A file that is missing, empty, too short or does not start like a
// database is named as such before the library sees it, as is a catalog or a queried table the
// library could not read safely (MdbCheck.h); the library's messages and page dumps never reach
// the terminal.
// mdbtools.h wraps its own includes in extern "C"; glib, included first, keeps its C++ parts out of it.
#include <glib.h>
#include <mdbsql.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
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
#include "widgets/gridservices/MdbCheck.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

// The library reports on the terminal: messages on standard error, page dumps of what it cannot read
// on standard output. While it works its messages go to a scratch file instead, where the last one
// can name the reason of a failure, and its dumps go nowhere.
class TQuietOutput {
 public:
  TQuietOutput() {
    std::fflush(stdout);
    std::fflush(stderr);
    FScratch = std::tmpfile();
    FSaved = FScratch ? dup(STDERR_FILENO) : -1;
    if (FSaved >= 0) dup2(fileno(FScratch), STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    FSavedOut = null >= 0 ? dup(STDOUT_FILENO) : -1;
    if (FSavedOut >= 0) dup2(null, STDOUT_FILENO);
    if (null >= 0) close(null);
  }
  TQuietOutput(const TQuietOutput&) = delete;
  TQuietOutput& operator=(const TQuietOutput&) = delete;
  ~TQuietOutput() {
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
    // What the library left in the buffers is its own and goes where it went while it worked.
    std::fflush(stdout);
    std::fflush(stderr);
    if (FSavedOut >= 0) {
      dup2(FSavedOut, STDOUT_FILENO);
      close(FSavedOut);
      FSavedOut = -1;
    }
    if (FSaved < 0) return;
    dup2(FSaved, STDERR_FILENO);
    close(FSaved);
    FSaved = -1;
  }
  std::FILE* FScratch = nullptr;
  int FSaved = -1, FSavedOut = -1;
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

// A query in pieces: string literals ('...', with '' inside), quoted names ([...], "...", `...`),
// comments (-- to the line's end, /* */) and the code between them. An unclosed piece runs to the end.
struct TSqlPiece {
  enum TKind { Code, Text, Name, Comment } Kind;
  std::string_view Bytes;  // a text or name with its quotes
};

std::vector<TSqlPiece> SqlPieces(std::string_view Sql) {
  std::vector<TSqlPiece> pieces;
  std::size_t code = 0;  // where the current code piece began
  auto piece = [&](TSqlPiece::TKind kind, std::size_t start, std::size_t end) {
    if (start > code) pieces.push_back({TSqlPiece::Code, Sql.substr(code, start - code)});
    pieces.push_back({kind, Sql.substr(start, end - start)});
    code = end;
  };
  for (std::size_t i = 0; i < Sql.size();) {
    const char c = Sql[i];
    std::size_t end = std::string_view::npos;
    if (c == '\'') {
      for (end = i + 1; end < Sql.size(); ++end)
        if (Sql[end] == '\'' && (end + 1 == Sql.size() || Sql[end + 1] != '\'')) break;
        else if (Sql[end] == '\'') ++end;
      end = std::min(end + 1, Sql.size());
      piece(TSqlPiece::Text, i, end);
    } else if (c == '[' || c == '"' || c == '`') {
      end = Sql.find(c == '[' ? ']' : c, i + 1);
      end = end == std::string_view::npos ? Sql.size() : end + 1;
      piece(TSqlPiece::Name, i, end);
    } else if (Sql.compare(i, 2, "--") == 0) {
      end = Sql.find('\n', i);
      end = end == std::string_view::npos ? Sql.size() : end;
      piece(TSqlPiece::Comment, i, end);
    } else if (Sql.compare(i, 2, "/*") == 0) {
      end = Sql.find("*/", i + 2);
      end = end == std::string_view::npos ? Sql.size() : end + 2;
      piece(TSqlPiece::Comment, i, end);
    } else {
      ++i;
      continue;
    }
    i = end;
  }
  if (code < Sql.size()) pieces.push_back({TSqlPiece::Code, Sql.substr(code)});
  return pieces;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }

// The names a query may mean tables by: its words, and what stands in [], "" or ``.
std::set<std::string> NamesIn(const std::string& Sql) {
  std::set<std::string> names;
  for (const TSqlPiece& p : SqlPieces(Sql)) {
    if (p.Kind == TSqlPiece::Name) {
      const std::size_t closed = p.Bytes.size() >= 2 && (p.Bytes.back() == ']' || p.Bytes.back() == p.Bytes.front()) ? 1 : 0;
      names.insert(Upper(std::string(p.Bytes.substr(1, p.Bytes.size() - 1 - closed))));
    } else if (p.Kind == TSqlPiece::Code) {
      for (std::size_t i = 0; i < p.Bytes.size();) {
        if (!IsWordChar(p.Bytes[i])) {
          ++i;
          continue;
        }
        std::size_t end = i;
        while (end < p.Bytes.size() && IsWordChar(p.Bytes[end])) ++end;
        names.insert(Upper(std::string(p.Bytes.substr(i, end - i))));
        i = end;
      }
    }
  }
  return names;
}

// An Access date literal's inside ("2026-03-15", "3/15/2026 8:30 PM", "10:30:15") as SQLite compares
// the file's dates: "YYYY-MM-DD HH:MM:SS" (a time alone on Access's day 0, 30 December 1899). False
// for what is none of these.
bool AccessDate(std::string_view Text, std::string& Iso) {
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < Text.size() && Text[i] == ' ') ++i;
  };
  // 1 to Most digits.
  auto number = [&](std::size_t Most, int& Value) {
    const std::size_t start = i;
    Value = 0;
    while (i < Text.size() && i - start < Most && Text[i] >= '0' && Text[i] <= '9') Value = Value * 10 + (Text[i++] - '0');
    return i > start;
  };
  auto literal = [&](char c) { return i < Text.size() && Text[i] == c ? (++i, true) : false; };
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, sec = 0;
  bool any = false;
  blanks();
  const std::size_t dateEnd = Text.find(' ', i);
  const std::string_view first = Text.substr(i, dateEnd == std::string_view::npos ? std::string_view::npos : dateEnd - i);
  if (first.find('-') != std::string_view::npos) {
    if (!number(4, y) || !literal('-') || !number(2, mo) || !literal('-') || !number(2, d)) return false;
    any = true;
  } else if (first.find('/') != std::string_view::npos) {
    if (!number(2, mo) || !literal('/') || !number(2, d) || !literal('/') || !number(4, y)) return false;
    any = true;
  }
  blanks();
  if (i < Text.size()) {
    if (!number(2, h) || !literal(':') || !number(2, mi) || (literal(':') && !number(2, sec))) return false;
    any = true;
    blanks();
    if (i < Text.size()) {
      const std::string half = Upper(std::string(Text.substr(i, 2)));
      if ((half != "AM" && half != "PM") || h < 1 || h > 12) return false;
      h = h % 12 + (half == "PM" ? 12 : 0);
      i += 2;
      blanks();
    }
  }
  TDateTime check = 0;
  if (!any || i != Text.size() || !TryEncodeDate(static_cast<Word>(y), static_cast<Word>(mo), static_cast<Word>(d), check) ||
      !TryEncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(sec), 0, check))
    return false;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, sec);
  Iso = buf;
  return true;
}

// The query with Access's forms SQLite would take silently in another sense: a date #...# becomes the
// text the file's dates compare with; & (Access's text join, SQLite's bitwise AND) is refused, as is
// a date that is none. Refusal: the reason, and the query is not run.
std::string AccessForms(const std::string& Sql, AnsiString& Refusal) {
  std::string out;
  for (const TSqlPiece& p : SqlPieces(Sql)) {
    if (p.Kind != TSqlPiece::Code) {
      out += p.Bytes;
      continue;
    }
    for (std::size_t i = 0; i < p.Bytes.size(); ++i) {
      const char c = p.Bytes[i];
      if (c == '&') {
        Refusal = "& joins texts in Access but is a bitwise AND here; join texts with ||";
        return std::string();
      }
      if (c != '#') {
        out += c;
        continue;
      }
      const std::size_t end = p.Bytes.find('#', i + 1);
      std::string iso;
      if (end == std::string_view::npos || !AccessDate(p.Bytes.substr(i + 1, end - i - 1), iso)) {
        const std::string_view shown = p.Bytes.substr(i, end == std::string_view::npos ? 20 : end - i + 1);
        Refusal = "the date " + Utf8ToAnsi(shown) + " is not one; write #yyyy-mm-dd#, #mm/dd/yyyy# or either with a time hh:mm:ss";
        return std::string();
      }
      out += "'" + iso + "'";
      i = end;
    }
  }
  return out;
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
    TQuietOutput quiet;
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

// A damaged catalog can make the library take gigabytes (or crash) before it gives up. What the catalog
// cannot be is refused before (MdbCheck.h); as the last guard, it is read first in a child process,
// stopped when it grows by more than this or runs longer than this.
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
  // The child's end wakes the wait at once where the system gives a descriptor for the process;
  // else the wait looks again after growing pauses. Its memory is looked at every 20 ms meanwhile.
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int status = 0;
  for (auto pause = std::chrono::microseconds(200);; pause = std::min(pause * 2, std::chrono::microseconds(20000))) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || done < 0) {
      if (handle >= 0) close(handle);
      return done < 0 || !WIFSIGNALED(status);
    }
    if (ResidentBytes(pid) - before > kCatalogProbeBytes || std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (handle >= 0) close(handle);
      return false;
    }
    if (handle >= 0) {
      pollfd ended{handle, POLLIN, 0};
      poll(&ended, 1, 20);
    } else {
      std::this_thread::sleep_for(pause);
    }
  }
}

}  // namespace

std::unique_ptr<IRecordSource> OpenDatabaseQuery(const AnsiString& FileName, const AnsiString& SQL) {
  if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
  if (const AnsiString why = NotADatabase(FileName); !why.empty()) ReadFailure(FileName, why);
  if (const AnsiString why = CatalogDamage(FileName); !why.empty())
    ReadFailure(FileName, "not a database file, or a damaged one: " + why);
  AnsiString refusal;
  const std::string query = AccessForms(AnsiToUtf8(SQL), refusal);
  if (!refusal.empty()) throw EAdvGridError("Cannot run the query " + SQL + " on " + FileName + ": " + refusal);
  TQuietOutput quiet;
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
    if (!named.count(Upper(entry->object_name))) continue;
    if (const AnsiString why = TableDamage(FileName, static_cast<std::uint32_t>(entry->table_pg)); !why.empty())
      ReadFailure(FileName, "table " + Utf8ToAnsi(entry->object_name) + ": " + why);
    CopyTable(FileName, entry, db.get(), cells);
  }
  sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);

  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), query.c_str(), -1, &raw, nullptr) == SQLITE_OK && raw)
    return std::make_unique<TSqliteQuery>(std::move(db), TStatement(raw, sqlite3_finalize), SQL + " on " + FileName);
  const AnsiString reason = Utf8ToAnsi(raw ? "" : sqlite3_errmsg(db.get()));
  sqlite3_finalize(raw);
  mdb_set_date_fmt(sql->mdb, "%x %X");
  mdb_sql_run_query(sql.get(), AnsiToUtf8(SQL).c_str());
  if (!mdb_sql_has_error(sql.get()) && sql->cur_table) return std::make_unique<TMdbQuery>(std::move(sql));
  throw EAdvGridError("Cannot run the query " + SQL + " on " + FileName + ": " + (reason.empty() ? AnsiString("it is empty") : reason));
}

}  // namespace office

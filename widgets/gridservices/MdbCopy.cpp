// The tables of a database file copied into SQLite by the database library, in a bounded child
// process (MdbCopy.h, MdbChild.h).
// mdbtools.h wraps its own includes in extern "C"; glib, included first, keeps its C++ parts out of it.
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/MdbCheck.h"
#include "widgets/gridservices/MdbCopy.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

// The library reports on the terminal: messages on standard error, page dumps of what it cannot read
// on standard output. While it works its messages go to a scratch file instead, where the last one
// can name the reason of a failure, and its dumps go nowhere.
class TQuietOutput {
 public:
  TQuietOutput() {
    FScratch = std::tmpfile();
    if (FScratch) dup2(fileno(FScratch), STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  TQuietOutput(const TQuietOutput&) = delete;
  TQuietOutput& operator=(const TQuietOutput&) = delete;
  // The last line the library wrote, "" for none.
  AnsiString LastLine() {
    if (!FScratch) return AnsiString();
    std::fflush(stderr);
    std::string text;
    std::rewind(FScratch);
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, FScratch)) text.append(buf, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    const std::size_t nl = text.find_last_of('\n');
    return Utf8ToAnsi(nl == std::string::npos ? text : text.substr(nl + 1));
  }

 private:
  std::FILE* FScratch = nullptr;
};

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

[[noreturn]] void SqliteFailure(const AnsiString& FileName, const std::string& Table, sqlite3* Db) {
  ReadFailure(FileName, "table " + Utf8ToAnsi(Table) + ": " + Utf8ToAnsi(sqlite3_errmsg(Db)));
}

// Copies one table of the file into the SQLite database; Cells counts what was copied so far.
void CopyTable(const AnsiString& FileName, MdbCatalogEntry* Entry, sqlite3* Db, std::int64_t& Cells) {
  std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> table(mdb_read_table(Entry), mdb_free_tabledef);
  if (!table || !mdb_read_columns(table.get())) ReadFailure(FileName, "a table cannot be read");
  MdbHandle* mdb = Entry->mdb;
  const std::string name = Entry->object_name;
  const unsigned n = table->num_cols;
  std::string create = "CREATE TABLE " + Quoted(name) + " (", insert = "INSERT INTO " + Quoted(name) + " VALUES (";
  std::vector<MdbColumn*> columns;
  for (unsigned i = 0; i < n; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    columns.push_back(col);
    create += (i ? ", " : "") + Quoted(col->name) + " " + SqliteType(col->col_type);
    insert += i ? ", ?" : "?";
  }
  create += ")";
  insert += ")";
  if (sqlite3_exec(Db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) SqliteFailure(FileName, name, Db);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(Db, insert.c_str(), -1, &raw, nullptr) != SQLITE_OK) SqliteFailure(FileName, name, Db);
  TStatement statement(raw, sqlite3_finalize);
  const std::size_t size = mdb->bind_size;
  std::vector<std::string> values(n, std::string(size, '\0'));
  std::vector<int> lengths(n);
  for (unsigned i = 0; i < n; ++i) mdb_bind_column(table.get(), static_cast<int>(i) + 1, values[i].data(), &lengths[i]);
  mdb_rewind_table(table.get());
  while (mdb_fetch_row(table.get())) {
    DatabaseProgress();
    Cells += n;
    if (Cells > Limits().MaxCells)
      ReadFailure(FileName, "the tables of the query hold more than " + IntToStr(Limits().MaxCells) + " cells");
    for (unsigned i = 0; i < n; ++i) {
      const int at = static_cast<int>(i) + 1;
      const int len = std::min<int>(lengths[i], static_cast<int>(size));
      MdbColumn* col = columns[i];
      if (len <= 0) {
        sqlite3_bind_null(statement.get(), at);
      } else if (col->col_type == MDB_DATETIME) {
        // The library's text gives up outside its years; the stored value is read where it formats it from.
        std::string text;
        if (col->cur_value_len == 8 && col->cur_value_start >= 0 && col->cur_value_start + 8 <= MDB_PGSIZE &&
            StoredDateText(mdb_get_double(mdb->pg_buf, col->cur_value_start), text))
          sqlite3_bind_text(statement.get(), at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        else
          sqlite3_bind_null(statement.get(), at);
      } else if (col->col_type == MDB_OLE) {
        // The value bound is the object's pointer; its first part names what it is.
        char pointer[12];
        std::memcpy(pointer, values[i].data(), std::min<std::size_t>(sizeof pointer, static_cast<std::size_t>(len)));
        std::size_t got = len >= 12 ? mdb_ole_read(mdb, col, pointer, size) : 0;
        const std::string text = AnsiToUtf8(OleObjectText(std::string_view(values[i].data(), std::min(got, size))));
        sqlite3_bind_text(statement.get(), at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      } else {
        const std::size_t bytes = strnlen(values[i].data(), static_cast<std::size_t>(len));
        sqlite3_bind_text(statement.get(), at, values[i].data(), static_cast<int>(bytes), SQLITE_TRANSIENT);
      }
    }
    if (sqlite3_step(statement.get()) != SQLITE_DONE) SqliteFailure(FileName, name, Db);
    sqlite3_reset(statement.get());
  }
}

// In the child: the library opens the file and its catalog, and the tables named are copied into an
// SQLite database held in one block of memory, whose bytes are the answer.
void CopyTables(const AnsiString& FileName, const std::set<std::string>& Names, const TDatabaseAnswer& Answer) {
  TQuietOutput quiet;
  std::string path = OsPath(FileName);
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (!mdb) {
    const AnsiString why = quiet.LastLine();
    ReadFailure(FileName, why.empty() ? AnsiString("the database cannot be opened") : why);
  }
  if (!mdb_read_catalog(mdb, MDB_ANY)) ReadFailure(FileName, "not a database file, or a damaged one");
  DatabaseProgress();
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
  if (sqlite3_open_v2("file:copy?vfs=memdb", &raw, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(raw);
    ReadFailure(FileName, "the query engine cannot start");
  }
  TSqlite db(raw, sqlite3_close);
  std::int64_t cells = 0;
  sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type != MDB_TABLE && entry->object_type != MDB_SYSTEM_TABLE) continue;
    std::string upper = entry->object_name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (!Names.count(upper)) continue;
    if (const AnsiString why = TableDamage(FileName, static_cast<std::uint32_t>(entry->table_pg)); !why.empty())
      ReadFailure(FileName, "table " + Utf8ToAnsi(entry->object_name) + ": " + why);
    CopyTable(FileName, entry, db.get(), cells);
  }
  sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(db.get(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
  if (!bytes) bytes = sqlite3_serialize(db.get(), "main", &size, 0);
  // A query that names no table of the file has an empty database.
  if (!bytes && size != 0) ReadFailure(FileName, "the copy cannot be made");
  const std::string_view image(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(std::max<sqlite3_int64>(size, 0)));
  if (!Answer(image)) ReadFailure(FileName, "the copy cannot be sent");
}

}  // namespace

bool StoredDateText(double Value, std::string& Text) {
  // Days 1 January 1 to 31 December 9999; before 30 December 1899 the day counts down while the
  // time of day still counts up.
  if (!std::isfinite(Value) || Value <= -693594 || Value >= 2958466) return false;
  const double day = std::trunc(Value), linear = day + std::fabs(Value - day);
  const long long seconds = std::llround(linear * 86400);
  const long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const int second = static_cast<int>(seconds - days * 86400);
  if (days < -693593 || days > 2958465) return false;
  Word y = 0, m = 0, d = 0;
  DecodeDate(static_cast<TDateTime>(days), y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02d:%02d:%02d", unsigned(y) % 10000, unsigned(m) % 100, unsigned(d) % 100,
                second / 3600, second / 60 % 60, second % 60);
  Text = buf;
  return true;
}

AnsiString OleObjectText(std::string_view Bytes) {
  // An OLE object as Access stores it: a header (signature 0x1C15, its own size, the object's kind,
  // the lengths and offsets of its display name and class name) before the object.
  auto u16 = [&](std::size_t at) {
    return unsigned(static_cast<unsigned char>(Bytes[at])) | unsigned(static_cast<unsigned char>(Bytes[at + 1])) << 8;
  };
  if (Bytes.size() >= 20 && u16(0) == 0x1C15) {
    const std::size_t header = u16(2), length = u16(8), offset = u16(12);
    if (length >= 2 && offset >= 20 && offset + length <= header && header <= Bytes.size() && Bytes[offset + length - 1] == '\0') {
      const std::string_view name = Bytes.substr(offset, length - 1);
      if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; }))
        return AnsiString(name);
    }
  }
  return "Long binary data";
}

std::string CopyDatabaseTables(const AnsiString& FileName, const std::set<std::string>& Names) {
  return CopyDatabaseTables(FileName, Names, DatabaseBounds(FileSize(FileName)));
}

std::string CopyDatabaseTables(const AnsiString& FileName, const std::set<std::string>& Names, const TDatabaseBounds& Bounds) {
  return RunDatabaseChild(FileName, Bounds, [&](const TDatabaseAnswer& Answer) { CopyTables(FileName, Names, Answer); });
}

}  // namespace office

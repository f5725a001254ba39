// The tables of a database file copied into SQLite by the database library, in a bounded child
// process (MdbCopy.h, MdbChild.h).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/MdbCheck.h"
#include "widgets/gridservices/MdbCopy.h"
#include "widgets/gridservices/MdbSql.h"
#include "widgets/gridservices/MdbTableCopy.h"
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
  if (!mdb_read_catalog(mdb, MDB_ANY)) ReadFailure(FileName, kDamagedFile);
  DatabaseProgress();
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
  if (sqlite3_open_v2("file:copy?vfs=memdb", &raw, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(raw);
    ReadFailure(FileName, "the query engine cannot start");
  }
  TSqlite db(raw, sqlite3_close);
  AddAccessSql(db.get());
  sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    // Tables alone: the catalog's containers (Tables, Forms, Reports, ...), which the library lists
    // as system tables, are none, and the page their number names is another table's or no table's.
    if (entry->object_type != MDB_TABLE) continue;
    if (!Names.count(FoldedName(entry->object_name))) continue;
    if (const AnsiString why = TableDamage(FileName, static_cast<std::uint32_t>(entry->table_pg)); !why.empty())
      DamagedTable(FileName, entry->object_name, why);
    CopyTable(FileName, entry, db.get());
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

std::string CopyDatabaseTables(const AnsiString& FileName, const std::set<std::string>& Names) {
  return CopyDatabaseTables(FileName, Names, DatabaseBounds(FileSize(FileName)));
}

std::string CopyDatabaseTables(const AnsiString& FileName, const std::set<std::string>& Names, const TDatabaseBounds& Bounds) {
  return RunDatabaseChild(FileName, Bounds, [&](const TDatabaseAnswer& Answer) { CopyTables(FileName, Names, Answer); });
}

}  // namespace office

// The tables of a database file copied into SQLite by the database library, in a bounded child
// process (MdbCopy.h).
// mdbtools.h wraps its own includes in extern "C"; glib, included first, keeps its C++ parts out of it.
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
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

// The address sanitizer's allocator cannot live under a data limit; there the parent's watch alone
// bounds the child.
#if defined(__SANITIZE_ADDRESS__)
#define RK4T_MDB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RK4T_MDB_ASAN 1
#endif
#endif
#ifdef RK4T_MDB_ASAN
extern "C" void __sanitizer_purge_allocator();
#endif

namespace office {

namespace {

constexpr rlim_t kScratchBytes = 1 << 20;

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

bool WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t n = write(Fd, Bytes.data(), Bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    Bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// In the child: the library opens the file and its catalog, and the tables named are copied into an
// SQLite database held in one block of memory, whose bytes are written to Out after a "D".
void CopyTables(const AnsiString& FileName, const std::set<std::string>& Names, int Out) {
  TQuietOutput quiet;
  std::string path = OsPath(FileName);
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (!mdb) {
    const AnsiString why = quiet.LastLine();
    ReadFailure(FileName, why.empty() ? AnsiString("the database cannot be opened") : why);
  }
  if (!mdb_read_catalog(mdb, MDB_ANY)) ReadFailure(FileName, "not a database file, or a damaged one");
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
  if (!WriteAll(Out, "D") || !WriteAll(Out, image)) _exit(3);
}

// A figure of a process's status in bytes ("VmData:", "RssAnon:"; -1 when it cannot be read).
long long StatusBytes(pid_t Pid, const char* Key) {
  std::ifstream status(Pid ? "/proc/" + std::to_string(Pid) + "/status" : std::string("/proc/self/status"));
  for (std::string word; status >> word;)
    if (word == Key) {
      long long kb = 0;
      status >> kb;
      return kb * 1024;
    }
  return -1;
}

#ifdef RK4T_MDB_ASAN
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Gives what the caller's allocator holds free back to the system (in the child), so that the
// library's blocks take fresh pages there and its growth shows in its resident memory.
void ReleaseFreeMemory() {
#ifdef RK4T_MDB_ASAN
  __sanitizer_purge_allocator();
#else
  malloc_trim(0);
#endif
}

// The child: bounded, quiet, and gone with us. It tells first its resident memory ("R" and 8 bytes)
// after giving back what it started with free, then answers "D" and the image, or "E" and the
// message of a refusal; a crash or a bound passed ends it with no answer or half of one.
[[noreturn]] void Child(int Out, const AnsiString& FileName, const std::set<std::string>& Names, const TDatabaseBounds& Bounds) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Memory the library asks for past the bound is refused to it (glib then ends the process); the
  // parent watches what the child touches besides.
  auto lower = [](int Resource, rlim_t Value) {
    rlimit r{};
    if (getrlimit(Resource, &r) != 0) return;
    r.rlim_cur = std::min(r.rlim_cur, Value);
    setrlimit(Resource, &r);
  };
  // Nothing may leave the child but through _exit: it would go on as a copy of the caller.
  try {
    ReleaseFreeMemory();
    const long long resident = StatusBytes(0, "RssAnon:");
    char ready[9] = {'R'};
    std::memcpy(ready + 1, &resident, sizeof resident);
    if (!WriteAll(Out, std::string_view(ready, sizeof ready))) _exit(3);
    const long long data = StatusBytes(0, "VmData:");
    if (!kAddressSanitizer && data >= 0) lower(RLIMIT_DATA, static_cast<rlim_t>(data + Bounds.MemoryBytes));
    lower(RLIMIT_CPU, static_cast<rlim_t>(Bounds.TimeMs / 1000 + 2));
    // The library's messages go to a scratch file on disk, and a damaged file can make it write them
    // for as long as it runs (a hundred megabytes and more): past a megabyte its writes just fail.
    // Only the first ones name why a file did not open.
    signal(SIGXFSZ, SIG_IGN);
    lower(RLIMIT_FSIZE, kScratchBytes);
    try {
      CopyTables(FileName, Names, Out);
    } catch (const Exception& e) {
      _exit(WriteAll(Out, "E" + std::string(e.Message())) ? 0 : 3);
    }
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

AnsiString Megabytes(long long Bytes) { return IntToStr((Bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

TDatabaseBounds DatabaseBounds(long long FileBytes) {
  const TDatabaseBounds bounds{3 * FileBytes + (100ll << 20), 3000 + FileBytes / (20ll << 20) * 1000};
  // The address sanitizer pads every block, keeps 256 MB of freed ones in quarantine and runs some
  // five times slower: its build gets that room.
  if (kAddressSanitizer) return {3 * bounds.MemoryBytes + (256ll << 20), 5 * bounds.TimeMs};
  return bounds;
}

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

std::string CopyDatabaseTables(const AnsiString& FileName, const std::set<std::string>& Names, const TDatabaseBounds& bounds) {
  const AnsiString damaged = "not a database file, or a damaged one";
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) ReadFailure(FileName, "the database library cannot start");
  // What the child allocates is anonymous memory, counted from what it holds once it gave back what
  // it started with free (until it tells, from ours).
  long long before = StatusBytes(0, "RssAnon:");
  bool ready = false;  // the child told
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    ReadFailure(FileName, "the database library cannot start");
  }
  if (pid == 0) {
    close(pipeEnds[0]);
    Child(pipeEnds[1], FileName, Names, bounds);
  }
  close(pipeEnds[1]);
  const int in = pipeEnds[0];
  const auto start = std::chrono::steady_clock::now();
  // The child's memory is looked at every 50 ms, not after every piece of its answer: reading its
  // status costs us some processor time, and a child that works for seconds would pay it hundreds of
  // times (its data limit holds it between two looks).
  constexpr auto kLook = std::chrono::milliseconds(50);
  auto nextLook = start;
  std::string answer;
  AnsiString over;
  for (;;) {
    pollfd readable{in, POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(kLook.count())) > 0) {
      char buf[65536];
      const ssize_t n = read(in, buf, sizeof buf);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
      if (n > 0) answer.append(buf, static_cast<std::size_t>(n));
      if (!ready && answer.size() >= 9 && answer[0] == 'R') {
        std::memcpy(&before, answer.data() + 1, sizeof before);
        answer.erase(0, 9);
        ready = true;
      }
    }
    const auto now = std::chrono::steady_clock::now();
    bool overMemory = static_cast<long long>(answer.size()) > bounds.MemoryBytes;
    if (!overMemory && now >= nextLook) {
      nextLook = now + kLook;
      overMemory = StatusBytes(pid, "RssAnon:") - before > bounds.MemoryBytes;
    }
    if (overMemory) {
      over = ": reading it took more than " + Megabytes(bounds.MemoryBytes);
      break;
    }
    if (now - start > std::chrono::milliseconds(bounds.TimeMs)) {
      over = ": reading it took more than " + IntToStr(static_cast<int>(bounds.TimeMs / 1000)) + " s";
      break;
    }
  }
  close(in);
  if (!over.empty()) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!over.empty()) ReadFailure(FileName, damaged + over);
  if (!ready || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty()) ReadFailure(FileName, damaged);
  if (answer[0] == 'E') throw EAdvGridError(AnsiString(answer.substr(1)));
  if (answer[0] != 'D') ReadFailure(FileName, damaged);
  answer.erase(0, 1);
  return answer;
}

}  // namespace office

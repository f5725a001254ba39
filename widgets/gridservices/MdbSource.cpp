// Database files (.mdb, .accdb) read-only through mdbtools: its SQL subset runs the query, its bound
// values (UTF-8 texts) are the records.
// mdbtools.h wraps its own includes in extern "C"; glib, included first, keeps its C++ parts out of it.
#include <glib.h>
#include <mdbsql.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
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

class TMdbQuery : public IRecordSource {
 public:
  TMdbQuery(const AnsiString& FileName, const AnsiString& SQL) {
    if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
    if (const AnsiString why = NotADatabase(FileName); !why.empty()) ReadFailure(FileName, why);
    TQuietStderr quiet;
    FSql.reset(mdb_sql_init());
    if (!FSql) ReadFailure(FileName, "the database library cannot start");
    std::string path = OsPath(FileName);
    if (!mdb_sql_open(FSql.get(), path.data()) || !FSql->mdb) {
      AnsiString why = quiet.LastLine();
      ReadFailure(FileName, why.empty() ? AnsiString("the database cannot be opened") : why);
    }
    mdb_sql_run_query(FSql.get(), AnsiToUtf8(SQL).c_str());
    if (mdb_sql_has_error(FSql.get()) || !FSql->cur_table) {
      AnsiString why = mdb_sql_has_error(FSql.get()) ? Utf8ToAnsi(mdb_sql_last_error(FSql.get())) : quiet.LastLine();
      throw EAdvGridError("Cannot run the query " + SQL + " on " + FileName + ": " + (why.empty() ? AnsiString("no table") : why));
    }
  }
  TMdbQuery(const TMdbQuery&) = delete;
  TMdbQuery& operator=(const TMdbQuery&) = delete;

  std::vector<AnsiString> FieldNames() override {
    std::vector<AnsiString> out;
    for (unsigned int i = 0; i < FSql->num_columns; ++i) {
      const auto* col = static_cast<const MdbSQLColumn*>(g_ptr_array_index(FSql->columns, i));
      out.push_back(col && col->name ? Utf8ToAnsi(col->name) : AnsiString());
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
      Values.push_back(v ? Utf8ToAnsi(v) : AnsiString());
    }
    return true;
  }

 private:
  std::unique_ptr<MdbSQL, void (*)(MdbSQL*)> FSql{nullptr, mdb_sql_exit};
};

}  // namespace

std::unique_ptr<IRecordSource> OpenDatabaseQuery(const AnsiString& FileName, const AnsiString& SQL) {
  return std::make_unique<TMdbQuery>(FileName, SQL);
}

}  // namespace office

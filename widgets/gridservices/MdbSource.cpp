// Database files (.mdb, .accdb) read-only through mdbtools: its SQL subset runs the query, its bound
// values (UTF-8 texts) are the records.
// mdbtools.h wraps its own includes in extern "C"; glib, included first, keeps its C++ parts out of it.
#include <glib.h>
#include <mdbsql.h>

#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

class TMdbQuery : public IRecordSource {
 public:
  TMdbQuery(const AnsiString& FileName, const AnsiString& SQL) {
    if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
    FSql.reset(mdb_sql_init());
    if (!FSql) ReadFailure(FileName, "the database library cannot start");
    std::string path = OsPath(FileName);
    if (!mdb_sql_open(FSql.get(), path.data()) || !FSql->mdb)
      ReadFailure(FileName, mdb_sql_has_error(FSql.get()) ? AnsiString(Utf8ToAnsi(mdb_sql_last_error(FSql.get())))
                                                    : AnsiString("not a database file"));
    mdb_sql_run_query(FSql.get(), AnsiToUtf8(SQL).c_str());
    if (mdb_sql_has_error(FSql.get()) || !FSql->cur_table)
      throw EAdvGridError("Cannot run the query " + SQL + ": " +
                          (mdb_sql_has_error(FSql.get()) ? Utf8ToAnsi(mdb_sql_last_error(FSql.get())) : AnsiString("no table")));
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

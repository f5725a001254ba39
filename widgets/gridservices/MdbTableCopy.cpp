// One table of a database file copied into SQLite, every value read from its row's bytes
// (MdbTableCopy.h).
#include "widgets/gridservices/MdbTableCopy.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "widgets/gridservices/MdbCheck.h"
#include "widgets/gridservices/MdbChild.h"
#include "widgets/gridservices/MdbQueryText.h"
#include "widgets/gridservices/MdbSql.h"
#include "widgets/gridservices/MdbValues.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

constexpr unsigned kCalculatedFlags = 0xC0;  // a column's extended flags
constexpr unsigned kOffsetMask = 0x1FFF;     // a row's offset on its page, without its flags
constexpr std::uint32_t kLongInline = 0x80000000u, kLongOneRow = 0x40000000u, kLongLength = 0x3FFFFFFFu;
constexpr std::size_t kLongHeader = 12;
// An OLE object is named from its header, which its first 64 KB hold.
constexpr std::size_t kOleHead = 1 << 16;

using TLists = std::map<std::int64_t, std::string>;

// A column as read here: the library's, with what its entry in the table's definition adds.
struct TColumn {
  MdbColumn* Library = nullptr;
  unsigned Type = 0;  // the stored kind; of a calculated column, the kind of its result
  bool Calculated = false;
  unsigned Scale = 0;       // of a decimal column
  bool Unreadable = false;  // a kind not read here
  bool Hidden = false;      // kept hidden by Access: not copied
  std::shared_ptr<const TLists> Lists;  // an attachment or multi-valued column's, by key
};

// What the library does not keep of a column's entry in a Jet 4 definition, by column number: the
// extended flags (calculated columns) and a decimal's scale. The definition's pages are read as the
// library reads them: each continues on the page its bytes 4 to 7 name, after 8 bytes of header.
struct TEntryExtras {
  unsigned Type = 0, Flags = 0, Scale = 0;
};
std::map<int, TEntryExtras> DefinitionExtras(MdbTableDef* Table, std::uint64_t FileBytes) {
  MdbHandle* mdb = Table->entry->mdb;
  std::map<int, TEntryExtras> extras;
  const MdbFormatConstants* f = mdb->fmt;
  const auto page = static_cast<std::size_t>(f->pg_size);
  if (mdb->f->jet_version == MDB_VER_JET3) return extras;
  const std::size_t start = f->tab_cols_start_offset + std::size_t(Table->num_real_idxs) * f->tab_ridx_entry_size,
                    end = start + std::size_t(Table->num_cols) * f->tab_col_entry_size;
  std::string def;
  for (std::uint32_t next = static_cast<std::uint32_t>(Table->entry->table_pg), pages = 0; def.size() < end; ++pages) {
    if ((next == 0 && pages > 0) || pages > FileBytes / page || mdb_read_pg(mdb, next) != f->pg_size) return {};
    const std::string_view bytes(reinterpret_cast<const char*>(mdb->pg_buf), page);
    def += bytes.substr(pages ? 8 : 0);
    next = U32(bytes, 4);
  }
  for (std::size_t at = start; at < end; at += f->tab_col_entry_size) {
    const std::string_view entry = std::string_view(def).substr(at, f->tab_col_entry_size);
    // The precision at 11, the scale at 12, the flags and then the extended flags at 15.
    extras[static_cast<int>(U16(entry, f->col_num_offset))] = {U8(entry, 0), U8(entry, f->col_flags_offset + 1u), U8(entry, 12)};
  }
  return extras;
}

MdbCatalogEntry* CatalogEntry(MdbHandle* Mdb, const std::function<bool(const MdbCatalogEntry*)>& Match) {
  for (unsigned i = 0; i < Mdb->num_catalog; ++i) {
    auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(Mdb->catalog, i));
    if (e->object_type == MDB_TABLE && Match(e)) return e;
  }
  return nullptr;
}

class TTableReader {
 public:
  // Lists: attachment and multi-valued columns are read from their hidden tables (else: unreadable).
  TTableReader(const AnsiString& FileName, MdbCatalogEntry* Entry, bool Lists);
  TTableReader(const TTableReader&) = delete;
  TTableReader& operator=(const TTableReader&) = delete;
  ~TTableReader() { mdb_free_tabledef(FTable); }

  const std::vector<TColumn>& Columns() const { return FColumns; }
  std::size_t Column(std::string_view Name) const;  // its index, npos for none
  // The next row's values; false after the last.
  bool Next(std::vector<TStoredValue>& Values);

 private:
  [[noreturn]] void Damaged(const AnsiString& Why) const {
    DamagedTable(FFileName, FName, Why);
  }
  // History: the column is Access's version history of an append-only memo (no lists then).
  std::shared_ptr<const TLists> ListsOf(const TColumn& Column, bool& History);
  TStoredValue Value(const TColumn& Column, std::string_view Bytes);
  std::optional<std::string> LongValue(std::string_view Value, std::size_t Most);
  std::string_view LongRow(std::uint32_t Pointer);
  std::string Text(std::string_view Bytes) const;

  AnsiString FFileName;
  std::string FName;
  MdbHandle* FMdb;
  MdbTableDef* FTable = nullptr;
  std::vector<TColumn> FColumns;
  std::uint64_t FFileBytes = 0;
};

TTableReader::TTableReader(const AnsiString& FileName, MdbCatalogEntry* Entry, bool Lists)
    : FFileName(FileName), FName(Entry->object_name), FMdb(Entry->mdb) {
  FFileBytes = static_cast<std::uint64_t>(std::max<Int64>(FileSize(FileName), 0));
  FTable = mdb_read_table(Entry);
  if (!FTable || !mdb_read_columns(FTable)) ReadFailure(FileName, "a table cannot be read");
  const std::map<int, TEntryExtras> extras = DefinitionExtras(FTable, FFileBytes);
  for (unsigned i = 0; i < FTable->num_cols; ++i) {
    TColumn c;
    c.Library = static_cast<MdbColumn*>(g_ptr_array_index(FTable->columns, i));
    c.Type = static_cast<unsigned>(c.Library->col_type);
    if (const auto e = extras.find(c.Library->col_num); e != extras.end() && e->second.Type == c.Type) {
      c.Calculated = (e->second.Flags & kCalculatedFlags) != 0;
      c.Scale = e->second.Scale;
    }
    if (c.Calculated) {
      // The stored result is of the kind Access names in the column's properties, which the
      // column's own type need not be (a currency result in a column of doubles).
      const char* result = mdb_col_get_prop(c.Library, "ResultType");
      if (result && std::atoi(result) > 0) c.Type = static_cast<unsigned>(std::atoi(result));
    }
    const bool texts = c.Type == mdbtype::Text || c.Type == mdbtype::Memo;
    if (c.Type == mdbtype::Complex)
      c.Unreadable = !Lists || (!(c.Lists = ListsOf(c, c.Hidden)) && !c.Hidden);
    else if (c.Calculated)
      c.Unreadable = !texts && FixedSize(c.Type, true) == 0;
    else
      c.Unreadable = !texts && c.Type != mdbtype::Boolean && c.Type != mdbtype::Ole && c.Type != mdbtype::Binary &&
                     FixedSize(c.Type, false) == 0;
    FColumns.push_back(std::move(c));
  }
  // The hidden tables were read on the library's page buffer: the rows start from the first again.
  mdb_rewind_table(FTable);
}

std::size_t TTableReader::Column(std::string_view Name) const {
  for (std::size_t i = 0; i < FColumns.size(); ++i)
    if (Name == FColumns[i].Library->name) return i;
  return std::string_view::npos;
}

// An attachment or multi-valued column's lists: MSysComplexColumns names its hidden ("flat") table and
// the template of its kind; the flat table holds a row per file or value with the key the column's
// row holds, besides the template's columns and an id of its own.
std::shared_ptr<const TLists> TTableReader::ListsOf(const TColumn& Column, bool& History) {
  MdbCatalogEntry* complex = CatalogEntry(FMdb, [](const MdbCatalogEntry* e) { return std::string_view(e->object_name) == "MSysComplexColumns"; });
  if (!complex || !TableDamage(FFileName, static_cast<std::uint32_t>(complex->table_pg)).empty()) return nullptr;
  std::int64_t flatId = -1, typeId = -1;
  {
    TTableReader columns(FFileName, complex, false);
    const std::size_t name = columns.Column("ColumnName"), flat = columns.Column("FlatTableID"),
                      type = columns.Column("ComplexTypeObjectID"), table = columns.Column("ConceptualTableID");
    if (std::max({name, flat, type, table}) == std::string_view::npos) return nullptr;
    for (std::vector<TStoredValue> v; columns.Next(v);)
      if (v[table].Kind == TStoredValue::Whole && v[table].WholeValue == static_cast<std::int64_t>(FTable->entry->table_pg) &&
          v[name].TextValue == Column.Library->name && v[flat].Kind == TStoredValue::Whole && v[type].Kind == TStoredValue::Whole) {
        flatId = v[flat].WholeValue;
        typeId = v[type].WholeValue;
      }
  }
  MdbCatalogEntry* flat = CatalogEntry(FMdb, [&](const MdbCatalogEntry* e) { return static_cast<std::int64_t>(e->table_pg) == flatId; });
  MdbCatalogEntry* kind = CatalogEntry(FMdb, [&](const MdbCatalogEntry* e) { return static_cast<std::int64_t>(e->table_pg) == typeId; });
  if (!flat || !kind || !TableDamage(FFileName, static_cast<std::uint32_t>(flat->table_pg)).empty() ||
      !TableDamage(FFileName, static_cast<std::uint32_t>(kind->table_pg)).empty())
    return nullptr;
  std::set<std::string> templateColumns;
  bool memo = false, date = false;
  {
    TTableReader templ(FFileName, kind, false);
    for (const TColumn& c : templ.Columns()) {
      templateColumns.insert(c.Library->name);
      memo = memo || c.Type == mdbtype::Memo;
      date = date || c.Type == mdbtype::DateTime;
    }
  }
  // An append-only memo's history keeps each version (a memo) and when it was made (a date): a
  // column Access keeps hidden beside the memo, which shows the last version.
  if (std::string_view(kind->object_name) != "MSysComplexType_Attachment" && memo && date) {
    History = true;
    return nullptr;
  }
  // What a row shows: an attachment's file name, a multi-valued column's one value.
  std::string shown;
  if (std::string_view(kind->object_name) == "MSysComplexType_Attachment") shown = "FileName";
  else if (templateColumns.size() == 1) shown = *templateColumns.begin();
  TTableReader rows(FFileName, flat, false);
  // The key: the flat table's one whole number that is neither the template's nor its own id.
  std::size_t key = std::string_view::npos;
  for (std::size_t i = 0; i < rows.Columns().size(); ++i) {
    const MdbColumn* c = rows.Columns()[i].Library;
    if (c->col_type != MDB_LONGINT || c->is_long_auto || templateColumns.count(c->name)) continue;
    if (key != std::string_view::npos) return nullptr;
    key = i;
  }
  const std::size_t value = rows.Column(shown);
  if (shown.empty() || key == std::string_view::npos || value == std::string_view::npos || rows.Columns()[value].Unreadable) return nullptr;
  auto lists = std::make_shared<TLists>();
  for (std::vector<TStoredValue> v; rows.Next(v);) {
    if (v[key].Kind != TStoredValue::Whole || v[value].Kind == TStoredValue::Null) continue;
    std::string& list = (*lists)[v[key].WholeValue];
    const std::string text = v[value].Kind == TStoredValue::Text ? v[value].TextValue : AnsiToUtf8(CellTextToAnsi(ShownText(v[value])));
    list += (list.empty() ? "" : "; ") + text;
  }
  return lists;
}

bool TTableReader::Next(std::vector<TStoredValue>& Values) {
  if (!mdb_fetch_row(FTable)) return false;
  DatabaseProgress();
  // The row the library has just read, on its page.
  const std::size_t page = static_cast<std::size_t>(FMdb->fmt->pg_size);
  int start = 0;
  size_t length = 0;
  if (mdb_find_row(FMdb, static_cast<int>(FTable->cur_row) - 1, &start, &length) != 0 ||
      (static_cast<unsigned>(start) & kOffsetMask) + length > page)
    Damaged("a row lies outside its page");
  const std::size_t at = static_cast<unsigned>(start) & kOffsetMask;
  const std::string_view row(reinterpret_cast<const char*>(FMdb->pg_buf) + at, length);
  // Its column count first, its null mask last: a column the row does not count was added after it.
  const std::size_t width = FMdb->f->jet_version == MDB_VER_JET3 ? 1 : 2;
  if (row.size() < width) Damaged("a row is cut short");
  const std::size_t count = width == 1 ? U8(row, 0) : U16(row, 0), mask = (count + 7) / 8;
  if (width + mask > row.size()) Damaged("a row is cut short");
  const std::string_view nulls = row.substr(row.size() - mask), data = row.substr(0, row.size() - mask);
  Values.assign(FColumns.size(), TStoredValue());
  for (std::size_t i = 0; i < FColumns.size(); ++i) {
    const TColumn& c = FColumns[i];
    const MdbColumn* col = c.Library;
    const auto number = static_cast<std::size_t>(std::max(col->col_num, 0));
    const bool set = number < count && (U8(nulls, number / 8) >> (number % 8) & 1) != 0;
    if (col->col_type == MDB_BOOL && !c.Calculated) {
      // A Yes/No value is its bit in the null mask; Access's Yes is -1.
      Values[i].Kind = TStoredValue::Whole;
      Values[i].WholeValue = set ? -1 : 0;
      continue;
    }
    if (!set || c.Hidden) continue;
    std::string_view bytes;
    bool inside = true;
    if (col->is_fixed) {
      const std::size_t offset = width + static_cast<std::size_t>(std::max(col->fixed_offset, 0)), size = static_cast<std::size_t>(col->col_size);
      inside = offset + size <= data.size();
      if (inside) bytes = data.substr(offset, size);
    } else if (col->cur_value_len > 0) {
      const auto from = static_cast<std::size_t>(col->cur_value_start), size = static_cast<std::size_t>(col->cur_value_len);
      inside = col->cur_value_start >= 0 && from >= at && from + size <= at + data.size();
      if (inside) bytes = data.substr(from - at, size);
    }
    if (c.Unreadable || !inside) {
      Values[i].Kind = TStoredValue::Text;
      Values[i].TextValue = kUnreadable;
    } else {
      Values[i] = Value(c, bytes);
    }
  }
  return true;
}

TStoredValue TTableReader::Value(const TColumn& Column, std::string_view Bytes) {
  TStoredValue v;
  v.Kind = TStoredValue::Text;
  auto unreadable = [&] {
    v = TStoredValue();
    v.Kind = TStoredValue::Text;
    v.TextValue = kUnreadable;
    return v;
  };
  switch (Column.Type) {
    case mdbtype::Text:
    case mdbtype::Memo: {
      std::optional<std::string> value;
      if (Column.Type == mdbtype::Memo) value = LongValue(Bytes, std::string::npos);
      else value = std::string(Bytes);
      std::string_view text = value ? std::string_view(*value) : std::string_view();
      if (!value || (Column.Calculated && !CalculatedData(*value, text))) return unreadable();
      // A calculated result of no bytes is NULL (Access's result of NULL operands).
      if (Column.Calculated && text.empty()) return TStoredValue();
      v.TextValue = Text(text);
      return v;
    }
    case mdbtype::Ole: {
      const std::optional<std::string> head = LongValue(Bytes, kOleHead);
      if (!head) return unreadable();
      v.TextValue = AnsiToUtf8(OleObjectText(*head));
      return v;
    }
    case mdbtype::Binary:
      v.TextValue = HexText(Bytes);
      return v;
    case mdbtype::Complex: {
      if (Bytes.size() != 4) return unreadable();
      const auto found = Column.Lists->find(static_cast<std::int32_t>(U32(Bytes, 0)));
      if (found == Column.Lists->end()) return TStoredValue();
      v.TextValue = found->second;
      return v;
    }
    default: {
      std::string_view stored = Bytes;
      if (Column.Calculated && !CalculatedData(Bytes, stored)) return unreadable();
      if (Column.Calculated && stored.empty()) return TStoredValue();
      if (!FixedValue(Column.Type, stored, Column.Scale, Column.Calculated, v)) return unreadable();
      return v;
    }
  }
}

// A text's bytes as UTF-8: Jet 4 texts are UTF-16; Jet 3 texts are in the file's code page, which
// the library converts.
std::string TTableReader::Text(std::string_view Bytes) const {
  if (FMdb->f->jet_version != MDB_VER_JET3) return Jet4Text(Bytes);
  std::string out(4 * Bytes.size() + 16, '\0');
  const int n = mdb_unicode2ascii(FMdb, Bytes.data(), Bytes.size(), out.data(), out.size());
  out.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(out.size()))));
  return out;
}

// A long value (memo, OLE object) at most Most bytes of it: after its 12-byte header (length and
// kind, a row pointer), in that header's value itself, in the one row it names, or in a chain of
// rows each naming the next. Nothing for a header cut short.
std::optional<std::string> TTableReader::LongValue(std::string_view Value, std::size_t Most) {
  if (Value.size() < kLongHeader) return std::nullopt;
  const std::uint32_t head = U32(Value, 0);
  const std::size_t stated = head & kLongLength, want = std::min(stated, Most);
  if (stated > FFileBytes) Damaged("a long value is longer than the file");
  if (head & kLongInline) {
    if (kLongHeader + stated > Value.size()) Damaged("a long value is cut short");
    return std::string(Value.substr(kLongHeader, want));
  }
  std::uint32_t pointer = U32(Value, 4);
  if (head & kLongOneRow) {
    const std::string_view row = LongRow(pointer);
    if (row.size() < want) Damaged("a long value is cut short");
    return std::string(row.substr(0, want));
  }
  std::string data;
  data.reserve(want);
  std::set<std::uint32_t> seen;
  while (data.size() < want) {
    if (pointer == 0) Damaged("a long value's pages hold less than it states");
    if (!seen.insert(pointer).second) Damaged("a long value's pages run in a circle");
    const std::string_view row = LongRow(pointer);
    if (row.size() < 4) Damaged("a long value's page is cut short");
    pointer = U32(row, 0);
    data.append(row.substr(4, want - data.size()));
  }
  return data;
}

// A row of a long value (page << 8 | row), on the page the library reads for us.
std::string_view TTableReader::LongRow(std::uint32_t Pointer) {
  const std::size_t page = static_cast<std::size_t>(FMdb->fmt->pg_size), counter = FMdb->fmt->row_count_offset;
  if ((Pointer >> 8) >= FFileBytes / page) Damaged("a long value names a page past the end of the file");
  void* buffer = nullptr;
  int offset = -1;
  size_t length = 0;
  if (mdb_find_pg_row(FMdb, static_cast<int>(Pointer), &buffer, &offset, &length) != 0 || !buffer)
    Damaged("a long value's page cannot be read");
  const std::string_view bytes(static_cast<const char*>(buffer), page);
  const std::size_t rows = U16(bytes, counter), start = static_cast<unsigned>(offset) & kOffsetMask;
  if (U8(bytes, 0) != 0x01) Damaged("a long value names a page that holds no rows");
  if ((Pointer & 0xFF) >= rows || counter + 2 + 2 * rows > page) Damaged("a long value names a row its page does not have");
  if (offset < 0 || start < counter + 2 + 2 * rows || start + length > page) Damaged("a row lies outside its page");
  return bytes.substr(start, length);
}

const char* DeclaredType(const TColumn& Column) {
  if (Column.Unreadable) return kTextColumn;
  switch (Column.Type) {
    case mdbtype::Boolean: case mdbtype::Byte: case mdbtype::Integer: case mdbtype::Long: case mdbtype::BigInt:
      return "INTEGER";
    case mdbtype::Single: case mdbtype::Double:
      return "REAL";
    case mdbtype::Money: case mdbtype::Numeric:
      return kDecimalColumn;
    case mdbtype::DateTime: case mdbtype::DateTimeExtended:
      return "DATETIME";
    default:
      return kTextColumn;
  }
}


}  // namespace

void CopyTable(const AnsiString& FileName, MdbCatalogEntry* Entry, sqlite3* Db) {
  TTableReader reader(FileName, Entry, true);
  const std::string name = Entry->object_name;
  auto failed = [&] { ReadFailure(FileName, "table " + OsTextToAnsi(name) + ": " + OsTextToAnsi(sqlite3_errmsg(Db))); };
  std::string create = "CREATE TABLE " + QuotedName(name) + " (", insert = "INSERT INTO " + QuotedName(name) + " VALUES (";
  std::vector<std::size_t> shown;  // the columns copied
  for (std::size_t i = 0; i < reader.Columns().size(); ++i) {
    if (reader.Columns()[i].Hidden) continue;
    create += (shown.empty() ? "" : ", ") + QuotedName(reader.Columns()[i].Library->name) + " " + DeclaredType(reader.Columns()[i]);
    insert += shown.empty() ? "?" : ", ?";
    shown.push_back(i);
  }
  if (sqlite3_exec(Db, (create + ")").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) failed();
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(Db, (insert + ")").c_str(), -1, &raw, nullptr) != SQLITE_OK) failed();
  TStatement statement(raw, sqlite3_finalize);
  for (std::vector<TStoredValue> values; reader.Next(values);) {
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const int at = static_cast<int>(k) + 1;
      const TStoredValue& v = values[shown[k]];
      switch (v.Kind) {
        case TStoredValue::Null: sqlite3_bind_null(statement.get(), at); break;
        case TStoredValue::Whole: sqlite3_bind_int64(statement.get(), at, v.WholeValue); break;
        case TStoredValue::Number: sqlite3_bind_double(statement.get(), at, v.NumberValue); break;
        default:
          // The values outlive the step: a memo of tens of megabytes is not copied once more.
          sqlite3_bind_text(statement.get(), at, v.TextValue.data(), static_cast<int>(v.TextValue.size()), SQLITE_STATIC);
      }
    }
    if (sqlite3_step(statement.get()) != SQLITE_DONE) failed();
    sqlite3_reset(statement.get());
  }
}

}  // namespace office

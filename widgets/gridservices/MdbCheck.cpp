// Checks of a database file's structure before the database library reads it (MdbCheck.h).
#include "widgets/gridservices/MdbCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "widgets/gridservices/MdbChild.h"
#include "widgets/gridservices/MdbValues.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace dbcheck {

// Where the two page formats keep what is read here.
struct TFormat {
  bool Jet4;
  std::size_t PageSize;
  std::size_t RowCount;       // on a data page: the row count, the row offsets after it
  std::size_t ColumnCount;    // in a definition: the counts of columns, indexes and real indexes,
  std::size_t IndexCount;     // the usage map's row, where the column entries start (after the
  std::size_t RealIndexCount; // real index entries) and their sizes
  std::size_t UsageMap;
  std::size_t ColumnsStart;
  std::size_t RealIndexEntry;
  std::size_t ColumnEntry;
  std::size_t ColumnNumber;   // in a column entry
  std::size_t ColumnVarIndex;
  std::size_t ColumnFlags;
};
constexpr TFormat kJet3{false, 2048, 8, 25, 27, 31, 35, 43, 8, 18, 1, 3, 13};
constexpr TFormat kJet4{true, 4096, 12, 45, 47, 51, 55, 63, 12, 25, 5, 7, 15};

// After the column names of a Jet 4 definition: per real index a block of column references, per
// index an entry, then the index names (a length each).
constexpr std::size_t kJet4RealIndexColumns = 52, kJet4IndexEntry = 28;

constexpr unsigned char kPageData = 0x01, kPageDefinition = 0x02;
constexpr unsigned char kTypeOle = 0x0B, kTypeMemo = 0x0C;
constexpr unsigned char kColumnFixed = 0x01;
// A row whose offset carries this flag is passed over by the library: a deleted row (Access marks it
// 0xC000) or the place a moved row left, pointing to where it went (0x4000; the row there, marked
// 0x8000, is read where it lies).
constexpr std::uint16_t kRowSkipped = 0x4000, kRowOffsetMask = 0x1FFF;

// The pages' key: the header's bytes from 0x18 (126 in Jet 3, 128 later) are RC4-encoded with a key
// every file shares; a page after the first is RC4-encoded with the key XOR its number, both
// little-endian, where the key is not 0.
constexpr std::size_t kHeaderCoded = 0x18, kKeyAt = 0x3E;
constexpr unsigned char kHeaderKey[] = {0xC7, 0xDA, 0x39, 0x6B};

void Rc4(const unsigned char* Key, std::size_t KeyBytes, char* Data, std::size_t Bytes) {
  unsigned char s[256];
  for (unsigned i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
  for (unsigned i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + Key[i % KeyBytes]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  for (std::size_t k = 0, i = 0, j = 0; k < Bytes; ++k) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    Data[k] = static_cast<char>(static_cast<unsigned char>(Data[k]) ^ s[(s[i] + s[j]) & 0xFF]);
  }
}

// The pages' key of a header page (0: not encoded); a header cut short has none.
std::uint32_t PageKey(std::string_view FirstPage) {
  if (FirstPage.size() <= 0x14) return 0;
  const std::size_t coded = FirstPage[0x14] == 0 ? 126 : 128;
  if (FirstPage.size() < kHeaderCoded + coded) return 0;
  std::string header(FirstPage.substr(kHeaderCoded, coded));
  Rc4(kHeaderKey, sizeof kHeaderKey, header.data(), header.size());
  const std::size_t at = kKeyAt - kHeaderCoded;
  return U32(header, at);
}

struct TDamage {
  AnsiString Reason;
};
[[noreturn]] void Damaged(const AnsiString& Reason) { throw TDamage{Reason}; }

// A row: its page and number, and its bytes.
struct TRow {
  std::uint32_t Page = 0;
  unsigned Number = 0;
  std::string_view Bytes;
};

class TFile {
 public:
  TFile(const AnsiString& FileName, const TFormat& Format, std::uint32_t Key = 0) : FFormat(Format), FKey(Key) {
    FHandle = open(OsPath(FileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (FHandle < 0) Damaged("the file cannot be read");
    const off_t size = lseek(FHandle, 0, SEEK_END);
    FCount = size > 0 ? static_cast<std::uint32_t>(std::min<off_t>(size / static_cast<off_t>(Format.PageSize), 0xFFFFFFFF)) : 0;
  }
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  ~TFile() {
    if (FHandle >= 0) close(FHandle);
  }
  const TFormat& Format() const { return FFormat; }
  std::uint32_t Count() const { return FCount; }

  std::string_view Page(std::uint32_t Number, const char* What) {
    if (Number >= FCount) Damaged(AnsiString(What) + " lies past the end of the file");
    auto it = FCache.find(Number);
    if (it == FCache.end()) {
      if (FCache.size() >= 256) FCache.clear();
      std::string page(FFormat.PageSize, '\0');
      if (pread(FHandle, page.data(), page.size(), static_cast<off_t>(Number) * static_cast<off_t>(page.size())) !=
          static_cast<ssize_t>(page.size()))
        Damaged("the file cannot be read");
      if (FKey != 0 && Number != 0) {
        const std::uint32_t key = FKey ^ Number;
        const unsigned char bytes[4] = {static_cast<unsigned char>(key), static_cast<unsigned char>(key >> 8),
                                        static_cast<unsigned char>(key >> 16), static_cast<unsigned char>(key >> 24)};
        Rc4(bytes, sizeof bytes, page.data(), page.size());
      }
      it = FCache.emplace(Number, std::move(page)).first;
    }
    return it->second;
  }

  // The rows of a data page: their count, after the offsets table is checked to fit the page.
  unsigned RowCount(std::string_view Page) const {
    const unsigned rows = U16(Page, FFormat.RowCount);
    if (FFormat.RowCount + 2 + 2 * std::size_t(rows) > FFormat.PageSize) Damaged("a data page lists more rows than it holds");
    return rows;
  }

  // A row's extent on its page; the flags of its offset in Flags.
  std::string_view RowOn(std::string_view Page, unsigned Number, unsigned& Flags) const {
    const unsigned rows = RowCount(Page);
    if (Number >= rows) Damaged("a row pointer names a row its page does not have");
    const unsigned offset = U16(Page, FFormat.RowCount + 2 + 2 * std::size_t(Number));
    Flags = offset & ~unsigned(kRowOffsetMask);
    const std::size_t start = offset & kRowOffsetMask;
    const std::size_t end = Number == 0 ? FFormat.PageSize : U16(Page, FFormat.RowCount + 2 * std::size_t(Number)) & kRowOffsetMask;
    if (start < FFormat.RowCount + 2 + 2 * std::size_t(rows) || start > end || end > FFormat.PageSize)
      Damaged("a row lies outside its page");
    return Page.substr(start, end - start);
  }

  // The data pages that name the table whose definition starts on Definition as theirs and hold a
  // row that is not deleted, from one pass over the whole file (kept for the next table of it).
  const std::vector<std::uint32_t>& LivePagesOf(std::uint32_t Definition) {
    if (!FOwnersRead) ReadOwners();
    static const std::vector<std::uint32_t> none;
    const auto it = FOwners.find(Definition);
    return it == FOwners.end() ? none : it->second;
  }

  // The pages the file's map of free pages names (the first row of page 1): none where it does not
  // read as one.
  const std::set<std::uint32_t>& FreePages();

  // The row a row pointer (page << 8 | row) names, on a data page.
  TRow Row(std::uint32_t Pointer, const char* What) {
    TRow row{Pointer >> 8, Pointer & 0xFF, {}};
    const std::string_view page = Page(row.Page, What);
    if (U8(page, 0) != kPageData) Damaged(AnsiString(What) + " names a page that holds no rows");
    unsigned flags = 0;
    row.Bytes = RowOn(page, row.Number, flags);
    return row;
  }

 private:
  void ReadOwners() {
    FOwnersRead = true;
    const std::size_t size = FFormat.PageSize, batch = 256;
    std::string pages(size * batch, '\0');
    for (std::uint32_t first = 0; first < FCount; first += batch) {
      const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(batch, FCount - first));
      const ssize_t got = pread(FHandle, pages.data(), size * count, static_cast<off_t>(first) * static_cast<off_t>(size));
      if (got != static_cast<ssize_t>(size * count)) Damaged("the file cannot be read");
      DatabaseProgress();
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t number = first + k;
        char* bytes = pages.data() + k * size;
        if (FKey != 0 && number != 0) {
          const std::uint32_t key = FKey ^ number;
          const unsigned char b[4] = {static_cast<unsigned char>(key), static_cast<unsigned char>(key >> 8),
                                      static_cast<unsigned char>(key >> 16), static_cast<unsigned char>(key >> 24)};
          Rc4(b, sizeof b, bytes, size);
        }
        const std::string_view page(bytes, size);
        if (U8(page, 0) != kPageData) continue;
        const unsigned rows = U16(page, FFormat.RowCount);
        if (FFormat.RowCount + 2 + 2 * std::size_t(rows) > size) continue;
        for (unsigned r = 0; r < rows; ++r)
          if (!(U16(page, FFormat.RowCount + 2 + 2 * std::size_t(r)) & kRowSkipped)) {
            FOwners[U32(page, 4)].push_back(number);
            break;
          }
      }
    }
  }

  TFormat FFormat;
  std::uint32_t FKey;
  int FHandle = -1;
  std::uint32_t FCount = 0;
  std::map<std::uint32_t, std::string> FCache;
  bool FOwnersRead = false;
  std::map<std::uint32_t, std::vector<std::uint32_t>> FOwners;
  std::optional<std::set<std::uint32_t>> FFree;
};

struct TColumn {
  unsigned Type = 0, Number = 0, VarIndex = 0;
  unsigned FixedOffset = 0, Size = 0;  // of a fixed column: where it stands after the column count
  bool Fixed = false;
  std::u16string Name;
};

struct TDefinition {
  std::vector<TColumn> Columns;
  std::uint32_t UsageMap = 0;
};

// A table's definition: its chain of pages, its counts against what the pages hold, its columns.
TDefinition ReadDefinition(TFile& File, std::uint32_t First) {
  const TFormat& f = File.Format();
  std::string_view page = File.Page(First, "a table definition");
  if (U8(page, 0) != kPageDefinition) Damaged("a table definition page is none");
  std::string def(page);
  std::set<std::uint32_t> seen{First};
  for (std::uint32_t next = U32(page, 4); next != 0; next = U32(page, 4)) {
    if (!seen.insert(next).second) Damaged("a table definition's pages run in a circle");
    page = File.Page(next, "a table definition's page");
    if (U8(page, 0) != kPageDefinition) Damaged("a table definition continues on a page that is none");
    def.append(page.substr(8));
  }
  TDefinition d;
  d.UsageMap = U32(def, f.UsageMap);
  const std::uint64_t columns = U16(def, f.ColumnCount), indexes = U32(def, f.IndexCount),
                      realIndexes = U32(def, f.RealIndexCount);
  std::uint64_t at = f.ColumnsStart + realIndexes * f.RealIndexEntry;
  if (at + columns * f.ColumnEntry > def.size()) Damaged("a table definition counts more than it holds");
  for (std::uint64_t i = 0; i < columns; ++i, at += f.ColumnEntry) {
    TColumn c;
    c.Type = U8(def, at);
    c.Number = U16(def, at + f.ColumnNumber);
    c.VarIndex = U16(def, at + f.ColumnVarIndex);
    c.Fixed = (U8(def, at + f.ColumnFlags) & kColumnFixed) != 0;
    c.FixedOffset = U16(def, at + f.ColumnFlags + (f.Jet4 ? 6 : 1));
    c.Size = U16(def, at + f.ColumnFlags + (f.Jet4 ? 8 : 3));
    d.Columns.push_back(c);
  }
  for (TColumn& c : d.Columns) {
    const std::size_t field = f.Jet4 ? 2 : 1;
    if (at + field > def.size()) Damaged("a table definition counts more than it holds");
    const std::size_t length = f.Jet4 ? U16(def, at) : U8(def, at);
    at += field;
    if (at + length > def.size()) Damaged("a table definition counts more than it holds");
    for (std::size_t k = 0; k + 1 < length && f.Jet4; k += 2) c.Name += static_cast<char16_t>(U16(def, at + k));
    for (std::size_t k = 0; k < length && !f.Jet4; ++k) c.Name += static_cast<char16_t>(U8(def, at + k));
    at += length;
  }
  // Every index takes at least its entry (Jet 4) or a byte of its name's length.
  const std::uint64_t rest = f.Jet4 ? realIndexes * kJet4RealIndexColumns + indexes * (kJet4IndexEntry + 2) : indexes;
  if (at + rest > def.size()) Damaged("a table definition counts more than it holds");
  return d;
}

// The pages a usage map names: each must lie in the file.
// Beyond: bits of pages past the end of the file are passed over (the map of free pages reaches
// past it), else they are damage.
std::vector<std::uint32_t> UsedPages(TFile& File, std::uint32_t MapPointer, bool Beyond = false) {
  const TFormat& f = File.Format();
  const std::string map(File.Row(MapPointer, "a table's usage map").Bytes);
  std::vector<std::uint32_t> pages;
  auto bits = [&](std::string_view bitmap, std::uint64_t base) {
    for (std::size_t i = 0; i < bitmap.size(); ++i)
      for (unsigned b = 0; b < 8; ++b)
        if (U8(bitmap, i) >> b & 1) {
          const std::uint64_t p = base + i * 8 + b;
          if (p >= File.Count() && Beyond) return;
          if (p >= File.Count()) Damaged("a table's usage map names a page past the end of the file");
          pages.push_back(static_cast<std::uint32_t>(p));
        }
  };
  if (map.empty()) Damaged("a table's usage map is empty");
  if (U8(map, 0) == 0) {
    if (map.size() < 5) Damaged("a table's usage map is cut short");
    bits(std::string_view(map).substr(5), U32(map, 1));
  } else if (U8(map, 0) == 1) {
    const std::uint64_t perPage = (f.PageSize - 4) * 8;
    for (std::size_t k = 0; 1 + 4 * k + 4 <= map.size(); ++k) {
      const std::uint32_t mapPage = U32(map, 1 + 4 * k);
      if (mapPage != 0) bits(File.Page(mapPage, "a usage map's page").substr(4), k * perPage);
    }
  } else {
    Damaged("a table's usage map is of no known kind");
  }
  return pages;
}

const std::set<std::uint32_t>& TFile::FreePages() {
  if (!FFree) {
    FFree.emplace();
    try {
      if (FCount > 1 && U8(Page(1, "the map of free pages"), 0) == kPageData && U32(Page(1, "the map of free pages"), 4) == 1) {
        const std::vector<std::uint32_t> free = UsedPages(*this, 1u << 8, true);
        FFree->insert(free.begin(), free.end());
      }
    } catch (const TDamage&) {
      FFree->clear();
    }
  }
  return *FFree;
}

// The bytes of a long value, its chain followed (each row once); Keep: collect them.
std::string LongValue(TFile& File, std::string_view Value, bool Keep) {
  std::string data;
  if (Value.size() < 12) return data;
  const std::uint32_t head = U32(Value, 0);
  if (head & 0x80000000u) {
    if (Keep) data = Value.substr(12);
    return data;
  }
  if (head & 0x40000000u) {
    if (Keep) data = File.Row(U32(Value, 4), "a long value").Bytes;
    return data;
  }
  std::set<std::uint32_t> seen;
  for (std::uint32_t at = U32(Value, 4); at != 0;) {
    if (!seen.insert(at).second) Damaged("a long value's pages run in a circle");
    const TRow row = File.Row(at, "a long value");
    if (row.Bytes.size() < 4) Damaged("a long value's page is cut short");
    if (Keep) data.append(row.Bytes.substr(4));
    at = U32(row.Bytes, 0);
  }
  return data;
}

// The properties of a catalog row: blocks of names and of properties, each entry within its block and
// naming a name there is.
void CheckProperties(std::string_view p) {
  if (p.size() < 4 || (p.substr(0, 4) != std::string_view("MR2\0", 4) && p.substr(0, 4) != std::string_view("KKD\0", 4)))
    return;  // the library names it unrecognised and goes on
  std::size_t names = 0;
  for (std::size_t at = 4; at < p.size();) {
    if (at + 6 > p.size()) Damaged("a property record is cut short");
    const std::uint32_t length = U32(p, at);
    const unsigned type = U16(p, at + 4);
    if (length < 6 || length > p.size() - at) Damaged("a property record's length is not one");
    const std::string_view body = p.substr(at + 6, length - 6);
    if (type == 0x80) {
      for (std::size_t k = 0; k < body.size(); ++names) {
        if (k + 2 > body.size() || k + 2 + U16(body, k) > body.size()) Damaged("a property name runs past its record");
        k += 2 + U16(body, k);
      }
    } else if (type == 0x00 || type == 0x01) {
      if (body.size() < 6 || 6 + std::size_t(U16(body, 4)) > body.size()) Damaged("a property record is cut short");
      for (std::size_t k = 6 + U16(body, 4); k < body.size();) {
        if (k + 8 > body.size()) Damaged("a property entry is cut short");
        const unsigned entry = U16(body, k), name = U16(body, k + 4), size = U16(body, k + 6);
        if (entry < 8 || entry > body.size() - k || size > entry - 8) Damaged("a property entry's length is not one");
        if (name >= names) Damaged("a property entry names a name there is not");
        k += entry;
      }
    }
    at += length;
  }
}

// The offsets of a row's variable columns in the row, the end of the last one after them; Columns:
// the columns the row holds. Jet 4 keeps two-byte offsets before the count of variable columns and
// the null mask at the row's end; Jet 3 one-byte offsets, and before its count a jump table naming
// the columns from which 256 more is added to their offsets (its last entry may be a dummy).
std::vector<std::size_t> VarOffsets(const TFormat& f, std::string_view Row, std::size_t& Columns) {
  const std::size_t width = f.Jet4 ? 2 : 1;
  if (Row.size() < width) Damaged("a row is cut short");
  Columns = f.Jet4 ? U16(Row, 0) : U8(Row, 0);
  const std::size_t mask = (Columns + 7) / 8;
  if (width + mask + width > Row.size()) Damaged("a row is cut short");
  const std::size_t countAt = Row.size() - mask - width;
  const std::size_t vars = f.Jet4 ? U16(Row, countAt) : U8(Row, countAt);
  std::vector<std::size_t> offsets;
  if (f.Jet4) {
    if (width + mask + width + 2 * (vars + 1) > Row.size()) Damaged("a row counts more columns than it holds");
    const std::size_t table = countAt - 2 * (vars + 1);
    for (std::size_t i = 0; i <= vars; ++i) {
      offsets.push_back(U16(Row, countAt - 2 - 2 * i));
      if (offsets.back() > table || (i > 0 && offsets.back() < offsets[i - 1])) Damaged("a row's column offsets lie outside it");
    }
    return offsets;
  }
  std::size_t jumps = (Row.size() - 1) / 256;
  if (countAt < jumps + 1 + vars + 1) Damaged("a row counts more columns than it holds");
  const std::size_t table = countAt - jumps - 1;  // the first variable column's offset, the others below it
  if ((table - vars) / 256 < jumps) --jumps;
  std::size_t used = 0;
  for (std::size_t i = 0; i <= vars; ++i) {
    while (used < jumps && i == U8(Row, countAt - 1 - used)) ++used;
    offsets.push_back(U8(Row, table - i) + 256 * used);
    if (offsets.back() > table - vars || (i > 0 && offsets.back() < offsets[i - 1])) Damaged("a row's column offsets lie outside it");
  }
  return offsets;
}

// Whether every live row of a page has the shape of a row of the table: the table's column count, or
// one its listed rows have (Counts: rows written before a column was added count fewer), its fixed
// columns before its variable ones, and the offsets of at least the variable columns it counts. A page
// Access let go of keeps the number of the table it last held, but may hold another table's rows or
// a long value's bytes: those are no rows of it.
bool RowsOfTable(const TFile& File, std::string_view Page, const TDefinition& Def, const std::set<std::size_t>& Counts) {
  const TFormat& f = File.Format();
  const std::size_t width = f.Jet4 ? 2 : 1;
  std::size_t most = 0, variables = 0;
  for (const TColumn& c : Def.Columns) {
    most = std::max<std::size_t>(most, c.Number + 1);
    variables += !c.Fixed;
  }
  const unsigned rows = U16(Page, f.RowCount);
  bool any = false;
  for (unsigned r = 0; r < rows; ++r) {
    unsigned flags = 0;
    std::string_view row;
    try {
      row = File.RowOn(Page, r, flags);
    } catch (const TDamage&) {
      return false;
    }
    if (flags & kRowSkipped) continue;
    any = true;
    if (row.size() < width) return false;
    const std::size_t count = f.Jet4 ? U16(row, 0) : U8(row, 0);
    if (count != most && !Counts.count(count)) return false;
    std::size_t fixedEnd = width, counted = 0;
    for (const TColumn& c : Def.Columns) {
      if (c.Fixed && c.Number < count) fixedEnd = std::max<std::size_t>(fixedEnd, width + c.FixedOffset + c.Size);
      counted += !c.Fixed && c.Number < count;
    }
    if (variables == 0) {
      if (fixedEnd + (count + 7) / 8 > row.size()) return false;
      continue;
    }
    try {
      std::size_t columns = 0;
      const std::vector<std::size_t> offsets = VarOffsets(f, row, columns);
      // A column dropped since keeps its place in the rows written before.
      if (offsets.size() - 1 < counted || offsets.size() - 1 > count || offsets.front() < fixedEnd) return false;
    } catch (const TDamage&) {
      return false;
    }
  }
  return any;
}

// Each row of a data page that is not deleted.
void LiveRows(const TFile& File, std::string_view Page, const std::function<void(std::string_view)>& Row) {
  const unsigned rows = File.RowCount(Page);
  for (unsigned r = 0; r < rows; ++r) {
    unsigned flags = 0;
    const std::string_view row = File.RowOn(Page, r, flags);
    if (!(flags & kRowSkipped)) Row(row);
  }
}

// Every live row of a table: its extent, its columns' offsets, its long values (and for the catalog
// the properties in its LvProp column).
void CheckTable(TFile& File, std::uint32_t DefinitionPage, bool Catalog) {
  const TFormat& f = File.Format();
  const TDefinition def = ReadDefinition(File, DefinitionPage);
  // Rows of a table without variable columns hold no offsets for them (the library reads none).
  const bool variable = std::any_of(def.Columns.begin(), def.Columns.end(), [](const TColumn& c) { return !c.Fixed; });
  const std::vector<std::uint32_t> listed = UsedPages(File, def.UsageMap);
  std::set<std::size_t> counts;  // the column counts of the rows on the listed pages
  for (const std::uint32_t p : listed) {
    const std::string page(File.Page(p, "a data page"));
    // The library passes over a page that is not one of the table's data pages, and its rows with
    // it: the page was lost (zeroed, written over by another table's).
    if (U8(page, 0) != kPageData || U32(page, 4) != DefinitionPage)
      Damaged(AnsiString(Catalog ? "the catalog's" : "its") + " usage map lists page " + std::to_string(p) +
              ", which is not one of its data pages");
    DatabaseProgress();
    const unsigned rows = File.RowCount(page);
    for (unsigned r = 0; r < rows; ++r) {
      unsigned flags = 0;
      const std::string_view row = File.RowOn(page, r, flags);
      if (flags & kRowSkipped) continue;
      if (!row.empty()) counts.insert(f.Jet4 && row.size() >= 2 ? U16(row, 0) : U8(row, 0));
      if (!variable) continue;
      std::size_t columns = 0;
      const std::vector<std::size_t> offsets = VarOffsets(f, row, columns);
      const std::size_t mask = (columns + 7) / 8, vars = offsets.size() - 1;
      for (const TColumn& c : def.Columns) {
        if ((c.Type != kTypeOle && c.Type != kTypeMemo) || c.Fixed || c.Number >= columns || c.VarIndex >= vars) continue;
        if (!(U8(row, row.size() - mask + c.Number / 8) >> (c.Number % 8) & 1)) continue;  // null
        const bool properties = Catalog && c.Name == u"LvProp";
        const std::size_t at = offsets[c.VarIndex], end = offsets[c.VarIndex + 1];
        const std::string value = LongValue(File, row.substr(at, end - at), properties);
        if (properties) CheckProperties(value);
      }
    }
  }
  // The library reads only the pages the usage map lists: a page of the table's rows it no longer
  // lists (a bit of the map lost) would go without a word. Access writes a page anew elsewhere and
  // lets the old one go with its rows as they were: such a page is in the file's map of free pages,
  // or most of its rows are on a listed page still (a row or two changed since), where a lost page's
  // rows are nowhere else.
  const std::set<std::uint32_t> lookup(listed.begin(), listed.end());
  std::vector<std::uint32_t> unlisted;
  for (const std::uint32_t p : File.LivePagesOf(DefinitionPage))
    if (!lookup.count(p) && !File.FreePages().count(p) && RowsOfTable(File, File.Page(p, "a data page"), def, counts)) unlisted.push_back(p);
  if (unlisted.empty()) return;
  std::set<std::size_t> rows;  // hashes of the listed pages' live rows
  for (const std::uint32_t p : listed) LiveRows(File, File.Page(p, "a data page"), [&](std::string_view r) { rows.insert(std::hash<std::string_view>()(r)); });
  for (const std::uint32_t p : unlisted) {
    std::size_t kept = 0, all = 0;
    LiveRows(File, File.Page(p, "a data page"), [&](std::string_view r) {
      ++all;
      kept += rows.count(std::hash<std::string_view>()(r));
    });
    if (2 * kept < all)
      Damaged("page " + std::to_string(p) + " holds rows of " + (Catalog ? "the catalog" : "it") + " that its usage map does not list");
  }
}

AnsiString Check(const AnsiString& FileName, std::uint32_t DefinitionPage, bool Catalog) {
  try {
    unsigned char version = 0;
    std::uint32_t key = 0;
    {
      TFile probe(FileName, kJet4);
      const std::string_view header = probe.Page(0, "the header");
      version = static_cast<unsigned char>(U8(header, 0x14));
      key = PageKey(header);
    }
    TFile file(FileName, version == 0 ? kJet3 : kJet4, key);
    CheckTable(file, DefinitionPage, Catalog);
  } catch (const TDamage& d) {
    return d.Reason;
  }
  return AnsiString();
}

}  // namespace dbcheck

AnsiString FileRefusal(const AnsiString& FileName) {
  const int h = FileOpen(FileName, fmOpenRead);
  if (h < 0) return "the file cannot be read";
  AnsiString head(0x100, '\0');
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
  // A pages' key in a file of Access 2007 and later: its pages are encrypted with a password (Jet 3
  // and 4 encode them without one).
  if (dbcheck::PageKey(head) != 0 && static_cast<unsigned char>(head[0x14]) >= 2)
    return "the database is encrypted with a password (remove it in Access to read the file here)";
  return AnsiString();
}

AnsiString CatalogDamage(const AnsiString& FileName) { return dbcheck::Check(FileName, 2, true); }

AnsiString TableDamage(const AnsiString& FileName, std::uint32_t DefinitionPage) {
  return dbcheck::Check(FileName, DefinitionPage, false);
}

void DamagedFile(const AnsiString& FileName, const AnsiString& Why) { ReadFailure(FileName, kDamagedFile + (": " + Why)); }

void DamagedTable(const AnsiString& FileName, std::string_view Table, const AnsiString& Why) {
  // The name whole: a letter the code page lacks is held, as in a file's name.
  DamagedFile(FileName, "table " + OsTextToAnsi(Table) + ": " + Why);
}

}  // namespace office

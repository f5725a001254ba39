// The .xls writer (Excel 97-2003, BIFF8 in a compound file). A new workbook holds the globals every
// reader expects (fonts, the built-in style formats, the cell formats of dates and times, one style,
// the sheet list and the shared strings with their index) and one sheet: column widths, dimensions,
// rows, text cells through the shared strings, numbers and dates as numbers with a date format, and
// merged ranges. A sheet put into an existing workbook is appended (or replaces the sheet of that
// name in its place); the other sheets' records are copied as they were, new strings are appended to
// the shared strings so the old cells keep their indexes, and every other stream of the file is kept.
// Everything is checked before the file is touched, and the file is replaced whole.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "widgets/gridservices/BiffRecords.h"
#include "widgets/gridservices/CompoundFile.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

using namespace biff;

constexpr std::size_t kMaxRecord = 8224;  // bytes of data in one record
constexpr int kBiffRows = 65536, kBiffCols = 256;
constexpr std::size_t kMaxChars = 32767;  // characters of one cell
constexpr unsigned kDefaultXf = 15;


class TBytes {
 public:
  TBytes& U8(unsigned v) {
    FData += static_cast<char>(v & 0xFF);
    return *this;
  }
  TBytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
  TBytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  TBytes& F64(double v) {
    char b[8];
    std::memcpy(b, &v, 8);
    FData.append(b, 8);
    return *this;
  }
  // A string's characters: one byte each when every one fits, else UTF-16.
  static bool Narrow(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x100; });
  }
  TBytes& Chars(std::u16string_view s, bool narrow) {
    for (char16_t c : s) narrow ? U8(c) : U16(c);
    return *this;
  }
  // Count (8 or 16 bits), option byte, characters.
  TBytes& String(std::u16string_view s, bool WideCount) {
    const bool narrow = Narrow(s);
    WideCount ? U16(static_cast<unsigned>(s.size())) : U8(static_cast<unsigned>(s.size()));
    return U8(narrow ? 0 : 1).Chars(s, narrow);
  }
  const std::string& Data() const { return FData; }
  std::string& Data() { return FData; }

 private:
  std::string FData;
};

void Record(std::string& Out, std::uint16_t Type, std::string_view Data) {
  TBytes h;
  h.U16(Type).U16(static_cast<unsigned>(Data.size()));
  Out += h.Data();
  Out += Data;
}

std::u16string Utf16(const AnsiString& CellText) { return Utf8ToWide(CellTextToUtf8(CellText)); }

// Stream and sheet names compare without letter case (ASCII letters).
bool SameName(std::u16string_view A, std::u16string_view B) {
  auto fold = [](char16_t c) { return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 32) : c; };
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (fold(A[i]) != fold(B[i])) return false;
  return true;
}

// Shared strings written as an SST record and CONTINUE records: a string's count and option byte
// never split; characters that run on into the next record start it with an option byte of their own.
// Offsets tells where each eighth string starts (stream position and offset in its record) for EXTSST.
class TSstWriter {
 public:
  explicit TSstWriter(std::string First) : FRecord(std::move(First)) {}
  void Add(std::u16string_view s) {
    const bool narrow = TBytes::Narrow(s);
    if (FRecord.size() + 3 + (s.empty() ? 0 : (narrow ? 1 : 2)) > kMaxRecord) Flush();
    if (FCount++ % 8 == 0) FStarts.push_back({FRecords.size(), FRecord.size()});
    TBytes head;
    head.U16(static_cast<unsigned>(s.size())).U8(narrow ? 0 : 1);
    FRecord += head.Data();
    const std::size_t width = narrow ? 1 : 2;
    while (!s.empty()) {
      std::size_t room = (kMaxRecord - FRecord.size()) / width;
      if (room == 0) {
        Flush();
        FRecord += static_cast<char>(narrow ? 0 : 1);
        room = (kMaxRecord - 1) / width;
      }
      const std::size_t n = std::min(room, s.size());
      TBytes chars;
      chars.Chars(s.substr(0, n), narrow);
      FRecord += chars.Data();
      s.remove_prefix(n);
    }
  }
  // The records; the first keeps its type, the rest are CONTINUE. At: the stream position of the
  // first record's header, for the EXTSST offsets.
  std::string Finish(std::uint16_t FirstType, std::size_t At, std::string* ExtSst) {
    Flush();
    std::string out;
    std::vector<std::size_t> recordAt;
    for (std::size_t i = 0; i < FRecords.size(); ++i) {
      recordAt.push_back(At + out.size());
      Record(out, i == 0 ? FirstType : kContinue, FRecords[i]);
    }
    if (ExtSst) {
      TBytes x;
      x.U16(8);
      for (const auto& [record, offset] : FStarts)
        x.U32(static_cast<std::uint32_t>(recordAt[record] + 4 + offset)).U16(static_cast<unsigned>(offset + 4)).U16(0);
      *ExtSst = x.Data();
    }
    return out;
  }

 private:
  void Flush() {
    FRecords.push_back(std::move(FRecord));
    FRecord.clear();
  }
  std::string FRecord;
  std::vector<std::string> FRecords;
  std::vector<std::pair<std::size_t, std::size_t>> FStarts;
  std::size_t FCount = 0;
};

struct TRawRecord {
  std::uint16_t Type = 0;
  std::string Data;
};

// The records of a stream from an offset up to and including the next EOF.
std::vector<TRawRecord> ReadRecords(const AnsiString& FileName, std::string_view Stream, std::size_t At) {
  std::vector<TRawRecord> out;
  while (At + 4 <= Stream.size()) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(Stream[i])); };
    const auto type = static_cast<std::uint16_t>(b(At) | b(At + 1) << 8);
    const std::size_t len = b(At + 2) | b(At + 3) << 8;
    if (At + 4 + len > Stream.size()) WriteFailure(FileName, "the workbook is damaged (a record runs past its end)");
    out.push_back({type, std::string(Stream.substr(At + 4, len))});
    At += 4 + len;
    if (type == kEof) return out;
  }
  WriteFailure(FileName, "the workbook is damaged (a part has no end)");
}

unsigned U16At(const std::string& s, std::size_t at) {
  return at + 2 <= s.size() ? static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8 : 0;
}
std::uint32_t U32At(const std::string& s, std::size_t at) {
  return at + 4 <= s.size() ? U16At(s, at) | std::uint32_t(U16At(s, at + 2)) << 16 : 0;
}

// The workbook being written: its globals (records in order, the sheet list and the shared strings
// separate) and its sheets' records.
struct TWorkbook {
  std::vector<TRawRecord> Globals;         // without BOUNDSHEET, SST, its CONTINUE, EXTSST and EOF
  std::size_t SheetListAt = 0;             // where in Globals the sheet list goes
  std::vector<std::pair<std::u16string, std::string>> Sheets;  // name, records (BOF..EOF), in order
  std::vector<std::string> OldSst;         // the SST and CONTINUE data of the file, as they were
  std::uint32_t OldTotal = 0, OldUnique = 0;
  unsigned DateXf = 0;                     // the XF of kDateFormatCodes[0]; the others follow it
  bool Date1904 = false;                   // the workbook's dates count from 1904
  std::vector<std::pair<std::u16string, std::string>> OtherStreams;
};

TBytes Font() {
  TBytes f;
  f.U16(200).U16(0).U16(0x7FFF).U16(400).U16(0).U8(0).U8(0).U8(204).U8(0);
  f.String(u"Arial", false);
  return f;
}

// XF record: a style XF (Style) or a cell XF whose number format is its own (Format used).
std::string Xf(unsigned Format, bool Style, bool FormatUsed) {
  TBytes x;
  x.U16(0).U16(Format).U16(Style ? 0xFFF5 : 0x0001).U8(0x20).U8(0).U8(0).U8(FormatUsed ? 0x04 : 0);
  x.U32(0).U32(0).U16(0x20C0);
  return x.Data();
}

TWorkbook NewWorkbook() {
  TWorkbook wb;
  auto add = [&](std::uint16_t type, const std::string& data) { wb.Globals.push_back({type, data}); };
  TBytes bof;
  bof.U16(0x0600).U16(0x0005).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06);
  add(kBof, bof.Data());
  add(kCodePage, TBytes().U16(1200).Data());
  add(kWindow1, TBytes().U16(0).U16(0).U16(0x4000).U16(0x2000).U16(0x0038).U16(0).U16(0).U16(1).U16(0x0258).Data());
  add(kDateMode, TBytes().U16(0).Data());
  for (int i = 0; i < 5; ++i) add(kFont, Font().Data());
  for (unsigned i = 0; i < std::size(kDateFormatCodes); ++i) {
    TBytes f;
    f.U16(164 + i).String(Utf8ToWide(kDateFormatCodes[i]), true);
    add(kFormat, f.Data());
  }
  for (int i = 0; i < 15; ++i) add(kXf, Xf(0, true, false));
  add(kXf, Xf(0, false, false));
  wb.DateXf = 16;
  for (unsigned i = 0; i < std::size(kDateFormatCodes); ++i) add(kXf, Xf(164 + i, false, true));
  add(kStyle, TBytes().U16(0x8000).U8(0).U8(0xFF).Data());
  wb.SheetListAt = wb.Globals.size();
  return wb;
}

// An existing workbook taken apart; its date formats and XFs added for the new sheet's dates.
TWorkbook ExistingWorkbook(const AnsiString& FileName) {
  TWorkbook wb;
  std::string stream;
  std::vector<std::pair<std::u16string, std::uint32_t>> sheets;
  bool found = false;
  std::optional<std::uint32_t> present;  // the strings the file's list holds, whatever its count says
  try {
    // Its records and shared strings are copied as they are: what the reader refuses would come
    // out no more readable, so it is refused before anything is written.
    present = XlsSharedStringCount(FileName);
    const TCompoundFile file(FileName, ReadFileBytes(FileName));
    found = file.ReadStream(u"Workbook", stream);
    // Every other stream (document properties and the like) is kept.
    for (const std::u16string& name : file.TopLevelStreams()) {
      std::string data;
      if (!SameName(name, u"Workbook") && file.ReadStream(name, data)) wb.OtherStreams.emplace_back(name, std::move(data));
    }
  } catch (const Exception& e) {
    WriteFailure(FileName, "the workbook cannot be read (" + e.Message() + ")");
  }
  if (!found) WriteFailure(FileName, "the file holds no Excel 97-2003 workbook");
  // Ours would be read as part of what is there.
  if (!present) WriteFailure(FileName, "the workbook is damaged (its shared strings end in what is no string)");
  std::vector<TRawRecord> globals = ReadRecords(FileName, stream, 0);
  if (globals.empty() || globals[0].Type != kBof || U16At(globals[0].Data, 0) != 0x0600)
    WriteFailure(FileName, "the file holds no Excel 97-2003 workbook");
  unsigned formatId = 163, xfs = 0;
  std::size_t firstXf = 0;
  for (std::size_t i = 0; i < globals.size(); ++i) {
    const TRawRecord& r = globals[i];
    if (r.Type == kEof) break;
    if (r.Type == kBoundSheet) {
      if (r.Data.size() < 8) WriteFailure(FileName, "the workbook is damaged (a sheet entry is cut short)");
      if (wb.SheetListAt == 0) wb.SheetListAt = wb.Globals.size();
      const std::uint32_t pos = U32At(r.Data, 0);
      const unsigned count = static_cast<unsigned char>(r.Data[6]), wide = static_cast<unsigned char>(r.Data[7]) & 1;
      if (8 + count * (wide + 1) > r.Data.size()) WriteFailure(FileName, "the workbook is damaged (a sheet name is cut short)");
      std::u16string name;
      for (unsigned k = 0; k < count; ++k)
        name += static_cast<char16_t>(wide ? U16At(r.Data, 8 + 2 * k) : static_cast<unsigned char>(r.Data[8 + k]));
      if (pos >= stream.size()) WriteFailure(FileName, "the workbook is damaged (a sheet lies outside it)");
      // Each sheet keeps its BOUNDSHEET flags (hidden, chart) in the first bytes of its records' key.
      sheets.emplace_back(name, pos);
      wb.Sheets.push_back({name, std::string(r.Data.substr(4, 2))});
      continue;
    }
    if (r.Type == kSst) {
      wb.OldTotal = U32At(r.Data, 0);
      // Ours are numbered after every string there is (the reader reads as many).
      wb.OldUnique = *present;
      wb.OldSst.push_back(r.Data);
      while (i + 1 < globals.size() && globals[i + 1].Type == kContinue) wb.OldSst.push_back(globals[++i].Data);
      continue;
    }
    if (r.Type == kExtSst) continue;  // an index of the old strings; rebuilt readers do without it
    if (r.Type == kFormat) formatId = std::max(formatId, U16At(r.Data, 0));
    if (r.Type == kDateMode) wb.Date1904 = r.Data.size() >= 2 && U16At(r.Data, 0) == 1;
    if (r.Type == kXf) {
      if (xfs++ == 0) firstXf = wb.Globals.size();
    }
    wb.Globals.push_back(r);
  }
  if (sheets.empty()) WriteFailure(FileName, "the workbook is damaged (it lists no sheet)");
  if (xfs == 0) WriteFailure(FileName, "the workbook is damaged (it has no cell formats)");
  // Our date formats before the first XF, our XFs after the last one.
  std::vector<TRawRecord> formats;
  for (unsigned i = 0; i < std::size(kDateFormatCodes); ++i) {
    TBytes f;
    f.U16(formatId + 1 + i).String(Utf8ToWide(kDateFormatCodes[i]), true);
    formats.push_back({kFormat, f.Data()});
  }
  std::size_t lastXf = firstXf + xfs;
  std::vector<TRawRecord> dateXfs;
  for (unsigned i = 0; i < std::size(kDateFormatCodes); ++i) dateXfs.push_back({kXf, Xf(formatId + 1 + i, false, true)});
  wb.Globals.insert(wb.Globals.begin() + static_cast<std::ptrdiff_t>(lastXf), dateXfs.begin(), dateXfs.end());
  wb.Globals.insert(wb.Globals.begin() + static_cast<std::ptrdiff_t>(firstXf), formats.begin(), formats.end());
  if (wb.SheetListAt > firstXf) wb.SheetListAt += formats.size() + dateXfs.size();
  wb.DateXf = xfs;
  // Each sheet's records, without the index records whose stream positions would be wrong once moved.
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    std::string records;
    for (const TRawRecord& r : ReadRecords(FileName, stream, sheets[i].second))
      if (r.Type != kIndex && r.Type != kDbCell) Record(records, r.Type, r.Data);
    wb.Sheets[i].second = wb.Sheets[i].second + records;  // two flag bytes, then the records
  }
  return wb;
}

// A sheet's records. Its texts become shared strings numbered from Base (once each), listed in
// NewStrings; Total counts every text cell. Dates are serials of the workbook's date system, or
// their texts where it has none.
std::string SheetRecords(const TSheetData& Data, int StartRow, unsigned DateXf, bool Date1904,
                         const std::vector<std::u16string>& Texts, std::uint32_t Base,
                         std::vector<std::u16string>& NewStrings, std::uint32_t& Total, bool Selected) {
  std::map<std::u16string, std::uint32_t> index;
  std::string out;
  TBytes bof;
  bof.U16(0x0600).U16(0x0010).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06);
  Record(out, kBof, bof.Data());
  for (std::size_t c = 0; c < Data.ColumnWidths.size() && c < kBiffCols; ++c) {
    // Widths in 256ths of the default font's digit (7 pixels wide), as Excel measures them.
    const int px = std::max(0, Data.ColumnWidths[c]);
    TBytes ci;
    ci.U16(static_cast<unsigned>(c)).U16(static_cast<unsigned>(c)).U16(static_cast<unsigned>(std::min(65280, px * 256 / 7)));
    ci.U16(kDefaultXf).U16(px == 0 ? 1 : 0).U16(0);
    Record(out, kColInfo, ci.Data());
  }
  std::size_t cols = 0;
  for (const auto& r : Data.Rows) cols = std::max(cols, r.size());
  const std::uint32_t firstRow = static_cast<std::uint32_t>(StartRow - 1);
  TBytes dim;
  dim.U32(Data.Rows.empty() ? 0 : firstRow).U32(Data.Rows.empty() ? 0 : firstRow + static_cast<std::uint32_t>(Data.Rows.size()));
  dim.U16(0).U16(static_cast<unsigned>(cols)).U16(0);
  Record(out, kDimensions, dim.Data());
  std::size_t text = 0;
  for (std::size_t r = 0; r < Data.Rows.size(); ++r) {
    const unsigned row = firstRow + static_cast<unsigned>(r);
    TBytes rw;
    rw.U16(row).U16(0).U16(static_cast<unsigned>(Data.Rows[r].size())).U16(0xFF).U16(0).U16(0).U32(0x000F0100);
    Record(out, kRow, rw.Data());
    for (std::size_t c = 0; c < Data.Rows[r].size(); ++c) {
      const TSheetValue& v = Data.Rows[r][c];
      TBytes cell;
      cell.U16(row).U16(static_cast<unsigned>(c));
      const bool date = v.Kind == TCellKind::Date;
      if (v.Kind == TCellKind::Number || (date && DateFitsSerial(v.Number, Date1904))) {
        cell.U16(date ? DateXf + static_cast<unsigned>(DateFormatOf(v.Number)) : kDefaultXf);
        cell.F64(date ? DateTimeToSerial(v.Number, Date1904) : v.Number);
        Record(out, kNumber, cell.Data());
      } else if (date || (v.Kind == TCellKind::Text && !v.Text.empty())) {
        const std::u16string s = date ? Utf16(ValueText(v)) : Texts[text++];
        auto [it, added] = index.try_emplace(s, Base + static_cast<std::uint32_t>(index.size()));
        if (added) NewStrings.push_back(s);
        ++Total;
        cell.U16(kDefaultXf).U32(it->second);
        Record(out, kLabelSst, cell.Data());
      }
    }
  }
  TBytes w2;
  w2.U16(Selected ? 0x06B6 : 0x00B6).U16(0).U16(0).U32(64).U16(0).U16(0).U32(0);
  Record(out, kWindow2, w2.Data());
  for (std::size_t i = 0; i < Data.Merges.size(); i += 1026) {
    const std::size_t n = std::min<std::size_t>(1026, Data.Merges.size() - i);
    TBytes m;
    m.U16(static_cast<unsigned>(n));
    for (std::size_t k = i; k < i + n; ++k) {
      const TCellRange& g = Data.Merges[k];
      m.U16(firstRow + g.FirstRow - 1).U16(firstRow + g.LastRow - 1).U16(g.FirstCol - 1).U16(g.LastCol - 1);
    }
    Record(out, kMergedCells, m.Data());
  }
  Record(out, kEof, {});
  return out;
}

void CheckSheet(const AnsiString& FileName, const AnsiString& SheetName, int StartRow, const TSheetData& Data,
                std::vector<std::u16string>& Texts) {
  std::size_t cols = 0;
  for (const auto& r : Data.Rows) cols = std::max(cols, r.size());
  if (static_cast<std::size_t>(StartRow) - 1 + Data.Rows.size() > kBiffRows || cols > kBiffCols)
    WriteFailure(FileName, "an Excel 97-2003 worksheet holds at most 65536 rows and 256 columns");
  const std::u16string name = Utf16(SheetName);
  if (name.size() > 31 || name.find_first_of(u"[]:*?/\\") != std::u16string::npos)
    WriteFailure(FileName, "the sheet name is not one Excel allows");
  for (const auto& r : Data.Rows)
    for (const TSheetValue& v : r) {
      if (v.Kind != TCellKind::Text || v.Text.empty()) continue;
      Texts.push_back(Utf16(v.Text));
      if (Texts.back().size() > kMaxChars)
        WriteFailure(FileName, "a cell holds more than 32767 characters, the most an Excel 97-2003 cell holds");
    }
  for (const TCellRange& m : Data.Merges)
    if (m.FirstCol < 1 || m.FirstRow < 1 || m.LastCol > static_cast<int>(cols) ||
        m.LastRow > static_cast<int>(Data.Rows.size()))
      WriteFailure(FileName, "a merged range lies outside the sheet");
}

class TXlsWriter : public ISpreadsheetWriter {
 public:
  void Write(const AnsiString& FileName, const AnsiString& SheetName, bool IntoExisting, int StartRow,
             const TSheetData& Data) override {
    std::vector<std::u16string> texts;
    CheckSheet(FileName, SheetName, StartRow, Data, texts);
    TWorkbook wb = IntoExisting ? ExistingWorkbook(FileName) : NewWorkbook();
    const std::u16string name = SheetName.empty() ? std::u16string(u"Sheet1") : Utf16(SheetName);

    std::vector<std::u16string> added;
    std::uint32_t total = wb.OldTotal;
    std::size_t at = wb.Sheets.size();
    for (std::size_t i = 0; i < wb.Sheets.size(); ++i)
      if (SameName(wb.Sheets[i].first, name)) at = i;
    // New strings are numbered after the file's own.
    std::string records = SheetRecords(Data, StartRow, wb.DateXf, wb.Date1904, texts, wb.OldUnique, added, total, wb.Sheets.empty());
    if (at == wb.Sheets.size()) wb.Sheets.push_back({name, std::string("\0\0", 2) + records});
    else wb.Sheets[at].second = std::string("\0\0", 2) + records;

    // The globals: everything before the sheet list, the list (positions patched below), the rest,
    // the shared strings, EOF.
    std::string globals;
    std::vector<std::size_t> sheetEntries;
    for (std::size_t i = 0; i <= wb.Globals.size(); ++i) {
      if (i == wb.SheetListAt) {
        for (const auto& [sheetName, sheet] : wb.Sheets) {
          TBytes b;
          b.U32(0).U8(static_cast<unsigned char>(sheet[0])).U8(static_cast<unsigned char>(sheet[1])).String(sheetName, false);
          sheetEntries.push_back(globals.size() + 4);
          Record(globals, kBoundSheet, b.Data());
        }
      }
      if (i < wb.Globals.size()) Record(globals, wb.Globals[i].Type, wb.Globals[i].Data);
    }
    if (wb.OldSst.empty()) {
      TBytes head;
      head.U32(total).U32(static_cast<std::uint32_t>(added.size()));
      TSstWriter sst(head.Data());
      for (const std::u16string& s : added) sst.Add(s);
      std::string ext;
      globals += sst.Finish(kSst, globals.size(), &ext);
      Record(globals, kExtSst, ext);
    } else {
      // The file's strings stay as they were (rich text and all); ours follow in CONTINUE records.
      std::string first = wb.OldSst[0];
      const std::uint32_t unique = wb.OldUnique + static_cast<std::uint32_t>(added.size());
      for (int k = 0; k < 4; ++k) {
        first[k] = static_cast<char>(total >> (8 * k) & 0xFF);
        first[4 + k] = static_cast<char>(unique >> (8 * k) & 0xFF);
      }
      Record(globals, kSst, first);
      for (std::size_t k = 1; k < wb.OldSst.size(); ++k) Record(globals, kContinue, wb.OldSst[k]);
      if (!added.empty()) {
        TSstWriter sst{std::string()};
        for (const std::u16string& s : added) sst.Add(s);
        globals += sst.Finish(kContinue, globals.size(), nullptr);
      }
    }
    Record(globals, kEof, {});

    std::string stream = globals;
    for (std::size_t i = 0; i < wb.Sheets.size(); ++i) {
      const auto pos = static_cast<std::uint32_t>(stream.size());
      for (int k = 0; k < 4; ++k) stream[sheetEntries[i] + k] = static_cast<char>(pos >> (8 * k) & 0xFF);
      stream.append(wb.Sheets[i].second, 2);
    }
    if (stream.size() > 0xFFFFFFFFu) WriteFailure(FileName, "the workbook would be larger than 4 GB");
    // Streams under 4096 bytes would go to the mini stream, where some readers do not look for the
    // workbook: pad it.
    if (stream.size() < 4096) stream.resize(4096, '\0');
    std::vector<std::pair<std::u16string, std::string>> streams{{u"Workbook", std::move(stream)}};
    for (auto& s : wb.OtherStreams) streams.push_back(std::move(s));
    try {
      WriteFileAtomic(FileName, WriteCompoundFile(streams));
    } catch (const Exception& e) {
      WriteFailure(FileName, e.Message());
    }
  }
};

}  // namespace

std::unique_ptr<ISpreadsheetWriter> NewXlsWriter() { return std::make_unique<TXlsWriter>(); }

}  // namespace office

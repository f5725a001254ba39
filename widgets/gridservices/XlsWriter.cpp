// The .xls writer (Excel 97-2003, BIFF8 in a compound file). A new workbook holds the globals every
// reader expects (fonts, the built-in style formats, the cell formats of dates and times, one style,
// the sheet list and the shared strings with their index) and one sheet: column widths, dimensions,
// rows, text cells through the shared strings, numbers and dates as numbers with a date format, and
// merged ranges. A sheet put into an existing workbook is appended (or replaces the sheet of that
// name in its place); the other sheets' records are copied as they were, the shared strings are
// written anew as our reader reads them (rich-text runs and phonetic blocks kept) with the new ones
// after them, so the old cells keep their indexes, and every other stream of the file is kept. The
// result is read back before it replaces the file: every sheet that read before must read the same,
// and ours with its cells; else the put is refused and the file stays as it was.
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

// Shared strings written as an SST record and CONTINUE records: a string's head (count, option byte,
// run count, phonetic size) never splits from its first character; characters that run on into the
// next record start it with an option byte of their own; rich-text runs go on whole (four bytes each),
// the phonetic block anywhere. EXTSST tells where the first string of each bucket starts (stream
// position and offset in its record); it holds at most 128 buckets of at least 8 strings.
class TSstWriter {
 public:
  TSstWriter(std::string First, std::size_t Strings)
      : FRecord(std::move(First)), FBucket(std::max<std::size_t>(8, Strings / 128 + 1)) {}
  void Add(std::u16string_view s, std::string_view Runs = {}, std::string_view Phonetic = {}) {
    const bool narrow = TBytes::Narrow(s);
    const std::size_t width = narrow ? 1 : 2;
    const std::size_t head = 3 + (Runs.empty() ? 0 : 2) + (Phonetic.empty() ? 0 : 4);
    if (FRecord.size() + head + (s.empty() ? 0 : width) > kMaxRecord) Flush();
    if (FCount++ % FBucket == 0) FStarts.push_back({FRecords.size(), FRecord.size()});
    TBytes h;
    h.U16(static_cast<unsigned>(s.size())).U8((narrow ? 0 : 1) | (Phonetic.empty() ? 0 : 0x04) | (Runs.empty() ? 0 : 0x08));
    if (!Runs.empty()) h.U16(static_cast<unsigned>(Runs.size() / 4));
    if (!Phonetic.empty()) h.U32(static_cast<std::uint32_t>(Phonetic.size()));
    FRecord += h.Data();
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
    for (std::size_t at = 0; at < Runs.size(); at += 4) {
      if (FRecord.size() + 4 > kMaxRecord) Flush();
      FRecord += Runs.substr(at, 4);
    }
    while (!Phonetic.empty()) {
      if (FRecord.size() == kMaxRecord) Flush();
      const std::size_t n = std::min(kMaxRecord - FRecord.size(), Phonetic.size());
      FRecord += Phonetic.substr(0, n);
      Phonetic.remove_prefix(n);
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
      Record(out, i == 0 ? FirstType : static_cast<std::uint16_t>(kContinue), FRecords[i]);
    }
    if (ExtSst) {
      TBytes x;
      x.U16(static_cast<unsigned>(FBucket));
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
  std::size_t FBucket;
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

// A sheet of the workbook being written: its name as our reader reads it, its BOUNDSHEET record's data
// as the file had it (the position is set when written; empty for ours, made anew) and its records.
struct TSheetEntry {
  std::u16string Name;
  std::string Bound;
  std::string Records;  // BOF .. EOF
  bool Worksheet = true;  // listed by our reader (charts and macro sheets are not)
  int Old = -1;           // its index among the worksheets of the workbook as it was; -1: ours
};

// The workbook being written: its globals (records in order, the sheet list and the shared strings
// separate) and its sheets.
struct TWorkbook {
  std::vector<TRawRecord> Globals;         // without BOUNDSHEET, SST, its CONTINUE, EXTSST and EOF
  std::size_t SheetListAt = 0;             // where in Globals the sheet list goes
  std::vector<TSheetEntry> Sheets;         // in order
  std::uint32_t OldTotal = 0;              // the text cells the file's list counts
  unsigned NumberXf = kDefaultXf;          // the XF of numbers and texts
  unsigned DateXf = 0;                     // the XF of kDateFormatCodes[0]; the others follow it
  bool Date1904 = false;                   // the workbook's dates count from 1904
  std::vector<std::pair<std::u16string, std::string>> OtherStreams;
  std::unique_ptr<TXlsWorkbook> Old;       // our reader over the workbook as it was (none: a new one)
  std::uint32_t OldStrings = 0;            // the shared strings its cells can name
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

// A sheet's name in its BOUNDSHEET record as our reader reads it (count, option byte, run count and
// phonetic size when flagged, characters); false when it is cut short.
bool BoundSheetName(const std::string& Bound, std::u16string& Name) {
  if (Bound.size() < 8) return false;
  const unsigned count = static_cast<unsigned char>(Bound[6]), flags = static_cast<unsigned char>(Bound[7]);
  const std::size_t at = 8 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0), width = flags & 1 ? 2 : 1;
  if (at + count * width > Bound.size()) return false;
  Name.clear();
  for (unsigned k = 0; k < count; ++k)
    Name += static_cast<char16_t>(width == 2 ? U16At(Bound, at + 2 * k) : static_cast<unsigned char>(Bound[at + k]));
  return true;
}

// An existing workbook taken apart: read by our reader (whatever it refuses would come out no more
// readable, so it is refused before anything is written) and record by record; a general format and
// the date formats with their XFs added for the new sheet's cells.
TWorkbook ExistingWorkbook(const AnsiString& FileName) {
  TWorkbook wb;
  bool storages = false;
  try {
    if (FileSize(FileName) > Limits().MaxPartBytes)
      ReadFailure(FileName, "the file is larger than " + IntToStr(Limits().MaxPartBytes) + " bytes");
    wb.Old = OpenXlsWorkbook(FileName, ReadFileBytes(FileName));
    const TCompoundFile& file = wb.Old->File();
    // Every other stream (document properties and the like) is kept; folders of streams (macros,
    // embedded objects) would not be.
    storages = file.HoldsStorages();
    for (const std::u16string& name : file.TopLevelStreams()) {
      std::string data;
      if (!SameName(name, u"Workbook") && file.ReadStream(name, data)) wb.OtherStreams.emplace_back(name, std::move(data));
    }
  } catch (const Exception& e) {
    WriteFailure(FileName, "the workbook cannot be read (" + e.Message() + ")");
  }
  if (storages) WriteFailure(FileName, "the workbook holds macros or embedded objects, which would be lost");
  // The reader took the workbook stream (it refuses a file without one).
  const std::string& stream = wb.Old->WorkbookStream();
  // Ours would be read as part of what is there.
  const std::optional<std::uint32_t> strings = wb.Old->SharedStringCount();
  if (!strings) WriteFailure(FileName, "the workbook is damaged (its shared strings end in what is no string)");
  wb.OldStrings = *strings;
  std::vector<TRawRecord> globals = ReadRecords(FileName, stream, 0);
  if (globals.empty() || globals[0].Type != kBof || U16At(globals[0].Data, 0) != 0x0600)
    WriteFailure(FileName, "the file holds no Excel 97-2003 workbook");
  std::vector<bool> formatUsed(0x10000);
  std::optional<std::size_t> sheetList, firstXf, lastXf;
  unsigned xfs = 0;
  int worksheets = 0;
  for (std::size_t i = 0; i < globals.size(); ++i) {
    const TRawRecord& r = globals[i];
    if (r.Type == kEof) break;
    if (r.Type == kBoundSheet) {
      TSheetEntry e;
      if (!BoundSheetName(r.Data, e.Name)) WriteFailure(FileName, "the workbook is damaged (a sheet name is cut short)");
      if (U32At(r.Data, 0) >= stream.size()) WriteFailure(FileName, "the workbook is damaged (a sheet lies outside it)");
      if (!sheetList) sheetList = wb.Globals.size();
      e.Bound = r.Data;
      e.Worksheet = static_cast<unsigned char>(r.Data[5]) == 0;
      if (e.Worksheet) e.Old = worksheets++;
      wb.Sheets.push_back(std::move(e));
      continue;
    }
    if (r.Type == kSst) {
      // The last list is the one the cells name, as our reader reads them.
      wb.OldTotal = U32At(r.Data, 0);
      while (i + 1 < globals.size() && globals[i + 1].Type == kContinue) ++i;
      continue;
    }
    if (r.Type == kExtSst) continue;  // the index of the old list; the new one has its own
    if (r.Type == kFormat) formatUsed[U16At(r.Data, 0)] = true;
    if (r.Type == kDateMode) wb.Date1904 = r.Data.size() >= 2 && U16At(r.Data, 0) == 1;
    if (r.Type == kXf) {
      if (!firstXf) firstXf = wb.Globals.size();
      lastXf = wb.Globals.size();
      ++xfs;
    }
    wb.Globals.push_back(r);
  }
  if (wb.Sheets.empty()) WriteFailure(FileName, "the workbook is damaged (it lists no sheet)");
  if (!firstXf) WriteFailure(FileName, "the workbook is damaged (it has no cell formats)");
  if (static_cast<std::size_t>(worksheets) != wb.Old->SheetNames().size())
    WriteFailure(FileName, "the workbook is damaged (its sheet list does not read as one)");
  // Our date formats take numbers no format of the file has, before its first XF; our XFs come after
  // its last one, so that its cells keep theirs.
  std::vector<TRawRecord> formats;
  std::vector<unsigned> ids;
  for (unsigned id = 164; id < formatUsed.size() && ids.size() < std::size(kDateFormatCodes); ++id)
    if (!formatUsed[id]) ids.push_back(id);
  if (ids.size() < std::size(kDateFormatCodes)) WriteFailure(FileName, "the workbook has no room for more number formats");
  std::vector<TRawRecord> ourXfs{{kXf, Xf(0, false, false)}};
  for (unsigned i = 0; i < std::size(kDateFormatCodes); ++i) {
    TBytes f;
    f.U16(ids[i]).String(Utf8ToWide(kDateFormatCodes[i]), true);
    formats.push_back({kFormat, f.Data()});
    ourXfs.push_back({kXf, Xf(ids[i], false, true)});
  }
  const std::size_t afterXfs = *lastXf + 1;
  wb.Globals.insert(wb.Globals.begin() + static_cast<std::ptrdiff_t>(afterXfs), ourXfs.begin(), ourXfs.end());
  if (*sheetList >= afterXfs) *sheetList += ourXfs.size();
  wb.Globals.insert(wb.Globals.begin() + static_cast<std::ptrdiff_t>(*firstXf), formats.begin(), formats.end());
  if (*sheetList >= *firstXf) *sheetList += formats.size();
  wb.SheetListAt = *sheetList;
  wb.NumberXf = xfs;
  wb.DateXf = xfs + 1;
  // Each sheet's records, without the index records whose stream positions would be wrong once moved.
  for (TSheetEntry& e : wb.Sheets)
    for (const TRawRecord& r : ReadRecords(FileName, stream, U32At(e.Bound, 0)))
      if (r.Type != kIndex && r.Type != kDbCell) Record(e.Records, r.Type, r.Data);
  return wb;
}

// A sheet's records. Its texts become shared strings numbered from Base (once each), listed in
// NewStrings; Total counts every text cell. Dates are serials of the workbook's date system, or
// their texts where it has none. Expect gets the cells as our reader will read them.
std::string SheetRecords(const TSheetData& Data, int StartRow, const TWorkbook& Book, const std::vector<std::u16string>& Texts,
                         std::uint32_t Base, std::vector<std::u16string>& NewStrings, std::uint32_t& Total, bool Selected,
                         TCellDigest& Expect) {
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
    ci.U16(Book.NumberXf).U16(px == 0 ? 1 : 0).U16(0);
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
      const int line = static_cast<int>(row) + 1, col = static_cast<int>(c) + 1;
      const bool date = v.Kind == TCellKind::Date;
      if (v.Kind == TCellKind::Number || (date && DateFitsSerial(v.Number, Book.Date1904))) {
        const double number = date ? DateTimeToSerial(v.Number, Book.Date1904) : v.Number;
        cell.U16(date ? Book.DateXf + static_cast<unsigned>(DateFormatOf(v.Number)) : Book.NumberXf).F64(number);
        Record(out, kNumber, cell.Data());
        Expect.Add(line, col, date ? TSheetValue::OfDate(SerialToDateTime(number, Book.Date1904)) : TSheetValue::OfNumber(number));
      } else if (date || (v.Kind == TCellKind::Text && !v.Text.empty())) {
        const std::u16string s = date ? Utf16(ValueText(v)) : Texts[text++];
        auto [it, added] = index.try_emplace(s, Base + static_cast<std::uint32_t>(index.size()));
        if (added) NewStrings.push_back(s);
        ++Total;
        cell.U16(Book.NumberXf).U32(it->second);
        Record(out, kLabelSst, cell.Data());
        Expect.Add(line, col, TSheetValue::OfText(CellTextFromWide(s)));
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

// The workbook a sheet was put into, read back from Bytes by our reader: its worksheets are the ones
// it had, in order and with their names (ours in place of the one it replaced, or after them), every
// one that read before reads the same cells, ours reads as Ours and is the first of its name.
void CheckReadsBack(const AnsiString& FileName, const std::string& Bytes, const TWorkbook& Book, const TCellDigest& Ours) {
  const std::vector<AnsiString> oldNames = Book.Old->SheetNames();
  std::vector<AnsiString> names;
  std::vector<int> from;
  std::size_t ours = 0;
  for (const TSheetEntry& e : Book.Sheets) {
    if (!e.Worksheet) continue;
    if (e.Old < 0) ours = names.size();
    names.push_back(e.Old < 0 ? WideToAnsi(e.Name) : oldNames.at(static_cast<std::size_t>(e.Old)));
    from.push_back(e.Old);
  }
  bool same = false;
  try {
    const std::unique_ptr<TXlsWorkbook> back = OpenXlsWorkbook(FileName, Bytes);
    same = back->SheetNames() == names &&
           static_cast<std::size_t>(std::find(names.begin(), names.end(), names[ours]) - names.begin()) == ours;
    for (std::size_t i = 0; i < names.size() && same; ++i) {
      if (from[i] < 0) {
        same = SheetDigest(*back, static_cast<int>(i)) == Ours;
      } else if (const std::optional<TCellDigest> before = SheetDigest(*Book.Old, from[i])) {
        same = SheetDigest(*back, static_cast<int>(i)) == before;
      }
    }
  } catch (const EAdvGridError&) {
    same = false;
  }
  if (!same) WriteFailure(FileName, "the workbook is damaged (its sheets would not read back as they are)");
}

class TXlsWriter : public ISpreadsheetWriter {
 public:
  void Write(const AnsiString& FileName, const AnsiString& SheetName, bool IntoExisting, int StartRow,
             const TSheetData& Data) override {
    std::vector<std::u16string> texts;
    CheckSheet(FileName, SheetName, StartRow, Data, texts);
    TWorkbook wb = IntoExisting ? ExistingWorkbook(FileName) : NewWorkbook();
    const std::u16string name = SheetName.empty() ? std::u16string(u"Sheet1") : Utf16(SheetName);

    // New strings are numbered after the file's own.
    std::vector<std::u16string> added;
    std::uint32_t total = wb.OldTotal;
    TCellDigest expect;
    TSheetEntry ours{name, std::string(), SheetRecords(Data, StartRow, wb, texts, wb.OldStrings, added, total, wb.Sheets.empty(), expect)};
    // In place of the first sheet of that name (which takes ours), else after the others.
    const auto same = std::find_if(wb.Sheets.begin(), wb.Sheets.end(), [&](const TSheetEntry& e) { return SameName(e.Name, name); });
    if (same != wb.Sheets.end()) *same = std::move(ours);
    else wb.Sheets.push_back(std::move(ours));

    // The globals: everything before the sheet list, the list (positions patched below), the rest,
    // the shared strings with their index, EOF.
    std::string globals;
    std::vector<std::size_t> sheetEntries;
    for (std::size_t i = 0; i <= wb.Globals.size(); ++i) {
      if (i == wb.SheetListAt) {
        for (const TSheetEntry& e : wb.Sheets) {
          std::string bound = e.Bound;
          if (bound.empty()) bound = TBytes().U32(0).U8(0).U8(0).String(e.Name, false).Data();
          sheetEntries.push_back(globals.size() + 4);
          Record(globals, kBoundSheet, bound);
        }
      }
      if (i < wb.Globals.size()) Record(globals, wb.Globals[i].Type, wb.Globals[i].Data);
    }
    const std::uint32_t unique = wb.OldStrings + static_cast<std::uint32_t>(added.size());
    TSstWriter sst(TBytes().U32(total).U32(unique).Data(), unique);
    if (wb.Old) {
      try {
        wb.Old->SharedStrings([&](const TXlsString& s) { sst.Add(s.Chars, s.Runs, s.Phonetic); });
      } catch (const Exception& e) {
        WriteFailure(FileName, "the workbook cannot be read (" + e.Message() + ")");
      }
    }
    for (const std::u16string& s : added) sst.Add(s);
    std::string ext;
    globals += sst.Finish(kSst, globals.size(), &ext);
    Record(globals, kExtSst, ext);
    Record(globals, kEof, {});

    std::string stream = globals;
    for (std::size_t i = 0; i < wb.Sheets.size(); ++i) {
      const auto pos = static_cast<std::uint32_t>(stream.size());
      for (int k = 0; k < 4; ++k) stream[sheetEntries[i] + k] = static_cast<char>(pos >> (8 * k) & 0xFF);
      stream += wb.Sheets[i].Records;
    }
    if (stream.size() > 0xFFFFFFFFu) WriteFailure(FileName, "the workbook would be larger than 4 GB");
    // Streams under 4096 bytes would go to the mini stream, where some readers do not look for the
    // workbook: pad it.
    if (stream.size() < 4096) stream.resize(4096, '\0');
    std::vector<std::pair<std::u16string, std::string>> streams{{u"Workbook", std::move(stream)}};
    for (auto& s : wb.OtherStreams) streams.push_back(std::move(s));
    const std::string bytes = WriteCompoundFile(streams);
    if (wb.Old) CheckReadsBack(FileName, bytes, wb, expect);
    try {
      WriteFileAtomic(FileName, bytes);
    } catch (const Exception& e) {
      WriteFailure(FileName, e.Message());
    }
  }
};

}  // namespace

std::unique_ptr<ISpreadsheetWriter> NewXlsWriter() { return std::make_unique<TXlsWriter>(); }

}  // namespace office

// The .xls writer (Excel 97-2003, BIFF8 in a compound file). A new workbook holds the globals every
// reader expects (fonts, the built-in style formats, the cell formats of dates and times, one style,
// the sheet list and the shared strings with their index) and one sheet: column widths, dimensions,
// rows, text cells through the shared strings, numbers and dates as numbers with a date format, and
// merged ranges.
//
// A sheet put into an existing workbook is appended, or replaces the first sheet of its name (letter
// case aside), which keeps its own name, visibility, place and selection. Every other sheet is copied
// as the bytes it was, from its BOF to the EOF that closes it (substreams nested in it, such as an
// embedded chart, included), only the stream positions of its INDEX records moved with it. The
// globals keep every record in order, but the replaced sheet's own print area, print titles, filter
// range and the like, which then point nowhere (#REF!); the cell formats ours need are taken from the workbook where it
// has them (the same XF and number format), else added once. The shared strings are written anew as
// our reader reads them (rich-text runs and phonetic blocks kept): every string another sheet names
// keeps its number; the places of strings only the replaced sheet named take ours, and the rest of
// ours follow the list. Every other stream of the file is kept. A workbook in which another sheet
// names a shared string the list does not have is refused (ours would take its place), and so is one
// whose sheet list points a sheet past its BOF (it would be copied without its first records).
//
// The file is written beside the target and read back before it replaces it: the sheet list must be
// the old one with ours in place or after; every other sheet's records and the globals must be the
// old ones, with only the sheet list, the shared strings, our formats and those ranges changed; the strings they
// name and the date formats their numbers show must be the ones they had; and ours must read as
// written. Else the put is refused and the file stays as it was.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "platform/rtl/AtomicFile.h"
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
constexpr unsigned kExcelXfs = 4050;  // the cell formats Excel 97-2003 holds
constexpr unsigned kSelected = 0x0600;  // WINDOW2: the sheet is selected and shown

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

constexpr bool HighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool LowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Shared strings written as an SST record and CONTINUE records straight into a workbook stream: a
// string's head (count, option byte, run count, phonetic size) never splits from its first character;
// characters that run on into the next record start it with an option byte of their own, and a
// surrogate pair stays in one record; rich-text
// runs go on whole (four bytes each), the phonetic block anywhere. EXTSST tells where the first
// string of each bucket starts (stream position and offset in its record); it holds at most 128
// buckets of at least 8 strings.
class TSstWriter {
 public:
  // Out: the stream so far (it begins at position 0); First: the data the SST record begins with.
  TSstWriter(std::string& Out, std::string_view First, std::size_t Strings)
      : FOut(Out), FBucket(std::max<std::size_t>(8, Strings / 128 + 1)) {
    Begin(kSst);
    FOut += First;
  }
  void Add(std::u16string_view s, std::string_view Runs = {}, std::string_view Phonetic = {}) {
    const bool narrow = TBytes::Narrow(s);
    const std::size_t width = narrow ? 1 : 2;
    const std::size_t head = 3 + (Runs.empty() ? 0 : 2) + (Phonetic.empty() ? 0 : 4);
    // A character above U+FFFF is two units, which never part (xlrd cannot read a string whose
    // surrogate pair a record boundary splits).
    auto unitsOfFirst = [](std::u16string_view t) { return t.size() >= 2 && HighSurrogate(t[0]) && LowSurrogate(t[1]) ? 2 : 1; };
    if (Size() + head + (s.empty() ? 0 : width * unitsOfFirst(s)) > kMaxRecord) Flush();
    if (FCount++ % FBucket == 0) FStarts.push_back({FOut.size(), Size()});
    TBytes h;
    h.U16(static_cast<unsigned>(s.size())).U8((narrow ? 0 : 1) | (Phonetic.empty() ? 0 : 0x04) | (Runs.empty() ? 0 : 0x08));
    if (!Runs.empty()) h.U16(static_cast<unsigned>(Runs.size() / 4));
    if (!Phonetic.empty()) h.U32(static_cast<std::uint32_t>(Phonetic.size()));
    FOut += h.Data();
    while (!s.empty()) {
      std::size_t n = std::min((kMaxRecord - Size()) / width, s.size());
      // Characters split between records, never a surrogate pair.
      if (n > 0 && n < s.size() && HighSurrogate(s[n - 1]) && LowSurrogate(s[n])) --n;
      if (n == 0) {
        Flush();
        FOut += static_cast<char>(narrow ? 0 : 1);
        continue;
      }
      for (char16_t c : s.substr(0, n)) {
        FOut += static_cast<char>(c & 0xFF);
        if (!narrow) FOut += static_cast<char>(c >> 8);
      }
      s.remove_prefix(n);
    }
    for (std::size_t at = 0; at < Runs.size(); at += 4) {
      if (Size() + 4 > kMaxRecord) Flush();
      FOut += Runs.substr(at, 4);
    }
    while (!Phonetic.empty()) {
      if (Size() == kMaxRecord) Flush();
      const std::size_t n = std::min(kMaxRecord - Size(), Phonetic.size());
      FOut += Phonetic.substr(0, n);
      Phonetic.remove_prefix(n);
    }
  }
  // Ends the list; the data of its EXTSST record.
  std::string Finish() {
    End();
    TBytes x;
    x.U16(static_cast<unsigned>(FBucket));
    for (const auto& [at, offset] : FStarts) x.U32(static_cast<std::uint32_t>(at)).U16(static_cast<unsigned>(offset + 4)).U16(0);
    return x.Data();
  }

 private:
  void Begin(std::uint16_t Type) {
    FStart = FOut.size();
    FOut += TBytes().U16(Type).U16(0).Data();
  }
  void End() {
    const std::size_t n = Size();
    FOut[FStart + 2] = static_cast<char>(n & 0xFF);
    FOut[FStart + 3] = static_cast<char>(n >> 8);
  }
  void Flush() {
    End();
    Begin(kContinue);
  }
  std::size_t Size() const { return FOut.size() - FStart - 4; }
  std::string& FOut;
  std::size_t FStart = 0;  // the header of the record being written
  std::size_t FBucket;
  std::vector<std::pair<std::size_t, std::size_t>> FStarts;  // stream position and offset in its record
  std::size_t FCount = 0;
};

unsigned U16At(std::string_view s, std::size_t at) {
  return at + 2 <= s.size() ? static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8 : 0;
}
std::uint32_t U32At(std::string_view s, std::size_t at) {
  return at + 4 <= s.size() ? U16At(s, at) | std::uint32_t(U16At(s, at + 2)) << 16 : 0;
}

// FNV-1a of byte runs, each with its length.
class THash {
 public:
  THash& Add(const void* Data, std::size_t Size) {
    std::uint64_t n = Size;
    for (int i = 0; i < 8; ++i, n >>= 8) FHash = (FHash ^ (n & 0xFF)) * 0x100000001B3ull;
    const auto* b = static_cast<const unsigned char*>(Data);
    for (std::size_t i = 0; i < Size; ++i) FHash = (FHash ^ b[i]) * 0x100000001B3ull;
    return *this;
  }
  std::uint64_t Value() const { return FHash; }

 private:
  std::uint64_t FHash = 0xCBF29CE484222325ull;
};

std::uint64_t StringHash(const TXlsString& s) {
  return THash().Add(s.Chars.data(), s.Chars.size() * 2).Add(s.Runs.data(), s.Runs.size()).Add(s.Phonetic.data(), s.Phonetic.size()).Value();
}

// A string of a record at At: its count (8 or 16 bits), option byte, run count and phonetic size
// when flagged, characters (as far as the record goes, as the reader takes them); false when its head
// is cut short.
bool RecordString(std::string_view Data, std::size_t At, bool WideCount, std::u16string& Out) {
  if (At + (WideCount ? 2 : 1) > Data.size()) return false;
  const unsigned count = WideCount ? U16At(Data, At) : static_cast<unsigned char>(Data[At]);
  At += WideCount ? 2 : 1;
  Out.clear();
  // An empty text may come without its option byte, as the reader takes it.
  if (count == 0 && At == Data.size()) return true;
  if (At >= Data.size()) return false;
  const unsigned flags = static_cast<unsigned char>(Data[At]);
  const std::size_t at = At + 1 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0), width = flags & 1 ? 2 : 1;
  if (at > Data.size()) return false;
  const std::size_t chars = std::min<std::size_t>(count, (Data.size() - at) / width);
  for (std::size_t k = 0; k < chars; ++k)
    Out += static_cast<char16_t>(width == 2 ? U16At(Data, at + 2 * k) : static_cast<unsigned char>(Data[at + k]));
  return true;
}

struct TRawRecord {
  std::uint16_t Type = 0;
  std::string Data;
};

// The stream positions an INDEX record holds (of the sheet's DEFCOLWIDTH and DBCELL records), moved
// by Delta with the sheet; 0 stands for none.
std::string MovedIndex(std::string_view Data, std::uint32_t Delta) {
  std::string out(Data);
  for (std::size_t at = 12; at + 4 <= out.size(); at += 4) {
    if (at == 12 || at >= 16) {
      const std::uint32_t v = U32At(out, at);
      if (v == 0) continue;
      const std::uint32_t moved = v + Delta;
      for (int k = 0; k < 4; ++k) out[at + k] = static_cast<char>(moved >> (8 * k) & 0xFF);
    }
  }
  return out;
}

// A sheet of the workbook being written: its name as our reader reads it, its BOUNDSHEET record's data
// (the position is set when written), and where its substream lay in the old workbook stream.
struct TSheetEntry {
  std::u16string Name;
  std::string Bound;
  std::size_t OldAt = 0, OldEnd = 0;  // [OldAt, OldEnd): BOF .. the EOF that closes it
  std::vector<std::size_t> Indexes;   // the INDEX records in it (their headers in the old stream)
  bool Worksheet = true;              // listed by our reader (charts and macro sheets are not)
  int Old = -1;                       // its index among the worksheets of the workbook as it was
  bool Ours = false;
  std::uint32_t NewAt = 0;            // its position in the new stream
  std::uint64_t Records = 0;          // the digest of its records as written (sheets kept)
};

// The workbook being written: its globals (records in order, the sheet list and the shared strings
// separate) and its sheets.
struct TWorkbook {
  std::vector<TRawRecord> Globals;       // without BOUNDSHEET, SST, its CONTINUE, EXTSST and the closing EOF
  std::size_t SheetListAt = 0;           // where in Globals the sheet list goes
  std::optional<std::size_t> SstAt;      // where the shared strings go (none: before EOF)
  std::vector<TSheetEntry> Sheets;       // in order
  unsigned NumberXf = kDefaultXf;        // the XF of numbers and texts
  unsigned DateXfs[3] = {16, 17, 18};    // the XFs of kDateFormatCodes
  bool Date1904 = false;                 // the workbook's dates count from 1904
  unsigned Window2 = kSelected;          // the selection flags of our sheet's window
  std::vector<std::pair<std::u16string, std::string>> OtherStreams;
  // An existing workbook: our reader over it, the shared strings its cells can name and for each
  // whether a sheet kept names it (1) and whether the replaced one does (2); the text cells of the
  // sheets kept; the cell formats past the list that their numbers name; the records ours added to
  // the globals.
  std::unique_ptr<TXlsWorkbook> Old;
  std::size_t OldGlobalsSize = 0;        // bytes of its globals, the shared strings included
  // What the read-back is held against: the old worksheet names as our reader read them, for each
  // cell format of the list whether its numbers show as dates, and the globals but for the sheet list
  // and the shared strings.
  std::vector<AnsiString> OldNames;
  std::vector<TDateShown> OldDateXfs;
  std::vector<TRawRecord> OldGlobals;
  std::uint32_t OldStrings = 0;
  std::vector<std::uint8_t> StringUse;
  std::uint32_t KeptTexts = 0;
  std::set<unsigned> ForeignXfs;
  std::size_t AddedGlobals = 0;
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

std::string DateFormatRecord(unsigned Id, unsigned Code) {
  TBytes f;
  f.U16(Id).String(Utf8ToWide(kDateFormatCodes[Code]), true);
  return f.Data();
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
  for (unsigned i = 0; i < std::size(kDateFormatCodes); ++i) add(kFormat, DateFormatRecord(164 + i, i));
  for (int i = 0; i < 15; ++i) add(kXf, Xf(0, true, false));
  add(kXf, Xf(0, false, false));
  for (unsigned i = 0; i < std::size(kDateFormatCodes); ++i) add(kXf, Xf(164 + i, false, true));
  add(kStyle, TBytes().U16(0x8000).U8(0).U8(0xFF).Data());
  wb.SheetListAt = wb.Globals.size();
  return wb;
}

// The records of a substream from its BOF at At, through the substreams nested in it, to the EOF
// that closes it: its end.
std::size_t SubstreamEnd(const AnsiString& FileName, std::string_view Stream, std::size_t At,
                         const std::function<void(const TRecord&)>& Visit) {
  TSubstream walk(Stream, At);
  for (TRecord r; walk.Next(r);) Visit(r);
  if (walk.Overran()) WriteFailure(FileName, "the workbook is damaged (a record runs past its end)");
  if (!walk.Closed()) WriteFailure(FileName, "the workbook is damaged (a part has no end)");
  return walk.At();
}

// What a record of a sheet kept names of the globals: a shared string (refused past the list where
// a reader reads it, Read: ours would take its place) and a cell format of a number past the list
// (ours would be its).
void NoteKeptSheet(const AnsiString& FileName, TWorkbook& Book, const TRecord& R, bool Read) {
  switch (R.Type) {
    case kLabelSst: {
      if (R.Data.size() < 10) return;
      const std::uint32_t i = U32At(R.Data, 6);
      if (i < Book.OldStrings) Book.StringUse[i] |= 1;
      else if (Read) WriteFailure(FileName, "the workbook is damaged (a cell names a shared string that does not exist)");
      ++Book.KeptTexts;
      return;
    }
    case kNumber:
    case kRk:
    case kFormula:
      if (R.Data.size() >= 6 && U16At(R.Data, 4) >= Book.OldDateXfs.size()) Book.ForeignXfs.insert(U16At(R.Data, 4));
      return;
    case kMulRk:
      for (std::size_t at = 4; at + 6 <= R.Data.size(); at += 6)
        if (U16At(R.Data, at) >= Book.OldDateXfs.size()) Book.ForeignXfs.insert(U16At(R.Data, at));
      return;
    default:
      return;
  }
}

// A NAME record's data with its formula made #REF!, where the name is a built-in range name
// (RangeBuiltInName) local to the sheet of that 1-based place; none for any other, and for one whose
// formula does not end in its record.
std::optional<std::string> WithoutRange(std::string_view Data, std::size_t Sheet) {
  if (Data.size() < 15 || U16At(Data, 8) != Sheet) return std::nullopt;
  const bool builtIn = (U16At(Data, 0) & 0x0020) != 0;
  const std::size_t chars = static_cast<unsigned char>(Data[3]), cce = U16At(Data, 4);
  const std::size_t nameBytes = chars * (Data[14] & 1 ? 2 : 1), formula = 15 + nameBytes;
  if (formula + cce > Data.size()) return std::nullopt;
  std::u16string name;
  for (std::size_t i = 0; i < chars; ++i)
    name += static_cast<char16_t>(Data[14] & 1 ? U16At(Data, 15 + 2 * i) : static_cast<unsigned char>(Data[15 + i]));
  // A built-in name is one character, its code.
  static const std::map<char16_t, const char*> kBuiltIn = {{0x00, "Consolidate_Area"}, {0x03, "Extract"}, {0x04, "Database"},
                                                          {0x05, "Criteria"}, {0x06, "Print_Area"}, {0x07, "Print_Titles"},
                                                          {0x0D, "_FilterDatabase"}};
  const auto code = builtIn && name.size() == 1 ? kBuiltIn.find(name[0]) : kBuiltIn.end();
  if (!(code != kBuiltIn.end() || (!builtIn && RangeBuiltInName(WideToUtf8(name))))) return std::nullopt;
  std::string out(Data.substr(0, formula));
  out[4] = 2;
  out[5] = 0;
  out += std::string("\x1C\x17", 2);  // ptgErr #REF!
  out += Data.substr(formula + cce);
  return out;
}

// An existing workbook taken apart for a sheet of that name: read by our reader (whatever it refuses
// would come out no more readable, so it is refused before anything is written), its globals record
// by record, its sheets as where they lie; the cell formats ours need found or added.
TWorkbook ExistingWorkbook(const AnsiString& FileName, std::u16string_view Name, std::size_t Growth) {
  TWorkbook wb;
  bool storages = false;
  try {
    // The stream's memory takes the stream written when it is read back: room for what ours adds.
    std::string buffer;
    if (FileExists(FileName) && FileSize(FileName) <= Limits().MaxPartBytes)
      buffer.reserve(static_cast<std::size_t>(FileSize(FileName)) + Growth);
    wb.Old = OpenXlsWorkbook(FileName, std::nullopt, std::move(buffer));
    const TCompoundFile& file = wb.Old->File();
    // Every other stream (document properties and the like) is kept; folders of streams (macros,
    // embedded objects) would not be.
    storages = file.HoldsStorages();
    for (const std::u16string& name : file.TopLevelStreams()) {
      std::string data;
      // The workbook stream goes as "Workbook", whatever name it had.
      if (!WideSameText(name, wb.Old->WorkbookStreamName()) && file.ReadStream(name, data))
        wb.OtherStreams.emplace_back(name, std::move(data));
    }
  } catch (const Exception& e) {
    WriteFailure(FileName, "the workbook cannot be read (" + e.Message() + ")");
  }
  if (storages) WriteFailure(FileName, "the workbook holds macros or embedded objects, which would be lost");
  // The reader took the workbook stream (it refuses a file without one).
  const std::string_view stream = wb.Old->WorkbookStream();
  // Ours would be read as part of what is there.
  const std::optional<std::uint32_t> strings = wb.Old->SharedStringCount();
  if (!strings) WriteFailure(FileName, "the workbook is damaged (its shared strings end in what is no string)");
  wb.OldStrings = *strings;
  wb.StringUse.assign(wb.OldStrings, 0);
  wb.Date1904 = wb.Old->Date1904();
  wb.OldNames = wb.Old->SheetNames();
  for (unsigned i = 0; i < wb.Old->XfCount(); ++i) wb.OldDateXfs.push_back(wb.Old->XfShows(i));

  std::map<unsigned, std::u16string> formats;  // FORMAT records: id -> code
  std::set<unsigned> formatsNamed;             // ids the XF records name
  std::vector<std::size_t> xfs;                // the XF records among Globals
  std::vector<std::pair<std::size_t, std::size_t>> names;  // the NAME records among Globals and OldGlobals
  std::optional<std::size_t> sheetList;
  unsigned activeTab = 0;
  int worksheets = 0;
  bool first = true, inSst = false;
  wb.OldGlobalsSize = SubstreamEnd(FileName, stream, 0, [&](const TRecord& r) {
    if (first && (r.Type != kBof || U16At(r.Data, 0) != 0x0600)) WriteFailure(FileName, "the file holds no Excel 97-2003 workbook");
    first = false;
    // The records the reader takes are the globals' own; nested ones are copied as they are.
    inSst = inSst && r.Type == kContinue;
    if (inSst) return;
    if (r.Depth == 1 && r.Type == kEof) return;
    if (!(r.Depth == 1 && (r.Type == kBoundSheet || r.Type == kSst || r.Type == kExtSst)))
      wb.OldGlobals.push_back({r.Type, std::string(r.Data)});
    if (r.Depth == 1 && r.Type == kBoundSheet) {
      TSheetEntry e;
      if (!RecordString(r.Data, 6, false, e.Name)) WriteFailure(FileName, "the workbook is damaged (a sheet name is cut short)");
      if (U32At(r.Data, 0) >= stream.size()) WriteFailure(FileName, "the workbook is damaged (a sheet lies outside it)");
      if (!sheetList) sheetList = wb.Globals.size();
      e.Bound = r.Data;
      e.OldAt = U32At(r.Data, 0);
      e.Worksheet = static_cast<unsigned char>(r.Data[5]) == 0;
      if (e.Worksheet) e.Old = worksheets++;
      wb.Sheets.push_back(std::move(e));
      return;
    }
    if (r.Depth == 1 && r.Type == kSst) {
      // Every list is dropped for the one written in the place of the first.
      if (!wb.SstAt) wb.SstAt = wb.Globals.size();
      inSst = true;
      return;
    }
    if (r.Depth == 1 && r.Type == kExtSst) return;  // the index of the old list; the new one has its own
    if (r.Depth == 1 && r.Type == kFormat) {
      // The last of an id counts, as for the reader; one whose code is cut short matches none.
      std::u16string code;
      formats[U16At(r.Data, 0)] = RecordString(r.Data, 2, true, code) ? code : std::u16string(1, u'\0');
    }
    if (r.Depth == 1 && r.Type == kXf) {
      xfs.push_back(wb.Globals.size());
      formatsNamed.insert(U16At(r.Data, 2));
    }
    if (r.Depth == 1 && r.Type == kWindow1) activeTab = U16At(r.Data, 10);
    if (r.Depth == 1 && r.Type == kName) names.emplace_back(wb.Globals.size(), wb.OldGlobals.size() - 1);
    wb.Globals.push_back({r.Type, std::string(r.Data)});
  });
  if (wb.Sheets.empty()) WriteFailure(FileName, "the workbook is damaged (it lists no sheet)");
  if (xfs.empty()) WriteFailure(FileName, "the workbook is damaged (it has no cell formats)");
  if (static_cast<std::size_t>(worksheets) != wb.OldNames.size())
    WriteFailure(FileName, "the workbook is damaged (its sheet list does not read as one)");

  // The sheet ours replaces: the first of its name. A chart or macro sheet of that name is no place
  // for cells.
  std::size_t replaced = 0;
  while (replaced < wb.Sheets.size() && !SameSheetName(wb.Sheets[replaced].Name, Name)) ++replaced;
  if (replaced < wb.Sheets.size() && !wb.Sheets[replaced].Worksheet)
    WriteFailure(FileName, "the workbook has a chart or macro sheet of that name");
  std::optional<unsigned> window2;  // the replaced sheet's selection
  for (std::size_t i = 0; i < wb.Sheets.size(); ++i) {
    TSheetEntry& e = wb.Sheets[i];
    // An entry that points past its sheet's BOF (which other programs read through) would copy the
    // sheet without its first records, and the reader refuses it: so is the put.
    if (U16At(stream, e.OldAt) != kBof) WriteFailure(FileName, "the workbook is damaged (a sheet does not begin as one)");
    e.OldEnd = SubstreamEnd(FileName, stream, e.OldAt, [&](const TRecord& r) {
      if (r.Type == kIndex) e.Indexes.push_back(r.Offset);
      if (i != replaced) return NoteKeptSheet(FileName, wb, r, r.Depth == 1);
      if (r.Type == kLabelSst && r.Data.size() >= 10 && U32At(r.Data, 6) < wb.OldStrings) wb.StringUse[U32At(r.Data, 6)] |= 2;
      if (r.Type == kWindow2 && r.Depth == 1 && r.Data.size() >= 2) window2 = U16At(r.Data, 0) & kSelected;
    });
  }
  if (replaced < wb.Sheets.size()) {
    // Its print and filter ranges go with it. Formulas name names by their place in the list, so the
    // record stays, pointing nowhere (#REF!, as gnumeric writes a sheet's print area when it has none).
    for (const auto& [at, oldAt] : names)
      if (const auto emptied = WithoutRange(wb.Globals[at].Data, replaced + 1)) {
        wb.Globals[at].Data = *emptied;
        wb.OldGlobals[oldAt].Data = *emptied;
      }
    // Its name, flags, place and selection stay; its records are ours.
    TSheetEntry& e = wb.Sheets[replaced];
    e.Ours = true;
    e.Old = -1;
    e.Indexes.clear();
    wb.Window2 = window2 ? *window2 : replaced == activeTab ? kSelected : 0;
  } else {
    wb.Window2 = 0;
    TSheetEntry e;
    e.Name = Name;
    e.Ours = true;
    wb.Sheets.push_back(std::move(e));
  }

  // The cell formats ours need: the workbook's own where it has the same, else added; our number
  // formats take ids no format has and no cell format names (which would show as ours), before its
  // first XF; our XFs come after its last one, so that its cells keep theirs, and after the last one
  // a number of a sheet kept names past the list (those between show General, as they did) while
  // that stays within the 4,050 cell formats Excel holds; past it the read-back decides.
  std::vector<TRawRecord> addFormats, addXfs;
  auto xfOf = [&](const std::string& data) {
    for (std::size_t i = 0; i < xfs.size(); ++i)
      if (wb.Globals[xfs[i]].Data == data) return static_cast<unsigned>(i);
    if (addXfs.empty() && !wb.ForeignXfs.empty() && *wb.ForeignXfs.rbegin() < kExcelXfs)
      while (xfs.size() + addXfs.size() <= *wb.ForeignXfs.rbegin()) addXfs.push_back({kXf, Xf(0, false, false)});
    addXfs.push_back({kXf, data});
    return static_cast<unsigned>(xfs.size() + addXfs.size() - 1);
  };
  wb.NumberXf = xfOf(Xf(0, false, false));
  unsigned nextId = 164;
  for (unsigned i = 0; i < std::size(kDateFormatCodes); ++i) {
    const std::u16string code = Utf8ToWide(kDateFormatCodes[i]);
    const auto have = std::find_if(formats.begin(), formats.end(), [&](const auto& f) { return f.second == code; });
    unsigned id = 0;
    if (have != formats.end()) {
      id = have->first;
    } else {
      while (nextId < 0x10000 && (formats.count(nextId) || formatsNamed.count(nextId))) ++nextId;
      if (nextId >= 0x10000) WriteFailure(FileName, "the workbook has no room for more number formats");
      id = nextId++;
      addFormats.push_back({kFormat, DateFormatRecord(id, i)});
    }
    wb.DateXfs[i] = xfOf(Xf(id, false, true));
  }
  const std::size_t afterXfs = xfs.back() + 1, firstXf = xfs.front();
  auto insert = [&](std::size_t at, const std::vector<TRawRecord>& records) {
    wb.Globals.insert(wb.Globals.begin() + static_cast<std::ptrdiff_t>(at), records.begin(), records.end());
    if (*sheetList >= at) *sheetList += records.size();
    if (wb.SstAt && *wb.SstAt >= at) *wb.SstAt += records.size();
  };
  insert(afterXfs, addXfs);
  insert(firstXf, addFormats);
  wb.SheetListAt = *sheetList;
  wb.AddedGlobals = addFormats.size() + addXfs.size();
  return wb;
}

// A sheet's records. Its texts become shared strings, each numbered once by StringIndex; TextCells
// counts its text cells. Dates are serials of the workbook's date system, or their texts where it has
// none. Expect gets the cells as our reader will read them.
std::string SheetRecords(const TSheetData& Data, int StartRow, const TWorkbook& Book, const std::vector<std::u16string>& Texts,
                         const std::function<std::uint32_t(const std::u16string&)>& StringIndex, std::uint32_t& TextCells,
                         TCellDigest& Expect) {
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
        cell.U16(date ? Book.DateXfs[DateFormatOf(v.Number)] : Book.NumberXf).F64(number);
        Record(out, kNumber, cell.Data());
        const TDateShown shown = DateFormatOf(v.Number) == 1 ? TDateShown::Time : TDateShown::Day;
        Expect.Add(line, col, date ? TSheetValue::OfDate(SerialToDateTime(number, Book.Date1904, shown)) : TSheetValue::OfNumber(number));
      } else if (date || (v.Kind == TCellKind::Text && !v.Text.empty())) {
        const std::u16string s = date ? CellTextToUtf16(ValueText(v)) : Texts[text++];
        ++TextCells;
        cell.U16(Book.NumberXf).U32(StringIndex(s));
        Record(out, kLabelSst, cell.Data());
        Expect.Add(line, col, TSheetValue::OfText(CellTextFromWide(s)));
      }
    }
  }
  TBytes w2;
  w2.U16(Book.Window2 | 0x00B6).U16(0).U16(0).U32(64).U16(0).U16(0).U32(0);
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

// At most the bytes a sheet's records and its strings take.
std::size_t RecordsBound(const TSheetData& Data, const std::vector<std::u16string>& Texts) {
  std::size_t n = 256 + 16 * Data.ColumnWidths.size() + 8 * Data.Merges.size();
  for (const auto& r : Data.Rows) n += 24 + 18 * r.size();
  for (const std::u16string& t : Texts) n += 8 + 2 * t.size();
  return n + n / 1024;
}

void CheckSheet(const AnsiString& FileName, const std::u16string& SheetName, int StartRow, const TSheetData& Data,
                std::vector<std::u16string>& Texts) {
  std::size_t cols = 0;
  for (const auto& r : Data.Rows) cols = std::max(cols, r.size());
  if (static_cast<std::size_t>(StartRow) - 1 + Data.Rows.size() > kBiffRows || cols > kBiffCols)
    WriteFailure(FileName, "an Excel 97-2003 worksheet holds at most 65536 rows and 256 columns");
  if (!SheetNameAllowed(SheetName)) WriteFailure(FileName, "the sheet name is not one Excel allows");
  for (const auto& r : Data.Rows)
    for (const TSheetValue& v : r) {
      if (v.Kind != TCellKind::Text || v.Text.empty()) continue;
      Texts.push_back(CellTextToUtf16(v.Text));
      if (Texts.back().size() > kMaxChars)
        WriteFailure(FileName, "a cell holds more than 32767 characters, the most an Excel 97-2003 cell holds");
    }
  for (const TCellRange& m : Data.Merges)
    if (m.FirstCol < 1 || m.FirstRow < 1 || m.LastCol > static_cast<int>(cols) ||
        m.LastRow > static_cast<int>(Data.Rows.size()))
      WriteFailure(FileName, "a merged range lies outside the sheet");
}

// The shared strings of the workbook written: the old list's where a sheet kept (or none) names them,
// ours in the places only the replaced sheet named, then after the list; the places left over are
// empty strings, or cut where no string follows.
class TStringPlan {
 public:
  explicit TStringPlan(const TWorkbook& Book) : FBook(Book) {}
  std::uint32_t IndexOf(const std::u16string& Text) {
    const auto [it, added] = FIndex.try_emplace(Text, 0);
    if (!added) return it->second;
    while (FNextFree < FBook.StringUse.size() && FBook.StringUse[FNextFree] != 2) ++FNextFree;
    it->second = FNextFree < FBook.StringUse.size() ? FNextFree++ : FBook.OldStrings + FBeyond++;
    FOurs.emplace(it->second, &it->first);
    FBytes += 3 + 2 * Text.size();
    return it->second;
  }
  // At most the bytes of ours in the list (but for their records' heads).
  std::size_t Bytes() const { return FBytes; }
  // Whether the old string of that index is written (it is not one only the replaced sheet named).
  bool Kept(std::uint32_t Index) const { return FBook.StringUse[Index] != 2; }
  std::uint32_t Count() const {
    if (FBeyond > 0) return FBook.OldStrings + FBeyond;
    std::uint32_t n = FBook.OldStrings;
    while (n > 0 && !Kept(n - 1) && !FOurs.count(n - 1)) --n;
    return n;
  }
  // The list written, through Sst; Visit sees each old string written, with its index.
  void Write(TSstWriter& Sst, const std::function<void(std::uint32_t, const TXlsString&)>& Visit) const {
    const std::uint32_t count = Count();
    std::uint32_t i = 0;
    if (FBook.Old)
      FBook.Old->SharedStrings([&](const TXlsString& s) {
        if (i < count) {
          if (Kept(i)) {
            Sst.Add(s.Chars, s.Runs, s.Phonetic);
            Visit(i, s);
          } else {
            const auto ours = FOurs.find(i);
            Sst.Add(ours == FOurs.end() ? std::u16string_view() : std::u16string_view(*ours->second));
          }
        }
        ++i;
      });
    for (i = FBook.OldStrings; i < count; ++i) Sst.Add(*FOurs.at(i));
  }

 private:
  const TWorkbook& FBook;
  std::map<std::u16string, std::uint32_t> FIndex;
  std::map<std::uint32_t, const std::u16string*> FOurs;
  std::uint32_t FNextFree = 0, FBeyond = 0;
  std::size_t FBytes = 0;
};

// The records of a substream from At to the EOF that closes it, as a digest (type and bytes of each,
// in order); the stream positions INDEX records hold moved by Delta. None when it does not close.
std::optional<std::uint64_t> RecordsDigest(std::string_view Stream, std::size_t At, std::uint32_t Delta) {
  TSubstream walk(Stream, At);
  THash digest;
  for (TRecord r; walk.Next(r);) {
    const std::string index = r.Type == kIndex ? MovedIndex(r.Data, Delta) : std::string();
    const std::uint64_t bytes = std::hash<std::string_view>()(r.Type == kIndex ? std::string_view(index) : r.Data);
    digest.Add(&r.Type, sizeof r.Type).Add(&bytes, sizeof bytes);
  }
  if (!walk.Closed()) return std::nullopt;
  return digest.Value();
}

// The workbook a sheet was put into, read back by our reader from File as written into Buffer (see
// the rules at the top of this file). OldStrings: the hash of each old string written, by index.
bool ReadsBack(TCompoundFile File, std::string Buffer, const TWorkbook& Book, const TCellDigest& Ours, std::uint32_t Strings,
               const std::vector<std::uint64_t>& OldStrings) {
  const std::unique_ptr<TXlsWorkbook> back = OpenXlsWorkbook(std::move(File), std::move(Buffer));
  // The sheet list: the old one with ours in place or after, ours the first of its name.
  std::vector<AnsiString> names;
  std::size_t ours = 0;
  for (const TSheetEntry& e : Book.Sheets) {
    if (!e.Worksheet) continue;
    if (e.Ours) ours = names.size();
    names.push_back(e.Ours ? CellTextFromWide(e.Name) : Book.OldNames.at(static_cast<std::size_t>(e.Old)));
  }
  if (back->SheetNames() != names) return false;
  for (std::size_t i = 0; i < ours; ++i)
    if (SameSheetName(CellTextToUtf16(names[i]), CellTextToUtf16(names[ours]))) return false;
  if (SheetDigest(*back, static_cast<int>(ours)) != Ours) return false;

  // The globals: the old records in order, with ours added; each sheet entry as it was, but for its
  // position; each other sheet's records as they were, but for the positions its INDEX records hold.
  const std::string_view after = back->WorkbookStream();
  TSubstream walk(after, 0);
  std::size_t matched = 0, added = 0, sheet = 0;
  bool inSst = false;
  for (TRecord r; walk.Next(r);) {
    inSst = inSst && r.Type == kContinue;
    if (r.Depth == 1 && r.Type == kSst) inSst = true;
    if (inSst || (r.Depth == 1 && (r.Type == kExtSst || r.Type == kEof))) continue;
    if (r.Depth == 1 && r.Type == kBoundSheet) {
      if (sheet == Book.Sheets.size()) return false;
      const TSheetEntry& e = Book.Sheets[sheet++];
      if (U32At(r.Data, 0) != e.NewAt || r.Data.substr(4) != std::string_view(e.Bound).substr(4)) return false;
    } else if (matched < Book.OldGlobals.size() && r.Type == Book.OldGlobals[matched].Type && r.Data == Book.OldGlobals[matched].Data) {
      ++matched;
    } else {
      ++added;
    }
  }
  if (!walk.Closed() || sheet != Book.Sheets.size() || matched != Book.OldGlobals.size() || added != Book.AddedGlobals) return false;
  for (const TSheetEntry& e : Book.Sheets)
    if (!e.Ours && RecordsDigest(after, e.NewAt, 0) != e.Records) return false;

  // What the other sheets' cells read through: the strings they name, the date system, the cell
  // formats of the list and those past it that their numbers name.
  if (back->SharedStringCount() != Strings || back->Date1904() != Book.Date1904 || back->XfCount() < Book.OldDateXfs.size())
    return false;
  bool same = true;
  std::uint32_t i = 0;
  back->SharedStrings([&](const TXlsString& s) {
    if (i < OldStrings.size() && OldStrings[i] != 0 && (StringHash(s) | 1) != OldStrings[i]) same = false;
    ++i;
  });
  for (unsigned x = 0; x < Book.OldDateXfs.size() && same; ++x) same = Book.OldDateXfs[x] == back->XfShows(x);
  for (unsigned x : Book.ForeignXfs) same = same && !back->IsDateXf(x);
  return same;
}

class TXlsWriter : public ISpreadsheetWriter {
 public:
  void Write(const AnsiString& FileName, const AnsiString& SheetName, bool IntoExisting, int StartRow,
             const TSheetData& Data) override {
    const std::u16string name = SheetName.empty() ? std::u16string(u"Sheet1") : CellTextToUtf16(SheetName);
    std::vector<std::u16string> texts;
    CheckSheet(FileName, name, StartRow, Data, texts);
    TWorkbook wb = IntoExisting ? ExistingWorkbook(FileName, name, RecordsBound(Data, texts)) : NewWorkbook();
    if (!IntoExisting) wb.Sheets.push_back({name, std::string(), 0, 0, {}, true, -1, true, 0});
    for (TSheetEntry& e : wb.Sheets)
      if (e.Bound.empty()) e.Bound = TBytes().U32(0).U8(0).U8(0).String(e.Name, false).Data();

    TStringPlan strings(wb);
    std::uint32_t total = wb.KeptTexts;
    TCellDigest expect;
    const std::string ours =
        SheetRecords(Data, StartRow, wb, texts, [&](const std::u16string& s) { return strings.IndexOf(s); }, total, expect);

    // The globals: everything before the sheet list, the list (positions set below), the rest with
    // the shared strings and their index in their place, EOF.
    std::string globals;
    globals.reserve(wb.OldGlobalsSize + strings.Bytes() + 64 * wb.Sheets.size() + 4096);
    std::vector<std::size_t> bounds;
    std::vector<std::uint64_t> oldStrings;
    auto sharedStrings = [&] {
      const std::uint32_t count = strings.Count();
      TSstWriter sst(globals, TBytes().U32(total).U32(count).Data(), count);
      oldStrings.assign(wb.OldStrings, 0);
      try {
        strings.Write(sst, [&](std::uint32_t i, const TXlsString& s) { oldStrings[i] = StringHash(s) | 1; });
      } catch (const Exception& e) {
        WriteFailure(FileName, "the workbook cannot be read (" + e.Message() + ")");
      }
      Record(globals, kExtSst, sst.Finish());
    };
    for (std::size_t i = 0; i <= wb.Globals.size(); ++i) {
      if (i == wb.SheetListAt) {
        for (const TSheetEntry& e : wb.Sheets) {
          bounds.push_back(globals.size() + 4);
          Record(globals, kBoundSheet, e.Bound);
        }
      }
      if (wb.SstAt == i) sharedStrings();
      if (i < wb.Globals.size()) Record(globals, wb.Globals[i].Type, wb.Globals[i].Data);
    }
    if (!wb.SstAt) sharedStrings();
    Record(globals, kEof, {});

    // The workbook stream: the globals, then each sheet where its entry says.
    const std::string_view old = wb.Old ? std::string_view(wb.Old->WorkbookStream()) : std::string_view();
    std::deque<std::string> moved;
    TStreamPieces stream{u"Workbook", {globals}};
    std::uint64_t at = globals.size();
    for (std::size_t i = 0; i < wb.Sheets.size(); ++i) {
      TSheetEntry& e = wb.Sheets[i];
      e.NewAt = static_cast<std::uint32_t>(at);
      for (int k = 0; k < 4; ++k) globals[bounds[i] + k] = static_cast<char>(e.NewAt >> (8 * k) & 0xFF);
      if (e.Ours) {
        stream.Pieces.push_back(ours);
        at += ours.size();
        continue;
      }
      const std::uint32_t delta = e.NewAt - static_cast<std::uint32_t>(e.OldAt);
      e.Records = *RecordsDigest(old, e.OldAt, delta);
      std::size_t from = e.OldAt;
      for (std::size_t index : e.Indexes) {
        const std::size_t data = index + 4, size = U16At(old, index + 2);
        stream.Pieces.push_back(old.substr(from, data - from));
        stream.Pieces.push_back(moved.emplace_back(MovedIndex(old.substr(data, size), delta)));
        from = data + size;
      }
      stream.Pieces.push_back(old.substr(from, e.OldEnd - from));
      at += e.OldEnd - e.OldAt;
    }
    if (at > 0xFFFFFFFFu) WriteFailure(FileName, "the workbook would be larger than 4 GB");
    // Streams under 4096 bytes would go to the mini stream, where some readers do not look for the
    // workbook: pad it.
    const std::string padding(at < 4096 ? 4096 - at : 0, '\0');
    stream.Pieces.push_back(padding);
    std::vector<TStreamPieces> streams{stream};
    for (const auto& [other, data] : wb.OtherStreams) streams.push_back({other, {data}});

    try {
      TAtomicFileWriter file(FileName);
      const std::uint64_t size = WriteCompoundFile(streams, [&](std::string_view Bytes) { file.Write(Bytes); });
      if (IntoExisting) {
        bool same = false;
        try {
          // The old stream's memory takes the new one.
          std::string buffer = wb.Old->ReleaseStream();
          wb.Old.reset();
          TCompoundFile written(FileName, size, [&](std::uint64_t At, std::size_t Size, char* Out) { file.ReadBack(static_cast<Int64>(At), Size, Out); });
          same = ReadsBack(std::move(written), std::move(buffer), wb, expect, strings.Count(), oldStrings);
        } catch (const EAdvGridError&) {
        }
        if (!same) WriteFailure(FileName, "the workbook is damaged (its sheets would not read back as they are)");
      }
      file.Commit();
    } catch (const EAdvGridError&) {
      throw;
    } catch (const Exception& e) {
      WriteFailure(FileName, e.Message());
    }
  }
};

}  // namespace

std::unique_ptr<ISpreadsheetWriter> NewXlsWriter() { return std::make_unique<TXlsWriter>(); }

}  // namespace office

#include "widgets/gridservices/GridCSV.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/OemCodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/CsvRecords.h"
#include "widgets/gridservices/GridTextFile.h"


namespace {

// Every line break (CR LF, lone CR, lone LF) as Mark.
AnsiString BreaksAs(std::string_view s, std::string_view Mark) {
  AnsiString out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += Mark;
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (s[i] == '\n') {
      out += Mark;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool HasBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// One written field, UTF-8 like its delimiter D. With Guard a field holding another delimiter
// candidate is quoted as one holding the delimiter is.
std::string CSVField(std::string t, std::string_view d, bool AlwaysQuotes, bool QuoteEmpty, bool Java, bool Guard) {
  t = CSVQuotes(t);
  bool quoted = false;
  if (AlwaysQuotes || (t.find('"') != AnsiString::npos && t.find(d) == AnsiString::npos)) {
    t = "\"" + t + "\"";
    quoted = true;
  }
  if (t.empty()) {
    if (Java)
      t = "^";
    else if (QuoteEmpty)
      t = "\"\"";
  }
  const bool guarded = Guard && std::any_of(t.begin(), t.end(), [d](char c) {
    return !(d.size() == 1 && c == d[0]) && gridcsv::IsCandidate(c);
  });
  if (t.find(d) != AnsiString::npos || HasBreak(t) || guarded) {
    if (Java) {
      t = BreaksAs(t, "~");
      // Quoted as well when it holds the delimiter, so that it reads back as one field.
      if (!quoted && (guarded || t.find(d) != AnsiString::npos)) t = "\"" + t + "\"";
    } else if (quoted)
      t = BreaksAs(t, "\n");
    else
      t = "\"" + BreaksAs(t, "\x0B") + "\"";
  }
  return t;
}

// A read field's text as a cell takes it: the format's own line breaks turned back.
AnsiString FieldText(std::string_view raw, bool Java) {
  AnsiString t(raw);
  if (Java) {
    if (t == "^") return AnsiString();
    JavaToLineFeeds(t);
  } else {
    CSVToLineFeeds(t);
  }
  return t;
}

constexpr std::string_view kUtf8Mark = gridcsv::TEncodingVote::kMark;
constexpr std::size_t kUtf16MarkSize = 2;

[[noreturn]] void Unreadable(const AnsiString& FileName, const AnsiString& Why) {
  throw EAdvGridError("Cannot read file " + FileName + ": " + Why);
}

using gridcsv::IsUtf16;

// The text of a UTF-16 file, in UTF-8. One with a mark that is no UTF-16 is refused as such; one
// without, whose zero bytes only looked like UTF-16's, as a binary file (it holds NUL).
std::string Utf16Text(std::string_view Bytes, gridcsv::TCsvEncoding e, const AnsiString& FileName) {
  std::string text;
  const bool marked = gridcsv::HasMark(e);
  if (!Utf16BytesToUtf8(Bytes.substr(marked ? kUtf16MarkSize : 0), gridcsv::IsBigEndian(e), text)) {
    if (marked) Unreadable(FileName, "not valid UTF-16 after its byte order mark");
    gridfile::CheckTextFile(Bytes, FileName);
  }
  return text;
}

// Whether the code page holds every character of a UTF-8 text.
bool FitsCodePage(std::string_view Utf8) {
  for (std::size_t i = 0; i < Utf8.size();) {
    if (static_cast<unsigned char>(Utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    const char32_t c = rtl::cp1251::DecodeUtf8(Utf8, i);
    if (rtl::cp1251::FromCodePoint(c) == '?') return false;
  }
  return true;
}

// A CSV file on its way out, its lines given in UTF-8: in Windows-1251 while every text fits it and
// the reader would take the file for Windows-1251, else in UTF-8 after the byte-order mark (what is
// written so far is written again so, into a new temporary). Lines appended keep the encoding of the
// file they go into: UTF-16 in its byte order for a UTF-16 one, marked or not (refused where it is no
// UTF-16), UTF-8 for one the reader takes for UTF-8 (with the mark added where the appended lines
// would make the reader take it for Windows-1251), Windows-1251 for another, unless a text needs
// UTF-8. With OemConvert the lines go in code page 866 ("?" for what it lacks). The file replaces the
// old one at Commit, whole.
class TCsvOut {
 public:
  TCsvOut(const AnsiString& FileName, std::string_view Existing, bool Oem) : FName(FileName), FText(Existing) {
    if (FText.starts_with(kUtf8Mark)) FText.remove_prefix(kUtf8Mark.size());
    if (!Oem) FVote.Feed(Existing);
    const gridcsv::TCsvEncoding e = Oem ? gridcsv::TCsvEncoding::Ascii : FVote.Result();
    if (IsUtf16(e)) {
      FDecoded = Utf16Text(Existing, e, FName);
      FText = FDecoded;
    }
    FFile = Open();
    Write(Existing);
    if (Oem) {
      FMode = kOem;
    } else if (IsUtf16(e)) {
      FMode = kUtf16;
      FBigEndian = gridcsv::IsBigEndian(e);
    } else {
      FMark = e == gridcsv::TCsvEncoding::Utf8Mark;
      FMode = FMark || e == gridcsv::TCsvEncoding::Utf8 ? kUtf8 : kCodePage;
    }
  }
  // The text of the file appended to, as the delimiter detection reads it: without a mark, UTF-16
  // as UTF-8.
  std::string_view Existing() const { return FText; }
  // Whether the text of the file appended to is UTF-8 (else 8-bit).
  bool Utf8Text() const { return FMode == kUtf8 || FMode == kUtf16; }
  // Whether the file appended to ends in the middle of a line.
  bool EndsOpen() const { return !FText.empty() && FText.back() != '\n' && FText.back() != '\r'; }
  void Add(std::string_view Utf8) {
    if (FMode == kOem) {
      Write(AnsiToOem(Utf8ToAnsi(Utf8)));
      return;
    }
    if (FMode == kUtf16) {
      Write(Utf8ToUtf16Bytes(Utf8, FBigEndian));
      return;
    }
    if (FMode == kCodePage && !FitsCodePage(Utf8)) Rewrite();
    if (FMode == kUtf8) {
      Write(Utf8);
      FVote.Feed(Utf8);
      return;
    }
    const AnsiString a = Utf8ToAnsi(Utf8);
    Write(a);
    FVote.Feed(a);
  }
  void Commit() {
    if ((FMode == kCodePage || FMode == kUtf8) && !FMark) {
      using E = gridcsv::TCsvEncoding;
      const E e = FVote.Result();
      // The reader must take the file for what it is ("юя" and "яю" at the start of Windows-1251
      // are UTF-16's marks).
      const bool asWritten = FMode == kUtf8 ? e == E::Utf8 || e == E::Utf8Mark : e == E::CodePage || e == E::Ascii;
      if (!asWritten) Rewrite();
    }
    FFile->Commit();
  }

 private:
  enum { kCodePage, kUtf8, kUtf16, kOem };
  std::unique_ptr<TAtomicFileWriter> Open() {
    try {
      return std::make_unique<TAtomicFileWriter>(FName);
    } catch (const EFCreateError&) {
      throw EAdvGridError("Cannot Create file " + FName);
    }
  }
  void Write(std::string_view Bytes) {
    FFile->Write(Bytes);
    FSize += static_cast<Int64>(Bytes.size());
  }
  // The file so far written again in UTF-8 after the byte-order mark.
  void Rewrite() {
    std::unique_ptr<TAtomicFileWriter> old = std::exchange(FFile, Open());
    const Int64 size = std::exchange(FSize, 0);
    Write(kUtf8Mark);
    std::string chunk;
    for (Int64 at = 0; at < size;) {
      chunk.resize(static_cast<std::size_t>(std::min<Int64>(size - at, 1 << 20)));
      old->ReadBack(at, chunk.size(), chunk.data());
      at += static_cast<Int64>(chunk.size());
      // Windows-1251 is one byte a character: a piece converts on its own.
      Write(FMode == kCodePage ? AnsiToUtf8(chunk) : chunk);
    }
    FMode = kUtf8;
    FMark = true;
  }
  AnsiString FName;
  std::string_view FText;
  std::string FDecoded;
  std::unique_ptr<TAtomicFileWriter> FFile;
  Int64 FSize = 0;
  int FMode = kCodePage;
  bool FMark = false;  // the file starts with the UTF-8 byte-order mark
  bool FBigEndian = false;
  gridcsv::TEncodingVote FVote;
};

// Lines on their way out while the records the detection reads are not all there (64 KB, or 128
// lines: the detection reads 64 records). Texts holding other candidates can turn the detection to
// another delimiter than the writer's: the lines go out as written when the detection takes the
// writer's from them (after the lines of the file appended to), or one column where the file has
// one; else with every field holding another candidate quoted, which leaves the detection nothing
// but the writer's delimiter outside quotes.
class TDetectionGuard {
 public:
  // Existing: the text of the file appended to, without its byte-order mark; Tail: the line end put
  // after it where its last line has none.
  TDetectionGuard(std::string_view Existing, std::string_view Tail, bool Active, char Delimiter, bool TabFile)
      : FDelimiter(Delimiter), FTabFile(TabFile) {
    Count(Existing);
    Count(Tail);
    // Only a guard still choosing keeps the text, which is short then: a long file appended to is
    // not copied.
    FActive = Active && !Settled(Existing.size() + Tail.size());
    if (FActive) FText.append(Existing).append(Tail);
  }
  bool Holding() const { return FActive; }
  // A record's line as written and with its candidates quoted; the lines to write once the choice is
  // made (with the last record, Finish).
  std::vector<AnsiString> Add(AnsiString Plain, AnsiString Guarded) {
    Count(Plain);
    FText += Plain;
    FPlain.push_back(std::move(Plain));
    FGuarded.push_back(std::move(Guarded));
    return Settled(FText.size()) ? Finish() : std::vector<AnsiString>();
  }
  std::vector<AnsiString> Finish() {
    FActive = false;
    const char d = gridcsv::DetectDelimiter(FText, FTabFile);
    return d == FDelimiter || d == 0 ? std::move(FPlain) : std::move(FGuarded);
  }

 private:
  static constexpr std::size_t kBytes = 64 * 1024;
  static constexpr int kLines = 128;
  // Counts line ends up to the number that settles the choice.
  void Count(std::string_view t) {
    for (std::size_t i = 0; i < t.size() && FBreaks < kLines; ++i)
      if (t[i] == '\n' || (t[i] == '\r' && !(i + 1 < t.size() && t[i + 1] == '\n'))) ++FBreaks;
  }
  bool Settled(std::size_t Size) const { return FBreaks >= kLines || Size >= kBytes; }
  char FDelimiter;
  bool FTabFile;
  std::string FText;
  int FBreaks = 0;
  bool FActive = false;
  std::vector<AnsiString> FPlain, FGuarded;
};

// Whether the text ends inside a quoted field, its records read with the delimiter D.
bool EndsInQuotes(std::string_view Text, std::string_view D) {
  std::string scratch;
  bool open = false;
  for (std::size_t pos = 0; gridcsv::ReadCsvRecord(Text, pos, D, scratch, [&](const gridcsv::TCsvField& f) { open = f.Open; });)
    ;
  return open;
}

// A file named as one of TAB-separated values.
bool IsTabFileName(const AnsiString& FileName) { return SameText(ExtractFileExt(FileName), ".tsv"); }

// A file's text as the reader parses it, and how its fields become cell texts.
struct TCsvText {
  AnsiString Text;  // without the byte-order mark
  bool Utf8 = false;
  AnsiString Cell(std::string_view Field) const { return Utf8 ? CellTextFromUtf8(Field) : CellTextFromAnsi(Field); }
};

// With OemConvert a file is code page 866. Otherwise a byte-order mark makes it UTF-8 or UTF-16
// (refused when it is not); without one, gridcsv::EncodingOf decides. A Windows-1251 file is refused
// when it holds the one byte that code page leaves undefined (0x98). A text holding NUL is no text.
TCsvText CSVText(AnsiString Bytes, bool Oem, const AnsiString& FileName) {
  const gridcsv::TCsvEncoding e = Oem ? gridcsv::TCsvEncoding::Ascii : gridcsv::EncodingOf(Bytes);
  if (IsUtf16(e)) {
    std::string text = Utf16Text(Bytes, e, FileName);
    gridfile::CheckTextFile(text, FileName);
    return {std::move(text), true};
  }
  gridfile::CheckTextFile(Bytes, FileName);
  if (Oem) return {OemToAnsi(Bytes), false};
  switch (e) {
    case gridcsv::TCsvEncoding::Utf8Mark:
      Bytes.erase(0, kUtf8Mark.size());
      if (!IsValidUtf8(Bytes)) Unreadable(FileName, "not valid UTF-8 after its byte order mark");
      return {std::move(Bytes), true};
    case gridcsv::TCsvEncoding::Utf8: return {std::move(Bytes), true};
    case gridcsv::TCsvEncoding::CodePage:
      if (Bytes.find('\x98') != AnsiString::npos) Unreadable(FileName, "neither UTF-8 nor Windows-1251 text");
      break;
    case gridcsv::TCsvEncoding::Ascii:
    case gridcsv::TCsvEncoding::Utf16LE:
    case gridcsv::TCsvEncoding::Utf16BE:
    case gridcsv::TCsvEncoding::Utf16LENoMark:
    case gridcsv::TCsvEncoding::Utf16BENoMark: break;
  }
  return {std::move(Bytes), false};
}

}  // namespace

void TAdvStringGrid::OutputToCSV(const AnsiString& FileName, bool Append) {
  // Lines appended keep the encoding of the file they go into, and follow its first lines.
  AnsiString existing;
  if (Append && FileExists(FileName)) {
    try {
      existing = ReadFileBytes(FileName);
    } catch (const EFOpenError&) {
      throw EAdvGridError("Cannot Create file " + FileName);
    }
  }
  TCsvOut out(FileName, existing, FOemConvert);
  // Left to the grid, the delimiter of rows appended is the one a load finds in the file, so that
  // they join its table; a new or empty file, or one of one column, gets ",".
  const bool tabFile = IsTabFileName(FileName);
  // The delimiter a load reads the file with: none for one column.
  const char read = FFieldDelimiter || out.Existing().empty() ? FFieldDelimiter : gridcsv::DetectDelimiter(out.Existing(), tabFile);
  const char delimiter = read ? read : ',';
  // The lines are made in UTF-8, which carries every text; the file takes them in its encoding.
  const std::string d = AnsiToUtf8(AnsiString(1, delimiter));
  // Rows appended start a line of their own, also where the file's last line has no line end, and
  // after a closing quote where the file (cut short) ends inside a quoted field as a load reads it,
  // which would take them in otherwise.
  const std::string inFile = !read ? std::string() : out.Utf8Text() ? d : AnsiString(1, read);
  // A load that skips the first line starts reading after its line end, as the reader does.
  std::string_view loaded = out.Existing();
  if (!FLoadCSVFirstLine) loaded.remove_prefix(gridcsv::AfterBreak(loaded, std::min(loaded.find_first_of("\r\n"), loaded.size())));
  const std::string_view tail = EndsInQuotes(loaded, inFile) ? "\"\r\n" : out.EndsOpen() ? "\r\n" : "";
  if (!tail.empty()) out.Add(tail);
  TDetectionGuard guard(out.Existing(), tail, FFieldDelimiter == 0, delimiter, tabFile);
  const int hidden = FExportHiddenColumns ? NumHiddenColumns() : 0;
  ExportNotification(esExportStart, -1);
  gridfile::TFileProgress progress(this);
  std::vector<std::string> texts;
  auto join = [&](bool Guard) {
    std::string line;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      if (k) line += d;
      line += CSVField(texts[k], d, FAlwaysQuotes, FQuoteEmptyCells, FJavaCSV, Guard);
    }
    return line + "\r\n";
  };
  for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    texts.clear();
    for (int i = GetSaveStartCol(); i <= GetSaveEndCol() + hidden; ++i)
      texts.push_back(CellTextToUtf8(gridfile::CarriedText(SaveCell(FExportHiddenColumns ? i : RemapCol(i), r),
                                                           gridfile::CSVLacks, gridfile::TWideCells::Kept)));
    if (guard.Holding()) {
      for (const std::string& l : guard.Add(join(false), join(true))) out.Add(l);
    } else {
      out.Add(join(false));
    }
    progress.Report(r, RowCount() - 1);
  }
  if (guard.Holding())
    for (const std::string& l : guard.Finish()) out.Add(l);
  ExportNotification(esExportDone, -1);
  out.Commit();
}

void TAdvStringGrid::InputFromCSV(const AnsiString& FileName, bool Insert, int MaxRows) {
  TGridFileLoad::CheckIdle(this);
  AnsiString bytes;
  try {
    bytes = ReadFileBytes(FileName);
  } catch (const EFOpenError&) {
    throw EAdvGridError("Cannot open file " + FileName);
  }
  // A file of no bytes holds no table: the grid stays as it is (as for the native file).
  if (bytes.empty()) return;
  const TCsvText text = CSVText(std::move(bytes), FOemConvert, FileName);
  const std::string_view all(text.Text);

  // The delimiter as the file holds it (the detection's are ASCII); none for one column.
  const char delimiter = FFieldDelimiter ? FFieldDelimiter : gridcsv::DetectDelimiter(all, IsTabFileName(FileName));
  const std::string d = !delimiter ? std::string() : text.Utf8 ? AnsiToUtf8(AnsiString(1, delimiter)) : AnsiString(1, delimiter);
  std::size_t first = 0;
  if (!FLoadCSVFirstLine) first = gridcsv::AfterBreak(all, std::min(all.find_first_of("\r\n"), all.size()));

  // First pass: the records and their widest, so that the table is known before the grid changes.
  long long records = 0, widest = 0;
  std::string scratch;
  for (std::size_t pos = first; (MaxRows <= 0 || records < MaxRows);) {
    long long fields = 0;
    if (!gridcsv::ReadCsvRecord(all, pos, d, scratch, [&](const gridcsv::TCsvField&) { ++fields; })) break;
    widest = std::max(widest, fields);
    ++records;
  }
  const int fc = FExportFixedCells ? 0 : GetFixedColsEx();
  const int fr = FExportFixedCells ? 0 : GetFixedRowsEx();
  // Rows inserted under a shown floating footer go in before it, so the footer row keeps its texts
  // and its calculations and stays the last.
  const bool beforeFooter = Insert && FooterRowFixed();
  const long long cols = std::max<long long>(ColCount(), fc + widest);
  const long long rows = beforeFooter ? RowCount() + records : (Insert ? RowCount() : fr) + records + FFixedFooters;
  gridfile::CheckFileBounds(cols, rows, "Cannot read file " + FileName);

  // Second pass: the grid takes the table's size, then the fields.
  TGridFileLoad busy(this, FileName);
  if (!Insert) ResetForLoad();
  int row = beforeFooter ? RowCount() - 1 : Insert ? RowCount() : fr;
  if (cols > ColCount()) SetColCountEx(static_cast<int>(cols));
  if (beforeFooter) {
    if (records > 0) InsertRows(row, static_cast<int>(records));
  } else {
    SetRowCountEx(static_cast<int>(rows));
  }
  gridfile::TFileProgress progress(this);
  std::size_t pos = first;
  for (long long read = 0; read < records; ++read, ++row) {
    int c = fc;
    gridcsv::ReadCsvRecord(all, pos, d, scratch, [&](const gridcsv::TCsvField& f) {
      // A line ending with the delimiter widens the table but stores nothing for its last field.
      if (!f.Trailing) LoadCell(c, row, text.Cell(FieldText(f.Text, FJavaCSV)));
      ++c;
    });
    progress.Report(read + 1, records);
  }
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  CellsLoaded();
}

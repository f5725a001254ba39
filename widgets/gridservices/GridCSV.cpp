#include "widgets/gridservices/GridCSV.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/OemCodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridTextFile.h"

namespace gridcsv {

namespace {

constexpr std::array<char, 10> kCandidates = {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};

int PlainCount(std::string_view s, char c) {
  int n = 0;
  for (char x : s) n += x == c;
  return n;
}

// Runs of odd length count once, doubled ones not at all.
int UndoubledCount(std::string_view s, char c) {
  int n = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != c) {
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i < s.size() && s[i] == c) ++i, ++run;
    n += static_cast<int>(run % 2);
  }
  return n;
}

// The first two lines of a text as the detection counts them: what stands outside double-quoted
// sections, each section as one double quote. A section opens with a double quote where a field can
// start (a line's start, or after a candidate), runs over doubled quotes and line ends, and closes
// at its next single double quote; elsewhere a double quote is a character like the others.
std::array<std::string, 2> OutsideQuotes(std::string_view t) {
  std::array<std::string, 2> lines;
  std::size_t line = 0;
  bool inside = false, fieldStart = true;
  for (std::size_t i = 0; i < t.size() && line < lines.size(); ++i) {
    const char c = t[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
      ++line;
      fieldStart = true;
    } else if (inside) {
      if (c != '"') continue;
      if (i + 1 < t.size() && t[i + 1] == '"')
        ++i;
      else
        inside = fieldStart = false;
    } else if (c == '"' && fieldStart) {
      inside = true;
      lines[line] += c;
    } else {
      lines[line] += c;
      fieldStart = IsCandidate(c);
    }
  }
  return lines;
}

}  // namespace

bool IsCandidate(char c) { return std::find(kCandidates.begin(), kCandidates.end(), c) != kCandidates.end(); }

char DetectDelimiter(std::string_view Text) {
  const std::array<std::string, 2> lines = OutsideQuotes(Text);
  const std::string_view Line1 = lines[0], Line2 = lines[1];
  for (auto count : {UndoubledCount, PlainCount}) {
    int best = 0;
    char winner = 0;
    for (char c : kCandidates) {
      const int n1 = count(Line1, c), n2 = count(Line2, c);
      if (n1 == n2 && n1 > best) {
        best = n1;
        winner = c;
      }
    }
    if (winner) return winner;
  }
  int best = -1;
  char winner = ',';
  for (char c : kCandidates) {
    const int n = std::max(PlainCount(Line1, c), PlainCount(Line2, c));
    if (n > best) {
      best = n;
      winner = c;
    }
  }
  return winner;
}

}  // namespace gridcsv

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

// One written field. With Guard a field holding another delimiter candidate is quoted as one holding
// the delimiter is.
AnsiString CSVField(AnsiString t, char d, bool AlwaysQuotes, bool QuoteEmpty, bool Java, bool Oem, bool Guard) {
  t = CSVQuotes(t);
  if (Oem) t = AnsiToOem(t);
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
  const bool guarded =
      Guard && std::any_of(t.begin(), t.end(), [d](char c) { return c != d && gridcsv::IsCandidate(c); });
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

// A read field's text: quotes undoubled (unquoted fields also lose a lone quote), breaks back.
AnsiString FieldText(std::string_view raw, bool Quoted, bool Java) {
  AnsiString t = Quoted ? AnsiString() : DoubleToSingleChar('"', raw);
  if (Quoted) {
    t.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      t += raw[i];
      if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
    }
  }
  if (Java) {
    if (t == "^") return AnsiString();
    JavaToLineFeeds(t);
  } else {
    CSVToLineFeeds(t);
  }
  return t;
}

// The end of the line running through Pos: its first CR or LF, or the end of the text.
std::size_t LineEnd(std::string_view t, std::size_t pos) {
  const std::size_t e = t.find_first_of("\r\n", pos);
  return e == std::string_view::npos ? t.size() : e;
}

// The start of the line after the line end at End (CR LF, CR or LF, as TLineSplitter reads them).
std::size_t AfterBreak(std::string_view t, std::size_t end) {
  if (end >= t.size()) return end;
  if (t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n') return end + 2;
  return end + 1;
}

// Reads the record (one line, more where a quoted field stays open) starting at Pos and moves Pos
// past it; Field(raw, quoted) hears each field to be stored as the file has it: a quoted one without
// its quotes and with its line ends as they stand. Every byte is looked at a bounded number of
// times, so a record of any length reads in linear time. False at the end of the text.
template <class F>
bool ReadRecord(std::string_view t, std::size_t& pos, char d, F&& Field) {
  if (pos >= t.size()) return false;
  std::size_t end = LineEnd(t, pos);
  // The delimiter's next place in the line at or after From.
  auto nextDelimiter = [&](std::size_t from) { return t.substr(0, end).find(d, from); };
  for (;;) {
    std::size_t next;
    if (pos < end && t[pos] == '"') {
      // Up to the first quote not doubled, over line ends while the field stays open.
      const std::size_t start = pos + 1;
      std::size_t i = start;
      for (;;) {
        i = t.find('"', i);
        if (i == std::string_view::npos || i + 1 >= t.size() || t[i + 1] != '"') break;
        i += 2;
      }
      if (i == std::string_view::npos) {
        // Open at the end of the file: the field ends with the last line, not with its line end.
        std::string_view rest = t.substr(start);
        if (rest.ends_with("\r\n"))
          rest.remove_suffix(2);
        else if (rest.ends_with('\r') || rest.ends_with('\n'))
          rest.remove_suffix(1);
        Field(rest, true);
        pos = t.size();
        return true;
      }
      Field(t.substr(start, i - start), true);
      if (i > end) end = LineEnd(t, i);
      // What follows the closing quote up to the delimiter is dropped.
      next = nextDelimiter(i + 1);
    } else {
      next = nextDelimiter(pos);
      if (next == std::string_view::npos) {
        std::string_view rest = t.substr(pos, end - pos);
        if (!rest.empty()) {
          if (rest.back() == '"') rest.remove_suffix(1);
          Field(rest, false);
        }
      } else {
        Field(t.substr(pos, next - pos), false);
      }
    }
    // A line ending with the delimiter stores nothing for its empty last field.
    if (next == std::string_view::npos || next + 1 >= end) {
      pos = AfterBreak(t, end);
      return true;
    }
    pos = next + 1;
  }
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The lines of a CSV file on their way out. The reader takes a file that is valid UTF-8 (and not
// ASCII alone) for UTF-8, so a file whose Windows-1251 bytes all happen to be valid UTF-8 ("Т°" is
// D2 B0, U+04B0 in UTF-8) goes out in UTF-8 instead. Lines of ASCII alone go out as they come; from
// the first other line that is valid UTF-8 on, lines are held back until one that is no UTF-8
// settles the file on the code page (lines end in CR LF, so no UTF-8 sequence runs from one line
// into the next), or the end settles it on UTF-8: after the byte-order mark when the held lines
// start the file. A file that would start with the mark's bytes ("п»ї") is UTF-8 after the mark.
class TCsvLines {
 public:
  // Existing: the file appended to (empty for a new one), whose encoding the lines keep: UTF-8 for
  // one the reader takes for UTF-8, the code page for one it takes for Windows-1251. Bytes: the lines
  // are written as they come (code page 866).
  TCsvLines(gridfile::TFileOut& Out, std::string_view Existing, bool Bytes) : FOut(Out), FAtStart(Existing.empty()) {
    if (Bytes)
      FMode = kCodePage;
    else if (Existing.starts_with(kUtf8Mark))
      FMode = kUtf8;
    else if (!IsAscii(Existing))
      FMode = IsValidUtf8(Existing) ? kUtf8 : kCodePage;
  }
  void Add(const AnsiString& Line) {
    if (FMode == kOpen && FAtStart && FHeld.empty() && Line.starts_with(kUtf8Mark)) {
      FOut.Write(kUtf8Mark);
      FMode = kUtf8;
    }
    if (FMode == kCodePage) {
      FOut.Write(Line);
    } else if (FMode == kUtf8) {
      FOut.Write(AnsiToUtf8(Line));
    } else if (!IsValidUtf8(Line)) {
      FMode = kCodePage;
      FOut.Write(FHeld);
      FHeld = AnsiString();
      FOut.Write(Line);
    } else if (FHeld.empty() && IsAscii(Line)) {
      FOut.Write(Line);
      FAtStart = false;
    } else {
      FHeld += Line;
    }
  }
  void Finish() {
    if (FMode != kOpen || FHeld.empty()) return;
    if (FAtStart) FOut.Write(kUtf8Mark);
    FOut.Write(AnsiToUtf8(FHeld));
  }

 private:
  enum { kOpen, kCodePage, kUtf8 };
  gridfile::TFileOut& FOut;
  bool FAtStart;  // nothing is in the file before the held lines
  int FMode = kOpen;
  AnsiString FHeld;
};

// Lines on their way out while the file's first two are not all there. The reader detects an unknown
// delimiter from those two lines, which texts holding other candidates can turn to another one than
// the writer's ",": they go out as written when the detection takes "," from them (after the lines of
// the file appended to), else with every field holding another candidate quoted, which leaves the
// detection nothing but "," outside quotes.
class TDetectionGuard {
 public:
  // Existing: the text of the file appended to, without its byte-order mark.
  TDetectionGuard(std::string_view Existing, bool Active) : FText(Existing), FActive(Active && !Settled()) {}
  bool Holding() const { return FActive; }
  // A record's line as written and with its candidates quoted; the lines to write once the choice is
  // made (with the last record, Finish).
  std::vector<AnsiString> Add(AnsiString Plain, AnsiString Guarded) {
    FText += Plain;
    FPlain.push_back(std::move(Plain));
    FGuarded.push_back(std::move(Guarded));
    return Settled() ? Finish() : std::vector<AnsiString>();
  }
  std::vector<AnsiString> Finish() {
    FActive = false;
    return gridcsv::DetectDelimiter(FText) == ',' ? std::move(FPlain) : std::move(FGuarded);
  }

 private:
  // Whether the text has its first two lines whole.
  bool Settled() const {
    int breaks = 0;
    for (std::size_t i = 0; i < FText.size() && breaks < 2; ++i)
      if (FText[i] == '\n' || (FText[i] == '\r' && !(i + 1 < FText.size() && FText[i + 1] == '\n'))) ++breaks;
    return breaks >= 2;
  }
  std::string FText;
  bool FActive;
  std::vector<AnsiString> FPlain, FGuarded;
};

[[noreturn]] void Unreadable(const AnsiString& FileName, const AnsiString& Why) {
  throw EAdvGridError("Cannot read file " + FileName + ": " + Why);
}

// The line (counted from 1) at byte Pos.
long long LineAt(std::string_view t, std::size_t pos) {
  long long n = 1;
  for (std::size_t i = 0; i < pos && i < t.size(); ++i) n += t[i] == '\n' || (t[i] == '\r' && !(i + 1 < t.size() && t[i + 1] == '\n'));
  return n;
}

// A file's text in the grid's code page. With OemConvert it is code page 866. Otherwise a file that
// starts with the UTF-8 byte-order mark, or is valid UTF-8 and not plain ASCII, is UTF-8 and is
// converted, refused when it holds a character Windows-1251 lacks; any other file is Windows-1251,
// refused when it holds the one byte that code page leaves undefined (0x98).
AnsiString CSVText(AnsiString Bytes, bool Oem, const AnsiString& FileName) {
  if (Oem) return OemToAnsi(Bytes);
  const bool bom = std::string_view(Bytes).starts_with(kUtf8Mark);
  std::string_view text(Bytes);
  if (bom) text.remove_prefix(kUtf8Mark.size());
  if (IsAscii(text)) return bom ? AnsiString(text) : Bytes;
  if (!IsValidUtf8(text)) {
    if (bom) Unreadable(FileName, "not valid UTF-8 after its byte order mark");
    if (text.find('\x98') != std::string_view::npos) Unreadable(FileName, "neither UTF-8 nor Windows-1251 text");
    return Bytes;
  }
  AnsiString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t cp = rtl::cp1251::DecodeUtf8(text, i);
    const char b = rtl::cp1251::FromCodePoint(cp);
    // U+0098 maps to the undefined byte only so that file names survive; a text has no such character.
    if ((b == '?' && cp != U'?') || cp == 0x98)
      Unreadable(FileName, "line " + IntToStr(LineAt(text, at)) + " holds U+" + IntToHex(static_cast<Int64>(cp), 4) +
                               ", which Windows-1251 lacks");
    out += b;
  }
  return out;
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
  gridfile::TFileOut out(FileName, Append, "Cannot Create file " + FileName);
  TCsvLines lines(out, FOemConvert ? std::string_view() : std::string_view(existing), FOemConvert);
  std::string_view before(existing);
  if (before.starts_with(kUtf8Mark)) before.remove_prefix(kUtf8Mark.size());
  TDetectionGuard guard(before, FFieldDelimiter == 0);
  const char d = FFieldDelimiter ? FFieldDelimiter : ',';
  const int hidden = FExportHiddenColumns ? NumHiddenColumns() : 0;
  ExportNotification(esExportStart, -1);
  gridfile::TFileProgress progress(this);
  std::vector<AnsiString> texts;
  auto join = [&](bool Guard) {
    AnsiString line;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      if (k) line += d;
      line += CSVField(texts[k], d, FAlwaysQuotes, FQuoteEmptyCells, FJavaCSV, FOemConvert, Guard);
    }
    return line + "\r\n";
  };
  for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    texts.clear();
    for (int i = GetSaveStartCol(); i <= GetSaveEndCol() + hidden; ++i)
      texts.push_back(gridfile::CarriedText(SaveCell(FExportHiddenColumns ? i : RemapCol(i), r), gridfile::kCSVLacks,
                                            gridfile::TWideCells::CodePage));
    if (guard.Holding()) {
      for (const AnsiString& l : guard.Add(join(false), join(true))) lines.Add(l);
    } else {
      lines.Add(join(false));
    }
    progress.Report(r, RowCount() - 1);
  }
  if (guard.Holding())
    for (const AnsiString& l : guard.Finish()) lines.Add(l);
  lines.Finish();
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
  gridfile::CheckTextFile(bytes, FileName);
  const AnsiString text = CSVText(std::move(bytes), FOemConvert, FileName);
  const std::string_view all(text);

  const char d = FFieldDelimiter ? FFieldDelimiter : gridcsv::DetectDelimiter(all);
  std::size_t first = 0;
  if (!FLoadCSVFirstLine) first = AfterBreak(all, LineEnd(all, 0));

  // First pass: the records and their widest, so that the table is known before the grid changes.
  long long records = 0, widest = 0;
  for (std::size_t pos = first; (MaxRows <= 0 || records < MaxRows);) {
    long long fields = 0;
    if (!ReadRecord(all, pos, d, [&](std::string_view, bool) { ++fields; })) break;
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
    ReadRecord(all, pos, d, [&](std::string_view raw, bool quoted) {
      // A quoted field open over line ends has each of them as CR LF.
      if (quoted && raw.find_first_of("\r\n") != std::string_view::npos)
        LoadCell(c++, row, FieldText(BreaksAs(raw, "\r\n"), quoted, FJavaCSV));
      else
        LoadCell(c++, row, FieldText(raw, quoted, FJavaCSV));
    });
    progress.Report(read + 1, records);
  }
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  CellsLoaded();
}

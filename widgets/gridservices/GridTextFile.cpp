#include "widgets/gridservices/GridTextFile.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/forms/Application.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace gridfile {

namespace {

// The classic line-break codec of the format, which other programs read.
AnsiString EncodeClassic(std::string_view Text) {
  AnsiString out(Text);
  const bool lf = out.find('\n') != AnsiString::npos;
  if (!lf && out.find('\r') == AnsiString::npos) return out;
  for (char& c : out) {
    if (c == '\r')
      c = lf ? '\t' : kLoneCR;
    else if (c == '\n')
      c = '\b';
  }
  return out;
}

AnsiString DecodeClassic(std::string_view Text) {
  AnsiString out(Text);
  if (Text.find('\b') != std::string_view::npos) {
    for (char& c : out) {
      if (c == '\t')
        c = '\r';
      else if (c == '\b')
        c = '\n';
    }
  } else if (Text.find(kLoneCR) != std::string_view::npos) {
    for (char& c : out)
      if (c == kLoneCR) c = '\r';
  }
  return out;
}

// Bytes an escaped text never holds raw: line ends, NUL and the escape itself.
bool Escaped(char c) { return c == '\0' || c == '\n' || c == '\r' || c == kEscape; }

}  // namespace

AnsiString EncodeText(std::string_view Text) {
  if (Text.find_first_of(std::string_view("\0\b\t\n\v\r\x10", 7)) == std::string_view::npos) return AnsiString(Text);
  AnsiString classic = EncodeClassic(Text);
  // The classic form leaves a NUL raw, and the reader refuses a file holding one.
  if (Text.front() != kEscape && classic.find('\0') == AnsiString::npos && DecodeClassic(classic) == Text) return classic;
  AnsiString out(1, kEscape);
  out.reserve(Text.size() + 8);
  for (char c : Text) {
    if (Escaped(c)) {
      out += kEscape;
      out += static_cast<char>(c + 0x40);
    } else {
      out += c;
    }
  }
  return out;
}

AnsiString DecodeText(std::string_view Text, bool Multiline) {
  AnsiString out;
  if (!Text.empty() && Text.front() == kEscape) {
    out.reserve(Text.size());
    for (std::size_t i = 1; i < Text.size(); ++i) {
      if (Text[i] == kEscape && i + 1 < Text.size()) {
        out += static_cast<char>(Text[++i] - 0x40);
      } else {
        out += Text[i];
      }
    }
  } else {
    if (Text.find_first_of("\b\v") == std::string_view::npos) return AnsiString(Text);
    out = DecodeClassic(Text);
  }
  if (Multiline) return out;
  return GetNextLine(out, false);
}

AnsiString CarriedText(AnsiString Text, TLacks Lacks, TWideCells Wide) {
  if (IsEncodedWideStr(Text)) {
    WideString w = DecodeWideStr(Text);
    const bool dropped = std::erase_if(w, [&](char16_t c) { return Lacks(c); }) > 0;
    // A kept cell that lacks nothing stays byte for byte (an odd last byte included).
    if (Wide == TWideCells::Kept) return dropped ? EncodeWideStr(w) : Text;
    Text = WideToAnsi(w);
  }
  std::erase_if(Text, [&](char c) { return Lacks(rtl::cp1251::ToCodePoint(static_cast<unsigned char>(c))); });
  // What stood before a "|\\" gone, the 8-bit text must not turn into a wide cell's stored form.
  return Wide == TWideCells::Kept ? CellTextFromAnsi(Text) : Text;
}

bool IsNumberField(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool hex = false;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  const std::size_t digits = i;
  while (i < s.size() && (hex ? std::isxdigit(static_cast<unsigned char>(s[i])) : std::isdigit(static_cast<unsigned char>(s[i]))))
    ++i;
  return i > digits && i == s.size();
}

int LenientInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Saturates far outside every count, so a huge field is simply out of range.
  long long value = 0;
  constexpr long long kCap = 1LL << 40;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    if (value < kCap) value = value * base + digit;
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool TLineSplitter::Next(std::string_view& Line) {
  if (FPos >= FText.size()) return false;
  std::size_t end = FPos;
  while (end < FText.size() && FText[end] != '\r' && FText[end] != '\n') ++end;
  Line = FText.substr(FPos, end - FPos);
  FPos = end;
  if (FPos < FText.size() && FText[FPos] == '\r') ++FPos;
  if (FPos < FText.size() && FText[FPos] == '\n' && (FPos == end || FText[end] == '\r')) ++FPos;
  return true;
}

void CheckFileBounds(long long Cols, long long Rows, const AnsiString& What) {
  if (!FitsFileBounds(Cols, Rows))
    throw EAdvGridError(What + ": a table of " + IntToStr(Cols) + " x " + IntToStr(Rows) + " cells is more than a grid holds");
}

std::string_view FileText(std::string_view Bytes) {
  const std::string_view text = DosTextEnd(Bytes);
  // A text may end in 0x1A: the byte counts as the end where it starts a line, or where it is the
  // file's last byte, which the writer never leaves (it ends every line).
  const bool lineStart = text.empty() || text.back() == '\n' || text.back() == '\r';
  return text.size() < Bytes.size() && (lineStart || text.size() + 1 == Bytes.size()) ? text : Bytes;
}

void CheckTextFile(std::string_view Bytes, const AnsiString& FileName) {
  if (Bytes.find('\0') != std::string_view::npos) throw EAdvGridError("File contains no data or corrupt file " + FileName);
}

int ProgressPercent(long long Index, long long Last) {
  const double d = static_cast<double>(std::max(1LL, Last));
  // The default rounding mode takes halves to the even neighbour.
  return static_cast<int>(std::nearbyint(static_cast<double>(Index) * 100.0 / d));
}

void TFileProgress::Report(long long Index, long long Last) {
  if (!FGrid->OnFileProgress) return;
  const int p = ProgressPercent(Index, Last);
  if (p == FLast) return;
  FLast = p;
  FGrid->OnFileProgress(FGrid, static_cast<short>(p));
}

TFileOut::TFileOut(const AnsiString& FileName, bool Append, const AnsiString& CreateError) {
  if (!Append) {
    try {
      FAtomic = std::make_unique<TAtomicFileWriter>(FileName);
    } catch (const EFCreateError&) {
      throw EAdvGridError(CreateError);
    }
    return;
  }
  FHandle = FileOpen(FileName, fmOpenWrite);
  if (FHandle < 0) FHandle = FileCreate(FileName);
  if (FHandle < 0) throw EAdvGridError(CreateError);
  FileSeek(FHandle, 0, 2);
}

TFileOut::~TFileOut() {
  if (FHandle >= 0) FileClose(FHandle);
}

void TFileOut::Write(std::string_view Bytes) {
  if (FAtomic) {
    FAtomic->Write(Bytes);
    return;
  }
  FBuffer.append(Bytes);
  if (FBuffer.size() >= (1 << 16)) Flush();
}

void TFileOut::Flush() {
  std::size_t done = 0;
  while (done < FBuffer.size()) {
    const int n = FileWrite(FHandle, FBuffer.data() + done, static_cast<int>(FBuffer.size() - done));
    if (n <= 0) throw EWriteError("Stream write error");
    done += static_cast<std::size_t>(n);
  }
  FBuffer.clear();
}

void TFileOut::Commit() {
  if (FAtomic) {
    FAtomic->Commit();
    return;
  }
  Flush();
  FileClose(FHandle);
  FHandle = -1;
}

}  // namespace gridfile

using namespace gridfile;

// ---- busy guard --------------------------------------------------------------------------------------------

TGridFileLoad::TGridFileLoad(TAdvStringGrid* Grid, const AnsiString& FileName) : FGrid(Grid) {
  CheckIdle(Grid);
  // What the history would put back belongs to the cells the file replaces.
  Grid->ClearUndoHistory();
  FGrid->FFileLoading = true;
  FGrid->FFileLoadingName = FileName;
}

TGridFileLoad::~TGridFileLoad() {
  FGrid->FFileLoading = false;
  FGrid->FFileLoadingName.clear();
}

void TGridFileLoad::CheckIdle(const TAdvStringGrid* Grid) {
  if (Grid->FFileLoading) throw EAdvGridError("Grid is busy loading " + Grid->FFileLoadingName);
}

namespace {

// Appends decimal numbers and bytes to a line buffer.
void PutInt(AnsiString& out, long long v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  out.append(buf, end);
}

// Splits a field off the front of s at its first comma: the field before it, s after it. Without a
// comma the field is empty and s stays whole.
std::string_view CutField(std::string_view& s) {
  const std::size_t comma = s.find(',');
  if (comma == std::string_view::npos) return {};
  std::string_view field = s.substr(0, comma);
  s.remove_prefix(comma + 1);
  return field;
}

// Lets the application handle what waits, at most every 50 ms.
class TMessagePump {
 public:
  TMessagePump() : FLast(GetTickCount64()) {}
  void Tick() {
    if (!Application) return;
    const std::uint64_t now = GetTickCount64();
    if (now - FLast < 50) return;
    Application->ProcessMessages();
    FLast = GetTickCount64();
  }

 private:
  std::uint64_t FLast;
};

// Reads a stream line by line as the stream reader sees lines (up to a CR, then one more byte),
// through a buffer; the stream is put at the reader's position when it is done.
class TStreamLines {
 public:
  explicit TStreamLines(TStream* Stream) : FStream(Stream), FPos(Stream->Position()) {}
  ~TStreamLines() { FStream->Seek(FPos, soFromBeginning); }
  bool AtEnd() { return !Fill(); }
  Int64 Position() const { return FPos; }
  void Rewind(Int64 Pos) {
    FPos = Pos;
    FBuf.clear();
    FBufStart = Pos;
    FStream->Seek(Pos, soFromBeginning);
  }
  AnsiString ReadLine() {
    AnsiString line;
    while (Fill()) {
      const std::size_t off = static_cast<std::size_t>(FPos - FBufStart);
      const std::size_t cr = FBuf.find('\r', off);
      if (cr == AnsiString::npos) {
        line.append(FBuf, off, AnsiString::npos);
        FPos = FBufStart + static_cast<Int64>(FBuf.size());
        continue;
      }
      line.append(FBuf, off, cr - off);
      FPos = FBufStart + static_cast<Int64>(cr) + 1;
      if (Fill()) ++FPos;  // the LF, whatever it is
      break;
    }
    return line;
  }

 private:
  // True when a byte is available at FPos.
  bool Fill() {
    if (FPos < FBufStart + static_cast<Int64>(FBuf.size())) return true;
    FBufStart = FPos;
    FBuf.resize(65536);
    const int n = FStream->Read(FBuf.data(), static_cast<int>(FBuf.size()));
    FBuf.resize(static_cast<std::size_t>(std::max(0, n)));
    return n > 0;
  }
  TStream* FStream;
  Int64 FPos;
  AnsiString FBuf;
  Int64 FBufStart = 0;
};

[[noreturn]] void Corrupt(const AnsiString& FileName) {
  throw EAdvGridError("File contains no data or corrupt file " + FileName);
}

// A header's counts, checked before the grid takes them: within the grid's limits and the cell bound
// (a sparse file may declare far more cells than it holds, and every later save would walk them).
void CheckCounts(long long Cols, long long Rows, const AnsiString& FileName) {
  if (!FitsFileBounds(Cols, Rows)) Corrupt(FileName);
}

}  // namespace

// ---- native text file ------------------------------------------------------------------------------------

void TAdvStringGrid::SaveToFile(const AnsiString& FileName) {
  TGridFileLoad::CheckIdle(this);
  TFileOut out(FileName, false, "Cannot Create " + FileName);
  const int hidden = FExportHiddenColumns ? NumHiddenColumns() : 0;
  const int startCol = GetSaveStartCol(), endCol = GetSaveEndCol() + hidden;
  AnsiString line;
  PutInt(line, GetSaveColCount() + hidden);
  line += ',';
  PutInt(line, GetSaveRowCount());
  line += "\r\n";
  for (int c = startCol; c <= endCol; ++c) {
    line += "cw ";
    PutInt(line, c);
    line += ',';
    PutInt(line, c < ColCount() ? ColWidths(c) : GetDefaultColWidth());
    line += "\r\n";
  }
  out.Write(line);
  ExportNotification(esExportStart, -1);
  TFileProgress progress(this);
  const int lastRow = GetSaveRowCount() - 1;
  for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    line.clear();
    for (int c = startCol; c <= endCol; ++c) {
      const AnsiString t = SaveCell(c, r);
      if (t.empty()) continue;
      PutInt(line, c);
      line += ',';
      PutInt(line, r);
      line += ',';
      line += EncodeText(t);
      line += "\r\n";
    }
    out.Write(line);
    progress.Report(r, lastRow);
  }
  ExportNotification(esExportDone, -1);
  out.Commit();
}

void TAdvStringGrid::LoadFromFile(const AnsiString& FileName) {
  TGridFileLoad::CheckIdle(this);
  AnsiString bytes;
  try {
    bytes = ReadFileBytes(FileName);
  } catch (const EFOpenError&) {
    throw EAdvGridError("Cannot open file " + FileName);
  }
  const int fc = FExportFixedCells ? 0 : GetFixedColsEx();
  const int fr = FExportFixedCells ? 0 : GetFixedRowsEx();
  bytes.resize(FileText(bytes).size());
  // A file of no bytes holds no table: the grid stays as it is.
  if (bytes.empty()) return;
  // First pass: the header and every line must fit the format, or nothing changes.
  CheckTextFile(bytes, FileName);
  TLineSplitter lines(bytes);
  std::string_view line;
  long long cols = -1, rows = -1;
  if (lines.Next(line) && !line.empty()) {
    std::string_view rest = line;
    const std::string_view colField = CutField(rest);
    if (!IsNumberField(colField) || !IsNumberField(rest)) Corrupt(FileName);
    cols = static_cast<long long>(LenientInt(colField)) + fc;
    rows = static_cast<long long>(LenientInt(rest)) + fr;
    if (cols < 1 || rows < 1) Corrupt(FileName);
    CheckCounts(cols, rows, FileName);
  }
  const std::size_t body = bytes.size() - (lines.Rest().size());
  while (lines.Next(line)) {
    if (line.empty()) continue;
    std::string_view rest = line;
    if (line.substr(0, 2) == "cw") {
      rest = line.substr(std::min<std::size_t>(3, line.size()));
      if (line.size() < 3 || line[2] != ' ') Corrupt(FileName);
      const std::string_view colField = CutField(rest);
      if (!IsNumberField(colField) || !IsNumberField(rest)) Corrupt(FileName);
      continue;
    }
    if (!IsNumberField(CutField(rest)) || !IsNumberField(CutField(rest))) Corrupt(FileName);
  }
  TGridFileLoad busy(this, FileName);
  ResetForLoad();
  if (cols > 0) {
    SetColCountEx(static_cast<int>(cols));
    SetRowCountEx(static_cast<int>(rows));
  }
  TFileProgress progress(this);
  TMessagePump pump;
  TLineSplitter cells(std::string_view(bytes).substr(body));
  while (cells.Next(line)) {
    if (line.substr(0, 2) == "cw") {
      std::string_view rest = line.substr(3);
      const int c = LenientInt(CutField(rest));
      if (c >= 0 && c < ColCount()) SetColWidths(c, LenientInt(rest.substr(0, 255)));
      continue;
    }
    // An empty line is cell (0,0) with no text.
    std::string_view rest = line;
    const int c = LenientInt(CutField(rest));
    const int r = LenientInt(CutField(rest));
    if (c >= 0 && c < ColCount() && r >= 0 && r < RowCount()) {
      LoadCell(c, r, DecodeText(rest, FMultilinecells));
      progress.Report(r, RowCount() - 1);
    }
    pump.Tick();
  }
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  CellsLoaded();
}

void TAdvStringGrid::ResetForLoad() {
  if (FNodeCount > 0) RemoveAllNodes();
  FNodeCount = 0;
  if (!FHiddenRowItems.empty()) RestoreAllRows(false);
  SplitAllCells();
  FGroupedColumn = -1;
  FGroupedColFixed.clear();
  ClearUndoHistory();
}

// ---- stream pair ------------------------------------------------------------------------------------------

void TAdvStringGrid::SaveToStream(TStream* Stream) {
  AnsiString out;
  auto flush = [&] {
    if (out.empty()) return;
    Stream->WriteBuffer(out.data(), static_cast<int>(out.size()));
    out.clear();
  };
  PutInt(out, GetSaveColCount());
  out += ',';
  PutInt(out, GetSaveRowCount());
  out += "\r\n";
  for (int i = 0; i < ColCount(); ++i) {
    out += "cw ";
    PutInt(out, i);
    out += ',';
    PutInt(out, ColWidths(i));
    out += "\r\n";
  }
  ExportNotification(esExportStart, -1);
  const int startCol = GetSaveStartCol(), startRow = GetSaveStartRow();
  for (int r = startRow; r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    for (int c = startCol; c <= GetSaveEndCol(); ++c) {
      const AnsiString t = SaveCell(c, r);
      if (t.empty()) continue;
      PutInt(out, c - startCol);
      out += ',';
      PutInt(out, r - startRow);
      out += ',';
      out += EncodeText(t);
      out += "\r\n";
    }
    if (out.size() >= 65536) flush();
  }
  flush();
  ExportNotification(esExportDone, -1);
}

namespace {

// One line of the stream reader, split; false for a line that ends the load.
struct TStreamLine {
  bool Width = false;
  long long Col = 0, Row = 0;  // a cell's, counted from the save start; a width line's column
  int Value = 0;               // a width line's width
  std::string_view Text;       // a cell's text, still encoded
};

bool SplitStreamLine(std::string_view Line, TStreamLine& Out) {
  if (Line.substr(0, 2) == "cw") {
    const std::string_view rest = Line.substr(std::min<std::size_t>(3, Line.size()));
    const std::size_t comma = rest.find(',');
    Out.Width = true;
    Out.Col = StrToInt(rest.substr(0, comma));
    Out.Value = StrToInt(comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1));
    return true;
  }
  std::string_view rest = Line;
  const std::string_view colField = CutField(rest);
  if (colField.empty()) return false;
  const std::string_view rowField = CutField(rest);
  if (rowField.empty()) return false;
  Out.Width = false;
  Out.Col = StrToInt(colField);
  Out.Row = StrToInt(rowField);
  Out.Text = rest;
  return true;
}

}  // namespace

void TAdvStringGrid::LoadFromStream(TStream* Stream) {
  TGridFileLoad busy(this, AnsiString());
  const Int64 begin = Stream->Position();
  TStreamLines lines(Stream);
  // First pass: every line is read and checked, nothing changes; a failure puts the stream back.
  long long cols = ColCount(), rows = RowCount();
  bool header = false;
  Int64 stop = -1;
  try {
    if (!lines.AtEnd()) {
      const AnsiString first = lines.ReadLine();
      if (!first.empty()) {
        const std::size_t comma = first.find(',');
        const std::string_view colField = std::string_view(first).substr(0, comma);
        const std::string_view rowField =
            comma == AnsiString::npos ? std::string_view() : std::string_view(first).substr(comma + 1);
        cols = static_cast<long long>(StrToInt(colField)) + GetSaveStartCol();
        rows = static_cast<long long>(StrToInt(rowField)) + GetSaveStartRow();
        // A count below one would pass the cell bound and be raised to the grid's least size after it.
        if (cols < 1 || rows < 1) Corrupt(AnsiString());
        CheckCounts(cols, rows, AnsiString());
        header = true;
      }
    }
    const Int64 body = lines.Position();
    TStreamLine item;
    while (!lines.AtEnd()) {
      const Int64 pos = lines.Position();
      const AnsiString line = lines.ReadLine();
      if (!SplitStreamLine(line, item)) {
        stop = pos;
        break;
      }
      if (item.Width && (item.Col < 0 || item.Col >= cols)) throw EInvalidGridOperation("Grid index out of range");
    }
    lines.Rewind(body);
  } catch (...) {
    lines.Rewind(begin);
    throw;
  }
  // Second pass: the stream's table replaces what the grid showed, then the checked lines go in.
  ResetForLoad();
  if (header) {
    SetColCountEx(static_cast<int>(cols));
    SetRowCountEx(static_cast<int>(rows));
  }
  const int startCol = GetSaveStartCol(), startRow = GetSaveStartRow();
  TStreamLine item;
  while (!lines.AtEnd() && lines.Position() != stop) {
    const AnsiString line = lines.ReadLine();
    SplitStreamLine(line, item);
    if (item.Width) {
      SetColWidths(static_cast<int>(item.Col), item.Value);
      continue;
    }
    const long long c = item.Col + startCol, r = item.Row + startRow;
    if (c >= 0 && c < ColCount() && r >= 0 && r < RowCount())
      LoadCell(static_cast<int>(c), static_cast<int>(r), DecodeText(item.Text, FMultilinecells));
  }
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  CellsLoaded();
}

void TAdvStringGrid::AssignCells(TPersistent* Source) {
  auto* source = Source ? dynamic_cast<TAdvStringGrid*>(Source) : nullptr;
  if (!source) return;
  TMemoryStream stream;
  source->SaveToStream(&stream);
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

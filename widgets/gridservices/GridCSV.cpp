#include "widgets/gridservices/GridCSV.h"

#include <array>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/OemCodePage.h"
#include "platform/rtl/Files.h"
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

}  // namespace

char DetectDelimiter(std::string_view Line1, std::string_view Line2) {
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

// One written field.
AnsiString CSVField(AnsiString t, char d, bool AlwaysQuotes, bool QuoteEmpty, bool Java, bool Oem) {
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
  if (t.find(d) != AnsiString::npos || HasBreak(t)) {
    if (Java) {
      t = BreaksAs(t, "~");
      // Quoted as well when it holds the delimiter, so that it reads back as one field.
      if (!quoted && t.find(d) != AnsiString::npos) t = "\"" + t + "\"";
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

}  // namespace

void TAdvStringGrid::OutputToCSV(const AnsiString& FileName, bool Append) {
  gridfile::TFileOut out(FileName, Append, "Cannot Create file " + FileName);
  const char d = FFieldDelimiter ? FFieldDelimiter : ',';
  const int hidden = FExportHiddenColumns ? NumHiddenColumns() : 0;
  ExportNotification(esExportStart, -1);
  gridfile::TFileProgress progress(this);
  AnsiString line;
  for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    line.clear();
    for (int i = GetSaveStartCol(); i <= GetSaveEndCol() + hidden; ++i) {
      if (i > GetSaveStartCol()) line += d;
      line += CSVField(SaveCell(FExportHiddenColumns ? i : RemapCol(i), r), d, FAlwaysQuotes, FQuoteEmptyCells, FJavaCSV,
                       FOemConvert);
    }
    line += "\r\n";
    out.Write(line);
    progress.Report(r, RowCount() - 1);
  }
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
  TGridFileLoad busy(this, FileName);
  if (!Insert) ResetForLoad();
  const int fc = FExportFixedCells ? 0 : GetFixedColsEx();
  const int fr = FExportFixedCells ? 0 : GetFixedRowsEx();
  // Rows inserted under a shown floating footer go in before it, so the footer row keeps its texts
  // and its calculations and stays the last.
  const bool beforeFooter = Insert && FooterRowFixed();
  int row = beforeFooter ? RowCount() - 1 : Insert ? RowCount() : fr;
  // False when the grid cannot take another row.
  auto makeRoom = [&] {
    if (beforeFooter) {
      if (row < RowCount() - 1) return true;
      if (RowCount() >= gridfile::MaxFileRows) return false;
      InsertRows(row, std::min(1000, gridfile::MaxFileRows - RowCount()));
    } else if (row >= RowCount() - FFixedFooters) {
      SetRowCountEx(std::min(row + 1000, gridfile::MaxFileRows));
    }
    return true;
  };

  char d = FFieldDelimiter;
  if (!d) {
    gridfile::TLineSplitter probe(bytes);
    std::string_view l1, l2;
    probe.Next(l1);
    probe.Next(l2);
    d = gridcsv::DetectDelimiter(l1, l2);
  }

  long long lineCount = 0;
  if (OnFileProgress) {
    // Counted for the progress; the grid is sized for the lines at once, but not under a footer.
    gridfile::TLineSplitter counting(bytes);
    std::string_view l;
    while (counting.Next(l)) ++lineCount;
    if (!FLoadCSVFirstLine && lineCount > 0) --lineCount;
    const long long rows = std::min<long long>((Insert ? RowCount() : fr + FFixedFooters) + lineCount, gridfile::MaxFileRows);
    if (!beforeFooter) SetRowCountEx(static_cast<int>(rows));
  }

  gridfile::TLineSplitter lines(bytes);
  std::string_view physical;
  if (!FLoadCSVFirstLine) lines.Next(physical);
  long long read = 0;
  gridfile::TFileProgress progress(this);
  AnsiString converted;
  while ((MaxRows <= 0 || read < MaxRows) && row < gridfile::MaxFileRows && lines.Next(physical)) {
    std::string_view line = physical;
    if (FOemConvert) line = converted = OemToAnsi(physical);
    if (!makeRoom()) break;
    int c = fc;
    auto store = [&](AnsiString text) {
      if (c >= gridfile::MaxFileCols) return;
      if (c >= ColCount()) SetColCountEx(c + 1);
      LoadCell(c, row, std::move(text));
    };
    std::size_t pos = 0;
    AnsiString joined;  // a quoted field running over several lines
    for (;;) {
      if (pos < line.size() && line[pos] == '"') {
        // Quoted: up to the closing quote, over line ends when it stays open.
        std::size_t start = pos + 1, i = start;
        for (;;) {
          while (i < line.size() && !(line[i] == '"' && !(i + 1 < line.size() && line[i + 1] == '"'))) i += line[i] == '"' ? 2 : 1;
          if (i < line.size()) break;
          std::string_view more;
          if (!lines.Next(more)) break;
          joined = AnsiString(line) + "\r\n" + (FOemConvert ? OemToAnsi(more) : AnsiString(more));
          converted = std::move(joined);
          line = converted;
        }
        store(FieldText(line.substr(start, std::min(i, line.size()) - start), true, FJavaCSV));
        ++c;
        const std::size_t next = i < line.size() ? line.find(d, i + 1) : std::string_view::npos;
        if (next == std::string_view::npos) break;
        pos = next + 1;
        if (pos >= line.size()) break;  // the line ends with the delimiter
        continue;
      }
      const std::size_t next = line.find(d, pos);
      if (next == std::string_view::npos) {
        std::string_view rest = line.substr(pos);
        if (!rest.empty()) {
          if (rest.back() == '"') rest.remove_suffix(1);
          store(FieldText(rest, false, FJavaCSV));
        }
        break;
      }
      store(FieldText(line.substr(pos, next - pos), false, FJavaCSV));
      ++c;
      pos = next + 1;
      if (pos >= line.size()) break;  // the line ends with the delimiter
    }
    ++row;
    ++read;
    if (lineCount > 0) progress.Report(read, lineCount);
  }
  if (beforeFooter) {
    if (RowCount() - 1 > row) RemoveRows(row, RowCount() - 1 - row);
  } else {
    SetRowCountEx(row + FFixedFooters);
  }
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  CellsLoaded();
}

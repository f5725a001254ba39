/*
 * Writes the grid as text with its columns at fixed positions and reads such text back. Both
 * writers and the column measuring take a cell's text through the same helper, so the widths fit
 * the bytes that go out. Each row is put together in memory before it is written, and the output
 * is committed as the last step. The reader checks the bytes and the size of the table they make
 * before it resets the grid, then fills it line by line.
 */
#include "widgets/gridservices/GridFixedText.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/HourGlass.h"

namespace {

// The lines of a text: CR LF, a lone CR or a lone LF end them.
std::vector<std::string_view> TextLines(std::string_view t) {
  // Gives at least one line, because the loop also runs at the end of the text: an empty text
  // yields one empty line, and a text that ends in a break yields an empty last one. Callers rely
  // on this when they take front(). The views point into t, which must outlive them.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size() && t[i] != '\r' && t[i] != '\n') continue;
    out.push_back(t.substr(start, i - start));
    if (i < t.size() && t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return out;
}

AnsiString Blanks(std::size_t n) { return AnsiString(n, ' '); }

// A cell's text as the fixed-width and aligned layouts write it.
AnsiString FixedText(TAdvStringGrid* Grid, int ACol, int ARow) {
  return gridfile::CarriedText(Grid->SaveCell(ACol, ARow), gridfile::LacksNul, gridfile::TWideCells::CodePage);
}

// A fixed-width row is one line: each line break of a cell (CR LF, a lone CR or LF) becomes a blank.
AnsiString BreaksAsBlanks(const AnsiString& t) {
  if (t.find_first_of("\r\n") == AnsiString::npos) return t;
  AnsiString out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Steps from the CR to its LF, so the pair gives one blank, while two lone CRs give two.
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    out += t[i] == '\r' || t[i] == '\n' ? ' ' : t[i];
  }
  return out;
}

}  // namespace

int TAdvStringGrid::MaxCharsInCol(int ACol) {
  std::size_t longest = 0;
  for (int r = 0; r < RowCount(); ++r) {
    const AnsiString t = FixedText(this, ACol, r);
    const auto lines = TextLines(t);
    if (FMultilinecells) {
      for (std::string_view l : lines) longest = std::max(longest, l.size());
    } else {
      // Without FMultilinecells the first line alone sets the width, and SaveToASCIIInt writes no
      // other line.
      longest = std::max(longest, lines.front().size());
    }
  }
  return static_cast<int>(longest);
}

// Counts the lines of the formatted cell text, not of the text that goes to a file, and gives at
// least 1.
int TAdvStringGrid::MaxLinesInRow(int ARow) {
  if (ColCount() == 0 || !FMultilinecells) return 1;
  int most = 1;
  for (int c = 0; c < ColCount(); ++c) most = std::max(most, LinesInText(GetFormattedCell(RemapCol(c), ARow), true));
  return most;
}

int TAdvStringGrid::MaxLinesInGrid() {
  if (ColCount() == 0 || RowCount() == 0 || !FMultilinecells) return 1;
  int most = 1;
  for (int r = 0; r < RowCount(); ++r) most = std::max(most, MaxLinesInRow(r));
  return most;
}

void TAdvStringGrid::SaveToFixed(const AnsiString& FileName, TIntList* Widths) {
  gridfile::TFileOut out(FileName, false, "Cannot Create file " + FileName);
  // Hidden columns are taken in by widening the range; ColCount itself never changes.
  const int hidden = FExportHiddenColumns ? NumHiddenColumns() : 0;
  const int startCol = GetSaveStartCol(), endCol = GetSaveEndCol() + hidden;
  // Without hidden columns i is a displayed column and RemapCol finds the real one; with them i is
  // used directly.
  auto column = [&](int i) { return FExportHiddenColumns ? i : RemapCol(i); };
  // Entry k of Widths belongs to position startCol + k, so the loop starts after the entries
  // given: with startCol 1 and two widths, measuring starts at 3. The added character leaves a
  // blank after the longest text.
  for (int i = startCol + Widths->Count(); i <= endCol; ++i) Widths->Add(MaxCharsInCol(column(i)) + 1);
  ExportNotification(esExportStart, -1);
  AnsiString line;
  for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    line.clear();
    for (int i = startCol; i <= endCol; ++i) {
      const AnsiString t = BreaksAsBlanks(FixedText(this, column(i), r));
      const std::size_t w = static_cast<std::size_t>(std::max(0, Widths->GetInteger(i - startCol)));
      // At width 4 a text of six characters loses its last two, and one of two characters gets two
      // blanks. A negative width counts as 0 and writes nothing.
      if (t.size() >= w) {
        line.append(t, 0, w);
      } else {
        line += t;
        line.append(w - t.size(), ' ');
      }
    }
    line += "\r\n";
    out.Write(line);
  }
  ExportNotification(esExportDone, -1);
  out.Commit();
}

void TAdvStringGrid::LoadFromFixed(const AnsiString& FileName, TIntList* Positions, int MaxRows, bool DoTrim) {
  TGridFileLoad::CheckIdle(this);
  AnsiString bytes;
  try {
    bytes = ReadFileBytes(FileName);
  } catch (const EFOpenError&) {
    throw EAdvGridError("File " + FileName + " not found");
  }
  // The caller's positions come back sorted whatever the file holds.
  const int n = Positions->Count();
  std::vector<int> pos(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) pos[static_cast<std::size_t>(k)] = Positions->GetInteger(k);
  std::sort(pos.begin(), pos.end());
  for (int k = 0; k < n; ++k) Positions->SetInteger(k, pos[static_cast<std::size_t>(k)]);
  // A file of no bytes holds no table: the grid stays as it is (as for the native file).
  if (bytes.empty()) return;
  gridfile::CheckTextFile(bytes, FileName);
  // One position more than fields: 1, 11 and 16 make two fields, of 10 and 5 characters. Fewer
  // than two positions make none.
  const int fields = std::max(0, n - 1);
  const long long limit = MaxRows == -1 ? -1 : std::max(MaxRows, 1);
  // The table the lines make must fit before the grid changes.
  long long count = 0;
  std::string_view line;
  // Counts with the same splitter and limit as the reading loop below, so the check sees the
  // number of rows that will be filled.
  for (gridfile::TLineSplitter counting(bytes); (limit < 0 || count < limit) && counting.Next(line);) ++count;
  gridfile::CheckFileBounds(GetFixedColsEx() + fields, std::max<long long>(RowCount(), GetSaveStartRow() + count),
                           "Cannot read file " + FileName);
  TGridFileLoad busy(this, FileName);
  ResetForLoad();
  SetColCountEx(GetFixedColsEx() + fields);

  const int startCol = GetSaveStartCol();
  int row = GetSaveStartRow();
  long long read = 0;
  gridfile::TLineSplitter lines(bytes);
  while ((limit < 0 || read < limit) && lines.Next(line)) {
    if (row >= RowCount()) SetRowCountEx(row + 1);
    for (int k = 1; k < n && startCol + k - 1 < ColCount(); ++k) {
      // Positions count from 1; a start before the line's beginning reads from its first character.
      const long long p0 = pos[static_cast<std::size_t>(k - 1)], p1 = pos[static_cast<std::size_t>(k)];
      const long long from = std::max<long long>(p0 - 1, 0);
      // Positions 1 and 11 give from 0 and length 10. Positions that are equal, or a line that
      // ends before the field, leave it empty; a line that ends within it gives what there is. The
      // wide type keeps the subtractions from overflowing.
      const long long length = p1 - p0;
      AnsiString field;
      if (from < static_cast<long long>(line.size()) && length > 0)
        field = AnsiString(line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length)));
      if (DoTrim) field = Trim(field);
      LoadCell(startCol + k - 1, row, CellTextFromAnsi(field));
    }
    ++row;
    ++read;
  }
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  CellsLoaded();
}

void TAdvStringGrid::SaveToASCIIInt(const AnsiString& FileName, bool Append) {
  THourGlass wait;
  gridfile::TFileOut out(FileName, Append, "Cannot create file " + FileName);
  const int fc = FExportFixedCells ? 0 : GetFixedColsEx();
  const int fr = FExportFixedCells ? 0 : GetFixedRowsEx();
  // Hidden columns are taken in by widening the range; ColCount itself never changes.
  const int hidden = FExportHiddenColumns ? NumHiddenColumns() : 0;
  const int lastCol = ColCount() + hidden - 1;
  auto column = [&](int i) { return FExportHiddenColumns ? i : RemapCol(i); };
  // start[k] is where column k begins when each earlier column takes its width and one blank:
  // widths 5 and 3 give starts 0 and 6, and the next column begins at 10. The continuation lines
  // are placed by it.
  std::vector<std::size_t> width, start;
  std::size_t x = 0;
  for (int i = fc; i <= lastCol; ++i) {
    width.push_back(static_cast<std::size_t>(MaxCharsInCol(column(i))));
    start.push_back(x);
    x += width.back() + 1;
  }
  // Left-aligned text comes back unpadded. Centring two characters in a width of 5 gives six, one
  // more than the width; the caller then adds no blank, so the column still takes width + 1.
  auto aligned = [](std::string_view s, std::size_t w, TAlignment a) {
    AnsiString t(s);
    if (a == taRightJustify) {
      if (t.size() < w) t.insert(0, w - t.size(), ' ');
    } else if (a == taCenter) {
      while (t.size() < w) t = " " + t + " ";
    }
    return t;
  };
  ExportNotification(esExportStart, -1);
  for (int r = fr; r < RowCount(); ++r) {
    ExportNotification(esExportNewRow, r);
    AnsiString line;
    std::vector<AnsiString> more;
    for (int i = fc; i <= lastCol; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - fc);
      const int c = column(i);
      const AnsiString t = FixedText(this, c, r);
      TAlignment ha = HasCellProperties(c, r) ? GetCellProperties(c, r)->GetAlignment() : taLeftJustify;
      TVAlignment va = vtaTop;
      GetCellAlign(c, r, ha, va);
      const auto lines = TextLines(t);
      if (FMultilinecells) {
        // more[n - 1] gathers line n of each cell in the row, so one continuation line serves all
        // columns.
        for (std::size_t n = 1; n < lines.size(); ++n) {
          if (more.size() < n) more.emplace_back();
          AnsiString& cont = more[n - 1];
          // Fills up to the column's start, also where cells further left had no such line.
          if (cont.size() < start[k]) cont.append(start[k] - cont.size(), ' ');
          cont += ha == taLeftJustify ? AnsiString(lines[n]) : aligned(lines[n], width[k], ha);
        }
      }
      AnsiString first = aligned(lines.front(), width[k], ha);
      if (first.size() <= width[k]) first += Blanks(width[k] + 1 - first.size());
      line += first;
    }
    line += "\r\n";
    out.Write(line);
    for (const AnsiString& cont : more) {
      out.Write(cont);
      out.Write("\r\n");
    }
  }
  ExportNotification(esExportDone, -1);
  out.Commit();
}

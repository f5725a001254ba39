// Arbitrary bytes as a CSV file under switches taken from the input: the reader raises nothing but
// its refusals (a file holding NUL, a UTF-16 one (marked or not) NUL characters; text in neither
// UTF-8 nor Windows-1251, or in no UTF-8 or UTF-16 after its mark; a table past the cell bound), each
// with the grid untouched, keeps the grid within the bound and leaves it loadable. With the top bit
// the grid it loaded is appended to the file (its delimiter left to the grid, or the one set), which
// then loads as before with the grid's rows after it (or is refused for its size) where a load
// still takes the file's delimiter. A grid it loaded saves (and, with the top bit, appends itself
// once more), and its file (Windows-1251, or UTF-8 after the byte-order mark) loads again, unless
// the appended copy took it past the bound, with the delimiter detected as the file was written
// with FieldDelimiter 0, to the texts the writer took (rich text as its plain text, wide cells
// whole, without what CSV lacks) where they hold no line break and no mark of JavaCSV. The two grids live across inputs, cut back before each; the bound is
// kept small so that inputs reach it; the files go to memory where there is one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "platform/rtl/CodePage.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/CsvDelimiter.h"
#include "widgets/gridservices/CsvEncoding.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_csv", ".csv");

// An empty grid of the given size with the reader's defaults.
TAdvStringGrid& Reset(TAdvStringGrid& g, int cols, int rows) {
  ResetGrid(g, {cols, rows, cols > 1 ? 1 : 0, rows > 1 ? 1 : 0});
  g.SetFieldDelimiter(0);
  return g;
}
const std::string kAgain = kName + ".again";

// The delimiter a load of the scratch file takes (UTF-16 read as UTF-8, as the reader reads it);
// -1 for UTF-16 that does not convert.
int DetectedInFile() {
  std::ifstream in(kName, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const gridcsv::TCsvEncoding e = gridcsv::EncodingOf(bytes);
  if (gridcsv::IsUtf16(e)) {
    std::string text;
    if (!Utf16BytesToUtf8(std::string_view(bytes).substr(gridcsv::HasMark(e) ? 2 : 0), gridcsv::IsBigEndian(e), text)) return -1;
    return gridcsv::DetectDelimiter(text);
  }
  return gridcsv::DetectDelimiter(std::string_view(bytes).substr(gridcsv::HasMark(e) ? 3 : 0));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  std::ofstream(kName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
  static TAdvStringGrid loaded(nullptr), again(nullptr);
  office::Limits().MaxCells = 20000;
  TAdvStringGrid& g = Reset(loaded, 3, 3);
  g.SetJavaCSV(flags & 1);
  g.SetOemConvert(flags & 2);
  g.SetLoadCSVFirstLine(!(flags & 4));
  g.SetExportFixedCells(!(flags & 8));
  if (flags & 16) g.SetFieldDelimiter(';');
  int progress = -1;
  if (flags & 32) g.OnFileProgress = [&](TObject*, short p) { Require(p > progress && p <= 100), progress = p; };
  g.SetCellEx(2, 2, "before");
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  // UTF-16 with its mark, or without one where its zero bytes say so.
  const bool utf16 = !(flags & 2) && gridcsv::IsUtf16(gridcsv::EncodingOf(file));
  const std::string corrupt = "File contains no data or corrupt file " + kName;
  try {
    g.LoadFromCSV(kName, flags & 64 ? 3 : 0);
  } catch (const EAdvGridError& e) {
    // A file holding a NUL byte, or one whose text or table the grid cannot take, is refused before
    // anything changes; in UTF-16 NUL bytes are text, a NUL character is not.
    const bool unreadable = e.Message().rfind("Cannot read file " + kName + ": ", 0) == 0;
    if (utf16)
      Require(unreadable || e.Message() == corrupt);
    else
      Require(file.find('\0') != std::string_view::npos ? e.Message() == corrupt : unreadable);
    Require(g.ColCount() == 3 && g.RowCount() == 3 && g.GetCellEx(2, 2) == "before");
    return 0;
  }
  Require(!g.GetFileLoading());
  Require(g.ColCount() >= 1 && g.RowCount() >= 1 && gridfile::FitsFileBounds(g.ColCount(), g.RowCount()));
  if (flags & 2) return 0;
  g.OnFileProgress = nullptr;
  // What the writer carries of a cell: rich text as its plain text, wide cells whole, without what
  // the format lacks; empty where the format cannot carry it as it is (breaks of other kinds, Java's
  // marks), which the comparisons pass over.
  auto carried = [&](int c, int r) {
    const std::string t = CellTextToUtf8(gridfile::CarriedText(g.SaveCell(c, r), gridfile::CSVLacks, gridfile::TWideCells::Kept));
    return t.find_first_of("\r\n\x0B~^") != std::string::npos ? std::string() : t;
  };
  const int first = g.GetExportFixedCells() ? 0 : g.GetFixedRowsEx();
  const int firstCol = g.GetExportFixedCells() ? 0 : g.GetFixedColsEx();
  const int records = g.RowCount() - first;
  // A grid like g, to read a file back into.
  auto like = [&](TAdvStringGrid& h) -> TAdvStringGrid& {
    Reset(h, g.ColCount(), g.RowCount());
    h.SetFixedColsEx(g.GetFixedColsEx());
    h.SetFixedRowsEx(g.GetFixedRowsEx());
    h.SetJavaCSV(g.GetJavaCSV());
    h.SetExportFixedCells(g.GetExportFixedCells());
    h.SetLoadCSVFirstLine(g.GetLoadCSVFirstLine());
    // The writer's delimiter, or character 0 on both sides.
    h.SetFieldDelimiter(g.GetFieldDelimiter());
    return h;
  };
  if ((flags & 128) && !(flags & 64) && !file.empty()) {
    // Rows appended to the file it loaded, in its encoding and with its delimiter, join its table:
    // it loads as it did, then the rows appended (or is refused for its size). Cut to the file's
    // table (texts past it and the columns the grid had before the load go), the grid appends rows
    // of the table's width, empty last fields and all, as a program that loaded the file alone does.
    TAdvStringGrid& h = Reset(again, 1, 1);
    h.SetJavaCSV(g.GetJavaCSV());
    h.SetLoadCSVFirstLine(g.GetLoadCSVFirstLine());
    h.SetFieldDelimiter(g.GetFieldDelimiter());
    h.LoadFromCSV(kName);
    const int tableWidth = h.ColCount();
    // A table of no rows still shows one, empty: a file whose rows all went (its one line skipped)
    // is told from one of an empty row only by its bytes.
    bool rows = h.RowCount() > 1;
    for (int c = 0; !rows && c < h.ColCount(); ++c) rows = !h.GetCellEx(c, 0).empty();
    // A fixed column written beside a one-column table makes rows wider than it: they cannot join.
    const int width = std::max(firstCol + tableWidth, g.GetFixedColsEx() + 1);
    g.SetColCountEx(width);
    bool fits = rows && width == firstCol + tableWidth;
    const int detected = DetectedInFile();
    like(h);
    h.LoadFromCSV(kName);
    std::vector<std::vector<AnsiString>> was(static_cast<std::size_t>(h.RowCount()));
    for (int r = 0; r < h.RowCount(); ++r)
      for (int c = 0; c < h.ColCount(); ++c) was[static_cast<std::size_t>(r)].push_back(h.GetCellEx(c, r));
    g.AppendToCSV(kName);
    // Rows of the table's width appended to a ragged one (records of two widths, "-" in codes) may
    // make another candidate agree best: the file is then another table, which reads as it stands.
    fits = fits && (g.GetFieldDelimiter() != 0 || DetectedInFile() == detected);
    like(h);
    try {
      h.LoadFromCSV(kName);
    } catch (const EAdvGridError& e) {
      Require(e.Message().find("is more than a grid holds") != std::string::npos);
      return 0;
    }
    const int old = static_cast<int>(was.size());
    Require(gridfile::FitsFileBounds(h.ColCount(), h.RowCount()));
    Require(!fits || h.RowCount() >= old + records);
    // The file's own rows; a file cut inside a quoted field has the quote closed after the line end
    // it ended with, which that field then keeps (a wide cell too).
    for (int r = 0; fits && r < old; ++r)
      for (int c = 0; c < static_cast<int>(was[static_cast<std::size_t>(r)].size()); ++c) {
        const AnsiString& before = was[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        Require(h.GetCellEx(c, r) == before || (r == old - 1 && CellTextToUtf8(h.GetCellEx(c, r)) == CellTextToUtf8(before) + "\r\n"));
      }
    for (int r = first; fits && r < g.RowCount(); ++r)
      for (int c = firstCol; c < g.ColCount(); ++c) {
        const std::string t = carried(c, r);
        if (!t.empty()) Require(h.GetCellEx(c, r - first + old) == CellTextFromUtf8(t));
      }
  }
  // Round trip under the same switches: the cells come back (line breaks as CR LF).
  g.SetLoadCSVFirstLine(true);
  g.SaveToCSV(kAgain);
  const bool twice = flags & 128;
  if (twice) g.AppendToCSV(kAgain);
  // Whichever encoding the writer chose, the file reads as the grid held it.
  TAdvStringGrid& h = like(again);
  h.SetLoadCSVFirstLine(true);
  try {
    h.LoadFromCSV(kAgain);
  } catch (const EAdvGridError& e) {
    // A grid that loaded saves to a file that loads; the same table appended to it may pass the
    // bound, and then that file alone is refused.
    Require(twice && e.Message().rfind("Cannot read file " + kAgain + ": ", 0) == 0 &&
            e.Message().find("is more than a grid holds") != std::string::npos);
    return 0;
  }
  for (int copy = 0; copy <= (twice ? 1 : 0); ++copy)
    for (int r = first; r < g.RowCount(); ++r)
      for (int c = firstCol; c < g.ColCount(); ++c) {
        const std::string t = carried(c, r);
        if (!t.empty()) Require(h.GetCellEx(c, r + copy * records) == CellTextFromUtf8(t));
      }
  return 0;
}

// Arbitrary bytes as a CSV file under switches taken from the input: the reader raises nothing but
// its refusals (a file holding NUL, a UTF-16 one (marked or not) NUL characters; text in neither UTF-8 nor
// Windows-1251, or in no UTF-8 or UTF-16 after its mark; a table past the cell bound), each with the
// grid untouched, keeps the grid within the bound and leaves it loadable; a UTF-16 file it loaded
// takes the grid appended to it (with the top bit) and stays loadable; a
// grid it loaded saves (and, with the top bit, appends itself once more), and its file (Windows-1251,
// or UTF-8 after the byte-order mark) loads again, unless the appended copy took it past the bound, with the delimiter detected as the file was
// written with FieldDelimiter 0, to the texts the writer took (rich text as its plain text, wide
// cells whole, without what CSV lacks) where they hold no line break and no mark of JavaCSV. The two
// grids live across inputs, cut back before each; the bound is kept small so that inputs reach it;
// the files go to memory where there is one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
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
  if (utf16 && (flags & 128)) {
    // Appended in its own encoding, the file stays one the reader takes (or refuses for its size).
    g.AppendToCSV(kName);
    TAdvStringGrid& h = Reset(again, 1, 1);
    try {
      h.LoadFromCSV(kName);
    } catch (const EAdvGridError& e) {
      Require(e.Message().find("is more than a grid holds") != std::string::npos);
      return 0;
    }
    Require(h.RowCount() >= 1 && gridfile::FitsFileBounds(h.ColCount(), h.RowCount()));
  }
  // Round trip under the same switches: the cells come back (line breaks as CR LF).
  g.SetLoadCSVFirstLine(true);
  g.SaveToCSV(kAgain);
  const bool twice = flags & 128;
  if (twice) g.AppendToCSV(kAgain);
  // Whichever encoding the writer chose, the file reads as the grid held it.
  TAdvStringGrid& h = Reset(again, g.ColCount(), g.RowCount());
  h.SetFixedColsEx(g.GetFixedColsEx());
  h.SetFixedRowsEx(g.GetFixedRowsEx());
  h.SetJavaCSV(g.GetJavaCSV());
  h.SetExportFixedCells(g.GetExportFixedCells());
  // The writer's delimiter, or character 0 on both sides: the detection finds ",".
  h.SetFieldDelimiter(g.GetFieldDelimiter());
  try {
    h.LoadFromCSV(kAgain);
  } catch (const EAdvGridError& e) {
    // A grid that loaded saves to a file that loads; the same table appended to it may pass the
    // bound, and then that file alone is refused.
    Require(twice && e.Message().rfind("Cannot read file " + kAgain + ": ", 0) == 0 &&
            e.Message().find("is more than a grid holds") != std::string::npos);
    return 0;
  }
  const int first = g.GetExportFixedCells() ? 0 : g.GetFixedRowsEx();
  const int records = g.RowCount() - first;
  for (int copy = 0; copy <= (twice ? 1 : 0); ++copy)
    for (int r = first; r < g.RowCount(); ++r)
      for (int c = g.GetExportFixedCells() ? 0 : g.GetFixedColsEx(); c < g.ColCount(); ++c) {
        // What the writer saves: rich text as its plain text, wide cells whole, without what the
        // format lacks; read back as any outside text (8-bit where the code page holds it).
        const std::string t =
            CellTextToUtf8(gridfile::CarriedText(g.SaveCell(c, r), gridfile::CSVLacks, gridfile::TWideCells::Kept));
        // Texts that the format cannot carry as they are: breaks of other kinds, Java's marks.
        if (t.find_first_of("\r\n\x0B~^") != std::string::npos || t.empty()) continue;
        Require(h.GetCellEx(c, r + copy * records) == CellTextFromUtf8(t));
      }
  return 0;
}

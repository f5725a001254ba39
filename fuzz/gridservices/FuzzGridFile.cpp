// Arbitrary bytes as a grid's native text file: the reader raises nothing but the corrupt-file error,
// which comes before anything changes; a grid it loaded saves and loads again to the same cells,
// every text byte for byte. The two grids live across inputs and are cut back to 3 x 3 before each (making a grid per
// input cost more than the load), and the files go to memory where there is one.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_gridfile", ".tbl");
const std::string kAgain = kName + ".again";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TAdvStringGrid first(nullptr), second(nullptr);
  static const TGridShape shape = TGridShape::Of(first, 3, 3);
  // Every cell of a declared size costs the reset and the round trip: the bound is kept small, and
  // headers beyond it are refused as they are at full size.
  office::Limits().MaxCells = 4096;
  std::ofstream(kName, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  TAdvStringGrid& g = ResetGrid(first, shape);
  g.SetCellEx(2, 2, "before");
  g.SetMultilinecells(size > 0 && data[0] & 1);
  try {
    g.LoadFromFile(kName);
  } catch (const EAdvGridError& e) {
    Require(e.Message() == "File contains no data or corrupt file " + kName);
    Require(g.ColCount() == 3 && g.RowCount() == 3 && g.GetCellEx(2, 2) == "before");
    return 0;
  }
  Require(g.ColCount() >= 1 && g.ColCount() <= 65536 && g.RowCount() >= 1 && g.RowCount() <= 10000000);
  Require(static_cast<long long>(g.ColCount()) * g.RowCount() <= office::Limits().MaxCells);
  g.SaveToFile(kAgain);
  TAdvStringGrid& h = ResetGrid(second, shape);
  h.SetMultilinecells(true);
  h.LoadFromFile(kAgain);
  Require(h.ColCount() == g.ColCount() && h.RowCount() == g.RowCount());
  for (int c = 0; c < g.ColCount(); ++c) {
    Require(h.ColWidths(c) == g.ColWidths(c));
    for (int r = 0; r < g.RowCount(); ++r) {
      // Every text comes back byte for byte; rich text is saved as its plain text.
      const AnsiString want = g.GetCellEx(c, r);
      if (TextType(want, false) == ttRTF) continue;
      Require(h.GetCellEx(c, r) == want);
    }
  }
  return 0;
}

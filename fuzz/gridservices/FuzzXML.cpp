// Arbitrary bytes as an XML file read in element or attribute mode: only the reader's own
// messages come out (the parser's, a table past the cell bound), the grid stays within the bound,
// untouched when refused, and is not left busy. The bound is kept small so that inputs reach it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_xml", ".xml");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::ofstream(kName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
  office::Limits().MaxCells = 4096;
  // One grid for every input, put back to its first shape before each (building one costs more than
  // most reads).
  static TAdvStringGrid grid(nullptr);
  static const TGridShape shape = TGridShape::Of(grid);
  TAdvStringGrid& g = ResetGrid(grid, shape);
  g.SetExportFixedCells(data[0] & 1);
  g.SetCellEx(1, 1, "before");
  const int cols = g.ColCount(), rows = g.RowCount();
  try {
    g.LoadFromXML(kName, data[0] & 2);
  } catch (const Exception& e) {
    Require(e.Message().rfind("XMLDOM Parsing error ", 0) == 0 || e.Message().rfind("Cannot read file " + kName + ": ", 0) == 0);
    Require(g.ColCount() == cols && g.RowCount() == rows && g.GetCellEx(1, 1) == "before");
  }
  Require(!g.GetFileLoading());
  Require(g.ColCount() >= 1 && g.RowCount() >= 1 && gridfile::FitsFileBounds(g.ColCount(), g.RowCount()));
  return 0;
}

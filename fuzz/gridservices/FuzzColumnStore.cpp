// Arbitrary bytes as the INI file that keeps a grid's column widths and positions: widths are taken
// only when they are widths, positions only when they name every column once; anything else leaves
// the columns as they were.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_columnstore", ".ini");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(kName, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // One grid serves every input: making one costs more than the rest of an input.
  TAdvStringGrid& g = ColumnGrid(5, 2, [](TAdvStringGrid& G) {
    for (int c = 0; c < 5; ++c) G.SetCellEx(c, 1, std::to_string(c));
    G.HideColumn(1);
    G.GetColumnSize()->SetLocation(clIniFile);
    G.GetColumnSize()->SetKey(kName);
    G.GetColumnSize()->SetSection("Grid");
  });
  g.LoadColSizes();
  for (int c = 0; c < g.ColCount(); ++c) Require(g.ColWidths(c) >= 0);
  const AnsiString before = g.ColumnStatesToString();
  try {
    g.LoadColPositions();
  } catch (const EListError&) {
    Require(g.ColumnStatesToString() == before);
    return 0;
  }
  // Every cell is still there, once, and the hidden count is kept.
  Require(g.TotalColCount() == 5 && g.NumHiddenColumns() == 1);
  int seen = 0;
  for (int c = 0; c < 5; ++c) seen |= 1 << std::atoi(g.GetCellEx(c, 1).c_str());
  Require(seen == 0x1F);
  return 0;
}

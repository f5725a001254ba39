// Arbitrary text as a column-state string: either the grid takes it whole (and gives the same
// string back for it), or it raises the conversion or list error and keeps its columns as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/gridservices/FuzzGrids.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Grids of tens of thousands of columns are valid but too slow to move around for a fuzzer.
  if (size > 2000) return 0;
  // One grid serves every input: making one costs more than the rest of an input.
  TAdvStringGrid& g = ColumnGrid(4, 2, [](TAdvStringGrid& G) {
    for (int c = 0; c < 4; ++c) G.SetCellEx(c, 1, std::to_string(c));
    G.MoveColumn(0, 2);
    G.HideColumn(3);
  });
  const AnsiString before = g.ColumnStatesToString();
  try {
    g.StringToColumnStates(text);
  } catch (const EConvertError&) {
    Require(g.ColumnStatesToString() == before);
    return 0;
  } catch (const EListError&) {
    Require(g.ColumnStatesToString() == before);
    return 0;
  }
  if (text.find('#') == std::string::npos) {
    Require(g.ColCount() == 3 && g.ColumnOrderList()->Count() == 0);
    return 0;
  }
  Require(g.TotalColCount() >= 1 && g.TotalColCount() <= 65536);
  for (int c = 0; c < g.ColCount(); ++c) Require(g.ColWidths(c) >= 0);
  const AnsiString taken = g.ColumnStatesToString();
  g.StringToColumnStates(taken);
  Require(g.ColumnStatesToString() == taken);
  return 0;
}

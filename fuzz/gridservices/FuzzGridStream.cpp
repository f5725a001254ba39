// Arbitrary bytes through the strict stream reader: only the class library's conversion and grid
// errors or the corrupt-file error come out, the stream stops inside its bytes, and the grid is left
// loadable again (no busy mark).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/gridservices/FuzzGrids.h"
#include "platform/forms/Grids.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TAdvStringGrid grid(nullptr);
  static const TGridShape shape = TGridShape::Of(grid, 4, 4);
  // Every cell of a declared size costs the next reset: the bound is kept small, and headers beyond
  // it are refused as they are at full size.
  office::Limits().MaxCells = 4096;
  TAdvStringGrid& g = ResetGrid(grid, shape);
  g.SetExportFixedCells(size > 0 && (data[0] & 1));
  g.SetMultilinecells(size > 0 && (data[0] & 2));
  g.SetCellEx(3, 3, "before");
  TStringStream s(AnsiString(reinterpret_cast<const char*>(data), size));
  bool failed = true;
  try {
    g.LoadFromStream(&s);
    failed = false;
  } catch (const EConvertError&) {
  } catch (const EInvalidGridOperation&) {
  } catch (const EAdvGridError& e) {
    Require(e.Message() == "File contains no data or corrupt file ");
  }
  // A failed load changed nothing and left the stream where it began.
  if (failed) Require(g.ColCount() == 4 && g.RowCount() == 4 && g.GetCellEx(3, 3) == "before" && s.Position() == 0);
  Require(s.Position() >= 0 && s.Position() <= s.Size());
  Require(!g.GetFileLoading());
  Require(g.ColCount() <= 65536 && g.RowCount() <= 10000000);
  return 0;
}

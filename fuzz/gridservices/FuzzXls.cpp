// Arbitrary bytes as an Excel 97-2003 file: only the reader's own messages come out and the grid
// stays within its bounds. A sheet of ours is then put into the same file (FuzzSheetPut.h): it reads
// back with our cells and every sheet that read before reads the same, or the file is refused with
// the writer's message and left as it was.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzSheetPut.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {
using sheetput::Require;
const std::string kName = FuzzScratchFile("fuzz_xls", ".xls");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  office::Limits().MaxCells = 100000;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(kName, std::ios::binary | std::ios::trunc) << bytes;
  // The grids serve every input (making one costs more than most loads): the one loaded starts each
  // input at the same small size.
  static TAdvStringGrid g(nullptr);
  g.Clear();
  g.SetColCountEx(5);
  g.SetRowCountEx(5);
  try {
    auto reader = office::OpenXls(kName);
    const auto names = reader->SheetNames();
    Require(!names.empty());
    g.LoadXLSFrom(*reader, names.back());
    g.LoadXLSFrom(*reader, AnsiString());
  } catch (const EAdvGridError& e) {
    const AnsiString m = e.Message();
    Require(m.rfind("Cannot read file ", 0) == 0);
  }
  Require(g.ColCount() >= 1 && g.ColCount() <= 65536 && g.RowCount() >= 1 && g.RowCount() <= 10000000);
  sheetput::PutOurs(kName, bytes, [](const std::string& Name) { return office::OpenXls(Name); });
  return 0;
}

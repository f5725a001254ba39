// Arbitrary bytes as an Excel 97-2003 file: only the reader's own messages come out and the grid
// stays within its bounds. A sheet of ours is then put into the same file: it reads back with our
// cell, or the file is refused with the writer's message and left as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_xls", ".xls");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  office::Limits().MaxCells = 100000;
  std::ofstream(kName, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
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

  static TAdvStringGrid ours(nullptr);
  ours.SetColCount(2);
  ours.SetRowCount(2);
  ours.SetExportFixedCells(true);
  ours.SetCellEx(0, 0, "A");
  ours.SetCellEx(1, 1, "FUZZCELL");
  try {
    ours.SaveToXLSSheet(kName, "FUZZ");
  } catch (const EAdvGridError& e) {
    Require(e.Message().rfind("Cannot Create file ", 0) == 0);
    std::ifstream in(kName, std::ios::binary);
    const std::string left((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Require(left == std::string(reinterpret_cast<const char*>(data), size));
    return 0;
  }
  static TAdvStringGrid back(nullptr);
  back.Clear();
  back.SetExportFixedCells(true);
  back.LoadFromXLSSheet(kName, "FUZZ");
  Require(back.GetCellEx(1, 1) == "FUZZCELL");
  return 0;
}

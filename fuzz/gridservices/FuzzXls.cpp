// Arbitrary bytes as an Excel 97-2003 file: only the reader's own messages come out and the grid
// stays within its bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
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
  TAdvStringGrid g(nullptr);
  try {
    auto reader = office::OpenXls(kName);
    const auto names = reader->SheetNames();
    Require(!names.empty());
    g.LoadXLSFrom(*reader, names.back());
    g.LoadXLSFrom(*reader, AnsiString());
  } catch (const EAdvGridError& e) {
    const AnsiString m = e.Message();
    Require(m.rfind("Cannot read file ", 0) == 0 || m.rfind("Excel worksheet too large: ", 0) == 0);
  }
  Require(g.ColCount() >= 1 && g.ColCount() <= 65536 && g.RowCount() >= 1 && g.RowCount() <= 10000000);
  return 0;
}

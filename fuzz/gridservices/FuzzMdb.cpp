// Arbitrary bytes as a database file queried by the grid: the catalog, then the first table it lists
// (where a damaged data page of a table shows). Only the adapter's own messages come out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "widgets/grid/AdvGrid.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_mdb", ".mdb");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(kName, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  // One grid serves every input: making one costs more than most loads.
  static TAdvStringGrid g(nullptr);
  auto load = [](const AnsiString& Table) {
    try {
      g.LoadFromMDBTable(kName, Table);
      return true;
    } catch (const EAdvGridError& e) {
      const AnsiString m = e.Message();
      Require(m.rfind("Cannot read file ", 0) == 0 || m.rfind("Cannot run the query ", 0) == 0);
      return false;
    }
  };
  if (!load("MSysObjects") || g.FixedRows() == 0) return 0;
  int name = -1, type = -1, flags = -1;
  for (int c = 0; c < g.ColCount(); ++c) {
    const AnsiString title = g.GetCellEx(c, g.FixedRows() - 1);
    if (title == "Name") name = c;
    else if (title == "Type") type = c;
    else if (title == "Flags") flags = c;
  }
  if (name < 0 || type < 0 || flags < 0) return 0;
  // A user's table: type 1, flags 0.
  for (int r = g.FixedRows(); r < g.RowCount(); ++r)
    if (g.GetCellEx(type, r) == "1" && g.GetCellEx(flags, r) == "0") {
      load(g.GetCellEx(name, r));
      break;
    }
  return 0;
}

// Arbitrary bytes as a database file queried by the grid: only the adapter's own messages come out.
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
  try {
    g.LoadFromMDBTable(kName, "MSysObjects");
  } catch (const EAdvGridError& e) {
    const AnsiString m = e.Message();
    Require(m.rfind("Cannot read file ", 0) == 0 || m.rfind("Cannot run the query ", 0) == 0);
  }
  return 0;
}

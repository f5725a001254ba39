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

// The database library leaks inside itself on some damaged catalogs; the leak checker knows that leak
// by the library function that made it, which only a full unwind shows: the library and glib keep no
// frame pointers for the fast one.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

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

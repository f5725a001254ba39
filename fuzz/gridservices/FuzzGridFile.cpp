// Arbitrary bytes as a grid's native text file: the lenient reader raises nothing but the corrupt-file
// error, which comes before any cell changes for a header over the limits; a grid it loaded saves and
// loads again to the same cells.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/rtl/Streams.h"
#include "widgets/grid/AdvGrid.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = "/tmp/fuzz_gridfile_" + std::to_string(getpid()) + ".tbl";
const std::string kAgain = kName + ".again";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(kName, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  TAdvStringGrid g(nullptr);
  g.SetColCountEx(3);
  g.SetRowCountEx(3);
  g.SetCellEx(2, 2, "before");
  g.SetMultilinecells(size > 0 && data[0] & 1);
  try {
    g.LoadFromFile(kName);
  } catch (const EAdvGridError& e) {
    Require(e.Message() == "File contains no data or corrupt file " + kName);
    return 0;
  }
  Require(g.ColCount() >= 1 && g.ColCount() <= 65536 && g.RowCount() >= 1 && g.RowCount() <= 10000000);
  // Big but sparse grids are fine to load; the round trip walks every cell, so only small ones.
  if (static_cast<long long>(g.ColCount()) * g.RowCount() > 20000) return 0;
  g.SaveToFile(kAgain);
  TAdvStringGrid h(nullptr);
  h.SetMultilinecells(true);
  h.LoadFromFile(kAgain);
  Require(h.ColCount() == g.ColCount() && h.RowCount() == g.RowCount());
  for (int c = 0; c < g.ColCount(); ++c) {
    Require(h.ColWidths(c) == g.ColWidths(c));
    for (int r = 0; r < g.RowCount(); ++r) {
      // What the line-break coding gives back: with an LF the TABs come back as CRs, with CRs
      // alone the CRs come back as the TABs they were written as, other texts byte for byte.
      AnsiString want = g.GetCellEx(c, r);
      const bool lf = want.find('\n') != AnsiString::npos, cr = want.find('\r') != AnsiString::npos;
      for (char& ch : want) {
        if (lf && ch == '\t') ch = '\r';
        else if (!lf && cr && ch == '\r') ch = '\t';
      }
      Require(h.GetCellEx(c, r) == want);
    }
  }
  return 0;
}

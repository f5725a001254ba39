// Arbitrary bytes as the floating footer's custom template, filled from a row of a small grid: the
// replacement ends, never reads outside the grid, keeps a template without tags as it is and gives
// nothing longer than the template with every tag replaced by the longest cell text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridFooters.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static TAdvStringGrid* grid = [] {
    auto* g = new TAdvStringGrid(nullptr);
    g->SetColCountEx(4);
    g->SetRowCountEx(3);
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) g->SetCells(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
    return g;
  }();
  // The first byte picks the row, from before the first to past the last.
  const int row = static_cast<int>(data[0] % 6) - 1;
  const AnsiString tmpl(reinterpret_cast<const char*>(data) + 1, size - 1);
  const AnsiString out = HTMLColReplace(grid, tmpl, row);
  if (tmpl.find("<#") == AnsiString::npos) Require(out == tmpl);
  std::size_t tags = 0;
  for (std::size_t p = tmpl.find("<#"); p != AnsiString::npos; p = tmpl.find("<#", p + 2)) ++tags;
  Require(out.size() <= tmpl.size() + tags * 4);
  return 0;
}

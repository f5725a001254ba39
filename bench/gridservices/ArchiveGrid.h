#pragma once
// A grid filled with archive rows (row 0 left for the headers), for the grid-services benchmarks.
#include <memory>

#include "bench/grid/ArchiveRows.h"
#include "widgets/grid/AdvGrid.h"

inline std::unique_ptr<TAdvStringGrid> ArchiveGrid(int rows, int cols) {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(cols);
  g->SetRowCountEx(rows + 1);
  const auto pool = RowPool(cols);
  for (int r = 1; r <= rows; ++r) {
    const auto& src = pool[static_cast<std::size_t>(r) % pool.size()];
    for (int c = 0; c < cols; ++c) g->SetCellEx(c, r, src[static_cast<std::size_t>(c)]);
  }
  return g;
}

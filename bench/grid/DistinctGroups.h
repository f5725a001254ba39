#pragma once
// A grid of 100,000 archive rows whose grouping column (3) holds 100,000 different values in a
// shuffled order, so that the sort before grouping has work: each group is one header and one row.
#include <cstdio>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/grid/ArchiveRows.h"
#include "widgets/grid/AdvGrid.h"

constexpr int kGroupRows = 100000;
constexpr int kGroupColumn = 3;

inline std::unique_ptr<TAdvStringGrid> DistinctGroupGrid(int Columns) {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(Columns);
  g->SetRowCountEx(kGroupRows + 1);
  const auto pool = RowPool(Columns);
  unsigned seed = 777;
  for (int r = 1; r <= kGroupRows; ++r) {
    const auto& src = pool[static_cast<std::size_t>(r) % pool.size()];
    for (int c = 0; c < Columns; ++c) g->SetCellEx(c, r, src[static_cast<std::size_t>(c)]);
    char key[16];
    std::snprintf(key, sizeof key, "k%06d", r);
    g->SetCellEx(kGroupColumn, r, key);
  }
  for (int r = kGroupRows; r > 1; --r) {
    seed = seed * 1103515245u + 12345u;
    const int other = 1 + static_cast<int>((seed >> 8) % static_cast<unsigned>(r));
    const AnsiString a = g->GetCellEx(kGroupColumn, r), b = g->GetCellEx(kGroupColumn, other);
    g->SetCellEx(kGroupColumn, r, b);
    g->SetCellEx(kGroupColumn, other, a);
  }
  return g;
}

// The plain part of grouping: the grouping column's texts read out of the grid and sorted.
inline std::size_t SortGroupKeys(TAdvStringGrid& g) {
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(g.RowCount()));
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) keys.push_back(g.GetCellEx(kGroupColumn, r));
  std::sort(keys.begin(), keys.end());
  return keys.size();
}

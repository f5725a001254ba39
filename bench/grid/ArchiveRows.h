#pragma once
// Texts as a measurement archive holds them, for the grid benchmarks.
#include <cstdio>
#include <string>
#include <vector>

// Texts as an archive row holds them: number, date, time, then levels, volumes, masses, densities,
// temperatures and periods with a decimal comma. A pool of rows is cycled so that the fill measures
// the grid, not the formatting.
inline std::vector<std::vector<std::string>> RowPool(int cols) {
  std::vector<std::vector<std::string>> pool(4096);
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  char buf[32];
  for (std::size_t r = 0; r < pool.size(); ++r) {
    auto& row = pool[r];
    row.reserve(cols);
    row.push_back(std::to_string(r + 1));
    std::snprintf(buf, sizeof buf, "%02u.12.2026", next() % 28 + 1);
    row.push_back(buf);
    std::snprintf(buf, sizeof buf, "%u:%02u:%02u", next() % 24, next() % 60, next() % 60);
    row.push_back(buf);
    for (int c = 3; c < cols; ++c) {
      unsigned v = next();
      switch (c % 4) {
        case 0: std::snprintf(buf, sizeof buf, "%u,%03u", v % 20000, (v >> 8) % 1000); break;   // mm, litres
        case 1: std::snprintf(buf, sizeof buf, "%u,%u", v % 60000, (v >> 4) % 10); break;        // kg
        case 2: std::snprintf(buf, sizeof buf, "0,%04u", v % 10000); break;                      // density
        default: std::snprintf(buf, sizeof buf, "%d,%u", int(v % 90) - 40, (v >> 6) % 10); break;  // deg C
      }
      row.push_back(buf);
    }
  }
  return pool;
}


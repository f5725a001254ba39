#pragma once
// Texts as a measurement archive holds them, for the grid benchmarks.
#include <cstdio>
#include <string>
#include <vector>

// Texts as an archive row holds them: number, date, time, then levels, volumes, masses, densities,
// temperatures and periods with a decimal comma. A pool of rows is cycled so that the fill measures
// the grid, not the formatting.
// One archive row made from its own number: every row differs from every other (in every column
// but the few with small ranges), as a real archive's rows do.
inline std::vector<std::string> UniqueRow(int r, int cols) {
  unsigned seed = static_cast<unsigned>(r) * 2654435761u + 12345u;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  std::vector<std::string> row;
  row.reserve(static_cast<std::size_t>(cols));
  char buf[32];
  row.push_back(std::to_string(r));
  std::snprintf(buf, sizeof buf, "%02u.%02u.%04u", next() % 28 + 1, next() % 12 + 1, 2000 + next() % 30);
  row.push_back(buf);
  std::snprintf(buf, sizeof buf, "%u:%02u:%02u", next() % 24, next() % 60, next() % 60);
  row.push_back(buf);
  for (int c = 3; c < cols; ++c) {
    const unsigned v = next();
    switch (c % 4) {
      case 0: std::snprintf(buf, sizeof buf, "%u,%03u", v % 200000, (v >> 8) % 1000); break;
      case 1: std::snprintf(buf, sizeof buf, "%u,%u", v % 600000, (v >> 4) % 10); break;
      case 2: std::snprintf(buf, sizeof buf, "0,%06u", v % 1000000); break;
      default: std::snprintf(buf, sizeof buf, "%d,%u", int(v % 90) - 40, (v >> 6) % 10); break;
    }
    row.push_back(buf);
  }
  return row;
}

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


// The string grid at the console's scale and beyond: filling 200,000 rows x 23 columns of
// measurement-like texts (memory per cell, time), and painting one screen after a jump to the
// middle, against a 100-row grid.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

constexpr int kCols = 23;

// Texts as an archive row holds them: number, date, time, then levels, volumes, masses, densities,
// temperatures and periods with a decimal comma. A pool of rows is cycled so that the fill measures
// the grid, not the formatting.
std::vector<std::vector<std::string>> RowPool() {
  std::vector<std::vector<std::string>> pool(4096);
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  char buf[32];
  for (std::size_t r = 0; r < pool.size(); ++r) {
    auto& row = pool[r];
    row.reserve(kCols);
    row.push_back(std::to_string(r + 1));
    std::snprintf(buf, sizeof buf, "%02u.12.2026", next() % 28 + 1);
    row.push_back(buf);
    std::snprintf(buf, sizeof buf, "%u:%02u:%02u", next() % 24, next() % 60, next() % 60);
    row.push_back(buf);
    for (int c = 3; c < kCols; ++c) {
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

struct Scene {
  std::unique_ptr<TApplication> app;
  TForm* form = nullptr;
  TStringGrid* grid = nullptr;

  explicit Scene(int rows) {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    form = CreateForm<TForm>(nullptr);
    form->SetBounds(0, 0, 900, 560);
    grid = new TStringGrid(form);
    grid->SetParent(form);
    grid->SetBounds(8, 8, 875, 500);
    grid->SetColCount(kCols);
    grid->SetRowCount(rows + 1);
    grid->SetDefaultRowHeight(20);
    form->Show();
    winsys::Flush();
  }
  ~Scene() {
    delete form;
    app.reset();
    winsys::Reset();
  }
  void Fill(const std::vector<std::vector<std::string>>& pool) {
    int rows = grid->RowCount();
    for (int r = 1; r < rows; ++r) {
      const auto& src = pool[static_cast<std::size_t>(r) % pool.size()];
      for (int c = 0; c < kCols; ++c) grid->SetCells(c, r, src[static_cast<std::size_t>(c)]);
    }
  }
};

void BM_FillGrid(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto pool = RowPool();
  double bytesPerCell = 0, storePerCell = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(rows);
    malloc_trim(0);
    std::size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    scene->Fill(pool);
    state.PauseTiming();
    std::size_t after = mallinfo2().uordblks;
    double cells = double(rows) * kCols;
    bytesPerCell = double(after - before) / cells;
    storePerCell = double(scene->grid->Store().MemoryUsed()) / cells;
    benchmark::DoNotOptimize(scene->grid->Cells(kCols - 1, rows / 2));
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["heap_bytes_per_cell"] = bytesPerCell;
  state.counters["store_bytes_per_cell"] = storePerCell;
  state.counters["cells"] = double(rows) * kCols;
  state.SetItemsProcessed(state.iterations() * int64_t(rows) * kCols);
}
BENCHMARK(BM_FillGrid)->Arg(100)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One screen painted after the view jumped to the middle of the rows.
void BM_PaintAfterJumpToMiddle(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto pool = RowPool();
  Scene scene(rows);
  scene.Fill(pool);
  winsys::Flush();
  int mid = rows / 2;
  bool flip = false;
  for (auto _ : state) {
    scene.grid->SetTopRow(flip ? mid + 1 : mid);
    flip = !flip;
    winsys::Flush();
  }
  state.counters["visible_rows"] = scene.grid->VisibleRowCount();
}
BENCHMARK(BM_PaintAfterJumpToMiddle)->Arg(100)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

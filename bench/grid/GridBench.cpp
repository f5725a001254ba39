// The string grid at the console's scale and beyond: filling 200,000 rows x 23 columns of
// measurement-like texts (memory per cell, time), and painting one screen after a jump to the
// middle, beside a 100-row grid in the same run.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/Baseline.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "ArchiveRows.h"

namespace {

constexpr int kCols = 23;

struct Scene {
  std::unique_ptr<TApplication> app;
  TForm* form = nullptr;
  TStringGrid* grid = nullptr;

  explicit Scene(int rows) {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    form = CreateForm<TForm>(nullptr);
    form->SetBounds(0, 0, 1800, 560);
    grid = MakeGrid(rows, 8);
    form->Show();
    winsys::Flush();
  }
  // Another grid of the same size beside the first.
  TStringGrid* MakeGrid(int rows, int left) {
    auto* g = new TStringGrid(form);
    g->SetParent(form);
    g->SetBounds(left, 8, 875, 500);
    g->SetColCount(kCols);
    g->SetRowCount(rows + 1);
    g->SetDefaultRowHeight(20);
    return g;
  }
  ~Scene() {
    delete form;
    app.reset();
    winsys::Reset();
  }
  static void Fill(TStringGrid* g, const std::vector<std::vector<std::string>>& pool) {
    int rows = g->RowCount();
    for (int r = 1; r < rows; ++r) {
      const auto& src = pool[static_cast<std::size_t>(r) % pool.size()];
      for (int c = 0; c < kCols; ++c) g->SetCells(c, r, src[static_cast<std::size_t>(c)]);
    }
  }
  void Fill(const std::vector<std::vector<std::string>>& pool) { Fill(grid, pool); }
};

void BM_FillGrid(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto pool = RowPool(kCols);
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

// One screen painted after the view jumped to the middle of the rows, beside the same on a grid of
// 100 rows next to it in the same run (its goal: a ratio under 2).
void BM_PaintAfterJumpToMiddle(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto pool = RowPool(kCols);
  Scene scene(rows);
  scene.Fill(pool);
  TStringGrid* small = scene.MakeGrid(100, 900);
  Scene::Fill(small, pool);
  winsys::Flush();
  const int mid = rows / 2;
  bool flip = false;
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] {
      scene.grid->SetTopRow(flip ? mid + 1 : mid);
      winsys::Flush();
    });
    base.Base(state, [&] {
      small->SetTopRow(flip ? 51 : 50);
      winsys::Flush();
    });
    flip = !flip;
  }
  state.counters["visible_rows"] = scene.grid->VisibleRowCount();
  base.Report(state);
}
BENCHMARK(BM_PaintAfterJumpToMiddle)->Arg(100)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Building and freeing one office string grid on a shown form, as the console does for each of its
// many grids at start-up (and the fuzz targets do for each input).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/HeadlessDesk.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/grid/AdvGrid.h"

namespace {

struct Desk : THeadlessDesk {
  TForm* form = nullptr;
  Desk() {
    form = CreateForm<TForm>(nullptr);
    form->SetBounds(0, 0, 900, 560);
    form->Show();
    winsys::Flush();
  }
  ~Desk() { delete form; }
};

// Arg 0: the grid alone; arg 1: shown and painted once.
void BM_GridConstructDestroy(benchmark::State& state) {
  Desk desk;
  for (auto _ : state) {
    auto* grid = new TAdvStringGrid(desk.form);
    grid->SetParent(desk.form);
    grid->SetBounds(8, 8, 600, 300);
    if (state.range(0)) winsys::Flush();
    delete grid;
  }
}
BENCHMARK(BM_GridConstructDestroy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A grid with no owner or parent, as the fuzz targets of the grid files build one.
void BM_GridConstructDestroyNoOwner(benchmark::State& state) {
  Desk desk;
  for (auto _ : state) {
    TAdvStringGrid grid(nullptr);
    benchmark::DoNotOptimize(&grid);
  }
}
BENCHMARK(BM_GridConstructDestroyNoOwner)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The counting pass of printing at archive scale: 200,000 rows x 23 columns laid out on A4 pages
// (column widths measured from every cell, every row measured for the page breaks), and 50,000 and
// 100,000 rows for the growth. The preview job counts, then its OnPrintStart stops it before drawing.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/gridservices/ArchiveGrid.h"
#include "platform/graphics/Graphics.h"
#include "widgets/grid/AdvGrid.h"

namespace {

constexpr int kColumns = 23;

std::unique_ptr<TAdvStringGrid> FilledGrid(int rows) { return ArchiveGrid(rows, kColumns); }

void BM_CountPages(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto g = FilledGrid(rows);
  int pages = 0;
  g->OnPrintStart = [&](TObject*, int n, int& from, int&) {
    pages = n;
    from = 0;  // counted: nothing to draw
  };
  TBitmap page;
  page.SetSize(794, 1123);  // A4 at 96 pixels per inch
  for (auto _ : state) {
    g->PrintPreview(page.Canvas(), TRect(0, 0, 794, 1123));
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = pages;
  state.SetComplexityN(rows);
}

}  // namespace

BENCHMARK(BM_CountPages)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Complexity(benchmark::oN);
BENCHMARK_MAIN();

// Sorting at archive scale: 200,000 rows x 23 columns by a numeric and by a date column, on rows in
// pool order ("random"), already sorted and all equal in the sort column (the ties then go on to
// the next columns); 50,000, 100,000 and 200,000 rows of the numeric sort for the growth. The pool
// repeats 4,096 rows, which makes equal keys common; "unique" rows are each made from their own
// number, as a real archive's are.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/grid/ArchiveRows.h"
#include "platform/rtl/FormatSettings.h"
#include "widgets/grid/AdvGrid.h"

namespace {

constexpr int kColumns = 23;
constexpr int kNumericColumn = 4;  // masses with a decimal comma
constexpr int kDateColumn = 1;     // dd.mm.yyyy

enum TOrder { oRandom, oSorted, oEqual, oUnique };

std::unique_ptr<TAdvStringGrid> FilledGrid(int rows, int col, TOrder order) {
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.DateSeparator = '.';
  FormatSettings.ShortDateFormat = "dd.mm.yyyy";
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(kColumns);
  g->SetRowCountEx(rows + 1);
  const auto pool = RowPool(kColumns);
  if (order == oUnique) {
    for (int r = 1; r <= rows; ++r) {
      const auto row = UniqueRow(r, kColumns);
      for (int c = 0; c < kColumns; ++c) g->SetCellEx(c, r, row[static_cast<std::size_t>(c)]);
    }
    return g;
  }
  for (int r = 1; r <= rows; ++r) {
    // Rows are spread over the pool so that equal keys lie far apart.
    const auto& src = pool[static_cast<std::size_t>(r) * 2654435761u % pool.size()];
    for (int c = 0; c < kColumns; ++c) g->SetCellEx(c, r, src[static_cast<std::size_t>(c)]);
    if (order == oEqual) g->SetCellEx(col, r, pool[0][static_cast<std::size_t>(col)]);
  }
  if (order == oSorted) g->Sort(col, sdAscending);
  return g;
}

void BM_Sort(benchmark::State& state, int col, TOrder order) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto g = FilledGrid(rows, col, order);
    state.ResumeTiming();
    g->Sort(col, sdAscending);
    benchmark::DoNotOptimize(g->GetCellEx(col, rows));
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(rows);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Sort, numeric_random, kNumericColumn, oRandom)
    ->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(BM_Sort, numeric_sorted, kNumericColumn, oSorted)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Sort, numeric_equal, kNumericColumn, oEqual)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Sort, numeric_unique, kNumericColumn, oUnique)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Sort, date_unique, kDateColumn, oUnique)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Sort, date_random, kDateColumn, oRandom)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Sort, date_sorted, kDateColumn, oSorted)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Sort, date_equal, kDateColumn, oEqual)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

// Group on 100,000 distinct rows as the first call of its kind in a process: whatever the grouping
// prepares once (tables, caches, the sort's key cache) is paid here. Its own program, so that no
// other benchmark has warmed anything; one iteration, beside a sort of the same keys after it.
#include <benchmark/benchmark.h>

#include "bench/Baseline.h"
#include "bench/grid/DistinctGroups.h"

namespace {

void BM_GroupFirstCallInProcess(benchmark::State& state) {
  auto g = DistinctGroupGrid(23);
  auto keys = DistinctGroupGrid(23);
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] { g->Group(kGroupColumn); });
    base.Base(state, [&] { benchmark::DoNotOptimize(SortGroupKeys(*keys)); });
  }
  state.counters["grouped_rows"] = g->RowCount();
  base.Report(state);
}
BENCHMARK(BM_GroupFirstCallInProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

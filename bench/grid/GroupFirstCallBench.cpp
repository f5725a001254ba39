// Group on 100,000 distinct rows as the first call of its kind in a process: whatever the grouping
// prepares once (tables, caches, the sort's key cache) is paid here. Its own program, so that no
// other benchmark has warmed anything; one iteration.
#include <benchmark/benchmark.h>

#include "bench/grid/DistinctGroups.h"

namespace {

void BM_GroupFirstCallInProcess(benchmark::State& state) {
  auto g = DistinctGroupGrid(23);
  for (auto _ : state) g->Group(kGroupColumn);
  state.counters["grouped_rows"] = g->RowCount();
}
BENCHMARK(BM_GroupFirstCallInProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

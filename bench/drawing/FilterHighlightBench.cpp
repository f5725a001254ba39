// Inputs that used to take quadratic time: filter conditions nested in many groups, and highlighting
// many matches in a long marked-up text. The complexity fit should read O(N).
#include <benchmark/benchmark.h>

#include "widgets/drawing/FilterExpr.h"
#include "widgets/drawing/HtmlRoutines.h"

namespace {

// "((...(a*|b)...))" nested N deep, against a cell that matches.
void BM_NestedFilterGroups(benchmark::State& state) {
  const auto depth = static_cast<std::size_t>(state.range(0));
  const AnsiString condition = AnsiString(depth, '(') + "a*|b" + AnsiString(depth, ')');
  for (auto _ : state) benchmark::DoNotOptimize(MatchStrEx(condition, "abc", true));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NestedFilterGroups)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// N matches of "ab" in a text with a bold tag around each: 20,000 matches make about 260 KB.
void BM_HiLightMatches(benchmark::State& state) {
  AnsiString text;
  for (int i = 0; i < state.range(0); ++i) text += "<b>ab</b> xy ";
  for (auto _ : state) benchmark::DoNotOptimize(HiLight(text, "ab", "hi", true));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HiLightMatches)->RangeMultiplier(10)->Range(200, 20000)->Unit(benchmark::kMillisecond)->Complexity();

// 20,000 one-letter matches in 100 KB of plain text: the case the highlighting must keep fast.
void BM_HiLight20000MatchesIn100KB(benchmark::State& state) {
  AnsiString text;
  while (text.size() < 100000) text += "a....";
  for (auto _ : state) benchmark::DoNotOptimize(HiLight(text, "a", "hi", true));
}
BENCHMARK(BM_HiLight20000MatchesIn100KB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

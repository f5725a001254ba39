// CSV files as other programs write them, loaded at the console's archive scale (100,000 rows of 23
// fields): the plain form (";" and decimal commas, Windows-1251, as a Russian spreadsheet writes it)
// against the same table under a title line, in UTF-16 without a byte-order mark (gnumeric, iconv),
// and with double quotes inside unquoted fields (in UTF-8). Time and peak_MB (what the process grew by
// while loading) are to be read as ratios to the plain form: each form reports its ratio to the plain
// form loaded after it in the same run, and the plain form's peak. The delimiter detection alone
// reads the same 64 KB of a 1 MB and of a 16 MB text: its cost does not grow with the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/Baseline.h"
#include "bench/grid/ArchiveRows.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "tests/PeakMemory.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/CsvDelimiter.h"

namespace {

constexpr int kRows = 100000, kColumns = 23;

enum TForm { kPlain, kTitle, kUtf16, kQuotes };

// The table's text in one of the forms, in UTF-8 (kPlain and kTitle hold ASCII and Windows-1251 only).
std::string TableText(TForm Form) {
  const auto pool = RowPool(kColumns);
  std::string text = Form == kTitle ? "\xC0\xF0\xF5\xE8\xE2 \xE7\xE0 \xF1\xF3\xF2\xEA\xE8\r\n" : "";
  for (int r = 0; r < kRows; ++r) {
    const auto& row = pool[static_cast<std::size_t>(r) % pool.size()];
    for (int c = 0; c < kColumns; ++c) {
      if (c) text += ';';
      text += Form == kQuotes && c == 3 ? "\xD0\x9E\xD0\x9E\xD0\x9E \"\xD0\x9D\xD0\xB5\xD1\x84\xD1\x82\xD1\x8C\" " + row[c] : row[c];
    }
    text += "\r\n";
  }
  return Form == kUtf16 ? Utf8ToUtf16Bytes(text, false) : text;
}

// The file loaded into an empty grid; what the process grew by while loading.
long long LoadCsv(benchmark::State& state, TAdvStringGrid& g, const AnsiString& name) {
  const TPeakMemory memory;
  g.LoadFromCSV(name);
  const long long peak = memory.GrowthBytes();
  if (g.ColCount() != kColumns) state.SkipWithError("the file was read with another delimiter");
  benchmark::DoNotOptimize(g.GetCellEx(kColumns - 1, g.RowCount() - 1));
  return peak;
}

void BM_LoadWorldCsv(benchmark::State& state) {
  const auto form = static_cast<TForm>(state.range(0));
  const AnsiString name = "/tmp/csvworld_bench_" + std::to_string(getpid()) + ".csv";
  const AnsiString plainName = name + ".plain.csv";
  const std::string text = TableText(form);
  WriteFileAtomic(name, text);
  WriteFileAtomic(plainName, TableText(kPlain));
  long long peak = 0, plainPeak = 0;
  TBaseline base;
  // The grids are made and freed outside the timing.
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<TAdvStringGrid>(nullptr);
    state.ResumeTiming();
    base.Work([&] { peak = std::max(peak, LoadCsv(state, *g, name)); });
    state.PauseTiming();
    g = std::make_unique<TAdvStringGrid>(nullptr);
    state.ResumeTiming();
    base.Base(state, [&] { plainPeak = std::max(plainPeak, LoadCsv(state, *g, plainName)); });
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["plain_peak_MB"] = static_cast<double>(plainPeak) / 1e6;
  base.Report(state);
  DeleteFile(name);
  DeleteFile(plainName);
}

void BM_DetectDelimiter(benchmark::State& state) {
  std::string text = TableText(kTitle);
  text.resize(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(gridcsv::DetectDelimiter(text));
}

}  // namespace

BENCHMARK(BM_LoadWorldCsv)->ArgName("form")->Arg(kPlain)->Arg(kTitle)->Arg(kUtf16)->Arg(kQuotes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DetectDelimiter)->ArgName("MB")->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

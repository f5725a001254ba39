// The grid's files at the console's scale: the native text file of 200,000 archive rows x 23
// columns saved and loaded, against 100,000 rows to show that both grow with the rows (the file's
// size is reported as a counter); a CSV file of 200,000 lines of 23 fields saved (time and peak
// memory) and loaded with and without a progress handler; a CSV file whose one quoted cell runs over
// 10,000, 20,000 and 40,000 lines, whose load must grow with the lines, not with their square
// (bytes_per_second stays level).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/gridservices/ArchiveGrid.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "tests/PeakMemory.h"
#include "widgets/grid/AdvGrid.h"

namespace {

constexpr int kColumns = 23;

std::unique_ptr<TAdvStringGrid> FilledGrid(int rows) { return ArchiveGrid(rows, kColumns); }

AnsiString FileName(int rows) { return "/tmp/gridfile_bench_" + std::to_string(getpid()) + "_" + std::to_string(rows) + ".tbl"; }

void BM_SaveToFile(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto g = FilledGrid(rows);
  const AnsiString name = FileName(rows);
  for (auto _ : state) g->SaveToFile(name);
  state.counters["file_MB"] = static_cast<double>(FileSize(name)) / 1e6;
  DeleteFile(name);
}

void BM_LoadFromFile(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const AnsiString name = FileName(rows);
  FilledGrid(rows)->SaveToFile(name);
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<TAdvStringGrid>(nullptr);
    state.ResumeTiming();
    g->LoadFromFile(name);
    benchmark::DoNotOptimize(g->GetCellEx(kColumns - 1, rows));
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(FileSize(name)) / 1e6;
  DeleteFile(name);
}

void BM_LoadFromCSV(benchmark::State& state) {
  const int rows = 200000;
  const bool progress = state.range(0) != 0;
  const AnsiString name = FileName(rows) + ".csv";
  FilledGrid(rows)->SaveToCSV(name);
  int reports = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<TAdvStringGrid>(nullptr);
    if (progress) g->OnFileProgress = [&reports](TObject*, short) { ++reports; };
    state.ResumeTiming();
    g->LoadFromCSV(name);
    benchmark::DoNotOptimize(g->GetCellEx(kColumns - 1, rows));
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(FileSize(name)) / 1e6;
  state.counters["reports"] = reports;
  DeleteFile(name);
}

// SaveToCSV of 200,000 archive rows: the numbers alone (ASCII) and under a Russian header row, both
// Windows-1251 written as they go (each line made in UTF-8 and weighed for the reader's choice of
// encoding on its way). peak_MB: what the process grew by while saving.
void BM_SaveToCSV(benchmark::State& state) {
  const int rows = 200000;
  auto g = FilledGrid(rows);
  if (state.range(0))
    for (int c = 0; c < kColumns; ++c) g->SetCellEx(c, 0, "Канал "_a + IntToStr(c));
  const AnsiString name = FileName(rows) + ".save.csv";
  long long peak = 0;
  for (auto _ : state) {
    const TPeakMemory memory;
    g->SaveToCSV(name);
    peak = std::max(peak, memory.GrowthBytes());
  }
  state.counters["file_MB"] = static_cast<double>(FileSize(name)) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  DeleteFile(name);
}

// A valid file: a header line, then one record whose second field is quoted over Lines lines of
// 12 bytes, as a spreadsheet writes a long note.
void BM_LoadCSVQuotedCell(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const AnsiString name = FileName(lines) + ".quoted.csv";
  std::string text = "id,note\r\n1,\"";
  for (int i = 0; i < lines; ++i) text += "note \"\"" + std::to_string(i % 10) + "\"\";\r\n";
  text += "\"\r\n";
  WriteFileAtomic(name, text);
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<TAdvStringGrid>(nullptr);
    state.ResumeTiming();
    g->LoadFromCSV(name);
    benchmark::DoNotOptimize(g->GetCellEx(1, 1));
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["file_KB"] = static_cast<double>(text.size()) / 1e3;
  DeleteFile(name);
}

}  // namespace

BENCHMARK(BM_LoadCSVQuotedCell)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToCSV)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadFromCSV)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveToFile)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadFromFile)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

// The grid's files at the console's scale: the native text file of 200,000 archive rows x 23
// columns saved and loaded, against 100,000 rows to show that both grow with the rows (the file's
// size is reported as a counter); a CSV file of 200,000 lines of 23 fields saved (time and peak
// memory) and loaded with and without a progress handler; a CSV file whose one quoted cell runs over
// 10,000, 20,000 and 40,000 lines, whose load must grow with the lines, not with their square
// (bytes_per_second stays level). Each beside its plain part in the same run: a load beside the
// same file's bytes read and split into lines, a save beside the same cells' texts joined into lines
// and written through the same flushed, atomic file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "bench/Baseline.h"
#include "bench/gridservices/ArchiveGrid.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "tests/PeakMemory.h"
#include "widgets/grid/AdvGrid.h"

namespace {

constexpr int kColumns = 23;

std::unique_ptr<TAdvStringGrid> FilledGrid(int rows) { return ArchiveGrid(rows, kColumns); }

AnsiString FileName(int rows) { return "/tmp/gridfile_bench_" + std::to_string(getpid()) + "_" + std::to_string(rows) + ".tbl"; }

// The plain part of loading a file: its bytes read and split into lines, each line visited as the
// grid's readers visit them (a view into the bytes, none kept).
std::size_t ReadPlainLines(const AnsiString& name) {
  const AnsiString bytes = ReadFileBytes(name);
  std::size_t lines = 0, chars = 0;
  std::string_view rest = bytes;
  for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
    const std::string_view line = rest.substr(0, end > 0 && rest[end - 1] == '\r' ? end - 1 : end);
    benchmark::DoNotOptimize(line.data());
    chars += line.size();
    ++lines;
  }
  benchmark::DoNotOptimize(chars);
  return lines + !rest.empty();
}

// The plain part of saving a grid: its cells' texts joined into lines, a line at a time, through
// the same atomic, flushed file writer.
void WritePlainLines(TAdvStringGrid& g, const AnsiString& name) {
  TAtomicFileWriter file(name);
  std::string line;
  for (int r = 0; r < g.RowCount(); ++r) {
    line.clear();
    for (int c = 0; c < g.ColCount(); ++c) {
      if (c) line += ',';
      line += g.GetCellEx(c, r);
    }
    line += "\r\n";
    file.Write(line);
  }
  file.Commit();
}

void BM_SaveToFile(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto g = FilledGrid(rows);
  const AnsiString name = FileName(rows);
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] { g->SaveToFile(name); });
    base.Base(state, [&] { WritePlainLines(*g, name + ".plain"); });
  }
  state.counters["file_MB"] = static_cast<double>(FileSize(name)) / 1e6;
  base.Report(state);
  DeleteFile(name);
  DeleteFile(name + ".plain");
}

void BM_LoadFromFile(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const AnsiString name = FileName(rows);
  FilledGrid(rows)->SaveToFile(name);
  TBaseline base;
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<TAdvStringGrid>(nullptr);
    state.ResumeTiming();
    base.Work([&] { g->LoadFromFile(name); });
    benchmark::DoNotOptimize(g->GetCellEx(kColumns - 1, rows));
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
    base.Base(state, [&] { benchmark::DoNotOptimize(ReadPlainLines(name)); });
  }
  base.Report(state);
  state.counters["file_MB"] = static_cast<double>(FileSize(name)) / 1e6;
  DeleteFile(name);
}

void BM_LoadFromCSV(benchmark::State& state) {
  const int rows = 200000;
  const bool progress = state.range(0) != 0;
  const AnsiString name = FileName(rows) + ".csv";
  FilledGrid(rows)->SaveToCSV(name);
  int reports = 0;
  TBaseline base;
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<TAdvStringGrid>(nullptr);
    if (progress) g->OnFileProgress = [&reports](TObject*, short) { ++reports; };
    state.ResumeTiming();
    base.Work([&] { g->LoadFromCSV(name); });
    benchmark::DoNotOptimize(g->GetCellEx(kColumns - 1, rows));
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
    base.Base(state, [&] { benchmark::DoNotOptimize(ReadPlainLines(name)); });
  }
  base.Report(state);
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
  TBaseline base;
  for (auto _ : state) {
    const TPeakMemory memory;
    base.Work([&] { g->SaveToCSV(name); });
    peak = std::max(peak, memory.GrowthBytes());
    base.Base(state, [&] { WritePlainLines(*g, name + ".plain"); });
  }
  base.Report(state);
  DeleteFile(name + ".plain");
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
  TBaseline base;
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<TAdvStringGrid>(nullptr);
    state.ResumeTiming();
    base.Work([&] { g->LoadFromCSV(name); });
    benchmark::DoNotOptimize(g->GetCellEx(1, 1));
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
    base.Base(state, [&] { benchmark::DoNotOptimize(ReadPlainLines(name)); });
  }
  base.Report(state);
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

// Reading a calibration table as the window does (the file's bytes read whole, then its lines), beside
// reading the same bytes alone: the default table, and the table followed by lines past its format
// (which are only counted, never kept), of short lines and of long ones. time per file; MB_per_s;
// peak_ratio: what the process grew by at its peak over the file's size (the bytes alone take 1).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "tests/PeakMemory.h"
#include "windows/DamagedFiles.h"
#include "windows/TarTab.h"

namespace {

// The default table, then Extra lines of Width bytes each.
AnsiString TableFile(int Extra, int Width) {
  const AnsiString name = "/tmp/rk4t-service-file-bench-" + IntToStr(Extra) + "-" + IntToStr(Width) + ".txt";
  if (FileSize(name) < 0) {
    AnsiString bytes = DefaultTarTableText();
    const AnsiString line = AnsiString(static_cast<std::size_t>(Width) - 2, '7') + "\r\n";
    for (int i = 0; i < Extra; ++i) bytes += line;
    WriteFileAtomic(name, bytes);
  }
  return name;
}

void Report(benchmark::State& state, const AnsiString& name, long long peak) {
  const double size = static_cast<double>(FileSize(name));
  state.counters["file_MB"] = size / 1e6;
  state.counters["MB_per_s"] = benchmark::Counter(size / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_ratio"] = static_cast<double>(peak) / size;
}

// Reads the file as the window does, and where Table its lines too. Arguments: lines past the
// format, their width.
void ReadServiceFileBench(benchmark::State& state, bool Table) {
  const AnsiString name = TableFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  long long peak = 0;
  for (auto _ : state) {
    const TPeakMemory memory;
    AnsiString bytes, reason;
    if (ReadServiceFile(name, bytes, reason) != TFileState::Readable) state.SkipWithError("the file did not read");
    if (Table) {
      const TTarTableFile table = ParseTarTableFile(bytes);
      benchmark::DoNotOptimize(table.Points[351]);
      if (!table.Damage.empty()) state.SkipWithError("the table did not read");
    } else {
      benchmark::DoNotOptimize(bytes.data());
    }
    peak = std::max(peak, memory.GrowthBytes());
  }
  Report(state, name, peak);
}

void BM_ReadCalibrationTable(benchmark::State& state) { ReadServiceFileBench(state, true); }
void BM_ReadBytesAlone(benchmark::State& state) { ReadServiceFileBench(state, false); }

}  // namespace

BENCHMARK(BM_ReadCalibrationTable)->Args({0, 12})->Args({5'000'000, 3})->Args({100'000, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytesAlone)->Args({0, 12})->Args({5'000'000, 3})->Args({100'000, 100})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

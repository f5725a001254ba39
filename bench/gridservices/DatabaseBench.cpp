// Access files as the grid loads them (tests/widgets/gridservices/golden/nwind.mdb, Jet 3, 3 MB): every
// table of it read through the bounded child, and two copies with one catalog page of long values
// damaged (inverted, which made the database library take 23.7 GB in some runs; zeroed, refused after
// 6-7 s and 554 MB), each loaded as the console would. Reported: the file's size, the peak memory of
// our process beyond what was resident before, the largest resident size of the library's child, and
// whether the load was refused (1) or loaded (0). The damaged copies are refused by the structure
// checks before any child starts. The bound of the reading: 3 x the file + 100 MB and
// 3 s (MdbCopy.h).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/rtl/Files.h"
#include "tests/PeakMemory.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

std::string Nwind() {
  std::ifstream in(std::string(RK4T_SOURCE_DIR) + "/tests/widgets/gridservices/golden/nwind.mdb", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

AnsiString Write(const std::string& what, const std::string& bytes) {
  const AnsiString file = "/tmp/database_bench_" + std::to_string(getpid()) + "_" + what + ".mdb";
  std::ofstream(OsPath(file), std::ios::binary) << bytes;
  return file;
}

// Loads each query in turn on every round.
void Load(benchmark::State& state, const AnsiString& file, const std::vector<std::string>& tables) {
  long long peak = 0;
  bool refused = false;
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  for (auto _ : state) {
    const TPeakMemory memory;
    for (const std::string& t : tables) {
      try {
        g->LoadFromMDBTable(file, office::CellTextFromUtf8(t));
      } catch (const EAdvGridError&) {
        refused = true;
      }
    }
    peak = std::max(peak, memory.GrowthBytes());
  }
  state.counters["file_KB"] = static_cast<double>(FileSize(file)) / 1e3;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  // The children of the whole program: the figure is this benchmark's while it runs first.
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  state.counters["child_max_rss_MB"] = static_cast<double>(children.ru_maxrss) / 1e3;
  state.counters["refused"] = refused ? 1 : 0;
  DeleteFile(file);
}

void BM_NwindEveryTable(benchmark::State& state) {
  Load(state, Write("good", Nwind()),
       {"Order Details", "Orders", "Products", "Shippers", "Categories", "Customers", "Employees", "Suppliers", "Umsätze"});
}

// One catalog page of long values damaged: page 747 inverted (0) or page 736 zeroed (1).
void BM_NwindDamagedCatalog(benchmark::State& state) {
  std::string bytes = Nwind();
  const std::size_t page = state.range(0) == 0 ? 747 : 736;
  for (std::size_t i = page * 2048; i < (page + 1) * 2048; ++i) bytes[i] = state.range(0) == 0 ? static_cast<char>(~bytes[i]) : '\0';
  Load(state, Write("damaged" + std::to_string(state.range(0)), bytes), {"Shippers"});
}

}  // namespace

BENCHMARK(BM_NwindEveryTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NwindDamagedCatalog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();

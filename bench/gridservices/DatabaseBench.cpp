// Access files as the grid loads them (tests/widgets/gridservices/golden/nwind.mdb, Jet 3, 3 MB): every
// table of it read through the bounded child, and two copies with one catalog page of long values
// damaged (inverted, which made the database library take 23.7 GB in some runs; zeroed, refused after
// 6-7 s and 554 MB), each loaded as the console would. Reported: the file's size, the peak memory of
// our process beyond what was resident before, the largest resident size of the library's child, and
// whether the load was refused (1) or loaded (0). The damaged copies are refused by the structure
// checks before any child starts. The bounds of the reading: MdbChild.h.
//
// Large tables (golden/LargeAccessTables.py: 1,000,000 rows x 21 columns queried, a memo of
// 45,000,000 characters loaded; below) beside mdb-export.
//
// Large tables (golden/FlatRows.py: 100,000 and 400,000 rows of the third-party writer's table, 12 and
// 48 MB) loaded whole into a grid beside mdb-export of the same table, both on one core that another
// process keeps busy, as on a loaded machine. The time is ours; mdb_export_s is mdb-export's and
// ratio ours over it (the aim: at most 3), cpu_s and cpu_ratio the same in processor time (ours: our
// process and the library's child), refused whether ours refused the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "tests/BusyCore.h"
#include "tests/PeakMemory.h"
#include "tests/ShellOutput.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/MdbChild.h"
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

// Wall and processor time of a stretch of work (processor time: ours and our children's).
struct TTimes {
  double Wall = 0, Processor = 0;
};

double ProcessorSeconds(int Who) {
  rusage r{};
  getrusage(Who, &r);
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return sec(r.ru_utime) + sec(r.ru_stime);
}

template <class F>
TTimes Timed(F Work) {
  const auto start = std::chrono::steady_clock::now();
  const double processor = ProcessorSeconds(RUSAGE_SELF) + ProcessorSeconds(RUSAGE_CHILDREN);
  Work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          ProcessorSeconds(RUSAGE_SELF) + ProcessorSeconds(RUSAGE_CHILDREN) - processor};
}

// mdb-export of the table into /dev/null; false when it failed.
bool MdbExport(const AnsiString& File, const char* Table) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string path = OsPath(File);
  char* argv[] = {const_cast<char*>("mdb-export"), const_cast<char*>(path.c_str()), const_cast<char*>(Table), nullptr};
  pid_t pid = -1;
  int status = -1;
  if (posix_spawnp(&pid, "mdb-export", &actions, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_LargeTableBesideMdbExport(benchmark::State& state) {
  const AnsiString file = "/tmp/database_bench_" + std::to_string(getpid()) + "_flat.mdb";
  const std::string make = "python3 " + std::string(RK4T_SOURCE_DIR) + "/tests/widgets/gridservices/golden/FlatRows.py " +
                           std::to_string(state.range(0)) + " " + OsPath(file);
  if (std::system(make.c_str()) != 0) {
    state.SkipWithError("FlatRows.py failed");
    return;
  }
  const char* table = "Замеры";
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  TTimes ours, theirs;
  bool refused = false, exported = true;
  {
    const TBusyCore busy;
    for (auto _ : state) {
      const TTimes load = Timed([&] {
        try {
          g->LoadFromMDBTable(file, office::CellTextFromUtf8(table));
        } catch (const EAdvGridError& e) {
          refused = true;
          state.SetLabel(e.Message());
        }
      });
      state.SetIterationTime(load.Wall);
      const TTimes exporting = Timed([&] { exported = MdbExport(file, table) && exported; });
      ours.Wall += load.Wall, ours.Processor += load.Processor;
      theirs.Wall += exporting.Wall, theirs.Processor += exporting.Processor;
    }
  }
  if (!exported) state.SkipWithError("mdb-export failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["file_MB"] = static_cast<double>(FileSize(file)) / 1e6;
  state.counters["rows"] = g->RowCount() - g->FixedRows();
  state.counters["refused"] = refused ? 1 : 0;
  state.counters["cpu_s"] = ours.Processor / n;
  state.counters["mdb_export_s"] = theirs.Wall / n;
  state.counters["mdb_export_cpu_s"] = theirs.Processor / n;
  state.counters["ratio"] = ours.Wall / theirs.Wall;
  state.counters["cpu_ratio"] = ours.Processor / theirs.Processor;
  DeleteFile(file);
}

// A table of golden/LargeAccessTables.py in a scratch file, made once a run and removed at its end.
AnsiString LargeTable(const std::string& What, long long N) {
  struct TScratch {
    std::vector<AnsiString> Files;
    ~TScratch() {
      for (const AnsiString& f : Files) DeleteFile(f);
    }
  };
  static TScratch scratch;
  const AnsiString file = "/tmp/database_bench_" + std::to_string(getpid()) + "_" + What + std::to_string(N) + ".mdb";
  if (FileExists(file)) return file;
  scratch.Files.push_back(file);
  const std::string make = "python3 " + std::string(RK4T_SOURCE_DIR) + "/tests/widgets/gridservices/golden/LargeAccessTables.py " + What +
                           " " + std::to_string(N) + " " + OsPath(file);
  return std::system(make.c_str()) == 0 ? file : AnsiString();
}

// mdb-export's output of a table: its bytes, or -1 when it failed.
long long MdbExportBytes(const AnsiString& File, const char* Table) {
  int status = 0;
  const std::string out = ShellOutput("mdb-export '" + OsPath(File) + "' '" + Table + "'", &status);
  return status == 0 ? static_cast<long long>(out.size()) : -1;
}

// Rounds of a load into a grid on a busy core, each beside mdb-export of the table (Export: false
// when it failed), with what the rounds took and the counters both benchmarks below report.
struct TBesideMdbExport {
  TTimes Ours, Theirs;
  bool Refused = false, Exported = true;
  double ChildMemory = 0;
};
TBesideMdbExport BesideMdbExport(benchmark::State& state, const AnsiString& File, const std::function<void()>& Load,
                                 const std::function<bool()>& Export) {
  TBesideMdbExport r;
  {
    const TBusyCore busy;
    for (auto _ : state) {
      const TTimes load = Timed([&] {
        try {
          Load();
        } catch (const EAdvGridError& e) {
          r.Refused = true;
          state.SetLabel(AnsiToUtf8(e.Message()));
        }
      });
      r.ChildMemory = std::max(r.ChildMemory, static_cast<double>(office::LastDatabaseChildFigures().MemoryBytes));
      state.SetIterationTime(load.Wall);
      const TTimes exporting = Timed([&] { r.Exported = Export() && r.Exported; });
      r.Ours.Wall += load.Wall, r.Ours.Processor += load.Processor;
      r.Theirs.Wall += exporting.Wall, r.Theirs.Processor += exporting.Processor;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["file_MB"] = static_cast<double>(FileSize(File)) / 1e6;
  state.counters["refused"] = r.Refused ? 1 : 0;
  state.counters["child_MB"] = r.ChildMemory / 1e6;
  state.counters["memory_of_bound"] = r.ChildMemory / static_cast<double>(office::DatabaseBounds(FileSize(File)).MemoryBytes);
  state.counters["cpu_s"] = r.Ours.Processor / n;
  state.counters["mdb_export_s"] = r.Theirs.Wall / n;
  state.counters["ratio"] = r.Ours.Wall / r.Theirs.Wall;
  state.counters["cpu_ratio"] = r.Ours.Processor / r.Theirs.Processor;
  return r;
}

// Queries over a table of 1,000,000 rows x 21 columns (LargeAccessTables.py rows, 132 MB), on a
// busy core, beside mdb-export of the whole table: 0 counts its rows, 1 groups them by a text
// without letter case and sums a currency column exactly, 2 takes every cell (21,000,000, more than
// a grid holds: refused for what it answers, after the copy). Reported: rows answered, refused, the
// child's memory in use and its share of the bound, our time and processor time beside mdb-export's.
void BM_QueryOverAMillionRows(benchmark::State& state) {
  static const char* const kQueries[] = {"SELECT count(*) AS n FROM Замеры",
                                         "SELECT Пол, count(*) AS n, sum(Сумма) AS s FROM Замеры GROUP BY Пол ORDER BY Пол",
                                         "SELECT * FROM Замеры"};
  const AnsiString file = LargeTable("rows", 1'000'000);
  if (file.empty()) return state.SkipWithError("LargeAccessTables.py failed");
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  const TBesideMdbExport r = BesideMdbExport(
      state, file, [&] { g->LoadFromMDBSQL(file, office::CellTextFromUtf8(kQueries[state.range(0)])); },
      [&] { return MdbExport(file, "Замеры"); });
  if (!r.Exported) state.SkipWithError("mdb-export failed");
  state.counters["rows"] = r.Refused ? 0 : g->RowCount() - g->FixedRows();
}

// A table of one row whose memo holds 45,000,000 characters (LargeAccessTables.py memo, 91 MB)
// loaded on a busy core beside mdb-export, which gives the memo empty (its length, past 16 MB, takes
// a byte mdb-export reads as flags). Reported: the characters loaded and mdb-export's bytes, the
// child's memory in use and its share of the bound.
void BM_LongMemoBesideMdbExport(benchmark::State& state) {
  const AnsiString file = LargeTable("memo", 45'000'000);
  if (file.empty()) return state.SkipWithError("LargeAccessTables.py failed");
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  long long exported = 0;
  const TBesideMdbExport r = BesideMdbExport(
      state, file, [&] { g->LoadFromMDBTable(file, office::CellTextFromUtf8("Замеры")); },
      [&] { return (exported = MdbExportBytes(file, "Замеры")) >= 0; });
  // The memo's cell, one byte a character in the code page.
  state.counters["chars"] = r.Refused ? 0 : static_cast<double>(g->GetCellEx(g->FixedCols() + 1, g->FixedRows()).size());
  state.counters["mdb_export_bytes"] = static_cast<double>(exported);
}

// The Access files of a folder, by name.
std::vector<std::string> DatabasesIn(const std::string& Folder) {
  std::vector<std::string> files;
  std::error_code e;
  for (const auto& f : std::filesystem::directory_iterator(Folder, e)) {
    const std::string ext = f.path().extension().string();
    if (ext == ".mdb" || ext == ".accdb") files.push_back(f.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every table of every genuine file loaded once on a busy core, as the bounds' corpus: the golden
// files, FlatRows.py's tables of 100,000 and 400,000 rows, the files EncryptedDatabases.py encodes
// as Access 97-2003 do, and the Access files of the folder RK4T_DATABASE_CORPUS names, if any. The
// bounds must refuse none. Reported: files, tables, refused, the longest stretch of a child's
// processor time without progress (stall_ms) and its share of that file's bound (stall_of_bound),
// the most memory a child held beyond its start and its share of the bound (memory_of_bound).
void BM_GenuineFilesOnABusyCore(benchmark::State& state) {
  const std::string dir = "/tmp/database_bench_" + std::to_string(getpid()) + "_corpus";
  std::filesystem::create_directories(dir);
  const std::string golden = std::string(RK4T_SOURCE_DIR) + "/tests/widgets/gridservices/golden/";
  std::string make = "python3 " + golden + "EncryptedDatabases.py " + dir;
  for (const char* rows : {"100000", "400000"}) make += " && python3 " + golden + "FlatRows.py " + rows + " " + dir + "/flat-" + rows + ".mdb";
  if (std::system(make.c_str()) != 0) {
    state.SkipWithError("the corpus cannot be made");
    return;
  }
  std::vector<std::string> files = DatabasesIn(golden);
  // Not the encrypted files, nor the Jet 3 one, which holds nwind.mdb's catalog alone.
  for (const std::string& f : DatabasesIn(dir))
    if (f.find("Encrypted") == std::string::npos && f.find("Encoded97") == std::string::npos) files.push_back(f);
  if (const char* more = std::getenv("RK4T_DATABASE_CORPUS"))
    for (const std::string& f : DatabasesIn(more)) files.push_back(f);
  int tables = 0, refused = 0;
  double stall = 0, stallShare = 0, memoryShare = 0;
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  for (auto _ : state) {
    const TBusyCore busy;
    for (const std::string& f : files) {
      std::string names = ShellOutput("mdb-tables -1 '" + f + "' 2>/dev/null");
      const office::TDatabaseBounds bounds = office::DatabaseBounds(static_cast<long long>(std::filesystem::file_size(f)));
      for (std::size_t at = 0, nl; (nl = names.find('\n', at)) != std::string::npos; at = nl + 1) {
        const std::string table = names.substr(at, nl - at);
        if (table.empty() || f.find("damaged") != std::string::npos) continue;
        ++tables;
        try {
          g->LoadFromMDBTable(Utf8ToAnsi(f), office::CellTextFromUtf8(table));
        } catch (const EAdvGridError& e) {
          if (++refused == 1) state.SetLabel(AnsiToUtf8(e.Message()));
        }
        const office::TDatabaseChildFigures figures = office::LastDatabaseChildFigures();
        stall = std::max(stall, static_cast<double>(figures.StallMs));
        stallShare = std::max(stallShare, static_cast<double>(figures.StallMs) / static_cast<double>(bounds.StallMs));
        memoryShare = std::max(memoryShare, static_cast<double>(figures.MemoryBytes) / static_cast<double>(bounds.MemoryBytes));
      }
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["tables"] = tables;
  state.counters["refused"] = refused;
  state.counters["stall_ms"] = stall;
  state.counters["stall_of_bound"] = stallShare;
  state.counters["memory_of_bound"] = memoryShare;
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_QueryOverAMillionRows)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_LongMemoBesideMdbExport)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_LargeTableBesideMdbExport)->Arg(100'000)->Arg(400'000)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_GenuineFilesOnABusyCore)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_NwindEveryTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NwindDamagedCatalog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();

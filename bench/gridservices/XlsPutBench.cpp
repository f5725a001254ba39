// A sheet put into a large workbook against our reader reading the whole of it, in one run and on the
// same file, in both formats: a workbook of 20 sheets of 6,500 rows x 8 columns (texts, shared and
// not, numbers and dates; about 33 MB as Excel 97-2003, less as .xlsx), made once by our writer. The put of a 5,000 x 8 grid and of a
// 1 x 1 grid as a new sheet, each into a fresh copy of the workbook; the read opens the workbook and
// visits every cell of every sheet. Counters: the workbook's size, the peak memory the operation
// took beyond what was resident before it (the grid's own cells excluded: it is made before) and,
// for the put, that peak per byte of the workbook and its ratio to the whole workbook read after
// each put in the same run (its goal: at most 1.5).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/Baseline.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "tests/PeakMemory.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {

constexpr int kSheets = 20, kRows = 6500, kCols = 8;

// The formats: the extension, and the reader of the whole workbook.
struct TXls {
  static constexpr const char* Ext = ".xls";
  static std::unique_ptr<office::ISpreadsheetReader> Open(const AnsiString& Name) { return office::OpenXls(Name); }
};
struct TXlsx {
  static constexpr const char* Ext = ".xlsx";
  static std::unique_ptr<office::ISpreadsheetReader> Open(const AnsiString& Name) { return office::OpenXlsx(Name); }
};

AnsiString FileName(const std::string& what, const char* ext) {
  return "/tmp/xlsput_bench_" + std::to_string(getpid()) + "_" + what + ext;
}

std::unique_ptr<TAdvStringGrid> Grid(int cols, int rows, int seed) {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCount(cols);
  g->SetRowCount(rows);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int v = r * cols + c + seed;
      switch (c % 4) {
        case 0: g->SetCellEx(c, r, "Резервуар " + IntToStr(v)); break;       // a string of its own
        case 1: g->SetCellEx(c, r, "Канал " + IntToStr(v % 8)); break;       // one of a few
        case 2: g->SetCellEx(c, r, IntToStr(v) + ",25"); break;              // a number
        default: g->SetCellEx(c, r, IntToStr(1 + v % 28) + ".03.2024"); break;  // a date
      }
    }
  return g;
}

// The workbook, made on first use and removed at exit.
template <class TFormat>
const AnsiString& Workbook() {
  static const struct TBook {
    AnsiString Name = FileName("book", TFormat::Ext);
    TBook() {
      for (int s = 0; s < kSheets; ++s) {
        auto g = Grid(kCols, kRows, s * kRows * kCols);
        if (s == 0) g->SaveToXLS(Name);
        else g->SaveToXLSSheet(Name, "Лист" + IntToStr(s + 1));
      }
    }
    ~TBook() { DeleteFile(Name); }
  } book;
  return book.Name;
}

// Every sheet of a workbook read whole, cell by cell; the cells that hold something.
template <class TFormat>
long long ReadEveryCell(const AnsiString& book) {
  auto reader = TFormat::Open(book);
  const auto sheets = static_cast<int>(reader->SheetNames().size());
  long long cells = 0;
  for (int i = 0; i < sheets; ++i)
    reader->ReadSheet(i).ForEach([&](int, int, const office::TSheetValue& v) { cells += !v.Text.empty() || v.Number != 0; });
  return cells;
}

template <class TFormat>
void ReadWhole(benchmark::State& state, const AnsiString& book) {
  long long peak = 0, cells = 0;
  for (auto _ : state) {
    const TPeakMemory memory;
    cells = ReadEveryCell<TFormat>(book);
    peak = std::max(peak, memory.GrowthBytes());
  }
  state.counters["file_MB"] = static_cast<double>(FileSize(book)) / 1e6;
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}

template <class TFormat>
void BM_ReadWholeWorkbook(benchmark::State& state) {
  ReadWhole<TFormat>(state, Workbook<TFormat>());
}

template <class TFormat>
void BM_PutIntoWholeWorkbook(benchmark::State& state) {
  const AnsiString& book = Workbook<TFormat>();
  const std::string bytes = ReadFileBytes(book);
  const AnsiString target = FileName("put", TFormat::Ext);
  auto g = Grid(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)), 7);
  long long peak = 0;
  TBaseline base;
  for (auto _ : state) {
    state.PauseTiming();
    WriteFileAtomic(target, bytes);
    state.ResumeTiming();
    const TPeakMemory memory;
    base.Work([&] { g->SaveToXLSSheet(target, "Новый"); });
    peak = std::max(peak, memory.GrowthBytes());
    base.Base(state, [&] { benchmark::DoNotOptimize(ReadEveryCell<TFormat>(book)); });
  }
  base.Report(state);
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_per_file"] = static_cast<double>(peak) / static_cast<double>(bytes.size());
  DeleteFile(target);
}

// A workbook of the golden fixtures (tests/widgets/gridservices/golden).
AnsiString Golden(const char* Name) { return AnsiString(RK4T_SOURCE_DIR) + "/tests/widgets/gridservices/golden/" + Name; }

// A workbook another program wrote, read whole as ours above: 6,087 rows of 21 columns of BIFF8 in a
// stream named "Book" (2.6 MB).
void BM_XlsReadForeignWorkbook(benchmark::State& state) { ReadWhole<TXls>(state, Golden("xls-biff8-stream-Book-6087-rows.xls")); }

// The counters of an operation on a workbook other programs wrote: the file's size; the peak memory
// beyond what was resident before it and its time, each the largest of the iterations; the bound of
// both (3 x the file + 100 MB, 5 s) and whether the operation kept to it (within = 1).
void BoundCounters(benchmark::State& state, Int64 FileBytes, long long Peak, double Seconds) {
  const double bound = 3.0 * static_cast<double>(FileBytes) + 100e6;
  state.counters["file_KB"] = static_cast<double>(FileBytes) / 1e3;
  state.counters["peak_MB"] = static_cast<double>(Peak) / 1e6;
  state.counters["bound_MB"] = bound / 1e6;
  state.counters["seconds"] = Seconds;
  state.counters["within"] = static_cast<double>(Peak) <= bound && Seconds <= 5 ? 1 : 0;
}

// LibreOffice's workbook with 5,000,000 number formats more in its styles part (one code, 65,000 ids
// in turn, as many as a reader keeps; 219 MB unpacked, 13 MB packed), made on first use and removed at exit.
const AnsiString& FiveMillionFormats() {
  static const struct TBook {
    AnsiString Name = FileName("formats", ".xlsx");
    TBook() {
      WriteFileAtomic(Name, ReadFileBytes(Golden("LibreOffice.xlsx")));
      office::TZipReader zip(Name);
      std::string styles = zip.Read("xl/styles.xml");
      const std::size_t open = styles.find("<numFmts"), close = styles.find("</numFmts>");
      std::string more = styles.substr(0, open) + "<numFmts count=\"5000003\">";
      more.append(styles, styles.find('>', open) + 1, close - styles.find('>', open) - 1);
      for (int i = 0; i < 5000000; ++i) more.append("<numFmt numFmtId=\"").append(std::to_string(164 + i % 65000)).append("\" formatCode=\"0.00\"/>");
      styles = more.append(styles, close);
      office::TZipWriter out(Name, true);
      out.Put("xl/styles.xml", std::move(styles));
      out.Commit();
    }
    ~TBook() { DeleteFile(Name); }
  } book;
  return book.Name;
}

// The puts into workbooks other programs wrote, each case on its own: a grid of 200 rows of dates and
// numbers (range 1) or of numbers and texts only (range 0) into a fresh copy of the workbook, as a new
// sheet. LibreOffice's workbook has no date style of ours: the put adds them. StylesSpaces.xlsx (15 KB)
// has a styles part followed by 200 MB of spaces: kept as it is where no date needs a style, else
// written again. StylesBomb.xlsx (15 KB) has a styles part of 1 GB of spaces, which the put refuses.
// FiveMillionFormats' styles part is read and planned by the scanner, gets our formats and cell
// styles put into its bytes and the counts of both lists made true (compressed anew, at the fastest
// level, from the first count on) and is read back: about four readings of 219 MB, the bound.
// The workbook of 19,456 rows whose entries carry data descriptors and the UTF-8 flag (875 KB) keeps
// its first entries as libzip copies them, their central records mended to agree with their local
// headers.
// Counters: BoundCounters', and whether the put was refused.
void BM_XlsxPutIntoForeignWorkbook(benchmark::State& state, AnsiString (*Fixture)()) {
  const std::string bytes = ReadFileBytes(Fixture());
  const AnsiString target = FileName("foreign", ".xlsx");
  const bool dates = state.range(0) != 0;
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCount(3);
  g->SetRowCount(200);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  for (int r = 0; r < 200; ++r) {
    g->SetCellEx(0, r, "Резервуар " + IntToStr(r));
    g->SetCellEx(1, r, IntToStr(r) + ",5");
    g->SetCellEx(2, r, dates ? IntToStr(1 + r % 28) + ".03.2024" : AnsiString("текст"));
  }
  long long peak = 0;
  double seconds = 0;
  bool refused = false;
  for (auto _ : state) {
    state.PauseTiming();
    WriteFileAtomic(target, bytes);
    state.ResumeTiming();
    const TPeakMemory memory;
    const auto start = std::chrono::steady_clock::now();
    try {
      g->SaveToXLSSheet(target, "Новый");
    } catch (const EAdvGridError&) {
      refused = true;
    }
    seconds = std::max(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    peak = std::max(peak, memory.GrowthBytes());
  }
  BoundCounters(state, static_cast<Int64>(bytes.size()), peak, seconds);
  state.counters["refused"] = refused ? 1 : 0;
  DeleteFile(target);
}

// Every sheet of StylesBomb.xlsx read through one reader, as a put reads the sheets it keeps back: the
// styles part fails once and every sheet is refused with that failure. Counters as above.
void BM_XlsxReadEverySheetOfStylesBomb(benchmark::State& state) {
  const AnsiString file = Golden("StylesBomb.xlsx");
  long long peak = 0;
  double seconds = 0;
  int refused = 0;
  for (auto _ : state) {
    const TPeakMemory memory;
    const auto start = std::chrono::steady_clock::now();
    auto reader = office::OpenXlsx(file);
    refused = 0;
    for (int i = 0; i < static_cast<int>(reader->SheetNames().size()); ++i) refused += !office::SheetDigest(*reader, i);
    seconds = std::max(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    peak = std::max(peak, memory.GrowthBytes());
  }
  BoundCounters(state, FileSize(file), peak, seconds);
  state.counters["refused"] = refused;
}

}  // namespace

BENCHMARK(BM_XlsxReadEverySheetOfStylesBomb)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxPutIntoForeignWorkbook, DateStylesAdded, [] { return Golden("LibreOffice.xlsx"); })->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxPutIntoForeignWorkbook, LargeStylesKept, [] { return Golden("StylesSpaces.xlsx"); })->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxPutIntoForeignWorkbook, LargeStylesWrittenAgain, [] { return Golden("StylesSpaces.xlsx"); })->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxPutIntoForeignWorkbook, StylesBombRefused, [] { return Golden("StylesBomb.xlsx"); })->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxPutIntoForeignWorkbook, FlaggedEntriesKept, [] { return Golden("xlsx-put-local-central-utf8-flag-bug62181.xlsx"); })->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_XlsxPutIntoForeignWorkbook, FiveMillionFormats, [] { return FiveMillionFormats(); })->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadWholeWorkbook<TXls>)->Name("BM_XlsReadWholeWorkbook")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsReadForeignWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PutIntoWholeWorkbook<TXls>)->Name("BM_XlsPutIntoWholeWorkbook")->Args({5000, 8})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadWholeWorkbook<TXlsx>)->Name("BM_XlsxReadWholeWorkbook")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PutIntoWholeWorkbook<TXlsx>)->Name("BM_XlsxPutIntoWholeWorkbook")->Args({5000, 8})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

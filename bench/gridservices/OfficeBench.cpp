// Workbooks that unpack to far more than their size, as the grid loads them: an .xlsx whose shared
// strings are millions of unused empty ones and whose one cell uses the first (or the last) of them;
// an .xlsx sheet of 1, 4 and 16 million number cells (reported: the file's size and the peak memory
// the load took beyond what was resident before it, the grid's own cells included); a sheet as wide as
// sheets go loaded again into the grid that holds it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/PeakMemory.h"
#include "platform/rtl/Files.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {

AnsiString FileName(const std::string& what) { return "/tmp/office_bench_" + std::to_string(getpid()) + "_" + what + ".xlsx"; }

void WriteXlsx(const AnsiString& file, std::string sheet, std::string shared) {
  DeleteFile(file);
  office::TZipWriter z(file, false);
  z.Put("xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  z.Put("xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"s.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"shared.xml\"/></Relationships>");
  z.Put("xl/s.xml", std::move(sheet));
  z.Put("xl/shared.xml", std::move(shared));
  z.Commit();
}

void Load(benchmark::State& state, const AnsiString& file) {
  long long peak = 0;
  for (auto _ : state) {
    auto g = std::make_unique<TAdvStringGrid>(nullptr);
    const TPeakMemory memory;
    g->LoadFromXLS(file);
    benchmark::DoNotOptimize(g->GetCellEx(0, 0));
    g.reset();
    peak = std::max(peak, memory.GrowthBytes());
  }
  state.counters["file_KB"] = static_cast<double>(FileSize(file)) / 1e3;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  DeleteFile(file);
}

// 19 million empty shared strings; the cell uses the first (0) or the last (1).
void BM_XlsxUnusedSharedStrings(benchmark::State& state) {
  constexpr long long kStrings = 19'000'000;
  const AnsiString file = FileName("strings" + std::to_string(state.range(0)));
  {
    std::string shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>x</t></si>";
    shared.reserve(static_cast<std::size_t>(kStrings) * 5 + 100);
    for (long long i = 1; i < kStrings; ++i) shared += "<si/>";
    shared += "</sst>";
    const std::string index = state.range(0) ? std::to_string(kStrings - 1) : "0";
    WriteXlsx(file, "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + index + "</v></c></row></sheetData></worksheet>",
              std::move(shared));
  }
  Load(state, file);
}

// A square sheet of the given number of cells, each the number 1.
void BM_XlsxLargeSheet(benchmark::State& state) {
  const long long cells = state.range(0);
  long long side = 1;
  while ((side + 1) * (side + 1) <= cells) ++side;
  const AnsiString file = FileName("sheet" + std::to_string(cells));
  {
    std::string row = "<row>";
    for (long long c = 0; c < side; ++c) row += "<c><v>1</v></c>";
    row += "</row>";
    std::string sheet = "<worksheet><sheetData>";
    sheet.reserve(row.size() * static_cast<std::size_t>(side) + 100);
    for (long long r = 0; r < side; ++r) sheet += row;
    sheet += "</sheetData></worksheet>";
    WriteXlsx(file, std::move(sheet), "<sst/>");
  }
  Load(state, file);
}

// A sheet as wide as a sheet goes (a text in A and in XFD of each of 64 rows) loaded into the grid
// that holds it already: every cell between is stored again.
void BM_XlsxWideSheetLoadedAgain(benchmark::State& state) {
  const AnsiString file = FileName("wide");
  std::string sheet = "<worksheet><sheetData>";
  for (int r = 1; r <= 64; ++r) {
    const std::string n = std::to_string(r);
    sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>1</v></c><c r=\"XFD" + n + "\"><v>2</v></c></row>";
  }
  WriteXlsx(file, sheet + "</sheetData></worksheet>", "<sst/>");
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->LoadFromXLS(file);
  for (auto _ : state) g->LoadFromXLS(file);
  DeleteFile(file);
}

}  // namespace

BENCHMARK(BM_XlsxWideSheetLoadedAgain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XlsxUnusedSharedStrings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XlsxLargeSheet)->Arg(1'000'000)->Arg(4'000'000)->Arg(16'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();

// The counting pass of printing at archive scale: 200,000 rows x 23 columns laid out on A4 pages
// (column widths measured from every cell, every row measured for the page breaks), and 50,000 and
// 100,000 rows for the growth. The preview job counts, then its OnPrintStart stops it before drawing.
// And a real print of 16 pages into a PDF file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/gridservices/ArchiveGrid.h"
#include "platform/forms/Printers.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePage.h"
#include "widgets/grid/AdvGrid.h"

namespace {

constexpr int kColumns = 23;

std::unique_ptr<TAdvStringGrid> FilledGrid(int rows) { return ArchiveGrid(rows, kColumns); }

void BM_CountPages(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto g = FilledGrid(rows);
  int pages = 0;
  g->OnPrintStart = [&](TObject*, int n, int& from, int&) {
    pages = n;
    from = 0;  // counted: nothing to draw
  };
  TBitmap page;
  page.SetSize(794, 1123);  // A4 at 96 pixels per inch
  for (auto _ : state) {
    g->PrintPreview(page.Canvas(), TRect(0, 0, 794, 1123));
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = pages;
  state.SetComplexityN(rows);
}


// Printing for real: the first 16 pages of a 1,000-row archive table (two column bands) drawn into a
// PDF file by the printer; time for the whole job (count and draw) and the file's bytes per page.
class NoSpooler : public TPrintSpooler {
 public:
  std::vector<std::string> Printers() override { return {"Office"}; }
  std::string DefaultPrinter() override { return "Office"; }
  bool DefaultMedia(const std::string&, int&, int&) override { return false; }  // A4
  int Submit(const std::string&, const std::string&, const std::string&, std::string&) override { return 1; }
};

void BM_PrintSixteenPagesToPdf(benchmark::State& state) {
  auto g = FilledGrid(1000);
  g->GetPrintSettings()->SetTitle(ppTopCenter);
  g->GetPrintSettings()->SetTitleText("Архив резервуаров"_a);
  g->GetPrintSettings()->SetPageNr(ppBottomRight);
  int printed = 0;
  g->OnPrintStart = [&](TObject*, int n, int& from, int& to) {
    from = 1;
    to = printed = std::min(n, 16);
  };
  auto old = SetPrinter(std::make_unique<TPrinter>(std::make_unique<NoSpooler>()));
  const std::string pdf = "/tmp/gridprint_bench_" + std::to_string(getpid()) + ".pdf";
  Printer()->SetOutputFile(pdf);
  for (auto _ : state) g->Print();
  state.counters["pages"] = printed;
  state.counters["KB_per_page"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1024.0 / std::max(printed, 1);
  std::filesystem::remove(pdf);
  SetPrinter(std::move(old));
}

}  // namespace

BENCHMARK(BM_PrintSixteenPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CountPages)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Complexity(benchmark::oN);
BENCHMARK_MAIN();

// The counting pass of printing at archive scale: 200,000 rows x 23 columns laid out on A4 pages
// (column widths measured from every cell, every row measured for the page breaks), and 50,000 and
// 100,000 rows for the growth. The preview job counts, then its OnPrintStart stops it before drawing.
// And a real print of 16 pages into a PDF file, beside the plain part of it in the same run: the
// same cells' texts put on 16 pages of a PDF file with plain Cairo calls.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/Baseline.h"
#include "bench/gridservices/ArchiveGrid.h"
#include "platform/forms/Printers.h"
#include "platform/graphics/FontCache.h"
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

// The plain part of printing the 16 pages: A4 pages of a PDF file, each with 60 of the grid's rows
// of one of two column bands in turn (the first 12 columns, then the other 11), each cell framed and
// its text shown in the face the grid draws with.
void PlainPdf(TAdvStringGrid& g, const std::string& file) {
  cairo_surface_t* s = cairo_pdf_surface_create(file.c_str(), 595.0, 842.0);
  cairo_t* cr = cairo_create(s);
  LOGFONTA lf{};
  lf.lfHeight = -11;
  std::strncpy(lf.lfFaceName, g.Font()->GetName().c_str(), sizeof lf.lfFaceName - 1);
  const auto font = gdi::ResolveFont(lf);
  cairo_set_scaled_font(cr, font->font);
  cairo_set_line_width(cr, 0.5);
  for (int page = 0; page < 16; ++page) {
    const int first = page % 2 ? 12 : 0, last = page % 2 ? kColumns : 12, top = 1 + page / 2 * 60;
    for (int r = 0; r < 60 && top + r < g.RowCount(); ++r) {
      const double y = 40 + r * 12.5;
      for (int c = first; c < last; ++c) {
        const double x = 30 + (c - first) * 44.0;
        cairo_rectangle(cr, x, y, 44, 12.5);
        cairo_stroke(cr);
        cairo_move_to(cr, x + 2, y + 10);
        cairo_show_text(cr, AnsiToUtf8(g.GetCellEx(c, top + r)).c_str());
      }
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(s);
  cairo_surface_destroy(s);
}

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
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] { g->Print(); });
    base.Base(state, [&] { PlainPdf(*g, pdf + ".plain"); });
  }
  base.Report(state);
  std::filesystem::remove(pdf + ".plain");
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

// One frame of 300 grid cells (10 x 30 of 87 x 22 pixels) whose texts carry a bold run, a colour
// and an anchor, drawn through the mini-HTML renderer, against plain DrawText of the same visible
// texts in the same cells; both with the same texts every frame and with texts that change every
// frame (changing:1); and the same visible texts as three separate runs. The markup frames report
// their ratio to the plain frame of the same texts drawn right after each (its goal: under 3).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/Baseline.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/HtmlRoutines.h"

namespace {

constexpr int kCols = 10, kRows = 30, kCellW = 87, kCellH = 22;

struct Cells {
  std::vector<AnsiString> markup, plain;
  // Set 0 is the texts every fixed frame draws; the others differ in their values.
  explicit Cells(int set) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const std::string value = set == 0 ? std::to_string(r * 37 + c) + ",5"
                                           : std::to_string((r * 370 + c * 37 + set * 1009) % 10000) + "," +
                                                 std::to_string(set % 10);
        AnsiString m = "<B>Кан "_a + std::to_string(c + 1) + "</B> <FONT color=\"clRed\">" + value +
                       "</FONT> <A href=\"ch\">мм</A>"_a;
        markup.push_back(m);
        plain.push_back(HTMLStrip(m));
      }
  }
};

// The texts frames draw in turn: one set, or 16 sets when the texts change every frame, as a live
// table's values do, so that nothing kept from the last frame fits.
const std::vector<Cells>& TheCells(bool changing) {
  static const std::vector<Cells> fixed{Cells(0)};
  static const std::vector<Cells> sets = [] {
    std::vector<Cells> v;
    for (int k = 1; k <= 16; ++k) v.emplace_back(k);
    return v;
  }();
  return changing ? sets : fixed;
}

struct Frame {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCols * kCellW, kRows * kCellH);
  HDC dc = CreateSurfaceDC(surface, POINT(0, 0), nullptr);
  TCanvas canvas;
  Frame() {
    canvas.SetHandle(dc);
    canvas.Font()->SetName("MS Sans Serif");
    canvas.Font()->SetSize(8);
    canvas.Brush()->SetColor(clWindow);
  }
  ~Frame() {
    canvas.SetHandle(nullptr);
    DestroySurfaceDC(dc);
    cairo_surface_destroy(surface);
  }
  static TRect Cell(int i) {
    const int r = i / kCols, c = i % kCols;
    return TRect(c * kCellW + 2, r * kCellH + 2, (c + 1) * kCellW - 2, (r + 1) * kCellH - 2);
  }
};

// A frame of the cells' visible texts with plain DrawText.
void PlainFrame(Frame& f, const Cells& cells) {
  for (int i = 0; i < kCols * kRows; ++i) {
    TRect r = Frame::Cell(i);
    f.canvas.TextRect(r, cells.plain[i], DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  GdiFlush();
}

void BM_CellsPlainDrawText(benchmark::State& state) {
  Frame f;
  const std::vector<Cells>& sets = TheCells(state.range(0) != 0);
  std::size_t frame = 0;
  for (auto _ : state) PlainFrame(f, sets[frame++ % sets.size()]);
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_CellsPlainDrawText)->Arg(0)->Arg(1)->ArgName("changing")->Unit(benchmark::kMicrosecond);

void BM_CellsMarkup(benchmark::State& state) {
  Frame f;
  const std::vector<Cells>& sets = TheCells(state.range(1) != 0);
  const bool wrap = state.range(0) != 0;
  THTMLPictureCache cache;
  AnsiString anchor, strip, focus, hint, id, value, type;
  int xs, ys, links, mouse;
  TRect hover, control;
  std::size_t frame = 0;
  TBaseline base;
  for (auto _ : state) {
    const Cells& cells = sets[frame++ % sets.size()];
    base.Work([&] {
      for (int i = 0; i < kCols * kRows; ++i)
        HTMLDrawEx(&f.canvas, cells.markup[i], Frame::Cell(i), nullptr, -1, -1, -1, -1, 0, false, false, false, false,
                   true, false, wrap, false, 1.0, clBlue, clNone, clNone, clGray, anchor, strip, focus, hint, xs, ys,
                   links, mouse, hover, control, id, value, type, &cache, nullptr, nullptr);
      GdiFlush();
    });
    base.Base(state, [&] { PlainFrame(f, cells); });
  }
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
  base.Report(state);
}
BENCHMARK(BM_CellsMarkup)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->ArgNames({"wrap", "changing"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace


namespace {

// The floor of the markup path: the same visible texts drawn as three separate runs per cell, as
// the renderer draws a bold run, a coloured run and a link (the blanks between them draw nothing).
void BM_CellsThreeRuns(benchmark::State& state) {
  Frame f;
  std::vector<AnsiString> runs;
  for (const char* s : {"Кан 1", "37,5", "мм"}) runs.push_back(Utf8ToAnsi(s));
  for (auto _ : state) {
    for (int i = 0; i < kCols * kRows; ++i) {
      const TRect c = Frame::Cell(i);
      for (int k = 0; k < 3; ++k) {
        TRect r(c.left + k * 25, c.top, c.right, c.bottom);
        f.canvas.TextRect(r, runs[k], DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS | DT_NOPREFIX);
      }
    }
    GdiFlush();
  }
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_CellsThreeRuns)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

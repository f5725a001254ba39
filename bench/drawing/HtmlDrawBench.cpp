// One frame of 300 grid cells (10 x 30 of 87 x 22 pixels) whose texts carry a bold run, a colour
// and an anchor, drawn through the mini-HTML renderer, against plain DrawText of the same visible
// texts in the same cells; and the same visible texts as three separate runs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/HtmlRoutines.h"

namespace {

constexpr int kCols = 10, kRows = 30, kCellW = 87, kCellH = 22;

struct Cells {
  std::vector<AnsiString> markup, plain;
  Cells() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        AnsiString m = "<B>Кан "_a + std::to_string(c + 1) + "</B> <FONT color=\"clRed\">" +
                       std::to_string(r * 37 + c) + ",5</FONT> <A href=\"ch\">мм</A>"_a;
        markup.push_back(m);
        plain.push_back(HTMLStrip(m));
      }
  }
};

const Cells& TheCells() {
  static Cells c;
  return c;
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

void BM_CellsPlainDrawText(benchmark::State& state) {
  Frame f;
  const Cells& cells = TheCells();
  for (auto _ : state) {
    for (int i = 0; i < kCols * kRows; ++i) {
      TRect r = Frame::Cell(i);
      f.canvas.TextRect(r, cells.plain[i], DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    GdiFlush();
  }
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_CellsPlainDrawText)->Unit(benchmark::kMicrosecond);

void BM_CellsMarkup(benchmark::State& state) {
  Frame f;
  const Cells& cells = TheCells();
  const bool wrap = state.range(0) != 0;
  THTMLPictureCache cache;
  AnsiString anchor, strip, focus, hint, id, value, type;
  int xs, ys, links, mouse;
  TRect hover, control;
  for (auto _ : state) {
    for (int i = 0; i < kCols * kRows; ++i)
      HTMLDrawEx(&f.canvas, cells.markup[i], Frame::Cell(i), nullptr, -1, -1, -1, -1, 0, false, false, false, false,
                 true, false, wrap, false, 1.0, clBlue, clNone, clNone, clGray, anchor, strip, focus, hint, xs, ys,
                 links, mouse, hover, control, id, value, type, &cache, nullptr, nullptr);
    GdiFlush();
  }
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_CellsMarkup)->Arg(0)->Arg(1)->ArgName("wrap")->Unit(benchmark::kMicrosecond);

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

// One 875 x 684 frame of 300 clipped text cells with grid lines, drawn through TCanvas and through
// plain Cairo calls on the same kind of surface with the same font.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/FontCache.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/CodePage.h"

namespace {

constexpr int kWidth = 875, kHeight = 684, kCols = 10, kRows = 30;
constexpr int kCellW = kWidth / kCols, kCellH = kHeight / kRows;

struct Cells {
  std::vector<AnsiString> ansi;
  std::vector<std::string> utf8;
  Cells() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        AnsiString s = r == 0 ? "Параметр "_a + std::to_string(c + 1)
                              : "Значение "_a + std::to_string(r * 1000 + c * 37) + ",5 м";
        ansi.push_back(s);
        utf8.push_back(AnsiToUtf8(s));
      }
  }
};

const Cells& TheCells() {
  static Cells c;
  return c;
}

void BM_FrameTCanvas(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  HDC dc = CreateSurfaceDC(s, POINT(0, 0), nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Font()->SetName("MS Sans Serif");
  canvas.Font()->SetSize(8);
  canvas.Pen()->SetColor(clSilver);
  const Cells& cells = TheCells();
  for (auto _ : state) {
    int i = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c, ++i) {
        TRect cell(c * kCellW, r * kCellH, (c + 1) * kCellW, (r + 1) * kCellH);
        canvas.Brush()->SetColor(r == 0 ? clBtnFace : clWindow);
        canvas.TextRect(cell, cell.left + 2, cell.top + 3, cells.ansi[i]);
        canvas.MoveTo(cell.left, cell.bottom - 1);
        canvas.LineTo(cell.right, cell.bottom - 1);
        canvas.MoveTo(cell.right - 1, cell.top);
        canvas.LineTo(cell.right - 1, cell.bottom);
      }
    cairo_surface_flush(s);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
  }
  canvas.SetHandle(nullptr);
  DestroySurfaceDC(dc);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_FrameTCanvas)->Unit(benchmark::kMicrosecond);

void BM_FramePlainCairo(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  // The same face and size the canvas resolves to, through the same font cache.
  LOGFONTA lf{};
  lf.lfHeight = -11;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  auto fi = gdi::ResolveFont(lf);
  cairo_set_scaled_font(cr, fi->font);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  const Cells& cells = TheCells();
  for (auto _ : state) {
    int i = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c, ++i) {
        double x = c * kCellW, y = r * kCellH;
        if (r == 0) cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
        else cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, x, y, kCellW, kCellH);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, kCellW, kCellH);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, x + 2, y + 3 + fi->ascent);
        cairo_show_text(cr, cells.utf8[i].c_str());
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 192 / 255.0, 192 / 255.0, 192 / 255.0);
        cairo_move_to(cr, x, y + kCellH - 0.5);
        cairo_line_to(cr, x + kCellW, y + kCellH - 0.5);
        cairo_move_to(cr, x + kCellW - 0.5, y);
        cairo_line_to(cr, x + kCellW - 0.5, y + kCellH);
        cairo_stroke(cr);
      }
    cairo_surface_flush(s);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_FramePlainCairo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

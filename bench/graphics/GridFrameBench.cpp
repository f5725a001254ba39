// One 875 x 684 frame of 300 clipped text cells with grid lines, drawn through TCanvas and through
// plain Cairo calls on the same kind of surface with the same font; the canvas's frame reports its
// ratio to the plain one drawn beside it in the same run.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/Baseline.h"
#include "platform/graphics/FontCache.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/CodePage.h"

namespace {

// Times the same table frame drawn two ways. A shared set of cell texts, held in ANSI for TCanvas
// and in UTF-8 for Cairo, feeds both painters, so they differ only in the drawing calls. One
// benchmark times the plain Cairo frame alone; the other pairs each canvas frame with a plain one
// through TBaseline, which reports the result. Both paths must keep the same geometry, colours and
// font, or the ratio stops comparing like with like.
constexpr int kWidth = 875, kHeight = 684, kCols = 10, kRows = 30;
// Integer division gives cells of 87 x 22, so the grid covers 870 x 660 and the strips right and
// below stay unpainted.
constexpr int kCellW = kWidth / kCols, kCellH = kHeight / kRows;

// Both vectors are filled row by row, so cell (r, c) is at r * kCols + c; row 2, column 3 is index
// 23 and its number is 2000 + 111 = 2111.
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

// Built once, on the first call; the canvas benchmark calls it before its loop to keep the text
// conversion out of the timed frames.
const Cells& TheCells() {
  static Cells c;
  return c;
}

// The same frame through plain Cairo calls.
class TPlainCairoFrame {
 public:
  TPlainCairoFrame() {
    // The same face and size the canvas resolves to, through the same font cache.
    LOGFONTA lf{};
    // A negative height asks for the character height without internal leading: 8 points at 96 dpi
    // is 10.67, rounded to 11 pixels.
    lf.lfHeight = -11;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    fi_ = gdi::ResolveFont(lf);
    cairo_set_scaled_font(cr_, fi_->font);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr_, 1);
  }
  ~TPlainCairoFrame() {
    cairo_destroy(cr_);
    cairo_surface_destroy(s_);
  }
  TPlainCairoFrame(const TPlainCairoFrame&) = delete;
  TPlainCairoFrame& operator=(const TPlainCairoFrame&) = delete;
  void Draw() {
    const Cells& cells = TheCells();
    int i = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c, ++i) {
        double x = c * kCellW, y = r * kCellH;
        if (r == 0) cairo_set_source_rgb(cr_, 240 / 255.0, 240 / 255.0, 240 / 255.0);
        else cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_rectangle(cr_, x, y, kCellW, kCellH);
        cairo_fill(cr_);
        // A Cairo clip can only shrink, so without the restore below the next cell's clip would
        // intersect this one and come out empty.
        cairo_save(cr_);
        cairo_rectangle(cr_, x, y, kCellW, kCellH);
        cairo_clip(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        // Cairo places text by its baseline, TextRect by its top, hence the added ascent.
        cairo_move_to(cr_, x + 2, y + 3 + fi_->ascent);
        cairo_show_text(cr_, cells.utf8[i].c_str());
        cairo_restore(cr_);
        cairo_set_source_rgb(cr_, 192 / 255.0, 192 / 255.0, 192 / 255.0);
        // Half a pixel in is the centre of the cell's last pixel row: 21.5 in row 0 fills pixel
        // row 21, the canvas's cell.bottom - 1.
        cairo_move_to(cr_, x, y + kCellH - 0.5);
        cairo_line_to(cr_, x + kCellW, y + kCellH - 0.5);
        cairo_move_to(cr_, x + kCellW - 0.5, y);
        cairo_line_to(cr_, x + kCellW - 0.5, y + kCellH);
        cairo_stroke(cr_);
      }
    cairo_surface_flush(s_);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s_));
  }

 private:
  // Members initialise in declaration order, so the surface must stay above the context created on
  // it.
  cairo_surface_t* s_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr_ = cairo_create(s_);
  decltype(gdi::ResolveFont(LOGFONTA{})) fi_;
};

void BM_FramePlainCairo(benchmark::State& state) {
  TPlainCairoFrame plain;
  for (auto _ : state) plain.Draw();
}

// Beside the same frame in plain Cairo, drawn right after each (its goal: a ratio under 1.5).
void BM_FrameTCanvas(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  HDC dc = CreateSurfaceDC(s, POINT(0, 0), nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Font()->SetName("MS Sans Serif");
  canvas.Font()->SetSize(8);
  canvas.Pen()->SetColor(clSilver);
  const Cells& cells = TheCells();
  TPlainCairoFrame plain;
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] {
      int i = 0;
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c, ++i) {
          TRect cell(c * kCellW, r * kCellH, (c + 1) * kCellW, (r + 1) * kCellH);
          canvas.Brush()->SetColor(r == 0 ? clBtnFace : clWindow);
          canvas.TextRect(cell, cell.left + 2, cell.top + 3, cells.ansi[i]);
          canvas.MoveTo(cell.left, cell.bottom - 1);
          // LineTo leaves out its end point, so ending at cell.right still paints the last column.
          canvas.LineTo(cell.right, cell.bottom - 1);
          canvas.MoveTo(cell.right - 1, cell.top);
          canvas.LineTo(cell.right - 1, cell.bottom);
        }
      cairo_surface_flush(s);
      benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
    });
    base.Base(state, [&] { plain.Draw(); });
  }
  base.Report(state);
  // The canvas lets go of the DC before it is destroyed, and the surface under the DC goes last.
  canvas.SetHandle(nullptr);
  DestroySurfaceDC(dc);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_FrameTCanvas)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FramePlainCairo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

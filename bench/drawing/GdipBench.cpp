// 1,000 gradient-filled rounded rectangles with a centred caption on a 1280 x 1024 surface, drawn
// through the GDI+ object layer and through plain Cairo calls, without and with a clip region.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/FontCache.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/AdvGDIP.h"

namespace {

// The grid fits the surface: with steps of 51 and 25.5 pixels the last rectangle starts at (1226,
// 996.5) and ends at (1274, 1018.5).
constexpr int kWidth = 1280, kHeight = 1024, kCols = 25, kRows = 40;
constexpr float kW = 48, kH = 22, kR = 5;

// The same captions in both encodings under the same index, converted beforehand so that the plain
// Cairo loop does not time the conversion.
struct Captions {
  std::vector<AnsiString> ansi;
  std::vector<std::string> utf8;
  Captions() {
    for (int i = 0; i < kCols * kRows; ++i) {
      ansi.push_back("Кн "_a + std::to_string(i));
      utf8.push_back(AnsiToUtf8(ansi.back()));
    }
  }
};
const Captions& TheCaptions() {
  // Built on the first call and kept; both benchmarks call this before their timed loop.
  static Captions c;
  return c;
}

void RoundRectPath(TGPGraphicsPath& p, float x, float y, float w, float h, float r) {
  // Each arc is given by its bounding box, a start angle and a sweep in degrees. The path joins
  // one arc to the next with a straight edge, and closing the figure adds the left one. The radius
  // must be at most half of the shorter side.
  p.AddArc(x, y, r * 2, r * 2, 180, 90);
  p.AddArc(x + w - r * 2, y, r * 2, r * 2, 270, 90);
  p.AddArc(x + w - r * 2, y + h - r * 2, r * 2, r * 2, 0, 90);
  p.AddArc(x, y + h - r * 2, r * 2, r * 2, 90, 90);
  p.CloseFigure();
}

void CairoRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path, cairo_arc would first draw a line from whatever current point was
  // left. Here arcs take a centre and two angles in radians, and the same corner order gives the
  // same outline as RoundRectPath.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_arc(cr, x + w - r, y + r, r, 1.5 * M_PI, 2 * M_PI);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, 0.5 * M_PI);
  cairo_arc(cr, x + r, y + h - r, r, 0.5 * M_PI, M_PI);
  cairo_close_path(cr);
}

void BM_Layer(benchmark::State& state) {
  const bool clipped = state.range(0) != 0;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  HDC dc = CreateSurfaceDC(s, POINT(0, 0), nullptr);
  const Captions& captions = TheCaptions();
  for (auto _ : state) {
    // The graphics, font, format and brush objects are made anew in each frame, so their cost is
    // part of the measured time.
    TGPGraphics g(dc);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    if (clipped) {
      TGPRegion region(MakeRect(0, 0, kWidth, kHeight));
      TGPGraphicsPath band;
      band.AddEllipse(200, 300, 880, 400);
      // Leaves the whole surface except an ellipse centred at (640, 500) with radii 440 and 200,
      // the same hole as in BM_PlainCairo.
      region.Exclude(&band);
      g.SetClip(&region);
    }
    TGPFontFamily family(u"Tahoma");
    TGPFont font(&family, 8, FontStyleRegular, UnitPoint);
    TGPStringFormat fmt;
    fmt.SetAlignment(StringAlignmentCenter);
    fmt.SetLineAlignment(StringAlignmentCenter);
    TGPSolidBrush ink(MakeColor(0, 0, 0));
    int i = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c, ++i) {
        float x = 2 + c * 51.0f, y = 2 + r * 25.5f;
        TGPGraphicsPath path;
        RoundRectPath(path, x, y, kW, kH, kR);
        // The gradient spans its own rectangle, so each cell needs its own brush.
        TGPLinearGradientBrush brush(MakeRect(x, y, kW, kH), MakeColor(255, 248, 225), MakeColor(255, 215, 80),
                                     LinearGradientModeVertical);
        g.FillPath(&brush, &path);
        g.DrawString(captions.ansi[i], -1, &font, MakeRect(x, y, kW, kH), &fmt, &ink);
      }
    cairo_surface_flush(s);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
  }
  DestroySurfaceDC(dc);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_Layer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PlainCairo(benchmark::State& state) {
  const bool clipped = state.range(0) != 0;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  // The face and size the layer resolves to, through the same font cache.
  LOGFONTA lf{};
  // 8 points at 96 dots per inch are 10.67 pixels, rounded to 11; a negative height asks for the
  // character height, not the cell height.
  lf.lfHeight = -11;
  // Copies six letters without a terminator; the zeroed structure supplies it.
  std::string("Tahoma").copy(lf.lfFaceName, 6);
  auto fi = gdi::ResolveFont(lf);
  const Captions& captions = TheCaptions();
  for (auto _ : state) {
    // Pairs with the restore at the end of the frame. A clip can only shrink, so without the pair
    // it would carry over into later frames.
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    if (clipped) {
      cairo_rectangle(cr, 0, 0, kWidth, kHeight);
      cairo_save(cr);
      cairo_translate(cr, 640, 500);
      cairo_scale(cr, 440, 200);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      // Restoring undoes the scaling but keeps the path, which is not part of the saved state.
      cairo_restore(cr);
      // Points in the ellipse are enclosed twice, by it and by the rectangle, so the even-odd rule
      // leaves them out of the clip.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_clip(cr);
    }
    // Set in each frame, because the restore at the frame's end drops the font too.
    cairo_set_scaled_font(cr, fi->font);
    int i = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c, ++i) {
        double x = 2 + c * 51.0, y = 2 + r * 25.5;
        CairoRoundRect(cr, x + 0.5, y + 0.5, kW, kH, kR);
        cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x, y + kH);
        cairo_pattern_add_color_stop_rgb(p, 0, 1, 248 / 255.0, 225 / 255.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 1, 215 / 255.0, 80 / 255.0);
        // The outline sits half a pixel lower than the gradient, so it reaches past the gradient's
        // end, where the colours start again.
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so this gives up only the local one.
        cairo_pattern_destroy(p);
        cairo_text_extents_t te;
        cairo_text_extents(cr, captions.utf8[i].c_str(), &te);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, kW, kH);
        // Cuts a caption wider than its cell at the cell's edge; the restore below lifts this clip
        // before the next cell.
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Centres the caption by its advance and the font's height, then rounds to whole pixels:
        // at x = 2 an advance of 30 starts the text at 2 + 18 / 2 = 11.
        cairo_move_to(cr, std::round(x + (kW - te.x_advance) / 2),
                      std::round(y + (kH - fi->height) / 2.0 + fi->ascent));
        cairo_show_text(cr, captions.utf8[i].c_str());
        cairo_restore(cr);
      }
    cairo_restore(cr);
    cairo_surface_flush(s);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_PlainCairo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A status panel 300 pixels wide showing a long message, as its anti-aliased text path does it: the
// text measured in a layout 1,000 wide (where it wraps and its last visible line is trimmed), then
// drawn trimmed to the panel. The time should grow with the length, not with its square.
void BM_PanelTextTrimming(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 22);
  HDC dc = CreateSurfaceDC(s, POINT(0, 0), nullptr);
  AnsiString text;
  const AnsiString word = "Нет ответа от БО по каналу "_a;
  while (text.size() < std::size_t(state.range(0))) text += word + std::to_string(text.size() % 8 + 1) + "; ";
  // The loop overshoots by up to one phrase; cutting to the exact length makes N the true text
  // size for the fit.
  text.resize(std::size_t(state.range(0)));
  TGPFontFamily family(u"Tahoma");
  TGPFont font(&family, 8, FontStyleRegular, UnitPoint);
  TGPStringFormat fmt(0, 0);
  fmt.SetLineAlignment(StringAlignmentCenter);
  fmt.SetTrimming(StringTrimmingEllipsisCharacter);
  TGPSolidBrush ink(MakeColor(0, 0, 0));
  const TGPRectF panel = MakeRect(4.0f, 1.0f, 300.0f, 19.0f), wide = MakeRect(4.0f, 1.0f, 1000.0f, 19.0f);
  // Unlike in BM_Layer, the font, format and brush are made before the loop, so the time is mostly
  // that of measuring and drawing the text.
  for (auto _ : state) {
    TGPGraphics g(dc);
    TGPRectF box{};
    g.MeasureString(text, -1, &font, wide, &fmt, box);
    g.DrawString(text, -1, &font, panel, &fmt, &ink);
    benchmark::DoNotOptimize(box);
  }
  cairo_surface_flush(s);
  state.SetComplexityN(state.range(0));
  DestroySurfaceDC(dc);
  cairo_surface_destroy(s);
}
// Each length is four times the last, so linear work takes about 4 times as long per step and
// quadratic work about 16 times.
BENCHMARK(BM_PanelTextTrimming)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

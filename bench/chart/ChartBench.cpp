// Painting a time chart: the whole day of per-second readings, and a zoomed few minutes of it. The
// zoomed paint should cost about the same whatever the day holds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/forms/Chart.h"
#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

// Puts up a form filled by one chart on the headless backend, with the requested number of points
// in its series, and paints it once before returning, so that first showing and layout stay out of
// the timed passes.
struct Setup {
  explicit Setup(int points) {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    form = CreateForm<TForm>(nullptr);
    form->SetBounds(0, 0, 800, 500);
    chart = new TChart(form);
    chart->SetParent(form);
    chart->SetAlign(alClient);
    // The axis ends at 86399/86400, the last second of a day counted as 1.0.
    chart->BottomAxis()->SetMinMax(0, 0.999988425925926);
    chart->BottomAxis()->SetDateTimeFormat("h:mm");
    chart->LeftAxis()->SetMinMax(0, 200);
    line = new TFastLineSeries(form);
    line->SetParentChart(chart);
    // X stays below 1: 86400 points lie one second apart, 864000 a tenth of one. Y swings between
    // 40 and 160, inside the left axis.
    for (int i = 0; i < points; ++i) line->AddXY(i / double(points), 100 + 60 * std::sin(i / 700.0));
    form->Show();
    app->ProcessMessages();
    winsys::Flush();
  }
  ~Setup() {
    // The form goes while the application and backend it was made on still stand.
    delete form;
    app.reset();
    winsys::Reset();
  }
  void Paint() {
    // Update paints only what is invalid, so without this a pass would have nothing to draw.
    chart->Invalidate();
    chart->Update();
  }
  std::unique_ptr<TApplication> app;
  TForm* form;
  TChart* chart;
  TFastLineSeries* line;
};

void BM_PaintWholeDay(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  for (auto _ : state) s.Paint();
  state.counters["points_drawn"] = s.line->PointsDrawn();
}
BENCHMARK(BM_PaintWholeDay)->Arg(1440)->Arg(86400)->Arg(864000)->Unit(benchmark::kMillisecond);

void BM_PaintZoomedFiveMinutes(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  TRect plot = s.chart->ChartRect();
  int x0 = s.chart->BottomAxis()->CalcPosValue(0.5);
  int x1 = s.chart->BottomAxis()->CalcPosValue(0.5 + 5.0 / 1440);
  // Five minutes from noon span only about 3 of 800 pixels; the max keeps the rectangle at least
  // one pixel wide.
  s.chart->ZoomRect(TRect(x0, plot.top, std::max(x1, x0 + 1), plot.bottom));
  for (auto _ : state) s.Paint();
  state.counters["points_drawn"] = s.line->PointsDrawn();
}
BENCHMARK(BM_PaintZoomedFiveMinutes)->Arg(86400)->Arg(864000)->Unit(benchmark::kMillisecond);

void BM_AddXYInOrder(benchmark::State& state) {
  for (auto _ : state) {
    // A new series each pass starts empty, so its making and freeing are timed too.
    TFastLineSeries s(nullptr);
    for (int i = 0; i < 86400; ++i) s.AddXY(i / 86400.0, i % 200);
    benchmark::DoNotOptimize(s.Count());
  }
}
BENCHMARK(BM_AddXYInOrder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The line monitor's memo: appending 100,000 lines one by one, and painting the last page of a
// memo that holds them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/forms/Memo.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

struct Scene {
  Scene() {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    form = CreateForm<TForm>(nullptr);
    form->SetBounds(0, 0, 640, 480);
    memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetAlign(alClient);
    memo->SetScrollBars(ssVertical);
    form->Show();
    winsys::Flush();
  }
  ~Scene() {
    delete form;
    app.reset();
    winsys::Reset();
  }
  std::unique_ptr<TApplication> app;
  TForm* form = nullptr;
  TMemo* memo = nullptr;
};

std::string LineText(int i) { return "12:00:00.000  >> 3A 30 31 30 33 30 30 30 30 46 43 0D 0A  #" + std::to_string(i); }

// Appending every line as the monitor does (Lines->Add), each one visible at once: the memo scrolls
// to it. Time per 100,000 lines.
void BM_MemoAppend100k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    for (int i = 0; i < 100000; ++i) scene->memo->Lines()->Add(LineText(i));
    winsys::Flush();
    benchmark::DoNotOptimize(scene->memo->Lines()->Count());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_MemoAppend100k)->Unit(benchmark::kMillisecond);

// One more line on a memo that already holds N lines: the cost must not grow with N.
void BM_MemoAppendOneAt(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < state.range(0); ++i) scene.memo->Lines()->Add(LineText(i));
  winsys::Flush();
  int i = 0;
  for (auto _ : state) {
    scene.memo->Lines()->Add(LineText(i++));
    winsys::Flush();
  }
}
BENCHMARK(BM_MemoAppendOneAt)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Painting the whole client area (the last page) of a memo with 100,000 lines.
void BM_MemoPaintLastPage(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < state.range(0); ++i) scene.memo->Lines()->Add(LineText(i));
  winsys::Flush();
  for (auto _ : state) {
    scene.memo->Invalidate();
    winsys::Flush();
  }
}
BENCHMARK(BM_MemoPaintLastPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

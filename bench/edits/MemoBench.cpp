// The line monitor's memo: appending 100,000 lines one by one, beside appending the same lines to a
// string list; one line appended to a memo of N lines and the last page of such a memo painted,
// each beside the same on a memo of 1,000 lines in the same run (the cost must not grow with N).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "bench/Baseline.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Memo.h"
#include "platform/rtl/StringList.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

// A form with one memo of 640 x 480, or two side by side.
struct Scene {
  explicit Scene(int memos = 1) {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    form = CreateForm<TForm>(nullptr);
    form->SetBounds(0, 0, 640 * memos, 480);
    for (int i = 0; i < memos; ++i) {
      TMemo* m = new TMemo(form);
      m->SetParent(form);
      m->SetBounds(640 * i, 0, 640, 480);
      m->SetScrollBars(ssVertical);
      memo[i] = m;
    }
    form->Show();
    memo[0]->SetFocus();
    winsys::Flush();
  }
  ~Scene() {
    delete form;
    app.reset();
    winsys::Reset();
  }
  std::unique_ptr<TApplication> app;
  TForm* form = nullptr;
  TMemo* memo[2] = {nullptr, nullptr};
};

std::string LineText(int i) { return "12:00:00.000  >> 3A 30 31 30 33 30 30 30 30 46 43 0D 0A  #" + std::to_string(i); }

// Appending every line as the monitor does (Lines->Add), each one visible at once: the memo scrolls
// to it. Time per 100,000 lines; the baseline adds the same lines to a string list. Freed memory
// stays with the process, as in a console that has run for a while: else the list's 100,000 blocks
// went back to the system at each pass's end and cost some 2,800 page faults, a third of its time,
// on the next, while the memo's buffer reused memory the process held (no faults), and the ratio
// fell below 1 for a memo doing several times the list's work.
void BM_MemoAppend100k(benchmark::State& state) {
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  TBaseline base;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    auto list = std::make_unique<TStringList>();
    state.ResumeTiming();
    base.Work([&] {
      for (int i = 0; i < 100000; ++i) scene->memo[0]->Lines()->Add(LineText(i));
      winsys::Flush();
    });
    benchmark::DoNotOptimize(scene->memo[0]->Lines()->Count());
    base.Base(state, [&] {
      for (int i = 0; i < 100000; ++i) list->Add(LineText(i));
    });
    benchmark::DoNotOptimize(list->Count());
    state.PauseTiming();
    list.reset();
    scene.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  base.Report(state);
}
BENCHMARK(BM_MemoAppend100k)->Unit(benchmark::kMillisecond);

// One more line, shown and painted, on a memo that already holds N lines; the baseline is the same
// on a memo of 1,000 lines.
void BM_MemoAppendOneAt(benchmark::State& state) {
  Scene scene(2);
  for (int i = 0; i < state.range(0); ++i) scene.memo[0]->Lines()->Add(LineText(i));
  for (int i = 0; i < 1000; ++i) scene.memo[1]->Lines()->Add(LineText(i));
  winsys::Flush();
  TBaseline base;
  int i = 0;
  for (auto _ : state) {
    base.Work([&] {
      scene.memo[0]->Lines()->Add(LineText(i));
      winsys::Flush();
    });
    base.Base(state, [&] {
      scene.memo[1]->Lines()->Add(LineText(i));
      winsys::Flush();
    });
    ++i;
  }
  base.Report(state);
}
BENCHMARK(BM_MemoAppendOneAt)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Painting the whole client area (the last page) of a memo with N lines, beside the same of a memo
// of 1,000 lines.
void BM_MemoPaintLastPage(benchmark::State& state) {
  Scene scene(2);
  for (int i = 0; i < state.range(0); ++i) scene.memo[0]->Lines()->Add(LineText(i));
  for (int i = 0; i < 1000; ++i) scene.memo[1]->Lines()->Add(LineText(i));
  winsys::Flush();
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] {
      scene.memo[0]->Invalidate();
      winsys::Flush();
    });
    base.Base(state, [&] {
      scene.memo[1]->Invalidate();
      winsys::Flush();
    });
  }
  base.Report(state);
}
BENCHMARK(BM_MemoPaintLastPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The console at rest: the main window up, its port open on rk4t-unitsim, the line silent (the
// console sends nothing, the unit answers nothing); a bare loop that sleeps 10 ms at a time runs
// beside it in a thread of its own over the same seconds, and once more alone before it. Counters:
// "cpu_percent" (CPU time per wall second, percent of one core) and "wakeups_per_second" (voluntary
// context switches: each time it slept and was woken), of the console's thread; "loop_cpu_percent",
// "loop_wakeups_per_second" of the loop beside it, and "ratio_to_loop". Headless backend, real
// clock; RK4T_BENCH_BACKEND=sdl with a display runs the console on the sdl backend. The settings
// go to a scratch folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/CpuTime.h"
#include "bench/console/SimLink.h"
#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "console/MessageForm.h"
#include "platform/forms/Application.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "platform/winsys/sdl/SdlBackend.h"

namespace {

void BM_BareSleepLoop10ms(benchmark::State& state) {
  TProcessLoad load;
  for (auto _ : state) SleepTenMillisecondsAtATime(state.range(0));
  load.Report(state);
}

void BM_IdleConsoleWithOpenPort(benchmark::State& state) {
  const char* which = std::getenv("RK4T_BENCH_BACKEND");
  if (which && std::string(which) == "sdl")
    winsys::UseBackend(winsys::CreateSdlBackend());
  else
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(false);
  benchfiles::TSimLink link;
  if (!link.Start({"--quiet"})) {
    state.SkipWithError(link.Error().c_str());
    return;
  }
  {
    TApplication application(nullptr);
    RegisterConsoleClasses();
    CreateConsoleForms();
    MainForm->Show();
    // Start-up: maximised after 500 ms, the port opened after a second.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < settle) Application->HandleMessage();
    if (!MainForm->PortOpen()) {
      state.SkipWithError("the port did not open");
    } else {
      const auto seconds = std::chrono::seconds(state.range(0));
      // The console runs in this one thread; the sleep loop beside it in another.
      TProcessLoad load(RUSAGE_THREAD);
      TSleepLoopBeside loop;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < seconds) Application->HandleMessage();
      }
      loop.Stop();
      load.Report(state);
      state.counters["loop_cpu_percent"] = loop.CpuPercent();
      state.counters["loop_wakeups_per_second"] = loop.WakeupsPerSecond();
      if (loop.CpuPercent() > 0) state.counters["ratio_to_loop"] = load.CpuPercent() / loop.CpuPercent();
      state.SetLabel(winsys::CurrentBackend().Name());
    }
  }  // the application frees its forms
}

BENCHMARK(BM_BareSleepLoop10ms)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleConsoleWithOpenPort)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

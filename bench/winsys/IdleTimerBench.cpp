// CPU use of an idle program whose only activity is one window timer asking for 1 ms: the loop must
// sleep between the (10 ms) ticks, not spin. Reports CPU time per wall second as "cpu_percent"
// (percent of one core), the wake-ups (voluntary context switches) and the ticks per second. Runs on
// the headless backend unless RK4T_BENCH_BACKEND=sdl is set and a display is available. Then the
// sdl backend before it has any window: nothing to do but wait for a timer ten seconds away.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/ChosenBackend.h"
#include "bench/CpuTime.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/sdl/SdlBackend.h"

namespace {

long g_ticks = 0;
std::chrono::steady_clock::time_point g_end;

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) {
    ++g_ticks;
    if (std::chrono::steady_clock::now() >= g_end) PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void BM_IdleWithOneMillisecondTimer(benchmark::State& state) {
  UseChosenBackend();
  static bool registered = [] {
    WNDCLASS wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "IdleBench";
    RegisterClass(&wc);
    return true;
  }();
  (void)registered;
  HWND w = CreateWindowEx(0, "IdleBench", "idle", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                          nullptr);
  const auto seconds = std::chrono::seconds(state.range(0));
  double wall = 0;
  long ticks = 0;
  TProcessLoad load;
  for (auto _ : state) {
    SetTimer(w, 1, 1, nullptr);
    g_ticks = 0;
    auto start = std::chrono::steady_clock::now();
    g_end = start + seconds;
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ticks += g_ticks;
    KillTimer(w, 1);
  }
  load.Report(state);
  state.counters["ticks_per_second"] = static_cast<double>(ticks) / wall;
  state.SetLabel(winsys::CurrentBackend().Name());
  DestroyWindow(w);
}

// Reference: the cost of nothing but waking 100 times a second on this machine.
void BM_BareSleepLoopReference(benchmark::State& state) {
  TProcessLoad load;
  for (auto _ : state) SleepTenMillisecondsAtATime(state.range(0));
  load.Report(state);
}

void BM_SdlBackendBeforeItsFirstWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display");
    return;
  }
  winsys::UseBackend(winsys::CreateSdlBackend());
  winsys::UseManualClock(false);
  TProcessLoad load;
  for (auto _ : state) {
    const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(state.range(0) * 1000),
                                 [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    KillTimer(nullptr, id);
  }
  load.Report(state);
}

BENCHMARK(BM_BareSleepLoopReference)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleWithOneMillisecondTimer)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SdlBackendBeforeItsFirstWindow)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

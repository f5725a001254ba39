// CPU use of an idle program whose only activity is one window timer asking for 1 ms: the loop must
// sleep between the (10 ms) ticks, not spin. Reports CPU time per wall second as "cpu_percent"
// (percent of one core) and the ticks per second. Runs on the headless backend unless
// RK4T_BENCH_BACKEND=sdl is set and a display is available.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <string>

#include "bench/CpuTime.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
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
  const char* which = std::getenv("RK4T_BENCH_BACKEND");
  if (which && std::string(which) == "sdl")
    winsys::UseBackend(winsys::CreateSdlBackend());
  else
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(false);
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
  double cpu = 0, wall = 0;
  long ticks = 0;
  for (auto _ : state) {
    SetTimer(w, 1, 1, nullptr);
    g_ticks = 0;
    auto start = std::chrono::steady_clock::now();
    g_end = start + seconds;
    double cpu0 = CpuSeconds();
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    cpu += CpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ticks += g_ticks;
    KillTimer(w, 1);
  }
  state.counters["cpu_percent"] = 100.0 * cpu / wall;
  state.counters["ticks_per_second"] = static_cast<double>(ticks) / wall;
  state.SetLabel(winsys::CurrentBackend().Name());
  DestroyWindow(w);
}

// Reference: the cost of nothing but waking 100 times a second on this machine.
void BM_BareSleepLoopReference(benchmark::State& state) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double cpu0 = CpuSeconds();
    for (int i = 0; i < state.range(0) * 100; ++i) {
      timespec ts{0, 10 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
    cpu += CpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cpu_percent"] = 100.0 * cpu / wall;
}

BENCHMARK(BM_BareSleepLoopReference)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleWithOneMillisecondTimer)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

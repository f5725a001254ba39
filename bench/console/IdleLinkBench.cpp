// The console at rest: the main window up, its port open on rk4t-unitsim. Idle: the line silent
// (the console sends nothing, the unit answers nothing), so only the status bar's receive lamp
// animates. Simulator: the unit in active mode sends a measurement record a second, as
// `scripts/run --simulator` runs it.
//
// Beside the console, over the same seconds of each round: a loop that sleeps 10 ms at a time (a
// thread of this process), and, when there is a display, lamp_client (LampClient.c), a bare Xlib
// program animating a 20x20 square at the lamp's pace. Counters of a round: "cpu_percent" (CPU
// time per wall second, percent of one core) and "wakeups_per_second" (voluntary context switches)
// of the console's thread; "loop_cpu_percent", "loop_wakeups_per_second", "ratio_to_loop"; with the
// client "client_cpu_percent", "client_wakeups_per_second", "ratio_to_client" and
// "client_ratio_to_loop"; "load" is the machine's load average over the last minute, at the end.
//
// What a frame costs is mostly what it finds gone from the caches after each sleep, not its
// instructions: ten more DCs got and released a frame cost a tenth of the first one. To count it:
//   RK4T_BENCH_EVICT_KB=4096 valgrind --tool=callgrind --cache-sim=yes --LL=1048576,16,64 ...
// (the sleep loop sweeps 4 MB after each of its sleeps; ILmr and DLmr per function are then the
// code and data lines a frame misses).
//
// Headless backend unless RK4T_BENCH_BACKEND=sdl (with a display). Rounds: --benchmark_repetitions;
// the console comes up once and stays up between rounds. Under valgrind --tool=callgrind each round
// is dumped on its own ("idle" or "simulator"), counted from its start. The settings go to a scratch
// folder.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include "bench/ChosenBackend.h"
#include "bench/CpuTime.h"
#include "bench/console/SimLink.h"
#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "link/MessageForm.h"
#include "platform/forms/Application.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/controls/AdvOfficeStatusBar.h"

extern char** environ;

namespace {

double LoadAverage() {
  double load = -1;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

// lamp_client in a process of its own: started and ready (window shown) before the round, animating
// for the round's seconds once told to; its window stays until this goes, after the round's figures.
class TLampClient {
 public:
  TLampClient(double Seconds, int Delay, long Lines = 0, long LinesAPage = 1) {
    if (!std::getenv("DISPLAY")) return;
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string seconds = std::to_string(Seconds), delay = std::to_string(Delay), lines = std::to_string(Lines),
                      perPage = std::to_string(LinesAPage);
    char* argv[] = {const_cast<char*>(RK4T_LAMP_CLIENT), const_cast<char*>(seconds.c_str()),
                    const_cast<char*>(delay.c_str()),    const_cast<char*>(lines.c_str()),
                    const_cast<char*>(perPage.c_str()),  nullptr};
    const bool started = posix_spawn(&pid_, RK4T_LAMP_CLIENT, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
    if (!started) pid_ = -1;
    char line[256];
    ready_ = pid_ > 0 && to_ && from_ && std::fgets(line, sizeof line, from_) && std::string(line) == "ready\n";
  }
  ~TLampClient() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  TLampClient(const TLampClient&) = delete;
  TLampClient& operator=(const TLampClient&) = delete;
  bool Ready() const { return ready_; }
  void Go() {
    std::fputs("go\n", to_);
    std::fflush(to_);
  }
  // After its seconds: its CPU per wall second (percent of one core) and wake-ups per second.
  // With CpuPerFrame: its CPU seconds a frame.
  bool Result(double& CpuPercent, double& WakeupsPerSecond, double* CpuPerFrame = nullptr) {
    char line[256];
    double cpu = 0, wall = 0;
    long wakeups = 0;
    int frames = 0;
    if (!std::fgets(line, sizeof line, from_) ||
        std::sscanf(line, "cpu_seconds=%lf wakeups=%ld wall_seconds=%lf frames=%d", &cpu, &wakeups, &wall, &frames) != 4 ||
        wall <= 0)
      return false;
    CpuPercent = 100.0 * cpu / wall;
    WakeupsPerSecond = static_cast<double>(wakeups) / wall;
    if (CpuPerFrame) *CpuPerFrame = frames > 0 ? cpu / frames : 0;
    return true;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
  bool ready_ = false;
};

// The console up on the simulator with the given options, for as many rounds as are run.
struct TConsoleUp {
  std::vector<std::string> args;
  std::unique_ptr<benchfiles::TSimLink> link;
  std::unique_ptr<TApplication> application;
  ~TConsoleUp() {
    application.reset();  // frees the forms before the simulator goes
    link.reset();
  }
};
std::unique_ptr<TConsoleUp> g_console;

// The console's loop until a moment, or for a while.
void RunUntil(std::chrono::steady_clock::time_point Until) {
  while (std::chrono::steady_clock::now() < Until) Application->HandleMessage();
}
void RunFor(std::chrono::steady_clock::duration Span) { RunUntil(std::chrono::steady_clock::now() + Span); }

// The console on a simulator started with Args (the one already up when its options are the same);
// an empty string, or why not.
std::string BringUp(const std::vector<std::string>& Args) {
  static bool backendChosen = false;
  if (!backendChosen) {
    UseChosenBackend();
    backendChosen = true;
  }
  if (g_console && g_console->args == Args) return "";
  g_console.reset();
  auto up = std::make_unique<TConsoleUp>();
  up->args = Args;
  up->link = std::make_unique<benchfiles::TSimLink>();
  if (!up->link->Start(Args)) return up->link->Error();
  up->application = std::make_unique<TApplication>(nullptr);
  RegisterConsoleClasses();
  CreateConsoleForms();
  MainForm->Show();
  // Start-up: maximised after 500 ms, the port opened after a second; slower under a profiler.
  const auto start = std::chrono::steady_clock::now();
  while (!MainForm->PortOpen() && std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
    Application->HandleMessage();
  if (!MainForm->PortOpen()) return "the port did not open";
  // Start-up ends with the first sweep of the silent channels, 3 s after the window came: the
  // rounds measure the console at rest, not that.
  RunFor(std::chrono::milliseconds(1500));
  RunUntil(start + std::chrono::seconds(4));
  g_console = std::move(up);
  return "";
}

// The receive lamp's AnimationDelay, which sets its pace.
int LampDelay() {
  TAdvOfficeStatusPanel* lamp = MainForm->StatusBar1->Panels()->GetItem(5);
  return lamp->GetAnimationDelay();
}

// One round of the console on a simulator started with Args.
void RunRound(benchmark::State& state, const std::vector<std::string>& Args, const char* Name) {
  if (const std::string error = BringUp(Args); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  const auto seconds = std::chrono::seconds(state.range(0));
  TLampClient client(static_cast<double>(state.range(0)), LampDelay());
  // The client's window over the console's corner, and the last round's leaving it, expose that
  // corner: the console repaints it before the round, not in it.
  RunFor(std::chrono::milliseconds(400));
  // The console runs in this one thread; the sleep loop beside it in another, the client in its own
  // process.
  if (client.Ready()) client.Go();
  TSleepLoopBeside loop;
  TProcessLoad load(RUSAGE_THREAD);
  CALLGRIND_ZERO_STATS;
  for (auto _ : state) {
    RunFor(seconds);
  }
  CALLGRIND_DUMP_STATS_AT(Name);
  // The console's figures before it waits for the loop's thread to end.
  load.Report(state);
  const double console = load.CpuPercent();
  loop.Stop();
  state.counters["loop_cpu_percent"] = loop.CpuPercent();
  state.counters["loop_wakeups_per_second"] = loop.WakeupsPerSecond();
  if (loop.CpuPercent() > 0) state.counters["ratio_to_loop"] = console / loop.CpuPercent();
  double clientCpu = 0, clientWakeups = 0;
  if (client.Ready() && client.Result(clientCpu, clientWakeups)) {
    state.counters["client_cpu_percent"] = clientCpu;
    state.counters["client_wakeups_per_second"] = clientWakeups;
    if (clientCpu > 0) state.counters["ratio_to_client"] = console / clientCpu;
    if (loop.CpuPercent() > 0) state.counters["client_ratio_to_loop"] = clientCpu / loop.CpuPercent();
  }
  state.counters["load"] = LoadAverage();
  state.SetLabel(winsys::CurrentBackend().Name());
}

void BM_BareSleepLoop10ms(benchmark::State& state) {
  TProcessLoad load;
  for (auto _ : state) SleepTenMillisecondsAtATime(state.range(0));
  load.Report(state);
}

void BM_IdleConsoleWithOpenPort(benchmark::State& state) { RunRound(state, {"--quiet"}, "idle"); }

void BM_ConsoleOnSimulatorPath(benchmark::State& state) {
  RunRound(state, {"--quiet", "--active", "--active-period", "1000"}, "simulator");
}

// The client alone, also reading lines of memory a frame (the first argument; the second, how many
// lie on one page): what a frame that touches more memory costs on this machine, however little it
// does with it, and how much of that is the pages rather than the lines. The console's idle frame
// runs about a thousand lines of code on some 150 pages. "client_us_per_frame": CPU time a frame.
void BM_LampClientReadingLines(benchmark::State& state) {
  // At the lamp's pace, a frame in 3 ticks.
  TLampClient client(10, 2, static_cast<long>(state.range(0)), static_cast<long>(state.range(1)));
  if (!client.Ready()) {
    state.SkipWithError("no display for the client");
    return;
  }
  client.Go();
  double cpu = 0, wakeups = 0, perFrame = 0;
  for (auto _ : state) {
    if (!client.Result(cpu, wakeups, &perFrame)) state.SkipWithError("the client gave no figures");
  }
  state.counters["client_cpu_percent"] = cpu;
  state.counters["client_wakeups_per_second"] = wakeups;
  state.counters["client_us_per_frame"] = perFrame * 1e6;
  state.counters["load"] = LoadAverage();
}

BENCHMARK(BM_BareSleepLoop10ms)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleConsoleWithOpenPort)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ConsoleOnSimulatorPath)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LampClientReadingLines)
    ->Args({0, 1})
    ->Args({1000, 1})
    ->Args({1000, 64})
    ->Args({4000, 64})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  g_console.reset();  // the console goes before the window system it stands on
  benchmark::Shutdown();
  return 0;
}

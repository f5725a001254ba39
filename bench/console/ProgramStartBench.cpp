// The real start of rk4t-console with a full day behind it: the built program started as a child
// process on an Xvfb display with openbox (sdl backend), its working folder holding today's archive
// files of all eight channels (range(0) lines each), its settings in a scratch folder. The time runs
// from starting the process to the line it writes when its main window is up, mapped and painted
// (RK4T_STARTUP_MARK); "cpu_s" is the CPU time (user and system) the program had used by then, as it
// reports it. Each start is stopped with SIGTERM before the next. Then the start without archives
// with a settings file of 100 MB in lines of 60 KB, beside the plain file started before it in each
// round (its goal: under a second, and under 100 MB more memory than the plain start).
// $RK4T_CONSOLE_PROGRAM names another build of the program to time (one of an earlier commit, beside
// this one on the same machine).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Baseline.h"
#include "bench/console/StartFixture.h"
#include "tests/XSession.h"

extern char** environ;

namespace {

struct TStart {
  double Wall = 0;  // seconds
  double Cpu = 0;   // seconds
  double PeakMB = 0;  // the program's peak resident memory by then
  std::string Error;
};

// The peak resident memory of a process (VmHWM), in MB; 0 when it cannot be read.
double PeakResidentMB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Runs the console in Folder until its start-up mark, then stops it.
TStart StartConsole(const std::string& Display, const std::string& Folder) {
  TStart result;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    result.Error = "no pipe";
    return result;
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("DISPLAY=" + Display);
  env.push_back("RK4T_BACKEND=sdl");
  env.push_back("RK4T_SETTINGS_DIR=" + Folder);
  env.push_back("RK4T_STARTUP_MARK=1");
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  const char* other = std::getenv("RK4T_CONSOLE_PROGRAM");
  std::string program = other && *other ? other : RK4T_CONSOLE_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 2);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&fa, Folder.c_str());
  pid_t pid = -1;
  const auto start = std::chrono::steady_clock::now();
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    result.Error = "cannot start " + program;
    return result;
  }
  const std::string mark = "main window shown, cpu ";
  std::string text;
  const auto deadline = start + std::chrono::seconds(30);
  while (text.find(mark) == std::string::npos || text.find('\n', text.find(mark)) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    char buf[512];
    ssize_t n = 0;
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0 || (n = ::read(out[0], buf, sizeof buf)) <= 0) {
      result.Error = "no start-up mark from the console: " + text;
      break;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  if (result.Error.empty()) {
    result.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.Cpu = std::atof(text.c_str() + text.find(mark) + mark.size());
    result.PeakMB = PeakResidentMB(pid);
  }
  ::close(out[0]);
  xsession::Child child;
  child.pid = pid;
  child.Stop();
  return result;
}

void BM_ProgramStartToMainWindow(benchmark::State& state) {
  benchfiles::TScratch scratch;
  if (!scratch.Ok()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  benchfiles::WriteTodaysArchives(static_cast<int>(state.range(0)));
  xsession::XSession x;
  std::string error;
  if (!x.Start(scratch.Dir(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double cpu = 0;
  for (auto _ : state) {
    const TStart s = StartConsole(x.Display(), scratch.Dir());
    if (!s.Error.empty()) {
      state.SkipWithError(s.Error.c_str());
      break;
    }
    state.SetIterationTime(s.Wall);
    cpu += s.Cpu;
  }
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  x.Stop();
}

// The same start with a settings file of range(0) MB in value lines of 60 KB (0: the plain file of
// the scratch folder), written anew before each start (the program sets a damaged one aside).
// "peak_MB" is the program's peak resident memory when its main window is up.
void BM_ProgramStartWithLargeSettings(benchmark::State& state) {
  benchfiles::TScratch scratch;
  if (!scratch.Ok()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const std::string file = scratch.Dir() + "/current-user.settings";
  const std::string plain = benchfiles::FileBytes(file);
  xsession::XSession x;
  std::string error;
  if (!x.Start(scratch.Dir(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The settings file of Bytes (the plain file when 0), on the disk before the start, as a file from
  // an earlier day is: the program's own write of its settings would otherwise wait for these
  // 100 MB to reach the disk.
  auto writeSettings = [&](std::size_t Bytes) {
    {
      for (const auto& e : std::filesystem::directory_iterator(scratch.Dir()))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) std::filesystem::remove(e.path());
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << plain;
      const std::string value(60000, 'x');
      for (std::size_t size = plain.size(), n = 0; Bytes > 0 && size < Bytes; ++n) {
        const std::string line = "V" + std::to_string(n) + "=sz:" + value + "\n";
        out << line;
        size += line.size();
      }
    }
    if (const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  };
  double peak = 0, plainPeak = 0;
  TBaseline base;
  for (auto _ : state) {
    // With a large file, the plain start first, in the same run: its processor time and memory are
    // the baseline.
    if (bytes > 0) {
      state.PauseTiming();
      writeSettings(0);
      const TStart p = StartConsole(x.Display(), scratch.Dir());
      state.ResumeTiming();
      if (!p.Error.empty()) {
        state.SkipWithError(p.Error.c_str());
        break;
      }
      base.AddBase(p.Cpu);
      plainPeak = std::max(plainPeak, p.PeakMB);
    }
    writeSettings(bytes);
    const TStart s = StartConsole(x.Display(), scratch.Dir());
    if (!s.Error.empty()) {
      state.SkipWithError(s.Error.c_str());
      break;
    }
    state.SetIterationTime(s.Wall);
    base.AddWork(s.Cpu);
    peak = std::max(peak, s.PeakMB);
  }
  state.counters["cpu_s"] = base.WorkSeconds();
  state.counters["peak_MB"] = peak;
  if (bytes > 0) {
    base.Report(state);
    state.counters["peak_MB_beyond_plain"] = peak - plainPeak;
  }
  x.Stop();
}

BENCHMARK(BM_ProgramStartToMainWindow)->Arg(20000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramStartWithLargeSettings)->Arg(0)->Arg(100)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

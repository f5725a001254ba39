#pragma once
// CPU time of this process (user and system), and how often it slept and was woken (its voluntary
// context switches), for benchmarks that report them per wall second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>

inline double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

inline long Wakeups() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_nvcsw;
}

// The reference beside an idle program: nothing but sleeping 10 ms at a time.
inline void SleepTenMillisecondsAtATime(long seconds) {
  for (long i = 0; i < seconds * 100; ++i) {
    timespec ts{0, 10 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
}

// From its making to Report: "cpu_percent" (CPU per wall second, percent of one core) and
// "wakeups_per_second".
class TProcessLoad {
 public:
  TProcessLoad() : start_(std::chrono::steady_clock::now()), cpu_(CpuSeconds()), wakeups_(Wakeups()) {}
  void Report(benchmark::State& state) const {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu_) / wall;
    state.counters["wakeups_per_second"] = static_cast<double>(Wakeups() - wakeups_) / wall;
  }

 private:
  std::chrono::steady_clock::time_point start_;
  double cpu_;
  long wakeups_;
};

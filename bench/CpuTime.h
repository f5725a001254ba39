#pragma once
// CPU time of this process or thread (user and system), and how often it slept and was woken (its
// voluntary context switches), for benchmarks that report them per wall second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

// who: RUSAGE_SELF (the process) or RUSAGE_THREAD (the calling thread).
inline double CpuSeconds(int who = RUSAGE_SELF) {
  rusage ru{};
  getrusage(who, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

inline long Wakeups(int who = RUSAGE_SELF) {
  rusage ru{};
  getrusage(who, &ru);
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
// "wakeups_per_second", of the process or (RUSAGE_THREAD) of the thread that made it.
class TProcessLoad {
 public:
  explicit TProcessLoad(int who = RUSAGE_SELF)
      : who_(who), start_(std::chrono::steady_clock::now()), cpu_(CpuSeconds(who)), wakeups_(Wakeups(who)) {}
  double CpuPercent() const { return 100.0 * (CpuSeconds(who_) - cpu_) / Wall(); }
  double WakeupsPerSecond() const { return static_cast<double>(Wakeups(who_) - wakeups_) / Wall(); }
  void Report(benchmark::State& state) const {
    state.counters["cpu_percent"] = CpuPercent();
    state.counters["wakeups_per_second"] = WakeupsPerSecond();
  }

 private:
  double Wall() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
  int who_;
  std::chrono::steady_clock::time_point start_;
  double cpu_;
  long wakeups_;
};

// The sleep loop in a thread of its own beside a measurement, over the same seconds: both see the
// machine as it is then (run one after the other, the loop alone varied twofold between runs).
class TSleepLoopBeside {
 public:
  TSleepLoopBeside() : sweep_(SweepBytes()), thread_([this] { Run(); }) {}
  ~TSleepLoopBeside() { Stop(); }
  TSleepLoopBeside(const TSleepLoopBeside&) = delete;
  TSleepLoopBeside& operator=(const TSleepLoopBeside&) = delete;
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // After Stop: the loop's CPU per wall second (percent of one core) and wake-ups per second.
  double CpuPercent() const { return cpuPercent_; }
  double WakeupsPerSecond() const { return wakeupsPerSecond_; }

 private:
  void Run() {
    const TProcessLoad load(RUSAGE_THREAD);
    while (!stop_) {
      timespec ts{0, 10 * 1000 * 1000};
      nanosleep(&ts, nullptr);
      for (std::size_t i = 0; i < sweep_.size(); i += 64) sweep_[i] = static_cast<unsigned char>(sweep_[i] + 1);
    }
    cpuPercent_ = load.CpuPercent();
    wakeupsPerSecond_ = load.WakeupsPerSecond();
  }
  // RK4T_BENCH_EVICT_KB: after each sleep the loop also writes a line in every 64 bytes of a
  // buffer of that size. A diagnostic for callgrind's cache simulator (its threads share one
  // simulated cache): with a last-level cache smaller than the buffer, what the measured program
  // touches is gone after each of its sleeps, as on a machine doing other work, and the simulator
  // counts the misses a frame pays for it. It makes the loop's own figures meaningless.
  static std::vector<unsigned char> SweepBytes() {
    const char* kb = std::getenv("RK4T_BENCH_EVICT_KB");
    const long n = kb ? std::strtol(kb, nullptr, 10) : 0;
    return std::vector<unsigned char>(n > 0 && n <= (1L << 20) ? static_cast<std::size_t>(n) * 1024 : 0);
  }
  std::vector<unsigned char> sweep_;
  std::atomic<bool> stop_{false};
  double cpuPercent_ = 0, wakeupsPerSecond_ = 0;
  std::thread thread_;  // last: it starts once the rest is made
};

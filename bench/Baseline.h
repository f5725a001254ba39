#pragma once
// A benchmark's work beside a baseline: the plain part of the same work (the same lines into a
// string list, the same keys sorted, the same bytes read), done in the same run, each pass of it
// right after a pass of the work. Absolute times on a shared machine say little; their ratio says
// what the work costs beyond its plain part whatever the machine is doing then. Both are timed in
// processor time of the calling thread.
//
//   TBaseline base;
//   for (auto _ : state) {
//     base.Work([&] { ... });                   // timed by the benchmark as before
//     base.Base(state, [&] { ... });            // outside the benchmark's timing
//   }
//   base.Report(state);                         // "baseline_ms" and "ratio"
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>

inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

class TBaseline {
 public:
  template <class F>
  void Work(F&& f) {
    const double start = ThreadCpuSeconds();
    f();
    work_ += ThreadCpuSeconds() - start;
    ++works_;
  }
  template <class F>
  void Base(benchmark::State& state, F&& f) {
    state.PauseTiming();
    const double start = ThreadCpuSeconds();
    f();
    base_ += ThreadCpuSeconds() - start;
    ++bases_;
    state.ResumeTiming();
  }
  // The same, for work timed by other means (a child process, a manual time): its processor time
  // a pass.
  void AddWork(double seconds) {
    work_ += seconds;
    ++works_;
  }
  void AddBase(double seconds) {
    base_ += seconds;
    ++bases_;
  }
  // Whether a pass of the baseline is due: for its first three passes, then while it has taken no
  // more processor time than the work. A baseline far dearer than a quick work (a hostile picture
  // refused at its header beside a genuine one decoded) then runs only as often as keeps the run
  // near twice the work's length; the ratio is of the averages a pass either way.
  bool BaseDue() const { return bases_ < 3 || base_ <= work_; }
  double WorkSeconds() const { return works_ ? work_ / works_ : 0; }
  double BaseSeconds() const { return bases_ ? base_ / bases_ : 0; }
  // "<prefix>baseline_ms": the baseline's processor time a pass; "<prefix>ratio": the work's over it.
  void Report(benchmark::State& state, const std::string& prefix = "") const {
    state.counters[prefix + "baseline_ms"] = BaseSeconds() * 1e3;
    if (BaseSeconds() > 0) state.counters[prefix + "ratio"] = WorkSeconds() / BaseSeconds();
  }

 private:
  double work_ = 0, base_ = 0;
  long works_ = 0, bases_ = 0;
};

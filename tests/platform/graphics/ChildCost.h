#pragma once
// What a piece of work costs, measured in a child process: the processor time it took and the
// memory it took. Memory is the child's peak resident set above what it had when it started (the
// kernel's high-water mark); under the address sanitizer, whose shadow memory and quarantine swell
// the resident set, it is the peak of the heap bytes in use, counted by the sanitizer's allocation
// hooks.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "AddressSanitizer.h"

namespace childcost {

struct Cost {
  double seconds = -1;  // processor time, user and system
  double megabytes = -1;
};

#ifdef RK4T_ASAN
inline long long heapNow = 0, heapPeak = 0;
inline void OnMalloc(const volatile void*, size_t n) {
  heapNow += static_cast<long long>(n);
  heapPeak = std::max(heapPeak, heapNow);
}
inline void OnFree(const volatile void* p) { heapNow -= static_cast<long long>(__sanitizer_get_allocated_size(p)); }
#else
inline long long ResidentBytes() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<long long>(resident) * sysconf(_SC_PAGESIZE);
}

// The kernel's high-water mark of the resident set (ru_maxrss) set to the resident set now.
inline void ResetPeakResident() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}
#endif

inline double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs `work` in a child process and answers what it cost; a child that crashes, or spends `limit`
// seconds of processor time (not of the clock, which a busy machine stretches), answers nothing
// (both figures stay -1).
inline Cost CostInChild(const std::function<void()>& work, unsigned limit = 60) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    const rlimit cpu{limit, limit};
    setrlimit(RLIMIT_CPU, &cpu);
#ifdef RK4T_ASAN
    heapNow = heapPeak = 0;
    __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
#else
    // The child starts with all the parent's allocator kept resident after earlier work freed it:
    // work reusing that memory would not grow the resident set, so it is handed back first, and
    // the high-water mark starts again from what is left.
    malloc_trim(0);
    ResetPeakResident();
    const long long before = ResidentBytes();
#endif
    const double start = CpuSeconds();
    work();
    Cost c;
    c.seconds = CpuSeconds() - start;
#ifdef RK4T_ASAN
    c.megabytes = double(heapPeak) / (1 << 20);
#else
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    c.megabytes = double(u.ru_maxrss * 1024LL - before) / (1 << 20);
#endif
    if (write(pipeFds[1], &c, sizeof c) != ssize_t(sizeof c)) _exit(1);
    _exit(0);
  }
  close(pipeFds[1]);
  Cost c;
  if (child < 0 || read(pipeFds[0], &c, sizeof c) != ssize_t(sizeof c)) c = Cost{};
  close(pipeFds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return c;
}

}  // namespace childcost

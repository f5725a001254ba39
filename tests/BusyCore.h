#pragma once
// This process, and what it starts, held to the core it runs on beside another process that spins
// there for as long as the object lives: a loaded machine, for the bounds and figures that must
// hold on one.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

class TBusyCore {
 public:
  TBusyCore() {
    sched_getaffinity(0, sizeof FWas, &FWas);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    FSpinner = fork();
    if (FSpinner == 0)
      for (;;) asm volatile("");
  }
  TBusyCore(const TBusyCore&) = delete;
  TBusyCore& operator=(const TBusyCore&) = delete;
  ~TBusyCore() {
    if (FSpinner > 0) {
      kill(FSpinner, SIGKILL);
      waitpid(FSpinner, nullptr, 0);
    }
    sched_setaffinity(0, sizeof FWas, &FWas);
  }

 private:
  cpu_set_t FWas;
  pid_t FSpinner = -1;
};

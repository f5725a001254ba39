#pragma once
// The peak resident memory of this process over a stretch of work: the kernel's high-water mark is
// reset at the start (clear_refs 5) and read at the end (VmHWM), less what was resident before.
// Memory the allocator kept from earlier work (freed, still resident) goes back to the system first:
// reused, it would hide what this stretch takes, and what one stretch reads would depend on those
// measured before it.
#include <malloc.h>

#include <fstream>
#include <string>

class TPeakMemory {
 public:
  TPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    FBefore = Read("VmRSS:");
  }
  // Bytes the process grew by at its peak since the object was made.
  long long GrowthBytes() const { return Read("VmHWM:") - FBefore; }

 private:
  static long long Read(const std::string& Key) {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;)
      if (word == Key) {
        long long kb = 0;
        status >> kb;
        return kb * 1024;
      }
    return 0;
  }
  long long FBefore = 0;
};

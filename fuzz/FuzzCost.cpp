// Every input of every fuzz target is timed (user time of its thread: the kernel's share, page faults
// mostly, swings with the machine and with the sanitizer's reuse of memory), and one that takes
// longer than the target's inputs should is a fault: reported, and written out by libFuzzer as a
// crash's input is. libFuzzer's own slow-unit report counts whole seconds, and a bomb in a small
// picture costs tenths of a second.
//   RK4T_FUZZ_SLOW_MS  what an input may take, in milliseconds, and 200 ms more for each megapixel
//                      it decoded (fuzzcost::DecodedPixels): the slowest genuine pictures found, an
//                      arithmetic-coded page and a fax page, decode and convert at 40 to 70 ns a
//                      pixel under the sanitizers. Pixels count up to 65536 a byte of the input, the
//                      most any coding the decoders admit holds but arithmetic JPEG: a few bytes
//                      declaring millions of pixels earn little. Unset or 0: inputs are not timed.
// scripts/fuzz fits the figure to the target and the build it runs. Linked into every target,
// whose LLVMFuzzerTestOneInput the linker routes through here (--wrap).
#include "fuzz/FuzzCost.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int __real_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

double pixels = 0;

double UserMs() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return double(u.ru_utime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec) / 1e3;
}

}  // namespace

void fuzzcost::DecodedPixels(double n) { pixels += n; }

extern "C" int __wrap_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const double limit = [] {
    const char* v = std::getenv("RK4T_FUZZ_SLOW_MS");
    return v ? std::atof(v) : 0.0;
  }();
  if (limit <= 0) return __real_LLVMFuzzerTestOneInput(data, size);
  // The libraries set themselves up on a target's first input (fonts, tables): an empty one first,
  // untimed, so that a replayed input costs what it cost in the run.
  static const bool warm = (__real_LLVMFuzzerTestOneInput(data, 0), true);
  (void)warm;
  // An input over its due runs twice more, and is slow only if it is each time: a busy machine, and
  // the sanitizer recycling the memory earlier inputs freed, now and then stretch a short one.
  int result = 0;
  double took = 0, allowed = 0, credited = 0;
  for (int run = 0; run < 3 && took >= allowed; ++run) {
    pixels = 0;
    const double start = UserMs();
    result = __real_LLVMFuzzerTestOneInput(data, size);
    credited = pixels < 65536.0 * double(size) ? pixels : 65536.0 * double(size);
    took = UserMs() - start;
    allowed = limit + 200 * credited / 1e6;
  }
  if (took > allowed) {
    std::fprintf(stderr,
                 "==%d== ERROR: slow input: %.0f ms of user time, over the %.0f ms it may take "
                 "(RK4T_FUZZ_SLOW_MS=%g, %.2f megapixels counted)\n",
                 int(getpid()), took, allowed, limit, credited / 1e6);
    std::abort();
  }
  return result;
}

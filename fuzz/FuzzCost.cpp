// Every input of every fuzz target is timed (user time of its thread: the kernel's share, page faults
// mostly, swings with the machine and with the sanitizer's reuse of memory), and one that takes
// longer than the target's inputs should is a fault: reported, and written out by libFuzzer as a
// crash's input is. libFuzzer's own slow-unit report counts whole seconds, and a bomb in a small
// picture costs tenths of a second.
//   RK4T_FUZZ_SLOW_MS  what any input of the target may take, in milliseconds, as scripts/fuzz fits
//                      it to the target and the build; unset: inputs are not timed. At least
//                      kFloorMs, or kCountedFloorMs in a target that counts the pixels it decodes,
//                      whose larger genuine inputs earn their time as below.
// An input may take more for its size and for the pixels it made, as a plain file of its size and
// pixels does:
//   kMsPerByte   reading a file's data, whatever it turns into: GIF's LZW codes, the slowest found,
//                take about 0.2 us a byte under the sanitizers beyond their pixels.
//   kMsPerPixel  each pixel the decoders wrote (fuzzcost::CountPixelsWith), rows of a picture
//                refused later too, and each block a JPEG's scans decode before its rows (as many
//                as the decoder admits for the file's size): the slowest genuine pictures of many
//                pixels a byte (a fax page, an arithmetic-coded page, a 1-bit PNG) decode and
//                convert at 40 to 90 ns a pixel, and larger files of few pixels a byte (16-bit or
//                interlaced PNGs, CMYK or progressive JPEGs, LZW TIFFs, GIFs) stay under two
//                thirds of what the two figures allow them. Pixels count up to 65536 a byte of the
//                input, the most any coding the decoders admit holds but arithmetic JPEG: a few
//                bytes declaring millions of pixels earn little.
// Work that writes no pixel (data inflated past a picture's last row, scans walking its blocks
// again and again, a picture filled before its rows come) earns nothing but the input's size: that
// is what a bomb does. Linked into every target, whose LLVMFuzzerTestOneInput the linker routes
// through here (--wrap).
#include "fuzz/FuzzCost.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int __real_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// A target whose work is not counted: its genuine inputs (a sheet, a grid of thousands of cells, a
// range text of a hundred thousand pages) take up to a few tenths of a second, more on a machine
// fuzzing on every core.
constexpr double kFloorMs = 500;
// One that counts its pixels: setting up and drawing into a small canvas, and what a decoder
// admits for a file of its size before any row (libjpeg clears the coefficients of a progressive
// picture, ours reserves its rows: 16 MB and some 0.15 s for a 12 KB 2048 x 2048 one), under the
// sanitizer's and the machine's swings.
constexpr double kCountedFloorMs = 250;
constexpr double kMsPerByte = 0.5e-3;
constexpr double kMsPerPixel = 150e-6;
constexpr double kPixelsPerByte = 65536;

std::uint64_t (*pixelsWritten)() = nullptr;

double UserMs() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return double(u.ru_utime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec) / 1e3;
}

}  // namespace

void fuzzcost::CountPixelsWith(std::uint64_t (*written)()) { pixelsWritten = written; }

extern "C" int __wrap_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const fitted = std::getenv("RK4T_FUZZ_SLOW_MS");
  if (!fitted || !*fitted) return __real_LLVMFuzzerTestOneInput(data, size);
  // The libraries set themselves up on a target's first input (fonts, tables): an empty one first,
  // untimed, so that a replayed input costs what it cost in the run.
  static const double limit = [&] {
    __real_LLVMFuzzerTestOneInput(data, 0);
    const double ms = std::max(std::atof(fitted), pixelsWritten ? kCountedFloorMs : kFloorMs);
    std::fprintf(stderr, "INFO: an input may take %.0f ms, %g ms more a kilobyte, %g ms more a megapixel\n", ms,
                 kMsPerByte * 1e3, kMsPerPixel * 1e6);
    return ms;
  }();
  auto pixels = [] { return pixelsWritten ? pixelsWritten() : 0; };
  // An input over its due runs twice more, and is slow only if it is each time: a busy machine, and
  // the sanitizer recycling the memory earlier inputs freed, now and then stretch a short one.
  int result = 0;
  double took = 0, allowed = 0, credited = 0;
  for (int run = 0; run < 3 && took >= allowed; ++run) {
    const std::uint64_t before = pixels();
    const double start = UserMs();
    result = __real_LLVMFuzzerTestOneInput(data, size);
    took = UserMs() - start;
    credited = std::min(double(pixels() - before), kPixelsPerByte * double(size));
    allowed = limit + kMsPerByte * double(size) + kMsPerPixel * credited;
  }
  if (took > allowed) {
    std::fprintf(stderr,
                 "==%d== ERROR: slow input: %.0f ms of user time, over the %.0f ms it may take "
                 "(%.0f ms, %zu bytes, %.2f megapixels counted)\n",
                 int(getpid()), took, allowed, limit, size, credited / 1e6);
    std::abort();
  }
  return result;
}

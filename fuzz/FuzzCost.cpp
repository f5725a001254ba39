// Every input of every fuzz target is metered: the processor time of its thread (user and system:
// the kernel's share is the page faults of what it allocates) and the growth of the heap at its
// peak, above what was in use before it. One that takes longer or more memory than the target's
// inputs should is a fault: reported, and written out by libFuzzer as a crash's input is.
// libFuzzer's own slow-unit report counts whole seconds and its memory limit is the process's
// (2 GB), while a bomb in a small picture costs tenths of a second and hundreds of megabytes.
//   RK4T_FUZZ_SLOW_MS  what any input of the target may take, in milliseconds, as scripts/fuzz fits
//                      it to the target and the build; unset: inputs are not metered. At least
//                      kFloorMs, or kCountedFloorMs in a target that counts the pixels it decodes,
//                      whose larger genuine inputs earn their time as below.
// An input may take more time and memory for its size and for the pixels it made, as a plain file
// of its size and pixels does:
//   kMsPerByte   reading a file's data, whatever it turns into: GIF's LZW codes, the slowest found,
//                take about 0.2 us a byte under the sanitizers beyond their pixels.
//   kMsPerPixel  each pixel the decoders wrote into a picture that is shown (fuzzcost::
//                CountPixelsWith): a picture's rows, rows of a picture refused later too, a GIF's
//                frames where they lie on its screen, a frame composed to be shown, and each block
//                a JPEG's scans decode before its rows (as many as the decoder admits for the
//                file's size): the slowest genuine pictures of many pixels a byte (a fax page, an
//                arithmetic-coded page, a 1-bit PNG) decode and convert at 90 to 140 ns a pixel on
//                an idle machine, the first pages of fresh memory faulted in, and up to 290 ns on
//                one fuzzing on every core (the arithmetic A4 page seed: 0.8 s idle, 2.5 s busy),
//                so a pixel earns 400 ns; larger files of few pixels a byte (16-bit or interlaced
//                PNGs, CMYK or progressive JPEGs, LZW TIFFs, GIFs) stay well under what the two
//                figures allow them. A bomb's work makes no pixel and earns nothing of it.
//                Pixels count up to 65536 a byte of the input, the most any coding the decoders
//                admit holds but arithmetic JPEG: a few bytes declaring millions of pixels earn
//                little.
//   memory       kFloorBytes whatever the input (caches the libraries fill on first use: fonts,
//                glyphs, tables; a sheet's cells), kBytesPerByte a byte of it (a zip package
//                inflated and parsed, the text of a document), kBytesPerPixel a pixel it made (the
//                decoded picture, its surface and the copies drawing makes: three or four of 4
//                bytes each).
// Work that writes no pixel (data inflated past a picture's last row, scans walking its blocks
// again and again, a picture filled before its rows come, frames kept whole that are never shown)
// earns nothing but the input's size: that is what a bomb does. Linked into every target, whose
// LLVMFuzzerTestOneInput the linker routes through here (--wrap).
#include "fuzz/FuzzCost.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int __real_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The sanitizer's allocator, where the target runs under one (every fuzz build does): its hooks
// see every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*)) __attribute__((weak));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));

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
constexpr double kMsPerPixel = 400e-6;
constexpr double kPixelsPerByte = 65536;
constexpr double kFloorBytes = 96.0 * (1 << 20);
constexpr double kBytesPerByte = 512;
constexpr double kBytesPerPixel = 24;

std::uint64_t (*pixelsWritten)() = nullptr;

// Heap bytes in use, and their peak since it was last reset.
std::atomic<long long> heapNow{0}, heapPeak{0};

void OnMalloc(const volatile void*, std::size_t n) {
  const long long now = heapNow.fetch_add(static_cast<long long>(n), std::memory_order_relaxed) + static_cast<long long>(n);
  if (now > heapPeak.load(std::memory_order_relaxed)) heapPeak.store(now, std::memory_order_relaxed);
}

void OnFree(const volatile void* p) {
  if (p) heapNow.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}  // namespace

void fuzzcost::CountPixelsWith(std::uint64_t (*written)()) { pixelsWritten = written; }

extern "C" int __wrap_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const fitted = std::getenv("RK4T_FUZZ_SLOW_MS");
  if (!fitted || !*fitted) return __real_LLVMFuzzerTestOneInput(data, size);
  // The libraries set themselves up on a target's first input (fonts, tables): an empty one first,
  // unmetered, so that a replayed input costs what it cost in the run.
  static const bool heapMetered = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size &&
                                  __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  static const double limit = [&] {
    __real_LLVMFuzzerTestOneInput(data, 0);
    const double ms = std::max(std::atof(fitted), pixelsWritten ? kCountedFloorMs : kFloorMs);
    std::fprintf(stderr,
                 "INFO: an input may take %.0f ms, %g ms more a kilobyte, %g ms more a megapixel; and %.0f MB of "
                 "heap, %g MB more a megabyte, %g MB more a megapixel%s\n",
                 ms, kMsPerByte * 1e3, kMsPerPixel * 1e6, kFloorBytes / (1 << 20), kBytesPerByte, kBytesPerPixel,
                 heapMetered ? "" : " (heap not metered: no sanitizer allocator)");
    return ms;
  }();
  auto pixels = [] { return pixelsWritten ? pixelsWritten() : 0; };
  // An input over its due runs twice more, and is at fault only if it is each time: a busy
  // machine, and the sanitizer recycling the memory earlier inputs freed, now and then stretch a
  // short one; a cache filled on its first use is there on the second.
  int result = 0;
  double took = 0, allowed = 0, credited = 0, grew = 0, allowedBytes = 0;
  auto over = [&] { return took > allowed || grew > allowedBytes; };
  for (int run = 0; run < 3 && (run == 0 || over()); ++run) {
    const std::uint64_t before = pixels();
    const long long heapBefore = heapNow.load(std::memory_order_relaxed);
    heapPeak.store(heapBefore, std::memory_order_relaxed);
    const double start = CpuMs();
    result = __real_LLVMFuzzerTestOneInput(data, size);
    took = CpuMs() - start;
    grew = heapMetered ? double(heapPeak.load(std::memory_order_relaxed) - heapBefore) : 0;
    credited = std::min(double(pixels() - before), kPixelsPerByte * double(size));
    allowed = limit + kMsPerByte * double(size) + kMsPerPixel * credited;
    allowedBytes = kFloorBytes + kBytesPerByte * double(size) + kBytesPerPixel * credited;
  }
  if (took > allowed) {
    std::fprintf(stderr,
                 "==%d== ERROR: slow input: %.0f ms of processor time, over the %.0f ms it may take "
                 "(%.0f ms, %zu bytes, %.2f megapixels counted)\n",
                 int(getpid()), took, allowed, limit, size, credited / 1e6);
    std::abort();
  }
  if (grew > allowedBytes) {
    std::fprintf(stderr,
                 "==%d== ERROR: memory bomb: the heap grew by %.0f MB, over the %.0f MB the input may take "
                 "(%zu bytes, %.2f megapixels counted)\n",
                 int(getpid()), grew / (1 << 20), allowedBytes / (1 << 20), size, credited / 1e6);
    std::abort();
  }
  return result;
}

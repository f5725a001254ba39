#pragma once
// Shared by the run-time library's fuzzers: FUZZ_CHECK; for numbers and dates, any exception other
// than the conversion error is a fault.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#define FUZZ_CHECK(cond)                                                 \
  do {                                                                   \
    if (!(cond)) {                                                       \
      std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__); \
      std::abort();                                                      \
    }                                                                    \
  } while (0)

// Runs f; it may raise EConvertError and nothing else.
template <class F>
void OnlyConvertErrors(F&& f) {
  try {
    f();
  } catch (const EConvertError&) {
  }
}

// Format with a fuzzed format string over one argument of each kind.
inline void FuzzFormat(std::string_view fmt) {
  static const AnsiString text = "text";
  static const WideString wide = u"wide";
  static int target = 0;
  OnlyConvertErrors([&] {
    AnsiString s = Format(fmt, {42, text, 1.5, Int64(-7), 'c', static_cast<const void*>(&target), wide, 3, -2.5e300, true});
    // Widths are bounded, so the result cannot outgrow the format by more than that per directive.
    FUZZ_CHECK(s.size() <= (fmt.size() + 1) * ((1u << 20) + 64));
  });
}

/*
 * The first input byte, modulo 4, sends the rest to number parsing, to use as a picture format, or
 * to the general format check. Text that parses must give a finite value that survives printing
 * and rereading. Refused text must raise the conversion error with its exact message.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCommon.h"
#include "platform/rtl/NumConv.h"

namespace {

void CheckValue(Extended v, const TFormatSettings& fs) {
  // The general text with 18 digits reads back to nearly the same value.
  AnsiString g = FloatToStrF(v, ffGeneral, 18, 0, fs);
  Extended back = 0;
  FUZZ_CHECK(TryStrToFloat(g, back, fs));
  // Values of 1e-4900 or less in size need only parse, as numbers near the bottom of the extended
  // range carry fewer digits; larger ones may be off by one part in 10^16.
  if (std::fabs(v) > 1e-4900L) FUZZ_CHECK(std::fabs(back - v) <= std::fabs(v) * 1e-16L);
  FUZZ_CHECK(TryStrToFloat(FloatToStr(v, fs), back, fs));
  for (TFloatFormat f : {ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency})
    for (int p : {0, 1, 5, 15, 18, 30})
      for (int d : {-1, 0, 2, 4, 18, 40}) {
        AnsiString s = FloatToStrF(v, f, p, d, fs);
        FUZZ_CHECK(!s.empty() && s.size() < 200);
      }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const TFormatSettings russian = TFormatSettings::Russian();
  static const TFormatSettings invariant = TFormatSettings::Invariant();
  switch (data[0] % 4) {
    case 0:
    case 1: {
      const TFormatSettings& fs = data[0] % 4 ? invariant : russian;
      Extended v = 0;
      if (TryStrToFloat(text, v, fs)) {
        FUZZ_CHECK(std::isfinite(v));
        FUZZ_CHECK(StrToFloat(text, fs) == v);
        CheckValue(v, fs);
        double d;
        float f;
        // The narrower overloads run with their results ignored: a text like 1e300 is finite as
        // Extended but exceeds a float.
        TryStrToFloat(text, d, fs);
        TryStrToFloat(text, f, fs);
      } else {
        bool raised = false;
        try {
          StrToFloat(text, fs);
        } catch (const EConvertError& e) {
          raised = e.Message() == "'" + AnsiString(text) + "' is not a valid floating point value";
        }
        FUZZ_CHECK(raised);
      }
      break;
    }
    case 2: {
      // A picture format over a spread of values.
      for (Extended v : {0.0L, 1.0L, -1.0L, 0.5L, 1234.5678L, -9.87654321e-7L, 1e30L, -3e-300L, 1e4000L}) {
        AnsiString s = FormatFloat(text, v, russian);
        // A picture of 10 characters may give at most 168.
        FUZZ_CHECK(s.size() <= text.size() * 4 + 128);
      }
      break;
    }
    default:
      FuzzFormat(text);
      break;
  }
  return 0;
}

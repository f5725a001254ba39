/*
 * The first input byte selects a locale and one of five checks, and the remaining bytes become a
 * date or time text, a display format or raw operands for arithmetic. Dates and times that parse
 * are range-checked, rebuilt and printed back. A failed check or an escaping exception ends the
 * run.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCommon.h"
#include "platform/rtl/DateTime.h"

namespace {

void CheckDate(TDateTime v, const TFormatSettings& fs) {
  Word y, m, d;
  DecodeDate(v, y, m, d);
  FUZZ_CHECK(y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInAMonth(y, m));
  FUZZ_CHECK(EncodeDate(y, m, d) == std::trunc(v));
  // Four-digit years read back exactly.
  if (fs.ShortDateFormat.find("yyyy") != AnsiString::npos) FUZZ_CHECK(StrToDate(DateToStr(v, fs), fs) == v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const TFormatSettings russian = TFormatSettings::Russian();
  static const TFormatSettings invariant = TFormatSettings::Invariant();
  // Bit 3 picks the locale separately from the remainder: bytes 3 and 8 both lead to case 3, the
  // first with Russian settings, the second with invariant ones.
  const TFormatSettings& fs = data[0] & 8 ? invariant : russian;
  switch (data[0] % 5) {
    case 0: {
      TDateTime v = -1;
      if (TryStrToDate(text, v, fs)) CheckDate(v, fs);
      else FUZZ_CHECK(StrToDateDef(text, -7, fs) == -7);
      break;
    }
    case 1: {
      TDateTime v = -1;
      if (TryStrToTime(text, v, fs)) {
        FUZZ_CHECK(v >= 0 && v < 1);
        // The expected time is rebuilt with zero milliseconds, so a parsed fraction of a second
        // does not count as a mismatch.
        FUZZ_CHECK(StrToTime(TimeToStr(v, fs), fs) == EncodeTime(HourOf(v), MinuteOf(v), SecondOf(v), 0));
      }
      break;
    }
    case 2: {
      TDateTime v = -1;
      if (TryStrToDateTime(text, v, fs)) {
        Word y, m, d;
        DecodeDate(v, y, m, d);
        FUZZ_CHECK(y >= 1);
      }
      OnlyConvertErrors([&] { StrToDateTime(text, fs); });
      break;
    }
    case 3: {
      // A fuzzed format over dates on both sides of the epoch and outside the calendar.
      for (TDateTime v : {0.0, -1.25, 45356.5881597222, 2958465.99999, -693593.0, 1e12, -0.5}) {
        AnsiString s = FormatDateTime(text, v, fs);
        FUZZ_CHECK(s.size() <= (text.size() + 1) * 256);
      }
      break;
    }
    default: {
      // Arithmetic on fuzzed values never crashes.
      if (text.size() >= sizeof(double) + sizeof(int)) {
        double v;
        int n;
        __builtin_memcpy(&v, text.data(), sizeof v);
        __builtin_memcpy(&n, text.data() + sizeof v, sizeof n);
        OnlyConvertErrors([&] { IncMonth(v, n); });
        // Unlike the month step, these calls run unguarded, so even a conversion error from them
        // ends the run; v can be infinite or NaN here.
        IncDay(v, n);
        IncHour(v, n);
        IncMilliSecond(v, n);
        Word a, b, c, d;
        DecodeDateTime(v, a, b, c, d, a, b, c);
        ReplaceTime(v, 0.25);
        DateOf(v);
        TimeOf(v);
        DayOfWeek(v);
      } else {
        FuzzFormat(text);
      }
      break;
    }
  }
  return 0;
}

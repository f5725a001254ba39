/*
 * Converts between TDateTime values and calendar fields and does date arithmetic on them. Decoding
 * runs through ToStamp, which rounds to whole milliseconds and splits off the day, and then
 * DecodeDay; encoding gets its day from DayNumber. FromStamp joins a day and a time again with the
 * right sign. Durations are added on a linear millisecond count, because the value itself is not
 * linear before day 0. The decoders answer undecodable input with zeros, while encoders throw or
 * return false.
 */
#include "platform/rtl/DateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/rtl/Exceptions.h"

const TDayTable MonthDays[2] = {
    {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}},
    {{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}},
};

namespace {

constexpr Int64 kMSecsPerDay = MSecsPerDay;
constexpr int kMaxDay = 2958465;   // 9999-12-31
constexpr int kMinDay = -693593;   // 0001-01-01

// A date-time split into whole days since 1899-12-30 and milliseconds into the day. The day of a
// negative value counts toward zero and its fraction is the time of day: -1.25 is day -1, 06:00.
struct Stamp {
  Int64 day = 0;
  Int64 ms = 0;
};

// Rounds before splitting, so 0.9999999999 carries into day 1 instead of yielding a time just
// short of midnight. On failure st is left untouched.
bool ToStamp(TDateTime value, Stamp& st) {
  if (!std::isfinite(value)) return false;
  long double ms = std::roundl(static_cast<long double>(value) * kMSecsPerDay);
  // One day of slack at each end: -693593.75 lies below kMinDay yet is 18:00 on that first day.
  // The two exact end points that also pass are turned down by DecodeDay.
  if (ms > static_cast<long double>(kMaxDay + 1) * kMSecsPerDay ||
      ms < static_cast<long double>(kMinDay - 1) * kMSecsPerDay)
    return false;
  Int64 total = static_cast<Int64>(ms);
  st.day = total / kMSecsPerDay;
  st.ms = (total < 0 ? -total : total) % kMSecsPerDay;
  return true;
}

TDateTime FromStamp(Int64 day, Int64 ms) {
  TDateTime t = static_cast<TDateTime>(static_cast<long double>(ms) / kMSecsPerDay);
  return day >= 0 ? static_cast<TDateTime>(day) + t : static_cast<TDateTime>(day) - t;
}

// Milliseconds since 1899-12-30 00:00 of the moment the stamp names.
Int64 MomentMs(const Stamp& st) { return st.day * kMSecsPerDay + st.ms; }

// Inverse of MomentMs. Division truncates toward zero, so a negative remainder borrows a day:
// -64800000 splits into day 0 and -64800000 ms, which becomes day -1 and 21600000 ms (06:00).
TDateTime FromMoment(Int64 moment) {
  Int64 day = moment / kMSecsPerDay;
  Int64 ms = moment % kMSecsPerDay;
  if (ms < 0) {
    ms += kMSecsPerDay;
    --day;
  }
  return FromStamp(day, ms);
}

bool DecodeDay(Int64 day, Word& year, Word& month, Word& dayOfMonth, Word& dow) {
  Int64 t = day + DateDelta;  // 1 = 0001-01-01
  if (t <= 0 || day > kMaxDay) {
    year = month = dayOfMonth = dow = 0;
    return false;
  }
  // t = 1 gives 2, a Monday; day 0 has t = 693594, remainder 6, and gives 7, a Saturday.
  dow = static_cast<Word>(t % 7 + 1);
  --t;
  // Days in 1, 4, 100 and 400 years: 365, 1461, 36524 and 146097.
  constexpr Int64 D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
  Int64 y = 1;
  y += (t / D400) * 400;
  t %= D400;
  Int64 i = t / D100, d = t % D100;
  // The last day of a 400-year block, t = 146096, divides into a fifth century; it is handed back
  // to the fourth as day 36524.
  if (i == 4) {
    --i;
    d += D100;
  }
  y += i * 100;
  y += (d / D4) * 4;
  d %= D4;
  i = d / D1;
  d %= D1;
  // Likewise 31 December of a leap year, d = 1460, divides into a fifth year and belongs to the
  // fourth as day 365.
  if (i == 4) {
    --i;
    d += D1;
  }
  y += i;
  const TDayTable& table = MonthDays[IsLeapYear(static_cast<Word>(y)) ? 1 : 0];
  int m = 1;
  // d is less than the length of the year, so this stops by December; past month 12 the table
  // yields 0 and the loop could not end.
  while (d >= table[m]) {
    d -= table[m];
    ++m;
  }
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  dayOfMonth = static_cast<Word>(d + 1);
  return true;
}

// Inverse of DecodeDay; expects parts already checked. For 1900-01-01 i is 1899: 693135 + 474 - 18
// + 4 + 1 - 693594 = 2.
Int64 DayNumber(int year, int month, int day) {
  const TDayTable& table = MonthDays[IsLeapYear(static_cast<Word>(year)) ? 1 : 0];
  Int64 d = day;
  for (int m = 1; m < month; ++m) d += table[m];
  Int64 i = year - 1;
  return i * 365 + i / 4 - i / 100 + i / 400 + d - DateDelta;
}

}  // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInAMonth(Word year, Word month) { return MonthDays[IsLeapYear(year) ? 1 : 0][month]; }

Word DaysInMonth(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  // An undecodable value arrives here as month 0, for which the table gives 0.
  return DaysInAMonth(y, m);
}

Word DaysInYear(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  // Year 0 must be tested first, since IsLeapYear(0) is true and would give 366.
  return y == 0 ? 0 : IsLeapYear(y) ? 366 : 365;
}

// Writes value only on success.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
    return false;
  value = static_cast<TDateTime>(DayNumber(year, month, day));
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime v;
  if (!TryEncodeDate(year, month, day, v)) throw EConvertError("Invalid argument to date encode");
  return v;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& value) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  Int64 ms = ((static_cast<Int64>(hour) * 60 + min) * 60 + sec) * 1000 + msec;
  value = static_cast<TDateTime>(static_cast<long double>(ms) / kMSecsPerDay);
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime v;
  if (!TryEncodeTime(hour, min, sec, msec, v)) throw EConvertError("Invalid argument to time encode");
  return v;
}

bool TryEncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec,
                       TDateTime& value) {
  TDateTime d, t;
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
  value = d >= 0 ? d + t : d - t;
  return true;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
  TDateTime d = EncodeDate(year, month, day);
  TDateTime t = EncodeTime(hour, min, sec, msec);
  return d >= 0 ? d + t : d - t;
}

// The result tells whether the year is a leap year, not whether decoding worked; a common year
// returns false too. Test year for 0 to detect failure.
bool DecodeDateFully(TDateTime value, Word& year, Word& month, Word& day, Word& dow) {
  Stamp st;
  if (!ToStamp(value, st)) {
    year = month = day = dow = 0;
    return false;
  }
  if (!DecodeDay(st.day, year, month, day, dow)) return false;
  return IsLeapYear(year);
}

void DecodeDate(TDateTime value, Word& year, Word& month, Word& day) {
  Word dow;
  DecodeDateFully(value, year, month, day, dow);
}

void DecodeTime(TDateTime value, Word& hour, Word& min, Word& sec, Word& msec) {
  Stamp st;
  if (!ToStamp(value, st)) {
    hour = min = sec = msec = 0;
    return;
  }
  Int64 ms = st.ms;
  hour = static_cast<Word>(ms / 3600000);
  min = static_cast<Word>(ms / 60000 % 60);
  sec = static_cast<Word>(ms / 1000 % 60);
  msec = static_cast<Word>(ms % 1000);
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime value) {
  Word y, m, d, dow;
  DecodeDateFully(value, y, m, d, dow);
  return dow;
}

// Renumbers from Sunday-first to Monday-first: 1 becomes 7, 2 becomes 1. 0 stays the mark of an
// undecodable value.
Word DayOfTheWeek(TDateTime value) {
  int dow = DayOfWeek(value);
  return dow == 0 ? 0 : static_cast<Word>(dow == 1 ? 7 : dow - 1);
}

Word YearOf(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  return y;
}
Word MonthOf(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  return m;
}
Word DayOf(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  return d;
}
Word HourOf(TDateTime value) {
  Word h, n, s, z;
  DecodeTime(value, h, n, s, z);
  return h;
}
Word MinuteOf(TDateTime value) {
  Word h, n, s, z;
  DecodeTime(value, h, n, s, z);
  return n;
}
Word SecondOf(TDateTime value) {
  Word h, n, s, z;
  DecodeTime(value, h, n, s, z);
  return s;
}
Word MilliSecondOf(TDateTime value) {
  Word h, n, s, z;
  DecodeTime(value, h, n, s, z);
  return z;
}

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  time_t secs = ts.tv_sec;
  localtime_r(&secs, &local);
  Int64 day = DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // tm_sec can be 60 in a leap second, which is held at 59 so that ms stays below a full day.
  Int64 ms = ((static_cast<Int64>(local.tm_hour) * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59)) * 1000 +
             ts.tv_nsec / 1000000;
  return FromStamp(day, ms);
}

// Date and Time each read the clock anew; for a matching pair, split one Now() value.
TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }
TDateTime GetTime() { return Time(); }

TDateTime DateOf(TDateTime value) {
  Stamp st;
  if (!ToStamp(value, st)) return std::trunc(value);
  return static_cast<TDateTime>(st.day);
}

TDateTime TimeOf(TDateTime value) {
  Stamp st;
  if (!ToStamp(value, st)) return 0;
  return FromStamp(0, st.ms);
}

TDateTime IncMonth(TDateTime value, int months) {
  Stamp st;
  if (!ToStamp(value, st)) throw EConvertError("Invalid argument to date encode");
  Word y, m, d, dow;
  DecodeDay(st.day, y, m, d, dow);
  // Counts months from zero so that division carries the year: 2023-01-31 plus 1 is 24277, giving
  // year 2023, month 2, and the day drops from 31 to 28. Totals below 12, negative ones included,
  // give ny < 1 and throw.
  Int64 total = static_cast<Int64>(y) * 12 + (m - 1) + months;
  Int64 ny = total / 12;
  Int64 nm = total % 12 + 1;
  if (ny < 1 || ny > 9999) throw EConvertError("Invalid argument to date encode");
  Word maxDay = DaysInAMonth(static_cast<Word>(ny), static_cast<Word>(nm));
  if (d > maxDay) d = maxDay;
  return FromStamp(DayNumber(static_cast<int>(ny), static_cast<int>(nm), d), st.ms);
}

TDateTime IncYear(TDateTime value, int years) {
  // The calendar spans 119988 months, so a clamped step still lands outside it and throws, while
  // the product fits an int.
  return IncMonth(value, static_cast<int>(std::clamp<Int64>(static_cast<Int64>(years) * 12, -200000, 200000)));
}

namespace {
// Works on moments because adding to the raw value fails before day 0: -1.25 plus 12 hours would
// give -0.75, which reads as day 0, whereas the moment gives -1.75, 18:00 the same day. An
// undecodable value comes back unchanged.
TDateTime AddMs(TDateTime value, long double delta) {
  Stamp st;
  if (!ToStamp(value, st)) return value;
  long double moment = static_cast<long double>(MomentMs(st)) + delta;
  long double lo = static_cast<long double>(kMinDay) * kMSecsPerDay;
  long double hi = static_cast<long double>(kMaxDay + 1) * kMSecsPerDay - 1;
  if (moment < lo || moment > hi) {
    // Beyond the calendar: plain arithmetic on the value, as nothing can be decoded there anyway.
    return static_cast<TDateTime>(value + delta / kMSecsPerDay);
  }
  // The range check above makes this cast to Int64 fit.
  return FromMoment(static_cast<Int64>(moment));
}
}  // namespace

// These multiply in long double, so a huge count cannot overflow an integer before AddMs checks
// the range.
TDateTime IncWeek(TDateTime value, int weeks) { return AddMs(value, static_cast<long double>(weeks) * 7 * kMSecsPerDay); }
TDateTime IncDay(TDateTime value, int days) { return AddMs(value, static_cast<long double>(days) * kMSecsPerDay); }
TDateTime IncHour(TDateTime value, Int64 hours) { return AddMs(value, static_cast<long double>(hours) * 3600000); }
TDateTime IncMinute(TDateTime value, Int64 minutes) { return AddMs(value, static_cast<long double>(minutes) * 60000); }
TDateTime IncSecond(TDateTime value, Int64 seconds) { return AddMs(value, static_cast<long double>(seconds) * 1000); }
TDateTime IncMilliSecond(TDateTime value, Int64 msecs) { return AddMs(value, static_cast<long double>(msecs)); }

// Rebuilds through FromStamp so the time gets the sign of the day: -1.25 with 0.5 becomes -1.5. If
// either argument is undecodable, value stays as it was.
void ReplaceTime(TDateTime& value, TDateTime newTime) {
  Stamp d, t;
  if (!ToStamp(value, d) || !ToStamp(newTime, t)) return;
  value = FromStamp(d.day, t.ms);
}

void ReplaceDate(TDateTime& value, TDateTime newDate) {
  Stamp d, t;
  if (!ToStamp(value, t) || !ToStamp(newDate, d)) return;
  value = FromStamp(d.day, t.ms);
}

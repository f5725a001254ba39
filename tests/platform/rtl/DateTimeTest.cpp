/*
 * Checks the date and time routines, where a TDateTime is a count of days from 30 December 1899
 * with the time of day as its fraction. The tests go from encoding and decoding through month and
 * day steps to writing and reading text. Most expected values are built with EncodeDate,
 * EncodeTime and EncodeDateTime, which the first tests pin to plain numbers, so a failure there
 * should be looked at before the later ones. The text tests rely on the Russian settings of the
 * fixture; other settings are passed in as a local copy, except in one test that changes the
 * global FormatSettings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "SettingsFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

namespace {

using DateTimeFn = WithRussianSettings;

struct Ymd {
  Word y, m, d;
};

// Gathers the three outputs of DecodeDate in one value, so that a check can read a single field,
// as in Decoded(v).d.
Ymd Decoded(TDateTime v) {
  Ymd r{};
  DecodeDate(v, r.y, r.m, r.d);
  return r;
}

// The table fixes the zero day, both ends of the calendar and the leap day rules. 1 March 1900 is
// 61 because 1 January is 2 and that February had 28 days: 2 + 31 + 28. Each pair is checked in
// both directions.
TEST_F(DateTimeFn, EncodeDateCountsDaysFromTheEpoch) {
  struct Case {
    Word y, m, d;
    int days;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},     {1899, 12, 29, -1},   {1900, 1, 1, 2},
      {1900, 3, 1, 61},     {1970, 1, 1, 25569},   {2000, 1, 1, 36526},  {2000, 2, 29, 36585},
      {2000, 3, 1, 36586},  {2024, 3, 5, 45356},   {1, 1, 1, -693593},   {9999, 12, 31, 2958465},
      {1800, 1, 1, -36522},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.days);
    Ymd r = Decoded(c.days);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.m, c.m);
    EXPECT_EQ(r.d, c.d);
  }
}

TEST_F(DateTimeFn, EveryDayRoundTrips) {
  // The calendar starts at -693593; the day before it has no weekday. Taking one from the first
  // weekday makes the first comparison in the loop hold by itself, so the check begins with the
  // second day.
  int previousDow = DayOfWeek(-693594 + 1) - 1;
  for (int day = -693593; day <= 2958465; day += 1) {
    Ymd r = Decoded(day);
    if (EncodeDate(r.y, r.m, r.d) != day) {
      ADD_FAILURE() << "day " << day;
      // Stops at the first bad day, as one mistake could otherwise be reported for millions of
      // days.
      break;
    }
    int dow = DayOfWeek(day);
    // Weekdays run from 1 to 7 and wrap: after 3 comes 3 % 7 + 1 = 4, after 7 comes 7 % 7 + 1 = 1.
    if (dow != previousDow % 7 + 1) {
      ADD_FAILURE() << "weekday of day " << day;
      break;
    }
    previousDow = dow;
  }
}

// Each date breaks one limit: a leap day in a common year, a year outside 1 to 9999, a month
// outside 1 to 12, or a day the month does not have. The Try form answers false, the plain form
// throws with a fixed message.
TEST_F(DateTimeFn, InvalidDatesAndTimesAreRefused) {
  struct Case {
    Word y, m, d;
  } dates[] = {{2023, 2, 29}, {1900, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2024, 13, 1},
               {2024, 0, 1},  {2024, 4, 31}, {2024, 1, 0}, {2024, 1, 32}};
  for (const auto& c : dates) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    // A recognisable value, to show that a refused date leaves the output as it was.
    TDateTime v = 123;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, v));
    EXPECT_EQ(v, 123);
    try {
      EncodeDate(c.y, c.m, c.d);
      // Reached only when nothing was thrown.
      ADD_FAILURE();
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
    EXPECT_THROW(EncodeDateTime(c.y, c.m, c.d, 0, 0, 0, 0), EConvertError);
  }
  // Each time has one field a single step past its largest value. Second 60 is refused too, so a
  // leap second cannot be encoded.
  struct T {
    Word h, n, s, z;
  } times[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  for (const auto& t : times) {
    TDateTime v;
    EXPECT_FALSE(TryEncodeTime(t.h, t.n, t.s, t.z, v));
    try {
      EncodeTime(t.h, t.n, t.s, t.z);
      ADD_FAILURE();
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to time encode");
    }
  }
}

TEST_F(DateTimeFn, LeapYearsAndMonthLengths) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_TRUE(IsLeapYear(2400));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
  // A month that does not exist has no days; it is not an error here.
  EXPECT_EQ(DaysInAMonth(2023, 13), 0);
  // The first index is the leap year flag and the second the month from 1, which leaves entry 0 as
  // an unused zero.
  EXPECT_EQ(MonthDays[false][4], 30);
  EXPECT_EQ(MonthDays[true][2], 29);
  EXPECT_EQ(MonthDays[true][0], 0);
  EXPECT_EQ(DaysInMonth(EncodeDate(2000, 2, 10)), 29);
  EXPECT_EQ(DaysInYear(EncodeDate(1900, 6, 1)), 365);
}

TEST_F(DateTimeFn, TimeOfDayEncodingAndRounding) {
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  Word h, n, s, z;
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, z);
  // Packs the four fields into one decimal number, hhnnsszzz, so a single comparison covers them
  // all.
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + z, 235959999);
  // A millisecond is about 1.16e-8 of a day, and adding whole days costs the fraction some of its
  // low bits. Decoding has to round to the nearest millisecond; cutting off could give 0.
  DecodeTime(EncodeTime(0, 0, 0, 1) + 5, h, n, s, z);
  EXPECT_EQ(z, 1);
  // A value a hair before midnight rounds to the next day's 00:00:00.000, never to 24:00.
  TDateTime v = 1 - 1e-10;
  // The missing 1e-10 of a day is under 0.01 ms, so the time rounds up to midnight. The date must
  // then move on as well, from the 30th to the 31st, or the two halves would disagree by a day.
  DecodeTime(v, h, n, s, z);
  EXPECT_EQ(h + n + s + z, 0);
  EXPECT_EQ(Decoded(v).d, 31);
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", v), "31.12.1899 00:00:00.000");
}

// Below zero the whole part counts days back and the size of the fraction is still the time since
// midnight. So -1.25 is day -1 at 6:00, not a quarter of a day before day -1. Within such a day a
// later time is a smaller number: 18:00 is -1.75.
TEST_F(DateTimeFn, ValuesBeforeTheEpochKeepTheTimeOfDayAbsolute) {
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 18, 0, 0, 0), -1.75);
  TDateTime v;
  ASSERT_TRUE(TryEncodeDateTime(1800, 1, 1, 12, 0, 0, 0, v));
  EXPECT_EQ(v, -36522.5);
  Word y, m, d, h, n, s, z;
  DecodeDateTime(-1.25, y, m, d, h, n, s, z);
  EXPECT_EQ((Ymd{y, m, d}).d, 29);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(h, 6);
  DecodeDateTime(-0.5, y, m, d, h, n, s, z);  // day 0, noon
  EXPECT_EQ(d, 30);
  EXPECT_EQ(h, 12);
  // The whole part is cut towards zero; rounding down would give -2 and the wrong day.
  EXPECT_EQ(DateOf(-1.25), -1);
  EXPECT_EQ(TimeOf(-1.25), 0.25);
  EXPECT_EQ(DateOf(1.75), 1);
  EXPECT_EQ(TimeOf(1.75), 0.75);
  EXPECT_EQ(DateTimeToStr(-1.25), "29.12.1899 6:00:00");
  EXPECT_EQ(DayOfWeek(0), 7);  // 1899-12-30 was a Saturday
  EXPECT_EQ(DayOfWeek(-1.25), 6);
}

TEST_F(DateTimeFn, ValuesOutsideTheCalendarDecodeAsZeros) {
  // The two finite values near the limits are the first days past either end of the calendar. The
  // huge values, NaN and infinity cannot be converted to an integer with a defined result, so the
  // range has to be checked before any conversion.
  for (TDateTime v : {1e10, -1e10, 2958466.0, -693594.0, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(v);
    Ymd r = Decoded(v);
    EXPECT_EQ(r.y + r.m + r.d, 0);
    EXPECT_EQ(DayOfWeek(v), 0);
    // Numbers come out as zeros and names as empty text, which is why only the two blanks between
    // them remain at the end.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn ddd mmmm", v), "00.00.0000 00:00  ");
  }
}

// A month step keeps the day unless the target month is shorter, then takes its last day: 31
// January 2024 plus one month is 29 February. The time of day is carried over, also for a negative
// value, where 29 November 1899 6:00 becomes -1.25.
TEST_F(DateTimeFn, IncrementsKeepTheTimeAndClampTheDay) {
  struct Case {
    TDateTime from;
    int months;
    TDateTime to;
  } cases[] = {
      {EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
      {EncodeDate(2024, 3, 31), -1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2024, 12, 15), 1, EncodeDate(2025, 1, 15)},
      {EncodeDate(2024, 1, 15), -13, EncodeDate(2022, 12, 15)},
      {EncodeDateTime(2024, 1, 31, 10, 30, 0, 0), 1, EncodeDateTime(2024, 2, 29, 10, 30, 0, 0)},
      {EncodeDateTime(1899, 11, 29, 6, 0, 0, 0), 1, -1.25},
      {EncodeDate(2024, 2, 29), 12, EncodeDate(2025, 2, 28)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.months);
    EXPECT_EQ(IncMonth(c.from, c.months), c.to);
  }
  EXPECT_EQ(IncYear(EncodeDate(2024, 2, 29)), EncodeDate(2025, 2, 28));
  // The result would be in the year 10000, so the step throws and returns no value.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);

  // Day and hour steps move through the epoch as time flows, whatever the sign of the value.
  EXPECT_EQ(IncDay(-1.25, 2), 1.25);
  // Plain subtraction gives -0.75, which means 18:00 on 30 December. The right answer is 6:00 on
  // 29 December, so the value has to be put on an even time line before the step and turned back
  // after it.
  EXPECT_EQ(IncDay(1.25, -2), -1.25);
  EXPECT_EQ(IncHour(EncodeDateTime(1899, 12, 29, 23, 0, 0, 0), 2), EncodeTime(1, 0, 0, 0));
  EXPECT_EQ(IncMinute(EncodeDate(2024, 3, 5), -1), EncodeDateTime(2024, 3, 4, 23, 59, 0, 0));
  EXPECT_EQ(IncSecond(0.5, 30), EncodeTime(12, 0, 30, 0));
  EXPECT_EQ(IncMilliSecond(0.5, 1), EncodeTime(12, 0, 0, 1));
  EXPECT_EQ(IncWeek(EncodeDate(2024, 2, 26)), EncodeDate(2024, 3, 4));
  TDateTime v = EncodeDateTime(2024, 3, 5, 8, 0, 0, 0);
  ReplaceTime(v, EncodeTime(17, 45, 0, 0));
  EXPECT_EQ(v, EncodeDateTime(2024, 3, 5, 17, 45, 0, 0));
  // The new date is negative and the old one was positive, so the fraction has to change sign with
  // it to stay 17:45.
  ReplaceDate(v, EncodeDate(1899, 12, 29));
  EXPECT_EQ(v, EncodeDateTime(1899, 12, 29, 17, 45, 0, 0));
}

TEST_F(DateTimeFn, ClockFollowsTheLocalTime) {
  time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  // The C fields count years from 1900 and months from 0. A leap second may give tm_sec 60, which
  // EncodeDateTime refuses, hence the limit of 59.
  TDateTime expected = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                      local.tm_min, std::min(local.tm_sec, 59), 0);
  TDateTime now = Now();
  // The clock is read twice, so the two values may be up to five seconds apart.
  EXPECT_NEAR(now, expected, 5.0 / SecsPerDay);
  EXPECT_EQ(Date(), std::floor(Now()));
  EXPECT_GE(Time(), 0);
  EXPECT_LT(Time(), 1);
}

TEST_F(DateTimeFn, FormatLetters) {
  // The fields differ from each other, so a mixed-up letter shows, and most have one digit, so
  // missing or extra zero filling shows too.
  TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  struct Case {
    const char* format;
    AnsiString text;
  } cases[] = {
      {"d", "5"},           {"dd", "05"},           {"ddd", "Вт"_a},          {"dddd", "вторник"_a},
      {"ddddd", "05.03.2024"}, {"dddddd", "5 Март 2024 г."_a},               {"m", "3"},
      {"mm", "03"},         {"mmm", "мар"_a},      {"mmmm", "Март"_a},       {"MMMM", "Март"_a},
      {"yy", "24"},         {"y", "24"},            {"yyyy", "2024"},         {"yyy", "2024"},
      {"h", "14"},          {"hh", "14"},           {"n", "7"},               {"nn", "07"},
      {"s", "9"},           {"ss", "09"},           {"z", "45"},              {"zzz", "045"},
      {"h:mm", "14:07"},    {"hh:mm:ss", "14:07:09"}, {"h am/pm", "2 pm"},    {"h AM/PM", "2 PM"},
      {"h a/p", "2 p"},     {"h A/P", "2 P"},       {"h ampm", "2 "},         {"c", "05.03.2024 14:07:09"},
      {"t", "14:07"},       {"tt", "14:07:09"},     {"yyyy/mm/dd", "2024.03.05"}, {"'d' d", "d 5"},
      {"\"yyyy\"", "yyyy"}, {"x-q", "x-q"},         {"", "05.03.2024 14:07:09"}, {"'open", "open"},
      {"hh:nn", "14:07"},   {"mm hh:mm", "03 14:07"}, {"dd a", "05 a"}, {"aaaa", "aaaa"},
  };
  // Some cases rest on context. `mm` is the month, but minutes after an hour: "mm hh:mm" gives "03
  // 14:07". A slash is replaced by the date separator, an empty format acts as "c", an unclosed
  // quote runs to the end, and letters without a meaning are copied. "h ampm" switches to twelve
  // hours although these settings have no text for the marker.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatDateTime(c.format, v), c.text);
  }
}

TEST_F(DateTimeFn, TwelveHourClockAndSettings) {
  // The hour after midnight and the hour after noon are both written as 12, never as 0.
  EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 30, 0, 0)), "12 am");
  EXPECT_EQ(FormatDateTime("h a/p", EncodeTime(12, 0, 0, 0)), "12 p");
  EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeTime(9, 5, 0, 0)), "09:05 am");
  EXPECT_EQ(FormatDateTime("hh 'am/pm'", EncodeTime(15, 0, 0, 0)), "15 am/pm");  // quoted marker
  EXPECT_EQ(FormatDateTime("h:mm", 0.5), "12:00");
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "05.03.2024");  // midnight shows no time

  TFormatSettings inv = TFormatSettings::Invariant();
  TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
  // `ampm` takes its text from the settings passed in, so the marker appears here, unlike under
  // the Russian ones.
  EXPECT_EQ(FormatDateTime("h:nn ampm", v, inv), "2:07 PM");
  EXPECT_EQ(DateToStr(v, inv), "03/05/2024");
  EXPECT_EQ(TimeToStr(v, inv), "14:07:09");
  EXPECT_EQ(FormatDateTime("dddd mmm", v, inv), "Tuesday Mar");
  inv.TimeSeparator = '-';
  inv.DateSeparator = '.';
  EXPECT_EQ(FormatDateTime("hh:nn dd/mm", v, inv), "14-07 05.03");

  // A settings format that names itself must not recurse without end.
  FormatSettings.ShortDateFormat = "c ddddd";
  // "c" and "ddddd" expand to the short date format, which now contains both, and "tt" expands to
  // itself. Endless recursion would end the process and not throw, so getting past these calls is
  // the real check.
  FormatSettings.LongTimeFormat = "tt";
  EXPECT_NO_THROW(FormatDateTime("c", v));
  EXPECT_NO_THROW(DateTimeToStr(v));
}

TEST_F(DateTimeFn, StrToDateReadsTheShortDateOrder) {
  // A date without a year gets the current one, so the expected value has to come from the clock.
  Word year = YearOf(Now());
  struct Case {
    const char* text;
    TDateTime value;
  } cases[] = {
      {"05.03.2024", EncodeDate(2024, 3, 5)}, {" 5.3.2024 ", EncodeDate(2024, 3, 5)},
      {"05 . 03 . 2024", EncodeDate(2024, 3, 5)}, {"05.03.2024.", EncodeDate(2024, 3, 5)},
      {"29.02.2000", EncodeDate(2000, 2, 29)}, {"05.03", EncodeDate(year, 3, 5)},
      {"1.1.0024", EncodeDate(24, 1, 1)},
  };
  // Blanks around the parts and one separator after a full date are accepted. A year of four
  // digits is taken literally: 0024 is the year 24, not 2024.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToDate(c.text), c.value);
  }
  // Two-digit years land within fifty years of now.
  TDateTime d = StrToDate("05.03.24");
  // Which century is chosen depends on the day the test runs, so only the last two digits and the
  // distance from this year are fixed.
  Word y = YearOf(d);
  EXPECT_EQ(y % 100, 24);
  EXPECT_LE(std::abs(static_cast<int>(y) - static_cast<int>(year)), 50);
  EXPECT_EQ(YearOf(StrToDate("01.01.00")) % 100, 0);

  // Refused are impossible days, foreign separators, missing or surplus parts and a time after the
  // date. A closing separator does not help when the month is missing, as in "05.".
  const char* bad[] = {"31.02.2024", "2024-03-05", "05/03/2024", "", " ", "abc", "05.03.2024x",
                       "05.03.20245", "05..2024", "05.03.2024 10:00", "5", "05.", "-1.03.2024", "29.02.1900"};
  for (const char* s : bad) {
    SCOPED_TRACE(s);
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToDate(s, v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(StrToDateDef(s, -3), -3);
    try {
      StrToDate(s);
      ADD_FAILURE();
    } catch (const EConvertError& e) {
      // The message quotes the text as it was given, blanks included.
      EXPECT_EQ(e.Message(), "'" + AnsiString(s) + "' is not a valid date");
    }
  }
}

TEST_F(DateTimeFn, StrToDateWithOtherOrders) {
  TFormatSettings inv = TFormatSettings::Invariant();
  // Here the month comes first; read day first, the same text would be 3 May.
  EXPECT_EQ(StrToDate("03/05/2024", inv), EncodeDate(2024, 3, 5));
  inv.ShortDateFormat = "yyyy-mm-dd";
  inv.DateSeparator = '-';
  // The Russian settings refuse this same text in the test above: order and separator come only
  // from the settings passed in.
  EXPECT_EQ(StrToDate("2024-03-05", inv), EncodeDate(2024, 3, 5));
  inv.ShortDateFormat = "'day' dd/mm/yyyy";  // the first of d, m, y decides the order
  EXPECT_EQ(StrToDate("05-03-2024", inv), EncodeDate(2024, 3, 5));
}

TEST_F(DateTimeFn, StrToTime) {
  struct Case {
    const char* text;
    TDateTime value;
  } cases[] = {
      {"14:07", EncodeTime(14, 7, 0, 0)},        {"14:07:09", EncodeTime(14, 7, 9, 0)},
      {"14:07:09,045", EncodeTime(14, 7, 9, 45)}, {"9", EncodeTime(9, 0, 0, 0)},
      {" 9 : 05 ", EncodeTime(9, 5, 0, 0)},      {"2:07 PM", EncodeTime(14, 7, 0, 0)},
      {"PM 2:07", EncodeTime(14, 7, 0, 0)},      {"12:00 AM", 0},
      {"12:30 pm", EncodeTime(12, 30, 0, 0)},    {"0:00", 0},
  };
  // Minutes and seconds may be left out, milliseconds follow a comma, and the AM or PM marker may
  // stand on either side. 12 AM is midnight, so it gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToTime(c.text), c.value);
  }
  // With a marker the hour must be from 1 to 12, which rules out "13:00 PM" and "0:00 AM". Without
  // one the limit is 23:59:59,999.
  const char* bad[] = {"13:00 PM", "0:00 AM", "24:00", "14:60", "14:07:60", "14:", "abc", "14:07 x", "", "14:07:09,1000", "14.07"};
  for (const char* s : bad) {
    SCOPED_TRACE(s);
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToTime(s, v));
    EXPECT_EQ(StrToTimeDef(s, -3), -3);
    try {
      StrToTime(s);
      ADD_FAILURE();
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + AnsiString(s) + "' is not a valid time");
    }
  }
}

TEST_F(DateTimeFn, StrToDateTime) {
  EXPECT_EQ(StrToDateTime("05.03.2024 14:07:09"), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
  EXPECT_EQ(StrToDateTime("05.03.2024"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
  // The parts are not simply added: -1 + 0.25 would be -0.75, another day and hour. Before the
  // epoch the time is taken away from the date.
  EXPECT_EQ(StrToDateTime("29.12.1899 6:00"), -1.25);
  // One bad half spoils the whole text, and the message then speaks of a date and time, whichever
  // half was wrong.
  const char* bad[] = {"05.03.2024 14:07 junk", "05.03.2024 25:00", "31.02.2024 10:00", "x", ""};
  for (const char* s : bad) {
    SCOPED_TRACE(s);
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToDateTime(s, v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(StrToDateTimeDef(s, -3), -3);
    try {
      StrToDateTime(s);
      ADD_FAILURE();
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + AnsiString(s) + "' is not a valid date and time");
    }
  }
  // What DateTimeToStr writes, StrToDateTime reads back.
  for (TDateTime v : {EncodeDateTime(2024, 3, 5, 14, 7, 9, 0), EncodeDate(1999, 12, 31),
                      EncodeDateTime(1850, 6, 1, 23, 59, 59, 0), EncodeDateTime(2024, 2, 29, 0, 0, 1, 0)}) {
    SCOPED_TRACE(v);
    // The comparison is exact, so the samples have whole seconds, the finest step the text shows.
    // They include a date without a time, one before the epoch and times one second from midnight
    // on either side.
    EXPECT_EQ(StrToDateTime(DateTimeToStr(v)), v);
  }
}

}  // namespace

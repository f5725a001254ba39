#pragma once
// TDateTime: days since 1899-12-30 with the time of day as the fraction. For values before that day
// the integral part is still the (negative) day and the fraction, taken absolute, the time of day:
// -1.25 is 1899-12-29 06:00.
#include <string_view>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlTypes.h"

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;
constexpr int DateDelta = 693594;       // days from 0001-01-01 to 1899-12-31
constexpr int UnixDateDelta = 25569;    // days from 1899-12-30 to 1970-01-01
constexpr TDateTime MinDateTime = -657434.0;       // 0100-01-01
constexpr TDateTime MaxDateTime = 2958465.99999;   // 9999-12-31 23:59:59.999

// Days of each month, indexed 1..12; MonthDays[IsLeapYear(y)][m].
struct TDayTable {
  Word days[12];
  constexpr Word operator[](int month) const { return month >= 1 && month <= 12 ? days[month - 1] : 0; }
};
extern const TDayTable MonthDays[2];

bool IsLeapYear(Word year);
Word DaysInAMonth(Word year, Word month);  // 0 for a month outside 1..12
Word DaysInMonth(TDateTime value);
Word DaysInYear(TDateTime value);

// Years 1..9999. Invalid parts: EConvertError "Invalid argument to date encode" /
// "Invalid argument to time encode".
TDateTime EncodeDate(Word year, Word month, Word day);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& value);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& value);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);
bool TryEncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec,
                       TDateTime& value);
// Values outside 0001-01-01..9999-12-31 (or NaN) decode as zeros.
void DecodeDate(TDateTime value, Word& year, Word& month, Word& day);
bool DecodeDateFully(TDateTime value, Word& year, Word& month, Word& day, Word& dow);
void DecodeTime(TDateTime value, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min,
                    Word& sec, Word& msec);

int DayOfWeek(TDateTime value);     // 1 = Sunday .. 7 = Saturday
Word DayOfTheWeek(TDateTime value); // 1 = Monday .. 7 = Sunday
Word YearOf(TDateTime value);
Word MonthOf(TDateTime value);
Word DayOf(TDateTime value);
Word HourOf(TDateTime value);
Word MinuteOf(TDateTime value);
Word SecondOf(TDateTime value);
Word MilliSecondOf(TDateTime value);

TDateTime Now();
TDateTime Date();
TDateTime Time();
TDateTime GetTime();

TDateTime DateOf(TDateTime value);  // midnight of the day
TDateTime TimeOf(TDateTime value);  // time of day, 0 <= t < 1
// Keeps the time of day; the day is clamped to the length of the new month.
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncYear(TDateTime value, int years = 1);
TDateTime IncWeek(TDateTime value, int weeks = 1);
TDateTime IncDay(TDateTime value, int days = 1);
TDateTime IncHour(TDateTime value, Int64 hours = 1);
TDateTime IncMinute(TDateTime value, Int64 minutes = 1);
TDateTime IncSecond(TDateTime value, Int64 seconds = 1);
TDateTime IncMilliSecond(TDateTime value, Int64 msecs = 1);
void ReplaceTime(TDateTime& value, TDateTime newTime);
void ReplaceDate(TDateTime& value, TDateTime newDate);

// Format letters: c d dd ddd dddd ddddd dddddd m mm mmm mmmm (m after h/hh is minutes) yy yyyy
// h hh n nn s ss z zzz t tt am/pm a/p ampm / : 'text' "text". Other characters are copied.
AnsiString FormatDateTime(std::string_view format, TDateTime value);
AnsiString FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings);
AnsiString DateToStr(TDateTime value);
AnsiString DateToStr(TDateTime value, const TFormatSettings& settings);
AnsiString TimeToStr(TDateTime value);
AnsiString TimeToStr(TDateTime value, const TFormatSettings& settings);
AnsiString DateTimeToStr(TDateTime value);
AnsiString DateTimeToStr(TDateTime value, const TFormatSettings& settings);

// Dates in the order of ShortDateFormat (d/m/y, m/d/y or y/m/d) with the date separator; a missing
// year is the current one, a two-digit year is placed in the century window. Times as h[:n[:s[.z]]]
// with an optional AM/PM marker. Failure: EConvertError "'%s' is not a valid date",
// "'%s' is not a valid time", "'%s' is not a valid date and time".
TDateTime StrToDate(std::string_view s);
TDateTime StrToDate(std::string_view s, const TFormatSettings& settings);
TDateTime StrToDateDef(std::string_view s, TDateTime def);
TDateTime StrToDateDef(std::string_view s, TDateTime def, const TFormatSettings& settings);
bool TryStrToDate(std::string_view s, TDateTime& value);
bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToTime(std::string_view s);
TDateTime StrToTime(std::string_view s, const TFormatSettings& settings);
TDateTime StrToTimeDef(std::string_view s, TDateTime def);
TDateTime StrToTimeDef(std::string_view s, TDateTime def, const TFormatSettings& settings);
bool TryStrToTime(std::string_view s, TDateTime& value);
bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDateTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& settings);
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def);
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def, const TFormatSettings& settings);
bool TryStrToDateTime(std::string_view s, TDateTime& value);
bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& settings);

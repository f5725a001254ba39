// Access's functions in queries (MdbFunctions.h).
#include "widgets/gridservices/MdbFunctions.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/gridservices/MdbArithmetic.h"
#include "widgets/gridservices/MdbSql.h"
#include "widgets/gridservices/MdbValues.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

// Named, not anonymous: the library's files build as one unit, and the arithmetic's helpers have
// these names too.
namespace accessfn {

// A failure of an argument, raised as the query's error with Access's words.
struct TFailure {
  // Call hands this text to sqlite3_result_error, so it is the message the query fails with.
  std::string Message;
};
// This throws out of whatever helper is running, and Call turns it into the query's error. So
// these helpers may run only below Call: SQLite is C code, and an exception must not pass through
// its frames.
[[noreturn]] void Fail(std::string Message) { throw TFailure{std::move(Message)}; }
[[noreturn]] void Mismatch() { Fail("Type mismatch"); }
[[noreturn]] void BadCall() { Fail("Invalid procedure call or argument"); }

// An argument as Access sees it.
struct TArg {
  // Kind says which field below holds the value; the others keep their defaults. A Date fills two
  // of them, RealValue with its serial and TextValue with its text, because arithmetic reads the
  // one and TextOf the other.
  enum TKind { Null, Whole, Exact, Real, Date, Text } Kind = Null;
  std::int64_t WholeValue = 0;
  TExactNumber ExactValue;
  double RealValue = 0;  // of a date: its serial
  std::string TextValue;
};

// Sorts an argument by SQLite's storage class. Integers and floats are taken as they are;
// everything else but Null is read as text, and a text in the form of the copy's dates becomes a
// Date. The functions below learn the kind of their arguments here.
TArg ArgOf(sqlite3_value* v) {
  TArg a;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return a;
    case SQLITE_INTEGER:
      a.Kind = TArg::Whole;
      a.WholeValue = sqlite3_value_int64(v);
      return a;
    case SQLITE_FLOAT:
      a.Kind = TArg::Real;
      a.RealValue = sqlite3_value_double(v);
      return a;
    default:
      break;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
  // sqlite3_value_text has to come before sqlite3_value_bytes: it may convert the value, and the
  // length wanted is that of the converted text. The length is passed on, so a zero byte inside
  // the text does not end it.
  a.TextValue.assign(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
  a.Kind = TArg::Text;
  // Only the first 19 characters, the length of "YYYY-MM-DD HH:MM:SS", are parsed for the serial.
  // A text that has the look of a date but does not parse stays Text. TextValue is kept in both
  // cases, since TextOf shows a Date from it.
  if (IsDateText(a.TextValue) && IsoDateTime(std::string_view(a.TextValue).substr(0, 19), a.RealValue)) a.Kind = TArg::Date;
  return a;
}

// A number's text as Access reads one: a point or the platform's separator.
std::optional<TExactNumber> NumberOfText(std::string Text) {
  // With a comma as the separator "1,5" is turned into "1.5" before it is parsed, and "1.5" is
  // read as well. Text is a copy, so the argument itself stays as it was.
  if (FormatSettings.DecimalSeparator != '.')
    std::replace(Text.begin(), Text.end(), FormatSettings.DecimalSeparator, '.');
  return ExactOfText(Text);
}

// The number an argument is: exact where it can be (whole numbers too), else a double.
struct TNumber {
  // Exact chooses the field that counts: ExactValue, which is Mantissa / 10^Scale, or RealValue.
  // Real() follows it, so code that needs only a double calls Real() and never picks a field
  // itself.
  bool Exact = true;
  // It matters on the way out: ResultExactOrWhole gives an SQLite integer only for a number with
  // this set, and the exact text for the others.
  bool Whole = false;  // an integer of the copy
  TExactNumber ExactValue;
  double RealValue = 0;
  double Real() const { return Exact ? ExactDouble(ExactValue) : RealValue; }
};

// Null and a text that is no number both end in "Type mismatch". A function that gives Null for
// Null must therefore test the kind before it calls this. A date counts as its serial, so a date
// and a number can be calculated together.
TNumber NumberOf(const TArg& a) {
  TNumber n;
  switch (a.Kind) {
    case TArg::Whole:
      n.Whole = true;
      n.ExactValue = {a.WholeValue, 0};
      return n;
    case TArg::Real:
    case TArg::Date:
      n.Exact = false;
      n.RealValue = a.RealValue;
      return n;
    case TArg::Text:
      if (const auto e = NumberOfText(a.TextValue)) {
        n.ExactValue = *e;
        return n;
      }
      Mismatch();
    default:
      Mismatch();
  }
}

std::int64_t WholeOf(const TArg& a) {
  const TNumber n = NumberOf(a);
  // nearbyint rounds a half to the even neighbour in the default rounding mode: 2.5 gives 2 and
  // 3.5 gives 4.
  const double r = std::nearbyint(n.Real());
  // The bounds lie just inside the 64-bit range, so the cast below is defined. The test is written
  // as a negation so that NaN, which fails each comparison, is refused too.
  if (!(r >= -9.2e18 && r <= 9.2e18)) Fail("Overflow");
  return static_cast<std::int64_t>(r);
}

// The serial of a date an argument is or names.
double DateOf(const TArg& a) {
  switch (a.Kind) {
    case TArg::Date:
    case TArg::Real:
      return a.RealValue;
    case TArg::Whole:
      return static_cast<double>(a.WholeValue);
    case TArg::Text: {
      TDateTime d = 0;
      // The platform's own reading comes first and the ISO form last, so a text that both could
      // read gets the platform's meaning.
      if (TryStrToDateTime(AnsiString(a.TextValue), d) || TryStrToDate(AnsiString(a.TextValue), d)) return d;
      double iso = 0;
      if (IsoDateTime(a.TextValue, iso)) return iso;
      Mismatch();
    }
    default:
      Mismatch();
  }
}

// Access's CStr of an argument.
std::string TextOf(const TArg& a) {
  // Null gives an empty text here. The & operator relies on that; functions that must answer Null
  // for Null test for it before they call this.
  switch (a.Kind) {
    case TArg::Whole: return std::to_string(a.WholeValue);
    case TArg::Real: return AnsiToUtf8(ValueText(TSheetValue::OfNumber(a.RealValue)));
    // A date is shown from its text, not from its serial. Whoever builds a Date argument by hand
    // must fill TextValue too, as Format does for "general date".
    case TArg::Date: {
      TStoredValue v;
      v.Kind = TStoredValue::Date;
      v.TextValue = a.TextValue;
      return AnsiToUtf8(ShownText(v));
    }
    case TArg::Text: return a.TextValue;
    default: return std::string();
  }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns. Most callers pass a
// temporary string, which is gone right after.
void ResultText(sqlite3_context* c, const std::string& s) { sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT); }
void ResultExactOrWhole(sqlite3_context* c, const TExactNumber& e, bool Whole) {
  // The mantissa is wider than 64 bits, so the range is tested before the cast. Abs of the
  // smallest 64-bit integer, for one, is 9223372036854775808, one past INT64_MAX, and leaves as
  // text instead of wrapping round.
  if (Whole && e.Scale == 0 && e.Mantissa >= INT64_MIN && e.Mantissa <= INT64_MAX) return sqlite3_result_int64(c, static_cast<std::int64_t>(e.Mantissa));
  ResultText(c, ExactText(e));
}
void ResultReal(sqlite3_context* c, double v) {
  // An infinity or a NaN from the calculation, such as Exp(1000), becomes an error here. Without
  // the test SQLite would turn a NaN into NULL, and the failure would look like a missing value.
  if (!std::isfinite(v)) Fail("Overflow");
  sqlite3_result_double(c, v);
}
// Dates leave as text like those of the copy, not as serials, so that results compare and sort
// with stored dates. A serial that StoredDateText cannot write is an overflow.
void ResultDate(sqlite3_context* c, double Serial) {
  std::string text;
  if (!StoredDateText(Serial, text)) Fail("Overflow");
  ResultText(c, text);
}
// True is -1, all bits set, so the bitwise operators work as logical ones on it: Not -1 is 0 and
// Not 0 is -1.
void ResultBool(sqlite3_context* c, bool v) { sqlite3_result_int(c, v ? -1 : 0); }

// Lengths and positions in the text functions count UTF-16 units, not bytes or characters: a
// Cyrillic letter is one unit though two bytes of UTF-8, and a character above U+FFFF is two
// units. Utf8Of is the way back.
std::u16string Units(const std::string& Utf8) { return Utf8ToWide(Utf8); }
std::string Utf8Of(std::u16string_view Units) { return WideToUtf8(Units); }

char32_t Upper(char32_t c) { return static_cast<char32_t>(g_unichar_toupper(c)); }
char32_t Lower(char32_t c) { return static_cast<char32_t>(g_unichar_tolower(c)); }
std::string MapLetters(const std::string& Utf8, char32_t (*Map)(char32_t)) {
  std::string out;
  for (std::size_t i = 0; i < Utf8.size();) {
    // DecodeUtf8 moves i past the character it reads, which is why the loop has no step of its
    // own. Each character maps to exactly one, whose UTF-8 length may differ from the original's,
    // so the text is built anew.
    const char32_t c = Map(rtl::cp1251::DecodeUtf8(Utf8, i));
    char buf[8];
    out.append(buf, static_cast<std::size_t>(g_unichar_to_utf8(c, buf)));
  }
  return out;
}

// Where Part stands in Text from From (0-based, UTF-16 units), npos for nowhere; Text compare folds
// letter case.
std::size_t Find(const std::u16string& Text, const std::u16string& Part, std::size_t From, bool TextCompare, bool Backwards) {
  // From is the first position tried when searching forwards and the last one tried when searching
  // backwards, as find and rfind take it.
  if (!TextCompare) return Backwards ? Text.rfind(Part, From) : Text.find(Part, From);
  // The search runs on folded copies, but callers cut the original text at the position found.
  // That holds only while folding leaves the lengths alone; where it does not, the search below is
  // made with letter case.
  const std::u16string t = Units(FoldedName(Utf8Of(Text))), p = Units(FoldedName(Utf8Of(Part)));
  // Folding keeps every letter of these alphabets in one unit, so positions hold.
  if (t.size() != Text.size() || p.size() != Part.size()) return Backwards ? Text.rfind(Part, From) : Text.find(Part, From);
  return Backwards ? t.rfind(p, From) : t.find(p, From);
}

bool TextCompareOf(const TArg& a) {
  const std::int64_t c = WholeOf(a);
  // 0 compares with letter case; 1 and 2 both compare without it.
  if (c != 0 && c != 1 && c != 2) BadCall();
  return c != 0;
}

// Rounds half to even at Digits after the point.
TNumber Rounded(const TNumber& n, int Digits) {
  TNumber r = n;
  if (n.Exact) {
    // A number with no more places than asked for comes back untouched, not padded with zeros.
    if (n.ExactValue.Scale <= Digits) return r;
    __int128 p = 1;
    for (int i = Digits; i < n.ExactValue.Scale; ++i) p *= 10;
    // For 2.345 at two places the mantissa is 2345, the scale 3 and p 10, so q is 234 and rest 5.
    // Twice 5 equals p, a tie, and 234 is even: the result is 2.34. For 2.355 q is 235, odd, and
    // goes up to 2.36.
    __int128 q = n.ExactValue.Mantissa / p, rest = n.ExactValue.Mantissa % p;
    const __int128 twice = (rest < 0 ? -rest : rest) * 2;
    // The direction comes from the original mantissa, because q may already be 0 and have no sign.
    // For -0.6 at no places q is 0 and rest -6; twice 6 is more than 10, so q becomes -1.
    if (twice > p || (twice == p && (q & 1))) q += n.ExactValue.Mantissa < 0 ? -1 : 1;
    r.ExactValue = {q, Digits};
    return r;
  }
  const double scale = std::pow(10.0, Digits);
  // nearbyint obeys the current rounding mode, so half to even is set for this one call. The old
  // mode is put back because the rest of the thread shares it.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  r.RealValue = std::nearbyint(n.RealValue * scale) / scale;
  std::fesetround(mode);
  return r;
}

void ResultNumber(sqlite3_context* c, const TNumber& n) {
  if (n.Exact) return ResultExactOrWhole(c, n.ExactValue, n.Whole);
  ResultReal(c, n.RealValue);
}

// Int (towards minus infinity) and Fix (towards zero) of one argument, exact where it is.
void ResultWholePart(sqlite3_context* c, sqlite3_value* v, bool Floor) {
  const TArg a = ArgOf(v);
  if (a.Kind == TArg::Null) return sqlite3_result_null(c);
  TNumber n = NumberOf(a);
  if (!n.Exact) return ResultReal(c, Floor ? std::floor(n.RealValue) : std::trunc(n.RealValue));
  __int128 p = 1;
  for (int i = 0; i < n.ExactValue.Scale; ++i) p *= 10;
  __int128 q = n.ExactValue.Mantissa / p;
  // Division of integers cuts towards zero, which is already Fix. Int must go one lower for a
  // negative number with a fraction: -7.5 is -75 with scale 1, q is -7, and Int makes it -8.
  // Without the remainder test -7.0 would become -8 as well.
  if (Floor && n.ExactValue.Mantissa % p != 0 && n.ExactValue.Mantissa < 0) --q;
  n.ExactValue = {q, 0};
  ResultNumber(c, n);
}

std::int64_t Ranged(double v, double Low, double High) {
  // The rounding comes before the range test, so for CInt 32767.4 passes as 32767, while 32767.5
  // rounds to 32768 and overflows. The negated test refuses NaN too.
  const double r = std::nearbyint(v);
  if (!(r >= Low && r <= High)) Fail("Overflow");
  return static_cast<std::int64_t>(r);
}

// Days of the proleptic calendar: year, month (1-12), day.
void Parts(double Serial, Word& y, Word& m, Word& d) { DecodeDate(std::floor(Serial + 1e-9), y, m, d); }
// The fraction of a serial counts forward from midnight even when the serial is negative, hence
// the absolute value: both 1.25 and -1.25 stand for 6:00.
double TimeOfDay(double Serial) { return std::fabs(Serial - std::trunc(Serial)); }
// The product is rounded, since a time stored as a fraction of a day rarely comes out as whole
// seconds. The remainder keeps the result within 0 to 86399: 0.999999 of a day rounds to 86400 and
// counts as 0.
int SecondsOfDay(double Serial) { return static_cast<int>(std::llround(TimeOfDay(Serial) * 86400)) % 86400; }

int Weekday(double Serial, int First) {
  // The 1e-9 of a day, under a tenth of a millisecond, lets a serial that calculation left a hair
  // below a whole day count as that day. The same amount is added wherever a day number is taken
  // from a serial.
  const int sunday = DayOfWeek(std::floor(Serial + 1e-9));  // 1 = Sunday
  // The result is 1 for the day First names and 7 for the day before it. With First 2 (Monday) a
  // Monday gives (2 - 2 + 7) % 7 + 1 = 1 and a Sunday (1 - 2 + 7) % 7 + 1 = 7.
  return (sunday - First + 7) % 7 + 1;
}

// The serial of a year, month and day, months and days past their ends carried on.
double Serial(std::int64_t Year, std::int64_t Month, std::int64_t Day) {
  // Years of two digits are windowed: 0 to 29 become 2000 to 2029 and 30 to 99 become 1930 to
  // 1999.
  if (Year >= 0 && Year < 30) Year += 2000;
  else if (Year >= 30 && Year < 100) Year += 1900;
  // Months are counted from year 0, so any month number carries into the year. Month 14 of 2024 is
  // 24301, which gives year 2025 and month 2; month 0 is 24287, which gives December 2023.
  const std::int64_t months = Year * 12 + (Month - 1);
  // The second form rounds down for a negative count, where plain division would cut towards zero
  // and leave m outside 1 to 12.
  const std::int64_t y = months >= 0 ? months / 12 : -((-months + 11) / 12);
  const std::int64_t m = months - y * 12 + 1;
  TDateTime first = 0;
  // The range of y is tested first, because the cast to Word would wrap a year outside it into one
  // that looks valid.
  if (y < 1 || y > 9999 || !TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), 1, first)) Fail("Overflow");
  // Days are simply added to the first of the month, so they may be 0, negative or past its end:
  // day 0 of March 2024 is 29 February 2024.
  return first + static_cast<double>(Day - 1);
}

double AddMonths(double Date, std::int64_t Months) {
  Word y = 0, m = 0, d = 0;
  Parts(Date, y, m, d);
  // The shift is made from the first of the month, a day every month has. Adding to the 31st
  // directly would spill into the month after.
  const double first = Serial(static_cast<std::int64_t>(y), static_cast<std::int64_t>(m) + Months, 1);
  Word y2 = 0, m2 = 0, d2 = 0;
  Parts(first, y2, m2, d2);
  const Word last = DaysInAMonth(y2, m2);
  // The day is held to the length of the new month and the time of day is kept: 31 January 2024
  // plus one month is 29 February 2024 at the same time.
  return first + std::min<Word>(d, last) - 1 + TimeOfDay(Date);
}

// A date interval's name, lower case.
std::string Interval(const TArg& a) {
  if (a.Kind != TArg::Text) BadCall();
  std::string s = a.TextValue;
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  static const char* const kIntervals[] = {"yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"};
  // Unknown names are refused here so that code further on can rely on one of these ten. DatePart
  // and DateDiff treat what is left at their end as "s", and DateAdd takes the names it does not
  // test for as days.
  if (std::none_of(std::begin(kIntervals), std::end(kIntervals), [&](const char* k) { return s == k; })) BadCall();
  return s;
}

int FirstDay(sqlite3_value** v, int Count, int At) {
  // At is the argument's place in the call. Left out or Null, it means 1, Sunday, and so does a 0
  // below; the others run to 7, Saturday.
  if (Count <= At || sqlite3_value_type(v[At]) == SQLITE_NULL) return 1;
  const std::int64_t f = WholeOf(ArgOf(v[At]));
  if (f < 0 || f > 7) BadCall();
  return f == 0 ? 1 : static_cast<int>(f);
}

// The week of the year a day falls in: weeks begin on First; the first week holds 1 January
// (FirstWeek 1), has four days of the year (2) or all seven (3).
int WeekOfYear(double Date, int First, int FirstWeek) {
  Word y = 0, m = 0, d = 0;
  Parts(Date, y, m, d);
  // Goes back from a day to the first day of its week, which may lie in the month or the year
  // before.
  auto weekStart = [&](double day) { return std::floor(day + 1e-9) - (Weekday(day, First) - 1); };
  auto firstWeekStart = [&](Word year) {
    const double jan1 = EncodeDate(year, 1, 1);
    double start = weekStart(jan1);
    // With Monday first, 1 January 2021, a Friday, lies in the week of 28 December, which has 3
    // days of the new year. Rules 2 and 3 both want more, so the first week then starts on 4
    // January.
    const double daysInYear = start + 7 - jan1;  // days of the first week in the new year
    if ((FirstWeek == 2 && daysInYear < 4) || (FirstWeek == 3 && daysInYear < 7)) start += 7;
    return start;
  };
  double start = firstWeekStart(y);
  // A day in front of the first week belongs to the last week of the year before, so the count
  // starts from that year. Under rule 2 with Monday first, 2 January 2021 counts from 30 December
  // 2019 and falls in week 53.
  if (std::floor(Date + 1e-9) < start) start = firstWeekStart(static_cast<Word>(y - 1));
  return static_cast<int>((weekStart(Date) - start) / 7) + 1;
}

// Interval must be one of the lower-case names Interval() lets through: what no test matches ends
// as seconds. First counts only for "w" and "ww", FirstWeek only for "ww", so callers after
// another part may pass 1 for both.
double DatePart(const std::string& Interval, double Date, int First, int FirstWeek) {
  Word y = 0, m = 0, d = 0;
  Parts(Date, y, m, d);
  const int s = SecondsOfDay(Date);
  if (Interval == "yyyy") return y;
  // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
  if (Interval == "q") return (m - 1) / 3 + 1;
  if (Interval == "m") return m;
  if (Interval == "y") return std::floor(Date + 1e-9) - EncodeDate(y, 1, 1) + 1;
  if (Interval == "d") return d;
  if (Interval == "w") return Weekday(Date, First);
  if (Interval == "ww") return WeekOfYear(Date, First, FirstWeek);
  if (Interval == "h") return s / 3600;
  if (Interval == "n") return s / 60 % 60;
  return s % 60;
}

// Named formats and Access's format strings, for Format.
bool DateTokens(std::string_view f) {
  // Decides whether a custom format is for a date or a number. One date letter outside quotes and
  // not after a backslash is enough: "dd.mm" is a date's, "0.00" a number's. The letter e is not
  // among them, so "0.00E+00" stays a number's.
  bool quoted = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
    if (c == '"') quoted = !quoted;
    else if (c == '\\') ++i;
    else if (!quoted && std::string_view("dmyhnswqct").find(c) != std::string_view::npos) return true;
    else if (!quoted && (f.substr(i, 5) == "AM/PM" || f.substr(i, 5) == "am/pm")) return true;
  }
  return false;
}

std::string FormatDate(double Serial, std::string Fmt) {
  // Access's n and nn are minutes, w and ww the weekday and the week, q the quarter, y the day of
  // the year; the rest reads as FormatDateTime reads it.
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < Fmt.size(); ++i) {
    const char c = Fmt[i];
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Counts how often the letter repeats from here, whatever its case. The branches that use it
    // step i on by one less than the run, since the loop adds the last step itself.
    auto run = [&](char ch) {
      std::size_t k = i;
      while (k < Fmt.size() && std::tolower(static_cast<unsigned char>(Fmt[k])) == ch) ++k;
      return k - i;
    };
    // Values worked out here go into the format in quotes. FormatDateTime then copies them as they
    // stand instead of reading them as format letters.
    auto literal = [&](const std::string& s) { out += "\"" + s + "\""; };
    if (c == '"') {
      quoted = !quoted;
      out += c;
    } else if (quoted) {
      out += c;
    } else if (c == '\\' && i + 1 < Fmt.size()) {
      literal(std::string(1, Fmt[++i]));
    } else if (l == 'n') {
      const std::size_t n = run('n');
      char buf[8];
      // For 9:05 the format "hh:nn" becomes hh:"05", and FormatDateTime fills in only the hour.
      std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", SecondsOfDay(Serial) / 60 % 60);
      literal(buf);
      i += n - 1;
    } else if (l == 'w' || l == 'q') {
      const std::size_t n = run(l);
      // There is no way to name a first day in a format string, so weeks begin on Sunday and the
      // first one holds 1 January.
      const double v = l == 'q' ? DatePart("q", Serial, 1, 1) : n >= 2 ? DatePart("ww", Serial, 1, 1) : DatePart("w", Serial, 1, 1);
      literal(std::to_string(static_cast<int>(v)));
      i += n - 1;
    } else if (l == 'y') {
      // y and yyy: the day of the year; yy and yyyy the year.
      const std::size_t n = run('y');
      // On 1 February "y" gives 32, the day of the year, while "yyyy" is passed on for
      // FormatDateTime to fill in.
      if (n == 1 || n == 3) literal(std::to_string(static_cast<int>(DatePart("y", Serial, 1, 1))));
      else out += std::string(n, 'y');
      i += n - 1;
    } else {
      out += c;
    }
  }
  return AnsiToUtf8(FormatDateTime(AnsiString(out), Serial));
}

std::string FormatNumber(double Value, std::string Fmt) {
  // "%" multiplies by 100 and stands where it is written.
  bool quoted = false;
  for (char c : Fmt) {
    if (c == '"') quoted = !quoted;
    else if (c == '%' && !quoted) {
      // The value is scaled once, at the first percent sign outside quotes, however many follow:
      // 0.125 becomes 12.5 before FormatFloat sees it.
      Value *= 100;
      break;
    }
  }
  return AnsiToUtf8(FormatFloat(AnsiString(Fmt), Value));
}

std::string Format(const TArg& a, const std::string& Fmt) {
  if (a.Kind == TArg::Null) return std::string();
  std::string named = Fmt;
  for (char& c : named) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The value as a number or a date serial; a text only where it reads as one.
  double value = 0;
  // Each kind is brought to one double first, whatever the format. So a date can take a number's
  // format and a number a date's, and the format alone decides how the value is read.
  bool numeric = a.Kind != TArg::Text;
  if (numeric) {
    // A text is tried as a number before it is tried as a date, so one that could be both is
    // formatted as a number.
    value = a.Kind == TArg::Date ? a.RealValue : NumberOf(a).Real();
  } else if (const auto e = NumberOfText(a.TextValue)) {
    value = ExactDouble(*e);
    numeric = true;
  } else {
    TDateTime d = 0;
    if (TryStrToDateTime(AnsiString(a.TextValue), d)) value = d, numeric = true;
  }
  if (Fmt.empty()) return TextOf(a);
  // What is left here is a text that is neither a number nor a date. Only the two formats that
  // change letter case can be applied to it; another one is refused rather than passed over in
  // silence.
  if (!numeric) {
    if (Fmt == "<") return MapLetters(a.TextValue, Lower);
    if (Fmt == ">") return MapLetters(a.TextValue, Upper);
    Fail("Format of a text with the format \"" + Fmt + "\" is not supported");
  }
  if (named == "general number") return AnsiToUtf8(ValueText(TSheetValue::OfNumber(value)));
  // These named formats are only short names for patterns that FormatNumber and FormatDate take,
  // so they follow the same rules as written ones.
  if (named == "fixed") return FormatNumber(value, "0.00");
  if (named == "standard") return FormatNumber(value, "#,##0.00");
  if (named == "percent") return FormatNumber(value, "0.00%");
  if (named == "scientific") return FormatNumber(value, "0.00E+00");
  if (named == "yes/no") return value != 0 ? "Yes" : "No";
  if (named == "true/false") return value != 0 ? "True" : "False";
  if (named == "on/off") return value != 0 ? "On" : "Off";
  if (named == "general date") {
    // A Date argument is built, text and all, so that TextOf shows the value just as it shows a
    // date of the copy.
    TArg d;
    d.Kind = TArg::Date;
    d.RealValue = value;
    if (!StoredDateText(value, d.TextValue)) Fail("Overflow");
    return TextOf(d);
  }
  if (named == "long date") return FormatDate(value, "dddddd");
  if (named == "short date") return FormatDate(value, "ddddd");
  if (named == "long time") return FormatDate(value, "tt");
  if (named == "short time") return FormatDate(value, "hh:nn");
  if (named == "currency" || named == "medium date" || named == "medium time")
    Fail("the format \"" + Fmt + "\" is not supported");
  return DateTokens(Fmt) ? FormatDate(value, Fmt) : FormatNumber(value, Fmt);
}

using TImpl = std::function<void(sqlite3_context*, int, sqlite3_value**)>;

// One entry of the table. AddAccessFunctions registers it once for each count of arguments from
// Least to Most, and gives SQLite the address of Impl, so an entry must neither move nor go away
// while a connection uses it.
struct TFunction {
  const char* Name;
  int Least, Most;
  TImpl Impl;
};

// Looks at the first Upto arguments, or at all when fewer were passed, without converting them.
bool NullIn(int Count, sqlite3_value** v, int Upto) {
  for (int i = 0; i < std::min(Count, Upto); ++i)
    if (sqlite3_value_type(v[i]) == SQLITE_NULL) return true;
  return false;
}

// Functions of one text argument.
TImpl OnText(std::string (*F)(const std::string&)) {
  // F is given the shown text of any kind of argument, so Trim or UCase of a number or a date
  // works on what TextOf writes for it.
  return [F](sqlite3_context* c, int, sqlite3_value** v) {
    const TArg a = ArgOf(v[0]);
    if (a.Kind == TArg::Null) return sqlite3_result_null(c);
    ResultText(c, F(TextOf(a)));
  };
}

// Functions of one number giving a double.
TImpl OnReal(double (*F)(double), bool (*Allowed)(double) = nullptr) {
  return [F, Allowed](sqlite3_context* c, int, sqlite3_value** v) {
    const TArg a = ArgOf(v[0]);
    if (a.Kind == TArg::Null) return sqlite3_result_null(c);
    const double x = NumberOf(a).Real();
    // The domain is checked before F runs, so Sqr(-1) or Log(0) is an invalid call. Otherwise the
    // NaN or infinity would be reported by ResultReal as an overflow.
    if (Allowed && !Allowed(x)) BadCall();
    ResultReal(c, F(x));
  };
}

// A date part of one date argument.
TImpl OnDate(const char* Part) {
  return [Part](sqlite3_context* c, int, sqlite3_value** v) {
    const TArg a = ArgOf(v[0]);
    if (a.Kind == TArg::Null) return sqlite3_result_null(c);
    // The two 1s are fixed because the parts this is used for, from year to second, depend on
    // neither the first day nor the first week.
    sqlite3_result_int64(c, static_cast<std::int64_t>(DatePart(Part, DateOf(a), 1, 1)));
  };
}

TImpl Refused(std::string Why) {
  // Why is copied into the function, which therefore needs nothing from the caller later. The
  // arguments are not looked at: the call fails whatever they are.
  return [Why](sqlite3_context*, int, sqlite3_value**) { Fail(Why); };
}

// Left and Right: so many UTF-16 units from the start or the end.
TImpl Ends(bool FromEnd) {
  return [FromEnd](sqlite3_context* c, int, sqlite3_value** v) {
    const TArg a = ArgOf(v[0]), n = ArgOf(v[1]);
    // The count is checked before the text, so a bad or Null count is an error even where the text
    // is Null; only with a valid count does a Null text give Null.
    if (n.Kind == TArg::Null) Fail("Invalid use of Null");
    const std::int64_t count = WholeOf(n);
    if (count < 0) BadCall();
    if (a.Kind == TArg::Null) return sqlite3_result_null(c);
    const std::u16string u = Units(TextOf(a));
    // The count is held to the length, so Left of "abc" and 10 is "abc". It also keeps the
    // subtraction for Right below from going under zero.
    const std::size_t k = static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(u.size())));
    ResultText(c, Utf8Of(std::u16string_view(u).substr(FromEnd ? u.size() - k : 0, k)));
  };
}

// Only the blank is cut, not tabs or line ends. Working on bytes is enough, because the blank's
// byte never occurs inside a longer UTF-8 character.
std::string Trimmed(const std::string& s, bool Left, bool Right) {
  std::size_t a = 0, b = s.size();
  while (Left && a < b && s[a] == ' ') ++a;
  while (Right && b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

std::string Hexadecimal(std::int64_t v, int Base) {
  // Negative numbers are written as their 32-bit two's complement: Hex(-1) is FFFFFFFF. The
  // callers hold v to -2147483648 to 4294967295, so the narrowing to 32 bits loses nothing.
  std::uint64_t u = v < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) : static_cast<std::uint64_t>(v);
  std::string out;
  // The test stands at the end so that 0 still gives one digit, "0".
  do {
    out.insert(out.begin(), "0123456789ABCDEF"[u % static_cast<unsigned>(Base)]);
    u /= static_cast<unsigned>(Base);
  } while (u);
  return out;
}

// A whole number for Mod, \ and the bitwise operators: a number rounded half to even to a Long, as
// Access rounds it ("Overflow" past a Long's range); the copy's whole numbers as they are.
std::int64_t Integral(const TArg& a) {
  // An integer of the copy skips both the rounding and the range of a Long, so large stored
  // numbers keep their bits.
  if (a.Kind == TArg::Whole) return a.WholeValue;
  // Halves go to the even neighbour, so 6.5 Mod 4 works with 6 and 7.5 Mod 4 with 8. At scale 0
  // the mantissa is the number itself, which the next line uses.
  const TNumber n = Rounded(NumberOf(a), 0);
  const double r = n.Exact ? static_cast<double>(n.ExactValue.Mantissa) : n.RealValue;
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Fail("Overflow");
  return static_cast<std::int64_t>(r);
}

// Access's bitwise operators on whole numbers, -1 and 0 for truth values. Null And 0 is 0, Null Or x
// is x where x is not 0: what Null stands for cannot change them; else Null gives Null.
enum class TBitwise { And, Or, Xor, Eqv, Imp };
TImpl Bitwise(TBitwise Op) {
  return [Op](sqlite3_context* c, int, sqlite3_value** v) {
    const TArg a = ArgOf(v[0]), b = ArgOf(v[1]);
    const bool nullA = a.Kind == TArg::Null, nullB = b.Kind == TArg::Null;
    if (nullA && nullB) return sqlite3_result_null(c);
    if (nullA || nullB) {
      if (Op == TBitwise::Xor || Op == TBitwise::Eqv) return sqlite3_result_null(c);
      // Just one side is Null here. For Xor and Eqv the unknown side can change the result
      // whatever the other is, so they have left already; for the rest the known side may settle
      // it.
      std::int64_t known = Integral(nullA ? b : a);
      // x Imp y is (Not x) Or y.
      if (Op == TBitwise::Imp && nullB) known = ~known;
      // And is settled by 0, the others by anything else. For Imp with Null on the right, 0 Imp
      // Null has known ~0 = -1 and gives -1, while -1 Imp Null has known 0 and gives Null.
      const bool decides = Op == TBitwise::And ? known == 0 : known != 0;
      return decides ? sqlite3_result_int64(c, known) : sqlite3_result_null(c);
    }
    const std::int64_t x = Integral(a), y = Integral(b);
    std::int64_t r = 0;
    switch (Op) {
      case TBitwise::And: r = x & y; break;
      case TBitwise::Or: r = x | y; break;
      case TBitwise::Xor: r = x ^ y; break;
      case TBitwise::Eqv: r = ~(x ^ y); break;
      case TBitwise::Imp: r = ~x | y; break;
    }
    sqlite3_result_int64(c, r);
  };
}

// Mod and \: whole numbers as Integral makes them, the remainder with the sign of the dividend.
TImpl Division(bool Remainder) {
  return [Remainder](sqlite3_context* c, int, sqlite3_value** v) {
    const TArg a = ArgOf(v[0]), b = ArgOf(v[1]);
    if (a.Kind == TArg::Null || b.Kind == TArg::Null) return sqlite3_result_null(c);
    const std::int64_t x = Integral(a), y = Integral(b);
    if (y == 0) Fail("Division by zero");
    // Division by -1 goes its own way: for the smallest 64-bit integer both x / -1 and x % -1 are
    // undefined in C++ and can stop the process. The remainder is 0 for any x, and the quotient is
    // -x where that fits.
    if (y == -1) {
      if (!Remainder && x == INT64_MIN) Fail("Overflow");
      return sqlite3_result_int64(c, Remainder ? 0 : -x);
    }
    sqlite3_result_int64(c, Remainder ? x % y : x / y);
  };
}

// The table is built at the first call and lives as long as the process, so the addresses
// AddAccessFunctions hands out stay good. Names are in lower case; SQLite matches them without
// regard to case, and an entry with a built-in's name and argument count takes its place.
const std::vector<TFunction>& Functions() {
  static const std::vector<TFunction> functions = {
      // Texts.
      {"len", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         // Any argument is measured by its shown text, so Len of the number 125 is 3.
         sqlite3_result_int64(c, static_cast<std::int64_t>(Units(TextOf(a)).size()));
       }},
      {"access_left", 2, 2, Ends(false)},
      {"access_right", 2, 2, Ends(true)},
      {"mid", 2, 3, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         // Null in the start or the length is an error only beside a real text; for a Null text
         // the answer is Null, given below once start and length have been checked.
         if (NullIn(n, v, n) && a.Kind != TArg::Null) Fail("Invalid use of Null");
         const std::int64_t start = WholeOf(ArgOf(v[1])), length = n == 3 ? WholeOf(ArgOf(v[2])) : INT64_MAX;
         if (start < 1 || length < 0) BadCall();
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         const std::u16string u = Units(TextOf(a));
         // A start past the end gives an empty text, not an error. This return also has to come
         // before substr, which throws when its position lies past the end.
         if (static_cast<std::uint64_t>(start) > u.size()) return ResultText(c, std::string());
         ResultText(c, Utf8Of(std::u16string_view(u).substr(static_cast<std::size_t>(start - 1),
                                                          static_cast<std::size_t>(std::min<std::int64_t>(length, static_cast<std::int64_t>(u.size()))))));
       }},
      {"ltrim", 1, 1, OnText([](const std::string& s) { return Trimmed(s, true, false); })},
      {"rtrim", 1, 1, OnText([](const std::string& s) { return Trimmed(s, false, true); })},
      {"trim", 1, 1, OnText([](const std::string& s) { return Trimmed(s, true, true); })},
      {"ucase", 1, 1, OnText([](const std::string& s) { return MapLetters(s, Upper); })},
      {"lcase", 1, 1, OnText([](const std::string& s) { return MapLetters(s, Lower); })},
      {"upper", 1, 1, OnText([](const std::string& s) { return MapLetters(s, Upper); })},
      {"lower", 1, 1, OnText([](const std::string& s) { return MapLetters(s, Lower); })},
      {"strreverse", 1, 1, OnText([](const std::string& s) {
         std::u16string u = Units(s);
         std::reverse(u.begin(), u.end());
         return Utf8Of(u);
       })},
      {"strconv", 2, 2, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         const std::int64_t how = WholeOf(ArgOf(v[1]));
         if (how < 1 || how > 3) Fail("StrConv takes 1 (upper case), 2 (lower case) or 3 (proper case) here");
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         const std::string t = TextOf(a);
         if (how != 3) return ResultText(c, MapLetters(t, how == 1 ? Upper : Lower));
         std::string out;
         // True at the start and after each character that is neither letter nor digit, so the
         // next letter is a capital: "o'neil" becomes "O'Neil". Digits do not start a word, so
         // "3rd" stays as it is.
         bool start = true;
         for (std::size_t i = 0; i < t.size();) {
           const char32_t ch = rtl::cp1251::DecodeUtf8(t, i);
           const char32_t m = start ? Upper(ch) : Lower(ch);
           char buf[8];
           out.append(buf, static_cast<std::size_t>(g_unichar_to_utf8(m, buf)));
           start = !g_unichar_isalnum(ch);
         }
         ResultText(c, out);
       }},
      {"instr", 2, 4, [](sqlite3_context* c, int n, sqlite3_value** v) {
         // InStr([start,] text, part [, compare]): with three arguments the first is the start.
         const int at = n >= 3 ? 1 : 0;
         std::int64_t start = 1;
         if (n >= 3) {
           if (sqlite3_value_type(v[0]) == SQLITE_NULL) Fail("Invalid use of Null");
           start = WholeOf(ArgOf(v[0]));
           if (start < 1) BadCall();
         }
         // Without a fourth argument letter case is ignored, unlike Replace, whose default keeps
         // to it.
         const bool text = n == 4 ? TextCompareOf(ArgOf(v[3])) : true;
         const TArg a = ArgOf(v[at]), b = ArgOf(v[at + 1]);
         if (a.Kind == TArg::Null || b.Kind == TArg::Null) return sqlite3_result_null(c);
         const std::u16string t = Units(TextOf(a)), p = Units(TextOf(b));
         // This covers an empty text too: start is at least 1, so the answer is 0 even for an
         // empty part. In a text that is not empty, an empty part is found at the start itself.
         if (static_cast<std::uint64_t>(start) > t.size()) return sqlite3_result_int(c, 0);
         const std::size_t found = Find(t, p, static_cast<std::size_t>(start - 1), text, false);
         // Positions are 0-based inside and 1-based in the answer, which leaves 0 free for "not
         // found".
         sqlite3_result_int64(c, found == std::u16string::npos ? 0 : static_cast<std::int64_t>(found) + 1);
       }},
      {"instrrev", 2, 4, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]), b = ArgOf(v[1]);
         const std::int64_t start = n >= 3 ? WholeOf(ArgOf(v[2])) : -1;
         const bool text = n == 4 ? TextCompareOf(ArgOf(v[3])) : true;
         if (start == 0 || start < -1) BadCall();
         if (a.Kind == TArg::Null || b.Kind == TArg::Null) return sqlite3_result_null(c);
         const std::u16string t = Units(TextOf(a)), p = Units(TextOf(b));
         if (start > static_cast<std::int64_t>(t.size())) return sqlite3_result_int(c, 0);
         // The last unit a match may reach; -1, also the default, stands for the end of the text.
         const std::int64_t last = start == -1 ? static_cast<std::int64_t>(t.size()) : start;
         if (static_cast<std::int64_t>(p.size()) > last) return sqlite3_result_int(c, 0);
         // The whole match must lie within the first last units, so the search begins at last less
         // the part's length. For "banana", "an" and start 4 that is 2: the "an" at index 3 would
         // end too late, and the one at index 1 gives 2.
         const std::size_t found = Find(t, p, static_cast<std::size_t>(last - static_cast<std::int64_t>(p.size())), text, true);
         sqlite3_result_int64(c, found == std::u16string::npos ? 0 : static_cast<std::int64_t>(found) + 1);
       }},
      {"strcomp", 2, 3, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]), b = ArgOf(v[1]);
         const bool text = n == 3 ? TextCompareOf(ArgOf(v[2])) : true;
         if (a.Kind == TArg::Null || b.Kind == TArg::Null) return sqlite3_result_null(c);
         const std::string x = TextOf(a), y = TextOf(b);
         const int r = text ? CompareAccessTexts(x, y) : Units(x).compare(Units(y));
         // The comparison may give any number below or above 0; Access's answer is exactly -1, 0
         // or 1.
         sqlite3_result_int(c, r < 0 ? -1 : r > 0 ? 1 : 0);
       }},
      {"replace", 3, 6, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         // A Null text is answered before the other arguments are looked at; Null in one of those
         // is an error only for a real text.
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         if (NullIn(n, v, n)) Fail("Invalid use of Null");
         const std::int64_t start = n >= 4 ? WholeOf(ArgOf(v[3])) : 1, count = n >= 5 ? WholeOf(ArgOf(v[4])) : -1;
         const bool text = n == 6 ? TextCompareOf(ArgOf(v[5])) : false;
         if (start < 1 || count < -1) BadCall();
         const std::u16string t = Units(TextOf(a)), f = Units(TextOf(ArgOf(v[1]))), w = Units(TextOf(ArgOf(v[2])));
         if (static_cast<std::uint64_t>(start) > t.size()) return ResultText(c, std::string());
         // The answer begins at start and drops what stands before it: Replace("abcabc", "a", "x",
         // 4) is "xbc".
         const std::u16string from = t.substr(static_cast<std::size_t>(start - 1));
         // An empty part would be found at the same place for ever, so the text goes back
         // unchanged before the loop.
         if (f.empty() || count == 0) return ResultText(c, Utf8Of(from));
         std::u16string out;
         std::size_t at = 0;
         for (std::int64_t done = 0; count < 0 || done < count; ++done) {
           const std::size_t k = Find(from, f, at, text, false);
           if (k == std::u16string::npos) break;
           out += from.substr(at, k - at) + w;
           // The search goes on behind the piece found, and never in the text put in: "aa"
           // replaced by "b" in "aaa" gives "ba", and a replacement that contains the part cannot
           // make the loop endless.
           at = k + f.size();
         }
         ResultText(c, Utf8Of(out + from.substr(at)));
       }},
      {"space", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         const std::int64_t n = WholeOf(a);
         // The limit is tested before anything is allocated, so a wild count in a query fails at
         // once instead of asking for gigabytes.
         if (n < 0 || n > 100'000'000) BadCall();
         ResultText(c, std::string(static_cast<std::size_t>(n), ' '));
       }},
      {"string", 2, 2, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]), ch = ArgOf(v[1]);
         if (a.Kind == TArg::Null || ch.Kind == TArg::Null) return sqlite3_result_null(c);
         const std::int64_t n = WholeOf(a);
         if (n < 0 || n > 100'000'000) BadCall();
         std::u16string unit;
         if (ch.Kind == TArg::Text) {
           unit = Units(ch.TextValue).substr(0, 1);
           if (unit.empty()) BadCall();
         } else {
           // Codes are taken modulo 256. In C++ the remainder of a negative number is negative, so
           // the next line adds 256: both 321 and -191 give 65, the letter A.
           const std::int64_t code = WholeOf(ch) % 256;
           unit = Units(AnsiToUtf8(std::string(1, static_cast<char>(code < 0 ? code + 256 : code))));
         }
         std::u16string out;
         for (std::int64_t i = 0; i < n; ++i) out += unit;
         ResultText(c, Utf8Of(out));
       }},
      {"asc", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const std::u16string u = Units(TextOf(ArgOf(v[0])));
         // Null ends here as well, since TextOf makes an empty text of it.
         if (u.empty()) BadCall();
         const AnsiString b = WideToAnsi(u.substr(0, 1));
         // A character that has no single byte in the ANSI code page is answered with the code of
         // "?".
         sqlite3_result_int(c, b.size() == 1 ? static_cast<unsigned char>(b[0]) : '?');
       }},
      {"ascw", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const std::u16string u = Units(TextOf(ArgOf(v[0])));
         if (u.empty()) BadCall();
         // The unit is read as a signed 16-bit number, so those from U+8000 on are negative:
         // U+FFFD gives -3. ChrW takes such numbers back by adding 65536.
         sqlite3_result_int(c, static_cast<std::int16_t>(u[0]));
       }},
      {"chr", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const std::int64_t n = WholeOf(ArgOf(v[0]));
         if (n < 0 || n > 255) BadCall();
         ResultText(c, AnsiToUtf8(std::string(1, static_cast<char>(n))));
       }},
      {"chrw", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const std::int64_t n = WholeOf(ArgOf(v[0]));
         if (n < -32768 || n > 65535) BadCall();
         ResultText(c, Utf8Of(std::u16string(1, static_cast<char16_t>(n < 0 ? n + 65536 : n))));
       }},
      {"val", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         // The number the text starts with: blanks passed over, a point as the separator, &H and &O.
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) Fail("Invalid use of Null");
         if (a.Kind != TArg::Text) return ResultNumber(c, NumberOf(a));
         std::string digits;
         const std::string& t = a.TextValue;
         std::size_t i = 0;
         auto skip = [&] {
           while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
         };
         skip();
         if (i + 1 < t.size() && t[i] == '&' && (t[i + 1] == 'H' || t[i + 1] == 'h' || t[i + 1] == 'O' || t[i + 1] == 'o')) {
           const int base = (t[i + 1] == 'H' || t[i + 1] == 'h') ? 16 : 8;
           std::int64_t n = 0;
           for (i += 2; i < t.size() && std::isxdigit(static_cast<unsigned char>(t[i])) && (base == 16 || (t[i] >= '0' && t[i] <= '7')); ++i)
             n = n * base + (std::isdigit(static_cast<unsigned char>(t[i])) ? t[i] - '0' : std::tolower(static_cast<unsigned char>(t[i])) - 'a' + 10);
           return sqlite3_result_int64(c, n);
         }
         bool point = false, exponent = false;
         for (; i < t.size(); ++i) {
           const char ch = t[i];
           // Blanks inside the number are passed over as well: "1 615 198 Main" reads as 1615198,
           // because only the M ends it.
           if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') continue;
           if (std::isdigit(static_cast<unsigned char>(ch)) || ((ch == '-' || ch == '+') && (digits.empty() || digits.back() == 'e'))) digits += ch;
           else if (ch == '.' && !point && !exponent) digits += ch, point = true;
           else if ((ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D') && !exponent && !digits.empty()) digits += 'e', exponent = true;
           else break;
         }
         while (!digits.empty() && (digits.back() == 'e' || digits.back() == '-' || digits.back() == '+' || digits.back() == '.')) digits.pop_back();
         // A tail that no digits followed was cut off above, as from_chars should see a whole
         // number: "1 day" collects "1e", the d being taken for an exponent, and is cut back to
         // "1". A text with no number leaves r at 0.
         double r = 0;
         // from_chars always reads a point, whatever the locale, but accepts no leading plus,
         // which is therefore stepped over.
         if (!digits.empty()) std::from_chars(digits.data() + (digits[0] == '+' ? 1 : 0), digits.data() + digits.size(), r);
         ResultReal(c, r);
       }},
      {"str", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         // A number with a point, a blank where a minus would stand and no 0 before the point.
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         if (a.Kind == TArg::Date || a.Kind == TArg::Text) return ResultText(c, TextOf(a));
         const TNumber n = NumberOf(a);
         std::string s;
         if (n.Exact) {
           s = ExactText(n.ExactValue);
           if (s.find('.') != std::string::npos) {
             // Zeros are cut only behind a point, so 100 keeps its own: "2.50" becomes "2.5", and
             // "3.00" becomes "3." and then "3".
             s.erase(s.find_last_not_of('0') + 1);
             if (s.back() == '.') s.pop_back();
           }
         } else {
           char buf[32];
           // Fifteen digits leave out the noise of binary fractions: the sum of 0.1 and 0.2 is
           // written 0.3.
           std::snprintf(buf, sizeof buf, "%.15g", n.RealValue);
           s = buf;
         }
         const bool negative = !s.empty() && s[0] == '-';
         if (negative) s.erase(0, 1);
         // The sign is taken off first so that this test sees the digits alone: 0.5 becomes " .5"
         // and -0.5 becomes "-.5".
         if (s.rfind("0.", 0) == 0) s.erase(0, 1);
         ResultText(c, (negative ? "-" : " ") + s);
       }},
      {"hex", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         // The upper bound is that of an unsigned 32-bit number, so what Hex writes for a negative
         // Long, up to FFFFFFFF, can also be given as a positive number.
         ResultText(c, Hexadecimal(Ranged(NumberOf(a).Real(), -2147483648.0, 4294967295.0), 16));
       }},
      {"oct", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         ResultText(c, Hexadecimal(Ranged(NumberOf(a).Real(), -2147483648.0, 4294967295.0), 8));
       }},
      {"format", 1, 2, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         // Without a second argument the format is empty, and Format then gives the value's plain
         // text.
         ResultText(c, Format(a, n == 2 ? TextOf(ArgOf(v[1])) : std::string()));
       }},
      {"access_cat", 2, 2, [](sqlite3_context* c, int, sqlite3_value** v) {
         // Access's &: Null joins as nothing, and two make Null.
         const TArg a = ArgOf(v[0]), b = ArgOf(v[1]);
         // Null on one side alone needs no case of its own, because TextOf makes an empty text of
         // it.
         if (a.Kind == TArg::Null && b.Kind == TArg::Null) return sqlite3_result_null(c);
         ResultText(c, TextOf(a) + TextOf(b));
       }},
      {"access_join", 2, 2, [](sqlite3_context* c, int, sqlite3_value** v) {
         // Access's + of two texts.
         const TArg a = ArgOf(v[0]), b = ArgOf(v[1]);
         if (a.Kind == TArg::Null || b.Kind == TArg::Null) return sqlite3_result_null(c);
         ResultText(c, TextOf(a) + TextOf(b));
       }},
      {"access_mod", 2, 2, Division(true)},
      {"access_intdiv", 2, 2, Division(false)},
      {"access_pow", 2, 2, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]), b = ArgOf(v[1]);
         if (a.Kind == TArg::Null || b.Kind == TArg::Null) return sqlite3_result_null(c);
         const double x = NumberOf(a).Real(), y = NumberOf(b).Real();
         // Both tests come before pow, which would answer with a NaN or an infinity; ResultReal
         // would then report an overflow and hide the real reason.
         if (x < 0 && y != std::trunc(y)) BadCall();
         if (x == 0 && y < 0) Fail("Division by zero");
         ResultReal(c, std::pow(x, y));
       }},
      {"access_and", 2, 2, Bitwise(TBitwise::And)},
      {"access_or", 2, 2, Bitwise(TBitwise::Or)},
      {"access_xor", 2, 2, Bitwise(TBitwise::Xor)},
      {"access_eqv", 2, 2, Bitwise(TBitwise::Eqv)},
      {"access_imp", 2, 2, Bitwise(TBitwise::Imp)},
      {"access_not", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         // Every bit is turned, so only -1 becomes 0: Not 5 is -6, which still counts as true.
         sqlite3_result_int64(c, ~Integral(a));
       }},
      {"nz", 1, 2, [](sqlite3_context* c, int n, sqlite3_value** v) {
         // The value is handed through as SQLite holds it, so its type is kept.
         if (sqlite3_value_type(v[0]) != SQLITE_NULL) return sqlite3_result_value(c, v[0]);
         if (n == 2) return sqlite3_result_value(c, v[1]);
         ResultText(c, std::string());
       }},
      {"iif", 3, 3, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         // Null counts as false, and a condition text that is no number is a "Type mismatch".
         // SQLite works out all three arguments before the call, so an error in the branch not
         // chosen still fails the query.
         const bool yes = a.Kind != TArg::Null && NumberOf(a).Real() != 0;
         sqlite3_result_value(c, v[yes ? 1 : 2]);
       }},
      {"switch", 2, 64, [](sqlite3_context* c, int n, sqlite3_value** v) {
         // Conditions and values come in pairs, so an odd count is refused. The first condition
         // that is neither Null nor 0 wins, and if there is none the answer is Null.
         if (n % 2) BadCall();
         for (int i = 0; i < n; i += 2) {
           const TArg a = ArgOf(v[i]);
           if (a.Kind != TArg::Null && NumberOf(a).Real() != 0) return sqlite3_result_value(c, v[i + 1]);
         }
         sqlite3_result_null(c);
       }},
      {"choose", 2, 64, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         // The index is cut, not rounded: 2.9 picks the second choice. The index itself is v[0],
         // so choice i stands at v[i] and the last one is n - 1; outside that the answer is Null.
         const double i = std::trunc(NumberOf(a).Real());
         if (i < 1 || i > n - 1) return sqlite3_result_null(c);
         sqlite3_result_value(c, v[static_cast<int>(i)]);
       }},
      {"access_isnull", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) { ResultBool(c, sqlite3_value_type(v[0]) == SQLITE_NULL); }},
      {"isnumeric", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         // A date is not numeric here, although NumberOf would take its serial.
         ResultBool(c, a.Kind == TArg::Whole || a.Kind == TArg::Real || (a.Kind == TArg::Text && NumberOfText(a.TextValue)));
       }},
      {"isdate", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         TDateTime d = 0;
         ResultBool(c, a.Kind == TArg::Date ||
                           (a.Kind == TArg::Text && (TryStrToDateTime(AnsiString(a.TextValue), d) || TryStrToDate(AnsiString(a.TextValue), d))));
       }},
      // Numbers.
      {"abs", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         TNumber n = NumberOf(a);
         // Only the field that Exact chooses is used in the end, so both may be changed. The
         // mantissa is wider than 64 bits, so even the smallest 64-bit integer can change its
         // sign.
         if (n.Exact && n.ExactValue.Mantissa < 0) n.ExactValue.Mantissa = -n.ExactValue.Mantissa;
         n.RealValue = std::fabs(n.RealValue);
         ResultNumber(c, n);
       }},
      {"sgn", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         const double x = NumberOf(a).Real();
         sqlite3_result_int(c, x > 0 ? 1 : x < 0 ? -1 : 0);
       }},
      {"int", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) { ResultWholePart(c, v[0], true); }},
      {"fix", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) { ResultWholePart(c, v[0], false); }},
      {"round", 1, 2, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         const std::int64_t digits = n == 2 ? WholeOf(ArgOf(v[1])) : 0;
         // A negative count of places is refused, which Rounded relies on: its power of ten covers
         // only digits behind the point.
         if (digits < 0 || digits > 28) BadCall();
         ResultNumber(c, Rounded(NumberOf(a), static_cast<int>(digits)));
       }},
      {"sqr", 1, 1, OnReal([](double x) { return std::sqrt(x); }, [](double x) { return x >= 0; })},
      {"exp", 1, 1, OnReal([](double x) { return std::exp(x); })},
      {"log", 1, 1, OnReal([](double x) { return std::log(x); }, [](double x) { return x > 0; })},
      {"sin", 1, 1, OnReal([](double x) { return std::sin(x); })},
      {"cos", 1, 1, OnReal([](double x) { return std::cos(x); })},
      {"tan", 1, 1, OnReal([](double x) { return std::tan(x); })},
      {"atn", 1, 1, OnReal([](double x) { return std::atan(x); })},
      // Conversions.
      {"cint", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) { sqlite3_result_int64(c, Ranged(NumberOf(ArgOf(v[0])).Real(), -32768, 32767)); }},
      {"clng", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         // Like the other number conversions this has no test for Null, which NumberOf refuses
         // with "Type mismatch".
         sqlite3_result_int64(c, Ranged(NumberOf(ArgOf(v[0])).Real(), -2147483648.0, 2147483647.0));
       }},
      {"cbyte", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) { sqlite3_result_int64(c, Ranged(NumberOf(ArgOf(v[0])).Real(), 0, 255)); }},
      {"cdbl", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) { ResultReal(c, NumberOf(ArgOf(v[0])).Real()); }},
      {"csng", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const float f = static_cast<float>(NumberOf(ArgOf(v[0])).Real());
         char buf[32];
         // to_chars writes the shortest text that stands for the float, and that text is read back
         // as a double. CSng(0.1) is thus 0.1; a plain cast would show the float's error,
         // 0.10000000149.
         const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
         ResultReal(c, std::strtod(std::string(buf, end).c_str(), nullptr));
       }},
      {"ccur", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         TNumber n = NumberOf(ArgOf(v[0]));
         if (!n.Exact) {
           // A double is made exact first, so that the rounding to four places looks at decimal
           // digits and not at a binary approximation of them.
           const auto e = ExactOfDouble(n.RealValue);
           if (!e) Fail("Overflow");
           n.Exact = true;
           n.ExactValue = *e;
         }
         n.Whole = false;
         // A tie goes to the even digit: 1.00005 has mantissa 100005 and scale 5, q is 10000 and
         // even, so the result is 1.0000.
         n = Rounded(n, 4);
         if (n.ExactValue.Scale < 4) n.ExactValue = *ExactMultiply(n.ExactValue, {1, 0});
         ResultText(c, ExactText(n.ExactValue));
       }},
      {"cdec", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         TNumber n = NumberOf(ArgOf(v[0]));
         if (!n.Exact) {
           const auto e = ExactOfDouble(n.RealValue);
           if (!e) Fail("Overflow");
           n.ExactValue = *e;
         }
         ResultText(c, ExactText(n.ExactValue));
       }},
      {"cbool", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) Fail("Invalid use of Null");
         if (a.Kind == TArg::Text) {
           // The words true and false are accepted in any letter case and with blanks around them.
           // Any other text has to be a number, or NumberOf refuses it.
           const std::string f = FoldedName(Trimmed(a.TextValue, true, true));
           if (f == "true") return ResultBool(c, true);
           if (f == "false") return ResultBool(c, false);
         }
         ResultBool(c, NumberOf(a).Real() != 0);
       }},
      {"cstr", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) Fail("Invalid use of Null");
         ResultText(c, TextOf(a));
       }},
      {"cdate", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) Fail("Invalid use of Null");
         ResultDate(c, DateOf(a));
       }},
      {"cvdate", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         // This is the one difference from CDate above: Null passes through instead of being an
         // error.
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         ResultDate(c, DateOf(a));
       }},
      // Dates.
      {"date", 0, 0, [](sqlite3_context* c, int, sqlite3_value**) { ResultDate(c, ::Date()); }},
      {"time", 0, 0, [](sqlite3_context* c, int, sqlite3_value**) { ResultDate(c, TimeOf(::Now())); }},
      {"now", 0, 0, [](sqlite3_context* c, int, sqlite3_value**) { ResultDate(c, ::Now()); }},
      {"year", 1, 1, OnDate("yyyy")},
      {"month", 1, 1, OnDate("m")},
      {"day", 1, 1, OnDate("d")},
      {"hour", 1, 1, OnDate("h")},
      {"minute", 1, 1, OnDate("n")},
      {"second", 1, 1, OnDate("s")},
      {"weekday", 1, 2, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         sqlite3_result_int(c, Weekday(DateOf(a), FirstDay(v, n, 1)));
       }},
      {"dateserial", 3, 3, [](sqlite3_context* c, int n, sqlite3_value** v) {
         if (NullIn(n, v, n)) return sqlite3_result_null(c);
         ResultDate(c, Serial(WholeOf(ArgOf(v[0])), WholeOf(ArgOf(v[1])), WholeOf(ArgOf(v[2]))));
       }},
      {"timeserial", 3, 3, [](sqlite3_context* c, int n, sqlite3_value** v) {
         if (NullIn(n, v, n)) return sqlite3_result_null(c);
         // The three parts may be negative or past their usual ends, since they are added up as
         // seconds: 1 hour and -15 minutes make 2700 seconds, or 0:45.
         const double seconds = static_cast<double>(WholeOf(ArgOf(v[0])) * 3600 + WholeOf(ArgOf(v[1])) * 60 + WholeOf(ArgOf(v[2])));
         // A time before midnight of day 0 falls on an earlier day, whose time of day counts up.
         const double days = seconds / 86400, day = std::floor(days);
         // For -6 hours days is -0.25 and day -1, so the serial is -1 - 0.75 = -1.75: the day
         // before day 0, at 18:00, as TimeOfDay reads it.
         ResultDate(c, days >= 0 ? days : day - (days - day));
       }},
      {"datevalue", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         // trunc and not floor, because the fraction of a negative serial is a time counted
         // forward: -1.75 belongs to day -1, not to day -2.
         ResultDate(c, std::trunc(DateOf(a)));
       }},
      {"timevalue", 1, 1, [](sqlite3_context* c, int, sqlite3_value** v) {
         const TArg a = ArgOf(v[0]);
         if (a.Kind == TArg::Null) return sqlite3_result_null(c);
         ResultDate(c, TimeOfDay(DateOf(a)));
       }},
      {"dateadd", 3, 3, [](sqlite3_context* c, int, sqlite3_value** v) {
         // The interval is checked before Null is looked for, so an unknown name is an error even
         // when the date is Null.
         const std::string i = Interval(ArgOf(v[0]));
         const TArg n = ArgOf(v[1]), d = ArgOf(v[2]);
         if (n.Kind == TArg::Null) Fail("Invalid use of Null");
         if (d.Kind == TArg::Null) return sqlite3_result_null(c);
         const std::int64_t k = WholeOf(n);
         const double date = DateOf(d);
         // Years, quarters and months differ in length, so they go through the calendar in
         // AddMonths; the intervals below have a fixed number of seconds.
         if (i == "yyyy") return ResultDate(c, AddMonths(date, 12 * k));
         if (i == "q") return ResultDate(c, AddMonths(date, 3 * k));
         if (i == "m") return ResultDate(c, AddMonths(date, k));
         // "y", "d" and "w" all fall to the last value and add single days; only "ww" adds whole
         // weeks.
         const double seconds = i == "ww" ? 7 * 86400.0 : i == "h" ? 3600.0 : i == "n" ? 60.0 : i == "s" ? 1.0 : 86400.0;
         ResultDate(c, date + static_cast<double>(k) * seconds / 86400);
       }},
      {"datediff", 3, 5, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const std::string i = Interval(ArgOf(v[0]));
         const TArg a = ArgOf(v[1]), b = ArgOf(v[2]);
         if (a.Kind == TArg::Null || b.Kind == TArg::Null) return sqlite3_result_null(c);
         const double x = DateOf(a), y = DateOf(b);
         const int first = FirstDay(v, n, 3);
         Word ya = 0, ma = 0, da = 0, yb = 0, mb = 0, db = 0;
         Parts(x, ya, ma, da);
         Parts(y, yb, mb, db);
         std::int64_t r = 0;
         // Numbers the hour, minute or second d falls in, with per of them to a day. The
         // difference then counts boundaries crossed, not time passed: from 10:59 to 11:01 is one
         // hour. The seconds are rounded first, so a time stored a hair below 11:00 still counts
         // as 11.
         auto at = [](double d, double per) { return static_cast<std::int64_t>(std::floor(std::floor(d + 1e-9) * per + std::llround(TimeOfDay(d) * 86400) * per / 86400)); };
         // Years, quarters and months likewise count calendar boundaries: from 31 December to 1
         // January is one year.
         if (i == "yyyy") r = yb - ya;
         else if (i == "q") r = (yb * 4 + (mb - 1) / 3) - (ya * 4 + (ma - 1) / 3);
         else if (i == "m") r = (yb * 12 + mb) - (ya * 12 + ma);
         else if (i == "y" || i == "d") r = static_cast<std::int64_t>(std::floor(y + 1e-9) - std::floor(x + 1e-9));
         else if (i == "w") r = static_cast<std::int64_t>(std::floor(y + 1e-9) - std::floor(x + 1e-9)) / 7;
         else if (i == "ww") {
           auto start = [&](double d) { return std::floor(d + 1e-9) - (Weekday(d, first) - 1); };
           // Counts the starts of weeks between the two days, so a Saturday and the Sunday after
           // it are one week apart when weeks begin on Sunday. The "w" above counts full spans of
           // seven days instead.
           r = static_cast<std::int64_t>((start(y) - start(x)) / 7);
         } else if (i == "h") r = at(y, 24) - at(x, 24);
         else if (i == "n") r = at(y, 1440) - at(x, 1440);
         else r = at(y, 86400) - at(x, 86400);
         sqlite3_result_int64(c, r);
       }},
      {"datepart", 2, 4, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const std::string i = Interval(ArgOf(v[0]));
         const TArg d = ArgOf(v[1]);
         if (d.Kind == TArg::Null) return sqlite3_result_null(c);
         int week = 1;
         if (n == 4 && sqlite3_value_type(v[3]) != SQLITE_NULL) {
           week = static_cast<int>(WholeOf(ArgOf(v[3])));
           if (week < 0 || week > 3) BadCall();
           // 0 is taken as the default, the week that holds 1 January, as FirstDay takes 0 for
           // Sunday.
           if (week == 0) week = 1;
         }
         sqlite3_result_int64(c, static_cast<std::int64_t>(DatePart(i, DateOf(d), FirstDay(v, n, 2), week)));
       }},
      {"monthname", 1, 2, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const std::int64_t m = WholeOf(ArgOf(v[0]));
         if (m < 1 || m > 12) BadCall();
         const bool shortName = n == 2 && NumberOf(ArgOf(v[1])).Real() != 0;
         ResultText(c, AnsiToUtf8(shortName ? FormatSettings.ShortMonthNames[static_cast<std::size_t>(m - 1)]
                                            : FormatSettings.LongMonthNames[static_cast<std::size_t>(m - 1)]));
       }},
      {"weekdayname", 1, 3, [](sqlite3_context* c, int n, sqlite3_value** v) {
         const std::int64_t w = WholeOf(ArgOf(v[0]));
         if (w < 1 || w > 7) BadCall();
         const bool shortName = n >= 2 && NumberOf(ArgOf(v[1])).Real() != 0;
         // w counts from the first day of the week, while the name lists start at Sunday with
         // index 0. With Monday first, day 1 gives (0 + 2 - 1) % 7 = 1, Monday.
         const std::size_t day = static_cast<std::size_t>((w - 1 + FirstDay(v, n, 2) - 1) % 7);  // 0 = Sunday
         ResultText(c, AnsiToUtf8(shortName ? FormatSettings.ShortDayNames[day] : FormatSettings.LongDayNames[day]));
       }},
  };
  return functions;
}

// SQLite's functions of Access's names that mean something else, by the argument counts it takes.
struct TRefusal {
  const char* Name;
  // -1 stands for any count. SQLite prefers a function registered for the exact count, so such an
  // entry catches only the calls that no entry of Functions() takes.
  int Arguments;
  const char* Why;
};
// Without these, calls such as Trim with two arguments would reach SQLite's own function and
// quietly give an answer Access never gives; now they fail with the reason.
constexpr TRefusal kRefusals[] = {
    {"trim", 2, "Trim takes one argument in Access"},
    {"ltrim", 2, "LTrim takes one argument in Access"},
    {"rtrim", 2, "RTrim takes one argument in Access"},
    {"log", 2, "Log takes one argument in Access (the natural logarithm)"},
    {"mod", 2, "mod() is not Access's: Access's Mod is an operator (a Mod b)"},
    // Of every count but one, which is the aggregate's (a count of -1 would take its place).
    {"min", 2, "Min takes one argument in Access, as an aggregate"},
    {"max", 2, "Max takes one argument in Access, as an aggregate"},
    {"min", 3, "Min takes one argument in Access, as an aggregate"},
    {"max", 3, "Max takes one argument in Access, as an aggregate"},
    {"min", 4, "Min takes one argument in Access, as an aggregate"},
    {"max", 4, "Max takes one argument in Access, as an aggregate"},
    {"date", -1, "Date takes no argument in Access; DateValue takes a date's text"},
    {"time", -1, "Time takes no argument in Access; TimeValue takes a time's text"},
    {"format", -1, "Format takes a value and a format in Access"},
    // Access's functions of SQLite's keywords, by their names in the copy: named as written.
    {"access_left", -1, "Left takes a text and a number of characters"},
    {"access_right", -1, "Right takes a text and a number of characters"},
    {"access_isnull", -1, "IsNull takes one argument"},
};

// The one callback SQLite knows for all functions; the user data says which of them to run. It is
// the border between C++ and SQLite's C code, where a TFailure has to end and become the query's
// error.
void Call(sqlite3_context* c, int n, sqlite3_value** v) {
  try {
    (*static_cast<const TImpl*>(sqlite3_user_data(c)))(c, n, v);
  } catch (const TFailure& f) {
    sqlite3_result_error(c, f.Message.c_str(), static_cast<int>(f.Message.size()));
  }
}

}  // namespace accessfn

void AddAccessFunctions(sqlite3* Db) {
  using namespace accessfn;
  for (const TFunction& f : Functions()) {
    // These three answer differently from one moment to the next. Marked deterministic, SQLite
    // would be free to work them out once and use the result again.
    const bool now = std::string_view(f.Name) == "date" || std::string_view(f.Name) == "time" || std::string_view(f.Name) == "now";
    const int flags = SQLITE_UTF8 | (now ? 0 : SQLITE_DETERMINISTIC);
    // Each count is registered by itself, so a wrong number of arguments is turned away before
    // Call and the functions may read v up to their Least without a test.
    for (int n = f.Least; n <= f.Most; ++n)
      sqlite3_create_function(Db, f.Name, n, flags, const_cast<TImpl*>(&f.Impl), Call, nullptr, nullptr);
  }
  // Static because SQLite keeps pointers to its elements for as long as a connection lives. It is
  // filled once, before the first address is taken: growing it later would move the elements and
  // leave those pointers hanging.
  static std::vector<TImpl> refusals;
  if (refusals.empty())
    for (const TRefusal& r : kRefusals) refusals.push_back(Refused(r.Why));
  for (std::size_t i = 0; i < std::size(kRefusals); ++i)
    sqlite3_create_function(Db, kRefusals[i].Name, kRefusals[i].Arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &refusals[i], Call, nullptr, nullptr);
}

}  // namespace office

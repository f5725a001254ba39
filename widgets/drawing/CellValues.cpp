/*
 * Sorts cell text by encoding and by number kind, and rewrites number and date text for
 * conversion. The number helpers and IsDateStr read FormatSettings at each call, so a changed
 * separator takes effect at once, while the short-date readers try fixed separators instead.
 * GetNextDate works on date values and steps a series. No function keeps state, so calls need no
 * order.
 */
#include "widgets/drawing/CellValues.h"

#include <algorithm>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsE(char c) { return c == 'E' || c == 'e'; }

// A date part for the encoder: values outside the 16-bit range become 0, which it rejects,
// instead of wrapping into a valid-looking day.
Word DatePart(long long v) { return v >= 0 && v <= 0xFFFF ? static_cast<Word>(v) : 0; }

// Splits "a<sep>b<sep>rest" at the first of "/", "." or "-" present; false when it does not parse.
bool ShortDateParts(std::string_view s, int& first, int& second, int& year) {
  // Preference goes by kind, not position: a "/" anywhere wins over an earlier ".". The second
  // separator must be the same character.
  std::size_t at = s.find('/');
  if (at == std::string_view::npos) at = s.find('.');
  if (at == std::string_view::npos) at = s.find('-');
  if (at == std::string_view::npos) return false;
  const char sep = s[at];
  if (!TryStrToInt(s.substr(0, at), first)) return false;
  s.remove_prefix(at + 1);
  at = s.find(sep);
  if (at == std::string_view::npos) return false;
  if (!TryStrToInt(s.substr(0, at), second)) return false;
  int y = 0;
  // The year is all the remaining text, so "1/2/24 10:00" fails here.
  if (!TryStrToInt(s.substr(at + 1), y)) return false;
  const Word y16 = static_cast<Word>(y);
  // Two-digit years turn at 25: 25 gives 2025, 26 gives 1926.
  year = y16 <= 25 ? y16 + 2000 : y16 + 1900;
  return true;
}

// "3/4/24" is 4 March 2024 with monthFirst and 3 April 2024 without. Text that does not split into
// three numbers gives 0.
TDateTime ShortDate(std::string_view s, bool monthFirst) {
  int a = 0, b = 0, year = 0;
  if (!ShortDateParts(s, a, b, year)) return 0;
  const int month = monthFirst ? a : b;
  const int day = monthFirst ? b : a;
  return EncodeDate(DatePart(year), DatePart(month), DatePart(day));
}

}  // namespace

TTextType TextType(std::string_view s, bool html) {
  if (s.empty()) return ttText;
  // Looked at in place: a cell's text may be megabytes long.
  auto at = [s](std::size_t i) { return i < s.size() ? s[i] : ' '; };
  if (s[0] == '=') return ttFormula;
  if (s[0] == '|' && at(1) == '\\') {
    // An encoded text whose first unit is "=" and whose second unit has a zero high byte.
    if (at(3) == '=' && at(4) == '\0') return ttFormula;
    return ttUnicode;
  }
  if (s[0] == '{' && at(1) == '\\') return ttRTF;
  // The search is case-sensitive and matches prefixes: "<BR>" counts through "<B", while
  // "<b>x</b>" counts only through its "</".
  if (html && (s.find("</") != std::string_view::npos || s.find("<B") != std::string_view::npos ||
               s.find("<I") != std::string_view::npos))
    return ttHTML;
  return ttText;
}

// One pass starts with all three number kinds possible and strikes out those a character rules
// out; the narrowest survivor wins. Positions count from 1.
TAutoType IsType(std::string_view s) {
  if (s.empty()) return atString;
  const char thousands = FormatSettings.ThousandSeparator;
  const char decimal = FormatSettings.DecimalSeparator;
  bool integer = true, isFloat = true, exponent = true, hasE = false;
  int lastThousands = -1, decimals = 0, minuses = 0;
  const int len = static_cast<int>(s.size());
  for (int i = 1; i <= len; ++i) {
    const char c = s[i - 1];
    if (c != '-' && !IsDigit(c)) integer = false;
    if (IsE(c)) {
      if (hasE) exponent = false;
      hasE = true;
    }
    // A later minus can only belong to an exponent, as in "1E-5", so the scientific reading stays
    // open.
    if (i > 1 && c == '-') integer = isFloat = false;
    if (i == 1 && IsE(c)) exponent = false;
    if (i == len && (c == '+' || c == '-' || IsE(c))) exponent = false;
    if (c != '-' && !IsDigit(c) && c != thousands && c != decimal) isFloat = false;
    if (c != '+' && c != '-' && !IsDigit(c) && !IsE(c) && c != decimal) exponent = false;
    if (c == thousands) {
      // Separators need at least two characters between them. Starting at -1 rejects one in first
      // place (1 + 1 = 2) and accepts one in second (2 + 1 = 3).
      if (i - lastThousands < 3) isFloat = false;
      lastThousands = i;
    }
    if (c == decimal) ++decimals;
    if (c == '-') ++minuses;
  }
  TAutoType result;
  if (integer) {
    result = atNumeric;
  } else {
    result = atString;
    if (isFloat && !hasE) result = atFloat;
    if (exponent && hasE) {
      result = atScientific;
      if (minuses == 2) minuses = 1;  // one for the mantissa, one for the exponent
    }
  }
  // Catches "1.2.3" with "." as decimal separator, which the character tests alone would let
  // through as a float.
  if (minuses > 1 || decimals > 1) return atString;
  return result;
}

// Tests the shape only: two separators, each with text before it. The parts need not be digits.
bool IsDateStr(std::string_view s) {
  const char sep = FormatSettings.DateSeparator;
  std::size_t at = s.find(sep);
  if (at == std::string_view::npos || at < 1) return false;
  std::string_view rest = s.substr(at + 1);
  at = rest.find(sep);
  return at != std::string_view::npos && at >= 1;
}

// With "," for thousands and "." for decimals, "(1,234.50)" becomes "-1234.50": brackets mean
// negative, and the result uses "." whatever the settings.
AnsiString RemoveSeps(std::string_view text) {
  if (text.empty()) return AnsiString();
  const char thousands = FormatSettings.ThousandSeparator;
  const char decimal = FormatSettings.DecimalSeparator;
  std::string_view s = text;
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  bool negative = !s.empty() && s.front() == '(' && s.back() == ')';
  // Drops leading signs and currency marks but remembers a minus, so "-$5" gives "-5". The last
  // character is never dropped.
  while (s.size() >= 2) {
    const char c = s.front();
    if (IsDigit(c) || IsE(c) || c == thousands || c == decimal) break;
    if (c == '-') negative = true;
    s.remove_prefix(1);
  }
  AnsiString out;
  for (char c : s) {
    // Tested first, so a "." used for thousands is removed before the branch below could keep it.
    if (c == thousands) continue;
    if (c == decimal)
      out += '.';
    else if (c == '+' || c == '-' || c == '.' || IsDigit(c) || IsE(c))
      out += c;
    else
      break;
  }
  if (negative) out.insert(out.begin(), '-');
  return out;
}

// Changes the first comma only and, unlike RemoveSeps, leaves thousands separators in place.
AnsiString FixDecimalSeparator(std::string_view s) {
  AnsiString out(s);
  if (FormatSettings.DecimalSeparator == ',') {
    std::size_t at = out.find(',');
    if (at != AnsiString::npos) out[at] = '.';
  }
  return out;
}

TDateTime StrToShortdateUS(std::string_view s) { return ShortDate(s, true); }
TDateTime StrToShortDateEU(std::string_view s) { return ShortDate(s, false); }

// A step applies when exactly one of years, months and days is non-zero; otherwise increment is
// added. Day steps keep the time of day, while year and month steps encode a bare date.
TDateTime GetNextDate(TDateTime d, Word years, Word months, Word days, TDateTime increment) {
  Word year = 0, month = 0, day = 0;
  DecodeDate(d, year, month, day);
  if (months == 0 && years == 0 && days != 0) return d + days;
  if (months == 0 && years != 0 && days == 0) return EncodeDate(DatePart(static_cast<long long>(year) + years), month, day);
  if (months != 0 && years == 0 && days == 0) {
    Word m = static_cast<Word>(month + months);
    long long y = year;
    // A step of -1 arrives as 65535, so January wraps to 0 and becomes December of the year
    // before.
    if (m == 0) {
      m = 12;
      --y;
    } else if (m > 12) {
      // November plus 3 is 14, hence February of the next year. One year is carried at most, which
      // covers steps up to 12.
      m = static_cast<Word>(m - 12);
      ++y;
    }
    return EncodeDate(DatePart(y), m, day);
  }
  return d + increment;
}

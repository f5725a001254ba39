/*
 * Converts integers, booleans and floating-point numbers to text and back. Numeric parsing funnels
 * into ParseInteger and ParseFloat, which return false on bad input; the Try functions pass that
 * on, the Def functions substitute a default and the plain ones raise EConvertError. In the other
 * direction FloatToDecimal rounds a value into a DecimalRec, and the general, fixed, currency and
 * picture formatters lay out its digits. Picture formats go through Sections and Analyse first,
 * because the number of places must be known before rounding. Separators and currency layout come
 * from the given TFormatSettings, or from FormatSettings in the shorter overloads.
 */
#include "platform/rtl/NumConv.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <limits>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Must not return: StrToInt and its kin read their result right after the check that calls this.
// The pattern has to contain "%s", since the position found is used unchecked.
[[noreturn]] void RaiseConvert(const char* pattern, std::string_view s) {
  // pattern holds one %s; built by hand so that no text can upset the formatter.
  std::string_view p(pattern);
  auto at = p.find("%s");
  throw EConvertError(AnsiString(p.substr(0, at)) + AnsiString(s) + AnsiString(p.substr(at + 2)));
}

constexpr const char* kInvalidInteger = "'%s' is not a valid integer value";
constexpr const char* kInvalidFloat = "'%s' is not a valid floating point value";
constexpr const char* kInvalidBool = "'%s' is not a valid boolean value";

// Parses the integer text; magnitude limits for positive and negative decimal values and the
// unsigned bound of hexadecimal values (which wrap into the signed type).
bool ParseInteger(std::string_view s, UInt64 posMax, UInt64 negMax, UInt64 hexMax, Int64& out) {
  std::size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  // The sign comes before any hexadecimal prefix, so "-$10" is read as -16.
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < n && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Blank text, a lone sign or a lone prefix such as "$" ends here, because at least one digit is
  // required.
  if (i >= n) return false;
  UInt64 v = 0;
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    UInt64 base = hex ? 16 : 10;
    UInt64 limit = hex ? hexMax : (negative ? negMax : posMax);
    // Tests for overflow before multiplying, so v itself cannot wrap. With limit 2147483647 and v
    // = 214748364, a next digit 7 gives (limit - 7) / 10 = 214748364 and passes, while 8 gives
    // 214748363 and is refused.
    if (v > (limit - d) / base) return false;
    v = v * base + d;
  }
  if (hex) {
    // Hexadecimal fills the bits of the type: $FFFFFFFF is -1 as a 32-bit integer.
    Int64 signedValue = hexMax == 0xFFFFFFFFull ? static_cast<Int64>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)))
                                                 : static_cast<Int64>(v);
    // Negating in unsigned arithmetic avoids signed overflow for the lowest value. "-$FFFFFFFF" as
    // a 32-bit integer is first -1 and then becomes 1.
    out = negative ? static_cast<Int64>(0ull - static_cast<UInt64>(signedValue)) : signedValue;
    // Negating -2147483648 gives 2147483648, which no longer fits 32 bits; this narrows it back
    // into the range the callers cast to.
    if (hexMax == 0xFFFFFFFFull) out = static_cast<std::int32_t>(static_cast<std::uint32_t>(out));
  } else {
    // A magnitude of 9223372036854775808 is allowed only with a minus sign. Subtracting it from an
    // unsigned zero yields the lowest Int64 without overflowing a signed type.
    out = negative ? static_cast<Int64>(0ull - v) : static_cast<Int64>(v);
  }
  return true;
}

}  // namespace

AnsiString IntToStr(Int64 value) { return std::to_string(value); }
AnsiString UIntToStr(UInt64 value) { return std::to_string(value); }

// The negative limit is one larger than the positive one, so "-2147483648" parses and "2147483648"
// does not. The caller's variable is written only on success.
bool TryStrToInt(std::string_view s, Integer& value) {
  Int64 v;
  if (!ParseInteger(s, 2147483647ull, 2147483648ull, 0xFFFFFFFFull, v)) return false;
  value = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(std::string_view s) {
  Integer v;
  if (!TryStrToInt(s, v)) RaiseConvert(kInvalidInteger, s);
  return v;
}

Integer StrToIntDef(std::string_view s, Integer def) {
  Integer v;
  return TryStrToInt(s, v) ? v : def;
}

// Hexadecimal may use all 64 bits here, so sixteen F digits give -1. On failure ParseInteger
// returns before it writes its output, so value keeps what it had.
bool TryStrToInt64(std::string_view s, Int64& value) {
  return ParseInteger(s, 9223372036854775807ull, 9223372036854775808ull, ~0ull, value);
}

Int64 StrToInt64(std::string_view s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) RaiseConvert(kInvalidInteger, s);
  return v;
}

Int64 StrToInt64Def(std::string_view s, Int64 def) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : def;
}

AnsiString BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

// A number is tried first, with the decimal separator of FormatSettings, so "0" is false and "-1"
// or "0.5" is true. Only text that is no number is compared with the two words.
bool TryStrToBool(std::string_view s, bool& value) {
  Extended f;
  if (TryStrToFloat(s, f)) {
    value = f != 0;
    return true;
  }
  if (SameText(s, "True")) value = true;
  else if (SameText(s, "False")) value = false;
  else return false;
  return true;
}

bool StrToBool(std::string_view s) {
  bool v;
  if (!TryStrToBool(s, v)) RaiseConvert(kInvalidBool, s);
  return v;
}

bool StrToBoolDef(std::string_view s, bool def) {
  bool v;
  return TryStrToBool(s, v) ? v : def;
}

// ---------------------------------------------------------------------------------------------
// Floating point to text

namespace {

constexpr int kMaxDigits = 18;  // significant decimal digits of an Extended

// The value as 0.<digits> x 10^exponent, digits without trailing zeros ("" for zero).
struct DecimalRec {
  // Position of the decimal point relative to the digits: 123.45 is digits "12345" with exponent
  // 3, and 0.05 is "5" with exponent -1.
  int exponent = 0;
  bool negative = false;
  bool nan = false;
  bool inf = false;
  // Empty for NaN and infinity as well as zero, so formatters test nan and inf before they take an
  // empty string as zero.
  std::string digits;
};

// Rounds to `precision` significant digits or to `decimals` digits after the point, whichever
// keeps fewer; ties go away from zero on the 18-digit decimal form of the value.
DecimalRec FloatToDecimal(Extended value, int precision, int decimals) {
  DecimalRec r;
  if (std::isnan(value)) {
    r.nan = true;
    return r;
  }
  // Set before the infinity test so that SpecialText can tell "-INF" from "INF".
  r.negative = value < 0;
  if (std::isinf(value)) {
    r.inf = true;
    return r;
  }
  if (value == 0) {
    r.negative = false;
    return r;
  }
  if (precision > kMaxDigits) precision = kMaxDigits;
  if (precision < 1) precision = 1;
  char buf[64];
  // One digit before the point and 17 after it make the 18 significant digits. The sign is already
  // kept in r.negative, so the absolute value is printed.
  std::snprintf(buf, sizeof buf, "%.*Le", kMaxDigits - 1, std::fabs(value));
  // buf: d.ddddddddddddddddde[+-]x
  std::string d;
  // Only digits are collected up to the 'e', so the decimal point character of the current C
  // locale does not matter.
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.push_back(*p);
  int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
  // The printed form has one digit before the point and the record has none, hence the extra one:
  // 1.2345e+02 becomes 0.12345 x 10^3.
  r.exponent = exp10 + 1;
  long keep = precision;
  // A decimals value of 9999 means no limit on decimals. Otherwise the integer digits count too:
  // 1234.567 with 2 decimals has exponent 4, so 6 digits are kept and the result is 123457, read
  // as 1234.57.
  if (decimals < 9999) keep = std::min<long>(keep, static_cast<long>(r.exponent) + decimals);
  // A negative count means that even the first digit lies below the rounding position, so the
  // value is zero: 0.004 with 1 decimal has exponent -2 and keep -1.
  if (keep < 0) {
    r.exponent = 0;
    r.negative = false;
    return r;
  }
  if (keep < static_cast<long>(d.size())) {
    // Looking at the first dropped digit alone is enough for rounding half away from zero. With
    // keep 0 that is the leading digit, so 0.06 to 1 decimal still rounds up.
    bool up = d[keep] >= '5';
    d.resize(keep);
    if (up) {
      long i = keep - 1;
      while (i >= 0 && d[i] == '9') d[i--] = '0';
      if (i >= 0) {
        ++d[i];
      } else {
        // The carry ran past the first digit. 9.99 to 1 decimal keeps "99", which turns into "00",
        // then "10" with the exponent raised from 1 to 2, that is 10.0. If no digit was kept, a
        // single "1" remains: 0.06 becomes 0.1.
        d.insert(d.begin(), '1');
        d.pop_back();
        if (d.empty()) d = "1";
        ++r.exponent;
      }
    }
  }
  while (!d.empty() && d.back() == '0') d.pop_back();
  // Reached when no digit was kept and none was carried in. Clearing the sign keeps results such
  // as "-0.00" from appearing.
  if (d.empty()) {
    r.exponent = 0;
    r.negative = false;
  }
  r.digits = std::move(d);
  return r;
}

AnsiString SpecialText(const DecimalRec& r) {
  if (r.nan) return "NAN";
  return r.negative ? "-INF" : "INF";
}

AnsiString ExponentText(int exponent, bool alwaysSign, int minDigits) {
  AnsiString out;
  if (exponent < 0) out += '-';
  else if (alwaysSign) out += '+';
  AnsiString num = std::to_string(exponent < 0 ? -exponent : exponent);
  // Pads on the left only; an exponent longer than minDigits is written in full.
  if (static_cast<int>(num.size()) < minDigits) out.append(minDigits - num.size(), '0');
  return out + num;
}

// Integer part of a rounded record, optionally grouped by thousands.
AnsiString IntegerPart(const DecimalRec& r, char thousand) {
  AnsiString digits;
  // A value below one has no integer digits in the record, yet still shows a single zero before
  // the separator.
  if (r.exponent <= 0) {
    digits = "0";
  } else {
    // The record drops trailing zeros, so places beyond its digits are filled again: "12" with
    // exponent 4 gives "1200".
    for (int i = 0; i < r.exponent; ++i)
      digits += i < static_cast<int>(r.digits.size()) ? r.digits[i] : '0';
  }
  // A zero character switches grouping off, which is how the general and fixed formats ask for
  // plain digits.
  if (!thousand) return digits;
  AnsiString out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[i];
    // Counts the digits still to come; a separator follows when that is a non-zero multiple of
    // three, so 1234567 is split after the 1 and after the 4.
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += thousand;
  }
  return out;
}

AnsiString FractionPart(const DecimalRec& r, int decimals) {
  AnsiString out;
  for (int i = 0; i < decimals; ++i) {
    // A negative index stands for a zero between the point and the first digit. For 0.05 (digits
    // "5", exponent -1) the first decimal has index -1 and the second index 0, giving "05".
    int idx = r.exponent + i;
    out += idx >= 0 && idx < static_cast<int>(r.digits.size()) ? r.digits[idx] : '0';
  }
  return out;
}

AnsiString GeneralText(Extended value, int precision, int digits, const TFormatSettings& fs) {
  if (precision > kMaxDigits) precision = kMaxDigits;
  if (precision < 1) precision = 1;
  DecimalRec r = FloatToDecimal(value, precision, 9999);
  if (r.nan || r.inf) return SpecialText(r);
  if (r.digits.empty()) return "0";
  AnsiString out = r.negative ? "-" : "";
  int len = static_cast<int>(r.digits.size());
  // Plain notation reaches down to 0.00001, whose exponent is -4, and up to as many integer digits
  // as the precision. Anything outside uses the E form, so 1E20 at precision 15 is not padded with
  // zeros.
  if (r.exponent <= precision && r.exponent >= -4) {
    if (r.exponent <= 0) {
      out += '0';
      out += fs.DecimalSeparator;
      out.append(-r.exponent, '0');
      out += r.digits;
    } else {
      out += IntegerPart(r, 0);
      if (len > r.exponent) {
        out += fs.DecimalSeparator;
        out += r.digits.substr(r.exponent);
      }
    }
    return out;
  }
  out += r.digits[0];
  if (len > 1) {
    out += fs.DecimalSeparator;
    out += r.digits.substr(1);
  }
  out += 'E';
  // The record has its point before the first digit and the text has it after, so the shown
  // exponent is one lower.
  out += ExponentText(r.exponent - 1, false, digits);
  return out;
}

// Expects the number without a sign, since the negative layouts place the minus or the parentheses
// themselves. Format values with no case of their own fall to the default layout.
AnsiString CurrencyText(AnsiString number, bool negative, const TFormatSettings& fs) {
  const AnsiString& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 0: return c + number;
      case 1: return number + c;
      case 2: return c + " " + number;
      default: return number + " " + c;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0: return "(" + c + number + ")";
    case 1: return "-" + c + number;
    case 2: return c + "-" + number;
    case 3: return c + number + "-";
    case 4: return "(" + number + c + ")";
    case 5: return "-" + number + c;
    case 6: return number + "-" + c;
    case 7: return number + c + "-";
    case 8: return "-" + number + " " + c;
    case 9: return "-" + c + " " + number;
    case 10: return number + " " + c + "-";
    case 11: return c + " " + number + "-";
    case 12: return c + " -" + number;
    case 13: return number + "- " + c;
    case 14: return "(" + c + " " + number + ")";
    default: return "(" + number + " " + c + ")";
  }
}

}  // namespace

AnsiString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                       const TFormatSettings& fs) {
  if (precision > kMaxDigits) precision = kMaxDigits;
  if (precision < 1) precision = 1;
  switch (format) {
    case ffGeneral:
      return GeneralText(value, precision, std::clamp(digits, 0, 4), fs);
    case ffExponent: {
      DecimalRec r = FloatToDecimal(value, precision, 9999);
      if (r.nan || r.inf) return SpecialText(r);
      AnsiString out = r.negative ? "-" : "";
      std::string d = r.digits;
      // With exponent 1 the subtraction below gives zero.
      if (d.empty()) r.exponent = 1;  // zero shows as 0.000E+000
      // Restores the trailing zeros that the record dropped, so the mantissa has exactly the
      // requested number of digits.
      d.resize(precision, '0');
      out += d[0];
      if (precision > 1) {
        out += fs.DecimalSeparator;
        out += d.substr(1);
      }
      out += 'E';
      out += ExponentText(r.exponent - 1, true, std::clamp(digits, 0, 4));
      return out;
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = std::clamp(digits, 0, kMaxDigits);
      // Both limits apply. 123.456 with precision 4 and 2 digits rounds to 123.5 and shows as
      // "123.50", the last zero being only filler.
      DecimalRec r = FloatToDecimal(value, precision, digits);
      if (r.nan || r.inf) return SpecialText(r);
      // More integer digits than the precision can hold: general notation instead.
      if (r.exponent > precision) return GeneralText(value, precision, 0, fs);
      AnsiString number = IntegerPart(r, format == ffFixed ? 0 : fs.ThousandSeparator);
      if (digits > 0) {
        number += fs.DecimalSeparator;
        number += FractionPart(r, digits);
      }
      if (format == ffCurrency) return CurrencyText(number, r.negative, fs);
      return r.negative ? "-" + number : number;
    }
  }
  // Reached only for a format value outside the enumerators, since each case above returns.
  return GeneralText(value, precision, digits, fs);
}

AnsiString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}

AnsiString FloatToStr(Extended value, const TFormatSettings& fs) { return GeneralText(value, 15, 0, fs); }
AnsiString FloatToStr(Extended value) { return FloatToStr(value, FormatSettings); }

// ---------------------------------------------------------------------------------------------
// Picture formats

namespace {

// Splits the format into its sections at ';' outside quotes.
std::vector<std::string_view> Sections(std::string_view f) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(f.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(f.substr(start));
  return out;
}

struct Picture {
  int intPlaces = 0;     // placeholders before the decimal point
  int minInt = 0;        // from the first '0' before the point to the point
  int fracPlaces = 0;    // placeholders after the point
  // "0.0#" gives 1 and "0.#0" gives 2, because a '0' also makes the places before it mandatory.
  int minFrac = 0;       // up to the last '0' after the point
  bool thousands = false;
  bool scientific = false;
  bool hasPoint = false;
};

bool IsExponentAt(std::string_view f, std::size_t i) {
  return i + 1 < f.size() && (f[i] == 'E' || f[i] == 'e') && (f[i + 1] == '+' || f[i + 1] == '-');
}

// Must skip quotes and stop at the exponent just as RenderSection does, or the counts would not
// match the placeholders met while rendering.
Picture Analyse(std::string_view f) {
  Picture p;
  char quote = 0;
  bool afterPoint = false;
  int firstZero = -1;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        ++p.fracPlaces;
        if (c == '0') p.minFrac = p.fracPlaces;
      } else {
        if (c == '0' && firstZero < 0) firstZero = p.intPlaces;
        ++p.intPlaces;
      }
    } else if (c == '.') {
      if (!afterPoint) {
        afterPoint = true;
        p.hasPoint = true;
      }
    } else if (c == ',') {
      p.thousands = true;
    } else if (IsExponentAt(f, i)) {
      p.scientific = true;
      break;  // the exponent's zeros are not digit places of the number
    }
  }
  // In "#,##0" the first '0' is the fourth placeholder, so firstZero is 3, intPlaces is 4 and one
  // integer digit is mandatory.
  if (firstZero >= 0) p.minInt = p.intPlaces - firstZero;
  return p;
}

AnsiString RenderSection(std::string_view f, const Picture& pic, const DecimalRec& r, bool minus,
                         int exponent, const TFormatSettings& fs) {
  // Integer digits (right-aligned on the placeholders) and fraction digits.
  std::string intDigits;
  std::string fracDigits;
  if (pic.scientific) {
    // The leading digits fill all integer places and the caller has lowered the exponent to match:
    // 12345 in "00.0E+0" becomes digits "123", shown as "12.3E+3".
    int ip = pic.intPlaces;
    for (int i = 0; i < ip; ++i) intDigits += i < static_cast<int>(r.digits.size()) ? r.digits[i] : '0';
    for (int i = ip; i < static_cast<int>(r.digits.size()); ++i) fracDigits += r.digits[i];
    if (r.digits.empty()) intDigits = ip > 0 ? std::string(ip, '0') : std::string();
    // Leading zeros of the integer part are optional places like any other.
    std::size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
  } else {
    if (r.exponent > 0)
      for (int i = 0; i < r.exponent; ++i)
        intDigits += i < static_cast<int>(r.digits.size()) ? r.digits[i] : '0';
    for (int i = std::max(r.exponent, 0); i < static_cast<int>(r.digits.size()); ++i) fracDigits += r.digits[i];
    // Puts back the zeros between the point and the first digit: 0.05 has exponent -1, so "5"
    // becomes "05".
    if (r.exponent < 0) fracDigits.insert(0, -r.exponent, '0');
  }
  int minInt = pic.minInt;
  if (pic.scientific && minInt == 0 && intDigits.empty()) minInt = 1;  // "#.##E+0" of 0 is "0E+0"
  // Mandatory places are padded on the left, so 7 in "000" shows as "007".
  if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
  while (static_cast<int>(fracDigits.size()) < pic.minFrac) fracDigits += '0';
  if (static_cast<int>(fracDigits.size()) > pic.fracPlaces) fracDigits.resize(pic.fracPlaces);
  while (static_cast<int>(fracDigits.size()) > pic.minFrac && fracDigits.back() == '0') fracDigits.pop_back();

  AnsiString out;
  // The sign goes before everything in the section, including literal text ahead of the first
  // digit.
  if (minus) out += '-';
  const int nInt = static_cast<int>(intDigits.size());
  auto putIntDigit = [&](int idx) {  // idx into intDigits
    out += intDigits[idx];
    int pos = nInt - idx;  // 1 = units
    if (pic.thousands && pos > 1 && (pos - 1) % 3 == 0) out += fs.ThousandSeparator;
  };
  int intSeen = 0, fracSeen = 0;
  bool afterPoint = false;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
      else out += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '0' || c == '#') {
      if (!afterPoint) {
        int pos = pic.intPlaces - intSeen;  // place value of this placeholder
        if (intSeen == 0) {
          // The first placeholder also takes the digits that have no place of their own, so no
          // integer digit is lost. 1234 in "0-00" writes "12" here, then the dash and "34".
          for (int k = 0; k < nInt - pos + 1 && k < nInt; ++k) putIntDigit(k);
        } else {
          int idx = nInt - pos;
          // With fewer digits than places the index is negative and an optional place prints
          // nothing.
          if (idx >= 0 && idx < nInt) putIntDigit(idx);
        }
        ++intSeen;
      } else {
        if (fracSeen < static_cast<int>(fracDigits.size())) out += fracDigits[fracSeen];
        ++fracSeen;
      }
    } else if (c == '.') {
      if (!afterPoint) {
        // Digits of an integer part with no placeholders before the point still show.
        if (intSeen == 0)
          for (int k = 0; k < nInt; ++k) putIntDigit(k);
        intSeen = std::max(intSeen, 1);
        afterPoint = true;
        // The separator depends on the digits left after trimming, so 5 in "0.##" shows as "5"
        // without a trailing point.
        if (!fracDigits.empty()) out += fs.DecimalSeparator;
      }
    } else if (c == ',') {
      // only switches grouping on
    } else if (pic.scientific && IsExponentAt(f, i)) {
      out += f[i];
      bool alwaysSign = f[i + 1] == '+';
      i += 2;
      int zeros = 0;
      while (i < f.size() && f[i] == '0') {
        ++zeros;
        ++i;
      }
      // The zero-counting loop stops one past the last zero; stepping back makes i the last
      // character used, from which the copying below continues.
      --i;
      out += ExponentText(exponent, alwaysSign, std::min(zeros, 4));
      // The rest of the section after the exponent is copied as text.
      for (std::size_t k = i + 1; k < f.size(); ++k) {
        char t = f[k];
        if (quote) {
          if (t == quote) quote = 0;
          else out += t;
        } else if (t == '"' || t == '\'') {
          quote = t;
        } else {
          out += t;
        }
      }
      break;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

AnsiString FormatFloat(std::string_view format, Extended value, const TFormatSettings& fs) {
  // NaN and infinity have no digits to place, so they bypass the picture altogether.
  if (std::isnan(value) || std::isinf(value)) return FloatToStrF(value, ffGeneral, 15, 0, fs);
  auto sections = Sections(format);
  std::string_view f = sections[0];
  bool negativeSection = false;
  // An empty section counts as absent: with "0;;zero", -5 falls back to the first section and
  // keeps its minus sign.
  if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
    f = sections[1];
    // The section is expected to mark negative values itself, so no automatic sign is added: -5 in
    // "0;(0)" gives "(5)".
    negativeSection = true;
  } else if (value == 0 && sections.size() > 2 && !sections[2].empty()) {
    f = sections[2];
  }
  if (f.empty()) return FloatToStrF(value, ffGeneral, 15, 0, fs);

  Picture pic = Analyse(f);
  DecimalRec r;
  int exponent = 0;
  if (pic.scientific) {
    int precision = std::clamp(pic.intPlaces + pic.fracPlaces, 1, kMaxDigits);
    r = FloatToDecimal(value, precision, 9999);
    // All integer places are filled with digits, so the exponent shrinks by their number. Zero
    // keeps exponent 0.
    if (!r.digits.empty()) exponent = r.exponent - pic.intPlaces;
  } else {
    r = FloatToDecimal(value, kMaxDigits, pic.fracPlaces);
    // More than 18 integer digits could only be filled up with zeros, so general notation is used
    // instead.
    if (r.exponent > kMaxDigits) return FloatToStrF(value, ffGeneral, 15, 0, fs);
  }
  // A value that rounds to zero takes the zero section.
  if (r.digits.empty() && value != 0 && sections.size() > 2 && !sections[2].empty()) {
    f = sections[2];
    // The picture must be analysed again because the zero section has its own placeholders; the
    // record can stay, as it holds no digits.
    pic = Analyse(f);
    negativeSection = true;  // no sign on zero
  }
  bool minus = r.negative && !negativeSection && !r.digits.empty();
  return RenderSection(f, pic, r, minus, exponent, fs);
}

AnsiString FormatFloat(std::string_view format, Extended value) {
  return FormatFloat(format, value, FormatSettings);
}

// ---------------------------------------------------------------------------------------------
// Text to floating point

namespace {

locale_t CLocale() {
  // Created once on first use and kept for the whole run, so that parsing does not depend on the
  // process locale.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

bool ParseFloat(std::string_view s, Extended& value, char decimal) {
  std::size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  // Collects a cleaned copy with '.' as the decimal point, which is the form the "C" locale
  // expects whatever separator the settings use.
  std::string buf;
  if (i < n && (s[i] == '+' || s[i] == '-')) buf += s[i++];
  int mantissaDigits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    buf += s[i++];
    ++mantissaDigits;
  }
  if (i < n && s[i] == decimal) {
    buf += '.';
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      buf += s[i++];
      ++mantissaDigits;
    }
  }
  // Digits on either side of the separator are enough, so "5" followed by the separator is
  // accepted, but the separator alone is not.
  if (mantissaDigits == 0) return false;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    buf += 'e';
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) buf += s[i++];
    int expDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      buf += s[i++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  while (i < n && s[i] == ' ') ++i;
  if (i != n) return false;
  errno = 0;
  char* end = nullptr;
  long double v = strtold_l(buf.c_str(), &end, CLocale());
  if (end != buf.c_str() + buf.size()) return false;
  // Only digits, a sign, a point and an exponent reach the conversion, so an infinite result can
  // only come from a number that is too large.
  if (std::isinf(v)) return false;  // overflow
  value = v;
  return true;
}

}  // namespace

bool TryStrToFloat(std::string_view s, Extended& value, const TFormatSettings& fs) {
  return ParseFloat(s, value, fs.DecimalSeparator);
}
bool TryStrToFloat(std::string_view s, Extended& value) { return TryStrToFloat(s, value, FormatSettings); }

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
  Extended v;
  if (!ParseFloat(s, v, fs.DecimalSeparator)) return false;
  // Checked in Extended before narrowing, so that text valid for Extended but beyond double is
  // refused instead of converted. Loss of precision is accepted.
  if (std::fabs(v) > static_cast<Extended>(std::numeric_limits<double>::max())) return false;
  value = static_cast<double>(v);
  return true;
}
bool TryStrToFloat(std::string_view s, double& value) { return TryStrToFloat(s, value, FormatSettings); }

bool TryStrToFloat(std::string_view s, float& value, const TFormatSettings& fs) {
  Extended v;
  if (!ParseFloat(s, v, fs.DecimalSeparator)) return false;
  // The same range check with the float limit: "1e39" parses as Extended but fails here, and value
  // stays unchanged.
  if (std::fabs(v) > static_cast<Extended>(std::numeric_limits<float>::max())) return false;
  value = static_cast<float>(v);
  return true;
}
bool TryStrToFloat(std::string_view s, float& value) { return TryStrToFloat(s, value, FormatSettings); }

Extended StrToFloat(std::string_view s, const TFormatSettings& fs) {
  Extended v;
  if (!ParseFloat(s, v, fs.DecimalSeparator)) RaiseConvert(kInvalidFloat, s);
  return v;
}
Extended StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings); }

Extended StrToFloatDef(std::string_view s, Extended def, const TFormatSettings& fs) {
  Extended v;
  // v is read only after a successful parse, since a failed one leaves it unset.
  return ParseFloat(s, v, fs.DecimalSeparator) ? v : def;
}
Extended StrToFloatDef(std::string_view s, Extended def) { return StrToFloatDef(s, def, FormatSettings); }

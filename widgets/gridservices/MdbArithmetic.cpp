// Exact arithmetic of currency and decimal values in queries (MdbArithmetic.h).
#include "widgets/gridservices/MdbArithmetic.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "widgets/gridservices/MdbValues.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

using u128 = unsigned __int128;

constexpr int kMaxDigits = 38;      // what a 128-bit mantissa always holds
constexpr int kDecimalDigits = 28;  // Access's decimal: digits after the point, significant digits

// 10^n for n from 0 to 38.
constexpr auto kPowers10 = [] {
  std::array<u128, kMaxDigits + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= kMaxDigits; ++i) p[i] = p[i - 1] * 10;
  return p;
}();
// Does no range check of its own: n must be 0 to 38, which callers test or keep to by a constant.
// Even 10^38 lies below 2^127 (about 1.7 x 10^38), so the casts to signed __int128 below lose
// nothing.
u128 Power10(int n) { return kPowers10[static_cast<std::size_t>(n)]; }

// Negates in unsigned arithmetic, since the lowest __int128 has no positive counterpart and
// negating it as signed would overflow.
u128 Magnitude(__int128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

// Multiplies by 10^By to bring a mantissa to a larger scale. False when the power is outside the
// table or the product leaves 128 bits; Out must not be used then.
bool Scaled(__int128 Value, int By, __int128& Out) {
  if (By < 0 || By > kMaxDigits) return false;
  return !__builtin_mul_overflow(Value, static_cast<__int128>(Power10(By)), &Out);
}

// Divides the mantissa by 10^By, rounding half to even.
__int128 RoundedDown(__int128 Value, int By) {
  // Past 10^38 the power has no place in 128 bits, and any mantissa (below 2 x 10^38) rounds to 0.
  if (By > kMaxDigits) return 0;
  const __int128 p = static_cast<__int128>(Power10(By));
  // The quotient is cut towards 0 and the remainder carries Value's sign, so magnitudes are
  // compared and the step goes away from 0. By one digit, 25 gives 2 (a tie, 2 is even), 35 gives
  // 4 and -35 gives -4.
  __int128 q = Value / p, r = Value % p;
  const u128 twice = Magnitude(r) * 2, whole = Magnitude(p);
  if (twice > whole || (twice == whole && (q & 1))) q += Value < 0 ? -1 : 1;
  return q;
}

}  // namespace

// Reads blanks, sign, digits, point, digits and exponent in one pass, i being the position all
// steps share. Number is overwritten even when the result is false, so its parts count only after
// true.
bool ScanNumber(std::string_view s, TNumberText& n) {
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  };
  auto digit = [&] { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  blanks();
  n = TNumberText();
  n.Negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  // Point grows only here, so it counts the digits before the point: "12.5" gives "125" with 2,
  // ".5" gives "5" with 0.
  for (; digit(); ++i, ++n.Point) n.Digits += s[i];
  if (i < s.size() && s[i] == '.')
    for (++i; digit(); ++i) n.Digits += s[i];
  // One digit on either side of the point is enough ("5." and ".5" pass); a lone sign or point is
  // no number.
  if (n.Digits.empty()) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const bool down = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (!digit()) return false;
    // The cap keeps a very long exponent from overflowing; anything near it is far outside the
    // scales ExactOfText accepts.
    for (; digit(); ++i) n.Exponent = std::min<long long>(n.Exponent * 10 + (s[i] - '0'), 1'000'000'000);
    if (down) n.Exponent = -n.Exponent;
  }
  blanks();
  // Text left over makes the whole no number: "12 kg" stops at the "k".
  return i == s.size();
}

std::optional<TExactNumber> ExactOfText(std::string_view s) {
  TNumberText text;
  if (!ScanNumber(s, text)) return std::nullopt;
  u128 mantissa = 0;
  int significant = 0;
  for (const char c : text.Digits) {
    // Leading zeros do not count towards the 38 digits; zeros after the first other digit do, also
    // trailing ones. With at most 38 digits the mantissa stays below 10^38 and fits the signed
    // type.
    if (mantissa != 0 || c != '0') ++significant;
    if (significant > kMaxDigits) return std::nullopt;
    mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
  }
  // Digits after the point less the exponent: "12.5e3" has 3 - 2 - 3 = -2, so 125 is multiplied by
  // 100 below and becomes 12500 at scale 0. "12.50" stays 1250 at scale 2, its trailing zero kept.
  const long long scale = static_cast<long long>(text.Digits.size()) - text.Point - text.Exponent;
  if (scale > kMaxDigits || scale < -kMaxDigits) return std::nullopt;
  TExactNumber n{static_cast<__int128>(mantissa), static_cast<int>(scale)};
  if (mantissa == 0) n.Scale = std::max(n.Scale, 0);
  if (n.Scale < 0) {
    if (!Scaled(n.Mantissa, -n.Scale, n.Mantissa)) return std::nullopt;
    n.Scale = 0;
  }
  if (text.Negative) n.Mantissa = -n.Mantissa;
  return n;
}

// to_chars without a precision writes the shortest text that reads back as the same double,
// perhaps with an exponent, which ScanNumber takes. A value such as 1e300 gives nothing, as its
// scale is out of range; Arithmetic then computes in doubles.
std::optional<TExactNumber> ExactOfDouble(double Value) {
  if (!std::isfinite(Value)) return std::nullopt;
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, Value).ptr;
  return ExactOfText(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

std::string ExactText(const TExactNumber& Value) {
  return DecimalText(Value.Mantissa < 0, Magnitude(Value.Mantissa), static_cast<unsigned>(std::max(Value.Scale, 0)));
}

// Goes through the digits, as a 128-bit mantissa may hold more of them than a double can before
// any division by the power of ten.
double ExactDouble(const TExactNumber& Value) { return std::strtod(ExactText(Value).c_str(), nullptr); }

// Both mantissas are brought to the larger scale first: 1.5 + 0.25 becomes 150 + 25 = 175 at scale
// 2. The operands are copies, so they can be rescaled in place.
std::optional<TExactNumber> ExactAdd(TExactNumber A, TExactNumber B) {
  const int scale = std::max(A.Scale, B.Scale);
  if (!Scaled(A.Mantissa, scale - A.Scale, A.Mantissa) || !Scaled(B.Mantissa, scale - B.Scale, B.Mantissa)) return std::nullopt;
  TExactNumber sum{0, scale};
  if (__builtin_add_overflow(A.Mantissa, B.Mantissa, &sum.Mantissa)) return std::nullopt;
  return sum;
}

std::optional<TExactNumber> ExactMultiply(const TExactNumber& A, const TExactNumber& B) {
  // The scales add up: 1.25 x 0.5 is 125 x 5 = 625 at scale 3, or 0.625. The full product must fit
  // 128 bits before digits past the 28th are rounded off.
  TExactNumber product{0, A.Scale + B.Scale};
  if (__builtin_mul_overflow(A.Mantissa, B.Mantissa, &product.Mantissa)) return std::nullopt;
  if (product.Scale > kDecimalDigits) {
    product.Mantissa = RoundedDown(product.Mantissa, product.Scale - kDecimalDigits);
    product.Scale = kDecimalDigits;
  }
  return product;
}

std::optional<TExactNumber> ExactDivide(const TExactNumber& A, const TExactNumber& B, bool Rounded) {
  if (B.Mantissa == 0) return std::nullopt;
  // Both at one scale, the quotient digit by digit: the remainder times 10 must stay in 128 bits.
  const int scale = std::max(A.Scale, B.Scale);
  __int128 a = 0, b = 0;
  if (!Scaled(A.Mantissa, scale - A.Scale, a) || !Scaled(B.Mantissa, scale - B.Scale, b)) return std::nullopt;
  // Long division on magnitudes, the sign put back at the end. A remainder is smaller than the
  // divisor, so a divisor below 10^37 keeps the remainder times 10 below 10^38.
  const u128 divisor = Magnitude(b), limit = Power10(kMaxDigits - 1);
  if (divisor >= limit) return std::nullopt;
  u128 q = Magnitude(a) / divisor, r = Magnitude(a) % divisor;
  int digits = 0;  // after the point
  // Access's decimal: at most 28 digits after the point and 28 significant ones (q below 10^27 has
  // fewer than 28).
  const u128 significant = Power10(kDecimalDigits - 1);
  // Each turn brings one digit: 7 / 2 starts with q = 3, r = 1 and ends with q = 35, digits = 1,
  // or 3.5. 100 / 3 stops after 26 digits, when q has 28 in all.
  while (r != 0 && digits < kDecimalDigits && q < significant) {
    if (q >= limit) return std::nullopt;
    r *= 10;
    q = q * 10 + r / divisor;
    r %= divisor;
    ++digits;
  }
  // A remainder here means the quotient did not end within the digits allowed. Without Rounded the
  // caller gets nothing and can turn to doubles.
  if (r != 0) {
    if (!Rounded) return std::nullopt;
    const u128 twice = r * 2;
    if (twice > divisor || (twice == divisor && (q & 1))) ++q;
  }
  const bool negative = (a < 0) != (b < 0);
  return TExactNumber{negative ? -static_cast<__int128>(q) : static_cast<__int128>(q), digits};
}

namespace {

// An operand as the arithmetic takes it.
struct TOperand {
  enum TKind { Null, Whole, Exact, Real, Date, Text } Kind = Null;
  std::int64_t WholeValue = 0;
  TExactNumber ExactValue;  // of a whole number too
  double RealValue = 0;     // of a date: its day number
  std::string_view TextValue;
};

// Sorts a value by its storage class, and a text by the first reading that fits: exact number,
// date, number only a double can take, plain text.
TOperand OperandOf(sqlite3_value* v) {
  TOperand o;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return o;
    case SQLITE_INTEGER:
      o.Kind = TOperand::Whole;
      o.WholeValue = sqlite3_value_int64(v);
      o.ExactValue = {o.WholeValue, 0};
      return o;
    case SQLITE_FLOAT:
      o.Kind = TOperand::Real;
      o.RealValue = sqlite3_value_double(v);
      return o;
    default:
      break;
  }
  // The text is asked for before its byte count, so that the count is that of the UTF-8 form just
  // made.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
  o.TextValue = std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
  if (const auto exact = ExactOfText(o.TextValue)) {
    o.Kind = TOperand::Exact;
    o.ExactValue = *exact;
  } else if (IsDateText(o.TextValue) && IsoDateTime(o.TextValue.substr(0, 19), o.RealValue)) {
    o.Kind = TOperand::Date;
  } else {
    // Reached by numbers ExactOfText turns down, such as "1e300" or one of more than 38 digits.
    // strtod needs a terminated copy and must read it to its end, else the operand is Text.
    char* end = nullptr;
    const std::string copy(o.TextValue);
    o.RealValue = std::strtod(copy.c_str(), &end);
    o.Kind = !copy.empty() && *end == '\0' ? TOperand::Real : TOperand::Text;
  }
  return o;
}

// Callers rule out Null and Text operands first, for which the value returned would mean nothing.
double RealOf(const TOperand& o) {
  return o.Kind == TOperand::Whole ? static_cast<double>(o.WholeValue) : o.Kind == TOperand::Exact ? ExactDouble(o.ExactValue) : o.RealValue;
}

// The result is a text of digits, which OperandOf reads as Exact again, so nested operators stay
// exact. SQLITE_TRANSIENT makes SQLite copy it before the local string goes.
void ResultExact(sqlite3_context* c, const TExactNumber& v) {
  const std::string text = ExactText(v);
  sqlite3_result_text(c, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void ResultReal(sqlite3_context* c, double v) {
  if (std::isfinite(v)) sqlite3_result_double(c, v);
  else sqlite3_result_error(c, "Overflow", -1);
}

// A date as the copy writes dates; days beyond the years 1 to 9999 are an overflow.
void ResultDate(sqlite3_context* c, double Days) {
  std::string text;
  if (!StoredDateText(Days, text)) return sqlite3_result_error(c, "Overflow", -1);
  sqlite3_result_text(c, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

enum class TOp { Add, Subtract, Multiply, Divide };

// The kinds are settled in a fixed order: NULL, texts, dates, whole numbers, exact decimals,
// doubles. Each step relies on the earlier ones having returned, so the numeric part sees only
// Whole, Exact and Real.
void Arithmetic(sqlite3_context* c, TOp Op, sqlite3_value* A, sqlite3_value* B) {
  const TOperand a = OperandOf(A), b = OperandOf(B);
  if (a.Kind == TOperand::Null || b.Kind == TOperand::Null) return sqlite3_result_null(c);
  if (a.Kind == TOperand::Text || b.Kind == TOperand::Text) {
    if (Op == TOp::Add && a.Kind == TOperand::Text && b.Kind == TOperand::Text) {
      const std::string joined = std::string(a.TextValue) + std::string(b.TextValue);
      return sqlite3_result_text(c, joined.data(), static_cast<int>(joined.size()), SQLITE_TRANSIENT);
    }
    return sqlite3_result_error(c, "Type mismatch: a text that is no number in arithmetic", -1);
  }
  // Dates: a date and a number of days, or the days between two dates.
  if (a.Kind == TOperand::Date || b.Kind == TOperand::Date) {
    if (Op == TOp::Subtract && a.Kind == TOperand::Date && b.Kind == TOperand::Date) return ResultReal(c, a.RealValue - b.RealValue);
    if (Op == TOp::Add && a.Kind == TOperand::Date && b.Kind != TOperand::Date) return ResultDate(c, a.RealValue + RealOf(b));
    if (Op == TOp::Add && b.Kind == TOperand::Date && a.Kind != TOperand::Date) return ResultDate(c, b.RealValue + RealOf(a));
    if (Op == TOp::Subtract && a.Kind == TOperand::Date) return ResultDate(c, a.RealValue - RealOf(b));
    return sqlite3_result_error(c, "Type mismatch: a date multiplied, divided or taken from a number", -1);
  }
  // Division is left out because whole numbers may have a fractional quotient. A result past 64
  // bits falls through to the exact path: 9223372036854775807 + 1 comes back as the text
  // "9223372036854775808".
  if (a.Kind == TOperand::Whole && b.Kind == TOperand::Whole && Op != TOp::Divide) {
    std::int64_t r = 0;
    const bool over = Op == TOp::Add        ? __builtin_add_overflow(a.WholeValue, b.WholeValue, &r)
                      : Op == TOp::Subtract ? __builtin_sub_overflow(a.WholeValue, b.WholeValue, &r)
                                            : __builtin_mul_overflow(a.WholeValue, b.WholeValue, &r);
    if (!over) return sqlite3_result_int64(c, r);
  }
  const bool exact = a.Kind == TOperand::Exact || b.Kind == TOperand::Exact;
  const bool whole = a.Kind == TOperand::Whole && b.Kind == TOperand::Whole;
  if (exact || whole) {
    // A double beside an exact decimal may have no exact form (1e300); then r stays empty and the
    // doubles below take over.
    auto exactOf = [](const TOperand& o) { return o.Kind == TOperand::Real ? ExactOfDouble(o.RealValue) : std::optional(o.ExactValue); };
    const auto x = exactOf(a), y = exactOf(b);
    if (Op == TOp::Divide && y && y->Mantissa == 0) return sqlite3_result_error(c, "Division by zero", -1);
    std::optional<TExactNumber> r;
    if (x && y) {
      TExactNumber negated = *y;
      negated.Mantissa = -negated.Mantissa;
      // Division rounds only if an exact decimal took part: whole 1 / 3 gives nothing here and
      // ends as a double, while a currency 1 / 3 gives 28 digits.
      r = Op == TOp::Add        ? ExactAdd(*x, *y)
          : Op == TOp::Subtract ? ExactAdd(*x, negated)
          : Op == TOp::Multiply ? ExactMultiply(*x, *y)
                                : ExactDivide(*x, *y, exact);
    }
    if (r) {
      // Whole numbers stay whole where they divide evenly.
      if (whole && r->Scale == 0 && r->Mantissa >= INT64_MIN && r->Mantissa <= INT64_MAX)
        return sqlite3_result_int64(c, static_cast<std::int64_t>(r->Mantissa));
      return ResultExact(c, *r);
    }
  }
  // Two doubles, or operands whose exact result did not fit. The divisor is tested first so that
  // the query names a division by zero, not an overflow.
  const double x = RealOf(a), y = RealOf(b);
  if (Op == TOp::Divide && y == 0) return sqlite3_result_error(c, "Division by zero", -1);
  ResultReal(c, Op == TOp::Add ? x + y : Op == TOp::Subtract ? x - y : Op == TOp::Multiply ? x * y : x / y);
}

// SQLite's callback has no place for the operator, so each one gets its own function. Registration
// with two arguments guarantees v[0] and v[1].
template <TOp Op>
void Binary(sqlite3_context* c, int, sqlite3_value** v) {
  Arithmetic(c, Op, v[0], v[1]);
}

void Negate(sqlite3_context* c, int, sqlite3_value** v) {
  const TOperand a = OperandOf(v[0]);
  switch (a.Kind) {
    case TOperand::Null: return sqlite3_result_null(c);
    case TOperand::Whole:
      // The lowest 64-bit number has no positive counterpart in 64 bits; it is negated in 128 bits
      // and returned as text.
      if (a.WholeValue != INT64_MIN) return sqlite3_result_int64(c, -a.WholeValue);
      return ResultExact(c, {-a.ExactValue.Mantissa, 0});
    case TOperand::Exact: return ResultExact(c, {-a.ExactValue.Mantissa, a.ExactValue.Scale});
    case TOperand::Real: return ResultReal(c, -a.RealValue);
    // Takes dates as well as texts.
    default: return sqlite3_result_error(c, "Type mismatch: a text that is no number in arithmetic", -1);
  }
}

// sum() and avg(): exact over whole numbers and exact decimals, a double beside it for doubles (and
// texts SQLite reads as numbers); a window's rows leaving are taken off again.
struct TSum {
  std::int64_t Count = 0;  // values that are not NULL
  TExactNumber Exact;
  bool Decimal = false;    // an exact decimal took part
  bool Inexact = false;    // a double took part, or the exact sum outgrew 128 bits
  double Real = 0;
};

// SQLite hands out a zeroed slot per aggregate and frees only that slot. The TSum it points to
// belongs to this code, so the final functions must delete it. Without Create, null means that no
// value has come.
TSum* SumOf(sqlite3_context* c, bool Create) {
  auto** slot = static_cast<TSum**>(sqlite3_aggregate_context(c, Create ? sizeof(TSum*) : 0));
  if (!slot) return nullptr;
  if (!*slot && Create) *slot = new TSum;
  return *slot;
}

// Adds a value with Sign 1 and takes it off with -1, NULLs skipped both ways so that Count stays
// in step with the values held.
void SumAdd(sqlite3_context* c, sqlite3_value* v, int Sign) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return;
  TSum* s = SumOf(c, true);
  if (!s) return sqlite3_result_error_nomem(c);
  s->Count += Sign;
  const TOperand o = OperandOf(v);
  if (o.Kind == TOperand::Whole || o.Kind == TOperand::Exact) {
    TExactNumber add = o.ExactValue;
    if (Sign < 0) add.Mantissa = -add.Mantissa;
    s->Decimal = s->Decimal || o.Kind == TOperand::Exact;
    if (const auto r = ExactAdd(s->Exact, add)) {
      s->Exact = *r;
      return;
    }
    // Exact keeps the sum it had and only this value goes to Real; SumResult adds the two parts.
    s->Inexact = true;
    s->Real += Sign * RealOf(o);
    return;
  }
  s->Inexact = true;
  s->Real += Sign * sqlite3_value_double(v);
}

void SumStep(sqlite3_context* c, int, sqlite3_value** v) { SumAdd(c, v[0], 1); }
void SumInverse(sqlite3_context* c, int, sqlite3_value** v) { SumAdd(c, v[0], -1); }

void SumResult(sqlite3_context* c, bool Average) {
  const TSum* s = SumOf(c, false);
  // No values, or all of them gone from the window: NULL, which also keeps the average from
  // dividing by 0.
  if (!s || s->Count == 0) return sqlite3_result_null(c);
  if (s->Inexact) return ResultReal(c, (ExactDouble(s->Exact) + s->Real) / (Average ? static_cast<double>(s->Count) : 1.0));
  if (Average) {
    // Whole numbers 1 and 2 average to the exact 1.5; 1, 1 and 2 give 4 / 3, which does not end,
    // so a double follows. With a decimal among them the quotient is rounded at 28 digits instead.
    if (const auto q = ExactDivide(s->Exact, {s->Count, 0}, s->Decimal)) {
      // Without Decimal every value was a 64-bit whole number, and so their average fits 64 bits
      // too.
      if (!s->Decimal && q->Scale == 0) return sqlite3_result_int64(c, static_cast<std::int64_t>(q->Mantissa));
      return ResultExact(c, *q);
    }
    return ResultReal(c, ExactDouble(s->Exact) / static_cast<double>(s->Count));
  }
  if (!s->Decimal && s->Exact.Mantissa >= INT64_MIN && s->Exact.Mantissa <= INT64_MAX)
    return sqlite3_result_int64(c, static_cast<std::int64_t>(s->Exact.Mantissa));
  ResultExact(c, s->Exact);
}

// Called for a window's current row while the sum goes on, so unlike the final functions it must
// leave the TSum alive.
void SumValue(sqlite3_context* c) { SumResult(c, false); }
void AverageValue(sqlite3_context* c) { SumResult(c, true); }
void SumFinal(sqlite3_context* c) {
  SumResult(c, false);
  // Only after the result is read; deleting null is harmless where no value came.
  delete SumOf(c, false);
}
void AverageFinal(sqlite3_context* c) {
  SumResult(c, true);
  delete SumOf(c, false);
}

}  // namespace

void AddAccessArithmetic(sqlite3* Db) {
  // Deterministic: the same arguments give the same result, which lets SQLite compute calls on
  // constants once.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(Db, "access_add", 2, flags, nullptr, Binary<TOp::Add>, nullptr, nullptr);
  sqlite3_create_function(Db, "access_sub", 2, flags, nullptr, Binary<TOp::Subtract>, nullptr, nullptr);
  sqlite3_create_function(Db, "access_mul", 2, flags, nullptr, Binary<TOp::Multiply>, nullptr, nullptr);
  sqlite3_create_function(Db, "access_div", 2, flags, nullptr, Binary<TOp::Divide>, nullptr, nullptr);
  sqlite3_create_function(Db, "access_neg", 1, flags, nullptr, Negate, nullptr, nullptr);
  // Registering the built-in name with one argument overrides it on this connection only. avg
  // shares the step and inverse functions and differs just in how the TSum is read at the end.
  sqlite3_create_window_function(Db, "sum", 1, flags, nullptr, SumStep, SumFinal, SumValue, SumInverse, nullptr);
  sqlite3_create_window_function(Db, "avg", 1, flags, nullptr, SumStep, AverageFinal, AverageValue, SumInverse, nullptr);
}

}  // namespace office

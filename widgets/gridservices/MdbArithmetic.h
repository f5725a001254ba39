#pragma once
// Arithmetic of the SQLite copy of a database file's tables (MdbCopy.h) as Access computes it:
// currency and decimal values, kept as the texts of their digits, add, subtract, multiply, divide,
// sum and average exactly, never through a double.
//
// Rules a caller can check:
// - access_add/sub/mul/div(a, b) and access_neg(a) stand for + - * / and unary minus in a query
//   (MdbQueryText.h rewrites them). Whole numbers give whole numbers as long as they fit 64 bits;
//   any exact decimal (a currency or decimal value, or a text of digits) makes the result exact,
//   with as many digits after the point as its operands need (a product the sum of theirs, at
//   most 28); a double with an exact decimal is taken as the shortest decimal that reads back as it
//   (0.1, not 0.1000000000000000055); doubles alone compute as doubles.
// - / divides as Access does (7 / 2 is 3.5, never SQLite's 3): an exact quotient where it ends within
//   28 digits after the point and 28 significant digits, else rounded there (half to even) where
//   an exact decimal took part, else a double.
// - + of two texts that are no numbers joins them (Access's + on texts); other texts that are no
//   numbers, in any operator, fail the query with "Type mismatch". NULL in gives NULL out.
// - sum() and avg() replace SQLite's: exact over whole numbers and exact decimals (sum of 10,310
//   currency values to the last cent), doubles as doubles; avg divides as / does.
// - An exact result past 38 digits becomes a double.
#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

namespace office {

// A number as Mantissa / 10^Scale, exactly.
struct TExactNumber {
  __int128 Mantissa = 0;
  int Scale = 0;
};

// A number's text in parts: its sign, its digits without the point, how many of them stand before
// the point, and the power of ten after them ("-12.5e3": "125", 2, 3). Blanks around it are allowed;
// false for any other text.
struct TNumberText {
  bool Negative = false;
  std::string Digits;
  long long Point = 0, Exponent = 0;
};
bool ScanNumber(std::string_view Text, TNumberText& Number);

// The number a text of digits writes ("-12.5", "1e3", " 7 "); nothing for another text or one of more
// than 38 significant digits.
std::optional<TExactNumber> ExactOfText(std::string_view Text);
// The shortest decimal that reads back as the double (nothing for infinities and NaN).
std::optional<TExactNumber> ExactOfDouble(double Value);
// Its digits, Scale of them after a point: "-12.50".
std::string ExactText(const TExactNumber& Value);
double ExactDouble(const TExactNumber& Value);

// Exact operations; nothing where the result needs more than 38 digits (or Divisor is 0).
std::optional<TExactNumber> ExactAdd(TExactNumber A, TExactNumber B);
std::optional<TExactNumber> ExactMultiply(const TExactNumber& A, const TExactNumber& B);
// The quotient where it ends within 28 digits after the point and 28 significant digits; with
// Rounded, else rounded half to even there.
std::optional<TExactNumber> ExactDivide(const TExactNumber& A, const TExactNumber& B, bool Rounded);

// Adds the functions above to a connection.
void AddAccessArithmetic(sqlite3* Db);

}  // namespace office

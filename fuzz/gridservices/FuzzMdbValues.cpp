// Arbitrary bytes as the values a database file stores and the texts its queries compare: each kind
// read from them (the first byte the kind, the second a decimal's scale, the third's lowest bit a
// calculated column's result), LIKE and the decimal collation over the two texts the rest holds
// (split at its first NUL; LIKE's character lists too), the text collation and the exact arithmetic
// over them, and the first as a query's text rewritten for Access's arithmetic, functions and
// constants. Nothing is read past the bytes
// given, and the collations are orders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/gridservices/MdbArithmetic.h"
#include "widgets/gridservices/MdbQueryText.h"
#include "widgets/gridservices/MdbSql.h"
#include "widgets/gridservices/MdbValues.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
  office::TStoredValue value;
  if (office::FixedValue(data[0], bytes, data[1], (data[2] & 1) != 0, value)) (void)office::ShownText(value);
  (void)office::Jet4Text(bytes);
  std::string_view stored;
  if (office::CalculatedData(bytes, stored)) Require(stored.data() >= bytes.data() && stored.data() + stored.size() <= bytes.data() + bytes.size());
  const std::size_t cut = bytes.find('\0');
  const std::string_view a = bytes.substr(0, cut), b = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
  Require(office::CompareDecimalTexts(a, a) == 0);
  Require(Sign(office::CompareDecimalTexts(a, b)) == -Sign(office::CompareDecimalTexts(b, a)));
  Require(office::LikeMatches(a, b, (data[2] & 2) ? U'!' : 0) == (office::LikePattern(a, b, (data[2] & 2) ? U'!' : 0) == 1));
  (void)office::FoldedName(a);
  Require(office::CompareAccessTexts(a, a) == 0);
  Require(Sign(office::CompareAccessTexts(a, b)) == -Sign(office::CompareAccessTexts(b, a)));
  const auto x = office::ExactOfText(a), y = office::ExactOfText(b);
  if (x && y) {
    if (const auto sum = office::ExactAdd(*x, *y)) (void)office::ExactText(*sum);
    if (const auto product = office::ExactMultiply(*x, *y)) (void)office::ExactText(*product);
    if (const auto quotient = office::ExactDivide(*x, *y, true)) (void)office::ExactText(*quotient);
  }
  const std::string query(a);
  (void)office::AccessConstants(office::AccessQuery(query).Sql, {"yes"});
  return 0;
}

/*
 * Reads numbers from text without throwing: the parsers hand back an empty optional for bad input,
 * and IntegerValue turns that into an EConvertError. Integers are accumulated by hand, while
 * decimals go through TryStrToFloat and so follow FormatSettings.
 */
#include "link/NumberText.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The result views the caller's characters, so it must not outlive them.
std::string_view TrimBlanks(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  return Text;
}

std::optional<Int64> ParseInteger(std::string_view Text) {
  Text = TrimBlanks(Text);
  bool negative = false;
  if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
    negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  // Catches a lone sign as well as blank text.
  if (Text.empty()) return std::nullopt;
  // Accumulated negatively: the most negative value has no positive twin.
  Int64 value = 0;
  constexpr Int64 kMin = std::numeric_limits<Int64>::min();
  for (char c : Text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Division truncates toward zero, giving the lowest value that can take this digit: at
    // -922337203685477580 an 8 still fits, a 9 is refused.
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // 9223372036854775808 without a minus gets here, and negating it would overflow.
    if (value == kMin) return std::nullopt;
    value = -value;
  }
  return value;
}

std::optional<Extended> ParseDecimal(std::string_view Text) {
  Text = TrimBlanks(Text);
  if (Text.empty()) return std::nullopt;
  Extended value = 0;
  if (!TryStrToFloat(Text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<Extended> ParseFileDecimal(std::string_view Text) {
  // The locale's own reading wins; only text it rejects is retried, "1.5" as "1,5" under a comma
  // locale.
  if (const std::optional<Extended> value = ParseDecimal(Text)) return value;
  const char own = FormatSettings.DecimalSeparator, other = own == ',' ? '.' : ',';
  if (Text.find(other) == std::string_view::npos) return std::nullopt;
  std::string swapped(Text);
  for (char& c : swapped)
    if (c == other) c = own;
  return ParseDecimal(swapped);
}

AnsiString TwoDigits(int Value) { return (Value < 10 ? "0" : "") + IntToStr(Value); }

Int64 IntegerValue(std::string_view Text) {
  if (const std::optional<Int64> value = ParseInteger(Text)) return *value;
  throw EConvertError("'"_a + AnsiString(Text) + "' is not a valid integer value");
}

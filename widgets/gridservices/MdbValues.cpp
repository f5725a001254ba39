// The values a database file stores, from their bytes (MdbValues.h).
#include "widgets/gridservices/MdbValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

// Builds the number from its last byte back to its first, so the byte at At ends up lowest: 34 12
// gives 0x1234. Nothing here checks At + Count against the size, so callers must compare lengths
// first, and a Count above 8 would shift the high bytes out.
std::uint64_t Little(std::string_view Bytes, std::size_t At, std::size_t Count) {
  std::uint64_t v = 0;
  for (std::size_t i = Count; i-- > 0;) v = v << 8 | static_cast<unsigned char>(Bytes[At + i]);
  return v;
}

// The unsigned bits are cut to T's width and read as two's complement: FE FF as a 16-bit number is
// -2. Bytes must hold at least sizeof(T) bytes.
template <typename T>
T Signed(std::string_view Bytes) {
  return static_cast<T>(Little(Bytes, 0, sizeof(T)));
}

// A run of digits as a number; false for anything else or more than 18 digits' worth.
bool Digits(std::string_view Text, std::uint64_t& Value) {
  // Nineteen digits is the longest run that cannot overflow: nineteen nines stay below 2^64, while
  // twenty digits could pass it.
  if (Text.empty() || Text.size() > 19) return false;
  Value = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return false;
    Value = Value * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

// Date/Time Extended: "DDDDDDDDDDDDDDDDDDD:TTTTTTTTTTTTTTTTTTT:" and a version, days since
// 1 January 1 and 100-nanosecond ticks since midnight.
bool ExtendedDateText(std::string_view Bytes, std::string& Text) {
  constexpr std::uint64_t kLastDay = 3652058, kTicksADay = 864'000'000'000;  // 31 December 9999
  std::uint64_t days = 0, ticks = 0;
  // The size test comes first so that neither the colon tests nor substr reach past a short text.
  // The limits on days and ticks then keep the casts below in range.
  if (Bytes.size() < 40 || Bytes[19] != ':' || Bytes[39] != ':' || !Digits(Bytes.substr(0, 19), days) ||
      !Digits(Bytes.substr(20, 19), ticks) || days > kLastDay || ticks >= kTicksADay)
    return false;
  // 1 January 1 is the platform's day -693593.
  Word year = 0, month = 0, day = 0;
  // Day 0 becomes -693593 and kLastDay becomes 2958465, the last day of the year 9999.
  DecodeDate(static_cast<TDateTime>(static_cast<std::int64_t>(days) - 693593), year, month, day);
  // For 12:45:00.5 the ticks are 459005000000, which split into 45900 seconds and a fraction of
  // 5000000.
  const std::uint64_t seconds = ticks / 10'000'000, fraction = ticks % 10'000'000;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(year), unsigned(month), unsigned(day), unsigned(seconds / 3600),
                unsigned(seconds / 60 % 60), unsigned(seconds % 60));
  Text = buf;
  if (fraction != 0) {
    // Seven digits keep the leading zeros of a small fraction: 5000000 prints as ".5000000" and is
    // then cut to ".5". The cutting ends before the point because the fraction is not 0 here.
    std::snprintf(buf, sizeof buf, ".%07u", unsigned(fraction));
    std::string f = buf;
    while (f.back() == '0') f.pop_back();
    Text += f;
  }
  return true;
}

}  // namespace

AnsiString ShownText(const TStoredValue& Value) {
  switch (Value.Kind) {
    case TStoredValue::Null:
      return AnsiString();
    case TStoredValue::Whole:
      return IntToStr(static_cast<Int64>(Value.WholeValue));
    case TStoredValue::Number:
      return ValueText(TSheetValue::OfNumber(Value.NumberValue));
    case TStoredValue::Decimal: {
      std::string text = Value.TextValue;
      if (const std::size_t point = text.find('.'); point != std::string::npos) {
        // The search from the end stops at the point at the latest, so zeros before it survive:
        // "100.0000" becomes "100." and then "100", and "12.3400" becomes "12.34". A text without
        // a point skips this block and keeps its zeros.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        else text[point] = FormatSettings.DecimalSeparator;
      }
      return AnsiString(text);
    }
    case TStoredValue::Date: {
      double d = 0;
      // A text of the right form that names no real day, such as one with month 13, leaves the
      // switch and is shown as it is stored.
      if (!IsDateText(Value.TextValue) || !IsoDateTime(Value.TextValue, d)) break;
      // Without a fraction the text has 19 characters. IsDateText refuses 20, so a longer one has
      // its point at index 19 and its digits from index 20.
      if (Value.TextValue.size() <= 20) return ValueText(TSheetValue::OfDate(d));
      // A fraction of a second follows the time, which is shown then at midnight too ("00:00:00,5").
      return (std::floor(d) != 0 ? DateToStr(d) + " " : AnsiString()) + TimeToStr(d) + FormatSettings.DecimalSeparator +
             AnsiString(Value.TextValue.substr(20));
    }
    case TStoredValue::Text:
      break;
  }
  return CellTextFromUtf8(Value.TextValue);
}

bool IsDecimalText(std::string_view Text) {
  // Skips one leading minus, so that the tests below see where the digits begin.
  std::size_t i = Text.rfind('-', 0) == 0 ? 1 : 0;
  const std::size_t point = Text.find('.');
  // Digits are required on both sides of the point: "12", ".5", "-.5" and "12." are refused. A
  // second point fails in the loop, since only the first is excused.
  if (point == std::string_view::npos || point == i || point + 1 == Text.size()) return false;
  for (; i < Text.size(); ++i)
    if (i != point && (Text[i] < '0' || Text[i] > '9')) return false;
  return true;
}

bool IsDateText(std::string_view Text) {
  static constexpr std::string_view kForm = "0000-00-00 00:00:00";
  // A length of exactly one more than the form would be a point with no digit after it.
  if (Text.size() < kForm.size() || Text.size() == kForm.size() + 1 || (Text.size() > kForm.size() && Text[kForm.size()] != '.'))
    return false;
  // Checks the form alone: a 0 in kForm stands for any digit and its other characters for
  // themselves. Month 13 or hour 99 pass here, so a caller who needs a real date must still
  // convert it.
  for (std::size_t i = 0; i < Text.size(); ++i)
    if (i < kForm.size() ? (kForm[i] == '0' ? Text[i] < '0' || Text[i] > '9' : Text[i] != kForm[i])
                         : i > kForm.size() && (Text[i] < '0' || Text[i] > '9'))
      return false;
  return true;
}

// FixedValue accepts a value only at exactly this size, and takes 0 as a kind it does not read. A
// Boolean therefore has a size only when calculated. The 17 bytes of a decimal are a sign byte and
// 16 of magnitude.
std::size_t FixedSize(unsigned Type, bool Calculated) {
  switch (Type) {
    case mdbtype::Boolean: return Calculated ? 1 : 0;
    case mdbtype::Byte: return 1;
    case mdbtype::Integer: return 2;
    case mdbtype::Long: case mdbtype::Single: return 4;
    case mdbtype::Money: case mdbtype::Double: case mdbtype::DateTime: case mdbtype::BigInt: return 8;
    case mdbtype::Guid: return 16;
    case mdbtype::Numeric: return Calculated ? 16 : 17;
    case mdbtype::DateTimeExtended: return 42;
    default: return 0;
  }
}

// Picks the decoding by Type once the length is known to match, so the cases can index Bytes
// without further checks. Value is cleared first and may have its Kind set even when the result is
// false, as with a date out of range; callers must go by the result.
bool FixedValue(unsigned Type, std::string_view Bytes, unsigned Scale, bool Calculated, TStoredValue& Value) {
  const std::size_t size = FixedSize(Type, Calculated);
  if (size == 0 || Bytes.size() != size) return false;
  Value = TStoredValue();
  auto whole = [&](std::int64_t v) {
    Value.Kind = TStoredValue::Whole;
    Value.WholeValue = v;
    return true;
  };
  auto decimal = [&](bool negative, unsigned __int128 magnitude, unsigned scale) {
    // Access keeps at most 28 digits after the point.
    if (scale > 28) return false;
    Value.Kind = TStoredValue::Decimal;
    Value.TextValue = DecimalText(negative, magnitude, scale);
    return true;
  };
  switch (Type) {
    // True is kept as -1, whatever nonzero byte is stored.
    case mdbtype::Boolean: return whole(Bytes[0] != 0 ? -1 : 0);
    case mdbtype::Byte: return whole(static_cast<unsigned char>(Bytes[0]));
    case mdbtype::Integer: return whole(Signed<std::int16_t>(Bytes));
    case mdbtype::Long: return whole(Signed<std::int32_t>(Bytes));
    case mdbtype::BigInt: return whole(Signed<std::int64_t>(Bytes));
    case mdbtype::Money: {
      // Widened to 128 bits before the sign is dropped, because the most negative 64-bit number
      // has no positive counterpart in 64 bits. A stored 1234500 becomes "123.4500".
      const auto v = static_cast<__int128>(Signed<std::int64_t>(Bytes));
      return decimal(v < 0, static_cast<unsigned __int128>(v < 0 ? -v : v), 4);
    }
    case mdbtype::Single: {
      float f = 0;
      std::memcpy(&f, Bytes.data(), sizeof f);
      // The shortest text that reads back as the same single: what Access shows of it.
      char buf[64];
      // One byte of buf is held back because to_chars writes no terminating zero and strtod needs
      // one.
      const auto end = std::to_chars(buf, buf + sizeof buf - 1, f).ptr;
      *end = '\0';
      Value.Kind = TStoredValue::Number;
      // Infinities and NaN are converted directly; a finite value goes through its text, so 0.15
      // is kept as the double nearest to 0.15.
      Value.NumberValue = std::isfinite(f) ? std::strtod(buf, nullptr) : static_cast<double>(f);
      return true;
    }
    case mdbtype::Double: {
      const std::uint64_t bits = Little(Bytes, 0, 8);
      std::memcpy(&Value.NumberValue, &bits, sizeof bits);
      Value.Kind = TStoredValue::Number;
      return true;
    }
    case mdbtype::DateTime: {
      const std::uint64_t bits = Little(Bytes, 0, 8);
      double days = 0;
      std::memcpy(&days, &bits, sizeof bits);
      Value.Kind = TStoredValue::Date;
      return StoredDateText(days, Value.TextValue);
    }
    case mdbtype::DateTimeExtended:
      // Kind is set before the text is known to be readable; the result decides whether it counts.
      Value.Kind = TStoredValue::Date;
      return ExtendedDateText(Bytes, Value.TextValue);
    case mdbtype::Guid:
      Value.Kind = TStoredValue::Text;
      Value.TextValue = GuidText(Bytes);
      return true;
    case mdbtype::Numeric: {
      if (Calculated) {
        // An OLE DECIMAL: two reserved bytes, the scale, the sign, then the high, low and middle
        // 32 bits of a 96-bit magnitude.
        const auto magnitude = static_cast<unsigned __int128>(Little(Bytes, 4, 4)) << 64 |
                               static_cast<unsigned __int128>(Little(Bytes, 12, 4)) << 32 | Little(Bytes, 8, 4);
        // Scale is ignored here, since a calculated decimal carries its own in the third byte.
        return decimal((static_cast<unsigned char>(Bytes[3]) & 0x80) != 0, magnitude, static_cast<unsigned char>(Bytes[2]));
      }
      // The sign, then four 32-bit words of a 128-bit magnitude, the most significant first.
      unsigned __int128 magnitude = 0;
      // The words run from high to low, but the bytes inside each run from low to high: 01 00 00
      // 00 as the last word is 1, as the first it is 2^96.
      for (std::size_t w = 0; w < 4; ++w) magnitude = magnitude << 32 | Little(Bytes, 1 + 4 * w, 4);
      return decimal((static_cast<unsigned char>(Bytes[0]) & 0x80) != 0, magnitude, Scale);
    }
    default:
      return false;
  }
}

// Walks the bytes in one of two modes, one or two bytes a character, and collects UTF-16 units for
// the final conversion. FF FE 41 00 3A 04 00 42 gives "A", switches, gives U+043A, switches back
// and gives "B".
std::string Jet4Text(std::string_view Bytes) {
  std::u16string units;
  units.reserve(Bytes.size());
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(Bytes[i]); };
  std::size_t i = 0;
  const bool compressed = Bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
  bool single = compressed;  // one byte a character
  if (compressed) i = 2;
  while (i < Bytes.size()) {
    // Tested where a character starts, in both modes, and only after the FF FE mark; in plain text
    // a zero byte is part of a character.
    if (compressed && byte(i) == 0) {
      single = !single;
      ++i;
    } else if (single) {
      units += static_cast<char16_t>(byte(i++));
    } else if (i + 1 < Bytes.size()) {
      units += static_cast<char16_t>(byte(i) | byte(i + 1) << 8);
      i += 2;
    } else {
      units += u'\uFFFD';  // half a character
      ++i;
    }
  }
  return WideToUtf8(units);
}

bool CalculatedData(std::string_view Value, std::string_view& Data) {
  // The length is read at offset 16, so the whole header must be there first.
  if (Value.size() < 20) return false;
  const std::uint64_t length = Little(Value, 16, 4);
  if (length > Value.size() - 20) return false;
  // Data is a view into Value's bytes and lives no longer than they do. Bytes beyond the stated
  // length are left out.
  Data = Value.substr(20, static_cast<std::size_t>(length));
  return true;
}

std::string DecimalText(bool Negative, unsigned __int128 Magnitude, unsigned Scale) {
  std::string digits;
  // Collects the digits lowest first; 0 leaves the string empty, which has to be noted before the
  // padding below hides it.
  for (; Magnitude != 0; Magnitude /= 10) digits += static_cast<char>('0' + static_cast<int>(Magnitude % 10));
  const bool zero = digits.empty();
  // Pads so that at least one digit stands before the point. For 192 with scale 4, "291" becomes
  // "29100", reversed "00192", and with the point "0.0192".
  if (digits.size() <= Scale) digits.resize(Scale + 1, '0');
  std::reverse(digits.begin(), digits.end());
  if (Scale > 0) digits.insert(digits.size() - Scale, 1, '.');
  return Negative && !zero ? "-" + digits : digits;
}

std::string GuidText(std::string_view Bytes) {
  // Bytes of another length cannot be put in GUID order, so they are shown as plain hexadecimal.
  if (Bytes.size() != 16) return HexText(Bytes);
  // The first three groups are little-endian numbers, the last two bytes as they stand.
  static constexpr int kOrder[] = {3, 2, 1, 0, -1, 5, 4, -1, 7, 6, -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};
  std::string text = "{";
  for (int i : kOrder) text += i < 0 ? "-" : HexText(Bytes.substr(static_cast<std::size_t>(i), 1));
  return text + "}";
}

std::string HexText(std::string_view Bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * Bytes.size());
  for (char c : Bytes) {
    // A plain char may be negative from 0x80 up, which would make a negative index into kDigits.
    const auto b = static_cast<unsigned char>(c);
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

bool StoredDateText(double Value, std::string& Text) {
  // Days 1 January 1 to 31 December 9999; before 30 December 1899 the day counts down while the
  // time of day still counts up.
  if (!std::isfinite(Value) || Value <= -693594 || Value >= 2958466) return false;
  // For -1.25 the day is -1 and the time 0.25, giving -0.75 on a scale where time runs forward:
  // 06:00 on 29 December 1899.
  const double day = std::trunc(Value), linear = day + std::fabs(Value - day);
  const long long seconds = std::llround(linear * 86400);
  // Rounds down for negative seconds too, so that second stays from 0 to 86399: -64800 gives day
  // -1 and second 21600.
  const long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const int second = static_cast<int>(seconds - days * 86400);
  // Rounding to whole seconds can carry the last moment of 9999 into the next day, so the range is
  // checked again.
  if (days < -693593 || days > 2958465) return false;
  Word y = 0, m = 0, d = 0;
  DecodeDate(static_cast<TDateTime>(days), y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02d:%02d:%02d", unsigned(y) % 10000, unsigned(m) % 100, unsigned(d) % 100,
                second / 3600, second / 60 % 60, second % 60);
  Text = buf;
  return true;
}

AnsiString OleObjectText(std::string_view Bytes) {
  // An OLE object as Access stores it: a header (signature 0x1C15, its own size, the object's kind,
  // the lengths and offsets of its display name and class name) before the object.
  if (Bytes.size() >= 20 && U16(Bytes, 0) == 0x1C15) {
    const std::size_t header = U16(Bytes, 2), length = U16(Bytes, 8), offset = U16(Bytes, 12);
    // The name must lie after the 20 fixed bytes, inside the header, and end in a zero byte;
    // length counts that zero, so 2 is the shortest with a character in it. The header's own size
    // is checked before the last byte is read.
    if (length >= 2 && offset >= 20 && offset + length <= header && header <= Bytes.size() && Bytes[offset + length - 1] == '\0') {
      const std::string_view name = Bytes.substr(offset, length - 1);
      // Control characters mark bytes that are no name. The cast lets letters from 0x80 up pass
      // where char is signed.
      if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; }))
        return AnsiString(name);
    }
  }
  return "Long binary data";
}

}  // namespace office

/*
 * Expands a format string and its typed arguments into 8-bit text. DoFormat walks the string once,
 * copying plain characters; for each directive it reads the index, alignment, width and precision,
 * takes an argument, converts it by the type letter and pads it into the output. A malformed
 * directive or unsuitable argument throws the internal FormatError, which Format turns into an
 * EConvertError quoting the format string.
 */
#include "platform/rtl/Format.h"

#include <cstdio>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"

namespace {

// Widths and precisions above this are refused rather than allocating without bound.
constexpr Int64 kMaxWidth = 1 << 20;

struct FormatError {};

AnsiString Hex(UInt64 v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

AnsiString Unsigned(UInt64 v) { return std::to_string(v); }

// Zero-pads the digits of a number to `prec` digits, keeping the sign in front.
AnsiString PadDigits(AnsiString digits, bool negative, Int64 prec) {
  // The sign does not count towards the precision: "5", negative, with precision 3 gives "-005". A
  // precision of -1 adds nothing.
  if (prec > static_cast<Int64>(digits.size())) digits.insert(0, static_cast<std::size_t>(prec) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

AnsiString DoFormat(std::string_view fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
  std::vector<const TVarRec*> list;
  list.reserve(args.size());
  for (const TVarRec& a : args) list.push_back(&a);
  // One position serves plain directives, "*" and indexes alike, so "%*d" with 5 and 42 takes the
  // width first and gives 42 after three spaces.
  std::size_t next = 0;
  auto take = [&]() -> const TVarRec& {
    if (next >= list.size()) throw FormatError();
    return *list[next++];
  };
  // A number in the directive or "*" taking an integer argument.
  auto number = [&](std::size_t& i, Int64& value) -> bool {
    if (i < fmt.size() && fmt[i] == '*') {
      const TVarRec& a = take();
      if (a.kind != TVarRec::vtInteger && a.kind != TVarRec::vtInt64) throw FormatError();
      value = a.i;
      ++i;
      return true;
    }
    if (i >= fmt.size() || fmt[i] < '0' || fmt[i] > '9') return false;
    value = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
      value = value * 10 + (fmt[i] - '0');
      // Checked after each digit, so a long run of digits is refused before the value can
      // overflow.
      if (value > kMaxWidth) throw FormatError();
      ++i;
    }
    return true;
  };

  AnsiString out;
  std::size_t i = 0;
  while (i < fmt.size()) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i >= fmt.size()) throw FormatError();
    if (fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // [index ":"] ["-"] [width] ["." prec] type
    Int64 n = 0;
    bool haveNumber = number(i, n);
    if (haveNumber && i < fmt.size() && fmt[i] == ':') {
      // Indexes count from 0 and also move the position for later directives: "%1:s %s" uses
      // arguments 1 and 2. An index equal to the count passes here and is refused by the next
      // take.
      if (n < 0 || n > static_cast<Int64>(list.size())) throw FormatError();
      next = static_cast<std::size_t>(n);
      ++i;
      haveNumber = false;
    }
    bool left = false;
    if (!haveNumber && i < fmt.size() && fmt[i] == '-') {
      left = true;
      ++i;
    }
    Int64 width = 0;
    if (haveNumber) width = n;
    else number(i, width);
    // A negative width can come only from a "*" argument and means left alignment.
    if (width < 0) {
      left = true;
      width = -width;
    }
    if (width > kMaxWidth) throw FormatError();
    // -1 stands for no precision given; a dot without digits means 0.
    Int64 prec = -1;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      if (!number(i, prec)) prec = 0;
      if (prec > kMaxWidth) throw FormatError();
    }
    if (i >= fmt.size()) throw FormatError();
    char type = fmt[i++];
    if (type >= 'A' && type <= 'Z') type = static_cast<char>(type + 32);
    const TVarRec& a = take();
    bool isInt = a.kind == TVarRec::vtInteger || a.kind == TVarRec::vtInt64;
    AnsiString text;
    switch (type) {
      case 'd': {
        if (!isInt) throw FormatError();
        bool neg = a.i < 0;
        // Negated as unsigned, because the lowest Int64 has no positive counterpart.
        text = PadDigits(Unsigned(neg ? 0ull - static_cast<UInt64>(a.i) : static_cast<UInt64>(a.i)), neg, prec);
        break;
      }
      case 'u': {
        if (!isInt) throw FormatError();
        // A 32-bit argument keeps its 32 bits: -1 prints as 4294967295, whereas a vtInt64 of -1
        // uses all 64.
        UInt64 v = a.kind == TVarRec::vtInteger ? static_cast<std::uint32_t>(a.i) : static_cast<UInt64>(a.i);
        text = PadDigits(Unsigned(v), false, prec);
        break;
      }
      case 'x': {
        if (!isInt) throw FormatError();
        UInt64 v = a.kind == TVarRec::vtInteger ? static_cast<std::uint32_t>(a.i) : static_cast<UInt64>(a.i);
        text = PadDigits(Hex(v), false, prec);
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        if (a.kind != TVarRec::vtExtended) throw FormatError();
        // A precision above 18 is treated as if none had been given.
        int p = prec < 0 || prec > 18 ? -1 : static_cast<int>(prec);
        switch (type) {
          // For "e" and "g" the precision is the third argument, 15 by default; for "f", "n" and
          // "m" it is the fourth, by default 2 or the currency setting.
          case 'e': text = FloatToStrF(a.e, ffExponent, p < 0 ? 15 : p, 3, fs); break;
          case 'g': text = FloatToStrF(a.e, ffGeneral, p < 0 ? 15 : p, 3, fs); break;
          case 'f': text = FloatToStrF(a.e, ffFixed, 18, p < 0 ? 2 : p, fs); break;
          case 'n': text = FloatToStrF(a.e, ffNumber, 18, p < 0 ? 2 : p, fs); break;
          default: text = FloatToStrF(a.e, ffCurrency, 18, p < 0 ? fs.CurrencyDecimals : p, fs); break;
        }
        break;
      }
      case 'p': {
        if (a.kind != TVarRec::vtPointer) throw FormatError();
        text = Hex(reinterpret_cast<std::uintptr_t>(a.p));
        // Padded to the full pointer size, 16 digits where a pointer has 8 bytes.
        text.insert(0, sizeof(void*) * 2 - text.size(), '0');
        break;
      }
      case 's': {
        if (a.kind == TVarRec::vtString) text = AnsiString(a.s);
        else if (a.kind == TVarRec::vtWideString) text = WideToAnsi(a.w);
        else if (a.kind == TVarRec::vtChar) text = AnsiString(1, static_cast<char>(a.i));
        else throw FormatError();
        // For strings the precision is a maximum length: "%.3s" with "abcdef" gives "abc".
        if (prec >= 0 && prec < static_cast<Int64>(text.size())) text.resize(static_cast<std::size_t>(prec));
        break;
      }
      default:
        throw FormatError();
    }
    // Padded in the output: a field may be a megabyte wide, and is not copied again.
    const std::size_t pad = width > static_cast<Int64>(text.size()) ? static_cast<std::size_t>(width) - text.size() : 0;
    // A text longer than the width gets no padding and is not cut.
    if (!left) out.append(pad, ' ');
    out += text;
    if (left) out.append(pad, ' ');
  }
  return out;
}

}  // namespace

AnsiString Format(std::string_view fmt, std::initializer_list<TVarRec> args, const TFormatSettings& settings) {
  try {
    return DoFormat(fmt, args, settings);
  } catch (const FormatError&) {
    throw EConvertError("Format '" + AnsiString(fmt) + "' invalid or incompatible with argument");
  }
}

AnsiString Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
  return Format(fmt, args, FormatSettings);
}

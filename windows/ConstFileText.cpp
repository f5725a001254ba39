#include "windows/ConstFileText.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "windows/DamagedFiles.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }
std::size_t SkipSpaces(std::string_view s, std::size_t i) {
  while (i < s.size() && IsSpace(s[i])) ++i;
  return i;
}

// The kinds of file by their count of lines, to name the one a file of the wrong count looks like.
struct TKnownKind {
  int Lines;
  int Numbers;  // on a line
  const char* Where;
};
constexpr TKnownKind kKinds[] = {{352, 2, "в градуировочной таблице"},
                                 {8, 2, "в таблице подключений"},
                                 {10, 1, "в файле основных констант"},
                                 {9, 1, "в файле констант канала"},
                                 {28, 1, "в файле констант датчика"}};

// Whether Count lines of Numbers numbers make a file of another kind than Format's.
bool IsOtherKind(std::size_t Count, const TValueFormat& Format) {
  for (const TKnownKind& kind : kKinds)
    if (kind.Lines == static_cast<int>(Count) && kind.Numbers == Format.Numbers && kind.Lines != Format.Lines)
      return true;
  return false;
}

// The relay table (the grid's own file: "cols,rows", then "cw col,width" or "col,row,text"),
// which a reader of numbers would otherwise name by a separator it seems to have.
bool IsGridTableText(const std::vector<std::string_view>& Lines) {
  const auto twoNumbers = [](std::string_view s) {
    const std::size_t comma = s.find(',');
    if (comma == 0 || comma == std::string_view::npos || comma + 1 == s.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (i != comma && !IsDigit(s[i])) return false;
    return true;
  };
  if (Lines.size() < 2 || !twoNumbers(Lines[0])) return false;
  const std::string_view second = Lines[1];
  if (second.starts_with("cw ")) return twoNumbers(second.substr(3));
  // A cell: "col,row," and its text.
  const std::size_t comma = second.find(',');
  const std::size_t third = comma == std::string_view::npos ? comma : second.find(',', comma + 1);
  return third != std::string_view::npos && twoNumbers(second.substr(0, third));
}

// The text of a number at Start that the scanners would not take whole (past 32 bits or a float).
std::string_view NumberSpan(std::string_view Line, std::size_t Start) {
  std::size_t end = Start;
  if (end < Line.size() && (Line[end] == '+' || Line[end] == '-')) ++end;
  while (end < Line.size() && (IsDigit(Line[end]) || Line[end] == '.' || Line[end] == ',' || Line[end] == 'e' ||
                               Line[end] == 'E' || ((Line[end] == '+' || Line[end] == '-') && (Line[end - 1] | 0x20) == 'e')))
    ++end;
  return Line.substr(Start, end - Start);
}

// A number's text as a damage quotes it: its first 20 characters.
AnsiString QuotedNumber(std::string_view Text) {
  constexpr std::size_t kShown = 20;
  return AnsiString(Text.substr(0, kShown)) + (Text.size() > kShown ? "…"_a : AnsiString());
}

AnsiString LinesText(std::size_t n) {
  const std::size_t tens = n % 100, units = n % 10;
  const char* word = tens >= 11 && tens <= 14 ? " строк" : units == 1 ? " строка" : units >= 2 && units <= 4 ? " строки" : " строк";
  return IntToStr(static_cast<Int64>(n)) + Utf8ToAnsi(word);
}

// The kind of file that has Count lines, as the damage names it; empty for none.
AnsiString KindWithLines(std::size_t Count) {
  for (const TKnownKind& kind : kKinds)
    if (kind.Lines == static_cast<int>(Count)) return "столько "_a + Utf8ToAnsi(kind.Where);
  return {};
}

// Numbers apart by TAB or "," with no ";" on the line: a spreadsheet's export, named by its
// separator rather than by the number it seems to break.
AnsiString SeparatorDamage(std::string_view Line, int Numbers) {
  if (Numbers < 2 || Line.find(';') != std::string_view::npos) return {};
  const std::size_t tab = Line.find('\t', SkipSpaces(Line, 0));
  const char* which = nullptr;
  if (tab != std::string_view::npos && Line.find_first_not_of(" \t", tab) != std::string_view::npos)
    which = "табуляцией";
  else if (Line.find(',') != std::string_view::npos)
    which = "запятой";
  if (!which) return {};
  return "числа разделены "_a + Utf8ToAnsi(which) + ", а нужно «;» (файл сохранен как CSV?)"_a;
}

// Why line Number (from 1) does not read, or empty; its numbers go to Out.
AnsiString LineDamage(std::string_view Line, int Number, bool Ended, const TValueFormat& Format,
                      std::vector<TFileNumber>& Out) {
  const int Numbers = Format.Numbers;
  const TValueKind Kind = Format.Kind ? Format.Kind(Number - 1) : TValueKind::Integer;
  const auto where = [&] { return "в строке "_a + IntToStr(Number) + " (" + QuotedLine(Line) + ") "; };
  std::size_t i = SkipSpaces(Line, 0);
  if (i == Line.size()) return "строка "_a + IntToStr(Number) + " пуста"_a;
  if (const AnsiString separator = SeparatorDamage(Line, Numbers); !separator.empty()) return where() + separator;
  for (int n = 0; n < Numbers; ++n) {
    i = SkipSpaces(Line, i);
    const std::size_t start = i;
    TFileNumber number;
    const TScanned scanned = Kind == TValueKind::Integer ? ScanFileInteger(Line, i, number.Int)
                                                         : ScanFileDecimal(Line, i, number.Real);
    // A last line that stops before its values end was cut.
    const auto cut = [&] { return "строка "_a + IntToStr(Number) + " (" + QuotedLine(Line) + ") оборвана"_a; };
    switch (scanned) {
      case TScanned::None:
        if (i == Line.size() && !Ended) return cut();
        return where() + (n == 0 ? "нет числа"_a : "нет второго числа"_a);
      case TScanned::Fraction:
        return where() + "дробное число, а нужно целое"_a;
      case TScanned::OutOfRange:
        if (!Format.Bounds) return where() + "число вне допустимого диапазона"_a;
        return where() + "число "_a + QuotedNumber(NumberSpan(Line, start)) + " вне допустимого диапазона "_a +
               Format.Bounds(Number - 1, n);
      case TScanned::Number:
        break;
    }
    number.Text = Line.substr(start, i - start);
    // A number the unit's field cannot hold would reach it as its low bits.
    if (Format.Fits && !Format.Fits(Number - 1, n, number))
      return where() + "число "_a + QuotedNumber(number.Text) + " вне допустимого диапазона "_a +
             Format.Bounds(Number - 1, n);
    Out.push_back(number);
    i = SkipSpaces(Line, i);
    if (i < Line.size() && Line[i] == ';') {
      ++i;
      continue;
    }
    if (i < Line.size()) return where() + "после числа лишний текст"_a;
    if (!Ended) return cut();
    if (n + 1 < Numbers) return where() + "нет второго числа"_a;
    return {};
  }
  if (SkipSpaces(Line, i) != Line.size()) return where() + "после значений лишний текст"_a;
  return {};
}

}  // namespace

TScanned ScanFileInteger(std::string_view s, std::size_t& i, std::int32_t& Value) {
  std::size_t j = i;
  bool negative = false;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) negative = s[j++] == '-';
  if (j >= s.size() || !IsDigit(s[j])) return TScanned::None;
  std::int64_t value = 0;
  bool over = false;
  for (; j < s.size() && IsDigit(s[j]); ++j) {
    if (!over) value = value * 10 + (s[j] - '0');
    over = over || value > (std::int64_t{1} << 31);
  }
  if (j + 1 < s.size() && (s[j] == '.' || s[j] == ',') && IsDigit(s[j + 1])) return TScanned::Fraction;
  if (negative) value = -value;
  if (over || value > INT32_MAX || value < INT32_MIN) return TScanned::OutOfRange;
  Value = static_cast<std::int32_t>(value);
  i = j;
  return TScanned::Number;
}

TScanned ScanFileDecimal(std::string_view s, std::size_t& i, float& Value) {
  // The number is copied in a clean form ("." for ",", no "+") and converted without the locale.
  std::string text;
  std::size_t j = i;
  bool negative = false;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) negative = s[j++] == '-';
  int digits = 0;
  for (; j < s.size() && IsDigit(s[j]); ++j, ++digits) text += s[j];
  if (j < s.size() && (s[j] == '.' || s[j] == ',')) {
    text += '.';
    for (++j; j < s.size() && IsDigit(s[j]); ++j, ++digits) text += s[j];
  }
  if (digits == 0) return TScanned::None;
  bool negativeExponent = false;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t k = j + 1;
    const bool sign = k < s.size() && (s[k] == '+' || s[k] == '-');
    if (sign) negativeExponent = s[k++] == '-';
    if (k < s.size() && IsDigit(s[k])) {
      text += negativeExponent ? "e-" : "e";
      for (; k < s.size() && IsDigit(s[k]); ++k) text += s[k];
      j = k;
    } else {
      negativeExponent = false;  // an "e" without digits is text after the number
    }
  }
  const char* first = text.data();
  const char* last = text.data() + text.size();
  float value = 0;
  const auto [p, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a float reads as zero; too large is out of range.
    double wide = 0;
    const auto [q, ecWide] = std::from_chars(first, last, wide, std::chars_format::general);
    if (ecWide == std::errc() && std::fabs(wide) <= FLT_MAX) value = static_cast<float>(wide);
    else if (ecWide == std::errc::result_out_of_range && negativeExponent) value = 0;
    else return TScanned::OutOfRange;
  } else if (ec != std::errc()) {
    return TScanned::None;
  }
  Value = negative ? -value : value;
  i = j;
  return TScanned::Number;
}

AnsiString LocaleDecimalText(std::string_view Text) {
  AnsiString out(Text);
  for (char& c : out)
    if (c == '.' || c == ',') c = FormatSettings.DecimalSeparator;
  return out;
}

AnsiString FieldBoundsText(Int64 Max, int Scale) {
  if (Scale <= 1) return "0.."_a + IntToStr(Max);
  int digits = 0;
  for (int s = Scale; s > 1; s /= 10) ++digits;
  AnsiString fraction = IntToStr(Max % Scale);
  fraction.insert(0, static_cast<std::size_t>(digits) - std::min<std::size_t>(fraction.size(), static_cast<std::size_t>(digits)), '0');
  return "0.."_a + IntToStr(Max / Scale) + FormatSettings.DecimalSeparator + fraction;
}

AnsiString LineCountDamage(std::size_t Count, int Lines, bool LastEnded) {
  if (Count == 0) return "в нем нет ни одной строки значений"_a;
  const AnsiString text = "в нем "_a + LinesText(Count) + ", а нужно "_a + IntToStr(Lines);
  if (const AnsiString kind = KindWithLines(Count); !kind.empty()) return text + " (" + kind + ")";
  if (static_cast<int>(Count) < Lines)
    return text + (LastEnded ? " (файл обрезан?)"_a : " (последняя оборвана: файл обрезан?)"_a);
  return text;
}

namespace {

// A file's lines as the readers split them: the first Kept kept, the rest only counted.
struct TValueLines {
  std::vector<std::string_view> Kept;
  std::size_t Total = 0;  // lines up to the last one that is not blank
  bool LastEnded = true;  // the last of them has its line end (or blank lines follow it)
};

TValueLines SplitValueLines(std::string_view Bytes, std::size_t Kept) {
  TValueLines out;
  out.Kept.reserve(std::min(Kept, Bytes.size() / 2 + 1));
  std::size_t all = 0;
  for (std::size_t p = 0; p < Bytes.size(); ++all) {
    std::size_t end = p;
    while (end < Bytes.size() && Bytes[end] != '\r' && Bytes[end] != '\n') ++end;
    const std::string_view line = Bytes.substr(p, end - p);
    if (all < Kept) out.Kept.push_back(line);
    if (SkipSpaces(line, 0) != line.size()) out.Total = all + 1;
    out.LastEnded = end < Bytes.size();
    // CR LF, and CR CR LF as a text-mode writer makes of it, end one line.
    std::size_t lf = end;
    while (lf < Bytes.size() && Bytes[lf] == '\r') ++lf;
    if (lf < Bytes.size() && Bytes[lf] == '\n' && lf > end) end = lf;
    p = end + 1;
  }
  if (out.Total < all) out.LastEnded = true;  // blank lines after the values: an editor's last line
  return out;
}

// " (в нем <Count> строк, столько в ...)" for a count another kind of file has; empty otherwise.
AnsiString KindNote(std::size_t Count) {
  const AnsiString other = KindWithLines(Count);
  return other.empty() ? AnsiString() : " (в нем "_a + LinesText(Count) + ", " + other + ")";
}

}  // namespace

AnsiString ValueFileKindNote(std::string_view Bytes) {
  if (Bytes.starts_with(kUtf8Mark)) Bytes.remove_prefix(kUtf8Mark.size());
  const TValueLines lines = SplitValueLines(DosTextEnd(Bytes), 1);
  // Only a file of numbers followed by ";", as the console writes them.
  if (lines.Kept.empty() || lines.Kept[0].find(';') == std::string_view::npos) return {};
  std::size_t i = SkipSpaces(lines.Kept[0], 0);
  float value = 0;
  if (ScanFileDecimal(lines.Kept[0], i, value) != TScanned::Number) return {};
  return KindNote(lines.Total);
}

TValueText ReadValueText(std::string_view Bytes, const TValueFormat& Format) {
  TValueText out;
  if (IsUtf16Text(Bytes)) {
    out.Damage = "он записан в UTF-16 (\"Юникод\"); сохраните его в UTF-8 или в Windows-1251 (ANSI)"_a;
    return out;
  }
  Bytes = DosTextEnd(Bytes);
  out.Damage = ControlByteDamage(Bytes, "\t\r\n");
  if (!out.Damage.empty()) return out;
  if (Bytes.starts_with(kUtf8Mark)) Bytes.remove_prefix(kUtf8Mark.size());
  // The lines of the format are kept; the rest are only counted (up to the last one that is not
  // blank), so a long file costs no more memory than its bytes.
  const auto kept = static_cast<std::size_t>(Format.Lines);
  const TValueLines split = SplitValueLines(Bytes, kept);
  const std::vector<std::string_view>& lines = split.Kept;
  const std::size_t total = split.Total;
  const bool lastEnded = split.LastEnded;
  if (IsGridTableText(lines)) {
    out.Damage = "в нем таблица настроек РЕЛЕ (как в RelaySettings.tbl), а не строки чисел"_a;
    return out;
  }
  // Lines past the format are not read, but a file of another kind's count and shape is that kind.
  const std::size_t least = static_cast<std::size_t>(Format.LeastLines > 0 ? Format.LeastLines : Format.Lines);
  if (total < least || IsOtherKind(total, Format)) {
    out.Damage = LineCountDamage(total, Format.Lines, lastEnded);
    return out;
  }
  const std::size_t count = std::min(total, kept);
  out.Numbers.reserve(count * static_cast<std::size_t>(Format.Numbers));
  for (std::size_t k = 0; k < count; ++k) {
    out.Damage = LineDamage(lines[k], static_cast<int>(k) + 1, k + 1 < total || lastEnded, Format, out.Numbers);
    if (!out.Damage.empty()) {
      // A file of another kind, with another count of lines than this one's.
      if (total != kept) out.Damage += KindNote(total);
      out.Numbers.clear();
      return out;
    }
  }
  out.Lines = static_cast<int>(count);
  out.LastEnded = lastEnded;
  return out;
}

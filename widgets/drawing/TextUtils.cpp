/*
 * Searches, counts, cuts and converts the short strings the widgets work with, such as colours,
 * cell names, links, captions and code-page text. Search positions count from 1, with 0 for no
 * match; Found makes that shift from the result of find, while FirstChar reports -1 through its
 * position argument. Nothing is kept between calls: results come back as return values or through
 * reference arguments, and the two OEM conversions share one table, read in opposite directions.
 */
#include "widgets/drawing/TextUtils.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

int Found(std::size_t at) { return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1; }

// Unicode of the OEM (866) bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kOem866 = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// The text up to its first zero byte, each byte mapped through map.
template <class F>
void ConvertToZero(AnsiString& s, F map) {
  // Bytes from the first zero on are cut off, not converted, so the string can come back shorter.
  std::size_t end = s.find('\0');
  if (end != AnsiString::npos) s.resize(end);
  // Going through unsigned char keeps bytes from 0x80 up positive; as a signed char they would
  // give a negative table index.
  for (char& c : s) c = map(static_cast<unsigned char>(c));
}

}  // namespace

int CharPos(char ch, std::string_view s) { return Found(s.find(ch)); }

int VarCharPos(char ch, std::string_view s, int& res) {
  int p = CharPos(ch, s);
  // On a miss res keeps its old value, as in VarCharPosNC, whereas VarPos sets it to 0.
  if (p > 0) res = p;
  return p;
}

int VarCharPosNC(char ch, std::string_view s, int& res) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (UpCase(s[i]) == ch) {
      res = static_cast<int>(i) + 1;
      return res;
    }
  return 0;
}

int VarPos(std::string_view su, std::string_view s, int& res) {
  res = su.empty() ? 0 : Found(s.find(su));
  return res;
}

// Only s is upper-cased, so su must already be in upper case or its lower-case letters cannot
// match.
int FIPos(std::string_view su, std::string_view s) {
  if (su.empty()) return 0;
  AnsiString up = UpperCase(s);
  return Found(up.find(su));
}

int StrPosWide(std::u16string_view su, std::u16string_view s) {
  if (su.empty() || su.size() > s.size()) return 0;
  return Found(s.find(su));
}

int NumChar(char ch, std::string_view s) {
  int n = 0;
  for (char c : s) n += c == ch;
  return n;
}

int NumCharInStr(char ch, std::string_view s) { return NumChar(ch, s); }

// Finds a ch that is not part of a doubled pair by counting the run of equal characters. The run
// is judged when a different character follows: an even length is pairs only and is passed over,
// an odd one ends in a single ch. In a""b"c with ch '"' the run at 2-3 is skipped and the result
// is 5.
int SinglePos(char ch, std::string_view s, int& sp) {
  int run = 0;
  const int len = static_cast<int>(s.size());
  for (int i = 1; i <= len; ++i) {
    if (s[i - 1] == ch) {
      if (i == len) {
        sp = i;
        return i;
      }
      ++run;
    } else if (run % 2 == 1) {
      sp = i - 1;
      return sp;
    } else {
      run = 0;
    }
  }
  sp = 0;
  return 0;
}

int NumSingleChar(char ch, std::string_view s) {
  int count = 0, sp = 0;
  std::string_view rest = s;
  for (int p; (p = SinglePos(ch, rest, sp)) > 0;) {
    // p is at least 1, so rest shrinks on each pass and the loop ends; the next search starts with
    // a fresh run.
    rest.remove_prefix(static_cast<std::size_t>(p));
    ++count;
  }
  return count;
}

char FirstChar(const TCharSet& set, std::string_view s, int& pos) {
  pos = -1;
  int quotes = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Quotes are counted before the test, so characters between an opening and a closing quote are
    // passed over. With ';' in the set, "a;b";c gives position 6, not 3.
    if (s[i] == '"') ++quotes;
    if (set.Contains(static_cast<unsigned char>(s[i])) && quotes % 2 == 0) {
      pos = static_cast<int>(i) + 1;
      return s[i];
    }
  }
  return '\0';
}

AnsiString GetToken(AnsiString& s, std::string_view delim) {
  if (delim.empty()) return AnsiString();
  std::size_t at = s.find(delim);
  if (at == AnsiString::npos) return AnsiString();
  AnsiString token = s.substr(0, at);
  s.erase(0, at + 1);
  return token;
}

int Max(int a, int b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }

// A limit of zero or below is not applied, and equal limits switch off both checks. With min 0 and
// max 3, 5 becomes 3 but -4 stays -4.
int CheckLimits(int value, int min, int max) {
  if (min == max) return value;
  if (value < min && min > 0) return min;
  if (value > max && max > 0) return max;
  return value;
}

AnsiString HTMLColor(std::uint32_t color) {
  char buf[8];
  // The lowest byte is printed first, so 0x112233 gives "332211". Six digits and the closing zero
  // fit the buffer.
  std::snprintf(buf, sizeof buf, "%.2X%.2X%.2X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return AnsiString(buf, 6);
}

AnsiString RectString(const TRect& r) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "[%d:%d][%d:%d]", static_cast<int>(r.Left), static_cast<int>(r.Top),
                        static_cast<int>(r.Right), static_cast<int>(r.Bottom));
  return AnsiString(buf, static_cast<std::size_t>(n));
}

bool NameToCell(std::string_view s, TPoint& cell) {
  AnsiString up = UpperCase(s);
  // The shortest form accepted is like "R1C1".
  if (up.size() < 4 || up[0] != 'R') return false;
  std::string_view rest = std::string_view(up).substr(1);
  std::size_t c = rest.find('C');
  if (c == std::string_view::npos) return false;
  int row = 0, column = 0;
  // Both numbers are parsed into locals first, so cell is left untouched when either fails.
  // "R12C3" gives Y = 12 and X = 3.
  if (!TryStrToInt(rest.substr(0, c), row) || !TryStrToInt(rest.substr(c + 1), column)) return false;
  cell.X = column;
  cell.Y = row;
  return true;
}

AnsiString StringListToText(const TStrings& lines) {
  AnsiString out;
  for (int i = 0; i < lines.Count(); ++i) out += lines[i];
  return out;
}

bool IsURL(std::string_view s) {
  return s.find("://") != std::string_view::npos || s.find("mailto:") != std::string_view::npos;
}

void StripURLProtocol(AnsiString& s) {
  std::size_t at = s.find("://");
  if (at != AnsiString::npos) {
    // Whatever stands before "://" goes too, and "mailto:" is looked for only when there is no
    // "://".
    s.erase(0, at + 3);
    return;
  }
  at = s.find("mailto:");
  if (at != AnsiString::npos) s.erase(0, at + 7);
}

void StringToPassword(AnsiString& s, char ch) {
  for (char& c : s) c = ch;
}

void StringToOem(AnsiString& s) {
  ConvertToZero(s, [](unsigned char b) -> char {
    if (b < 0x80) return static_cast<char>(b);
    // The byte is taken to its Unicode value and that value is looked up in the OEM table, whose
    // index plus 0x80 is the new byte. 0xC0 is U+0410, found at index 0, so it becomes 0x80.
    // Characters the OEM table lacks become '?'.
    char16_t u = rtl::cp1251::kHigh[b - 0x80];
    for (std::size_t i = 0; i < kOem866.size(); ++i)
      if (kOem866[i] == u) return static_cast<char>(0x80 + i);
    return '?';
  });
}

void OemToString(AnsiString& s) {
  ConvertToZero(s, [](unsigned char b) -> char {
    return b < 0x80 ? static_cast<char>(b) : rtl::cp1251::FromCodePoint(kOem866[b - 0x80]);
  });
}

AnsiString ShiftCase(std::string_view s) {
  AnsiString r(s);
  const int len = static_cast<int>(r.size());
  bool capitalise = true;
  for (int i = 1; i <= len; ++i) {
    char c = r[i - 1];
    if (c == ' ' || c == '\'' || c == ',' || c == '-' || c == '.') {
      capitalise = true;
    } else if (capitalise) {
      r[i - 1] = UpCase(s[i - 1]);
      capitalise = false;
    } else {
      r[i - 1] = AsciiLower(s[i - 1]);
    }
    // Prefixes and numerals that keep the next letter capital: McDonald, Henry III.
    if (i == 2 && r.compare(0, 2, "Mc") == 0) capitalise = true;
    // The checks read r, so they must come after the current letter is written. Here i is the
    // position of the "c" and i - 2 that of the blank before "Mc".
    if (i > 2 && Found(r.find(" Mc")) == i - 2) capitalise = true;
    // Numerals count only within the last three characters: in "henry iii" each "i" sets the flag
    // for the next, giving "Henry III", while "john ivanov" still ends in "Ivanov".
    if (i > len - 3) {
      if (i >= 2 && r.compare(static_cast<std::size_t>(i - 2), 2, " I") == 0) capitalise = true;
      if (i >= 3 && r.compare(static_cast<std::size_t>(i - 3), 3, " II") == 0) capitalise = true;
    }
  }
  return r;
}

AnsiString HTMLLineBreaks(std::string_view s) {
  if (s.find('\r') == std::string_view::npos) return AnsiString(s);
  AnsiString out;
  out.reserve(s.size() + 8);
  for (char c : s) {
    if (c == '\r')
      out += "<br>";
    else
      out += c;
  }
  return out;
}

AnsiString VisibleText(std::string_view Text, std::size_t MaxLineChars, int MaxLines) {
  const char kEllipsis = '\x85';
  AnsiString out;
  std::size_t at = 0;
  for (int line = 0; line < MaxLines; ++line) {
    // Without a further line feed, find gives npos and min turns it into the end of the text.
    const std::size_t end = std::min(Text.find('\n', at), Text.size());
    const std::size_t length = end - at;
    out.append(Text.substr(at, std::min(length, MaxLineChars)));
    if (length > MaxLineChars) out += kEllipsis;
    if (end == Text.size()) return out;
    at = end + 1;
    // The break is added only if another line may follow, so the closing ellipsis stays on the
    // last line shown: "ab", "cd", "ef" with MaxLines 2 end in "cd" and the ellipsis.
    if (line + 1 < MaxLines) out += '\n';
  }
  out += kEllipsis;  // lines past the last one shown
  return out;
}

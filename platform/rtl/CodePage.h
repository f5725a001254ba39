#pragma once
// Windows-1251, the code page of every 8-bit string, and its conversions to UTF-8 and UTF-16.
// Conversion happens only at the OS boundary (file names, drawing, clipboard, terminal).
//
// Names from the system (file and folder names, the environment, a program's arguments) may hold
// characters the code page lacks ("Jürgen"). Such a character is held in 8-bit text as the one byte
// the code page leaves unassigned, 0x98, followed by the character's UTF-8 bytes, and AnsiToOsName
// gives it back: a name taken with OsNameToAnsi reaches the system again as it came, never as
// "J?rgen". Only bytes that are not UTF-8 at all have no 8-bit form. Text that is no name (a cell,
// a file's line, a frame) may hold those same bytes as code-page characters of its own: it goes
// through AnsiToUtf8, which takes every byte as one character, so that it comes back whole.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

namespace rtl::cp1251 {

// Unicode code point of each byte 0x80..0xFF. 0x98 is unassigned in the code page: alone it maps to
// the C1 control U+0098 and back, so that every byte survives a round trip; it also leads a held
// character (above).
inline constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Byte for a code point; '?' where the code page has none.
constexpr char FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x410 && cp <= 0x44F) return static_cast<char>(0xC0 + (cp - 0x410));
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

constexpr char32_t ToCodePoint(unsigned char b) { return b < 0x80 ? b : kHigh[b - 0x80]; }

// Decodes one UTF-8 sequence at s[i]; malformed bytes decode as U+FFFD one at a time.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || c >= 0xF8) return 0xFFFD;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

template <std::size_t N>
struct Literal {
  char utf8[N] = {};
  constexpr Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) utf8[i] = s[i];
  }
  constexpr std::size_t Size() const {  // length in the code page
    std::size_t n = 0, i = 0;
    std::string_view v(utf8, N - 1);
    while (i < v.size()) { DecodeUtf8(v, i); ++n; }
    return n;
  }
};

template <Literal L>
struct Converted {
  static constexpr std::size_t kSize = L.Size();
  static constexpr std::array<char, kSize + 1> kBytes = [] {
    std::array<char, kSize + 1> out{};
    std::string_view v(L.utf8, sizeof(L.utf8) - 1);
    std::size_t i = 0, n = 0;
    while (i < v.size()) out[n++] = FromCodePoint(DecodeUtf8(v, i));
    return out;
  }();
};

}  // namespace rtl::cp1251

// "Порт занят"_a: a UTF-8 source literal as Windows-1251, converted at compile time.
template <rtl::cp1251::Literal L>
AnsiString operator""_a() {
  using C = rtl::cp1251::Converted<L>;
  return AnsiString(C::kBytes.data(), C::kSize);
}

// Whether text is well-formed UTF-8 (no stray, truncated or overlong sequences, no surrogates).
bool IsValidUtf8(std::string_view text);
// UTF-8 of 8-bit text, each byte its character of the code page (0x98: U+0098); Utf8ToAnsi
// gives every 8-bit text back byte for byte.
std::string AnsiToUtf8(std::string_view ansi);
// The system's UTF-8 of a name held in 8-bit text (OsNameToAnsi), or of a text that shows one (a
// message naming a path): a held character (above) is given back as itself.
std::string AnsiToOsName(std::string_view ansi);
// 8-bit text of UTF-8 text; a character the code page lacks and malformed bytes become "?".
AnsiString Utf8ToAnsi(std::string_view utf8);
// A name from the system as 8-bit text, losing nothing: characters the code page lacks are held.
// nullopt when the bytes are not UTF-8 (a name the program cannot hold).
std::optional<AnsiString> OsNameToAnsi(std::string_view utf8);
// The same for a text only shown (a message naming a path): bytes that are not UTF-8 become "?".
AnsiString OsTextToAnsi(std::string_view utf8);
// The number of bytes of the held character that starts at ansi[at], 0 when none starts there.
std::size_t HeldCharSize(std::string_view ansi, std::size_t at);
// Whether 8-bit text may hold a character (has the byte 0x98 that leads one); text without it is a
// character a byte.
inline bool MayHoldChars(std::string_view ansi) { return ansi.find('\x98') != std::string_view::npos; }
// Character positions of 8-bit text that may hold characters (read from the start, as drawing and
// AnsiToOsName read it; no held character holds an ASCII byte, so reading starts after the last one
// before at): where the character holding ansi[at] starts (at itself at the end), and the bytes of
// the character starting at ansi[at] (a held one's, else 1).
std::size_t CharStartAt(std::string_view ansi, std::size_t at);
std::size_t CharSizeAt(std::string_view ansi, std::size_t at);
// Whether text is a name held whole: every 0x98 leads a held character (none is left of one that
// was cut, which AnsiToOsName would give the system as the control character U+0098).
bool HeldCharsWhole(std::string_view ansi);
// Appends a character to 8-bit text: its byte, or its held form when the code page lacks it ("?"
// for a code point that is no character).
void AppendHeldChar(AnsiString& out, char32_t cp);
WideString AnsiToWide(std::string_view ansi);
AnsiString WideToAnsi(std::u16string_view wide);
WideString Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);
// UTF-16 bytes of a file (after its byte-order mark) as UTF-8; false, with Utf8 untouched, where they
// are no valid UTF-16 (an odd byte at the end, a lone surrogate).
bool Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, std::string& utf8);
// UTF-8 text (malformed bytes as U+FFFD) as UTF-16 bytes of the given order, without a mark.
std::string Utf8ToUtf16Bytes(std::string_view utf8, bool bigEndian);

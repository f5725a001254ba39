/*
 * Converts text between Windows-1251, UTF-8 and UTF-16, and between code pages 1251 and 866. Apart
 * from the 866 tables, the work goes through code points: a decoder reads one from the input and
 * an encoder appends it to the output, so each conversion is a short loop over such a pair. Names
 * from the system take the strict decoder, which reports malformed bytes, and keep characters
 * without a byte of their own in held form. Other text takes the lenient decoder and one byte per
 * character. Nothing is kept between calls.
 */
#include "platform/rtl/CodePage.h"
#include "platform/rtl/OemCodePage.h"
#include "platform/rtl/Utf8Append.h"

using namespace rtl::cp1251;

namespace {

// Appends one or two UTF-16 units. A code point above U+FFFF is split into ten high and ten low
// bits: U+1F600 less 0x10000 is 0xF600, which gives 0xD800 + 0x3D and 0xDC00 + 0x200, the pair
// D83D DE00.
void AppendUtf16(WideString& out, char32_t cp) {
  // DecodeUtf8 lets encoded surrogates and values beyond U+10FFFF through, so they are replaced
  // here to keep the output well-formed UTF-16.
  if (cp >= 0x110000 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Next code point of UTF-16 text; a lone surrogate is U+FFFD.
char32_t NextUtf16(std::u16string_view w, std::size_t& i) {
  // The caller makes sure that i is inside the text; i moves past what was read, so the calling
  // loops need no step of their own.
  char16_t c = w[i++];
  if (c >= 0xD800 && c < 0xDC00) {
    // A high surrogate without its low half uses up only itself: the unit after it is read on its
    // own by the next call.
    if (i < w.size() && w[i] >= 0xDC00 && w[i] < 0xE000)
      return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (w[i++] - 0xDC00);
    return 0xFFFD;
  }
  if (c >= 0xDC00 && c < 0xE000) return 0xFFFD;
  return c;
}

}  // namespace

// Does not check cp: half a surrogate pair would come out as bytes that are no UTF-8, so callers
// rule it out first. U+00FC gives 0xC0 | 3 and 0x80 | 0x3C, the bytes C3 BC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// The size of the well-formed UTF-8 sequence at s[i] and its code point; 0 for a byte that starts
// none (a stray, truncated or overlong sequence, a surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  // C0 and C1 could only start overlong forms of ASCII, and F5 upwards only values beyond
  // U+10FFFF.
  if (extra < 0 || c >= 0xF5 || c == 0xC0 || c == 0xC1) return 0;
  if (i + static_cast<std::size_t>(extra) >= s.size()) return 0;  // cut short
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or three
  // bytes to follow.
  cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  // The least code point that needs each length, indexed by the number of bytes after the lead. It
  // catches the overlong forms the lead byte does not show: E0 80 80 decodes to 0, below 0x800.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return static_cast<std::size_t>(extra) + 1;
}

// The byte Windows-1251 leaves unassigned leads a character the code page lacks.
constexpr char kHeldLead = '\x98';

// Held rather than mapped: a character without a byte of its own, and U+0098, whose byte leads the others.
bool Held(char32_t cp) { return cp >= 0x80 && (cp == 0x98 || FromCodePoint(cp) == '?'); }

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0, n; i < text.size(); i += n) {
    char32_t cp;
    if ((n = Utf8SequenceAt(text, i, cp)) == 0) return false;
  }
  return true;
}

// Needs at inside the text. The bytes after 0x98 count as held only if they form a multi-byte
// sequence for a character that has to be held: 98 C3 BC (U+00FC) gives 3, while 0x98 before
// ASCII, or before the UTF-8 of a Cyrillic letter the code page has, gives 0 and stands alone.
std::size_t HeldCharSize(std::string_view ansi, std::size_t at) {
  if (ansi[at] != kHeldLead || at + 1 >= ansi.size()) return 0;
  char32_t cp;
  const std::size_t n = Utf8SequenceAt(ansi, at + 1, cp);
  return n > 1 && Held(cp) ? n + 1 : 0;
}

// Is 0 only at or past the end, so a loop that steps by it inside the text always moves on.
std::size_t CharSizeAt(std::string_view ansi, std::size_t at) {
  if (at >= ansi.size()) return 0;
  const std::size_t held = HeldCharSize(ansi, at);
  return held ? held : 1;
}

std::size_t CharStartAt(std::string_view ansi, std::size_t at) {
  if (at >= ansi.size()) return ansi.size();
  // The start cannot be told from the bytes just before at, because 0x98 may also be a
  // continuation byte: U+0158 is held as 98 C5 98. So this goes back to just after the nearest
  // ASCII byte and reads forward from there.
  std::size_t from = at;
  while (from > 0 && static_cast<unsigned char>(ansi[from - 1]) >= 0x80) --from;
  for (std::size_t i = from;; ) {
    const std::size_t next = i + CharSizeAt(ansi, i);
    // The first character that ends beyond at is the one holding it. For 98 C3 BC and at = 2, the
    // size at 0 is 3, so the answer is 0.
    if (next > at) return i;
    i = next;
  }
}

bool HeldCharsWhole(std::string_view ansi) {
  for (std::size_t i = 0; i < ansi.size(); i += CharSizeAt(ansi, i))
    if (ansi[i] == kHeldLead && HeldCharSize(ansi, i) == 0) return false;
  return true;
}

void AppendHeldChar(AnsiString& out, char32_t cp) {
  // A code point that is no character (half a surrogate pair, beyond U+10FFFF) is "?": held, its
  // bytes would be no UTF-8.
  if (!Held(cp) || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) {
    out += FromCodePoint(cp);
    return;
  }
  // U+0098 takes this path too and becomes 98 C2 98, so a 0x98 written here is always followed by
  // the UTF-8 it leads.
  out += kHeldLead;
  AppendUtf8(out, cp);
}

std::optional<AnsiString> OsNameToAnsi(std::string_view utf8) {
  AnsiString out;
  out.reserve(utf8.size());
  for (std::size_t i = 0, n; i < utf8.size(); i += n) {
    char32_t cp;
    // One malformed byte refuses the whole name, since a name held in part would no longer lead
    // back to the same file.
    if ((n = Utf8SequenceAt(utf8, i, cp)) == 0) return std::nullopt;
    AppendHeldChar(out, cp);
  }
  return out;
}

AnsiString OsTextToAnsi(std::string_view utf8) {
  AnsiString out;
  out.reserve(utf8.size());
  for (std::size_t i = 0, n; i < utf8.size(); i += n) {
    char32_t cp;
    if ((n = Utf8SequenceAt(utf8, i, cp)) == 0) {
      out += '?';
      n = 1;
    } else {
      AppendHeldChar(out, cp);
    }
  }
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() * 2);
  for (const char c : ansi) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string AnsiToOsName(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() * 2);
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    if (const std::size_t held = ansi[i] == kHeldLead ? HeldCharSize(ansi, i) : 0) {
      // The bytes behind the lead are already the character's UTF-8 and are copied as they are.
      // For a held size of 3, two bytes are copied and i moves by two, the loop's own step making
      // the third.
      out.append(ansi.substr(i + 1, held - 1));
      i += held - 1;
    } else {
      AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(ansi[i])));
    }
  }
  return out;
}

AnsiString Utf8ToAnsi(std::string_view utf8) {
  AnsiString out;
  out.reserve(utf8.size());
  // DecodeUtf8 moves i itself. Its U+FFFD has no byte in the code page, which is how malformed
  // input becomes "?".
  for (std::size_t i = 0; i < utf8.size();) out += FromCodePoint(DecodeUtf8(utf8, i));
  return out;
}

WideString AnsiToWide(std::string_view ansi) {
  WideString out;
  out.reserve(ansi.size());
  // Every code page character lies below U+10000, so one byte is always one unit and positions
  // agree in both strings.
  for (char c : ansi) out += static_cast<char16_t>(ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

AnsiString WideToAnsi(std::u16string_view wide) {
  AnsiString out;
  out.reserve(wide.size());
  // A surrogate pair is read as one code point and so becomes a single "?", not two.
  for (std::size_t i = 0; i < wide.size();) out += FromCodePoint(NextUtf16(wide, i));
  return out;
}

WideString Utf8ToWide(std::string_view utf8) {
  WideString out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) AppendUtf16(out, DecodeUtf8(utf8, i));
  return out;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size() * 2);
  for (std::size_t i = 0; i < wide.size();) AppendUtf8(out, NextUtf16(wide, i));
  return out;
}

bool Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, std::string& utf8) {
  if (bytes.size() % 2) return false;
  // The k-th unit, its two bytes put together in the order asked for: 04 10 is 0x0410 when
  // big-endian. The caller keeps k below units.
  auto unit = [&](std::size_t k) {
    const auto hi = static_cast<unsigned char>(bytes[2 * k + (bigEndian ? 0 : 1)]);
    const auto lo = static_cast<unsigned char>(bytes[2 * k + (bigEndian ? 1 : 0)]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  std::string out;
  out.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;
  for (std::size_t k = 0; k < units; ++k) {
    char32_t c = unit(k);
    if (c >= 0xDC00 && c < 0xE000) return false;
    if (c >= 0xD800 && c < 0xDC00) {
      // The bound is tested before unit(k + 1) is read, so a high surrogate at the very end is
      // refused without reading past the bytes.
      if (k + 1 >= units || unit(k + 1) < 0xDC00 || unit(k + 1) >= 0xE000) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(++k) - 0xDC00);
    }
    AppendUtf8(out, c);
  }
  // The result is built aside and handed over only here, which leaves utf8 untouched on each false
  // return.
  utf8 = std::move(out);
  return true;
}

std::string Utf8ToUtf16Bytes(std::string_view utf8, bool bigEndian) {
  // Going through UTF-16 first settles surrogate pairs and replacement characters, so only the
  // byte order is left to deal with here.
  const WideString wide = Utf8ToWide(utf8);
  std::string out;
  out.reserve(wide.size() * 2);
  for (char16_t u : wide) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// ---- OEM code page ---------------------------------------------------------------------------------

namespace {
// The upper halves: code page 1251 to 866 and back; "?" where the other page has no such character.
constexpr unsigned char kTo866[128] = {
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0xFF, 0xF6, 0xF7, 0x3F, 0xFD, 0x3F, 0x3F, 0x3F, 0xF0, 0x3F, 0xF2, 0x3F, 0x3F, 0x3F, 0x3F, 0xF4,
    0xF8, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xFA, 0xF1, 0xFC, 0xF3, 0x3F, 0x3F, 0x3F, 0x3F, 0xF5,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
};
constexpr unsigned char kFrom866[128] = {
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xA1, 0xA2, 0xB0, 0x3F, 0xB7, 0x3F, 0xB9, 0xA4, 0x3F, 0xA0,
};
}  // namespace

namespace {
// Replaces byte for byte, so the length stays the same and ASCII passes unchanged; the table is
// indexed by the byte less 0x80.
AnsiString MapUpperHalf(std::string_view text, const unsigned char (&table)[128]) {
  AnsiString out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) >= 0x80) c = static_cast<char>(table[static_cast<unsigned char>(c) - 0x80]);
  return out;
}
}  // namespace

// Held characters are not recognised: each of their bytes is mapped as a character of its own.
// What becomes "?" stays "?" on the way back through OemToAnsi.
AnsiString AnsiToOem(std::string_view ansi) { return MapUpperHalf(ansi, kTo866); }
AnsiString OemToAnsi(std::string_view oem) { return MapUpperHalf(oem, kFrom866); }

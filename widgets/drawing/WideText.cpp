/*
 * Packs UTF-16 text into 8-bit strings and back, behind a marker that tells the decoder packed
 * text from plain; U+0416 becomes the bytes 04 16.
 */
#include "widgets/drawing/WideText.h"

#include "platform/rtl/CodePage.h"

bool IsEncodedWideStr(std::string_view s) { return s.size() >= 2 && s[0] == '|' && s[1] == '\\'; }

AnsiString EncodeWideStr(std::u16string_view w) {
  AnsiString out = "|\\";
  out.reserve(2 + 2 * w.size());
  for (char16_t u : w) {
    out += static_cast<char>(u >> 8);
    out += static_cast<char>(u & 0xFF);
  }
  return out;
}

WideString DecodeWideStr(std::string_view s) {
  if (!IsEncodedWideStr(s)) return AnsiToWide(s);
  WideString out((s.size() - 2) / 2, u'\0');
  // Read unsigned, so a byte of 0x80 or above cannot sign-extend.
  const auto* b = reinterpret_cast<const unsigned char*>(s.data()) + 2;
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = static_cast<char16_t>((b[2 * k] << 8) | b[2 * k + 1]);
  return out;
}

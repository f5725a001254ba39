#pragma once
// Resolved fonts: one cached Cairo scaled font per face, height and style, with per-glyph fallback.
// Measuring and drawing both go through the glyph cache here, so a measured width is the drawn width.
#include <cairo.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Gdi.h"

namespace gdi {

struct FontInstance {
  struct Glyph {
    unsigned long index = 0;
    int advance = 0;
    int shift = 0;  // drawn this many pixels right of the pen (a bearing corrected below zero)
    bool fallback = false;
    bool known = false;
  };
  ~FontInstance();
  cairo_scaled_font_t* font = nullptr;
  cairo_scaled_font_t* fallback = nullptr;  // DejaVu Sans at the same size
  // Set when font is a bold bitmap strike: the regular face at the same size, whose strike's side
  // bearings the bold glyphs are held to.
  cairo_scaled_font_t* strikeRegular = nullptr;
  std::string family;                       // the face actually used
  int em = 0;
  int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0, weight = FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false;
  double escapement = 0;  // radians, counter-clockwise
  int underlinePos = 1, underlineThickness = 1, strikePos = 0;
  bool fixedPitch = false;
  bool synthetic = false;  // the built-in "Fixed Metrics" face: glyphs are boxes, advances fixed
  int fixedAdvance = 0;

  const Glyph& Get(char32_t cp);
  int Width(std::u32string_view text, int charExtra = 0);
  // The advances of the 256 characters of the 8-bit code page, looked up once: every edit control
  // asks for all of them when it is made.
  const int* AnsiAdvances();

 private:
  std::array<int, 256> ansi_{};
  bool ansiKnown_ = false;
  Glyph low_[0x500];
  std::unordered_map<char32_t, Glyph> high_;
  Glyph Load(char32_t cp);
  void HoldToRegularBearings(Glyph& g, char32_t cp);
};

// The face name a requested name resolves to (aliases applied), as fontconfig family.
std::string ResolveFamily(std::string_view requested);
// The cached font for a LOGFONT (resolved once per face, height and style).
std::shared_ptr<FontInstance> ResolveFont(const LOGFONTA& lf);
// Makes sure the fonts folder and the aliases are known to fontconfig (idempotent).
void InitFonts();

// 8-bit text as code points, one for each byte: a held character (CodePage.h) at its first byte,
// kHeldTail at its others, which draws nothing and takes no room.
std::u32string AnsiToU32(std::string_view s);
inline constexpr char32_t kHeldTail = 0x200B;
std::u32string WideToU32(std::u16string_view s);

}  // namespace gdi

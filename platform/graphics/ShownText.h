#pragma once
// The part of a text that DrawText can show in its rectangle, taken before the text is
// converted and laid out, so that a text of megabytes costs what its rectangle shows:
// - only a drawing clipped to its rectangle is cut (no DT_NOCLIP, DT_MODIFYSTRING, DT_PATH_ELLIPSIS,
//   metric mapping, rotated fonts, negative character extra, prefix characters), and a calculation
//   (DT_CALCRECT) without DRAWTEXTPARAMS whose lines are not wrapped and end in an ellipsis: each
//   of its lines is cut as drawn, none dropped; texts of up to kShownTextUncut characters are never
//   cut;
// - a line is cut where its glyphs lie past the rectangle by more than a glyph's overhang: at its end
//   when aligned left or given an ellipsis, at its start when aligned right, on both sides when
//   centred (so that it stays centred to the pixel); a right or centred line holding a tab (or half
//   of a surrogate pair) where it shows stays whole; control characters, which draw nothing and
//   without character extra take no room, are then left out of it;
// - lines below the rectangle are dropped by an edit control, emptied otherwise (their breaks stay,
//   so the height DrawText returns is the whole text's); a word-wrapped edit control keeps the
//   source lines its shown lines come from, an overlong word shortened where it is ended by an
//   ellipsis; other word-wrapped drawings are not cut.
// What is drawn and measured is exactly what the whole text draws and measures.
#include <string>
#include <string_view>

#include "platform/graphics/Gdi.h"

inline constexpr std::size_t kShownTextUncut = 256;

// The part of the text DrawTextA(dc, text, rc, format) shows; the text itself when nothing is cut.
// The font meant must be selected into the dc.
std::string ShownTextA(HDC dc, std::string_view text, const RECT& rc, UINT format);
// The same for a wide text, for a drawing whose returned height is not used: lines below the
// rectangle are dropped whatever the format, and a word-wrapped text is cut also outside an edit
// control (a word wider than the line, which then stays whole, is shortened only when ended by an
// ellipsis or aligned left).
std::u16string ShownTextW(HDC dc, std::u16string_view text, const RECT& rc, UINT format);

namespace gdi {

struct DC;
struct FontInstance;

// The pieces of `s` that can show, into `out`; false (and `out` untouched) when the text stays whole.
bool ShownPart(DC* dc, FontInstance* fi, std::string_view s, const RECT& rc, UINT fmt, const DRAWTEXTPARAMS* params,
               std::string& out);
bool ShownPart(DC* dc, FontInstance* fi, std::u16string_view s, const RECT& rc, UINT fmt,
               const DRAWTEXTPARAMS* params, std::u16string& out);

}  // namespace gdi

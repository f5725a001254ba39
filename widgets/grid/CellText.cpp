#include "widgets/grid/CellText.h"

#include "platform/rtl/CodePage.h"
#include "widgets/drawing/WideText.h"

AnsiString CellTextFromWide(std::u16string_view Wide) {
  AnsiString a = WideToAnsi(Wide);
  return AnsiToWide(a) == Wide && !IsEncodedWideStr(a) ? a : EncodeWideStr(Wide);
}

AnsiString CellTextFromUtf8(std::string_view Utf8) { return CellTextFromWide(Utf8ToWide(Utf8)); }

AnsiString CellTextFromAnsi(std::string_view Ansi) {
  // Every byte of the code page is a character and back (0x98 too), so only the marker matters.
  return IsEncodedWideStr(Ansi) ? EncodeWideStr(AnsiToWide(Ansi)) : AnsiString(Ansi);
}

std::string CellTextToUtf8(const AnsiString& Text) {
  return IsEncodedWideStr(Text) ? WideToUtf8(DecodeWideStr(Text)) : AnsiToUtf8(Text);
}

// Through UTF-8: a lone surrogate of a wide cell goes out as U+FFFD, as in every other format.
std::u16string CellTextToUtf16(const AnsiString& Text) { return Utf8ToWide(CellTextToUtf8(Text)); }

AnsiString CellTextToAnsi(const AnsiString& Text) {
  return IsEncodedWideStr(Text) ? WideToAnsi(DecodeWideStr(Text)) : Text;
}

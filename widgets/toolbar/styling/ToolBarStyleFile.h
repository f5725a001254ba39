#pragma once
// The property block of a toolbar style file: 274 lines of "key=value" after the style-name line,
// in a fixed order, in the 8-bit code page, each ended by CR LF.
//
// Rules a user can check:
// - Colours are written by name where they have one ("clNone", "clBtnFace"), else as "$" and eight
//   upper-case hexadecimal digits; they read back from a name in any letter case, a decimal number
//   within the signed 32-bit range, or up to eight hexadecimal digits after "$" or "0x".
// - Booleans read true only from "true" in some letter case; a direction other than "gdHorizontal"
//   reads gdVertical; an unknown gradient or grip name leaves the value as it was.
// - The AutoThemeAdapt, Line3D and font-name lines are quoted like comma text when they hold a
//   space, a control character, a quote or a comma; every other line is plain.
// - Lines are taken by position: a line with another key gives an empty value. Past the end of the
//   file every line is empty, so a file missing only its last ten (gradient) lines loads; a colour
//   or integer that does not convert fails the whole file with "Corrupt file".
// - A block is read and checked whole before anything is applied: a corrupt file changes nothing,
//   a valid one is applied at once and announced in one broadcast. Steps read as 1 to 256, the
//   floating border width as 0 to 32 and font sizes as 1 to 200.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/rtl/RtlTypes.h"
#include "platform/rtl/StringList.h"

class TCustomAdvToolBarStyler;

// The lines of a text, one at a time: a line ends at LF, a CR right before it belongs to the line
// end and any other CR is dropped; past the end every line is empty.
class TStyleFileReader {
 public:
  explicit TStyleFileReader(std::string_view Text) : FText(Text) {}
  AnsiString ReadLine();
  bool Eof() const { return FPos >= FText.size(); }

 private:
  std::string_view FText;
  size_t FPos = 0;
};

// A property block read and checked whole, to be applied later (after the look the file names).
class TStyleBlock {
 public:
  // What one line says of its property.
  struct TValue {
    bool Set = false;  // false (an unknown gradient or grip name): the property stays as it is
    Int64 Number = 0;
    AnsiString Text;  // font names
  };
  // Reads the block's lines; raises "Corrupt file" when a colour or integer does not convert.
  explicit TStyleBlock(TStyleFileReader& Reader);
  // Writes every value read through the styler's setters, in line order.
  void ApplyTo(TCustomAdvToolBarStyler& Styler) const;

 private:
  std::vector<TValue> FValues;
};

namespace stylefile {
// A decimal integer within the signed 32-bit range, or up to eight hexadecimal digits after "$" or
// "0x" taken as the 32-bit pattern.
std::optional<Integer> ParseInteger(std::string_view Text);
// The items of a line read as comma text.
std::vector<AnsiString> ParseCommaText(std::string_view Line);
// One item written as comma text: quoted when it holds a code 1-32, a quote or a comma.
AnsiString QuoteCommaText(const AnsiString& Item);
// The number of lines of the property block.
int BlockLineCount();
}  // namespace stylefile

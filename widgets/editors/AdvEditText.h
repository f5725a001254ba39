#pragma once
// The enhanced edit's text rules that need no window: how a text classifies as a number, the
// mixed-case rule, hexadecimal values, the integer reading of GetInt, and number range texts.
//
// Rules a user can check:
// - Classify: 0 integer ("-" and digits), 1 decimal (",", ".", "-" and digits with thousand
//   separators at least three apart), 5 hexadecimal (digits and A-F that are no integer), 2 anything
//   else, an empty text, or more than one "-" or decimal separator.
// - Mixed case: a letter after a blank or one of "$()*,-./:[\] starts a word and is upper-cased,
//   other letters are lower-cased; "Mc", "Mac", " I" and " II" start a new word ("McDonald",
//   "MacArthur", "Henry VIII" keeps "II" upper).
// - Hexadecimal value: digits and A-F/a-f count, any other character is 0; the sum wraps at 32 bits.
// - A pasted number: blanks around it go, and so do thousand separators (the locale's, a blank or
//   a no-break space) inside it; a point is the decimal separator where the thousand separator is
//   not a point. "  1 234.5 " pastes as "1234,5" under Russian settings.
// - Exact digits: a number keeps as many digits as a double holds exactly (15): the digits of the
//   integer part without its leading zeros and the decimals, at least Precision of them, together.
// - ClampedInteger: a text of a sign and digits beyond the 32-bit range becomes the end it passed.
// - ReadLeadingInt: leading blanks, a sign, "$" or "0x" for hexadecimal, then digits up to the first
//   other character, keeping the sign ("-12,5" reads -12); nothing readable is 0.
// - Range texts: items split at "," or ";", "a-b" adds a to b (none when b < a), a single number
//   adds itself; duplicates are skipped. Numbers may be negative and have blanks around them:
//   "-2-1" is -2 to 1, "-5--3" is -5 to -3, " 1 - 3" is 1 to 3. A text that would add more than
//   100,000 integers, or an item that is no number, makes the reading false (what was read before
//   stays).
// - A list writes as runs "1-3,5,7" in ascending order; an empty list writes an empty text. Every
//   list of up to 100,000 integers reads back from what it writes.
#include <string_view>

#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlTypes.h"

namespace advedit {

enum TNumberClass { ncInteger = 0, ncDecimal = 1, ncNotANumber = 2, ncHex = 5 };

// Under the current format settings' decimal and thousand separators.
TNumberClass Classify(std::string_view Text);
AnsiString MixedCase(std::string_view Text);
unsigned HexValue(std::string_view Text);
Integer ReadLeadingInt(std::string_view Text);

// What a pasted text gives a number editor (see above); PointIsDecimal: the editor takes a point
// as its decimal separator.
AnsiString PastedNumber(std::string_view Text, bool PointIsDecimal);
// Digits a double must hold exactly to keep Text as it shows with Precision decimals.
int ExactDigits(std::string_view Text, int Precision);
constexpr int kExactDigits = 15;
// Text when it is no integer or within the 32-bit range, else the end of the range it passed.
AnsiString ClampedInteger(std::string_view Text);

}  // namespace advedit

// A list of integers for page ranges and the like.
class TRangeList : public TList {
  RK4T_CLASS(TRangeList, TList)
 public:
  // Appends N unless it is there: the new index, or the existing one plus 1.
  int Add(int N);
  void AddMultiple(int Start, int Count);
  bool InList(int N) const;
  int GetInteger(int Index) const;
  void SetInteger(int Index, int N);
  // Each value as decimal text on standard error.
  void Show() const;
  bool StrToList(std::string_view Text);
  // The runs of the list, sorted ascending first.
  AnsiString ToRangeStr();

  // More integers than this from one text make StrToList fail.
  static constexpr int kMaxIntegers = 100000;
};

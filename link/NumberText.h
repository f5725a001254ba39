#pragma once
// How the console reads the numbers typed into its grids and edits (and stored as settings), and
// the small number texts its tables and reports share.
//
// Rules a user can check:
// - An integer is optional blanks, an optional sign, decimal digits and optional blanks: " 5", "5 ",
//   "-7" and "+7" read; "$10", "0x10", "1 0", "1e3", "1,0" and an empty text do not. A value beyond
//   64 bits does not read either.
// - A decimal number is optional blanks, the number in the locale's format (its decimal separator,
//   an optional exponent) and optional blanks; infinities and NaN do not read.
// - A decimal number read from a file written elsewhere may have "," or "." as its separator,
//   whatever the locale's (an install with the other setting wrote it).
// - Two-digit fields (day, month, hour...) get a leading "0" below 10.
#include <optional>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

// Space, tab, and the line and page breaks.
bool IsBlank(char c);
// The text without its leading and trailing blanks.
std::string_view TrimBlanks(std::string_view Text);
std::optional<Int64> ParseInteger(std::string_view Text);
std::optional<Extended> ParseDecimal(std::string_view Text);
// A decimal number of a file: as ParseDecimal, or with the other of "," and "." as its separator.
std::optional<Extended> ParseFileDecimal(std::string_view Text);
// 7 -> "07", 12 -> "12".
AnsiString TwoDigits(int Value);
// The integer of Text, or the class library's conversion error ("'x' is not a valid integer value").
Int64 IntegerValue(std::string_view Text);

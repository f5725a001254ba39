#pragma once
// Small text routines of the widget set's utility unit: finding and counting characters, small
// values, cell names, and text conversions. Positions count from 1, 0 means "not found"; nothing is
// kept between calls and no routine raises.
#include <cstdint>
#include <string_view>

#include "platform/rtl/RtlTypes.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/WinTypes.h"

// A set of 8-bit characters (the operator scan of the filter language uses one).
using TCharSet = Set<unsigned char, 256>;

// Searching and counting.
int CharPos(char ch, std::string_view s);
int VarCharPos(char ch, std::string_view s, int& res);
// As VarCharPos, but each character of s is ASCII upper-cased first; ch is compared as given.
int VarCharPosNC(char ch, std::string_view s, int& res);
int VarPos(std::string_view su, std::string_view s, int& res);
// su in the ASCII upper-cased s; callers pass su already upper-cased.
int FIPos(std::string_view su, std::string_view s);
int StrPosWide(std::u16string_view su, std::u16string_view s);
int NumChar(char ch, std::string_view s);
int NumCharInStr(char ch, std::string_view s);
// Position of the first ch that is not part of a doubled pair (the last position always counts).
int SinglePos(char ch, std::string_view s, int& sp);
int NumSingleChar(char ch, std::string_view s);
// First character of set outside double quotes; pos is -1 and the result #0 when there is none.
char FirstChar(const TCharSet& set, std::string_view s, int& pos);
// Cuts the text before delim off the front of s (with delim's first character); "" when no delim.
AnsiString GetToken(AnsiString& s, std::string_view delim);

// Small values.
int Max(int a, int b);
int Min(int a, int b);
// A bound of 0 or below counts as absent; equal bounds leave the value alone.
int CheckLimits(int value, int min, int max);
// Any grid rectangle with Left, Top, Right and Bottom.
template <class R>
bool IsInGridRect(const R& r, int column, int row) {
  return r.Left <= column && column <= r.Right && r.Top <= row && row <= r.Bottom;
}
// Six upper-case hex digits, red first; a system colour reference gives its low three bytes.
AnsiString HTMLColor(std::uint32_t color);
AnsiString RectString(const TRect& r);
// Reads "R<row>C<column>" (any case); false leaves cell untouched.
bool NameToCell(std::string_view s, TPoint& cell);
AnsiString StringListToText(const TStrings& lines);

bool IsURL(std::string_view s);

// Conversions.
void StripURLProtocol(AnsiString& s);
void StringToPassword(AnsiString& s, char ch);
// To and from the OEM (DOS Cyrillic, 866) code page; the converted text ends at a zero byte.
void StringToOem(AnsiString& s);
void OemToString(AnsiString& s);
// Name capitalisation: "john mcdonald" -> "John McDonald", "henry iii" -> "Henry III".
AnsiString ShiftCase(std::string_view s);
AnsiString HTMLLineBreaks(std::string_view s);

// What of a text a window can show: at most MaxLines lines of at most MaxLineChars characters, a
// cut marked with "\x85" (an ellipsis). Only that much of the text is looked at, however long it
// is, so nothing measures a text no screen could show.
AnsiString VisibleText(std::string_view Text, std::size_t MaxLineChars, int MaxLines);

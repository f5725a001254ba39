#pragma once
// Text helpers over 8-bit strings with the class library's rules: positions count from 1, 0 means
// "not found", out-of-range indexes are clamped rather than raising.
#include <string_view>

#include "platform/rtl/RtlTypes.h"
#include "platform/rtl/Set.h"

constexpr char PathDelim = '/';
constexpr char DriveDelim = ':';
constexpr char PathSep = ':';

int Pos(std::string_view sub, std::string_view s);
int PosEx(std::string_view sub, std::string_view s, int offset = 1);
int AnsiPos(std::string_view sub, std::string_view s);
AnsiString Copy(std::string_view s, int index, int count);
void Delete(AnsiString& s, int index, int count);
void Insert(std::string_view source, AnsiString& s, int index);
AnsiString Trim(std::string_view s);
AnsiString TrimLeft(std::string_view s);
AnsiString TrimRight(std::string_view s);
AnsiString StringOfChar(char c, int count);
AnsiString DupeString(std::string_view s, int count);
AnsiString ReverseString(std::string_view s);
AnsiString LeftStr(std::string_view s, int count);
AnsiString RightStr(std::string_view s, int count);
AnsiString MidStr(std::string_view s, int start, int count);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = Set<TReplaceFlag, 2>;
AnsiString StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                         TReplaceFlags flags);

AnsiString QuotedStr(std::string_view s);
AnsiString AnsiQuotedStr(std::string_view s, char quote);
// Takes a quoted text from the front of src, undoubling doubled quotes; src keeps what follows the
// closing quote. Gives "" (src unchanged) when src does not start with the quote.
AnsiString AnsiExtractQuotedStr(AnsiString& src, char quote);
AnsiString AnsiDequotedStr(std::string_view s, char quote);

AnsiString IntToHex(Int64 value, int digits);
// The value of a hexadecimal digit of either case, -1 for any other character.
int HexDigitValue(char c);
int LastDelimiter(std::string_view delimiters, std::string_view s);
bool IsDelimiter(std::string_view delimiters, std::string_view s, int index);

// Case: UpperCase/LowerCase touch ASCII letters only; the Ansi forms know Windows-1251's Cyrillic.
// UpCase: ASCII letters only, as the class library's.
constexpr char UpCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
AnsiString UpperCase(std::string_view s);
AnsiString LowerCase(std::string_view s);
AnsiString AnsiUpperCase(std::string_view s);
AnsiString AnsiLowerCase(std::string_view s);
int CompareStr(std::string_view a, std::string_view b);   // ordinal
int CompareText(std::string_view a, std::string_view b);  // ASCII case-insensitive, ordinal
bool SameText(std::string_view a, std::string_view b);
// Alphabetical comparisons: Cyrillic letters in alphabet order (Ё after Е); with case, a lower-case
// letter sorts just before its capital.
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
bool AnsiSameStr(std::string_view a, std::string_view b);
bool AnsiStartsText(std::string_view sub, std::string_view s);
bool AnsiEndsText(std::string_view sub, std::string_view s);
bool AnsiContainsText(std::string_view s, std::string_view sub);
// UTF-16 text without regard to case: characters of the code page order as AnsiCompareText orders
// them; Latin, Greek and Cyrillic letters beyond it fold to their capitals and sort after every
// character of the code page, by code. Negative, 0 or positive.
int WideCompareText(std::u16string_view a, std::u16string_view b);
bool WideSameText(std::u16string_view a, std::u16string_view b);
char16_t WideUpperChar(char16_t c);
char16_t WideLowerChar(char16_t c);

// File-name parts. Both '/' and '\' separate folders, so names the console builds in either form work.
AnsiString ExtractFileName(std::string_view path);
AnsiString ExtractFilePath(std::string_view path);   // with the trailing delimiter
AnsiString ExtractFileDir(std::string_view path);    // without it
AnsiString ExtractFileExt(std::string_view path);    // with the dot
AnsiString ChangeFileExt(std::string_view path, std::string_view ext);
AnsiString IncludeTrailingPathDelimiter(std::string_view path);
AnsiString ExcludeTrailingPathDelimiter(std::string_view path);
bool IsPathDelimiter(std::string_view s, int index);

#pragma once
// Basic value types of the runtime library, shared by every layer above it.
#include <cstdint>
#include <string>

using AnsiString = std::string;      // 8-bit text in the Windows-1251 code page, one byte a character
using WideString = std::u16string;   // UTF-16 text
using UnicodeString = std::u16string;

using Byte = std::uint8_t;
using Word = std::uint16_t;
using Cardinal = std::uint32_t;
using LongWord = std::uint32_t;
using Integer = std::int32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using Extended = long double;        // 80-bit extended: the scalings of the console assume it
using TDateTime = double;            // days since 1899-12-30, time of day as the fraction
using TDate = TDateTime;
using TTime = TDateTime;

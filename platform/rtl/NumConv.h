#pragma once
// Number <-> text conversions with the class library's rules and error texts. Floating-point work is
// done in Extended (80-bit long double): the scalings of the console rely on it.
#include <string_view>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlTypes.h"

AnsiString IntToStr(Int64 value);
AnsiString UIntToStr(UInt64 value);

// Optional leading blanks, an optional sign, then decimal digits or hexadecimal after "$", "x"/"X"
// or "0x"/"0X"; nothing may follow. Out of range or malformed: EConvertError
// "'%s' is not a valid integer value".
Integer StrToInt(std::string_view s);
Integer StrToIntDef(std::string_view s, Integer def);
bool TryStrToInt(std::string_view s, Integer& value);
Int64 StrToInt64(std::string_view s);
Int64 StrToInt64Def(std::string_view s, Int64 def);
bool TryStrToInt64(std::string_view s, Int64& value);

// "-1"/"0", or "True"/"False" with useBoolStrs; StrToBool accepts both, a number (non-zero = true)
// and "True"/"False" in any case. Failure: EConvertError "'%s' is not a valid boolean value".
AnsiString BoolToStr(bool value, bool useBoolStrs = false);
bool StrToBool(std::string_view s);
bool StrToBoolDef(std::string_view s, bool def);
bool TryStrToBool(std::string_view s, bool& value);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// ffGeneral: shortest text with at most `precision` significant digits; scientific with at least
// `digits` exponent digits when the value is below 0.00001 or has more than `precision` integer
// digits. ffExponent: d.ddd E+dddd with `precision` digits and at least `digits` exponent digits.
// ffFixed / ffNumber (with thousands separators) / ffCurrency: `digits` decimals. Rounding is half
// away from zero on the decimal digits of the Extended value. NAN/INF give "NAN", "INF", "-INF".
AnsiString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);
AnsiString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                       const TFormatSettings& settings);
// General with 15 significant digits.
AnsiString FloatToStr(Extended value);
AnsiString FloatToStr(Extended value, const TFormatSettings& settings);

// Picture formats: "0" digit, "#" optional digit, "." decimal separator, "," thousands separator,
// "E+", "E-", "e+", "e-" exponent, 'text' and "text" literal, ";" sections (positive;negative;zero).
AnsiString FormatFloat(std::string_view format, Extended value);
AnsiString FormatFloat(std::string_view format, Extended value, const TFormatSettings& settings);

// Optional blanks around, an optional sign, digits with the settings' decimal separator, an optional
// exponent ("E" or "e", optional sign, digits). Failure: EConvertError
// "'%s' is not a valid floating point value".
Extended StrToFloat(std::string_view s);
Extended StrToFloat(std::string_view s, const TFormatSettings& settings);
Extended StrToFloatDef(std::string_view s, Extended def);
Extended StrToFloatDef(std::string_view s, Extended def, const TFormatSettings& settings);
bool TryStrToFloat(std::string_view s, Extended& value);
bool TryStrToFloat(std::string_view s, Extended& value, const TFormatSettings& settings);
bool TryStrToFloat(std::string_view s, double& value);
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& settings);
bool TryStrToFloat(std::string_view s, float& value);
bool TryStrToFloat(std::string_view s, float& value, const TFormatSettings& settings);

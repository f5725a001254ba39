#pragma once
// What a cell text holds: the kind of text (plain, mini-HTML, rich text, formula, encoded wide text),
// the kind of value, number texts made ready for conversion, and short dates and date series.
// Separators come from FormatSettings at each call.
#include <string_view>

#include "platform/rtl/RtlTypes.h"

enum TTextType { ttText, ttHTML, ttRTF, ttFormula, ttURL, ttUnicode };
enum TAutoType { atNumeric, atFloat, atString, atDate, atTime, atScientific };

// Never yields ttURL.
TTextType TextType(std::string_view s, bool html);
// Yields atNumeric, atFloat, atString or atScientific.
TAutoType IsType(std::string_view s);
// Two date separators, each at position 2 or later of what is left before it.
bool IsDateStr(std::string_view s);

// "(1,234.50)" -> "-1234.50", "USD 12" -> "12": signs and decimals kept, thousands dropped, the
// decimal separator written as ".".
AnsiString RemoveSeps(std::string_view s);
// With a comma decimal separator the first comma becomes a full stop.
AnsiString FixDecimalSeparator(std::string_view s);

// m/d/y and d/m/y with "/", "." or "-"; years up to 25 are 20xx, others 19xx. A text that does
// not parse gives 0; a date that does not exist raises EConvertError.
TDateTime StrToShortdateUS(std::string_view s);
TDateTime StrToShortDateEU(std::string_view s);
// The next date of a series: by days, by years or by months (65535 steps back one month), else d +
// increment. Year and month steps give midnight and raise EConvertError for a day that does not exist.
TDateTime GetNextDate(TDateTime d, Word years, Word months, Word days, TDateTime increment);

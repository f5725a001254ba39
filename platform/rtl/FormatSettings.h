#pragma once
// Locale settings of the number, date and Format routines. The process-wide instance FormatSettings
// starts with the Russian settings the console was written for; tests may assign it freely.
#include <initializer_list>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

// A fixed list of names indexed from 1 (months 1..12, days 1..7 with 1 = Sunday), as the class
// library's arrays are. An index outside the range reads as an empty name instead of running off.
template <int N>
class TNameList {
 public:
  TNameList() = default;
  TNameList(std::initializer_list<AnsiString> names) {
    int i = 0;
    for (const auto& n : names)
      if (i < N) items_[i++] = n;
  }
  const AnsiString& operator[](int index) const {
    static const AnsiString empty;
    return index >= 1 && index <= N ? items_[index - 1] : empty;
  }
  // Writing outside the range goes to a scratch slot, never out of bounds.
  AnsiString& operator[](int index) {
    if (index >= 1 && index <= N) return items_[index - 1];
    scratch_.clear();
    return scratch_;
  }
  static constexpr int Count() { return N; }

 private:
  AnsiString items_[N];
  AnsiString scratch_;
};

struct TFormatSettings {
  Byte CurrencyFormat = 3;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  Byte NegCurrFormat = 8;    // the class library's sixteen negative currency patterns
  char ThousandSeparator = '\xA0';
  char DecimalSeparator = ',';
  Byte CurrencyDecimals = 2;
  char DateSeparator = '.';
  char TimeSeparator = ':';
  char ListSeparator = ';';
  AnsiString CurrencyString;
  AnsiString ShortDateFormat;
  AnsiString LongDateFormat;
  AnsiString TimeAMString;
  AnsiString TimePMString;
  AnsiString ShortTimeFormat;
  AnsiString LongTimeFormat;
  TNameList<12> ShortMonthNames;
  TNameList<12> LongMonthNames;   // nominative, as the settings hold them
  TNameList<7> ShortDayNames;     // 1 = Sunday
  TNameList<7> LongDayNames;
  Word TwoDigitYearCenturyWindow = 50;

  // The Russian settings (Windows-1251 texts) the console runs with.
  static TFormatSettings Russian();
  // English names, "." decimal, "," thousands, "m/d/yyyy" dates, AM/PM: the invariant locale.
  static TFormatSettings Invariant();
};

extern TFormatSettings FormatSettings;

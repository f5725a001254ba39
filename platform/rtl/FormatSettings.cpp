/*
 * Builds two ready-made sets of locale settings and the process-wide one that the number, date and
 * Format routines read. Each factory fills a fresh value and returns it, so changing one result
 * affects no other. FormatSettings gets its Russian values from a dynamic initialiser at startup,
 * so static initialisers in other source files must not count on it being ready.
 */
#include "platform/rtl/FormatSettings.h"

#include "platform/rtl/CodePage.h"

TFormatSettings TFormatSettings::Russian() {
  TFormatSettings s;
  s.CurrencyFormat = 1;  // "1р."
  s.NegCurrFormat = 5;   // "-1р."
  // The no-break space of Windows-1251; with the comma below, 1234567.5 is grouped as 1 234 567,5.
  s.ThousandSeparator = '\xA0';
  s.DecimalSeparator = ',';
  s.CurrencyDecimals = 2;
  s.DateSeparator = '.';
  s.TimeSeparator = ':';
  s.ListSeparator = ';';
  s.CurrencyString = "р."_a;
  s.ShortDateFormat = "dd.mm.yyyy";
  s.LongDateFormat = "d MMMM yyyy 'г.'"_a;
  s.TimeAMString.clear();
  s.TimePMString.clear();
  s.ShortTimeFormat = "h:nn";
  s.LongTimeFormat = "h:nn:ss";
  s.ShortMonthNames = {"янв"_a, "фев"_a, "мар"_a, "апр"_a, "май"_a, "июн"_a,
                       "июл"_a, "авг"_a, "сен"_a, "окт"_a, "ноя"_a, "дек"_a};
  s.LongMonthNames = {"Январь"_a, "Февраль"_a, "Март"_a,    "Апрель"_a,  "Май"_a,    "Июнь"_a,
                      "Июль"_a,   "Август"_a,  "Сентябрь"_a, "Октябрь"_a, "Ноябрь"_a, "Декабрь"_a};
  // Sunday comes first because the lists are indexed from 1 = Sunday: ShortDayNames[1] is "Вс" and
  // [2] is "Пн". Starting on Monday would shift the names by a day.
  s.ShortDayNames = {"Вс"_a, "Пн"_a, "Вт"_a, "Ср"_a, "Чт"_a, "Пт"_a, "Сб"_a};
  s.LongDayNames = {"воскресенье"_a, "понедельник"_a, "вторник"_a, "среда"_a,
                    "четверг"_a,     "пятница"_a,     "суббота"_a};
  s.TwoDigitYearCenturyWindow = 50;
  return s;
}

TFormatSettings TFormatSettings::Invariant() {
  TFormatSettings s;
  s.CurrencyFormat = 0;
  s.NegCurrFormat = 0;
  s.ThousandSeparator = ',';
  s.DecimalSeparator = '.';
  s.CurrencyDecimals = 2;
  s.DateSeparator = '/';
  s.TimeSeparator = ':';
  s.ListSeparator = ',';
  s.CurrencyString = "\xA4";
  s.ShortDateFormat = "MM/dd/yyyy";
  s.LongDateFormat = "dddd, dd MMMM yyyy";
  s.TimeAMString = "AM";
  s.TimePMString = "PM";
  s.ShortTimeFormat = "HH:mm";
  s.LongTimeFormat = "HH:mm:ss";
  s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                      "July",    "August",   "September", "October", "November", "December"};
  s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  s.TwoDigitYearCenturyWindow = 50;
  return s;
}

TFormatSettings FormatSettings = TFormatSettings::Russian();

#pragma once
// Access's functions in the queries of a database file's copy (MdbCopy.h): each with Access's
// meaning, and SQLite's functions of the same names that mean something else refused, so that no
// query is answered with SQLite's sense of Access's words.
//
// Rules a caller can check:
// - Texts: Len, Left, Right, Mid, LTrim, RTrim, Trim (spaces only), UCase, LCase (every alphabet;
//   SQLite's upper and lower too), InStr ([start,] text, part [, compare]) and InStrRev, StrComp,
//   Replace (text, find, with [, start [, count [, compare]]]: the text from start on, as Access
//   gives it), StrReverse, StrConv (1 upper, 2 lower, 3 proper), Space, String, Asc and Chr (the
//   code page's codes), AscW and ChrW, Val, Str, Hex, Oct, Format (below), Nz, IIf, Switch, Choose,
//   IsNull, IsNumeric, IsDate. Positions and lengths count UTF-16 units, as Access counts them.
//   InStr, InStrRev and StrComp compare without letter case unless compare is 0 (binary); Replace
//   compares as written unless compare is 1 (its own default in Access).
// - Numbers: Abs, Sgn, Int (down), Fix (toward 0), Round (half to even, exactly on currency and
//   decimal values: Round(2.5) is 2, Round(0.125, 2) is 0.12), Sqr, Exp, Log (natural), Sin, Cos,
//   Tan, Atn; CInt and CLng (half to even, "Overflow" past their range), CByte, CDbl, CSng, CCur
//   (4 places, exact), CDec, CBool (-1 or 0), CStr, CDate and CVDate.
// - Dates: Date, Time, Now, Year, Month, Day, Hour, Minute, Second, Weekday, DateSerial,
//   TimeSerial, DateValue, TimeValue, DateAdd, DateDiff, DatePart (intervals yyyy q m y d w ww h n
//   s; weeks from Sunday unless a first day is given), MonthName, WeekdayName (the platform's names).
// - Format (value [, format]): date formats of d, m, y, h, n, s, w, q, c, t and AM/PM tokens
//   (FormatDateTime's), number formats of 0 # . , % E+ (FormatFloat's), and the named formats
//   General Number, Fixed, Standard, Percent, Scientific, Yes/No, True/False, On/Off, General Date,
//   Long Date, Short Date, Long Time, Short Time; "<" and ">" on texts. Any other format of a text,
//   and the other named formats, are refused naming them.
// - A value becomes a text as Access's CStr makes one: numbers and dates as the grid shows them
//   (the platform's decimal separator); a text becomes a number when it reads as one (a point or
//   the platform's separator), else the query fails with "Type mismatch"; a date text of the copy
//   ("YYYY-MM-DD HH:MM:SS") is a date. NULL gives NULL where Access gives Null.
// - Refused, naming what is not Access's: trim, ltrim and rtrim of two arguments, log of two, mod
//   (an operator in Access), min and max of more than one argument, date and time of any, format
//   of more than two.
#include <sqlite3.h>

namespace office {

void AddAccessFunctions(sqlite3* Db);

}  // namespace office

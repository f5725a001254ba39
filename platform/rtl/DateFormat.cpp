// Date and time <-> text.
#include <cstdio>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

namespace {

// A moment taken apart once for the formatter. The month and dow values index the name arrays of
// the settings directly, with no shift.
struct Parts {
  Word year, month, day, dow, hour, min, sec, msec;
};


// Whether word stands at s[i], whatever the case of either; false when the text ends before the
// word does.
bool StartsText(std::string_view s, std::size_t i, std::string_view word) {
  if (i + word.size() > s.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (UpCase(s[i + k]) != UpCase(word[k])) return false;
  return true;
}

// Pads with zeros up to digits but never cuts: 5 with two digits is "05", 12 with one digit is
// still "12".
void AppendNumber(AnsiString& out, unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*u", digits, value);
  out += buf;
}

// Turns a format into text in one pass: a run of the same letter is one specifier, its length
// choosing the form, and formats of the settings are expanded by calling Append again. It keeps
// references to the parts and the settings, so both must outlive it.
class DateFormatter {
 public:
  DateFormatter(const Parts& p, const TFormatSettings& fs) : p_(p), fs_(fs) {}

  void Append(std::string_view f, int level) {
    if (f.empty()) {
      // An empty format is "c"; a nested empty format adds nothing.
      if (level == 0) Append("c", level);
      return;
    }
    char lastToken = ' ';
    std::size_t i = 0;
    while (i < f.size()) {
      char start = f[i];
      ++i;
      char token = UpCase(start);
      if (token >= 'A' && token <= 'Z') {
        // An M after an hour means minutes. Separators and quoted text leave lastToken alone, so
        // in "dd.mm.yyyy hh:mm" the first mm is the month and the second, with only ":" after the
        // hour, the minutes. A nested format starts with its own lastToken.
        if (token == 'M' && lastToken == 'H') token = 'N';
        lastToken = token;
      }
      // Takes the rest of the run and returns its length, counting the letter already read. It
      // compares with start, not token, so a change of case begins a new specifier.
      auto count = [&]() {
        int n = 1;
        while (i < f.size() && f[i] == start) {
          ++n;
          ++i;
        }
        return n;
      };
      switch (token) {
        case 'Y': {
          int n = count();
          // One or two letters give the last two digits (2005 is "05"), three or more the full
          // year.
          if (n <= 2) AppendNumber(out_, p_.year % 100, 2);
          else AppendNumber(out_, p_.year, 4);
          break;
        }
        case 'M': {
          int n = count();
          if (n <= 2) AppendNumber(out_, p_.month, n);
          else if (n == 3) out_ += fs_.ShortMonthNames[p_.month];
          else out_ += fs_.LongMonthNames[p_.month];
          break;
        }
        case 'D': {
          int n = count();
          if (n <= 2) AppendNumber(out_, p_.day, n);
          else if (n == 3) out_ += fs_.ShortDayNames[p_.dow];
          else if (n == 4) out_ += fs_.LongDayNames[p_.dow];
          else if (n == 5) Nested(fs_.ShortDateFormat, level);
          else Nested(fs_.LongDateFormat, level);
          break;
        }
        case 'H': {
          int n = count();
          unsigned h = p_.hour;
          // The index is already past the run of h, so the search for a marker begins behind this
          // specifier.
          if (TwelveHour(f, i)) {
            // Midnight and noon both show as 12: hour 0 gives 0 and then 12, hour 12 likewise, and
            // 13 gives 1.
            h %= 12;
            if (h == 0) h = 12;
          }
          AppendNumber(out_, h, n > 2 ? 2 : n);
          break;
        }
        case 'N': {
          int n = count();
          AppendNumber(out_, p_.min, n > 2 ? 2 : n);
          break;
        }
        case 'S': {
          int n = count();
          AppendNumber(out_, p_.sec, n > 2 ? 2 : n);
          break;
        }
        case 'Z': {
          int n = count();
          // A single z is unpadded; two or more give three digits, so 7 ms is "7" or "007".
          AppendNumber(out_, p_.msec, n == 1 ? 1 : 3);
          break;
        }
        case 'T': {
          int n = count();
          Nested(n == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, level);
          break;
        }
        case 'C': {
          count();
          Nested(fs_.ShortDateFormat, level);
          // At exactly midnight the time is left out, so a value that is a whole day shows as a
          // date alone.
          if (p_.hour || p_.min || p_.sec || p_.msec) {
            out_ += ' ';
            Nested(fs_.LongTimeFormat, level);
          }
          break;
        }
        case 'A': {
          // The index has already passed the letter; the markers are matched from the letter
          // itself.
          std::size_t at = i - 1;
          bool pm = p_.hour >= 12;
          if (StartsText(f, at, "AM/PM")) {
            // The marker is copied out of the format, which keeps its case: "am/pm" at 15 hours
            // takes two letters from at + 3, "pm". Only AMPM uses the strings of the settings.
            out_.append(f.substr(pm ? at + 3 : at, 2));
            i = at + 5;
          } else if (StartsText(f, at, "A/P")) {
            out_ += f[pm ? at + 2 : at];
            i = at + 3;
          } else if (StartsText(f, at, "AMPM")) {
            out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
            i = at + 4;
          } else {
            out_ += start;
          }
          break;
        }
        case '/':
          out_ += fs_.DateSeparator;
          break;
        case ':':
          out_ += fs_.TimeSeparator;
          break;
        case '\'':
        case '"': {
          // Only the same kind of quote closes the text, so the other kind can stand inside it.
          // Without a closing quote everything to the end is literal, and i stops at the end
          // instead of one past it.
          std::size_t end = f.find(start, i);
          if (end == std::string_view::npos) end = f.size();
          out_.append(f.substr(i, end - i));
          i = end < f.size() ? end + 1 : end;
          break;
        }
        // A letter that is no specifier is copied as it is, yet it has become lastToken: an M
        // after it is a month again.
        default:
          out_ += start;
          break;
      }
    }
  }

  // Moves the text out, so it is called once, on a formatter that is finished with.
  AnsiString Result() && { return std::move(out_); }

 private:
  // A format of the settings nested inside another; two levels at most, so a settings format that
  // names itself ("c" inside the short date format) cannot recurse without end.
  void Nested(std::string_view f, int level) {
    // The caller's format is level 0. With "c" inside the short date format, "c" expands it at
    // level 1, that one again at level 2, and there the nesting adds nothing more.
    if (level < 2) Append(f, level + 1);
  }

  // The 12-hour clock applies when an am/pm marker follows before the next hour specifier.
  static bool TwelveHour(std::string_view f, std::size_t i) {
    // Quoted text is skipped, so an "a" or "h" within a literal word decides nothing.
    char quote = 0;
    for (; i < f.size(); ++i) {
      char c = f[i];
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == 'a' || c == 'A') {
        // The first unquoted "a" settles it: if it starts no marker, the clock stays at 24 hours
        // even when a marker follows later.
        return StartsText(f, i, "AM/PM") || StartsText(f, i, "A/P") || StartsText(f, i, "AMPM");
      } else if (c == 'h' || c == 'H') {
        return false;
      }
    }
    return false;
  }

  const Parts& p_;
  const TFormatSettings& fs_;
  AnsiString out_;
};

// ---------------------------------------------------------------------------------------------
// Scanning

class Scanner {
 public:
  // A cursor over the text being read. The small readers skip blanks first and move on only past
  // what they accept; Date and Time build on them and may stop part-way when they fail, so another
  // attempt needs a new Scanner.
  Scanner(std::string_view s, const TFormatSettings& fs) : s_(s), fs_(fs) {}

  bool AtEnd() const { return pos_ >= s_.size(); }
  std::size_t Pos() const { return pos_; }
  void SetPos(std::size_t p) { pos_ = p; }

  void Blanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }

  // Up to the first value of 1000 or more, so a fifth digit is left unread.
  bool Number(Word& value, int& length) {
    Blanks();
    std::size_t i = pos_;
    unsigned n = 0;
    // The bound is tested before each digit, so n is at most 999 when the last one is added and
    // never goes beyond 9999.
    while (i < s_.size() && s_[i] >= '0' && s_[i] <= '9' && n < 1000) {
      n = n * 10 + static_cast<unsigned>(s_[i] - '0');
      ++i;
    }
    if (i == pos_) return false;
    // Counts leading zeros too, which lets Date tell the year "05" from "0005".
    length = static_cast<int>(i - pos_);
    pos_ = i;
    value = static_cast<Word>(n);
    return true;
  }

  bool Char(char c) {
    Blanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool Text(std::string_view symbol) {
    // An empty marker in the settings would otherwise match anywhere and turn every time into a
    // 12-hour one.
    if (symbol.empty()) return false;
    Blanks();
    if (pos_ + symbol.size() <= s_.size() && AnsiSameText(symbol, s_.substr(pos_, symbol.size()))) {
      pos_ += symbol.size();
      return true;
    }
    return false;
  }

  bool Date(TDateTime& value);
  bool Time(TDateTime& value);

 private:
  std::string_view s_;
  const TFormatSettings& fs_;
  std::size_t pos_ = 0;
};

enum DateOrder { doMDY, doDMY, doYMD };

// The first of the letters E, Y, M and D in the format decides: "dd.mm.yyyy" is day first. With
// none of them the month comes first.
DateOrder GetDateOrder(std::string_view format) {
  for (char c : format) {
    switch (UpCase(c)) {
      case 'E':
      case 'Y': return doYMD;
      case 'M': return doMDY;
      case 'D': return doDMY;
      default: break;
    }
  }
  return doMDY;
}

bool Scanner::Date(TDateTime& value) {
  DateOrder order = GetDateOrder(fs_.ShortDateFormat);
  Word n1, n2, n3;
  int l1, l2, l3;
  if (!(Number(n1, l1) && Char(fs_.DateSeparator) && Number(n2, l2))) return false;
  Word y, m, d;
  // Stays 4 when the text has no year, so the current year filled in below skips the two-digit
  // step.
  int yearLength = 4;
  if (Char(fs_.DateSeparator)) {
    if (!Number(n3, l3)) return false;
    switch (order) {
      case doMDY: y = n3; yearLength = l3; m = n1; d = n2; break;
      case doDMY: y = n3; yearLength = l3; m = n2; d = n1; break;
      default: y = n1; yearLength = l1; m = n2; d = n3; break;
    }
  } else {
    // With two numbers the year is the current one, and year-first order reads them as month and
    // day.
    y = YearOf(Now());
    if (order == doDMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  }
  // Allows a separator after the third number, as in "1.2.2024.". The blanks are taken too, so
  // that the caller finds either the end or the start of a time.
  Char(fs_.DateSeparator);
  Blanks();
  if (yearLength <= 2) {
    // Two-digit years fall in the window that ends TwoDigitYearCenturyWindow years after now.
    int current = YearOf(Now());
    // With the current year 2024 and a window of 50, base is 1974 and the century 1900: 80 becomes
    // 1980, while 30 gives 1930, which is below base and moves to 2030. With a window of 0 the
    // year stays in the current century.
    int base = current - fs_.TwoDigitYearCenturyWindow;
    int full = y + base / 100 * 100;
    if (fs_.TwoDigitYearCenturyWindow > 0 && full < base) full += 100;
    y = static_cast<Word>(full);
  }
  return TryEncodeDate(y, m, d, value);
}

// Reads an hour with optional minutes, seconds and milliseconds, and an am/pm marker before or
// after them. A separator once taken must be followed by a number, so "10" is a time and "10:" is
// not.
bool Scanner::Time(TDateTime& value) {
  int base = -1;
  // The marker of the settings is tried before the English one, so both are understood whatever
  // the settings say.
  if (Text(fs_.TimeAMString) || Text("AM")) base = 0;
  else if (Text(fs_.TimePMString) || Text("PM")) base = 12;
  if (base >= 0) Blanks();
  Word hour, min = 0, sec = 0, msec = 0;
  int len;
  if (!Number(hour, len)) return false;
  if (Char(fs_.TimeSeparator)) {
    if (!Number(min, len)) return false;
    if (Char(fs_.TimeSeparator)) {
      if (!Number(sec, len)) return false;
      // The digits after the decimal separator are read as a number of milliseconds, not as a
      // fraction: "5" there is 5 ms.
      if (Char(fs_.DecimalSeparator) && !Number(msec, len)) return false;
    }
  }
  // A marker is looked for here only when none came first; a second one stays unread and fails the
  // caller's test for the end.
  if (base < 0) {
    if (Text(fs_.TimeAMString) || Text("AM")) base = 0;
    else if (Text(fs_.TimePMString) || Text("PM")) base = 12;
  }
  if (base >= 0) {
    // With a marker the hour must be 1 to 12. Twelve counts as 0 before base is added: 12 AM is 0,
    // 12 PM is 12, 3 PM is 15.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour = static_cast<Word>(hour + base);
  }
  Blanks();
  return TryEncodeTime(hour, min, sec, msec, value);
}

// The pattern must contain "%s". The message is put together from pieces, so a percent sign in the
// user's text has no effect.
[[noreturn]] void RaiseConvert(const char* pattern, std::string_view s) {
  std::string_view p(pattern);
  auto at = p.find("%s");
  throw EConvertError(AnsiString(p.substr(0, at)) + AnsiString(s) + AnsiString(p.substr(at + 2)));
}

}  // namespace

AnsiString FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings) {
  Parts p{};
  DecodeDateFully(value, p.year, p.month, p.day, p.dow);
  DecodeTime(value, p.hour, p.min, p.sec, p.msec);
  DateFormatter f(p, settings);
  // Level 0 marks the caller's own format, the one level where an empty format stands for "c".
  f.Append(format, 0);
  return std::move(f).Result();
}

AnsiString FormatDateTime(std::string_view format, TDateTime value) {
  return FormatDateTime(format, value, FormatSettings);
}

AnsiString DateToStr(TDateTime value, const TFormatSettings& s) { return FormatDateTime(s.ShortDateFormat, value, s); }
AnsiString DateToStr(TDateTime value) { return DateToStr(value, FormatSettings); }
AnsiString TimeToStr(TDateTime value, const TFormatSettings& s) { return FormatDateTime(s.LongTimeFormat, value, s); }
AnsiString TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings); }
AnsiString DateTimeToStr(TDateTime value, const TFormatSettings& s) { return FormatDateTime("c", value, s); }
AnsiString DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }

bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
  Scanner sc(s, fs);
  TDateTime v;
  // Date has skipped the blanks behind it, so spaces at the end are accepted and anything else is
  // refused. The result goes to a local first, leaving value unchanged on failure.
  if (!sc.Date(v) || !sc.AtEnd()) return false;
  value = v;
  return true;
}
bool TryStrToDate(std::string_view s, TDateTime& value) { return TryStrToDate(s, value, FormatSettings); }

TDateTime StrToDate(std::string_view s, const TFormatSettings& fs) {
  TDateTime v;
  if (!TryStrToDate(s, v, fs)) RaiseConvert("'%s' is not a valid date", s);
  return v;
}
TDateTime StrToDate(std::string_view s) { return StrToDate(s, FormatSettings); }

TDateTime StrToDateDef(std::string_view s, TDateTime def, const TFormatSettings& fs) {
  TDateTime v;
  return TryStrToDate(s, v, fs) ? v : def;
}
TDateTime StrToDateDef(std::string_view s, TDateTime def) { return StrToDateDef(s, def, FormatSettings); }

bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
  Scanner sc(s, fs);
  TDateTime v;
  if (!sc.Time(v) || !sc.AtEnd()) return false;
  value = v;
  return true;
}
bool TryStrToTime(std::string_view s, TDateTime& value) { return TryStrToTime(s, value, FormatSettings); }

TDateTime StrToTime(std::string_view s, const TFormatSettings& fs) {
  TDateTime v;
  if (!TryStrToTime(s, v, fs)) RaiseConvert("'%s' is not a valid time", s);
  return v;
}
TDateTime StrToTime(std::string_view s) { return StrToTime(s, FormatSettings); }

TDateTime StrToTimeDef(std::string_view s, TDateTime def, const TFormatSettings& fs) {
  TDateTime v;
  return TryStrToTime(s, v, fs) ? v : def;
}
TDateTime StrToTimeDef(std::string_view s, TDateTime def) { return StrToTimeDef(s, def, FormatSettings); }

bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
  Scanner sc(s, fs);
  // The time starts at 0, so a date alone gives the start of that day.
  TDateTime date, time = 0;
  // The time after the date must take the rest of the text: trailing junk is not a date and time.
  if (sc.Date(date) && (sc.AtEnd() || (sc.Time(time) && sc.AtEnd()))) {
    // In a TDateTime the fraction counts away from zero even for negative days: day -1 at 06:00 is
    // -1.25, so the time is subtracted.
    value = date >= 0 ? date + time : date - time;
    return true;
  }
  // Anything not read as a date is tried again from its first character as a time alone, with a
  // new Scanner, since this one may have stopped part-way.
  return TryStrToTime(s, value, fs);
}
bool TryStrToDateTime(std::string_view s, TDateTime& value) { return TryStrToDateTime(s, value, FormatSettings); }

TDateTime StrToDateTime(std::string_view s, const TFormatSettings& fs) {
  TDateTime v;
  if (!TryStrToDateTime(s, v, fs)) RaiseConvert("'%s' is not a valid date and time", s);
  return v;
}
TDateTime StrToDateTime(std::string_view s) { return StrToDateTime(s, FormatSettings); }

TDateTime StrToDateTimeDef(std::string_view s, TDateTime def, const TFormatSettings& fs) {
  TDateTime v;
  return TryStrToDateTime(s, v, fs) ? v : def;
}
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def) {
  return StrToDateTimeDef(s, def, FormatSettings);
}

#include "widgets/gridservices/CsvDelimiter.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "widgets/gridservices/CsvRecords.h"

namespace gridcsv {

// Kept apart from the other readers' helpers, which share a translation unit with these.
namespace sniff {

constexpr std::array<char, 10> kCandidates = {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};
// The delimiters of tables; the others stand in texts, codes and dates as often.
constexpr std::string_view kStrong = ",;\t|";
constexpr std::size_t kSampleBytes = 64 * 1024;
constexpr int kSampleRecords = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---- the first two lines, as the detection read them before it looked at records ------------------

int PlainCount(std::string_view s, char c) {
  int n = 0;
  for (char x : s) n += x == c;
  return n;
}

// Runs of odd length count once, doubled ones not at all.
int UndoubledCount(std::string_view s, char c) {
  int n = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != c) {
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i < s.size() && s[i] == c) ++i, ++run;
    n += static_cast<int>(run % 2);
  }
  return n;
}

// What follows a sign is a number: a digit, or a decimal separator and a digit.
bool IsNumberAfterSign(std::string_view s) {
  if (!s.empty() && IsDigit(s[0])) return true;
  return s.size() > 1 && (s[0] == '.' || s[0] == ',') && IsDigit(s[1]);
}

// Whether the sign at At starts a number: at the field's start (From) or after a blank ("1.5 -0.3",
// as numeric programs write columns), before a digit or a decimal separator and a digit.
bool IsSignOfNumber(std::string_view t, std::size_t At, std::size_t From) {
  return (At == From || (At > From && t[At - 1] == ' ')) && IsNumberAfterSign(t.substr(At + 1));
}

// Whether the sign at At is a number's exponent sign ("1.87e+01", "-3.2E-02"): after the digits of a
// number and its "e", the number at the field's start (From) or after a blank, and before a digit.
bool IsExponentSign(std::string_view t, std::size_t At, std::size_t From) {
  if (At < From + 2 || At + 1 >= t.size() || !IsDigit(t[At + 1]) || (t[At - 1] != 'e' && t[At - 1] != 'E')) return false;
  std::size_t k = At - 1;
  bool digit = false;
  while (k > From && (IsDigit(t[k - 1]) || t[k - 1] == '.')) digit = IsDigit(t[--k]) || digit;
  if (!digit) return false;
  if (k > From && (t[k - 1] == '-' || t[k - 1] == '+')) --k;
  return k == From || t[k - 1] == ' ';
}

// The length of a date (and time) that the text starts with: 2026-12-15, 15-12-2026, 2026-12-15 08:30.
std::size_t DateLength(std::string_view s) {
  std::size_t i = 0;
  auto digits = [&](std::size_t lo, std::size_t hi) {
    const std::size_t from = i;
    while (i < s.size() && IsDigit(s[i]) && i - from < hi) ++i;
    return i - from >= lo && !(i < s.size() && IsDigit(s[i]));
  };
  const bool yearFirst = digits(4, 4);
  if (!yearFirst) {
    i = 0;
    if (!digits(1, 2)) return 0;
  }
  for (int part = 0; part < 2; ++part) {
    if (i >= s.size() || (s[i] != '-' && s[i] != '/' && s[i] != '.')) return 0;
    ++i;
    if (!(part == 1 && !yearFirst ? digits(4, 4) : digits(1, 2))) return 0;
  }
  return i;
}

// Inside a double-quoted section: whether the character at i closes it. A doubled quote does not;
// i then moves onto its second half.
bool ClosesQuote(std::string_view t, std::size_t& i) {
  if (t[i] != '"') return false;
  if (i + 1 < t.size() && t[i + 1] == '"') {
    ++i;
    return false;
  }
  return true;
}

// The first two lines of a text as the fallback counts them: what stands outside double-quoted
// sections, each section as one double quote. A section opens with a double quote where a field can
// start (a line's start, or after a candidate), runs over doubled quotes and line ends, and closes
// at its next single double quote. Also what the first record holds.
struct TOutside {
  std::array<std::string, 2> Lines;
  bool FirstEmpty = true;       // the first record holds nothing at all
  bool FirstCandidate = false;  // a candidate stands outside quotes in the first record
};

TOutside OutsideQuotes(std::string_view t) {
  TOutside o;
  std::size_t line = 0, from = 0;  // from: where the field being read starts
  bool inside = false, fieldStart = true, firstDone = false;
  auto keep = [&](char c) {
    if (line < o.Lines.size()) o.Lines[line] += c;
  };
  for (std::size_t i = 0; i < t.size() && (line < o.Lines.size() || !firstDone); ++i) {
    const char c = t[i];
    if (IsBreak(c)) {
      if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
      ++line;
      fieldStart = true;
      from = i + 1;
      firstDone = firstDone || !inside;
      continue;
    }
    if (!firstDone) o.FirstEmpty = false;
    if (inside) {
      if (ClosesQuote(t, i)) inside = fieldStart = false;
    } else if (c == '"' && fieldStart) {
      inside = true;
      keep(c);
    } else if ((c == '-' || c == '+') && (IsSignOfNumber(t, i, from) || IsExponentSign(t, i, from))) {
      fieldStart = false;
    } else if (const std::size_t date = fieldStart ? DateLength(t.substr(i)) : 0) {
      // A date's hyphens and slashes are no candidates either.
      i += date - 1;
      fieldStart = false;
    } else {
      keep(c);
      fieldStart = IsCandidate(c);
      if (fieldStart) from = i + 1;
      if (fieldStart && !firstDone) o.FirstCandidate = true;
    }
  }
  return o;
}

char FirstTwoLines(const TOutside& o) {
  const std::string_view Line1 = o.Lines[0], Line2 = o.Lines[1];
  for (auto count : {UndoubledCount, PlainCount}) {
    int best = 0;
    char winner = 0;
    for (char c : kCandidates) {
      const int n1 = count(Line1, c), n2 = count(Line2, c);
      if (n1 == n2 && n1 > best) {
        best = n1;
        winner = c;
      }
    }
    if (winner) return winner;
  }
  // Signs of numbers and dates ("-3.5", "2026-12-15", "+7") do not win on their count alone, nor does
  // a character of one line that the other lacks ("# value" over numbers).
  int best = -1;
  char winner = ',';
  for (char c : kCandidates) {
    if (c == '-' || c == '+') continue;
    const int n1 = PlainCount(Line1, c), n2 = PlainCount(Line2, c);
    const int n = Line2.empty() || (n1 > 0 && n2 > 0) ? std::max(n1, n2) : 0;
    if (n > best) {
      best = n;
      winner = c;
    }
  }
  return winner;
}

// ---- records --------------------------------------------------------------------------------------

// A cell as a value: a number with its sign, groups, decimal separator, exponent and percent sign.
bool IsNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool digit = false;
  char last = 0;  // the last separator between digit groups
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      digit = true;
      last = 0;
    } else if ((c == '.' || c == ',' || c == ' ' || c == '\'') && last == 0 && (digit || c != ' ')) {
      last = c;
    } else {
      break;
    }
  }
  if (!digit || last) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
    if (j < s.size() && IsDigit(s[j])) {
      for (i = j; i < s.size() && IsDigit(s[i]);) ++i;
    }
  }
  if (i < s.size() && s[i] == '%') ++i;
  return i == s.size();
}

bool IsTime(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsDigit(s[i])) ++i;
  if (i == 0 || i > 2 || i >= s.size() || s[i] != ':') return false;
  for (const char c : s.substr(i)) if (!IsDigit(c) && c != ':' && c != '.') return false;
  return true;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Whether a field under delimiter D looks like one value rather than a piece of one or several.
bool LooksLikeValue(const TCsvField& f, char D) {
  if (f.Quoted) return true;
  const std::string_view s = Trimmed(f.Text);
  if (s.empty() || IsNumber(s) || IsTime(s)) return true;
  if (const std::size_t d = DateLength(s)) {
    const std::string_view rest = Trimmed(s.substr(d));
    if (rest.empty() || IsTime(rest) || (rest.size() > 1 && rest[0] == 'T' && IsTime(rest.substr(1)))) return true;
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == D || kStrong.find(c) == std::string_view::npos) continue;
    // A comma before a blank is prose; in a TAB table commas stand inside texts ("a,b" lists), but
    // one that starts or ends a field or stands beside another (",1,,2") splits a "," table.
    if (c == ',' && i + 1 < s.size() && s[i + 1] == ' ') continue;
    if (c == ',' && D == '\t' && i > 0 && i + 1 < s.size() && s[i - 1] != ',' && s[i + 1] != ',') continue;
    return false;
  }
  return true;
}

// Whether a line of text holds one of ",", ";", TAB, "|" as a delimiter would stand: a comma before a
// blank or at the line's end is prose.
bool HoldsDelimiter(std::string_view s) {
  for (std::size_t i = s.find_first_of(kStrong); i != std::string_view::npos; i = s.find_first_of(kStrong, i + 1))
    if (!(s[i] == ',' && (i + 1 == s.size() || s[i + 1] == ' '))) return true;
  return false;
}

// How the records of the sample read with one candidate (0: none).
struct TReading {
  struct TRecord {
    int Fields = 0;
    bool TrailingEmpty = false;  // the last field is empty after a delimiter ending the line
    int Values = 0;              // fields that look like values
    bool Strong = false;         // one of ",", ";", TAB, "|" stands outside quotes
  };
  std::vector<TRecord> Records;
};

TReading Read(std::string_view Sample, char D) {
  TReading r;
  const std::string d = D ? std::string(1, D) : std::string();
  // A number's signs (its own and its exponent's) and a date that starts a field keep their hyphens,
  // pluses and slashes.
  auto stays = [D](std::string_view t, std::size_t at, std::size_t fieldStart) {
    if (fieldStart == std::string_view::npos) return false;
    if ((D == '-' || D == '+') && (IsSignOfNumber(t, at, fieldStart) || IsExponentSign(t, at, fieldStart))) return true;
    return (D == '-' || D == '/') && DateLength(t.substr(fieldStart)) > at - fieldStart;
  };
  std::string scratch;
  std::size_t pos = 0;
  while (static_cast<int>(r.Records.size()) < kSampleRecords) {
    TReading::TRecord rec;
    const bool more = ReadCsvRecord(
        Sample, pos, d, scratch,
        [&](const TCsvField& f) {
          ++rec.Fields;
          rec.TrailingEmpty = f.Trailing;
          rec.Values += LooksLikeValue(f, D);
          rec.Strong = rec.Strong || (!f.Quoted && HoldsDelimiter(f.Text));
        },
        stays);
    if (!more) break;
    if (rec.Fields > 0) r.Records.push_back(rec);
  }
  return r;
}

// How well the candidate's records make a table; 0 for none.
double TableScore(const TReading& r, bool Strong) {
  const auto& recs = r.Records;
  const int n = static_cast<int>(recs.size());
  auto agrees = [](const TReading::TRecord& x, int m) { return x.Fields == m || (x.TrailingEmpty && x.Fields - 1 == m); };
  // The count most records agree on, from the first record on (From) ...
  auto best = [&](int From, int& Agree) {
    int m = 0;
    Agree = 0;
    for (int i = From; i < n; ++i)
      for (int v : {recs[i].Fields, recs[i].Fields - (recs[i].TrailingEmpty ? 1 : 0)}) {
        if (v < 2) continue;
        int a = 0;
        for (int j = From; j < n; ++j) a += agrees(recs[j], v);
        if (a > Agree || (a == Agree && v > m)) {
          Agree = a;
          m = v;
        }
      }
    return m;
  };
  auto score = [&](int From) {
    int agree = 0;
    const int m = best(From, agree);
    const int rows = n - From;
    if (m < 2 || rows <= 0) return 0.0;
    // "-", "+" and the like make a table only where every record agrees, and never of one record.
    if (!Strong && (agree < rows || agree < 2)) return 0.0;
    if (agree < 2 && rows > 1) return 0.0;
    if (From > 0 && agree < 2) return 0.0;
    if (2 * agree < rows) return 0.0;
    long long fields = 0, values = 0;
    for (int i = From; i < n; ++i)
      if (agrees(recs[i], m)) {
        fields += recs[i].Fields;
        values += recs[i].Values;
      }
    const double consistency = static_cast<double>(agree) / rows;
    return consistency * (fields ? static_cast<double>(values) / static_cast<double>(fields) : 0.0);
  };
  double s = score(0);
  if (Strong) {
    // Records of one field without a candidate above the table are its titles.
    int titles = 0;
    while (titles < n && recs[titles].Fields == 1 && !recs[titles].Strong) ++titles;
    if (titles > 0 && titles < n) s = std::max(s, score(titles));
  }
  return s;
}

// The shape of a text: each run of letters and digits (any byte past ASCII a letter) as one "x",
// each other character as it stands. "BG-01" and "UA-7" are both "x-x".
std::string Shape(std::string_view s) {
  std::string shape;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const auto lower = static_cast<unsigned char>(c | 0x20);
    const bool word = IsDigit(s[i]) || (lower >= 'a' && lower <= 'z') || c >= 0x80;
    if (!word)
      shape += s[i];
    else if (shape.empty() || shape.back() != '\x01')
      shape += '\x01';
  }
  return shape;
}

// Whether the records of the sample, read as one column, are values of one shape (at least two):
// then a hyphen or plus in every one of them joins each value's parts, as in codes ("BG-01",
// "+7-495-1234567") and ranges ("1-2"), and splits no table.
bool OneShape(std::string_view Sample) {
  std::string scratch, first;
  std::size_t pos = 0;
  int records = 0;
  bool same = true;
  for (int n = 0; same && n < kSampleRecords;) {
    std::string shape;
    bool any = false;
    if (!ReadCsvRecord(Sample, pos, std::string_view(), scratch, [&](const TCsvField& f) {
          any = true;
          shape = Shape(f.Text);
        }))
      break;
    if (!any) continue;
    ++n;
    if (records++ == 0)
      first = std::move(shape);
    else
      same = shape == first;
  }
  return same && records >= 2;
}

// Whether TAB stands outside quotes in every record of the sample (at least one).
bool TabInEveryRecord(const TReading& Tab) {
  return !Tab.Records.empty() &&
         std::all_of(Tab.Records.begin(), Tab.Records.end(), [](const TReading::TRecord& r) { return r.Fields > 1; });
}

}  // namespace sniff

using namespace sniff;

bool IsCandidate(char c) { return std::find(kCandidates.begin(), kCandidates.end(), c) != kCandidates.end(); }

// Where the sample of a text ends: at its last line end outside quotes within kSampleBytes, so that
// it holds whole records; a first record longer than that (a quoted field of many lines) is taken
// whole, or its lines would read as records of their own.
std::size_t SampleEnd(std::string_view t) {
  if (t.size() <= kSampleBytes) return t.size();
  bool inside = false, fieldStart = true, longQuote = false;
  std::size_t lastBreak = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i >= kSampleBytes) {
      if (lastBreak > 0) return lastBreak;
      // A first line without quotes past the sample is cut as it stands.
      if (!inside && !longQuote) return kSampleBytes;
      longQuote = true;
    }
    const char c = t[i];
    if (inside) {
      if (ClosesQuote(t, i)) inside = fieldStart = false;
    } else if (IsBreak(c)) {
      if (i > 0) lastBreak = i;
      fieldStart = true;
    } else {
      inside = c == '"' && fieldStart;
      fieldStart = IsCandidate(c);
    }
  }
  return t.size();
}

char DetectDelimiter(std::string_view Text, bool TabFile) {
  const std::string_view sample = Text.substr(0, SampleEnd(Text));
  double best = 0;
  char winner = 0;
  bool joined = false;  // a hyphen or plus joined the parts of one-column values
  for (char c : kCandidates) {
    const TReading r = Read(sample, c);
    if (TabFile && c == '\t' && TabInEveryRecord(r)) return c;
    double s = TableScore(r, kStrong.find(c) != std::string_view::npos);
    if (s > 0 && (c == '-' || c == '+') && OneShape(sample)) {
      joined = true;
      s = 0;
    }
    if (s > best) {
      best = s;
      winner = c;
    }
  }
  if (winner) return winner;
  if (joined) return 0;
  const TOutside o = OutsideQuotes(sample);
  // A first line of text without a candidate is a one-column table's ("Date" over 2026-12-15).
  if (!o.FirstEmpty && !o.FirstCandidate) return 0;
  return FirstTwoLines(o);
}

}  // namespace gridcsv

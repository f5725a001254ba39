#include "widgets/drawing/FilterExpr.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/TextUtils.h"

namespace {

// A comparison value holds at most this many characters, and texts compare on this many at most.
constexpr std::size_t kMaxCompare = 255;

std::string_view UpToZero(std::string_view s) {
  std::size_t z = s.find('\0');
  return z == std::string_view::npos ? s : s.substr(0, z);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number form of a text: decimal separators as ".", thousands separators dropped, then optional
// blanks, a sign, digits, "." and digits, and an exponent with at least one digit; "." alone and an
// exponent alone read as 0. Both separators are mapped in one pass, so a "." thousands separator
// does not swallow a decimal comma.
std::optional<double> NumberForm(std::string_view s) {
  const char decimal = FormatSettings.DecimalSeparator;
  const char thousands = FormatSettings.ThousandSeparator;
  // The grammar is checked on the fly, so a text that is no number is left at its first bad
  // character; only a number is copied out for the conversion.
  std::size_t i = 0;
  auto peek = [&]() -> char {
    while (i < s.size() && s[i] == thousands && s[i] != decimal) ++i;
    if (i >= s.size()) return '\0';
    return s[i] == decimal ? '.' : s[i];
  };
  auto isEnd = [&] { return peek() == '\0' && i >= s.size(); };
  while (!isEnd() && peek() == ' ') ++i;
  const std::size_t start = i;
  if (!isEnd() && (peek() == '+' || peek() == '-')) ++i;
  if (isEnd()) return std::nullopt;
  std::size_t digits = 0;
  while (!isEnd() && IsDigit(peek())) ++i, ++digits;
  if (!isEnd() && peek() == '.') {
    ++i;
    while (!isEnd() && IsDigit(peek())) ++i, ++digits;
  }
  if (!isEnd() && (peek() == 'E' || peek() == 'e')) {
    ++i;
    if (!isEnd() && (peek() == '+' || peek() == '-')) ++i;
    std::size_t expDigits = 0;
    while (!isEnd() && IsDigit(peek())) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (!isEnd()) return std::nullopt;
  if (digits == 0) return 0.0;
  AnsiString n;
  n.reserve(s.size() - start);
  for (char c : s.substr(start)) {
    if (c == decimal)
      n += '.';
    else if (c != thousands)
      n += c;
  }
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(n.c_str(), nullptr, cLocale);
}

// The date form of a text: three parts split at the first two date separators, taken as day,
// month and year in the order of the short date format; no century completion.
std::optional<TDateTime> DateForm(std::string_view s) {
  const char sep = FormatSettings.DateSeparator;
  std::size_t a = s.find(sep);
  if (a == std::string_view::npos) return std::nullopt;
  std::size_t b = s.find(sep, a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  int parts[3];
  if (!TryStrToInt(s.substr(0, a), parts[0]) || !TryStrToInt(s.substr(a + 1, b - a - 1), parts[1]) ||
      !TryStrToInt(s.substr(b + 1), parts[2]))
    return std::nullopt;
  const AnsiString format = UpperCase(FormatSettings.ShortDateFormat);
  struct Field { std::size_t pos; int which; };  // which: 0 day, 1 month, 2 year
  Field fields[3] = {{format.find('D'), 0}, {format.find('M'), 1}, {format.find('Y'), 2}};
  std::stable_sort(fields, fields + 3, [](const Field& x, const Field& y) {
    // A letter the format lacks counts as position 0, as a failed search does.
    std::size_t px = x.pos == AnsiString::npos ? 0 : x.pos + 1;
    std::size_t py = y.pos == AnsiString::npos ? 0 : y.pos + 1;
    return px < py;
  });
  Word value[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    // A part beyond 16 bits is no date part, rather than wrapping into a small valid one.
    if (parts[k] < 0 || parts[k] > 0xFFFF) return std::nullopt;
    value[fields[k].which] = static_cast<Word>(parts[k]);
  }
  const Word day = value[0], month = value[1], year = value[2];
  if (day > 31 || month > 12) return std::nullopt;
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) return std::nullopt;
  return d;
}

// Byte order on the first 255 characters; a prefix is the smaller.
int CompareText255(std::string_view a, std::string_view b) {
  a = a.substr(0, std::min(a.size(), kMaxCompare));
  b = b.substr(0, std::min(b.size(), kMaxCompare));
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

struct Value {
  AnsiString text;
  std::optional<double> number;
  std::optional<TDateTime> date;
  std::vector<signed char> byTextPos;  // comparison with each tail of the text, 2 = not yet known
};

// The evaluation of one term against one text. The wildcard "*" matches the rest of the pattern,
// with all the steps of a term, against every tail of the text; each run of stars keeps one row of
// results per text position, so patterns with many stars take polynomial, not exponential, time.
class TermMatcher {
 public:
  TermMatcher(std::string_view term, std::string_view text) : p_(term), t_(text) {
    const std::size_t n = p_.size();
    for (auto* next : {&nextGt_, &nextLt_, &nextBang_, &nextCaret_, &nextAmp_}) next->assign(n + 1, n);
    for (std::size_t i = n; i-- > 0;) {
      nextGt_[i] = p_[i] == '>' ? i : nextGt_[i + 1];
      nextLt_[i] = p_[i] == '<' ? i : nextLt_[i + 1];
      nextBang_[i] = p_[i] == '!' ? i : nextBang_[i + 1];
      nextCaret_[i] = p_[i] == '^' ? i : nextCaret_[i + 1];
      nextAmp_[i] = p_[i] == '&' ? i : nextAmp_[i + 1];
    }
    // Runs of stars, in the order in which a left-to-right scan meets them.
    for (std::size_t i = 0; i < n;) {
      if (p_[i] == '\\') {
        i += 2;
      } else if (p_[i] == '*') {
        std::size_t start = i;
        while (i < n && p_[i] == '*') ++i;
        runStart_.push_back(start);
        runEnd_.push_back(i);
      } else {
        ++i;
      }
    }
  }

  bool Run() {
    const std::size_t m = t_.size();
    // Rows from the last run back to the first: row[t] = some tail from t on matches the rest.
    std::vector<char> next;
    for (std::size_t k = runStart_.size(); k-- > 0;) {
      std::vector<char> row(m + 2, 0);
      for (std::size_t t = m + 1; t-- > 0;) row[t] = row[t + 1] || Evaluate(runEnd_[k], t, k + 1, next);
      next.swap(row);
    }
    return Evaluate(0, 0, 0, next);
  }

 private:
  // Matches(term from pi, text from ti); run is the index of the first star run at or after pi and
  // tails the row of that run.
  bool Evaluate(std::size_t pi, std::size_t ti, std::size_t run, const std::vector<char>& tails) {
    const std::size_t n = p_.size();
    bool gt = true, lt = true, gtFound = false, ltFound = false;
    const bool hasGt = nextGt_[pi] < n, hasLt = nextLt_[pi] < n;
    if (hasGt) {
      int c = Compare(ti, ValueAt(nextGt_[pi]));
      gt = OrEqualAt(nextGt_[pi]) ? c >= 0 : c > 0;
      gtFound = true;
    }
    if (hasLt) {
      int c = Compare(ti, ValueAt(nextLt_[pi]));
      lt = OrEqualAt(nextLt_[pi]) ? c <= 0 : c < 0;
      ltFound = true;
    }
    if (nextBang_[pi] < n) {
      if (!hasGt) gtFound = true;
      if (!hasLt) ltFound = true;
    }
    if (nextCaret_[pi] < n && (gtFound || ltFound)) return gt || lt;
    if (nextAmp_[pi] < n && gtFound && ltFound) return gt && lt;
    if (hasGt && gt) return true;
    if (hasLt && lt) return true;

    // Wildcard scan.
    bool negate = false;
    std::size_t p = pi, t = ti;
    const std::size_t m = t_.size();
    while (true) {
      if (p == n) return (t == m) != negate;
      const char c = p_[p];
      if (c == '*') return (run < runStart_.size() && tails[t]) != negate;
      if (c == '"') {
        ++p;
      } else if (c == '!') {
        negate = true;
        ++p;
      } else if (c == '?') {
        if (t == m) return negate;
        ++p, ++t;
      } else if (c == '\\') {
        // A backslash that ends the term escapes the end: it matches only at the end of the text.
        if (p + 1 == n) return (t == m) != negate;
        if (t == m || t_[t] != p_[p + 1]) return negate;
        p += 2, ++t;
      } else {
        if (t == m || t_[t] != c) return negate;
        ++p, ++t;
      }
    }
  }

  bool OrEqualAt(std::size_t op) const { return op + 1 < p_.size() && p_[op + 1] == '='; }

  // The comparison value after the operator at op: blanks skipped, up to a blank, the end, or an
  // unquoted "&" or "|"; one enclosing double quote dropped at each end; at most 255 characters.
  Value& ValueAt(std::size_t op) {
    if (values_.empty()) values_.resize(p_.size());
    if (values_[op]) return *values_[op];
    std::size_t i = op + 1;
    if (OrEqualAt(op)) ++i;
    while (i < p_.size() && p_[i] == ' ') ++i;
    const std::size_t start = i;
    int quotes = 0;
    while (i < p_.size() && p_[i] != ' ' && (quotes % 2 == 1 || (p_[i] != '&' && p_[i] != '|'))) {
      if (p_[i] == '"') ++quotes;
      ++i;
    }
    std::string_view raw = p_.substr(start, i - start);
    if (!raw.empty() && raw.front() == '"') raw.remove_prefix(1);
    if (!raw.empty() && raw.back() == '"') raw.remove_suffix(1);
    Value v;
    v.text = AnsiString(raw.substr(0, std::min(raw.size(), kMaxCompare)));
    v.number = NumberForm(v.text);
    v.date = DateForm(v.text);
    values_[op] = std::move(v);
    return *values_[op];
  }

  // Text from ti against a value: as numbers, else as dates, else as texts.
  int Compare(std::size_t ti, Value& v) {
    if (v.byTextPos.empty()) v.byTextPos.assign(t_.size() + 1, 2);
    if (v.byTextPos[ti] == 2) v.byTextPos[ti] = static_cast<signed char>(CompareUncached(ti, v));
    return v.byTextPos[ti];
  }

  int CompareUncached(std::size_t ti, const Value& v) {
    std::string_view text = t_.substr(ti);
    if (v.number) {
      if (numbers_.empty()) numbers_.resize(t_.size() + 1);
      auto& slot = numbers_[ti];
      if (!slot) slot = NumberForm(text);
      if (*slot) return **slot < *v.number ? -1 : **slot > *v.number ? 1 : 0;
    }
    if (v.date) {
      if (dates_.empty()) dates_.resize(t_.size() + 1);
      auto& slot = dates_[ti];
      if (!slot) slot = DateForm(text);
      if (*slot) return **slot < *v.date ? -1 : **slot > *v.date ? 1 : 0;
    }
    return CompareText255(text, v.text);
  }

  std::string_view p_, t_;
  std::vector<std::size_t> nextGt_, nextLt_, nextBang_, nextCaret_, nextAmp_;
  std::vector<std::size_t> runStart_, runEnd_;
  std::vector<std::optional<Value>> values_;  // by operator position
  std::vector<std::optional<std::optional<double>>> numbers_;
  std::vector<std::optional<std::optional<TDateTime>>> dates_;
};

bool MatchesView(std::string_view term, std::string_view text) {
  return TermMatcher(UpToZero(term), UpToZero(text)).Run();
}

// Trimmed, blanks outside double quotes removed, one leading "=" dropped.
AnsiString PrepareExpression(std::string_view e) {
  while (!e.empty() && static_cast<unsigned char>(e.front()) <= ' ') e.remove_prefix(1);
  while (!e.empty() && static_cast<unsigned char>(e.back()) <= ' ') e.remove_suffix(1);
  AnsiString out;
  out.reserve(e.size());
  int quotes = 0;
  for (char c : e) {
    if (c == '"') ++quotes;
    if (c == ' ' && quotes % 2 == 0) continue;
    out += c;
  }
  if (!out.empty() && out[0] == '=') out.erase(0, 1);
  return out;
}

// A prepared expression with what group nesting asks of it, worked out once for the whole text so
// that deep nesting costs linear time: the ")" that closes each "(" (counting every parenthesis, as
// a scan from that "(" would), and counts of quotes and of blanks by quote parity before each place.
struct Prepared {
  AnsiString text;
  std::vector<std::size_t> close;              // by position of a "("; npos when none closes it
  std::vector<std::uint32_t> quotes;           // quotes before position i
  std::vector<std::uint32_t> blanksAtEven;     // blanks before i with an even count of quotes before them
  std::vector<std::uint32_t> blanksAtOdd;

  explicit Prepared(AnsiString t) : text(std::move(t)) {}

  void Index() {
    if (!close.empty() || text.empty()) return;
    const std::size_t n = text.size();
    close.assign(n, std::string_view::npos);
    quotes.assign(n + 1, 0);
    blanksAtEven.assign(n + 1, 0);
    blanksAtOdd.assign(n + 1, 0);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < n; ++i) {
      const char c = text[i];
      if (c == '(') open.push_back(i);
      if (c == ')' && !open.empty()) {
        close[open.back()] = i;
        open.pop_back();
      }
      const bool odd = quotes[i] % 2 != 0;
      quotes[i + 1] = quotes[i] + (c == '"');
      blanksAtEven[i + 1] = blanksAtEven[i] + (c == ' ' && !odd);
      blanksAtOdd[i + 1] = blanksAtOdd[i] + (c == ' ' && odd);
    }
  }
  // Blanks in [from, to) outside quotes counted from `from`.
  std::uint32_t BlanksOutsideQuotes(std::size_t from, std::size_t to) const {
    const auto& blanks = quotes[from] % 2 == 0 ? blanksAtEven : blanksAtOdd;
    return blanks[to] - blanks[from];
  }
};

}  // namespace

bool Matches(const char* term, const char* text) {
  return MatchesView(term ? std::string_view(term) : std::string_view(),
                     text ? std::string_view(text) : std::string_view());
}

bool MatchStr(std::string_view term, std::string_view cell, bool caseSensitive) {
  if (caseSensitive) return MatchesView(term, cell);
  return MatchesView(AnsiUpperCase(term), AnsiUpperCase(cell));
}

bool MatchStrEx(std::string_view expression, std::string_view cell, bool caseSensitive) {
  static const TCharSet kOperators{'&', '|', ';', '^', '('};
  // A group's text is prepared again as an expression of its own. Mostly that changes nothing but
  // its ends, so a group is a range of its parent's text; only a group whose blanks would go
  // (quotes counted from the group's start) gets a copy, and a copy has no blanks left to lose.
  std::vector<std::unique_ptr<Prepared>> texts;
  texts.push_back(std::make_unique<Prepared>(PrepareExpression(expression)));
  // One frame per open group; a group's value is carried back into the frame that opened it.
  struct Frame {
    Prepared* text;
    std::size_t begin, end;
    std::size_t at = 0;
    bool result = true;
    char pending = 0;
    void Combine(bool r) {
      switch (pending) {
        case 0: result = r; break;
        case '&': result = result && r; break;
        case '(': break;
        default: result = result || r; break;
      }
    }
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{texts.back().get(), 0, texts.back()->text.size()});
  while (true) {
    Frame& f = stack.back();
    const std::string_view all = f.text->text;
    std::string_view rest = all.substr(f.begin + f.at, f.end - f.begin - f.at);
    int p = -1;
    const char op = FirstChar(kOperators, rest, p);
    std::size_t close = std::string_view::npos;
    if (p > 0 && rest[0] == '(') {
      f.text->Index();
      close = f.text->close[f.begin + f.at];
      if (close >= f.end) close = std::string_view::npos;
    }
    if (p <= 0 || (rest[0] == '(' && close == std::string_view::npos)) {
      // The last term; a "(" that no ")" closes makes the whole rest one term.
      f.Combine(MatchStr(rest, cell, caseSensitive));
      bool value = f.result;
      stack.pop_back();
      if (stack.empty()) return value;
      // Back in the frame that opened the group: the group's value joins it, "(" is pending.
      stack.back().Combine(value);
      stack.back().pending = '(';
      continue;
    }
    if (rest[0] == '(') {
      std::size_t from = f.begin + f.at + 1, to = close;
      f.at = close + 1 - f.begin;
      while (from < to && static_cast<unsigned char>(all[from]) <= ' ') ++from;
      while (to > from && static_cast<unsigned char>(all[to - 1]) <= ' ') --to;
      Prepared* text = f.text;
      if (from < to && text->BlanksOutsideQuotes(from, to) != 0) {
        texts.push_back(std::make_unique<Prepared>(PrepareExpression(all.substr(from, to - from))));
        text = texts.back().get();
        from = 0;
        to = text->text.size();
      } else if (from < to && all[from] == '=') {
        ++from;
      }
      stack.push_back(Frame{text, from, to});
      continue;
    }
    f.Combine(MatchStr(rest.substr(0, static_cast<std::size_t>(p - 1)), cell, caseSensitive));
    f.pending = op;
    f.at += static_cast<std::size_t>(p);
  }
}

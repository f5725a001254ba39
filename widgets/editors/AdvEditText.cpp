/*
 * Reads edit text as numbers, words or integer ranges by plain character scans, and writes integer
 * lists back as text. The advedit functions keep no state, but those that deal with separators
 * read the global FormatSettings on each call, so their answers follow the current settings.
 * TRangeList keeps its integers in the pointer slots of TList, converted on the way in and out.
 * StrToList replaces the list's content from a text, and ToRangeStr turns it back into text,
 * reordering the list itself when it is not ascending.
 */
#include "widgets/editors/AdvEditText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

namespace advedit {

namespace {
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsHexLetter(char C) { return (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }
// Upper and Lower change ASCII letters only; other bytes pass through as they are.
char Upper(char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; }
char Lower(char C) { return C >= 'A' && C <= 'Z' ? char(C + 32) : C; }
}  // namespace

// Three candidate readings start out true and each character can only rule some out. "1A" loses
// integer and decimal at the "A" and ends as hexadecimal.
TNumberClass Classify(std::string_view Text) {
  if (Text.empty()) return ncNotANumber;
  const char D = FormatSettings.DecimalSeparator, T = FormatSettings.ThousandSeparator;
  bool integer = true, decimal = true, hex = true;
  int decimals = 0, minuses = 0;
  int lastThousand = 0;  // 1-based position of the previous thousand separator
  for (size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    int pos = int(i) + 1;
    bool digit = IsDigit(c);
    if (!(digit || c == '-')) integer = false;
    if (!(digit || c == '-' || IsHexLetter(c))) hex = false;
    // With "," as separator, "1,234,567" has them at 2 and 6, four apart, and stays decimal;
    // "1,23,4" has them at 2 and 5 and does not.
    if (c == T) {
      // A thousand separator closer than three characters to the previous one (or at the start).
      if (pos == 1 || (lastThousand > 0 && pos - lastThousand < 4)) decimal = false;
      lastThousand = pos;
    } else if (!(digit || c == ',' || c == '-' || c == '.' || c == D)) {
      decimal = false;
    }
    if (c == D) ++decimals;
    if (c == '-') ++minuses;
  }
  TNumberClass result = ncNotANumber;
  // Plain digits also satisfy the hexadecimal test, so integer takes precedence.
  if (hex && !integer) result = ncHex;
  if (integer) result = ncInteger;
  else if (decimal) result = ncDecimal;
  // This check comes last because it overrides the others: "--5" passes as an integer until its
  // two minus signs are counted.
  if (minuses > 1 || decimals > 1) result = ncNotANumber;
  return result;
}

AnsiString MixedCase(std::string_view Text) {
  static constexpr std::string_view kSeparators = " \"$()*,-./:[\\]";
  AnsiString s(Text);
  bool wordStart = true;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (kSeparators.find(c) != std::string_view::npos) {
      wordStart = true;
    } else {
      s[i] = wordStart ? Upper(c) : Lower(c);
      wordStart = false;
    }
    // The special beginnings are looked for in the part already converted, so the input's case
    // does not matter: "mcdonald" has become "Mc" after two characters, and the "d" is then
    // upper-cased.
    std::string_view upTo(s.data(), i + 1);
    if (upTo == "Mc" || upTo == "Mac") wordStart = true;
    if (i > 2 && s.compare(i - 2, 3, " Mc") == 0 && s.find(" Mc") == i - 2) wordStart = true;
    // Numerals count only near the end of the text: "henry iii" becomes "Henry III", while the "I"
    // in "long island" is too far from the end and the rest of the word stays lower-case.
    if (i + 3 >= s.size()) {
      if (upTo.size() >= 2 && upTo.substr(upTo.size() - 2) == " I") wordStart = true;
      if (upTo.size() >= 3 && upTo.substr(upTo.size() - 3) == " II") wordStart = true;
    }
  }
  return s;
}

AnsiString PastedNumber(std::string_view Text, bool PointIsDecimal) {
  const char D = FormatSettings.DecimalSeparator, T = FormatSettings.ThousandSeparator;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xA0'; };
  size_t a = 0, b = Text.size();
  while (a < b && blank(Text[a])) ++a;
  while (b > a && blank(Text[b - 1])) --b;
  AnsiString s;
  for (char c : Text.substr(a, b - a)) {
    // The thousand separator is tested before the point, so where it is a point it is dropped and
    // never becomes a decimal separator: "1.234,5" gives "1234,5".
    if (c == T || c == ' ' || c == '\xA0') continue;
    s += c == '.' && PointIsDecimal ? D : c;
  }
  return s;
}

// Signs and separators are not counted. With "." as decimal separator and a Precision of 2,
// "0012.5" has 2 integer digits and 1 decimal, counted as 2, which gives 4.
int ExactDigits(std::string_view Text, int Precision) {
  const char D = FormatSettings.DecimalSeparator;
  int integer = 0, decimals = 0;
  bool fraction = false, leading = true;
  for (char c : Text) {
    if (c == D) fraction = true;
    if (!IsDigit(c)) continue;
    if (fraction) ++decimals;
    else if (!(leading && c == '0')) {
      leading = false;
      ++integer;
    }
  }
  return integer + std::max(decimals, Precision);
}

AnsiString ClampedInteger(std::string_view Text) {
  size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
  // An empty text or a lone sign is returned as it is.
  if (i == Text.size()) return AnsiString(Text);
  std::int64_t value = 0;
  for (; i < Text.size(); ++i) {
    if (!IsDigit(Text[i])) return AnsiString(Text);
    // Capping at 2 to the power 40 keeps a long run of digits from overflowing 64 bits, yet stays
    // far outside the 32-bit range, so the comparison below still sees it as too large.
    value = std::min<std::int64_t>(value * 10 + (Text[i] - '0'), std::int64_t(1) << 40);
  }
  const std::int64_t lo = std::numeric_limits<Integer>::min(), hi = std::numeric_limits<Integer>::max();
  // A text within range keeps its spelling, such as "007" or "+5"; "-3000000000" becomes
  // "-2147483648".
  if (negative ? -value >= lo : value <= hi) return AnsiString(Text);
  return IntToStr(Integer(negative ? lo : hi));
}

// Works from the last character to the first: "1F" is 15 + 1 * 16 = 31. An unknown character adds
// 0 but still takes up a place, so "1G" is 16. After eight places the weight wraps to 0, and
// characters further left no longer count.
unsigned HexValue(std::string_view Text) {
  std::uint32_t value = 0, weight = 1;
  for (size_t k = Text.size(); k-- > 0;) {
    char c = Text[k];
    std::uint32_t digit = IsDigit(c) ? std::uint32_t(c - '0') : IsHexLetter(c) ? std::uint32_t(Lower(c) - 'a' + 10) : 0;
    value += digit * weight;
    weight *= 16;
  }
  return value;
}

Integer ReadLeadingInt(std::string_view Text) {
  size_t i = 0;
  while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t')) ++i;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
  int base = 10;
  if (i < Text.size() && Text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < Text.size() && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  std::int64_t value = 0;
  // A hexadecimal number may use all 32 bits; a decimal one the range of a signed integer.
  const std::int64_t limit = base == 16 ? std::int64_t(std::numeric_limits<std::uint32_t>::max())
                                        : std::int64_t(std::numeric_limits<Integer>::max()) + (negative ? 1 : 0);
  for (; i < Text.size(); ++i) {
    char c = Text[i];
    int digit = IsDigit(c) ? c - '0' : (base == 16 && IsHexLetter(c)) ? Lower(c) - 'a' + 10 : -1;
    if (digit < 0) break;
    value = value * base + digit;
    // Testing after each digit also keeps value from overflowing 64 bits.
    if (value > limit) return 0;  // no 32-bit integer
  }
  // The step through unsigned keeps the bit pattern: "$FFFFFFFF" reads as -1.
  if (base == 16) return Integer(std::uint32_t(negative ? -value : value));
  return Integer(negative ? -value : value);
}

}  // namespace advedit

// ---- range lists ----------------------------------------------------------------------------------

namespace {
// The pointer is only a number in disguise and must never be dereferenced or freed.
void* AsItem(int N) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(N)); }
int AsInt(void* P) { return int(reinterpret_cast<std::intptr_t>(P)); }
}  // namespace

int TRangeList::Add(int N) {
  int at = IndexOf(AsItem(N));
  if (at >= 0) return at + 1;
  return TList::Add(AsItem(N));
}

void TRangeList::AddMultiple(int Start, int Count) {
  for (int k = 0; k < Count; ++k) Add(Start + k);
}

bool TRangeList::InList(int N) const { return IndexOf(AsItem(N)) >= 0; }

int TRangeList::GetInteger(int Index) const { return AsInt(Get(Index)); }

// Unlike Add, this does not look for the number elsewhere in the list.
void TRangeList::SetInteger(int Index, int N) { Put(Index, AsItem(N)); }

void TRangeList::Show() const {
  for (int i = 0; i < Count(); ++i) std::fprintf(stderr, "%d\n", GetInteger(i));
}

namespace {

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

// One item: "n" or "a-b", each number with its own sign and blanks around it. The dash of a range
// is the first one after the first number's opening character, so "-2-1" is -2 to 1 and "-5--3"
// is -5 to -3.
bool ReadRangeItem(std::string_view Item, Integer& A, Integer& B) {
  Item = Trimmed(Item);
  size_t dash = Item.empty() ? std::string_view::npos : Item.find('-', 1);
  if (dash == std::string_view::npos) {
    if (!TryStrToInt(Item, A)) return false;
    B = A;
    return true;
  }
  return TryStrToInt(Trimmed(Item.substr(0, dash)), A) && TryStrToInt(Trimmed(Item.substr(dash + 1)), B);
}

}  // namespace

// A bad item makes the result false but does not stop the reading, so the good items after it are
// still added. An empty text gives an empty list and true.
bool TRangeList::StrToList(std::string_view Text) {
  Clear();
  bool ok = true;
  // The runs taken so far, first to last, disjoint: a range adds only what no earlier run holds, in
  // its own order. A text of a few ranges costs a few map steps besides the integers it adds.
  std::map<std::int64_t, std::int64_t> runs;
  std::string_view rest = Text;
  while (!rest.empty()) {
    size_t comma = rest.find(','), semi = rest.find(';');
    size_t sep = (comma != std::string_view::npos && (semi == std::string_view::npos || comma < semi)) ? comma : semi;
    std::string_view item = sep == std::string_view::npos ? rest : rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    Integer a = 0, b = 0;
    if (!ReadRangeItem(item, a, b)) {
      ok = false;
      continue;
    }
    if (b < a) continue;
    // A range of more integers than any page list holds is refused, as is a list that grows past it.
    const std::int64_t most = std::int64_t(b) - a + 1 + Count();
    if (most > kMaxIntegers) {
      ok = false;
      continue;
    }
    if (Capacity() < most) SetCapacity(int(most));
    std::int64_t from = a, first = a, last = b;
    // The run before the first one that starts after a may still reach a; as runs are disjoint, no
    // earlier one can.
    auto run = runs.upper_bound(a);
    if (run != runs.begin() && std::prev(run)->second >= a) --run;
    // Fills the gaps between the runs met and merges them into one. With runs 1-3 and 7-9, "2-12"
    // adds 4 to 6, then 10 to 12 after the loop, and leaves the single run 1-12.
    for (; run != runs.end() && run->first <= b; run = runs.erase(run)) {
      for (std::int64_t n = from; n < run->first; ++n) TList::Add(AsItem(int(n)));
      from = std::max(from, run->second + 1);
      first = std::min(first, run->first);
      last = std::max(last, run->second);
    }
    for (std::int64_t n = from; n <= b; ++n) TList::Add(AsItem(int(n)));
    runs[first] = last;
  }
  return ok;
}

AnsiString TRangeList::ToRangeStr() {
  bool ascending = true;  // as a list read from a text of ascending ranges is: no sort then
  for (int i = 1; i < Count() && ascending; ++i) ascending = GetInteger(i - 1) <= GetInteger(i);
  // The comparison avoids subtracting, which could overflow for numbers of opposite sign.
  if (!ascending) Sort([](void* A, void* B) { return AsInt(A) < AsInt(B) ? -1 : AsInt(A) > AsInt(B) ? 1 : 0; });
  AnsiString out;
  bool open = false;  // a run is being collected
  int first = 0, last = 0;
  auto close = [&] {
    if (!out.empty()) out += ',';
    out += IntToStr(first);
    if (last != first) out += '-' + IntToStr(last);
  };
  for (int i = 0; i < Count(); ++i) {
    int n = GetInteger(i);
    // A number one above the last extends the run; otherwise the run is written and a new one
    // begins. The list 7,1,2,3,5 is sorted first and gives "1-3,5,7".
    if (open && n == last + 1) {
      last = n;
      continue;
    }
    if (open) close();
    first = last = n;
    open = true;
  }
  // The last run has no successor to close it, so it is written here.
  if (open) close();
  return out;
}

RK4T_PUBLISHED(TRangeList)

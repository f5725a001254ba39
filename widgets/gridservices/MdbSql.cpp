// LIKE, names and exact decimals as Access compares them, in SQLite (MdbSql.h).
#include "widgets/gridservices/MdbSql.h"

#include <glib.h>

#include <algorithm>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "widgets/gridservices/MdbArithmetic.h"
#include "widgets/gridservices/MdbFunctions.h"

namespace office {

namespace {

// One case for every letter that has two (final sigma and sigma alike).
char32_t Folded(char32_t c) {
  return c < 0x80 ? static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c + 32 : c) : g_unichar_tolower(g_unichar_toupper(c));
}

std::u32string FoldedCodePoints(std::string_view Utf8) {
  std::u32string out;
  out.reserve(Utf8.size());
  for (std::size_t i = 0; i < Utf8.size();) out += Folded(rtl::cp1251::DecodeUtf8(Utf8, i));
  return out;
}

// A number's text as sign, digits without leading or trailing zeros, and the power of ten of a point
// before the first digit (0.Digits x 10^Exponent); Sign 0 for zero.
struct TDecimal {
  int Sign = 0;
  long long Exponent = 0;
  std::string Digits;
};

bool ParseDecimal(std::string_view s, TDecimal& d) {
  TNumberText n;
  if (!ScanNumber(s, n)) return false;
  const std::size_t first = n.Digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d = TDecimal();
    return true;
  }
  const std::size_t last = n.Digits.find_last_not_of('0');
  d.Sign = n.Negative ? -1 : 1;
  d.Exponent = n.Point - static_cast<long long>(first) + n.Exponent;
  d.Digits = n.Digits.substr(first, last - first + 1);
  return true;
}

int Ordered(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// A letter's place in the collation ACCESS: its folded code point, doubled so that ё (folded from Ё
// too) finds a place of its own just after е.
std::uint32_t CollationKey(char32_t c) {
  constexpr char32_t kYo = 0x0451, kYe = 0x0435;
  const char32_t f = Folded(c);
  return f == kYo ? (kYe << 1 | 1) : static_cast<std::uint32_t>(f) << 1;
}

int CollateAccess(void*, int LengthA, const void* A, int LengthB, const void* B) {
  return CompareAccessTexts(std::string_view(static_cast<const char*>(A), static_cast<std::size_t>(LengthA)),
                            std::string_view(static_cast<const char*>(B), static_cast<std::size_t>(LengthB)));
}

int CollateDecimal(void*, int LengthA, const void* A, int LengthB, const void* B) {
  return CompareDecimalTexts(std::string_view(static_cast<const char*>(A), static_cast<std::size_t>(LengthA)),
                             std::string_view(static_cast<const char*>(B), static_cast<std::size_t>(LengthB)));
}

// like(Pattern, Text [, Escape]): Text LIKE Pattern [ESCAPE Escape].
void Like(sqlite3_context* Context, int Count, sqlite3_value** Args) {
  const auto* pattern = sqlite3_value_text(Args[0]);
  const auto* text = sqlite3_value_text(Args[1]);
  const int patternBytes = sqlite3_value_bytes(Args[0]);
  if (patternBytes > sqlite3_limit(sqlite3_context_db_handle(Context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
    sqlite3_result_error(Context, "LIKE or GLOB pattern too complex", -1);
    return;
  }
  char32_t escape = 0;
  if (Count == 3) {
    const auto* e = reinterpret_cast<const char*>(sqlite3_value_text(Args[2]));
    if (!e) return;
    const std::string_view ev(e, static_cast<std::size_t>(sqlite3_value_bytes(Args[2])));
    std::size_t at = 0;
    if (!ev.empty()) escape = rtl::cp1251::DecodeUtf8(ev, at);
    if (ev.empty() || at != ev.size()) {
      sqlite3_result_error(Context, "ESCAPE expression must be a single character", -1);
      return;
    }
  }
  if (!pattern || !text) return;
  const int match = LikePattern(std::string_view(reinterpret_cast<const char*>(pattern), static_cast<std::size_t>(patternBytes)),
                                std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(Args[1]))),
                                escape);
  if (match < 0) return sqlite3_result_error(Context, "Invalid pattern string: a [ without its ] or a range that runs downwards", -1);
  sqlite3_result_int(Context, match);
}

}  // namespace

std::string FoldedName(std::string_view Utf8) {
  std::string out;
  out.reserve(Utf8.size());
  for (const char32_t c : FoldedCodePoints(Utf8)) {
    char buf[8];
    out.append(buf, static_cast<std::size_t>(g_unichar_to_utf8(c, buf)));
  }
  return out;
}

int CompareDecimalTexts(std::string_view A, std::string_view B) {
  TDecimal a, b;
  const bool numberA = ParseDecimal(A, a), numberB = ParseDecimal(B, b);
  if (numberA != numberB) return numberA ? -1 : 1;
  if (!numberA) return Ordered(A.compare(B));
  if (a.Sign != b.Sign) return a.Sign < b.Sign ? -1 : 1;
  if (a.Sign == 0) return 0;
  int magnitude = a.Exponent != b.Exponent ? (a.Exponent < b.Exponent ? -1 : 1) : Ordered(a.Digits.compare(b.Digits));
  return a.Sign < 0 ? -magnitude : magnitude;
}

int CompareAccessTexts(std::string_view A, std::string_view B) {
  std::size_t i = 0, j = 0;
  while (i < A.size() && j < B.size()) {
    const auto a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[j]);
    // Most texts are ASCII: folded there without decoding.
    if (a < 0x80 && b < 0x80) {
      const unsigned fa = a >= 'A' && a <= 'Z' ? a + 32 : a, fb = b >= 'A' && b <= 'Z' ? b + 32 : b;
      if (fa != fb) return fa < fb ? -1 : 1;
      ++i, ++j;
      continue;
    }
    const std::uint32_t ka = CollationKey(rtl::cp1251::DecodeUtf8(A, i)), kb = CollationKey(rtl::cp1251::DecodeUtf8(B, j));
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  return i < A.size() ? 1 : j < B.size() ? -1 : 0;
}

namespace {

// One place of a LIKE pattern: a character, any one character, any run of them, or a character list.
struct TLikeItem {
  enum TKind { Char, One, Many, List } Kind = Char;
  char32_t Value = 0;  // a character, folded
  bool Negated = false;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Ranges;  // of collation keys, both ends in
};

// A pattern's places; false for a list without its "]" or a range that runs downwards, which Access
// refuses as no pattern. "[]" matches nothing at its place (Access: a text of no characters).
bool LikeItems(const std::u32string& Raw, char32_t Escape, std::vector<TLikeItem>& Items) {
  for (std::size_t i = 0; i < Raw.size(); ++i) {
    TLikeItem item;
    const char32_t c = Raw[i];
    if (Escape && c == Escape) {
      if (++i == Raw.size()) return false;
      item.Value = Raw[i];
    } else if (c == U'%' || c == U'_') {
      item.Kind = c == U'%' ? TLikeItem::Many : TLikeItem::One;
    } else if (c == U'[') {
      const std::size_t close = Raw.find(U']', i + 1);
      if (close == std::u32string::npos) return false;
      std::size_t k = i + 1;
      if (close == k) {
        i = close;
        continue;
      }
      item.Kind = TLikeItem::List;
      if (Raw[k] == U'!') item.Negated = true, ++k;
      // A "-" first or last stands for itself; between two characters it makes a range.
      for (; k < close; ++k) {
        const std::uint32_t low = CollationKey(Raw[k]);
        if (k + 2 < close && Raw[k + 1] == U'-') {
          const std::uint32_t high = CollationKey(Raw[k + 2]);
          if (high < low) return false;
          item.Ranges.emplace_back(low, high);
          k += 2;
        } else {
          item.Ranges.emplace_back(low, low);
        }
      }
      i = close;
    } else {
      item.Value = c;
    }
    Items.push_back(std::move(item));
  }
  return true;
}

bool LikeItemMatches(const TLikeItem& Item, char32_t c) {
  switch (Item.Kind) {
    case TLikeItem::One: return true;
    case TLikeItem::Char: return Item.Value == c;
    case TLikeItem::List: {
      const std::uint32_t key = CollationKey(c);
      const bool in = std::any_of(Item.Ranges.begin(), Item.Ranges.end(), [&](const auto& r) { return key >= r.first && key <= r.second; });
      return in != Item.Negated;
    }
    default: return false;
  }
}

}  // namespace

int LikePattern(std::string_view Pattern, std::string_view Text, char32_t Escape) {
  std::vector<TLikeItem> p;
  if (!LikeItems(FoldedCodePoints(Pattern), Escape ? Folded(Escape) : 0, p)) return -1;
  const std::u32string t = FoldedCodePoints(Text);
  // Backtracking only to the last %: every % before it has matched as little as it could.
  std::size_t pi = 0, ti = 0, starP = std::u32string::npos, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi].Kind != TLikeItem::Many && LikeItemMatches(p[pi], t[ti])) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi].Kind == TLikeItem::Many) {
      starP = pi++;
      starT = ti;
    } else if (starP != std::u32string::npos) {
      pi = starP + 1;
      ti = ++starT;
    } else {
      return 0;
    }
  }
  while (pi < p.size() && p[pi].Kind == TLikeItem::Many) ++pi;
  return pi == p.size() ? 1 : 0;
}

bool LikeMatches(std::string_view Pattern, std::string_view Text, char32_t Escape) { return LikePattern(Pattern, Text, Escape) == 1; }

void AddAccessSql(sqlite3* Db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(Db, "like", 2, flags, nullptr, Like, nullptr, nullptr);
  sqlite3_create_function(Db, "like", 3, flags, nullptr, Like, nullptr, nullptr);
  sqlite3_create_collation(Db, "DECIMAL", SQLITE_UTF8, nullptr, CollateDecimal);
  sqlite3_create_collation(Db, "ACCESS", SQLITE_UTF8, nullptr, CollateAccess);
  AddAccessArithmetic(Db);
  AddAccessFunctions(Db);
}

}  // namespace office

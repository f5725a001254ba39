/*
 * Searches, edits, quotes, compares and case-folds 8-bit and UTF-16 text, and splits file names.
 * The tables kUpper, kLower and kWeight are built at compile time for Windows-1251; the Ansi case
 * and text comparisons look bytes up in them, while UpperCase, LowerCase and CompareText shift
 * ASCII letters only. The UTF-16 comparison folds with WideUpperChar and then draws on the same
 * weights. Nothing is remembered between calls, and results are new strings, except that Delete,
 * Insert and AnsiExtractQuotedStr change the string passed in.
 */
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <array>

#include "platform/rtl/CodePage.h"

namespace {

constexpr std::array<unsigned char, 256> MakeUpper() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int i = 'a'; i <= 'z'; ++i) t[i] = static_cast<unsigned char>(i - 32);
  // The block а..я lies 32 above its capitals, as ASCII letters do: 0xE0 becomes 0xC0 and 0xFF
  // becomes 0xDF.
  for (int i = 0xE0; i <= 0xFF; ++i) t[i] = static_cast<unsigned char>(i - 32);
  // Cyrillic letters outside the main block: lower-case byte -> capital byte.
  constexpr unsigned char pairs[][2] = {{0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
                                        {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3}, {0xB4, 0xA5},
                                        {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD}};
  for (auto& p : pairs) t[p[0]] = p[1];
  return t;
}

// Inverts MakeUpper: a byte whose capital differs is written into that capital's slot, so 0xB8 ->
// 0xA8 yields t[0xA8] = 0xB8. This needs every capital to have just one lower-case byte; with two,
// the higher byte would win.
constexpr std::array<unsigned char, 256> MakeLower() {
  std::array<unsigned char, 256> up = MakeUpper();
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int i = 0; i < 256; ++i)
    if (up[i] != i) t[up[i]] = static_cast<unsigned char>(i);
  return t;
}

constexpr auto kUpper = MakeUpper();
constexpr auto kLower = MakeLower();

// Alphabetical weight of a capital letter or other byte: Ё sorts right after Е, the other letters
// keep the code page's order, which is already alphabetical for А..Я.
constexpr std::array<int, 256> MakeWeight() {
  std::array<int, 256> w{};
  // Steps of four leave room between neighbours: Е (0xC5) weighs 788 and Ж (0xC6) 792, so Ё fits
  // in at 789. No two bytes share a weight.
  for (int i = 0; i < 256; ++i) w[i] = i * 4;
  w[0xA8] = 0xC5 * 4 + 1;  // Ё after Е
  return w;
}
constexpr auto kWeight = MakeWeight();

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

bool IsDelim(char c) { return c == '/' || c == '\\'; }

}  // namespace

int Pos(std::string_view sub, std::string_view s) { return PosEx(sub, s, 1); }

int PosEx(std::string_view sub, std::string_view s, int offset) {
  // An empty sub counts as not found, whereas find would report a match at once.
  if (sub.empty() || offset < 1 || static_cast<size_t>(offset) > s.size()) return 0;
  // find counts from 0, offset and the result from 1: looking for "c" in "abcabc" from 4 starts at
  // index 3, hits index 5 and returns 6.
  size_t at = s.find(sub, static_cast<size_t>(offset - 1));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int AnsiPos(std::string_view sub, std::string_view s) { return Pos(sub, s); }

AnsiString Copy(std::string_view s, int index, int count) {
  // The index is moved up to 1 without shortening count, so Copy("abc", -1, 2) gives "ab".
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<size_t>(index) > s.size()) return AnsiString();
  size_t start = static_cast<size_t>(index - 1);
  return AnsiString(s.substr(start, std::min(static_cast<size_t>(count), s.size() - start)));
}

void Delete(AnsiString& s, int index, int count) {
  // Unlike Copy, an index below 1 removes nothing instead of being moved to the first character.
  if (index < 1 || static_cast<size_t>(index) > s.size() || count <= 0) return;
  size_t start = static_cast<size_t>(index - 1);
  s.erase(start, std::min(static_cast<size_t>(count), s.size() - start));
}

void Insert(std::string_view source, AnsiString& s, int index) {
  if (index < 1) index = 1;
  // An index past the end appends.
  size_t at = std::min(static_cast<size_t>(index - 1), s.size());
  s.insert(at, source);
}

// Drops every leading byte up to the space, so tabs and line ends go too. The unsigned cast keeps
// bytes from 0x80 up out of that range.
AnsiString TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return AnsiString(s.substr(i));
}

AnsiString TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return AnsiString(s.substr(0, n));
}

AnsiString Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

AnsiString StringOfChar(char c, int count) { return count > 0 ? AnsiString(static_cast<size_t>(count), c) : AnsiString(); }

AnsiString DupeString(std::string_view s, int count) {
  AnsiString out;
  for (int i = 0; i < count; ++i) out += s;
  return out;
}

AnsiString ReverseString(std::string_view s) { return AnsiString(s.rbegin(), s.rend()); }
AnsiString LeftStr(std::string_view s, int count) { return Copy(s, 1, count); }
AnsiString RightStr(std::string_view s, int count) {
  if (count <= 0) return AnsiString();
  size_t n = std::min(static_cast<size_t>(count), s.size());
  return AnsiString(s.substr(s.size() - n));
}
AnsiString MidStr(std::string_view s, int start, int count) { return Copy(s, start, count); }

AnsiString StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                         TReplaceFlags flags) {
  // An empty pattern would match without moving from forward, and rfReplaceAll would then loop
  // forever.
  if (oldPattern.empty()) return AnsiString(s);
  const bool ignoreCase = flags.Contains(rfIgnoreCase);
  // Matches are looked for in the folded copies but the output is cut from s. That works because
  // folding maps byte to byte, so offsets in hay and s are the same.
  const AnsiString hay = ignoreCase ? AnsiUpperCase(s) : AnsiString(s);
  const AnsiString needle = ignoreCase ? AnsiUpperCase(oldPattern) : AnsiString(oldPattern);
  AnsiString out;
  size_t from = 0;
  while (true) {
    size_t at = hay.find(needle, from);
    if (at == AnsiString::npos) break;
    out.append(s.substr(from, at - from));
    out.append(newPattern);
    // The search goes on behind the match in the source and never sees inserted text: replacing
    // "a" with "aa" in "aa" gives "aaaa" and ends.
    from = at + needle.size();
    if (!flags.Contains(rfReplaceAll)) break;
  }
  out.append(s.substr(from));
  return out;
}

AnsiString AnsiQuotedStr(std::string_view s, char quote) {
  AnsiString out(1, quote);
  for (char c : s) {
    out += c;
    // Inner quotes are doubled so that AnsiExtractQuotedStr can tell them from the closing one:
    // it's becomes 'it''s'.
    if (c == quote) out += c;
  }
  out += quote;
  return out;
}

AnsiString QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

AnsiString AnsiExtractQuotedStr(AnsiString& src, char quote) {
  if (src.empty() || src[0] != quote) return AnsiString();
  AnsiString out;
  size_t i = 1;
  while (i < src.size()) {
    if (src[i] == quote) {
      // Two quotes in a row stand for one and the text goes on; a single one ends it. From 'a''b'c
      // the result is a'b and src keeps c. Without a closing quote all of src is taken.
      if (i + 1 < src.size() && src[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      ++i;  // the closing quote
      break;
    }
    out += src[i++];
  }
  src.erase(0, i);
  return out;
}

AnsiString AnsiDequotedStr(std::string_view s, char quote) {
  AnsiString src(s);
  // Works on a copy, because the remainder shows whether anything followed the closing quote. An
  // unclosed text leaves no remainder either, so 'abc gives abc.
  AnsiString out = AnsiExtractQuotedStr(src, quote);
  // Not quoted, or something follows the closing quote: the text stays as it was.
  if (s.empty() || s[0] != quote || !src.empty()) return AnsiString(s);
  return out;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

AnsiString IntToHex(Int64 value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Unsigned, so that the shift brings in zeros and the loop ends for negative values as well; -1
  // gives sixteen F digits.
  UInt64 v = static_cast<UInt64>(value);
  AnsiString out;
  do {
    out += kDigits[v & 15];
    v >>= 4;
  } while (v != 0);
  while (static_cast<int>(out.size()) < digits) out += '0';
  // Digits were produced lowest first. The padding is a minimum width and cuts nothing: 255 with 4
  // digits gives 00FF, with 1 digit FF.
  std::reverse(out.begin(), out.end());
  return out;
}

int LastDelimiter(std::string_view delimiters, std::string_view s) {
  // i is the 1-based position of s[i - 1], so it can be returned as it is and 0 is left for
  // "none".
  for (size_t i = s.size(); i > 0; --i)
    if (delimiters.find(s[i - 1]) != std::string_view::npos) return static_cast<int>(i);
  return 0;
}

bool IsDelimiter(std::string_view delimiters, std::string_view s, int index) {
  if (index < 1 || static_cast<size_t>(index) > s.size()) return false;
  return delimiters.find(s[static_cast<size_t>(index - 1)]) != std::string_view::npos;
}

// Without the unsigned cast a byte from 0x80 up could index before the table.
char AnsiUpperChar(char c) { return static_cast<char>(kUpper[static_cast<unsigned char>(c)]); }
char AnsiLowerChar(char c) { return static_cast<char>(kLower[static_cast<unsigned char>(c)]); }

AnsiString UpperCase(std::string_view s) {
  AnsiString out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

AnsiString LowerCase(std::string_view s) {
  AnsiString out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

AnsiString AnsiUpperCase(std::string_view s) {
  AnsiString out(s);
  for (char& c : out) c = AnsiUpperChar(c);
  return out;
}

AnsiString AnsiLowerCase(std::string_view s) {
  AnsiString out(s);
  for (char& c : out) c = AnsiLowerChar(c);
  return out;
}

// compare promises only the sign of its result; Sign narrows that to -1, 0 or 1.
int CompareStr(std::string_view a, std::string_view b) { return Sign(a.compare(b)); }

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Letters compare as capitals, so '_' (0x5F) sorts after all of them, not between the two
    // cases.
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Texts of different lengths differ whatever their letters: property and name look-ups compare a
// name with every candidate, most of another length.
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

int AnsiCompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Folding comes first because only the capital Ё has the special weight: ё (0xB8) folds to
    // 0xA8 and weighs 789.
    int x = kWeight[kUpper[static_cast<unsigned char>(a[i])]];
    int y = kWeight[kUpper[static_cast<unsigned char>(b[i])]];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int AnsiCompareStr(std::string_view a, std::string_view b) {
  // Past this line both texts have the same length and letters, so the loop may index b by the
  // length of a.
  if (int r = AnsiCompareText(a, b)) return r;
  // Same letters: the first difference in case decides, lower case first.
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    // If folding changes a's byte it is the lower-case form, and b must then hold the capital, as
    // no two capitals weigh the same.
    bool aLower = kUpper[static_cast<unsigned char>(a[i])] != static_cast<unsigned char>(a[i]);
    return aLower ? -1 : 1;
  }
  return 0;
}

char16_t WideUpperChar(char16_t c) {
  // True for the odd places of a range where capital and small letter alternate, capital first:
  // 0x101 gives 0x100.
  auto evenUpper = [c](char16_t from, char16_t to) { return c >= from && c <= to && ((c - from) & 1); };
  if (c >= u'a' && c <= u'z') return char16_t(c - 32);
  if (c < 0x80) return c;
  // Latin-1 and Latin Extended-A.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  if (c == 0xFF) return 0x178;
  if (evenUpper(0x100, 0x137) || evenUpper(0x14A, 0x177)) return char16_t(c - 1);
  // In these two ranges the capitals have the odd codes, so the parity test is reversed: 0x13A
  // gives 0x139.
  if ((c >= 0x139 && c <= 0x148 && !(c & 1)) || (c >= 0x179 && c <= 0x17E && !(c & 1))) return char16_t(c - 1);
  // Greek, with the final sigma and the accented vowels.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return char16_t(c - 32);
  // Final sigma shares its capital with 0x3C3, so WideLowerChar does not bring it back: 0x3A3
  // gives 0x3C3.
  if (c == 0x3C2) return 0x3A3;
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return char16_t(c - 37);
  if (c == 0x3CC) return 0x38C;
  if (c >= 0x3CD && c <= 0x3CE) return char16_t(c - 63);
  // Cyrillic and its supplement.
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
  if (evenUpper(0x460, 0x481) || evenUpper(0x48A, 0x4BF) || evenUpper(0x4D0, 0x52F)) return char16_t(c - 1);
  // This small letter stands 15 places after its capital and shifts the pairs between them to odd
  // capitals.
  if (c == 0x4CF) return 0x4C0;
  if (c >= 0x4C1 && c <= 0x4CE && !(c & 1)) return char16_t(c - 1);
  return c;
}

// Mirrors WideUpperChar range by range; a range changed in one must be changed in the other.
char16_t WideLowerChar(char16_t c) {
  // Here the even places match, which are the capitals.
  auto evenUpper = [c](char16_t from, char16_t to) { return c >= from && c <= to && !((c - from) & 1); };
  if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
  if (c == 0x178) return 0xFF;
  if (evenUpper(0x100, 0x137) || evenUpper(0x14A, 0x177)) return char16_t(c + 1);
  if ((c >= 0x139 && c <= 0x148 && (c & 1)) || (c >= 0x179 && c <= 0x17E && (c & 1))) return char16_t(c + 1);
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return char16_t(c + 32);
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return char16_t(c + 37);
  if (c == 0x38C) return 0x3CC;
  if (c >= 0x38E && c <= 0x38F) return char16_t(c + 63);
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
  if (evenUpper(0x460, 0x481) || evenUpper(0x48A, 0x4BF) || evenUpper(0x4D0, 0x52F)) return char16_t(c + 1);
  if (c == 0x4C0) return 0x4CF;
  if (c >= 0x4C1 && c <= 0x4CE && (c & 1)) return char16_t(c + 1);
  return c;
}

namespace {
// A capital's place: its code-page weight when the code page has it, else after every code-page byte.
int WideWeight(char16_t c) {
  char16_t u = WideUpperChar(c);
  char b = rtl::cp1251::FromCodePoint(u);
  // A '?' from the conversion is taken as "not in the code page" unless the character really is a
  // question mark.
  if (b != '?' || u == u'?') return kWeight[kUpper[static_cast<unsigned char>(b)]];
  // Code-page weights end at 255 * 4 = 1020, so every value here lies above them.
  return 1024 + u;
}
}  // namespace

int WideCompareText(std::u16string_view a, std::u16string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    int x = WideWeight(a[i]), y = WideWeight(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool WideSameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && WideCompareText(a, b) == 0;
}

bool AnsiSameText(std::string_view a, std::string_view b) { return a.size() == b.size() && AnsiCompareText(a, b) == 0; }
bool AnsiSameStr(std::string_view a, std::string_view b) { return a == b; }

bool AnsiStartsText(std::string_view sub, std::string_view s) {
  return sub.size() <= s.size() && AnsiSameText(sub, s.substr(0, sub.size()));
}

bool AnsiEndsText(std::string_view sub, std::string_view s) {
  // The length is tested first because the unsigned subtraction would wrap round for a longer sub.
  // An empty sub matches any text.
  return sub.size() <= s.size() && AnsiSameText(sub, s.substr(s.size() - sub.size()));
}

bool AnsiContainsText(std::string_view s, std::string_view sub) {
  return AnsiUpperCase(s).find(AnsiUpperCase(sub)) != AnsiString::npos;
}

// Without a delimiter the whole path is the name; a path ending in one gives "". ExtractFilePath
// cuts at the same place, so the two parts joined give the path again.
AnsiString ExtractFileName(std::string_view path) {
  size_t i = path.size();
  while (i > 0 && !IsDelim(path[i - 1])) --i;
  return AnsiString(path.substr(i));
}

AnsiString ExtractFilePath(std::string_view path) {
  size_t i = path.size();
  while (i > 0 && !IsDelim(path[i - 1])) --i;
  return AnsiString(path.substr(0, i));
}

AnsiString ExtractFileDir(std::string_view path) {
  AnsiString dir = ExtractFilePath(path);
  // A lone delimiter stays, so "/file" gives "/" rather than an empty folder.
  if (dir.size() > 1 && IsDelim(dir.back())) dir.pop_back();
  return dir;
}

AnsiString ExtractFileExt(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    // Stops at the folder part, so the dot in "dir.d/file" is not taken for an extension. Only the
    // last dot counts: "a.tar.gz" gives ".gz".
    if (IsDelim(c)) break;
    if (c == '.') return AnsiString(path.substr(i - 1));
  }
  return AnsiString();
}

AnsiString ChangeFileExt(std::string_view path, std::string_view ext) {
  // With no extension to cut, ext is appended to the whole path. It must bring its own dot.
  size_t cut = path.size();
  for (size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    if (IsDelim(c)) break;
    if (c == '.') {
      cut = i - 1;
      break;
    }
  }
  return AnsiString(path.substr(0, cut)) + AnsiString(ext);
}

AnsiString IncludeTrailingPathDelimiter(std::string_view path) {
  AnsiString out(path);
  if (out.empty() || !IsDelim(out.back())) out += PathDelim;
  return out;
}

AnsiString ExcludeTrailingPathDelimiter(std::string_view path) {
  AnsiString out(path);
  if (out.size() > 1 && IsDelim(out.back())) out.pop_back();
  return out;
}

bool IsPathDelimiter(std::string_view s, int index) {
  return index >= 1 && static_cast<size_t>(index) <= s.size() && IsDelim(s[static_cast<size_t>(index - 1)]);
}

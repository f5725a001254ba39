#include "widgets/gridservices/CsvEncoding.h"

#include <cstring>

namespace gridcsv {

bool IsUtf16(TCsvEncoding e) {
  return e == TCsvEncoding::Utf16LE || e == TCsvEncoding::Utf16BE || e == TCsvEncoding::Utf16LENoMark ||
         e == TCsvEncoding::Utf16BENoMark;
}
bool IsBigEndian(TCsvEncoding e) { return e == TCsvEncoding::Utf16BE || e == TCsvEncoding::Utf16BENoMark; }
bool HasMark(TCsvEncoding e) {
  return e == TCsvEncoding::Utf8Mark || e == TCsvEncoding::Utf16LE || e == TCsvEncoding::Utf16BE;
}

namespace {

// What a two-byte UTF-8 character would be, as evidence that the file is UTF-8.
enum class TUtf8Evidence { kWeak, kPlain, kStrong };

bool IsGreekLetter(char32_t u) { return (u >= 0x391 && u <= 0x3A9 && u != 0x3A2) || (u >= 0x3B1 && u <= 0x3C9); }

// A small letter that Kazakh, Tatar, Bashkir and the other Cyrillic alphabets add (ұ, һ, қ, ә ...). In
// Windows-1251 it is "Т" or "У" before a sign ("Т±", "Т»"), which no Russian text writes; only their
// capitals make the codes "Т°" (Ұ) and "У°" (Ӱ).
bool IsSmallCyrillicAddition(char32_t u) {
  if (u >= 0x48A && u <= 0x4BF) return u & 1;
  if (u >= 0x4C1 && u <= 0x4CE) return !(u & 1);
  if (u >= 0x4CF && u <= 0x4FF) return u & 1;
  return false;
}

TUtf8Evidence Utf8Reading(char32_t u, bool BesideLatin) {
  if (IsGreekLetter(u) || IsSmallCyrillicAddition(u) || (u >= 0xC0 && u <= 0x17F && u != 0xD7 && u != 0xF7)) return TUtf8Evidence::kStrong;
  if (u >= 0x180 && u <= 0x24F) return BesideLatin ? TUtf8Evidence::kStrong : TUtf8Evidence::kWeak;
  // Latin-1's signs; the letters of Russian and of the other Slavic alphabets (Ґ ґ too).
  if ((u >= 0xA0 && u <= 0xBF) || u == 0xD7 || u == 0xF7 || (u >= 0x400 && u <= 0x45F) || u == 0x490 || u == 0x491)
    return TUtf8Evidence::kPlain;
  // A lone letter of another script: Arabic, Hebrew, IPA, modifier letters, marks, rare Cyrillic.
  return TUtf8Evidence::kWeak;
}

}  // namespace

TEncodingVote::TSide TEncodingVote::SideOf(unsigned char b) {
  if (b == ' ') return kBlank;
  if (b >= 'A' && b <= 'Z') return kLetter;
  if (b >= 'a' && b <= 'z') return kSmall;
  if (b >= '0' && b <= '9') return kDigit;
  switch (b) {
    case '\r':
    case '\n':
    case ',':
    case ';':
    case '\t':
    case '|':
    case '"': return kEdge;
    default: return kSign;
  }
}

void TEncodingVote::Weigh(const THeld& c, TSide After, TCounts& Counts) {
  const TUtf8Evidence utf8 = Utf8Reading(c.Code, IsLetter(c.Before) || IsLetter(After));
  // A one-letter code starts a token and is followed by a unit or a number ("Т°C", "Т°1", "Л№5"), not
  // by a word; "В°" and "В±" are also UTF-8's "°" and "±", which stand after text and before units
  // and numbers.
  const bool sign = c.Trail == 0xB0 || c.Trail == 0xB1 || c.Trail == 0xB9 || c.Trail == 0xAB || c.Trail == 0xBB;
  const bool alone = c.Lead == 0xC2 ? (c.Before == kEdge || c.Before == kSign) && !IsLetter(After) && After != kDigit
                                    : !IsLetter(c.Before) && c.Before != kDigit && After != kSmall;
  const bool code = sign && alone;
  if (utf8 == TUtf8Evidence::kStrong || (utf8 == TUtf8Evidence::kPlain && !code))
    ++Counts.Utf8;
  else if (utf8 == TUtf8Evidence::kPlain)
    ++Counts.Both;
  else if (code)
    ++Counts.CodePage;
}

void TEncodingVote::Character() {
  // Two non-ASCII characters side by side, one of three or four bytes, or 0x98: no Windows-1251.
  if (FAfterWide || FHave > 2 || FBytes[1] == 0x98) {
    FSure = true;
    FHeld.Is = false;
  } else {
    FHeld = {FCode, FBytes[0], FBytes[1], FBefore, true};
  }
  FAfterWide = true;
}

void TEncodingVote::Byte(unsigned char b) {
  if (FMissing == 0) {
    if (b < 0x80) {
      if (FHeld.Is) Weigh(FHeld, SideOf(b), FCounts);
      FHeld.Is = false;
      FBefore = SideOf(b);
      FAfterWide = false;
      return;
    }
    FAscii = false;
    if (b < 0xC2 || b > 0xF4) {
      FValid = false;
      return;
    }
    FMissing = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    FCode = b & (0x3F >> FMissing);
    FBytes[0] = b;
    FHave = 1;
    return;
  }
  bool ok = (b & 0xC0) == 0x80;
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  if (FHave == 1) {
    switch (FBytes[0]) {
      case 0xE0: ok = ok && b >= 0xA0; break;
      case 0xED: ok = ok && b <= 0x9F; break;
      case 0xF0: ok = ok && b >= 0x90; break;
      case 0xF4: ok = ok && b <= 0x8F; break;
      default: break;
    }
  }
  if (!ok) {
    FValid = false;
    return;
  }
  FCode = FCode << 6 | (b & 0x3F);
  FBytes[FHave++] = b;
  if (--FMissing == 0) Character();
}

std::optional<TCsvEncoding> TEncodingVote::Marked() const {
  if (FHead == kMark) return TCsvEncoding::Utf8Mark;
  if (FHead.starts_with("\xFF\xFE")) return TCsvEncoding::Utf16LE;
  if (FHead.starts_with("\xFE\xFF")) return TCsvEncoding::Utf16BE;
  return std::nullopt;
}

void TEncodingVote::Zeros(std::string_view Bytes) {
  auto structure = [](unsigned char c) { return c == '\r' || c == '\n' || c == '\t' || c == ',' || c == ';'; };
  const auto* const p = reinterpret_cast<const unsigned char*>(Bytes.data());
  const std::size_t n = Bytes.size();
  if (FZeroEnds && n && structure(p[0])) FStructure[1] = true;
  FZeroEnds = false;
  // Most files hold no zero byte at all: one fast look tells. In UTF-16 every other byte may be one,
  // so from the first on the bytes are walked one by one.
  if (const void* first = std::memchr(p, 0, n)) {
    for (std::size_t i = static_cast<std::size_t>(static_cast<const unsigned char*>(first) - p); i < n; ++i) {
      if (p[i]) continue;
      const bool odd = (FSize + static_cast<long long>(i)) & 1;
      ++FZeros[odd];
      if (odd) {
        // Little-endian: the unit's low byte stands before its zero.
        if (!FStructure[0] && structure(i ? p[i - 1] : FLast)) FStructure[0] = true;
      } else if (i + 1 < n) {
        if (!FStructure[1] && structure(p[i + 1])) FStructure[1] = true;
      } else {
        FZeroEnds = true;
      }
    }
  }
  if (n) FLast = p[n - 1];
  FSize += static_cast<long long>(n);
}

std::optional<TCsvEncoding> TEncodingVote::Unmarked() const {
  if (FZeros[0] + FZeros[1] == 0 || FSize % 2) return std::nullopt;
  const long long units = FSize / 2;
  if (FZeros[0] == 0 && FZeros[1] * 16 >= units && FStructure[0]) return TCsvEncoding::Utf16LENoMark;
  if (FZeros[1] == 0 && FZeros[0] * 16 >= units && FStructure[1]) return TCsvEncoding::Utf16BENoMark;
  return std::nullopt;
}

void TEncodingVote::Feed(std::string_view Bytes) {
  // A piece of no bytes tells nothing (and must not forget a zero byte that ended the last one).
  if (Bytes.empty()) return;
  if (FHead.size() < kMark.size()) FHead.append(Bytes.substr(0, kMark.size() - FHead.size()));
  // A byte-order mark decides alone: the rest of the file needs no vote.
  if (Marked()) return;
  Zeros(Bytes);
  for (std::size_t i = 0; i < Bytes.size() && FValid; ++i) {
    const auto b = static_cast<unsigned char>(Bytes[i]);
    // Of a run of ASCII only its first character (after a held one) and its last count.
    if (b < 0x80 && FMissing == 0 && !FHeld.Is && !FAfterWide) {
      while (i + 1 < Bytes.size() && static_cast<unsigned char>(Bytes[i + 1]) < 0x80) ++i;
      FBefore = SideOf(static_cast<unsigned char>(Bytes[i]));
      continue;
    }
    Byte(b);
  }
}

TCsvEncoding TEncodingVote::Result() const {
  if (const auto mark = Marked()) return *mark;
  if (const auto bare = Unmarked()) return *bare;
  if (FAscii) return TCsvEncoding::Ascii;
  if (!FValid || FMissing) return TCsvEncoding::CodePage;
  if (FSure) return TCsvEncoding::Utf8;
  TCounts n = FCounts;
  if (FHeld.Is) Weigh(FHeld, kEdge, n);
  if (n.Utf8 || n.CodePage) return n.Utf8 >= n.CodePage ? TCsvEncoding::Utf8 : TCsvEncoding::CodePage;
  return n.Both ? TCsvEncoding::CodePage : TCsvEncoding::Utf8;
}

TCsvEncoding EncodingOf(std::string_view Bytes) {
  TEncodingVote vote;
  vote.Feed(Bytes);
  return vote.Result();
}

}  // namespace gridcsv

#include "widgets/gridservices/CsvEncoding.h"

namespace gridcsv {

TEncodingVote::TSide TEncodingVote::SideOf(unsigned char b) {
  if (b == ' ') return kBlank;
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return kLetter;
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
  const char32_t u = c.Code;
  bool utf8 = false;
  if ((u >= 0x410 && u <= 0x44F) || u == 0x401 || u == 0x451)
    utf8 = true;  // a Russian letter: a unit, a tank's letter
  else if ((u >= 0xA0 && u <= 0xBF) || u == 0xD7 || u == 0xF7)
    utf8 = true;  // a sign of Latin-1
  else if ((u >= 0x391 && u <= 0x3A9 && u != 0x3A2) || (u >= 0x3B1 && u <= 0x3C9))
    utf8 = true;  // a Greek letter: a quantity
  else if (u >= 0xC0 && u <= 0x24F)
    utf8 = c.Before == kLetter || After == kLetter;  // a Latin letter in a word
  // A one-letter code starts a token ("Т°C", "Т°1" follow it); "В°" and "В±" are also UTF-8's "°"
  // and "±", which stand after text and before units and numbers.
  const bool alone = c.Lead == 0xC2 ? (c.Before == kEdge || c.Before == kSign) && After != kLetter && After != kDigit
                                    : c.Before != kLetter && c.Before != kDigit;
  const bool code = (c.Trail == 0xB0 || c.Trail == 0xB1) && alone;
  if (utf8 && code)
    ++Counts.Both;
  else if (utf8)
    ++Counts.Utf8;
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

void TEncodingVote::Feed(std::string_view Bytes) {
  if (FHead.size() < kMark.size()) FHead.append(Bytes.substr(0, kMark.size() - FHead.size()));
  // A byte-order mark decides alone: the rest of the file needs no vote.
  if (Marked()) return;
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

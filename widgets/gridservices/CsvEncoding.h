#pragma once
// The encoding of a CSV file another program wrote, as the reader takes it (without OemConvert).
//
// Rules a user can check:
// - A byte-order mark decides: UTF-8, UTF-16 little-endian (FF FE), UTF-16 big-endian (FE FF).
// - Without one, zero bytes on one side of every pair alone make UTF-16 (as gnumeric and iconv write
//   it): little-endian where they stand at odd offsets, big-endian at even ones, the file of an even
//   length, at least one unit in 16 holding one, and a line end, TAB, "," or ";" among those units.
// - Otherwise ASCII alone is ASCII and bytes that are no valid UTF-8 are Windows-1251.
// - Valid UTF-8 is UTF-8 unless it reads better as Windows-1251. Windows-1251 text is valid UTF-8
//   only where each of its letters is a capital standing alone before a sign, as one-letter codes
//   do ("Т°", "В±", "Р°", "Л№"): any Russian word, a "°C" after a blank or a lone "±0,5" makes it
//   invalid. So these make a file UTF-8 for sure: a character of three or four bytes (in
//   Windows-1251 a small letter before two signs), two non-ASCII characters side by side (a word, a
//   code such as "Т°": in Windows-1251 capital, sign, capital, sign), the byte 0x98 (which
//   Windows-1251 lacks).
// - Every other character stands among ASCII and is weighed by what it would be. As UTF-8 a Latin
//   letter with its accent ("İstanbul", "ű", "ñ"), a Greek one ("α") or a small letter that Kazakh,
//   Tatar, Bashkir and their kin add to Cyrillic ("ұ", "һ": in Windows-1251 "Т±", "Т»", no Russian
//   text) is strong; a Russian letter, a sign of Latin-1 (° ± « » NBSP ² ³ µ · × ÷ ...) or a letter
//   of the other Slavic alphabets is plain; a lone letter of another script (Arabic, Hebrew,
//   Armenian, IPA, modifier letters, marks, the rarer Cyrillic letters and the capitals such as "Ұ")
//   is weak, no evidence. As Windows-1251 it is a one-letter
//   code: a capital before "°", "±", "№", "«" or "»", after no Latin letter and no digit and before no
//   small Latin letter ("Т°C", "Т°1", "Л№5"); "В°" and "В±" (in UTF-8 "°" and "±", which follow Latin
//   letters, digits and blanks and precede units and numbers) only where they stand alone.
// - A strong UTF-8 reading counts for UTF-8 alone; a plain one beside a code reading counts for both,
//   else for UTF-8; a code reading beside a weak one counts for Windows-1251.
// - UTF-8 wins where the characters only it explains are at least as many as those only
//   Windows-1251 explains; Windows-1251 where they are more, or where every character reads both
//   ways ("Р°" alone is also "а"); a file of characters neither explains is UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace gridcsv {

enum class TCsvEncoding { Ascii, CodePage, Utf8, Utf8Mark, Utf16LE, Utf16BE, Utf16LENoMark, Utf16BENoMark };

// Whether the encoding is UTF-16 (with its mark or without); whether big-endian; whether marked.
bool IsUtf16(TCsvEncoding e);
bool IsBigEndian(TCsvEncoding e);
bool HasMark(TCsvEncoding e);

// The reader's choice, fed a file's bytes in pieces of any size (or whole).
class TEncodingVote {
 public:
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  void Feed(std::string_view Bytes);
  TCsvEncoding Result() const;

 private:
  // What stands beside a character: the edge of a field (a line end, a separator, a double quote,
  // the file's start or end), a blank, a Latin capital, a small Latin letter, a digit, another sign.
  enum TSide : unsigned char { kEdge, kBlank, kLetter, kSmall, kDigit, kSign };
  static bool IsLetter(TSide s) { return s == kLetter || s == kSmall; }
  static TSide SideOf(unsigned char b);
  struct TCounts {
    long long Utf8 = 0, CodePage = 0, Both = 0;
  };
  // The two-byte character held until what follows it is known.
  struct THeld {
    char32_t Code = 0;
    unsigned char Lead = 0, Trail = 0;
    TSide Before = kEdge;
    bool Is = false;
  };
  static void Weigh(const THeld& c, TSide After, TCounts& Counts);
  // What the byte-order mark at the start makes the file, once one is there.
  std::optional<TCsvEncoding> Marked() const;
  void Byte(unsigned char b);
  void Character();

  // Zero bytes at even and odd offsets, and units holding a line end, TAB, "," or ";" in either byte
  // order: what tells UTF-16 without a mark.
  void Zeros(std::string_view Bytes);
  std::optional<TCsvEncoding> Unmarked() const;
  long long FSize = 0, FZeros[2] = {0, 0};
  bool FStructure[2] = {false, false};  // [0] little-endian, [1] big-endian
  bool FZeroEnds = false;               // the last byte fed was a zero at an even offset
  unsigned char FLast = 0;

  std::string FHead;  // the first bytes, for the marks
  bool FAscii = true, FValid = true, FSure = false;
  // The sequence being read: its code point so far, its bytes so far and still to come.
  char32_t FCode = 0;
  unsigned char FBytes[4] = {};
  int FHave = 0, FMissing = 0;
  TSide FBefore = kEdge;    // what the last ASCII character was
  bool FAfterWide = false;  // the last character was no ASCII
  THeld FHeld;
  TCounts FCounts;
};
TCsvEncoding EncodingOf(std::string_view Bytes);

}  // namespace gridcsv

/*
 * Gives spreadsheet code its common rules for names, cell addresses, escaped characters and dates,
 * and holds the cells of a sheet between reading and use. Stored dates pass from a file's serial
 * number, in the 1900 or 1904 system, to the platform's day count and back, while a number format
 * decides whether a serial is a date at all. Cell values turn into text and back by the platform's
 * format settings. A sheet either keeps its cells or replays them to a visitor, and a digest sums
 * up what was visited. The table of used strings works in phases: collect indexes, seal, then
 * store and look up texts.
 */
#include "widgets/gridservices/OfficeFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"

namespace office {

namespace {
// Column XFD is number 16384. ColumnNumber and ParseCellRef refuse anything beyond these two
// bounds.
constexpr int kMaxCols = 16384;
constexpr int kMaxRows = 1048576;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Hands out one object for the whole program, built at the first call. A change made through the
// reference is seen by every later caller.
TOfficeLimits& Limits() {
  static TOfficeLimits limits;
  return limits;
}

// Does not return: it throws EAdvGridError, the type SheetDigest catches.
void ReadFailure(const AnsiString& FileName, const AnsiString& Reason) {
  throw EAdvGridError("Cannot read file " + FileName + ": " + Reason);
}

void WriteFailure(const AnsiString& FileName, const AnsiString& Reason) {
  throw EAdvGridError("Cannot Create file " + FileName + ": " + Reason);
}

namespace {
// Whether "_x" and four hexadecimal digits start at At.
bool HexEscapeHead(std::string_view s, std::size_t at) {
  // The length test comes first, so the indexes below stay inside the text. The closing underscore
  // is left to the callers, since EncodeHexEscapes must also recognise a head without one.
  if (at + 6 > s.size() || s[at] != '_' || s[at + 1] != 'x') return false;
  for (std::size_t i = at + 2; i < at + 6; ++i)
    if (HexDigitValue(s[i]) < 0) return false;
  return true;
}

// Returns the code of a complete escape, 13 for "_x000D_", or -1. Since 0 is a valid code, callers
// must test for a negative result.
int HexEscapeAt(std::string_view s, std::size_t at) {
  if (!HexEscapeHead(s, at) || at + 6 >= s.size() || s[at + 6] != '_') return -1;
  int v = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) v = v * 16 + HexDigitValue(s[i]);
  return v;
}
}  // namespace

std::string DecodeHexEscapes(std::string_view Utf8) {
  if (Utf8.find("_x") == std::string_view::npos) return std::string(Utf8);
  std::string out;
  out.reserve(Utf8.size());
  for (std::size_t i = 0; i < Utf8.size(); ++i) {
    // Decoded text is not scanned again: "_x005F_x000D_" gives "_" for its first seven characters,
    // then copies "x000D_", which yields the literal "_x000D_".
    const int v = HexEscapeAt(Utf8, i);
    // Surrogate halves are no characters of their own.
    if (v < 0 || (v >= 0xD800 && v <= 0xDFFF)) {
      out += Utf8[i];
      continue;
    }
    out += WideToUtf8(std::u16string(1, static_cast<char16_t>(v)));
    // Skips six characters; the loop's own step skips the seventh.
    i += 6;
  }
  return out;
}

// Works byte by byte. Escape says whether the byte at an index must be escaped, and Escaped
// whether the byte after an escape head will begin with an underscore once written. An underscore
// that would read as the start of an escape is written as "_x005F_", so that DecodeHexEscapes
// restores the text.
std::string EncodeHexEscapes(std::string_view Text, const std::function<bool(std::size_t)>& Escape,
                             const std::function<bool(std::size_t)>& Escaped) {
  std::string out;
  out.reserve(Text.size());
  // An escape takes seven characters and the terminating zero.
  char buf[8];
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto c = static_cast<unsigned char>(Text[i]);
    // "_xHHHH" before an escape reads as one too, the escape's underscore taken for the closing one.
    const bool looks = HexEscapeHead(Text, i) && i + 6 < Text.size() && (Text[i + 6] == '_' || Escaped(i + 6));
    if (looks || Escape(i)) {
      std::snprintf(buf, sizeof buf, "_x%04X_", c);
      out += buf;
    } else {
      out += Text[i];
    }
  }
  return out;
}

// With Controls, control characters other than tab and line feed are escaped; without it, only the
// zero byte. The wider test is passed as Escaped in both cases, so a literal "_x0041" before a
// control character has its underscore escaped either way.
std::string EncodeHexEscapes(std::string_view Utf8, bool Controls) {
  auto control = [&](std::size_t i) {
    const auto c = static_cast<unsigned char>(Utf8[i]);
    return c < 0x20 && c != '\t' && c != '\n';
  };
  return EncodeHexEscapes(Utf8, [&](std::size_t i) { return Controls ? control(i) : Utf8[i] == '\0'; }, control);
}

AnsiString ValueText(const TSheetValue& Value) {
  switch (Value.Kind) {
    case TCellKind::Empty:
    case TCellKind::Error:
      return AnsiString();
    case TCellKind::Text:
      return Value.Text;
    case TCellKind::Number: {
      // Whole numbers (most of a large sheet) as the general format writes them, without its cost.
      const double v = Value.Number;
      // Below 1e15 a whole double converts to a 64-bit integer exactly. NaN fails the first test
      // and infinity the second, so both go to FloatToStr.
      if (v == std::trunc(v) && std::fabs(v) < 1e15) return IntToStr(static_cast<Int64>(v));
      return FloatToStr(v);
    }
    case TCellKind::Boolean:
      return Value.Number != 0 ? "True" : "False";
    case TCellKind::Date: {
      // A day part of 0 with a time shows the time alone: 0.5 is noon, not a day in 1899. Exactly
      // 0 has no time to show and goes on to DateToStr.
      const double whole = std::floor(Value.Number);
      if (whole == 0 && Value.Number != 0) return TimeToStr(Value.Number);
      if (Value.Number == whole) return DateToStr(Value.Number);
      return DateTimeToStr(Value.Number);
    }
  }
  return AnsiString();
}

// Tries a number first, then a date, and keeps the text otherwise. The date test compares with
// ValueText, so changing how dates are shown there also changes which texts are taken as dates
// here.
TSheetValue ValueOfText(const AnsiString& Text) {
  if (IsType(Text) != atString) {
    TFormatSettings dot = FormatSettings;
    dot.DecimalSeparator = '.';
    double v = 0;
    // The cleaned text is parsed with a point whatever the platform's decimal separator is; an
    // infinite result is not taken as a number.
    if (TryStrToFloat(RemoveSeps(Text), v, dot) && std::isfinite(v)) return TSheetValue::OfNumber(v);
  }
  // Only a text that reads back the same is a date: "1.2" or "5.3.24" stay texts.
  TDateTime d = 0;
  // A text with neither separator is not tried as a date. The bounds admit days from 30 December
  // 1899 up to the end of 9999.
  if ((Text.find(FormatSettings.DateSeparator) != AnsiString::npos || Text.find(FormatSettings.TimeSeparator) != AnsiString::npos) &&
      (TryStrToDateTime(Text, d) || TryStrToTime(Text, d)) && d >= 0 && d < 2958466) {
    const TSheetValue date = TSheetValue::OfDate(d);
    if (ValueText(date) == Text) return date;
  }
  return TSheetValue::OfText(Text);
}

bool SameSheetName(std::u16string_view A, std::u16string_view B) { return WideSameText(A, B); }

bool SheetNameAllowed(std::u16string_view Name) {
  // The length counts UTF-16 units, so a character outside the basic plane takes two of the 31.
  // Testing for an empty name first is what allows front and back to be called.
  return !Name.empty() && Name.size() <= 31 && Name.find_first_of(u"[]:*?/\\") == std::u16string_view::npos &&
         Name.front() != u'\'' && Name.back() != u'\'' && !SameSheetName(Name, u"History");
}

bool RangeBuiltInName(std::string_view Name) {
  // The prefix is dropped only when something follows it, so "_xlnm.Print_Area" and "Print_Area"
  // both match.
  if (Name.size() > 6 && SameText(Name.substr(0, 6), "_xlnm.")) Name.remove_prefix(6);
  static constexpr std::string_view kNames[] = {"Print_Area", "Print_Titles", "_FilterDatabase", "Criteria",
                                                "Extract",    "Database",     "Consolidate_Area"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](std::string_view n) { return SameText(Name, n); });
}

bool ParseInt(std::string_view Text, long long& Value) {
  // Takes a leading minus but no plus sign or space. The second test refuses "12x", though Value
  // already holds 12 by then; a number too large fails with Value unchanged.
  const auto r = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return r.ec == std::errc() && r.ptr == Text.data() + Text.size();
}

AnsiString ColumnLetters(int Column) {
  AnsiString out;
  // There is no digit for zero, so 1 is taken off before each division: 28 gives B from 27 % 26,
  // then n = 1 gives A, hence "AB". Zero or less gives an empty text.
  for (int n = Column; n > 0; n = (n - 1) / 26) out.insert(out.begin(), static_cast<char>('A' + (n - 1) % 26));
  return out;
}

// The reverse of ColumnLetters, in either case: "ab" is 1 * 26 + 2 = 28. Returns 0 for what is no
// column, including "XFE", one past the last.
int ColumnNumber(std::string_view Letters) {
  if (Letters.empty() || Letters.size() > 3) return 0;
  int n = 0;
  for (char c : Letters) {
    if (!IsAsciiLetter(c)) return 0;
    // Clearing bit 0x20 turns a small letter into its capital.
    n = n * 26 + (static_cast<char>(c & ~0x20) - 'A' + 1);
  }
  return n <= kMaxCols ? n : 0;
}

// Reads letters and then digits, each with an optional "$" before it: "$AB$12" is column 28, row
// 12. Col and Row are written even when the result is false.
bool ParseCellRef(std::string_view Ref, int& Col, int& Row) {
  std::size_t i = 0;
  if (i < Ref.size() && Ref[i] == '$') ++i;
  const std::size_t letters = i;
  while (i < Ref.size() && IsAsciiLetter(Ref[i])) ++i;
  Col = ColumnNumber(Ref.substr(letters, i - letters));
  if (i < Ref.size() && Ref[i] == '$') ++i;
  // At least one and at most seven characters may be left for the row, which keeps the sum below
  // within an int.
  if (i == Ref.size() || i + 7 < Ref.size()) return false;
  Row = 0;
  for (; i < Ref.size(); ++i) {
    if (!IsAsciiDigit(Ref[i])) return false;
    Row = Row * 10 + (Ref[i] - '0');
  }
  // A missing or impossible column was stored as 0 and is refused only here, together with row 0
  // and rows past the limit.
  return Col > 0 && Row > 0 && Row <= kMaxRows;
}

// Accepts a cell, a cell pair or whole rows; "A:C" is refused, as each side needs a row. Anything
// else throws instead of returning an empty range.
TCellRange ParseRangeAddress(std::string_view Address) {
  auto side = [&](std::string_view s, int& col, int& row, bool& wholeRow) {
    if (!s.empty() && s[0] == '$') s.remove_prefix(1);
    // After its first "$" is gone, a side that begins with a digit and has no other "$" is a row
    // alone, such as "5" or "$5".
    wholeRow = s.find('$') == std::string_view::npos && !s.empty() && IsAsciiDigit(s[0]);
    if (wholeRow) {
      col = 0;
      // Column A is put in front so that ParseCellRef can check the row by its usual rules.
      return ParseCellRef("A" + AnsiString(s), col, row);
    }
    return ParseCellRef(s, col, row);
  };
  TCellRange r;
  const std::size_t colon = Address.find(':');
  bool whole1 = false, whole2 = false;
  // A row alone is valid only in a pair, and both sides must be of the same kind: "3:5" passes,
  // "5" and "A1:5" do not.
  const bool ok = colon == std::string_view::npos
                      ? side(Address, r.FirstCol, r.FirstRow, whole1) && !whole1
                      : side(Address.substr(0, colon), r.FirstCol, r.FirstRow, whole1) &&
                            side(Address.substr(colon + 1), r.LastCol, r.LastRow, whole2) && whole1 == whole2;
  if (!ok) throw EAdvGridError("Invalid Excel range " + AnsiString(Address));
  if (colon == std::string_view::npos) {
    r.LastCol = r.FirstCol;
    r.LastRow = r.FirstRow;
  }
  // Whole rows name no column, so they get columns 1 to 256: "3:5" covers rows 3 to 5 of those.
  if (whole1) {
    r.FirstCol = 1;
    r.LastCol = 256;
  }
  // Corners may come in any order; the result runs from the upper left to the lower right.
  if (r.LastCol < r.FirstCol) std::swap(r.LastCol, r.FirstCol);
  if (r.LastRow < r.FirstRow) std::swap(r.LastRow, r.FirstRow);
  return r;
}

void TSheet::Extend(int Row, int Col) {
  // A sheet with nothing stored or counted has no valid box yet, so the first cell sets it. Put
  // and Count must therefore call this before they add their cell.
  if (FCells.empty() && FCount == 0) {
    FFirstRow = FLastRow = Row;
    FFirstCol = FLastCol = Col;
  } else {
    FFirstRow = std::min(FFirstRow, Row);
    FLastRow = std::max(FLastRow, Row);
    FFirstCol = std::min(FFirstCol, Col);
    FLastCol = std::max(FLastCol, Col);
  }
}

void TSheet::Put(int Row, int Col, TSheetValue Value) {
  Extend(Row, Col);
  // A second value for the same cell replaces the first.
  FCells[{Row, Col}] = std::move(Value);
}

// Widens the box and counts a cell without keeping its value.
void TSheet::Count(int Row, int Col) {
  Extend(Row, Col);
  ++FCount;
}

void TSheet::ForEach(const TVisitor& Visit) const {
  // A replay, when set, supplies the cells in place of the stored ones; cells put into FCells are
  // then not visited.
  if (FReplay) {
    FReplay(Visit);
    return;
  }
  for (const auto& [at, value] : FCells) Visit(at.first, at.second, value);
}

// One cell gives a single address, a larger box a pair such as "$B$2:$C$5". An empty sheet answers
// with "$A$1".
AnsiString TSheet::BoxAddress() const {
  if (FCells.empty() && FCount == 0) return "$A$1";
  const AnsiString first = "$" + ColumnLetters(FFirstCol) + "$" + IntToStr(FFirstRow);
  if (FFirstRow == FLastRow && FFirstCol == FLastCol) return first;
  return first + ":$" + ColumnLetters(FLastCol) + "$" + IntToStr(FLastRow);
}

void TCellDigest::Add(int Row, int Col, const TSheetValue& Value) {
  // FNV-1a over each field with its length, so that no two cells run into each other.
  auto mix = [this](const void* Data, std::size_t Size) {
    std::uint64_t n = Size;
    for (int i = 0; i < 8; ++i, n >>= 8) FHash = (FHash ^ (n & 0xFF)) * 0x100000001B3ull;
    const auto* b = static_cast<const unsigned char*>(Data);
    for (std::size_t i = 0; i < Size; ++i) FHash = (FHash ^ b[i]) * 0x100000001B3ull;
  };
  // The kind is part of the digest, so a text and an error with equal fields still differ. Each
  // result feeds the next, so the same cells in another order generally give another hash.
  const int head[3] = {Row, Col, static_cast<int>(Value.Kind)};
  mix(head, sizeof head);
  mix(Value.Text.data(), Value.Text.size());
  mix(&Value.Number, sizeof Value.Number);
  ++FCount;
}

// An empty result means the sheet could not be read, which differs from the digest of an empty
// sheet. Exceptions of other types pass through.
std::optional<TCellDigest> SheetDigest(ISpreadsheetReader& Reader, int Index) {
  try {
    TCellDigest d;
    Reader.ReadSheet(Index).ForEach([&](int Row, int Col, const TSheetValue& Value) { d.Add(Row, Col, Value); });
    return d;
  } catch (const EAdvGridError&) {
    return std::nullopt;
  }
}

void TUsedStrings::Use(std::uint32_t Index) {
  // Repeats are allowed here and removed in batches. With ten distinct strings the list is cut to
  // ten at 4097 entries, and next once it passes 4116.
  FUsed.push_back(Index);
  // Sorted now and then, so that a sheet of many cells using few strings stays small.
  if (FUsed.size() > 2 * FSorted + 4096) {
    std::sort(FUsed.begin(), FUsed.end());
    FUsed.erase(std::unique(FUsed.begin(), FUsed.end()), FUsed.end());
    FSorted = FUsed.size();
  }
}

// Call it after the last Use and before any lookup: the lookups search a sorted list, and FTexts
// runs parallel to it. Sealing again empties the texts already kept.
void TUsedStrings::Seal() {
  std::sort(FUsed.begin(), FUsed.end());
  FUsed.erase(std::unique(FUsed.begin(), FUsed.end()), FUsed.end());
  FUsed.shrink_to_fit();
  FSorted = FUsed.size();
  FTexts.assign(FUsed.size(), AnsiString());
}

bool TUsedStrings::Wants(std::uint32_t Index) const { return std::binary_search(FUsed.begin(), FUsed.end(), Index); }

// Gives the smallest used index not below From, or the last used one when none is left, so a
// result below From means the end. At least one string must be in use, since back needs an
// element.
std::uint32_t TUsedStrings::NextWanted(std::uint32_t From) const {
  const auto it = std::lower_bound(FUsed.begin(), FUsed.end(), From);
  return it != FUsed.end() ? *it : FUsed.back();
}

void TUsedStrings::Keep(std::uint32_t Index, AnsiString Text) {
  const auto it = std::lower_bound(FUsed.begin(), FUsed.end(), Index);
  // Texts of unused indexes are dropped.
  if (it != FUsed.end() && *it == Index) FTexts[static_cast<std::size_t>(it - FUsed.begin())] = std::move(Text);
}

const AnsiString* TUsedStrings::Find(std::uint32_t Index) const {
  const auto it = std::lower_bound(FUsed.begin(), FUsed.end(), Index);
  // A used string whose text was not kept yet gives a pointer to an empty text, not null. The
  // pointer refers into FTexts and does not outlast the next Seal.
  return it != FUsed.end() && *it == Index ? &FTexts[static_cast<std::size_t>(it - FUsed.begin())] : nullptr;
}

// Days from the 1900 system's day 0 (30 December 1899) to the 1904 system's (1 January 1904).
constexpr double k1904Offset = 1462;

// In the 1900 system serial 1 becomes day 2, 1 January 1900. Serials 60 and 61 both become day 61,
// 1 March, because that system counts a 29 February 1900 that never was.
double SerialToDateTime(double Serial, bool Date1904, TDateShown Shown) {
  // The 1904 system's first day is serial 0, which shows as a day where the format shows one.
  if (Date1904) return Serial >= 0 && Serial < 1 && Shown == TDateShown::Time ? Serial : Serial + k1904Offset;
  // Serials before 1 March 1900 count from 31 December 1899; below 1 they are times of no day.
  return Serial >= 1 && Serial < 61 ? Serial + 1 : Serial;
}

TSheetValue SerialValue(double Serial, bool Date1904, TDateShown Shown) {
  if (Shown == TDateShown::None) return TSheetValue::OfNumber(Serial);
  const double date = SerialToDateTime(Serial, Date1904, Shown);
  // A serial outside the platform's date range stays a number, so its value is not lost.
  return date >= MinDateTime && date <= MaxDateTime ? TSheetValue::OfDate(date) : TSheetValue::OfNumber(Serial);
}

// Undoes SerialToDateTime: day 2 becomes serial 1, and in the 1904 system day 1462 becomes 0.
// Values from 0 up to 1 are times of no day and stay as they are there.
double DateTimeToSerial(double Value, bool Date1904) {
  if (Date1904) return Value >= 0 && Value < 1 ? Value : Value - k1904Offset;
  return Value >= 1 && Value < 61 ? Value - 1 : Value;
}

// Days before 1 January 1904 would get a negative serial in the 1904 system, so of the earlier
// values only plain times fit.
bool DateFitsSerial(double Value, bool Date1904) { return !Date1904 || (Value >= 0 && Value < 1) || Value >= k1904Offset; }

bool IsoDateTime(std::string_view Text, double& Value) {
  std::size_t i = 0;
  // Reads exactly n digits and moves i past them; on failure i may stand in the middle.
  auto number = [&](std::size_t n, int& out) {
    if (i + n > Text.size()) return false;
    out = 0;
    for (std::size_t k = 0; k < n; ++k, ++i) {
      if (Text[i] < '0' || Text[i] > '9') return false;
      out = out * 10 + (Text[i] - '0');
    }
    return true;
  };
  // Moves i only when the character matches, which lets the code below use it for optional parts.
  auto literal = [&](char c) {
    if (i >= Text.size() || Text[i] != c) return false;
    ++i;
    return true;
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  const bool hasDate = Text.size() >= 10 && Text[4] == '-';
  if (hasDate) {
    if (!number(4, y) || !literal('-') || !number(2, mo) || !literal('-') || !number(2, d)) return false;
    // Something after the date must be set off by "T" or a space. A "T" with nothing behind it
    // still counts as a date alone.
    if (i < Text.size() && !literal('T') && !literal(' ')) return false;
  } else {
    literal('T');
  }
  const bool hasTime = i < Text.size();
  if (!hasDate && !hasTime) return false;
  if (hasTime) {
    if (!number(2, h) || !literal(':') || !number(2, mi)) return false;
    if (literal(':') && !number(2, s)) return false;
    if (literal('.') || literal(',')) {
      // Keeps three digits as milliseconds and passes over the rest without rounding: ".1239"
      // gives 123, ".5" gives 500.
      const std::size_t first = i;
      for (; i < Text.size() && Text[i] >= '0' && Text[i] <= '9'; ++i)
        if (i - first < 3) ms += (Text[i] - '0') * (i == first ? 100 : i == first + 1 ? 10 : 1);
      if (i == first) return false;
    }
    // A zone may be "Z", "+02", "+0200" or "+02:00". It is checked for form only and does not
    // shift the time.
    if (!literal('Z') && i < Text.size()) {
      int zone = 0;
      if ((!literal('+') && !literal('-')) || !number(2, zone)) return false;
      if (i < Text.size() && (literal(':'), !number(2, zone))) return false;
    }
    if (i != Text.size()) return false;
  }
  TDateTime date = 0, time = 0;
  // Day, month and time ranges are checked here, since the digits above were tested only for their
  // count.
  if ((hasDate && !TryEncodeDate(static_cast<Word>(y), static_cast<Word>(mo), static_cast<Word>(d), date)) ||
      (hasTime && !TryEncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(s), static_cast<Word>(ms), time)))
    return false;
  // Before 30 December 1899 the day counts down and the time still counts up.
  Value = date < 0 ? date - time : date + time;
  return true;
}

// Gives 0 for a day, 1 for a time of no day and 2 for both, split the same way as in ValueText.
int DateFormatOf(double Value) {
  const double whole = std::floor(Value);
  return Value == whole ? 0 : whole == 0 ? 1 : 2;
}

TDateShown DateFormatShows(int Id, std::optional<std::string_view> Given) {
  if (!Given) {
    // The pure times are taken out first because several of them also lie within the wider ranges
    // below.
    if ((Id >= 18 && Id <= 21) || Id == 32 || Id == 33 || (Id >= 45 && Id <= 47) || Id == 75 || Id == 76 || (Id >= 78 && Id <= 80))
      return TDateShown::Time;
    const bool date = (Id >= 14 && Id <= 22) || (Id >= 27 && Id <= 36) || (Id >= 50 && Id <= 58) || (Id >= 71 && Id <= 81);
    return date ? TDateShown::Day : TDateShown::None;
  }
  // The letters of the first section that say what it shows: d y (a day), h s (a time), m (a month,
  // or minutes right after an hour or before seconds), AM/PM and A/P (a time).
  const std::string_view Code = *Given;
  std::string letters;
  for (std::size_t i = 0; i < Code.size(); ++i) {
    const char c = Code[i];
    const char l = static_cast<char>(c | 0x20);
    if (c == '"') {
      // Quoted text shows as it stands, so its letters say nothing; an unclosed quote ends the
      // scan.
      const std::size_t end = Code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      // The character after one of these is literal, a width or a filler, so it is passed over as
      // well.
      ++i;
    } else if (c == '[') {
      const std::size_t end = Code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      // Elapsed time ([h], [mm], [ss]) is a time; colours, conditions and locales are not.
      const std::string_view inner = Code.substr(i + 1, end - i - 1);
      if (!inner.empty() && inner.find_first_not_of("hHmMsS") == std::string_view::npos) letters += static_cast<char>(inner[0] | 0x20);
      i = end;
    } else if (c == ';') {
      break;  // the first section decides
    } else if (l == 'a' && (SameText(Code.substr(i, 5), "AM/PM") || SameText(Code.substr(i, 3), "A/P"))) {
      letters += 'p';
      i += SameText(Code.substr(i, 5), "AM/PM") ? 4 : 2;
    } else if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's') {
      // One letter stands for a whole run: "yyyy-mm-dd" gives "ymd" and "hh:mm:ss" gives "hms".
      // Code[i - 1] is read only when letters is not empty, so i is at least 1 there.
      if (letters.empty() || letters.back() != l || Code[i - 1] != c) letters += l;
    }
  }
  if (letters.empty()) return TDateShown::None;
  for (std::size_t k = 0; k < letters.size(); ++k) {
    // In "hms" the m follows h and means minutes, and in "ms" it precedes s; in "md" or alone it
    // is a month, which makes the format show a day.
    const bool minutes = letters[k] == 'm' && ((k > 0 && letters[k - 1] == 'h') || (k + 1 < letters.size() && letters[k + 1] == 's'));
    if (letters[k] == 'd' || letters[k] == 'y' || (letters[k] == 'm' && !minutes)) return TDateShown::Day;
  }
  return TDateShown::Time;
}

}  // namespace office

// How two rows compare on a column for the grid's sorts: the 19 styles, blanks, and the keys a sort
// decodes once per cell.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridSortKeys.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reduces a result to -1, 0 or 1. SortLine tests for equality with FSortExpected, so the size of a
// difference must not leak out.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

template <class T>
int Order(T a, T b) {
  // Needs only "<"; values of which neither is less count as equal.
  return a < b ? -1 : b < a ? 1 : 0;
}

// Bytes compare as unsigned values, so characters above 127 sort after ASCII, and a text sorts
// before a longer one that starts with it.
int Ordinal(std::string_view a, std::string_view b) { return Sign(a.compare(b)); }

// Letters compare in upper case, then the shorter text goes first, and texts differing only in
// case fall back to the byte order: "abc" against "ABC" gives 1. Only identical texts return 0.
int OrdinalNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(UpCase(a[i])), y = static_cast<unsigned char>(UpCase(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return Ordinal(a, b);
}

// The locale's date separator first at position 2 or 3, not last, with a digit on both sides.
bool LooksLikeDate(std::string_view s) {
  // With "/" as separator "1/2/2020" passes (found at index 1) and "2020/1/2" does not (index 4).
  // The bounds on p also keep both neighbour reads inside the text.
  const std::size_t p = s.find(FormatSettings.DateSeparator);
  if (p == std::string_view::npos || (p != 1 && p != 2) || p + 1 >= s.size()) return false;
  return IsDigit(s[p - 1]) && IsDigit(s[p + 1]);
}

void DeleteFirst(AnsiString& s, std::string_view part) {
  if (part.empty()) return;
  // The part goes wherever it first occurs, not just at an end: deleting "$" turns "-$5" into
  // "-5".
  const std::size_t p = s.find(part);
  if (p != AnsiString::npos) s.erase(p, part.size());
}

}  // namespace

bool TSortKeyCache::IsNumericText(std::string_view Text) {
  const TAutoType t = IsType(Text);
  return t == atNumeric || t == atFloat || t == atScientific;
}

TSortStyle TSortKeyCache::AutoStyleOf(TAdvStringGrid& G, int ACol, int ARow, std::string_view Text) {
  // The cell type decides before the text does, so a check box cell sorts by its state whatever
  // text it holds.
  switch (G.GetCellType(ACol, ARow)) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: return ssCheckBox;
    default: break;
  }
  return AutoStyleOfText(Text);
}

TSortStyle TSortKeyCache::AutoStyleOfText(std::string_view Text) {
  // Numbers are tested first, so a text that passes as both number and date sorts as a number.
  if (IsNumericText(Text)) return ssNumeric;
  if (LooksLikeDate(Text)) return ssDate;
  return ssAlphabetic;
}

TNumberKey TSortKeyCache::NumberOf(std::string_view Text, std::string_view Prefix, std::string_view Suffix,
                                   bool Financial) {
  AnsiString s(Text);
  DeleteFirst(s, Suffix);
  DeleteFirst(s, Prefix);
  // This must come before the decimal separator is replaced. With "." for thousands and "," for
  // decimals, "1.234,50" becomes "1234,50" and then "1234.50"; the other way round the new full
  // stop would be removed too.
  if (Financial) s.erase(std::remove(s.begin(), s.end(), FormatSettings.ThousandSeparator), s.end());
  if (FormatSettings.DecimalSeparator != '.') {
    const std::size_t p = s.find(FormatSettings.DecimalSeparator);
    if (p != AnsiString::npos) s[p] = '.';
  }
  // Leading blanks, a sign, digits with one full stop, an exponent; nothing may follow. The mantissa
  // digits read before a failure make the value of a text that does not convert.
  TNumberKey k;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  double mantissa = 0;
  bool digits = false, ok = true, exponent = false;
  int count = 0, fraction = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, digits = true, ++count) mantissa = mantissa * 10 + (s[i] - '0');
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && IsDigit(s[i]); ++i, digits = true, ++count, ++fraction)
      mantissa = mantissa * 10 + (s[i] - '0');
  }
  if (!digits) ok = false;
  if (ok && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    exponent = true;
    // The exponent is scanned with its own index, and i moves on only when a digit follows: "2e5"
    // is read to its end, while "2e" and "2e+" fail.
    std::size_t e = i + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (e < s.size() && IsDigit(s[e])) {
      while (e < s.size() && IsDigit(s[e])) ++e;
      i = e;
    } else {
      ok = false;
    }
  }
  if (ok && i != s.size()) ok = false;
  if (ok && !exponent && count <= 15 && fraction <= 22) {
    // Up to 15 digits the mantissa is exact, and so is a power of ten up to 10^22: one division
    // rounds as the full conversion does, at a fraction of its cost.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    k.Ok = true;
    // "1234.50" has mantissa 123450 and fraction 2, so 123450 / 100 gives 1234.5.
    k.Value = mantissa / kPowers[fraction];
    if (negative) k.Value = -k.Value;
  } else if (ok) {
    k.Ok = true;
    // std::from_chars takes a minus sign but neither leading blanks nor a plus sign, so those are
    // stepped over. A digit was found, so the index is valid.
    std::size_t from = s.find_first_not_of(' ');
    if (s[from] == '+') ++from;
    std::from_chars(s.data() + from, s.data() + s.size(), k.Value);
  } else if (Text.empty()) {
    // The test is on Text as passed in: a cell holding nothing but the prefix is not empty and
    // does not convert.
    k.Ok = true;
  } else {
    k.Value = mantissa;
  }
  return k;
}

// Empty and unreadable texts both give 0, so they tie with each other. The catch is needed because
// a conversion that raises would otherwise break off the sort.
double TSortKeyCache::DateOf(TSortStyle Style, const AnsiString& Text) {
  if (Text.empty()) return 0;
  try {
    TDateTime d = 0;
    switch (Style) {
      case ssShortDateEU: return StrToShortDateEU(Text);
      case ssShortDateUS: return StrToShortdateUS(Text);
      default: return TryStrToDateTime(Text, d) ? d : 0;
    }
  } catch (const Exception&) {
    // A date that does not exist sorts as 0.
    return 0;
  }
}

// Settles the style first, from the settings, GetColFormat and, for the automatic and alphanumeric
// styles, the cells themselves; then compares by it and lets the blank rule override the result.
// Keys come from the sort's cache when it covers the column. Apart from the blank rule the result
// is in ascending sense, and callers apply the direction.
int TAdvStringGrid::Compare(int ACol, int ARow1, int ARow2, TSortDirection Dir) {
  TSortStyle style = FSortSettings->GetAutoFormat() ? ssAutomatic : ssAlphabetic;
  AnsiString prefix, suffix;
  GetColFormat(ACol, style, prefix, suffix);
  TSortKeyCache* keys = FSortKeys && FSortKeys->Covers(ACol) ? FSortKeys.get() : nullptr;
  // Outside a sort (or with hooks that may answer differently each time) every cell is read anew.
  AnsiString read1, read2;
  // The views point into the cache or into read1 and read2, which are declared outside the lambda
  // so that they outlive the call.
  auto texts = [&]() -> std::pair<std::string_view, std::string_view> {
    if (keys) return keys->Texts(ACol, ARow1, ARow2);
    read1 = GetCellEx(ACol, ARow1);
    read2 = GetCellEx(ACol, ARow2);
    return {read1, read2};
  };
  if (style == ssAutomatic)
    style = keys ? keys->AutoStyle(ACol, ARow1) : TSortKeyCache::AutoStyleOf(*this, ACol, ARow1, GetCellEx(ACol, ARow1));
  // Numbers are used only when both cells are numeric: "10" against "9" gives 1 by value, while
  // "10" against "9a" compares as text and gives -1.
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    const bool numeric = keys ? keys->IsNumeric(ACol, ARow1) && keys->IsNumeric(ACol, ARow2)
                              : TSortKeyCache::IsNumericText(GetCellEx(ACol, ARow1)) &&
                                    TSortKeyCache::IsNumericText(GetCellEx(ACol, ARow2));
    style = numeric ? ssNumeric : style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
  }
  int res = 1;
  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase: {
      const auto [a, b] = texts();
      res = Ordinal(a, b);
      break;
    }
    case ssAlphaNoCase: {
      const auto [a, b] = texts();
      res = OrdinalNoCase(a, b);
      break;
    }
    case ssAnsiAlphaCase: {
      const auto [a, b] = texts();
      res = Sign(AnsiCompareStr(a, b));
      break;
    }
    case ssAnsiAlphaNoCase: {
      const auto [a, b] = texts();
      res = Sign(AnsiCompareText(a, b));
      break;
    }
    case ssNumeric:
    case ssFinancial: {
      const bool financial = style == ssFinancial;
      const TNumberKey a = keys ? keys->Number(ACol, ARow1, prefix, suffix, financial)
                                : TSortKeyCache::NumberOf(GetCellEx(ACol, ARow1), prefix, suffix, financial);
      const TNumberKey b = keys ? keys->Number(ACol, ARow2, prefix, suffix, financial)
                                : TSortKeyCache::NumberOf(GetCellEx(ACol, ARow2), prefix, suffix, financial);
      // Two texts that do not convert tie, so the next column can decide; the value of such a text
      // counts only against one that converts.
      res = !a.Ok && !b.Ok ? 0 : Order(a.Value, b.Value);
      break;
    }
    case ssDate:
    case ssShortDateEU:
    case ssShortDateUS:
      res = keys ? Order(keys->Date(ACol, ARow1, style), keys->Date(ACol, ARow2, style))
                 : Order(TSortKeyCache::DateOf(style, GetCellEx(ACol, ARow1)),
                         TSortKeyCache::DateOf(style, GetCellEx(ACol, ARow2)));
      break;
    case ssCustom:
      // The handler starts from 0, and without a handler the rows tie.
      res = 0;
      if (OnCustomCompare) {
        const bool shown = FSortSettings->GetSortOnVirtualCells();
        OnCustomCompare(this, shown ? GetCellEx(ACol, ARow1) : GetGridCell(ACol, ARow1),
                        shown ? GetCellEx(ACol, ARow2) : GetGridCell(ACol, ARow2), res);
      }
      break;
    case ssRaw:
      res = 0;
      if (OnRawCompare) OnRawCompare(this, ACol, ARow1, ARow2, res);
      break;
    case ssHTML: res = Ordinal(GetStrippedCell(ACol, ARow1), GetStrippedCell(ACol, ARow2)); break;
    case ssImages: res = Order(GetCellImageIdx(ACol, ARow1), GetCellImageIdx(ACol, ARow2)); break;
    case ssCheckBox: {
      // Both start as unchecked; a checked row sorts after an unchecked one.
      bool a = false, b = false;
      GetCheckBoxState(ACol, RealRowIndex(ARow1), a);
      GetCheckBoxState(ACol, RealRowIndex(ARow2), b);
      res = a == b ? 0 : a ? 1 : -1;
      break;
    }
    case ssUnicode: res = Sign(WideCompareText(GetWideCells(ACol, ARow1), GetWideCells(ACol, ARow2))); break;
    default: break;
  }
  // A single blank overrides the result of any style, handlers included; two blanks keep it. The
  // flip cancels the negation a caller makes for a descending sort: with blFirst a blank in ARow1
  // gives -1 * -1 = 1, which CompareLineIndexed turns into -1, so the blank still comes first.
  if (FSortSettings->GetIgnoreBlanks()) {
    const bool e1 = keys ? keys->IsEmpty(ACol, ARow1) : GetCellEx(ACol, ARow1).empty();
    const bool e2 = keys ? keys->IsEmpty(ACol, ARow2) : GetCellEx(ACol, ARow2).empty();
    const int first = FSortSettings->GetBlankPos() == blFirst ? -1 : 1;
    const int flip = Dir == sdAscending ? 1 : -1;
    if (e1 && !e2) res = first * flip;
    else if (e2 && !e1) res = -first * flip;
  }
  return res;
}

int TAdvStringGrid::CompareLine(int ACol, int ARow1, int ARow2) {
  // Equal rows go on to the next column; a loop, as deep chains of ties must not grow the stack.
  const int last = (FSortKeys ? TotalColCount() : ColCount()) - 2;
  // When the key cache can handle the whole chain of columns, it does so in one call; otherwise
  // the loop below goes column by column.
  if (FSortKeys && FSortKeys->LinesFor(ACol, last))
    return FSortKeys->CompareLine(ACol, ARow1, ARow2, FSortSettings->GetDirection(), FSortSettings->GetFull(), last);
  for (;;) {
    // An ignored column counts as a tie. With 5 columns last is 3: a tie on column 3 still moves
    // on to 4, where the loop ends.
    const int res = IsIgnoredColumn(ACol) ? 0 : Compare(ACol, ARow1, ARow2, FSortSettings->GetDirection());
    if (res != 0 || !FSortSettings->GetFull() || ACol > last) return res;
    ++ACol;
  }
}

// Idx must be below FSortIndexes->Count(), as the entry is read before the count is tested.
int TAdvStringGrid::CompareLineIndexed(int Idx, int ARow1, int ARow2) {
  for (;;) {
    const int col = FSortIndexes->GetSortColumns(Idx);
    const bool ascending = FSortIndexes->GetSortDirections(Idx);
    int res = Compare(col, ARow1, ARow2, ascending ? sdAscending : sdDescending);
    // Each sort column has its own direction, so the sign is turned here; the direction passed to
    // Compare affects only the placing of blanks.
    if (!ascending) res = -res;
    if (res != 0 || !FSortSettings->GetFull() || Idx + 1 >= FSortIndexes->Count()) return res;
    ++Idx;
  }
}

// Swaps the two rows when the first column on which they differ gives FSortExpected, and returns
// whether it swapped. Unlike CompareLine it consults neither ignored columns nor GetFull, and ties
// run on to the last column.
bool TAdvStringGrid::SortLine(int ACol, int ARow1, int ARow2) {
  for (;;) {
    const int res = Compare(ACol, ARow1, ARow2, FSortSettings->GetDirection());
    if (res == FSortExpected) {
      SortSwapRows(ARow1, ARow2);
      return true;
    }
    if (res != 0 || ACol >= TotalColCount() - 1) return false;
    ++ACol;
  }
}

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

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

template <class T>
int Order(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

int Ordinal(std::string_view a, std::string_view b) { return Sign(a.compare(b)); }

int OrdinalNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(UpCase(a[i])), y = static_cast<unsigned char>(UpCase(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return Ordinal(a, b);
}

bool IsNumericType(std::string_view s) {
  const TAutoType t = IsType(s);
  return t == atNumeric || t == atFloat || t == atScientific;
}

// The locale's date separator first at position 2 or 3, not last, with a digit on both sides.
bool LooksLikeDate(std::string_view s) {
  const std::size_t p = s.find(FormatSettings.DateSeparator);
  if (p == std::string_view::npos || (p != 1 && p != 2) || p + 1 >= s.size()) return false;
  return IsDigit(s[p - 1]) && IsDigit(s[p + 1]);
}

void DeleteFirst(AnsiString& s, const AnsiString& part) {
  if (part.empty()) return;
  const std::size_t p = s.find(part);
  if (p != AnsiString::npos) s.erase(p, part.size());
}

}  // namespace

TSortStyle TSortKeyCache::AutoStyleOf(TAdvStringGrid& G, int ACol, int ARow, const AnsiString& Text) {
  switch (G.GetCellType(ACol, ARow)) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: return ssCheckBox;
    default: break;
  }
  if (IsNumericType(Text)) return ssNumeric;
  if (LooksLikeDate(Text)) return ssDate;
  return ssAlphabetic;
}

TNumberKey TSortKeyCache::NumberOf(const AnsiString& Text, const AnsiString& Prefix, const AnsiString& Suffix,
                                   bool Financial) {
  AnsiString s = Text;
  DeleteFirst(s, Suffix);
  DeleteFirst(s, Prefix);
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
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  double mantissa = 0;
  bool digits = false, ok = true;
  for (; i < s.size() && IsDigit(s[i]); ++i, digits = true) mantissa = mantissa * 10 + (s[i] - '0');
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && IsDigit(s[i]); ++i, digits = true) mantissa = mantissa * 10 + (s[i] - '0');
  }
  if (!digits) ok = false;
  if (ok && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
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
  if (ok) {
    k.Ok = true;
    std::size_t from = s.find_first_not_of(' ');
    if (s[from] == '+') ++from;
    std::from_chars(s.data() + from, s.data() + s.size(), k.Value);
  } else if (Text.empty()) {
    k.Ok = true;
  } else {
    k.Value = mantissa;
  }
  return k;
}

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

int TAdvStringGrid::Compare(int ACol, int ARow1, int ARow2, TSortDirection Dir) {
  TSortStyle style = FSortSettings->GetAutoFormat() ? ssAutomatic : ssAlphabetic;
  AnsiString prefix, suffix;
  GetColFormat(ACol, style, prefix, suffix);
  TSortKeyCache* keys = FSortKeys && FSortKeys->Active() ? FSortKeys.get() : nullptr;
  auto text = [&](int r) -> AnsiString { return keys ? keys->Text(*this, ACol, r) : GetCellEx(ACol, r); };
  if (style == ssAutomatic)
    style = keys ? keys->AutoStyle(*this, ACol, ARow1) : TSortKeyCache::AutoStyleOf(*this, ACol, ARow1, text(ARow1));
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    const bool numeric = keys ? keys->IsNumeric(*this, ACol, ARow1) && keys->IsNumeric(*this, ACol, ARow2)
                              : IsNumericType(text(ARow1)) && IsNumericType(text(ARow2));
    style = numeric ? ssNumeric : style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
  }
  int res = 1;
  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase: res = Ordinal(text(ARow1), text(ARow2)); break;
    case ssAlphaNoCase: res = OrdinalNoCase(text(ARow1), text(ARow2)); break;
    case ssAnsiAlphaCase: res = Sign(AnsiCompareStr(text(ARow1), text(ARow2))); break;
    case ssAnsiAlphaNoCase: res = Sign(AnsiCompareText(text(ARow1), text(ARow2))); break;
    case ssNumeric:
    case ssFinancial: {
      const bool financial = style == ssFinancial;
      const TNumberKey a = keys ? keys->Number(*this, ACol, ARow1, prefix, suffix, financial)
                                : TSortKeyCache::NumberOf(text(ARow1), prefix, suffix, financial);
      const TNumberKey b = keys ? keys->Number(*this, ACol, ARow2, prefix, suffix, financial)
                                : TSortKeyCache::NumberOf(text(ARow2), prefix, suffix, financial);
      res = !a.Ok && !b.Ok ? 0 : Order(a.Value, b.Value);
      break;
    }
    case ssDate:
    case ssShortDateEU:
    case ssShortDateUS:
      res = keys ? Order(keys->Date(*this, ACol, ARow1, style), keys->Date(*this, ACol, ARow2, style))
                 : Order(TSortKeyCache::DateOf(style, text(ARow1)), TSortKeyCache::DateOf(style, text(ARow2)));
      break;
    case ssCustom:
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
      bool a = false, b = false;
      GetCheckBoxState(ACol, RealRowIndex(ARow1), a);
      GetCheckBoxState(ACol, RealRowIndex(ARow2), b);
      res = a == b ? 0 : a ? 1 : -1;
      break;
    }
    case ssUnicode: res = Sign(WideCompareText(GetWideCells(ACol, ARow1), GetWideCells(ACol, ARow2))); break;
    default: break;
  }
  if (FSortSettings->GetIgnoreBlanks()) {
    const bool e1 = keys ? keys->IsEmpty(*this, ACol, ARow1) : GetCellEx(ACol, ARow1).empty();
    const bool e2 = keys ? keys->IsEmpty(*this, ACol, ARow2) : GetCellEx(ACol, ARow2).empty();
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
  for (;;) {
    const int res = IsIgnoredColumn(ACol) ? 0 : Compare(ACol, ARow1, ARow2, FSortSettings->GetDirection());
    if (res != 0 || !FSortSettings->GetFull() || ACol > last) return res;
    ++ACol;
  }
}

int TAdvStringGrid::CompareLineIndexed(int Idx, int ARow1, int ARow2) {
  for (;;) {
    const int col = FSortIndexes->GetSortColumns(Idx);
    const bool ascending = FSortIndexes->GetSortDirections(Idx);
    int res = Compare(col, ARow1, ARow2, ascending ? sdAscending : sdDescending);
    if (!ascending) res = -res;
    if (res != 0 || !FSortSettings->GetFull() || Idx + 1 >= FSortIndexes->Count()) return res;
    ++Idx;
  }
}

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

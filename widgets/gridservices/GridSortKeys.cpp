// The per-sort key cache of the grid's comparisons.
#include "widgets/gridservices/GridSortKeys.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "widgets/grid/AdvGrid.h"

TSortKeyCache::TSortKeyCache(TAdvStringGrid& G, int Rows, bool Active)
    : FGrid(G), FRows(std::max(Rows, 0)), FWidth(std::max(G.TotalColCount(), 0)), FActive(Active) {
  if (!Active) return;
  // A descendant may answer GetColFormat itself: then the grid is asked per comparison.
  FPlanned = !G.OnGetFormat && typeid(G) == typeid(TAdvStringGrid);
  const TSortSettings* s = G.GetSortSettings();
  FPlanStyle = s->GetAutoFormat() ? ssAutomatic : ssAlphabetic;
  FIgnoreBlanks = s->GetIgnoreBlanks();
  FBlanksFirst = s->GetBlankPos() == blFirst;
  FColumns.resize(static_cast<std::size_t>(FWidth));
  for (int c = 0; c < FWidth; ++c) {
    TColumnKeys& k = FColumns[static_cast<std::size_t>(c)];
    k.Ignored = G.IsIgnoredColumn(c);
    if (FPlanned) k.NumberSet = k.DateSet = true;  // no prefix, no suffix, plain numbers, locale dates
  }
}

TSortKeyCache::~TSortKeyCache() = default;

void TSortKeyCache::Grow(int ARow) {
  FRows = std::max(FRows, ARow + 1);
  FKeys.resize(static_cast<std::size_t>(FRows) * static_cast<std::size_t>(FWidth));
  for (int c : FSideColumns) {
    TColumnKeys& k = FColumns[static_cast<std::size_t>(c)];
    if (!k.Dates.empty()) k.Dates.resize(static_cast<std::size_t>(FRows));
    if (!k.Texts.empty()) k.Texts.resize(static_cast<std::size_t>(FRows));
  }
}

void TSortKeyCache::Swap(int ARow1, int ARow2) {
  if (FKeys.empty() || ARow1 < 0 || ARow2 < 0 || ARow1 == ARow2) return;
  Record(std::max(ARow1, ARow2));
  std::swap_ranges(Record(ARow1), Record(ARow1) + FWidth, Record(ARow2));
  for (int c : FSideColumns) {
    TColumnKeys& k = FColumns[static_cast<std::size_t>(c)];
    const std::size_t a = static_cast<std::size_t>(ARow1), b = static_cast<std::size_t>(ARow2);
    if (!k.Dates.empty()) std::swap(k.Dates[a], k.Dates[b]);
    if (!k.Texts.empty()) k.Texts[a].swap(k.Texts[b]);
  }
}

void TSortKeyCache::Share(int From, int To) {
  if (FKeys.empty() || From < 0 || To < 0 || From == To) return;
  Record(std::max(From, To));
  std::copy(Record(From), Record(From) + FWidth, Record(To));
  for (int c : FSideColumns) {
    TColumnKeys& k = FColumns[static_cast<std::size_t>(c)];
    const std::size_t a = static_cast<std::size_t>(From), b = static_cast<std::size_t>(To);
    if (!k.Dates.empty()) k.Dates[b] = k.Dates[a];
    if (!k.Texts.empty()) k.Texts[b] = k.Texts[a];
  }
}

void TSortKeyCache::Decode(TCellKey& K, int ACol, int ARow, std::uint8_t Need) {
  TColumnKeys& c = FColumns[static_cast<std::size_t>(ACol)];
  const std::size_t row = static_cast<std::size_t>(ARow);
  // Planned runs have no text hooks: a cell without an object (so not merged) is its stored text.
  const bool plain = FPlanned && !FGrid.Store().GetObject(ACol, ARow);
  AnsiString read;
  if (!plain) read = FGrid.GetCellEx(ACol, ARow);
  const std::string_view t = plain ? FGrid.Store().View(ACol, ARow) : std::string_view(read);
  Need = static_cast<std::uint8_t>((Need | kEmpty) & ~K.Known);
  K.Empty = t.empty();
  if (Need & kAuto) {
    // A cell without an object is no check box (but column 0 of a row-check grid is).
    K.Auto = static_cast<std::uint8_t>(plain && (ACol != 0 || !FGrid.FMouseActions->GetHotmailRowSelect())
                                           ? AutoStyleOfText(t)
                                           : AutoStyleOf(FGrid, ACol, ARow, t));
    // A planned automatic run compares the cell by its own style whenever it comes first.
    if (FPlanned && FPlanStyle == ssAutomatic) {
      if (K.Auto == ssNumeric) Need |= kNumber;
      else if (K.Auto == ssDate) Need |= kDate;
      else if (K.Auto == ssAlphabetic) Need |= kText;
      Need = static_cast<std::uint8_t>(Need & ~K.Known);
    }
  }
  if (Need & kNumericType) K.NumericType = IsNumericText(t);
  if (Need & kNumber) {
    const TNumberKey n = NumberOf(t, c.Prefix, c.Suffix, c.Financial);
    K.Number = n.Value, K.NumberOk = n.Ok;
  }
  if ((Need & (kDate | kText)) && c.Dates.empty() && c.Texts.empty()) FSideColumns.push_back(ACol);
  if (Need & kDate) {
    if (c.Dates.empty()) c.Dates.resize(static_cast<std::size_t>(FRows));
    c.Dates[row] = DateOf(c.DateStyle, AnsiString(t));
  }
  if (Need & kText) {
    if (c.Texts.empty()) c.Texts.resize(static_cast<std::size_t>(FRows));
    c.Texts[row] = plain ? AnsiString(t) : std::move(read);
  }
  K.Known |= Need;
}

std::pair<std::string_view, std::string_view> TSortKeyCache::Texts(int ACol, int ARow1, int ARow2) {
  Record(std::max(ARow1, ARow2));
  Key(ACol, ARow1, kText);
  Key(ACol, ARow2, kText);
  const TColumnKeys& c = FColumns[static_cast<std::size_t>(ACol)];
  return {c.Texts[static_cast<std::size_t>(ARow1)], c.Texts[static_cast<std::size_t>(ARow2)]};
}

TNumberKey TSortKeyCache::Number(int ACol, int ARow, const AnsiString& Prefix, const AnsiString& Suffix,
                                 bool Financial) {
  TColumnKeys& c = FColumns[static_cast<std::size_t>(ACol)];
  if (!c.NumberSet) {
    c.Prefix = Prefix, c.Suffix = Suffix, c.Financial = Financial, c.NumberSet = true;
  } else if (c.Financial != Financial || c.Prefix != Prefix || c.Suffix != Suffix) {
    // A format handler that changes its answer mid-sort gets no cache.
    return NumberOf(FGrid.GetCellEx(ACol, ARow), Prefix, Suffix, Financial);
  }
  const TCellKey& k = Key(ACol, ARow, kNumber);
  TNumberKey n;
  n.Ok = k.NumberOk;
  n.Value = k.Number;
  return n;
}

double TSortKeyCache::Date(int ACol, int ARow, TSortStyle Style) {
  TColumnKeys& c = FColumns[static_cast<std::size_t>(ACol)];
  if (!c.DateSet) {
    c.DateStyle = Style, c.DateSet = true;
  } else if (c.DateStyle != Style) {
    return DateOf(Style, FGrid.GetCellEx(ACol, ARow));
  }
  Key(ACol, ARow, kDate);
  return c.Dates[static_cast<std::size_t>(ARow)];
}

namespace {
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}
}  // namespace

int TSortKeyCache::CompareCell(TCellKey& A, TCellKey& B, int ACol, int ARow1, int ARow2, TSortDirection Dir) {
  TSortStyle style = FPlanStyle;
  if (style == ssAutomatic) {
    if (!(A.Known & kAuto)) Decode(A, ACol, ARow1, kAuto);
    style = static_cast<TSortStyle>(A.Auto);
  }
  int res;
  switch (style) {
    case ssNumeric:
      if (!(A.Known & kNumber)) Decode(A, ACol, ARow1, kNumber);
      if (!(B.Known & kNumber)) Decode(B, ACol, ARow2, kNumber);
      res = !A.NumberOk && !B.NumberOk ? 0 : Order(A.Number, B.Number);
      break;
    case ssDate: {
      if (!(A.Known & kDate)) Decode(A, ACol, ARow1, kDate);
      if (!(B.Known & kDate)) Decode(B, ACol, ARow2, kDate);
      const std::vector<double>& d = FColumns[static_cast<std::size_t>(ACol)].Dates;
      res = Order(d[static_cast<std::size_t>(ARow1)], d[static_cast<std::size_t>(ARow2)]);
      break;
    }
    case ssAlphabetic: {
      if (!(A.Known & kText)) Decode(A, ACol, ARow1, kText);
      if (!(B.Known & kText)) Decode(B, ACol, ARow2, kText);
      const std::vector<AnsiString>& t = FColumns[static_cast<std::size_t>(ACol)].Texts;
      const int r = t[static_cast<std::size_t>(ARow1)].compare(t[static_cast<std::size_t>(ARow2)]);
      res = r < 0 ? -1 : r > 0 ? 1 : 0;
      break;
    }
    default:
      // Check boxes are read from their cells each time.
      return FGrid.Compare(ACol, ARow1, ARow2, Dir);
  }
  if (FIgnoreBlanks) {
    const int first = FBlanksFirst ? -1 : 1;
    const int flip = Dir == sdAscending ? 1 : -1;
    if (A.Empty && !B.Empty) res = first * flip;
    else if (B.Empty && !A.Empty) res = -first * flip;
  }
  return res;
}

int TSortKeyCache::CompareLine(int ACol, int ARow1, int ARow2, TSortDirection Dir, bool Full, int Last) {
  Record(std::max(ARow1, ARow2));
  TCellKey* a = Record(ARow1);
  TCellKey* b = Record(ARow2);
  for (;;) {
    const int res = FColumns[static_cast<std::size_t>(ACol)].Ignored ? 0 : CompareCell(a[ACol], b[ACol], ACol, ARow1, ARow2, Dir);
    if (res != 0 || !Full || ACol > Last) return res;
    ++ACol;
  }
}

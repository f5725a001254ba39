// The per-sort key cache of the grid's comparisons.
#include "widgets/gridservices/GridSortKeys.h"

#include <algorithm>
#include <functional>
#include <typeinfo>
#include <unordered_map>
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
  const std::size_t rows = static_cast<std::size_t>(FRows);
  for (int c : FKeyColumns) {
    TColumnKeys& k = FColumns[static_cast<std::size_t>(c)];
    k.Keys.resize(rows);
    if (!k.Dates.empty()) k.Dates.resize(rows);
    if (!k.Texts.empty()) k.Texts.resize(rows);
  }
  if (!FLineClass.empty()) FLineClass.resize(rows, -1);
}

void TSortKeyCache::AllocateColumn(int ACol) {
  FColumns[static_cast<std::size_t>(ACol)].Keys.resize(static_cast<std::size_t>(FRows));
  FKeyColumns.push_back(ACol);
}

void TSortKeyCache::Swap(int ARow1, int ARow2) {
  if (ARow1 < 0 || ARow2 < 0 || ARow1 == ARow2) return;
  EnsureRow(std::max(ARow1, ARow2));
  const std::size_t a = static_cast<std::size_t>(ARow1), b = static_cast<std::size_t>(ARow2);
  for (int c : FKeyColumns) {
    TColumnKeys& k = FColumns[static_cast<std::size_t>(c)];
    std::swap(k.Keys[a], k.Keys[b]);
    if (!k.Dates.empty()) std::swap(k.Dates[a], k.Dates[b]);
    if (!k.Texts.empty()) k.Texts[a].swap(k.Texts[b]);
  }
  if (!FLineClass.empty()) std::swap(FLineClass[a], FLineClass[b]);
  if (FPivotSource == ARow1) FPivotSource = ARow2;
  else if (FPivotSource == ARow2) FPivotSource = ARow1;
}

void TSortKeyCache::Share(int From, int To) {
  if (From < 0 || To < 0 || From == To) return;
  EnsureRow(std::max(From, To));
  const std::size_t a = static_cast<std::size_t>(From), b = static_cast<std::size_t>(To);
  for (int c : FKeyColumns) {
    TColumnKeys& k = FColumns[static_cast<std::size_t>(c)];
    k.Keys[b] = k.Keys[a];
    if (!k.Dates.empty()) k.Dates[b] = k.Dates[a];
    if (!k.Texts.empty()) k.Texts[b] = k.Texts[a];
  }
  if (!FLineClass.empty()) FLineClass[b] = FLineClass[a];
  FPivot = FPivotSource = -1;
}

void TSortKeyCache::Decode(TCellKey& K, int ACol, int ARow, std::uint8_t Need) {
  TColumnKeys& c = FColumns[static_cast<std::size_t>(ACol)];
  const std::size_t row = static_cast<std::size_t>(ARow);
  const int src = Source(ARow);
  // Planned runs have no text hooks: a cell without an object (so not merged) is its stored text.
  const bool plain = FPlanned && !FGrid.Store().GetObject(ACol, src);
  AnsiString read;
  if (!plain) read = FGrid.GetCellEx(ACol, src);
  const std::string_view t = plain ? FGrid.Store().View(ACol, src) : std::string_view(read);
  Need = static_cast<std::uint8_t>((Need | kEmpty) & ~K.Known);
  K.Empty = t.empty();
  if (Need & kAuto) {
    // A cell without an object is no check box (but column 0 of a row-check grid is).
    K.Auto = static_cast<std::uint8_t>(plain && (ACol != 0 || !FGrid.FMouseActions->GetHotmailRowSelect())
                                           ? AutoStyleOfText(t)
                                           : AutoStyleOf(FGrid, ACol, src, t));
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
    return NumberOf(FGrid.GetCellEx(ACol, Source(ARow)), Prefix, Suffix, Financial);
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
    return DateOf(Style, FGrid.GetCellEx(ACol, Source(ARow)));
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
      return FGrid.Compare(ACol, Source(ARow1), Source(ARow2), Dir);
  }
  if (FIgnoreBlanks) {
    const int first = FBlanksFirst ? -1 : 1;
    const int flip = Dir == sdAscending ? 1 : -1;
    if (A.Empty && !B.Empty) res = first * flip;
    else if (B.Empty && !A.Empty) res = -first * flip;
  }
  return res;
}

bool TSortKeyCache::SameLine(int ARow1, int ARow2) const {
  for (const auto& [from, to] : FClassRuns)
    if (!FGrid.Store().SameCells(ARow1, ARow2, from, to)) return false;
  return true;
}

void TSortKeyCache::ClassifyLines(int From, int To) {
  FClassFrom = From, FClassTo = To;
  // The columns compared, as runs between the ignored ones.
  FClassRuns.clear();
  for (int c = From; c <= To; ++c) {
    if (FColumns[static_cast<std::size_t>(c)].Ignored) continue;
    if (!FClassRuns.empty() && FClassRuns.back().second == c - 1) FClassRuns.back().second = c;
    else FClassRuns.emplace_back(c, c);
  }
  FLineClass.assign(static_cast<std::size_t>(FRows), -1);
  // Lines by the hash of their texts, each hash with the lines (a row of each) that carry it.
  std::unordered_map<std::size_t, std::vector<std::pair<int, int>>> lines;
  lines.reserve(static_cast<std::size_t>(FRows));
  const TGridStore& s = FGrid.Store();
  int count = 0;
  for (int r = 0; r < FRows; ++r) {
    // A cell with an object may read otherwise than its text (merged cells, check boxes).
    if (s.HasObjectIn(r, From, To)) continue;
    std::size_t h = 0;
    for (const auto& [from, to] : FClassRuns) h = (h ^ s.HashCells(r, from, to)) * 0x9E3779B97F4A7C15ull;
    auto& same = lines[h];
    int& line = FLineClass[static_cast<std::size_t>(r)];
    for (const auto& [l, row] : same)
      if (SameLine(r, row)) {
        line = l;
        break;
      }
    if (line < 0) {
      line = count;
      same.emplace_back(count++, r);
    }
  }
  if (FPivot >= 0 && FPivot < FRows)
    FLineClass[static_cast<std::size_t>(FPivot)] = FLineClass[static_cast<std::size_t>(FPivotSource)];
}

void TSortKeyCache::DecodeColumn(int ACol) {
  FColumns[static_cast<std::size_t>(ACol)].Decoded = true;
  // The rows in their order now, which is the order their texts lie in memory: every row is
  // compared on the sort column, and decoding at the first comparison would read them at random.
  const std::uint8_t need = FPlanStyle == ssAutomatic ? kAuto : kText;
  constexpr int kAhead = 8;
  for (int r = 0; r < FRows; ++r) {
    FGrid.Store().Prefetch(Source(r + kAhead));
    Key(ACol, r, need);
  }
}

int TSortKeyCache::CompareLine(int ACol, int ARow1, int ARow2, TSortDirection Dir, bool Full, int Last) {
  EnsureRow(std::max(ARow1, ARow2));
  const int first = ACol;
  for (;;) {
    TColumnKeys& c = FColumns[static_cast<std::size_t>(ACol)];
    // The sort column is read whole, in order, and so is a column that many ties reach.
    if (!c.Decoded && !c.Ignored && (ACol == first || ++c.Reached > FRows / 8)) DecodeColumn(ACol);
    const int res = c.Ignored ? 0 : CompareCell(Cell(ACol, ARow1), Cell(ACol, ARow2), ACol, ARow1, ARow2, Dir);
    if (res != 0 || !Full || ACol > Last) return res;
    ++ACol;
    if (ACol == first + 1) {
      // Equal texts without objects decode to equal keys, which compare equal in every style.
      if (FClassFrom != ACol || FClassTo != Last + 1) ClassifyLines(ACol, Last + 1);
      const int line = FLineClass[static_cast<std::size_t>(ARow1)];
      if (line >= 0 && line == FLineClass[static_cast<std::size_t>(ARow2)]) return 0;
    }
  }
}

// The per-sort key cache of the grid's comparisons.
#include "widgets/gridservices/GridSortKeys.h"

#include <utility>

#include "widgets/drawing/CellValues.h"
#include "widgets/grid/AdvGrid.h"

TSortKeyCache::TSortKeyCache(int Rows, bool Active) : FRows(std::max(Rows, 0)), FActive(Active) {}

void TSortKeyCache::Grow(int ARow) {
  if (ARow < FRows) return;
  FRows = ARow + 1;
  for (TColumnKeys& c : FColumns) {
    if (!c.Keys.empty()) c.Keys.resize(static_cast<std::size_t>(FRows));
    if (!c.Texts.empty()) c.Texts.resize(static_cast<std::size_t>(FRows));
  }
}

void TSortKeyCache::Swap(int ARow1, int ARow2) {
  if (ARow1 < 0 || ARow2 < 0) return;
  Grow(std::max(ARow1, ARow2));
  for (TColumnKeys& c : FColumns) {
    if (!c.Keys.empty()) std::swap(c.Keys[static_cast<std::size_t>(ARow1)], c.Keys[static_cast<std::size_t>(ARow2)]);
    if (!c.Texts.empty()) c.Texts[static_cast<std::size_t>(ARow1)].swap(c.Texts[static_cast<std::size_t>(ARow2)]);
  }
}

void TSortKeyCache::Share(int From, int To) {
  if (From < 0 || To < 0) return;
  Grow(std::max(From, To));
  for (TColumnKeys& c : FColumns) {
    if (!c.Keys.empty()) c.Keys[static_cast<std::size_t>(To)] = c.Keys[static_cast<std::size_t>(From)];
    if (!c.Texts.empty()) c.Texts[static_cast<std::size_t>(To)] = c.Texts[static_cast<std::size_t>(From)];
  }
}

TSortKeyCache::TColumnKeys& TSortKeyCache::Column(int ACol) {
  if (FColumns.size() <= static_cast<std::size_t>(ACol)) FColumns.resize(static_cast<std::size_t>(ACol) + 1);
  TColumnKeys& c = FColumns[static_cast<std::size_t>(ACol)];
  if (c.Keys.empty()) c.Keys.resize(static_cast<std::size_t>(FRows));
  return c;
}

const AnsiString& TSortKeyCache::Text(TAdvStringGrid& G, int ACol, int ARow) {
  Grow(ARow);
  TColumnKeys& c = Column(ACol);
  if (c.Texts.empty()) c.Texts.resize(static_cast<std::size_t>(FRows));
  TCellKey& k = c.Keys[static_cast<std::size_t>(ARow)];
  AnsiString& t = c.Texts[static_cast<std::size_t>(ARow)];
  if (!(k.Known & kText)) {
    t = G.GetCellEx(ACol, ARow);
    k.Known |= kText;
  }
  return t;
}

TSortStyle TSortKeyCache::AutoStyle(TAdvStringGrid& G, int ACol, int ARow) {
  Grow(ARow);
  TCellKey& k = Column(ACol).Keys[static_cast<std::size_t>(ARow)];
  if (!(k.Known & kAuto)) {
    k.Auto = static_cast<std::uint8_t>(AutoStyleOf(G, ACol, ARow, G.GetCellEx(ACol, ARow)));
    k.Known |= kAuto;
  }
  return static_cast<TSortStyle>(k.Auto);
}

bool TSortKeyCache::IsNumeric(TAdvStringGrid& G, int ACol, int ARow) {
  Grow(ARow);
  TCellKey& k = Column(ACol).Keys[static_cast<std::size_t>(ARow)];
  if (!(k.Known & kNumericType)) {
    const TAutoType t = IsType(G.GetCellEx(ACol, ARow));
    k.NumericType = t == atNumeric || t == atFloat || t == atScientific;
    k.Known |= kNumericType;
  }
  return k.NumericType;
}

TNumberKey TSortKeyCache::Number(TAdvStringGrid& G, int ACol, int ARow, const AnsiString& Prefix,
                                 const AnsiString& Suffix, bool Financial) {
  Grow(ARow);
  TColumnKeys& c = Column(ACol);
  if (!c.NumberSet) {
    c.Prefix = Prefix, c.Suffix = Suffix, c.Financial = Financial, c.NumberSet = true;
  } else if (c.Prefix != Prefix || c.Suffix != Suffix || c.Financial != Financial) {
    // A format handler that changes its answer mid-sort gets no cache.
    return NumberOf(G.GetCellEx(ACol, ARow), Prefix, Suffix, Financial);
  }
  TCellKey& k = c.Keys[static_cast<std::size_t>(ARow)];
  if (!(k.Known & kNumber)) {
    const TNumberKey n = NumberOf(G.GetCellEx(ACol, ARow), Prefix, Suffix, Financial);
    k.Number = n.Value, k.NumberOk = n.Ok;
    k.Known |= kNumber;
  }
  TNumberKey n;
  n.Ok = k.NumberOk;
  n.Value = k.Number;
  return n;
}

double TSortKeyCache::Date(TAdvStringGrid& G, int ACol, int ARow, TSortStyle Style) {
  Grow(ARow);
  TColumnKeys& c = Column(ACol);
  if (!c.DateSet) {
    c.DateStyle = Style, c.DateSet = true;
  } else if (c.DateStyle != Style) {
    return DateOf(Style, G.GetCellEx(ACol, ARow));
  }
  TCellKey& k = c.Keys[static_cast<std::size_t>(ARow)];
  if (!(k.Known & kDate)) {
    k.Date = DateOf(Style, G.GetCellEx(ACol, ARow));
    k.Known |= kDate;
  }
  return k.Date;
}

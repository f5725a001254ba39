// The per-sort key cache of the grid's comparisons.
#include "widgets/gridservices/GridSortKeys.h"

#include <numeric>
#include <utility>

#include "widgets/drawing/CellValues.h"
#include "widgets/grid/AdvGrid.h"

TSortKeyCache::TSortKeyCache(int Rows, bool Active) : FSlotOf(static_cast<std::size_t>(std::max(Rows, 0))), FActive(Active) {
  std::iota(FSlotOf.begin(), FSlotOf.end(), 0);
}

void TSortKeyCache::Swap(int ARow1, int ARow2) {
  if (ARow1 < 0 || ARow2 < 0 || static_cast<std::size_t>(std::max(ARow1, ARow2)) >= FSlotOf.size()) return;
  std::swap(FSlotOf[static_cast<std::size_t>(ARow1)], FSlotOf[static_cast<std::size_t>(ARow2)]);
}

void TSortKeyCache::Share(int From, int To) {
  if (From < 0 || To < 0 || static_cast<std::size_t>(std::max(From, To)) >= FSlotOf.size()) return;
  FSlotOf[static_cast<std::size_t>(To)] = FSlotOf[static_cast<std::size_t>(From)];
}

TSortKeyCache::TColumnKeys& TSortKeyCache::Column(int ACol) {
  if (FColumns.size() <= static_cast<std::size_t>(ACol)) FColumns.resize(static_cast<std::size_t>(ACol) + 1);
  TColumnKeys& c = FColumns[static_cast<std::size_t>(ACol)];
  if (c.Keys.size() < FSlotOf.size()) c.Keys.resize(FSlotOf.size());
  return c;
}

TSortKeyCache::TCellKey& TSortKeyCache::Key(TAdvStringGrid& G, int ACol, int ARow) {
  // A row past the ones the sort started with is its own slot.
  while (FSlotOf.size() <= static_cast<std::size_t>(ARow)) FSlotOf.push_back(static_cast<int>(FSlotOf.size()));
  TCellKey& k = Column(ACol).Keys[static_cast<std::size_t>(FSlotOf[static_cast<std::size_t>(ARow)])];
  if (!(k.Known & kText)) {
    k.Text = G.GetCellEx(ACol, ARow);
    k.Known |= kText;
  }
  return k;
}

const AnsiString& TSortKeyCache::Text(TAdvStringGrid& G, int ACol, int ARow) { return Key(G, ACol, ARow).Text; }

TSortStyle TSortKeyCache::AutoStyle(TAdvStringGrid& G, int ACol, int ARow) {
  TCellKey& k = Key(G, ACol, ARow);
  if (!(k.Known & kAuto)) {
    k.Auto = static_cast<std::uint8_t>(AutoStyleOf(G, ACol, ARow, k.Text));
    k.Known |= kAuto;
  }
  return static_cast<TSortStyle>(k.Auto);
}

bool TSortKeyCache::IsNumeric(TAdvStringGrid& G, int ACol, int ARow) {
  TCellKey& k = Key(G, ACol, ARow);
  if (!(k.Known & kNumericType)) {
    const TAutoType t = IsType(k.Text);
    k.NumericType = t == atNumeric || t == atFloat || t == atScientific;
    k.Known |= kNumericType;
  }
  return k.NumericType;
}

TNumberKey TSortKeyCache::Number(TAdvStringGrid& G, int ACol, int ARow, const AnsiString& Prefix,
                                 const AnsiString& Suffix, bool Financial) {
  TColumnKeys& c = Column(ACol);
  if (!c.NumberSet) {
    c.Prefix = Prefix, c.Suffix = Suffix, c.Financial = Financial, c.NumberSet = true;
  } else if (c.Prefix != Prefix || c.Suffix != Suffix || c.Financial != Financial) {
    // A format handler that changes its answer mid-sort gets no cache.
    return NumberOf(Text(G, ACol, ARow), Prefix, Suffix, Financial);
  }
  TCellKey& k = Key(G, ACol, ARow);
  if (!(k.Known & kNumber)) {
    k.Number = NumberOf(k.Text, Prefix, Suffix, Financial);
    k.Known |= kNumber;
  }
  return k.Number;
}

double TSortKeyCache::Date(TAdvStringGrid& G, int ACol, int ARow, TSortStyle Style) {
  TColumnKeys& c = Column(ACol);
  if (!c.DateSet) {
    c.DateStyle = Style, c.DateSet = true;
  } else if (c.DateStyle != Style) {
    return DateOf(Style, Text(G, ACol, ARow));
  }
  TCellKey& k = Key(G, ACol, ARow);
  if (!(k.Known & kDate)) {
    k.Date = DateOf(Style, k.Text);
    k.Known |= kDate;
  }
  return k.Date;
}

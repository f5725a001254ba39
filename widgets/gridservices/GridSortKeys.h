#pragma once
// The keys a running sort decodes once per cell: the text, the style ssAutomatic finds in it, its
// number and its dates. Keys belong to the row's contents, not to its index: every row swap moves
// them along (so the partition passes read them in memory order, as they read the rows), and the
// pivot row gets a copy of the keys of the row it was copied from. Keys are kept only while no hook
// can make a cell read differently from one comparison to the next.
#include <cstdint>
#include <vector>

#include "widgets/grid/GridTypes.h"

class TAdvStringGrid;

struct TNumberKey {
  bool Ok = false;  // converted (an empty text reads as a converted 0)
  double Value = 0; // the number, or the mantissa digits of a text that does not convert
};

class TSortKeyCache {
 public:
  // Rows 0..Rows-1 start as their own slots.
  TSortKeyCache(int Rows, bool Active);
  bool Active() const { return FActive; }
  void Swap(int ARow1, int ARow2);
  // The pivot row reads as row From does.
  void Share(int From, int To);

  const AnsiString& Text(TAdvStringGrid& G, int ACol, int ARow);
  bool IsEmpty(TAdvStringGrid& G, int ACol, int ARow) { return Text(G, ACol, ARow).empty(); }
  TSortStyle AutoStyle(TAdvStringGrid& G, int ACol, int ARow);
  bool IsNumeric(TAdvStringGrid& G, int ACol, int ARow);
  TNumberKey Number(TAdvStringGrid& G, int ACol, int ARow, const AnsiString& Prefix, const AnsiString& Suffix,
                    bool Financial);
  double Date(TAdvStringGrid& G, int ACol, int ARow, TSortStyle Style);

  // The decoding itself, shared with comparisons outside a sort.
  static TSortStyle AutoStyleOf(TAdvStringGrid& G, int ACol, int ARow, const AnsiString& Text);
  static TNumberKey NumberOf(const AnsiString& Text, const AnsiString& Prefix, const AnsiString& Suffix, bool Financial);
  static double DateOf(TSortStyle Style, const AnsiString& Text);

 private:
  enum : std::uint8_t { kAuto = 1, kNumericType = 2, kNumber = 4, kDate = 8, kText = 16 };
  // What the comparisons read most, small enough that neighbouring rows share cache lines.
  struct TCellKey {
    double Number = 0, Date = 0;
    std::uint8_t Known = 0, Auto = 0;
    bool NumberOk = false, NumericType = false;
  };
  struct TColumnKeys {
    std::vector<TCellKey> Keys;
    std::vector<AnsiString> Texts;  // only for the styles that compare texts
    // The number keys hold for one prefix, suffix and style; the dates for one style.
    AnsiString Prefix, Suffix;
    bool Financial = false, NumberSet = false;
    TSortStyle DateStyle = ssDate;
    bool DateSet = false;
  };
  TColumnKeys& Column(int ACol);
  void Grow(int ARow);
  int FRows;
  std::vector<TColumnKeys> FColumns;
  bool FActive;
};

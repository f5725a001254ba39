#pragma once
// The keys a running sort decodes once per cell: the text, the style ssAutomatic finds in it, its
// number and its dates. Keys belong to the row's contents, not to its index: a row's keys are one
// record of all its columns, moved along by every swap (so the partition passes read them in memory
// order, as they read the rows, and a line compared column after column reads one record), and the
// pivot row gets a copy of the record of the row it was copied from. Keys are kept only while no
// hook can make a cell read differently from one comparison to the next.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "widgets/grid/GridLookSettings.h"
#include "widgets/grid/GridTypes.h"

class TAdvStringGrid;

struct TNumberKey {
  bool Ok = false;  // converted (an empty text reads as a converted 0)
  double Value = 0; // the number, or the mantissa digits of a text that does not convert
};

class TSortKeyCache {
 public:
  // Rows 0..Rows-1 of the grid's columns (hidden ones counted in) as they are now.
  TSortKeyCache(TAdvStringGrid& G, int Rows, bool Active);
  ~TSortKeyCache();
  bool Active() const { return FActive; }
  // Whether the column's cells are kept (columns added since the start are read anew).
  bool Covers(int ACol) const { return FActive && ACol >= 0 && ACol < FWidth; }
  // The formats are the grid's defaults for the whole sort (no OnGetFormat, no descendant asked):
  // whole lines are then compared here without asking the grid per column.
  bool Planned() const { return FPlanned; }
  void Swap(int ARow1, int ARow2);
  // The pivot row reads as row From does.
  void Share(int From, int To);

  // The texts of two cells of a column (views that hold until the next call).
  std::pair<std::string_view, std::string_view> Texts(int ACol, int ARow1, int ARow2);
  bool IsEmpty(int ACol, int ARow) { return Key(ACol, ARow, kEmpty).Empty; }
  TSortStyle AutoStyle(int ACol, int ARow) { return static_cast<TSortStyle>(Key(ACol, ARow, kAuto).Auto); }
  bool IsNumeric(int ACol, int ARow) { return Key(ACol, ARow, kNumericType).NumericType; }
  TNumberKey Number(int ACol, int ARow, const AnsiString& Prefix, const AnsiString& Suffix, bool Financial);
  double Date(int ACol, int ARow, TSortStyle Style);

  // Lines compared column after column from ACol while they tie (with Full), the last column
  // compared being Last + 1 at most; only while Planned().
  int CompareLine(int ACol, int ARow1, int ARow2, TSortDirection Dir, bool Full, int Last);

  // The decoding itself, shared with comparisons outside a sort.
  static TSortStyle AutoStyleOf(TAdvStringGrid& G, int ACol, int ARow, std::string_view Text);
  // The style of a cell that is no check box.
  static TSortStyle AutoStyleOfText(std::string_view Text);
  static TNumberKey NumberOf(std::string_view Text, std::string_view Prefix, std::string_view Suffix, bool Financial);
  static double DateOf(TSortStyle Style, const AnsiString& Text);
  static bool IsNumericText(std::string_view Text);

 private:
  enum : std::uint8_t { kEmpty = 1, kAuto = 2, kNumericType = 4, kNumber = 8, kDate = 16, kText = 32 };
  // What the comparisons read most: 16 bytes, so that a record of 23 columns is a few cache lines.
  struct TCellKey {
    double Number = 0;
    std::uint8_t Known = 0, Auto = 0;
    bool NumberOk = false, NumericType = false, Empty = false;
  };
  // What only some columns need, by row, moved along with the records.
  struct TColumnKeys {
    std::vector<double> Dates;
    std::vector<AnsiString> Texts;  // only for the styles that compare texts
    // The number keys hold for one prefix, suffix and style; the dates for one style.
    AnsiString Prefix, Suffix;
    bool Financial = false, NumberSet = false;
    TSortStyle DateStyle = ssDate;
    bool DateSet = false;
    bool Ignored = false;  // planned runs: left out of the line comparison
  };
  // The row's record (rows past the start grow the store).
  TCellKey* Record(int ARow) {
    if (ARow >= FRows || FKeys.empty()) Grow(ARow);
    return FKeys.data() + static_cast<std::size_t>(ARow) * static_cast<std::size_t>(FWidth);
  }
  void Grow(int ARow);
  // The cell's key with the parts in Need decoded (its text read once for all of them).
  TCellKey& Key(int ACol, int ARow, std::uint8_t Need) {
    TCellKey& k = Record(ARow)[ACol];
    if ((k.Known & Need) != Need) Decode(k, ACol, ARow, Need);
    return k;
  }
  void Decode(TCellKey& K, int ACol, int ARow, std::uint8_t Need);
  int CompareCell(TCellKey& A, TCellKey& B, int ACol, int ARow1, int ARow2, TSortDirection Dir);

  TAdvStringGrid& FGrid;
  int FRows, FWidth;
  std::vector<TCellKey> FKeys;      // FWidth keys per row, allocated on the first use
  std::vector<TColumnKeys> FColumns;
  std::vector<int> FSideColumns;    // columns whose dates or texts are kept
  bool FActive, FPlanned = false;
  TSortStyle FPlanStyle = ssAlphabetic;
  bool FIgnoreBlanks = false, FBlanksFirst = true;
};

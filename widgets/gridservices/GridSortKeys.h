#pragma once
// The keys a running sort decodes once per cell: the text, the style ssAutomatic finds in it, its
// number and its dates. Keys belong to the row's contents, not to its index: they are kept by column,
// for the columns a sort reads, and every swap moves a row's keys along (so the partition passes read
// them in memory order, as they read the rows); the pivot row gets a copy of the keys of the row it
// was copied from. Keys are kept only while no hook can make a cell read differently from one
// comparison to the next.
#include <algorithm>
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
  // Whether the column's cells are kept (columns added since the start are read anew).
  bool Covers(int ACol) const { return FActive && ACol >= 0 && ACol < FWidth; }
  void Swap(int ARow1, int ARow2);
  // The pivot row reads as row From does (its cells were copied from there).
  void Share(int From, int To);
  // Whether whole lines from ACol are compared here (the last column compared being Last + 1): so
  // they are while the formats are the grid's defaults for the whole sort (no OnGetFormat, no
  // descendant asked), and then nothing but this cache reads the rows during the partition passes.
  bool LinesFor(int ACol, int Last) const { return FPlanned && Covers(std::max(ACol, Last + 1)); }
  // The pivot row To reads as row From does without a copy of its cells: wherever a swap takes
  // From, the pivot's reads follow. Only while LinesFor holds.
  void AliasPivot(int From, int To) {
    Share(From, To);
    FPivot = To, FPivotSource = From;
  }

  // The texts of two cells of a column (views that hold until the next call).
  std::pair<std::string_view, std::string_view> Texts(int ACol, int ARow1, int ARow2);
  bool IsEmpty(int ACol, int ARow) { return Key(ACol, ARow, kEmpty).Empty; }
  TSortStyle AutoStyle(int ACol, int ARow) { return static_cast<TSortStyle>(Key(ACol, ARow, kAuto).Auto); }
  bool IsNumeric(int ACol, int ARow) { return Key(ACol, ARow, kNumericType).NumericType; }
  TNumberKey Number(int ACol, int ARow, const AnsiString& Prefix, const AnsiString& Suffix, bool Financial);
  double Date(int ACol, int ARow, TSortStyle Style);

  // Lines compared column after column from ACol while they tie (with Full), the last column
  // compared being Last + 1 at most; only while LinesFor holds.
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
  // What the comparisons read most: 16 bytes.
  struct TCellKey {
    double Number = 0;
    std::uint8_t Known = 0, Auto = 0;
    bool NumberOk = false, NumericType = false, Empty = false;
  };
  // A column's keys by row, moved along with the rows; allocated when the column is first read.
  struct TColumnKeys {
    std::vector<TCellKey> Keys;
    std::vector<double> Dates;
    std::vector<AnsiString> Texts;  // only for the styles that compare texts
    // The number keys hold for one prefix, suffix and style; the dates for one style.
    AnsiString Prefix, Suffix;
    bool Financial = false, NumberSet = false;
    TSortStyle DateStyle = ssDate;
    bool DateSet = false;
    bool Ignored = false;  // planned runs: left out of the line comparison
    bool Decoded = false;  // every row decoded at once
    int Reached = 0;       // comparisons that went on to this column
  };
  // Rows past the start grow the columns' stores.
  void EnsureRow(int ARow) {
    if (ARow >= FRows) Grow(ARow);
  }
  void Grow(int ARow);
  // The cell's key (its column's store allocated on the first use; the row must be in range).
  TCellKey& Cell(int ACol, int ARow) {
    std::vector<TCellKey>& k = FColumns[static_cast<std::size_t>(ACol)].Keys;
    if (k.empty()) AllocateColumn(ACol);
    return k[static_cast<std::size_t>(ARow)];
  }
  void AllocateColumn(int ACol);
  // The cell's key with the parts in Need decoded (its text read once for all of them).
  TCellKey& Key(int ACol, int ARow, std::uint8_t Need) {
    EnsureRow(ARow);
    TCellKey& k = Cell(ACol, ARow);
    if ((k.Known & Need) != Need) Decode(k, ACol, ARow, Need);
    return k;
  }
  void Decode(TCellKey& K, int ACol, int ARow, std::uint8_t Need);
  // The row whose cells a row reads (the pivot's source for the pivot).
  int Source(int ARow) const { return ARow == FPivot ? FPivotSource : ARow; }
  // Rows whose cells From..To hold the same texts and no objects compare equal on them: each such
  // row gets the number of its line, so that a tie between equal lines ends at once instead of
  // walking every column (runs of repeated rows are common in archives).
  void ClassifyLines(int From, int To);
  bool SameLine(int ARow1, int ARow2) const;
  // Decodes a column's cells at once, in row order.
  void DecodeColumn(int ACol);
  int CompareCell(TCellKey& A, TCellKey& B, int ACol, int ARow1, int ARow2, TSortDirection Dir);

  TAdvStringGrid& FGrid;
  int FRows, FWidth;
  std::vector<TColumnKeys> FColumns;
  std::vector<int> FKeyColumns;     // the columns whose keys are kept
  std::vector<int> FLineClass;      // by row, moved along with the records; -1: a line of its own
  int FClassFrom = -1, FClassTo = -1;
  std::vector<std::pair<int, int>> FClassRuns;  // the classified columns between ignored ones
  int FPivot = -1, FPivotSource = -1;
  bool FActive, FPlanned = false;
  TSortStyle FPlanStyle = ssAlphabetic;
  bool FIgnoreBlanks = false, FBlanksFirst = true;
};

// Marking and highlighting texts in ranges of cells, and filling the grid with test data.
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Random.h"
#include "widgets/drawing/HtmlRoutines.h"
#include "widgets/grid/AdvGrid.h"

namespace {
// The tag names that tell the two families apart. Adding and removing must use the same name, so
// each constant serves both directions.
constexpr const char* kHighlight = "hi";
constexpr const char* kMark = "e";

// The cells of a column, a row or the grid, with or without the fixed ones.
struct TRange {
  // Both ends are inclusive. A To below its From makes the range empty, and ForEachCell then
  // visits nothing.
  int FromCol, FromRow, ToCol, ToRow;
};

// Without DoFixed, the fixed rows at the top and the fixed footers at the bottom are left out: 10
// rows with 1 fixed row and 1 footer give rows 1 to 8. ACol itself is not checked, so a fixed
// column can still be named.
TRange ColRange(TAdvStringGrid* G, bool DoFixed, int ACol) {
  if (DoFixed) return {ACol, 0, ACol, G->RowCount() - 1};
  return {ACol, G->FixedRows(), ACol, G->RowCount() - G->GetFixedFooters() - 1};
}

// The same for a row, leaving out fixed columns on both sides: 8 columns with 1 fixed on the left
// and none on the right give columns 1 to 7.
TRange RowRange(TAdvStringGrid* G, bool DoFixed, int ARow) {
  if (DoFixed) return {0, ARow, G->ColCount() - 1, ARow};
  return {G->FixedCols(), ARow, G->ColCount() - G->GetFixedRightCols() - 1, ARow};
}

// Takes the rows from a column's range and the columns from a row's range. The 0 passed to each is
// a placeholder whose coordinate is dropped.
TRange GridRange(TAdvStringGrid* G, bool DoFixed) {
  const TRange c = ColRange(G, DoFixed, 0), r = RowRange(G, DoFixed, 0);
  return {r.FromCol, c.FromRow, r.ToCol, c.ToRow};
}

// Goes row by row, and passes Body the column first and then the row, the order the cell methods
// take.
template <class F>
void ForEachCell(const TRange& R, F&& Body) {
  for (int r = R.FromRow; r <= R.ToRow; ++r)
    for (int c = R.FromCol; c <= R.ToCol; ++c) Body(c, r);
}
}  // namespace

// Works on a string alone and returns the tagged text; no cell is read or changed.
AnsiString TAdvStringGrid::HilightText(bool DoCase, const AnsiString& S, const AnsiString& H) {
  return HiLight(S, H, kHighlight, DoCase);
}

AnsiString TAdvStringGrid::UnHilightText(const AnsiString& S) { return UnHiLight(S, kHighlight); }

// As HilightText, with the other tag.
AnsiString TAdvStringGrid::MarkText(bool DoCase, const AnsiString& S, const AnsiString& H) {
  return HiLight(S, H, kMark, DoCase);
}

AnsiString TAdvStringGrid::UnMarkText(const AnsiString& S) { return UnHiLight(S, kMark); }

// All marking of cells ends up here. Each cell in the range is read, passed through HiLight and
// written back, even when Text does not occur in it.
void TAdvStringGrid::MarkCells(const AnsiString& Text, const AnsiString& Tag, bool DoCase, int FromCol, int FromRow,
                               int ToCol, int ToRow) {
  ForEachCell({FromCol, FromRow, ToCol, ToRow},
              [&](int c, int r) { SetCellEx(c, r, HiLight(GetCellEx(c, r), Text, Tag, DoCase)); });
}

void TAdvStringGrid::UnMarkCells(const AnsiString& Tag, int FromCol, int FromRow, int ToCol, int ToRow) {
  ForEachCell({FromCol, FromRow, ToCol, ToRow}, [&](int c, int r) { SetCellEx(c, r, UnHiLight(GetCellEx(c, r), Tag)); });
}

// Each use defines eight methods: adding and removing, for a cell, a column, a row and the grid. A
// single cell is a range whose corners coincide, and it is handled even if it is fixed, as there
// is no DoFixed to consult.
#define RK4T_MARK_FAMILY(Hi, UnHi, Tag)                                                          \
  void TAdvStringGrid::Hi##InCell(bool DoCase, int ACol, int ARow, const AnsiString& Text) {     \
    MarkCells(Text, Tag, DoCase, ACol, ARow, ACol, ARow);                                        \
  }                                                                                              \
  void TAdvStringGrid::Hi##InCol(bool DoFixed, bool DoCase, int ACol, const AnsiString& Text) {  \
    const TRange r = ColRange(this, DoFixed, ACol);                                              \
    MarkCells(Text, Tag, DoCase, r.FromCol, r.FromRow, r.ToCol, r.ToRow);                        \
  }                                                                                              \
  void TAdvStringGrid::Hi##InRow(bool DoFixed, bool DoCase, int ARow, const AnsiString& Text) {  \
    const TRange r = RowRange(this, DoFixed, ARow);                                              \
    MarkCells(Text, Tag, DoCase, r.FromCol, r.FromRow, r.ToCol, r.ToRow);                        \
  }                                                                                              \
  void TAdvStringGrid::Hi##InGrid(bool DoFixed, bool DoCase, const AnsiString& Text) {           \
    const TRange r = GridRange(this, DoFixed);                                                   \
    MarkCells(Text, Tag, DoCase, r.FromCol, r.FromRow, r.ToCol, r.ToRow);                        \
  }                                                                                              \
  void TAdvStringGrid::UnHi##InCell(int ACol, int ARow) { UnMarkCells(Tag, ACol, ARow, ACol, ARow); } \
  void TAdvStringGrid::UnHi##InCol(bool DoFixed, int ACol) {                                     \
    const TRange r = ColRange(this, DoFixed, ACol);                                              \
    UnMarkCells(Tag, r.FromCol, r.FromRow, r.ToCol, r.ToRow);                                    \
  }                                                                                              \
  void TAdvStringGrid::UnHi##InRow(bool DoFixed, int ARow) {                                     \
    const TRange r = RowRange(this, DoFixed, ARow);                                              \
    UnMarkCells(Tag, r.FromCol, r.FromRow, r.ToCol, r.ToRow);                                    \
  }                                                                                              \
  void TAdvStringGrid::UnHi##InGrid(bool DoFixed) {                                              \
    const TRange r = GridRange(this, DoFixed);                                                   \
    UnMarkCells(Tag, r.FromCol, r.FromRow, r.ToCol, r.ToRow);                                    \
  }
// The first two arguments become parts of method names, such as HilightInCol and UnHilightInGrid,
// so a search for a full name does not find its definition.
RK4T_MARK_FAMILY(Hilight, UnHilight, kHighlight)
RK4T_MARK_FAMILY(Mark, UnMark, kMark)
#undef RK4T_MARK_FAMILY

void TAdvStringGrid::TextFill(bool DoFixed, const AnsiString& Text) {
  // Replaces whatever the cells held. CellsLoaded follows once, after the last cell, as in the
  // other two fills.
  ForEachCell(GridRange(this, DoFixed), [&](int c, int r) { SetCellEx(c, r, Text); });
  CellsLoaded();
}

void TAdvStringGrid::RandomFill(bool DoFixed, int Max) {
  // Random answers 0 for an empty range (Max of 0 or less).
  ForEachCell(GridRange(this, DoFixed), [&](int c, int r) { SetInts(c, r, Random(Max)); });
  CellsLoaded();
}

// Writes each cell's own position, column first: column 3 of row 2 gets "3:2". The numbers count
// from the grid's corner, so with one fixed row and column left out the first text is "1:1".
void TAdvStringGrid::LinearFill(bool DoFixed) {
  ForEachCell(GridRange(this, DoFixed), [&](int c, int r) { SetCellEx(c, r, IntToStr(c) + ":" + IntToStr(r)); });
  CellsLoaded();
}

// Returns the result of CheckCells for the column's range. The bounds do not pass through
// ForEachCell, so an empty range reaches CheckCells with its To below its From.
bool TAdvStringGrid::CheckCol(bool DoFixed, int ACol) {
  const TRange r = ColRange(this, DoFixed, ACol);
  return CheckCells(r.FromCol, r.FromRow, r.ToCol, r.ToRow);
}

bool TAdvStringGrid::CheckRow(bool DoFixed, int ARow) {
  const TRange r = RowRange(this, DoFixed, ARow);
  return CheckCells(r.FromCol, r.FromRow, r.ToCol, r.ToRow);
}

// Checks the whole grid in one CheckCells call, with the same bounds that the fills use for the
// same DoFixed.
bool TAdvStringGrid::CheckGrid(bool DoFixed) {
  const TRange r = GridRange(this, DoFixed);
  return CheckCells(r.FromCol, r.FromRow, r.ToCol, r.ToRow);
}

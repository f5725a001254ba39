// Column and row calculations of TAdvStringGrid: sums, averages and extremes of the values the
// grid reads as floats, and the custom calculation of OnGroupCalc.
#include <optional>

#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

// One pass of a column or row aggregate: the values taken, their count and extremes.
struct TAggregate {
  double Sum = 0;
  int Count = 0;
  std::optional<double> Min, Max;
  void Take(double v) {
    Sum += v;
    ++Count;
    if (!Min || v < *Min) Min = v;
    if (!Max || v > *Max) Max = v;
  }
};

template <class Read>
std::optional<double> TryRead(Read&& read) {
  try {
    return read();
  } catch (const EAdvGridError&) {
    // A cell that does not convert is left out of the aggregate.
    return std::nullopt;
  }
}

}  // namespace

namespace {
TAggregate ColumnPass(TAdvStringGrid& g, int ACol, int FromRow, int ToRow) {
  TAggregate a;
  g.ExportNotification(esExportStart, -1);
  // Rows past the shown ones (past the row above a visible floating footer) are real rows, hidden
  // ones counted in.
  const bool footer = g.GetFloatingFooter() && g.GetFloatingFooter()->GetVisible();
  const bool allRows = ToRow > g.RowCount() - (footer ? 2 : 1);
  const bool grouped = g.GetGroupColumn() != -1;
  for (int r = FromRow; r <= ToRow; ++r) {
    const int d = allRows ? g.DisplRowIndex(r) : r;
    const bool shown = !g.IsHiddenRow(r);
    if (grouped && shown && (g.IsNode(d) || g.IsSummary(d))) continue;
    if (!g.IsBaseCell(ACol, d)) continue;
    g.ExportNotification(esExportNewRow, r);
    if (auto v = TryRead([&] { return allRows ? g.GetAllFloats(ACol, r) : g.GetFloats(ACol, d); })) a.Take(*v);
  }
  g.ExportNotification(esExportDone, -1);
  return a;
}

TAggregate RowPass(TAdvStringGrid& g, int ARow, int FromCol, int ToCol) {
  TAggregate a;
  for (int c = FromCol; c <= ToCol; ++c) {
    try {
      if (g.IsBaseCell(c, ARow)) a.Take(g.GetFloats(c, ARow));
    } catch (const Exception&) {
      // Any failure of the test or the reading leaves the cell out.
    }
  }
  return a;
}
}  // namespace

double TAdvStringGrid::ColumnSum(int ACol, int FromRow, int ToRow) { return ColumnPass(*this, ACol, FromRow, ToRow).Sum; }

double TAdvStringGrid::ColumnAvg(int ACol, int FromRow, int ToRow) {
  if (ToRow < FromRow) return 0;
  const TAggregate a = ColumnPass(*this, ACol, FromRow, ToRow);
  return a.Count ? a.Sum / a.Count : 0;
}

double TAdvStringGrid::ColumnMin(int ACol, int FromRow, int ToRow) {
  return ColumnPass(*this, ACol, FromRow, ToRow).Min.value_or(0);
}

double TAdvStringGrid::ColumnMax(int ACol, int FromRow, int ToRow) {
  return ColumnPass(*this, ACol, FromRow, ToRow).Max.value_or(0);
}

double TAdvStringGrid::ColumnCustomCalc(int ACol, int FromRow, int ToRow) {
  double res = 0;
  if (OnGroupCalc) OnGroupCalc(this, ACol, FromRow, ToRow, res);
  return res;
}

double TAdvStringGrid::RowSum(int ARow, int FromCol, int ToCol) { return RowPass(*this, ARow, FromCol, ToCol).Sum; }

double TAdvStringGrid::RowAvg(int ARow, int FromCol, int ToCol) {
  if (ToCol < FromCol) return 0;
  const TAggregate a = RowPass(*this, ARow, FromCol, ToCol);
  return a.Count ? a.Sum / a.Count : 0;
}

double TAdvStringGrid::RowMin(int ARow, int FromCol, int ToCol) { return RowPass(*this, ARow, FromCol, ToCol).Min.value_or(0); }

double TAdvStringGrid::RowMax(int ARow, int FromCol, int ToCol) { return RowPass(*this, ARow, FromCol, ToCol).Max.value_or(0); }

// Grouping: header rows (nodes) above runs of equal values of a column, summary rows below them, the
// column removed and put back, sub-groups by a second column, and values written per group.
#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "widgets/grid/AdvGrid.h"

namespace {
// Compared with the first value, so that the first row always opens a group.
const AnsiString kStartText = "\xFF\xFE";
}  // namespace

void TAdvStringGrid::GroupRowColors(int ARow, int ACol, bool Header) {
  const TGrouping* g = FGrouping.get();
  const TColor color = Header ? g->GetHeaderColor() : g->GetSummaryColor();
  const TColor colorTo = Header ? g->GetHeaderColorTo() : g->GetSummaryColorTo();
  const TColor text = Header ? g->GetHeaderTextColor() : g->GetSummaryTextColor();
  if (ACol < 0) {
    if (color != clNone) SetRowColor(ARow, color);
    if (colorTo != clNone) SetRowColorTo(ARow, colorTo);
    if (text != clNone) SetRowFontColor(ARow, text);
    return;
  }
  if (ACol >= ColCount()) return;
  MergeCells(ACol, ARow, ColCount() - ACol, 1);
  if (color != clNone) SetColors(ACol, ARow, color);
  if (colorTo != clNone) SetColorsTo(ACol, ARow, colorTo);
  if (text != clNone) SetFontColors(ACol, ARow, text);
}

void TAdvStringGrid::SetGroupColumn(int Value) {
  if (Value == -1) UnGroup();
  else if (Value > 0) Group(Value);
}

void TAdvStringGrid::Group(int ACol) {
  // Column 0 carries the node buttons and is never put back: no grouping by it.
  if (ACol < FixedCols() || ACol == 0) return;
  if (FGroupedColumn != -1) UnGroup();
  if (RowCount() <= FixedRows() || ACol >= TotalColCount()) return;
  const TGrouping* grouping = FGrouping.get();
  const bool summary = grouping->GetSummary();
  Locked([&] {
    FGroupedColumn = ACol;
    FGroupedColWidth = GetAllColWidths(ACol);
    if (FixedRows() > 0) FGroupedColHeader = GetCellEx(ACol, 0);
    if (FFixedFooters > 0) FGroupedColFooter = GetCellEx(ACol, RowCount() - 1);
    if (FSortSettings->GetAutoSortForGrouping()) {
      FSortSettings->SetColumn(ACol);
      QSort();
    }
    const int h = ACol == 1 ? 2 : 1;
    const bool mergeHeader = grouping->GetMergeHeader(), mergeSummary = grouping->GetMergeSummary();
    auto summaryRow = [&](int r) {
      InsertRows(r, 1);
      AddSummary(r);
      if (!mergeSummary) GroupRowColors(r, -1, false);
    };
    AnsiString v = kStartText;
    int last = -1, j = FixedRows();
    while (j <= RowCount() - FFixedFooters - 1) {
      if (GetCellEx(ACol, j) != v) {
        if (last != -1) {
          if (summary && last > FixedRows()) {
            // The summary of the group before the previous one goes above the previous header.
            summaryRow(last);
            AddNode(last + 1, j - last);
            ++j;
          } else {
            AddNode(last, j - last);
          }
        }
        InsertRows(j, 1);
        SetCellEx(h, j, GetCellEx(ACol, j + 1));
        if (!mergeHeader) GroupRowColors(j, -1, true);
        last = j;
        ++j;
      }
      if (j < RowCount() - 1) v = GetCellEx(ACol, j);
      ++j;
    }
    if (last != -1) {
      if (summary && last > FixedRows()) {
        summaryRow(last);
        ++last;
        ++j;
      }
      AddNode(last, j - last);
      if (!mergeHeader) GroupRowColors(last, -1, true);
    } else {
      AddNode(FixedRows(), j - 1);
    }
    // Without a group (only footer rows) a summary row would belong to nothing and never go.
    if (summary && last != -1) summaryRow(j);
    RemoveCols(ACol, 1);
    if (mergeHeader || mergeSummary) {
      for (int r = FixedRows(); r < RowCount(); ++r) {
        if (IsNode(r)) {
          MergeCells(1, r, ColCount() - 1, 1);
          if (mergeHeader) GroupRowColors(r, 1, true);
        } else if (mergeSummary && IsSummary(r)) {
          // A data row is never merged: its cells would vanish behind the first one.
          GroupRowColors(r, 1, false);
        }
      }
    }
    SetRowEx(std::min(FixedRows(), RowCount() - 1));
  });
}

void TAdvStringGrid::UnGroup() {
  if (FGroupedColumn <= 0) return;
  ExpandAll();
  const int c = FGroupedColumn;
  const int t = c == 1 ? 2 : 1;
  InsertCols(c, 1);
  SetAllColWidths(c, FGroupedColWidth);
  if (FixedRows() > 0) SetCellEx(c, 0, FGroupedColHeader);
  if (FFixedFooters > 0) SetCellEx(c, RowCount() - 1, FGroupedColFooter);
  const bool summary = FGrouping->GetSummary() || FGrouping->GetMergeSummary();
  AnsiString value;
  for (int i = FixedRows(); i <= RowCount() - FFixedFooters - 1;) {
    if (!IsNode(i)) {
      if (!IsSummary(i)) SetCellEx(c, i, value);
      ++i;
      continue;
    }
    const int s = i + GetNodeSpan(i);
    // Only a row marked as a summary goes: the row after a span may be a data row.
    if (summary && s < RowCount() && IsSummary(s)) {
      ClearRows(s, 1);
      IRemoveRows(s, 1, false);
    }
    value = GetCellEx(t, i);
    RemoveNode(i);
    ClearRows(i, 1);
    IRemoveRows(i, 1, false);
  }
  FGroupedColumn = -1;
  Invalidate();
}

void TAdvStringGrid::SubGroup(int ACol) {
  if (ACol < FixedCols() || ACol >= TotalColCount()) return;
  const TGrouping* grouping = FGrouping.get();
  const bool mergeHeader = grouping->GetMergeHeader();
  Locked([&] {
    const int h = ACol + 1;
    auto plain = [&](int r) { return !IsNode(r) && !IsSummary(r); };
    auto node = [&](int r, int span) {
      AddNode(r, span);
      if (IsNode(r)) GetCellGraphic(0, r)->CellVariant = ACol;
    };
    AnsiString v = kStartText;
    int last = -1, j = FixedRows() + 1;
    // Every row up to the last one before the footers: each value gets its own sub-group.
    while (j <= RowCount() - FFixedFooters - 1) {
      if (GetCellEx(ACol, j) != v || !plain(j)) {
        if (last != -1 && plain(last)) node(last, j - last);
        if (plain(j)) {
          InsertChildRow(RemapRowInv(j), 0);
          SetCellEx(h, j, GetCellEx(ACol, j + 1));
          GroupRowColors(j, mergeHeader ? h : -1, true);
        }
        last = j;
        ++j;
        if (j > RowCount() - FFixedFooters - 1) break;
      }
      if (plain(j - 1) && plain(j)) {
        v = GetCellEx(ACol, j);
        SetCellEx(ACol, j, AnsiString());
        ++j;
      } else {
        v = kStartText;
        if (!plain(j)) continue;
      }
    }
    if (last != -1 && plain(last)) node(last, j - last);
    SetRowEx(std::min(FixedRows(), RowCount() - 1));
  });
}

void TAdvStringGrid::SubUnGroup(int ACol) {
  ExpandAll();
  AnsiString value;
  for (int i = FixedRows(); i <= RowCount() - FFixedFooters - 1;) {
    if (IsNode(i) && GetCellGraphic(0, i)->CellVariant == ACol) {
      value = GetCellEx(ACol + 1, i);
      RemoveNode(RemapRowInv(i));
      RemoveChildRow(RemapRowInv(i));
    } else {
      if (!IsNode(i) && !IsSummary(i)) SetCellEx(ACol, i, value);
      ++i;
    }
  }
}

void TAdvStringGrid::GroupCalc(int ACol, int Kind) {
  const bool summary = FGrouping->GetSummary();
  for (int b = FixedRows(); b < RowCount();) {
    const int span = GetNodeSpan(b);
    if (!IsNode(b) || GetNodeState(b) || span <= 0) {
      ++b;
      continue;
    }
    const int target = summary ? b + span : b;
    const int from = b + 1, to = b + span - 1;
    double value = 0;
    bool known = true;
    switch (Kind) {
      case 1: value = ColumnSum(ACol, from, to); break;
      case 2: value = ColumnAvg(ACol, from, to); break;
      case 3: value = ColumnMin(ACol, from, to); break;
      case 4: value = ColumnMax(ACol, from, to); break;
      case 5: value = span - 1; break;
      case 6: value = ColumnCustomCalc(ACol, from, to); break;
      default: known = false;
    }
    if (known && target < RowCount()) SetFloats(ACol, target, value);
    b += span;
  }
}

void TAdvStringGrid::GetDisplText(int ACol, int ARow, AnsiString& Value) {
  TBaseGrid::GetDisplText(ACol, ARow, Value);
  if (!FGrouping->GetShowGroupCount() || ACol != FGroupedColumn || !IsNode(ARow)) return;
  const int n = GetNodeSpan(ARow);
  const AnsiString format = FGrouping->GetGroupCountFormat();
  if (!format.empty()) {
    try {
      Value += Format(format, {n});
      return;
    } catch (const Exception&) {
      // A format that does not take the number shows the plain count.
    }
  }
  Value += " (" + IntToStr(n) + ")";
}

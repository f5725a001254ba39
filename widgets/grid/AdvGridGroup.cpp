// Grouping: header rows (nodes) above runs of equal values of a column, summary rows below them, the
// column removed and put back, sub-groups by a second column, and values written per group.
#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"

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
  // The headers need a column besides the node buttons once the grouped column is gone.
  if (TotalRowCount() <= FixedRows() || ACol >= TotalColCount() || TotalColCount() < 3) return;
  const TGrouping* grouping = FGrouping.get();
  const bool summary = grouping->GetSummary();
  const bool mergeHeader = grouping->GetMergeHeader(), mergeSummary = grouping->GetMergeSummary();
  Locked([&] {
    if (FUndoRedo) FUndoRedo->Reset();
    // Rows hidden by the user are grouped with the others (by their own value) and hidden again.
    std::vector<char> hidden = ShowHiddenRows();
    SplitEveryBlock();
    FGroupedColumn = ACol;
    FGroupedColHidden = IsHiddenColumn(ACol);
    FGroupedColWidth = GetAllColWidths(ACol);
    FGroupedColFixed.clear();
    for (int r = 0; r < FixedRows(); ++r) FGroupedColFixed.push_back(GetGridCell(ACol, r));
    if (FixedRows() > 0) FGroupedColHeader = GetCellEx(ACol, 0);
    if (FFixedFooters > 0) FGroupedColFooter = GetCellEx(ACol, RowCount() - 1);
    if (FSortSettings->GetAutoSortForGrouping()) {
      FSortSettings->SetColumn(ACol);
      InitSortXRef();
      QSort();
      // The marks follow their rows: entry p of the cross-reference is where row p came from.
      std::vector<char> sorted(hidden.size(), 0);
      for (int p = 0; p < FSortXRef->Count() && p < static_cast<int>(hidden.size()); ++p) {
        const int from = FSortXRef->GetInteger(p);
        if (from >= 0 && from < static_cast<int>(hidden.size())) sorted[static_cast<std::size_t>(p)] = hidden[static_cast<std::size_t>(from)];
      }
      hidden = std::move(sorted);
    }
    // The new order in one pass: a header before each run of equal values, a summary after it.
    const int first = FixedRows(), last = RowCount() - FFixedFooters;
    // The grouping's nodes are the only ones among the rows it groups.
    for (int j = first; j < last; ++j) {
      if (IsNode(j)) RemoveCellGraphic(0, j, ctNode);
      else if (IsSummary(j)) RemoveCellGraphic(0, j, ctSummary);
      if (HasCellProperties(0, j)) GetCellProperties(0, j)->SetNodeLevel(0);
    }
    FNodeCount = 0;
    struct TRun {
      int Header, Rows, Shown;
      AnsiString Value;
    };
    std::vector<TRun> runs;
    std::vector<int> source;
    source.reserve(static_cast<std::size_t>(RowCount() - first) * 2);
    for (int j = first; j < last; ++j) {
      const AnsiString v = GetCellEx(ACol, j);
      if (runs.empty() || v != runs.back().Value) {
        if (!runs.empty() && summary) source.push_back(-1);
        runs.push_back({first + static_cast<int>(source.size()), 0, 0, v});
        source.push_back(-1);
      }
      source.push_back(j);
      ++runs.back().Rows;
      runs.back().Shown += !hidden[static_cast<std::size_t>(j)];
    }
    if (!runs.empty() && summary) source.push_back(-1);
    for (int j = last; j < RowCount(); ++j) source.push_back(j);
    std::vector<char> marks(static_cast<std::size_t>(first), 0);
    for (int src : source) marks.push_back(src >= 0 && hidden[static_cast<std::size_t>(src)]);
    ReorderRows(first, source);
    const int h = ACol == 1 ? 2 : 1;
    for (const TRun& run : runs) {
      SetCellEx(h, run.Header, run.Value);
      if (!mergeHeader) GroupRowColors(run.Header, -1, true);
      // The span counts the rows that stay shown, as the nodes count rows.
      AddNode(run.Header, run.Shown + 1);
      if (summary) {
        const int s = run.Header + run.Rows + 1;
        AddSummary(s);
        if (!mergeSummary) GroupRowColors(s, -1, false);
      }
    }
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
    TIntList again(-1, -1);
    for (int r = 0; r < static_cast<int>(marks.size()); ++r)
      if (marks[static_cast<std::size_t>(r)]) again.Add(r);
    HideRowList(&again);
    SetRowEx(std::min(FixedRows(), RowCount() - 1));
  });
}

void TAdvStringGrid::UnGroup() {
  if (FGroupedColumn <= 0) return;
  Locked([&] {
    if (FUndoRedo) FUndoRedo->Reset();
    // Rows a contracted node hid come back; rows the user hid are hidden again afterwards.
    std::vector<char> hidden = ShowHiddenRows();
    SplitEveryBlock();
    const int c = FGroupedColumn;
    const int first = FixedRows(), last = RowCount() - FFixedFooters;
    // Every node row is a group header, every row marked as a summary goes with them; the other
    // rows get the value of the header above them.
    std::vector<int> source;
    std::vector<AnsiString> values;
    AnsiString value;
    for (int i = first; i < last; ++i) {
      if (IsNode(i) || IsSummary(i)) {
        if (IsNode(i)) value = GetGridCell(1, i);
        ClearPropRect(0, i, TotalColCount() - 1, i);
        continue;
      }
      source.push_back(i);
      values.push_back(value);
    }
    for (int i = last; i < RowCount(); ++i) source.push_back(i);
    // Groups whose every row was removed leave nothing below the fixed rows: an empty row stays, as
    // after removing every row, so that the fixed rows stay fixed and keep the column's texts.
    if (source.empty()) {
      source.push_back(-1);
      values.emplace_back();
    }
    std::vector<char> marks(static_cast<std::size_t>(first), 0);
    for (int i = 0; i < first; ++i) marks[static_cast<std::size_t>(i)] = hidden[static_cast<std::size_t>(i)];
    for (int src : source) marks.push_back(src >= 0 && hidden[static_cast<std::size_t>(src)]);
    ReorderRows(first, source);
    FNodeCount = 0;
    for (int r = 0; r < RowCount(); ++r)
      if (HasCellProperties(0, r)) GetCellProperties(0, r)->SetNodeLevel(0);
    InsertCols(c, 1);
    SetAllColWidths(c, FGroupedColWidth);
    for (int r = 0; r < FixedRows() && r < static_cast<int>(FGroupedColFixed.size()); ++r)
      SetCellEx(c, r, FGroupedColFixed[static_cast<std::size_t>(r)]);
    if (FFixedFooters > 0) SetCellEx(c, RowCount() - 1, FGroupedColFooter);
    for (std::size_t k = 0; k < values.size(); ++k) SetCellEx(c, first + static_cast<int>(k), values[k]);
    if (FGroupedColHidden) HideColumn(c);
    TIntList again(-1, -1);
    for (int r = 0; r < static_cast<int>(marks.size()); ++r)
      if (marks[static_cast<std::size_t>(r)]) again.Add(r);
    HideRowList(&again);
    FGroupedColumn = -1;
  });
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

// The column filter: conditions per column, matched row by row, failing rows hidden in one step.
#include "widgets/gridservices/GridFilter.h"

#include <cmath>

#include "platform/rtl/CodePage.h"
#include "widgets/drawing/FilterExpr.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"

void TFilterData::Assign(const TPersistent* Source) {
  // A null source, or one of another class, leaves this condition unchanged.
  const auto* src = Source ? dynamic_cast<const TFilterData*>(Source) : nullptr;
  if (!src) return;
  FColumn = src->FColumn;
  FCondition = src->FCondition;
  FCaseSensitive = src->FCaseSensitive;
  FData = src->FData;
  FPrefix = src->FPrefix;
  FSuffix = src->FSuffix;
  FOperation = src->FOperation;
}

// The first condition for the column wins. A lookup can change the filter: the condition it adds
// has an empty text and foSHORT, and MatchFilter counts it from then on.
TFilterData* TFilter::GetColFilter(int Col) {
  for (int i = 0; i < Count(); ++i)
    if (GetItems(i)->GetColumn() == Col) return GetItems(i);
  TFilterData* f = Add();
  f->SetColumn(static_cast<short>(Col));
  return f;
}

bool TAdvStringGrid::MatchFilter(int ARow) {
  bool result = true;
  for (int i = 0; i < FFilter->Count(); ++i) {
    const TFilterData* f = FFilter->GetItems(i);
    const int c = f->GetColumn();
    AnsiString text;
    switch (f->GetData()) {
      case fcVirtual: text = GetCellEx(c, ARow); break;
      case fcNormal: text = GetGridCell(c, ARow); break;
      case fcStripHTML: text = GetStrippedCell(c, ARow); break;
      case fcCalculated: text = CalcCell(c, ARow); break;
    }
    if (text.find("|\\") != AnsiString::npos) text = WideToAnsi(DecodeWideStr(text));
    const AnsiString& prefix = f->GetPrefix();
    if (!prefix.empty() && text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
    const AnsiString& suffix = f->GetSuffix();
    // Only a suffix whose first occurrence ends the text is cut off.
    if (!suffix.empty() && text.size() >= suffix.size() && text.find(suffix) == text.size() - suffix.size())
      text.erase(text.size() - suffix.size());
    bool match = false;
    try {
      match = MatchStrEx(f->GetCondition(), text, f->GetCaseSensitive());
    } catch (const Exception&) {
      match = false;
    }
    // foSHORT and foNONE replace the result so far: true followed by a false foNONE gives false,
    // and false followed by a true foOR gives true.
    switch (f->GetOperation()) {
      case foSHORT: result = match; break;
      case foNONE: result = match; break;
      case foAND: result = result && match; break;
      case foXOR: result = result != match; break;
      case foOR: result = result || match; break;
    }
    // The breaks above leave only the switch; this one ends the loop. OnCustomFilter still runs
    // after it.
    if (f->GetOperation() == foSHORT && !match) break;
  }
  if (OnCustomFilter) OnCustomFilter(this, ARow, result);
  return result;
}

void TAdvStringGrid::FilterRow(int ARow) {
  if (!MatchFilter(ARow)) HideRow(RealRowIndex(ARow));
}

void TAdvStringGrid::ApplyFilter() {
  const int first = FixedRows(), last = RowCount() - FFixedFooters - 1;
  const int total = last - first + 1;
  TIntList failing(-1, -1);
  auto progress = [&](int done) {
    // Gives a rounded percentage: 5 of 8 rows report 63. Without rows nothing is reported, which
    // also avoids a division by zero.
    if (OnFilterProgress && total > 0)
      OnFilterProgress(this, static_cast<short>(std::lround(static_cast<double>(done) / total * 100)));
  };
  for (int r = first; r <= last; ++r) {
    // Rows are only collected here, so the row numbers stay put while the loop runs.
    if (!MatchFilter(r)) failing.Add(r);
    progress(r - first + 1);
  }
  HideRowList(&failing);
  // Reports 100 a second time, now that the rows are hidden.
  progress(total);
}

void TAdvStringGrid::SetFilterActive(bool Value) {
  // Setting the value it already has does not filter again; only the footer is calculated.
  if (Value != FFilterActive) {
    FFilterActive = Value;
    if (Value) {
      FFilterFixedRows = FixedRows();
      Locked([&] { ApplyFilter(); });
      FSelectionHidden = false;
    } else {
      UnHideRowList();
      // Puts back the number of fixed rows noted when the filter went on, after the hidden rows
      // have returned.
      SetFixedRowsEx(FFilterFixedRows);
      if (FSelectionHidden) UnHideSelection();
    }
  }
  CalcFooter(-1);
}

RK4T_PUBLISHED(TFilterData)
RK4T_PUBLISHED(TFilter)

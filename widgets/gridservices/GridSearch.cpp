// Cell search: Find and FindWide walk a range of cells by rows or by columns, forwards or
// backwards; Search is the type-ahead lookup of the sorted column. Cells are matched as the user
// sees them: a wide cell by its characters, also for an 8-bit search text (a typed "|\0041" is
// found by "|\0041", and "|\" finds only texts that start with it).
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/FilterExpr.h"
#include "widgets/drawing/HtmlRoutines.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"

namespace {

WideString WideUpper(const WideString& S) {
  WideString u = S;
  for (char16_t& c : u) c = WideUpperChar(c);
  return u;
}

constexpr const char* kEmptyCell = "\"\"";

}  // namespace

bool TAdvStringGrid::MatchCell(int ACol, int ARow, bool Wide) {
  const TFindParameters& p = FFindParams;
  const bool matchCase = p.Contains(fnMatchCase);
  if (!p.Contains(fnIncludeHiddenColumns)) ACol = RemapCol(ACol);
  // A wide cell is matched by its characters, as the user sees it, never by the bytes of its stored
  // form: a typed "|\0041" is kept as one, and every stored form starts with "|\".
  auto matchWide = [&](WideString cell, bool stripTags) {
    if (stripTags) cell = Utf8ToWide(HTMLStrip(WideToUtf8(cell)));  // markup is ASCII, which UTF-8 keeps
    if (!matchCase) cell = WideUpper(cell);
    const WideString& s = FFindWideText;
    if (s == u"\"\"") return cell.empty();
    // The wide search text and cell, converted, for an expression.
    if (p.Contains(fnMatchRegular)) return MatchStrEx(WideToAnsi(s), WideToAnsi(cell), matchCase);
    const std::size_t at = cell.find(s);
    const bool start = p.Contains(fnMatchStart) ? at == 0 : at != WideString::npos;
    const bool full = p.Contains(fnMatchFull) ? cell == s : true;
    return start && full;
  };
  if (Wide) return matchWide(GetWideCells(ACol, ARow), false);
  AnsiString cell = p.Contains(fnIncludeHiddenRows) ? GetCellsEx(ACol, ARow) : GetCellEx(ACol, ARow);
  // An 8-bit search text stands for its characters too (Find stores them as the wide search text).
  if (IsEncodedWideStr(cell)) return matchWide(CellTextToUtf16(cell), p.Contains(fnIgnoreHTMLTags));
  if (!matchCase) cell = AnsiUpperCase(cell);
  if (p.Contains(fnIgnoreHTMLTags)) cell = HTMLStrip(cell);
  const AnsiString& s = FFindText;
  if (s == kEmptyCell) return cell.empty();
  if (p.Contains(fnMatchRegular)) return MatchStrEx(s, cell, matchCase);
  const int at = AnsiPos(s, cell);
  const bool start = p.Contains(fnMatchStart) ? at == 1 : at > 0;
  const bool full = p.Contains(fnMatchFull) ? cell == s : true;
  return start && full;
}

TPoint TAdvStringGrid::FindInternal(TPoint StartCell, const AnsiString& S, const WideString& WS, bool Wide,
                                    TFindParameters P) {
  TPoint result(-1, -1);
  FFindParams = P;
  const bool matchCase = P.Contains(fnMatchCase);
  FFindText = matchCase ? S : AnsiUpperCase(S);
  FFindWideText = matchCase ? WS : WideUpper(WS);
  if (ColCount() == 0 || ColCount() <= FixedCols() || RowCount() == 0 || RowCount() <= FixedRows()) return result;

  int firstCol, lastCol, firstRow, lastRow;
  if (P.Contains(fnIncludeFixed)) {
    firstCol = 0, lastCol = ColCount() - 1, firstRow = 0, lastRow = RowCount() - 1;
  } else {
    firstCol = FixedCols(), lastCol = ColCount() - FFixedRightCols - 1;
    firstRow = FixedRows(), lastRow = RowCount() - FFixedFooters - 1;
  }
  if (P.Contains(fnSelectedCells)) {
    const TGridRect s = Selection();
    firstCol = s.Left, lastCol = s.Right, firstRow = s.Top, lastRow = s.Bottom;
  }
  if (P.Contains(fnIncludeHiddenColumns)) lastCol += NumHiddenColumns();
  if (P.Contains(fnIncludeHiddenRows)) lastRow += NumHiddenRows();

  const bool byRows = P.Contains(fnDirectionLeftRight), back = P.Contains(fnBackward);
  const int step = back ? -1 : 1;
  int c = StartCell.x, r = StartCell.y;
  if (c == -1 && r == -1) {
    c = back ? lastCol : firstCol;
    r = back ? lastRow : firstRow;
  } else {
    // One step on from the start cell, to the next line and round to the range's other end.
    int& fast = byRows ? c : r;
    int& slow = byRows ? r : c;
    const int fastFirst = byRows ? firstCol : firstRow, fastLast = byRows ? lastCol : lastRow;
    const int slowFirst = byRows ? firstRow : firstCol, slowLast = byRows ? lastRow : lastCol;
    fast += step;
    if (fast > fastLast || fast < fastFirst) {
      fast = back ? fastLast : fastFirst;
      slow += step;
      if (slow > slowLast || slow < slowFirst) {
        slow = back ? slowLast : slowFirst;
        fast = back ? fastLast : fastFirst;
      }
    }
  }
  if (P.Contains(fnFindInCurrentRow)) r = firstRow = lastRow = Row();
  if (P.Contains(fnFindInPresetRow)) r = firstRow = lastRow = FPresetSearchRow;
  if (P.Contains(fnFindInCurrentCol)) c = firstCol = lastCol = Col();
  if (P.Contains(fnFindInPresetCol)) c = firstCol = lastCol = FPresetSearchCol;

  bool found = false;
  if (byRows) {
    for (; !found && r >= firstRow && r <= lastRow; r += step) {
      for (; c >= firstCol && c <= lastCol; c += step) {
        ExportNotification(esExportNewRow, r);
        if (!IsIgnoredColumn(c) && MatchCell(c, r, Wide)) {
          found = true;
          break;
        }
      }
      if (found) break;
      c = P.Contains(fnFindInCurrentCol) ? Col() : back ? lastCol : firstCol;
    }
  } else {
    for (; !found && c >= firstCol && c <= lastCol; c += step) {
      for (; r >= firstRow && r <= lastRow; r += step) {
        ExportNotification(esExportNewRow, r);
        if (MatchCell(c, r, Wide)) {
          found = true;
          break;
        }
      }
      if (found) break;
      r = P.Contains(fnFindInCurrentRow) ? Row() : back ? lastRow : firstRow;
    }
  }
  if (!found) return result;
  result = TPoint(c, r);
  if (P.Contains(fnAutoGoto)) {
    int row = r;
    if (P.Contains(fnIncludeHiddenRows) && NumHiddenRows() > 0) {
      if (IsHiddenRow(r) && GetGroupColumn() != -1) {
        // The group whose rows reach r is opened.
        int reach = FixedRows();
        for (int b = FixedRows(); b < RowCount(); ++b) {
          if (IsNode(b)) reach += GetNodeSpan(b);
          if (reach >= r) {
            ExpandNode(b);
            break;
          }
        }
      }
      row = DisplRowIndex(r);
    }
    if (FMouseActions->GetDisjunctRowSelect()) {
      ClearRowSelect();
      SetRowSelect(row, true);
    } else if (row >= 0 && row < RowCount() && c < ColCount()) {
      MoveColRow(c, row, true, true);
    }
  }
  return result;
}

TPoint TAdvStringGrid::Find(TPoint StartCell, const AnsiString& S, TFindParameters FindParams) {
  ExportNotification(esExportStart, -1);
  const TPoint p = FindInternal(StartCell, S, AnsiToWide(S), false, FindParams);
  ExportNotification(p.x == -1 ? esExportDone : esExportFail, -1);
  return p;
}

TPoint TAdvStringGrid::FindWide(TPoint StartCell, const WideString& WS, TFindParameters FindParams) {
  return FindInternal(StartCell, AnsiString(), WS, true, FindParams);
}

TPoint TAdvStringGrid::FindFirst(const AnsiString& S, TFindParameters FindParams) {
  FFindCell = Find(TPoint(-1, -1), S, FindParams);
  return FFindCell;
}

TPoint TAdvStringGrid::FindNext() {
  // The stored text is upper-cased already unless the case matters, which changes nothing again.
  FFindCell = Find(FFindCell, FFindText, FFindParams);
  return FFindCell;
}

int TAdvStringGrid::Search(const AnsiString& S) {
  if (RowCount() < 2) return -1;
  int col = FixedCols();
  if (FSortSettings->GetShow() && !FSortSettings->GetIndexShow()) col = FSortSettings->GetColumn();
  else if (FSortSettings->GetIndexShow() && FSortIndexes->Count() > 0) col = FSortIndexes->GetSortColumns(0);
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (AnsiUpperCase(GetStrippedCell(col, r).substr(0, S.size())) == S) return r;
  return -1;
}

void TAdvStringGrid::Click() {
  TBaseGrid::Click();
  RestartValidation();
}

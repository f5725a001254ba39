// Column and row sizing of TAdvStringGrid: the stretched column, content sizing, fitting all
// columns into the width, running numbers and exchanging columns and rows.
#include <algorithm>
#include <cmath>

#include "platform/rtl/StringList.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/HTMLHintWindow.h"
#include "widgets/gridservices/GridFooters.h"

// ---- stretching -------------------------------------------------------------------------------------

void TAdvStringGrid::StretchColumn(int ACol) {
  if (Loading() || ComponentState().Contains(csDestroying)) return;
  // An index of -1 stands for the last column: with 5 columns it becomes 4. It has to be resolved
  // before the range check, which throws for a negative index.
  if (ACol == -1) ACol = ColCount() - 1;
  if (ACol >= ColCount() || ACol < 0) throw Exception("Stretch column index out of range");
  if (ColCount() == 0 || !FColumnSize->GetStretch() || FStretching) return;
  // ColWidthsChanged stretches again while FStretchArmed is set, and this method returns at once
  // while FStretching is set. Together the two flags keep the widths set below from starting a
  // second stretch inside the first.
  FStretching = true;
  FStretchArmed = false;
  const int client = ClientRect().right;
  if (ColCount() == 1) {
    SetColWidths(0, client);
  } else {
    // The stretched column gets what the others leave, less one pixel: with a client width of 500
    // and 320 taken by the others it becomes 179. If the others already fill the client width, it
    // falls back to the default width, but only while the grid is not scrolled sideways; when
    // scrolled, it keeps the width it has.
    int others = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != ACol) others += ColWidths(c);
    if (others < client)
      SetColWidths(ACol, client - others - 1);
    else if (LeftCol() == FixedCols())
      SetColWidths(ACol, GetDefaultColWidth());
  }
  FStretchArmed = true;
  FStretching = false;
  if (FFloatingFooter->GetVisible()) FFooterPanel->SetAlign(alBottom);
}

void TAdvStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
  // Fixed rows (columns) that hiding lowered come back on every road that shows more again
  // (inserted, pasted or counted rows too): else the header would be sorted as data.
  if (RowCount() > OldRowCount || ColCount() > OldColCount) RestoreFixedCounts();
  // The fixed counts above are restored even when this returns early; the stretch, the base grid's
  // own handling and the scroll bars wait until there is a parent and loading is over.
  if (!Parent() || Loading() || ComponentState().Contains(csReading)) return;
  if (FColumnSize->GetStretch()) StretchColumn(FColumnSize->GetStretchColumn());
  TBaseGrid::SizeChanged(OldColCount, OldRowCount);
  // A scroll bar is needed when the scrolling rows in view plus the fixed ones are fewer than the
  // total: 10 visible and 1 fixed out of 20 rows show it, out of 11 they do not.
  FlatShowScrollBar(SB_VERT, VisibleRowCount() + FixedRows() < RowCount());
  UpdateVScrollBar();
  FlatShowScrollBar(SB_HORZ, VisibleColCount() + FixedCols() < ColCount());
  UpdateHScrollBar();
}

// The handler gets the width by reference and may replace it. ColWidthsChanged calls this at the
// end of a column sizing and applies the result only if it differs from the present width.
void TAdvStringGrid::UpdateColSize(int ACol, int& AWidth) {
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
}

// Raises the same event as UpdateColSize, but for a width that SizeToWidth has measured. The
// limits are applied after it, so they also bind a width chosen by the handler.
void TAdvStringGrid::UpdateAutoColSize(int ACol, int& AWidth) {
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
}

void TAdvStringGrid::ColWidthsChanged() {
  // The base grid's constructor sizes columns before the grid's own parts exist.
  if (!FColumnSize || !FCellControls) {
    TBaseGrid::ColWidthsChanged();
    return;
  }
  if (FStretchArmed && FColumnSize->GetStretch()) StretchColumn(FColumnSize->GetStretchColumn());
  if (ComponentState().Contains(csDesigning) && FSizingHintShown) {
    FHintWindow->ReleaseHandle();
    FSizingHintShown = false;
  }
  TBaseGrid::ColWidthsChanged();
  FColWidthsChangedFlag = true;
  // With all-column sizing the other scrolling columns follow the sized one in proportion. If
  // FSizingProbeExtent.x is 80 and the column is now 120 wide, the factor is 1.5 and a column of
  // 64 becomes 96. Fixed columns keep their width, and an extent of 0 is excluded because it is
  // the divisor.
  const int sized = FSizingProbeCell.x;
  if (FColSizingActive && FMouseActions->GetAllColumnSize() && sized >= 0 && sized < ColCount() &&
      FSizingProbeExtent.x > 0) {
    // Cleared meanwhile so that the widths set here do not scale again.
    FColSizingActive = false;
    const double factor = double(ColWidths(sized)) / FSizingProbeExtent.x;
    for (int c = FixedCols(); c < ColCount(); ++c)
      if (c != sized) SetColWidths(c, int(std::nearbyint(ColWidths(c) * factor)));
    FColSizingActive = true;
  }
  // OnEndColumnSize comes first, then UpdateColSize may correct the width. The flag is cleared
  // before the corrected width is set, so that this change does not count as another sizing and
  // raise the events again.
  if (FColSizingActive && sized >= 0 && sized < ColCount()) {
    if (OnEndColumnSize) OnEndColumnSize(this, sized);
    int w = ColWidths(sized);
    UpdateColSize(sized, w);
    if (w != ColWidths(sized)) {
      FColSizingActive = false;
      SetColWidths(sized, w);
    }
  }
  if (FColSizingActive) FSizingProbeCell = TPoint(-1, -1);
  // The open editor does not follow its cell by itself, so it is moved to the cell's new
  // rectangle.
  if (FActiveEditControl && FActiveEditControl->Visible()) {
    const TRect r = CellRect(Col(), Row());
    FActiveEditControl->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  // Cleared on the way out, so the next width change neither scales other columns nor raises the
  // end event until a new sizing sets the flag.
  FColSizingActive = false;
  if (HasCheckBox(RemapCol(Col()), Row())) HideInplaceEdit();
  UpdateFooter();
  CellControlsUpdate();
  if (FColumnSize->GetStretch() && FScrollProportional) UpdateVScroller();
}

void TAdvStringGrid::RowHeightsChanged() {
  if (!FColumnSize || !FCellControls) {
    TBaseGrid::RowHeightsChanged();
    return;
  }
  if (ComponentState().Contains(csDesigning) && FSizingHintShown) {
    FHintWindow->ReleaseHandle();
    FSizingHintShown = false;
  }
  TBaseGrid::RowHeightsChanged();
  // This works as in ColWidthsChanged, with heights: an extent of 20 and a new height of 30 turn a
  // row of 24 into 36. The flag is down during the loop so that the heights set there do not scale
  // again. There is no handler to correct the height afterwards.
  const int sized = FSizingProbeCell.y;
  if (FRowSizingActive && FMouseActions->GetAllRowSize() && sized >= 0 && sized < RowCount() &&
      FSizingProbeExtent.y > 0) {
    FRowSizingActive = false;
    const double factor = double(RowHeights(sized)) / FSizingProbeExtent.y;
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (r != sized) SetRowHeights(r, int(std::nearbyint(RowHeights(r) * factor)));
    FRowSizingActive = true;
  }
  if (FRowSizingActive) {
    if (OnEndRowSize && sized >= 0) OnEndRowSize(this, sized);
    FSizingProbeCell = TPoint(-1, -1);
  }
  FRowSizingActive = false;
  if (HasCheckBox(RemapCol(Col()), Row())) HideInplaceEdit();
  CellControlsUpdate();
}

// ---- sizing from the content ------------------------------------------------------------------------

void TAdvStringGrid::SizeToWidth(int ACol, bool GrowOnly) {
  // ACol is the column as displayed; the cell content is looked up by the real column, while
  // widths are read and set by the displayed one.
  const int real = RemapCol(ACol);
  const int margin = 2 * GetGridLineWidth() + 2 + FXYOffset.x;
  int widest = 0;
  for (int r = 0; r < RowCount(); ++r) {
    if (IsXMergedCell(ACol, r)) continue;
    int w = GetCellGraphicSize(real, r).x + GetCellTextSize(real, r, false).x;
    if (FControlLook->GetDropDownAlwaysVisible() && HasCombo(ACol, r)) w += 16;
    // For a graphic with haFull alignment the text does not count. The margin is taken off here
    // because it is added back after the loop: a graphic of 100 with a margin of 5 counts as 95
    // and yields a column of exactly 100.
    if (TCellGraphic* g = GetCellGraphic(real, r); g && g->GetCellHAlign() == haFull)
      w = GetCellGraphicSize(real, r).x - margin;
    widest = std::max(widest, w);
  }
  int width = widest + margin;
  // GrowOnly compares the measured width, before the handler and the limits have changed it.
  if (GrowOnly && ColWidths(ACol) >= width) return;
  UpdateAutoColSize(ACol, width);
  SetColWidths(ACol, CheckLimits(width, FAutoSizeMinColWidth, FAutoSizeMaxColWidth));
}

void TAdvStringGrid::SizeToHeight(int ARow, bool GrowOnly) {
  const int margin = 2 * GetGridLineWidth() + 2 + FXYOffset.y;
  int highest = 0;
  for (int c = 0; c < ColCount(); ++c) {
    if (IsYMergedCell(c, ARow) || IsIgnoredColumn(c)) continue;
    const int real = RemapCol(c);
    int t = GetCellTextSize(real, ARow, true).y;
    const TPoint gs = GetCellGraphicSize(c, ARow);
    const TCellType type = GetCellType(real, ARow);
    // The text of a data or virtual check box does not add to the height when its graphic has one.
    if ((type == ctDataCheckBox || type == ctVirtCheckBox) && gs.y > 0) t = 0;
    // A merged cell other than the base cell adds nothing, since the content belongs to the base
    // cell.
    int h = IsMergedNonBaseCell(c, ARow) ? 0 : t + gs.y;
    if (TCellGraphic* g = GetCellGraphic(real, ARow); g && g->GetCellVAlign() == vaFull) h = gs.y - margin;
    if (type == ctCheckBox || type == ctDataCheckBox) h = GetDefaultRowHeight();
    highest = std::max(highest, h);
  }
  const int height = highest + 2 * GetGridLineWidth() + FXYOffset.y;
  TWinControl* editor = FActiveEditControl ? FActiveEditControl : InplaceEditor();
  // Noted before the height changes: if all rows were in view while the user types and the taller
  // row pushes some out, the editor is shown again below and its caret is put after the last
  // character, where typing goes on.
  const bool allShown = editor && editor->Visible() && FSizeWhileTyping->GetHeight() && VisibleRowCount() == RowCount();
  if (GrowOnly && RowHeights(ARow) >= height) return;
  SetRowHeights(ARow, CheckLimits(height, FAutoSizeMinRowHeight, FAutoSizeMaxRowHeight));
  if (allShown && VisibleRowCount() != RowCount()) {
    ShowInplaceEdit();
    if (TInplaceEdit* ed = InplaceEditor()) ed->SetSelStart(static_cast<int>(ed->GetText().length()));
  }
}

void TAdvStringGrid::AutoSizeColumns(bool DoFixed, int Extra) {
  for (int c = DoFixed ? 0 : GetFixedColsEx(); c < ColCount(); ++c) {
    AutoSizeCol(c);
    // Extra is added to the width AutoSizeCol has just set, so the sum has to pass the limits once
    // more.
    if (Extra != 0) SetColWidths(c, CheckLimits(ColWidths(c) + Extra, FAutoSizeMinColWidth, FAutoSizeMaxColWidth));
  }
}

void TAdvStringGrid::AutoSizeRows(bool DoFixed, int Extra) {
  // An empty grid returns before the start notification, so no start is sent without its end.
  if (RowCount() == 0) return;
  ExportNotification(esExportStart, -1);
  for (int r = DoFixed ? 0 : GetFixedRowsEx(); r < RowCount(); ++r) {
    ExportNotification(esExportNewRow, r);
    // With word wrap the height depends on how the text breaks and is measured cell by cell;
    // without it, counting the line breaks is enough.
    if (FWordWrapEx) {
      AutoSizeRow(r);
      if (Extra != 0)
        SetRowHeights(r, CheckLimits(RowHeights(r) + Extra, FAutoSizeMinRowHeight, FAutoSizeMaxRowHeight));
    }
    else
      SizeToLines(r, MaxLinesInRow(r), Extra);
  }
  ExportNotification(esExportDone, -1);
}

void TAdvStringGrid::SizeToLines(int ARow, int Lines, int Extra) {
  TCanvas* c = Canvas();
  // Loads the font of the row's first scrolling cell into the canvas, so that cell decides the
  // line height for the whole row.
  GetCellColor(FixedCols(), ARow, TGridDrawState(), c->Brush(), c->Font());
  const int h = c->TextHeight("gh");
  // Each line gets an eighth of its height as spacing, in whole pixels: a text height of 16, 3
  // lines and an Extra of 4 give 4 + 3 * 18 = 58.
  SetRowHeights(ARow, CheckLimits(Extra + Lines * (h + h / 8), FAutoSizeMinRowHeight, FAutoSizeMaxRowHeight));
}

void TAdvStringGrid::AutoSizeCells(bool DoFixed, int ExtraWidth, int ExtraHeight) {
  BeginUpdate();
  try {
    const int firstCol = DoFixed ? 0 : GetFixedColsEx(), firstRow = DoFixed ? 0 : GetFixedRowsEx();
    for (int c = firstCol; c < ColCount(); ++c) {
      const int real = RemapCol(c);
      // Starting from 0 lets the first measured cell make the column narrower than it was, and
      // later cells only widen it. With FAutoSizeGrowOnly the present width is the floor. Rows
      // have no such start value: they are compared with their present height and so only grow.
      int cw = FAutoSizeGrowOnly ? ColWidths(c) : 0;
      for (int r = firstRow; r < RowCount(); ++r) {
        const int rh = RowHeights(r);
        const TPoint g = GetCellGraphicSize(c, r);
        const TPoint t = GetCellTextSize(real, r, false);
        const int needW = t.x + g.x + ExtraWidth + FXYOffset.x, needH = t.y + g.y + ExtraHeight + FXYOffset.y;
        if (!IsXMergedCell(c, r) && needW > cw) {
          const int w = CheckLimits(needW, FAutoSizeMinColWidth, FAutoSizeMaxColWidth);
          // Compared again after the limits: once the column stands at its maximum, wider cells
          // bring no further width change.
          if (w > cw) {
            SetColWidths(c, w);
            cw = w;
          }
        }
        if (!IsYMergedCell(c, r) && needH > rh) {
          const int h = CheckLimits(needH, FAutoSizeMinRowHeight, FAutoSizeMaxRowHeight);
          if (h > rh) SetRowHeights(r, h);
        }
      }
    }
  } catch (...) {
    // Closes the update on the failing path too; otherwise the grid would stay locked after an
    // exception.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TAdvStringGrid::AutoFitColumns() {
  const bool vertNeeded = VisibleRowCount() + FixedRows() < RowCount();
  const int sb = (FScrollBarAlways == saVert || (GetScrollBars() != ssNone && vertNeeded))
                     ? GetSystemMetrics(SM_CXVSCROLL)
                     : 0;
  const int b = GetBorderStyle() == bsSingle ? (GetCtl3D() ? 4 : 2) : 0;
  int lines = 0;
  if (GetOptions().Contains(goVertLine)) lines += GetGridLineWidth() * (ColCount() - FixedCols() - FFixedRightCols);
  if (GetOptions().Contains(goFixedVertLine)) lines += FixedCols() + FFixedRightCols;
  // A single column needs no proportions and takes the whole width.
  if (ColCount() < 2) {
    SetColWidths(0, Width() - sb - 5);
    return;
  }
  int total = 0;
  for (int c = 0; c < ColCount(); ++c) total += ColWidths(c);
  // Columns all of width 0 have no proportions to keep: they share the room below.
  if (total > 0) {
    // The columns are scaled in proportion to their widths. Without grid lines, a width of 400, a
    // scroll bar of 17, a border of 4 and columns of 100, 100 and 50 give f = 379 / 250. The
    // rounded widths add up to 380, so f2 is 1.52 and the columns become 152, 152 and 76.
    const double f = double(Width() - sb - b - lines) / total;
    int scaled = 0;
    for (int c = 0; c < ColCount(); ++c) scaled += int(std::nearbyint(ColWidths(c) * f));
    const double f2 = double(scaled) / total;
    for (int c = 0; c < ColCount(); ++c) SetColWidths(c, int(std::nearbyint(ColWidths(c) * f2)));
  }
  int sum = 0;
  for (int c = 0; c < ColCount(); ++c) sum += ColWidths(c);
  // What rounding leaves over, which can be negative: in the example above 400 - (380 + 17 + 4) is
  // -1, and the first column ends at 151.
  int rest = Width() - (sum + sb + b);
  if (ColCount() < rest) {
    // Each column gets an equal whole share when more than a pixel apiece is left: 11 pixels over
    // 3 columns give 3 each and leave 2.
    const int each = rest / ColCount();
    for (int c = 0; c < ColCount(); ++c) SetColWidths(c, ColWidths(c) + each);
    rest -= each * ColCount();
  }
  // The remainder goes to the widest column, where it shows least; among equally wide ones the
  // first is taken.
  int widest = 0;
  for (int c = 1; c < ColCount(); ++c)
    if (ColWidths(c) > ColWidths(widest)) widest = c;
  SetColWidths(widest, ColWidths(widest) + rest);
}

// ---- running numbers --------------------------------------------------------------------------------

void TAdvStringGrid::AutoNumberCol(int ACol) {
  if (RowCount() <= 0) return;
  const int fixed = GetFixedRowsEx(), last = RowCount() - 1 - FFixedFooters;
  // Skipped rows still count: with one fixed row, a base of 0 and a skip of 2, numbering begins in
  // row 3 with the number 3. Reversed, the numbers grow upwards and the skipped rows lie at the
  // bottom: with 6 rows and no footer, row 3 gets 3, row 2 gets 4 and row 1 gets 5. Fixed footers
  // are left out.
  for (int r = fixed + FAutoNumberSkip; r <= last; ++r) {
    const int n = r - fixed + 1 + FAutoNumberBase;
    SetInts(ACol, FAutoNumberReverse ? last - r + fixed : r, n);
  }
}

void TAdvStringGrid::AutoNumberRow(int ARow) {
  if (ColCount() <= 0) return;
  const int fixed = GetFixedColsEx(), last = ColCount() - 1 - FFixedRightCols;
  // The same count runs along the row, with the fixed columns on the left and FFixedRightCols on
  // the right left out.
  for (int c = fixed + FAutoNumberSkip; c <= last; ++c) {
    const int n = c - fixed + 1 + FAutoNumberBase;
    SetInts(FAutoNumberReverse ? last - c + fixed : c, ARow, n);
  }
}

// ---- exchanging columns and rows --------------------------------------------------------------------

// The scratch list holds the references only: a property object dropped by one slot stays the
// grid's until the other slot takes it back, so nothing is freed or counted twice.
void TAdvStringGrid::SwapColumns(int ACol1, int ACol2) {
  TStringList scratch;
  scratch.Assign(Cols(ACol1));
  Cols(ACol1)->Assign(Cols(ACol2));
  Cols(ACol2)->Assign(&scratch);
  // Both widths are read before either is set, or the second column would get its own width back.
  const int w1 = ColWidths(ACol1), w2 = ColWidths(ACol2);
  SetColWidths(ACol1, w2);
  SetColWidths(ACol2, w1);
  // The sort column follows its content, so the sort mark stays with the data it belongs to.
  if (FSortSettings->GetColumn() == ACol1)
    FSortSettings->SetColumn(ACol2);
  else if (FSortSettings->GetColumn() == ACol2)
    FSortSettings->SetColumn(ACol1);
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* item = FCellControls->GetControl(i);
    // The second test must be an else: an item just moved to ACol2 would otherwise be moved
    // straight back.
    if (item->X == ACol1)
      item->X = ACol2;
    else if (item->X == ACol2)
      item->X = ACol1;
  }
  CellControlsUpdate();
}

void TAdvStringGrid::SwapRows(int ARow1, int ARow2) {
  TStringList scratch;
  scratch.Assign(Rows(ARow1));
  Rows(ARow1)->Assign(Rows(ARow2));
  Rows(ARow2)->Assign(&scratch);
  // Heights travel with the content; both are read first, as the first assignment overwrites one
  // of them.
  const int h1 = RowHeights(ARow1), h2 = RowHeights(ARow2);
  SetRowHeights(ARow1, h2);
  SetRowHeights(ARow2, h1);
  // The control list keeps real rows.
  const int real1 = RemapRowInv(ARow1), real2 = RemapRowInv(ARow2);
  for (int i = 0; i < FCellControls->Count(); ++i) {
    // Items are compared with the translated row numbers, not with the arguments, and each is
    // moved at most once.
    TControlItem* item = FCellControls->GetControl(i);
    if (item->Y == real1)
      item->Y = real2;
    else if (item->Y == real2)
      item->Y = real1;
  }
  CellControlsUpdate();
}


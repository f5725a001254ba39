// The floating footer's calculations: the grid's last row receives each column's sum, average,
// count, extreme or custom value over the rows above it.
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellProperties.h"
#include "widgets/gridservices/GridFooters.h"

void TAdvStringGrid::CalcFooter(int ACol) { DoCalcFooter(ACol); }

void TAdvStringGrid::DoCalcFooter(int ACol) {
  const TFloatingFooter* ff = FFloatingFooter.get();
  if (!ff || !ff->GetVisible() || ff->GetFooterStyle() != fsFixedLastRow || !ff->GetEnableCalculation()) return;
  const int from = ACol == -1 ? 0 : ACol;
  const int to = ACol == -1 ? TotalColCount() - 1 : ACol;
  const int hid = ff->GetCalculateHiddenRows() ? NumHiddenRows() : 0;
  const int last = RowCount() - 1;
  const int first = FixedRows() == 0 && FFixedRowAlways ? 1 : FixedRows();
  // Past the shown rows the calculations read real rows, so the hidden ones are taken too.
  const int lastData = last - 1 + hid;
  for (int c = from; c <= to; ++c) {
    if (!HasCellProperties(c, last)) continue;
    switch (GetCellProperties(c, last)->GetFooterCalc()) {
      case acSUM: SetFloats(c, last, ColumnSum(c, first, lastData)); break;
      case acAVG: SetFloats(c, last, ColumnAvg(c, first, lastData)); break;
      case acCOUNT: SetFloats(c, last, last - first + hid); break;
      case acMIN: SetFloats(c, last, ColumnMin(c, first, lastData)); break;
      case acMAX: SetFloats(c, last, ColumnMax(c, first, lastData)); break;
      case acCUSTOM: {
        AnsiString value;
        if (OnFooterCalc) OnFooterCalc(this, c, last + hid, value);
        else if (ff->OnCalcFooter) ff->OnCalcFooter(this, c, last + hid, value);
        SetCellEx(c, last, value);
        break;
      }
      case acNONE:
      case acSPREAD: break;
    }
  }
}

void TAdvStringGrid::CellsLoaded() { CalcFooter(-1); }

void TAdvStringGrid::UpdateCell(int ACol, int) { CalcFooter(ACol); }

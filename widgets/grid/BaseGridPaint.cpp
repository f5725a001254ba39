// The base grid's cell painting frame: background, grid lines inside each cell, the active row and
// merged blocks drawn once per paint pass.
#include "widgets/grid/BaseGrid.h"

#include "widgets/drawing/DrawingRoutines.h"

void TBaseGrid::Paint() {
  TStringGrid::Paint();
  ++FPaintPass;
}

void TBaseGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  TCanvas* c = Canvas();
  if (FLastRowIsFooter && ARow == RowCount() - 1) {
    c->Brush()->SetColor(Color());
    c->Pen()->SetColor(Color());
    c->FillRect(ARect);
    return;
  }
  TGridRect block;
  const bool inBlock = ShownBlock(ACol, ARow, block);
  if (inBlock && (block.Left != ACol || block.Top != ARow)) {
    // A block is drawn whole through the first of its cells that this paint meets, as its first
    // shown cell (its base cell may be hidden).
    TCellProperties* first = Props(RealColOf(block.Left), block.Top);
    if (!first || first->GetPaintPass() == FPaintPass) return;
    first->SetPaintPass(FPaintPass);
    DrawCell(block.Left, block.Top, ARect, AState);
    return;
  }
  // Drawn here whole: the block's other cells in view need not draw it again in this pass.
  if (inBlock)
    if (TCellProperties* p = Props(RealColOf(ACol), ARow)) p->SetPaintPass(FPaintPass);
  if (IsFixed(ACol, ARow)) {
    AState.Include(gdFixed);
    AState.Exclude(gdSelected);
  }
  TRect r = CellRect(ACol, ARow);

  // A block partly scrolled under the fixed cells must not paint over them.
  const int fw = ACol >= FixedCols() ? FixedColsWidth() : 0;
  const int fh = ARow >= FixedRows() ? FixedRowsHeight() : 0;
  HRGN clip = nullptr;
  const bool underFixedCols = ACol >= FixedCols() && FixedCols() > 0 && r.left < fw;
  const bool underFixedRows = ARow >= FixedRows() && FixedRows() > 0 && r.top < fh;
  if (underFixedCols || underFixedRows) {
    clip = CreateRectRgn(fw, fh, Width(), Height());
    SelectClipRgn(c->Handle(), clip);
  }
  try {
    c->Pen()->SetWidth(1);
    c->SetFont(Font());
    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool ww = FWordWrap;
    TCellGradientDirection gd = GradientVertical;
    GetVisualProperties(ACol, ARow, AState, false, true, true, c->Brush(), colorTo, mirror, mirrorTo, c->Font(), ha, va,
                        ww, gd);
    c->Pen()->SetColor(c->Brush()->GetColor());
    if (FActiveRowShow && ARow == Row() && !(ACol == Col() && FShowSelection))
      c->Brush()->SetColor(FActiveRowColor);
    c->Pen()->SetColor(c->Brush()->GetColor());

    if (colorTo == clNone) {
      c->Rectangle(r);
    } else if (mirrorTo == clNone) {
      DrawGradient(c, c->Brush()->GetColor(), colorTo, 64, r, gd == GradientHorizontal);
    } else {
      DrawVistaGradient(c, r, c->Brush()->GetColor(), colorTo, mirror, mirrorTo, true, clNone, false, true);
    }

    const bool fixed = AState.Contains(gdFixed);
    int w;
    if (fixed) {
      c->Pen()->SetColor(FGridFixedLineColor);
      c->Pen()->SetWidth(1);
      w = 1;
    } else {
      if (FGridLineWidthValue > 0) c->Pen()->SetColor(FGridLineColor);
      c->Pen()->SetWidth(FGridLineWidthValue);
      w = (FGridLineWidthValue + 1) / 2;
    }
    const TGridOptions o = GetOptions();
    if (!(ACol == 0 && HasNodes()) &&
        ((o.Contains(goHorzLine) && !fixed) || (o.Contains(goFixedHorzLine) && fixed))) {
      c->MoveTo(r.left - w + 1, r.bottom - w);
      c->LineTo(r.right - w + 1, r.bottom - w);
    }
    if ((o.Contains(goVertLine) && !fixed) || (o.Contains(goFixedVertLine) && fixed)) {
      if (UseRightToLeftAlignment()) {
        c->MoveTo(r.right - w + 1, r.bottom - w);
        c->LineTo(r.right - w + 1, r.top - w);
      } else {
        c->MoveTo(r.right - w, r.bottom - w);
        c->LineTo(r.right - w, r.top - w);
      }
    }
    const int shrink = fixed ? 1 : FGridLineWidthValue;
    r = TRect(r.left + shrink, r.top + shrink, r.right - shrink, r.bottom - shrink);
    DrawGridCell(c, ACol, ARow, r, AState);
  } catch (...) {
    if (clip) {
      SelectClipRgn(c->Handle(), nullptr);
      DeleteObject(clip);
    }
    throw;
  }
  if (clip) {
    SelectClipRgn(c->Handle(), nullptr);
    DeleteObject(clip);
  }
}

void TBaseGrid::DrawGridCell(TCanvas* ACanvas, int ACol, int ARow, TRect ARect, TGridDrawState) {
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextRect(ARect, GetCellEx(ACol, ARow), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

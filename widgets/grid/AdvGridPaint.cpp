// The string grid's cell painting: the look a cell resolves to (fonts, colours, selection,
// alignment) and the drawing of one cell in its fixed order: fixed-cell gradients per look, row
// indicator, modified mark, always-visible buttons, the text, borders, look edges, the user's
// draw events and the focus rectangle.
#include <algorithm>

#include "widgets/drawing/AdvXPVS.h"
#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/grid/AdvGrid.h"

namespace {

// Rows here are display rows. With 10 rows, 1 fixed row and 1 footer, rows 1 to 8 pass.
bool IsNormalCellRow(const TAdvStringGrid* g, int ARow) {
  return ARow >= g->FixedRows() && ARow < g->RowCount() - g->GetFixedFooters();
}

// Keeps the canvas pen as it was however the drawing in between ends.
class TPenKeeper {
 public:
  // The pen is copied by value, so the canvas must outlive the keeper, whose destructor writes the
  // copy back.
  explicit TPenKeeper(TCanvas* C) : FCanvas(C) { FSaved.Assign(C->Pen()); }
  ~TPenKeeper() { FCanvas->Pen()->Assign(&FSaved); }
  // A copied keeper would write its saved pen back a second time, at the end of its own scope.
  TPenKeeper(const TPenKeeper&) = delete;
  TPenKeeper& operator=(const TPenKeeper&) = delete;

 private:
  TCanvas* FCanvas;
  TPen FSaved;
};

// Leaves the pen position at X2, Y2 and the colour set. DrawFixedEdges relies on both when it
// follows a call with a bare LineTo.
void Line(TCanvas* C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

}  // namespace

// ---- the look of a cell --------------------------------------------------------------------------------

bool TAdvStringGrid::CellIsFixed(int ACol, int ARow) {
  return ACol < FixedCols() || ARow < FixedRows() || IsFixed(ACol, ARow);
}

// Builds the look in layers, each overriding the one before: base font, the cell's own properties,
// band or fixed colour, the fixed-cell override, the colour hook, then the selection. WW and GD
// are in-out: without a properties object they keep what the caller put in, apart from the
// selected case for GD and the wrap hook for WW. AState is changed for the caller too.
void TAdvStringGrid::GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select,
                                         bool Remap, TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor,
                                         TColor& AMirrorColorTo, TFont* AFont, TAlignment& HA, TVAlignment& VA,
                                         bool& WW, TCellGradientDirection& GD) {
  // rc serves the lookups of cell data, while ACol stays the display column for tests of position
  // and selection.
  const int rc = Remap ? RemapCol(ACol) : ACol;
  const bool fixedPlace = ACol < FixedCols() || ARow < FixedRows();
  if (Print && !FPrintSettings->GetUseDisplayFont())
    AFont->Assign(fixedPlace ? FPrintSettings->GetFixedFont() : FPrintSettings->GetFont());
  else
    AFont->Assign(fixedPlace ? FFixedFont.get() : Font());

  // clNone stands for "not set yet": only a cell that still has it below gets a band, grid or
  // fixed colour.
  TColor brush = clNone;
  AColorTo = clNone;
  AMirrorColor = clNone;
  AMirrorColorTo = clNone;
  if (const TCellProperties* p = LookProps(rc, ARow)) {
    brush = p->GetBrushColor();
    // The font parts override one by one, and only when set. An empty style set therefore keeps
    // the base font's style and cannot switch its bold off.
    if (p->GetFontColor() != clNone) AFont->SetColor(p->GetFontColor());
    if (!p->GetFontStyle().Empty()) AFont->SetStyle(p->GetFontStyle());
    if (p->GetFontSize() != 0) AFont->SetSize(p->GetFontSize());
    if (!p->GetFontName().empty()) AFont->SetName(p->GetFontName());
    WW = p->GetWordWrap();
    AColorTo = p->GetBrushColorTo();
    GD = p->GetGradientDirection();
  }
  if (AState.Contains(gdSelected)) GD = GradientVertical;

  if (brush == clNone) {
    brush = Color();
    // The period > 0 test comes before the modulo and guards it against division by zero. With 1
    // fixed row, a period of 3 and a primary length of 2, rows 1 and 2 give 0 and 1 (primary), row
    // 3 gives 2 (secondary), and row 4 starts again at 0.
    const int period = FBands->Period();
    if (FBands->GetActive() && (!Print || FBands->GetPrint()) && rc >= FixedCols() &&
        rc < TotalColCount() - FFixedRightCols && IsNormalCellRow(this, ARow) && period > 0)
      brush = (ARow - FixedRows()) % period < FBands->GetPrimaryLength() ? FBands->GetPrimaryColor()
                                                                         : FBands->GetSecondaryColor();
    // Runs after the bands so that headers, right-hand fixed columns and footers win over them.
    if (fixedPlace || ACol >= ColCount() - FFixedRightCols || ARow >= RowCount() - FFixedFooters)
      brush = GetFixedColor();
  }
  // A cell declared fixed by GetCellFixed or IsFixed loses even its own brush colour and font on
  // screen, and the selection blocks below pass it over by the same flag. Printing keeps the
  // cell's own look.
  bool fixed = false;
  GetCellFixed(rc, ARow, fixed);
  fixed = fixed || IsFixed(ACol, ARow);
  if (fixed && !Print) {
    brush = GetFixedColor();
    AFont->Assign(FFixedFont.get());
    AState.Include(gdFixed);
  }
  // The brush has to be filled before the colour hook is called, which receives the brush and font
  // as resolved so far. The selection comes later and can still replace both.
  ABrush->SetColor(brush);

  if (Print) GetCellPrintColor(rc, ARow, AState, ABrush, AFont);
  else GetCellColor(rc, ARow, AState, ABrush, AFont);

  auto takeSelection = [&] {
    // Without a selection colour the cell keeps its own, unless it shows the selection unfocused.
    if (FSelectionColor != clNone) ABrush->SetColor(FSelectionColor);
    else if (!AState.Contains(gdFocused)) ABrush->SetColor(clHighlight);
    // The gradient colours are replaced even when the selection has clNone for them, so none of
    // the cell's own gradient end colour is left under the selection.
    AColorTo = FSelectionColorTo;
    AMirrorColor = FSelectionMirrorColor;
    AMirrorColorTo = FSelectionMirrorColorTo;
    if (FSelectionTextColor != clNone) AFont->SetColor(FSelectionTextColor);
  };
  const bool disjunctRows = FMouseActions->GetDisjunctRowSelect();
  const bool disjunctCols = FMouseActions->GetDisjunctColSelect();
  // These two blocks need Select. A caller passing false gets selection colours only from
  // gdSelected together with FPlainDisjunctClick, or from the disjunct cell list.
  if (!Print && FShowSelection && !fixed) {
    const bool normal = ACol >= FixedCols() && IsNormalCellRow(this, ARow);
    if (disjunctRows && normal && Select) {
      // Row flags are indexed by RowSelectKey rather than by display row. A key outside the vector
      // counts as unmarked, so the vector may be shorter than the grid.
      const int key = RowSelectKey(ARow);
      const bool marked = key >= 0 && key < static_cast<int>(FRowSelectFlags.size()) &&
                          FRowSelectFlags[static_cast<std::size_t>(key)] != 0;
      // Under FPlainDisjunctClick the current row's mark does not count here, while an unmarked
      // row does if the state already says selected. Without it, the mark alone decides.
      if ((marked && !(FPlainDisjunctClick && ARow == Row())) ||
          (FPlainDisjunctClick && !marked && AState.Contains(gdSelected))) {
        takeSelection();
        // The set is replaced, not extended, so gdFocused goes as well. This must follow
        // takeSelection, which still reads gdFocused to choose whether clHighlight applies.
        AState = TGridDrawState{gdSelected};
      }
    }
    // Unlike the rows, column flags are indexed directly by display column.
    if (disjunctCols && normal && Select) {
      const bool marked = ACol < static_cast<int>(FColSelectFlags.size()) &&
                          FColSelectFlags[static_cast<std::size_t>(ACol)] != 0;
      if ((marked && !(FPlainDisjunctClick && ACol == Col())) ||
          (FPlainDisjunctClick && !marked && AState.Contains(gdSelected))) {
        takeSelection();
        AState = TGridDrawState{gdSelected};
      }
    }
  }
  if (FShowSelection &&
      ((!Print && !fixed && Select && !disjunctRows && !disjunctCols && IsSelected(ACol, ARow)) ||
       (AState.Contains(gdSelected) && FPlainDisjunctClick))) {
    takeSelection();
    AState.Include(gdSelected);
  }
  // Has the last word on the selection and does not depend on FShowSelection. The current cell,
  // when it is not in the list, goes back to the plain grid colour and font colour, whatever band
  // or own colour it had.
  if (FMouseActions->GetDisjunctCellSelect()) {
    if (std::find(FSelectedCellList.begin(), FSelectedCellList.end(), TPoint(ACol, ARow)) != FSelectedCellList.end()) {
      takeSelection();
      AState.Include(gdSelected);
    } else if (ACol == Col() && ARow == Row()) {
      AState.Exclude(gdSelected);
      ABrush->SetColor(Color());
      AFont->SetColor(Font()->GetColor());
    }
  }

  GetCellWordWrap(rc, ARow, WW);
  // One value carries both alignments: the low byte is horizontal, the high byte vertical. 0x0201
  // gives 1 for HA and 2 for VA.
  const unsigned short align = GetCellAlignment(rc, ARow);
  HA = static_cast<TAlignment>(align & 0xFF);
  VA = static_cast<TVAlignment>(align >> 8);
}

// ---- one cell ------------------------------------------------------------------------------------------

bool TAdvStringGrid::IsHoveredFixedCell(int ACol, int ARow) const {
  if (Designing() || FHoverFixedCells == hfNone) return false;
  const bool moving = GridState() == gsColMoving;
  // During a column move the header at FMoveIndex counts as hovered wherever the mouse is, so this
  // comes before the FHoverCell test.
  if (moving) return ACol == FMoveIndex && ARow < FixedRows();
  if (FHoverCell != TPoint(ACol, ARow)) return false;
  // The corner cells, fixed both by row and by column, qualify in all three modes.
  switch (FHoverFixedCells) {
    case hfAll: return ACol < FixedCols() || ARow < FixedRows();
    case hfFixedRows: return ARow < FixedRows();
    case hfFixedColumns: return ACol < FixedCols();
    default: return false;
  }
}

// The first case that fits paints the cell: hovered, header of the active cell, sorted column,
// then the ordinary gradient. R is the caller's working rectangle, so every shift made here also
// moves the text and what is drawn after it.
void TAdvStringGrid::DrawFixedBackground(TCanvas* C, int ACol, int ARow, TRect& R) {
  if (FLook == glVista) {
    R.left -= 1;
    R.top -= 1;
    R.bottom -= 1;
  }
  const TFixedGradientColors& n = FFixedGradient;
  const TFixedGradientColors& h = FFixedGradientHover;
  const TFixedGradientColors& d = FFixedGradientDown;
  auto fill = [C](const TRect& Area, const TFixedGradientColors& G, TColor Border, bool SideLines) {
    DrawVistaGradient(C, Area, G.From, G.To, G.MirrorFrom, G.MirrorTo, true, Border, SideLines, true);
  };
  if (IsHoveredFixedCell(ACol, ARow)) {
    R.right += 1;
    R.bottom += 1;
    const bool down = FLeftButtonHeld || GridState() == gsColMoving;
    if (FControlLook->GetFixedDropDownButton()) {
      // The right 16 pixels form the button. With R from 0 to 100 the rest covers 0 to 84, the
      // button 84 to 100, and the triangle sits at x 92. Only the pressed part takes the down
      // colours.
      const TRect button(R.right - 16, R.top, R.right, R.bottom);
      const TRect rest(R.left, R.top, R.right - 16, R.bottom);
      const bool buttonDown = FLeftButtonHeld && FDropDownPressed;
      const bool restDown = FLeftButtonHeld && !FDropDownPressed;
      fill(rest, restDown ? d : h, restDown ? d.Border : h.Border, false);
      fill(button, buttonDown ? d : h, buttonDown ? d.Border : h.Border, false);
      Line(C, down ? d.Border : h.Border, R.right - 16, R.top, R.right - 16, R.bottom);
      DrawTriangle(C, R.right - 8, R.top + 8, clBlack);
      // Takes the button's room away from the caller so the text stays off it. It comes last
      // because the drawing above measures from the old right edge.
      R.right -= 16;
    } else {
      fill(R, down ? d : h, down ? d.Border : h.Border, false);
    }
    return;
  }
  const int rc = RemapCol(ACol);
  // Only the innermost headers light up. With one fixed row and one fixed column and the current
  // cell at column 3, row 5, these are column 0 of row 5 and column 3 of row 0.
  if (FActiveCellShow && ((ARow == Row() && FixedCols() > 0 && ACol == FixedCols() - 1) ||
                          (ACol == Col() && ARow == FixedRows() - 1))) {
    DrawVistaGradient(C, R, FActiveCellColor, FActiveCellColorTo, clNone, clNone, true, clNone, false, true);
    return;
  }
  const TSortSettings* s = FSortSettings.get();
  // The sort column is compared with the remapped rc, not the display column, and only the lowest
  // header row is coloured. A column of -1 or a header colour of clNone turns this off.
  if (s->GetColumn() != -1 && s->GetHeaderColor() != clNone && rc == s->GetColumn() && ARow == FixedRows() - 1 &&
      (ACol >= FixedCols() || s->GetFixedCols())) {
    DrawVistaGradient(C, R, s->GetHeaderColor(), s->GetHeaderColorTo(), s->GetHeaderMirrorColor(),
                      s->GetHeaderMirrorColorTo(), true, clNone, false, true);
    return;
  }
  if (FLook == glVista) fill(R, n, clWhite, true);
  else fill(R, n, clNone, false);
}

// The glKDR, glXP and glSoft looks grow R by a pixel at the left, top and right. DrawGridCell uses
// the grown rectangle for the graphic, the draw events and the focus rectangle.
void TAdvStringGrid::DrawFixedEdges(TCanvas* C, TRect& R) {
  const TColor dark = DarkenColor(GetFixedColor());
  const TGridOptions o = GetOptions();
  switch (FLook) {
    case glClassic: {
      RECT e = R;
      DrawEdge(C->Handle(), &e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
      e = R;
      DrawEdge(C->Handle(), &e, BDR_RAISEDINNER | BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
      Line(C, clBlack, R.right - 1, R.top, R.right - 1, R.bottom - 1);
      // Continues from the corner where Line stopped. LineTo leaves out its end pixel, so aiming
      // at left - 1 still covers the pixel at left.
      C->LineTo(R.left - 1, R.bottom - 1);
      break;
    }
    case glKDR:
    case glXP:
    case glSoft:
      R = TRect(R.left - 1, R.top - 1, R.right + 1, R.bottom);
      if (o.Contains(goFixedHorzLine)) {
        Line(C, dark, R.left, R.bottom - 1, R.right - 1, R.bottom - 1);
        // Drawn from right to left so that it ends in the top left corner, where the next LineTo
        // goes on down the left side.
        Line(C, clWhite, R.right, R.top + 1, R.left + 1, R.top + 1);
        C->LineTo(R.left + 1, R.bottom - 1);
      }
      if (FLook == glSoft && o.Contains(goFixedVertLine)) {
        Line(C, dark, R.right - 2, R.top, R.right - 2, R.bottom - 1);
        Line(C, clWhite, R.right - 1, R.top, R.right - 1, R.bottom - 1);
      }
      break;
    default:
      break;
  }
}

void TAdvStringGrid::DrawCellBorders(TCanvas* C, int ARealCol, int ARow, const TRect& R) {
  // Must come before GetCellBorder, which is handed the canvas pen itself. The early return below
  // also restores the pen through it.
  TPenKeeper keep(C);
  TCellBorders borders;
  GetCellBorder(ARealCol, ARow, C->Pen(), borders);
  if (borders.Empty()) return;
  TPen left, top, right, bottom;
  // Each side starts from the same pen, so a handler need only change the sides that differ.
  for (TPen* p : {&left, &top, &right, &bottom}) p->Assign(C->Pen());
  if (OnGetCellBorderProp) OnGetCellBorderProp(this, ARow, ARealCol, &left, &top, &right, &bottom);
  // Moves the strokes inwards by half the pen width, rounded up: widths 1 and 2 give 1, width 3
  // gives 2. The common pen is measured, not the four a handler may have changed.
  const int half = (C->Pen()->GetWidth() + 1) / 2;
  const TGridOptions o = GetOptions();
  TRect b = R;
  if (o.Contains(goVertLine)) {
    b.left += half;
    b.right -= half;
  }
  if (o.Contains(goHorzLine)) {
    b.top += half;
    b.bottom -= half;
  }
  const int lw = GetGridLineWidth();
  auto stroke = [C](TPen* Pen, int X1, int Y1, int X2, int Y2) {
    C->Pen()->Assign(Pen);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  if (borders.Contains(cbLeft)) stroke(&left, b.left, b.top, b.left, b.bottom);
  if (borders.Contains(cbRight)) stroke(&right, b.right - 1, b.top, b.right - 1, b.bottom);
  if (borders.Contains(cbTop)) {
    // With grid lines the top border moves up by their width. For a top of 100, goHorzLine, and a
    // pen and grid line of width 1, b.top is 101 and y is 100.
    const int y = lw > 0 ? b.top - lw : b.top + 1;
    stroke(&top, b.left, y, b.right, y);
  }
  if (borders.Contains(cbBottom)) stroke(&bottom, b.left - lw - 1, b.bottom - 1, b.right, b.bottom - 1);
}

// ARect stays as given, while r shrinks as the indicator and buttons take their room, and
// DrawCellText gets what is left. AState is a local copy that GetVisualProperties may change, and
// the text, the graphic and the draw events see the changed state.
void TAdvStringGrid::DrawGridCell(TCanvas* ACanvas, int ACol, int ARow, TRect ARect, TGridDrawState AState) {
  TCanvas* c = ACanvas;
  SetCtl3D(!FFlat);
  const int rc = RemapCol(ACol);
  bool ww = FWordWrapEx;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  TCellGradientDirection gd = GradientVertical;
  GetVisualProperties(ACol, ARow, AState, false, false, true, c->Brush(), colorTo, mirror, mirrorTo, c->Font(), ha,
                      va, ww, gd);
  TCellGraphicDetails graphic;
  TCellGraphic* cellGraphic = GetGraphicDetails(rc, ARow, graphic);
  // The node button and its tree take the room of the row's level.
  if (rc == 0 && cellGraphic && cellGraphic->GetCellType() == ctNode && HasCellProperties(0, ARow))
    graphic.Width = StyledProps(0, ARow)->GetNodeLevel() * 12 + 4;

  if (AState.Contains(gdSelected) && !AState.Contains(gdFocused) && FSelectionColor == clNone)
    c->Brush()->SetColor(clHighlight);
  // GetVisualProperties assigns the canvas font afresh for each cell, so the zoom does not add up
  // from cell to cell. Size 8 with zoom 2 gives 10.
  if (FZoomLevel != 0) c->Font()->SetSize(c->Font()->GetSize() + FZoomLevel);
  // Taken after selection and zoom have settled the colours. The steps below that repaint the
  // brush put it back from here, so that the text does not inherit a button's or mark's colour.
  const TCellPaintColors saved{c->Brush()->GetColor(), c->Font()->GetColor()};

  const bool fixed = CellIsFixed(ACol, ARow);
  TRect r = ARect;
  if (fixed && !FFlat && (FLook == glKDR || FLook == glXP || FLook == glVista)) DrawFixedBackground(c, ACol, ARow, r);

  int indicatorWidth = 0;
  if (rc == 0 && ARow == Row() && FixedCols() > 0 && !FRowIndicator->Empty()) {
    TBitmap* b = FRowIndicator.get();
    int y = r.top;
    // Placed by the grid's own vertical alignment, not the cell's va. A 12 pixel bitmap in a 20
    // pixel cell starts 4 pixels down.
    if (FVAlignment == vtaCenter) y = r.top + (r.Height() - b->Height()) / 2;
    else if (FVAlignment == vtaBottom) y = r.bottom - b->Height();
    DrawBitmapTransp(c, b, c->Brush()->GetColor(), TRect(r.left + 2, y, r.left + 2 + b->Width(), y + b->Height()));
    indicatorWidth = b->Width();
    r.left += indicatorWidth + 2;
  }

  if (fixed && !FFlat && FLook == glListView) {
    if (FIsThemed) {
      r = TRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
      const bool inside = FHoverCell == TPoint(ACol, ARow);
      const int state = inside && FLeftButtonHeld ? 3 : inside ? 2 : 1;
      // If no theme handle is returned, the themed background is left out and only the white top
      // line is drawn.
      if (HTHEME theme = AdvXPVS::OpenThemeData(Handle(), u"header")) {
        RECT tr = r;
        AdvXPVS::DrawThemeBackground(theme, c->Handle(), 1, state, &tr, nullptr);
        AdvXPVS::CloseThemeData(theme);
      }
      Line(c, clWhite, r.left, r.top, r.right, r.top);
    } else {
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(r);
      c->Brush()->SetColor(clWhite);
      c->FrameRect(r);
      c->Brush()->SetColor(saved.Brush);
    }
  }

  if (ACol == 0 && FShowModified->GetEnabled() && GetRowModified(ARow)) {
    c->Brush()->SetColor(FShowModified->GetColor());
    c->FillRect(TRect(r.right - 4, r.top, r.right, r.bottom));
    c->Brush()->SetColor(saved.Brush);
  }

  if (!fixed) {
    const bool themed = FIsThemed && FIsComCtl6;
    // Each button takes 16 pixels off the right. A cell from 0 to 100 with both has its text end
    // at 68.
    if (FControlLook->GetDropDownAlwaysVisible() && HasCombo(rc, ARow)) {
      DrawComboButton(c, Handle(), r, themed);
      r.right -= 16;
      c->Brush()->SetColor(saved.Brush);
    }
    if (FControlLook->GetSpinButtonsAlwaysVisible() && HasSpinEdit(rc, ARow)) {
      DrawSpinButtons(c, Handle(), r, themed);
      r.right -= 16;
      c->Brush()->SetColor(saved.Brush);
    }
  }

  // An outside object that paints the background goes under the text.
  auto* background = cellGraphic && cellGraphic->GetCellType() == ctInterface
                         ? dynamic_cast<ICellGraphic*>(cellGraphic->CellContent)
                         : nullptr;
  // Content of another type has already become null through the cast. An object that is not a
  // background is left to DrawCellGraphic, after the text.
  if (background && !background->IsBackground()) background = nullptr;
  if (background)
    background->Draw(c, TRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1), rc, ARow,
                     AState.Contains(gdSelected), this);

  const int textWidth = DrawCellText(c, ACol, ARow, r, AState, ha, va, ww, graphic, saved);

  // Gives back the room taken by buttons at the right, so that borders, edges and graphics use the
  // cell's full width again.
  r.right = ARect.right;
  c->Brush()->SetColor(saved.Brush);
  c->Font()->SetColor(saved.Font);
  r = TRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
  DrawCellBorders(c, rc, ARow, r);
  if (indicatorWidth > 0) r.left -= indicatorWidth;

  {
    TPenKeeper keep(c);
    if (fixed && !FFlat) DrawFixedEdges(c, r);
    // DrawFixedEdges is skipped for a flat grid, so the right-hand fixed columns get their
    // separating lines here.
    if (FFlat && FFixedRightCols > 0 && ACol >= ColCount() - FFixedRightCols) {
      const TGridOptions o = GetOptions();
      const TColor gray = TColor(0x808080);
      if (o.Contains(goFixedHorzLine)) {
        Line(c, gray, r.left - 1, r.top - 1, r.right + 1, r.top - 1);
        Line(c, gray, r.left - 1, r.bottom, r.right + 1, r.bottom);
      }
      if (o.Contains(goFixedVertLine) && FLook != glClassic) {
        Line(c, gray, r.left - 1, r.top - 1, r.left - 1, r.bottom + 1);
        Line(c, gray, r.right, r.top - 1, r.right, r.bottom + 1);
      }
    }
  }

  if (rc == 0) {
    // DrawTreeLines sets the pen's colour, width and style. It gets ARect rather than r, so the
    // indicator and buttons do not shift the lines.
    TPenKeeper keep(c);
    // Mirrored with the node buttons for right-to-left reading.
    if (UseRightToLeftAlignment())
      DrawMirrored(c, ARect, [&](TCanvas* M, const TRect& MR) { DrawTreeLines(M, ARow, MR); });
    else
      DrawTreeLines(c, ARow, ARect);
  }
  // A background object has been drawn under the text already; drawing it again here would cover
  // that text.
  if (cellGraphic && !background) DrawCellGraphic(c, ACol, ARow, r, cellGraphic, graphic, ha, va, textWidth, AState);

  const int lw = GetGridLineWidth();
  // Handlers receive the real column, not the display column. They run after the grid's own
  // drawing and can paint over it, with OnCustomCellDraw after OnDrawCell.
  if (OnDrawCell) OnDrawCell(this, rc, ARow, TRect(r.left + 1, r.top + 1, r.right - lw, r.bottom - lw), AState);
  if (OnCustomCellDraw) OnCustomCellDraw(this, c, rc, ARow, AState, r, false);

  // Comparing the base cell lets any cell whose base is the current cell take the focus rectangle.
  // It is drawn last so that nothing covers it.
  if (!FHideFocusRect && !GetOptions().Contains(goRowSelect) && Focused() &&
      BaseCell(ACol, ARow) == TPoint(Col(), Row())) {
    // Wider grid lines push the frame outwards. A width of 1 gives left, top, right - 1, bottom -
    // 1; a width of 2 gives left - 1, top - 1, right, bottom.
    const TRect f(r.left - (lw - 1), r.top - (lw - 1), r.right + (lw - 1) - 1, r.bottom + (lw - 1) - 1);
    c->DrawFocusRect(f);
  }
}

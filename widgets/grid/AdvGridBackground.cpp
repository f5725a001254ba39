// What the grid paints outside the cell contents: the frame round an open editor, the background
// picture or gradient outside the cells and its slice inside each cell, and the one-pixel window
// frame of the 3D looks.
#include <algorithm>

#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/GridLookSettings.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

// Copies the part of the picture whose top-left corner stands at Origin that lies inside Clip.
void BlitClipped(TCanvas* C, TBitmap* B, TPoint Origin, const TRect& Clip) {
  // The copied area is the overlap of the picture and Clip. If they don't meet, the width or
  // height comes out zero or negative and nothing is copied.
  const int left = std::max(Clip.left, Origin.x), top = std::max(Clip.top, Origin.y);
  const int right = std::min(Clip.right, Origin.x + B->Width()), bottom = std::min(Clip.bottom, Origin.y + B->Height());
  if (right <= left || bottom <= top) return;
  // The source point is the overlap's corner measured from Origin. With Origin.x at -5 and
  // Clip.left at 0, the copy starts at target column 0 and picture column 5.
  BitBlt(C->Handle(), left, top, right - left, bottom - top, B->Canvas()->Handle(), left - Origin.x, top - Origin.y,
         SRCCOPY);
}

// Pictures laid edge to edge from Start (which may lie before Clip), cut at Clip's edges.
void Tile(TCanvas* C, TBitmap* B, TPoint Start, const TRect& Clip) {
  const int w = B->Width(), h = B->Height();
  // A picture without width or height would leave the loops below with a step of zero, and they
  // would not end.
  if (w <= 0 || h <= 0) return;
  SetBkMode(C->Handle(), TRANSPARENT);
  for (int y = Start.y; y < Clip.bottom; y += h) {
    // Rows and columns that end before Clip are stepped over, so Start can lie far outside without
    // costing copies.
    if (y + h <= Clip.top) continue;
    for (int x = Start.x; x < Clip.right; x += w)
      if (x + w > Clip.left) BlitClipped(C, B, TPoint(x, y), Clip);
  }
}

}  // namespace

void TAdvStringGrid::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->SetStyle(psSolid);
  // The cells are painted first, because the editor frame and the background below are drawn on
  // top of that result.
  TBaseGrid::Paint();
  const bool editorShown = (InplaceEditor() && InplaceEditor()->Visible()) ||
                           (FActiveEditControl && FActiveEditControl->Visible());
  if (editorShown) {
    const TGridOptions o = GetOptions();
    const bool lines = GetGridLineWidth() >= 1 && (o.Contains(goHorzLine) || o.Contains(goVertLine));
    // With grid lines showing, the frame takes their colour and looks like part of them. Without
    // lines it takes the grid's own colour.
    c->Pen()->SetColor(lines ? GetGridLineColor() : Color());
    const TBrushStyle keep = c->Brush()->GetStyle();
    // A clear brush makes Rectangle draw the outline alone. A filled one would paint over the
    // cell. The former style is put back afterwards.
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(CellRect(Col(), Row()));
    c->Brush()->SetStyle(keep);
  }
  c->Pen()->SetColor(clBlack);
  // This is a coarse test that there is a picture or a second gradient colour. PaintBackground
  // decides whether the display mode can use it.
  if (!FBackGround->GetBitmap()->Empty() || FBackGround->GetColorTo() != clNone) PaintBackground();
}

void TAdvStringGrid::PaintBackground() {
  TBackGround* bg = FBackGround.get();
  const TBackGroundDisplay d = bg->GetDisplay();
  const bool gradient = d == bdGradientHorz || d == bdGradientVert;
  if (gradient && bg->GetColorTo() == clNone) return;
  // The row a floating footer reserves shows no cells: it is part of the empty area below them.
  const int lastCol = ColCount() - 1, lastRow = RowCount() - (FLastRowIsFooter && RowCount() > 1 ? 2 : 1);
  // The empty area starts only where the last column is in view. With 5 columns, LeftCol 2 and 3
  // visible, 5 > 4 holds; with 2 visible, 4 > 4 fails and cells reach the right edge.
  const bool colShown = lastCol >= 0 && LeftCol() + VisibleColCount() > lastCol;
  const bool rowShown = lastRow >= 0 && TopRow() + VisibleRowCount() > lastRow;
  if (!colShown && !rowShown) return;
  const TRect client = ClientRect();
  // The region stays null until a strip is added, and this method owns it and deletes it at the
  // end.
  HRGN area = nullptr;
  const auto add = [&](const TRect& r) {
    HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    if (!area) {
      area = part;
      return;
    }
    // The right and bottom strips overlap in the corner, and the union merges them into one clip
    // region. CombineRgn stores the result in area, so part can be deleted.
    CombineRgn(area, area, part, RGN_OR);
    DeleteObject(part);
  };
  if (colShown) {
    // The row is capped at lastRow because TopRow may lie beyond it when the last row belongs to
    // the footer.
    const int right = CellRect(lastCol, std::min(TopRow(), lastRow)).right + 1;
    if (right < client.right) add(TRect(right, client.top, client.right, client.bottom));
  }
  if (rowShown) {
    const int bottom = CellRect(std::min(LeftCol(), lastCol), lastRow).bottom + 1;
    if (bottom < client.bottom) add(TRect(client.left, bottom, client.right, client.bottom));
  }
  // This return matters: selecting a null region removes clipping, and the drawing below would
  // then cover the cells.
  if (!area) return;

  TRect r = client;
  // Visible footers shorten the rectangle, so neither the gradient nor the picture is drawn
  // beneath them.
  if (FSearchFooter && FSearchFooter->GetVisible()) r.bottom -= 32;
  if (FFloatingFooter && FFloatingFooter->GetVisible()) r.bottom -= FFloatingFooter->GetHeight();
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  // Everything below draws over the whole of r, and the clip region keeps it off the cells. The
  // device context keeps its own copy of the region, so area still has to be deleted here.
  SelectClipRgn(dc, area);
  TBitmap* b = bg->GetBitmap();
  if (b->Empty()) {
    if (gradient) DrawGradient(c, bg->GetColor(), bg->GetColorTo(), 128, r, d == bdGradientHorz);
  } else if (d != bdTile) {
    DrawWallPaperFixed(c, r);
  } else if (bg->GetCells() != bcFixed) {
    // The tiling starts at the client corner, or for bcNormal at the first scrolled cell, so the
    // pattern outside follows the cells rather than the fixed ones.
    TPoint start(r.left, r.top);
    if (bg->GetCells() == bcNormal) {
      const TRect first = CellRect(LeftCol(), TopRow());
      start = TPoint(first.left, first.top);
    }
    DrawWallPaperTile(c, TRect(start.x + FXYOffset.x, start.y + FXYOffset.y, r.right, r.bottom));
  }
  // The clip is lifted before returning, since later drawing on the same canvas would otherwise be
  // cut to this area.
  SelectClipRgn(dc, nullptr);
  DeleteObject(area);
}

void TAdvStringGrid::DrawWallPaperFixed(TCanvas* C, const TRect& R) {
  TBitmap* b = FBackGround->GetBitmap();
  if (b->Empty()) return;
  SetBkMode(C->Handle(), TRANSPARENT);
  // The picture's place is given in grid coordinates, not relative to R. Calls for neighbouring
  // cells therefore show adjoining slices of one picture.
  BlitClipped(C, b, TPoint(FBackGround->GetLeft(), FBackGround->GetTop()), R);
}

void TAdvStringGrid::DrawWallPaperTile(TCanvas* C, const TRect& R) {
  // The pattern starts one pixel before R, the same shift DrawCellBackground applies to its tiles.
  Tile(C, FBackGround->GetBitmap(), TPoint(R.left - 1, R.top - 1), R);
}

void TAdvStringGrid::DrawCellBackground(TCanvas* C, int ACol, int ARow, const TRect& R, bool Fixed, bool Selected,
                                        bool Focused) {
  TBackGround* bg = FBackGround.get();
  const TBackGroundCells cells = bg->GetCells();
  // bcNormal leaves fixed cells out and bcFixed leaves normal cells out. Other settings cover
  // both.
  if (Fixed ? cells == bcNormal : cells == bcFixed) return;
  // A selected cell keeps its selection colour. The focused cell is the exception and still gets
  // the background, unless goDrawFocusSelected is set.
  const bool showsSelection =
      Selected && (!Focused || GetOptions().Contains(goDrawFocusSelected)) && FShowSelection;
  if (showsSelection) return;
  // Colours and cell types are looked up by the remapped column, while the tiling further down
  // goes by the displayed column ACol.
  const int rc = RemapCol(ACol);
  const TBackGroundDisplay d = bg->GetDisplay();
  TBitmap* b = bg->GetBitmap();
  if (d == bdGradientHorz || d == bdGradientVert) {
    if (bg->GetColorTo() == clNone) return;
    if (GetColors(rc, ARow) != clNone) {
      // Cells with their own colour keep it, except the cell-object kinds drawn over the background.
      const TCellType t = GetCellType(rc, ARow);
      if (t != ctCheckBox && t != ctDataCheckBox && t != ctRadio && t != ctButton) return;
    }
    if (d == bdGradientVert) {
      // The cell's edge colours are read from a gradient spanning the grid's full height, so cells
      // stacked on each other continue one gradient instead of each restarting it.
      const TColor top = GradientAt(bg->GetColor(), bg->GetColorTo(), 0, Height(), R.top);
      const TColor bottom = GradientAt(bg->GetColor(), bg->GetColorTo(), 0, Height(), R.bottom);
      DrawGradient(C, top, bottom, 128, TRect(R.left, R.top, R.right, R.bottom - 1), false);
    } else {
      const TColor left = GradientAt(bg->GetColor(), bg->GetColorTo(), 0, Width(), R.left);
      const TColor right = GradientAt(bg->GetColor(), bg->GetColorTo(), 0, Width(), R.right);
      DrawGradient(C, left, right, 128, TRect(R.left, R.top, R.right - 1, R.bottom), true);
    }
    return;
  }
  if (b->Empty() || GetColors(rc, ARow) != clNone) return;
  if (d != bdTile) {
    DrawWallPaperFixed(C, R);
    return;
  }
  // The tiling runs on across cells: its phase is the extent of the tiled columns and rows before
  // this cell.
  const int firstCol = cells == bcNormal ? FixedCols() : 0;
  const int firstRow = cells == bcNormal ? FixedRows() : 0;
  const long long dx = TileExtent(FTileCols, firstCol, ACol, false);
  const long long dy = TileExtent(FTileRows, firstRow, ARow, true);
  // Only the remainder matters for the phase. With 250 pixels of columns before the cell and a
  // picture 100 wide, px is 50 and the first copy starts 51 pixels left of the cell. The empty
  // test above rules out a zero divisor.
  const int px = static_cast<int>(dx % b->Width()), py = static_cast<int>(dy % b->Height());
  Tile(C, b, TPoint(R.left - 1 - px, R.top - 1 - py), R);
}

// Sums the widths or heights from First up to but not including Index, carrying on from the last
// call. With First 1 and columns 20 wide, Index 3 gives 40, and Index 4 then adds just one column.
// A new paint pass, another First or a step backwards restarts the sum, so changed sizes are
// picked up.
long long TAdvStringGrid::TileExtent(TTilePhase& Phase, int First, int Index, bool Rows) {
  if (Phase.Pass != PaintPass() || Phase.First != First || Index < Phase.Index) Phase = {PaintPass(), First, First, 0};
  for (; Phase.Index < Index; ++Phase.Index) Phase.Extent += Rows ? RowHeights(Phase.Index) : ColWidths(Phase.Index);
  return Phase.Extent;
}

void TAdvStringGrid::NCPaintProc() {
  if (!HandleAllocated()) return;
  if (FLook != glSoft && FLook != glKDR && FLook != glXP && FLook != glListView && FLook != glVista) return;
  if (GetBorderStyle() == bsNone || FFlat) return;
  // The window's device context includes the border and counts from the window's corner, which a
  // client context does not reach. It has to be released on the way out.
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  const int w = Width(), h = Height();
  // The constant is in blue, green, red order: red 0x7F, green 0x9D, blue 0xB9.
  HBRUSH frame = CreateSolidBrush(FIsThemed ? 0xB99D7F : 0x808080);
  // FrameRect draws a border one pixel wide. The visible frame therefore sits one pixel in, and
  // the outermost ring is painted in the parent's colour to blend with its surroundings.
  RECT inner{1, 1, w - 1, h - 1};
  FrameRect(dc, &inner, frame);
  DeleteObject(frame);
  if (Parent()) {
    HBRUSH outer = CreateSolidBrush(ColorToRGB(Parent()->Color()));
    RECT all{0, 0, w, h};
    FrameRect(dc, &all, outer);
    DeleteObject(outer);
  }
  ReleaseDC(Handle(), dc);
}

void TAdvStringGrid::WMNCPaint(TMessage& Message) {
  // The inherited handling draws the standard border first, and the frame then goes over it.
  TBaseGrid::Dispatch(Message);
  // While updates are held back the frame is not drawn, and the inherited result stands.
  if (FUpdateCount <= 0) {
    NCPaintProc();
    Message.Result = 0;
  }
}

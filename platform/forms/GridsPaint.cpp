// The painting loop: DrawCell for every visible fixed and scrollable cell, the grid lines, the area
// beyond the cells, and the sizing and moving marks.
#include <algorithm>

#include "platform/forms/Grids.h"

namespace {
// One visible column or row along its axis. Start is the client pixel before right-to-left
// mirroring, and Extent leaves out the grid line that follows.
struct Band {
  int Index;
  int Start;
  int Extent;
};
}  // namespace

void TCustomGrid::Paint() {
  TCanvas* c = Canvas();
  TRect clip = c->ClipRect();
  const int cw = ClientWidth(), ch = ClientHeight();
  const bool rtl = UseRightToLeftAlignment();
  const int lw = FGridLineWidth;

  // The visible bands of each axis: fixed ones, then scrollable ones from the first in view.
  auto bands = [this, lw](bool h, int client) {
    // With extents of 64 and a 1-pixel line the bands start at 0, 65 and 130. Each loop stops once
    // pos reaches the client edge, so the last band may be cut off by it.
    std::vector<Band> v;
    int pos = 0;
    int fixed = AxisFixed(h), count = AxisCount(h);
    for (int i = 0; i < fixed && pos < client; ++i) {
      int e = AxisExtent(h, i);
      v.push_back({i, pos, e});
      pos += e + lw;
    }
    for (int i = AxisFirst(h); i < count && pos < client; ++i) {
      int e = AxisExtent(h, i);
      v.push_back({i, pos, e});
      pos += e + lw;
    }
    return std::make_pair(v, std::min(pos, client));
  };
  auto [cols, gridRight] = bands(true, cw);
  auto [rows, gridBottom] = bands(false, ch);

  // Layout is worked out left to right; a rectangle spanning 0..64 in a client 200 wide turns into
  // 136..200.
  auto mirror = [rtl, cw](TRect r) { return rtl ? TRect(cw - r.right, r.top, cw - r.left, r.bottom) : r; };
  auto intersects = [&clip](const TRect& r) {
    return r.left < clip.right && r.right > clip.left && r.top < clip.bottom && r.bottom > clip.top;
  };

  const TGridRect sel = GetSelection();
  const bool active = IsActiveControl();
  const bool editing = FEditorMode && FOptions.Contains(goEditing) && FInplaceCol >= 0;
  // Without either option a focused cell inside the selection keeps the plain background.
  const bool highlightFocus = FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect);
  TColor fontColor = Font()->GetColor();
  c->SetFont(Font());

  // Fixed corner, fixed rows, fixed columns, then the scrollable cells, so that what a cell draws
  // beyond its rectangle never lands under a cell painted earlier in another quadrant.
  const std::size_t nfr = static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [this](const Band& b) { return b.Index < FFixedRows; }));
  const std::size_t nfc = static_cast<std::size_t>(
      std::count_if(cols.begin(), cols.end(), [this](const Band& b) { return b.Index < FFixedCols; }));
  // Each entry is row begin, row end, column begin, column end. The fixed bands come first in
  // their lists, so their count is also the index where the scrollable ones start.
  const std::size_t quadrants[4][4] = {
      {0, nfr, 0, nfc}, {0, nfr, nfc, cols.size()}, {nfr, rows.size(), 0, nfc}, {nfr, rows.size(), nfc, cols.size()}};
  for (const auto& q : quadrants)
  for (std::size_t ri = q[0]; ri < q[1]; ++ri) {
    const Band& rb = rows[ri];
    // The line below the row counts as part of it, or a clip touching just that line would leave
    // it unpainted.
    if (rb.Start >= clip.bottom || rb.Start + rb.Extent + lw <= clip.top) continue;
    for (std::size_t ci = q[2]; ci < q[3]; ++ci) {
      const Band& cb = cols[ci];
      TRect r = mirror(TRect(cb.Start, rb.Start, cb.Start + cb.Extent, rb.Start + rb.Extent));
      TRect withLines = mirror(TRect(cb.Start, rb.Start, cb.Start + cb.Extent + lw, rb.Start + rb.Extent + lw));
      if (!intersects(withLines)) continue;
      bool fixed = cb.Index < FFixedCols || rb.Index < FFixedRows;
      TGridDrawState state;
      TColor back = FColor;
      if (fixed) {
        state.Include(gdFixed);
        back = FFixedColor;
      } else {
        bool focusedCell = cb.Index == FCurrent.X && rb.Index == FCurrent.Y;
        if (active && focusedCell) state.Include(gdFocused);
        if (sel.Contains(cb.Index, rb.Index)) state.Include(gdSelected);
        if (state.Contains(gdSelected) && (!state.Contains(gdFocused) || highlightFocus)) back = clHighlight;
        // The editor covers its cell.
        if (editing && cb.Index == FInplaceCol && rb.Index == FInplaceRow) {
          // The editor's cell gets no fill and no DrawCell, but the grid lines beside it lie
          // outside its rectangle and still need painting.
          if (lw > 0) goto lines;
          continue;
        }
      }
      if (intersects(r)) {
        if (FDefaultDrawing) {
          c->Brush()->SetColor(back);
          c->Brush()->SetStyle(bsSolid);
          c->FillRect(r);
          c->Font()->SetColor(back == clHighlight ? TColor(clHighlightText) : fontColor);
        }
        DrawCell(cb.Index, rb.Index, r, state);
        if (FDefaultDrawing && fixed && FCtl3D && lw > 0) {
          RECT e = r;
          DrawEdge(c->Handle(), &e, BDR_RAISEDINNER, BF_RECT);
        }
        if (FDefaultDrawing && state.Contains(gdFocused) && !FOptions.Contains(goRowSelect) &&
            !(FOptions.Contains(goEditing) && FOptions.Contains(goAlwaysShowEditor)))
          c->DrawFocusRect(r);
      }
    lines:
      // A line switched off is painted in the cell's background, so the gap doesn't keep old
      // pixels. For a 64 by 20 cell at the origin with a 1-pixel line, the vertical strip covers x
      // 64..65 and y 0..21, the corner included, and the horizontal one x 0..64 and y 20..21.
      if (lw > 0) {
        bool vert = fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine);
        bool horz = fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine);
        TColor line = fixed ? TColor(clBlack) : TColor(clSilver);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(vert ? line : back);
        c->FillRect(mirror(TRect(cb.Start + cb.Extent, rb.Start, cb.Start + cb.Extent + lw, rb.Start + rb.Extent + lw)));
        c->Brush()->SetColor(horz ? line : back);
        c->FillRect(mirror(TRect(cb.Start, rb.Start + rb.Extent, cb.Start + cb.Extent, rb.Start + rb.Extent + lw)));
      }
    }
  }

  // The client area beyond the cells.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FColor);
  if (gridRight < cw) c->FillRect(mirror(TRect(gridRight, 0, cw, ch)));
  // Stops at gridRight because the strip filled above already covers the corner.
  if (gridBottom < ch) c->FillRect(mirror(TRect(0, gridBottom, std::min(gridRight, cw), ch)));

  // Where a dragged column or row would land.
  if (FGridState == gsColMoving || FGridState == gsRowMoving) {
    bool h = FGridState == gsColMoving;
    int start;
    if (AxisCellPos(h, FMovePos, start)) {
      // A column dragged forward lands after the one at FMovePos, so the mark goes to its far
      // edge: start 100 and extent 64 give 164. Dragged backward, it stays at 100.
      int at = FMovePos > FMoveIndex ? start + AxisExtent(h, FMovePos) : start;
      c->Brush()->SetColor(clHighlight);
      if (h) c->FillRect(mirror(TRect(at - 1, 0, at + 1, gridBottom)));
      else c->FillRect(TRect(0, at - 1, gridRight, at + 1));
    }
  }
  if (FSizingLineShown) FSizingLineShown = false;  // the paint wiped the inverted line
}

// Inverting the same pixels twice restores them, so a second call with the same FSizingPos and
// state erases the line. The old line must therefore be removed before the position changes.
// FSizingLineShown flips with each drawing to record whether the line is on screen.
void TCustomGrid::DrawSizingLine() {
  if (!HandleAllocated()) return;
  HDC dc = GetDC(FHandle);
  if (FGridState == gsColSizing) {
    int x = UseRightToLeftAlignment() ? ClientWidth() - FSizingPos : FSizingPos;
    PatBlt(dc, x, 0, 1, ClientHeight(), DSTINVERT);
  } else {
    PatBlt(dc, 0, FSizingPos, ClientWidth(), 1, DSTINVERT);
  }
  ReleaseDC(FHandle, dc);
  FSizingLineShown = !FSizingLineShown;
}

// The mark itself is drawn by Paint from FMovePos, so a full repaint both erases the old one and
// shows the new one.
void TCustomGrid::DrawMove() { Invalidate(); }

void TDrawGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

// The page control's drawing: strip, page frame, sheet border, tabs in three looks at four sides,
// bitmap tabs, captions, close buttons, focus and hover outlines.
#include <algorithm>
#include <vector>

#include "widgets/controls/AdvPageControl.h"
#include "widgets/drawing/DrawingRoutines.h"

namespace {

// The page frame and the tabs both pass this value to DrawGradient, so a change here alters both.
constexpr int kBands = 16;

// The rectangle around the visible tabs, gathered by taking minimums and maximums. The zero
// defaults suit only bottom and right, which grow; top and left must be seeded with real values
// first, or every minimum would stay at 0.
struct Extents {
  int top = 0, bottom = 0, left = 0, right = 0;
  bool anyVisible = false;
};

// LineTo leaves its end point unpainted, as in GDI. That is why the callers go one pixel past the
// last one they want: from 0 to W paints columns 0 to W - 1.
void Line(TCanvas* C, int x1, int y1, int x2, int y2) {
  C->MoveTo(x1, y1);
  C->LineTo(x2, y2);
}

// Needs at least one point, since the first is read unchecked. Each inner corner is painted as the
// start of the next segment, but the very last point stays unpainted, so the order of the points
// decides which end is one pixel short.
void Chain(TCanvas* C, std::initializer_list<TPoint> Points) {
  auto it = Points.begin();
  C->MoveTo(it->x, it->y);
  for (++it; it != Points.end(); ++it) C->LineTo(it->x, it->y);
}

// A bitmap drawn along a length in three slices: its first half, its two middle rows (columns)
// stretched over what the length leaves, its second half; the bottom-left pixel is transparent.
void DrawThreeSlice(TBitmap* B, TCanvas* C, int X, int Length, int Y, bool Vertical) {
  int w = B->Width(), h = B->Height();
  if (w <= 0 || h <= 0) return;
  // The key is read from the bitmap passed in, so a caller that composes its picture in a work
  // bitmap must have drawn it before calling.
  COLORREF key = ColorToRGB(B->Canvas()->Pixels(0, h - 1));
  HDC src = B->Canvas()->Handle();
  HDC dst = C->Handle();
  int n = Vertical ? h : w;
  int half = n / 2;
  if (half < 1) {
    // Too small to slice: the whole picture along the length.
    if (Vertical) TransparentBlt(dst, X, Y, w, Length, src, 0, 0, w, h, key);
    else TransparentBlt(dst, X, Y, Length, h, src, 0, 0, w, h, key);
    return;
  }
  // With a picture 20 wide and a length of 100, half is 10 and middle 80: columns 9 and 10 are
  // stretched over 80 pixels and the second half starts at X + 90. With a length of 16, middle is
  // -4, nothing is stretched, and the second half starts at X + 6, over the end of the first.
  int middle = Length - n;
  if (Vertical) {
    TransparentBlt(dst, X, Y, w, half, src, 0, 0, w, half, key);
    if (middle > 0) TransparentBlt(dst, X, Y + half, w, middle, src, 0, half - 1, w, 2, key);
    TransparentBlt(dst, X, Y + half + middle, w, half, src, 0, half, w, half, key);
  } else {
    TransparentBlt(dst, X, Y, half, h, src, 0, 0, half, h, key);
    if (middle > 0) TransparentBlt(dst, X + half, Y, middle, h, src, half - 1, 0, 2, h, key);
    TransparentBlt(dst, X + half + middle, Y, half, h, src, half, 0, half, h, key);
  }
}

}  // namespace

void TAdvPageControl::Paint() {
  // During an update batch nothing is painted, not even by the base class. With FTabBorder3D set,
  // the base class's picture stands as it is; otherwise our tabs are drawn over it.
  if (FUpdateCount > 0) return;
  TCustomTabControl::Paint();
  if (FTabBorder3D) return;
  DrawAllTabs(Canvas());
  // Our strip's scroll arrows are part of it, not a window of their own: they go on top.
  PaintScrollArrows(Canvas()->Handle());
}

// Draws the picture cut to 12 by 11 pixels at P, the size of the box DrawCloseLook draws by hand,
// so that a larger glyph can't spill over the caption.
void TAdvPageControl::DrawCloseGlyph(TCanvas* Canvas, TPoint P) {
  HDC dc = Canvas->Handle();
  HRGN old = CreateRectRgn(0, 0, 0, 0);
  int had = GetClipRgn(dc, old);
  POINT org{0, 0};
  GetViewportOrgEx(dc, &org);
  // Clip regions are in device units while P is in logical ones, hence the viewport origin. With P
  // at (20, 5) and an origin of (100, 50) the region runs from (120, 55) to (132, 66).
  HRGN clip = CreateRectRgn(P.x + org.x, P.y + org.y, P.x + org.x + 12, P.y + org.y + 11);
  // GetClipRgn returns 1 only when a clip region was set. Intersecting with it keeps the glyph
  // inside the area the caller was already limited to.
  if (had == 1) CombineRgn(clip, clip, old, RGN_AND);
  SelectClipRgn(dc, clip);
  // Transparency is switched on in a local copy, so FCloseGlyph keeps its own settings.
  TBitmap glyph;
  glyph.Assign(FCloseGlyph.get());
  glyph.SetTransparentMode(tmAuto);
  glyph.SetTransparent(true);
  Canvas->Draw(P.x, P.y, &glyph);
  // Passing null removes the clip when there was none before. SelectClipRgn works on a copy of the
  // region, so both handles still belong to this method and have to be deleted here.
  SelectClipRgn(dc, had == 1 ? old : nullptr);
  DeleteObject(clip);
  DeleteObject(old);
}

namespace {

// Inside DrawCloseLook only Hover makes a difference; Normal and Down differ by the pen and brush
// their callers set beforehand.
enum class CloseLook { Normal, Hover, Down };

}  // namespace

// One close button in a tab rectangle; la shifts the active (and the hover and pressed) look.
static void DrawCloseLook(TAdvPageControl* PC, TCanvas* C, const TRect& R, int La, CloseLook Look, bool Glyph) {
  // Pen and brush must be set by the caller, because the box is painted with whatever is current.
  // The pen is then recoloured for the cross, so it doesn't come back with the caller's colour.
  TTabMargin* m = PC->GetTabMargin();
  TTabPosition pos = PC->GetTabPosition();
  // Captions of left tabs run upwards, so their button sits at the bottom end and is measured from
  // R.bottom, while the other sides measure from R.top.
  if (pos == tpLeft) {
    int l = R.left + m->GetLeftMargin() + La;
    int b = R.bottom - m->GetTopMargin();
    // DrawAllTabs moves the caption of a left tab down by the overlap under the same condition, so
    // the button has to follow it.
    if (!PC->GetTabBackGroundActive()->Empty()) b += PC->GetTabOverlap();
    if (Glyph) {
      PC->DrawCloseGlyph(C, TPoint(l + 2, b - 13));
      return;
    }
    C->Rectangle(l + 2, b - 13, l + 14, b - 2);
    C->Pen()->SetColor(Look == CloseLook::Hover ? TColor(0x808080) : clBlack);
    // Two strokes a pixel apart for each diagonal make the cross thicker than one pen width.
    Line(C, l + 5, b - 10, l + 11, b - 5);
    Line(C, l + 6, b - 10, l + 10, b - 5);
    Line(C, l + 5, b - 6, l + 11, b - 11);
    Line(C, l + 6, b - 6, l + 10, b - 11);
    return;
  }
  int l, t;
  if (pos == tpRight) {
    l = Look == CloseLook::Hover ? R.left + m->GetLeftMargin() : R.left + m->GetLeftMargin() - La + 2;
    t = R.top + m->GetTopMargin();
  } else {
    l = R.left + m->GetLeftMargin();
    t = R.top + m->GetTopMargin() + La;
  }
  if (Glyph) {
    PC->DrawCloseGlyph(C, TPoint(l + 2, t + 2));
    return;
  }
  C->Rectangle(l + 2, t + 2, l + 14, t + 13);
  C->Pen()->SetColor(Look == CloseLook::Hover ? TColor(0x808080) : clBlack);
  Line(C, l + 5, t + 9, l + 11, t + 4);
  Line(C, l + 6, t + 9, l + 10, t + 4);
  Line(C, l + 5, t + 5, l + 11, t + 10);
  Line(C, l + 6, t + 5, l + 10, t + 10);
}

void TAdvPageControl::DrawCloseButton(TCanvas* Canvas, const TRect& Rect, bool Active) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clWhite);
  Canvas->Pen()->SetColor(TColor(0x808080));
  // With a glyph set, the pen and brush chosen above go unused: DrawCloseLook hands over to
  // DrawCloseGlyph before it reaches the box.
  DrawCloseLook(this, Canvas, Rect, Active ? FLowerActive : 0, CloseLook::Normal, !FCloseGlyph->Empty());
}

void TAdvPageControl::DrawHoverCloseButton(TCanvas* Canvas, const TRect& Rect) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clWhite);
  Canvas->Pen()->SetColor(clBlack);
  // FLowerActive is passed without a test because drawClose in DrawAllTabs asks for the hover and
  // pressed looks on the active tab only.
  DrawCloseLook(this, Canvas, Rect, FLowerActive, CloseLook::Hover, !FCloseGlyph->Empty());
}

void TAdvPageControl::DrawDownCloseButton(TCanvas* Canvas, const TRect& Rect) {
  Canvas->Brush()->SetStyle(bsSolid);
  // The grey face sets the pressed button apart from the white hovered one; both have a black
  // border.
  Canvas->Brush()->SetColor(TColor(0xC0C0C0));
  Canvas->Pen()->SetColor(clBlack);
  DrawCloseLook(this, Canvas, Rect, FLowerActive, CloseLook::Down, !FCloseGlyph->Empty());
}

// Paints back to front in numbered steps, and the order matters: later steps repair or cover what
// earlier ones drew. The extents from step 1 fix where the strip ends and the page begins for
// everything after; step 7 opens the border that step 5 drew, and step 8 lets the inactive tabs
// close it again. An active tab with its own bitmap waits until step 9.
void TAdvPageControl::DrawAllTabs(TCanvas* Canvas) {
  if (FUpdateCount >= 1) return;
  TCanvas* C = Canvas;
  const int W = Width(), H = Height();
  const TTabPosition pos = FTabPosition;
  const bool top = pos == tpTop, bottom = pos == tpBottom, left = pos == tpLeft, right = pos == tpRight;
  FDoubleBuffered = true;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Parent() ? Parent()->Color() : clBtnFace);
  C->Font()->Assign(GetFont());

  // 1. Extents of the visible tabs; the area around each tab is cleared in the parent's colour.
  Extents ext;
  // Seeded from tab 0 even when that tab is hidden; left starts at the far side so that the first
  // visible tab replaces it.
  ext.top = TabRect(0).top;
  ext.left = W;
  for (int i = PageCount() - 1; i >= 0; --i) {
    if (!FPages[i]->FTabVisible) continue;
    TRect r = TabRectEx(i);
    if (r.IsEmpty()) continue;  // scrolled out of a single row
    ext.anyVisible = true;
    ext.top = std::min<int>(ext.top, r.top);
    ext.bottom = std::max<int>(ext.bottom, r.bottom);
    ext.left = std::min<int>(ext.left, r.left);
    ext.right = std::max<int>(ext.right, r.right);
    // The cleared area grows by two pixels on every side except the one facing the page. For left
    // tabs that side is the right one, so the widening two lines down is taken back.
    int keepRight = r.right;
    r.right += 2;
    if (top) r.left -= 2, r.top -= 2;
    if (bottom) r.left -= 2, r.bottom += 2;
    if (left) r.left -= 2, r.top -= 2, r.bottom += 2, r.right = keepRight;
    if (right) r.top -= 2, r.bottom += 2;
    C->FillRect(r);
  }
  // Without a visible tab the strip shrinks to two pixels, which still gives the frame and border
  // an edge to start from. With H = 200 and tabs at the bottom, topExt becomes 198.
  if (!ext.anyVisible) {
    if (top) ext.bottom = 2;
    if (bottom) ext.top = H - 2;
    if (left) ext.right = 2;
    if (right) ext.left = W - 2;
  }
  const int topExt = ext.top, bottomExt = ext.bottom, leftExt = ext.left, rightExt = ext.right;

  // 2. The end of a single row of top or bottom tabs.
  if (!FMultiLine && (top || bottom)) {
    // The closing line starts where the tabs end, or 35 pixels before the right edge if they end
    // sooner: with W = 300, tabs ending at 120 give 265, tabs ending at 280 give 280.
    int x0 = std::max(W - 35, rightExt);
    C->Brush()->SetColor(FColor);
    C->Pen()->SetColor(FColor);
    if (top) {
      C->FillRect(TRect(W - 35, 0, W, bottomExt));
      C->Pen()->SetColor(clWhite);
      Line(C, x0, bottomExt, W, bottomExt);
    } else {
      C->FillRect(TRect(W - 35, topExt, W, H));
      C->Pen()->SetColor(cl3DDkShadow);
      Line(C, x0, topExt - 1, W, topExt - 1);
    }
  }

  // 3. The strip behind the tabs.
  C->Brush()->SetColor(FTabBackGroundColor);
  // The strip stops exactly at the tabs' inner edge. The line from step 2 lies one row beyond that
  // edge, so it survives this fill.
  if (top) C->FillRect(TRect(0, 0, W, bottomExt));
  if (bottom) C->FillRect(TRect(0, topExt, W, H));
  if (left) C->FillRect(TRect(0, 0, rightExt, H));
  if (right) C->FillRect(TRect(leftExt, 0, W, H));

  // 4. A 3-pixel frame around the page area in the active page's colours.
  bool pageColour = false;
  // With the 3D sheet the frame keeps one pixel away from the strip, so that pixel row or column
  // is left as it was.
  const int s = FTabSheet3D ? 1 : 0;
  if (FActivePage && (FActivePage->GetColor() != clNone || FActivePage->GetColorTo() != clNone)) {
    pageColour = true;
    // The four bands of the frame serve only as a clip. The colour is painted over the whole
    // control, so a gradient shows in each band the part that belongs there instead of starting
    // afresh in every band.
    std::vector<TRect> bands;
    if (top)
      bands = {TRect(1, bottomExt + s, W - 1, bottomExt + 4), TRect(1, bottomExt + s, 4, H - 1),
               TRect(W - 4, bottomExt + s, W - 1, H - 1), TRect(1, H - 4, W - 1, H - 1)};
    if (bottom)
      bands = {TRect(1, topExt - 4, W - 1, topExt - s), TRect(1, 1, 4, topExt - s), TRect(W - 4, 1, W - 1, topExt - s),
               TRect(1, 1, W - 1, 4)};
    if (left)
      bands = {TRect(rightExt + s, 1, rightExt + 4, H - 1), TRect(rightExt + s, 1, W - 1, 4),
               TRect(rightExt + s, H - 4, W - 1, H - 1), TRect(W - 4, 1, W - 1, H - 1)};
    if (right)
      bands = {TRect(leftExt - 4, 1, leftExt - s, H - 2), TRect(1, 1, leftExt - s, 4), TRect(1, H - 4, leftExt - s, H - 1),
               TRect(1, 1, 4, H - 2)};
    HDC dc = C->Handle();
    POINT org{0, 0};
    GetViewportOrgEx(dc, &org);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    for (TRect b : bands) {
      // The origin is added because regions are in device units, as in DrawCloseGlyph.
      HRGN r = CreateRectRgn(b.left + org.x, b.top + org.y, b.right + org.x, b.bottom + org.y);
      CombineRgn(clip, clip, r, RGN_OR);
      DeleteObject(r);
    }
    HRGN old = CreateRectRgn(0, 0, 0, 0);
    int had = GetClipRgn(dc, old);
    // Skipping this would let the fill escape the clip that was in force before.
    if (had == 1) CombineRgn(clip, clip, old, RGN_AND);
    SelectClipRgn(dc, clip);
    TColor pc = FActivePage->GetColor(), pcTo = FActivePage->GetColorTo();
    // Pen and brush share the colour, so the rectangle's outline doesn't show as an edge.
    if (pcTo == clNone) {
      C->Pen()->SetColor(pc);
      C->Brush()->SetColor(pc);
      C->Rectangle(0, 0, W, H);
    } else {
      DrawGradient(C, pc, pcTo, kBands, TRect(0, 0, W, H), false);
      C->Pen()->SetColor(pc);
      C->Brush()->SetColor(pc);
      // Over a gradient, one band is painted again in the plain start colour: the one next to the
      // tabs for top tabs, the upper one for the other three sides.
      if (top) C->Rectangle(1, bottomExt + 1, W - 1, bottomExt + 4);
      if (bottom) C->Rectangle(1, 1, W - 1, 4);
      if (left) C->Rectangle(rightExt + s, 1, W - 1, 4);
      if (right) C->Rectangle(1, 1, leftExt - s, 4);
    }
    // The clip must be put back before step 5, whose border runs outside the bands.
    SelectClipRgn(dc, had == 1 ? old : nullptr);
    DeleteObject(clip);
    DeleteObject(old);
  }

  // 5. The flat sheet border and, inside it, lines in the control's colour.
  if (!FTabSheet3D) {
    // The side facing the tabs is drawn in full here, although step 7 may paint over most of it.
    // That line sits at bottomExt, topExt - 1, rightExt or leftExt - 1, and step 7 has to use the
    // same positions.
    C->Pen()->SetColor(FTabSheetBorderColor);
    if (top) {
      Line(C, 0, bottomExt, 0, H);
      Line(C, 0, H - 1, W, H - 1);
      Line(C, W - 1, H - 2, W - 1, bottomExt);
      Line(C, 0, bottomExt, W, bottomExt);
    } else if (bottom) {
      Line(C, 0, 0, 0, topExt);
      Line(C, 0, topExt - 1, W, topExt - 1);
      Line(C, W - 1, topExt - 1, W - 1, 0);
      Line(C, 0, 0, W, 0);
    } else if (left) {
      Line(C, rightExt, 0, rightExt, H);
      Line(C, rightExt, H - 2, W - 2, H - 2);
      Line(C, W - 2, H, W - 2, 0);
      Line(C, W - 2, 0, rightExt, 0);
    } else {
      Line(C, 0, 0, 0, H);
      Line(C, 0, H - 2, leftExt, H - 2);
      Line(C, leftExt - 1, H, leftExt - 1, 0);
      Line(C, leftExt - 1, 0, 0, 0);
    }
    C->Pen()->SetColor(FColor);
    // Skipped when the page has colours of its own, because these lines lie inside the frame
    // painted in step 4 and would cut through it.
    if (top && !pageColour) {
      Line(C, 1, H - 2, W - 1, H - 2);
      Line(C, W - 2, H - 2, W - 2, bottomExt);
    } else if (bottom && !pageColour) {
      Line(C, 1, topExt - 2, W - 1, topExt - 2);
      Line(C, W - 2, topExt - 2, W - 2, 0);
    } else if (left) {
      // The border of a left sheet stops one pixel short of the right and bottom edges, so this
      // outermost row and column lie outside it and take the control's colour whatever the page's
      // is.
      Line(C, rightExt, H - 1, W - 1, H - 1);
      Line(C, W - 1, H - 1, W - 1, -1);
    } else if (right) {
      Line(C, 0, H - 1, leftExt, H - 1);
      if (!pageColour) Line(C, leftExt - 2, H - 3, leftExt - 2, 0);
    }
  }

  // 6. Round outer corners: cleared in the control's colour, then redrawn.
  if (FRoundEdges && !FTabSheet3D) {
    // Only the two corners away from the tabs are rounded. First the square corner of step 5 is
    // wiped out, then short strokes are set one pixel further in. For top tabs with H = 100, the
    // pixels (0, 96) to (0, 99) and (1, 99) to (3, 99) are cleared, then (1, 96), (1, 97), (2, 98)
    // and (3, 98) take the border colour.
    C->Pen()->SetColor(FColor);
    if (top) {
      Chain(C, {{0, H - 4}, {0, H - 1}, {4, H - 1}});
      Chain(C, {{W - 4, H - 1}, {W - 1, H - 1}, {W - 1, H - 5}});
    } else if (bottom) {
      Chain(C, {{0, 3}, {0, 0}, {5, 0}});
      Chain(C, {{W - 1, 3}, {W - 1, 0}, {W - 5, 0}});
    } else if (left) {
      Chain(C, {{W - 5, H - 2}, {W - 2, H - 2}, {W - 2, H - 6}});
      Chain(C, {{W - 2, 3}, {W - 2, 0}, {W - 6, 0}});
    } else {
      Chain(C, {{0, 3}, {0, 0}, {5, 0}});
      Chain(C, {{0, H - 5}, {0, H - 2}, {4, H - 2}});
    }
    C->Pen()->SetColor(FTabSheetBorderColor);
    if (top) {
      Line(C, 1, H - 4, 1, H - 2);
      Line(C, 2, H - 2, 4, H - 2);
      Line(C, W - 4, H - 2, W - 2, H - 2);
      Line(C, W - 2, H - 3, W - 2, H - 5);
    } else if (bottom) {
      Line(C, 1, 3, 1, 1);
      Line(C, 2, 1, 5, 0);
      Line(C, W - 2, 3, W - 2, 1);
      Line(C, W - 3, 1, W - 5, 1);
    } else if (left) {
      Line(C, W - 5, H - 3, W - 3, H - 3);
      Line(C, W - 3, H - 4, W - 3, H - 6);
      Line(C, W - 3, 3, W - 3, 1);
      Line(C, W - 4, 1, W - 6, 1);
    } else {
      Line(C, 1, 3, 1, 1);
      Line(C, 2, 1, 5, 0);
      Line(C, 1, H - 5, 1, H - 3);
      Line(C, 2, H - 3, 4, H - 3);
    }
  }

  // 7. The border under the tabs is hidden, so the active tab opens into its page.
  int hideBorder = 0;
  // FTabSplitLine asks for an unbroken line, so nothing is hidden then. Otherwise the border is
  // painted over along the whole run of tabs, not just under the active one, and hideBorder tells
  // step 8 that inactive classic tabs must draw their part again.
  if (!FTabSheet3D && !FTabSplitLine && PageCount() > 0 && ext.anyVisible) {
    hideBorder = 1;
    TColor c = FColor;
    if (pageColour) {
      c = FActivePage->GetColor();
      // Bottom tabs touch the end of the page's gradient rather than its start, so the opening
      // takes the end colour there to blend in.
      if (bottom && FActivePage->GetColorTo() != clNone) c = FActivePage->GetColorTo();
    }
    C->Pen()->SetColor(c);
    if (top) Line(C, 3, bottomExt, rightExt + FTabOverlap, bottomExt);
    if (bottom) Line(C, 2, topExt - 1, rightExt + FTabOverlap, topExt - 1);
    if (left) {
      int extra = FTabStyle == advpage::tsClassic && !FTabBackGround->Empty() ? 2 : 0;
      Line(C, rightExt, 2, rightExt, bottomExt + FTabOverlap + extra);
    }
    if (right) Line(C, leftExt - 1, bottomExt + FTabOverlap - 1, leftExt - 1, 2);
  }

  // 8. The tabs, from the last page to the first: each covers the one after it.
  TBitmap work;
  // One work bitmap serves both tab pictures and is sized once, by FTabBackGround. The active
  // picture is later drawn into the same size, so anything beyond it is cut off.
  if (!FTabBackGround->Empty()) work.SetSize(FTabBackGround->Width(), FTabBackGround->Height());
  // Index of the active tab when it is to be drawn from its own bitmap after the loop; -1 means
  // step 9 has nothing to do.
  int deferred = -1;
  TRect deferredRect;
  TPoint deferredOrigin;
  auto rotatedFont = [&](TFont* base) {
    // Works on a copy so that the control's own font isn't turned. Orientation counts tenths of a
    // degree anticlockwise: -2700 makes left captions run upwards, -900 makes right ones run
    // downwards.
    TFont f;
    f.Assign(base);
    f.SetOrientation(left ? -2700 : -900);
    C->Font()->Assign(&f);
  };
  // The focus outline goes around the caption as drawn from (x, y) in the canvas's font, one pixel
  // clear of its cell, and stays inside the tab's border.
  auto drawFocus = [&](TAdvTabSheet* page, int x, int y, const TRect& tab) {
    int w = 0, h = 0;
    if (left || right) {
      // The extent is that of unturned text, so width and height change places in the box below.
      // For a left caption 40 by 13 at (10, 100) the box is (10, 60) to (23, 100): upwards from y,
      // rightwards from x. A right one goes down from y and left from x.
      TSize s = C->TextExtent(page->GetCaption());
      w = s.cx, h = s.cy;
    } else {
      TRect calc(0, 0, 0, 0);
      C->TextRect(calc, page->GetCaption(), DT_CALCRECT | DT_SINGLELINE);
      w = calc.Width(), h = calc.Height();
    }
    TRect cap = top || bottom ? TRect(x, y, x + w, y + h)
                : left        ? TRect(x, y - w, x + h, y)
                              : TRect(x - h, y, x, y + w);
    TRect r(std::max(cap.left - 2, tab.left + 1), std::max(cap.top - 2, tab.top + 1),
            std::min(cap.right + 2, tab.right - 1), std::min(cap.bottom + 2, tab.bottom - 1));
    // The clear brush keeps the outline from painting over the caption it surrounds.
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetStyle(psDot);
    C->Rectangle(r.left, r.top, r.right, r.bottom);
    // The dotted style would otherwise carry over to the borders of the tabs drawn next.
    C->Pen()->SetStyle(psSolid);
  };
  auto drawClose = [&](TAdvTabSheet* page, const TRect& r, bool active) {
    // For the active tab, pressed takes precedence over hovered, and the hover look also needs a
    // hover colour. Any other tab gets the plain button whatever the mouse does.
    if (!page->GetShowClose()) return;
    if (active && FCloseButtonDown) DrawDownCloseButton(C, r);
    else if (active && FCloseButtonHot && FTabHoverColor != clNone) DrawHoverCloseButton(C, r);
    else DrawCloseButton(C, r, active);
  };
  auto drawCaption = [&](TAdvTabSheet* page, int x, int y, const TRect& r) {
    // Without the clear brush the text would bring its own background over the tab's fill or
    // bitmap.
    C->Brush()->SetStyle(bsClear);
    if (left || right) {
      // Turned text goes through TextOut because DrawText-style output with DT_ flags handles only
      // horizontal fonts.
      C->TextOut(x, y, page->GetCaption());
    } else {
      TRect tr(x, y, r.right, r.bottom);
      C->TextRect(tr, page->GetCaption(), DT_SINGLELINE | DT_NOCLIP);
    }
  };
  // The page's image before its caption, which moves on past it; left and right tabs shift it by
  // their own offsets.
  auto drawImage = [&](TAdvTabSheet* page, int& x, int& y, int leftDx, int rightDx) {
    // Without an image x and y stay as they are, so the caption takes the image's place.
    if (!FPageImages || page->GetImageIndex() < 0) return;
    if (left) FPageImages->Draw(C, x + leftDx, y - 14, page->GetImageIndex(), true);
    else if (right) FPageImages->Draw(C, x + rightDx, y, page->GetImageIndex(), true);
    else FPageImages->Draw(C, x - 2, y, page->GetImageIndex(), true);
    // Moves the caption along the reading direction: up for left tabs, down for right ones,
    // otherwise to the right. The caption must therefore be drawn after this.
    if (left) y -= FPageImages->Height();
    else if (right) y += FPageImages->Height();
    else x += FPageImages->Width();
  };
  // With a handler the fill, bitmap, image and caption are left to it. Borders of tabs without a
  // bitmap, close buttons and the focus outline are still drawn here, on top of what it painted.
  const bool ownerDraws = bool(OnDrawTab);
  for (int i = PageCount() - 1; i >= 0; --i) {
    TAdvTabSheet* page = FPages[i];
    if (!page->FTabVisible) continue;
    TRect tab = TabRectEx(i);
    if (tab.IsEmpty()) continue;
    int L = tab.left, T = tab.top, R = tab.right, B = tab.bottom;
    const bool active = page == FActivePage;
    if (ownerDraws) OnDrawTab(this, i, tab, active);

    TColor c1, c2;
    advpage::TGradientDirection dir;
    // An active tab without an active colour falls through: it takes the hover colours while it is
    // hot, and its page's own colours otherwise.
    if (active && FActiveColor != clNone) {
      c1 = FActiveColor, c2 = FActiveColorTo, dir = page->GetTabGradientDirection();
    } else if (i == FHotTab && (FTabHoverColor != clNone || FTabHoverColorTo != clNone)) {
      c1 = FTabHoverColor, c2 = FTabHoverColorTo, dir = page->GetHoverGradientDirection();
    } else {
      c1 = page->GetTabColor(), c2 = page->GetTabColorTo(), dir = page->GetTabGradientDirection();
    }
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(c1);
    const bool horizontal = dir == advpage::gdHorizontal;
    const int la = active ? FLowerActive : 0;

    int x = 0, y = 0;
    // The caption starts at the end its text runs from: the bottom for left tabs, the top for
    // right ones. On the right, x is near R because turned text extends leftwards from its origin.
    if (top) x = L + 4, y = T + 1 + la;
    if (bottom) x = L + 4, y = active ? T + 1 + FLowerActive : T;
    if (left) x = L + 1 + la, y = B - 4;
    if (right) x = R - 1 - la, y = T + 4;
    // Makes room for the close button at the start of the caption.
    if (page->GetShowClose()) {
      if (top || bottom) x += 14;
      if (left) y -= 13;
      if (right) y += 13;
    }

    // From here on L, T, R and B are stretched to suit the look, while tab keeps the true
    // rectangle from which the close button and caption are placed.
    if (bottom) B += 1;
    TRect focusRect;
    if (FTabBackGround->Empty()) {
      if (top) T -= 1;
      if (left) L -= 1;
      if (!ownerDraws) {
        if (c2 == clNone) {
          C->FillRect(TRect(L, T, R, B));
        } else {
          TRect g(L, T, R, B);
          if (top) {
            g.bottom -= 1;
            if (horizontal) g.right -= 1;
          } else if (bottom) {
            if (horizontal) g.right -= 1;
            else g.bottom -= 1;
          } else if (left) {
            g.right -= 1;
            if (!horizontal) g.bottom -= 1;
          } else if (!active && !horizontal) {
            g.bottom -= 1;
          }
          DrawGradient(C, c1, c2, kBands, g, horizontal);
        }
      }
      // Done after the fill, so that only the border moves outwards and not the colour.
      if (right) R += 1;
      C->Brush()->SetStyle(bsClear);
      C->Pen()->SetColor(FTabBorderColor);
      // One extra pixel that carries an inactive classic tab's edge onto the border hidden in step
      // 7. With bottomExt = 24 and B = 24 the rectangle ends at 25, so its lower edge falls on row
      // 24, the hidden one. Rows that don't touch the page keep 0.
      int e = 0;
      if (hideBorder && ((top && B >= bottomExt) || (bottom && T <= topExt) || (left && R >= rightExt) ||
                         (right && L <= leftExt)))
        e = 1;
      // The separator between two inactive tabs is left out where the next tab is the active one,
      // but never at the end of a row.
      TAdvTabSheet* next = FindNextPage(page, true, true);
      // Three pixels of tolerance: with rightExt = 200, a tab ending at 198 still counts as the
      // last one.
      bool lastInRow = (top || bottom) ? R > rightExt - 3 : B > bottomExt - 3;
      bool separator = !active && (next != FActivePage || lastInRow);
      // The two flat looks draw an inactive tab as its edge towards the page only.
      auto InactiveEdge = [&] {
        // These edges put back the border hidden in step 7 under the inactive tabs, which leaves
        // the gap under the active one.
        if (top) Line(C, L, B, R, B);
        if (bottom) Line(C, L, T - 1, R, T - 1);
        if (left) Line(C, R, T, R, B);
        if (right) Line(C, L - 1, T, L - 1, B);
      };
      switch (FTabStyle) {
        case advpage::tsClassic:
          if (active) {
            // The side towards the page is left out, so the tab and its page read as one surface.
            if (top) Chain(C, {{L, B - 1}, {L, T}, {R, T}, {R, B}});
            if (bottom) Chain(C, {{L, T}, {L, B}, {R, B}, {R, T - 1}});
            if (left) Chain(C, {{R - 1, T}, {L, T}, {L, B}, {R, B}});
            if (right) Chain(C, {{L, T}, {R - 1, T}, {R - 1, B}, {L - 1, B}});
          } else {
            // A rectangle excludes its right and bottom edges, so the extra pixel puts this tab's
            // last line on the neighbour's first. Close to the control's edge it is dropped to
            // keep the line inside: with W = 300, R = 100 gives 101 but R = 296 stays 296.
            int rr = R > W - 5 ? R : R + 1;
            int bb = B > H - 5 ? B : B + 1;
            if (top) C->Rectangle(L, T, rr, B + e);
            if (bottom) {
              C->Rectangle(L, T - e, rr, B);
              y += 2;
            }
            if (left) C->Rectangle(L, T, R + e, bb);
            if (right) C->Rectangle(L - e, T, R, bb);
          }
          break;
        case advpage::tsDotNet:
          if (active) {
            if (top) Chain(C, {{L, B}, {L, T}, {R, T}, {R, B}});
            if (bottom) Chain(C, {{L, T - 1}, {L, B}, {R, B}, {R, T - 1}});
            if (left) Chain(C, {{R, T}, {L, T}, {L, B}, {R, B}});
            if (right) Chain(C, {{L - 1, T}, {R - 1, T}, {R - 1, B}, {L - 1, B}});
          } else {
            InactiveEdge();
            if (separator) {
              // The pen changes here, so InactiveEdge has to come first to get the border colour.
              // The mark is two pixels wide and stops short of the tab's outer and inner edges.
              C->Pen()->SetColor(FActiveColor);
              if (top || bottom) {
                Line(C, R - 2, B - 3, R - 2, T + 2);
                Line(C, R - 3, B - 3, R - 3, T + 2);
              } else {
                Line(C, L + 2, B - 2, R - 2, B - 2);
                Line(C, L + 2, B - 3, R - 2, B - 3);
              }
            }
          }
          break;
        case advpage::tsMorvane:
          if (active) {
            // This look marks the active tab by its two sides alone, with no line along the outer
            // edge; separators between inactive tabs run the full depth.
            if (top) Line(C, L, B, L, T), Line(C, R, T, R, B);
            if (bottom) Line(C, L, T - 1, L, B), Line(C, R, B - 1, R, T - 1);
            if (left) Line(C, R, T, L, T), Line(C, L, B, R, B);
            if (right) Line(C, L - 1, T, R - 1, T), Line(C, R - 1, B, L - 1, B);
          } else {
            InactiveEdge();
            if (separator) {
              if (top) Line(C, R - 2, B, R - 2, T);
              if (bottom) Line(C, R - 2, B - 1, R - 2, T - 1);
              if (left || right) Line(C, L, B - 2, R, B - 2);
            }
          }
          break;
      }
      // Taken after the adjustments above, so the focus outline is limited by the border as
      // actually drawn.
      focusRect = TRect(L, T, R, B);
    } else {
      // A tab from the bitmap, stretched along the tab in three slices.
      if (bottom) y += 3;
      if (left) x -= 2, y -= 3;
      if (right) x -= FTabHeight / 3, y -= 3;
      focusRect = TRect(L, T, R, B);
      if (!ownerDraws) {
        // Its neighbours' bitmaps reach into it, so it is only noted here and drawn once they are
        // all in place. Without an active bitmap the active tab uses the common one like the rest.
        if (active && !FTabBackGroundActive->Empty()) {
          deferred = i;
          deferredRect = TRect(L, T, R, B);
        } else {
          work.Canvas()->Draw(0, 0, FTabBackGround.get());
          // The picture is longer than the tab by the overlap: a tab 80 wide with an overlap of 10
          // gets 92 pixels. It thus reaches over the next tab, which is already drawn because the
          // loop runs backwards.
          if (top) DrawThreeSlice(&work, C, L - 1, R - L + FTabOverlap + 2, T - 2, false);
          if (bottom) DrawThreeSlice(&work, C, L - 2, R - L + FTabOverlap + 2, T - 1, false);
          if (left) DrawThreeSlice(&work, C, L, B - T + FTabOverlap + 3, T, true);
          if (right) DrawThreeSlice(&work, C, L - 1, B - T + FTabOverlap + 3, T - 2, true);
        }
      }
    }

    // Caption font and margins.
    if (left || right) rotatedFont(active ? FActiveFont.get() : GetFont());
    // Left captions run upwards, so the top margin is taken from y instead of added.
    if (left) {
      x += FTabMargin->GetLeftMargin();
      y -= FTabMargin->GetTopMargin();
      if (!FTabBackGroundActive->Empty()) y += FTabOverlap + 3;
    } else {
      x += FTabMargin->GetLeftMargin();
      y += FTabMargin->GetTopMargin();
    }
    // Saved only after margins and button room are settled, so step 9 can start from the finished
    // position. Button, image and caption are skipped here to avoid drawing them under the bitmap.
    if (deferred == i) {
      deferredOrigin = TPoint(x, y);
      continue;
    }

    drawClose(page, tab, active);
    if (!ownerDraws) drawImage(page, x, y, 1, -18);
    if (active) {
      if (top || bottom) C->Font()->Assign(FActiveFont.get());
    } else {
      if (top || bottom) C->Font()->Assign(GetFont());
      // Has to follow the Assign, which replaces the colour along with the rest of the font.
      C->Font()->SetColor(page->GetTextColor());
    }
    if (!page->GetTabEnable()) C->Font()->SetColor(clGray);
    // Tested last, so a disabled page's grey wins over the one for a disabled tab, and both win
    // over the colours set above.
    if (!page->GetEnabled()) C->Font()->SetColor(clGrayText);
    if (!ownerDraws) drawCaption(page, x, y, tab);
    if (active) {
      // The outline is measured in the canvas's current font, so it must come before the font is
      // reset below.
      if (FShowFocus && Focused()) drawFocus(page, x, y, focusRect);
      C->Font()->Assign(GetFont());
    }
  }

  // 9. The active tab from its own bitmap, over its neighbours.
  if (deferred >= 0 && !ownerDraws) {
    TAdvTabSheet* page = FPages[deferred];
    int L = deferredRect.left, T = deferredRect.top, R = deferredRect.right, B = deferredRect.bottom;
    // The picture shifts towards the page by a fixed one or two pixels, however large FLowerActive
    // is; the full value only moves the caption and the close button.
    bool lowered = FLowerActive >= 1;
    // Replaces the common tab picture in the work bitmap, which the loop no longer needs.
    work.Canvas()->Draw(0, 0, FTabBackGroundActive.get());
    int len = (top || bottom) ? R - L + FTabOverlap + 2 : B - T + FTabOverlap + 3;
    if (top) DrawThreeSlice(&work, C, L - 2, len, lowered ? T - 1 : T - 2, false);
    if (bottom) DrawThreeSlice(&work, C, L - 2, len, lowered ? T - 3 : T - 1, false);
    if (left) DrawThreeSlice(&work, C, lowered ? L + 1 : L, len, T, true);
    if (right) DrawThreeSlice(&work, C, lowered ? L - 3 : L - 1, len, T - 2, true);
    // The rectangle is asked for again because deferredRect may already have been stretched by a
    // pixel.
    drawClose(page, TabRectEx(deferred), true);
    int x = deferredOrigin.x, y = deferredOrigin.y;
    drawImage(page, x, y, 0, -14);
    if (left || right) rotatedFont(FActiveFont.get());
    else C->Font()->Assign(FActiveFont.get());
    if (!page->GetEnabled()) C->Font()->SetColor(clGrayText);
    if (bottom) y -= 2;
    drawCaption(page, x, y, deferredRect);
    if (FShowFocus && Focused()) drawFocus(page, x, y, deferredRect);
    C->Font()->Assign(GetFont());
  }

  // 10. The outline of the tab under the mouse.
  if (FHotTab >= 0 && FHotTab < PageCount() && FPages[FHotTab] != FActivePage && FTabHoverBorder != clNone) {
    TRect r = TabRectEx(FHotTab);
    int L = r.left, T = r.top, R = r.right, B = r.bottom;
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(FTabHoverBorder);
    if (top) {
      T -= 1;
      // Pulls the line back inside when the tab ends within five pixels of the control's edge.
      if (R > W - 5) R -= 1;
      // Open towards the page like an active tab's border, so the outline doesn't cross the
      // sheet's line.
      Chain(C, {{L, B - 2}, {L, T}, {R, T}, {R, B - 1}});
    } else if (bottom) {
      if (R > W - 5) R -= 1;
      Chain(C, {{L, T + 1}, {L, B}, {R, B}, {R, T}});
    } else if (left) {
      L -= 1, T -= 2;
      if (B > H - 5) B -= 1;
      Chain(C, {{R - 1, T + 2}, {L, T + 2}, {L, B}, {R, B}});
    } else {
      L += 1;
      if (B > H - 5) B -= 1;
      Chain(C, {{L, T}, {R, T}, {R, B}, {L - 1, B}});
    }
  }
}

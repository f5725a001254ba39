// The toolbar's paint: caption, background, bevel, drag grip, right handle or caption option button,
// floating caption buttons, rounded corners and border.
#include <algorithm>
#include <optional>

#include "platform/forms/Hints.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"

using namespace advtoolbar;

namespace {

// As with GDI's LineTo, the end point itself stays undrawn, so a stroke from T+5 to T+8 covers
// three pixels: 5, 6 and 7. The glyph tables below count on this.
void Line(TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

bool InRect(const TRect& r, TPoint p) { return PtInRect(&r, p); }

// One pen line of a glyph relative to a rectangle's corner; x or y from the left/top (1) or from the
// right/bottom (-1).
struct TGlyphLine {
  int X1, Y1, X2, Y2;
  bool Pixel;
};
// Offsets of the handle glyphs: each point is (dx from L or R, dy from T or B).
enum Edge { L, R, T, B };
struct TGlyphStroke {
  Edge Ex1; int Dx1; Edge Ey1; int Dy1;
  Edge Ex2; int Dx2; Edge Ey2; int Dy2;
  bool Pixel;
};

// Turns an edge and an offset into a coordinate: with r.right = 200, At(R, -6, r) gives 194.
// Offsets from R and B are therefore negative in the tables, and the default branch stands for B.
int At(Edge e, int d, const TRect& r) {
  switch (e) {
    case L: return r.left + d;
    case R: return r.right + d;
    case T: return r.top + d;
    default: return r.bottom + d;
  }
}

void Stroke(TCanvas* c, const TRect& r, const std::vector<TGlyphStroke>& strokes) {
  for (const TGlyphStroke& s : strokes) {
    const int x1 = At(s.Ex1, s.Dx1, r), y1 = At(s.Ey1, s.Dy1, r);
    // A pixel entry leaves the loop body before its second point is read, so the "R, 0, B, 0" at
    // the end of such entries is mere filler. The pixel takes the current pen colour, which the
    // caller has to set beforehand.
    if (s.Pixel) {
      c->SetPixels(x1, y1, c->Pen()->GetColor());
      continue;
    }
    Line(c, x1, y1, At(s.Ex2, s.Dx2, r), At(s.Ey2, s.Dy2, r));
  }
}

// The glyphs of the right handle (the points of each line; a pixel has one point).
const std::vector<TGlyphStroke> kChevron3DBlackH = {
    {R, -6, T, 5, R, -6, T, 8, false}, {R, -6, T, 6, R, -4, T, 6, false},
    {R, -10, T, 5, R, -10, T, 8, false}, {R, -10, T, 6, R, -8, T, 6, false}};
// The white strokes sit one pixel to the right of the black ones and lower, which gives the
// round-edged handle its engraved look. Black and white tables are meant to be drawn as a pair on
// the same rectangle.
const std::vector<TGlyphStroke> kChevron3DWhiteH = {
    {R, -5, T, 7, R, -5, T, 9, false}, {R, -5, T, 7, R, -3, T, 7, false},
    {R, -9, T, 7, R, -9, T, 9, false}, {R, -9, T, 7, R, -7, T, 7, false}};
const std::vector<TGlyphStroke> kChevron3DBlackV = {
    {L, 5, T, 5, L, 8, T, 5, false}, {L, 6, T, 5, L, 6, T, 7, false},
    {L, 5, T, 9, L, 8, T, 9, false}, {L, 6, T, 9, L, 6, T, 11, false}};
const std::vector<TGlyphStroke> kChevron3DWhiteV = {
    {L, 7, T, 6, L, 9, T, 6, false}, {L, 7, T, 6, L, 7, T, 8, false},
    {L, 7, T, 10, L, 9, T, 10, false}, {L, 7, T, 10, L, 7, T, 12, false}};
const std::vector<TGlyphStroke> kChevronFlatH = {
    {L, 8, T, 3, L, 11, T, 6, false}, {L, 11, T, 6, L, 7, T, 10, false},
    {L, 6, T, 3, L, 9, T, 6, false}, {L, 9, T, 6, L, 5, T, 10, false}};
const std::vector<TGlyphStroke> kChevronFlatV = {
    {L, 3, T, 6, L, 5, T, 8, false}, {L, 5, T, 8, L, 8, T, 5, false},
    {L, 3, T, 8, L, 5, T, 10, false}, {L, 5, T, 10, L, 8, T, 7, false}};
// Seen row by row this is a bar of 5 pixels at B-11, then a triangle narrowing downwards: 5 pixels
// at B-8, 3 at B-7 and the single pixel at B-6.
const std::vector<TGlyphStroke> kArrow3DBlackH = {
    {R, -9, B, -11, R, -4, B, -11, false}, {R, -9, B, -8, R, -4, B, -8, false},
    {R, -8, B, -7, R, -5, B, -7, false}, {R, -7, B, -6, R, 0, B, 0, true}};
const std::vector<TGlyphStroke> kArrow3DWhiteH = {
    {R, -8, B, -10, R, -3, B, -10, false}, {R, -5, B, -7, R, -3, B, -7, false},
    {R, -6, B, -6, R, -4, B, -6, false}, {R, -6, B, -5, R, 0, B, 0, true}};
// The same bar and triangle turned to point right, for a handle at the bottom of a vertical
// toolbar: the columns at R-9, R-6, R-5 and R-4 hold 5, 5, 3 and 1 pixels.
const std::vector<TGlyphStroke> kArrow3DBlackV = {
    {R, -9, T, 5, R, -9, T, 10, false}, {R, -6, T, 5, R, -6, T, 10, false},
    {R, -5, T, 6, R, -5, T, 9, false}, {R, -4, T, 7, R, 0, T, 0, true}};
const std::vector<TGlyphStroke> kArrow3DWhiteV = {
    {R, -8, T, 6, R, -8, T, 11, false}, {R, -5, T, 9, R, -5, T, 11, false},
    {R, -4, T, 8, R, -2, T, 8, false}, {R, -4, T, 9, R, 0, T, 0, true}};
const std::vector<TGlyphStroke> kArrowFlatH = {
    {R, -9, B, -9, R, -4, B, -9, false}, {R, -9, B, -7, R, -4, B, -7, false},
    {R, -8, B, -6, R, -5, B, -6, false}, {R, -7, B, -5, R, 0, B, 0, true}};
const std::vector<TGlyphStroke> kArrowFlatV = {
    {R, -9, T, 6, R, -9, T, 11, false}, {R, -6, T, 6, R, -6, T, 11, false},
    {R, -5, T, 7, R, -5, T, 10, false}, {R, -4, T, 8, R, 0, T, 0, true}};

// The hover rule of the caption strip and the background: a running glow blends the hot colour into
// the normal one; without one, a mouse inside (or the focus on a ribbon host) takes the hot colour.
struct THover {
  bool Glow;
  int Percent;
  bool Hot;
  TColor Pick(TColor Normal, TColor HotColour) const {
    // The glow is tested first, so while it runs the blended colour wins even with the mouse
    // inside. This branch does not test HotColour for clNone, which is why the callers build that
    // test for their start colour into Glow.
    if (Glow) return BlendColor(HotColour, Normal, Percent);
    if (Hot && HotColour != clNone) return HotColour;
    return Normal;
  }
};

}  // namespace

// ---- rectangles ------------------------------------------------------------------------------------

TRect TAdvCustomToolBar::GetCaptionRect() const {
  TRect c = GetClientRect();
  // A floating toolbar has its caption along the top whatever FShowCaption and FCaptionPosition
  // say; both matter only once it is not floating.
  if (FState == tsFloating) {
    c.bottom = c.top + FCaptionHeight;
    return c;
  }
  if (!FShowCaption) return TRect(0, 0, 0, 0);
  const bool top = FCaptionPosition == cpTop;
  if (IsHorizontal(FPosition)) {
    if (top) c.bottom = c.top + FCaptionHeight;
    else c.top = c.bottom - FCaptionHeight;
  } else {
    // On a vertical toolbar cpTop means the left edge, and FCaptionHeight is used as a width. For
    // a client area of 60 by 300 and a height of 18, the strip is (0, 0, 18, 300) for cpTop and
    // (42, 0, 60, 300) otherwise.
    if (top) c.right = c.left + FCaptionHeight;
    else c.left = c.right - FCaptionHeight;
  }
  return c;
}

// What remains of the client area once the caption strip is cut off. It has to branch in the same
// way as GetCaptionRect, or the background would cover the caption or leave a gap beside it.
TRect TAdvCustomToolBar::GetMyClientRect() const {
  TRect r = GetClientRect();
  const TRect c = GetCaptionRect();
  if (FState == tsFloating) {
    r.top = c.bottom;
  } else if (FShowCaption) {
    const bool top = FCaptionPosition == cpTop;
    if (IsHorizontal(FPosition)) {
      if (top) r.top = c.bottom;
      else r.bottom = c.top;
    } else {
      if (top) r.left = c.right;
      else r.right = c.left;
    }
  }
  return r;
}

TRect TAdvCustomToolBar::FWCloseBtnRect() const {
  if (FState != tsFloating || !FShowClose) return TRect(0, 0, 0, 0);
  const TRect c = GetCaptionRect();
  // With a client width of 200 and a caption height of 18 this gives (181, 1, 199, 17), one pixel
  // clear of the caption's top, right and bottom edges.
  return TRect(c.right - FCaptionHeight - 1, c.top + 1, c.right - 1, c.bottom - 1);
}

TRect TAdvCustomToolBar::FWCustomizedBtnRect() const {
  if (FState != tsFloating || !FShowOptionIndicator) return TRect(0, 0, 0, 0);
  if (FShowClose) {
    const TRect close = FWCloseBtnRect();
    // Sits to the left of the close button with a gap of two pixels: if that one starts at 181,
    // this one runs from 161 to 179.
    return TRect(close.left - FCaptionHeight - 2, close.top, close.left - 2, close.bottom);
  }
  // Without a close button, the option button moves into the place the close button would have
  // had.
  const TRect c = GetCaptionRect();
  return TRect(c.right - FCaptionHeight - 1, c.top + 1, c.right - 1, c.bottom - 1);
}

TRect TAdvCustomToolBar::GetOptionIndicatorRect() const {
  // The caption option button exists only on a horizontal, non-floating toolbar that shows its
  // caption and has no right handle. Otherwise the result has left = -1, and callers test the sign
  // of left rather than looking for an empty rectangle.
  if (!FShowOptionIndicator || FShowRightHandle || FState == tsFloating || !FShowCaption || !IsHorizontal(FPosition))
    return TRect(-1, -1, -1, -1);
  TRect c = GetCaptionRect();
  return TRect(c.right - FCaptionHeight + 1, c.top + 2, c.right - 1, c.bottom - 1);
}

void TAdvCustomToolBar::InvalidateCapOptionBtn() {
  // Without a window there is nothing to repaint. When the button is not shown, the rectangle
  // below has no area, so nothing is marked for repainting.
  if (!HandleAllocated()) return;
  TRect r = GetOptionIndicatorRect();
  InvalidateRect(Handle(), &r, TRUE);
}

void TAdvCustomToolBar::InvalidateCaption() {
  if (!HandleAllocated()) return;
  TRect r = GetCaptionRect();
  InvalidateRect(Handle(), &r, TRUE);
}

// ---- the paint -------------------------------------------------------------------------------------

void TAdvCustomToolBar::Paint() {
  // The painting methods called below use FCurrentToolBarStyler mostly without testing it, so this
  // check has to stay ahead of them. An open update also suppresses the whole paint.
  if (FUpdateCount > 0 || !FCurrentToolBarStyler) return;
  if (FState == tsFloating) PaintTitleBar();
  else if (FShowCaption) PaintCaptionStrip();
  // Has to run before PaintCornersAndBorder: it returns the rectangle used there and stores
  // FPaintedBorder and FPaintedFrom, which the corners and the border read.
  const TRect r = PaintBackground();
  PaintBevel();
  DrawDragGrip();
  DrawPopupIndicator();
  PaintCornersAndBorder(r);
  DrawMDIButtons();
}

void TAdvCustomToolBar::FillCaption(const TRect& C, TColor From, TColor To, TColor Border) {
  TCanvas* c = Canvas();
  // With both colours clNone nothing is filled and what is already on the canvas stays. The border
  // is decided separately, so a caption can consist of an outline alone.
  if (From != clNone || To != clNone) {
    if (From == clNone || To == clNone) {
      c->Pen()->SetColor(From);
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(From);
      c->Rectangle(C);
    } else {
      advtoolbar::DrawGradient(c, From, To, 80, C, false);
    }
  }
  if (Border != clNone) {
    // The clear brush keeps Rectangle from painting over the fill just made.
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(Border);
    c->Rectangle(C);
  }
}

void TAdvCustomToolBar::PaintTitleBar() {
  TCanvas* c = Canvas();
  TCaptionAppearance* a = FCurrentToolBarStyler->GetCaptionAppearance();
  const TRect cap = GetCaptionRect();
  FillCaption(cap, a->GetCaptionColor(), a->GetCaptionColorTo(), a->GetCaptionBorderColor());
  if (!FCaption.empty() || !FWideCaption.empty()) {
    c->Font()->Assign(FParentStyler ? FCurrentToolBarStyler->GetCaptionFont() : FCaptionFont.get());
    c->Font()->SetColor(a->GetCaptionTextColor());
    c->Brush()->SetStyle(bsClear);
    TRect t(cap.left + 3, cap.top, cap.right, cap.bottom);
    // The text ends at the leftmost button. The option button lies left of the close button, so it
    // is asked first: in a caption 200 wide and 18 high with both buttons, the text stops at 161.
    if (FShowOptionIndicator) t.right = FWCustomizedBtnRect().left;
    else if (FShowClose) t.right = FWCloseBtnRect().left;
    DrawCaptionLine(t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  DrawCustomizedBtn();
  DrawCloseBtn();
}

void TAdvCustomToolBar::DrawCaptionLine(TRect R, UINT Format) {
  TCanvas* c = Canvas();
  // FCaption takes precedence; FWideCaption is drawn only when FCaption is empty. R is passed by
  // value, so the caller's rectangle is not changed by the drawing.
  if (!FCaption.empty()) {
    c->TextRect(R, FCaption, Format);
  } else if (!FWideCaption.empty()) {
    c->TextExtent(" ");  // selects the font
    DrawTextW(c->Handle(), FWideCaption.c_str(), int(FWideCaption.size()), &R, Format);
  }
}

// Lets keyboard focus stand in for the mouse on a ribbon host: the caption strip and the
// background both add this to MouseInside when they choose their hot colours.
bool TAdvCustomToolBar::HotByFocus() const { return OnRibbonParent() && FFocused && GetEnabled(); }

TGroupAppearance* TAdvCustomToolBar::HostGroupAppearance() const {
  // The cast gives null both for a toolbar without a parent and for a parent that is not an
  // IAdvToolBarHost. Callers take null as the sign to use the styler's own appearance.
  auto* host = dynamic_cast<const IAdvToolBarHost*>(Parent());
  return host ? host->HostGroupAppearance() : nullptr;
}

void TAdvCustomToolBar::PaintCaptionStrip() {
  TCanvas* c = Canvas();
  TGroupAppearance* group = HostGroupAppearance();
  TCaptionAppearance* a = group ? group->GetCaptionAppearance() : FCurrentToolBarStyler->GetCaptionAppearance();
  // On a Page host a focused toolbar is kept out of the blend, so its colours come straight from
  // the Hot test instead of following the animation.
  const THover hover{FPaintState.GlowRunning && a->GetCaptionColorHot() != clNone &&
                         (HostKind() != TToolBarHostKind::Page || !FFocused),
                     FPaintState.GlowPercent, FPaintState.MouseInside || HotByFocus()};
  TColor fill = hover.Pick(a->GetCaptionColor(), a->GetCaptionColorHot());
  TColor to = hover.Pick(a->GetCaptionColorTo(), a->GetCaptionColorHotTo());
  TColor border = a->GetCaptionBorderColor();
  // When neither border colour is set, no blend is made and border stays clNone, so FillCaption
  // draws no outline.
  if (border != clNone || a->GetCaptionBorderColorHot() != clNone)
    border = hover.Pick(border, a->GetCaptionBorderColorHot());
  TColor text = a->GetCaptionTextColor();
  if (hover.Glow && text == clNone && a->GetCaptionTextColorHot() != clNone)
    text = BlendColor(a->GetCaptionTextColorHot(), clWhite, hover.Percent);
  else if (text != clNone)
    text = hover.Pick(text, a->GetCaptionTextColorHot());
  const TRect cap = GetCaptionRect();
  FillCaption(cap, fill, to, border);
  if (FCaption.empty() && FWideCaption.empty()) return;
  const bool horizontal = IsHorizontal(FPosition);
  const bool noGrip = OnRibbonParent() || FCurrentToolBarStyler->GetDragGripStyle() == dsNone;
  // The text starts after the drag grip where one is drawn: with a grip width of 7 it begins 10
  // pixels in, without a grip 3 pixels in. The test for a grip mirrors the early exits of
  // DrawDragGrip.
  const int start = noGrip ? 3 : FDragGripWidth + 3;
  TRect t = cap;
  if (horizontal) t.left += start;
  else t.top += start;
  // Same conditions as for the handle in DrawPopupIndicator, which is painted later and would
  // otherwise cover the end of the text.
  if (FShowPopupIndicator && FShowRightHandle && !FFullSize) {
    if (horizontal) t.right -= FPopupIndicatorWidth + 2;
    else t.bottom -= FPopupIndicatorWidth + 2;
  }
  c->Font()->Assign(FCurrentToolBarStyler->GetCaptionFont());
  c->Font()->SetColor(text);
  c->Brush()->SetStyle(bsClear);
  int textWidth = 0;
  if (!FCaption.empty()) {
    textWidth = c->TextWidth(FCaption);
  } else {
    TRect m(0, 0, 1024, 255);
    c->TextExtent(" ");
    DrawTextW(c->Handle(), FWideCaption.c_str(), int(FWideCaption.size()), &m, DT_CALCRECT | DT_SINGLELINE);
    textWidth = m.Width();
  }
  if (horizontal) {
    const TRect opt = GetOptionIndicatorRect();
    // A negative left means there is no option button, and the text may then use the full width.
    if (opt.left >= 0) t.right = opt.left;
    DrawCaptionLine(t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DrawTextAlignment(FCaptionAlignment));
    return;
  }
  if (FCaption.empty()) return;  // a vertical caption shows Caption only
  const bool left = FPosition == daLeft;
  // Font orientation counts tenths of a degree counter-clockwise. -2700 makes the text read from
  // bottom to top on a left-docked toolbar, and -900 makes it read from top to bottom.
  c->Font()->SetOrientation(left ? -2700 : -900);
  TPoint p;
  if (left) {
    p.x = t.left;
    // The text climbs from p.y, so left justification starts at the bottom. With t from 20 to 220
    // and a text 80 long, p.y is 218 for left, 102 for right and 160 for centred, the last leaving
    // 60 pixels free at either end.
    p.y = FCaptionAlignment == taLeftJustify    ? t.bottom - 2
          : FCaptionAlignment == taRightJustify ? t.top + textWidth + 2
                                                : t.bottom - (t.bottom - t.top - textWidth) / 2;
  } else {
    p.x = t.right;
    p.y = FCaptionAlignment == taLeftJustify    ? t.top
          : FCaptionAlignment == taRightJustify ? t.bottom - textWidth - 5
                                                : (t.bottom - t.top - textWidth) / 2;
  }
  DrawVerticalText(c, FCaption, p);
  // The canvas font is shared with later drawing, so the rotation must not outlive this caption.
  c->Font()->SetOrientation(0);
}

TRect TAdvCustomToolBar::PaintBackground() {
  TCanvas* c = Canvas();
  TCustomAdvToolBarStyler* s = FCurrentToolBarStyler;
  TRect r = GetMyClientRect();
  // The extra column and row are part of what is returned: PaintCornersAndBorder subtracts 2 to
  // reach the last pixel. For a client width of 200, right becomes 201 and the last column is 199.
  ++r.right;
  ++r.bottom;
  TColor from = s->GetColor()->GetColor(), to = s->GetColor()->GetColorTo(), border = s->GetBorderColor();
  int steps = s->GetColor()->GetSteps();
  TColor hotFrom = s->GetColorHot()->GetColor(), hotTo = s->GetColorHot()->GetColorTo(), hotBorder = s->GetBorderColorHot();
  int hotSteps = s->GetColorHot()->GetSteps();
  bool horizontal = s->GetColor()->GetDirection() == gdHorizontal;
  // The styler's direction is meant for a horizontal toolbar, so a vertical one swaps it. With
  // FParentStyler set, the direction is taken as it stands.
  if (!IsHorizontal(FPosition) && !FParentStyler) horizontal = !horizontal;
  // A full-size toolbar takes the dock colours in place of its own. When floating, both ends get
  // the same colour, which makes the surface flat, and when docked it loses its border.
  if (FFullSize) {
    steps = 256;
    from = s->GetDockColor()->GetColor();
    to = FState == tsFloating ? from : s->GetDockColor()->GetColorTo();
    horizontal = s->GetDockColor()->GetDirection() == gdHorizontal;
    if (FState == tsDocked) border = clNone;
  }
  // Comes after the full-size block so that the host group's colours win over the dock colours.
  // The gradient direction is not replaced here and stays as chosen above.
  if (TGroupAppearance* group = HostGroupAppearance(); group && FState != tsFloating) {
    TToolBarAppearance* t = group->GetToolBarAppearance();
    from = t->GetColor()->GetColor(), to = t->GetColor()->GetColorTo(), steps = t->GetColor()->GetSteps();
    border = t->GetBorderColor();
    hotFrom = t->GetColorHot()->GetColor(), hotTo = t->GetColorHot()->GetColorTo(), hotBorder = t->GetBorderColorHot();
    hotSteps = t->GetColorHot()->GetSteps();
  }
  const THover hover{FPaintState.GlowRunning && hotFrom != clNone, FPaintState.GlowPercent,
                     FPaintState.MouseInside || HotByFocus()};
  if (hover.Glow || hover.Hot) {
    from = hover.Pick(from, hotFrom);
    to = hover.Pick(to, hotTo);
    if (border != clNone || hotBorder != clNone) border = hover.Glow ? BlendColor(hotBorder, border, hover.Percent) : hotBorder;
    steps = hotSteps;
  }
  // Kept for the later steps of the same paint: the border is drawn in FPaintedBorder, and a
  // compact window's corners are filled with FPaintedFrom. Both thus match the hover state just
  // painted.
  FPaintedBorder = border;
  FPaintedFrom = from;
  // A transparent styler gets neither the fill nor the background bitmap, but the hover colours
  // above are still worked out because the border needs them.
  if (!s->GetTransparent()) {
    // clNone as the end colour means a plain fill with the start colour.
    if (to == clNone) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(from);
      c->FillRect(r);
    } else if (FState == tsFloating && FFloatingRows > 1) {
      // Each row gets a gradient of its own, so a wrapped toolbar looks like stacked docked ones.
      // With r.top = 18, a thickness of 26 and three rows, the bands start at 18, 44 and 70.
      for (int i = 0; i < FFloatingRows; ++i) {
        const int top = r.top + i * FDockedThickness;
        advtoolbar::DrawGradient(c, from, to, steps, TRect(r.left, top, r.right, top + FDockedThickness), horizontal);
      }
    } else {
      advtoolbar::DrawGradient(c, from, to, steps, r, horizontal);
    }
    DrawBackGroundBitmap(c, s->GetBackGround(), s->GetBackGroundDisplay(), Width(), Height(), r);
  }
  return r;
}

void TAdvCustomToolBar::PaintBevel() {
  TCustomAdvToolBarStyler* s = FCurrentToolBarStyler;
  if (!s->GetUseBevel() || FState == tsFloating || s->GetBevel() == bvNone) return;
  TCanvas* c = Canvas();
  const bool lowered = s->GetBevel() == bvLowered;
  // A lowered bevel moves the top and left lines in by one pixel and swaps the two colours; the
  // right and bottom lines stay on the last column and row.
  const int o = lowered ? 1 : 0;
  c->Pen()->SetColor(lowered ? clBtnShadow : clWhite);
  c->MoveTo(o, Height());
  c->LineTo(o, o);
  c->LineTo(Width(), o);
  c->Pen()->SetColor(lowered ? clWhite : clBtnShadow);
  c->MoveTo(Width() - 1, o);
  c->LineTo(Width() - 1, Height() - 1);
  c->LineTo(o, Height() - 1);
}

void TAdvCustomToolBar::DrawDragGrip() {
  if (FState == tsFloating || OnRibbonParent() || !FCurrentToolBarStyler) return;
  TCustomAdvToolBarStyler* s = FCurrentToolBarStyler;
  // Tested before the image, so dsNone hides a drag grip image as well.
  if (s->GetDragGripStyle() == dsNone) return;
  TCanvas* c = Canvas();
  const bool horizontal = IsHorizontal(FPosition);
  const TRect g = horizontal ? TRect(1, 1, FDragGripWidth, Height()) : TRect(1, 1, Width(), FDragGripWidth);
  // A grip image replaces the drawn styles and is stretched over the whole grip strip.
  if (TBitmap* img = s->GetDragGripImage(); img && !img->Empty()) {
    c->StretchDraw(g, img);
    return;
  }
  switch (s->GetDragGripStyle()) {
    case dsDots: {
      // Dots are 4 pixels apart with a margin at both ends. A height of 26 gives (26 - 8) / 4 = 4
      // dots, starting at 5, 9, 13 and 17.
      const int n = ((horizontal ? Height() : Width()) - 8) / 4;
      c->Brush()->SetStyle(bsSolid);
      for (int i = 0; i < n; ++i) {
        const int x = horizontal ? 4 : 5 + i * 4, y = horizontal ? 5 + i * 4 : 4;
        // The white square goes first, one pixel right and down. The grey one then covers the
        // pixel they share, leaving a highlight along the lower right; in the other order the
        // white would cut into the grey.
        c->Brush()->SetColor(clWhite);
        c->FillRect(TRect(x + 1, y + 1, x + 3, y + 3));
        c->Brush()->SetColor(clBtnShadow);
        c->FillRect(TRect(x, y, x + 2, y + 2));
      }
      break;
    }
    case dsSingleLine:
      if (horizontal) Draw3DLine(c, TPoint(5, Height() - 4), TPoint(5, 4), true, true);
      else Draw3DLine(c, TPoint(4, 5), TPoint(Width() - 5, 5), true, false);
      break;
    case dsDoubleLine:
      for (int at : {3, 6}) {
        if (horizontal) Draw3DLine(c, TPoint(at, Height() - 4), TPoint(at, 4), true, true);
        else Draw3DLine(c, TPoint(4, at), TPoint(Width() - 5, at), true, false);
      }
      break;
    case dsFlatDots: {
      // Short strokes on every second pixel: a height of 26 gives 9 of them, at 5, 7 and so on up
      // to 21, each 3 pixels long.
      const int n = ((horizontal ? Height() : Width()) - 8) / 2;
      c->Pen()->SetColor(TColor(RGB(165, 165, 165)));
      for (int i = 0; i < n; ++i) {
        const int at = 5 + 2 * i;
        if (horizontal) Line(c, 3, at, 6, at);
        else Line(c, at, 3, at, 6);
      }
      break;
    }
    case dsNone: break;
  }
}

void TAdvCustomToolBar::DrawPopupIndicator() {
  if (!FCurrentToolBarStyler) return;
  TCustomAdvToolBarStyler* s = FCurrentToolBarStyler;
  TCanvas* c = Canvas();
  const bool horizontal = IsHorizontal(FPosition);
  // The right handle and the caption option button exclude each other. This branch ends in a
  // return, and GetOptionIndicatorRect gives no button while FShowRightHandle is set.
  if (FShowPopupIndicator && FShowRightHandle && FState != tsFloating && !FFullSize) {
    TRect h = horizontal ? TRect(Width() - FPopupIndicatorWidth, 0, Width() + 1, Height() + 1)
                         : TRect(0, Height() - FPopupIndicatorWidth, Width(), Height());
    const bool round = s->GetRoundEdges();
    // Without round edges the handle is pulled in from the toolbar's edge. For a toolbar of 200 by
    // 26 and a handle width of 12, (188, 0, 201, 27) becomes (187, 1, 199, 25).
    if (!round) h = horizontal ? TRect(h.left - 1, h.top + 1, h.right - 2, h.bottom - 2)
                               : TRect(h.left + 1, h.top, h.right - 1, h.bottom - 1);
    TColor from, to, border;
    // The handle keeps its pressed look while the option window is open, even after the button is
    // released, and this wins over the hot look.
    if (FPaintState.RightHandleDown || FPaintState.OptionWindowShowing) {
      from = s->GetRightHandleColorDown();
      to = s->GetRightHandleColorDownTo();
      border = s->GetButtonAppearance()->GetBorderDownColor();
    } else if (FPaintState.RightHandleHot) {
      from = s->GetRightHandleColorHot();
      to = s->GetRightHandleColorHotTo();
      border = s->GetButtonAppearance()->GetBorderHotColor();
    } else {
      from = s->GetRightHandleColor();
      to = s->GetRightHandleColorTo();
      border = s->GetButtonAppearance()->GetBorderColor();
    }
    // An image stands for the entire handle: the face, the corner pixels and the glyphs are all
    // skipped.
    if (TBitmap* img = s->GetRightHandleImage(); img && !img->Empty()) {
      c->StretchDraw(h, img);
      return;
    }
    // The face leaves the first 3 pixels of the handle to the toolbar's background. The glyph
    // offsets are measured from h, not from this smaller rectangle.
    TRect face = h;
    if (horizontal) face.left += 3;
    else face.top += 3;
    if (from == clNone || to == clNone) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(from);
      c->FillRect(face);
    } else {
      advtoolbar::DrawGradient(c, from, to, 16, face, !horizontal);
    }
    // The chevron appears only while CanExpand() gives a positive number. The arrow depends on
    // FShowOptionIndicator alone, so a handle may show both, either or neither.
    const bool chevron = CanExpand() > 0;
    if (round) {
      // The face was filled with from alone in this case, so the corners at the far end need that
      // colour too.
      if (to == clNone) to = from;
      // The inner corners blend into the face's own ends.
      const int l = face.left, t = face.top, r = face.right - 1, b = face.bottom - 1;
      if (horizontal) {
        for (TPoint p : {TPoint(l, t), TPoint(l + 1, t), TPoint(l, t + 1)}) c->SetPixels(p.x, p.y, from);
        for (TPoint p : {TPoint(l, b), TPoint(l + 1, b), TPoint(l, b - 1)}) c->SetPixels(p.x, p.y, to);
      } else {
        for (TPoint p : {TPoint(l, t), TPoint(l, t + 1), TPoint(l + 1, t)}) c->SetPixels(p.x, p.y, from);
        for (TPoint p : {TPoint(r, t), TPoint(r, t + 1), TPoint(r - 1, t)}) c->SetPixels(p.x, p.y, to);
      }
      // Takes h because these corners belong to the handle's outer end, where it meets the host
      // rather than the toolbar's background.
      PaintOuterHandleCorners(h);
      if (chevron) {
        c->Pen()->SetColor(clBlack);
        Stroke(c, h, horizontal ? kChevron3DBlackH : kChevron3DBlackV);
        c->Pen()->SetColor(clWhite);
        Stroke(c, h, horizontal ? kChevron3DWhiteH : kChevron3DWhiteV);
      }
      if (FShowOptionIndicator) {
        c->Pen()->SetColor(clBlack);
        Stroke(c, h, horizontal ? kArrow3DBlackH : kArrow3DBlackV);
        c->Pen()->SetColor(clWhite);
        Stroke(c, h, horizontal ? kArrow3DWhiteH : kArrow3DWhiteV);
      }
    } else {
      if (border != clNone) {
        c->Brush()->SetStyle(bsClear);
        c->Pen()->SetColor(border);
        c->Rectangle(horizontal ? TRect(face.left, face.top, face.right - 1, face.bottom - 1) : face);
      }
      // The border may have left its own colour in the pen, so black is set again before the
      // glyphs.
      c->Pen()->SetColor(clBlack);
      if (chevron) Stroke(c, h, horizontal ? kChevronFlatH : kChevronFlatV);
      if (FShowOptionIndicator) Stroke(c, h, horizontal ? kArrowFlatH : kArrowFlatV);
    }
    return;
  }
  const TRect opt = GetOptionIndicatorRect();
  if (opt.left < 0) return;
  // The caption option button: a glow face in the glow button colours.
  TGlowButtonAppearance* g = s->GetGlowButtonAppearance();
  TCaptionAppearance* cap = s->GetCaptionAppearance();
  const TToolBarPaintState& st = FPaintState;
  TGlowButtonAppearance::TColorSet hot{g->GetColorHot(), g->GetColorHotTo(), g->GetColorMirrorHot(),
                                       g->GetColorMirrorHotTo(), g->GetBorderColorHot(), g->GetGradientHot(),
                                       g->GetGradientMirrorHot()};
  TGlowButtonAppearance::TColorSet down{g->GetColorDown(), g->GetColorDownTo(), g->GetColorMirrorDown(),
                                        g->GetColorMirrorDownTo(), g->GetBorderColorDown(), g->GetGradientDown(),
                                        g->GetGradientMirrorDown()};
  // Blends between the caption's colours and the hot face, so the button seems to grow out of the
  // caption. A caption without an end colour is plain, so its single colour serves for both ends.
  // The gradient directions stay those of the hot face.
  auto fadeHot = [&](int pct) {
    const TColor capTo = cap->GetCaptionColorTo() == clNone ? cap->GetCaptionColor() : cap->GetCaptionColorTo();
    TGlowButtonAppearance::TColorSet f = hot;
    f.Color = BlendColor(hot.Color, cap->GetCaptionColor(), pct);
    f.ColorTo = BlendColor(hot.ColorTo, capTo, pct);
    f.ColorMirror = BlendColor(hot.ColorMirror, cap->GetCaptionColor(), pct);
    f.ColorMirrorTo = BlendColor(hot.ColorMirrorTo, cap->GetCaptionColor(), pct);
    f.BorderColor = BlendColor(hot.BorderColor, g->GetBorderColor(), pct);
    return f;
  };
  // Blends between the hot and the pressed face rather than from the caption, because a press
  // starts with the mouse already over the button.
  auto fadeDown = [&](int pct) {
    TGlowButtonAppearance::TColorSet f = down;
    f.Color = BlendColor(down.Color, hot.Color, pct);
    f.ColorTo = BlendColor(down.ColorTo, hot.ColorTo, pct);
    f.ColorMirror = BlendColor(down.ColorMirror, hot.ColorMirror, pct);
    f.ColorMirrorTo = BlendColor(down.ColorMirrorTo, hot.ColorMirrorTo, pct);
    f.BorderColor = BlendColor(down.BorderColor, hot.BorderColor, pct);
    return f;
  };
  // Stays empty when the button is idle; no face is painted then and the caption strip shows
  // behind the picture.
  std::optional<TGlowButtonAppearance::TColorSet> face;
  const bool pressGlow = st.CapOptionGlowRunning && st.CapOptionGlowKind == 1;
  const bool hoverGlow = st.CapOptionGlowRunning && st.CapOptionGlowKind == 0;
  // The order matters. A press glow still running after the release keeps the pressed colours
  // while the mouse is over the button. The last branch covers a mouse that has left while the
  // hover glow runs on, so the face fades away instead of vanishing at once.
  if (st.CapOptionDown || (st.CapOptionHot && pressGlow)) face = pressGlow ? fadeDown(st.CapOptionPress) : down;
  else if (st.CapOptionHot) face = hoverGlow ? fadeHot(st.CapOptionHover) : hot;
  else if (hoverGlow) face = fadeHot(st.CapOptionHover);
  if (face)
    advtoolbar::DrawVistaGradient(c, opt, face->Color, face->ColorTo, face->ColorMirror, face->ColorMirrorTo,
                                  face->BorderColor, face->Gradient, face->GradientMirror, "", nullptr, GetEnabled(),
                                  false, FAntiAlias, true);
  // The disabled picture is used only if there is one; otherwise a disabled toolbar shows the
  // normal picture.
  TGDIPPicture* pic = !GetEnabled() && !FOptionDisabledPicture->GetEmpty() ? FOptionDisabledPicture.get()
                                                                           : FOptionPicture.get();
  // With FParentOptionPicture set, a picture supplied by the host for the current enabled state
  // replaces the toolbar's own. If the host has none, the choice above stands.
  if (auto* host = dynamic_cast<IAdvToolBarHost*>(Parent()); FParentOptionPicture && host && host->HostOptionPicture(GetEnabled()))
    pic = host->HostOptionPicture(GetEnabled());
  if (!pic->GetEmpty() && pic->GetImageSizes()) {
    // Centres the picture. In a button 16 wide, a picture 9 wide is moved in by 3, while one 20
    // wide would give -2 and is held at the left edge by the max.
    const int x = opt.left + std::max(0, (opt.Width() - pic->GetWidth()) / 2);
    const int y = opt.top + std::max(0, (opt.Height() - pic->GetHeight()) / 2);
    c->Draw(x, y, pic);
  }
}

void TAdvCustomToolBar::DrawCaptionButton(const TRect& R, bool Hot, bool Down) {
  TCanvas* c = Canvas();
  TCustomAdvMenuStyler* menus = FCurrentToolBarStyler->CurrentMenuStyler();
  const TColor captionColor = FCurrentToolBarStyler->GetCaptionAppearance()->GetCaptionColor();
  c->Brush()->SetStyle(bsSolid);
  // Down is tested before Hot, since a pressed button normally has the mouse over it as well. In
  // the idle state pen and brush both take the caption colour, so the box blends into a plain
  // caption.
  if (Down) {
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(menus->GetRootItem()->GetColor());
  } else if (Hot) {
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(menus->GetRootItem()->GetHoverColor(0));
  } else {
    c->Pen()->SetColor(captionColor);
    c->Brush()->SetColor(captionColor);
  }
  c->Rectangle(R);
  // Left in the pen on purpose: DrawCloseBtn and DrawCustomizedBtn draw their glyphs right after
  // this call without setting a colour.
  c->Pen()->SetColor(Hot && !Down ? clBlack : clWhite);
}

void TAdvCustomToolBar::DrawCloseBtn() {
  if (FState != tsFloating || !FShowClose) return;
  const TRect r = FWCloseBtnRect();
  DrawCaptionButton(r, FPaintState.CloseHot, FPaintState.CloseDown);
  TCanvas* c = Canvas();
  const int l = r.left + 4, t = r.top + 4;
  // Each diagonal of the cross is drawn twice, the second line starting one pixel further right,
  // which makes the strokes thicker.
  Line(c, l, t + 7, l + 8, t);
  Line(c, l + 1, t + 7, l + 7, t);
  Line(c, l, t + 1, l + 8, t + 8);
  Line(c, l + 1, t + 1, l + 7, t + 8);
}

void TAdvCustomToolBar::DrawCustomizedBtn() {
  if (FState != tsFloating || !FShowOptionIndicator) return;
  const TRect r = FWCustomizedBtnRect();
  DrawCaptionButton(r, FPaintState.CustomizeHot, FPaintState.CustomizeDown);
  TCanvas* c = Canvas();
  // Four rows, each starting one pixel later and ending one earlier, make a triangle pointing down
  // with widths of 7, 5, 3 and 1.
  for (int i = 0; i < 4; ++i) Line(c, r.left + 5 + i, r.bottom - 10 + i, r.left + 12 - i, r.bottom - 10 + i);
}

void TAdvCustomToolBar::PaintCornersAndBorder(TRect R) {
  TCustomAdvToolBarStyler* s = FCurrentToolBarStyler;
  TCanvas* c = Canvas();
  // A bevel has square corners, so any bevel style other than bvNone turns the rounding off for
  // both the corner pixels and the border.
  const bool round = s->GetRoundEdges() && s->GetBevel() == bvNone;
  if (round) {
    // R covers only the area below or beside the caption. It is widened to the whole client area
    // so that the rounding falls on the toolbar's outer corners; the added 1 matches the extra
    // column and row from PaintBackground.
    if (FShowCaption && FState != tsFloating) {
      const TRect all = GetClientRect();
      R = TRect(std::min(R.left, all.left), std::min(R.top, all.top), std::max(R.right, all.right + 1),
                std::max(R.bottom, all.bottom + 1));
    }
    const bool horizontal = IsHorizontal(FPosition);
    // With a right handle shown, the far end belongs to the handle, and PaintOuterHandleCorners
    // deals with its corners.
    const bool farEnd = !FShowRightHandle && FState != tsFloating && !FFullSize;
    const int l = R.left, t = R.top, r = R.right - 2, b = R.bottom - 2;
    // Dx and Dy point inwards from the corner. Far marks the end where the handle would sit: the
    // right corners of a horizontal toolbar, the bottom ones of a vertical toolbar.
    struct Corner { int X, Y, Dx, Dy; bool Far; };
    const Corner corners[] = {{l, t, 1, 1, false},
                              {r, t, -1, 1, horizontal},
                              {l, b, 1, -1, !horizontal},
                              {r, b, -1, -1, true}};
    for (const Corner& k : corners) {
      if (k.Far && !farEnd) continue;
      // Three pixels in an L shape take the host's colour, which makes the corner look cut away.
      // Where the host offers no colour, the pixel keeps the background already painted.
      for (TPoint p : {TPoint(k.X, k.Y), TPoint(k.X + k.Dx, k.Y), TPoint(k.X, k.Y + k.Dy)}) {
        TColor v;
        if (HostCornerColour(p, v)) c->SetPixels(p.x, p.y, v);
      }
    }
  }
  // The border comes after the corner pixels so that its curve is not overwritten by them. A
  // floating toolbar gets none.
  if (FState == tsFloating || FPaintedBorder == clNone) return;
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(FPaintedBorder);
  if (round) c->RoundRect(R.left, R.top, R.right - 1, R.bottom - 1, 6, 6);
  else c->Rectangle(R);
}

// Finds the colour that should show through at a cut corner; P is in toolbar coordinates. On
// false, Colour has not been set and the caller must leave the pixel alone.
bool TAdvCustomToolBar::HostCornerColour(TPoint P, TColor& Colour) const {
  switch (HostKind()) {
    case TToolBarHostKind::CompactWindow:
      // Relies on PaintBackground having run earlier in the same paint.
      Colour = FPaintedFrom;
      return true;
    case TToolBarHostKind::DockPanel: {
      // The panel's own background image, just outside this toolbar, read with its bounds checked.
      if (!FAdvDockPanel) return false;
      TBitmap* image = FAdvDockPanel->GetMyImage();
      // Steps one pixel away from the toolbar's middle, in the panel's coordinates. With Left() =
      // 10 and a width of 200, P.x = 0 reads column 9 and P.x = 199 reads column 210.
      const TPoint out(Left() + P.x + (P.x < Width() / 2 ? -1 : 1), Top() + P.y + (P.y < Height() / 2 ? -1 : 1));
      if (!image || out.x < 0 || out.y < 0 || out.x >= image->Width() || out.y >= image->Height()) return false;
      Colour = image->Canvas()->GetPixels(out.x, out.y);
      return true;
    }
    case TToolBarHostKind::Page: {
      // The host's own pixel just outside this toolbar, read with its bounds checked.
      TWinControl* host = Parent();
      if (!host || !host->HandleAllocated()) return false;
      const TPoint at(Left() + P.x, Top() + P.y);
      // The step outwards is needed because the host's pixel under the toolbar itself is covered
      // by the toolbar's own painting.
      const TPoint out(at.x + (P.x < Width() / 2 ? -1 : 1), at.y + (P.y < Height() / 2 ? -1 : 1));
      if (out.x < 0 || out.y < 0 || out.x >= host->ClientWidth() || out.y >= host->ClientHeight()) return false;
      HDC dc = GetDC(host->Handle());
      Colour = TColor(GetPixel(dc, out.x, out.y));
      // A device context from GetDC must be handed back for the same window; leaving the case
      // before this line would leak one on each call.
      ReleaseDC(host->Handle(), dc);
      return true;
    }
    default: return false;
  }
}

void TAdvCustomToolBar::PaintOuterHandleCorners(const TRect& H) {
  TCanvas* c = Canvas();
  const bool horizontal = IsHorizontal(FPosition);
  const int r = H.right - 2, b = H.bottom - 2, l = H.left;
  const TPoint corners[2][3] = {
      {TPoint(r, H.top), TPoint(r - 1, H.top), TPoint(r, H.top + 1)},
      {horizontal ? TPoint(r, b) : TPoint(l, b), horizontal ? TPoint(r - 1, b) : TPoint(l + 1, b),
       horizontal ? TPoint(r, b - 1) : TPoint(l, b - 1)}};
  for (const auto& corner : corners)
    for (TPoint p : corner) {
      TColor v;
      // Corner pixels are replaced only on a dock panel; on other hosts the handle keeps the
      // colours already painted there.
      if (HostKind() == TToolBarHostKind::DockPanel && HostCornerColour(p, v)) c->SetPixels(p.x, p.y, v);
    }
}

// ---- hints -----------------------------------------------------------------------------------------

bool TAdvCustomToolBar::PtOnPopupIndicator(TPoint P) const {
  // Does not look at the floating state: CMHintShow calls this only after ruling that out.
  if (!FShowPopupIndicator || !FShowRightHandle) return false;
  const TRect r = IsHorizontal(FPosition) ? TRect(Width() - FPopupIndicatorWidth, 0, Width(), Height())
                                          : TRect(0, Height() - FPopupIndicatorWidth, Width(), Height());
  return PtInRect(&r, P);
}

void TAdvCustomToolBar::CMHintShow(TMessage& Message) {
  // The hint request arrives as a pointer in LParam, and the answer is given by writing HintStr
  // through it. When no branch below matches, HintStr keeps the text it came with.
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (!info || !GetShowHint()) return;
  const TPoint p = info->CursorPos;
  if (FState == tsFloating) {
    // A button without a hint text of its own is passed over, so the toolbar's general hint
    // remains instead of an empty one.
    if (FShowClose && !FHintCloseButton.empty() && InRect(FWCloseBtnRect(), p)) info->HintStr = FHintCloseButton;
    else if (FShowOptionIndicator && !FHintOptionButton.empty() && InRect(FWCustomizedBtnRect(), p))
      info->HintStr = FHintOptionButton;
  } else if (FShowOptionIndicator && !FHintOptionButton.empty() && PtOnPopupIndicator(p)) {
    info->HintStr = FHintOptionButton;
  }
}

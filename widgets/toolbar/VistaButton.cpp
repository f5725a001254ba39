/*
 * Draws a button face by turning the caller's arguments into a TGlowButtonFace and handing it to
 * DrawGlowButtonFace, first to measure and then to paint. The drop-down arrow is kept out of that
 * face and drawn afterwards, on top of it. The point returned is the size of the content, not a
 * position.
 */
#include "widgets/toolbar/VistaButton.h"

#include <algorithm>

namespace advtoolbar {

TColor ScaleColor(TColor Color, int Percent) { return BrightnessColor(Color, Percent); }

void DrawDropDownArrow(TCanvas* Canvas, TPoint P, TColor Color, TColor Highlight, bool Down) {
  const int x = P.x, y = P.y;
  Canvas->Pen()->SetColor(Color);
  auto line = [Canvas](int x0, int y0, int x1, int y1) {
    Canvas->MoveTo(x0, y0);
    Canvas->LineTo(x1, y1);
  };
  // P is the top left corner of the arrow, and LineTo leaves out its end point. From (10, 10) the
  // rows cover x 10 to 14, then 11 to 13, then 12 alone; the highlight pixels follow the slanted
  // edges below.
  if (Down) {
    line(x, y, x + 5, y);
    line(x + 1, y + 1, x + 4, y + 1);
    Canvas->SetPixels(x + 2, y + 2, Color);
    for (TPoint h : {TPoint(x, y + 1), TPoint(x + 4, y + 1), TPoint(x + 1, y + 2), TPoint(x + 3, y + 2), TPoint(x + 2, y + 3)})
      Canvas->SetPixels(h.x, h.y, Highlight);
  } else {
    line(x, y, x, y + 5);
    line(x + 1, y + 1, x + 1, y + 4);
    Canvas->SetPixels(x + 2, y + 2, Color);
    for (TPoint h : {TPoint(x + 2, y + 1), TPoint(x + 1, y + 4), TPoint(x + 3, y + 2)}) Canvas->SetPixels(h.x, h.y, Highlight);
  }
}

TPoint DrawVistaButton(TCanvas* Canvas, const TRect& R, const TVistaButtonArgs& A) {
  TGlowButtonFace f;
  f.Color = A.Color, f.ColorTo = A.ColorTo, f.ColorMirror = A.ColorMirror, f.ColorMirrorTo = A.ColorMirrorTo;
  f.BorderColor = A.BorderColor;
  f.Gradient = A.Gradient, f.GradientMirror = A.GradientMirror;
  f.Caption = A.Caption, f.WideCaption = A.WideCaption;
  f.ShowCaption = A.ShowCaption;
  f.Font = A.Font ? A.Font : Canvas->Font();
  f.Images = A.Images, f.ImageIndex = A.ImageIndex, f.ImagesEnabled = A.ImageEnabled;
  // The layout arrives as a plain number, so one outside 0 to 7 is brought to the nearest end
  // before it becomes an enum value.
  f.Layout = advglowbutton::TButtonLayout(std::clamp(A.Layout, 0, 7));
  f.DropDownButton = A.ShowDropDown;
  f.DropDownSplit = A.DropDownSplit;
  f.SplitShading = A.Down;  // a split part is shaded apart only while the button is down
  f.Enabled = A.Enabled;
  f.FocusFrame = A.Focused;
  f.DropDownPosition = A.DropDownAtBottom ? advglowbutton::dpBottom : advglowbutton::dpRight;
  f.Picture = A.Picture;
  f.AntiAlias = A.AntiAlias;
  f.ShowGlyph = A.ShowGlyph;
  f.ToolImage = A.Glyph;
  f.DropDownState = A.DownState;
  f.NoFace = A.Transparent;
  f.Highlight = A.Hot;
  f.Position = A.Position;
  f.Frame = A.DrawBorder;
  f.CaptionOverGlyph = A.CaptionOverGlyph;
  // Plain text is one line here; only outline text wraps.
  f.WordWrap = A.WordWrap && A.AntiAlias != aaNone;
  f.Rounded = A.RoundEdges;
  f.ArrowDown = A.ArrowDown;
  f.Spacing = A.Spacing;
  f.Trimming = A.Trimming;
  f.Arrow = false;  // drawn below, lit the way this face lights it

  // The size: content side by side whatever the layout, the glyph counting its spacing.
  TGlowButtonFace measure = f;
  measure.MeasureOnly = true;
  measure.Layout = advglowbutton::blGlyphLeft;
  TSize size = DrawGlowButtonFace(Canvas, R, measure);
  const bool hasCaption = !A.Caption.empty() || !A.WideCaption.empty();
  // With an image alone, 16 wide and a spacing of 2, the width becomes 18; empty content stays at
  // zero.
  if (!hasCaption && size.cx > 0) size.cx += A.Spacing;
  if (A.MeasureOnly) return TPoint(size.cx, size.cy);
  DrawGlowButtonFace(Canvas, R, f);
  if (A.ShowDropDown) {
    const TRect strip = A.DropDownAtBottom ? TRect(R.left, R.bottom - 13, R.right, R.bottom)
                                           : TRect(R.right - 13, R.top, R.right, R.bottom);
    // Centres the 5 by 3 arrow in the strip, one pixel lower. On a button 100 by 22 at the origin
    // the strip starts at x 87, so the arrow goes to 87 + 4 = 91 and 9 + 1 = 10.
    const TPoint p(strip.left + (strip.Width() - 5) / 2, strip.top + (strip.Height() - 3) / 2 + 1);
    DrawDropDownArrow(Canvas, p, A.Enabled ? clBlack : clGray, clWhite, A.ArrowDown);
  }
  return TPoint(size.cx, size.cy);
}

}  // namespace advtoolbar

#include "widgets/toolbar/VistaButton.h"

#include <algorithm>

namespace advtoolbar {

TColor ScaleColor(TColor Color, int Percent) { return BrightnessColor(Color, Percent); }

TPoint DrawVistaButton(TCanvas* Canvas, const TRect& R, const TVistaButtonArgs& A) {
  TGlowButtonFace f;
  f.Color = A.Color, f.ColorTo = A.ColorTo, f.ColorMirror = A.ColorMirror, f.ColorMirrorTo = A.ColorMirrorTo;
  f.BorderColor = A.BorderColor;
  f.Gradient = A.Gradient, f.GradientMirror = A.GradientMirror;
  f.Caption = A.Caption, f.WideCaption = A.WideCaption;
  f.ShowCaption = A.ShowCaption;
  f.Font = A.Font ? A.Font : Canvas->Font();
  f.Images = A.Images, f.ImageIndex = A.ImageIndex, f.ImagesEnabled = A.ImageEnabled;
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

  // The size: content side by side whatever the layout, the glyph counting its spacing.
  TGlowButtonFace measure = f;
  measure.MeasureOnly = true;
  measure.Layout = advglowbutton::blGlyphLeft;
  TSize size = DrawGlowButtonFace(Canvas, R, measure);
  const bool hasCaption = !A.Caption.empty() || !A.WideCaption.empty();
  if (!hasCaption && size.cx > 0) size.cx += A.Spacing;
  if (!A.MeasureOnly) DrawGlowButtonFace(Canvas, R, f);
  return TPoint(size.cx, size.cy);
}

}  // namespace advtoolbar

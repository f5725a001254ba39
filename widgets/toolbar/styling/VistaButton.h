#pragma once
// The Vista button face of the pager's scroll buttons and the quick access toolbar's buttons: a face
// in two gradient halves, a frame shaped by the button's place in a group, focus frames, a glyph, a
// caption and a drop-down arrow.
//
// Rules a user can check:
// - The upper half runs from Color at the top to ColorTo; the lower half, one pixel higher, from
//   ColorMirrorTo at its top to ColorMirror at the bottom (radial halves glow from the face's top
//   and bottom edge). Each half first fills solid in its outer colour.
// - A split drop-down button held down shades its pressed part (the drop-down part for DownState 2)
//   10 % darker; a pressed button part gives the drop-down part a radial upper half.
// - ScaleColor scales each channel of the resolved colour: a zero channel becomes max(0, Percent),
//   any other round(min(100, Percent + 100) / 100 x channel), halves to even. 0x000080 at -5 gives
//   0x00007A; a positive Percent never brightens a non-zero channel.
// - The face is skipped when Transparent; the frame when Transparent or without DrawBorder.
//   Standalone buttons get a closed rounded rectangle (radius 3 with RoundEdges, from R's top-left
//   with extents R.Right - 1 x R.Bottom - 1); left and right buttons an open outline with the joined
//   side drawn 5 % darker; middle buttons no arcs, and their left edge is a light seam from y 2 to
//   H - 2 unless Hot.
// - The reported size is (text width + glyph width + Spacing, max(text height, glyph height) +
//   Spacing) for every layout, the glyph width counting Spacing once it is not 0; with nothing to
//   show it is (0, 0). MeasureOnly draws nothing.
// - The caption and glyph are placed by Layout 0..7 (glyph left, above, right, below; caption
//   left-aligned, right-aligned, at the top, at the bottom); ShowCaption and ShowGlyph only decide
//   whether they are drawn.
// - The drop-down arrow stands in the middle of the 13-pixel strip, black (grey when disabled),
//   pointing down with ArrowDown, else right, lit by white pixels below or beside it.
#include "platform/forms/Controls.h"
#include "widgets/controls/GlowButtonAppearance.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"

namespace advtoolbar {

RK4T_ENUM(TScrollArrow, saLeft, saTop, saRight, saBottom, saNone)
RK4T_ENUM(TArrowStyle, asSingle, asDouble, asWithLine)

// Everything DrawVistaButton takes besides the canvas and the rectangle.
struct TVistaButtonArgs {
  TColor Color = clWhite, ColorTo = clWhite, ColorMirror = clSilver, ColorMirrorTo = clWhite;
  TColor BorderColor = clSilver;
  advglowbutton::TGDIPGradient Gradient = advglowbutton::ggVertical, GradientMirror = advglowbutton::ggVertical;
  AnsiString Caption;
  WideString WideCaption;
  bool ShowCaption = true;
  TFont* Font = nullptr;  // none: the canvas font
  TCustomImageList* Images = nullptr;
  int ImageIndex = -1;
  bool ImageEnabled = true;
  int Layout = 0;
  bool ShowDropDown = false;
  bool DropDownSplit = false;
  bool Enabled = true;
  bool Focused = false;
  bool DropDownAtBottom = false;
  TGDIPPicture* Picture = nullptr;
  TAntiAlias AntiAlias = aaNone;
  bool ShowGlyph = true;
  TBitmap* Glyph = nullptr;
  int DownState = 0;  // 2: the drop-down part is the pressed one
  bool Transparent = false;
  bool Hot = false;
  advglowbutton::TButtonPosition Position = advglowbutton::bpStandalone;
  bool Down = false;
  bool DrawBorder = true;
  bool CaptionOverGlyph = false;
  bool WordWrap = false;
  bool MeasureOnly = false;
  bool RoundEdges = true;
  bool ArrowDown = true;
  int Spacing = 2;
  StringTrimming Trimming = StringTrimmingNone;
};

TColor ScaleColor(TColor Color, int Percent);
// A 5-pixel arrow from P, pointing down or right, with highlight pixels beside it.
void DrawDropDownArrow(TCanvas* Canvas, TPoint P, TColor Color, TColor Highlight, bool Down);
// The small triangle of a scroll button around (CX, CY): 1, 3 and 5 pixels pointing left or right;
// nothing for the other arrows.
void DrawScrollArrowGlyph(TCanvas* Canvas, int CX, int CY, TScrollArrow Arrow, TColor Color);
// Paints the button in R (which starts at 0, 0) and returns the size its content needs.
TPoint DrawVistaButton(TCanvas* Canvas, const TRect& R, const TVistaButtonArgs& A);

}  // namespace advtoolbar

// The quick access toolbar's small arrow buttons (customize and overflow).
//
// Rules a user can check:
// - 23 x 22 at creation. In the normal state only the glyph is drawn; hot, pressed (held or Down)
//   and disabled states draw the Vista face in the appearance's colours for that state.
// - A press of the left button holds it; the release of any button clicks it while enabled,
//   wherever the mouse is (the mouse is captured).
// - Glyphs: saLeft a small left triangle; saRight a right triangle (asSingle) or a double chevron
//   with a white shadow (asDouble), nothing with asWithLine; saBottom a bar over a down triangle;
//   saTop and saNone nothing. The arrows are BlendColor(black, border, 50 %).
class TAdvVistaButton : public TGraphicControl {
  RK4T_CLASS(TAdvVistaButton, TGraphicControl)
 public:
  using TScrollArrow = advtoolbar::TScrollArrow;
  using TArrowStyle = advtoolbar::TArrowStyle;
  using TButtonPosition = advglowbutton::TButtonPosition;
  explicit TAdvVistaButton(TComponent* AOwner);
  ~TAdvVistaButton() override;

  TGlowButtonAppearance* GetAppearance() const { return FAppearance.get(); }
  void SetAppearance(TGlowButtonAppearance* Value) { FAppearance->Assign(Value); }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  TButtonPosition GetButtonPosition() const { return FButtonPosition; }
  void SetButtonPosition(TButtonPosition Value) { FButtonPosition = Value; }
  TScrollArrow GetScrollArrow() const { return FScrollArrow; }
  void SetScrollArrow(TScrollArrow Value);
  TArrowStyle GetArrowStyle() const { return FArrowStyle; }
  void SetArrowStyle(TArrowStyle Value);
  bool GetDown() const { return FDown; }
  void SetDown(bool Value);
  bool MouseInside() const { return FMouseInside; }
  bool MouseHeld() const { return FMouseHeld; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;

 private:
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  std::unique_ptr<TGlowButtonAppearance> FAppearance;
  bool FTransparent = false;
  TButtonPosition FButtonPosition = advglowbutton::bpStandalone;
  TScrollArrow FScrollArrow = advtoolbar::saLeft;
  TArrowStyle FArrowStyle = advtoolbar::asSingle;
  bool FDown = false, FMouseInside = false, FMouseHeld = false;
};

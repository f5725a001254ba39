#pragma once
// The face of a glow button: a two-part gradient (an upper half and a lower "mirror" half, the
// drop-down part shaded apart), a frame shaped by the button's place in a row, a focus frame, a
// glyph, a caption with optional notes, and the drop-down arrow.
//
// Rules a user can check:
// - Halves: for a face H pixels high, half = H / 2; the lower half is filled from row half - 1,
//   then the upper half over rows 0 .. H - half - 1. A vertical upper half runs from Color at the
//   top to ColorTo, a vertical lower half from ColorMirrorTo to ColorMirror; a radial half glows
//   from its "to" colour at the middle of its outer edge.
// - With a split drop-down part (13 pixels at the right or the bottom) shaded apart, the part under
//   the pointer is the darker one (10 % darker).
// - Frames are anti-aliased one-pixel lines with corner radius 3 (Rounded) or square; a left,
//   middle or right button of a row leaves the joined side open. The focus frame is a solid
//   0xE4AD89 outline one pixel in and a dotted grey one two pixels in.
// - The glyph is the tool image, else the picture, else the image-list image; GlyphSize (when not
//   0 x 0) stretches any of them to that size. Without a caption the glyph is centred; with one it
//   stands where the layout says, Spacing pixels from the text.
// - The caption goes through anti-aliased outline text unless AntiAlias is aaNone or the font is no
//   installed outline font; then through plain text drawing, which draws only the 8-bit caption.
//   "\n" in the caption breaks the line (a space when a glyph size is forced); "&" underlines the
//   next character. Notes put the glyph at the left and the notes under the caption.
// - Disabled faces draw the caption and the arrow grey (notes keep their colour).
// - MeasureOnly draws nothing and only returns the size the content needs.
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"
#include "widgets/drawing/AdvGDIP.h"
#include "widgets/drawing/GDIPicture.h"

namespace advglowbutton {
RK4T_ENUM(TGDIPGradient, ggRadial, ggVertical, ggDiagonalForward, ggDiagonalBackward)
RK4T_ENUM(TButtonLayout, blGlyphLeft, blGlyphTop, blGlyphRight, blGlyphBottom, blGlyphLeftAdjusted,
          blGlyphRightAdjusted, blGlyphTopAdjusted, blGlyphBottomAdjusted)
RK4T_ENUM(TDropDownPosition, dpRight, dpBottom)
RK4T_ENUM(TButtonPosition, bpStandalone, bpLeft, bpMiddle, bpRight)
}  // namespace advglowbutton

// Everything one face is drawn from.
struct TGlowButtonFace {
  using TGDIPGradient = advglowbutton::TGDIPGradient;
  TColor Color = clWhite, ColorTo = clWhite, ColorMirror = clSilver, ColorMirrorTo = clWhite;
  TColor BorderColor = clSilver;  // also the separator of a shaded drop-down part
  TGDIPGradient Gradient = advglowbutton::ggVertical, GradientMirror = advglowbutton::ggVertical;
  AnsiString Caption;  // wins over WideCaption when not empty
  WideString WideCaption;
  TFont* Font = nullptr;
  TCustomImageList* Images = nullptr;
  int ImageIndex = -1;
  bool ImagesEnabled = true;
  advglowbutton::TButtonLayout Layout = advglowbutton::blGlyphLeft;
  bool DropDownButton = false;
  bool SplitShading = false;  // hot or down colours in use: a split drop-down part is shaded apart
  bool Enabled = true;
  bool FocusFrame = false;
  advglowbutton::TDropDownPosition DropDownPosition = advglowbutton::dpRight;
  TGDIPPicture* Picture = nullptr;
  TSize GlyphSize{0, 0};  // 0 x 0: none forced
  TAntiAlias AntiAlias = aaClearType;
  TBitmap* ToolImage = nullptr;  // counts only when larger than 1 x 1
  int DropDownState = 0;         // 0 none, 1 pointer over the button part, 2 over the drop-down part
  bool NoFace = false;           // no background and no frame
  bool Highlight = false;        // pointer over the button: left edge of middle and right frames
  advglowbutton::TButtonPosition Position = advglowbutton::bpStandalone;
  bool DropDownSplit = true;
  bool Frame = true;
  bool WordWrap = true;
  bool MeasureOnly = false;
  bool Rounded = true;
  bool ArrowDown = true;
  int Spacing = 2;
  StringTrimming Trimming = StringTrimmingNone;
  TStrings* Notes = nullptr;
  TFont* NotesFont = nullptr;
  bool Down = false;  // left edge of middle and right frames
  bool ShowGlyph = true;          // the glyph is placed either way; false leaves it undrawn
  bool ShowCaption = true;        // the caption is measured either way; false leaves it undrawn
  bool CaptionOverGlyph = false;  // caption laid out over the whole face, tool image drawn under it
  bool Arrow = true;              // false: the caller draws the drop-down arrow itself
};

// Draws the face in R (or only measures it) and returns the size of its content: glyph, caption
// and notes with spacing.
TSize DrawGlowButtonFace(TCanvas* Canvas, const TRect& R, const TGlowButtonFace& Face);

// Fills one half of a face: a solid base, then the gradient kind over it.
void FillGlowHalf(TCanvas* Canvas, TGPGraphics* Graphics, const TRect& R, TColor B, TColor A,
                  advglowbutton::TGDIPGradient Kind, bool Upper);
// Frames in Color of the box (X, Y, W, H) with corner radius Radius.
void DrawRoundRect(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int Radius);
void DrawDottedRoundRect(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int Radius);
void DrawFrameLeft(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int Radius);
void DrawFrameRight(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int Radius, bool Highlight);
void DrawFrameMiddle(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int Radius, bool Highlight);
// A small arrow from P, 5 pixels across and 3 deep with its tip at (P.x + 2, P.y + 2), pointing down
// or right, with shade pixels beside it.
void DrawDropDownArrow(TCanvas* Canvas, TPoint P, TColor Color, bool Down, TColor Shade);
// The picture scaled into R: a BMP through the bitmap with its automatic transparent colour,
// anything else through the drawing layer.
void DrawGDIPPicture(TGPGraphics* Graphics, TCanvas* Canvas, const TRect& R, TGDIPPicture* Picture);

// Each channel scaled by its percentage: a negative one darkens by that percent, a positive one
// never brightens a non-zero channel and lifts a zero channel to the percentage itself.
TColor BrightnessColor(TColor Color, int PercentR, int PercentG, int PercentB);
inline TColor BrightnessColor(TColor Color, int Percent) { return BrightnessColor(Color, Percent, Percent, Percent); }

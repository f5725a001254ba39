#pragma once
// The toolbar family's drawing routines: stepped gradients, 3D lines, vertical text, GDI+ outlines,
// the two-half ("Vista") face, fitted captions, window glyphs and a focus filter.
//
// Rules a user can check:
// - advtoolbar::DrawGradient paints Steps bands (0 counts as 1, a negative count paints nothing, and
//   never more bands than the rectangle has pixels along the gradient) after taking one pixel off
//   the far edge; band i starts at round(i x size / Steps) and is round(size / Steps) + 1 long.
//   clNone is a colour like any other here.
// - BlendColor (shared with the office controls): 100 % or more gives the first colour as passed,
//   0 % or less the second; otherwise each resolved channel is mixed and rounded half to even.
// - CenterRect of (0, 0, 11, 11) to 4 x 4 is (3, 3, 7, 7): divisions truncate.
// - DrawVerticalText draws on a font rotated by -90 degrees and underlines the "&" hot key; "&&" is
//   one "&" and no hot key; a trailing "&" is no hot key.
// - DrawVistaGradient fills a lower and an upper half (radial, vertical or diagonal), a 1-pixel
//   border unless clNone (rounded with radius 3 when RoundEdges), optional focus frames, a caption
//   with a glyph on one of four sides, and a 13-pixel drop-down indicator strip.
// - DrawFittedCaption with Ellipsis drops characters until the caption plus "..." fits, down to
//   "..." alone. An empty caption gives the rectangle (0, 0, 0, 0); DrawCaptionText with no caption
//   leaves the rectangle as it was.
// - DrawCaptionText (pager tabs and the caption bar) writes one line, vertically centred, and ends a
//   caption that does not fit its rectangle with an ellipsis.
// - RemoveNonFocusableControls drops hint windows and windowed controls that cannot take the
//   focus; windowless controls stay.
#include "platform/forms/Controls.h"
#include "platform/graphics/Graphics.h"
#include "widgets/controls/DbgList.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/drawing/AdvGDIP.h"
#include "widgets/drawing/GDIPicture.h"
#include "widgets/toolbar/styling/AdvToolBarStyler.h"
#include "widgets/toolbar/styling/ToolBarAppearance.h"

namespace advtoolbar {

void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal);
void CenterRect(TRect& R, int W, int H);
ARGB ColorToARGB(TColor Color);
// The GDI+ brush mode of a linear gradient kind (radial has none: vertical).
LinearGradientMode GradientMode(TGDIPGradient Kind);
// The GDI+ style of a font: 1 bold, 2 italic, 4 underline.
int GdipFontStyle(TFont* Font);
void DrawVistaGradient(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                       TColor ColorMirrorTo, TColor BorderColor, TGDIPGradient Gradient, TGDIPGradient GradientMirror,
                       const AnsiString& Caption, TFont* Font, bool Enabled, bool Focused, TAntiAlias AntiAlias,
                       bool RoundEdges);

}  // namespace advtoolbar

// What DrawVistaGradientEx adds to DrawVistaGradient: a glyph and a drop-down indicator strip.
struct TVistaGlyph {
  TCustomImageList* Images = nullptr;
  int ImageIndex = -1;
  bool ImageEnabled = true;
  int GlyphPosition = 0;  // 0 left, 1 above, 2 right, 3 below the caption
  bool ShowIndicator = false;
  bool IndicatorLine = false;
  bool IndicatorAtBottom = false;
  TGDIPPicture* Picture = nullptr;
};

void DrawVistaGradientEx(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo, TColor BorderColor, advtoolbar::TGDIPGradient Gradient,
                         advtoolbar::TGDIPGradient GradientMirror, const AnsiString& Caption, TFont* Font,
                         bool Enabled, bool Focused, TAntiAlias AntiAlias, bool RoundEdges, const TVistaGlyph& Glyph);

void Draw3DLine(TCanvas* Canvas, TPoint P1, TPoint P2, bool Raised, bool Vertical);
void DrawVerticalText(TCanvas* Canvas, const AnsiString& Text, TPoint P);

void DrawGDIPLine(TGPGraphics* Graphics, TGPPen* Pen, int X, int Y, int W, int H);
void DrawGDIPArc(TGPGraphics* Graphics, TGPPen* Pen, int X, int Y, int W, int H, float StartAngle, float SweepAngle,
                 bool Close);
void DrawGDIPRoundRect(TGPGraphics* Graphics, TGPPen* Pen, int X, int Y, int W, int H, int Radius);
void DrawGDIPRect(TGPGraphics* Graphics, TGPPen* Pen, int X, int Y, int W, int H);

bool IsScalableScreenFont(TCanvas* Canvas);
void DrawFittedCaption(TCanvas* Canvas, TAlignment Alignment, UINT Format, const TRect& R, AnsiString Caption,
                       const WideString& WideCaption, TFont* Font, bool Enabled, bool Draw, TAntiAlias AntiAlias,
                       bool Ellipsis, bool WordWrap, TRect& TextRect);
void DrawCaptionText(TCanvas* Canvas, TAlignment Alignment, const TRect& R, const AnsiString& Caption,
                     const WideString& WideCaption, TFont* Font, bool Enabled, bool Draw, TAntiAlias AntiAlias,
                     TRect& TextRect);

void DrawCloseGlyph(TCanvas* Canvas, const TRect& R, TColor Color, int Size);
void DrawRestoreGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Centred);
void DrawMaximizeGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Centred);
void DrawMinimizeGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Centred);

void RemoveNonFocusableControls(TDbgList* List);

// A styler's background bitmap over a control W x H whose background fills R: tiled from (1, 1) while
// inside W - 2 and H - 2, centred, or stretched into R less 2 on every side. An empty one draws nothing.
void DrawBackGroundBitmap(TCanvas* Canvas, TBitmap* Bitmap, advtoolbar::TBackGroundDisplay Display, int W, int H,
                          const TRect& R);

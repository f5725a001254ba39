#pragma once
// The drawing primitives of the owner-drawn menus: linear two-colour gradients (plain, clipped,
// framed, two-part and edge-faded), the side bar's picture, caption, border and splitter, and a
// fading line.
//
// Rules a user can check:
// - A gradient of n rows (or columns) gives row d the colour start + (end - start) x d / n per
//   channel, truncated: the last row is one step short of the end colour. An end colour clNone is
//   the start colour; equal colours are a plain fill.
// - Drawn clipped, a gradient keeps the colours it has in the whole rectangle, so a tall gradient
//   painted one menu item at a time is one continuous gradient.
// - A two-part gradient with a mirror colour gives the lower part the extra row of an odd height.
// - DrawGradientEx fills a band whose gradient zones (at the left and right, or bottom and top) fade
//   to the end colour; with a zone width of 0 the band is solid start colour inside its margins.
// - DrawImage composes a background in its work bitmap: the gradient (unless a tiled or stretched
//   opaque picture covers it), then the picture at its position.
// Every routine takes an optional bitmap to draw into instead of the canvas.
#include "platform/graphics/Graphics.h"
#include "widgets/controls/AdvMenuStyler.h"

class IAdvMenu;

namespace advmenus {

// Colour d of n steps from Start to End (system colours resolved).
TColor GradientStep(TColor Start, TColor End, int D, int N);

void DrawGradient(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo,
                  TGradientDirection Direction);
void DrawGradientClipped(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, const TRect& Clip, TColor Color,
                         TColor ColorTo, TGradientDirection Direction);
void DrawFramedGradient(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo,
                        TGradientDirection Direction, TColor BorderColor, bool Fill);
void DrawFramedVistaGradient(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo,
                             TColor MirrorColor, TColor MirrorColorTo, TGradientDirection Direction,
                             TColor BorderColor, bool Fill);
void DrawGradientEx(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo,
                    TGradientDirection Direction, TGradientType GradientType, int GradientWidth, int Margin);
void DrawImage(TCanvas* Canvas, const TRect& R, TBackground* Background, bool Fill);
void DrawBarCaption(IAdvMenu* Menu, TCanvas* Canvas, const TRect& SR);
void DrawBarBorder(IAdvMenu* Menu, TCanvas* Canvas, const TRect& SR);
void DrawBarSplitter(IAdvMenu* Menu, TCanvas* Canvas, const TRect& SR);
void DrawFadeLine(TCanvas* Canvas, const TRect& A, const TRect& B, TColor Color, int FadeWidth, bool LeaveGap);

}  // namespace advmenus

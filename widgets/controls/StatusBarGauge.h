#pragma once
// The level gauge of a status bar's progress panel.
//
// Rules a user can check:
// - Value is a percentage. The bar is the gauge's inner length times Value / 100; a value above
//   100 draws a full bar and no more (it never reaches over the panel's neighbours), while its
//   colours and its text follow the real value.
// - Colour pair 0 below Level1Perc, pair 1 below Level2Perc, pair 3 above 99, else pair 2.
//   Stacked draws up to three bands (pairs 0, 1, 2) for the threshold ranges instead; at 100 the
//   last band takes what is left, so the bar ends on the pixel.
// - With ShowGradient each piece runs from ColorTo at its edges to Color along its middle, in
//   Steps bands; otherwise it is solid Color.
// - Without CompletionSmooth the bar is cut into 7-pixel blocks by 2-pixel gaps that show the
//   background colour, or with BackgroundColor clNone what lay under the gauge before it was drawn.
// - ShowBorder draws the border one pixel inside the gauge's rectangle.
// - The text, centred: "<value>%", or Prefix + Position + Suffix, or with ShowPercentage off the
//   panel's Text (none when empty). Vertical gauges turn it to read upwards.
#include "platform/graphics/Graphics.h"
#include "widgets/drawing/GaugeOrientation.h"

namespace advofficestatusbar {

// What DrawGauge reads, as a status panel fills it.
struct TGaugeSettings {
  TColor Level0Color = clLime, Level0ColorTo = TColor(0xE1FFE1);
  TColor Level1Color = clYellow, Level1ColorTo = TColor(0xCAFFFF);
  TColor Level2Color = TColor(0x53A9FF), Level2ColorTo = TColor(0xA8D3FF);
  TColor Level3Color = clRed, Level3ColorTo = TColor(0xCACAFF);
  int Level1Perc = 70, Level2Perc = 90;
  TColor BorderColor = clBlack;
  bool ShowBorder = false, Stacked = false, ShowPercentage = true;
  TFont* Font = nullptr;
  bool CompletionSmooth = false, ShowGradient = true;
  int Steps = 11;
  int Position = 0;
  TColor BackgroundColor = clNone;
  TGaugeOrientation Orientation = goHorizontal;
  bool ShowAsPercent = true;
  AnsiString Suffix, Prefix;
  AnsiString Text;
};

void DrawGauge(TCanvas* Canvas, TRect R, int Value, const TGaugeSettings& Settings);
// Cuts the drawn bar S into blocks; G is the gauge's rectangle, Background what lay under it.
void DivideInSegment(TCanvas* Canvas, const TRect& S, int Value, const TGaugeSettings& Settings, const TRect& G,
                     TBitmap* Background);
void DrawRectangle(TCanvas* Canvas, const TRect& R, TColor Color);

}  // namespace advofficestatusbar

#pragma once
// The small drawing routines of the grid and its editors: stepped and mirrored gradients, level
// gauges, linear and pie progress, range indicators, error underlines, combo and spin buttons,
// triangles, transparent bitmaps and the layered-window calls.
//
// Rules a user can rely on:
// - Every routine draws on the caller's canvas and leaves its pen, brush and font as its last step
//   set them; rectangles are the caller's and are never changed. Nothing is kept between calls.
// - clNone (0x1FFFFFFF) means no colour: a gradient to it is a solid fill, a border of it is none.
// - Stepped gradients draw Steps bands (0 or less counts as 1) that overlap by one pixel; the last
//   band is one step short of the end colour.
// - Reals round to the nearest integer, halves to the even one; half(n) truncates.
// - GradientAt with Max equal to Min answers the resolved start colour; DrawRangeIndicator with a
//   range of 0 or less draws no bar, only the value text. Neither divides by zero.
// - The themed buttons draw through the visual-styles binding; the plain ones are flat frame
//   controls. The layered-window calls forward to the window system and answer true.
#include <functional>

#include "platform/forms/Controls.h"
#include "platform/graphics/Graphics.h"
#include "widgets/drawing/GaugeOrientation.h"

// What DrawGauge reads; the caller owns it and its font.
struct TGaugeSettings {
  TColor Level0Color = clLime, Level0ColorTo = clLime;
  TColor Level1Color = clYellow, Level1ColorTo = clYellow;
  TColor Level2Color = clOlive, Level2ColorTo = clOlive;
  TColor Level3Color = clRed, Level3ColorTo = clRed;
  int Level1Perc = 70;
  int Level2Perc = 90;
  TColor BorderColor = clBlack;
  bool ShowBorder = false;
  bool Stacked = false;
  bool ShowPercentage = false;
  TFont* Font = nullptr;
  bool CompletionSmooth = false;
  bool ShowGradient = false;
  int Steps = 16;
  TColor BackgroundColor = clWhite;
  TGaugeOrientation Orientation = goHorizontal;
  // A horizontal gauge fills from the right; its percentage text still reads normally.
  bool RightToLeft = false;
};

// R mirrored inside Outer: what lay at Outer's left edge lies at its right edge.
TRect MirrorInside(const TRect& R, const TRect& Outer);
// Paint draws as for left-to-right reading into (0, 0, R's size) over a mirrored copy of R, with
// the canvas's pen, brush and font; the result is copied back into R mirrored. Text comes out
// mirrored too: for pictures without words.
void DrawMirrored(TCanvas* Canvas, const TRect& R, const std::function<void(TCanvas*, const TRect&)>& Paint);

void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal);
TColor GradientAt(TColor FromColor, TColor ToColor, int Min, int Max, int Pos);
// Each RGB component of the resolved colour halved.
TColor DarkenColor(TColor Color);
void DrawVistaGradient(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor MirrorColor,
                       TColor MirrorColorTo, bool Vertical, TColor BorderColor, bool SideLines, bool Fill);
void DrawGauge(TCanvas* Canvas, const TRect& R, int Value, const TGaugeSettings& Settings);
// Format empty: "<value>%"; otherwise Format with the rounded value as its one integer argument.
// RightToLeft: the done part grows from the right edge.
void DrawProgressLin(TCanvas* Canvas, const TRect& R, TColor Color, TColor TextColor, TColor ColorTo,
                     TColor TextColorTo, double Value, int MarginX, int MarginY, int Min, int Max,
                     const AnsiString& Format, TColor BorderColor, bool Print, bool RightToLeft = false);
void DrawProgressPie(TCanvas* Canvas, const TRect& R, TColor Color, int Position, bool Print);
void DrawRangeIndicator(TCanvas* Canvas, const TRect& R, int Value, int Range, bool ShowValue, TColor NegColor,
                        TColor PosColor);
// A red zig-zag under characters ErrPos .. ErrPos + ErrLen - 1 (from 0) of a one-line text laid out
// as an edit control in R lays it out; Parent hosts the hidden edit control used for the layout.
void DrawErrorLines(TWinControl* Parent, TCanvas* Canvas, const AnsiString& Text, const TRect& R, int YOffset,
                    int ErrPos, int ErrLen);
void DrawComboButton(TCanvas* Canvas, HWND Handle, const TRect& R, bool Themed, bool Down = false);
void DrawSpinButtons(TCanvas* Canvas, HWND Handle, const TRect& R, bool Themed, bool Down = false);
// A small filled triangle pointing down, its top edge from (X - 3, Y) to (X + 3, Y).
void DrawTriangle(TCanvas* Canvas, int X, int Y, TColor Color);
// The bitmap at its own size at R's top-left corner, its top-left pixel's colour replaced by BkColor.
void DrawBitmapTransp(TCanvas* Canvas, TBitmap* Bitmap, TColor BkColor, const TRect& R);
// The same for the program's bitmap resource ResName (EResNotFound when there is none).
void DrawBitmapResourceTransp(TCanvas* Canvas, TColor BkColor, const TRect& R, const AnsiString& ResName);


bool DynaLink_UpdateLayeredWindow(HWND Handle, HDC DestDC, POINT& DestPoint, SIZE& Size, HDC SrcDC,
                                  POINT& SrcPoint, DWORD ColorKey, BLENDFUNCTION& Blend, DWORD Flags);
bool DynaLink_SetLayeredWindowAttributes(HWND Handle, DWORD ColorKey, Byte Alpha, DWORD Flags);

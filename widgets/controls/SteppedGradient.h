#pragma once
// The stepped gradient the office controls fill tabs, pages and labels with: N bands from one
// colour towards another, each drawn with the canvas's pen and brush in its colour (both stay set
// to the last band's colour). The last band is one step short of the end colour; bands overlap by
// one pixel so that none leaves a gap.
#include "platform/graphics/Graphics.h"

enum class TBandFit {
  Rounded,  // band length: the rounded band size + 1, not cut at the far edge
  Capped    // band length: the truncated band size + 1, cut at the far edge
};

// AlongX: the colour changes from left to right, else from top to bottom. Bands 0 counts as 1;
// system colours are resolved first.
void DrawSteppedGradient(TCanvas* Canvas, TColor From, TColor To, int Bands, const TRect& R, bool AlongX,
                         TBandFit Fit = TBandFit::Rounded);

/*
 * Paints a rectangle as a run of flat bands, taking each band's colour and offset from its index
 * times a fractional step, so that rounding errors do not add up from band to band.
 */
#include "widgets/controls/SteppedGradient.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void DrawSteppedGradient(TCanvas* Canvas, TColor From, TColor To, int Bands, const TRect& R, bool AlongX,
                         TBandFit Fit) {
  if (Bands <= 0) Bands = 1;
  COLORREF a = ColorToRGB(From), b = ColorToRGB(To);
  double step[3];
  // The step is signed, so a channel can fall as well as rise. From 0 to 255 in 4 bands it is
  // 63.75, which gives 0, 64, 128 and 191.
  for (int c = 0; c < 3; ++c) step[c] = (double((b >> (8 * c)) & 0xFF) - double((a >> (8 * c)) & 0xFF)) / Bands;
  double f = double(AlongX ? R.right - R.left : R.bottom - R.top) / Bands;
  // Halves round to even, as the bands were always laid out.
  int extent = Fit == TBandFit::Rounded ? int(std::nearbyint(f)) + 1 : int(f) + 1;
  for (int i = 0; i < Bands; ++i) {
    int rgb[3];
    for (int c = 0; c < 3; ++c)
      rgb[c] = std::clamp(int((a >> (8 * c)) & 0xFF) + int(std::nearbyint(i * step[c])), 0, 255);
    TColor color = TColor(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
    Canvas->Pen()->SetColor(color);
    Canvas->Brush()->SetColor(color);
    int o = int(std::nearbyint(i * f));
    if (Fit == TBandFit::Rounded) o = int(std::uint16_t(o));
    if (AlongX) {
      int right = R.left + o + extent;
      if (Fit == TBandFit::Capped) right = std::min<int>(right, R.right);
      Canvas->Rectangle(R.left + o, R.top, right, R.bottom);
    } else {
      int bottom = R.top + o + extent;
      if (Fit == TBandFit::Capped) bottom = std::min<int>(bottom, R.bottom);
      Canvas->Rectangle(R.left, R.top + o, R.right, bottom);
    }
  }
}

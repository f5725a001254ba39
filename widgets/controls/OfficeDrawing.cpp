/*
 * Mixes two colours channel by channel: at 25 percent, channels of 200 and 100 give (25 * 200 + 75
 * * 100) / 100 = 125.
 */
#include "widgets/controls/OfficeDrawing.h"

#include <cmath>

TColor BlendColor(TColor C1, TColor C2, int Percent) {
  if (Percent >= 100) return C1;
  if (Percent <= 0) return C2;
  COLORREF a = ColorToRGB(C1), b = ColorToRGB(C2);
  auto mix = [&](int shift) {
    double v = (Percent * double((a >> shift) & 0xFF) + (100 - Percent) * double((b >> shift) & 0xFF)) / 100.0;
    return COLORREF(std::nearbyint(v)) << shift;
  };
  return TColor(mix(0) | mix(8) | mix(16));
}

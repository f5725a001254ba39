#pragma once
// Drawing steps whose pixels follow from a size and a few colours (a status panel's gradient
// background), drawn once into a bitmap and copied after: a repainted panel then costs one copy
// instead of a gradient drawn band by band.
//
// Rules a user can check:
// - A copy leaves on the canvas what drawing the step would leave: the same pixels (also those the
//   step paints past its rectangle, and none it leaves alone) and the same pen and brush.
// - A step is kept only when it paints the same whatever the canvas held before and whatever colours
//   its pen and brush had; on a canvas whose pen, brush or mapping would draw differently (a wide or
//   dashed pen, a raster mode, a pattern brush, a scaled device context) it is drawn every time.
// - Steps that draw text are not for this cache: the bitmap's font is not the canvas's.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Graphics.h"

class TPaintCache {
 public:
  // Draws onto Canvas within R (and perhaps a pixel or two past it).
  using TStep = std::function<void(TCanvas* Canvas, const TRect& R)>;
  // What else the step's pixels depend on (its colours, flags), beside R's size.
  using TKey = std::vector<std::int64_t>;

  explicit TPaintCache(std::size_t Capacity = 32) : FCapacity(Capacity) {}

  // Step at R on Canvas: copied from what was kept for Key and R's size, else drawn (and kept).
  void Draw(TCanvas* Canvas, const TRect& R, TKey Key, const TStep& Step);
  void Clear();
  std::size_t Count() const { return FEntries.size(); }
  // Off: every step is drawn (for comparing the copies with what drawing gives).
  static void SetEnabled(bool Value);

 private:
  struct TEntry {
    bool Kept = false;  // false: the step paints after what it finds, and is drawn every time
    std::unique_ptr<TBitmap> Pixels;
    std::vector<TRect> Painted;  // in the bitmap, around the rectangle by a margin
    // What the step leaves set, whatever it found.
    std::optional<TColor> PenColor, BrushColor;
    std::optional<int> PenWidth;
    std::optional<TPenStyle> PenStyle;
    std::optional<TPenMode> PenMode;
    std::optional<TBrushStyle> BrushStyle;
  };
  std::unique_ptr<TEntry> Make(const TRect& R, const TStep& Step) const;
  std::size_t FCapacity;
  std::map<TKey, std::unique_ptr<TEntry>> FEntries;
};

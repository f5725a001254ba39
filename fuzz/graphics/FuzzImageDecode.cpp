// Image decoding of arbitrary bytes: any outcome but a crash, a hang or a leak is fine; a decoded
// image must convert to a surface and back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCost.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

// What an input may cost grows with the pixels it decoded (fuzz/FuzzCost.cpp).
[[maybe_unused]] static const bool kPixelsCounted = (fuzzcost::CountPixelsWith(gfx::PixelsWritten), true);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gfx::DecodedImage img;
  std::string error;
  if (!gfx::DecodeImage(data, size, img, error)) return 0;
  const std::size_t pixels = std::size_t(img.width) * std::size_t(img.height);
  if (img.width <= 0 || img.height <= 0 || img.pixels.size() != pixels) __builtin_trap();
  // Every frame lies on the picture, its pixels within those decoded.
  for (const gfx::ImageFrame& f : img.frames)
    if (f.x < 0 || f.y < 0 || f.width < 0 || f.height < 0 || f.x + f.width > img.width || f.y + f.height > img.height ||
        f.at + std::size_t(f.width) * std::size_t(f.height) > img.framePixels.size())
      __builtin_trap();
  // The first frame and the last (at most the fourth), as a picture shows them.
  for (int i : {0, std::min(img.FrameCount(), 4) - 1}) {
    cairo_surface_t* s = gfx::FrameToSurface(img, i);
    if (!s) continue;  // too large for a surface
    auto back = gfx::SurfaceToArgb(s);
    if (back.size() != pixels) __builtin_trap();
    cairo_surface_destroy(s);
  }
  return 0;
}

// Image decoding of arbitrary bytes: any outcome but a crash, a hang or a leak is fine; a decoded
// image must convert to a surface and back.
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
  if (img.width <= 0 || img.height <= 0 || img.frames.empty()) __builtin_trap();
  for (size_t i = 0; i < img.frames.size() && i < 4; ++i) {
    if (img.frames[i].size() != size_t(img.width) * img.height) __builtin_trap();
    cairo_surface_t* s = gfx::FrameToSurface(img, int(i));
    if (!s) continue;  // too large for a surface
    auto back = gfx::SurfaceToArgb(s);
    if (back.size() != img.frames[i].size()) __builtin_trap();
    cairo_surface_destroy(s);
  }
  return 0;
}

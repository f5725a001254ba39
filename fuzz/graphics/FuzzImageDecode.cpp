// Image decoding of arbitrary bytes: any outcome but a crash, a hang or a leak is fine; a decoded
// image must convert to a surface and back, and an animation shown frame after frame must show
// what composing each frame from the first shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzPictures.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

// Pixels counted and capped (fuzz/FuzzPictures.h).
[[maybe_unused]] static const bool kPictureTarget = fuzzpictures::SetUp();

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gfx::DecodedImage img;
  std::string error;
  if (!gfx::DecodeImage(data, size, img, error)) return 0;
  const std::size_t pixels = std::size_t(img.width) * std::size_t(img.height);
  if (img.width <= 0 || img.height <= 0 || img.pixels.size() != pixels) __builtin_trap();
  // Every frame lies on the picture.
  if (img.animation)
    for (const gfx::ImageFrame& f : img.animation->frames)
      if (f.x < 0 || f.y < 0 || f.width < 0 || f.height < 0 || f.x + f.width > img.width || f.y + f.height > img.height)
        __builtin_trap();
  // The first frame and the last (at most the fourth), as a picture shows them.
  const int last = std::min(img.FrameCount(), 4) - 1;
  for (int i : {0, last}) {
    cairo_surface_t* s = gfx::FrameToSurface(img, i);
    if (!s) continue;  // too large for a surface
    auto back = gfx::SurfaceToArgb(s);
    if (back.size() != pixels) __builtin_trap();
    cairo_surface_destroy(s);
  }
  // Shown in turn up to that frame and back to the second, a screen shows what composing each
  // from the first shows; so does one shown past a screen kept on the way (every 64 frames) and
  // then stepped back to frames after it.
  if (img.animation && last > 0) {
    std::vector<std::uint32_t> screen = img.pixels;
    gfx::FramePlayer player(img.animation, 0);
    const int end = img.FrameCount() - 1;
    for (int i : {last, 1, end, end - 1, gfx::FramePlayer::kKeepEvery + 1}) {
      if (i < 0 || i > end) continue;
      player.Show(i, screen.data(), std::size_t(img.width));
      if (screen != img.Composed(i)) __builtin_trap();
    }
  }
  return 0;
}

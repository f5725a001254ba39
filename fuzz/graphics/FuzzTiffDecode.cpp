// TIFF decoding of arbitrary bytes: any outcome but a crash, a hang or a leak is fine; a decoded
// page has the size it reports.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzPictures.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

// Pixels counted and capped (fuzz/FuzzPictures.h).
[[maybe_unused]] static const bool kPictureTarget = fuzzpictures::SetUp();

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gfx::DecodedImage img;
  std::string error;
  if (!gfx::DecodeTiff(data, size, img, error)) return 0;
  if (img.width <= 0 || img.height <= 0 || img.FrameCount() != 1) __builtin_trap();
  if (img.pixels.size() != std::size_t(img.width) * std::size_t(img.height)) __builtin_trap();
  return 0;
}

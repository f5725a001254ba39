#pragma once
// What the picture targets set before their first input: the cost meter credits the pixels their
// decoders write (fuzz/FuzzCost.cpp), and a picture may have at most kMaxPixels pixels, so that a
// larger one is refused at its header as the product refuses one past its own limit. The time
// then goes to the decoders' paths rather than to decoding large pictures a few bytes ask for,
// which the sanitized build pays for pixel by pixel; what the decoders admit and refuse for large
// pictures keeps its own tests and benchmarks.
#include <cstddef>

#include "fuzz/FuzzCost.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

namespace fuzzpictures {

inline constexpr std::size_t kMaxPixels = std::size_t(1) << 16;

inline bool SetUp() {
  fuzzcost::CountPixelsWith(gfx::PixelsWritten);
  gfx::MaxImagePixels() = kMaxPixels;
  return true;
}

}  // namespace fuzzpictures

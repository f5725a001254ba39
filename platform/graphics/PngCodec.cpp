// PNG decoding through libpng's simplified reader, from memory, the rows written straight into the
// picture's pixels as 0xAARRGGBB (its BGRA format on a little-endian machine). The reader catches
// its own errors and returns false with a message.
#include <png.h>

#include <algorithm>

#include "platform/graphics/ImageCodec.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BGRA bytes are 0xAARRGGBB only on little-endian machines");

namespace gfx {
namespace {

// Deflate at its best: a 258-byte match in two 1-bit codes.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// Bytes of the filtered rows a PNG of this header inflates to (without interlacing, which adds more).
std::uint64_t PngRawBytes(const unsigned char* p, std::uint64_t w, std::uint64_t h) {
  // IHDR is the first chunk and libpng has checked it: its depth and colour type are at fixed places.
  const unsigned depth = p[24], colour = p[25];
  const unsigned channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
  return h * (1 + (w * depth * channels + 7) / 8);
}

}  // namespace

bool DecodePng(const void* data, std::size_t size, DecodedImage& out, std::string& error) {
  out = DecodedImage();
  out.format = ImageFormat::Png;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  struct Release {
    png_image& image;
    ~Release() { png_image_free(&image); }
  } release{image};
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    error = image.message;
    return false;
  }
  const std::uint64_t w = image.width, h = image.height;
  if (PngRawBytes(static_cast<const unsigned char*>(data), w, h) > kDeflateMaxRatio * size) {
    error = "PNG image data too short for its size";
    return false;
  }
  if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) {
    error = "PNG picture too large";
    return false;
  }
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;  // an alpha channel or a transparent colour
  image.format = PNG_FORMAT_BGRA;
  // 16-bit samples without a gamma of their own are sRGB, as every viewer shows them, not linear.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  std::vector<std::uint32_t> pixels(std::size_t(w) * h);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = image.message;
    return false;
  }
  out.width = int(w);
  out.height = int(h);
  out.hasAlpha = alpha && std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t c) { return c < 0xFF000000u; });
  out.frames.push_back(std::move(pixels));
  out.delays.push_back(0);
  return true;
}

}  // namespace gfx

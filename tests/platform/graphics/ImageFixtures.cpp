// The JPEG fixture, written with the single-header encoder that accompanies the decoder.
#include "ImageFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace fixtures {
namespace {

// RGB rows, three bytes a pixel, as a JPEG file.
std::vector<unsigned char> EncodeJpeg(const unsigned char* rgb, int w, int h, int quality) {
  std::vector<unsigned char> out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<unsigned char>*>(ctx);
        auto* b = static_cast<unsigned char*>(data);
        v->insert(v->end(), b, b + size);
      },
      &out, w, h, 3, rgb, quality);
  return out;
}

}  // namespace

std::vector<unsigned char> Jpeg() {
  unsigned char rgb[16 * 16 * 3];
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      unsigned char* p = rgb + (y * 16 + x) * 3;
      p[0] = x < 8 ? 255 : 0;
      p[1] = 0;
      p[2] = x < 8 ? 0 : 255;
    }
  return EncodeJpeg(rgb, 16, 16, 95);
}

std::vector<unsigned char> GradientJpeg(int w, int h) {
  std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = rgb.data() + (std::size_t(y) * w + x) * 3;
      p[0] = static_cast<unsigned char>(x * 255 / w);
      p[1] = static_cast<unsigned char>(y * 255 / h);
      p[2] = 128;
    }
  return EncodeJpeg(rgb.data(), w, h, 90);
}

std::vector<unsigned char> PictureFile(const std::string& name) {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  std::ifstream f(std::filesystem::path(src ? src : ".") / "tests/platform/graphics/pictures" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace fixtures

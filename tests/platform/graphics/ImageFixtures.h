#pragma once
// Image files made by the tests themselves: a 4x3 picture in every format the decoder reads.
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/ImageCodec.h"

namespace fixtures {

// Top row red, green, blue, white; then black; then a half-transparent row (PNG only keeps it).
inline cairo_surface_t* Picture(bool alphaRow) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
  cairo_surface_flush(s);
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  int st = cairo_image_surface_get_stride(s) / 4;
  const std::uint32_t top[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  for (int x = 0; x < 4; ++x) {
    d[x] = top[x];
    d[st + x] = 0xFF000000;
    d[2 * st + x] = alphaRow ? 0x80400000 : 0xFF808080;  // premultiplied: alpha 0x80, red 0x80
  }
  cairo_surface_mark_dirty(s);
  return s;
}

inline std::vector<unsigned char> Png() {
  cairo_surface_t* s = Picture(true);
  std::vector<unsigned char> out;
  gfx::EncodePng(s, out);
  cairo_surface_destroy(s);
  return out;
}

inline std::vector<unsigned char> Bmp() {
  cairo_surface_t* s = Picture(false);
  std::vector<unsigned char> out = gfx::EncodeBmp(s, false);
  cairo_surface_destroy(s);
  return out;
}

std::vector<unsigned char> Jpeg();  // 16x16, left half red, right half blue

// A two-frame 2x2 GIF: frame 1 red/green/blue/white, frame 2 all blue. LZW with a clear code
// every two pixels keeps every code three bits wide.
inline std::vector<unsigned char> Gif() {
  std::vector<unsigned char> g = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0};
  const unsigned char pal[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (auto& c : pal) g.insert(g.end(), c, c + 3);
  // Netscape loop extension is optional; a graphic control extension gives each frame its delay.
  auto frame = [&](const std::vector<int>& px) {
    const unsigned char gce[] = {0x21, 0xF9, 4, 0, 10, 0, 0, 0};  // 10/100 s
    g.insert(g.end(), gce, gce + sizeof gce);
    const unsigned char desc[] = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0};
    g.insert(g.end(), desc, desc + sizeof desc);
    g.push_back(2);  // minimum code size
    std::vector<int> codes;
    for (size_t i = 0; i < px.size(); ++i) {
      if (i % 2 == 0) codes.push_back(4);  // clear
      codes.push_back(px[i]);
    }
    codes.push_back(5);  // end
    std::vector<unsigned char> bytes;
    unsigned acc = 0;
    int bits = 0;
    for (int c : codes) {
      acc |= unsigned(c) << bits;
      bits += 3;
      while (bits >= 8) {
        bytes.push_back(acc & 0xFF);
        acc >>= 8;
        bits -= 8;
      }
    }
    if (bits) bytes.push_back(acc & 0xFF);
    g.push_back(static_cast<unsigned char>(bytes.size()));
    g.insert(g.end(), bytes.begin(), bytes.end());
    g.push_back(0);
  };
  frame({0, 1, 2, 3});
  frame({2, 2, 2, 2});
  g.push_back(0x3B);
  return g;
}

}  // namespace fixtures

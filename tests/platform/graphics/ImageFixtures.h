#pragma once
// Image files made by the tests themselves: a 4x3 picture in every format the decoder reads.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GifBuilder.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/rtl/Streams.h"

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

// A w x h picture of varied colours, so that compressed formats stay large.
inline cairo_surface_t* Noise(int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  const int stride = cairo_image_surface_get_stride(s) / 4;
  std::uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      d[y * stride + x] = 0xFF000000u | (seed >> 8);
    }
  cairo_surface_mark_dirty(s);
  return s;
}

inline std::vector<unsigned char> NoisePng(int w, int h) {
  cairo_surface_t* s = Noise(w, h);
  std::vector<unsigned char> out;
  if (!gfx::EncodePng(s, out)) out.clear();  // empty when the encoder failed
  cairo_surface_destroy(s);
  return out;
}

std::vector<unsigned char> Jpeg();  // 16x16, left half red, right half blue
// A w x h JPEG of a smooth gradient: red grows to the right, green downwards, blue half.
std::vector<unsigned char> GradientJpeg(int w, int h);

// A file of tests/platform/graphics/pictures, made by other programs (see the scripts there); empty
// when missing.
std::vector<unsigned char> PictureFile(const std::string& name);

// `bytes` in `ms` (what it held before dropped), to be read from the start.
inline TMemoryStream* StreamOf(const std::vector<unsigned char>& bytes, TMemoryStream& ms) {
  ms.Clear();
  if (!bytes.empty()) ms.WriteBuffer(bytes.data(), int(bytes.size()));
  ms.SetPosition(0);
  return &ms;
}

// `count` pixels from pixel `from` of a reference decode another program stored beside a picture
// (R, G, B, A bytes) as 0xAARRGGBB, transparent ones all 0 (their colour is anything); fewer where
// the file ends.
inline std::vector<std::uint32_t> ReferencePixels(const std::vector<unsigned char>& rgba, std::size_t from,
                                                  std::size_t count) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = from; i < from + count && 4 * i + 3 < rgba.size(); ++i) {
    const unsigned char* p = rgba.data() + 4 * i;
    out.push_back(p[3] ? (std::uint32_t(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2] : 0);
  }
  return out;
}

// A two-frame 2x2 GIF: frame 1 red/green/blue/white, frame 2 all blue, each shown 10/100 s.
inline std::vector<unsigned char> Gif() {
  return gif::Build(2, 2, {{0, 0, 2, 2, {0, 1, 2, 3}, 10, -1, 0}, {0, 0, 2, 2, {2, 2, 2, 2}, 10, -1, 0}});
}

// Recomputes the checksum of every chunk of a PNG, after a test changed its bytes.
inline void FixPngChecksums(std::vector<unsigned char>& png) {
  auto crc = [](const unsigned char* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
  };
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t len = (std::size_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (len > png.size() - at - 12) return;
    const std::uint32_t c = crc(png.data() + at + 4, len + 4);
    for (int i = 0; i < 4; ++i) png[at + 8 + len + i] = (c >> (8 * (3 - i))) & 0xFF;
    at += 12 + len;
  }
}

// Sets the value of a SHORT or LONG tag of the first page of a little-endian TIFF; false when the
// file is not one or the page has no such tag.
inline bool PatchTiffTag(std::vector<unsigned char>& t, int tag, std::uint32_t value) {
  auto le16 = [&](std::size_t i) { return unsigned(t[i] | (t[i + 1] << 8)); };
  auto le32 = [&](std::size_t i) { return std::uint32_t(le16(i) | (le16(i + 2) << 16)); };
  if (t.size() < 8 || t[0] != 'I') return false;
  std::size_t ifd = le32(4);
  for (unsigned i = 0, n = le16(ifd); i < n; ++i) {
    std::size_t e = ifd + 2 + 12 * i;
    if (int(le16(e)) != tag) continue;
    const unsigned width = le16(e + 2) == 3 ? 2 : 4;
    for (unsigned k = 0; k < width; ++k) t[e + 8 + k] = (value >> (8 * k)) & 0xFF;
    return true;
  }
  return false;
}

}  // namespace fixtures

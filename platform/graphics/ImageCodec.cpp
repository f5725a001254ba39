// Image decoding: the format sniffed and the decoder of each called (BMP in BmpCodec.cpp, JPEG in
// JpegCodec.cpp, PNG in PngCodec.cpp, GIF in GifCodec.cpp, TIFF in TiffCodec.cpp); icons here;
// frames composed and turned into surfaces.
#include "platform/graphics/ImageCodec.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/ImageCodecInternal.h"

namespace gfx {
namespace {

std::uint32_t Be32(const unsigned char* p) { return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

bool IsPng(const unsigned char* p, std::size_t n) { return n >= 8 && std::memcmp(p, "\x89PNG", 4) == 0; }

// The bits a pixel of an icon entry's image takes, from its own header: a PNG's samples, a DIB's
// depth; 0 when it tells none.
unsigned IconImageDepth(const unsigned char* p, std::size_t n) {
  if (IsPng(p, n)) {
    if (n < 26) return 0;
    static const unsigned kChannels[] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
    const unsigned type = p[25];
    return type < 7 ? p[24] * kChannels[type] : 0;
  }
  return DibBitsPerPixel(p, n);
}

// The entry shown: the largest, and of two of one size the deeper (its directory's bit count, or
// its image's own where the directory gives none), the first of equals. An entry's image is read
// from its offset by its own header, from the bytes the file holds, as viewers read it: the byte
// count in the directory, too small for it or reaching past the file's end, is no reason to refuse
// it; an image whose own header or pixels the file does not hold is.
bool DecodeIco(const unsigned char* p, std::size_t n, DecodedImage& out, std::string& error) {
  if (n < 6) {
    error = "icon file too short";
    return false;
  }
  const int count = Le16(p + 4);
  if (count <= 0 || std::size_t(6 + 16 * count) > n) {
    error = "bad icon directory";
    return false;
  }
  int best = -1;
  long long bestArea = -1;
  unsigned bestDepth = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = p + 6 + 16 * i;
    const long long area = (e[0] ? e[0] : 256) * (e[1] ? e[1] : 256);
    unsigned depth = Le16(e + 6);
    const std::uint32_t offset = Le32(e + 12);
    if (depth == 0 && offset < n) depth = IconImageDepth(p + offset, n - offset);
    if (area > bestArea || (area == bestArea && depth > bestDepth)) {
      best = i;
      bestArea = area;
      bestDepth = depth;
    }
  }
  const unsigned char* e = p + 6 + 16 * best;
  const std::uint32_t offset = Le32(e + 12);
  if (offset >= n) {
    error = "icon image outside the file";
    return false;
  }
  const unsigned char* img = p + offset;
  const std::size_t rest = n - offset;
  if (IsPng(img, rest) ? !DecodePng(img, rest, out, error) : !DecodeIconDib(img, rest, out, error)) return false;
  out.format = ImageFormat::Ico;
  return true;
}

}  // namespace

ImageFormat SniffImageFormat(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  if (!p || size < 4) return ImageFormat::Unknown;
  if (p[0] == 'B' && p[1] == 'M') return ImageFormat::Bmp;
  if (std::memcmp(p, "\x89PNG", 4) == 0) return ImageFormat::Png;
  if (p[0] == 0xFF && p[1] == 0xD8) return ImageFormat::Jpeg;
  if (std::memcmp(p, "GIF8", 4) == 0) return ImageFormat::Gif;
  if (size >= 6 && p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0) return ImageFormat::Ico;
  // Classic and big TIFF, in either byte order.
  if ((p[0] == 'I' && p[1] == 'I' && (p[2] == 42 || p[2] == 43) && p[3] == 0) ||
      (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && (p[3] == 42 || p[3] == 43)))
    return ImageFormat::Tiff;
  return ImageFormat::Unknown;
}

const char* ImageFormatName(ImageFormat f) {
  switch (f) {
    case ImageFormat::Bmp: return "BMP";
    case ImageFormat::Png: return "PNG";
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Gif: return "GIF";
    case ImageFormat::Ico: return "ICO";
    case ImageFormat::Tiff: return "TIFF";
    default: return "";
  }
}

std::size_t GrownRows(std::size_t row, std::size_t width, std::size_t height) {
  constexpr std::size_t kStep = std::size_t(8) << 20;  // bytes
  const std::size_t step = std::max<std::size_t>(1, kStep / 4 / std::max<std::size_t>(1, width));
  return std::min(height, row + step);
}

std::size_t& MaxImagePixels() {
  static std::size_t limit = kMaxImagePixels;
  return limit;
}

bool DecodeImage(const void* data, std::size_t size, DecodedImage& out, std::string& error) {
  out = DecodedImage();
  ImageFormat f = SniffImageFormat(data, size);
  if (f == ImageFormat::Unknown) {
    error = "unknown image format";
    return false;
  }
  if (size > 0x7FFFFFFF) {
    error = "image too large";
    return false;
  }
  const auto* p = static_cast<const unsigned char*>(data);
  switch (f) {
    case ImageFormat::Ico: return DecodeIco(p, size, out, error);
    case ImageFormat::Gif: return DecodeGif(p, size, out, error);
    case ImageFormat::Tiff: return DecodeTiff(p, size, out, error);
    case ImageFormat::Jpeg: return DecodeJpeg(p, size, out, error);
    case ImageFormat::Png: return DecodePng(p, size, out, error);
    default: return DecodeBmp(p, size, out, error);
  }
}

bool DecodeImage(std::shared_ptr<const std::vector<unsigned char>> bytes, DecodedImage& out, std::string& error) {
  if (bytes && SniffImageFormat(bytes->data(), bytes->size()) == ImageFormat::Gif && bytes->size() <= 0x7FFFFFFF)
    return DecodeGifKeeping(std::move(bytes), out, error);
  return bytes ? DecodeImage(bytes->data(), bytes->size(), out, error) : DecodeImage(nullptr, 0, out, error);
}

bool DeclaredSize(const void* data, std::size_t size, int& width, int& height) {
  const auto* p = static_cast<const unsigned char*>(data);
  if (!p) return false;
  if (IsPng(p, size)) {
    if (size < 24) return false;
    const std::uint32_t w = Be32(p + 16), h = Be32(p + 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = int(w);
    height = int(h);
    return true;
  }
  JpegFrameHeader frame;
  if (!ReadJpegFrameHeader(p, size, frame)) return false;
  width = frame.width;
  height = frame.height;
  return true;
}

int DecodedImage::Delay(int frame) const {
  return animation && frame >= 0 && frame < int(animation->frames.size()) ? animation->frames[std::size_t(frame)].delay
                                                                           : 0;
}

std::vector<std::uint32_t> DecodedImage::Composed(int frame) const {
  if (frame < 0 || frame >= FrameCount()) return {};
  if (frame == 0) return pixels;
  std::vector<std::uint32_t> screen(std::size_t(width) * std::size_t(height));
  FramePlayer(animation, -1).Show(frame, screen.data(), std::size_t(width));
  return screen;
}

// An opaque row (every row of most pictures) is the same premultiplied or not: copied whole.
static bool OpaqueRow(const std::uint32_t* row, int width) {
  return std::all_of(row, row + width, [](std::uint32_t c) { return c >= 0xFF000000u; });
}

cairo_surface_t* FrameToSurface(const DecodedImage& img, int frame) {
  if (frame < 0 || frame >= img.FrameCount()) return nullptr;
  // The first frame is the picture as decoded; the others are composed straight into the surface.
  const bool compose = frame > 0;
  if (!compose && img.pixels.size() != std::size_t(img.width) * std::size_t(img.height)) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  const std::size_t stride = std::size_t(cairo_image_surface_get_stride(s) / 4);
  if (compose) {
    // An animation's pixels are opaque or 0: premultiplied already.
    FramePlayer(img.animation, -1).Show(frame, d, stride);
    cairo_surface_mark_dirty(s);
    return s;
  }
  for (int y = 0; y < img.height; ++y) {
    const std::uint32_t* row = img.pixels.data() + std::size_t(y) * img.width;
    std::uint32_t* out = d + std::size_t(y) * stride;
    if (OpaqueRow(row, img.width)) {
      std::memcpy(out, row, std::size_t(img.width) * 4);
      continue;
    }
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t c = row[x], a = c >> 24;
      auto pm = [&](std::uint32_t v) { return (v * a + 127) / 255; };
      out[x] = a == 255 ? c : (a << 24) | (pm((c >> 16) & 0xFF) << 16) | (pm((c >> 8) & 0xFF) << 8) | pm(c & 0xFF);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

std::vector<std::uint32_t> SurfaceToArgb(cairo_surface_t* s) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  std::vector<std::uint32_t> out(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = d + size_t(y) * stride;
    if (alpha && OpaqueRow(row, w)) {
      std::memcpy(out.data() + size_t(y) * w, row, size_t(w) * 4);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = row[x];
      if (!alpha) {
        c |= 0xFF000000u;
      } else {
        std::uint32_t a = c >> 24;
        if (a == 0) c = 0;
        else if (a != 255) {
          auto un = [&](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
          c = (a << 24) | (un((c >> 16) & 0xFF) << 16) | (un((c >> 8) & 0xFF) << 8) | un(c & 0xFF);
        }
      }
      out[size_t(y) * w + x] = c;
    }
  }
  return out;
}

bool EncodePng(cairo_surface_t* surface, std::vector<unsigned char>& out) {
  out.clear();
  auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* v = static_cast<std::vector<unsigned char>*>(closure);
    v->insert(v->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  return cairo_surface_write_to_png_stream(surface, write, &out) == CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> EncodeBmp(cairo_surface_t* surface, bool alpha) {
  std::vector<std::uint32_t> px = SurfaceToArgb(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int bpp = alpha ? 32 : 24;
  size_t rowBytes = ((size_t(w) * bpp + 31) / 32) * 4;
  size_t imageSize = rowBytes * h, fileSize = 54 + imageSize;
  std::vector<unsigned char> out(fileSize, 0);
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
  };
  auto put16 = [&](size_t at, std::uint16_t v) {
    out[at] = v & 0xFF;
    out[at + 1] = v >> 8;
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, std::uint32_t(fileSize));
  put32(10, 54);
  put32(14, 40);
  put32(18, std::uint32_t(w));
  put32(22, std::uint32_t(h));
  put16(26, 1);
  put16(28, std::uint16_t(bpp));
  put32(34, std::uint32_t(imageSize));
  put32(38, 3780);  // 96 DPI
  put32(42, 3780);
  for (int y = 0; y < h; ++y) {
    unsigned char* row = out.data() + 54 + rowBytes * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = px[size_t(y) * w + x];
      unsigned char* q = row + x * (bpp / 8);
      q[0] = c & 0xFF;
      q[1] = (c >> 8) & 0xFF;
      q[2] = (c >> 16) & 0xFF;
      if (alpha) q[3] = c >> 24;
    }
  }
  return out;
}

}  // namespace gfx

// Image decoding: the format sniffed, ICO and run-length BMP decoded here, uncompressed BMP through
// the single-header library's BMP reader (StbImage.cpp) once its rows are known to be there; JPEG in
// JpegCodec.cpp (libjpeg-turbo), PNG in PngCodec.cpp (libpng), GIF in GifCodec.cpp, TIFF in
// TiffCodec.cpp (libtiff).
#include "platform/graphics/ImageCodec.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/ImageCodecInternal.h"
#include "platform/graphics/StbImage.h"

namespace gfx {
namespace {

std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

bool FromRgba(const unsigned char* rgba, int w, int h, std::vector<std::uint32_t>& out, bool& alpha) {
  out.resize(size_t(w) * h);
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char* p = rgba + i * 4;
    out[i] = (std::uint32_t(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
    if (p[3] != 255) alpha = true;
  }
  return true;
}

// A DIB inside an ICO entry: BITMAPINFOHEADER with doubled height, colour rows then the AND mask.
bool DecodeIcoDib(const unsigned char* p, size_t n, DecodedImage& out, std::string& error) {
  if (n < 40) { error = "icon image too short"; return false; }
  int w = int(Le32(p + 4)), h2 = int(Le32(p + 8)), bpp = Le16(p + 14);
  std::uint32_t hdr = Le32(p);
  // The height counts the colour rows and the mask: under 2 there is no row of the picture.
  if (w <= 0 || w > 1024 || h2 < 2 || h2 > 2048 || hdr < 40 || hdr > n) { error = "bad icon header"; return false; }
  int h = h2 / 2;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) { error = "unsupported icon depth"; return false; }
  std::uint32_t colors = Le32(p + 32);
  if (bpp <= 8 && colors == 0) colors = 1u << bpp;
  if (colors > 256) { error = "bad icon palette"; return false; }
  size_t pal = hdr, bits = hdr + (bpp <= 8 ? colors * 4 : 0);
  size_t rowBytes = ((size_t(w) * bpp + 31) / 32) * 4, maskRow = ((size_t(w) + 31) / 32) * 4;
  if (bits + rowBytes * h > n) { error = "icon image truncated"; return false; }
  bool haveMask = bits + rowBytes * h + maskRow * h <= n;
  std::vector<std::uint32_t> px(size_t(w) * h);
  bool alpha = false;
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = p + bits + rowBytes * (h - 1 - y);
    const unsigned char* mrow = p + bits + rowBytes * h + maskRow * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t c;
      auto palette = [&](unsigned i) -> std::uint32_t {
        if (i >= colors) return 0xFF000000u;
        const unsigned char* q = p + pal + i * 4;
        return 0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0];
      };
      switch (bpp) {
        case 1: c = palette((row[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: c = palette((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
        case 8: c = palette(row[x]); break;
        case 24: c = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]; break;
        default: c = Le32(row + x * 4); if ((c >> 24) != 0xFF) alpha = true;
      }
      if (bpp != 32 && haveMask && ((mrow[x / 8] >> (7 - x % 8)) & 1)) {
        c = 0;
        alpha = true;
      }
      px[size_t(y) * w + x] = c;
    }
  }
  if (bpp == 32 && alpha) {
    // A 32-bit icon whose alpha is all zero relies on its mask instead.
    bool anyAlpha = std::any_of(px.begin(), px.end(), [](std::uint32_t c) { return (c >> 24) != 0; });
    if (!anyAlpha)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const unsigned char* mrow = p + bits + rowBytes * h + maskRow * (h - 1 - y);
          bool transparent = haveMask && ((mrow[x / 8] >> (7 - x % 8)) & 1);
          px[size_t(y) * w + x] = transparent ? 0 : (px[size_t(y) * w + x] | 0xFF000000u);
        }
  }
  CountPixels(px.size());
  out.width = w;
  out.height = h;
  out.hasAlpha = alpha;
  out.frames.push_back(std::move(px));
  out.delays.push_back(0);
  return true;
}

bool DecodeIco(const unsigned char* p, size_t n, DecodedImage& out, std::string& error) {
  if (n < 6) { error = "icon file too short"; return false; }
  int count = Le16(p + 4);
  if (count <= 0 || size_t(6 + 16 * count) > n) { error = "bad icon directory"; return false; }
  int best = -1, bestArea = -1;
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = p + 6 + 16 * i;
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    if (w * h > bestArea) { bestArea = w * h; best = i; }
  }
  const unsigned char* e = p + 6 + 16 * best;
  std::uint32_t size = Le32(e + 8), offset = Le32(e + 12);
  if (offset >= n || size > n - offset) { error = "icon image outside the file"; return false; }
  const unsigned char* img = p + offset;
  if (size >= 8 && std::memcmp(img, "\x89PNG", 4) == 0) {
    if (!DecodePng(img, size, out, error)) return false;
    out.format = ImageFormat::Ico;
    return true;
  }
  if (!DecodeIcoDib(img, size, out, error)) return false;
  out.format = ImageFormat::Ico;
  return true;
}

// The BMP reader reads zeros past the end of the data, so a few header bytes could make it allocate
// and fill any declared size: an uncompressed or bit-field BMP must hold every row (only the last
// row's padding may be missing). What the reader does not take (other headers, depths and
// compressions, which it reads as a signed number and so may take a large one for none) is refused
// here, before anything is decoded.
bool BmpDataPresent(const unsigned char* p, size_t n, std::string& error) {
  if (n < 18) {
    error = "BMP header truncated";
    return false;
  }
  const std::uint32_t hsz = Le32(p + 14);
  if (hsz != 12 && hsz != 40 && hsz != 56 && hsz != 108 && hsz != 124) {
    error = "unsupported BMP header";
    return false;
  }
  if (n < 14 + size_t(hsz)) {
    error = "BMP header truncated";
    return false;
  }
  std::int64_t w, h;
  unsigned bpp;
  std::uint32_t compression = 0;
  if (hsz == 12) {
    w = Le16(p + 18);
    h = Le16(p + 20);
    bpp = Le16(p + 24);
  } else {
    w = std::int32_t(Le32(p + 18));
    h = std::int32_t(Le32(p + 22));
    bpp = Le16(p + 28);
    compression = Le32(p + 30);
  }
  // Runs of 8-bit and 4-bit indices went to DecodeRleBmp.
  if (compression != 0 && compression != 3) {
    error = "unsupported BMP compression";
    return false;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    error = "unsupported BMP depth";
    return false;
  }
  h = h < 0 ? -h : h;
  if (w <= 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) {
    error = "bad BMP size";
    return false;
  }
  const std::uint64_t bits = std::uint64_t(w) * bpp;
  const std::uint64_t need = (bits + 31) / 32 * 4 * std::uint64_t(h - 1) + (bits + 7) / 8;
  const std::uint32_t offset = Le32(p + 10);
  if (offset > n || n - offset < need) {
    error = "BMP pixel data truncated";
    return false;
  }
  return true;
}

// Pixels a byte of run-length data may stand for. A run codes at most 255 pixels in two bytes, but
// the end-of-line, move and end-of-picture codes skip any number: this allows a row of 2048 pixels
// skipped by one two-byte code, and refuses a picture its data could only skip through.
constexpr std::uint64_t kRlePixelsPerByte = 1024;

// The compression of a BMP coded in runs of 8-bit (1) or 4-bit (2) palette indices; 0 otherwise.
std::uint32_t BmpRunLength(const unsigned char* p, size_t n) {
  if (n < 34 || Le32(p + 14) < 40) return 0;
  const std::uint32_t compression = Le32(p + 30);
  return compression == 1 || compression == 2 ? compression : 0;
}

// A BMP coded in runs (8-bit or 4-bit indices): pairs of a count and a value draw a run; a zero count
// escapes to the end of a row (0), the end of the picture (1), a move right and up by the next two
// bytes (2), or n >= 3 indices given one by one (padded to a whole word). Pixels no code draws stay
// transparent. Runs and moves past the picture's edge are clipped; data cut short gives what it
// coded so far.
bool DecodeRleBmp(const unsigned char* p, size_t n, std::uint32_t compression, DecodedImage& out, std::string& error) {
  const std::uint32_t hsz = Le32(p + 14);
  const std::int64_t w = std::int32_t(Le32(p + 18)), declaredH = std::int32_t(Le32(p + 22));
  const unsigned bpp = Le16(p + 28);
  const bool eight = compression == 1;
  if (bpp != (eight ? 8u : 4u)) {
    error = "BMP run-length coding of the wrong depth";
    return false;
  }
  const std::int64_t h = declaredH < 0 ? -declaredH : declaredH;
  if (w <= 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide || std::uint64_t(w * h) > kMaxImagePixels) {
    error = "bad BMP size";
    return false;
  }
  const std::uint32_t used = n >= 50 ? Le32(p + 46) : 0;
  const size_t colours = used ? std::min<std::uint32_t>(used, 1u << bpp) : (1u << bpp);
  const size_t palette = 14 + size_t(hsz), offset = Le32(p + 10);
  if (hsz > n || palette + colours * 4 > n || offset > n) {
    error = "BMP header truncated";
    return false;
  }
  if (std::uint64_t(w * h) > kRlePixelsPerByte * (n - offset)) {
    error = "BMP run-length data too short for its size";
    return false;
  }
  auto colour = [&](unsigned index) -> std::uint32_t {
    if (index >= colours) return 0xFF000000u;
    const unsigned char* q = p + palette + index * 4;
    return 0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0];
  };
  std::vector<std::uint32_t> px(size_t(w * h), 0);
  std::int64_t x = 0, row = 0;  // row counted as stored: from the bottom unless the height is negative
  auto put = [&](unsigned index) {
    if (x < w) px[size_t((declaredH > 0 ? h - 1 - row : row) * w + x)] = colour(index);
    ++x;
  };
  size_t at = offset;
  while (at + 2 <= n && row < h) {
    const unsigned count = p[at], value = p[at + 1];
    at += 2;
    if (count > 0) {
      // A run: one index, or two alternating 4-bit ones. Pixels past the row's end are dropped.
      const std::int64_t end = std::min<std::int64_t>(x + count, w);
      for (unsigned k = 0; x < end; ++k) put(eight ? value : (k % 2 == 0 ? value >> 4 : value & 15));
      continue;
    }
    if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (at + 2 > n) break;
      x = std::min<std::int64_t>(x + p[at], w);
      row += p[at + 1];
      at += 2;
    } else {
      const size_t bytes = eight ? value : (value + 1) / 2;
      const std::int64_t end = std::min<std::int64_t>(x + value, w);
      for (unsigned k = 0; x < end && at + (eight ? k : k / 2) < n; ++k) {
        const unsigned char b = p[at + (eight ? k : k / 2)];
        put(eight ? b : (k % 2 == 0 ? b >> 4 : b & 15));
      }
      x = end;
      at += bytes + (bytes & 1);
    }
  }
  CountPixels(px.size());
  out.width = int(w);
  out.height = int(h);
  out.hasAlpha = std::any_of(px.begin(), px.end(), [](std::uint32_t c) { return c == 0; });
  out.frames.push_back(std::move(px));
  out.delays.push_back(0);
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
  if (f == ImageFormat::Ico) return DecodeIco(p, size, out, error);
  out.format = f;
  if (f == ImageFormat::Gif) return DecodeGif(p, size, out, error);
  if (f == ImageFormat::Tiff) return DecodeTiff(p, size, out, error);
  if (f == ImageFormat::Jpeg) return DecodeJpeg(p, size, out, error);
  if (f == ImageFormat::Png) return DecodePng(p, size, out, error);
  if (std::uint32_t compression = BmpRunLength(p, size)) return DecodeRleBmp(p, size, compression, out, error);
  if (!BmpDataPresent(p, size, error)) return false;
  int w = 0, h = 0, comp = 0;
  if (!stb::Info(p, int(size), w, h, comp) || w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
      size_t(w) * size_t(h) > kMaxImagePixels) {
    error = stb::FailureReason() ? stb::FailureReason() : "corrupt image";
    return false;
  }
  unsigned char* pix = stb::LoadRgba(p, int(size), w, h);
  if (!pix) {
    error = stb::FailureReason() ? stb::FailureReason() : "corrupt image";
    return false;
  }
  CountPixels(std::uint64_t(w) * h);
  out.width = w;
  out.height = h;
  std::vector<std::uint32_t> px;
  FromRgba(pix, w, h, px, out.hasAlpha);
  stb::Free(pix);
  out.frames.push_back(std::move(px));
  out.delays.push_back(0);
  return true;
}

// An opaque row (every row of most pictures) is the same premultiplied or not: copied whole.
static bool OpaqueRow(const std::uint32_t* row, int width) {
  return std::all_of(row, row + width, [](std::uint32_t c) { return c >= 0xFF000000u; });
}

cairo_surface_t* FrameToSurface(const DecodedImage& img, int frame) {
  if (frame < 0 || frame >= int(img.frames.size())) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  const auto& src = img.frames[frame];
  for (int y = 0; y < img.height; ++y) {
    const std::uint32_t* row = src.data() + size_t(y) * img.width;
    std::uint32_t* out = d + size_t(y) * stride;
    if (OpaqueRow(row, img.width)) {
      std::memcpy(out, row, size_t(img.width) * 4);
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

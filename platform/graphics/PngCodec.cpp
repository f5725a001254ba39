// PNG decoding through libpng's progressive reader, from memory: libpng turns every kind of pixel
// into 8-bit BGRA (0xAARRGGBB on a little-endian machine), and each row it hands over is copied into
// the picture.
//
// The progressive reader, not the simplified one: it stops inflating once the last row is in (the
// other goes on through any amount of data after it), and its rows come one at a time, so a picture
// refused in its first rows has not paid for the rest. Interlaced rows are put in place here rather
// than by libpng, whose interlace handling writes wrong pixels when it scales 16-bit samples to 8.
//
// libpng reports errors by longjmp to the setjmp of PngFeed, which holds only plain C state; the
// decoder's state lives in DecodePng's frame and is destroyed there on every path.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BGRA bytes are 0xAARRGGBB only on little-endian machines");

namespace gfx {
namespace {

// Deflate at its best: a 258-byte match in two 1-bit codes.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// Bytes of the filtered rows a PNG of this header inflates to (without interlacing, which adds more).
std::uint64_t PngRawBytes(std::uint64_t w, std::uint64_t h, unsigned depth, unsigned colour) {
  const unsigned channels = colour == PNG_COLOR_TYPE_RGB ? 3 : colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                            : colour == PNG_COLOR_TYPE_RGB_ALPHA                                ? 4
                                                                                                : 1;
  return h * (1 + (w * depth * channels + 7) / 8);
}

// Where the rows of each of the seven interlace passes go: first column and row, and the steps.
struct Pass {
  unsigned x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Rows of a pass over an image of `h` rows and `w` columns; none when the pass has no column.
std::uint64_t PassRows(unsigned pass, std::uint64_t w, std::uint64_t h) {
  const Pass& p = kAdam7[pass];
  if (w <= p.x0 || h <= p.y0) return 0;
  return (h - p.y0 + p.dy - 1) / p.dy;
}

struct PngDecoder {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  char message[200] = {};
  bool warned = false;  // libpng went on past damage (its inflater's errors are only warnings)
  std::uint32_t width = 0, height = 0;
  bool interlaced = false, alpha = false;
  std::uint64_t rowsWanted = 0, rowsGot = 0;  // rows of all passes
  unsigned pass = 0;                          // the pass, and its row, that comes next
  std::uint64_t passRow = 0;
  // A plain picture grows row by row; an interlaced one is put together in `scattered`, whose
  // pixels are all written once every row of every pass is in.
  std::vector<std::uint32_t> pixels;
  std::unique_ptr<std::uint32_t[]> scattered;

  ~PngDecoder() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

[[noreturn]] void PngRefuse(png_structp png, const char* why) {
  auto* d = static_cast<PngDecoder*>(png_get_error_ptr(png));
  std::snprintf(d->message, sizeof d->message, "%s", why);
  png_longjmp(png, 1);
}

void PngError(png_structp png, png_const_charp message) { PngRefuse(png, message); }
void PngWarning(png_structp png, png_const_charp) { static_cast<PngDecoder*>(png_get_error_ptr(png))->warned = true; }

// The header is in: refuse a size over the limits or more than the data can code, then set the
// conversions to 8-bit BGRA and make room for the rows.
void PngInfo(png_structp png, png_infop info) {
  auto& d = *static_cast<PngDecoder*>(png_get_progressive_ptr(png));
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (PngRawBytes(w, h, unsigned(depth), unsigned(colour)) > kDeflateMaxRatio * d.size)
    PngRefuse(png, "PNG image data too short for its size");
  if (w > std::uint32_t(kMaxImageSide) || h > std::uint32_t(kMaxImageSide) || std::uint64_t(w) * h > MaxImagePixels())
    PngRefuse(png, "PNG picture too large");
  d.width = w;
  d.height = h;
  // An alpha channel or a transparent colour.
  d.alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);  // palette to RGB, fewer than 8 bits to 8, a transparent colour to alpha
  png_set_scale_16(png);
  if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!d.alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Samples without a gamma of their own (16-bit ones too) are sRGB, as every viewer shows them;
  // others are brought to sRGB. Alpha stays a separate, not premultiplied, channel.
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t(w) * 4) PngRefuse(png, "unexpected PNG row size");
  d.interlaced = interlace != PNG_INTERLACE_NONE;
  if (d.interlaced) {
    for (unsigned pass = 0; pass < 7; ++pass) d.rowsWanted += PassRows(pass, w, h);
  } else {
    d.rowsWanted = h;
  }
}

// A row of the picture, or of an interlace pass (row `n` of pass `pass`).
void PngRow(png_structp png, png_bytep row, png_uint_32 n, int pass) {
  auto& d = *static_cast<PngDecoder*>(png_get_progressive_ptr(png));
  if (!row) return;
  const std::size_t w = d.width;
  // Room for the picture once a row has come: data damaged at once costs nothing of its size.
  if (d.rowsGot == 0) {
    if (d.interlaced)
      d.scattered.reset(new std::uint32_t[w * d.height]);  // not filled: every pixel is written
    else
      d.pixels.reserve(w * d.height);
  }
  if (!d.interlaced) {
    if (n != d.rowsGot || n >= d.height) PngRefuse(png, "PNG rows out of order");
    if (d.pixels.size() < (std::size_t(n) + 1) * w) d.pixels.resize(GrownRows(n, d.width, d.height) * w);
    std::memcpy(d.pixels.data() + std::size_t(n) * w, row, w * 4);
    CountPixels(w);
  } else {
    // Each row of each pass in turn, empty passes skipped: every pixel is then written once.
    while (d.pass < 7 && d.passRow >= PassRows(d.pass, d.width, d.height)) {
      ++d.pass;
      d.passRow = 0;
    }
    if (d.pass >= 7 || pass != int(d.pass) || n != d.passRow) PngRefuse(png, "PNG rows out of order");
    ++d.passRow;
    const Pass& p = kAdam7[pass];
    const std::uint64_t y = p.y0 + std::uint64_t(n) * p.dy;
    std::uint32_t* out = d.scattered.get() + y * w;
    std::size_t i = 0;
    for (std::size_t x = p.x0; x < w; x += p.dx, ++i) std::memcpy(out + x, row + 4 * i, 4);
    CountPixels(i);
  }
  ++d.rowsGot;
}

// Gives the whole file to the reader, which calls PngInfo and PngRow on the way.
bool PngFeed(PngDecoder& d) {
  if (setjmp(png_jmpbuf(d.png))) return false;
  png_set_progressive_read_fn(d.png, &d, PngInfo, PngRow, nullptr);
  png_set_benign_errors(d.png, 1);
  // Only the chunks that change the pixels are read; the others are skipped (their checksums
  // still checked).
  png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  static const png_byte kUsed[] = {'c', 'H', 'R', 'M', 0, 'g', 'A', 'M', 'A', 0,
                                   'i', 'C', 'C', 'P', 0, 's', 'R', 'G', 'B', 0};
  png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_AS_DEFAULT, kUsed, int(sizeof kUsed / 5));
  png_process_data(d.png, d.info, const_cast<png_bytep>(d.data), d.size);
  return true;
}

}  // namespace

bool DecodePng(const void* data, std::size_t size, DecodedImage& out, std::string& error) {
  out = DecodedImage();
  out.format = ImageFormat::Png;
  PngDecoder d;
  d.data = static_cast<const unsigned char*>(data);
  d.size = size;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, PngError, PngWarning);
  if (d.png) d.info = png_create_info_struct(d.png);
  if (!d.info) {
    error = "out of memory";
    return false;
  }
  if (!PngFeed(d)) {
    error = d.message;
    return false;
  }
  if (d.rowsWanted == 0 || d.rowsGot < d.rowsWanted) {
    // The data ended (or its stream did) before the last row.
    error = d.rowsWanted == 0 ? "PNG header truncated" : d.warned ? "PNG image data damaged" : "Not enough image data";
    return false;
  }
  if (d.interlaced) d.pixels.assign(d.scattered.get(), d.scattered.get() + std::size_t(d.width) * d.height);
  out.width = int(d.width);
  out.height = int(d.height);
  out.hasAlpha = d.alpha && std::any_of(d.pixels.begin(), d.pixels.end(), [](std::uint32_t c) { return c < 0xFF000000u; });
  out.pixels = std::move(d.pixels);
  return true;
}

}  // namespace gfx

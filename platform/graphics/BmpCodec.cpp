// BMP: files, the DIBs metafiles carry and the bitmaps inside icons, all through one reader of the
// format. Every header field is checked before it is used, and every pixel comes from the bytes
// given: a palette index past the entries the file holds is black, never memory it did not give.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

namespace gfx {
namespace {

constexpr std::size_t kFileHeader = 14;

// Codings of the compression field.
enum : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6 };

// Pixels a byte of run-length data may stand for. A run codes at most 255 pixels in two bytes, but
// the end-of-line, move and end-of-picture codes skip any number: this allows a row of 2048 pixels
// skipped by one two-byte code, and refuses a picture its data could only skip through.
constexpr std::uint64_t kRlePixelsPerByte = 1024;

// One channel of a bit-field pixel: where its bits lie and how many there are.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0, bits = 0;
  bool Set(std::uint32_t m) {
    mask = m;
    shift = m ? std::countr_zero(m) : 0;
    bits = std::popcount(m);
    return m == 0 || ((m >> shift) & ((m >> shift) + 1)) == 0;  // one run of bits
  }
  // The channel's value as 8 bits: fewer bits repeated to fill them (5 bits abcde give abcdeabc),
  // so that 0 and the largest value stay black and full; more bits cut to their top 8.
  unsigned Get(std::uint32_t px) const {
    if (bits == 0) return 0;  // a channel the masks leave out
    const std::uint32_t v = (px & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    unsigned out = 0;
    for (int at = 8 - bits; at > -bits; at -= bits) out |= at >= 0 ? v << at : v >> -at;
    return out & 0xFF;
  }
};

// A DIB's header, read and checked: what the pixels need and nothing the file did not give.
struct Dib {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0, height = 0;  // height below 0: rows stored top first
  unsigned bpp = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colours = 0;   // the colour table's entries as the header counts them
  std::size_t entrySize = 4;   // 3 in the core header's table
  std::size_t tableAt = 0;     // offset of the colour table, after the header and any masks
  Channel red, green, blue, alpha;
  bool bitFields = false;  // pixels of 16 or 32 bits read through the masks
};

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

// The header at the start of `info` (`n` bytes, the masks after a 40-byte header included).
bool ReadDibHeader(const unsigned char* info, std::size_t n, Dib& d, std::string& error) {
  if (n < 4) return Fail(error, "BMP header truncated");
  const std::uint32_t hsz = Le32(info);
  // The core header of 12 bytes, the Windows ones of 40 to 124, and OS/2's second header: 16 to 64
  // bytes, the fields it leaves out zero.
  const bool windows = hsz == 40 || hsz == 52 || hsz == 56 || hsz == 108 || hsz == 124;
  const bool os2 = !windows && hsz >= 16 && hsz <= 64 && hsz % 2 == 0;
  if (hsz != 12 && !windows && !os2) return Fail(error, "unsupported BMP header");
  if (n < hsz) return Fail(error, "BMP header truncated");
  d.headerSize = hsz;
  d.tableAt = hsz;
  if (hsz == 12) {
    d.width = Le16(info + 4);
    d.height = Le16(info + 6);
    d.bpp = Le16(info + 10);
    d.entrySize = 3;
    d.colours = d.bpp <= 8 ? 1u << d.bpp : 0;
  } else {
    d.width = std::int32_t(Le32(info + 4));
    d.height = std::int32_t(Le32(info + 8));
    d.bpp = Le16(info + 14);
    d.compression = hsz >= 20 ? Le32(info + 16) : kRgb;
    d.colours = hsz >= 36 ? Le32(info + 32) : 0;
    // OS/2's 3 and 4 are its Huffman and 24-bit run codings, which nobody here reads.
    if (os2 && d.compression > kRle4) return Fail(error, "unsupported BMP compression");
  }
  switch (d.compression) {
    case kRgb:
      if (d.bpp != 1 && d.bpp != 4 && d.bpp != 8 && d.bpp != 16 && d.bpp != 24 && d.bpp != 32)
        return Fail(error, "unsupported BMP depth");
      break;
    case kRle8:
    case kRle4:
      if (d.bpp != (d.compression == kRle8 ? 8u : 4u)) return Fail(error, "BMP run-length coding of the wrong depth");
      break;
    case kBitFields:
    case kAlphaBitFields: {
      if (d.bpp != 16 && d.bpp != 32) return Fail(error, "BMP bit fields of the wrong depth");
      // From byte 40 on: in the header as far as it reaches (52 bytes hold three masks), after it
      // the rest.
      const std::size_t count = d.compression == kAlphaBitFields ? 4 : 3;
      const std::size_t at = 40, end = at + 4 * count;
      if (hsz < end) {
        if (n < end) return Fail(error, "BMP bit fields missing");
        d.tableAt = end;
      }
      bool ok = d.red.Set(Le32(info + at)) && d.green.Set(Le32(info + at + 4)) && d.blue.Set(Le32(info + at + 8));
      if (count == 4 || hsz >= 56) ok = ok && d.alpha.Set(Le32(info + at + 12));
      const std::uint32_t all = d.red.mask | d.green.mask | d.blue.mask | d.alpha.mask;
      if (!ok || (d.bpp == 16 && all > 0xFFFF)) return Fail(error, "bad BMP bit fields");
      d.bitFields = true;
      break;
    }
    case kJpeg:
    case kPng:
      break;  // the bits are that file; its own header tells the rest
    default: return Fail(error, "unsupported BMP compression");
  }
  if (d.compression == kRgb && (d.bpp == 16 || d.bpp == 32)) {
    // Without masks: 5 bits a channel in 16, a byte in 32 with the fourth taken as alpha (below).
    if (d.bpp == 16) {
      d.red.Set(0x7C00);
      d.green.Set(0x03E0);
      d.blue.Set(0x001F);
    } else {
      d.red.Set(0x00FF0000);
      d.green.Set(0x0000FF00);
      d.blue.Set(0x000000FF);
      d.alpha.Set(0xFF000000);
    }
    d.bitFields = true;
  }
  if (d.compression == kJpeg || d.compression == kPng) return true;
  if (d.width <= 0 || d.height == 0 || d.width > kMaxImageSide || d.height > kMaxImageSide || d.height < -kMaxImageSide ||
      std::uint64_t(d.width) * std::uint64_t(d.height < 0 ? -d.height : d.height) > MaxImagePixels())
    return Fail(error, "bad BMP size");
  return true;
}

// The palette: the entries the header counts that lie in `table` (`n` bytes); an index past them is black.
class Palette {
 public:
  Palette(const Dib& d, const unsigned char* table, std::size_t n) : table_(table), entry_(d.entrySize) {
    if (d.bpp > 8) return;
    const std::uint32_t addressable = 1u << d.bpp;
    const std::uint32_t declared = d.colours && d.colours < addressable ? d.colours : addressable;
    count_ = std::min<std::size_t>(declared, n / entry_);
  }
  std::uint32_t operator()(unsigned i) const {
    if (i >= count_) return 0xFF000000u;
    const unsigned char* q = table_ + i * entry_;
    return 0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0];
  }

 private:
  const unsigned char* table_;
  std::size_t entry_, count_ = 0;
};

// Rows of indices or of colours, each padded to four bytes. A picture must hold every row (the
// last one's padding may be missing): zeros in place of data would be pixels the file never gave.
bool DecodeRows(const Dib& d, const Palette& palette, const unsigned char* bits, std::size_t n, DecodedImage& out,
                bool& alphaUsed, std::string& error) {
  const std::int64_t w = d.width, h = d.height < 0 ? -d.height : d.height;
  const std::uint64_t rowBits = std::uint64_t(w) * d.bpp;
  const std::size_t stride = std::size_t((rowBits + 31) / 32 * 4);
  const std::uint64_t need = std::uint64_t(stride) * std::uint64_t(h - 1) + (rowBits + 7) / 8;
  if (n < need) return Fail(error, "BMP pixel data truncated");
  std::vector<std::uint32_t> px(std::size_t(w * h));
  bool anyAlpha = false;
  for (std::int64_t r = 0; r < h; ++r) {
    const unsigned char* row = bits + std::size_t(r) * stride;
    std::uint32_t* dst = px.data() + std::size_t((d.height < 0 ? r : h - 1 - r) * w);
    for (std::int64_t x = 0; x < w; ++x) {
      std::uint32_t c;
      switch (d.bpp) {
        case 1: c = palette((row[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: c = palette((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
        case 8: c = palette(row[x]); break;
        case 24: c = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]; break;
        default: {
          const std::uint32_t v = d.bpp == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
          const unsigned a = d.alpha.mask ? d.alpha.Get(v) : 255;
          anyAlpha |= a != 0;
          c = (std::uint32_t(a) << 24) | (d.red.Get(v) << 16) | (d.green.Get(v) << 8) | d.blue.Get(v);
        }
      }
      dst[x] = c;
    }
    CountPixels(std::uint64_t(w));
  }
  // An alpha channel of zeros throughout is one the writer left unset: the picture is opaque.
  alphaUsed = d.alpha.mask && anyAlpha;
  if (d.alpha.mask && !anyAlpha)
    for (auto& c : px) c |= 0xFF000000u;
  out.width = int(w);
  out.height = int(h);
  out.hasAlpha = std::any_of(px.begin(), px.end(), [](std::uint32_t c) { return (c >> 24) != 0xFF; });
  out.pixels = std::move(px);
  return true;
}

// Runs of 8-bit or 4-bit indices: pairs of a count and a value draw a run; a zero count escapes to
// the end of a row (0), the end of the picture (1), a move right and up by the next two bytes (2),
// or n >= 3 indices given one by one (padded to a whole word). Pixels no code draws stay
// transparent. Runs and moves past the picture's edge are clipped; data cut short gives what it
// coded so far.
bool DecodeRuns(const Dib& d, const Palette& palette, const unsigned char* p, std::size_t n, DecodedImage& out,
                std::string& error) {
  const std::int64_t w = d.width, h = d.height < 0 ? -d.height : d.height;
  if (std::uint64_t(w * h) > kRlePixelsPerByte * n) return Fail(error, "BMP run-length data too short for its size");
  const bool eight = d.compression == kRle8;
  std::vector<std::uint32_t> px(std::size_t(w * h), 0);
  std::int64_t x = 0, row = 0;  // row counted as stored: from the bottom unless the height is negative
  auto put = [&](unsigned index) {
    if (x < w) px[std::size_t((d.height > 0 ? h - 1 - row : row) * w + x)] = palette(index);
    ++x;
  };
  std::size_t at = 0;
  while (at + 2 <= n && row < h) {
    const unsigned count = p[at], value = p[at + 1];
    at += 2;
    if (count > 0) {
      // A run: one index, or two alternating 4-bit ones. Pixels past the row's end are dropped.
      const std::int64_t shown = std::max<std::int64_t>(0, std::min<std::int64_t>(count, w - x));
      for (std::int64_t k = 0; k < shown; ++k) put(eight ? value : (k % 2 == 0 ? value >> 4 : value & 15));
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
      const std::size_t bytes = eight ? value : (value + 1) / 2;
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
  out.pixels = std::move(px);
  return true;
}

// The pixels of a DIB whose header is read; `table` holds its colour table (`tableSize` bytes, more
// or fewer entries than the header counts), `bits` its pixel data.
bool DecodeDibBits(const Dib& d, const unsigned char* table, std::size_t tableSize, const unsigned char* bits,
                   std::size_t n, DecodedImage& out, bool& alphaUsed, std::string& error) {
  out = DecodedImage();
  out.format = ImageFormat::Bmp;
  alphaUsed = false;
  if (d.compression == kJpeg || d.compression == kPng) {
    const ImageFormat want = d.compression == kJpeg ? ImageFormat::Jpeg : ImageFormat::Png;
    if (SniffImageFormat(bits, n) != want) return Fail(error, "BMP bits are not the picture their coding names");
    const bool ok = want == ImageFormat::Jpeg ? DecodeJpeg(bits, n, out, error) : DecodePng(bits, n, out, error);
    out.format = ImageFormat::Bmp;
    return ok;
  }
  const Palette palette(d, table, tableSize);
  if (d.compression == kRle8 || d.compression == kRle4) return DecodeRuns(d, palette, bits, n, out, error);
  return DecodeRows(d, palette, bits, n, out, alphaUsed, error);
}

}  // namespace

bool DecodeBmp(const void* data, std::size_t size, DecodedImage& out, std::string& error) {
  out = DecodedImage();
  const auto* p = static_cast<const unsigned char*>(data);
  if (size < kFileHeader + 4 || p[0] != 'B' || p[1] != 'M') return Fail(error, "BMP header truncated");
  // The header, its masks and colour table lie between the file header and the pixels.
  const std::uint32_t offset = Le32(p + 10);
  Dib d;
  if (!ReadDibHeader(p + kFileHeader, size - kFileHeader, d, error)) return false;
  // An embedded JPEG or PNG is for DIBs handed to a printer or a metafile, not for files.
  if (d.compression == kJpeg || d.compression == kPng) return Fail(error, "unsupported BMP compression");
  if (offset < kFileHeader + d.tableAt) return Fail(error, "BMP pixel offset inside its header");
  if (offset > size) return Fail(error, "BMP pixel data truncated");
  bool alphaUsed = false;
  const unsigned char* table = p + kFileHeader + d.tableAt;
  return DecodeDibBits(d, table, offset - kFileHeader - d.tableAt, p + offset, size - offset, out, alphaUsed, error);
}

bool DecodeDib(const void* info, std::size_t infoSize, const void* bits, std::size_t bitsSize, DecodedImage& out,
               std::string& error) {
  out = DecodedImage();
  const auto* p = static_cast<const unsigned char*>(info);
  Dib d;
  if (!p || !ReadDibHeader(p, infoSize, d, error)) return false;
  bool alphaUsed = false;
  return DecodeDibBits(d, p + d.tableAt, infoSize - d.tableAt, static_cast<const unsigned char*>(bits), bits ? bitsSize : 0,
                       out, alphaUsed, error);
}

std::size_t PackedDibInfoSize(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  Dib d;
  std::string error;
  if (!p || !ReadDibHeader(p, size, d, error)) return 0;
  // A packed DIB's table holds what the header counts: every index of a palette picture unless the
  // header counts fewer, none for an embedded picture, the counted ones otherwise.
  std::uint64_t entries = d.colours;
  if (d.compression == kJpeg || d.compression == kPng) entries = 0;
  else if (d.bpp <= 8 && entries == 0) entries = 1u << d.bpp;
  const std::uint64_t total = d.tableAt + entries * d.entrySize;
  return total <= size ? std::size_t(total) : 0;
}

unsigned DibBitsPerPixel(const void* info, std::size_t infoSize) {
  const auto* p = static_cast<const unsigned char*>(info);
  if (!p || infoSize < 16) return 0;
  return Le32(p) == 12 ? Le16(p + 10) : Le16(p + 14);
}

std::uint64_t DibDeclaredPixels(const void* info, std::size_t infoSize, const void* bits, std::size_t bitsSize) {
  const auto* p = static_cast<const unsigned char*>(info);
  Dib d;
  std::string error;
  if (!p || !ReadDibHeader(p, infoSize, d, error)) return 0;
  if (d.compression != kJpeg && d.compression != kPng)
    return std::uint64_t(d.width) * std::uint64_t(d.height < 0 ? -d.height : d.height);
  int w = 0, h = 0;
  if (!DeclaredSize(bits, bits ? bitsSize : 0, w, h)) return 0;
  return std::uint64_t(w) * std::uint64_t(h);
}

bool DecodeIconDib(const void* data, std::size_t size, DecodedImage& out, std::string& error) {
  out = DecodedImage();
  const auto* p = static_cast<const unsigned char*>(data);
  Dib d;
  if (!p || !ReadDibHeader(p, size, d, error)) return false;
  // The height counts the colour rows and the AND mask's: under 2 there is no row of the picture.
  if (d.compression != kRgb || d.height < 2 || d.width > 1024 || d.height > 2048) return Fail(error, "bad icon header");
  d.height /= 2;
  const std::uint64_t entries = d.bpp <= 8 ? (d.colours ? std::min<std::uint32_t>(d.colours, 256) : 1u << d.bpp) : 0;
  const std::size_t bitsAt = d.tableAt + std::size_t(entries) * d.entrySize;
  if (bitsAt > size) return Fail(error, "icon image truncated");
  const std::size_t w = std::size_t(d.width), h = std::size_t(d.height);
  const std::size_t colourBytes = (w * d.bpp + 31) / 32 * 4 * h, maskStride = (w + 31) / 32 * 4;
  if (colourBytes > size - bitsAt) return Fail(error, "icon image truncated");
  bool alphaUsed = false;
  if (!DecodeDibBits(d, p + d.tableAt, bitsAt - d.tableAt, p + bitsAt, size - bitsAt, out, alphaUsed, error)) return false;
  // Pixels whose AND mask bit is set are transparent, unless the bitmap's own alpha says what is.
  if (!alphaUsed && size - bitsAt - colourBytes >= maskStride * h) {
    const unsigned char* mask = p + bitsAt + colourBytes;
    for (std::size_t y = 0; y < h; ++y) {
      const unsigned char* mrow = mask + maskStride * (h - 1 - y);
      for (std::size_t x = 0; x < w; ++x)
        if ((mrow[x / 8] >> (7 - x % 8)) & 1) out.pixels[y * w + x] = 0;
    }
    out.hasAlpha = std::any_of(out.pixels.begin(), out.pixels.end(), [](std::uint32_t c) { return (c >> 24) != 0xFF; });
  }
  return true;
}

}  // namespace gfx

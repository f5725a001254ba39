// GIF decoding: each frame kept as the part of the screen it changes, the first composed; the
// others are composed when asked for (DecodedImage::Composed).
#include <algorithm>
#include <cstring>

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

namespace gfx {
namespace {

// Pixels of all frames together; more is refused rather than risked.
constexpr std::size_t kMaxTotalPixels = kMaxImagePixels * 2;
// LZW at its best: a 12-bit code stands for at most 4096 pixels, fewer while the table fills.
constexpr std::size_t kLzwMaxPixelsPerByte = 4096;

class Reader {
 public:
  Reader(const unsigned char* p, std::size_t n) : p_(p), n_(n) {}
  bool Has(std::size_t k) const { return n_ - i_ >= k; }
  bool AtEnd() const { return i_ >= n_; }
  unsigned char Byte() { return i_ < n_ ? p_[i_++] : 0; }
  unsigned Le16() {
    unsigned lo = Byte();
    return lo | (unsigned(Byte()) << 8);
  }
  void Take(std::size_t k, std::vector<unsigned char>* out) {
    k = std::min(k, n_ - i_);
    if (out) out->insert(out->end(), p_ + i_, p_ + i_ + k);
    i_ += k;
  }
  // The data sub-blocks up to the empty block that ends them.
  void SubBlocks(std::vector<unsigned char>* out) {
    while (!AtEnd()) {
      unsigned char len = Byte();
      if (len == 0) return;
      Take(len, out);
    }
  }

 private:
  const unsigned char* p_;
  std::size_t n_;
  std::size_t i_ = 0;
};

using Palette = std::vector<std::uint32_t>;  // 0xFFRRGGBB

Palette ReadPalette(Reader& r, unsigned packed) {
  Palette pal(std::size_t(2) << (packed & 7));
  for (auto& c : pal) {
    unsigned red = r.Byte(), green = r.Byte(), blue = r.Byte();
    c = 0xFF000000u | (red << 16) | (green << 8) | blue;
  }
  return pal;
}

// Variable-width LZW of the image data into palette indices, each handed to `take` in order, until
// the end code, a code that cannot occur, the data's end, or `take` answers false.
template <class Take>
void Lzw(const std::vector<unsigned char>& data, int minCode, Take take) {
  if (minCode < 1 || minCode > 11) return;
  static thread_local std::uint16_t prefix[4096];
  static thread_local unsigned char suffix[4096], first[4096];
  static thread_local unsigned char stack[4097];
  const int clear = 1 << minCode, end = clear + 1;
  for (int c = 0; c < clear; ++c) {
    suffix[c] = first[c] = static_cast<unsigned char>(c);
    prefix[c] = 0;
  }
  int size = minCode + 1, next = end + 1, prev = -1;
  std::size_t bitPos = 0;
  const std::size_t bits = data.size() * 8;
  while (bitPos + std::size_t(size) <= bits) {
    int code = 0;
    for (int b = 0; b < size; ++b, ++bitPos) code |= ((data[bitPos >> 3] >> (bitPos & 7)) & 1) << b;
    if (code == clear) {
      size = minCode + 1;
      next = end + 1;
      prev = -1;
      continue;
    }
    if (code == end) return;
    int sp = 0;
    if (prev < 0) {
      if (code >= clear) return;
      if (!take(static_cast<unsigned char>(code))) return;
      prev = code;
      continue;
    }
    int walk = code;
    if (code == next) {
      stack[sp++] = first[prev];
      walk = prev;
    } else if (code > next) {
      return;
    }
    while (walk >= clear) {
      stack[sp++] = suffix[walk];
      walk = prefix[walk];
    }
    stack[sp++] = static_cast<unsigned char>(walk);
    while (sp > 0)
      if (!take(stack[--sp])) return;
    if (next < 4096) {
      prefix[next] = static_cast<std::uint16_t>(prev);
      first[next] = first[prev];
      suffix[next] = static_cast<unsigned char>(walk);
      ++next;
      if (next == (1 << size) && size < 12) ++size;
    }
    prev = code;
  }
}

struct Control {
  int delay = 0;         // hundredths of a second
  int transparent = -1;  // palette index, -1 for none
  int disposal = 0;
};

// Where the rows of an interlaced image come in the data: four passes, every 8th row from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1.
struct Interlace {
  int p1, p2, p3;
  explicit Interlace(int h) : p1((h + 7) / 8), p2((h + 3) / 8), p3((h + 1) / 4) {}
  int RowOf(int coded) const {  // the image row of the coded row
    if (coded < p1) return coded * 8;
    if (coded < p1 + p2) return (coded - p1) * 8 + 4;
    if (coded < p1 + p2 + p3) return (coded - p1 - p2) * 4 + 2;
    return (coded - p1 - p2 - p3) * 2 + 1;
  }
  int CodedOf(int row) const {  // the coded row of the image row
    if (row % 8 == 0) return row / 8;
    if (row % 8 == 4) return p1 + row / 8;
    if (row % 4 == 2) return p1 + p2 + row / 4;
    return p1 + p2 + p3 + row / 2;
  }
};

// Indices a frame may decode past the last one it shows on the screen: a frame reaching far off
// the screen (an interlaced one whose last rows on it come in its last pass) is cut there.
constexpr std::uint64_t kMaxUnseenIndices = std::uint64_t(1) << 20;

}  // namespace

bool DecodeGif(const void* data, std::size_t size, DecodedImage& out, std::string& error) {
  out = DecodedImage();
  out.format = ImageFormat::Gif;
  Reader r(static_cast<const unsigned char*>(data), size);
  if (!r.Has(13)) {
    error = "GIF header truncated";
    return false;
  }
  r.Take(6, nullptr);
  const int w = int(r.Le16()), h = int(r.Le16());
  const unsigned packed = r.Byte();
  r.Byte();  // background index: the screen starts transparent, as viewers show it
  r.Byte();
  if (w <= 0 || h <= 0) {
    error = "empty image";
    return false;
  }
  const std::size_t pixels = std::size_t(w) * std::size_t(h);
  if (w > kMaxImageSide || h > kMaxImageSide || pixels > kMaxImagePixels) {
    error = "GIF image too large";
    return false;
  }
  // The first frame is composed on the whole screen: a file too short for its screen at LZW's
  // best ratio is refused first.
  if (pixels > kLzwMaxPixelsPerByte * size) {
    error = "GIF data too short for its screen";
    return false;
  }
  const Palette global = (packed & 0x80) ? ReadPalette(r, packed) : Palette();
  Control control;
  bool done = false;
  while (!done && !r.AtEnd()) {
    switch (r.Byte()) {
      case 0x21: {
        const unsigned char label = r.Byte();
        std::vector<unsigned char> body;
        r.SubBlocks(&body);
        if (label == 0xF9 && body.size() >= 4) {
          control.disposal = (body[0] >> 2) & 7;
          control.delay = body[1] | (body[2] << 8);
          control.transparent = (body[0] & 1) ? body[3] : -1;
        }
        break;
      }
      case 0x2C: {
        if (!r.Has(9)) {
          done = true;
          break;
        }
        const int fx = int(r.Le16()), fy = int(r.Le16()), fw = int(r.Le16()), fh = int(r.Le16());
        const unsigned flags = r.Byte();
        const Palette local = (flags & 0x80) ? ReadPalette(r, flags) : Palette();
        const Palette& pal = (flags & 0x80) ? local : global;
        const int minCode = r.Byte();
        std::vector<unsigned char> lzw;
        r.SubBlocks(&lzw);
        // The part of the frame on the screen; the rest is never stored.
        ImageFrame f;
        f.x = std::min(fx, w);
        f.y = std::min(fy, h);
        f.width = std::max(0, std::min(fx + fw, w) - f.x);
        f.height = std::max(0, std::min(fy + fh, h) - f.y);
        f.delay = control.delay * 10;
        f.disposal = control.disposal;
        f.at = out.framePixels.size();
        const std::size_t shown = std::size_t(f.width) * std::size_t(f.height);
        if (out.framePixels.size() + shown > kMaxTotalPixels) {
          done = true;
          break;
        }
        out.framePixels.resize(f.at + shown, 0);
        if (shown > 0) {
          const bool interlaced = (flags & 0x40) != 0;
          const Interlace rows(fh);
          // The index after the last one that lies on the screen: in the last row on it, unless
          // the rows come in passes.
          const int top = f.y - fy, right = f.x - fx + f.width;
          std::uint64_t last = std::uint64_t(top + f.height - 1) * std::uint64_t(fw) + std::uint64_t(right);
          if (interlaced) {
            last = 0;
            for (int y = top; y < top + f.height; ++y)
              last = std::max(last, std::uint64_t(rows.CodedOf(y)) * std::uint64_t(fw) + std::uint64_t(right));
          }
          last = std::min(last, std::uint64_t(shown) * 4 + kMaxUnseenIndices);
          std::uint32_t* dst = out.framePixels.data() + f.at;
          std::uint64_t i = 0;
          int col = 0, coded = 0;
          Lzw(lzw, minCode, [&](unsigned char index) {
            const int row = interlaced ? rows.RowOf(coded) : coded;
            const int x = fx + col - f.x, y = fy + row - f.y;
            if (x >= 0 && x < f.width && y >= 0 && y < f.height && index != control.transparent && index < pal.size())
              dst[std::size_t(y) * std::size_t(f.width) + std::size_t(x)] = pal[index];
            if (++col == fw) {
              col = 0;
              ++coded;
            }
            return ++i < last;
          });
          CountPixels(shown);
        }
        out.frames.push_back(f);
        control = Control();
        break;
      }
      default:  // the trailer, or bytes that are no block
        done = true;
        break;
    }
  }
  if (out.frames.empty()) {
    error = "GIF holds no image";
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels = out.Composed(0);
  // Frames only add opaque pixels to a screen the first one covers, and restoring one gives back
  // what was there: only a rectangle cleared before another frame makes it transparent again.
  out.hasAlpha = std::any_of(out.pixels.begin(), out.pixels.end(), [](std::uint32_t c) { return (c >> 24) != 0xFF; }) ||
                 std::any_of(out.frames.begin(), out.frames.end() - 1,
                             [](const ImageFrame& f) { return f.disposal == 2 && f.width > 0 && f.height > 0; });
  return true;
}

}  // namespace gfx

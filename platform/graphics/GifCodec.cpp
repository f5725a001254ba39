// GIF decoding: every frame composed on the logical screen as a viewer shows it, with transparency
// and the three disposal methods; damaged data gives the frames read so far.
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

// Variable-width LZW of the image data into palette indexes; stops at the end code, at a code that
// cannot occur, or once every pixel has its index.
std::vector<unsigned char> Lzw(const std::vector<unsigned char>& data, int minCode, std::size_t pixels) {
  std::vector<unsigned char> out;
  out.reserve(std::min<std::size_t>(pixels, std::size_t(1) << 20));
  if (minCode < 1 || minCode > 11) return out;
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
  while (out.size() < pixels && bitPos + std::size_t(size) <= bits) {
    int code = 0;
    for (int b = 0; b < size; ++b, ++bitPos) code |= ((data[bitPos >> 3] >> (bitPos & 7)) & 1) << b;
    if (code == clear) {
      size = minCode + 1;
      next = end + 1;
      prev = -1;
      continue;
    }
    if (code == end) break;
    int sp = 0;
    if (prev < 0) {
      if (code >= clear) break;
      out.push_back(static_cast<unsigned char>(code));
      prev = code;
      continue;
    }
    int walk = code;
    if (code == next) {
      stack[sp++] = first[prev];
      walk = prev;
    } else if (code > next) {
      break;
    }
    while (walk >= clear) {
      stack[sp++] = suffix[walk];
      walk = prefix[walk];
    }
    stack[sp++] = static_cast<unsigned char>(walk);
    while (sp > 0 && out.size() < pixels) out.push_back(stack[--sp]);
    if (next < 4096) {
      prefix[next] = static_cast<std::uint16_t>(prev);
      first[next] = first[prev];
      suffix[next] = static_cast<unsigned char>(walk);
      ++next;
      if (next == (1 << size) && size < 12) ++size;
    }
    prev = code;
  }
  return out;
}

struct Control {
  int delay = 0;         // hundredths of a second
  int transparent = -1;  // palette index, -1 for none
  int disposal = 0;
};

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
  // The screen is allocated (and copied for every frame) before a frame's image data is read: a
  // file too short for its screen at LZW's best ratio is refused first.
  if (pixels > kLzwMaxPixelsPerByte * size) {
    error = "GIF data too short for its screen";
    return false;
  }
  const Palette global = (packed & 0x80) ? ReadPalette(r, packed) : Palette();
  // Made when the first frame comes: a file without one is refused without paying for its screen.
  std::vector<std::uint32_t> screen, saved;
  Control control;
  struct Pending {
    int disposal = 0, x = 0, y = 0, fw = 0, fh = 0;
  } last;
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
        if ((out.frames.size() + 1) * pixels > kMaxTotalPixels) {
          done = true;
          break;
        }
        if (screen.empty()) screen.assign(pixels, 0);
        // The previous frame leaves the screen as its disposal says before this one is drawn.
        if (last.disposal == 2) {
          for (int y = std::max(0, last.y); y < std::min(h, last.y + last.fh); ++y)
            for (int x = std::max(0, last.x); x < std::min(w, last.x + last.fw); ++x) screen[std::size_t(y) * w + x] = 0;
        } else if (last.disposal == 3 && !saved.empty()) {
          screen = saved;
        }
        if (control.disposal == 3) saved = screen;
        const std::size_t framePixels = std::size_t(fw) * std::size_t(fh);
        const std::vector<unsigned char> idx =
            framePixels ? Lzw(lzw, minCode, std::min(framePixels, kMaxImagePixels)) : std::vector<unsigned char>();
        const bool interlaced = (flags & 0x40) != 0;
        for (std::size_t i = 0; i < idx.size(); ++i) {
          int row = int(i / std::size_t(fw)), col = int(i % std::size_t(fw));
          if (interlaced) {
            // Rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
            const int p1 = (fh + 7) / 8, p2 = (fh + 3) / 8, p3 = (fh + 1) / 4;
            if (row < p1) row = row * 8;
            else if (row < p1 + p2) row = (row - p1) * 8 + 4;
            else if (row < p1 + p2 + p3) row = (row - p1 - p2) * 4 + 2;
            else row = (row - p1 - p2 - p3) * 2 + 1;
          }
          const int x = fx + col, y = fy + row;
          if (x >= w || y >= h || idx[i] == control.transparent || idx[i] >= pal.size()) continue;
          screen[std::size_t(y) * w + x] = pal[idx[i]];
        }
        out.frames.push_back(screen);
        CountPixels(pixels);
        out.delays.push_back(control.delay * 10);
        last = {control.disposal, fx, fy, fw, fh};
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
  for (const auto& f : out.frames)
    for (std::uint32_t c : f)
      if ((c >> 24) != 0xFF) {
        out.hasAlpha = true;
        return true;
      }
  return true;
}

}  // namespace gfx

/*
 * Builds GIF files in memory and writes five of them into a scratch folder. TFiles makes the
 * folder, then takes each file's bytes from Animation and stores them with Write. Animation
 * appends the header, the colour table and the frames to one vector in file order; LongFrame or
 * LargeFrame gives a frame's pixels and Lzw packs them through a CodeWriter. Pixels depend only on
 * the frame number and the side, so a one-frame file shows the same picture as the first frame of
 * its longer one.
 */
#include "BenchAnimations.h"

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace benchanim {
namespace {

// Codes 0 to 255 are the palette indices themselves, so the table's own entries start at 258.
constexpr int kClear = 256, kEnd = 257;

// Codes of a growing width, least significant bit first, in sub-blocks of 255 bytes.
class CodeWriter {
 public:
  void Put(int code, int width) {
    // At most 7 bits wait between calls and a code has at most 12, so acc_ never holds more than
    // 19.
    acc_ |= std::uint32_t(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<unsigned char>(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void Finish(std::vector<unsigned char>& out) {
    if (bits_ > 0) bytes_.push_back(static_cast<unsigned char>(acc_ & 0xFF));
    // 600 bytes become blocks of 255, 255 and 90; the zero length after them ends the image data.
    for (std::size_t i = 0; i < bytes_.size(); i += 255) {
      const std::size_t n = std::min<std::size_t>(255, bytes_.size() - i);
      out.push_back(static_cast<unsigned char>(n));
      out.insert(out.end(), bytes_.begin() + long(i), bytes_.begin() + long(i + n));
    }
    out.push_back(0);
  }

 private:
  std::vector<unsigned char> bytes_;
  std::uint32_t acc_ = 0;
  int bits_ = 0;
};

// LZW of 8-bit indices as GIF codes them: a code is written at the width the decoder reads it at
// (which widens one code after the encoder's table reaches a power of two), and a full table is
// cleared.
void Lzw(const std::vector<unsigned char>& indices, std::vector<unsigned char>& out) {
  out.push_back(8);  // the minimum code size
  CodeWriter w;
  std::unordered_map<std::uint32_t, int> table;
  int next = kEnd + 1, width = 9;
  w.Put(kClear, width);
  int prefix = indices.empty() ? 0 : indices[0];
  for (std::size_t i = 1; i < indices.size(); ++i) {
    // A prefix stays below 4096, so 8 bits are free for the next index and no two pairs share a
    // key.
    const std::uint32_t key = (std::uint32_t(prefix) << 8) | indices[i];
    if (auto it = table.find(key); it != table.end()) {
      prefix = it->second;
      continue;
    }
    w.Put(prefix, width);
    // Tested before the new entry is added: after the 255th code since a clear, next is 512 and
    // the following code takes 10 bits.
    if (next >= (1 << width) && width < 12) ++width;
    if (next < 4096) {
      table.emplace(key, next++);
    } else {
      // The clear code still goes out at the old width; the codes after it start again at 9 bits.
      w.Put(kClear, width);
      table.clear();
      next = kEnd + 1;
      width = 9;
    }
    prefix = indices[i];
  }
  w.Put(prefix, width);
  if (next >= (1 << width) && width < 12) ++width;
  w.Put(kEnd, width);
  w.Finish(out);
}

void Put16(std::vector<unsigned char>& g, int v) {
  g.push_back(static_cast<unsigned char>(v & 0xFF));
  g.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// Frame `n` of the long animation, palette indices row by row.
std::vector<unsigned char> LongFrame(int n, int side) {
  std::vector<unsigned char> px(std::size_t(side) * std::size_t(side));
  // One turn takes 64 frames: with a side of 256, frame 16 has its centre at (128, 213.3).
  const double a = n * 2 * M_PI / 64;
  const double cx = side / 2.0 + side / 3.0 * std::cos(a), cy = side / 2.0 + side / 3.0 * std::sin(a);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool disc = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 24.0 * 24.0;
      // Outside the disc, x = 130, y = 20, n = 2 gives 2 + 20 + 6 = 28, rounded down to 16, plus
      // 2: index 18.
      px[std::size_t(y) * std::size_t(side) + std::size_t(x)] =
          static_cast<unsigned char>(disc ? (n * 7) % 256 : ((x / 64 + y + 3 * n) / 16 * 16 + n) % 256);
    }
  return px;
}

// Frame `n` of the large animation.
std::vector<unsigned char> LargeFrame(int n, int side) {
  std::vector<unsigned char> px(std::size_t(side) * std::size_t(side), static_cast<unsigned char>((n * 37) % 256));
  for (int k = 0; k < 6; ++k) {
    // The remainders keep each block inside the picture, which needs a side above 128: for a side
    // of 1024, n = 10 and k = 5 give left = 1080 % 896 = 184.
    const int left = (n * 23 + k * 170) % (side - 128), top = (n * 11 + k * 150) % (side - 96);
    for (int y = top; y < top + 96; ++y)
      for (int x = left; x < left + 128; ++x)
        px[std::size_t(y) * std::size_t(side) + std::size_t(x)] = static_cast<unsigned char>((n * 5 + k * 40) % 256);
  }
  return px;
}

bool Write(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace

std::vector<unsigned char> Animation(bool large, int frames) {
  const int side = large ? 1024 : 256;
  std::vector<unsigned char> g = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(g, side);
  Put16(g, side);
  g.insert(g.end(), {0xF7, 0, 0});  // a global table of 256 colours
  // The sine keeps each channel within 1 to 255; entry 0 is (128, 237, 17).
  for (int i = 0; i < 256; ++i)
    for (double phase : {0.0, 2.1, 4.2}) g.push_back(static_cast<unsigned char>(int(128 + 127 * std::sin(i * 0.0245 + phase))));
  if (frames > 1) g.insert(g.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
  for (int n = 0; n < frames; ++n) {
    if (frames > 1) g.insert(g.end(), {0x21, 0xF9, 4, 0x04, 4, 0, 0, 0});  // kept, 40 ms
    g.push_back(0x2C);
    Put16(g, 0);
    Put16(g, 0);
    Put16(g, side);
    Put16(g, side);
    g.push_back(0);
    Lzw(large ? LargeFrame(n, side) : LongFrame(n, side), g);
  }
  g.push_back(0x3B);
  return g;
}

TFiles::TFiles() {
  dir_ = (std::filesystem::temp_directory_path() / "rk4t-bench-animations-XXXXXX").string();
  // mkdtemp replaces the X's inside dir_ itself, so the path methods give usable names only from
  // here on.
  ok_ = ::mkdtemp(dir_.data()) != nullptr;
  ok_ = ok_ && Write(LongAnimation(), Animation(false, 1024)) && Write(LongOneFrame(), Animation(false, 1)) &&
        Write(LongerAnimation(), Animation(false, 3000)) &&
        Write(LargeAnimation(), Animation(true, 64)) && Write(LargeOneFrame(), Animation(true, 1));
}

TFiles::~TFiles() {
  std::error_code ignored;
  // The error_code overload reports a failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace benchanim

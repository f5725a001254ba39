#pragma once
// Small GIF files written by the tests: a four-colour global palette (red, green, blue, white) and
// frames with their own place, delay, transparent index, disposal, interlacing and palette. A clear
// code every two pixels keeps every LZW code three bits wide.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace gif {

enum Colour { kRed = 0, kGreen = 1, kBlue = 2, kWhite = 3 };

struct Frame {
  Frame(int l, int t, int w, int h, std::vector<int> px, int delay_ = 10, int transparent_ = -1, int disposal_ = 1,
        bool control_ = true)
      : left(l), top(t), width(w), height(h), pixels(std::move(px)), delay(delay_), transparent(transparent_),
        disposal(disposal_), control(control_) {}
  int left, top, width, height;
  std::vector<int> pixels;  // palette indexes, row by row
  int delay;                // hundredths of a second
  int transparent;          // palette index shown as transparent, -1 for none
  int disposal;             // 1: keep, 2: restore to background, 3: restore to previous
  bool control;             // written with a graphic control extension
  bool interlaced = false;  // pixels given row by row; written in the four interlace passes
  std::vector<std::array<unsigned char, 3>> palette;  // a local palette of 4 entries when set
};

inline void Put16(std::vector<unsigned char>& g, int v) {
  g.push_back(static_cast<unsigned char>(v & 0xFF));
  g.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

inline std::vector<unsigned char> Build(int width, int height, const std::vector<Frame>& frames) {
  std::vector<unsigned char> g = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(g, width);
  Put16(g, height);
  g.push_back(0x81);  // global palette of 4 entries
  g.push_back(0);
  g.push_back(0);
  const unsigned char pal[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (auto& c : pal) g.insert(g.end(), c, c + 3);
  for (const Frame& f : frames) {
    if (f.control) {
      const int packed = (f.disposal << 2) | (f.transparent >= 0 ? 1 : 0);
      g.insert(g.end(), {0x21, 0xF9, 4, static_cast<unsigned char>(packed)});
      Put16(g, f.delay);
      g.push_back(static_cast<unsigned char>(f.transparent >= 0 ? f.transparent : 0));
      g.push_back(0);
    }
    g.push_back(0x2C);
    Put16(g, f.left);
    Put16(g, f.top);
    Put16(g, f.width);
    Put16(g, f.height);
    g.push_back(static_cast<unsigned char>((f.interlaced ? 0x40 : 0) | (f.palette.empty() ? 0 : 0x81)));
    for (const auto& c : f.palette) g.insert(g.end(), c.begin(), c.end());
    g.push_back(2);  // minimum code size
    std::vector<int> order;
    if (f.interlaced) {
      for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int row = start; row < f.height; row += step)
          for (int col = 0; col < f.width; ++col) order.push_back(f.pixels[std::size_t(row * f.width + col)]);
    } else {
      order = f.pixels;
    }
    std::vector<int> codes;
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i % 2 == 0) codes.push_back(4);  // clear
      codes.push_back(order[i]);
    }
    codes.push_back(5);  // end
    std::vector<unsigned char> bytes;
    unsigned acc = 0;
    int bits = 0;
    for (int c : codes) {
      acc |= unsigned(c) << bits;
      bits += 3;
      while (bits >= 8) {
        bytes.push_back(static_cast<unsigned char>(acc & 0xFF));
        acc >>= 8;
        bits -= 8;
      }
    }
    if (bits) bytes.push_back(static_cast<unsigned char>(acc & 0xFF));
    for (std::size_t i = 0; i < bytes.size(); i += 255) {
      const std::size_t n = std::min<std::size_t>(255, bytes.size() - i);
      g.push_back(static_cast<unsigned char>(n));
      g.insert(g.end(), bytes.begin() + long(i), bytes.begin() + long(i + n));
    }
    g.push_back(0);
  }
  g.push_back(0x3B);
  return g;
}

}  // namespace gif

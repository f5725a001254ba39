#pragma once
// Small BMP files and DIBs written by the tests: a 40-byte header (or a v5 one of 124 when masks
// are given with alpha), its masks, its colour table and its bits, and the file header around them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp {

using Bytes = std::vector<unsigned char>;

inline void Put(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

// A DIB of `width` x `height` (a negative height: rows stored top first); `used` is the header's
// count of table entries, `bits` its pixel data.
inline Bytes Dib(unsigned bpp, std::uint32_t compression, const std::vector<std::uint32_t>& masks, const Bytes& table,
                 std::uint32_t used, const Bytes& bits, int height = 1, int width = 2) {
  const bool v5 = masks.size() == 4;
  Bytes b;
  Put(b, v5 ? 124 : 40, 4);
  Put(b, std::uint32_t(width), 4);
  Put(b, std::uint32_t(height), 4);
  Put(b, 1, 2);
  Put(b, bpp, 2);
  Put(b, compression, 4);
  Put(b, std::uint32_t(bits.size()), 4);
  Put(b, 2835, 4);
  Put(b, 2835, 4);
  Put(b, used, 4);
  Put(b, 0, 4);
  for (std::uint32_t m : masks) Put(b, m, 4);
  if (v5) b.resize(124, 0);
  b.insert(b.end(), table.begin(), table.end());
  b.insert(b.end(), bits.begin(), bits.end());
  return b;
}

// The file of a DIB whose last `bitsSize` bytes are its pixel data.
inline Bytes File(const Bytes& dib, std::size_t bitsSize) {
  Bytes b = {'B', 'M'};
  Put(b, std::uint32_t(14 + dib.size()), 4);
  Put(b, 0, 4);
  Put(b, std::uint32_t(14 + dib.size() - bitsSize), 4);
  b.insert(b.end(), dib.begin(), dib.end());
  return b;
}

}  // namespace bmp

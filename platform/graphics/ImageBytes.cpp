// The bytes of an image file, held or read back from the file and checked block by block.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/graphics/ImageCodec.h"

namespace gfx {
namespace {

// Blocks read in one go when those before a read are read first.
constexpr std::size_t kChunkBlocks = 16;

std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// A 64-bit hash of a block: four lanes of multiply-rotate rounds, then the tail and a final mix.
// It only has to tell a block changed by accident or by a rewrite from the one first read.
std::uint64_t Hash(const unsigned char* p, std::size_t n) {
  constexpr std::uint64_t k1 = 0x9E3779B185EBCA87ull, k2 = 0xC2B2AE3D27D4EB4Full, k3 = 0x165667B19E3779F9ull;
  auto round = [](std::uint64_t acc, std::uint64_t w) { return std::rotl(acc + w * k2, 31) * k1; };
  // Four lanes in registers: their rounds overlap.
  std::uint64_t a = k1 + k2, b = k2, c = 0, d = 0 - k1;
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    a = round(a, Load64(p + i));
    b = round(b, Load64(p + i + 8));
    c = round(c, Load64(p + i + 16));
    d = round(d, Load64(p + i + 24));
  }
  std::uint64_t h = std::rotl(a, 1) + std::rotl(b, 7) + std::rotl(c, 12) + std::rotl(d, 18);
  for (std::uint64_t l : {a, b, c, d}) h = (h ^ round(0, l)) * k1 + k3;
  h += n;
  for (; i + 8 <= n; i += 8) h = std::rotl(h ^ round(0, Load64(p + i)), 27) * k1 + k3;
  for (; i < n; ++i) h = std::rotl(h ^ (p[i] * k3), 11) * k1;
  h ^= h >> 33;
  h *= k2;
  h ^= h >> 29;
  h *= k3;
  return h ^ (h >> 32);
}

}  // namespace

ImageBytes::ImageBytes(std::shared_ptr<const std::vector<unsigned char>> held)
    : held_(held ? std::move(held) : std::make_shared<const std::vector<unsigned char>>()), size_(held_->size()) {}

ImageBytes::ImageBytes(std::size_t size, ReadAt read) : size_(size), read_(std::move(read)) {}

bool ImageBytes::ReadBlocks(std::size_t first, std::size_t end, unsigned char* out) const {
  const std::size_t from = first * kBlock, to = std::min(size_, end * kBlock);
  std::vector<unsigned char> scratch;
  if (!out) {
    scratch.resize(to - from);
    out = scratch.data();
  }
  if (read_(from, out, to - from) != to - from) return false;
  for (std::size_t b = first; b < end; ++b) {
    const std::size_t at = b * kBlock - from;
    const std::uint64_t h = Hash(out + at, std::min(kBlock, to - from - at));
    if (b < hashes_.size()) {
      if (hashes_[b] != h) return false;
    } else {
      hashes_.push_back(h);  // b is the next block: those before were read first
    }
  }
  return true;
}

bool ImageBytes::Read(std::size_t at, std::size_t n, unsigned char* out) const {
  if (at > size_ || n > size_ - at) return false;
  if (n == 0) return true;
  if (held_) {
    std::memcpy(out, held_->data() + at, n);
    return true;
  }
  const std::size_t first = at / kBlock, end = (at + n - 1) / kBlock + 1;
  for (std::size_t b = hashes_.size(); b < first;) {
    const std::size_t to = std::min(first, b + kChunkBlocks);
    if (!ReadBlocks(b, to, nullptr)) return false;
    b = to;
  }
  // Whole blocks go straight to `out`; a part of one through a block-sized copy.
  if (at % kBlock == 0 && (n % kBlock == 0 || at + n == size_)) return ReadBlocks(first, end, out);
  std::vector<unsigned char> blocks(std::min(size_, end * kBlock) - first * kBlock);
  if (!ReadBlocks(first, end, blocks.data())) return false;
  std::memcpy(out, blocks.data() + (at - first * kBlock), n);
  return true;
}

}  // namespace gfx

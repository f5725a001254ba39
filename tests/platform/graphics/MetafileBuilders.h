#pragma once
// Metafiles built record by record for the player's tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/Gdi.h"

// EMF files built record by record, on a reference device of 10 pixels per millimetre: the frame
// is w x h reference pixels (100 x 100 unless given).
class EmfBuilder {
 public:
  explicit EmfBuilder(int w = 100, int h = 100) {
    Record(1, {0, 0, w - 1, h - 1, 0, 0, 10 * w, 10 * h, 0x464D4520, 0x10000, 0, 0, 8, 0, 0, 0, 1000, 1000, 100, 100,
               0, 0, 0, 100000, 100000});
  }
  EmfBuilder& Record(std::uint32_t type, std::vector<std::int32_t> fields) {
    Put(type);
    Put(std::uint32_t(8 + 4 * fields.size()));
    for (std::int32_t f : fields) Put(std::uint32_t(f));
    return *this;
  }
  // SETWORLDTRANSFORM, or MODIFYWORLDTRANSFORM with a mode.
  EmfBuilder& World(float m11, float m12, float m21, float m22, float dx, float dy, int modify = 0) {
    std::vector<std::int32_t> f;
    for (float v : {m11, m12, m21, m22, dx, dy}) {
      std::int32_t i;
      std::memcpy(&i, &v, 4);
      f.push_back(i);
    }
    if (modify) f.push_back(modify);
    return Record(modify ? 36 : 35, f);
  }
  // Points of a 16-bit poly record (two to a field), after its bounds and count.
  static std::vector<std::int32_t> Points16(const std::vector<POINT>& pts) {
    std::vector<std::int32_t> f = {0, 0, 0, 0, std::int32_t(pts.size())};
    for (const POINT& p : pts) f.push_back(std::int32_t(std::uint16_t(p.x) | (std::uint32_t(std::uint16_t(p.y)) << 16)));
    return f;
  }
  // A black brush in slot 1 and the null pen, selected.
  EmfBuilder& BlackFill() { return Record(39, {1, BS_SOLID, 0, 0}).Record(37, {1}).Record(37, {std::int32_t(0x80000008)}); }
  std::vector<unsigned char> Bytes() {
    std::vector<unsigned char> out = bytes_;
    auto put = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
    };
    put(14);
    put(20);
    put(0);
    put(16);
    put(20);
    for (int i = 0; i < 4; ++i) out[48 + i] = (out.size() >> (8 * i)) & 0xFF;
    return out;
  }

 private:
  void Put(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back((v >> (8 * i)) & 0xFF);
  }
  std::vector<unsigned char> bytes_;
};

// A placeable WMF with a 1000 x 1000 window, built record by record (words, little-endian).
class WmfBuilder {
 public:
  WmfBuilder& Record(unsigned function, std::vector<std::int16_t> params) {
    records_.push_back(std::uint16_t((3 + params.size()) & 0xFFFF));
    records_.push_back(std::uint16_t((3 + params.size()) >> 16));
    records_.push_back(std::uint16_t(function));
    for (std::int16_t p : params) records_.push_back(std::uint16_t(p));
    return *this;
  }
  // Two bytes of text per word.
  static std::vector<std::int16_t> Text(const std::string& s) {
    std::vector<std::int16_t> w;
    for (std::size_t i = 0; i < s.size(); i += 2)
      w.push_back(std::int16_t((unsigned char)s[i] | ((i + 1 < s.size() ? (unsigned char)s[i + 1] : 0) << 8)));
    return w;
  }
  std::vector<unsigned char> Bytes() const {
    std::vector<std::uint16_t> words = {0xCDD7, 0x9AC6, 0, 0, 0, 1000, 1000, 1440, 0, 0, 0};
    const std::uint32_t total = std::uint32_t(9 + records_.size() + 3);
    for (std::uint16_t w : {1, 9, 0x0300, int(total & 0xFFFF), int(total >> 16), 4, 0, 0, 0}) words.push_back(w);
    words.insert(words.end(), records_.begin(), records_.end());
    for (std::uint16_t w : {3, 0, 0}) words.push_back(w);  // end of file
    std::vector<unsigned char> out;
    for (std::uint16_t w : words) {
      out.push_back(w & 0xFF);
      out.push_back(w >> 8);
    }
    return out;
  }

 private:
  std::vector<std::uint16_t> records_;
};

// BMP headers made by hand for what no program here writes: alpha in 16-bit fields, a palette
// index past a short colour table, bit fields that make no sense, the DIBs metafiles carry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "platform/graphics/ImageCodec.h"

namespace {

using Bytes = std::vector<unsigned char>;
using bmp::Dib;
using bmp::File;

}  // namespace

TEST(BmpDecoding, HandMadeHeadersDecodeAsTheFormatSays) {
  // A 52-byte header holds three masks; alpha bit fields give the fourth after it.
  Bytes v2 = Dib(32, 6, {0xFF0000, 0xFF00, 0xFF}, {0, 0, 0, 0xFF}, 0, {1, 2, 3, 0x80, 4, 5, 6, 0xFF});
  v2[0] = 52;
  struct Case {
    const char* name;
    Bytes dib;
    std::size_t bits;  // bytes of pixel data at the end of the DIB
    std::vector<std::uint32_t> want;
  } cases[] = {
      // 1-5-5-5 and 4-4-4-4 with alpha in a v5 header: a bit of alpha is all or nothing, four bits
      // are sixteenths (abcd as abcdabcd).
      {"16 bits, 1-bit alpha", Dib(16, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, {}, 0, {0x1F, 0x80, 0x00, 0x7C}), 4,
       {0xFF0000FF, 0x00FF0000}},
      {"16 bits, 4-bit alpha", Dib(16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, {}, 0, {0x21, 0x83, 0xFF, 0xFF}), 4,
       {0x88332211, 0xFFFFFFFF}},
      {"32 bits, alpha mask after a 52-byte header", v2, 8, {0x80030201, 0xFF060504}},
      // An alpha channel of zeros throughout was never set: opaque.
      {"32 bits, alpha all zero", Dib(32, 0, {}, {}, 0, {1, 2, 3, 0, 4, 5, 6, 0}), 8, {0xFF030201, 0xFF060504}},
      // A channel no mask names is 0 (this once never ended: a channel of no bits filled 8 of them).
      {"32 bits, no red mask", Dib(32, 3, {0, 0xFF00, 0xFF}, {}, 0, {1, 2, 3, 0, 4, 5, 6, 0}), 8,
       {0xFF000201, 0xFF000504}},
      // A colour table of two entries: index 5 lies past them and is black, not memory.
      {"8 bits, index past a short table", Dib(8, 0, {}, {0, 0, 255, 0, 0, 255, 0, 0}, 2, {1, 5, 0, 0}), 4,
       {0xFF00FF00, 0xFF000000}},
      // A table whose count says none: every index of 1 bit, read from the table the file holds.
      {"1 bit, the table's count 0", Dib(1, 0, {}, {0, 0, 0, 0, 255, 255, 255, 0}, 0, {0x40, 0, 0, 0}), 4,
       {0xFF000000, 0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool file : {true, false}) {
      gfx::DecodedImage img;
      std::string error;
      const Bytes f = File(c.dib, c.bits);
      const bool ok = file ? gfx::DecodeImage(f.data(), f.size(), img, error)
                           : gfx::DecodeDib(c.dib.data(), c.dib.size() - c.bits, c.dib.data() + c.dib.size() - c.bits,
                                            c.bits, img, error);
      ASSERT_TRUE(ok) << (file ? "file: " : "DIB: ") << error;
      EXPECT_EQ(img.pixels, c.want) << (file ? "file" : "DIB");
    }
  }
}

TEST(BmpDecoding, FieldsThatMakeNoSenseAreRefused) {
  Bytes os2 = Dib(8, 0, {}, Bytes(8, 0), 2, {0, 0, 0, 0});
  os2[0] = 64;  // OS/2's second header, where compression 3 is Huffman coding
  os2.insert(os2.begin() + 40, 24, 0);
  os2[16] = 3;
  // A 52-byte header holds three masks: alpha bit fields need a fourth after it, which a file
  // ending with the header lacks (it was read from past the end of the data).
  Bytes v2 = Dib(32, 6, {0xFF0000, 0xFF00, 0xFF}, {}, 0, {});
  v2[0] = 52;
  Bytes core = Dib(8, 0, {}, {}, 0, {0, 0, 0, 0});
  core[0] = 12;  // a core header of width 0: 16-bit width, height, planes, depth
  for (std::size_t i = 4; i < 12; ++i) core[i] = Bytes{0, 0, 1, 0, 1, 0, 8, 0}[i - 4];
  const struct {
    const char* name;
    Bytes dib;
    std::size_t bits;
    const char* reason;
  } cases[] = {
      {"masks of scattered bits", Dib(16, 3, {0x7C01, 0x03E0, 0x001E}, {}, 0, {0, 0, 0, 0}), 4, "bit fields"},
      {"16-bit masks past 16 bits", Dib(16, 3, {0x7C0000, 0x03E0, 0x001F}, {}, 0, {0, 0, 0, 0}), 4, "bit fields"},
      {"bit fields of 24 bits", Dib(24, 3, {0xFF0000, 0xFF00, 0xFF}, {}, 0, Bytes(8, 0)), 8, "bit fields"},
      {"bit fields missing after a 40-byte header", Dib(16, 3, {}, {}, 0, {0, 0, 0, 0}), 4, "bit fields missing"},
      {"alpha field missing after a 52-byte header", v2, 0, "bit fields missing"},
      {"OS/2 Huffman coding", os2, 4, "compression"},
      {"core header of width 0", core, 4, "size"},
      {"8 bits of 2 rows, one row there", Dib(8, 0, {}, {}, 0, {0, 0, 0, 0}, 2), 4, "truncated"},
  };
  for (const auto& c : cases) {
    gfx::DecodedImage img;
    std::string error;
    const Bytes f = File(c.dib, c.bits);
    EXPECT_FALSE(gfx::DecodeImage(f.data(), f.size(), img, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(img.pixels.empty()) << c.name;
  }
}

// Packed DIBs (header, table, bits in one run, as WMF records carry them): the table holds what
// the header counts, and none for an embedded PNG or JPEG, whose header says 0 bits a pixel.
TEST(BmpDecoding, PackedDibsFindTheirBits) {
  const Bytes palette = Dib(4, 0, {}, Bytes(3 * 4, 0), 3, {0x12, 0, 0, 0});
  EXPECT_EQ(gfx::PackedDibInfoSize(palette.data(), palette.size()), 40u + 3 * 4);
  const Bytes full = Dib(1, 0, {}, Bytes(2 * 4, 0), 0, {0, 0, 0, 0});
  EXPECT_EQ(gfx::PackedDibInfoSize(full.data(), full.size()), 40u + 2 * 4);
  const Bytes fields = Dib(16, 3, {0xF800, 0x07E0, 0x001F}, {}, 0, {0, 0, 0, 0});
  EXPECT_EQ(gfx::PackedDibInfoSize(fields.data(), fields.size()), 40u + 12);
  const Bytes png = Dib(0, 5, {}, {}, 0, {0x89, 'P', 'N', 'G'});
  EXPECT_EQ(gfx::PackedDibInfoSize(png.data(), png.size()), 40u);
  const Bytes cut = Dib(8, 0, {}, Bytes(16, 0), 0, {});  // counts 256 entries, holds 4
  EXPECT_EQ(gfx::PackedDibInfoSize(cut.data(), cut.size()), 0u);
  // What decoding would write, from the header alone; an embedded picture's from its own header.
  EXPECT_EQ(gfx::DibDeclaredPixels(full.data(), 48, full.data() + 48, 4), 2u);
  EXPECT_EQ(gfx::DibDeclaredPixels(png.data(), 40, png.data() + 40, 4), 0u) << "no PNG header to read";
}

// Pictures whose data is shorter than their headers declare: each decoder refuses them before it
// allocates for the declared size, or decodes what is there at the size the data holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/graphics/ImageCodec.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

void Put16(Bytes& b, std::size_t at, unsigned v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}

void PutBe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * (3 - i))) & 0xFF;
}

Bytes Cut(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); }

Bytes NoiseBmp(int w, int h) {
  cairo_surface_t* s = fixtures::Noise(w, h);
  Bytes out = gfx::EncodeBmp(s, false);
  cairo_surface_destroy(s);
  return out;
}

// The file header and a 40-byte info header of a 24-bit BMP, pixel data at 54, cut after `keep` bytes.
Bytes BmpHeader(int w, int h, std::size_t keep) {
  Bytes b = {'B', 'M'};
  Put32(b, 2, 54 + std::uint32_t(w) * 3 * std::uint32_t(h));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, std::uint32_t(w));
  Put32(b, 22, std::uint32_t(h));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  b.resize(std::max<std::size_t>(keep, 54), 0);
  b.resize(keep);
  return b;
}

// An icon of one entry whose image is `image`, the directory saying the entry is `entrySize` bytes.
Bytes Ico(const Bytes& image, std::uint32_t entrySize) {
  Bytes b = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0};
  Put32(b, 14, entrySize);
  Put32(b, 18, 22);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

// A 32-bit icon bitmap declaring w x h (its header says twice the height, with the mask) followed
// by `rows` rows of pixels.
Bytes IconDib(int w, int h, int rows) {
  Bytes b;
  Put32(b, 0, 40);
  Put32(b, 4, std::uint32_t(w));
  Put32(b, 8, std::uint32_t(2 * h));
  Put16(b, 12, 1);
  Put16(b, 14, 32);
  b.resize(40, 0);
  b.resize(40 + std::size_t(w) * 4 * rows, 0x7F);
  return b;
}

Bytes PngSized(Bytes png, std::uint32_t w, std::uint32_t h) {
  PutBe32(png, 16, w);
  PutBe32(png, 20, h);
  fixtures::FixPngChecksums(png);
  return png;
}

// Just past the first image data chunk of a PNG.
std::size_t PngFirstIdatEnd(const Bytes& png) {
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t len = (std::size_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0) return at + 12 + len;
    at += 12 + len;
  }
  ADD_FAILURE() << "no image data";
  return png.size();
}

// The first frame header of a JPEG made to declare w x h.
Bytes JpegSized(Bytes jpeg, unsigned w, unsigned h) {
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = h >> 8;
      jpeg[i + 6] = h & 0xFF;
      jpeg[i + 7] = w >> 8;
      jpeg[i + 8] = w & 0xFF;
      return jpeg;
    }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// Up to the end of the first frame header.
Bytes JpegHeaderOnly(const Bytes& jpeg) {
  for (std::size_t i = 2; i + 4 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return Cut(jpeg, i + 2 + ((jpeg[i + 2] << 8) | jpeg[i + 3]));
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// Halfway through the entropy-coded data of the first scan.
Bytes JpegCutInScan(const Bytes& jpeg) {
  for (std::size_t i = 2; i + 4 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
      const std::size_t data = i + 2 + ((jpeg[i + 2] << 8) | jpeg[i + 3]);
      return Cut(jpeg, data + (jpeg.size() - data) / 2);
    }
  ADD_FAILURE() << "no scan";
  return jpeg;
}

Bytes TiffTagged(Bytes tiff, std::initializer_list<std::pair<int, std::uint32_t>> tags) {
  for (auto [tag, value] : tags) EXPECT_TRUE(fixtures::PatchTiffTag(tiff, tag, value)) << tag;
  return tiff;
}

}  // namespace

TEST(DeclaredPictureSize, DataShorterThanItsHeaderDeclaresIsRefusedOrDecodedAtTheSizeItHolds) {
  const Bytes png = fixtures::NoisePng(64, 48), bmp = NoiseBmp(64, 48), jpeg = fixtures::Jpeg();
  const Bytes tiffLzw = fixtures::PictureFile("rgb-lzw.tif"), tiffPlain = fixtures::PictureFile("palette.tif");
  ASSERT_FALSE(tiffLzw.empty());
  ASSERT_FALSE(tiffPlain.empty());
  const Bytes gifTwo = gif::Build(4, 2, {gif::Frame(0, 0, 4, 2, {0, 1, 2, 3, 3, 2, 1, 0}),
                                         gif::Frame(0, 0, 4, 2, {1, 1, 1, 1, 2, 2, 2, 2})});
  // 3 pixels of 24 bits: 9 bytes a row padded to 12.
  const Bytes narrowBmp = NoiseBmp(3, 5);

  struct Case {
    const char* name;
    Bytes bytes;
    int width, height;   // 0 x 0: refused
    const char* reason;  // a part of the error text of a refusal; null: the decoder's own text
  };
  const Case cases[] = {
      // BMP: uncompressed rows must all be there.
      {"BMP of 29 bytes declaring 10500 x 2307 from its end on", [] {
         Bytes b = BmpHeader(10500, 2307, 29);
         Put32(b, 10, 29);
         return b;
       }(), 0, 0, "BMP header truncated"},
      {"BMP header declaring 10500 x 2307 and one row", BmpHeader(10500, 2307, 54 + 10500 * 3), 0, 0,
       "BMP pixel data truncated"},
      {"BMP cut halfway through its rows", Cut(bmp, bmp.size() / 2), 0, 0, "BMP pixel data truncated"},
      {"BMP cut by one pixel", Cut(bmp, bmp.size() - 1), 0, 0, "BMP pixel data truncated"},
      {"BMP top-down declaring 2307 rows over 5", [&] {
         Bytes b = narrowBmp;
         Put32(b, 22, std::uint32_t(-2307));
         return b;
       }(), 0, 0, "BMP pixel data truncated"},
      {"BMP without its last row's padding", Cut(narrowBmp, narrowBmp.size() - 3), 3, 5, nullptr},
      {"BMP whole", bmp, 64, 48, nullptr},
      // PNG: the file must be able to inflate to every row.
      {"PNG declaring 16384 x 2048 over 64 x 48 data", PngSized(png, 16384, 2048), 0, 0, "PNG image data too short"},
      {"PNG header alone declaring 10500 x 2307", PngSized(Cut(png, 33), 10500, 2307), 0, 0, nullptr},
      {"PNG cut halfway through its image data", Cut(png, png.size() / 2), 0, 0, nullptr},
      {"PNG whose second image data chunk declares 1.9 GB", [&] {
         Bytes b = Cut(png, PngFirstIdatEnd(png));
         const Bytes chunk = {0x73, 0x00, 0x00, 0x21, 'I', 'D', 'A', 'T', 0x08, 0x99};
         b.insert(b.end(), chunk.begin(), chunk.end());
         return b;
       }(), 0, 0, nullptr},
      {"PNG whole", png, 64, 48, nullptr},
      // GIF: the screen, allocated before any frame, must fit the data at LZW's best.
      {"GIF screen 16384 x 2048 with a 1 x 1 frame", gif::Build(16384, 2048, {gif::Frame(0, 0, 1, 1, {gif::kRed})}), 0,
       0, "GIF data too short for its screen"},
      {"GIF header alone declaring 10500 x 1500", Cut(gif::Build(10500, 1500, {gif::Frame(0, 0, 1, 1, {0})}), 13), 0, 0,
       "GIF data too short for its screen"},
      // A cut animation keeps the frames read so far, at the screen's size.
      {"GIF cut in its second frame", Cut(gifTwo, gifTwo.size() - 8), 4, 2, nullptr},
      // ICO: the entry starting inside the file, its bitmap's colour rows there; the directory's
      // byte count is no bound (viewers draw an entry it says reaches past the end).
      {"ICO entry said to reach past the end", Ico(IconDib(16, 16, 16), 100000), 16, 16, nullptr},
      {"ICO entry starting past the end", [] {
         Bytes b = Ico(IconDib(16, 16, 16), 100000);
         Put32(b, 18, std::uint32_t(b.size()));
         return b;
       }(), 0, 0, "icon image outside the file"},
      {"ICO bitmap missing its last colour row", Ico(IconDib(16, 16, 15), 100000), 0, 0, "icon image truncated"},
      {"ICO bitmap declaring 1024 x 1024 with 10 rows", [] {
         const Bytes dib = IconDib(1024, 1024, 10);
         return Ico(dib, std::uint32_t(dib.size()));
       }(), 0, 0, "icon image truncated"},
      {"ICO holding a PNG declaring 16384 x 2048", [&] {
         const Bytes inner = PngSized(png, 16384, 2048);
         return Ico(inner, std::uint32_t(inner.size()));
       }(), 0, 0, "PNG image data too short"},
      {"ICO whole", [] {
         const Bytes dib = IconDib(16, 16, 16 + 1);  // the colour rows, then the mask's 16 rows of 4 bytes
         return Ico(dib, std::uint32_t(dib.size()));
       }(), 16, 16, nullptr},
      // JPEG: the file must hold a bit per block of its declared size; a scan cut short is a
      // damaged file, as for PNG and TIFF (only GIF keeps what it read).
      {"JPEG declaring 16384 x 16384 over 16 x 16 data", JpegSized(jpeg, 16384, 16384), 0, 0,
       "JPEG data too short for its size"},
      {"JPEG cut after a frame header declaring 10500 x 2307", JpegHeaderOnly(JpegSized(jpeg, 10500, 2307)), 0, 0,
       nullptr},
      {"JPEG cut halfway through its scan", JpegCutInScan(jpeg), 0, 0, nullptr},
      // TIFF: every strip inside the file, and enough of them for the page at the coding's best.
      {"TIFF LZW declaring 16384 x 2048 over one 24 x 16 strip", TiffTagged(tiffLzw, {{256, 16384}, {257, 2048}, {278, 2048}}),
       0, 0, "TIFF image data too short for its size"},
      // libtiff sizes an uncompressed strip by its rows: it then reaches past the end.
      {"TIFF uncompressed declaring 2048 rows over 16", TiffTagged(tiffPlain, {{257, 2048}, {278, 2048}}), 0, 0,
       "TIFF image data truncated"},
      {"TIFF cut in its image data", Cut(tiffLzw, 150), 0, 0, nullptr},
      {"TIFF strip reaching past the end", TiffTagged(tiffLzw, {{279, 1u << 30}}), 0, 0, "TIFF image data truncated"},
      {"TIFF whole", tiffLzw, 24, 16, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::DecodedImage img;
    std::string error;
    const bool decoded = gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img, error);
    if (c.width == 0) {
      EXPECT_FALSE(decoded) << img.width << " x " << img.height;
      EXPECT_TRUE(img.pixels.empty());
      EXPECT_FALSE(error.empty());
      if (c.reason) {
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      }
    } else {
      ASSERT_TRUE(decoded) << error;
      EXPECT_EQ(img.width, c.width);
      EXPECT_EQ(img.height, c.height);
      ASSERT_FALSE(img.pixels.empty());
      EXPECT_EQ(img.pixels.size(), std::size_t(c.width) * c.height);
    }
  }
}

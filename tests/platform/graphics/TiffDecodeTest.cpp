// TIFF pages of the kinds other programs write, read through the common decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/graphics/ImageCodec.h"

namespace {

constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000;

int Channel(std::uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// Every channel, alpha included, within tol.
bool Near(std::uint32_t a, std::uint32_t b, int tol) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tol) return false;
  return true;
}

std::string Hex(std::uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", c);
  return text;
}

// The picture of pictures/make-tiffs.sh: 24 x 16, one colour per quadrant.
struct Quadrants {
  std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
};

void PatchTag(std::vector<unsigned char>& t, int tag, std::uint32_t value) {
  ASSERT_TRUE(fixtures::PatchTiffTag(t, tag, value)) << "no tag " << tag;
}

}  // namespace

TEST(TiffDecoding, EveryKindOfPageReadsAsItsPicture) {
  struct Case {
    const char* file;
    Quadrants expected;
    int tolerance;
  } cases[] = {
      {"rgb-lzw.tif", {R, G, B, W}, 0},
      {"palette.tif", {R, G, B, W}, 0},
      // Grey levels of the four colours (Pillow's luma weights).
      {"grey-deflate.tif", {0xFF4C4C4C, 0xFF969696, 0xFF1D1D1D, W}, 0},
      {"grey16.tif", {K, W, K, W}, 0},
      {"bilevel-g4.tif", {K, W, K, W}, 0},
      {"cmyk.tif", {R, G, B, W}, 0},
      {"jpeg.tif", {R, G, B, W}, 24},
      {"bottom-up.tif", {R, G, B, W}, 0},
      // Alpha kept straight: half-transparent green, fully transparent blue.
      {"rgba-tiled.tif", {R, 0x8000FF00, 0, W}, 2},
      {"two-pages.tif", {R, G, B, W}, 0},
  };
  for (const Case& c : cases) {
    const auto bytes = fixtures::PictureFile(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    EXPECT_EQ(gfx::SniffImageFormat(bytes.data(), bytes.size()), gfx::ImageFormat::Tiff) << c.file;
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << c.file << ": " << error;
    EXPECT_EQ(img.format, gfx::ImageFormat::Tiff) << c.file;
    ASSERT_EQ(img.width, 24) << c.file;
    ASSERT_EQ(img.height, 16) << c.file;
    ASSERT_EQ(img.FrameCount(), 1) << c.file << ": the first page only";
    EXPECT_EQ(img.hasAlpha, c.expected.topRight >> 24 != 0xFF) << c.file;
    // Probes away from the quadrant borders (a lossy page blurs them) and at the corners.
    const struct {
      int x, y;
      std::uint32_t want;
    } probes[] = {
        {0, 0, c.expected.topLeft},      {5, 3, c.expected.topLeft},       {23, 0, c.expected.topRight},
        {18, 3, c.expected.topRight},    {0, 15, c.expected.bottomLeft},   {5, 12, c.expected.bottomLeft},
        {23, 15, c.expected.bottomRight}, {18, 12, c.expected.bottomRight},
    };
    for (const auto& p : probes) {
      const std::uint32_t got = img.pixels[std::size_t(p.y) * 24 + p.x];
      EXPECT_TRUE(Near(got, p.want, c.tolerance))
          << c.file << " at " << p.x << "," << p.y << ": " << Hex(got) << ", want " << Hex(p.want);
    }
  }
}

TEST(TiffDecoding, DamagedFilesGiveNoPictureAndAReason) {
  const auto good = fixtures::PictureFile("rgb-lzw.tif");
  ASSERT_GT(good.size(), 100u);
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* reason;  // a part of the error text; null: any
  };
  std::vector<Case> cases;
  cases.push_back({"header only", {good.begin(), good.begin() + 8}, nullptr});
  cases.push_back({"cut after the image data", {good.begin(), good.begin() + 150}, nullptr});
  auto wide = good;
  PatchTag(wide, 256, std::uint32_t(gfx::kMaxImageSide) + 1);  // ImageWidth
  cases.push_back({"wider than the limit", wide, "too large"});
  auto many = good;
  PatchTag(many, 257, 8000);  // ImageLength: 24 x 8000 pixels from a strip of 16 rows
  cases.push_back({"rows that are not there", many, nullptr});
  auto away = good;
  PatchTag(away, 273, 0x7FFFFFF0);  // StripOffsets past the end of the file
  cases.push_back({"image data outside the file", away, nullptr});
  auto depth = good;
  PatchTag(depth, 258, 13);  // BitsPerSample
  cases.push_back({"a sample size nobody writes", depth, nullptr});
  // Refused before the page is read: libtiff would find out only at its first strip, after making
  // the page's raster and clearing a buffer for the strip (half a second for 16384 x 2048).
  auto coding = good;
  PatchTag(coding, 259, 241);  // Compression
  cases.push_back({"a coding libtiff does not have", coding, "unsupported TIFF compression"});
  for (const Case& c : cases) {
    gfx::DecodedImage img;
    std::string error;
    EXPECT_FALSE(gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img, error)) << c.name;
    EXPECT_TRUE(img.pixels.empty()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    if (c.reason) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
  }
}

// Pages stored turned, each with the orientation tag that says how (pictures/make-oriented-tiffs.sh):
// every one reads as the same upright 24 x 16 picture; 5 to 8 store 16 x 24.
TEST(TiffDecoding, EveryOrientationReadsUpright) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const std::string file = "orientation-" + std::to_string(orientation) + ".tif";
    const auto bytes = fixtures::PictureFile(file);
    ASSERT_FALSE(bytes.empty()) << file;
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << file << ": " << error;
    ASSERT_EQ(img.width, 24) << file;
    ASSERT_EQ(img.height, 16) << file;
    std::string seen;
    for (int y : {0, 7, 8, 15})
      for (int x : {0, 11, 12, 23}) {
        const std::uint32_t c = img.pixels[std::size_t(y) * 24 + x];
        seen += c == R ? 'R' : c == G ? 'G' : c == B ? 'B' : c == W ? 'W' : '?';
      }
    EXPECT_EQ(seen, "RRGGRRGGBBWWBBWW") << file << ": rows 0, 7, 8, 15 at columns 0, 11, 12, 23";
  }
}

namespace {

// A 1 x 1 grey page, uncompressed, whose directory holds `unknown` tags no reader knows besides
// its own nine.
std::vector<unsigned char> PageWithUnknownTags(int unknown) {
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t value;
  };
  std::vector<Entry> entries = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                                {273, 4, 0}, {277, 3, 1}, {278, 3, 1}, {279, 4, 1}};
  for (int i = 0; i < unknown; ++i) entries.push_back({std::uint16_t(40000 + i), 3, std::uint32_t(i & 0xFFFF)});
  std::vector<unsigned char> t = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) t.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  const std::uint32_t pixelAt = std::uint32_t(8 + 2 + 12 * entries.size() + 4);
  put(std::uint32_t(entries.size()), 2);
  for (const Entry& e : entries) {
    put(e.tag, 2);
    put(e.type, 2);
    put(1, 4);
    put(e.tag == 273 ? pixelAt : e.value, 4);
  }
  put(0, 4);
  t.push_back(0x80);
  return t;
}

}  // namespace

// libtiff registers each tag it does not know one at a time, sorting all it knows each time: a
// directory of thousands (two the fuzzers found, of 35 and 44 KB) took it seconds. More than 512
// entries are refused before libtiff reads them; a page of a few hundred reads as it is.
TEST(TiffDecoding, DirectoriesOfThousandsOfEntriesAreRefusedBeforeLibtiffReadsThem) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool decodes;
  } cases[] = {
      {"no unknown tag", PageWithUnknownTags(0), true},
      {"503 unknown tags: 512 entries", PageWithUnknownTags(503), true},
      {"504 unknown tags: 513 entries", PageWithUnknownTags(504), false},
      {"tiff-directory-2553-entries.tif", fixtures::PictureFile("tiff-directory-2553-entries.tif"), false},
      {"tiff-directory-2603-entries.tif", fixtures::PictureFile("tiff-directory-2603-entries.tif"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    gfx::DecodedImage img;
    std::string error;
    EXPECT_EQ(gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img, error), c.decodes) << error;
    if (c.decodes) EXPECT_EQ(img.pixels, std::vector<std::uint32_t>{0xFF808080u});
    else EXPECT_NE(error.find("too many entries"), std::string::npos) << error;
  }
}

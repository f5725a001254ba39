// BMPs coded in runs of 8-bit and 4-bit palette indices: files another program wrote (or read back)
// decode to its picture, and hand-made codes cover the escapes, the edges and data cut short.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "ImageFixtures.h"
#include "platform/graphics/ImageCodec.h"

namespace {

using Bytes = std::vector<unsigned char>;

// pictures/make-rle-bmps.sh: ImageMagick's 8-bit coding of rle.png, and a 4-bit one that
// ImageMagick reads back as rle.png.
TEST(RunLengthBmps, FilesDecodeToThePictureTheyCode) {
  const Bytes png = fixtures::PictureFile("rle.png");
  gfx::DecodedImage want;
  std::string error;
  ASSERT_TRUE(gfx::DecodeImage(png.data(), png.size(), want, error)) << error;
  for (const char* file : {"rle8.bmp", "rle4.bmp"}) {
    const Bytes bmp = fixtures::PictureFile(file);
    ASSERT_FALSE(bmp.empty()) << file;
    gfx::DecodedImage got;
    ASSERT_TRUE(gfx::DecodeImage(bmp.data(), bmp.size(), got, error)) << file << ": " << error;
    EXPECT_EQ(got.format, gfx::ImageFormat::Bmp);
    ASSERT_EQ(got.width, want.width) << file;
    ASSERT_EQ(got.height, want.height) << file;
    int differ = 0;
    for (std::size_t i = 0; i < want.pixels.size(); ++i) differ += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(differ, 0) << file;
    EXPECT_FALSE(got.hasAlpha) << file << ": every pixel is coded";
  }
}

// A 6 x 3 (or -3: top row first) picture of the palette white, red, green, blue, coded as `runs`.
Bytes RleBmp(int bpp, const Bytes& runs, int height = 3, int width = 6) {
  Bytes palette;
  for (std::uint32_t c : {0xFFFFFFu, 0xFF0000u, 0x00FF00u, 0x0000FFu}) bmp::Put(palette, c, 4);  // stored B, G, R, 0
  // The coding: 8-bit or 4-bit runs; four colours used.
  return bmp::File(bmp::Dib(unsigned(bpp), bpp == 8 ? 1 : 2, {}, palette, 4, runs, height, width), runs.size());
}

// The rows top first, '|' between them: w r g b for the palette, k for black, . for transparent.
std::string Rows(const gfx::DecodedImage& img) {
  std::string s;
  for (int y = 0; y < img.height; ++y) {
    if (y) s += '|';
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t c = img.pixels[std::size_t(y) * img.width + x];
      s += c == 0xFFFFFFFFu ? 'w' : c == 0xFFFF0000u ? 'r' : c == 0xFF00FF00u ? 'g' : c == 0xFF0000FFu ? 'b'
           : c == 0xFF000000u ? 'k' : c == 0 ? '.' : '?';
    }
  }
  return s;
}

}  // namespace

TEST(RunLengthBmps, EscapesEdgesAndShortDataDecodeAsTheyCode) {
  struct Case {
    const char* name;
    int bpp;
    Bytes runs;
    std::string rows;  // top row first; the codes start at the bottom row
    int height = 3;
  } cases[] = {
      {"runs and ends of rows", 8, {6, 1, 0, 0, 3, 2, 3, 3, 0, 0, 6, 0, 0, 1}, "wwwwww|gggbbb|rrrrrr"},
      {"indices one by one, padded to a word", 8, {0, 3, 1, 2, 3, 0, 3, 0, 0, 1}, "......|......|rgbwww"},
      {"a move skips pixels, which stay transparent", 8, {2, 1, 0, 2, 2, 1, 2, 3, 0, 1}, "......|....bb|rr...."},
      {"a run past the row's end is cut there, not carried on", 8, {10, 1, 0, 0, 2, 2, 0, 1}, "......|gg....|rrrrrr"},
      {"indices past the row's end are cut", 8, {0, 8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 0, 1}, "......|......|rrrrrr"},
      {"moves past the right edge and past the top", 8, {1, 1, 0, 2, 200, 0, 1, 2, 0, 2, 0, 200, 1, 3},
       "......|......|r....."},
      {"data cut inside indices one by one", 8, {3, 1, 0, 5, 2, 2}, "......|......|rrrgg."},
      {"no end of the picture: the rows coded", 8, {6, 1, 0, 0, 6, 2}, "......|gggggg|rrrrrr"},
      {"data cut inside an escape", 8, {6, 1, 0, 2, 3}, "......|......|rrrrrr"},
      {"an index past the palette is black", 8, {2, 9, 0, 1}, "......|......|kk...."},
      {"stored top row first", 8, {6, 1, 0, 0, 6, 3, 0, 1}, "rrrrrr|bbbbbb|......", -3},
      {"4-bit runs alternate their two indices", 4, {5, 0x12, 0, 0, 6, 0x33, 0, 1}, "......|bbbbbb|rgrgr."},
      {"4-bit indices one by one, odd counts padded", 4, {0, 3, 0x12, 0x30, 3, 0x11, 0, 0, 0, 5, 0x12, 0x31, 0x20, 0, 1, 0x33, 0, 1},
       "......|rgbrgb|rgbrrr"},
  };
  for (const Case& c : cases) {
    const Bytes bmp = RleBmp(c.bpp, c.runs, c.height);
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(bmp.data(), bmp.size(), img, error)) << c.name << ": " << error;
    ASSERT_EQ(img.width, 6) << c.name;
    ASSERT_EQ(img.height, 3) << c.name;
    EXPECT_EQ(Rows(img), c.rows) << c.name;
    EXPECT_EQ(img.hasAlpha, c.rows.find('.') != std::string::npos) << c.name;
  }
}

TEST(RunLengthBmps, HeadersTheDataCannotServeAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;  // part of the error
  };
  Bytes wrongDepth = RleBmp(4, {6, 1, 0, 1});
  wrongDepth[30] = 1;  // 8-bit runs in a 4-bit picture
  Bytes dataOutside = RleBmp(8, {6, 1, 0, 1});
  dataOutside[11] = 0x10;  // the runs start past the end of the file
  std::vector<Case> cases = {
      {"8-bit runs of 4-bit indices", wrongDepth, "depth"},
      {"5000 x 5000 from a few bytes of runs", RleBmp(8, {0, 1}, 5000, 5000), "too short"},
      {"runs past the end of the file", dataOutside, "truncated"},
      {"over the side limit", RleBmp(8, {0, 1}, 3, gfx::kMaxImageSide + 1), "size"},
  };
  for (const Case& c : cases) {
    gfx::DecodedImage img;
    std::string error;
    EXPECT_FALSE(gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img, error)) << c.name;
    EXPECT_TRUE(img.pixels.empty()) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

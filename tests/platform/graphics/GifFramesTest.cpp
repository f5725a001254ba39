// GIF frames kept as the part of the screen they change: a frame partly off the screen keeps only
// what lies on it, one wholly off keeps nothing and costs nothing, an interlaced one is decoded only
// as far as its last row on the screen; each frame composes as a viewer shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GifBuilder.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

namespace {

constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, T = 0;

// A frame of w x h, each row of one colour in turn: red, green, blue, white, red...
gif::Frame Rows(int x, int y, int w, int h, bool interlaced) {
  std::vector<int> px;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) px.push_back(row % 4);
  gif::Frame f{x, y, w, h, px};
  f.interlaced = interlaced;
  return f;
}

}  // namespace

TEST(GifFrames, FramesKeepWhatLiesOnTheScreen) {
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "rows in order");
    // A 4 x 3 screen: a white frame filling it, a 6 x 11 frame at (2,1) reaching past its right
    // and bottom edges, and a frame far off it.
    const auto bytes = gif::Build(4, 3, {Rows(0, 0, 4, 3, false), Rows(2, 1, 6, 11, interlaced), Rows(900, 900, 50, 50, interlaced)});
    gfx::DecodedImage img;
    std::string error;
    const std::uint64_t before = gfx::PixelsWritten();
    ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
    ASSERT_EQ(img.FrameCount(), 3);
    const gfx::ImageFrame& part = img.frames[1];
    EXPECT_EQ(part.x, 2);
    EXPECT_EQ(part.y, 1);
    EXPECT_EQ(part.width, 2);
    EXPECT_EQ(part.height, 2);
    EXPECT_EQ(img.frames[2].width * img.frames[2].height, 0) << "nothing of a frame off the screen";
    EXPECT_EQ(img.framePixels.size(), 12u + 4u) << "pixels kept";
    // Counted: the frames' pixels on the screen and the first frame composed.
    EXPECT_EQ(gfx::PixelsWritten() - before, 12u + 4u + (12u + 12u));
    EXPECT_EQ(img.Composed(0), (std::vector<std::uint32_t>{R, R, R, R, G, G, G, G, B, B, B, B}));
    EXPECT_EQ(img.Composed(1), (std::vector<std::uint32_t>{R, R, R, R, G, G, R, R, B, B, G, G}));
    EXPECT_EQ(img.Composed(2), img.Composed(1));
    EXPECT_EQ(img.Composed(3), std::vector<std::uint32_t>()) << "no fourth frame";
  }
}

// Disposal, as Pillow and ImageMagick show it: a first frame restored to what was before it stays
// (there is nothing before it); a later one gives back its rectangle as it was.
TEST(GifFrames, DisposalOfTheFirstAndOfLaterFrames) {
  gif::Frame first = Rows(0, 0, 2, 2, false);  // red row, green row
  first.disposal = 3;
  gif::Frame second{1, 0, 1, 2, {2, 2}};  // a blue column on the right
  second.disposal = 3;
  gif::Frame third{0, 1, 1, 1, {3}};  // white bottom left
  const auto bytes = gif::Build(2, 2, {first, second, third});
  gfx::DecodedImage img;
  std::string error;
  ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
  EXPECT_EQ(img.Composed(1), (std::vector<std::uint32_t>{R, B, G, B})) << "the first frame under the second";
  EXPECT_EQ(img.Composed(2), (std::vector<std::uint32_t>{R, R, W, G})) << "the second's column given back";
  EXPECT_FALSE(img.hasAlpha);
  // Cleared to the background instead: transparent where the second stood.
  second.disposal = 2;
  const auto cleared = gif::Build(2, 2, {first, second, third});
  ASSERT_TRUE(gfx::DecodeImage(cleared.data(), cleared.size(), img, error)) << error;
  EXPECT_EQ(img.Composed(2), (std::vector<std::uint32_t>{R, T, W, T}));
  EXPECT_TRUE(img.hasAlpha);
}

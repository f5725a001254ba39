// GIF frames kept as the part of the screen they change: a frame partly off the screen keeps only
// what lies on it, one wholly off keeps nothing and costs nothing, an interlaced one is decoded only
// as far as its last row on the screen; each frame composes as a viewer shows it, and a picture
// shown frame after frame draws each over the last.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GifBuilder.h"
#include "ImageFixtures.h"
#include "platform/graphics/Graphics.h"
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

// `count` frames: a 16 x 12 screen filled by the first, then 6 x 5 blocks moving over it that keep,
// clear or restore their rectangle in turn, every other one with a transparent colour.
std::vector<unsigned char> MovingBlocks(int count) {
  std::vector<gif::Frame> frames = {Rows(0, 0, 16, 12, false)};
  for (int k = 1; k < count; ++k) {
    std::vector<int> px;
    for (int i = 0; i < 30; ++i) px.push_back((i + k) % 4);
    frames.emplace_back((k * 5) % 11, (k * 3) % 8, 6, 5, px, 4, k % 2 ? k % 4 : -1, 1 + k % 3);
  }
  return gif::Build(16, 12, frames);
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
    const gfx::ImageFrame& part = img.animation->frames[1];
    EXPECT_EQ(part.x, 2);
    EXPECT_EQ(part.y, 1);
    EXPECT_EQ(part.width, 2);
    EXPECT_EQ(part.height, 2);
    EXPECT_EQ(img.animation->frames[2].width * img.animation->frames[2].height, 0) << "nothing of a frame off the screen";
    // Counted: the screen and the first frame on it; the others wait until they are shown.
    EXPECT_EQ(gfx::PixelsWritten() - before, 12u + 12u);
    EXPECT_EQ(img.Composed(0), (std::vector<std::uint32_t>{R, R, R, R, G, G, G, G, B, B, B, B}));
    EXPECT_EQ(img.Composed(1), (std::vector<std::uint32_t>{R, R, R, R, G, G, R, R, B, B, G, G}));
    EXPECT_EQ(img.Composed(2), img.Composed(1));
    EXPECT_EQ(img.Composed(3), std::vector<std::uint32_t>()) << "no fourth frame";
  }
}

// Disposal, as Pillow and ImageMagick show it: a first frame restored to what was before it stays
// (there is nothing before it) unless it has a transparent colour, which empties its rectangle; a
// later one gives back its rectangle as it was.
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
  // A first frame with a transparent colour (one it does not use) gives back the empty screen.
  first.transparent = 3;
  const auto emptied = gif::Build(2, 2, {first, second, third});
  ASSERT_TRUE(gfx::DecodeImage(emptied.data(), emptied.size(), img, error)) << error;
  EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{R, R, G, G}));
  EXPECT_EQ(img.Composed(1), (std::vector<std::uint32_t>{T, B, T, B}));
  EXPECT_EQ(img.Composed(2), (std::vector<std::uint32_t>{T, T, W, T}));
  EXPECT_TRUE(img.hasAlpha);
}

// A picture shown frame after frame draws each frame over the screen the last one left: a step
// costs its frame and the rectangle the last one gives back, however far into the animation, and
// shows what composing from the first frame shows. An earlier frame is composed again.
TEST(GifFrames, EachStepDrawsOneFrameOverTheLast) {
  const auto bytes = MovingBlocks(48);
  gfx::DecodedImage img;
  std::string error;
  ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
  TMemoryStream in;
  TGIFImage gif;
  gif.LoadFromStream(fixtures::StreamOf(bytes, in));
  ASSERT_EQ(gif.FrameCount(), 48);
  auto show = [&](int frame) {
    const std::uint64_t before = gfx::PixelsWritten();
    gif.SetFrameIndex(frame);
    const std::uint64_t drawn = gfx::PixelsWritten() - before;
    EXPECT_EQ(gfx::SurfaceToArgb(gif.Surface()), img.Composed(frame)) << "frame " << frame;
    return drawn;
  };
  for (int k = 1; k < 48; ++k) EXPECT_LE(show(k), 2u * 30) << "frame " << k;
  const std::uint64_t screen = 16 * 12;
  EXPECT_EQ(show(0), 2 * screen) << "the first again: the screen emptied, the first frame drawn";
  EXPECT_LE(show(3), screen + 3 * 2 * 30) << "three frames on";
  EXPECT_LE(show(2), 2 * screen + 2 * 2 * 30) << "back: from the first";
  // A copy goes on from where its original stood.
  TGIFImage copy;
  copy.Assign(&gif);
  copy.SetFrameIndex(3);
  EXPECT_EQ(gfx::SurfaceToArgb(copy.Surface()), img.Composed(3));
}

// A step back or a jump starts from a screen kept every 64 frames as the animation was played, so
// that it composes at most 64 frames, and shows what composing from the first shows. Copies of a
// player share the screens kept.
TEST(GifFrames, StepsBackAndJumpsStartFromAScreenKeptOnTheWay) {
  const auto bytes = MovingBlocks(300);
  gfx::DecodedImage img;
  std::string error;
  ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
  ASSERT_EQ(img.FrameCount(), 300);
  std::vector<std::uint32_t> screen = img.pixels;
  gfx::FramePlayer player(img.animation, 0);
  const gfx::FramePlayer copy(player);
  EXPECT_EQ(player.KeptEvery(), 64);
  for (int f = 1; f < 300; ++f) player.Show(f, screen.data(), 16);
  constexpr std::size_t kScreen = 16 * 12;
  EXPECT_EQ(player.KeptBytes(), 4 * kScreen * 4) << "the screens of frames 64, 128, 192 and 256";
  EXPECT_EQ(copy.KeptBytes(), player.KeptBytes());
  // A kept screen copied, then at most 64 frames, each its block and the last one's disposal.
  const std::uint64_t most = kScreen + 64 * 2 * 30;
  for (int to : {298, 3, 299, 130, 129, 64, 63, 200, 0, 299}) {
    const std::uint64_t before = gfx::PixelsWritten();
    player.Show(to, screen.data(), 16);
    EXPECT_LE(gfx::PixelsWritten() - before, most) << "to frame " << to;
    EXPECT_EQ(screen, img.Composed(to)) << "frame " << to;
  }
}

// The screens kept cost at most the file's size and 8 MB: an animation whose screens would cost
// more keeps them further apart, evenly, or none at all.
TEST(GifFrames, ScreensAreKeptWithinTheFileSizeAndEightMegabytes) {
  struct Case {
    int side, every;
    std::size_t kept;  // screens kept once played
  } cases[] = {{256, 64, 4}, {1024, 150, 1}, {2048, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    // 300 frames of one pixel, each on the next column.
    std::vector<gif::Frame> frames;
    for (int k = 0; k < 300; ++k) frames.emplace_back(k, 0, 1, 1, std::vector<int>{k % 4});
    const auto bytes = gif::Build(c.side, c.side, frames);
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
    std::vector<std::uint32_t> screen = img.pixels;
    gfx::FramePlayer player(img.animation, 0);
    EXPECT_EQ(player.KeptEvery(), c.every);
    player.Show(299, screen.data(), std::size_t(c.side));
    const std::size_t screenBytes = std::size_t(c.side) * std::size_t(c.side) * 4;
    EXPECT_EQ(player.KeptBytes(), c.kept * screenBytes);
    EXPECT_LE(player.KeptBytes(), bytes.size() + gfx::FramePlayer::kKeptSlack);
    player.Show(298, screen.data(), std::size_t(c.side));
    EXPECT_EQ(screen, img.Composed(298));
  }
}

// Animations and icons written by other programs (tests/platform/graphics/pictures/found/, whose
// README says where each comes from), as the picture store shows them: every frame of THTMLPicture,
// shown in turn round the loop twice and then backwards, is the decoder's frame composed from the
// first, pixel for pixel as drawn, which is, on every pixel where Pillow and ImageMagick agree
// (pictures/reference-frames.py runs both), what they show; its frame count, times and rectangles
// are the decoder's frame table's, and its times the references' where they agree. A long
// animation steps back and jumps from screens kept as it played.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "PictureFixture.h"
#include "tests/platform/graphics/ChildCost.h"
#include "tests/platform/graphics/ImageFixtures.h"
#include "tests/platform/graphics/ReferenceFrames.h"
#include "platform/graphics/ImageCodecInternal.h"

namespace {

using FileBytes = std::vector<unsigned char>;
using pictures::LoadBytes;

// The picture as drawn at its natural size over nothing: premultiplied 0xAARRGGBB.
std::vector<std::uint32_t> Shown(THTMLPicture& p) {
  const int w = p.GetMaxWidth(), h = p.GetMaxHeight();
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y) std::fill_n(static_cast<std::uint32_t*>(b.ScanLine(y)), w, 0u);
  p.Draw(b.Canvas(), TRect(0, 0, w, h));
  std::vector<std::uint32_t> out;
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const std::uint32_t*>(b.ScanLine(y));
    out.insert(out.end(), row, row + w);
  }
  return out;
}

// Frame `frame` (from 0) of the decoder's picture as the surface a picture draws from holds it,
// composed from the first: premultiplied 0xAARRGGBB.
std::vector<std::uint32_t> DecodersSurface(const gfx::DecodedImage& img, int frame) {
  cairo_surface_t* s = gfx::FrameToSurface(img, frame);
  if (!s) return {};
  cairo_surface_flush(s);
  std::vector<std::uint32_t> out;
  const auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
  const int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < img.height; ++y) out.insert(out.end(), d + y * stride, d + y * stride + img.width);
  cairo_surface_destroy(s);
  return out;
}

// The decoder's frame `frame` (from 0) composed from the first, 0xAARRGGBB not premultiplied, its
// transparent pixels 0, as the references come.
std::vector<std::uint32_t> DecodersFrame(const gfx::DecodedImage& img, int frame) {
  std::vector<std::uint32_t> px = img.Composed(frame);
  for (auto& c : px)
    if ((c >> 24) == 0) c = 0;
  return px;
}

int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

TEST(FoundAnimations, EveryFrameShowsAsTheDecoderAndBothReferencesShowIt) {
  const struct {
    const char* file;
    const char* shape;
  } cases[] = {
      // Blocks between a frame's control extension and its image, or an image without one.
      {"htmllast-sharp-animated-loop-3.gif", "control extension, comment, NETSCAPE, image (GIMP)"},
      {"htmllast-imagegif-beacon_icc.gif", "control extension, ICC profile, image"},
      {"htmllast-pillow-dispose_bgnd.gif", "control extension, NETSCAPE, image (Pillow)"},
      {"htmllast-pillow-dispose_prev.gif", "control extension, NETSCAPE, image (Pillow)"},
      {"htmllast-gifsicle-O3-of-pillow-dispose_prev.gif", "a first image without a control extension"},
      {"htmllast-im-3-colours-loop.gif", "red, blue, green (ImageMagick)"},
      {"htmllast-im-optplus-of-pillow-palette_not_needed_for_second_frame.gif", "ImageMagick's OptimizePlus"},
      // Bytes that start no block between frames.
      {"secondheader-pillow-dispose_prev-second-header.gif", "a second header and table before frame 3"},
      {"secondheader-vips-dispose-previous-stray-00.gif", "a zero byte before frame 2"},
      {"secondheader-wuffs-muybridge-second-header.gif", "a second header before frame 8"},
      // No colour table at all: black.
      {"nopalette-pillow-no_palette.gif", "no colour table"},
      {"nopalette-sdlimage-palette-no-tables.gif", "colour tables taken out"},
      {"nopalette-wuffs-bricks-nodither-no-tables.gif", "colour tables taken out"},
      // Icons whose shown entry's directory byte count reaches one byte past the file's end.
      {"icopast-npp-iconAbsent-bmp32-past1.ico", "32-bit"},
      {"icopast-npp-standard_panels_treeview_project_root-bmp32-past1.ico", "32-bit"},
      {"icopast-npp-standard_tabbar_pinTabButton_hover-bmp32-past1.ico", "32-bit"},
      {"icopast-pico-terminal-bmp32-past1.ico", "32-bit, the larger of two entries"},
      {"icopast-pillow-black_and_white-bmp1-past1.ico", "1-bit"},
      {"icopast-pillow-hopper_mask-bmp1-past1.ico", "1-bit"},
      {"icopast-pillow-hopper_unexpected-bmp8-past1.ico", "8-bit"},
      {"icopast-pwsh-down-bmp1-past1.ico", "1-bit"},
      {"icopast-vips-invisible-bmp1-past1.ico", "1-bit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.shape);
    const std::string name = std::string("found/") + c.file;
    const FileBytes bytes = fixtures::PictureFile(name);
    ASSERT_FALSE(bytes.empty());
    const fixtures::ReferenceFrames ref = fixtures::ReferenceFramesOf(name);
    ASSERT_TRUE(ref.error.empty()) << ref.error;
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
    THTMLPicture p;
    ASSERT_NO_THROW(LoadBytes(p, bytes));
    ASSERT_EQ(p.GetMaxWidth(), ref.width);
    ASSERT_EQ(p.GetMaxHeight(), ref.height);
    const int frames = ref.Frames();
    const bool gif = p.IsGIFFile();
    EXPECT_EQ(img.FrameCount(), frames);
    EXPECT_EQ(p.GetFrameCount(), gif ? frames : -1);
    if (img.FrameCount() != frames || p.GetFrameCount() != (gif ? frames : -1)) continue;

    std::vector<int> order;
    for (int round = 0; round < (gif ? 2 : 1); ++round)
      for (int n = 1; n <= frames; ++n) order.push_back(n);
    for (int n = frames - 1; gif && n >= 1; --n) order.push_back(n);
    int compared = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
      const int n = order[k];
      SCOPED_TRACE("frame " + std::to_string(n) + ", shown " + std::to_string(k + 1) + "th");
      if (gif) p.SetFrame(n);
      EXPECT_EQ(Differing(Shown(p), DecodersSurface(img, n - 1)), 0) << "against the decoder's frame";
      const std::vector<std::uint32_t> decoded = DecodersFrame(img, n - 1);
      int differ = 0;
      for (std::size_t i = 0; i < decoded.size() && i < ref.pixels[std::size_t(n - 1)].size(); ++i)
        if (ref.agreed[std::size_t(n - 1)][i]) {
          ++compared;
          differ += decoded[i] != ref.pixels[std::size_t(n - 1)][i];
        }
      EXPECT_EQ(differ, 0) << "pixels unlike both references";
      if (!gif) continue;
      const gfx::ImageFrame& f = img.animation->frames[std::size_t(n - 1)];
      EXPECT_EQ(p.FrameLeft, f.codedX);
      EXPECT_EQ(p.FrameTop, f.codedY);
      EXPECT_EQ(p.FrameWidth, f.codedWidth);
      EXPECT_EQ(p.FrameHeight, f.codedHeight);
      EXPECT_EQ(p.GetFrameTime(n) * 10, f.delay);
      if (ref.delays[std::size_t(n - 1)] >= 0) {
        EXPECT_EQ(p.GetFrameTime(n), ref.delays[std::size_t(n - 1)]);
      }
    }
    EXPECT_GT(compared, 0) << "the references agree on no pixel";
  }
}

// A frame without any colour table shows every index black, as ImageMagick shows it (Pillow shows
// grey levels, except for index 0: black).
TEST(FoundAnimations, AFrameWithoutAColourTableIsBlack) {
  for (const char* file : {"nopalette-sdlimage-palette-no-tables.gif", "nopalette-wuffs-bricks-nodither-no-tables.gif"}) {
    SCOPED_TRACE(file);
    THTMLPicture p;
    ASSERT_NO_THROW(LoadBytes(p, fixtures::PictureFile(std::string("found/") + file)));
    const std::vector<std::uint32_t> shown = Shown(p);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Differing(shown, std::vector<std::uint32_t>(shown.size(), 0xFF000000u)), 0) << "of " << shown.size();
  }
}

// 259 full frames of 1000 x 175 (image-gif's sample_big.gif), played round once: a step back
// from the last frame, and jumps back and ahead, each compose at most 64 frames from a screen kept
// on the way (a step back from the last frame composed the 258 before it), and show the frame as
// composing from the first shows it; the picture, played round twice and jumped about, holds at
// most twice its file and one screen plus 8 MB.
TEST(FoundAnimations, AStepBackOrAJumpComposesAtMost64Frames) {
  const FileBytes bytes = fixtures::PictureFile("found/backstep-imagegif-sample_big.gif");
  ASSERT_FALSE(bytes.empty());
  gfx::DecodedImage img;
  std::string error;
  ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
  THTMLPicture p;
  LoadBytes(p, bytes);
  const int frames = p.GetFrameCount();
  ASSERT_EQ(frames, 259);
  const std::uint64_t screen = std::uint64_t(p.GetMaxWidth()) * std::uint64_t(p.GetMaxHeight());
  // The most a frame costs: its rectangle, and the one before it disposed of.
  std::uint64_t frameMost = 0;
  for (const gfx::ImageFrame& f : img.animation->frames)
    frameMost = std::max<std::uint64_t>(frameMost, 2 * std::uint64_t(f.width) * std::uint64_t(f.height));
  for (int n = 1; n <= frames; ++n) p.SetFrame(n);
  for (int to : {frames - 1, frames - 2, 3, frames, 130, 129, 200, 65, 64, 1, frames}) {
    const std::uint64_t before = gfx::PixelsWritten();
    p.SetFrame(to);
    const std::uint64_t drawn = gfx::PixelsWritten() - before;
    EXPECT_LE(drawn, screen + 64 * frameMost) << "to frame " << to << ": " << double(drawn) / double(screen) << " screens";
    EXPECT_EQ(Differing(Shown(p), DecodersSurface(img, to - 1)), 0) << "frame " << to;
  }

  const double fileMb = double(bytes.size()) / (1 << 20), screenMb = double(screen) * 4 / (1 << 20);
  const double megabytes = childcost::CostInChild([&] {
                             THTMLPicture q;
                             LoadBytes(q, bytes);
                             for (int round = 0; round < 2; ++round)
                               for (int n = 1; n <= frames; ++n) q.SetFrame(n);
                             for (int to : {frames - 1, 3, frames, 130, 1}) q.SetFrame(to);
                           }).megabytes;
  ASSERT_GE(megabytes, 0) << "crashed";
  EXPECT_LE(megabytes, 2 * fileMb + screenMb + 8);
}

// Pictures found to show faults (pictures/, the files the fuzz targets also keep as seeds): BMPs of
// the core header, top-down or with a colour table where none is needed, decode as Pillow and
// ImageMagick decode them (pictures/make-found-references.sh); DIBs inside metafiles that are
// top-down or an embedded PNG draw; animations, frames off the screen, JPEG strips in TIFFs and
// pictures inside metafiles cost what a genuine picture of their size does. Only what old versions
// offered is used, so that each of these shows its fault there.
#include <gtest/gtest.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChildCost.h"
#include "GuardedBytes.h"
#include "ImageFixtures.h"
#include "WhiteCanvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/SurfaceDC.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A frame as a viewer shows it, through the surface a picture draws from (exact for opaque pixels
// and transparent ones).
std::vector<std::uint32_t> Shown(const gfx::DecodedImage& img, int frame) {
  cairo_surface_t* s = gfx::FrameToSurface(img, frame);
  if (!s) return {};
  std::vector<std::uint32_t> px = gfx::SurfaceToArgb(s);
  cairo_surface_destroy(s);
  return px;
}

double MegabytesToLoad(const Bytes& bytes, const std::function<void(TMemoryStream&)>& use) {
  return childcost::CostInChild([&] {
           TMemoryStream in;
           use(*fixtures::StreamOf(bytes, in));
         }).megabytes;
}

}  // namespace

TEST(FoundPictures, BmpsDecodeAsPillowAndImageMagickDo) {
  for (const char* file : {"bmp-os2-1bpp.bmp", "bmp-os2-8bpp.bmp", "bmp-topdown-24bpp.bmp", "bmp-24bpp-colour-table.bmp"}) {
    SCOPED_TRACE(file);
    const Bytes bytes = fixtures::PictureFile(file), ref = fixtures::PictureFile(std::string(file) + ".rgba");
    ASSERT_FALSE(bytes.empty());
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
    const std::size_t pixels = std::size_t(img.width) * std::size_t(img.height);
    ASSERT_EQ(ref.size(), pixels * 4);
    const auto shown = Shown(img, 0), want = fixtures::ReferencePixels(ref, 0, pixels);
    int differ = 0;
    for (std::size_t i = 0; i < pixels; ++i) differ += shown[i] != want[i];
    EXPECT_EQ(differ, 0) << "of " << pixels << " pixels";
  }
  // Pixels said to start inside the header would be the header's bytes (or, worse, a palette
  // read from nothing): refused.
  const Bytes inside = fixtures::PictureFile("bmp-offset-0.bmp");
  gfx::DecodedImage img;
  std::string error;
  EXPECT_FALSE(gfx::DecodeImage(inside.data(), inside.size(), img, error));
  EXPECT_NE(error.find("offset"), std::string::npos) << error;
}

// A bitmap keeps the depth its file's header gives, the core header's too: 1 bit is monochrome.
TEST(FoundPictures, BitmapsOfTheCoreHeaderKeepTheirDepth) {
  for (const auto& [file, mono] : {std::pair{"bmp-os2-1bpp.bmp", true}, std::pair{"bmp-os2-8bpp.bmp", false}}) {
    const Bytes bytes = fixtures::PictureFile(file);
    ASSERT_FALSE(bytes.empty()) << file;
    TMemoryStream in;
    TBitmap bmp;
    bmp.LoadFromStream(fixtures::StreamOf(bytes, in));
    EXPECT_EQ(bmp.GetMonochrome(), mono) << file;
  }
}

// Each draws a 4 x 4 DIB, its top two rows red and its bottom two blue: top-down rows, and a PNG
// whose header says 0 bits a pixel (as the format prescribes for one).
TEST(FoundPictures, TopDownAndPngDibsInMetafilesDraw) {
  for (const char* file : {"wmf-stretchdib-topdown.wmf", "emf-stretchdibits-topdown.emf", "wmf-bipng-bpp0.wmf"}) {
    SCOPED_TRACE(file);
    const Bytes bytes = fixtures::PictureFile(file);
    gfx::Metafile mf;
    std::string error;
    ASSERT_TRUE(mf.Load(bytes.data(), bytes.size(), error)) << error;
    const int w = mf.Width(), h = mf.Height();
    WhiteCanvas canvas(w, h);
    mf.Play(canvas.dc(), RECT(0, 0, w, h));
    // The DIB fills the picture from 20 to 300 across and 20 to 220 down.
    EXPECT_EQ(canvas.Px(w / 2, h / 4), 0xFF0000u) << "upper half";
    EXPECT_EQ(canvas.Px(w / 2, 3 * h / 4), 0x0000FFu) << "lower half";
    EXPECT_EQ(canvas.Px(5, 5), 0xFFFFFFu) << "outside the DIB";
  }
}

// An animation costs a screen or two however many frames it has: 37 frames of one pixel on a
// screen of 1800 x 1000 (7 MB of pixels) cost 541 MB when each frame was kept as a whole screen.
TEST(FoundPictures, AnimatedGifsCostAScreenNotAScreenAFrame) {
  const Bytes many = fixtures::PictureFile("gif-37frames-575B.gif");
  ASSERT_FALSE(many.empty());
  const double screen = 1800.0 * 1000 * 4 / (1 << 20);
  EXPECT_LT(MegabytesToLoad(many,
                            [](TMemoryStream& in) {
                              TGIFImage gif;
                              gif.LoadFromStream(&in);
                              for (int f = 0; f < gif.FrameCount(); ++f) gif.SetFrameIndex(f);
                            }),
            4 * screen)
      << "every frame shown in turn";
  const Bytes three = fixtures::PictureFile("gif-3frames-4096x4096.gif");
  EXPECT_LT(MegabytesToLoad(three,
                            [](TMemoryStream& in) {
                              TGIFImage gif;
                              gif.LoadFromStream(&in);
                            }),
            3 * 4096.0 * 4096 * 4 / (1 << 20));
}

// A frame of 16384 x 2048 lying off a 16 x 16 screen is not decoded: 2^25 pixels nobody sees.
TEST(FoundPictures, AFrameOffTheScreenIsNotDecoded) {
  const Bytes bytes = fixtures::PictureFile("gif-frame-outside-16x16.gif");
  ASSERT_FALSE(bytes.empty());
  const double megabytes = MegabytesToLoad(bytes, [](TMemoryStream& in) {
    TGIFImage gif;
    gif.LoadFromStream(&in);
  });
  EXPECT_GE(megabytes, 0);
  EXPECT_LT(megabytes, 8);
  gfx::DecodedImage img;
  std::string error;
  const std::uint64_t before = gfx::PixelsWritten();
  ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
  EXPECT_EQ(img.width, 16);
  EXPECT_LE(gfx::PixelsWritten() - before, 4u * 16 * 16) << "pixels decoded";
}

// libjpeg's warning that a strip's data ran out refuses the page, as it refuses a JPEG file; and
// 1,675 bytes of JPEG strip cannot code 16384 x 2048 pixels.
TEST(FoundPictures, CutOrOverlargeJpegStripsOfTiffsAreRefused) {
  for (const char* file : {"tiff-jpeg-strip-cut-half.tif", "tiff-jpeg-16384x2048-1675B.tif"}) {
    const Bytes bytes = fixtures::PictureFile(file);
    ASSERT_FALSE(bytes.empty()) << file;
    gfx::DecodedImage img;
    std::string error;
    EXPECT_FALSE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << file;
    EXPECT_NE(error.find("JPEG"), std::string::npos) << file << ": " << error;
  }
}

// A JPEG strip whose data breaks in its first rows is refused before the page's raster is made:
// 1,675 bytes declaring 16384 x 2048 (arithmetic-coded, which may code that much) took 128 MB.
TEST(FoundPictures, AJpegStripDamagedAtOnceCostsNothingOfItsDeclaredSize) {
  const Bytes bytes = fixtures::PictureFile("tiff-jpeg-damaged-at-once-16384x2048.tif");
  ASSERT_FALSE(bytes.empty());
  gfx::DecodedImage img;
  std::string error;
  EXPECT_FALSE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error));
  const double megabytes = childcost::CostInChild([&] {
                             gfx::DecodedImage again;
                             std::string why;
                             gfx::DecodeImage(bytes.data(), bytes.size(), again, why);
                           }).megabytes;
  EXPECT_GE(megabytes, 0);
  EXPECT_LT(megabytes, 16);
}

// 20 DIBs each carrying a GIF whose header declares 16384 x 2048: what they would decode is more
// than a play may spend, so none is decoded (3.1 s and 285 MB when each was).
TEST(FoundPictures, PicturesInsideAMetafileArePaidForBeforeTheyAreDecoded) {
  const Bytes bytes = fixtures::PictureFile("wmf-20-stretchdib-gif.wmf");
  ASSERT_FALSE(bytes.empty());
  const double megabytes = childcost::CostInChild([&] {
                             gfx::Metafile mf;
                             std::string error;
                             if (!mf.Load(bytes.data(), bytes.size(), error)) return;
                             WhiteCanvas canvas(mf.Width(), mf.Height());
                             mf.Play(canvas.dc(), RECT(0, 0, mf.Width(), mf.Height()));
                           }).megabytes;
  EXPECT_GE(megabytes, 0);
  EXPECT_LT(megabytes, 32);
}

// Two behaviours where Pillow and ImageMagick agree and we did not (pictures/kinds/): of two icon
// entries of one size the deeper is shown; a first frame disposed of by restoring what was before
// it stays under the second.
TEST(FoundPictures, IconsShowTheDeeperEntryAndAFirstFrameRestoredStays) {
  const Bytes ico = fixtures::PictureFile("kinds/ico-two-of-one-size.ico");
  const Bytes icoRef = fixtures::PictureFile("kinds/ico-two-of-one-size.ico.rgba");
  gfx::DecodedImage img;
  std::string error;
  ASSERT_TRUE(gfx::DecodeImage(ico.data(), ico.size(), img, error)) << error;
  EXPECT_EQ(Shown(img, 0), fixtures::ReferencePixels(icoRef, 0, 16 * 16));
  const Bytes gif = fixtures::PictureFile("kinds/gif-disposal-previous.gif");
  const Bytes gifRef = fixtures::PictureFile("kinds/gif-disposal-previous.gif.rgba");
  TMemoryStream in;
  TGIFImage anim;
  anim.LoadFromStream(fixtures::StreamOf(gif, in));
  ASSERT_EQ(anim.FrameCount(), 4);
  for (int f = 0; f < 4; ++f) {
    anim.SetFrameIndex(f);
    EXPECT_EQ(gfx::SurfaceToArgb(anim.Surface()), fixtures::ReferencePixels(gifRef, std::size_t(f) * 13 * 7, 13 * 7))
        << "frame " << f;
  }
}

// A first frame with a transparent colour disposed of by restoring what was before it leaves its
// place empty under the next frame (it stayed there), shown frame after frame and asked for out of
// turn; an icon whose directory gives its 48 x 48 entry 100 bytes is read by its bitmap's own
// header (it was refused). Pillow and ImageMagick agree on each
// (pictures/make-found-references.sh).
TEST(FoundPictures, AFirstFrameRestoredAndAnUndercountedIconShowAsPillowAndImageMagickDo) {
  for (const char* file :
       {"gif-first-frame-previous-transparent-im.gif", "gif-first-frame-previous-transparent-min.gif"}) {
    SCOPED_TRACE(file);
    const Bytes bytes = fixtures::PictureFile(file), ref = fixtures::PictureFile(std::string(file) + ".rgba");
    ASSERT_FALSE(bytes.empty());
    TMemoryStream in;
    TGIFImage anim;
    anim.LoadFromStream(fixtures::StreamOf(bytes, in));
    const int frames = anim.FrameCount();
    ASSERT_GE(frames, 2);
    const std::size_t pixels = std::size_t(anim.Width()) * std::size_t(anim.Height());
    ASSERT_EQ(ref.size(), pixels * 4 * std::size_t(frames));
    auto want = [&](int f) { return fixtures::ReferencePixels(ref, std::size_t(f) * pixels, pixels); };
    for (int f = 0; f < frames; ++f) {
      anim.SetFrameIndex(f);
      EXPECT_EQ(gfx::SurfaceToArgb(anim.Surface()), want(f)) << "frame " << f << " in turn";
    }
    anim.SetFrameIndex(0);
    anim.SetFrameIndex(frames - 1);
    EXPECT_EQ(gfx::SurfaceToArgb(anim.Surface()), want(frames - 1)) << "the last frame straight after the first";
  }
  const Bytes ico = fixtures::PictureFile("ico-directory-bytes-100-for-48.ico");
  const Bytes icoRef = fixtures::PictureFile("ico-directory-bytes-100-for-48.ico.rgba");
  gfx::DecodedImage img;
  std::string error;
  ASSERT_TRUE(gfx::DecodeImage(ico.data(), ico.size(), img, error)) << error;
  ASSERT_EQ(img.width, 48);
  EXPECT_EQ(Shown(img, 0), fixtures::ReferencePixels(icoRef, 0, 48 * 48));
}

// A GIF of 64 full-screen frames of 1024 x 1024 (170 KB) loads at the cost of a one-frame GIF of
// that screen, its frame count known at once: the frames after the first are decoded when shown
// (loading it decoded all 64, 6-7 s and 287 MB against 50 ms and 29 MB).
TEST(FoundPictures, AManyFrameGifLoadsAtTheCostOfItsFirstFrame) {
  const Bytes many = fixtures::PictureFile("gif-64-full-frames-1024x1024-170KB.gif");
  const Bytes one = fixtures::PictureFile("gif-genuine-1-frame-1024x1024.gif");
  ASSERT_FALSE(many.empty());
  ASSERT_FALSE(one.empty());
  // What loading decodes, in pixels written, and the frames it knows of.
  auto load = [](const Bytes& bytes) {
    TMemoryStream in;
    TGIFImage gif;
    const std::uint64_t before = gfx::PixelsWritten();
    gif.LoadFromStream(fixtures::StreamOf(bytes, in));
    return std::pair{gfx::PixelsWritten() - before, gif.FrameCount()};
  };
  const auto [manyPixels, manyFrames] = load(many);
  const auto [onePixels, oneFrame] = load(one);
  EXPECT_EQ(manyFrames, 64);
  EXPECT_EQ(oneFrame, 1);
  EXPECT_GE(onePixels, 1024u * 1024);
  EXPECT_LE(manyPixels, 2 * onePixels);
  auto megabytes = [](const Bytes& bytes) {
    return MegabytesToLoad(bytes, [](TMemoryStream& in) {
      TGIFImage gif;
      gif.LoadFromStream(&in);
    });
  };
  const double oneMb = megabytes(one);
  EXPECT_GE(oneMb, 0);
  EXPECT_LT(megabytes(many), 2 * oneMb);
}

namespace {

// Decodes the bytes whole, cut in their last eight bytes and at forty places (a file whose decoding
// writes more than a quarter megapixel in its last byte and at four: its decoding is what costs),
// each copy followed by unreadable memory.
void DecodeCutsGuarded(const Bytes& bytes) {
  gfx::DecodedImage img;
  std::string error;
  const std::uint64_t before = gfx::PixelsWritten();
  gfx::DecodeImage(bytes.data(), bytes.size(), img, error);
  const bool large = gfx::PixelsWritten() - before > (std::uint64_t(1) << 18);
  const std::size_t cuts = large ? 4 : 40, tail = large ? 1 : 8;
  std::vector<std::size_t> lengths = {bytes.size()};
  for (std::size_t k = 1; k <= tail && k < bytes.size(); ++k) lengths.push_back(bytes.size() - k);
  for (std::size_t k = 1; k < cuts; ++k) lengths.push_back(bytes.size() * k / cuts);
  for (std::size_t n : lengths) {
    const GuardedBytes guarded(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
    if (!guarded.data()) _exit(3);
    gfx::DecodeImage(guarded.data(), guarded.size(), img, error);
  }
}

}  // namespace

// No decoder reads a byte past the end of what it is given (a scan header's component count in
// a JPEG's last bytes was read one past them): every picture file of the tests (pictures/, kinds/
// and found/), whole and cut, decoded from bytes followed by unreadable memory, all in a child
// process, and, should it crash, each file in one of its own to name those at fault. (An
// animation's later frames are decoded from the bytes it keeps, by the code that decodes its
// first.)
TEST(FoundPictures, NoDecoderReadsPastTheEndOfItsBytes) {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  const auto root = std::filesystem::path(src ? src : ".") / "tests/platform/graphics/pictures";
  std::vector<Bytes> files;
  std::vector<std::string> names;
  for (const char* folder : {"", "kinds/", "found/"})
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".bmp" || ext == ".gif" || ext == ".ico" || ext == ".jpg" || ext == ".png" || ext == ".tif")
        names.push_back(folder + entry.path().filename().string());
    }
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 100u);
  for (const std::string& name : names) {
    files.push_back(fixtures::PictureFile(name));
    ASSERT_FALSE(files.back().empty()) << name;
  }
  const double seconds = childcost::CostInChild([&] {
                           for (const Bytes& bytes : files) DecodeCutsGuarded(bytes);
                         },
                         120).seconds;
  if (seconds < 0) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_GE(childcost::CostInChild([&] { DecodeCutsGuarded(files[i]); }).seconds, 0)
          << names[i] << ": a decoder crashed reading past the end (or took over 60 s)";
    }
  }
  EXPECT_GE(seconds, 0);
  // The JPEG whose last scan header lies in its last bytes is refused, as damaged.
  const Bytes jpeg = fixtures::PictureFile("found/jpeg-scan-header-in-last-bytes.jpg");
  gfx::DecodedImage img;
  std::string error;
  EXPECT_FALSE(gfx::DecodeImage(jpeg.data(), jpeg.size(), img, error));
}

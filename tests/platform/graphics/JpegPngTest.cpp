// JPEG and PNG decoding: every colour model comes out as the pixels it codes; damaged or cut data
// is refused, harmless oddities other viewers accept are not; a header declaring far more than its
// data can code is refused before anything of that size is allocated; inputs the fuzzer found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ChildCost.h"
#include "ImageFixtures.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Head(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size()))); }

Bytes Spliced(const Bytes& b, std::size_t at, const Bytes& insert) {
  Bytes out = Head(b, at);
  out.insert(out.end(), insert.begin(), insert.end());
  out.insert(out.end(), b.begin() + std::ptrdiff_t(at), b.end());
  return out;
}

// Where the n-th (from 0) marker `code` of a JPEG starts, or the file's size; segments are skipped
// by their lengths and coded data up to the next marker.
std::size_t JpegMarker(const Bytes& b, unsigned char code, int n = 0) {
  for (std::size_t at = 2; at + 3 < b.size();) {
    if (b[at] != 0xFF || b[at + 1] == 0 || b[at + 1] == 0xFF || (b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7)) {
      ++at;
      continue;
    }
    if (b[at + 1] == code && n-- == 0) return at;
    if (b[at + 1] == 0xD9) break;
    at += 2 + ((b[at + 2] << 8) | b[at + 3]);
  }
  return b.size();
}

// Just past the header of the n-th scan: where its coded data starts.
std::size_t JpegScanData(const Bytes& b, int n = 0) {
  const std::size_t sos = JpegMarker(b, 0xDA, n);
  return sos + 2 + ((b[sos + 2] << 8) | b[sos + 3]);
}

// Where the chunk `type` of a PNG starts (its length field), or the file's size.
std::size_t PngChunk(const Bytes& b, const char* type) {
  for (std::size_t at = 8; at + 8 <= b.size();) {
    if (std::memcmp(b.data() + at + 4, type, 4) == 0) return at;
    at += 12 + ((std::size_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);
  }
  return b.size();
}

bool Near(std::uint32_t got, std::uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

}  // namespace

// The 24 x 16 pictures of pictures/make-jpeg-png-kinds.sh (and make-jpegs.sh): four quadrants.
TEST(JpegPngDecoding, EachColourModelGivesThePixelsItCodes) {
  struct Case {
    const char* file;
    std::uint32_t quadrants[4];  // top left, top right, bottom left, bottom right
    int tolerance;               // per channel; 0: every pixel of each quadrant exactly
    bool alpha;
    std::uint32_t mask = 0xFFFFFFFF;  // the bits of the bottom right quadrant compared
  } cases[] = {
      {"progressive.jpg", {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, 12, false},
      {"cmyk.jpg", {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, 12, false},
      {"grey.jpg", {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}, 4, false},
      // 16-bit samples without a gamma chunk are sRGB like 8-bit ones: 0x8080 is 0x80, not a linear
      // value brightened.
      {"rgba16.png", {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80808080}, 0, true},
      {"palette-trns.png", {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000}, 0, true, 0xFF000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes bytes = fixtures::PictureFile(c.file);
    ASSERT_FALSE(bytes.empty());
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
    ASSERT_EQ(img.width, 24);
    ASSERT_EQ(img.height, 16);
    ASSERT_EQ(img.FrameCount(), 1);
    EXPECT_EQ(img.hasAlpha, c.alpha);
    const auto& px = img.pixels;
    for (int q = 0; q < 4; ++q) {
      const std::uint32_t mask = q == 3 ? c.mask : 0xFFFFFFFF;
      const int x0 = q % 2 * 12, y0 = q / 2 * 8;
      for (int y = y0; y < y0 + 8; ++y)
        for (int x = x0; x < x0 + 12; ++x) {
          // A lossy picture is compared at the middle of each quadrant, away from blurred edges.
          if (c.tolerance && (x != x0 + 6 || y != y0 + 4)) continue;
          const std::uint32_t got = px[std::size_t(y) * 24 + x];
          EXPECT_TRUE(Near(got & mask, c.quadrants[q] & mask, c.tolerance))
              << "quadrant " << q << " at " << x << "," << y << ": " << std::hex << got;
        }
    }
    if (std::string(c.file) == "grey.jpg") {
      for (std::uint32_t p : px) EXPECT_TRUE(((p >> 16) & 0xFF) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF)) << std::hex << p;
    }
  }
}

// Data that ran out or is damaged is refused, as a whole: the libraries would go on with zeros or
// grey in place of what is missing. What other viewers show without a word decodes.
TEST(JpegPngDecoding, CutOrDamagedDataIsRefusedHarmlessOdditiesAreNot) {
  const Bytes jpeg = fixtures::Jpeg(), progressive = fixtures::PictureFile("progressive.jpg"), png = fixtures::Png();
  ASSERT_FALSE(progressive.empty());
  struct Case {
    const char* name;
    Bytes bytes;
    const char* refusal;  // a part of the error text; null: decodes
  };
  const Case cases[] = {
      {"JPEG whole", jpeg, nullptr},
      // Some writers leave the end marker out: every coded bit is there.
      {"JPEG without its end marker", Head(jpeg, jpeg.size() - 2), nullptr},
      {"progressive JPEG without its end marker", Head(progressive, progressive.size() - 2), "Premature end of JPEG file"},
      {"JPEG cut in its scan", Head(jpeg, (JpegScanData(jpeg) + JpegMarker(jpeg, 0xD9)) / 2), nullptr},
      {"progressive JPEG cut after its first scan", Head(progressive, JpegMarker(progressive, 0xDA, 1)),
       "Premature end of JPEG file"},
      {"progressive JPEG cut in its last scan", [&] {
         int last = 0;
         while (JpegMarker(progressive, 0xDA, last + 1) < progressive.size()) ++last;
         const std::size_t data = JpegScanData(progressive, last);
         return Head(progressive, data + (JpegMarker(progressive, 0xD9) - data) / 2);
       }(), nullptr},
      // All ones is no Huffman code of any table (the longest code of each length is never used).
      {"JPEG whose coded data is all ones", [&] {
         Bytes b = jpeg;
         for (std::size_t i = JpegScanData(b); i + 3 < b.size(); i += 2) {
           b[i] = 0xFF;
           b[i + 1] = 0x00;
         }
         return b;
       }(), "Corrupt JPEG data"},
      {"JPEG with stray bytes before its frame header", Spliced(jpeg, JpegMarker(jpeg, 0xC0), {0x00, 0x11, 0x22}), nullptr},
      {"JPEG with bytes after its end marker", Spliced(jpeg, jpeg.size(), {0x12, 0x34, 0x56, 0x78}), nullptr},
      {"PNG whole", png, nullptr},
      {"PNG cut in its image data", Head(png, PngChunk(png, "IDAT") + 20), nullptr},
      {"PNG without its end chunk", Head(png, PngChunk(png, "IEND")), nullptr},
      {"PNG whose image data fails its checksum", [&] {
         Bytes b = png;
         b[PngChunk(b, "IEND") - 1] ^= 0x55;
         return b;
       }(), "CRC"},
      {"PNG declaring a row more than its data holds", [&] {
         Bytes b = png;
         b[23] += 1;  // the height's low byte
         fixtures::FixPngChecksums(b);
         return b;
       }(), "Not enough image data"},
      // An ancillary chunk that fails its checksum is dropped, as every viewer does.
      {"PNG with a damaged text chunk", Spliced(png, PngChunk(png, "IDAT"),
                                                {0, 0, 0, 4, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 1, 2, 3, 4}),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::DecodedImage img;
    std::string error;
    const bool decoded = gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img, error);
    const bool refused = c.refusal || std::string(c.name).find(" cut ") != std::string::npos;
    if (refused) {
      EXPECT_FALSE(decoded);
      EXPECT_TRUE(img.pixels.empty());
      EXPECT_FALSE(error.empty());
      if (c.refusal) {
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      }
    } else {
      ASSERT_TRUE(decoded) << error;
      ASSERT_FALSE(img.pixels.empty());
      const std::uint32_t topLeft = img.pixels[0];
      EXPECT_TRUE(Near(topLeft, 0xFFFF0000, 12)) << std::hex << topLeft;
    }
  }
}

// A progressive file walks the whole picture once a scan: a few kilobytes of empty scans would keep
// the decoder busy for minutes. Genuine files have about ten; past 500 the file is refused.
TEST(JpegPngDecoding, ProgressiveFilesOfThousandsOfScansAreRefused) {
  const Bytes progressive = fixtures::PictureFile("progressive.jpg");
  ASSERT_FALSE(progressive.empty());
  // The first scan (DC coefficients of every component) again and again: each repeat is a scan the
  // decoder reads like the first.
  const std::size_t first = JpegMarker(progressive, 0xDA), next = JpegMarker(progressive, 0xDA, 1);
  const Bytes scan(progressive.begin() + std::ptrdiff_t(first), progressive.begin() + std::ptrdiff_t(next));
  auto repeated = [&](int times) {
    Bytes b = Head(progressive, next);
    for (int i = 0; i < times; ++i) b.insert(b.end(), scan.begin(), scan.end());
    b.insert(b.end(), progressive.begin() + std::ptrdiff_t(next), progressive.end());
    return b;
  };
  for (const int extra : {100, 600}) {
    SCOPED_TRACE(extra);
    const Bytes bytes = repeated(extra);
    gfx::DecodedImage img;
    std::string error;
    const bool decoded = gfx::DecodeImage(bytes.data(), bytes.size(), img, error);
    if (extra < 500) {
      ASSERT_TRUE(decoded) << error;
      EXPECT_TRUE(Near(img.pixels[0], 0xFFFF0000, 12)) << std::hex << img.pixels[0];
    } else {
      EXPECT_FALSE(decoded);
      EXPECT_EQ(error, "JPEG has more than 500 scans");
    }
  }
}

// Headers declaring the largest picture the limits allow over data that could code only a sliver
// of it: each refused, in a child process that measures what the refusal took. A genuine picture of
// 2048 x 2048 shows that the measure sees a decoder's allocations.
TEST(JpegPngDecoding, HeadersDeclaringFarMoreThanTheirDataAreRefusedWithoutAllocatingIt) {
  auto sized = [](Bytes b, std::size_t frame, unsigned w, unsigned h) {
    b[frame + 5] = static_cast<unsigned char>(h >> 8);
    b[frame + 6] = h & 0xFF;
    b[frame + 7] = static_cast<unsigned char>(w >> 8);
    b[frame + 8] = w & 0xFF;
    return b;
  };
  const Bytes jpeg = fixtures::Jpeg(), progressive = fixtures::PictureFile("progressive.jpg");
  ASSERT_FALSE(progressive.empty());
  Bytes png = fixtures::Png();
  png[18] = 16384 >> 8;  // width 16384, height 2048
  png[19] = 0;
  png[22] = 2048 >> 8;
  png[23] = 0;
  fixtures::FixPngChecksums(png);
  struct Case {
    const char* name;
    Bytes bytes;
    double minMegabytes, maxMegabytes;
  } cases[] = {
      {"baseline JPEG declaring 16384 x 2048", sized(jpeg, JpegMarker(jpeg, 0xC0), 16384, 2048), 0, 8},
      {"progressive JPEG declaring 8192 x 4096", sized(progressive, JpegMarker(progressive, 0xC2), 8192, 4096), 0, 8},
      {"PNG declaring 16384 x 2048", png, 0, 8},
      {"genuine JPEG of 2048 x 2048", fixtures::GradientJpeg(2048, 2048), 16, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const childcost::Cost cost = childcost::CostInChild(
        [&] {
          gfx::DecodedImage img;
          std::string error;
          const bool decoded = gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img, error);
          if (decoded != (c.minMegabytes > 0)) std::_Exit(1);
          if (!decoded && error.find("too short for its size") == std::string::npos) std::_Exit(1);
        },
        20);
    ASSERT_GE(cost.megabytes, 0) << "the decoding crashed, or gave an unexpected outcome";
    EXPECT_GE(cost.megabytes, c.minMegabytes);
    EXPECT_LE(cost.megabytes, c.maxMegabytes);
  }
}

// A JPEG the fuzzer found making the former decoder compute with values the file never gave it
// (a signed overflow in its block decoding, seen only after other inputs had left their values in
// memory). Decoded among others, again and again, under the sanitizers too.
TEST(JpegPngDecoding, FuzzerFindsDecodeOrAreRefusedAmongOtherPictures) {
  const Bytes found = fixtures::PictureFile("fuzz-jpeg-block-overflow.jpg");
  ASSERT_EQ(found.size(), 1151u);
  const Bytes others[] = {fixtures::Jpeg(), fixtures::PictureFile("progressive.jpg"), fixtures::PictureFile("cmyk.jpg"),
                          fixtures::Png()};
  for (int round = 0; round < 3; ++round)
    for (const Bytes& other : others) {
      gfx::DecodedImage img;
      std::string error;
      EXPECT_TRUE(gfx::DecodeImage(other.data(), other.size(), img, error)) << error;
      const bool decoded = gfx::DecodeImage(found.data(), found.size(), img, error);
      EXPECT_FALSE(decoded) << "the file defines no quantisation table";
      EXPECT_NE(error.find("Quantization table"), std::string::npos) << error;
    }
}

namespace {

// A reference decode of pictures/make-png16-adam7.sh: 8-bit R, G, B, A a pixel, as 0xAARRGGBB.
std::vector<std::uint32_t> RgbaFile(const std::string& name) {
  const Bytes b = fixtures::PictureFile(name);
  std::vector<std::uint32_t> px(b.size() / 4);
  for (std::size_t i = 0; i < px.size(); ++i)
    px[i] = (std::uint32_t(b[4 * i + 3]) << 24) | (b[4 * i] << 16) | (b[4 * i + 1] << 8) | b[4 * i + 2];
  return px;
}

// Pixels of `got` more than one level from `want` in a channel; a pixel transparent in both is
// compared by its alpha alone (its colour is anything).
int PixelsOff(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want) {
  int off = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const bool clear = (got[i] >> 24) == 0 && (want[i] >> 24) == 0;
    if (!clear && !Near(got[i], want[i], 1)) ++off;
  }
  return off;
}

}  // namespace

// 16-bit interlaced PNGs of each colour type against ImageMagick's decode: libpng's own interlace
// handling, scaling the samples to 8 bits, wrote wrong rows (up to 249 levels off, opaque pixels
// transparent).
TEST(JpegPngDecoding, SixteenBitInterlacedPngsMatchAReferenceDecode) {
  struct Case {
    const char* name;
    int width, height;
    bool alpha;
  } cases[] = {
      {"png16-adam7-grey", 13, 11, false},      {"png16-adam7-grey-alpha", 13, 11, true},
      {"png16-adam7-rgb", 13, 11, false},       {"png16-adam7-rgba", 13, 11, true},
      {"png-rgb16-adam7-8x8", 8, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes png = fixtures::PictureFile(std::string(c.name) + ".png");
    const std::vector<std::uint32_t> want = RgbaFile(std::string(c.name) + ".rgba");
    ASSERT_EQ(want.size(), std::size_t(c.width) * c.height);
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(png.data(), png.size(), img, error)) << error;
    ASSERT_EQ(img.width, c.width);
    ASSERT_EQ(img.height, c.height);
    EXPECT_EQ(img.hasAlpha, c.alpha);
    EXPECT_EQ(PixelsOff(img.pixels, want), 0);
  }
}

// An arithmetic-coded page of plain content codes several hundred pixels a byte, more than Huffman
// coding can, and decodes as ImageMagick decodes it, as do files with restart markers, sequential and
// progressive. The arithmetic decoder reads zeros past the end of its data, or past any marker,
// without a warning, as it does before the end marker: a file whose data ran out in its scan is
// refused as a cut Huffman-coded one is, and so is one with a stray marker in its coded data.
TEST(JpegPngDecoding, ArithmeticCodedFilesDecodeAndCutOrDamagedOnesAreRefused) {
  const Bytes page = fixtures::PictureFile("jpeg-arith-page-a4.jpg");
  ASSERT_EQ(page.size(), 11952u);
  const struct {
    const char* name;
    Bytes bytes;
    const char* refusal;
  } refused[] = {
      {"a quarter of a 301 x 203 picture", fixtures::PictureFile("jpeg-arith-cut.jpg"), "Premature end of JPEG file"},
      {"the page cut in half", Head(page, page.size() / 2), "Premature end of JPEG file"},
      {"the page cut after its first hundred bytes of coded data", Head(page, JpegScanData(page) + 100),
       "Premature end of JPEG file"},
      {"a page with a marker inside its coded data", fixtures::PictureFile("jpeg-arith-stray-marker.jpg"),
       "a marker inside the coded data"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    gfx::DecodedImage img;
    std::string error;
    EXPECT_FALSE(gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img, error));
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
  }
  const struct {
    const char* file;
    int width, height;
  } decoded[] = {
      {"jpeg-arith-page-a4", 2480, 3508},
      {"jpeg-arith-restarts", 160, 120},
      {"jpeg-arith-progressive-restarts", 160, 120},
  };
  for (const auto& c : decoded) {
    SCOPED_TRACE(c.file);
    const Bytes jpeg = fixtures::PictureFile(std::string(c.file) + ".jpg"), png = fixtures::PictureFile(std::string(c.file) + ".png");
    gfx::DecodedImage img, want;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(png.data(), png.size(), want, error)) << error;
    ASSERT_TRUE(gfx::DecodeImage(jpeg.data(), jpeg.size(), img, error)) << error;
    ASSERT_EQ(img.width, c.width);
    ASSERT_EQ(img.height, c.height);
    EXPECT_EQ(PixelsOff(img.pixels, want.pixels), 0);
  }
}

// Small files asking for far more work or memory than their size: each decodes or is refused as a
// viewer would, in a child process that measures the memory the decoding took (the time they took
// is in bench/drawing's BM_HostilePictureLoad). A blank picture in libjpeg's standard progression,
// the most scans a byte an encoder spends, still decodes.
TEST(JpegPngDecoding, SmallFilesAskingForMuchAreDecodedOrRefusedWithinTheirSize) {
  struct Case {
    const char* file;
    const char* refusal;  // a part of the error text; null: decodes, to `width`
    int width;
    double maxMegabytes;  // of the decoding; 0: not measured
  } cases[] = {
      // 490 refinement scans over 2048 x 2048: refused before any is decoded (they took seconds).
      {"jpeg-scans490-2048.jpg", "JPEG scans too many for the size of the file", 0, 4},
      {"progressive-blank-512.jpg", nullptr, 512, 0},
      // A 16 x 16 picture whose image data inflates to 64 MB more after its last row.
      {"png-surplus-64MB.png", nullptr, 16, 0},
      // Declares 16384 x 2048 (128 MB of pixels) and is damaged in its first rows.
      {"png-16384x2048-junk.png", "PNG image data damaged", 0, 4},
      // 821 x 16384 with a compression the decoder does not know (negative as a signed number).
      {"bmp-negative-compression.bmp", "unsupported BMP compression", 0, 4},
      // Found by the fuzzers: a progressive JPEG whose last scan names a component its frame lacks
      // (refused before its other scans are decoded), and a fax-coded TIFF page of 11288 x 272
      // whose second strip is empty (refused without its page filled first).
      {"jpeg-progressive-damaged-scan-header.jpg", "a damaged scan header", 0, 4},
      // A GIF screen of 10388 x 666 whose images follow a second header: the header's bytes are
      // passed over as viewers pass them, and the screen is what it costs (the one image on it is
      // far larger than the screen and mostly missing).
      {"gif-screen-without-frame.gif", nullptr, 10388, 2 * 10388 * 666 * 4 / 1048576.0},
      // 272 bytes of TIFF declaring 786816 tiles whose offsets' count is wrong: the tables of where
      // each tile lies are read when a tile is, not made and filled for all of them at once.
      {"tiff-tile-offsets-miscounted.tif", "TIFF image too large", 0, 4},
#ifdef RK4T_ASAN
      {"tiff-large-page-damaged-strip.tif", "Invalid strip byte count", 0, 0},  // heap counted, room untouched too
#else
      {"tiff-large-page-damaged-strip.tif", "Invalid strip byte count", 0, 4},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes bytes = fixtures::PictureFile(c.file);
    ASSERT_FALSE(bytes.empty());
    gfx::DecodedImage img;
    std::string error;
    const bool decoded = gfx::DecodeImage(bytes.data(), bytes.size(), img, error);
    if (c.refusal) {
      EXPECT_FALSE(decoded);
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    } else {
      ASSERT_TRUE(decoded) << error;
      EXPECT_EQ(img.width, c.width);
    }
    if (c.maxMegabytes > 0) {
      const childcost::Cost cost = childcost::CostInChild(
          [&] {
            gfx::DecodedImage again;
            std::string why;
            gfx::DecodeImage(bytes.data(), bytes.size(), again, why);
          },
          20);
      ASSERT_GE(cost.megabytes, 0) << "the decoding crashed or ran past 20 s";
      EXPECT_LE(cost.megabytes, c.maxMegabytes);
    }
  }
}

// Compressions a BMP's decoder does not take (JPEG, PNG, unknown ones, and run-length coding at a
// depth it does not fit) are refused before anything is decoded.
TEST(JpegPngDecoding, BmpCompressionsTheDecodersDoNotTakeAreRefused) {
  const Bytes bmp = fixtures::Bmp();
  auto with = [&](std::uint32_t compression, unsigned depth) {
    Bytes b = bmp;
    for (int i = 0; i < 4; ++i) b[30 + i] = (compression >> (8 * i)) & 0xFF;
    b[28] = depth & 0xFF;
    return b;
  };
  const struct {
    std::uint32_t compression;
    unsigned depth;
    const char* refusal;  // null: decodes
  } cases[] = {
      {0, 24, nullptr},
      {4, 24, "unsupported BMP compression"},  // JPEG
      {5, 24, "unsupported BMP compression"},  // PNG
      {0x80808000u, 24, "unsupported BMP compression"},
      {0xFFFFFFFFu, 24, "unsupported BMP compression"},
      {1, 24, "run-length coding of the wrong depth"},
      {0, 2, "unsupported BMP depth"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.compression << " at " << c.depth << " bits");
    const Bytes b = with(c.compression, c.depth);
    gfx::DecodedImage img;
    std::string error;
    const bool decoded = gfx::DecodeImage(b.data(), b.size(), img, error);
    if (!c.refusal) {
      ASSERT_TRUE(decoded) << error;
      EXPECT_EQ(img.pixels[0], 0xFFFF0000u);
    } else {
      EXPECT_FALSE(decoded);
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
  }
}

// What the decoders count as the pixels they wrote, which fuzzing takes for the work an input
// earned (fuzz/FuzzCost.cpp): the rows decoded, of a picture refused after some of them too, and
// the blocks a progressive JPEG's scans decode; nothing for what a header declares, for data past
// the last row, or for scans refused before they are decoded. Counting what a hostile file makes
// the decoder do would hide it.
TEST(JpegPngDecoding, DecodersCountThePixelsTheyWriteNotThoseDeclared) {
  // A 64 x 256 PNG of noise cut half way through its image data: its first rows decode.
  const Bytes png = fixtures::NoisePng(64, 256);
  ASSERT_FALSE(png.empty());
  const std::size_t idat = PngChunk(png, "IDAT");
  const Bytes cut = Head(png, idat + (PngChunk(png, "IEND") - idat) / 2);

  // 512 x 512, its colour halved each way: blocks of 64 x 64 and twice 32 x 32.
  constexpr std::uint64_t kBlank = 512 * 512, kBlankBlocks = 64 * 64 + 2 * 32 * 32;
  const struct {
    const char* name;
    Bytes bytes;
    bool decodes;
    std::uint64_t least, most;
    std::uint64_t row;  // counted in whole rows of this many pixels
  } cases[] = {
      {"noise PNG cut in its rows", cut, false, 64, 64 * 255, 64},
      // Seven passes of rows, each pixel once.
      {"16-bit interlaced PNG", fixtures::PictureFile("png16-adam7-rgb.png"), true, 13 * 11, 13 * 11, 1},
      {"png-surplus-64MB.png", fixtures::PictureFile("png-surplus-64MB.png"), true, 256, 256, 16},
      {"png-16384x2048-junk.png", fixtures::PictureFile("png-16384x2048-junk.png"), false, 0, 0, 1},
      // Ten scans, each a walk of the blocks of one component or of all.
      {"progressive-blank-512.jpg", fixtures::PictureFile("progressive-blank-512.jpg"), true, kBlank + kBlankBlocks,
       kBlank + 10 * kBlankBlocks, 1},
      {"jpeg-scans490-2048.jpg", fixtures::PictureFile("jpeg-scans490-2048.jpg"), false, 0, 0, 1},
      {"bmp-negative-compression.bmp", fixtures::PictureFile("bmp-negative-compression.bmp"), false, 0, 0, 1},
      // The screen and the part of its one image on it (its other lies below the screen).
      {"gif-screen-without-frame.gif", fixtures::PictureFile("gif-screen-without-frame.gif"), true, 10388 * 666,
       2 * 10388 * 666, 1},
      // A GIF screen of 10388 x 666, 4,600 bytes that start no block and no image: refused without
      // its screen made first.
      {"GIF screen of 10388 x 666 without an image", [] {
         Bytes b = gif::Build(10388, 666, {});
         b.pop_back();  // the trailer
         b.insert(b.end(), 4600, 0x00);
         b.push_back(0x3B);
         return b;
       }(), false, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    gfx::DecodedImage img;
    std::string error;
    const std::uint64_t before = gfx::PixelsWritten();
    EXPECT_EQ(gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img, error), c.decodes) << error;
    const std::uint64_t counted = gfx::PixelsWritten() - before;
    EXPECT_GE(counted, c.least);
    EXPECT_LE(counted, c.most);
    EXPECT_EQ(counted % c.row, 0u);
  }
}

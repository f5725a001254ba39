// One picture of every kind the BMP, GIF and TIFF formats define, made by other programs
// (pictures/make-picture-kinds.sh), decoded pixel for pixel as the reference decode stored beside
// each (Pillow's and ImageMagick's, which agree; pictures/kinds/kinds.tsv says where only one is
// right and why). Every frame of an animation is compared as a viewer shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/graphics/ImageCodec.h"

namespace {

struct Kind {
  std::string file;
  int width = 0, height = 0, frames = 0;
  std::string reference, kind;
};

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  const auto table = fixtures::PictureFile("kinds/kinds.tsv");
  std::istringstream in(std::string(table.begin(), table.end()));
  std::string line;
  std::getline(in, line);  // the column names
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    Kind k;
    std::string width, height, frames;
    std::getline(cells, k.file, '\t');
    std::getline(cells, width, '\t');
    std::getline(cells, height, '\t');
    std::getline(cells, frames, '\t');
    std::getline(cells, k.reference, '\t');
    std::getline(cells, k.kind, '\t');
    k.width = std::stoi(width);
    k.height = std::stoi(height);
    k.frames = std::stoi(frames);
    kinds.push_back(k);
  }
  return kinds;
}

// Where a decoded frame differs from its reference (from pixel `at` of it): a count and the first
// place.
std::string Differences(const std::vector<std::uint32_t>& got, const std::vector<unsigned char>& ref, std::size_t at,
                        int width) {
  const std::vector<std::uint32_t> reference = fixtures::ReferencePixels(ref, at, got.size());
  int count = 0;
  std::string first;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const std::uint32_t want = reference[i], have = got[i] >> 24 ? got[i] : 0;
    if (want == have) continue;
    if (count++ == 0) {
      std::ostringstream s;
      s << " first at " << i % std::size_t(width) << "," << i / std::size_t(width) << ": " << std::hex << have
        << ", want " << want;
      first = s.str();
    }
  }
  return count ? std::to_string(count) + " pixels differ;" + first : "";
}

}  // namespace

TEST(PictureKinds, EveryKindDecodesAsItsReference) {
  const std::vector<Kind> kinds = Kinds();
  ASSERT_GE(kinds.size(), 60u) << "pictures/kinds/kinds.tsv";
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.file + " (" + k.kind + ", reference: " + k.reference + ")");
    const auto bytes = fixtures::PictureFile("kinds/" + k.file);
    const auto ref = fixtures::PictureFile("kinds/" + k.file + ".rgba");
    ASSERT_FALSE(bytes.empty());
    const std::size_t pixels = std::size_t(k.width) * std::size_t(k.height);
    ASSERT_EQ(ref.size(), pixels * 4 * std::size_t(k.frames));
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
    ASSERT_EQ(img.width, k.width);
    ASSERT_EQ(img.height, k.height);
    ASSERT_EQ(img.FrameCount(), k.frames);
    for (int f = 0; f < k.frames; ++f) {
      const std::vector<std::uint32_t> frame = img.Composed(f);
      ASSERT_EQ(frame.size(), pixels) << "frame " << f;
      EXPECT_EQ(Differences(frame, ref, pixels * std::size_t(f), k.width), "") << "frame " << f;
    }
    EXPECT_EQ(Differences(img.pixels, ref, 0, k.width), "") << "the picture shown first";
  }
}

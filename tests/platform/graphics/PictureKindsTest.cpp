// One picture of every kind the BMP, GIF and TIFF formats define, made by other programs
// (pictures/make-picture-kinds.sh) or taken from theirs (pictures/kinds/README.md), decoded pixel
// for pixel as the reference decode stored beside each (Pillow's and ImageMagick's, which agree;
// pictures/kinds/kinds.tsv says where only one is right and why). Every frame of an animation is
// compared as a viewer shows it. EMFs whose header carries a description draw as the same file
// with the description's characters zeroed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "WhiteCanvas.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Metafile.h"

namespace {

struct Kind {
  std::string file;
  int width = 0, height = 0, frames = 0;
  std::string reference, kind;
  bool Metafile() const { return reference == "description zeroed"; }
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

// The bytes with the header's description (characters at 60, offset at 64) zeroed.
std::vector<unsigned char> DescriptionZeroed(std::vector<unsigned char> emf) {
  std::uint32_t count = 0, offset = 0;
  std::memcpy(&count, &emf[60], 4);
  std::memcpy(&offset, &emf[64], 4);
  if (count && offset <= emf.size() && count <= (emf.size() - offset) / 2) std::memset(&emf[offset], 0, 2 * count);
  return emf;
}

// What a metafile draws at its own size on white, a pixel a value.
std::vector<std::uint32_t> Played(const std::vector<unsigned char>& bytes, int width, int height) {
  gfx::Metafile mf;
  std::string error;
  if (!mf.Load(bytes.data(), bytes.size(), error)) return {};
  WhiteCanvas canvas(width, height);
  mf.Play(canvas.dc(), RECT(0, 0, width, height));
  std::vector<std::uint32_t> px;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px.push_back(canvas.Px(x, y));
  return px;
}

}  // namespace

TEST(PictureKinds, EveryKindDecodesAsItsReference) {
  const std::vector<Kind> kinds = Kinds();
  ASSERT_GE(kinds.size(), 60u) << "pictures/kinds/kinds.tsv";
  for (const Kind& k : kinds) {
    if (k.Metafile()) continue;
    SCOPED_TRACE(k.file + " (" + k.kind + ", reference: " + k.reference + ")");
    const auto bytes = fixtures::PictureFile("kinds/" + k.file);
    const auto ref = fixtures::PictureFile("kinds/" + k.file + ".rgba");
    ASSERT_FALSE(bytes.empty());
    const std::size_t pixels = std::size_t(k.width) * std::size_t(k.height);
    ASSERT_EQ(ref.size(), pixels * 4 * std::size_t(k.frames));
    gfx::DecodedImage img;
    std::string error;
    if (!gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) {
      ADD_FAILURE() << "refused: " << error;
      continue;  // and the other kinds still compared
    }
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

// Writers put the description straight after the 88 bytes every header has (so that it stands
// where the optional size in micrometres would) or after the optional fields: read as a size, it
// left the drawing blank or a corner of it.
TEST(PictureKinds, MetafilesWithADescriptionDrawAsWithItZeroed) {
  int metafiles = 0;
  for (const Kind& k : Kinds()) {
    if (!k.Metafile()) continue;
    ++metafiles;
    SCOPED_TRACE(k.file + " (" + k.kind + ")");
    const auto bytes = fixtures::PictureFile("kinds/" + k.file);
    ASSERT_FALSE(bytes.empty());
    gfx::Metafile mf;
    std::string error;
    ASSERT_TRUE(mf.Load(bytes.data(), bytes.size(), error)) << error;
    ASSERT_EQ(mf.Width(), k.width);
    ASSERT_EQ(mf.Height(), k.height);
    const std::vector<std::uint32_t> drawn = Played(bytes, k.width, k.height),
                                     zeroed = Played(DescriptionZeroed(bytes), k.width, k.height);
    ASSERT_EQ(drawn.size(), zeroed.size());
    int differ = 0, inked = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      differ += drawn[i] != zeroed[i];
      inked += zeroed[i] != 0xFFFFFF;
    }
    EXPECT_GT(inked, 0) << "the file draws nothing at all";
    EXPECT_EQ(differ, 0) << "of " << drawn.size() << " pixels; " << inked << " inked with the description zeroed";
  }
  EXPECT_GE(metafiles, 7) << "pictures/kinds/kinds.tsv";
}

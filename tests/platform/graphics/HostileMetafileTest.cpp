// Metafiles made to ask for as much work as their bytes allow (fuzz/seeds/make-hostile-metafiles.py:
// clip paths and regions of many pieces reaching far beyond the picture, wide pens on long point
// runs, huge text, many fills; pictures/hostile/ at full size) and every seed of the metafile fuzz
// target, its slowest finds among them: each plays in at most 25 times the processor time the
// genuine metafiles among the seeds take together (measured in the same run, so that a busy machine
// or the sanitizers slow both alike; some 25 ms on a quiet machine without them, the worst hostile
// file 6-7 times that, and more on a busy one, where its large surfaces wait on memory that the
// small genuine plays find in the cache) and within 100 MB. 25 times is what the fuzz targets allow
// an input against their median seed.
//
// Each file is played in a child process, which measures the processor time and memory of the plays
// (ChildCost.h).
#include <gtest/gtest.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/Metafile.h"
#include "platform/graphics/SurfaceDC.h"
#include "ChildCost.h"


namespace {

using childcost::Cost;
using childcost::CostInChild;

// The fuzz target's plays (a small surface, stretched and mirrored) and one at the picture's own
// size, up to 1024 pixels a side.
void PlayAsEverywhere(const std::vector<unsigned char>& bytes) {
  gfx::Metafile mf;
  std::string error;
  if (!mf.Load(bytes.data(), bytes.size(), error)) return;
  auto play = [&](int w, int h, RECT dest) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    HDC dc = CreateSurfaceDC(s, POINT(0, 0), nullptr);
    mf.Play(dc, dest);
    DestroySurfaceDC(dc);
    cairo_surface_destroy(s);
  };
  play(48, 40, RECT(2, 2, 46, 38));
  play(48, 40, RECT(40, 30, 5, 5));
  const int w = std::clamp(mf.Width(), 1, 1024), h = std::clamp(mf.Height(), 1, 1024);
  play(w, h, RECT(0, 0, w, h));
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(HostileMetafiles, EachPlaysIn25TimesTheGenuineFilesAnd100Mb) {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  const std::filesystem::path root(src ? src : ".");
  std::vector<std::filesystem::path> files;
  for (const char* dir : {"tests/platform/graphics/pictures/hostile", "fuzz/seeds/fuzz_metafile_play"}) {
    std::vector<std::filesystem::path> here;
    for (const auto& e : std::filesystem::directory_iterator(root / dir)) here.push_back(e.path());
    const auto hostile = std::count_if(here.begin(), here.end(), [](const auto& p) {
      return p.filename().string().rfind("hostile-", 0) == 0;
    });
    EXPECT_GE(hostile, 15) << "the hostile files are missing from " << dir;
    std::sort(here.begin(), here.end());
    files.insert(files.end(), here.begin(), here.end());
  }
  // The genuine ones: every seed that is no one's worst case (hostile, fuzz or huge in its name).
  std::vector<std::vector<unsigned char>> genuine;
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    if (file.parent_path().filename() == "fuzz_metafile_play" && name.find("hostile") == std::string::npos &&
        name.find("fuzz") == std::string::npos && name.find("huge") == std::string::npos)
      genuine.push_back(ReadFile(file));
  }
  ASSERT_GE(genuine.size(), 15u);
  // Measured again before every eighth file: the machine's load may change during the run, and
  // measuring before each file cost the sanitized run minutes. The median of three plays: one play of
  // the genuine files is some 25 ms on a quiet machine without the sanitizers, and one alone varied
  // by half there, which on a busy machine put a hostile file over a bound measured low.
  auto genuineSeconds = [&] {
    double s[3];
    for (double& one : s)
      one = CostInChild([&] {
              for (const auto& bytes : genuine) PlayAsEverywhere(bytes);
            },
                        60)
                .seconds;
    std::sort(std::begin(s), std::end(s));
    return s[1];
  };
  double bound = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::filesystem::path& file = files[i];
    const std::vector<unsigned char> bytes = ReadFile(file);
    if (i % 8 == 0) bound = 25 * genuineSeconds();
    const Cost c = CostInChild([&] { PlayAsEverywhere(bytes); }, 60);
    const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
    std::printf("%-56s %8zu bytes  %6.3f s (%.2f of its bound)  %7.1f MB\n", name.c_str(), bytes.size(), c.seconds,
                c.seconds / bound, c.megabytes);
    if (c.seconds < 0) {
      ADD_FAILURE() << name << ": the play crashed or took 60 s of processor time";
      continue;
    }
    EXPECT_GT(bound, 0) << "the genuine files crashed";
    EXPECT_LT(c.seconds, bound) << name;
    EXPECT_LT(c.megabytes, 100) << name;
  }
}

// The measure itself: memory the work takes shows, and memory the parent had does not.
TEST(HostileMetafiles, TheChildsMeasureSeesWhatTheWorkTakes) {
  std::vector<char> parentOwn(64 << 20, 1);
  const Cost idle = CostInChild([] {});
  const Cost busy = CostInChild([] {
    std::vector<char> v(48 << 20);
    for (std::size_t i = 0; i < v.size(); i += 4096) v[i] = char(i);
    volatile char sink = v[v.size() / 2];
    (void)sink;
  });
  EXPECT_LT(idle.megabytes, 8) << "the parent's 64 MB are not the child's";
  EXPECT_GT(busy.megabytes, 44);
  EXPECT_LT(busy.megabytes, 60);
  EXPECT_GE(idle.seconds, 0);
}

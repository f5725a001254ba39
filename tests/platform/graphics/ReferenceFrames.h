#pragma once
// How Pillow and ImageMagick show a picture of tests/platform/graphics/pictures, frame by frame
// (pictures/reference-frames.py runs both), for a test to compare with where the two agree.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ShellOutput.h"

namespace fixtures {

struct ReferenceFrames {
  int width = 0, height = 0;
  // Per frame: hundredths of a second where both give the same, else -1.
  std::vector<int> delays;
  // Per frame, width * height pixels 0xAARRGGBB (transparent: 0) as Pillow shows them, and whether
  // ImageMagick shows the same.
  std::vector<std::vector<std::uint32_t>> pixels;
  std::vector<std::vector<bool>> agreed;
  std::string error;  // why there is nothing
  int Frames() const { return int(pixels.size()); }
};

// `name`: a file of the pictures folder.
inline ReferenceFrames ReferenceFramesOf(const std::string& name) {
  ReferenceFrames r;
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  const std::string folder = std::string(src ? src : ".") + "/tests/platform/graphics/pictures/";
  int status = 0;
  const std::string out =
      ShellOutput("/usr/bin/python3 -W ignore '" + folder + "reference-frames.py' '" + folder + name + "'", &status);
  const std::size_t eol = out.find('\n');
  if (status != 0 || eol == std::string::npos) {
    r.error = "reference-frames.py failed (python3-pil and imagemagick installed?): " + out.substr(0, 200);
    return r;
  }
  std::istringstream head(out.substr(0, eol));
  int frames = 0;
  head >> r.width >> r.height >> frames;
  r.delays.resize(std::size_t(std::max(0, frames)));
  for (int& d : r.delays) head >> d;
  const std::size_t size = std::size_t(r.width) * std::size_t(r.height);
  if (!head || out.size() - eol - 1 != size * 5 * r.delays.size()) {
    r.error = "reference-frames.py wrote " + std::to_string(out.size()) + " bytes unlike its header";
    return r;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(out.data()) + eol + 1;
  for (int f = 0; f < frames; ++f) {
    std::vector<std::uint32_t> px(size);
    std::vector<bool> same(size);
    for (std::size_t i = 0; i < size; ++i, p += 5) {
      px[i] = p[3] ? (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2] : 0;
      same[i] = p[4] != 0;
    }
    r.pixels.push_back(std::move(px));
    r.agreed.push_back(std::move(same));
  }
  return r;
}

}  // namespace fixtures

#pragma once
// The animations the animation benchmark plays, written at run time (deterministic): a long one,
// 1024 frames of 256 x 256, bands drifting down and a disc circling over them, every frame changing
// the whole screen, and the same 3,000 frames long; a large one, 64 frames of 1024 x 1024, a
// background of another colour each frame and blocks moving over it; and a one-frame GIF of each
// one's first frame. Frames are 40 ms,
// full-screen, 8-bit over one global colour table, LZW coded as GIF encoders code them (the table
// grown to 4096 codes, then cleared).
#include <string>
#include <vector>

namespace benchanim {

// A GIF of `frames` frames of the long (`large` false) or the large animation.
std::vector<unsigned char> Animation(bool large, int frames);

// The five files, written into a scratch folder removed at the end.
class TFiles {
 public:
  TFiles();
  ~TFiles();
  TFiles(const TFiles&) = delete;
  TFiles& operator=(const TFiles&) = delete;
  bool Ok() const { return ok_; }
  std::string LongAnimation() const { return dir_ + "/gif-long-1024-frames-256x256.gif"; }
  std::string LongOneFrame() const { return dir_ + "/gif-long-1-frame-256x256.gif"; }
  std::string LongerAnimation() const { return dir_ + "/gif-long-3000-frames-256x256.gif"; }
  std::string LargeAnimation() const { return dir_ + "/gif-large-64-frames-1024x1024.gif"; }
  std::string LargeOneFrame() const { return dir_ + "/gif-large-1-frame-1024x1024.gif"; }

 private:
  std::string dir_;
  bool ok_ = false;
};

}  // namespace benchanim

// Animated GIFs as the picture store shows them (THTMLPicture), each beside a one-frame GIF of the
// same screen (its first frame alone): loading to show the first frame (the load and a draw at
// natural size), and stepping through the frames in turn, each drawn, round and round. A long
// animation (1024 frames of 256 x 256) and a large one (64 frames of 1024 x 1024), written at the
// start (BenchAnimations.h), and the 64 frames of 1024 x 1024 found by a user, kept as a seed of the
// decoder's fuzz target. peak_mb: what the process's resident memory grew by at most over one load
// and draw (or one round of steps); slowest_step_ms: the slowest step of the round;
// frame_delay_ms: how long the animation shows a frame.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchAnimations.h"

#include "tests/PeakMemory.h"
#include "widgets/drawing/HTMLPicture.h"

namespace {

// An animation and the one-frame GIF of its screen.
struct Pair {
  const char* name;
  std::string animation, oneFrame;
};

std::string SourcePath(const char* file) { return std::string(RK4T_SOURCE_DIR) + "/" + file; }

const std::vector<Pair>& Pairs() {
  static const benchanim::TFiles files;
  static const std::vector<Pair> pairs = {
      {"long", files.LongAnimation(), files.LongOneFrame()},
      {"large", files.LargeAnimation(), files.LargeOneFrame()},
      {"found", SourcePath("fuzz/seeds/fuzz_image_decode/gif-64-full-frames-1024x1024-170KB.gif"),
       SourcePath("fuzz/seeds/fuzz_image_decode/gif-genuine-1-frame-1024x1024.gif")},
  };
  return pairs;
}

// A bitmap of the picture's screen to draw it on.
TBitmap& Target(int width, int height) {
  static TBitmap target;
  if (target.Width() != width || target.Height() != height) target.SetSize(width, height);
  return target;
}

// The picture loaded from its file, as mini-HTML loads a "FILE://" source, and its first frame
// drawn.
void LoadAndShow(const std::string& path, THTMLPicture& picture) {
  picture.LoadFromFile(path);
  TBitmap& target = Target(picture.GetMaxWidth(), picture.GetMaxHeight());
  picture.Draw(target.Canvas(), TRect(0, 0, target.Width(), target.Height()));
}

std::string Label(const Pair& pair, const std::string& path, int frames) {
  return std::string(pair.name) + ": " + path.substr(path.rfind('/') + 1) + ", " +
         std::to_string(std::filesystem::file_size(path)) + " bytes, " + std::to_string(frames) + " frames";
}

// The frames of a GIF as the picture shows them (the frame markers count only frames with a
// control extension, which a one-frame GIF may lack).
int Frames(THTMLPicture& picture) { return std::max(1, picture.GetFrameCount()); }

// Arg 0: the pair; arg 1: the animation (0) or its one-frame GIF (1).
void BM_AnimationLoadToFirstFrame(benchmark::State& state) {
  const Pair& pair = Pairs()[std::size_t(state.range(0))];
  const std::string& path = state.range(1) ? pair.oneFrame : pair.animation;
  double peak = 0;
  int frames = 0;
  {
    const TPeakMemory growth;
    THTMLPicture picture;
    LoadAndShow(path, picture);
    if (!picture.HasImage()) {
      state.SkipWithError("picture missing");
      return;
    }
    frames = Frames(picture);
    peak = double(growth.GrowthBytes()) / (1 << 20);
  }
  for (auto _ : state) {
    THTMLPicture picture;
    LoadAndShow(path, picture);
    benchmark::DoNotOptimize(picture.GetFrameCount());
  }
  state.counters["peak_mb"] = peak;
  state.SetLabel(Label(pair, path, frames));
}
BENCHMARK(BM_AnimationLoadToFirstFrame)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Arg 0: the pair. Each iteration shows the next frame (after the last, the first) and draws it.
void BM_AnimationStep(benchmark::State& state) {
  const Pair& pair = Pairs()[std::size_t(state.range(0))];
  THTMLPicture picture;
  LoadAndShow(pair.animation, picture);
  if (!picture.HasImage()) {
    state.SkipWithError("picture missing");
    return;
  }
  const int frames = Frames(picture);
  TBitmap& target = Target(picture.GetMaxWidth(), picture.GetMaxHeight());
  auto step = [&] {
    picture.FrameNext();
    picture.SetFrame(picture.GetFrame());
    picture.Draw(target.Canvas(), TRect(0, 0, target.Width(), target.Height()));
  };
  // One round first: its slowest step and what the round made the process grow by.
  double slowest = 0, peak = 0;
  {
    const TPeakMemory growth;
    for (int k = 0; k < frames; ++k) {
      const auto start = std::chrono::steady_clock::now();
      step();
      slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    peak = double(growth.GrowthBytes()) / (1 << 20);
  }
  for (auto _ : state) step();
  state.counters["slowest_step_ms"] = slowest;
  state.counters["frame_delay_ms"] = picture.GetFrameTime(1) * 10;
  state.counters["peak_mb"] = peak;
  state.SetLabel(Label(pair, pair.animation, frames));
}
BENCHMARK(BM_AnimationStep)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Large buffers from the heap, and kept there when freed, as the allocator settles to in a program
  // after its first pictures: a case costs the same whatever ran before it (left to itself, the
  // allocator maps and faults in fresh pages for each picture until a larger one has been freed).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

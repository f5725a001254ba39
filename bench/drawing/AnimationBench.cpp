// Animated GIFs as the picture store shows them (THTMLPicture), each beside a one-frame GIF of the
// same screen (its first frame alone): loading to show the first frame (the load and a draw at
// natural size; its ratio to the one-frame GIF's in the same run), and stepping through the frames
// in turn, each drawn, round and round. A long animation (1024 frames of 256 x 256) and a large one
// (64 frames of 1024 x 1024), written at the start (BenchAnimations.h), and the 64 frames of
// 1024 x 1024 found by a user, kept as a seed of the decoder's fuzz target. peak_mb: what the
// process's resident memory grew by at most over one load and draw (or one round of steps);
// slowest_step_ms: the slowest step of the round; frame_delay_ms: how long the animation shows a
// frame.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchAnimations.h"
#include "bench/Baseline.h"

#include "tests/PeakMemory.h"
#include "widgets/drawing/HTMLPicture.h"

namespace {

// An animation and the one-frame GIF of its screen.
struct Pair {
  const char* name;
  std::string animation, oneFrame;
};

std::string SourcePath(const char* file) { return std::string(RK4T_SOURCE_DIR) + "/" + file; }

const benchanim::TFiles& Files() {
  static const benchanim::TFiles files;
  return files;
}

const std::vector<Pair>& Pairs() {
  static const std::vector<Pair> pairs = {
      {"long", Files().LongAnimation(), Files().LongOneFrame()},
      {"large", Files().LargeAnimation(), Files().LargeOneFrame()},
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
// drawn; false, the benchmark skipped, when there is no picture.
bool LoadAndShow(const std::string& path, THTMLPicture& picture, benchmark::State& state) {
  picture.LoadFromFile(path);
  TBitmap& target = Target(picture.GetMaxWidth(), picture.GetMaxHeight());
  picture.Draw(target.Canvas(), TRect(0, 0, target.Width(), target.Height()));
  if (!picture.HasImage()) state.SkipWithError("picture missing");
  return picture.HasImage();
}

std::string Label(const Pair& pair, const std::string& path, int frames) {
  return std::string(pair.name) + ": " + path.substr(path.rfind('/') + 1) + ", " +
         std::to_string(std::filesystem::file_size(path)) + " bytes, " + std::to_string(frames) + " frames";
}

// The frames of a GIF as the picture shows them (the frame markers count only frames with a
// control extension, which a one-frame GIF may lack).
int Frames(THTMLPicture& picture) { return std::max(1, picture.GetFrameCount()); }

// Arg 0: the pair: the animation is the work, its one-frame GIF loaded and shown beside it in the
// same run the baseline (the goal: a ratio under 5, and peak_mb under twice one_frame_peak_mb).
void BM_AnimationLoadToFirstFrame(benchmark::State& state) {
  const Pair& pair = Pairs()[std::size_t(state.range(0))];
  auto peakOf = [&](const std::string& path, int& frames) {
    const TPeakMemory growth;
    THTMLPicture picture;
    if (!LoadAndShow(path, picture, state)) return -1.0;
    frames = Frames(picture);
    return double(growth.GrowthBytes()) / (1 << 20);
  };
  // The animation first: memory the process keeps after it can only lower the one frame's figure.
  int frames = 0, oneFrames = 0;
  const double peak = peakOf(pair.animation, frames), onePeak = peakOf(pair.oneFrame, oneFrames);
  if (peak < 0 || onePeak < 0) return;
  auto show = [&](const std::string& path) {
    THTMLPicture picture;
    LoadAndShow(path, picture, state);
    benchmark::DoNotOptimize(picture.GetFrameCount());
  };
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] { show(pair.animation); });
    base.Base(state, [&] { show(pair.oneFrame); });
  }
  base.Report(state);
  state.counters["peak_mb"] = peak;
  state.counters["one_frame_peak_mb"] = onePeak;
  state.SetLabel(Label(pair, pair.animation, frames));
}
BENCHMARK(BM_AnimationLoadToFirstFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Arg 0: the pair. Each iteration shows the next frame (after the last, the first) and draws it.
void BM_AnimationStep(benchmark::State& state) {
  const Pair& pair = Pairs()[std::size_t(state.range(0))];
  THTMLPicture picture;
  if (!LoadAndShow(pair.animation, picture, state)) return;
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

// A step back and a jump far off on the 3,000-frame animation, against a step in turn, once it
// has been played round (a picture keeps a screen every 64 frames as it plays). Arg 0: a step back
// from the frame shown (after the first, the last), drawn; 1: from a frame in the first 1,000 to
// one 1,500 to 2,000 frames ahead, drawn (the frame it starts from is set outside the timing); 2:
// from one of the last 1,000 frames back to one 1,500 to 2,000 frames before it. step_ms: a step in
// turn, as BM_AnimationStep takes it; ratio_to_step: an iteration against it; first_jump_ms: the
// first jump to the last frame of a picture just loaded (nothing played yet: every frame
// composed); mem_ratio: what the process grew by at most, from the load through a round in turn and
// the timed iterations, against the file and one screen; limit_ratio:
// twice the file, one screen and 8 MB against the same.
void BM_AnimationStepBackAndJump(benchmark::State& state) {
  const std::string path = Files().LongerAnimation();
  const int kind = int(state.range(0));
  double firstJump = 0;
  {
    THTMLPicture fresh;
    if (!LoadAndShow(path, fresh, state)) return;
    const auto start = std::chrono::steady_clock::now();
    fresh.SetFrame(fresh.GetFrameCount());
    firstJump = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  const TPeakMemory growth;
  THTMLPicture picture;
  if (!LoadAndShow(path, picture, state)) return;
  const int frames = Frames(picture);
  TBitmap& target = Target(picture.GetMaxWidth(), picture.GetMaxHeight());
  auto show = [&](int frame) {
    picture.SetFrame(frame);
    picture.Draw(target.Canvas(), TRect(0, 0, target.Width(), target.Height()));
  };
  // A round in turn, timed: the step the others are set against.
  const auto start = std::chrono::steady_clock::now();
  for (int n = 2; n <= frames; ++n) show(n);
  show(1);
  const double stepMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
  std::uint32_t seed = 1;
  auto next = [&](int least, int span) {
    seed = seed * 1103515245u + 12345u;
    return least + int((seed >> 8) % std::uint32_t(span));
  };
  int iterations = 0;
  const auto timed = std::chrono::steady_clock::now();
  double paused = 0;
  for (auto _ : state) {
    if (kind == 0) {
      show(picture.GetFrame() > 1 ? picture.GetFrame() - 1 : frames);
    } else {
      const int from = kind == 1 ? next(1, 1000) : next(frames - 999, 1000);
      const int to = kind == 1 ? from + next(1500, 500) : from - next(1500, 500);
      state.PauseTiming();
      const auto pause = std::chrono::steady_clock::now();
      show(from);
      paused += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pause).count();
      state.ResumeTiming();
      show(to);
    }
    ++iterations;
  }
  const double iterationMs =
      (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - timed).count() - paused) /
      std::max(1, iterations);
  const double fileMb = double(std::filesystem::file_size(path)) / (1 << 20);
  const double screenMb = double(picture.GetMaxWidth()) * picture.GetMaxHeight() * 4 / (1 << 20);
  state.counters["step_ms"] = stepMs;
  state.counters["ratio_to_step"] = iterationMs / stepMs;
  state.counters["first_jump_ms"] = firstJump;
  state.counters["mem_ratio"] = double(growth.GrowthBytes()) / (1 << 20) / (fileMb + screenMb);
  state.counters["limit_ratio"] = (2 * fileMb + screenMb + 8) / (fileMb + screenMb);
  static const char* const kKinds[] = {"a step back", "a jump 1,500 to 2,000 frames ahead",
                                       "a jump 1,500 to 2,000 frames back"};
  state.SetLabel(std::string(kKinds[kind]) + "; " + path.substr(path.rfind('/') + 1) + ", " +
                 std::to_string(std::filesystem::file_size(path)) + " bytes, " + std::to_string(frames) + " frames");
}
BENCHMARK(BM_AnimationStepBackAndJump)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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

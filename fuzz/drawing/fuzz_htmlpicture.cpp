// Mini-HTML pictures from arbitrary bytes: loading, GIF frame counts and times, the first frames,
// the last and a step back from it, the animation clock and drawing. Raising the picture's own
// exception is fine; crashes, hangs and leaks are not.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzPictures.h"
#include "widgets/drawing/HTMLPicture.h"

namespace {

// Pixels counted and capped (fuzz/FuzzPictures.h).
[[maybe_unused]] const bool kPictureTarget = fuzzpictures::SetUp();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  THTMLPicture p;
  TMemoryStream bytes;
  if (size) bytes.WriteBuffer(data, int(size));
  try {
    p.LoadFromStream(&bytes);
  } catch (const Exception&) {
  }
  const int frames = p.GetFrameCount();
  for (int n = 0; n <= frames + 1 && n < 8; ++n) p.GetFrameTime(n);
  static TBitmap* canvas = [] {
    auto* b = new TBitmap;
    b->SetSize(32, 32);
    return b;
  }();
  for (int n = 1; n <= frames + 1 && n < 6; ++n) {
    try {
      p.SetFrame(n);
      p.Draw(canvas->Canvas(), TRect(0, 0, 32, 32));
      p.SetStretch(!p.GetStretch());
      p.Draw(canvas->Canvas(), TRect(1, 2, 20, 9));
    } catch (const Exception&) {
    }
  }
  try {
    // The last frame and a step back from it.
    if (frames > 1) {
      p.SetFrame(frames);
      p.SetFrame(frames - 1);
    }
    p.SetFrame(1);
    for (int i = 0; i < 20; ++i) p.Step();
  } catch (const Exception&) {
  }
  if (p.HasImage() && (p.GetWidth() < 0 || p.GetMaxWidth() < 0)) __builtin_trap();
  return 0;
}

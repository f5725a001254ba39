// Mini-HTML pictures from arbitrary bytes: loading, GIF frame markers and times, every frame, the
// animation clock and drawing. Raising the picture's own exception is fine; crashes, hangs and
// leaks are not.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCost.h"
#include "platform/graphics/ImageCodecInternal.h"
#include "widgets/drawing/HTMLPicture.h"

namespace {

// What an input may cost grows with the pixels it decoded (fuzz/FuzzCost.cpp).
[[maybe_unused]] const bool kPixelsCounted = (fuzzcost::CountPixelsWith(gfx::PixelsWritten), true);

// Huge pictures are the image decoder's own fuzzer's business; here they only slow the search. A
// GIF screen may be a desktop's (each frame shown is composed on it).
bool Small(const std::uint8_t* d, std::size_t n) {
  auto be32 = [&](std::size_t i) { return std::uint32_t(d[i]) << 24 | d[i + 1] << 16 | d[i + 2] << 8 | d[i + 3]; };
  if (n >= 10 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F') return (d[6] | d[7] << 8) * (long long)(d[8] | d[9] << 8) <= 1 << 21;
  if (n >= 24 && d[0] == 0x89 && d[1] == 'P') return std::uint64_t(be32(16)) * be32(20) <= 65536;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!Small(data, size)) return 0;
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
    p.SetFrame(1);
    for (int i = 0; i < 20; ++i) p.Step();
  } catch (const Exception&) {
  }
  if (p.HasImage() && (p.GetWidth() < 0 || p.GetMaxWidth() < 0)) __builtin_trap();
  return 0;
}

// Picture bytes of any kind through TGDIPPicture: load, measure, draw scaled, stream back. The
// bytes must come back unchanged and nothing may raise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/Gdi.h"
#include "widgets/drawing/GDIPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream in;
  if (size) in.WriteBuffer(data, int(size));
  TGDIPPicture pic;
  pic.LoadFromStream(&in);
  pic.GetImageSizes();
  if (pic.Width() < 0 || pic.Height() < 0) std::abort();
  static TBitmap* target = [] {
    auto* b = new TBitmap;
    b->SetSize(24, 24);
    return b;
  }();
  target->Canvas()->StretchDraw(TRect(0, 0, 24, 24), &pic);
  target->Canvas()->Draw(2, 2, &pic);
  TMemoryStream out;
  pic.WriteData(&out);
  if (std::size_t(out.Size()) != size || (size && std::memcmp(out.Memory(), data, size) != 0)) std::abort();
  return 0;
}

// Picture bytes of any kind through TGDIPPicture: load or read, measure, draw scaled or at its own
// size, stream back. The bytes must come back unchanged and nothing may raise.
//
// The picture keeps no decoded image, so every measure and every draw decodes the bytes again: each
// input takes one of the three ways in, by its length, and is decoded once (a BMP twice when drawn,
// as its draw always does). Every way stays reachable from every picture by a byte more or less.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzPictures.h"
#include "platform/graphics/Gdi.h"
#include "widgets/drawing/GDIPicture.h"

// Pixels counted and capped (fuzz/FuzzPictures.h).
[[maybe_unused]] static const bool kPictureTarget = fuzzpictures::SetUp();

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream in;
  if (size) in.WriteBuffer(data, int(size));
  in.SetPosition(0);
  static TBitmap* target = [] {
    auto* b = new TBitmap;
    b->SetSize(24, 24);
    return b;
  }();
  TGDIPPicture pic;
  switch (size % 3) {
    case 0:  // as a program loads it: copied and measured
      pic.LoadFromStream(&in);
      break;
    case 1:  // as a form reads it, then drawn scaled, which measures it too
      pic.ReadData(&in);
      target->Canvas()->StretchDraw(TRect(0, 0, 24, 24), &pic);
      break;
    default:  // as a form reads it, drawn at its own size before any measure: the draw measures it
      pic.ReadData(&in);
      target->Canvas()->Draw(2, 2, &pic);
      break;
  }
  if (pic.Width() < 0 || pic.Height() < 0) std::abort();
  TMemoryStream out;
  pic.WriteData(&out);
  if (std::size_t(out.Size()) != size || (size && std::memcmp(out.Memory(), data, size) != 0)) std::abort();
  return 0;
}

// Metafile loading and playing of arbitrary bytes: any outcome but a crash, a hang or a leak is
// fine. Every loaded file is played onto a small surface, stretched and at a mirrored destination.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics/Metafile.h"
#include "platform/graphics/SurfaceDC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An eighth of the product's budgets: hostile inputs spend them, and reach the same refusals, at
  // an eighth of the cost (at the product's, a grown corpus of them ran at a few inputs a second).
  gfx::PlayLimits() = {250'000, 1LL << 21};
  gfx::Metafile mf;
  std::string error;
  if (!mf.Load(data, size, error)) return 0;
  if (mf.Width() <= 0 || mf.Height() <= 0) __builtin_trap();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 40);
  HDC dc = CreateSurfaceDC(s, POINT(0, 0), nullptr);
  mf.Play(dc, RECT(2, 2, 46, 38));
  mf.Play(dc, RECT(40, 30, 5, 5));
  DestroySurfaceDC(dc);
  cairo_surface_destroy(s);
  return 0;
}

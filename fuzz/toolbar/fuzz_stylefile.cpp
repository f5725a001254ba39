// Bytes as the property block of a toolbar style file. A block is either refused with "Corrupt
// file" and leaves the styler exactly as it was, or taken with every value in its range; what a
// styler then writes reads back to the same block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "widgets/toolbar/styling/AdvToolBarStyler.h"
#include "widgets/toolbar/styling/ToolBarStyleFile.h"

namespace {
AnsiString BlockOf(TCustomAdvToolBarStyler& s) {
  AnsiString text;
  s.SavePropToFile(text);
  return text;
}
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TCustomAdvToolBarStyler styler(nullptr);
  const AnsiString before = BlockOf(styler);
  TStyleFileReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    styler.LoadPropFromFile(reader);
  } catch (const Exception& e) {
    if (std::string_view(e.what()) != "Corrupt file" || BlockOf(styler) != before) std::abort();
    return 0;
  }
  if (!InRange(styler.GetColor()->GetSteps(), 1, 256) || !InRange(styler.GetPageAppearance()->GetSteps(), 1, 256) ||
      !InRange(styler.GetFloatingWindowBorderWidth(), 0, 32) || !InRange(styler.GetFont()->GetSize(), 1, 200))
    std::abort();
  const AnsiString written = BlockOf(styler);
  TCustomAdvToolBarStyler again(nullptr);
  TStyleFileReader back(written);
  again.LoadPropFromFile(back);
  if (BlockOf(again) != written) std::abort();
  return 0;
}

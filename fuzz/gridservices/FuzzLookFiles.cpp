// Arbitrary bytes as a visual-properties file and as a print settings INI file: the look file is
// taken whole or refused with the conversion error and no look changed; the print settings always
// load, with every enumeration inside its range.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "platform/rtl/Files.h"
#include "widgets/grid/AdvGrid.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kLook = FuzzScratchFile("fuzz_lookfile", ".txt");
const std::string kBefore = kLook + ".before";
const std::string kAfter = kLook + ".after";
const std::string kPrint = FuzzScratchFile("fuzz_printsettings", ".ini");

void Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TAdvStringGrid g(nullptr);
  Write(kLook, data, size);
  g.SaveVisualProps(kBefore);
  try {
    g.LoadVisualProps(kLook);
  } catch (const EConvertError&) {
    g.SaveVisualProps(kAfter);
    Require(ReadFileBytes(kAfter) == ReadFileBytes(kBefore));
  }
  Write(kPrint, data, size);
  g.LoadPrintSettings(kPrint, "Print");
  TPrintSettings* p = g.GetPrintSettings();
  Require(p->GetBorders() >= pbNoborder && p->GetBorders() <= pbCustom);
  Require(p->GetBorderStyle() >= psSolid && p->GetBorderStyle() <= psInsideFrame);
  Require(p->GetDate() >= ppNone && p->GetDate() <= ppBottomCenter);
  Require(p->GetFitToPage() >= fpNever && p->GetFitToPage() <= fpCustom);
  Require(p->GetOrientation() == poPortrait || p->GetOrientation() == poLandscape);
  return 0;
}

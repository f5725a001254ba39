// Arbitrary bytes as an XML file read in element or attribute mode: only the reader's own
// messages come out, the grid stays within its limits and is not left busy.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "widgets/grid/AdvGrid.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_xml", ".xml");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::ofstream(kName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
  TAdvStringGrid g(nullptr);
  g.SetExportFixedCells(data[0] & 1);
  try {
    g.LoadFromXML(kName, data[0] & 2);
  } catch (const Exception& e) {
    Require(e.Message().rfind("XMLDOM Parsing error ", 0) == 0);
  }
  Require(g.ColCount() >= 1 && g.ColCount() <= 65536 && g.RowCount() >= 1 && g.RowCount() <= 10000000);
  return 0;
}

// A rich-text document (after a first line naming the bookmark) that the grid appends its table to as
// a .doc: the result still holds the table's cell, or the writer's own message comes out and the file
// is left as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "widgets/grid/AdvGrid.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_rtfdoc", ".doc");
std::string ReadBack() {
  std::ifstream in(kName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t line = std::min(text.find('\n'), text.size());
  const std::string document = line < text.size() ? text.substr(line + 1) : std::string();
  std::ofstream(kName, std::ios::binary | std::ios::trunc) << document;
  static TAdvStringGrid grid(nullptr);
  static const TGridShape shape = TGridShape::Of(grid);
  TAdvStringGrid& g = ResetGrid(grid, shape);
  g.SetCellEx(1, 1, "FUZZCELL");
  try {
    g.AppendToDoc(kName, text.substr(0, line));
    Require(ReadBack().find("FUZZCELL") != std::string::npos);
  } catch (const EAdvGridError& e) {
    Require(e.Message().rfind("Cannot Create file ", 0) == 0);
    Require(ReadBack() == document);
  }
  return 0;
}

// A document's main part (after a first line naming the bookmark) that the grid appends its table to:
// the result is still a package whose main part holds the table, or the writer's own message.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_docx", ".docx");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  office::Limits().MaxPartBytes = 1 << 20;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t line = std::min(text.find('\n'), text.size());
  std::remove(kName.c_str());
  WriteStoredZip(kName, {{"_rels/.rels",
                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
                         {"word/document.xml", line < text.size() ? text.substr(line + 1) : std::string()}});
  static TAdvStringGrid grid(nullptr);
  static const TGridShape shape = TGridShape::Of(grid);
  TAdvStringGrid& g = ResetGrid(grid, shape);
  g.SetCellEx(1, 1, "FUZZCELL");
  try {
    g.AppendToDoc(kName, text.substr(0, line));
    office::TZipReader back(kName);
    Require(back.Read("word/document.xml").find("FUZZCELL") != std::string::npos);
  } catch (const EAdvGridError& e) {
    Require(e.Message().rfind("Cannot Create file ", 0) == 0);
  }
  return 0;
}

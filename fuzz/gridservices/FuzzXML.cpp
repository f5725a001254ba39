// Arbitrary bytes as an XML file read in element or attribute mode: only the reader's own
// messages come out (the parser's, a table past the cell bound), the grid stays within the bound,
// untouched when refused, and is not left busy. The bound is kept small so that inputs reach it.
// Every text a load gave (wide cells too: the reader makes one of a text windows-1251 lacks a
// character of), saved to XML in one record, reads back as the writer took it, but for the texts the
// format cannot tell from its own escapes: two double quotes alone and ones with "$amp"; the same
// texts as the names of the fields, the record and the list come back as the header row's names.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "platform/rtl/StringList.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_xml", ".xml");
const std::string kAgain = kName + ".again";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::ofstream(kName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
  office::Limits().MaxCells = 4096;
  // One grid for every input, put back to its first shape before each (building one costs more than
  // most reads).
  static TAdvStringGrid grid(nullptr);
  static const TGridShape shape = TGridShape::Of(grid);
  TAdvStringGrid& g = ResetGrid(grid, shape);
  g.SetExportFixedCells(data[0] & 1);
  g.SetCellEx(1, 1, "before");
  const int cols = g.ColCount(), rows = g.RowCount();
  try {
    g.LoadFromXML(kName, data[0] & 2);
  } catch (const Exception& e) {
    Require(e.Message().rfind("XMLDOM Parsing error ", 0) == 0 || e.Message().rfind("Cannot read file " + kName + ": ", 0) == 0);
    Require(g.ColCount() == cols && g.RowCount() == rows && g.GetCellEx(1, 1) == "before");
    Require(!g.GetFileLoading());
    return 0;
  }
  Require(!g.GetFileLoading());
  Require(g.ColCount() >= 1 && g.RowCount() >= 1 && gridfile::FitsFileBounds(g.ColCount(), g.RowCount()));
  std::vector<AnsiString> texts;
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c)
      if (const AnsiString t = g.GetCellEx(c, r); !t.empty()) texts.push_back(t);
  if (texts.empty()) return 0;
  static TAdvStringGrid one(nullptr), back(nullptr);
  const int n = static_cast<int>(texts.size());
  TAdvStringGrid& k = ResetGrid(one, {n, 1, 0, 0});
  // The texts are the names of their fields, the list's and the record's too: any text goes as a name.
  TStringList names;
  for (int c = 0; c < n; ++c) {
    k.SetCellEx(c, 0, texts[static_cast<std::size_t>(c)]);
    names.Add(texts[static_cast<std::size_t>(c)]);
  }
  k.SaveToXML(kAgain, texts.front(), texts.back(), &names, true);
  // A header row for the names.
  TAdvStringGrid& h = ResetGrid(back, {1, 2, 0, 1});
  h.SetExportFixedCells(true);
  h.LoadFromXML(kAgain, false);
  Require(h.ColCount() == n && h.RowCount() == 2);
  for (int c = 0; c < n; ++c) {
    // Names come back as their characters (8-bit where the code page holds them).
    Require(h.GetCellEx(c, 0) == CellTextFromWide(CellTextToUtf16(names.Strings(c))));
    // What the writer took: rich text as its plain text, mini-HTML without its tags.
    const AnsiString t = k.SaveCell(c, 0);
    if (t == "\"\"" || office::CellTextToUtf8(t).find("$amp") != std::string::npos) continue;
    Require(h.GetCellEx(c, 1) == t);
  }
  return 0;
}

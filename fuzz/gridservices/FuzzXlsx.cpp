// A spreadsheet file read by the grid: either the bytes as they are (first byte 'P': a zip as found)
// or a package we zip from parts ("--part NAME" lines, each followed by the part's text), so that the
// XML inside is mutated directly. Only the readers' own messages come out and the bounds hold, and a
// refused file leaves the grid as it was. One grid serves every input; the file goes to memory
// where there is one. A sheet of ours is then put into the package (FuzzSheetPut.h): it reads back
// with our cells and every sheet that read before reads the same, or the file is refused with the
// writer's message and left as it was.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "fuzz/gridservices/FuzzSheetPut.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {
using sheetput::Require;
const std::string kName = FuzzScratchFile("fuzz_xlsx", ".xlsx");

void Package(const std::string& text) {
  // A package of no parts is no file at all: nothing of the last input may stay behind.
  std::remove(kName.c_str());
  std::vector<std::pair<std::string, std::string>> parts;
  std::size_t at = 0;
  while ((at = text.find("--part ", at)) != std::string::npos) {
    const std::size_t nameEnd = text.find('\n', at);
    if (nameEnd == std::string::npos) break;
    const std::size_t next = text.find("\n--part ", nameEnd);
    const std::size_t end = next == std::string::npos ? text.size() : next;
    parts.emplace_back(text.substr(at + 7, nameEnd - at - 7), text.substr(nameEnd + 1, end - nameEnd - 1));
    at = end;
  }
  WriteStoredZip(kName, parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  office::Limits().MaxPartBytes = 1 << 20;
  office::Limits().MaxCells = 100000;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 'P')
    std::ofstream(kName, std::ios::binary | std::ios::trunc) << text;
  else
    Package(text);
  static TAdvStringGrid g(nullptr);
  g.Clear();  // at the last input's size: cells beyond the counts would come back with them
  g.SetColCountEx(5);
  g.SetRowCountEx(5);
  g.SetCellEx(4, 4, "before");
  g.SetExportFixedCells(data[0] & 1);
  // What a failed load must leave as it was: the counts and the last cell of the grid before it.
  int cols = 0, rows = 0;
  AnsiString last;
  auto keep = [&] {
    cols = g.ColCount();
    rows = g.RowCount();
    last = g.GetCellEx(cols - 1, rows - 1);
  };
  try {
    keep();
    auto sheets = g.GetXLSSheets(kName);
    Require(sheets->Count() >= 1);
    g.LoadFromXLSSheet(kName, sheets->Strings(sheets->Count() - 1));
    keep();
    g.LoadFromXLS(kName);
  } catch (const EAdvGridError& e) {
    const AnsiString m = e.Message();
    if (m.rfind("Cannot read file ", 0) != 0) {
      std::fprintf(stderr, "unexpected message: %s\n", m.c_str());
      std::abort();
    }
    Require(g.ColCount() == cols && g.RowCount() == rows && g.GetCellEx(cols - 1, rows - 1) == last);
  }
  Require(g.ColCount() >= 1 && g.ColCount() <= 65536 && g.RowCount() >= 1 && g.RowCount() <= 10000000);

  // A package of no parts made no file, and a compound file is put into as an Excel 97-2003 one
  // (fuzz_xls).
  const std::string bytes = data[0] == 'P' ? text : sheetput::FileBytes(kName);
  if (bytes.empty() || bytes.rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0) == 0) return 0;
  sheetput::PutOurs(kName, bytes, [](const std::string& Name) { return office::OpenXlsx(Name); });
  return 0;
}

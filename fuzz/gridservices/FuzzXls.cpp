// Arbitrary bytes as an Excel 97-2003 file: only the reader's own messages come out and the grid
// stays within its bounds. A sheet of ours is then put into the same file: it reads back with our
// cell and every sheet that read before reads the same (ours in place of the first of its name, letter
// case aside, which keeps that name; or after them), or the file is refused with the writer's message
// and left as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "platform/rtl/CodePage.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_xls", ".xls");

struct TSheetCells {
  AnsiString Name;
  std::optional<std::string> Cells;  // row, column, kind, text and number bits of each; none: it does not read
};

// Every worksheet of the file as our reader gives it, in order.
std::vector<TSheetCells> Contents() {
  std::vector<TSheetCells> out;
  auto reader = office::OpenXls(kName);
  const std::vector<AnsiString> names = reader->SheetNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    TSheetCells& s = out.emplace_back();
    s.Name = names[i];
    try {
      std::string cells;
      reader->ReadSheet(static_cast<int>(i)).ForEach([&](int Row, int Col, const office::TSheetValue& v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v.Number, 8);
        cells += std::to_string(Row) + "," + std::to_string(Col) + "," + std::to_string(static_cast<int>(v.Kind)) + "," +
                 std::to_string(bits) + "," + std::to_string(v.Text.size()) + ":" + v.Text + ";";
      });
      s.Cells = std::move(cells);
    } catch (const EAdvGridError&) {
    }
  }
  return out;
}

bool IsOurs(const AnsiString& Name) { return office::SameSheetName(AnsiToWide(Name), u"FUZZ"); }

// The sheets after the put, ours taken out, are the ones before (less the first of our name when ours
// took its place): same names, and the same cells where they read before.
bool KeptWhole(const std::vector<TSheetCells>& Before, std::vector<TSheetCells> After) {
  std::size_t ours = 0;
  while (ours < After.size() && !IsOurs(After[ours].Name)) ++ours;
  if (ours == After.size()) return false;
  After.erase(After.begin() + static_cast<std::ptrdiff_t>(ours));
  auto same = [&](std::size_t Skip) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < Before.size(); ++i) {
      if (i == Skip) continue;
      if (k == After.size() || After[k].Name != Before[i].Name) return false;
      if (Before[i].Cells && After[k].Cells != Before[i].Cells) return false;
      ++k;
    }
    return k == After.size();
  };
  std::size_t replaced = 0;
  while (replaced < Before.size() && !IsOurs(Before[replaced].Name)) ++replaced;
  return same(Before.size()) || (replaced < Before.size() && same(replaced));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  office::Limits().MaxCells = 100000;
  std::ofstream(kName, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  // The grids serve every input (making one costs more than most loads): the one loaded starts each
  // input at the same small size.
  static TAdvStringGrid g(nullptr);
  g.Clear();
  g.SetColCountEx(5);
  g.SetRowCountEx(5);
  std::vector<TSheetCells> before;
  try {
    auto reader = office::OpenXls(kName);
    const auto names = reader->SheetNames();
    Require(!names.empty());
    before = Contents();
    g.LoadXLSFrom(*reader, names.back());
    g.LoadXLSFrom(*reader, AnsiString());
  } catch (const EAdvGridError& e) {
    const AnsiString m = e.Message();
    Require(m.rfind("Cannot read file ", 0) == 0);
  }
  Require(g.ColCount() >= 1 && g.ColCount() <= 65536 && g.RowCount() >= 1 && g.RowCount() <= 10000000);

  static TAdvStringGrid ours(nullptr);
  ours.SetColCount(2);
  ours.SetRowCount(2);
  ours.SetExportFixedCells(true);
  ours.SetCellEx(0, 0, "A");
  ours.SetCellEx(1, 1, "FUZZCELL");
  try {
    ours.SaveToXLSSheet(kName, "FUZZ");
  } catch (const EAdvGridError& e) {
    Require(e.Message().rfind("Cannot Create file ", 0) == 0);
    std::ifstream in(kName, std::ios::binary);
    const std::string left((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Require(left == std::string(reinterpret_cast<const char*>(data), size));
    return 0;
  }
  static TAdvStringGrid back(nullptr);
  back.Clear();
  back.SetExportFixedCells(true);
  back.LoadFromXLSSheet(kName, "FUZZ");
  Require(back.GetCellEx(1, 1) == "FUZZCELL");
  // A file the reader refused before holds nothing that could be lost.
  if (!before.empty()) Require(KeptWhole(before, Contents()));
  return 0;
}

// Arbitrary bytes as a fixed-width file read by positions taken from the input: the reader raises
// nothing but its refusal of a file holding NUL (the grid untouched), sorts the positions, keeps the
// grid within its limits; the grid saves again in the fixed-width layout, which reads back to the
// texts the writer took (cut or filled to their widths; one that starts with "|\\" as a wide cell of
// its characters), and in the aligned layout, which holds no NUL either.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/GridTextFile.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_fixedtext", ".txt");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int count = data[0] % 6;
  if (size < static_cast<std::size_t>(2 + count)) return 0;
  TIntList positions(0, 0);
  for (int k = 0; k < count; ++k) positions.Add(static_cast<int>(data[2 + k]) - 20);
  const std::size_t skip = 2 + static_cast<std::size_t>(count);
  std::ofstream(kName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data) + skip, static_cast<std::streamsize>(size - skip));
  static TAdvStringGrid grid(nullptr);
  static const TGridShape shape = TGridShape::Of(grid);
  TAdvStringGrid& g = ResetGrid(grid, shape);
  g.SetMultilinecells(data[1] & 1);
  const int cols = g.ColCount(), rows = g.RowCount();
  try {
    g.LoadFromFixed(kName, &positions, data[1] & 2 ? 2 : -1, data[1] & 4);
  } catch (const EAdvGridError& e) {
    Require(e.Message() == "File contains no data or corrupt file " + kName);
    Require(g.ColCount() == cols && g.RowCount() == rows && !g.GetFileLoading());
    return 0;
  }
  for (int k = 1; k < positions.Count(); ++k) Require(positions.GetInteger(k - 1) <= positions.GetInteger(k));
  Require(g.ColCount() >= 1 && g.RowCount() >= 1 && !g.GetFileLoading());
  if (static_cast<long long>(g.ColCount()) * g.RowCount() > 5000) return 0;
  TIntList widths(0, 0);
  g.SaveToFixed(kName, &widths);
  Require(widths.Count() == g.ColCount());
  // Read back by the widths just written, untrimmed: each field is the text the writer took, its line
  // breaks as blanks, cut or filled with blanks to its width.
  TIntList fields(0, 0);
  fields.Add(1);
  for (int k = 0; k < widths.Count(); ++k) fields.Add(fields.GetInteger(k) + widths.GetInteger(k));
  static TAdvStringGrid again(nullptr);
  TAdvStringGrid& h = ResetGrid(again, shape);
  h.LoadFromFixed(kName, &fields, -1, false);
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) {
      AnsiString t = gridfile::CarriedText(g.SaveCell(c, r), gridfile::LacksNul, gridfile::TWideCells::CodePage);
      for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') t.erase(i, 1);
        if (t[i] == '\r' || t[i] == '\n') t[i] = ' ';
      }
      t.resize(static_cast<std::size_t>(widths.GetInteger(c)), ' ');
      // Read back as any outside text: one that starts with "|\\" is a wide cell of its characters.
      Require(h.GetCellEx(c, r) == CellTextFromAnsi(t));
    }
  g.SaveToASCII(kName);
  std::ifstream ascii(kName, std::ios::binary);
  for (char b; ascii.get(b);) Require(b != '\0');
  return 0;
}

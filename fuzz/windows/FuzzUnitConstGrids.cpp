// "ConnectionTable.txt" and "ConstBO.txt" of arbitrary bytes through the readers into the grids of
// the constants window. Whatever the file holds, it is taken whole or named and changes nothing:
// rows 1..8 (0..9) of the value columns all change, a connection cell to a decimal integer of a
// byte, a constants cell to a number the window's conversions read (row 8 a decimal one) that fits
// the unit's 16 bits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/NumberText.h"
#include "platform/rtl/NumConv.h"
#include "windows/ConstBO.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

TStringGrid* NewGrid(int cols, int rows) {
  auto* grid = new TStringGrid(nullptr);
  grid->SetColCount(cols);
  grid->SetRowCount(rows + 2);  // two rows past the readers' range stay untouched
  return grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TStringGrid* table = NewGrid(3, kConnectionEntries + 1);
  static TStringGrid* consts = NewGrid(2, kConstBORows);
  const AnsiString mark = "#";
  for (int row = 0; row < table->RowCount(); ++row)
    for (int col = 0; col < 3; ++col) table->SetCells(col, row, mark);
  for (int row = 0; row < consts->RowCount(); ++row)
    for (int col = 0; col < 2; ++col) consts->SetCells(col, row, mark);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool tableRead = ReadConnectionTableInto(bytes, table).empty();
  const bool constsRead = ReadConstBOInto(bytes, consts).empty();
  for (int row = 0; row < table->RowCount(); ++row) {
    const bool inRange = row >= 1 && row <= kConnectionEntries;
    Check(table->Cells(0, row) == mark);
    for (int col = 1; col < 3; ++col) {
      const AnsiString text = table->Cells(col, row);
      Integer value = 0;
      Check(inRange && tableRead ? TryStrToInt(text, value) && IntToStr(value) == text && value >= 0 && value <= 255
                                 : text == mark);
    }
  }
  for (int row = 0; row < consts->RowCount(); ++row) {
    Check(consts->Cells(0, row) == mark);
    const AnsiString text = consts->Cells(1, row);
    if (row >= kConstBORows || !constsRead) {
      Check(text == mark);
      continue;
    }
    const std::optional<Int64> wire = ConstBOWireValue(row, text);
    Check(wire && *wire >= 0 && *wire <= 65535);
  }
  return 0;
}

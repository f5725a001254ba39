// "ConnectionTable.txt" and "ConstBO.txt" of arbitrary bytes through the readers into the grids of
// the constants window. Whatever the file holds, only rows 1..8 (0..9) of the value columns change,
// a connection cell becomes a decimal integer and a constants cell a word of at most 51 characters.
#include <cstddef>
#include <cstdint>
#include <string_view>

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
  ReadConnectionTableInto(bytes, table);
  ReadConstBOInto(bytes, consts);
  for (int row = 0; row < table->RowCount(); ++row) {
    const bool inRange = row >= 1 && row <= kConnectionEntries;
    Check(table->Cells(0, row) == mark);
    for (int col = 1; col < 3; ++col) {
      const AnsiString text = table->Cells(col, row);
      Integer value = 0;
      Check(text == mark ? true : inRange && TryStrToInt(text, value) && IntToStr(value) == text);
    }
  }
  for (int row = 0; row < consts->RowCount(); ++row) {
    Check(consts->Cells(0, row) == mark);
    const AnsiString text = consts->Cells(1, row);
    Check(text == mark || (row < kConstBORows && !text.empty() && text.size() <= 51));
  }
  return 0;
}

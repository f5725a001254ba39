// An archive file of arbitrary bytes through the reader: a row per CR LF after the header, at most
// 23 cells a row, each cell one word of at most 51 characters.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/DailyArchive.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto rows = ParseArchive(bytes);
  std::size_t lineEnds = 0;
  for (std::size_t p = 0; p + 1 < size; ++p)
    if (bytes[p] == '\r' && bytes[p + 1] == '\n') {
      ++lineEnds;
      ++p;
    }
  Check(rows.size() == (lineEnds == 0 ? 0 : lineEnds - 1));
  for (const auto& row : rows) {
    Check(row.size() <= kArchiveColumns);
    for (const AnsiString& cell : row) {
      Check(cell.size() <= kArchiveWordMax);
      for (char c : cell) Check(c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f');
    }
  }
  return 0;
}

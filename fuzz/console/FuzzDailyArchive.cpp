// An archive file of arbitrary bytes through the reader: a row per line end (LF, with or without
// its CR) after the header, at most 23 cells a row, each cell one word of at most 51 characters. Then a row appended to that file:
// it lands whole after the file's bytes, on a line of its own, and reads back as the last row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/DailyArchive.h"
#include "fuzz/FuzzScratch.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckAppend(std::string_view bytes) {
  static const std::string file = FuzzScratchFile("rk4t-fuzz-archive", ".mes");
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::vector<AnsiString> cells{"14:07:09", "17", "1234,5", "1E001"};
  const AnsiString header = ArchiveLine({"T", "A"}), line = ArchiveLine(cells);
  int err = 0;
  Check(AppendArchiveLine(file, header, line, err) == TArchiveAppend::Written);
  std::ifstream in(file, std::ios::binary);
  const std::string after{std::istreambuf_iterator<char>(in), {}};
  const bool lineEnd = !bytes.empty() && bytes.back() == '\n';
  const std::string expected =
      std::string(bytes) + (bytes.empty() ? std::string(header) : lineEnd ? std::string() : std::string("\r\n")) + line;
  Check(after == expected);
  const auto rows = ParseArchive(after);
  Check(!rows.empty() && rows.back() == cells);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto rows = ParseArchive(bytes);
  const auto lineEnds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  Check(rows.size() == (lineEnds == 0 ? 0 : lineEnds - 1));
  for (const auto& row : rows) {
    Check(row.size() <= kArchiveColumns);
    for (const AnsiString& cell : row) {
      Check(cell.size() <= kArchiveWordMax);
      for (char c : cell) Check(c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f');
    }
  }
  CheckAppend(bytes);
  return 0;
}

// A calibration-table file of arbitrary bytes through the reader. Whatever the file holds, at most
// 352 lines count, row 1's level reads 0, the rows after the last line repeat it, a file the window
// takes as undamaged has lines, and the table written back and read again gives the same marker
// and points (and is undamaged).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "windows/TarTab.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TTarTableFile file = ParseTarTableFile(bytes);
  Check(file.Lines >= 0 && file.Lines <= kTarTabPoints);
  Check(!TarTableDamage(bytes).empty() || file.Lines > 0);
  if (file.Lines == 0) return 0;
  Check(file.Points[0].Level == 0);
  for (int k = file.Lines; k < kTarTabPoints; ++k)
    Check(file.Points[static_cast<std::size_t>(k)] == file.Points[static_cast<std::size_t>(file.Lines - 1)]);
  const AnsiString text = TarTableFileText(file.Marker, file.Points);
  const TTarTableFile again = ParseTarTableFile(text);
  Check(again.Lines == kTarTabPoints);
  Check(TarTableDamage(text).empty());
  Check(again.Marker == file.Marker);
  Check(again.Points == file.Points);
  const auto image = TarTabImage(file.Marker, file.Points);
  Check(image[0] == static_cast<Byte>((file.Marker >> 8) & 0xFF) && image[1] == static_cast<Byte>(file.Marker & 0xFF));
  return 0;
}

// A calibration-table file of arbitrary bytes through the reader. Whatever the file holds, it is
// read whole (352 points, row 1's level 0; a shorter table marked 100 or 1000 has its last line
// repeated to point 352, every level and volume within the unit's 16 bits) or named as damaged with
// no points, and a table read, written back and read again gives the same marker and points (and
// is undamaged).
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
  Check(TarTableDamage(bytes) == file.Damage);
  if (!file.Damage.empty()) {
    Check(file.Lines == 0 && file.Marker == 0);
    for (const TTarTabPoint& p : file.Points) Check(p == TTarTabPoint{});
    return 0;
  }
  Check(file.Lines >= 1 && file.Lines <= kTarTabPoints);
  Check(file.Lines == kTarTabPoints || file.Marker == kVolumeInTens || file.Marker == kVolumeInLitres);
  for (int k = file.Lines; k < kTarTabPoints; ++k) Check(file.Points[k] == file.Points[file.Lines - 1]);
  Check(file.Points[0].Level == 0);
  for (const TTarTabPoint& p : file.Points)
    Check(p.Level >= 0 && p.Level <= 65535 && p.Volume >= 0 && p.Volume <= 65535);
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

// A constants file of arbitrary bytes through its real reader, in a scratch working folder. Whatever
// the file holds, the reader takes it whole (every cell of its range holds the file's number, a
// finite float for the sensor constants; no other cell changes; every number fits its field on the
// unit, so none would go as its low bits) or changes nothing: the silent
// readers then name the file, the interactive one asks about it, and "Нет" leaves the cells and the
// file as they were. The file is found under its name in another letter case as well.
// Built three times: RK4T_FUZZ_CONNECTION_TABLE, RK4T_FUZZ_CHANNEL_CONST, RK4T_FUZZ_SENSOR_CONST.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "link/MessageForm.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "windows/SensorConstCache.h"
#include "windows/WriteReadSensorConst.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

#if defined(RK4T_FUZZ_CONNECTION_TABLE)
constexpr int kFirst = kPollTableFirstCell;
const TValueFormat& kFormat = kConnectionTableFormat;
const char* const kFiles[] = {"Служебные/Константы БО/ConnectionTable.txt", "Служебные/Константы БО/CONNECTIONTABLE.TXT"};
bool Read(AnsiString& problem) { return ReadConnectionTable(&problem); }
constexpr bool kInteractive = false;
#elif defined(RK4T_FUZZ_CHANNEL_CONST)
constexpr int kFirst = 0;
const TValueFormat& kFormat = kChannelConstFormat;
const char* const kFiles[] = {"Служебные/Константы датчиков/ChannelConst_7.txt",
                              "Служебные/Константы датчиков/channelconst_7.TXT"};
bool Read(AnsiString& problem) { return ReadChannelConst(7, &problem) == 1; }
constexpr bool kInteractive = false;
#else
constexpr int kFirst = kSensorConstFirstCell;
const TValueFormat& kFormat = kSensorConstFormat;
const char* const kFiles[] = {"Служебные/Константы датчиков/SensorConst_7.txt",
                              "Служебные/Константы датчиков/SENSORCONST_7.txt"};
bool Read(AnsiString&) { return LoadSensorConst(7); }
constexpr bool kInteractive = true;
#endif

std::vector<int>& Messages() {
  static std::vector<int> kinds;
  return kinds;
}

std::string& Folder() {
  static std::string folder;
  return folder;
}

void Start() {
  std::string dir = FuzzScratchFolder("rk4t-fuzz-const");
  Folder() = dir;
  std::filesystem::create_directories(std::filesystem::path(dir) / "Служебные" / "Константы БО");
  std::filesystem::create_directories(std::filesystem::path(dir) / "Служебные" / "Константы датчиков");
  SetWorkingFolder(Utf8ToAnsi(dir));
  // The file always exists: only its damage may be asked about, and is declined.
  MessageDialogHook = [](const AnsiString&, const AnsiString&, int kind) {
    Messages().push_back(kind);
    return kind == MsgKindQuestion ? MsgResultNo : MsgResultOk;
  };
  std::atexit([] { std::filesystem::remove_all(Folder()); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (Start(), true);
  (void)ready;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // One of the two spellings of the name, the other removed.
  const std::string file = Folder() + "/" + kFiles[size % 2], other = Folder() + "/" + kFiles[1 - size % 2];
  std::filesystem::remove(other);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  const std::int32_t sentinel = 0x7F7F7F7F;  // also a finite float
  for (int c = 0; c < kSensorConstCacheCells; ++c) SensorConstCache.SetInt(c, sentinel);
  Messages().clear();
  AnsiString problem;
  const bool read = Read(problem);
  {
    std::ifstream in(file, std::ios::binary);
    Check(std::string(std::istreambuf_iterator<char>(in), {}) == bytes);
    Check(!std::filesystem::exists(other));
  }
  const TValueText text = ReadValueText(bytes, kFormat);
  const bool damaged = bytes.empty() || !text.Damage.empty();
  Check(read == !damaged);
  if (damaged) {
    // Named, nothing taken: the silent readers say why, the interactive one asks and is declined.
    if (kInteractive)
      Check(Messages().size() == 2 && Messages()[0] == MsgKindQuestion && Messages()[1] == MsgKindWarning);
    else
      Check(Messages().empty() && !problem.empty());
    for (int c = 0; c < kSensorConstCacheCells; ++c) Check(SensorConstCache.Int(c) == sentinel);
    return 0;
  }
  Check(Messages().empty() && problem.empty());
  for (int c = 0; c < kSensorConstCacheCells; ++c) {
    const int k = c - kFirst;
    if (k < 0 || k >= kFormat.Lines) {
      Check(SensorConstCache.Int(c) == sentinel);
      continue;
    }
    const TFileNumber& n = text.At(k, 0, kFormat.Numbers);
    if (kFormat.Kind) Check(std::isfinite(SensorConstCache.Float(c)) && SensorConstCache.Float(c) == n.Real);
    else Check(SensorConstCache.Int(c) == n.Int);
    // What the unit would be sent from it: a byte, 16 bits (24 in channel row 4), a scaled sensor
    // constant as the window shows it.
#if defined(RK4T_FUZZ_CONNECTION_TABLE)
    Check(n.Int >= 0 && n.Int <= 255 && text.At(k, 1, 2).Int >= 0 && text.At(k, 1, 2).Int <= 255);
#elif defined(RK4T_FUZZ_CHANNEL_CONST)
    Check(n.Int >= 0 && n.Int <= (k == kChannelWideRow ? 16777215 : 65535));
#else
    const std::optional<Int64> wire = SensorConstWireValue(k, SensorConstFileText(k, n.Real));
    Check(wire && *wire >= 0 && *wire <= 65535);
#endif
  }
  return 0;
}

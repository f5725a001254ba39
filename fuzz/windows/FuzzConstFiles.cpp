// A constants file of arbitrary bytes through its real reader, in a scratch working folder. Whatever
// the file holds, the reader succeeds, changes only the cells of its own range, and leaves there
// either the value it had or a number (a finite float for the sensor constants).
// Built three times: RK4T_FUZZ_CONNECTION_TABLE, RK4T_FUZZ_CHANNEL_CONST, RK4T_FUZZ_SENSOR_CONST.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/MessageForm.h"
#include "fuzz/FuzzScratch.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "windows/SensorConstCache.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

#if defined(RK4T_FUZZ_CONNECTION_TABLE)
constexpr int kFirst = kPollTableFirstCell, kLines = kPollTableEntries;
const char* const kFile = "Служебные/Константы БО/ConnectionTable.txt";
bool Read() { return ReadConnectionTable(); }
#elif defined(RK4T_FUZZ_CHANNEL_CONST)
constexpr int kFirst = 0, kLines = kChannelConstRows;
const char* const kFile = "Служебные/Константы датчиков/ChannelConst_7.txt";
bool Read() { return ReadChannelConst(7) == 1; }
#else
constexpr int kFirst = kSensorConstFirstCell, kLines = kSensorConstRows;
const char* const kFile = "Служебные/Константы датчиков/SensorConst_7.txt";
bool Read() { return LoadSensorConst(7); }
#endif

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
  // The file always exists, so a message would be a fault.
  MessageDialogHook = [](const AnsiString&, const AnsiString&, int) {
    __builtin_trap();
    return 0;
  };
  std::atexit([] { std::filesystem::remove_all(Folder()); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (Start(), true);
  (void)ready;
  {
    std::ofstream out(Folder() + "/" + kFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::int32_t sentinel = 0x7F7F7F7F;  // also a finite float
  for (int c = 0; c < kSensorConstCacheCells; ++c) SensorConstCache.SetInt(c, sentinel);
  Check(Read());
  for (int c = 0; c < kSensorConstCacheCells; ++c) {
    const bool inRange = c >= kFirst && c < kFirst + kLines;
    if (!inRange) Check(SensorConstCache.Int(c) == sentinel);
#if !defined(RK4T_FUZZ_CONNECTION_TABLE) && !defined(RK4T_FUZZ_CHANNEL_CONST)
    else Check(std::isfinite(SensorConstCache.Float(c)));
#endif
  }
  return 0;
}

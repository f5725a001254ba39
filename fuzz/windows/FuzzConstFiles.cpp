// A constants file of arbitrary bytes through its real reader, in a scratch working folder. Whatever
// the file holds, the reader changes only the cells of its own range and leaves there either the
// value it had or a number (a finite float for the sensor constants). The silent readers always
// succeed; the interactive one asks about a damaged file, and "Нет" leaves the cells and the file
// as they were.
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
constexpr bool kInteractive = false;
#elif defined(RK4T_FUZZ_CHANNEL_CONST)
constexpr int kFirst = 0, kLines = kChannelConstRows;
const char* const kFile = "Служебные/Константы датчиков/ChannelConst_7.txt";
bool Read() { return ReadChannelConst(7) == 1; }
constexpr bool kInteractive = false;
#else
constexpr int kFirst = kSensorConstFirstCell, kLines = kSensorConstRows;
const char* const kFile = "Служебные/Константы датчиков/SensorConst_7.txt";
bool Read() { return LoadSensorConst(7); }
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
  {
    std::ofstream out(Folder() + "/" + kFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::int32_t sentinel = 0x7F7F7F7F;  // also a finite float
  for (int c = 0; c < kSensorConstCacheCells; ++c) SensorConstCache.SetInt(c, sentinel);
  Messages().clear();
  const bool read = Read();
  if (!Messages().empty()) {
    // Declined: the question and the refusal, nothing read, nothing on disk changed.
    Check(!read && kInteractive);
    Check(Messages().size() == 2 && Messages()[0] == MsgKindQuestion && Messages()[1] == MsgKindWarning);
    for (int c = 0; c < kSensorConstCacheCells; ++c) Check(SensorConstCache.Int(c) == sentinel);
    std::ifstream in(Folder() + "/" + kFile, std::ios::binary);
    Check(std::string(std::istreambuf_iterator<char>(in), {}) ==
          std::string(reinterpret_cast<const char*>(data), size));
    return 0;
  }
  // An empty file is damaged to the interactive reader; the silent ones read nothing from it.
  Check(read && (size > 0 || !kInteractive));
  for (int c = 0; c < kSensorConstCacheCells; ++c) {
    const bool inRange = c >= kFirst && c < kFirst + kLines;
    if (!inRange) Check(SensorConstCache.Int(c) == sentinel);
#if !defined(RK4T_FUZZ_CONNECTION_TABLE) && !defined(RK4T_FUZZ_CHANNEL_CONST)
    else Check(std::isfinite(SensorConstCache.Float(c)));
#endif
  }
  return 0;
}

// The console's start-up reading of its settings over arbitrary stored values: the time-outs it
// uses are always in their ranges and stored back, a port name is never empty.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "link/Settings.h"
#include "platform/rtl/SettingsStore.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

const std::string& Folder() {
  static const std::string dir = [] {
    std::string pattern = FuzzScratchFolder("rk4t-fuzz-settings");
    rtl::settings::SetProblemHandler([](const rtl::settings::Problem&) {});
    rtl::settings::SetSettingsFolder(pattern);
    return pattern;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)Folder();
  // Four values separated by 0xFF bytes.
  std::string values[4];
  int k = 0;
  for (std::size_t i = 0; i < size && k < 4; ++i) {
    if (data[i] == 0xFF) ++k;
    else values[k] += static_cast<char>(data[i]);
  }
  WriteSetting("WaitAnsewer", values[0]);
  WriteSetting("MainTableClearTimeOut", values[1]);
  WriteSetting("CurrCOMM", values[2]);
  WriteSetting("AdrBO", values[3]);

  const int wait = ReadTimeoutSetting(kWaitAnsewerSetting);
  Check(wait >= 1 && wait <= 86400);
  Check(ParseTimeout(kWaitAnsewerSetting, ReadSetting("WaitAnsewer")) == wait);
  const int noData = ReadTimeoutSetting(kNoDataTimeoutSetting);
  Check(noData >= 0 && noData <= 86400);
  Check(ParseTimeout(kNoDataTimeoutSetting, ReadSetting("MainTableClearTimeOut")) == noData);
  const AnsiString port = ReadPortSetting();
  Check(!port.empty());
  Check(port == (values[2].empty() ? AnsiString("n/a") : values[2]));
  Check(ReadSetting("AdrBO") == values[3]);
  return 0;
}

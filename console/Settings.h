#pragma once
// The console's four settings: string values of the key "ConfigRK4T_v004\" below
// HKEY_CURRENT_USER ("AdrBO", "CurrCOMM", "WaitAnsewer", "MainTableClearTimeOut").
//
// Rules a user can check:
// - The key is opened (created when missing) and closed again for every single read or write.
// - A missing value, or a value that is not text, reads as empty text.
// - A write that cannot open the key raises ERegistryException.
// - The time-outs the console starts with: "WaitAnsewer" an integer 1..86400 seconds, otherwise 4
//   is used and stored; "MainTableClearTimeOut" 0..86400 (0: a silent channel is never cleared),
//   otherwise 60. A missing or empty "CurrCOMM" becomes "n/a", stored. "AdrBO" is left as it is.
#include <optional>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

inline constexpr std::string_view kSettingsKey = "ConfigRK4T_v004\\";
inline constexpr std::string_view kNoPort = "n/a";

AnsiString ReadSetting(std::string_view name);
void WriteSetting(std::string_view name, std::string_view value);

struct TTimeoutSetting {
  std::string_view Name;
  int Default;
  int Min;
  int Max;
};
inline constexpr TTimeoutSetting kWaitAnsewerSetting{"WaitAnsewer", 4, 1, 86400};
inline constexpr TTimeoutSetting kNoDataTimeoutSetting{"MainTableClearTimeOut", 60, 0, 86400};

// The seconds text gives when it is an integer in the setting's range.
std::optional<int> ParseTimeout(const TTimeoutSetting& setting, std::string_view text);
// The stored time-out; a missing or invalid value gives the default, which is then stored.
int ReadTimeoutSetting(const TTimeoutSetting& setting);
// The stored port name; a missing or empty value gives "n/a", which is then stored.
AnsiString ReadPortSetting();

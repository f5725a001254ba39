#pragma once
// The console's four settings: string values of the key "ConfigRK4T_v004\" below
// HKEY_CURRENT_USER ("AdrBO", "CurrCOMM", "WaitAnsewer", "MainTableClearTimeOut").
//
// Rules a user can check:
// - The key is opened (created when missing) and closed again for every single read or write.
// - A missing value, or a value that is not text, reads as empty text.
// - A write that the settings file cannot take (a read-only or full disk, no permission) keeps the
//   value in memory: reads give it for the rest of the run, and each later write tries to store it
//   again. The first such failure, and the first after a write that succeeded again, gives one
//   Russian warning naming the file and why (TakeSettingsWarning), which the main window shows.
// - What the file held that the store could not read (WatchSettingsProblems): the whole file set
//   aside, or only the lines that do not read (a value typed in Windows-1251), is told the same way,
//   in Russian, naming the lines and where they were kept.
// - The time-outs the console starts with: "WaitAnsewer" an integer 1..86400 seconds, otherwise 4
//   is used and stored; "MainTableClearTimeOut" 0..86400 (0: a silent channel is never cleared),
//   otherwise 60. A missing or empty "CurrCOMM" becomes "n/a", stored. "AdrBO" is left as it is.
#include <optional>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

inline constexpr std::string_view kSettingsKey = "ConfigRK4T_v004\\";
inline constexpr std::string_view kNoPort = "n/a";

#include <functional>

AnsiString ReadSetting(std::string_view name);
// The console's write: never raises (see above).
void WriteSetting(std::string_view name, std::string_view value);
// The write of the settings tool: raises ERegistryException when the file cannot take the value.
void StoreSetting(std::string_view name, std::string_view value);

// The warnings about the settings file not yet shown, or empty text; taking them marks them shown.
AnsiString TakeSettingsWarning();
// Called when a warning is waiting: after a write the file could not take, or a read that found
// what it could not read (the main window shows the warning from its loop).
extern std::function<void()> SettingsNotSavedHook;
// Makes the store's reading problems Russian warnings (and the English line on stderr they were).
void WatchSettingsProblems();

// The four settings the console reads, as it spells them.
inline constexpr std::string_view kConsoleSettings[] = {"AdrBO", "CurrCOMM", "WaitAnsewer", "MainTableClearTimeOut"};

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

#include "console/Settings.h"

#include "console/NumberText.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Registry.h"

AnsiString ReadSetting(std::string_view name) {
  TRegistry reg(KEY_ALL_ACCESS);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(kSettingsKey, true)) return AnsiString();
  try {
    return reg.ReadString(name);
  } catch (const ERegistryException&) {
    return AnsiString();  // a value of another type is as good as none
  }
}

void WriteSetting(std::string_view name, std::string_view value) {
  TRegistry reg(KEY_ALL_ACCESS);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(kSettingsKey, true))
    throw ERegistryException("Failed to set data for '%s'", {AnsiString(name)});
  reg.WriteString(name, value);
}

std::optional<int> ParseTimeout(const TTimeoutSetting& setting, std::string_view text) {
  const std::optional<Int64> value = ParseInteger(text);
  if (!value || *value < setting.Min || *value > setting.Max) return std::nullopt;
  return static_cast<int>(*value);
}

int ReadTimeoutSetting(const TTimeoutSetting& setting) {
  const AnsiString text = ReadSetting(setting.Name);
  if (std::optional<int> value = ParseTimeout(setting, text)) return *value;
  WriteSetting(setting.Name, IntToStr(setting.Default));
  return setting.Default;
}

AnsiString ReadPortSetting() {
  AnsiString name = ReadSetting("CurrCOMM");
  if (name.empty()) {
    name = AnsiString(kNoPort);
    WriteSetting("CurrCOMM", name);
  }
  return name;
}

/*
 * Reads and writes the console's text settings, and lets the run go on with values the settings
 * file would not take. A write first puts its value into a map held per store path, then tries to
 * store what waits there, and an entry leaves the map once it is stored. Reads look in that map
 * before the registry key, so they see the newest value either way. A failed write fills one
 * shared failure record and calls the hook; TakeSettingsWarning turns that record into text once.
 */
#include "console/Settings.h"

#include <cerrno>
#include <map>

#include "console/NumberText.h"
#include "console/SystemErrors.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/rtl/StrUtils.h"

std::function<void()> SettingsNotSavedHook;

namespace {

struct TCaseless {
  // Names differing in case alone are one entry: "adrbo" replaces a waiting "AdrBO".
  bool operator()(const AnsiString& a, const AnsiString& b) const { return AnsiCompareText(a, b) < 0; }
};

// The values a settings file could not take, per file: what this run goes on with.
using TUnsaved = std::map<AnsiString, AnsiString, TCaseless>;
std::map<std::string, TUnsaved>& Unsaved() {
  static std::map<std::string, TUnsaved> unsaved;
  return unsaved;
}

std::string StorePath() {
  rtl::settings::Store* store = rtl::settings::StoreFor(HKEY_CURRENT_USER);
  // Without a store the path is empty, which still serves as a map key, so values are kept in that
  // case too.
  return store ? store->Path() : std::string();
}

// The failure not yet told: the file and the errno (0: no system call failed).
struct TFailure {
  bool pending = false;
  bool told = false;  // told since the last write that succeeded
  AnsiString file;
  int err = 0;
};
TFailure& Failure() {
  static TFailure failure;
  return failure;
}

const TErrnoText kSettingsReasons[] = {
    {EACCES, "нет прав на запись"},        {EPERM, "нет прав на запись"},
    {EROFS, "носитель только для чтения"}, {ENOSPC, "нет места на диске"},
    {EDQUOT, "нет места на диске"},        {ENOTDIR, "путь к папке занят файлом"},
    {EIO, "ошибка записи на носитель"},    {0, "файл поврежден или слишком велик"},
};

}  // namespace

AnsiString ReadSetting(std::string_view name) {
  // Looked up with find, since indexing would add an empty entry for the path on every read.
  const auto unsaved = Unsaved().find(StorePath());
  if (unsaved != Unsaved().end()) {
    const auto value = unsaved->second.find(AnsiString(name));
    if (value != unsaved->second.end()) return value->second;
  }
  TRegistry reg(KEY_ALL_ACCESS);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(kSettingsKey, true)) return AnsiString();
  try {
    return reg.ReadString(name);
  } catch (const ERegistryException&) {
    return AnsiString();  // a value of another type is as good as none
  }
}

// Lets ERegistryException through and keeps nothing in memory; WriteSetting catches it and keeps
// the value.
void StoreSetting(std::string_view name, std::string_view value) {
  TRegistry reg(KEY_ALL_ACCESS);
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(kSettingsKey, true))
    throw ERegistryException("Failed to set data for '%s'", {AnsiString(name)});
  reg.WriteString(name, value);
}

void WriteSetting(std::string_view name, std::string_view value) {
  const std::string path = StorePath();
  TUnsaved& unsaved = Unsaved()[path];
  unsaved[AnsiString(name)] = AnsiString(value);
  // The values kept before go with this one, once the file takes them again.
  for (auto it = unsaved.begin(); it != unsaved.end();) {
    try {
      StoreSetting(it->first, it->second);
      // Erased after the store succeeded, so a throw leaves this entry and those behind it
      // waiting. With A, B and C waiting and B failing, A is gone while B and C stay for the next
      // write.
      it = unsaved.erase(it);
    } catch (const ERegistryException&) {
      rtl::settings::Store* store = rtl::settings::StoreFor(HKEY_CURRENT_USER);
      TFailure& failure = Failure();
      // Once told, later failures raise no new warning until a write gets everything stored. The
      // hook below is still called for them, and TakeSettingsWarning then gives empty text.
      if (!failure.told) {
        failure.pending = true;
        failure.file = Utf8ToAnsi(path);
        failure.err = store ? store->LastWriteError() : 0;
      }
      if (SettingsNotSavedHook) SettingsNotSavedHook();
      return;
    }
  }
  // Reached when nothing waits any more. Resetting the record also drops a warning not yet taken,
  // and lets the next failure be told again.
  Unsaved().erase(path);
  Failure() = TFailure();
}

AnsiString TakeSettingsWarning() {
  TFailure& failure = Failure();
  if (!failure.pending) return AnsiString();
  failure.pending = false;
  failure.told = true;
  return "Файл настроек "_a + failure.file + " не удается записать: "_a + ErrnoText(kSettingsReasons, failure.err) +
         ".\nНастройки действуют до выхода из программы, но не сохраняются."_a;
}

std::optional<int> ParseTimeout(const TTimeoutSetting& setting, std::string_view text) {
  const std::optional<Int64> value = ParseInteger(text);
  // The range is checked in 64 bits before narrowing: 4294967297 would become 1 as an int and
  // pass.
  if (!value || *value < setting.Min || *value > setting.Max) return std::nullopt;
  return static_cast<int>(*value);
}

int ReadTimeoutSetting(const TTimeoutSetting& setting) {
  const AnsiString text = ReadSetting(setting.Name);
  // Tests whether there is a value, not whether it is zero: a stored 0 is returned where Min is 0.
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

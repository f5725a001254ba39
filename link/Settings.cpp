/*
 * Reads and writes the console's settings through the registry layer and keeps the program running
 * when their file fails. WriteSetting puts each value in a per-file map first and removes it once
 * stored, while ReadSetting looks in that map before the file. Write failures and reading problems
 * are recorded as they occur, then SettingsNotSavedHook signals them and TakeSettingsWarning
 * collects them as one text. WatchSettingsProblems has to run before the store's reading problems
 * can reach that text.
 */
#include "link/Settings.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <vector>

#include "link/NumberText.h"
#include "link/SystemErrors.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/rtl/StrUtils.h"

std::function<void()> SettingsNotSavedHook;

namespace {

// Names differing only in case share one entry, so a value kept under one spelling is found and
// replaced under another.
struct TCaseless {
  bool operator()(const AnsiString& a, const AnsiString& b) const { return AnsiCompareText(a, b) < 0; }
};

// The values a settings file could not take, per file: what this run goes on with.
using TUnsaved = std::map<AnsiString, AnsiString, TCaseless>;
// The outer key is the store's path, so values kept for one file are not given out for another.
std::map<std::string, TUnsaved>& Unsaved() {
  static std::map<std::string, TUnsaved> unsaved;
  return unsaved;
}

std::string StorePath() {
  rtl::settings::Store* store = rtl::settings::StoreFor(HKEY_CURRENT_USER);
  return store ? store->Path() : std::string();
}

// The failure not yet told: the file and the errno (0: no system call failed).
struct TFailure {
  // Set by a failed write and cleared when the warning is taken; told then silences further
  // failures until a write succeeds completely and resets the whole record.
  bool pending = false;
  bool told = false;  // told since the last write that succeeded
  AnsiString file;
  int err = 0;
};
TFailure& Failure() {
  static TFailure failure;
  return failure;
}

// ErrnoText takes the first entry with a matching number. The 0 entry serves failures in which no
// system call reported an error.
const TErrnoText kSettingsReasons[] = {
    {EACCES, "нет прав на запись"},        {EPERM, "нет прав на запись"},
    {EROFS, "носитель только для чтения"}, {ENOSPC, "нет места на диске"},
    {EDQUOT, "нет места на диске"},        {ENOTDIR, "путь к папке занят файлом"},
    {EIO, "ошибка записи на носитель"},    {0, "файл поврежден или слишком велик"},
};

}  // namespace

AnsiString ReadSetting(std::string_view name) {
  // A kept value is newer than what the file holds, so it has to win over the file.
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
  // Kept before the attempt, so a failure at any point below leaves the new value readable.
  unsaved[AnsiString(name)] = AnsiString(value);
  // The values kept before go with this one, once the file takes them again.
  for (auto it = unsaved.begin(); it != unsaved.end();) {
    try {
      StoreSetting(it->first, it->second);
      // Erased only after StoreSetting has returned: a throw leaves this entry and those after it
      // for the next write, while those already stored are gone from the map.
      it = unsaved.erase(it);
    } catch (const ERegistryException&) {
      rtl::settings::Store* store = rtl::settings::StoreFor(HKEY_CURRENT_USER);
      TFailure& failure = Failure();
      if (!failure.told) {
        failure.pending = true;
        failure.file = OsTextToAnsi(path);
        failure.err = store ? store->LastWriteError() : 0;
      }
      // The hook runs after the failure is recorded, so it may take the warning at once. It is
      // also called for failures already told, when there may be no text to take.
      if (SettingsNotSavedHook) SettingsNotSavedHook();
      return;
    }
  }
  // Reached only when every kept value was stored. The reference unsaved is dead after this line,
  // and the fresh failure record lets the next failure be told again.
  Unsaved().erase(path);
  Failure() = TFailure();
}

namespace {

// What the settings file held that could not be read, told once the main window is up.
std::vector<AnsiString>& ReadWarnings() {
  static std::vector<AnsiString> warnings;
  return warnings;
}

AnsiString DamageText(const rtl::settings::Problem& p) {
  switch (p.FileDamage) {
    case rtl::settings::Damage::LongLine: return "строка "_a + IntToStr(p.Line) + " длиннее 65536 байт"_a;
    case rtl::settings::Damage::TooLarge: return "файл больше 4 МБ"_a;
    case rtl::settings::Damage::Unreadable: return "файл не читается"_a;
    default: return "это не файл настроек"_a;
  }
}

// "5 (значение CurrCOMM), 7": the first ten lines, then how many more.
AnsiString LinesText(const std::vector<rtl::settings::SkippedLine>& lines) {
  // Twelve skipped lines give ten numbers followed by " и еще 2"; exactly ten give no such ending.
  constexpr std::size_t kNamed = 10;
  AnsiString text;
  for (std::size_t i = 0; i < lines.size() && i < kNamed; ++i) {
    if (i) text += ", ";
    text += IntToStr(lines[i].Line);
    if (!lines[i].Name.empty()) text += " (значение "_a + lines[i].Name + ")";
  }
  if (lines.size() > kNamed) text += " и еще "_a + IntToStr(static_cast<Int64>(lines.size() - kNamed));
  return text;
}

AnsiString ReadWarningText(const rtl::settings::Problem& p) {
  // Damage to the file as a whole is reported without line numbers. In both kinds an empty Aside
  // means that nothing could be moved away, and the text then says that settings are not being
  // saved.
  if (p.FileDamage != rtl::settings::Damage::None) {
    return "Файл настроек "_a + p.File + " поврежден ("_a + DamageText(p) + ")" +
           (p.Aside.empty() ? ", и отложить его не удается: настройки не сохраняются."_a
                            : ": он сохранен как "_a + p.Aside + ", настройки начаты заново."_a);
  }
  const bool one = p.Skipped.size() == 1;
  AnsiString text = "В файле настроек "_a + p.File + (one ? " не читается строка "_a : " не читаются строки "_a) +
                    LinesText(p.Skipped);
  if (p.Aside.empty())
    return text + (one ? ": ее"_a : ": их"_a) + " не удается перенести в отдельный файл, поэтому настройки не сохраняются."_a;
  return text + (one ? ": она перенесена"_a : ": они перенесены"_a) + " в файл "_a + p.Aside +
         ", остальные настройки прочитаны."_a;
}

}  // namespace

void WatchSettingsProblems() {
  rtl::settings::SetProblemHandler([](const rtl::settings::Problem& p) {
    std::fprintf(stderr, "rk4t-console: %s\n", AnsiToOsName(p.Message).c_str());
    ReadWarnings().push_back(ReadWarningText(p));
    if (SettingsNotSavedHook) SettingsNotSavedHook();
  });
}

AnsiString TakeSettingsWarning() {
  AnsiString text;
  // Reading warnings come first, in order of arrival, with a blank line between texts; a pending
  // write failure is added last.
  for (const AnsiString& w : ReadWarnings()) text += (text.empty() ? "" : "\n\n") + w;
  ReadWarnings().clear();
  TFailure& failure = Failure();
  if (failure.pending) {
    failure.pending = false;
    failure.told = true;
    text += (text.empty() ? "" : "\n\n") + "Файл настроек "_a + failure.file + " не удается записать: "_a +
            ErrnoText(kSettingsReasons, failure.err) + ".\nНастройки действуют до выхода из программы, но не сохраняются."_a;
  }
  return text;
}

std::optional<int> ParseTimeout(const TTimeoutSetting& setting, std::string_view text) {
  const std::optional<Int64> value = ParseInteger(text);
  // The range is checked on the 64-bit value before narrowing, so a huge number cannot wrap into
  // range. A value of 0 is refused for "WaitAnsewer" but accepted for "MainTableClearTimeOut",
  // whose Min is 0.
  if (!value || *value < setting.Min || *value > setting.Max) return std::nullopt;
  return static_cast<int>(*value);
}

int ReadTimeoutSetting(const TTimeoutSetting& setting) {
  const AnsiString text = ReadSetting(setting.Name);
  if (std::optional<int> value = ParseTimeout(setting, text)) return *value;
  // WriteSetting does not pass on a storing failure, so the default is returned even when the file
  // cannot take it.
  WriteSetting(setting.Name, IntToStr(setting.Default));
  return setting.Default;
}

AnsiString ReadPortSetting() {
  AnsiString name = ReadSetting("CurrCOMM");
  // Only empty text is replaced; any other name is returned without checking that such a port
  // exists.
  if (name.empty()) {
    name = AnsiString(kNoPort);
    WriteSetting("CurrCOMM", name);
  }
  return name;
}

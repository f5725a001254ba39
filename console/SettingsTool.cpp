// rk4t-settings NAME=VALUE ...: writes console settings through the settings store, as the console
// itself would ($RK4T_SETTINGS_DIR chooses the folder); names the console does not read are refused
// unless --force comes first. rk4t-settings --service-files lays down the service files the windows
// would offer to create, below the current folder. scripts/run --simulator points the console at
// the simulator and prepares its working folder with them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/ConsoleRegistration.h"
#include "link/Settings.h"
#include "platform/forms/Application.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/rtl/StrUtils.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "windows/ServiceFiles.h"

namespace {

int WriteServiceFiles() {
  // Files the console would not find are not written: a folder it cannot name is refused.
  if (const int err = WorkingFolderError()) {
    const char* why = err == EILSEQ                      ? "its name is not UTF-8"
                      : err == ERANGE || err == ENAMETOOLONG ? "its path is too long"
                                                             : std::strerror(err);
    const std::string folder = AnsiToOsName(GetCurrentDir());
    std::fprintf(stderr, "rk4t-settings: the current folder %s%scannot be used (%s); nothing was written\n",
                 folder.c_str(), folder.empty() ? "" : " ", why);
    return 1;
  }
  // The relay table is its window's grid file: the window is made, never shown.
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  TApplication application(nullptr);
  RegisterConsoleClasses();
  application.Initialize();
  for (const AnsiString& name : WriteMissingServiceFiles()) std::printf("%s\n", AnsiToOsName(name).c_str());
  return 0;
}

// The console's spelling of a setting it reads, or empty text.
AnsiString ConsoleName(std::string_view name) {
  for (std::string_view known : kConsoleSettings)
    if (AnsiSameText(known, name)) return AnsiString(known);
  return AnsiString();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("Usage: rk4t-settings [--force] NAME=VALUE ...\nWrites the console's settings (AdrBO, CurrCOMM, WaitAnsewer,\n"
                "MainTableClearTimeOut) into the settings folder ($RK4T_SETTINGS_DIR). Other names are\n"
                "refused, since the console never reads them; --force writes them anyway.\n"
                "       rk4t-settings --service-files\nWrites the default calibration tables, unit, relay, channel and\n"
                "sensor constants files that are missing below the current folder (the console's working\n"
                "folder) and names each file written; files already there are kept.\n");
    return argc < 2 ? 2 : 0;
  }
  try {
    if (std::strcmp(argv[1], "--service-files") == 0) {
      if (argc > 2) {
        std::fprintf(stderr, "rk4t-settings: --service-files takes no further arguments\n");
        return 2;
      }
      return WriteServiceFiles();
    }
    if (const AnsiString folder = rtl::settings::UnheldSettingsFolder(); !folder.empty()) {
      std::fprintf(stderr, "rk4t-settings: the name of the settings folder %s is not UTF-8; nothing was written\n",
                   AnsiToOsName(folder).c_str());
      return 1;
    }
    const bool force = std::strcmp(argv[1], "--force") == 0;
    std::vector<std::pair<AnsiString, AnsiString>> values;
    // Every item is checked before any is written: a mistyped name leaves the settings as they were.
    for (int i = force ? 2 : 1; i < argc; ++i) {
      const std::string item = argv[i];
      const std::size_t eq = item.find('=');
      if (eq == std::string::npos || eq == 0) {
        std::fprintf(stderr, "rk4t-settings: '%s' is not NAME=VALUE\n", argv[i]);
        return 2;
      }
      // Names and values are kept as given: a port "usb-Müller" stays "usb-Müller".
      const std::optional<AnsiString> given = OsNameToAnsi(item.substr(0, eq));
      const std::optional<AnsiString> value = OsNameToAnsi(item.substr(eq + 1));
      if (!given || !value) {
        std::fprintf(stderr, "rk4t-settings: '%s' is not UTF-8 text; nothing was written\n", AnsiToOsName(OsTextToAnsi(item)).c_str());
        return 2;
      }
      AnsiString name = *given;
      if (const AnsiString known = ConsoleName(name); !known.empty()) {
        name = known;
      } else if (!force) {
        std::fprintf(stderr,
                     "rk4t-settings: the console reads no setting '%s'; it reads AdrBO, CurrCOMM, WaitAnsewer and "
                     "MainTableClearTimeOut (--force writes another name anyway)\n",
                     item.substr(0, eq).c_str());
        return 2;
      }
      values.emplace_back(name, *value);
    }
    if (values.empty()) {
      std::fprintf(stderr, "rk4t-settings: no NAME=VALUE given\n");
      return 2;
    }
    for (const auto& [name, value] : values) StoreSetting(name, value);
  } catch (const ERegistryException& e) {
    // The store knows why its file could not be written.
    const rtl::settings::Store* store = rtl::settings::StoreFor(HKEY_CURRENT_USER);
    const int err = store ? store->LastWriteError() : 0;
    if (!store || err == 0) {
      std::fprintf(stderr, "rk4t-settings: %s\n", AnsiToOsName(e.Message()).c_str());
    } else {
      std::fprintf(stderr, "rk4t-settings: cannot write %s: %s\n", store->Path().c_str(), std::strerror(err));
    }
    return 1;
  } catch (const Exception& e) {
    std::fprintf(stderr, "rk4t-settings: %s\n", AnsiToOsName(e.Message()).c_str());
    return 1;
  }
  return 0;
}

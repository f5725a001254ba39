// rk4t-settings NAME=VALUE ...: writes console settings through the settings store, as the console
// itself would ($RK4T_SETTINGS_DIR chooses the folder). rk4t-settings --service-files lays down the
// service files the windows would offer to create, below the current folder. scripts/run --simulator
// points the console at the simulator and prepares its working folder with them.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/ConsoleRegistration.h"
#include "console/Settings.h"
#include "platform/forms/Application.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "windows/ServiceFiles.h"

namespace {

int WriteServiceFiles() {
  // The relay table is its window's grid file: the window is made, never shown.
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  TApplication application(nullptr);
  RegisterConsoleClasses();
  application.Initialize();
  for (const AnsiString& name : WriteMissingServiceFiles()) std::printf("%s\n", AnsiToUtf8(name).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("Usage: rk4t-settings NAME=VALUE ...\nWrites the console's settings (AdrBO, CurrCOMM, WaitAnsewer,\n"
                "MainTableClearTimeOut) into the settings folder ($RK4T_SETTINGS_DIR).\n"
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
    for (int i = 1; i < argc; ++i) {
      const std::string item = argv[i];
      const std::size_t eq = item.find('=');
      if (eq == std::string::npos || eq == 0) {
        std::fprintf(stderr, "rk4t-settings: '%s' is not NAME=VALUE\n", argv[i]);
        return 2;
      }
      WriteSetting(Utf8ToAnsi(item.substr(0, eq)), Utf8ToAnsi(item.substr(eq + 1)));
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "rk4t-settings: %s\n", AnsiToUtf8(e.Message()).c_str());
    return 1;
  }
  return 0;
}

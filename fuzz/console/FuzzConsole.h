#pragma once
// The console's forms on the headless backend with the manual clock, for the fuzz targets that go
// through the windows: a scratch settings and working folder, every question answered "Нет", all
// freed at exit.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "fuzz/FuzzScratch.h"
#include "link/MessageForm.h"
#include "platform/forms/Application.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

// Returns the scratch folder, which is also the working folder.
inline std::string StartFuzzConsole(const char* name) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(true);
  std::string dir = FuzzScratchFolder(name);
  rtl::settings::SetSettingsFolder(dir);
  SetWorkingFolder(dir);
  new TApplication(nullptr);
  RegisterConsoleClasses();
  MessageDialogHook = [](const AnsiString&, const AnsiString&, int kind) {
    return kind == MsgKindQuestion ? MsgResultNo : MsgResultOk;
  };
  CreateConsoleForms();
  // Freed at exit before the class library's statics, which are older than this handler.
  static std::string scratch = dir;
  std::atexit([] {
    delete Application;
    winsys::Reset();
    std::filesystem::remove_all(scratch);
  });
  return dir;
}

// rk4t-console: the service console of the tank metering system.
#include <cstdio>

#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "console/MessageForm.h"
#include "console/WorkFolder.h"
#include "platform/forms/Application.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/AdvXPVS.h"

int main() {
  CaptureWorkFolder();
  TApplication application(nullptr);
  AdvXPVS::BindThemeLibrary();
  RegisterConsoleClasses();
  Application->Initialize();
  Application->SetTitle("Настройка и отладка системы РК-4Т"_a);
  try {
    CreateConsoleForms();
    Application->Run();
  } catch (...) {
    Application->HandleException(Application);
  }
  return 0;
}

// rk4t-console: the service console of the tank metering system.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "console/WorkFolder.h"
#include "link/MessageForm.h"
#include "link/Settings.h"
#include "platform/forms/Application.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "widgets/drawing/AdvXPVS.h"

namespace {

// With RK4T_STARTUP_MARK set, one line on standard error once the main window is up: its first wait
// for input after it was shown (mapped and painted), with the CPU time spent so far. The start-up
// benchmark times the program to this line.
void MarkStartUp() {
  const char* mark = std::getenv("RK4T_STARTUP_MARK");
  if (!mark || !*mark) return;
  Application->OnIdle = [marked = false](TObject*, bool&) mutable {
    if (marked) return;
    marked = true;
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    const double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    std::fprintf(stderr, "rk4t-console: main window shown, cpu %.3f s\n", cpu);
    std::fflush(stderr);
  };
}

}  // namespace

int main() {
  TApplication application(nullptr);
  AdvXPVS::BindThemeLibrary();
  RegisterConsoleClasses();
  Application->Initialize();
  Application->SetTitle("Настройка и отладка системы РК-4Т"_a);
  WatchSettingsProblems();
  // Files written under another folder than the engineer's would look lost to him: refuse first.
  if (const AnsiString why = UnusableFoldersText(); !why.empty()) {
    std::fprintf(stderr, "rk4t-console: %s\n", AnsiToOsName(why).c_str());
    Exception refusal(why);
    Application->ShowException(&refusal);
    return 1;
  }
  try {
    CreateConsoleForms();
    MarkStartUp();
    Application->Run();
  } catch (...) {
    Application->HandleException(Application);
  }
  return 0;
}

// CPU use of the console at rest: the main window up, its port open on a pseudo-terminal whose
// other end stays silent, the reader and the assembler ticking. Reports CPU time per wall second as
// "cpu_percent" (percent of one core). Headless backend, real clock; the settings go to a scratch
// folder.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/CpuTime.h"
#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "console/MessageForm.h"
#include "console/Settings.h"
#include "platform/forms/Application.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

void BM_IdleConsoleWithOpenPort(benchmark::State& state) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(false);
  std::string dir = (std::filesystem::temp_directory_path() / "rk4t-bench-console-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no scratch folder");
    return;
  }
  rtl::settings::SetSettingsFolder(dir);
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  WriteSetting("CurrCOMM", ::ptsname(master));
  WriteSetting("AdrBO", "100");

  {
    TApplication application(nullptr);
    RegisterConsoleClasses();
    CreateConsoleForms();
    MainForm->Show();
    // Start-up: maximised after 500 ms, the port opened after a second.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < settle) Application->HandleMessage();
    if (!MainForm->PortOpen()) {
      state.SkipWithError("the port did not open");
    } else {
      const auto seconds = std::chrono::seconds(state.range(0));
      double cpu = 0, wall = 0;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = CpuSeconds();
        while (std::chrono::steady_clock::now() - start < seconds) Application->HandleMessage();
        cpu += CpuSeconds() - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
      state.counters["cpu_percent"] = 100.0 * cpu / wall;
    }
  }  // the application frees its forms
  ::close(master);
  rtl::settings::SetSettingsFolder("");
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_IdleConsoleWithOpenPort)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// The line monitor's byte memo at 10^5 and 10^6 lines: adding one byte line, with the window shown
// and the paint that follows, should cost the same whatever the memo holds. Headless backend.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "link/Settings.h"
#include "platform/forms/Application.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "windows/RSMonitor.h"

namespace {

void BM_LineMonitorAppendByte(benchmark::State& state) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(true);
  std::string dir = (std::filesystem::temp_directory_path() / "rk4t-bench-monitor-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no scratch folder");
    return;
  }
  rtl::settings::SetSettingsFolder(dir);
  WriteSetting("CurrCOMM", "n/a");
  WriteSetting("AdrBO", "100");
  {
    TApplication application(nullptr);
    RegisterConsoleClasses();
    CreateConsoleForms();
    MainForm->Show();
    DataRSForm->Show();
    // The memo already holds the lines the line brought before.
    const int lines = static_cast<int>(state.range(0));
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 4);
    for (int i = 0; i < lines; ++i) text += "3A\r\n";
    DataRSForm->LineRSMemo->Lines()->SetTextStr(text);
    Application->ProcessMessages();
    winsys::Flush();
    Byte b = 0;
    for (auto _ : state) {
      DataRSForm->AddByte(b++);
      Application->ProcessMessages();  // the memo repaints
    }
    state.counters["lines"] = DataRSForm->LineRSMemo->Lines()->Count();
  }
  winsys::Reset();
  rtl::settings::SetSettingsFolder("");
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_LineMonitorAppendByte)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

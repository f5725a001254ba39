// One measurement into the live tables with the channel's detailed table already holding 10^3,
// 10^4 and 10^5 rows, its sheet shown and repainted and the row appended to its archive file:
// appending a row should cost the same however long the table and the file are. Headless backend.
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
#include "platform/rtl/Files.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

// A stamped measurement of channel index 0 from sensor 17, as the dispatcher holds it.
void PutMeasurement(TMainForm* form, Byte level) {
  Byte* f = form->Answer;
  std::fill(f, f + 64, Byte{0});
  f[0] = 100;
  f[1] = 52;
  Byte* d = f + 2;
  d[0] = 17;
  d[5] = 0x30;
  d[6] = level;
  const Byte stamp[6] = {9, 7, 14, 5, 3, 10};
  std::copy(stamp, stamp + 6, d + 55);
  form->AnswerBytes = 61 + 3;
}

void BM_MeasurementIntoLongDetailedTable(benchmark::State& state) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(true);
  std::string dir = (std::filesystem::temp_directory_path() / "rk4t-bench-tables-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no scratch folder");
    return;
  }
  rtl::settings::SetSettingsFolder(dir);
  const AnsiString savedWork = WorkingFolder();
  SetWorkingFolder(dir);  // each measurement is appended to its archive file there
  WriteSetting("CurrCOMM", "n/a");
  WriteSetting("AdrBO", "100");
  {
    TApplication application(nullptr);
    RegisterConsoleClasses();
    CreateConsoleForms();
    MainForm->Show();
    MainForm->AdvPageControl1->SetActivePage(MainForm->AdvTabSheet2);
    MainForm->AdvPageControl2->SetActivePage(MainForm->DigitalDataChannel1);
    const int rows = static_cast<int>(state.range(0));
    for (int i = 0; i < rows; ++i) {
      PutMeasurement(MainForm, static_cast<Byte>(i));
      MainForm->HandleMeasurement();
    }
    Application->ProcessMessages();
    winsys::Flush();
    Byte level = 0;
    for (auto _ : state) {
      PutMeasurement(MainForm, level++);
      MainForm->HandleMeasurement();
      Application->ProcessMessages();  // the tables repaint
    }
    state.counters["rows"] = MainForm->ChannelFullGrid1->GetRowCountEx();
  }
  winsys::Reset();
  rtl::settings::SetSettingsFolder("");
  SetWorkingFolder(savedWork);
  std::filesystem::remove_all(dir);
}

// Reading the 23 texts of a long table's last row back, as the archive line is built from them.
void BM_ReadLastRowOfLongTable(benchmark::State& state) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(true);
  {
    TApplication application(nullptr);
    RegisterConsoleClasses();
    auto* grid = new TAdvStringGrid(nullptr);
    grid->SetColCountEx(23);
    const int rows = static_cast<int>(state.range(0));
    grid->SetRowCountEx(rows);
    for (int col = 0; col < 23; ++col) grid->SetCellEx(col, rows - 1, "1234,5");
    std::size_t total = 0;
    for (auto _ : state)
      for (int col = 0; col < 23; ++col) total += grid->GetCellEx(col, rows - 1).size();
    benchmark::DoNotOptimize(total);
    delete grid;
  }
  winsys::Reset();
}

BENCHMARK(BM_ReadLastRowOfLongTable)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MeasurementIntoLongDetailedTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();

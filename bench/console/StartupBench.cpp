// The in-process part of the console's start with a full day behind it: today's archive files of all
// eight channels hold range(0) lines each, and the time runs from creating the windows to the main
// window shown and painted (the rows read back into the detailed tables, the charts given their
// points). The whole program's start (loading, display, fonts) is ProgramStartBench's. Then
// one row appended to an archive file of 10 and of 20,000 lines: the cost should not depend on the
// file's length. Headless backend, manual clock; files in a scratch folder.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/console/StartFixture.h"
#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "platform/forms/Application.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

void BM_StartUpWithTodaysArchives(benchmark::State& state) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(true);
  {
    benchfiles::TScratch scratch;
    if (!scratch.Ok()) {
      state.SkipWithError("no scratch folder");
      return;
    }
    benchfiles::WriteTodaysArchives(static_cast<int>(state.range(0)));
    TApplication application(nullptr);
    RegisterConsoleClasses();
    int rows = 0;
    for (auto _ : state) {
      CreateConsoleForms();
      MainForm->Show();
      Application->ProcessMessages();  // painted
      winsys::Flush();
      state.PauseTiming();
      rows = MainForm->ChannelFullGrid8->GetRowCountEx();
      FreeConsoleForms();
      Application->ProcessMessages();
      state.ResumeTiming();
    }
    state.counters["rows"] = rows;
  }
  winsys::Reset();
}

// One row of channel 1's table appended to its archive file, which holds range(0) lines.
void BM_AppendToArchiveFile(benchmark::State& state) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(true);
  {
    benchfiles::TScratch scratch;
    if (!scratch.Ok()) {
      state.SkipWithError("no scratch folder");
      return;
    }
    benchfiles::WriteTodaysArchives(static_cast<int>(state.range(0)));
    TApplication application(nullptr);
    RegisterConsoleClasses();
    CreateConsoleForms();
    const int row = MainForm->ChannelFullGrid1->GetRowCountEx() - 1;
    for (auto _ : state) MainForm->AppendArchiveRow(0, row);
    FreeConsoleForms();
  }
  winsys::Reset();
}

BENCHMARK(BM_StartUpWithTodaysArchives)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
// A thousand appends keep the short file far shorter than the long one.
BENCHMARK(BM_AppendToArchiveFile)->Arg(10)->Arg(20000)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();

// The in-process part of the console's start with a full day behind it: today's archive files of all
// eight channels hold range(0) lines each, and the time runs from creating the windows to the main
// window shown and painted (the rows read back into the detailed tables, the charts given their
// points). The whole program's start (loading, display, fonts) is ProgramStartBench's. Then
// one row appended to an archive file of 10 and of 20,000 lines: the cost should not depend on the
// file's length. Then the start with a hostile settings file. Headless backend, manual clock; files in
// a scratch folder.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/Baseline.h"
#include "bench/console/StartFixture.h"
#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "link/MessageForm.h"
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

// The start with a hostile settings file: 100 MB in one value the console reads, in a key name, in
// a comment, or in lines of 60 KB (each within the line limit: values of the console's key, of
// keys of their own, comments), and a file of such lines just within the file's limit (range(0)
// picks which; 0 is a plain file). Timed from creating the windows to the main window painted and
// the port question a second later; "rss_growth_MB" is how far the process's peak memory rose
// during the case. Each case beside the plain start made before it in the same run (its goal: under
// a second, and under 100 MB more memory than the plain start).
void BM_StartUpWithHostileSettings(benchmark::State& state) {
  struct Case {
    const char* label;
    std::string before;
    char filler;  // 100 MB of it, then after
    std::string after;
    std::size_t linesBytes = 0;  // or lines of 60 KB up to this size
    const char* line = nullptr;  // each line's start: a printf format of the line's number
  };
  const std::string head = "rk4t-settings 1\n[ConfigRK4T_v004]\n";
  const std::size_t kHundredMB = std::size_t(100) << 20;
  const Case cases[] = {
      {"plain", head + "AdrBO=sz:100\nCurrCOMM=sz:n/a\n", 0, ""},
      {"AdrBO", head + "AdrBO=sz:", '1', "\n"},
      {"CurrCOMM", head + "CurrCOMM=sz:", '/', "\n"},
      {"WaitAnsewer", head + "WaitAnsewer=sz:", '9', "\n"},
      {"MainTableClearTimeOut", head + "MainTableClearTimeOut=sz:", '9', "\n"},
      {"key name", head + "[", 'K', "]\n"},
      {"comment", head + "#", 'c', "\n"},
      {"100 MB of values of 60 KB", head, 0, "", kHundredMB, "V%d=sz:"},
      {"100 MB of keys of 60 KB", head, 0, "", kHundredMB, "[K%d]\nV=sz:"},
      {"100 MB of comments of 60 KB", head, 0, "", kHundredMB, "#%d"},
      {"4 MB of values of 60 KB (the limit)", head + "AdrBO=sz:100\nCurrCOMM=sz:n/a\n", 0, "",
       rtl::settings::kMaxFileBytes, "V%d=sz:"},
  };
  const Case& c = cases[state.range(0)];
  state.SetLabel(c.label);
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(true);
  {
    benchfiles::TScratch scratch;
    if (!scratch.Ok()) {
      state.SkipWithError("no scratch folder");
      return;
    }
    TApplication application(nullptr);
    RegisterConsoleClasses();
    MessageDialogHook = [](const AnsiString&, const AnsiString&, int) { return MsgResultNo; };
    rtl::settings::SetProblemHandler([](const rtl::settings::Problem&) {});
    // The start with the settings file of case k written before it (outside the benchmark's timing
    // unless timed): its processor time and how far the process's peak memory rose.
    struct TRun {
      double Cpu;
      long GrownKb;
    };
    auto start = [&](const Case& k, bool timed) {
      if (timed) state.PauseTiming();
      {
        std::ofstream out(scratch.Dir() + "/current-user.settings", std::ios::binary | std::ios::trunc);
        out << k.before;
        if (k.filler) {
          const std::string chunk(1 << 20, k.filler);
          for (int mb = 0; mb < 100; ++mb) out << chunk;
        }
        out << k.after;
        std::size_t size = k.before.size() + (k.filler ? kHundredMB : 0) + k.after.size();
        const std::string filler(60000, 'x');
        for (int n = 0; k.line; ++n) {
          char first[32];
          std::snprintf(first, sizeof first, k.line, n);
          if (size + std::strlen(first) + filler.size() + 1 > k.linesBytes) break;
          out << first << filler << '\n';
          size += std::strlen(first) + filler.size() + 1;
        }
      }
      rusage before{};
      getrusage(RUSAGE_SELF, &before);
      if (timed) state.ResumeTiming();
      const double cpu = ThreadCpuSeconds();
      CreateConsoleForms();
      MainForm->Show();
      Application->ProcessMessages();
      winsys::AdvanceClock(1000);  // the start-up check: the port question
      Application->ProcessMessages();
      winsys::Flush();
      TRun run{ThreadCpuSeconds() - cpu, 0};
      if (timed) state.PauseTiming();
      rusage after{};
      getrusage(RUSAGE_SELF, &after);
      run.GrownKb = after.ru_maxrss - before.ru_maxrss;
      FreeConsoleForms();
      Application->ProcessMessages();
      for (const auto& e : std::filesystem::directory_iterator(scratch.Dir()))
        if (e.path().filename().string().find("current-user.settings") == 0) std::filesystem::remove(e.path());
      if (timed) state.ResumeTiming();
      return run;
    };
    long grownKb = 0;
    TBaseline base;
    // A plain start before all: the first start in a process pays for what is made once.
    start(cases[0], false);
    for (auto _ : state) {
      // The plain start first, in the same run: the baseline.
      state.PauseTiming();
      base.AddBase(start(cases[0], false).Cpu);
      state.ResumeTiming();
      const TRun run = start(c, true);
      base.AddWork(run.Cpu);
      grownKb = std::max(grownKb, run.GrownKb);
    }
    base.Report(state);
    state.counters["rss_growth_MB"] = static_cast<double>(grownKb) / 1024.0;
    MessageDialogHook = nullptr;
    rtl::settings::SetProblemHandler(nullptr);
  }
  winsys::Reset();
}

BENCHMARK(BM_StartUpWithTodaysArchives)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartUpWithHostileSettings)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->Iterations(1);
// A thousand appends keep the short file far shorter than the long one.
BENCHMARK(BM_AppendToArchiveFile)->Arg(10)->Arg(20000)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();

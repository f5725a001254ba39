// Start-up of the console with a full day behind it: today's archive files of all eight channels
// hold range(0) lines each, and the time runs from creating the windows to the main window shown
// and painted (the rows read back into the detailed tables, the charts given their points). Then
// one row appended to an archive file of 10 and of 20,000 lines: the cost should not depend on the
// file's length. Headless backend, manual clock; files in a scratch folder.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/DailyArchive.h"
#include "console/MainDebugMega.h"
#include "console/Settings.h"
#include "platform/forms/Application.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

// A scratch folder for the settings and the working folder, removed at the end.
class TScratch {
 public:
  TScratch() {
    dir_ = (std::filesystem::temp_directory_path() / "rk4t-bench-startup-XXXXXX").string();
    ok_ = ::mkdtemp(dir_.data()) != nullptr;
    savedWork_ = WorkingFolder();
    if (!ok_) return;
    rtl::settings::SetSettingsFolder(dir_);
    SetWorkingFolder(dir_);
    WriteSetting("CurrCOMM", "n/a");
    WriteSetting("AdrBO", "100");
  }
  ~TScratch() {
    rtl::settings::SetSettingsFolder("");
    SetWorkingFolder(savedWork_);
    if (ok_) std::filesystem::remove_all(dir_);
  }
  bool Ok() const { return ok_; }

 private:
  std::string dir_;
  AnsiString savedWork_;
  bool ok_ = false;
};

// The bytes of a channel's archive file of lines rows as the console writes them: the titles, then
// a row every 86400 / (lines + 1) seconds from midnight.
std::string ArchiveBytes(int lines) {
  static const char* const kTitles[kArchiveColumns] = {
      "Время",     "Адрес датчика", "Уровень S1", "Уровень S2",     "Уровень S3",     "V жидк.",
      "m жидк.",   "m пара",        "Плотность жидк", "Плотность пара", "E жидк", "E пара",
      "T1",        "T2",            "T3",         "T4",             "T5",             "период 1",
      "период 2",  "период 3",      "\u0421S1",   "\u0421S2",       "\u0421S3"};
  std::vector<AnsiString> titles;
  for (const char* t : kTitles) titles.push_back(Utf8ToAnsi(t));
  std::string bytes = ArchiveLine(titles);
  for (int i = 0; i < lines; ++i) {
    const int s = static_cast<int>(86400LL * i / (lines + 1));
    auto two = [](int v) { return AnsiString(v < 10 ? "0" : "") + IntToStr(v); };
    std::vector<AnsiString> cells{two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60), "17",
                                  IntToStr(1000 + i % 3000) + ",5", "0", "0", "52,1", "123,46", "0,012", "0,78",
                                  "0,002", "1,8", "1", "21,5", "21,4", "21,3", "21,3", "21,2", "4123", "4120",
                                  "4118", "50", "50", "50"};
    bytes += ArchiveLine(cells);
  }
  return bytes;
}

void WriteTodaysArchives(int lines) {
  const AnsiString folder = ArchiveFolder(ArchiveClock());
  ForceDirectories(folder);
  const std::string bytes = ArchiveBytes(lines);
  for (int c = 0; c < 8; ++c)
    std::ofstream(OsPath(PathJoin(folder, ArchiveFileName(c))), std::ios::binary) << bytes;
}

void BM_StartUpWithTodaysArchives(benchmark::State& state) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(true);
  {
    TScratch scratch;
    if (!scratch.Ok()) {
      state.SkipWithError("no scratch folder");
      return;
    }
    WriteTodaysArchives(static_cast<int>(state.range(0)));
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
    TScratch scratch;
    if (!scratch.Ok()) {
      state.SkipWithError("no scratch folder");
      return;
    }
    WriteTodaysArchives(static_cast<int>(state.range(0)));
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

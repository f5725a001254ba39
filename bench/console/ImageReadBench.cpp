// Reading the unit's backup image (the constants memory window's "read") through the console's own
// code against rk4t-unitsim at the pace of a real 9600-baud line (--baud 9600): the wall time from
// the click to the last block stored, beside the time the bytes exchanged take on the wire (ten bits
// a character, both directions, from the simulator's request and answer logs). Counters:
// "wire_s", "read_s" and "ratio" (read_s / wire_s; 1.0 is the line's own limit). Headless backend,
// real clock; the settings go to a scratch folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/console/SimLink.h"
#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "platform/forms/Application.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "windows/ConstMemoryDump.h"

namespace {

constexpr int kBaud = 9600;

// Runs the loop until Done answers true or Limit passes; false on the limit.
bool RunUntil(const std::function<bool()>& Done, std::chrono::seconds Limit) {
  const auto end = std::chrono::steady_clock::now() + Limit;
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Application->HandleMessage();
  }
  return true;
}

void BM_ImageReadAt9600Baud(benchmark::State& state) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(false);
  benchfiles::TSimLink link;
  const std::string requests = link.Dir() + "/requests.log", answers = link.Dir() + "/answers.log";
  if (!link.Start({"--quiet", "--baud", std::to_string(kBaud), "--log", requests, "--answer-log", answers})) {
    state.SkipWithError(link.Error().c_str());
    return;
  }
  {
    TApplication application(nullptr);
    RegisterConsoleClasses();
    CreateConsoleForms();
    MainForm->Show();
    // The port opens a second after the start.
    if (!RunUntil([] { return MainForm->PortOpen(); }, std::chrono::seconds(5))) {
      state.SkipWithError("the port did not open");
    } else {
      frmConstMemoryDump->Show();
      Application->ProcessMessages();
      double read = 0, wire = 0;
      for (auto _ : state) {
        std::filesystem::resize_file(requests, 0);
        std::filesystem::resize_file(answers, 0);
        const auto start = std::chrono::steady_clock::now();
        frmConstMemoryDump->AdvGlowButton2Click(frmConstMemoryDump->AdvGlowButton2);
        if (!RunUntil([] { return frmConstMemoryDump->Sequence == TfrmConstMemoryDump::sqNone; },
                      std::chrono::seconds(120)) ||
            !frmConstMemoryDump->ImageRead) {
          state.SkipWithError("the image was not read");
          break;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        read += seconds;
        const auto bytes = std::filesystem::file_size(requests) + std::filesystem::file_size(answers);
        wire += static_cast<double>(bytes) * 10 / kBaud;
      }
      state.counters["read_s"] = benchmark::Counter(read, benchmark::Counter::kAvgIterations);
      state.counters["wire_s"] = benchmark::Counter(wire, benchmark::Counter::kAvgIterations);
      state.counters["ratio"] = wire > 0 ? read / wire : 0;
    }
  }  // the application frees its forms
  winsys::Reset();
}

BENCHMARK(BM_ImageReadAt9600Baud)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

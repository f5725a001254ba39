// The console at rest on the sdl backend under Xvfb and openbox wakes no more often than a bare X
// program animating the same lamp, and costs about what it costs and a fraction of a loop that
// sleeps 10 ms at a time: the idle benchmark's rounds, each measuring the console, the bare client
// and the sleep loop over the same seconds, summed over the rounds. The wake-ups hold to the client's
// whatever the load; the processor time ratios move with the load and the machine (to the client
// 1.03-1.82, to the loop 0.11-0.42, quiet to twice the cores busy, on two machines), so the test
// holds them to twice the benchmark's goals, and the log says whether the goals themselves held.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "XSession.h"

namespace {

using namespace xsession;

constexpr int kRounds = 3;
// What the console may cost beside the bare client and the sleep loop: the benchmark's goals, and
// the test's bounds on processor time at twice them.
constexpr double kMostWakeupsToClient = 1.5;
constexpr double kGoalToClient = 1.5, kGoalToLoop = 0.35;
constexpr double kMostToClient = 2 * kGoalToClient, kMostToLoop = 2 * kGoalToLoop;

// The numeric fields of each run in the benchmark's JSON report, one object a run; "label" and
// "run_type" kept as text. Google Benchmark writes one field a line.
std::vector<std::map<std::string, std::string>> Runs(const std::string& Json) {
  std::vector<std::map<std::string, std::string>> runs;
  std::istringstream in(Json);
  bool inBenchmarks = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"benchmarks\"") != std::string::npos) {
      inBenchmarks = true;
      continue;
    }
    if (!inBenchmarks) continue;
    if (line.find('{') != std::string::npos) runs.emplace_back();
    const std::size_t open = line.find('"');
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    const std::size_t colon = close == std::string::npos ? close : line.find(':', close);
    if (colon == std::string::npos || runs.empty()) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && (value.back() == ',' || value.back() == ' ' || value.back() == '\r')) value.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    runs.back()[line.substr(open + 1, close - open - 1)] = value;
  }
  return runs;
}

class IdleOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
    dir_ = fs::temp_directory_path() / ("rk4t-idle-screen-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::string error;
    ASSERT_TRUE(session_.Start(dir_, error)) << error;
  }
  void TearDown() override {
    session_.Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  XSession session_;
};

TEST_F(IdleOnScreen, TheConsoleAtRestWakesAsOftenAsTheBareClientAndCostsWithinTwiceTheGoals) {
  const fs::path report = dir_ / "idle.json", log = dir_ / "bench.log";
  // Start-up and three rounds of ten seconds; only a console that never comes up waits this out.
  const int status = RunToEnd({RK4T_CONSOLE_BENCH, "--benchmark_filter=^BM_IdleConsoleWithOpenPort/",
                               "--benchmark_repetitions=" + std::to_string(kRounds), "--benchmark_out=" + report.string(),
                               "--benchmark_out_format=json"},
                              {"DISPLAY=" + session_.Display(), "RK4T_BENCH_BACKEND=sdl"}, log.string(), 240s, dir_.string());
  ASSERT_EQ(status, 0) << ReadFile(log);
  double console = 0, client = 0, loop = 0, wakeups = 0, clientWakeups = 0;
  int rounds = 0;
  std::ostringstream seen;
  for (const auto& run : Runs(ReadFile(report))) {
    if (run.count("run_type") == 0 || run.at("run_type") != "iteration") continue;
    ASSERT_EQ(run.count("error_occurred"), 0u) << ReadFile(log);
    ASSERT_EQ(run.count("label") ? run.at("label") : "", "sdl") << ReadFile(log);
    ASSERT_TRUE(run.count("cpu_percent") && run.count("client_cpu_percent") && run.count("loop_cpu_percent") &&
                run.count("wakeups_per_second") && run.count("client_wakeups_per_second"))
        << "a round without the client's or the loop's figures:\n" << ReadFile(log);
    const double c = std::atof(run.at("cpu_percent").c_str()), b = std::atof(run.at("client_cpu_percent").c_str()),
                 l = std::atof(run.at("loop_cpu_percent").c_str());
    console += c;
    client += b;
    loop += l;
    wakeups += std::atof(run.at("wakeups_per_second").c_str());
    clientWakeups += std::atof(run.at("client_wakeups_per_second").c_str());
    ++rounds;
    seen << "round " << rounds << ": console " << c << "%, client " << b << "% ("
         << std::atof(run.at("client_wakeups_per_second").c_str()) << " wake-ups/s against the console's "
         << std::atof(run.at("wakeups_per_second").c_str()) << "), loop " << l << "%, load " << std::atof(run.at("load").c_str())
         << "\n";
  }
  ASSERT_EQ(rounds, kRounds) << ReadFile(log);
  ASSERT_GT(client, 0) << seen.str();
  ASSERT_GT(loop, 0) << seen.str();
  ASSERT_GT(clientWakeups, 0) << seen.str();
  // The figures go to the log whatever the verdict: how near the bounds a machine runs.
  const auto goal = [](double Ratio, double Goal) { return Ratio <= Goal ? " (goal kept)" : " (over the goal)"; };
  std::cout << seen.str() << "wake-ups to the client's " << wakeups / clientWakeups << "; processor time to the client "
            << console / client << goal(console / client, kGoalToClient) << ", to the loop " << console / loop
            << goal(console / loop, kGoalToLoop) << "\n";
  EXPECT_LE(wakeups / clientWakeups, kMostWakeupsToClient) << seen.str();
  EXPECT_LE(console / client, kMostToClient) << seen.str();
  EXPECT_LE(console / loop, kMostToLoop) << seen.str();
}

}  // namespace

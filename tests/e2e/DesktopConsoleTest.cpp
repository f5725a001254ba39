// The real rk4t-console on the sdl backend under Xvfb with openbox, its port open on rk4t-unitsim:
// a console that was killed leaves the port free for the next one, and SIGTERM ends it at once with
// its settings in place: in a third of its answer time-out of 30 s at most, far more than a busy
// machine adds to a close and far less than waiting out an answer would take.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "XSession.h"
#include "harness/UnitSimHarness.h"
#include "link/Settings.h"
#include "platform/rtl/SettingsStore.h"

namespace {

using namespace xsession;

class DesktopConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the console cannot be shown without a display";
    dir = fs::temp_directory_path() / ("rk4t-desktop-console-" + std::to_string(::getpid()));
    fs::create_directories(dir / "settings");
    std::string error;
    ASSERT_TRUE(session.Start(dir, error)) << error;
    sim.Start({"--quiet"});
    rtl::settings::SetSettingsFolder((dir / "settings").string());
    WriteSetting("CurrCOMM", sim.PtyPath());
    WriteSetting("AdrBO", "100");
  }
  void TearDown() override {
    console.Stop();
    sim.Stop();
    session.Stop();
    rtl::settings::SetSettingsFolder("");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void StartConsole() {
    const char* build = std::getenv("RK4T_BUILD_DIR");
    console.pid = Spawn({std::string(build ? build : ".") + "/console/rk4t-console"},
                        {"DISPLAY=" + session.Display(), "RK4T_BACKEND=sdl", "RK4T_SETTINGS_DIR=" + (dir / "settings").string()},
                        (dir / "console.out").string(), dir.string());
    ASSERT_GT(console.pid, 0);
  }
  // Whether the console has the port open (one of its descriptors is the terminal).
  bool HoldsThePort() {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(console.pid) + "/fd", ec)) {
      std::error_code rc;
      if (fs::read_symlink(fd.path(), rc) == fs::path(sim.PtyPath())) return true;
    }
    return false;
  }
  bool Ends(std::chrono::milliseconds within, int& status) {
    const bool ended = WaitFor([&] { return ::waitpid(console.pid, &status, WNOHANG) == console.pid; }, within);
    if (ended) console.pid = -1;
    return ended;
  }

  fs::path dir;
  XSession session;
  harness::TUnitSimProcess sim;
  Child console;
};

TEST_F(DesktopConsole, AKilledConsoleLeavesThePortToTheNextAndSigtermEndsIt) {
  StartConsole();
  ASSERT_TRUE(WaitFor([&] { return HoldsThePort(); }, kPatience)) << ReadFile(dir / "console.out");
  ::kill(console.pid, SIGKILL);
  int status = 0;
  ASSERT_TRUE(Ends(kPatience, status));

  StartConsole();
  EXPECT_TRUE(WaitFor([&] { return HoldsThePort(); }, kPatience)) << ReadFile(dir / "console.out");
  // The port it holds is the one stored.
  EXPECT_EQ(std::string(ReadSetting("CurrCOMM")), sim.PtyPath());

  const auto asked = std::chrono::steady_clock::now();
  ::kill(console.pid, SIGTERM);
  ASSERT_TRUE(Ends(10s, status)) << ReadFile(dir / "console.out");
  std::printf("ended %lld ms after SIGTERM\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                          std::chrono::steady_clock::now() - asked)
                                                                          .count()));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(std::string(ReadSetting("CurrCOMM")), sim.PtyPath());
  EXPECT_EQ(std::string(ReadSetting("AdrBO")), "100");
}

}  // namespace

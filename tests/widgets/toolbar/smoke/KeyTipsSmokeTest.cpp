// The sdl backend under Xvfb with a window manager and a us,ru layout switched by Alt+Shift: the
// switch typed with xdotool into an edit on a pager's form opens no key tips, and the letters typed
// next go into the edit, pressing no tab or button; Alt alone still opens the key tips.
#include <gtest/gtest.h>

#include <algorithm>

#include "SmokeSession.h"

namespace {

using namespace smoke;

TEST(KeyTipsSmoke, AltShiftSwitchesTheLayoutAndOpensNoKeyTips) {
  SmokeSession s;
  std::string error;
  bool skip = false;
  if (!s.Start("keytips-smoke", RK4T_KEYTIPS_SMOKE_APP, "rk4t-keytips-smoke", error, skip)) {
    if (skip) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
    FAIL() << error;
  }
  const std::string setxkbmap = Which("setxkbmap");
  ASSERT_FALSE(setxkbmap.empty()) << "setxkbmap missing";
  const std::vector<std::string> env = {"DISPLAY=" + s.Session().Display()};
  const fs::path log = fs::temp_directory_path() / ("rk4t-keytips-setxkbmap-" + std::to_string(::getpid()));
  ASSERT_EQ(RunToEnd({setxkbmap, "-layout", "us,ru", "-option", "grp:alt_shift_toggle"}, env, log.string(), kPatience), 0)
      << ReadFile(log);
  fs::remove(log);
  std::this_thread::sleep_for(500ms);
  auto run = [&](std::vector<std::string> args) { ASSERT_EQ(s.Xdotool(std::move(args)), 0) << s.XdotoolLog(); };
  // The bytes of the edit's text at its last change.
  auto typed = [&] {
    const std::string out = s.Output();
    const auto at = out.rfind("text");
    if (at == std::string::npos) return 0;
    const std::string line = out.substr(at, out.find(" .", at) - at);
    return static_cast<int>(std::count(line.begin(), line.end(), ' '));
  };

  // Alt+Shift, "hb" on the keys of h and b, Alt+Shift again, "hb" again: the letters (xdotool picks
  // the keys of the layout each letter is on) all reach the edit.
  run({"key", "--delay", "150", "alt+shift"});
  std::this_thread::sleep_for(300ms);
  run({"key", "--delay", "150", "h", "b"});
  EXPECT_TRUE(WaitFor([&] { return typed() == 2; }, kPatience)) << s.Output();
  run({"key", "--delay", "150", "alt+shift"});
  std::this_thread::sleep_for(300ms);
  run({"key", "--delay", "150", "h", "b"});
  EXPECT_TRUE(WaitFor([&] { return typed() == 4; }, kPatience)) << s.Output();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(s.Output().find("keytips"), std::string::npos) << s.Output();
  EXPECT_EQ(s.Output().find("clicked"), std::string::npos) << s.Output();

  // Alt alone is still the way into the key tips.
  run({"key", "alt"});
  EXPECT_TRUE(WaitFor([&] { return s.Output().find("keytips") != std::string::npos; }, kPatience)) << s.Output();
}

}  // namespace

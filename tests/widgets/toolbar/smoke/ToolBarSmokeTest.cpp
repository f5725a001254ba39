// The sdl backend under Xvfb with a window manager: a toolbar dragged by its grip with xdotool is torn
// off into a window of its own and docked back into its panel in the same drag.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sstream>
#include <string>

#include "XSession.h"

namespace {

using namespace xsession;

// The two numbers after the first occurrence of Tag in Text.
bool PointAfter(const std::string& Text, const std::string& Tag, int& X, int& Y) {
  const auto at = Text.find(Tag + " ");
  if (at == std::string::npos) return false;
  std::istringstream in(Text.substr(at + Tag.size() + 1));
  return static_cast<bool>(in >> X >> Y);
}

TEST(ToolBarSmoke, ATornOffToolBarDocksBack) {
  if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
  const std::string xdotool = Which("xdotool");
  ASSERT_FALSE(xdotool.empty()) << "xdotool missing (scripts/setup installs it)";
  fs::path dir = fs::temp_directory_path() / ("rk4t-toolbar-smoke-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  XSession session;
  std::string error;
  ASSERT_TRUE(session.Start(dir, error)) << error;
  std::vector<std::string> env{"DISPLAY=" + session.Display(), "RK4T_BACKEND=sdl"};

  Child app;
  const fs::path appOut = dir / "app.out";
  app.pid = Spawn({RK4T_TOOLBAR_SMOKE_APP}, env, appOut.string());
  ASSERT_GT(app.pid, 0);
  ASSERT_TRUE(WaitFor([&] { return ReadFile(appOut).find("ready") != std::string::npos; }, 15s)) << ReadFile(appOut);
  const fs::path idOut = dir / "id.out";
  ASSERT_EQ(RunToEnd({xdotool, "search", "--sync", "--onlyvisible", "--name", "rk4t-toolbar-smoke"}, env, idOut.string(), 15s), 0)
      << ReadFile(idOut);
  std::string id;
  std::istringstream(ReadFile(idOut)) >> id;
  const fs::path log = dir / "xdotool.log";
  RunToEnd({xdotool, "windowactivate", "--sync", id}, env, log.string(), 10s);
  // Where the program says its parts are, now that the window manager has placed the window.
  std::this_thread::sleep_for(300ms);
  const std::string first = ReadFile(appOut);
  int gx = 0, gy = 0, px = 0, py = 0, bx = 0, by = 0;
  ASSERT_TRUE(PointAfter(first, "grip", gx, gy) && PointAfter(first, "panel", px, py) && PointAfter(first, "below", bx, by))
      << first;
  auto move = [&](int x, int y) {
    ASSERT_EQ(RunToEnd({xdotool, "mousemove", std::to_string(x), std::to_string(y)}, env, log.string(), 10s), 0) << ReadFile(log);
    std::this_thread::sleep_for(60ms);
  };
  move(gx, gy);
  ASSERT_EQ(RunToEnd({xdotool, "mousedown", "1"}, env, log.string(), 10s), 0) << ReadFile(log);
  std::this_thread::sleep_for(200ms);
  for (int step = 1; step <= 6; ++step) move(gx + (bx - gx) * step / 6, gy + (by - gy) * step / 6);
  EXPECT_TRUE(WaitFor([&] { return ReadFile(appOut).find("undocked") != std::string::npos; }, 10s))
      << "not torn off: " << ReadFile(appOut);
  for (int step = 1; step <= 6; ++step) move(bx + (px - bx) * step / 6, by + (py - by) * step / 6);
  ASSERT_EQ(RunToEnd({xdotool, "mouseup", "1"}, env, log.string(), 10s), 0) << ReadFile(log);
  const bool ended = WaitFor([&] { return ::waitpid(app.pid, nullptr, WNOHANG) == app.pid; }, 15s);
  if (ended) app.pid = -1;
  const std::string out = ReadFile(appOut);
  EXPECT_TRUE(ended) << out;
  EXPECT_NE(out.find("docked\n", out.find("undocked")), std::string::npos) << out;
  EXPECT_NE(out.find("state 0"), std::string::npos) << "docked at the end: " << out;
  app.Stop();
  session.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

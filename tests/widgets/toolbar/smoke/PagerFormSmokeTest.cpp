// The sdl backend under Xvfb with a window manager: a toolbar form is moved by its pager's caption and
// sized by its lower right corner with xdotool, the desktop doing both as the form's hit test asks;
// the screen is then kept as a picture.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sstream>
#include <string>

#include "TestPictures.h"
#include "XScreenCapture.h"
#include "XSession.h"

namespace {

using namespace xsession;

// The two numbers after the last occurrence of Tag in Text.
bool LastPoint(const std::string& Text, const std::string& Tag, int& X, int& Y) {
  const auto at = Text.rfind(Tag + " ");
  if (at == std::string::npos) return false;
  std::istringstream in(Text.substr(at + Tag.size() + 1));
  return static_cast<bool>(in >> X >> Y);
}

TEST(PagerFormSmoke, TheFormMovesByTheCaptionAndSizesByItsCorner) {
  if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
  const std::string xdotool = Which("xdotool");
  ASSERT_FALSE(xdotool.empty()) << "xdotool missing (scripts/setup installs it)";
  fs::path dir = fs::temp_directory_path() / ("rk4t-pager-form-smoke-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  XSession session;
  std::string error;
  ASSERT_TRUE(session.Start(dir, error)) << error;
  std::vector<std::string> env{"DISPLAY=" + session.Display(), "RK4T_BACKEND=sdl"};

  Child app;
  const fs::path appOut = dir / "app.out";
  app.pid = Spawn({RK4T_PAGER_FORM_SMOKE_APP}, env, appOut.string());
  ASSERT_GT(app.pid, 0);
  ASSERT_TRUE(WaitFor([&] { return ReadFile(appOut).find("ready") != std::string::npos; }, 15s)) << ReadFile(appOut);
  const fs::path idOut = dir / "id.out";
  ASSERT_EQ(RunToEnd({xdotool, "search", "--sync", "--onlyvisible", "--name", "rk4t-pager-form-smoke"}, env,
                     idOut.string(), 15s),
            0)
      << ReadFile(idOut);
  std::string id;
  std::istringstream(ReadFile(idOut)) >> id;
  const fs::path log = dir / "xdotool.log";
  RunToEnd({xdotool, "windowactivate", "--sync", id}, env, log.string(), 10s);
  std::this_thread::sleep_for(300ms);
  const std::string first = ReadFile(appOut);
  int cx = 0, cy = 0, kx = 0, ky = 0, ax = 0, ay = 0;
  ASSERT_TRUE(LastPoint(first, "caption", cx, cy) && LastPoint(first, "corner", kx, ky) && LastPoint(first, "at", ax, ay))
      << first;
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), xdotool);
    ASSERT_EQ(RunToEnd(args, env, log.string(), 10s), 0) << ReadFile(log);
  };
  auto drag = [&](int x, int y, int dx, int dy) {
    run({"mousemove", std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(100ms);
    run({"mousedown", "1"});
    std::this_thread::sleep_for(200ms);
    for (int step = 1; step <= 8; ++step) {
      run({"mousemove", std::to_string(x + dx * step / 8), std::to_string(y + dy * step / 8)});
      std::this_thread::sleep_for(50ms);
    }
    run({"mouseup", "1"});
    std::this_thread::sleep_for(300ms);
  };

  // By the caption: the form goes with the mouse.
  drag(cx, cy, 120, 70);
  int mx = 0, my = 0;
  EXPECT_TRUE(WaitFor([&] { return LastPoint(ReadFile(appOut), "moved", mx, my) && mx >= ax + 100 && my >= ay + 50; }, 10s))
      << ReadFile(appOut);
  // By the lower right corner, where the form is now: it grows.
  drag(kx + (mx - ax), ky + (my - ay), 80, 50);
  int w = 0, h = 0;
  EXPECT_TRUE(WaitFor([&] { return LastPoint(ReadFile(appOut), "sized", w, h) && w >= 540 && h >= 350; }, 10s))
      << ReadFile(appOut);

  // The desktop did both, told by the form's hit test: the program tracked nothing itself.
  EXPECT_EQ(ReadFile(appOut).find("tracking"), std::string::npos) << ReadFile(appOut);

  cairo_surface_t* shot = CaptureXScreen(session.Display());
  ASSERT_NE(shot, nullptr);
  cairo_surface_write_to_png(shot, PngPath("toolbar_sdl_pager_form.png").c_str());
  cairo_surface_destroy(shot);
  app.Stop();
  session.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

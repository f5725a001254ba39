// The sdl backend under Xvfb with a window manager: in the MDI showcase frame a child is maximised by
// its caption's box, restored and minimised with the menu toolbar's buttons, and another is chosen
// from the window list of the menu bar, all with xdotool; the screen is kept as a picture at each step.
#include <gtest/gtest.h>

#include "SmokeSession.h"
#include "TestPictures.h"
#include "XScreenCapture.h"

namespace {

using namespace smoke;

TEST(MDISmoke, MaximiseUseTheToolBarButtonsAndChooseFromTheWindowList) {
  SmokeSession s;
  std::string error;
  bool skip = false;
  if (!s.Start("mdi-smoke", RK4T_MDI_SMOKE_APP, "rk4t-mdi-smoke", error, skip)) {
    if (skip) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
    FAIL() << error;
  }
  auto run = [&](std::vector<std::string> args) { ASSERT_EQ(s.Xdotool(std::move(args)), 0) << s.XdotoolLog(); };
  auto click = [&](int x, int y) {
    run({"mousemove", std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(150ms);
    run({"click", "1"});
    std::this_thread::sleep_for(300ms);
  };
  auto shot = [&](const char* name) {
    cairo_surface_t* screen = CaptureXScreen(s.Session().Display());
    ASSERT_NE(screen, nullptr);
    cairo_surface_write_to_png(screen, PngPath(name).c_str());
    cairo_surface_destroy(screen);
  };
  // The state line the program printed last.
  auto state = [&](const std::string& want) {
    return WaitFor([&] {
      const std::string out = s.Output();
      const auto at = out.rfind("state ");
      return at != std::string::npos && out.compare(at + 6, want.size() + 1, want + "\n") == 0;
    }, kPatience);
  };
  const std::string first = s.Output();
  int mx = 0, my = 0, wx = 0, wy = 0;
  ASSERT_TRUE(PointAfter(first, "maxbox", mx, my) && PointAfter(first, "windowmenu", wx, wy)) << first;
  ASSERT_TRUE(state("Отчёт normal")) << s.Output();
  shot("mdi_sdl_children.png");

  click(mx, my);
  ASSERT_TRUE(state("Отчёт maximized")) << s.Output();
  int rx = 0, ry = 0, nx = 0, ny = 0;
  ASSERT_TRUE(PointAfter(s.Output(), "tbrestore", rx, ry, true) && PointAfter(s.Output(), "tbmin", nx, ny, true));
  std::this_thread::sleep_for(300ms);
  shot("mdi_sdl_maximised.png");

  click(rx, ry);
  EXPECT_TRUE(state("Отчёт normal")) << "restored by the toolbar's button\n" << s.Output();
  click(mx, my);
  ASSERT_TRUE(state("Отчёт maximized")) << s.Output();
  click(nx, ny);
  EXPECT_TRUE(state("Журнал normal")) << "minimised by the toolbar's button, the next child active\n" << s.Output();
  shot("mdi_sdl_minimised.png");

  // The window menu of the bar lists the children after its own items; the first entry is chosen.
  click(wx, wy);
  run({"key", "End"});
  run({"key", "Up"});
  run({"key", "Up"});
  std::this_thread::sleep_for(300ms);
  shot("mdi_sdl_window_list.png");
  run({"key", "Return"});
  EXPECT_TRUE(state("График normal")) << s.Output();
  std::this_thread::sleep_for(300ms);
  shot("mdi_sdl_chosen.png");
}

}  // namespace

// The sdl backend under Xvfb with a window manager: a toolbar dragged by its grip with xdotool is torn
// off into a window of its own, exactly its size, and docked back into its panel in the same drag;
// keys typed after a tear-off, and after the floating toolbar is hidden and shown again, reach the
// form's edit, which kept the keyboard.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sstream>

#include "SmokeSession.h"
#include "TestPictures.h"
#include "XScreenCapture.h"

namespace {

using namespace smoke;

// The toolbar smoke program on a display, and its grip dragged below the panel with the button held
// (the caller lets go).
class ToolBarSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    bool skip = false;
    if (!s.Start("toolbar-smoke", RK4T_TOOLBAR_SMOKE_APP, "rk4t-toolbar-smoke", error, skip)) {
      if (skip) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
      FAIL() << error;
    }
    const std::string first = s.Output();
    ASSERT_TRUE(PointAfter(first, "grip", gx, gy) && PointAfter(first, "panel", px, py) && PointAfter(first, "below", bx, by))
        << first;
  }
  void Move(int x, int y) {
    ASSERT_EQ(s.Xdotool({"mousemove", std::to_string(x), std::to_string(y)}), 0) << s.XdotoolLog();
    std::this_thread::sleep_for(60ms);
  }
  void DragBelow() {
    Move(gx, gy);
    ASSERT_EQ(s.Xdotool({"mousedown", "1"}), 0) << s.XdotoolLog();
    std::this_thread::sleep_for(200ms);
    for (int step = 1; step <= 6; ++step) Move(gx + (bx - gx) * step / 6, gy + (by - gy) * step / 6);
  }

  // The grip below the panel, the button still held, moved there again a pixel to either side until
  // the program tells the toolbar is off its panel (a busy program may have missed a move).
  bool TornOff() {
    int again = 0;
    return RepeatUntil([&] { Move(bx + (++again % 2), by); },
                       [&] { return s.Output().find("undocked") != std::string::npos; });
  }
  // The floating toolbar's window is on the screen, the window manager having taken it.
  bool FloatingShown() {
    return s.Xdotool({"search", "--sync", "--onlyvisible", "--name", "rk4t-toolbar-floating"}) == 0;
  }

  SmokeSession s;
  int gx = 0, gy = 0, px = 0, py = 0, bx = 0, by = 0;
};

TEST_F(ToolBarSmokeTest, ATornOffToolBarDocksBack) {
  DragBelow();
  EXPECT_TRUE(TornOff()) << "not torn off: " << s.Output();
  // The native floating window is exactly as large as the program made it (the system's smallest
  // window size once widened it beyond the toolbar).
  int fw = 0, fh = 0;
  EXPECT_TRUE(WaitFor([&] { return PointAfter(s.Output(), "floating", fw, fh); }, kPatience)) << s.Output();
  if (fw > 0) {
    ASSERT_EQ(s.Xdotool({"search", "--sync", "--onlyvisible", "--name", "rk4t-toolbar-floating", "getwindowgeometry"}), 0)
        << s.XdotoolLog();
    const std::string geometry = s.XdotoolLog();
    const auto at = geometry.find("Geometry: ");
    ASSERT_NE(at, std::string::npos) << geometry;
    int nw = 0, nh = 0;
    char x = 0;
    std::istringstream(geometry.substr(at + 10)) >> nw >> x >> nh;
    EXPECT_EQ(nw, fw) << geometry;
    EXPECT_EQ(nh, fh) << geometry;
    if (cairo_surface_t* shot = CaptureXScreen(s.Session().Display())) {
      cairo_surface_write_to_png(shot, PngPath("toolbar_sdl_floating.png").c_str());
      cairo_surface_destroy(shot);
    }
  }
  for (int step = 1; step <= 6; ++step) Move(bx + (px - bx) * step / 6, by + (py - by) * step / 6);
  ASSERT_EQ(s.Xdotool({"mouseup", "1"}), 0) << s.XdotoolLog();
  const bool ended = WaitFor([&] { return ::waitpid(s.App().pid, nullptr, WNOHANG) == s.App().pid; }, kPatience);
  if (ended) s.App().pid = -1;
  const std::string out = s.Output();
  EXPECT_TRUE(ended) << out;
  EXPECT_NE(out.find("docked\n", out.find("undocked")), std::string::npos) << out;
  EXPECT_NE(out.find("state 0"), std::string::npos) << "docked at the end: " << out;
}

TEST_F(ToolBarSmokeTest, KeysAfterATearOffReachTheFormsEdit) {
  DragBelow();
  const bool tornOff = TornOff();
  ASSERT_EQ(s.Xdotool({"mouseup", "1"}), 0) << s.XdotoolLog();
  ASSERT_TRUE(tornOff) << s.Output();
  ASSERT_TRUE(FloatingShown()) << s.XdotoolLog();
  // The floating window shown after the tear-off, and again after it was hidden from the form: each
  // time the edit the window manager keeps focused is where the letters go.
  ASSERT_EQ(s.Xdotool({"key", "--delay", "150", "a"}), 0) << s.XdotoolLog();
  EXPECT_TRUE(WaitFor([&] { return s.Output().find("text 61 .") != std::string::npos; }, kPatience)) << s.Output();
  ASSERT_EQ(s.Xdotool({"key", "--delay", "300", "F2", "F2"}), 0) << s.XdotoolLog();
  EXPECT_TRUE(WaitFor([&] { return s.Output().find("visible 1") != std::string::npos; }, kPatience)) << s.Output();
  ASSERT_TRUE(FloatingShown()) << s.XdotoolLog();
  ASSERT_EQ(s.Xdotool({"key", "--delay", "150", "b"}), 0) << s.XdotoolLog();
  EXPECT_TRUE(WaitFor([&] { return s.Output().find("text 61 62 .") != std::string::npos; }, kPatience)) << s.Output();
  const std::string out = s.Output();
  EXPECT_NE(out.find("visible 0"), std::string::npos) << out;
}

}  // namespace

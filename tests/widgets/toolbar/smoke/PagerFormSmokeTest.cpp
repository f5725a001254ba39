// The sdl backend under Xvfb with a window manager: a toolbar form is moved by its pager's caption and
// sized by its lower right corner with xdotool, the desktop doing both as the form's hit test asks;
// the screen is then kept as a picture.
#include <gtest/gtest.h>

#include <functional>

#include "SmokeSession.h"
#include "TestPictures.h"
#include "XScreenCapture.h"

namespace {

using namespace smoke;

TEST(PagerFormSmoke, TheFormMovesByTheCaptionAndSizesByItsCorner) {
  SmokeSession s;
  std::string error;
  bool skip = false;
  if (!s.Start("pager-form-smoke", RK4T_PAGER_FORM_SMOKE_APP, "rk4t-pager-form-smoke", error, skip)) {
    if (skip) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
    FAIL() << error;
  }
  const std::string first = s.Output();
  int cx = 0, cy = 0, kx = 0, ky = 0, ax = 0, ay = 0;
  ASSERT_TRUE(PointAfter(first, "caption", cx, cy) && PointAfter(first, "corner", kx, ky) && PointAfter(first, "at", ax, ay))
      << first;
  auto run = [&](std::vector<std::string> args) { ASSERT_EQ(s.Xdotool(std::move(args)), 0) << s.XdotoolLog(); };
  auto move = [&](int x, int y) { run({"mousemove", std::to_string(x), std::to_string(y)}); };
  // Presses at (x, y) and moves by (dx, dy) in steps with the button held, then makes the last move
  // again, a pixel to either side, until the program tells done, and lets go. The desktop moves or
  // sizes the form, and a busy one may take the press only after the first moves went by.
  auto drag = [&](int x, int y, int dx, int dy, const std::function<bool()>& done) {
    move(x, y);
    run({"mousedown", "1"});
    for (int step = 1; step <= 8; ++step) move(x + dx * step / 8, y + dy * step / 8);
    int again = 0;
    const bool ok = RepeatUntil([&] { move(x + dx + (++again % 2), y + dy); }, done);
    run({"mouseup", "1"});
    return ok;
  };

  // By the caption: the form goes with the mouse.
  int mx = 0, my = 0;
  EXPECT_TRUE(drag(cx, cy, 120, 70,
                   [&] { return PointAfter(s.Output(), "moved", mx, my, true) && mx >= ax + 100 && my >= ay + 50; }))
      << s.Output();
  // By the lower right corner, where the form is now: it grows.
  int w = 0, h = 0;
  EXPECT_TRUE(drag(kx + (mx - ax), ky + (my - ay), 80, 50,
                   [&] { return PointAfter(s.Output(), "sized", w, h, true) && w >= 540 && h >= 350; }))
      << s.Output();
  // The desktop did both, told by the form's hit test: the program tracked nothing itself.
  EXPECT_EQ(s.Output().find("tracking"), std::string::npos) << s.Output();

  cairo_surface_t* shot = CaptureXScreen(s.Session().Display());
  ASSERT_NE(shot, nullptr);
  cairo_surface_write_to_png(shot, PngPath("toolbar_sdl_pager_form.png").c_str());
  cairo_surface_destroy(shot);
}

}  // namespace

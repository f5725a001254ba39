// The sdl backend under Xvfb with a window manager: the styled main menu opened by its accelerator
// key and by the mouse with xdotool; each time the screen is kept as a picture and the selected
// item shows the styler's vertical gradient from orange at its top to blue at its bottom.
#include <gtest/gtest.h>

#include <sstream>

#include "TestPictures.h"
#include "XScreenCapture.h"
#include "tests/widgets/toolbar/smoke/SmokeSession.h"

namespace {

using namespace smoke;

// A screen rectangle, edges as the program prints them.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The four numbers after the last occurrence of Tag in Text.
bool RectAfter(const std::string& Text, const std::string& Tag, Box& R) {
  const auto at = Text.rfind(Tag + " ");
  if (at == std::string::npos) return false;
  std::istringstream in(Text.substr(at + Tag.size() + 1));
  int l, t, r, b;
  if (!(in >> l >> t >> r >> b)) return false;
  R = Box{l, t, r, b};
  return true;
}

struct Rgb {
  int r, g, b;
};

Rgb At(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
  const std::uint32_t p = d[y * (cairo_image_surface_get_stride(s) / 4) + x];
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// Keeps the screen as a picture and probes a column of the item in its icon bar, away from its
// caption: orange (red over blue) at the top, blue (blue over red) at the bottom, red falling and
// blue rising on the way down.
void ExpectSelectedGradient(const std::string& Display, const Box& Item, const std::string& Picture) {
  cairo_surface_t* shot = CaptureXScreen(Display);
  ASSERT_NE(shot, nullptr);
  cairo_surface_write_to_png(shot, PngPath(Picture).c_str());
  const int x = Item.left + 12;
  const Rgb top = At(shot, x, Item.top + 2), bottom = At(shot, x, Item.bottom - 3);
  EXPECT_GT(top.r, top.b + 100) << Picture << ": top " << top.r << "," << top.g << "," << top.b;
  EXPECT_GT(bottom.b, bottom.r + 100) << Picture << ": bottom " << bottom.r << "," << bottom.g << "," << bottom.b;
  int lastRed = 256, lastBlue = -1;
  for (int y = Item.top + 2; y <= Item.bottom - 3; ++y) {
    const Rgb p = At(shot, x, y);
    EXPECT_LE(p.r, lastRed) << Picture << " at y " << y;
    EXPECT_GE(p.b, lastBlue) << Picture << " at y " << y;
    lastRed = p.r;
    lastBlue = p.b;
  }
  cairo_surface_destroy(shot);
}

TEST(MenuSmoke, TheStyledMenuOpensByKeyAndByMouseWithItsSelectedGradient) {
  SmokeSession s;
  std::string error;
  bool skip = false;
  if (!s.Start("menu-smoke", RK4T_MENU_SMOKE_APP, "rk4t-menu-smoke", error, skip)) {
    if (skip) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
    FAIL() << error;
  }
  Box bar, first, second;
  ASSERT_TRUE(RectAfter(s.Output(), "bar", bar)) << s.Output();
  auto run = [&](std::vector<std::string> args) { ASSERT_EQ(s.Xdotool(std::move(args)), 0) << s.XdotoolLog(); };
  auto opened = [&](std::size_t times) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = s.Output().find("first ", at)) != std::string::npos; ++at) ++n;
    return n >= times;
  };

  // By the keyboard: F10 selects the menu bar, Down opens the first drop-down with its first item
  // selected.
  run({"key", "F10"});
  std::this_thread::sleep_for(200ms);
  run({"key", "Down"});
  ASSERT_TRUE(WaitFor([&] { return opened(1); }, 10s)) << s.Output();
  ASSERT_TRUE(RectAfter(s.Output(), "first", first)) << s.Output();
  std::this_thread::sleep_for(300ms);
  ExpectSelectedGradient(s.Session().Display(), first, "menu_sdl_keyboard.png");
  run({"key", "Escape"});
  run({"key", "Escape"});
  ASSERT_TRUE(WaitFor([&] { return s.Output().find("closed") != std::string::npos; }, 10s)) << s.Output();

  // By the mouse: a click on the bar item opens it, the pointer on the second item selects that.
  run({"mousemove", std::to_string((bar.left + bar.right) / 2), std::to_string((bar.top + bar.bottom) / 2)});
  std::this_thread::sleep_for(100ms);
  run({"click", "1"});
  ASSERT_TRUE(WaitFor([&] { return opened(2); }, 10s)) << s.Output();
  ASSERT_TRUE(RectAfter(s.Output(), "second", second)) << s.Output();
  run({"mousemove", std::to_string(second.left + 40), std::to_string((second.top + second.bottom) / 2)});
  std::this_thread::sleep_for(400ms);
  ExpectSelectedGradient(s.Session().Display(), second, "menu_sdl_mouse.png");
  run({"key", "Escape"});
}

}  // namespace

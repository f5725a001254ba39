// The sdl backend under Xvfb with a window manager: the styled main menu opened by its accelerator
// key and by the mouse with xdotool; each time the screen is kept as a picture and the selected
// item shows the styler's vertical gradient from orange at its top to blue at its bottom.
#include <gtest/gtest.h>

#include <functional>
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

// Why a column of the item in its icon bar, away from its caption, is not the selected gradient:
// orange (red over blue) at the top, blue (blue over red) at the bottom, red falling and blue rising
// on the way down; empty when it is.
std::string NotSelectedGradient(cairo_surface_t* shot, const Box& Item) {
  const int x = Item.left + 12;
  const Rgb top = At(shot, x, Item.top + 2), bottom = At(shot, x, Item.bottom - 3);
  auto rgb = [](const Rgb& p) { return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b); };
  if (top.r <= top.b + 100) return "top " + rgb(top);
  if (bottom.b <= bottom.r + 100) return "bottom " + rgb(bottom);
  int lastRed = 256, lastBlue = -1;
  for (int y = Item.top + 2; y <= Item.bottom - 3; ++y) {
    const Rgb p = At(shot, x, y);
    if (p.r > lastRed || p.b < lastBlue) return "at y " + std::to_string(y) + ": " + rgb(p);
    lastRed = p.r;
    lastBlue = p.b;
  }
  return "";
}

// The screen once the item shows selected (polled while the program paints it, again is done each
// second it does not), kept as a picture, and the gradient checked on it.
void ExpectSelectedGradient(const std::string& Display, const Box& Item, const std::string& Picture,
                            const std::function<void()>& again = [] {}) {
  cairo_surface_t* shot = nullptr;
  RepeatUntil(again, [&] {
    if (shot) cairo_surface_destroy(shot);
    shot = CaptureXScreen(Display);
    return shot && NotSelectedGradient(shot, Item).empty();
  });
  ASSERT_NE(shot, nullptr);
  cairo_surface_write_to_png(shot, PngPath(Picture).c_str());
  EXPECT_EQ(NotSelectedGradient(shot, Item), "") << Picture;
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
  run({"key", "Down"});
  ASSERT_TRUE(WaitFor([&] { return opened(1); }, kPatience)) << s.Output();
  ASSERT_TRUE(RectAfter(s.Output(), "first", first)) << s.Output();
  ExpectSelectedGradient(s.Session().Display(), first, "menu_sdl_keyboard.png");
  run({"key", "Escape"});
  run({"key", "Escape"});
  ASSERT_TRUE(WaitFor([&] { return s.Output().find("closed") != std::string::npos; }, kPatience)) << s.Output();

  // By the mouse: a click on the bar item opens it, the pointer on the second item selects that.
  run({"mousemove", std::to_string((bar.left + bar.right) / 2), std::to_string((bar.top + bar.bottom) / 2)});
  run({"click", "1"});
  ASSERT_TRUE(WaitFor([&] { return opened(2); }, kPatience)) << s.Output();
  ASSERT_TRUE(RectAfter(s.Output(), "second", second)) << s.Output();
  // The pointer on the item, moved again a pixel while the item does not show selected.
  int again = 0;
  ExpectSelectedGradient(s.Session().Display(), second, "menu_sdl_mouse.png", [&] {
    run({"mousemove", std::to_string(second.left + 40 + (again++ % 2)), std::to_string((second.top + second.bottom) / 2)});
  });
  run({"key", "Escape"});
}

}  // namespace

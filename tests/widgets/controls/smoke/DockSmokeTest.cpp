// The sdl backend under Xvfb with a window manager: a tool form dragged by its caption with
// xdotool onto a page control that is a dock site becomes a page of it; its tab dragged out floats
// it again as a framed window; docked again, a double click on its tab floats it. The screen is
// kept as a picture at each step.
#include <gtest/gtest.h>

#include <sstream>

#include "TestPictures.h"
#include "XScreenCapture.h"
#include "tests/widgets/toolbar/smoke/SmokeSession.h"

namespace {

using namespace smoke;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int cx() const { return (left + right) / 2; }
  int cy() const { return (top + bottom) / 2; }
};

bool RectAfter(const std::string& Text, const std::string& Tag, Box& R) {
  const auto at = Text.rfind(Tag + " ");
  if (at == std::string::npos) return false;
  std::istringstream in(Text.substr(at + Tag.size() + 1));
  int l, t, r, b;
  if (!(in >> l >> t >> r >> b)) return false;
  R = Box{l, t, r, b};
  return true;
}

// Which the program said last: "docked" or "floating".
std::string LastState(const std::string& Text) {
  const auto d = Text.rfind("docked "), f = Text.rfind("floating ");
  if (d == std::string::npos && f == std::string::npos) return "";
  if (d == std::string::npos) return "floating";
  if (f == std::string::npos) return "docked";
  return d > f ? "docked" : "floating";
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

class DockSmoke : public ::testing::Test {
 protected:
  void Run(std::vector<std::string> args) { ASSERT_EQ(s.Xdotool(std::move(args)), 0) << s.XdotoolLog(); }
  void MoveTo(int x, int y) { Run({"mousemove", std::to_string(x), std::to_string(y)}); }
  // Moves with the button held, in steps, as a hand does.
  void DragTo(int fromX, int fromY, int toX, int toY) {
    for (int i = 1; i <= 12; ++i) {
      MoveTo(fromX + (toX - fromX) * i / 12, fromY + (toY - fromY) * i / 12);
      std::this_thread::sleep_for(40ms);
    }
  }
  cairo_surface_t* Shot(const std::string& Picture) {
    cairo_surface_t* shot = CaptureXScreen(s.Session().Display());
    if (shot) cairo_surface_write_to_png(shot, PngPath(Picture).c_str());
    return shot;
  }
  // The tool floats: its caption is dragged onto the page control and let go there.
  void DockByCaption(const std::string& Picture) {
    ASSERT_TRUE(WaitFor([&] { return LastState(s.Output()) == "floating"; }, kPatience)) << s.Output();
    Box floating, pc;
    ASSERT_TRUE(RectAfter(s.Output(), "floating", floating)) << s.Output();
    ASSERT_TRUE(RectAfter(s.Output(), "pc", pc)) << s.Output();
    const int cx = floating.left + 60, cy = floating.top - 9;  // on the title bar the desktop draws
    MoveTo(cx, cy);
    Run({"mousedown", "1"});
    DragTo(cx, cy, pc.cx(), pc.cy());
    // Over the site, with the button held: the page control's window rectangle is framed. The last
    // move is made again, a pixel to either side, until the screen shows it: the desktop moves the
    // form, and a busy one may take the press only after the first moves went by.
    auto framed = [&](cairo_surface_t* shot) {
      int dark = 0;
      for (int x = pc.left; x < pc.left + 3; ++x)
        for (int y = pc.top + 60; y < pc.top + 64; ++y) {
          const Rgb p = At(shot, x, y);
          if (p.r == 0x40 && p.g == 0x40 && p.b == 0x40) ++dark;
        }
      return dark >= 4;
    };
    cairo_surface_t* shot = nullptr;
    int again = 0;
    const bool shown = RepeatUntil([&] { MoveTo(pc.cx() + (++again % 2), pc.cy()); },
                                   [&] {
                                     if (shot) cairo_surface_destroy(shot);
                                     shot = CaptureXScreen(s.Session().Display());
                                     return shot && framed(shot);
                                   });
    ASSERT_NE(shot, nullptr);
    cairo_surface_write_to_png(shot, PngPath(Picture).c_str());
    cairo_surface_destroy(shot);
    EXPECT_TRUE(shown) << Picture << ": no dock frame at the page control's left edge";
    Run({"mouseup", "1"});
    ASSERT_TRUE(WaitFor([&] { return LastState(s.Output()) == "docked"; }, kPatience)) << s.Output();
    std::this_thread::sleep_for(300ms);
  }

  SmokeSession s;
};

TEST_F(DockSmoke, FormDockedByItsCaptionFloatsByItsTabDraggedOutAndByADoubleClick) {
  std::string error;
  bool skip = false;
  if (!s.Start("dock-smoke", RK4T_DOCK_SMOKE_APP, "rk4t-dock-smoke", error, skip)) {
    if (skip) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
    FAIL() << error;
  }
  Shot("dock_sdl_0_start.png");
  ASSERT_NO_FATAL_FAILURE(DockByCaption("dock_sdl_1_dragging_onto_the_site.png"));
  Box tab;
  ASSERT_TRUE(RectAfter(s.Output(), "docked", tab)) << s.Output();
  cairo_surface_destroy(Shot("dock_sdl_2_docked.png"));

  // The tab dragged out, down to the empty desktop on the left: the tool floats there with its frame.
  MoveTo(tab.cx(), tab.cy());
  std::this_thread::sleep_for(100ms);
  Run({"mousedown", "1"});
  DragTo(tab.cx(), tab.cy(), 160, 520);
  std::this_thread::sleep_for(200ms);
  cairo_surface_destroy(Shot("dock_sdl_3_tab_dragged_out.png"));
  Run({"mouseup", "1"});
  ASSERT_TRUE(WaitFor([&] { return LastState(s.Output()) == "floating"; }, kPatience)) << s.Output();
  Box floating;
  ASSERT_TRUE(RectAfter(s.Output(), "floating", floating));
  EXPECT_LT(floating.left, 160);
  EXPECT_GT(floating.right, 160);
  std::this_thread::sleep_for(300ms);
  cairo_surface_destroy(Shot("dock_sdl_4_floating_again.png"));

  // Docked again, then a double click on its tab floats it.
  ASSERT_NO_FATAL_FAILURE(DockByCaption("dock_sdl_5_dragging_again.png"));
  ASSERT_TRUE(RectAfter(s.Output(), "docked", tab)) << s.Output();
  MoveTo(tab.cx(), tab.cy());
  std::this_thread::sleep_for(100ms);
  Run({"click", "--repeat", "2", "--delay", "80", "1"});
  ASSERT_TRUE(WaitFor([&] { return LastState(s.Output()) == "floating"; }, kPatience)) << s.Output();
  std::this_thread::sleep_for(300ms);
  cairo_surface_destroy(Shot("dock_sdl_6_floated_by_double_click.png"));
}

}  // namespace

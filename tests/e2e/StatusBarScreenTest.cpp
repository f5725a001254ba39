// The console's status bar on the sdl backend under Xvfb: the port panel names the device the port
// is, for the simulator's terminal and for a /dev/serial/by-id/ style link to it, and the hint over
// the panel shows the whole name the port was set as, both read off the X screen. Texts are
// compared as the shapes of their dark pixels with the same text drawn here in the same face (a
// crisp bitmap face at this size, so the shapes match pixel for pixel).
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "ConsoleOnScreen.h"
#include "harness/UnitSimHarness.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/CodePage.h"

namespace {

using namespace e2e;

// The dark pixels of a text: the shape compared, as offsets from its top left dark pixel's row and
// leftmost column.
using Ink = std::set<std::pair<int, int>>;

bool Dark(const TRgb& p) { return p.r + p.g + p.b < 240; }

// Normalised so that the smallest x and y are 0.
Ink Normalised(const Ink& ink) {
  int x0 = INT_MAX, y0 = INT_MAX;
  for (const auto& [x, y] : ink) x0 = std::min(x0, x), y0 = std::min(y0, y);
  Ink out;
  for (const auto& [x, y] : ink) out.insert({x - x0, y - y0});
  return out;
}

// The text drawn in black on white in the status bar's and the hints' face (Tahoma, 11 pixels).
Ink InkOf(const std::string& utf8) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 30);
  HDC dc = CreateSurfaceDC(surface, POINT(0, 0), nullptr);
  Ink ink;
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Brush()->SetColor(clWhite);
    canvas.FillRect(TRect(0, 0, 400, 30));
    canvas.Font()->SetName("Tahoma");
    canvas.Font()->SetHeight(-11);
    canvas.Font()->SetColor(clBlack);
    canvas.TextOut(4, 4, Utf8ToAnsi(utf8));
    canvas.SetHandle(nullptr);
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 400; ++x) {
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
        if (Dark({int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)})) ink.insert({x, y});
      }
  }
  DestroySurfaceDC(dc);
  cairo_surface_destroy(surface);
  return Normalised(ink);
}

// The dark pixels of the screen within [left, right) x [top, bottom).
Ink InkIn(const ScreenShot& s, int left, int top, int right, int bottom) {
  Ink ink;
  for (int y = std::max(0, top); y < std::min(768, bottom); ++y)
    for (int x = std::max(0, left); x < std::min(1024, right); ++x)
      if (Dark(s.At(x, y))) ink.insert({x, y});
  return ink;
}

class StatusBarOnScreen : public ConsoleOnScreen {
 protected:
  // The port panel of the maximised main window: the third panel of the bar along the screen's
  // foot, 365 to 415 pixels from its left (300 and 65 wide before it), less its edges.
  static constexpr int kPanelLeft = 367, kPanelRight = 413, kBarTop = 740, kBarBottom = 768;

  // The panel's shape once it is the text's (polled while the port opens), else the last one seen.
  Ink PortPanelInk(const std::string& expected) {
    const Ink want = InkOf(expected);
    Ink seen;
    ScreenWhen([&](const ScreenShot& s) {
      seen = Normalised(InkIn(s, kPanelLeft, kBarTop, kPanelRight, kBarBottom));
      return seen == want;
    });
    return seen;
  }
  // The hint window of that title once it shows after the pointer comes to rest over the panel of
  // the main window (an id of 0 when none came), and its text's shape once that is the title's
  // (polled while it paints, else the last one seen). The screen is kept as picture then.
  std::pair<XTopWindow, Ink> HintOverPortPanel(const std::string& window, const std::string& title,
                                               const std::string& picture) {
    const std::string log = (dir_ / "xdotool.log").string();
    // Hints show over the active program only.
    RunToEnd({xdotool_, "windowactivate", "--sync", window}, Env(), log, kPatience);
    // From the page control onto the panel, a few pixels at a time there as a hand moves; moved
    // again a pixel or two while no hint shows for long after the pointer came to rest (a busy
    // program may have missed it coming).
    RunToEnd({xdotool_, "mousemove", "500", "400"}, Env(), log, kPatience);
    int step = 0;
    XTopWindow hint{0, "", 0, 0, 0, 0};
    RepeatUntil(
        [&] {
          const int dx = 2 * (step++ % 3);
          RunToEnd({xdotool_, "mousemove", std::to_string((kPanelLeft + kPanelRight) / 2 + dx), "758"}, Env(), log,
                   kPatience);
        },
        [&] {
          seenTitles_.clear();
          for (const XTopWindow& w : XTopWindows(session_.Display())) {
            seenTitles_ += "\n  \"" + w.title + "\" at " + std::to_string(w.x) + "," + std::to_string(w.y);
            if (w.title == title) hint = w;
          }
          return hint.id != 0;
        },
        kPatience, 10s);
    Ink ink;
    if (hint.id != 0) {
      const Ink want = InkOf(title);
      ScreenWhen([&](const ScreenShot& s) {
        ink = Normalised(InkIn(s, hint.x + 2, hint.y + 2, hint.x + hint.width - 2, hint.y + hint.height - 2));
        return ink == want;
      })->Save(picture);
    }
    return {hint, ink};
  }
  std::string seenTitles_;  // the windows on the screen when the hint was looked for last
};

TEST_F(StatusBarOnScreen, ThePortPanelShowsTheDeviceThePortIsAndItsHintTheWholeName) {
  struct Case {
    const char* name;
    bool byId;  // the port set as a /dev/serial/by-id/ style link to the simulator's terminal
  } cases[] = {{"the simulator's terminal", false}, {"a by-id link", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::TUnitSimProcess unit;
    const std::string link = (dir_ / "serial" / "by-id" / "usb-RK4T_Adapter_0001-if00-port0").string();
    if (c.byId) {
      fs::create_directories(dir_ / "serial" / "by-id");
      unit.Start({"--quiet", "--link", link});
    } else {
      unit.Start({"--quiet"});
    }
    const std::string port = c.byId ? link : unit.PtyPath();
    char* real = ::realpath(unit.PtyPath().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string device = real;
    std::free(real);
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
    const std::string shortName = device.substr(5);  // "pts/5"

    ASSERT_TRUE(StartConsole({{"CurrCOMM", port}, {"AdrBO", "100"}, {"WaitAnsewer", "4"}})) << ConsoleOutput();
    const Ink panel = PortPanelInk(shortName);
    EXPECT_EQ(panel, InkOf(shortName)) << "the port panel shows " << shortName;

    ScreenShot(session_.Display()).Save(c.byId ? "console_sdl_port_panel_by_id.png" : "console_sdl_port_panel_pty.png");

    const std::string main = Window("РК-4Т");
    const auto [hint, hintInk] =
        HintOverPortPanel(main, port, c.byId ? "console_sdl_port_hint_by_id.png" : "console_sdl_port_hint_pty.png");
    ASSERT_NE(hint.id, 0u) << "no hint titled " << port << "; windows:" << seenTitles_;
    EXPECT_EQ(hintInk, InkOf(port)) << "the hint shows the whole name, at " << hint.x << "," << hint.y;
    EXPECT_LT(hint.y + hint.height, 758) << "above the pointer at the screen's foot";
    console_.Stop();
  }
}

}  // namespace

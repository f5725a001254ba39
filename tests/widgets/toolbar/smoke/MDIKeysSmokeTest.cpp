// The sdl backend under Xvfb with a window manager: an MDI frame with a main menu, a pager with key
// tips, three children (the last with an edit that has the keyboard) and a floating toolbar, driven
// with xdotool. Alt in the child shows the pager's tips and no menu; a tip letter chooses its page;
// one Escape leaves the tips and the keyboard is the child's again; Ctrl+F6 activates the next child
// and Ctrl+F4 closes it; the frame minimised hides its floating toolbar, which comes back with it.
#include <gtest/gtest.h>

#include <map>

#include "SmokeSession.h"
#include "TestPictures.h"
#include "XScreenCapture.h"

namespace {

using namespace smoke;

// The fields of the last state line the program printed ("key=value" separated by spaces).
std::map<std::string, std::string> LastState(const std::string& out) {
  std::map<std::string, std::string> fields;
  const auto at = out.rfind("state ");
  if (at == std::string::npos) return fields;
  std::istringstream line(out.substr(at + 6, out.find('\n', at) - at - 6));
  std::string field;
  while (line >> field)
    if (const auto eq = field.find('='); eq != std::string::npos) fields[field.substr(0, eq)] = field.substr(eq + 1);
  return fields;
}

TEST(MDIKeysSmoke, KeyTipsFromAChildMDIKeysAndTheFloatingToolBarMinimisedWithTheFrame) {
  SmokeSession s;
  std::string error;
  bool skip = false;
  if (!s.Start("mdikeys-smoke", RK4T_MDIKEYS_SMOKE_APP, "rk4t-mdikeys-smoke", error, skip)) {
    if (skip) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
    FAIL() << error;
  }
  auto run = [&](std::vector<std::string> args) { ASSERT_EQ(s.Xdotool(std::move(args)), 0) << s.XdotoolLog(); };
  // Waits until every given field of the last state line has the given value.
  auto state = [&](const std::map<std::string, std::string>& want) {
    return WaitFor([&] {
      const auto now = LastState(s.Output());
      for (const auto& [k, v] : want) {
        auto it = now.find(k);
        if (it == now.end() || it->second != v) return false;
      }
      return true;
    }, kPatience);
  };
  auto shot = [&](const char* name) {
    cairo_surface_t* screen = CaptureXScreen(s.Session().Display());
    ASSERT_NE(screen, nullptr);
    cairo_surface_write_to_png(screen, PngPath(name).c_str());
    cairo_surface_destroy(screen);
  };
  auto visibleWindow = [&](const std::string& name) {
    return s.Xdotool({"search", "--onlyvisible", "--name", name}) == 0;
  };
  ASSERT_TRUE(state({{"active", "Отчёт/normal"}, {"children", "3"}, {"focus", "Отчёт"}, {"float", "1"}})) << s.Output();
  EXPECT_TRUE(WaitFor([&] { return visibleWindow("rk4t-mdikeys-float"); }, kPatience)) << "the floating toolbar shows on the desktop";
  // The keys go to the frame, which the window manager may have left for the floating toolbar.
  ASSERT_TRUE(s.Focus("rk4t-mdikeys-smoke")) << s.XdotoolLog();
  ASSERT_TRUE(state({{"focus", "Отчёт"}})) << s.Output();

  // Alt tapped in the child: the pager's tips, no menu loop.
  run({"key", "alt"});
  ASSERT_TRUE(state({{"tips", "1"}, {"menu", "0"}})) << s.Output();
  std::this_thread::sleep_for(300ms);
  shot("mdikeys_sdl_tips.png");
  EXPECT_EQ(LastState(s.Output())["menu"], "0") << s.Output();
  // A tip letter chooses its page and leaves the tips.
  run({"key", "v"});
  EXPECT_TRUE(state({{"page", "1"}, {"tips", "0"}, {"menu", "0"}})) << s.Output();

  // Back in the child, Alt again and one Escape: no tips, no menu, the child's edit types.
  run({"key", "ctrl+Tab"});  // the frame's key: the keyboard goes to a child
  ASSERT_TRUE(state({{"active", "Журнал/normal"}})) << s.Output();
  run({"key", "ctrl+shift+Tab"});
  ASSERT_TRUE(state({{"active", "Отчёт/normal"}, {"focus", "Отчёт"}})) << s.Output();
  run({"key", "alt"});
  ASSERT_TRUE(state({{"tips", "1"}})) << s.Output();
  run({"key", "Escape"});
  EXPECT_TRUE(state({{"tips", "0"}, {"menu", "0"}, {"focus", "Отчёт"}})) << s.Output();
  run({"type", "--delay", "100", "ok"});
  EXPECT_TRUE(state({{"text", "ok"}})) << "the keyboard is the child's again\n" << s.Output();

  // Ctrl+F6 goes to the next child, Ctrl+F4 closes it (its OnClose frees it).
  run({"key", "ctrl+F6"});
  EXPECT_TRUE(state({{"active", "Журнал/normal"}})) << s.Output();
  run({"key", "ctrl+F4"});
  EXPECT_TRUE(state({{"children", "2"}})) << s.Output();
  EXPECT_NE(LastState(s.Output())["active"], "Журнал/normal") << s.Output();
  std::this_thread::sleep_for(300ms);
  shot("mdikeys_sdl_closed.png");

  // The frame minimised: its floating toolbar goes from the desktop; restored, it comes back.
  const std::string frameId = [&] {
    const fs::path out = fs::temp_directory_path() / ("rk4t-mdikeys-id-" + std::to_string(::getpid()));
    RunToEnd({Which("xdotool"), "search", "--onlyvisible", "--name", "rk4t-mdikeys-smoke"}, {"DISPLAY=" + s.Session().Display()},
             out.string(), kPatience);
    std::string id;
    std::istringstream(ReadFile(out)) >> id;
    fs::remove(out);
    return id;
  }();
  ASSERT_FALSE(frameId.empty());
  run({"windowminimize", "--sync", frameId});
  EXPECT_TRUE(state({{"frame", "minimized"}, {"float", "0"}})) << s.Output();
  EXPECT_TRUE(WaitFor([&] { return !visibleWindow("rk4t-mdikeys-float"); }, kPatience)) << "still on the desktop";
  std::this_thread::sleep_for(300ms);
  shot("mdikeys_sdl_minimised.png");
  run({"windowactivate", "--sync", frameId});
  EXPECT_TRUE(state({{"frame", "normal"}, {"float", "1"}})) << s.Output();
  EXPECT_TRUE(WaitFor([&] { return visibleWindow("rk4t-mdikeys-float"); }, kPatience)) << "back with the frame";
  std::this_thread::sleep_for(300ms);
  shot("mdikeys_sdl_restored.png");
}

}  // namespace

// Forms on a real desktop: the smoke program under Xvfb with openbox, driven by xdotool. Dialogs
// opened from a stay-on-top window stack above it and end their wait when the window manager
// closes them (Alt+F4, the frame's close button); SIGTERM and a dead X server end the program
// within two seconds; text crosses the X clipboard with LF line ends and arrives with CR LF.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "XSession.h"

namespace {

using namespace xsession;

class DesktopSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the desktop cannot be tried without a display";
    xdotool = Which("xdotool");
    ASSERT_FALSE(xdotool.empty()) << "xdotool missing (scripts/setup installs it)";
    dir = fs::temp_directory_path() / ("rk4t-desktop-smoke-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    out = dir / "app.out";
    std::string error;
    ASSERT_TRUE(session.Start(dir, error)) << error;
  }
  void TearDown() override {
    app.Stop();
    session.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::vector<std::string> Env() const { return {"DISPLAY=" + session.Display()}; }
  void StartApp() {
    app.pid = Spawn({RK4T_DESKTOP_SMOKE_APP, (dir / "closed").string()}, {"DISPLAY=" + session.Display(), "RK4T_BACKEND=sdl"},
                    out.string());
    ASSERT_GT(app.pid, 0);
  }
  bool Said(const std::string& line, std::chrono::milliseconds within = 15s) {
    return WaitFor([&] { return (ReadFile(out) + "\n").find(line + "\n") != std::string::npos; }, within);
  }
  // What a tool printed.
  std::string Run(const std::vector<std::string>& argv) {
    const fs::path o = dir / "tool.out";
    fs::remove(o);
    RunToEnd(argv, Env(), o.string(), 10s);
    return ReadFile(o);
  }
  // The window of that title, as a number.
  unsigned long Window(const std::string& title) {
    unsigned long id = 0;
    WaitFor(
        [&] {
          std::istringstream(Run({xdotool, "search", "--onlyvisible", "--name", "^" + title + "$"})) >> id;
          return id != 0;
        },
        10s);
    return id;
  }
  // The managed windows bottom to top.
  std::vector<unsigned long> Stacking() {
    std::string text = Run({Which("xprop"), "-root", "_NET_CLIENT_LIST_STACKING"});
    std::vector<unsigned long> ids;
    for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
      ids.push_back(std::stoul(text.substr(at), nullptr, 16));
    return ids;
  }
  bool Above(unsigned long upper, unsigned long lower) {
    auto ids = Stacking();
    auto u = std::find(ids.begin(), ids.end(), upper), l = std::find(ids.begin(), ids.end(), lower);
    return u != ids.end() && l != ids.end() && u > l;
  }
  // Clicks the close button in the title bar openbox draws around the window.
  void ClickFrameCloseButton(unsigned long id) {
    const std::string info = Run({Which("xwininfo"), "-id", std::to_string(id)});
    auto number = [&](const std::string& key) {
      std::size_t at = info.find(key);
      return at == std::string::npos ? 0 : std::stoi(info.substr(at + key.size()));
    };
    const int x = number("Absolute upper-left X:"), y = number("Absolute upper-left Y:"), w = number("Width:");
    const std::string extents = Run({Which("xprop"), "-id", std::to_string(id), "_NET_FRAME_EXTENTS"});
    int left = 0, right = 0, top = 0;
    if (std::size_t eq = extents.find('='); eq != std::string::npos)
      std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d", &left, &right, &top);
    ASSERT_GT(top, 0) << "no title bar: " << extents;
    Run({xdotool, "mousemove", std::to_string(x + w + right - 12), std::to_string(y - top / 2), "click", "1"});
  }

  std::string xdotool;
  fs::path dir, out;
  XSession session;
  Child app;
};

TEST_F(DesktopSmoke, DialogsStackAboveTheStayOnTopCallerAndTheWindowManagerEndsTheirWait) {
  StartApp();
  ASSERT_TRUE(Said("first shown")) << ReadFile(out);
  const unsigned long service = Window("rk4t-desktop-service"), first = Window("rk4t-desktop-first");
  ASSERT_NE(service, 0u);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(WaitFor([&] { return Above(first, service); }, 3s)) << Run({Which("xprop"), "-root", "_NET_CLIENT_LIST_STACKING"});
  const std::string type = Run({Which("xprop"), "-id", std::to_string(first), "_NET_WM_WINDOW_TYPE"});
  EXPECT_NE(type.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << type;
  // Alt+F4 (the window manager's binding) cancels the modal dialog.
  Run({xdotool, "windowactivate", "--sync", std::to_string(first)});
  Run({xdotool, "key", "alt+F4"});
  ASSERT_TRUE(Said("first 2", 5s)) << ReadFile(out);
  // The second dialog of the sequence is above the caller too; the frame's close button ends its wait.
  ASSERT_TRUE(Said("second shown")) << ReadFile(out);
  const unsigned long second = Window("rk4t-desktop-second");
  ASSERT_NE(second, 0u);
  EXPECT_TRUE(WaitFor([&] { return Above(second, service); }, 3s)) << Run({Which("xprop"), "-root", "_NET_CLIENT_LIST_STACKING"});
  ClickFrameCloseButton(second);
  ASSERT_TRUE(Said("second 2", 5s)) << ReadFile(out);
  EXPECT_TRUE(Said("done", 2s));
  EXPECT_FALSE(Window("rk4t-desktop-main") == 0);
}

TEST_F(DesktopSmoke, SigtermClosesTheMainFormAndEndsTheProgramWithinTwoSeconds) {
  StartApp();
  ASSERT_TRUE(Said("first shown")) << ReadFile(out);  // even under a modal dialog
  ::kill(app.pid, SIGTERM);
  int status = -1;
  const bool ended = WaitFor([&] { return ::waitpid(app.pid, &status, WNOHANG) == app.pid; }, 2s);
  ASSERT_TRUE(ended) << ReadFile(out);
  app.pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(dir / "closed"), "closed\n");
  EXPECT_TRUE(Said("ended", 0s)) << ReadFile(out);
}

TEST_F(DesktopSmoke, ALostXServerEndsTheProgramWithinTwoSecondsWithOneLine) {
  StartApp();
  ASSERT_TRUE(Said("first shown")) << ReadFile(out);
  session.KillServer();
  int status = -1;
  const bool ended = WaitFor([&] { return ::waitpid(app.pid, &status, WNOHANG) == app.pid; }, 2s);
  ASSERT_TRUE(ended) << ReadFile(out);
  app.pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::string said = ReadFile(out);
  const std::string line = ": the connection to the X display was lost\n";
  ASSERT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find(line), said.rfind(line)) << said;
  EXPECT_EQ(said.find("ended"), std::string::npos) << said;
}

TEST_F(DesktopSmoke, TextCrossesTheXClipboardWithLfAndArrivesWithCrLf) {
  const std::string xclip = Which("xclip");
  ASSERT_FALSE(xclip.empty()) << "xclip missing (scripts/setup installs it)";
  StartApp();
  ASSERT_TRUE(Said("ready")) << ReadFile(out);
  EXPECT_EQ(Run({xclip, "-o", "-selection", "clipboard"}), "a\tb\nc\td\n");
  // xclip keeps serving its text until another program takes the clipboard.
  const fs::path text = dir / "rows.txt";
  { std::ofstream(text) << "1\t2\n3\t4\n"; }
  Child serving;
  serving.pid = Spawn({xclip, "-i", "-selection", "clipboard", "-quiet", text.string()}, Env(), (dir / "xclip.log").string());
  EXPECT_TRUE(Said("pasted 1\\t2\\r\\n3\\t4\\r\\n", 10s)) << ReadFile(out);
}

}  // namespace

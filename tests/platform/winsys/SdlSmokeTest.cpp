// The sdl backend for real: a small program under Xvfb with a window manager receives a click and
// Cyrillic text typed by xdotool; xclip reads the text and HTML the program put on the clipboard.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XSession.h"

namespace {

using namespace xsession;

// Xvfb with a window manager in a scratch folder, and the smoke program started in it.
class SdlSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
    dir = fs::temp_directory_path() / ("rk4t-smoke-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    appOut = dir / "app.out";
    std::string error;
    ASSERT_TRUE(session.Start(dir, error)) << error;
    env = {"DISPLAY=" + session.Display(), "RK4T_BACKEND=sdl"};
  }
  void TearDown() override {
    app.Stop();
    session.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Starts the program with these arguments and waits until it is ready.
  void StartApp(const std::vector<std::string>& args) {
    std::vector<std::string> argv{RK4T_SMOKE_APP};
    argv.insert(argv.end(), args.begin(), args.end());
    app.pid = Spawn(argv, env, appOut.string());
    ASSERT_GT(app.pid, 0);
    ASSERT_TRUE(WaitFor([&] { return ReadFile(appOut).find("ready") != std::string::npos; }, kPatience)) << ReadFile(appOut);
  }

  fs::path dir;
  XSession session;
  std::vector<std::string> env;
  Child app;
  fs::path appOut;
};

TEST_F(SdlSmoke, ClickAndCyrillicTypingReachTheProgram) {
  std::string xdotool = Which("xdotool");
  ASSERT_FALSE(xdotool.empty()) << "xdotool missing (scripts/setup installs it)";

  // A Russian layout puts every letter of the text on a key of its own. Without one xdotool remaps
  // a spare key for each letter, and under load a letter can arrive before the new mapping.
  if (std::string setxkbmap = Which("setxkbmap"); !setxkbmap.empty()) {
    EXPECT_EQ(RunToEnd({setxkbmap, "-layout", "ru"}, env, (dir / "setxkbmap.log").string(), kPatience), 0)
        << ReadFile(dir / "setxkbmap.log");
  }

  StartApp({});

  fs::path idOut = dir / "id.out";
  ASSERT_EQ(RunToEnd({xdotool, "search", "--sync", "--onlyvisible", "--name", "rk4t-smoke"}, env, idOut.string(), kPatience), 0)
      << "window not found: " << ReadFile(idOut);
  std::string id;
  std::istringstream(ReadFile(idOut)) >> id;
  ASSERT_FALSE(id.empty());
  fs::path log = dir / "xdotool.log";
  RunToEnd({xdotool, "windowactivate", "--sync", id}, env, log.string(), kPatience);
  // The program takes the first click alone: clicks again, until it says, are lost on it.
  auto click = [&](const std::vector<std::string>& where) {
    std::vector<std::string> args{xdotool, "mousemove"};
    args.insert(args.end(), where.begin(), where.end());
    args.insert(args.end(), {"click", "1"});
    EXPECT_EQ(RunToEnd(args, env, log.string(), kPatience), 0) << ReadFile(log);
  };
  auto says = [&](const std::string& text) { return ReadFile(appOut).find(text) != std::string::npos; };
  ASSERT_TRUE(RepeatUntil([&] { click({"--window", id, "30", "40"}); }, [&] { return says("popup at"); }))
      << ReadFile(appOut);
  // Click into the pop-up the program opened, once it is on the screen (until the pop-up says so,
  // the clicks go to the main window, which takes no second one): it gets the click, the main window
  // keeps the keyboard.
  int px = 0, py = 0;
  {
    std::string out = ReadFile(appOut);
    std::istringstream in(out.substr(out.find("popup at") + 8));
    in >> px >> py;
  }
  ASSERT_TRUE(RepeatUntil([&] { click({std::to_string(px + 10), std::to_string(py + 12)}); },
                          [&] { return says("popup click"); }))
      << ReadFile(appOut);
  ASSERT_EQ(RunToEnd({xdotool, "type", "--delay", "30", "Привет, мир"}, env, log.string(), kPatience), 0) << ReadFile(log);
  ASSERT_EQ(RunToEnd({xdotool, "key", "Return"}, env, log.string(), kPatience), 0) << ReadFile(log);

  // The program ends by itself once Enter arrives.
  bool ended = WaitFor([&] { return ::waitpid(app.pid, nullptr, WNOHANG) == app.pid; }, kPatience);
  if (ended) app.pid = -1;
  std::string out = ReadFile(appOut);
  EXPECT_TRUE(ended) << out;
  EXPECT_NE(out.find("click 30 40"), std::string::npos) << out;
  // Client coordinates of the pop-up start inside its one-pixel border.
  EXPECT_NE(out.find("popup click 9 11 focus-in-main 1"), std::string::npos) << out;
  // "Привет, мир" in the 8-bit code page.
  EXPECT_NE(out.find("text CF F0 E8 E2 E5 F2 2C 20 EC E8 F0\n"), std::string::npos) << out;
}

TEST_F(SdlSmoke, KeysGoToTheWindowTheWindowManagerJustActivated) {
  std::string xdotool = Which("xdotool");
  ASSERT_FALSE(xdotool.empty()) << "xdotool missing (scripts/setup installs it)";
  StartApp({"--two-windows"});
  auto find = [&](const std::string& name) {
    fs::path out = dir / "id.out";
    fs::remove(out);
    RunToEnd({xdotool, "search", "--sync", "--onlyvisible", "--name", name}, env, out.string(), kPatience);
    std::string id;
    std::istringstream(ReadFile(out)) >> id;
    return id;
  };
  const std::string a = find("rk4t-smoke-a"), b = find("rk4t-smoke-b");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  fs::path log = dir / "xdotool.log";
  // Each key is typed as soon as X gave its window the keyboard. The program hears of every change
  // from the desktop after the fact: were it to ask the desktop again for the window it heard of,
  // the two windows would take the keyboard from each other and keys would land in either.
  const std::vector<std::pair<std::string, std::string>> steps = {{a, "x"}, {b, "y"}, {a, "z"}, {b, "x"}, {a, "y"}};
  std::string expected;
  auto focused = [&] {
    fs::path out = dir / "focus.out";
    fs::remove(out);
    RunToEnd({xdotool, "getwindowfocus"}, env, out.string(), kPatience);
    std::string id;
    std::istringstream(ReadFile(out)) >> id;
    return id;
  };
  for (const auto& [id, key] : steps) {
    RunToEnd({xdotool, "windowactivate", "--sync", id}, env, log.string(), kPatience);
    // The window manager says so before X has moved the keyboard: the key waits for X, not for us.
    ASSERT_TRUE(WaitFor([&, id = id] { return focused() == id; }, kPatience)) << id;
    ASSERT_EQ(RunToEnd({xdotool, "key", key}, env, log.string(), kPatience), 0) << ReadFile(log);
    expected += std::string("key ") + (id == a ? "a " : "b ") + std::to_string(std::toupper(key[0])) + "\n";
  }
  RunToEnd({xdotool, "key", "Escape"}, env, log.string(), kPatience);
  bool ended = WaitFor([&] { return ::waitpid(app.pid, nullptr, WNOHANG) == app.pid; }, kPatience);
  if (ended) app.pid = -1;
  const std::string out = ReadFile(appOut);
  EXPECT_TRUE(ended) << out;
  EXPECT_NE(out.find(expected), std::string::npos) << out;
}

// The frame buttons a window's styles allow reach the window manager as the Motif hints' list of
// allowed functions, listed one by one (managers read that form whether or not they honour the
// "all but these" one): a dialog with a system menu may close but not minimise or maximise, one
// without a system menu may do neither. openbox itself keeps its buttons whatever the hints say.
TEST_F(SdlSmoke, TheWindowManagerIsToldOnlyTheFrameButtonsOfTheStyles) {
  const std::string xdotool = Which("xdotool"), xprop = Which("xprop");
  ASSERT_FALSE(xdotool.empty()) << "xdotool missing (scripts/setup installs it)";
  ASSERT_FALSE(xprop.empty()) << "xprop missing (scripts/setup installs x11-utils)";
  StartApp({"--two-dialogs"});
  // The second number of _MOTIF_WM_HINTS: the functions; -1 when the window or the hints are missing.
  auto functions = [&](const std::string& name) {
    fs::path out = dir / "id.out";
    fs::remove(out);
    RunToEnd({xdotool, "search", "--sync", "--onlyvisible", "--name", name}, env, out.string(), kPatience);
    std::string id;
    std::istringstream(ReadFile(out)) >> id;
    if (id.empty()) return -1L;
    out = dir / "hints.out";
    fs::remove(out);
    RunToEnd({xprop, "-id", id, "_MOTIF_WM_HINTS"}, env, out.string(), kPatience);
    const std::string text = ReadFile(out);
    const size_t eq = text.find(" = ");
    if (eq == std::string::npos) return -1L;
    std::istringstream in(text.substr(eq + 3));
    std::string flags, value, decor;
    std::getline(in, flags, ',');
    std::getline(in, value, ',');
    std::getline(in, decor, ',');
    // The decorations ride above the functions' bits: 0x2000 when not given.
    return std::stol(value, nullptr, 16) | ((std::stol(flags, nullptr, 16) & 1) ? 0 : 0x1000) |
           ((std::stol(flags, nullptr, 16) & 2) ? std::stol(decor, nullptr, 16) << 16 : 0x2000);
  };
  constexpr long kAll = 0x01, kMove = 0x04, kMinimize = 0x08, kMaximize = 0x10, kClose = 0x20;
  const long a = functions("rk4t-smoke-a"), b = functions("rk4t-smoke-b");
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(a & (kAll | kMove | kMinimize | kMaximize | kClose | 0x1000), kMove | kClose) << std::hex << a;
  EXPECT_EQ(b & (kAll | kMove | kMinimize | kMaximize | kClose | 0x1000), kMove) << std::hex << b;
  // Nor are their buttons among the decorations, for managers that draw buttons from those.
  constexpr long kAllDecor = 0x01 << 16, kMinimizeButton = 0x20 << 16, kMaximizeButton = 0x40 << 16, kTitle = 0x08 << 16;
  for (long hints : {a, b})
    EXPECT_EQ(hints & (kAllDecor | kMinimizeButton | kMaximizeButton | kTitle | 0x2000), kTitle) << std::hex << hints;

  // Openbox offers minimise on every frame anyway: the dialog minimised through it comes back.
  fs::path out = dir / "b.out";
  RunToEnd({xdotool, "search", "--name", "rk4t-smoke-b"}, env, out.string(), kPatience);
  std::string id;
  std::istringstream(ReadFile(out)) >> id;
  ASSERT_FALSE(id.empty());
  // xprop tells the window's state at once and again at every change: minimised, then back.
  Child spy;
  const fs::path states = dir / "states.out";
  spy.pid = Spawn({xprop, "-spy", "-id", id, "WM_STATE"}, env, states.string());
  ASSERT_TRUE(WaitFor([&] { return ReadFile(states).find("window state: Normal") != std::string::npos; }, kPatience))
      << ReadFile(states);
  // xprop reads the state when it takes the change in, which a busy xprop may do after the window
  // came back: two changes after the minimise, the last one seen Normal, tell it as well.
  auto reports = [](const std::string& told) {
    std::vector<std::string> states;
    for (std::size_t at = told.find("window state: "); at != std::string::npos; at = told.find("window state: ", at + 1))
      states.push_back(told.substr(at + 14, told.find('\n', at) - at - 14));
    return states;
  };
  const std::size_t before = reports(ReadFile(states)).size();
  RunToEnd({xdotool, "windowminimize", id}, env, (dir / "min.out").string(), kPatience);
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::vector<std::string> told = reports(ReadFile(states));
        return told.size() >= before + 2 && told.back() == "Normal";
      },
      kPatience))
      << ReadFile(states);
}

// What the program paints reaches the screen, at first and when a window comes later: the main
// window's colour where it was clicked, then the pop-up's.
TEST_F(SdlSmoke, WhatTheProgramPaintsIsOnTheScreen) {
  const std::string xdotool = Which("xdotool"), import = Which("import");
  ASSERT_FALSE(xdotool.empty()) << "xdotool missing (scripts/setup installs it)";
  ASSERT_FALSE(import.empty()) << "import missing (scripts/setup installs imagemagick)";
  StartApp({});
  fs::path idOut = dir / "id.out";
  ASSERT_EQ(RunToEnd({xdotool, "search", "--sync", "--onlyvisible", "--name", "rk4t-smoke"}, env, idOut.string(), kPatience), 0)
      << ReadFile(idOut);
  std::string id;
  std::istringstream(ReadFile(idOut)) >> id;
  ASSERT_FALSE(id.empty());
  // One pixel of a window as ImageMagick's text, which ends in "srgb(red,green,blue)".
  const auto pixel = [&](const std::string& window, int x, int y) {
    fs::path out = dir / "pixel.out";
    RunToEnd({import, "-window", window, "-crop", "1x1+" + std::to_string(x) + "+" + std::to_string(y), "txt:-"}, env,
             out.string(), kPatience);
    return ReadFile(out);
  };
  EXPECT_TRUE(WaitFor([&] { return pixel(id, 30, 40).find("srgb(200,220,255)") != std::string::npos; }, kPatience))
      << pixel(id, 30, 40);
  fs::path log = dir / "xdotool.log";
  RunToEnd({xdotool, "windowactivate", "--sync", id}, env, log.string(), kPatience);
  ASSERT_EQ(RunToEnd({xdotool, "mousemove", "--window", id, "30", "40", "click", "1"}, env, log.string(), kPatience), 0)
      << ReadFile(log);
  ASSERT_TRUE(WaitFor([&] { return ReadFile(appOut).find("popup at") != std::string::npos; }, kPatience)) << ReadFile(appOut);
  int px = 0, py = 0;
  {
    std::string out = ReadFile(appOut);
    std::istringstream in(out.substr(out.find("popup at") + 8));
    in >> px >> py;
  }
  EXPECT_TRUE(WaitFor([&] { return pixel("root", px + 10, py + 12).find("srgb(255,255,200)") != std::string::npos; }, kPatience))
      << pixel("root", px + 10, py + 12);
}

// The Russian title reads the same through WM_NAME as through _NET_WM_NAME, and a search by it finds
// the window every time.
TEST_F(SdlSmoke, TheRussianTitleReadsRightInWmName) {
  const std::string xdotool = Which("xdotool"), xprop = Which("xprop");
  ASSERT_FALSE(xdotool.empty()) << "xdotool missing (scripts/setup installs it)";
  ASSERT_FALSE(xprop.empty()) << "xprop missing (scripts/setup installs x11-utils)";
  StartApp({});
  std::vector<std::string> utf8Env = env;
  utf8Env.push_back("LC_ALL=C.UTF-8");
  std::string id;
  for (int attempt = 0; attempt < 3; ++attempt) {
    fs::path out = dir / ("id" + std::to_string(attempt) + ".out");
    EXPECT_EQ(RunToEnd({xdotool, "search", "--sync", "--onlyvisible", "--name", "Настройка"}, utf8Env, out.string(), kPatience), 0)
        << ReadFile(out);
    std::string found;
    std::istringstream(ReadFile(out)) >> found;
    EXPECT_FALSE(found.empty()) << "attempt " << attempt;
    if (!found.empty()) id = found;
  }
  ASSERT_FALSE(id.empty());
  fs::path out = dir / "wmname.out";
  ASSERT_EQ(RunToEnd({xprop, "-id", id, "WM_NAME", "WM_ICON_NAME", "_NET_WM_NAME"}, utf8Env, out.string(), kPatience), 0);
  const std::string text = ReadFile(out);
  EXPECT_NE(text.find("WM_NAME(UTF8_STRING) = \"rk4t-smoke Настройка\""), std::string::npos) << text;
  EXPECT_NE(text.find("WM_ICON_NAME(UTF8_STRING) = \"rk4t-smoke Настройка\""), std::string::npos) << text;
  EXPECT_NE(text.find("_NET_WM_NAME(UTF8_STRING) = \"rk4t-smoke Настройка\""), std::string::npos) << text;
}

TEST_F(SdlSmoke, OtherProgramsReadOurTextAndHtmlFromTheClipboard) {
  std::string xclip = Which("xclip");
  ASSERT_FALSE(xclip.empty()) << "xclip missing (scripts/setup installs it)";
  StartApp({"--clipboard"});

  int reads = 0;
  auto read = [&](const char* target) {
    fs::path out = dir / ("xclip" + std::to_string(++reads) + ".out");
    EXPECT_EQ(RunToEnd({xclip, "-o", "-selection", "clipboard", "-t", target}, env, out.string(), kPatience), 0)
        << target << ": " << ReadFile(out);
    return ReadFile(out);
  };
  EXPECT_EQ(read("TARGETS"),
            "TARGETS\nTIMESTAMP\nMULTIPLE\nUTF8_STRING\ntext/plain;charset=utf-8\ntext/plain\nSTRING\nTEXT\ntext/html\n");
  EXPECT_EQ(read("UTF8_STRING"), "Привет, мир");
  EXPECT_EQ(read("text/plain;charset=utf-8"), "Привет, мир");
  // ASCII and Latin-1 cannot carry Cyrillic: text/plain and STRING have '?' for it, TEXT goes out as
  // UTF-8.
  EXPECT_EQ(read("text/plain"), "??????, ???");
  EXPECT_EQ(read("STRING"), "??????, ???");
  EXPECT_EQ(read("TEXT"), "Привет, мир");
  // 300 KB: more than one chunk, so it comes by INCR.
  const std::string html = read("text/html");
  EXPECT_EQ(html.size(), std::string("<html><body><b>Ж</b></body></html>").size() + 300000);
  EXPECT_EQ(html.rfind("<html><body><b>Ж</b>xxx", 0), 0u);
  EXPECT_EQ(html.substr(html.size() - 14), "</body></html>");
}

}  // namespace

// A window hidden and at once moved and shown again, as a dialog that shows one message after
// another. The window manager takes the frame away meanwhile (a request on the gone frame fails),
// and it may let the new request to show the window go while it is still taking in the withdrawal
// (SDL then waited for ever). The program goes on instead of ending or hanging.
TEST_F(SdlSmoke, AWindowHiddenAndShownAgainAtOnceComesBackAndTheProgramGoesOn) {
  StartApp({"--hide-and-move"});
  int status = -1;
  const bool ended = WaitFor([&] { return ::waitpid(app.pid, &status, WNOHANG) == app.pid; }, kPatience);
  if (ended) app.pid = -1;
  const std::string out = ReadFile(appOut);
  ASSERT_TRUE(ended) << out;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("survived"), std::string::npos) << out;
}

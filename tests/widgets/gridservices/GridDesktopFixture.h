#pragma once
// Grids of two programs under Xvfb with openbox, driven through their command files, beside programs
// nobody here wrote (xclip, xdotool, GTK 3 through the system's Python).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "XSession.h"

namespace gridtest {

using namespace xsession;

using Clock = std::chrono::steady_clock;

// A program we started with its output file and, for our grids, its command file.
struct Program {
  Child child;
  fs::path out, commands;
  std::string title;  // of its window
  std::string Out() const { return ReadFile(out); }
  bool Says(const std::string& text, std::chrono::milliseconds timeout = kPatience) const {
    return WaitFor([&] { return Out().find(text) != std::string::npos; }, timeout);
  }
};

class GridDesktopSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the desktop cannot be tried without a display";
    xdotool = Which("xdotool");
    ASSERT_FALSE(xdotool.empty()) << "xdotool missing (scripts/setup installs it)";
    dir = fs::temp_directory_path() / ("rk4t-grid-desktop-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(session.Start(dir, error)) << error;
    env = {"DISPLAY=" + session.Display(), "RK4T_BACKEND=sdl", "NO_AT_BRIDGE=1"};
  }
  void TearDown() override {
    for (Program* p : {&a, &b, &peer, &manager}) {
      if (p->child.pid > 0) ::kill(p->child.pid, SIGCONT);  // a test may have stopped it
      p->child.Stop();
    }
    session.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void StartGrid(Program& p, const std::string& name, int left) {
    p.out = dir / (name + ".out");
    p.commands = dir / (name + ".commands");
    p.title = "rk4t-grid-" + name;
    std::ofstream(p.commands).close();
    std::vector<std::string> argv = launcher;
    argv.insert(argv.end(), {RK4T_GRID_DESKTOP_APP, name, std::to_string(left), p.commands.string()});
    p.child.pid = Spawn(argv, env, p.out.string());
    ASSERT_GT(p.child.pid, 0);
    ASSERT_TRUE(p.Says("ready")) << p.Out();
  }
  // A GTK program of the system's Python, which has the Debian package of the GTK bindings.
  void StartPython(Program& p, const std::string& name, const std::vector<std::string>& args) {
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : Which("python3");
    ASSERT_FALSE(python.empty());
    p.out = dir / (name + ".out");
    std::vector<std::string> argv{python};
    argv.insert(argv.end(), args.begin(), args.end());
    p.child.pid = Spawn(argv, env, p.out.string());
    ASSERT_GT(p.child.pid, 0);
    ASSERT_TRUE(p.Says("ready")) << p.Out();
  }
  void StartPeer() {
    StartPython(peer, "peer", {RK4T_GTK_PEER, "520"});
    peer.title = "rk4t-gtk-peer";
  }
  // Asks the program to end and waits for it; how long it took, or -1 ms when it did not end.
  std::chrono::milliseconds Quit(Program& p, std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    std::ofstream(p.commands, std::ios::app) << "quit\n";
    if (!WaitFor([&] { return p.child.Ended(); }, timeout)) return -1ms;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  }
  std::string Xclip(const std::vector<std::string>& args) {
    static int runs = 0;
    const fs::path out = dir / ("xclip" + std::to_string(++runs) + ".out");
    std::vector<std::string> argv{Which("xclip")};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_EQ(RunToEnd(argv, env, out.string(), kPatience), 0) << ReadFile(out);
    return ReadFile(out);
  }
  // Whether xclip reads text from the clipboard as target; quietly, as the clipboard may be changing
  // hands (xclip's first process ends before the one it leaves behind has taken the clipboard).
  bool ClipboardHolds(const std::string& target, const std::string& text) {
    const fs::path out = dir / "xclip-check.out";
    fs::remove(out);
    return RunToEnd({Which("xclip"), "-o", "-selection", "clipboard", "-t", target}, env, out.string(), kPatience) == 0 &&
           ReadFile(out) == text;
  }
  // Sends a command and waits for its answer (the n-th time that answer appears).
  std::string Ask(Program& p, const std::string& command, const std::string& answer,
                  std::chrono::milliseconds timeout = kPatience) {
    const std::string before = p.Out();
    std::size_t seen = 0;
    for (std::size_t at = before.find(answer); at != std::string::npos; at = before.find(answer, at + 1)) ++seen;
    std::ofstream(p.commands, std::ios::app) << command << "\n";
    std::string out;
    const bool ok = WaitFor(
        [&] {
          out = p.Out();
          std::size_t n = 0;
          for (std::size_t at = out.find(answer); at != std::string::npos; at = out.find(answer, at + 1)) ++n;
          return n > seen;
        },
        timeout);
    EXPECT_TRUE(ok) << command << ": " << out;
    return out.substr(before.size());
  }
  // The middle of a grid cell, or of a zone of the GTK window, on the screen.
  std::pair<int, int> Cell(Program& p, int c, int r) {
    const std::string said = Ask(p, "where " + std::to_string(c) + " " + std::to_string(r),
                                 "cell " + std::to_string(c) + " " + std::to_string(r) + " at");
    std::istringstream in(said.substr(said.find(" at ") + 4));
    int x = 0, y = 0;
    in >> x >> y;
    return {x, y};
  }
  std::pair<int, int> Zone(const std::string& name) {
    // The last report: the peer tells again when its window moves.
    const std::string out = peer.Out();
    std::istringstream in(out.substr(out.rfind("zone " + name + " ") + 6 + name.size()));
    int x = 0, y = 0;
    in >> x >> y;
    return {x, y};
  }
  // How often the program's 100 ms timer has fired: its own clock, which a busy machine slows as it
  // slows the program.
  int Ticks(Program& p) {
    const std::string said = Ask(p, "ticks", "ticks ");
    return std::atoi(said.substr(said.find("ticks ") + 6).c_str());
  }
  // One grid line of a dump.
  std::string Row(Program& p, int r) {
    const std::string dump = Ask(p, "dump", "dumped");
    const std::string key = "row " + std::to_string(r) + ": ";
    const std::size_t at = dump.find(key);
    if (at == std::string::npos) return "<none>";
    return dump.substr(at + key.size(), dump.find('\n', at) - at - key.size());
  }
  // Gives the program's window the keyboard, as a click into it does, and waits until X has given
  // it (the window manager tells the window active before that).
  void Focus(const Program& p) {
    const fs::path found = dir / "focus.out";
    fs::remove(found);
    ASSERT_EQ(RunToEnd({xdotool, "search", "--sync", "--onlyvisible", "--name", p.title}, env, found.string(), kPatience), 0)
        << ReadFile(found);
    std::string id;
    std::istringstream(ReadFile(found)) >> id;
    Xdotool({"windowactivate", "--sync", id});
    EXPECT_TRUE(WaitFor(
        [&] {
          fs::remove(found);
          RunToEnd({xdotool, "getwindowfocus"}, env, found.string(), kPatience);
          std::string focused;
          std::istringstream(ReadFile(found)) >> focused;
          return focused == id;
        },
        kPatience))
        << p.title << " did not get the keyboard";
  }
  void Xdotool(std::vector<std::string> args) {
    const fs::path log = dir / "xdotool.log";
    args.insert(args.begin(), xdotool);
    ASSERT_EQ(RunToEnd(args, env, log.string(), kPatience), 0) << ReadFile(log);
  }
  // Presses at From in the source program, moves in steps to To in the target program and releases
  // there; the key (ctrl, shift) held from the drag's start on when one is named. Each step
  // waits on what the programs say, never on time: the drag's start ("dragstart" from our grid,
  // "dragbegin" from GTK) and the target's word that the pointer is over the place
  // (Over: "dragover <row> <col>" from our grid, "over <zone>" from GTK), the last move made again
  // while the word has not come (a busy program may have taken the moves before it listened for
  // them); then our grids answer a command each, so the target's answer to that position has gone
  // out and the source has read it. What the programs say is read from before the press on, so a
  // word said while the pointer was still on its way counts. BeforeRelease runs just before the
  // button goes up; the key goes up once the source has said the drag ended.
  void Drag(Program& Source, std::pair<int, int> From, Program& Target, std::pair<int, int> To, const std::string& Over,
            const std::string& key = "", const std::function<void()>& beforeRelease = nullptr) {
    auto run = [&](std::vector<std::string> args) { Xdotool(std::move(args)); };
    auto move = [&](int x, int y) { run({"mousemove", std::to_string(x), std::to_string(y)}); };
    // Whether the program has said the text after the first Mark bytes of its output.
    auto saidAfter = [](const Program& p, std::size_t Mark, const std::string& text) {
      return p.Out().find(text, Mark) != std::string::npos;
    };
    // The display hands the press and the moves to the programs in their order: only what they make
    // of them needs waiting on. The source has the keyboard first, as the window the hand is in: a
    // busy window manager may give it on the press only after the drag began, and the key with it.
    Focus(Source);
    move(From.first, From.second);
    const std::size_t pressed = Source.Out().size(), over = Target.Out().size();
    run({"mousedown", "1"});
    // A step that fails lets the button (and the key) go, so the drags after it start clean. The key
    // goes up once the source has seen the drop, as a hand lets it go: the source looks at the
    // keys when it sees the button up, and a key let go at once may be up by then.
    const std::string ended = Source.commands.empty() ? "dragend" : "dragstop";
    struct TRelease {
      std::function<void()> Up;
      ~TRelease() {
        if (Up) Up();
      }
    } release{[&] {
      run({"mouseup", "1"});
      if (key.empty()) return;
      EXPECT_TRUE(WaitFor([&] { return Source.Out().find(ended, pressed) != std::string::npos; }, kPatience))
          << "the drag did not end: " << Source.Out();
      run({"keyup", key});
    }};
    // Ten pixels inside the cell (past GTK's threshold too) start the drag of what is selected,
    // and the source says so before the pointer goes on: a busy program reads the moves late and
    // sees the last of them alone, and our grid begins a drag only from a move inside a cell.
    // Each move made again goes a pixel to the other side, so that it is a move.
    int nudge = 0;
    const std::string started = Source.commands.empty() ? "dragbegin" : "dragstart";
    ASSERT_TRUE(RepeatUntil([&] { move(From.first + 10 + (++nudge % 2), From.second); },
                            [&] { return saidAfter(Source, pressed, started); }))
        << "the drag did not start: " << Source.Out();
    if (!key.empty()) run({"keydown", key});
    for (int i = 1; i <= 12; ++i)
      move(From.first + (To.first - From.first) * i / 12, From.second + (To.second - From.second) * i / 12);
    int again = 0;
    auto moveAgain = [&] { move(To.first + 2 + (++again % 2), To.second); };
    ASSERT_TRUE(RepeatUntil(moveAgain, [&] { return saidAfter(Target, over, Over); }))
        << "the target did not see the pointer: " << Target.Out();
    for (Program* p : {&Target, &Source})
      if (!p->commands.empty()) Ask(*p, "ticks", "ticks ");
    if (beforeRelease) beforeRelease();
  }

  fs::path dir;
  XSession session;
  std::vector<std::string> env;
  std::string xdotool;
  std::vector<std::string> launcher;  // what our grid programs are started through (taskset ...)
  Program a, b, peer, manager;
};

}  // namespace gridtest

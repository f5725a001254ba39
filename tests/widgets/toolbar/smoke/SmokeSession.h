#pragma once
// A program of the toolbar smoke tests on the sdl backend under Xvfb and openbox: started, waited
// for until it prints "ready" and its window shows, and its window raised.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "XSession.h"

namespace smoke {

using namespace xsession;

// The two numbers after the first occurrence of Tag in Text (the last with Last).
inline bool PointAfter(const std::string& Text, const std::string& Tag, int& X, int& Y, bool Last = false) {
  const auto at = Last ? Text.rfind(Tag + " ") : Text.find(Tag + " ");
  if (at == std::string::npos) return false;
  std::istringstream in(Text.substr(at + Tag.size() + 1));
  return static_cast<bool>(in >> X >> Y);
}

class SmokeSession {
 public:
  // False, with the reason in Error, when no display, tool or program could be had; Skip tells
  // that Xvfb itself is missing.
  bool Start(const std::string& Name, const std::string& Program, const std::string& Title, std::string& Error,
             bool& Skip) {
    Skip = Which("Xvfb").empty();
    if (Skip) return false;
    xdotool_ = Which("xdotool");
    if (xdotool_.empty()) return Error = "xdotool missing (scripts/setup installs it)", false;
    dir_ = fs::temp_directory_path() / ("rk4t-" + Name + "-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    if (!session_.Start(dir_, Error)) return false;
    env_ = {"DISPLAY=" + session_.Display(), "RK4T_BACKEND=sdl"};
    out_ = dir_ / "app.out";
    app_.pid = Spawn({Program}, env_, out_.string());
    if (app_.pid <= 0) return Error = "the program did not start", false;
    if (!WaitFor([&] { return Output().find("ready") != std::string::npos; }, kPatience))
      return Error = "not ready: " + Output(), false;
    const fs::path idOut = dir_ / "id.out";
    if (RunToEnd({xdotool_, "search", "--sync", "--onlyvisible", "--name", Title}, env_, idOut.string(), kPatience) != 0)
      return Error = "no window: " + ReadFile(idOut), false;
    std::string id;
    std::istringstream(ReadFile(idOut)) >> id;
    Xdotool({"windowactivate", "--sync", id});
    // The window manager has placed the window: what the program says of it now holds.
    std::this_thread::sleep_for(300ms);
    return true;
  }
  ~SmokeSession() {
    app_.Stop();
    session_.Stop();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  // Runs xdotool with Args; its exit code.
  int Xdotool(std::vector<std::string> Args) {
    Args.insert(Args.begin(), xdotool_);
    return RunToEnd(Args, env_, (dir_ / "xdotool.log").string(), kPatience);
  }
  std::string XdotoolLog() const { return ReadFile(dir_ / "xdotool.log"); }
  // Gives the window of that title the keyboard, as a click into it does, and waits until X has
  // given it (the window manager tells a window active before that, and may activate a window the
  // program showed later, a busy one long after it was shown).
  bool Focus(const std::string& Title) {
    const fs::path found = dir_ / "focus.out";
    fs::remove(found);
    if (RunToEnd({xdotool_, "search", "--sync", "--onlyvisible", "--name", Title}, env_, found.string(), kPatience) != 0)
      return false;
    std::string id;
    std::istringstream(ReadFile(found)) >> id;
    if (Xdotool({"windowactivate", "--sync", id}) != 0) return false;
    return WaitFor(
        [&] {
          fs::remove(found);
          RunToEnd({xdotool_, "getwindowfocus"}, env_, found.string(), kPatience);
          std::string focused;
          std::istringstream(ReadFile(found)) >> focused;
          return focused == id;
        },
        kPatience);
  }
  std::string Output() const { return ReadFile(out_); }
  const XSession& Session() const { return session_; }
  Child& App() { return app_; }

 private:
  XSession session_;
  Child app_;
  fs::path dir_, out_;
  std::string xdotool_;
  std::vector<std::string> env_;
};

}  // namespace smoke

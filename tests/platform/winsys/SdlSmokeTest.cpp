// The sdl backend for real: a small program under Xvfb with a window manager receives a click and
// Cyrillic text typed by xdotool.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

// A child process we started; killed (by its own id) when the test ends.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  ~Child() { Stop(); }
  void Stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i) std::this_thread::sleep_for(20ms);
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
};

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const std::string& out) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> a, en;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const auto& s : env) en.push_back(const_cast<char*>(s.c_str()));
  en.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), en.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// Runs a command to its end (or kills it after the time-out); returns its exit status or -1.
int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
        std::chrono::milliseconds timeout) {
  pid_t pid = Spawn(argv, env, out);
  if (pid <= 0) return -1;
  auto end = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(20ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WaitFor(const std::function<bool()>& ok, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return ok();
}

TEST(SdlSmoke, ClickAndCyrillicTypingReachTheProgram) {
  std::string xvfb = Which("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
  std::string openbox = Which("openbox"), xdotool = Which("xdotool");
  ASSERT_FALSE(openbox.empty()) << "openbox missing (scripts/setup installs it)";
  ASSERT_FALSE(xdotool.empty()) << "xdotool missing (scripts/setup installs it)";

  fs::path dir = fs::temp_directory_path() / ("rk4t-smoke-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A display number nobody uses: its lock file is free.
  int display = 0;
  for (int n = 90 + ::getpid() % 100; n < 400; ++n)
    if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock") && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
      display = n;
      break;
    }
  ASSERT_NE(display, 0);
  std::string disp = ":" + std::to_string(display);
  std::vector<std::string> env{"DISPLAY=" + disp, "RK4T_BACKEND=sdl"};

  Child server;
  server.pid = Spawn({xvfb, disp, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}, {},
                     (dir / "xvfb.log").string());
  ASSERT_GT(server.pid, 0);
  ASSERT_TRUE(WaitFor([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10s))
      << "Xvfb did not start: " << ReadFile(dir / "xvfb.log");

  // A Russian layout puts every letter of the text on a key of its own. Without one xdotool remaps
  // a spare key for each letter, and under load a letter can arrive before the new mapping.
  if (std::string setxkbmap = Which("setxkbmap"); !setxkbmap.empty()) {
    EXPECT_EQ(RunToEnd({setxkbmap, "-layout", "ru"}, env, (dir / "setxkbmap.log").string(), 10s), 0)
        << ReadFile(dir / "setxkbmap.log");
  }

  Child wm;
  wm.pid = Spawn({openbox}, env, (dir / "openbox.log").string());
  ASSERT_GT(wm.pid, 0);
  std::this_thread::sleep_for(500ms);

  Child app;
  fs::path appOut = dir / "app.out";
  app.pid = Spawn({RK4T_SMOKE_APP}, env, appOut.string());
  ASSERT_GT(app.pid, 0);
  ASSERT_TRUE(WaitFor([&] { return ReadFile(appOut).find("ready") != std::string::npos; }, 10s)) << ReadFile(appOut);

  fs::path idOut = dir / "id.out";
  ASSERT_EQ(RunToEnd({xdotool, "search", "--sync", "--onlyvisible", "--name", "rk4t-smoke"}, env, idOut.string(), 15s), 0)
      << "window not found: " << ReadFile(idOut);
  std::string id;
  std::istringstream(ReadFile(idOut)) >> id;
  ASSERT_FALSE(id.empty());
  fs::path log = dir / "xdotool.log";
  RunToEnd({xdotool, "windowactivate", "--sync", id}, env, log.string(), 10s);
  ASSERT_EQ(RunToEnd({xdotool, "mousemove", "--window", id, "30", "40", "click", "1"}, env, log.string(), 10s), 0)
      << ReadFile(log);
  ASSERT_TRUE(WaitFor([&] { return ReadFile(appOut).find("popup at") != std::string::npos; }, 10s)) << ReadFile(appOut);
  // Click into the pop-up the program opened: it gets the click, the main window keeps the keyboard.
  int px = 0, py = 0;
  {
    std::string out = ReadFile(appOut);
    std::istringstream in(out.substr(out.find("popup at") + 8));
    in >> px >> py;
  }
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(RunToEnd({xdotool, "mousemove", std::to_string(px + 10), std::to_string(py + 12), "click", "1"}, env,
                     log.string(), 10s), 0)
      << ReadFile(log);
  ASSERT_TRUE(WaitFor([&] { return ReadFile(appOut).find("popup click") != std::string::npos; }, 10s))
      << ReadFile(appOut);
  ASSERT_EQ(RunToEnd({xdotool, "type", "--delay", "30", "Привет, мир"}, env, log.string(), 30s), 0) << ReadFile(log);
  ASSERT_EQ(RunToEnd({xdotool, "key", "Return"}, env, log.string(), 10s), 0) << ReadFile(log);

  // The program ends by itself once Enter arrives.
  bool ended = WaitFor([&] { return ::waitpid(app.pid, nullptr, WNOHANG) == app.pid; }, 15s);
  if (ended) app.pid = -1;
  std::string out = ReadFile(appOut);
  EXPECT_TRUE(ended) << out;
  EXPECT_NE(out.find("click 30 40"), std::string::npos) << out;
  // Client coordinates of the pop-up start inside its one-pixel border.
  EXPECT_NE(out.find("popup click 9 11 focus-in-main 1"), std::string::npos) << out;
  // "Привет, мир" in the 8-bit code page.
  EXPECT_NE(out.find("text CF F0 E8 E2 E5 F2 2C 20 EC E8 F0\n"), std::string::npos) << out;
  app.Stop();
  wm.Stop();
  server.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

#pragma once
// Real programs on a real display for the smoke tests: child processes started and stopped by
// their own ids, and an X session of Xvfb with openbox on a display number nobody uses.
#include <algorithm>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xsession {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program name found on PATH, or empty.
inline std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// How long a step of a program on the display may take on a machine busy with twice its cores'
// work: a wait ends as soon as what it waits for is there, so only a fault waits this out.
constexpr std::chrono::milliseconds kPatience = 60s;

inline bool WaitFor(const std::function<bool()>& ok, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return ok();
}

// Does act until ok holds, again whenever every has gone by without: for a step a busy program may
// miss, such as a pointer move made before it listened for moves (a window manager that has not yet
// taken a press, a drag source that has not yet seen its button go down). False when ok did not
// hold within timeout.
inline bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& ok,
                        std::chrono::milliseconds timeout = kPatience, std::chrono::milliseconds every = 1s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    act();
    if (WaitFor(ok, std::min<std::chrono::milliseconds>(
                        every, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()))))
      return true;
  } while (std::chrono::steady_clock::now() < end);
  return ok();
}

// Starts argv with the environment plus extraEnv, its output appended to out, in folder cwd when
// given. A variable of extraEnv replaces the environment's own (a DISPLAY or RK4T_BACKEND the tests
// run under never reaches a program given another). The process id, or -1.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                   const std::string& out, const std::string& cwd = {}) {
  std::vector<std::string> env;
  auto named = [](const std::string& e, const std::string& other) {
    const std::size_t eq = other.find('=');
    return eq != std::string::npos && e.compare(0, eq + 1, other, 0, eq + 1) == 0;
  };
  for (char** e = environ; *e; ++e) {
    const std::string var = *e;
    if (std::none_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) { return named(var, x); }))
      env.push_back(var);
  }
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
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  pid_t pid = -1;
  int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), en.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// A child process we started; stopped (by its own id) when the test ends.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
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
  bool Ended() {
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == pid) pid = -1;
    return pid <= 0;
  }
};

// Runs a command to its end (or kills it after the time-out); returns its exit status or -1.
inline int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
                    std::chrono::milliseconds timeout, const std::string& cwd = {}) {
  pid_t pid = Spawn(argv, env, out, cwd);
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

// Xvfb (1024 x 768, 24 bits) and openbox on a free display; both stopped with the session.
class XSession {
 public:
  // False with the reason in error. Logs go to dir.
  bool Start(const fs::path& dir, std::string& error) {
    const std::string xvfb = Which("Xvfb"), openbox = Which("openbox");
    if (xvfb.empty() || openbox.empty()) {
      error = "Xvfb or openbox missing (scripts/setup installs them)";
      return false;
    }
    // A display number nobody uses. Tests started together may pick the same free number: the
    // server that takes the number writes its id into the lock file, and the other one ends at once,
    // so a number counts as ours only once its lock file names our server.
    auto ours = [&](int n) {
      std::istringstream lock(ReadFile("/tmp/.X" + std::to_string(n) + "-lock"));
      pid_t holder = 0;
      return (lock >> holder) && holder == server_.pid && fs::exists("/tmp/.X11-unix/X" + std::to_string(n));
    };
    for (int n = 90 + ::getpid() % 100; n < 400 && display_ == 0; ++n) {
      if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
        continue;
      server_.pid = Spawn({xvfb, ":" + std::to_string(n), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
                          {}, (dir / "xvfb.log").string());
      if (server_.pid <= 0) break;
      WaitFor([&] { return ours(n) || server_.Ended(); }, 10s);
      if (ours(n)) display_ = n;
      else server_.Stop();
    }
    if (display_ == 0) {
      error = "Xvfb did not start on a free display: " + ReadFile(dir / "xvfb.log");
      return false;
    }
    wm_.pid = Spawn({openbox}, {"DISPLAY=" + Display()}, (dir / "openbox.log").string());
    if (wm_.pid <= 0) {
      error = "openbox did not start";
      return false;
    }
    // A window mapped before the manager runs gets no frame, and a program that waits for its
    // window to be managed may wait for ever: wait for the manager's mark on the root window.
    const std::string xprop = Which("xprop");
    if (xprop.empty()) {
      std::this_thread::sleep_for(1s);
      return true;
    }
    const fs::path mark = dir / "wm-check.out";
    const bool managed = WaitFor(
        [&] {
          fs::remove(mark);
          RunToEnd({xprop, "-root", "_NET_SUPPORTING_WM_CHECK"}, {"DISPLAY=" + Display()}, mark.string(), 5s);
          return ReadFile(mark).find("window id") != std::string::npos;
        },
        15s);
    if (!managed) error = "openbox did not take the display: " + ReadFile(dir / "openbox.log");
    return managed;
  }
  void Stop() {
    wm_.Stop();
    server_.Stop();
  }
  // The X server dies at once (SIGKILL): its clients lose their connection.
  void KillServer() {
    if (server_.pid > 0) ::kill(server_.pid, SIGKILL);
    server_.Stop();
  }
  std::string Display() const { return ":" + std::to_string(display_); }

 private:
  int display_ = 0;
  Child server_, wm_;
};

}  // namespace xsession

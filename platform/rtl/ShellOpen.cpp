/*
 * Checks a link or file name, converts it with AnsiToOsName and hands it to xdg-open as a child
 * process. Both openers start it through the replaceable hook, whose default is Spawn. Spawn
 * records the pid of each child it starts, and the next Spawn collects those that have ended.
 */
#include "platform/rtl/ShellOpen.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>

#include "platform/rtl/CodePage.h"

extern char** environ;

namespace {

// Folds only the letters of s, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::vector<pid_t>& Started() {
  static std::vector<pid_t> pids;
  return pids;
}

void ReapFinished() {
  auto& pids = Started();
  // With WNOHANG, 0 means the child still runs; a collected child and an error both drop the pid.
  pids.erase(std::remove_if(pids.begin(), pids.end(), [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; }),
             pids.end());
}

bool Spawn(const std::vector<std::string>& argv) {
  ReapFinished();
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  Started().push_back(pid);
  return true;
}

}  // namespace

TShellSpawn& ShellSpawnHook() {
  static TShellSpawn hook = Spawn;
  return hook;
}

bool IsOpenableLink(std::string_view Link) {
  if (!StartsWithNoCase(Link, "http://") && !StartsWithNoCase(Link, "https://") && !StartsWithNoCase(Link, "mailto:"))
    return false;
  // Without the unsigned cast, bytes from 0x80 up, Cyrillic letters among them, could be negative
  // and pass for control characters.
  return std::none_of(Link.begin(), Link.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool ShellOpenLink(const AnsiString& Link) {
  if (!IsOpenableLink(Link)) return false;
  const TShellSpawn& spawn = ShellSpawnHook();
  return spawn && spawn({"xdg-open", AnsiToOsName(Link)});
}

bool ShellOpenFile(const AnsiString& FileName) {
  std::string path = AnsiToOsName(FileName);
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (path[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return false;
    path = std::string(cwd) + "/" + path;
  }
  const TShellSpawn& spawn = ShellSpawnHook();
  return spawn && spawn({"xdg-open", path});
}

#pragma once
// A print spooler of a test's own: cupsd started on a socket in a scratch folder, with one queue of
// cups-pdf whose default medium is A4 (as a queue set up for a European office has it), writing the
// PDFs it makes into the folder. This process's spooler client is pointed at it while it lives; the
// queue, cupsd, cups-pdf's configuration for the queue and the folder go at its end.
//
// It needs root: cupsd runs cups-pdf as root, and cups-pdf reads the configuration of a queue only
// from /etc/cups (cups-pdf-<name>.conf). Ready() false and Why() say what is missing otherwise.
#include <cups/cups.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ShellOutput.h"

class TCupsPdfQueue {
 public:
  // Name: the queue's name, which also names its cups-pdf configuration.
  explicit TCupsPdfQueue(const std::string& Name) : FName(Name) {
    if (geteuid() != 0) {
      FWhy = "cupsd and cups-pdf need root";
      return;
    }
    for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf"})
      if (!std::filesystem::exists(tool)) {
        FWhy = std::string(tool) + " is not installed";
        return;
      }
    FDir = std::filesystem::temp_directory_path() / ("rk4t-cups-" + std::to_string(getpid()) + "-" + Name);
    for (const char* sub : {"spool", "tmp", "cache", "state", "log", "out"}) std::filesystem::create_directories(FDir / sub);
    // The filters run as cupsd's user (lp) and write their scratch files here.
    std::filesystem::permissions(FDir / "tmp", std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    const std::string dir = FDir.string();
    FSocket = dir + "/cups.sock";
    std::ofstream(FDir / "cupsd.conf") << "Listen " << FSocket << "\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                       << "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       << "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                                       << "</Policy>\n";
    std::ofstream(FDir / "cups-files.conf") << "ServerRoot " << dir << "\nRequestRoot " << dir << "/spool\nTempDir " << dir
                                            << "/tmp\nCacheDir " << dir << "/cache\nStateDir " << dir << "/state\nErrorLog "
                                            << dir << "/log/error_log\nAccessLog " << dir << "/log/access_log\nPageLog " << dir
                                            << "/log/page_log\nSandboxing Relaxed\n";
    FConf = "/etc/cups/cups-pdf-" + Name + ".conf";
    std::ofstream(FConf) << "Out " << dir << "/out\nAnonDirName " << dir << "/out\nLabel 0\nGrp root\n";
    FDaemon = fork();
    if (FDaemon == 0) {
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (dir + "/cupsd.conf").c_str(), "-s", (dir + "/cups-files.conf").c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // A minute: cupsd starts in a fraction of a second, a busy machine only delays it.
    for (int i = 0; i < 1200 && !std::filesystem::exists(FSocket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!std::filesystem::exists(FSocket)) {
      FWhy = "cupsd did not start: " + ShellOutput("cat '" + dir + "/log/error_log' 2>&1");
      return;
    }
    setenv("CUPS_SERVER", FSocket.c_str(), 1);
    cupsSetServer(FSocket.c_str());
    int status = 0;
    const std::string out = ShellOutput("lpadmin -p '" + Name + "' -E -v 'cups-pdf:/" + Name +
                                            "' -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o PageSize=A4 -o pdftops-renderer-default=pdftops 2>&1",
                                        &status);
    if (status != 0) FWhy = "lpadmin: " + out;
  }
  TCupsPdfQueue(const TCupsPdfQueue&) = delete;
  TCupsPdfQueue& operator=(const TCupsPdfQueue&) = delete;
  ~TCupsPdfQueue() {
    if (!FSocket.empty() && std::filesystem::exists(FSocket)) ShellOutput("lpadmin -x '" + FName + "' 2>&1");
    if (FDaemon > 0) {
      kill(FDaemon, SIGTERM);
      waitpid(FDaemon, nullptr, 0);
    }
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    if (!FConf.empty()) std::filesystem::remove(FConf);
    std::error_code ignored;
    if (!FDir.empty()) std::filesystem::remove_all(FDir, ignored);
  }

  bool Ready() const { return FWhy.empty(); }
  const std::string& Why() const { return FWhy; }
  const std::string& Name() const { return FName; }

  // The PDFs cups-pdf has written, once Count of them are there and the queue is idle again, or
  // what there is after Seconds.
  std::vector<std::string> Output(std::size_t Count, int Seconds) const {
    std::vector<std::string> files;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    do {
      files.clear();
      for (const auto& e : std::filesystem::directory_iterator(FDir / "out"))
        if (e.path().extension() == ".pdf") files.push_back(e.path().string());
      if (files.size() >= Count && ShellOutput("lpstat -o '" + FName + "' 2>/dev/null").empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return files;
  }
  // The spooler's log, for a failure's message.
  std::string Log() const { return ShellOutput("tail -n 30 '" + (FDir / "log" / "error_log").string() + "' 2>&1"); }

 private:
  std::string FName, FSocket, FConf, FWhy;
  std::filesystem::path FDir;
  pid_t FDaemon = -1;
};

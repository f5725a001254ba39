// rk4t-unitsim: the processing unit on a pseudo-terminal.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "tools/unitsim/SimServer.h"

namespace {
// The handler does nothing but set this flag; main hands its address to Run, so the stop request
// crosses over without unsafe calls in signal context.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  unitsim::TSimOptions options;
  std::string error;
  if (!unitsim::ParseOptions(args, options, error)) {
    std::cerr << "rk4t-unitsim: " << error << "\nTry 'rk4t-unitsim --help'." << std::endl;
    return 2;
  }
  if (options.Help) {
    std::cout << unitsim::HelpText();
    return 0;
  }
  // Zeroed flags leave SA_RESTART off, so a blocking call that can be interrupted returns with
  // EINTR when a stop signal arrives.
  struct sigaction sa{};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  unitsim::TSimServer server(options);
  if (!server.Start(error)) {
    std::cerr << "rk4t-unitsim: " << error << std::endl;
    return 1;
  }
  // Standard output carries just the path, flushed at once, so a script can read it through a
  // pipe; the messages go to standard error.
  std::cout << server.PtyPath() << std::endl;
  if (options.Verbose != 0)
    std::cerr << "rk4t-unitsim: the unit answers at address " << int(server.Model().State().Address) << " on "
              << server.PtyPath() << (options.LinkPath.empty() ? "" : " (" + options.LinkPath + ")")
              << "; Ctrl+C stops it." << std::endl;
  return server.Run(&g_stop);
}

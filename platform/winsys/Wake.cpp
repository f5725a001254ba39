// What the message loop waits on besides the display and the timers: the program's descriptors
// and the termination signals.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "platform/winsys/State.h"

using namespace winsys::detail;

namespace {

// The signal handler writes to the pipe, whose read end wakes the loop's wait.
int gSignalPipe[2] = {-1, -1};
// The handler can interrupt the loop at any instruction, so it touches just this flag, the pipe
// and the saved actions; gHandler runs later, from RunTerminationRequest.
volatile sig_atomic_t gSignalled = 0;
bool gHandled = false;
struct sigaction gFormer[2];
constexpr int kSignals[2] = {SIGTERM, SIGINT};
std::function<void()> gHandler;

void OnSignal(int sig) {
  const int saved = errno;
  if (gSignalled) {
    // The program did not end on the first: this one has its former effect.
    for (int i = 0; i < 2; ++i)
      if (kSignals[i] == sig) sigaction(sig, &gFormer[i], nullptr);
    // The signal is blocked while its own handler runs, so the raised one stays pending and takes
    // its former effect once this returns. A SIGINT after a SIGTERM counts as the second signal
    // too.
    raise(sig);
  } else {
    gSignalled = 1;
    // The pipe is non-blocking, so a full one cannot hang the handler; a lost byte does no harm,
    // as gSignalled is already set.
    [[maybe_unused]] ssize_t n = write(gSignalPipe[1], "s", 1);
  }
  errno = saved;
}

}  // namespace

namespace winsys {

void AddWakeDescriptor(int fd) {
  auto& list = S().wakeDescriptors;
  if (fd < 0 || std::any_of(list.begin(), list.end(), [&](const WakeDescriptor& d) { return d.fd == fd; })) return;
  list.push_back(WakeDescriptor{fd, false});
}

void RemoveWakeDescriptor(int fd) {
  auto& list = S().wakeDescriptors;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const WakeDescriptor& d) { return d.fd == fd; }), list.end());
}

bool DescriptorReadable(int fd) {
  auto& list = S().wakeDescriptors;
  auto it = std::find_if(list.begin(), list.end(), [&](const WakeDescriptor& d) { return d.fd == fd; });
  if (it == list.end()) return false;
  // Under a manual clock the descriptor is polled on the spot; otherwise the answer is what
  // NoteWoken last recorded. A hang-up or error counts as readable too.
  if (S().manualClock) {
    pollfd p{fd, POLLIN, 0};
    it->reported = ::poll(&p, 1, 0) > 0 && p.revents != 0;
  }
  return it->reported;
}

void DescriptorDrained(int fd) {
  for (WakeDescriptor& d : S().wakeDescriptors)
    if (d.fd == fd) d.reported = false;
}

// An empty handler ends the handling; a new one given while installed just replaces the old and
// keeps the pipe and flags.
void HandleTerminationSignals(std::function<void()> handler) {
  const bool installed = gSignalPipe[0] >= 0;
  if (handler && !installed) {
    if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      gSignalPipe[0] = gSignalPipe[1] = -1;
      return;
    }
    gSignalled = 0;
    gHandled = false;
    struct sigaction sa{};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &sa, &gFormer[i]);
  } else if (!handler && installed) {
    // The former actions come back before the pipe closes, so OnSignal cannot write to a closed
    // descriptor.
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &gFormer[i], nullptr);
    close(gSignalPipe[0]);
    close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
  }
  gHandler = std::move(handler);
}

}  // namespace winsys

namespace winsys::detail {

// The span points into room, which must outlive its use.
std::span<pollfd> WakeSet(WakeRoom& room) {
  auto& list = S().wakeDescriptors;
  // A descriptor that woke a wait wakes the next only once it was drained meanwhile.
  std::vector<pollfd> reported;
  for (const WakeDescriptor& d : list)
    if (d.reported) reported.push_back(pollfd{d.fd, POLLIN, 0});
  if (!reported.empty() && poll(reported.data(), reported.size(), 0) >= 0)
    for (const pollfd& p : reported)
      if (p.revents == 0)
        for (WakeDescriptor& d : list)
          if (d.fd == p.fd) d.reported = false;
  // With three descriptors, one of them reported, and the signal pipe waiting, count is 1 + 2 = 3
  // and the pipe takes wake[2], the last place.
  std::size_t count = gSignalPipe[0] >= 0 && !gHandled ? 1 : 0;
  for (const WakeDescriptor& d : list) count += d.reported ? 0 : 1;
  std::span<pollfd> wake(room.buffer.data(), count);
  if (count > room.buffer.size()) {
    room.spill.resize(count);
    wake = room.spill;
  }
  std::size_t i = 0;
  for (const WakeDescriptor& d : list)
    if (!d.reported) wake[i++] = pollfd{d.fd, POLLIN, 0};
  if (i < count) wake[i] = pollfd{gSignalPipe[0], POLLIN, 0};
  return wake;
}

void NoteWoken(std::span<const pollfd> wake) {
  for (const pollfd& p : wake)
    if (p.revents != 0)
      for (WakeDescriptor& d : S().wakeDescriptors)
        if (d.fd == p.fd) d.reported = true;
}

void RunTerminationRequest() {
  if (!gSignalled || gHandled) return;
  // Set before the handler runs, so a message loop inside it neither calls it again nor waits on
  // the pipe.
  gHandled = true;
  char buffer[16];
  while (read(gSignalPipe[0], buffer, sizeof buffer) > 0) {
  }
  if (gHandler) {
    auto handler = gHandler;  // it may end the handling
    handler();
  }
}

}  // namespace winsys::detail

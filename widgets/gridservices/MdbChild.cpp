// The bounded child process of the database library (MdbChild.h).
#include "widgets/gridservices/MdbChild.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/rtl/NumConv.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

// The address sanitizer's allocator cannot live under a data limit; there the parent's watch alone
// bounds the child.
#if defined(__SANITIZE_ADDRESS__)
#define RK4T_MDB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RK4T_MDB_ASAN 1
#endif
#endif
#ifdef RK4T_MDB_ASAN
extern "C" void __sanitizer_purge_allocator();
#endif

namespace office {

namespace {

#ifdef RK4T_MDB_ASAN
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr rlim_t kScratchBytes = 1 << 20;

// The progress count the child keeps in memory it shares with us; none outside a child.
std::atomic<std::uint64_t>* g_progress = nullptr;
TDatabaseChildFigures g_figures;

bool WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t n = write(Fd, Bytes.data(), Bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    Bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A figure of a process's status in bytes ("VmData:", "RssAnon:"; -1 when it cannot be read).
long long StatusBytes(pid_t Pid, const char* Key) {
  std::ifstream status(Pid ? "/proc/" + std::to_string(Pid) + "/status" : std::string("/proc/self/status"));
  for (std::string word; status >> word;)
    if (word == Key) {
      long long kb = 0;
      status >> kb;
      return kb * 1024;
    }
  return -1;
}

// Gives what the caller's allocator holds free back to the system (in the child), so that the
// library's blocks take fresh pages there and its growth shows in its resident memory.
void ReleaseFreeMemory() {
#ifdef RK4T_MDB_ASAN
  __sanitizer_purge_allocator();
#else
  malloc_trim(0);
#endif
}

// The child: bounded, quiet, and gone with us. It tells first its resident memory ("R" and 8 bytes)
// after giving back what it started with free, then answers "D", the answer's length (8 bytes) and
// the answer, or "E" and the message of a refusal; a crash or a bound passed ends it with no answer
// or half of one.
[[noreturn]] void Child(int Out, const TDatabaseBounds& Bounds, const std::function<void(const TDatabaseAnswer&)>& Work) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Memory the library asks for past the bound is refused to it (glib then ends the process); the
  // parent watches what the child touches besides.
  auto lower = [](int Resource, rlim_t Value) {
    rlimit r{};
    if (getrlimit(Resource, &r) != 0) return;
    r.rlim_cur = std::min(r.rlim_cur, Value);
    setrlimit(Resource, &r);
  };
  auto tell = [&](char Kind, long long Value) {
    char head[9] = {Kind};
    std::memcpy(head + 1, &Value, sizeof Value);
    return WriteAll(Out, std::string_view(head, sizeof head));
  };
  // Nothing may leave the child but through _exit: it would go on as a copy of the caller.
  bool answered = false;
  try {
    ReleaseFreeMemory();
    if (!tell('R', StatusBytes(0, "RssAnon:"))) _exit(3);
    const long long data = StatusBytes(0, "VmData:");
    if (!kAddressSanitizer && data >= 0) lower(RLIMIT_DATA, static_cast<rlim_t>(data + Bounds.MemoryBytes));
    // The library's messages go to a scratch file on disk, and a damaged file can make it write them
    // for as long as it runs (a hundred megabytes and more): past a megabyte its writes just fail.
    // Only the first ones name why a file did not open.
    signal(SIGXFSZ, SIG_IGN);
    lower(RLIMIT_FSIZE, kScratchBytes);
    try {
      Work([&](std::string_view Bytes) {
        if (answered) return false;
        answered = true;
        DatabaseProgress();
        return tell('D', static_cast<long long>(Bytes.size())) && WriteAll(Out, Bytes);
      });
    } catch (const Exception& e) {
      // Half an answer and then a refusal would read as an answer.
      if (answered) _exit(3);
      _exit(WriteAll(Out, "E" + std::string(e.Message())) ? 0 : 3);
    }
  } catch (...) {
    _exit(2);
  }
  _exit(answered ? 0 : 3);
}

AnsiString Megabytes(long long Bytes) { return IntToStr((Bytes + (1 << 20) - 1) >> 20) + " MB"; }

// The processor time a process has taken; -1 once it cannot be read (the process has ended).
std::chrono::nanoseconds ProcessorTime(clockid_t Clock) {
  timespec t{};
  if (clock_gettime(Clock, &t) != 0) return std::chrono::nanoseconds(-1);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// A page of memory shared with the child, for its progress count.
class TSharedCount {
 public:
  TSharedCount() {
    void* p = mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) FCount = new (p) std::atomic<std::uint64_t>(0);
  }
  TSharedCount(const TSharedCount&) = delete;
  TSharedCount& operator=(const TSharedCount&) = delete;
  ~TSharedCount() {
    if (FCount) munmap(FCount, sizeof *FCount);
  }
  std::atomic<std::uint64_t>* Get() const { return FCount; }

 private:
  std::atomic<std::uint64_t>* FCount = nullptr;
};

}  // namespace

TDatabaseBounds DatabaseBounds(long long FileBytes) {
  const TDatabaseBounds bounds{3 * FileBytes + (100ll << 20), 3000 + FileBytes / (20ll << 20) * 1000};
  // The address sanitizer pads every block, keeps 256 MB of freed ones in quarantine and runs some
  // five times slower: its build gets that room.
  if (kAddressSanitizer) return {3 * bounds.MemoryBytes + (256ll << 20), 5 * bounds.StallMs};
  return bounds;
}

TDatabaseChildFigures LastDatabaseChildFigures() { return g_figures; }

void DatabaseProgress() {
  if (g_progress) g_progress->fetch_add(1, std::memory_order_relaxed);
}

std::string RunDatabaseChild(const AnsiString& FileName, const TDatabaseBounds& Bounds,
                             const std::function<void(const TDatabaseAnswer&)>& Work) {
  const AnsiString damaged = "not a database file, or a damaged one";
  g_figures = {};
  const TSharedCount progress;
  if (!progress.Get()) ReadFailure(FileName, "the database library cannot start");
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) ReadFailure(FileName, "the database library cannot start");
  // What the child allocates is anonymous memory, counted from what it holds once it gave back what
  // it started with free (until it tells, from ours).
  long long before = StatusBytes(0, "RssAnon:");
  bool ready = false;  // the child told
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    ReadFailure(FileName, "the database library cannot start");
  }
  if (pid == 0) {
    close(pipeEnds[0]);
    g_progress = progress.Get();
    Child(pipeEnds[1], Bounds, Work);
  }
  close(pipeEnds[1]);
  const int in = pipeEnds[0];
  clockid_t clock{};
  const bool timed = clock_getcpuclockid(pid, &clock) == 0;
  // The child's memory and processor time are looked at every 50 ms, not after every piece of its
  // answer: reading its status costs us some processor time, and a child that works for seconds
  // would pay it hundreds of times (its data limit holds it between two looks).
  constexpr auto kLook = std::chrono::milliseconds(50);
  auto nextLook = std::chrono::steady_clock::now();
  std::uint64_t seen = 0;                // the progress count and the bytes told, at the last look
  std::chrono::nanoseconds advanced{0};  // the child's processor time when it last advanced
  // What the child tells before its answer ("R" and its memory; "D" and the answer's length, or "E"
  // and a message), then the answer, read into a block of its length.
  std::string head, answer;
  long long answerBytes = -1;
  AnsiString over;
  auto take = [&](std::string_view Bytes) {
    for (; answerBytes < 0 && !Bytes.empty(); Bytes.remove_prefix(1)) {
      head += Bytes.front();
      if (head.size() != 9) continue;
      long long value = 0;
      std::memcpy(&value, head.data() + 1, sizeof value);
      if (!ready && head[0] == 'R') {
        before = value;
        ready = true;
        head.clear();
      } else if (ready && head[0] == 'D') {
        if (value < 0 || value > Bounds.MemoryBytes) return false;
        answerBytes = value;
        answer.reserve(static_cast<std::size_t>(value));
      }
    }
    answer.append(Bytes);
    return static_cast<long long>(std::max(head.size(), answer.size())) <= Bounds.MemoryBytes;
  };
  for (;;) {
    pollfd readable{in, POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(kLook.count())) > 0) {
      char buf[65536];
      const ssize_t n = read(in, buf, sizeof buf);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
      if (n > 0 && !take(std::string_view(buf, static_cast<std::size_t>(n)))) {
        over = damaged + ": reading it took more than " + Megabytes(Bounds.MemoryBytes);
        break;
      }
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook) continue;
    nextLook = now + kLook;
    const long long memory = StatusBytes(pid, "RssAnon:") - before;
    g_figures.MemoryBytes = std::max(g_figures.MemoryBytes, memory);
    if (memory > Bounds.MemoryBytes) {
      over = damaged + ": reading it took more than " + Megabytes(Bounds.MemoryBytes);
      break;
    }
    const std::chrono::nanoseconds used = timed ? ProcessorTime(clock) : std::chrono::nanoseconds(-1);
    // The answer arriving is progress too: writing some hundreds of megabytes into the pipe takes
    // the child processor time of its own.
    const std::uint64_t count = progress.Get()->load(std::memory_order_relaxed) + head.size() + answer.size();
    if (count != seen || used < std::chrono::nanoseconds(0)) {
      seen = count;
      advanced = std::max(used, advanced);
      continue;
    }
    g_figures.StallMs = std::max<long long>(g_figures.StallMs, std::chrono::duration_cast<std::chrono::milliseconds>(used - advanced).count());
    if (used - advanced > std::chrono::milliseconds(Bounds.StallMs)) {
      over = "reading it made no progress in " + IntToStr(static_cast<int>(Bounds.StallMs / 1000)) + " s of processor time";
      break;
    }
  }
  close(in);
  if (!over.empty()) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!over.empty()) ReadFailure(FileName, over);
  if (!ready || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || head.empty()) ReadFailure(FileName, damaged);
  if (head[0] == 'E') throw EAdvGridError(AnsiString(head.substr(1)));
  if (answerBytes < 0 || static_cast<long long>(answer.size()) != answerBytes) ReadFailure(FileName, damaged);
  return answer;
}

}  // namespace office

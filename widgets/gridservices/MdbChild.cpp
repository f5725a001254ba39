// The bounded child process of the database library (MdbChild.h).
#include "widgets/gridservices/MdbChild.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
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
#include <new>

#include "platform/rtl/NumConv.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/MdbCheck.h"
#include "widgets/gridservices/OfficeFiles.h"

// Under the address sanitizer the child keeps its allocator as it is (ReleaseFreeMemory) and gets
// more room (its bounds).
#if defined(__SANITIZE_ADDRESS__)
#define RK4T_MDB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RK4T_MDB_ASAN 1
#endif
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

// A figure of a process's status in bytes ("RssAnon:", "VmSwap:"; -1 when it cannot be read).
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
// library's blocks take fresh pages there and its growth shows in its resident memory. Not the
// address sanitizer's: purging it drains its quarantine of freed blocks, copying every page of it
// into the child, some 2 to 4 s of processor time after a few tests and far more on a machine short
// of memory (a sanitized test was refused for a stall of 15 s before the child had read a page).
void ReleaseFreeMemory() {
#ifndef RK4T_MDB_ASAN
  malloc_trim(0);
#endif
}

// The child's own look at its memory, every 10 ms of its processor time (SIGPROF): its anonymous
// resident memory beyond what it started with, against the bound. Past it, it tells "M" and how much,
// and ends; the parent, which looks only every 50 ms, names the figures.
struct TWatch {
  int Out = -1;
  long long Start = 0, Bound = 0, PageBytes = 4096;
} g_watch;

// Anonymous resident memory from /proc/self/statm (resident less shared pages), with calls a signal
// handler may make; -1 when it cannot be read.
long long AnonymousResident() {
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buf[160];
  const ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return -1;
  long long fields[3] = {};
  int field = 0;
  for (ssize_t i = 0; i < n && field < 3; ++i) {
    if (buf[i] >= '0' && buf[i] <= '9') fields[field] = fields[field] * 10 + (buf[i] - '0');
    else if (buf[i] == ' ') ++field;
  }
  return (fields[1] - fields[2]) * g_watch.PageBytes;
}

void WatchMemory(int) {
  const int saved = errno;
  const long long used = AnonymousResident() - g_watch.Start;
  if (g_watch.Out >= 0 && used > g_watch.Bound) {
    char head[9] = {'M'};
    std::memcpy(head + 1, &used, sizeof used);
    (void)!write(g_watch.Out, head, sizeof head);
    _exit(4);
  }
  errno = saved;
}

void StartWatch(int Out, long long Bound) {
  g_watch.PageBytes = sysconf(_SC_PAGESIZE);
  g_watch.Start = AnonymousResident();
  g_watch.Bound = Bound;
  g_watch.Out = Out;
  struct sigaction a {};
  a.sa_handler = WatchMemory;
  a.sa_flags = SA_RESTART;
  sigaction(SIGPROF, &a, nullptr);
  const itimerval every{{0, 10000}, {0, 10000}};
  setitimer(ITIMER_PROF, &every, nullptr);
}

// Before the answer goes out: its bytes are in memory already, and a look between them would break it.
void StopWatch() {
  const itimerval none{};
  setitimer(ITIMER_PROF, &none, nullptr);
  g_watch.Out = -1;
}

// The child: bounded, quiet, and gone with us. It tells first its resident memory ("R" and 8 bytes)
// after giving back what it started with free, then answers "D", the answer's length (8 bytes) and
// the answer, or "E" and the message of a refusal; a crash or a bound passed ends it with no answer
// or half of one.
[[noreturn]] void Child(int Out, const TDatabaseBounds& Bounds, const std::function<void(const TDatabaseAnswer&)>& Work) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Memory is bounded by what the child uses (its resident memory, watched here and by the parent),
  // never by what it reserves: SQLite and the allocator reserve far more address space than they
  // touch (a table of 2.4 million rows failed "out of memory" at 513 MB in use under a data limit of
  // 838 MB).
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
    StartWatch(Out, Bounds.MemoryBytes);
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
        StopWatch();
        return tell('D', static_cast<long long>(Bytes.size())) && WriteAll(Out, Bytes);
      });
    } catch (const Exception& e) {
      // Half an answer and then a refusal would read as an answer.
      if (answered) _exit(3);
      StopWatch();
      _exit(WriteAll(Out, "E" + std::string(e.Message())) ? 0 : 3);
    }
  } catch (const std::bad_alloc&) {
    // Memory refused by the system: told with what the child held.
    StopWatch();
    if (!answered) tell('M', AnonymousResident() - g_watch.Start);
    _exit(4);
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
  const AnsiString damaged = kDamagedFile;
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
  // would pay it hundreds of times (its own watch holds it between two looks).
  constexpr auto kLook = std::chrono::milliseconds(50);
  auto nextLook = std::chrono::steady_clock::now();
  std::uint64_t seen = 0;                // the progress count and the bytes told, at the last look
  std::chrono::nanoseconds advanced{0};  // the child's processor time when it last advanced
  // What the child tells before its answer ("R" and its memory; "D" and the answer's length, or "E"
  // and a message), then the answer, read into a block of its length.
  std::string head, answer;
  long long answerBytes = -1;
  AnsiString over;
  const AnsiString tooMuch = damaged + ": reading it took ";
  auto memoryOver = [&](long long Used) {
    // What it took rounded up, what it may take rounded down: the first always the larger.
    return tooMuch + Megabytes(Used) + " of memory, more than the " + IntToStr(Bounds.MemoryBytes >> 20) + " MB it may take";
  };
  std::uint64_t told = 0;  // what the child told before its answer, as progress
  auto take = [&](std::string_view Bytes) {
    for (; answerBytes < 0 && !Bytes.empty(); Bytes.remove_prefix(1)) {
      head += Bytes.front();
      if (head.size() != 9) continue;
      long long value = 0;
      std::memcpy(&value, head.data() + 1, sizeof value);
      ++told;
      if (head[0] == 'M') {
        over = memoryOver(value);
        g_figures.MemoryBytes = std::max(g_figures.MemoryBytes, value);
        return false;
      }
      if (!ready && head[0] == 'R') {
        before = value;
        ready = true;
        head.clear();
      } else if (ready && head[0] == 'D') {
        if (value < 0) {
          over = damaged;
          return false;
        }
        if (value > Bounds.MemoryBytes) {
          over = memoryOver(value);
          return false;
        }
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
        if (over.empty()) over = memoryOver(static_cast<long long>(std::max(head.size(), answer.size())));
        break;
      }
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook) continue;
    nextLook = now + kLook;
    // Memory in use: resident, and what of it went to swap.
    const long long memory = StatusBytes(pid, "RssAnon:") + std::max(StatusBytes(pid, "VmSwap:"), 0ll) - before;
    g_figures.MemoryBytes = std::max(g_figures.MemoryBytes, memory);
    if (memory > Bounds.MemoryBytes) {
      over = memoryOver(memory);
      break;
    }
    const std::chrono::nanoseconds used = timed ? ProcessorTime(clock) : std::chrono::nanoseconds(-1);
    // The answer arriving is progress too: writing some hundreds of megabytes into the pipe takes
    // the child processor time of its own.
    const std::uint64_t count = progress.Get()->load(std::memory_order_relaxed) + told + head.size() + answer.size();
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

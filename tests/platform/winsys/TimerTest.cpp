// Window timers on the manual clock.
#include "WinSysFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace {

class Timers : public WinSysTest {
 protected:
  void SetUp() override {
    WinSysTest::SetUp();
    handlers[WM_TIMER] = [this](HWND h, WPARAM id, LPARAM, LRESULT&) {
      ticks.push_back({h, id, winsys::Now() - start});
      return true;
    };
    start = winsys::Now();
  }
  struct Tick {
    HWND hwnd;
    WPARAM id;
    std::int64_t at;
    bool operator==(const Tick&) const = default;
  };
  std::vector<Tick> ticks;
  std::int64_t start = 0;
};

TEST_F(Timers, IntervalsBelowTenMillisecondsRunAtTen) {
  HWND w = Top(0, 0, 10, 10);
  SetTimer(w, 1, 1, nullptr);
  winsys::AdvanceClock(100);
  EXPECT_EQ(ticks.size(), 10u);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks[0].at, 10);
  EXPECT_EQ(ticks.back().at, 100);
}

TEST_F(Timers, AdvancingRunsExactlyTheDueTimersInOrderOfTime) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(0, 0, 10, 10);
  SetTimer(a, 7, 30, nullptr);
  SetTimer(b, 8, 20, nullptr);
  winsys::AdvanceClock(59);
  std::vector<Tick> want{{b, 8, 20}, {a, 7, 30}, {b, 8, 40}};
  EXPECT_EQ(ticks, want);
  winsys::AdvanceClock(1);
  want.push_back({a, 7, 60});
  want.push_back({b, 8, 60});
  EXPECT_EQ(ticks, want);
}

TEST_F(Timers, SettingAgainRestartsKillingStopsAndDestroyingForgets) {
  HWND w = Top(0, 0, 10, 10);
  SetTimer(w, 1, 50, nullptr);
  winsys::AdvanceClock(40);
  SetTimer(w, 1, 50, nullptr);  // restarts from now
  winsys::AdvanceClock(40);
  EXPECT_TRUE(ticks.empty());
  winsys::AdvanceClock(10);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].at, 90);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  winsys::AdvanceClock(500);
  EXPECT_EQ(ticks.size(), 1u);
  SetTimer(w, 2, 10, nullptr);
  DestroyWindow(w);
  winsys::AdvanceClock(100);
  EXPECT_EQ(ticks.size(), 1u);
}

std::vector<std::int64_t> g_callbackTimes;
void TimerCallback(HWND, UINT msg, UINT_PTR, DWORD) {
  if (msg == WM_TIMER) g_callbackTimes.push_back(winsys::Now());
}

TEST_F(Timers, ATimerWithoutWorkNeitherFiresNorWakesTheLoop) {
  HWND w = Top(0, 0, 10, 10);
  SetTimer(w, 1, 10, nullptr);
  bool work = false;
  ASSERT_TRUE(winsys::SetTimerReadyCheck(w, 1, [&] { return work; }));
  EXPECT_FALSE(winsys::SetTimerReadyCheck(w, 2, [] { return true; }));
  winsys::AdvanceClock(100);
  EXPECT_TRUE(ticks.empty());
  // Nothing left to wait for: the loop would sleep for ever.
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_THROW(WaitMessage(), ELoopStalled);
  // Work came: the timer fires at once (its time passed), then at its interval.
  work = true;
  winsys::ProcessPending();
  winsys::AdvanceClock(25);
  std::vector<Tick> want{{w, 1, 100}, {w, 1, 110}, {w, 1, 120}};
  EXPECT_EQ(ticks, want);
  work = false;
  winsys::AdvanceClock(50);
  // Setting the timer again keeps the check.
  SetTimer(w, 1, 10, nullptr);
  winsys::AdvanceClock(50);
  EXPECT_EQ(ticks, want);
  work = true;
  winsys::ProcessPending();
  want.push_back({w, 1, 225});
  EXPECT_EQ(ticks, want);
}

TEST_F(Timers, CallbackTimersWithoutAWindowGetTheirOwnIds) {
  g_callbackTimes.clear();
  UINT_PTR id1 = SetTimer(nullptr, 0, 25, TimerCallback);
  UINT_PTR id2 = SetTimer(nullptr, 0, 25, TimerCallback);
  EXPECT_NE(id1, 0u);
  EXPECT_NE(id1, id2);
  winsys::AdvanceClock(50);
  EXPECT_EQ(g_callbackTimes.size(), 4u);
  KillTimer(nullptr, id1);
  KillTimer(nullptr, id2);
  winsys::AdvanceClock(50);
  EXPECT_EQ(g_callbackTimes.size(), 4u);
  EXPECT_TRUE(ticks.empty());  // callbacks do not go to window procedures
}

TEST_F(Timers, KeepFiringInsideANestedLoopStartedByATimer) {
  HWND w = Top(0, 0, 10, 10);
  HWND dialog = Top(0, 0, 10, 10);
  int outerTicks = 0;
  bool answered = false;
  handlers[WM_TIMER] = [&](HWND h, WPARAM id, LPARAM, LRESULT&) {
    ticks.push_back({h, id, winsys::Now() - start});
    if (id == 1 && ++outerTicks == 1) {
      // A modal wait inside a handler: messages (and this same timer) keep coming.
      MSG m;
      while (!answered && GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
    }
    if (id == 2 && winsys::Now() - start >= 100) answered = true;
    return true;
  };
  SetTimer(w, 1, 10, nullptr);
  SetTimer(dialog, 2, 25, nullptr);
  MSG m;
  while (!answered && GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  EXPECT_TRUE(answered);
  EXPECT_EQ(outerTicks, 10);  // ticks at 10..100 all ran, nine of them inside the nested loop
  EXPECT_EQ(winsys::Now() - start, 100);
}

// The real clock and a pipe standing for the serial port: a reader timer that waits for bytes. What
// the tests decide is told by the order of what happened (a read before the loop's end, the waits
// between), never by how long the machine took: the writer writes once the loop has gone to sleep,
// and the loop ends once the read is done, its end timer far off.
class WakeDescriptors : public Timers {
 protected:
  // Counts the waits that may sleep; the writer waits for one to begin.
  class Counting : public winsys::HeadlessBackend {
   public:
    bool Pump(int timeoutMs, std::span<pollfd> wake) override {
      if (timeoutMs != 0) {
        ++waits;
        sleeping.fetch_add(1);
        sleeping.notify_all();
      }
      return HeadlessBackend::Pump(timeoutMs, wake);
    }
    int waits = 0;
    std::atomic<int> sleeping{0};
  };
  void SetUp() override {
    Timers::SetUp();
    auto backend = std::make_unique<Counting>();
    counting = backend.get();
    winsys::UseBackend(std::move(backend));
    winsys::UseManualClock(false);
    start = winsys::Now();
    ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK), 0);
  }
  void TearDown() override {
    if (writer.joinable()) writer.join();
    ::close(pipe_[0]);
    if (pipe_[1] >= 0) ::close(pipe_[1]);
    Timers::TearDown();
  }
  bool Readable() const {
    pollfd p{pipe_[0], POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  // The loop until Quit() or, when nothing quits it, until ms have passed; whether it ended by the
  // time.
  bool RunUntil(int ms) {
    const UINT_PTR end = SetTimer(nullptr, 0, static_cast<UINT>(ms), [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      g_timedOut = true;
      PostQuitMessage(0);
    });
    g_timedOut = false;
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
    KillTimer(nullptr, end);
    return g_timedOut;
  }
  // Ends the loop from a handler, before its time; ms later when given.
  void Quit(int ms = 0) {
    if (ms == 0) {
      PostQuitMessage(0);
      return;
    }
    SetTimer(nullptr, 0, static_cast<UINT>(ms), [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      PostQuitMessage(0);
    });
  }
  // Once the loop has gone to sleep in a wait and at least ms more have passed (for a loop that
  // wakes when it should not to show it), a byte goes into the pipe (or, with close, the writing
  // end goes away).
  void WriteWhenAsleep(int ms, bool close = false) {
    const int before = counting->sleeping.load();
    writer = std::thread([this, before, ms, close] {
      counting->sleeping.wait(before);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      if (close) {
        ::close(pipe_[1]);
        pipe_[1] = -1;
      } else {
        [[maybe_unused]] ssize_t n = ::write(pipe_[1], "x", 1);
      }
    });
  }
  Counting* counting = nullptr;
  int pipe_[2] = {-1, -1};
  std::thread writer;
  bool ended = false;
  static inline bool g_timedOut = false;
};

// A loop that is not woken waits for its end, a minute off: far beyond what a busy machine adds.
constexpr int kFarEnd = 60000;

TEST_F(WakeDescriptors, BytesArrivingWakeTheLoopAndBytesWaitingForTheirTickDoNot) {
  HWND w = Top(0, 0, 10, 10);
  winsys::AddWakeDescriptor(pipe_[0]);
  std::vector<std::int64_t> reads;
  bool quitOnRead = true;
  handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM, LRESULT&) {
    char c;
    while (::read(pipe_[0], &c, 1) == 1) reads.push_back(winsys::Now() - start);
    if (!reads.empty() && quitOnRead) Quit();
    return true;
  };
  // The reader asks for 10 ms but ticks only while bytes wait: a silent line costs no wake-up, and
  // the byte wakes the loop (its end is a minute off).
  SetTimer(w, 1, 10, nullptr);
  winsys::SetTimerReadyCheck(w, 1, [this] { return Readable(); });
  WriteWhenAsleep(150);
  EXPECT_FALSE(RunUntil(kFarEnd)) << "the byte did not wake the loop";
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_GE(reads[0], 150);
  EXPECT_LE(counting->waits, 6);  // ticking every 10 ms would be 15 before the byte

  // A reader with a long interval: the byte wakes the loop once, then it sleeps until the tick.
  writer.join();
  reads.clear();
  counting->waits = 0;
  start = winsys::Now();
  SetTimer(w, 1, 200, nullptr);
  WriteWhenAsleep(30);
  EXPECT_FALSE(RunUntil(kFarEnd));
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_GE(reads[0], 195);
  EXPECT_LE(counting->waits, 6);  // spinning on the waiting byte would be thousands
  // Taken out of the wait: bytes no longer wake it; the byte is read when the loop wakes for its end.
  winsys::RemoveWakeDescriptor(pipe_[0]);
  writer.join();
  quitOnRead = false;
  counting->waits = 0;
  SetTimer(w, 1, 10, nullptr);
  WriteWhenAsleep(30);
  EXPECT_TRUE(RunUntil(1000));
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(counting->waits, 1) << "one sleep, to the end";
}

TEST_F(WakeDescriptors, AReaderAsksWhatTheLoopsWaitSawAndTicksOnlyForThat) {
  HWND w = Top(0, 0, 10, 10);
  winsys::AddWakeDescriptor(pipe_[0]);
  // Asking looks at nothing itself: a byte the loop has not looked for yet is not reported.
  [[maybe_unused]] ssize_t n = ::write(pipe_[1], "x", 1);
  EXPECT_TRUE(Readable());
  EXPECT_FALSE(winsys::DescriptorReadable(pipe_[0]));
  EXPECT_FALSE(winsys::DescriptorReadable(pipe_[1]));  // not one the loop covers
  char c;
  while (::read(pipe_[0], &c, 1) == 1) {
  }

  int reads = 0;
  int ticks = 0;
  handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM, LRESULT&) {
    ++ticks;
    ssize_t got;
    while ((got = ::read(pipe_[0], &c, 1)) == 1) {
      // A tenth of a second more, in which a reader that did not sleep again would tick ten times.
      if (++reads == 1) Quit(100);
    }
    if (got == 0) {  // as the console closes a port that is gone
      ended = true;
      winsys::RemoveWakeDescriptor(pipe_[0]);
      Quit();
    }
    winsys::DescriptorDrained(pipe_[0]);
    return true;
  };
  SetTimer(w, 1, 10, nullptr);
  winsys::SetTimerReadyCheck(w, 1, [this] { return winsys::DescriptorReadable(pipe_[0]); });
  WriteWhenAsleep(30);
  EXPECT_FALSE(RunUntil(kFarEnd)) << "the byte did not wake the reader";
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(ticks, 1);  // read dry once, the reader sleeps again
  EXPECT_LE(counting->waits, 6);
  EXPECT_FALSE(winsys::DescriptorReadable(pipe_[0]));

  // The other end going away is news for the reader too.
  writer.join();
  WriteWhenAsleep(30, true);
  EXPECT_FALSE(RunUntil(kFarEnd)) << "the end of the line did not wake the reader";
  EXPECT_TRUE(ended);
  EXPECT_EQ(ticks, 2);
}

TEST_F(WakeDescriptors, ShortTimersFallInStepWithAClockInsteadOfWakingTheLoopOnTheirOwn) {
  HWND w = Top(0, 0, 10, 10);
  std::map<UINT_PTR, std::vector<std::int64_t>> fired;
  // Which wait each tick followed: ticks in step come from one wake-up, whatever the clock read
  // between their dispatches on a busy machine.
  std::map<UINT_PTR, std::vector<int>> woken;
  handlers[WM_TIMER] = [&](HWND, WPARAM id, LPARAM, LRESULT&) {
    fired[id].push_back(winsys::Now() - start);
    woken[id].push_back(counting->waits);
    return true;
  };
  // A 100 ms clock, two 500 ms timers set at their own moments, and a one-second time-out.
  SetTimer(w, 1, 100, nullptr);
  auto after = [&](int ms) {
    const std::int64_t until = winsys::Now() + ms;
    while (winsys::Now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  after(30);
  SetTimer(w, 2, 500, nullptr);
  after(40);
  SetTimer(w, 3, 500, nullptr);
  SetTimer(w, 4, 1000, nullptr);
  const std::int64_t timeoutSet = winsys::Now() - start;
  counting->waits = 0;
  RunUntil(1650);
  // Past the first round the 500 ms timers tick with the clock.
  for (UINT_PTR id : {2, 3}) {
    ASSERT_GE(fired[id].size(), 2u) << id;
    for (std::size_t i = 1; i < woken[id].size(); ++i)
      EXPECT_NE(std::find(woken[1].begin(), woken[1].end(), woken[id][i]), woken[1].end()) << id << " at " << fired[id][i];
  }
  // The time-out keeps its time.
  ASSERT_FALSE(fired[4].empty());
  EXPECT_GE(fired[4][0], timeoutSet + 1000);
  EXPECT_LE(counting->waits, 16 + 4);  // the clock's own wake-ups and the first round's
}

}  // namespace

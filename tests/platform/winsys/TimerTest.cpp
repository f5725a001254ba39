// Window timers on the manual clock.
#include "WinSysFixture.h"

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

}  // namespace

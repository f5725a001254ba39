// TTimer's rules on the manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/forms/Application.h"
#include "platform/forms/Timer.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

// Ticks come only out of AdvanceClock here, so their times are exact and no test waits in real
// time. Elapsed measures from start, which SetUp takes once and the rule table takes again.
class TimerRules : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    start = winsys::Now();
  }
  void TearDown() override { winsys::Reset(); }
  std::int64_t Elapsed() const { return winsys::Now() - start; }
  std::int64_t start = 0;
};

struct RuleCase {
  const char* what;
  std::function<void(TTimer&)> at50;  // applied 50 ms after a 100 ms timer started
  std::vector<std::int64_t> ticks;    // tick times up to 300 ms
};

TEST_F(TimerRules, TheClassLibraryRuleTable) {
  const RuleCase cases[] = {
      {"switching on a running timer leaves it undisturbed", [](TTimer& t) { t.SetEnabled(true); }, {100, 200, 300}},
      {"off and on again restarts the interval",
       [](TTimer& t) {
         // The count begins again at 50 ms, so ticks fall at 50 + 100 = 150 and at 250; the next,
         // at 350, lies past the 300 ms window.
         t.SetEnabled(false);
         t.SetEnabled(true);
       },
       {150, 250}},
      {"a different interval restarts it", [](TTimer& t) { t.SetInterval(120); }, {170, 290}},
      {"the same interval changes nothing", [](TTimer& t) { t.SetInterval(100); }, {100, 200, 300}},
      {"interval 0 stops it", [](TTimer& t) { t.SetInterval(0); }, {}},
      {"interval 0 and back starts it afresh",
       [](TTimer& t) {
         t.SetInterval(0);
         t.SetInterval(100);
       },
       {150, 250}},
      {"switching off stops it", [](TTimer& t) { t.SetEnabled(false); }, {}},
      {"a 1 ms interval runs every 10 ms", [](TTimer& t) { t.SetInterval(1); }, {}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The clock is not set back between cases, so each one needs its own origin; without it the
    // second case would read 300 ms too late.
    start = winsys::Now();
    std::vector<std::int64_t> got;
    TTimer timer(nullptr);
    timer.SetInterval(100);
    EXPECT_TRUE(timer.GetEnabled());
    timer.OnTimer = [&](TObject* sender) {
      EXPECT_EQ(sender, &timer);
      got.push_back(Elapsed());
    };
    winsys::AdvanceClock(50);
    c.at50(timer);
    winsys::AdvanceClock(250);
    // This row's empty tick list is not its expectation. From 50 ms to 300 ms at one tick per 10
    // ms makes 250 / 10 = 25 ticks.
    if (timer.GetInterval() == 1) {
      EXPECT_EQ(got.size(), 25u);  // 60, 70, ... 300
      EXPECT_EQ(got.front(), 60);
    } else {
      EXPECT_EQ(got, c.ticks);
    }
  }
}

TEST_F(TimerRules, IntervalZeroKeepsEnabledAndDefaultsAreTheLibrarys) {
  TTimer timer(nullptr);
  EXPECT_TRUE(timer.GetEnabled());
  EXPECT_EQ(timer.GetInterval(), 1000u);
  // Running is separate from Enabled: interval 0 ends the first and leaves the second true.
  EXPECT_TRUE(timer.Running());
  timer.SetInterval(0);
  EXPECT_TRUE(timer.GetEnabled());
  EXPECT_FALSE(timer.Running());
}

TEST_F(TimerRules, AnOwnedTimerStopsWhenItsOwnerGoes) {
  int ticks = 0;
  {
    TComponent owner(nullptr);
    // The owner deletes the timer at the end of the block, so there is no delete here.
    auto* timer = new TTimer(&owner);
    timer->SetInterval(10);
    timer->OnTimer = [&](TObject*) { ++ticks; };
    winsys::AdvanceClock(30);
    EXPECT_EQ(ticks, 3);
  }
  // A timer still alive would add ten ticks in this stretch.
  winsys::AdvanceClock(100);
  EXPECT_EQ(ticks, 3);
}

TEST_F(TimerRules, ATimerMaySwitchItselfOffInItsEvent) {
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int ticks = 0;
  // The handler runs inside AdvanceClock, with nine more intervals still to pass in the same call;
  // none of them may tick.
  timer.OnTimer = [&](TObject*) {
    ++ticks;
    timer.SetEnabled(false);
  };
  winsys::AdvanceClock(100);
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimerRules, AStreamedTimerKeepsItsDesignPlaceAndStartsOnceLoaded) {
  TTimer timer(nullptr);
  // A new timer is enabled, so it is switched off first: only the streamed Enabled = True can then
  // account for Running.
  timer.SetEnabled(false);
  TextToComponent("object Poll: TTimer\r\n  Enabled = True\r\n  Interval = 40\r\n  Left = 16\r\n  Top = 224\r\nend\r\n",
                  &timer);
  EXPECT_EQ(timer.DesignLeft(), 16);
  EXPECT_EQ(timer.DesignTop(), 224);
  EXPECT_TRUE(timer.Running());
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  winsys::AdvanceClock(80);
  EXPECT_EQ(ticks, 2);
  // Enabled is absent from the written text because True is its default.
  EXPECT_EQ(ComponentToText(&timer), "object Poll: TTimer\r\n  Interval = 40\r\n  Left = 16\r\n  Top = 224\r\nend\r\n");
}

}  // namespace

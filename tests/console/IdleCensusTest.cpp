// The console at rest on a silent line: what wakes it and what it repaints. Every timer message and
// every paint is counted through a message hook and the console's timers' events; a repaint must
// change what the screen shows.
#include <map>
#include <string>

#include "ConsoleFixture.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/grid/AdvGrid.h"

namespace {

std::map<std::string, int> g_controlTimers, g_paints;

// Due by design while the line is silent: the status bar's animated receive panel (a frame every
// third tick of 100 ms). The clock window's timer ticks once at most: hidden and unchecked, its
// first tick puts it to sleep. The grids' own timers (hover, blinking cells, type-ahead) stay quiet.
const char* const kStatusBar = "MainForm.StatusBar1";
const char* const kGrids = "the grids' own timers";
const char* const kClockWindow = "SetDateTimeForm.DateTimeTimer";

std::string NameOf(HWND hwnd) {
  TWinControl* c = FindControl(hwnd);
  if (!c) return "window without a control";
  std::string name = c->Name().c_str();
  for (TControl* p = c->Parent(); p; p = p->Parent())
    if (dynamic_cast<TCustomForm*>(p)) return std::string(p->Name().c_str()) + "." + name;
  return name;
}

LRESULT CountTimersAndPaints(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    // The class library's timers share one window without a control: their events count them.
    if (m->message == WM_TIMER && FindControl(m->hwnd))
      ++g_controlTimers[dynamic_cast<TAdvStringGrid*>(FindControl(m->hwnd)) ? kGrids : NameOf(m->hwnd)];
    if (m->message == WM_PAINT) ++g_paints[NameOf(m->hwnd)];
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::string Listed(const std::map<std::string, int>& counts) {
  std::string all;
  for (const auto& [name, n] : counts) all += name + " x" + std::to_string(n) + "\n";
  return all;
}

class IdleCensus : public ConsoleTest {};

TEST_F(IdleCensus, ASilentLineFiresNoTimerAndRepaintsNothingThatStaysTheSame) {
  // A short no-data time-out: the channels' timers would fire within the count.
  StartOnPty({{"MainTableClearTimeOut", "2"}});
  Advance(4000);  // start-up done: the first sweep has marked the silent channels
  // Every timer of the program's forms counts its ticks.
  std::map<std::string, int> componentTimers;
  for (int f = 0; f < Screen->FormCount(); ++f) {
    TCustomForm* form = Screen->Forms(f);
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* t = dynamic_cast<TTimer*>(form->Components(i))) {
        const std::string name = std::string(form->Name().c_str()) + "." + t->Name().c_str();
        t->OnTimer = [old = t->OnTimer, name, &componentTimers](TObject* s) {
          ++componentTimers[name];
          if (old) old(s);
        };
      }
  }
  auto& backend = static_cast<winsys::HeadlessBackend&>(winsys::CurrentBackend());
  const HWND top = MainForm->Handle();
  g_controlTimers.clear();
  g_paints.clear();
  HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, CountTimersAndPaints, nullptr, GetCurrentThreadId());
  int stillRepaints = 0;
  for (int step = 0; step < 100; ++step) {  // ten seconds
    int paintsBefore = 0;
    for (const auto& [name, n] : g_paints) paintsBefore += n;
    const int presentsBefore = backend.Native(top)->presents;
    Advance(100);
    int paints = 0;
    for (const auto& [name, n] : g_paints) paints += n;
    if (paints > paintsBefore && backend.Native(top)->presents == presentsBefore) ++stillRepaints;
  }
  UnhookWindowsHookEx(hook);
  EXPECT_LE(componentTimers[kClockWindow], 1);
  componentTimers.erase(kClockWindow);
  EXPECT_TRUE(componentTimers.empty()) << Listed(componentTimers);
  // The status bar wakes only for its frames: 4 in each 1.1 s round of its counter.
  EXPECT_GT(g_controlTimers[kStatusBar], 0);
  EXPECT_LE(g_controlTimers[kStatusBar], 37);
  g_controlTimers.erase(kStatusBar);
  EXPECT_TRUE(g_controlTimers.empty()) << Listed(g_controlTimers);
  // Only the frames repaint, and each shows something new.
  g_paints.erase(kStatusBar);
  EXPECT_TRUE(g_paints.empty()) << Listed(g_paints);
  EXPECT_EQ(stillRepaints, 0);
}

}  // namespace

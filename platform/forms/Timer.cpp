/*
 * Delivers window timer ticks to TTimer components. The window procedure looks up the id from
 * WM_TIMER in the shared map and calls that component's Timer, which raises OnTimer. Changes to
 * the enabled state or the interval go through UpdateTimer, which kills and sets the system timer
 * again.
 */
#include "platform/forms/Timer.h"

#include <map>

#include "platform/forms/Application.h"
#include "platform/winsys/WinSysControl.h"

// All timers share one hidden window; the timer id picks the component.
struct TTimerWindow {
  static std::map<UINT_PTR, TTimer*>& Timers() {
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
  }

  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
      auto it = Timers().find(static_cast<UINT_PTR>(wParam));
      // A tick still queued for a destroyed timer finds no entry here and is dropped.
      if (it != Timers().end()) {
        TTimer* timer = it->second;
        try {
          timer->Timer();
        } catch (...) {
          if (!Application) throw;
          Application->HandleException(timer);
        }
      }
      return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  static HWND Handle() {
    static HWND window = nullptr;
    // True on the first call, and again if the window has been destroyed meanwhile.
    if (!IsWindow(window)) {
      static const bool registered = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "TPUtilWindow";
        RegisterClass(&wc);
        return true;
      }();
      (void)registered;
      window = CreateWindowEx(WS_EX_TOOLWINDOW, "TPUtilWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                              nullptr);
    }
    return window;
  }

  static UINT_PTR NextId() {
    static UINT_PTR next = 0;
    // Counting starts at 1 and ids are not handed out again, so a late tick cannot reach a newer
    // timer.
    return ++next;
  }
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  FId = TTimerWindow::NextId();
  TTimerWindow::Timers()[FId] = this;
  UpdateTimer();
}

TTimer::~TTimer() {
  // With FEnabled off, UpdateTimer kills the system timer without setting a new one.
  FEnabled = false;
  UpdateTimer();
  TTimerWindow::Timers().erase(FId);
}

void TTimer::UpdateTimer() {
  HWND window = TTimerWindow::Handle();
  if (FRunning) KillTimer(window, FId);
  FRunning = false;
  // While the component is loading nothing is set; Loaded calls again once the properties are
  // read.
  if (FEnabled && FInterval != 0 && !ComponentState().Contains(csLoading))
    FRunning = SetTimer(window, FId, FInterval, nullptr) != 0;
  if (FRunning && FReady) winsys::SetTimerReadyCheck(window, FId, FReady);
}

void TTimer::SetReadyCheck(std::function<bool()> Ready) {
  FReady = std::move(Ready);
  if (FRunning) winsys::SetTimerReadyCheck(TTimerWindow::Handle(), FId, FReady);
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

RK4T_PUBLISHED(TTimer)

#pragma once
// TTimer: a window timer as a component.
#include "platform/classes/Component.h"
#include "platform/winsys/WinSys.h"

class TTimer : public TComponent {
  RK4T_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool GetEnabled() const { return FEnabled; }
  // Switching on a running timer leaves it undisturbed; off and on again restarts its interval.
  void SetEnabled(bool Value);
  Cardinal GetInterval() const { return FInterval; }
  // A different interval restarts the timer, the same one changes nothing, 0 stops it.
  void SetInterval(Cardinal Value);

  TNotifyEvent OnTimer;

  RK4T_PROPERTY(Enabled).Default(true);
  RK4T_PROPERTY(Interval).Default(1000u);
  RK4T_EVENT(OnTimer);

  // A timer with work only at times (the reader of a line): while ReadyCheck answers false it
  // neither fires nor wakes the program; once it answers true the timer fires at its next tick (at
  // once when that has passed). Empty: the timer ticks at its interval.
  void SetReadyCheck(std::function<bool()> Ready);

  // Whether the window-system timer is set right now.
  bool Running() const { return FRunning; }

 protected:
  virtual void Timer();
  void Loaded() override;

 private:
  friend struct TTimerWindow;
  void UpdateTimer();
  bool FEnabled = true;
  Cardinal FInterval = 1000;
  bool FRunning = false;
  UINT_PTR FId = 0;
  std::function<bool()> FReady;
};

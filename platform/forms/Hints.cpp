/*
 * Shows pop-up hints for the control under the mouse pointer. An idle hook feeds the pointer
 * position to HintMouseMessage, which arms a timer when the control changes; on expiry
 * ActivateHint lets the control and OnShowHint adjust a THintInfo, then sizes, places and shows a
 * THintWindow. The same timer is then armed again to hide the hint. FHintControl, FHintShown and
 * FHintActive hold the state between these steps, so code that drops a control or a window must
 * reset them.
 */
#include "platform/forms/Hints.h"

#include <algorithm>

#include "platform/forms/ActnList.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ThemePaint.h"
#include "platform/forms/Timer.h"

TClass HintWindowClass = THintWindow::StaticClass();

// Only the first bar splits: "Save|Saves the file" gives "Save" here and "Saves the file" from
// GetLongHint. Without a bar both return the whole text.
AnsiString GetShortHint(const AnsiString& Hint) {
  auto bar = Hint.find('|');
  return bar == AnsiString::npos ? Hint : Hint.substr(0, bar);
}

AnsiString GetLongHint(const AnsiString& Hint) {
  auto bar = Hint.find('|');
  return bar == AnsiString::npos ? Hint : Hint.substr(bar + 1);
}

// ---- THintWindow -----------------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FColor = clInfoBk;
  // Colour and font must not follow a parent, or the hint colours set here and in ActivateHint
  // would be replaced.
  FParentColor = false;
  FParentFont = false;
  GetFont()->Assign(Screen->HintFont());
  FVisible = false;
}

THintWindow::~THintWindow() {
  // The application may still point at this window; clearing the pointer keeps HideHint from using
  // a deleted object.
  if (Application && Application->FHintWindow == this) Application->FHintWindow = nullptr;
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the style from the base class: a popup with no parent can lie outside any form, and
  // WS_EX_NOACTIVATE leaves the focus where it is.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
  Params.WindowClassStyle |= CS_SAVEBITS | CS_DROPSHADOW;
}

bool THintWindow::Showing() const { return FHandle && IsWindowVisible(FHandle); }

TRect THintWindow::CalcHintRect(int MaxWidth, const AnsiString& AHint, void*) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
  // Without a limit the text gets 32000 pixels, so in practice only its own line breaks split it.
  RECT r(0, 0, MaxWidth > 0 ? MaxWidth : 32000, 0);
  DrawText(dc, AHint.c_str(), int(AHint.size()), &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Room for the border and a margin round the text.
  return TRect(0, 0, r.right + 8, r.bottom + 4);
}

void THintWindow::ActivateHint(TRect Rect, const AnsiString& AHint) {
  SetText(AHint);
  // Inside the monitor the hint starts on.
  TRect mon = Screen->MonitorFromPoint(TPoint(Rect.left, Rect.top))->BoundsRect();
  // Right is corrected before left, and bottom before top, so a hint larger than the monitor keeps
  // its top-left corner in view. On a monitor 0 to 1920 wide, a hint at 1900 to 2000 moves by -80
  // to 1820 to 1920.
  if (Rect.right > mon.right) OffsetRect(&Rect, mon.right - Rect.right, 0);
  if (Rect.left < mon.left) OffsetRect(&Rect, mon.left - Rect.left, 0);
  if (Rect.bottom > mon.bottom) OffsetRect(&Rect, 0, mon.bottom - Rect.bottom);
  if (Rect.top < mon.top) OffsetRect(&Rect, 0, mon.top - Rect.top);
  SetBounds(Rect.left, Rect.top, Rect.Width(), Rect.Height());
  // ReleaseHandle destroys the window after each showing, so a handle must exist again before
  // SetWindowPos uses it.
  HandleNeeded();
  SetWindowPos(FHandle, HWND_TOPMOST, Rect.left, Rect.top, Rect.Width(), Rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FVisible = true;
  Invalidate();
  Update();
}

void THintWindow::ActivateHintData(TRect Rect, const AnsiString& AHint, void*) { ActivateHint(Rect, AHint); }

bool THintWindow::IsHintMsg(MSG& Msg) {
  switch (Msg.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_MOUSEWHEEL: case WM_ACTIVATE: case WM_ACTIVATEAPP:
      return true;
    default: return false;
  }
}

void THintWindow::ReleaseHandle() {
  FVisible = false;
  DestroyHandle();
}

void THintWindow::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = GetClientRect();
  formspaint::FillRect(dc, r, ColorToRGB(FColor));
  formspaint::FrameRect(dc, r, RGB(118, 118, 118));
  Canvas()->Font()->Assign(GetFont());
  TRect t = r;
  // Takes off the margin that CalcHintRect added: text of 100 by 13 makes a window of 108 by 17,
  // and this gives back 100 by 13, so the lines wrap as measured.
  InflateRect(&t, -4, -2);
  formspaint::Text(Canvas(), GetText(), t, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX, true);
}

void THintWindow::Dispatch(TMessage& Message) {
  // Mouse hits pass through to the window of the same thread below, so a hint over a control does
  // not take its clicks or moves.
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ---- the application's hint machinery --------------------------------------------------------------

namespace {

bool ControlShowsHint(TControl* c) { return c && c->GetShowHint(); }

// The text may come from the nearest parent that has one, while ControlShowsHint asks the control
// itself.
AnsiString HintOf(TControl* c) {
  while (c) {
    if (!c->GetHint().empty()) return c->GetHint();
    c = c->Parent();
  }
  return AnsiString();
}

bool InstallHintHooks() {
  // Polls the cursor rather than waiting for a mouse message, so a change of the control under a
  // resting pointer is noticed too.
  TApplication::HintIdleHook = [] {
    if (!Application) return;
    POINT p;
    GetCursorPos(&p);
    Application->HintMouseMessage(FindDragTarget(p, true), p);
  };
  return true;
}
// Initialising this constant is what installs the hook; its value carries nothing.
const bool kHintHooks = InstallHintHooks();

}  // namespace

void HintControlGone(TControl* Control) {
  if (Application && Application->FHintControl == Control) {
    Application->HideHint();
    Application->FHintControl = nullptr;
    // With the control forgotten, a timer left running would make ActivateHint look up whatever
    // lies under the pointer.
    Application->StopHintTimer();
  }
}

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::SetHint(const AnsiString& Value) {
  // An unchanged text stops here, so neither OnHint nor the hint action runs again for it.
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) {
    OnHint(this);
    return;
  }
  // Anyone interested (a status bar showing hints) takes it from the hint action.
  THintAction action(nullptr);
  action.SetHint(Value);
  action.Execute();
}

// One timer serves both purposes and FHintTimerShows tells which, so arming it for one cancels the
// other. Disabling it first restarts the wait from zero.
void TApplication::StartHintTimer(int Interval, bool Show) {
  (void)kHintHooks;
  if (!FHintTimer) FHintTimer = new TTimer(this);
  auto* t = static_cast<TTimer*>(FHintTimer);
  t->SetEnabled(false);
  t->OnTimer = [this](TObject*) { HintTimerExpired(); };
  FHintTimerShows = Show;
  t->SetInterval(static_cast<Cardinal>(std::max(1, Interval)));
  t->SetEnabled(true);
}

void TApplication::StopHintTimer() {
  if (FHintTimer) static_cast<TTimer*>(FHintTimer)->SetEnabled(false);
}

void TApplication::HintTimerExpired() {
  // Makes the timer fire once; it has to come first because ActivateHint may arm it again for
  // hiding.
  StopHintTimer();
  if (FHintTimerShows) {
    POINT p;
    GetCursorPos(&p);
    ActivateHint(p);
  } else {
    HideHint();
  }
}

void TApplication::HideHint() {
  if (FHintWindow && FHintShown) FHintWindow->ReleaseHandle();
  FHintShown = false;
}

// Unlike HideHint, this also forgets the control and FHintActive, so the next hint waits the full
// pause.
void TApplication::CancelHint() {
  HideHint();
  StopHintTimer();
  FHintControl = nullptr;
  FHintActive = false;
}

void TApplication::HintMouseMessage(TControl* Control, const TPoint& ScreenPos) {
  if (!FShowHint) return;
  if (Control != FHintControl) {
    bool wasShowing = FHintShown;
    HideHint();
    StopHintTimer();
    FHintControl = Control;
    SetHint(Control ? GetLongHint(HintOf(Control)) : AnsiString());
    if (Control && ControlShowsHint(Control) && !HintOf(Control).empty()) {
      // Moving on from a control whose hint was showing, or had just timed out, uses the short
      // pause; a first hint waits the full one.
      StartHintTimer(wasShowing || FHintActive ? FHintShortPause : FHintPause, true);
    } else {
      FHintActive = false;
    }
    return;
  }
  // The same control: a showing hint goes when the cursor leaves the rectangle it was shown for.
  if (FHintShown && !TRect(FHintCursorRect).Contains(ScreenPos)) {
    HideHint();
    StartHintTimer(FHintShortPause, true);
  }
}

void TApplication::ActivateHint(const TPoint& CursorPos) {
  TControl* control = FHintControl;
  if (!control) control = FindDragTarget(CursorPos, true);
  if (!control || !FShowHint) return;
  FHintControl = control;
  THintInfo info;
  info.HintControl = control;
  info.HintWindowClass = HintWindowClass;
  info.HintPos = TPoint(CursorPos.x, CursorPos.y + 20);  // below the arrow cursor
  info.HintMaxWidth = Screen->Width();
  info.HintColor = FHintColor;
  info.CursorRect = control->GetClientRect();
  info.CursorPos = control->ScreenToClient(CursorPos);
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(HintOf(control));
  // The control answers first and OnShowHint is asked only if it agreed. Both work on the same
  // info, so everything below must read info, not the defaults above.
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  if (!canShow || info.HintStr.empty()) {
    FHintActive = false;
    HideHint();
    return;
  }
  TClass cls = info.HintWindowClass;
  // Falls back to the plain hint window when the class is null, of another kind or cannot be
  // created.
  if (!cls || !cls->InheritsFrom(THintWindow::StaticClass()) || !cls->NewComponent) cls = THintWindow::StaticClass();
  if (FHintWindow && FHintWindow->ClassType() != cls) {
    delete FHintWindow;
    FHintWindow = nullptr;
  }
  if (!FHintWindow) FHintWindow = static_cast<THintWindow*>(cls->NewComponent(this));
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  OffsetRect(&r, info.HintPos.x, info.HintPos.y);
  // Where it does not fit below the pointer (a status bar at the screen's foot) it goes above it:
  // moved up only as far as the screen's edge it would lie under the pointer, which then leaves the
  // window the hint is about, and the hint goes away as soon as it came.
  const TRect monitor = Screen->MonitorFromPoint(CursorPos)->BoundsRect();
  // With the pointer at 1000, a monitor bottom of 1040 and a hint 30 high, the hint would span
  // 1020 to 1050; it moves to 968 to 998 instead. If there is no room above either,
  // ActivateHintData shifts it into the monitor.
  if (r.bottom > monitor.bottom && CursorPos.y - 2 - r.Height() >= monitor.top) OffsetRect(&r, 0, CursorPos.y - 2 - r.bottom);
  FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
  FHintShown = true;
  FHintActive = true;
  // Kept in screen coordinates, because HintMouseMessage compares it with a screen position.
  TPoint tl = control->ClientToScreen(TPoint(info.CursorRect.left, info.CursorRect.top));
  FHintCursorRect = RECT(tl.x, tl.y, tl.x + info.CursorRect.Width(), tl.y + info.CursorRect.Height());
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, false);
}

RK4T_PUBLISHED(THintWindow)

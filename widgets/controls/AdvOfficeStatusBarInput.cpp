// The office status bar: mouse, hints, hit test and the window messages it answers itself.
#include "platform/forms/Application.h"
#include "platform/forms/Hints.h"
#include "platform/graphics/Gdi.h"
#include "widgets/controls/AdvOfficeStatusBar.h"

namespace {

// Clears a tracked panel (hot or pressed) and repaints it.
void ClearTracked(TAdvOfficeStatusBar* bar, int& tracked) {
  if (tracked < 0) return;
  int old = tracked;
  tracked = -1;
  bar->InvalidatePanel(old);
}

// Hot and pressed tracking: the button panel under the pointer becomes the tracked one.
void Track(TAdvOfficeStatusBar* bar, int& tracked, int panel, int Y) {
  if (panel < 0) {
    ClearTracked(bar, tracked);
    return;
  }
  if (panel == tracked) return;
  ClearTracked(bar, tracked);
  if (bar->Panels()->GetItem(panel)->GetButton() && Y > 0 && Y < bar->Height()) {
    tracked = panel;
    bar->InvalidatePanel(panel);
  }
}

}  // namespace

void TAdvOfficeStatusBar::MouseMove(TShiftState Shift, int X, int Y) {
  int p = GetPanel(X);
  if (p != FHintPanel) {
    if (Application) Application->CancelHint();
    FHintPanel = p;
  }
  Track(this, FHotPanel, p, Y);
  TrackAnchor(X, Y);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TAdvOfficeStatusBar::TrackAnchor(int X, int Y) {
  const AnsiString anchor = IsAnchor(X, Y);
  if (!anchor.empty()) {
    if (GetCursor() != crDefault && anchor == FLastAnchor) return;
    FLastAnchor = anchor;
    SetCursor(crHandPoint);
    if (FAnchorHint && Application) Application->CancelHint();
    if (OnAnchorEnter) OnAnchorEnter(this, anchor);
  } else if (GetCursor() == crHandPoint) {
    SetCursor(crDefault);
    if (OnAnchorExit) OnAnchorExit(this, "");
  }
}

void TAdvOfficeStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  int p = GetPanel(X);
  Track(this, FDownPanel, p, Y);
  if (Button == mbLeft && OnPanelClick) OnPanelClick(this, p);
  else if (Button == mbRight && OnPanelRightClick) OnPanelRightClick(this, p);
  const AnsiString link = IsAnchor(X, Y);
  if (!link.empty()) AnchorClick(link);
}

void TAdvOfficeStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  ClearTracked(this, FDownPanel);
}

void TAdvOfficeStatusBar::DblClick() {
  TCustomControl::DblClick();
  if (!OnPanelDblClick) return;
  POINT pt;
  GetCursorPos(&pt);
  OnPanelDblClick(this, GetPanel(ScreenToClient(pt).x));
}

void TAdvOfficeStatusBar::MouseLeft() {
  ClearTracked(this, FDownPanel);
  ClearTracked(this, FHotPanel);
  // Coming back to the same panel is a new panel for hints: its hint may have changed meanwhile.
  FHintPanel = -1;
  // Leaving the bar leaves its link too.
  TrackAnchor(-1, -1);
}

void TAdvOfficeStatusBar::HintShow(TMessage& Message) {
  Message.Result = 0;
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (!info) return;
  int p = GetPanel(info->CursorPos.x);
  if (p < 0) return;
  TAdvOfficeStatusPanel* panel = FPanels->GetItem(p);
  FHintControl->SetOfficeHint(panel->GetOfficeHint());
  if (FAnchorHint && panel->GetStyle() == psHTML) {
    // The link under the pointer becomes the hint's notes, shown next to the pointer.
    const AnsiString link = IsAnchor(info->CursorPos.x, info->CursorPos.y);
    if (!link.empty()) {
      const TPoint at = ClientToScreen(info->CursorPos);
      info->HintPos = TPoint(at.x + 10, at.y - 10);
      FHintControl->GetOfficeHint()->SetTitle("");
      FHintControl->GetOfficeHint()->GetNotes()->SetText(link);
    }
  }
  info->HintControl = FHintControl.get();
}

void TAdvOfficeStatusBar::HitTest(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  POINT p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  ::ScreenToClient(Handle(), &p);
  if (p.y >= Height() - GetSystemMetrics(SM_CYHSCROLL) && p.x >= Width() - GetSystemMetrics(SM_CXHSCROLL) &&
      Message.Result == HTCLIENT && HasSizeGrip()) {
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Message.Result = HTBOTTOMRIGHT;
  } else if (p.y > Height() - 4 || p.x > Width() - 4) {
    Message.Result = HTTRANSPARENT;
  }
}

void TAdvOfficeStatusBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == kTimerId && FTimerRunning) {
        const int spanned = FTimerTicks;
        RunTicks(spanned);
        // The interval stays while the next work is as far off; else it follows the work.
        FTimerSetAt = static_cast<std::int64_t>(GetTickCount64());
        if (TicksToWork() != spanned) {
          StopTimer();
          ScheduleTimer();
        }
      } else {
        RunTicks(1);
        // The counter moved under the running timer: it is reckoned again from the new tick.
        StopTimer();
        ScheduleTimer();
      }
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_GETTEXTLENGTH:
      Message.Result = LRESULT(FSimpleText.size());
      return;
    case WM_NCHITTEST:
      HitTest(Message);
      return;
    case CM_HINTSHOW:
      HintShow(Message);
      return;
    case CM_MOUSELEAVE:
      MouseLeft();
      break;
    case CM_SYSFONTCHANGED:
      SyncToSystemFont();
      break;
    case WM_SETTINGCHANGE:
      if (Message.WParam == 0 || Message.WParam == 42) SyncToSystemFont();
      break;
    case CM_PARENTFONTCHANGED:
      // Taking the parent's font ends the system font.
      if (GetParentFont()) FUseSystemFont = false;
      break;
    case CM_COLORCHANGED: case CM_SYSCOLORCHANGE:
      TCustomControl::Dispatch(Message);
      if (HandleAllocated()) RecreateWnd();
      return;
    case CM_BIDIMODECHANGED:
      TCustomControl::Dispatch(Message);
      for (int i = 0; i < FPanels->Count(); ++i)
        if (FPanels->GetItem(i)->GetParentBiDiMode()) FPanels->GetItem(i)->FBiDiMode = GetBiDiMode();
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      if (!ComponentState().Contains(csLoading)) Invalidate();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

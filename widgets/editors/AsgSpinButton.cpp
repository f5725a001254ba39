/*
 * Implements a pair of buttons that step once when pressed and go on stepping while held, and the
 * window that holds them. A press clicks at once and starts the button's timer; TimerExpired
 * clicks again until MouseUp stops it. Clicks arrive at the container's BtnClick, which turns the
 * sender into OnUpClick or OnDownClick, and the keyboard joins in by calling Click on the same
 * buttons. The container also tracks FFocusedButton, the button that the space bar clicks and that
 * carries the focus rectangle.
 */
#include "widgets/editors/AsgSpinButton.h"

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Theme.h"
#include "platform/rtl/Resources.h"

namespace {
// Both pauses are in milliseconds. A button held for a second steps at 0, 400, 500 and so on up to
// 1000, about eight steps.
constexpr Cardinal kInitRepeatPause = 400;
constexpr Cardinal kRepeatPause = 100;
}  // namespace

// ---- TAdvTimerSpeedButton -------------------------------------------------------------------------

TAdvTimerSpeedButton::~TAdvTimerSpeedButton() {
  // The timer is owned by the button and goes with it later, so it is stopped first to keep a tick
  // from reaching a half-destroyed button.
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

void TAdvTimerSpeedButton::SetButtonDirection(TButtonDirection Value) {
  if (FButtonDirection == Value) return;
  FButtonDirection = Value;
  Invalidate();
}

void TAdvTimerSpeedButton::SetIsWinXP(bool Value) {
  if (FIsWinXP == Value) return;
  FIsWinXP = Value;
  Invalidate();
}

void TAdvTimerSpeedButton::InvalidateParent() {
  if (FParent && FParent->HandleAllocated()) InvalidateRect(FParent->Handle(), nullptr, TRUE);
}

void TAdvTimerSpeedButton::Click() {
  // The press clicked already; the release adds no step of its own.
  if (FReleasing) return;
  TSpeedButton::Click();
}

void TAdvTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base call fires OnMouseDown, so the container has moved the focus before the first step is
  // made.
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && GetEnabled()) {
    Click();
    if (FTimeBtnState.Contains(tbAllowTimer)) {
      if (!FRepeatTimer) FRepeatTimer = new TTimer(this);
      FRepeatTimer->OnTimer = [this](TObject*) { TimerExpired(); };
      // Switching the timer off and on around the new interval restarts the count. The long pause
      // must be set at every press, because an earlier hold leaves the short one behind.
      FRepeatTimer->SetEnabled(false);
      FRepeatTimer->SetInterval(kInitRepeatPause);
      FRepeatTimer->SetEnabled(true);
    }
  }
  InvalidateParent();
}

void TAdvTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base MouseUp calls Click when the release is over the button, and this flag makes Click
  // ignore it. It must be cleared on the exception path too, or later presses would do nothing.
  FReleasing = true;
  try {
    TSpeedButton::MouseUp(Button, Shift, X, Y);
  } catch (...) {
    FReleasing = false;
    if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
    throw;
  }
  FReleasing = false;
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  InvalidateParent();
}

void TAdvTimerSpeedButton::TimerExpired() {
  // The first tick ends the long initial pause; from here on the clicks follow at the short one.
  FRepeatTimer->SetInterval(kRepeatPause);
  // Only while the pointer keeps the button down: off the button the clicks pause.
  if (State() == bsDown && MouseCapture()) {
    try {
      Click();
    } catch (...) {
      // Stops the repetition when a click handler throws; otherwise the same error could come back
      // at each tick while the button is held.
      FRepeatTimer->SetEnabled(false);
      throw;
    }
  }
}

void TAdvTimerSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      TSpeedButton::Dispatch(Message);
      FHasMouse = true;
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TSpeedButton::Dispatch(Message);
      FHasMouse = false;
      Invalidate();
      return;
    default: break;
  }
  TSpeedButton::Dispatch(Message);
}

void TAdvTimerSpeedButton::Paint() {
  HDC dc = Canvas()->Handle();
  RECT r(0, 0, FWidth, FHeight);
  bool enabled = GetEnabled();
  bool down = enabled && State() == bsDown;
  HTHEME theme = nullptr;
  if (FIsWinXP && FParent && FParent->HandleAllocated()) theme = OpenThemeData(FParent->Handle(), "spin");
  if (theme) {
    // Right stands for up and left for down, matching the directions that SetDirection gives the
    // two buttons when they lie side by side.
    int part = FButtonDirection == bdUp ? SPNP_UP : FButtonDirection == bdDown ? SPNP_DOWN
               : FButtonDirection == bdRight ? SPNP_UPHORZ : SPNP_DOWNHORZ;
    int state = !enabled ? UPS_DISABLED : down ? UPS_PRESSED : FHasMouse ? UPS_HOT : UPS_NORMAL;
    DrawThemeBackground(theme, dc, part, state, &r, nullptr);
    CloseThemeData(theme);
  } else if (FButtonDirection == bdLeft || FButtonDirection == bdRight) {
    UINT style = FButtonDirection == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
    if (down) style |= DFCS_PUSHED;
    if (GetFlat()) style |= DFCS_FLAT;
    if (!enabled) style |= DFCS_INACTIVE;
    DrawFrameControl(dc, &r, DFC_SCROLL, style);
  } else {
    // Only unthemed up and down buttons get here, and the base paints them with their glyph. The
    // left and right ones above use the system's scroll arrows instead.
    TSpeedButton::Paint();
  }
  if (FTimeBtnState.Contains(tbFocusRect)) {
    RECT f(0, 0, FWidth, FHeight);
    InflateRect(&f, -3, -3);
    if (down) OffsetRect(&f, 1, 1);
    DrawFocusRect(dc, &f);
  }
}

// ---- TAsgSpinButton -------------------------------------------------------------------------------

TAsgSpinButton::TAsgSpinButton(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Include(csFramed);
  FControlStyle.Include(csOpaque);
  FDoubleBuffered = true;
  TWinControl::SetBounds(FLeft, FTop, 15, 25);
  FUpButton = CreateButton();
  FDownButton = CreateButton();
  FUpButton->SetButtonDirection(bdUp);
  FDownButton->SetButtonDirection(bdDown);
  // A null glyph loads the built-in arrow, so both buttons must exist by now.
  SetUpGlyph(nullptr);
  SetDownGlyph(nullptr);
  // Must not be null after this: the key, focus and theme code uses it without a test.
  FFocusedButton = FUpButton;
  FitSize();
}

TAdvTimerSpeedButton* TAsgSpinButton::CreateButton() {
  auto* b = new TAdvTimerSpeedButton(this);
  b->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
  b->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState, int, int) { BtnMouseDown(Sender, Button); };
  b->SetVisible(true);
  b->SetEnabled(true);
  // MouseDown starts the repeat timer only for a button with tbAllowTimer; without it a press
  // would give a single step.
  b->SetTimeBtnState(TTimeBtnState{tbAllowTimer});
  b->SetParent(this);
  return b;
}

void TAsgSpinButton::LayoutButtons(int& W, int& H) {
  // W and H come in as the wanted size and may go out with the width raised to the minimum, so
  // callers must apply the returned values. While loading both are left alone, and Loaded fits the
  // size afterwards.
  if (!FUpButton || !FDownButton || ComponentState().Contains(csLoading)) return;
  if (FDirection == spVertical) {
    if (W < 15) W = 15;
    // At 15 by 25 the up button is 25 / 2 = 12 high, and the down button starts at 11 with a
    // height of 25 - 12 + 1 = 14, which ends exactly at 25.
    FUpButton->SetBounds(0, 0, W, H / 2);
    // The two overlap by one pixel.
    FDownButton->SetBounds(0, FUpButton->Height() - 1, W, H - FUpButton->Height() + 1);
  } else {
    if (W < 20) W = 20;
    // Side by side, down is on the left and one pixel is left between the two: at a width of 21
    // down covers 0 to 10 and up covers 11 to 21.
    FDownButton->SetBounds(0, 0, W / 2, H);
    FUpButton->SetBounds(W / 2 + 1, 0, W / 2, H);
  }
}

void TAsgSpinButton::FitSize() {
  int w = FWidth, h = FHeight;
  LayoutButtons(w, h);
  // Setting the bounds can bring another WM_SIZE and so another call here. The comparison ends
  // that round, since a size already corrected passes unchanged.
  if (w != FWidth || h != FHeight) TWinControl::SetBounds(FLeft, FTop, w, h);
}

void TAsgSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  LayoutButtons(AWidth, AHeight);
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TAsgSpinButton::Loaded() {
  TWinControl::Loaded();
  FitSize();
}

void TAsgSpinButton::SetDirection(TSpinDirection Value) {
  if (FDirection == Value) return;
  FDirection = Value;
  if (Value == spHorizontal) {
    FUpButton->SetButtonDirection(bdRight);
    FDownButton->SetButtonDirection(bdLeft);
    SetWidth(20);
  } else {
    FUpButton->SetButtonDirection(bdUp);
    FDownButton->SetButtonDirection(bdDown);
    SetWidth(15);
  }
  FitSize();
  if (HandleAllocated()) RecreateWnd();
}

void TAsgSpinButton::LoadGlyph(TAdvTimerSpeedButton* Button, const char* ResName) {
  TBitmap bmp;
  bmp.LoadFromResourceName(HInstance, ResName);
  Button->SetGlyph(&bmp);
  Button->SetNumGlyphs(1);
  Button->Invalidate();
}

void TAsgSpinButton::SetUpGlyph(TBitmap* Value) {
  if (Value) FUpButton->SetGlyph(Value);
  else LoadGlyph(FUpButton, "AsgSpinUp");
}

void TAsgSpinButton::SetDownGlyph(TBitmap* Value) {
  if (Value) FDownButton->SetGlyph(Value);
  else LoadGlyph(FDownButton, "AsgSpinDown");
}

void TAsgSpinButton::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TAsgSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // SetFocusControl asked for this notice; clearing the pointer keeps BtnMouseDown from using a
  // destroyed control.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TAsgSpinButton::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FDownButton->SetIsWinXP(Value);
  FFocusedButton->SetIsWinXP(Value);
}

void TAsgSpinButton::BtnClick(TObject* Sender) {
  // The events get the container as their sender, not the inner button.
  if (Sender == FUpButton) {
    if (OnUpClick) OnUpClick(this);
  } else if (Sender == FDownButton) {
    if (OnDownClick) OnDownClick(this);
  }
}

void TAsgSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button) {
  if (Button != mbLeft) return;
  // The cast holds because this handler is wired only in CreateButton, to the buttons made there.
  SetFocusBtn(static_cast<TAdvTimerSpeedButton*>(Sender));
  if (FFocusControl && FFocusControl->GetTabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused()) {
    FFocusControl->SetFocus();
    return;
  }
  if (FTabStop && !Focused() && CanFocus()) SetFocus();
}

void TAsgSpinButton::SetFocusBtn(TAdvTimerSpeedButton* Button) {
  if (!FTabStop || !CanFocus() || Button == FFocusedButton) return;
  TTimeBtnState old = FFocusedButton->GetTimeBtnState();
  old.Exclude(tbFocusRect);
  FFocusedButton->SetTimeBtnState(old);
  FFocusedButton->Invalidate();
  FFocusedButton = Button;
  // Without the focus the new button is only remembered, and WM_SETFOCUS gives it the rectangle
  // later. BtnMouseDown relies on this when it picks the button first and sets the focus
  // afterwards.
  if (Focused()) {
    TTimeBtnState now = Button->GetTimeBtnState();
    now.Include(tbFocusRect);
    Button->SetTimeBtnState(now);
    Invalidate();
  }
}

void TAsgSpinButton::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  switch (Key) {
    // Calling Click directly starts no timer, so each key message makes one step, and a held key
    // repeats at the keyboard's own rate.
    case VK_SPACE: FFocusedButton->Click(); break;
    case VK_UP:
      SetFocusBtn(FUpButton);
      FUpButton->Click();
      break;
    case VK_DOWN:
      SetFocusBtn(FDownButton);
      FDownButton->Click();
      break;
    default: break;
  }
}

void TAsgSpinButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Asks for the arrow keys; otherwise dialog navigation would use them to move the focus, and
    // KeyDown would not see them.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case CM_ENABLEDCHANGED:
      TWinControl::Dispatch(Message);
      FUpButton->SetEnabled(GetEnabled());
      FDownButton->SetEnabled(GetEnabled());
      return;
    case WM_SIZE: {
      TWinControl::Dispatch(Message);
      FitSize();
      return;
    }
    case WM_SETFOCUS: case WM_KILLFOCUS: {
      TWinControl::Dispatch(Message);
      // The set is read, changed and written back so that tbAllowTimer survives the focus change.
      TTimeBtnState st = FFocusedButton->GetTimeBtnState();
      if (Message.Msg == WM_SETFOCUS) st.Include(tbFocusRect);
      else st.Exclude(tbFocusRect);
      FFocusedButton->SetTimeBtnState(st);
      FFocusedButton->Invalidate();
      return;
    }
    default: break;
  }
  TWinControl::Dispatch(Message);
}

RK4T_PUBLISHED(TAdvTimerSpeedButton)
RK4T_PUBLISHED(TAsgSpinButton)

// The glow button's interaction: pointer, keys, the glow and repeat timers, the drop-down part and
// the exclusive groups.
#include "platform/forms/Forms.h"
#include "widgets/controls/AdvGlowButton.h"

using namespace advglowbutton;

namespace {
// Percent added or removed at each timer tick: a fade from 0 paints 20, 40, 60, 80 and 100.
constexpr int kGlowStep = 20;
// The press opens the menu past 13 pixels from the far edge; the part lights up past 12.
constexpr int kDropDownPress = 13, kDropDownHover = 12;
}  // namespace

// ---- glow ------------------------------------------------------------------------------------------

void TAdvCustomGlowButton::StartGlow() {
  // The timer is created at the first fade, so a button that is never touched owns none. Starting
  // it before the caller sets the kind and step is harmless, because ticks arrive later through
  // the message loop.
  if (!FGlowTimer) {
    FGlowTimer = std::make_unique<TTimer>(nullptr);
    FGlowTimer->SetEnabled(false);
    FGlowTimer->SetInterval(Cardinal(GlowSpeed));
    FGlowTimer->OnTimer = [this](TObject*) { GlowTick(); };
  }
  FGlowTimer->SetEnabled(true);
}

// Moves the percentage picked by FGlowKind one step and repaints. The end is noticed one tick
// late: from 80 a tick paints 100, the next reaches 120, is clamped to 100 and stops the timer.
void TAdvCustomGlowButton::GlowTick() {
  int* percent = FGlowKind == TGlowKind::Hot ? &FHotPercent : FGlowKind == TGlowKind::Down ? &FDownPercent : nullptr;
  if (!percent) {
    FGlowTimer->SetEnabled(false);
    return;
  }
  *percent += FGlowStep;
  if (*percent > 100 || *percent < 0) {
    *percent = std::clamp(*percent, 0, 100);
    // FPressed outlives the release until the press has faded out completely, so the fading face
    // can still be drawn from it.
    if (FGlowKind == TGlowKind::Down && FGlowStep < 0) FPressed = FPressedLeft = false;
    FGlowKind = TGlowKind::Idle;
    FGlowTimer->SetEnabled(false);  // the last tick paints nothing
    return;
  }
  Repaint();
}

// ---- pointer ---------------------------------------------------------------------------------------

void TAdvCustomGlowButton::MouseEntered() {
  // FMouseOver guards against a second entry, since both the enter message and UpdateTracking lead
  // here.
  if (FMouseOver) return;
  FHot = true;
  // The pointer left with the button held and is back, so the press MouseLeft put aside is taken
  // up again.
  if (FPressedLeft) FPressed = true;
  StartGlow();
  // A press or its fade takes precedence: switching the kind to Hot here would leave FDownPercent
  // stuck halfway.
  if (!FPressed && FGlowKind != TGlowKind::Down) {
    FGlowStep = kGlowStep;
    FGlowKind = TGlowKind::Hot;
  }
  Repaint();
  FMouseInControl = FMouseOver = true;
}

void TAdvCustomGlowButton::MouseLeft() {
  if (!FMouseOver) return;
  FMouseOver = FMouseInControl = FHot = FOverDropDown = false;
  if (FPressed && FMouseDownInside) {
    // Coming back while the button is still held restores the press.
    FPressed = false;
    FPressedLeft = true;
  } else {
    FPressed = false;
    // The fade-out starts from the full hot look even if the fade-in was cut short, so the first
    // tick shows 80.
    FHotPercent = 100;
  }
  FGlowStep = -kGlowStep;
  FGlowKind = TGlowKind::Hot;
  Repaint();
  StartGlow();
}

// Compares the real cursor position with the stored state and makes up for an enter or leave that
// was not noticed. Disabled buttons are skipped.
void TAdvCustomGlowButton::UpdateTracking() {
  if (!GetEnabled()) return;
  POINT p;
  GetCursorPos(&p);
  bool inside = FindDragTarget(p, true) == this;
  if (inside == FMouseInControl) return;
  if (inside) MouseEntered();
  else MouseLeft();
  // Set here too because MouseEntered and MouseLeft may return early. After a menu closes with the
  // pointer still inside, FMouseOver is true and FMouseInControl false; only the latter is then
  // corrected, without a new fade.
  FMouseInControl = inside;
}

void TAdvCustomGlowButton::PressButtonPart() {
  if (FStyle == bsCheck) SetDown(!FDown);
  // A group button that is already down keeps its Exclusive state while it is pressed again.
  if (!FDown) {
    FState = TDrawState::Down;
    Invalidate();
  }
  // SetDown(false) has just set the state to Up; a check button still looks pressed while it is
  // held, even when this press releases it.
  if (FStyle == bsCheck) {
    FState = TDrawState::Down;
    Repaint();
  }
}

void TAdvCustomGlowButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FRepeatClick) {
    if (!FRepeatTimer) {
      FRepeatTimer = std::make_unique<TTimer>(nullptr);
      FRepeatTimer->SetEnabled(false);
      FRepeatTimer->OnTimer = [this](TObject*) { TimerExpired(); };
    }
    // Switching off and on around the interval restarts the count, so a new press waits the full
    // InitRepeatPause again after TimerExpired has shortened the interval.
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(Cardinal(FInitRepeatPause));
    FRepeatTimer->SetEnabled(true);
  }
  FPressed = FMouseDownInside = true;
  if (GetTabStop() && CanFocus() && !Focused()) SetFocus();
  StartGlow();
  FGlowStep = kGlowStep;
  FGlowKind = TGlowKind::Down;

  // With a Width of 100 the limit is 87: a press at X = 87 belongs to the button part, one at X =
  // 88 to the drop-down part.
  const bool inDropDown = FDropDownButton && ((FDropDownPosition == dpRight && X > Width() - kDropDownPress) ||
                                              (FDropDownPosition == dpBottom && Y > Height() - kDropDownPress));
  // Three cases open the menu: a menu button without a separate part, a press on the split part,
  // and a press anywhere on an unsplit plain button outside a group.
  const bool opens = (!FDropDownButton && IsMenuButton()) || (FDropDownButton && inDropDown && FDropDownSplit) ||
                     (FDropDownButton && !FDropDownSplit && FStyle == bsButton && FGroupIndex <= 0);
  if (opens) {
    OpenDropDownMenu();
    // The release belongs to the menu: it must not click the button afterwards.
    FControlState.Exclude(csClicked);
    Invalidate();
    return;
  }
  PressButtonPart();
  // Set only for presses on the button part. MouseMove and ReleaseButton rely on it to leave the
  // state alone after a press that opened the menu.
  FClicking = true;
}

void TAdvCustomGlowButton::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  UpdateTracking();
  bool over = FDropDownButton && ((FDropDownPosition == dpRight && X > Width() - kDropDownHover) ||
                                  (FDropDownPosition == dpBottom && Y > Height() - kDropDownHover));
  if (over != FOverDropDown) {
    FOverDropDown = over;
    Repaint();
  }
  // While the button is held, the face follows the pointer: it comes up outside and goes down
  // again inside. A down group member stays Exclusive and a down check button stays Down wherever
  // the pointer is.
  if (FClicking) {
    bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
    TDrawState state = FDown ? TDrawState::Exclusive : inside ? TDrawState::Down : TDrawState::Up;
    if (FStyle == bsCheck && FDown) state = TDrawState::Down;
    if (state != FState) {
      FState = state;
      Repaint();
    }
  } else if (!FMouseInControl) {
    UpdateTracking();
  }
}

// Settles Down and the drawing state around the inherited handling of the release. The message
// goes to the inherited WndProc through base, which each path calls; calling this class's WndProc
// instead would come straight back here.
void TAdvCustomGlowButton::ReleaseButton(TMessage& Message) {
  const int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
  FGlowStep = -kGlowStep;
  FGlowKind = TGlowKind::Down;
  FMouseDownInside = FPressedLeft = false;
  StartGlow();
  // The class library's release handling (which clicks) runs once, however the steps below end.
  bool baseDone = false;
  auto base = [&] {
    if (baseDone) return;
    baseDone = true;
    TCustomControl::WndProc(Message);
  };
  if ((FDropDownButton || !IsMenuButton()) && FClicking) {
    FClicking = false;
    const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
    const bool actionLinked = GetAction() && (FCheckedLinked || FGroupIndexLinked);
    if (FGroupIndex != 0) {
      // With Checked or GroupIndex linked, the down state is left to the action that the click
      // runs; toggling here as well could undo its change.
      if (actionLinked) {
        base();
        return;
      }
      if (inside) {
        // Down changes before base runs the click, so an OnClick handler reads the new value.
        // SetDown itself refuses to raise a down member without AllowAllUp.
        SetDown(!FDown);
        if (FDown) Repaint();
      } else {
        if (FDown) FState = TDrawState::Exclusive;
        Repaint();
      }
    } else {
      FState = TDrawState::Up;
      // Cleared so that UpdateTracking below looks at the pointer afresh and sets it again if the
      // pointer is still over the button.
      FMouseInControl = false;
      if (FStyle == bsCheck) {
        if (GetAction()) {
          base();
          if (actionLinked) return;
        }
        // The press already toggled the button. If that put it down, leaving before the release
        // takes it back; if it came up, it stays up.
        if (!inside && FDown) SetDown(false);
        Repaint();
      }
      if (inside && FState != TDrawState::Down && FState != TDrawState::Exclusive) Invalidate();
    }
    UpdateTracking();
  }
  base();
  if (FStyle == bsCheck || FGroupIndex > 0) Repaint();
  Invalidate();
}

void TAdvCustomGlowButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The button is not checked, so releasing any mouse button ends the repeat.
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// One repeat tick. The first comes after InitRepeatPause and switches to RepeatPause: with 400 and
// 100, clicks fall at about 400, 500 and 600 ms.
void TAdvCustomGlowButton::TimerExpired() {
  FRepeatTimer->SetInterval(Cardinal(FRepeatPause));
  // The timer keeps running while the pointer is outside with the button held, so clicking resumes
  // when MouseEntered restores FPressed.
  if (!FPressed || !MouseCapture()) return;
  try {
    Click();
  } catch (...) {
    // Stopped before the exception goes on; otherwise the next tick would click again while the
    // error is still being reported.
    FRepeatTimer->SetEnabled(false);
    throw;
  }
}

// ---- clicks and the drop-down part -----------------------------------------------------------------

void TAdvCustomGlowButton::Click() {
  // The form's result is set before any handler runs, so an OnClick handler can still replace it,
  // for instance to keep a dialog open.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  if (OnInternalClick) OnInternalClick(this);
  TCustomControl::Click();
}

void TAdvCustomGlowButton::InternalClick() {
  // Buttons whose whole face opens a menu are left out: a menu button without a separate part, and
  // an unsplit plain button outside a group.
  if (!(FDropDownButton || !IsMenuButton())) return;
  if (!(!FDropDownButton || FStyle == bsCheck || FGroupIndex > 0 || FDropDownSplit)) return;
  PressButtonPart();
  Click();
  // Only the focused button hears the key go up; any other would stay drawn pressed.
  if (!Destroying() && !Focused() && FState == TDrawState::Down) {
    FState = TDrawState::Up;
    Invalidate();
  }
}

void TAdvCustomGlowButton::PopupBtnDown() {
  if (OnDropDown) OnDropDown(this);
}

namespace {
// Where the menu opens: below the button, or at its right, in screen coordinates.
TPoint MenuPoint(TControl* Button, TDropDownDirection Direction) {
  // Left and Top are relative to the parent, so the parent converts them. A 100 x 30 button at
  // (10, 20) gives (10, 50) for ddDown and (110, 20) for ddRight, before conversion.
  TPoint p = Direction == ddRight ? TPoint(Button->Left() + Button->Width(), Button->Top())
                                  : TPoint(Button->Left(), Button->Top() + Button->Height());
  return Button->Parent() ? Button->Parent()->ClientToScreen(p) : p;
}
}  // namespace

void TAdvCustomGlowButton::OpenDropDownMenu() {
  FMouseInControl = false;
  // The event comes before FDropDownMenu is tested, so a handler may assign or fill the menu at
  // the last moment.
  PopupBtnDown();
  if (!FDropDownMenu) return;
  FPressed = FHot = false;
  FDroppedDown = true;
  // Keeps MouseEntered from starting a hot fade while the menu is open.
  FMouseOver = true;
  Repaint();
  TPoint p = MenuPoint(this, FDropDownDirection);
  FDropDownMenu->Popup(p.x, p.y);
  FDroppedDown = false;
  POINT cursor;
  GetCursorPos(&cursor);
  // The pointer may have ended up anywhere while the menu was open. If it is outside, the hover
  // flags are dropped at once, without a fade.
  if (!GetClientRect().Contains(ScreenToClient(cursor))) FMouseOver = FMouseInControl = FHot = FOverDropDown = false;
  Repaint();
}

void TAdvCustomGlowButton::DoDropDown() {
  // Unlike a mouse press, this does not raise OnDropDown on a button that has no menu.
  if (!IsMenuButton() && !FDropDownMenu) return;
  if (FDropDownMenu) {
    FState = TDrawState::Down;
    PopupBtnDown();
    Invalidate();
    TPoint p = MenuPoint(this, FDropDownDirection);
    FDropDownMenu->Popup(p.x, p.y);
    FState = TDrawState::Up;
    Repaint();
  }
  Invalidate();
}

// ---- down and the exclusive groups -----------------------------------------------------------------

void TAdvCustomGlowButton::SetDown(bool Value) {
  // Properties are loaded one after another, so Down may arrive before Style or GroupIndex, when
  // the plain-button rule below would discard it. The requested value is therefore kept apart.
  if (ComponentState().Contains(csLoading)) FDownWhileLoading = Value;
  if (FStyle == bsButton && FGroupIndex == 0) {
    FDown = false;
    return;
  }
  if (FStyle == bsCheck) {
    FDown = Value;
    FState = Value ? TDrawState::Down : TDrawState::Up;
    Repaint();
    return;
  }
  if (Value == FDown) return;
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  if (Value) {
    if (FState == TDrawState::Up) Invalidate();
    FState = TDrawState::Exclusive;
  } else {
    FState = TDrawState::Up;
    Repaint();
  }
  // Must follow the change of FDown, because the siblings check the sender's FDown before they
  // come up.
  if (Value && !FCheckedLinked) UpdateExclusive();
}

void TAdvCustomGlowButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !Parent()) return;
  // The cast to TControl* must match the one in ButtonPressed: the class has a second base, so a
  // pointer of another type could carry a different address.
  TMessage m{CM_BUTTONPRESSED, WPARAM(FGroupIndex), reinterpret_cast<LPARAM>(static_cast<TControl*>(this)), 0};
  Parent()->Broadcast(m);
}

void TAdvCustomGlowButton::ButtonPressed(TMessage& Message) {
  auto* sender = dynamic_cast<TAdvCustomGlowButton*>(reinterpret_cast<TControl*>(Message.LParam));
  if (!sender || sender == this || int(Message.WParam) != FGroupIndex) return;
  // Writes the fields directly instead of calling SetDown, which would refuse to raise a member
  // without AllowAllUp.
  if (FDown && sender->FDown) {
    FDown = false;
    FState = TDrawState::Up;
    Invalidate();
  }
}

// ---- keys and focus --------------------------------------------------------------------------------

void TAdvCustomGlowButton::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Tested after the inherited call, so an OnKeyDown handler that sets Key to 0 suppresses the
  // press. Only the look changes here; the click comes from KeyPress.
  if (Key == VK_RETURN || Key == VK_SPACE) {
    FPressed = true;
    FState = TDrawState::Down;
    Repaint();
  }
  if (Key == VK_F4) DoDropDown();
  if (OnInternalKeyDown) OnInternalKeyDown(this, Key, Shift);
}

void TAdvCustomGlowButton::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == '\r') {
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    if (OnClick) OnClick(this);
  } else if (Key == ' ') {
    // Through Click, so that a button bound to an action alone works from the keyboard too.
    Click();
  }
}

void TAdvCustomGlowButton::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  FPressed = false;
  FState = TDrawState::Up;
  Repaint();
}

void TAdvCustomGlowButton::DoEnter() {
  TCustomControl::DoEnter();
  Invalidate();
}

void TAdvCustomGlowButton::DoExit() {
  TCustomControl::DoExit();
  // The key release will go to the control that gets the focus, so a press begun with the keyboard
  // has to end here.
  FPressed = false;
  FState = TDrawState::Up;
  Invalidate();
}

void TAdvCustomGlowButton::CMDialogKey(TMessage& Message) {
  int key = int(Message.WParam);
  // Any Shift, Ctrl or Alt leaves the key to the inherited handling, so Alt+Return does not click.
  if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) &&
      KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
    InternalClick();
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogKey(Message);
}

void TAdvCustomGlowButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(Word(Message.WParam), GetCaption()) && CanFocus()) {
    // A button with a menu opens it even when it has a split button part; the accelerator clicks
    // only buttons without one.
    if (IsMenuButton() || FDropDownMenu) DoDropDown();
    else Click();
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(Message);
}

// ---- messages --------------------------------------------------------------------------------------

void TAdvCustomGlowButton::WndProc(TMessage& Message) {
  // A double click is a second press.
  if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
  // Taken before the inherited handling, which performs the click, so that ReleaseButton decides
  // what happens before and after it.
  if (Message.Msg == WM_LBUTTONUP) {
    ReleaseButton(Message);
    return;
  }
  TCustomControl::WndProc(Message);
}

void TAdvCustomGlowButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Reports the background as erased, so that Windows does not clear it before each paint and
    // cause flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_GETDLGCODE:
      if (OnInternalKeyDown) {
        // Without this the dialog handling would use the arrow keys to move the focus, and
        // OnInternalKeyDown would not see them.
        Message.Result = DLGC_WANTARROWS;
        return;
      }
      break;
    case CM_MOUSEENTER:
      TCustomControl::Dispatch(Message);
      MouseEntered();
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      MouseLeft();
      return;
    case CM_BUTTONPRESSED: ButtonPressed(Message); return;
    case CM_FOCUSCHANGED: {
      auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
      // Decides who answers Return. When another glow button gets the focus, a Default button
      // gives way to it; when an edit field or nothing has the focus, FDefault decides.
      FActive = dynamic_cast<TAdvCustomGlowButton*>(focused) ? focused == this : FDefault;
      break;
    }
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// The pager's key-tip mode: the tabs' key tips shown and hidden together, and the key-tip windows
// the pages borrow.
#include <algorithm>
#include <utility>

#include "platform/classes/TypInfo.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/StrUtils.h"

#include "widgets/toolbar/pager/AdvPage.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"

// Runs the key tips as a state machine: Alt or F10 arms a timer in CMDialogKey, OnShortCutTime
// waits for the release or a long enough hold, and ShowKeyTipsFromTimer takes the focus and shows
// the tips. WMKeyDown then feeds typed keys to TypeKeyTip, which narrows the tips until one
// matches. FKeyTipArmed marks a pending tap, FKeyTipMode tips on show, FAltHeld a key not yet
// released. Escape, left and right, a match or loss of focus end the mode through
// HideShortCutHintOfAllPages. The tip windows are created here and listed in FKeyTipWindows.
TShortCutHintWindow* TAdvToolBarPager::CreateShortCutHintWin() {
  auto* w = new TShortCutHintWindow(this);
  w->SetVisible(false);
  FKeyTipWindows.push_back(w);
  return w;
}

void TAdvToolBarPager::DestroyShortCutHintWin(TShortCutHintWindow* Window) {
  auto it = std::find(FKeyTipWindows.begin(), FKeyTipWindows.end(), Window);
  // The null test is needed because destroyed windows leave null slots, which a search for null
  // would find.
  if (!Window || it == FKeyTipWindows.end()) return;
  *it = nullptr;
  delete Window;
}

// Counts living windows; the vector itself does not shrink when one is destroyed.
int TAdvToolBarPager::ShortCutHintWinCount() const {
  return static_cast<int>(std::count_if(FKeyTipWindows.begin(), FKeyTipWindows.end(), [](auto* w) { return w; }));
}

void TAdvToolBarPager::ShowShortCutHintOfAllPages() {
  // Captured on entry to the mode only; a repeated call while the tips are up leaves the capture
  // as it is.
  if (!FKeyTipMode && advtoolbar::CANCAPTURE && HandleAllocated()) SetCapture(Handle());
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) GetAdvPages(i)->ShowShortCutHint();
  if (FQAT) FQAT->ShowShortCutHintOfButtons();
  FKeyTipMode = true;
  FKeyTipTyped.clear();
  ForEachShapeButton([](TControl* b) {
    b->Perform(CM_HINTSHOW, 1, 1);
    return true;
  });
}

void TAdvToolBarPager::HideShortCutHintOfAllPages(bool HideToolBarTips) {
  // Released only if the pager still holds it, so a capture taken by another window survives.
  if (advtoolbar::CANCAPTURE && HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) {
    TAdvPage* p = GetAdvPages(i);
    p->HideShortCutHint();
    if (HideToolBarTips) p->HideShortCutHintOfAllToolBars();
  }
  if (FQAT) FQAT->HideShortCutHintOfButtons();
  // Tested before the flag is cleared below, so shape buttons are told to hide only if the mode
  // was on.
  if (FKeyTipMode)
    ForEachShapeButton([](TControl* b) {
      b->Perform(CM_HINTSHOW, 1, 0);
      return true;
    });
  FKeyTipMode = false;
}

// ---- shape buttons ---------------------------------------------------------------------------------
// Controls of another library placed on the pager, known only by their class name: they show their
// key tip on CM_HINTSHOW (WParam 1, LParam 1 show, 0 hide), may publish ShortCutHint and are
// pressed through Click.

void TAdvToolBarPager::ForEachShapeButton(const std::function<bool(TControl*)>& Fn) const {
  // The walk ends early as soon as Fn returns false, which TypeKeyTip uses after pressing a
  // button.
  for (int i = 0; i < ControlCount(); ++i)
    if (UpperCase(Controls(i)->ClassName()) == "TADVSHAPEBUTTON" && !Fn(Controls(i))) return;
}

namespace {
// The property is looked up first because reading one that the class does not publish would fail;
// an empty result means no key tip.
AnsiString ShapeButtonKeyTip(TControl* Button) {
  return GetPropInfo(Button, "ShortCutHint") ? GetStrProp(Button, "ShortCutHint") : AnsiString();
}
}  // namespace

// ---- the key-tip state machine ---------------------------------------------------------------------

bool TAdvToolBarPager::KeyTipMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN: WMKeyDown(Message); return true;
    // Asks for arrows and characters, which dialog navigation would otherwise take before
    // WMKeyDown sees them.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); return true;
    default: return false;
  }
}

void TAdvToolBarPager::CMDialogKey(TMessage& Message) {
  const auto key = static_cast<Word>(Message.WParam);
  if ((key != VK_MENU && key != VK_F10) || !GetTabStop() || !GetActivePage()) {
    FKeyTipArmed = false;
    TCustomControl::CMDialogKey(Message);
    return;
  }
  // Alt pressed while Shift or Ctrl is held is a chord (the layout switch among them), not a tap.
  if (key == VK_MENU && (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0)) {
    FKeyTipArmed = false;
    TCustomControl::CMDialogKey(Message);
    return;
  }
  // Key repeat may come here several times before the tips appear; the timer is created once and
  // the elapsed time is not reset.
  if (!FKeyTipMode && CanFocus()) {
    FAltHeld = true;
    FKeyTipArmed = true;
    if (!FKeyTipTimer) {
      FKeyTipTimer = std::make_unique<TTimer>(nullptr);
      FKeyTipTimer->SetEnabled(false);
      FKeyTipTimer->SetInterval(50);
      FKeyTipTimer->OnTimer = [this](TObject* s) { OnShortCutTime(s); };
    }
    FKeyTipTimer->SetEnabled(true);
    TCustomControl::CMDialogKey(Message);
    Message.Result = 1;
    return;
  }
  // A fresh press while the tips are up closes them. Repeats of the key that opened them still
  // find FAltHeld set and fall through, so holding Alt does not make the tips flicker.
  if (FKeyTipMode && !FAltHeld) {
    HideShortCutHintOfAllPages(false);
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogKey(Message);
}

void TAdvToolBarPager::OnShortCutTime(TObject*) {
  auto stop = [this] {
    FKeyTipTimer->SetEnabled(false);
    FKeyTipArmed = false;
    FKeyTipElapsed = 0;
  };
  // Another key or an Alt chord has cleared the flag since the last tick, so the tap no longer
  // counts.
  if (!FKeyTipArmed) {
    stop();
    return;
  }
  const bool alt = GetKeyState(VK_MENU) < 0, f10 = GetKeyState(VK_F10) < 0;
  if (!alt && !f10) {
    stop();
    // Cleared on release only. On the held route below it stays set until KeyUp, or the next key
    // repeat would hide the tips again.
    FAltHeld = false;
    ShowKeyTipsFromTimer();
    return;
  }
  // Counts ticks and not measured time: four ticks of 50 make 200.
  FKeyTipElapsed += static_cast<int>(FKeyTipTimer->GetInterval());
  if (FKeyTipElapsed >= advtoolbar::SHORTCUT_DELAY && alt) {
    stop();
    ShowKeyTipsFromTimer();
  }
}

// The same conditions under which CMDialogKey arms the tips. SubclassProc keeps the key from the
// form's menu by this answer, so the two must stay in step.
bool TAdvToolBarPager::OwnsAltKey() const { return GetTabStop() && GetActivePage() && CanFocus(); }

void TAdvToolBarPager::ShowKeyTipsFromTimer() {
  TCustomForm* form = GetParentForm(this);
  // The user may have switched windows while the timer ran; the tips and the focus are then left
  // alone.
  if (form && form->HandleAllocated() && form->Handle() == GetActiveWindow()) {
    if (!Focused() && CanFocus()) {
      // The keyboard of an MDI child is only lent to the tips.
      TWinControl* focused = nullptr;
      // The focus may be in a window without a control of its own, so the search climbs to the
      // nearest one that has.
      for (HWND h = GetFocus(); h && !focused; h = ::GetParent(h)) focused = FindControl(h);
      TCustomForm* lender = focused ? GetParentForm(focused) : nullptr;
      // Kept as a window handle, which Escape can test with IsWindow after the control has gone.
      // It is set before SetFocus moves the keyboard.
      FKeyTipLender = lender && lender->MDIFrame() == form ? focused->Handle() : nullptr;
      SetFocus();
    }
    ShowShortCutHintOfAllPages();
  }
  if (TAdvPage* page = GetActivePage(); page && page->ToolBarKeyTipsShown()) page->HideShortCutHintOfAllToolBars();
}

void TAdvToolBarPager::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  FAltHeld = Shift.Contains(ssAlt);
}

void TAdvToolBarPager::WMKeyDown(TMessage& Message) {
  const auto key = static_cast<Word>(Message.WParam);
  switch (key) {
    case VK_ESCAPE: {
      HideShortCutHintOfAllPages(false);
      // Taken out and cleared in one step, so the focus is given back once at most. Without a
      // usable lender it goes to the preceding control.
      const HWND lender = std::exchange(FKeyTipLender, nullptr);
      if (TWinControl* back = lender && IsWindow(lender) ? FindControl(lender) : nullptr; back && back->CanFocus()) {
        back->SetFocus();
      } else if (TWinControl* parent = Parent()) {
        if (TWinControl* before = parent->FindNextControl(this, false, false, true); before && before->CanFocus())
          before->SetFocus();
      }
      break;
    }
    case VK_LEFT:
    case VK_RIGHT:
      HideShortCutHintOfAllPages(false);
      SelectNextPage(key == VK_RIGHT);
      break;
    case VK_DOWN:
      if (TAdvPage* page = GetActivePage(); page && Focused() && page->GetAdvToolBarCount() > 0 &&
                                            page->GetAdvToolBars(0)->CanFocus()) {
        if (TAdvToolBar* first = page->GetFirstToolBar(true)) first->SetFocus();
        HideShortCutHintOfAllPages(false);
        page->ShowShortCutHintOfAllToolBars();
      }
      break;
    default:
      // Outside the mode typed keys are not collected and go straight to the base.
      if (FKeyTipMode) TypeKeyTip(key);
  }
  TCustomControl::Dispatch(Message);
}

void TAdvToolBarPager::TypeKeyTip(Word Key) {
  // The character the key types in the active layout; a key that types none (Shift) adds nothing.
  const char ch = advtoolbar::KeyTipChar(Key);
  if (!ch) return;
  FKeyTipTyped += ch;
  const AnsiString typed = AnsiUpperCase(FKeyTipTyped);
  bool found = false;
  int visibleTips = 0;
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) {
    TAdvPage* page = GetAdvPages(i);
    const AnsiString hint = AnsiUpperCase(page->GetShortCutHint());
    // With tips H, P1 and P2, typing P hides H and keeps the other two; typing 1 then makes P1 an
    // exact match. A tip P would win at once and leave P1 out of reach.
    if (hint == typed) {
      HideShortCutHintOfAllPages(false);
      if (page->GetTabEnabled() && page->GetTabVisible()) {
        SetActivePageIndex(i);
        if (TAdvPage* active = GetActivePage()) {
          if (TAdvToolBar* first = active->GetFirstToolBar(true); first && first->CanFocus()) first->SetFocus();
          active->ShowShortCutHintOfAllToolBars();
        }
      }
      // Set even for a disabled or hidden tab: the key was recognised, so the mode ends without a
      // beep.
      found = true;
      break;
    }
    if (!hint.empty()) {
      if (hint.substr(0, typed.size()) == typed) found = true;
      else page->HideShortCutHint();
    }
    if (page->ShortCutHintWindow() && page->ShortCutHintWindow()->GetVisible()) ++visibleTips;
  }
  // The quick access toolbar is asked only when no tab's tip matches or begins with the typed
  // text.
  if (!found && FQAT) {
    found = FQAT->HasShortCut(FKeyTipTyped, visibleTips);
    if (found) HideShortCutHintOfAllPages(false);
  }
  ForEachShapeButton([&](TControl* button) {
    const AnsiString hint = AnsiUpperCase(ShapeButtonKeyTip(button));
    if (hint.empty()) return true;
    if (hint == typed) {
      if (button->GetEnabled()) {
        button->Invalidate();
        button->Click();
        HideShortCutHintOfAllPages(false);
        found = true;
        return false;
      }
      return true;
    }
    if (hint.substr(0, typed.size()) == typed) found = true;
    else button->Perform(CM_HINTSHOW, 1, 0);
    return true;
  });
  // No tab's tip is left to narrow down, so the mode ends.
  if (visibleTips == 0) {
    HideShortCutHintOfAllPages(false);
    FKeyTipMode = false;
  }
  if (!found) MessageBeep(0);
}

void TAdvToolBarPager::CMDialogChar(TMessage& Message) {
  // A character typed with Alt is an accelerator, so the pending tap is dropped and no tips
  // follow.
  FKeyTipArmed = false;
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i)
    if (IsAccel(static_cast<Word>(Message.WParam), GetAdvPages(i)->GetText()) && CanShowTab(i) && CanFocus()) {
      SetActivePageIndex(i);
      Message.Result = 1;
      return;
    }
  TCustomControl::CMDialogChar(Message);
}

void TAdvToolBarPager::CMFocusChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  bool focused = Focused();
  // Focus on a control inside the pager counts as the pager's own, so moving into a page's toolbar
  // does not close the tips. The climb stops after 50 levels.
  if (!focused && reinterpret_cast<TWinControl*>(Message.LParam) != this && HandleAllocated()) {
    HWND w = GetFocus();
    for (int n = 0; n < 50 && w && !focused; ++n, w = ::GetParent(w)) focused = w == Handle();
  }
  if (!focused) {
    // Once the focus has gone elsewhere, a later Escape must not pull it back to the old lender.
    FKeyTipLender = nullptr;
    HideShortCutHintOfAllPages(false);
    if (TAdvPage* page = GetActivePage()) page->HideShortCutHintOfAllToolBars();
  }
  InvalidateTab(-1);
}

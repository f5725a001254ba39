// Keyboard on toolbars: the arrow keys walk the glow buttons, key tips press them, and the toolbar
// knows whether the focus is inside it.
#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/Hints.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/toolbar/pager/AdvPage.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"
#include "widgets/toolbar/toolbar/CompactWindow.h"
#include "widgets/toolbar/toolbar/ToolBarContainer.h"

using namespace advtoolbar;

namespace {
// The cast is unchecked, so the list must hold nothing but controls.
TControl* At(const TDbgList* L, int I) { return static_cast<TControl*>(L->Get(I)); }

// Hint windows, compact windows and nested toolbars are windowed controls too, but they are no
// stops for the keyboard and are turned away before the focus test.
bool TabCandidate(TControl* C, bool CanFocusOnly) {
  auto* w = dynamic_cast<TWinControl*>(C);
  if (!w || dynamic_cast<THintWindow*>(C) || dynamic_cast<TCompactWindow*>(C) || dynamic_cast<TAdvCustomToolBar*>(C))
    return false;
  return !CanFocusOnly || w->CanFocus();
}

bool Shown(TWinControl* W) { return W->GetEnabled() && W->GetVisible() && W->Showing(); }

// Every glow button inside W's windowed children, depth first, that Keep accepts along the way.
void ForGlowButtonsWithin(TWinControl* W, bool EnabledOnly, const std::function<void(TAdvCustomGlowButton*)>& Do) {
  for (int i = 0; i < W->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(W->Controls(i));
    // A child that is not showing is skipped together with everything inside it.
    if (!child || !child->Showing() || (EnabledOnly && !Shown(child))) continue;
    // A glow button is handed to Do and not searched further; any other windowed child is searched
    // in turn.
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(child)) Do(g);
    else ForGlowButtonsWithin(child, EnabledOnly, Do);
  }
}

void FocusIfPossible(TWinControl* W) {
  if (W && W->CanFocus()) W->SetFocus();
}

// Does nothing when the toolbar is not on a page or the page has no pager.
void FocusPager(TAdvCustomToolBar* Bar) {
  auto* page = dynamic_cast<TAdvPage*>(Bar->Parent());
  if (TAdvToolBarPager* pager = page ? page->GetAdvToolBarPager() : nullptr) FocusIfPossible(pager);
}
}  // namespace

char advtoolbar::KeyTipChar(Word Key) {
  // The key name is looked up by scan code, which GetKeyNameText expects in the upper word as in a
  // key message. A key without a scan code gives 0.
  const UINT scan = MapVirtualKey(Key, MAPVK_VK_TO_VSC);
  char name[16] = {};
  // A key that types a character is named by it; every other key has a longer name.
  return scan && GetKeyNameText(LONG(scan << 16), name, sizeof name) == 1 ? name[0] : 0;
}

bool advtoolbar::IsKeyTipLetter(char C) {
  const std::string_view c(&C, 1);
  // A letter is recognised by having different upper and lower case forms, which covers letters
  // beyond A to Z. The 0 that KeyTipChar returns for other keys has no such pair and is refused.
  return (C >= '0' && C <= '9') || AnsiUpperCase(c) != AnsiLowerCase(c);
}

// Walks the tab order, not the order of the control list, and returns the first control that
// TabCandidate accepts, or null.
TWinControl* TAdvCustomToolBar::GetFirstTabControl(bool CanFocusOnly) {
  // A compacted toolbar offers just its compact button, and only if that can take the focus,
  // whatever CanFocusOnly says.
  if (FCompact && FCompactButton) return FCompactButton->CanFocus() ? FCompactButton : nullptr;
  TControlArray list;
  GetTabOrderList(list);
  for (TControl* c : list)
    if (TabCandidate(c, CanFocusOnly)) return static_cast<TWinControl*>(c);
  return nullptr;
}

// Same search as GetFirstTabControl but from the end, for a walk that enters the toolbar from its
// right side.
TWinControl* TAdvCustomToolBar::GetLastTabControl(bool CanFocusOnly) {
  if (FCompact && FCompactButton) return FCompactButton->CanFocus() ? FCompactButton : nullptr;
  TControlArray list;
  GetTabOrderList(list);
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (TabCandidate(*it, CanFocusOnly)) return static_cast<TWinControl*>(*it);
  return nullptr;
}

// Compares only the toolbar's own controls, not windows nested inside them. HandleAllocated is
// asked before Handle, so a control without a window is passed over.
TWinControl* TAdvCustomToolBar::GetControlFromHandle(HWND Handle) const {
  for (int i = 0; i < FControlList->Count(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(At(FControlList.get(), i)); w && w->HandleAllocated() && w->Handle() == Handle)
      return w;
  return nullptr;
}

// Deals with key tips first and then with moving the focus. The key tip part does not return, so
// Escape both brings back the tabs' key tips and, in the switch below, moves the focus to the
// pager.
void TAdvCustomToolBar::OnGlowButtonKeyDown(TObject* Sender, Word& Key, TShiftState) {
  auto* sender = dynamic_cast<TWinControl*>(Sender);
  if (!sender) return;
  auto* page = dynamic_cast<TAdvPage*>(Parent());
  if (page && page->ToolBarKeyTipsShown()) {
    const char ch = KeyTipChar(Key);
    // Any key that is not a letter or digit ends key tip mode on the page's toolbars.
    if (!IsKeyTipLetter(ch)) {
      page->HideShortCutHintOfAllToolBars();
      // Escape goes back one level: to the tabs' key tips.
      if (auto* pager = dynamic_cast<TAdvToolBarPager*>(page->Parent()); pager && Key == VK_ESCAPE)
        pager->ShowShortCutHintOfAllPages();
    } else {
      // Typed characters add up across key presses, so a tip such as FS is reached by F and then
      // S. HasShortCut presses the matching button itself, and the tips are hidden once it reports
      // success.
      page->SetKeyTipText(page->KeyTipText() + ch);
      if (page->HasShortCut(page->KeyTipText())) page->HideShortCutHintOfAllToolBars();
    }
  }
  switch (Key) {
    case VK_ESCAPE:
    case VK_UP:
      FocusPager(this);
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      TControlArray order;
      GetTabOrderList(order);
      TDbgList list;
      // Containers are left out because they only hold other controls.
      for (TControl* c : order)
        if (!dynamic_cast<TAdvToolBarContainer*>(c)) list.Add(c);
      // Must run before the index is taken, so that the neighbours at i - 1 and i + 1 are real
      // stops.
      RemoveNonFocusableControls(&list);
      // This is -1 when the sender is not among the stops, and then neither arrow key moves the
      // focus.
      const int i = list.IndexOf(sender);
      // On a page the walk passes on to the neighbouring toolbar, round both ends.
      TDbgList bars;
      if (page) page->GetSequencialToolBarList(&bars);
      // j is -1 off a page or when this toolbar is not listed; the walk then ends at the toolbar's
      // first and last control. With three toolbars, Left from index 0 goes to 2 and Right from
      // index 2 goes to 0.
      const int j = bars.IndexOf(this), n = bars.Count();
      if (Key == VK_LEFT) {
        if (i == 0 && page && j >= 0)
          FocusIfPossible(static_cast<TAdvCustomToolBar*>(bars.Get(j > 0 ? j - 1 : n - 1))->GetLastTabControl(true));
        else if (i > 0)
          FocusIfPossible(dynamic_cast<TWinControl*>(At(&list, i - 1)));
      } else {
        // The test for i >= 0 matters with an empty list, where -1 would equal Count() - 1.
        if (i >= 0 && i == list.Count() - 1 && page && j >= 0)
          FocusIfPossible(static_cast<TAdvCustomToolBar*>(bars.Get(j < n - 1 ? j + 1 : 0))->GetFirstTabControl(true));
        else if (i >= 0 && i + 1 < list.Count())
          FocusIfPossible(dynamic_cast<TWinControl*>(At(&list, i + 1)));
      }
      return;
    }
    default:
      return;
  }
}

// Searches the windowed children depth first and stops at the first button that was pressed. Glow
// buttons go to MatchGlowButton even when hidden or disabled, while other children are entered
// only when shown.
bool TAdvCustomToolBar::MatchShortCut(TWinControl* Container, const AnsiString& KeyTip, int& PartialMatches) {
  for (int i = 0; i < Container->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(Container->Controls(i));
    if (!w) continue;
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(w)) {
      if (MatchGlowButton(g, KeyTip, PartialMatches)) return true;
    } else if (Shown(w) && MatchShortCut(w, KeyTip, PartialMatches)) {
      return true;
    }
  }
  return false;
}

// Compares one button's key tip with the text typed so far, ignoring case. A full match presses
// the button and returns true; a longer tip that starts with the text is counted; any other tip is
// hidden.
bool TAdvCustomToolBar::MatchGlowButton(TAdvCustomGlowButton* G, const AnsiString& KeyTip, int& PartialMatches) {
  const AnsiString tip = G->GetShortCutHint();
  if (AnsiSameText(tip, KeyTip)) {
    // False lets the search go on, so another button with the same tip can still be pressed.
    if (!G->GetVisible() || !G->GetEnabled()) return false;  // passed over
    FocusIfPossible(G);
    G->Invalidate();
    G->InternalClick();
    return true;
  }
  if (tip.empty()) return false;
  // After F is typed, the tip FS raises the count by one, while the tip H is taken off the screen.
  if (tip.size() >= KeyTip.size() && AnsiSameText(tip.substr(0, KeyTip.size()), KeyTip)) ++PartialMatches;
  else G->HideShortCutHint();
  return false;
}

// PartialMatches is added to and never reset here, so the caller sets its starting value and can
// sum over several toolbars. When the result is true the count is incomplete, because the search
// stopped early.
bool TAdvCustomToolBar::HasShortCut(const AnsiString& KeyTip, int& PartialMatches) {
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) {
      if (MatchGlowButton(g, KeyTip, PartialMatches)) return true;
    } else if (auto* w = dynamic_cast<TWinControl*>(c); w && Shown(w) && MatchShortCut(w, KeyTip, PartialMatches)) {
      return true;
    }
  }
  return false;
}

void TAdvCustomToolBar::ShowShortCutHintOfButtons() {
  for (int i = 0; i < FControlList->Count(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(At(FControlList.get(), i));
    if (!w || !w->GetEnabled() || !w->GetVisible()) continue;
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(w)) g->ShowShortCutHint();
    else if (w->Showing()) ForGlowButtonsWithin(w, true, [](TAdvCustomGlowButton* g) { g->ShowShortCutHint(); });
  }
}

// Unlike showing, hiding does not ask whether a button is enabled, so a tip also goes away when
// its button was disabled in the meantime.
void TAdvCustomToolBar::HideShortCutHintOfButtons() {
  for (int i = 0; i < FControlList->Count(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(At(FControlList.get(), i));
    if (!w) continue;
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(w)) g->HideShortCutHint();
    else if (w->Showing()) ForGlowButtonsWithin(w, false, [](TAdvCustomGlowButton* g) { g->HideShortCutHint(); });
  }
}

bool TAdvCustomToolBar::AnyDroppedDownButton() const {
  bool any = false;
  for (int i = 0; i < FControlList->Count() && !any; ++i) {
    auto* w = dynamic_cast<TWinControl*>(At(FControlList.get(), i));
    if (!w) continue;
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(w)) any = g->GetDroppedDown();
    else
      ForGlowButtonsWithin(w, false, [&](TAdvCustomGlowButton* g) { any = any || g->GetDroppedDown(); });
  }
  return any;
}

void TAdvCustomToolBar::InvalidateTransparentControls() {
  Invalidate();
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    // These controls let the toolbar's background show through, so they have to be repainted along
    // with it. A control of another class qualifies by having a Transparent property.
    if (dynamic_cast<TAdvToolBarContainer*>(c) || dynamic_cast<TAdvGlowButton*>(c) ||
        c->ClassName().find("AdvOffice") != std::string::npos || GetPropInfo(c->ClassType(), "Transparent"))
      c->Invalidate();
  }
}

// Keeps FFocused in step with the real focus and passes on a focus that lands on the toolbar
// itself to its first control. A toolbar inside a compact window keeps that focus, and
// CompactCloneKeyDown moves it from there.
void TAdvCustomToolBar::FocusChanged(TWinControl* Focused) {
  if (Focused == this && FControlList->Count() > 0 && HostKind() != TToolBarHostKind::CompactWindow)
    FocusIfPossible(GetFirstTabControl(true));
  bool inside = false;
  for (int i = 0; i < FControlList->Count() && !inside; ++i)
    if (auto* w = dynamic_cast<TWinControl*>(At(FControlList.get(), i))) inside = w->Focused();
  if (!inside && Focused != this && HandleAllocated()) {
    HWND h = GetFocus();
    // The focus may be in a window nested deeper than the toolbar's own controls, so the parent
    // chain of the focused window is climbed, at most 50 steps.
    for (int depth = 0; h && depth < 50 && !inside; ++depth, h = ::GetParent(h)) inside = h == Handle();
  }
  // Repainting happens only when the focus enters or leaves, not as it moves between controls
  // inside.
  if (inside == FFocused) return;
  FFocused = inside;
  InvalidateTransparentControls();
}

void TAdvCustomToolBar::CompactCloneKeyDown(Word Key) {
  if (HostKind() != TToolBarHostKind::CompactWindow) return;
  switch (Key) {
    case VK_ESCAPE:
    case VK_UP:
      // The pager is found through the toolbar that FCompactToolBar points to, not through this
      // one, whose parent is no page.
      if (FCompactToolBar) FocusPager(FCompactToolBar);
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_DOWN:
      FocusIfPossible(GetFirstTabControl(true));
      break;
    default:
      break;
  }
}

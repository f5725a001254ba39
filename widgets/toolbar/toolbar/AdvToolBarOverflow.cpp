// The toolbar's overflow: controls that do not fit move out in least-recently-used order and come
// back, with the separators of their stretch, as room returns or when they are used.
#include <algorithm>

#include "widgets/controls/AdvMenus.h"
#include "widgets/drawing/AdvGDIP.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"
#include "widgets/toolbar/toolbar/OptionWindow.h"

using namespace advtoolbar;

namespace {
// The cast is unchecked, so the helper holds only for lists filled with TControl pointers, such as
// the control, overflow and use lists here.
TControl* At(const TDbgList* L, int I) { return static_cast<TControl*>(L->Get(I)); }
bool IsSeparator(TControl* C) { return dynamic_cast<TAdvToolBarSeparator*>(C) != nullptr; }
}  // namespace

// Measures along the direction the toolbar runs, so the sums in UpdateRULists work for horizontal
// and vertical docking alike.
int TAdvCustomToolBar::RunLength(TControl* Control) const {
  return IsHorizontal(FPosition) ? Control->Width() : Control->Height();
}

// Reparents a control to the toolbar. FTakingBack makes UpdateRULists return at once if the parent
// change leads back to it. Both flags return to their former values rather than to false, so a
// nested call does not end the outer one's protection.
void TAdvCustomToolBar::TakeBack(TControl* Control, bool Always) {
  if (Control->Parent() == this || (!Always && (Designing() || Loading()))) return;
  const bool internal = FInternalChange, taking = FTakingBack;
  FInternalChange = true;
  FTakingBack = true;
  Control->SetParent(this);
  FInternalChange = internal;
  FTakingBack = taking;
}

// The control leaves the list even when TakeBack declines to move it, as it does while designing
// or loading.
void TAdvCustomToolBar::LeaveOverflow(TControl* Control) {
  TakeBack(Control, false);
  FOverflowList->Remove(Control);
}

void TAdvCustomToolBar::UnHideAllControls() {
  // TakeBack leaves the list alone, so the indexes stay valid; LeaveOverflow would shift the
  // entries and make the loop skip some.
  for (int i = 0; i < FOverflowList->Count(); ++i) TakeBack(At(FOverflowList.get(), i), false);
  FOverflowList->Clear();
}

// The separator that comes back with the overflowed control at Index: only when the rest of its
// stretch is overflowed too; the separator before the stretch if it is overflowed, else the one after.
TControl* TAdvCustomToolBar::ReturningSeparator(int Index) const {
  const int n = FControlList->Count();
  TControl* before = nullptr;
  TControl* after = nullptr;
  // The nearest separator ends the walk, overflowed or not. In A | B C | D with B, C and the first
  // separator overflowed, index 3 (C) passes B and finds that separator. If B still showed, the
  // result would be nullptr, because the stretch is already on the toolbar.
  for (int j = Index - 1; j >= 0; --j) {
    TControl* e = At(FControlList.get(), j);
    if (IsSeparator(e)) {
      before = e;
      break;
    }
    if (!Overflowed(e)) return nullptr;
  }
  for (int j = Index + 1; j < n; ++j) {
    TControl* e = At(FControlList.get(), j);
    if (IsSeparator(e)) {
      after = e;
      break;
    }
    if (!Overflowed(e)) return nullptr;
  }
  if (before && Overflowed(before)) return before;
  if (after && Overflowed(after)) return after;
  return nullptr;
}

// The separator that goes with the control at Index once nothing of its stretch shows any more.
TControl* TAdvCustomToolBar::LeavingSeparator(int Index) const {
  const int n = FControlList->Count();
  TControl* before = nullptr;
  TControl* after = nullptr;
  // Overflowed separators are skipped here, unlike in ReturningSeparator, so each walk stops at
  // the nearest entry that has not overflowed. In A | B | C, B takes the first separator along; if
  // C goes next, its walk meets the second separator and returns that one.
  for (int j = Index - 1; j >= 0; --j) {
    TControl* e = At(FControlList.get(), j);
    if (Overflowed(e)) continue;
    if (!IsSeparator(e)) return nullptr;
    before = e;
    break;
  }
  for (int j = Index + 1; j < n; ++j) {
    TControl* e = At(FControlList.get(), j);
    if (Overflowed(e)) continue;
    if (!IsSeparator(e)) return nullptr;
    after = e;
    break;
  }
  return before ? before : after;
}

void TAdvCustomToolBar::UpControlInRUL(TControl* Control) {
  const int index = FControlList->IndexOf(Control);
  if (index < 0) return;
  if (FAutoArrangeButtons) {
    // Index 0 is the most recently used end; UpdateRULists takes controls from the other end. A
    // control that is not in the list is not added.
    if (FRUList->Remove(Control) >= 0) FRUList->Insert(0, Control);
    if (Overflowed(Control)) {
      if (!IsSeparator(Control))
        if (TControl* s = ReturningSeparator(index)) LeaveOverflow(s);
      LeaveOverflow(Control);
    }
    // Passing true brings the control back even while designing or loading, when LeaveOverflow has
    // only taken it off the list.
    TakeBack(Control, true);
  }
  HideOptionWindow();
  // Needed even though the window's hide handler updates as well: a window that is not visible is
  // not hidden, so its handler does not run. A returning control may also overfill the toolbar and
  // push others out.
  UpdateRULists();
}

void TAdvCustomToolBar::MoveUpInRUList(TControl* Control) {
  // This call returns early for a control that is not on the toolbar; the update after it runs
  // even then.
  UpControlInRUL(Control);
  UpdateRULists();
}

// Turning arranging on keeps the present order of FRUList, and later use reorders it.
void TAdvCustomToolBar::SetAutoArrangeButtons(bool Value) {
  FAutoArrangeButtons = Value;
  // Without arranging, the overflow takes controls from the end of the toolbar again.
  if (!Value && !Loading() && FAutoRUL) FRUList->AssignList(FControlList.get());
}

void TAdvCustomToolBar::UpdateRULists() {
  if (FState != tsDocked || !FControlList || FTakingBack) return;
  // At full size nothing may stay overflowed, so no lengths are measured.
  if (FFullSize) {
    UnHideAllControls();
    return;
  }
  const bool horizontal = IsHorizontal(FPosition);
  const int length = horizontal ? Width() : Height();
  auto offset = [&](TControl* c) { return horizontal ? c->Left() : c->Top(); };
  const int n = FControlList->Count();
  auto shown = [&](TControl* c) { return c->GetVisible() && !Overflowed(c); };

  // A last control whose stretch's separator went already follows it.
  for (int i = n - 1; i >= 0; --i) {
    TControl* b = At(FControlList.get(), i);
    if (!shown(b) || IsSeparator(b)) continue;
    for (int j = i - 1; j >= 0; --j) {
      TControl* s = At(FControlList.get(), j);
      if (!IsSeparator(s)) continue;
      if (Overflowed(s)) FOverflowList->Add(b);
      break;
    }
    break;
  }
  // Looked up only now, because the loop above may just have sent the last control to the
  // overflow.
  TControl* last = nullptr;
  for (int i = n - 1; i >= 0 && !last; --i)
    if (shown(At(FControlList.get(), i))) last = At(FControlList.get(), i);

  if (!last) {
    if (FOverflowList->Count() == 0) return;
    // With nothing showing there is no last control to measure from, so the room is worked out
    // from the toolbar's length. A length of 200 with an indicator of 12 and a grip of 8 leaves
    // 180.
    int room = length - FPopupIndicatorWidth;
    const bool grip = !OnRibbonParent() && !(FCurrentToolBarStyler && FCurrentToolBarStyler->GetDragGripStyle() == dsNone);
    if (grip) room -= FDragGripWidth;
    while (room > 0 && FOverflowList->Count() > 0) {
      // The latest entry to overflow returns first, and the first one that is too long ends the
      // loop, even if a shorter one waits behind it.
      TControl* e = At(FOverflowList.get(), FOverflowList->Count() - 1);
      if (RunLength(e) > room) break;
      LeaveOverflow(e);
      room -= RunLength(e);
    }
    SetControlsPosition(false);
    return;
  }

  // Above zero is the length to free, below zero the room left. A last control at 180 that is 30
  // long, with an indicator of 12 on a toolbar of 200, gives 22.
  int excess = offset(last) + RunLength(last) + FPopupIndicatorWidth - length;
  if (excess >= 0) {
    while (excess > 0) {
      TControl* c = nullptr;
      for (int i = FRUList->Count() - 1; i >= 0 && !c; --i) {
        TControl* e = At(FRUList.get(), i);
        if (e->GetVisible() && !IsSeparator(e) && !Overflowed(e)) c = e;
      }
      // Nothing more can move out, so the loop must end although some excess remains.
      if (!c) break;
      FOverflowList->Add(c);
      excess -= RunLength(c);
      // Asked after the control has joined the overflow. With an excess of 22, a control of 16 and
      // its separator of 8 bring it to -2 and end the loop.
      if (TControl* s = LeavingSeparator(FControlList->IndexOf(c))) {
        FOverflowList->Add(s);
        excess -= RunLength(s);
      }
    }
  } else if (FOverflowList->Count() > 0) {
    while (excess < 0) {
      TControl* g = nullptr;
      for (int i = FOverflowList->Count() - 1; i >= 0 && !g; --i)
        if (!IsSeparator(At(FOverflowList.get(), i))) g = At(FOverflowList.get(), i);
      // A control that does not fit stops the return; no shorter one is tried in its place, so
      // controls come back in the reverse of the order they left.
      if (!g || RunLength(g) > -excess) break;
      TControl* s = ReturningSeparator(FControlList->IndexOf(g));
      if (!s) {
        LeaveOverflow(g);
        excess += RunLength(g);
      } else if (RunLength(g) + RunLength(s) <= -excess) {
        LeaveOverflow(g);
        LeaveOverflow(s);
        excess += RunLength(g) + RunLength(s);
      } else {
        break;
      }
      bool controlLeft = false;
      for (int i = 0; i < FOverflowList->Count() && !controlLeft; ++i) controlLeft = !IsSeparator(At(FOverflowList.get(), i));
      if (!controlLeft) break;
    }
  }
  SetControlsPosition(false);
}

// ---- the option window -----------------------------------------------------------------------------

void TAdvCustomToolBar::InitializeOptionWindow() {
  if (Designing()) return;
  // Window and panel are created once and reused; the settings below are applied again at each
  // call, so changes to styler, menus or texts reach the panel.
  if (!FOptionWindow) {
    FOptionWindow = new TOptionSelectorWindow(this, 0);
    FOptionWindow->SetVisible(false);
    FOptionWindow->OnHide = [this](TObject* s) { OnOptionWindowHide(s); };
    FOptionWindow->SetAdvToolBar(this);
    FOptionPanel = new TControlSelectorPanel(FOptionWindow);
    FOptionPanel->SetParent(FOptionWindow);
  }
  TControlSelectorPanel* panel = FOptionPanel;
  panel->SetShowAddAndRemoveBtn(FAutoOptionMenu);
  TCustomAdvToolBarStyler* styler = FCurrentToolBarStyler;
  if (auto* menu = dynamic_cast<TAdvPopupMenu*>(FOptionMenu); menu && styler) menu->SetMenuStyler(styler->CurrentMenuStyler());
  panel->SetOptionsMenu(FOptionMenu);
  panel->SetCustomizer(FCustomizer);
  panel->SetTextAutoOptionMenu(FTextAutoOptionMenu);
  panel->SetTextOptionMenu(FTextOptionMenu);
  panel->SetAdvToolBar(this);
  TCustomAdvMenuStyler* menuStyler = styler ? styler->CurrentMenuStyler() : nullptr;
  // The menu's root item gives the colors when the toolbar has a menu, else the styler's button
  // appearance does. Without a styler the panel keeps the colors it has.
  if (FMenu && menuStyler) {
    TRootItem* root = menuStyler->GetRootItem();
    panel->ItemColorHot = root->GetHoverColor(0);
    panel->ItemColorHotTo = root->GetHoverColor(1);
    panel->ItemColorDown = root->GetSelectedColor(0);
    panel->ItemColorDownTo = root->GetSelectedColor(1);
    panel->ItemTextColor = root->GetFont()->GetColor();
    panel->ItemTextColorHot = root->GetHoverTextColor();
    panel->ItemTextColorDown = root->GetSelectedTextColor();
  } else if (styler) {
    TButtonAppearance* a = styler->GetButtonAppearance();
    panel->ItemColorHot = a->GetColorHot();
    panel->ItemColorHotTo = a->GetColorHotTo();
    panel->ItemColorDown = a->GetColorDown();
    panel->ItemColorDownTo = a->GetColorDownTo();
    panel->ItemTextColor = a->GetCaptionTextColor();
    panel->ItemTextColorHot = a->GetCaptionTextColorHot();
    panel->ItemTextColorDown = a->GetCaptionTextColorDown();
  }
  FOptionWindow->SetOptionsPanel(panel);
  panel->ControlList()->Clear();
  const bool internal = FInternalChange;
  // Held while the panel takes the controls, as TakeBack holds it while they come back.
  FInternalChange = true;
  // The place of the next overflowed entry in the window, from 1; copied separators are not
  // counted.
  int k = 1;
  TAdvToolBarSeparator* separator = nullptr;  // the last separator met, overflowed or not
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* e = At(FControlList.get(), i);
    auto* sep = dynamic_cast<TAdvToolBarSeparator*>(e);
    if (sep) separator = sep;
    if (!Overflowed(e)) continue;
    if (sep) {
      // No separator first or last in the window.
      if (k == 1 || k == FOverflowList->Count()) continue;
    } else if (separator) {
      // Divides controls of different stretches whose separator did not come into the window. In A
      // B | C D with only B and D overflowed, B goes in first, the separator is remembered, and D
      // gets a copy of it in front.
      if (k > 1) panel->AddCopySeparator(separator);
      separator = nullptr;
    }
    panel->AddControl(e);
    // This separator is in the window itself, so the next control must not get a copy as well.
    if (sep) separator = nullptr;
    ++k;
  }
  FInternalChange = internal;
  panel->ArrangeControls();
  FOptionWindow->SetWindowSize();
}

// A screen point near the right end of the toolbar, or plain toolbar coordinates without a parent.
// When floating, it moves from 20 to 40 off the right edge to leave room for the close button.
TPoint TAdvCustomToolBar::OptionPoint() const {
  if (FState == tsFloating) {
    const int x = Left() + Width() - (FShowClose ? 40 : 20);
    return Parent() ? Parent()->ClientToScreen(TPoint(x, Top() + FCaptionHeight - 2)) : TPoint(x, Top());
  }
  const TPoint p(Left() + Width() - 12, Top() + Height() + 1);
  return Parent() ? Parent()->ClientToScreen(p) : p;
}

void TAdvCustomToolBar::ShowOptionWindow(int X, int Y, bool UsePosition) {
  InitializeOptionWindow();
  if (!FOptionWindow) return;
  const int w = FOptionWindow->Width(), h = FOptionWindow->Height();
  // A position given by the caller is used as it is, without fitting it to the monitor.
  if (!UsePosition) {
    const TPoint p = OptionPoint();
    X = p.x;
    Y = p.y;
    if (FState != tsFloating) {
      // Inside the work area of the monitor the point is on, both edges and the bottom.
      MONITORINFO mi;
      if (GetMonitorInfo(MonitorFromPoint(POINT(X, Y), MONITOR_DEFAULTTONEAREST), &mi)) {
        const RECT& work = mi.rcWork;
        // Keeps 2 pixels free at the bottom: with a work area ending at 1040, Y 1000 and height
        // 100, Y becomes 938.
        if (h + Y + 2 > work.bottom) Y -= h + Y + 2 - work.bottom;
        if (w + X > work.right) {
          // On the right dock the window opens to the left of the toolbar instead of being pushed
          // over it.
          X = FPosition == daRight && Parent() ? Parent()->ClientToScreen(TPoint(Left() - w, Top() + Height() + 1)).x
                                               : work.right - w;
        }
        // Comes last so that the left edge wins when the window is wider than the work area.
        X = std::max<int>(X, work.left);
      }
    }
  }
  // With nothing to offer, the window stays closed and the showing flag unset.
  if (FOptionPanel->IsEmpty()) return;
  FOptionWindow->SetBounds(X, Y, w, h);
  FPaintState.OptionWindowShowing = true;
  FOptionWindow->Show();
}

void TAdvCustomToolBar::HideOptionWindow() {
  if (FOptionWindow && FOptionWindow->GetVisible()) FOptionWindow->Hide();
}

void TAdvCustomToolBar::OnOptionWindowHide(TObject*) {
  FPaintState.OptionWindowShowing = false;
  // Runs after each hide the window reports, so the overflow is worked out again once the window
  // has closed.
  UpdateRULists();
  Invalidate();
}

void TAdvCustomToolBar::OptionIndicatorClick() {
  if (!Parent()) return;
  if (OnOptionClick) {
    const TPoint screen = OptionPoint();
    // The handler runs before the window is filled, so changes it makes to the options appear in
    // it.
    OnOptionClick(this, Parent()->ScreenToClient(screen), screen);
  }
  ShowOptionWindow(0, 0, false);
  if (FPaintState.RightHandleHot || FPaintState.RightHandleDown) {
    FPaintState.RightHandleHot = FPaintState.RightHandleDown = false;
    Invalidate();
  }
}

// Only reports the click, at the docked point of OptionPoint; it opens no window.
void TAdvCustomToolBar::CapOptionIndicatorClick() {
  if (!OnOptionClick || !Parent() || FState == tsFloating) return;
  const TPoint client(Left() + Width() - 12, Top() + Height() + 1);
  OnOptionClick(this, client, Parent()->ClientToScreen(client));
}

// ---- glow ------------------------------------------------------------------------------------------

void TAdvCustomToolBar::StartGlow(int Step) {
  if (!FGlowTimer) {
    FGlowTimer = std::make_unique<TTimer>(nullptr);
    FGlowTimer->SetInterval(GlowSpeed);
    FGlowTimer->OnTimer = [this](TObject*) { GlowTick(); };
    FGlowTimer->SetEnabled(true);
  }
  // A running timer is kept and only the step changes, so a glow can reverse from its current
  // percent.
  FGlowStep = Step;
  FPaintState.GlowRunning = true;
  Invalidate();
}

void TAdvCustomToolBar::MouseEntered() {
  if (Designing() || !OnRibbonParent()) return;
  FPaintState.MouseInside = true;
  // From 0 the steps of 20 reach 100 on the fifth tick, which is not yet past the limit; the sixth
  // gives 120 and ends the glow.
  StartGlow(20);
}

void TAdvCustomToolBar::GlowTick() {
  int& percent = FPaintState.GlowPercent;
  percent += FGlowStep;
  const bool noHot = FCurrentToolBarStyler && FCurrentToolBarStyler->GetColorHot()->GetColor() == clNone;
  // The sign of the step decides which limit counts, so a glow that starts outside the range can
  // still run back into it. A styler without a hot color ends it at the first tick.
  if ((percent > 100 && FGlowStep > 0) || (percent < 0 && FGlowStep < 0) || noHot) {
    FGlowTimer.reset();
    FPaintState.GlowRunning = false;
    Invalidate();
    return;
  }
  Invalidate();
  for (int i = 0; i < FControlList->Count(); ++i) At(FControlList.get(), i)->Invalidate();
}

void TAdvCustomToolBar::StartCapOptionGlow(int Step, int Kind) {
  if (!FCapOptionTimer) {
    FCapOptionTimer = std::make_unique<TTimer>(nullptr);
    FCapOptionTimer->SetInterval(GlowSpeed);
    FCapOptionTimer->OnTimer = [this](TObject*) { CapOptionGlowTick(); };
    FCapOptionTimer->SetEnabled(true);
  }
  FCapOptionStep = Step;
  FPaintState.CapOptionGlowKind = Kind;
  FPaintState.CapOptionGlowRunning = true;
}

void TAdvCustomToolBar::CapOptionGlowTick() {
  TToolBarPaintState& st = FPaintState;
  // Kind 2 means no glow is running; 1 drives the press percent and other kinds the hover percent.
  if (st.CapOptionGlowKind == 2) return;
  int& percent = st.CapOptionGlowKind == 1 ? st.CapOptionPress : st.CapOptionHover;
  percent += FCapOptionStep;
  const bool done = (percent > 100 && FCapOptionStep > 0) || (percent < 0 && FCapOptionStep < 0);
  if (!done) {
    InvalidateCapOptionBtn();
    return;
  }
  FCapOptionTimer.reset();
  st.CapOptionGlowRunning = false;
  if (st.CapOptionGlowKind == 1) {
    // The pressed look lasts until its glow has faded out, not just until the fade starts.
    if (percent < 0) st.CapOptionDown = false;
  } else {
    if (percent < 0) st.CapOptionHot = false;
    st.CapOptionPress = 0;
    // Settles on a fixed value outside 0 to 100 whatever the step was: 115 becomes 120 and -5
    // becomes -20.
    st.CapOptionHover = percent > 100 ? 120 : -20;
  }
  // Set last, because the branches above still need to know which glow ended.
  st.CapOptionGlowKind = 2;
  InvalidateCaption();
}

void TAdvCustomToolBar::AdjustSizeOfAllButtons(bool OnlyMenuButtons) {
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    // Both tests lead to the same unchecked cast, so TAdvToolBarMenuButton has to stay derived
    // from TAdvCustomToolBarButton. Controls of other types keep their size.
    if (OnlyMenuButtons ? dynamic_cast<TAdvToolBarMenuButton*>(c) != nullptr : dynamic_cast<TAdvCustomToolBarButton*>(c) != nullptr)
      static_cast<TAdvCustomToolBarButton*>(c)->AdjustSize();
  }
}

// The toolbar's mouse handling, its modal drag within and between dock panels, tearing off into a
// floating window and docking back.
#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/docking/FloatingWindow.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

using namespace advtoolbar;

namespace {
// The id belongs to the toolbar's own window: SetFloating starts the timer on that handle, and
// KillFloatTimer must use the same handle and id.
constexpr UINT_PTR kFloatTimerId = 500;
constexpr UINT kFloatTimerInterval = 40;
// How far beyond its dock panel a docked toolbar is dragged before it floats.
constexpr int kLeaveDistance = 26;
// How far a dock panel reaches beyond its inner edge for a toolbar dragged over it.
constexpr int kDockReach = 15;
// PtInRect counts the left and top edges as inside but not the right and bottom ones.
bool InRect(const TRect& R, TPoint P) { return PtInRect(&R, P); }
}  // namespace

// ---- hit tests -------------------------------------------------------------------------------------

bool TAdvCustomToolBar::PtOnDragGrip(TPoint P) const {
  if (FState == tsFloating || OnRibbonParent()) return false;
  // Without a styler the grip is taken to exist; only a styler that says dsNone removes it.
  if (FCurrentToolBarStyler && FCurrentToolBarStyler->GetDragGripStyle() == dsNone) return false;
  // The grip is a strip FDragGripWidth thick, at the left end of a horizontal toolbar and at the
  // top of a vertical one.
  const TRect r = IsHorizontal(FPosition) ? TRect(0, 0, FDragGripWidth, Height()) : TRect(0, 0, Width(), FDragGripWidth);
  return PtInRect(&r, P);
}

bool TAdvCustomToolBar::PtOnGripCaption(TPoint P) const {
  if (FState != tsFloating) return false;
  TRect r = GetCaptionRect();
  // The draggable part ends where the first button begins. MouseDown tests the caption before the
  // buttons, so without this cut a press on a button would start a drag.
  if (FShowOptionIndicator) r.right = FWCustomizedBtnRect().left;
  else if (FShowClose) r.right = FWCloseBtnRect().left;
  return PtInRect(&r, P);
}

bool TAdvCustomToolBar::PtOnCloseBtn(TPoint P) const {
  if (FState != tsFloating) return false;
  const TRect r = FWCloseBtnRect();
  return PtInRect(&r, P);
}

bool TAdvCustomToolBar::PtOnCustomizedBtn(TPoint P) const {
  if (FState != tsFloating) return false;
  const TRect r = FWCustomizedBtnRect();
  return PtInRect(&r, P);
}

// Returns the first match in list order, or null. Both edges count as inside, so with buttons at
// 10 to 30 and 30 to 50, x = 30 goes to whichever comes first in FControlList.
TAdvCustomToolBarButton* TAdvCustomToolBar::ButtonAtPos(int X, int Y) const {
  for (int i = 0; i < FControlList->Count(); ++i) {
    auto* b = dynamic_cast<TAdvCustomToolBarButton*>(static_cast<TControl*>(FControlList->Get(i)));
    if (!b || !b->GetVisible() || !b->GetEnabled()) continue;
    // Overflow matters only while docked; a floating toolbar tests every visible, enabled button.
    if (FState == tsDocked && Overflowed(b)) continue;
    if (X >= b->Left() && X <= b->Left() + b->Width() && Y >= b->Top() && Y <= b->Top() + b->Height()) return b;
  }
  return nullptr;
}

// ---- mouse -----------------------------------------------------------------------------------------

void TAdvCustomToolBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // BeginMove's loop dispatches other messages during a drag. Ignoring presses here keeps a second
  // drag from starting inside the first.
  if (FMoving) return;
  const TPoint p(X, Y);
  if (FState == tsDocked) {
    if (PtOnDragGrip(p)) {
      // BeginMove returns only when the drag is over, and the toolbar may then have another parent
      // or state, so nothing more is done with this press. On a locked toolbar the press on the
      // grip is swallowed.
      if (!FLocked && Button == mbLeft) BeginMove(Shift, X, Y);
      return;
    }
    if (!Designing() && PtOnPopupIndicator(p)) {
      FPaintState.RightHandleDown = true;
      Invalidate();
      OptionIndicatorClick();
    }
    if (!Designing() && FAutoMDIButtons) MDIMouseDown(p);
  } else if (FState == tsFloating) {
    if (PtOnGripCaption(p)) {
      if (Button != mbLeft) return;
      // The cursor is set for the whole screen, not just this control; EndMove puts it back to the
      // default.
      if (Screen && Screen->GetCursor() != crSizeAll) Screen->SetCursor(crSizeAll);
      BeginMove(Shift, X, Y);
      return;
    }
    if (PtOnCustomizedBtn(p) && !FPaintState.CustomizeDown) {
      FPaintState.CustomizeDown = true;
      Invalidate();
      OptionIndicatorClick();
    } else if (PtOnCloseBtn(p) && !FPaintState.CloseDown) {
      // The press only marks the button. CloseBtnClick runs from MouseUp, while the customize
      // button above acts at once.
      FPaintState.CloseDown = true;
      Invalidate();
    }
  }
  if (CapOptionShown() && InRect(GetOptionIndicatorRect(), p)) {
    StartCapOptionGlow(20, 1);
    FPaintState.CapOptionDown = true;
    InvalidateCapOptionBtn();
    CapOptionIndicatorClick();
  }
}

// The press, move and release handlers all ask this, so they agree on when the caption's indicator
// reacts.
bool TAdvCustomToolBar::CapOptionShown() const {
  return FShowOptionIndicator && !FShowRightHandle && FState != tsFloating && FShowCaption && !Designing();
}

void TAdvCustomToolBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FMoving) return;
  const TPoint p(X, Y);
  // The size cursor is touched only with the left button up and the toolbar unlocked. FSavedCursor
  // is restored only if the size cursor is showing, so another cursor is left alone.
  if (!Shift.Contains(ssLeft) && !FLocked) {
    if (PtOnDragGrip(p)) SetCursor(crSizeAll);
    else if (GetCursor() == crSizeAll) SetCursor(FSavedCursor);
  }
  if (!Designing()) {
    const bool hot = PtOnPopupIndicator(p);
    // Mouse moves come in quick succession, so a repaint is asked for only when the hot state
    // changes.
    if (hot != FPaintState.RightHandleHot) {
      FPaintState.RightHandleHot = hot;
      Invalidate();
    }
  }
  if (!Designing() && FAutoMDIButtons) MDIMouseMove(p);
  // The keyboard menu loop holds the mouse: the menu button under it takes the hot mark.
  if (FMenuMode)
    if (TAdvCustomToolBarButton* b = ButtonAtPos(X, Y); b && b->IsMenuButton()) SetButtonHot(b);
  if (CapOptionShown()) {
    const bool inside = InRect(GetOptionIndicatorRect(), p);
    if (inside && !FPaintState.CapOptionHot) {
      FPaintState.CapOptionHot = true;
      // The glow step is positive on entering or pressing and negative on leaving or releasing.
      // The second argument is 0 for hover and 1 for a press.
      StartCapOptionGlow(20, 0);
      InvalidateCapOptionBtn();
    } else if (!inside && FPaintState.CapOptionHot) {
      FPaintState.CapOptionHot = false;
      StartCapOptionGlow(-20, 0);
      InvalidateCapOptionBtn();
    }
  }
  if (FState == tsFloating) {
    const bool customize = PtOnCustomizedBtn(p), close = PtOnCloseBtn(p);
    if (customize != FPaintState.CustomizeHot || close != FPaintState.CloseHot) {
      FPaintState.CustomizeHot = customize;
      FPaintState.CloseHot = close;
      Invalidate();
    }
  }
}

void TAdvCustomToolBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (FPaintState.RightHandleDown) {
    FPaintState.RightHandleDown = false;
    Invalidate();
  }
  if (!Designing() && FAutoMDIButtons) MDIMouseUp(TPoint(X, Y));
  if (FPaintState.CapOptionDown && CapOptionShown()) {
    StartCapOptionGlow(-20, 1);
    FPaintState.CapOptionDown = false;
  }
  if (FState != tsFloating) return;
  if (FPaintState.CustomizeDown) {
    FPaintState.CustomizeDown = false;
    Invalidate();
  }
  // MouseLeft clears CloseDown, so if it ran before the release nothing closes. CloseBtnClick
  // comes last because it may dock or hide the toolbar.
  if (FPaintState.CloseDown) {
    // Released anywhere: the press decided.
    FPaintState.CloseDown = FPaintState.CloseHot = false;
    Invalidate();
    CloseBtnClick();
  }
}

void TAdvCustomToolBar::MouseLeft() {
  // During a drag the size cursor stays even when the pointer slips off the toolbar.
  if (!FMoving && GetCursor() == crSizeAll) SetCursor(FSavedCursor);
  TToolBarPaintState& s = FPaintState;
  // The old flags are gathered before they are cleared, so a repaint follows only if one of them
  // was set.
  const bool any = s.RightHandleHot || s.RightHandleDown || s.CloseHot || s.CloseDown || s.CustomizeHot || s.CustomizeDown;
  s.RightHandleHot = s.RightHandleDown = s.CloseHot = s.CloseDown = s.CustomizeHot = s.CustomizeDown = false;
  if (s.MDICloseHot || s.MDICloseDown || s.MDIMaxHot || s.MDIMaxDown || s.MDIMinHot || s.MDIMinDown) {
    s.MDICloseHot = s.MDICloseDown = s.MDIMaxHot = s.MDIMaxDown = s.MDIMinHot = s.MDIMinDown = false;
    Invalidate();
  }
  if (s.CapOptionHot || s.CapOptionDown) {
    s.CapOptionHot = s.CapOptionDown = false;
    InvalidateCapOptionBtn();
  }
  if (any) Invalidate();
  if (!Designing() && OnRibbonParent()) {
    FPaintState.MouseInside = false;
    StartGlow(-20);
  }
}

// ---- the drag --------------------------------------------------------------------------------------

bool TAdvCustomToolBar::AcceptableDockPanel(TAdvDockPanel* Panel) const {
  // A null panel is refused. Otherwise the toolbar must allow the panel's side and the panel must
  // agree to take the toolbar.
  return Panel && FDockableTo.Contains(Panel->GetAlign()) && Panel->CanTake(const_cast<TAdvCustomToolBar*>(this));
}

// The result is in screen coordinates, as Move compares it with GetCursorPos. A top panel from y =
// 100 to 130 gives a bottom of 145, and one collapsed to no height still offers a strip of 15
// pixels.
TRect TAdvCustomToolBar::DockTargetRect(TAdvDockPanel* Panel) const {
  RECT w;
  GetWindowRect(Panel->Handle(), &w);
  TRect r = w;
  switch (Panel->GetAlign()) {
    case daLeft: r.right += kDockReach; break;
    case daTop: r.bottom += kDockReach; break;
    case daRight: r.left -= kDockReach; break;
    case daBottom: r.top -= kDockReach; break;
  }
  return r;
}

// A toolbar that was never docked searches the form it was put on (the one its floating window
// follows), not nothing.
TCustomForm* TAdvCustomToolBar::DockRootForm() const {
  // The last dock panel's form wins over the owner form, and the current parent form comes last.
  // If that parent is a floating window the result is null, which AddDockTargets accepts as no
  // targets.
  if (FLastDockPanel) return GetParentForm(FLastDockPanel);
  if (FOwnerForm) return FOwnerForm;
  TCustomForm* f = GetParentForm(const_cast<TAdvCustomToolBar*>(this));
  return dynamic_cast<TFloatingWindow*>(f) ? nullptr : f;
}

void TAdvCustomToolBar::AddDockTargets(TWinControl* C) {
  // The toolbar itself, controls it contains and hidden branches are skipped with everything below
  // them.
  if (!C || C == this || ContainsControl(C) || !C->Showing()) return;
  auto* panel = dynamic_cast<TAdvDockPanel*>(C);
  if (!panel) {
    for (int i = 0; i < C->ControlCount(); ++i) {
      auto* child = dynamic_cast<TWinControl*>(C->Controls(i));
      if (!child) continue;
      // Only dmAll descends into ordinary containers. In the other modes just the direct children
      // of the starting control are looked at, so a dock panel nested in a plain panel on the form
      // is not found.
      if (FDockMode == dmAll || dynamic_cast<TAdvDockPanel*>(child)) AddDockTargets(child);
    }
    return;
  }
  if (AcceptableDockPanel(panel)) FDockTargets.push_back(TDockTarget{panel, DockTargetRect(panel)});
}

// The two parent modes need a last dock panel. A toolbar without one falls through to the search
// of the whole form.
void TAdvCustomToolBar::BuildDockTargets() {
  FDockTargets.clear();
  if (FDockMode == dmParentDockPanelOnly && FLastDockPanel) {
    AddDockTargets(FLastDockPanel);
  } else if (FDockMode == dmAllParentDockPanels && FLastDockPanel) {
    AddDockTargets(FLastDockPanel->Parent());
  } else {
    AddDockTargets(DockRootForm());
  }
}

// Runs the drag as a modal message loop and returns when the button is released, the capture is
// lost, the handle goes or the application quits. X and Y are client coordinates and become the
// point Move keeps under the pointer.
void TAdvCustomToolBar::BeginMove(TShiftState Shift, int X, int Y) {
  BuildDockTargets();
  FGrabPoint = TPoint(X, Y);
  SetMouseCapture(true);
  FMoving = true;
  // The loop is bound to this one handle. If a parent change during the drag recreated the window,
  // the capture test would fail and the drag would end.
  SetKeepHandle(true);
  const HWND own = Handle();
  while (HandleAllocated() && GetCapture() == own) {
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the application still ends
      break;
    }
    if (msg.message == WM_MOUSEMOVE) {
      // The pointer is read afresh instead of from the message: the toolbar moves during the drag,
      // so client coordinates from a queued message may refer to its old place.
      POINT p;
      GetCursorPos(&p);
      ::ScreenToClient(own, &p);
      Move(Shift, p.x, p.y);
    } else if (msg.message == WM_LBUTTONUP) {
      EndMove();
      break;
    } else {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // Covers the exits by lost capture and quit. After a button release EndMove runs a second time,
  // so it has to bear repetition.
  EndMove();
}

void TAdvCustomToolBar::Move(TShiftState, int X, int Y) {
  if (!FMoving) return;
  bool leave = false;
  if (FState == tsDocked && FAdvDockPanel) {
    TAdvDockPanel* panel = FAdvDockPanel;
    // If the moves below put the toolbar in another row, it has found a place in the panel and the
    // test across the panel is skipped.
    const int row = FRow;
    if (IsHorizontal(FPosition)) {
      // X is relative to the toolbar, so Left is added to get a position in the panel: with Left
      // 50, grab point 5 and X 25, wanted is 70.
      const int before = Left(), wanted = X - FGrabPoint.x + Left();
      SetLeft(wanted);
      // Across the panel the toolbar moves only once the pointer is outside it, by the overshoot:
      // height 30, Top 0 and Y 40 ask for Top 10.
      if (Y > Height()) SetTop(Y - Height() + Top());
      else if (Y < 0) SetTop(Top() + Y);
      // Top is read again after the move. In a panel 30 high with Top back at 0, the toolbar
      // leaves once Y exceeds 56.
      if (Top() != Y && FRow == row) {
        if (Y > Height()) leave = Top() + Y > panel->Height() + kLeaveDistance;
        else if (Y < 0) leave = Top() + Y < -kLeaveDistance;
      }
      // Leaving along the panel is considered only when the toolbar did not get the position it
      // asked for. With a panel 800 wide, wanted must exceed 826.
      if (!leave && Left() != wanted) {
        if (wanted > Width()) leave = wanted > panel->Width() + kLeaveDistance;
        else if (X < 0) leave = X + before < -kLeaveDistance;
      }
    } else {
      // The same steps with the axes swapped: Y runs along a vertical panel and X across it.
      const int before = Top(), wanted = Y - FGrabPoint.y + Top();
      SetTop(wanted);
      if (X > Width()) SetLeft(X - Width() + Left());
      else if (X < 0) SetLeft(Left() + X);
      if (Left() != X && FRow == row) {
        if (X > Width()) leave = Left() + X > panel->Width() + kLeaveDistance;
        else if (X < 0) leave = Left() + X < -kLeaveDistance;
      }
      if (!leave && Top() != wanted) {
        if (wanted > Height()) leave = wanted > panel->Height() + kLeaveDistance;
        else if (Y < 0) leave = Y + before < -kLeaveDistance;
      }
    }
    // The far corners are rounded over the panel's background: repaint them where they are now.
    if (HandleAllocated()) {
      const int w = Width(), h = Height();
      const bool horizontal = IsHorizontal(FPosition);
      const TRect corners[2] = {horizontal ? TRect(w - 2, 0, w, 2) : TRect(0, h - 3, 3, h),
                                horizontal ? TRect(w - 2, h - 2, w, h) : TRect(w - 3, h - 3, w, h)};
      for (const TRect& r : corners) InvalidateRect(Handle(), &r, TRUE);
    }
  } else if (FState == tsFloating && FFloatingWindow) {
    // The window follows the pointer so that the grabbed point stays under it.
    FFloatingWindow->SetBounds(FFloatingWindow->Left() + X - FGrabPoint.x, FFloatingWindow->Top() + Y - FGrabPoint.y,
                               FFloatingWindow->Width(), FFloatingWindow->Height());
  }
  // With floating forbidden, a docked toolbar never gets past the next test, so a drag cannot
  // carry it to another panel either.
  if (!FAllowFloating) leave = false;
  if (!leave && FState != tsFloating) return;
  POINT mouse;
  GetCursorPos(&mouse);
  for (const TDockTarget& t : FDockTargets) {
    // The first matching target in search order wins. The current parent is skipped, as the
    // toolbar is already there.
    if (!t.Rect.Contains(TPoint(mouse.x, mouse.y)) || t.Panel == Parent()) continue;
    const TToolBarState before = FState;
    SetParent(t.Panel);
    if (FState == tsDocked && Parent() == t.Panel) {
      FGrabPoint.x = 1;  // the floating window went with the parent change
      return;
    }
    // The parent change may have altered the state without docking in this panel. Stopping here
    // keeps the code below from acting on that new state.
    if (FState != before) return;
  }
  if (FState != tsFloating) {
    // The point is ignored because UsePoint is false; the window opens at the mouse. The drag goes
    // on, and the next move takes the floating branch.
    SetFloating(0, 0, false);
    // The panel the toolbar left may have shrunk.
    for (TDockTarget& t : FDockTargets) t.Rect = DockTargetRect(t.Panel);
  }
}

// Clearing FMoving lets the mouse handlers work again. The targets hold plain panel pointers and
// screen rectangles taken for this drag, so they are dropped with it.
void TAdvCustomToolBar::EndMove() {
  if (Screen && Screen->GetCursor() == crSizeAll) Screen->SetCursor(crDefault);
  FMoving = false;
  SetKeepHandle(false);
  if (MouseCapture()) SetMouseCapture(false);
  FDockTargets.clear();
}

// ---- floating --------------------------------------------------------------------------------------

void TAdvCustomToolBar::SetFloating(int X, int Y, bool UsePoint) {
  if (OnRibbonParent() || FFloatingWindow || FState == tsFloating) return;
  // Looked up before the parent changes: afterwards the toolbar's parent form is the floating
  // window, which DockRootForm does not accept.
  TCustomForm* ownerForm = DockRootForm();
  auto* w = new TFloatingWindow(FOwnerComponent, 0);
  w->SetBorderIcons(TBorderIcons{});
  w->SetBorderStyle(bsNone);
  w->SetCtl3D(false);
  // Owned by the form's window when it has one; else above every window, where it can be found.
  if (ownerForm && ownerForm->HandleAllocated()) {
    w->SetFormStyle(fsNormal);
    w->SetPopupParent(ownerForm);
  } else {
    w->SetFormStyle(fsStayOnTop);
  }
  w->SetPosition(poDesigned);
  DressFloatingWindow(w, FCurrentToolBarStyler);
  POINT at{X, Y};
  if (!UsePoint) GetCursorPos(&at);
  // Measured while the toolbar is still docked, before the change of parent.
  FDockedThickness = GetSizeAtDock(true);
  UnHideAllControls();
  // Set before SetParent, so code run by the parent change already finds the window here.
  FFloatingWindow = w;
  w->FreeNotification(this);
  SetParent(w);
  w->SetAdvCustomToolBar(this);
  // The size must be set first, since SetBounds below reuses the window's width and height.
  w->SetWindowSize();
  w->SetBounds(at.x, at.y, w->Width(), w->Height());
  // The old form's notification is removed before the new one is registered, which also works when
  // both are the same form.
  if (FOwnerForm) FOwnerForm->RemoveFreeNotification(this);
  FOwnerForm = ownerForm;
  if (FOwnerForm) FOwnerForm->FreeNotification(this);
  if (!GetVisible()) {
    w->Hide();  // a hidden toolbar floats in a hidden window: no empty frame on screen
    // With FShowLater false, FloatTimerTick leaves the window hidden even while the form is
    // visible.
    FShowLater = false;
  } else if (!FOwnerForm || !FOwnerForm->GetVisible() || w->GetVisible()) {
    w->Hide();
    // Hands the showing over to FloatTimerTick, which does it at a tick that finds the form
    // visible.
    FShowLater = true;
  } else {
    w->Show();
  }
  KillFloatTimer();
  // Started after the parent change, on the handle the toolbar has by then.
  FFloatTimer = SetTimer(Handle(), kFloatTimerId, kFloatTimerInterval, nullptr);
}

void TAdvCustomToolBar::SetToolBarFloating(TPoint Point) {
  if (FFloatingWindow || FState == tsFloating) {
    // An already floating toolbar is only moved; its window keeps its size.
    if (FFloatingWindow) FFloatingWindow->SetBounds(Point.x, Point.y, FFloatingWindow->Width(), FFloatingWindow->Height());
    return;
  }
  SetFloating(Point.x, Point.y, true);
}

void TAdvCustomToolBar::SetAdvDockPanel(TAdvDockPanel* Panel) {
  // Null does not undock, and the current panel is not entered again. The docking itself happens
  // through the parent change.
  if (!Panel || Panel == FAdvDockPanel) return;
  SetParent(Panel);
}

void TAdvCustomToolBar::FreeFloatingWindow() {
  TFloatingWindow* w = FFloatingWindow;
  if (!w) return;
  // Cleared first, so a nested call finds null and returns.
  FFloatingWindow = nullptr;
  w->RemoveFreeNotification(this);
  w->SetAdvCustomToolBar(nullptr);
  if (Parent() == w) return;  // still the toolbar's parent: it goes when the toolbar leaves
  // A window already being destroyed must not be deleted a second time.
  if (!w->ComponentState().Contains(csDestroying)) delete w;
}

void TAdvCustomToolBar::KillFloatTimer() {
  // A window's timers end with it, so without a handle there is only the id to forget.
  if (FFloatTimer && HandleAllocated()) KillTimer(Handle(), kFloatTimerId);
  FFloatTimer = 0;
}

// Makes the floating window follow its form's visibility by polling. FShowLater separates a window
// hidden along with its form, which comes back, from one that was closed, which stays hidden.
void TAdvCustomToolBar::FloatTimerTick() {
  if (!FOwnerForm || !FFloatingWindow) return;
  if (!FOwnerForm->GetVisible() && FFloatingWindow->GetVisible()) {
    FFloatingWindow->Hide();
    FShowLater = true;
  } else if (FOwnerForm->GetVisible() && !FFloatingWindow->GetVisible() && FShowLater) {
    FShowLater = false;
    FFloatingWindow->Show();
  }
}

void TAdvCustomToolBar::FloatingWindowFollowsVisibility() {
  // Recorded even when there is no window or the form is hidden; in the latter case FloatTimerTick
  // shows the window later.
  FShowLater = GetVisible();
  if (!FFloatingWindow) return;
  if (!GetVisible()) {
    FFloatingWindow->Hide();
  } else if (FOwnerForm && FOwnerForm->GetVisible()) {
    FShowLater = false;
    FFloatingWindow->Show();
  }
}

void TAdvCustomToolBar::CloseBtnClick() {
  if (FState != tsFloating) return;
  // Docking back replaces closing: the toolbar stays visible and OnClose is not called.
  if (FAutoDockOnClose && FLastDockPanel) {
    SetParent(FLastDockPanel);
    return;
  }
  if (FFloatingWindow) FFloatingWindow->Hide();
  // Cleared so that the next timer tick does not show the closed window again.
  FShowLater = false;
  SetVisible(false);
  if (OnClose) OnClose(this);
}

void TAdvCustomToolBar::SetAllowFloating(bool Value) {
  // A floating toolbar keeps floating allowed.
  FAllowFloating = FState == tsFloating ? true : Value;
}

// A lock asked for while floating is dropped, not kept for the next docking, so it has to be set
// again then.
void TAdvCustomToolBar::SetLocked(bool Value) {
  // A floating toolbar cannot be locked.
  FLocked = FState == tsFloating ? false : Value;
}

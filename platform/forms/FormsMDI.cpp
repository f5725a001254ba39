// The MDI side of forms: the frame's client window, where the children are made, and the frame's
// ways of reaching them (active child, list, cascade, tile, icons, next, previous).
#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/winsys/WinSysControl.h"

namespace {
// Gives null for a null handle, and also when the control found for the window is not a form, so
// callers test one result for both cases.
TCustomForm* FormOf(HWND Window) { return Window ? dynamic_cast<TCustomForm*>(FindControl(Window)) : nullptr; }
}  // namespace

// Finds the frame, has its window made if need be, and returns the client window. Each failure
// raises, so a caller can use the result without a null test.
HWND TCustomForm::MDIParentClient() const {
  // The program's main form is the frame; before there is one, the first frame on the screen.
  TCustomForm* frame = Application ? dynamic_cast<TCustomForm*>(Application->GetMainForm()) : nullptr;
  if (!frame || frame->GetFormStyle() != fsMDIForm) {
    frame = nullptr;
    if (Screen)
      for (int i = Screen->FormCount() - 1; i >= 0 && !frame; --i)
        if (TCustomForm* f = Screen->Forms(i); f != this && f->GetFormStyle() == fsMDIForm) frame = f;
  }
  if (!frame) throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
  // The frame's window may not exist yet, so it is asked for before FClientHandle is read.
  frame->HandleNeeded();
  if (!frame->FClientHandle) throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
  return frame->FClientHandle;
}

// Starts from the whole client rectangle and lets each visible aligned control push one edge
// inwards. In an 800 by 600 area, a top bar of height 30 at 0 and a bottom bar at 580 leave top 30
// and bottom 580, a height of 550.
void TCustomForm::PlaceMDIClient() {
  if (!FClientHandle || !IsWindow(FClientHandle)) return;
  // What the aligned controls leave.
  TRect r = GetClientRect();
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (!c->GetVisible() || c == nullptr) continue;
    switch (c->GetAlign()) {
      case alTop: r.top = std::max<int>(r.top, c->Top() + c->Height()); break;
      case alBottom: r.bottom = std::min<int>(r.bottom, c->Top()); break;
      case alLeft: r.left = std::max<int>(r.left, c->Left() + c->Width()); break;
      case alRight: r.right = std::min<int>(r.right, c->Left()); break;
      default: break;
    }
  }
  // Controls that overlap in a small window could leave right below left; the size then becomes
  // zero instead of negative.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  // HWND_BOTTOM keeps the client beneath the sibling controls.
  SetWindowPos(FClientHandle, HWND_BOTTOM, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE);
}

void TCustomForm::SendMDIMenus() {
  if (!FClientHandle || !IsWindow(FClientHandle)) return;
  auto* menu = dynamic_cast<TMainMenu*>(FMenu);
  auto* windowMenu = dynamic_cast<TMenuItem*>(FWindowMenu);
  // The menu learns that its form has a client now (a menu that lists the children hooks it).
  if (menu && !menu->ComponentState().Contains(csDestroying)) menu->MenuChanged(menu, nullptr, false);
  SendMessage(FClientHandle, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu ? menu->Handle() : nullptr),
              reinterpret_cast<LPARAM>(windowMenu ? windowMenu->Handle() : nullptr));
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
  TScrollingWinControl::AlignControls(AControl, Rect);
  // Runs after the inherited alignment because it reads the positions that alignment has just set.
  PlaceMDIClient();
}

// FClientHandle is cleared last, since MDIChildCount and MDIChildren find nothing without it.
// Counting down keeps the remaining indices valid: with three children, destroying number 2 leaves
// 0 and 1 in place.
void TCustomForm::ReleaseMDIChildren() {
  if (!FClientHandle) return;
  // The children's windows live in the client: their forms let go of them first.
  for (int i = MDIChildCount() - 1; i >= 0; --i)
    if (TCustomForm* child = MDIChildren(i)) child->DestroyHandle();
  FClientHandle = nullptr;
}

void TCustomForm::DestroyWnd() {
  // Must come before the inherited call: destroying the frame's window would take the children's
  // windows with it while their forms still held the handles.
  ReleaseMDIChildren();
  TScrollingWinControl::DestroyWnd();
}

void TCustomForm::MDIActivated(bool Active) {
  if (!Active) {
    if (FActive) {
      FActive = false;
      Deactivate();
    }
    return;
  }
  // Set before the focus moves, because SetFocus sends its messages at once and their handlers may
  // ask whether the form is active.
  FActive = true;
  if (FActiveControl && FActiveControl->CanFocus()) {
    ::SetFocus(FActiveControl->Handle());
  } else {
    // A remembered control that can no longer take the focus is dropped, and SelectFirst chooses
    // afresh.
    FActiveControl = nullptr;
    SelectFirst();
  }
  Activate();
}

TCustomForm* TCustomForm::ActiveMDIChild() const {
  if (FFormStyle != fsMDIForm || !FClientHandle || !IsWindow(FClientHandle)) return nullptr;
  TCustomForm* f = FormOf(reinterpret_cast<HWND>(SendMessage(FClientHandle, WM_MDIGETACTIVE, 0, 0)));
  return f && !f->ComponentState().Contains(csDestroying) ? f : nullptr;
}

TCustomForm* TCustomForm::MDIFrame() const {
  if (FFormStyle != fsMDIChild || !FHandle || !IsWindow(FHandle)) return nullptr;
  // Two steps up: the child's parent is the MDI client, and the client's parent is the frame.
  const HWND client = ::GetParent(FHandle);
  return client ? FormOf(::GetParent(client)) : nullptr;
}

// Probes indices until one gives null; each probe walks the window list from the top again.
int TCustomForm::MDIChildCount() const {
  int n = 0;
  while (MDIChildren(n)) ++n;
  return n;
}

TCustomForm* TCustomForm::MDIChildren(int Index) const {
  if (FFormStyle != fsMDIForm || !FClientHandle || !IsWindow(FClientHandle) || Index < 0) return nullptr;
  for (HWND h = GetWindow(FClientHandle, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    TCustomForm* f = FormOf(h);
    if (!f || f->GetFormStyle() != fsMDIChild || f->ComponentState().Contains(csDestroying)) continue;
    // Index drops only for windows that count as children, so skipped ones leave no gaps. The
    // order is the z-order, so activating a child can change which form an index names.
    if (Index-- == 0) return f;
  }
  return nullptr;
}

void TCustomForm::Cascade() {
  if (FFormStyle == fsMDIForm && FClientHandle) SendMessage(FClientHandle, WM_MDICASCADE, 0, 0);
}

void TCustomForm::Tile() {
  if (FFormStyle == fsMDIForm && FClientHandle)
    SendMessage(FClientHandle, WM_MDITILE, FTileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}

void TCustomForm::ArrangeIcons() {
  if (FFormStyle == fsMDIForm && FClientHandle) SendMessage(FClientHandle, WM_MDIICONARRANGE, 0, 0);
}

void TCustomForm::Next() {
  if (FFormStyle == fsMDIForm && FClientHandle) SendMessage(FClientHandle, WM_MDINEXT, 0, 0);
}

void TCustomForm::Previous() {
  // The nonzero last argument reverses the direction Next takes; the zero before it means starting
  // from the active child.
  if (FFormStyle == fsMDIForm && FClientHandle) SendMessage(FClientHandle, WM_MDINEXT, 0, 1);
}

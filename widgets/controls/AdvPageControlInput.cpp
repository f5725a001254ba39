// The page control's answers to the user: page changes by mouse and keys, accelerators, hover
// and close buttons.
#include <algorithm>
#include <utility>

#include "platform/forms/Forms.h"
#include "widgets/controls/AdvPageControl.h"

bool TAdvPageControl::CanChange() {
  // The page the user is moving to: the tab being selected, the tab under the mouse, or else the
  // next page with a tab in the direction of the keys (Shift: backwards).
  int target = FPendingTarget;
  if (target < 0) {
    if (auto* p = dynamic_cast<TAdvTabSheet*>(TabObject(PendingTab()))) target = p->GetPageIndex();
  }
  if (target < 0 && HandleAllocated()) {
    POINT cursor;
    GetCursorPos(&cursor);
    TPoint p = ScreenToClient(TPoint(cursor.x, cursor.y));
    target = IndexOfTabAtEx(p.x, p.y);
  }
  if (target < 0) {
    TAdvTabSheet* next = FindNextPage(FActivePage, GetKeyState(VK_SHIFT) >= 0, true);
    target = next ? next->GetPageIndex() : -1;
  }
  bool allow = true;
  if (OnCanChange) OnCanChange(this, GetActivePageIndex(), target, allow);
  if (allow) return TCustomTabControl::CanChange();
  if (FMultiLine) EndUpdate();
  return false;
}

void TAdvPageControl::Change() {
  UpdateActivePage();
  TCustomTabControl::Change();
  Invalidate();
}

bool TAdvPageControl::IsOnButton(int PageIndex, int X, int Y) { return CloseButtonRect(PageIndex).Contains(TPoint(X, Y)); }

TRect TAdvPageControl::CloseButtonRect(int PageIndex) {
  if (PageIndex < 0 || PageIndex >= PageCount() || !FPages[PageIndex]->GetShowClose()) return TRect();
  TRect r = TabRectEx(PageIndex);
  if (FTabPosition == tpLeft) {
    int l = r.left + FTabMargin->GetLeftMargin();
    int b = r.bottom - FTabMargin->GetTopMargin();
    if (!FTabBackGroundActive->Empty()) {
      l += 2;
      b += FTabOverlap;
    }
    return TRect(l + 2, b - 13, l + 14, b - 2);
  }
  int l = r.left + FTabMargin->GetLeftMargin();
  int t = r.top + FTabMargin->GetTopMargin();
  return TRect(l + 2, t + 2, l + 14, t + 13);
}

namespace {

// The close button's box and a little around it, where its looks are drawn.
TRect AroundButton(TRect r) {
  InflateRect(&r, 4, 4);
  return r;
}

}  // namespace

void TAdvPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  int active = GetActivePageIndex();
  if (!FTabBorder3D && active >= 0 && FActivePage->GetShowClose() && IsOnButton(active, X, Y)) {
    if (GetDockSite()) {
      // A dock site closes on the press.
      FClosedAtPress = true;
      CloseActivePage();
      return;
    }
    // Only pressed here; the release on the button closes.
    FCloseButtonDown = true;
    if (HandleAllocated()) {
      TRect r = AroundButton(CloseButtonRect(active));
      ::InvalidateRect(FHandle, &r, FALSE);
    }
    return;
  }
  TCustomTabControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetDockSite() || GetStyle() != tsTabs) return;
  int page = IndexOfTabAtEx(X, Y);
  TControl* docked = page >= 0 ? DockClientOf(FPages[page]) : nullptr;
  if (!docked) return;
  if (Shift.Contains(ssDouble)) {
    // Floats where it floated before it docked, or under the mouse at its floating size.
    TRect r = docked->FloatingRect();
    if (r.IsEmpty()) {
      TPoint p = ClientToScreen(TPoint(X, Y));
      r = TRect(p.x, p.y, p.x + docked->GetUndockWidth(), p.y + docked->GetUndockHeight());
    }
    SetMouseCapture(false);
    docked->ManualFloat(r);
    return;
  }
  docked->BeginDrag(false);
}

void TAdvPageControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomTabControl::MouseUp(Button, Shift, X, Y);
  if (std::exchange(FClosedAtPress, false)) return;
  bool wasDown = FCloseButtonDown;
  FCloseButtonDown = false;
  int active = GetActivePageIndex();
  if (wasDown && active >= 0 && HandleAllocated()) {
    TRect r = AroundButton(CloseButtonRect(active));
    ::InvalidateRect(FHandle, &r, FALSE);
  }
  if (Button != mbLeft || FTabBorder3D || active < 0 || !FActivePage->GetShowClose() || !IsOnButton(active, X, Y))
    return;
  CloseActivePage();
}

void TAdvPageControl::CloseActivePage() {
  TAdvTabSheet* page = FActivePage;
  TAdvTabSheet* next = FindNextPage(page, true, true);
  if (!page->CanCloseClick()) return;
  page->CloseButtonClick();
  SetActivePage(next);
  TCustomTabControl::Change();
  Invalidate();
  if (FFreeOnClose) {
    delete page;  // the owner lets go of it in its destructor
  } else {
    if (FClosedTabs->IndexOfObject(page) < 0) {
      FClosedTabs->AddObject(page->Name(), page);
      page->FreeNotification(this);
    }
    page->SetAdvPageControl(nullptr);
  }
  FCloseButtonHot = false;
  Invalidate();
}

void TAdvPageControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomTabControl::MouseMove(Shift, X, Y);
  if (FTabHoverColor == clNone || !HandleAllocated()) return;
  if (FTabBackGround->Empty()) {
    int hot = IndexOfTabAtEx(X, Y);
    if (hot != FHotTab) {
      for (int page : {FHotTab, hot}) {
        if (page < 0) continue;
        TRect r = TabRectEx(page);
        InflateRect(&r, 2, 2);
        ::InvalidateRect(FHandle, &r, FALSE);
      }
      FHotTab = hot;
    }
  }
  int active = GetActivePageIndex();
  if (active < 0 || !FActivePage->GetShowClose()) return;
  bool on = IsOnButton(active, X, Y);
  if (on != FCloseButtonHot) {
    FCloseButtonHot = on;
    TRect r = AroundButton(CloseButtonRect(active));
    ::InvalidateRect(FHandle, &r, FALSE);
  }
}

void TAdvPageControl::Dispatch(TMessage& Message) {
  if (DockMessage(Message)) return;
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* n = reinterpret_cast<NMHDR*>(Message.LParam);
      if (!n) break;
      // A multi-line strip rearranges its rows between the two notices: nothing is drawn meanwhile.
      if (n->code == TCN_SELCHANGING && FMultiLine) BeginUpdate();
      TCustomTabControl::Dispatch(Message);
      if (n->code == TCN_SELCHANGE && FMultiLine) EndUpdate();
      return;
    }
    case CN_DRAWITEM:
      // DrawAllTabs draws every tab; the strip's own drawing of them is answered as done.
      Message.Result = 1;
      return;
    case CM_MOUSELEAVE:
      if (FTabBackGround->Empty() && FHotTab >= 0 && HandleAllocated()) {
        TRect r = TabRectEx(FHotTab);
        InflateRect(&r, 2, 2);
        ::InvalidateRect(FHandle, &r, FALSE);
      }
      FHotTab = -1;
      // Without the mouse held for it, a release outside never comes: the button stops looking pressed.
      if (FCloseButtonHot || FCloseButtonDown) {
        FCloseButtonHot = false;
        FCloseButtonDown = false;
        Invalidate();
      }
      break;
    case CM_DIALOGKEY:
      if (IsPageSwitchKey(Message)) {
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGCHAR:
      for (TAdvTabSheet* p : FPages) {
        if (!p->FTabShowing || !IsAccel(static_cast<Word>(Message.WParam), p->GetCaption())) continue;
        if (!p->GetEnabled() || !CanFocus()) continue;
        Message.Result = 1;
        if (p == FActivePage) return;
        bool allow = true;
        if (OnCanChange) OnCanChange(this, GetActivePageIndex(), p->GetPageIndex(), allow);
        if (!allow) return;
        SetTabIndex(p->GetTabIndex());
        Change();
        return;
      }
      break;
    default: break;
  }
  TCustomTabControl::Dispatch(Message);
}

// Menu bar mode: a toolbar that shows a main menu as buttons, lends each top-level item's sub-items
// to a popup of its own, follows the menu loop to move between menus, runs the keyboard menu loop
// (Alt, Alt+letter, arrows, Escape), merges a second menu by group index and lists MDI children in
// the window menu.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/pager/AdvPage.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"
#include "widgets/toolbar/toolbar/CompactWindow.h"

using namespace advtoolbar;

namespace {
// One dropped menu and one keyboard menu loop at a time, on the one GUI thread.
struct TMenuBarState {
  // Also serves as the sign that a filtered popup is open: while it is set, MenuRedirectHookProc
  // leaves the keyboard to the popup.
  HHOOK FilterHook = nullptr;
  TAdvCustomToolBar* DroppingToolBar = nullptr;
  // A position in the toolbar's whole control list, not among its menu buttons; -1 when nothing is
  // dropped.
  int DroppedButtonIndex = -1;
  // The item last reported by WM_MENUSELECT. The arrow keys are judged by it, since a key message
  // doesn't say where in the menu it lands.
  TMenuItem* SelectedMenuItem = nullptr;
  TPoint LastFilterMousePos;
  // Set when a popup closes by Escape or for a switch to another menu, so that the closing does
  // not end the keyboard menu mode as well.
  bool KeepMenuMode = false;
  bool FirstMenuMessageSeen = false;
  HHOOK RedirectHook = nullptr;
  TAdvCustomToolBar* RedirectToolBar = nullptr;
};
TMenuBarState& G() {
  static TMenuBarState state;
  return state;
}

TControl* At(const TDbgList* L, int I) { return static_cast<TControl*>(L->Get(I)); }

bool HasSubItems(TAdvCustomToolBarButton* B) { return B->GetMenuItem() && B->GetMenuItem()->Count() > 0; }

// Whether Item is Menu or lies anywhere below it.
bool Within(TMenuItem* Item, TMenuItem* Menu) {
  for (TMenuItem* i = Item; i; i = i->Parent())
    if (i == Menu) return true;
  return false;
}

LRESULT MenuFilterHookProc(int Code, WPARAM WParam, LPARAM LParam);
LRESULT MenuRedirectHookProc(int Code, WPARAM WParam, LPARAM LParam);

void InstallMenuFilterHook() {
  G().KeepMenuMode = false;
  POINT p;
  GetCursorPos(&p);
  // Starting from the present cursor position keeps a mouse message without real movement from
  // switching menus right after the popup opens.
  G().LastFilterMousePos = TPoint(p.x, p.y);
  if (!G().FilterHook) G().FilterHook = SetWindowsHookEx(WH_MSGFILTER, &MenuFilterHookProc, nullptr, GetCurrentThreadId());
}

void RemoveMenuFilterHook() {
  if (G().FilterHook) UnhookWindowsHookEx(G().FilterHook);
  G().FilterHook = nullptr;
  // Everything about the drop is reset except KeepMenuMode: CheckMenuDropdown reads it after this
  // call to decide whether the button stays hot.
  G().SelectedMenuItem = nullptr;
  G().DroppingToolBar = nullptr;
  G().DroppedButtonIndex = -1;
  G().FirstMenuMessageSeen = false;
}

void InstallMenuRedirectHook() {
  // A WH_GETMESSAGE hook sees each message as it is taken from the thread's queue and may change
  // it before it is dispatched; the redirection of keys rests on that.
  if (!G().RedirectHook)
    G().RedirectHook = SetWindowsHookEx(WH_GETMESSAGE, &MenuRedirectHookProc, nullptr, GetCurrentThreadId());
}

void RemoveMenuRedirectHook() {
  if (G().RedirectHook) UnhookWindowsHookEx(G().RedirectHook);
  G().RedirectHook = nullptr;
  G().RedirectToolBar = nullptr;
}

// The next visible, enabled toolbar button from the dropped one, wrapping at both ends; none when the
// walk comes back to it.
TAdvCustomToolBarButton* FindNextMenuButton(bool Forward) {
  TAdvCustomToolBar* bar = G().DroppingToolBar;
  if (!bar) return nullptr;
  const TDbgList* list = bar->ControlList();
  const int n = list->Count(), from = G().DroppedButtonIndex;
  if (n == 0 || from < 0) return nullptr;
  // Stopping below n leaves out the dropped button itself.
  for (int step = 1; step < n; ++step) {
    // Adding n before the second remainder keeps the index positive: with 5 controls, one step
    // back from 0 gives -1, then 4.
    const int i = ((from + (Forward ? step : -step)) % n + n) % n;
    auto* b = dynamic_cast<TAdvCustomToolBarButton*>(At(list, i));
    if (b && b->GetVisible() && b->GetEnabled()) return b;
  }
  return nullptr;
}

LRESULT MenuFilterHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  auto* msg = reinterpret_cast<MSG*>(LParam);
  // A right-to-left menu opens its submenus leftwards: the arrows swap their meaning.
  if (msg && msg->message == WM_KEYDOWN && G().SelectedMenuItem) {
    TMenu* owner = G().SelectedMenuItem->GetParentMenu();
    if (owner && owner->IsRightToLeft()) {
      // The key is changed in the message itself, before the other hooks and the menu read it, so
      // they all see the swapped arrow.
      if (msg->wParam == VK_LEFT) msg->wParam = VK_RIGHT;
      else if (msg->wParam == VK_RIGHT) msg->wParam = VK_LEFT;
    }
  }
  const LRESULT next = CallNextHookEx(G().FilterHook, Code, WParam, LParam);
  // A non-zero answer from another hook means the message is already used up, and codes other than
  // MSGF_MENU do not come from a menu.
  if (next != 0 || Code != MSGF_MENU || !msg) return next;
  if (!G().FirstMenuMessageSeen) {
    // The popup opens with its first item selected.
    G().FirstMenuMessageSeen = true;
    PostMessage(msg->hwnd, WM_KEYDOWN, VK_DOWN, 0);
  }
  TAdvCustomToolBar* bar = G().DroppingToolBar;
  TControl* target = nullptr;
  bool byMouse = false;
  switch (msg->message) {
    case WM_KEYDOWN:
      if (msg->wParam == VK_RETURN && bar) bar->SetMenuChosen(true);
      // Escape closes the popup but leaves the bar in keyboard mode; without this mark the closing
      // notice handled below would cancel it.
      if (msg->wParam == VK_ESCAPE) G().KeepMenuMode = true;
      if (TMenuItem* sel = G().SelectedMenuItem) {
        // On an item with sub-items, Right is left to the menu, which opens them; only an item
        // without any moves on to the next button.
        if (msg->wParam == VK_RIGHT && sel->Count() == 0) target = FindNextMenuButton(true);
        // A first-level item of the popup: Left goes to the menu before.
        else if (msg->wParam == VK_LEFT && bar && bar->ShownPopup() && sel->Parent() == bar->ShownPopup()->Items())
          target = FindNextMenuButton(false);
      }
      break;
    case WM_SYSKEYDOWN:
      if (msg->wParam == VK_MENU && bar) bar->CancelMenu();
      return next;
    case WM_MENUSELECT:
      // Flags of 0xFFFF with a null menu handle are how Windows reports that the menu has closed.
      if (HIWORD(msg->wParam) == 0xFFFF && msg->lParam == 0) {
        if (!G().KeepMenuMode && bar) bar->CancelMenu();
        return next;
      }
      G().KeepMenuMode = false;
      G().SelectedMenuItem = nullptr;
      if (bar && bar->ShownPopup()) {
        const UINT flags = HIWORD(msg->wParam);
        if (flags & MF_POPUP) {
          // For an item that opens a submenu the low word is its position, not a command id, so
          // the item is found through the submenu's handle instead.
          HMENU sub = GetSubMenu(reinterpret_cast<HMENU>(msg->lParam), LOWORD(msg->wParam));
          G().SelectedMenuItem = bar->ShownPopup()->FindItem(reinterpret_cast<UINT_PTR>(sub), fkHandle);
        } else {
          G().SelectedMenuItem = bar->ShownPopup()->FindItem(LOWORD(msg->wParam), fkCommand);
        }
      }
      return next;
    case WM_MOUSEMOVE: {
      POINT p = msg->pt;
      const TPoint at(p.x, p.y);
      // Move messages can arrive without movement. Ignoring those keeps a resting pointer from
      // undoing a switch made with the arrow keys.
      if (at != G().LastFilterMousePos) {
        target = FindDragTarget(at, false);
        G().LastFilterMousePos = at;
        byMouse = true;
      }
      break;
    }
    default: break;
  }
  auto* button = dynamic_cast<TAdvCustomToolBarButton*>(target);
  if (bar && button && button->IsMenuButton() && button->GetAdvToolBar() == bar &&
      bar->IndexOfToolBarControl(button) != G().DroppedButtonIndex && button->Parent() &&
      button->Parent()->HandleAllocated()) {
    // ClickButton ends the open popup, and the closing notice that follows would otherwise cancel
    // the menu mode in the middle of the switch.
    G().KeepMenuMode = true;
    // Closing a popup also moves the mouse capture, which MenuMessage would otherwise take as a
    // reason to cancel.
    bar->SetCaptureChangeCancels(false);
    bar->ClickButton(button, byMouse);
    return 1;  // the popup is closing: the key or move is spent on the switch
  }
  return next;
}

LRESULT MenuRedirectHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  // Copied first, because the WM_COMMAND case below removes the hook and clears the field before
  // the final CallNextHookEx.
  const HHOOK self = G().RedirectHook;
  auto* msg = reinterpret_cast<MSG*>(LParam);
  if (Code == HC_ACTION && msg) {
    TAdvCustomToolBar* bar = G().RedirectToolBar;
    switch (msg->message) {
      case CM_DEACTIVATE:
        if (bar) bar->CancelMenu();
        break;
      case WM_COMMAND: RemoveMenuRedirectHook(); break;
      // Keys are posted to the focused window, which stays where it was in the keyboard loop;
      // changing the message's window brings them to MenuKeyDown.
      case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
        // No popup open: the bar takes the keyboard.
        if (!G().FilterHook && bar && bar->HandleAllocated()) msg->hwnd = bar->Handle();
        break;
      default: break;
    }
  }
  return CallNextHookEx(self, Code, WParam, LParam);
}

// Gives the lent sub-items back however the drop ends.
struct TLendGuard {
  TAdvCustomToolBar* Bar;
  // Runs on a normal return, an early return and an exception alike. ClearTempMenu does no harm
  // when nothing is lent.
  ~TLendGuard() { Bar->ClearTempMenu(); }
};
}  // namespace

namespace advtoolbar {
bool MenuFilterHookInstalled() { return G().FilterHook != nullptr; }
bool MenuRedirectHookInstalled() { return G().RedirectHook != nullptr; }
}  // namespace advtoolbar

// ---- the menu's buttons ----------------------------------------------------------------------------

TAdvToolBarMenuButton* TAdvCustomToolBar::NewMenuButton(TMenuItem* Item) {
  auto* b = new TAdvToolBarMenuButton(this);
  try {
    b->SetGrouped(true);
    b->SetParent(this);
    b->SetShowCaption(true);
    b->SetMenuItem(Item);
    b->SetAutoSize(true);
  } catch (...) {
    // A button that failed halfway is taken down again, so that no unfinished one stays on the
    // bar.
    delete b;
    throw;
  }
  return b;
}

void TAdvCustomToolBar::FreeMenuButtons(const std::function<bool(TAdvCustomToolBarButton*)>& Which) {
  // Walks from the end because deleting a button shortens the list. The check inside covers a
  // deletion that takes more than one entry away.
  for (int i = FControlList->Count() - 1; i >= 0; --i) {
    if (i >= FControlList->Count()) continue;
    auto* b = dynamic_cast<TAdvToolBarMenuButton*>(At(FControlList.get(), i));
    if (b && Which(b)) delete b;
  }
}

void TAdvCustomToolBar::SetMenu(TMainMenu* Value) {
  // Setting the same menu does nothing, which is why UpdateMenu and OnMainMenuChange pass null
  // first to force a rebuild.
  if (FMenu == Value) return;
  if (ControlStyle().Contains(csAcceptsControls)) {
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csMenuEvents});
    // An existing window is recreated so that it follows the new control style.
    if (HandleAllocated()) RecreateWnd();
  }
  if (FMenu) {
    // Rebuilt while a sub-menu is lent: the items go home before their buttons do.
    ClearTempMenu();
    // This includes own buttons that currently carry a merged item; buttons added just for merged
    // items are not marked as created for the menu and stay.
    FreeMenuButtons([](TAdvCustomToolBarButton* b) { return b->CreatedForMenu(); });
    FMenu->RemoveFreeNotification(this);
    if (Designing() && FMenu->OnChange) FMenu->OnChange = nullptr;
  }
  FMenu = Value;
  if (!FMenu) return;
  FMenu->FreeNotification(this);
  FMenu->GetHandle();
  if (Designing())
    FMenu->OnChange = [this](TObject* s, TMenuItem* src, bool rebuild) { OnMainMenuChange(s, src, rebuild); };
  // A menu still without images during loading must not wipe out the image list the toolbar
  // already has.
  if (!(Loading() && !FMenu->GetImages())) FImages = FMenu->GetImages();
  // The list OnMainMenuChange compares with to notice that the menu was given other images.
  if (Designing()) FDesignImages = FMenu->GetImages();
  TMenuItem* items = FMenu->Items();
  for (int i = 0; i < items->Count(); ++i) NewMenuButton(items->Items(i))->SetCreatedForMenu(true);
  // The k-th button made for the menu, in control-list order, carries the k-th item.
  int k = 0;
  for (int i = 0; i < FControlList->Count() && k < items->Count(); ++i) {
    auto* b = dynamic_cast<TAdvCustomToolBarButton*>(At(FControlList.get(), i));
    if (b && b->CreatedForMenu()) b->SetMenuItem(items->Items(k++));
  }
}

void TAdvCustomToolBar::UpdateMenu() {
  if (!FMenu) return;
  FMenu->GetHandle();
  TMenuItem* items = FMenu->Items();
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    TAdvCustomToolBarButton* shown = nullptr;
    for (int j = 0; j < FControlList->Count() && !shown; ++j) {
      auto* b = dynamic_cast<TAdvToolBarMenuButton*>(At(FControlList.get(), j));
      if (b && b->CreatedForMenu() && b->GetMenuItem() == item) shown = b;
    }
    if (!shown) {
      TMainMenu* m = FMenu;
      // The menu is kept in m because this call clears FMenu. One top-level item without a button
      // is enough to rebuild them all.
      SetMenu(nullptr);
      SetMenu(m);
      return;
    }
    shown->SetMenuItem(item);
  }
}

int TAdvCustomToolBar::GetMenuItemCount() const {
  if (!FMenu) return 0;
  // Counts the items of all levels without the root: two top-level items with 3 and 2 sub-items
  // give 2 + 3 + 2 = 7. It is held in a std::function so that it can call itself.
  std::function<int(TMenuItem*)> count = [&](TMenuItem* m) {
    int n = 0;
    for (int i = 0; i < m->Count(); ++i) n += 1 + count(m->Items(i));
    return n;
  };
  return count(FMenu->Items());
}

void TAdvCustomToolBar::OnMainMenuChange(TObject*, TMenuItem* Source, bool) {
  if (!Designing() || !FMenu) return;
  if (FMenuChangeSkip > 0) {
    --FMenuChangeSkip;
    return;
  }
  TAdvCustomToolBarButton* shown = nullptr;
  // Only items directly under the menu's root have buttons on the bar; a change deeper down needs
  // no new button.
  const bool topLevel = Source && Source->Parent() == FMenu->Items();
  if (topLevel)
    for (int j = 0; j < FControlList->Count() && !shown; ++j) {
      auto* b = dynamic_cast<TAdvToolBarMenuButton*>(At(FControlList.get(), j));
      if (b && b->CreatedForMenu() && b->GetMenuItem() == Source) shown = b;
    }
  if (shown) shown->SetMenuItem(Source);
  // A changed image list is expected to bring one notice per item. With 7 items this notice is
  // handled and the next 6 are dropped at the top.
  if (FMenu->GetImages() != FDesignImages) FMenuChangeSkip = GetMenuItemCount() - 1;
  if (!Source || (topLevel && !shown)) {
    TMainMenu* m = FMenu;
    SetMenu(nullptr);
    SetMenu(m);
  }
}

// ---- merging ---------------------------------------------------------------------------------------

void TAdvCustomToolBar::MergeMenu(TMainMenu* Menu) {
  if (Menu && FMenu) {
    if (Menu == FMergedMenu || FMergedMenu == FMenu) return;
    if (FMergedMenu) {
      // The earlier merge is undone first, so that the new menu is matched against the toolbar's
      // own items and not against borrowed places.
      DeleteMergedMenuItems();
      FMergedMenu->RemoveFreeNotification(this);
      FMergedMenu = nullptr;
    }
    FMergedMenu = Menu;
    AddMergedMenuItems();
    FMergedMenu->FreeNotification(this);
    return;
  }
  // Reached with a null Menu or when the toolbar has no menu of its own: in both cases whatever is
  // merged is taken out.
  DeleteMergedMenuItems();
  if (FMergedMenu) FMergedMenu->RemoveFreeNotification(this);
  FMergedMenu = nullptr;
}

void TAdvCustomToolBar::UnmergeMenu(TMainMenu* Menu) {
  if (Menu && Menu == FMergedMenu) MergeMenu(nullptr);
}

void TAdvCustomToolBar::AddMergedMenuItems() {
  if (!FMergedMenu) return;
  // A replaced button carries the merged item and so still has the same group index. Without this
  // list a second item of that group would take the same button.
  std::vector<TAdvCustomToolBarButton*> taken;
  TMenuItem* items = FMergedMenu->Items();
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* t = items->Items(i);
    TAdvCustomToolBarButton* replaced = nullptr;
    // Group 0 replaces nothing and gets a new button. If the bar has one button of group 1 and the
    // merged menu two items of group 1, the first item takes that button over and the second gets
    // one of its own.
    if (t->GetGroupIndex() != 0)
      for (int j = 0; j < FControlList->Count() && !replaced; ++j) {
        auto* b = dynamic_cast<TAdvToolBarMenuButton*>(At(FControlList.get(), j));
        if (b && b->CreatedForMenu() && b->GetMenuItem() && b->GetMenuItem()->GetGroupIndex() == t->GetGroupIndex() &&
            std::find(taken.begin(), taken.end(), b) == taken.end())
          replaced = b;
      }
    if (replaced) {
      taken.push_back(replaced);
      replaced->SetMenuItem(t);
      // The mark by which DeleteMergedMenuItems finds the button again, whether it was taken over
      // or newly made.
      replaced->SetMergeMark(1);
    } else {
      NewMenuButton(t)->SetMergeMark(1);
    }
  }
}

void TAdvCustomToolBar::DeleteMergedMenuItems() {
  ClearTempMenu();
  // Buttons that were taken over go too, which leaves some of the toolbar's own items without a
  // button. UpdateMenu notices that and builds the whole bar again.
  FreeMenuButtons([](TAdvCustomToolBarButton* b) { return b->MergeMark() == 1; });
  UpdateMenu();
}

// ---- the window list -------------------------------------------------------------------------------

TCustomForm* TAdvCustomToolBar::GetMyParentForm() const {
  // The search starts at the dock panel, or at the last one when the toolbar is on none, so a
  // toolbar off its panel still finds the form it belongs to. The first form on the way up is
  // taken.
  TWinControl* start = FAdvDockPanel ? static_cast<TWinControl*>(FAdvDockPanel)
                       : FLastDockPanel ? static_cast<TWinControl*>(FLastDockPanel)
                                        : Parent();
  for (TWinControl* w = start; w; w = w->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(w)) return f;
  return nullptr;
}

void TAdvCustomToolBar::AddMDIChildMenu(TCustomForm* Form, const AnsiString& Caption) {
  TCustomForm* parent = GetMyParentForm();
  if (!parent || !parent->GetWindowMenu() || !FMenu || !Form) return;
  // Only the list is filled here; the menu items are made by AddWindowListItems each time the
  // window menu is dropped.
  FMDIChildList->AddObject(Caption.empty() ? Form->GetCaption() : Caption, Form);
}

void TAdvCustomToolBar::RemoveMDIChildMenu(TCustomForm* Form, const AnsiString& Caption) {
  if (!Form) return;
  const AnsiString name = AnsiUpperCase(Caption.empty() ? Form->GetCaption() : Caption);
  for (int i = 0; i < FMDIChildList->Count(); ++i)
    if (AnsiUpperCase(FMDIChildList->Strings(i)) == name && FMDIChildList->Objects(i) == Form) {
      FMDIChildList->Delete(i);
      return;
    }
}

void TAdvCustomToolBar::RemoveAllMDIChildMenu() { FMDIChildList->Clear(); }

void TAdvCustomToolBar::AddWindowListItems() {
  TCustomForm* form = GetMyParentForm();
  auto* windowMenu = form ? dynamic_cast<TMenuItem*>(form->GetWindowMenu()) : nullptr;
  // The list is added only when the window menu is the dropped item or lies below it; other menus
  // drop without it.
  if (!windowMenu || !FBorrowedItem || !Within(windowMenu, FBorrowedItem)) return;
  TCustomForm* active = form->ActiveMDIChild();
  for (int i = 0; i < FMDIChildList->Count(); ++i) {
    auto* item = new TMenuItem(this);
    item->SetCaption(FMDIChildList->Strings(i));
    // The index into FMDIChildList, from which OnMDIChildMenuClick finds the form.
    item->SetTag(i);
    item->OnClick = [this](TObject* s) { OnMDIChildMenuClick(s); };
    item->SetRadioItem(true);
    item->SetChecked(active && static_cast<TObject*>(FMDIChildList->Objects(i)) == active);
    windowMenu->Add(item);
    // Remembered so that ClearTempMenu can tell these items from the menu's own and delete only
    // them.
    FWindowListItems->Add(item);
  }
}

void TAdvCustomToolBar::OnMDIChildMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  // The list may have become shorter since the item was made, so the index is checked again.
  if (!item || item->GetTag() < 0 || item->GetTag() >= FMDIChildList->Count() || !GetMyParentForm()) return;
  auto* f = dynamic_cast<TCustomForm*>(static_cast<TObject*>(FMDIChildList->Objects(item->GetTag())));
  if (!f) return;
  f->SetFocus();
  // A minimised child chosen from the list comes back to its place, as the frame's own list does.
  if (f->GetWindowState() == wsMinimized) f->SetWindowState(wsNormal);
}

// ---- dropping a menu -------------------------------------------------------------------------------

TAdvPopupMenu* TAdvCustomToolBar::NewTempPopup(TMenuItem* Item) {
  auto* popup = new TAdvPopupMenu(this);
  // The popup stands in for part of another menu, so it takes over that menu's reading direction
  // and images, and the item's help context.
  TMenu* parentMenu = Item->GetParentMenu();
  if (parentMenu) popup->SetBiDiMode(parentMenu->GetBiDiMode());
  popup->SetHelpContext(Item->GetHelpContext());
  popup->SetTrackButton(tbLeftButton);
  if (parentMenu) popup->SetImages(parentMenu->GetImages());
  if (auto* adv = dynamic_cast<TAdvMainMenu*>(parentMenu)) popup->SetDisabledImages(adv->GetDisabledImages());
  return popup;
}

void TAdvCustomToolBar::ReturnBorrowedItems() {
  TMenuItem* home = FBorrowedItem;
  TMenuItem* lent = FTempPopup->Items();
  // Taking the last item first and inserting each at the front keeps the order: from A, B, C, C
  // goes home first, then B before it, then A. Both the popup and its home item must exist, which
  // the callers check.
  for (int i = lent->Count() - 1; i >= 0; --i) {
    TMenuItem* it = lent->Items(i);
    lent->Remove(it);
    home->Insert(0, it);
  }
}

void TAdvCustomToolBar::ClearTempMenu() {
  // Whenever the temporary popup exists its items go home, whatever else was lost meanwhile; a popup
  // still on screen is closed first and freed once its loop has returned.
  if (FTempPopup && FBorrowedItem) {
    if (FTempPopupShowing) EndMenu();
    ReturnBorrowedItems();
    FBorrowedItem = nullptr;
    FDroppedButton = nullptr;
  }
  // While the popup's loop runs, the object is still in use, so it stays. The guard in
  // CheckMenuDropdown calls this method again once the loop has returned.
  if (FTempPopup && !FTempPopupShowing) {
    if (FShownPopup == FTempPopup) FShownPopup = nullptr;
    delete std::exchange(FTempPopup, nullptr);
  }
  TCustomForm* form = GetMyParentForm();
  if (auto* windowMenu = form ? dynamic_cast<TMenuItem*>(form->GetWindowMenu()) : nullptr) {
    // Comes after the return of the lent items, because the window list entries may have been
    // among them and are looked for in the window menu itself.
    for (int i = windowMenu->Count() - 1; i >= 0; --i) {
      TMenuItem* it = windowMenu->Items(i);
      if (FWindowListItems->IndexOf(it) >= 0) delete it;
    }
  }
  FWindowListItems->Clear();
}

int TAdvCustomToolBar::PopupWidth(TAdvPopupMenu* Popup) {
  TMenuItem* items = Popup->Items();
  if (items->Count() == 0) return 0;
  TMenuItem* widest = nullptr;
  int best = -1;
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* it = items->Items(i);
    // The widths of caption and shortcut together serve only to pick the widest item; the popup's
    // actual width is asked for below.
    const int w = Canvas()->TextWidth(it->GetCaption()) + Canvas()->TextWidth(ShortCutToText(it->GetShortCut()));
    if (w > best) {
      best = w;
      widest = it;
    }
  }
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_MENU;
  mis.itemID = widest->Command();
  // Starting values: if nobody answers the measure message, this 10 is what the method returns.
  mis.itemWidth = 10;
  mis.itemHeight = 10;
  SendMessage(PopupListWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  return static_cast<int>(mis.itemWidth);
}

TPoint TAdvCustomToolBar::PopupPoint(TAdvCustomToolBarButton* Button, TAdvPopupMenu* Popup) {
  TPoint p;
  switch (FPosition) {
    case daTop: case daBottom: {
      p = Button->ClientToScreen(TPoint(0, Button->ClientHeight()));
      // A right-to-left popup hangs from the button's right edge.
      if (Popup->IsRightToLeft()) p.x += Button->Width();
      const int count = Popup->Items()->Count();
      MONITORINFO info{};
      info.cbSize = sizeof(info);
      GetMonitorInfo(MonitorFromPoint(POINT(p.x, p.y), MONITOR_DEFAULTTONEAREST), &info);
      // An estimate from the system's menu row height, as the popup has not been laid out yet.
      const int menuHeight = GetSystemMetrics(SM_CYMENU) * count;
      // On a monitor 1080 high, 12 rows of 20 make 240; from y = 900 that reaches 1150 with the
      // margin, so the popup goes above. With a button 24 high it starts at 900 - 268 = 632.
      if (info.rcMonitor.Height() < menuHeight + p.y + 10) p.y -= menuHeight + Button->Height() + 4;
      break;
    }
    case daRight:
      p = Button->ClientToScreen(TPoint(0, 1));
      // On a bar at the right side the popup opens to the left, so its width must be known before
      // it is shown.
      p.x -= PopupWidth(Popup);
      break;
    case daLeft: p = Button->ClientToScreen(TPoint(Button->ClientWidth(), 1)); break;
  }
  return p;
}

bool TAdvCustomToolBar::CheckMenuDropdown(TAdvCustomToolBarButton* Button) {
  if (!Button) return false;
  // Opening a popup takes the mouse capture away; until DropDownClosed sets this again, that must
  // not count as a cancel.
  FCaptureChangeCancels = false;
  // Declared outside the try block, so the items are given back after the catch block has run as
  // well.
  TLendGuard lendGuard{this};
  bool filtered = false;
  try {
    // A drop-down menu of the button's own comes first and is shown as it is; nothing is lent for
    // it.
    if (TAdvPopupMenu* own = Button->GetDropDownMenu()) {
      FShownPopup = own;
    } else if (TMenuItem* item = Button->GetMenuItem()) {
      item->Click();  // the application may fill the sub-items here
      // There is one temporary popup at a time, so items lent for an earlier drop go home before
      // the next popup is made.
      ClearTempMenu();
      FTempPopup = NewTempPopup(item);
      FShownPopup = FTempPopup;
      FBorrowedItem = item;
      FDroppedButton = Button;
      // Must come before the loop below: entries added to the dropped item itself are then lent
      // along with the rest. It also relies on FBorrowedItem being set already.
      AddWindowListItems();
      for (int i = item->Count() - 1; i >= 0; --i) {
        TMenuItem* sub = item->Items(i);
        item->Remove(sub);
        FTempPopup->Items()->Insert(0, sub);
      }
    } else {
      // Even with nothing to show, the closing notice is posted, so that DropDownClosed resets the
      // state and performs a waiting switch.
      PostMessage(Handle(), CN_DROPDOWNCLOSED, 0, 0);
      return false;
    }
    SendCancelMode(this, this);
    TAdvPopupMenu* popup = FShownPopup;
    popup->SetPopupComponent(this);
    const bool hasItems = popup->Items()->Count() > 0;
    filtered = hasItems && FMenu;
    if (filtered) {
      // The hook procedure reads the toolbar and the index, so both are set before the hook goes
      // in.
      G().DroppedButtonIndex = IndexOfToolBarControl(Button);
      G().DroppingToolBar = this;
      InstallMenuFilterHook();
    }
    SetButtonHot(-1);
    const TPoint at = PopupPoint(Button, popup);
    FPopupOpen = true;
    if (FCurrentToolBarStyler) popup->SetMenuStyler(FCurrentToolBarStyler->CurrentMenuStyler());
    // ForgetMenuReferences clears this field if the button is destroyed while the popup is open.
    // That is how the code after the popup learns that Button is no longer valid.
    FDropping = Button;
    if (filtered || (hasItems && !FMenu)) {
      Button->SetMenuShown(true);
      FTempPopupShowing = popup == FTempPopup;
      // Returns only once the popup has closed; the hook, ClickButton and even a rebuild of the
      // menu may have run in between.
      popup->Popup(at.x, at.y);
      FTempPopupShowing = false;
      // The button may have gone with a menu rebuilt while the popup was open.
      Button = std::exchange(FDropping, nullptr);
      FDisplayedButton = Button;
    }
    FDropping = nullptr;
    if (filtered) RemoveMenuFilterHook();
    if (Button) {
      FDroppedButton = Button;
      Button->OnDropDownHide();
      // After Escape or a switch the button keeps its mark and the arrows go on from there.
      if (G().KeepMenuMode && FMenuMode) SetButtonHot(Button);
      UpControlInRUL(Button);
    }
  } catch (...) {
    // With this flag left on, ClearTempMenu would take the popup for still open and not free it.
    FTempPopupShowing = false;
    FDropping = nullptr;
    FPopupOpen = false;
    if (filtered) RemoveMenuFilterHook();
    if (HandleAllocated()) PostMessage(Handle(), CN_DROPDOWNCLOSED, 0, 0);
    throw;
  }
  // Posted, not called, so DropDownClosed runs after this method has returned and the guard has
  // given the items back.
  PostMessage(Handle(), CN_DROPDOWNCLOSED, 0, 0);
  return true;
}

void TAdvCustomToolBar::DropDownClosed() {
  TAdvCustomToolBarButton* b = FDisplayedButton;
  ClearTempMenu();
  // A popup closed by ClickButton for a switch skips this part, since no press on the button
  // itself closed it.
  if (b && Parent() && FMenu && !b->ClickedByToolBar()) {
    POINT cursor;
    GetCursorPos(&cursor);
    // The high bit tells whether the mouse button is down at this moment.
    const bool held = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (held && FindDragTarget(TPoint(cursor.x, cursor.y), true) == b && Parent()->HandleAllocated()) {
      // Closed by a press on its own button that is still held: that press must not open it again
      // (one already released has passed and would leave the mark on the next press).
      b->SetMenuClosing(true);
      const TPoint at(b->Left() + 1, b->Top() + 1);
      PostMessage(Parent()->Handle(), WM_LBUTTONUP, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
  }
  FPopupOpen = false;
  if (b) {
    b->SetMenuShown(false);
    b->Invalidate();
  }
  if (FDroppedButton) FDroppedButton->Invalidate();
  FCaptureChangeCancels = true;
  // Comes last: it may open the next popup at once, and the resets above would then hit that one.
  DropPending();
}

// The switch to another menu, once the popup before it has closed.
void TAdvCustomToolBar::DropPending() {
  // Taken out before the drop, so that the closing of the next popup does not open the same menu
  // again.
  if (TAdvCustomToolBarButton* b = std::exchange(FPendingDropButton, nullptr)) {
    b->SetClickedByToolBar(false);
    if (FMenuMode) SetButtonHot(b);
    b->DoDropDown();
  }
}

// Nothing is opened here. The button is noted and the current popup told to end; its closing
// notice then leads through DropDownClosed to DropPending, which drops the noted menu.
void TAdvCustomToolBar::ClickButton(TAdvCustomToolBarButton* Button, bool ByMouse) {
  FCaptureChangeCancels = false;
  FDisplayedButton = nullptr;
  Button->SetClickedByToolBar(true);
  const bool drops = HasSubItems(Button) || (ByMouse && Button->GetDropDownMenu());
  if (drops) {
    FPendingDropButton = Button;
  } else {
    Button->SetClickedByToolBar(false);
    FPendingMenuButton = Button;
    // By keyboard, a button without a menu becomes hot only when the timer fires, which gives the
    // old popup time to leave its loop.
    if (!ByMouse) FMenuItemTimer->SetEnabled(true);
  }
  EndMenu();
  if (!drops && ByMouse) {
    // The pointer is on it: it only becomes hot, its command does not run.
    FPendingMenuButton = nullptr;
    SetButtonHot(Button);
  }
}

void TAdvCustomToolBar::MenuItemTimerOnTime(TObject*) {
  FMenuItemTimer->SetEnabled(false);
  TAdvCustomToolBarButton* b = std::exchange(FPendingMenuButton, nullptr);
  if (!b) return;
  // If the keyboard loop survived the closing, moving the mark is enough; otherwise a new loop
  // starts, and InitMenu takes the button from FHotAfterInit.
  if (FMenuLoopActive) {
    SetButtonHot(b);
    return;
  }
  FHotAfterInit = b;
  TrackMenu(nullptr);
}

// ---- keyboard menu loop ----------------------------------------------------------------------------

void TAdvCustomToolBar::InitMenu(TAdvCustomToolBarButton* Button) {
  // Set before the hook is installed, as the hook procedure sends the keys to this toolbar.
  G().RedirectToolBar = this;
  SetMouseCapture(true);
  FMenuMode = true;
  InstallMenuRedirectHook();
  if (Button) {
    SetButtonHot(IndexOfMenuButton(Button));
    Button->DoDropDown();
  } else {
    SetButtonHot(0);
    // The first button is marked above; one left by MenuItemTimerOnTime then takes the mark over.
    if (TAdvCustomToolBarButton* b = std::exchange(FHotAfterInit, nullptr)) SetButtonHot(b);
    FCaptureChangeCancels = true;
  }
}

bool TAdvCustomToolBar::TrackMenu(TAdvCustomToolBarButton* Button) {
  // Loops are not nested: when one is running, a button is passed to ClickButton and a call
  // without a button is refused.
  if (FMenuLoopActive) {
    if (!Button) return false;
    ClickButton(Button, false);
    return true;
  }
  FMenuChosen = false;
  struct TEnd {
    TAdvCustomToolBar* Bar;
    // Capture, hook and hot mark are released however the loop is left, an exception included.
    ~TEnd() { Bar->CancelMenu(); }
  } end{this};
  // Active before the first drop, so that a popup closing on a chosen item ends the loop too.
  FMenuLoopActive = FMenu != nullptr;
  InitMenu(Button);
  // The method stays here and handles the application's messages itself until CancelMenu clears
  // the flag or the application ends.
  while (FMenuLoopActive) {
    Application->HandleMessage();
    if (Application->Terminated()) FMenuLoopActive = false;
  }
  return FMenuChosen;
}

void TAdvCustomToolBar::CancelMenu() {
  if (FMenuLoopActive || FMenuMode) {
    // Another toolbar may have taken the redirection over since, and its hook must stay.
    if (G().RedirectToolBar == this) RemoveMenuRedirectHook();
    // Giving up the capture brings WM_CAPTURECHANGED, which may lead back into this method. The
    // steps can be repeated: the hook is already gone and the capture no longer held.
    if (MouseCapture()) SetMouseCapture(false);
    FMenuMode = false;
  }
  FMenuLoopActive = false;
  FCaptureChangeCancels = false;
  SetButtonHot(-1);
}

bool TAdvCustomToolBar::IsShortCut(Word Key, TShiftState Shift) { return FMenu && FMenu->IsShortCut(Key, Shift); }

TControl* TAdvCustomToolBar::FindButtonFromAccel(Word Key) const {
  for (int i = 0; i < FControlList->Count(); ++i) {
    auto* b = dynamic_cast<TAdvCustomToolBarButton*>(At(FControlList.get(), i));
    if (b && b->GetVisible() && b->GetEnabled() && IsAccel(Key, b->GetText())) return b;
  }
  return nullptr;
}

// ---- hot button ------------------------------------------------------------------------------------

bool TAdvCustomToolBar::SetButtonHot(TAdvCustomToolBarButton* Button) {
  if (Button) {
    // FHotButton is not written here; UpdateButtonHot keeps it in step with the buttons' own
    // marks.
    Button->SetHot(true);
    return true;
  }
  if (!FHotButton) return false;
  FHotButton->SetHot(false);
  return true;
}

bool TAdvCustomToolBar::EligibleMenuButton(TControl* C) const {
  auto* b = dynamic_cast<TAdvToolBarMenuButton*>(C);
  // On a docked bar, buttons that did not fit are passed over, since the mark would not be seen on
  // them.
  return b && b->GetVisible() && b->GetEnabled() && !(FState == tsDocked && Overflowed(b));
}

// Counts eligible buttons only, unlike the list index used for dropping: with A, a hidden B and C,
// C has index 1. SetButtonHot(int) uses the same count, so the two must keep the same test.
int TAdvCustomToolBar::IndexOfMenuButton(TAdvCustomToolBarButton* Button) const {
  int n = 0;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    if (!EligibleMenuButton(c)) continue;
    if (c == Button) return n;
    ++n;
  }
  return -1;
}

bool TAdvCustomToolBar::SetButtonHot(int Index) {
  // Any negative index clears the mark and reports success, even if nothing was hot.
  if (Index < 0) return SetButtonHot(static_cast<TAdvCustomToolBarButton*>(nullptr)), true;
  int n = 0;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    if (!EligibleMenuButton(c)) continue;
    if (n++ == Index) return SetButtonHot(static_cast<TAdvCustomToolBarButton*>(c));
  }
  return false;
}

void TAdvCustomToolBar::UpdateButtonHot(TAdvCustomToolBarButton* Button) {
  if (Button->GetHot()) {
    if (FHotButton && FHotButton != Button) {
      // FHotButton moves to the new button before the old one is switched off. If that call comes
      // back here for the old button, it no longer matches and the new mark is not cleared.
      TAdvCustomToolBarButton* old = std::exchange(FHotButton, Button);
      old->SetHot(false);
    }
    FHotButton = Button;
  } else if (FHotButton == Button) {
    FHotButton = nullptr;
  }
}

// ---- the window's messages -------------------------------------------------------------------------

void TAdvCustomToolBar::MenuKeyDown(TMessage& Message) {
  const Word key = static_cast<Word>(Message.WParam);
  TAdvCustomToolBarButton* h = FHotButton;
  int count = 0;
  for (int i = 0; i < FControlList->Count(); ++i) count += EligibleMenuButton(At(FControlList.get(), i));
  switch (key) {
    case VK_RETURN: case VK_DOWN:
      if (h) h->DoDropDown();
      // Down is used up here, whereas Return goes on to the inherited handling as well.
      if (key == VK_DOWN) return;
      break;
    case VK_ESCAPE: CancelMenu(); break;
    case VK_LEFT: case VK_RIGHT:
      // The arrows walk the menu buttons that can take the mark, round at both ends.
      if (h && count > 0) {
        const int i = IndexOfMenuButton(h);
        // Adding count - 1 is a step back without a negative number: with 4 buttons, Left from 0
        // gives 3, and Right from 3 gives 4 % 4 = 0. A hot button that isn't eligible counts as
        // the first.
        SetButtonHot(((i < 0 ? 0 : i) + (key == VK_RIGHT ? 1 : count - 1)) % count);
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TAdvCustomToolBar::SysCommand(TMessage& Message) {
  // For SC_KEYMENU this is the character pressed with Alt, or 0 for Alt alone.
  const Word key = LOWORD(Message.LParam);
  if (std::exchange(FSkipKeyMenu, false) && key == 0) {
    Message.Result = 1;  // the release of the Alt that ended the loop
    return;
  }
  // The lowest four bits of the command belong to the system and are masked off. Alt+Space and
  // Alt+- are left alone because they open the system menus of the window and the MDI child.
  if (FMenuLoopActive || !GetEnabled() || !Showing() || !FMenu || (Message.WParam & 0xFFF0) != SC_KEYMENU ||
      key == ' ' || key == '-' || GetCapture())
    return;
  if (key == 0) {
    Message.Result = 1;
    TrackMenu(nullptr);
    return;
  }
  if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(FindButtonFromAccel(key))) {
    Message.Result = 1;
    TrackMenu(b);
  }
}

void TAdvCustomToolBar::DialogChar(TMessage& Message) {
  if (GetEnabled() && Showing()) {
    if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(FindButtonFromAccel(static_cast<Word>(Message.WParam)))) {
      const bool menu = b->IsMenuButton() && (b->GetDropDownMenu() || b->GetMenuItem());
      // Alt+letter reaches the bar as a dialog character here: it enters the keyboard menu loop with
      // that menu dropped, as the menu key would.
      if (menu && FMenu && (Message.LParam & KF_ALTDOWN_BIT) && !FMenuLoopActive) TrackMenu(b);
      else if (menu) b->DoDropDown();
      else b->Click();
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(Message);
}

bool TAdvCustomToolBar::MenuMessage(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DROPDOWNCLOSED: DropDownClosed(); return true;
    case CM_DIALOGCHAR: DialogChar(Message); return true;
    case WM_SYSCOMMAND: SysCommand(Message); return true;
    case CN_SYSKEYDOWN:
      // The inherited handling comes first, while the loop is still in its old state; only then
      // does Alt end it.
      TCustomControl::Dispatch(Message);
      if (Message.WParam == VK_MENU && (FMenuLoopActive || FMenuMode)) {
        CancelMenu();
        // Releasing Alt sends SC_KEYMENU with key 0, which would start the loop again at once;
        // SysCommand uses this mark to swallow it.
        FSkipKeyMenu = true;
      }
      return true;
    case CN_CHAR:
      Message.Result = 0;
      // Inside the loop a plain letter is treated as a dialog character, so it finds its button
      // without Alt.
      if (FMenuLoopActive && !Designing() && Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
        Message.Result = 1;
      return true;
    case WM_KEYDOWN:
      if (!FMenuLoopActive) return false;
      MenuKeyDown(Message);
      return true;
    case WM_GETDLGCODE: {
      const TToolBarHostKind host = HostKind();
      // Without this answer, dialog navigation would take the arrow keys before the bar sees them.
      Message.Result = FMenuLoopActive || host == TToolBarHostKind::Page || host == TToolBarHostKind::CompactWindow
                           ? DLGC_WANTARROWS
                           : 0;
      return true;
    }
    case WM_CAPTURECHANGED:
      TCustomControl::Dispatch(Message);
      // A capture lost to something else ends the loop, but not while a popup opens or closes,
      // when the flag is off.
      if (FMenuLoopActive && FCaptureChangeCancels) CancelMenu();
      return true;
    default: return false;
  }
}

void TAdvCustomToolBar::ForgetMenuReferences(TComponent* Gone) {
  // Gone is on its way out, so it is compared by address and not used. Each field that may hold it
  // is checked, because one button can be in several of them.
  if (Gone == FHotButton) FHotButton = nullptr;
  if (Gone == FDroppedButton) FDroppedButton = nullptr;
  if (Gone == FDisplayedButton) FDisplayedButton = nullptr;
  if (Gone == FPendingMenuButton) FPendingMenuButton = nullptr;
  if (Gone == FPendingDropButton) FPendingDropButton = nullptr;
  if (Gone == FHotAfterInit) FHotAfterInit = nullptr;
  if (Gone == FDropping) FDropping = nullptr;
  if (Gone == FShownPopup) FShownPopup = nullptr;
  if (Gone == FMergedMenu && !Destroying()) {
    // The merged items go with their menu, so the buttons carrying them are removed and UpdateMenu
    // restores the toolbar's own. This is skipped when the toolbar itself is being destroyed.
    FMergedMenu = nullptr;
    FreeMenuButtons([](TAdvCustomToolBarButton* b) { return b->MergeMark() == 1; });
    UpdateMenu();
  }
}

void TAdvCustomToolBar::LeaveMenuBarMode() {
  // The hooks are shared by the toolbars of the thread, so each is removed only if it currently
  // serves this one.
  if (G().DroppingToolBar == this) RemoveMenuFilterHook();
  if (G().RedirectToolBar == this) RemoveMenuRedirectHook();
  // The lent items belong to the application's menu and must be back there before the popup that
  // holds them goes.
  if (FTempPopup && FBorrowedItem) ReturnBorrowedItems();
  FMenuLoopActive = false;
}

// The owner-drawn main and popup menus: styler assignment, item hooking, refreshing, the drop-down
// windows' frame and place, opacity and the popup's position.
#include "widgets/controls/AdvMenus.h"

#include <cstdint>
#include <functional>

#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "widgets/controls/AdvMenuItemPaint.h"
#include "widgets/controls/AdvMenuMeasure.h"
#include "widgets/controls/AdvMenuUtil.h"
#include "widgets/drawing/VersionText.h"

using namespace advmenus;

namespace {

// The menus' own handlers, recognisable among the items' handlers by their type and menu.
struct TDrawHook {
  // Also serves as the hook's identity: SameDrawHandler compares this pointer to tell one menu's
  // hook from another's.
  TAdvMenuCore* Menu;
  void operator()(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) const {
    Menu->AdvancedDrawItem(Sender, ACanvas, ARect, State);
  }
};
struct TMeasureHook {
  TAdvMenuCore* Menu;
  void operator()(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) const {
    Menu->ExpandItemWidth(Sender, ACanvas, Width, Height);
  }
};

// std::function has no comparison of its own, so the stored callable is looked up by type. An
// empty handler or one of another type yields null and counts as different, even when both sides
// are empty.
bool SameDrawHandler(const TAdvancedMenuDrawItemEvent& a, const TAdvancedMenuDrawItemEvent& b) {
  auto* x = a.target<TDrawHook>();
  auto* y = b.target<TDrawHook>();
  return x && y && x->Menu == y->Menu;
}

// Constant-initialised, so it is ready before the constructor of g_menuAnimationOff below stores
// the user's setting in it.
BOOL g_savedMenuAnimation = FALSE;

// Off for the program's run, from this unit's start to its end.
struct TMenuAnimationOff {
  TMenuAnimationOff() { DisableMenuAnimation(); }
  ~TMenuAnimationOff() { RestoreMenuAnimation(); }
} g_menuAnimationOff;

}  // namespace

// ---- routines ----------------------------------------------------------------------------------------

IAdvMenu* GetAdvMenuIntf(TMenu* Menu) { return dynamic_cast<TAdvMenuCore*>(Menu); }

// The setting is read before it is switched off. A second call without a restore between would
// save the off state over the user's value. The setting is system-wide, and SPIF_SENDCHANGE tells
// other programs about the change.
void DisableMenuAnimation() {
  SystemParametersInfo(SPI_GETMENUANIMATION, 0, &g_savedMenuAnimation, 0);
  SystemParametersInfo(SPI_SETMENUANIMATION, 0, nullptr, SPIF_SENDCHANGE);
}

// The set action takes the value itself in the pointer argument, not an address, hence the cast
// through intptr_t.
void RestoreMenuAnimation() {
  SystemParametersInfo(SPI_SETMENUANIMATION, 0, reinterpret_cast<void*>(static_cast<std::intptr_t>(g_savedMenuAnimation)),
                       SPIF_SENDCHANGE);
}

// Remeasure and Rebuild lead to the same RebuildItems call. With both false, the items are left
// alone and only the MDI client hook is renewed.
void RefreshMenu(IAdvMenu* Menu, bool Remeasure, bool Rebuild) {
  if (!Menu || !Menu->GetSelf()) return;
  if (Remeasure || Rebuild) Menu->RebuildItems();
  // A main menu on an MDI frame (or child) keeps the client's window list.
  if (auto* main = dynamic_cast<TAdvMainMenu*>(Menu->GetSelf()))
    if (HWND client = GetMDIClientWnd(Menu)) main->HookMDIClient(client);
}

// With Item given, that item alone is treated and Recursive has no effect; with a null Item the
// walk starts below the menu's root, and Recursive decides whether it goes deeper than the first
// level.
void SetMenuItemEvents(TMenu* Menu, TMenuItem* Item, bool Recursive, bool KeepOwnHandlers,
                       const TAdvancedMenuDrawItemEvent& DrawHandler, const TMenuMeasureItemEvent& MeasureHandler) {
  if (!Menu) return;
  auto treat = [&](TMenuItem* it) {
    // Nothing is hooked while the menu loads; LoadedCore hooks the items afterwards. An item that
    // already carries this menu's draw hook is left as it is, its measure handler included.
    if (Menu->ComponentState().Contains(csLoading) || SameDrawHandler(it->OnAdvancedDrawItem, DrawHandler)) return;
    if (!it->OnMeasureItem || !KeepOwnHandlers) it->OnMeasureItem = MeasureHandler;
    // With KeepOwnHandlers, either kind of draw handler on the item blocks the hook. Measuring is
    // decided separately above, so an item can keep its own drawing and still be measured by the
    // menu.
    if (!(KeepOwnHandlers && (it->OnAdvancedDrawItem || it->OnDrawItem))) it->OnAdvancedDrawItem = DrawHandler;
  };
  if (Item) {
    treat(Item);
    return;
  }
  // A std::function rather than a plain lambda, because the walk has to call itself by name.
  std::function<void(TMenuItem*)> walk = [&](TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      treat(parent->Items(i));
      if (Recursive) walk(parent->Items(i));
    }
  };
  walk(Menu->Items());
}

// For an MDI child the window is found two parents up: the child's parent is the MDI client, whose
// parent is the frame. The result is null while the child has no window or no parent.
HWND GetMenuWnd(TMenu* Menu) {
  if (!Menu) return nullptr;
  // An MDI child's menu shows on its frame's bar.
  if (auto* form = dynamic_cast<TCustomForm*>(Menu->Owner()); form && form->GetFormStyle() == fsMDIChild)
    return form->HandleAllocated() && GetParent(form->Handle()) ? GetParent(GetParent(form->Handle())) : nullptr;
  return Menu->WindowHandle();
}

// HandleAllocated is tested first, so Handle is asked only of forms that already have a window.
// The result is null when no form matches.
TCustomForm* FindForm(HWND Window) {
  if (!Screen) return nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->HandleAllocated() && Screen->Forms(i)->Handle() == Window) return Screen->Forms(i);
  return nullptr;
}

// Popup menus gain translucency and main menus lose it. A popup window that is already layered is
// left as it is, so the opacity is applied once, not on every item drawn.
void SetMenuOpacity(IAdvMenu* Menu, HWND Window) {
  if (!Menu || !Window || !SupportsLayeredWindows()) return;
  const bool layered = (GetWindowLong(Window, GWL_EXSTYLE) & LONG(WS_EX_LAYERED)) != 0;
  if (dynamic_cast<TAdvPopupMenu*>(Menu->GetSelf())) {
    if (!layered && Menu->GetOpacity() != 255) {
      // The style has to be present before the attributes call, which fails on a window that is
      // not layered.
      SetWindowLayered(Window, true);
      SetLayeredWindowAttributes(Window, 0, Menu->GetOpacity(), LWA_ALPHA);
    }
  } else if (dynamic_cast<TAdvMainMenu*>(Menu->GetSelf())) {
    if (layered) {
      SetLayeredWindowAttributes(Window, 0, 255, LWA_ALPHA);
      SetWindowLayered(Window, false);
    }
  }
}

// A canvas whose device context belongs to no window, such as a memory bitmap, gives a null
// window, and the overload above then does nothing.
void SetMenuOpacity(TMenuItem* Item, TCanvas* Canvas) {
  SetMenuOpacity(GetMenuItemIntf(Item), WindowFromDC(Canvas->Handle()));
}

// Stands in for a drop-down window's own procedure, which DrawMenuWindowBorder keeps in the
// window's user data. When the window is hidden, closed or destroyed, the old procedure goes back
// in place, so the next showing is taken over, shaped and placed afresh.
LRESULT MenuWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto saved = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Window, GWLP_USERDATA));
  if (Msg == WM_ERASEBKGND) return 1;  // the items paint the whole window
  if ((Msg == WM_SHOWWINDOW && !WParam) || Msg == WM_CLOSE || Msg == WM_DESTROY) {
    // Drops the cut shape, so that a window shown again with another size does not start with the
    // old region.
    SetWindowRgn(Window, nullptr, TRUE);
    if (saved) {
      SetWindowLongPtr(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
      SetWindowLongPtr(Window, GWLP_USERDATA, 0);
    }
  }
  // saved was read on entry, so the message that ends the takeover still reaches the original
  // procedure.
  return saved ? CallWindowProc(saved, Window, Msg, WParam, LParam) : DefWindowProc(Window, Msg, WParam, LParam);
}

// Runs while an item is being drawn and works on the window behind the item's canvas. It leaves
// the menu bar alone, as well as canvases without a window and menus that are not of the types
// here.
void DrawMenuWindowBorder(TMenuItem* Item, TCanvas* Canvas) {
  HWND w = WindowFromDC(Canvas->Handle());
  TMenu* menu = GetParentMenuEx(Item);
  IAdvMenu* intf = GetAdvMenuIntf(menu);
  if (!IsWindow(w) || !intf || w == GetMenuWnd(menu) || IsInTopMainMenu(Item)) return;
  TCustomAdvMenuStyler* s = intf->GetCurrentMenuStyler();
  RECT wr;
  GetWindowRect(w, &wr);
  const int width = wr.Width(), height = wr.Height();
  // A popup menu has no bar above its items, so one is added to make its first window count as
  // level 1, like the drop-down of a bar item.
  const int level = GetMenuItemLevel(Item) + (dynamic_cast<TAdvPopupMenu*>(menu) ? 1 : 0);
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC)) != &MenuWndProc) {
    // The first item drawn in a newly shown window: take it over, cut it to shape and place it.
    LONG_PTR previous = SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuWndProc));
    // MenuWndProc reads this value to pass messages on; while it is zero, messages go to
    // DefWindowProc.
    SetWindowLongPtr(w, GWLP_USERDATA, previous);
    // Cuts one pixel at the left, top and bottom and 18 at the right. A window of 200 x 100 keeps
    // columns 1 to 181 and rows 1 to 98. The system owns the region after a successful call, so it
    // is not deleted here.
    SetWindowRgn(w, CreateRectRgn(1, 1, width - 18, height - 1), TRUE);
    if (level == 1) SetWindowPos(w, nullptr, wr.left - 1, wr.top - 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else if (IsRightAligned(Item, w))
      SetWindowPos(w, nullptr, wr.left - 14, wr.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else SetWindowPos(w, nullptr, wr.left + 20, wr.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The item's canvas covers the client area; this context covers the whole window, with its
  // origin at the window's corner, which the frame coordinates rely on.
  HDC dc = GetWindowDC(w);
  if (!dc) return;
  TCanvas frame;
  frame.SetHandle(dc);
  // The frame follows the window's region at every level: a submenu framed further in would cut
  // through its items.
  TRect r(1, 1, width - 18, height - 1);
  frame.Brush()->SetStyle(bsSolid);
  frame.Brush()->SetColor(s->GetMenuBorderColor());
  frame.FrameRect(r);
  // The open joint under the bar item the drop-down belongs to.
  if (level == 1 && Item->Parent() && IsInTopMainMenu(Item->Parent())) {
    RECT barItem;
    HWND barWindow = GetMenuWnd(menu);
    if (GetMenuItemRect(barWindow, menu->Handle(), UINT(VisibleMenuIndex(Item->Parent())), &barItem)) {
      GetWindowRect(w, &wr);  // where the window is now
      // GetMenuItemRect answers in screen coordinates, while the frame is drawn in window
      // coordinates. A bar item at 100 over a window at 99 starts at 1.
      OffsetRect(&barItem, -wr.left, -wr.top);
      frame.Pen()->SetColor(s->GetBackground()->GetColor());
      frame.Pen()->SetWidth(1);
      // Row 1 is the top line of the border just drawn. Painting part of it in the background
      // colour opens the border under the bar item; LineTo leaves out its end point.
      frame.MoveTo(barItem.left + 1, 1);
      frame.LineTo(barItem.right - 1, 1);
    }
  }
  // A second ring, one pixel further in, takes the background colour. For the 200 x 100 window, r
  // goes from (1, 1, 182, 99) to (2, 2, 181, 98).
  InflateRect(&r, -1, -1);
  frame.Brush()->SetColor(s->GetBackground()->GetColor());
  frame.FrameRect(r);
  // The canvas lets go of the context before it is released, so its destructor has no stale handle
  // to deal with.
  frame.SetHandle(nullptr);
  ReleaseDC(w, dc);
}

// ---- both menus --------------------------------------------------------------------------------------

TAdvMenuCore::~TAdvMenuCore() {
  // FMenuStyler is null while the internal styler is in use, so only an assigned styler is
  // unregistered. Both plain pointers are cleared before the internal styler is freed.
  if (FMenuStyler) FMenuStyler->RemoveFreeNotification(FSelf);
  FMenuStyler = nullptr;
  FCurrentMenuStyler = nullptr;
  FInternalMenuStyler.reset();
}

// Falls back to a styler the menu owns. FMenuStyler stays null to mark that nothing was assigned,
// and drawing goes through FCurrentMenuStyler. The menu constructors call this from their own
// bodies, since the overrides of NewInternalStyler and StylerChanged are not reachable while the
// core is being constructed.
void TAdvMenuCore::AllocMenuStyler() {
  FMenuStyler = nullptr;
  FInternalMenuStyler = NewInternalStyler();
  FInternalMenuStyler->SetName("InternalMenuStyler");
  FInternalMenuStyler->SetSubComponent(true);
  FCurrentMenuStyler = FInternalMenuStyler.get();
  FCurrentMenuStyler->SetMenu(FSelf);
  StylerChanged();
}

void TAdvMenuCore::SetMenuStyler(TCustomAdvMenuStyler* Value) {
  if (Value == FMenuStyler) return;
  if (FMenuStyler && FMenuStyler != FInternalMenuStyler.get()) FMenuStyler->RemoveFreeNotification(FSelf);
  if (!Value) {
    AllocMenuStyler();
    return;
  }
  // During loading the internal styler is kept even though it is no longer current; LoadedCore
  // frees it later.
  if (FInternalMenuStyler && !FInternalMenuStyler->ComponentState().Contains(csLoading)) FInternalMenuStyler.reset();
  FMenuStyler = Value;
  FCurrentMenuStyler = Value;
  // Asks to be told when the styler is destroyed, so that Removed can replace it before it is used
  // again.
  Value->FreeNotification(FSelf);
  FCurrentMenuStyler->SetMenu(FSelf);
  StylerChanged();
}

void TAdvMenuCore::SetDisabledImages(TCustomImageList* Value) {
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(FSelf);
}

AnsiString TAdvMenuCore::GetVersion() const { return VersionText(DWORD(GetVersionNr())); }

void TAdvMenuCore::BeginUpdate() {
  FUpdating = true;
  ++FUpdateCount;
}

// Only the outermost call does the work: after two BeginUpdate calls, the first EndUpdate lowers
// the count to 1 and returns. FUpdating stays true through hooking and redrawing, so a MenuChanged
// raised by them still takes its updating branch.
void TAdvMenuCore::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount != 0) return;
  HookItems();
  UpdateEnded();
  FUpdating = false;
}

// The root item is turned into null so that SetMenuItemEvents walks the whole tree; otherwise it
// would treat the root alone.
void TAdvMenuCore::HookItems(TMenuItem* Item) {
  SetMenuItemEvents(FSelf, Item == FSelf->Items() ? nullptr : Item, true, true, TDrawHook{this}, TMeasureHook{this});
}

// Width and Height are in-out values and stay untouched when Sender is not a menu item.
void TAdvMenuCore::ExpandItemWidth(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) {
  if (auto* item = dynamic_cast<TMenuItem*>(Sender)) MeasureItem(item, ACanvas, Width, Height, IsSideBarVisible(item));
}

void TAdvMenuCore::AdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  // Drop-down windows lose a strip on the right to the region set in DrawMenuWindowBorder, so
  // items there are drawn 17 pixels narrower. Bar items keep their full width.
  if (!IsInTopMainMenu(item)) ARect.right -= 17;
  DrawMenuItemBackground(item, ACanvas, ARect, State, IsSideBarVisible(item));
}

// Reached from the Notification overrides on removal. It drops each reference to the departing
// component, so that later drawing does not touch a freed object.
void TAdvMenuCore::Removed(TComponent* AComponent) {
  if (AComponent == FMenuStyler && FMenuStyler != FInternalMenuStyler.get()) {
    // A menu going too (its owner destroys both) keeps no pointer to the styler but needs no new one.
    if (FSelf->ComponentState().Contains(csDestroying)) FMenuStyler = FCurrentMenuStyler = nullptr;
    else AllocMenuStyler();
  }
  if (AComponent == FSelf->GetImages()) FSelf->SetImages(nullptr);
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
}

// Both Loaded overrides call their base class first and then this, which gives hooks to the items
// that were passed over during loading.
void TAdvMenuCore::LoadedCore() {
  FSelf->SetOwnerDraw(true);
  HookItems();
  if (FInternalMenuStyler && FCurrentMenuStyler != FInternalMenuStyler.get()) FInternalMenuStyler.reset();
}

// ---- TAdvMainMenu ------------------------------------------------------------------------------------

TAdvMainMenu::TAdvMainMenu(TComponent* AOwner) : TMainMenu(AOwner), TAdvMenuCore(this) {
  SetOwnerDraw(true);
  AllocMenuStyler();
}

// Created without an owner component, because the unique_ptr alone decides when the styler is
// freed.
std::unique_ptr<TCustomAdvMenuStyler> TAdvMainMenu::NewInternalStyler() {
  return std::make_unique<TAdvMenuStyler>(nullptr);
}

// Runs again for each new current styler, because the handler sits on that styler's font.
void TAdvMainMenu::StylerChanged() {
  FCurrentMenuStyler->GetFont()->OnChange = [this](TObject* s) { MenuFontChanged(s); };
}

void TAdvMainMenu::UpdateEnded() {
  if (HWND h = WindowHandle()) DrawMenuBar(h);
}

// The bar is redrawn only when the window really shows this menu, compared by the handle as it is
// after the rebuild.
void TAdvMainMenu::RebuildItems() {
  RebuildHandle();
  if (HWND h = WindowHandle())
    if (::GetMenu(h) == Items()->Handle()) DrawMenuBar(h);
}

void TAdvMainMenu::MenuFontChanged(TObject*) { RefreshMenu(this, false, false); }

void TAdvMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool) {
  if (FUpdating) HookItems(Source);
  else RefreshMenu(this, false, false);
  // The base class gets true whatever the caller passed.
  TMainMenu::MenuChanged(Sender, Source, true);
}

// Hooks are in place before the first item is toggled, so the measuring this causes goes through
// the menu's own handler.
void TAdvMainMenu::Loaded() {
  TMainMenu::Loaded();
  LoadedCore();
  if (Items()->Count() > 0) {
    // The bar is built again and every bar item measured.
    Items()->Items(0)->SetVisible(false);
    Items()->Items(0)->SetVisible(true);
  }
  RefreshMenu(this, false, false);
}

void TAdvMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMainMenu::Notification(AComponent, Operation);
  if (Operation == opRemove) Removed(AComponent);
}

// ---- TAdvPopupMenu -----------------------------------------------------------------------------------

TAdvPopupMenu::TAdvPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner), TAdvMenuCore(this) {
  SetOwnerDraw(true);
  AllocMenuStyler();
}

std::unique_ptr<TCustomAdvMenuStyler> TAdvPopupMenu::NewInternalStyler() {
  return std::make_unique<TCustomAdvMenuStyler>(nullptr);
}

void TAdvPopupMenu::RebuildItems() { RebuildHandle(); }

// A null Source or the root item leads HookItems through the whole tree; another item is treated
// alone.
void TAdvPopupMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  if (FUpdating) RefreshMenu(this, false, false);
  else HookItems(Source);
  TPopupMenu::MenuChanged(Sender, Source, Rebuild);
}

void TAdvPopupMenu::Loaded() {
  TPopupMenu::Loaded();
  LoadedCore();
}

void TAdvPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (Operation == opRemove) Removed(AComponent);
}

void TAdvPopupMenu::Popup(int X, int Y) {
  if (Items()->Count() == 0) return;
  // The drop-down loses a strip on its right: the first item's width tells how far to move.
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = Items()->Items(0)->Command();
  // Starting sizes, which stay if nobody answers the message; w is then 27.
  mis.itemWidth = 10;
  mis.itemHeight = 10;
  SendMessage(PopupListWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  const int w = int(mis.itemWidth) + 17;
  const int desktop = GetSystemMetrics(SM_CXSCREEN);
  const bool leftOverflow = X - 17 - w < 0;
  const bool rightOverflow = X + 34 + w >= desktop;
  // With a 1920 pixel screen and an item width of 200, w is 217. A left-aligned popup at 1700
  // gives 1951, which overflows, so X becomes 1717. A right-aligned one moves by the same 17 as
  // long as it has room on the left.
  if ((GetAlignment() == paRight && !leftOverflow) || (GetAlignment() == paLeft && rightOverflow)) X += 17;
  else if (GetAlignment() == paCenter) X += 8;
  // Keeps the position on the primary screen, whose width SM_CXSCREEN gives: at most 1919 when it
  // is 1920 wide.
  if (X >= desktop) X = desktop - 1;
  TPopupMenu::Popup(X, Y);
}

void TAdvPopupMenu::PopupAtCursor() {
  POINT p;
  GetCursorPos(&p);
  Popup(TPoint(p.x, p.y));
}

RK4T_PUBLISHED(TAdvMainMenu)
RK4T_PUBLISHED(TAdvPopupMenu)

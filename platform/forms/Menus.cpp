/*
 * Keeps trees of menu items and mirrors them into native menu handles, then carries native
 * messages back to the items. A change to an item climbs to its menu through MenuChanged, which
 * refills the native menus already made; handles are otherwise built on first request. A form's
 * window procedure is wrapped so that its main menu gets bar, owner-draw, popup and command
 * messages, while popup menus share one hidden window for theirs. Messages find their item by
 * command number, submenu handle or item pointer. Menus and items under construction or
 * destruction are kept out of rebuilding.
 */
#include "platform/forms/Menus.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/classes/Filer.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Hints.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Command numbers: unique among living items, 0 never used.
std::set<Word>& UsedCommands() {
  // A function-local static is built on first use, so items created while other globals are being
  // initialised find the set ready.
  static std::set<Word> used;
  return used;
}
Word NewCommand() {
  // The counter hands out 1 to 0xFFFE and then starts again at 1, so the number of a destroyed
  // item comes back late rather than at once. After 0xFFFE, next becomes 0xFFFF and is reset to 1.
  // The loop makes more tries than there are numbers, so the exception means that all of them are
  // taken.
  static Word next = 1;
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    Word c = next++;
    if (next == 0 || next == 0xFFFF) next = 1;
    if (c != 0 && !UsedCommands().count(c)) {
      UsedCommands().insert(c);
      return c;
    }
  }
  throw EMenuError("Too many menu items");
}

// Declared ahead because PopupListProc uses it before its definition.
void MenuSelectHint(TMenu* menu, WPARAM wParam, LPARAM lParam);

// The popup menus now alive: the constructor enters them and the destructor takes them out. A
// pointer still found here may be followed, which is how code checks a menu after running
// handlers.
std::set<TPopupMenu*>& PopupMenus() {
  static std::set<TPopupMenu*> menus;
  return menus;
}

TOwnerDrawState StateOf(UINT s) {
  TOwnerDrawState r;
  if (s & ODS_SELECTED) r.Include(odSelected);
  if (s & ODS_GRAYED) r.Include(odGrayed);
  if (s & ODS_DISABLED) r.Include(odDisabled);
  if (s & ODS_CHECKED) r.Include(odChecked);
  if (s & ODS_FOCUS) r.Include(odFocused);
  if (s & ODS_DEFAULT) r.Include(odDefault);
  if (s & ODS_HOTLIGHT) r.Include(odHotLight);
  if (s & ODS_INACTIVE) r.Include(odInactive);
  if (s & ODS_NOACCEL) r.Include(odNoAccel);
  if (s & ODS_NOFOCUSRECT) r.Include(odNoFocusRect);
  return r;
}

// Without a Screen object the canvas keeps the font it has.
void UseMenuFont(TCanvas* c) {
  if (Screen) c->Font()->Assign(Screen->MenuFont());
}

// The window popup menus report to: answers the owner-draw and popup messages of every popup menu.
LRESULT PopupListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MEASUREITEM:
      // The loop runs over a copy because a handler may create or free popup menus and so change
      // the set. The count test then skips a menu freed since the copy was made, before its
      // pointer is followed.
      for (TPopupMenu* m : std::set<TPopupMenu*>(PopupMenus()))
        if (PopupMenus().count(m) && m->MeasureMessage(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
      return FALSE;
    case WM_DRAWITEM:
      for (TPopupMenu* m : std::set<TPopupMenu*>(PopupMenus()))
        if (PopupMenus().count(m) && m->DrawMessage(reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) return TRUE;
      return FALSE;
    case WM_INITMENUPOPUP:
      for (TPopupMenu* m : std::set<TPopupMenu*>(PopupMenus()))
        if (PopupMenus().count(m) && m->DispatchPopup(reinterpret_cast<HMENU>(wParam))) return 0;
      return 0;
    case WM_COMMAND:
      // TPopupMenu::Popup asks for its command as a return value and dispatches it itself; this
      // branch serves commands that arrive at the window as messages.
      for (TPopupMenu* m : std::set<TPopupMenu*>(PopupMenus()))
        if (PopupMenus().count(m) && m->DispatchCommand(LOWORD(wParam))) return 0;
      return 0;
    case WM_MENUSELECT:
      // A zero lParam tells that the menu has closed and concerns all popup menus; otherwise
      // lParam is the native menu holding the selection, and the menu that owns this handle shows
      // the hint.
      for (TPopupMenu* m : std::set<TPopupMenu*>(PopupMenus()))
        if (PopupMenus().count(m) && (lParam == 0 || m->FindItem(static_cast<UINT_PTR>(lParam), fkHandle)))
          MenuSelectHint(m, wParam, lParam);
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// Made on first request and made again if the window was destroyed meanwhile. The class outlives
// the window, so it is looked up before being registered. The window has no size and no
// WS_VISIBLE; it exists to receive messages.
HWND PopupListWindow() {
  static HWND wnd = nullptr;
  if (wnd && IsWindow(wnd)) return wnd;
  WNDCLASS known;
  if (!GetClassInfo(nullptr, "TPopupList", &known)) {
    WNDCLASS wc;
    wc.lpfnWndProc = PopupListProc;
    wc.lpszClassName = "TPopupList";
    RegisterClass(&wc);
  }
  wnd = CreateWindowEx(WS_EX_TOOLWINDOW, "TPopupList", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  return wnd;
}

namespace {

// ---- the form side of a main menu -------------------------------------------------------------------

TMainMenu* MainMenuOf(TCustomForm* f) { return dynamic_cast<TMainMenu*>(f->GetMenu()); }

// The selected item's hint goes to the application while a menu is open; closing clears it.
void MenuSelectHint(TMenu* menu, WPARAM wParam, LPARAM lParam) {
  if (!Application || !menu) return;
  UINT flags = HIWORD(wParam);
  // High word 0xFFFF together with a null menu handle is the message for a closed menu.
  if (flags == 0xFFFF && lParam == 0) {
    Application->SetHint("");
    return;
  }
  TMenuItem* item = nullptr;
  // For an item that opens a submenu the low word is its position, not its command. The position
  // leads to the submenu handle, and the handle to the item.
  if (flags & MF_POPUP) {
    HMENU sub = GetSubMenu(reinterpret_cast<HMENU>(lParam), LOWORD(wParam));
    if (sub) item = menu->FindItem(reinterpret_cast<UINT_PTR>(sub), fkHandle);
  } else {
    item = menu->FindItem(LOWORD(wParam), fkCommand);
  }
  if (item) Application->SetHint(GetLongHint(item->GetHint()));
}

// Sits in front of a form's window procedure and serves the form's current main menu, looked up
// anew for each message. There is one hook per form, kept in All() while the form lives;
// afterwards Orphans() owns it.
class TFormMenuHook : public TComponent {
 public:
  explicit TFormMenuHook(TCustomForm* form) : TComponent(nullptr), FForm(form) {
    // Read before WindowProc is replaced; otherwise the hook would pass messages on to itself.
    FPrevious = form->WindowProc;
    form->FreeNotification(this);
    form->WindowProc = [this](TMessage& m) { Message(m); };
  }
  static std::map<TCustomForm*, TFormMenuHook*>& All() {
    static std::map<TCustomForm*, TFormMenuHook*> all;
    return all;
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FForm) {
      // The entry goes at once, so a later form at the same address gets a hook of its own.
      All().erase(FForm);
      FForm = nullptr;
      // The form's WindowProc dies with the form; this object goes once the form is gone.
      PostMessage(PopupListWindow(), WM_NULL, 0, 0);
      // Deleting the hook here would leave the form's WindowProc holding a dead pointer, as its
      // lambda captured this object. The list takes ownership instead.
      Orphans().emplace_back(this);
    }
  }

 public:
  // Freed when the next form hooks its menu, or at the end of the program.
  static std::vector<std::unique_ptr<TFormMenuHook>>& Orphans() {
    static std::vector<std::unique_ptr<TFormMenuHook>> o;
    return o;
  }

 private:
  void Previous(TMessage& m) {
    // An empty previous procedure means that the form's own WndProc is called directly.
    if (FPrevious) FPrevious(m);
    else FForm->WndProc(m);
  }

  void Message(TMessage& m) {
    TCustomForm* form = FForm;
    if (!form) {
      // The form is being destroyed: its last messages still reach its own procedure.
      if (FPrevious) FPrevious(m);
      return;
    }
    TMainMenu* menu = MainMenuOf(form);
    HWND hwnd = form->HandleAllocated() ? form->Handle() : nullptr;
    // The native bar is compared with the form's menu at each message, so a menu assigned without
    // any call to this unit still reaches the window. The two destroy messages are left out, so no
    // bar is attached to a window that is going away.
    if (hwnd && m.Msg != WM_NCDESTROY && m.Msg != WM_DESTROY) {
      HMENU want = menu && !menu->ComponentState().Contains(csDestroying) ? menu->Handle() : nullptr;
      if (::GetMenu(hwnd) != want) {
        // Inside the size calculation only the association changes; elsewhere the strip is
        // measured again at once.
        if (m.Msg == WM_NCCALCSIZE) AttachMenuBar(hwnd, want);
        else ::SetMenu(hwnd, want);
      }
    }
    switch (m.Msg) {
      case WM_NCCALCSIZE: case WM_NCPAINT: case WM_NCHITTEST: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
      case WM_SYSCOMMAND: case WM_NCMOUSEMOVE: case WM_TIMER: {
        if (!menu || !hwnd) break;
        if (m.Msg == WM_NCCALCSIZE) {
          // The frame first, then the bar takes its strip off the top of what is left.
          Previous(m);
          MenuBarCalcSize(hwnd, reinterpret_cast<RECT*>(m.LParam));
          return;
        }
        if (m.Msg == WM_NCPAINT) {
          Previous(m);
          PaintMenuBar(hwnd);
          return;
        }
        LRESULT r = 0;
        // What the bar does not claim, such as a hit test elsewhere on the frame or a timer of the
        // form, falls through to the previous procedure.
        if (MenuBarWindowMessage(hwnd, m.Msg, m.WParam, m.LParam, r)) {
          m.Result = r;
          return;
        }
        break;
      }
      case WM_MEASUREITEM: {
        auto* d = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        // Owner-drawn controls send the same message, hence the test for ODT_MENU. An item unknown
        // to this menu goes on to the form.
        if (menu && d && d->CtlType == ODT_MENU && menu->MeasureMessage(d)) {
          m.Result = 1;
          return;
        }
        break;
      }
      case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        if (menu && d && d->CtlType == ODT_MENU && menu->DrawMessage(d)) {
          m.Result = 1;
          return;
        }
        break;
      }
      case WM_INITMENUPOPUP:
        if (menu && menu->DispatchPopup(reinterpret_cast<HMENU>(m.WParam))) return;
        break;
      case WM_COMMAND:
        // Menu commands have zero in both the high word and lParam. A control's notification
        // carries its window in lParam, and an accelerator has 1 in the high word; both go on to
        // the form.
        if (menu && HIWORD(m.WParam) == 0 && m.LParam == 0 && menu->DispatchCommand(LOWORD(m.WParam))) return;
        break;
      case WM_MENUSELECT:
        // The hint is a side effect here: the message still goes on to the form.
        if (menu) MenuSelectHint(menu, m.WParam, m.LParam);
        break;
      case WM_NCDESTROY:
        // The handle may come back for another window: it must not find this bar.
        if (hwnd) AttachMenuBar(hwnd, nullptr);
        break;
      default: break;
    }
    Previous(m);
  }

  TCustomForm* FForm;
  TWndMethod FPrevious;
};

// Chains to the hook installed before, which is asked when the form's main menu does not take the
// key. The return value lets a static initialiser in the TMenu constructor run this just once.
bool InstallShortCutHook() {
  auto previous = TCustomForm::ShortCutHook;
  TCustomForm::ShortCutHook = [previous](TCustomForm* form, Word key, TShiftState shift) {
    if (TMainMenu* m = MainMenuOf(form))
      if (m->IsShortCut(key, shift)) return true;
    return previous ? previous(form, key, shift) : false;
  };
  return true;
}


}  // namespace

// ---- TMenuItem -------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {
  RegisterFormsClasses();
  FCommand = NewCommand();
}

TMenuItem::~TMenuItem() {
  // Leaving the parent first makes it refill its native menu without this item, before the item's
  // own handle and command number are given up.
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    // With its parent cleared, the child's destructor does not call Remove on the item being
    // destroyed, and no rebuild runs for each child.
    child->FParent = nullptr;
    delete child;
  }
  if (FHandle) DestroyMenu(FHandle);
  UsedCommands().erase(FCommand);
  FActionLink.reset();
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  return FItems[Index];
}

// The item must have no parent yet. An index equal to Count() appends; anything beyond is refused,
// and a null item raises the same error as a second insertion. From here on the parent deletes the
// item in its destructor.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) throw EMenuError("Menu inserted twice");
  if (Item->FParent) throw EMenuError("Menu inserted twice");
  // Walking up from this item refuses to insert an item into itself or into its own descendants,
  // which would make a loop that the tree walks never leave.
  for (TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EMenuError("Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged(true);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// Only detaches: the item lives on and the caller must free it or insert it elsewhere.
void TMenuItem::Remove(TMenuItem* Item) {
  int i = IndexOf(Item);
  if (i < 0) throw EMenuError("Sub-menu is not in menu");
  FItems.erase(FItems.begin() + i);
  Item->FParent = nullptr;
  MenuChanged(true);
}

void TMenuItem::Delete(int Index) {
  TMenuItem* item = Items(Index);
  // Removed first, so the destructor finds no parent and does not remove the item a second time.
  Remove(item);
  delete item;
}

void TMenuItem::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Searches the direct children only, ignoring case and hotkey marks: "&Open" is found by "open".
// The first match wins, and null means none.
TMenuItem* TMenuItem::Find(const AnsiString& ACaption) const {
  AnsiString want = StripHotkey(ACaption);
  for (TMenuItem* i : FItems)
    if (AnsiCompareText(StripHotkey(i->FCaption), want) == 0) return i;
  return nullptr;
}

void TMenuItem::SetMenuIndex(int Value) {
  if (!FParent) return;
  TMenuItem* p = FParent;
  int count = p->Count();
  // Out-of-range positions are pulled to the nearest end: with three items, 9 becomes 2.
  Value = std::clamp(Value, 0, count - 1);
  int cur = p->IndexOf(this);
  if (cur == Value) return;
  // Moves the entry in the list directly instead of using Remove and Insert, so the item keeps its
  // parent and one rebuild is enough. Moving A to 2 in A, B, C leaves B, C after the erase and B,
  // C, A after the insert.
  p->FItems.erase(p->FItems.begin() + cur);
  p->FItems.insert(p->FItems.begin() + Value, this);
  p->MenuChanged(true);
}

// The TMenu constructor sets FMenu on its root item, so the climb ends there. A tree not yet
// inserted in a menu answers null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->FParent) i = i->FParent;
  return i->FMenu;
}

// The item's own OnChange runs first, then the menu, if there is one, is told. Rebuild asks it to
// refill its native menus.
void TMenuItem::MenuChanged(bool Rebuild) {
  if (OnChange) OnChange(this, this, Rebuild);
  if (TMenu* m = GetParentMenu()) m->MenuChanged(this, this, Rebuild);
}

void TMenuItem::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  MenuChanged(true);
}

void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* s : FParent->FItems)
    if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex && s->FChecked) {
      // Writes the field rather than calling SetChecked, so the caller's single MenuChanged covers
      // all siblings. A linked action is unchecked as well, or its next update could bring the
      // check back.
      s->FChecked = false;
      if (s->FActionLink && s->FActionLink->Action())
        if (auto* a = dynamic_cast<TCustomAction*>(s->FActionLink->Action())) a->SetChecked(false);
    }
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  MenuChanged(true);
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  MenuChanged(true);
}

void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // At most one item among siblings is the default, so the others lose the flag first.
  if (Value && FParent)
    for (TMenuItem* s : FParent->FItems) s->FDefault = false;
  FDefault = Value;
  MenuChanged(true);
}

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  MenuChanged(true);
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::SetGroupIndex(Byte Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // A checked radio item that moves to another group takes the check from the items already there.
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  MenuChanged(true);
}

TBitmap* TMenuItem::GetBitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) {
  GetBitmap()->Assign(Value);
  MenuChanged(true);
}

void TMenuItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  MenuChanged(true);
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  // The notification is dropped from the old list and requested from the new one, so Notification
  // can clear the pointer when the list in use is freed.
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = Value;
  if (Value) Value->FreeNotification(this);
  MenuChanged(true);
}

// The search starts at the parent because an item's SubMenuImages serve its children, not itself.
// The nearest ancestor with a list wins; the menu's Images come last.
TCustomImageList* TMenuItem::GetImageList() const {
  for (const TMenuItem* p = FParent; p; p = p->FParent)
    if (p->FSubMenuImages) return p->FSubMenuImages;
  TMenu* m = GetParentMenu();
  return m ? m->GetImages() : nullptr;
}

TBasicAction* TMenuItem::GetAction() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* Value) {
  // Dropping the link leaves the caption, state and shortcut copied from the action as they are.
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  FActionLink->SetAction(Value);
  Value->FreeNotification(this);
  // The fields are written directly so that the native menu is refilled once at the end, not once
  // per property.
  if (auto* a = dynamic_cast<TCustomAction*>(Value)) {
    FCaption = a->GetCaption();
    FChecked = a->GetChecked();
    FEnabled = a->GetEnabled();
    FHint = a->GetHint();
    FImageIndex = a->GetImageIndex();
    FShortCut = a->GetShortCut();
    FVisible = a->GetVisible();
    FAutoCheck = a->GetAutoCheck();
  }
  MenuChanged(true);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSubMenuImages) FSubMenuImages = nullptr;
  if (FActionLink && AComponent == FActionLink->Action()) FActionLink.reset();
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  // Siblings and group numbers may be read after the check mark, so the one-per-group rule is
  // applied again here. If two items of a group are checked, the first to get here keeps its
  // check.
  if (FChecked && FRadioItem) TurnSiblingsOff();
}

void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// Does nothing on a disabled item. The check toggles here only without a linked action. OnClick
// takes precedence: when it is set, the action is not executed.
void TMenuItem::Click() {
  if (!FEnabled) return;
  if (FAutoCheck && !(FActionLink && FActionLink->Action())) SetChecked(!FChecked);
  if (OnClick) OnClick(this);
  else if (FActionLink && FActionLink->Action()) FActionLink->Execute(this);
}

// The menu's hidden root item is not shown as a parent; its children report the menu itself.
TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

// A value that is neither a menu nor an item leaves this item detached.
void TMenuItem::SetParentComponent(TComponent* Value) {
  if (FParent) FParent->Remove(this);
  if (auto* m = dynamic_cast<TMenu*>(Value)) m->Items()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(Value)) i->Add(this);
}

void TMenuItem::ReadState(TReader* Reader) {
  // Items read inside a menu or an item become its children.
  TComponent* p = Reader->Parent();
  if (p && p != this && (dynamic_cast<TMenu*>(p) || dynamic_cast<TMenuItem*>(p)) && GetParentComponent() != p)
    SetParentComponent(p);
  TComponent::ReadState(Reader);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  (void)Root;
  // Walks a copy, so the callback may change the list of children.
  for (TMenuItem* i : std::vector<TMenuItem*>(FItems)) Proc(i);
}

void TMenuItem::SetChildOrder(TComponent* Child, int Order) {
  if (auto* i = dynamic_cast<TMenuItem*>(Child)) i->SetMenuIndex(Order);
}

// The tab separates the caption from the shortcut column: "&Open" with Ctrl+O becomes "&Open", a
// tab, then "Ctrl+O".
AnsiString TMenuItem::NativeText() const {
  AnsiString t = FCaption;
  if (FShortCut != scNone) t += "\t" + ShortCutToText(FShortCut);
  return t;
}

HMENU TMenuItem::GetHandle() {
  if (!FHandle) {
    // The root asks its menu for the kind of handle it needs; other items open as popups. Filling
    // it requests the handles of children that have items of their own, so the whole tree below is
    // built.
    if (FMenu) FHandle = FMenu->CreateNativeRoot();
    else FHandle = CreatePopupMenu();
    FillNative();
  }
  return FHandle;
}

void TMenuItem::FillNative() {
  // Without a handle there is nothing to mirror, so changes before the first request cost no
  // native work. Old entries are taken out with RemoveMenu, not DeleteMenu, because submenu
  // handles belong to the child items and are inserted again below.
  if (!FHandle) return;
  while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
  TMenu* menu = GetParentMenu();
  bool ownerDraw = menu && menu->GetOwnerDraw();
  bool first = true;
  for (TMenuItem* i : FItems) {
    // Hidden items get no native entry, so native positions can differ from indexes in FItems: if
    // the first of three is hidden, the second stands at position 0. Use the command, handle or
    // item data to get back to an item.
    if (!i->FVisible) continue;
    MENUITEMINFO mi;
    mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_STRING | MIIM_SUBMENU;
    bool line = i->IsLine();
    mi.fType = line ? MFT_SEPARATOR : MFT_STRING;
    // An item with a picture is owner-drawn even when the menu is not.
    if (ownerDraw || (!line && (i->HasBitmap() || (i->FImageIndex >= 0 && i->GetImageList())))) mi.fType |= MFT_OWNERDRAW;
    if (i->FRadioItem) mi.fType |= MFT_RADIOCHECK;
    // A break before the first visible item would start an empty column, so it is ignored.
    if (!first && i->FBreak == mbBreak) mi.fType |= MFT_MENUBREAK;
    if (!first && i->FBreak == mbBarBreak) mi.fType |= MFT_MENUBARBREAK;
    if (!i->FEnabled) mi.fState |= MFS_GRAYED;
    if (i->FChecked) mi.fState |= MFS_CHECKED;
    if (i->FDefault) mi.fState |= MFS_DEFAULT;
    mi.wID = i->FCommand;
    // This pointer comes back as itemData in the owner-draw messages, where FindByData looks it
    // up.
    mi.dwItemData = reinterpret_cast<DWORD_PTR>(i);
    // Kept in a local because dwTypeData points into it until InsertMenuItem returns.
    AnsiString text = i->NativeText();
    mi.dwTypeData = text.c_str();
    mi.hSubMenu = i->Count() > 0 ? i->GetHandle() : nullptr;
    InsertMenuItem(FHandle, static_cast<UINT>(GetMenuItemCount(FHandle)), TRUE, &mi);
    first = false;
  }
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  bool topLevel = FParent && FParent->FMenu && dynamic_cast<TMainMenu*>(FParent->FMenu);
  if (IsLine()) {
    // Negative on purpose for a separator, which adds nothing to the menu's width; MeasureMessage
    // raises it to 0 before storing it.
    Width = -2;
    Height = 8;
  } else {
    AnsiString text = StripHotkey(FCaption);
    // The default item is drawn in bold: measured so.
    TFontStyles plain = ACanvas->Font()->GetStyle(), bold = plain;
    bold.Include(fsBold);
    if (FDefault && !topLevel) ACanvas->Font()->SetStyle(bold);
    // An empty caption is measured as a space, so the item still gets the height of a text line.
    TSize t = ACanvas->TextExtent(text.empty() ? AnsiString(" ") : text);
    ACanvas->Font()->SetStyle(plain);
    TCustomImageList* images = GetImageList();
    int glyph = images ? images->GetWidth() : 16;
    if (topLevel) {
      Width = t.cx + (FImageIndex >= 0 && images ? glyph + 4 : 0);
      Height = std::max<int>(t.cy + 6, GetSystemMetrics(SM_CYMENU) - 1);
    } else {
      // Room for the picture, the gaps and the text. With no image list and a text 40 pixels wide
      // this is 16 + 8 + 40 + 16 = 80; a shortcut 50 wide adds 66 and makes 146.
      Width = glyph + 8 + t.cx + 16;
      if (FShortCut != scNone) Width += ACanvas->TextWidth(ShortCutToText(FShortCut)) + 16;
      Height = std::max<int>(t.cy + 6, (images ? images->GetHeight() : 16) + 3);
    }
  }
  // Runs last, so a handler sees the computed size and may replace it.
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::DrawItem(TCanvas* ACanvas, TRect ARect, bool Selected) {
  TOwnerDrawState s;
  if (Selected) s.Include(odSelected);
  AdvancedDrawItem(ACanvas, ARect, s, false);
}

// Exactly one painter runs: OnAdvancedDrawItem, else OnDrawItem, which learns only whether the
// item is selected, else the standard drawing.
void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
  if (OnAdvancedDrawItem) {
    OnAdvancedDrawItem(this, ACanvas, ARect, State);
    return;
  }
  if (OnDrawItem) {
    OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
    return;
  }
  DrawStandard(ACanvas, ARect, State, TopLevel);
}

void TMenuItem::DrawStandard(TCanvas* c, TRect r, TOwnerDrawState State, bool TopLevel) {
  bool selected = State.Contains(odSelected) || State.Contains(odHotLight);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(selected ? clHighlight : clMenu);
  c->FillRect(r);
  if (IsLine()) {
    // Two lines side by side give the etched look. In a rectangle from 0 to 8, the shadow is at 3
    // and the highlight at 4.
    int y = (r.top + r.bottom) / 2 - 1;
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(r.left + 1, y);
    c->LineTo(r.right - 1, y);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(r.left + 1, y + 1);
    c->LineTo(r.right - 1, y + 1);
    return;
  }
  // Disabled wins over selected: a greyed item keeps its grey text even on the highlight.
  TColor text = !FEnabled ? TColor(clGrayText) : selected ? TColor(clHighlightText) : TColor(clMenuText);
  if (FDefault && !TopLevel) {
    TFontStyles st = c->Font()->GetStyle();
    st.Include(fsBold);
    c->Font()->SetStyle(st);
  }
  int x = r.left + 2;
  TCustomImageList* images = GetImageList();
  // One mark is drawn at the left: the image, else the bitmap, else the check. A checked item with
  // a picture therefore shows no tick. An image index past the end of the list counts as no image.
  if (images && FImageIndex >= 0 && FImageIndex < images->GetCount()) {
    images->Draw(c, x, r.top + (r.Height() - images->GetHeight()) / 2, FImageIndex, FEnabled);
    x += images->GetWidth() + 4;
  } else if (HasBitmap()) {
    c->Draw(x, r.top + (r.Height() - FBitmap->GetHeight()) / 2, FBitmap.get());
    x += 20;
  } else if (FChecked) {
    DrawMenuCheck(*c, r, FRadioItem, text);
    x += 20;
  } else if (!TopLevel) {
    // Items without a mark are indented like checked ones, so that captions line up.
    x += 20;
  }
  // A clear brush keeps the text from painting over the background already filled.
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(text);
  TRect tr(TopLevel ? r.left : x, r.top, r.right - 4, r.bottom);
  UINT fmt = DT_SINGLELINE | DT_VCENTER | (TopLevel ? UINT(DT_CENTER) : 0u) | (State.Contains(odNoAccel) ? UINT(DT_HIDEPREFIX) : 0u);
  c->TextRect(tr, FCaption, fmt);
  if (!TopLevel && FShortCut != scNone) {
    // The right margin of 16 pixels leaves room for the submenu arrow.
    TRect sr(x, r.top, r.right - 16, r.bottom);
    c->TextRect(sr, ShortCutToText(FShortCut), DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  if (!TopLevel && Count() > 0) DrawMenuSubmenuArrow(*c, r, text);
  c->Brush()->SetStyle(bsSolid);
}

// ---- TMenu -----------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {
  // Marks the hidden root; items find their menu by climbing to this field.
  FItems->FMenu = this;
  FItems->SetSubComponent(true);
  // The initialiser runs with the first menu created, so the shortcut hook is installed once
  // however many menus follow.
  static const bool hooked = InstallShortCutHook();
  (void)hooked;
}

// Deleting the root deletes the items still in the tree.
TMenu::~TMenu() { delete FItems; }

HMENU TMenu::GetHandle() { return FItems->GetHandle(); }

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  MenuChanged(this, nullptr, true);
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  MenuChanged(this, nullptr, true);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TMenu::Loaded() {
  TComponent::Loaded();
  // Changes made while loading were ignored by MenuChanged; this single call makes up for them.
  MenuChanged(this, nullptr, true);
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

void TMenu::SetChildOrder(TComponent* Child, int Order) { FItems->SetChildOrder(Child, Order); }

// Refills native menus that exist and keeps their handles, so a window showing one as its bar
// needs no new association. Menus never requested are skipped unless a parent needs them as
// submenus.
void TMenu::RebuildHandle() {
  std::function<void(TMenuItem*)> walk = [&](TMenuItem* i) {
    if (i->FHandle) i->FillNative();
    for (TMenuItem* c : i->FItems) walk(c);
  };
  walk(FItems);
}

void TMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  // During loading the tree is incomplete, and during destruction its parts are going away;
  // neither state is mirrored or reported.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (Rebuild) RebuildHandle();
  if (OnChange) OnChange(Sender, Source, Rebuild);
}

// Searches depth first, so the first item in menu order wins when several share a shortcut. Null
// means none.
TMenuItem* TMenu::FindItem(UINT_PTR Value, TFindItemKind Kind) const {
  TMenuItem* found = nullptr;
  std::function<bool(TMenuItem*)> walk = [&](TMenuItem* i) {
    for (TMenuItem* c : i->FItems) {
      bool match = false;
      switch (Kind) {
        case fkCommand: match = c->FCommand == Value; break;
        case fkHandle: match = c->FHandle && reinterpret_cast<UINT_PTR>(c->FHandle) == Value; break;
        case fkShortCut: match = c->FShortCut != scNone && c->FShortCut == Value; break;
      }
      if (match) {
        found = c;
        return true;
      }
      if (walk(c)) return true;
    }
    return false;
  };
  // The root has no place in any child list, so it is tested separately; WM_INITMENUPOPUP for the
  // top menu needs it.
  if (Kind == fkHandle && FItems->FHandle && reinterpret_cast<UINT_PTR>(FItems->FHandle) == Value) return FItems;
  walk(FItems);
  return found;
}

// Compares addresses and never follows Data, so a value that is not an item of this menu just
// gives null.
TMenuItem* TMenu::FindByData(DWORD_PTR Data) const {
  TMenuItem* found = nullptr;
  std::function<void(TMenuItem*)> walk = [&](TMenuItem* i) {
    for (TMenuItem* c : i->FItems) {
      if (found) return;
      if (reinterpret_cast<DWORD_PTR>(c) == Data) found = c;
      else walk(c);
    }
  };
  walk(FItems);
  return found;
}

bool TMenu::IsShortCut(Word Key, TShiftState Shift) {
  TShortCut sc = ::ShortCut(Key, Shift);
  if (sc == scNone) return false;
  TMenuItem* item = FindItem(sc, fkShortCut);
  if (!item) return false;
  // An item is reachable only through enabled, visible parents.
  for (TMenuItem* p = item->Parent(); p && p != FItems; p = p->Parent()) {
    // Actions are updated before the tests, since the enabled state may have changed since the
    // menu was last opened.
    p->InitiateAction();
    if (!p->Enabled() || !p->Visible()) return false;
  }
  item->InitiateAction();
  if (!item->Enabled() || !item->Visible()) return false;
  item->Click();
  return true;
}

// True means that the command belongs to this menu, even if Click ignored it because the item is
// disabled.
bool TMenu::DispatchCommand(Word ACommand) {
  TMenuItem* item = FindItem(ACommand, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::DispatchPopup(HMENU AMenuHandle) {
  TMenuItem* item = FindItem(reinterpret_cast<UINT_PTR>(AMenuHandle), fkHandle);
  if (!item) return false;
  // Opening a submenu: its item's OnClick runs and the children refresh their actions.
  if (item != FItems) item->Click();
  bool changed = false;
  for (TMenuItem* c : item->FItems) {
    // The state before and after the update is compared, so the native menu is refilled only when
    // an action changed something.
    bool e = c->Enabled(), v = c->Visible(), k = c->Checked();
    AnsiString cap = c->Caption();
    c->InitiateAction();
    changed |= e != c->Enabled() || v != c->Visible() || k != c->Checked() || cap != c->Caption();
  }
  if (changed) RebuildHandle();
  return true;
}

bool TMenu::MeasureMessage(MEASUREITEMSTRUCT* Data) {
  if (!Data || Data->CtlType != ODT_MENU) return false;
  // The menu engine names the item by its data; a caller measuring by hand may give only its command.
  TMenuItem* item = FindByData(Data->itemData);
  if (!item && Data->itemID) item = FindItem(Data->itemID, fkCommand);
  if (!item) return false;
  // The measure message brings no device context, so a memory one serves for text sizes.
  HDC dc = CreateCompatibleDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  UseMenuFont(&canvas);
  int w = static_cast<int>(Data->itemWidth), h = static_cast<int>(Data->itemHeight);
  try {
    item->MeasureItem(&canvas, w, h);
  } catch (...) {
    // The canvas lets go of the context before it is deleted, here and on the normal path, so it
    // never holds a dead handle.
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
    throw;
  }
  canvas.SetHandle(nullptr);
  DeleteDC(dc);
  // Clamped before the cast: the separator's -2 would otherwise become 4294967294.
  Data->itemWidth = static_cast<UINT>(std::max(w, 0));
  Data->itemHeight = static_cast<UINT>(std::max(h, 0));
  return true;
}

bool TMenu::DrawMessage(DRAWITEMSTRUCT* Data) {
  if (!Data || Data->CtlType != ODT_MENU || !Data->hDC) return false;
  TMenuItem* item = FindByData(Data->itemData);
  if (!item && Data->itemID) item = FindItem(Data->itemID, fkCommand);
  if (!item) return false;
  TCanvas canvas;
  // The caller's context goes back as it came. The canvas is detached before RestoreDC on both
  // paths, so nothing it does afterwards touches the restored state.
  int saved = SaveDC(Data->hDC);
  canvas.SetHandle(Data->hDC);
  UseMenuFont(&canvas);
  bool topLevel = item->Parent() == FItems && dynamic_cast<TMainMenu*>(this);
  try {
    item->AdvancedDrawItem(&canvas, Data->rcItem, StateOf(Data->itemState), topLevel);
  } catch (...) {
    canvas.SetHandle(nullptr);
    RestoreDC(Data->hDC, saved);
    throw;
  }
  canvas.SetHandle(nullptr);
  RestoreDC(Data->hDC, saved);
  return true;
}

// ---- TMainMenu -------------------------------------------------------------------------------------

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {
  if (auto* f = dynamic_cast<TCustomForm*>(AOwner)) HookFormMenu(f);
}

// The owner is tried first, then the forms on the screen, because a form may use a menu that
// another component owns.
TCustomForm* TMainMenu::Form() const {
  if (auto* f = dynamic_cast<TCustomForm*>(Owner()))
    if (f->GetMenu() == this) return f;
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->GetMenu() == this) return Screen->Forms(i);
  return nullptr;
}

HWND TMainMenu::WindowHandle() const {
  TCustomForm* f = Form();
  // Asks for the handle only if one exists, so that a menu change does not force the form's window
  // into being.
  return f && f->HandleAllocated() ? f->Handle() : nullptr;
}

void TMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  TMenu::MenuChanged(Sender, Source, Rebuild);
  // The base method returns early in these states without saying so, hence the same test again.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (HWND h = WindowHandle())
    if (::GetMenu(h) == FItems->FHandle) DrawMenuBar(h);
}

// ---- TPopupMenu ------------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { PopupMenus().insert(this); }

TPopupMenu::~TPopupMenu() { PopupMenus().erase(this); }

HWND TPopupMenu::WindowHandle() const { return PopupListWindow(); }

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::Popup(int X, int Y) {
  DoPopup(this);
  // Items refresh their actions before the menu is built.
  for (int i = 0; i < FItems->Count(); ++i) FItems->Items(i)->InitiateAction();
  // Refilled after OnPopup and the action updates, so their changes show in this very opening. If
  // nothing visible remains, no menu opens.
  RebuildHandle();
  HMENU h = GetHandle();
  if (GetMenuItemCount(h) <= 0) return;
  // With TPM_RETURNCMD the choice comes back from the call, so the item is clicked after the menu
  // has closed.
  UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON;
  if (FAlignment == paRight) flags |= TPM_RIGHTALIGN;
  else if (FAlignment == paCenter) flags |= TPM_CENTERALIGN;
  UINT cmd = static_cast<UINT>(TrackPopupMenu(h, flags, X, Y, 0, PopupListWindow(), nullptr));
  // A handler run while the menu was open may have freed it.
  if (cmd && PopupMenus().count(this)) DispatchCommand(static_cast<Word>(cmd));
}

// ---- free functions --------------------------------------------------------------------------------

void HookFormMenu(TCustomForm* Form) {
  if (!Form) return;
  // Hooks of forms destroyed since the last call are freed here, outside their notification.
  TFormMenuHook::Orphans().clear();
  auto& all = TFormMenuHook::All();
  if (!all.count(Form)) all[Form] = new TFormMenuHook(Form);
  // With no window yet the hook is enough: it attaches the bar when a message arrives after the
  // handle exists.
  if (!Form->HandleAllocated()) return;
  // The bar follows the form's Menu now: set, changed or taken away.
  TMainMenu* menu = MainMenuOf(Form);
  HMENU want = menu && !menu->ComponentState().Contains(csDestroying) ? menu->Handle() : nullptr;
  if (::GetMenu(Form->Handle()) != want) ::SetMenu(Form->Handle(), want);
  else if (want) DrawMenuBar(Form->Handle());
}

bool ShowControlPopupMenu(TControl* Control, TPoint ScreenPos) {
  // From the keyboard the point is (-1, -1): the menu opens over the control.
  if (Control && ScreenPos.x == -1 && ScreenPos.y == -1)
    ScreenPos = Control->ClientToScreen(TPoint(Control->Width() / 2, Control->Height() / 2));
  // Climbs from the control to its parents, and the nearest popup menu decides. If its AutoPopup
  // is off, the search ends with false instead of trying the parents further up.
  for (TControl* c = Control; c; c = c->Parent()) {
    auto* m = dynamic_cast<TPopupMenu*>(c->GetPopupMenu());
    if (!m) continue;
    if (!m->GetAutoPopup()) return false;
    m->SetPopupComponent(c);
    m->Popup(ScreenPos.x, ScreenPos.y);
    return true;
  }
  return false;
}

TMenuItem* NewItem(const AnsiString& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, const AnsiString& AName) {
  // The item has no owner: the caller must insert it into a menu or another item, which then
  // deletes it, or free it.
  auto* i = new TMenuItem(nullptr);
  i->SetCaption(ACaption);
  i->SetShortCut(AShortCut);
  i->SetChecked(AChecked);
  i->SetEnabled(AEnabled);
  i->OnClick = std::move(AOnClick);
  if (!AName.empty()) i->SetName(AName);
  return i;
}

TMenuItem* NewLine() {
  auto* i = new TMenuItem(nullptr);
  i->SetCaption("-");
  return i;
}

char GetHotkey(const AnsiString& Text) {
  // Writing i + 1 < size() covers empty text and a lone "&" at the end. A doubled "&&" is a
  // literal ampersand and is skipped: "Save && E&xit" gives 'X'. Zero means no hotkey.
  for (std::size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != '&') continue;
    if (Text[i + 1] == '&') {
      ++i;
      continue;
    }
    return AnsiUpperCase(AnsiString(1, Text[i + 1]))[0];
  }
  return 0;
}

AnsiString StripHotkeyMenu(const AnsiString& Text) { return StripHotkey(Text); }

RK4T_PUBLISHED(TMenuItem)
RK4T_PUBLISHED(TMenu)
RK4T_PUBLISHED(TMainMenu)
RK4T_PUBLISHED(TPopupMenu)
RK4T_PUBLISHED(TMenuActionLink)

void SendCancelMode(TControl* Control, TControl* Sender) {
  TCustomForm* form = Control ? GetParentForm(Control) : nullptr;
  if (!form) return;
  const LPARAM sender = reinterpret_cast<LPARAM>(Sender);
  TWinControl* active = form->GetActiveControl();
  if (active) active->Perform(CM_CANCELMODE, 0, sender);
  // The control holding the mouse capture is told too, unless it is the active control, which has
  // already had the message.
  if (TControl* capture = GetCaptureControl(); capture && capture != active) capture->Perform(CM_CANCELMODE, 0, sender);
}

// The main menu's window list on an MDI frame: the MDI client's procedure that answers
// WM_MDIREFRESHMENU with it, the hooking of that client and the list items' click.
#include "platform/forms/Forms.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StringList.h"
#include "widgets/controls/AdvMenus.h"

namespace {
constexpr Byte kWindowListGroup = 205;

// The window list under the frame's WindowMenu; the menu's handle, or 0 when the frame, its menu or
// its WindowMenu is missing or the menu is not ours.
LRESULT RefreshWindowList(HWND Client) {
  TCustomForm* frame = FindForm(GetParent(Client));
  if (!frame || frame->GetFormStyle() != fsMDIForm) return 0;
  auto* menu = dynamic_cast<TAdvMainMenu*>(frame->GetMenu());
  auto* windowMenu = dynamic_cast<TMenuItem*>(frame->GetWindowMenu());
  if (!menu || !windowMenu) return 0;
  menu->BeginUpdate();
  try {
    TMenuItem* separator = menu->FindItem(kWindowListShortCut, fkShortCut);
    if (!separator || separator->GetCaption() != "-") {
      separator = new TMenuItem(menu);
      separator->SetCaption("-");
      separator->SetShortCut(kWindowListShortCut);
      separator->SetAutoLineReduction(maAutomatic);
      separator->SetVisible(frame->MDIChildCount() > 0);
      windowMenu->Add(separator);
    }
    // The items already listed are reused: the refresh comes while one of them is being chosen, and
    // that item must outlive its own click.
    const int at = windowMenu->IndexOf(separator);
    const int first = at >= 0 ? at + 1 : windowMenu->Count();
    TStringList children;
    children.SetSorted(true);
    children.SetDuplicates(dupAccept);
    for (int i = 0; i < frame->MDIChildCount(); ++i) {
      TCustomForm* child = frame->MDIChildren(i);
      if (child && !child->ComponentState().Contains(csDestroying) && child->HandleAllocated())
        children.AddObject(child->GetCaption(), child);
    }
    TCustomForm* active = frame->ActiveMDIChild();
    while (windowMenu->Count() > first + children.Count()) delete windowMenu->Items(windowMenu->Count() - 1);
    for (int n = 1; n <= children.Count(); ++n) {
      auto* child = static_cast<TCustomForm*>(children.Objects(n - 1));
      TMenuItem* item = first + n - 1 < windowMenu->Count() ? windowMenu->Items(first + n - 1) : nullptr;
      if (!item) {
        item = new TMenuItem(menu);
        item->OnClick = [menu](TObject* Sender) { menu->ActivateMDIChild(Sender); };
        item->SetRadioItem(true);
        item->SetGroupIndex(kWindowListGroup);
        windowMenu->Add(item);
      }
      item->SetCaption(IntToStr(n) + " " + children.Strings(n - 1));
      // Window handles are small numbers here: a Tag holds one.
      item->SetTag(static_cast<Integer>(reinterpret_cast<std::intptr_t>(child->Handle())));
      item->SetChecked(active && active->Handle() == child->Handle());
    }
  } catch (...) {
    menu->EndUpdate();
    throw;
  }
  menu->EndUpdate();
  return reinterpret_cast<LRESULT>(menu->Handle());
}
}  // namespace

HWND GetMDIClientWnd(IAdvMenu* Menu) {
  TMenu* self = Menu ? Menu->GetSelf() : nullptr;
  if (!dynamic_cast<TAdvMainMenu*>(self) || self->ComponentState().Contains(csDestroying)) return nullptr;
  auto* form = dynamic_cast<TCustomForm*>(self->Owner());
  if (!form || !form->HandleAllocated()) return nullptr;
  if (form->GetFormStyle() == fsMDIChild) return GetParent(form->Handle());
  if (form->GetFormStyle() == fsMDIForm) return form->ClientHandle();
  return nullptr;
}

LRESULT MDIClientWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The client's own (empty) list is replaced by this one: the message never goes on.
  if (Msg == WM_MDIREFRESHMENU) return RefreshWindowList(Window);
  auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Window, GWLP_USERDATA));
  return previous ? CallWindowProc(previous, Window, Msg, WParam, LParam) : DefWindowProc(Window, Msg, WParam, LParam);
}

void TAdvMainMenu::HookMDIClient(HWND Client) {
  if (!Client || reinterpret_cast<WNDPROC>(GetWindowLongPtr(Client, GWLP_WNDPROC)) == MDIClientWndProc) return;
  UnhookMDIClient();
  FMDIClient = Client;
  FMDIClientProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Client, GWLP_WNDPROC));
  SetWindowLongPtr(Client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MDIClientWndProc));
  SetWindowLongPtr(Client, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(FMDIClientProc));
}

void TAdvMainMenu::UnhookMDIClient() {
  if (FMDIClient && IsWindow(FMDIClient) && FMDIClientProc) {
    SetWindowLongPtr(FMDIClient, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FMDIClientProc));
    SetWindowLongPtr(FMDIClient, GWLP_USERDATA, 0);
  }
  FMDIClient = nullptr;
  FMDIClientProc = nullptr;
}

TAdvMainMenu::~TAdvMainMenu() { UnhookMDIClient(); }

void TAdvMainMenu::ActivateMDIChild(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item || item->GetTag() == 0) return;
  HWND client = GetMDIClientWnd(GetAdvMenuIntf(item->GetParentMenu()));
  if (!client) return;
  const Integer tag = item->GetTag();
  TMenuItem* list = item->Parent();
  // The activation refreshes the list, which may take the chosen item away: it is looked up again.
  const HWND child = reinterpret_cast<HWND>(static_cast<std::intptr_t>(tag));
  if (SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0) != 0) return;
  // A minimised child chosen from the list comes back to its place, as the frame's own list does.
  if (IsWindow(child) && IsIconic(child)) SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i)
    if (list->Items(i)->GetGroupIndex() == kWindowListGroup && list->Items(i)->GetTag() == tag) list->Items(i)->SetChecked(true);
}

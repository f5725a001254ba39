// Docking: controls that move into dock sites and out to float, by a drag or by code.
#include <algorithm>

#include "platform/forms/Controls.h"
#include "platform/forms/DockForm.h"
#include "platform/forms/Forms.h"

namespace {

// A control's rectangle on the screen: its outer window for a window of its own.
TRect DockScreenBounds(const TControl* Control) {
  // Without a parent the bounds are taken as screen coordinates already; a child's Left and Top
  // count from its parent's client area and must be converted.
  if (!Control->Parent()) return Control->BoundsRect();
  TPoint tl = Control->Parent()->ClientToScreen(TPoint(Control->Left(), Control->Top()));
  return TRect(tl.x, tl.y, tl.x + Control->Width(), tl.y + Control->Height());
}

bool IsFloatingHost(const TWinControl* Site) { return dynamic_cast<const TCustomDockForm*>(Site) != nullptr; }

}  // namespace

// "Log\r\nsecond" gives "Log"; text without a break comes back whole, and text that starts with
// one gives an empty caption.
AnsiString DockCaptionOf(const AnsiString& Text) {
  std::size_t end = Text.find_first_of("\r\n");
  return end == AnsiString::npos ? Text : Text.substr(0, end);
}

// ---- TControl ---------------------------------------------------------------------------------------

bool TControl::Floating() const {
  // A docked control floats while its host is a dock form with no parent of its own; once that
  // host sits inside another window, the control counts as docked.
  if (FHostDockSite) return IsFloatingHost(FHostDockSite) && !FHostDockSite->Parent();
  return !FParent && dynamic_cast<const TCustomForm*>(this) != nullptr;
}

void TControl::DoStartDock(TDragDockObject*& DragObject) {
  if (OnStartDock) OnStartDock(this, DragObject);
}

void TControl::DoEndDock(TObject* Target, int X, int Y) {
  if (OnEndDock) OnEndDock(this, Target, X, Y);
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  // No site means float. A control already in a floating host passes the host's outer bounds, so
  // the window stays where it is instead of shrinking to the control's own rectangle.
  if (!NewDockSite) {
    TRect r = FHostDockSite && IsFloatingHost(FHostDockSite) ? FHostDockSite->BoundsRect() : DockScreenBounds(this);
    return ManualFloat(r);
  }
  // Docking by code takes the path of a mouse drop, with a drag object on the stack.
  // PositionDockRect must run before DockDrop, because CMDockClient hands DockRect on to Dock.
  TDragDockObject o(this);
  o.DropOnControl = DropControl;
  o.DropAlign = ControlSide;
  o.Floating = false;
  o.DragTarget = NewDockSite;
  NewDockSite->PositionDockRect(&o);
  TRect client = NewDockSite->GetClientRect();
  // The drop is placed in the middle of the site: a 300 by 200 client area gives (150, 100),
  // passed to DockDrop as client coordinates and kept in DragPos as screen ones.
  TPoint mid(client.Width() / 2, client.Height() / 2);
  o.DragPos = NewDockSite->ClientToScreen(mid);
  NewDockSite->DockDrop(&o, mid.x, mid.y);
  // DockDrop returns nothing, so success is read from the host: a refusal by the old site's
  // OnUnDock leaves FHostDockSite unchanged.
  return FHostDockSite == NewDockSite;
}

bool TControl::ManualFloat(const TRect& ScreenPos) {
  TClass hostClass = FFloatingDockSiteClass;
  // A form needs no host window unless FFloatingDockSiteClass names a class it does not itself
  // descend from.
  const bool floatsAsItself = dynamic_cast<TCustomForm*>(this) && (!hostClass || InheritsFrom(hostClass));
  if (floatsAsItself) {
    // A form that is already top-level just moves; otherwise Dock(nullptr) first asks the old site
    // for leave and tells it afterwards.
    if (!FHostDockSite && !FParent) {
      DoFloat(ScreenPos);
      return true;
    }
    return Dock(nullptr, ScreenPos);
  }
  // Floating already: its host moves.
  if (FHostDockSite && IsFloatingHost(FHostDockSite) && !FHostDockSite->Parent()) {
    // No undocking takes place here, so OnUnDock is not asked and the control keeps its host.
    FHostDockSite->SetBoundsRect(ScreenPos);
    FFloatRect = ScreenPos;
    return true;
  }
  if (!hostClass || !hostClass->NewComponent || !hostClass->InheritsFrom(TWinControl::StaticClass()))
    hostClass = TCustomDockForm::StaticClass();
  TComponent* made = hostClass->NewComponent(Application);
  auto* host = dynamic_cast<TWinControl*>(made);
  if (!host) {
    delete made;
    throw EInvalidOperation("A floating dock site must be a windowed control");
  }
  auto* hostForm = dynamic_cast<TCustomForm*>(host);
  try {
    if (hostForm) hostForm->AfterConstruction();
    host->SetDockSite(true);
    host->SetBoundsRect(ScreenPos);
    // Measured after the host has its bounds. Dock wants the client area in screen coordinates,
    // which DoAddDockClient turns back into a position of (0, 0) in the host.
    TRect client = host->GetClientRect();
    TPoint tl = host->ClientToScreen(TPoint(0, 0));
    // False means the old site refused; the control has not moved, so the unused host can be
    // deleted.
    if (!Dock(host, TRect(tl.x, tl.y, tl.x + client.Width(), tl.y + client.Height()))) {
      delete host;
      return false;
    }
  } catch (...) {
    if (FHostDockSite == host) throw;  // the host holds the control now; it goes when the control leaves
    delete host;
    throw;
  }
  // The host's outer bounds are remembered, not the smaller client rectangle given to Dock. The
  // host is shown after docking, and stays hidden for a hidden control.
  FFloatRect = ScreenPos;
  if (hostForm && FVisible) hostForm->Show();
  return true;
}

bool TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
  TWinControl* old = FHostDockSite;
  // Both null is not a shortcut: an undocked control given no site still goes on to DoFloat.
  if (old && old == NewDockSite) return true;
  // The old site is asked before any field changes, so a refusal leaves the control as it was.
  if (old && !old->DoUnDock(NewDockSite, this)) return false;
  // Leaving a floating state: where it floated and at what size, to float there again.
  if (Floating()) {
    // Floating() reads FHostDockSite, so this must come before the host changes. A host of 200 by
    // 150 leaves an undock size of 200 by 150.
    FFloatRect = old ? old->BoundsRect() : BoundsRect();
    FUndockWidth = FFloatRect.Width();
    FUndockHeight = FFloatRect.Height();
  }
  if (old) old->FDockClients.erase(std::remove(old->FDockClients.begin(), old->FDockClients.end(), this), old->FDockClients.end());
  // Set before DoAddDockClient runs: if that throws, ManualFloat sees that the new host already
  // holds the control and does not delete it.
  FHostDockSite = NewDockSite;
  FControlState.Include(csDocking);
  try {
    if (NewDockSite) {
      NewDockSite->FDockClients.push_back(this);
      NewDockSite->DoAddDockClient(this, ARect);
    } else {
      DoFloat(ARect);
    }
  } catch (...) {
    FControlState.Exclude(csDocking);
    throw;
  }
  FControlState.Exclude(csDocking);
  if (old) {
    // Sent last, when the control is off the old site's list: a TCustomDockForm releases itself on
    // this message if its list is empty.
    TCMUnDockClient m{NewDockSite, this};
    old->Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  return true;
}

void TControl::DoFloat(const TRect& ScreenRect) {
  auto* form = dynamic_cast<TCustomForm*>(this);
  if (!form) return;  // a control floats in a host (ManualFloat)
  if (FParent) {
    // The window is made anew at the floating place: the fields first, then the frame.
    FAlign = alNone;
    FLeft = ScreenRect.left;
    FTop = ScreenRect.top;
    FWidth = ScreenRect.Width();
    FHeight = ScreenRect.Height();
    form->SetParent(nullptr);
    // Its children were laid out for the docked size.
    form->Realign();
  } else {
    SetBoundsRect(ScreenRect);
  }
  FFloatRect = ScreenRect;
}

// Unlike Dock, this asks no permission and records no floating place. The host is cleared first,
// so handlers called below already see the control as undocked.
void TControl::UndockForGood() {
  TWinControl* site = FHostDockSite;
  if (!site) return;
  FHostDockSite = nullptr;
  site->FDockClients.erase(std::remove(site->FDockClients.begin(), site->FDockClients.end(), this), site->FDockClients.end());
  // A site being destroyed gets no layout call or message; unlinking the control from its list is
  // enough.
  if (site->Destroying()) return;
  site->DoRemoveDockClient(this);
  if (FParent) FParent->RemoveControl(this);
  TCMUnDockClient m{nullptr, this};
  site->Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(&m));
}

// ---- TWinControl ------------------------------------------------------------------------------------

void TWinControl::SetDockSite(bool Value) {
  // The flag and the registration go together: FindDockSite walks the registered list and also
  // skips sites whose flag is off. Setting true twice leaves one entry.
  FDockSite = Value;
  formsdrag::RegisterDockSite(this, Value);
}

TControl* TWinControl::DockClients(int Index) const {
  if (Index < 0 || Index >= DockClientCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FDockClients[Index];
}

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  TPoint tl = ClientToScreen(TPoint(0, 0));
  if (HandleAllocated()) {
    RECT r;
    GetWindowRect(FHandle, &r);
    InfluenceRect = r;
  } else {
    InfluenceRect = TRect(tl.x, tl.y, tl.x + FWidth, tl.y + FHeight);
  }
  // The margin lets the pointer dock from just outside: a 200 by 100 site reaches over 220 by 120.
  // FindDockSite compares these areas after OnGetSiteInfo may have changed them, and the smallest
  // wins.
  InflateRect(&InfluenceRect, 10, 10);
  if (OnGetSiteInfo) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::PositionDockRect(TDragDockObject* Source) {
  TRect c = GetClientRect();
  TPoint tl = ClientToScreen(TPoint(c.left, c.top));
  Source->DockRect = TRect(tl.x, tl.y, tl.x + c.Width(), tl.y + c.Height());
}

void TWinControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // The whole client area is the default, set first so that OnDockOver can replace it. Accept
  // keeps the caller's value without a handler, and DockTo passes true, so a plain site accepts.
  PositionDockRect(Source);
  if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, int X, int Y) {
  TCMDockClient m{Source, TPoint(X, Y)};
  Perform(CM_DOCKCLIENT, 0, reinterpret_cast<LPARAM>(&m));
  // The old site may have refused, so OnDockDrop fires once the control is really hosted here.
  if (Source->Control->GetHostDockSite() == this && OnDockDrop) OnDockDrop(this, Source, X, Y);
}

void TWinControl::CMDockClient(TMessage& Message) {
  auto* m = reinterpret_cast<TCMDockClient*>(Message.LParam);
  // 0 means docked; -1 covers a refusal as well as a message without a source.
  Message.Result = m && m->DockSource && m->DockSource->Control->Dock(this, m->DockSource->DockRect) ? 0 : -1;
}

void TWinControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
  Client->SetParent(this);
  // With the client area starting at (500, 300) on the screen, a rectangle at (520, 330) puts the
  // client at (20, 30).
  TPoint tl = ScreenToClient(ARect.TopLeft());
  Client->SetBounds(tl.x, tl.y, ARect.Width(), ARect.Height());
}

void TWinControl::DoRemoveDockClient(TControl*) {}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool allow = true;
  if (OnUnDock) OnUnDock(this, Client, NewTarget, allow);
  // Runs after permission is given, so a refusal leaves the site's layout alone. The client is
  // still in FDockClients here; Dock takes it off afterwards.
  if (allow) DoRemoveDockClient(Client);
  return allow;
}

// ---- TCustomDockForm --------------------------------------------------------------------------------

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner, 0) {
  FFormBorderStyle = bsSizeToolWin;
  // Field and registration together match what SetDockSite(true) does, so a host is a site from
  // construction on.
  FDockSite = true;
  formsdrag::RegisterDockSite(this, true);
}

void TCustomDockForm::DoAddDockClient(TControl* Client, const TRect& ARect) {
  TCustomForm::DoAddDockClient(Client, ARect);
  // Alignment overrides the size just set from ARect, so the control follows the host when it is
  // resized. The caption copied here is kept current by CM_DOCKNOTIFICATION.
  Client->SetAlign(alClient);
  SetCaption(DockCaptionOf(Client->GetText()));
}

// Null when no client has DragKind dkDock; DesktopMove starts no drag for a null control.
TControl* TCustomDockForm::DesktopDockSource() {
  for (TControl* c : FDockClients)
    if (c->GetDragKind() == dkDock) return c;
  return nullptr;
}

void TCustomDockForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_UNDOCKCLIENT:
      // Nothing left to hold: the host goes once the messages in hand are done.
      if (FDockClients.empty() && !Destroying()) {
        // Hidden at once but freed later, since Dock or UndockForGood is still inside Perform on
        // this window.
        Hide();
        Release();
      }
      return;
    case CM_DOCKNOTIFICATION: {
      auto* n = reinterpret_cast<TCMDockNotification*>(Message.LParam);
      if (!n || !n->Client || !n->NotifyRec) return;
      // Text and visibility changes are mirrored on the host; other notifications end here without
      // reaching TCustomForm.
      if (n->NotifyRec->ClientMsg == CM_TEXTCHANGED) SetCaption(DockCaptionOf(n->Client->GetText()));
      else if (n->NotifyRec->ClientMsg == CM_VISIBLECHANGED) SetVisible(n->Client->GetVisible());
      return;
    }
    default: break;
  }
  TCustomForm::Dispatch(Message);
}

RK4T_PUBLISHED(TCustomDockForm)

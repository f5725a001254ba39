// The page control as a dock site: a page per docked control, tabs that drag their control out
// and float it.
#include "platform/forms/DockForm.h"
#include "platform/forms/Forms.h"
#include "widgets/controls/AdvPageControl.h"

TControl* TAdvPageControl::DockClientOf(TAdvTabSheet* Page) const {
  if (!Page) return nullptr;
  // A docked control counts as a page's client only while that page is its direct parent, so a
  // page without one gives null.
  for (TControl* c : FDockClients)
    if (c->Parent() == Page) return c;
  return nullptr;
}

void TAdvPageControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  // Refuses only a control that already fills one of the pages here; one hosted here without such
  // a page may still dock.
  CanDock = Client->GetHostDockSite() != this || !DockClientOf(dynamic_cast<TAdvTabSheet*>(Client->Parent()));
  TCustomTabControl::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
}

void TAdvPageControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  RECT r;
  GetWindowRect(Handle(), &r);
  // The drop rectangle is the whole window in screen coordinates; Accept keeps the caller's value
  // unless the handler changes it.
  Source->DockRect = r;
  if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

TAdvTabSheet* TAdvPageControl::NewDockSheet(TControl* Client) {
  auto* sheet = new TAdvTabSheet(this);
  if (dynamic_cast<TCustomForm*>(Client)) sheet->SetCaption(DockCaptionOf(Client->GetText()));
  // Its tab shows only while the control does; set before it joins, so a hidden control's page
  // never becomes the active one on the way.
  sheet->SetTabVisible(Client->GetVisible());
  sheet->SetAdvPageControl(this);
  return sheet;
}

void TAdvPageControl::DoAddDockClient(TControl* Client, const TRect&) {
  // During CM_DOCKCLIENT the page is already made and waits in FNewDockSheet; on any other way in
  // it is made here. Clearing the field keeps a later control from landing on the same page.
  TAdvTabSheet* sheet = FNewDockSheet ? FNewDockSheet : NewDockSheet(Client);
  FNewDockSheet = nullptr;
  Client->SetParent(sheet);
  Client->SetAlign(alClient);
  if (Client->GetVisible()) SetActivePage(sheet);
}

void TAdvPageControl::DoRemoveDockClient(TControl* Client) {
  auto* page = dynamic_cast<TAdvTabSheet*>(Client->Parent());
  // Noted while the control still has its page as parent; CM_UNDOCKCLIENT takes the page from this
  // field to destroy it.
  FUndockingPage = page && page->AdvPageControl() == this ? page : nullptr;
  Client->SetAlign(alNone);
}

bool TAdvPageControl::DockMessage(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DOCKCLIENT: {
      auto* m = reinterpret_cast<TCMDockClient*>(Message.LParam);
      // Every early return below leaves -1 as the answer; only a completed dock sets 0.
      Message.Result = -1;
      if (!m || !m->DockSource || !m->DockSource->Control) return true;
      TControl* client = m->DockSource->Control;
      if (client->GetHostDockSite() == this && DockClientOf(dynamic_cast<TAdvTabSheet*>(client->Parent()))) return true;
      TAdvTabSheet* sheet = NewDockSheet(client);
      FNewDockSheet = sheet;
      bool docked = false;
      try {
        docked = client->Dock(this, m->DockSource->DockRect);
      } catch (...) {
        FNewDockSheet = nullptr;
        // If the control already sits on the new page when the exception comes, the page stays,
        // since deleting it would take away the control's parent.
        if (client->Parent() != sheet) delete sheet;
        throw;
      }
      FNewDockSheet = nullptr;
      if (!docked) {
        delete sheet;
        return true;
      }
      Message.Result = 0;
      return true;
    }
    case CM_DOCKNOTIFICATION: {
      auto* n = reinterpret_cast<TCMDockNotification*>(Message.LParam);
      if (!n || !n->Client || !n->NotifyRec) return true;
      auto* sheet = dynamic_cast<TAdvTabSheet*>(n->Client->Parent());
      if (!sheet || sheet->AdvPageControl() != this) return true;
      if (n->NotifyRec->ClientMsg == CM_TEXTCHANGED) sheet->SetCaption(DockCaptionOf(n->Client->GetText()));
      else if (n->NotifyRec->ClientMsg == CM_VISIBLECHANGED) sheet->SetTabVisible(n->Client->GetVisible());
      return true;
    }
    case CM_UNDOCKCLIENT: {
      TAdvTabSheet* page = FUndockingPage;
      FUndockingPage = nullptr;
      // The page control going away frees its pages itself.
      if (!page || Destroying()) return true;
      if (page == FActivePage) {
        // With tabs A and B and A leaving, B becomes active; if A has the only tab, the search can
        // come back to A, and no page is active. This must precede the delete, so FActivePage
        // doesn't point to a destroyed page.
        TAdvTabSheet* next = FindNextPage(page, true, true);
        SetActivePage(next == page ? nullptr : next);
      }
      delete page;
      return true;
    }
    default: return false;
  }
}

// Docking: controls dragged (DragKind dkDock) or sent (ManualDock, ManualFloat) into dock sites and
// out to float; the site's say (GetSiteInfo, OnDockOver, OnUnDock), the dock rectangle shown while
// dragging, forms that lose and regain their frame, and a form moved by the desktop as a dock drag.
#include <string>
#include <vector>

#include "platform/forms/DockForm.h"
#include "platform/forms/ExtCtrls.h"
#include "tests/platform/forms/FormsFixture.h"

namespace {

class Dock : public FormsTest {
 protected:
  // A form holding a dockable panel and a form with two dock sites side by side.
  void Build() {
    home = NewForm(300, 200);
    home->SetBounds(40, 40, 300, 200);
    client = new TPanel(home);
    client->SetParent(home);
    client->SetBounds(10, 10, 120, 80);
    client->SetCaption("Client\nsecond line");
    client->SetDragKind(dkDock);
    client->SetDragMode(dmAutomatic);
    sites = NewForm(600, 300);
    sites->SetBounds(400, 100, 600, 300);
    for (TPanel** s : {&site1, &site2}) {
      *s = new TPanel(sites);
      (*s)->SetParent(sites);
      (*s)->SetDockSite(true);
    }
    site1->SetBounds(10, 10, 250, 200);
    site2->SetBounds(300, 10, 250, 200);
    home->Show();
    sites->Show();
    Pump();
    client->OnStartDock = [this](TObject*, TDragDockObject*&) { log.push_back("start"); };
    client->OnEndDock = [this](TObject*, TObject* target, int, int) {
      log.push_back(std::string("end ") + (target == site1 ? "site1" : target == site2 ? "site2" : target ? "other" : "none"));
    };
    site2->OnDockOver = [this](TObject*, TDragDockObject* source, int, int, TDragState st, bool& accept) {
      states.push_back(st);
      overRect = source->DockRect;
      accept = acceptDock;
    };
    site2->OnDockDrop = [this](TObject*, TDragDockObject*, int, int) { log.push_back("drop site2"); };
    site1->OnUnDock = [this](TObject*, TControl* c, TWinControl* target, bool& allow) {
      EXPECT_EQ(c, client);
      log.push_back(std::string("undock to ") + (target == site2 ? "site2" : target ? "other" : "none"));
      allow = allowUndock;
    };
  }
  winsys::HeadlessBackend& Backend() { return static_cast<winsys::HeadlessBackend&>(winsys::CurrentBackend()); }
  void Move(TPoint p) {
    winsys::MouseMove(POINT{p.x, p.y});
    Pump();
  }
  void Button(bool down, TPoint p) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, down, POINT{p.x, p.y});
    Pump();
  }
  static TRect ScreenClient(TWinControl* c) {
    TPoint tl = c->ClientToScreen(TPoint(0, 0));
    return TRect(tl.x, tl.y, tl.x + c->ClientWidth(), tl.y + c->ClientHeight());
  }
  static TRect FeedbackRect() {
    HWND h = formsdrag::DockFeedbackWindow();
    if (!h || !IsWindowVisible(h)) return TRect();
    RECT r;
    GetWindowRect(h, &r);
    return r;
  }
  // Presses on the client and drags it to Over, past the threshold.
  void PressAndDragTo(TPoint Over) {
    TPoint start = Center(client);
    Move(start);
    Button(true, start);
    Move(TPoint(start.x + 6, start.y));
    EXPECT_TRUE(client->Dragging());
    Move(Over);
  }

  TForm* home = nullptr;
  TForm* sites = nullptr;
  TPanel* client = nullptr;
  TPanel* site1 = nullptr;
  TPanel* site2 = nullptr;
  std::vector<std::string> log;
  std::vector<TDragState> states;
  TRect overRect;
  bool acceptDock = true;
  bool allowUndock = true;
};

TEST_F(Dock, ManualFloatMakesAHostAndManualDockEmptiesIt) {
  Build();
  int formsBefore = Screen->FormCount();
  ASSERT_TRUE(client->ManualFloat(TRect(50, 300, 250, 420)));
  auto* host = dynamic_cast<TCustomDockForm*>(client->HostDockSite());
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(client->Floating());
  EXPECT_EQ(client->Parent(), host);
  EXPECT_EQ(host->BoundsRect(), TRect(50, 300, 250, 420));
  EXPECT_TRUE(host->Showing());
  // The host shows the first line of the caption and follows later changes.
  EXPECT_EQ(host->GetCaption(), "Client");
  client->SetCaption("Renamed\rtail");
  EXPECT_EQ(host->GetCaption(), "Renamed");
  EXPECT_EQ(client->BoundsRect(), host->ClientRect());
  EXPECT_EQ(Screen->FormCount(), formsBefore + 1);

  ASSERT_TRUE(client->ManualDock(site2));
  EXPECT_EQ(log, (std::vector<std::string>{"drop site2"}));
  EXPECT_EQ(client->HostDockSite(), site2);
  EXPECT_EQ(client->Parent(), site2);
  EXPECT_FALSE(client->Floating());
  EXPECT_EQ(site2->DockClientCount(), 1);
  EXPECT_EQ(site2->DockClients(0), client);
  Pump();  // the emptied host frees itself
  EXPECT_EQ(Screen->FormCount(), formsBefore);
}

TEST_F(Dock, DraggedFromOneSiteIntoAnother) {
  Build();
  ASSERT_TRUE(client->ManualDock(site1));
  log.clear();
  EXPECT_EQ(client->BoundsRect(), site1->ClientRect());
  PressAndDragTo(site2->ClientToScreen(TPoint(40, 50)));
  EXPECT_EQ(states, std::vector<TDragState>{dsDragEnter});
  // The site offers its client area, and the screen shows it.
  EXPECT_EQ(overRect, ScreenClient(site2));
  EXPECT_EQ(FeedbackRect(), ScreenClient(site2));
  TPoint drop = site2->ClientToScreen(TPoint(42, 50));
  Move(drop);
  Button(false, drop);
  EXPECT_FALSE(client->Dragging());
  EXPECT_EQ(FeedbackRect(), TRect());
  EXPECT_EQ(log, (std::vector<std::string>{"start", "undock to site2", "drop site2", "end site2"}));
  EXPECT_EQ(client->HostDockSite(), site2);
  EXPECT_EQ(client->Parent(), site2);
  EXPECT_EQ(site1->DockClientCount(), 0);
  EXPECT_EQ(site2->DockClientCount(), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Dock, RefusedByTheSiteFloatsWhereDropped) {
  Build();
  ASSERT_TRUE(client->ManualDock(site1));
  log.clear();
  acceptDock = false;
  TPoint over = site2->ClientToScreen(TPoint(40, 50));
  PressAndDragTo(over);
  EXPECT_EQ(states, std::vector<TDragState>{dsDragEnter});
  // Refused: the frame shows the floating rectangle, held where the mouse took the control.
  TRect floating = FeedbackRect();
  EXPECT_EQ(floating.Width(), client->GetUndockWidth());
  EXPECT_EQ(floating.Height(), client->GetUndockHeight());
  EXPECT_TRUE(floating.Contains(over));
  Button(false, over);
  // It leaves for the host it floats in.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "undock to other", "end none"}));
  auto* host = dynamic_cast<TCustomDockForm*>(client->HostDockSite());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->BoundsRect(), floating);
  EXPECT_TRUE(client->Floating());
  EXPECT_EQ(site1->DockClientCount(), 0);
}

TEST_F(Dock, OnUnDockKeepsTheControl) {
  Build();
  ASSERT_TRUE(client->ManualDock(site1));
  log.clear();
  allowUndock = false;
  TPoint over = site2->ClientToScreen(TPoint(40, 50));
  PressAndDragTo(over);
  Button(false, over);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "undock to site2", "end none"}));
  EXPECT_EQ(client->HostDockSite(), site1);
  EXPECT_EQ(client->Parent(), site1);
  EXPECT_EQ(site2->DockClientCount(), 0);
  EXPECT_FALSE(client->ManualFloat(TRect(0, 0, 100, 100)));
  EXPECT_EQ(client->HostDockSite(), site1);
}

TEST_F(Dock, SiteInfoDecidesWhereASiteIsOffered) {
  Build();
  RECT w;
  GetWindowRect(site2->Handle(), &w);
  TRect influence;
  bool canDock = true;
  site2->GetSiteInfo(client, influence, TPoint(0, 0), canDock);
  EXPECT_EQ(influence, TRect(w.left - 10, w.top - 10, w.right + 10, w.bottom + 10));
  EXPECT_TRUE(canDock);

  struct Case {
    const char* name;
    TPoint at;        // where the drag goes, from site2's window's top left
    bool narrow;      // OnGetSiteInfo shrinks the rectangle to the site's left half
    bool refuse;      // OnGetSiteInfo says no
    bool offered;
  };
  const Case cases[] = {
      {"inside", {40, 40}, false, false, true},
      {"just outside, within the 10 pixels", {-6, 40}, false, false, true},
      {"outside the 10 pixels", {-14, 40}, false, false, false},
      {"refused", {40, 40}, false, true, false},
      {"outside the narrowed rectangle", {200, 40}, true, false, false},
      {"inside the narrowed rectangle", {40, 40}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site2->OnGetSiteInfo = [&](TObject*, TControl* dockClient, TRect& rect, TPoint, bool& can) {
      EXPECT_EQ(dockClient, client);
      if (c.narrow) rect.right = rect.left + rect.Width() / 2;
      if (c.refuse) can = false;
    };
    states.clear();
    Move(Center(client));
    client->BeginDrag(true);
    Move(TPoint(w.left + c.at.x, w.top + c.at.y));
    EXPECT_EQ(!states.empty(), c.offered);
    client->EndDrag(false);
    EXPECT_EQ(client->HostDockSite(), nullptr);
  }
}

TEST_F(Dock, FormLosesItsFrameDockedAndGetsItBackFloating) {
  // The dockable form comes first: the fixture frees it before the form it is docked into.
  auto* dockable = NewForm(260, 180);
  dockable->SetBounds(60, 420, 260, 180);
  dockable->SetCaption("Tool");
  dockable->SetDragKind(dkDock);
  auto* body = new TPanel(dockable);
  body->SetParent(dockable);
  body->SetAlign(alClient);
  Build();
  site1->OnUnDock = nullptr;
  dockable->Show();
  Pump();
  EXPECT_TRUE(dockable->Floating());
  ASSERT_FALSE(GetWindowLong(dockable->Handle(), GWL_STYLE) & WS_CHILD);

  ASSERT_TRUE(dockable->ManualDock(site1));
  EXPECT_EQ(dockable->Parent(), site1);
  EXPECT_FALSE(dockable->Floating());
  LONG style = GetWindowLong(dockable->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_EQ(::GetParent(dockable->Handle()), site1->Handle());
  EXPECT_TRUE(dockable->Showing());
  // No frame: the client area is the whole window.
  EXPECT_EQ(dockable->ClientRect(), TRect(0, 0, dockable->Width(), dockable->Height()));
  EXPECT_EQ(dockable->BoundsRect(), site1->ClientRect());
  EXPECT_EQ(dockable->GetUndockWidth(), 260);
  EXPECT_EQ(dockable->GetUndockHeight(), 180);

  ASSERT_TRUE(dockable->ManualFloat(TRect(500, 450, 760, 630)));
  EXPECT_EQ(dockable->Parent(), nullptr);
  EXPECT_EQ(dockable->HostDockSite(), nullptr);
  EXPECT_TRUE(dockable->Floating());
  style = GetWindowLong(dockable->Handle(), GWL_STYLE);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION);
  EXPECT_EQ(dockable->BoundsRect(), TRect(500, 450, 760, 630));
  EXPECT_TRUE(dockable->Showing());
  EXPECT_EQ(site1->DockClientCount(), 0);
  // What it holds is laid out for the floating size, not the docked one.
  EXPECT_EQ(body->BoundsRect(), dockable->ClientRect());
}

TEST_F(Dock, FormMovedByTheDesktopDocksWhereTheButtonGoesUp) {
  auto* dockable = NewForm(260, 180);
  dockable->SetBounds(60, 420, 260, 180);
  dockable->SetDragKind(dkDock);
  Build();
  dockable->Show();
  Pump();
  HWND top = dockable->Handle();
  auto moveTo = [&](TPoint pointer, bool down) {
    Backend().SetDesktopPointer(POINT{pointer.x, pointer.y}, down);
    RECT r;
    GetWindowRect(top, &r);
    winsys::NativeMoved(top, POINT{pointer.x - 30, pointer.y - 10});
    Pump();
  };
  // Without the button held the move is only a move.
  moveTo(TPoint(150, 500), false);
  EXPECT_FALSE(formsdrag::Active());
  const TRect floated = dockable->BoundsRect();
  ASSERT_NE(floated.TopLeft(), TPoint(60, 420));

  moveTo(TPoint(160, 500), true);
  EXPECT_TRUE(formsdrag::Active());
  EXPECT_EQ(FeedbackRect(), TRect());  // floating: the window itself shows where it goes
  TPoint over = site2->ClientToScreen(TPoint(50, 60));
  moveTo(over, true);
  EXPECT_EQ(FeedbackRect(), ScreenClient(site2));
  // The desktop lets go: the next look at its pointer ends the drag there.
  Backend().SetDesktopPointer(POINT{over.x, over.y}, false);
  winsys::AdvanceClock(30);
  Pump();
  EXPECT_FALSE(formsdrag::Active());
  EXPECT_EQ(dockable->HostDockSite(), site2);
  EXPECT_EQ(dockable->Parent(), site2);
  EXPECT_TRUE(GetWindowLong(dockable->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(FeedbackRect(), TRect());
  // It floats again where the plain move left it, not where the dragging move dropped it.
  EXPECT_EQ(dockable->FloatingRect(), floated);
}

TEST_F(Dock, DestroyedClientLeavesItsSite) {
  Build();
  ASSERT_TRUE(client->ManualFloat(TRect(50, 300, 250, 420)));
  int formsBefore = Screen->FormCount();
  delete client;
  client = nullptr;
  Pump();
  EXPECT_EQ(Screen->FormCount(), formsBefore - 1);  // the host went with its only client
}

}  // namespace

// Dragging toolbars with the mouse: within and across the rows of a dock panel, tearing off into a
// floating window, docking back, the limits that keep a toolbar docked, the close button and the
// floating window following its form. The pointer is scripted: each step runs as the drag loop waits.
#include <functional>

#include "DockFixture.h"
#include "ToolBarFixture.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdEdits.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/docking/FloatingWindow.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"

using namespace advtoolbar;

namespace {

class DragTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    form = NewForm(600, 400);
    form->Show();
    top = NewPanel(daTop);
    bottom = NewPanel(daBottom);
  }
  TAdvDockPanel* NewPanel(TDockAlign align) {
    auto* p = new TLoadedPanel(form);
    p->SetParent(form);
    p->SetAlign(align);
    p->Loaded();
    return p;
  }
  TAdvToolBar* Dock(TAdvDockPanel* p, int w, const AnsiString& name) {
    auto* t = new TAdvToolBar(form);
    t->SetName(name);
    t->SetParent(p);
    Drop(t, w, 20);
    return t;
  }
  static TPoint Screen(TControl* c, TPoint p) { return c->ClientToScreen(p); }
  // Presses at a client point of the toolbar, moves through the screen points, releases at the last.
  void Drag(TAdvCustomToolBar* t, TPoint from, std::vector<TPoint> path) {
    auto* h = winsys::Headless();
    for (TPoint p : path) h->QueueInput([p] { winsys::MouseMove(POINT(p.x, p.y)); });
    const TPoint last = path.empty() ? Screen(t, from) : path.back();
    h->QueueInput([last] { winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(last.x, last.y)); });
    winsys::headless::MouseDown(t->Handle(), POINT(from.x, from.y));
    EXPECT_EQ(h->QueuedInput(), 0u) << "the drag took every step";
    EXPECT_FALSE(t->Moving());
    EXPECT_EQ(GetCapture(), nullptr);
    Pump();
  }
  static TRect ScreenRectOf(TControl* c) {
    const TPoint o = c->ClientToScreen(TPoint(0, 0));
    return TRect(o.x, o.y, o.x + c->Width(), o.y + c->Height());
  }

  TForm* form = nullptr;
  TAdvDockPanel* top = nullptr;
  TAdvDockPanel* bottom = nullptr;
  const TPoint grip{3, 10};
};

}  // namespace

// A toolbar dragged by its grip moves into the row above, is torn off when dragged far below its
// panel (its window kept, so the same drag goes on), and docks into the bottom panel when the
// pointer comes within 15 pixels of it; its floating window is gone then.
TEST_F(DragTest, DockIntoAnotherRowTearOffAndDockElsewhereInOneDrag) {
  TAdvToolBar* a = Dock(top, 60, "A");
  TAdvToolBar* b = Dock(top, 60, "B");
  ASSERT_EQ(top->GetRowCount(), 2);
  const TPoint rowA = Screen(a, TPoint(a->Width() + 40, 12));
  Drag(b, grip, {Screen(b, TPoint(10, 5)), rowA});
  EXPECT_EQ(b->GetToolBarState(), tsDocked);
  EXPECT_EQ(top->GetRowCount(), 1) << "B moved into A's row";
  EXPECT_EQ(b->GetRow(), 0);
  EXPECT_GT(b->Left(), a->Left() + a->Width() - 1);

  int undocked = 0;
  TWinControl* dockedInto = nullptr;
  b->OnUnDocked = [&](TObject*) { ++undocked; };
  b->OnDocked = [&](TObject*, TWinControl* p) { dockedInto = p; };
  const HWND handle = b->Handle();
  const TPoint below = Screen(top, TPoint(200, top->Height() + 60));
  const TRect bottomRect = ScreenRectOf(bottom);
  const TPoint nearBottom(bottomRect.left + 200, bottomRect.top - 10);
  TToolBarState midway = tsDocked;
  TFloatingWindow* window = nullptr;
  auto* h = winsys::Headless();
  h->QueueInput([&] { winsys::MouseMove(POINT(below.x, below.y)); });
  h->QueueInput([&] {
    midway = b->GetToolBarState();
    window = b->FloatingWindow();
    winsys::MouseMove(POINT(below.x + 5, below.y + 5));
  });
  h->QueueInput([&] { winsys::MouseMove(POINT(nearBottom.x, nearBottom.y)); });
  h->QueueInput([&] { winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(nearBottom.x, nearBottom.y)); });
  winsys::headless::MouseDown(b->Handle(), POINT(grip.x, grip.y));
  Pump();
  EXPECT_EQ(midway, tsFloating) << "torn off below the panel";
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(undocked, 1);
  EXPECT_EQ(b->GetToolBarState(), tsDocked);
  EXPECT_EQ(b->GetAdvDockPanel(), bottom);
  EXPECT_EQ(dockedInto, bottom);
  EXPECT_EQ(b->GetPosition(), daBottom);
  EXPECT_EQ(b->FloatingWindow(), nullptr) << "the floating window is freed";
  EXPECT_EQ(b->Handle(), handle) << "the toolbar kept its window through the drag";
  EXPECT_EQ(top->GetRowCount(), 1);
  EXPECT_EQ(b->LastDockPanel(), bottom);
}

// Along the row the toolbar floats only when dragged more than 26 pixels past its panel's end;
// across the rows only more than 26 pixels beyond the panel's edge; without AllowFloating never.
TEST_F(DragTest, LeaveThresholdsAndAllowFloating) {
  TAdvToolBar* a = Dock(top, 60, "A");
  const TRect panel = ScreenRectOf(top);
  struct Case {
    const char* what;
    TPoint to;
    bool allow;
    TToolBarState expected;
  } cases[] = {
      {"past the end by less", TPoint(panel.right + 20, panel.top + 10), true, tsDocked},
      {"past the end by more", TPoint(panel.right + 40, panel.top + 10), true, tsFloating},
      {"below by less", TPoint(panel.left + 50, panel.bottom + 10), true, tsDocked},
      {"below by more", TPoint(panel.left + 50, panel.bottom + 60), true, tsFloating},
      {"above by more", TPoint(panel.left + 50, panel.top - 60), true, tsFloating},
      {"far away, floating not allowed", TPoint(panel.right + 200, panel.bottom + 200), false, tsDocked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a->SetAllowFloating(c.allow);
    Drag(a, grip, {Screen(a, TPoint(5, 10)), c.to});
    EXPECT_EQ(a->GetToolBarState(), c.expected);
    if (a->GetToolBarState() == tsFloating) {
      ASSERT_NE(a->FloatingWindow(), nullptr);
      EXPECT_TRUE(a->FloatingWindow()->GetVisible());
      a->SetAllowFloating(false);
      EXPECT_TRUE(a->GetAllowFloating()) << "a floating toolbar keeps floating allowed";
      a->SetLocked(true);
      EXPECT_FALSE(a->GetLocked()) << "a floating toolbar cannot be locked";
      a->SetAdvDockPanel(top);
      EXPECT_EQ(a->GetToolBarState(), tsDocked);
      EXPECT_EQ(a->FloatingWindow(), nullptr);
    }
    EXPECT_EQ(a->GetAdvDockPanel(), top);
  }
}

// A locked toolbar is not dragged by its grip and shows no grip cursor; an unlocked one shows the
// four-way arrow over its grip.
TEST_F(DragTest, ALockedToolBarStaysAndShowsNoGripCursor) {
  TAdvToolBar* a = Dock(top, 60, "A");
  winsys::headless::MouseMove(a->Handle(), POINT(grip.x, grip.y));
  EXPECT_EQ(a->GetCursor(), crSizeAll);
  winsys::headless::MouseMove(a->Handle(), POINT(40, 10));
  EXPECT_NE(a->GetCursor(), crSizeAll);
  a->SetLocked(true);
  winsys::headless::MouseMove(a->Handle(), POINT(grip.x, grip.y));
  EXPECT_NE(a->GetCursor(), crSizeAll);
  const TRect panel = ScreenRectOf(top);
  winsys::Headless()->QueueInput([&] { winsys::MouseMove(POINT(panel.left + 50, panel.bottom + 100)); });
  winsys::headless::MouseDown(a->Handle(), POINT(grip.x, grip.y));
  EXPECT_FALSE(a->Moving());
  EXPECT_EQ(winsys::Headless()->QueuedInput(), 1u) << "no drag loop took the step";
  winsys::headless::MouseUp(a->Handle(), POINT(grip.x, grip.y));
  EXPECT_EQ(a->GetToolBarState(), tsDocked);
}

// The panels a floating toolbar may dock into: its DockableTo sides, and under
// dmParentDockPanelOnly only the panel it came from.
TEST_F(DragTest, DockableSidesAndDockModeLimitTheTargets) {
  TAdvToolBar* a = Dock(top, 60, "A");
  struct Case {
    const char* what;
    TDockableTo sides;
    TDockMode mode;
    bool docksAtBottom;
  } cases[] = {
      {"all sides", TDockableTo{daLeft, daTop, daRight, daBottom}, dmAll, true},
      {"no bottom", TDockableTo{daLeft, daTop, daRight}, dmAll, false},
      {"only the parent panel", TDockableTo{daLeft, daTop, daRight, daBottom}, dmParentDockPanelOnly, false},
      {"parent's panels", TDockableTo{daLeft, daTop, daRight, daBottom}, dmAllParentDockPanels, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a->SetAdvDockPanel(top);
    ASSERT_EQ(a->GetAdvDockPanel(), top);
    a->SetDockableTo(c.sides);
    a->SetDockMode(c.mode);
    a->SetToolBarFloating(TPoint(400, 250));
    ASSERT_EQ(a->GetToolBarState(), tsFloating);
    TFloatingWindow* w = a->FloatingWindow();
    const TRect b = ScreenRectOf(bottom);
    const TPoint title(20, 5);
    Drag(a, title, {Screen(a, TPoint(25, 8)), TPoint(b.left + 100, b.top - 5)});
    if (c.docksAtBottom) {
      EXPECT_EQ(a->GetAdvDockPanel(), bottom);
      EXPECT_EQ(a->FloatingWindow(), nullptr);
    } else {
      EXPECT_EQ(a->GetToolBarState(), tsFloating);
      EXPECT_EQ(a->FloatingWindow(), w);
      EXPECT_EQ(Screen(a, title), TPoint(b.left + 100, b.top - 5)) << "the window follows the pointer";
      // Over its own panel it docks again under every mode.
      const TRect t = ScreenRectOf(top);
      Drag(a, title, {TPoint(t.left + 300, t.top + 5)});
      EXPECT_EQ(a->GetAdvDockPanel(), top);
    }
  }
}

// The floating window follows the pointer so that the grabbed point stays under it.
TEST_F(DragTest, TheFloatingWindowKeepsTheGrabbedPointUnderThePointer) {
  TAdvToolBar* a = Dock(top, 60, "A");
  a->SetToolBarFloating(TPoint(300, 250));
  TFloatingWindow* w = a->FloatingWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Left(), 300);
  EXPECT_EQ(w->Top(), 250);
  const TPoint grab(20, 6);
  const TPoint before = Screen(a, grab);
  Drag(a, grab, {TPoint(before.x + 50, before.y + 30), TPoint(before.x + 80, before.y + 40)});
  EXPECT_EQ(Screen(a, grab), TPoint(before.x + 80, before.y + 40));
  EXPECT_EQ(w->Left(), 380);
  a->SetToolBarFloating(TPoint(10, 20));
  EXPECT_EQ(w->Left(), 10) << "a floating toolbar's window only moves";
  EXPECT_EQ(a->FloatingWindow(), w);
}

// The close button: with AutoDockOnClose the toolbar goes back to its last panel, without it the
// toolbar and its window hide and OnClose fires.
TEST_F(DragTest, TheCloseButtonDocksBackOrHides) {
  TAdvToolBar* a = Dock(top, 60, "A");
  int closed = 0;
  a->OnClose = [&](TObject* s) {
    EXPECT_EQ(s, a);
    ++closed;
  };
  for (bool autoDock : {true, false}) {
    SCOPED_TRACE(autoDock);
    a->SetAutoDockOnClose(autoDock);
    a->SetToolBarFloating(TPoint(300, 250));
    TFloatingWindow* w = a->FloatingWindow();
    ASSERT_NE(w, nullptr);
    const TRect close = a->FWCloseBtnRect();
    ASSERT_FALSE(close.IsEmpty());
    const POINT at{(close.left + close.right) / 2, (close.top + close.bottom) / 2};
    winsys::headless::MouseDown(a->Handle(), at);
    EXPECT_TRUE(a->PaintState().CloseDown);
    winsys::headless::MouseUp(a->Handle(), at);
    if (autoDock) {
      EXPECT_EQ(a->GetAdvDockPanel(), top);
      EXPECT_EQ(a->FloatingWindow(), nullptr);
      EXPECT_EQ(closed, 0);
    } else {
      EXPECT_EQ(a->GetToolBarState(), tsFloating);
      EXPECT_FALSE(a->GetVisible());
      EXPECT_FALSE(w->GetVisible());
      EXPECT_EQ(closed, 1);
    }
  }
}

// The floating window shows and hides with its toolbar by every road: from code, after the close
// button, and while the form is hidden (the window comes back with the form only for a shown toolbar).
TEST_F(DragTest, TheFloatingWindowFollowsTheToolBarsVisibility) {
  TAdvToolBar* a = Dock(top, 60, "A");
  a->SetToolBarFloating(TPoint(300, 250));
  TFloatingWindow* w = a->FloatingWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->GetVisible());
  a->SetVisible(false);
  EXPECT_FALSE(w->GetVisible()) << "hidden from code: no empty frame stays";
  a->SetVisible(true);
  EXPECT_TRUE(w->GetVisible()) << "shown from code";

  const TRect close = a->FWCloseBtnRect();
  const POINT at{(close.left + close.right) / 2, (close.top + close.bottom) / 2};
  winsys::headless::MouseDown(a->Handle(), at);
  winsys::headless::MouseUp(a->Handle(), at);
  ASSERT_FALSE(a->GetVisible());
  ASSERT_FALSE(w->GetVisible());
  a->SetVisible(true);
  EXPECT_TRUE(w->GetVisible()) << "shown again after its close button";
  EXPECT_EQ(a->FloatingWindow(), w);

  // While the form is hidden the timer hides the window; only a toolbar still shown comes back.
  for (bool hideToolBar : {false, true}) {
    SCOPED_TRACE(hideToolBar);
    form->Hide();
    winsys::AdvanceClock(60);
    Pump();
    ASSERT_FALSE(w->GetVisible());
    if (hideToolBar) a->SetVisible(false);
    form->Show();
    winsys::AdvanceClock(60);
    Pump();
    EXPECT_EQ(w->GetVisible(), !hideToolBar);
  }
  // A toolbar hidden before it floats floats in a hidden window.
  a->SetParent(top);
  ASSERT_FALSE(a->GetVisible());
  a->SetToolBarFloating(TPoint(300, 250));
  ASSERT_NE(a->FloatingWindow(), nullptr);
  EXPECT_FALSE(a->FloatingWindow()->GetVisible());
  a->SetVisible(true);
  EXPECT_TRUE(a->FloatingWindow()->GetVisible());
}

// The floating window is a palette: torn off, shown again from code or clicked, it leaves the
// form active and its edit focused, and the letters typed next reach the edit.
TEST_F(DragTest, TheFloatingWindowLeavesTheKeyboardWithTheForm) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(20, 200, 160, 24);
  TAdvToolBar* a = Dock(top, 60, "A");
  edit->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), edit->Handle());
  std::string typed;
  const struct {
    const char* What;
    std::function<void()> Do;
  } steps[] = {
      {"torn off", [&] { a->SetToolBarFloating(TPoint(300, 250)); }},
      {"hidden and shown from code", [&] { a->SetVisible(false); a->SetVisible(true); }},
      {"clicked", [&] {
         const TPoint at = a->ClientToScreen(TPoint(a->Width() / 2, a->Height() / 2));
         winsys::MouseMove(POINT(at.x, at.y));
         winsys::MouseButtonEvent(winsys::MouseButton::Left, true, POINT(at.x, at.y));
         winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(at.x, at.y));
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.What);
    step.Do();
    Pump();
    ASSERT_NE(a->FloatingWindow(), nullptr);
    EXPECT_TRUE(a->FloatingWindow()->GetVisible());
    EXPECT_EQ(GetActiveWindow(), form->Handle());
    EXPECT_EQ(GetFocus(), edit->Handle());
    typed += "ab";
    winsys::headless::TypeText("ab");
    Pump();
    EXPECT_EQ(edit->GetText(), AnsiString(typed));
  }
}

// A floating window wears its toolbar's look after a switch of look as it did when it opened.
TEST_F(DragTest, TheFloatingWindowTakesANewLook) {
  TAdvToolBar* a = Dock(top, 60, "A");
  auto* s = new TAdvToolBarOfficeStyler(form);
  a->SetParentStyler(false);
  a->SetToolBarStyler(s);
  a->SetToolBarFloating(TPoint(300, 250));
  TFloatingWindow* w = a->FloatingWindow();
  ASSERT_NE(w, nullptr);
  const TColor oldBorder = w->GetBorderColor();
  s->SetToolBarStyle(bsOffice2007Obsidian);
  ASSERT_NE(s->GetFloatingWindowBorderColor(), oldBorder) << "the looks differ in the frame";
  EXPECT_EQ(w->GetBorderColor(), s->GetFloatingWindowBorderColor());
  EXPECT_EQ(w->GetBorderWidth(), s->GetFloatingWindowBorderWidth());
  const TColor face = s->GetColor()->GetColorTo() != clNone ? s->GetColor()->GetColorTo() : s->GetColor()->GetColor();
  EXPECT_EQ(w->GetColor(), face);
  Pump();
  if (s->GetFloatingWindowBorderColor() != clNone) {
    EXPECT_EQ(Pixel(w, 1, 20), ColorToRGB(s->GetFloatingWindowBorderColor())) << "the frame as painted";
  }
}

// Every road out of the floating window frees it (none stays behind on screen, empty) and the
// toolbar can float again; a locked panel with no row for the toolbar leaves it floating.
TEST_F(DragTest, LeavingTheFloatingWindowByAnyRoadFreesItAndTheToolBarFloatsAgain) {
  TAdvToolBar* a = Dock(top, 60, "A");
  auto windows = [&] {
    int n = 0;
    for (int i = 0; i < form->ComponentCount(); ++i) n += dynamic_cast<TFloatingWindow*>(form->Components(i)) != nullptr;
    return n;
  };
  const struct {
    const char* Road;
    std::function<void()> Leave;
    TToolBarState State;
  } roads[] = {
      {"SetParent of a panel", [&] { a->SetParent(bottom); }, tsDocked},
      {"SetParent of the panel it came from", [&] { a->SetParent(top); }, tsDocked},
      {"SetAdvDockPanel", [&] { a->SetAdvDockPanel(bottom); }, tsDocked},
      {"SetParent of the form", [&] { a->SetParent(form); }, tsFixed},
      {"SetParent of none", [&] { a->SetParent(nullptr); }, tsFixed},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.Road);
    if (!a->Parent()) a->SetParent(top);
    a->SetToolBarFloating(TPoint(300, 250));
    ASSERT_EQ(a->GetToolBarState(), tsFloating);
    ASSERT_EQ(windows(), 1);
    r.Leave();
    EXPECT_EQ(a->GetToolBarState(), r.State);
    EXPECT_EQ(a->FloatingWindow(), nullptr);
    EXPECT_EQ(windows(), 0) << "no empty window stays behind";
    if (!a->Parent()) a->SetParent(top);
    a->SetToolBarFloating(TPoint(320, 260));
    EXPECT_EQ(a->GetToolBarState(), tsFloating) << "floats again";
    ASSERT_NE(a->FloatingWindow(), nullptr);
    EXPECT_EQ(a->Parent(), a->FloatingWindow());
    EXPECT_TRUE(a->FloatingWindow()->GetVisible());
    EXPECT_EQ(a->FloatingWindow()->Left(), 320);
    a->SetParent(top);
    ASSERT_EQ(windows(), 0);
  }

  // A locked, loaded panel whose only row holds a full-size toolbar takes no floating one.
  TAdvToolBar* wide = Dock(bottom, 60, "Wide");
  wide->SetFullSize(true);
  bottom->SetLockHeight(true);
  a->SetToolBarFloating(TPoint(300, 250));
  TFloatingWindow* w = a->FloatingWindow();
  ASSERT_NE(w, nullptr);
  a->SetFullSize(true);
  a->SetParent(bottom);
  EXPECT_EQ(a->GetToolBarState(), tsFloating);
  EXPECT_EQ(a->Parent(), w) << "still in its window";
  EXPECT_EQ(a->FloatingWindow(), w);
  EXPECT_EQ(windows(), 1);
}

// Hiding the form hides the floating window within one 40 ms tick; showing it shows the window again.
TEST_F(DragTest, TheFloatingWindowFollowsItsFormsVisibility) {
  TAdvToolBar* a = Dock(top, 60, "A");
  a->SetToolBarFloating(TPoint(300, 250));
  TFloatingWindow* w = a->FloatingWindow();
  ASSERT_TRUE(w->GetVisible());
  EXPECT_EQ(a->OwnerForm(), form);
  form->Hide();
  winsys::AdvanceClock(40);
  Pump();
  EXPECT_FALSE(w->GetVisible());
  form->Show();
  winsys::AdvanceClock(40);
  Pump();
  EXPECT_TRUE(w->GetVisible());
}

// A toolbar that was never docked floats over the form it stood on, follows that form and can dock
// into its panels.
TEST_F(DragTest, ANeverDockedToolBarUsesItsOwnForm) {
  auto* t = new TAdvToolBar(form);
  t->SetParent(form);
  t->SetTop(200);
  Drop(t, 40, 20);
  ASSERT_EQ(t->GetToolBarState(), tsFixed);
  ASSERT_EQ(t->LastDockPanel(), nullptr);
  t->SetToolBarFloating(TPoint(300, 300));
  ASSERT_EQ(t->GetToolBarState(), tsFloating);
  EXPECT_EQ(t->OwnerForm(), form);
  EXPECT_TRUE(t->FloatingWindow()->GetVisible());
  const TRect b = ScreenRectOf(top);
  Drag(t, TPoint(15, 5), {TPoint(b.left + 100, b.top + 5)});
  EXPECT_EQ(t->GetAdvDockPanel(), top);
}

// A floating toolbar is a tool window of its form: owned by it, not on top of every window, hidden
// while the form is minimised and back with it.
TEST_F(DragTest, TheFloatingWindowIsAToolWindowOfItsFormAndMinimisesWithIt) {
  TAdvToolBar* a = Dock(top, 60, "A");
  a->SetToolBarFloating(TPoint(300, 250));
  TFloatingWindow* w = a->FloatingWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetWindow(w->Handle(), GW_OWNER), form->Handle());
  const LONG_PTR ex = GetWindowLongPtr(w->Handle(), GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(ex & WS_EX_TOPMOST) << "above its form only";
  const auto* native = winsys::Headless()->Native(w->Handle());
  ASSERT_NE(native, nullptr);
  EXPECT_FALSE(native->info.popup);
  EXPECT_EQ(native->transientFor, form->Handle());
  ASSERT_TRUE(IsWindowVisible(w->Handle()));
  form->SetWindowState(wsMinimized);
  Pump();
  EXPECT_FALSE(IsWindowVisible(w->Handle()));
  winsys::AdvanceClock(100);  // the floating timer leaves it as it is
  Pump();
  EXPECT_FALSE(IsWindowVisible(w->Handle()));
  form->SetWindowState(wsNormal);
  Pump();
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_TRUE(w->GetVisible());
  EXPECT_EQ(GetActiveWindow(), form->Handle());
}

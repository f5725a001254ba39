// The control bases: bounds, alignment and anchors under resize, parent font and colour, focus and
// tab order, windowless children, form showing and closing.
#include "FormsFixture.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Timer.h"
#include "platform/winsys/WindowFilters.h"

namespace {

class Panel : public TCustomControl {
  RK4T_CLASS(Panel, TCustomControl)
 public:
  explicit Panel(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 50, 50);
  }
};
RK4T_PUBLISHED(Panel)

class Edit : public TWinControl {
  RK4T_CLASS(Edit, TWinControl)
 public:
  explicit Edit(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 80, 20);
  }
  std::vector<std::string> log;

 protected:
  void DoEnter() override { log.push_back("enter " + Name()); TWinControl::DoEnter(); }
  void DoExit() override { log.push_back("exit " + Name()); TWinControl::DoExit(); }
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_SHOWINGCHANGED) log.push_back(Showing() ? "showing" : "hidden");
    TWinControl::Dispatch(m);
  }
};
RK4T_PUBLISHED(Edit)

class Shape : public TGraphicControl {
  RK4T_CLASS(Shape, TGraphicControl)
 public:
  explicit Shape(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 20, 20); }
  TColor fill = clRed;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(fill);
    Canvas()->FillRect(TRect(0, 0, Width(), Height()));
  }
};
RK4T_PUBLISHED(Shape)

using Controls = FormsTest;

TEST_F(Controls, AlignedControlsShareTheClientAreaAndFollowResize) {
  TForm* f = NewForm();
  f->SetClientWidth(300);
  f->SetClientHeight(200);
  auto* top = new Panel(f);
  top->SetParent(f);
  top->SetHeight(30);
  top->SetAlign(alTop);
  auto* bottom = new Panel(f);
  bottom->SetParent(f);
  bottom->SetHeight(20);
  bottom->SetAlign(alBottom);
  auto* left = new Panel(f);
  left->SetParent(f);
  left->SetWidth(40);
  left->SetAlign(alLeft);
  auto* right = new Panel(f);
  right->SetParent(f);
  right->SetWidth(25);
  right->SetAlign(alRight);
  auto* client = new Panel(f);
  client->SetParent(f);
  client->SetAlign(alClient);

  EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 300, 30));
  EXPECT_EQ(bottom->BoundsRect(), TRect(0, 180, 300, 200));
  EXPECT_EQ(left->BoundsRect(), TRect(0, 30, 40, 180));
  EXPECT_EQ(right->BoundsRect(), TRect(275, 30, 300, 180));
  EXPECT_EQ(client->BoundsRect(), TRect(40, 30, 275, 180));

  f->SetClientWidth(500);
  f->SetClientHeight(400);
  EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 500, 30));
  EXPECT_EQ(bottom->BoundsRect(), TRect(0, 380, 500, 400));
  EXPECT_EQ(right->BoundsRect(), TRect(475, 30, 500, 380));
  EXPECT_EQ(client->BoundsRect(), TRect(40, 30, 475, 380));

  // Two top-aligned controls keep their order by position; hiding one closes the gap.
  auto* top2 = new Panel(f);
  top2->SetParent(f);
  top2->SetBounds(0, 100, 10, 15);
  top2->SetAlign(alTop);
  EXPECT_EQ(top2->BoundsRect(), TRect(0, 30, 500, 45));
  top->SetVisible(false);
  EXPECT_EQ(top2->BoundsRect(), TRect(0, 0, 500, 15));
  EXPECT_EQ(client->Top(), 15);
}

TEST_F(Controls, AnchoredControlsKeepTheirDistancesWhenTheParentResizes) {
  TForm* f = NewForm();
  f->SetClientWidth(400);
  f->SetClientHeight(300);
  struct Case {
    TAnchors anchors;
    TRect after;  // the control at (10, 20, 110, 70) after the client grows by 100 x 50
  } cases[] = {
      {TAnchors{akLeft, akTop}, TRect(10, 20, 110, 70)},
      {TAnchors{akLeft, akTop, akRight}, TRect(10, 20, 210, 70)},
      {TAnchors{akRight, akBottom}, TRect(110, 70, 210, 120)},
      {TAnchors{akLeft, akTop, akRight, akBottom}, TRect(10, 20, 210, 120)},
      {TAnchors{akTop}, TRect(60, 20, 160, 70)},  // neither side: keeps its place to the middle
  };
  std::vector<Panel*> panels;
  for (const Case& c : cases) {
    auto* p = new Panel(f);
    p->SetParent(f);
    p->SetBounds(10, 20, 100, 50);
    p->SetAnchors(c.anchors);
    panels.push_back(p);
  }
  f->SetClientWidth(500);
  f->SetClientHeight(350);
  for (std::size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(panels[i]->BoundsRect(), cases[i].after) << i;
  // Shrinking back restores the first layout exactly (rules are kept, not accumulated).
  f->SetClientWidth(400);
  f->SetClientHeight(300);
  for (Panel* p : panels) EXPECT_EQ(p->BoundsRect(), TRect(10, 20, 110, 70));
}

// A page of a page control: a container shown in place of its siblings, hidden until chosen.
class Page : public TCustomControl {
  RK4T_CLASS(Page, TCustomControl)
 public:
  explicit Page(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = FControlStyle + TControlStyle{csAcceptsControls, csNoDesignVisible};
    FAlign = alClient;
    FVisible = false;
  }
};
RK4T_PUBLISHED(Page)

TEST_F(Controls, AHiddenPageIsLaidOutSoItsAnchoredChildrenFitWhenItIsShown) {
  TForm* f = NewForm();
  f->SetClientWidth(400);
  f->SetClientHeight(300);
  auto* first = new Page(f);
  first->SetParent(f);
  first->SetVisible(true);
  auto* second = new Page(f);
  second->SetParent(f);
  // A table 8 pixels in from every side of the page that is not shown yet, as a form places it.
  auto* table = new Panel(f);
  table->SetParent(second);
  table->SetBounds(8, 8, 384, 284);
  table->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  EXPECT_EQ(second->BoundsRect(), TRect(0, 0, 400, 300)) << "laid out while hidden";
  f->SetClientWidth(600);
  f->SetClientHeight(450);
  EXPECT_EQ(table->BoundsRect(), TRect(8, 8, 592, 442));
  first->SetVisible(false);
  second->SetVisible(true);
  EXPECT_EQ(table->BoundsRect(), TRect(8, 8, 592, 442)) << "the table fits the page shown";
  // A hidden control of another kind is left where it is.
  auto* hidden = new Panel(f);
  hidden->SetParent(f);
  hidden->SetVisible(false);
  hidden->SetAlign(alClient);
  EXPECT_EQ(hidden->BoundsRect(), TRect(0, 0, 50, 50));
}

TEST_F(Controls, AnchorsFollowTheWindowResizedByTheWindowSystem) {
  TForm* f = NewForm();
  f->SetClientWidth(400);
  f->SetClientHeight(300);
  auto* grid = new Panel(f);
  grid->SetParent(f);
  grid->SetBounds(8, 8, 384, 250);
  grid->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  auto* button = new Panel(f);
  button->SetParent(f);
  button->SetBounds(317, 266, 75, 25);
  button->SetAnchors(TAnchors{akRight, akBottom});
  f->Show();
  winsys::NativeResized(f->Handle(), 600, 450);
  Pump();
  EXPECT_EQ(f->ClientWidth(), 600);
  EXPECT_EQ(f->ClientHeight(), 450);
  EXPECT_EQ(grid->BoundsRect(), TRect(8, 8, 592, 408));
  EXPECT_EQ(button->BoundsRect(), TRect(517, 416, 592, 441));
  RECT wr;
  GetWindowRect(button->Handle(), &wr);
  EXPECT_EQ(wr.Width(), 75);
}

// A control that keeps its window across a change of parent moves it to the new form's window: the
// same handle, still holding the mouse, placed at its bounds in the new parent; without the flag the
// window is made anew, and a kept window with no parent to go to is destroyed.
TEST_F(Controls, AKeptWindowMovesToItsNewParentWithItsCapture) {
  TForm* a = NewForm();
  TForm* b = NewForm(200, 100);
  b->SetLeft(600);
  a->Show();
  b->Show();
  auto* p = new Panel(a);
  p->SetParent(a);
  p->SetBounds(10, 10, 50, 50);
  const HWND h = p->Handle();
  p->SetMouseCapture(true);
  ASSERT_EQ(GetCapture(), h);
  p->SetKeepHandle(true);
  p->SetLeft(5);
  p->SetParent(b);
  EXPECT_EQ(p->Handle(), h) << "the same window";
  EXPECT_EQ(GetParent(h), b->Handle());
  EXPECT_EQ(GetCapture(), h) << "the mouse stays with it";
  EXPECT_TRUE(p->MouseCapture());
  RECT r;
  GetWindowRect(h, &r);
  POINT origin{0, 0};
  ClientToScreen(b->Handle(), &origin);
  EXPECT_EQ(r.left - origin.x, 5);
  EXPECT_TRUE(IsWindowVisible(h));
  p->SetMouseCapture(false);
  p->SetKeepHandle(false);
  p->SetParent(a);
  EXPECT_FALSE(IsWindow(h)) << "without the flag the window is made anew";
  EXPECT_NE(p->Handle(), h);
  const HWND again = p->Handle();
  p->SetKeepHandle(true);
  p->SetParent(nullptr);
  EXPECT_FALSE(IsWindow(again)) << "a kept window with nowhere to go";
  EXPECT_FALSE(p->HandleAllocated());
  delete p;
}

TEST_F(Controls, ConstraintsLimitTheSize) {
  TForm* f = NewForm();
  auto* p = new Panel(f);
  p->SetParent(f);
  p->GetConstraints()->SetMinWidth(30);
  p->GetConstraints()->SetMaxHeight(40);
  p->SetBounds(0, 0, 10, 100);
  EXPECT_EQ(p->Width(), 30);
  EXPECT_EQ(p->Height(), 40);
  p->SetAlign(alClient);
  EXPECT_EQ(p->Height(), 40);
}

TEST_F(Controls, FontAndColourFlowFromParentUntilAChildSetsItsOwn) {
  TForm* f = NewForm();
  auto* panel = new Panel(f);
  panel->SetParent(f);
  auto* inner = new Edit(f);
  inner->SetParent(panel);
  auto* shape = new Shape(f);
  shape->SetParent(panel);

  f->GetFont()->SetName("Arial");
  f->GetFont()->SetSize(12);
  f->SetColor(clYellow);
  EXPECT_EQ(inner->GetFont()->GetName(), "Arial");
  EXPECT_EQ(shape->GetFont()->GetSize(), 12);
  EXPECT_EQ(inner->GetColor(), clYellow);
  EXPECT_TRUE(inner->GetParentFont());

  // A child's own font stops the flow for it and its children.
  panel->GetFont()->SetStyle(TFontStyles{fsBold});
  EXPECT_FALSE(panel->GetParentFont());
  EXPECT_TRUE(inner->GetFont()->GetStyle().Contains(fsBold));
  f->GetFont()->SetName("Tahoma");
  EXPECT_EQ(panel->GetFont()->GetName(), "Arial");
  EXPECT_EQ(inner->GetFont()->GetName(), "Arial");
  // Back to the parent's font.
  panel->SetParentFont(true);
  EXPECT_EQ(inner->GetFont()->GetName(), "Tahoma");

  panel->SetColor(clAqua);
  EXPECT_FALSE(panel->GetParentColor());
  EXPECT_EQ(inner->GetColor(), clAqua);
  f->SetColor(clLime);
  EXPECT_EQ(inner->GetColor(), clAqua);

  // A control placed later takes the parent's font and colour at once.
  auto* late = new Edit(f);
  late->SetParent(panel);
  EXPECT_EQ(late->GetColor(), clAqua);
  EXPECT_EQ(late->GetFont()->GetName(), "Tahoma");
}

TEST_F(Controls, TabMovesFocusInTabOrderAcrossContainersAndSendsEnterExit) {
  TForm* f = NewForm();
  auto* a = new Edit(f);
  a->SetName("A");
  a->SetParent(f);
  auto* panel = new Panel(f);
  panel->SetParent(f);
  auto* b = new Edit(f);
  b->SetName("B");
  b->SetParent(panel);
  auto* c = new Edit(f);
  c->SetName("C");
  c->SetParent(f);
  auto* skipped = new Edit(f);
  skipped->SetName("Skipped");
  skipped->SetParent(f);
  skipped->SetTabStop(false);
  auto* hidden = new Edit(f);
  hidden->SetParent(f);
  hidden->SetVisible(false);
  // Tab order: c, panel (b inside), a.
  c->SetTabOrder(0);
  a->SetTabOrder(2);
  EXPECT_EQ(c->GetTabOrder(), 0);
  EXPECT_EQ(panel->GetTabOrder(), 1);

  f->Show();
  Pump();
  EXPECT_EQ(f->ActiveControl(), c);  // the first tab stop takes the focus
  EXPECT_TRUE(c->Focused());
  Key(VK_TAB);
  EXPECT_EQ(f->ActiveControl(), b);
  EXPECT_TRUE(b->Focused());
  Key(VK_TAB);
  EXPECT_EQ(f->ActiveControl(), a);
  Key(VK_TAB);
  EXPECT_EQ(f->ActiveControl(), c);  // wraps
  winsys::KeyEvent(VK_SHIFT, true, false);
  Key(VK_TAB);
  winsys::KeyEvent(VK_SHIFT, false, false);
  Pump();
  EXPECT_EQ(f->ActiveControl(), a);
  EXPECT_EQ(Screen->ActiveControl(), a);

  auto focusLog = [](Edit* e) {
    std::vector<std::string> out;
    for (const std::string& s : e->log)
      if (s.rfind("enter", 0) == 0 || s.rfind("exit", 0) == 0) out.push_back(s);
    return out;
  };
  EXPECT_EQ(focusLog(c), (std::vector<std::string>{"enter C", "exit C", "enter C", "exit C"}));
  EXPECT_EQ(focusLog(b), (std::vector<std::string>{"enter B", "exit B"}));
  EXPECT_EQ(focusLog(a), (std::vector<std::string>{"enter A", "exit A", "enter A"}));

  // A disabled control cannot take the focus; SetFocus on it raises.
  c->SetEnabled(false);
  EXPECT_FALSE(c->CanFocus());
  EXPECT_THROW(c->SetFocus(), EInvalidOperation);
  EXPECT_EQ(f->FindNextControl(a, true, true, false), b);
}

TEST_F(Controls, WindowlessChildrenPaintOnTheParentAndGetItsMouse) {
  TForm* f = NewForm();
  f->SetColor(clWhite);
  auto* panel = new Panel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 10, 100, 100);
  panel->SetColor(clBlue);
  auto* shape = new Shape(f);
  shape->SetParent(panel);
  shape->SetBounds(20, 30, 10, 10);
  int clicks = 0;
  TPoint down;
  shape->OnClick = [&](TObject*) { ++clicks; };
  shape->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { down = TPoint(x, y); };
  f->Show();
  Pump();
  HDC dc = GetDC(panel->Handle());
  EXPECT_EQ(GetPixel(dc, 20 + 5, 30 + 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
  ReleaseDC(panel->Handle(), dc);
  dc = GetDC(f->Handle());
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  ReleaseDC(f->Handle(), dc);

  ClickAt(panel->ClientToScreen(TPoint(22, 33)));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(down, TPoint(2, 3));
  // A press on the shape released outside it is no click.
  TPoint in = panel->ClientToScreen(TPoint(25, 35)), out = panel->ClientToScreen(TPoint(80, 80));
  winsys::MouseMove(in);
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, in);
  winsys::MouseMove(out);
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, out);
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(FindDragTarget(panel->ClientToScreen(TPoint(25, 35)), false), shape);
  EXPECT_EQ(FindDragTarget(panel->ClientToScreen(TPoint(70, 70)), false), panel);
}

TEST_F(Controls, MouseEnterAndLeaveFollowTheCursorAcrossControls) {
  TForm* f = NewForm();
  auto* shape = new Shape(f);
  shape->SetParent(f);
  shape->SetBounds(10, 10, 20, 20);
  auto* edit = new Edit(f);
  edit->SetParent(f);
  edit->SetBounds(100, 10, 50, 20);
  std::vector<std::string> log;
  shape->OnMouseEnter = [&](TObject*) { log.push_back("enter shape"); };
  shape->OnMouseLeave = [&](TObject*) { log.push_back("leave shape"); };
  edit->OnMouseEnter = [&](TObject*) { log.push_back("enter edit"); };
  edit->OnMouseLeave = [&](TObject*) { log.push_back("leave edit"); };
  f->Show();
  Pump();
  winsys::MouseMove(f->ClientToScreen(TPoint(15, 15)));
  Pump();
  winsys::MouseMove(f->ClientToScreen(TPoint(110, 15)));
  Pump();
  winsys::MouseMove(f->ClientToScreen(TPoint(200, 200)));
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"enter shape", "leave shape", "enter edit", "leave edit"}));
}

TEST_F(Controls, WindowProcCanBeReplacedAndChained) {
  TForm* f = NewForm();
  auto* e = new Edit(f);
  e->SetParent(f);
  std::vector<UINT> seen;
  TWndMethod old = e->WindowProc;
  e->WindowProc = [&, old](TMessage& m) {
    if (m.Msg == CM_TEXTCHANGED) seen.push_back(m.Msg);
    if (m.Msg == WM_GETDLGCODE) {
      m.Result = DLGC_WANTTAB;
      return;
    }
    old(m);
  };
  e->SetText("x");
  EXPECT_EQ(seen, std::vector<UINT>{CM_TEXTCHANGED});
  EXPECT_EQ(e->Perform(WM_GETDLGCODE), DLGC_WANTTAB);
  EXPECT_EQ(e->GetText(), "x");
  e->HandleNeeded();
  char buf[8];
  GetWindowText(e->Handle(), buf, 8);
  EXPECT_STREQ(buf, "x");
}

// A filter on a form's window sees what reaches the form from its children by Perform (the mouse
// wheel climbs that way), as well as what the window system sends.
TEST_F(Controls, TheWindowsFiltersSeeWhatIsPerformedOnItsControl) {
  TForm* f = NewForm();
  auto* e = new Edit(f);
  e->SetParent(f);
  f->Show();
  Pump();
  std::vector<UINT> seen;
  HFILTER filter = AddWindowFilter(f->Handle(), [&](HWND, UINT m, WPARAM wp, LPARAM lp, const WindowFilterNext& next) -> LRESULT {
    if (m == CM_MOUSEWHEEL || m == WM_SIZE) seen.push_back(m);
    if (m == CM_MOUSEWHEEL) return 1;
    return next(m, wp, lp);
  });
  EXPECT_EQ(e->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 1);  // climbs from the edit to the form
  f->SetWidth(f->Width() + 10);
  EXPECT_EQ(seen, (std::vector<UINT>{CM_MOUSEWHEEL, WM_SIZE}));
  RemoveWindowFilter(filter);
  seen.clear();
  e->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_TRUE(seen.empty());
}

TEST_F(Controls, FreeingAParentFreesItsChildrenAndRecreatingKeepsThem) {
  TForm* f = NewForm();
  auto* panel = new Panel(f);
  panel->SetParent(f);
  auto* e = new Edit(nullptr);  // owned by nobody: the parent still frees it
  e->SetParent(panel);
  auto* s = new Shape(f);
  s->SetParent(panel);
  f->Show();
  HWND old = panel->Handle();
  panel->RecreateWnd();
  EXPECT_NE(panel->Handle(), old);
  EXPECT_TRUE(IsChild(panel->Handle(), e->Handle()));
  EXPECT_EQ(f->ComponentCount(), 2);
  delete panel;
  EXPECT_EQ(f->ComponentCount(), 0);
  EXPECT_EQ(f->ControlCount(), 0);
  TControlArray tabs;
  f->GetTabOrderList(tabs);
  EXPECT_TRUE(tabs.empty());
}

// A window handle leads to its control only while the window exists, also when it was the one looked
// up last (the look keeps the last ones found): a recreated or freed control's old handle leads
// nowhere, its new one to it.
TEST_F(Controls, AHandleLeadsToItsControlOnlyWhileItsWindowExists) {
  TForm* f = NewForm();
  auto* panel = new Panel(f);
  panel->SetParent(f);
  auto* e = new Edit(f);
  e->SetParent(panel);
  f->Show();
  const HWND panelWas = panel->Handle(), editWas = e->Handle();
  EXPECT_EQ(FindControl(f->Handle()), f);
  EXPECT_EQ(FindControl(panelWas), panel);
  EXPECT_EQ(FindControl(editWas), e);
  panel->RecreateWnd();
  EXPECT_EQ(FindControl(editWas), nullptr);  // the child's window went with its parent's
  EXPECT_EQ(FindControl(panelWas), nullptr);
  EXPECT_EQ(FindControl(panel->Handle()), panel);
  const HWND editNow = e->Handle();
  EXPECT_NE(editNow, editWas);
  EXPECT_EQ(FindControl(editNow), e);
  delete e;
  EXPECT_EQ(FindControl(editNow), nullptr);
  EXPECT_EQ(FindControl(panel->Handle()), panel);
  EXPECT_EQ(FindControl(nullptr), nullptr);
}

// A container that tells when its own part is gone, and a child that notes, on losing the focus,
// whether its parent is still whole then.
class Host : public Panel {
  RK4T_CLASS(Host, Panel)
 public:
  using Panel::Panel;
  ~Host() override { *whole = false; }
  bool* whole = nullptr;
};
RK4T_PUBLISHED(Host)

class Watcher : public Edit {
  RK4T_CLASS(Watcher, Edit)
 public:
  using Edit::Edit;
  bool* whole = nullptr;
  std::vector<std::string>* heard = nullptr;

 protected:
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_KILLFOCUS) heard->push_back(*whole ? "parent whole" : "parent half gone");
    Edit::Dispatch(m);
  }
};
RK4T_PUBLISHED(Watcher)

// The focus leaves a control that is freed, and its children, while the control is still whole: a
// child may call on its parent when it hears of losing the focus.
TEST_F(Controls, AFocusedChildLosesTheFocusWhileItsFreedParentIsStillWhole) {
  TForm* f = NewForm();
  bool whole = true;
  std::vector<std::string> heard;
  auto* host = new Host(f);
  host->whole = &whole;
  host->SetParent(f);
  auto* w = new Watcher(host);
  w->whole = &whole;
  w->heard = &heard;
  w->SetParent(host);
  f->Show();
  Pump();
  w->SetFocus();
  Pump();
  ASSERT_TRUE(w->Focused());
  delete host;
  EXPECT_EQ(heard, std::vector<std::string>{"parent whole"});
  EXPECT_EQ(f->ActiveControl(), nullptr);
  EXPECT_EQ(f->ControlCount(), 0);
}

// A container that logs what it hears of its children: the child is in the list when its arrival
// is told and still in it when its departure is told.
class Listening : public Panel {
  RK4T_CLASS(Listening, Panel)
 public:
  using Panel::Panel;
  std::vector<std::string> log;

 protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_CONTROLCHANGE) {
      auto* c = reinterpret_cast<TControl*>(Message.WParam);
      bool listed = false;
      for (int i = 0; i < ControlCount(); ++i) listed |= Controls(i) == c;
      log.push_back(std::string(Message.LParam ? "in " : "out ") + c->Name() + (listed ? " listed" : " unlisted"));
    }
    Panel::Dispatch(Message);
  }
};
RK4T_PUBLISHED(Listening)

TEST_F(Controls, AContainerHearsEachChildArriveAndLeaveWhileItIsAChild) {
  TForm* f = NewForm();
  auto* box = new Listening(f);
  box->SetParent(f);
  auto* s = new Shape(f);
  s->SetName("s");
  s->SetParent(box);
  auto* e = new Edit(f);
  e->SetName("e");
  e->SetParent(box);
  s->SetParent(f);
  delete e;
  EXPECT_EQ(box->log, (std::vector<std::string>{"in s listed", "in e listed", "out s listed", "out e listed"}));
}

TEST_F(Controls, ACycleOfParentsIsRefused) {
  TForm* f = NewForm();
  auto* a = new Panel(f);
  a->SetParent(f);
  auto* b = new Panel(f);
  b->SetParent(a);
  EXPECT_THROW(a->SetParent(b), EInvalidOperation);
  EXPECT_THROW(a->SetParent(a), EInvalidOperation);
  EXPECT_EQ(a->Parent(), f);
}

}  // namespace

namespace {

// A child that shows its parent through (csParentBackground) and a parent with a pattern.
class Striped : public TCustomControl {
  RK4T_CLASS(Striped, TCustomControl)
 public:
  explicit Striped(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle.Include(csAcceptsControls); }

 protected:
  void Paint() override {
    // Vertical stripes 5 pixels wide, alternating red and blue, from the client's origin.
    for (int x = 0; x < Width(); x += 5) {
      Canvas()->Brush()->SetColor((x / 5) % 2 ? clBlue : clRed);
      Canvas()->FillRect(TRect(x, 0, x + 5, Height()));
    }
  }
};
RK4T_PUBLISHED(Striped)

class SeeThrough : public TCustomControl {
  RK4T_CLASS(SeeThrough, TCustomControl)
 public:
  explicit SeeThrough(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle.Include(csParentBackground); }
};
RK4T_PUBLISHED(SeeThrough)

using Painting = FormsTest;

TEST_F(Painting, ATransparentChildShowsItsParentWithTheOriginShifted) {
  TForm* f = NewForm();
  auto* parent = new Striped(f);
  parent->SetParent(f);
  parent->SetBounds(10, 10, 200, 100);
  auto* child = new SeeThrough(f);
  child->SetParent(parent);
  child->SetBounds(13, 20, 40, 40);  // 13: the stripes do not line up with the child's origin
  f->Show();
  Pump();
  // The child's x is the parent's 13 + x: the stripe there, not the stripe at the child's x.
  HDC cdc = GetDC(child->Handle());
  for (int x : {0, 1, 2, 3, 7, 12, 30}) {
    COLORREF expect = ((13 + x) / 5) % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0);
    EXPECT_EQ(GetPixel(cdc, x, 5), expect) << x;
  }
  ReleaseDC(child->Handle(), cdc);
}

TEST_F(Painting, DoubleBufferedControlsPaintTheSamePixels) {
  TForm* f = NewForm();
  auto* a = new Striped(f);
  a->SetParent(f);
  a->SetBounds(0, 0, 50, 20);
  auto* shape = new TGraphicControl(f);
  shape->SetParent(a);
  shape->SetBounds(3, 3, 4, 4);
  auto* b = new Striped(f);
  b->SetParent(f);
  b->SetBounds(0, 40, 50, 20);
  b->SetDoubleBuffered(true);
  f->Show();
  Pump();
  HDC adc = GetDC(a->Handle()), bdc = GetDC(b->Handle());
  for (int x = 0; x < 50; x += 3) EXPECT_EQ(GetPixel(adc, x, 10), GetPixel(bdc, x, 10)) << x;
  ReleaseDC(a->Handle(), adc);
  ReleaseDC(b->Handle(), bdc);
}

// Records the clip box of each of its paints.
class ClipRecorder : public Striped {
  RK4T_CLASS(ClipRecorder, Striped)
 public:
  using Striped::Striped;
  std::vector<TRect> clips;

 protected:
  void Paint() override {
    RECT r;
    GetClipBox(Canvas()->Handle(), &r);
    clips.push_back(r);
    Striped::Paint();
  }
};
RK4T_PUBLISHED(ClipRecorder)

TEST_F(Painting, ADoubleBufferedControlDrawsOnlyThePartToBePainted) {
  TForm* f = NewForm();
  auto* b = new ClipRecorder(f);
  b->SetParent(f);
  b->SetBounds(0, 0, 60, 30);
  b->SetDoubleBuffered(true);
  f->Show();
  Pump();
  ASSERT_FALSE(b->clips.empty());
  EXPECT_EQ(b->clips.back(), TRect(0, 0, 60, 30));
  // Paint over the face behind the control's back: a repaint of one corner restores only that.
  HDC dc = GetDC(b->Handle());
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT all{0, 0, 60, 30};
  FillRect(dc, &all, green);
  DeleteObject(green);
  RECT corner{10, 5, 20, 15};
  InvalidateRect(b->Handle(), &corner, FALSE);
  Pump();
  EXPECT_EQ(b->clips.back(), TRect(10, 5, 20, 15));
  EXPECT_EQ(GetPixel(dc, 12, 10), RGB(255, 0, 0));  // restored: the stripe 10..14 is red
  EXPECT_EQ(GetPixel(dc, 17, 10), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 25, 10), RGB(0, 255, 0));  // outside: untouched
  EXPECT_EQ(GetPixel(dc, 12, 20), RGB(0, 255, 0));
  ReleaseDC(b->Handle(), dc);
}

using Popups = FormsTest;

TEST_F(Popups, ABorderlessStayOnTopPopupShowsWithoutTakingTheFocus) {
  TForm* main = NewForm();
  auto* edit = new Edit(main);
  edit->SetParent(main);
  main->Show();
  Pump();
  ASSERT_TRUE(edit->Focused());
  auto* popup = new TForm(nullptr, 0);  // CreateNew: no resource
  forms.push_back(popup);
  popup->SetBorderStyle(bsNone);
  popup->SetFormStyle(fsStayOnTop);
  popup->SetPopupParent(main);
  popup->SetNoActivate(true);
  popup->SetBounds(150, 150, 80, 60);
  bool activated = false;
  popup->OnActivate = [&](TObject*) { activated = true; };
  popup->ShowNoActivate();
  Pump();
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  EXPECT_EQ(GetActiveWindow(), main->Handle());
  EXPECT_TRUE(edit->Focused());
  EXPECT_TRUE(GetWindowLong(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(popup->ClientWidth(), 80);  // no frame
  // A click on the popup leaves the active window and the focus where they were.
  TPoint p = popup->ClientToScreen(TPoint(10, 10));
  ClickAt(p);
  EXPECT_EQ(GetActiveWindow(), main->Handle());
  EXPECT_TRUE(edit->Focused());
  EXPECT_FALSE(activated);
  EXPECT_EQ(WindowFromPoint(p), popup->Handle());
}

using ScreenTests = FormsTest;

TEST_F(ScreenTests, ScreenKnowsFormsMonitorsCursorAndFonts) {
  int before = Screen->FormCount();
  TForm* a = NewForm();
  TForm* b = NewForm();
  EXPECT_EQ(Screen->FormCount(), before + 2);
  a->Show();
  Pump();
  EXPECT_EQ(Screen->ActiveForm(), a);
  b->Show();
  Pump();
  EXPECT_EQ(Screen->ActiveForm(), b);
  EXPECT_EQ(Screen->Width(), 1280);
  EXPECT_EQ(Screen->Height(), 1024);
  EXPECT_EQ(Screen->WorkAreaRect(), TRect(0, 0, 1280, 984));
  TMonitor* m = Screen->MonitorFromPoint(TPoint(5000, 5000));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->WorkareaRect(), Screen->WorkAreaRect());
  EXPECT_TRUE(m->Primary());
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  Screen->SetCursor(crDefault);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_GE(Screen->Fonts()->IndexOf("Tahoma"), 0);
  EXPECT_EQ(Screen->HintFont()->GetName(), "Tahoma");
  delete b;
  forms.pop_back();
  EXPECT_EQ(Screen->FormCount(), before + 1);
  EXPECT_NE(Screen->ActiveForm(), b);
}

TEST_F(ScreenTests, AControlShowsAProgramCursorRegisteredWithTheScreen) {
  TForm* f = NewForm();
  auto* p = new TPanel(f);
  p->SetParent(f);
  p->SetBounds(10, 10, 100, 50);
  f->Show();
  Pump();
  const HCURSOR own = LoadCursor(nullptr, IDC_CROSS);
  Screen->SetCursors(7001, own);
  p->SetCursor(TCursor(7001));
  winsys::MouseMove(p->ClientToScreen(TPoint(20, 20)));
  Pump();
  SendMessage(p->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(p->Handle()), HTCLIENT);
  EXPECT_EQ(GetCursor(), own);
  Screen->SetCursors(7001, nullptr);
}

TEST_F(ScreenTests, CursorsAreStreamedByName) {
  TForm* f = NewForm();
  auto* e = new Edit(f);
  e->SetName("E");
  e->SetParent(f);
  e->SetCursor(crHandPoint);
  RegisterClass(Edit::StaticClass());
  AnsiString text = ComponentToText(e);
  EXPECT_NE(text.find("Cursor = crHandPoint"), AnsiString::npos);
  TextToComponent("object E: Edit\n  Cursor = crSizeWE\n  Anchors = [akLeft, akRight]\nend", e);
  EXPECT_EQ(e->GetCursor(), crSizeWE);
  EXPECT_EQ(e->GetAnchors(), (TAnchors{akLeft, akRight}));
}

}  // namespace

namespace {

using FormBehaviour = FormsTest;

TEST_F(FormBehaviour, ClosingTheMainFormEndsTheMessageLoop) {
  TForm* main = nullptr;
  app->CreateForm(main);
  forms.push_back(main);
  int shown = 0;
  main->OnShow = [&](TObject*) { ++shown; };
  TTimer closer(main);
  closer.SetInterval(300);
  closer.OnTimer = [&](TObject*) { main->Close(); };
  app->Run();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(app->Terminated());
}

TEST_F(FormBehaviour, ActivationMovesBetweenFormsAndAlphaBlendReachesTheWindow) {
  TForm* a = NewForm();
  TForm* b = NewForm();
  std::vector<std::string> log;
  a->OnActivate = [&](TObject*) { log.push_back("a on"); };
  a->OnDeactivate = [&](TObject*) { log.push_back("a off"); };
  b->OnActivate = [&](TObject*) { log.push_back("b on"); };
  a->Show();
  Pump();
  b->Show();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"a on", "a off", "b on"}));
  EXPECT_TRUE(a->GetVisible());
  b->SetAlphaBlend(true);
  b->SetAlphaBlendValue(128);
  auto* backend = dynamic_cast<winsys::HeadlessBackend*>(&winsys::CurrentBackend());
  ASSERT_NE(backend, nullptr);
  ASSERT_NE(backend->Native(b->Handle()), nullptr);
  EXPECT_NEAR(backend->Native(b->Handle())->opacity, 128 / 255.0, 0.01);
  // Size limits of the form reach the window system as its minimum track size.
  a->GetConstraints()->SetMinWidth(200);
  a->SetWidth(50);
  EXPECT_EQ(a->Width(), 200);
}

TEST_F(FormBehaviour, TheWheelGoesUpTheParentsUntilOneHandlesIt) {
  TForm* f = NewForm();
  auto* outer = new Panel(f);
  outer->SetParent(f);
  outer->SetBounds(0, 0, 200, 200);
  auto* inner = new Edit(f);
  inner->SetParent(outer);
  int outerWheel = 0;
  outer->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
    outerWheel += delta;
    handled = true;
  };
  f->Show();
  inner->SetFocus();
  Pump();
  winsys::MouseWheel(-120, inner->ClientToScreen(TPoint(5, 5)));
  Pump();
  EXPECT_EQ(outerWheel, -120);
}

}  // namespace

namespace {

TEST_F(FormBehaviour, ShowingChangesReachTheChildrenOfWhatWasShownOrHidden) {
  TForm* f = NewForm();
  auto* panel = new Panel(f);
  panel->SetParent(f);
  auto* e = new Edit(f);
  e->SetParent(panel);
  f->Show();
  Pump();
  panel->SetVisible(false);
  panel->SetVisible(true);
  f->Hide();
  // Enter and exit aside, the edit saw each change of its showing once.
  std::vector<std::string> showing;
  for (const std::string& s : e->log)
    if (s == "showing" || s == "hidden") showing.push_back(s);
  EXPECT_EQ(showing, (std::vector<std::string>{"showing", "hidden", "showing", "hidden"}));
}

}  // namespace

namespace {

TEST_F(FormBehaviour, AnchorsReadFromAStreamFollowTheDesignSize) {
  RegisterClass(Panel::StaticClass());
  TForm* f = NewForm(0);
  // Designed with a client of 300 x 200; the form now has 400 x 250.
  TextToComponent(
      "object F: TForm\n"
      "  ClientWidth = 400\n"
      "  ClientHeight = 250\n"
      "  DesignSize = (\n    300\n    200)\n"
      "  object Grid: Panel\n"
      "    Left = 8\n    Top = 8\n    Width = 284\n    Height = 150\n"
      "    Anchors = [akLeft, akTop, akRight, akBottom]\n"
      "  end\n"
      "  object Ok: Panel\n"
      "    Left = 217\n    Top = 167\n    Width = 75\n    Height = 25\n"
      "    Anchors = [akRight, akBottom]\n"
      "  end\n"
      "end\n",
      f);
  auto* grid = static_cast<TControl*>(f->FindComponent("Grid"));
  auto* ok = static_cast<TControl*>(f->FindComponent("Ok"));
  ASSERT_TRUE(grid && ok);
  EXPECT_EQ(grid->BoundsRect(), TRect(8, 8, 392, 208));
  EXPECT_EQ(ok->BoundsRect(), TRect(317, 217, 392, 242));
  // Written back, the form says what it was designed at: its client size now.
  AnsiString text = ComponentToText(f);
  EXPECT_NE(text.find("DesignSize = (\r\n    400\r\n    250)"), AnsiString::npos) << text;
}

TEST_F(FormBehaviour, AFormWithAMainMenuAnchorsItsControlsBelowTheBar) {
  RegisterClass(Panel::StaticClass());
  // Streamed with its outer size only, as forms with a menu are: the controls were laid out for
  // the client the window has with its menu bar (300 - 23 - 4 - 20 = 253 high), 20 pixels above
  // its bottom.
  auto* f = CreateForm<TForm>(nullptr);
  forms.push_back(f);
  TextToComponent(
      "object F: TForm\n"
      "  Left = 100\n  Top = 100\n  Width = 400\n  Height = 300\n"
      "  Menu = Bar\n"
      "  object Bottom: Panel\n"
      "    Left = 8\n    Top = 8\n    Width = 384\n    Height = 225\n"
      "    Anchors = [akLeft, akTop, akRight, akBottom]\n"
      "  end\n"
      "  object Bar: TMainMenu\n"
      "    object Item: TMenuItem\n      Caption = 'File'\n    end\n"
      "  end\n"
      "end\n",
      f);
  auto* panel = static_cast<TControl*>(f->FindComponent("Bottom"));
  ASSERT_TRUE(panel);
  EXPECT_EQ(f->ClientHeight(), 253) << "before the window is made";
  f->Show();
  Pump();
  EXPECT_EQ(f->ClientHeight(), 253) << "with the window and its bar";
  EXPECT_EQ(panel->BoundsRect(), TRect(8, 8, 392, 233));
  // Growing the window by 100 x 60 grows the anchored panel by as much.
  f->SetBounds(100, 100, 500, 360);
  Pump();
  EXPECT_EQ(panel->BoundsRect(), TRect(8, 8, 492, 293));
}

}  // namespace

namespace {

TEST_F(FormBehaviour, ARightClickAsksOnContextPopupThenShowsTheNearestPopupMenu) {
  TForm* f = NewForm();
  auto* panel = new Panel(f);
  panel->SetParent(f);
  panel->SetBounds(0, 0, 200, 200);
  auto* shape = new Shape(f);
  shape->SetParent(panel);
  shape->SetBounds(10, 10, 20, 20);
  auto* menu = new TPopupMenu(f);
  int popups = 0;
  menu->OnPopup = [&](TObject*) { ++popups; };
  panel->SetPopupMenu(menu);
  bool veto = true;
  TPoint where;
  shape->OnContextPopup = [&](TObject*, TPoint p, bool& handled) {
    where = p;
    handled = veto;
  };
  f->Show();
  Pump();
  auto rightClick = [&](TPoint p) {
    winsys::MouseMove(p);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Right, true, p);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Right, false, p);
    Pump();
  };
  rightClick(shape->ClientToScreen(TPoint(5, 6)));
  EXPECT_EQ(where, TPoint(5, 6));
  EXPECT_EQ(popups, 0);  // OnContextPopup handled it
  veto = false;
  rightClick(shape->ClientToScreen(TPoint(5, 6)));
  EXPECT_EQ(popups, 1);  // the parent's menu, for the windowless child
  EXPECT_EQ(menu->PopupComponent(), panel);
  panel->SetPopupMenu(nullptr);
  rightClick(shape->ClientToScreen(TPoint(5, 6)));
  EXPECT_EQ(popups, 1);
}

}  // namespace

namespace {
// A control that stands in for a menu bar when it has csMenuEvents, and notes the cancel-mode
// messages it gets.
class MenuKeeper : public TCustomControl {
  RK4T_CLASS(MenuKeeper, TCustomControl)
 public:
  explicit MenuKeeper(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 60, 20);
    SetTabStop(true);
  }
  std::vector<LPARAM> keyMenus;
  std::vector<LPARAM> cancels;

 protected:
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_KEYMENU) {
      keyMenus.push_back(m.LParam);
      m.Result = 1;
      return;
    }
    if (m.Msg == CM_CANCELMODE) cancels.push_back(m.LParam);
    TCustomControl::Dispatch(m);
  }
};
RK4T_PUBLISHED(MenuKeeper)
}  // namespace

// The menu key and Alt+letter reach a control with csMenuEvents inside a form without a menu bar,
// however deep it stands; a control without the style hears nothing.
TEST_F(Controls, TheMenuKeyGoesToControlsWithMenuEvents) {
  TForm* f = NewForm();
  f->Show();
  auto* panel = new Panel(f);
  panel->SetParent(f);
  auto* plain = new MenuKeeper(f);
  plain->SetParent(f);
  auto* bar = new MenuKeeper(f);
  bar->SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csMenuEvents});
  bar->SetParent(panel);
  Pump();
  winsys::KeyEvent(VK_MENU, true, false);
  Pump();
  winsys::KeyEvent(VK_MENU, false, false);
  Pump();
  EXPECT_EQ(f->Perform(WM_SYSCOMMAND, SC_KEYMENU, 'f'), 1);
  EXPECT_EQ(bar->keyMenus, (std::vector<LPARAM>{0, 'f'}));
  EXPECT_TRUE(plain->keyMenus.empty());
}

// Cancel mode reaches the form's active control and the control that holds the mouse, once each,
// carrying the control that asked.
TEST_F(Controls, SendCancelModeReachesTheActiveAndTheCapturingControl) {
  TForm* f = NewForm();
  f->Show();
  auto* active = new MenuKeeper(f);
  active->SetParent(f);
  auto* holder = new MenuKeeper(f);
  holder->SetParent(f);
  holder->SetTop(40);
  Pump();
  active->SetFocus();
  holder->SetMouseCapture(true);
  SendCancelMode(holder, holder);
  EXPECT_EQ(active->cancels, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(holder)}));
  EXPECT_EQ(holder->cancels, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(holder)}));
  holder->SetMouseCapture(false);
  active->cancels.clear();
  active->SetMouseCapture(true);
  SendCancelMode(active, nullptr);
  EXPECT_EQ(active->cancels.size(), 1u) << "the active control holding the mouse hears it once";
  active->SetMouseCapture(false);
}

// The overflow of a docked toolbar that lacks room: least recently used controls leave first, their
// stretch's separator with the last of them, and come back as room returns; the option window shows
// them with its items, and its check-menu popups show and hide the toolbar's controls.
#include "ToolBarFixture.h"
#include "platform/forms/Menus.h"
#include "widgets/toolbar/customizer/AdvToolBarCustomizer.h"
#include "widgets/toolbar/customizer/CustomizeOption.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"
#include "widgets/toolbar/toolbar/OptionWindow.h"

using namespace advtoolbar;

namespace {

class OverflowTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    form = NewForm(600, 300);
    form->Show();
    panel = new TAdvDockPanel(form);
    panel->SetParent(form);
    bar = new TAdvToolBar(form);
    bar->SetParent(panel);
    // A30 B30 | C30 D30: at 9, 39, 69 (separator, 10), 79, 109; full length 9 + 130 + 14 = 153.
    a = Drop(bar, 30, 20);
    b = Drop(bar, 30, 20);
    sep = Drop<TAdvToolBarSeparator>(bar, 10, 20);
    c = Drop(bar, 30, 20);
    d = Drop(bar, 30, 20);
    a->SetName("A");
    b->SetName("B");
    c->SetName("C");
    d->SetName("D");
  }
  void Width(int w) {
    bar->SetAllowBoundChange(true);
    bar->SetWidth(w);
    bar->SetAllowBoundChange(false);
  }
  std::string Over() const {
    std::string s;
    for (int i = 0; i < bar->OverflowList()->Count(); ++i) {
      auto* e = static_cast<TControl*>(bar->OverflowList()->Get(i));
      s += e == sep ? std::string("|") : std::string(e->GetName());
    }
    return s;
  }
  TForm* form = nullptr;
  TAdvDockPanel* panel = nullptr;
  TAdvToolBar* bar = nullptr;
  TBlock *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
  TAdvToolBarSeparator* sep = nullptr;
};

}  // namespace

// Narrowing and widening step by step: what has overflowed (in the order it left) at each width.
TEST_F(OverflowTest, OverflowAndRestoreWithSeparators) {
  ASSERT_EQ(d->Left(), 109);
  struct Step {
    int width;
    const char* overflowed;
  } steps[] = {
      {153, ""},       // the last control ends where the option button begins: nothing moves
      {140, "D"},      // the end of the toolbar first
      {110, "DC|"},    // the last of a stretch takes its separator along
      {60, "DC|B"},    // the narrowest a toolbar gets
      {100, "DC|"},    // B fits again
      {120, "DC|"},    // C with its separator needs 40: not yet
      {140, "D"},      // C and the separator come back together
      {153, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.width);
    Width(s.width);
    EXPECT_EQ(Over(), s.overflowed);
    for (TControl* x : {static_cast<TControl*>(a), static_cast<TControl*>(b), static_cast<TControl*>(c),
                        static_cast<TControl*>(d), static_cast<TControl*>(sep)}) {
      if (bar->IsOverflowed(x)) EXPECT_GE(x->Top(), bar->Height()) << x->GetName() << " is out of sight";
      else EXPECT_LT(x->Left() + x->Width(), s.width) << x->GetName() << " shows";
    }
  }
}

// A used control is the last to overflow and comes back at once; without AutoArrangeButtons the end
// of the toolbar overflows again; only the most recent overflowed control is tried for room.
TEST_F(OverflowTest, RecentlyUsedOrder) {
  Width(140);
  ASSERT_EQ(Over(), "D");
  bar->UpControlInRUL(d);
  EXPECT_EQ(Over(), "C") << "D was used: C goes instead";
  bar->UpControlInRUL(a);
  Width(110);
  EXPECT_EQ(Over(), "CB") << "B is now the least recently used";
  bar->SetAutoArrangeButtons(false);
  Width(153);
  EXPECT_EQ(Over(), "");
  Width(110);
  EXPECT_EQ(Over(), "DC|") << "from the end again";

  // The most recent overflowed control (C, 60 wide) is wider than the room: D (30) would fit but
  // is not tried.
  Width(183);
  c->SetWidth(60);
  Width(120);
  ASSERT_EQ(Over(), "DC|");
  Width(140);
  EXPECT_EQ(Over(), "DC|");
}

// A full-size toolbar keeps every control; a floating one brings its overflowed controls back.
TEST_F(OverflowTest, FullSizeAndFloatingKeepEveryControl) {
  Width(110);
  ASSERT_EQ(Over(), "DC|");
  bar->SetToolBarFloating(TPoint(300, 300));
  EXPECT_EQ(Over(), "");
  for (TControl* x : {static_cast<TControl*>(c), static_cast<TControl*>(d)}) EXPECT_EQ(x->Parent(), bar);
  bar->SetAdvDockPanel(panel);
  Width(110);
  ASSERT_NE(Over(), "");
  bar->SetFullSize(true);
  EXPECT_EQ(Over(), "");
}

// The option window holds the overflowed controls (no separator first), opens below the right handle
// and gives them back when used; with nothing to show and no item it stays closed.
TEST_F(OverflowTest, TheOptionWindowShowsTheOverflowedControls) {
  bar->ShowOptionWindow(0, 0, false);
  EXPECT_TRUE(bar->OptionWindow() == nullptr || !bar->OptionWindow()->GetVisible()) << "nothing to show";
  Width(110);
  ASSERT_EQ(Over(), "DC|");
  const TRect handle(bar->Width() - bar->GetPopupIndicatorWidth(), 0, bar->Width(), bar->Height());
  winsys::headless::Click(bar->Handle(), POINT(handle.left + 5, 10));
  TOptionSelectorWindow* w = bar->OptionWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->GetVisible());
  TControlSelectorPanel* p = bar->OptionPanel();
  ASSERT_EQ(p->ControlList()->Count(), 2) << "the separator leads and is left out";
  EXPECT_EQ(p->ControlList()->Get(0), c);
  EXPECT_EQ(p->ControlList()->Get(1), d);
  EXPECT_EQ(c->Parent(), p);
  EXPECT_EQ(c->Left(), p->MarginX);
  EXPECT_EQ(d->Left(), p->MarginX + 30) << "side by side: the row is as wide as the widest item";
  EXPECT_TRUE(p->AddRemoveItem().Rect.IsEmpty()) << "AutoOptionMenu is off";
  EXPECT_EQ(p->Height(), 20 + 2 * p->MarginY);
  const TPoint below = panel->ClientToScreen(TPoint(bar->Left() + bar->Width() - 12, bar->Top() + bar->Height() + 1));
  EXPECT_EQ(TPoint(w->Left(), w->Top()), below);

  int clicks = 0;
  TPoint client, screen;
  bar->OnOptionClick = [&](TObject*, TPoint cp, TPoint sp) {
    ++clicks;
    client = cp;
    screen = sp;
  };
  w->Hide();
  EXPECT_EQ(c->Parent(), p) << "lent to the window until used or room returns";
  bar->OptionIndicatorClick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(screen, below);
  EXPECT_EQ(client, TPoint(bar->Left() + bar->Width() - 12, bar->Top() + bar->Height() + 1));

  bar->UpControlInRUL(c);
  EXPECT_FALSE(w->GetVisible()) << "using a control closes the window";
  EXPECT_EQ(c->Parent(), bar);
  EXPECT_FALSE(bar->IsOverflowed(c));
  Width(153);
  EXPECT_EQ(Over(), "");
  EXPECT_EQ(d->Parent(), bar);
}

// "Add or Remove Buttons" opens on hover: its popup names the toolbar, the sub-popup lists the
// controls without the separator, and unchecking one hides it on the toolbar at once.
TEST_F(OverflowTest, AddOrRemoveButtonsShowsAndHidesControls) {
  bar->SetAutoOptionMenu(true);
  bar->SetToolBarCaption("Standard");
  bar->ShowOptionWindow(0, 0, false);
  TControlSelectorPanel* p = bar->OptionPanel();
  ASSERT_TRUE(bar->OptionWindow()->GetVisible()) << "the item alone is reason to show";
  const TRect item = p->AddRemoveItem().Rect;
  ASSERT_FALSE(item.IsEmpty());
  EXPECT_GE(item.Width(), 130);
  winsys::headless::MouseMove(p->Handle(), POINT(item.left + 10, item.top + 5));
  TATBPopupWindow* popup = p->AddRemovePopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->GetVisible());
  EXPECT_TRUE(bar->OptionWindow()->GetVisible()) << "the option window stays while its popup is open";
  TATBPopupPanel* pp = popup->GetPopupPanel();
  ASSERT_EQ(pp->GetItems()->GetCount(), 1);
  EXPECT_EQ(pp->GetItems()->GetItem(0)->Caption, "Standard");
  const TPoint itemScreen = p->ClientToScreen(TPoint(item.right, item.top));
  EXPECT_EQ(TPoint(popup->Left(), popup->Top()), itemScreen);

  const TRect first = pp->GetItems()->GetItem(0)->Rect;
  winsys::headless::MouseMove(pp->Handle(), POINT(first.left + 5, first.top + 5));
  TATBPopupWindow* sub = pp->ItemPopup();
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(sub->GetVisible());
  TATBPopupPanel* sp = sub->GetPopupPanel();
  ASSERT_EQ(sp->GetItems()->GetCount(), 4) << "four controls, the separator left out";
  EXPECT_EQ(sp->GetItems()->GetItem(1)->Caption, "B");
  EXPECT_TRUE(sp->GetItems()->GetItem(1)->Checked);
  const TRect bItem = sp->GetItems()->GetItem(1)->Rect;
  winsys::headless::Click(sp->Handle(), POINT(bItem.left + 5, bItem.top + 5));
  EXPECT_FALSE(b->GetVisible());
  EXPECT_FALSE(sp->GetItems()->GetItem(1)->Checked);
  EXPECT_EQ(c->Left(), 49) << "the toolbar lays out without B at once";
  winsys::headless::Click(sp->Handle(), POINT(bItem.left + 5, bItem.top + 5));
  EXPECT_TRUE(b->GetVisible());

  // Another window taking the focus closes the chain, deepest first.
  form->SetFocus();
  SetActiveWindow(form->Handle());
  Pump();
  EXPECT_FALSE(sub->GetVisible());
  EXPECT_FALSE(popup->GetVisible());
  EXPECT_FALSE(bar->OptionWindow()->GetVisible());
}

// Popups open right of their item, left of it when they would pass the right edge of their monitor's
// work area, and are moved up to end 2 pixels above its bottom; a second monitor has its own edges.
TEST_F(OverflowTest, PopupsStayInTheWorkAreaOfTheirMonitor) {
  winsys::Headless()->SetExtraMonitors({{RECT(1280, 0, 2304, 768), RECT(1280, 0, 2304, 740)}});
  struct Case {
    TRect item;
    TPoint expected;
  } cases[] = {
      {TRect(100, 100, 200, 120), TPoint(200, 100)},
      {TRect(1150, 100, 1250, 120), TPoint(1150 - 80, 100)},  // would pass 1280
      {TRect(100, 900, 200, 920), TPoint(200, 984 - 200 - 2)},
      {TRect(2150, 700, 2250, 720), TPoint(2150 - 80, 740 - 200 - 2)},
      {TRect(1290, 100, 1390, 120), TPoint(1390, 100)},
  };
  for (const Case& cs : cases) EXPECT_EQ(PlacePopup(cs.item, TSize(80, 200), true), cs.expected) << cs.item.left;
}

// "Options" shows with an option menu and opens it on hover beside the item; once the menu closes
// (Esc here) the option window goes too, the pointer not being over "Add or Remove Buttons".
TEST_F(OverflowTest, TheOptionsItemOpensTheOptionMenu) {
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Reset");
  menu->Items()->Add(item);
  bar->SetOptionMenu(menu);
  bar->ShowOptionWindow(0, 0, false);
  TControlSelectorPanel* p = bar->OptionPanel();
  ASSERT_TRUE(bar->OptionWindow()->GetVisible());
  const TRect options = p->OptionsItem().Rect;
  ASSERT_FALSE(options.IsEmpty());
  EXPECT_TRUE(p->AddRemoveItem().Rect.IsEmpty());
  bool menuOpened = false;
  auto* h = winsys::Headless();
  h->QueueInput([&] {
    menuOpened = true;
    winsys::KeyEvent(VK_ESCAPE, true, false);
    winsys::KeyEvent(VK_ESCAPE, false, false);
  });
  winsys::headless::MouseMove(p->Handle(), POINT(options.left + 10, options.top + 5));
  EXPECT_TRUE(menuOpened) << "the menu's loop waited for input";
  EXPECT_EQ(h->QueuedInput(), 0u);
  EXPECT_FALSE(p->OptionsItem().Hot);
  EXPECT_FALSE(bar->OptionWindow()->GetVisible());
}

// With both items: moving from the open option menu onto "Add or Remove Buttons" closes the menu and
// keeps the option window; the next move over the item opens its popup.
TEST_F(OverflowTest, MovingFromTheOptionMenuToAddOrRemoveButtons) {
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Reset");
  menu->Items()->Add(item);
  bar->SetOptionMenu(menu);
  bar->SetAutoOptionMenu(true);
  bar->ShowOptionWindow(0, 0, false);
  TControlSelectorPanel* p = bar->OptionPanel();
  const TRect options = p->OptionsItem().Rect, addRemove = p->AddRemoveItem().Rect;
  const TPoint onAddRemove = p->ClientToScreen(TPoint(addRemove.left + 10, addRemove.top + 5));
  winsys::Headless()->QueueInput([&] { winsys::MouseMove(POINT(onAddRemove.x, onAddRemove.y)); });
  winsys::headless::MouseMove(p->Handle(), POINT(options.left + 10, options.top + 5));
  EXPECT_EQ(winsys::Headless()->QueuedInput(), 0u);
  EXPECT_TRUE(bar->OptionWindow()->GetVisible()) << "the pointer is over the other item";
  winsys::headless::MouseMove(p->Handle(), POINT(addRemove.left + 12, addRemove.top + 6));
  ASSERT_NE(p->AddRemovePopup(), nullptr);
  EXPECT_TRUE(p->AddRemovePopup()->GetVisible());
}

// With a customizer "Options" opens the small window whose button opens the customizer dialog, titled
// from the dialog texts and the toolbar's caption; that window going takes the option window along.
TEST_F(OverflowTest, TheOptionsItemOpensTheCustomizeWindow) {
  auto* customizer = new TAdvToolBarCustomizer(form);
  customizer->SetAdvToolBar(bar);
  ASSERT_EQ(bar->GetCustomizer(), customizer);
  bar->SetToolBarCaption("Standard");
  bar->ShowOptionWindow(0, 0, false);
  TControlSelectorPanel* p = bar->OptionPanel();
  ASSERT_TRUE(bar->OptionWindow()->GetVisible()) << "the Options item alone is reason to show";
  const TRect options = p->OptionsItem().Rect;
  winsys::headless::MouseMove(p->Handle(), POINT(options.left + 10, options.top + 5));
  TOptionSelectorWindow* w = p->CustomizeOptionWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->GetVisible());
  auto* option = dynamic_cast<TCustomizeOption*>(w->GetOptionsPanel());
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->GetCustomizeText(), "Customize Standard");
  EXPECT_EQ(TPoint(w->Left(), w->Top()), p->ClientToScreen(TPoint(options.right, options.top)));
  w->Hide();
  EXPECT_FALSE(bar->OptionWindow()->GetVisible());
}

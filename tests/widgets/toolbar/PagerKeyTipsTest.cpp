// The pager's key-tip state machine: Alt or F10 arms it, a 50 ms timer shows the tips after the key
// is released or Alt has been held 700 ms; typing narrows, selects a tab or presses a shape button;
// Escape, the arrows, Down and Alt+letter; losing the focus ends the mode.
#include <SDL.h>

#include <cstring>
#include <map>
#include <string>

#include "PagerFixture.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/MenuEngine.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/sdl/SdlKeys.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/pager/AdvPage.h"

using namespace advtoolbar;

namespace {

// A control of another library the pager only knows by class name.
class TAdvShapeButton : public TGraphicControl {
  RK4T_CLASS(TAdvShapeButton, TGraphicControl)
 public:
  explicit TAdvShapeButton(TComponent* AOwner) : TGraphicControl(AOwner) {}
  AnsiString GetShortCutHint() const { return FShortCutHint; }
  void SetShortCutHint(const AnsiString& Value) { FShortCutHint = Value; }
  void Click() override {
    ++clicks;
    TGraphicControl::Click();
  }
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_HINTSHOW && Message.WParam == 1) {
      tipShown = Message.LParam == 1;
      return;
    }
    TGraphicControl::Dispatch(Message);
  }
  int clicks = 0;
  bool tipShown = false;
  RK4T_PROPERTY(ShortCutHint).Default("");

 private:
  AnsiString FShortCutHint;
};

// Keys pressed through the application's loop, where keys become dialog keys, and time let pass.
template <class Base>
class KeyDriven : public Base {
 protected:
  void Key(int vk, bool down) {
    winsys::KeyEvent(vk, down, false);
    this->Pump();
  }
  void Tap(int vk) {
    Key(vk, true);
    Key(vk, false);
  }
  void Wait(int ms) {
    for (int t = 0; t < ms; t += 10) {
      winsys::AdvanceClock(10);
      this->Pump();
    }
  }
};

class PagerKeyTipsTest : public KeyDriven<PagerTest> {
 protected:
  void SetUp() override {
    PagerTest::SetUp();
    before = new TButton(form);
    before->SetParent(form);
    before->SetBounds(10, 200, 80, 24);
    pager->SetBounds(0, 0, 600, 150);
    pager->SetTabStop(true);
    home = AddPage("&Home");
    insert = AddPage("Insert");
    view = AddPage("View");
    home->SetShortCutHint("H");
    insert->SetShortCutHint("NA");
    view->SetShortCutHint("NB");
    pager->SetActivePageIndex(0);
    Pump();
    before->SetFocus();
    Pump();
  }
  bool Shown(TAdvPage* p) const { return p->ShortCutHintWindow() && p->ShortCutHintWindow()->GetVisible(); }
  TButton* before = nullptr;
  TAdvPage *home = nullptr, *insert = nullptr, *view = nullptr;
};

}  // namespace

RK4T_PUBLISHED(TAdvShapeButton)

// The timer's decisions, row by row: the keys pressed and released at given times, and whether the
// tips show at given checkpoints.
TEST_F(PagerKeyTipsTest, AltAndF10ShowTheKeyTipsByTheTimer) {
  struct Event {
    int at;    // ms after the start
    int vk;    // key, or 0 for a checkpoint
    bool down; // key down / up; at a checkpoint: the tips expected
  };
  struct Row {
    const char* name;
    std::vector<Event> events;
  };
  const Row rows[] = {
      {"Alt tapped within 50 ms shows at the next tick", {{0, VK_MENU, true}, {20, VK_MENU, false}, {25, 0, false}, {60, 0, true}}},
      {"Alt held shows at 700 ms while still down", {{0, VK_MENU, true}, {650, 0, false}, {720, 0, true}, {800, VK_MENU, false}, {900, 0, true}}},
      {"F10 held shows only on release", {{0, VK_F10, true}, {1000, 0, false}, {1010, VK_F10, false}, {1070, 0, true}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int now = 0;
    for (const Event& e : row.events) {
      Wait(e.at - now);
      now = e.at;
      if (e.vk) Key(e.vk, e.down);
      else EXPECT_EQ(pager->KeyTipMode(), e.down) << "at " << e.at << " ms";
    }
    EXPECT_TRUE(pager->Focused()) << "the pager takes the focus to show them";
    EXPECT_TRUE(Shown(home));
    EXPECT_FALSE(pager->KeyTipsArmed());
    // Alt again (Alt is no longer held) leaves key-tip mode.
    Tap(VK_MENU);
    EXPECT_FALSE(pager->KeyTipMode());
    EXPECT_FALSE(Shown(home));
    Wait(100);
    EXPECT_FALSE(pager->KeyTipMode()) << "that Alt did not arm the pager again";
    before->SetFocus();
    Pump();
  }
}

TEST_F(PagerKeyTipsTest, NothingWithoutTabStopOrAnActivePage) {
  pager->SetTabStop(false);
  Tap(VK_MENU);
  Wait(100);
  EXPECT_FALSE(pager->KeyTipMode());
  pager->SetTabStop(true);
  // Another key disarms a pager the timer has not decided yet.
  Key(VK_MENU, true);
  EXPECT_TRUE(pager->KeyTipsArmed());
  pager->Perform(CM_DIALOGKEY, VK_TAB, 0);
  EXPECT_FALSE(pager->KeyTipsArmed());
  Key(VK_MENU, false);
  Wait(100);
  EXPECT_FALSE(pager->KeyTipMode());
}

// A key pressed with Alt (Alt+Shift, the layout switch, in either order among them) is no Alt tap:
// the tips stay hidden and the letters typed next reach the focused edit, not a tab or a button.
TEST_F(PagerKeyTipsTest, AnotherKeyWithAltIsNoTap) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(100, 200, 120, 24);
  TAdvToolBar* bar = home->CreateAdvToolBar();
  auto* g = new TAdvGlowButton(form);
  g->SetShortCutHint("B");
  g->SetParent(bar);
  int clicks = 0;
  g->OnClick = [&](TObject*) { ++clicks; };
  pager->SetActivePageIndex(2);
  const struct {
    const char* What;
    std::vector<std::pair<int, bool>> Keys;
  } chords[] = {
      {"Alt, Shift, release Shift, release Alt", {{VK_MENU, true}, {VK_SHIFT, true}, {VK_SHIFT, false}, {VK_MENU, false}}},
      {"Alt, Shift, release Alt, release Shift", {{VK_MENU, true}, {VK_SHIFT, true}, {VK_MENU, false}, {VK_SHIFT, false}}},
      {"Shift, Alt, release Alt, release Shift", {{VK_SHIFT, true}, {VK_MENU, true}, {VK_MENU, false}, {VK_SHIFT, false}}},
      {"Alt with Ctrl", {{VK_MENU, true}, {VK_CONTROL, true}, {VK_CONTROL, false}, {VK_MENU, false}}},
      {"Alt with F5", {{VK_MENU, true}, {VK_F5, true}, {VK_F5, false}, {VK_MENU, false}}},
  };
  for (const auto& c : chords) {
    SCOPED_TRACE(c.What);
    edit->SetText("");
    edit->SetFocus();
    Pump();
    for (auto [vk, down] : c.Keys) Key(vk, down);
    Wait(800);
    EXPECT_FALSE(pager->KeyTipsArmed());
    EXPECT_FALSE(pager->KeyTipMode());
    EXPECT_FALSE(Shown(home));
    EXPECT_TRUE(edit->Focused());
    winsys::headless::TypeText("nbh");
    Pump();
    EXPECT_EQ(edit->GetText(), "nbh");
    EXPECT_EQ(pager->GetActivePageIndex(), 2);
    EXPECT_EQ(clicks, 0);
  }
  // Alt tapped alone still shows them.
  edit->SetFocus();
  Tap(VK_MENU);
  Wait(100);
  EXPECT_TRUE(pager->KeyTipMode());
}

// The form not being the active window: the timer disarms without showing anything.
TEST_F(PagerKeyTipsTest, AnInactiveFormShowsNoKeyTips) {
  auto* other = NewForm(200, 100);
  other->Show();
  Pump();
  ASSERT_NE(GetActiveWindow(), form->Handle());
  pager->Perform(CM_DIALOGKEY, VK_MENU, 0);
  EXPECT_TRUE(pager->KeyTipsArmed());
  Wait(100);
  EXPECT_FALSE(pager->KeyTipsArmed());
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_FALSE(Shown(home));
}

TEST_F(PagerKeyTipsTest, TypingNarrowsSelectsAndBeeps) {
  TAdvToolBar* bar = home->CreateAdvToolBar();
  auto* g = new TAdvGlowButton(form);
  g->SetShortCutHint("B");
  g->SetParent(bar);
  Pump();
  pager->ShowShortCutHintOfAllPages();
  pager->SetFocus();
  const int beeps = winsys::Headless()->Beeps();
  Tap('N');
  EXPECT_EQ(winsys::Headless()->Beeps(), beeps) << "N begins two tips";
  EXPECT_TRUE(pager->KeyTipMode());
  EXPECT_FALSE(Shown(home));
  EXPECT_TRUE(Shown(insert));
  EXPECT_TRUE(Shown(view));
  Tap('Q');
  EXPECT_EQ(winsys::Headless()->Beeps(), beeps + 1) << "NQ begins none";
  EXPECT_FALSE(pager->KeyTipMode()) << "no tip is left";

  // A full match selects the tab and moves into its toolbars' tips.
  pager->SetActivePageIndex(2);
  pager->ShowShortCutHintOfAllPages();
  Tap('H');
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_TRUE(home->ToolBarKeyTipsShown());
  EXPECT_TRUE(g->ShortCutHintWindow() && g->ShortCutHintWindow()->GetVisible());
  home->HideShortCutHintOfAllToolBars();

  // A tip of a disabled tab only hides the tips.
  view->SetTabEnabled(false);
  pager->SetFocus();
  pager->ShowShortCutHintOfAllPages();
  Tap('N');
  Tap('B');
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_FALSE(Shown(insert));
}

TEST_F(PagerKeyTipsTest, ShapeButtonsShowTheirTipAndArePressed) {
  auto* shape = new TAdvShapeButton(form);
  shape->SetParent(pager);
  shape->SetShortCutHint("F");
  auto* plain = new TAdvShapeButton(form);  // no tip of its own
  plain->SetParent(pager);
  pager->SetFocus();
  pager->ShowShortCutHintOfAllPages();
  EXPECT_TRUE(shape->tipShown);
  EXPECT_TRUE(plain->tipShown);
  Tap('F');
  EXPECT_EQ(shape->clicks, 1);
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_FALSE(shape->tipShown);
  EXPECT_FALSE(plain->tipShown);

  pager->ShowShortCutHintOfAllPages();
  Tap('H');
  EXPECT_FALSE(shape->tipShown) << "H is no prefix of its tip";
  EXPECT_EQ(shape->clicks, 1);
}

TEST_F(PagerKeyTipsTest, EscapeArrowsDownAndAccelerators) {
  pager->SetFocus();
  pager->ShowShortCutHintOfAllPages();
  Tap(VK_RIGHT);
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_EQ(pager->GetActivePageIndex(), 1);
  Tap(VK_LEFT);
  EXPECT_EQ(pager->GetActivePageIndex(), 0);

  pager->ShowShortCutHintOfAllPages();
  Tap(VK_ESCAPE);
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_TRUE(before->Focused()) << "the control before the pager in the form's tab order";

  TAdvToolBar* bar = home->CreateAdvToolBar();
  auto* g = new TAdvGlowButton(form);
  g->SetShortCutHint("B");
  g->SetParent(bar);
  pager->SetFocus();
  Pump();
  Tap(VK_DOWN);
  EXPECT_TRUE(bar->Focused() || g->Focused());
  EXPECT_TRUE(home->ToolBarKeyTipsShown());
  home->HideShortCutHintOfAllToolBars();

  // Alt+I: the page whose caption marks I, independently of key tips.
  insert->SetText("&Insert");
  before->SetFocus();
  Pump();
  Key(VK_MENU, true);
  Tap('I');
  Key(VK_MENU, false);
  EXPECT_EQ(pager->GetActivePageIndex(), 1);
}

TEST_F(PagerKeyTipsTest, LosingTheFocusEndsKeyTipMode) {
  pager->SetFocus();
  pager->ShowShortCutHintOfAllPages();
  EXPECT_TRUE(pager->KeyTipMode());
  before->SetFocus();
  Pump();
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_FALSE(Shown(home));
  // A click on the pager ends the mode too.
  pager->ShowShortCutHintOfAllPages();
  ClickAt(300, 120);
  EXPECT_FALSE(pager->KeyTipMode());
}

// Key tips are typed by the characters the keys type in the active layout: with "us,ru" and Russian
// active, SDL reports the G key with the symbol "g" of the first layout and the text "п"; the tab
// tip "П" and then the button tip "С" (the C key) are typed. With the Latin layout active the same
// keys type "g" and "c": the Cyrillic tips do not match, the Latin ones do.
TEST_F(PagerKeyTipsTest, CyrillicKeyTipsAreTypedUnderAUsRuLayout) {
  winsys::SdlKeyTranslator keys;
  auto press = [&](SDL_Scancode sc, SDL_Keycode sym, const char* text) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    keys.Handle(e);
    SDL_Event t;
    std::memset(&t, 0, sizeof t);
    t.type = SDL_TEXTINPUT;
    std::strncpy(t.text.text, text, sizeof t.text.text - 1);
    keys.Handle(t);  // the text comes in the same round of events as its key
    Pump();
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    keys.Handle(e);
    Pump();
  };
  TAdvToolBar* bar = home->CreateAdvToolBar();
  auto* save = new TAdvGlowButton(form);
  save->SetShortCutHint("С"_a);
  save->SetParent(bar);
  auto* latin = new TAdvGlowButton(form);
  latin->SetShortCutHint("C");
  latin->SetParent(bar);
  int saved = 0, latinClicks = 0;
  save->OnClick = [&](TObject*) { ++saved; };
  latin->OnClick = [&](TObject*) { ++latinClicks; };
  home->SetShortCutHint("П"_a);
  pager->SetActivePageIndex(2);
  Pump();

  for (bool russian : {true, false}) {
    SCOPED_TRACE(russian ? "Russian active" : "Latin active");
    pager->SetActivePageIndex(2);
    pager->SetFocus();
    pager->ShowShortCutHintOfAllPages();
    const int beeps = winsys::Headless()->Beeps();
    press(SDL_SCANCODE_G, 'g', russian ? "п" : "g");
    if (!russian) {
      EXPECT_EQ(pager->GetActivePageIndex(), 2) << "g is no tab's tip";
      EXPECT_EQ(winsys::Headless()->Beeps(), beeps + 1);
      pager->HideShortCutHintOfAllPages(true);
      // The Latin tip on the same page is typed by its letter as before.
      home->SetShortCutHint("G");
      pager->SetFocus();
      pager->ShowShortCutHintOfAllPages();
      press(SDL_SCANCODE_G, 'g', "g");
    }
    ASSERT_EQ(pager->GetActivePageIndex(), 0);
    ASSERT_TRUE(home->ToolBarKeyTipsShown());
    press(SDL_SCANCODE_C, 'c', russian ? "с" : "c");
    EXPECT_EQ(saved, 1) << "С pressed once, under the Russian layout only";
    EXPECT_EQ(latinClicks, russian ? 0 : 1);
    EXPECT_FALSE(home->ToolBarKeyTipsShown());
  }
}

namespace {

// An MDI frame with a main menu (its own bar and a full-size menu toolbar), a pager with key tips
// and a child whose edit has the keyboard.
class PagerMenuBarTest : public KeyDriven<ToolBarTest> {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    frame = NewMDIFrame(700, 500);
    menu = new TMainMenu(frame);
    for (const char* caption : {"&File", "&Window"}) {
      auto* top = new TMenuItem(frame);
      top->SetCaption(caption);
      auto* sub = new TMenuItem(frame);
      sub->SetCaption("&Open");
      top->Add(sub);
      menu->Items()->Add(top);
    }
    frame->SetMenu(menu);
    pager = new TAdvToolBarPager(frame);
    pager->SetParent(frame);
    pager->SetTabStop(true);
    for (const char* caption : {"Home", "View"}) {
      auto* page = new TAdvPage(frame);
      page->SetText(caption);
      page->SetShortCutHint(AnsiString(caption).substr(0, 1));
      pager->AddAdvPage(page);
    }
    pager->SetActivePageIndex(0);
    auto* dock = new TAdvDockPanel(frame);
    dock->SetParent(frame);
    dock->SetTop(pager->Top() + pager->Height());
    bar = new TAdvToolBar(frame);
    bar->SetParent(dock);
    bar->SetFullSize(true);
    bar->SetMenu(menu);
    child = new TForm(nullptr, 0);
    forms.insert(forms.begin(), child);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption("Chart");
    child->AfterConstruction();
    edit = new TEdit(child);
    edit->SetParent(child);
    edit->SetBounds(10, 10, 150, 24);
    Pump();
    edit->SetFocus();
    Pump();
    // A menu loop that starts waits for input: this step tells that it ran, and leaves it.
    winsys::Headless()->QueueInput([this] {
      if (draining) return;
      menuLoop = bar->MenuLoopActive() || MenuLoopActive();
      winsys::KeyEvent(VK_ESCAPE, true, false);
      winsys::KeyEvent(VK_ESCAPE, false, false);
    });
  }
  void TearDown() override {
    draining = true;
    while (winsys::Headless()->FeedWaitingLoop()) {
    }
    ToolBarTest::TearDown();
  }
  bool NoMenuLoop() const { return !menuLoop && winsys::Headless()->QueuedInput() == 1 && !bar->MenuMode(); }

  TForm* frame = nullptr;
  TForm* child = nullptr;
  TMainMenu* menu = nullptr;
  TAdvToolBarPager* pager = nullptr;
  TAdvToolBar* bar = nullptr;
  TEdit* edit = nullptr;
  bool menuLoop = false, draining = false;
};

}  // namespace

// The pager owns Alt on its form: tapped in the child, Alt shows the pager's tips and no menu bar
// takes the keyboard; a tip letter chooses its page; one Escape leaves and gives the keyboard back
// to the child's edit.
TEST_F(PagerMenuBarTest, AltFromAChildShowsThePagerTipsAndOneEscapeLeaves) {
  Tap(VK_MENU);
  Wait(60);
  EXPECT_TRUE(pager->KeyTipMode()) << "Alt reached the frame's pager from the child";
  EXPECT_TRUE(NoMenuLoop());
  Tap('V');
  EXPECT_EQ(pager->GetActivePageIndex(), 1) << "the tip letter chose its page, not a menu";
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_TRUE(NoMenuLoop());

  edit->SetFocus();
  Pump();
  Tap(VK_F10);
  Wait(60);
  ASSERT_TRUE(pager->KeyTipMode()) << "F10 as well";
  Tap(VK_ESCAPE);
  EXPECT_FALSE(pager->KeyTipMode()) << "one Escape";
  EXPECT_TRUE(NoMenuLoop());
  EXPECT_EQ(GetFocus(), edit->Handle()) << "the keyboard is back in the child";
  winsys::headless::TypeText("ab");
  Pump();
  EXPECT_EQ(edit->GetText(), "ab");
}

// With the pager focused the same: Alt shows the tips, a second Alt hides them, and neither opens
// the menu bar.
TEST_F(PagerMenuBarTest, AltOnTheFocusedPagerNeverOpensTheMenuBar) {
  pager->SetFocus();
  Pump();
  Tap(VK_MENU);
  Wait(60);
  ASSERT_TRUE(pager->KeyTipMode());
  Tap(VK_MENU);
  Wait(60);
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_TRUE(NoMenuLoop());
  // Alt with a letter still reaches the menus: Alt+F drops the File menu.
  Key(VK_MENU, true);
  Tap('F');
  Key(VK_MENU, false);
  EXPECT_TRUE(menuLoop) << "Alt+F opened the File menu";
  EXPECT_FALSE(pager->KeyTipMode());
}

// A form whose pager shows no tips leaves Alt to the menu bar, which one Escape leaves.
TEST_F(PagerMenuBarTest, WithoutTipsAltEntersTheMenuBar) {
  pager->SetTabStop(false);
  Tap(VK_MENU);
  Wait(60);
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_TRUE(menuLoop) << "the menu bar took the keyboard";
  EXPECT_EQ(winsys::Headless()->QueuedInput(), 0u);
  EXPECT_FALSE(bar->MenuLoopActive() || MenuLoopActive()) << "one Escape left it";
}

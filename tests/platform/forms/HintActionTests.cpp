// Hints (pause, hide pause, CM_HINTSHOW changes, clamping to the monitor) and actions driving their
// controls (caption, state, hint, execution by click and shortcut, OnUpdate at idle).
#include "FormsFixture.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Hints.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/CodePage.h"

namespace {

// A button that changes its hint through CM_HINTSHOW, as the grid does for its cells.
class HintButton : public TButton {
  RK4T_CLASS(HintButton, TButton)
 public:
  using TButton::TButton;
  bool suppress = false;
  bool change = false;
  TPoint seenCursor;

 protected:
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_HINTSHOW) {
      auto* info = reinterpret_cast<THintInfo*>(m.LParam);
      seenCursor = info->CursorPos;
      if (suppress) {
        m.Result = 1;
        return;
      }
      if (change) {
        info->HintStr = "cell " + std::to_string(info->CursorPos.x / 10);
        info->HintColor = clYellow;
        info->HintPos = TPoint(info->HintPos.x + 100, info->HintPos.y);
        // The hint goes when the cursor leaves this 10-pixel column.
        info->CursorRect = TRect(info->CursorPos.x / 10 * 10, 0, info->CursorPos.x / 10 * 10 + 10, Height());
      }
      m.Result = 0;
      return;
    }
    TButton::Dispatch(m);
  }
};
RK4T_PUBLISHED(HintButton)

class Hints : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    form = NewForm(400, 300);
    button = new HintButton(form);
    button->SetParent(form);
    button->SetBounds(20, 20, 100, 30);
    button->SetHint("Опрос|Запросить измерение"_a);
    button->SetShowHint(true);
    form->Show();
    Pump();
  }
  void MoveTo(TPoint p) {
    winsys::MouseMove(p);
    Pump();
  }
  bool HintShowing() const { return app->HintWindow() && app->HintWindow()->Showing(); }
  TForm* form = nullptr;
  HintButton* button = nullptr;
};

TEST_F(Hints, AHintShowsAfterItsPauseBelowTheCursorAndHidesAfterTheHidePause) {
  app->SetHintPause(500);
  app->SetHintHidePause(2000);
  TPoint p = button->ClientToScreen(TPoint(30, 10));
  MoveTo(p);
  EXPECT_EQ(app->GetHint(), "Запросить измерение"_a);  // the long part
  winsys::AdvanceClock(490);
  EXPECT_FALSE(HintShowing());
  winsys::AdvanceClock(20);
  ASSERT_TRUE(HintShowing());
  THintWindow* w = app->HintWindow();
  EXPECT_EQ(w->GetText(), "Опрос"_a);  // the short part
  EXPECT_EQ(w->Left(), p.x);
  EXPECT_GT(w->Top(), p.y);
  EXPECT_EQ(button->seenCursor, TPoint(30, 10));
  // Moving inside the control keeps it; the hide pause takes it away.
  MoveTo(button->ClientToScreen(TPoint(40, 12)));
  EXPECT_TRUE(HintShowing());
  winsys::AdvanceClock(2000);
  EXPECT_FALSE(HintShowing());
  // Leaving the control and coming back shows it again after the pause.
  MoveTo(form->ClientToScreen(TPoint(300, 250)));
  MoveTo(p);
  winsys::AdvanceClock(510);
  EXPECT_TRUE(HintShowing());
  // A click cancels it.
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
  Pump();
  EXPECT_FALSE(HintShowing());
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
  Pump();
}

TEST_F(Hints, CmHintShowChangesTextColourPlaceAndCursorRectOrSuppressesTheHint) {
  app->SetHintPause(100);
  button->change = true;
  TPoint p = button->ClientToScreen(TPoint(25, 10));
  MoveTo(p);
  winsys::AdvanceClock(110);
  ASSERT_TRUE(HintShowing());
  THintWindow* w = app->HintWindow();
  EXPECT_EQ(w->GetText(), "cell 2");
  EXPECT_EQ(w->GetColor(), clYellow);
  EXPECT_EQ(w->Left(), p.x + 100);
  // Leaving the cursor rectangle hides it and shows the next cell's hint after the short pause.
  MoveTo(button->ClientToScreen(TPoint(45, 10)));
  EXPECT_FALSE(HintShowing());
  winsys::AdvanceClock(app->GetHintShortPause() + 10);
  ASSERT_TRUE(HintShowing());
  EXPECT_EQ(app->HintWindow()->GetText(), "cell 4");
  // A non-zero answer suppresses the hint.
  button->suppress = true;
  MoveTo(form->ClientToScreen(TPoint(300, 250)));
  MoveTo(p);
  winsys::AdvanceClock(500);
  EXPECT_FALSE(HintShowing());
}

TEST_F(Hints, OnShowHintSeesTheInfoAfterTheControlAndAShowHintOffControlShowsNone) {
  app->SetHintPause(100);
  std::string seen;
  app->OnShowHint = [&](AnsiString& text, bool& canShow, THintInfo& info) {
    seen = text;
    EXPECT_EQ(info.HintControl, button);
    text = "changed";
    canShow = true;
  };
  MoveTo(button->ClientToScreen(TPoint(5, 5)));
  winsys::AdvanceClock(110);
  ASSERT_TRUE(HintShowing());
  EXPECT_EQ(seen, "Опрос"_a);
  EXPECT_EQ(app->HintWindow()->GetText(), "changed");
  app->CancelHint();
  button->SetShowHint(false);
  MoveTo(form->ClientToScreen(TPoint(300, 250)));
  MoveTo(button->ClientToScreen(TPoint(5, 5)));
  winsys::AdvanceClock(500);
  EXPECT_FALSE(HintShowing());
}

TEST_F(Hints, AHintNearTheScreenEdgeStaysOnTheMonitor) {
  form->SetBounds(1280 - 150, 1024 - 120, 150, 120);
  Pump();
  button->SetBounds(10, 10, 120, 60);
  button->SetHint("A rather long hint text that would run past the right edge");
  app->SetHintPause(100);
  MoveTo(button->ClientToScreen(TPoint(100, 50)));
  winsys::AdvanceClock(110);
  ASSERT_TRUE(HintShowing());
  THintWindow* w = app->HintWindow();
  EXPECT_LE(w->Left() + w->Width(), 1280);
  EXPECT_LE(w->Top() + w->Height(), 1024);
  EXPECT_GT(w->Width(), 200);
  // With no room below the pointer the hint goes above it, not under it.
  app->CancelHint();
  form->SetBounds(1280 - 150, 1024 - 80, 150, 80);
  Pump();
  button->SetBounds(10, 10, 120, 80);
  const TPoint foot(button->ClientToScreen(TPoint(60, 0)).x, 1024 - 6);
  MoveTo(form->ClientToScreen(TPoint(5, 5)));
  MoveTo(foot);
  ASSERT_EQ(FindDragTarget(foot, true), button);
  winsys::AdvanceClock(110);
  ASSERT_TRUE(HintShowing());
  w = app->HintWindow();
  EXPECT_LT(w->Top() + w->Height(), foot.y) << "the hint at " << w->Top();
  EXPECT_GE(w->Top(), 0);
}

using Actions = FormsTest;

// The loop as a program runs it: every message through the application, then its idle step.
void Settle(TApplication* app) {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) app->HandleMessage();
  app->HandleMessage();
}

TEST_F(Actions, UpdatesRunAfterInputAndStateChangesButNotAfterPaintsAndLooksOnlyTimers) {
  app->OnIdle = [](TObject*, bool& done) { done = false; };  // the idle step never waits here
  TForm* f = NewForm();
  auto* list = new TActionList(f);
  auto* act = new TAction(f);
  act->SetActionList(list);
  int updates = 0;
  bool allowed = true;
  act->OnUpdate = [&](TObject* sender) {
    ++updates;
    static_cast<TAction*>(sender)->SetEnabled(allowed);
  };
  auto* button = new TButton(f);
  button->SetParent(f);
  button->SetAction(act);
  f->Show();
  Settle(app.get());
  ASSERT_GT(updates, 0);
  TTimer changer(f);
  changer.SetEnabled(false);
  changer.SetInterval(100);
  changer.OnTimer = [&](TObject*) {
    allowed = !allowed;
    changer.SetEnabled(false);
  };
  constexpr UINT_PTR kLooks = 7;
  struct Case {
    const char* what;
    std::function<void()> wake;
    bool updated;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"a key", [&] { winsys::KeyEvent(VK_SHIFT, true, false); winsys::KeyEvent(VK_SHIFT, false, false); }, true},
      {"a mouse move", [&] { winsys::MouseMove(Center(button)); }, true},
      {"a paint", [&] { button->Invalidate(); }, false},
      {"a program's timer changing state",
       [&] {
         changer.SetEnabled(true);
         Sleep(100);
       },
       true},
      {"a control's looks-only timer",
       [&] {
         SetTimer(button->Handle(), kLooks, 100, nullptr);
         TApplication::SetLooksOnlyTimer(button->Handle(), kLooks, true);
         Sleep(100);
       },
       false},
      {"a control's other timer",
       [&] {
         TApplication::SetLooksOnlyTimer(button->Handle(), kLooks, false);
         Sleep(100);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    updates = 0;
    const bool before = allowed;
    c.wake();
    Settle(app.get());
    EXPECT_EQ(updates > 0, c.updated);
    // The button follows the state whenever it changed.
    if (allowed != before) { EXPECT_EQ(button->GetEnabled(), allowed); }
  }
  KillTimer(button->Handle(), kLooks);
  // After the state change the button was disabled: the update ran with the new state.
  EXPECT_FALSE(allowed);
  EXPECT_FALSE(button->GetEnabled());
}

TEST_F(Actions, AnActionDrivesItsButton) {
  TForm* f = NewForm();
  auto* list = new TActionList(f);
  auto* save = new TAction(f);
  save->SetActionList(list);
  save->SetCaption("&Сохранить"_a);
  save->SetHint("Сохранить таблицу"_a);
  save->SetShortCut(static_cast<TShortCut>(scCtrl | 'S'));
  int executed = 0;
  bool allowed = true;
  save->OnExecute = [&](TObject*) { ++executed; };
  save->OnUpdate = [&](TObject* sender) { static_cast<TAction*>(sender)->SetEnabled(allowed); };
  auto* button = new TButton(f);
  button->SetParent(f);
  button->SetAction(save);
  EXPECT_EQ(button->GetCaption(), "&Сохранить"_a);
  EXPECT_EQ(button->GetHint(), "Сохранить таблицу"_a);
  f->Show();
  Pump();
  Click(button);
  EXPECT_EQ(executed, 1);
  // The action's state follows into the button.
  save->SetCaption("Записать"_a);
  EXPECT_EQ(button->GetCaption(), "Записать"_a);
  save->SetEnabled(false);
  EXPECT_FALSE(button->GetEnabled());
  Click(button);
  EXPECT_EQ(executed, 1);
  // OnUpdate runs when the program idles and enables it again.
  ASSERT_TRUE(TApplication::IdleHook);
  TApplication::IdleHook();
  EXPECT_TRUE(button->GetEnabled());
  // The shortcut runs the action from anywhere on the form; a disabled action is not run.
  Key('S');
  EXPECT_EQ(executed, 1);
  winsys::KeyEvent(VK_CONTROL, true, false);
  Key('S');
  EXPECT_EQ(executed, 2);
  allowed = false;
  Key('S');
  winsys::KeyEvent(VK_CONTROL, false, false);
  Pump();
  EXPECT_EQ(executed, 2);
  EXPECT_FALSE(button->GetEnabled());
  // A handler of the button's own wins over the action.
  allowed = true;
  TApplication::IdleHook();
  int own = 0;
  button->OnClick = [&](TObject*) { ++own; };
  Click(button);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(executed, 2);
  // Freeing the action leaves the button without one.
  delete save;
  EXPECT_EQ(button->GetAction(), nullptr);
}

// A link that follows the action only while its client agrees with the action, as the speed
// buttons' links do: the action must ask it before storing the new value.
class AgreeingLink : public TControlActionLink {
 public:
  using TControlActionLink::TControlActionLink;
  bool down = false;
  int group = 0;
  bool IsCheckedLinked() override { return Custom() && Custom()->GetChecked() == down; }
  void SetChecked(bool Value) override {
    if (IsCheckedLinked()) down = Value;
  }
  bool IsGroupIndexLinked() override { return Custom() && Custom()->GetGroupIndex() == group; }
  void SetGroupIndex(int Value) override {
    if (IsGroupIndexLinked()) group = Value;
  }

 private:
  TCustomAction* Custom() const { return dynamic_cast<TCustomAction*>(Action()); }
};

TEST_F(Actions, LinksAreAskedWithTheValueBeforeTheChange) {
  TForm* f = NewForm();
  auto* action = new TAction(f);
  AgreeingLink link(nullptr);
  link.SetAction(action);
  action->SetChecked(true);
  EXPECT_TRUE(link.down);
  action->SetChecked(false);
  EXPECT_FALSE(link.down);
  action->SetGroupIndex(3);
  EXPECT_EQ(link.group, 3);
  link.group = 9;
  action->SetGroupIndex(4);
  EXPECT_EQ(link.group, 9) << "a client that differs is not linked";
  link.SetAction(nullptr);
}

TEST_F(Actions, CheckedActionsOfAGroupExcludeEachOtherAndTheListCanHandleThemFirst) {
  TForm* f = NewForm();
  auto* list = new TActionList(f);
  TAction* a[3];
  for (auto*& x : a) {
    x = new TAction(f);
    x->SetActionList(list);
    x->SetGroupIndex(1);
    x->SetAutoCheck(true);
  }
  a[0]->SetChecked(true);
  a[1]->Execute();
  EXPECT_FALSE(a[0]->GetChecked());
  EXPECT_TRUE(a[1]->GetChecked());
  // A checked action of a group stays checked when executed again.
  a[1]->Execute();
  EXPECT_TRUE(a[1]->GetChecked());
  int listed = 0, own = 0;
  a[2]->OnExecute = [&](TObject*) { ++own; };
  list->OnExecute = [&](TBasicAction* action, bool& handled) {
    ++listed;
    handled = action == a[2];
  };
  EXPECT_TRUE(a[2]->Execute());
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(own, 0);
  EXPECT_EQ(list->ActionCount(), 3);
  EXPECT_EQ(a[2]->GetIndex(), 2);
  EXPECT_EQ(ShortCutToText(static_cast<TShortCut>(scCtrl | scShift | VK_F5)), "Shift+Ctrl+F5");
  EXPECT_EQ(TextToShortCut("Ctrl+S"), static_cast<TShortCut>(scCtrl | 'S'));
  EXPECT_EQ(TextToShortCut("Bogus+Key"), scNone);
}

}  // namespace

namespace {

// A status line that shows application hints, as a status bar with AutoHint does.
class StatusLine : public TCustomControl {
  RK4T_CLASS(StatusLine, TCustomControl)
 public:
  using TCustomControl::TCustomControl;
  AnsiString text;
  bool ExecuteAction(TBasicAction* Action) override {
    if (auto* hint = dynamic_cast<THintAction*>(Action)) {
      text = hint->GetHint();
      return true;
    }
    return TCustomControl::ExecuteAction(Action);
  }
};
RK4T_PUBLISHED(StatusLine)

TEST_F(Hints, TheLongHintReachesAControlThatTakesTheHintAction) {
  auto* status = new StatusLine(form);
  status->SetParent(form);
  status->SetBounds(0, 250, 400, 20);
  MoveTo(button->ClientToScreen(TPoint(5, 5)));
  EXPECT_EQ(status->text, "Запросить измерение"_a);
  MoveTo(form->ClientToScreen(TPoint(300, 150)));
  EXPECT_EQ(status->text, "");
  // With OnHint assigned the application leaves it to the handler.
  int hints = 0;
  app->OnHint = [&](TObject*) { ++hints; };
  MoveTo(button->ClientToScreen(TPoint(5, 5)));
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(status->text, "");
}

}  // namespace

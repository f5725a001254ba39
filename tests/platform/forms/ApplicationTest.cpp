// TApplication: the loop, nested message processing with timers, form creation, exceptions.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <new>
#include <stdexcept>
#include <memory>

#include "platform/forms/Application.h"
#include "platform/forms/Timer.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

// Gives each test a fresh application on the headless backend with a manual clock. Time moves only
// when the loop waits or a test moves it, so the tests can compare Elapsed() with exact
// millisecond values.
class App : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    // The constructor has to publish the object in the global Application. As a fatal check inside
    // SetUp, a failure here also keeps the test body from running.
    ASSERT_EQ(Application, app.get());
    start = winsys::Now();
  }
  void TearDown() override {
    // The application goes first because its destruction still has a window to destroy, which
    // needs the window system. The hooks are static and hold lambdas that refer to a test's
    // locals, so they must be cleared before the next test.
    app.reset();
    TApplication::ExceptionDisplayHook = nullptr;
    TApplication::ShowMainFormHook = nullptr;
    winsys::Reset();
  }
  std::int64_t Elapsed() const { return winsys::Now() - start; }
  std::unique_ptr<TApplication> app;
  std::int64_t start = 0;
};

TEST_F(App, TimersTickInsideADialogLoopStartedFromATimer) {
  // The message dialog's wait: a handler loops on HandleMessage until an answer comes.
  TTimer poll(app.get()), answer(app.get());
  // The interval of 1 is raised to the 10 ms minimum, which is why the first poll comes at 10 and
  // the following ones at 20, 30 and so on.
  poll.SetInterval(1);  // runs at 10 ms
  answer.SetInterval(95);
  answer.SetEnabled(false);
  int polls = 0, pollsInside = 0;
  bool waiting = false;
  int result = -1;
  poll.OnTimer = [&](TObject*) {
    ++polls;
    // The first poll is counted before waiting is set, so pollsInside holds only the ticks that
    // re-enter this handler while its first call is still looping.
    if (waiting) ++pollsInside;
    if (polls == 1) {
      waiting = true;
      // The 95 ms start to run here, at 10 ms, so the answer falls due at 105, between the polls
      // at 100 and 110.
      answer.SetEnabled(true);
      while (result == -1) app->HandleMessage();
      waiting = false;
    }
  };
  answer.OnTimer = [&](TObject*) {
    result = 2;
    answer.SetEnabled(false);
  };
  while (result == -1) app->HandleMessage();
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Elapsed(), 105);  // the answer came 95 ms after the first poll at 10
  EXPECT_EQ(pollsInside, 9);  // 20 .. 100 inside the nested loop
}

TEST_F(App, ProcessMessagesRunsWhatIsPendingWithoutWaiting) {
  TTimer t(app.get());
  t.SetInterval(50);
  int ticks = 0;
  t.OnTimer = [&](TObject*) { ++ticks; };
  app->ProcessMessages();
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(Elapsed(), 0);
  // On the manual clock, this moves the simulated time to 50, where the timer falls due; the
  // ProcessMessages call after it must find that tick without waiting.
  Sleep(50);
  app->ProcessMessages();
  EXPECT_EQ(ticks, 1);
}

TEST_F(App, IdleRunsWhenTheQueueIsEmptyAndDoneDecidesWhetherToWait) {
  TTimer t(app.get());
  t.SetInterval(40);
  int idles = 0;
  app->OnIdle = [&](TObject* sender, bool& done) {
    EXPECT_EQ(sender, app.get());
    ++idles;
    // The first two idle calls leave done false, so HandleMessage returns at time 0. The third
    // sets it, and that same call then waits until the timer at 40 without going idle again.
    done = idles > 2;
  };
  app->HandleMessage();  // nothing pending: idle, not done: returns without waiting
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(Elapsed(), 0);
  app->HandleMessage();
  app->HandleMessage();  // done: waits for the timer
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(Elapsed(), 40);
}

// A window procedure is a plain function pointer and can't capture, so the count lives at
// namespace scope and the test resets it before use.
int g_idlePosted = 0;
LRESULT IdlePosterProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) ++g_idlePosted;
  return DefWindowProc(h, m, w, l);
}

TEST_F(App, WorkPostedByTheIdleHandlerIsNotLeftWaiting) {
  // On the real clock: an idle handler that posts must not send the loop to sleep until the
  // (far) timer; the test would take a minute if it did.
  winsys::UseManualClock(false);
  TTimer far(app.get());
  far.SetInterval(60000);
  WNDCLASS wc;
  wc.lpfnWndProc = IdlePosterProc;
  wc.lpszClassName = "IdlePoster";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(0, "IdlePoster", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Posts on each idle call and still reports done. The second HandleMessage finds the message
  // queued, so it dispatches it and doesn't go idle, which is why the count ends at 1 and not 2.
  app->OnIdle = [&](TObject*, bool& done) {
    PostMessage(w, WM_USER, 0, 0);
    done = true;
  };
  g_idlePosted = 0;
  auto before = std::chrono::steady_clock::now();
  app->HandleMessage();  // idle: posts, then must not sleep
  app->HandleMessage();  // handles the posted message
  EXPECT_EQ(g_idlePosted, 1);
  // Half of the 60 s timer: far more than a slow machine needs, yet still below the time a loop
  // that slept until the timer would take.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
}

TEST_F(App, TerminateEndsRunAfterWhatWasAlreadyPosted) {
  TComponent* form = nullptr;
  app->CreateForm(form);
  bool shown = false;
  // Run hands the main form to this hook. The form here is a bare TComponent, so the hook is where
  // the test can see that the right object was to be shown.
  TApplication::ShowMainFormHook = [&](TComponent* f) { shown = f == form; };
  TTimer t(app.get());
  t.SetInterval(30);
  int ticks = 0;
  t.OnTimer = [&](TObject*) {
    // Ticks come at 30, 60 and 90; terminating on the third makes Run return at 90 with no fourth
    // tick.
    if (++ticks == 3) app->Terminate();
  };
  EXPECT_FALSE(app->Terminated());
  app->Run();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(Elapsed(), 90);
}

// Without a main form, Run must neither enter the loop nor mark the application as terminated.
// With no timer here, a loop would have nothing to wake it.
TEST_F(App, RunWithoutAMainFormReturnsAtOnce) {
  app->Run();
  EXPECT_FALSE(app->Terminated());
}

// Records whether the caller's variable already pointed at this object while its constructor ran.
// CreateForm passes only the owner, so the address of that variable and the wish to fail come in
// through statics, which outlive a test and have to be put back.
struct Form : TComponent {
  static inline Form** ref = nullptr;
  static inline bool refWasSetInConstructor = false;
  static inline bool fail = false;
  explicit Form(TComponent* owner) : TComponent(owner) {
    refWasSetInConstructor = ref && *ref == this;
    // By now the TComponent base is built and registered with its owner, so the throw also tests
    // that unwinding takes it off the owner's list again.
    if (fail) throw EInvalidOperation("cannot build");
  }
};

TEST_F(App, CreateFormSetsTheReferenceFirstAndTheFirstFormIsMain) {
  Form* main = nullptr;
  Form* second = nullptr;
  Form::ref = &main;
  app->CreateForm(main);
  EXPECT_TRUE(Form::refWasSetInConstructor);
  Form::ref = &second;
  app->CreateForm(second);
  EXPECT_EQ(app->GetMainForm(), main);
  EXPECT_EQ(app->ComponentCount(), 2);
  EXPECT_EQ(main->Owner(), app.get());
  // A failed creation must leave no trace: the variable returns to null and the component count
  // stays at 2.
  Form* broken = nullptr;
  Form::fail = true;
  EXPECT_THROW(app->CreateForm(broken), EInvalidOperation);
  Form::fail = false;
  EXPECT_EQ(broken, nullptr);
  EXPECT_EQ(app->ComponentCount(), 2);
  // A freed main form leaves no stale main form: the next form made is the main one.
  Form::ref = nullptr;
  // The second form still exists, yet it isn't promoted: GetMainForm returns null until the next
  // CreateForm. Deleting directly also relies on the owner forgetting the form, or it would be
  // freed twice in TearDown.
  delete main;
  EXPECT_EQ(app->GetMainForm(), nullptr);
  Form* again = nullptr;
  app->CreateForm(again);
  EXPECT_EQ(app->GetMainForm(), again);
}

TEST_F(App, ExceptionsInTheLoopGoToOnExceptionAndTheLoopGoesOn) {
  TTimer t(app.get());
  t.SetInterval(10);
  int ticks = 0;
  t.OnTimer = [&](TObject*) {
    if (++ticks == 1) throw EInvalidOperation("Port busy");
  };
  std::vector<std::string> caught;
  TObject* from = nullptr;
  app->OnException = [&](TObject* sender, Exception* e) {
    from = sender;
    caught.push_back(e->Message());
  };
  // Runs the ticks at 10, 20 and 30. Only the first throws, so three ticks show that the loop and
  // the timer survived it, and the sender passed on is the timer, not the application.
  winsys::AdvanceClock(30);
  EXPECT_EQ(ticks, 3);
  ASSERT_EQ(caught.size(), 1u);
  EXPECT_EQ(caught[0], "Port busy");
  EXPECT_EQ(from, &t);
}

TEST_F(App, TheDefaultDisplayShowsTheMessageWithAFullStop) {
  std::vector<std::pair<AnsiString, AnsiString>> shown;
  TApplication::ExceptionDisplayHook = [&](const AnsiString& title, const AnsiString& text) {
    shown.emplace_back(title, text);
  };
  app->SetTitle("Console");
  struct Case {
    // Each case really throws, because HandleException receives only the sender and has to find
    // the exception in flight; it must therefore be called from within a catch block.
    std::function<void()> raise;
    const char* text;
  } cases[] = {
      {[] { throw EInvalidOperation("Port busy"); }, "Port busy."},
      {[] { throw EInvalidOperation("Done."); }, "Done."},
      {[] { throw EInvalidOperation("Stop!"); }, "Stop!"},
      // Exceptions of other libraries show their what(), UTF-8 turned into the code page.
      {[] { throw std::runtime_error("not ours"); }, "not ours."},
      {[] { throw std::out_of_range("\xD0\x9D\xD0\xB5\xD1\x82 \xD0\xBF\xD0\xBE\xD1\x80\xD1\x82\xD0\xB0"); },
       "\xCD\xE5\xF2 \xEF\xEE\xF0\xF2\xE0."},
      {[] { throw std::bad_alloc(); }, "std::bad_alloc."},
      {[] { throw 42; }, "Unknown exception."},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
    } catch (...) {
      app->HandleException(app.get());
    }
  }
  // Fatal, because the loop below indexes cases by the size of shown.
  ASSERT_EQ(shown.size(), std::size(cases));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].first, "Console");
    EXPECT_EQ(shown[i].second, cases[i].text);
  }
}

TEST_F(App, AbortIsSilentForTheDisplayAndForOnException) {
  int displayed = 0, handled = 0;
  TApplication::ExceptionDisplayHook = [&](const AnsiString&, const AnsiString&) { ++displayed; };
  try {
    Abort();
  } catch (...) {
    app->HandleException(app.get());
  }
  EXPECT_EQ(displayed, 0);
  app->OnException = [&](TObject*, Exception*) { ++handled; };
  TTimer t(app.get());
  t.SetInterval(10);
  t.OnTimer = [&](TObject*) { Abort(); };
  // Three ticks abort inside the loop. With OnException now set, this covers the second route; the
  // call above covered the display hook alone.
  winsys::AdvanceClock(30);  // from inside the loop too, and the loop goes on
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(displayed, 0);
  // Other exceptions still reach OnException.
  t.OnTimer = [&](TObject*) { throw EInvalidOperation("shown"); };
  // One more tick with an ordinary exception shows that the zero counts came from Abort being
  // silent and not from a handler that was never reached.
  winsys::AdvanceClock(10);
  EXPECT_EQ(handled, 1);
}

TEST_F(App, AnExceptionRaisedWhileAnotherIsOnDisplayOpensNoSecondDisplay) {
  // A display that runs a loop (as a message box does) in which the same fault strikes again.
  TTimer t(app.get());
  t.SetInterval(10);
  t.OnTimer = [&](TObject*) { throw EInvalidOperation("Port gone"); };
  int displays = 0;
  TApplication::ExceptionDisplayHook = [&](const AnsiString&, const AnsiString&) {
    ++displays;
    // The ticks from 20 to 60 fall inside the display that the tick at 10 opened. If each opened
    // its own display, every one would advance the clock again and the nesting would not end.
    winsys::AdvanceClock(50);  // the nested loop: every tick raises once more
  };
  winsys::AdvanceClock(10);
  EXPECT_EQ(displays, 1);
}

TEST_F(App, ALoopThatCouldNeverWakeRaisesInsteadOfBeingShown) {
  int displays = 0;
  TApplication::ExceptionDisplayHook = [&](const AnsiString&, const AnsiString&) { ++displays; };
  // Manual clock, no timer, no input: HandleMessage lets the fault through to the caller.
  EXPECT_THROW(app->HandleMessage(), ELoopStalled);
  EXPECT_EQ(displays, 0);
}

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST_F(App, MinimizeTakesEveryVisibleWindowDownAndRestoreBringsThemBack) {
  WNDCLASS wc;
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "PlainForm";
  RegisterClass(&wc);
  HWND a = CreateWindowEx(0, "PlainForm", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowEx(0, "PlainForm", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  // Made without WS_VISIBLE: Minimize must pass over it, so it never becomes iconic.
  HWND hidden = CreateWindowEx(0, "PlainForm", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  app->Minimize();
  EXPECT_TRUE(IsIconic(a));
  EXPECT_TRUE(IsIconic(b));
  EXPECT_FALSE(IsIconic(hidden));
  // IsIconic answers from the library's own state, so the backend's native window is checked as
  // well, here after Minimize and again after Restore.
  EXPECT_TRUE(winsys::Headless()->Native(a)->minimized);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  app->Restore();
  EXPECT_FALSE(IsIconic(a));
  EXPECT_FALSE(winsys::Headless()->Native(b)->minimized);
  EXPECT_NE(GetActiveWindow(), nullptr);
}

TEST_F(App, TheHandleIsAWindowCarryingTheTitle) {
  app->Initialize();
  HWND h = app->Handle();
  ASSERT_TRUE(IsWindow(h));
  EXPECT_FALSE(IsWindowVisible(h));
  // Set after the window exists, so the new title has to be passed on to it. The bytes above 0x7F
  // must come back unchanged.
  app->SetTitle("\xD0\xCA-4\xD2");
  char buf[32];
  GetWindowText(h, buf, sizeof buf);
  EXPECT_STREQ(buf, "\xD0\xCA-4\xD2");
  app.reset();
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace

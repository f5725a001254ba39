// Close requests on forms that code waits on: a modal form (ShowModal) and a shown form waited on
// through WaitFor end their wait with mrCancel whichever way the close is asked for; refusals,
// the code's own end of a wait, termination and disabled callers.
#include <signal.h>

#include <functional>
#include <string>

#include "FormsFixture.h"
#include "platform/forms/Timer.h"
#include "platform/forms/StdCtrls.h"

namespace {

class CloseRequests : public FormsTest {
 protected:
  // Runs step when the loop next waits.
  static void Then(std::function<void()> step) { winsys::Headless()->QueueInput(std::move(step)); }

  struct Way {
    const char* name;
    std::function<void(TForm*)> close;
  };
  static std::vector<Way> Ways() {
    return {
        {"the frame's close button", [](TForm* f) { winsys::CloseRequest(f->Handle()); }},
        {"Alt+F4", [](TForm*) {
           winsys::KeyEvent(VK_MENU, true, false);
           winsys::KeyEvent(VK_F4, true, false);
           winsys::KeyEvent(VK_F4, false, false);
           winsys::KeyEvent(VK_MENU, false, false);
         }},
        {"Close()", [](TForm* f) { f->Close(); }},
    };
  }
};

TEST_F(CloseRequests, EndTheWaitOfAModalOrWaitedOnFormWithCancel) {
  TForm* main = NewForm();
  main->Show();
  TForm* dialog = NewForm(200, 100);
  dialog->SetBorderStyle(bsDialog);
  for (const Way& way : Ways()) {
    for (bool modal : {true, false}) {
      SCOPED_TRACE(std::string(way.name) + (modal ? ", modal" : ", waited on"));
      bool shownWhenAsked = false;
      Then([&] {
        shownWhenAsked = dialog->Visible() && IsWindowVisible(dialog->Handle());
        way.close(dialog);
      });
      int result;
      if (modal) {
        result = dialog->ShowModal();
      } else {
        dialog->Show();
        result = dialog->WaitFor([] { return false; });
      }
      EXPECT_TRUE(shownWhenAsked);
      EXPECT_EQ(result, mrCancel);
      EXPECT_EQ(dialog->ModalResult(), mrCancel);
      EXPECT_FALSE(dialog->Visible());
      EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
      EXPECT_TRUE(IsWindowEnabled(main->Handle()));
      EXPECT_TRUE(main->Visible());
      EXPECT_EQ(winsys::Headless()->QueuedInput(), 0u);
    }
  }
}

TEST_F(CloseRequests, TheCodesOwnEndRefusalsAndTermination) {
  TForm* dialog = NewForm(200, 100);
  int answer = -1;
  auto* ok = new TButton(dialog);
  ok->SetParent(dialog);
  ok->OnClick = [&](TObject*) {
    answer = 7;
    dialog->Close();  // a dialog that puts itself away when answered: the wait ends with the answer
  };
  dialog->Show();
  Then([&] { Click(ok); });
  EXPECT_EQ(dialog->WaitFor([&] { return answer != -1; }), mrNone);
  EXPECT_EQ(dialog->ModalResult(), mrNone);
  EXPECT_FALSE(dialog->Visible());

  // OnCloseQuery refuses the first request: the wait goes on until the second.
  int queries = 0, closes = 0;
  dialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
  dialog->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  bool visibleAfterRefusal = false;
  Then([&] { winsys::CloseRequest(dialog->Handle()); });
  Then([&] {
    visibleAfterRefusal = dialog->Visible();
    winsys::CloseRequest(dialog->Handle());
  });
  dialog->Show();
  answer = -1;
  EXPECT_EQ(dialog->WaitFor([&] { return answer != -1; }), mrCancel);
  EXPECT_TRUE(visibleAfterRefusal);
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(closes, 1);
  dialog->OnCloseQuery = nullptr;

  // A button's own ModalResult ends the wait with it.
  ok->SetModalResult(mrOk);
  ok->OnClick = nullptr;
  dialog->Show();
  Then([&] { Click(ok); });
  EXPECT_EQ(dialog->WaitFor([] { return false; }), mrOk);

  // The program ending cancels every wait; a form cannot be waited on twice at once.
  dialog->Show();
  Then([&] {
    EXPECT_THROW(dialog->WaitFor([] { return false; }), EInvalidOperation);
    app->Terminate();
  });
  EXPECT_EQ(dialog->WaitFor([] { return false; }), mrCancel);
  EXPECT_FALSE(dialog->Visible());
}

TEST_F(CloseRequests, ADisabledCallerIgnoresTheDesktopsCloseRequest) {
  TForm* main = NewForm();
  main->Show();
  TForm* caller = NewForm(300, 200);
  caller->Show();
  TForm* dialog = NewForm(200, 100);
  bool callerShown = false, callerDisabled = false;
  Then([&] {
    callerDisabled = !IsWindowEnabled(caller->Handle());
    winsys::CloseRequest(caller->Handle());
    winsys::CloseRequest(main->Handle());
  });
  Then([&] {
    callerShown = caller->Visible();
    winsys::CloseRequest(dialog->Handle());
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_TRUE(callerDisabled);
  EXPECT_TRUE(callerShown);
  EXPECT_FALSE(app->Terminated());
  // Enabled again, it closes as asked.
  winsys::CloseRequest(caller->Handle());
  Pump();
  EXPECT_FALSE(caller->Visible());
}

TEST_F(CloseRequests, ATerminationSignalClosesTheMainFormThroughItsHandlersAndEndsTheProgram) {
  struct Case {
    const char* name;
    int signal;
    bool refuse;       // OnCloseQuery says no: the program ends all the same
    bool underDialog;  // the signal comes while a modal dialog waits
  };
  for (const Case& c : {Case{"SIGTERM", SIGTERM, false, false}, Case{"SIGINT, close refused", SIGINT, true, false},
                        Case{"SIGTERM under a modal dialog", SIGTERM, false, true}}) {
    SCOPED_TRACE(c.name);
    app.reset();  // a fresh application: its first form is the main one
    app = std::make_unique<TApplication>(nullptr);
    TForm* main = nullptr;
    app->CreateForm(main);
    int queries = 0, closes = 0;
    main->OnCloseQuery = [&](TObject*, bool& canClose) {
      ++queries;
      canClose = !c.refuse;
    };
    main->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    TForm* dialog = NewForm(200, 100);
    int dialogAnswer = -1;
    TTimer timer(app.get());
    timer.SetInterval(50);
    timer.OnTimer = [&](TObject*) {
      timer.SetEnabled(false);
      ::raise(c.signal);  // only noted here: the loop handles it
      EXPECT_FALSE(app->Terminated());
      if (c.underDialog) dialogAnswer = dialog->ShowModal();
    };
    app->Run();
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(closes, c.refuse ? 0 : 1);
    EXPECT_EQ(dialogAnswer, c.underDialog ? mrCancel : -1);
    // Once Run is over the signals have their former effect again.
    struct sigaction now{};
    ::sigaction(c.signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

}  // namespace

/*
 * Drives modal message boxes from the inside and checks what they return, show and look like. The
 * dialog call blocks its test until the box closes, so a test first queues steps with Then and
 * only then opens the box; the timer runs those steps within the modal loop, where they find the
 * dialog as the active form and send it clicks or keys. Steps hold references to locals of the
 * test, so where one may be left over once the box has closed, StopScript drops it before those
 * locals go away. Russian texts are converted from UTF-8 to the ANSI code page before they are
 * passed or compared.
 */
#include "platform/forms/MsgBox.h"

#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePage.h"
#include "tests/platform/forms/MenusTestKit.h"

namespace {

// A key that leaves the box open (Enter then ends it with its default).
constexpr int kStays = 0;

class MsgBoxTest : public GuiTest {
 protected:
  // Finds the box only while it is the active form, so call this and the helpers built on it from
  // a queued step, not after the dialog call has returned.
  static TCustomForm* Dialog() { return Screen ? Screen->ActiveForm() : nullptr; }
  static TButton* Button(const char* name) {
    TCustomForm* d = Dialog();
    return d ? dynamic_cast<TButton*>(d->FindComponent(name)) : nullptr;
  }
  // Clicks a button of the dialog shown now.
  static void Press(const char* name) {
    // ASSERT_TRUE returns from this helper alone: with no such button nothing is clicked, and the
    // calling step carries on.
    TButton* b = Button(name);
    ASSERT_TRUE(b) << name;
    ClickAt(b->ClientToScreen(TPoint(b->Width() / 2, b->Height() / 2)));
  }
};

TEST_F(MsgBoxTest, MessageDlgReturnsTheButtonPressed) {
  struct Case {
    const char* press;
    int result;
  };
  for (Case c : {Case{"Yes", mrYes}, Case{"No", mrNo}, Case{"Cancel", mrCancel}}) {
    // Must be queued before the call below, which does not return until a button ends the box.
    // Capturing c by reference works because the step runs during that call, within the same pass
    // of the loop.
    Then([&] { Press(c.press); });
    EXPECT_EQ(MessageDlg("Сохранить изменения?"_a, mtConfirmation, mbYesNoCancel, 0), c.result) << c.press;
  }
}

TEST_F(MsgBoxTest, KeyboardEnterTakesTheDefaultEscapeTheCancelButton) {
  Then([] { Key(VK_RETURN); });
  EXPECT_EQ(MessageDlg("Продолжить?"_a, mtConfirmation, mbYesNoCancel, 0), mrYes);
  Then([] { Key(VK_ESCAPE); });
  EXPECT_EQ(MessageDlg("Продолжить?"_a, mtConfirmation, mbYesNoCancel, 0), mrCancel);
  Then([] { Key(VK_ESCAPE); });  // without Cancel, No answers Escape
  EXPECT_EQ(MessageDlg("Продолжить?"_a, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0), mrNo);
  // Focus starts on the default, Abort, so one step right puts it on Retry, and Enter then presses
  // the focused button instead of the default.
  Then([] { Key(VK_RIGHT); Key(VK_RETURN); });  // arrows move the focus along the row
  int r = MessageDlg("Прервать?"_a, mtWarning, mbAbortRetryIgnore, 0);
  EXPECT_EQ(r, mrRetry);
}

TEST_F(MsgBoxTest, TheCloseButtonAnswersAsEscapeDoes) {
  struct Case {
    TMsgDlgButtons buttons;
    int close;  // kStays: the frame has no close button and the command is ignored
  };
  // The answer is Cancel if there is one, else No, else a lone OK. Abort/Retry/Ignore has none of
  // these, so it can't be closed this way.
  for (Case c : {Case{mbYesNoCancel, mrCancel}, Case{TMsgDlgButtons{mbYes, mbNo}, mrNo}, Case{mbOKCancel, mrCancel},
                 Case{TMsgDlgButtons{mbOK}, mrOk}, Case{mbAbortRetryIgnore, kStays}}) {
    bool stayedOpen = false, closable = false;
    Then([&] {
      closable = winsys::Headless()->Native(Dialog()->Handle())->info.closable;
      winsys::CloseRequest(Dialog()->Handle());
    });
    // Reached only if the close request left the box open; otherwise the modal loop has ended and
    // stayedOpen remains false.
    Then([&] {
      stayedOpen = true;
      Key(VK_ESCAPE);  // Esc does nothing either
    });
    Then([] { Key(VK_RETURN); });
    int r = MessageDlg("Продолжить?"_a, mtConfirmation, c.buttons, 0);
    // When the close request ended the box, two steps are still queued. Left there, they would run
    // in the next case's box and write to variables of this pass.
    StopScript();
    EXPECT_EQ(closable, c.close != kStays);
    EXPECT_EQ(stayedOpen, c.close == kStays);
    // A box that ignored both the close request and Esc is ended by the third step's Enter, which
    // gives its default, mrAbort.
    EXPECT_EQ(r, c.close == kStays ? mrAbort : c.close);
  }
}

TEST_F(MsgBoxTest, RussianCaptionsAndLayout) {
  // The dialog is built but not shown, so no script is needed and its parts are looked up on the
  // form itself. Asking for all seven buttons makes the row as wide as it gets for the bounds
  // checks below.
  std::unique_ptr<TForm> d(CreateMessageDialog("Файл уже существует.\nЗаменить его?"_a, mtWarning,
                                               TMsgDlgButtons{mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore}));
  EXPECT_EQ(d->Caption(), "Предупреждение"_a);
  struct Case {
    const char* name;
    const char* caption;
  };
  for (Case c : {Case{"Yes", "&Да"}, Case{"No", "&Нет"}, Case{"OK", "ОК"}, Case{"Cancel", "Отмена"},
                 Case{"Abort", "&Прервать"}, Case{"Retry", "П&овтор"}, Case{"Ignore", "П&ропустить"}}) {
    auto* b = dynamic_cast<TButton*>(d->FindComponent(c.name));
    ASSERT_TRUE(b) << c.name;
    EXPECT_EQ(b->Caption(), Utf8ToAnsi(c.caption)) << c.name;
    EXPECT_GE(b->Left(), 0);
    EXPECT_LE(b->Left() + b->Width(), d->ClientWidth());
  }
  TControl* text = dynamic_cast<TControl*>(d->FindComponent("Message"));
  ASSERT_TRUE(text);
  EXPECT_GE(text->Height(), 2 * 12);  // two lines
  EXPECT_EQ(MsgDlgTypeCaption(mtError), "Ошибка"_a);
  EXPECT_EQ(MsgDlgTypeCaption(mtInformation), "Информация"_a);
  EXPECT_EQ(MsgDlgTypeCaption(mtConfirmation), "Подтверждение"_a);
}

TEST_F(MsgBoxTest, MessageBoxTakesCaptionAndTextAndKeepsAccelerators) {
  // These checks run while the box is open, since its controls can't be looked up once MessageBox
  // has returned. The closing Enter picks the default, Retry.
  Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "Вопрос"_a);
    EXPECT_EQ(Button("Retry")->Caption(), "П&овтор"_a);
    EXPECT_EQ(Button("Cancel")->Caption(), "Отмена"_a);
    auto* t = dynamic_cast<TControl*>(Dialog()->FindComponent("Message"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Caption(), "Нет связи"_a);
    // The system's order: Retry on the left.
    EXPECT_LT(Button("Retry")->Left(), Button("Cancel")->Left());
    Key(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(nullptr, "Нет связи"_a.c_str(), "Вопрос"_a.c_str(), MB_RETRYCANCEL), IDRETRY);
}

TEST_F(MsgBoxTest, MessageBoxTypesAnswerKeysAsTheSystemDoes) {
  struct Case {
    UINT type;
    const char* name;
    bool closable;
    // The answer expected for each way of ending the box, or kStays if it is ignored; kStays is 0,
    // which no button ID uses. Tab moves one button on from the default, so Yes/No gives IDNO,
    // while a lone OK keeps the focus and gives IDOK.
    int enter, esc, tabEnter, close;
  };
  const Case cases[] = {
      {MB_OK, "OK", true, IDOK, IDOK, IDOK, IDOK},
      {MB_OKCANCEL, "OK/Cancel", true, IDOK, IDCANCEL, IDCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, "Abort/Retry/Ignore", false, IDABORT, kStays, IDRETRY, kStays},
      {MB_YESNOCANCEL, "Yes/No/Cancel", true, IDYES, IDCANCEL, IDNO, IDCANCEL},
      {MB_YESNO, "Yes/No", false, IDYES, kStays, IDNO, kStays},
      {MB_RETRYCANCEL, "Retry/Cancel", true, IDRETRY, IDCANCEL, IDCANCEL, IDCANCEL},
  };
  struct BoxKey {
    const char* name;
    std::function<void()> press;
    // Points at the column of Case that holds this key's answer: Esc on the Yes/No row reads
    // c.esc, which is kStays.
    int Case::*expected;
  };
  const BoxKey keys[] = {
      {"Enter", [] { Key(VK_RETURN); }, &Case::enter},
      {"Esc", [] { Key(VK_ESCAPE); }, &Case::esc},
      {"Tab Enter", [] {
         Key(VK_TAB);
         Key(VK_RETURN);
       }, &Case::tabEnter},
      {"close button", [] { winsys::CloseRequest(Dialog()->Handle()); }, &Case::close},
      {"Alt+F4", [this] { Chord(VK_MENU, VK_F4); }, &Case::close},
  };
  for (const Case& c : cases) {
    for (const BoxKey& key : keys) {
      int expected = c.*key.expected;
      // Starts as the opposite of the expected value, so the check below fails if the first step
      // never ran.
      bool closable = !c.closable, stayedOpen = false;
      Then([&] {
        closable = winsys::Headless()->Native(Dialog()->Handle())->info.closable;
        key.press();
      });
      // Still open a tick later: the key did nothing, and Enter ends the box with its default.
      Then([&] {
        stayedOpen = true;
        Key(VK_RETURN);
      });
      int r = MessageBox(nullptr, "Нет связи с БО"_a.c_str(), "РК-4Т"_a.c_str(), c.type | MB_ICONWARNING);
      StopScript();
      SCOPED_TRACE(std::string(c.name) + ", " + key.name);
      EXPECT_EQ(closable, c.closable);
      if (expected == kStays) {
        EXPECT_TRUE(stayedOpen);
        // The second step's Enter ended the box, so Yes/No after an ignored Esc returns its
        // default, IDYES.
        EXPECT_EQ(r, c.enter);
      } else {
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(r, expected);
      }
    }
  }
}

TEST_F(MsgBoxTest, DefaultButtonCountsInTheOrderShown) {
  struct Case {
    UINT type;
    int enter;
  };
  for (Case c : {Case{MB_RETRYCANCEL, IDRETRY}, Case{MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
                 Case{MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE}, Case{MB_YESNO | MB_DEFBUTTON2, IDNO},
                 Case{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                 Case{MB_OKCANCEL | MB_DEFBUTTON3, IDOK}}) {  // past the last button: the first
    Then([] { Key(VK_RETURN); });
    EXPECT_EQ(MessageBox(nullptr, "Сохранить?"_a.c_str(), "РК-4Т"_a.c_str(), c.type), c.enter) << std::hex << c.type;
    StopScript();
  }
}

TEST_F(MsgBoxTest, AltWithTheLetterOfARussianCaptionPressesThatButton) {
  struct Case {
    UINT type;
    int vk;             // the key that types the letter on the Russian layout
    const char* letter;
    int answer;
  };
  // No answer here is the box's default, so a result can't come from the default button by chance;
  // that is why the Yes case moves the default to Cancel with MB_DEFBUTTON3. The letters are lower
  // case while "&Да" and "&Нет" mark capitals, so matching must ignore case.
  for (Case c : {Case{MB_YESNO, 'Y', "н", IDNO}, Case{MB_ABORTRETRYIGNORE, 'H', "р", IDIGNORE},
                 Case{MB_ABORTRETRYIGNORE, 'J', "о", IDRETRY}, Case{MB_YESNOCANCEL | MB_DEFBUTTON3, 'L', "д", IDYES}}) {
    // Cyrillic codes lie above 127 and may be negative as char; the cast to BYTE keeps them
    // positive.
    winsys::SetLayoutChar(c.vk, static_cast<BYTE>(Utf8ToAnsi(c.letter)[0]));
    Then([&] { Chord(VK_MENU, c.vk); });
    EXPECT_EQ(MessageBox(nullptr, "Прервать запись?"_a.c_str(), "РК-4Т"_a.c_str(), c.type), c.answer) << c.letter;
    StopScript();
  }
}

TEST_F(MsgBoxTest, ExceptionsAreShownInAMessageBox) {
  // Filled in by the step while the box is up, as ShowException returns only after it has closed.
  AnsiString caption, text;
  Then([&] {
    caption = Dialog()->Caption();
    auto* t = dynamic_cast<TControl*>(Dialog()->FindComponent("Message"));
    text = t ? t->Caption() : "";
    Key(VK_RETURN);
  });
  app->SetTitle("РК-4Т"_a);
  Exception e("Порт занят"_a);
  app->ShowException(&e);
  EXPECT_EQ(caption, "РК-4Т"_a);
  // The box adds a full stop to the exception's message, which was given without one.
  EXPECT_EQ(text, "Порт занят."_a);
}

TEST_F(MsgBoxTest, MessageDlgPosPlacesTheDialog) {
  TPoint at;
  Then([&] {
    // The position is read while the dialog is still open, before the press closes it.
    at = TPoint(Dialog()->Left(), Dialog()->Top());
    Press("OK");
  });
  EXPECT_EQ(MessageDlgPos("Готово"_a, mtInformation, TMsgDlgButtons{mbOK}, 0, 50, 60), mrOk);
  EXPECT_EQ(at, TPoint(50, 60));
}

TEST_F(MsgBoxTest, PngOfAMessageBox) {
  // The picture has to be taken before Enter, while the dialog's window still has a surface to
  // paint from.
  Then([&] {
    SaveScreenPng({Dialog()->Handle()}, PngPath("message_box.png"));
    Key(VK_RETURN);
  });
  MessageDlg("Файл \"archive.bin\" уже существует.\nЗаменить?"_a, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0);
  EXPECT_TRUE(std::filesystem::exists(PngPath("message_box.png")));
}

TEST_F(MsgBoxTest, PngsOfEachMessageBoxType) {
  struct Case {
    UINT type;
    const char* file;
    const char* text;
  };
  for (Case c : {Case{MB_OK | MB_ICONINFORMATION, "message_box_ok.png", "Настройки записаны в БО."},
                 Case{MB_OKCANCEL | MB_ICONQUESTION, "message_box_ok_cancel.png", "Записать настройки в БО?"},
                 Case{MB_ABORTRETRYIGNORE | MB_ICONERROR, "message_box_abort_retry_ignore.png", "Ошибка чтения архива."},
                 Case{MB_YESNOCANCEL | MB_ICONWARNING, "message_box_yes_no_cancel.png", "Сохранить изменения?"},
                 Case{MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, "message_box_yes_no.png", "Удалить резервуар 3?"},
                 Case{MB_RETRYCANCEL | MB_ICONWARNING, "message_box_retry_cancel.png", "Нет связи с БО."}}) {
    HWND shown = nullptr;
    Then([&] {
      shown = Dialog()->Handle();
      SaveScreenPng({shown}, PngPath(c.file));
      // Esc ends the boxes that have a Cancel or a lone OK. Abort/Retry/Ignore and Yes/No ignore
      // it, so the Enter after it closes them with their default.
      Key(VK_ESCAPE);
      Key(VK_RETURN);
    });
    MessageBox(nullptr, Utf8ToAnsi(c.text).c_str(), "РК-4Т"_a.c_str(), c.type);
    StopScript();
    // Shows that the step really ran; the handle is only compared with null, since its window is
    // closed by now.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(std::filesystem::exists(PngPath(c.file))) << c.file;
  }
}

}  // namespace

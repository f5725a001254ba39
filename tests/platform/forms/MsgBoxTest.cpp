#include "platform/forms/MsgBox.h"

#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePage.h"
#include "tests/platform/forms/MenusTestKit.h"

namespace {

class MsgBoxTest : public GuiTest {
 protected:
  static TCustomForm* Dialog() { return Screen ? Screen->ActiveForm() : nullptr; }
  static TButton* Button(const char* name) {
    TCustomForm* d = Dialog();
    return d ? dynamic_cast<TButton*>(d->FindComponent(name)) : nullptr;
  }
  // Clicks a button of the dialog shown now.
  static void Press(const char* name) {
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
  Then([] { Key(VK_RIGHT); Key(VK_RETURN); });  // arrows move the focus along the row
  int r = MessageDlg("Прервать?"_a, mtWarning, mbAbortRetryIgnore, 0);
  EXPECT_EQ(r, mrRetry);
}

TEST_F(MsgBoxTest, RussianCaptionsAndLayout) {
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

TEST_F(MsgBoxTest, MessageBoxFlagsAndAnswers) {
  Then([] { Key(VK_RETURN); });
  EXPECT_EQ(MessageBox(nullptr, "Удалить?", "Вопрос", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
  Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "Вопрос");
    EXPECT_EQ(Button("Retry")->Caption(), "Повтор"_a);  // no accelerators in a message box
    Press("Retry");
  });
  EXPECT_EQ(MessageBox(nullptr, "Нет связи", "Вопрос", MB_RETRYCANCEL), IDRETRY);
  Then([] { Key(VK_ESCAPE); });
  EXPECT_EQ(MessageBox(nullptr, "Готово", "Сообщение", MB_OK), IDOK);
}

TEST_F(MsgBoxTest, ExceptionsAreShownInAMessageBox) {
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
  EXPECT_EQ(text, "Порт занят."_a);
}

TEST_F(MsgBoxTest, MessageDlgPosPlacesTheDialog) {
  TPoint at;
  Then([&] {
    at = TPoint(Dialog()->Left(), Dialog()->Top());
    Press("OK");
  });
  EXPECT_EQ(MessageDlgPos("Готово"_a, mtInformation, TMsgDlgButtons{mbOK}, 0, 50, 60), mrOk);
  EXPECT_EQ(at, TPoint(50, 60));
}

TEST_F(MsgBoxTest, PngOfAMessageBox) {
  Then([&] {
    SaveScreenPng({Dialog()->Handle()}, PngPath("message_box.png"));
    Key(VK_RETURN);
  });
  MessageDlg("Файл \"archive.bin\" уже существует.\nЗаменить?"_a, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0);
  EXPECT_TRUE(std::filesystem::exists(PngPath("message_box.png")));
}

}  // namespace

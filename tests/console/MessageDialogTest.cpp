// The message dialog: layout per kind and text, keys, the answers, nested calls and quitting.
#include "ConsoleFixture.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/drawing/TextUtils.h"

namespace {

// A damaged file in a folder where it cannot be renamed, as the service windows warn of it.
const AnsiString kRenameWarning = "Не удается переименовать файл ConnectionTable.txt: нет прав на запись в папку. "
                                  "Файл оставлен без изменений. Работа с константами не возможна"_a;

class MessageDialog : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    app->CreateForm(owner);  // the program's main window
    owner->SetBounds(100, 100, 400, 300);
    owner->Show();
    app->CreateForm(MessagesForm);
    Pump();
  }
  TForm* owner = nullptr;
};

TEST_F(MessageDialog, LayoutFollowsTheTextAndTheKind) {
  struct Case {
    AnsiString text;
    int kind;
    bool wide;  // the text sets the width
  };
  const Case cases[] = {{"Команда выполнена"_a, MsgKindInfo, false},
                        {"Истек интервал ожидания ответа от БО."_a, MsgKindError, true},
                        {"СОМ порт не выбран. Выбрать?"_a, MsgKindQuestion, true},
                        {"OK"_a, MsgKindWarning, false},
                        {"Да?"_a, MsgKindQuestion, false}};
  for (const Case& c : cases) {
    TMessagesForm* d = MessagesForm;
    TImage* icon = nullptr;
    Then([&] {
      EXPECT_EQ(OpenDialog(), d);
      const int width = d->Width();
      EXPECT_EQ(width, c.wide ? d->MsgText->Width() + 100 : 220) << c.text;
      EXPECT_EQ(d->Caption(), "Сообщение системы"_a);
      EXPECT_TRUE(d->GetBorderIcons().Empty());
      const auto& frame = winsys::Headless()->Native(d->Handle())->info;
      EXPECT_FALSE(frame.closable || frame.minimizable || frame.maximizable);
      EXPECT_EQ(d->MsgText->Left(), 72);
      EXPECT_EQ(d->MsgText->Top(), 17);
      for (TImage* i : {d->ImgErrorIcon, d->ImgInfoIcon, d->ImgQestionIcon, d->ImgWarningIcon})
        if (i->Visible()) {
          EXPECT_EQ(icon, nullptr);
          icon = i;
        }
      if (c.kind == MsgKindQuestion) {
        EXPECT_FALSE(d->BtnOk->Visible());
        EXPECT_EQ(d->BtnYes->Left(), (width - 163) / 2);
        EXPECT_EQ(d->BtnNo->Left(), d->BtnYes->Left() + 88);
        if (!c.wide) {
          EXPECT_EQ(d->BtnYes->Left(), 28);
          EXPECT_EQ(d->BtnNo->Left(), 116);
        }
        EXPECT_EQ(d->BtnYes->Caption(), "Да"_a);
        EXPECT_EQ(d->BtnNo->Caption(), "Нет"_a);
        Press(d->BtnNo);
      } else {
        EXPECT_FALSE(d->BtnYes->Visible());
        EXPECT_EQ(d->BtnOk->Left(), (width - 75) / 2);
        if (!c.wide) { EXPECT_EQ(d->BtnOk->Left(), 72); }
        Press(d->BtnOk);
      }
    });
    const int r = ShowMessageDialog(MessagesForm, c.text, "Сообщение системы"_a, c.kind, owner);
    EXPECT_EQ(r, c.kind == MsgKindQuestion ? MsgResultNo : MsgResultOk);
    TImage* expected = c.kind == MsgKindError      ? d->ImgErrorIcon
                       : c.kind == MsgKindQuestion ? d->ImgQestionIcon
                       : c.kind == MsgKindWarning  ? d->ImgWarningIcon
                                                   : d->ImgInfoIcon;
    EXPECT_EQ(icon, expected) << c.text;
    // Put away: hidden, no icon, no button.
    EXPECT_FALSE(d->Visible());
    for (TControl* x : {static_cast<TControl*>(d->ImgErrorIcon), static_cast<TControl*>(d->ImgInfoIcon),
                        static_cast<TControl*>(d->ImgQestionIcon), static_cast<TControl*>(d->ImgWarningIcon),
                        static_cast<TControl*>(d->BtnOk), static_cast<TControl*>(d->BtnYes),
                        static_cast<TControl*>(d->BtnNo)})
      EXPECT_FALSE(x->Visible());
  }
}

TEST_F(MessageDialog, TheFirstButtonTakesEnterAndSpace) {
  struct Case {
    int kind;
    int key;
    int result;
  };
  for (Case c : {Case{MsgKindQuestion, VK_RETURN, MsgResultYes}, Case{MsgKindQuestion, VK_SPACE, MsgResultYes},
                 Case{MsgKindInfo, VK_RETURN, MsgResultOk}, Case{MsgKindError, VK_SPACE, MsgResultOk}}) {
    Then([] {});  // lets the dialog take the focus first
    Then([k = c.key] {
      // A key as a keyboard gives it: down, the text it types, up.
      winsys::KeyEvent(k, true, false);
      if (k == VK_SPACE) winsys::TextEvent(" ");
      winsys::KeyEvent(k, false, false);
    });
    EXPECT_EQ(ShowMessageDialog(MessagesForm, "Выбрать?"_a, "Диалог системы"_a, c.kind, owner), c.result);
  }
  // Esc has no meaning: the question still waits for a button.
  bool waited = false;
  Then([] { Key(VK_ESCAPE); });
  Then([&] {
    waited = OpenDialog() != nullptr;
    Press(OpenDialog()->BtnNo);
  });
  EXPECT_EQ(ShowMessageDialog(MessagesForm, "Выбрать?"_a, "Диалог системы"_a, MsgKindQuestion, owner), MsgResultNo);
  EXPECT_TRUE(waited);
}

TEST_F(MessageDialog, TheOwnerAndTheCallingWindowTakeNoInputWhileItWaits) {
  TForm* service = NewForm<TForm>(200, 100);
  service->Show();
  ASSERT_EQ(GetActiveWindow(), service->Handle());
  Then([&] {
    EXPECT_FALSE(owner->Enabled());
    EXPECT_FALSE(service->Enabled());
    EXPECT_FALSE(IsWindowEnabled(owner->Handle()));
    Press(OpenDialog()->BtnOk);
  });
  ShowMessageDialogFor(MessagesForm, "Сигнатура совпадает"_a, "Сообщение системы"_a, MsgKindInfo, owner, service);
  EXPECT_TRUE(owner->Enabled());
  EXPECT_TRUE(service->Enabled());
  // A report and at once a question (a read's report, then whether to keep what it read): the window
  // that asked has the keyboard again after each, whatever the desktop does when the dialog goes.
  for (int kind : {MsgKindInfo, MsgKindQuestion}) {
    Then([&] { Press(kind == MsgKindQuestion ? OpenDialog()->BtnNo : OpenDialog()->BtnOk); });
    ShowMessageDialogFor(MessagesForm, "Прочитано"_a, "Сообщение системы"_a, kind, owner, service);
    EXPECT_EQ(GetActiveWindow(), service->Handle()) << kind;
  }
}

TEST_F(MessageDialog, ANestedCallTakesTheOneWindowAndGivesItBack) {
  // A question waits; a timer reports an error on top of it; the error is confirmed first, then the
  // question is answered: one window throughout, and each call gets its own answer.
  int inner = -1;
  Then([&] {
    ASSERT_EQ(OpenDialog(), MessagesForm);
    inner = ShowMessageDialog(MessagesForm, "Истек интервал ожидания ответа от БО."_a, "Сообщение системы"_a,
                              MsgKindError, owner);
    // Back in the question's loop: the window shows the question again and waits for it.
    EXPECT_EQ(OpenDialog(), MessagesForm);
    EXPECT_TRUE(MessagesForm->Visible());
    EXPECT_EQ(MessagesForm->MsgText->Caption(), "СОМ порт не выбран. Выбрать?"_a);
    EXPECT_EQ(MessagesForm->Caption(), "Диалог системы"_a);
    EXPECT_TRUE(MessagesForm->BtnYes->Visible());
    EXPECT_TRUE(MessagesForm->ImgQestionIcon->Visible());
    EXPECT_FALSE(MessagesForm->BtnOk->Visible());
    EXPECT_FALSE(MessagesForm->ImgErrorIcon->Visible());
    EXPECT_FALSE(owner->Enabled());
  });
  Then([&] {
    // The error stands in the same window, alone: its icon and OK, none of the question's.
    EXPECT_EQ(WaitingMessageDialogs().size(), 1u);
    EXPECT_EQ(OpenDialog(), MessagesForm);
    EXPECT_EQ(MessagesForm->MsgText->Caption(), "Истек интервал ожидания ответа от БО."_a);
    EXPECT_TRUE(MessagesForm->BtnOk->Visible());
    EXPECT_TRUE(MessagesForm->ImgErrorIcon->Visible());
    EXPECT_FALSE(MessagesForm->BtnYes->Visible());
    EXPECT_FALSE(MessagesForm->BtnNo->Visible());
    EXPECT_FALSE(MessagesForm->ImgQestionIcon->Visible());
    Press(MessagesForm->BtnOk);
  });
  Then([&] { Press(MessagesForm->BtnYes); });
  const int outer = ShowMessageDialog(MessagesForm, "СОМ порт не выбран. Выбрать?"_a, "Диалог системы"_a,
                                      MsgKindQuestion, owner);
  EXPECT_EQ(inner, MsgResultOk);
  EXPECT_EQ(outer, MsgResultYes);
  EXPECT_TRUE(owner->Enabled());  // disabled by both calls, enabled when both returned
  EXPECT_EQ(OpenDialog(), nullptr);
  EXPECT_FALSE(MessagesForm->Visible());
}

TEST_F(MessageDialog, ClosedByTheWindowManagerAReportIsOkAndAQuestionNo) {
  for (int kind : {MsgKindInfo, MsgKindError, MsgKindWarning, MsgKindQuestion}) {
    Then([] { winsys::CloseRequest(MessagesForm->Handle()); });
    EXPECT_EQ(ShowMessageDialog(MessagesForm, "Выбрать?"_a, "Диалог системы"_a, kind, owner),
              kind == MsgKindQuestion ? MsgResultNo : MsgResultOk);
    EXPECT_FALSE(MessagesForm->Visible());
    EXPECT_TRUE(owner->Enabled());
    EXPECT_EQ(OpenDialog(), nullptr);
  }
  // A nested report closed so: the question under it still waits for its own button.
  int inner = -1;
  Then([&] {
    inner = ShowMessageDialog(MessagesForm, "Команда выполнена"_a, "Сообщение системы"_a, MsgKindInfo, owner);
  });
  Then([] { winsys::CloseRequest(MessagesForm->Handle()); });
  Then([] {
    EXPECT_TRUE(MessagesForm->Visible());
    EXPECT_TRUE(MessagesForm->BtnYes->Visible());
    Press(MessagesForm->BtnYes);
  });
  EXPECT_EQ(ShowMessageDialog(MessagesForm, "Выбрать?"_a, "Диалог системы"_a, MsgKindQuestion, owner), MsgResultYes);
  EXPECT_EQ(inner, MsgResultOk);
  // The next call shows and waits as usual.
  Then([] { Press(MessagesForm->BtnNo); });
  EXPECT_EQ(ShowMessageDialog(MessagesForm, "Выбрать?"_a, "Диалог системы"_a, MsgKindQuestion, owner), MsgResultNo);
}

TEST_F(MessageDialog, QuittingEndsTheWait) {
  // The program quits while a question waits: the question answers "Нет".
  Then([] { Application->Terminate(); });
  EXPECT_EQ(ShowMessageDialog(MessagesForm, "Выбрать?"_a, "Диалог системы"_a, MsgKindQuestion, owner), MsgResultNo);
  EXPECT_FALSE(MessagesForm->Visible());
  EXPECT_TRUE(owner->Enabled());
  // Reports shown while the program ends do not wait: OK.
  for (int kind : {MsgKindInfo, MsgKindError, MsgKindWarning})
    EXPECT_EQ(ShowMessageDialog(MessagesForm, "Команда выполнена"_a, "Сообщение системы"_a, kind, owner), MsgResultOk);
  EXPECT_FALSE(MessagesForm->Visible());
}

TEST_F(MessageDialog, ALongTextWidensAndATallTextHeightensTheDialog) {
  AnsiString line(60, 'W');
  Then([&] {
    TMessagesForm* d = OpenDialog();
    EXPECT_EQ(d->Width(), d->MsgText->Width() + 100);
    EXPECT_GT(d->Width(), 300);
    // Three lines of text: the button stays below them.
    EXPECT_GE(d->BtnOk->Top(), d->MsgText->Top() + d->MsgText->Height());
    EXPECT_LE(d->BtnOk->Top() + d->BtnOk->Height(), d->ClientHeight());
    Press(d->BtnOk);
  });
  ShowMessageDialog(MessagesForm, "Порт занят\n"_a + line + "\nтретья строка"_a, "Сообщение системы"_a,
                    MsgKindError, owner);
  // A short text afterwards shrinks it back.
  Then([&] {
    EXPECT_EQ(OpenDialog()->Width(), 220);
    EXPECT_EQ(OpenDialog()->BtnOk->Top(), 55);
    Press(OpenDialog()->BtnOk);
  });
  ShowMessageDialog(MessagesForm, "OK"_a, "Сообщение системы"_a, MsgKindInfo, owner);
}


// Lines wrap at their last blank within the line's length; a word longer than a line is broken;
// lines past the last one shown end in an ellipsis.
TEST(DialogText, LongLinesWrapAndLinesPastTheLastAreCut) {
  struct Case {
    std::string text;
    std::size_t chars;
    int lines;
    std::string shown;
  };
  const Case cases[] = {
      {"abc", 3, 1, "abc"},
      {"ab cd", 3, 2, "ab\ncd"},
      {"abc de", 3, 2, "abc\nde"},           // the blank right after a full line
      {"a bc def gh", 5, 3, "a bc\ndef\ngh"},
      {"abcdefg", 3, 3, "abc\ndef\ng"},      // no blank: broken
      {" abcd", 3, 3, " ab\ncd"},            // a blank at the start is no place to break
      {"ab cd ef", 3, 2, "ab\ncd\x85"},
      {"ab\ncd\nef", 5, 2, "ab\ncd\x85"},
      {"a\n", 5, 2, "a\n"},
      {"abcd ", 4, 2, "abcd"},
      {"", 5, 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogText(c.text, c.chars, c.lines), c.shown) << c.text;
}

// The longest warning of the service windows (a damaged file that cannot be set aside) shows
// whole: on two lines, the dialog as tall as they need, the button below them.
TEST_F(MessageDialog, ALongLineWrapsAndTheDialogGrows) {
  ASSERT_GT(kRenameWarning.size(), kDialogLineChars);
  Then([&] {
    TMessagesForm* d = OpenDialog();
    const AnsiString shown = d->MsgText->Caption();
    const std::size_t wrap = shown.find('\n');
    ASSERT_NE(wrap, AnsiString::npos) << AnsiToUtf8(shown);
    EXPECT_LE(wrap, kDialogLineChars);
    EXPECT_LE(shown.size() - wrap - 1, kDialogLineChars);
    EXPECT_EQ(shown.substr(0, wrap) + " " + shown.substr(wrap + 1), kRenameWarning) << "nothing is lost";
    EXPECT_NE(shown.find("не возможна"_a), AnsiString::npos);
    EXPECT_EQ(d->Width(), d->MsgText->Width() + 100);
    EXPECT_GE(d->BtnOk->Top(), d->MsgText->Top() + d->MsgText->Height());
    EXPECT_LE(d->BtnOk->Top() + d->BtnOk->Height(), d->ClientHeight());
    Press(d->BtnOk);
  });
  ShowMessageDialog(MessagesForm, kRenameWarning, "Сообщение системы"_a, MsgKindWarning, owner);
}

TEST(VisibleText, LinesAndCharactersPastWhatIsShownAreCut) {
  struct Case {
    std::string text;
    std::size_t chars;
    int lines;
    std::string shown;
  };
  const Case cases[] = {
      {"abc", 3, 1, "abc"},
      {"abcd", 3, 1, "abc\x85"},
      {"ab\ncd", 3, 1, "ab\x85"},
      {"ab\ncdef\ng", 3, 3, "ab\ncde\x85\ng"},
      {"a\nb\nc\nd", 5, 2, "a\nb\x85"},
      {"a\n", 5, 2, "a\n"},
      {"", 5, 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleText(c.text, c.chars, c.lines), c.shown) << c.text;
}

TEST_F(MessageDialog, AHugeTextIsCutBeforeTheDialogMeasuresIt) {
  // 4 MB in one line and a million short lines: the dialog stays within a screen.
  for (const std::string& text : {std::string(4 << 20, 'W'), [] {
                                    std::string t;
                                    for (int i = 0; i < 1000000; ++i) t += "line\n";
                                    return t;
                                  }()}) {
    Then([&] {
      TMessagesForm* d = OpenDialog();
      EXPECT_LE(d->MsgText->Caption().size(), kDialogLines * (kDialogLineChars + 2));
      EXPECT_LT(d->Width(), 1400);
      EXPECT_LT(d->Height(), 768);
      Press(d->BtnOk);
    });
    ShowMessageDialog(MessagesForm, text, "Сообщение системы"_a, MsgKindError, owner);
  }
}

TEST_F(MessageDialog, ShowcaseOfEveryKind) {
  struct Case {
    int kind;
    const char* name;
    AnsiString text;
    COLORREF iconCentreIsNot;  // the icon is drawn: its centre is not the dialog's colour
  };
  const Case cases[] = {
      {MsgKindInfo, "info", "Дата прошивки: 05.03.10  | Версия ПО: 7  | ID прошивки: A1B_C2D"_a, 0},
      {MsgKindError, "error", "Порт занят\nУстройство /dev/ttyUSB0 не найдено."_a, 0},
      {MsgKindQuestion, "question", "СОМ порт не выбран. Выбрать?"_a, 0},
      {MsgKindWarning, "warning", "Ошибка. Работа с константами невозможна"_a, 0},
      {MsgKindWarning, "warning_wrapped", kRenameWarning, 0},
      {MsgKindError, "error_write_cut",
       "Ответ БО поврежден (ошибка контрольной суммы).\nЗапись таблицы 1 в БО прервана. Записано блоков: 4 из 11.\n"
       "Таблица 1 в БО неполная, ее нужно записать заново."_a,
       0},
  };
  for (const Case& c : cases) {
    Then([&] {
      TMessagesForm* d = OpenDialog();
      winsys::Flush();
      // The dialog's colour around the text, the icon's own colours in its middle.
      const COLORREF sky = ColorToRGB(clSkyBlue);
      HDC dc = GetDC(d->Handle());
      EXPECT_EQ(GetPixel(dc, 5, 5), sky);
      EXPECT_NE(GetPixel(dc, 15 + 20, 5 + 12), sky) << c.name;
      ReleaseDC(d->Handle(), dc);
      SaveScreenPng({d->Handle()}, PngPath(std::string("console_dialog_") + c.name + ".png"));
      Press(d->BtnOk->Visible() ? d->BtnOk : d->BtnYes);
    });
    ShowMessageDialog(MessagesForm, c.text, c.kind == MsgKindQuestion ? "Диалог системы"_a : "Сообщение системы"_a,
                      c.kind, owner);
  }
}

}  // namespace

// The mode word editor: the boxes it opens with, what OK and Cancel return, the bits it keeps,
// a text that is no number, quitting while it waits; and the address and port windows' pictures.
#include "WindowsFixture.h"
#include "link/NumberText.h"
#include "platform/winsys/WinSysControl.h"

namespace {

class ModeWord : public WindowsTest {
 protected:
  // A window standing for the constants window that opens the editor.
  TForm* Caller() {
    if (!caller_) {
      caller_ = NewForm(300, 200);
      caller_->Show();
    }
    return caller_;
  }
  TForm* caller_ = nullptr;
};

TEST_F(ModeWord, TheBoxesShowThreeBitsAndOkKeepsTheOthers) {
  StartConsole({{"AdrBO", "100"}});
  struct Case {
    const char* text;
    bool active, obeh, calendar;        // ticked on opening
    std::vector<TAdvOfficeCheckBox* TFormSetRegimeBO::*> toggle;  // clicked before the button
    bool ok;
    const char* result;
  };
  using F = TFormSetRegimeBO;
  const Case cases[] = {
      {"256", true, false, false, {}, true, "256"},
      {"256", true, false, false, {&F::ChkUseOBEH, &F::ChkUseCalendar}, true, "1792"},
      {"256", true, false, false, {&F::ActiveReg}, true, "0"},
      {"1793", true, true, true, {}, true, "1793"},
      {"1793", true, true, true, {&F::ActiveReg}, true, "1537"},
      {"1793", true, true, true, {&F::ActiveReg}, false, "1793"},
      {"0", false, false, false, {}, true, "0"},
      {"0", false, false, false, {&F::ChkUseCalendar}, false, "0"},
      {"65535", true, true, true, {&F::ChkUseOBEH}, true, "65023"},
  };
  for (const Case& c : cases) {
    bool seenOpen = false;
    Then([&] {
      seenOpen = FormSetRegimeBO->Visible();
      EXPECT_EQ(FormSetRegimeBO->ActiveReg->GetChecked(), c.active) << c.text;
      EXPECT_EQ(FormSetRegimeBO->ChkUseOBEH->GetChecked(), c.obeh) << c.text;
      EXPECT_EQ(FormSetRegimeBO->ChkUseCalendar->GetChecked(), c.calendar) << c.text;
      // Only the asking window is held; the main window goes on.
      EXPECT_FALSE(Caller()->Enabled());
      EXPECT_TRUE(MainForm->Enabled());
      for (auto box : c.toggle) Press(FormSetRegimeBO->*box);
    });
    Then([&] { Press(c.ok ? static_cast<TControl*>(FormSetRegimeBO->AdvGlowButton1) : FormSetRegimeBO->CancelBtn); });
    const AnsiString result = EditRegimeBO(c.text, Caller());
    EXPECT_TRUE(seenOpen) << c.text;
    EXPECT_EQ(result, c.result) << c.text << (c.ok ? " OK" : " Cancel");
    EXPECT_FALSE(FormSetRegimeBO->Visible());
    EXPECT_TRUE(Caller()->Enabled());
  }
}

TEST_F(ModeWord, ATextThatIsNoWordOfTheUnitOpensNoEditor) {
  StartConsole({{"AdrBO", "100"}});
  // Past 16 bits the boxes would show the bits of the word the unit would get, not the one typed.
  for (const char* text : {"abc", "", "12.5", "1 2", "99999999999", "-1", "65536", "70000"}) {
    EXPECT_EQ(EditRegimeBO(text, Caller()), text);
    ASSERT_EQ(messages.size(), 1u) << text;
    EXPECT_NE(messages[0].text.find("\""_a + text + "\""), AnsiString::npos) << AnsiToUtf8(messages[0].text);
    const bool number = ParseInteger(text).has_value();
    EXPECT_NE(messages[0].text.find(number ? "вне допустимого диапазона 0..65535"_a : "не является целым числом"_a),
              AnsiString::npos)
        << AnsiToUtf8(messages[0].text);
    EXPECT_EQ(messages[0].kind, MsgKindWarning);
    messages.clear();
    EXPECT_FALSE(FormSetRegimeBO->Visible());
    EXPECT_TRUE(Caller()->Enabled());
  }
}

TEST_F(ModeWord, QuittingWhileTheEditorWaitsGivesTheTextBack) {
  StartConsole({{"AdrBO", "100"}});
  Then([] { Press(FormSetRegimeBO->ChkUseOBEH); });
  Then([this] { app->Terminate(); });
  EXPECT_EQ(EditRegimeBO("256", Caller()), "256");
  EXPECT_FALSE(FormSetRegimeBO->Visible());
  EXPECT_TRUE(Caller()->Enabled());
}

TEST_F(ModeWord, ClosedByTheWindowManagerTheEditorCountsAsCancelled) {
  StartOnPty();
  Then([] { Press(FormSetRegimeBO->ChkUseOBEH); });
  Then([] { winsys::CloseRequest(FormSetRegimeBO->Handle()); });
  EXPECT_EQ(EditRegimeBO("256", Caller()), "256");
  EXPECT_FALSE(FormSetRegimeBO->Visible());
  EXPECT_TRUE(Caller()->Enabled());
  // The link keeps working afterwards.
  MainForm->SendRequest(CMD81GetBOInfo);
  EXPECT_EQ(Sent(), ":64514B\r\n");
  // And the editor opens again as usual.
  Then([] { Press(FormSetRegimeBO->AdvGlowButton1); });
  EXPECT_EQ(EditRegimeBO("512", Caller()), "512");
}

TEST_F(ModeWord, ShowcasesOfTheEditorAndTheLinkWindows) {
  StartConsole({{"AdrBO", "100"}, {"CurrCOMM", "COM3"}});
  MainForm->SetWindowState(wsNormal);
  MainForm->SetBounds(0, 0, 875, 684);
  Then([] {
    SaveScreenPng({FormSetRegimeBO->Handle()}, PngPath("windows_mode_word.png"));
    Press(FormSetRegimeBO->CancelBtn);
  });
  EXPECT_EQ(EditRegimeBO("1280", Caller()), "1280");
  struct Shot {
    TForm* form;
    const char* file;
  };
  MainForm->MMAdrBO->Click();
  MainForm->MMChangeAdrBO->Click();
  ChangeAdrBOForm->txtNewAdr->SetText("120");
  MainForm->MMTerminal->Click();
  for (const Shot& s : {Shot{SetAdrBOForm, "windows_unit_address.png"}, Shot{ChangeAdrBOForm, "windows_address_change.png"},
                        Shot{COMMPortForm, "windows_port.png"}}) {
    ASSERT_TRUE(s.form->Visible()) << s.file;
    Advance(20);
    SaveScreenPng({s.form->Handle()}, PngPath(s.file));
    // Placed in the middle of the main window.
    const int middle = s.form->Left() + s.form->Width() / 2;
    EXPECT_NEAR(middle, MainForm->Left() + MainForm->Width() / 2, 2) << s.file;
    EXPECT_EQ(s.form->Color(), clSkyBlue) << s.file;
  }
}

}  // namespace

// The unit address window, the address change window and the port window: what they take, what
// they refuse, what they send and which settings and status panels they change.
#include <unistd.h>

#include "WindowsFixture.h"

namespace {

class LinkWindows : public WindowsTest {};

const AnsiString kBadAddress = "Адрес БО должен быть целым числом от 0 до 255"_a;

TEST_F(LinkWindows, TheUnitAddressWindowTakesOnlyAnAddressFrom0To255) {
  StartOnPty();
  EXPECT_EQ(SetAdrBOForm->AdrBOText->Text(), "100");  // what "AdrBO" held at start
  struct Case {
    const char* typed;
    const char* address;  // panel 4 and "AdrBO" afterwards; null: refused
  };
  const Case cases[] = {{"120", "120"}, {"0", "0"},     {"255", "255"}, {"256", nullptr}, {"-1", nullptr},
                        {"abc", nullptr}, {"", nullptr}, {"12.5", nullptr}, {"1e2", nullptr}, {"$10", nullptr},
                        {"0x10", nullptr}, {" 42 ", "42"}, {"+7", "7"}};
  for (const Case& c : cases) {
    MainForm->SetPanelText(4, "77");
    WriteSetting("AdrBO", "77");
    MainForm->MMAdrBO->Click();
    ASSERT_TRUE(SetAdrBOForm->Visible());
    SetAdrBOForm->AdrBOText->SetText(c.typed);
    Click(SetAdrBOForm->BtnOk);
    const std::vector<AnsiString> shown = Shown();
    if (c.address) {
      EXPECT_TRUE(shown.empty()) << c.typed;
      EXPECT_FALSE(SetAdrBOForm->Visible()) << c.typed;
      EXPECT_EQ(MainForm->PanelText(4), c.address) << c.typed;
      EXPECT_EQ(ReadSetting("AdrBO"), c.address) << c.typed;
    } else {
      EXPECT_EQ(shown, std::vector<AnsiString>{kBadAddress}) << c.typed;
      EXPECT_TRUE(SetAdrBOForm->Visible()) << c.typed;
      EXPECT_EQ(MainForm->PanelText(4), "77") << c.typed;
      EXPECT_EQ(ReadSetting("AdrBO"), "77") << c.typed;
      Click(SetAdrBOForm->BtnCancel);
      EXPECT_FALSE(SetAdrBOForm->Visible());
      EXPECT_EQ(MainForm->PanelText(4), "77");
    }
  }
  EXPECT_EQ(Sent(), "");
  // An adopted address shows in the window too, and the next request goes to it.
  FromUnit(Frame({0x82, 50}));
  EXPECT_EQ(SetAdrBOForm->AdrBOText->Text(), "130");
  MainForm->mmCMD50GetStatusBO->Click();
  EXPECT_EQ(Sent(), Frame({0x82, 50}));
}

TEST_F(LinkWindows, TheWarningIsTheSystemsMessageOverTheAskingWindow) {
  StartOnPty();
  MessageDialogHook = nullptr;  // the real dialog
  MainForm->MMChangeAdrBO->Click();
  ChangeAdrBOForm->txtNewAdr->SetText("300");
  bool blocked = false;
  WhenDialogShown([&](TMessagesForm* d) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->MsgText->Caption(), kBadAddress);
    EXPECT_EQ(d->Caption(), "Сообщение системы"_a);
    EXPECT_TRUE(d->ImgWarningIcon->Visible());
    blocked = !ChangeAdrBOForm->Enabled() && !MainForm->Enabled();
    Press(d->BtnOk);
  });
  Click(ChangeAdrBOForm->btnWriteBOAdr);
  EXPECT_TRUE(blocked);
  EXPECT_TRUE(ChangeAdrBOForm->Enabled());
  EXPECT_TRUE(ChangeAdrBOForm->Visible());
  EXPECT_EQ(Sent(), "");
}

TEST_F(LinkWindows, TheAddressChangeSendsRequest82AndTheAnswerIsAdoptedOnlyWhenAsked) {
  StartOnPty();
  struct Case {
    bool adoption;
    const char* panel;  // panel 4 after the answer
  };
  for (const Case c : {Case{false, "100"}, Case{true, "120"}}) {
    MainForm->SetPanelText(4, "100");
    MainForm->MMAutoDefineAdrBO->SetChecked(c.adoption);
    MainForm->MMChangeAdrBO->Click();
    ChangeAdrBOForm->txtNewAdr->SetText("120");
    Click(ChangeAdrBOForm->btnWriteBOAdr);
    EXPECT_EQ(Sent(), ":645278D2\r\n");
    EXPECT_FALSE(ChangeAdrBOForm->Visible());
    EXPECT_EQ(MainForm->PanelText(4), "100");  // the request alone changes nothing here
    FromUnit(Frame({120, 82, 120}));
    EXPECT_EQ(Shown(), std::vector<AnsiString>{"Адрес БО изменен на 120"_a});
    EXPECT_EQ(MainForm->PanelText(4), c.panel);
    EXPECT_EQ(SetAdrBOForm->AdrBOText->Text(), c.adoption ? "120" : "100");
  }
  // Refused texts and Cancel send nothing.
  for (const char* typed : {"256", "x", "", "-5"}) {
    MainForm->MMChangeAdrBO->Click();
    ChangeAdrBOForm->txtNewAdr->SetText(typed);
    Click(ChangeAdrBOForm->btnWriteBOAdr);
    EXPECT_EQ(Shown(), std::vector<AnsiString>{kBadAddress}) << typed;
    EXPECT_TRUE(ChangeAdrBOForm->Visible()) << typed;
  }
  ChangeAdrBOForm->txtNewAdr->SetText("7");
  Click(ChangeAdrBOForm->btnCancel);
  EXPECT_FALSE(ChangeAdrBOForm->Visible());
  EXPECT_EQ(Sent(), "");
  // Without a unit address in panel 4 the conversion error stops the request; the window stays.
  MainForm->SetPanelText(4, "");
  MainForm->MMChangeAdrBO->Click();
  ChangeAdrBOForm->txtNewAdr->SetText("7");
  EXPECT_THROW(ChangeAdrBOForm->btnWriteBOAdrClick(nullptr), EConvertError);
  EXPECT_TRUE(ChangeAdrBOForm->Visible());
  EXPECT_EQ(Sent(), "");
}

TEST_F(LinkWindows, ThePortWindowShowsTheSettingsAndOffersTheComNamesFirst) {
  StartOnPty({{"WaitAnsewer", "7"}, {"MainTableClearTimeOut", "0"}});
  MainForm->MMTerminal->Click();
  ASSERT_TRUE(COMMPortForm->Visible());
  EXPECT_EQ(COMMPortForm->COMMText->Text(), AnsiString(pty.SlavePath()));
  EXPECT_EQ(COMMPortForm->txtWaitAnsewer->Text(), "7");
  EXPECT_EQ(COMMPortForm->TimeOutMesData->Text(), "0");
  TStrings* items = COMMPortForm->COMMText->Items();
  ASSERT_GE(items->Count(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(items->Get(i), "COM" + IntToStr(i + 1));
  for (int i = 15; i < items->Count(); ++i) EXPECT_EQ(items->Get(i).substr(0, 5), "/dev/") << items->Get(i);
  // Cancel takes over nothing of what was typed.
  COMMPortForm->COMMText->SetText("/dev/rk4t-no-such-port");
  COMMPortForm->txtWaitAnsewer->SetText("9");
  COMMPortForm->TimeOutMesData->SetText("5");
  Click(COMMPortForm->BtnCancel);
  EXPECT_FALSE(COMMPortForm->Visible());
  EXPECT_TRUE(MainForm->PortOpen());
  EXPECT_EQ(ReadSetting("CurrCOMM"), AnsiString(pty.SlavePath()));
  EXPECT_EQ(ReadSetting("WaitAnsewer"), "7");
  EXPECT_EQ(ReadSetting("MainTableClearTimeOut"), "0");
  EXPECT_EQ(MainForm->WaitAnsewerTimer->GetInterval(), 7000u);
  // Shown again, it reads the settings afresh; Esc is Cancel, wherever the focus is.
  MainForm->MMTerminal->Click();
  EXPECT_EQ(COMMPortForm->txtWaitAnsewer->Text(), "7");
  EXPECT_TRUE(COMMPortForm->COMMText->Focused());
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(COMMPortForm->Visible());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(LinkWindows, ThePortWindowsOkOpensThePortAndAppliesTheTimeOuts) {
  StartOnPty();
  PtyPair other;
  MainForm->SetPanelText(0, "старое"_a);
  struct Case {
    AnsiString port;
    bool opens;
  };
  // A typed path is opened as typed; the same port twice is closed and opened again.
  for (const Case& c : {Case{other.SlavePath(), true}, Case{other.SlavePath(), true},
                        Case{"/dev/rk4t-no-such-port", false}}) {
    MainForm->MMTerminal->Click();
    COMMPortForm->COMMText->SetText(c.port);
    COMMPortForm->txtWaitAnsewer->SetText("9");
    COMMPortForm->TimeOutMesData->SetText("120");
    Click(COMMPortForm->BtnOk);
    const std::vector<AnsiString> shown = Shown();
    EXPECT_FALSE(COMMPortForm->Visible());
    EXPECT_EQ(MainForm->PortOpen(), c.opens);
    EXPECT_EQ(MainForm->RSTimer->GetEnabled(), c.opens);
    EXPECT_EQ(MainForm->GetRSListTimer->GetEnabled(), c.opens);
    EXPECT_EQ(MainForm->PanelText(2), c.opens ? c.port.substr(5) : AnsiString("n/a"));
    EXPECT_EQ(ReadSetting("CurrCOMM"), c.port);  // chosen, so kept even when it did not open
    if (c.opens) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].substr(0, 11), "Порт занят\n"_a);
    }
    // The time-outs are taken over whether the port opened or not.
    EXPECT_EQ(MainForm->WaitAnsewerTimer->GetInterval(), 9000u);
    EXPECT_EQ(ReadSetting("WaitAnsewer"), "9");
    EXPECT_EQ(ReadSetting("MainTableClearTimeOut"), "120");
    EXPECT_EQ(MainForm->PanelText(0), "");
  }
  // The port reopened before is the one that talks.
  MainForm->MMTerminal->Click();
  COMMPortForm->COMMText->SetText(other.SlavePath());
  Click(COMMPortForm->BtnOk);
  ASSERT_TRUE(MainForm->PortOpen());
  MainForm->mmCMD50GetStatusBO->Click();
  EXPECT_EQ(other.Drain(50), ":64326A\r\n");
}

TEST_F(LinkWindows, ABadTimeOutIsNamedAndChangesNothing) {
  StartOnPty({{"WaitAnsewer", "4"}, {"MainTableClearTimeOut", "60"}});
  PtyPair other;
  struct Case {
    const char* answer;   // txtWaitAnsewer
    const char* noData;   // TimeOutMesData
    const char* field;    // named by the warning; null: accepted
  };
  const Case cases[] = {
      {"0", "60", "Таймаут ожидания ответа на CMD"},     {"86401", "60", "Таймаут ожидания ответа на CMD"},
      {"abc", "60", "Таймаут ожидания ответа на CMD"},   {"", "60", "Таймаут ожидания ответа на CMD"},
      {"4", "-1", "Таймаут ожидания данных по каналам"}, {"4", "86401", "Таймаут ожидания данных по каналам"},
      {"4", "1,5", "Таймаут ожидания данных по каналам"}, {"x", "y", "Таймаут ожидания данных по каналам"},
      {"86400", "0", nullptr},
  };
  for (const Case& c : cases) {
    MainForm->MMTerminal->Click();
    COMMPortForm->COMMText->SetText(other.SlavePath());
    COMMPortForm->txtWaitAnsewer->SetText(c.answer);
    COMMPortForm->TimeOutMesData->SetText(c.noData);
    Click(COMMPortForm->BtnOk);
    const std::vector<AnsiString> shown = Shown();
    if (!c.field) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(MainForm->WaitAnsewerTimer->GetInterval(), 86400000u);
      EXPECT_EQ(ReadSetting("MainTableClearTimeOut"), "0");
      EXPECT_EQ(ReadSetting("CurrCOMM"), AnsiString(other.SlavePath()));
      continue;
    }
    ASSERT_EQ(shown.size(), 1u) << c.answer << " " << c.noData;
    EXPECT_EQ(shown[0].find(Utf8ToAnsi(c.field)), 0u) << AnsiToUtf8(shown[0]);
    EXPECT_TRUE(COMMPortForm->Visible());
    // Nothing applied: the old port still open, the time-outs and settings as before.
    EXPECT_EQ(MainForm->PortName(), AnsiString(pty.SlavePath()));
    EXPECT_EQ(ReadSetting("CurrCOMM"), AnsiString(pty.SlavePath()));
    EXPECT_EQ(MainForm->WaitAnsewerTimer->GetInterval(), 4000u);
    EXPECT_EQ(ReadSetting("WaitAnsewer"), "4");
    EXPECT_EQ(ReadSetting("MainTableClearTimeOut"), "60");
    Click(COMMPortForm->BtnCancel);
  }
}

// A port named with a letter the code page lacks: edited in the field letter by letter, opened and
// stored as it reads. A name with a piece of such a letter (what an older version's Backspace left)
// is refused, and nothing changes.
TEST_F(LinkWindows, APortNameWithALetterTheCodePageLacksIsEditedAndStoredWhole) {
  StartOnPty();
  PtyPair other;
  const std::string os = dir_ + "/usb-M\xC3\xBCller_GmbH-if00-port0";
  ASSERT_EQ(::symlink(other.SlavePath().c_str(), os.c_str()), 0);
  const AnsiString name = *OsNameToAnsi(os);
  MainForm->MMTerminal->Click();
  COMMPortForm->COMMText->SetText(name + "x");
  COMMPortForm->COMMText->SetFocus();
  Pump();
  Key(VK_END);
  Key(VK_BACK);
  Pump();
  Click(COMMPortForm->BtnOk);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(MainForm->PortOpen());
  EXPECT_EQ(ReadSetting("CurrCOMM"), name);
  EXPECT_EQ(AnsiToOsName(ReadSetting("CurrCOMM")), os);

  const AnsiString cut = name.substr(0, name.find('\x98') + 2) + name.substr(name.find('\x98') + 3);
  MainForm->MMTerminal->Click();
  COMMPortForm->COMMText->SetText(cut);
  Click(COMMPortForm->BtnOk);
  const std::vector<AnsiString> shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(AnsiToUtf8(shown[0]), "Имя порта содержит обрывок символа (байт 0x98 в позиции " +
                                      std::to_string(dir_.size() + 7) + "). Исправьте имя или выберите порт из списка.");
  EXPECT_TRUE(COMMPortForm->Visible());
  EXPECT_EQ(ReadSetting("CurrCOMM"), name);
  EXPECT_EQ(MainForm->PortName(), name);
  Click(COMMPortForm->BtnCancel);
}

TEST_F(LinkWindows, YesToThePortQuestionAtStartOpensThePortWindow) {
  std::vector<TSeen> seen;
  MessageDialogHook = nullptr;
  AnswerNextDialog(seen, "BtnYes");
  StartConsole({{"AdrBO", "100"}});
  Advance(1000);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "СОМ порт не выбран. Выбрать?"_a);
  EXPECT_TRUE(COMMPortForm->Visible());
  EXPECT_EQ(COMMPortForm->COMMText->Text(), "n/a");
  EXPECT_EQ(COMMPortForm->txtWaitAnsewer->Text(), "4");
  COMMPortForm->COMMText->SetText(pty.SlavePath());
  Click(COMMPortForm->BtnOk);
  EXPECT_TRUE(MainForm->PortOpen());
  EXPECT_EQ(MainForm->PanelText(2), AnsiString(pty.SlavePath()).substr(5));
}

}  // namespace

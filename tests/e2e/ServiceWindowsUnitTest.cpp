// The service windows against the unit simulator: the address window and the address change, the
// unit's clock read and set, the line monitor under line faults, the port window's settings.
#include "UnitFixture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumConv.h"
#include "windows/AdrBO.h"
#include "windows/COMMPortSet.h"
#include "windows/ChangeAdrBO.h"
#include "windows/RSMonitor.h"
#include "windows/SetDateTime.h"

namespace {

using namespace e2e;

class WindowsWithUnit : public ConsoleWithUnit {
 protected:
  int Count(const std::string& frame) const {
    const auto frames = Requests();
    return static_cast<int>(std::count(frames.begin(), frames.end(), frame));
  }
};

TEST_F(WindowsWithUnit, TheAddressWindowSetsTheAddressOfTheNextRequests) {
  Start({}, "1");
  MainForm->MMAdrBO->Click();
  SetAdrBOForm->AdrBOText->SetText("120");
  SetAdrBOForm->BtnOk->Click();
  EXPECT_EQ(MainForm->PanelText(4), "120");
  MainForm->mmCMD50GetStatusBO->Click();
  EXPECT_TRUE(RunUntil([&] { return Received(":783256\r\n"); }, kPatienceMs));
  // The unit is at 100: nobody answers 120.
  EXPECT_EQ(NextDialog(), "Истек интервал ожидания ответа от БО."_a);
  EXPECT_EQ(ReadSetting("AdrBO"), "120");
}

TEST_F(WindowsWithUnit, TheAddressChangeIsAnsweredFromTheNewAddressAndAdoptedOnlyWhenAsked) {
  for (bool adoption : {true, false}) {
    SCOPED_TRACE(adoption ? "adoption on" : "adoption off");
    Start({}, "1");
    MainForm->MMAutoDefineAdrBO->SetChecked(adoption);
    MainForm->MMChangeAdrBO->Click();
    ChangeAdrBOForm->txtNewAdr->SetText("120");
    ChangeAdrBOForm->btnWriteBOAdr->Click();
    EXPECT_EQ(NextDialog(), "Адрес БО изменен на 120"_a);
    EXPECT_TRUE(Received(":645278D2\r\n"));
    EXPECT_EQ(MainForm->PanelText(4), adoption ? "120" : "100");
    EXPECT_EQ(SetAdrBOForm->AdrBOText->Text(), adoption ? "120" : "100");
    // The next request: answered at the adopted address, unanswered at the old one.
    MainForm->MMBOInfo->Click();
    const AnsiString next = NextDialog();
    if (adoption) EXPECT_EQ(next.substr(0, 15), "Дата прошивки: "_a);
    else EXPECT_EQ(next, "Истек интервал ожидания ответа от БО."_a);
    StopAll();
    std::remove(Log().c_str());
    WriteSetting("AdrBO", "100");
  }
}

TEST_F(WindowsWithUnit, TheClockIsReadEverySecondWhileCheckedAndSetFromThePc) {
  const std::string state = dir_ + "/unit.state";
  {
    std::ofstream out(state);
    out << "# rk4t-unitsim state\nclock 2010-03-05 09:05:07\n";
  }
  Start({"--state", state});
  MainForm->MMDateTime->Click();
  // Within a second the unit's clock shows, then it runs on.
  ASSERT_TRUE(RunUntil([] { return SetDateTimeForm->TimeBO->Caption().find("2010") != AnsiString::npos; }, kPatienceMs));
  EXPECT_EQ(SetDateTimeForm->TimeBO->Caption().substr(0, 13), "5 Марта 2010 "_a);
  // No more than a read a second (a busy machine only makes them fewer), and they go on.
  RunFor(2200);
  EXPECT_LE(Count(":644E4E\r\n"), 5);
  EXPECT_TRUE(RunUntil([&] { return Count(":644E4E\r\n") >= 3; }, kPatienceMs));
  // "Синхронизировать" moves the unit's clock to the PC's.
  SetDateTimeForm->SetDateTime->Click();
  EXPECT_EQ(NextDialog(), "Синхронизация завершена"_a);
  const AnsiString year = IntToStr(YearOf(Now()));
  EXPECT_TRUE(RunUntil([&] { return SetDateTimeForm->TimeBO->Caption().find(year) != AnsiString::npos; }, kPatienceMs))
      << AnsiToUtf8(SetDateTimeForm->TimeBO->Caption());
  EXPECT_NE(ReadText(state).find("clock " + std::string(year)), std::string::npos) << ReadText(state);
  // Closed: no more reading, once the read under way has its answer.
  SetDateTimeForm->CloseBtn->Click();
  ASSERT_TRUE(RunUntil([] { return !MainForm->WaitAnsewerTimer->GetEnabled(); }, kPatienceMs));
  const int read = Count(":644E4E\r\n");
  RunFor(2200);
  EXPECT_EQ(Count(":644E4E\r\n"), read);
  EXPECT_TRUE(dialogs.size() == 1u) << AnsiToUtf8(dialogs.back().text);
}

TEST_F(WindowsWithUnit, TheLineMonitorShowsEveryByteAndFrameUnderLineFaults) {
  Start({"--noise", "5", "--bad-lrc-every", "2"}, "2");
  MainForm->MMRSMonitor->Click();
  DataRSForm->RSDataReciv->Click();
  MainForm->MMBOInfo->Click();
  EXPECT_EQ(NextDialog().substr(0, 15), "Дата прошивки: "_a);
  MainForm->MMBOInfo->Click();  // the second answer has a bad LRC
  EXPECT_EQ(NextDialog(), "Ответ БО поврежден (ошибка контрольной суммы)."_a);
  // What the byte memo holds, decoded, is what came: noise, then each frame the frame memo shows.
  std::string bytes;
  for (int i = 0; i < DataRSForm->LineRSMemo->Lines()->Count(); ++i)
    bytes += static_cast<char>(std::stoi(DataRSForm->LineRSMemo->Lines()->Get(i), nullptr, 16));
  ASSERT_EQ(DataRSForm->DataRS->Lines()->Count(), 2);
  std::size_t at = 0;
  for (int i = 0; i < 2; ++i) {
    const std::string frame = DataRSForm->DataRS->Lines()->Get(i) + "\r\n";
    const std::size_t found = bytes.find(frame, at);
    ASSERT_NE(found, std::string::npos) << frame;
    EXPECT_GE(found - at, 5u) << "the noise before the frame";
    at = found + frame.size();
  }
  EXPECT_EQ(at, bytes.size());
  EXPECT_EQ(DataRSForm->AdrBO->Text(), "100");
  EXPECT_EQ(DataRSForm->MsgNum->Text(), "81");
  DataRSForm->Close();
  EXPECT_EQ(MainForm->LineMonitorOn, 0);
}

TEST_F(WindowsWithUnit, ThePortWindowsOkWritesTheSettings) {
  Start({}, "4");
  harness::TUnitSimProcess second;
  second.Start({"--quiet", "--address", "100"});
  MainForm->MMTerminal->Click();
  COMMPortForm->COMMText->SetText(second.PtyPath());
  COMMPortForm->txtWaitAnsewer->SetText("12");
  COMMPortForm->TimeOutMesData->SetText("0");
  COMMPortForm->BtnOk->Click();
  const std::string file = ReadText(dir_ + "/current-user.settings");
  for (const std::string& line : {"CurrCOMM=sz:" + second.PtyPath(), std::string("AdrBO=sz:100"),
                                 std::string("WaitAnsewer=sz:12"), std::string("MainTableClearTimeOut=sz:0")})
    EXPECT_NE(file.find(line + "\n"), std::string::npos) << line << "\n" << file;
  // The console talks to the second unit now.
  MainForm->MMBOInfo->Click();
  EXPECT_EQ(NextDialog().substr(0, 15), "Дата прошивки: "_a);
  EXPECT_FALSE(Received(":64514B\r\n"));
  second.Stop();
}

}  // namespace

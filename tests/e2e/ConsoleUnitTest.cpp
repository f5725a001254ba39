// The console's main window against the unit simulator: every menu command, the line faults,
// address adoption, answers arriving while a report waits.
#include "UnitFixture.h"
#include "windows/SetDateTime.h"

namespace {

using namespace e2e;

TEST_F(ConsoleWithUnit, EveryCommandOfTheMenuReachesTheUnitAndItsAnswerIsShown) {
  Start({});
  EXPECT_EQ(MainForm->PanelText(2), PortPanelName(AnsiString(sim.PtyPath())));
  struct Case {
    TMenuItem* TMainForm::*item;
    const char* request;
    AnsiString shown;  // the dialog the answer opens, or "<none>"
  };
  const Case cases[] = {
      {&TMainForm::mmCMD50GetStatusBO, ":64326A\r\n", "<none>"},
      {&TMainForm::MMStopMes, ":64330069\r\n", kDoneText},
      {&TMainForm::MMStartMes, ":6433FF6A\r\n", kDoneText},
      {&TMainForm::MMActiveRegOn, ":644CFF51\r\n", kDoneText},
      {&TMainForm::MMActiveRegOff, ":644C0050\r\n", kDoneText},
      {&TMainForm::MMBOInfo, ":64514B\r\n", kInfoText},
      {&TMainForm::N721, ":644854\r\n", "<none>"},
      // The disabled submenu's commands, by their handlers: their answers carry no data the console reads.
      {&TMainForm::MMInitATM168, ":643C60\r\n", "<none>"},
      {&TMainForm::MMLoader168, ":643D5F\r\n", "<none>"},
      // Code 62 is also the connection table's write: its answer reports that, whatever asked for it.
      {&TMainForm::MMUARTOFF168, ":643E5E\r\n", "Таблица подключений успешно записана в БО"_a},
  };
  for (const Case& c : cases) {
    TMenuItem* item = MainForm->*c.item;
    const std::size_t seen = dialogs.size();
    item->Click();
    const int wait = c.shown == "<none>" ? 600 : 3000;
    EXPECT_EQ(NextDialog(wait), c.shown) << AnsiToUtf8(item->Caption());
    EXPECT_TRUE(RunUntil([&] { return Received(c.request); }, kPatienceMs)) << c.request;
    if (dialogs.size() > seen) {
      EXPECT_EQ(dialogs[seen].caption, "Сообщение системы"_a);
      EXPECT_EQ(dialogs[seen].kind, MsgKindInfo);
    }
    // The answer stopped the time-out.
    EXPECT_TRUE(RunUntil([] { return !MainForm->WaitAnsewerTimer->GetEnabled(); }, kPatienceMs)) << c.request;
  }
  // Nothing else was sent, in this order.
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.request);
  EXPECT_EQ(Requests(), expected);
}

TEST_F(ConsoleWithUnit, LineFaultsOfTheUnitAreSurvived) {
  struct Case {
    std::vector<std::string> options;
    AnsiString shown;  // what request 81 ends in
  };
  const Case cases[] = {
      {{"--noise", "7"}, kInfoText},
      {{"--split", "3:15"}, kInfoText},
      {{"--zero-byte"}, kInfoText},
      {{"--overlong-every", "1", "--overlong-length", "5000"}, kInfoText},
      {{"--reply-from", "99"}, kInfoText},  // not compared with the unit address, not adopted
      {{"--bad-lrc-every", "1"}, "Ответ БО поврежден (ошибка контрольной суммы)."_a},
      {{"--lower-case"}, "Ответ БО поврежден (недопустимые символы в кадре)."_a},
      {{"--silent", "81"}, kTimeoutText},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const auto& o : c.options) name += o + " ";
    SCOPED_TRACE(name);
    Start(c.options, "1");
    MainForm->MMBOInfo->Click();
    EXPECT_EQ(AnsiToUtf8(NextDialog()), AnsiToUtf8(c.shown));
    EXPECT_TRUE(Received(":64514B\r\n"));
    EXPECT_EQ(MainForm->PanelText(4), "100");
    // Nothing else is shown.
    RunFor(300);
    EXPECT_EQ(dialogs.size(), 1u);
    StopAll();
  }
}

TEST_F(ConsoleWithUnit, AShortAnswerIsDroppedWithoutATimeOut) {
  Start({"--short-by", "1"}, "1");
  MainForm->MMBOInfo->Click();
  EXPECT_TRUE(RunUntil([] { return !MainForm->WaitAnsewerTimer->GetEnabled(); }, kPatienceMs));
  EXPECT_EQ(NextDialog(1500), "<none>");
}

TEST_F(ConsoleWithUnit, TheAddressIsAdoptedFromAnAnswerAboveNinetyNineOnlyWhenAskedTo) {
  for (bool adoption : {false, true}) {
    SCOPED_TRACE(adoption ? "adoption on" : "adoption off");
    Start({"--reply-from", "120"});
    MainForm->MMAutoDefineAdrBO->SetChecked(adoption);
    MainForm->MMBOInfo->Click();
    EXPECT_EQ(NextDialog(), kInfoText);
    const AnsiString address = adoption ? "120" : "100";
    EXPECT_EQ(MainForm->PanelText(4), address);
    // The next request goes to that address.
    MainForm->mmCMD50GetStatusBO->Click();
    const std::string request = adoption ? ":783256\r\n" : ":64326A\r\n";
    EXPECT_TRUE(RunUntil([&] { return Received(request); }, kPatienceMs)) << request;
    // The settings file afterwards: the link, the adopted address, the time-outs stored at start.
    const std::string file = ReadText(dir_ + "/current-user.settings");
    EXPECT_NE(file.find("[ConfigRK4T_v004]"), std::string::npos) << file;
    for (const std::string& line : {"CurrCOMM=sz:" + sim.PtyPath(), "AdrBO=sz:" + std::string(address),
                                   std::string("WaitAnsewer=sz:30"), std::string("MainTableClearTimeOut=sz:60")})
      EXPECT_NE(file.find(line + "\n"), std::string::npos) << line << "\n" << file;
    StopAll();
    std::remove(Log().c_str());
    WriteSetting("AdrBO", "100");
  }
}

TEST_F(ConsoleWithUnit, AnswersArrivingWhileADialogWaitsAreHandledAfterIt) {
  // Active mode: the unit sends measurements by itself while the reports wait for OK.
  Start({"--active", "--active-period", "50"});
  MainForm->MMBOInfo->Click();
  MainForm->MMStartMes->Click();
  EXPECT_EQ(NextDialog(), kInfoText);
  EXPECT_EQ(NextDialog(), kDoneText);
  EXPECT_EQ(dialogs.size(), 2u);
  EXPECT_TRUE(RunUntil([] { return MainForm->RxFifo.Size() < 200u; }, kPatienceMs)) << "the queue is emptied again";
}

TEST_F(ConsoleWithUnit, AnswersThatCameInTimeRaiseNoTimeOutWhileAReportWaits) {
  Start({}, "2");
  // The clock window reads the unit's clock every second; the unit's information waits for OK
  // until the unit has answered five of those requests, more than two time-outs' worth.
  auto clockAnswers = [this] {
    const auto frames = Answers();
    return std::count_if(frames.begin(), frames.end(), [](const harness::TRxFrame& f) { return f.Code() == 78; });
  };
  MainForm->MMDateTime->Click();
  const auto before = clockAnswers();
  holdWhile[kInfoText] = [&] { return clockAnswers() < before + 5; };
  MainForm->MMBOInfo->Click();
  EXPECT_EQ(NextDialog(), kInfoText);
  ASSERT_TRUE(RunUntil([&] { return clockAnswers() >= before + 5 && !OpenDialog(); }, kPatienceMs));
  // No time-out came between, and the answers that waited were handled after the report.
  for (const TDialogSeen& d : dialogs) EXPECT_NE(d.text, kTimeoutText);
  EXPECT_EQ(dialogs.size(), 1u);
  const AnsiString shown = SetDateTimeForm->TimeBO->Caption();
  EXPECT_EQ(shown.find('_'), AnsiString::npos) << AnsiToUtf8(shown);
  EXPECT_NE(shown.find(" 20"), AnsiString::npos) << AnsiToUtf8(shown);
}

}  // namespace

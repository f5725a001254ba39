// The answer time-out against dialogs on the manual clock: an answer that came in time stops it
// whatever dialog waits, and whoever opened it; the answers are handled once the dialog is closed.
#include <filesystem>

#include "ConsoleFixture.h"
#include "platform/serial/CommApi.h"
#include "windows/ConstBO.h"
#include "windows/ConstMemoryDump.h"
#include "windows/RelaySettings.h"
#include "windows/SensorConstCache.h"
#include "windows/ServiceFiles.h"
#include "windows/ServiceFolders.h"
#include "windows/SetDateTime.h"

namespace {

std::string Frame(Byte code, std::vector<Byte> data = {}) {
  std::vector<Byte> raw{100, code};
  raw.insert(raw.end(), data.begin(), data.end());
  raw.push_back(FrameLrc(raw.data(), raw.size()));
  return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
}

class AnswerTimeOut : public ConsoleTest {
 protected:
  // The unit's end: every request the console wrote since the last call is answered at once,
  // all but 81, which the unit leaves unanswered. Each answer is on the console's port when this
  // returns.
  void Serve() {
    pending_ += pty.Drain(0);
    for (std::size_t end; (end = pending_.find("\r\n")) != std::string::npos; pending_.erase(0, end + 2)) {
      const std::string request = pending_.substr(0, end);
      if (request.size() < 5 || request[0] != ':') continue;
      const Byte code = static_cast<Byte>(std::stoi(request.substr(3, 2), nullptr, 16));
      std::string answer;
      if (code == CMD52GetMesChannel) {
        // No signal from the polled sensor on channel 1.
        answer = Frame(code, {static_cast<Byte>(std::stoi(request.substr(5, 2), nullptr, 16)), 1, 0});
      } else if (code == CMD78GetTimeBO) {
        answer = Frame(code, {7, 5, 9, 5, 3, 10});
      } else if (code != CMD81GetBOInfo) {
        answer = Frame(code);
      }
      if (answer.empty()) continue;
      pty.WriteMaster(answer);
      ++answered;
      CommPortOf(MainForm->CommHandle)->WaitReadable(1000);
    }
  }
  // The script of the dialog that opens next: while it waits the unit serves for InDialog ticks of
  // 10 ms, then its first button ("OK", or "Нет" for a question) is pressed, then the unit serves
  // After ticks more. What was seen goes to the members below; a dialog left open at the end
  // (a time-out) is recorded and closed.
  void ServeAroundTheNextDialog(int InDialog, int After) {
    WhenDialogShown([this](TMessagesForm* d) {
      shown = d ? d->MsgText->Caption() : AnsiString("<no dialog>");
      answeredBefore = answered;
    });
    for (int i = 0; i < InDialog; ++i) Then([this] { Serve(); });
    Then([this] {
      answeredInDialog = answered - answeredBefore;
      waitingAtTheEnd = WaitingMessageDialogs().size();
      if (TMessagesForm* d = OpenDialog()) {
        lastShown = d->MsgText->Caption();
        Press(d->BtnOk->Visible() ? d->BtnOk : yesToTheQuestion ? d->BtnYes : d->BtnNo);
      }
    });
    for (int i = 0; i < After; ++i) Then([this] { Serve(); });
    Then([this] {
      openAfter = WaitingMessageDialogs().size();
      CloseTheRest();
    });
  }
  // Presses the newest dialog's first button, a tick apart, until none waits; then the script is
  // done.
  void CloseTheRest() {
    TMessagesForm* d = OpenDialog();
    if (!d) {
      done = true;
      return;
    }
    afterText = d->MsgText->Caption();
    Press(d->BtnOk->Visible() ? d->BtnOk : d->BtnNo);
    Then([this] { CloseTheRest(); });
  }
  // Runs the clock until the script is done.
  void RunScript() {
    for (int i = 0; i < 100 && !done; ++i) Advance(1000);
    ASSERT_TRUE(done);
  }
  void Poll(std::initializer_list<int> sensors) {
    int k = 0;
    for (int s : sensors) SensorConstCache.SetInt(kPollTableFirstCell + k++, s);
    for (; k < 8; ++k) SensorConstCache.SetInt(kPollTableFirstCell + k, 0);
    MainForm->MMQerryReg->Click();
  }

  std::string pending_;
  int answered = 0, answeredBefore = 0, answeredInDialog = 0;
  AnsiString shown, lastShown, afterText;
  std::size_t waitingAtTheEnd = 0, openAfter = 0;
  bool done = false;
  bool yesToTheQuestion = false;  // the dialog waited on is answered "Да" if it asks
};

TEST_F(AnswerTimeOut, AnswersThatCameInTimeRaiseNoTimeOutWhateverDialogWaits) {
  struct Case {
    const char* name;
    bool polling;                // else the clock window reads the unit's clock
    std::function<void()> open;  // what opens the dialog
    const char* text;            // the dialog's text
    bool yes = false;            // answered "Да"
  };
  const Case cases[] = {
      {"a report of an answer, polling", true, [this] { FromUnit(Frame(CMD51StartStopMes)); },
       "Команда выполнена"},
      {"a report of the clock window's answer, the clock read every second", false,
       [this] { FromUnit(Frame(CMD77SetTimeBO)); }, "Синхронизация завершена"},
      {"a window's question, polling", true, [] { ConstBOForm->WriteTableConnection->Click(); },
       "Записать таблицу в БО?"},
      {"the time-out's own message, the clock read every second", false,
       [] { MainForm->MMBOInfo->Click(); }, "Истек интервал ожидания ответа от БО."},
      {"the relay window's question of its missing file, polling", true,
       [] {
         WriteMissingServiceFiles();
         std::filesystem::remove(OsPath(UnitConstFilePath(kRelaySettingsFile)));
         MainForm->MMRelaySettings->Click();
       },
       "Файл настроек RelaySettings.tbl не найден. Загрузить значения по умолчанию?", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOnPty({{"WaitAnsewer", "1"}});
    if (c.polling) Poll({5, 7});
    else MainForm->MMDateTime->Click();
    // 10 s of the clock with the dialog open, ten time-outs' worth; then 5 s more.
    yesToTheQuestion = c.yes;
    ServeAroundTheNextDialog(1000, 500);
    c.open();
    RunScript();
    EXPECT_EQ(AnsiToUtf8(shown), c.text);
    EXPECT_GE(answeredInDialog, 2) << "the unit was asked and answered meanwhile";
    EXPECT_EQ(waitingAtTheEnd, 1u) << AnsiToUtf8(lastShown);
    EXPECT_EQ(lastShown, shown);
    EXPECT_EQ(openAfter, 0u) << AnsiToUtf8(afterText);
    // What came meanwhile was handled once the dialog closed.
    if (c.polling)
      EXPECT_EQ(MainForm->SmallTableInfo->Cells(11, 1).substr(0, 12), "нет сигнала "_a);
    else
      EXPECT_EQ(SetDateTimeForm->TimeBO->Caption(), "5 Марта 2010  09:05:07"_a);
    StopScript();
    FreeConsoleForms();
    pending_.clear();
    done = false;
  }
}

TEST_F(AnswerTimeOut, ATransferWaitsForADialogAndGoesOnAfterIt) {
  StartOnPty({{"WaitAnsewer", "1"}});
  Poll({5});  // polls go on meanwhile and are answered in time
  frmConstMemoryDump->ImageRead = true;
  frmConstMemoryDump->AdvGlowButton1Click(nullptr);
  // The unit answers the first blocks; then a report arrives and waits with the write's answer.
  for (int i = 0; i < 3; ++i) {
    Serve();
    Advance(20);
  }
  EXPECT_EQ(frmConstMemoryDump->DumpOffset, 3 * kDumpBlockSize);
  ServeAroundTheNextDialog(1000, 2 * kDumpBlocks);
  pty.WriteMaster(Frame(CMD76ActiveRegOnOff));
  RunScript();
  EXPECT_EQ(AnsiToUtf8(shown), "Команда выполнена");
  EXPECT_GE(answeredInDialog, 3) << "block 4 and the polls";
  EXPECT_EQ(waitingAtTheEnd, 1u) << AnsiToUtf8(lastShown);
  EXPECT_EQ(openAfter, 0u) << AnsiToUtf8(afterText);
  // Block 4 was answered in time, and the write went on to its end after the report.
  EXPECT_EQ(frmConstMemoryDump->DumpOffset, kDumpImageSize);
  EXPECT_EQ(frmConstMemoryDump->Sequence, TfrmConstMemoryDump::sqNone);
}

}  // namespace

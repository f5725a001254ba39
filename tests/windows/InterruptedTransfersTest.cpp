// Writes and reads of the service windows whose answer does not come: the message names why (the
// unit silent, its answer damaged, the port gone) and what the transfer left on the unit and in
// the window; a damaged frame before the request is not blamed, and a good answer after a damaged
// one goes through.
#include "WindowsFixture.h"
#include "windows/ConstBO.h"
#include "windows/RelaySettings.h"
#include "windows/ServiceFiles.h"
#include "windows/SetDateTime.h"
#include "windows/WriteReadSensorConst.h"

namespace {

class InterruptedTransfers : public WindowsTest {
 protected:
  // The console on the line with every service file in place and the windows that write open.
  void Open() {
    // The files are written before the windows open, because a load that misses its file puts a
    // question. The wait of 1 set here is the one the tests let run out with Advance(1000).
    StartOnPty({{"WaitAnsewer", "1"}});
    WriteMissingServiceFiles();
    MainForm->MMConnstBO->Click();
    MainForm->MMRelaySettings->Click();
    MainForm->MMConstSens->Click();
    Pump();
    ASSERT_TRUE(ConstBOForm->Visible() && RelaySettingsForm->Visible() && SensorConstForm->Visible());
    // Messages and bytes from the start are dropped here, so what a test later gets from Shown()
    // and Sent() comes from its own clicks.
    messages.clear();
    Sent();
  }
  // The message of a time-out or a lost port, in UTF-8.
  std::string NextShown() {
    const std::vector<AnsiString> shown = Shown();
    // Any count but one gives a text such as "<0 messages>", which equals no expected message, so
    // the comparison fails and prints the count.
    return shown.size() == 1 ? AnsiToUtf8(shown[0]) : "<" + std::to_string(shown.size()) + " messages>";
  }
  static std::string BadLrc(std::string frame) {
    // A frame ends with two LRC digits, CR and LF, so size() - 3 is the last LRC digit. A 0
    // becomes 1 and anything else becomes 0, so the digit does change: ":643E5E" turns into
    // ":643E50".
    frame[frame.size() - 3] = frame[frame.size() - 3] == '0' ? '1' : '0';
    return frame;
  }
};

// Ends with a line break because the fate of the transfer follows it; a time-out with nothing to
// add shows the bare sentence.
const char kSilent[] = "Истек интервал ожидания ответа от БО.\n";

TEST_F(InterruptedTransfers, AWriteWithoutAnswerIsNamedAsNotConfirmed) {
  Open();
  struct Case {
    const char* name;
    std::function<void()> write;
    const char* told;
  };
  const Case cases[] = {
      {"connection table", [] { ConstBOForm->WriteTableConnection->Click(); },
       "Запись таблицы подключений в БО не подтверждена.\n"
       "Таблица подключений в БО могла остаться прежней, ее нужно записать заново."},
      {"main constants (the mode word among them)", [] { ConstBOForm->WriteConstBO->Click(); },
       "Запись основных констант в БО не подтверждена.\n"
       "Константы в БО могли остаться прежними, их нужно записать заново."},
      {"relay outputs", [] { RelaySettingsForm->btnWriteRelaySettings->Click(); },
       "Запись настроек выходов РЕЛЕ в БО не подтверждена.\n"
       "Настройки в БО могли остаться прежними, их нужно записать заново."},
      {"channel constants", [] { SensorConstForm->BtnWriteConstChannel1->Click(); },
       "Запись констант канала (датчик 1) в БО не подтверждена.\n"
       "Константы канала в БО могли остаться прежними, их нужно записать заново."},
      {"sensor constants", [] { SensorConstForm->WriteConstSens1Btn->Click(); },
       "Запись констант датчика (датчик 1) в БО не подтверждена.\n"
       "Константы датчика в БО могли остаться прежними, их нужно записать заново."},
      {"clock", [] { SetDateTimeForm->SetDateTimeClick(nullptr); },
       "Установка часов БО не подтверждена.\nЧасы БО могли остаться прежними, их нужно синхронизировать заново."},
      {"address", [] {
         ChangeAdrBOForm->txtNewAdr->SetText("120");
         ChangeAdrBOForm->btnWriteBOAdrClick(nullptr);
       },
       "Смена адреса БО на 120 не подтверждена.\nБО может отвечать как по прежнему адресу, так и по адресу 120."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers = {MsgResultYes};
    c.write();
    Pump();
    Shown();  // the question
    // Shows that the request went out, so the time-out below belongs to a write that really
    // started.
    EXPECT_NE(Sent(), "");
    Advance(1000);
    EXPECT_EQ(NextShown(), std::string(kSilent) + c.told);
    // Told once: the next time-out has nothing more to say of it.
    MainForm->mmCMD50GetStatusBO->Click();
    Advance(1000);
    EXPECT_EQ(NextShown(), "Истек интервал ожидания ответа от БО.");
    // Drops the status request; otherwise its bytes would satisfy the next round's check that the
    // write was sent.
    Sent();
  }
}

TEST_F(InterruptedTransfers, TheMessageNamesADamagedAnswerByWhatWasWrongWithIt) {
  Open();
  // The bytes are 0x64 and 0x3E; their sum is 0xA2 and its two's complement 0x5E is the LRC, so
  // the frame reads ":643E5E" with CR and LF.
  const std::string answer = Frame({100, 62});
  std::string odd = answer;
  // Removes the 3 and leaves ":64E5E", five digits that cannot pair up into bytes.
  odd.erase(3, 1);
  struct Case {
    const char* name;
    std::string before;  // on the line before the request
    std::string after;   // in answer to it
    const char* cause;   // the message's first line; empty: none, the write confirmed
  };
  const Case cases[] = {
      {"silence", "", "", "Истек интервал ожидания ответа от БО."},
      {"wrong LRC", "", BadLrc(answer), "Ответ БО поврежден (ошибка контрольной суммы)."},
      {"lower-case digits", "", ":643e5e\r\n", "Ответ БО поврежден (недопустимые символы в кадре)."},
      {"odd digits", "", odd, "Ответ БО поврежден (недопустимые символы в кадре)."},
      {"a frame that does not end", "", ":" + std::string(1100, '0') + "\r\n", "Ответ БО поврежден (кадр не закончен)."},
      {"a damaged frame before the request", BadLrc(Frame({100, 52, 5, 1, 0})), "", "Истек интервал ожидания ответа от БО."},
      {"a damaged answer, then a good one", "", BadLrc(answer) + answer, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This frame comes before the write is clicked, so the later time-out must report silence and
    // not this damage.
    if (!c.before.empty()) FromUnit(c.before);
    answers = {MsgResultYes};
    ConstBOForm->WriteTableConnection->Click();
    Pump();
    Shown();
    EXPECT_NE(Sent(), "");
    if (!c.after.empty()) FromUnit(c.after);
    // One wait serves all cases: a good answer is handled within it, and without one the time-out
    // falls due.
    Advance(1000);
    if (*c.cause)
      EXPECT_EQ(NextShown(), std::string(c.cause) +
                                 "\nЗапись таблицы подключений в БО не подтверждена.\n"
                                 "Таблица подключений в БО могла остаться прежней, ее нужно записать заново.");
    else
      EXPECT_EQ(NextShown(), "Таблица подключений успешно записана в БО");
  }
}

TEST_F(InterruptedTransfers, AReadWithoutAnswerLeavesTheWindowAsItWas) {
  Open();
  // A mark put in the grid by hand: finding it at the end shows that the broken read neither
  // cleared nor refilled the table.
  ConstBOForm->TableConnection->SetCells(1, 3, "33");
  answers = {MsgResultYes};
  ConstBOForm->ReadTableConnection->Click();
  SensorConstForm->BtnReadConstChannel1->Click();
  Pump();
  Shown();
  // One wait ends both reads, and NextShown() accepts just one message, which lists them in the
  // order of the clicks.
  Advance(1000);
  EXPECT_EQ(NextShown(), std::string(kSilent) +
                             "Чтение таблицы подключений из БО прервано: таблица в окне не изменена.\n"
                             "Чтение констант канала (датчик 1) из БО прервано: константы в окне не изменены.");
  EXPECT_EQ(ConstBOForm->TableConnection->Cells(1, 3), "33");
}

TEST_F(InterruptedTransfers, APortLostMidWriteNamesThePortAndTheWriteAndNoTimeOutFollows) {
  Open();
  answers = {MsgResultYes};
  RelaySettingsForm->btnWriteRelaySettings->Click();
  Pump();
  Shown();
  EXPECT_NE(Sent(), "");
  pty.HangUp();
  // Goes on in steps of 10, up to 1000 in all, and stops at the first message. The Shown() above
  // has to empty messages first, or the loop would not run at all.
  for (int i = 0; i < 100 && messages.empty(); ++i) Advance(10);
  const std::string told = NextShown();
  EXPECT_EQ(told.substr(0, told.find('\n')), "Связь с портом " + pty.SlavePath() + " потеряна.");
  EXPECT_NE(told.find("\nЗапись настроек выходов РЕЛЕ в БО не подтверждена.\n"
                      "Настройки в БО могли остаться прежними, их нужно записать заново."),
            std::string::npos)
      << told;
  // Three times the wait: losing the port must also end the pending write, or its time-out would
  // tell of it a second time.
  Advance(3000);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace

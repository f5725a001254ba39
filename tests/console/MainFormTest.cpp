// The main window's link on the manual clock, with the unit's end of a pseudo-terminal: start-up,
// requests, answers, the time-out, the indicators, address adoption and a vanishing port.
#include <cstdio>
#include <filesystem>

#include <fstream>
#include <functional>

#include "ConsoleFixture.h"
#include "platform/rtl/Exceptions.h"
#include "windows/GetArcData.h"

namespace {

std::string Frame(Byte address, Byte code, std::initializer_list<Byte> data = {}) {
  std::vector<Byte> raw{address, code};
  raw.insert(raw.end(), data);
  raw.push_back(FrameLrc(raw.data(), raw.size()));
  return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
}

// Answer 81 with date 5.3.10, version 7 and the given ID.
std::string InfoAnswer(Byte address, const std::string& id, int dataBytes = 23) {
  std::vector<Byte> raw{address, 81, 5, 3, 10, 7};
  for (int i = 0; i < 19; ++i) raw.push_back(i < static_cast<int>(id.size()) ? static_cast<Byte>(id[i]) : 0);
  raw.resize(static_cast<std::size_t>(dataBytes) + 2);
  raw.push_back(FrameLrc(raw.data(), raw.size()));
  return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
}

class MainWindow : public ConsoleTest {};

TEST_F(MainWindow, StartsWithTheFormsSettingsAndOpensThePortASecondLater) {
  StartConsole({{"CurrCOMM", AnsiString(pty.SlavePath())}, {"AdrBO", "100"}});
  EXPECT_EQ(MainForm->Caption(), "Настройка и отладка системы РК-4Т"_a);
  EXPECT_EQ(MainForm->LastFormWidth, 875);
  EXPECT_EQ(MainForm->LastFormHeight, 684);
  EXPECT_EQ(MainForm->PanelText(4), "100");
  EXPECT_EQ(MainForm->PanelText(1), "Терминал"_a);
  EXPECT_EQ(MainForm->PanelText(9), "Ошибка CRC"_a);
  EXPECT_EQ(MainForm->StatusBar1->Panels()->Count(), 12);
  // The time-outs were missing: their defaults are used and stored.
  EXPECT_EQ(MainForm->WaitAnsewerTimer->GetInterval(), 4000u);
  EXPECT_EQ(ReadSetting("WaitAnsewer"), "4");
  EXPECT_EQ(ReadSetting("MainTableClearTimeOut"), "60");
  EXPECT_FALSE(MainForm->PortOpen());
  Advance(500);
  EXPECT_EQ(MainForm->GetWindowState(), wsMaximized);
  EXPECT_FALSE(MainForm->PortOpen());
  Advance(500);
  EXPECT_TRUE(MainForm->PortOpen());
  EXPECT_TRUE(MainForm->RSTimer->GetEnabled());
  EXPECT_TRUE(MainForm->GetRSListTimer->GetEnabled());
  EXPECT_EQ(MainForm->PanelText(2), AnsiString(pty.SlavePath()).substr(5)) << "pts/N";
  EXPECT_EQ(MainForm->PortHint(), AnsiString(pty.SlavePath()));
  EXPECT_EQ(ReadSetting("CurrCOMM"), AnsiString(pty.SlavePath()));
  EXPECT_FALSE(MainForm->CheckRSConnectOnStartProg->GetEnabled());
  EXPECT_FALSE(MainForm->RestoreTimer->GetEnabled());
}

// The port panel is 50 pixels wide: it names the device the port is, the hint over it the whole name.
TEST_F(MainWindow, ThePortPanelNamesItsDeviceAndItsHintTheWholeName) {
  const std::string dir = ::testing::TempDir() + "rk4t-port-names";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/serial/by-id");
  const std::string link = dir + "/serial/by-id/usb-Adapter_Serial_A1B2-if00-port0";
  std::filesystem::create_symlink(pty.SlavePath(), link);
  const std::string slave = pty.SlavePath();
  struct Case {
    AnsiString name, shown;
  } cases[] = {
      {"COM1", "COM1"},
      {"com3", "com3"},
      {"/dev/ttyUSB0", "ttyUSB0"},
      {AnsiString(slave), AnsiString(slave.substr(5))},
      {AnsiString(link), AnsiString(slave.substr(5))},
      {AnsiString(dir + "/plain-file"), "plain-file"},
  };
  for (const Case& c : cases) EXPECT_EQ(PortPanelName(c.name), c.shown) << c.name;

  StartConsole({{"CurrCOMM", AnsiString(link)}, {"AdrBO", "100"}});
  Advance(1000);
  ASSERT_TRUE(MainForm->PortOpen());
  EXPECT_EQ(MainForm->PanelText(2), AnsiString(slave.substr(5)));
  // The hint is the whole name over the port panel and nothing over the others.
  TAdvOfficeStatusBar* bar = MainForm->StatusBar1;
  const TRect port = bar->GetPanelRect(2);
  bar->Perform(WM_MOUSEMOVE, 0, MAKELPARAM((port.left + port.right) / 2, 5));
  EXPECT_EQ(bar->GetHint(), AnsiString(link));
  EXPECT_TRUE(bar->GetShowHint());
  bar->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(bar->GetHint(), "");
  std::filesystem::remove_all(dir);
}

// The pointer rests over the port panel while the port opens a second after start: the hint
// comes without the pointer leaving the panel, and goes when the port does.
TEST_F(MainWindow, ThePortPanelsHintComesWhenThePortOpensUnderThePointer) {
  const std::string slave = pty.SlavePath();
  StartConsole({{"CurrCOMM", AnsiString(slave)}, {"AdrBO", "100"}});
  Advance(500);  // maximised
  TAdvOfficeStatusBar* bar = MainForm->StatusBar1;
  const TRect panel = bar->GetPanelRect(2);
  const TPoint over = bar->ClientToScreen(TPoint((panel.left + panel.right) / 2, bar->Height() / 2));
  auto hint = [this] { return app->HintWindow() && app->HintWindow()->Showing() ? app->HintWindow()->GetText() : AnsiString(); };
  MoveTo(POINT(over.x, over.y));
  Advance(100);
  MoveTo(POINT(over.x + 2, over.y));
  Advance(600);
  EXPECT_EQ(hint(), "") << "no port yet";
  Advance(400);  // the port opens
  ASSERT_TRUE(MainForm->PortOpen());
  TApplication::HintIdleHook();  // the program's loop looks at the pointer when it is idle
  Advance(600);
  EXPECT_EQ(hint(), AnsiString(slave)) << "without a move";
  // A move within the panel keeps it.
  MoveTo(POINT(over.x - 2, over.y));
  Advance(100);
  EXPECT_EQ(hint(), AnsiString(slave));
  // The port goes away under the pointer: so does the hint.
  MainForm->ShowPortName("n/a");
  Pump();
  EXPECT_EQ(hint(), "");
}

// A settings folder the console cannot write (a file stands where it should be): the window
// comes with the defaults in memory and one warning naming the file and why, then the start goes
// on as usual (the port question); later writes that fail say nothing more.
TEST_F(MainWindow, WithASettingsFileThatCannotBeWrittenTheWindowComesWithOneWarning) {
  std::ofstream(dir_ + "/blocked") << "x";
  const std::string folder = dir_ + "/blocked/rk4t-console";
  rtl::settings::SetSettingsFolder(folder);
  std::vector<TSeen> seen;
  AnswerNextDialog(seen);
  AnswerNextDialog(seen, "BtnNo");
  StartConsole();
  Advance(1000);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, DialogText("Файл настроек "_a + Utf8ToAnsi(folder) +
                                      "/current-user.settings не удается записать: путь к папке занят файлом.\n"
                                      "Настройки действуют до выхода из программы, но не сохраняются."_a));
  EXPECT_EQ(seen[0].caption, "Сообщение системы"_a);
  EXPECT_EQ(seen[1].text, "СОМ порт не выбран. Выбрать?"_a);
  EXPECT_TRUE(shownErrors.empty());
  EXPECT_EQ(MainForm->WaitAnsewerTimer->GetInterval(), 4000u);
  EXPECT_EQ(ReadSetting("MainTableClearTimeOut"), "60");
  EXPECT_EQ(ReadSetting("CurrCOMM"), "n/a");
  // A later write that fails (the address, as its window stores it) is kept without a second warning.
  WriteSetting("AdrBO", "101");
  Advance(100);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(ReadSetting("AdrBO"), "101");
}

// A settings file as an editor saves it ("UTF-8 with BOM", a blank typed after the address) with one
// value typed in Windows-1251: the port and the address are used, only that value is kept aside, and
// the window says so in Russian.
TEST_F(MainWindow, ASettingsValueThatDoesNotReadIsToldInTheWindowAndTheRestIsUsed) {
  const std::string file = dir_ + "/current-user.settings";
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBFrk4t-settings 1\n[]\n[ConfigRK4T_v004]\nCurrCOMM=sz:"
                                        << pty.SlavePath()
                                        << "\nAdrBO=sz:100 \nMainTableClearTimeOut=sz:60\nWaitAnsewer=sz:4\n"
                                           "Place=sz:\xD0\xE5\xE7\xE5\xF0\xE2\xF3\xE0\xF0 1\n";
  WatchSettingsProblems();
  std::vector<TSeen> seen;
  AnswerNextDialog(seen);
  StartConsole();
  Advance(1000);
  rtl::settings::SetProblemHandler(nullptr);
  std::string aside;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) aside = e.path().string();
  ASSERT_FALSE(aside.empty());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, DialogText("В файле настроек "_a + Utf8ToAnsi(file) +
                                      " не читается строка 8 (значение Place): она перенесена в файл "_a +
                                      Utf8ToAnsi(aside) + ", остальные настройки прочитаны."_a));
  EXPECT_EQ(seen[0].caption, "Сообщение системы"_a);
  EXPECT_TRUE(MainForm->PortOpen());
  EXPECT_EQ(MainForm->PanelText(4), "100");
  EXPECT_NE(ReadFileBytes(Utf8ToAnsi(aside)).find("Place=sz:\xD0\xE5\xE7"), std::string::npos);
}

TEST_F(MainWindow, APortThatCannotBeOpenedIsReportedWithItsReason) {
  struct Case {
    AnsiString stored;  // "CurrCOMM"
    const char* reason;
  };
  const Case cases[] = {{"N/A", "Устройство N/A не найдено."},
                        {"/dev/rk4t-no-such-port", "Устройство /dev/rk4t-no-such-port не найдено."},
                        {"COM3", "/dev/ttyS2"}};
  for (const Case& c : cases) {
    std::vector<TSeen> seen;
    AnswerNextDialog(seen);
    StartConsole({{"CurrCOMM", c.stored}, {"AdrBO", "100"}, {"WaitAnsewer", "4"}});
    Advance(1000);
    ASSERT_EQ(seen.size(), 1u) << c.stored;
    EXPECT_EQ(seen[0].text.substr(0, 11), "Порт занят\n"_a) << c.stored;
    EXPECT_NE(seen[0].text.find(Utf8ToAnsi(c.reason)), AnsiString::npos) << AnsiToUtf8(seen[0].text);
    EXPECT_EQ(seen[0].caption, "Сообщение системы"_a);
    EXPECT_EQ(MainForm->PanelText(2), "n/a");
    // The engineer's name stays for the next start.
    EXPECT_EQ(ReadSetting("CurrCOMM"), c.stored);
    EXPECT_FALSE(MainForm->RSTimer->GetEnabled());
    EXPECT_FALSE(MainForm->GetRSListTimer->GetEnabled());
    FreeConsoleForms();
  }
}

TEST_F(MainWindow, HostileSettingsFilesAreSetAsideOrCutToWhatIsShown) {
  struct Case {
    const char* what;
    std::string before, filler, after;  // the file: before, filler x 100 MB (or given), after
    std::size_t fill;
    bool setAside;
  };
  const std::string head = "rk4t-settings 1\n[ConfigRK4T_v004]\n";
  const std::size_t mb100 = std::size_t{100} << 20;
  const Case cases[] = {
      {"AdrBO of 100 MB", head + "AdrBO=sz:", "1", "\n", mb100, true},
      {"CurrCOMM of 100 MB", head + "AdrBO=sz:100\nCurrCOMM=sz:", "/", "\n", mb100, true},
      {"WaitAnsewer of 100 MB", head + "WaitAnsewer=sz:", "9", "\n", mb100, true},
      {"MainTableClearTimeOut of 100 MB", head + "MainTableClearTimeOut=sz:", "9", "\n", mb100, true},
      {"a key name of 100 MB", head + "[", "K", "]\n", mb100, true},
      {"a comment of 100 MB", head + "#", "c", "\nAdrBO=sz:100\n", mb100, true},
      // Within the store's lines: what is shown is cut, what is stored stays.
      {"AdrBO and CurrCOMM of 60,000 characters", head + "AdrBO=sz:" + std::string(60000, '7') + "\nCurrCOMM=sz:",
       "x", "\n", 60000, false},
  };
  for (const Case& c : cases) {
    {
      std::ofstream out(dir_ + "/current-user.settings", std::ios::binary | std::ios::trunc);
      out << c.before;
      const std::string chunk(1 << 20, c.filler[0]);
      for (std::size_t left = c.fill; left > 0; left -= std::min(left, chunk.size()))
        out.write(chunk.data(), static_cast<std::streamsize>(std::min(left, chunk.size())));
      out << c.after;
    }
    std::vector<TSeen> seen;
    AnswerNextDialog(seen, c.setAside ? "BtnNo" : nullptr);  // "Нет" to the port question
    StartConsole();
    Advance(1000);
    ASSERT_EQ(seen.size(), 1u) << c.what;
    // Panel 4 and the dialog show a line no wider than the screen.
    EXPECT_LE(MainForm->PanelText(4).size(), 201u) << c.what;
    EXPECT_LE(seen[0].text.size(), 30u * 162u) << c.what;
    EXPECT_LT(MessagesForm->Width(), 1400) << c.what;
    if (c.setAside) {
      // Set aside: the console starts on its defaults and asks for a port.
      EXPECT_EQ(seen[0].text, "СОМ порт не выбран. Выбрать?"_a) << c.what;
      EXPECT_EQ(MainForm->WaitAnsewerTimer->GetInterval(), 4000u) << c.what;
      bool kept = false;
      for (const auto& e : std::filesystem::directory_iterator(dir_))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
          kept = std::filesystem::file_size(e.path()) == c.before.size() + c.fill + c.after.size();
          std::filesystem::remove(e.path());
        }
      EXPECT_TRUE(kept) << c.what;
    } else {
      EXPECT_EQ(seen[0].text.substr(0, 11), "Порт занят\n"_a) << c.what;
      EXPECT_EQ(MainForm->PanelText(4), AnsiString(200, '7') + "\x85");
      EXPECT_EQ(ReadSetting("CurrCOMM"), AnsiString(60000, 'x'));  // the name stays as stored
    }
    FreeConsoleForms();
    std::filesystem::remove(dir_ + "/current-user.settings");
  }
}

TEST_F(MainWindow, NoPortAsksForOneAndNoLeavesTheLinkDown) {
  std::vector<TSeen> seen;
  AnswerNextDialog(seen, "BtnNo");
  StartConsole({{"AdrBO", "100"}});  // "CurrCOMM" missing: "n/a"
  Advance(1000);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "СОМ порт не выбран. Выбрать?"_a);
  EXPECT_EQ(seen[0].caption, "Диалог системы"_a);
  EXPECT_EQ(MainForm->PanelText(2), "n/a");
  EXPECT_EQ(ReadSetting("CurrCOMM"), "n/a");
  EXPECT_FALSE(MainForm->RSTimer->GetEnabled());
}

TEST_F(MainWindow, EveryCommandOfTheMenuSendsItsExactFrame) {
  StartOnPty();
  struct Case {
    TMenuItem* item;
    const char* frame;
  };
  const Case cases[] = {{MainForm->mmCMD50GetStatusBO, ":64326A\r\n"}, {MainForm->MMStartMes, ":6433FF6A\r\n"},
                        {MainForm->MMStopMes, ":64330069\r\n"},        {MainForm->MMActiveRegOn, ":644CFF51\r\n"},
                        {MainForm->MMActiveRegOff, ":644C0050\r\n"},   {MainForm->MMBOInfo, ":64514B\r\n"},
                        {MainForm->N721, ":644854\r\n"},               {MainForm->MMInitATM168, ":643C60\r\n"},
                        {MainForm->MMLoader168, ":643D5F\r\n"},        {MainForm->MMUARTOFF168, ":643E5E\r\n"}};
  for (const Case& c : cases) {
    c.item->Click();
    EXPECT_EQ(Sent(), c.frame) << AnsiToUtf8(c.item->Caption());
    // Every send blinks TX for 100 ms.
    EXPECT_EQ(MainForm->TXBar->GetPosition(), 10);
    Advance(100);
    EXPECT_EQ(MainForm->TXBar->GetPosition(), 0);
    EXPECT_FALSE(MainForm->TXBarTimer->GetEnabled());
  }
  // The address byte is panel 4's number, at its bounds too.
  for (const auto& [panel, frame] : {std::pair{"0", ":0051AF\r\n"}, std::pair{"255", ":FF51B0\r\n"}}) {
    MainForm->SetPanelText(4, panel);
    MainForm->MMBOInfo->Click();
    EXPECT_EQ(Sent(), frame);
  }
  // No number in panel 4, or one past a byte (its low byte is another unit's address): an error
  // stops the request, nothing is sent.
  for (const char* panel : {"", "356", "-1"}) {
    MainForm->SetPanelText(4, panel);
    try {
      MainForm->MMBOInfo->Click();
      ADD_FAILURE() << panel << ": sent";
    } catch (const EConvertError& e) {
      if (*panel) {
        EXPECT_EQ(AnsiToUtf8(e.Message()).rfind(std::string("Адрес БО ") + panel + " вне допустимого диапазона 0..255", 0), 0u)
            << AnsiToUtf8(e.Message());
      }
    }
    EXPECT_EQ(Sent(), "") << panel;
  }
}

TEST_F(MainWindow, TheMenuWorksFromTheKeyboard) {
  StartOnPty();
  // F10 to the bar, right twice to "Команды", down into it, down to "#51 Начать измерения", Enter.
  // The keys go in one per tick, so that they reach the menu's own loop.
  for (int vk : {VK_F10, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}) Then([vk] { Key(vk); });
  Advance(200);
  EXPECT_EQ(Sent(), ":6433FF6A\r\n");
  // Esc closes the menu without a command.
  for (int vk : {VK_F10, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_ESCAPE, VK_ESCAPE}) Then([vk] { Key(vk); });
  Advance(200);
  EXPECT_EQ(Sent(), "");
}

TEST_F(MainWindow, TheDisabledEntriesStayDisabled) {
  StartOnPty();
  const AnsiString disabled[] = {"Работа с архивом"_a, "Работа с журналом событий БО"_a, "Резервная копия констант в БО"_a,
                                 "Прямое подключение датчиков"_a};
  for (TMenuItem* item : {MainForm->MMArchive, MainForm->N3, MainForm->N6, MainForm->N8}) {
    EXPECT_FALSE(item->GetEnabled());
    EXPECT_NE(std::find(std::begin(disabled), std::end(disabled), item->Caption()), std::end(disabled));
  }
  // Captions kept byte for byte, typos included.
  EXPECT_EQ(MainForm->MMRelaySettings->Caption(), "Натройка выходов РЕЛЕ"_a);
  EXPECT_EQ(MainForm->MMChangeAdrBO->Caption(), "Смена адреса БО "_a);
  EXPECT_TRUE(MainForm->MMSys->GetChecked());
  EXPECT_TRUE(MainForm->MMBOActive->GetChecked());
  EXPECT_TRUE(MainForm->MMAutoDefineAdrBO->GetChecked());
  Advance(5000);
  EXPECT_FALSE(MainForm->MMArchive->GetEnabled());
  EXPECT_FALSE(MainForm->N8->GetEnabled());
}

TEST_F(MainWindow, TheLinkTicksOnlyWhileTheLineBringsBytes) {
  StartOnPty();
  int reads = 0, passes = 0;
  const TNotifyEvent reader = MainForm->RSTimer->OnTimer, assembler = MainForm->GetRSListTimer->OnTimer;
  MainForm->RSTimer->OnTimer = [&, reader](TObject* s) { ++reads, reader(s); };
  MainForm->GetRSListTimer->OnTimer = [&, assembler](TObject* s) { ++passes, assembler(s); };
  Advance(1000);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(passes, 0);
  // An answer is read, then assembled and dispatched.
  MainForm->mmCMD50GetStatusBO->Click();
  FromUnit(Frame(100, 50));
  EXPECT_FALSE(MainForm->WaitAnsewerTimer->GetEnabled());
  EXPECT_GE(reads, 1);
  EXPECT_GE(passes, 1);
  const int readsThen = reads, passesThen = passes;
  Advance(1000);
  EXPECT_EQ(reads, readsThen);
  EXPECT_EQ(passes, passesThen);
  // A zero byte ends a pass: the next pass takes the rest of the queue with no more bytes coming.
  MainForm->mmCMD50GetStatusBO->Click();
  FromUnit(std::string(1, '\0') + Frame(100, 50));
  EXPECT_FALSE(MainForm->WaitAnsewerTimer->GetEnabled());
  EXPECT_GE(passes, passesThen + 2);
}

TEST_F(MainWindow, OnTheRealClockTheLinkReadsWhatTheLoopsWaitFoundAndAsksThePortNothing) {
  StartOnPty();
  winsys::UseManualClock(false);
  int reads = 0;
  const TNotifyEvent reader = MainForm->RSTimer->OnTimer;
  MainForm->RSTimer->OnTimer = [&, reader](TObject* s) { ++reads, reader(s); };
  MainForm->mmCMD50GetStatusBO->Click();
  ASSERT_TRUE(MainForm->WaitAnsewerTimer->GetEnabled());
  pty.WriteMaster(Frame(100, 50));
  ASSERT_TRUE(CommPortOf(MainForm->CommHandle)->WaitReadable(1000));
  // The bytes wait, but the loop has not looked yet: a tick's check costs no look at the port.
  EXPECT_FALSE(MainForm->PortHasInput());
  // The loop's next look finds them: read and answered at once, long before the 4 s answer
  // time-out (a busy machine adds far less than the 2 s left).
  const std::int64_t start = winsys::Now();
  while (MainForm->WaitAnsewerTimer->GetEnabled() && winsys::Now() - start < 4000) Application->HandleMessage();
  EXPECT_FALSE(MainForm->WaitAnsewerTimer->GetEnabled());
  EXPECT_LT(winsys::Now() - start, 2000);
  EXPECT_FALSE(MainForm->PortHasInput());
  // Read dry: a silent line brings no more reads.
  const int readsThen = reads;
  EXPECT_GE(readsThen, 1);
  const std::int64_t quiet = winsys::Now();
  while (winsys::Now() - quiet < 400) Application->HandleMessage();
  EXPECT_EQ(reads, readsThen);
  winsys::UseManualClock(true);
}

TEST_F(MainWindow, TheAnswerTimeOutRunsFromTheFirstUnansweredSend) {
  StartOnPty({{"WaitAnsewer", "4"}});
  std::vector<TSeen> seen;
  MainForm->MMBOInfo->Click();  // t = 0
  Advance(2000);
  MainForm->MMBOInfo->Click();  // t = 2 s: the time-out keeps running
  Advance(1990);
  EXPECT_TRUE(seen.empty());
  AnswerNextDialog(seen);
  Advance(20);  // t = 4 s
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Истек интервал ожидания ответа от БО."_a);
  EXPECT_FALSE(MainForm->WaitAnsewerTimer->GetEnabled());
  Sent();

  // A good frame of the code asked, from any address, stops it; a bad one does not, nor a good one
  // of another code (a measurement a unit in active mode sends by itself, a late answer).
  struct Case {
    std::string frame;
    bool stops, bad;
  };
  const Case cases[] = {{Frame(100, 50), true, false},   {Frame(7, 50), true, false},
                        {":6432FF\r\n", false, true},     {":64326a\r\n", false, true},
                        {":64326\r\n", false, true},      {":" + std::string(1030, '0') + "\r\n", false, true},
                        {Frame(100, 72), false, false},  {Frame(100, 99), false, false},
                        {Frame(100, 52, {5, 1, 0}), false, false}};
  for (const Case& c : cases) {
    MainForm->mmCMD50GetStatusBO->Click();
    FromUnit(c.frame);
    EXPECT_EQ(MainForm->WaitAnsewerTimer->GetEnabled(), !c.stops) << c.frame.substr(0, 20);
    EXPECT_EQ(MainForm->CRCFailedInicator->GetPosition(), c.bad ? 10 : 0) << c.frame.substr(0, 20);
    Advance(500);
    EXPECT_EQ(MainForm->CRCFailedInicator->GetPosition(), 0);
    if (!c.stops) FromUnit(Frame(100, 50));
    EXPECT_FALSE(MainForm->WaitAnsewerTimer->GetEnabled()) << c.frame.substr(0, 20);
  }
}

TEST_F(MainWindow, ARequestLeftUnansweredRunsOutWhateverElseTheUnitSends) {
  StartOnPty({{"WaitAnsewer", "2"}});
  struct Case {
    const char* name;
    std::function<void()> meanwhile;  // every 100 ms while "#81" waits for its answer (20 ms of it)
  };
  const Case cases[] = {
      {"a unit in active mode: its measurements", [this] { FromUnit(Frame(100, 52, {5, 1, 0})); }},
      {"later requests answered", [this] {
         MainForm->mmCMD50GetStatusBO->Click();
         FromUnit(Frame(100, 50));
       }},
      {"answers nobody asked for", [this] { FromUnit(Frame(100, 59) + Frame(100, 50)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TSeen> seen;
    AnswerNextDialog(seen);
    MainForm->MMBOInfo->Click();
    int ticks = 0;
    for (; ticks < 40 && seen.empty(); ++ticks) {
      c.meanwhile();
      Advance(80);
    }
    // Two seconds after "#81" went, as with a silent line.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Истек интервал ожидания ответа от БО."_a);
    EXPECT_EQ(ticks, 20);
    Sent();
  }
  // A request still awaited when the time-out of an earlier one, answered since, runs out gets a
  // time-out of its own: none comes while it may still be answered in time.
  std::vector<TSeen> seen;
  AnswerNextDialog(seen);
  MainForm->mmCMD50GetStatusBO->Click();  // t = 0
  Advance(1500);
  MainForm->MMBOInfo->Click();  // t = 1.5 s, left unanswered
  Advance(100);
  FromUnit(Frame(100, 50));  // t = 1.6 s: the first has its answer
  Advance(1900);             // t = 3.5 s
  EXPECT_TRUE(seen.empty());
  Advance(500);  // t = 4 s: one time-out after the first one ran out
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Истек интервал ожидания ответа от БО."_a);
}

TEST_F(MainWindow, TheTimeOutMessageIsShownOnceAtATime) {
  StartOnPty({{"WaitAnsewer", "1"}});
  MainForm->MMBOInfo->Click();
  // The message is open; a request sent meanwhile runs out too, without a second message.
  std::size_t open = 0;
  WhenDialogShown([](TMessagesForm*) { MainForm->MMBOInfo->Click(); });
  for (int i = 0; i < 150; ++i) Then([] {});  // 1.5 s of the clock inside the message's loop
  Then([&] {
    open = WaitingMessageDialogs().size();
    EXPECT_FALSE(MainForm->WaitAnsewerTimer->GetEnabled());
    Press(OpenDialog()->BtnOk);
  });
  Advance(1000);
  EXPECT_EQ(open, 1u);
  EXPECT_EQ(OpenDialog(), nullptr);
  // Once it is closed, the next time-out is shown again.
  std::vector<TSeen> seen;
  AnswerNextDialog(seen);
  MainForm->MMBOInfo->Click();
  Advance(1000);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Истек интервал ожидания ответа от БО."_a);
}

TEST_F(MainWindow, TheMainWindowsAnswersReportThroughTheDialog) {
  StartOnPty();
  struct Case {
    std::string frame;
    AnsiString text;
  };
  const Case cases[] = {
      {Frame(100, 51), "Команда выполнена"_a},
      {Frame(100, 76, {1, 2, 3}), "Команда выполнена"_a},
      {Frame(0x71, 82), "Адрес БО изменен на 113"_a},
      {InfoAnswer(100, "A1B_C2D_E3F_G4H_I5J"),
       "Дата прошивки: 05.03.10  | Версия ПО: 7  | ID прошивки: A1B_C2D_E3F_G4H_I5J  | Файл прошивки: "
       "A1BC2DE3FG4HI5J.a90"_a},
  };
  for (const Case& c : cases) {
    std::vector<TSeen> seen;
    AnswerNextDialog(seen);
    FromUnit(c.frame);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, c.text);
    EXPECT_EQ(seen[0].caption, "Сообщение системы"_a);
    EXPECT_EQ(MainForm->RXBar->GetPosition(), 10);
    Advance(100);
    EXPECT_EQ(MainForm->RXBar->GetPosition(), 0);
  }
  // The answer 82 reported the new address; panel 4 follows only by adoption (113 < 100 is not).
  EXPECT_EQ(MainForm->PanelText(4), "100");
}

TEST_F(MainWindow, AnAnswerShorterThanItsDataStopsTheTimeOutAndIsDropped) {
  StartOnPty();
  MainForm->MMBOInfo->Click();
  std::vector<TSeen> seen;
  FromUnit(InfoAnswer(100, "RK4", 22));
  EXPECT_FALSE(MainForm->WaitAnsewerTimer->GetEnabled());
  Advance(50);
  EXPECT_EQ(OpenDialog(), nullptr);
  // The full answer is reported.
  AnswerNextDialog(seen);
  FromUnit(InfoAnswer(100, "RK4", 23));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text.substr(0, 24), "Дата прошивки: 05.03.10 "_a);
}

TEST_F(MainWindow, FramesArrivingWhileAnAnswerWaitsAreHandledAfterItInOrder) {
  StartOnPty();
  std::vector<TSeen> seen;
  // Two reports arrive together; the first waits in its dialog while the second, checked, waits
  // its turn.
  WhenDialogShown([&](TMessagesForm* d) {
    seen.push_back({d->MsgText->Caption(), ""});
    EXPECT_EQ(WaitingMessageDialogs().size(), 1u);
    EXPECT_TRUE(MainForm->AnswerWaiting());
    EXPECT_TRUE(MainForm->RxFifo.Empty());
    Press(d->BtnOk);
  });
  AnswerNextDialog(seen);
  FromUnit(Frame(0x71, 82) + Frame(100, 51));
  Advance(50);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "Адрес БО изменен на 113"_a);
  EXPECT_EQ(seen[1].text, "Команда выполнена"_a);
  EXPECT_FALSE(MainForm->AnswerWaiting());
}

TEST_F(MainWindow, AnswersAfterOneWhoseHandlerRaisedAreHandledWithoutMoreBytes) {
  StartOnPty();
  // An archive read in flight whose next request cannot be sent: no unit address, none adopted.
  Form2->ReadCursor.Start(0x1000);
  MainForm->SetPanelText(4, "");
  MainForm->MMAutoDefineAdrBO->SetChecked(false);
  std::vector<Byte> block{100, 74};
  block.resize(2 + 128, 0x01);
  block.push_back(FrameLrc(block.data(), block.size()));
  std::vector<TSeen> seen;
  AnswerNextDialog(seen);
  FromUnit(EncodeFrameText(block.data(), 0, static_cast<int>(block.size()) - 1) + Frame(100, 51));
  Advance(20);
  ASSERT_EQ(shownErrors.size(), 1u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Команда выполнена"_a);
  EXPECT_FALSE(MainForm->AnswerWaiting());
}

TEST_F(MainWindow, TheUnitAddressIsAdoptedFromGoodFramesAboveNinetyNine) {
  StartOnPty();
  struct Case {
    bool adoption;
    std::string frame;
    AnsiString panel;    // panel 4 afterwards
    AnsiString setting;  // "AdrBO" afterwards
  };
  // The setting is changed behind the console's back: it is written only when the address changes.
  const Case cases[] = {
      {true, Frame(0x78, 50), "120", "120"},  {true, Frame(0x63, 50), "120", "120"},
      {true, ":7832FF\r\n", "120", "120"},    // bad LRC: not adopted
      {false, Frame(0x82, 50), "120", "120"}, {true, Frame(0x82, 50), "130", "130"},
      {true, Frame(0x82, 50), "130", "stale"},
  };
  for (const Case& c : cases) {
    MainForm->MMAutoDefineAdrBO->SetChecked(c.adoption);
    if (c.setting == "stale") WriteSetting("AdrBO", "stale");
    FromUnit(c.frame);
    EXPECT_EQ(MainForm->PanelText(4), c.panel) << c.frame;
    EXPECT_EQ(ReadSetting("AdrBO"), c.setting) << c.frame;
  }
  // The menu item toggles adoption.
  MainForm->MMAutoDefineAdrBO->Click();
  EXPECT_FALSE(MainForm->MMAutoDefineAdrBO->GetChecked());
  MainForm->MMAutoDefineAdrBO->Click();
  EXPECT_TRUE(MainForm->MMAutoDefineAdrBO->GetChecked());
  // The next request goes to the adopted address.
  MainForm->mmCMD50GetStatusBO->Click();
  EXPECT_EQ(Sent(), ":8232" + std::string(1, "0123456789ABCDEF"[((0x100 - 0x82 - 0x32) & 0xFF) >> 4]) +
                        std::string(1, "0123456789ABCDEF"[(0x100 - 0x82 - 0x32) & 0x0F]) + "\r\n");
}

TEST_F(MainWindow, AVanishedPortIsReportedOnceAndTheSettingKept) {
  auto line = std::make_unique<PtyPair>();
  const AnsiString path = line->SlavePath();
  WriteSetting("CurrCOMM", path);
  WriteSetting("AdrBO", "100");
  StartConsole();
  Advance(1000);
  ASSERT_TRUE(MainForm->PortOpen());
  std::vector<TSeen> seen;
  AnswerNextDialog(seen);
  line.reset();  // unplugged
  for (int i = 0; i < 100 && seen.empty(); ++i) Advance(10);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].text.find(path), AnsiString::npos);
  EXPECT_EQ(seen[0].text.substr(0, 15), "Связь с портом "_a);
  EXPECT_FALSE(MainForm->PortOpen());
  EXPECT_FALSE(MainForm->RSTimer->GetEnabled());
  EXPECT_EQ(MainForm->PanelText(2), "n/a");
  EXPECT_EQ(ReadSetting("CurrCOMM"), path);
  Advance(2000);
  EXPECT_EQ(seen.size(), 1u);
}


// Every visible top-level window of the program, bottom first.
std::vector<HWND> VisibleTopWindows() {
  std::vector<HWND> all;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (IsWindowVisible(h)) all.insert(all.begin(), h);
  return all;
}

TEST_F(MainWindow, ShowcaseWithTheCommandsMenuOpen) {
  StartOnPty();
  MainForm->SetWindowState(wsNormal);
  MainForm->SetBounds(20, 20, 875, 684);
  Advance(10);
  MainForm->SetPanelText(0, "Сообщение"_a);
  MainForm->MMBOInfo->Click();  // TX lit
  Sent();
  std::string picture;
  for (int vk : {VK_F10, VK_RIGHT, VK_RIGHT, VK_DOWN}) Then([vk] { Key(vk); });
  Then([&] {
    std::vector<HWND> windows = VisibleTopWindows();
    EXPECT_GE(windows.size(), 2u);  // the window and the open drop-down
    picture = PngPath("console_main_window_commands.png");
    SaveScreenPng(windows, picture);
    // The status bar shows the port and the address panels' texts.
    EXPECT_EQ(MainForm->TXBar->GetPosition(), 10);
  });
  Then([] { Key(VK_ESCAPE); });
  Then([] { Key(VK_ESCAPE); });
  Advance(80);
  EXPECT_FALSE(picture.empty());
  EXPECT_EQ(Sent(), "");
}

}  // namespace

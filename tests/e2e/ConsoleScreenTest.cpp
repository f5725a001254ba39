// The real rk4t-console on the sdl backend under Xvfb with openbox, driven by xdotool: pictures of
// the X screen with the main window, its menu "Команды" open and the dialogs the program shows.
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "CalibrationFiles.h"
#include "ConsoleOnScreen.h"
#include "SmallFileSystem.h"
#include "TodaysArchives.h"
#include "harness/UnitSimHarness.h"
#include "platform/rtl/CodePage.h"

namespace {

using namespace e2e;

TEST_F(ConsoleOnScreen, TheQuestionAtStartAndTheTimeOutError) {
  // No port chosen: the question comes a second after start; no unit: a request runs out.
  ASSERT_TRUE(StartConsole({{"CurrCOMM", "n/a"}, {"AdrBO", "100"}, {"WaitAnsewer", "1"}})) << ConsoleOutput();
  const std::string question = Window("Диалог системы");
  ASSERT_FALSE(question.empty()) << ConsoleOutput();
  {
    // The dialog painted, and the main window maximised behind it (half a second after start).
    ScreenWithPainted(question);
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_question.png");
    EXPECT_EQ(shot->At(kMaximisedX, kMaximisedY), kSkyBlue) << "the main window is maximised behind the dialog";
  }
  Keys(question, {"Return"});  // "Да": the port window
  ASSERT_FALSE(Window("Терминал").empty()) << ConsoleOutput();
  ASSERT_TRUE(CloseWithEscape("Терминал"));
  const std::string main = Window("РК-4Т");
  // "Команды", "#81 Информация о БО": no unit answers.
  Keys(main, {"F10", "Right", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string error = Window("Сообщение системы");
  ASSERT_FALSE(error.empty()) << ConsoleOutput();
  const auto shot = ScreenWithPainted(error);
  ASSERT_TRUE(shot->Taken());
  shot->Save("console_sdl_timeout_error.png");
  Keys(error, {"Return"});
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

TEST_F(ConsoleOnScreen, TheMainWindowWithTheCommandsMenuAndTheUnitsInformation) {
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet"});
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", "4"}}))
      << ConsoleOutput();
  ASSERT_TRUE(ReadyOn(unit.PtyPath())) << "the main window maximised, the port opened\n" << ConsoleOutput();
  const std::string main = Window("РК-4Т");
  Keys(main, {"F10", "Right", "Right", "Down"});
  std::this_thread::sleep_for(300ms);
  {
    ScreenShot shot(session_.Display());
    ASSERT_TRUE(shot.Taken());
    shot.Save("console_sdl_main_window_commands.png");
    EXPECT_EQ(shot.At(kMaximisedX, kMaximisedY), kSkyBlue) << "the main window is maximised";
  }
  // Down to "#81 Информация о БО" and Enter: the unit's answer is reported.
  Keys(main, {"Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string info = Window("Сообщение системы");
  ASSERT_FALSE(info.empty()) << ConsoleOutput();
  std::this_thread::sleep_for(300ms);
  ScreenShot shot(session_.Display());
  ASSERT_TRUE(shot.Taken());
  shot.Save("console_sdl_unit_information.png");
  Keys(info, {"Return"});
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

TEST_F(ConsoleOnScreen, TheServiceWindowsAndTheWarning) {
  const fs::path state = dir_ / "unit.state";
  {
    std::ofstream out(state);
    out << "# rk4t-unitsim state\nclock 2010-03-05 09:05:07\n";
  }
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet", "--active", "--active-period", "300", "--state", state.string()});
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", "4"}}))
      << ConsoleOutput();
  ASSERT_TRUE(ReadyOn(unit.PtyPath())) << "the main window maximised, the port opened\n" << ConsoleOutput();
  const std::string main = Window("РК-4Т");
  auto shoot = [&](const char* file) {
    std::this_thread::sleep_for(400ms);
    ScreenShot shot(session_.Display());
    ASSERT_TRUE(shot.Taken());
    shot.Save(file);
  };
  // "Настройка", "Терминал".
  Keys(main, {"F10", "Right", "Down", "Return"});
  const std::string port = Window("Терминал");
  ASSERT_FALSE(port.empty()) << ConsoleOutput();
  shoot("console_sdl_port_window.png");
  ASSERT_TRUE(CloseWithEscape("Терминал"));
  // "Адрес БО (для ПЭВМ)" with an address out of range: the warning.
  Keys(main, {"F10", "Right", "Down", "Down", "Return"});
  const std::string address = Window("Адрес БО");
  ASSERT_FALSE(address.empty()) << ConsoleOutput();
  Keys(address, {"ctrl+a", "3", "0", "0"});
  shoot("console_sdl_unit_address_window.png");
  Keys(address, {"Return"});
  const std::string warning = Window("Сообщение системы");
  ASSERT_FALSE(warning.empty()) << ConsoleOutput();
  shoot("console_sdl_warning.png");
  Keys(warning, {"Return"});
  ASSERT_TRUE(Gone("Сообщение системы"));
  ASSERT_TRUE(CloseWithEscape("Адрес БО"));
  // "Смена адреса БО ".
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Return"});
  const std::string change = Window("Смена адреса");
  ASSERT_FALSE(change.empty()) << ConsoleOutput();
  Keys(change, {"1", "2", "0"});
  shoot("console_sdl_address_change_window.png");
  ASSERT_TRUE(CloseWithEscape("Смена адреса"));
  // "Дата и время": the unit's clock within a second or two.
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string clock = Window("Настройка даты и времени");
  ASSERT_FALSE(clock.empty()) << ConsoleOutput();
  std::this_thread::sleep_for(1800ms);
  shoot("console_sdl_unit_clock_window.png");
  ASSERT_TRUE(CloseWithEscape("Настройка даты"));
  // "Система", "Мониторинг линии связи", reception started with the mouse.
  Keys(main, {"F10", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string monitor = Window("Данные на линии RS");
  ASSERT_FALSE(monitor.empty()) << ConsoleOutput();
  const std::string log = (dir_ / "xdotool.log").string();
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", monitor, "848", "168", "click", "1"}, Env(), log, kPatience), 0)
      << ReadFile(log);
  std::this_thread::sleep_for(1500ms);
  shoot("console_sdl_line_monitor.png");
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

TEST_F(ConsoleOnScreen, TheLiveTablesWithEveryAlarmAndANoSignalRow) {
  // The unit's values frozen at their start: channel 1 "-", 2 "Полон" (its vapour set-point
  // raised), 3 "Авар. полон", 4 without its sensor, 5 "Пар", 6 "Пуст" (its minimum raised), 7 "-",
  // 8 "Пар".
  const fs::path state = dir_ / "unit.state";
  {
    std::ofstream out(state);
    out << "# rk4t-unitsim state\n"
        << "channel 2 00640BB80C8001F40186A00DAC003213BA13BA\n"
        << "channel 6 00C80BB80C8000C80186A00DAC003213BA13BA\n";
  }
  const fs::path answers = dir_ / "answers.log";
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet", "--active", "--active-period", "100", "--speed", "0", "--no-sensor", "4", "--load",
              state.string(), "--answer-log", answers.string()});
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", "4"}}))
      << ConsoleOutput();
  const std::string main = Window("РК-4Т");
  // Three rounds of the eight channels after the port opened (the unit's earlier ones were flushed).
  auto answered = [&] {
    const std::string all = ReadFile(answers);
    std::size_t n = 0;
    for (std::size_t at = all.find(":6434"); at != std::string::npos; at = all.find(":6434", at + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(WaitFor([&] { return answered() >= 8; }, kPatience));
  const std::size_t before = answered();
  ASSERT_TRUE(WaitFor([&] { return answered() >= before + 24; }, kPatience));
  {
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_accounting_table.png");
  }
  // "Система", "Подробная таблица": the summary table.
  Keys(main, {"F10", "Down", "Down", "Return"});
  ASSERT_TRUE(WaitFor([&] { return answered() >= before + 32; }, kPatience));
  {
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_summary_table.png");
  }
  // The page "Измерения по каналам": channel 1's sheet with its detailed table.
  const std::string log = (dir_ / "xdotool.log").string();
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", main, "220", "35", "click", "1"}, Env(), log, kPatience), 0)
      << ReadFile(log);
  ASSERT_TRUE(WaitFor([&] { return answered() >= before + 40; }, kPatience));
  {
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_channel_sheet.png");
  }
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

TEST_F(ConsoleOnScreen, ThePathOfScriptsRunSimulatorWithoutTheSensorOfChannelFour) {
  // What "scripts/run --simulator --no-sensor 4" starts: the simulator with the script's options and
  // that one, the default service files below the working folder, the console on the simulator.
  const fs::path answers = dir_ / "answers.log";
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet", "--active", "--active-period", "1000", "--no-sensor", "4", "--answer-log", answers.string()});
  const char* build = std::getenv("RK4T_BUILD_DIR");
  const std::string tool = std::string(build ? build : ".") + "/console/rk4t-settings";
  ASSERT_EQ(RunToEnd({tool, "--service-files"}, {}, (dir_ / "service-files.out").string(), kPatience, dir_.string()), 0)
      << ReadFile(dir_ / "service-files.out");
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}})) << ConsoleOutput();
  // Every channel has answered twice after the port opened, as the README's picture shows it.
  auto answered = [&] {
    const std::string all = ReadFile(answers);
    std::size_t n = 0;
    for (std::size_t at = all.find(":6434"); at != std::string::npos; at = all.find(":6434", at + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(WaitFor([&] { return answered() >= 1; }, kPatience));
  const std::size_t before = answered();
  ASSERT_TRUE(WaitFor([&] { return answered() >= before + 16; }, kPatience));
  const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
  ASSERT_TRUE(shot->Taken());
  shot->Save("console_sdl_simulator_path.png");
  EXPECT_TRUE(Window("Сообщение системы", 1s).empty()) << "no message on the simulator path";
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

// A settings folder the console cannot write (a read-only file system as root, a folder without
// write permission otherwise) holding the port and the address but no time-outs: the defaults
// cannot be stored, and the main window comes with one warning that names the file; the port
// opens as usual.
TEST_F(ConsoleOnScreen, ASettingsFolderThatCannotBeWrittenGivesOneWarningOverTheMainWindow) {
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet"});
  const fs::path settings = dir_ / "settings";
  TSmallFileSystem disk(settings.string(), 64 << 10);
  rtl::settings::SetSettingsFolder(settings.string());
  WriteSetting("CurrCOMM", unit.PtyPath());
  WriteSetting("AdrBO", "100");
  if (disk.Ok()) ASSERT_TRUE(disk.MakeReadOnly());
  else fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string file = (settings / "current-user.settings").string();
  const std::string before = ReadFile(file);
  ASSERT_TRUE(StartConsole({})) << ConsoleOutput();
  const std::string warning = Window("Сообщение системы");
  ASSERT_FALSE(warning.empty()) << ConsoleOutput();
  {
    ScreenWithPainted(warning);
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    shot->Save("console_sdl_settings_not_writable.png");
    EXPECT_EQ(shot->At(kMaximisedX, kMaximisedY), kSkyBlue) << "the main window is up behind the warning";
  }
  Keys(warning, {"Return"});
  EXPECT_TRUE(Window("Сообщение системы", 3s).empty()) << "one warning only";
  EXPECT_TRUE(Window("Диалог системы", 1s).empty());
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
  const auto holdsThePort = [&] { return ConsoleHolds(unit.PtyPath()); };
  EXPECT_TRUE(WaitFor(holdsThePort, kPatience)) << ConsoleOutput();
  console_.Stop();
  EXPECT_EQ(ReadFile(file), before);
  if (!disk.Ok()) fs::permissions(settings, fs::perms::owner_all);
}

// Started in a folder "Jürgen" (no letter of Windows-1251) with its settings there, saved by an editor
// as "UTF-8 with BOM", a blank after the address and one value typed in Windows-1251, and the port
// under a name with "ü": the console tells about the one value in Russian, opens that port, and its
// archives grow in that folder; no "J?rgen" appears beside it.
TEST_F(ConsoleOnScreen, AWorkingFolderJuergenHoldsTheArchivesAndAPortMuellerOpens) {
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet", "--active", "--active-period", "200"});
  const fs::path work = dir_ / "J\xC3\xBCrgen";
  fs::create_directories(work / "settings");
  const fs::path port = work / "usb-M\xC3\xBCller_GmbH-if00";
  fs::create_symlink(unit.PtyPath(), port);
  std::ofstream(work / "settings" / "current-user.settings", std::ios::binary)
      << "\xEF\xBB\xBFrk4t-settings 1\r\n[ConfigRK4T_v004]\r\nCurrCOMM=sz:" << port.string()
      << "\r\nAdrBO=sz:100 \r\nPlace=sz:\xD0\xE5\xE7\xE5\xF0\xE2\xF3\xE0\xF0 1\r\n";
  SpawnConsoleIn(work, work / "settings");
  ASSERT_FALSE(Window("РК-4Т").empty()) << ConsoleOutput();
  const std::string warning = Window("Сообщение системы");
  ASSERT_FALSE(warning.empty()) << ConsoleOutput();
  ScreenWithPainted(warning);
  ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; })
      ->Save("console_sdl_settings_value_set_aside.png");
  Keys(warning, {"Return"});
  EXPECT_TRUE(WaitFor([&] { return ConsoleHolds(unit.PtyPath()); }, kPatience)) << ConsoleOutput();
  // Every channel's file of today, each with a measurement below its titles.
  const auto archived = [&] {
    for (int c = 0; c < 8; ++c) {
      const std::string bytes = TodaysArchive(work.string(), c);
      if (std::count(bytes.begin(), bytes.end(), '\n') < 2) return false;
    }
    return true;
  };
  EXPECT_TRUE(WaitFor(archived, kPatience)) << ConsoleOutput();
  {
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_working_folder_juergen.png");
  }
  EXPECT_TRUE(Window("Сообщение системы", 1s).empty()) << "one message";
  console_.Stop();
  EXPECT_NE(ConsoleOutput().find("line 5: bad text"), std::string::npos) << ConsoleOutput();
  std::set<std::string> beside, settings;
  for (const auto& e : fs::directory_iterator(dir_)) beside.insert(e.path().filename().string());
  EXPECT_EQ(beside.count("J?rgen"), 0u);
  EXPECT_EQ(beside.count("Данные"), 0u);
  // The value typed in Windows-1251 kept aside, the file written again without it.
  for (const auto& e : fs::directory_iterator(work / "settings")) settings.insert(e.path().filename().string());
  EXPECT_EQ(std::count_if(settings.begin(), settings.end(), [](const std::string& n) { return n.find(".corrupt-") != n.npos; }), 1);
  const std::string file = ReadFile(work / "settings" / "current-user.settings");
  EXPECT_NE(file.find("CurrCOMM=sz:" + port.string() + "\n"), std::string::npos) << file;
  EXPECT_NE(file.find("AdrBO=sz:100\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("Place"), std::string::npos) << file;
}

// The port field of "Терминал" over a port named with "ü", typed into as an engineer would: the
// letter taken out with one Backspace and typed again, the name reaches the settings as the port
// is named, and the port opens again without a word.
TEST_F(ConsoleOnScreen, ThePortFieldTakesALetterWindows1251LacksAsOneLetter) {
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet"});
  const fs::path port = dir_ / "usb-M\xC3\xBCller_GmbH-if00-port0";
  fs::create_symlink(unit.PtyPath(), port);
  ASSERT_TRUE(StartConsole({{"CurrCOMM", port.string()}, {"AdrBO", "100"}, {"WaitAnsewer", "4"}})) << ConsoleOutput();
  ASSERT_TRUE(WaitFor([&] { return ConsoleHolds(unit.PtyPath()); }, kPatience)) << ConsoleOutput();
  const std::string main = Window("РК-4Т");
  Keys(main, {"F10", "Right", "Down", "Return"});  // "Настройка", "Терминал"
  const std::string terminal = Window("Терминал");
  ASSERT_FALSE(terminal.empty()) << ConsoleOutput();
  // The caret after "ü" (20 letters before the end), one Backspace, "ü" typed.
  std::vector<std::string> keys{"End"};
  keys.insert(keys.end(), 20, "Left");
  keys.push_back("BackSpace");
  Keys(terminal, keys, 40ms);
  // A layout with "ü" on a key of its own: without one xdotool maps a spare key for the letter and
  // takes the mapping back at once, and a busy program may read the key after that, as nothing.
  const std::string log = (dir_ / "setxkbmap.log").string();
  ASSERT_EQ(RunToEnd({Which("setxkbmap"), "-layout", "de"}, Env(), log, kPatience), 0) << ReadFile(log);
  Type(terminal, "\xC3\xBC");
  ScreenWithPainted(terminal)->Save("console_sdl_port_name_with_a_letter_typed.png");
  Keys(terminal, {"Return"});  // "ОК"
  EXPECT_TRUE(Gone("Терминал"));
  EXPECT_TRUE(Window("Сообщение системы", 2s).empty()) << "the port opened again";
  EXPECT_TRUE(ConsoleHolds(unit.PtyPath()));
  console_.Stop();
  EXPECT_EQ(AnsiToOsName(ReadSetting("CurrCOMM")), port.string());
}

// A working folder whose name is not UTF-8 (Latin-1 "Lü" from another system): the console cannot
// name it, says so in Russian and ends with status 1, having written nothing there or anywhere else.
TEST_F(ConsoleOnScreen, AWorkingFolderItCannotNameIsRefusedAndNothingIsWritten) {
  const fs::path work = dir_ / "L\xFC";
  fs::create_directories(work);
  const std::string title = "Настройка и отладка системы РК-4Т";
  SpawnConsoleIn(work, work / "settings");
  const std::string box = Window(title);
  ASSERT_FALSE(box.empty()) << ConsoleOutput();
  {
    // The box is painted once its middle is no longer the black of the empty screen.
    const auto [x, y] = WindowOrigin(box);
    ScreenWhen([x = x, y = y](const ScreenShot& s) { return x >= 0 && s.At(x + 40, y + 40) != TRgb{0, 0, 0}; })
        ->Save("console_sdl_working_folder_refused.png");
  }
  Keys(box, {"Return"});
  int status = -1;
  EXPECT_TRUE(WaitFor([&] { return ::waitpid(console_.pid, &status, WNOHANG) == console_.pid; }, kPatience));
  console_.pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(ConsoleOutput().find("Имя рабочей папки " + dir_.string() + "/L? записано не в UTF-8"), std::string::npos)
      << ConsoleOutput();
  EXPECT_TRUE(fs::is_empty(work));
  std::set<std::string> beside;
  for (const auto& e : fs::directory_iterator(dir_)) beside.insert(e.path().filename().string());
  EXPECT_EQ(beside.count("L?"), 0u);
}

TEST_F(ConsoleOnScreen, APortAwayAtStartKeepsItsNameAndOpensAtTheNextStart) {
  // The adapter's name before it is plugged in: the simulator makes it later.
  const std::string port = (dir_ / "adapter").string();
  ASSERT_TRUE(StartConsole({{"CurrCOMM", port}, {"AdrBO", "100"}, {"WaitAnsewer", "4"}})) << ConsoleOutput();
  const std::string error = Window("Сообщение системы");
  ASSERT_FALSE(error.empty()) << ConsoleOutput();
  ScreenWithPainted(error)->Save("console_sdl_port_away.png");
  Keys(error, {"Return"});
  console_.Stop();
  EXPECT_EQ(std::string(ReadSetting("CurrCOMM")), port);

  harness::TUnitSimProcess unit;
  unit.Start({"--quiet", "--link", port});
  ASSERT_TRUE(StartConsole({})) << ConsoleOutput();
  const auto holdsThePort = [&] { return ConsoleHolds(unit.PtyPath()); };
  EXPECT_TRUE(WaitFor(holdsThePort, kPatience)) << ConsoleOutput();
  EXPECT_TRUE(Window("Сообщение системы", 2s).empty());
  console_.Stop();
  EXPECT_EQ(std::string(ReadSetting("CurrCOMM")), port);
}

TEST_F(ConsoleOnScreen, AChannelSheetAfterTheReloadOfTodaysArchiveAndTheVolumeBars) {
  // Today's file of every channel holds 24 readings, one an hour; the console reads them back at
  // start and appends what the unit sends after them.
  const std::vector<std::string> archives = e2e::WriteTodaysArchives(dir_.string());
  const fs::path answers = dir_ / "answers.log";
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet", "--active", "--active-period", "150", "--speed", "40", "--answer-log", answers.string()});
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", "4"}}))
      << ConsoleOutput();
  const std::string main = Window("РК-4Т");
  auto archive = [&](int c) { return e2e::TodaysArchive(dir_.string(), c); };
  // Two readings of channel 1 after the reloaded ones: its file grew by them, nothing rewritten.
  auto grownBy = [&](int c) {
    const std::string now = archive(c), before = archives[static_cast<std::size_t>(c)];
    if (now.compare(0, before.size(), before) != 0) return -1;
    int lines = 0;
    for (std::size_t at = now.find("\r\n", before.size()); at != std::string::npos; at = now.find("\r\n", at + 2)) ++lines;
    return lines;
  };
  ASSERT_TRUE(WaitFor([&] { return grownBy(0) >= 2; }, kPatience)) << "channel 1's file: " << grownBy(0) << " lines more";
  // The page "Измерения по каналам": channel 1's sheet.
  const std::string log = (dir_ / "xdotool.log").string();
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", main, "220", "35", "click", "1"}, Env(), log, kPatience), 0)
      << ReadFile(log);
  {
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_channel_sheet_reloaded.png");
    EXPECT_EQ(shot->At(kMaximisedX, kMaximisedY), kSkyBlue) << "the main window is maximised";
  }
  // The page "Мнемонически": a bar per channel at the level of its latest volume.
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", main, "350", "35", "click", "1"}, Env(), log, kPatience), 0)
      << ReadFile(log);
  ASSERT_TRUE(WaitFor([&] { return grownBy(7) >= 2; }, kPatience));
  std::this_thread::sleep_for(500ms);  // the page painted
  {
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_volume_bars.png");
  }
  for (int c = 0; c < 8; ++c) EXPECT_GE(grownBy(c), 1) << "channel " << c + 1;
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

TEST_F(ConsoleOnScreen, TheCalibrationTablesMidWriteAndTheRelayWindowWithItsListDropped) {
  // The tables' and the relay table's files are there: no question comes at the openings.
  e2e::WriteDefaultCalibrationTables(dir_.string());
  WriteRelayTable();
  // The unit's answers come in pieces, slowly enough to see the write run.
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet", "--split", "3:120", "--fault-codes", "59"});
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", "10"}}))
      << ConsoleOutput();
  ASSERT_TRUE(ReadyOn(unit.PtyPath())) << "the main window maximised, the port opened\n" << ConsoleOutput();
  const std::string main = Window("РК-4Т");
  // "Настройка", "Градуировочные таблицы"; "Запись таблицы", "Да".
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string tablesWindow = Window("Градуировочные таблицы");
  ASSERT_FALSE(tablesWindow.empty()) << ConsoleOutput();
  const auto [tx, ty] = WindowOrigin(tablesWindow);
  const std::string log = (dir_ / "xdotool.log").string();
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", tablesWindow, "420", "72", "click", "1"}, Env(), log, kPatience), 0)
      << ReadFile(log);
  const std::string question = Window("Диалог системы");
  ASSERT_FALSE(question.empty()) << ConsoleOutput();
  Keys(question, {"Return"});
  {
    // The bar has shown and advanced: its left end is filled.
    auto barShown = [x = tx, y = ty](const ScreenShot& s) { return CalibrationBarShown(s, x, y); };
    const auto shot = ScreenWhen(barShown);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_calibration_tables_writing.png");
    EXPECT_TRUE(barShown(*shot)) << "the bar is shown during the write";
  }
  const std::string done = Window("Сообщение системы");
  ASSERT_FALSE(done.empty()) << ConsoleOutput();
  Keys(done, {"Return"});
  ASSERT_TRUE(Gone("Сообщение системы"));
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", tablesWindow, "420", "467", "click", "1"}, Env(), log, kPatience), 0)
      << ReadFile(log);  // "Закрыть"
  ASSERT_TRUE(Gone("Градуировочные таблицы"));
  // "Натройка выходов РЕЛЕ": the editor of row 1's assignment, its list dropped down.
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Return"});
  const std::string relay = Window("Настройка РЕЛЕ");
  ASSERT_FALSE(relay.empty()) << ConsoleOutput();
  Keys(relay, {"F2", "alt+Down"});
  std::this_thread::sleep_for(600ms);
  {
    const auto shot = ScreenWithPainted(relay);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_relay_window_list_dropped.png");
  }
  Keys(relay, {"Escape", "Escape"});
  ASSERT_TRUE(Gone("Настройка РЕЛЕ")) << "Esc presses \"Закрыть\"";
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

TEST_F(ConsoleOnScreen, TheConstantsWindowWithTheModeWordEditorAndBothSheetsOfTheSensorWindow) {
  // Every constants file is there, so no question comes at the openings.
  WriteConstantsFiles();
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet"});
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", "10"}}))
      << ConsoleOutput();
  ASSERT_TRUE(ReadyOn(unit.PtyPath())) << "the main window maximised, the port opened\n" << ConsoleOutput();
  const std::string main = Window("РК-4Т");
  // "Настройка", "Константы БО"; the mode word's cell clicked (it edits at once), F4 for its editor.
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string constants = Window("Константы блока обработки");
  ASSERT_FALSE(constants.empty()) << ConsoleOutput();
  Click(constants, 660, 38);
  Keys(constants, {"F4"});
  const std::string editor = Window("Значение");
  ASSERT_FALSE(editor.empty()) << ConsoleOutput();
  {
    const auto shot = ScreenWithPainted(editor);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_constants_window_mode_word_editor.png");
  }
  Keys(editor, {"Escape"});  // "Отмена"
  ASSERT_TRUE(Gone("Значение"));
  Keys(constants, {"Escape"});  // ends the cell's edit
  Click(constants, 676, 464);  // "Закрыть"
  ASSERT_TRUE(Gone("Константы блока обработки"));
  // "Настройка", "Константы датчиков": sheet 1 with its channel constants, then its sensor constants.
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string sensors = Window("Константы датчиков");
  ASSERT_FALSE(sensors.empty()) << ConsoleOutput();
  {
    const auto shot = ScreenWithPainted(sensors);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_sensor_constants_channel_sheet.png");
  }
  Click(sensors, 180, 46);  // the tab "Константы датчика"
  std::this_thread::sleep_for(600ms);
  {
    const auto shot = ScreenWithPainted(sensors);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_sensor_constants_sensor_sheet.png");
  }
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

}  // namespace

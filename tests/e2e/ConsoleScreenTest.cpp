// The real rk4t-console on the sdl backend under Xvfb with openbox, driven by xdotool: pictures of
// the X screen with the main window, its menu "Команды" open and the dialogs the program shows.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "XScreenCapture.h"
#include "XSession.h"
#include "TestPictures.h"
#include "TodaysArchives.h"
#include "CalibrationFiles.h"
#include "console/Settings.h"
#include "harness/UnitSimHarness.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SettingsStore.h"

namespace {

using namespace xsession;

struct TRgb {
  int r, g, b;
  bool operator==(const TRgb&) const = default;
};
constexpr TRgb kSkyBlue{166, 202, 240};  // the main window's and the dialogs' colour
// Between the page control and the status bar of the maximised main window (1024 x 768 screen).
constexpr int kMaximisedX = 1000, kMaximisedY = 730;

// The X screen: saved as a PNG, probed by pixel.
class ScreenShot {
 public:
  explicit ScreenShot(const std::string& display) : surface_(CaptureXScreen(display)) {}
  ~ScreenShot() {
    if (surface_) cairo_surface_destroy(surface_);
  }
  bool Taken() const { return surface_ != nullptr; }
  TRgb At(int x, int y) const {
    const auto* data = cairo_image_surface_get_data(surface_);
    const std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface_))[x];
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
  }
  void Save(const std::string& name) const { cairo_surface_write_to_png(surface_, PngPath(name).c_str()); }

 private:
  cairo_surface_t* surface_ = nullptr;
};

class ConsoleOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the console cannot be shown without a display";
    xdotool_ = Which("xdotool");
    ASSERT_FALSE(xdotool_.empty()) << "xdotool missing (scripts/setup installs it)";
    dir_ = fs::temp_directory_path() / ("rk4t-console-screen-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "settings");
    std::string error;
    ASSERT_TRUE(session_.Start(dir_, error)) << error;
  }
  void TearDown() override {
    console_.Stop();
    session_.Stop();
    rtl::settings::SetSettingsFolder("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Starts the console with these settings; false when its window does not appear.
  bool StartConsole(const std::vector<std::pair<const char*, std::string>>& settings) {
    rtl::settings::SetSettingsFolder((dir_ / "settings").string());
    for (const auto& [name, value] : settings) WriteSetting(name, value);
    const char* build = std::getenv("RK4T_BUILD_DIR");
    const std::string program = std::string(build ? build : ".") + "/console/rk4t-console";
    console_.pid = Spawn({program},
                         {"DISPLAY=" + session_.Display(), "RK4T_BACKEND=sdl",
                          "RK4T_SETTINGS_DIR=" + (dir_ / "settings").string()},
                         (dir_ / "console.out").string(), dir_.string());
    return console_.pid > 0 && !Window("РК-4Т").empty();
  }
  // The id of the console's visible window whose title holds text, waiting for it; empty when none
  // came. The program's titles are UTF-8 in both name properties, which xdotool's search does not
  // match, so the console's windows are found by class and their names compared here.
  std::string Window(const std::string& text, std::chrono::milliseconds within = 15s) {
    const fs::path out = dir_ / "search.out";
    std::string found;
    WaitFor(
        [&] {
          fs::remove(out);
          RunToEnd({xdotool_, "search", "--onlyvisible", "--class", "rk4t-console"}, Env(), out.string(), 10s);
          std::istringstream ids(ReadFile(out));
          for (std::string id; ids >> id;) {
            const fs::path name = dir_ / "name.out";
            fs::remove(name);
            RunToEnd({xdotool_, "getwindowname", id}, Env(), name.string(), 10s);
            if (ReadFile(name).find(text) != std::string::npos) found = id;
          }
          return !found.empty();
        },
        within);
    return found;
  }
  // Closes the window whose title holds text with Esc; true once it is gone.
  bool CloseWithEscape(const std::string& text) {
    for (int i = 0; i < 3; ++i) {
      const std::string id = Window(text, 1s);
      if (id.empty()) return true;
      Keys(id, {"Escape"});
    }
    return Window(text, 1s).empty();
  }
  // Gives window the keyboard and types keys (xdotool key names) into it, one by one.
  void Keys(const std::string& window, const std::vector<std::string>& keys) {
    const std::string log = (dir_ / "xdotool.log").string();
    RunToEnd({xdotool_, "windowactivate", "--sync", window}, Env(), log, 10s);
    // The window manager reports the window active before X has given it the keyboard.
    const fs::path focus = dir_ / "focus.out";
    EXPECT_TRUE(WaitFor(
        [&] {
          fs::remove(focus);
          RunToEnd({xdotool_, "getwindowfocus"}, Env(), focus.string(), 10s);
          std::string id;
          std::istringstream(ReadFile(focus)) >> id;
          return id == window;
        },
        10s))
        << "window " << window << " never got the keyboard";
    for (const std::string& k : keys) {
      EXPECT_EQ(RunToEnd({xdotool_, "key", k}, Env(), log, 10s), 0) << ReadFile(log);
      std::this_thread::sleep_for(150ms);
    }
  }
  std::vector<std::string> Env() const { return {"DISPLAY=" + session_.Display()}; }
  // The screen once probe holds on it (polled), or the last one taken after the time ran out.
  std::unique_ptr<ScreenShot> ScreenWhen(const std::function<bool(const ScreenShot&)>& probe,
                                         std::chrono::milliseconds within = 10s) {
    std::unique_ptr<ScreenShot> shot;
    WaitFor(
        [&] {
          shot = std::make_unique<ScreenShot>(session_.Display());
          return shot->Taken() && probe(*shot);
        },
        within);
    return shot;
  }
  // The top left of a window's client area on the screen.
  std::pair<int, int> WindowOrigin(const std::string& window) {
    const fs::path out = dir_ / "geometry.out";
    fs::remove(out);
    RunToEnd({xdotool_, "getwindowgeometry", "--shell", window}, Env(), out.string(), 10s);
    std::istringstream lines(ReadFile(out));
    int x = -1, y = -1;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
    }
    return {x, y};
  }
  // The screen once the window's client area shows its sky-blue background near its top left
  // corner, that is, once the program has painted it.
  std::unique_ptr<ScreenShot> ScreenWithPainted(const std::string& window) {
    const auto [x, y] = WindowOrigin(window);
    return ScreenWhen([x = x, y = y](const ScreenShot& s) { return x >= 0 && s.At(x + 3, y + 3) == kSkyBlue; });
  }
  std::string ConsoleOutput() const { return ReadFile(dir_ / "console.out"); }

  fs::path dir_;
  XSession session_;
  Child console_;
  std::string xdotool_;
};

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
  std::this_thread::sleep_for(1500ms);  // maximised, the port opened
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
  std::this_thread::sleep_for(1500ms);  // maximised, the port opened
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
  ASSERT_TRUE(Window("Сообщение системы", 1s).empty());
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
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", monitor, "848", "168", "click", "1"}, Env(), log, 10s), 0)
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
  ASSERT_TRUE(WaitFor([&] { return answered() >= 8; }, 15s));
  const std::size_t before = answered();
  ASSERT_TRUE(WaitFor([&] { return answered() >= before + 24; }, 15s));
  {
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_accounting_table.png");
  }
  // "Система", "Подробная таблица": the summary table.
  Keys(main, {"F10", "Down", "Down", "Return"});
  ASSERT_TRUE(WaitFor([&] { return answered() >= before + 32; }, 15s));
  {
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_summary_table.png");
  }
  // The page "Измерения по каналам": channel 1's sheet with its detailed table.
  const std::string log = (dir_ / "xdotool.log").string();
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", main, "220", "35", "click", "1"}, Env(), log, 10s), 0)
      << ReadFile(log);
  ASSERT_TRUE(WaitFor([&] { return answered() >= before + 40; }, 15s));
  {
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_channel_sheet.png");
  }
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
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
  ASSERT_TRUE(WaitFor([&] { return grownBy(0) >= 2; }, 20s)) << "channel 1's file: " << grownBy(0) << " lines more";
  // The page "Измерения по каналам": channel 1's sheet.
  const std::string log = (dir_ / "xdotool.log").string();
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", main, "220", "35", "click", "1"}, Env(), log, 10s), 0)
      << ReadFile(log);
  {
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_channel_sheet_reloaded.png");
    EXPECT_EQ(shot->At(kMaximisedX, kMaximisedY), kSkyBlue) << "the main window is maximised";
  }
  // The page "Мнемонически": a bar per channel at the level of its latest volume.
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", main, "350", "35", "click", "1"}, Env(), log, 10s), 0)
      << ReadFile(log);
  ASSERT_TRUE(WaitFor([&] { return grownBy(7) >= 2; }, 20s));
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
  fs::create_directories(dir_ / "Служебные" / "Константы БО");
  {
    std::string table = "4,9\r\ncw 0,64\r\ncw 1,67\r\ncw 2,192\r\ncw 3,128\r\n0,0,РЕЛЕ\r\n1,0,Описание\r\n2,0,Назанчение\r\n"
                        "3,0,Активное состояние\r\n";
    const char* pins[8] = {"X4 pin 2", "X4 pin 7", "X4 pin 3", "X4 pin 8", "X4 pin 4", "X4 pin 5", "X4 pin 6", "X4 pin 9"};
    const char* uses[8] = {"Канал 1 \"Авар. максимум\"", "Не используется.", "Канал 3 \"Пар\"", "Не используется.",
                           "Не используется.", "Канал 8 \"Минимум\"", "Не используется.", "Не используется."};
    for (int r = 1; r <= 8; ++r)
      table += "0," + std::to_string(r) + ",#" + std::to_string(r) + "\r\n1," + std::to_string(r) + "," + pins[r - 1] +
               "\r\n2," + std::to_string(r) + "," + uses[r - 1] + "\r\n3," + std::to_string(r) + "," +
               (r % 3 ? "Лог 1" : "Лог 0") + "\r\n";
    std::ofstream(dir_ / "Служебные" / "Константы БО" / "RelaySettings.tbl", std::ios::binary) << Utf8ToAnsi(table);
  }
  // The unit's answers come in pieces, slowly enough to see the write run.
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet", "--split", "3:120", "--fault-codes", "59"});
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", "10"}}))
      << ConsoleOutput();
  std::this_thread::sleep_for(1500ms);  // maximised, the port opened
  const std::string main = Window("РК-4Т");
  // "Настройка", "Градуировочные таблицы"; "Запись таблицы", "Да".
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string tablesWindow = Window("Градуировочные таблицы");
  ASSERT_FALSE(tablesWindow.empty()) << ConsoleOutput();
  const auto [tx, ty] = WindowOrigin(tablesWindow);
  const std::string log = (dir_ / "xdotool.log").string();
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", tablesWindow, "420", "72", "click", "1"}, Env(), log, 10s), 0)
      << ReadFile(log);
  const std::string question = Window("Диалог системы");
  ASSERT_FALSE(question.empty()) << ConsoleOutput();
  Keys(question, {"Return"});
  {
    // The bar has shown and advanced: its left end is filled.
    // The bar's filled chunks are green; nothing else near the bar's place is. The geometry the
    // window manager reports may include its decoration, so the place is searched generously.
    auto barShown = [x = tx, y = ty](const ScreenShot& s) {
      for (int py = std::max(0, y + 140); py < y + 240; ++py)
        for (int px = x + 330; px < x + 420; ++px) {
          const TRgb p = s.At(px, py);
          if (p.g > 180 && p.r < 120 && p.b < 120) return true;
        }
      return false;
    };
    const auto shot = ScreenWhen(barShown);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_calibration_tables_writing.png");
    EXPECT_TRUE(barShown(*shot)) << "the bar is shown during the write";
  }
  const std::string done = Window("Сообщение системы", 30s);
  ASSERT_FALSE(done.empty()) << ConsoleOutput();
  Keys(done, {"Return"});
  ASSERT_TRUE(Window("Сообщение системы", 1s).empty());
  EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", tablesWindow, "420", "467", "click", "1"}, Env(), log, 10s), 0)
      << ReadFile(log);  // "Закрыть"
  ASSERT_TRUE(WaitFor([&] { return Window("Градуировочные таблицы", 1s).empty(); }, 10s));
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
  ASSERT_TRUE(WaitFor([&] { return Window("Настройка РЕЛЕ", 1s).empty(); }, 10s)) << "Esc presses \"Закрыть\"";
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

TEST_F(ConsoleOnScreen, TheConstantsWindowWithTheModeWordEditorAndBothSheetsOfTheSensorWindow) {
  // Every constants file is there, so no question comes at the openings. Channel 1 has sensor 17,
  // channel 2 none.
  const fs::path service = dir_ / "Служебные";
  fs::create_directories(service / "Константы БО");
  fs::create_directories(service / "Константы датчиков");
  auto write = [](const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
  write(service / "Константы БО" / "ConnectionTable.txt",
        "17; 1;\r\n0; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n");
  write(service / "Константы БО" / "ConstBO.txt", "1280;\r\n3000;\r\n1;\r\n1;\r\n60;\r\n45;\r\n0;\r\n0;\r\n0,45;\r\n0;\r\n");
  const std::string channel = "150;\r\n3000;\r\n3200;\r\n200;\r\n123456;\r\n3500;\r\n50;\r\n5050;\r\n5050;\r\n";
  std::string sensor;
  for (const char* v : {"17", "0", "0", "0", "2,780", "0,05", "1,0023", "0,29", "7,23", "3701", "3865", "3676", "-5",
                        "224,7", "223,8", "2040", "1508", "929", "0,2", "1,8", "0,002", "0,03", "73", "5,0", "0,018",
                        "0,74", "200", "5"})
    sensor += std::string(v) + ";\r\n";
  for (int a : {17, 3, 4, 5, 6, 7, 8}) {
    write(service / "Константы датчиков" / ("ChannelConst_" + std::to_string(a) + ".txt"), channel);
    write(service / "Константы датчиков" / ("SensorConst_" + std::to_string(a) + ".txt"), sensor);
  }
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet"});
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", "10"}}))
      << ConsoleOutput();
  std::this_thread::sleep_for(1500ms);  // maximised, the port opened
  const std::string main = Window("РК-4Т");
  const std::string log = (dir_ / "xdotool.log").string();
  auto click = [&](const std::string& window, int x, int y) {
    EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"},
                       Env(), log, 10s),
              0)
        << ReadFile(log);
  };
  // "Настройка", "Константы БО"; the mode word's cell clicked (it edits at once), F4 for its editor.
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string constants = Window("Константы блока обработки");
  ASSERT_FALSE(constants.empty()) << ConsoleOutput();
  click(constants, 660, 38);
  Keys(constants, {"F4"});
  const std::string editor = Window("Значение");
  ASSERT_FALSE(editor.empty()) << ConsoleOutput();
  {
    const auto shot = ScreenWithPainted(editor);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_constants_window_mode_word_editor.png");
  }
  Keys(editor, {"Escape"});  // "Отмена"
  ASSERT_TRUE(WaitFor([&] { return Window("Значение", 1s).empty(); }, 10s));
  Keys(constants, {"Escape"});  // ends the cell's edit
  click(constants, 676, 464);  // "Закрыть"
  ASSERT_TRUE(WaitFor([&] { return Window("Константы блока обработки", 1s).empty(); }, 10s));
  // "Настройка", "Константы датчиков": sheet 1 with its channel constants, then its sensor constants.
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string sensors = Window("Константы датчиков");
  ASSERT_FALSE(sensors.empty()) << ConsoleOutput();
  {
    const auto shot = ScreenWithPainted(sensors);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_sensor_constants_channel_sheet.png");
  }
  click(sensors, 180, 46);  // the tab "Константы датчика"
  std::this_thread::sleep_for(600ms);
  {
    const auto shot = ScreenWithPainted(sensors);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_sensor_constants_sensor_sheet.png");
  }
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

}  // namespace

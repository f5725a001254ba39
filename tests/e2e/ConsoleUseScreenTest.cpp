// The real rk4t-console on the sdl backend under Xvfb, used as an engineer would: every service
// window's buttons clicked with the mouse at the middle of where they are drawn, each checked by the
// request the simulator got; the accounting table's titles after dialogs and a change of mode; a
// calibration write that the unit leaves unanswered; service files saved "UTF-8 with BOM" by a
// Windows editor reaching the unit as they say; connection tables with a DOS end byte or a ninth
// line polled; one with sensor addresses past a byte named at start and never polled.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CalibrationFiles.h"
#include "ConsoleOnScreen.h"
#include "harness/UnitSimHarness.h"
#include "platform/rtl/CodePage.h"

namespace {

using namespace e2e;

// A button: its caption, the middle of where it is drawn in its window's client area, the
// request its click sends first and the start of that request's data (empty: not looked at).
struct TButtonCase {
  const char* caption;
  int x, y;
  int code;
  const char* data = "";
};
// A window opened from the menu (xdotool keys from the main window), then clicks at (x, y)
// that only switch a page or a box, then its buttons; closed by its "Закрыть" at close.
struct TWindowCase {
  const char* title;
  std::vector<std::string> menu;
  std::vector<std::pair<int, int>> pageClicks;
  std::vector<TButtonCase> buttons;
  std::pair<int, int> close;
};

class ConsoleInUse : public ConsoleOnScreen {
 protected:
  // Every file the windows read at opening is there, so they open without questions.
  void WriteServiceFiles() {
    WriteConstantsFiles();
    WriteRelayTable();
    WriteDefaultCalibrationTables(dir_.string());
  }

  fs::path RequestLog() const { return dir_ / "requests.log"; }
  // Starts the simulator (its requests logged; options: more of its options) and the console on its
  // line with an answer time-out of waitAnswer seconds; true once the console's window is up,
  // maximised, with the port open.
  bool StartOnUnit(harness::TUnitSimProcess& unit, std::vector<std::string> options, const char* waitAnswer) {
    options.insert(options.begin(), "--quiet");
    options.insert(options.end(), {"--log", RequestLog().string()});
    unit.Start(options);
    return StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", waitAnswer}}) &&
           ReadyOn(unit.PtyPath());
  }
  // The frames the simulator got after the first `from` bytes of its log.
  std::vector<std::string> RequestsSince(std::size_t from) const {
    const std::string all = ReadFile(RequestLog());
    std::vector<std::string> frames;
    std::istringstream lines(all.size() > from ? all.substr(from) : std::string());
    for (std::string line; std::getline(lines, line);)
      if (line.size() >= 5 && line[0] == ':') frames.push_back(line);
    return frames;
  }
  std::size_t LogSize() const { return ReadFile(RequestLog()).size(); }
  // A frame's command code.
  static int Code(const std::string& frame) { return std::stoi(frame.substr(3, 2), nullptr, 16); }

  // The console's message dialog when it is shown ("Диалог системы" asks, "Сообщение системы"
  // reports), at once: empty when none is.
  std::string Dialog() {
    for (const auto& [id, title] : XWindowTitles(session_.Display(), "rk4t-console"))
      if (title == "Диалог системы" || title == "Сообщение системы") return std::to_string(id);
    return {};
  }
  // Types keys into the dialog and waits until it has gone (it may come back at once with the next
  // message), so that no key meant for it reaches the window below.
  void Answer(const std::string& dialog, const std::vector<std::string>& keys) {
    XUnmapWatch gone(session_.Display(), std::stoul(dialog));
    Keys(dialog, keys, 40ms);
    EXPECT_TRUE(gone.Wait(kPatience.count())) << "the dialog stayed after " << keys.back();
  }
  // Answers every dialog ("OK"; a question "Нет") until none is shown and the line has been quiet
  // for a while: a read's blocks, its report and the question whether to keep what it read. The
  // program says nothing of being done: the while is long beside what a busy machine adds between
  // an answer and the dialog it brings.
  void Settle() {
    std::size_t size = LogSize();
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - quietSince < 1500ms) {
      if (const std::string dialog = Dialog(); !dialog.empty()) {
        Answer(dialog, {"Tab", "Return"});
        quietSince = std::chrono::steady_clock::now();
      } else if (const std::size_t now = LogSize(); now != size) {
        size = now;
        quietSince = std::chrono::steady_clock::now();
      }
      std::this_thread::sleep_for(50ms);
    }
  }
  // Clicks a button and returns the first request that follows (empty: none came). A question
  // before the request (a write asks first) is answered "Да".
  std::string ClickAndSee(const std::string& window, const TButtonCase& b) {
    const std::size_t before = LogSize();
    Click(window, b.x, b.y);
    std::string frame;
    WaitFor(
        [&] {
          if (const auto frames = RequestsSince(before); !frames.empty()) {
            frame = frames.front();
            return true;
          }
          if (const std::string question = Dialog(); !question.empty()) {
            if (!questionShot_.empty()) {
              ScreenWithPainted(question)->Save(questionShot_);
              questionShot_.clear();
            }
            Answer(question, {"Return"});
          }
          return false;
        },
        kPatience);
    if (frame.empty()) {
      // What stood in the way, for the report.
      ScreenShot shot(session_.Display());
      if (shot.Taken()) shot.Save("console_sdl_service_button_without_request.png");
    }
    // What follows (more blocks, a report, a question to keep the answer) is answered "OK" or "Нет".
    Settle();
    return frame;
  }
  std::string questionShot_;  // the picture the next question is saved as, once
};

TEST_F(ConsoleInUse, EveryButtonSendsItsOwnRequestWhereItIsDrawn) {
  WriteServiceFiles();
  harness::TUnitSimProcess unit;
  ASSERT_TRUE(StartOnUnit(unit, {}, "3")) << ConsoleOutput();
  const std::string main = Window("РК-4Т");
  const std::string settings[] = {"F10", "Right"};
  auto menu = [&](std::initializer_list<std::string> path, int downs) {
    std::vector<std::string> keys(path);
    keys.insert(keys.end(), downs, "Down");
    keys.push_back("Return");
    return keys;
  };
  const TWindowCase windows[] = {
      {"Константы датчиков", menu({settings[0], settings[1]}, 8), {}, {
           {"#53 Запись блока констант", 172, 281, 53},
           {"#54 Чтение блока констант", 172, 311, 54},
           {"#55 Проверка сигнатур", 172, 341, 55}}, {286, 408}},
      // The sheet "Константы датчика" of the same window.
      {"Константы датчиков", menu({settings[0], settings[1]}, 8), {{175, 50}}, {
           {"#56 Запись блока констант", 172, 281, 56},
           {"#57 Чтение блока констант", 172, 311, 57},
           {"#58 Проверка сигнатур", 172, 341, 58}}, {286, 408}},
      {"Константы блока обработки", menu({settings[0], settings[1]}, 5), {}, {
           {"#62 Запись таблицы подключений", 176, 340, 62},
           {"#63 Чтение таблицы подключений", 176, 372, 63},
           {"#64 Чтение сигнатур таблицы подключений", 176, 404, 64},
           {"#65 Запись", 540, 340, 65},
           {"#66 Чтение", 540, 372, 66},
           {"#67 Чтение сигнатур", 540, 404, 67}}, {676, 464}},
      {"Градуировочные таблицы", menu({settings[0], settings[1]}, 6), {}, {
           {"Запись таблицы", 424, 72, 59},
           {"Чтение таблицы", 424, 104, 60},
           {"Сигнатура", 424, 136, 61}}, {424, 467}},
      {"Настройка РЕЛЕ", menu({settings[0], settings[1]}, 4), {}, {
           // The codes of the table's file: signal type and channel, the active level in the top bit.
           {"Записать в БО", 60, 228, 68, "9180438080388080"},
           {"Прочитать из БО", 176, 228, 69},
           {"Чтение сигнатур", 292, 228, 70}}, {412, 228}},
      // "Текущие дата и время в БО" unticked first: its reading every second would stand between.
      {"Настройка даты и времени", menu({settings[0], settings[1]}, 7), {{324, 208}}, {
           {"Прочитать настройки", 322, 40, 78},
           {"Синхронизировать", 322, 72, 77}}, {322, 272}},
  };
  int shot = 0;
  questionShot_ = "console_sdl_service_question.png";
  Settle();
  for (const TWindowCase& w : windows) {
    Keys(main, w.menu, 40ms);
    const std::string window = Window(w.title);
    ASSERT_FALSE(window.empty()) << w.title << "\n" << ConsoleOutput();
    for (const auto& [x, y] : w.pageClicks) Click(window, x, y);
    Settle();  // what the opening asks or reads
    {
      const auto picture = ScreenWithPainted(window);
      ASSERT_TRUE(picture->Taken());
      picture->Save("console_sdl_service_buttons_" + std::to_string(++shot) + ".png");
    }
    for (const TButtonCase& b : w.buttons) {
      const std::string frame = ClickAndSee(window, b);
      EXPECT_EQ(frame.empty() ? -1 : Code(frame), b.code) << w.title << ": " << b.caption;
      if (*b.data && !frame.empty()) {
        EXPECT_EQ(frame.substr(5, std::strlen(b.data)), b.data) << w.title << ": " << b.caption;
      }
    }
    Click(window, w.close.first, w.close.second);
    ASSERT_TRUE(Gone(w.title)) << w.title;
  }
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

TEST_F(ConsoleInUse, TheAccountingTitlesStayThroughDialogsAndTheActiveMode) {
  // Polling with an empty poll table, the unit's information reported, then its active mode switched
  // on from the menu: the measurements it sends fill the rows under titles that stay drawn.
  harness::TUnitSimProcess unit;
  ASSERT_TRUE(StartOnUnit(unit, {}, "3")) << ConsoleOutput();
  const std::string main = Window("РК-4Т");
  Keys(main, {"F10", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // "Режим запроса информации"
  Keys(main, {"F10", "Right", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // "#81"
  const std::string info = Window("Сообщение системы");
  ASSERT_FALSE(info.empty()) << ConsoleOutput();
  Keys(info, {"Return"});
  ASSERT_TRUE(Gone("Сообщение системы"));
  Keys(main, {"F10", "Right", "Right", "Down", "Down", "Down", "Down", "Return"});  // "#76 Вкл активный режим"
  const std::string done = Window("Сообщение системы");
  ASSERT_FALSE(done.empty()) << ConsoleOutput();
  Keys(done, {"Return"});
  // The title row of the maximised window and the middle of each of its twelve cells.
  constexpr int kTitleY = 99;
  const int titleX[] = {84, 196, 289, 377, 465, 558, 631, 680, 729, 778, 852, 951};
  // A title is drawn when its cell has text, that is, dark pixels around its middle.
  auto titled = [&](const ScreenShot& s, int x) {
    for (int y = kTitleY - 6; y <= kTitleY + 6; ++y)
      for (int dx = -8; dx <= 8; ++dx) {
        const TRgb p = s.At(x + dx, y);
        if (p.r < 110 && p.g < 110 && p.b < 110) return true;
      }
    return false;
  };
  // The last row filled: the unit's eighth channel has come.
  const auto shot = ScreenWhen([&](const ScreenShot& s) {
    for (int dx = -30; dx <= 30; ++dx)
      if (s.At(titleX[0] + dx, 683).r < 110) return true;
    return false;
  }, kPatience);
  ASSERT_TRUE(shot->Taken());
  shot->Save("console_sdl_accounting_after_dialogs.png");
  for (int x : titleX) EXPECT_TRUE(titled(*shot, x)) << "the title at x " << x << " is drawn";
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

// The default calibration table and a connection table as a Windows editor saves them, with a
// byte-order mark: the sensors of the table are polled from its first entry, and the table goes to
// the unit with its marker for tens of litres (100), not read as litres (1000).
TEST_F(ConsoleInUse, FilesWithAByteOrderMarkReachTheUnitAsTheySay) {
  WriteDefaultCalibrationTables(dir_.string());
  const fs::path table1 = dir_ / "Служебные" / "Градуировочные таблицы" / "TarTab1.txt";
  const std::string table = ReadFile(table1);
  std::ofstream(table1, std::ios::binary) << "\xEF\xBB\xBF" << table;
  fs::create_directories(dir_ / "Служебные" / "Константы БО");
  // The simulator's own wiring: channel k on sensor k.
  std::ofstream(dir_ / "Служебные" / "Константы БО" / "ConnectionTable.txt", std::ios::binary)
      << "\xEF\xBB\xBF" "1; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n";
  harness::TUnitSimProcess unit;
  ASSERT_TRUE(StartOnUnit(unit, {}, "3")) << ConsoleOutput();
  EXPECT_TRUE(Dialog().empty()) << "the files read without a word";
  const std::string main = Window("РК-4Т");
  Keys(main, {"F10", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // "Режим запроса информации"
  // The first request 52 (measurement) of the poll, 4.5 s on, goes to the table's first sensor.
  std::string polled;
  EXPECT_TRUE(WaitFor(
      [&] {
        for (const std::string& f : RequestsSince(0))
          if (Code(f) == 52) polled = f.substr(5, 2);
        return !polled.empty();
      },
      kPatience));
  EXPECT_EQ(polled, "01");
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string tables = Window("Градуировочные таблицы");
  ASSERT_FALSE(tables.empty()) << ConsoleOutput();
  {
    const auto shot = ScreenWithPainted(tables);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_calibration_table_with_bom.png");
  }
  const std::size_t before = LogSize();
  Click(tables, 424, 72);  // "Запись таблицы"
  const std::string question = Window("Диалог системы");
  ASSERT_FALSE(question.empty()) << ConsoleOutput();
  Answer(question, {"Return"});  // "Сохранить таблицу в файл TarTab1.txt ?": "Да"
  std::vector<std::string> blocks;
  EXPECT_TRUE(WaitFor(
      [&] {
        blocks.clear();
        for (const std::string& f : RequestsSince(before))
          if (Code(f) == 59) blocks.push_back(f);
        return blocks.size() == 11;
      },
      kPatience));
  ASSERT_FALSE(blocks.empty());
  // Table 1, block 1, point 1: the marker 100 (0x0064) and volume 0; point 2: 10 mm, 5.
  EXPECT_EQ(blocks[0].substr(5, 20), "010100640000000A0005");
  Settle();  // "Таблица отправлена в БО"
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

// A connection table a DOS editor left its end-of-file byte in, and one with a ninth line: the
// console starts without a word and polls the sensors of the table in its order.
TEST_F(ConsoleInUse, ConnectionTablesWithADosEndByteOrANinthLineArePolled) {
  // The simulator's sensors in an order of the file's own, so that the polls show it was read.
  const std::string table = "3; 1;\r\n5; 2;\r\n1; 3;\r\n2; 4;\r\n4; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n";
  for (const auto& [what, bytes] : {std::pair<const char*, std::string>{"a DOS end byte", table + "\x1A"},
                                    {"a ninth line", table + "0; 0;\r\n"}}) {
    SCOPED_TRACE(what);
    fs::create_directories(dir_ / "Служебные" / "Константы БО");
    std::ofstream(dir_ / "Служебные" / "Константы БО" / "ConnectionTable.txt", std::ios::binary) << bytes;
    fs::remove(RequestLog());
    harness::TUnitSimProcess unit;
    ASSERT_TRUE(StartOnUnit(unit, {}, "3")) << ConsoleOutput();
    EXPECT_TRUE(Window("Сообщение системы", 1s).empty()) << "the table read without a word";
    const std::string main = Window("РК-4Т");
    Keys(main, {"F10", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // "Режим запроса информации"
    // Requests 52 (measurement), one each 4.5 s: the table's first sensors in its order.
    std::vector<std::string> polled;
    EXPECT_TRUE(WaitFor(
        [&] {
          polled.clear();
          for (const std::string& f : RequestsSince(0))
            if (Code(f) == 52) polled.push_back(f.substr(5, 2));
          return polled.size() >= 2;
        },
        kPatience));
    polled.resize(2);
    EXPECT_EQ(polled, (std::vector<std::string>{"03", "05"}));
    if (bytes.back() == '\x1A') {
      const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
      ASSERT_TRUE(shot->Taken());
      shot->Save("console_sdl_polling_a_table_with_a_dos_end_byte.png");
    }
    EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
    console_.Stop();
  }
}

// A connection table whose first sensor address is 300 and fifth -1, more than the unit's byte holds:
// the warning over the main window names the line, and no poll goes out, as 0x2C or 0xFF or at all,
// while the table stays so. The unit leaves "#81" unanswered, so the answer time-out (5 s) comes
// only after the first poll tick (4.5 s after polling began). Once the file is put right and read
// again (the sensor constants window), the console polls its sensors.
TEST_F(ConsoleInUse, AConnectionTableWithAddressesPastAByteIsNamedAtStartAndNeverPolled) {
  WriteConstantsFiles();
  const fs::path table = dir_ / "Служебные" / "Константы БО" / "ConnectionTable.txt";
  std::ofstream(table, std::ios::binary) << "300; 1;\r\n3; 2;\r\n4; 3;\r\n5; 4;\r\n-1; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n";
  fs::remove(RequestLog());
  harness::TUnitSimProcess unit;
  ASSERT_TRUE(StartOnUnit(unit, {"--silent", "81"}, "5")) << ConsoleOutput();
  const std::string warning = Window("Сообщение системы");
  ASSERT_FALSE(warning.empty()) << ConsoleOutput();
  {
    const auto shot = ScreenWithPainted(warning);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_startup_sensor_address_past_a_byte.png");
  }
  EXPECT_NE(ConsoleOutput().find("Файл Служебные/Константы БО/ConnectionTable.txt поврежден: в строке 1 («300; 1;») "
                                 "число 300 вне допустимого диапазона 0..255.\nДатчики не опрашиваются"),
            std::string::npos)
      << ConsoleOutput();
  Keys(warning, {"Return"});
  ASSERT_TRUE(Gone("Сообщение системы"));
  const std::string main = Window("РК-4Т");
  Keys(main, {"F10", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // "Режим запроса информации"
  Keys(main, {"F10", "Right", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // "#81 Информация о БО"
  const std::string timeOut = Window("Сообщение системы");
  ASSERT_FALSE(timeOut.empty()) << ConsoleOutput();
  const auto polled = [&] {
    std::vector<std::string> sensors;
    for (const std::string& f : RequestsSince(0))
      if (Code(f) == 52) sensors.push_back(f.substr(5, 2));
    return sensors;
  };
  std::vector<int> codes;
  for (const std::string& f : RequestsSince(0)) codes.push_back(Code(f));
  EXPECT_NE(std::find(codes.begin(), codes.end(), 81), codes.end()) << "the time-out is the one of #81";
  EXPECT_EQ(polled(), std::vector<std::string>{}) << "nothing polled from a table not taken";
  Keys(timeOut, {"Return"});
  ASSERT_TRUE(Gone("Сообщение системы"));

  std::ofstream(table, std::ios::binary | std::ios::trunc) << "3; 1;\r\n5; 2;\r\n4; 3;\r\n6; 4;\r\n7; 5;\r\n8; 6;\r\n0; 7;\r\n0; 8;\r\n";
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // "Константы датчиков"
  ASSERT_FALSE(Window("Константы датчиков").empty()) << ConsoleOutput();
  EXPECT_TRUE(WaitFor([&] { return polled().size() >= 2; }, kPatience)) << ConsoleOutput();
  std::vector<std::string> sensors = polled();
  ASSERT_GE(sensors.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(sensors.begin(), sensors.begin() + 2), (std::vector<std::string>{"03", "05"}));
  for (const std::string& a : sensors) EXPECT_TRUE(a != "2C" && a != "FF") << a;
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

TEST_F(ConsoleInUse, ACalibrationWriteTheUnitLeavesUnansweredEndsAtTheTimeOut) {
  WriteServiceFiles();
  harness::TUnitSimProcess unit;
  ASSERT_TRUE(StartOnUnit(unit, {"--silent", "59"}, "2")) << ConsoleOutput();
  const std::string main = Window("РК-4Т");
  Keys(main, {"F10", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
  const std::string tables = Window("Градуировочные таблицы");
  ASSERT_FALSE(tables.empty()) << ConsoleOutput();
  const auto [tx, ty] = WindowOrigin(tables);
  Click(tables, 424, 72);  // "Запись таблицы"
  const std::string question = Window("Диалог системы");
  ASSERT_FALSE(question.empty()) << ConsoleOutput();
  Keys(question, {"Return"});
  auto barShown = [x = tx, y = ty](const ScreenShot& s) { return CalibrationBarShown(s, x, y); };

  const std::string timeout = Window("Сообщение системы", kPatience);
  ASSERT_FALSE(timeout.empty()) << ConsoleOutput();
  {
    const auto shot = ScreenWithPainted(timeout);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_calibration_write_time_out.png");
  }
  Keys(timeout, {"Return"});
  ASSERT_TRUE(Gone("Сообщение системы"));
  std::this_thread::sleep_for(3s);  // longer than the time-out: nothing more goes out
  const auto shot = ScreenWithPainted(tables);
  ASSERT_TRUE(shot->Taken());
  shot->Save("console_sdl_calibration_write_ended.png");
  EXPECT_FALSE(barShown(*shot)) << "the bar is hidden once the write has ended";
  int writes = 0;
  for (const std::string& f : RequestsSince(0)) writes += Code(f) == 59;
  EXPECT_EQ(writes, 1) << "one block went out and the write ended with its time-out";
  EXPECT_TRUE(Window("Сообщение системы", 300ms).empty());
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

}  // namespace

// The real rk4t-console on the sdl backend under Xvfb, used as an engineer would: the accounting
// table's titles after dialogs and a change of mode; a calibration write that the unit leaves
// unanswered.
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

class ConsoleInUse : public ConsoleOnScreen {
 protected:
  fs::path RequestLog() const { return dir_ / "requests.log"; }
  // The frames the simulator got after the first `from` bytes of its log.
  std::vector<std::string> RequestsSince(std::size_t from) const {
    const std::string all = ReadFile(RequestLog());
    std::vector<std::string> frames;
    std::istringstream lines(all.size() > from ? all.substr(from) : std::string());
    for (std::string line; std::getline(lines, line);)
      if (line.size() >= 5 && line[0] == ':') frames.push_back(line);
    return frames;
  }
  // A frame's command code.
  static int Code(const std::string& frame) { return std::stoi(frame.substr(3, 2), nullptr, 16); }
};

TEST_F(ConsoleInUse, TheAccountingTitlesStayThroughDialogsAndTheActiveMode) {
  // Polling with an empty poll table, the unit's information reported, then its active mode switched
  // on from the menu: the measurements it sends fill the rows under titles that stay drawn.
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet", "--log", RequestLog().string()});
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", "3"}}))
      << ConsoleOutput();
  std::this_thread::sleep_for(1500ms);  // maximised, the port opened
  const std::string main = Window("РК-4Т");
  Keys(main, {"F10", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // "Режим запроса информации"
  Keys(main, {"F10", "Right", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // "#81"
  const std::string info = Window("Сообщение системы");
  ASSERT_FALSE(info.empty()) << ConsoleOutput();
  Keys(info, {"Return"});
  ASSERT_TRUE(WaitFor([&] { return Window("Сообщение системы", 300ms).empty(); }, 10s));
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
  }, 20s);
  ASSERT_TRUE(shot->Taken());
  shot->Save("console_sdl_accounting_after_dialogs.png");
  for (int x : titleX) EXPECT_TRUE(titled(*shot, x)) << "the title at x " << x << " is drawn";
  EXPECT_FALSE(console_.Ended()) << ConsoleOutput();
}

TEST_F(ConsoleInUse, ACalibrationWriteTheUnitLeavesUnansweredEndsAtTheTimeOut) {
  WriteDefaultCalibrationTables(dir_.string());  // the window opens without a question
  harness::TUnitSimProcess unit;
  unit.Start({"--quiet", "--silent", "59", "--log", RequestLog().string()});
  ASSERT_TRUE(StartConsole({{"CurrCOMM", unit.PtyPath()}, {"AdrBO", "100"}, {"WaitAnsewer", "2"}}))
      << ConsoleOutput();
  std::this_thread::sleep_for(1500ms);  // maximised, the port opened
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

  const std::string timeout = Window("Сообщение системы", 20s);
  ASSERT_FALSE(timeout.empty()) << ConsoleOutput();
  {
    const auto shot = ScreenWithPainted(timeout);
    ASSERT_TRUE(shot->Taken());
    shot->Save("console_sdl_calibration_write_time_out.png");
  }
  Keys(timeout, {"Return"});
  ASSERT_TRUE(WaitFor([&] { return Window("Сообщение системы", 300ms).empty(); }, 10s));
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

// The archive, event log and constants backup image windows on the sdl backend under Xvfb with
// openbox, filled from the unit simulator (pictures of the X screen), and their buttons clicked. Their menu entries are
// disabled, so this test runs the console's forms in its own process and opens the windows directly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <thread>

#include "TestPictures.h"
#include "XScreenCapture.h"
#include "XSession.h"
#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "harness/UnitSimHarness.h"
#include "link/MessageForm.h"
#include "link/Settings.h"
#include "platform/forms/Application.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "platform/winsys/sdl/SdlBackend.h"
#include "windows/ConstMemoryDump.h"
#include "windows/GetArcData.h"
#include "windows/LogBO.h"

namespace {

using namespace xsession;
using harness::kPatienceMs;

class MemoryWindowsOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the windows cannot be shown without a display";
    dir_ = fs::temp_directory_path() / ("rk4t-memory-screen-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "settings");
    fs::create_directories(dir_ / "work");
    std::string error;
    ASSERT_TRUE(session_.Start(dir_, error)) << error;
    ::setenv("DISPLAY", session_.Display().c_str(), 1);
    ::setenv("RK4T_BACKEND", "sdl", 1);
    rtl::settings::SetSettingsFolder((dir_ / "settings").string());
    SetWorkingFolder((dir_ / "work").string());
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      MessageDialogHook = nullptr;
      FreeConsoleForms();
      delete Application;
      // Off the display before the X server goes.
      winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    }
    unit_.Stop();
    session_.Stop();
    rtl::settings::SetSettingsFolder("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The console's forms in this process, their port on the simulator.
  void StartConsole() {
    unit_.Start({"--quiet", "--archive-records", "40", "--log-records", "24", "--log", (dir_ / "requests.log").string()});
    WriteSetting("CurrCOMM", AnsiString(unit_.PtyPath()));
    WriteSetting("AdrBO", "100");
    WriteSetting("WaitAnsewer", "10");
    // On this display, also after an earlier test of this program put the headless backend back.
    winsys::UseBackend(winsys::CreateSdlBackend());
    new TApplication(nullptr);
    RegisterConsoleClasses();
    MessageDialogHook = [this](const AnsiString& text, const AnsiString&, int) {
      messages_.push_back(AnsiToUtf8(text));
      return MsgResultOk;
    };
    CreateConsoleForms();
    MainForm->Show();
    ASSERT_TRUE(RunUntil([] { return MainForm->PortOpen(); }, kPatienceMs)) << "the port was not opened";
  }
  bool RunUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Application->ProcessMessages();
      winsys::Flush();  // the program's wait would paint and present here
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // The screen once the window shows its own sky-blue background near a right-hand corner of its
  // client area (a progress bar may cover the lower one): shown, placed by the window manager and
  // painted. Where the window is, as the program knows it, is asked again at each look. Null when
  // it did not come.
  cairo_surface_t* ScreenPainted(TForm* form) {
    cairo_surface_t* shot = nullptr;
    auto skyBlueAt = [&](const TPoint& client) {
      const TPoint p = form->ClientToScreen(client);
      if (p.x < 0 || p.y < 0 || p.x >= cairo_image_surface_get_width(shot) || p.y >= cairo_image_surface_get_height(shot))
        return false;
      const auto* data = cairo_image_surface_get_data(shot);
      return (reinterpret_cast<const std::uint32_t*>(data + p.y * cairo_image_surface_get_stride(shot))[p.x] & 0xFFFFFF) ==
             0xA6CAF0;  // clSkyBlue
    };
    const bool painted = WaitFor(
        [&] {
          Application->ProcessMessages();
          winsys::Flush();
          if (shot) cairo_surface_destroy(shot);
          shot = CaptureXScreen(session_.Display());
          return shot && (skyBlueAt(TPoint(form->ClientWidth() - 4, form->ClientHeight() - 4)) ||
                          skyBlueAt(TPoint(form->ClientWidth() - 4, 4)));
        },
        kPatience);
    if (!painted && shot) {
      cairo_surface_destroy(shot);
      shot = nullptr;
    }
    return shot;
  }
  void Shoot(TForm* form, const char* file) {
    cairo_surface_t* shot = ScreenPainted(form);
    ASSERT_TRUE(shot) << file << ": the window did not show";
    EXPECT_EQ(cairo_surface_write_to_png(shot, PngPath(file).c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(shot);
  }

  // The command codes of the requests the simulator got after the first `from` bytes of its log.
  std::vector<int> RequestsSince(std::size_t from) const {
    const std::string all = ReadFile(dir_ / "requests.log");
    std::vector<int> codes;
    std::istringstream lines(all.size() > from ? all.substr(from) : std::string());
    for (std::string line; std::getline(lines, line);)
      if (line.size() >= 5 && line[0] == ':') codes.push_back(std::stoi(line.substr(3, 2), nullptr, 16));
    return codes;
  }
  // Clicks the window whose title holds title at (x, y) of its client area with xdotool.
  void Click(const std::string& title, int x, int y) {
    std::string id;
    for (const auto& [window, name] : XWindowTitles(session_.Display(), ""))
      if (name.find(title) != std::string::npos) id = std::to_string(window);
    ASSERT_FALSE(id.empty()) << title;
    const std::string log = (dir_ / "xdotool.log").string();
    ASSERT_EQ(RunToEnd({Which("xdotool"), "mousemove", "--window", id, std::to_string(x), std::to_string(y), "click", "1"},
                       {"DISPLAY=" + session_.Display()}, log, kPatience),
              0)
        << ReadFile(log);
  }

  fs::path dir_;
  XSession session_;
  harness::TUnitSimProcess unit_;
  bool started_ = false;
  std::vector<std::string> messages_;  // the dialogs' texts, in order
};

TEST_F(MemoryWindowsOnScreen, TheThreeWindowsFilled) {
  StartConsole();
  // The archive: its state as a pie and every record in the table.
  Form2->Show();
  Form2->MSG73->Click();
  ASSERT_TRUE(RunUntil([] { return Form2->Series1->Count() == 2; }, kPatienceMs));
  Form2->MSG74->Click();
  ASSERT_TRUE(RunUntil([] { return !Form2->ReadCursor.Running; }, kPatienceMs));
  EXPECT_EQ(Form2->ARC_DATA->RowCount(), 2 + 40);
  Shoot(Form2, "console_sdl_archive_window.png");
  Form2->Hide();
  // The event log.
  frmLogBO->Show();
  frmLogBO->btnCMD83->Click();
  ASSERT_TRUE(RunUntil([] { return frmLogBO->Series1->Count() == 2; }, kPatienceMs));
  frmLogBO->btnCMD84->Click();
  ASSERT_TRUE(RunUntil([] { return !frmLogBO->ReadCursor.Running; }, kPatienceMs));
  EXPECT_GE(frmLogBO->Memo1->Lines()->Count(), 24);
  Shoot(frmLogBO, "console_sdl_event_log_window.png");
  frmLogBO->Hide();
  // The constants image, half read so that the progress bar shows too.
  frmConstMemoryDump->Show();
  frmConstMemoryDump->AdvGlowButton2->Click();
  ASSERT_TRUE(RunUntil([] { return frmConstMemoryDump->DumpOffset >= 48 * kDumpBlockSize; }, kPatienceMs));
  // The rest of the answers wait on the line. The answer time-out would end the transfer and hide its
  // bar: bytes already read still send the next request, which starts it again, so it is made long.
  MainForm->WaitAnsewerTimer->SetInterval(3600 * 1000);
  MainForm->RSTimer->SetEnabled(false);
  Shoot(frmConstMemoryDump, "console_sdl_constants_image_window.png");
  EXPECT_TRUE(frmConstMemoryDump->pbWriteReadProcess->Visible());
}

// The menu entries of these windows are disabled, so the console's own screen test cannot reach
// them: here each button, clicked with the mouse at the middle of where it is drawn (client
// coordinates read off the pictures), sends its own request, or, for the image write before any
// read, gives its refusal.
TEST_F(MemoryWindowsOnScreen, EveryButtonSendsItsOwnRequestWhereItIsDrawn) {
  if (Which("xdotool").empty()) GTEST_SKIP() << "xdotool missing (scripts/setup installs it)";
  StartConsole();
  struct Button {
    const char* caption;
    int x, y;
    int code;                  // the request it sends first, or
    const char* refusal = "";  // the message it gives instead
  };
  struct Case {
    TForm* form;
    const char* title;
    std::vector<Button> buttons;
    std::function<bool()> idle;  // a transfer the button started has ended
  };
  const Case cases[] = {
      {Form2, "Архивные данные", {{"#73 Иформация о состоянии памяти", 658, 20, 73}, {"#74 Получить данные", 658, 52, 74},
                                  {"#75 стереть", 658, 84, 75}},
       [] { return !Form2->ReadCursor.Running; }},
      {frmLogBO, "Журнал событий", {{"#83 Информация", 734, 20, 83}, {"#84 Получить данные из журнала", 734, 52, 84},
                                    {"#85 Очистка журнала", 734, 84, 85}},
       [] { return !frmLogBO->ReadCursor.Running; }},
      {frmConstMemoryDump, "111", {{"#86 Запись констант во внешний ЕЕПРОМ", 722, 20, -1,
                                    "Образ памяти не прочитан. Запись отменена."},
                                   {"#86 Чтение констант из внешнего ЕЕПРОМ", 722, 52, 87}},
       [] { return true; }},
  };
  for (const Case& c : cases) {
    c.form->Show();
    cairo_surface_t* shown = ScreenPainted(c.form);
    ASSERT_TRUE(shown) << c.title << " did not show";
    cairo_surface_destroy(shown);
    for (const Button& b : c.buttons) {
      const std::size_t before = ReadFile(dir_ / "requests.log").size(), said = messages_.size();
      Click(c.title, b.x, b.y);
      if (*b.refusal) {
        ASSERT_TRUE(RunUntil([&] { return messages_.size() > said; }, kPatienceMs)) << b.caption;
        EXPECT_EQ(messages_[said], b.refusal) << b.caption;
        EXPECT_TRUE(RequestsSince(before).empty()) << b.caption;
        continue;
      }
      ASSERT_TRUE(RunUntil([&] { return !RequestsSince(before).empty(); }, kPatienceMs)) << b.caption;
      EXPECT_EQ(RequestsSince(before).front(), b.code) << b.caption;
      ASSERT_TRUE(RunUntil(c.idle, kPatienceMs)) << b.caption;
    }
    c.form->Hide();
  }
}

}  // namespace

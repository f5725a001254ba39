// The archive, event log and constants backup image windows on the sdl backend under Xvfb with
// openbox, filled from the unit simulator: pictures of the X screen. Their menu entries are
// disabled, so this test runs the console's forms in its own process and opens the windows directly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "TestPictures.h"
#include "XScreenCapture.h"
#include "XSession.h"
#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "console/MessageForm.h"
#include "console/Settings.h"
#include "harness/UnitSimHarness.h"
#include "platform/forms/Application.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "windows/ConstMemoryDump.h"
#include "windows/GetArcData.h"
#include "windows/LogBO.h"

namespace {

using namespace xsession;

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
    unit_.Start({"--quiet", "--archive-records", "40", "--log-records", "24"});
    WriteSetting("CurrCOMM", AnsiString(unit_.PtyPath()));
    WriteSetting("AdrBO", "100");
    WriteSetting("WaitAnsewer", "10");
    new TApplication(nullptr);
    RegisterConsoleClasses();
    MessageDialogHook = [](const AnsiString&, const AnsiString&, int) { return MsgResultOk; };
    CreateConsoleForms();
    MainForm->Show();
    ASSERT_TRUE(RunUntil([] { return MainForm->PortOpen(); }, 5000)) << "the port was not opened";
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
  // The screen once the window shows its own sky-blue background at a point of its client area.
  void Shoot(TForm* form, const char* file) {
    RunUntil([] { return false; }, 600);  // shown, placed by the window manager, painted
    TPoint probe = form->ClientToScreen(TPoint(form->ClientWidth() - 4, form->ClientHeight() - 4));
    cairo_surface_t* shot = nullptr;
    WaitFor(
        [&] {
          Application->ProcessMessages();
          winsys::Flush();
          if (shot) cairo_surface_destroy(shot);
          shot = CaptureXScreen(session_.Display());
          if (!shot) return false;
          const auto* data = cairo_image_surface_get_data(shot);
          const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(
              data + probe.y * cairo_image_surface_get_stride(shot))[probe.x];
          return (p & 0xFFFFFF) == 0xA6CAF0;  // clSkyBlue
        },
        10s);
    ASSERT_TRUE(shot);
    EXPECT_EQ(cairo_surface_write_to_png(shot, PngPath(file).c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(shot);
  }

  fs::path dir_;
  XSession session_;
  harness::TUnitSimProcess unit_;
  bool started_ = false;
};

TEST_F(MemoryWindowsOnScreen, TheThreeWindowsFilled) {
  StartConsole();
  // The archive: its state as a pie and every record in the table.
  Form2->Show();
  Form2->MSG73->Click();
  ASSERT_TRUE(RunUntil([] { return Form2->Series1->Count() == 2; }, 5000));
  Form2->MSG74->Click();
  ASSERT_TRUE(RunUntil([] { return !Form2->ReadCursor.Running; }, 10000));
  EXPECT_EQ(Form2->ARC_DATA->RowCount(), 2 + 40);
  Shoot(Form2, "console_sdl_archive_window.png");
  Form2->Hide();
  // The event log.
  frmLogBO->Show();
  frmLogBO->btnCMD83->Click();
  ASSERT_TRUE(RunUntil([] { return frmLogBO->Series1->Count() == 2; }, 5000));
  frmLogBO->btnCMD84->Click();
  ASSERT_TRUE(RunUntil([] { return !frmLogBO->ReadCursor.Running; }, 10000));
  EXPECT_GE(frmLogBO->Memo1->Lines()->Count(), 24);
  Shoot(frmLogBO, "console_sdl_event_log_window.png");
  frmLogBO->Hide();
  // The constants image, half read so that the progress bar shows too.
  frmConstMemoryDump->Show();
  frmConstMemoryDump->AdvGlowButton2->Click();
  ASSERT_TRUE(RunUntil([] { return frmConstMemoryDump->DumpOffset >= 48 * kDumpBlockSize; }, 20000));
  // The rest of the answers wait on the line. The answer time-out would end the transfer and hide its
  // bar: bytes already read still send the next request, which starts it again, so it is made long.
  MainForm->WaitAnsewerTimer->SetInterval(3600 * 1000);
  MainForm->RSTimer->SetEnabled(false);
  Shoot(frmConstMemoryDump, "console_sdl_constants_image_window.png");
  EXPECT_TRUE(frmConstMemoryDump->pbWriteReadProcess->Visible());
}

}  // namespace

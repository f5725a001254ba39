#pragma once
// The console's windows on the headless backend with the manual clock: a scratch settings folder,
// the main window and the message dialog created as the program creates them, and the unit's end of
// a pseudo-terminal line.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/ConsoleForms.h"
#include "console/ConsoleRegistration.h"
#include "console/MainDebugMega.h"
#include "link/MessageForm.h"
#include "link/Settings.h"
#include "platform/forms/MsgBox.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SettingsStore.h"
#include "tests/link/PtyPair.h"
#include "tests/platform/forms/MenusTestKit.h"

class ConsoleTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "rk4t-console-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    rtl::settings::SetSettingsFolder(dir_);
    // The console's files (archive, constants) go below a scratch working folder.
    savedWork_ = WorkingFolder();
    work_ = dir_ + "/work";
    std::filesystem::create_directory(work_);
    SetWorkingFolder(work_);
    RegisterConsoleClasses();
    // Exceptions that reach the loop are recorded instead of shown.
    TApplication::ExceptionDisplayHook = [this](const AnsiString&, const AnsiString& text) { shownErrors.push_back(text); };
  }
  void TearDown() override {
    GuiTest::TearDown();  // frees the forms with the application
    rtl::settings::SetSettingsFolder("");
    SetWorkingFolder(savedWork_);
    std::filesystem::remove_all(dir_);
  }

  // The two forms as the program creates them, with the settings given first.
  void StartConsole(std::initializer_list<std::pair<const char*, AnsiString>> settings = {}) {
    for (const auto& [name, value] : settings) WriteSetting(name, value);
    CreateConsoleForms();
    MainForm->Show();
    Pump();
  }
  // The console on the pty's slave with address 100, the reader running.
  void StartOnPty(std::initializer_list<std::pair<const char*, AnsiString>> more = {}) {
    WriteSetting("CurrCOMM", pty.SlavePath());
    WriteSetting("AdrBO", "100");
    StartConsole(more);
    Advance(1000);  // the start-up check opens the port
    ASSERT_TRUE(MainForm->PortOpen());
    ASSERT_TRUE(MainForm->RSTimer->GetEnabled());
  }

  void Advance(int ms) {
    winsys::AdvanceClock(ms);
    Pump();
  }
  // Bytes from the unit: written to the line, then read by the console's next ticks.
  void FromUnit(const std::string& bytes) {
    pty.WriteMaster(bytes);
    if (TSerialPort* port = CommPortOf(MainForm->CommHandle)) port->WaitReadable(1000);
    Advance(20);
  }
  // What the console sent since the last call.
  std::string Sent() { return pty.Drain(50); }

  // The dialog waiting now (the newest), or null.
  static TMessagesForm* OpenDialog() {
    const auto& waiting = WaitingMessageDialogs();
    return waiting.empty() ? nullptr : waiting.back();
  }
  // Clicks a dialog's button with the mouse.
  static void Press(TControl* button) {
    ASSERT_TRUE(button && button->Visible());
    ClickAt(button->ClientToScreen(TPoint(button->Width() / 2, button->Height() / 2)));
  }
  // Script step: waits (up to a minute of the clock) for a dialog, records its text and caption
  // and presses its first button, or the one named.
  struct TSeen {
    AnsiString text, caption;
  };
  static void AnswerNextDialog(std::vector<TSeen>& seen, const char* button = nullptr) {
    WhenDialogShown([&seen, button](TMessagesForm* d) {
      if (!d) {
        seen.push_back({"<no dialog>", ""});
        return;
      }
      seen.push_back({d->MsgText->Caption(), d->Caption()});
      TControl* b = button ? static_cast<TControl*>(d->FindComponent(button))
                           : (d->BtnOk->Visible() ? static_cast<TControl*>(d->BtnOk) : d->BtnYes);
      Press(b);
    });
  }
  // Script step: runs fn with the newest dialog once one waits (null after a minute without).
  static void WhenDialogShown(std::function<void(TMessagesForm*)> fn) {
    Then([fn] { RetryUntilShown(fn, 0); });
  }
  static void RetryUntilShown(std::function<void(TMessagesForm*)> fn, int tries) {
    TMessagesForm* d = OpenDialog();
    if (!d && tries < 6000) {
      Steps().push_front([fn, tries] { RetryUntilShown(fn, tries + 1); });
      return;
    }
    fn(d);
  }

  PtyPair pty;
  std::vector<AnsiString> shownErrors;
  std::string dir_;
  std::string work_, savedWork_;
};

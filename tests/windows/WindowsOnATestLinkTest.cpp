// The service windows against a recording link alone: no main window, no port, no timers. What a
// window asks of the line (requests, table slots, the port and its time-outs, the line monitor's
// hooks) is checked call by call; the answers are handed to the window as the dispatcher hands them.
#include <filesystem>
#include <fstream>

#include "RecordingLink.h"
#include "link/MessageForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SettingsStore.h"
#include "tests/platform/forms/MenusTestKit.h"
#include "widgets/controls/ControlsRegistration.h"
#include "widgets/editors/EditorsRegistration.h"
#include "windows/COMMPortSet.h"
#include "windows/RSMonitor.h"
#include "windows/TarTab.h"

namespace {

class WindowsOnATestLink : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "rk4t-link-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    rtl::settings::SetSettingsFolder(dir_);
    savedWork_ = WorkingFolder();
    SetWorkingFolder(dir_);
    RegisterControlsClasses();
    RegisterEditorsClasses();
    UnitLink = &link;
    // Questions are answered "Да".
    MessageDialogHook = [this](const AnsiString& text, const AnsiString&, int kind) {
      shown.push_back(AnsiToUtf8(text));
      return kind == MsgKindQuestion ? MsgResultYes : MsgResultOk;
    };
  }
  void TearDown() override {
    MessageDialogHook = nullptr;
    GuiTest::TearDown();
    UnitLink = nullptr;
    rtl::settings::SetSettingsFolder("");
    SetWorkingFolder(savedWork_);
    std::filesystem::remove_all(dir_);
  }
  template <class T>
  T* Open(T*& global) {
    app->CreateForm(global);
    return global;
  }

  TRecordingLink link;
  std::vector<std::string> shown;
  std::string dir_, savedWork_;
};

TEST_F(WindowsOnATestLink, ThePortWindowHandsThePortAndItsTimeOutsToTheLinkInOrder) {
  struct Case {
    const char* name;
    bool opens;
    const char* answer;
    const char* noData;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"the port opens", true, "3", "600",
       {"open /dev/ttyUSB0", "reader on", "assembler on", "answer time-out 3", "no-data time-out 600", "panel 0 ''"}},
      {"the port is busy", false, "86400", "0",
       {"open /dev/ttyUSB0", "reader off", "assembler off", "answer time-out 86400", "no-data time-out 0",
        "panel 0 ''"}},
      // A refused value leaves the line as it was: nothing is asked of the link.
      {"an answer time-out of 0", true, "0", "600", {}},
      {"a no-data time-out that is no number", true, "3", "10 s", {}},
  };
  TCOMMPortForm* form = Open(COMMPortForm);
  for (const Case& c : cases) {
    link.Calls.clear();
    link.PortOpens = c.opens;
    form->Show();  // a refused field takes the focus
    Pump();
    form->COMMText->SetText("/dev/ttyUSB0");
    form->txtWaitAnsewer->SetText(c.answer);
    form->TimeOutMesData->SetText(c.noData);
    form->BtnOkClick(nullptr);
    EXPECT_EQ(link.Calls, c.calls) << c.name;
    EXPECT_EQ(link.Reader, !c.calls.empty() && c.opens) << c.name;
    EXPECT_TRUE(link.Sent.empty()) << c.name;
  }
}

TEST_F(WindowsOnATestLink, TheLineMonitorHooksLiveAsLongAsItsWindow) {
  TDataRSForm* form = Open(DataRSForm);
  ASSERT_TRUE(link.ByteHook && link.FrameHook);
  EXPECT_FALSE(link.Receives);
  form->RSDataRecivClick(nullptr);
  EXPECT_TRUE(link.Receives);
  EXPECT_EQ(AnsiToUtf8(form->RSDataReciv->Caption()), "Остановить прием");
  link.ByteHook(':');
  link.ByteHook(0x0D);
  link.FrameHook(":644E00\r\n");
  EXPECT_EQ(form->LineRSMemo->Lines()->Text(), "3A\r\n0D\r\n");
  EXPECT_EQ(form->DataRS->Lines()->Text(), ":644E00\r\n");
  EXPECT_EQ(form->AdrBO->Text(), "100");
  EXPECT_EQ(form->MsgNum->Text(), "78");
  form->RSDataRecivClick(nullptr);
  EXPECT_FALSE(link.Receives);
  form->RSDataRecivClick(nullptr);
  TCloseAction action = caHide;
  form->FormClose(nullptr, action);
  EXPECT_FALSE(link.Receives);
  // The link must not call into a window that is gone.
  delete form;
  EXPECT_FALSE(link.ByteHook);
  EXPECT_FALSE(link.FrameHook);
  EXPECT_FALSE(link.Receives);
}

TEST_F(WindowsOnATestLink, ACalibrationTableGoesOutInElevenSlotsOneAnswerAtATime) {
  std::filesystem::create_directories(AnsiToUtf8(TarFolder()));
  std::ofstream(AnsiToUtf8(TarFolder()) + "/TarTab1.txt", std::ios::binary) << AnsiToUtf8(DefaultTarTableText());
  TTarTabForm* form = Open(TarTabForm);
  ASSERT_TRUE(form->LoadTarTable(1));
  const TTarTableFile file = ParseTarTableFile(AnsiToUtf8(DefaultTarTableText()));
  ASSERT_TRUE(file.Damage.empty());
  const std::array<Byte, kTarTabImageBytes> image = TarTabImage(file.Marker, file.Points);

  // Panel 4 without a number, or with one whose low byte is another unit's address: the write
  // raises before it asks or sends anything.
  for (const char* panel : {"—", "300"}) {
    link.Panels[4] = panel;
    EXPECT_THROW(form->WriteTablToBoClick(nullptr), EConvertError) << panel;
    EXPECT_TRUE(shown.empty()) << panel;
    EXPECT_TRUE(link.Sent.empty()) << panel;
  }

  link.Panels[4] = "255";  // the highest address
  form->WriteTablToBoClick(nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"Сохранить таблицу в файл TarTab1.txt ?"});
  shown.clear();
  for (int block = 1; block <= kTarTabBlocks; ++block) {
    ASSERT_EQ(link.Sent.size(), static_cast<std::size_t>(block)) << "one slot an answer";
    const std::vector<Byte>& frame = link.Sent.back();
    ASSERT_EQ(frame.size(), 132u);
    EXPECT_EQ((std::vector<Byte>(frame.begin(), frame.begin() + 4)),
              (std::vector<Byte>{255, CMD59WriteTarTabBlock, 1, static_cast<Byte>(block)}));
    EXPECT_TRUE(std::equal(frame.begin() + 4, frame.end(), image.begin() + 128 * (block - 1))) << block;
    const Byte answer[] = {1, static_cast<Byte>(block)};
    form->HandleAnswer(CMD59WriteTarTabBlock, answer, 2);
  }
  EXPECT_EQ(link.Sent.size(), 11u);
  EXPECT_EQ(shown, std::vector<std::string>{"Таблица отправлена в БО"});
  EXPECT_EQ(link.Calls, std::vector<std::string>{});
  // A stray answer after the end sends nothing.
  const Byte late[] = {1, 11};
  form->HandleAnswer(CMD59WriteTarTabBlock, late, 2);
  EXPECT_EQ(link.Sent.size(), 11u);
}

}  // namespace

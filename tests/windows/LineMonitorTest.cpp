// The line monitor: its echo switch, what the link writes into it, clearing, closing; and its
// showcase picture while receiving.
#include "WindowsFixture.h"

namespace {

class LineMonitor : public WindowsTest {
 protected:
  std::vector<AnsiString> Lines(TMemo* memo) {
    std::vector<AnsiString> lines;
    for (int i = 0; i < memo->Lines()->Count(); ++i) lines.push_back(memo->Lines()->Get(i));
    return lines;
  }
};

TEST_F(LineMonitor, TheSwitchStartsAndStopsTheEchoAndClosingStopsIt) {
  StartOnPty();
  MainForm->MMRSMonitor->Click();
  ASSERT_TRUE(DataRSForm->Visible());
  EXPECT_EQ(DataRSForm->Caption(), "Данные на линии RS"_a);
  // Shown, but not receiving yet.
  EXPECT_EQ(DataRSForm->RSDataReciv->Caption(), "Начать прием"_a);
  FromUnit(Frame({100, 51}));
  EXPECT_EQ(DataRSForm->LineRSMemo->Lines()->Count(), 0);
  Shown();
  Click(DataRSForm->RSDataReciv);
  EXPECT_EQ(DataRSForm->RSDataReciv->Caption(), "Остановить прием"_a);
  EXPECT_EQ(MainForm->LineMonitorOn, 1);
  FromUnit("\x01");
  EXPECT_EQ(Lines(DataRSForm->LineRSMemo), std::vector<AnsiString>{"01"});
  Click(DataRSForm->RSDataReciv);
  EXPECT_EQ(DataRSForm->RSDataReciv->Caption(), "Начать прием"_a);
  EXPECT_EQ(MainForm->LineMonitorOn, 0);
  FromUnit("\x02");
  EXPECT_EQ(DataRSForm->LineRSMemo->Lines()->Count(), 1);
  // Closed while receiving: stopped, the memos kept; opened again it does not receive.
  Click(DataRSForm->RSDataReciv);
  DataRSForm->Close();
  EXPECT_EQ(MainForm->LineMonitorOn, 0);
  EXPECT_EQ(DataRSForm->RSDataReciv->Caption(), "Начать прием"_a);
  FromUnit("\x03");
  MainForm->MMRSMonitor->Click();
  EXPECT_EQ(Lines(DataRSForm->LineRSMemo), std::vector<AnsiString>{"01"});
  EXPECT_EQ(DataRSForm->RSDataReciv->Caption(), "Начать прием"_a);
}

TEST_F(LineMonitor, EveryByteAndEveryFrameIsShownGoodOrBad) {
  StartOnPty();
  MainForm->MMRSMonitor->Click();
  Click(DataRSForm->RSDataReciv);
  struct Case {
    std::string line;                 // bytes from the unit
    std::vector<std::string> frames;  // frame entries added
    const char* address;              // the edits afterwards ("x", "y" before)
    const char* code;
  };
  const std::string good = Frame({100, 51}), clock = Frame({120, 78, 1, 2, 3, 4, 5, 6});
  auto entry = [](const std::string& frame) { return frame.substr(0, frame.size() - 2); };
  const Case cases[] = {
      {good, {entry(good)}, "100", "51"},
      {"\x80\xFF" + clock, {entry(clock)}, "120", "78"},   // bytes before a frame: lines, no entry
      {":6433FF\r\n", {":6433FF"}, "100", "51"},           // bad LRC: shown all the same
      {":64336\r\n", {":64336"}, "100", "51"},             // odd
      {":1052FF\r\n", {":1052FF"}, "x", "y"},              // address 0x10 leaves the edits
      {":zz\r\n", {":zz"}, "x", "y"},                      // no digits: the edits stay
      {"noise", {}, "x", "y"},                             // bytes outside frames only
      {":78:6433\r\n", {":6433"}, "100", "51"},            // ':' restarts the frame
  };
  for (const Case& c : cases) {
    DataRSForm->ClearButtonClick(nullptr);
    DataRSForm->AdrBO->SetText("x");
    DataRSForm->MsgNum->SetText("y");
    FromUnit(c.line);
    Shown();
    std::vector<AnsiString> bytes;
    for (unsigned char b : c.line) bytes.push_back(AnsiString(1, "0123456789ABCDEF"[b >> 4]) + "0123456789ABCDEF"[b & 15]);
    EXPECT_EQ(Lines(DataRSForm->LineRSMemo), bytes) << c.line;
    EXPECT_EQ(Lines(DataRSForm->DataRS), std::vector<AnsiString>(c.frames.begin(), c.frames.end())) << c.line;
    EXPECT_EQ(DataRSForm->AdrBO->Text(), c.address) << c.line;
    EXPECT_EQ(DataRSForm->MsgNum->Text(), c.code) << c.line;
  }
  // "Очистить" while receiving empties everything and reception goes on.
  Click(DataRSForm->ClearButton);
  EXPECT_EQ(DataRSForm->LineRSMemo->Lines()->Count(), 0);
  EXPECT_EQ(DataRSForm->DataRS->Lines()->Count(), 0);
  EXPECT_EQ(DataRSForm->AdrBO->Text(), "");
  EXPECT_EQ(DataRSForm->MsgNum->Text(), "");
  FromUnit(good);
  Shown();
  EXPECT_EQ(DataRSForm->DataRS->Lines()->Count(), 1);
  EXPECT_EQ(DataRSForm->MsgNum->Text(), "51");
}

TEST_F(LineMonitor, ShowcaseWhileReceiving) {
  StartOnPty();
  MainForm->SetWindowState(wsNormal);
  MainForm->MMRSMonitor->Click();
  Click(DataRSForm->RSDataReciv);
  const std::string line = "\x07" + Frame({100, 78, 7, 5, 9, 5, 3, 10}) + Frame({100, 51});
  for (int i = 0; i < 3; ++i) FromUnit(line);
  Shown();
  Advance(20);
  const std::string picture = PngPath("windows_line_monitor.png");
  SaveScreenPng({DataRSForm->Handle()}, picture);
  EXPECT_EQ(DataRSForm->LineRSMemo->Lines()->Count(), 3 * static_cast<int>(line.size()));
  EXPECT_EQ(DataRSForm->DataRS->Lines()->Count(), 6);
  // The memo's text is drawn: some dark pixels in its first line.
  bool ink = false;
  const TPoint at = DataRSForm->LineRSMemo->ClientToScreen(TPoint(0, 0));
  RECT frame;
  GetWindowRect(DataRSForm->Handle(), &frame);
  for (int x = 2; x < 30 && !ink; ++x)
    for (int y = 2; y < 14 && !ink; ++y)
      ink = GetRValue(WindowPixel(DataRSForm->Handle(), at.x - frame.left + x, at.y - frame.top + y)) < 100;
  EXPECT_TRUE(ink);
}

}  // namespace

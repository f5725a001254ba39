// Answer 52 in the main window on the manual clock: the summary, accounting and detailed tables,
// the view switch, the console's polling and the no-data supervision.
#include <regex>

#include "ConsoleFixture.h"
#include "console/MeasurementRecord.h"
#include "platform/rtl/FormatSettings.h"
#include "windows/SensorConstCache.h"

namespace {

std::string Frame(Byte address, Byte code, const std::vector<Byte>& data) {
  std::vector<Byte> raw{address, code};
  raw.insert(raw.end(), data.begin(), data.end());
  raw.push_back(FrameLrc(raw.data(), raw.size()));
  return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
}

// A measurement of the channel index from the sensor, with the given bytes set; 55 data bytes or
// the stamp 9, 7, 14, 5, 3, 10 (second .. year) in 61.
std::vector<Byte> Measurement(Byte channel, Byte sensor, bool stamped,
                              std::initializer_list<std::pair<int, Byte>> set = {}) {
  std::vector<Byte> d(stamped ? 61 : 55, 0);
  d[0] = sensor;
  d[2] = channel;
  for (auto [at, value] : set) d[static_cast<std::size_t>(at)] = value;
  if (stamped) {
    const Byte stamp[6] = {9, 7, 14, 5, 3, 10};
    std::copy(stamp, stamp + 6, d.begin() + 55);
  }
  return d;
}

class LiveTables : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    saved_ = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    SensorConstCache.Clear();
  }
  void TearDown() override {
    SensorConstCache.Clear();
    FormatSettings = saved_;
    ConsoleTest::TearDown();
  }
  void Answer52(const std::vector<Byte>& data) { FromUnit(Frame(100, 52, data)); }
  static std::vector<AnsiString> Row(TAdvStringGrid* g, int row) {
    std::vector<AnsiString> texts;
    for (int col = 0; col < g->GetColCountEx(); ++col) texts.push_back(g->GetCellEx(col, row));
    return texts;
  }
  // Every text of the three kinds of tables, to see that something changed nothing.
  static std::vector<std::vector<AnsiString>> Everything() {
    std::vector<std::vector<AnsiString>> all;
    for (TAdvStringGrid* g : {MainForm->SystemSvodGrid, MainForm->SmallTableInfo})
      for (int r = 0; r < g->GetRowCountEx(); ++r) all.push_back(Row(g, r));
    for (int c = 0; c < 8; ++c) {
      TAdvStringGrid* g = MainForm->ChannelGrid(c);
      for (int r = 0; r < g->GetRowCountEx(); ++r) all.push_back(Row(g, r));
      all.push_back({MainForm->ChannelSheet(c)->GetCaption()});
    }
    return all;
  }
  TFormatSettings saved_;
};

TEST_F(LiveTables, TitlesAtStartAndTheAccountingTableShown) {
  StartConsole();
  EXPECT_EQ(MainForm->SystemSvodGrid->GetCellEx(0, 0), "Дата\nВремя"_a);
  EXPECT_EQ(MainForm->SystemSvodGrid->GetCellEx(20, 0), "\xD1S1");  // Cyrillic С, Latin S
  EXPECT_EQ(MainForm->SystemSvodGrid->GetCellEx(22, 0), "\xD1S3");
  EXPECT_EQ(MainForm->SystemSvodGrid->GetCellEx(8, 0), "Плотность жидк"_a);
  EXPECT_EQ(MainForm->SmallTableInfo->GetCellEx(0, 0), "Дата / Время"_a);
  EXPECT_EQ(MainForm->SmallTableInfo->GetCellEx(10, 0), "Сигнализация"_a);
  EXPECT_EQ(MainForm->SmallTableInfo->GetCellEx(11, 0), "Адрес датчика"_a);
  for (int c = 0; c < 8; ++c) {
    TAdvStringGrid* g = MainForm->ChannelGrid(c);
    EXPECT_EQ(g->GetCellEx(0, 0), "Время"_a);
    EXPECT_EQ(g->GetCellEx(17, 0), "период 1"_a);
    EXPECT_EQ(g->GetRowCountEx(), 1);
    EXPECT_EQ(g->GetFixedRowsEx(), 0);
    EXPECT_EQ(MainForm->ChannelSheet(c)->GetCaption(), "Не определен"_a);
  }
  EXPECT_TRUE(MainForm->SmallTableInfo->Visible());
  EXPECT_FALSE(MainForm->SystemSvodGrid->Visible());
  EXPECT_EQ(MainForm->SmallTableInfo->GetColCountEx(), 12);
  EXPECT_EQ(MainForm->SystemSvodGrid->GetColCountEx(), 23);
  EXPECT_FALSE(MainForm->AdvTabSheet3->Enabled());
}

TEST_F(LiveTables, AMeasurementFillsItsRowsAndAppendsOneDetailedRow) {
  StartOnPty();
  const std::regex pcTime("\\d\\d:\\d\\d:\\d\\d");
  // Level 12345, volume 52124, vapour mass 12300, T1 25.0625, T2 -10.0625, alarms "Авар. полон".
  Answer52(Measurement(2, 17, false,
                       {{4, 0x05}, {5, 0x30}, {6, 0x39}, {11, 0x00}, {12, 0xCB}, {13, 0x9C}, {17, 0x30},
                        {18, 0x0C}, {27, 0x91}, {28, 0x01}, {29, 0x5E}, {30, 0xFF}, {37, 0x0E}, {38, 0x75}}));
  TAdvStringGrid* svod = MainForm->SystemSvodGrid;
  TAdvStringGrid* small = MainForm->SmallTableInfo;
  TAdvStringGrid* detail = MainForm->ChannelFullGrid3;
  EXPECT_TRUE(std::regex_match(svod->GetCellEx(0, 3), pcTime)) << svod->GetCellEx(0, 3);
  EXPECT_TRUE(std::regex_match(small->GetCellEx(0, 3), pcTime));
  EXPECT_EQ(svod->GetCellEx(1, 3), "17");
  EXPECT_EQ(svod->GetCellEx(2, 3), "1234,5");
  EXPECT_EQ(svod->GetCellEx(5, 3), "52,124");
  EXPECT_EQ(svod->GetCellEx(7, 3), "1E001");
  EXPECT_EQ(svod->GetCellEx(12, 3), "25,0625");
  EXPECT_EQ(svod->GetCellEx(13, 3), "-10,0625");
  EXPECT_EQ(svod->GetCellEx(17, 3), "3701");
  const std::vector<AnsiString> accounting = {"1234,5", "52,124", "0", "0", "12,3", "25", "-10", "0", "0"};
  for (int col = 1; col <= 9; ++col) EXPECT_EQ(small->GetCellEx(col, 3), accounting[col - 1]) << col;
  EXPECT_EQ(small->GetCellEx(10, 3), "Авар. полон"_a);
  EXPECT_EQ(small->GetCellProperties(10, 3)->GetFontColor(), TColor(0x0600FF));
  EXPECT_EQ(small->GetCellEx(11, 3), "17");
  ASSERT_EQ(detail->GetRowCountEx(), 2);
  EXPECT_EQ(detail->GetFixedRowsEx(), 1);
  EXPECT_EQ(MainForm->DigitalDataChannel3->GetCaption(), "Адрес 17"_a);
  EXPECT_TRUE(std::regex_match(detail->GetCellEx(0, 1), pcTime));
  // The detailed row shows what the summary row shows, column 0 apart.
  for (int col = 1; col < 23; ++col) EXPECT_EQ(detail->GetCellEx(col, 1), svod->GetCellEx(col, 3)) << col;
  EXPECT_EQ(MainForm->ChannelDataPresent[2], 1);

  // The same record stamped: date and time in the summary and accounting rows, time only in the
  // detailed table, which grows by one more row.
  Answer52(Measurement(2, 18, true, {{4, 0x13}}));
  EXPECT_EQ(svod->GetCellEx(0, 3), "05/03/10  14:07:09");
  EXPECT_EQ(small->GetCellEx(0, 3), "05/03/10  14:07:09");
  ASSERT_EQ(detail->GetRowCountEx(), 3);
  EXPECT_EQ(detail->GetCellEx(0, 2), "14:07:09");
  EXPECT_EQ(detail->GetCellEx(1, 1), "17");
  EXPECT_EQ(detail->GetCellEx(1, 2), "18");
  EXPECT_EQ(MainForm->DigitalDataChannel3->GetCaption(), "Адрес 18"_a);
  EXPECT_EQ(small->GetCellEx(10, 3), "Пар"_a);
  // No alarm bit, then no signal: "-" in the table's own colour, not in the last alarm's.
  struct Plain {
    const char* what;
    std::vector<Byte> record;
  };
  const Plain plain[] = {{"no alarm", Measurement(2, 18, true, {{4, 0x08}})}, {"no signal", {18, 1, 2}}};
  for (const Plain& p : plain) {
    Answer52(Measurement(2, 18, true, {{4, 0x10}}));
    ASSERT_EQ(small->GetCellProperties(10, 3)->GetFontColor(), TColor(0x0600FF));
    Answer52(p.record);
    EXPECT_EQ(small->GetCellEx(10, 3), "-") << p.what;
    EXPECT_EQ(small->GetCellProperties(10, 3)->GetFontColor(), small->Font()->GetColor()) << p.what;
    EXPECT_NE(small->Font()->GetColor(), TColor(0x0600FF));
  }
  EXPECT_EQ(detail->GetRowCountEx(), 6);  // three more measurements; the no-signal record adds none
  EXPECT_TRUE(shownErrors.empty());
}

TEST_F(LiveTables, ANoSignalRecordFillsOnlyTheSummaryAndAccountingRows) {
  StartOnPty();
  Answer52({17, 1, 0, 9, 7, 14, 5, 3, 10});
  std::vector<AnsiString> svod = Row(MainForm->SystemSvodGrid, 1);
  std::vector<AnsiString> small = Row(MainForm->SmallTableInfo, 1);
  EXPECT_EQ(svod[0], "05/03/10  14:07:09");
  EXPECT_EQ(svod[1], "нет сигнала (17)"_a);
  for (int col = 2; col < 23; ++col) EXPECT_EQ(svod[static_cast<std::size_t>(col)], "-") << col;
  EXPECT_EQ(small[0], "05/03/10  14:07:09");
  for (int col = 1; col <= 10; ++col) EXPECT_EQ(small[static_cast<std::size_t>(col)], "-") << col;
  EXPECT_EQ(small[11], "нет сигнала (17)"_a);
  EXPECT_EQ(MainForm->ChannelFullGrid1->GetRowCountEx(), 1);
  EXPECT_EQ(MainForm->DigitalDataChannel1->GetCaption(), "Не определен"_a);
  EXPECT_EQ(MainForm->ChannelDataPresent[0], 1);
  // Without a stamp: the PC's time.
  Answer52({17, 1, 0});
  EXPECT_TRUE(std::regex_match(MainForm->SmallTableInfo->GetCellEx(0, 1), std::regex("\\d\\d:\\d\\d:\\d\\d")));
}

TEST_F(LiveTables, RecordsOfOtherLengthsAndBadAnswersChangeNothing) {
  StartOnPty();
  Answer52(Measurement(4, 21, false));  // something to keep
  const auto before = Everything();
  struct Case {
    const char* name;
    std::string text;
  };
  std::vector<Case> cases;
  for (int n = 56; n <= 60; ++n) {
    std::vector<Byte> d = Measurement(4, 22, true);
    d.resize(static_cast<std::size_t>(n));
    cases.push_back({"measurement length", Frame(100, 52, d)});
  }
  for (int n = 4; n <= 8; ++n) {
    std::vector<Byte> d(static_cast<std::size_t>(n), 0);
    d[0] = 22;
    d[1] = 1;
    d[2] = 4;
    cases.push_back({"no-signal length", Frame(100, 52, d)});
  }
  cases.push_back({"channel index 8", Frame(100, 52, Measurement(8, 22, true))});
  cases.push_back({"channel index 255", Frame(100, 52, {22, 1, 255})});
  std::string badLrc = Frame(100, 52, Measurement(4, 22, false));
  badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';
  cases.push_back({"bad LRC", badLrc});
  std::string odd = Frame(100, 52, Measurement(4, 22, false));
  odd.erase(5, 1);
  cases.push_back({"odd", odd});
  std::string overlong = Frame(100, 52, std::vector<Byte>(520, 0));
  cases.push_back({"overlong", overlong});
  for (const Case& c : cases) {
    MainForm->ChannelDataPresent[4] = 0;
    FromUnit(c.text);
    EXPECT_EQ(Everything(), before) << c.name;
    EXPECT_EQ(MainForm->ChannelDataPresent[4], 0) << c.name;
  }
  EXPECT_TRUE(shownErrors.empty());
}

TEST_F(LiveTables, TheFlagMarksTheAccountingRowUpdatedLast) {
  StartOnPty();
  TAdvStringGrid* small = MainForm->SmallTableInfo;
  TPicture* flag = MainForm->FlagIcon->Picture();
  ASSERT_EQ(flag->Width(), 10);
  ASSERT_EQ(flag->Height(), 12);
  const auto flagged = [&] {
    std::vector<int> rows;
    for (int row = 0; row <= 8; ++row)
      if (small->GetPicture(0, row)) rows.push_back(row);
    return rows;
  };
  for (Byte channel : {0, 3, 1}) Answer52(Measurement(channel, static_cast<Byte>(10 + channel), true));
  EXPECT_EQ(flagged(), std::vector<int>{2});
  EXPECT_EQ(small->GetPicture(0, 2), flag);  // the form's own picture, not a copy
  // Drawn: the flag's red in the lower right of its cell, in no other cell of the column.
  winsys::Flush();
  const auto reds = [&](int row) {
    const TRect r = small->CellRect(0, row);
    HDC dc = GetDC(small->Handle());
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        if (c == RGB(220, 30, 30) && x > r.Left + r.Width() / 2 && y > r.Top + r.Height() / 2) ++n;
      }
    ReleaseDC(small->Handle(), dc);
    return n;
  };
  EXPECT_GT(reds(2), 10);
  EXPECT_EQ(reds(1), 0);
  EXPECT_EQ(reds(4), 0);
  // Column 0 is rewritten centred with its texts.
  EXPECT_EQ(small->GetCellEx(0, 0), "Дата / Время"_a);
  for (int row : {1, 2, 4}) EXPECT_EQ(small->GetCellEx(0, row), "05/03/10  14:07:09") << row;
  for (int row = 0; row <= 8; ++row) EXPECT_EQ(small->GetCellProperties(0, row)->GetAlignment(), taCenter) << row;
  // A no-signal record moves it too; an ignored record does not.
  Answer52({30, 1, 6});
  EXPECT_EQ(flagged(), std::vector<int>{7});
  Answer52({30, 1, 9});
  EXPECT_EQ(flagged(), std::vector<int>{7});
}

TEST_F(LiveTables, TheMenuSwitchesBetweenTheTwoTables) {
  StartConsole();
  TAdvStringGrid* small = MainForm->SmallTableInfo;
  TAdvStringGrid* svod = MainForm->SystemSvodGrid;
  MainForm->MMShortTableVisible->Click();  // checked already: nothing
  EXPECT_TRUE(small->Visible());
  EXPECT_FALSE(svod->Visible());
  MainForm->MMFullTableVisible->Click();
  EXPECT_FALSE(small->Visible());
  EXPECT_TRUE(svod->Visible());
  EXPECT_FALSE(MainForm->MMShortTableVisible->GetChecked());
  EXPECT_TRUE(MainForm->MMFullTableVisible->GetChecked());
  MainForm->MMFullTableVisible->Click();
  EXPECT_TRUE(svod->Visible());
  MainForm->MMShortTableVisible->Click();
  EXPECT_TRUE(small->Visible());
  EXPECT_FALSE(svod->Visible());
  EXPECT_TRUE(MainForm->MMShortTableVisible->GetChecked());
  EXPECT_FALSE(MainForm->MMFullTableVisible->GetChecked());
}

class Polling : public LiveTables {
 protected:
  // Requests without answers: the answer time-out is kept out of the way.
  void StartPolling() { StartOnPty({{"WaitAnsewer", "86400"}}); }
  void Table(std::initializer_list<int> entries) {
    int k = 0;
    for (int e : entries) SensorConstCache.SetInt(kPollTableFirstCell + k++, e);
    for (; k < 8; ++k) SensorConstCache.SetInt(kPollTableFirstCell + k, 0);
  }
  // The sensors of the requests sent in the next ticks, one tick at a time.
  std::vector<int> Ticks(int n) {
    std::vector<int> sensors;
    for (int i = 0; i < n; ++i) {
      Advance(4500);
      const std::string sent = Sent();
      if (sent.empty()) sensors.push_back(-1);
      else if (sent.size() == 11 && sent.substr(0, 5) == ":6434") sensors.push_back(std::stoi(sent.substr(5, 2), nullptr, 16));
      else sensors.push_back(-2);
    }
    return sensors;
  }
};

TEST_F(Polling, RunsThroughTheTableUpToTheFirstEmptyEntry) {
  StartPolling();
  Table({5, 7, 0, 9});
  EXPECT_EQ(Ticks(2), (std::vector<int>{-1, -1}));  // the unit is active: no polling
  MainForm->MMQerryReg->Click();
  EXPECT_TRUE(MainForm->MMQerryReg->GetChecked());
  EXPECT_FALSE(MainForm->MMBOActive->GetChecked());
  Advance(4499);
  EXPECT_EQ(Sent(), "");
  Advance(1);
  EXPECT_EQ(Sent(), ":64340563\r\n");
  EXPECT_EQ(Ticks(4), (std::vector<int>{7, 5, 7, 5}));
  Table({1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(Ticks(9), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 1, 2}));
  Table({});
  EXPECT_EQ(Ticks(2), (std::vector<int>{-1, -1}));
  EXPECT_TRUE(shownErrors.empty());
}

TEST_F(Polling, ModeSwitchesKeepThePositionAndTheTimer) {
  StartPolling();
  Table({11, 12, 13});
  MainForm->MMQerryReg->Click();
  EXPECT_EQ(Ticks(1), std::vector<int>{11});
  Advance(2000);
  MainForm->MMQerryReg->Click();  // again: the timer runs on undisturbed
  Advance(2500);
  EXPECT_EQ(Sent().substr(0, 7), ":64340C");
  MainForm->MMBOActive->Click();
  EXPECT_TRUE(MainForm->MMBOActive->GetChecked());
  EXPECT_FALSE(MainForm->QerryTimer->GetEnabled());
  EXPECT_EQ(Ticks(2), (std::vector<int>{-1, -1}));
  MainForm->MMBOActive->Click();  // checked already: nothing
  EXPECT_FALSE(MainForm->QerryTimer->GetEnabled());
  MainForm->MMQerryReg->Click();
  EXPECT_EQ(Ticks(1), std::vector<int>{13});  // the entry after the last one sent
  // The table is read at each tick.
  Table({21, 22, 23});
  EXPECT_EQ(Ticks(2), (std::vector<int>{21, 22}));
}

TEST_F(Polling, NoUsableUnitAddressSkipsTheTickQuietly) {
  StartPolling();
  Table({5, 7});
  MainForm->MMQerryReg->Click();
  // None, or one past a byte that would go as its low byte, to another unit.
  for (const char* panel : {"", "300", "-1"}) {
    MainForm->SetPanelText(4, panel);
    EXPECT_EQ(Ticks(2), (std::vector<int>{-1, -1})) << panel;
  }
  EXPECT_TRUE(shownErrors.empty());
  MainForm->SetPanelText(4, "100");
  EXPECT_EQ(Ticks(2), (std::vector<int>{5, 7}));
}

class NoData : public LiveTables {};

TEST_F(NoData, ASilentChannelIsBlankedAtTheNextSweep) {
  // Time-out 60 s; channel 5 answers at t, channel 6 never.
  StartOnPty({{"MainTableClearTimeOut", "60"}});
  TAdvStringGrid* small = MainForm->SmallTableInfo;
  const auto notConnected = [&](int row) {
    for (int col = 0; col < 11; ++col)
      if (!small->GetCellEx(col, row).empty()) return false;
    return small->GetCellEx(11, row) == "не подключен"_a;
  };
  // The first sweep (3 s after start) blanks every row.
  Advance(2100);
  for (int row = 1; row <= 8; ++row) EXPECT_TRUE(notConnected(row)) << row;
  Answer52(Measurement(4, 21, true, {{4, 0x01}}));  // t
  const TColor alarmColour = small->GetCellProperties(10, 5)->GetFontColor();
  EXPECT_EQ(small->GetCellEx(11, 5), "21");
  Advance(30000);
  Answer52(Measurement(4, 21, true, {{4, 0x01}}));  // t + 30 s
  Advance(59000);                                  // t + 89 s: still present
  EXPECT_EQ(MainForm->ChannelDataPresent[4], 1);
  EXPECT_EQ(small->GetCellEx(11, 5), "21");
  Advance(1000);                                   // t + 90 s: the channel's time-out ran out
  EXPECT_EQ(MainForm->ChannelDataPresent[4], 0);
  EXPECT_EQ(small->GetCellEx(11, 5), "21");
  Advance(3000);                                   // the next sweep
  EXPECT_TRUE(notConnected(5));
  // Only texts went: the alarm cell keeps its colour; the summary keeps the record.
  EXPECT_EQ(small->GetCellProperties(10, 5)->GetFontColor(), alarmColour);
  EXPECT_EQ(MainForm->SystemSvodGrid->GetCellEx(1, 5), "21");
  EXPECT_EQ(MainForm->ChannelFullGrid5->GetRowCountEx(), 3);
  // A no-signal record keeps a channel present like a measurement.
  Answer52({30, 1, 6});
  Advance(3000);
  EXPECT_EQ(small->GetCellEx(11, 7), "нет сигнала (30)"_a);
}

TEST_F(NoData, TheSameTimeOutLeavesTheTimersAloneADifferentOneRestartsThem) {
  StartOnPty({{"MainTableClearTimeOut", "10"}});
  EXPECT_EQ(MainForm->NoDataChannel1Timer->GetInterval(), 10000u);
  // The answer is taken within the 20 ms that FromUnit gives the reader: times have that room.
  Answer52(Measurement(0, 5, true));
  Advance(6000);
  EXPECT_TRUE(MainForm->SetNoDataTimeout(10));  // same: runs out 10 s after the answer
  Advance(3950);
  EXPECT_EQ(MainForm->ChannelDataPresent[0], 1);
  Advance(50);
  EXPECT_EQ(MainForm->ChannelDataPresent[0], 0);
  Answer52(Measurement(0, 5, true));
  Advance(6000);
  EXPECT_TRUE(MainForm->SetNoDataTimeout(8));  // different: 8 s from now
  EXPECT_EQ(ReadSetting("MainTableClearTimeOut"), "8");
  for (int c = 0; c < 8; ++c) EXPECT_EQ(MainForm->NoDataTimer(c)->GetInterval(), 8000u) << c;
  Advance(7999);
  EXPECT_EQ(MainForm->ChannelDataPresent[0], 1);
  Advance(1);
  EXPECT_EQ(MainForm->ChannelDataPresent[0], 0);
  // 0 means never: a channel that answered stays present.
  EXPECT_TRUE(MainForm->SetNoDataTimeout(0));
  Answer52(Measurement(0, 5, true));
  Advance(600000);
  EXPECT_EQ(MainForm->ChannelDataPresent[0], 1);
  EXPECT_EQ(MainForm->SmallTableInfo->GetCellEx(11, 1), "5");
  // Out of range: refused, nothing changes.
  for (int bad : {-1, 86401, 5000000}) EXPECT_FALSE(MainForm->SetNoDataTimeout(bad)) << bad;
  EXPECT_EQ(ReadSetting("MainTableClearTimeOut"), "0");
  EXPECT_EQ(MainForm->NoDataChannel8Timer->GetInterval(), 0u);
}

}  // namespace

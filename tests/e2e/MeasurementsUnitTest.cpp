// The live tables against the unit simulator: the console's polling byte for byte, the unit's
// active mode, no-signal records and records without time stamps, each answer's texts in the three
// tables checked against the frame the unit sent, and a silent channel blanked.
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <map>

#include "UnitFixture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "windows/SensorConstCache.h"

namespace {

using namespace e2e;
using harness::Bytes;

// What the tables should show of one answer 52, worked out here from the frame's data bytes.
struct TExpected {
  std::vector<AnsiString> summary;     // columns 1..22
  std::vector<AnsiString> accounting;  // columns 1..11
  AnsiString stampDateTime, stampTime; // empty without a stamp
};

long double Be(const Bytes& d, int at, int width) {
  long double v = 0;
  for (int i = 0; i < width; ++i) v = v * 256 + d[static_cast<std::size_t>(at + i)];
  return v;
}
long double Temperature(const Bytes& d, int at) {
  unsigned lo = d[static_cast<std::size_t>(at)], hi = d[static_cast<std::size_t>(at + 1)];
  const bool negative = hi & 0x80;
  if (negative) {
    lo ^= 0xFF;
    hi ^= 0xFF;
  }
  const long double v = static_cast<long double>((hi & 7) << 8 | lo) / 16;
  return negative ? -v : v;
}
AnsiString G(long double v, int p, int d) { return FloatToStrF(v, ffGeneral, p, d); }
AnsiString S(long double v) { return FloatToStrF(v, ffGeneral, 15, 0); }
AnsiString Two(int v) { return (v < 10 ? "0" : "") + IntToStr(v); }

TExpected Expect(const Bytes& d) {
  TExpected e;
  const bool measurement = d[1] == 0;
  const int stamp = measurement ? 55 : 3;
  if (static_cast<int>(d.size()) > stamp) {
    auto at = [&](int k) { return static_cast<int>(d[static_cast<std::size_t>(stamp + k)]); };
    e.stampTime = Two(at(2)) + ":" + Two(at(1)) + ":" + Two(at(0));
    e.stampDateTime = Two(at(3)) + "/" + Two(at(4)) + "/" + Two(at(5)) + "  " + e.stampTime;
  }
  if (!measurement) {
    const AnsiString n = "нет сигнала ("_a + IntToStr(d[0]) + ")";
    e.summary.assign(22, "-");
    e.summary[0] = n;
    e.accounting.assign(11, "-");
    e.accounting[10] = n;
    return e;
  }
  e.summary = {IntToStr(d[0]),
               G(Be(d, 5, 2) / 10, 5, 1),     G(Be(d, 7, 2) / 10, 5, 1),      G(Be(d, 9, 2) / 10, 5, 1),
               G(Be(d, 11, 3) / 1000, 5, 3),  G(Be(d, 14, 3) / 1000, 5, 3),   G(Be(d, 17, 2) / 1000, 1, 3),
               G(Be(d, 19, 2) / 10, 5, 1),    G(Be(d, 21, 2) / 10, 5, 1),     G(Be(d, 23, 2) / 1000, 1, 3),
               G(Be(d, 25, 2) / 1000, 1, 3)};
  for (int t = 0; t < 5; ++t) e.summary.push_back(S(Temperature(d, 27 + 2 * t)));
  for (int p = 0; p < 3; ++p) e.summary.push_back(IntToStr(static_cast<int>(Be(d, 37 + 2 * p, 2))));
  for (int k = 0; k < 3; ++k) e.summary.push_back(G(Be(d, 43 + 2 * k, 2) / 10, 5, 1));
  e.accounting = {S(Be(d, 5, 2) / 10), S(Be(d, 11, 3) / 1000), S(Be(d, 14, 3) / 1000), S(Be(d, 19, 2) / 10),
                  S(Be(d, 17, 2) / 1000)};
  for (int t = 0; t < 4; ++t) e.accounting.push_back(S(std::trunc(Temperature(d, 27 + 2 * t) * 10) / 10));
  const Byte a = d[4];
  e.accounting.push_back(a & 0x10 ? "Пар"_a : a & 0x04 ? "Авар. полон"_a : a & 0x02 ? "Полон"_a : a & 0x01 ? "Пуст"_a : "-");
  e.accounting.push_back(IntToStr(d[0]));
  return e;
}

class MeasurementsWithUnit : public ConsoleWithUnit {
 protected:
  void SetUp() override {
    ConsoleWithUnit::SetUp();
    saved_ = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    savedFolder_ = WorkingFolder();
    SetWorkingFolder(dir_);
    SensorConstCache.Clear();
  }
  void TearDown() override {
    ConsoleWithUnit::TearDown();
    SetWorkingFolder(savedFolder_);
    SensorConstCache.Clear();
    FormatSettings = saved_;
  }
  // The connection table the console reads at start.
  void ConnectionTable(const std::string& lines) {
    ::mkdir((dir_ + "/Служебные").c_str(), 0755);
    ::mkdir((dir_ + "/Служебные/Константы БО").c_str(), 0755);
    std::ofstream(dir_ + "/Служебные/Константы БО/ConnectionTable.txt", std::ios::binary) << lines;
  }
  static std::vector<AnsiString> Cells(TAdvStringGrid* g, int row, int first, int last) {
    std::vector<AnsiString> texts;
    for (int col = first; col <= last; ++col) texts.push_back(g->GetCellEx(col, row));
    return texts;
  }
  // Every answer 52 in the answer log against the tables: each channel's latest record in its
  // summary and accounting rows, every measurement of the channel in its detailed table, in order.
  // Returns the channels that answered.
  std::map<int, int> CheckTablesAgainstTheAnswers() {
    std::map<int, const harness::TRxFrame*> latest;
    std::map<int, std::vector<const harness::TRxFrame*>> measurements;
    const auto answers = Answers();
    for (const auto& f : answers) {
      if (f.Code() != 52 || !f.LrcOk) continue;
      const Bytes d = f.Data();
      latest[d[2]] = &f;
      if (d[1] == 0) measurements[d[2]].push_back(&f);
    }
    std::map<int, int> counts;
    for (const auto& [c, frame] : latest) {
      SCOPED_TRACE("channel index " + std::to_string(c));
      counts[c] = static_cast<int>(measurements[c].size());
      const TExpected e = Expect(frame->Data());
      EXPECT_EQ(Cells(MainForm->SystemSvodGrid, c + 1, 1, 22), e.summary);
      EXPECT_EQ(Cells(MainForm->SmallTableInfo, c + 1, 1, 11), e.accounting);
      if (!e.stampDateTime.empty()) {
        EXPECT_EQ(MainForm->SystemSvodGrid->GetCellEx(0, c + 1), e.stampDateTime);
        EXPECT_EQ(MainForm->SmallTableInfo->GetCellEx(0, c + 1), e.stampDateTime);
      }
      // Measurements the unit sent before the console opened the port were flushed as stale: the
      // table holds the last ones of the log.
      TAdvStringGrid* detail = MainForm->ChannelGrid(c);
      const int rows = detail->GetRowCountEx() - 1;
      EXPECT_LE(rows, counts[c]);
      if (!startedFirst_) { EXPECT_EQ(rows, counts[c]); }
      const int skipped = std::max(0, counts[c] - rows);
      for (int i = 0; i < rows && skipped + i < counts[c]; ++i) {
        const TExpected m = Expect(measurements[c][static_cast<std::size_t>(skipped + i)]->Data());
        EXPECT_EQ(Cells(detail, i + 1, 1, 22), m.summary) << "row " << i + 1;
        if (!m.stampTime.empty()) { EXPECT_EQ(detail->GetCellEx(0, i + 1), m.stampTime) << "row " << i + 1; }
      }
      counts[c] = rows;
      if (counts[c] > 0) {
        EXPECT_EQ(MainForm->ChannelSheet(c)->GetCaption(), "Адрес "_a + IntToStr(frame->Data()[0]));
      }
    }
    return counts;
  }
  TFormatSettings saved_;
  AnsiString savedFolder_;
  bool startedFirst_ = false;  // the unit sent before the console listened
};

TEST_F(MeasurementsWithUnit, PollingAsksTheTablesSensorsAndShowsTheirAnswers) {
  // Sensors 5 and 7 (channels 5 and 7 of the unit); 9 lies after the first empty entry.
  ConnectionTable("5; 5;\r\n7; 7;\r\n0; 0;\r\n9; 1;\r\n0; 0;\r\n0; 0;\r\n0; 0;\r\n0; 0;\r\n");
  Start({"--speed", "0"}, "2");
  MainForm->SetNoDataTimeout(3);
  MainForm->QerryTimer->SetInterval(400);  // the form's 4.5 s, shortened for the test
  MainForm->MMQerryReg->Click();
  ASSERT_TRUE(RunUntil([&] { return Requests().size() >= 6; }, kPatienceMs));
  MainForm->MMBOActive->Click();
  // The last answer arrives: every request has its answer, and the console waits for none.
  ASSERT_TRUE(RunUntil([&] { return Answers().size() >= Requests().size() && !MainForm->WaitAnsewerTimer->GetEnabled(); },
                       kPatienceMs));
  const auto requests = Requests();
  ASSERT_GE(requests.size(), 6u);
  for (std::size_t i = 0; i < requests.size(); ++i)
    EXPECT_EQ(requests[i], i % 2 == 0 ? ":64340563\r\n" : ":64340761\r\n") << i;
  const std::map<int, int> counts = CheckTablesAgainstTheAnswers();
  EXPECT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts.count(4), 1u);
  EXPECT_EQ(counts.count(6), 1u);
  EXPECT_EQ(counts.at(4) + counts.at(6), static_cast<int>(requests.size()));
  // The polled channels show their answers; those that never answered read "не подключен" once a
  // sweep (every 3 s) has come.
  EXPECT_EQ(MainForm->SmallTableInfo->GetCellEx(11, 5), "5");
  EXPECT_TRUE(RunUntil([] { return MainForm->SmallTableInfo->GetCellEx(11, 1) == "не подключен"_a; }, kPatienceMs));
  EXPECT_EQ(MainForm->SmallTableInfo->GetCellEx(0, 1), "");
  // Polling stopped: the polled channels fall silent after the time-out and are blanked too.
  EXPECT_TRUE(RunUntil([] { return MainForm->SmallTableInfo->GetCellEx(11, 5) == "не подключен"_a; }, kPatienceMs));
  EXPECT_EQ(MainForm->SmallTableInfo->GetCellEx(2, 5), "");
  EXPECT_NE(MainForm->SystemSvodGrid->GetCellEx(2, 5), "") << "the summary keeps the record";
  EXPECT_TRUE(dialogs.empty()) << AnsiToUtf8(dialogs.empty() ? AnsiString() : dialogs[0].text);
}

TEST_F(MeasurementsWithUnit, TheUnitsActiveModeFillsEveryChannel) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    bool stamped;
  };
  const Case cases[] = {
      {"stamped, channel 3 without its sensor", {"--no-sensor", "3"}, true},
      {"without time stamps", {"--no-time-stamps"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> options{"--active", "--active-period", "100", "--speed", "5"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    Start(options, "2");
    startedFirst_ = true;
    ASSERT_TRUE(RunUntil([] { return MainForm->ChannelFullGrid8->GetRowCountEx() >= 3; }, kPatienceMs));
    MainForm->MMActiveRegOff->Click();  // the unit stops sending
    EXPECT_EQ(NextDialog(), kDoneText);
    RunFor(500);
    const std::map<int, int> counts = CheckTablesAgainstTheAnswers();
    EXPECT_EQ(counts.size(), 8u);
    if (c.options[0] == "--no-sensor") {
      EXPECT_EQ(counts.at(2), 0) << "no-signal records add no rows";
      EXPECT_EQ(MainForm->ChannelFullGrid3->GetRowCountEx(), 1);
      EXPECT_EQ(MainForm->SmallTableInfo->GetCellEx(11, 3), "нет сигнала (3)"_a);
    }
    if (!c.stamped) {
      // The PC's time, no date.
      const AnsiString t = MainForm->SmallTableInfo->GetCellEx(0, 1);
      EXPECT_EQ(t.size(), 8u) << t;
      EXPECT_EQ(MainForm->ChannelFullGrid1->GetCellEx(0, 1).size(), 8u);
    }
    StopAll();
    std::filesystem::remove(AnswerLog());
    std::filesystem::remove(Log());
    std::filesystem::remove_all(dir_ + "/Данные");  // the next start would read today's rows back
  }
}

}  // namespace

// The daily archive files against the unit simulator in its active mode: every measurement shown
// in a channel's detailed table is in the channel's file byte for byte, its level and mass are
// points of the charts, and a console started again shows the same rows and points from the files.
#include <fstream>

#include "UnitFixture.h"
#include "console/DailyArchive.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"

namespace {

using namespace e2e;

constexpr int kChannels = 8;

class ArchiveWithUnit : public ConsoleWithUnit {
 protected:
  void SetUp() override {
    ConsoleWithUnit::SetUp();
    saved_ = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.TimeSeparator = ':';
    // A fixed day: a run across midnight would split the files.
    ArchiveClock = [] { return EncodeDate(2010, 3, 5) + EncodeTime(12, 0, 0, 0); };
  }
  void TearDown() override {
    ConsoleWithUnit::TearDown();
    ArchiveClock = [] { return Now(); };
    FormatSettings = saved_;
  }
  static std::string File(int channel) {
    return ReadText(OsPath(PathJoin(ArchiveFolder(ArchiveClock()), ArchiveFileName(channel))));
  }
  // The texts of a grid row, columns 0 to 22.
  static std::vector<AnsiString> Row(TAdvStringGrid* grid, int row) {
    std::vector<AnsiString> cells;
    for (int col = 0; col < kArchiveColumns; ++col) cells.push_back(grid->GetCellEx(col, row));
    return cells;
  }
  // Every row of each channel's detailed table, titles first.
  static std::vector<std::vector<std::vector<AnsiString>>> Tables() {
    std::vector<std::vector<std::vector<AnsiString>>> tables(kChannels);
    for (int c = 0; c < kChannels; ++c) {
      TAdvStringGrid* grid = MainForm->ChannelGrid(c);
      for (int r = 0; r < grid->GetRowCountEx(); ++r) tables[static_cast<std::size_t>(c)].push_back(Row(grid, r));
    }
    return tables;
  }
  // The level and mass of every data row are the points of the channel's four series, in order.
  static void ExpectChartPoints(const std::vector<std::vector<std::vector<AnsiString>>>& tables) {
    for (int c = 0; c < kChannels; ++c) {
      SCOPED_TRACE("channel " + std::to_string(c + 1));
      const auto& rows = tables[static_cast<std::size_t>(c)];
      struct Series {
        TChartSeries* series;
        std::size_t column;
      };
      for (const Series& s : {Series{MainForm->LevelLine(c), 2}, Series{MainForm->LevelPoints(c), 2},
                              Series{MainForm->MassLine(c), 6}, Series{MainForm->MassPoints(c), 6}}) {
        ASSERT_EQ(s.series->Count(), static_cast<int>(rows.size()) - 1) << s.series->Name();
        for (std::size_t r = 1; r < rows.size(); ++r)
          EXPECT_DOUBLE_EQ(s.series->YValue(static_cast<int>(r - 1)), StrToFloat(rows[r][s.column]))
              << s.series->Name() << " row " << r;
      }
    }
  }
  TFormatSettings saved_;
};

TEST_F(ArchiveWithUnit, EveryMeasurementIsInItsChannelsFileAndComesBackAfterARestart) {
  Start({"--active", "--active-period", "60", "--speed", "20"}, "2");
  ASSERT_TRUE(RunUntil(
      [] {
        for (int c = 0; c < kChannels; ++c)
          if (MainForm->ChannelGrid(c)->GetRowCountEx() < 6) return false;
        return true;
      },
      kPatienceMs))
      << "five measurements of every channel";
  MainForm->MMActiveRegOff->Click();  // the unit stops sending
  EXPECT_EQ(NextDialog(), kDoneText);
  RunFor(500);
  const auto tables = Tables();
  for (int c = 0; c < kChannels; ++c) {
    SCOPED_TRACE("channel " + std::to_string(c + 1));
    std::string expected;
    for (const std::vector<AnsiString>& row : tables[static_cast<std::size_t>(c)]) expected += ArchiveLine(row);
    EXPECT_EQ(File(c), expected);
    // The rows are the unit's readings, not empty cells.
    EXPECT_EQ(tables[static_cast<std::size_t>(c)][1][1], MainForm->SystemSvodGrid->GetCellEx(1, c + 1));
    EXPECT_NE(tables[static_cast<std::size_t>(c)][1][2], "");
  }
  ExpectChartPoints(tables);

  // The console again, with the unit quiet: the same rows from the files, the same points.
  StopAll();
  Start({});
  EXPECT_EQ(Tables(), tables);
  for (int c = 0; c < kChannels; ++c) EXPECT_EQ(MainForm->ChannelGrid(c)->GetFixedRowsEx(), 1);
  ExpectChartPoints(tables);
  // And the files are as they were: reading them back wrote nothing.
  for (int c = 0; c < kChannels; ++c) {
    std::string expected;
    for (const std::vector<AnsiString>& row : tables[static_cast<std::size_t>(c)]) expected += ArchiveLine(row);
    EXPECT_EQ(File(c), expected) << "channel " << c + 1;
  }
  EXPECT_TRUE(dialogs.empty()) << AnsiToUtf8(dialogs.empty() ? AnsiString() : dialogs[0].text);
}

}  // namespace

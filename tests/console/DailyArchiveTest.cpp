// The daily archive files: rows appended byte for byte as the Windows program wrote them, today's
// file read back at start-up, the files that cannot be written and the files that hold no row.
#include <sys/stat.h>

#include <fstream>

#include "ConsoleFixture.h"
#include "console/DailyArchive.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"

namespace {

// The header line in Windows-1251, as the program on Windows writes it.
const std::string kHeader =
    "\xC2\xF0\xE5\xEC\xFF\t\xC0\xE4\xF0\xE5\xF1 \xE4\xE0\xF2\xF7\xE8\xEA\xE0\t\xD3\xF0\xEE\xE2\xE5\xED\xFC "
    "S1\t\xD3\xF0\xEE\xE2\xE5\xED\xFC S2\t\xD3\xF0\xEE\xE2\xE5\xED\xFC S3\tV \xE6\xE8\xE4\xEA.\tm "
    "\xE6\xE8\xE4\xEA.\tm \xEF\xE0\xF0\xE0\t\xCF\xEB\xEE\xF2\xED\xEE\xF1\xF2\xFC \xE6\xE8\xE4\xEA\t\xCF\xEB\xEE"
    "\xF2\xED\xEE\xF1\xF2\xFC \xEF\xE0\xF0\xE0\tE \xE6\xE8\xE4\xEA\tE \xEF\xE0\xF0\xE0\tT1\tT2\tT3\tT4\tT5\t"
    "\xEF\xE5\xF0\xE8\xEE\xE4 1\t\xEF\xE5\xF0\xE8\xEE\xE4 2\t\xEF\xE5\xF0\xE8\xEE\xE4 3\t\xD1S1\t\xD1S2\t\xD1S3\t\r\n";
// "Данные/2010/Март/5/Измерения по каналу 3.mes" in UTF-8, as the names are on disk.
const char* const kMarch5Channel3 = "Данные/2010/Март/5/Измерения по каналу 3.mes";

std::string Frame(const std::vector<Byte>& data) {
  std::vector<Byte> raw{100, 52};
  raw.insert(raw.end(), data.begin(), data.end());
  raw.push_back(FrameLrc(raw.data(), raw.size()));
  return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
}

// A stamped measurement (14:07:09) of channel index 2 from sensor 17 with the vapour mass bytes.
std::vector<Byte> Measurement(Byte vapourHi, Byte vapourLo, Byte second = 9) {
  std::vector<Byte> d(61, 0);
  d[0] = 17;
  d[2] = 2;
  d[5] = 0x30;  // level 1234,5
  d[6] = 0x39;
  d[17] = vapourHi;
  d[18] = vapourLo;
  d[27] = 0x5E;  // T1 -10,0625
  d[28] = 0xFF;
  const Byte stamp[6] = {second, 7, 14, 5, 3, 10};
  std::copy(stamp, stamp + 6, d.begin() + 55);
  return d;
}

std::string Line(const char* vapour, const char* time = "14:07:09") {
  std::string cells[23] = {time, "17", "1234,5", "0", "0", "0", "0", vapour, "0", "0", "0", "0",
                           "-10,0625", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  std::string line;
  for (const std::string& c : cells) line += c + "\t";
  return line + "\r\n";
}

class DailyArchive : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    saved_ = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.TimeSeparator = ':';
    ArchiveClock = [] { return EncodeDate(2010, 3, 5) + EncodeTime(12, 0, 0, 0); };
    MessageDialogHook = [this](const AnsiString& text, const AnsiString& caption, int kind) {
      shown.push_back(text + "|" + caption + "|" + IntToStr(kind));
      return MsgResultOk;
    };
  }
  void TearDown() override {
    MessageDialogHook = nullptr;
    ArchiveClock = [] { return Now(); };
    FormatSettings = saved_;
    ConsoleTest::TearDown();
  }
  std::string File(const char* relative) const {
    std::ifstream in(work_ + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const char* relative, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(work_ + "/" + relative).parent_path());
    std::ofstream(work_ + "/" + relative, std::ios::binary) << bytes;
  }
  std::vector<AnsiString> shown;
  TFormatSettings saved_;
};

TEST_F(DailyArchive, RowsAreAppendedAsTheWindowsProgramWroteThem) {
  StartOnPty();
  FromUnit(Frame(Measurement(0x30, 0x39)));  // vapour 12.345 t
  EXPECT_EQ(File(kMarch5Channel3), kHeader + Line("1E001"));
  FromUnit(Frame(Measurement(0x05, 0xDC, 10)));  // 1.5 t
  FromUnit(Frame(Measurement(0x00, 0x7B, 11)));  // 0.123 t
  EXPECT_EQ(File(kMarch5Channel3),
            kHeader + Line("1E001") + Line("2", "14:07:10") + Line("0,1", "14:07:11"));
  // The next day's first row makes its folder and a file with its header.
  ArchiveClock = [] { return EncodeDate(2010, 12, 31) + EncodeTime(23, 59, 59, 0); };
  FromUnit(Frame(Measurement(0x30, 0x39)));
  EXPECT_EQ(File("Данные/2010/Декабрь/31/Измерения по каналу 3.mes"), kHeader + Line("1E001"));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(MainForm->ChannelFullGrid3->GetRowCountEx(), 5);
}

TEST_F(DailyArchive, AFileThatCannotBeWrittenIsReportedAndTheRowKept) {
  // The file's name is taken by a folder.
  std::filesystem::create_directories(work_ + "/" + kMarch5Channel3);
  StartOnPty();
  FromUnit(Frame(Measurement(0x30, 0x39)));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Невозможно создать файл архива|Сообщение системы|"_a + IntToStr(MsgKindWarning));
  EXPECT_EQ(MainForm->ChannelFullGrid3->GetRowCountEx(), 2);
  // A folder of the path taken by a file.
  shown.clear();
  Write("Данные/2011", "not a folder");
  ArchiveClock = [] { return EncodeDate(2011, 1, 1) + EncodeTime(0, 0, 0, 0); };
  FromUnit(Frame(Measurement(0x30, 0x39)));
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(MainForm->ChannelFullGrid3->GetRowCountEx(), 3);
}

TEST_F(DailyArchive, AnAppendWhileTheWarningIsOpenShowsNoSecondOne) {
  std::filesystem::create_directories(work_ + "/" + kMarch5Channel3);
  StartOnPty();
  // The dialog waits for the engineer: another row of the table fails meanwhile.
  MessageDialogHook = [this](const AnsiString& text, const AnsiString&, int) {
    shown.push_back(text);
    if (shown.size() == 1) MainForm->AppendArchiveRow(2, 1);
    return MsgResultOk;
  };
  FromUnit(Frame(Measurement(0x30, 0x39)));
  EXPECT_EQ(shown.size(), 1u);
  // Once it is closed, the next failure warns again.
  FromUnit(Frame(Measurement(0x30, 0x39, 10)));
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(MainForm->ChannelFullGrid3->GetRowCountEx(), 3);
}

TEST_F(DailyArchive, TodaysFileIsReadBackBelowTheTitles) {
  std::string cells23;
  for (int i = 0; i < 23; ++i) cells23 += "c" + std::to_string(i) + "\t";
  const std::string longWord(300, 'w');
  Write("Данные/2010/Март/5/Измерения по каналу 1.mes",
        kHeader + Line("1E001") +
            // Leading blanks and a second word, text after the last TAB, cells past column 22.
            "  10:00:00 extra\t5\t" + longWord + "\t\r\n" + cells23 + "c23\tc24\tafter\r\n" +
            // A last line without CR LF gives no row.
            Line("2").substr(0, 20));
  StartConsole();
  TAdvStringGrid* g = MainForm->ChannelFullGrid1;
  ASSERT_EQ(g->GetRowCountEx(), 4);
  EXPECT_EQ(g->GetFixedRowsEx(), 1);
  EXPECT_EQ(g->GetCellEx(0, 0), "Время"_a);
  EXPECT_EQ(g->GetCellEx(0, 1), "14:07:09");
  EXPECT_EQ(g->GetCellEx(7, 1), "1E001");
  EXPECT_EQ(g->GetCellEx(12, 1), "-10,0625");
  EXPECT_EQ(g->GetCellEx(0, 2), "10:00:00");
  EXPECT_EQ(g->GetCellEx(1, 2), "5");
  EXPECT_EQ(g->GetCellEx(2, 2), std::string(51, 'w'));
  EXPECT_EQ(g->GetCellEx(3, 2), "");
  EXPECT_EQ(g->GetCellEx(22, 3), "c22");
  EXPECT_EQ(MainForm->ChannelFullGrid2->GetRowCountEx(), 1);
}

TEST_F(DailyArchive, FilesWithoutARowLeaveTheTableAsItWas) {
  for (const std::string& bytes : {std::string(), kHeader, kHeader + "14:00:00\t17\t", std::string("\r\n\r\n")}) {
    Write("Данные/2010/Март/5/Измерения по каналу 4.mes", bytes);
    StartConsole();
    EXPECT_EQ(MainForm->ChannelFullGrid4->GetRowCountEx(), bytes == "\r\n\r\n" ? 2 : 1) << bytes.size();
    EXPECT_EQ(MainForm->ChannelFullGrid4->GetFixedRowsEx(), bytes == "\r\n\r\n" ? 1 : 0) << bytes.size();
    FreeConsoleForms();
  }
  EXPECT_TRUE(std::filesystem::is_directory(work_ + "/Данные"));
  EXPECT_TRUE(shown.empty());
}

TEST_F(DailyArchive, TheReloadGivesTheChartsTheirPoints) {
  auto line = [](const char* time, const char* level, const char* mass) {
    std::string cells[23] = {time, "17", level, "0", "0", "0", mass, "0", "0", "0", "0", "0",
                             "0",  "0",  "0",   "0", "0", "0", "0",  "0", "0", "0", "0"};
    std::string text;
    for (const std::string& c : cells) text += c + "\t";
    return text + "\r\n";
  };
  // Three lines, one with a bad time and one with a bad mass, and a last line without CR LF that
  // has reached its level cell but not its mass cell.
  Write("Данные/2010/Март/5/Измерения по каналу 3.mes",
        kHeader + line("06:00:00", "1000,5", "50,25") + line("12:00:00", "2000", "60") +
            line("25:61:00", "3000", "70") + line("18:00:00", "4000", "x") + "21:00:00\t17\t5000\t0\t");
  StartConsole();
  EXPECT_EQ(MainForm->ChannelFullGrid3->GetRowCountEx(), 5);
  struct Case {
    TChartSeries* series;
    std::vector<double> x, y;
  };
  const double h = 1.0 / 24;
  const Case cases[] = {
      {MainForm->LevelLine(2), {6 * h, 12 * h, 18 * h, 21 * h}, {1000.5, 2000, 4000, 5000}},
      {MainForm->LevelPoints(2), {6 * h, 12 * h, 18 * h, 21 * h}, {1000.5, 2000, 4000, 5000}},
      {MainForm->MassLine(2), {6 * h, 12 * h}, {50.25, 60}},
      {MainForm->MassPoints(2), {6 * h, 12 * h}, {50.25, 60}},
  };
  for (const Case& k : cases) {
    ASSERT_EQ(k.series->Count(), static_cast<int>(k.x.size())) << k.series->Name();
    for (std::size_t i = 0; i < k.x.size(); ++i) {
      EXPECT_NEAR(k.series->XValue(static_cast<int>(i)), k.x[i], 1e-9) << k.series->Name() << i;
      EXPECT_DOUBLE_EQ(k.series->YValue(static_cast<int>(i)), k.y[i]) << k.series->Name() << i;
      EXPECT_EQ(k.series->ValueColor(static_cast<int>(i)), TColor(0x008000)) << k.series->Name() << i;
    }
  }
  // Every line series of both charts takes its channel's title, whichever channel was loaded.
  for (int c = 0; c < 8; ++c) {
    const AnsiString title = "Канал №"_a + IntToStr(c + 1) + " ";
    EXPECT_EQ(MainForm->LevelLine(c)->Title(), title);
    EXPECT_EQ(MainForm->MassLine(c)->Title(), title);
  }
  EXPECT_EQ(MainForm->LevelLine(0)->Count(), 0);
}

TEST_F(DailyArchive, WithoutTodaysFileTheSeriesKeepTheirFormTitles) {
  StartConsole();
  EXPECT_EQ(MainForm->MassLine(0)->Title(), "Channel1MassaSeries1");
  EXPECT_EQ(MainForm->LevelLine(0)->Title(), "");
  for (int c = 0; c < 8; ++c) EXPECT_EQ(MainForm->LevelLine(c)->Count(), 0);
}

}  // namespace

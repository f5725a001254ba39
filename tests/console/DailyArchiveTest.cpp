// The daily archive files: rows appended byte for byte as the Windows program wrote them, today's
// file read back at start-up, the files that cannot be written and the files that hold no row.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <tuple>

#include "ConsoleFixture.h"
#include "SmallFileSystem.h"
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

// Every line of an archive file after its titles is a whole row: 23 cells, each with its TAB.
::testing::AssertionResult EveryRowWhole(const std::string& file) {
  std::size_t at = file.find("\r\n");
  if (at == std::string::npos) return ::testing::AssertionFailure() << "no titles";
  int row = 0;
  for (at += 2; at < file.size(); ++row) {
    const std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) return ::testing::AssertionFailure() << "row " << row << " has no line end";
    const std::string line = file.substr(at, end - at);
    if (std::count(line.begin(), line.end(), '\t') != 23 || line.back() != '\t')
      return ::testing::AssertionFailure() << "row " << row << " is not whole: " << line;
    at = end + 2;
  }
  return ::testing::AssertionSuccess() << row << " whole rows";
}

// A full disk cuts an append short: the row's bytes go whole or not at all, the warning says the
// disk is full, and once there is room the next row starts on a line of its own.
TEST_F(DailyArchive, OnAFullDiskARowIsWrittenWholeOrNotAtAll) {
  TSmallFileSystem disk(work_, 64 << 10);
  if (!disk.Ok()) GTEST_SKIP() << disk.Why();
  StartOnPty();
  FromUnit(Frame(Measurement(0x30, 0x39, 0)));
  ASSERT_EQ(File(kMarch5Channel3), kHeader + Line("1E001", "14:07:00"));
  disk.Fill();
  std::string before;
  int second = 1;
  for (; second < 600 && shown.empty(); ++second) {
    before = File(kMarch5Channel3);
    FromUnit(Frame(Measurement(0x30, 0x39, static_cast<Byte>(second % 60))));
  }
  ASSERT_EQ(shown.size(), 1u) << "the disk never filled";
  EXPECT_EQ(shown[0], "Невозможно записать файл архива: нет места на диске.|Сообщение системы|"_a + IntToStr(MsgKindWarning));
  EXPECT_EQ(File(kMarch5Channel3), before) << "the row that did not fit left nothing";
  EXPECT_TRUE(EveryRowWhole(File(kMarch5Channel3)));
  // The table keeps the row; the next one, once there is room, goes whole below the others.
  const int rows = MainForm->ChannelFullGrid3->GetRowCountEx();
  EXPECT_EQ(rows, second + 1);  // the titles, the first row and one a second
  disk.Free();
  FromUnit(Frame(Measurement(0x05, 0xDC, 59)));
  EXPECT_EQ(File(kMarch5Channel3), before + Line("2", "14:07:59"));
  EXPECT_TRUE(EveryRowWhole(File(kMarch5Channel3)));
  EXPECT_EQ(shown.size(), 1u);
}

// The same with the process's file size limit, which cuts a write short for any user: the row
// that would pass it is taken back, and the warning names the reason.
TEST_F(DailyArchive, AWriteCutShortByTheFileSizeLimitLeavesNoPartOfTheRow) {
  StartOnPty();
  FromUnit(Frame(Measurement(0x30, 0x39)));
  const std::string first = kHeader + Line("1E001");
  ASSERT_EQ(File(kMarch5Channel3), first);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = first.size() + 20;  // 20 bytes of the next row fit
  void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  FromUnit(Frame(Measurement(0x30, 0x39, 10)));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Невозможно записать файл архива: файл достиг предельного размера.|Сообщение системы|"_a +
                          IntToStr(MsgKindWarning));
  EXPECT_EQ(File(kMarch5Channel3), first);
  FromUnit(Frame(Measurement(0x05, 0xDC, 11)));
  EXPECT_EQ(File(kMarch5Channel3), first + Line("2", "14:07:11"));
}

// A file cut short before (a crash, a disk that filled under an older console) or left empty: the
// next row goes on a line of its own, an empty file gets its titles first.
TEST_F(DailyArchive, AFileCutShortBeforeGetsTheNextRowOnALineOfItsOwn) {
  struct Case {
    const char* name;
    std::string before, after;
  };
  const std::string row = Line("1E001");
  const Case cases[] = {
      {"a row cut in a cell", kHeader + "14:07:00\t17\t1234", kHeader + "14:07:00\t17\t1234\r\n" + row},
      {"a row cut after its CR", kHeader + Line("2").substr(0, Line("2").size() - 1),
       kHeader + Line("2").substr(0, Line("2").size() - 1) + "\r\n" + row},
      {"one byte", "x", "x\r\n" + row},
      {"an empty file", "", kHeader + row},
      {"whole rows", kHeader + Line("2"), kHeader + Line("2") + row},
  };
  StartOnPty();
  FromUnit(Frame(Measurement(0x30, 0x39)));  // the table's row 1, stored again below
  for (const Case& c : cases) {
    Write(kMarch5Channel3, c.before);
    MainForm->AppendArchiveRow(2, 1);
    EXPECT_EQ(File(kMarch5Channel3), c.after) << c.name;
  }
  EXPECT_TRUE(shown.empty());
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

// Today's file as another install or an editor left it: decimal points (an install with the
// point as its separator), LF line ends, a byte-order mark before the titles. Each gives its rows
// and its chart points.
TEST_F(DailyArchive, AFileFromAnotherInstallOrAnEditorGivesItsRowsAndPoints) {
  auto line = [](const char* time, const char* level, const char* mass, const char* end) {
    std::string text = std::string(time) + "\t17\t" + level + "\t0\t0\t1.234\t" + mass;
    for (int i = 7; i < 23; ++i) text += "\t0";
    return text + "\t" + end;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"decimal points", kHeader + line("06:00:00", "1000.5", "50.25", "\r\n") + line("07:00:00", "1100.5", "51.25", "\r\n")},
      {"LF line ends", kHeader.substr(0, kHeader.size() - 2) + "\n" + line("06:00:00", "1000,5", "50,25", "\n") +
                           line("07:00:00", "1100,5", "51,25", "\n")},
      {"a byte-order mark", "\xEF\xBB\xBF" + kHeader + line("06:00:00", "1000,5", "50,25", "\r\n") +
                                line("07:00:00", "1100,5", "51,25", "\r\n")},
  };
  const double h = 1.0 / 24;
  for (const Case& c : cases) {
    Write("Данные/2010/Март/5/Измерения по каналу 1.mes", c.bytes);
    StartConsole();
    EXPECT_EQ(MainForm->ChannelFullGrid1->GetRowCountEx(), 3) << c.name;
    EXPECT_EQ(MainForm->ChannelFullGrid1->GetCellEx(0, 2), "07:00:00") << c.name;
    for (auto [series, first, second] : {std::tuple<TChartSeries*, double, double>{MainForm->LevelLine(0), 1000.5, 1100.5},
                                          {MainForm->LevelPoints(0), 1000.5, 1100.5},
                                          {MainForm->MassLine(0), 50.25, 51.25}}) {
      ASSERT_EQ(series->Count(), 2) << c.name << " " << series->Name();
      EXPECT_NEAR(series->XValue(1), 7 * h, 1e-9) << c.name;
      EXPECT_DOUBLE_EQ(series->YValue(0), first) << c.name;
      EXPECT_DOUBLE_EQ(series->YValue(1), second) << c.name;
    }
    FreeConsoleForms();
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(DailyArchive, WithoutTodaysFileTheSeriesKeepTheirFormTitles) {
  StartConsole();
  EXPECT_EQ(MainForm->MassLine(0)->Title(), "Channel1MassaSeries1");
  EXPECT_EQ(MainForm->LevelLine(0)->Title(), "");
  for (int c = 0; c < 8; ++c) EXPECT_EQ(MainForm->LevelLine(c)->Count(), 0);
}

}  // namespace

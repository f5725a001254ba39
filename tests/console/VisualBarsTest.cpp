// The page of volume bars: full scales from the constants files, the volume and percentage texts
// and the bar positions, fed directly and by answer 52.
#include <fstream>

#include "ConsoleFixture.h"
#include "console/MeasurementRecord.h"
#include "platform/rtl/FormatSettings.h"
#include "windows/SensorConstCache.h"

namespace {

class VisualBars : public ConsoleTest {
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
  void Write(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(work_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The connection table names the sensors; each sensor's channel constants give "Vo 100%".
  void Constants(const std::vector<std::pair<int, std::string>>& sensors) {
    std::string table;
    for (const auto& [address, full] : sensors) {
      table += std::to_string(address) + "; 1;\r\n";
      if (!full.empty())
        Write("Служебные/Константы датчиков/ChannelConst_" + std::to_string(address) + ".txt",
              "100\r\n3000\r\n3200\r\n200\r\n" + full + "\r\n3500\r\n50\r\n5050\r\n5050\r\n");
    }
    for (std::size_t k = sensors.size(); k < 8; ++k) table += "0; 1;\r\n";
    Write("Служебные/Константы БО/ConnectionTable.txt", table);
  }
  // Starts the console; the messages it shows once its window is up (none before), all warnings.
  std::vector<AnsiString> StartAndSee() {
    std::vector<AnsiString> shown;
    MessageDialogHook = [&](const AnsiString& text, const AnsiString&, int kind) {
      shown.push_back(text);
      EXPECT_EQ(kind, MsgKindWarning);
      return MsgResultOk;
    };
    StartConsole();
    EXPECT_TRUE(shown.empty()) << "not before the window is up";
    Advance(50);
    MessageDialogHook = nullptr;
    return shown;
  }
  static std::string Volume(int c) { return AnsiToUtf8(MainForm->VolumeLabel(c)->Caption()); }
  static std::string Percent(int c) { return AnsiToUtf8(MainForm->PercentLabel(c)->Caption()); }
  static int Bar(int c) { return MainForm->ChannelBar(c)->Position(); }
  TFormatSettings saved_;
};

TEST_F(VisualBars, FullScalesAtStartUp) {
  // Sensor 5: 60000 l; sensor 6: 999 l (a zero scale); sensor 7: no file; sensor 8: the most the
  // unit's 24 bits hold.
  Constants({{5, "60000"}, {6, "999"}, {7, ""}, {8, "16777215"}});
  StartConsole();
  EXPECT_EQ(MainForm->ChannelFullScale[0], 60);
  EXPECT_EQ(MainForm->ChannelFullScale[1], 0);
  EXPECT_EQ(MainForm->ChannelFullScale[2], 100);
  EXPECT_EQ(MainForm->ChannelFullScale[3], 16777);
  // The four remaining entries are empty (sensor 0): no file either.
  for (int c = 4; c < 8; ++c) EXPECT_EQ(MainForm->ChannelFullScale[c], 100) << c;
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(Volume(c), "0 куб. м.") << c;
    EXPECT_EQ(Percent(c), "0%") << c;
    EXPECT_EQ(Bar(c), 0) << c;
  }
}

TEST_F(VisualBars, StartUpFilesAsOtherEditorsWriteThemAreRead) {
  // A byte-order mark and LF line ends in the table, a last line without its end in the constants.
  Write("Служебные/Константы БО/ConnectionTable.txt", "\xEF\xBB\xBF" "11; 1;\n0; 2;\n0; 3;\n0; 4;\n0; 5;\n0; 6;\n0; 7;\n0; 8;\n");
  Write("Служебные/Константы датчиков/ChannelConst_11.txt", "100;\r\n3000;\r\n3200;\r\n200;\r\n60000;\r\n3500;\r\n50;\r\n5050;\r\n5050;");
  EXPECT_TRUE(StartAndSee().empty());
  EXPECT_EQ(SensorConstCache.PollEntry(0), 11);
  EXPECT_EQ(MainForm->ChannelFullScale[0], 60);
}

TEST_F(VisualBars, AStartUpFileThatCannotBeTakenIsNamedOnceTheWindowIsUp) {
  Constants({{5, "60000"}, {6, "100000"}});
  Write("Служебные/Константы датчиков/ChannelConst_6.txt", "100;\r\n3000;\r\n");
  const std::vector<AnsiString> shown = StartAndSee();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(AnsiToUtf8(shown[0]),
            "Файл Служебные/Константы датчиков/ChannelConst_6.txt поврежден: в нем 2 строки, а нужно 9 (файл "
            "обрезан?).\nШкала объема канала 2 по умолчанию.");
  EXPECT_EQ(MainForm->ChannelFullScale[0], 60);
  EXPECT_EQ(MainForm->ChannelFullScale[1], 100);
  EXPECT_EQ(SensorConstCache.PollEntry(1), 6);
}

// A connection table cut short, one with a sensor address the unit's byte cannot hold (it would be
// polled as its low byte), and a calibration table saved under its name: each named with its line
// or kind, and nothing polled.
struct TStartUpTable {
  const char* name;
  std::string bytes;
  const char* why;
};

void PrintTo(const TStartUpTable& table, std::ostream* os) { *os << table.name; }

std::string CalibrationTableText() {
  std::string out = "100; 0;\r\n";
  for (int k = 2; k <= 352; ++k) out += std::to_string(10 * k) + "; " + std::to_string(7 * k) + ";\r\n";
  return out;
}

class DamagedConnectionTableAtStartUp : public VisualBars, public ::testing::WithParamInterface<TStartUpTable> {};

TEST_P(DamagedConnectionTableAtStartUp, SaysThatNothingIsPolled) {
  Write("Служебные/Константы БО/ConnectionTable.txt", GetParam().bytes);
  const std::vector<AnsiString> shown = StartAndSee();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(AnsiToUtf8(shown[0]), std::string("Файл Служебные/Константы БО/ConnectionTable.txt поврежден: ") +
                                      GetParam().why + ".\nДатчики не опрашиваются, шкалы объема каналов по умолчанию.");
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(SensorConstCache.PollEntry(c), 0) << c;
    EXPECT_EQ(MainForm->ChannelFullScale[c], 100) << c;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DamagedConnectionTableAtStartUp,
    ::testing::Values(
        TStartUpTable{"Cut", "5; 1;\r\n6; 2;\r\n7", "в нем 3 строки, а нужно 8 (последняя оборвана: файл обрезан?)"},
        TStartUpTable{"AddressesPastAByte",
                      "1; 1;\r\n2; 2;\r\n300; 3;\r\n4; 4;\r\n-1; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n",
                      "в строке 3 («300; 3;») число 300 вне допустимого диапазона 0..255"},
        TStartUpTable{"ACalibrationTable", CalibrationTableText(),
                      "в нем 352 строки, а нужно 8 (столько в градуировочной таблице)"}),
    [](const ::testing::TestParamInfo<TStartUpTable>& info) { return std::string(info.param.name); });

TEST_F(VisualBars, WithoutConnectionTableEveryScaleIs100) {
  StartConsole();
  for (int c = 0; c < 8; ++c) EXPECT_EQ(MainForm->ChannelFullScale[c], 100) << c;
}

TEST_F(VisualBars, TextsAndPositions) {
  StartConsole();
  struct Case {
    float full, volume;
    const char* volumeText;
    const char* percentText;
    int bar;
  };
  const Case cases[] = {
      {60, 52.124f, "52,1 куб. м.", "86%", 86},
      {0, 0.005f, "0,005 куб. м.", "5000%", 100},
      {100, 52.124f, "52,1 куб. м.", "52%", 52},
      {100, 123.4f, "123 куб. м.", "123%", 100},
      {100, 1234.5f, "1,23E003 куб. м.", "1234%", 100},
      {100, -5.5f, "-5,5 куб. м.", "-5%", 0},
      {0, 1.0e9f, "1E009 куб. м.", "2147483647%", 100},
      {0, -1.0e9f, "-1E009 куб. м.", "-2147483647%", 0},
  };
  for (const Case& k : cases) {
    MainForm->UpdateVisualBar(3, k.full, k.volume);
    EXPECT_EQ(Volume(3), k.volumeText) << k.volume;
    EXPECT_EQ(Percent(3), k.percentText) << k.volume;
    EXPECT_EQ(Bar(3), k.bar) << k.volume;
  }
  // Outside the channels nothing changes.
  MainForm->UpdateVisualBar(8, 100, 50);
  EXPECT_EQ(Percent(3), "-2147483647%");
}

TEST_F(VisualBars, AMeasurementMovesItsChannelsBar) {
  Constants({{5, "60000"}, {6, "100000"}});
  StartOnPty();
  // Channel index 0 from sensor 5, volume 52124 (x 0.001 m3).
  std::vector<Byte> d(55, 0);
  d[0] = 5;
  d[11] = 0x00, d[12] = 0xCB, d[13] = 0x9C;
  std::vector<Byte> raw{100, 52};
  raw.insert(raw.end(), d.begin(), d.end());
  raw.push_back(FrameLrc(raw.data(), raw.size()));
  FromUnit(EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1));
  EXPECT_EQ(MainForm->ChannelGrid(0)->GetCellEx(5, 1), "52,124");
  EXPECT_EQ(Volume(0), "52,1 куб. м.");
  EXPECT_EQ(Percent(0), "86%");
  EXPECT_EQ(Bar(0), 86);
  EXPECT_EQ(Percent(1), "0%");
}

}  // namespace

namespace {

// The page of bars as the window shows it: the fill's top follows each bar's percentage, in the
// colour of its level band.
TEST_F(VisualBars, BarsDrawTheirLevelsInTheirBandsColours) {
  StartConsole();
  MainForm->AdvPageControl1->SetActivePage(MainForm->VisualPage);
  const float volumes[8] = {5, 10, 50, 86, 100, 150, 0, 33};
  for (int c = 0; c < 8; ++c) MainForm->UpdateVisualBar(c, 100, volumes[c]);
  MainForm->Invalidate();
  Pump();
  HWND h = MainForm->Handle();
  RECT wr;
  GetWindowRect(h, &wr);
  struct Band {
    int channel, percent;
    bool (*colour)(COLORREF);
  };
  auto green = [](COLORREF p) { return GetGValue(p) > 180 && GetRValue(p) < 120 && GetBValue(p) < 120; };
  auto blue = [](COLORREF p) { return GetBValue(p) > 180 && GetRValue(p) < 80; };
  auto red = [](COLORREF p) { return GetRValue(p) > 200 && GetGValue(p) < 80; };
  const Band bands[] = {{0, 5, green}, {2, 50, blue}, {3, 86, red}, {4, 100, red}, {5, 100, red}, {7, 33, blue}};
  for (const Band& b : bands) {
    TAdvProgressBar* bar = MainForm->ChannelBar(b.channel);
    const TPoint origin = bar->ClientToScreen(TPoint(0, 0));
    const int x = origin.x - wr.left + bar->Width() / 2;
    int top = -1;
    for (int y = 0; y < bar->Height() && top < 0; ++y)
      if (b.colour(WindowPixel(h, x, origin.y - wr.top + y))) top = y;
    ASSERT_GE(top, 0) << "channel " << b.channel + 1;
    const int expected = bar->Height() - bar->Height() * b.percent / 100;
    EXPECT_NEAR(top, expected, 10) << "channel " << b.channel + 1;
  }
  // An empty bar holds none of the fill colours.
  TAdvProgressBar* empty = MainForm->ChannelBar(6);
  const TPoint origin = empty->ClientToScreen(TPoint(0, 0));
  for (int y = 2; y < empty->Height() - 2; ++y) {
    const COLORREF p = WindowPixel(h, origin.x - wr.left + empty->Width() / 2, origin.y - wr.top + y);
    EXPECT_FALSE(green(p) || blue(p) || red(p)) << y;
  }
  SaveScreenPng({h}, PngPath("console_volume_bars.png"));
}

}  // namespace

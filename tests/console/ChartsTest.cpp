// The level and mass charts of the main window: the form's charts and series, the points of live
// measurements, and the click handlers called directly as the charts would call them.
#include <cmath>

#include <fstream>

#include "ConsoleFixture.h"
#include "console/DailyArchive.h"
#include "console/MeasurementRecord.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"

namespace {

// Runs the main window's level and mass charts inside a started console and reads back what the
// series, axes and labels hold. Data reaches the charts by three paths: a unit's answer built by
// Measure, points added straight to a series, and archive files written before the console starts.
// Clicks are made by calling the handlers the form attached, so no pointer is needed. The tests
// work on globals (MainForm, FormatSettings, ArchiveClock), so the formats are fixed before a
// console starts and both formats and clock are put back after each test.
class Charts : public ConsoleTest {
 protected:
  // The expected texts, such as "1234,5мм" and "13:05:07", depend on these separators and on the
  // time format, so they are set here whatever the machine's own are. The old settings are kept
  // first, for TearDown.
  void SetUp() override {
    ConsoleTest::SetUp();
    saved_ = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.TimeSeparator = ':';
    FormatSettings.LongTimeFormat = "hh:nn:ss";
  }
  // Runs after a failed ASSERT too, so a clock fixed by a test cannot leak into the next one.
  void TearDown() override {
    ArchiveClock = [] { return Now(); };
    FormatSettings = saved_;
    ConsoleTest::TearDown();
  }
  // Answer 52 of the channel index from the sensor: level S1 1234.5 mm, liquid mass 123.456 t.
  void Measure(Byte channel, Byte sensor) {
    // Two leading bytes, then 55 data bytes, then the checksum. The checksum is taken before it is
    // appended, so it covers 57 bytes; the encoder's last argument is an inclusive index, 57 for
    // the 58 bytes.
    std::vector<Byte> raw{100, 52};
    std::vector<Byte> d(55, 0);
    d[0] = sensor;
    d[2] = channel;
    // High byte first, in tenths of a millimetre: 0x30 * 256 + 0x39 = 12345, which is 1234.5 mm.
    d[5] = 0x30, d[6] = 0x39;                // 12345
    // Three bytes, high byte first, in thousandths of a tonne: 65536 + 226 * 256 + 64 = 123456.
    d[14] = 0x01, d[15] = 0xE2, d[16] = 0x40;  // 123456
    raw.insert(raw.end(), d.begin(), d.end());
    raw.push_back(FrameLrc(raw.data(), raw.size()));
    FromUnit(EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1));
  }
  // A date-time counts days, so its fraction is the time of day, the unit of the charts' bottom
  // axis: noon is 0.5.
  static double TimeOfDay() {
    const double now = Now();
    return now - std::floor(now);
  }
  // The cast is unchecked: name has to be the component name of a chart series.
  static TChartSeries* Series(const char* name) {
    return static_cast<TChartSeries*>(MainForm->FindComponent(name));
  }
  // The first three belong to the level chart, the last three to the mass chart.
  static std::vector<TControl*> InfoLabels() {
    return {MainForm->ChannelNoLabel, MainForm->TimeLabel,  MainForm->UrovLabel,
            MainForm->ChannelNoLabel1, MainForm->TimeLabel1, MainForm->MassaLabel};
  }
  // True only when all three are visible; false already when one of them is hidden.
  static bool LevelLabelsShown() {
    return MainForm->ChannelNoLabel->Visible() && MainForm->TimeLabel->Visible() && MainForm->UrovLabel->Visible();
  }
  TFormatSettings saved_;
};

TEST_F(Charts, TheFormsChartsAndSeries) {
  StartConsole();
  EXPECT_FALSE(MainForm->AdvTabSheet3->GetEnabled());
  EXPECT_FALSE(MainForm->AdvTabSheet5->GetEnabled());
  EXPECT_FALSE(MainForm->Chart1->Visible());
  // Indexed by channel from 0, with red in the low byte: 0x0000FF is red, and index 2 (channel 3)
  // is green.
  const TColor colours[8] = {TColor(0x0000FF), TColor(0),        TColor(0x008000), TColor(0x008080),
                             TColor(0x800080), TColor(0x00FF00), TColor(0x00FFFF), TColor(0xFFFFFF)};
  for (int c = 0; c < 8; ++c) {
    for (TChartSeries* line : {static_cast<TChartSeries*>(MainForm->LevelLine(c)),
                               static_cast<TChartSeries*>(MainForm->MassLine(c))}) {
      ASSERT_TRUE(line) << c;
      EXPECT_EQ(line->SeriesColor(), colours[c]) << c;
      // Width 3 is the resting width that a line click toggles from.
      EXPECT_EQ(static_cast<TFastLineSeries*>(line)->LinePen()->GetWidth(), 3) << c;
      EXPECT_TRUE(line->GetShowInLegend()) << c;
      EXPECT_TRUE(line->XValues()->DateTime()) << c;
      EXPECT_TRUE(line->OnClick) << c;
    }
    for (TPointSeries* points : {MainForm->LevelPoints(c), MainForm->MassPoints(c)}) {
      ASSERT_TRUE(points) << c;
      // Red is only the series' own colour; a plotted point carries its line's colour, as the
      // measurement test checks.
      EXPECT_EQ(points->SeriesColor(), clRed) << c;
      EXPECT_EQ(points->Pointer()->GetStyle(), psCircle) << c;
      EXPECT_FALSE(points->GetShowInLegend()) << c;
      EXPECT_TRUE(points->OnClickPointer) << c;
    }
  }
  EXPECT_EQ(Series("Channel1MassaSeries1")->Title(), "Channel1MassaSeries1");
  // The title here is another component's name, so series are looked up by component name and not
  // by title.
  EXPECT_EQ(Series("FastLineSeries1")->Title(), "Channel1MassaSeries1");
  EXPECT_EQ(Series("Series1Channel1")->Title(), "");
  for (TChart* chart : {MainForm->Chart1, MainForm->Chart2, MainForm->Chart3}) {
    // Eight lines and eight point series, one of each per channel.
    EXPECT_EQ(chart->SeriesCount(), 16);
    EXPECT_FALSE(chart->BottomAxis()->GetAutomatic());
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->GetMinimum(), 0);
    // 86399 / 86400 of a day, which is 23:59:59.
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->GetMaximum(), 0.999988425925926);
    EXPECT_EQ(chart->BottomAxis()->GetDateTimeFormat(), "h:mm");
    EXPECT_FALSE(chart->LeftAxis()->GetAutomatic());
    EXPECT_TRUE(chart->OnClickLegend);
  }
  EXPECT_DOUBLE_EQ(MainForm->Chart1->LeftAxis()->GetMaximum(), 4000);
  EXPECT_DOUBLE_EQ(MainForm->Chart2->LeftAxis()->GetMaximum(), 200);
  for (TControl* label : InfoLabels()) EXPECT_FALSE(label->Visible());
  EXPECT_FALSE(MainForm->ShowMinLegendTimer->GetEnabled());
  EXPECT_EQ(MainForm->ShowMinLegendTimer->GetInterval(), 5000u);
}

TEST_F(Charts, AMeasurementAddsFourPointsFromTheRowsTexts) {
  StartOnPty();
  // The point's time is taken somewhere inside Measure, so it is checked against the readings
  // before and after it.
  const double before = TimeOfDay();
  Measure(2, 17);
  const double after = TimeOfDay();
  EXPECT_EQ(MainForm->LevelLine(2)->Title(), "Канал №3 (17)"_a);
  EXPECT_EQ(MainForm->MassLine(2)->Title(), "Канал №3 (17)"_a);
  // The mass text has five significant digits: 123,46, and so has the point.
  EXPECT_EQ(MainForm->ChannelGrid(2)->GetCellEx(6, 1), "123,46");
  struct Case {
    TChartSeries* series;
    double y;
  };
  // 123.46 and not 123.456: the point takes the rounded value the grid shows, while the level
  // loses nothing in its text.
  const Case cases[] = {{MainForm->LevelLine(2), 1234.5},
                        {MainForm->LevelPoints(2), 1234.5},
                        {MainForm->MassLine(2), 123.46},
                        {MainForm->MassPoints(2), 123.46}};
  for (const Case& k : cases) {
    ASSERT_EQ(k.series->Count(), 1) << k.series->Name();
    EXPECT_DOUBLE_EQ(k.series->YValue(0), k.y) << k.series->Name();
    // The margin of 1e-9 day is about 0.09 ms, enough for floating-point rounding only.
    EXPECT_GE(k.series->XValue(0), before - 1e-9) << k.series->Name();
    EXPECT_LE(k.series->XValue(0), after + 1e-9) << k.series->Name();
    EXPECT_EQ(k.series->ValueColor(0), TColor(0x008000)) << k.series->Name();
  }
  // Other channels and the third chart receive nothing.
  EXPECT_EQ(MainForm->LevelLine(1)->Count(), 0);
  for (int i = 0; i < MainForm->Chart3->SeriesCount(); ++i) EXPECT_EQ(MainForm->Chart3->Series(i)->Count(), 0);
}

TEST_F(Charts, ALegendClickSwitchesEveryPointSeriesOnItsFirstOnesState) {
  StartConsole();
  struct Case {
    TChart* chart;
    // A member pointer lets one loop body serve both the level and the mass accessor.
    TPointSeries* (TMainForm::*points)(int) const;
  };
  for (const Case& k : {Case{MainForm->Chart1, &TMainForm::LevelPoints}, Case{MainForm->Chart2, &TMainForm::MassPoints},
                        Case{MainForm->Chart3, &TMainForm::MassPoints}}) {
    auto points = [&](int c) { return (MainForm->*k.points)(c); };
    for (int c = 0; c < 8; ++c) points(c)->SetActive(true);
    k.chart->OnClickLegend(k.chart, mbLeft, {}, 10, 10);
    for (int c = 0; c < 8; ++c) EXPECT_FALSE(points(c)->Active()) << k.chart->Name() << c;
    // The first inactive, some others active: all become active.
    points(3)->SetActive(true);
    // Series 3 is active and series 0 is not. Toggling each series by itself would switch 3 off,
    // so all being active shows that the first one decides for all.
    k.chart->OnClickLegend(k.chart, mbLeft, {}, 10, 10);
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(points(c)->Active()) << k.chart->Name() << c;
  }
}

TEST_F(Charts, ALineClickTogglesTheLevelLinesWidth) {
  StartConsole();
  // Channel 5's mass line and its line on the third chart toggle the level line, not their own.
  for (const char* name : {"Channel5MassaSeries1", "FastLineSeries5", "Series1Channel5"}) {
    TChartSeries* clicked = Series(name);
    // The width carries over from one name to the next: 3 to 6, back to 3, then to 6 again.
    const int before = MainForm->LevelLine(4)->LinePen()->GetWidth();
    clicked->OnClick(clicked, -1, mbLeft, {}, 0, 0);
    EXPECT_EQ(MainForm->LevelLine(4)->LinePen()->GetWidth(), before == 3 ? 6 : 3) << name;
    EXPECT_EQ(MainForm->MassLine(4)->LinePen()->GetWidth(), 3) << name;
  }
  // Any width other than 3 goes to 3, not only 6. The null sender shows that the handler does not
  // need to know what was clicked.
  MainForm->LevelLine(4)->LinePen()->SetWidth(5);
  MainForm->Series1Channel5Click(nullptr, -1, mbLeft, {}, 0, 0);
  EXPECT_EQ(MainForm->LevelLine(4)->LinePen()->GetWidth(), 3);
}

TEST_F(Charts, PointClicksShowTheLabelsForFiveSeconds) {
  StartOnPty();  // the clock runs past the start-up port check
  for (int c = 0; c < 8; ++c) {
    MainForm->LevelPoints(c)->AddXY(EncodeTime(13, 5, 7, 0), 1234.5);
    MainForm->MassPoints(c)->AddXY(EncodeTime(14, 0, 0, 0), 0.1);
  }
  TPointSeries* ch4 = MainForm->LevelPoints(3);
  ch4->OnClickPointer(ch4, 0, 0, 0);
  EXPECT_EQ(MainForm->ChannelNoLabel->Caption(), "Канал №4"_a);
  EXPECT_EQ(MainForm->TimeLabel->Caption(), "Время     13:05:07"_a);
  EXPECT_EQ(MainForm->UrovLabel->Caption(), "Уровень  1234,5мм"_a);
  EXPECT_TRUE(LevelLabelsShown());
  // Channels 2-8: five seconds from the last click.
  Advance(2000);
  ch4->OnClickPointer(ch4, 0, 0, 0);
  // 6 s after the first click but 4 s after the second: still shown, so the second click restarted
  // the timer. The next 1.2 s pass the five seconds.
  Advance(4000);
  EXPECT_TRUE(LevelLabelsShown());
  Advance(1200);
  EXPECT_FALSE(LevelLabelsShown());
  EXPECT_FALSE(MainForm->ShowMinLegendTimer->GetEnabled());
  // Channel 1: five seconds from the first click.
  TPointSeries* ch1 = MainForm->LevelPoints(0);
  ch1->OnClickPointer(ch1, 0, 0, 0);
  Advance(2000);
  ch1->OnClickPointer(ch1, 0, 0, 0);
  // 5.2 s after the first click and only 3.2 s after the second: hidden, so the second click did
  // not restart the timer.
  Advance(3200);
  EXPECT_FALSE(LevelLabelsShown());
  // A mass point, clicked on the third chart, shows the mass chart's labels from the first click.
  auto* third = static_cast<TPointSeries*>(Series("PointSeries6"));
  // Points were added to the level and mass charts only, so index 0 here is looked up in channel
  // 6's mass points, which give 14:00:00 and 0,1.
  third->OnClickPointer(third, 0, 0, 0);
  EXPECT_EQ(MainForm->ChannelNoLabel1->Caption(), "Канал №6"_a);
  EXPECT_EQ(MainForm->TimeLabel1->Caption(), "Время     14:00:00"_a);
  EXPECT_EQ(MainForm->MassaLabel->Caption(), "Масса     0,1т"_a);
  EXPECT_TRUE(MainForm->MassaLabel->Visible());
  EXPECT_FALSE(MainForm->UrovLabel->Visible());
  Advance(2000);
  third->OnClickPointer(third, 0, 0, 0);
  Advance(3200);
  for (TControl* label : InfoLabels()) EXPECT_FALSE(label->Visible());
}

// The charts drawn: the page and sheets the program keeps disabled are opened here, so that the
// points gathered from today's archive files can be seen and probed. Channel 3 draws in green and
// channel 5 in purple; each plotted point is a marker in its line's colour and the middle of a
// segment is the line's colour; the channels without points leave the plot area alone.
TEST_F(Charts, TheChartsDrawEveryChannelsPointsAndLinesInItsColour) {
  // Set before anything is written: the folder below is named from this day, and the console has
  // to look for the same day when it starts.
  ArchiveClock = [] { return EncodeDate(2010, 3, 5) + EncodeTime(12, 0, 0, 0); };
  struct Reading {
    const char* time;
    const char* level;
    const char* mass;
  };
  const Reading green[] = {{"06:00:00", "1000", "50"}, {"12:00:00", "3000", "150"}, {"18:00:00", "2000", "100"}};
  const Reading purple[] = {{"04:00:00", "3500", "20"}, {"10:00:00", "500", "180"}, {"20:00:00", "2500", "20"}};
  auto write = [&](int channel, const Reading (&readings)[3]) {
    // A first line of filler texts comes before the readings.
    std::string bytes = ArchiveLine(std::vector<AnsiString>(kArchiveColumns, "x"));
    for (const Reading& r : readings) {
      std::vector<AnsiString> cells(kArchiveColumns, "0");
      // Column 0 is the time, 2 the level and 6 the mass; the other cells stay "0".
      cells[0] = r.time;
      cells[2] = r.level;
      cells[6] = r.mass;
      bytes += ArchiveLine(cells);
    }
    const AnsiString folder = ArchiveFolder(ArchiveClock());
    std::filesystem::create_directories(OsPath(folder));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // console reads it.
    std::ofstream(OsPath(PathJoin(folder, ArchiveFileName(channel))), std::ios::binary) << bytes;
  };
  write(2, green);
  write(4, purple);
  StartConsole();
  // The archive has been gathered during the start, so the real clock can return.
  ArchiveClock = [] { return Now(); };
  MainForm->AdvTabSheet3->SetEnabled(true);
  MainForm->AdvTabSheet5->SetEnabled(true);
  MainForm->AdvPageControl1->SetActivePage(MainForm->AdvTabSheet3);
  MainForm->Chart1->SetVisible(true);
  const COLORREF kGreen = RGB(0, 128, 0), kPurple = RGB(128, 0, 128);
  struct Case {
    TAdvTabSheet* sheet;
    TChart* chart;
    std::size_t column;  // 1 level, 2 mass
    const char* png;
  };
  for (const Case& k : {Case{MainForm->AdvTabSheet4, MainForm->Chart1, 1, "console_level_chart.png"},
                        Case{MainForm->AdvTabSheet5, MainForm->Chart2, 2, "console_mass_chart.png"}}) {
    SCOPED_TRACE(k.chart->Name());
    MainForm->AdvPageControl3->SetActivePage(k.sheet);
    MainForm->Invalidate();
    // The repaint has to be handled before pixels are read, or they would show the sheet drawn
    // before.
    Pump();
    HWND h = MainForm->Handle();
    RECT wr;
    GetWindowRect(h, &wr);
    auto value = [&](const Reading& r) { return StrToFloat(k.column == 1 ? r.level : r.mass); };
    // From axis values to a chart position, to the screen, and then to the window's own corner,
    // which WindowPixel counts from.
    auto pixel = [&](double x, double y) {
      const TPoint p = k.chart->ClientToScreen(
          TPoint(k.chart->BottomAxis()->CalcPosValue(x), k.chart->LeftAxis()->CalcPosValue(y)));
      return WindowPixel(h, p.x - wr.left, p.y - wr.top);
    };
    auto probe = [&](const Reading (&readings)[3], COLORREF colour) {
      for (int i = 0; i < 3; ++i) {
        TDateTime t;
        ASSERT_TRUE(TryStrToTime(readings[i].time, t));
        EXPECT_EQ(pixel(t, value(readings[i])), colour) << "the marker at " << readings[i].time;
        // The last reading has no segment after it.
        if (i == 2) break;
        TDateTime next;
        ASSERT_TRUE(TryStrToTime(readings[i + 1].time, next));
        // For green's first level segment this is 09:00 and 2000, halfway between 06:00 at 1000
        // and 12:00 at 3000.
        EXPECT_EQ(pixel((t + next) / 2, (value(readings[i]) + value(readings[i + 1])) / 2), colour)
            << "the line after " << readings[i].time;
      }
    };
    probe(green, kGreen);
    probe(purple, kPurple);
    // Before the first reading and above the lines the plot is empty.
    const COLORREF empty = pixel(EncodeTime(1, 0, 0, 0), k.chart->LeftAxis()->GetMaximum() * 0.97);
    EXPECT_NE(empty, kGreen);
    EXPECT_NE(empty, kPurple);
    SaveScreenPng({h}, PngPath(k.png));
  }
  // Without its markers a point shows its line, in the line's colour all the same.
  MainForm->AdvPageControl3->SetActivePage(MainForm->AdvTabSheet4);
  MainForm->Chart1->OnClickLegend(MainForm->Chart1, mbLeft, {}, 10, 10);
  // The marker had the same colour at this spot, so the pixel below says something about the line
  // only once the markers are off.
  ASSERT_FALSE(MainForm->LevelPoints(2)->Active());
  MainForm->Invalidate();
  Pump();
  HWND h = MainForm->Handle();
  RECT wr;
  GetWindowRect(h, &wr);
  // Noon and 3000 is channel 3's second reading, the peak of its line.
  const TPoint p = MainForm->Chart1->ClientToScreen(TPoint(MainForm->Chart1->BottomAxis()->CalcPosValue(0.5),
                                                           MainForm->Chart1->LeftAxis()->CalcPosValue(3000)));
  EXPECT_EQ(WindowPixel(h, p.x - wr.left, p.y - wr.top), kGreen);
}

}  // namespace

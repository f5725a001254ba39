/*
 * Exercises the chart control through its public calls, simulated mouse input and form text, on
 * the simulated window system of GuiTest. The main fixture builds a time-of-day chart with three
 * line series, each paired with a point series that carries the same data, and converts values to
 * pixels through the axes, so clicks and drags don't depend on the layout. Input and repaints take
 * effect when the queue is pumped, so tests pump before they look at the outcome. The other
 * fixture starts with an empty form and reads its charts from resource text.
 */
#include "platform/forms/Chart.h"

#include <cmath>

#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "tests/platform/forms/MenusTestKit.h"

namespace {

// Time axes count in days, so an hour is 1/24: Hours(12) is 0.5.
double Hours(double h) { return h / 24.0; }

// Builds the chart in code: bottom axis from 0:00 to 23:59:59, left axis from 0 to 200. The axes
// are fixed, so adding points doesn't shift the positions that At returns.
class ChartTest : public GuiTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since the form is made on what it prepares.
    GuiTest::SetUp();
    form = NewForm(700, 450);
    chart = new TChart(form);
    chart->SetParent(form);
    chart->SetAlign(alClient);
    chart->SetTitleText("Масса по каналам"_a);
    chart->SetGradientVisible(true);
    // 0.999988425925926 is 86399/86400, the last second of the day; the increment below is
    // 1/86400, one second.
    chart->BottomAxis()->SetMinMax(0, 0.999988425925926);
    chart->BottomAxis()->SetDateTimeFormat("h:mm");
    chart->BottomAxis()->SetIncrement(1.15740740740741e-05);
    chart->LeftAxis()->SetMinMax(0, 200);
    for (int n = 0; n < 3; ++n) {
      lines[n] = new TFastLineSeries(form);
      lines[n]->SetTitle(Format("Канал №%d"_a, {n + 1}));
      lines[n]->LinePen()->SetWidth(3);
      lines[n]->XValues()->SetDateTime(true);
      lines[n]->SetParentChart(chart);
      points[n] = new TPointSeries(form);
      points[n]->Pointer()->SetStyle(psCircle);
      points[n]->SetSeriesColor(clRed);
      // Keeps the legend to the three lines, so that its first row belongs to lines[0].
      points[n]->SetShowInLegend(false);
      points[n]->SetParentChart(chart);
    }
    form->Show();
    Pump();
  }
  // Puts the same point into both series of a channel, so an index means the same in either. The
  // points take the line's colour, which overrides the clRed of their series.
  void Add(int n, double hour, double y) {
    lines[n]->AddXY(Hours(hour), y, "", lines[n]->SeriesColor());
    points[n]->AddXY(Hours(hour), y, "", lines[n]->SeriesColor());
  }
  // Gives client pixels for the axis range shown at the moment of the call; after a zoom, the same
  // hour and value yield another position.
  TPoint At(double hour, double y) {
    return TPoint(chart->BottomAxis()->CalcPosValue(Hours(hour)), chart->LeftAxis()->CalcPosValue(y));
  }
  void ClickChart(TPoint p) {
    ClickAt(chart->ClientToScreen(p));
    Pump();
  }

  TForm* form = nullptr;
  TChart* chart = nullptr;
  // Created with the form as owner, so the fixture holds plain pointers and doesn't delete them.
  TFastLineSeries* lines[3];
  TPointSeries* points[3];
};

TEST_F(ChartTest, PointsStaySortedByXWithTheirLabelsAndColours) {
  TFastLineSeries& s = *lines[0];
  struct Case {
    double x, y;
    const char* label;
    int index;
  };
  // The expected index is the place at the time of insertion: 5 lands at 0, 1 pushes in front of
  // it, 3 goes between them at 1, 9 goes to the end at 3, and the second 3 follows the first at 2.
  for (Case c : {Case{5, 50, "e", 0}, Case{1, 10, "a", 0}, Case{3, 30, "c", 1}, Case{9, 90, "i", 3},
                 Case{3, 31, "c2", 2}}) {  // an equal X goes after the ones already there
    EXPECT_EQ(s.AddXY(c.x, c.y, c.label, TColor(int(c.y))), c.index) << c.label;
  }
  std::vector<double> xs, ys;
  std::vector<AnsiString> labels;
  for (int i = 0; i < s.Count(); ++i) {
    xs.push_back(s.XValue(i));
    ys.push_back(s.YValue(i));
    labels.push_back(s.XLabel(i));
  }
  EXPECT_EQ(xs, (std::vector<double>{1, 3, 3, 5, 9}));
  EXPECT_EQ(ys, (std::vector<double>{10, 30, 31, 50, 90}));
  EXPECT_EQ(labels, (std::vector<AnsiString>{"a", "c", "c2", "e", "i"}));
  // Each colour was made from its own Y value, so finding 90 at index 4 shows that colours moved
  // along with their points.
  EXPECT_EQ(s.ValueColor(4), TColor(90));
  EXPECT_THROW(s.XValue(5), EChartError);
  // NaN has no place in a sorted list, as it compares false with everything. The count below is
  // still 5, so the point was refused before anything was stored.
  EXPECT_THROW(s.AddXY(std::nan(""), 1), EChartError);
  EXPECT_EQ(s.Count(), 5);
  s.Delete(0);
  EXPECT_EQ(s.XValue(0), 3);
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_THROW(chart->LeftAxis()->SetMinMax(5, 1), EChartError);
}

// Points without a label keep no label text, so the first labelled point, wherever it lands, must
// leave the earlier points' labels empty and every later one in step.
TEST_F(ChartTest, LabelsStayWithTheirPointsWhenOnlySomeHaveOne) {
  TFastLineSeries& s = *lines[0];
  auto labels = [&] {
    std::vector<AnsiString> all;
    for (int i = 0; i < s.Count(); ++i) all.push_back(s.XLabel(i));
    return all;
  };
  s.AddXY(1, 1);
  s.AddXY(4, 4);
  EXPECT_EQ(labels(), (std::vector<AnsiString>{"", ""}));
  s.AddXY(2, 2, "b");  // lands between the two
  s.AddXY(5, 5);
  // Lands in front and shifts all the others: "b", at index 1 when it was added, is now at 2, and
  // the unlabelled points stay empty around it.
  s.AddXY(0, 0, "z");
  EXPECT_EQ(labels(), (std::vector<AnsiString>{"z", "", "b", "", ""}));
  s.Delete(2);
  EXPECT_EQ(labels(), (std::vector<AnsiString>{"z", "", "", ""}));
  s.Clear();
  // After Clear, the label store must start from nothing as well; leftovers would put "c" out of
  // step with its point.
  s.AddXY(3, 3, "c");
  EXPECT_EQ(labels(), (std::vector<AnsiString>{"c"}));
}

// Default colours depend on the chart alone: the same chart built twice looks the same.
TEST_F(ChartTest, DefaultSeriesColoursAreNumberedPerChart) {
  auto build = [&](std::vector<TChartSeries*>* made = nullptr) {
    auto* c = new TChart(form);
    c->SetParent(form);
    std::vector<TColor> colours;
    for (int n = 0; n < 3; ++n) {
      auto* s = new TFastLineSeries(form);
      s->SetParentChart(c);
      colours.push_back(s->SeriesColor());
      if (made) made->push_back(s);
    }
    return colours;
  };
  std::vector<TColor> a = build(), b = build();
  // Equal lists show that numbering starts afresh in each chart; a counter shared between charts
  // would give the second one other colours.
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a[0] != a[1] && a[1] != a[2] && a[0] != a[2]);

  // A colour the program set is kept, and a default colour is one no other series shows.
  auto* chart2 = new TChart(form);
  chart2->SetParent(form);
  auto* mine = new TPointSeries(form);
  // Set before the series joins a chart, so joining must not replace it with a default. As a[0] is
  // then taken, the next series gets a[1].
  mine->SetSeriesColor(a[0]);
  mine->SetParentChart(chart2);
  auto* next = new TFastLineSeries(form);
  next->SetParentChart(chart2);
  EXPECT_EQ(mine->SeriesColor(), a[0]);
  EXPECT_EQ(next->SeriesColor(), a[1]);
  delete next;  // its colour is free again
  auto* again = new TFastLineSeries(form);
  again->SetParentChart(chart2);
  EXPECT_EQ(again->SeriesColor(), a[1]);
}

TEST_F(ChartTest, TimeOfDayAxisLabels) {
  struct Case {
    double days;
    const char* text;
  };
  // 0.999988425925926 is 23:59:59 and must not round up to 24:00, so seconds are cut off. The last
  // case is 9:59:59.994, just short of the hour as inexact doubles can be, and has to read 10:00,
  // not 9:59.
  for (Case c : {Case{0, "0:00"}, Case{Hours(12), "12:00"}, Case{Hours(13.5), "13:30"},
                 Case{0.999988425925926, "23:59"}, Case{Hours(9) + 59.9999 / 86400.0 * 60, "10:00"}}) {
    EXPECT_EQ(chart->AxisLabel(chart->BottomAxis(), c.days), c.text) << c.days;
  }
  // An axis without a date format writes plain numbers, with a decimal comma.
  EXPECT_EQ(chart->AxisLabel(chart->LeftAxis(), 12.5), "12,5");
}

TEST_F(ChartTest, ClicksHitTheRightSeriesAndValueIndex) {
  // Points lie two hours apart, so the index is the hour divided by 2. The channels stay in
  // separate bands, 20 to 30, 70 to 80 and 120 to 130, so no click can fall on two of them.
  for (int n = 0; n < 3; ++n)
    for (int h = 0; h < 24; h += 2) Add(n, h, 20 + 50 * n + (h % 4 == 0 ? 10 : 0));
  Pump();
  struct Hit {
    AnsiString kind;
    TChartSeries* series;
    int index;
  };
  std::vector<Hit> hits;
  for (int n = 0; n < 3; ++n) {
    lines[n]->OnClick = [&](TChartSeries* s, int i, TMouseButton, TShiftState, int, int) { hits.push_back({"line", s, i}); };
    points[n]->OnClickPointer = [&](TChartSeries* s, int i, int, int) { hits.push_back({"pointer", s, i}); };
  }
  int legendClicks = 0;
  chart->OnClickLegend = [&](TChart*, TMouseButton, TShiftState, int, int) { ++legendClicks; };

  // The line has its own point at this very spot, yet only one event may arrive: the one from the
  // point series.
  ClickChart(At(8, 20 + 50 * 1 + 10));  // the point of channel 2 at 8:00 (index 4)
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, "pointer");
  EXPECT_EQ(hits[0].series, points[1]);
  EXPECT_EQ(hits[0].index, 4);

  hits.clear();
  TPoint a = At(14, 20 + 50 * 2), b = At(16, 20 + 50 * 2 + 10);  // on channel 3's line, nearer 14:00
  // A quarter of the way gives 14:30 at about 122.5, clear of both pointers. The index is 7, the
  // point at 14:00.
  ClickChart(TPoint(a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, "line");
  EXPECT_EQ(hits[0].series, lines[2]);
  EXPECT_EQ(hits[0].index, 7);

  hits.clear();
  ClickChart(At(11, 190));  // empty plot: nothing
  EXPECT_TRUE(hits.empty());

  points[1]->SetActive(false);  // an inactive series is neither drawn nor clicked
  ClickChart(At(8, 20 + 50 * 1 + 10));
  ASSERT_EQ(hits.size(), 1u);
  // The same click as before now falls through to the line beneath.
  EXPECT_EQ(hits[0].series, lines[1]);

  TRect legend = chart->Legend()->Bounds();
  ASSERT_FALSE(legend.IsEmpty());
  ClickChart(TPoint(legend.left + 5, legend.top + 8));
  EXPECT_EQ(legendClicks, 1);
  EXPECT_EQ(chart->LegendEntryAt(legend.left + 5, legend.top + 8), lines[0]);
}

TEST_F(ChartTest, ZoomByDraggingAndUnzoom) {
  for (int h = 0; h < 24; ++h) Add(0, h, 100);
  Pump();
  int zooms = 0, undos = 0;
  chart->OnZoom = [&](TObject*) { ++zooms; };
  chart->OnUndoZoom = [&](TObject*) { ++undos; };
  TPoint from = At(6, 150), to = At(12, 50);
  // Pumps after each step so that the chart handles press, move and release one by one, as with a
  // real drag.
  auto drag = [&](TPoint p0, TPoint p1) {
    winsys::MouseMove(chart->ClientToScreen(p0));
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, chart->ClientToScreen(p0));
    Pump();
    winsys::MouseMove(chart->ClientToScreen(p1));
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, chart->ClientToScreen(p1));
    Pump();
  };
  drag(from, to);
  EXPECT_TRUE(chart->Zoomed());
  EXPECT_EQ(zooms, 1);
  // A pixel stands for over two minutes here, 1440 minutes across at most 700 pixels, so the
  // limits can only match to within a few; Hours(0.05) allows three.
  EXPECT_NEAR(chart->BottomAxis()->ShownMinimum(), Hours(6), Hours(0.05));
  EXPECT_NEAR(chart->BottomAxis()->ShownMaximum(), Hours(12), Hours(0.05));
  EXPECT_NEAR(chart->LeftAxis()->ShownMinimum(), 50, 1);
  EXPECT_NEAR(chart->LeftAxis()->ShownMaximum(), 150, 1);
  // At now works with the zoomed axes, so both points lie within the range shown. Only the
  // leftward direction matters, not the size of the box.
  drag(At(10, 120), At(8, 100));  // back to the left: unzoom
  EXPECT_FALSE(chart->Zoomed());
  EXPECT_EQ(undos, 1);
  // Back to the maximum set in the fixture, not to the last point, which is at 23:00 or about
  // 0.958.
  EXPECT_NEAR(chart->BottomAxis()->ShownMaximum(), 0.999988425925926, 1e-9);
}

TEST_F(ChartTest, DrawingCostFollowsThePointsInView) {
  for (int i = 0; i < 86400; ++i) lines[0]->AddXY(i / 86400.0, 100 + 50 * std::sin(i / 500.0));
  chart->Invalidate();
  Pump();
  int whole = lines[0]->PointsDrawn();
  // One point for each second of the day, the last one exactly on the axis maximum. All are drawn,
  // although many share a pixel column.
  EXPECT_EQ(whole, 86400);
  chart->ZoomRect(TRect(At(12, 200).x, At(12, 200).y, At(12.1, 0).x, At(12.1, 0).y));
  Pump();
  int zoomed = lines[0]->PointsDrawn();
  // 0.1 hour is 360 points. The corners are rounded to whole pixels, each worth over 120 seconds
  // at full range, so the bounds have to be wide.
  EXPECT_GT(zoomed, 300);    // about six minutes of seconds
  EXPECT_LT(zoomed, 1000);
}

TEST_F(ChartTest, PieSlicesWithPercentMarksAndClicks) {
  auto* pieChart = new TChart(form);
  pieChart->SetParent(form);
  pieChart->SetBounds(0, 0, 300, 300);
  pieChart->SetTitleText("Внешний EEPROM"_a);
  pieChart->Legend()->SetAlignment(laBottom);
  // The fixture's own chart fills the form, so the pie has to lie above it to receive the clicks.
  pieChart->BringToFront();
  auto* pie = new TPieSeries(form);
  pie->SetParentChart(pieChart);
  pie->Add(3 * 4096, "Свободно"_a, TColor(0x8000));
  pie->Add(4096, "Занято"_a, TColor(0xFF));
  // 12288 of 16384 is 75 %, written without decimals, while the third below shows two of them
  // after a comma.
  EXPECT_EQ(pie->MarkText(0), "75 %");
  EXPECT_EQ(pie->MarkText(1), "25 %");
  pie->Clear();
  pie->Add(1, "Свободно"_a, TColor(0x8000));
  pie->Add(2, "Занято"_a, TColor(0xFF));
  EXPECT_EQ(pie->MarkText(0), "33,33 %");
  Pump();
  int clicked = -1;
  pieChart->OnClickSeries = [&](TChart*, TChartSeries* s, int i, TMouseButton, TShiftState, int, int) {
    EXPECT_EQ(s, pie);
    clicked = i;
  };
  TRect r = pieChart->ChartRect();
  TPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // With values 1 and 2, the first slice spans 120 degrees and the second 240. Y grows downwards,
  // so minus 5 is above the centre and plus 30 below it.
  ClickAt(pieChart->ClientToScreen(TPoint(c.x + 20, c.y - 5)));  // just above 3 o'clock: the first slice
  Pump();
  EXPECT_EQ(clicked, 0);
  ClickAt(pieChart->ClientToScreen(TPoint(c.x, c.y + 30)));  // below the centre: the second
  Pump();
  EXPECT_EQ(clicked, 1);
  int slice = -1;
  TRect legend = pieChart->Legend()->Bounds();
  // For a pie, the legend has a row for each slice, so the slice index comes back through the last
  // argument beside the series.
  EXPECT_EQ(pieChart->LegendEntryAt(legend.left + 8, legend.top + 8, &slice), pie);
  EXPECT_EQ(slice, 0);
  SaveScreenPng({form->Handle()}, PngPath("chart_pie.png"));
}

// Kept apart from ChartTest because these tests need a form without a chart: everything on it has
// to come from the text.
class ChartFormTest : public GuiTest {};

TEST_F(ChartFormTest, SeriesReadInsideTheirChart) {
  TForm* form = NewForm();
  TextToComponent(R"(object ChartForm: TForm
  Width = 400
  Height = 300
  object Chart2: TChart
    Left = 0
    Top = 0
    Width = 380
    Height = 260
    Title = 'Mass'
    GradientVisible = True
    BottomAxis.Automatic = False
    BottomAxis.DateTimeFormat = 'h:mm'
    BottomAxis.Increment = 0.0000115740740741
    BottomAxis.Maximum = 0.999988425925926
    LeftAxis.Automatic = False
    LeftAxis.Maximum = 200
    Legend.Alignment = laBottom
    View3D = False
    object Channel1MassaSeries1: TFastLineSeries
      Title = 'Channel1MassaSeries1'
      LinePen.Width = 3
      XValues.DateTime = True
    end
    object Channel1MassaSeries2: TPointSeries
      ShowInLegend = False
      SeriesColor = clRed
      Pointer.Style = psCircle
    end
  end
end
)", form);
  // FindComponent searches what the form owns, so this also checks that reading made the form the
  // owner of the nested chart.
  auto* chart = dynamic_cast<TChart*>(form->FindComponent("Chart2"));
  ASSERT_TRUE(chart);
  ASSERT_EQ(chart->SeriesCount(), 2);
  EXPECT_EQ(chart->Series(0)->Title(), "Channel1MassaSeries1");
  EXPECT_FALSE(chart->Series(1)->GetShowInLegend());
  EXPECT_EQ(chart->Series(1)->ParentChart(), chart);
  EXPECT_FALSE(chart->BottomAxis()->GetAutomatic());
  EXPECT_EQ(chart->BottomAxis()->GetDateTimeFormat(), "h:mm");
  EXPECT_DOUBLE_EQ(chart->BottomAxis()->GetMaximum(), 0.999988425925926);
  EXPECT_DOUBLE_EQ(chart->LeftAxis()->GetMaximum(), 200);
  EXPECT_EQ(chart->Legend()->GetAlignment(), laBottom);
  EXPECT_TRUE(chart->GetGradientVisible());
  // The static_casts here rely on the order in the text, line first and points second, which the
  // series must keep when read.
  EXPECT_EQ(static_cast<TFastLineSeries*>(chart->Series(0))->LinePen()->GetWidth(), 3);
  EXPECT_TRUE(chart->Series(0)->XValues()->DateTime());
  EXPECT_EQ(static_cast<TPointSeries*>(chart->Series(1))->Pointer()->GetStyle(), psCircle);
  EXPECT_EQ(chart->Series(1)->SeriesColor(), clRed);
  // The click events are published, so a form resource can bind them to its handlers.
  EXPECT_TRUE(GetPropInfo(chart->Series(0), "OnClick"));
  EXPECT_TRUE(GetPropInfo(chart->Series(1), "OnClickPointer"));
  // A line series has no pointers, so the event must be published by the point series and not by
  // their common base.
  EXPECT_FALSE(GetPropInfo(chart->Series(0), "OnClickPointer"));
  for (const char* event : {"OnClickLegend", "OnClickSeries", "OnZoom", "OnUndoZoom"})
    EXPECT_TRUE(GetPropInfo(chart, event)) << event;
  // Comes last because the checks above still use the series; the chart has to drop its pointer
  // when a series is deleted directly.
  delete chart->Series(1);  // a freed series leaves its chart
  EXPECT_EQ(chart->SeriesCount(), 1);
}

TEST_F(ChartFormTest, PieMarksReadFromAResource) {
  TForm* form = NewForm();
  TextToComponent(R"(object PieForm: TForm
  Width = 300
  Height = 300
  object EEPROM: TChart
    Width = 280
    Height = 260
    AxisVisible = False
    object Series1: TPieSeries
      MarksStyle = smsLabelValue
    end
    object Series2: TPieSeries
      MarksVisible = False
    end
  end
end
)", form);
  auto* chart = dynamic_cast<TChart*>(form->FindComponent("EEPROM"));
  ASSERT_TRUE(chart);
  ASSERT_EQ(chart->SeriesCount(), 2);
  auto* labelled = dynamic_cast<TPieSeries*>(chart->Series(0));
  auto* bare = dynamic_cast<TPieSeries*>(chart->Series(1));
  ASSERT_TRUE(labelled && bare);
  // Each series leaves out what the other sets, so the defaults get checked too: marks visible,
  // and percent as their style.
  EXPECT_EQ(labelled->GetMarksStyle(), smsLabelValue);
  EXPECT_TRUE(labelled->GetMarksVisible());
  EXPECT_EQ(bare->GetMarksStyle(), smsPercent);
  EXPECT_FALSE(bare->GetMarksVisible());
  labelled->Add(496, "Занято"_a, TColor(0xFF));
  // This style shows the label and the raw value; the percent style would give 100 % for a single
  // slice.
  EXPECT_EQ(labelled->MarkText(0), "Занято 496"_a);
}

TEST_F(ChartTest, PngOfATimeChart) {
  for (int n = 0; n < 3; ++n)
    for (int m = 0; m < 24 * 60; m += 7) {
      double h = m / 60.0;
      // The middle of each curve is 45 above the one before and it swings by 20, so the three run
      // within 20 to 60, 65 to 105 and 110 to 150 without crossing.
      Add(n, h, 40 + 45 * n + 20 * std::sin(h / 3 + n));
    }
  chart->Invalidate();
  Pump();
  SaveScreenPng({form->Handle()}, PngPath("chart_time.png"));
  EXPECT_TRUE(std::filesystem::exists(PngPath("chart_time.png")));
}

}  // namespace

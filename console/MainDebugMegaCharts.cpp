// The level and mass charts: every measurement shown for a channel adds a point to its level and
// mass curves; clicks on the legend, a line or a point switch markers, line widths and the
// information labels. The page that holds them is disabled, so the points gather unseen.
#include <cmath>
#include <limits>
#include <optional>

#include "console/MainDebugMega.h"
#include "console/MeasurementRecord.h"
#include "link/NumberText.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumConv.h"
#include "windows/NumberedComponents.h"

namespace {

constexpr int kThinLine = 3;
constexpr int kThickLine = 6;
// In milliseconds: the information labels stay up for five seconds.
constexpr unsigned kInfoLabelTime = 5000;

AnsiString ChannelText(int Channel) { return "Канал №"_a + IntToStr(Channel + 1); }

// The PC's time of day as a fraction of a day.
double TimeOfDay() {
  // The clock is read once, so the whole days taken off belong to the same instant as the
  // fraction. At 18:00 the result is 0.75.
  const TDateTime now = Now();
  return now - std::floor(now);
}

}  // namespace

// Channels count from 0 in the code and from 1 in the component names, so channel 0 looks up
// number 1. The series is searched for by name on each call, which is why bulk loading keeps the
// pointers instead of calling this per row.
TFastLineSeries* TMainForm::LevelLine(int Channel) const {
  return Numbered<TFastLineSeries>(this, "Series1Channel", Channel + 1);
}
TPointSeries* TMainForm::LevelPoints(int Channel) const {
  return Numbered<TPointSeries>(this, "Series2Channel", Channel + 1);
}
// Here the channel number stands in the middle of the component's name, with the series part after
// it.
TFastLineSeries* TMainForm::MassLine(int Channel) const {
  return Numbered<TFastLineSeries>(this, "Channel", Channel + 1, "MassaSeries1");
}
TPointSeries* TMainForm::MassPoints(int Channel) const {
  return Numbered<TPointSeries>(this, "Channel", Channel + 1, "MassaSeries2");
}

// Line and markers get the same X and Y, so a marker lies exactly on its curve. Both take the
// line's colour, which keeps a channel's markers matched to its line.
void TMainForm::AddChartPoint(TFastLineSeries* Line, TPointSeries* Points, double X, double Y) {
  Line->AddXY(X, Y, "", Line->SeriesColor());
  Points->AddXY(X, Y, "", Line->SeriesColor());
}

// The row must be filled in before this runs, because the values come from its cells: column 2 for
// the level and column 6 for the mass, the same columns the archive loader uses. StrToFloat raises
// on text that is no number.
void TMainForm::AddLivePoints(int Channel, int Row, int SensorAddress) {
  TAdvStringGrid* grid = ChannelGrid(Channel);
  const AnsiString title = ChannelText(Channel) + " (" + IntToStr(SensorAddress) + ")";
  // Y is read back from the row's texts, with their rounding; X is the time of reception.
  LevelLine(Channel)->SetTitle(title);
  const double level = StrToFloat(grid->GetCellEx(2, Row));
  LevelLine(Channel)->AddXY(TimeOfDay(), level, "", LevelLine(Channel)->SeriesColor());
  LevelPoints(Channel)->AddXY(TimeOfDay(), level, "", LevelLine(Channel)->SeriesColor());
  MassLine(Channel)->SetTitle(title);
  const double mass = StrToFloat(grid->GetCellEx(6, Row));
  MassLine(Channel)->AddXY(TimeOfDay(), mass, "", MassLine(Channel)->SeriesColor());
  MassPoints(Channel)->AddXY(TimeOfDay(), mass, "", MassLine(Channel)->SeriesColor());
}

// The new state comes from channel 0 alone and is given to every channel, so markers that differ
// end up alike after one click.
void TMainForm::Chart1ClickLegend(TChart*, TMouseButton, TShiftState, int, int) {
  const bool active = !LevelPoints(0)->Active();
  for (int c = 0; c < kChannelCount; ++c) LevelPoints(c)->SetActive(active);
}

void TMainForm::Chart2ClickLegend(TChart*, TMouseButton, TShiftState, int, int) {
  const bool active = !MassPoints(0)->Active();
  for (int c = 0; c < kChannelCount; ++c) MassPoints(c)->SetActive(active);
}

void TMainForm::ToggleLevelLineWidth(int Channel) {
  TPen* pen = LevelLine(Channel)->LinePen();
  // Any width other than the thin one goes back to thin: 3 becomes 6, and 6 becomes 3.
  pen->SetWidth(pen->GetWidth() == kThinLine ? kThickLine : kThinLine);
  LevelLine(Channel)->GetParentChart()->Invalidate();
}

// An index outside the series, such as -1, returns before any label changes, so the previous
// information stays. X holds a fraction of a day, which TimeToStr takes as it is: 0.5 shows as
// noon.
void TMainForm::ShowLevelPoint(int Channel, int Index) {
  TPointSeries* points = LevelPoints(Channel);
  if (Index < 0 || Index >= points->Count()) return;
  ChannelNoLabel->SetCaption(ChannelText(Channel));
  TimeLabel->SetCaption("Время     "_a + TimeToStr(points->XValue(Index)));
  UrovLabel->SetCaption("Уровень  "_a + ShortestText(points->YValue(Index)) + "мм"_a);
  ChannelNoLabel->SetVisible(true);
  TimeLabel->SetVisible(true);
  UrovLabel->SetVisible(true);
  if (Channel != 0) ShowMinLegendTimer->SetEnabled(false);
  ShowMinLegendTimer->SetEnabled(true);
}

void TMainForm::ShowMassPoint(int Channel, int Index) {
  TPointSeries* points = MassPoints(Channel);
  if (Index < 0 || Index >= points->Count()) return;
  ChannelNoLabel1->SetCaption(ChannelText(Channel));
  TimeLabel1->SetCaption("Время     "_a + TimeToStr(points->XValue(Index)));
  MassaLabel->SetCaption("Масса     "_a + ShortestText(points->YValue(Index)) + "т"_a);
  ChannelNoLabel1->SetVisible(true);
  TimeLabel1->SetVisible(true);
  MassaLabel->SetVisible(true);
  ShowMinLegendTimer->SetEnabled(true);
}

// Works as a one-shot: the tick hides the labels of both charts, since both share this timer, and
// then switches the timer off until a point is shown again.
void TMainForm::ShowMinLegendTimerTimer(TObject*) {
  ShowMinLegendTimer->SetInterval(kInfoLabelTime);
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (TControl* label : {static_cast<TControl*>(ChannelNoLabel), static_cast<TControl*>(TimeLabel),
                          static_cast<TControl*>(UrovLabel), static_cast<TControl*>(ChannelNoLabel1),
                          static_cast<TControl*>(TimeLabel1), static_cast<TControl*>(MassaLabel)})
    label->SetVisible(false);
  ShowMinLegendTimer->SetEnabled(false);
}

// Titles all channels, not just the one being loaded. They carry no sensor address, as none is
// taken from the archive; a channel's first live measurement replaces them with a title that has
// it.
void TMainForm::SetArchiveTitles() {
  for (int c = 0; c < kChannelCount; ++c) {
    LevelLine(c)->SetTitle(ChannelText(c) + " ");
    MassLine(c)->SetTitle(ChannelText(c) + " ");
  }
}

// Looks the four series up once for the whole load and makes room on top of the points already
// there. The loader passes its count of complete rows plus one, because an unfinished last row may
// give a point too: 1000 complete rows reserve 1001.
TMainForm::TArchivePoints::TArchivePoints(const TMainForm& Form, int Channel, int Lines)
    : FLevelLine(Form.LevelLine(Channel)),
      FLevelPoints(Form.LevelPoints(Channel)),
      FMassLine(Form.MassLine(Channel)),
      FMassPoints(Form.MassPoints(Channel)) {
  for (TChartSeries* s : {static_cast<TChartSeries*>(FLevelLine), static_cast<TChartSeries*>(FLevelPoints),
                          static_cast<TChartSeries*>(FMassLine), static_cast<TChartSeries*>(FMassPoints)})
    s->Reserve(s->Count() + Lines);
}

// Level and mass are judged separately, so a row with an unreadable level can still add its mass.
// Without a readable time in the first cell there is no X, and the row adds nothing.
void TMainForm::TArchivePoints::Add(std::span<const std::string_view> Cells) {
  constexpr std::size_t kLevelCol = 2, kMassCol = 6;
  TDateTime time;
  if (Cells.empty() || !TryStrToTime(AnsiString(Cells[0]), time)) return;
  // Drops any whole days, so archive points share the 0 to 1 scale of the live ones.
  const double x = time - std::floor(time);
  // A file of an install with the other decimal separator gives its points too.
  const auto value = [&](std::size_t col) -> std::optional<Extended> {
    // An unfinished row may stop early: with four cells it still gives its level from column 2,
    // but no mass.
    if (Cells.size() <= col) return std::nullopt;
    const std::optional<Extended> y = ParseFileDecimal(Cells[col]);
    // Extended can hold values beyond double's range, so the limit is tested before the casts
    // below.
    if (!y || std::fabs(*y) > static_cast<Extended>(std::numeric_limits<double>::max())) return std::nullopt;
    return y;
  };
  if (const auto y = value(kLevelCol)) AddChartPoint(FLevelLine, FLevelPoints, x, static_cast<double>(*y));
  if (const auto y = value(kMassCol)) AddChartPoint(FMassLine, FMassPoints, x, static_cast<double>(*y));
}

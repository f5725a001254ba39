/*
 * Plots line, point and pie series with axes, title and legend, and answers clicks and drag
 * zooming. Each series keeps its points in parallel arrays sorted by X, so the visible part is
 * found by binary search. Layout fixes the axes' value ranges, then lets title, legend and labels
 * take their strips from the client area; what is left is the plot, and the axes are tied to its
 * edges. Line and point series draw and hit test through the same axis conversions, so a layout
 * must come first. Chart and series point at each other, and whichever goes first cuts the link.
 */
#include "platform/forms/Chart.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/Filer.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumConv.h"

namespace {

// SetParentChart hands these out in order to series without a colour of their own. The low byte of
// a TColor is red, so the first entry is red.
const TColor kPalette[] = {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFFFF00), TColor(0xFF0000), TColor(0x00FFFF),
                           TColor(0xFF00FF), TColor(0x808000), TColor(0x000080), TColor(0x808080), TColor(0x008000)};

// Converting a double beyond the range of int is undefined, and a narrow zoom can push points very
// far out. Clamped values still lie well off the screen.
int Clamp16(double v) { return static_cast<int>(std::clamp(v, -30000.0, 30000.0)); }

// A canvas over a memory DC, for laying out outside of painting.
struct MeasureCanvas {
  MeasureCanvas() : dc(CreateCompatibleDC(nullptr)) { canvas.SetHandle(dc); }
  ~MeasureCanvas() {
    // The canvas member is destroyed after this body, so it has to let go of the device context
    // before that is deleted.
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
  }
  HDC dc;
  TCanvas canvas;
};

// Projects the point onto the line and limits t to the stretch between the ends. For (5,3) and a
// segment from (0,0) to (10,0), t is 0.5 and the distance 3. A segment of no length takes t = 0,
// which avoids the division and measures to its one point.
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0.0;
  double cx = ax + t * dx, cy = ay + t * dy;
  return std::hypot(px - cx, py - cy);
}


}  // namespace

// ---- values ----------------------------------------------------------------------------------------

double TChartValueList::Value(int Index) const {
  if (Index < 0 || Index >= Count()) throw EChartError("Index out of range: %d", {Index});
  return FValues[Index];
}

void TChartValueList::Assign(const TPersistent* Source) {
  if (auto* v = dynamic_cast<const TChartValueList*>(Source)) {
    // Just the date-time flag is copied. The values stay with their series, whose arrays must keep
    // equal lengths.
    FDateTime = v->FDateTime;
    return;
  }
  TPersistent::Assign(Source);
}

void TChartAxis::Assign(const TPersistent* Source) {
  // Copies the settings but not the shown range or the pixel ends, which Layout works out for each
  // chart. FChart stays too, so the receiving axis repaints its own chart.
  if (auto* a = dynamic_cast<const TChartAxis*>(Source)) {
    FAutomatic = a->FAutomatic;
    FMinimum = a->FMinimum;
    FMaximum = a->FMaximum;
    FIncrement = a->FIncrement;
    FDateTimeFormat = a->FDateTimeFormat;
    FVisible = a->FVisible;
    FTitle = a->FTitle;
    if (FChart) FChart->Invalidate();
    return;
  }
  TPersistent::Assign(Source);
}

void TChartLegend::Assign(const TPersistent* Source) {
  if (auto* l = dynamic_cast<const TChartLegend*>(Source)) {
    FVisible = l->FVisible;
    FAlignment = l->FAlignment;
    if (FChart) FChart->Invalidate();
    return;
  }
  TPersistent::Assign(Source);
}

void TSeriesPointer::Assign(const TPersistent* Source) {
  if (auto* p = dynamic_cast<const TSeriesPointer*>(Source)) {
    FStyle = p->FStyle;
    FHorizSize = p->FHorizSize;
    FVertSize = p->FVertSize;
    FVisible = p->FVisible;
    return;
  }
  TPersistent::Assign(Source);
}

double TChartValueList::MinValue() const {
  // min_element returns the end iterator for an empty list, which must not be read, so an empty
  // list answers 0.
  return FValues.empty() ? 0 : *std::min_element(FValues.begin(), FValues.end());
}

double TChartValueList::MaxValue() const {
  return FValues.empty() ? 0 : *std::max_element(FValues.begin(), FValues.end());
}

// ---- axes and legend -------------------------------------------------------------------------------

void TChartAxis::SetAutomatic(bool Value) {
  FAutomatic = Value;
  if (FChart) FChart->Invalidate();
}
void TChartAxis::SetMinimum(double Value) {
  FMinimum = Value;
  // A bound set by hand ends automatic scaling for both ends; the other end takes whatever its
  // field holds.
  FAutomatic = false;
  if (FChart) FChart->Invalidate();
}
void TChartAxis::SetMaximum(double Value) {
  FMaximum = Value;
  FAutomatic = false;
  if (FChart) FChart->Invalidate();
}
void TChartAxis::SetMinMax(double AMin, double AMax) {
  // Written as a negated comparison so that NaN is refused as well. Equal bounds pass, and
  // CalcRanges widens them when showing.
  if (!(AMin <= AMax)) throw EChartError("Axis minimum above its maximum");
  FMinimum = AMin;
  FMaximum = AMax;
  FAutomatic = false;
  if (FChart) FChart->Invalidate();
}
void TChartAxis::SetIncrement(double Value) {
  // NaN fails this test too. An increment of 0 sets no lower limit on the tick step.
  if (!(Value >= 0)) throw EChartError("Axis increment must not be negative");
  FIncrement = Value;
  if (FChart) FChart->Invalidate();
}
void TChartAxis::SetDateTimeFormat(const AnsiString& Value) {
  FDateTimeFormat = Value;
  if (FChart) FChart->Invalidate();
}
void TChartAxis::SetVisible(bool Value) {
  FVisible = Value;
  if (FChart) FChart->Invalidate();
}
void TChartAxis::SetTitle(const AnsiString& Value) {
  FTitle = Value;
  if (FChart) FChart->Invalidate();
}

// Maps the shown range linearly onto the pixels from FStart to FEnd: with 0 to 10 on pixels 100 to
// 300, 2.5 lands at 150. On the left axis FStart is the bottom and the larger number, so greater
// values go up without a special case.
int TChartAxis::CalcPosValue(double Value) const {
  double span = FShownMax - FShownMin;
  if (span <= 0) return FStart;
  return Clamp16(std::round(FStart + (Value - FShownMin) / span * (FEnd - FStart)));
}

// The inverse of CalcPosValue, used for zooming and for finding the points near a click. The test
// guards the division when the plot is one pixel wide or high.
double TChartAxis::CalcPosPoint(int Position) const {
  if (FEnd == FStart) return FShownMin;
  return FShownMin + static_cast<double>(Position - FStart) / (FEnd - FStart) * (FShownMax - FShownMin);
}

void TChartLegend::SetVisible(bool Value) {
  FVisible = Value;
  if (FChart) FChart->Invalidate();
}
void TChartLegend::SetAlignment(TLegendAlignment Value) {
  FAlignment = Value;
  if (FChart) FChart->Invalidate();
}

// ---- series ----------------------------------------------------------------------------------------

TChartSeries::TChartSeries(TComponent* AOwner) : TComponent(AOwner) {
  RegisterFormsClasses();
  FSeriesColor = kPalette[0];
}

TChartSeries::~TChartSeries() {
  if (FParentChart) FParentChart->RemoveSeries(this);
}

void TChartSeries::SetParentChart(TChart* Value) {
  // Returning early keeps a series from entering the same chart's list twice.
  if (FParentChart == Value) return;
  if (FParentChart) FParentChart->RemoveSeries(this);
  FParentChart = Value;
  if (Value) {
    // Takes the first palette colour that no other series of the chart uses. With all ten in use
    // the position decides, so the series at index 10 gets entry 0. The series joins the list
    // afterwards, so its own starting colour does not count as used.
    if (!FColorSet) {
      const auto& others = Value->FSeries;
      auto used = [&](TColor c) {
        return std::any_of(others.begin(), others.end(), [&](TChartSeries* s) { return s->FSeriesColor == c; });
      };
      auto free = std::find_if(std::begin(kPalette), std::end(kPalette), [&](TColor c) { return !used(c); });
      FSeriesColor = free != std::end(kPalette) ? *free : kPalette[others.size() % std::size(kPalette)];
    }
    Value->FSeries.push_back(this);
    Value->FreeNotification(this);
    Value->SeriesChanged();
  }
}

TComponent* TChartSeries::GetParentComponent() const { return FParentChart; }

void TChartSeries::SetParentComponent(TComponent* Value) {
  if (auto* c = dynamic_cast<TChart*>(Value)) SetParentChart(c);
}

void TChartSeries::ReadState(TReader* Reader) {
  // Joins the chart before the base reads the properties, so a streamed colour comes later and
  // overrides the palette's.
  if (auto* c = dynamic_cast<TChart*>(Reader->Parent())) SetParentChart(c);
  TComponent::ReadState(Reader);
}

void TChartSeries::Changed() {
  if (FParentChart) FParentChart->SeriesChanged();
}

void TChartSeries::SetTitle(const AnsiString& Value) {
  FTitle = Value;
  Changed();
}
void TChartSeries::SetSeriesColor(TColor Value) {
  FSeriesColor = Value;
  FColorSet = true;
  Changed();
}
void TChartSeries::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  Changed();
}
void TChartSeries::SetShowInLegend(bool Value) {
  FShowInLegend = Value;
  Changed();
}

int TChartSeries::AddXY(double X, double Y, const AnsiString& Label, TColor Color) {
  // A NaN would break the sorted order that the binary searches need, and an infinite value would
  // spoil the automatic axis range. The check comes before any array is touched.
  if (!std::isfinite(X) || !std::isfinite(Y)) throw EChartError("A chart value must be a finite number");
  auto& xs = FX.FValues;
  // Appending in order is the common case and costs nothing to place.
  std::size_t at = xs.empty() || xs.back() <= X ? xs.size()
                                                 : static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), X) - xs.begin());
  // The same index serves the X, Y, label and colour arrays, which must stay in step. Equal X
  // values keep the order in which they were added: a new 3 among 1, 3, 5 goes to index 2.
  xs.insert(xs.begin() + at, X);
  FY.FValues.insert(FY.FValues.begin() + at, Y);
  if (!Label.empty() || !FLabels.empty()) {
    // xs already holds the new point, hence the minus 1. If the third point brings the first
    // label, two empty labels go in ahead of it. Without any label the list stays empty and takes
    // no room.
    FLabels.resize(xs.size() - 1);  // a first label gives the points before it empty ones
    FLabels.insert(FLabels.begin() + static_cast<std::ptrdiff_t>(at), Label);
  }
  FColors.insert(FColors.begin() + at, Color);
  // A new point can only widen a valid range, so no rescan is needed. After a deletion the range
  // stays invalid until YRange is asked, unless this is the sole point.
  if (FYRangeValid) {
    FMinY = std::min(FMinY, Y);
    FMaxY = std::max(FMaxY, Y);
  } else if (Count() == 1) {
    FMinY = FMaxY = Y;
    FYRangeValid = true;
  }
  Changed();
  // The index where the point landed, which is not the last one when X was out of order.
  return static_cast<int>(at);
}

int TChartSeries::AddY(double Y, const AnsiString& Label, TColor Color) {
  // The X values are sorted, so the last is the largest, and one more puts the point at the end:
  // after a point at 10 the next goes to 11.
  return AddXY(Count() == 0 ? 0 : FX.FValues.back() + 1, Y, Label, Color);
}

void TChartSeries::Reserve(int Count) {
  if (Count <= this->Count()) return;
  const auto n = static_cast<std::size_t>(Count);
  FX.FValues.reserve(n);
  FY.FValues.reserve(n);
  FColors.reserve(n);
  // Labels get room just when they are in use, since an empty list means that the series has none.
  if (!FLabels.empty()) FLabels.reserve(n);
}

void TChartSeries::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EChartError("Index out of range: %d", {Index});
  FX.FValues.erase(FX.FValues.begin() + Index);
  FY.FValues.erase(FY.FValues.begin() + Index);
  if (!FLabels.empty()) FLabels.erase(FLabels.begin() + Index);
  FColors.erase(FColors.begin() + Index);
  // The removed point may have been the lowest or highest, so the range is dropped here and worked
  // out again when next asked for. Deleting many points then costs one scan.
  FYRangeValid = false;
  Changed();
}

void TChartSeries::Clear() {
  FX.FValues.clear();
  FY.FValues.clear();
  FLabels.clear();
  FColors.clear();
  FYRangeValid = false;
  Changed();
}

AnsiString TChartSeries::XLabel(int Index) const {
  if (Index < 0 || Index >= Count()) throw EChartError("Index out of range: %d", {Index});
  return Label(Index);
}

TColor TChartSeries::ValueColor(int Index) const {
  if (Index < 0 || Index >= Count()) throw EChartError("Index out of range: %d", {Index});
  // clTeeColor marks a point without a colour of its own, so such points follow a later change of
  // the series colour.
  return FColors[Index] == clTeeColor ? FSeriesColor : FColors[Index];
}

void TChartSeries::YRange(double& Min, double& Max) {
  // Scans the values just after the cache was dropped. An empty series gives whatever the fields
  // last held, so callers check Count() first, as CalcRanges does.
  if (!FYRangeValid && Count() > 0) {
    FMinY = FY.MinValue();
    FMaxY = FY.MaxValue();
    FYRangeValid = true;
  }
  Min = FMinY;
  Max = FMaxY;
}

void TChartSeries::VisibleRange(double XMin, double XMax, int& First, int& Last) const {
  const auto& xs = FX.FValues;
  auto lo = std::lower_bound(xs.begin(), xs.end(), XMin);
  auto hi = std::upper_bound(xs.begin(), xs.end(), XMax);
  // Takes one more point on each side, so that lines running out of the view are drawn. With X at
  // 0, 10, 20, 30, 40 and a view from 15 to 25, First is 1 and Last is 3. Without points Last is
  // -1 and the callers' loops do not run.
  First = std::max(0, static_cast<int>(lo - xs.begin()) - 1);
  Last = std::min(Count() - 1, static_cast<int>(hi - xs.begin()));
}

// PosX and PosY need a chart; Draw and Clicked of the line and point series test for one before
// they call them.
int TChartSeries::PosX(double X) const { return FParentChart->BottomAxis()->CalcPosValue(X); }
int TChartSeries::PosY(double Y) const { return FParentChart->LeftAxis()->CalcPosValue(Y); }

// ---- fast line -------------------------------------------------------------------------------------

TFastLineSeries::TFastLineSeries(TComponent* AOwner) : TChartSeries(AOwner), FLinePen(std::make_unique<TPen>()) {
  FLinePen->OnChange = [this](TObject*) { Changed(); };
}

void TFastLineSeries::Draw(TCanvas* C) {
  FPointsDrawn = 0;
  if (!FParentChart || Count() == 0) return;
  int first, last;
  VisibleRange(FParentChart->BottomAxis()->ShownMinimum(), FParentChart->BottomAxis()->ShownMaximum(), first, last);
  // Points falling in one pixel column collapse to where the line enters, its extremes and where
  // it leaves, so a day of readings draws as fast as a screenful.
  std::vector<TPoint> pts;
  // INT32_MIN stands for no column yet. Positions are clamped to 30000 either way, so a real
  // column cannot equal it.
  int column = INT32_MIN, lo = 0, hi = 0, lastY = 0;
  // Closes a column: its lowest and highest pixel if they differ, then the last one. The entry
  // point went in when the column began, so y values 10, 40, 5, 20 in one column become 10, 5, 40,
  // 20.
  auto flush = [&] {
    if (column == INT32_MIN) return;
    if (lo != hi) {
      pts.emplace_back(column, lo);
      pts.emplace_back(column, hi);
    }
    pts.emplace_back(column, lastY);
  };
  for (int i = first; i <= last; ++i) {
    int x = PosX(FX.FValues[i]), y = PosY(FY.FValues[i]);
    // Counts the values visited, not the points left after collapsing.
    ++FPointsDrawn;
    if (x != column) {
      flush();
      pts.emplace_back(x, y);
      column = x;
      lo = hi = lastY = y;
    } else {
      lo = std::min(lo, y);
      hi = std::max(hi, y);
      lastY = y;
    }
  }
  // The loop closes a column when the next one starts, so the last column has to be closed here.
  flush();
  C->Pen()->Assign(FLinePen.get());
  // The series colour replaces the colour of the line pen, which supplies width and style.
  C->Pen()->SetColor(FSeriesColor);
  if (pts.size() == 1) {
    C->MoveTo(pts[0].x, pts[0].y);
    C->LineTo(pts[0].x + 1, pts[0].y);
  } else {
    C->Polyline(pts);
  }
}

int TFastLineSeries::Clicked(int X, int Y) {
  if (!FParentChart || !FActive || Count() == 0) return -1;
  // Half the pen's width is added so that the whole thickness of a line can be hit: a pen 1 wide
  // gives 3.5 pixels, one 5 wide gives 5.5.
  double tol = 3 + FLinePen->GetWidth() / 2.0;
  int first, last;
  // Only points near the click in X can be hit.
  double x0 = FParentChart->BottomAxis()->CalcPosPoint(X - static_cast<int>(tol) - 1);
  double x1 = FParentChart->BottomAxis()->CalcPosPoint(X + static_cast<int>(tol) + 1);
  // VisibleRange wants the smaller value first. The neighbours it adds are needed here as well,
  // since a long segment can pass the click with both ends far away.
  VisibleRange(std::min(x0, x1), std::max(x0, x1), first, last);
  for (int i = first; i <= last; ++i) {
    double ax = PosX(FX.FValues[i]), ay = PosY(FY.FValues[i]);
    // No segment starts at the last point, so it is tested by itself. This also covers a series of
    // one point.
    if (i == last) {
      if (std::hypot(X - ax, Y - ay) <= tol) return i;
      break;
    }
    double bx = PosX(FX.FValues[i + 1]), by = PosY(FY.FValues[i + 1]);
    if (DistanceToSegment(X, Y, ax, ay, bx, by) <= tol) {
      // The nearer end of the segment is the value clicked.
      return std::hypot(X - ax, Y - ay) <= std::hypot(X - bx, Y - by) ? i : i + 1;
    }
  }
  return -1;
}

// ---- points ----------------------------------------------------------------------------------------

TPointSeries::TPointSeries(TComponent* AOwner) : TChartSeries(AOwner), FPointer(std::make_unique<TSeriesPointer>()) {}

void TPointSeries::Draw(TCanvas* C) {
  FPointsDrawn = 0;
  if (!FParentChart || Count() == 0 || !FPointer->GetVisible()) return;
  int first, last;
  VisibleRange(FParentChart->BottomAxis()->ShownMinimum(), FParentChart->BottomAxis()->ShownMaximum(), first, last);
  int hs = FPointer->GetHorizSize(), vs = FPointer->GetVertSize();
  // The pen and brush may still hold what an earlier series set, so they are prepared afresh.
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetStyle(bsSolid);
  int prevX = INT32_MIN, prevY = INT32_MIN;
  for (int i = first; i <= last; ++i) {
    int x = PosX(FX.FValues[i]), y = PosY(FY.FValues[i]);
    ++FPointsDrawn;
    if (x == prevX && y == prevY) continue;  // one marker covers the other exactly
    prevX = x;
    prevY = y;
    C->Brush()->SetColor(ValueColor(i));
    switch (FPointer->GetStyle()) {
      // The right and bottom edges are exclusive, hence the 1: a half width of 4 gives a marker 9
      // pixels wide, centred on x.
      case psCircle: C->Ellipse(x - hs, y - vs, x + hs + 1, y + vs + 1); break;
      case psSmallDot: C->SetPixels(x, y, ValueColor(i)); break;
      default: C->Rectangle(x - hs, y - vs, x + hs + 1, y + vs + 1); break;
    }
  }
}

int TPointSeries::Clicked(int X, int Y) {
  if (!FParentChart || !FActive || Count() == 0 || !FPointer->GetVisible()) return -1;
  int hs = FPointer->GetHorizSize(), vs = FPointer->GetVertSize();
  double x0 = FParentChart->BottomAxis()->CalcPosPoint(X - hs - 1);
  double x1 = FParentChart->BottomAxis()->CalcPosPoint(X + hs + 1);
  int first, last;
  VisibleRange(std::min(x0, x1), std::max(x0, x1), first, last);
  // The marker drawn last lies on top.
  for (int i = last; i >= first; --i) {
    int x = PosX(FX.FValues[i]), y = PosY(FY.FValues[i]);
    // The marker's whole box counts as a hit, for circles and small dots too.
    if (std::abs(X - x) <= hs && std::abs(Y - y) <= vs) return i;
  }
  return -1;
}

// ---- pie -------------------------------------------------------------------------------------------

TPieSeries::TPieSeries(TComponent* AOwner) : TChartSeries(AOwner) {}

int TPieSeries::Add(double Value, const AnsiString& Label, TColor Color) {
  if (!std::isfinite(Value)) throw EChartError("A chart value must be a finite number");
  // The count serves as X, so slices added one after another to an empty series keep their order.
  return AddXY(Count(), Value, Label, Color);
}

void TPieSeries::SetMarksVisible(bool Value) {
  FMarksVisible = Value;
  Changed();
}
void TPieSeries::SetMarksStyle(TSeriesMarksStyle Value) {
  FMarksStyle = Value;
  Changed();
}

AnsiString TPieSeries::MarkText(int Index) const {
  double total = 0;
  // Shares are taken from absolute values, here and in Draw and Clicked. Values 1 and -3 give 25 %
  // and 75 %, while the value text keeps its sign. A total of 0 gives 0 % instead of a division by
  // zero.
  for (double v : FY.FValues) total += std::fabs(v);
  double v = FY.Value(Index);
  AnsiString percent = FormatFloat("##0.##", total > 0 ? std::fabs(v) * 100 / total : 0) + " %";
  AnsiString value = FormatFloat("0.###", v);
  switch (FMarksStyle) {
    case smsValue: return value;
    case smsPercent: return percent;
    case smsLabel: return Label(Index);
    case smsLabelPercent: return Label(Index) + " " + percent;
    case smsLabelValue: return Label(Index) + " " + value;
  }
  return percent;
}

void TPieSeries::Draw(TCanvas* C) {
  FPointsDrawn = Count();
  if (!FParentChart) return;
  TRect area = FParentChart->ChartRect();
  // The wider margin leaves room around the pie for the marks.
  int margin = FMarksVisible ? 36 : 4;
  int side = std::max(0, std::min(area.Width(), area.Height()) - 2 * margin);
  int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
  // The far edges are the near ones plus side, so the rectangle stays square when side is odd. It
  // is kept for Clicked.
  FPieRect = TRect(cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side);
  double total = 0;
  for (double v : FY.FValues) total += std::fabs(v);
  if (total <= 0 || side < 2) return;
  double r = side / 2.0;
  double angle = 0;
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetWidth(1);
  C->Brush()->SetStyle(bsSolid);
  int slices = 0;
  // Counts the slices that have a size, because a single one needs the full circle below.
  for (double v : FY.FValues) slices += std::fabs(v) > 0 ? 1 : 0;
  for (int i = 0; i < Count(); ++i) {
    double share = std::fabs(FY.FValues[i]) / total;
    if (share <= 0) continue;
    // Angles start at three o'clock. A first share of 0.25 runs from 0 to a quarter turn and so
    // ends at twelve o'clock.
    double a0 = angle, a1 = angle + share * 2 * M_PI;
    angle = a1;
    C->Brush()->SetColor(ValueColor(i));
    // Start and end radial of a lone slice coincide, which does not describe a full circle to Pie,
    // so an ellipse is drawn.
    if (slices == 1) {
      C->Ellipse(FPieRect);
    } else {
      // Counter-clockwise from the start radial to the end radial, y growing downwards.
      C->Pie(FPieRect.left, FPieRect.top, FPieRect.right, FPieRect.bottom, Clamp16(cx + r * std::cos(a0)),
             Clamp16(cy - r * std::sin(a0)), Clamp16(cx + r * std::cos(a1)), Clamp16(cy - r * std::sin(a1)));
    }
  }
  if (!FMarksVisible) return;
  // The marks get a second pass after the slices, so that no later slice paints over a label.
  angle = 0;
  for (int i = 0; i < Count(); ++i) {
    double share = std::fabs(FY.FValues[i]) / total;
    if (share <= 0) continue;
    // Half of the slice's angle, share * 2 * pi / 2, points the mark at the middle of the slice.
    double mid = angle + share * M_PI;
    angle += share * 2 * M_PI;
    AnsiString text = MarkText(i);
    TSize t = C->TextExtent(text);
    int mx = Clamp16(cx + (r + 16) * std::cos(mid)), my = Clamp16(cy - (r + 12) * std::sin(mid));
    // The right and lower halves round up, so an odd text size fits: 7 pixels split into 3 and 4,
    // with 3 pixels of padding on either side.
    TRect box(mx - t.cx / 2 - 3, my - t.cy / 2 - 1, mx + (t.cx + 1) / 2 + 3, my + (t.cy + 1) / 2 + 1);
    C->Pen()->SetColor(clGray);
    C->MoveTo(Clamp16(cx + r * std::cos(mid)), Clamp16(cy - r * std::sin(mid)));
    // The line runs to the middle of the label; the filled box drawn next covers its end.
    C->LineTo(mx, my);
    C->Brush()->SetColor(TColor(0xE1FFFF));
    C->Pen()->SetColor(clBlack);
    C->Rectangle(box);
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(clBlack);
    C->TextOut(box.left + 3, box.top + 1, text);
    // The next label's box needs a filled brush again.
    C->Brush()->SetStyle(bsSolid);
  }
}

int TPieSeries::Clicked(int X, int Y) {
  // FPieRect is set by Draw, so a pie that has not been drawn yet cannot be hit.
  if (!FActive || FPieRect.Width() <= 0) return -1;
  double cx = (FPieRect.left + FPieRect.right) / 2.0, cy = (FPieRect.top + FPieRect.bottom) / 2.0;
  double r = FPieRect.Width() / 2.0;
  // Y is flipped so that angles grow counter-clockwise, as they do in Draw.
  double dx = X - cx, dy = cy - Y;
  if (std::hypot(dx, dy) > r) return -1;
  double a = std::atan2(dy, dx);
  // atan2 gives -pi to pi, while the slices run from 0 to 2 * pi. Straight down, -pi / 2, becomes
  // 3 * pi / 2.
  if (a < 0) a += 2 * M_PI;
  double total = 0;
  for (double v : FY.FValues) total += std::fabs(v);
  double angle = 0;
  for (int i = 0; i < Count(); ++i) {
    angle += std::fabs(FY.FValues[i]) / total * 2 * M_PI;
    if (a <= angle) return i;
  }
  // Rounding can leave the summed angles a hair below a full turn; a click in that gap belongs to
  // the last slice.
  return Count() - 1;
}

// ---- the chart -------------------------------------------------------------------------------------

TChart::TChart(TComponent* AOwner)
    : TCustomControl(AOwner),
      FLegend(std::make_unique<TChartLegend>(this)),
      FBottomAxis(std::make_unique<TChartAxis>(this, true)),
      FLeftAxis(std::make_unique<TChartAxis>(this, false)) {
  SetBounds(0, 0, 400, 250);
  SetColor(clBtnFace);
  TControlStyle style = ControlStyle();
  style.Include(csOpaque);
  SetControlStyle(style);
}

TChart::~TChart() {
  // The series are not freed here. Their links are cut so that a series destroyed later does not
  // call into a chart that is gone.
  for (TChartSeries* s : std::vector<TChartSeries*>(FSeries)) {
    s->FParentChart = nullptr;
    RemoveFreeNotification(s);
  }
}

TChartSeries* TChart::Series(int Index) const {
  if (Index < 0 || Index >= SeriesCount()) throw EChartError("Index out of range: %d", {Index});
  return FSeries[Index];
}

// Takes the series out of the list and cuts its link without freeing it. A series that is not in
// the list is ignored, so both its destructor and Notification may call this.
void TChart::RemoveSeries(TChartSeries* ASeries) {
  auto it = std::find(FSeries.begin(), FSeries.end(), ASeries);
  if (it == FSeries.end()) return;
  FSeries.erase(it);
  ASeries->FParentChart = nullptr;
  Invalidate();
}

void TChart::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TCustomControl::GetChildren(Proc, Root);
  // Walks a copy, so Proc may change the chart's list. Series that Root does not own are left out.
  for (TChartSeries* s : std::vector<TChartSeries*>(FSeries))
    if (s->Owner() == Root) Proc(s);
}

void TChart::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove)
    if (auto* s = dynamic_cast<TChartSeries*>(AComponent)) RemoveSeries(s);
}

void TChart::SetTitleText(const AnsiString& Value) {
  FTitleText = Value;
  Invalidate();
}
void TChart::SetView3D(bool Value) {
  FView3D = Value;
  Invalidate();
}
void TChart::SetGradientVisible(bool Value) {
  FGradient = Value;
  Invalidate();
}
void TChart::SetGradientStartColor(TColor Value) {
  FGradientStart = Value;
  Invalidate();
}
void TChart::SetGradientEndColor(TColor Value) {
  FGradientEnd = Value;
  Invalidate();
}
void TChart::SetAxisVisible(bool Value) {
  FAxisVisible = Value;
  Invalidate();
}

AnsiString TChart::AxisLabel(const TChartAxis* Axis, double Value) const {
  // One date-time series is enough to turn the whole axis to times, and so is a format set on the
  // axis. Series without axes, such as pies, have no say.
  bool dateTime = false;
  for (TChartSeries* s : FSeries)
    if (s->UsesAxes()) dateTime |= Axis->Horizontal() ? s->FX.DateTime() : s->FY.DateTime();
  if (dateTime || !Axis->FDateTimeFormat.empty()) {
    AnsiString fmt = Axis->FDateTimeFormat.empty() ? AnsiString("hh:nn") : Axis->FDateTimeFormat;
    // Half a second rounds up, so 0.0416666 shows as the hour it stands for.
    return FormatDateTime(fmt, Value + 0.5 / 86400.0 * (Value >= 0 ? 1 : -1));
  }
  double a = std::fabs(Value);
  // Ticks are found by adding steps, which can leave a tiny remainder where 0 is meant; it is
  // removed so that the label reads as a plain zero.
  if (a != 0 && a < 1e-9) Value = 0;
  return FormatFloat("0.###", Value);
}

void TChart::CalcRanges() {
  for (TChartAxis* axis : {FBottomAxis.get(), FLeftAxis.get()}) {
    double lo = 0, hi = 0;
    // A zoom comes before fixed bounds, and fixed bounds before the range of the data.
    if (FZoomed) {
      lo = axis->FHorizontal ? FZoomX0 : FZoomY0;
      hi = axis->FHorizontal ? FZoomX1 : FZoomY1;
    } else if (!axis->FAutomatic) {
      lo = axis->FMinimum;
      hi = axis->FMaximum;
    } else {
      bool any = false;
      for (TChartSeries* s : FSeries) {
        if (!s->FActive || !s->UsesAxes() || s->Count() == 0) continue;
        double a, b;
        if (axis->FHorizontal) {
          // X is sorted, so the first and last values are its range and no scan is needed.
          a = s->FX.FValues.front();
          b = s->FX.FValues.back();
        } else {
          s->YRange(a, b);
        }
        lo = any ? std::min(lo, a) : a;
        hi = any ? std::max(hi, b) : b;
        any = true;
      }
      // Without data the axis shows 0 to 1.
      if (!any) {
        lo = 0;
        hi = 1;
      }
    }
    // CalcPosValue needs a span above zero. A single value of 50 is shown from 50 to 55, and a
    // single 0 from 0 to 1. Bounds the wrong way round are widened from the lower field in the
    // same manner.
    if (hi <= lo) hi = lo + (lo == 0 ? 1 : std::fabs(lo) * 0.1);
    axis->FShownMin = lo;
    axis->FShownMax = hi;
  }
}

double TChart::TickStep(const TChartAxis* Axis, TCanvas* C, int Pixels) const {
  double span = Axis->FShownMax - Axis->FShownMin;
  int labelSize = Axis->FHorizontal
                      ? std::max(C->TextWidth(AxisLabel(Axis, Axis->FShownMin)), C->TextWidth(AxisLabel(Axis, Axis->FShownMax))) + 12
                      : C->TextHeight("0") + 8;
  // The number of labels that fit side by side. With 400 pixels and labels of 50 it is 8, so a
  // span of 30 needs steps of at least 3.75.
  int most = std::max(1, Pixels / std::max(1, labelSize));
  double need = std::max(span / most, Axis->FIncrement);
  // A colon in the label for 0 marks a time axis, which takes steps that suit a clock; this is
  // done for the bottom axis.
  bool dateTime = Axis->FHorizontal && !AxisLabel(Axis, 0).empty() && AxisLabel(Axis, 0).find(':') != AnsiString::npos;
  if (dateTime) {
    // Steps in seconds, from one second to a day. A need of 0.01 days is 864 seconds and takes the
    // 900 second step.
    static const double kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    for (double s : kSteps)
      if (s / 86400.0 >= need * (1 - 1e-9)) return s / 86400.0;
    // Beyond a day the step is a whole number of days.
    return std::ceil(need);
  }
  // The logarithm below needs a number above zero.
  if (need <= 0) return 1;
  // Finds the next 1, 2, 5 or 10 times a power of ten: a need of 3.75 has p = 1 and gives 5. The
  // small tolerance keeps rounding from pushing an exact fit on to the next step.
  double p = std::pow(10.0, std::floor(std::log10(need)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= need * (1 - 1e-9)) return m * p;
  return 10 * p;
}

std::vector<TChart::LegendEntry> TChart::LegendEntries(TCanvas* C) {
  std::vector<LegendEntry> entries;
  if (!FLegend->FVisible) return entries;
  // The first series decides. If it has no axes, its points are listed one by one with their index
  // in Slice; otherwise there is one entry per series with Slice at -1. The rectangles stay empty
  // until Layout places them.
  bool pieOnly = !FSeries.empty() && !FSeries.front()->UsesAxes();
  if (pieOnly) {
    TChartSeries* s = FSeries.front();
    for (int i = 0; i < s->Count(); ++i) entries.push_back({s, i, TRect()});
  } else {
    for (TChartSeries* s : FSeries)
      if (s->FShowInLegend) entries.push_back({s, -1, TRect()});
  }
  (void)C;
  return entries;
}

void TChart::Layout(TCanvas* C) {
  C->Font()->Assign(Font());
  // Must come before the measuring, because the width of the axis labels depends on the range
  // shown.
  CalcRanges();
  TRect r = ClientRect();
  InflateRect(&r, -4, -4);
  FTitleRect = TRect();
  if (!FTitleText.empty()) {
    int h = C->TextHeight(FTitleText) + 6;
    FTitleRect = TRect(r.left, r.top, r.right, r.top + h);
    r.top += h;
  }
  FLegendEntries = LegendEntries(C);
  // Cleared first, so that without entries a click cannot hit the bounds of an earlier legend.
  FLegend->FBounds = TRect();
  if (!FLegendEntries.empty()) {
    int lineH = C->TextHeight("Wg") + 4;
    auto text = [&](const LegendEntry& e) { return e.Slice >= 0 ? e.Series->XLabel(e.Slice) : e.Series->FTitle; };
    if (FLegend->FAlignment == laLeft || FLegend->FAlignment == laRight) {
      int w = 0;
      for (auto& e : FLegendEntries) w = std::max(w, C->TextWidth(text(e)));
      // Room for the colour box and the gaps; DrawLegend starts the text 25 pixels into an entry.
      w += 30;
      int h = static_cast<int>(FLegendEntries.size()) * lineH + 6;
      int x = FLegend->FAlignment == laRight ? r.right - w : r.left;
      FLegend->FBounds = TRect(x, r.top + 4, x + w, r.top + 4 + h);
      int y = r.top + 7;
      for (auto& e : FLegendEntries) {
        e.Rect = TRect(x + 3, y, x + w - 3, y + lineH);
        y += lineH;
      }
      if (FLegend->FAlignment == laRight) r.right -= w + 6;
      else r.left += w + 6;
    } else {
      int x = r.left + 3, y = 0, rows = 1;
      std::vector<int> widths;
      for (auto& e : FLegendEntries) widths.push_back(C->TextWidth(text(e)) + 30);
      for (std::size_t i = 0; i < FLegendEntries.size(); ++i) {
        // Starts a new row when an entry does not fit. The second test lets an entry wider than
        // the chart stay in a row of its own instead of leaving an empty row before it. With a row
        // from 3 to 200, widths 90 and 80 share it and 60 goes to the next.
        if (x + widths[i] > r.right && x > r.left + 3) {
          x = r.left + 3;
          ++rows;
        }
        FLegendEntries[i].Rect = TRect(x, y, x + widths[i], y + lineH);
        x += widths[i];
      }
      int h = rows * lineH + 6;
      int top = FLegend->FAlignment == laBottom ? r.bottom - h : r.top;
      // The rows were placed from 0 because the top of a legend at the bottom depends on the
      // number of rows. Now that this is known, they move into place.
      for (auto& e : FLegendEntries) OffsetRect(&e.Rect, 0, top + 3);
      FLegend->FBounds = TRect(r.left, top, r.right, top + h);
      if (FLegend->FAlignment == laBottom) r.bottom -= h + 4;
      else r.top += h + 4;
    }
  }
  bool axes = FAxisVisible && std::any_of(FSeries.begin(), FSeries.end(), [](TChartSeries* s) { return s->UsesAxes(); });
  // A chart without series still shows its axes, while one with pies alone has none.
  if (FSeries.empty()) axes = FAxisVisible;
  if (axes) {
    int textH = C->TextHeight("0");
    if (FBottomAxis->FVisible) r.bottom -= textH + 8;
    if (FLeftAxis->FVisible) {
      // Wide enough for the labels the left axis shows.
      FLeftAxis->FStart = r.bottom - 1;
      FLeftAxis->FEnd = r.top + textH / 2;
      double step = TickStep(FLeftAxis.get(), C, std::max(1, r.Height()));
      int w = 0;
      // Starts at the first multiple of step inside the range, so 3 with step 5 begins at 5. The
      // tolerance keeps the top label when the additions overshoot by rounding.
      for (double v = std::ceil(FLeftAxis->FShownMin / step) * step; v <= FLeftAxis->FShownMax + step * 1e-9; v += step)
        w = std::max(w, C->TextWidth(AxisLabel(FLeftAxis.get(), v)));
      r.left += w + 8;
    }
    // Half a label sticks out above the top tick and to the right of the last one, so that much
    // room is kept free.
    r.top += textH / 2;
    r.right -= C->TextWidth(AxisLabel(FBottomAxis.get(), FBottomAxis->FShownMax)) / 2;
  }
  // In a very small control the strips can take more than there is; the plot then becomes empty
  // instead of turning inside out.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  FChartRect = r;
  // The edges of the rectangle at the right and bottom are exclusive, hence the minus 1. The left
  // axis starts at the bottom, which makes its values grow upwards.
  FBottomAxis->FStart = r.left;
  FBottomAxis->FEnd = r.right - 1;
  FLeftAxis->FStart = r.bottom - 1;
  FLeftAxis->FEnd = r.top;
}

TRect TChart::ChartRect() {
  // Lays out on a memory canvas when no plot rectangle is held, so callers can ask before the
  // first painting. An existing rectangle is returned as it stands.
  if (FChartRect.IsEmpty()) {
    MeasureCanvas m;
    Layout(&m.canvas);
  }
  return FChartRect;
}

void TChart::DrawBackground(TCanvas* C) {
  TRect r = ClientRect();
  if (FGradient) {
    // Top to bottom in bands; the cost follows the height, not the data.
    auto channel = [](TColor c, int shift) { return (static_cast<int>(ColorToRGB(c)) >> shift) & 0xFF; };
    int h = std::max(1, r.Height());
    for (int y = 0; y < h; y += 2) {
      // The position runs from 0 at the top towards 1 at the bottom and mixes the two colours: red
      // 0 to 200 is 100 half way down.
      double t = static_cast<double>(y) / h;
      int red = static_cast<int>(channel(FGradientStart, 0) * (1 - t) + channel(FGradientEnd, 0) * t);
      int green = static_cast<int>(channel(FGradientStart, 8) * (1 - t) + channel(FGradientEnd, 8) * t);
      int blue = static_cast<int>(channel(FGradientStart, 16) * (1 - t) + channel(FGradientEnd, 16) * t);
      C->Brush()->SetColor(TColor(RGB(red, green, blue)));
      C->FillRect(TRect(r.left, r.top + y, r.right, std::min<int>(r.bottom, r.top + y + 2)));
    }
  } else {
    C->Brush()->SetColor(Color());
    C->FillRect(r);
  }
  if (!FTitleText.empty()) {
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(clBlue);
    TRect t = FTitleRect;
    C->TextRect(t, FTitleText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    C->Brush()->SetStyle(bsSolid);
    // The title's blue must not carry over into later text.
    C->Font()->SetColor(Font()->GetColor());
  }
}

void TChart::DrawAxes(TCanvas* C) {
  TRect r = FChartRect;
  C->Brush()->SetColor(clWhite);
  C->FillRect(r);
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psSolid);
  // Without a filled brush the labels get no boxes of their own.
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(clBlack);
  int textH = C->TextHeight("0");
  if (FBottomAxis->FVisible) {
    double step = TickStep(FBottomAxis.get(), C, std::max(1, r.Width()));
    // The small subtraction keeps the first tick when the minimum is a multiple of the step but
    // the division comes out a hair above it.
    for (double v = std::ceil(FBottomAxis->FShownMin / step - 1e-9) * step; v <= FBottomAxis->FShownMax + step * 1e-9;
         v += step) {
      int x = FBottomAxis->CalcPosValue(v);
      C->Pen()->SetColor(TColor(0xE0E0E0));
      C->MoveTo(x, r.top);
      C->LineTo(x, r.bottom);
      C->Pen()->SetColor(clBlack);
      C->MoveTo(x, r.bottom);
      C->LineTo(x, r.bottom + 4);
      AnsiString s = AxisLabel(FBottomAxis.get(), v);
      C->TextOut(x - C->TextWidth(s) / 2, r.bottom + 5, s);
    }
  }
  if (FLeftAxis->FVisible) {
    double step = TickStep(FLeftAxis.get(), C, std::max(1, r.Height()));
    for (double v = std::ceil(FLeftAxis->FShownMin / step - 1e-9) * step; v <= FLeftAxis->FShownMax + step * 1e-9;
         v += step) {
      int y = FLeftAxis->CalcPosValue(v);
      C->Pen()->SetColor(TColor(0xE0E0E0));
      C->MoveTo(r.left, y);
      C->LineTo(r.right, y);
      C->Pen()->SetColor(clBlack);
      C->MoveTo(r.left - 4, y);
      C->LineTo(r.left, y);
      AnsiString s = AxisLabel(FLeftAxis.get(), v);
      C->TextOut(r.left - 6 - C->TextWidth(s), y - textH / 2, s);
    }
  }
  C->Pen()->SetColor(clBlack);
  C->MoveTo(r.left, r.top);
  C->LineTo(r.left, r.bottom);
  C->LineTo(r.right, r.bottom);
  C->Brush()->SetStyle(bsSolid);
}

void TChart::DrawLegend(TCanvas* C) {
  if (FLegendEntries.empty()) return;
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetWidth(1);
  C->Brush()->SetColor(clWhite);
  C->Rectangle(FLegend->FBounds);
  for (const auto& e : FLegendEntries) {
    TColor color = e.Slice >= 0 ? e.Series->ValueColor(e.Slice) : e.Series->FSeriesColor;
    int midY = (e.Rect.top + e.Rect.bottom) / 2;
    C->Brush()->SetColor(color);
    C->Pen()->SetColor(clBlack);
    C->Rectangle(e.Rect.left + 2, midY - 4, e.Rect.left + 20, midY + 5);
    C->Brush()->SetStyle(bsClear);
    // Series that are switched off stay in the legend with grey text; slices are always black.
    C->Font()->SetColor(e.Slice < 0 && !e.Series->FActive ? clGray : clBlack);
    AnsiString t = e.Slice >= 0 ? e.Series->XLabel(e.Slice) : e.Series->FTitle;
    C->TextOut(e.Rect.left + 25, midY - C->TextHeight("Wg") / 2, t);
    C->Brush()->SetStyle(bsSolid);
  }
}

void TChart::Paint() {
  TCanvas* C = Canvas();
  // The layout is made anew at each painting, so data and settings changed since then take effect.
  Layout(C);
  DrawBackground(C);
  bool axes = std::any_of(FSeries.begin(), FSeries.end(), [](TChartSeries* s) { return s->UsesAxes(); });
  if ((axes || FSeries.empty()) && FAxisVisible) DrawAxes(C);
  HDC dc = C->Handle();
  // The clip set for the series must not reach the legend and the zoom frame, so the device state
  // is saved here and restored after the series are drawn.
  int saved = SaveDC(dc);
  // Line and point series are cut at the plot's edge. With pies alone there is no clip, so their
  // marks may reach beyond the plot.
  if (axes) IntersectClipRect(dc, FChartRect.left, FChartRect.top, FChartRect.right + 1, FChartRect.bottom + 1);
  for (TChartSeries* s : FSeries)
    if (s->FActive) s->Draw(C);
  RestoreDC(dc, saved);
  // RestoreDC puts back the objects selected at SaveDC, so the canvas is refreshed before it draws
  // again.
  C->Refresh();
  DrawLegend(C);
  if (FDragging) {
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetStyle(psDot);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(std::min(FDragStart.x, FDragNow.x), std::min(FDragStart.y, FDragNow.y),
                 std::max(FDragStart.x, FDragNow.x), std::max(FDragStart.y, FDragNow.y));
    C->Pen()->SetStyle(psSolid);
    C->Brush()->SetStyle(bsSolid);
  }
}

TChartSeries* TChart::LegendEntryAt(int X, int Y, int* Slice) {
  // Called for its effect: the entries' rectangles are filled in by Layout, which may not have run
  // yet.
  ChartRect();
  for (const auto& e : FLegendEntries)
    if (e.Rect.Contains(TPoint(X, Y))) {
      if (Slice) *Slice = e.Slice;
      return e.Series;
    }
  return nullptr;
}

void TChart::ZoomRect(const TRect& Rect) {
  ChartRect();
  // The corners are converted with the range now on show, so zooming inside a zoom narrows it
  // further. Pixels grow downwards, which is why the rectangle's bottom gives the lower Y.
  FZoomX0 = FBottomAxis->CalcPosPoint(Rect.left);
  FZoomX1 = FBottomAxis->CalcPosPoint(Rect.right);
  FZoomY0 = FLeftAxis->CalcPosPoint(Rect.bottom);
  FZoomY1 = FLeftAxis->CalcPosPoint(Rect.top);
  if (FZoomX1 < FZoomX0) std::swap(FZoomX0, FZoomX1);
  if (FZoomY1 < FZoomY0) std::swap(FZoomY0, FZoomY1);
  FZoomed = true;
  // Emptying the rectangle makes the next ChartRect call lay out again with the new range.
  FChartRect = TRect();
  Invalidate();
  if (OnZoom) OnZoom(this);
}

void TChart::UndoZoom() {
  if (!FZoomed) return;
  // Returns to the full range in one step, however many zooms were made, since no earlier ranges
  // are kept.
  FZoomed = false;
  FChartRect = TRect();
  Invalidate();
  if (OnUndoZoom) OnUndoZoom(this);
}

void TChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  MeasureCanvas m;
  // Data may have changed since the last painting, so the positions are worked out afresh before
  // testing the click. The legend is tested first, then the series, and last the start of a zoom.
  Layout(&m.canvas);
  if (FLegend->FBounds.Contains(TPoint(X, Y))) {
    if (OnClickLegend) OnClickLegend(this, Button, Shift, X, Y);
    return;
  }
  // Runs backwards because the series drawn last lies on top.
  for (auto it = FSeries.rbegin(); it != FSeries.rend(); ++it) {
    TChartSeries* s = *it;
    if (!s->FActive) continue;
    int index = s->Clicked(X, Y);
    if (index < 0) continue;
    if (s->OnClick) s->OnClick(s, index, Button, Shift, X, Y);
    if (OnClickSeries) OnClickSeries(this, s, index, Button, Shift, X, Y);
    if (auto* p = dynamic_cast<TPointSeries*>(s))
      if (p->OnClickPointer) p->OnClickPointer(s, index, X, Y);
    // A click on a series ends here and does not start a zoom, even without handlers.
    return;
  }
  if (Button == mbLeft && FAllowZoom && FChartRect.Contains(TPoint(X, Y))) {
    FDragging = true;
    FDragStart = FDragNow = TPoint(X, Y);
  }
}

void TChart::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  FDragNow = TPoint(X, Y);
  Invalidate();
}

void TChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != mbLeft) return;
  FDragging = false;
  FDragNow = TPoint(X, Y);
  // A move of 3 pixels or less in both directions counts as no drag. A drag of (5, 2) does
  // nothing, and (10, -5) undoes the zoom because one direction back is enough.
  int dx = FDragNow.x - FDragStart.x, dy = FDragNow.y - FDragStart.y;
  // Right and down zooms in; back up and left undoes the zoom.
  if (dx > 3 && dy > 3) ZoomRect(TRect(FDragStart.x, FDragStart.y, FDragNow.x, FDragNow.y));
  else if (dx < -3 || dy < -3) UndoZoom();
  // Wipes the dotted frame also when the drag led to no zoom.
  Invalidate();
}

RK4T_PUBLISHED(TChartValueList)
RK4T_PUBLISHED(TChartAxis)
RK4T_PUBLISHED(TChartLegend)
RK4T_PUBLISHED(TChartSeries)
RK4T_PUBLISHED(TFastLineSeries)
RK4T_PUBLISHED(TSeriesPointer)
RK4T_PUBLISHED(TPointSeries)
RK4T_PUBLISHED(TPieSeries)
RK4T_PUBLISHED(TChart)

#pragma once
// The chart component: TChart with a title, a legend, left and bottom axes (fixed or automatic,
// numbers or times of day), zoom by dragging; fast-line, point and pie series; click events on the
// legend, a series and a point. Drawing costs in proportion to the points in view.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"

class TChart;
class TChartSeries;

inline constexpr TColor clTeeColor = TColor(0x20000000);

RK4T_ENUM(TLegendAlignment, laLeft, laRight, laTop, laBottom)
RK4T_ENUM(TSeriesPointerStyle, psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross, psStar,
          psDiamond, psSmallDot)
RK4T_ENUM(TSeriesMarksStyle, smsValue, smsPercent, smsLabel, smsLabelPercent, smsLabelValue)

using TSeriesClickEvent = std::function<void(TChartSeries* Sender, int ValueIndex, TMouseButton Button,
                                             TShiftState Shift, int X, int Y)>;
using TSeriesClickPointerEvent = std::function<void(TChartSeries* Sender, int ValueIndex, int X, int Y)>;
using TChartClickSeriesEvent = std::function<void(TChart* Sender, TChartSeries* Series, int ValueIndex,
                                                  TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TChartClickEvent =
    std::function<void(TChart* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// The X or Y values of a series, in point order.
class TChartValueList : public TPersistent {
  RK4T_CLASS(TChartValueList, TPersistent)
 public:
  void Assign(const TPersistent* Source) override;
  int Count() const { return static_cast<int>(FValues.size()); }
  double Value(int Index) const;  // EChartError "Index out of range" when outside
  double operator[](int Index) const { return Value(Index); }
  bool GetDateTime() const { return FDateTime; }
  void SetDateTime(bool Value) { FDateTime = Value; }
  bool DateTime() const { return FDateTime; }
  double MinValue() const;
  double MaxValue() const;
  RK4T_PROPERTY(DateTime).Default(false);

 private:
  friend class TChartSeries;
  friend class TFastLineSeries;
  friend class TPointSeries;
  friend class TPieSeries;
  friend class TChart;
  std::vector<double> FValues;
  bool FDateTime = false;
};

class TChartAxis : public TPersistent {
  RK4T_CLASS(TChartAxis, TPersistent)
 public:
  explicit TChartAxis(TChart* Chart = nullptr, bool Horizontal = true) : FChart(Chart), FHorizontal(Horizontal) {}
  void Assign(const TPersistent* Source) override;
  bool GetAutomatic() const { return FAutomatic; }
  void SetAutomatic(bool Value);
  double GetMinimum() const { return FMinimum; }
  void SetMinimum(double Value);
  double GetMaximum() const { return FMaximum; }
  void SetMaximum(double Value);
  // Sets both ends and switches automatic ranging off.
  void SetMinMax(double AMin, double AMax);
  double GetIncrement() const { return FIncrement; }
  void SetIncrement(double Value);
  AnsiString GetDateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const AnsiString& Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  AnsiString GetTitle() const { return FTitle; }
  void SetTitle(const AnsiString& Value);
  bool Horizontal() const { return FHorizontal; }
  // The range shown now (the zoomed one while zoomed).
  double ShownMinimum() const { return FShownMin; }
  double ShownMaximum() const { return FShownMax; }
  // Screen position of a value and back, in the chart's client coordinates.
  int CalcPosValue(double Value) const;
  double CalcPosPoint(int Position) const;
  RK4T_PROPERTY(Automatic).Default(true);
  RK4T_PROPERTY(DateTimeFormat);
  RK4T_PROPERTY(Increment);
  RK4T_PROPERTY(Maximum);
  RK4T_PROPERTY(Minimum);
  RK4T_PROPERTY(Title);
  RK4T_PROPERTY(Visible).Default(true);

 private:
  friend class TChart;
  TChart* FChart;
  bool FHorizontal;
  bool FAutomatic = true;
  double FMinimum = 0, FMaximum = 0, FIncrement = 0;
  AnsiString FDateTimeFormat;
  bool FVisible = true;
  AnsiString FTitle;
  double FShownMin = 0, FShownMax = 1;
  int FStart = 0, FEnd = 1;  // pixel span of the axis
};

class TChartLegend : public TPersistent {
  RK4T_CLASS(TChartLegend, TPersistent)
 public:
  explicit TChartLegend(TChart* Chart = nullptr) : FChart(Chart) {}
  void Assign(const TPersistent* Source) override;
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  TLegendAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TLegendAlignment Value);
  // Where the legend was drawn last, in client coordinates (empty when hidden).
  TRect Bounds() const { return FBounds; }
  RK4T_PROPERTY(Alignment).Default(laRight);
  RK4T_PROPERTY(Visible).Default(true);

 private:
  friend class TChart;
  TChart* FChart;
  bool FVisible = true;
  TLegendAlignment FAlignment = laRight;
  TRect FBounds;
};

class TChartSeries : public TComponent {
  RK4T_CLASS(TChartSeries, TComponent)
 public:
  explicit TChartSeries(TComponent* AOwner);
  ~TChartSeries() override;

  TChart* GetParentChart() const { return FParentChart; }
  void SetParentChart(TChart* Value);
  TChart* ParentChart() const { return FParentChart; }
  AnsiString GetTitle() const { return FTitle; }
  void SetTitle(const AnsiString& Value);
  AnsiString Title() const { return FTitle; }
  // Unless set, a series takes the first colour of the default palette that no other series of its
  // chart shows, so the same chart built twice draws in the same colours.
  TColor GetSeriesColor() const { return FSeriesColor; }
  void SetSeriesColor(TColor Value);
  TColor SeriesColor() const { return FSeriesColor; }
  bool GetActive() const { return FActive; }
  void SetActive(bool Value);
  bool Active() const { return FActive; }
  bool GetShowInLegend() const { return FShowInLegend; }
  void SetShowInLegend(bool Value);

  // Adds a point kept in ascending order of X (after points of equal X); returns its index.
  virtual int AddXY(double X, double Y, const AnsiString& Label = "", TColor Color = clTeeColor);
  int AddY(double Y, const AnsiString& Label = "", TColor Color = clTeeColor);
  // Room for Count points in all, so that a day of points goes in without the storage regrowing.
  void Reserve(int Count);
  void Delete(int Index);
  void Clear();
  int Count() const { return FX.Count(); }
  double XValue(int Index) const { return FX.Value(Index); }
  double YValue(int Index) const { return FY.Value(Index); }
  AnsiString XLabel(int Index) const;
  TColor ValueColor(int Index) const;
  TChartValueList* XValues() { return &FX; }
  TChartValueList* YValues() { return &FY; }
  TChartValueList* GetXValues() const { return const_cast<TChartValueList*>(&FX); }
  void SetXValues(TChartValueList* Value) { FX.Assign(Value); }
  TChartValueList* GetYValues() const { return const_cast<TChartValueList*>(&FY); }
  void SetYValues(TChartValueList* Value) { FY.Assign(Value); }

  TSeriesClickEvent OnClick;
  RK4T_EVENT(OnClick);

  // Streaming: series are written inside their chart.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

  // Drawing and hit testing, for the chart.
  virtual void Draw(TCanvas* Canvas) = 0;
  // The index of the point a click at (X, Y) hits, -1 for none.
  virtual int Clicked(int X, int Y) = 0;
  virtual bool UsesAxes() const { return true; }
  // The range of points whose X lies in [XMin, XMax], with one neighbour on each side.
  void VisibleRange(double XMin, double XMax, int& First, int& Last) const;
  // Points drawn by the last Draw (for measuring the cost of drawing).
  int PointsDrawn() const { return FPointsDrawn; }

  RK4T_PROPERTY(Active).Default(true);
  RK4T_PROPERTY(SeriesColor);
  RK4T_PROPERTY(ShowInLegend).Default(true);
  RK4T_PROPERTY(Title);
  RK4T_PROPERTY(XValues);
  RK4T_PROPERTY(YValues);

 protected:
  void Changed();
  int PosX(double X) const;
  int PosY(double Y) const;
  TChart* FParentChart = nullptr;
  AnsiString FTitle;
  TColor FSeriesColor = clRed;
  bool FColorSet = false;  // false: the chart gives the series its next default colour
  bool FActive = true;
  bool FShowInLegend = true;
  TChartValueList FX, FY;
  // Empty while every label is: a day of points costs no label storage.
  std::vector<AnsiString> FLabels;
  AnsiString Label(int Index) const { return FLabels.empty() ? AnsiString() : FLabels[static_cast<std::size_t>(Index)]; }
  std::vector<TColor> FColors;
  double FMinY = 0, FMaxY = 0;
  bool FYRangeValid = false;
  int FPointsDrawn = 0;

 private:
  friend class TChart;
  void YRange(double& Min, double& Max);
};

class TFastLineSeries : public TChartSeries {
  RK4T_CLASS(TFastLineSeries, TChartSeries)
 public:
  explicit TFastLineSeries(TComponent* AOwner);
  TPen* GetLinePen() const { return FLinePen.get(); }
  TPen* LinePen() const { return FLinePen.get(); }
  void SetLinePen(TPen* Value) { FLinePen->Assign(Value); }
  RK4T_PROPERTY(LinePen);
  void Draw(TCanvas* Canvas) override;
  int Clicked(int X, int Y) override;

 private:
  std::unique_ptr<TPen> FLinePen;
};

class TSeriesPointer : public TPersistent {
  RK4T_CLASS(TSeriesPointer, TPersistent)
 public:
  void Assign(const TPersistent* Source) override;
  TSeriesPointerStyle GetStyle() const { return FStyle; }
  void SetStyle(TSeriesPointerStyle Value) { FStyle = Value; }
  int GetHorizSize() const { return FHorizSize; }
  void SetHorizSize(int Value) { FHorizSize = std::max(1, Value); }
  int GetVertSize() const { return FVertSize; }
  void SetVertSize(int Value) { FVertSize = std::max(1, Value); }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  RK4T_PROPERTY(HorizSize).Default(4);
  RK4T_PROPERTY(Style).Default(psRectangle);
  RK4T_PROPERTY(VertSize).Default(4);
  RK4T_PROPERTY(Visible).Default(true);

 private:
  TSeriesPointerStyle FStyle = psRectangle;
  int FHorizSize = 4, FVertSize = 4;
  bool FVisible = true;
};

class TPointSeries : public TChartSeries {
  RK4T_CLASS(TPointSeries, TChartSeries)
 public:
  explicit TPointSeries(TComponent* AOwner);
  TSeriesPointer* GetPointer() const { return FPointer.get(); }
  TSeriesPointer* Pointer() const { return FPointer.get(); }
  void SetPointer(TSeriesPointer* Value) { FPointer->Assign(Value); }
  RK4T_PROPERTY(Pointer);
  void Draw(TCanvas* Canvas) override;
  int Clicked(int X, int Y) override;
  TSeriesClickPointerEvent OnClickPointer;
  RK4T_EVENT(OnClickPointer);

 private:
  std::unique_ptr<TSeriesPointer> FPointer;
};

class TPieSeries : public TChartSeries {
  RK4T_CLASS(TPieSeries, TChartSeries)
 public:
  explicit TPieSeries(TComponent* AOwner);
  // A slice; returns its index.
  int Add(double Value, const AnsiString& Label = "", TColor Color = clTeeColor);
  bool GetMarksVisible() const { return FMarksVisible; }
  void SetMarksVisible(bool Value);
  TSeriesMarksStyle GetMarksStyle() const { return FMarksStyle; }
  void SetMarksStyle(TSeriesMarksStyle Value);
  // The text of a slice's mark ("25 %" for percentages).
  AnsiString MarkText(int Index) const;
  void Draw(TCanvas* Canvas) override;
  int Clicked(int X, int Y) override;
  bool UsesAxes() const override { return false; }
  RK4T_PROPERTY(MarksStyle).Default(smsPercent);
  RK4T_PROPERTY(MarksVisible).Default(true);

 private:
  bool FMarksVisible = true;
  TSeriesMarksStyle FMarksStyle = smsPercent;
  TRect FPieRect;
};

class TChart : public TCustomControl {
  RK4T_CLASS(TChart, TCustomControl)
 public:
  explicit TChart(TComponent* AOwner);
  ~TChart() override;

  int SeriesCount() const { return static_cast<int>(FSeries.size()); }
  TChartSeries* Series(int Index) const;
  void AddSeries(TChartSeries* ASeries) { ASeries->SetParentChart(this); }
  void RemoveSeries(TChartSeries* ASeries);

  AnsiString GetTitleText() const { return FTitleText; }
  void SetTitleText(const AnsiString& Value);
  TChartLegend* Legend() const { return FLegend.get(); }
  TChartAxis* BottomAxis() const { return FBottomAxis.get(); }
  TChartAxis* LeftAxis() const { return FLeftAxis.get(); }
  TChartLegend* GetLegend() const { return FLegend.get(); }
  void SetLegend(TChartLegend* Value) { FLegend->Assign(Value); }
  TChartAxis* GetBottomAxis() const { return FBottomAxis.get(); }
  void SetBottomAxis(TChartAxis* Value) { FBottomAxis->Assign(Value); }
  TChartAxis* GetLeftAxis() const { return FLeftAxis.get(); }
  void SetLeftAxis(TChartAxis* Value) { FLeftAxis->Assign(Value); }
  bool GetView3D() const { return FView3D; }
  void SetView3D(bool Value);  // accepted; the chart draws in two dimensions
  bool GetGradientVisible() const { return FGradient; }
  void SetGradientVisible(bool Value);
  TColor GetGradientStartColor() const { return FGradientStart; }
  void SetGradientStartColor(TColor Value);
  TColor GetGradientEndColor() const { return FGradientEnd; }
  void SetGradientEndColor(TColor Value);
  bool GetAllowZoom() const { return FAllowZoom; }
  void SetAllowZoom(bool Value) { FAllowZoom = Value; }
  bool GetAxisVisible() const { return FAxisVisible; }
  void SetAxisVisible(bool Value);

  // Shows the part of the plot inside a rectangle of client coordinates; UndoZoom goes back.
  void ZoomRect(const TRect& Rect);
  void UndoZoom();
  bool Zoomed() const { return FZoomed; }
  // The plot area of the last layout, in client coordinates.
  TRect ChartRect();
  // The label an axis shows for a value.
  AnsiString AxisLabel(const TChartAxis* Axis, double Value) const;
  // Lays out axes and legend for the current size and data without painting.
  void Layout(TCanvas* Canvas);
  // Legend entry under a client point: its series (for a pie, the slice index in Slice), or null.
  TChartSeries* LegendEntryAt(int X, int Y, int* Slice = nullptr);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TChartClickEvent OnClickLegend;
  TChartClickSeriesEvent OnClickSeries;
  TNotifyEvent OnZoom;
  TNotifyEvent OnUndoZoom;
  RK4T_EVENT(OnClickLegend);
  RK4T_EVENT(OnClickSeries);
  RK4T_EVENT(OnZoom);
  RK4T_EVENT(OnUndoZoom);

  RK4T_PROPERTY(AllowZoom).Default(true);
  RK4T_PROPERTY(AxisVisible).Default(true);
  RK4T_PROPERTY(BottomAxis);
  RK4T_PROPERTY_EX(GradientVisible, GetGradientVisible, SetGradientVisible).Default(false);
  RK4T_PROPERTY(LeftAxis);
  RK4T_PROPERTY(Legend);
  RK4T_PROPERTY_EX(Title, GetTitleText, SetTitleText);
  RK4T_PROPERTY(View3D).Default(true);

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TChartSeries;
  friend class TChartAxis;
  friend class TChartLegend;
  void SeriesChanged() { Invalidate(); }
  void CalcRanges();
  void DrawBackground(TCanvas* C);
  void DrawAxes(TCanvas* C);
  void DrawLegend(TCanvas* C);
  double TickStep(const TChartAxis* Axis, TCanvas* C, int Pixels) const;
  struct LegendEntry {
    TChartSeries* Series;
    int Slice;
    TRect Rect;
  };
  std::vector<LegendEntry> LegendEntries(TCanvas* C);

  std::vector<TChartSeries*> FSeries;
  AnsiString FTitleText;
  std::unique_ptr<TChartLegend> FLegend;
  std::unique_ptr<TChartAxis> FBottomAxis, FLeftAxis;
  bool FView3D = true, FGradient = false, FAllowZoom = true, FAxisVisible = true;
  TColor FGradientStart = clWhite, FGradientEnd = TColor(0xE0C8B0);
  bool FZoomed = false;
  double FZoomX0 = 0, FZoomX1 = 1, FZoomY0 = 0, FZoomY1 = 1;
  TRect FChartRect;
  TRect FTitleRect;
  std::vector<LegendEntry> FLegendEntries;
  bool FDragging = false;
  TPoint FDragStart, FDragNow;
};

RK4T_DECLARE_EXCEPTION(EChartError, Exception);

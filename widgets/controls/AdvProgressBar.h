#pragma once
// A windowless level bar that colours its fill by how full it is.
//
// - Position stays within Min .. Max: a value outside is stored as the nearer end. Every change of
//   the stored position repaints (coalesced with other repaints), so the bar always shows it.
// - The percentage is (Position - Min) / (Max - Min), rounded; 0 when Min = Max.
// - Colour pair 0 below Level1Perc, pair 1 below Level2Perc, pair 2 below 100 %, pair 3 at 100 %.
//   Stacked draws the levels as consecutive segments in pairs 0 to 2.
// - The fill is blocks of 7 pixels with gaps of 2, or one smooth bar (CompletionSmooth); with
//   ShowGradient each piece is Color along its middle and ColorTo at both edges, in Steps bands.
// - Vertical bars fill from the bottom; their text is turned to read upwards.
// - The text is the percentage with "%", or the position; Format, when set, is applied to Position
//   and Max and may hold %d (with an optional width, "-" and "0" flags) and %%. A format it cannot
//   apply shows the usual text instead.
// - Infinite fills the whole bar in pair 0 and shows a window of it that, while Animated, walks
//   back and forth by 4 % every InfiniteInterval milliseconds.
// - Rounded draws the outline with round corners (6 x 6) and leaves the corners transparent.
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/forms/Timer.h"
#include "widgets/drawing/GaugeOrientation.h"

namespace advprogress {

// Everything one paint of the bar reads, taken at the start of the paint.
struct TGaugeSettings {
  TColor Level0Color, Level0ColorTo, Level1Color, Level1ColorTo;
  TColor Level2Color, Level2ColorTo, Level3Color, Level3ColorTo;
  int Level1Perc = 70, Level2Perc = 90;
  TColor BorderColor = clGray;
  bool ShowBorder = true, Stacked = false, ShowPercentage = true, ShowPosition = true;
  TFont* Font = nullptr;
  bool CompletionSmooth = false, ShowGradient = true;
  int Steps = 8;
  int Percentage = 0, Position = 0, Max = 100;
  TColor BackgroundColor = clWhite;
  TGaugeOrientation Orientation = goHorizontal;
  bool Rounded = true;
  AnsiString Format;
  bool Infinite = false;
  int InfinitePos = 0;
};

// Draws the bar into R of a canvas.
void DrawGauge(TCanvas* Canvas, const TRect& R, const TGaugeSettings& Settings);
// The text of the bar: Format applied to Position and Max when it can be, else the percentage
// with "%" or the position.
AnsiString GaugeText(const TGaugeSettings& Settings);
// Format with %d, %% and widths applied to two integers; false for anything else.
bool FormatTwoInts(const AnsiString& Format, int A, int B, AnsiString& Out);

}  // namespace advprogress

class TAdvProgressBar : public TGraphicControl {
  RK4T_CLASS(TAdvProgressBar, TGraphicControl)
 public:
  explicit TAdvProgressBar(TComponent* AOwner);
  ~TAdvProgressBar() override;

  int GetPosition() const { return FPosition; }
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int GetMin() const { return FMin; }
  void SetMin(int Value);
  int GetMax() const { return FMax; }
  void SetMax(int Value);
  // (Position - Min) / (Max - Min) in whole percent.
  int Percentage() const;

#define RK4T_PROGRESS_PROP(Type, Name)       \
  Type Get##Name() const { return F##Name; } \
  void Set##Name(Type Value);
  RK4T_PROGRESS_PROP(TColor, Level0Color)
  RK4T_PROGRESS_PROP(TColor, Level0ColorTo)
  RK4T_PROGRESS_PROP(TColor, Level1Color)
  RK4T_PROGRESS_PROP(TColor, Level1ColorTo)
  RK4T_PROGRESS_PROP(TColor, Level2Color)
  RK4T_PROGRESS_PROP(TColor, Level2ColorTo)
  RK4T_PROGRESS_PROP(TColor, Level3Color)
  RK4T_PROGRESS_PROP(TColor, Level3ColorTo)
  RK4T_PROGRESS_PROP(int, Level1Perc)
  RK4T_PROGRESS_PROP(int, Level2Perc)
  RK4T_PROGRESS_PROP(TColor, BorderColor)
  RK4T_PROGRESS_PROP(bool, ShowBorder)
  RK4T_PROGRESS_PROP(TColor, BackgroundColor)
  RK4T_PROGRESS_PROP(bool, Stacked)
  RK4T_PROGRESS_PROP(bool, CompletionSmooth)
  RK4T_PROGRESS_PROP(bool, ShowGradient)
  RK4T_PROGRESS_PROP(int, Steps)
  RK4T_PROGRESS_PROP(bool, ShowPosition)
  RK4T_PROGRESS_PROP(bool, ShowPercentage)
  RK4T_PROGRESS_PROP(AnsiString, Format)
  RK4T_PROGRESS_PROP(TGaugeOrientation, Orientation)
  RK4T_PROGRESS_PROP(bool, Rounded)
#undef RK4T_PROGRESS_PROP
  bool GetInfinite() const { return FInfinite; }
  void SetInfinite(bool Value);
  bool GetAnimated() const { return FAnimated; }
  void SetAnimated(bool Value);
  int GetInfiniteInterval() const { return FInfiniteInterval; }
  void SetInfiniteInterval(int Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  static int GetVersionNr() { return 0x01010204; }
  // Where the animation window stands, 0 .. 100.
  int InfinitePosition() const { return FInfinitePos; }
  TTimer* AnimationTimer() const { return FTimer.get(); }
  // The snapshot one paint works from.
  advprogress::TGaugeSettings Settings() const;

  RK4T_PROPERTY(Level0Color).Default(TColor(0x00FF00));
  RK4T_PROPERTY(Level0ColorTo).Default(TColor(0xE1FFE1));
  RK4T_PROPERTY(Level1Color).Default(TColor(0x00FFFF));
  RK4T_PROPERTY(Level1ColorTo).Default(TColor(0xCAFFFF));
  RK4T_PROPERTY(Level2Color).Default(TColor(0x53A9FF));
  RK4T_PROPERTY(Level2ColorTo).Default(TColor(0xA8D3FF));
  RK4T_PROPERTY(Level3Color).Default(TColor(0x0000FF));
  RK4T_PROPERTY(Level3ColorTo).Default(TColor(0xCACAFF));
  RK4T_PROPERTY(Level1Perc).Default(70);
  RK4T_PROPERTY(Level2Perc).Default(90);
  RK4T_PROPERTY(BorderColor).Default(TColor(0x808080));
  RK4T_PROPERTY(ShowBorder).Default(true);
  RK4T_PROPERTY(BackgroundColor).Default(TColor(0xFFFFFF));
  RK4T_PROPERTY(Stacked).Default(false);
  RK4T_PROPERTY(CompletionSmooth).Default(false);
  RK4T_PROPERTY(ShowGradient).Default(true);
  RK4T_PROPERTY(Steps).Default(8);
  RK4T_PROPERTY(ShowPosition).Default(true);
  RK4T_PROPERTY(ShowPercentage).Default(true);
  RK4T_PROPERTY(Format);
  RK4T_PROPERTY(Orientation).Default(goHorizontal);
  RK4T_PROPERTY(Rounded).Default(true);
  RK4T_PROPERTY(Min).Default(0);
  RK4T_PROPERTY(Max).Default(100);
  RK4T_PROPERTY(Position).Default(50);
  RK4T_PROPERTY(Infinite).Default(false);
  RK4T_PROPERTY(Animated).Default(false);
  RK4T_PROPERTY(InfiniteInterval).Default(50);
  RK4T_PROPERTY(Version);

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  void UpdateTimer();
  void AnimationTick();

  TColor FLevel0Color = TColor(0x00FF00), FLevel0ColorTo = TColor(0xE1FFE1);
  TColor FLevel1Color = TColor(0x00FFFF), FLevel1ColorTo = TColor(0xCAFFFF);
  TColor FLevel2Color = TColor(0x53A9FF), FLevel2ColorTo = TColor(0xA8D3FF);
  TColor FLevel3Color = TColor(0x0000FF), FLevel3ColorTo = TColor(0xCACAFF);
  int FLevel1Perc = 70, FLevel2Perc = 90;
  TColor FBorderColor = TColor(0x808080);
  bool FShowBorder = true;
  TColor FBackgroundColor = TColor(0xFFFFFF);
  bool FStacked = false, FCompletionSmooth = false, FShowGradient = true;
  int FSteps = 8;
  bool FShowPosition = true, FShowPercentage = true;
  AnsiString FFormat;
  TGaugeOrientation FOrientation = goHorizontal;
  bool FRounded = true;
  int FMin = 0, FMax = 100, FPosition = 50;
  bool FInfinite = false, FAnimated = false;
  int FInfiniteInterval = 50;
  int FInfinitePos = 0;
  bool FInfiniteUp = false;
  std::unique_ptr<TTimer> FTimer;
};

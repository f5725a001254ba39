#pragma once
// A windowless busy and progress indicator: twelve pie segments on a ring around an empty centre.
//
// - A timer (Interval, 100 ms) walks a highlight one segment a tick, clockwise from the top; each
//   time it comes back to the top, the ring behind it switches between being filled in the active
//   colour and being cleared again.
// - Segments up to the progress position are tinted: all twelve at Max, none at Min, in between
//   (Position - Min) / ((Max - Min) / 12), rounded down.
// - Position stays within Min .. Max (a value outside is ignored); Min and Max must not be negative
//   and Min not above Max, Max not below Min.
// - The timer runs while the control is Enabled, from the end of loading on, or from the moment a
//   control made in code gets its parent.
// - Each tick repaints only the quarter or half of the ring where the highlight moved.
// - Colours come from Appearance; clNone leaves that part unpainted.
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/forms/Timer.h"

class TProgressAppearance : public TPersistent {
  RK4T_CLASS(TProgressAppearance, TPersistent)
 public:
  TProgressAppearance() = default;
  // Copies the six colours without notifying.
  void Assign(const TPersistent* Source) override;

#define RK4T_APPEARANCE_COLOUR(Name)        \
  TColor Get##Name() const { return F##Name; } \
  void Set##Name(TColor Value);
  RK4T_APPEARANCE_COLOUR(BorderColor)
  RK4T_APPEARANCE_COLOUR(BackGroundColor)
  RK4T_APPEARANCE_COLOUR(ActiveSegmentColor)
  RK4T_APPEARANCE_COLOUR(TransitionSegmentColor)
  RK4T_APPEARANCE_COLOUR(InActiveSegmentColor)
  RK4T_APPEARANCE_COLOUR(ProgressSegmentColor)
#undef RK4T_APPEARANCE_COLOUR

  TNotifyEvent OnChange;

  RK4T_PROPERTY(BorderColor);
  RK4T_PROPERTY(BackGroundColor);
  RK4T_PROPERTY(ActiveSegmentColor);
  RK4T_PROPERTY(TransitionSegmentColor);
  RK4T_PROPERTY(InActiveSegmentColor);
  RK4T_PROPERTY(ProgressSegmentColor);

 protected:
  virtual void Changed();

 private:
  TColor FBorderColor = clNone;
  TColor FBackGroundColor = clNone;
  TColor FActiveSegmentColor = TColor(0x00FF9F9F);
  TColor FTransitionSegmentColor = TColor(0x00A00000);
  TColor FInActiveSegmentColor = TColor(0x00C0C0C0);
  TColor FProgressSegmentColor = TColor(0x00400080);
};

class TAdvCircularProgress : public TGraphicControl {
  RK4T_CLASS(TAdvCircularProgress, TGraphicControl)
 public:
  explicit TAdvCircularProgress(TComponent* AOwner);
  ~TAdvCircularProgress() override;

  int GetPosition() const { return FPosition; }
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int GetMin() const { return FMin; }
  void SetMin(int Value);
  int GetMax() const { return FMax; }
  void SetMax(int Value);
  int GetStep() const { return FStep; }
  void SetStep(int Value) { FStep = Value; }
  TProgressAppearance* GetAppearance() const { return FAppearance.get(); }
  void SetAppearance(TProgressAppearance* Value) { FAppearance->Assign(Value); }
  Cardinal GetInterval() const { return FTimer ? FTimer->GetInterval() : 0; }
  void SetInterval(Cardinal Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  static int GetVersionNr() { return 0x01000100; }

  void StepBy(int Delta);
  void Stepit();
  void SetParent(TWinControl* AParent) override;

  // The walking highlight (1 .. 12) and whether the ring behind it fills or clears.
  int CurrentSegment() const { return FCurrentSegment; }
  bool Sweep() const { return FSweep; }
  // The segment up to which progress is tinted: 12 at Max, -1 at Min.
  int ProgressSegment() const;
  // The colour segment i (1 .. 12) is filled with.
  TColor SegmentColor(int Index) const;
  // Geometry, always that of the current size and border: the ellipse the segments are cut from,
  // their sweep in degrees, the empty centre.
  TRect OuterRect() const;
  int SweepAngle() const;
  TRect InnerCircleRect() const;
  // One tick of the timer: the highlight moves on and its part of the ring repaints.
  void IncreaseByOne();
  // The part of the parent's client area one tick repaints for highlight segment c.
  TRect TickArea(int Segment) const;
  TTimer* Timer() const { return FTimer.get(); }

  TNotifyEvent OnProgressUpdate;

  RK4T_PROPERTY(Min).Default(0);
  RK4T_PROPERTY(Max).Default(100);
  RK4T_PROPERTY(Position).Default(0);
  RK4T_PROPERTY(Step).Default(10);
  RK4T_PROPERTY(Appearance);
  RK4T_PROPERTY(Interval);
  RK4T_PROPERTY(Version);
  RK4T_EVENT(OnProgressUpdate);

 protected:
  void Paint() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

 private:
  void StartTimer();
  std::unique_ptr<TProgressAppearance> FAppearance;
  std::unique_ptr<TTimer> FTimer;
  int FPosition = 0, FMin = 0, FMax = 100, FStep = 10;
  int FCurrentSegment = 1;
  bool FSweep = true;
  bool FStarted = false;
};

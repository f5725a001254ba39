/*
 * Draws the ring from two independent states: the highlight, which the timer moves through
 * IncreaseByOne, and the position, which the setters keep between FMin and FMax. They meet in
 * SegmentColor, which Paint asks about each of the twelve segments. A new position, limit or
 * appearance colour invalidates the whole control, while a tick invalidates just the TickArea
 * rectangle in the parent's window. Loaded or SetParent starts the timer through StartTimer, and
 * later changes of Enabled switch it in Dispatch.
 */
#include "widgets/controls/AdvCircularProgress.h"

#include <algorithm>

#include "widgets/drawing/AdvGDIP.h"
#include "widgets/drawing/VersionText.h"

// ---- TProgressAppearance ----------------------------------------------------------------------------

void TProgressAppearance::Assign(const TPersistent* Source) {
  auto* a = dynamic_cast<const TProgressAppearance*>(Source);
  if (!a) return;
  FBorderColor = a->FBorderColor;
  FBackGroundColor = a->FBackGroundColor;
  FActiveSegmentColor = a->FActiveSegmentColor;
  FTransitionSegmentColor = a->FTransitionSegmentColor;
  FInActiveSegmentColor = a->FInActiveSegmentColor;
  FProgressSegmentColor = a->FProgressSegmentColor;
}

void TProgressAppearance::Changed() {
  if (OnChange) OnChange(this);
}

#define RK4T_APPEARANCE_SETTER(Name)                  \
  void TProgressAppearance::Set##Name(TColor Value) { \
    if (F##Name == Value) return;                     \
    F##Name = Value;                                  \
    Changed();                                        \
  }
RK4T_APPEARANCE_SETTER(BorderColor)
RK4T_APPEARANCE_SETTER(BackGroundColor)
RK4T_APPEARANCE_SETTER(ActiveSegmentColor)
RK4T_APPEARANCE_SETTER(TransitionSegmentColor)
RK4T_APPEARANCE_SETTER(InActiveSegmentColor)
RK4T_APPEARANCE_SETTER(ProgressSegmentColor)
#undef RK4T_APPEARANCE_SETTER

// ---- TAdvCircularProgress ---------------------------------------------------------------------------

TAdvCircularProgress::TAdvCircularProgress(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FAppearance(std::make_unique<TProgressAppearance>()),
      FTimer(std::make_unique<TTimer>(nullptr)) {
  FAppearance->OnChange = [this](TObject*) { Invalidate(); };
  FTimer->SetEnabled(false);
  FTimer->SetInterval(100);
  FTimer->OnTimer = [this](TObject*) {
    IncreaseByOne();
    if (OnProgressUpdate) OnProgressUpdate(this);
  };
  SetBounds(FLeft, FTop, 60, 60);
}

TAdvCircularProgress::~TAdvCircularProgress() {
  // Both handlers capture this, so they are detached before the members are torn down.
  FTimer->OnTimer = nullptr;
  FAppearance->OnChange = nullptr;
}

AnsiString TAdvCircularProgress::GetVersion() const { return VersionText(DWORD(GetVersionNr())); }

void TAdvCircularProgress::SetPosition(int Value) {
  if (Value == FPosition || Value < FMin || Value > FMax) return;
  FPosition = Value;
  Invalidate();
}

void TAdvCircularProgress::SetMin(int Value) {
  if (Value == FMin || Value < 0 || Value > FMax) return;
  FMin = Value;
  if (FPosition < FMin) SetPosition(FMin);
  Invalidate();
}

void TAdvCircularProgress::SetMax(int Value) {
  // A maximum below the minimum would leave no place for the position.
  if (Value == FMax || Value < 0 || Value < FMin) return;
  FMax = Value;
  if (FPosition > FMax) SetPosition(FMax);
  Invalidate();
}

void TAdvCircularProgress::SetInterval(Cardinal Value) {
  if (FTimer && FTimer->GetInterval() != Value) FTimer->SetInterval(Value);
}

// The sum is capped at the top only. With limits 0 and 100, a step of 10 from 95 lands on 100, but
// a step of -10 from 5 gives -5, which SetPosition ignores.
void TAdvCircularProgress::StepBy(int Delta) { SetPosition(std::min(FMax, FPosition + Delta)); }
void TAdvCircularProgress::Stepit() { SetPosition(std::min(FMax, FPosition + FStep)); }

// With limits 0 and 100 a segment stands for 8.33 units, so position 30 gives 3, and position 5
// gives 0, which tints nothing yet.
int TAdvCircularProgress::ProgressSegment() const {
  if (FPosition == FMax) return 12;
  if (FPosition <= FMin) return -1;
  // Counted from Min; Max = Min never gets here (the position equals both).
  return int(float(FPosition - FMin) / (float(FMax - FMin) / 12.0f));
}

// With the highlight on 4 and progress at 6, a filling sweep gives 1 to 3 active, 4 transition, 5
// and 6 progress, 7 to 12 inactive. While clearing, 1 to 3 show progress and 5 to 12 are active.
TColor TAdvCircularProgress::SegmentColor(int Index) const {
  const TProgressAppearance* a = FAppearance.get();
  int c = FCurrentSegment, p = ProgressSegment();
  TColor progress = Index <= p ? a->GetProgressSegmentColor() : a->GetInActiveSegmentColor();
  if (Index == c) return a->GetTransitionSegmentColor();
  if (Index < c) return FSweep ? a->GetActiveSegmentColor() : progress;
  return FSweep ? progress : a->GetActiveSegmentColor();
}

TRect TAdvCircularProgress::OuterRect() const {
  int d = FAppearance->GetBorderColor() != clNone ? 1 : 0;
  return TRect(0, 0, FWidth - d, FHeight - d);
}

// Segments start 30 degrees apart, so a sweep of 24 leaves a gap of 6. Small controls get a wider
// gap because a degree covers fewer pixels there.
int TAdvCircularProgress::SweepAngle() const {
  int m = std::max(FWidth, FHeight);
  if (m < 40) return 22;
  if (m < 60) return 23;
  if (m < 100) return 24;
  if (m < 200) return 25;
  return 26;
}

TRect TAdvCircularProgress::InnerCircleRect() const {
  TRect o = OuterRect();
  double w = o.Width(), h = o.Height();
  // At 60 by 60 without a border the hole runs from 14 to 46 both ways.
  int x = int(7 * w / 30), y = int(7 * h / 30);
  return TRect(x, y, x + int(w - 14 * w / 30), y + int(h - 14 * h / 30));
}

// The old and the new highlight must both lie inside. Segments 1, 4, 7 and 10 are the first of
// their quarter and follow one in the neighbouring quarter, so they need a half. The rectangle is
// in parent coordinates, since the control has no window.
TRect TAdvCircularProgress::TickArea(int Segment) const {
  TRect r = BoundsRect();
  int hw = r.Width() / 2, hh = r.Height() / 2;
  switch (Segment) {
    case 1: r.bottom = r.top + hh; break;
    case 2: case 3: r.left += hw, r.bottom = r.top + hh; break;
    case 4: r.left += hw; break;
    case 5: case 6: r.left += hw, r.top += hh; break;
    case 7: r.top += hh; break;
    case 8: case 9: r.right = r.right - hw + 4, r.top += hh; break;
    case 10: r.right -= hw; break;
    default: r.right -= hw, r.bottom = r.top + hh + 4; break;
  }
  return r;
}

void TAdvCircularProgress::IncreaseByOne() {
  if (FCurrentSegment < 12) {
    ++FCurrentSegment;
  } else {
    // The flip recolours only segments 12 and 1, because the sides of the highlight swap their
    // colours as it jumps back. The top half is therefore enough to repaint.
    FSweep = !FSweep;
    FCurrentSegment = 1;
  }
  if (FParent && FParent->HandleAllocated()) {
    TRect area = TickArea(FCurrentSegment);
    ::InvalidateRect(FParent->Handle(), &area, TRUE);
  }
}

void TAdvCircularProgress::StartTimer() {
  FStarted = true;
  if (!ComponentState().Contains(csDesigning)) FTimer->SetEnabled(GetEnabled());
}

void TAdvCircularProgress::Loaded() {
  TGraphicControl::Loaded();
  StartTimer();
}

void TAdvCircularProgress::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  // A control made in code has no end of loading: it starts once it has a place on a form.
  if (AParent && !FStarted && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading))
    StartTimer();
}

void TAdvCircularProgress::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TGraphicControl::Dispatch(Message);
  if (Message.Msg == CM_ENABLEDCHANGED) FTimer->SetEnabled(GetEnabled());
}

void TAdvCircularProgress::Paint() {
  TCanvas* C = Canvas();
  TRect client = GetClientRect();
  TColor back = FAppearance->GetBackGroundColor(), border = FAppearance->GetBorderColor();
  if (back != clNone) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(back);
    C->Pen()->SetColor(back);
    C->Rectangle(client);
  }
  if (border != clNone) {
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(border);
    C->Rectangle(client);
  }
  TGPGraphics g(C->Handle());
  TRect in = InnerCircleRect();
  TGPGraphicsPath innerPath;
  innerPath.AddPie(float(in.left), float(in.top), float(in.Width()), float(in.Height()), 0, 360);
  TGPRegion inner(&innerPath);
  // The pies reach the centre, so the middle is cut out of the clip before they are filled, which
  // leaves a ring.
  g.ExcludeClip(&inner);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TRect o = OuterRect();
  float sweep = float(SweepAngle());
  for (int i = 1; i <= 12; ++i) {
    TColor colour = SegmentColor(i);
    if (colour == clNone) continue;
    TGPGraphicsPath segment;
    // GDI+ counts angles clockwise from three o'clock: segment 1 starts at -90, the top, and
    // segment 4 at 0.
    segment.AddPie(float(o.left), float(o.top), float(o.Width()), float(o.Height()), float(30 * i - 120), sweep);
    TGPSolidBrush brush(ColorToARGB(colour));
    g.FillPath(&brush, &segment);
  }
}

RK4T_PUBLISHED(TProgressAppearance)
RK4T_PUBLISHED(TAdvCircularProgress)

/*
 * Draws a progress bar, or a band that travels to and fro, from a plain record of settings. The
 * control's setters store a value and ask for a repaint; Paint then gathers all values into one
 * TGaugeSettings and has DrawGauge draw it into an off-screen bitmap, which is copied to the
 * canvas. DrawGauge paints in layers: background and border, fill, the cover that leaves only the
 * travelling band, and the text on top. The band moves by a timer that runs only while the bar is
 * both infinite and animated.
 */
#include "widgets/controls/AdvProgressBar.h"

#include <algorithm>
#include <cmath>

#include "widgets/drawing/VersionText.h"

namespace advprogress {

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return int(std::nearbyint(v)); }

// Pen and brush of one colour over a rectangle (right and bottom edges excluded).
void Box(TCanvas* C, TColor Color, int X1, int Y1, int X2, int Y2) {
  // Rectangle draws its edge with the pen, so the pen must match the brush or the box would get an
  // outline.
  C->Pen()->SetColor(Color);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->Rectangle(X1, Y1, X2, Y2);
}

// Bands across the bar's thickness from c1 to c2: top to bottom in a horizontal bar, left to
// right in a vertical one.
void BandGradient(TCanvas* C, TColor C1, TColor C2, int Steps, const TRect& R, bool Vertical) {
  // Zero or negative steps count as one, which also keeps the divisions below valid.
  int n = Steps <= 0 ? 1 : Steps;
  COLORREF a = ColorToRGB(C1), b = ColorToRGB(C2);
  int d = Vertical ? R.right - R.left : R.bottom - R.top;
  for (int i = 0; i < n; ++i) {
    int ch[3];
    for (int k = 0; k < 3; ++k) {
      int from = (a >> (8 * k)) & 0xFF, to = (b >> (8 * k)) & 0xFF;
      // The divisor is n and not n - 1, so the last band stops short of the second colour: from 0
      // to 200 in four steps gives 0, 50, 100 and 150.
      ch[k] = std::clamp(from + Round(double(i) * (to - from) / n), 0, 255);
    }
    TColor c = TColor(ch[0] | ch[1] << 8 | ch[2] << 16);
    // Bands may overlap by a pixel so that rounding leaves no gaps. Ten pixels in four steps start
    // at 0, 2, 5 and 8, each 3 long; the last is cut at the rectangle's edge.
    int o = Round(double(i) * d / n);
    int len = int(double(d) / n) + 1;
    if (Vertical) Box(C, c, R.left + o, R.top, std::min<int>(R.left + o + len, R.right), R.bottom);
    else Box(C, c, R.left, R.top + o, R.right, std::min<int>(R.top + o + len, R.bottom));
  }
}

// One block or segment in a colour pair: solid, or Color along its middle and ColorTo at the edges.
void Piece(TCanvas* C, const TGaugeSettings& S, TColor Color, TColor ColorTo, int X1, int Y1, int X2, int Y2) {
  // The gradient is two mirrored halves, each with the full number of steps. An odd thickness puts
  // the extra pixel in the second half: 9 pixels split into 4 and 5.
  if (!S.ShowGradient) {
    Box(C, Color, X1, Y1, X2, Y2);
    return;
  }
  bool v = S.Orientation == goVertical;
  if (v) {
    int xm = X1 + (X2 - X1) / 2;
    BandGradient(C, ColorTo, Color, S.Steps, TRect(X1, Y1, xm, Y2), true);
    BandGradient(C, Color, ColorTo, S.Steps, TRect(xm, Y1, X2, Y2), true);
  } else {
    int ym = Y1 + (Y2 - Y1) / 2;
    BandGradient(C, ColorTo, Color, S.Steps, TRect(X1, Y1, X2, ym), false);
    BandGradient(C, Color, ColorTo, S.Steps, TRect(X1, ym, X2, Y2), false);
  }
}

}  // namespace

// Understands only %% and %d with the flags - and 0 and a width; the first %d takes A, the second
// B. "%3d/%d" with 5 and 100 gives "  5/100". Anything else, including a third %d, returns false,
// and Out may then hold part of the text.
bool FormatTwoInts(const AnsiString& Format, int A, int B, AnsiString& Out) {
  Out.clear();
  int used = 0;
  const int values[2] = {A, B};
  for (std::size_t i = 0; i < Format.size(); ++i) {
    char c = Format[i];
    if (c != '%') {
      Out += c;
      continue;
    }
    if (++i >= Format.size()) return false;
    if (Format[i] == '%') {
      Out += '%';
      continue;
    }
    bool leftAlign = false, zeros = false;
    for (; i < Format.size() && (Format[i] == '-' || Format[i] == '0'); ++i) {
      if (Format[i] == '-') leftAlign = true;
      else zeros = true;
    }
    int width = 0;
    for (; i < Format.size() && Format[i] >= '0' && Format[i] <= '9'; ++i) {
      width = width * 10 + (Format[i] - '0');
      // Checked after each digit, so the width can't overflow however many digits follow.
      if (width > 64) return false;
    }
    if (i >= Format.size() || Format[i] != 'd' || used >= 2) return false;
    AnsiString digits = std::to_string(values[used++]);
    int pad = width - int(digits.size());
    // Left alignment overrides zero padding, as in printf. Zeros go after a minus sign: -5 in a
    // width of 4 becomes -005.
    if (pad > 0) {
      if (leftAlign) digits += AnsiString(pad, ' ');
      else if (zeros && digits[0] == '-') digits.insert(1, AnsiString(pad, '0'));
      else digits.insert(0, AnsiString(pad, zeros ? '0' : ' '));
    }
    Out += digits;
  }
  return true;
}

AnsiString GaugeText(const TGaugeSettings& S) {
  AnsiString text;
  // A format that FormatTwoInts rejects falls back to the plain text; what it wrote so far is
  // dropped.
  if (!S.Format.empty() && FormatTwoInts(S.Format, S.Position, S.Max, text)) return text;
  return S.ShowPercentage ? std::to_string(S.Percentage) + "%" : std::to_string(S.Position);
}

void DrawGauge(TCanvas* C, const TRect& R, const TGaugeSettings& S) {
  const int L = R.left, T = R.top, Rr = R.right, B = R.bottom;
  const bool vert = S.Orientation == goVertical;
  int size = vert ? B - T : Rr - L;
  // Must come before the rounded box, which leaves the corners uncovered; Paint makes this colour
  // transparent.
  if (S.Rounded) Box(C, TColor(0xFF00FF), L, T, Rr, B);
  int p = S.Percentage, l1 = S.Level1Perc, l2 = S.Level2Perc;
  // A full fill with both limits out of reach gives the first level's colours over the whole
  // length, whether stacked or not. The infinite step further down then covers all but the band.
  if (S.Infinite) p = 100, l1 = 101, l2 = 101;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(S.BackgroundColor);
  // Without a border the pen takes the background colour, so the outline disappears into the box.
  C->Pen()->SetColor(S.ShowBorder ? S.BorderColor : S.BackgroundColor);
  if (S.Rounded) C->RoundRect(L, T, Rr, B, 6, 6);
  else C->Rectangle(L, T, Rr, B);
  size -= 2;

  // Relies on Level1Perc not exceeding Level2Perc. With a size of 200, limits of 50 and 70 and 80
  // percent, the segments are 100, 40 and 20 pixels long. Vertical bars stack them upwards from
  // the bottom.
  if (p > 0 && S.Stacked) {
    // Consecutive segments in pairs 0, 1 and 2.
    int m0 = Round(std::min(p, l1) / 100.0 * size);
    int x2 = L + m0, y1 = B - m0 + 1;
    if (vert) Piece(C, S, S.Level0Color, S.Level0ColorTo, L + 1, y1, Rr - 1, B - 2);
    else Piece(C, S, S.Level0Color, S.Level0ColorTo, L + 2, T + 1, x2, B - 1);
    if (p >= l1) {
      int m1 = Round(size * (std::min(p, l2) - l1) / 100.0);
      if (vert) Piece(C, S, S.Level1Color, S.Level1ColorTo, L + 1, y1 - m1, Rr - 1, y1);
      else Piece(C, S, S.Level1Color, S.Level1ColorTo, x2, T + 1, x2 + m1, B - 1);
      x2 += m1, y1 -= m1;
      if (p >= l2) {
        // At 100 percent the last segment takes whatever the others left, so their rounding can't
        // leave a gap at the end.
        int m2 = p == 100 ? Round(size - m0 - m1) : Round(size * (p - l2) / 100.0);
        if (vert) Piece(C, S, S.Level2Color, S.Level2ColorTo, L + 1, y1 - 1 - m2, Rr - 1, y1 - 1);
        else Piece(C, S, S.Level2Color, S.Level2ColorTo, x2, T + 1, x2 + m2, B - 1);
      }
    }
  } else if (p > 0) {
    TColor c, cTo;
    // Unstacked, the whole fill has one colour pair. A limit belongs to the level above it: with
    // limits of 50 and 75, 49 uses the first pair, 50 the second, 75 the third, and the fourth
    // waits for 100.
    if (p < l1) c = S.Level0Color, cTo = S.Level0ColorTo;
    else if (p < l2) c = S.Level1Color, cTo = S.Level1ColorTo;
    else if (p < 100) c = S.Level2Color, cTo = S.Level2ColorTo;
    else c = S.Level3Color, cTo = S.Level3ColorTo;
    if (S.CompletionSmooth) {
      int m = Round(p / 100.0 * size);
      if (vert) Piece(C, S, c, cTo, L + 2, B - m, Rr - 2, B - 2);
      else Piece(C, S, c, cTo, L + 2, T + 2, L + m, B - 2);
    } else {
      int g = Round(double(p * size) / 100.0);
      // Too short for a full block and its gap, so it is drawn as one piece; below 2 nothing is
      // drawn.
      if (g >= 2 && g <= 9) {
        if (vert) Piece(C, S, c, cTo, L + 2, B - g - 1, Rr - 2, B - 2);
        else Piece(C, S, c, cTo, L + 2, T + 2, L + g + 1, B - 2);
      } else if (g >= 10) {
        // Blocks of 7 pixels, 2 apart, then what is left when it is more than a gap.
        int a = vert ? B - 9 : L + 2, b = vert ? B - 2 : L + 9;
        // For g = 40 and L = 0 there are four blocks, 2-9, 11-18, 20-27 and 29-36, and a remainder
        // of 4. That adds a piece from 38 to 41, which ends at g + 1 like the short case above.
        for (int k = 0; k < g / 9; ++k) {
          if (k > 0) {
            if (vert) b = a - 2, a = b - 7;
            else a = b + 2, b = a + 7;
          }
          if (vert) Piece(C, S, c, cTo, L + 2, a, Rr - 2, b);
          else Piece(C, S, c, cTo, a, T + 2, b, B - 2);
        }
        int r = g % 9;
        if (r > 2) {
          if (vert) {
            b = a - 2;
            // Keeps the last piece from running over the top border.
            a = std::max(b - (r - 1), T + 2);
            Piece(C, S, c, cTo, L + 2, a, Rr - 2, b);
          } else {
            a = b + 2;
            b = a + r - 1;
            Piece(C, S, c, cTo, a, T + 2, b, B - 2);
          }
        }
      }
    }
  }

  if (S.Infinite) {
    // Only the fill between l - 10 and l + 12 stays.
    int d = (vert ? B - T : Rr - L) - 4;
    // The position, 0 to 100, is scaled to the length inside the border. At 128 pixels wide,
    // position 50 gives 62, so the band runs from 52 to 74. The limits below stop either cover at
    // the border when the band is near an end.
    int l = d > 0 ? Round(S.InfinitePos / 100.0 * d) : 0;
    if (vert) {
      Box(C, S.BackgroundColor, L + 2, T + 2, Rr - 2, std::max(T + 2, T + l - 10));
      Box(C, S.BackgroundColor, L + 2, std::min(B - 2, T + l + 12), Rr - 2, B - 2);
    } else {
      Box(C, S.BackgroundColor, L + 2, T + 1, std::max(L + 2, L + l - 10), B - 1);
      Box(C, S.BackgroundColor, std::min(Rr - 2, L + l + 12), T + 2, Rr - 2, B - 2);
    }
  }

  if (S.ShowPosition) {
    // The text would otherwise blot out the bar behind it.
    C->Brush()->SetStyle(bsClear);
    if (S.Font) C->Font()->Assign(S.Font);
    AnsiString text = GaugeText(S);
    if (vert) {
      TFont turned;
      turned.Assign(C->Font());
      // Tenths of a degree, so the text runs upwards and its origin is its lower end. In a bar 20
      // by 100, a text measuring 40 by 12 starts at x = 4, y = 70 and ends at y = 30, centred both
      // ways.
      turned.SetOrientation(900);
      C->Font()->Assign(&turned);
      TSize e = C->TextExtent(text);
      C->TextOut(L + (Rr - L) / 2 - e.cy / 2, T + (B - T) / 2 + e.cx / 2, text);
    } else {
      TSize e = C->TextExtent(text);
      C->TextOut(L + (Rr - L) / 2 - e.cx / 2, T + (B - T) / 2 - e.cy / 2, text);
    }
  }
}

}  // namespace advprogress

using namespace advprogress;

TAdvProgressBar::TAdvProgressBar(TComponent* AOwner) : TGraphicControl(AOwner), FTimer(std::make_unique<TTimer>(nullptr)) {
  FWidth = 128;
  FHeight = 18;
  FParentFont = false;
  Font()->SetName("Verdana");
  Font()->SetSize(10);
  // Off until UpdateTimer finds both flags set.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(Cardinal(FInfiniteInterval));
  FTimer->OnTimer = [this](TObject*) { AnimationTick(); };
}

// The handler holds a plain pointer to this object, so it is taken away before the members are
// destroyed.
TAdvProgressBar::~TAdvProgressBar() { FTimer->OnTimer = nullptr; }

AnsiString TAdvProgressBar::GetVersion() const { return VersionText(DWORD(GetVersionNr())); }

void TAdvProgressBar::SetPosition(int Value) {
  int v = Value;
  if (Value < FMin) v = FMin;
  else if (Value > FMax) v = FMax;
  // Compared after clamping, so repeated values beyond the range cause no repaint.
  if (v == FPosition) return;
  FPosition = v;
  Invalidate();
}

void TAdvProgressBar::SetMin(int Value) {
  if (FMin == Value) return;
  FMin = Value;
  // Reading a form sets the range before the position; only then is the position brought inside.
  if (!ComponentState().Contains(csLoading) && FPosition < FMin) FPosition = FMin;
  Invalidate();
}

void TAdvProgressBar::SetMax(int Value) {
  if (FMax == Value) return;
  FMax = Value;
  // The counterpart of SetMin: outside loading, a lowered maximum pulls the position down with it.
  if (!ComponentState().Contains(csLoading) && FPosition > FMax) FPosition = FMax;
  Invalidate();
}

int TAdvProgressBar::Percentage() const {
  // An empty range counts as 0 instead of dividing by zero. Otherwise 30 in a range of 20 to 60
  // gives 25; the result stays within 0 to 100 as long as the position is inside the range.
  if (FMax == FMin) return 0;
  return int(std::nearbyint(double(FPosition - FMin) / double(FMax - FMin) * 100.0));
}

// For properties that need no more than a repaint. Values are stored unchecked, and setting the
// same one again repaints too. Setters that also limit the position or steer the timer are written
// out by hand.
#define RK4T_PROGRESS_SETTER(Type, Name)            \
  void TAdvProgressBar::Set##Name(Type Value) {     \
    F##Name = Value;                                \
    Invalidate();                                      \
  }
RK4T_PROGRESS_SETTER(TColor, Level0Color)
RK4T_PROGRESS_SETTER(TColor, Level0ColorTo)
RK4T_PROGRESS_SETTER(TColor, Level1Color)
RK4T_PROGRESS_SETTER(TColor, Level1ColorTo)
RK4T_PROGRESS_SETTER(TColor, Level2Color)
RK4T_PROGRESS_SETTER(TColor, Level2ColorTo)
RK4T_PROGRESS_SETTER(TColor, Level3Color)
RK4T_PROGRESS_SETTER(TColor, Level3ColorTo)
RK4T_PROGRESS_SETTER(int, Level1Perc)
RK4T_PROGRESS_SETTER(int, Level2Perc)
RK4T_PROGRESS_SETTER(TColor, BorderColor)
RK4T_PROGRESS_SETTER(bool, ShowBorder)
RK4T_PROGRESS_SETTER(TColor, BackgroundColor)
RK4T_PROGRESS_SETTER(bool, Stacked)
RK4T_PROGRESS_SETTER(bool, CompletionSmooth)
RK4T_PROGRESS_SETTER(bool, ShowGradient)
RK4T_PROGRESS_SETTER(int, Steps)
RK4T_PROGRESS_SETTER(bool, ShowPosition)
RK4T_PROGRESS_SETTER(bool, ShowPercentage)
RK4T_PROGRESS_SETTER(AnsiString, Format)
RK4T_PROGRESS_SETTER(TGaugeOrientation, Orientation)
RK4T_PROGRESS_SETTER(bool, Rounded)
#undef RK4T_PROGRESS_SETTER

void TAdvProgressBar::SetInfinite(bool Value) {
  FInfinite = Value;
  // Restarts the band but keeps its direction: if it was on its way down, the first tick stays at
  // 0 and turns it upwards.
  if (Value) FInfinitePos = 0;
  UpdateTimer();
  Invalidate();
}

void TAdvProgressBar::SetAnimated(bool Value) {
  FAnimated = Value;
  UpdateTimer();
  Invalidate();
}

void TAdvProgressBar::SetInfiniteInterval(int Value) {
  FInfiniteInterval = Value;
  // A negative value would become huge as a Cardinal, so the timer gets 0 instead; the field keeps
  // what was given.
  FTimer->SetInterval(Cardinal(std::max(Value, 0)));
}

// Both setters come through here, so the order in which they are called doesn't matter. An
// infinite bar that isn't animated shows a band standing still.
void TAdvProgressBar::UpdateTimer() { FTimer->SetEnabled(FInfinite && FAnimated); }

void TAdvProgressBar::AnimationTick() {
  // Moves by 4 and turns at the ends, 25 ticks each way. The limits keep the position within the 0
  // to 100 that DrawGauge scales.
  if (FInfiniteUp) {
    FInfinitePos += 4;
    if (FInfinitePos >= 100) FInfinitePos = 100, FInfiniteUp = false;
  } else {
    FInfinitePos -= 4;
    if (FInfinitePos <= 0) FInfinitePos = 0, FInfiniteUp = true;
  }
  Invalidate();
}

TGaugeSettings TAdvProgressBar::Settings() const {
  TGaugeSettings s;
  s.Level0Color = FLevel0Color, s.Level0ColorTo = FLevel0ColorTo;
  s.Level1Color = FLevel1Color, s.Level1ColorTo = FLevel1ColorTo;
  s.Level2Color = FLevel2Color, s.Level2ColorTo = FLevel2ColorTo;
  s.Level3Color = FLevel3Color, s.Level3ColorTo = FLevel3ColorTo;
  s.Level1Perc = FLevel1Perc, s.Level2Perc = FLevel2Perc;
  s.BorderColor = FBorderColor, s.ShowBorder = FShowBorder, s.Stacked = FStacked;
  s.ShowPercentage = FShowPercentage, s.ShowPosition = FShowPosition;
  // Only the pointer is passed on, so the record must not outlive the control's font; Paint uses
  // it up at once.
  s.Font = Font();
  s.CompletionSmooth = FCompletionSmooth, s.ShowGradient = FShowGradient, s.Steps = FSteps;
  s.Percentage = Percentage(), s.Position = FPosition, s.Max = FMax;
  s.BackgroundColor = FBackgroundColor, s.Orientation = FOrientation, s.Rounded = FRounded;
  s.Format = FFormat, s.Infinite = FInfinite, s.InfinitePos = FInfinitePos;
  return s;
}

void TAdvProgressBar::Paint() {
  if (!Visible() || !Parent() || Width() <= 0 || Height() <= 0) return;
  TGaugeSettings s = Settings();
  TBitmap bmp;
  bmp.SetSize(Width(), Height());
  // Drawing off-screen first means the layers don't flicker one after another, and it gives the
  // rounded bar a bitmap that can be made transparent.
  DrawGauge(bmp.Canvas(), TRect(0, 0, Width(), Height()), s);
  if (FRounded) {
    // The magenta corners (the bottom-left pixel's colour) let the parent show through.
    bmp.SetTransparentMode(tmAuto);
    bmp.SetTransparent(true);
  }
  Canvas()->Draw(0, 0, &bmp);
}

void TAdvProgressBar::Dispatch(TMessage& Message) {
  // A font change doesn't pass through the setters above, so the repaint is asked for here; the
  // message still goes on to the base class.
  if (Message.Msg == CM_FONTCHANGED) Invalidate();
  TGraphicControl::Dispatch(Message);
}

RK4T_PUBLISHED(TAdvProgressBar)

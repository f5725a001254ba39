/*
 * Paints a percentage gauge onto a canvas in layers, each over the one before. DrawGauge first
 * copies the pixels under the gauge into a bitmap, then draws background and border, then the bar
 * as one piece or as stacked bands, and the text last. Without smooth completion, DivideInSegment
 * cuts gaps into the finished bar, either with the canvas's current brush or from the copied
 * pixels, so the brush has to be set to the background just before it runs. Pen, brush and font
 * settings stay changed on the canvas afterwards.
 */
#include "widgets/controls/StatusBarGauge.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/NumConv.h"
#include "widgets/drawing/DrawingRoutines.h"

namespace advofficestatusbar {

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Rnd(double v) { return int(std::nearbyint(v)); }

// With clNone only the style changes and the brush keeps its last colour.
void SetBrush(TCanvas* C, TColor Color) {
  C->Brush()->SetStyle(bsSolid);
  if (Color != clNone) C->Brush()->SetColor(Color);
}

// One piece of the bar: ColorTo at the edges and Color along the middle, or solid Color. Across
// its thickness (top to bottom) unless SideBySide, where the halves are the left and right ones.
void Piece(TCanvas* C, const TGaugeSettings& S, const TRect& B, TColor Color, TColor ColorTo, bool SideBySide = false) {
  if (!S.ShowGradient) {
    DrawRectangle(C, B, Color);
    return;
  }
  TRect a = B, b = B;
  // The halves share one edge, so an odd size leaves no seam: 15 pixels split into 7 and 8.
  if (SideBySide) a.right = b.left = B.left + B.Width() / 2;
  else a.bottom = b.top = B.top + B.Height() / 2;
  ::DrawGradient(C, ColorTo, Color, S.Steps, a, false);
  ::DrawGradient(C, Color, ColorTo, S.Steps, b, false);
}

}  // namespace

void DrawRectangle(TCanvas* Canvas, const TRect& R, TColor Color) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
}

void DivideInSegment(TCanvas* Canvas, const TRect& S, int Value, const TGaugeSettings& Settings, const TRect& G,
                     TBitmap* Background) {
  (void)Value;
  for (int k = 0; k <= S.right / 9; ++k) {
    int left = S.left + 8 + 9 * k;
    // The gap must end before the bar does. For a bar from 2 to 50 the gaps start at 10, 19, 28,
    // 37 and 46; the next, at 55, ends the loop.
    if (left + 2 >= S.right) break;
    TRect gap(left, S.top, left + 2, S.bottom + 1);
    if (Settings.BackgroundColor == clNone) {
      TRect from = gap;
      // The bitmap's origin is the gauge's corner: with G.left 100, a gap at 110 is read from
      // column 10.
      OffsetRect(&from, -G.left, -G.top);
      if (Background) Canvas->CopyRect(gap, Background->Canvas(), from);
    } else {
      Canvas->FillRect(gap);
    }
  }
}

void DrawGauge(TCanvas* Canvas, TRect R, int Value, const TGaugeSettings& S) {
  // R shrinks when there is a border; G keeps the full rectangle for the bitmap offsets and for
  // clipping the text.
  const TRect G = R;
  // What lay under the gauge, for the gaps between blocks.
  auto under = std::make_unique<TBitmap>();
  under->SetSize(std::max(1, R.Width()), std::max(1, R.Height()));
  under->Canvas()->CopyRect(TRect(0, 0, R.Width(), R.Height()), Canvas, R);

  const int w = R.Width();
  const int t = S.ShowPercentage ? Value : -1;
  SetBrush(Canvas, S.BackgroundColor);
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  if (S.ShowBorder) {
    Canvas->Pen()->SetColor(S.BorderColor);
    InflateRect(&R, -1, -1);
  } else if (S.BackgroundColor != clNone) {
    // The outline takes the background colour, so that no frame shows.
    Canvas->Pen()->SetColor(S.BackgroundColor);
  }
  if (S.BackgroundColor != clNone) {
    Canvas->Rectangle(R);
  } else if (S.ShowBorder) {
    // A clear brush draws the frame alone and keeps the pixels inside it.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Rectangle(R);
  }
  // A 100-pixel gauge leaves 98 for the bar, or 96 with a border, which takes one more pixel on
  // both sides.
  const int q = S.ShowBorder ? w - 4 : w - 2;
  // The bar never reaches beyond the gauge; colours and text keep the real value.
  const int v = std::min(Value, 100);

  if (Value > 0) {
    if (S.Stacked) {
      const TColor pairs[3][2] = {{S.Level0Color, S.Level0ColorTo},
                                  {S.Level1Color, S.Level1ColorTo},
                                  {S.Level2Color, S.Level2ColorTo}};
      int x = R.left + 1;
      // Each call moves x on by its length, so the bands must be drawn in level order.
      auto band = [&](int len, int level) {
        TRect b(x, R.top + 1, x + len, R.bottom - 2);
        Piece(Canvas, S, b, pairs[level][0], pairs[level][1]);
        if (!S.CompletionSmooth) {
          b.top += 1;
          b.bottom -= 1;
          SetBrush(Canvas, S.BackgroundColor);
          DivideInSegment(Canvas, b, Value, S, G, under.get());
        }
        x += len;
      };
      const int len0 = v < S.Level1Perc ? Rnd(v / 100.0 * q) : Rnd(S.Level1Perc / 100.0 * q);
      band(len0, 0);
      if (v >= S.Level1Perc) {
        const int len1 = v < S.Level2Perc ? Rnd(q * double(v - S.Level1Perc) / 100.0)
                                          : Rnd(q * double(S.Level2Perc - S.Level1Perc) / 100.0);
        band(len1, 1);
        // With 98 pixels and thresholds 70 and 90 the first bands take 69 and 20. Rounding the
        // last one would give 10, one too many; the remainder is 9.
        if (v >= S.Level2Perc) band(v == 100 ? q - len0 - len1 : Rnd(q * double(v - S.Level2Perc) / 100.0), 2);
      }
    } else {
      TColor c, cTo;
      if (Value < S.Level1Perc) c = S.Level0Color, cTo = S.Level0ColorTo;
      else if (Value < S.Level2Perc) c = S.Level1Color, cTo = S.Level1ColorTo;
      else if (Value > 99) c = S.Level3Color, cTo = S.Level3ColorTo;
      else c = S.Level2Color, cTo = S.Level2ColorTo;
      if (S.CompletionSmooth) {
        TRect b(R.left + 1, R.top + 1, R.left + 1 + Rnd(v / 100.0 * q), R.bottom - 2);
        Piece(Canvas, S, b, c, cTo, S.Orientation == goVertical);
      } else {
        SetBrush(Canvas, S.BackgroundColor);
        TRect b(R.left + 2, R.top + 2, R.left + Rnd(double(v) * q / 100.0), R.bottom - 3);
        Piece(Canvas, S, b, c, cTo);
        // Drawing the piece can leave a bar colour in the brush, and the gaps are filled with
        // whatever is set.
        SetBrush(Canvas, S.BackgroundColor);
        DivideInSegment(Canvas, b, Value, S, G, under.get());
      }
    }
  }

  AnsiString text;
  if (t == -1) text = S.Text;
  else if (S.Orientation == goVertical || S.ShowAsPercent) text = IntToStr(t) + "%";
  else text = S.Prefix + IntToStr(S.Position) + S.Suffix;
  if (text.empty()) return;
  Canvas->Brush()->SetStyle(bsClear);
  if (S.Font) {
    Canvas->Font()->SetName(S.Font->GetName());
    Canvas->Font()->SetSize(S.Font->GetSize());
    Canvas->Font()->SetColor(S.Font->GetColor());
    Canvas->Font()->SetStyle(S.Font->GetStyle());
  }
  const TSize ext = Canvas->TextExtent(text);
  // A text wider than a narrow gauge ("100%" in 20 pixels) stays within the gauge and is cut at its
  // end: it starts at the gauge's start instead of being centred out of both sides.
  if (S.Orientation == goHorizontal) {
    const int x = ext.cx > G.Width() ? G.left : R.left + R.Width() / 2 - ext.cx / 2;
    Canvas->TextRect(G, x, R.top + R.Height() / 2 - ext.cy / 2, text);
    return;
  }
  auto upright = std::make_unique<TFont>();
  upright->Assign(Canvas->Font());
  Canvas->Font()->SetOrientation(900);
  // Upward text starts at its lower end: 30 pixels of text in a gauge from 0 to 100 start at 65
  // and end at 35.
  const int y = ext.cx > G.Height() ? G.bottom : R.top + R.Height() / 2 + ext.cx / 2;
  Canvas->TextRect(G, R.left + R.Width() / 2 - ext.cy / 2, y, text);
  Canvas->Font()->Assign(upright.get());
}

}  // namespace advofficestatusbar

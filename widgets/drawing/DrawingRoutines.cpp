// The grid's drawing routines on a caller's canvas.
#include "widgets/drawing/DrawingRoutines.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/forms/StdEdits.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Resources.h"
#include "platform/winsys/WinSys.h"
#include "widgets/drawing/AdvXPVS.h"

namespace {

// To the nearest integer, halves to the even one (the default rounding mode); values no canvas
// could hold (a NaN progress value) are held to a range that converts safely.
int Rnd(double v) {
  // A NaN passes through std::clamp unchanged, because every comparison with it is false, and
  // converting it to int is undefined, so it is caught first and counts as 0.
  if (std::isnan(v)) return 0;
  // The clamp comes before the conversion because a double beyond the range of int has no defined
  // int value. 2.5 gives 2 and 3.5 gives 4.
  return int(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}
int Half(int n) { return n / 2; }

// Pen and brush get the same colour so that a Rectangle drawn next has no visible outline and
// reads as one solid block.
void PenAndBrush(TCanvas* c, TColor color) {
  c->Pen()->SetColor(color);
  c->Brush()->SetColor(color);
}

// Red sits in the low byte: (255, 128, 0) gives 0x0080FF. Components are not limited here, so one
// outside 0..255 would spill into its neighbour; callers must pass values in range.
TColor Rgb(int r, int g, int b) { return TColor(r + g * 256 + b * 65536); }

// Whether a rectangle in the canvas's pen and brush of one colour is exactly a fill of its box: a
// thin solid pen, a brush that the colour makes solid, drawn unscaled (a scaled pen is wider).
bool PlainFills(TCanvas* c) {
  const TPen* pen = c->Pen();
  const TBrush* brush = c->Brush();
  if ((pen->GetStyle() != psSolid && pen->GetStyle() != psInsideFrame) || pen->GetWidth() > 1) return false;
  if ((brush->GetStyle() != bsSolid && brush->GetStyle() != bsClear) || brush->GetBitmap()) return false;
  HDC dc = c->Handle();
  XFORM xf{};
  // Only scale and rotation matter: a world transform that merely shifts the origin still maps one
  // unit to one pixel. If no transform can be read, the mapping mode alone decides.
  return GetMapMode(dc) == MM_TEXT && (!GetWorldTransform(dc, &xf) || (xf.eM11 == 1 && xf.eM22 == 1 && xf.eM12 == 0 && xf.eM21 == 0));
}

}  // namespace

// Band i takes the start colour plus i steps, worked out from the start each time so that rounding
// errors do not add up. From red 0 to 255 in 16 steps a step is 15.9375, and the last band gets 15
// of them, 239.
void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal) {
  if (ToColor == clNone) {
    PenAndBrush(Canvas, TColor(ColorToRGB(FromColor)));
    Canvas->Rectangle(R);
    return;
  }
  // Steps of 0 or less would divide by zero or draw no band: one band then.
  Steps = std::clamp(Steps, 1, 65536);
  COLORREF from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  double dr = (int(GetRValue(to)) - int(GetRValue(from))) / double(Steps);
  double dg = (int(GetGValue(to)) - int(GetGValue(from))) / double(Steps);
  double db = (int(GetBValue(to)) - int(GetBValue(from))) / double(Steps);
  // The band size stays fractional and only positions are rounded. For 100 pixels in 16 steps it
  // is 6.25: bands start at 0, 6, 12, 19 and so on and are drawn 7 wide, so the extra pixel covers
  // the places where two starts lie 7 apart.
  double band = (Horizontal ? R.right - R.left : R.bottom - R.top) / double(Steps);
  // Bands thinner than a pixel land on the rectangle of the next band, which paints over them: with
  // the copy mode they are left out, so a 128-step gradient over 19 pixels costs 19 bands, not 128.
  const bool overwrites = Canvas->Pen()->GetMode() == pmCopy;
  const bool fills = overwrites && PlainFills(Canvas);
  HDC dc = fills ? Canvas->Handle() : nullptr;
  const COLORREF bk = fills ? GetBkColor(dc) : 0;
  // The fast path draws on the device context directly, past the canvas's own methods, so the
  // change events are raised by hand, once before and once after the whole gradient.
  if (fills && Canvas->OnChanging) Canvas->OnChanging(Canvas);
  TColor last = clNone;
  int next = 0;
  for (int i = 0; i < Steps; ++i) {
    const int p = next;
    if (i + 1 < Steps) next = Rnd((i + 1) * band);
    // With 19 pixels and 128 steps, bands 0 to 2 start at pixel 0 and so does band 3, so only band
    // 3 is painted there. The last band is exempt, which guarantees that the gradient ends in its
    // final colour and that last is set.
    if (overwrites && i + 1 < Steps && next == p) continue;
    last = Rgb(GetRValue(from) + Rnd(i * dr), GetGValue(from) + Rnd(i * dg), GetBValue(from) + Rnd(i * db));
    const TRect b = Horizontal ? TRect(R.left + p, R.top, R.left + p + Rnd(band) + 1, R.bottom)
                               : TRect(R.left, R.top + p, R.right, R.top + p + Rnd(band) + 1);
    if (fills) {
      SetBkColor(dc, COLORREF(last));
      // With no text and ETO_OPAQUE this call only fills the box with the background colour. That
      // is why the background colour is set for each band and put back after the loop.
      ExtTextOut(dc, 0, 0, ETO_OPAQUE, &b, nullptr, 0, nullptr);
      continue;
    }
    PenAndBrush(Canvas, last);
    Canvas->Rectangle(b);
  }
  if (fills) {
    // Pen and brush end as the last band left them.
    SetBkColor(dc, bk);
    if (last != clNone) PenAndBrush(Canvas, last);
    if (Canvas->OnChange) Canvas->OnChange(Canvas);
  }
}

// Each component moves in proportion: from 0 to 200 with Min 0, Max 100 and Pos 25 it becomes 50.
// Pos is not limited, so a caller must keep it within the span or the components leave 0..255.
TColor GradientAt(TColor FromColor, TColor ToColor, int Min, int Max, int Pos) {
  // The start colour goes back as given here, so a system colour stays unresolved, unlike in the
  // answers below.
  if (ToColor == clNone) return FromColor;
  COLORREF from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  if (Max == Min) return TColor(from);
  auto at = [&](int f, int t) { return f + Rnd(double(t - f) / (Max - Min) * Pos); };
  return Rgb(at(GetRValue(from), GetRValue(to)), at(GetGValue(from), GetGValue(to)), at(GetBValue(from), GetBValue(to)));
}

// The colour is resolved before it is split because a system colour's code does not hold its
// components. Halving truncates: 255 gives 127.
TColor DarkenColor(TColor Color) {
  COLORREF c = ColorToRGB(Color);
  return Rgb(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2);
}

// The fill comes first and the border is laid over it, so the border survives. The last argument
// of DrawGradient names the direction in which the colour runs, hence the negated Vertical: a
// vertical gradient is a stack of horizontal bands.
void DrawVistaGradient(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor MirrorColor,
                       TColor MirrorColorTo, bool Vertical, TColor BorderColor, bool SideLines, bool Fill) {
  TRect r = R;
  if (Fill && Color != clNone) {
    if (MirrorColor != clNone) {
      TRect first = r, second = r;
      // Both halves share one coordinate, so no gap can open between them. A height of 21 gives 10
      // rows to the first and 11 to the second.
      if (Vertical) first.bottom = second.top = r.top + Half(r.Height());
      else first.right = second.left = r.left + Half(r.Width());
      DrawGradient(Canvas, Color, ColorTo, 128, first, !Vertical);
      DrawGradient(Canvas, MirrorColor, MirrorColorTo, 128, second, !Vertical);
    } else if (ColorTo == clNone) {
      PenAndBrush(Canvas, Color);
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Pen()->SetWidth(1);
      Canvas->Pen()->SetStyle(psSolid);
      // Only the flat fill is a row taller. The change stays in r, so a border drawn below follows
      // the taller box; the caller's R is untouched.
      r.bottom += 1;
      Canvas->FillRect(r);
    } else {
      DrawGradient(Canvas, Color, ColorTo, 128, r, !Vertical);
    }
  }
  if (BorderColor == clNone) return;
  if (SideLines) {
    Canvas->Pen()->SetColor(BorderColor);
    Canvas->MoveTo(r.left, r.top);
    Canvas->LineTo(r.left, r.bottom);
    // The right edge of a rectangle is exclusive, so the last column inside it is right - 1.
    Canvas->MoveTo(r.right - 1, r.top);
    Canvas->LineTo(r.right - 1, r.bottom);
  } else {
    Canvas->Brush()->SetColor(BorderColor);
    Canvas->FrameRect(r);
  }
}

// ---- gauge ----

namespace {

// One part of a gauge: two mirrored gradients with the main colour along the middle, or flat.
void GaugePart(TCanvas* c, const TGaugeSettings& s, const TRect& part, TColor main, TColor to) {
  // Without gradients only the main colour counts, and the second colour of the level is ignored.
  if (!s.ShowGradient) {
    c->Brush()->SetColor(main);
    c->FillRect(part);
    return;
  }
  bool vertical = s.Orientation == goVertical;
  TRect a = part, b = part;
  // A vertical gauge is split into left and right halves, a horizontal one into upper and lower,
  // so the colours always run across the bar and not along it. The first half runs towards the
  // main colour and the second away from it.
  if (vertical) a.right = b.left = part.left + Half(part.Width());
  else a.bottom = b.top = part.top + Half(part.Height());
  DrawGradient(c, to, main, s.Steps, a, vertical);
  DrawGradient(c, main, to, s.Steps, b, vertical);
}

// The level indexes the table unchecked and must be 0 to 3.
void GaugeColors(const TGaugeSettings& s, int level, TColor& main, TColor& to) {
  const TColor pairs[4][2] = {{s.Level0Color, s.Level0ColorTo},
                              {s.Level1Color, s.Level1ColorTo},
                              {s.Level2Color, s.Level2ColorTo},
                              {s.Level3Color, s.Level3ColorTo}};
  main = pairs[level][0];
  to = pairs[level][1];
}

}  // namespace

TRect MirrorInside(const TRect& R, const TRect& Outer) {
  // Left and right swap roles in a reflection, which keeps left below right in the result: 10..30
  // inside 0..100 becomes 70..90.
  return TRect(Outer.left + Outer.right - R.right, R.top, Outer.left + Outer.right - R.left, R.bottom);
}

void DrawMirrored(TCanvas* Canvas, const TRect& R, const std::function<void(TCanvas*, const TRect&)>& Paint) {
  const int w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return;
  TBitmap copy;
  copy.SetSize(w, h);
  TCanvas* c = copy.Canvas();
  // A target whose left is w and right is 0 flips the picture during the copy. The copy back flips
  // it again, so the background that Paint leaves alone ends as it was.
  c->CopyRect(TRect(w, 0, 0, h), Canvas, R);
  // Paint works with copies of the caller's tools, so whatever it sets on them does not reach the
  // caller's canvas.
  c->Pen()->Assign(Canvas->Pen());
  c->Brush()->Assign(Canvas->Brush());
  c->Font()->Assign(Canvas->Font());
  Paint(c, TRect(0, 0, w, h));
  Canvas->CopyRect(R, c, TRect(w, 0, 0, h));
}

// Value is a percentage and is not limited here: 0 or less draws no bar, and more than 100 would
// run past the frame. The order is background, bar, text, then the outline once more.
void DrawGauge(TCanvas* Canvas, const TRect& R, int Value, const TGaugeSettings& S) {
  const bool horizontal = S.Orientation == goHorizontal;
  // Parts are laid out from the left and placed mirrored for right-to-left reading.
  auto put = [&](TRect part, TColor main, TColor to) {
    if (horizontal && S.RightToLeft) part = MirrorInside(part, R);
    GaugePart(Canvas, S, part, main, to);
  };
  const TColor outline = S.ShowBorder ? S.BorderColor : S.BackgroundColor;
  Canvas->Brush()->SetColor(S.BackgroundColor);
  Canvas->Pen()->SetColor(outline);
  Canvas->Rectangle(R);
  // The usable length leaves out one pixel of outline at each end.
  const int L = (horizontal ? R.right - R.left : R.bottom - R.top) - 2;
  TColor main, to;
  // A part of the given length that follows `after` (horizontal: to its right; vertical: above it,
  // `gap` pixels higher).
  auto along = [&](const TRect& after, int length, int gap) {
    return horizontal ? TRect(after.right, R.top + 1, after.right + length, R.bottom - 1)
                      : TRect(R.left + 1, after.top - gap - length, R.right - 1, after.top - gap);
  };
  if (Value > 0 && S.Stacked) {
    // Each stacked part covers only its own share of the percentage. With limits 70 and 90, a
    // length of 200 and a Value of 95, the three parts are 140, 40 and 10 pixels long.
    int len1 = Rnd(std::min(Value, S.Level1Perc) / 100.0 * L);
    TRect p1 = horizontal ? TRect(R.left + 1, R.top + 1, R.left + 1 + len1, R.bottom - 1)
                          : TRect(R.left + 1, R.bottom - len1, R.right - 1, R.bottom - 1);
    GaugeColors(S, 0, main, to);
    put(p1, main, to);
    if (Value >= S.Level1Perc) {
      int len2 = Rnd(L * (std::min(Value, S.Level2Perc) - S.Level1Perc) / 100.0);
      TRect p2 = along(p1, len2, 0);
      GaugeColors(S, 1, main, to);
      put(p2, main, to);
      if (Value >= S.Level2Perc) {
        // At 100 the last part takes whatever is left, so that rounding cannot leave a gap. For a
        // length of 52 the parts would round to 36, 10 and 5, one pixel short; the remainder gives
        // 6.
        int len3 = Value == 100 ? L - len1 - len2 : Rnd(L * (Value - S.Level2Perc) / 100.0);
        GaugeColors(S, 3, main, to);
        put(along(p2, len3, 1), main, to);
      }
    }
  } else if (Value > 0) {
    // The whole bar takes one level's colours, and a limit belongs to the level above it: with 70
    // and 90, a Value of 70 is level 1, 90 is level 2 and 100 is level 3.
    GaugeColors(S, Value < S.Level1Perc ? 0 : Value < S.Level2Perc ? 1 : Value < 100 ? 2 : 3, main, to);
    if (S.CompletionSmooth) {
      int h = Rnd(Value / 100.0 * L);
      put(horizontal ? TRect(R.left + 1, R.top + 1, R.left + 1 + h, R.bottom - 1)
                     : TRect(R.left + 1, R.bottom - 1 - h, R.right - 1, R.bottom - 1),
          main, to);
    } else {
      // Blocks of 7 pixels with gaps of 2, inset 2 on every side.
      int n = Rnd(double(Value) * L / 100.0);
      auto block = [&](int offset, int length) {
        TRect b = horizontal ? TRect(R.left + 2 + offset, R.top + 2, R.left + 2 + offset + length, R.bottom - 2)
                             : TRect(R.left + 2, R.bottom - 2 - offset - length, R.right - 2, R.bottom - 2 - offset);
        put(b, main, to);
      };
      if (n >= 2 && n <= 9) {
        block(0, n - 1);
      } else if (n > 9) {
        // A filled length of 50 gives five full blocks at offsets 0, 9, 18, 27 and 36, then a
        // remainder of 5 that draws a block of 4 at offset 45. A remainder of 1 or 2 draws
        // nothing.
        for (int k = 0; k < n / 9; ++k) block(9 * k, 7);
        if (n % 9 > 2) block(9 * (n / 9), n % 9 - 1);
        Canvas->Brush()->SetStyle(bsClear);
      }
    }
  }
  if (S.ShowPercentage) {
    AnsiString text = IntToStr(Value) + "%";
    // A clear brush lets the bar show behind the percentage instead of a filled text box.
    Canvas->Brush()->SetStyle(bsClear);
    if (S.Font) {
      Canvas->Font()->SetName(S.Font->GetName());
      Canvas->Font()->SetSize(S.Font->GetSize());
      Canvas->Font()->SetColor(S.Font->GetColor());
      Canvas->Font()->SetStyle(S.Font->GetStyle());
    }
    TSize size = Canvas->TextExtent(text);
    if (horizontal) {
      Canvas->TextOut(R.left + Half(R.Width()) - Half(size.cx), R.top + Half(R.Height()) - Half(size.cy), text);
    } else {
      // Reading upwards: the font turned by 90 degrees.
      TFont rotated;
      rotated.AssignExact(Canvas->Font());
      rotated.SetOrientation(900);
      Canvas->Font()->Assign(&rotated);
      // The size was measured before the font was turned, so its height now counts across and its
      // width upwards. The text climbs from its starting point, which therefore lies half a text
      // width below the middle.
      Canvas->TextOut(R.left + Half(R.Width()) - Half(size.cy), R.top + Half(R.Height()) + Half(size.cx), text);
    }
  }
  Canvas->Pen()->SetColor(outline);
  Canvas->Brush()->SetStyle(bsClear);
  // Drawn again with a clear brush, so that the outline lies over anything the bar or the text
  // painted on it while the inside stays.
  Canvas->Rectangle(R);
}

// ---- progress and range ----

void DrawProgressLin(TCanvas* Canvas, const TRect& R, TColor Color, TColor TextColor, TColor ColorTo,
                     TColor TextColorTo, double Value, int MarginX, int MarginY, int Min, int Max,
                     const AnsiString& Format, TColor BorderColor, bool Print, bool RightToLeft) {
  // The brush colour found on entry is kept because it colours the outermost frame at the end.
  const TColor back = Canvas->Brush()->GetColor();
  PenAndBrush(Canvas, Color);
  Canvas->Font()->SetColor(TextColor);
  const int v = Rnd(Value);
  AnsiString text;
  int p;
  if (Format.empty()) {
    text = IntToStr(v) + "%";
    // Without a format the value already is the percentage. With one it is scaled by Max: 50 with
    // Min 0 and Max 200 gives 25.
    p = v;
  } else {
    text = ::Format(Format, {v});
    // A maximum of 0 would divide by zero: nothing counts as done then.
    p = Max != 0 ? Rnd((v - Min) * 100.0 / Max) : Min;
  }
  if (p > Max) p = Max;
  if (p < Min) p = Min;
  TRect r(R.left + MarginX, R.top + MarginY, R.right - MarginX, R.bottom - MarginY);
  const int length = Rnd(double(r.right - r.left) * p / 100.0);
  const TSize size = Canvas->TextExtent(text);
  const int x = r.left + Half(r.right - r.left - size.cx);
  // For Print the height counts the other way, which fits a y axis that runs upwards: top -10,
  // bottom -50 and a text 20 high give -10 + Half(-20), that is -20, and the text ends at -40,
  // centred.
  const int y = r.top + Half(r.bottom - r.top - (Print ? -1 : 1) * size.cy);
  const TRect done = RightToLeft ? TRect(r.right - length, r.top, r.right, r.bottom)
                                 : TRect(r.left, r.top, r.left + length, r.bottom);
  const TRect rest = RightToLeft ? TRect(r.left, r.top, done.left, r.bottom) : TRect(done.right, r.top, r.right, r.bottom);
  // The same text is drawn twice at the same place, each time clipped to one part of the bar, so a
  // character that straddles the boundary changes colour exactly there.
  Canvas->TextRect(done, x, y, text);
  PenAndBrush(Canvas, ColorTo);
  Canvas->Font()->SetColor(TextColorTo);
  Canvas->TextRect(rest, x, y, text);
  Canvas->Brush()->SetColor(BorderColor);
  Canvas->Pen()->SetColor(back);
  // The frames lie one and two pixels outside the bar, so margins of at least 2 are needed to keep
  // them inside R.
  InflateRect(&r, 1, 1);
  if (BorderColor != clNone) Canvas->FrameRect(r);
  Canvas->Brush()->SetColor(back);
  InflateRect(&r, 1, 1);
  Canvas->FrameRect(r);
}

void DrawProgressPie(TCanvas* Canvas, const TRect& R, TColor Color, int Position, bool Print) {
  const TColor grey = TColor(0x808080);
  Canvas->Pen()->SetColor(grey);
  Canvas->Pen()->SetWidth(1);
  Canvas->Ellipse(R);
  const int cx = R.left + Half(R.right - R.left), cy = R.top + Half(R.bottom - R.top);
  // The angle runs clockwise from twelve o'clock. Position 25 gives a quarter turn, with sine 1
  // and cosine 0, so the second radius ends at the right edge.
  const double a = Position / 100.0 * 2 * M_PI;
  Canvas->MoveTo(cx, R.top);
  Canvas->LineTo(cx, cy);
  Canvas->LineTo(cx + Rnd((R.right - R.left + 1) * 0.5 * std::sin(a)),
                 cy - Rnd((R.bottom - R.top + 1) * 0.5 * std::cos(a)));
  Canvas->Brush()->SetColor(Color);
  // The fill starts just right of the vertical radius near the top and spreads until it meets
  // grey. Ellipse and both radii must therefore be drawn in exactly the colour passed here.
  Canvas->FloodFill(cx + 2, Print ? R.top - 2 : R.top + 2, grey, fsBorder);
}

void DrawRangeIndicator(TCanvas* Canvas, const TRect& R, int Value, int Range, bool ShowValue, TColor NegColor,
                        TColor PosColor) {
  TRect r(R.left + 2, R.top + 2, R.right - 2, R.bottom - 2);
  const int h = Half(r.right - r.left);
  if (Range > 0) {
    // The limited value is also the one shown as text, so a Value of 80 with a Range of 50 reads
    // 50.
    Value = std::clamp(Value, -Range, Range);
    // The bar grows from the middle, and w carries the sign. With a half width of 50, a Value of
    // -30 and a Range of 60, w is -25 and the bar covers the 25 pixels left of the middle.
    const int w = Rnd(double(Value) * h / Range);
    if (Value < 0) {
      PenAndBrush(Canvas, NegColor);
      Canvas->Rectangle(r.left + h + w, r.top, r.left + h, r.bottom);
    } else {
      PenAndBrush(Canvas, PosColor);
      Canvas->Rectangle(r.left + h, r.top, r.left + h + w, r.bottom);
    }
  }
  if (ShowValue) {
    SetBkMode(Canvas->Handle(), TRANSPARENT);
    RECT tr = r;
    AnsiString text = IntToStr(Value);
    DrawText(Canvas->Handle(), text.c_str(), int(text.size()), &tr, DT_SINGLELINE | DT_CENTER);
  }
}

// ---- error lines ----

void DrawErrorLines(TWinControl* Parent, TCanvas* Canvas, const AnsiString& Text, const TRect& R, int YOffset,
                    int ErrPos, int ErrLen) {
  if (!Parent || !Canvas) return;
  const int len = int(Text.size());
  TPoint p1, p2;
  {
    // The text laid out by a hidden edit control of R's size.
    auto edit = std::make_unique<TEdit>(Parent);
    edit->SetVisible(false);
    // The edit needs a parent before its window handle is asked for, since a child window cannot
    // be created without one.
    edit->SetParent(Parent);
    edit->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    edit->SetText(Text);
    HWND h = edit->Handle();
    // The edit answers -1 behind its last character; the caret place there is the end of the text.
    auto pos = [&](int index) {
      // The limit also serves an empty text, for which the code below asks for index -1.
      index = std::clamp(index, 0, len);
      LRESULT res = SendMessage(h, EM_POSFROMCHAR, WPARAM(index), 0);
      if (res == -1) return edit->PosFromChar(index);
      // The answer packs x and y into two 16-bit halves. They are read as signed because a
      // character scrolled out of view has a negative position.
      return TPoint(short(LOWORD(res)), short(HIWORD(res)));
    };
    if (len <= ErrPos) {
      p1 = pos(len);
      p1.x += 4;
    } else {
      p1 = pos(ErrPos);
    }
    // An error that reaches the end of the text has no character behind it to measure, so the line
    // ends 4 pixels past the start of the last one. With 5 characters, ErrPos 3 and ErrLen 4 that
    // is character 4.
    if (len <= ErrPos + ErrLen) {
      p2 = pos(len - 1);
      p2.x += 4;
      p2.y = p1.y;
    } else {
      p2 = pos(ErrPos + ErrLen - 1);
    }
  }
  Canvas->Pen()->SetColor(TColor(0x0000FF));
  Canvas->Pen()->SetWidth(2);
  int x = p1.x, d = 3;
  Canvas->MoveTo(R.left + x, R.top + p1.y + YOffset + 3);
  while (x <= p2.x) {
    // The offset flips between 0 and 3 at every 3 pixels, which makes the zig-zag. It starts at 3
    // to match the point set by MoveTo, so the first stroke goes up.
    d = d == 3 ? 0 : 3;
    Canvas->LineTo(R.left + x + 3, R.top + p2.y + YOffset + d);
    x += 3;
  }
  d = d == 3 ? 0 : 3;
  Canvas->LineTo(R.left + x + 3, R.top + p2.y + YOffset + d);
}

// ---- buttons, triangle, bitmaps ----

void DrawComboButton(TCanvas* Canvas, HWND Handle, const TRect& R, bool Themed, bool) {
  // The button is 16 pixels wide at the right end of R. The unnamed last argument has no effect:
  // the button is drawn in its normal state.
  TRect area(R.right - 16 - 2, R.top + 1, R.right - 2, R.bottom - 1);
  if (Themed) {
    HTHEME theme = AdvXPVS::OpenThemeData(Handle, u"combobox");
    AdvXPVS::DrawThemeBackground(theme, Canvas->Handle(), CP_DROPDOWNBUTTON, CBXS_NORMAL, &area, nullptr);
    AdvXPVS::CloseThemeData(theme);
  } else {
    DrawFrameControl(Canvas->Handle(), &area, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
  }
}

void DrawSpinButtons(TCanvas* Canvas, HWND Handle, const TRect& R, bool Themed, bool) {
  TRect area(R.right - 15 - 1, R.top - 1, R.right - 1, R.bottom - 1);
  if (Themed) {
    HTHEME theme = AdvXPVS::OpenThemeData(Handle, u"spin");
    // The up button takes the upper half and the down button the rest, including the odd row.
    const int middle = area.top + Half(area.Height());
    RECT up(area.left, area.top, area.right, middle), down(area.left, middle, area.right, area.bottom);
    AdvXPVS::DrawThemeBackground(theme, Canvas->Handle(), SPNP_UP, UPS_NORMAL, &up, nullptr);
    AdvXPVS::DrawThemeBackground(theme, Canvas->Handle(), SPNP_DOWN, DNS_NORMAL, &down, nullptr);
    AdvXPVS::CloseThemeData(theme);
  } else {
    DrawFrameControl(Canvas->Handle(), &area, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
  }
}

void DrawTriangle(TCanvas* Canvas, int X, int Y, TColor Color) {
  PenAndBrush(Canvas, Color);
  const TPoint points[3] = {TPoint(X - 3, Y), TPoint(X + 3, Y), TPoint(X, Y + 3)};
  Canvas->Polygon(points, 3);
}

void DrawBitmapTransp(TCanvas* Canvas, TBitmap* Bitmap, TColor BkColor, const TRect& R) {
  // An empty bitmap must be turned away before its corner pixel is read as the key colour.
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  const TColor key = Bitmap->Canvas()->Pixels(0, 0);
  const TRect all(0, 0, Bitmap->Width(), Bitmap->Height());
  TBitmap work;
  work.SetSize(Bitmap->Width(), Bitmap->Height());
  work.Canvas()->Brush()->SetColor(BkColor);
  // The colour is replaced on a work bitmap, so the caller's bitmap stays as it is and the result
  // can be drawn as a plain opaque picture.
  work.Canvas()->BrushCopy(all, Bitmap, all, key);
  Canvas->Draw(R.left, R.top, &work);
}

void DrawBitmapResourceTransp(TCanvas* Canvas, TColor BkColor, const TRect& R, const AnsiString& ResName) {
  TBitmap bitmap;
  // Loading comes before any drawing, so a missing resource raises its exception with the canvas
  // untouched.
  bitmap.LoadFromResourceName(HInstance, ResName);
  DrawBitmapTransp(Canvas, &bitmap, BkColor, R);
}

// ---- layered windows ----

bool DynaLink_UpdateLayeredWindow(HWND, HDC, POINT&, SIZE&, HDC, POINT&, DWORD, BLENDFUNCTION&, DWORD) {
  // The window system has no per-pixel layered update: as where the function is missing.
  return true;
}

// The answer is that of the window system, so a call that fails there gives false.
bool DynaLink_SetLayeredWindowAttributes(HWND Handle, DWORD ColorKey, Byte Alpha, DWORD Flags) {
  return SetLayeredWindowAttributes(Handle, COLORREF(ColorKey), Alpha, Flags) != FALSE;
}

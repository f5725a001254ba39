/*
 * Draws the gradients, frames, background pictures, side bar parts and fading lines that the menus
 * are made of. GradientStep gives the colour of one step, DrawGradient paints a rectangle with
 * such steps line by line, and the other gradient routines cut their area into pieces and pass
 * them on to it. Where a bitmap is given it takes the drawing instead of the canvas, so the
 * rectangle is then in the bitmap's coordinates. The side bar routines read their settings from
 * the menu's current styler. Pens, brushes and fonts set on a canvas are not put back, so a caller
 * must set its own afterwards.
 */
#include "widgets/controls/AdvMenuPaint.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Gdi.h"
#include "widgets/controls/AdvMenuUtil.h"
#include "widgets/controls/AdvMenus.h"

namespace advmenus {

namespace {

// Gives from at d = 0 and exactly to at d = n. The division cuts toward zero: 0 to 255 at step 1
// of 4 gives 63, and 255 to 0 gives 192. GradientStep keeps n above 0.
int Channel(int from, int to, int d, int n) { return from + (to - from) * d / n; }

// The canvas a routine draws on: the bitmap's own (made 32 bits per pixel) when one is given.
TCanvas* Target(TBitmap* Bitmap, TCanvas* Canvas) {
  if (!Bitmap) return Canvas;
  Bitmap->SetPixelFormat(pf32bit);
  return Bitmap->Canvas();
}

void Fill(TCanvas* C, const TRect& R, TColor Color) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

TColor GradientStep(TColor Start, TColor End, int D, int N) {
  if (N <= 0) return TColor(ColorToRGB(Start));
  TRGBValue a = ColorToRGBVal(Start), b = ColorToRGBVal(End);
  return TColor(::RGB(Byte(Channel(a.Red, b.Red, D, N)), Byte(Channel(a.Green, b.Green, D, N)),
                      Byte(Channel(a.Blue, b.Blue, D, N))));
}

// The last line has step N - 1, so ColorTo itself falls just past the edge and an adjoining piece
// that starts with it carries on without a repeated line. A ColorTo of clNone means one flat
// colour.
void DrawGradient(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo,
                  TGradientDirection Direction) {
  if (ColorTo == clNone) ColorTo = Color;
  TCanvas* c = Target(Bitmap, Canvas);
  // The comparison is made on resolved system colours, so two names for the same colour also end
  // in a plain fill.
  if (ColorToRGB(Color) == ColorToRGB(ColorTo)) {
    Fill(c, R, Color);
    return;
  }
  if (R.Height() <= 0) return;
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  if (Direction == gdVertical) {
    for (int y = R.top; y < R.bottom; ++y) {
      c->Pen()->SetColor(GradientStep(Color, ColorTo, y - R.top, R.Height()));
      c->MoveTo(R.left, y);
      // LineTo leaves out its end point, so the column at R.right is not touched.
      c->LineTo(R.right, y);
    }
  } else {
    for (int x = R.left; x < R.right; ++x) {
      c->Pen()->SetColor(GradientStep(Color, ColorTo, x - R.left, R.Width()));
      c->MoveTo(x, R.top);
      c->LineTo(x, R.bottom);
    }
  }
}

void DrawGradientClipped(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, const TRect& Clip, TColor Color,
                         TColor ColorTo, TGradientDirection Direction) {
  TRect c;
  IntersectRect(&c, &R, &Clip);
  if (c.Width() <= 0 || c.Height() <= 0) return;
  // This must come before the colours are worked out, since GradientStep would blend towards
  // clNone as if it were a real colour.
  if (ColorTo == clNone) ColorTo = Color;
  TColor from, to;
  if (Direction == gdHorizontal) {
    from = GradientStep(Color, ColorTo, c.left - R.left, R.Width());
    to = GradientStep(Color, ColorTo, c.right - R.left, R.Width());
  } else {
    from = GradientStep(Color, ColorTo, c.top - R.top, R.Height());
    to = GradientStep(Color, ColorTo, c.bottom - R.top, R.Height());
  }
  DrawGradient(Bitmap, Canvas, c, from, to, Direction);
}

void DrawFramedGradient(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo,
                        TGradientDirection Direction, TColor BorderColor, bool FillIt) {
  if (FillIt && Color != clNone) DrawGradient(Bitmap, Canvas, R, Color, ColorTo, Direction);
  if (BorderColor == clNone) return;
  TCanvas* c = Target(Bitmap, Canvas);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BorderColor);
  // FrameRect draws with the brush, not the pen, and stays inside R; it comes after the fill,
  // which would otherwise cover it.
  c->FrameRect(R);
}

void DrawFramedVistaGradient(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo,
                             TColor MirrorColor, TColor MirrorColorTo, TGradientDirection Direction,
                             TColor BorderColor, bool FillIt) {
  if (FillIt && Color != clNone) {
    if (MirrorColor != clNone) {
      TRect upper = R, lower = R;
      // The two halves share this edge, so no row is missed or painted twice; with an odd height
      // the lower half gets the extra row, as 21 splits into 10 and 11.
      upper.bottom = lower.top = R.top + R.Height() / 2;
      DrawGradient(Bitmap, Canvas, upper, Color, ColorTo, Direction);
      DrawGradient(Bitmap, Canvas, lower, MirrorColor, MirrorColorTo, Direction);
    } else {
      DrawGradient(Bitmap, Canvas, R, Color, ColorTo, Direction);
    }
  }
  // Passing false for the fill draws the border alone, around both halves.
  DrawFramedGradient(Bitmap, Canvas, R, Color, ColorTo, Direction, BorderColor, false);
}

// Paints a gradient band at one or both ends and a flat colour over the rest. Margin shortens the
// area at both ends along the gradient's direction. For the vertical direction gtLeft puts the
// band at the bottom and gtRight at the top. A band at least as long as the area turns all of it
// into gradient.
void DrawGradientEx(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo,
                    TGradientDirection Direction, TGradientType GradientType, int GradientWidth, int Margin) {
  if (ColorTo == clNone) ColorTo = Color;
  TCanvas* c = Target(Bitmap, Canvas);
  TRect r = R;
  int gw = GradientWidth;
  if (Direction == gdHorizontal) {
    r.left += Margin;
    r.right -= Margin;
    if (gw < r.Width()) {
      if (GradientType == gtLeft) Fill(c, TRect(r.left + gw, r.top, r.right, r.bottom), ColorTo);
      else if (GradientType == gtRight) Fill(c, TRect(r.left, r.top, r.right - gw, r.bottom), ColorTo);
      else Fill(c, TRect(r.left + gw / 2, r.top, r.right - gw / 2, r.bottom), Color);
    } else {
      gw = r.Width();
    }
    // Reached with nothing left after the margins, or with no gradient width, where the flat fill
    // above has already done the work.
    if (gw < 1) return;
    if (GradientType == gtLeft) {
      DrawGradient(Bitmap, Canvas, TRect(r.left, r.top, r.left + gw, r.bottom), Color, ColorTo, gdHorizontal);
    } else if (GradientType == gtRight) {
      DrawGradient(Bitmap, Canvas, TRect(r.right - gw, r.top, r.right, r.bottom), ColorTo, Color, gdHorizontal);
    } else {
      int g = gw / 2;
      DrawGradient(Bitmap, Canvas, TRect(r.left, r.top, r.left + g, r.bottom), ColorTo, Color, gdHorizontal);
      DrawGradient(Bitmap, Canvas, TRect(r.right - g, r.top, r.right, r.bottom), Color, ColorTo, gdHorizontal);
    }
    return;
  }
  r.top += Margin;
  r.bottom -= Margin;
  // Vertically each end gets the full GradientWidth, while horizontally the two ends share it: a
  // width of 20 gives bands of 20 rows here but of 10 columns above.
  if (GradientType == gtBoth) gw *= 2;
  if (gw < r.Height()) {
    if (GradientType == gtLeft) Fill(c, TRect(r.left, r.top, r.right, r.bottom - gw), ColorTo);
    else if (GradientType == gtRight) Fill(c, TRect(r.left, r.top + gw, r.right, r.bottom), ColorTo);
    else Fill(c, TRect(r.left, r.top + gw / 2, r.right, r.bottom - gw / 2), Color);
  } else {
    gw = r.Height();
  }
  if (gw < 1) return;
  if (GradientType == gtLeft) {
    DrawGradient(Bitmap, Canvas, TRect(r.left, r.bottom - gw, r.right, r.bottom), ColorTo, Color, gdVertical);
  } else if (GradientType == gtRight) {
    DrawGradient(Bitmap, Canvas, TRect(r.left, r.top, r.right, r.top + gw), Color, ColorTo, gdVertical);
  } else {
    int g = gw / 2;
    DrawGradient(Bitmap, Canvas, TRect(r.left, r.top, r.right, r.top + g), ColorTo, Color, gdVertical);
    DrawGradient(Bitmap, Canvas, TRect(r.left, r.bottom - g, r.right, r.bottom), Color, ColorTo, gdVertical);
  }
}

// Composes fill and picture in the background's own bitmap and copies the result inside the
// margins. Positions therefore count from the inner corner, and whatever sticks out is cut off at
// the bitmap's edge. The bitmap is resized on each call, so its former content must not be relied
// on.
void DrawImage(TCanvas* Canvas, const TRect& R, TBackground* Background, bool FillIt) {
  TRect r2(R.left + Background->GetMarginX(), R.top + Background->GetMarginY(), R.right - Background->GetMarginX(),
           R.bottom - Background->GetMarginY());
  if (r2.Width() <= 0 || r2.Height() <= 0) return;
  TBitmap* work = Background->GetBitmap();
  work->SetHeight(r2.Height());
  work->SetWidth(r2.Width());
  const bool picture = Background->HasImage();
  TGraphic* g = picture ? Background->GetImage()->GetGraphic() : nullptr;
  const TBackgroundPosition pos = Background->GetPosition();
  // The gradient is left out only under an opaque tiled or stretched picture, which covers the
  // whole area. Testing picture first keeps g from being used while null.
  if (FillIt && (!picture || (pos != bpTiled && pos != bpStretched) || g->Transparent()))
    DrawGradient(nullptr, work->Canvas(), TRect(0, 0, work->GetWidth(), work->GetHeight()), Background->GetColor(),
                 Background->GetColorTo(), Background->GetGradientDirection());
  if (picture) {
    TCanvas* wc = work->Canvas();
    const int w = g->Width(), h = g->Height();
    if (pos == bpXY) {
      wc->Draw(Background->GetOffsetX(), Background->GetOffsetY(), g);
    } else if (pos == bpTiled) {
      // A picture without width or height would never advance the loops below.
      if (w > 0 && h > 0)
        for (int y = 0; y < work->GetHeight(); y += h)
          for (int x = 0; x < work->GetWidth(); x += w) wc->Draw(x, y, g);
    } else if (pos == bpStretched) {
      wc->StretchDraw(TRect(0, 0, work->GetWidth(), work->GetHeight()), g);
    } else {
      TPoint p = Background->CalcPicturePosition(TRect(0, 0, work->GetWidth(), work->GetHeight()));
      wc->Draw(p.x, p.y, g);
    }
  }
  Canvas->Draw(r2.left, r2.top, work);
}

// Draws the caption turned by 90 degrees. First x and y are found as if the text ran upwards, with
// y at its lower end, and then changed for text running downwards.
void DrawBarCaption(IAdvMenu* Menu, TCanvas* Canvas, const TRect& SR) {
  TSideBar* bar = Menu->GetCurrentMenuStyler()->GetSideBar();
  Canvas->Font()->Assign(bar->GetFont());
  const AnsiString caption = bar->GetCaption();
  const TSize ext = Canvas->TextExtent(caption);
  const int cx = ext.cx, cy = ext.cy, height = SR.Height(), offset = bar->GetCaptionOffset();
  const bool downToUp = bar->GetDirection() == dDownToUp;
  int x = RoundEven((bar->GetSize() - cy) / 2.0 - 0.5);
  int y;
  if (bar->GetAlignment() == taCenter) {
    // The lower end of a centred text: a height of 200 and a length of 80 give 139.5, rounded to
    // 140, so the text covers 60 to 140.
    y = RoundEven((height + cx) / 2.0 - 0.5);
  } else if ((bar->GetAlignment() == taRightJustify) == downToUp) {
    // Top-aligned in both directions: text running up ends at the offset, and text running down
    // starts there once its length is taken off below.
    y = offset + cx;
  } else {
    // Bottom-aligned, and raised by the picture's height if a picture sits in a bottom corner.
    y = height - offset;
    TBackgroundPosition p = bar->GetImage()->GetPosition();
    if ((p == bpBottomLeft || p == bpBottomRight) && bar->GetImage()->HasImage())
      y -= bar->GetImage()->GetImage()->Height();
  }
  if (!downToUp) {
    // Text running down starts at its upper end, and its letters' tops face right, so the anchor
    // moves up by the length and right by the text's height.
    y -= cx;
    x += cy + 1;
  }
  HDC dc = Canvas->Handle();
  HFONT rotated = CreateRotatedFont(bar->GetFont(), downToUp ? 90 : -90);
  HGDIOBJ old = SelectObject(dc, rotated);
  // Saved after the rotated font is selected, so RestoreDC brings back clipping, colour and
  // background mode while the font is still in use. The old font must then be selected before the
  // rotated one can be deleted.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, SR.left, SR.top, SR.right, SR.bottom + 1);
  SetBkMode(dc, TRANSPARENT);
  const int depth = bar->GetDepth();
  auto out = [&](int px, int py, COLORREF colour) {
    SetTextColor(dc, colour);
    TextOutA(dc, SR.left + px, SR.top + py, caption.data(), int(caption.size()));
  };
  // Highlight goes down and to the left, shadow up and to the right; both come before the caption
  // so that it lies on top.
  if (bar->GetHighLightColor() != clNone) out(x - depth, y + depth, ColorToRGB(bar->GetHighLightColor()));
  if (bar->GetShadowColor() != clNone) out(x + depth, y - depth, ColorToRGB(bar->GetShadowColor()));
  // The font's colour value is taken as it is, without resolving a system colour.
  out(x, y, COLORREF(bar->GetFont()->GetColor()) & 0xFFFFFF);
  RestoreDC(dc, saved);
  SelectObject(dc, old);
  DeleteObject(rotated);
  SetBkMode(dc, OPAQUE);
}

void DrawBarBorder(IAdvMenu* Menu, TCanvas* Canvas, const TRect& SR) {
  TSideBar* bar = Menu->GetCurrentMenuStyler()->GetSideBar();
  if (bar->GetBorderColor() == clNone) return;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(bar->GetBorderColor());
  // The frame stops short of the splitter's strip at the right, which DrawBarSplitter paints.
  Canvas->FrameRect(TRect(SR.left, SR.top, SR.right - bar->GetSplitterWidth(), SR.bottom));
}

void DrawBarSplitter(IAdvMenu* Menu, TCanvas* Canvas, const TRect& SR) {
  TSideBar* bar = Menu->GetCurrentMenuStyler()->GetSideBar();
  if (bar->GetSplitterColor() == clNone) return;
  DrawGradientEx(nullptr, Canvas, TRect(SR.right - bar->GetSplitterWidth(), SR.top, SR.right, SR.bottom),
                 bar->GetSplitterColor(), bar->GetSplitterColorTo(), gdVertical, bar->GetSplitterGradientType(),
                 bar->GetSplitterGradientWidth(), bar->GetSplitterMargin());
}

// Draws a one-pixel line across B at the lower of the two tops, fading out over FadeWidth pixels
// at both ends. With LeaveGap the stretch around A stays free: A at 40..60 in B at 0..100 gives
// pixels 0 to 38 and 60 to 99. Without it the halves meet in B's middle.
void DrawFadeLine(TCanvas* Canvas, const TRect& A, const TRect& B, TColor Color, int FadeWidth, bool LeaveGap) {
  const int y = std::max(A.top, B.top);
  const int m = B.left + B.Width() / 2;
  const int leftEnd = LeaveGap ? std::min(m, int(A.left)) - 1 : m;
  const int rightStart = LeaveGap ? std::max(m, int(A.right)) : m;
  const TRGBValue to = ColorToRGBVal(Color);
  auto blend = [&](int x, double share) {
    // Blends with the pixel already there, so the background must be painted before the line.
    TRGBValue from = ColorToRGBVal(Canvas->Pixels(x, y));
    auto mix = [&](Byte a, Byte b) { return Byte(std::lround(a + (b - a) * share)); };
    Canvas->SetPixels(x, y, TColor(::RGB(mix(from.Red, to.Red), mix(from.Green, to.Green), mix(from.Blue, to.Blue))));
  };
  for (int x = B.left; x < leftEnd; ++x) {
    // With a FadeWidth of 4 the shares are 0, 0.25, 0.5 and 0.75 before the full colour; at the
    // right end the outermost pixel has 0.25.
    if (FadeWidth > 0 && x - B.left < FadeWidth) blend(x, double(x - B.left) / FadeWidth);
    else Canvas->SetPixels(x, y, Color);
  }
  for (int x = rightStart; x < B.right; ++x) {
    if (FadeWidth > 0 && B.right - x < FadeWidth) blend(x, double(B.right - x) / FadeWidth);
    else Canvas->SetPixels(x, y, Color);
  }
}

}  // namespace advmenus

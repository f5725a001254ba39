/*
 * Paints toolbar parts by mixing plain GDI calls on a TCanvas with GDI+ objects built on that
 * canvas's handle, so both write to the same surface and call order decides what lies on top. A
 * button face goes down in layers: two filled halves, border and focus frames, caption with glyph,
 * then the drop-down strip. Caption routines measure first, since the measured box drives glyph
 * placement, trimming and the rectangle handed back. The routines leave their last pen and brush
 * settings on the canvas, so a caller sets its own before drawing on.
 */
#include "widgets/toolbar/styling/ToolBarDrawing.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/Hints.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/CodePage.h"

namespace {

// Round half to even, as every layout of the family computes it.
int Rnd(double v) { return int(std::nearbyint(v)); }

// Every value but aaAntiAlias gives the ClearType hint, aaNone included; callers holding aaNone
// draw their text through the canvas instead, so the hint has no effect there.
TextRenderingHint HintOf(TAntiAlias AntiAlias) {
  return AntiAlias == aaAntiAlias ? TextRenderingHintAntiAlias : TextRenderingHintClearTypeGridFit;
}

// The GDI+ text objects of one caption: graphics, family, font, format and brush.
struct TCaptionText {
  // Members are built in this order, and Font takes the address of Family, so Family must stay
  // declared ahead of it.
  TGPGraphics Graphics;
  TGPFontFamily Family;
  TGPFont Font;
  TGPStringFormat Format;
  TGPSolidBrush Brush;
  // The size is passed in points and GDI+ scales it by the resolution of the graphics. A disabled
  // caption turns mid grey whatever the font's own colour. Flags go straight to the string format,
  // which is how a caller asks for a single line.
  TCaptionText(TCanvas* Canvas, TFont* F, bool Enabled, TAntiAlias AntiAlias, int Flags = 0)
      : Graphics(Canvas->Handle()),
        Family(AnsiToWide(F->GetName())),
        Font(&Family, float(F->GetSize()), advtoolbar::GdipFontStyle(F), UnitPoint),
        Format(Flags, 0),
        Brush(advtoolbar::ColorToARGB(Enabled ? F->GetColor() : TColor(0x808080))) {
    Graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    Format.SetLineAlignment(StringAlignmentCenter);
    Format.SetHotkeyPrefix(HotkeyPrefixShow);
    Graphics.SetTextRenderingHint(HintOf(AntiAlias));
  }
  // The length -1 means the text runs to its terminating zero. The box comes back positioned
  // inside Layout by the format's alignment, so callers that need its X must set the alignment
  // before measuring.
  TGPRectF Measure(const AnsiString& Text, const TGPRectF& Layout) {
    TGPRectF bounds{};
    Graphics.MeasureString(Text, -1, &Font, Layout, &Format, bounds);
    return bounds;
  }
  TGPRectF Measure(const WideString& Text, const TGPRectF& Layout) {
    TGPRectF bounds{};
    Graphics.MeasureString(Text, -1, &Font, Layout, &Format, bounds);
    return bounds;
  }
};

// Plain text for captions the code page cannot hold, in the canvas's own font.
int DrawWideText(TCanvas* Canvas, const char16_t* Text, int Count, RECT* R, UINT Format) {
  Canvas->TextExtent(" ");  // selects the canvas's font into its handle
  // With DT_CALCRECT in Format nothing is painted and R is resized to the text; otherwise R bounds
  // the drawing. The result is the text height in both cases.
  return DrawTextW(Canvas->Handle(), Text, Count, R, Format);
}

TRect RoundedRect(const TGPRectF& b) {
  return TRect(Rnd(b.X), Rnd(b.Y), Rnd(b.X) + Rnd(b.Width), Rnd(b.Y) + Rnd(b.Height));
}

// As in GDI, the end pixel is left out, so a run of five pixels is written as x to x + 5.
void Line(TCanvas* Canvas, int X1, int Y1, int X2, int Y2) {
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

}  // namespace

namespace advtoolbar {

// Bands overlap slightly so that rounding leaves no gap. A width of 11 with 4 steps gives extent
// 10 and band 2.5: the bands start at 0, 2, 5 and 8 and are each 3 long. ToColor lies one step
// past the last band, so going from 0 to 100 in 4 steps paints 0, 25, 50 and 75.
void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal) {
  TRect r = R;
  if (Horizontal) --r.right;
  else --r.bottom;
  if (Steps < 0) return;
  // This can be zero or negative for an empty rectangle; the inner max then keeps the upper bound
  // of the clamp at 1, which clamp needs, and the divisions below never see zero steps.
  const int extent = Horizontal ? r.right - r.left : r.bottom - r.top;
  // More bands than pixels would only repaint the same pixels; a file may ask for millions.
  Steps = std::clamp(Steps, 1, std::max(1, extent));
  // System colours are resolved to real channel values first, as the arithmetic works on single
  // channels.
  COLORREF from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  const double dr = (int(GetRValue(to)) - int(GetRValue(from))) / double(Steps);
  const double dg = (int(GetGValue(to)) - int(GetGValue(from))) / double(Steps);
  const double db = (int(GetBValue(to)) - int(GetBValue(from))) / double(Steps);
  const double band = extent / double(Steps);
  for (int i = 0; i < Steps; ++i) {
    int rr = GetRValue(from) + Rnd(i * dr), gg = GetGValue(from) + Rnd(i * dg), bb = GetBValue(from) + Rnd(i * db);
    Canvas->Pen()->SetColor(TColor(rr + gg * 256 + bb * 65536));
    // Rectangle outlines with the pen and fills with the brush, so both need the band's colour or
    // each band would show a frame.
    Canvas->Brush()->SetColor(Canvas->Pen()->GetColor());
    const int offset = Word(Rnd(i * band));
    if (Horizontal)
      Canvas->Rectangle(r.left + offset, r.top, r.left + offset + Rnd(band) + 1, r.bottom);
    else
      Canvas->Rectangle(r.left, r.top + offset, r.right, r.top + offset + Rnd(band) + 1);
  }
}

// The far edges are computed first, from the old near edges, and the near edges then follow from
// them. A size larger than the rectangle spills over both sides: 0 to 10 with W 20 becomes -5 to
// 15.
void CenterRect(TRect& R, int W, int H) {
  R.right = (R.left + R.right + W) / 2;
  R.bottom = (R.top + R.bottom + H) / 2;
  R.left = R.right - W;
  R.top = R.bottom - H;
}

// The leading colons reach the global function; without them this one would call itself without
// end.
ARGB ColorToARGB(TColor Color) { return ::ColorToARGB(Color); }

// The face code handles ggRadial with a path brush before it asks for a mode, so the default
// serves the vertical kind there.
LinearGradientMode GradientMode(TGDIPGradient Kind) {
  switch (Kind) {
    case advglowbutton::ggDiagonalForward: return LinearGradientModeForwardDiagonal;
    case advglowbutton::ggDiagonalBackward: return LinearGradientModeBackwardDiagonal;
    default: return LinearGradientModeVertical;
  }
}

// The values are bits that add up, so a bold underlined font gives 1 + 4 = 5.
int GdipFontStyle(TFont* Font) {
  const TFontStyles s = Font->GetStyle();
  return (s.Contains(fsBold) ? 1 : 0) + (s.Contains(fsItalic) ? 2 : 0) + (s.Contains(fsUnderline) ? 4 : 0);
}

// Passes a default glyph record, which has no picture, no image list and no indicator, so only the
// face, its frames and a centred caption are drawn.
void DrawVistaGradient(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                       TColor ColorMirrorTo, TColor BorderColor, TGDIPGradient Gradient, TGDIPGradient GradientMirror,
                       const AnsiString& Caption, TFont* Font, bool Enabled, bool Focused, TAntiAlias AntiAlias,
                       bool RoundEdges) {
  DrawVistaGradientEx(Canvas, R, Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor, Gradient, GradientMirror,
                      Caption, Font, Enabled, Focused, AntiAlias, RoundEdges, TVistaGlyph{});
}

}  // namespace advtoolbar

// ---- the two-half face -----------------------------------------------------------------------------

namespace {

// Blends from CentreColor at Centre to Surround at the rim of the ellipse. A path brush paints
// nothing outside its path, so the corners of Fill keep what was there; callers therefore lay a
// plain fill of the Surround colour first.
void FillRadial(TGPGraphics& G, const TGPRectF& Ellipse, TGPPointF Centre, TColor CentreColor, TColor Surround,
                const TGPRectF& Fill) {
  TGPGraphicsPath path;
  path.AddEllipse(Ellipse);
  TGPPathGradientBrush brush(&path);
  brush.SetCenterPoint(Centre);
  brush.SetCenterColor(advtoolbar::ColorToARGB(CentreColor));
  ARGB surround = advtoolbar::ColorToARGB(Surround);
  int count = 1;
  brush.SetSurroundColors(&surround, count);
  G.FillRectangle(&brush, Fill);
}

}  // namespace

// Layers are painted back to front, and the later ones rely on the earlier: the gradients leave
// the left column and the first row of each half in the plain colour. The caption and glyph share
// the area left beside the indicator strip.
void DrawVistaGradientEx(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo, TColor BorderColor, advtoolbar::TGDIPGradient Gradient,
                         advtoolbar::TGDIPGradient GradientMirror, const AnsiString& Caption, TFont* Font,
                         bool Enabled, bool Focused, TAntiAlias AntiAlias, bool RoundEdges, const TVistaGlyph& Glyph) {
  using namespace advglowbutton;
  const int w = R.right - R.left, h = R.bottom - R.top, w2 = w / 2;
  int h2 = h / 2;
  TRect strip = Glyph.IndicatorAtBottom ? TRect(R.left, R.bottom - 13, R.right, R.bottom)
                                        : TRect(R.right - 13, R.top, R.right, R.bottom);
  // The room for caption and glyph shrinks only when the indicator is shown: a face 60 wide with
  // the strip on the right keeps 60 - 13 = 47.
  int cw = w, ch = h;
  if (Glyph.ShowIndicator) {
    if (Glyph.IndicatorAtBottom) ch = strip.top - R.top;
    else cw = strip.left - R.left;
  }
  {
    // The block ends the life of this graphics object before the caption code opens another one on
    // the same handle.
    TGPGraphics g(Canvas->Handle());
    // Lower half.
    Canvas->Brush()->SetColor(ColorMirror);
    Canvas->FillRect(TRect(R.left, R.top + h2, R.right, R.bottom));
    if (GradientMirror == ggRadial) {
      // The ellipse is as tall as the whole face but starts at its middle, so its centre falls on
      // the bottom edge and only its upper part shows, as a glow rising from below. With h = 20 it
      // spans rows 10 to 30 around row 20.
      FillRadial(g, MakeRect(float(R.left), float(R.top + h2), float(w), float(h)),
                 MakePoint(float(R.left + w2), float(R.bottom)), ColorMirrorTo, ColorMirror,
                 MakeRect(float(R.left + 1), float(R.top + h2), float(w - 1), float(h2 + 1)));
    } else {
      TGPLinearGradientBrush brush(MakeRect(float(R.left), float(R.top + h2), float(w), float(h2)),
                                   advtoolbar::ColorToARGB(ColorMirror), advtoolbar::ColorToARGB(ColorMirrorTo),
                                   advtoolbar::GradientMode(GradientMirror));
      g.FillRectangle(&brush, MakeRect(float(R.left + 1), float(R.top + h2 + 1), float(w - 1), float(h2 + 1)));
    }
    // Upper half.
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(TRect(R.left, R.top, R.right, R.top + h2));
    // Must come after the lower half is painted, which uses the smaller value. With h = 21 the
    // lower half starts at row 10; raising h2 to 11 makes the upper fill 9 high, rows 1 to 9. Left
    // at 10, it would run into row 10.
    if (h % 2) ++h2;
    const TGPRectF upperFill = MakeRect(float(R.left + 1), float(R.top + 1), float(w - 1), float(h - h2 - 1));
    if (Gradient == ggRadial) {
      // The mirror of the lower glow: the ellipse is moved up by half its height, so its centre
      // sits on the top edge.
      FillRadial(g, MakeRect(float(R.left), float(R.top - h / 2), float(w), float(h)),
                 MakePoint(float(R.left + w2), float(R.top)), ColorTo, Color, upperFill);
    } else {
      // A vertical gradient runs its full colour range within the upper half. The diagonal kinds
      // are spread over the whole face, so the upper half shows just a part of the range.
      TGPRectF over = Gradient == ggVertical ? MakeRect(float(R.left), float(R.top), float(w), float(h / 2))
                                             : MakeRect(float(R.left), float(R.top), float(w), float(h));
      TGPLinearGradientBrush brush(over, advtoolbar::ColorToARGB(Color), advtoolbar::ColorToARGB(ColorTo),
                                   advtoolbar::GradientMode(Gradient));
      g.FillRectangle(&brush, upperFill);
    }
    // Border and focus.
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    if (BorderColor != clNone) {
      TGPPen pen(advtoolbar::ColorToARGB(BorderColor), 1.0f);
      // The outline is drawn on its far coordinate, so w - 1 and h - 1 put it on the last column
      // and row of the face.
      if (RoundEdges) DrawGDIPRoundRect(&g, &pen, R.left, R.top, w - 1, h - 1, 3);
      else DrawGDIPRect(&g, &pen, R.left, R.top, w - 1, h - 1);
    }
    // Two frames nest inside the border, one and two pixels in, hence w - 3 and w - 5: they end at
    // R.right - 2 and R.right - 3. Both are rounded even when RoundEdges is off.
    if (Focused) {
      TGPPen inner(advtoolbar::ColorToARGB(TColor(0xE4AD89)), 1.0f);
      DrawGDIPRoundRect(&g, &inner, R.left + 1, R.top + 1, w - 3, h - 3, 3);
      TGPPen dotted(advtoolbar::ColorToARGB(clGray), 1.0f);
      dotted.SetDashStyle(DashStyleDot);
      DrawGDIPRoundRect(&g, &dotted, R.left + 2, R.top + 2, w - 5, h - 5, 3);
    }
  }

  // The glyph: a picture, else the image list entry.
  int pw = 0, ph = 0;
  // The order of the tests matters, as a null picture must stop the chain. A picture that is empty
  // or yields no sizes falls back to the image list.
  const bool picture = Glyph.Picture && !Glyph.Picture->GetEmpty() && Glyph.Picture->GetImageSizes();
  if (picture) {
    pw = Glyph.Picture->GetWidth();
    ph = Glyph.Picture->GetHeight();
  } else if (Glyph.Images && Glyph.ImageIndex >= 0) {
    pw = Glyph.Images->GetWidth();
    ph = Glyph.Images->GetHeight();
  }
  // Called only with a positive glyph size, which without a picture needs an image list and an
  // index of 0 or more.
  auto drawGlyph = [&](int X, int Y) {
    if (picture) Canvas->Draw(X, Y, Glyph.Picture);
    else if (Glyph.Images && Glyph.ImageIndex != -1) Glyph.Images->Draw(Canvas, X, Y, Glyph.ImageIndex, Glyph.ImageEnabled);
  };

  if (!Caption.empty() && Font) {
    TCaptionText text(Canvas, Font, Enabled, AntiAlias);
    text.Format.SetAlignment(StringAlignmentCenter);
    TGPRectF layout = MakeRect(float(R.left), float(R.top), float(cw), float(ch));
    // The box is measured in the full area, before the glyph takes its share; the glyph positions
    // below make up for that.
    TGPRectF b{};
    if (AntiAlias != aaNone) {
      b = text.Measure(Caption, layout);
    } else {
      // Starts two pixels wide with word breaking on, so the text breaks between words and the
      // width grows to the widest one.
      TRect m(int(layout.X), int(layout.Y), int(layout.X) + 2, int(layout.Y));
      int th = Canvas->TextRect(m, Caption, DT_CALCRECT | DT_WORDBREAK);
      b = MakeRect(float(m.left), float(m.top), float(m.right - m.left), float(th));
    }
    int px = 0, py = 0;
    if (pw > 0 || ph > 0) {
      switch (Glyph.GlyphPosition) {
        // For a face at the origin with cw 100, a glyph 16 wide and a caption 40 wide, b.X is 30
        // and px is 22. The glyph ends at 38, and the caption, centred in the layout from 18 to
        // 100, starts at 39.
        case 0:
          layout.X = float(R.left + pw + 2);
          layout.Width = float(cw - pw - 2);
          px = std::max(2, Rnd(b.X - pw / 2));
          py = R.top + std::max(0, (ch - ph) / 2);
          break;
        // With ch 60, a glyph 16 high and text 14 high at the origin, the layout is 42 high from
        // row 16. The glyph goes to row 14 and ends at 30, just where the centred text begins.
        case 1:
          layout.Y = float(R.top + ph);
          layout.Height = float(ch - ph - 2);
          px = R.left + std::max(0, (cw - pw) / 2);
          py = std::max(2, Rnd(layout.Y) - ph + std::max(0, Rnd(layout.Height - b.Height) / 2));
          break;
        // With cw 100, a glyph 16 wide and a caption 40 wide, the caption spans 22 to 62 and px is
        // 40 + 4 + 20 = 64. The min keeps a glyph beside a long caption two pixels inside the
        // right end.
        case 2:
          layout.X = 2;
          layout.Width = float(cw - pw - 4);
          px = std::min(cw - pw - 2, Rnd(b.Width) + 4 + std::max(0, Rnd(layout.Width - b.Width) / 2));
          py = R.top + std::max(0, (ch - ph) / 2);
          break;
        // The same idea downwards: with ch 60, a glyph 16 high and text 14 high, the text spans
        // rows 16 to 30 and the glyph starts at 30.
        default:
          layout.Y = 2;
          layout.Height = float(ch - ph - 2);
          px = R.left + std::max(0, (cw - pw) / 2);
          py = std::min(ch - ph - 2, Rnd(b.Height + 2) + std::max(0, Rnd(layout.Height - b.Height) / 2));
          break;
      }
    }
    if (AntiAlias != aaNone) {
      text.Graphics.DrawString(Caption, -1, &text.Font, layout, &text.Format, &text.Brush);
    } else {
      // A clear brush lets the painted face show behind the letters.
      Canvas->Brush()->SetStyle(bsClear);
      TRect lr(Rnd(layout.X), Rnd(layout.Y), Rnd(layout.X + layout.Width), Rnd(layout.Y + layout.Height));
      Canvas->TextRect(lr, Caption, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    if (pw > 0 || ph > 0) drawGlyph(px, py);
  } else if (pw > 0 || ph > 0) {
    // Without a caption the glyph is centred by itself. It gives up 8 of the strip's 13 pixels,
    // which moves its centre 4 pixels away from the indicator.
    TRect g = R;
    if (Glyph.ShowIndicator) {
      if (Glyph.IndicatorAtBottom) g.bottom -= 8;
      else g.right -= 8;
    }
    advtoolbar::CenterRect(g, pw, ph);
    drawGlyph(g.left, g.top);
  }

  if (Glyph.ShowIndicator) {
    Canvas->Brush()->SetStyle(bsClear);
    if (Glyph.IndicatorLine) {
      Canvas->Pen()->SetColor(BorderColor);
      if (Glyph.IndicatorAtBottom) Line(Canvas, strip.left, strip.top, strip.right, strip.top);
      else Line(Canvas, strip.left, strip.top, strip.left, strip.bottom);
    }
    // The arrow is three rows of 5, 3 and 1 pixels. In a strip 13 wide and 22 high it starts 4
    // from the left and 10 from the top.
    const int x = strip.left + (strip.Width() - 5) / 2, y = strip.top + (strip.Height() - 3) / 2 + 1;
    const TColor arrow = Enabled ? clBlack : clGray;
    Canvas->Pen()->SetColor(arrow);
    Line(Canvas, x, y, x + 5, y);
    Line(Canvas, x + 1, y + 1, x + 4, y + 1);
    Canvas->SetPixels(x + 2, y + 2, arrow);
  }
}

// ---- lines and text --------------------------------------------------------------------------------

void Draw3DLine(TCanvas* Canvas, TPoint P1, TPoint P2, bool Raised, bool Vertical) {
  // Raised just swaps the two colours; the path drawn is the same.
  const TColor first = Raised ? clWhite : clBtnShadow, second = Raised ? clBtnShadow : clWhite;
  const int x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y;
  Canvas->Pen()->SetColor(first);
  // Both cases trace a closed outline two pixels across around the line from P1 to P2. The
  // vertical one gives the first colour to the left and bottom sides, the horizontal one to the
  // left and top.
  if (Vertical) {
    Canvas->MoveTo(x1 - 1, y1 - 1);
    Canvas->LineTo(x2 - 1, y2);
    Canvas->LineTo(x2 + 1, y2);
    Canvas->Pen()->SetColor(second);
    Canvas->MoveTo(x2 + 1, y2);
    Canvas->LineTo(x2 + 1, y1);
    Canvas->LineTo(x2 - 1, y1);
  } else {
    Canvas->MoveTo(x1 - 1, y1 + 1);
    Canvas->LineTo(x1 - 1, y1 - 1);
    Canvas->LineTo(x2 + 1, y2 - 1);
    Canvas->Pen()->SetColor(second);
    Canvas->MoveTo(x2 + 1, y2 - 1);
    Canvas->LineTo(x2 + 1, y2 + 1);
    Canvas->LineTo(x1, y1 + 1);
  }
}

void DrawVerticalText(TCanvas* Canvas, const AnsiString& Text, TPoint P) {
  // The hot key's visible index (from 1): "&&" is one visible "&", a trailing "&" is none.
  int hot = 0;
  const int n = int(Text.size());
  // In "A&&B&C" the pair counts as one visible character, so the single "&" is met with vis at 4,
  // the place of C in the shown "A&BC". If there are several single ones, the last wins.
  for (int pos = 0, vis = 1; pos < n;) {
    if (Text[pos] == '&' && pos < n - 1) {
      if (Text[pos + 1] == '&') {
        pos += 2;
        ++vis;
      } else {
        hot = vis;
        ++pos;
      }
      continue;
    }
    ++pos;
    ++vis;
  }
  const AnsiString shown = StripHotkey(Text);
  Canvas->TextOut(P.x, P.y, shown);
  // Leaves when there is no hot key, and keeps hot - 1 a valid start for the substr calls below.
  if (hot <= 0 || hot > int(shown.size())) return;
  const int h = Canvas->TextHeight(shown);
  // The text runs downwards, so its height extends to the left of P.x and the underline is a
  // vertical line there: height 14 at P.x 20 gives x = 7. Text widths are distances along y.
  const int x = P.x - h + 1;
  const int y1 = P.y + Canvas->TextWidth(shown.substr(0, hot - 1));
  const int y2 = y1 + Canvas->TextWidth(shown.substr(hot - 1, 1));
  Canvas->Pen()->SetColor(Canvas->Font()->GetColor());
  Line(Canvas, x, y1, x, y2);
}

// ---- GDI+ outlines ---------------------------------------------------------------------------------

void DrawGDIPLine(TGPGraphics* Graphics, TGPPen* Pen, int X, int Y, int W, int H) {
  TGPGraphicsPath path;
  path.AddLine(float(X), float(Y), float(X + W), float(Y + H));
  // Closing adds the way back from end to start, which lies on the same line.
  path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

// Angles are in degrees, clockwise from the positive x axis, and W and H size the box of the whole
// ellipse, not of the arc. Close adds the chord between the arc's ends.
void DrawGDIPArc(TGPGraphics* Graphics, TGPPen* Pen, int X, int Y, int W, int H, float StartAngle, float SweepAngle,
                 bool Close) {
  TGPGraphicsPath path;
  path.AddArc(float(X), float(Y), float(W), float(H), StartAngle, SweepAngle);
  if (Close) path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

// X + W and Y + H are the far lines themselves, so a one-pixel pen covers W + 1 by H + 1 pixels;
// callers subtract one to stay inside a rectangle.
void DrawGDIPRect(TGPGraphics* Graphics, TGPPen* Pen, int X, int Y, int W, int H) {
  TGPGraphicsPath path;
  path.AddLine(float(X), float(Y), float(X + W), float(Y));
  path.AddLine(float(X + W), float(Y), float(X + W), float(Y + H));
  path.AddLine(float(X + W), float(Y + H), float(X), float(Y + H));
  path.AddLine(float(X), float(Y + H), float(X), float(Y));
  path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

// Runs clockwise from the top edge, and each corner arc sits in a box of twice the radius. Where a
// line stops short of its arc, the path joins them with a straight piece: at X 0, W 99 and radius
// 3 the top line ends at 93 and the arc begins at 96.
void DrawGDIPRoundRect(TGPGraphics* Graphics, TGPPen* Pen, int X, int Y, int W, int H, int Radius) {
  const float r = float(Radius), d = 2.0f * r, x = float(X), y = float(Y), w = float(W), h = float(H);
  TGPGraphicsPath path;
  path.AddLine(x + r, y, x + w - d, y);
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddLine(x + w, y + r, x + w, y + h - d);
  path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  path.AddLine(x + w - d, y + h, x + r, y + h);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.AddLine(x, y + h - d, x, y + r);
  path.AddArc(x, y, d, d, 180, 90);
  path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

// ---- captions --------------------------------------------------------------------------------------

bool IsScalableScreenFont(TCanvas* Canvas) {
  if (!Canvas) return false;
  Canvas->TextExtent(" ");  // selects the font into the handle
  TEXTMETRIC tm{};
  // A failed query counts as not scalable, which sends DrawFittedCaption down its plain GDI path.
  if (!GetTextMetrics(Canvas->Handle(), &tm)) return false;
  if (!(tm.tmPitchAndFamily & TMPF_VECTOR) || (tm.tmPitchAndFamily & TMPF_DEVICE)) return false;
  return Screen && Screen->Fonts()->IndexOf(Canvas->Font()->GetName()) >= 0;
}

// Uses plain GDI when smoothing is off or the font is not a scalable screen font, and GDI+
// otherwise. The trimming works on Caption itself, which is passed by value, so the caller's text
// stays whole.
void DrawFittedCaption(TCanvas* Canvas, TAlignment Alignment, UINT Format, const TRect& R, AnsiString Caption,
                       const WideString&, TFont* Font, bool Enabled, bool Draw, TAntiAlias AntiAlias, bool Ellipsis,
                       bool WordWrap, TRect& TextRect) {
  TextRect = TRect(0, 0, 0, 0);
  if (Caption.empty()) return;
  // Must precede the scalability test, which looks at the font set on the canvas rather than at
  // Font.
  Canvas->Font()->SetName(Font->GetName());
  if (AntiAlias == aaNone || !IsScalableScreenFont(Canvas)) {
    // A generous start that DT_CALCRECT cuts down to the text. It begins at (0, 0), so on this
    // path TextRect tells the size of the caption and not its place in R.
    TextRect = TRect(0, 0, 1000, 100);
    Canvas->TextRect(TextRect, Caption, DT_CALCRECT | DT_SINGLELINE);
    if (Draw) {
      TRect r = R;
      Canvas->TextRect(r, Caption, Format);
    }
    return;
  }
  TCaptionText text(Canvas, Font, Enabled, AntiAlias);
  text.Format.SetAlignment(Alignment == taLeftJustify    ? StringAlignmentNear
                           : Alignment == taRightJustify ? StringAlignmentFar
                                                         : StringAlignmentCenter);
  const TGPRectF layout = MakeRect(float(R.left), float(R.top), float(R.Width()), float(R.Height()));
  const TGPRectF wide = MakeRect(float(R.left), float(R.top), 1000.0f, float(R.Height()));
  // Text that will be drawn on one line is measured 1000 wide, so that a width beyond R can show
  // up at all; inside the real layout it would wrap or be held to R.
  TGPRectF b = text.Measure(Caption, !Draw || (WordWrap && !Ellipsis) ? layout : wide);
  TextRect = RoundedRect(b);
  if (!Draw) return;
  if (b.Width > float(R.Width()) && (Ellipsis || !WordWrap)) {
    const AnsiString suffix = Ellipsis ? "..." : "";
    // Drops one character per pass until text and suffix fit. One pass more than there are
    // characters leaves room for the final check with nothing left. TextRect was set before this
    // and keeps the uncut width.
    for (size_t tries = Caption.size() + 1; tries > 0; --tries) {
      if (text.Measure(Caption + suffix, wide).Width <= float(R.Width()) || Caption.empty()) break;
      Caption.pop_back();
    }
    Caption += suffix;
  }
  text.Graphics.DrawString(Caption, -1, &text.Font, layout, &text.Format, &text.Brush);
}

// Caption has priority, and WideCaption is used only when Caption is empty. TextRect is filled
// before the Draw test, so a call with Draw off serves to measure.
void DrawCaptionText(TCanvas* Canvas, TAlignment Alignment, const TRect& R, const AnsiString& Caption,
                     const WideString& WideCaption, TFont* Font, bool Enabled, bool Draw, TAntiAlias AntiAlias,
                     TRect& TextRect) {
  if (Caption.empty() && WideCaption.empty()) return;
  // One line, cut with an ellipsis where it does not fit: a wrapped caption bar or tab would show
  // its later lines clipped, a cut one a word broken off.
  TCaptionText text(Canvas, Font, Enabled, AntiAlias, StringFormatFlagsNoWrap);
  // 1 means right and 2 centre, and anything else is left; the GDI flags below follow the same
  // mapping, so both paths place the text alike.
  const int a = int(Alignment);
  text.Format.SetAlignment(a == 1 ? StringAlignmentFar : a == 2 ? StringAlignmentCenter : StringAlignmentNear);
  text.Format.SetTrimming(StringTrimmingEllipsisCharacter);
  const TGPRectF layout = MakeRect(float(R.left), float(R.top), float(R.Width()), float(R.Height()));
  TGPRectF b{};
  if (AntiAlias != aaNone) {
    b = Caption.empty() ? text.Measure(WideCaption, layout) : text.Measure(Caption, layout);
  } else {
    TRect m(R.left, R.top, R.left + 2, R.top);
    int th = Caption.empty() ? DrawWideText(Canvas, WideCaption.c_str(), int(WideCaption.size()), &m,
                                         DT_CALCRECT | DT_SINGLELINE)
                             : Canvas->TextRect(m, Caption, DT_CALCRECT | DT_SINGLELINE);
    // The measured width is capped at R's right edge, because the drawn text is cut there: text
    // 150 wide in an R from 10 to 110 reports 100.
    b = MakeRect(float(m.left), float(m.top), float(std::min(m.right, R.right) - m.left), float(th));
  }
  TextRect = RoundedRect(b);
  if (!Draw) return;
  if (AntiAlias != aaNone) {
    if (Caption.empty()) text.Graphics.DrawString(WideCaption, -1, &text.Font, layout, &text.Format, &text.Brush);
    else text.Graphics.DrawString(Caption, -1, &text.Font, layout, &text.Format, &text.Brush);
    return;
  }
  Canvas->Brush()->SetStyle(bsClear);
  UINT flags = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | (a == 1 ? UINT(DT_RIGHT) : a == 2 ? UINT(DT_CENTER) : 0u);
  TRect r = R;
  if (Caption.empty()) DrawWideText(Canvas, WideCaption.c_str(), int(WideCaption.size()), &r, flags);
  else Canvas->TextRect(r, Caption, flags);
}

// ---- window glyphs ---------------------------------------------------------------------------------

void DrawCloseGlyph(TCanvas* Canvas, const TRect& R, TColor Color, int Size) {
  // The spare room is divided by three, so the cross sits up and left of the middle: size 9 in a
  // width of 18 leaves 3 on the left and 6 on the right.
  const int s = Size, x = R.left + (R.right - R.left - s) / 3, y = R.top + (R.bottom - R.top - s) / 3;
  Canvas->Pen()->SetColor(Color);
  // Each diagonal is drawn twice, the second time one pixel along, to make it thicker.
  Line(Canvas, x, y + s, x + s + 1, y);
  Line(Canvas, x + 1, y + s, x + s, y);
  Line(Canvas, x, y + 1, x + s + 1, y + s + 1);
  Line(Canvas, x + 1, y + 1, x + s, y + s + 1);
}

namespace {
// Needs at least one point, as the first is read without a check. The last point's own pixel is
// not drawn, so the callers end on a line already there.
void Polyline(TCanvas* Canvas, std::initializer_list<TPoint> Points) {
  auto it = Points.begin();
  Canvas->MoveTo(it->x, it->y);
  for (++it; it != Points.end(); ++it) Canvas->LineTo(it->x, it->y);
}
}  // namespace

// Centred draws the upright glyph a third of the spare room in. Otherwise the shape is turned a
// quarter clockwise, with its thick title edges facing right, and placed from the top right
// corner. Only the visible sides of the rear window are drawn.
void DrawRestoreGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Centred) {
  Canvas->Pen()->SetColor(Color);
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  if (Centred) {
    const int x = L + (Rt - L - 8) / 3, y = T + (B - T - 8) / 3;
    Line(Canvas, x + 2, y, x + 8, y);
    Line(Canvas, x + 2, y + 1, x + 8, y + 1);
    Line(Canvas, x + 8, y, x + 8, y + 6);
    Line(Canvas, x, y + 3, x + 7, y + 3);
    Line(Canvas, x, y + 4, x + 7, y + 4);
    Polyline(Canvas, {{x, y + 4}, {x, y + 8}, {x + 6, y + 8}, {x + 6, y + 4}});
    return;
  }
  Line(Canvas, Rt - 5, T + 2, Rt - 5, T + 8);
  Line(Canvas, Rt - 6, T + 2, Rt - 6, T + 8);
  Line(Canvas, Rt - 5, T + 8, Rt - 11, T + 8);
  Line(Canvas, Rt - 8, T, Rt - 8, T + 7);
  Line(Canvas, Rt - 9, T, Rt - 9, T + 7);
  Polyline(Canvas, {{Rt - 9, T}, {Rt - 13, T}, {Rt - 13, T + 6}, {Rt - 9, T + 6}});
}

void DrawMaximizeGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Centred) {
  Canvas->Pen()->SetColor(Color);
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  if (Centred) {
    const int x = L + (Rt - L - 8) / 3, y = T + (B - T - 8) / 3;
    Line(Canvas, x, y + 1, x + 9, y + 1);
    Line(Canvas, x, y + 2, x + 9, y + 2);
    Polyline(Canvas, {{x, y + 2}, {x, y + 8}, {x + 8, y + 8}, {x + 8, y + 2}});
    return;
  }
  // The same coordinates as the front window of the turned restore glyph, so the two line up when
  // one replaces the other.
  Line(Canvas, Rt - 8, T, Rt - 8, T + 7);
  Line(Canvas, Rt - 9, T, Rt - 9, T + 7);
  Polyline(Canvas, {{Rt - 9, T}, {Rt - 13, T}, {Rt - 13, T + 6}, {Rt - 9, T + 6}});
}

void DrawMinimizeGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Centred) {
  Canvas->Pen()->SetColor(Color);
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  if (Centred) {
    // Across, the bar takes a third of the spare room like the other glyphs, but down it starts at
    // the middle of the rectangle.
    const int x = L + (Rt - L - 6) / 3, y = T + (B - T) / 2;
    Line(Canvas, x, y, x + 6, y);
    Line(Canvas, x, y + 1, x + 6, y + 1);
    return;
  }
  Line(Canvas, L, T, L, T + 6);
  Line(Canvas, L + 1, T, L + 1, T + 6);
}

// ---- focus filter ----------------------------------------------------------------------------------

void RemoveNonFocusableControls(TDbgList* List) {
  if (!List) return;
  // The index moves on only past an item that stays: Delete shifts the later ones down, and
  // stepping as well would skip the next.
  for (int i = 0; i < List->Count();) {
    // Entries must be TObject pointers, since this cast is unchecked. A null entry fails both
    // dynamic casts and so stays in the list.
    auto* o = static_cast<TObject*>(List->GetItemsEx(i));
    auto* w = dynamic_cast<TWinControl*>(o);
    const bool drop = dynamic_cast<THintWindow*>(o) || (w && !w->CanFocus());
    if (drop) List->Delete(i);
    else ++i;
  }
}

void DrawBackGroundBitmap(TCanvas* Canvas, TBitmap* Bitmap, advtoolbar::TBackGroundDisplay Display, int W, int H,
                          const TRect& R) {
  // The size test also protects the tiling loops, whose step is the bitmap's size and would never
  // advance at zero.
  if (!Bitmap || Bitmap->Empty() || Bitmap->Width() <= 0 || Bitmap->Height() <= 0) return;
  switch (Display) {
    case advtoolbar::bdTile:
      // Tiles are drawn whole: with W 100 and a bitmap 40 wide they start at 1, 41 and 81, and the
      // last reaches past the control's edge.
      for (int y = 1; y < H - 2; y += Bitmap->Height())
        for (int x = 1; x < W - 2; x += Bitmap->Width()) Canvas->Draw(x, y, Bitmap);
      break;
    // A bitmap larger than the control gets a negative origin, so its middle part shows: 80 wide
    // in W 50 starts at -15.
    case advtoolbar::bdCenter: Canvas->Draw((W - Bitmap->Width()) / 2, (H - Bitmap->Height()) / 2, Bitmap); break;
    case advtoolbar::bdStretch: Canvas->StretchDraw(TRect(R.left + 2, R.top + 2, R.right - 2, R.bottom - 2), Bitmap); break;
  }
}

/*
 * Paints Vista-style toolbar buttons and provides a small arrow-button control that uses the
 * painter. DrawVistaButton works from back to front: face, border and focus frame, then glyph and
 * caption, then the drop-down strip; between the frames and the glyph it measures the content, and
 * in measure-only mode it returns that size without painting. Faces and frames go through GDI+,
 * glyphs and arrows through the canvas, and captions through either one, depending on font and
 * smoothing. The control turns its mouse, down and enabled state into a colour set, hands that to
 * the painter unless it is at rest, and draws its arrow on top.
 */
#include "widgets/toolbar/styling/VistaButton.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/rtl/CodePage.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"

namespace advtoolbar {

// Percent is signed; the negative values passed in this file give a darker shade.
TColor ScaleColor(TColor Color, int Percent) { return BrightnessColor(Color, Percent); }

// P is the top-left corner of the arrow, which is 5 by 3 pixels when pointing down and 3 by 5 when
// pointing right. LineTo leaves out its end pixel, so a line from x to x + 5 covers five pixels.
void DrawDropDownArrow(TCanvas* Canvas, TPoint P, TColor Color, TColor Highlight, bool Down) {
  const int x = P.x, y = P.y;
  Canvas->Pen()->SetColor(Color);
  auto line = [Canvas](int x0, int y0, int x1, int y1) {
    Canvas->MoveTo(x0, y0);
    Canvas->LineTo(x1, y1);
  };
  if (Down) {
    // Rows of five, three and one pixels make the triangle, with its tip at x + 2, y + 2.
    line(x, y, x + 5, y);
    line(x + 1, y + 1, x + 4, y + 1);
    Canvas->SetPixels(x + 2, y + 2, Color);
    // The highlight lies one pixel below the slanted edges, on pixels the arrow itself does not
    // use.
    for (TPoint h : {TPoint(x, y + 1), TPoint(x + 4, y + 1), TPoint(x + 1, y + 2), TPoint(x + 3, y + 2), TPoint(x + 2, y + 3)})
      Canvas->SetPixels(h.x, h.y, Highlight);
  } else {
    // The same triangle turned on its side: columns of five, three and one pixels.
    line(x, y, x, y + 5);
    line(x + 1, y + 1, x + 1, y + 4);
    Canvas->SetPixels(x + 2, y + 2, Color);
    for (TPoint h : {TPoint(x + 2, y + 1), TPoint(x + 1, y + 4), TPoint(x + 3, y + 2)}) Canvas->SetPixels(h.x, h.y, Highlight);
  }
}

namespace {

using advglowbutton::TButtonPosition;
using advglowbutton::TGDIPGradient;

// In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
// Glyph and caption positions pass through here and can differ by a pixel from rounding halves up.
int Rnd(double v) { return int(std::nearbyint(v)); }

// One gradient half of the face: a solid fill in the half's outer colour, then its gradient (a
// path gradient on an ellipse centred on the face's outer edge, or a linear one). R's right and
// bottom, counted from the face's origin, serve as extents, so the lower half's ellipse is as high
// as the whole face. The half is clipped to its own rectangle.
void DrawVistaButtonHalf(TGPGraphics& G, TPoint Origin, const TRect& R, TColor A, TColor B, TGDIPGradient Kind,
                         bool Upper) {
  const float l = float(R.left), t = float(R.top), w = float(R.Width()), h = float(R.Height());
  // The clip is needed because the fill can be larger than the half. For a face of 100 by 22 at 0,
  // 0 the lower half starts at y 10 but its fill is 22 high, so it would run down to y 32.
  TGPRegion clip(MakeRect(l, t, w, h));
  G.SetClip(&clip);
  const float right = float(R.right - Origin.x), bottom = float(R.bottom - Origin.y);
  const TGPRectF fill = MakeRect(l, t, right, bottom);
  // A path gradient paints only inside its path, so this colour shows in the corners that the
  // ellipse leaves uncovered.
  TGPSolidBrush solid(::ColorToARGB(Upper ? A : B));
  G.FillRectangle(&solid, fill);
  if (Kind == advglowbutton::ggRadial) {
    TGPGraphicsPath path;
    const int h2 = R.Height() / 2;
    path.AddEllipse(Upper ? MakeRect(l, float(R.top - h2 + 2), right, bottom) : fill);
    TGPPathGradientBrush brush(&path);
    // The glow's centre sits on the outer edge, at the top for the upper half and at the bottom
    // for the lower one, so only the inward part of the glow is visible.
    brush.SetCenterPoint(MakePoint(float(R.left + R.Width() / 2), Upper ? t : float(R.bottom)));
    brush.SetCenterColor(::ColorToARGB(Upper ? B : A));
    // One surround colour serves the whole ellipse outline. It equals the solid fill, so the glow
    // fades into the corners without a visible rim.
    ARGB surround = ::ColorToARGB(Upper ? A : B);
    int count = 1;
    brush.SetSurroundColors(&surround, count);
    G.FillRectangle(&brush, fill);
  } else {
    // The brush spans the visible half rather than the larger fill, so the full change from A to B
    // happens inside the clip.
    TGPLinearGradientBrush brush(MakeRect(l, t, w, h), ::ColorToARGB(A), ::ColorToARGB(B), GradientMode(Kind));
    G.FillRectangle(&brush, fill);
  }
  // Removes the clip altogether instead of restoring an earlier one, so what is drawn next through
  // G is not confined to this half.
  G.ResetClip();
}

// The two halves of a face over R: the upper from Color to ColorTo, the lower (one pixel higher, so
// that the two meet without a seam) from ColorMirrorTo to ColorMirror.
struct TFaceColours {
  TColor Color, ColorTo, ColorMirror, ColorMirrorTo;
};

void DrawFace(TGPGraphics& G, const TRect& R, const TFaceColours& F, TGDIPGradient Gradient,
              TGDIPGradient GradientMirror) {
  const int h2 = R.Height() / 2;
  const TPoint origin(R.left, R.top);
  // The lower half goes first so that the upper one covers the shared rows. At height 22 the lower
  // half takes rows 10 to 21 and the upper rows 0 to 10, which leaves row 10 to the upper half.
  DrawVistaButtonHalf(G, origin, TRect(R.left, R.top + h2 - 1, R.right, R.bottom), F.ColorMirrorTo, F.ColorMirror,
                      GradientMirror, false);
  DrawVistaButtonHalf(G, origin, TRect(R.left, R.top, R.right, R.bottom - h2), F.Color, F.ColorTo, Gradient, true);
}

// The face of the pressed part of a split button, each of its four colours scaled by -10.
TFaceColours Darkened(const TFaceColours& F) {
  return {ScaleColor(F.Color, -10), ScaleColor(F.ColorTo, -10), ScaleColor(F.ColorMirror, -10),
          ScaleColor(F.ColorMirrorTo, -10)};
}

// An open run of segments and quarter arcs (an arc of radius 0 is left out), stroked in one pen.
struct TOutline {
  // GDI+ joins consecutive pieces into one figure, so they have to be added in drawing order. The
  // figure is not closed, which leaves the side where a button meets its neighbour open.
  TGPGraphicsPath Path;
  void Line(int X1, int Y1, int X2, int Y2) { Path.AddLine(float(X1), float(Y1), float(X2), float(Y2)); }
  // X and Y are the corner of the circle's bounding square and D is its diameter. Angles run
  // clockwise from the right, so a quarter starting at 90 is the bottom-left corner, 180 the
  // top-left, 270 the top-right and 0 the bottom-right.
  void Arc(int X, int Y, int D, float Start) {
    if (D > 0) Path.AddArc(float(X), float(Y), float(D), float(D), Start, 90.0f);
  }
  void Draw(TGPGraphics& G, TColor Colour) {
    TGPPen pen(::ColorToARGB(Colour), 1.0f);
    G.DrawPath(&pen, &Path);
  }
};

// A single segment with its own path and pen, for sides whose colour differs from the rest of the
// frame.
void DrawEdge(TGPGraphics& G, TColor Colour, int X1, int Y1, int X2, int Y2) {
  TOutline o;
  o.Line(X1, Y1, X2, Y2);
  o.Draw(G, Colour);
}

// The closed frame of a lone button (dotted: the focus frame).
void DrawVistaFrame(TGPGraphics& G, TColor Colour, int X, int Y, int W, int H, int Radius, bool Dotted = false) {
  TGPPen pen(::ColorToARGB(Colour), 1.0f);
  if (Dotted) pen.SetDashStyle(DashStyleDot);
  // Radius 0, used when RoundEdges is off, draws a plain rectangle.
  if (Radius > 0) DrawGDIPRoundRect(&G, &pen, X, Y, W, H, Radius);
  else DrawGDIPRect(&G, &pen, X, Y, W, H);
}

// The joined side of a middle or right button: a darker edge while hot, else a light seam.
void DrawJoinedLeftEdge(TGPGraphics& G, TColor Colour, int X, int Y, int H, bool Hot) {
  // The hot edge runs the full height; the seam used otherwise stops two pixels short at both
  // ends.
  if (Hot) DrawEdge(G, ScaleColor(Colour, -5), X, Y, X, Y + H);
  else DrawEdge(G, ScaleColor(clWhite, -10), X, Y + 2, X, Y + H - 2);
}

// Traced clockwise from the bottom-right corner round to the top-right, with both left corners
// rounded. The right side, where the next button joins, is a separate and darker edge.
void DrawVistaFrameLeft(TGPGraphics& G, TColor Colour, int X, int Y, int W, int H, int R) {
  TOutline o;
  o.Line(X + W, Y + H, X + R, Y + H);
  o.Arc(X, Y + H - 2 * R, 2 * R, 90);
  // The arc before it ends at Y + H - R, a little below this line's start. GDI+ connects the two
  // along the same vertical, so the side has no gap.
  o.Line(X, Y + H - 2 * R, X, Y + R);
  o.Arc(X, Y, 2 * R, 180);
  o.Line(X + R, Y, X + W, Y);
  o.Draw(G, Colour);
  DrawEdge(G, ScaleColor(Colour, -5), X + W, Y, X + W, Y + H);
}

// No rounded corners, since both sides join a neighbour. The top and bottom edges start one pixel
// to the left of X, so they meet the button before it.
void DrawVistaFrameMiddle(TGPGraphics& G, TColor Colour, int X, int Y, int W, int H, bool Hot) {
  DrawEdge(G, Colour, X - 1, Y + H, X + W, Y + H);
  DrawEdge(G, Colour, X - 1, Y, X + W, Y);
  DrawEdge(G, ScaleColor(Colour, -5), X + W, Y, X + W, Y + H);
  DrawJoinedLeftEdge(G, Colour, X, Y, H, Hot);
}

// The mirror of the left frame: clockwise from the top-left to the bottom-left with the right
// corners rounded. The open left side is then drawn as the joined edge.
void DrawVistaFrameRight(TGPGraphics& G, TColor Colour, int X, int Y, int W, int H, int R, bool Hot) {
  TOutline o;
  o.Line(X, Y, X + W - 2 * R, Y);
  o.Arc(X + W - 2 * R, Y, 2 * R, 270);
  o.Line(X + W, Y + R, X + W, Y + H - 2 * R);
  o.Arc(X + W - 2 * R, Y + H - 2 * R, 2 * R, 0);
  o.Line(X + W, Y + H, X, Y + H);
  o.Draw(G, Colour);
  DrawJoinedLeftEdge(G, Colour, X, Y, H, Hot);
}

}  // namespace

// Returns the size of glyph plus caption, spacing included, not the size of R. The canvas is used
// as working state: its font is replaced when A names another one, also when only measuring, and
// its pen and brush may be changed, so a caller that needs the old settings has to keep them.
TPoint DrawVistaButton(TCanvas* Canvas, const TRect& R, const TVistaButtonArgs& A) {
  using namespace advglowbutton;
  const int radius = A.RoundEdges ? 3 : 0;
  // Values outside 0 to 7 take the nearest end. The flag table for plain text is indexed with this
  // number, so the clamp also keeps that access in range. From 0 to 3 the glyph stands left of,
  // above, right of or below the caption; 4 to 7 push both to the left, right, top or bottom.
  const int layoutKind = std::clamp(A.Layout, 0, 7);
  // Computed in any case but used only when the drop-down is shown.
  const TRect strip = A.DropDownAtBottom ? TRect(R.left, R.bottom - 13, R.right, R.bottom)
                                         : TRect(R.right - 13, R.top, R.right, R.bottom);
  // With R 60 wide and the strip at the right, 13 pixels go to the strip and cw is 47.
  int cw = R.Width(), ch = R.Height();  // the caption area, from R's top-left
  if (A.ShowDropDown) {
    if (A.DropDownAtBottom) ch = strip.top - R.top;
    else cw = strip.left - R.left;
  }
  const TFaceColours colours{A.Color, A.ColorTo, A.ColorMirror, A.ColorMirrorTo};

  if (!A.MeasureOnly) {
    TGPGraphics g(Canvas->Handle());
    if (!A.Transparent) {
      // The face is divided only while the button is down; otherwise a split button has one face
      // like any other.
      if (A.ShowDropDown && A.DropDownSplit && A.Down) {
        // The button part and the drop-down part apart; the pressed one darker.
        const TRect part = A.DropDownAtBottom ? TRect(R.left, R.bottom - 12, R.right, R.bottom)
                                              : TRect(R.right - 12, R.top, R.right, R.bottom);
        const TRect button = A.DropDownAtBottom ? TRect(R.left, R.top, R.right, part.top)
                                                : TRect(R.left, R.top, part.left, R.bottom);
        // State 2 means that the drop-down part is the pressed one; any other state darkens the
        // button part.
        const bool partPressed = A.DownState == 2;
        DrawFace(g, button, partPressed ? colours : Darkened(colours), A.Gradient, A.GradientMirror);
        // While it is not the pressed part, the drop-down gets a radial upper half regardless of
        // A.Gradient.
        DrawFace(g, part, partPressed ? Darkened(colours) : colours, partPressed ? A.Gradient : ggRadial,
                 A.GradientMirror);
      } else {
        DrawFace(g, R, colours, A.Gradient, A.GradientMirror);
      }
    }
    // Switched on after the faces are filled, so smoothing affects the frames and not the edges of
    // the face halves.
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // A one-pixel pen draws on the far edge itself, so the extents are one less: for R from 0, 0
    // to 23, 22 the frame ends at column 22 and row 21.
    const int x = R.left, y = R.top, w = R.right - 1, h = R.bottom - 1;
    if (A.DrawBorder && !A.Transparent && A.BorderColor != clNone) {
      switch (A.Position) {
        case bpLeft: DrawVistaFrameLeft(g, A.BorderColor, x, y, w, h, radius); break;
        case bpMiddle: DrawVistaFrameMiddle(g, A.BorderColor, x, y, w, h, A.Hot); break;
        case bpRight: DrawVistaFrameRight(g, A.BorderColor, x, y, w, h, radius, A.Hot); break;
        // A button that stands alone gets the closed frame.
        default: DrawVistaFrame(g, A.BorderColor, x, y, w, h, radius); break;
      }
    }
    if (A.Focused) {
      // Focus shows as two nested frames, a solid one inset by one pixel and a dotted gray one
      // inset by two, so both lie inside the border.
      DrawVistaFrame(g, TColor(0xE4AD89), x + 1, y + 1, w - 2, h - 2, radius);
      DrawVistaFrame(g, clGray, x + 2, y + 2, w - 4, h - 4, radius, true);
    }
  }

  // The glyph: a bitmap larger than one pixel, else a picture, else the image list's entry.
  int gw = 0, gh = 0;
  const bool bitmap = A.Glyph && A.Glyph->Width() > 1 && A.Glyph->Height() > 1;
  // The tests run in order, so GetImageSizes is called only for a picture that is present and not
  // empty, and a false result rules the picture out.
  const bool picture = !bitmap && A.Picture && !A.Picture->GetEmpty() && A.Picture->GetImageSizes();
  if (bitmap) gw = A.Glyph->Width(), gh = A.Glyph->Height();
  else if (picture) gw = A.Picture->GetWidth(), gh = A.Picture->GetHeight();
  else if (A.Images && A.ImageIndex >= 0) gw = A.Images->GetWidth(), gh = A.Images->GetHeight();
  // The gap is counted as part of the glyph's width, so the layout sums below need no separate
  // spacing term. Without a glyph there is no gap.
  if (gw != 0) gw += A.Spacing;
  // The result when there is no caption.
  TPoint size(gw, gh);

  TFont* font = A.Font ? A.Font : Canvas->Font();
  // This comes before the scalable-font test and the text measuring, which both work on the canvas
  // and need the right font in it.
  if (font != Canvas->Font()) Canvas->Font()->Assign(font);
  const bool hasCaption = !A.Caption.empty() || !A.WideCaption.empty();
  // GDI+ cannot render bitmap fonts, so such fonts and unsmoothed text take the plain GDI route
  // below.
  const bool gdip = hasCaption && A.AntiAlias != aaNone && IsScalableScreenFont(Canvas);
  TGPRectF layout = MakeRect(float(R.left), float(R.top), float(cw), float(ch));
  TGPRectF text{};  // the measured caption
  // Declared out here because the measuring step fills them and the drawing step further down uses
  // them again. They stay null on the GDI route, so gdip has to be tested before they are touched.
  std::unique_ptr<TGPGraphics> tg;
  std::unique_ptr<TGPFontFamily> family;
  std::unique_ptr<TGPFont> gfont;
  std::unique_ptr<TGPStringFormat> format;
  if (hasCaption) {
    if (gdip) {
      tg = std::make_unique<TGPGraphics>(Canvas->Handle());
      tg->SetSmoothingMode(SmoothingModeAntiAlias);
      tg->SetTextRenderingHint(A.AntiAlias == aaAntiAlias ? TextRenderingHintAntiAliasGridFit
                                                          : TextRenderingHintClearTypeGridFit);
      family = std::make_unique<TGPFontFamily>(AnsiToWide(font->GetName()));
      gfont = std::make_unique<TGPFont>(family.get(), float(font->GetSize()), GdipFontStyle(font), UnitPoint);
      format = std::make_unique<TGPStringFormat>(A.WordWrap ? 0 : 4096, 0);
      // Only layouts 4 and 5 pull the text to a side and only 6 and 7 to the top or bottom; the
      // rest centre it. The measured position reflects this, and the glyph placement below relies
      // on it.
      format->SetAlignment(layoutKind == 4 ? StringAlignmentNear : layoutKind == 5 ? StringAlignmentFar
                                                                                    : StringAlignmentCenter);
      format->SetLineAlignment(layoutKind == 6 ? StringAlignmentNear : layoutKind == 7 ? StringAlignmentFar
                                                                                        : StringAlignmentCenter);
      // An ampersand is not printed but underlines the character after it.
      format->SetHotkeyPrefix(HotkeyPrefixShow);
      format->SetTrimming(A.Trimming);
      // For measuring only, a large area keeps R from limiting the text, so the natural size comes
      // back. For painting, the real caption area decides wrapping and trimming.
      const TGPRectF area = A.MeasureOnly ? MakeRect(float(R.left), float(R.top), 4096.0f, 4096.0f) : layout;
      // The wide caption counts only when the ordinary one is empty; the drawing code makes the
      // same choice.
      if (A.Caption.empty()) tg->MeasureString(A.WideCaption, -1, gfont.get(), area, format.get(), text);
      else tg->MeasureString(A.Caption, -1, gfont.get(), area, format.get(), text);
    } else {
      // DT_CALCRECT draws nothing and stretches the rectangle to fit the single line, so the small
      // starting width does not matter.
      RECT m{R.left, R.top, R.left + 2, R.top};
      const UINT flags = DT_CALCRECT | DT_SINGLELINE | DT_VCENTER;
      if (A.Caption.empty()) {
        Canvas->TextExtent(" ");  // selects the canvas's font into its handle
        DrawTextW(Canvas->Handle(), A.WideCaption.c_str(), int(A.WideCaption.size()), &m, flags);
        text = MakeRect(0, 0, float(m.right - m.left), float(m.bottom - m.top));
      } else {
        TRect t = m;
        const int th = Canvas->TextRect(t, A.Caption, flags);
        text = MakeRect(0, 0, float(t.right - t.left), float(th));
      }
      // The GDI route yields only a size, so a position is worked out here. For layout 0, glyph
      // and caption are centred as a group: with cw 100, text 40 and gw 20, X is 20.
      text.X = float(layoutKind == 0 ? (cw - Rnd(text.Width) - gw) / 2 : R.left);
      text.Y = float(layoutKind == 1 ? (ch - Rnd(text.Height) - gh - 2) / 2 : R.top);
    }
    // Widths add up and the larger height wins. A 40 by 13 caption with a 16 by 16 glyph and
    // spacing 4 gives 40 + 20 + 4 = 64 by max(17, 20) = 20.
    size = TPoint(Rnd(text.Width) + gw + A.Spacing, std::max(Rnd(text.Height) + A.Spacing, gh + A.Spacing));
  }
  if (A.MeasureOnly) return size;

  // Where the caption and the glyph go.
  int gx = 0, gy = 0;
  // The max keeps a glyph larger than the caption area at the area's top-left corner instead of
  // letting it start outside.
  const int centredX = R.left + std::max(0, (cw - gw) / 2), centredY = R.top + std::max(0, (ch - gh) / 2);
  if (hasCaption) {
    switch (layoutKind) {
      // Glyph left of a centred caption. On the GDI+ route with R at 0, cw 100, text 40 and gw 20,
      // the text was measured at 30, so the glyph goes to 30 - 10 = 20. The text, centred in the
      // 78 pixels from 22 on, starts at 41, just past the glyph and its gap.
      case 0:
        layout.X = float(gdip ? R.left + 2 + gw : Rnd(text.X) + gw);
        layout.Width = float(cw - 2 - gw);
        gx = std::max(2, gdip ? Rnd(text.X - gw / 2) : Rnd(text.X));
        gy = centredY;
        break;
      // Glyph above the caption. On the GDI+ route with ch 60, gh 16 and text 13 high, the layout
      // is 42 high from y 16, and the glyph goes to 29 / 2 = 14, ending at 30 where the centred
      // text begins.
      case 1:
        layout.Y = float(R.top + gh);
        layout.Height = float(ch - 2 - gh);
        gx = centredX;
        gy = std::max(2, Rnd(layout.Y) - gh + std::max(0, Rnd(layout.Height - text.Height) / 2) - (gdip ? 0 : 4));
        break;
      // Glyph right of the caption. With cw 100, gw 20 and text 40, gx is 40 + 4 + 18 = 62, while
      // the text ends near 60. The min keeps the glyph inside the area when the text is long.
      case 2:
        layout.X = 2;
        layout.Width = float(cw - 4 - gw);
        gx = std::min(cw - gw - 2, Rnd(text.Width) + 4 + std::max(0, Rnd(layout.Width - text.Width) / 2));
        gy = centredY;
        break;
      // Glyph below the caption: half the free height plus the text height, and never lower than
      // two pixels above the bottom.
      case 3:
        layout.Y = 2;
        layout.Height = float(ch - 2 - gh);
        gx = centredX;
        gy = std::min(ch - gh - 2, std::max(0, Rnd(layout.Height - text.Height) / 2) +
                                       Rnd(text.Height + (gdip ? 2 : 5)));
        break;
      // Both at the left. The text was measured at the left edge, so the max with 2 normally
      // decides the glyph's place, just inside the border.
      case 4:
        layout.X = float(R.left + 2 + gw);
        layout.Width = float(cw - 2 - gw);
        gx = std::max(2, Rnd(text.X - gw / 2));
        gy = centredY;
        break;
      // The glyph has a fixed place at the right, and the caption is right-aligned in what is left
      // before it.
      case 5:
        layout.X = 2;
        layout.Width = float(cw - 4 - gw);
        gx = cw - gw - 2;
        gy = centredY;
        break;
      // The glyph stands at the top, with the caption right beneath it.
      case 6:
        layout.Y = float(R.top + gh);
        layout.Height = float(ch - 2 - gh);
        gx = centredX;
        gy = std::max(2, R.top);
        break;
      // Layout 7, the one value left after the clamp: the caption comes first and the glyph near
      // the bottom.
      default:
        layout.Y = 2;
        layout.Height = float(gdip ? ch - 2 - gh : ch - 4 - gh);
        gx = centredX;
        gy = gdip ? std::min(ch - gh - 2, ch / 2 + Rnd(text.Height + 2)) : ch - gh - 2;
        break;
    }
  } else {
    // Without a caption the glyph stands in the middle of the caption area, 8 pixels narrower (or
    // lower) beside a drop-down strip.
    TRect area = R;
    if (A.ShowDropDown) {
      if (A.DropDownAtBottom) area.bottom -= 8;
      else area.right -= 8;
    }
    CenterRect(area, gw, gh);
    gx = area.left, gy = area.top;
  }
  // Tests the sources in the same order as the size calculation, so the image drawn is the one
  // measured. BitmapOnly leaves out pictures and image-list entries, for the case where the
  // caption lies on top.
  auto drawGlyph = [&](bool BitmapOnly) {
    if (bitmap) Canvas->Draw(gx, gy, A.Glyph);
    else if (BitmapOnly) return;
    else if (picture) Canvas->Draw(gx, gy, A.Picture);
    else if (A.Images && A.ImageIndex != -1) A.Images->Draw(Canvas, gx, gy, A.ImageIndex, A.ImageEnabled);
  };

  if (hasCaption) {
    if (A.CaptionOverGlyph) {
      // The caption gets the whole button instead of the space beside the glyph. The glyph is
      // drawn first so that the text ends up above it.
      layout = MakeRect(float(R.left), float(R.top), float(R.right), float(R.bottom));
      if (A.ShowGlyph) drawGlyph(true);
    }
    if (A.ShowCaption) {
      if (gdip) {
        TGPSolidBrush brush(::ColorToARGB(A.Enabled ? font->GetColor() : clGray));
        if (A.Caption.empty()) tg->DrawString(A.WideCaption, -1, gfont.get(), layout, format.get(), &brush);
        else tg->DrawString(A.Caption, -1, gfont.get(), layout, format.get(), &brush);
      } else {
        // One entry per layout, in the order of the switch above, so a new layout needs an entry
        // here and a wider clamp.
        static const UINT kFlags[] = {DT_VCENTER | DT_SINGLELINE,
                                      DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                      DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                      DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                      DT_VCENTER | DT_SINGLELINE,
                                      DT_RIGHT | DT_VCENTER | DT_SINGLELINE,
                                      DT_CENTER | DT_SINGLELINE,
                                      DT_CENTER | DT_BOTTOM | DT_SINGLELINE};
        TRect t(Rnd(layout.X), Rnd(layout.Y), Rnd(layout.X + layout.Width), Rnd(layout.Y + layout.Height));
        if (layoutKind == 4) t.left += 2, t.right += 2;
        // A clear brush lets the face show through behind the letters.
        Canvas->Brush()->SetStyle(bsClear);
        if (!A.Enabled) Canvas->Font()->SetColor(clGray);
        if (A.Caption.empty()) {
          RECT r = t;
          DrawTextW(Canvas->Handle(), A.WideCaption.c_str(), int(A.WideCaption.size()), &r, kFlags[layoutKind]);
        } else {
          Canvas->TextRect(t, A.Caption, kFlags[layoutKind]);
        }
      }
    }
  }
  // Skipped when the caption lies over the glyph, since that case has already been dealt with
  // before the text.
  if (A.ShowGlyph && !(hasCaption && A.CaptionOverGlyph)) drawGlyph(false);

  if (A.ShowDropDown) {
    if (A.DropDownSplit && A.Down) {
      // The divider between the two parts appears only while a split button is down, along the
      // strip's inner edge.
      Canvas->Pen()->SetColor(A.BorderColor);
      Canvas->MoveTo(strip.left, strip.top);
      if (A.DropDownAtBottom) Canvas->LineTo(strip.right, strip.top);
      else Canvas->LineTo(strip.left, strip.bottom);
    }
    // Centres the 5 by 3 arrow, one pixel lower. For a strip from 47, 0 to 60, 22 that gives 47 +
    // 4 = 51 and 9 + 1 = 10.
    const TPoint p(strip.left + (strip.Width() - 5) / 2, strip.top + (strip.Height() - 3) / 2 + 1);
    DrawDropDownArrow(Canvas, p, A.Enabled ? clBlack : clGray, clWhite, A.ArrowDown);
  }
  return size;
}

// Three columns of one, three and five pixels, centred on CX, CY. LineTo stops before its end
// pixel, hence the + 2 and + 3. Other arrow values draw nothing.
void DrawScrollArrowGlyph(TCanvas* Canvas, int CX, int CY, TScrollArrow Arrow, TColor Color) {
  auto column = [Canvas](int x, int y0, int y1) {
    Canvas->MoveTo(x, y0);
    Canvas->LineTo(x, y1);
  };
  Canvas->Pen()->SetColor(Color);
  if (Arrow == saLeft) {
    Canvas->SetPixels(CX - 1, CY, Color);
    column(CX, CY - 1, CY + 2);
    column(CX + 1, CY - 2, CY + 3);
  } else if (Arrow == saRight) {
    column(CX - 1, CY - 2, CY + 3);
    column(CX, CY - 1, CY + 2);
    Canvas->SetPixels(CX + 1, CY, Color);
  }
}

}  // namespace advtoolbar

// ---- the quick access toolbar's arrow buttons ------------------------------------------------------

using namespace advtoolbar;

// The control owns its appearance object, and the change callback repaints the button when a
// colour in it is edited.
TAdvVistaButton::TAdvVistaButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FAppearance(std::make_unique<TGlowButtonAppearance>()) {
  FAppearance->OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 23, 22);
  // Mouse capture sends the button release to this control even after the pointer has left it, so
  // the held state can end.
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  SetParentFont(true);
  Font()->SetName("Tahoma");
  SetShowHint(false);
}

TAdvVistaButton::~TAdvVistaButton() = default;

void TAdvVistaButton::SetScrollArrow(TScrollArrow Value) {
  FScrollArrow = Value;
  Invalidate();
}

void TAdvVistaButton::SetArrowStyle(TArrowStyle Value) {
  if (Value == FArrowStyle) return;
  FArrowStyle = Value;
  Invalidate();
}

// The lasting down state, separate from a held mouse button; Paint shows either one as pressed.
void TAdvVistaButton::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  Invalidate();
}

// The inherited handler runs first. Only the left button on an enabled control at run time starts
// the held look.
void TAdvVistaButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled() || Designing()) return;
  FMouseHeld = true;
  Invalidate();
}

void TAdvVistaButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Designing()) return;
  Invalidate();
  // Cleared before Click, so a repaint during the click handler already shows the button released.
  // The Invalidate above merely requests a repaint.
  FMouseHeld = false;
  if (GetEnabled()) Click();
}

void TAdvVistaButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TGraphicControl::Dispatch(Message);
      const bool enter = Message.Msg == CM_MOUSEENTER;
      // A repeated enter or leave changes nothing, so the two events reach their handlers in
      // alternation. While designing, the hover state is not tracked.
      if (Designing() || FMouseInside == enter) return;
      FMouseInside = enter;
      // A disabled or down button uses the same colour set wherever the pointer is, so it needs no
      // repaint.
      if (GetEnabled() && !FDown) Invalidate();
      if (enter && OnMouseEnter) OnMouseEnter(this);
      if (!enter && OnMouseLeave) OnMouseLeave(this);
      return;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased without drawing it, which avoids flicker.
      Message.Result = 1;
      return;
    default: TGraphicControl::Dispatch(Message);
  }
}

void TAdvVistaButton::Paint() {
  TCanvas* c = Canvas();
  const bool pressed = FMouseHeld || FDown;
  const bool normal = GetEnabled() && !pressed && !FMouseInside;
  // The first match wins: disabled, then pressed, then hot, then normal. A button that is held
  // while the pointer is over it therefore shows the down colours.
  const TGlowButtonAppearance::TColorSet set = !GetEnabled() ? FAppearance->Disabled()
                                               : pressed     ? FAppearance->Down()
                                               : FMouseInside ? FAppearance->Hot()
                                                              : FAppearance->Normal();
  // A held button inside a group takes the general border colour instead of the down set's. The
  // arrow colour below is derived from the same value.
  const TColor border =
      FButtonPosition != advglowbutton::bpStandalone && FMouseHeld ? FAppearance->GetBorderColor() : set.BorderColor;
  const TRect r = GetClientRect();
  // At rest only the arrow is drawn, so whatever lies behind the control stays visible.
  if (!normal) {
    TVistaButtonArgs a;
    a.Color = set.Color, a.ColorTo = set.ColorTo, a.ColorMirror = set.ColorMirror, a.ColorMirrorTo = set.ColorMirrorTo;
    a.BorderColor = border;
    a.Gradient = set.Gradient, a.GradientMirror = set.GradientMirror;
    a.Font = Font();
    a.Enabled = GetEnabled();
    a.Hot = FMouseInside;
    a.Position = FButtonPosition;
    // Hovering or holding brings the face back on a transparent button; FDown alone does not.
    a.Transparent = FTransparent && !FMouseInside && !FMouseHeld;
    a.AntiAlias = aaNone;
    DrawVistaButton(c, r, a);
  }
  // The arrow follows the state through the border colour, mixed with black.
  const TColor arrow = BlendColor(clBlack, border, 50);
  auto line = [c](int x0, int y0, int x1, int y1) {
    c->MoveTo(x0, y0);
    c->LineTo(x1, y1);
  };
  const int cx = Width() / 2, cy = Height() / 2;
  c->Pen()->SetColor(arrow);
  switch (FScrollArrow) {
    case saLeft: DrawScrollArrowGlyph(c, cx, cy, saLeft, arrow); break;
    case saRight:
      if (FArrowStyle == asSingle) {
        DrawScrollArrowGlyph(c, cx, cy, saRight, arrow);
      } else if (FArrowStyle == asDouble) {
        // Two small marks four pixels apart, measured from the right edge. Each is drawn in black
        // and then again in white one pixel to the right and slightly lower; in a control 23 wide
        // the black ones start at columns 17 and 13 and the white ones at 18 and 14.
        const int y0 = r.top + 6, x0 = r.right;
        c->Pen()->SetColor(clBlack);
        for (int x : {x0 - 6, x0 - 10}) line(x, y0 + 5, x, y0 + 8), line(x, y0 + 6, x + 2, y0 + 6);
        c->Pen()->SetColor(clWhite);
        for (int x : {x0 - 5, x0 - 9}) line(x, y0 + 7, x, y0 + 9), line(x, y0 + 7, x + 2, y0 + 7);
      }
      break;
    case saBottom: {
      // A five-pixel bar above a downward triangle, placed from the bottom-right corner. In a 23
      // by 22 control the bar is on row 9, columns 14 to 18, and the triangle fills rows 11 to 13
      // with its tip at 16, 13.
      const int x0 = r.right, y0 = r.bottom - 4;
      c->Pen()->SetColor(clBlack);
      line(x0 - 9, y0 - 9, x0 - 4, y0 - 9);
      line(x0 - 9, y0 - 7, x0 - 4, y0 - 7);
      line(x0 - 8, y0 - 6, x0 - 5, y0 - 6);
      c->SetPixels(x0 - 7, y0 - 5, clBlack);
      break;
    }
    default: break;
  }
}

RK4T_PUBLISHED(TAdvVistaButton)

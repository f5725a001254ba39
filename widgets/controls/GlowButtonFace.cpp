/*
 * Draws one button face onto a canvas, or only measures what its content needs. DrawGlowButtonFace
 * works from back to front: gradient halves, frame, focus frame, glyph and caption, then the
 * arrow, so a later step may cover an earlier one. One TGPGraphics on the canvas's handle does the
 * gradients, frames and outline text, while plain text, image-list glyphs and the arrow go through
 * the canvas itself. Both share that canvas, whose font, pen and brush are changed along the way
 * and not restored. The glyph's size and the text's measured size are settled first, because the
 * placement of each depends on the other.
 */
#include "widgets/controls/GlowButtonFace.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/forms/Screen.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"

using namespace advglowbutton;

namespace {

// The content rectangle gives up this strip. The shaded fill of the drop-down part starts one
// pixel further in, which leaves the strip's first column or row to the separator line.
constexpr int kDropDownWidth = 13;
constexpr TColor kGrey = TColor(0x808080);
// TColor holds blue in the high byte and red in the low one, so this is red 0x89, green 0xAD, blue
// 0xE4: a light blue.
constexpr TColor kFocusColor = TColor(0xE4AD89);

// Round half to even, as the layout was always computed.
int Round(double v) { return int(std::nearbyint(v)); }

ARGB Argb(TColor c) { return ColorToARGB(c); }

// The closed outline of a rounded box: edges and quarter arcs, clockwise from the top-left.
void AddRoundBox(TGPGraphicsPath& p, int X, int Y, int W, int H, int r) {
  // Each arc is given by the square around it, 2 * r on a side, with angles running clockwise from
  // the right. The straight pieces along the top, right and bottom need not reach the arcs
  // exactly, since a path joins the end of one piece to the start of the next.
  int x1 = X + W, y1 = Y + H;
  p.AddLine(X + r, Y, X + W - 2 * r, Y);
  p.AddArc(X + W - 2 * r, Y, 2 * r, 2 * r, 270, 90);
  p.AddLine(x1, Y + r, x1, Y + H - 2 * r);
  p.AddArc(X + W - 2 * r, Y + H - 2 * r, 2 * r, 2 * r, 0, 90);
  p.AddLine(X + W - 2 * r, y1, X + r, y1);
  p.AddArc(X, Y + H - 2 * r, 2 * r, 2 * r, 90, 90);
  p.AddLine(X, Y + H - 2 * r, X, Y + r);
  p.AddArc(X, Y, 2 * r, 2 * r, 180, 90);
  p.CloseFigure();
}

void Line(TGPGraphics* g, TColor c, int x0, int y0, int x1, int y1) {
  TGPPen pen(Argb(c), 1.0f);
  TGPGraphicsPath p;
  p.AddLine(x0, y0, x1, y1);
  g->DrawPath(&pen, &p);
}

// The left edge shared by right and middle buttons: darker when the button is lit or down, else a
// light seam that stops short of the corners.
void JoinedLeftEdge(TGPGraphics* g, TColor c, int X, int Y, int y1, bool Highlight) {
  // The seam starts and ends 2 pixels in, so it does not touch the top and bottom frame lines. The
  // lit edge runs the full height.
  if (Highlight) Line(g, BrightnessColor(c, -5), X, Y, X, y1);
  else Line(g, BrightnessColor(clWhite, -10), X, Y + 2, X, y1 - 2);
}

// The two characters backslash and "n" (either case) from From on.
size_t FindLineBreakMark(const AnsiString& Text, size_t From) {
  // Comparing i + 1 with the size keeps the second character in range and also copes with an empty
  // text, where size() - 1 would wrap round.
  for (size_t i = From; i + 1 < Text.size(); ++i)
    if (Text[i] == '\\' && (Text[i + 1] == 'n' || Text[i + 1] == 'N')) return i;
  return AnsiString::npos;
}

// A null list and a list with empty text both count as no notes, so callers need no null check of
// their own.
bool HasNotes(TStrings* Notes) { return Notes && !Notes->Text().empty(); }

AnsiString NotesText(TStrings* Notes) { return HasNotes(Notes) ? Notes->Text() : AnsiString(); }

// The font as the outline-text layer takes it: name, size in points and style bits.
std::unique_ptr<TGPFont> MakeFont(TGPFontFamily& family, TFont* f) {
  int style = 0;
  if (f->GetStyle().Contains(fsBold)) style |= FontStyleBold;
  if (f->GetStyle().Contains(fsItalic)) style |= FontStyleItalic;
  if (f->GetStyle().Contains(fsUnderline)) style |= FontStyleUnderline;
  // UnitPoint matches GetSize, which is in points. Passing the same number as pixels would change
  // the text's size with the screen resolution.
  return std::make_unique<TGPFont>(&family, float(f->GetSize()), style, UnitPoint);
}

// Whether a face can be drawn as outline text: an outline font that is no device font, installed
// under that name.
bool IsScalable(TCanvas* Canvas, const AnsiString& Name) {
  Canvas->TextExtent(" ");  // selects the font into the handle
  TEXTMETRIC tm{};
  // If the metrics can't be read the answer is false, which sends the caption through plain text
  // drawing.
  if (!GetTextMetrics(Canvas->Handle(), &tm)) return false;
  if (!(tm.tmPitchAndFamily & TMPF_VECTOR) || (tm.tmPitchAndFamily & TMPF_DEVICE)) return false;
  return Screen && Screen->Fonts()->IndexOf(Name) >= 0;
}

}  // namespace

// Examples: at -10 a channel of 200 becomes 90 * 200 / 100 = 180. At +20 it stays 200, because the
// factor is capped at 100, while a channel of 0 becomes 20.
TColor BrightnessColor(TColor Color, int PercentR, int PercentG, int PercentB) {
  COLORREF c = ColorToRGB(Color);
  // Kept within a channel: darkening by more than 100 % gives black, not a wrapped value.
  auto channel = [](int v, int p) {
    if (v == 0) return std::clamp(p, 0, 255);
    return std::clamp(Round(std::min(100, p + 100) * v / 100.0), 0, 255);
  };
  int r = channel(GetRValue(c), PercentR), g = channel(GetGValue(c), PercentG), b = channel(GetBValue(c), PercentB);
  return TColor(r | g << 8 | b << 16);
}

// B is the gradient's starting colour and A its end colour, in both halves. Upper decides which of
// them lies at the outer edge and which one the solid base takes.
void FillGlowHalf(TCanvas*, TGPGraphics* Graphics, const TRect& R, TColor B, TColor A, TGDIPGradient Kind, bool Upper) {
  int w = R.right - R.left, h = R.bottom - R.top, hw = w / 2, hh = h / 2;
  // The base and the gradient run over right and bottom taken as width and height; the canvas
  // clips what lies beyond the face.
  TGPRectF fill = MakeRect(float(R.left), float(R.top), float(R.right), float(R.bottom));
  // The base is the same colour as the surround of the radial gradient below. The glow therefore
  // fades into it, and the area outside the ellipse, which the path brush does not paint, shows no
  // seam.
  TGPSolidBrush solid(Argb(Upper ? B : A));
  Graphics->FillRectangle(&solid, fill);
  if (Kind == ggRadial) {
    TGPGraphicsPath ellipse;
    // The upper ellipse is pushed up by almost half the height, so that only its lower part shows.
    // For a half 10 high at top 0 it starts at -5 + 2 = -3, with the brightest point at row 0.
    ellipse.AddEllipse(float(R.left), float(Upper ? R.top - hh + 2 : R.top), float(R.right), float(R.bottom));
    TGPPathGradientBrush brush(&ellipse);
    brush.SetCenterPoint(MakePoint(float(R.left + hw), float(Upper ? R.top : R.bottom)));
    brush.SetCenterColor(Argb(Upper ? A : B));
    ARGB surround = Argb(Upper ? B : A);
    int count = 1;
    // A single surround colour applies to the entire outline of the ellipse.
    brush.SetSurroundColors(&surround, count);
    Graphics->FillRectangle(&brush, fill);
    return;
  }
  LinearGradientMode mode = Kind == ggVertical          ? LinearGradientModeVertical
                            : Kind == ggDiagonalForward ? LinearGradientModeForwardDiagonal
                                                        : LinearGradientModeBackwardDiagonal;
  // The gradient runs over the half's real width and height, not over the larger fill rectangle,
  // so the end colour is reached at the edge of the half.
  TGPLinearGradientBrush brush(MakeRect(float(R.left), float(R.top), float(w), float(h)), Argb(B), Argb(A), mode);
  Graphics->FillRectangle(&brush, fill);
}

void DrawRoundRect(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int Radius) {
  TGPPen pen(Argb(Color), 1.0f);
  // Square corners take the plain rectangle, since an arc of zero size has no outline to add.
  if (Radius == 0) {
    Graphics->DrawRectangle(&pen, float(X), float(Y), float(W), float(H));
    return;
  }
  TGPGraphicsPath p;
  AddRoundBox(p, X, Y, W, H, Radius);
  Graphics->DrawPath(&pen, &p);
}

void DrawDottedRoundRect(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int Radius) {
  TGPPen pen(Argb(Color), 1.0f);
  pen.SetDashStyle(DashStyleDot);
  TGPGraphicsPath p;
  AddRoundBox(p, X, Y, W, H, Radius);
  Graphics->DrawPath(&pen, &p);
}

// The path is left open at the right. That side gets a separate straight line, 5 % darker than the
// frame, as the divider to the next button.
void DrawFrameLeft(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int Radius) {
  int x1 = X + W, y1 = Y + H, r = Radius;
  TGPPen pen(Argb(Color), 1.0f);
  TGPGraphicsPath p;
  p.AddLine(x1, y1, X + r, y1);
  p.AddArc(X, Y + H - 2 * r, 2 * r, 2 * r, 90, 90);
  p.AddLine(X, Y + H - 2 * r, X, Y + r);
  p.AddArc(X, Y, 2 * r, 2 * r, 180, 90);
  p.AddLine(X + r, Y, x1, Y);
  Graphics->DrawPath(&pen, &p);
  Line(Graphics, BrightnessColor(Color, -5), x1, Y, x1, y1);
}

// The mirror image of the left frame: the path is open at the left, and JoinedLeftEdge draws that
// side according to Highlight.
void DrawFrameRight(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int Radius, bool Highlight) {
  int x1 = X + W, y1 = Y + H, r = Radius;
  TGPPen pen(Argb(Color), 1.0f);
  TGPGraphicsPath p;
  p.AddLine(X, Y, X + W - 2 * r, Y);
  p.AddArc(X + W - 2 * r, Y, 2 * r, 2 * r, 270, 90);
  p.AddLine(x1, Y + r, x1, Y + H - 2 * r);
  p.AddArc(X + W - 2 * r, Y + H - 2 * r, 2 * r, 2 * r, 0, 90);
  p.AddLine(x1, y1, X, y1);
  Graphics->DrawPath(&pen, &p);
  JoinedLeftEdge(Graphics, Color, X, Y, y1, Highlight);
}

// A middle button has no outer corners, so the radius is ignored. The top and bottom lines begin
// one pixel to the left of X, to meet the frame of the button before it.
void DrawFrameMiddle(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int, bool Highlight) {
  int x1 = X + W, y1 = Y + H;
  Line(Graphics, Color, X - 1, y1, x1, y1);
  Line(Graphics, Color, X - 1, Y, x1, Y);
  Line(Graphics, BrightnessColor(Color, -5), x1, Y, x1, y1);
  JoinedLeftEdge(Graphics, Color, X, Y, y1, Highlight);
}

void DrawDropDownArrow(TCanvas* Canvas, TPoint P, TColor Color, bool Down, TColor Shade) {
  const int x = P.x, y = P.y;
  Canvas->Pen()->SetColor(Color);
  // LineTo leaves out its end pixel, so the rows are 5, 3 and 1 pixels long: x to x + 4, x + 1 to
  // x + 3, then the tip at x + 2. The shade pixels follow the two slanted sides, one row lower.
  if (Down) {
    Canvas->MoveTo(x, y), Canvas->LineTo(x + 5, y);
    Canvas->MoveTo(x + 1, y + 1), Canvas->LineTo(x + 4, y + 1);
    Canvas->SetPixels(x + 2, y + 2, Color);
    for (TPoint s : {TPoint(x, y + 1), TPoint(x + 4, y + 1), TPoint(x + 1, y + 2), TPoint(x + 3, y + 2), TPoint(x + 2, y + 3)})
      Canvas->SetPixels(s.x, s.y, Shade);
  } else {
    Canvas->MoveTo(x, y), Canvas->LineTo(x, y + 5);
    Canvas->MoveTo(x + 1, y + 1), Canvas->LineTo(x + 1, y + 4);
    Canvas->SetPixels(x + 2, y + 2, Color);
    for (TPoint s : {TPoint(x + 1, y), TPoint(x + 1, y + 4), TPoint(x + 2, y + 1), TPoint(x + 2, y + 3), TPoint(x + 3, y + 2)})
      Canvas->SetPixels(s.x, s.y, Shade);
  }
}

void DrawGDIPPicture(TGPGraphics* Graphics, TCanvas* Canvas, const TRect& R, TGDIPPicture* Picture) {
  if (!Picture || Picture->Empty()) return;
  // Declared before the image so that it is destroyed after it: GDI+ may go on reading from the
  // stream for as long as the image exists.
  TMemoryStream bytes;
  Picture->SaveToStream(&bytes);
  // Saving leaves the position at the end of the data. Without going back to the start, the image
  // would find nothing to read.
  bytes.SetPosition(0);
  TGPImage image(&bytes);
  if (image.GetFormat() == ifBMP) {
    // A BMP keeps its automatic transparent colour: drawn as a bitmap, not as an image.
    bytes.SetPosition(0);
    TBitmap bmp;
    bmp.LoadFromStream(&bytes);
    bmp.SetTransparentMode(tmAuto);
    bmp.SetTransparent(true);
    Canvas->StretchDraw(R, &bmp);
    return;
  }
  Graphics->DrawImageRect(&image, R.left, R.top, R.right - R.left, R.bottom - R.top);
}

// Content is laid out in C, the face without the drop-down strip, while the background and frames
// cover all of R. The returned size is worked out before placement, so it is the same whether or
// not the glyph or caption is then drawn.
TSize DrawGlowButtonFace(TCanvas* Canvas, const TRect& R, const TGlowButtonFace& F) {
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  const int W0 = Rt - L, H0 = B - T, half = H0 / 2, r = F.Rounded ? 3 : 0;
  const bool dpRightSide = F.DropDownPosition == dpRight;

  // 1. The content rectangle and the drop-down part.
  TRect C = R;
  TRect D = dpRightSide ? TRect(Rt - kDropDownWidth, T, Rt, B) : TRect(L, B - kDropDownWidth, Rt, B);
  if (F.DropDownButton) {
    if (dpRightSide) C.right = Rt - kDropDownWidth;
    else C.bottom = B - kDropDownWidth;
  }
  // 2. Notes put the glyph at the left.
  const bool notes = HasNotes(F.Notes);
  // The layout in the request is ignored when there are notes. Later steps rely on this: notes are
  // only ever placed under blGlyphLeftAdjusted.
  TButtonLayout layout = notes ? blGlyphLeftAdjusted : F.Layout;

  // 3. The drawing layer on the canvas.
  HDC dc = Canvas->Handle();
  TGPGraphics g(dc);

  // 4. Background.
  if (!F.NoFace && !F.MeasureOnly) {
    const bool shadedSplit = F.DropDownButton && F.SplitShading && F.DropDownSplit;
    if (!shadedSplit) {
      // The halves share one row, and the upper one is drawn last to win it. For a face 20 high at
      // top 0, half is 10: the lower fill starts at row 9 and the upper one covers rows 0 to 9.
      FillGlowHalf(Canvas, &g, TRect(L, T + half - 1, Rt, B), F.ColorMirrorTo, F.ColorMirror, F.GradientMirror, false);
      FillGlowHalf(Canvas, &g, TRect(L, T, Rt, B - half), F.Color, F.ColorTo, F.Gradient, true);
    } else {
      // The part under the pointer is the darker one.
      const bool overDrop = F.DropDownState == 2;
      auto dark = [](TColor c) { return BrightnessColor(c, -10); };
      TColor bc = overDrop ? F.Color : dark(F.Color), bct = overDrop ? F.ColorTo : dark(F.ColorTo);
      TColor bm = overDrop ? F.ColorMirror : dark(F.ColorMirror), bmt = overDrop ? F.ColorMirrorTo : dark(F.ColorMirrorTo);
      TColor dc0 = overDrop ? dark(F.Color) : F.Color, dct = overDrop ? dark(F.ColorTo) : F.ColorTo;
      TColor dm = overDrop ? dark(F.ColorMirror) : F.ColorMirror, dmt = overDrop ? dark(F.ColorMirrorTo) : F.ColorMirrorTo;
      // When the pointer is not over it, the upper fill of the drop-down part is radial whatever
      // kind the face asks for.
      TGDIPGradient dropUpperKind = overDrop ? F.Gradient : ggRadial;
      if (dpRightSide) {
        // The button part reaches up to Rt - 12, so the separator at Rt - 13 lies on its last
        // column. In a face 100 wide at left 0 that is column 87, and the drop-down part takes 88
        // to 99.
        FillGlowHalf(Canvas, &g, TRect(L, T + half - 1, Rt - 12, B), bmt, bm, F.GradientMirror, false);
        FillGlowHalf(Canvas, &g, TRect(L, T, Rt - 12, B - half), bc, bct, F.Gradient, true);
        FillGlowHalf(Canvas, &g, TRect(Rt - 12, T + half - 1, Rt, B), dmt, dm, F.GradientMirror, false);
        FillGlowHalf(Canvas, &g, TRect(Rt - 12, T, Rt, B - half), dc0, dct, dropUpperKind, true);
      } else {
        // The button part is halved on its own height, without the 12 rows of the strip. The strip
        // is too low for two halves and gets a single upper-style fill, so the mirror colours of
        // the drop-down part go unused here.
        int h2 = (H0 - 12) / 2;
        FillGlowHalf(Canvas, &g, TRect(L, T + h2 - 1, Rt, B - 12), bmt, bm, F.GradientMirror, false);
        FillGlowHalf(Canvas, &g, TRect(L, T, Rt, B - 12 - h2), bc, bct, F.Gradient, true);
        FillGlowHalf(Canvas, &g, TRect(L, B - 12, Rt, B), dc0, dct, dropUpperKind, true);
      }
    }
  }

  // 5, 6. Frame.
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  if (!F.NoFace && F.Frame && !F.MeasureOnly) {
    const bool lit = F.Highlight || F.Down;
    switch (F.Position) {
      case bpStandalone: DrawRoundRect(&g, F.BorderColor, L, T, Rt - 1, B - 1, r); break;
      case bpLeft: DrawFrameLeft(&g, F.BorderColor, L, T, Rt - 1, B - 1, r); break;
      case bpMiddle: DrawFrameMiddle(&g, F.BorderColor, L, T, Rt - 1, B - 1, r, lit); break;
      case bpRight: DrawFrameRight(&g, F.BorderColor, L, T, Rt - 1, B - 1, r, lit); break;
    }
  }
  // 7. Focus frame.
  if (F.FocusFrame && !F.MeasureOnly) {
    DrawRoundRect(&g, kFocusColor, L + 1, T + 1, Rt - 3, B - 3, r);
    DrawDottedRoundRect(&g, kGrey, L + 2, T + 2, Rt - 5, B - 5, r);
  }

  // 8. Glyph size.
  const bool toolImage = F.ToolImage && !F.ToolImage->Empty() && F.ToolImage->Width() > 1 && F.ToolImage->Height() > 1;
  bool picture = false;
  int gw = 0, gh = 0;
  // One non-zero side is enough to force the size, and then both values are used as they are. A
  // caller that sets only the width gets a height of 0.
  const bool forced = F.GlyphSize.cx != 0 || F.GlyphSize.cy != 0;
  if (toolImage) {
    gw = F.ToolImage->Width(), gh = F.ToolImage->Height();
    if (forced) gw = F.GlyphSize.cx, gh = F.GlyphSize.cy;
  } else if (F.Picture && !F.Picture->Empty()) {
    picture = true;
    F.Picture->GetImageSizes();
    gw = F.Picture->Width(), gh = F.Picture->Height();
    if (forced) gw = F.GlyphSize.cx, gh = F.GlyphSize.cy;
  } else if (F.ImageIndex > -1 && F.Images) {
    gw = F.Images->Width(), gh = F.Images->Height();
    // A smaller size state asks for a small glyph whatever holds it.
    if (forced) gw = F.GlyphSize.cx, gh = F.GlyphSize.cy;
  }
  // A copy, because the line breaks are written into it. WideCaption is drawn as it stands, so a
  // "\n" mark in it is not replaced.
  AnsiString caption = F.Caption;
  const bool hasCaption = !caption.empty() || !F.WideCaption.empty();
  // From here on gw is the glyph plus its gap to the text: 16 wide with Spacing 2 gives 18. The
  // drawing code below must not take gw as the width of the picture; it uses GlyphSize or the
  // image's own size.
  if (hasCaption && gw > 0) gw += F.Spacing;
  TSize size(gw, gh);

  int Wc = C.right - C.left, Hc = C.bottom - C.top;
  int gx = 0, gy = 0;
  if (hasCaption) {
    // 10. "\n" in the caption breaks the line.
    for (size_t at = 0; (at = FindLineBreakMark(caption, at)) != AnsiString::npos;)
      caption.replace(at, 2, forced ? " " : "\n\r"), at += forced ? 1 : 2;

    // 11. Text engine.
    Canvas->Font()->SetName(F.Font->GetName());
    const bool outline = F.AntiAlias != aaNone && IsScalable(Canvas, F.Font->GetName());
    const AnsiString notesText = NotesText(F.Notes);
    float fx = float(L), fy = float(T), fwid = float(Wc), fhei = float(Hc);
    // A measuring call must not be limited by the size of R, so the text gets a box large enough
    // that it normally breaks only at its own line breaks.
    if (F.MeasureOnly) fwid = fhei = 4096;
    double tx = 0, tw = 0, th = 0, nw = 0, nh = 0;

    std::unique_ptr<TGPFontFamily> family, notesFamily;
    std::unique_ptr<TGPFont> font, notesFont;
    std::unique_ptr<TGPStringFormat> format;
    std::unique_ptr<TGPSolidBrush> brush;
    if (outline) {
      family = std::make_unique<TGPFontFamily>(AnsiToWide(F.Font->GetName()));
      font = MakeFont(*family, F.Font);
      format = std::make_unique<TGPStringFormat>(F.WordWrap ? 0 : StringFormatFlagsNoWrap, 0);
      format->SetAlignment(layout == blGlyphLeftAdjusted    ? StringAlignmentNear
                           : layout == blGlyphRightAdjusted ? StringAlignmentFar
                                                            : StringAlignmentCenter);
      format->SetLineAlignment(layout == blGlyphTopAdjusted      ? StringAlignmentNear
                               : layout == blGlyphBottomAdjusted ? StringAlignmentFar
                                                                 : StringAlignmentCenter);
      format->SetHotkeyPrefix(HotkeyPrefixShow);
      format->SetTrimming(F.Trimming);
      brush = std::make_unique<TGPSolidBrush>(Argb(F.Enabled ? F.Font->GetColor() : kGrey));
      g.SetTextRenderingHint(F.AntiAlias == aaClearType ? TextRenderingHintClearTypeGridFit : TextRenderingHintAntiAlias);
      // 12. Measure.
      TGPRectF box{};
      if (!caption.empty()) g.MeasureString(caption, -1, font.get(), MakeRect(fx, fy, fwid, fhei), format.get(), box);
      else g.MeasureString(F.WideCaption, -1, font.get(), MakeRect(fx, fy, fwid, fhei), format.get(), box);
      // box.X is where the aligned text begins inside the content, and the left layouts place the
      // glyph from it.
      tx = box.X, tw = box.Width, th = box.Height;
      if (notes) {
        notesFamily = std::make_unique<TGPFontFamily>(AnsiToWide(F.NotesFont->GetName()));
        notesFont = MakeFont(*notesFamily, F.NotesFont);
        TGPRectF nbox{};
        // An empty layout rectangle means no limit to GDI+, so the notes are measured without
        // wrapping.
        g.MeasureString(notesText, -1, notesFont.get(), MakeRect(0, 0, 0, 0), format.get(), nbox);
        nw = nbox.Width, nh = nbox.Height;
      }
    } else {
      Canvas->Font()->Assign(F.Font);
      TRect calc(Round(fx), Round(fy), Round(fx) + 2, Round(fy));
      Canvas->TextRect(calc, caption, DT_CALCRECT | DT_SINGLELINE);
      tw = calc.Width(), th = calc.Height();
      if (notes) {
        Canvas->Font()->Assign(F.NotesFont);
        TRect ncalc(Round(fx), Round(fy), Round(fx) + 2, Round(fy));
        Canvas->TextRect(ncalc, notesText, DT_CALCRECT | DT_WORDBREAK);
        nw = ncalc.Width(), nh = ncalc.Height();
      }
      // Centres glyph and text as one block. With Wc = 100, a text 40 wide and gw = 18, tx is (100
      // - 40 - 18) / 2 = 21: the glyph goes to 21 and the text to 18 + 21 = 39.
      tx = layout == blGlyphLeft ? (Wc - int(tw) - gw) / 2 : calc.left;
    }
    // Beside the text, widths add up and the taller of the two sets the height; above or below it,
    // the reverse. A text of 40 x 13 with gw = 18, gh = 16 and Spacing 2 gives 60 x 18 beside and
    // 42 x 31 stacked.
    switch (layout) {
      case blGlyphLeft: case blGlyphRight: case blGlyphRightAdjusted: case blGlyphLeftAdjusted:
        if (!outline && layout != blGlyphLeftAdjusted) {
          size = TSize(Round(tw) + gw + F.Spacing, std::max(gh, Round(th)) + F.Spacing);
        } else {
          size = TSize(std::max(Round(tw), Round(nw)) + gw + F.Spacing, std::max(Round(th) + Round(nh), gh) + F.Spacing);
        }
        break;
      default: size = TSize(std::max(gw, Round(tw)) + F.Spacing, Round(th) + gh + F.Spacing); break;
    }
    // 13. Measuring stops here.
    if (F.MeasureOnly) return size;

    // 14. Placement of the glyph and the text.
    fx = float(L), fy = float(T), fwid = float(Wc), fhei = float(Hc);
    const int centreX = std::max(0, (Wc - gw) / 2) + L;
    const int middleY = std::max(0, (Hc - gh) / 2) + T;
    switch (layout) {
      case blGlyphLeft:
        // Outline text is centred by its format in the space right of the glyph, so the glyph is
        // moved to suit. With L = 0, Wc = 100, text 40 and gw = 18, tx is 30 and gx is 30 - 9 =
        // 21, while the text is centred from 20 to 100 and starts at 40.
        fx = outline ? float(L + 2 + gw) : float(gw + tx);
        fwid = float(Wc - 2 - gw);
        gx = std::max(2, outline ? Round(tx - gw / 2) : Round(tx));
        gy = middleY;
        break;
      case blGlyphLeftAdjusted:
        fx = float(L + 2 + gw);
        fwid = float(Wc - 2 - gw);
        // Near-aligned text starts at the left edge, so tx - gw / 2 normally falls below 2 and the
        // glyph stands at 2.
        gx = std::max(2, Round(tx - gw / 2));
        gy = middleY;
        break;
      case blGlyphTop:
        fy = float(T + gh);
        fhei = float(Hc - 2 - gh);
        gx = centreX;
        // The glyph moves down by the same slack that centres the text below it. With T = 0, Hc =
        // 60, gh = 16 and an outline text 14 high, the slack is (42 - 14) / 2 = 14: glyph at 14,
        // text at 30.
        gy = std::max(2, Round(fy) - gh + std::max(0, Round(fhei - th) / 2) - (outline ? 0 : 4));
        break;
      case blGlyphTopAdjusted:
        fy = float(T + gh);
        fhei = float(Hc - 2 - gh);
        gx = centreX;
        gy = std::max(2, Round(fy) - gh);
        break;
      case blGlyphRight:
        fx = 2;
        fwid = float(Wc - 4 - gw);
        // The glyph follows the end of the centred text. With Wc = 100, gw = 18 and text 40, fwid
        // is 78 and gx is 19 + 40 + 4 = 63. A text 90 wide would give 94, beyond 82, so the next
        // line pulls the glyph back to 80.
        gx = std::max(0, Round(fwid - tw) / 2) + Round(tw) + 4;
        if (Wc - gw < gx) gx = Wc - gw - 2;
        gy = middleY;
        break;
      case blGlyphRightAdjusted:
        fx = 2;
        fwid = float(Wc - 4 - gw);
        gx = Wc - gw - 2;
        gy = middleY;
        break;
      case blGlyphBottom:
        fy = 2;
        fhei = float(Hc - 2 - gh);
        gx = centreX;
        // The slack above the centred text plus the text's height gives the row below it. The next
        // line keeps the glyph inside the content when the text is too high.
        gy = std::max(0, Round(fhei - th) / 2) + (outline ? Round(th + 2) : Round(th + 5));
        if (Hc - gh < gy) gy = Hc - gh - 2;
        break;
      case blGlyphBottomAdjusted:
        fy = 2;
        fhei = float(outline ? Hc - 2 - gh : Hc - 4 - gh);
        gx = centreX;
        if (!outline) {
          gy = Hc - gh - 2;
        } else {
          gy = std::max(0, Hc / 2) + Round(th + 2);
          if (Hc - gh < gy) gy = Hc - gh - 2;
        }
        break;
    }

    // The tool image must be drawn here, before the text, or it would cover the caption. The glyph
    // step further down is skipped in this case, so a picture or an image-list glyph is not drawn.
    if (F.CaptionOverGlyph) {
      fx = float(L), fy = float(T), fwid = float(Rt), fhei = float(B);
      if (F.ShowGlyph && toolImage) Canvas->Draw(gx, gy, F.ToolImage);
    }
    // 15. Text.
    if (!F.ShowCaption) {
      // measured and placed above, not drawn
    } else if (outline) {
      if (notes) {
        // Caption and notes are centred as one block, so each is aligned to the top of its box and
        // fy carries the offset. With fhei = 60, a caption 14 high and notes 26 high, the block
        // starts 10 down and the notes 14 below that.
        format->SetLineAlignment(StringAlignmentNear);
        fy += (fhei - Round(th) - Round(nh)) / 2;
      }
      if (!caption.empty()) g.DrawString(caption, -1, font.get(), MakeRect(fx, fy, fwid, fhei), format.get(), brush.get());
      else g.DrawString(F.WideCaption, -1, font.get(), MakeRect(fx, fy, fwid, fhei), format.get(), brush.get());
      if (notes) {
        fy += Round(th);
        TGPSolidBrush notesBrush(Argb(F.NotesFont->GetColor()));
        g.DrawString(notesText, -1, notesFont.get(), MakeRect(fx, fy, fwid, fhei), format.get(), &notesBrush);
      }
    } else {
      TRect tr(Round(fx), Round(fy), Round(fx) + Round(fwid), Round(fy) + Round(fhei));
      // Without a clear brush, the text would paint a solid box over the gradient.
      Canvas->Brush()->SetStyle(bsClear);
      UINT flags = F.WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
      switch (layout) {
        case blGlyphLeft: flags |= DT_VCENTER | DT_LEFT; break;
        case blGlyphLeftAdjusted:
          flags |= DT_LEFT;
          tr.left += 2;
          if (notes) tr.top = (tr.Height() - Round(th) - Round(nh)) / 2;
          else flags |= DT_VCENTER;
          break;
        case blGlyphTop: case blGlyphRight: case blGlyphBottom: flags |= DT_CENTER | DT_VCENTER; break;
        case blGlyphTopAdjusted: flags |= DT_CENTER; break;
        case blGlyphRightAdjusted: flags |= DT_RIGHT | DT_VCENTER; break;
        case blGlyphBottomAdjusted: flags |= DT_CENTER | DT_BOTTOM; break;
      }
      // Measuring the notes may have left their font selected on the canvas. The grey colour must
      // come after this, since Assign also brings the font's own colour.
      Canvas->Font()->Assign(F.Font);
      if (!F.Enabled) Canvas->Font()->SetColor(kGrey);
      TRect place = tr;
      // DT_VCENTER and DT_BOTTOM work only on single-line text. Wrapped text is therefore measured
      // first, on a copy because DT_CALCRECT changes the rectangle, and its top is then set by
      // hand.
      if (F.WordWrap) {
        TRect calc = tr;
        int hc = Canvas->TextRect(calc, caption, flags | DT_CALCRECT);
        switch (layout) {
          // Centres the text between the glyph's lower edge and the bottom. With gy = 10, gh = 16,
          // bottom 58 and a text 14 high, the top is 26 + (58 - 26 - 14) / 2 = 35.
          case blGlyphTop: place.top = gy + gh + (tr.bottom - (gy + gh) - hc) / 2; break;
          case blGlyphTopAdjusted: break;
          case blGlyphBottomAdjusted: place.top = tr.bottom - hc; break;
          default: place.top = (tr.bottom - tr.top - hc) / 2; break;
        }
      }
      Canvas->TextRect(place, caption, flags);
      if (notes) {
        place.top += Round(th);
        place.bottom = place.top + Round(nh);
        Canvas->Font()->Assign(F.NotesFont);
        Canvas->TextRect(place, notesText, flags);
      }
    }
  }
  // Reached when measuring a face without a caption; one with a caption has already returned. The
  // size is then just that of the glyph.
  if (F.MeasureOnly) return size;

  // 16. Glyph.
  if (F.ShowGlyph && !(hasCaption && F.CaptionOverGlyph)) {
    int cw = W0, ch = H0;
    // Matters only without a caption, where the glyph is centred in the face less 8 pixels, not in
    // C. In a face 60 wide with a glyph of 16, x is (52 - 16) / 2 = 18.
    if (F.DropDownButton) (dpRightSide ? cw : ch) -= 8;
    int x = gx, y = gy;
    if (!hasCaption) {
      int iw = gw, ih = gh;
      if (!toolImage && !picture && F.Images && !forced) iw = F.Images->Width(), ih = F.Images->Height();
      x = std::max(0, (cw - iw) / 2) + L;
      y = std::max(0, (ch - ih) / 2) + T;
    }
    if (toolImage) {
      if (forced) {
        // The flag is set on the caller's own bitmap and stays set after the call.
        F.ToolImage->SetTransparent(true);
        Canvas->StretchDraw(TRect(x, y, x + F.GlyphSize.cx, y + F.GlyphSize.cy), F.ToolImage);
      } else {
        Canvas->Draw(x, y, F.ToolImage);
      }
    } else if (picture) {
      if (forced) DrawGDIPPicture(&g, Canvas, TRect(x, y, x + F.GlyphSize.cx, y + F.GlyphSize.cy), F.Picture);
      else Canvas->Draw(x, y, F.Picture);
    } else if (F.ImageIndex != -1 && F.Images) {
      // An image list draws at its own size only, so another size goes through a bitmap. When the
      // forced size equals the list's, the detour is skipped.
      if (forced && (F.GlyphSize.cx != F.Images->Width() || F.GlyphSize.cy != F.Images->Height())) {
        TBitmap image;
        image.SetSize(F.Images->Width(), F.Images->Height());
        // Fuchsia serves as the transparent key: it must fill the bitmap before the image is
        // drawn, so that pixels the image leaves alone drop out when stretched. Pixels of exactly
        // that colour in the image drop out too.
        image.Canvas()->Brush()->SetColor(clFuchsia);
        image.Canvas()->FillRect(TRect(0, 0, image.Width(), image.Height()));
        F.Images->Draw(image.Canvas(), 0, 0, F.ImageIndex, F.ImagesEnabled);
        image.SetTransparentColor(clFuchsia);
        image.SetTransparent(true);
        Canvas->StretchDraw(TRect(x, y, x + F.GlyphSize.cx, y + F.GlyphSize.cy), &image);
      } else {
        F.Images->Draw(Canvas, x, y, F.ImageIndex, F.ImagesEnabled);
      }
    }
  }

  // 17. Drop-down arrow.
  if (F.DropDownButton) {
    Canvas->Brush()->SetStyle(bsClear);
    // The separator is drawn even when Arrow is false, so a caller that draws its own arrow still
    // gets the dividing line.
    if (F.SplitShading && F.DropDownSplit) {
      Canvas->Pen()->SetColor(F.BorderColor);
      Canvas->MoveTo(D.left, D.top);
      if (dpRightSide) Canvas->LineTo(D.left, D.bottom);
      else Canvas->LineTo(D.right, D.top);
    }
    // Centres the 5 x 3 arrow in the strip and sets it one row lower. For a strip 13 wide and 20
    // high, that is 4 from its left and 8 + 1 = 9 from its top.
    TPoint p(D.left + (D.Width() - 5) / 2, D.top + (D.Height() - 3) / 2 + 1);
    if (F.Arrow) DrawDropDownArrow(Canvas, p, F.Enabled ? clBlack : kGrey, F.ArrowDown, clWhite);
  }
  return size;
}

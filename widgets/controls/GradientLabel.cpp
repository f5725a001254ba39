/*
 * Paints a label in layers: the background first, then for the line types a thin gradient line,
 * and the caption last so that it lies on top. DrawBands paints both the full gradients and the
 * line, LineRect and LineGaps give the geometry, and CaptionFlags turns the properties into text
 * flags. The setters store a value and invalidate, so Paint works everything out from the fields
 * each time it runs.
 */
#include "widgets/controls/GradientLabel.h"

#include <algorithm>
#include <cmath>


using namespace gradlabel;

namespace {

// Bands of the truncated band size plus one pixel, cut at the far edge. ColorTo clNone is a colour
// here (white), as the line has always been drawn.
void DrawBands(TCanvas* Canvas, TColor From, TColor To, int Bands, const TRect& R, bool AlongX) {
  if (Bands <= 0) Bands = 1;
  COLORREF a = ColorToRGB(From), b = ColorToRGB(To);
  double step[3];
  // Change per band for red, green and blue, red being the low byte. Dividing by Bands, not Bands
  // - 1, makes the last band stop one step short of To: 0 to 255 in 32 bands ends at 247.
  for (int c = 0; c < 3; ++c) step[c] = (double((b >> (8 * c)) & 0xFF) - double((a >> (8 * c)) & 0xFF)) / Bands;
  double f = double(AlongX ? R.right - R.left : R.bottom - R.top) / Bands;
  for (int i = 0; i < Bands; ++i) {
    int rgb[3];
    for (int c = 0; c < 3; ++c)
      rgb[c] = std::clamp(int((a >> (8 * c)) & 0xFF) + int(std::nearbyint(i * step[c])), 0, 255);
    TColor color = TColor(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
    Canvas->Pen()->SetColor(color);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(color);
    // Offsets are rounded but the band size is truncated, so the extra pixel closes the gaps: at f
    // = 3.6 bands start at 0, 4 and 7, and a 3-pixel band from 0 would leave pixel 3 bare.
    int o = int(std::nearbyint(i * f));
    if (AlongX) Canvas->Rectangle(R.left + o, R.top, std::min<int>(R.left + o + int(f) + 1, R.right), R.bottom);
    else Canvas->Rectangle(R.left, R.top + o, R.right, std::min<int>(R.top + o + int(f) + 1, R.bottom));
  }
}

}  // namespace

TGradientLabel::TGradientLabel(TComponent* AOwner) : TLabel(AOwner) { SetAutoSize(false); }

#define RK4T_GRADLABEL_SETTER(Name, Type) \
  void TGradientLabel::Set##Name(Type Value) { \
    F##Name = Value;                           \
    Invalidate();                              \
  }
RK4T_GRADLABEL_SETTER(ColorTo, TColor)
RK4T_GRADLABEL_SETTER(VAlignment, TVAlignment)
RK4T_GRADLABEL_SETTER(Indent, int)
RK4T_GRADLABEL_SETTER(GradientType, TGradientType)
RK4T_GRADLABEL_SETTER(TransparentText, bool)
RK4T_GRADLABEL_SETTER(LineWidth, int)
RK4T_GRADLABEL_SETTER(Orientation, TGradientOrientation)
#undef RK4T_GRADLABEL_SETTER

void TGradientLabel::SetEllipsType(TEllipsType Value) {
  if (FEllipsType == Value) return;
  FEllipsType = Value;
  Invalidate();
}

TRect TGradientLabel::LineRect(const TRect& Client) const {
  TRect r = Client;
  bool vertical = FOrientation == goVertical;
  switch (FGradientType) {
    case gtBottomLine:
      if (vertical) r.left = r.right - 2;
      else r.top = r.bottom - 2;
      break;
    case gtCenterLine:
      // The far side is taken from the side already moved, so the order matters: a height of 21
      // gives top 10 and bottom 12.
      if (vertical) r.left = r.left + (r.right - r.left) / 2, r.right = r.left + 2;
      else r.top = r.top + (r.bottom - r.top) / 2, r.bottom = r.top + 2;
      break;
    case gtTopLine:
      if (vertical) r.right = r.left + 2;
      else r.bottom = r.top + 2;
      break;
    default: return TRect();
  }
  return r;
}

// For a line from 0 to 100, TextWidth 40 and Indent 5, left-justified gives 0..5 and 45..100,
// right-justified 0..55 and 95..100, centred 0..30 and 70..100. A text too wide can put a part's
// right before its left; Paint skips such a part as empty.
void TGradientLabel::LineGaps(const TRect& Line, int TextWidth, TRect& Before, TRect& After) const {
  int l = Line.left, r = Line.right;
  switch (GetAlignment()) {
    case taLeftJustify:
      Before = TRect(l, Line.top, l + FIndent, Line.bottom);
      After = TRect(l + FIndent + TextWidth, Line.top, r, Line.bottom);
      break;
    case taRightJustify:
      Before = TRect(l, Line.top, r - TextWidth - FIndent, Line.bottom);
      After = TRect(r - FIndent, Line.top, r, Line.bottom);
      break;
    case taCenter: {
      int g = (r - l - TextWidth) / 2;
      Before = TRect(l, Line.top, l + g, Line.bottom);
      After = TRect(l + TextWidth + g, Line.top, r, Line.bottom);
      break;
    }
  }
}

UINT TGradientLabel::CaptionFlags() const {
  UINT f = 0;
  switch (GetAlignment()) {
    case taLeftJustify: f |= DT_LEFT; break;
    case taRightJustify: f |= DT_RIGHT; break;
    case taCenter: f |= DT_CENTER; break;
  }
  f |= GetWordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
  f |= DT_NOCLIP;
  if (GetLayout() == tlCenter) f |= DT_VCENTER;
  if (GetLayout() == tlBottom) f |= DT_BOTTOM;
  if (FEllipsType == etEndEllips) f |= DT_END_ELLIPSIS;
  if (FEllipsType == etPathEllips) f |= DT_PATH_ELLIPSIS;
  if (!GetShowAccelChar()) f |= DT_NOPREFIX;
  if (FVAlignment == vaCenter) f |= DT_VCENTER;
  if (FVAlignment == vaBottom) f |= DT_BOTTOM;
  // DT_LEFT is zero, so left is recognised by the lack of the other two bits; a centred caption is
  // not changed.
  if (UseRightToLeftAlignment()) {
    // Right-to-left reading mirrors the horizontal placement.
    if ((f & (DT_CENTER | DT_RIGHT)) == 0) f |= DT_RIGHT;
    else if (f & DT_RIGHT) f &= ~DT_RIGHT;
  }
  return f;
}

void TGradientLabel::Paint() {
  TCanvas* C = Canvas();
  const TRect client = GetClientRect();
  const AnsiString caption = GetCaption();
  C->Font()->Assign(GetFont());
  TRect calc = client;
  C->TextRect(calc, caption, DT_CALCRECT);
  const int textWidth = calc.Width();

  int bands = std::max(32, (FGradientType == gtFullVertical ? client.Height() : client.Width()) / 4);
  if (!GetTransparent()) {
    if (FColorTo == clNone || IsLineType()) {
      C->Pen()->SetColor(FColor);
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(FColor);
      C->Rectangle(client);
    } else {
      DrawBands(C, FColor, FColorTo, bands, client, FGradientType == gtFullHorizontal);
    }
  }

  if (IsLineType()) {
    TRect line = LineRect(client);
    HDC dc = C->Handle();
    HRGN old = nullptr, clip = nullptr;
    int had = 0;
    if (FTransparentText) {
      // The line stops short of the caption: only the parts beside it may be drawn.
      TRect before, after;
      LineGaps(line, textWidth, before, after);
      // Clip regions are in device coordinates while the line is in logical ones, so both parts
      // are moved by the viewport origin.
      POINT org{0, 0};
      GetViewportOrgEx(dc, &org);
      OffsetRect(&before, org.x, org.y);
      OffsetRect(&after, org.x, org.y);
      clip = CreateRectRgn(0, 0, 0, 0);
      for (const TRect& part : {before, after}) {
        if (part.IsEmpty()) continue;
        HRGN r = CreateRectRgnIndirect(&part);
        CombineRgn(clip, clip, r, RGN_OR);
        DeleteObject(r);
      }
      // GetClipRgn fills an existing region and returns 1 only if a clip was set. That clip is
      // intersected in, so that the line cannot paint outside it.
      old = CreateRectRgn(0, 0, 0, 0);
      had = GetClipRgn(dc, old);
      if (had == 1) CombineRgn(clip, clip, old, RGN_AND);
      SelectClipRgn(dc, clip);
    }
    if (FOrientation == goVertical)
      DrawBands(C, FColorTo, FColor, bands, line, false);
    else
      DrawBands(C, FColor, FColorTo, bands, line, true);
    if (FTransparentText) {
      // A null region removes the clip, which fits when there was none before. SelectClipRgn works
      // on a copy, so the regions can be deleted here.
      SelectClipRgn(dc, had == 1 ? old : nullptr);
      DeleteObject(clip);
      DeleteObject(old);
    }
  }

  TRect r = client;
  C->Brush()->SetStyle(bsClear);
  UINT flags = CaptionFlags();
  // Turned text starts at the bottom, so there the left-justified indent raises the bottom edge
  // and the right-justified one lowers the top.
  if (GetAlignment() == taLeftJustify) {
    if (FOrientation == goHorizontal) r.left += FIndent;
    else r.bottom -= FIndent;
  } else if (GetAlignment() == taRightJustify) {
    if (FOrientation == goHorizontal) r.right -= FIndent;
    else r.top += FIndent;
  }
  if (!GetEnabled()) {
    TRect shadow = r;
    OffsetRect(&shadow, 1, 1);
    C->Font()->SetColor(clBtnHighlight);
    C->TextRect(shadow, caption, flags);
    C->Font()->SetColor(clBtnShadow);
    C->TextRect(r, caption, flags);
    return;
  }
  if (FOrientation == goVertical) {
    TSize e = C->TextExtent(caption);
    // After the quarter turn the text runs up from y, so its width e.cx counts vertically and its
    // height e.cy horizontally. Centred in a height of 100, a caption 40 wide starts at y = 70 and
    // ends at 30.
    int x = r.left, y = r.bottom;
    if (GetLayout() == tlCenter) x = (r.right - r.left) / 2 - e.cy / 2;
    if (GetLayout() == tlBottom) x = r.right - e.cy;
    if (GetAlignment() == taRightJustify) y = r.top + e.cx;
    if (GetAlignment() == taCenter) y = (r.bottom - r.top) / 2 + e.cx / 2;
    TFont turned;
    turned.Assign(GetFont());
    turned.SetOrientation(900);
    C->Font()->Assign(&turned);
    C->TextOut(x, y, caption);
    C->Font()->Assign(GetFont());
    return;
  }
  C->TextRect(r, caption, flags);
}

RK4T_PUBLISHED(TGradientLabel)

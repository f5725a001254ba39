#include "widgets/controls/GradientLabel.h"

#include <algorithm>

#include "widgets/controls/SteppedGradient.h"

using namespace gradlabel;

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
      DrawSteppedGradient(C, FColor, FColorTo, bands, client, FGradientType == gtFullHorizontal, TBandFit::Capped);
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
      old = CreateRectRgn(0, 0, 0, 0);
      had = GetClipRgn(dc, old);
      if (had == 1) CombineRgn(clip, clip, old, RGN_AND);
      SelectClipRgn(dc, clip);
    }
    if (FOrientation == goVertical)
      DrawSteppedGradient(C, FColorTo, FColor, bands, line, false, TBandFit::Capped);
    else
      DrawSteppedGradient(C, FColor, FColorTo, bands, line, true, TBandFit::Capped);
    if (FTransparentText) {
      SelectClipRgn(dc, had == 1 ? old : nullptr);
      DeleteObject(clip);
      DeleteObject(old);
    }
  }

  TRect r = client;
  C->Brush()->SetStyle(bsClear);
  UINT flags = CaptionFlags();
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

#include "widgets/toolbar/styling/VistaButton.h"

#include <algorithm>

#include "widgets/controls/OfficeDrawing.h"

namespace advtoolbar {

TColor ScaleColor(TColor Color, int Percent) { return BrightnessColor(Color, Percent); }

void DrawDropDownArrow(TCanvas* Canvas, TPoint P, TColor Color, TColor Highlight, bool Down) {
  const int x = P.x, y = P.y;
  Canvas->Pen()->SetColor(Color);
  auto line = [Canvas](int x0, int y0, int x1, int y1) {
    Canvas->MoveTo(x0, y0);
    Canvas->LineTo(x1, y1);
  };
  if (Down) {
    line(x, y, x + 5, y);
    line(x + 1, y + 1, x + 4, y + 1);
    Canvas->SetPixels(x + 2, y + 2, Color);
    for (TPoint h : {TPoint(x, y + 1), TPoint(x + 4, y + 1), TPoint(x + 1, y + 2), TPoint(x + 3, y + 2), TPoint(x + 2, y + 3)})
      Canvas->SetPixels(h.x, h.y, Highlight);
  } else {
    line(x, y, x, y + 5);
    line(x + 1, y + 1, x + 1, y + 4);
    Canvas->SetPixels(x + 2, y + 2, Color);
    for (TPoint h : {TPoint(x + 2, y + 1), TPoint(x + 1, y + 4), TPoint(x + 3, y + 2)}) Canvas->SetPixels(h.x, h.y, Highlight);
  }
}

TPoint DrawVistaButton(TCanvas* Canvas, const TRect& R, const TVistaButtonArgs& A) {
  TGlowButtonFace f;
  f.Color = A.Color, f.ColorTo = A.ColorTo, f.ColorMirror = A.ColorMirror, f.ColorMirrorTo = A.ColorMirrorTo;
  f.BorderColor = A.BorderColor;
  f.Gradient = A.Gradient, f.GradientMirror = A.GradientMirror;
  f.Caption = A.Caption, f.WideCaption = A.WideCaption;
  f.ShowCaption = A.ShowCaption;
  f.Font = A.Font ? A.Font : Canvas->Font();
  f.Images = A.Images, f.ImageIndex = A.ImageIndex, f.ImagesEnabled = A.ImageEnabled;
  f.Layout = advglowbutton::TButtonLayout(std::clamp(A.Layout, 0, 7));
  f.DropDownButton = A.ShowDropDown;
  f.DropDownSplit = A.DropDownSplit;
  f.SplitShading = A.Down;  // a split part is shaded apart only while the button is down
  f.Enabled = A.Enabled;
  f.FocusFrame = A.Focused;
  f.DropDownPosition = A.DropDownAtBottom ? advglowbutton::dpBottom : advglowbutton::dpRight;
  f.Picture = A.Picture;
  f.AntiAlias = A.AntiAlias;
  f.ShowGlyph = A.ShowGlyph;
  f.ToolImage = A.Glyph;
  f.DropDownState = A.DownState;
  f.NoFace = A.Transparent;
  f.Highlight = A.Hot;
  f.Position = A.Position;
  f.Frame = A.DrawBorder;
  f.CaptionOverGlyph = A.CaptionOverGlyph;
  // Plain text is one line here; only outline text wraps.
  f.WordWrap = A.WordWrap && A.AntiAlias != aaNone;
  f.Rounded = A.RoundEdges;
  f.ArrowDown = A.ArrowDown;
  f.Spacing = A.Spacing;
  f.Trimming = A.Trimming;
  f.Arrow = false;  // drawn below, lit the way this face lights it

  // The size: content side by side whatever the layout, the glyph counting its spacing.
  TGlowButtonFace measure = f;
  measure.MeasureOnly = true;
  measure.Layout = advglowbutton::blGlyphLeft;
  TSize size = DrawGlowButtonFace(Canvas, R, measure);
  const bool hasCaption = !A.Caption.empty() || !A.WideCaption.empty();
  if (!hasCaption && size.cx > 0) size.cx += A.Spacing;
  if (A.MeasureOnly) return TPoint(size.cx, size.cy);
  DrawGlowButtonFace(Canvas, R, f);
  if (A.ShowDropDown) {
    const TRect strip = A.DropDownAtBottom ? TRect(R.left, R.bottom - 13, R.right, R.bottom)
                                           : TRect(R.right - 13, R.top, R.right, R.bottom);
    const TPoint p(strip.left + (strip.Width() - 5) / 2, strip.top + (strip.Height() - 3) / 2 + 1);
    DrawDropDownArrow(Canvas, p, A.Enabled ? clBlack : clGray, clWhite, A.ArrowDown);
  }
  return TPoint(size.cx, size.cy);
}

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

TAdvVistaButton::TAdvVistaButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FAppearance(std::make_unique<TGlowButtonAppearance>()) {
  FAppearance->OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 23, 22);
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

void TAdvVistaButton::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  Invalidate();
}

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
  FMouseHeld = false;
  if (GetEnabled()) Click();
}

void TAdvVistaButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TGraphicControl::Dispatch(Message);
      const bool enter = Message.Msg == CM_MOUSEENTER;
      if (Designing() || FMouseInside == enter) return;
      FMouseInside = enter;
      if (GetEnabled() && !FDown) Invalidate();
      if (enter && OnMouseEnter) OnMouseEnter(this);
      if (!enter && OnMouseLeave) OnMouseLeave(this);
      return;
    }
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    default: TGraphicControl::Dispatch(Message);
  }
}

void TAdvVistaButton::Paint() {
  TCanvas* c = Canvas();
  const bool pressed = FMouseHeld || FDown;
  const bool normal = GetEnabled() && !pressed && !FMouseInside;
  const TGlowButtonAppearance::TColorSet set = !GetEnabled() ? FAppearance->Disabled()
                                               : pressed     ? FAppearance->Down()
                                               : FMouseInside ? FAppearance->Hot()
                                                              : FAppearance->Normal();
  const TColor border =
      FButtonPosition != advglowbutton::bpStandalone && FMouseHeld ? FAppearance->GetBorderColor() : set.BorderColor;
  const TRect r = GetClientRect();
  if (!normal) {
    TVistaButtonArgs a;
    a.Color = set.Color, a.ColorTo = set.ColorTo, a.ColorMirror = set.ColorMirror, a.ColorMirrorTo = set.ColorMirrorTo;
    a.BorderColor = border;
    a.Gradient = set.Gradient, a.GradientMirror = set.GradientMirror;
    a.Font = Font();
    a.Enabled = GetEnabled();
    a.Hot = FMouseInside;
    a.Position = FButtonPosition;
    a.Transparent = FTransparent && !FMouseInside && !FMouseHeld;
    a.AntiAlias = aaNone;
    DrawVistaButton(c, r, a);
  }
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
        const int y0 = r.top + 6, x0 = r.right;
        c->Pen()->SetColor(clBlack);
        for (int x : {x0 - 6, x0 - 10}) line(x, y0 + 5, x, y0 + 8), line(x, y0 + 6, x + 2, y0 + 6);
        c->Pen()->SetColor(clWhite);
        for (int x : {x0 - 5, x0 - 9}) line(x, y0 + 7, x, y0 + 9), line(x, y0 + 7, x + 2, y0 + 7);
      }
      break;
    case saBottom: {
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

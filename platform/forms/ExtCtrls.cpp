/*
 * Paints and lays out a bevelled container panel, a picture control, a geometric shape and a bevel
 * line or frame, with a free helper that draws shaded rings on a canvas. Property setters store
 * their value and invalidate, and the drawing happens later in each control's Paint from the
 * stored fields. The panel's bevel setters also realign, because bevels take room from the child
 * controls, and its border style needs a new window. The image and the shape own their picture,
 * pen and brush and listen to them through OnChange, so edits made directly to those objects reach
 * the screen too.
 */
#include "platform/forms/ExtCtrls.h"

#include <algorithm>

#include "platform/forms/ThemePaint.h"

using namespace formspaint;

// ---- TCustomPanel ----------------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // The style set is replaced, not extended, so flags the base constructor may have put there do
  // not survive.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable};
  FWidth = 185;
  FHeight = 41;
  FColor = clBtnFace;
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The border is a window style read at creation, which is why SetBorderStyle recreates the
  // window instead of repainting.
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);  // BorderWidth
  // A bevel that is drawn takes FBevelWidth pixels on each side: an outer and an inner one of
  // width 3 give 6, the defaults give 1. The sum must match the insets Paint makes, or children
  // would cover the bevels.
  int bevel = (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  InflateRect(&Rect, -bevel, -bevel);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}
void TCustomPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  // The client area depends on the bevel, so the children are laid out again before the repaint.
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(int Value) {
  // The width is never below 1; a bevel is switched off with bvNone, not with a width of 0.
  FBevelWidth = std::max(1, Value);
  Realign();
  Invalidate();
}
void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  // Setting the same value again must not cost a window recreation.
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  TBrush* b = Canvas->Brush();
  // The rings are filled with the canvas's own brush, so its colour and style are kept here and
  // put back after the loop.
  const TColor oldColor = b->GetColor();
  const TBrushStyle oldStyle = b->GetStyle();
  // One ring is drawn per pass and Rect shrinks a pixel on each side. The loop stops when no area
  // is left: a 5 by 5 rectangle with Width 4 gets three rings (sides of 5, 3 and 1).
  for (int i = 0; i < Width && Rect.Width() > 0 && Rect.Height() > 0; ++i) {
    const TRect r = Rect;
    b->SetColor(TopColor);
    // The top and left lines stop a pixel short, leaving the top right and bottom left corners to
    // BottomColor.
    Canvas->FillRect(TRect(r.left, r.top, r.right - 1, r.top + 1));
    Canvas->FillRect(TRect(r.left, r.top, r.left + 1, r.bottom - 1));
    b->SetColor(BottomColor);
    Canvas->FillRect(TRect(r.right - 1, r.top, r.right, r.bottom));
    Canvas->FillRect(TRect(r.left, r.bottom - 1, r.right, r.bottom));
    Rect = TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  }
  b->SetColor(oldColor);
  b->SetStyle(oldStyle);
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  TRect r = GetClientRect();
  // With the parent's background on, nothing is filled and what lies beneath the panel stays
  // visible.
  if (!GetParentBackground()) FillRect(dc, r, ColorToRGB(FColor));
  // From the outside in come the outer bevel, the BorderWidth gap, the inner bevel and the
  // caption. The rectangle shrinks after each ring, so the order of these steps is the layout.
  for (int i = 0; i < FBevelWidth && FBevelOuter != bvNone; ++i) {
    Bevel(c, r, int(FBevelOuter));
    InflateRect(&r, -1, -1);
  }
  InflateRect(&r, -FBorderWidth, -FBorderWidth);
  for (int i = 0; i < FBevelWidth && FBevelInner != bvNone; ++i) {
    Bevel(c, r, int(FBevelInner));
    InflateRect(&r, -1, -1);
  }
  AnsiString caption = GetText();
  if (!caption.empty()) {
    c->Font()->Assign(GetFont());
    // DT_VCENTER works only together with DT_SINGLELINE, so the caption is one line.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    flags |= DrawTextAlignment(FAlignment);
    InflateRect(&r, -2, 0);
    formspaint::Text(c, caption, r, flags, GetEnabled());
  }
}

void TCustomPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_COLORCHANGED || Message.Msg == CM_FONTCHANGED) Invalidate();
  TCustomControl::Dispatch(Message);
}

// ---- TImage ----------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle.Include(csReplicatable);
  FWidth = 105;
  FHeight = 105;
  // The callback holds a bare pointer to the control, so the destructor detaches it before the
  // picture goes.
  FPicture->OnChange = [this](TObject* s) { PictureChanged(s); };
}

TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::PictureChanged(TObject*) {
  // A picture without a size leaves the control as it is, so clearing the picture does not
  // collapse an auto-sized image.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0) AdjustSize();
  if (TGraphic* g = FPicture->Graphic()) {
    if (!dynamic_cast<TBitmap*>(g) || true) g->SetTransparent(FTransparent);
  }
  Invalidate();
}

// When the picture has no size the proposed width and height come back unchanged, and the result
// is still true.
bool TImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (FPicture->Width() > 0 && FPicture->Height() > 0) {
    NewWidth = FPicture->Width();
    NewHeight = FPicture->Height();
  }
  return true;
}

void TImage::AdjustSize() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  int w = FWidth, h = FHeight;
  CanAutoSize(w, h);
  SetBounds(FLeft, FTop, w, h);
}

void TImage::SetStretch(bool Value) {
  FStretch = Value;
  Invalidate();
}
void TImage::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}
void TImage::SetProportional(bool Value) {
  FProportional = Value;
  Invalidate();
}
void TImage::SetTransparent(bool Value) {
  FTransparent = Value;
  if (FPicture->Graphic()) FPicture->Graphic()->SetTransparent(Value);
  Invalidate();
}

TCanvas* TImage::ImageCanvas() {
  if (!FPicture->Graphic() || FPicture->Graphic()->Empty()) {
    TBitmap* b = FPicture->Bitmap();
    // A control with no width or height still gets a bitmap of at least one pixel each way.
    b->SetSize(std::max(1, FWidth), std::max(1, FHeight));
  }
  // The graphic is fetched again because the step above may have just created it.
  auto* b = dynamic_cast<TBitmap*>(FPicture->Graphic());
  if (!b) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  return b->Canvas();
}

TRect TImage::DestRect() const {
  int w = FPicture->Width(), h = FPicture->Height();
  int cw = FWidth, ch = FHeight;
  if (w <= 0 || h <= 0) return TRect(0, 0, 0, 0);
  // Proportional alone only shrinks a picture that is too large; together with Stretch it also
  // enlarges. A 200 by 100 picture in a 100 by 100 control has ratios 0.5 and 1, takes the smaller
  // and becomes 100 by 50.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional) {
      double xr = double(cw) / w, yr = double(ch) / h;
      double k = std::min(xr, yr);
      w = int(w * k);
      h = int(h * k);
    } else {
      w = cw;
      h = ch;
    }
  }
  int x = 0, y = 0;
  // In that example centring gives y = 25. A picture larger than the control gets a negative
  // offset and loses equal parts on both sides.
  if (FCenter) {
    x = (cw - w) / 2;
    y = (ch - h) / 2;
  }
  return TRect(x, y, x + w, y + h);
}

void TImage::Paint() {
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  TRect d = DestRect();
  Canvas()->StretchDraw(d, g);
}

// ---- TShape ----------------------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  FControlStyle.Include(csReplicatable);
  FWidth = 65;
  FHeight = 65;
  FPen->OnChange = [this](TObject*) { Invalidate(); };
  FBrush->OnChange = [this](TObject*) { Invalidate(); };
}

void TShape::SetShape(TShapeType Value) {
  FShape = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->Assign(FPen.get());
  c->Brush()->Assign(FBrush.get());
  int pw = FPen->GetWidth();
  int half = pw / 2;
  int x = half, y = half;
  // The pen is centred on the outline, so the shape moves in by half its width. At 65 pixels, a
  // pen of 3 gives x = 1 and w = 63, and the stroke just touches both edges.
  int w = FWidth - pw + 1, h = FHeight - pw + 1;
  // With a pen of 0 the formula gives one pixel too many, 66 for 65, which is taken back here.
  if (pw == 0) {
    w--;
    h--;
  }
  // The equal-sided shapes use the shorter side and are centred along the longer one.
  if (w < h && (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle)) {
    y += (h - w) / 2;
    h = w;
  } else if (h < w && (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle)) {
    x += (w - h) / 2;
    w = h;
  }
  switch (FShape) {
    case stRectangle: case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect: case stRoundSquare: {
      int s = std::min(w, h) / 4;
      c->RoundRect(x, y, x + w, y + h, s, s);
      break;
    }
    case stEllipse: case stCircle: c->Ellipse(x, y, x + w, y + h); break;
  }
}

// ---- TBevel ----------------------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FWidth = 50;
  FHeight = 50;
}

void TBevel::SetShape(TBevelShape Value) {
  FShape = Value;
  Invalidate();
}
void TBevel::SetStyle(TBevelStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  HDC dc = Canvas()->Handle();
  // The first colour goes to the upper or left line and the second to the lower or right one;
  // swapping them turns a groove into a ridge.
  COLORREF c1 = FStyle == bsLowered ? kShadow : kLight;
  COLORREF c2 = FStyle == bsLowered ? kLight : kShadow;
  int w = FWidth, h = FHeight;
  auto hline = [&](int y, COLORREF a, COLORREF b) {
    FillRect(dc, TRect(0, y, w, y + 1), a);
    FillRect(dc, TRect(0, y + 1, w, y + 2), b);
  };
  auto vline = [&](int x, COLORREF a, COLORREF b) {
    FillRect(dc, TRect(x, 0, x + 1, h), a);
    FillRect(dc, TRect(x + 1, 0, x + 2, h), b);
  };
  switch (FShape) {
    case bsBox:
      // The first two lines stop short, so the later bottom and right lines own the corners they
      // share.
      FillRect(dc, TRect(0, 0, w - 1, 1), c1);
      FillRect(dc, TRect(0, 0, 1, h - 1), c1);
      FillRect(dc, TRect(0, h - 1, w, h), c2);
      FillRect(dc, TRect(w - 1, 0, w, h), c2);
      break;
    case bsFrame: {
      // An etched frame: a line of the first colour with a line of the second inside it.
      FrameRect(dc, TRect(0, 0, w - 1, h - 1), c1);
      FrameRect(dc, TRect(1, 1, w, h), c2);
      break;
    }
    case bsTopLine: hline(0, c1, c2); break;
    // The line is two pixels thick, so it starts at h - 2: rows 48 and 49 for a height of 50.
    case bsBottomLine: hline(h - 2, c1, c2); break;
    case bsLeftLine: vline(0, c1, c2); break;
    case bsRightLine: vline(w - 2, c1, c2); break;
    case bsSpacer: break;
  }
}

RK4T_PUBLISHED(TCustomPanel)
RK4T_PUBLISHED(TPanel)
RK4T_PUBLISHED(TImage)
RK4T_PUBLISHED(TShape)
RK4T_PUBLISHED(TBevel)

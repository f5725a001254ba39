// TCanvas: the class library's drawing surface over a DC.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GdiInternal.h"

// Draws through a device context it does not own, bringing the font, pen and brush into that
// context only when a call needs them. A change to one of the three clears its valid flag through
// OnChange, and the next RequiredState selects just the stale ones, remembering what the context
// held before. DeselectHandles puts those first objects back, so it has to run while the old
// handle is still set. Methods that paint with these objects call Changing, then RequiredState,
// then GDI on FHandle, then Changed.
TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {
  FFont->OnChange = [this](TObject* s) { ObjectChanged(s); };
  FPen->OnChange = [this](TObject* s) { ObjectChanged(s); };
  FBrush->OnChange = [this](TObject* s) { ObjectChanged(s); };
}

TCanvas::~TCanvas() {
  // The handle belongs to whoever set it (or to a descendant that frees it first).
  DeselectHandles();
}

// Only marks the object stale; the DC is left alone until the next RequiredState, so several
// property changes in a row cost one selection.
void TCanvas::ObjectChanged(TObject* Sender) {
  if (Sender == FFont.get()) FFontValid = false;
  else if (Sender == FPen.get()) FPenValid = false;
  else if (Sender == FBrush.get()) FBrushValid = false;
}

// CreateHandle gets one chance to supply a DC. Callers can use the result without a null check,
// since a canvas still without one throws.
HDC TCanvas::GetHandle() {
  if (!FHandle) CreateHandle();
  if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
  return FHandle;
}

// GDI does not delete a pen or brush properly while a DC has it selected, so the original objects
// go back in. With the flags cleared, the next RequiredState selects all three again and records
// fresh originals. FHandle itself stays set.
void TCanvas::DeselectHandles() {
  if (FHandle) {
    if (FOldFont) SelectObject(FHandle, FOldFont);
    if (FOldPen) SelectObject(FHandle, FOldPen);
    if (FOldBrush) SelectObject(FHandle, FOldBrush);
  }
  FOldFont = FOldPen = FOldBrush = nullptr;
  FFontValid = FPenValid = FBrushValid = false;
}

void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  // Must come before the assignment: the saved objects belong to the old DC and would otherwise be
  // selected into the new one.
  DeselectHandles();
  FHandle = Value;
  if (FHandle) {
    POINT p;
    GetCurrentPositionEx(FHandle, &p);
    FPenPos = p;
  }
}

void TCanvas::RequiredState() {
  HDC dc = GetHandle();
  if (!FFontValid) {
    // A change of colour alone keeps the handle, which the DC then has selected already.
    HFONT font = FFont->Handle();
    // With no saved font the canvas has selected none yet, so it selects even an identical handle
    // to have something to restore.
    if (!FOldFont || GetCurrentObject(dc, OBJ_FONT) != font) {
      HGDIOBJ old = SelectObject(dc, font);
      if (!FOldFont) FOldFont = old;
    }
    SetTextColor(dc, ColorToRGB(FFont->GetColor()));
    FFontValid = true;
  }
  if (!FPenValid) {
    HGDIOBJ old = SelectObject(dc, FPen->Handle());
    // Only the first displaced object is kept. If the DC held A and the canvas selects B, then C,
    // the second call returns B, but A is still the one to restore.
    if (!FOldPen) FOldPen = old;
    // Indexed by the pen mode's numeric value, so the order must match that enumeration: mode 4
    // gives R2_COPYPEN. The 16 entries cover modes 0 to 15.
    static const int rops[] = {R2_BLACK,       R2_WHITE,      R2_NOP,        R2_NOT,         R2_COPYPEN,
                               R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN,
                               R2_MERGEPEN,    R2_NOTMERGEPEN, R2_MASKPEN,    R2_NOTMASKPEN,  R2_XORPEN,
                               R2_NOTXORPEN};
    SetROP2(dc, rops[FPen->GetMode()]);
    FPenValid = true;
  }
  if (!FBrushValid) {
    HGDIOBJ old = SelectObject(dc, FBrush->Handle());
    if (!FOldBrush) FOldBrush = old;
    COLORREF c = ColorToRGB(FBrush->GetColor());
    if (FBrush->GetStyle() == bsSolid) {
      SetBkColor(dc, c);
      SetBkMode(dc, OPAQUE);
    } else {
      // The gaps of a non-solid brush stay unpainted. The background colour is the brush colour
      // with each channel inverted, 0x0000FF becoming 0xFFFF00, and shows where a call paints
      // opaquely regardless of the mode, as TextRect can.
      SetBkColor(dc, c ^ 0xFFFFFF);
      SetBkMode(dc, TRANSPARENT);
    }
    FBrushValid = true;
  }
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

// The next drawing call selects everything again, which recovers from outside code having changed
// the DC's objects.
void TCanvas::Refresh() { DeselectHandles(); }

TPoint TCanvas::GetPenPos() {
  // The DC's own position wins over the cached one, since calls made directly on the handle may
  // have moved it. Without a handle the cached value is returned and no DC is created.
  if (FHandle) {
    POINT p;
    GetCurrentPositionEx(FHandle, &p);
    FPenPos = p;
  }
  return FPenPos;
}

void TCanvas::SetPenPos(TPoint Value) { MoveTo(Value.x, Value.y); }

TColor TCanvas::GetPixels(int X, int Y) {
  COLORREF c = ::GetPixel(GetHandle(), X, Y);
  return c == CLR_INVALID ? static_cast<TColor>(-1) : static_cast<TColor>(c);
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
  // No RequiredState here: setting a pixel uses neither font, pen nor brush.
  Changing();
  ::SetPixel(GetHandle(), X, Y, ColorToRGB(Value));
  Changed();
}

TRect TCanvas::GetClipRect() {
  RECT r;
  ::GetClipBox(GetHandle(), &r);
  return r;
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState();
  ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState();
  ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState();
  ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty()) return;
  Changing();
  RequiredState();
  // The brush shows where the bitmap has Color; the bitmap's other pixels are copied.
  ::FillRect(FHandle, &Dest, FBrush->Handle());
  HDC src = Bitmap->Canvas()->Handle();
  TransparentBlt(FHandle, Dest.left, Dest.top, Dest.Width(), Dest.Height(), src, Source.left, Source.top,
                 Source.Width(), Source.Height(), ColorToRGB(Color));
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  RequiredState();
  // FHandle is read directly below, so this call also ensures that the source has a DC. When
  // source and destination are the same canvas, it finds the flags valid and changes nothing.
  Canvas->RequiredState();
  StretchBlt(FHandle, Dest.left, Dest.top, Dest.Width(), Dest.Height(), Canvas->FHandle, Source.left, Source.top,
             Source.Width(), Source.Height(), FCopyMode);
  Changed();
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState();
  Graphic->Draw(this, TRect(X, Y, X + Graphic->Width(), Y + Graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState();
  Graphic->Draw(this, Rect);
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect) {
  Changing();
  RequiredState();
  ::DrawFocusRect(FHandle, &Rect);
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState();
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::FillRect(const TRect& Rect) {
  Changing();
  RequiredState();
  ::FillRect(FHandle, &Rect, FBrush->Handle());
  Changed();
}

// With fsSurface the fill spreads over pixels that have Color; otherwise it spreads until it meets
// a border of Color.
void TCanvas::FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) {
  Changing();
  RequiredState();
  ::ExtFloodFill(FHandle, X, Y, ColorToRGB(Color), FillStyle == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
  Changed();
}

// The frame is drawn with the brush; the pen plays no part.
void TCanvas::FrameRect(const TRect& Rect) {
  Changing();
  RequiredState();
  ::FrameRect(FHandle, &Rect, FBrush->Handle());
  Changed();
}

void TCanvas::LineTo(int X, int Y) {
  Changing();
  RequiredState();
  ::LineTo(FHandle, X, Y);
  FPenPos = TPoint(X, Y);
  Changed();
}

// Paints nothing, so it raises no change events and needs only the handle, not the selected
// objects.
void TCanvas::MoveTo(int X, int Y) {
  ::MoveToEx(GetHandle(), X, Y, nullptr);
  FPenPos = TPoint(X, Y);
}

// Count must be one more than a multiple of three: 4 points give one curve, 7 give two joined
// ones.
void TCanvas::PolyBezier(const TPoint* Points, int Count) {
  Changing();
  RequiredState();
  ::PolyBezier(FHandle, Points, DWORD(Count));
  Changed();
}

void TCanvas::Polygon(const TPoint* Points, int Count) {
  Changing();
  RequiredState();
  ::Polygon(FHandle, Points, Count);
  Changed();
}

void TCanvas::Polyline(const TPoint* Points, int Count) {
  Changing();
  RequiredState();
  ::Polyline(FHandle, Points, Count);
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState();
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Changing();
  RequiredState();
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

TSize TCanvas::TextExtent(const AnsiString& Text) {
  // The font must be selected first, or the text would be measured in whatever font the DC holds.
  RequiredState();
  SIZE s;
  GetTextExtentPoint32A(FHandle, Text.data(), int(Text.size()), &s);
  return s;
}

void TCanvas::TextOut(int X, int Y, const AnsiString& Text) {
  Changing();
  RequiredState();
  ExtTextOutA(FHandle, X, Y, 0, nullptr, Text.data(), UINT(Text.size()), nullptr);
  SIZE s;
  GetTextExtentPoint32A(FHandle, Text.data(), int(Text.size()), &s);
  // Leaves the pen position at the end of the text, so more can follow: text 35 wide drawn at X =
  // 10 leaves it at 45.
  MoveTo(X + s.cx, Y);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const AnsiString& Text) {
  Changing();
  RequiredState();
  UINT options = ETO_CLIPPED;
  // Opaque output fills the whole of Rect with the background colour RequiredState set, even for a
  // hatched brush; bsClear keeps what lies beneath.
  if (FBrush->GetStyle() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutA(FHandle, X, Y, options, &Rect, Text.data(), UINT(Text.size()), nullptr);
  Changed();
}

void TCanvas::TextRectW(const TRect& Rect, int X, int Y, std::u16string_view Text) {
  Changing();
  RequiredState();
  UINT options = ETO_CLIPPED;
  if (FBrush->GetStyle() != bsClear) options |= ETO_OPAQUE;
  // The length counts UTF-16 units, so a surrogate pair counts as two.
  ExtTextOutW(FHandle, X, Y, options, &Rect, Text.data(), UINT(Text.size()), nullptr);
  Changed();
}

// Rect is in and out: with DT_CALCRECT in Format, DrawText resizes it to fit the text and draws
// nothing, though the change events are still raised.
int TCanvas::TextRect(TRect& Rect, const AnsiString& Text, UINT Format) {
  Changing();
  RequiredState();
  int h = DrawTextA(FHandle, Text.data(), int(Text.size()), &Rect, Format);
  Changed();
  return h;
}

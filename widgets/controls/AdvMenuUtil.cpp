/*
 * Stateless helpers that turn fonts, rectangles, bitmaps and colours into the forms GDI works
 * with, and switch one window style. Colours for a 24-bit scan line go through ColorToRGBVal,
 * which resolves the colour first, while the 32-bit conversion only moves bytes. The style switch
 * reads the current bits before it writes.
 */
#include "widgets/controls/AdvMenuUtil.h"

#include <cstring>

#include "platform/winsys/WinSys.h"

namespace advmenus {

HFONT CreateRotatedFont(TFont* Font, int Angle) {
  LOGFONT lf{};
  lf.lfHeight = Font->GetHeight();
  lf.lfWidth = 0;
  // GDI counts escapement in tenths of a degree, so an Angle of 90 is stored as 900.
  lf.lfEscapement = Angle * 10;
  lf.lfOrientation = 0;
  TFontStyles style = Font->GetStyle();
  lf.lfWeight = style.Contains(fsBold) ? 700 : 400;
  lf.lfItalic = style.Contains(fsItalic);
  lf.lfUnderline = style.Contains(fsUnderline);
  lf.lfStrikeOut = style.Contains(fsStrikeOut);
  lf.lfCharSet = 1;
  lf.lfPitchAndFamily = Font->GetPitch() == fpVariable ? 2 : Font->GetPitch() == fpFixed ? 1 : 0;
  // lf starts zeroed, so a name cut at LF_FACESIZE - 1 characters still ends in a null.
  std::strncpy(lf.lfFaceName, Font->GetName().c_str(), LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

bool RectInRect(const TRect& A, const TRect& B) { return B.Contains(A.TopLeft()) && B.Contains(A.BottomRight()); }

TPoint CenterPoint(const TRect& R) { return TPoint(R.left + RectWidth(R) / 2, R.top + RectHeight(R) / 2); }

void CenterRect(TRect& R, int Width, int Height) {
  // The far edges come first because they need the old near ones: left 10, right 30 and Width 8
  // give right 24, then left 16.
  R.right = (R.left + R.right + Width) / 2;
  R.bottom = (R.top + R.bottom + Height) / 2;
  R.left = R.right - Width;
  R.top = R.bottom - Height;
}

TRect BitmapRect(TBitmap* Bitmap) {
  if (!Bitmap) return TRect();
  return TRect(0, 0, Bitmap->GetWidth(), Bitmap->GetHeight());
}

TRGBValue ColorToRGBVal(TColor Color) {
  COLORREF c = ColorToRGB(Color);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

void ColorTo24bitScanLineElement(TColor Color, Byte Out[3]) {
  TRGBValue v = ColorToRGBVal(Color);
  Out[0] = v.Blue;
  Out[1] = v.Green;
  Out[2] = v.Red;
}

DWORD ColorTo32bitScanLineElement(TColor Color) {
  DWORD c = DWORD(Color);
  // Green and the top byte stay in place: 0x006A240A becomes 0x000A246A.
  return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

DWORD RGB(Byte Red, Byte Green, Byte Blue, Byte Alpha) {
  return DWORD(Red) + DWORD(Green) * 256u + DWORD(Blue) * 65536u + DWORD(Alpha) * 16777216u;
}

bool SupportsLayeredWindows() { return true; }

bool SetWindowLayered(HWND Window, bool Layered) {
  LONG ex = GetWindowLong(Window, GWL_EXSTYLE);
  bool is = (ex & LONG(WS_EX_LAYERED)) != 0;
  if (is != Layered) SetWindowLong(Window, GWL_EXSTYLE, Layered ? ex | LONG(WS_EX_LAYERED) : ex & ~LONG(WS_EX_LAYERED));
  return true;
}

}  // namespace advmenus

#pragma once
// Small routines of the owner-drawn menus: rectangle arithmetic, colour splitting and packing, a
// rotated-font factory, the exception of indexed colour properties and the layered-window calls.
//
// Rules a caller can check:
// - Divisions truncate toward zero: CenterRect of (0, 0, 10, 10) with 5 x 5 is (2, 2, 7, 7);
//   CenterPoint of (0, 0, 5, 5) is (2, 2).
// - RectInRect needs both corners of A inside B with B's right and bottom edges excluded, so a
//   rectangle is never in itself.
// - RGB(10, 36, 106, 0) is 0x6A240A; an absent bitmap's BitmapRect is empty.
// - CreateRotatedFont gives a new font handle the caller deletes.
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"

RK4T_DECLARE_EXCEPTION(EInvalidPropertyIndex, Exception);

namespace advmenus {

inline constexpr const char* kInvalidPropertyIndex = "Invalid property index %d.";
inline constexpr const char* kInvalidPropertyIndexAt = "Invalid property index %d at %s.";

struct TRGBValue {
  Byte Red, Green, Blue;
};

HFONT CreateRotatedFont(TFont* Font, int Angle);
bool RectInRect(const TRect& A, const TRect& B);
inline int RectWidth(const TRect& R) { return R.right - R.left; }
inline int RectHeight(const TRect& R) { return R.bottom - R.top; }
TPoint CenterPoint(const TRect& R);
void CenterRect(TRect& R, int Width, int Height);
TRect BitmapRect(TBitmap* Bitmap);
TRGBValue ColorToRGBVal(TColor Color);
// Blue, green, red: the bytes of a 24-bit scan line.
void ColorTo24bitScanLineElement(TColor Color, Byte Out[3]);
// The 32-bit value with red and blue exchanged.
DWORD ColorTo32bitScanLineElement(TColor Color);
DWORD RGB(Byte Red, Byte Green, Byte Blue, Byte Alpha);
inline int Min(int A, int B) { return A < B ? A : B; }
inline int Max(int A, int B) { return A > B ? A : B; }
// Whether the window system makes windows translucent (SetLayeredWindowAttributes).
bool SupportsLayeredWindows();
// Adds or removes the layered style when it is not already as asked; true.
bool SetWindowLayered(HWND Window, bool Layered);

}  // namespace advmenus

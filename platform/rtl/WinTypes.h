/*
 * Supplies fixed-width integer names, opaque handles, geometry structures and bit-packing helpers
 * in the form the Windows API uses. The helpers are pure constexpr functions without shared state:
 * the MAKE functions pack halves into one value, and LOWORD, HIWORD and the coordinate readers
 * take them out again. WPARAM, LPARAM and LRESULT are as wide as a pointer, while the packed data
 * fills only their low 32 bits, so sign handling matters in the conversions.
 */
#pragma once
// The Windows-style value and handle types that the platform layer's API speaks.
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
// A locale identifier; LOCALE_USER_DEFAULT names whatever the user's locale is.
using LCID = std::uint32_t;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using COLORREF = std::uint32_t;
using ATOM = std::uint16_t;

#ifndef TRUE
// BOOL is an int and any nonzero value counts as true, so test against FALSE rather than comparing
// with TRUE.
#define TRUE 1
#define FALSE 0
#endif

// Opaque handles: each kind is a distinct pointer type; HGDIOBJ and HANDLE take any of them.
#define RK4T_DECLARE_HANDLE(name) struct name##__; using name = name##__*
// Expands to a declaration of struct HWND__ and an alias HWND for a pointer to it. The struct
// stays incomplete here, so passing an HDC where an HWND is expected does not compile.
RK4T_DECLARE_HANDLE(HWND);
RK4T_DECLARE_HANDLE(HDC);
RK4T_DECLARE_HANDLE(HPEN);
RK4T_DECLARE_HANDLE(HBRUSH);
RK4T_DECLARE_HANDLE(HFONT);
RK4T_DECLARE_HANDLE(HBITMAP);
RK4T_DECLARE_HANDLE(HRGN);
RK4T_DECLARE_HANDLE(HPALETTE);
RK4T_DECLARE_HANDLE(HICON);
RK4T_DECLARE_HANDLE(HMENU);
RK4T_DECLARE_HANDLE(HINSTANCE);
RK4T_DECLARE_HANDLE(HMONITOR);
RK4T_DECLARE_HANDLE(HTHEME);
#undef RK4T_DECLARE_HANDLE
using HCURSOR = HICON;
using HMODULE = HINSTANCE;
using HGDIOBJ = void*;
using HANDLE = void*;

// Rectangles and points carry both the API's lower-case and the class library's capitalised field
// names, so TRect and RECT are one type.
struct TPoint {
  // x and X share storage, so writing one changes the other. The constructors set the lower-case
  // set; constant expressions have to read those names, as the other union member is not active.
  union {
    struct { LONG x, y; };
    struct { LONG X, Y; };
  };
  constexpr TPoint() : x(0), y(0) {}
  constexpr TPoint(LONG ax, LONG ay) : x(ax), y(ay) {}
  friend constexpr bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
};
using POINT = TPoint;

struct TSize {
  LONG cx, cy;
  constexpr TSize() : cx(0), cy(0) {}
  constexpr TSize(LONG w, LONG h) : cx(w), cy(h) {}
  friend constexpr bool operator==(const TSize& a, const TSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};
using SIZE = TSize;

// Right and bottom lie just outside the rectangle. Width, IsEmpty and Contains all depend on this
// half-open convention.
struct TRect {
  union {
    struct { LONG left, top, right, bottom; };
    struct { LONG Left, Top, Right, Bottom; };
  };
  constexpr TRect() : left(0), top(0), right(0), bottom(0) {}
  constexpr TRect(LONG l, LONG t, LONG r, LONG b) : left(l), top(t), right(r), bottom(b) {}
  constexpr TRect(const TPoint& tl, const TPoint& br) : left(tl.x), top(tl.y), right(br.x), bottom(br.y) {}
  // With left 10 and right 30 the width is 20, covering 10 to 29. An inverted rectangle gives a
  // negative width.
  constexpr LONG Width() const { return right - left; }
  constexpr LONG Height() const { return bottom - top; }
  constexpr TPoint TopLeft() const { return TPoint(left, top); }
  constexpr TPoint BottomRight() const { return TPoint(right, bottom); }
  // Inverted rectangles count as empty too, not only those of zero width or height.
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend constexpr bool operator==(const TRect& a, const TRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};
using RECT = TRect;

constexpr TRect Rect(LONG l, LONG t, LONG r, LONG b) { return TRect(l, t, r, b); }
// Takes a size where Rect takes a corner: Bounds(10, 20, 30, 40) ends at 40, 60, while Rect(10,
// 20, 30, 40) ends at 30, 40.
constexpr TRect Bounds(LONG l, LONG t, LONG w, LONG h) { return TRect(l, t, l + w, t + h); }
constexpr TPoint Point(LONG x, LONG y) { return TPoint(x, y); }

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 and drops anything above them in a 64-bit argument.
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(std::uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(std::uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// hi is widened before the shift, since a WORD would be promoted to signed int and reach its sign
// bit. MAKELONG(0x1234, 0x8000) is 0x80001234.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
// The step through a signed 32-bit type extends the sign: MAKELPARAM(0, 0xFFFF) is -65536.
// MAKEWPARAM fills the upper bits with zeros instead.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<std::int32_t>(MAKELONG(lo, hi))); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }
// Signed coordinates packed into an LPARAM (mouse messages).
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lp))); }
// The SHORT cast restores negative coordinates: a high word of 0xFFFB reads as -5, not 65531.
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lp))); }

// Red sits in the lowest byte and the top byte stays zero: RGB(0x12, 0x34, 0x56) is 0x00563412.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return r | (g << 8) | (static_cast<COLORREF>(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return c & 0xFF; }
constexpr BYTE GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
// The mask discards the top byte, so extra bits stored there do not disturb the blue value.
constexpr BYTE GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

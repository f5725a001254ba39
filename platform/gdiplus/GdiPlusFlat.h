/*
 * Declares a C-style 2D drawing interface in which plain functions work on opaque handles for
 * surfaces, pens, brushes, paths, regions, fonts and images. A program starts with GdiplusStartup,
 * keeps the token it writes, creates objects through output pointers and gives the token back to
 * GdiplusShutdown at the end. Drawing calls take a graphics handle first, then the pen or brush,
 * then the shape, and report through GpStatus, while results travel through pointer parameters.
 * Handles from create, clone and load calls are released by the delete or dispose call for their
 * kind. Many settings cross the interface as plain ints, so the numeric values of the constants
 * are part of the contract.
 */
#pragma once
// The GDI+ flat API that the object layer calls, implemented over Cairo on the graphics library's
// device contexts. Every call answers a status; none throws.
#include <cstdint>

#include "platform/graphics/Gdi.h"

// A forward declaration is enough because the signatures below only pass pointers to the stream;
// code that uses the stream itself needs its full definition.
class TStream;
using IStream = TStream;  // image streams are the class library's streams

using ARGB = std::uint32_t;
using REAL = float;
using LANGID = std::uint16_t;
using GraphicsState = UINT;

// Values follow from position: Ok is 0, InvalidParameter 2, GdiplusNotInitialized 18 and
// PropertyNotSupported 20. A nonzero status therefore means failure, and inserting a name in the
// middle would renumber all that follow.
enum GpStatus : int {
  Ok, GenericError, InvalidParameter, OutOfMemory, ObjectBusy, InsufficientBuffer, NotImplemented, Win32Error,
  WrongState, Aborted, FileNotFound, ValueOverflow, AccessDenied, UnknownImageFormat, FontFamilyNotFound,
  FontStyleNotFound, NotTrueTypeFont, UnsupportedGdiplusVersion, GdiplusNotInitialized, PropertyNotFound,
  PropertyNotSupported
};
using Status = GpStatus;

// The modes differ where outlines overlap. For two nested squares drawn in the same direction, a
// point in the inner one is crossed twice: alternate leaves it empty because 2 is even, winding
// fills it because 2 is not zero.
enum GpFillMode : int { FillModeAlternate, FillModeWinding };
// A point is 1/72 inch, a document unit 1/300 inch. A length of 12 points is 1/6 inch, which at 96
// dots per inch makes 16 pixels.
enum GpUnit : int { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };
enum GpDashStyle : int {
  DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleDashDotDot, DashStyleCustom
};
// The flips act like bits: FlipX is 1, FlipY is 2 and FlipXY is 3, their sum. Clamp is 4 and does
// not tile at all.
enum GpWrapMode : int { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
enum GpLinearGradientMode : int {
  LinearGradientModeHorizontal, LinearGradientModeVertical, LinearGradientModeForwardDiagonal,
  LinearGradientModeBackwardDiagonal
};
// Exclude and Complement are mirror images, so operand order matters. With an existing span 0 to
// 10 and a new span 5 to 15, Intersect gives 5 to 10, Union 0 to 15, Xor 0 to 5 plus 10 to 15,
// Exclude 0 to 5 and Complement 10 to 15.
enum GpCombineMode : int {
  CombineModeReplace, CombineModeIntersect, CombineModeUnion, CombineModeXor, CombineModeExclude,
  CombineModeComplement
};
enum GpTextRenderingHint : int {
  TextRenderingHintSystemDefault, TextRenderingHintSingleBitPerPixelGridFit, TextRenderingHintSingleBitPerPixel,
  TextRenderingHintAntiAliasGridFit, TextRenderingHintAntiAlias, TextRenderingHintClearTypeGridFit
};
// Near and Far are relative to the reading direction: Near is the left edge for left-to-right text
// and the right edge for right-to-left text.
enum GpStringAlignment : int { StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar };
enum GpStringTrimming : int {
  StringTrimmingNone, StringTrimmingCharacter, StringTrimmingWord, StringTrimmingEllipsisCharacter,
  StringTrimmingEllipsisWord, StringTrimmingEllipsisPath
};
// Decides what an ampersand in the text means. For "&Open", None draws the ampersand, Show
// underlines the O, and Hide drops the ampersand without underlining.
enum GpHotkeyPrefix : int { HotkeyPrefixNone, HotkeyPrefixShow, HotkeyPrefixHide };
enum GpFlushIntention : int { FlushIntentionFlush, FlushIntentionSync };
// The low two bits count quarter turns and 4 adds a horizontal flip, so Rotate270FlipX is 4 + 3 =
// 7. A vertical flip needs no value of its own: it equals a half turn plus a horizontal flip,
// Rotate180FlipX, 6.
enum GpRotateFlipType : int {
  RotateNoneFlipNone, Rotate90FlipNone, Rotate180FlipNone, Rotate270FlipNone, RotateNoneFlipX, Rotate90FlipX,
  Rotate180FlipX, Rotate270FlipX
};

// The enumeration type names the object layer uses (it takes them from here rather than declaring
// its own, so the value names exist once).
using FillMode = GpFillMode;
using Unit_ = GpUnit;
using DashStyle = GpDashStyle;
using WrapMode = GpWrapMode;
using LinearGradientMode = GpLinearGradientMode;
using CombineMode = GpCombineMode;
using TextRenderingHint = GpTextRenderingHint;
using StringAlignment = GpStringAlignment;
using StringTrimming = GpStringTrimming;
using HotkeyPrefix = GpHotkeyPrefix;
using FlushIntention = GpFlushIntention;
using RotateFlipType = GpRotateFlipType;
enum DebugEventLevel : int { DebugEventLevelFatal, DebugEventLevelWarning };

// Plain-integer settings with their usual values.
enum : int {
  // The smoothing calls take and return int, so the compiler does not stop a value from another
  // group being passed in.
  SmoothingModeInvalid = -1, SmoothingModeDefault = 0, SmoothingModeHighSpeed = 1, SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3, SmoothingModeAntiAlias = 4
};
enum : int { CompositingQualityDefault = 0, CompositingQualityHighSpeed = 1, CompositingQualityHighQuality = 2 };
// Anchor caps have bit 0x10 set and plain caps do not, so 0x14 & 0x10 is nonzero for the arrow
// while LineCapTriangle, 3, gives zero.
enum : int {
  LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3, LineCapNoAnchor = 0x10,
  LineCapSquareAnchor = 0x11, LineCapRoundAnchor = 0x12, LineCapDiamondAnchor = 0x13, LineCapArrowAnchor = 0x14
};
// Single bits to be combined with |: bold italic is 1 | 2 = 3, which is why font creation takes
// the style as int.
enum : int { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4, FontStyleStrikeout = 8 };
enum : int {
  // Each flag is one bit, so they combine freely: NoWrap | NoClip is 0x5000. The values have gaps
  // and cannot be derived from their position in the list.
  StringFormatFlagsDirectionRightToLeft = 0x1, StringFormatFlagsDirectionVertical = 0x2,
  StringFormatFlagsNoFitBlackBox = 0x4, StringFormatFlagsDisplayFormatControl = 0x20,
  StringFormatFlagsNoFontFallback = 0x400, StringFormatFlagsMeasureTrailingSpaces = 0x800,
  StringFormatFlagsNoWrap = 0x1000, StringFormatFlagsLineLimit = 0x2000, StringFormatFlagsNoClip = 0x4000
};
enum : int {
  // Bits 8 to 15 hold the bits per pixel: 0x21808 has 0x18 there, which is 24, and the other three
  // have 0x20, which is 32. PARGB differs from ARGB in that its colour channels are already
  // multiplied by alpha.
  PixelFormat24bppRGB = 0x21808, PixelFormat32bppRGB = 0x22009, PixelFormat32bppARGB = 0x26200A,
  PixelFormat32bppPARGB = 0xE200B
};

struct GpPointF {
  REAL X, Y;
};
struct GpPoint {
  int X, Y;
};
// Holds a corner and a size, not two corners. A rectangle with edges at 10 and 30 has X 10 and
// Width 20, so edge-based rectangles must be converted first.
struct GpRectF {
  REAL X, Y, Width, Height;
};
struct GpRect {
  int X, Y, Width, Height;
};
// Compared by value, so a format fetched with GdipGetImageRawFormat can be tested with == against
// the constants below.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2, Data3;
  std::uint8_t Data4[8];
  friend bool operator==(const GUID& a, const GUID& b) {
    // The image format constants differ only in Data1, so comparing two different ones ends here
    // without reaching the byte loop.
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
};
// The raw-format identifiers of images.
#define RK4T_IMAGE_FORMAT(n) GUID{0xb96b3ca9u + (n), 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}
// Each constant adds its number to Data1 and shares the rest, so PNG, number 6, gets 0xb96b3caf.
// Being inline, each constant is one object across all the sources that include the header.
inline const GUID ImageFormatUndefined = RK4T_IMAGE_FORMAT(0);
inline const GUID ImageFormatMemoryBMP = RK4T_IMAGE_FORMAT(1);
inline const GUID ImageFormatBMP = RK4T_IMAGE_FORMAT(2);
inline const GUID ImageFormatEMF = RK4T_IMAGE_FORMAT(3);
inline const GUID ImageFormatWMF = RK4T_IMAGE_FORMAT(4);
inline const GUID ImageFormatJPEG = RK4T_IMAGE_FORMAT(5);
inline const GUID ImageFormatPNG = RK4T_IMAGE_FORMAT(6);
inline const GUID ImageFormatGIF = RK4T_IMAGE_FORMAT(7);
inline const GUID ImageFormatTIFF = RK4T_IMAGE_FORMAT(8);
inline const GUID ImageFormatEXIF = RK4T_IMAGE_FORMAT(9);
// The number jumps from 9 to 12, so it must not be replaced by a running count.
inline const GUID ImageFormatIcon = RK4T_IMAGE_FORMAT(12);
#undef RK4T_IMAGE_FORMAT

// Opaque objects.
struct GpGraphics;
// These types stay incomplete for callers, who can hold and pass pointers but cannot copy, size or
// delete the objects themselves.
struct GpPen;
struct GpBrush;
struct GpSolidFill;
struct GpLineGradient;
struct GpPathGradient;
struct GpPath;
struct GpRegion;
struct GpFontFamily;
struct GpFont;
struct GpFontCollection;
struct GpStringFormat;
struct GpImage;
struct GpBitmap;

// ---- start-up ----
using DebugEventProc = void (*)(int level, char* message);
using NotificationHookProc = GpStatus (*)(std::uintptr_t* token);
using NotificationUnhookProc = void (*)(std::uintptr_t token);
// The defaults form a usable request: version 1, no debug callback and nothing suppressed.
struct GdiplusStartupInput {
  std::uint32_t GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
// The token that NotificationHook writes is the one to pass to NotificationUnhook. Both pointers
// start null, so check them before calling.
struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook = nullptr;
  NotificationUnhookProc NotificationUnhook = nullptr;
};
// Version 1 only; every other call answers GdiplusNotInitialized before start-up.
GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Takes the token value, not its address. Delete remaining objects before this call, since their
// delete functions belong to the started library.
void GdiplusShutdown(std::uintptr_t token);
void* GdipAlloc(std::size_t size);  // null before start-up or when memory is exhausted
// Memory from GdipAlloc goes back through here, not through free or delete.
void GdipFree(void* ptr);

// ---- graphics ----
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipFlush(GpGraphics* graphics, GpFlushIntention intention);
// Pair with GdipReleaseDC on the same graphics, passing the same device context, and finish direct
// drawing on it before using the graphics again.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* hdc);
GpStatus GdipReleaseDC(GpGraphics* graphics, HDC hdc);
GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, GpTextRenderingHint mode);
GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, GpTextRenderingHint* mode);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, int mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, int* mode);
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, int quality);
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, int* quality);
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
// The length counts char16_t units, not characters, so one outside the basic plane counts as two.
GpStatus GdipDrawString(GpGraphics* graphics, const char16_t* text, int length, const GpFont* font,
                        const GpRectF* layoutRect, const GpStringFormat* format, const GpBrush* brush);
// The layout rectangle is the input limit; the bounding box, fitted count and line count are
// outputs.
GpStatus GdipMeasureString(GpGraphics* graphics, const char16_t* text, int length, const GpFont* font,
                           const GpRectF* layoutRect, const GpStringFormat* format, GpRectF* boundingBox,
                           int* codepointsFitted, int* linesFilled);
GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y);
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, int x, int y);
GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int x, int y, int width, int height);
// The current clip is the existing operand and the region the new one: Intersect narrows the clip,
// while Replace discards it.
GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, GpCombineMode mode);
GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, GpCombineMode mode);
GpStatus GdipResetClip(GpGraphics* graphics);
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);

// ---- pens ----
GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle style);
GpStatus GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style);
GpStatus GdipSetPenEndCap(GpPen* pen, int cap);
GpStatus GdipSetPenStartCap(GpPen* pen, int cap);
// Alpha sits in the top byte, followed by red, green and blue: 0x80FF0000 is red at about half
// opacity.
GpStatus GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus GdipGetPenWidth(GpPen* pen, REAL* width);

// ---- brushes ----
GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
// The rectangle sets where the colour run starts and ends, the mode its direction, and the wrap
// mode what appears beyond it.
GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2, GpLinearGradientMode mode,
                                     GpWrapMode wrap, GpLineGradient** brush);
GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, GpLinearGradientMode mode,
                                      GpWrapMode wrap, GpLineGradient** brush);
GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush);
GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color);
GpStatus GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* color);
GpStatus GdipGetPathGradientPointCount(GpPathGradient* brush, int* count);
GpStatus GdipGetPathGradientSurroundColorCount(GpPathGradient* brush, int* count);
// The count goes by pointer, so it needs a variable, and its value may differ after the call.
GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors, int* count);
// Size the array from GdipGetPathGradientSurroundColorCount first; the bare pointer carries no
// capacity.
GpStatus GdipGetPathGradientSurroundColorsWithCount(GpPathGradient* brush, ARGB* colors, int* count);
GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point);
GpStatus GdipSetPathGradientCenterPointI(GpPathGradient* brush, const GpPoint* point);
GpStatus GdipGetPathGradientCenterPoint(GpPathGradient* brush, GpPointF* point);
GpStatus GdipGetPathGradientCenterPointI(GpPathGradient* brush, GpPoint* point);
// Serves all brush kinds; convert a concrete brush with AsBrush first.
GpStatus GdipDeleteBrush(GpBrush* brush);
// The types are incomplete here, so the compiler knows no relation between them and the cast keeps
// the address unchanged. That works only while the common brush part lies at the very start of
// each concrete brush.
inline GpBrush* AsBrush(GpSolidFill* b) { return reinterpret_cast<GpBrush*>(b); }
inline GpBrush* AsBrush(GpLineGradient* b) { return reinterpret_cast<GpBrush*>(b); }
inline GpBrush* AsBrush(GpPathGradient* b) { return reinterpret_cast<GpBrush*>(b); }

// ---- paths ----
GpStatus GdipCreatePath(GpFillMode mode, GpPath** path);
GpStatus GdipDeletePath(GpPath* path);
GpStatus GdipClosePathFigure(GpPath* path);
GpStatus GdipGetPointCount(GpPath* path, int* count);
GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
// The rectangle bounds the whole ellipse, and angles are degrees clockwise from the positive x
// axis. In a box at 0, 0 of size 100 by 100, start 0 and sweep 90 run from (100, 50) to (50, 100).
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);
// Joins the arc to the ellipse's centre with two straight sides, unlike GdipAddPathArc.
GpStatus GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, int count);
GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* points, int count);
GpStatus GdipAddPathCurve(GpPath* path, const GpPointF* points, int count);
GpStatus GdipAddPathCurveI(GpPath* path, const GpPoint* points, int count);
// The curve passes through the given points; tension 0 makes straight segments and larger values
// make rounder bends.
GpStatus GdipAddPathCurve2(GpPath* path, const GpPointF* points, int count, REAL tension);
GpStatus GdipAddPathCurve2I(GpPath* path, const GpPoint* points, int count, REAL tension);
// The first and last points are the ends; the middle two are control points that the curve
// generally does not touch.
GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
// The matrix is an untyped pointer, so the compiler cannot catch a wrong argument here.
GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const void* matrix, const GpPen* pen);

// ---- regions ----
GpStatus GdipCreateRegion(GpRegion** region);  // infinite
GpStatus GdipCreateRegionRect(const GpRectF* rect, GpRegion** region);
GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region);
GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, GpCombineMode mode);
GpStatus GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, GpCombineMode mode);
// The first region receives the result, so clone-like use needs a separate region to combine into.
GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* other, GpCombineMode mode);
// The hit answer is in result; the status only tells whether the test could be made, so check it
// first.
GpStatus GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics* graphics, BOOL* result);
GpStatus GdipDeleteRegion(GpRegion* region);

// ---- fonts and text ----
GpStatus GdipCreateFontFamilyFromName(const char16_t* name, GpFontCollection* collection, GpFontFamily** family);
GpStatus GdipDeleteFontFamily(GpFontFamily* family);
// The 32 in the parameter is not enforced, because an array parameter is just a pointer. The
// caller must supply room for 32 units.
GpStatus GdipGetFamilyName(const GpFontFamily* family, char16_t name[32], LANGID language);
// The size is meaningful only with its unit: 12 in UnitPoint is 1/6 inch, while 12 in UnitPixel is
// 12 pixels.
GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, int style, GpUnit unit, GpFont** font);
GpStatus GdipDeleteFont(GpFont* font);
GpStatus GdipGetFontSize(GpFont* font, REAL* size);
GpStatus GdipCreateStringFormat(int formatFlags, LANGID language, GpStringFormat** format);
GpStatus GdipDeleteStringFormat(GpStringFormat* format);
// The clone is an object of its own and needs its own GdipDeleteStringFormat.
GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone);
GpStatus GdipSetStringFormatAlign(GpStringFormat* format, GpStringAlignment align);
GpStatus GdipGetStringFormatAlign(GpStringFormat* format, GpStringAlignment* align);
GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, GpStringAlignment align);
GpStatus GdipGetStringFormatLineAlign(GpStringFormat* format, GpStringAlignment* align);
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, GpStringTrimming trimming);
GpStatus GdipGetStringFormatTrimming(GpStringFormat* format, GpStringTrimming* trimming);
GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, int hotkeyPrefix);
GpStatus GdipGetStringFormatHotkeyPrefix(GpStringFormat* format, int* hotkeyPrefix);
GpStatus GdipSetStringFormatFlags(GpStringFormat* format, int flags);

// ---- images ----
GpStatus GdipLoadImageFromFile(const char16_t* fileName, GpImage** image);
// The ICM forms apply the colour management information embedded in the image; the signatures are
// otherwise the same.
GpStatus GdipLoadImageFromFileICM(const char16_t* fileName, GpImage** image);
GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image);
GpStatus GdipLoadImageFromStreamICM(IStream* stream, GpImage** image);
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap);
// Stride is the byte distance between rows, including padding. A 24-bit row 5 pixels wide holds 15
// bytes, which rounds up to a stride of 16.
GpStatus GdipCreateBitmapFromScan0(int width, int height, int stride, int format, std::uint8_t* scan0,
                                   GpBitmap** bitmap);
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format);
// Sizes come back unsigned although bitmaps are created with int, so convert before subtracting or
// a negative difference wraps to a huge value.
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
// A quarter turn swaps the dimensions, 40 by 20 becoming 20 by 40, so width and height read
// earlier must be fetched again.
GpStatus GdipImageRotateFlip(GpImage* image, GpRotateFlipType type);
GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int x, int y, ARGB* color);
GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int x, int y, ARGB color);
// Gives bitmaps access to the image calls, GdipDisposeImage included. Like AsBrush, it keeps the
// address and relies on the image part coming first in the bitmap.
inline GpImage* AsImage(GpBitmap* b) { return reinterpret_cast<GpImage*>(b); }

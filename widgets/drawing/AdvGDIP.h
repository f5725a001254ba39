#pragma once
// The GDI+ object layer: one thin class per kind of GDI+ object over the flat API.
//
// Rules a user can rely on:
// - Each object owns exactly one native object: made by its constructor, deleted by its destructor.
//   Build, draw and free within one paint; nothing here lives between paints.
// - Nothing throws (one exception: TGPStringFormat::Assign without a source is an assertion
//   failure). Every call answers the flat API's status; a failure is also kept as the object's last
//   status, and a later success does not clear it. TGPGraphics::GetLastStatus hands the last
//   status over once and resets it to Ok. A constructor stores its creation status whatever it is.
// - An object whose creation failed stays usable: its calls pass a null handle and record what the
//   flat API answers. Getters answer neutral values on failure (smoothing -1, size 0, ifUndefined).
// - GDI+ starts before main and shuts down at exit; object memory comes from its allocator.
// - 8-bit text is Windows-1251 and becomes UTF-16 only at the call; "&" hot-key prefixes, trimming
//   and alignment follow the string format; MeasureString lays text out exactly as DrawString does.
#include <cstddef>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlTypes.h"

using TGPPointF = GpPointF;
using TGPPoint = GpPoint;
using TGPRectF = GpRectF;
using TGPRect = GpRect;
using PARGB = ARGB*;
using PGPColor = ARGB*;
using TPointFDynArray = std::vector<TGPPointF>;
using TPointDynArray = std::vector<TGPPoint>;
using TRectFDynArray = std::vector<TGPRectF>;
using TRectDynArray = std::vector<TGPRect>;
using TSingleDynArray = std::vector<float>;

enum TGPImageFormat : int {
  ifUndefined, ifMemoryBMP, ifBMP, ifEMF, ifWMF, ifJPEG, ifPNG, ifGIF, ifTIFF, ifEXIF, ifIcon
};
// The AntiAlias property of the office controls and toolbars.
RK4T_ENUM(TAntiAlias, aaNone, aaClearType, aaAntiAlias);

// Colours.
ARGB ColorToARGB(TColor Color);  // system colours resolved; alpha 255
inline constexpr ARGB MakeColor(Byte a, Byte r, Byte g, Byte b) {
  return ARGB(a) << 24 | ARGB(r) << 16 | ARGB(g) << 8 | ARGB(b);
}
inline constexpr ARGB MakeColor(Byte r, Byte g, Byte b) { return MakeColor(255, r, g, b); }
inline constexpr Byte GetAlpha(ARGB c) { return Byte(c >> 24); }
inline constexpr Byte GetRed(ARGB c) { return Byte(c >> 16); }
inline constexpr Byte GetGreen(ARGB c) { return Byte(c >> 8); }
inline constexpr Byte GetBlue(ARGB c) { return Byte(c); }
inline constexpr TGPPoint MakePoint(int x, int y) { return TGPPoint{x, y}; }
inline constexpr TGPPointF MakePoint(float x, float y) { return TGPPointF{x, y}; }
inline constexpr TGPRectF MakeRect(float x, float y, float width, float height) {
  return TGPRectF{x, y, width, height};
}

// Process-wide start-up state.
extern GdiplusStartupInput StartupInput;
extern GdiplusStartupOutput StartupOutput;
extern std::uintptr_t gdiplusToken;
// Interval in milliseconds of the hover-glow timers of glow buttons and toolbars, read when such a
// timer is made. SetGlowSpeed keeps it at 10 ms or more: a shorter interval runs at 10 ms anyway,
// and 0 or less would stop every glow.
extern int GlowSpeed;
void SetGlowSpeed(int Value);

// The root: instances live in GDI+'s allocator, zero-filled.
class TGdiplusBase {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;
};

// The last-status protocol every object of the layer keeps.
class TGPStatusObject : public TGdiplusBase {
 protected:
  TGPStatusObject() = default;
  explicit TGPStatusObject(Status status) : lastResult(status) {}
  // Keeps a failure as the last status (a success leaves it); answers s.
  Status SetStatus(Status s) {
    if (s != Ok) lastResult = s;
    return s;
  }
  Status lastResult = Ok;
};

class TGPGraphics;
class TGPRegion;

class TGPPen : public TGPStatusObject {
 public:
  TGPPen(ARGB color, float width = 1.0f);
  TGPPen(GpPen* nativePen, Status status) : TGPStatusObject(status), nativePen(nativePen) {}
  ~TGPPen();
  TGPPen(const TGPPen&) = delete;
  TGPPen& operator=(const TGPPen&) = delete;
  Status SetDashStyle(DashStyle dashStyle);
  DashStyle GetDashStyle();
  Status SetEndCap(int lineCap);
  void SetNativePen(GpPen* pen) { nativePen = pen; }

 private:
  friend class TGPGraphics;
  GpPen* nativePen = nullptr;
};

class TGPBrush : public TGPStatusObject {
 public:
  TGPBrush();  // no native brush: NotImplemented
  TGPBrush(GpBrush* nativeBrush, Status status) : TGPStatusObject(status), nativeBrush(nativeBrush) {}
  ~TGPBrush();
  TGPBrush(const TGPBrush&) = delete;
  TGPBrush& operator=(const TGPBrush&) = delete;
  void SetNativeBrush(GpBrush* brush) { nativeBrush = brush; }

 protected:
  friend class TGPGraphics;
  struct NoBrush {};
  explicit TGPBrush(NoBrush) {}
  GpBrush* nativeBrush = nullptr;
};

class TGPSolidBrush : public TGPBrush {
 public:
  explicit TGPSolidBrush(ARGB color);
  TGPSolidBrush() : TGPBrush(NoBrush{}) {}
};

class TGPLinearGradientBrush : public TGPBrush {
 public:
  TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2, LinearGradientMode mode);
  TGPLinearGradientBrush(const TGPRect& rect, ARGB color1, ARGB color2, LinearGradientMode mode);
  TGPLinearGradientBrush() : TGPBrush(NoBrush{}) {}
};

class TGPGraphicsPath;

class TGPPathGradientBrush : public TGPBrush {
 public:
  explicit TGPPathGradientBrush(TGPGraphicsPath* path);
  Status SetCenterColor(ARGB color);
  Status GetCenterColor(ARGB& color);
  int GetPointCount();
  // count in: colours offered / room; out: colours taken / fetched.
  Status SetSurroundColors(const ARGB* colors, int& count);
  Status GetSurroundColors(ARGB* colors, int& count);
  Status SetCenterPoint(const TGPPointF& point);
  Status SetCenterPoint(const TGPPoint& point);
  Status GetCenterPoint(TGPPointF& point);
  Status GetCenterPoint(TGPPoint& point);

 private:
  GpPathGradient* Native() const { return reinterpret_cast<GpPathGradient*>(nativeBrush); }
};

class TGPGraphicsPath : public TGPStatusObject {
 public:
  explicit TGPGraphicsPath(FillMode fillMode = FillModeAlternate);
  explicit TGPGraphicsPath(GpPath* nativePath) : nativePath(nativePath) {}
  ~TGPGraphicsPath();
  TGPGraphicsPath(const TGPGraphicsPath&) = delete;
  TGPGraphicsPath& operator=(const TGPGraphicsPath&) = delete;

  Status CloseFigure();
  Status AddLine(float x1, float y1, float x2, float y2);
  Status AddLine(const TGPPointF& pt1, const TGPPointF& pt2);
  // Angles in degrees, clockwise from the x axis.
  Status AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
  Status AddArc(const TGPRectF& rect, float startAngle, float sweepAngle);
  Status AddEllipse(float x, float y, float width, float height);
  Status AddEllipse(const TGPRectF& rect);
  Status AddPie(float x, float y, float width, float height, float startAngle, float sweepAngle);
  Status AddPie(const TGPRectF& rect, float startAngle, float sweepAngle);
  Status AddPolygon(const TGPPointF* points, int count);
  Status AddPolygon(const TGPPoint* points, int count);
  Status AddCurve(const TGPPointF* points, int count);
  Status AddCurve(const TGPPoint* points, int count);
  Status AddCurve(const TGPPoint* points, int count, float tension);
  Status AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  Status AddBezier(const TGPPointF& pt1, const TGPPointF& pt2, const TGPPointF& pt3, const TGPPointF& pt4);
  Status AddBezier(const TGPPoint& pt1, const TGPPoint& pt2, const TGPPoint& pt3, const TGPPoint& pt4);
  void SetNativePath(GpPath* path) { nativePath = path; }

 private:
  friend class TGPGraphics;
  friend class TGPRegion;
  friend class TGPPathGradientBrush;
  GpPath* nativePath = nullptr;
};

class TGPRegion : public TGPStatusObject {
 public:
  explicit TGPRegion(const TGPRectF& rect);
  explicit TGPRegion(TGPGraphicsPath* path);
  ~TGPRegion();
  TGPRegion(const TGPRegion&) = delete;
  TGPRegion& operator=(const TGPRegion&) = delete;
  Status Exclude(TGPGraphicsPath* path);
  Status Union(TGPRegion* region);
  void SetNativeRegion(GpRegion* region) { nativeRegion = region; }

 private:
  friend class TGPGraphics;
  GpRegion* nativeRegion = nullptr;
};

// Stands for the installed fonts; owns nothing.
class TGPFontCollection : public TGPStatusObject {
 public:
  TGPFontCollection() = default;

 private:
  friend class TGPFontFamily;
  Status SetStatus(Status s) { return lastResult = s; }  // every status, Ok included
  GpFontCollection* nativeFontCollection = nullptr;
};

class TGPFontFamily : public TGPStatusObject {
 public:
  explicit TGPFontFamily(const WideString& name, TGPFontCollection* fontCollection = nullptr);
  TGPFontFamily(GpFontFamily* nativeFamily, Status status) : TGPStatusObject(status), nativeFamily(nativeFamily) {}
  ~TGPFontFamily();
  TGPFontFamily(const TGPFontFamily&) = delete;
  TGPFontFamily& operator=(const TGPFontFamily&) = delete;

 private:
  friend class TGPFont;
  GpFontFamily* nativeFamily = nullptr;
};

class TGPFont : public TGPStatusObject {
 public:
  // style: FontStyleBold 1, Italic 2, Underline 4, Strikeout 8.
  TGPFont(TGPFontFamily* family, float emSize, int style = FontStyleRegular, Unit_ unit = UnitPoint);
  TGPFont(GpFont* nativeFont, Status status) : TGPStatusObject(status), nativeFont(nativeFont) {}
  ~TGPFont();
  TGPFont(const TGPFont&) = delete;
  TGPFont& operator=(const TGPFont&) = delete;
  void SetNativeFont(GpFont* font) { nativeFont = font; }

 private:
  friend class TGPGraphics;
  GpFont* nativeFont = nullptr;
};

class TGPStringFormat : public TGPStatusObject {
 public:
  explicit TGPStringFormat(int formatFlags = 0, LANGID language = 0);
  TGPStringFormat(GpStringFormat* nativeFormat, Status status) : TGPStatusObject(status), nativeFormat(nativeFormat) {}
  ~TGPStringFormat();
  TGPStringFormat(const TGPStringFormat&) = delete;
  TGPStringFormat& operator=(const TGPStringFormat&) = delete;

  Status SetAlignment(StringAlignment align);
  StringAlignment GetAlignment();
  Status SetLineAlignment(StringAlignment align);
  StringAlignment GetLineAlignment();
  Status SetTrimming(StringTrimming trimming);
  StringTrimming GetTrimming();
  Status SetHotkeyPrefix(HotkeyPrefix hotkeyPrefix);
  HotkeyPrefix GetHotkeyPrefix();
  // Replaces the own format by a clone of the source's; EAssertionFailed without a source.
  void Assign(TGPStringFormat* source);

 private:
  friend class TGPGraphics;
  GpStringFormat* nativeFormat = nullptr;
};

class TGPImage : public TGPStatusObject {
 public:
  explicit TGPImage(const WideString& fileName, BOOL useEmbeddedColorManagement = FALSE);
  // Reads the image from the stream's position to its end.
  explicit TGPImage(TStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  TGPImage(GpImage* nativeImage, Status status) : TGPStatusObject(status), nativeImage(nativeImage) {}
  ~TGPImage();
  TGPImage(const TGPImage&) = delete;
  TGPImage& operator=(const TGPImage&) = delete;

  TGPImageFormat GetFormat();
  UINT GetWidth();
  UINT GetHeight();
  Status RotateFlip(RotateFlipType rotateFlipType);
  void SetNativeImage(GpImage* image) { nativeImage = image; }

 protected:
  friend class TGPGraphics;
  TGPImage() = default;
  GpImage* nativeImage = nullptr;
};

class TGPBitmap : public TGPImage {
 public:
  explicit TGPBitmap(TStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  TGPBitmap(int width, int height, int pixelFormat = PixelFormat32bppARGB);
  explicit TGPBitmap(GpBitmap* nativeBitmap);
  static TGPBitmap* FromStream(TStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  Status GetPixel(int x, int y, ARGB& color);
  Status SetPixel(int x, int y, ARGB color);

 private:
  GpBitmap* Native() const { return reinterpret_cast<GpBitmap*>(nativeImage); }
};

class TGPGraphics : public TGPStatusObject {
 public:
  explicit TGPGraphics(HDC dc);
  ~TGPGraphics();
  TGPGraphics(const TGPGraphics&) = delete;
  TGPGraphics& operator=(const TGPGraphics&) = delete;

  void Flush(FlushIntention intention = FlushIntentionFlush);
  HDC GetHDC();
  Status ReleaseHDC(HDC dc);
  Status SetTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint GetTextRenderingHint();
  Status SetSmoothingMode(int smoothingMode);
  int GetSmoothingMode();
  Status SetCompositingQuality(int compositingQuality);
  int GetCompositingQuality();

  Status DrawPath(TGPPen* pen, TGPGraphicsPath* path);
  Status FillPath(TGPBrush* brush, TGPGraphicsPath* path);
  Status FillRectangle(TGPBrush* brush, const TGPRectF& rect);
  Status FillRectangle(TGPBrush* brush, float x, float y, float width, float height);
  Status DrawRectangle(TGPPen* pen, const TGPRectF& rect);
  Status DrawRectangle(TGPPen* pen, float x, float y, float width, float height);

  // length -1: up to the end of the text.
  Status DrawString(const AnsiString& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                    TGPStringFormat* stringFormat, TGPBrush* brush);
  Status DrawString(const WideString& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                    TGPStringFormat* stringFormat, TGPBrush* brush);
  Status MeasureString(const WideString& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                       TGPStringFormat* stringFormat, TGPRectF& boundingBox, int* codepointsFitted = nullptr,
                       int* linesFilled = nullptr);
  Status MeasureString(const AnsiString& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                       TGPStringFormat* stringFormat, TGPRectF& boundingBox, int* codepointsFitted = nullptr,
                       int* linesFilled = nullptr);

  Status DrawImage(TGPImage* image, int x, int y);
  Status DrawImageRect(TGPImage* image, int x, int y, int width, int height);

  Status SetClip(TGPRegion* region, CombineMode combineMode = CombineModeReplace);
  Status ExcludeClip(const TGPRectF& rect);
  Status ExcludeClip(TGPRegion* region);
  Status ResetClip();

  Status GetLastStatus();
  void SetNativeGraphics(GpGraphics* graphics) { nativeGraphics = graphics; }
  GpGraphics* GetNativeGraphics() const { return nativeGraphics; }

 private:
  GpGraphics* nativeGraphics = nullptr;
};

// The GDI+ object layer: start-up, colours, and the thin classes over the flat API.
#include "widgets/drawing/AdvGDIP.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/CodePage.h"

// These globals stand above gLifetime because objects in one source file are initialised in order
// of definition, and its constructor fills them in.
GdiplusStartupInput StartupInput;
GdiplusStartupOutput StartupOutput;
std::uintptr_t gdiplusToken = 0;
int GlowSpeed = 30;

// Anything below 10, zero and negative values included, is stored as 10, so SetGlowSpeed(3) gives
// 10. There is no upper limit, and a direct write to GlowSpeed skips the floor.
void SetGlowSpeed(int Value) { GlowSpeed = Value < 10 ? 10 : Value; }

namespace {

// GDI+ runs for the whole process: started before main, shut down at exit.
struct GdiplusLifetime {
  GdiplusLifetime() {
    StartupInput.GdiplusVersion = 1;
    StartupInput.DebugEventCallback = nullptr;
    // GDI+ demands an output structure when its background thread is suppressed, so the call below
    // must pass StartupOutput and not null.
    StartupInput.SuppressBackgroundThread = TRUE;
    StartupInput.SuppressExternalCodecs = FALSE;
    StartupOutput = GdiplusStartupOutput{};
    // A failed start is not reported here. Later flat calls then answer with an error status,
    // which the wrapper objects record.
    GdiplusStartup(&gdiplusToken, &StartupInput, &StartupOutput);
  }
  // Shutdown needs the token that start-up gave. GDI+ objects should be gone by then, since their
  // destructors call into the library.
  ~GdiplusLifetime() { GdiplusShutdown(gdiplusToken); }
};
// Nothing reads this object; its construction and destruction do the work. The language does not
// fix its order against static objects of other source files, so one of those may allocate before
// GDI+ is up.
const GdiplusLifetime gLifetime;

// Each block starts with a header that says which allocator gave it, so that an object made while
// GDI+ is down (its allocator answers null) still lives, on the general heap, and is freed there.
struct alignas(std::max_align_t) BlockHeader {
  // The alignment makes the header's size a multiple of the strictest ordinary alignment, so the
  // object behind it is aligned as well as the block itself. Where that is 16, a 40-byte object
  // takes a block of 56.
  bool fromGdiplus;
};

}  // namespace

// Tries the GDI+ allocator first and the general heap second, and throws only when both fail, so
// the caller never gets null.
void* TGdiplusBase::operator new(std::size_t size) {
  std::size_t total = sizeof(BlockHeader) + size;
  void* p = GdipAlloc(total);
  bool gdip = p != nullptr;
  if (!p) p = std::calloc(1, total);
  if (!p) throw std::bad_alloc();
  // Clearing covers the header too, so it must come before the flag is written. The object's own
  // bytes are zero when its constructor starts.
  std::memset(p, 0, total);
  static_cast<BlockHeader*>(p)->fromGdiplus = gdip;
  // The caller gets the address just behind the header; operator delete steps back by the same
  // amount to find it.
  return static_cast<BlockHeader*>(p) + 1;
}

void TGdiplusBase::operator delete(void* p) noexcept {
  if (!p) return;
  BlockHeader* h = static_cast<BlockHeader*>(p) - 1;
  // The flag picks the allocator that gave the block; handing it to the other one would corrupt a
  // heap.
  if (h->fromGdiplus) GdipFree(h);
  else std::free(h);
}

// Swaps the byte order and makes the colour opaque: a COLORREF keeps red in its lowest byte, an
// ARGB keeps blue there. 0x53A9FF becomes 0xFFFFA953. System colours are resolved first.
ARGB ColorToARGB(TColor Color) {
  COLORREF c = ColorToRGB(Color);
  return MakeColor(255, Byte(c), Byte(c >> 8), Byte(c >> 16));
}

// ---- pens ----

TGPPen::TGPPen(ARGB color, float width) { lastResult = GdipCreatePen1(color, width, UnitWorld, &nativePen); }
// The pen owns its native handle, as the path, region, font, format, image and graphics classes
// below own theirs. The status of the delete call is not kept.
TGPPen::~TGPPen() { GdipDeletePen(nativePen); }
Status TGPPen::SetDashStyle(DashStyle dashStyle) { return SetStatus(GdipSetPenDashStyle(nativePen, dashStyle)); }
DashStyle TGPPen::GetDashStyle() {
  // The preset is the answer if GDI+ writes nothing; the failure itself shows only in the status.
  // The getters further down work the same way.
  DashStyle d = DashStyleSolid;
  SetStatus(GdipGetPenDashStyle(nativePen, &d));
  return d;
}
Status TGPPen::SetEndCap(int lineCap) { return SetStatus(GdipSetPenEndCap(nativePen, lineCap)); }

// ---- brushes ----

TGPBrush::TGPBrush() : TGPStatusObject(NotImplemented) {}
// Frees solid, linear and path gradient brushes alike, because their constructors all store the
// handle in nativeBrush.
TGPBrush::~TGPBrush() { GdipDeleteBrush(nativeBrush); }

TGPSolidBrush::TGPSolidBrush(ARGB color) : TGPBrush(NoBrush{}) {
  // The flat call wants a pointer of the exact brush type, so the handle arrives in a local and is
  // then stored as the general type. After a failure the local is still null.
  GpSolidFill* b = nullptr;
  lastResult = GdipCreateSolidFill(color, &b);
  nativeBrush = AsBrush(b);
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2,
                                               LinearGradientMode mode)
    : TGPBrush(NoBrush{}) {
  GpLineGradient* b = nullptr;
  // Tile mode repeats the gradient outside the rectangle. GDI+ refuses a rectangle without width
  // or height, and the error then stays in lastResult.
  lastResult = GdipCreateLineBrushFromRect(&rect, color1, color2, mode, WrapModeTile, &b);
  nativeBrush = AsBrush(b);
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRect& rect, ARGB color1, ARGB color2,
                                               LinearGradientMode mode)
    : TGPBrush(NoBrush{}) {
  GpLineGradient* b = nullptr;
  lastResult = GdipCreateLineBrushFromRectI(&rect, color1, color2, mode, WrapModeTile, &b);
  nativeBrush = AsBrush(b);
}

TGPPathGradientBrush::TGPPathGradientBrush(TGPGraphicsPath* path) : TGPBrush(NoBrush{}) {
  GpPathGradient* b = nullptr;
  // A null path goes on as a null handle, so GDI+ answers with an error and nothing is
  // dereferenced here. The other methods that take wrapper pointers treat null likewise.
  lastResult = GdipCreatePathGradientFromPath(path ? path->nativePath : nullptr, &b);
  nativeBrush = AsBrush(b);
}

Status TGPPathGradientBrush::SetCenterColor(ARGB color) {
  SetStatus(GdipSetPathGradientCenterColor(Native(), color));
  return lastResult;
}

Status TGPPathGradientBrush::GetCenterColor(ARGB& color) {
  SetStatus(GdipGetPathGradientCenterColor(Native(), &color));
  return lastResult;
}

int TGPPathGradientBrush::GetPointCount() {
  int n = 0;
  SetStatus(GdipGetPathGradientPointCount(Native(), &n));
  return n;
}

// count is read and, on success, overwritten with the number GDI+ accepted. It may not exceed the
// path's points: with 4 points a count of 5 gives InvalidParameter. A failed point query returns 0
// and is refused by the same test.
Status TGPPathGradientBrush::SetSurroundColors(const ARGB* colors, int& count) {
  if (colors) {
    int points = GetPointCount();
    if (points >= count && points > 0) {
      // GDI+ writes into this copy, so a failed call leaves the caller's count as it was.
      int accepted = count;
      SetStatus(GdipSetPathGradientSurroundColorsWithCount(Native(), colors, &accepted));
      if (lastResult == Ok) count = accepted;
      return lastResult;
    }
  }
  return SetStatus(InvalidParameter);
}

// On entry count is the room in colors, on success the number stored. With 4 colours in the brush,
// room for 8 ends with count 4, while room for 3 gives InsufficientBuffer with both arguments
// untouched.
Status TGPPathGradientBrush::GetSurroundColors(ARGB* colors, int& count) {
  if (!colors) return SetStatus(InvalidParameter);
  int n = 0;
  // The size is asked for first because the fetch below writes that many entries into the caller's
  // array.
  SetStatus(GdipGetPathGradientSurroundColorCount(Native(), &n));
  if (lastResult != Ok) return lastResult;
  if (count < n || n < 1) return SetStatus(InsufficientBuffer);
  int fetched = n;
  SetStatus(GdipGetPathGradientSurroundColorsWithCount(Native(), colors, &fetched));
  if (lastResult == Ok) count = fetched;
  return lastResult;
}

Status TGPPathGradientBrush::SetCenterPoint(const TGPPointF& point) {
  return SetStatus(GdipSetPathGradientCenterPoint(Native(), &point));
}
Status TGPPathGradientBrush::SetCenterPoint(const TGPPoint& point) {
  return SetStatus(GdipSetPathGradientCenterPointI(Native(), &point));
}
Status TGPPathGradientBrush::GetCenterPoint(TGPPointF& point) {
  return SetStatus(GdipGetPathGradientCenterPoint(Native(), &point));
}
Status TGPPathGradientBrush::GetCenterPoint(TGPPoint& point) {
  return SetStatus(GdipGetPathGradientCenterPointI(Native(), &point));
}

// ---- paths ----

TGPGraphicsPath::TGPGraphicsPath(FillMode fillMode) { lastResult = GdipCreatePath(fillMode, &nativePath); }
TGPGraphicsPath::~TGPGraphicsPath() { GdipDeletePath(nativePath); }
// Joins the last point to the figure's first with a line; whatever is added next starts a new
// figure.
Status TGPGraphicsPath::CloseFigure() { return SetStatus(GdipClosePathFigure(nativePath)); }
Status TGPGraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
  return SetStatus(GdipAddPathLine(nativePath, x1, y1, x2, y2));
}
Status TGPGraphicsPath::AddLine(const TGPPointF& pt1, const TGPPointF& pt2) {
  return AddLine(pt1.X, pt1.Y, pt2.X, pt2.Y);
}
// The rectangle bounds the whole ellipse, and angles are degrees clockwise from the positive x
// axis: start 180 with sweep 90 is the top left quarter. In an open figure GDI+ adds a line from
// the last point to the arc's start, so rounded corners need no separate sides.
Status TGPGraphicsPath::AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle) {
  return SetStatus(GdipAddPathArc(nativePath, x, y, width, height, startAngle, sweepAngle));
}
Status TGPGraphicsPath::AddArc(const TGPRectF& r, float startAngle, float sweepAngle) {
  return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}
Status TGPGraphicsPath::AddEllipse(float x, float y, float width, float height) {
  return SetStatus(GdipAddPathEllipse(nativePath, x, y, width, height));
}
Status TGPGraphicsPath::AddEllipse(const TGPRectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
// Unlike AddArc this adds a closed figure, with both ends of the arc joined to the centre.
Status TGPGraphicsPath::AddPie(float x, float y, float width, float height, float startAngle, float sweepAngle) {
  return SetStatus(GdipAddPathPie(nativePath, x, y, width, height, startAngle, sweepAngle));
}
Status TGPGraphicsPath::AddPie(const TGPRectF& r, float startAngle, float sweepAngle) {
  return AddPie(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}
// GDI+ closes the polygon itself, so the first point need not be repeated at the end.
Status TGPGraphicsPath::AddPolygon(const TGPPointF* points, int count) {
  return SetStatus(GdipAddPathPolygon(nativePath, points, count));
}
Status TGPGraphicsPath::AddPolygon(const TGPPoint* points, int count) {
  return SetStatus(GdipAddPathPolygonI(nativePath, points, count));
}
// The curve is a cardinal spline that passes through the given points, with the default tension of
// GDI+.
Status TGPGraphicsPath::AddCurve(const TGPPointF* points, int count) {
  return SetStatus(GdipAddPathCurve(nativePath, points, count));
}
Status TGPGraphicsPath::AddCurve(const TGPPoint* points, int count) {
  return SetStatus(GdipAddPathCurveI(nativePath, points, count));
}
// Tension 0 gives straight lines between the points; larger values bend the curve more.
Status TGPGraphicsPath::AddCurve(const TGPPoint* points, int count, float tension) {
  return SetStatus(GdipAddPathCurve2I(nativePath, points, count, tension));
}
Status TGPGraphicsPath::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  return SetStatus(GdipAddPathBezier(nativePath, x1, y1, x2, y2, x3, y3, x4, y4));
}
Status TGPGraphicsPath::AddBezier(const TGPPointF& p1, const TGPPointF& p2, const TGPPointF& p3, const TGPPointF& p4) {
  return AddBezier(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
}
Status TGPGraphicsPath::AddBezier(const TGPPoint& p1, const TGPPoint& p2, const TGPPoint& p3, const TGPPoint& p4) {
  // The integer points go through the float overload. A float holds whole numbers exactly up to
  // 16777216, far beyond screen coordinates.
  return AddBezier(float(p1.X), float(p1.Y), float(p2.X), float(p2.Y), float(p3.X), float(p3.Y), float(p4.X),
                   float(p4.Y));
}

// ---- regions ----

TGPRegion::TGPRegion(const TGPRectF& rect) { lastResult = GdipCreateRegionRect(&rect, &nativeRegion); }
TGPRegion::TGPRegion(TGPGraphicsPath* path) {
  lastResult = GdipCreateRegionPath(path ? path->nativePath : nullptr, &nativeRegion);
}
TGPRegion::~TGPRegion() { GdipDeleteRegion(nativeRegion); }
// Changes this region in place by cutting the path's area out of it; the path stays as it is.
Status TGPRegion::Exclude(TGPGraphicsPath* path) {
  return SetStatus(GdipCombineRegionPath(nativeRegion, path ? path->nativePath : nullptr, CombineModeExclude));
}
// Only this region grows; the argument is read and still belongs to the caller.
Status TGPRegion::Union(TGPRegion* region) {
  return SetStatus(GdipCombineRegionRegion(nativeRegion, region ? region->nativeRegion : nullptr, CombineModeUnion));
}

// ---- fonts and formats ----

TGPFontFamily::TGPFontFamily(const WideString& name, TGPFontCollection* fontCollection) {
  // Without a collection GDI+ looks among the installed fonts. An unknown name leaves an error in
  // lastResult, so callers that want a substitute font have to check it.
  lastResult = GdipCreateFontFamilyFromName(name.c_str(),
                                            fontCollection ? fontCollection->nativeFontCollection : nullptr,
                                            &nativeFamily);
}
TGPFontFamily::~TGPFontFamily() { GdipDeleteFontFamily(nativeFamily); }

TGPFont::TGPFont(TGPFontFamily* family, float emSize, int style, Unit_ unit) {
  // emSize is measured in the given unit, so the same number gives different heights in points and
  // in pixels.
  lastResult = GdipCreateFont(family ? family->nativeFamily : nullptr, emSize, style, unit, &nativeFont);
}
TGPFont::~TGPFont() { GdipDeleteFont(nativeFont); }

TGPStringFormat::TGPStringFormat(int formatFlags, LANGID language) {
  lastResult = GdipCreateStringFormat(formatFlags, language, &nativeFormat);
}
TGPStringFormat::~TGPStringFormat() { GdipDeleteStringFormat(nativeFormat); }
Status TGPStringFormat::SetAlignment(StringAlignment align) {
  return SetStatus(GdipSetStringFormatAlign(nativeFormat, align));
}
StringAlignment TGPStringFormat::GetAlignment() {
  StringAlignment a = StringAlignmentNear;
  SetStatus(GdipGetStringFormatAlign(nativeFormat, &a));
  return a;
}
// This is the placement across the lines, top to bottom for horizontal text; SetAlignment handles
// the placement along them.
Status TGPStringFormat::SetLineAlignment(StringAlignment align) {
  return SetStatus(GdipSetStringFormatLineAlign(nativeFormat, align));
}
StringAlignment TGPStringFormat::GetLineAlignment() {
  StringAlignment a = StringAlignmentNear;
  SetStatus(GdipGetStringFormatLineAlign(nativeFormat, &a));
  return a;
}
Status TGPStringFormat::SetTrimming(StringTrimming trimming) {
  return SetStatus(GdipSetStringFormatTrimming(nativeFormat, trimming));
}
StringTrimming TGPStringFormat::GetTrimming() {
  StringTrimming t = StringTrimmingNone;
  SetStatus(GdipGetStringFormatTrimming(nativeFormat, &t));
  return t;
}
Status TGPStringFormat::SetHotkeyPrefix(HotkeyPrefix hotkeyPrefix) {
  return SetStatus(GdipSetStringFormatHotkeyPrefix(nativeFormat, hotkeyPrefix));
}
HotkeyPrefix TGPStringFormat::GetHotkeyPrefix() {
  // The flat call writes an int, so the value is fetched into one and converted on return.
  int p = HotkeyPrefixNone;
  SetStatus(GdipGetStringFormatHotkeyPrefix(nativeFormat, &p));
  return HotkeyPrefix(p);
}
void TGPStringFormat::Assign(TGPStringFormat* source) {
  if (!source) AssertionFailure("advgdip", __LINE__);
  GdipDeleteStringFormat(nativeFormat);
  // Cleared before cloning, so that a failed clone leaves null and the destructor does not free
  // the old handle a second time.
  nativeFormat = nullptr;
  lastResult = GdipCloneStringFormat(source->nativeFormat, &nativeFormat);
}

// ---- images ----

TGPImage::TGPImage(const WideString& fileName, BOOL useEmbeddedColorManagement) {
  // The ICM variant applies the colour profile embedded in the file; the plain one ignores it.
  lastResult = useEmbeddedColorManagement ? GdipLoadImageFromFileICM(fileName.c_str(), &nativeImage)
                                          : GdipLoadImageFromFile(fileName.c_str(), &nativeImage);
}
TGPImage::TGPImage(TStream* stream, BOOL useEmbeddedColorManagement) {
  lastResult = useEmbeddedColorManagement ? GdipLoadImageFromStreamICM(stream, &nativeImage)
                                          : GdipLoadImageFromStream(stream, &nativeImage);
}
// Also releases what TGPBitmap creates, since its constructors store the bitmap as nativeImage.
TGPImage::~TGPImage() { GdipDisposeImage(nativeImage); }

// Finds the format by comparing the image's GUID with a table. An unlisted GUID gives ifUndefined,
// as does a failed query, which is not recorded in the status.
TGPImageFormat TGPImage::GetFormat() {
  GUID raw{};
  if (GdipGetImageRawFormat(nativeImage, &raw) != Ok) return ifUndefined;
  // The order must follow the TGPImageFormat values from ifMemoryBMP on, because the index is
  // added to that value: PNG, at index 5, becomes ifMemoryBMP + 5. A new entry also needs a higher
  // loop limit.
  static const GUID* const kIds[] = {&ImageFormatMemoryBMP, &ImageFormatBMP,  &ImageFormatEMF,
                                     &ImageFormatWMF,       &ImageFormatJPEG, &ImageFormatPNG,
                                     &ImageFormatGIF,       &ImageFormatTIFF, &ImageFormatEXIF,
                                     &ImageFormatIcon};
  TGPImageFormat result = ifUndefined;
  for (int i = 0; i < 10; ++i)
    if (raw == *kIds[i]) result = TGPImageFormat(ifMemoryBMP + i);
  return result;
}

UINT TGPImage::GetWidth() {
  UINT w = 0;
  SetStatus(GdipGetImageWidth(nativeImage, &w));
  return w;
}
UINT TGPImage::GetHeight() {
  UINT h = 0;
  SetStatus(GdipGetImageHeight(nativeImage, &h));
  return h;
}
// Turns the image itself and not a copy; after a quarter turn width and height are swapped.
Status TGPImage::RotateFlip(RotateFlipType type) { return SetStatus(GdipImageRotateFlip(nativeImage, type)); }

TGPBitmap::TGPBitmap(TStream* stream, BOOL useEmbeddedColorManagement) {
  GpBitmap* b = nullptr;
  lastResult = useEmbeddedColorManagement ? GdipCreateBitmapFromStreamICM(stream, &b)
                                          : GdipCreateBitmapFromStream(stream, &b);
  nativeImage = b ? AsImage(b) : nullptr;
}
TGPBitmap::TGPBitmap(int width, int height, int pixelFormat) {
  GpBitmap* b = nullptr;
  // With stride 0 and no pixel pointer GDI+ allocates the pixel memory itself and frees it with
  // the bitmap.
  lastResult = GdipCreateBitmapFromScan0(width, height, 0, pixelFormat, nullptr, &b);
  nativeImage = b ? AsImage(b) : nullptr;
}
// Takes over the handle: the image destructor disposes of it, so the caller must not.
TGPBitmap::TGPBitmap(GpBitmap* nativeBitmap) { nativeImage = nativeBitmap ? AsImage(nativeBitmap) : nullptr; }
// The caller owns the returned object. It is not null even when the stream could not be decoded,
// so success has to be read from its status.
TGPBitmap* TGPBitmap::FromStream(TStream* stream, BOOL useEmbeddedColorManagement) {
  return new TGPBitmap(stream, useEmbeddedColorManagement);
}
Status TGPBitmap::GetPixel(int x, int y, ARGB& color) { return SetStatus(GdipBitmapGetPixel(Native(), x, y, &color)); }
Status TGPBitmap::SetPixel(int x, int y, ARGB color) { return SetStatus(GdipBitmapSetPixel(Native(), x, y, color)); }

// ---- graphics ----

TGPGraphics::TGPGraphics(HDC dc) { lastResult = GdipCreateFromHDC(dc, &nativeGraphics); }
// Only the GDI+ object is freed. The device context passed to the constructor still belongs to the
// caller and should outlive this object.
TGPGraphics::~TGPGraphics() { GdipDeleteGraphics(nativeGraphics); }
// Reading the status also resets it to Ok, so a second call in a row answers Ok. Keep the value if
// it is needed twice.
Status TGPGraphics::GetLastStatus() {
  Status s = lastResult;
  lastResult = Ok;
  return s;
}
void TGPGraphics::Flush(FlushIntention intention) { GdipFlush(nativeGraphics, intention); }
// Until the handle goes back through ReleaseHDC, GDI+ answers other calls on this object with
// ObjectBusy. The result is null if no context could be had.
HDC TGPGraphics::GetHDC() {
  HDC dc = nullptr;
  SetStatus(GdipGetDC(nativeGraphics, &dc));
  return dc;
}
Status TGPGraphics::ReleaseHDC(HDC dc) { return SetStatus(GdipReleaseDC(nativeGraphics, dc)); }
Status TGPGraphics::SetTextRenderingHint(TextRenderingHint hint) {
  return SetStatus(GdipSetTextRenderingHint(nativeGraphics, hint));
}
TextRenderingHint TGPGraphics::GetTextRenderingHint() {
  TextRenderingHint h = TextRenderingHintSystemDefault;
  SetStatus(GdipGetTextRenderingHint(nativeGraphics, &h));
  return h;
}
Status TGPGraphics::SetSmoothingMode(int mode) { return SetStatus(GdipSetSmoothingMode(nativeGraphics, mode)); }
int TGPGraphics::GetSmoothingMode() {
  int m = SmoothingModeInvalid;
  // A failure returns the invalid mode explicitly, so a caller that saves and restores the mode
  // can tell it from a real one.
  if (SetStatus(GdipGetSmoothingMode(nativeGraphics, &m)) != Ok) return SmoothingModeInvalid;
  return m;
}
Status TGPGraphics::SetCompositingQuality(int quality) {
  return SetStatus(GdipSetCompositingQuality(nativeGraphics, quality));
}
int TGPGraphics::GetCompositingQuality() {
  int q = CompositingQualityDefault;
  SetStatus(GdipGetCompositingQuality(nativeGraphics, &q));
  return q;
}

Status TGPGraphics::DrawPath(TGPPen* pen, TGPGraphicsPath* path) {
  return SetStatus(GdipDrawPath(nativeGraphics, pen ? pen->nativePen : nullptr, path ? path->nativePath : nullptr));
}
// Open figures are filled as if a line closed them; DrawPath does not draw that line.
Status TGPGraphics::FillPath(TGPBrush* brush, TGPGraphicsPath* path) {
  return SetStatus(GdipFillPath(nativeGraphics, brush ? brush->nativeBrush : nullptr, path ? path->nativePath : nullptr));
}
Status TGPGraphics::FillRectangle(TGPBrush* brush, const TGPRectF& r) {
  return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}
Status TGPGraphics::FillRectangle(TGPBrush* brush, float x, float y, float width, float height) {
  return SetStatus(GdipFillRectangle(nativeGraphics, brush ? brush->nativeBrush : nullptr, x, y, width, height));
}
Status TGPGraphics::DrawRectangle(TGPPen* pen, const TGPRectF& r) {
  return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
}
Status TGPGraphics::DrawRectangle(TGPPen* pen, float x, float y, float width, float height) {
  return SetStatus(GdipDrawRectangle(nativeGraphics, pen ? pen->nativePen : nullptr, x, y, width, height));
}

Status TGPGraphics::DrawString(const AnsiString& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                               TGPStringFormat* stringFormat, TGPBrush* brush) {
  // The 8-bit text becomes UTF-16 here, one unit per byte (Windows-1251 has no surrogates), so the
  // caller's length still counts characters.
  return DrawString(AnsiToWide(text), length, font, layoutRect, stringFormat, brush);
}

Status TGPGraphics::DrawString(const WideString& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                               TGPStringFormat* stringFormat, TGPBrush* brush) {
  // Keeps GDI+ from reading past the end: length 10 for a text of 3 becomes 3. A negative length
  // passes unchanged, and GDI+ takes -1 as "up to the terminating zero".
  if (length > int(text.size())) length = int(text.size());
  return SetStatus(GdipDrawString(nativeGraphics, text.c_str(), length, font ? font->nativeFont : nullptr,
                                  &layoutRect, stringFormat ? stringFormat->nativeFormat : nullptr,
                                  brush ? brush->nativeBrush : nullptr));
}

Status TGPGraphics::MeasureString(const WideString& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                                  TGPStringFormat* stringFormat, TGPRectF& boundingBox, int* codepointsFitted,
                                  int* linesFilled) {
  // The same limit as in DrawString, so that a measured text and a drawn one cover the same
  // characters. boundingBox receives the result, and GDI+ accepts null for the two counters.
  if (length > int(text.size())) length = int(text.size());
  return SetStatus(GdipMeasureString(nativeGraphics, text.c_str(), length, font ? font->nativeFont : nullptr,
                                     &layoutRect, stringFormat ? stringFormat->nativeFormat : nullptr,
                                     &boundingBox, codepointsFitted, linesFilled));
}

Status TGPGraphics::MeasureString(const AnsiString& text, int length, TGPFont* font, const TGPRectF& layoutRect,
                                  TGPStringFormat* stringFormat, TGPRectF& boundingBox, int* codepointsFitted,
                                  int* linesFilled) {
  // Converts as the 8-bit DrawString does, so a length means the same in both.
  return MeasureString(AnsiToWide(text), length, font, layoutRect, stringFormat, boundingBox, codepointsFitted,
                       linesFilled);
}

// GDI+ uses the image's physical size here: on a 96 dpi surface a 192 dpi image appears at half
// its pixel size. Use DrawImageRect where the size in pixels matters.
Status TGPGraphics::DrawImage(TGPImage* image, int x, int y) {
  return SetStatus(GdipDrawImage(nativeGraphics, image ? image->nativeImage : nullptr, REAL(x), REAL(y)));
}
Status TGPGraphics::DrawImageRect(TGPImage* image, int x, int y, int width, int height) {
  return SetStatus(GdipDrawImageRect(nativeGraphics, image ? image->nativeImage : nullptr, REAL(x), REAL(y),
                                     REAL(width), REAL(height)));
}

// mode says how the region combines with the present clip: replace drops the old one, the others
// build on it.
Status TGPGraphics::SetClip(TGPRegion* region, CombineMode mode) {
  return SetStatus(GdipSetClipRegion(nativeGraphics, region ? region->nativeRegion : nullptr, mode));
}
// Takes the rectangle out of the present clip. Repeated exclusions add up until ResetClip.
Status TGPGraphics::ExcludeClip(const TGPRectF& r) {
  return SetStatus(GdipSetClipRect(nativeGraphics, r.X, r.Y, r.Width, r.Height, CombineModeExclude));
}
Status TGPGraphics::ExcludeClip(TGPRegion* region) {
  return SetStatus(GdipSetClipRegion(nativeGraphics, region ? region->nativeRegion : nullptr, CombineModeExclude));
}
// Removes the whole clip, including parts set by other code on this object, and not just the last
// change.
Status TGPGraphics::ResetClip() { return SetStatus(GdipResetClip(nativeGraphics)); }

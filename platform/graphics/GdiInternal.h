#pragma once
// Internal representation of the GDI objects. Not part of the public API.
#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Gdi.h"

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, DC };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;     // never deleted
  int refs = 0;           // selections in DC states (current and saved)
  bool deleted = false;   // DeleteObject called while still selected: freed at the last release
};

// Registry of live handles, so that stale or foreign handles are refused instead of followed.
void Register(Object* obj);
void Unregister(Object* obj);
Object* Lookup(const void* handle);
template <class T>
T* As(const void* handle, Kind kind) {
  Object* o = Lookup(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
void AddRef(Object* obj);
void Release(Object* obj);

// A region: disjoint rectangles in y-x banded order.
struct Region : Object {
  Region() : Object(Kind::Region) {}
  std::vector<RECT> rects;
};
// Both lists combined by the mode (RGN_AND .. RGN_COPY) as a banded list. Banded inputs are merged
// band by band in one pass; any other list is first made banded (UnionRects).
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);
// The union of any rectangles, overlapping or in any order, as a banded list, built by merging
// pairs of pieces (n log n for n scattered rectangles, not n one at a time into a growing list).
std::vector<RECT> UnionRects(std::vector<RECT> rects);
// A new region of the union of the rectangles.
HRGN RegionOfRects(std::vector<RECT> rects);
// The pixels of polygons (counts[k] points each, in one run) whose centres lie inside by the fill
// mode, taken together, as a banded list: only rows and columns of `within` are computed, so the
// work follows what lies there (PolygonCrossings: the rows within it that the edges cross) rather
// than how far the polygons reach.
std::vector<RECT> PolygonRects(const POINT* pts, const int* counts, int polygons, int fillMode, const RECT& within);
long long PolygonCrossings(const POINT* pts, const int* counts, int polygons, const RECT& within);
RECT BoundsOf(const std::vector<RECT>& rects);
std::vector<RECT> SpansToRects(int top, const std::vector<std::vector<std::pair<int, int>>>& rowSpans);
std::vector<RECT> RectRegion(RECT rc);
std::vector<RECT> IntersectWithRect(const std::vector<RECT>& rects, RECT rc);
void OffsetRects(std::vector<RECT>& rects, int dx, int dy);
bool RectsEqual(const std::vector<RECT>& a, const std::vector<RECT>& b);

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  int style = PS_SOLID;      // PS_STYLE_MASK part
  int width = 1;
  COLORREF color = 0;
  DWORD endCap = PS_ENDCAP_ROUND;
  DWORD join = PS_JOIN_ROUND;
  bool geometric = false;
  std::vector<DWORD> user;   // PS_USERSTYLE dashes
  bool dcPen = false;        // DC_PEN: the colour comes from the DC
};

struct Bitmap;
struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  cairo_surface_t* pattern = nullptr;  // RGB24 copy of a pattern bitmap (owned)
  bool patternMono = false;            // 1-bit pattern: 0 = text colour, 1 = background colour
  int sysIndex = -1;                   // a system-colour brush follows the palette
  bool dcBrush = false;
  ~Brush() override {
    if (pattern) cairo_surface_destroy(pattern);
  }
};

struct FontInstance;
struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTA lf{};
  std::shared_ptr<FontInstance> instance;  // resolved on first use
  std::shared_ptr<FontInstance> mapped;    // the same font in device pixels of a mapped DC
  double mappedX = 0, mappedY = 0;         // the device pixels per logical unit `mapped` was made for
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  cairo_surface_t* surface = nullptr;  // owned
  int bpp = 24;                        // 1 (kept as black/white RGB24), 24 (RGB24) or 32 (ARGB32)
  // Bottom-up DIB section: the caller's bits are a separate buffer in bottom-up row order, copied into
  // the surface before the bitmap is read and back after GdiFlush.
  std::vector<unsigned char> bottomUpBits;
  std::vector<unsigned char> syncedBits;  // the bits as of the last copy either way
  std::vector<unsigned char> dibData;  // storage of a top-down DIB section's pixels
  int selectedIn = 0;                  // memory DCs holding it (a bitmap is selected into one DC)
  ~Bitmap() override {
    if (surface) cairo_surface_destroy(surface);
  }
  int Width() const { return cairo_image_surface_get_width(surface); }
  int Height() const { return cairo_image_surface_get_height(surface); }
  void PullBits();  // bottom-up bits -> surface, when the caller wrote to them since the last copy
  void PushBits();  // surface -> bottom-up bits
};

struct DCState {
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = 0;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT brushOrg{0, 0};
  POINT cp{0, 0};
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;
  int charExtra = 0;
  bool hasUserClip = false;
  std::vector<RECT> userClip;  // device coordinates
  int mapMode = MM_TEXT;
  int graphicsMode = GM_COMPATIBLE;
  // The world transform (scale and shift only).
  double worldSx = 1, worldSy = 1, worldDx = 0, worldDy = 0;
};

struct DC : Object {
  DC() : Object(Kind::DC) {}
  ~DC() override;
  cairo_surface_t* surface = nullptr;  // drawing target (not owned unless ownSurface)
  bool ownSurface = false;
  // A vector DC draws on a surface without pixels (a PDF page) of vectorWidth x vectorHeight device
  // pixels; its pixel operations go through a scratch image (ForEachPixel).
  bool vector = false;
  int vectorWidth = 0, vectorHeight = 0;
  // Made on first use: most paints only copy pixels (a status panel's animation frame) and need
  // no cairo context, whose making and clipping cost more than the copy.
  cairo_t* cr_ = nullptr;
  cairo_t* Cr();
  // The target is held while it is the target, as the context held it when every DC made one.
  cairo_surface_t* held_ = nullptr;
  bool memory = false;
  Bitmap* bitmap = nullptr;  // memory DC: selected bitmap (null: the default 1x1)
  POINT origin{0, 0};        // surface position of device (0,0)
  bool hasBaseClip = false;
  std::vector<RECT> baseClip;  // surface coordinates
  DCState st;
  std::vector<DCState> saved;
  // Effective clip in surface coordinates, recomputed on change.
  std::vector<RECT> clip;
  RECT clipBox{};
  bool clipDirty = true;

  int dpiX = 96, dpiY = 96;  // device pixels per inch (a printer page has more than the screen)

  // The drawing code works in "drawing coordinates": logical ones in the text mode, device ones in the
  // metric mode, where the entry points scale and flip their arguments first (so thin lines, pixel
  // operations and glyphs keep working on whole device pixels).
  // A world transform other than the identity scales the text mode too: it draws mapped as well.
  bool Metric() const { return st.mapMode == MM_LOMETRIC; }
  bool World() const { return st.worldSx != 1 || st.worldSy != 1 || st.worldDx != 0 || st.worldDy != 0; }
  bool Mapped() const { return Metric() || World(); }
  // Device pixels per logical unit.
  double FactorX() const { return (Metric() ? dpiX / 254.0 : 1.0) * st.worldSx; }
  double FactorY() const { return (Metric() ? dpiY / 254.0 : 1.0) * st.worldSy; }
  // Drawing -> surface coordinates.
  int OffX() const { return origin.x + (Mapped() ? 0 : st.viewportOrg.x - st.windowOrg.x); }
  int OffY() const { return origin.y + (Mapped() ? 0 : st.viewportOrg.y - st.windowOrg.y); }
  POINT ToDevice(int x, int y) const;    // logical -> device
  POINT ToLogical(int x, int y) const;   // device -> logical
  POINT ToDraw(int x, int y) const { return Mapped() ? ToDevice(x, y) : POINT(x, y); }
  RECT ToDraw(const RECT& r) const;      // both corners mapped, then ordered
  std::vector<POINT> ToDraw(const POINT* pts, int count) const;
  int LenToDraw(int v, bool vertical) const;   // a logical length in device pixels
  int LenToLogical(int v, bool vertical) const;
  RECT RectToLogical(const RECT& r) const;     // device rectangle -> logical corners (not reordered)
  void UpdateClip();     // recompute clip and apply it to the cairo context, if made
  void UpdateMatrix();   // translation of the cairo context, if made
  void ApplyClip();      // the clip as computed to the cairo context
  void Retarget(cairo_surface_t* s);
  bool Raster() const { return !vector; }
  int Width() const { return vector ? vectorWidth : cairo_image_surface_get_width(surface); }
  int Height() const { return vector ? vectorHeight : cairo_image_surface_get_height(surface); }
  const std::vector<RECT>& Clip() {
    if (clipDirty) UpdateClip();
    return clip;
  }
};

DC* ToDC(HDC dc);

// While alive, the DC draws in plain device pixels (text mode, no origins): for the parts of the
// metric mode that are composed from device-sized drawings.
class DeviceSpace {
 public:
  explicit DeviceSpace(DC* dc);
  ~DeviceSpace();
  DeviceSpace(const DeviceSpace&) = delete;
  DeviceSpace& operator=(const DeviceSpace&) = delete;

 private:
  DC* dc_;
  int mode_;
  POINT viewport_, window_;
  double world_[4];
};
void SelectInto(DCState& st, Object* obj, Object** slot);

// Pixel access helpers on RGB24/ARGB32 surfaces (0x00RRGGBB words).
inline std::uint32_t ToPixel(COLORREF c) {
  return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
inline COLORREF FromPixel(std::uint32_t p) {
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}
inline void SetSourceColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}
COLORREF PenColor(DC* dc);
COLORREF BrushColor(DC* dc, Brush* b);
// Sets the brush as cairo source (solid, hatch or pattern); false for a null brush.
bool SetBrushSource(DC* dc, Brush* b);

// Applies a binary raster operation to the surface pixels covered by `mask` (an A8 surface of the
// same size as the DC's surface, already clipped) with the colour.
void ApplyRop2Mask(DC* dc, cairo_surface_t* mask, COLORREF color, const RECT& bounds);
std::uint32_t Rop2(int rop, std::uint32_t pen, std::uint32_t dst);

// Text support shared with the class library.
struct FontInstance;
std::shared_ptr<FontInstance> ResolveFont(const LOGFONTA& lf);
FontInstance* FontOf(DC* dc);
// ExtTextOut and DrawText on code points (both 8-bit and wide entry points end here).
BOOL TextCore(DC* dc, int x, int y, UINT options, const RECT* rc, std::u32string_view text, const int* dx);
int DrawTextCore(DC* dc, std::u32string text, RECT* rc, UINT fmt, DRAWTEXTPARAMS* params, std::u32string* modified);

}  // namespace gdi

#pragma once
// Internal objects of the GDI+ stand-in.
#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/graphics/FontCache.h"
#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/ScaledCopy.h"

struct GpPath {
  struct Op {
    enum Kind { Move, Line, Curve, Close } kind;
    GpPointF p[3];
  };
  GpFillMode fill = FillModeAlternate;
  std::vector<Op> ops;
  bool figureOpen = false;
  int PointCount() const;
  void Append(cairo_t* cr) const;  // in the current user space
  void MoveOrLine(GpPointF p);     // continues the open figure with a line, or starts one
  void Close();
  // Flattened, for path gradients; pointIndex gets, per outline point, its place among the path's
  // points (fractional along a curve).
  std::vector<GpPointF> Outline(std::vector<float>* pointIndex = nullptr) const;
};

struct GpRegion {
  struct Node {
    GpCombineMode mode = CombineModeReplace;
    enum Kind { Infinite, Empty, Rect, Path, Sub } kind = Infinite;
    GpRectF rect{};
    std::shared_ptr<GpPath> path;
    std::shared_ptr<GpRegion> sub;
  };
  std::vector<Node> nodes{Node{}};
  bool Contains(REAL x, REAL y) const;
  // Coverage (0..255) of the region in an A8 surface of w x h, with `matrix` from world to surface.
  void Render(cairo_surface_t* mask, const cairo_matrix_t& matrix, bool antialias) const;
};

struct GpPen {
  ARGB color = 0xFF000000;
  REAL width = 1;
  GpDashStyle dash = DashStyleSolid;
  int startCap = LineCapFlat, endCap = LineCapFlat;
};

struct GpBrush {
  enum Kind { Solid, Linear, PathGradient } kind = Solid;
  ARGB color = 0xFF000000;
  // linear
  GpRectF rect{};
  ARGB color1 = 0, color2 = 0;
  GpLinearGradientMode mode = LinearGradientModeHorizontal;
  GpWrapMode wrap = WrapModeTile;
  // path gradient
  std::vector<GpPointF> outline;
  std::vector<float> outlineIndex;  // place of each outline point among the path's points
  int pathPoints = 0;
  ARGB center = 0xFFFFFFFF;
  GpPointF centerPoint{};
  std::vector<ARGB> surround{0xFFFFFFFF};
  // Sets the brush as the source of cr (user space = world space).
  void SetSource(cairo_t* cr) const;
};

struct GpFontFamily {
  std::string name;  // as asked (UTF-8)
  std::string family;
};

struct GpFont {
  std::string family;
  REAL emSize = 0;
  REAL pixelSize = 0;
  int style = 0;
  GpUnit unit = UnitPoint;
  std::shared_ptr<gdi::FontInstance> instance;
};

struct GpStringFormat {
  int flags = 0;
  LANGID language = 0;
  GpStringAlignment align = StringAlignmentNear;
  GpStringAlignment lineAlign = StringAlignmentNear;
  GpStringTrimming trimming = StringTrimmingCharacter;
  int hotkeyPrefix = HotkeyPrefixNone;
};

struct GpImage {
  ~GpImage();
  // The picture as shown (an animation's first frame): ARGB32, premultiplied.
  cairo_surface_t* surface = nullptr;
  // A metafile has no pixels: it is played onto what it is drawn on, at the size it is drawn at.
  std::shared_ptr<const gfx::Metafile> metafile;
  // The picture as last drawn scaled, so that a repaint at that size is a copy; never kept for an
  // image whose pixels change (drawn into, or set one by one).
  gfx::ScaledCopy scaled;
  bool changing = false;
  GUID raw = ImageFormatUndefined;
  bool isBitmap = false;
  cairo_surface_t* Surface() const { return surface; }
};

struct GpGraphics {
  HDC hdc = nullptr;
  bool ownsDC = false;
  int smoothing = SmoothingModeNone;
  GpTextRenderingHint textHint = TextRenderingHintSystemDefault;
  int compositing = CompositingQualityDefault;
  std::unique_ptr<GpRegion> clip;  // null: infinite
};

// Whether GdiplusStartup has run; every flat call but the start-up refuses to work before it.
bool GdipStarted();
#define CHECK_STARTED()                               \
  do {                                                \
    if (!GdipStarted()) return GdiplusNotInitialized; \
  } while (0)

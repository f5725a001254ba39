#pragma once
// The state machine both metafile formats play through: the mapping from logical coordinates to the
// target, the object table, the DC state stack, paths and clipping. Internal to Metafile.cpp and
// the two record readers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Metafile.h"
#include "platform/rtl/CodePage.h"

namespace gfx::mf {

// Little-endian fields of one record; reads past its end give 0 (callers check Has first where a
// missing field matters).
struct Rec {
  const unsigned char* p = nullptr;
  std::size_t n = 0;
  bool Has(std::size_t off, std::size_t len) const { return off <= n && len <= n - off; }
  std::uint32_t U8(std::size_t o) const { return o < n ? p[o] : 0; }
  std::uint32_t U16(std::size_t o) const { return Has(o, 2) ? std::uint32_t(p[o] | (p[o + 1] << 8)) : 0; }
  int I16(std::size_t o) const { return std::int16_t(U16(o)); }
  std::uint32_t U32(std::size_t o) const { return Has(o, 4) ? U16(o) | (U16(o + 2) << 16) : 0; }
  int I32(std::size_t o) const { return std::int32_t(U32(o)); }
  float F32(std::size_t o) const;
};

struct Pt {
  double x = 0, y = 0;
};

// x' = a x + c y + e, y' = b x + d y + f
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Pt Apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Affine Then(const Affine& next) const;  // this, then next
  bool Invertible() const;
};

struct PenDef {
  int style = PS_SOLID;  // with end cap, join and PS_GEOMETRIC bits
  double width = 0;      // logical units; 0: one pixel
  COLORREF color = 0;
  bool null = false;
};

struct BrushDef {
  UINT style = BS_SOLID;
  COLORREF color = 0xFFFFFF;
  int hatch = 0;
  // A pattern brush: top-down 0xAARRGGBB pixels.
  std::shared_ptr<const std::vector<std::uint32_t>> pattern;
  int patternW = 0, patternH = 0;
};

struct FontDef {
  LOGFONTA lf{};
  bool wideFace = false;  // EMF: the face came as UTF-16 (already converted to 8 bits in lf)
};

struct Object {
  enum Type { None, Pen, Brush, Font, Other } type = None;
  PenDef pen;
  BrushDef brush;
  FontDef font;
};

// A clip region owned by the states that share it.
struct Region {
  HRGN h = nullptr;
  explicit Region(HRGN r) : h(r) {}
  ~Region();
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
};

struct State {
  int mapMode = 1;  // MM_TEXT
  Pt winOrg{0, 0}, winExt{1, 1}, vpOrg{0, 0}, vpExt{1, 1};
  Affine world;
  PenDef pen;
  BrushDef brush;
  FontDef font;
  COLORREF textColor = 0, bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = 0;
  int polyFill = ALTERNATE;
  int rop2 = R2_COPYPEN;
  bool clockwise = false;
  Pt cp;  // logical
  std::shared_ptr<Region> clip;  // device coordinates of the target; null: the base clip
};

// One closed or open figure of a path, in target coordinates.
struct Figure {
  std::vector<Pt> pts;
  bool closed = false;
};

// Pixels decoded from a DIB: top-down 0xAARRGGBB.
struct Pixels {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  // A run-length DIB: pixels its codes skip are transparent (alpha 0), the rest opaque.
  bool gaps = false;
};

class Player {
 public:
  enum class Format { Wmf, Emf };
  Player(HDC dc, const RECT& dest, Format format, const Metafile::Frame& frame, double pxPerMmX, double pxPerMmY,
         int objects);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  State& St() { return st_; }
  // Every change of the mapping ends with this.
  void MappingChanged();
  void SetMapMode(int mode);
  void SetWindowOrg(double x, double y);
  void SetWindowExt(double x, double y);
  void SetViewportOrg(double x, double y);
  void SetViewportExt(double x, double y);
  void SetWorld(const Affine& w);

  // Objects: EMF places them at an index, WMF at the lowest free one.
  void PlaceObject(std::uint32_t index, Object obj);
  void AddObject(Object obj);
  void SelectObject(std::uint32_t index);  // EMF stock objects have the top bit set
  void DeleteObject(std::uint32_t index);
  void SelectStock(int stock);

  void SaveDC();
  void RestoreDC(int which);

  // Drawing in logical coordinates. While a path is open, shapes go into it instead.
  void MoveTo(Pt p);
  void LineTo(Pt p);
  void Polyline(const std::vector<Pt>& pts);
  void PolylineTo(const std::vector<Pt>& pts);
  void Polygon(const std::vector<std::vector<Pt>>& polys);
  void PolyBezier(const std::vector<Pt>& pts);
  void PolyBezierTo(const std::vector<Pt>& pts);
  void Rectangle(Pt a, Pt b);
  void RoundRect(Pt a, Pt b, double w, double h);
  void Ellipse(Pt a, Pt b);
  enum class ArcKind { Arc, ArcTo, Pie, Chord };
  void Arc(ArcKind kind, Pt a, Pt b, Pt start, Pt end);
  // A line from the current position to the start of a circular arc (degrees, counter-clockwise
  // as seen with y downwards), then the arc; the current position moves to its end.
  void AngleArc(Pt centre, double radius, double startDeg, double sweepDeg);
  void SetPixel(Pt p, COLORREF c);
  // Text: 8-bit bytes in the font's character set, or UTF-16. dx: logical advances, may be empty.
  void Text(Pt at, UINT options, const RECT* rect, const std::u16string& text, const std::vector<int>& dx);
  // A DIB's part stretched over a to b with the raster operation; with blend set, alpha-blended
  // instead (constant alpha 0..255, per-pixel premultiplied alpha when srcAlpha).
  struct Blend {
    int constant = 255;
    bool srcAlpha = false;
  };
  void Bitmap(Pt a, Pt b, const Pixels& px, int sx, int sy, int sw, int sh, DWORD rop,
              std::optional<Blend> blend = std::nullopt);
  void PatBlt(Pt a, Pt b, DWORD rop);
  // A DIB's header (with its colours) and bits, or an embedded PNG or JPEG; what it will decode is
  // taken from the budget first, and a DIB it cannot afford is not decoded (nor anything after it
  // drawn).
  bool DecodeDib(const Rec& r, std::size_t bmiOff, std::size_t bmiSize, std::size_t bitsOff, std::size_t bitsSize,
                 Pixels& out);
  // A packed DIB (header, colours and bits in one run), as WMF records carry them.
  bool DecodePackedDib(const Rec& r, std::size_t off, Pixels& out);
  // EMF region rectangles (reference-device units) with a brush of the table, or the selected one.
  void FillRegionRects(const std::vector<RECT>& deviceRects, std::optional<std::uint32_t> brushIndex);

  // Paths.
  void BeginPath();
  void EndPath() { pathOpen_ = false; }
  bool PathOpen() const { return pathOpen_; }
  void AbortPath();
  void CloseFigure();
  void FillPath(bool stroke, bool fill);
  void SelectClipPath(int mode);

  // Clipping.
  void IntersectClip(Pt a, Pt b, bool exclude);
  void OffsetClip(double dx, double dy);
  // Rectangles in EMF reference-device units; null: back to the base clip (RGN_COPY only).
  void SelectClipRects(const std::vector<RECT>* rects, int mode);

  Format format() const { return format_; }
  // Logical -> target.
  Pt ToTarget(Pt p) const { return toTarget_.Apply(p); }
  double ScaleX() const;
  double ScaleY() const;

 private:
  void Realize();
  // The pixels of a target box that lie where the play can draw.
  long long Visible(double l, double t, double r, double b) const;
  // Takes work and area from the budgets; false, with both spent, when either would run out: such a
  // file asks for more than any picture needs, and nothing more of it is drawn.
  bool Spend(long long work, long long area);
  bool SpendShape(Pt p, Pt q);  // a shape over that box with the current pen
  void Shape(std::vector<Figure> figs, bool fill);
  void Shape(Figure f, bool fill);
  void AddToPath(std::vector<Figure> figs);
  void ContinuePath(const Figure& f);  // the figure's points after its first go on the open figure
  void StrokeFigures(const std::vector<Figure>& figs);
  void FillFigures(const std::vector<Figure>& figs);
  std::vector<Pt> EllipsePoints(Pt a, Pt b, double from, double sweep, bool full) const;
  void ApplyClip(HRGN rgn, int mode);
  void SelectClip(HRGN rgn);
  HRGN BaseClipCopy() const;

  HDC dc_;
  RECT dest_;
  Format format_;
  Metafile::Frame frame_;
  double pxPerMmX_, pxPerMmY_;
  int saveLevel_ = 0;
  State st_;
  std::vector<State> saved_;
  std::vector<Object> objects_;
  Affine toTarget_;
  HRGN base_ = nullptr;
  RECT bounds_{};  // the box of what the play can draw on: destination, caller's clip, surface
  bool pathOpen_ = false;
  std::vector<Figure> path_;
  // GDI objects made for the current state; remade when it changes.
  bool dirty_ = true;
  HGDIOBJ pen_ = nullptr, brush_ = nullptr, font_ = nullptr;
  int penWidth_ = 0;  // device pixels; 0: no pen
  bool penDashed_ = false, penMiter_ = false;
  int fontHeight_ = 12;
  std::vector<HGDIOBJ> made_;
  // What is left to spend, so that no file, however made, asks for endless work or memory.
  long long budget_ = 0;  // work: points, crossed rows, region rectangles, characters
  long long area_ = 0;    // pixels painted within the destination
};

// Record loops of the two formats.
void PlayEmf(Player& pl, const unsigned char* p, std::size_t n, std::size_t first);
void PlayWmf(Player& pl, const unsigned char* p, std::size_t n, std::size_t first);

}  // namespace gfx::mf

#pragma once
// Windows metafiles (WMF, with or without the placeable header, and EMF) played record by record
// onto our GDI layer.
//
// Rules a caller can rely on:
// - Load checks the header and keeps the bytes; records are checked one by one while playing, and
//   a record that is damaged, cut short or of a kind the player does not know is skipped. Nothing in
//   the bytes can make Play read outside them, allocate without bound or draw outside `dest`.
// - Nothing in the bytes can make Play run long either: clip paths and regions are made only within
//   the destination, whatever they reach, and a play spends from two budgets, work (points drawn or
//   put in a path, rows crossed by polygon edges, region rectangles, characters by their size, calls
//   to the drawing layer, DIB pixels decoded, paid before they are: two million) and pixels painted
//   within the destination (64 times its area, at least 16 million; a wide pen pays its width along
//   its length). A record that would
//   overspend is not drawn, and nothing after it: a file that asks for more than any picture needs
//   plays in well under a second and a few tens of megabytes.
// - The size: an EMF's frame (hundredths of a millimetre), placed on its reference device by the
//   device's size in micrometres where the header has that field (within its size, before its
//   description and pixel format), in millimetres otherwise; a placeable WMF's bounds at its units per
//   inch; a WMF without the placeable header measures its first window (origin and extent), a
//   logical unit taken as a pixel at 96 per inch. Width and Height are that size in pixels at 96 per
//   inch.
// - Play maps the frame (EMF) or the window (WMF) onto `dest`, logical coordinates of the DC, and
//   draws with the DC's own clip and `dest` both applied; the DC's objects, modes, mapping and clip
//   are as before afterwards.
// - Played: mapping modes (text, the metric ones, isotropic and anisotropic) with window and viewport
//   origins and extents, the world transform (EMF), pens, brushes (solid, hatched, DIB patterns),
//   fonts and text out, lines, polylines, polygons, Bezier curves, mixed point runs (POLYDRAW),
//   rectangles, rounded rectangles, ellipses, arcs (ANGLEARC too), pies and chords, paths (filled,
//   stroked, used as the clip), DIB bitmaps
//   (StretchDIBits, alpha blends and the blits that carry a bitmap; DIBs of every kind a BMP file
//   may hold, top-down ones too, and embedded PNG and JPEG, whose header says 0 bits a pixel: a
//   plain copy of runs leaves what lies below where they skip),
//   pattern blits,
//   clipping by rectangles and regions, and saving and restoring the DC.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/graphics/Gdi.h"

namespace gfx {

enum class MetafileKind { None, Wmf, Emf };

// The budgets every play keeps to, as described above (fuzzing lowers them).
struct MetafileLimits {
  long long Work = 2'000'000;      // work units a whole play may spend
  long long AreaFloor = 1LL << 24;  // pixels a play may paint, whatever the destination's size
};
MetafileLimits& PlayLimits();

// The kind by the first bytes (the placeable key, a WMF header or an EMF header with its signature).
MetafileKind SniffMetafile(const void* data, std::size_t size);

class Metafile {
 public:
  // False, with a reason, for bytes that are no metafile; the previous contents are dropped.
  bool Load(const void* data, std::size_t size, std::string& error);
  MetafileKind Kind() const { return kind_; }
  bool Empty() const { return kind_ == MetafileKind::None; }
  int Width() const;
  int Height() const;
  // The size in hundredths of a millimetre.
  int HimetricWidth() const;
  int HimetricHeight() const;
  void Play(HDC dc, const RECT& dest) const;

  // The frame in the metafile's own space: EMF reference-device pixels, WMF logical units.
  struct Frame {
    double left = 0, top = 0, right = 0, bottom = 0;
  };

 private:
  std::vector<unsigned char> bytes_;
  MetafileKind kind_ = MetafileKind::None;
  std::size_t firstRecord_ = 0;
  Frame frame_;
  double inchesWide_ = 0, inchesHigh_ = 0;
  double pxPerMmX_ = 96 / 25.4, pxPerMmY_ = 96 / 25.4;  // EMF reference device
  int objects_ = 0;                                     // object table size
};

}  // namespace gfx

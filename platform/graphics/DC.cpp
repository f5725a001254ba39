// Device contexts: targets, selected objects, saved states, origins and clipping.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/SurfaceDC.h"

namespace gdi {

// SaveDC takes references for its copies, so the saved levels are released as well as the current
// state. The selected bitmap is flushed and pushed while its reference is still held, so the
// drawing reaches the caller's bits, and lowering selectedIn lets another memory DC select it.
DC::~DC() {
  Release(st.pen);
  Release(st.brush);
  Release(st.font);
  for (DCState& s : saved) {
    Release(s.pen);
    Release(s.brush);
    Release(s.font);
  }
  if (bitmap) {
    cairo_surface_flush(bitmap->surface);
    bitmap->PushBits();
    --bitmap->selectedIn;
    Release(bitmap);
  }
  if (cr_) cairo_destroy(cr_);
  // held_ is the reference Retarget took. The creator's own reference is a separate one, dropped
  // on the next line when ownSurface says this DC has it.
  if (held_) cairo_surface_destroy(held_);
  if (ownSurface && surface) cairo_surface_destroy(surface);
}

// Cairo gets a plain translation; metric and world scaling is done in ToDevice before coordinates
// reach it. Without a context there is nothing to set, because Cr() ends up here through ApplyClip
// when it creates one.
void DC::UpdateMatrix() {
  if (!cr_) return;
  cairo_identity_matrix(cr_);
  cairo_translate(cr_, OffX(), OffY());
}

// The result is in surface pixels. The base clip already is, while the user clip is in device
// coordinates and is shifted by origin first. With origin (10, 5), a user clip of (0, 0, 20, 20)
// becomes (10, 5, 30, 25) before it meets the surface bounds.
void DC::UpdateClip() {
  int w = Width(), h = Height();
  std::vector<RECT> c = hasBaseClip ? IntersectWithRect(baseClip, RECT(0, 0, w, h)) : RectRegion(RECT(0, 0, w, h));
  if (st.hasUserClip) {
    std::vector<RECT> u = st.userClip;
    OffsetRects(u, origin.x, origin.y);
    // With a single base rectangle the user clip is cut directly against it; an empty or
    // many-piece base needs the general region AND.
    c = c.size() == 1 ? IntersectWithRect(u, c[0]) : CombineRects(c, u, RGN_AND);
  }
  clip = std::move(c);
  clipBox = BoundsOf(clip);
  ApplyClip();
  clipDirty = false;
}

// Cairo can only narrow an existing clip, so the old one is reset first. The rectangles are
// surface pixels, hence the identity matrix while the path is built; UpdateMatrix puts the
// translation back at the end.
void DC::ApplyClip() {
  if (!cr_) return;
  const int w = Width(), h = Height();
  cairo_reset_clip(cr_);
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  if (clip.empty()) {
    // A rectangle without area clips everything away, which is what an empty clip means here.
    cairo_rectangle(cr_, 0, 0, 0, 0);
  } else if (!(clip.size() == 1 && clip[0] == RECT(0, 0, w, h))) {
    for (const RECT& r : clip) cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
  }
  // A clip equal to the whole surface adds no path, so there is no current point and cairo_clip is
  // skipped. Calling it with an empty path would block all drawing instead of allowing it.
  if (cairo_has_current_point(cr_) || clip.empty()) cairo_clip(cr_);
  cairo_new_path(cr_);
  UpdateMatrix();
}

// The context is made on first use, so a DC that is only queried needs none. A new context starts
// without clip or translation, and ApplyClip gives it both from the current fields.
cairo_t* DC::Cr() {
  if (!cr_) {
    cr_ = cairo_create(surface);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    ApplyClip();
  }
  return cr_;
}

// A cairo context is tied to its surface, so it is dropped and Cr() makes another later. The new
// surface is referenced before the old one is let go, so passing the same surface again is fine.
// ownSurface is left alone; a caller that changes ownership must update it and release the
// creator's reference itself.
void DC::Retarget(cairo_surface_t* s) {
  if (cr_) cairo_destroy(cr_);
  cr_ = nullptr;
  if (s) cairo_surface_reference(s);
  if (held_) cairo_surface_destroy(held_);
  held_ = s;
  surface = s;
  clipDirty = true;
  UpdateClip();
}

namespace {
// den must be positive. RoundDiv(5, 2) is (5 + 1) / 2 = 3 and RoundDiv(-5, 2) is -3; adding the
// half straight to -5 would truncate to -2.
int RoundDiv(long long num, long long den) {
  // Rounded to the nearest, halves away from zero, on both sides of zero alike.
  return int(num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den));
}
}  // namespace

// Logical to device coordinates, both origins included but not the DC's origin on the surface.
// Metric units are tenths of a millimetre, 254 to the inch, with y growing upwards: at 96 dpi and
// zero origins, (254, 254) gives (96, -96).
POINT DC::ToDevice(int x, int y) const {
  if (!Mapped()) return POINT(x + st.viewportOrg.x - st.windowOrg.x, y + st.viewportOrg.y - st.windowOrg.y);
  if (World()) {
    // The world transform comes first, then the window origin, then the metric scale, then the
    // viewport origin. ToLogical undoes them in reverse, so the two must change together.
    const double px = x * st.worldSx + st.worldDx - st.windowOrg.x, py = y * st.worldSy + st.worldDy - st.windowOrg.y;
    const double sx = Metric() ? dpiX / 254.0 : 1.0, sy = Metric() ? -dpiY / 254.0 : 1.0;
    return POINT(st.viewportOrg.x + int(std::lround(px * sx)), st.viewportOrg.y + int(std::lround(py * sy)));
  }
  return POINT(st.viewportOrg.x + RoundDiv((long long)(x - st.windowOrg.x) * dpiX, 254),
               st.viewportOrg.y - RoundDiv((long long)(y - st.windowOrg.y) * dpiY, 254));
}

// Inverse of ToDevice, with rounding, so a round trip may not return the same value. At 96 dpi
// logical 1 maps to device 0 and comes back as 0, while device 1 maps to logical 3 and back to 1.
// The divisions need positive world scales, which ValidWorld demands.
POINT DC::ToLogical(int x, int y) const {
  if (!Mapped()) return POINT(x - st.viewportOrg.x + st.windowOrg.x, y - st.viewportOrg.y + st.windowOrg.y);
  if (World()) {
    const double sx = Metric() ? 254.0 / dpiX : 1.0, sy = Metric() ? -254.0 / dpiY : 1.0;
    const double px = (x - st.viewportOrg.x) * sx + st.windowOrg.x, py = (y - st.viewportOrg.y) * sy + st.windowOrg.y;
    return POINT(int(std::lround((px - st.worldDx) / st.worldSx)), int(std::lround((py - st.worldDy) / st.worldSy)));
  }
  return POINT(st.windowOrg.x + RoundDiv((long long)(x - st.viewportOrg.x) * 254, dpiX),
               st.windowOrg.y - RoundDiv((long long)(y - st.viewportOrg.y) * 254, dpiY));
}

// Unmapped rectangles come back without the viewport and window origins, which are left to OffX()
// and OffY(); mapped ones have them applied by ToDevice. The corners are sorted because the metric
// mode flips y: at 96 dpi (0, 0, 254, 254) becomes (0, -96, 96, 0).
RECT DC::ToDraw(const RECT& r) const {
  if (!Mapped()) return r;
  POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
  return RECT(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

std::vector<POINT> DC::ToDraw(const POINT* pts, int count) const {
  // A negative count is taken as zero, since pts + count would otherwise form a backwards range.
  std::vector<POINT> out(pts, pts + std::max(count, 0));
  if (Mapped())
    for (POINT& p : out) p = ToDevice(p.x, p.y);
  return out;
}

// A length has no position, so origins play no part. The metric branch also keeps the sign for
// vertical lengths, so a caller that needs a direction, as OffsetClipRgn does, must flip it
// itself. At 96 dpi, 254 becomes 96.
int DC::LenToDraw(int v, bool vertical) const {
  if (World()) return int(std::lround(v * (vertical ? FactorY() : FactorX())));
  return Mapped() ? RoundDiv((long long)v * (vertical ? dpiY : dpiX), 254) : v;
}

// Inverse of LenToDraw, rounded likewise: 100 pixels at 96 dpi are (25400 + 48) / 96 = 265 tenths
// of a millimetre.
int DC::LenToLogical(int v, bool vertical) const {
  if (World()) return int(std::lround(v / (vertical ? FactorY() : FactorX())));
  return Mapped() ? RoundDiv((long long)v * 254, vertical ? dpiY : dpiX) : v;
}

// The corners are not sorted, unlike in ToDraw, so in the metric mode the top comes out greater
// than the bottom, as GetClipBox expects.
RECT DC::RectToLogical(const RECT& r) const {
  POINT a = ToLogical(r.left, r.top), b = ToLogical(r.right, r.bottom);
  return RECT(a.x, a.y, b.x, b.y);
}

DC* ToDC(HDC dc) { return As<DC>(dc, Kind::DC); }

// While this object lives, coordinates given to the DC are plain device pixels: mapping, world
// transform and both origins are neutral. UpdateMatrix is needed so that the cairo translation
// drops the origins too. The user clip is kept in device coordinates and needs no change.
DeviceSpace::DeviceSpace(DC* dc)
    : dc_(dc), mode_(dc->st.mapMode), viewport_(dc->st.viewportOrg), window_(dc->st.windowOrg),
      world_{dc->st.worldSx, dc->st.worldSy, dc->st.worldDx, dc->st.worldDy} {
  dc->st.mapMode = MM_TEXT;
  dc->st.worldSx = dc->st.worldSy = 1;
  dc->st.worldDx = dc->st.worldDy = 0;
  dc->st.viewportOrg = POINT(0, 0);
  dc->st.windowOrg = POINT(0, 0);
  dc->UpdateMatrix();
}

// Puts back what the constructor found, so scopes can nest, but a mapping change made within the
// scope is overwritten. The DC has to outlive this object.
DeviceSpace::~DeviceSpace() {
  dc_->st.mapMode = mode_;
  dc_->st.worldSx = world_[0];
  dc_->st.worldSy = world_[1];
  dc_->st.worldDx = world_[2];
  dc_->st.worldDy = world_[3];
  dc_->st.viewportOrg = viewport_;
  dc_->st.windowOrg = window_;
  dc_->UpdateMatrix();
}

// The new object is referenced before the old one is released, so selecting the object already in
// the slot cannot drop its last reference.
void SelectInto(DCState&, Object* obj, Object** slot) {
  AddRef(obj);
  Object* old = *slot;
  *slot = obj;
  Release(old);
}

// Copies the caller's buffer of a bottom-up DIB into the surface. syncedBits is a snapshot of the
// last copy in either direction, so equality means the caller has written nothing since. Bitmaps
// without such a buffer return at once.
void Bitmap::PullBits() {
  // Only the caller's writes come across: GDI drawing since the last copy must not be undone.
  if (bottomUpBits.empty() || bottomUpBits == syncedBits) return;
  int w = Width(), h = Height();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // The buffer starts with the bottom row and the surface with the top one: with h = 3, surface
  // row 0 reads buffer row 2. Surface rows are spaced by cairo's stride, buffer rows by exactly w
  // * 4 bytes.
  for (int y = 0; y < h; ++y) std::memcpy(data + y * stride, &bottomUpBits[size_t(h - 1 - y) * w * 4], w * 4);
  // Cairo must be told that its pixels were changed behind its back, or it may go on using cached
  // contents.
  cairo_surface_mark_dirty(surface);
  syncedBits = bottomUpBits;
}

// The opposite of PullBits: the surface goes to the caller's buffer, again with the rows reversed.
// The bytes are written in place because the caller holds the address of bottomUpBits. Renewing
// syncedBits keeps the next PullBits from taking this copy for the caller's own writes.
void Bitmap::PushBits() {
  if (bottomUpBits.empty()) return;
  int w = Width(), h = Height();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) std::memcpy(&bottomUpBits[size_t(h - 1 - y) * w * 4], data + y * stride, w * 4);
  syncedBits = bottomUpBits;
}

namespace {

// Bottom-up DIBs that GdiFlush has to push. The pointers hold no reference, so an entry may
// outlive its bitmap and must be looked up before it is used.
std::vector<Bitmap*>& BottomUpDibs() {
  static std::vector<Bitmap*> v;
  return v;
}

// A DC on `surface`; a vector width and height make it a vector DC of that size.
DC* NewDC(cairo_surface_t* surface, bool own, int vectorWidth = 0, int vectorHeight = 0) {
  auto* dc = new DC;
  // Retarget takes its own reference, so this flag concerns only the creator's reference: when
  // true, the DC takes that over and the destructor drops it.
  dc->ownSurface = own;
  dc->vector = vectorWidth > 0;
  dc->vectorWidth = vectorWidth;
  dc->vectorHeight = vectorHeight;
  // The stock objects are referenced like selected ones, because the destructor and later
  // selections release whatever the slots hold.
  SelectInto(dc->st, static_cast<Object*>(GetStockObject(BLACK_PEN)), reinterpret_cast<Object**>(&dc->st.pen));
  SelectInto(dc->st, static_cast<Object*>(GetStockObject(WHITE_BRUSH)), reinterpret_cast<Object**>(&dc->st.brush));
  SelectInto(dc->st, static_cast<Object*>(GetStockObject(SYSTEM_FONT)), reinterpret_cast<Object**>(&dc->st.font));
  dc->Retarget(surface);
  Register(dc);
  return dc;
}

// Both limits apply, so a bitmap of the full 32768 width may be at most 2048 rows high, which is
// exactly 1 << 26 pixels.
constexpr int kMaxBitmapSide = 1 << 15;
constexpr long long kMaxBitmapPixels = 1LL << 26;  // 256 MB of 32-bit pixels

// Returns null for sizes out of range or when cairo cannot make the surface. The 1LL makes the
// pixel count 64-bit before it is compared.
Bitmap* NewBitmap(int w, int h, int bpp) {
  if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide || 1LL * w * h > kMaxBitmapPixels) return nullptr;
  auto* b = new Bitmap;
  // bpp records the nominal depth. The storage is 32 bits per pixel in each case, and only depth
  // 32 carries alpha.
  b->bpp = bpp;
  b->surface = cairo_image_surface_create(bpp == 32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) {
    delete b;
    return nullptr;
  }
  if (bpp == 1) {  // a new monochrome bitmap is black
    cairo_t* cr = cairo_create(b->surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  Register(b);
  return b;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// Draws straight on the caller's image surface, which the DC references but does not take over.
// The region's rectangles are copied into the base clip, a limit that SelectClipRgn cannot lift; a
// null region sets no such limit.
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, HRGN clip) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  DC* dc = NewDC(surface, false);
  dc->origin = origin;
  if (Region* r = As<Region>(clip, Kind::Region)) {
    dc->hasBaseClip = true;
    dc->baseClip = r->rects;
  }
  // NewDC computed the clip before the origin and base clip were set, so it has to be computed
  // again.
  dc->UpdateClip();
  return reinterpret_cast<HDC>(dc);
}

HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT& clip) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  DC* dc = NewDC(surface, false);
  dc->origin = origin;
  dc->hasBaseClip = true;
  // An empty rectangle leaves the base clip without rectangles while hasBaseClip is true, so
  // nothing can be drawn. That differs from a null region in the other overload, which means no
  // limit.
  if (!clip.IsEmpty()) dc->baseClip.assign(1, clip);
  dc->UpdateClip();
  return reinterpret_cast<HDC>(dc);
}

void DestroySurfaceDC(HDC h) { DeleteDC(h); }

// Takes a surface of any type that is in a good state. The size comes from the caller and must be
// positive, since NewDC recognises a vector DC by its width.
HDC CreateVectorDC(cairo_surface_t* surface, int width, int height) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || width <= 0 || height <= 0) return nullptr;
  return reinterpret_cast<HDC>(NewDC(surface, false, width, height));
}

// Goes on drawing on another surface with the same DC. Selected objects, colours, mapping, user
// clip and saved levels stay, and so does the size given at creation.
bool RetargetVectorDC(HDC h, cairo_surface_t* surface) {
  DC* dc = ToDC(h);
  if (!dc || !dc->vector || !surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
  dc->Retarget(surface);
  return true;
}

// Starts on a private 1 by 1 surface until a bitmap is selected. The memory flag is what lets
// SelectObject accept bitmaps, and a null bitmap field stands for the default monochrome one.
HDC CreateCompatibleDC(HDC) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  DC* dc = NewDC(s, true);
  dc->memory = true;
  return reinterpret_cast<HDC>(dc);
}

// Makes an off-screen surface for one area that is drawn with the area's own coordinates. For
// (100, 50, 300, 150) the surface is 200 by 100 and the origin (-100, -50), so device point (120,
// 60) lands on pixel (20, 10). An empty area still gets one pixel.
HDC CreatePartDC(const RECT& area) {
  const int w = std::max<LONG>(1, area.right - area.left), h = std::max<LONG>(1, area.bottom - area.top);
  if (w > kMaxBitmapSide || h > kMaxBitmapSide || 1LL * w * h > kMaxBitmapPixels) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  DC* dc = NewDC(s, true);
  dc->origin = POINT(-area.left, -area.top);
  dc->clipDirty = true;
  dc->UpdateClip();
  return reinterpret_cast<HDC>(dc);
}

// Created once, on first call, and shared by later ones. The stock flag makes DeleteDC refuse it,
// so the handle stays usable.
HDC GetScreenDC() {
  static HDC screen = [] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    DC* dc = NewDC(s, true);
    dc->stock = true;
    return reinterpret_cast<HDC>(dc);
  }();
  return screen;
}

BOOL DeleteDC(HDC h) {
  DC* dc = ToDC(h);
  if (!dc || dc->stock) return FALSE;
  // The handle is taken out of the registry before the memory goes, so it can no longer be
  // resolved to a dead DC.
  Unregister(dc);
  delete dc;
  return TRUE;
}

// The surface is lent without a reference, so it is good only while the DC keeps it; selecting
// another bitmap can end that. The flush makes pending drawing visible to code that reads the
// pixels directly.
cairo_surface_t* GetDCSurface(HDC h) {
  DC* dc = ToDC(h);
  if (!dc) return nullptr;
  cairo_surface_flush(dc->surface);
  return dc->surface;
}

cairo_surface_t* GetBitmapSurface(HBITMAP h) {
  Bitmap* b = As<Bitmap>(h, Kind::Bitmap);
  if (!b) return nullptr;
  // Writes the caller made through the DIB pointer must reach the surface before it is handed out.
  b->PullBits();
  cairo_surface_flush(b->surface);
  return b->surface;
}

// Makes an independent copy, so later changes to the source do not show. Sources that are not
// ARGB32 become 24-bit bitmaps without alpha.
HBITMAP CreateBitmapFromSurface(cairo_surface_t* s) {
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  Bitmap* b = NewBitmap(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), alpha ? 32 : 24);
  if (!b) return nullptr;
  cairo_t* cr = cairo_create(b->surface);
  // SOURCE copies the pixels with their alpha instead of blending them over the new bitmap.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return reinterpret_cast<HBITMAP>(b);
}

bool SaveDCToPng(HDC h, const char* fileName) {
  DC* dc = ToDC(h);
  if (!dc || !fileName) return false;
  cairo_surface_flush(dc->surface);
  return cairo_surface_write_to_png(dc->surface, fileName) == CAIRO_STATUS_SUCCESS;
}

bool SaveBitmapToPng(HBITMAP h, const char* fileName) {
  cairo_surface_t* s = GetBitmapSurface(h);
  return s && fileName && cairo_surface_write_to_png(s, fileName) == CAIRO_STATUS_SUCCESS;
}

// Makes GDI drawing visible through the pointers that CreateDIBSection handed out for bottom-up
// DIBs. Top-down DIBs need no step here because the surface uses the caller's memory directly.
void GdiFlush() {
  auto& v = BottomUpDibs();
  // Entries of deleted bitmaps go (an address reused by another object is checked by kind).
  v.erase(std::remove_if(v.begin(), v.end(),
                         [](Bitmap* b) {
                           // The address is looked up before a member is read, because b may point
                           // to a bitmap already deleted.
                           Object* o = Lookup(b);
                           return !o || o->kind != Kind::Bitmap || static_cast<Bitmap*>(o)->bottomUpBits.empty();
                         }),
          v.end());
  // A new DIB may get the address of a deleted one that is still listed, which puts it in twice;
  // sorting brings the copies together for unique.
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  for (Bitmap* b : v) b->PushBits();
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height) {
  DC* dc = ToDC(h);
  // A memory DC with its default bitmap is monochrome, as its compatible bitmaps are.
  int bpp = dc && dc->memory && !dc->bitmap ? 1 : 24;
  // A zero in either dimension gives a 1 by 1 bitmap, whatever the other one is. Negative sizes
  // pass through and make NewBitmap return null.
  if (width == 0 || height == 0) { width = 1; height = 1; }
  return reinterpret_cast<HBITMAP>(NewBitmap(width, height, bpp));
}

// Copies top-down rows into a new bitmap, or leaves the contents as created when bits is null.
// 32-bit input is stored as a 24-bit bitmap, so its fourth byte is ignored and alpha becomes
// opaque.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (planes != 1 || (bitCount != 1 && bitCount != 24 && bitCount != 32)) return nullptr;
  Bitmap* b = NewBitmap(width, height, bitCount == 1 ? 1 : 24);
  if (!b || !bits) return reinterpret_cast<HBITMAP>(b);
  cairo_surface_flush(b->surface);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(b->surface));
  // Counted in pixels, not bytes, because data is indexed as 32-bit values.
  int stride = cairo_image_surface_get_stride(b->surface) / 4;
  const auto* src = static_cast<const unsigned char*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t p;
      if (bitCount == 1) {
        // A width of 17 needs 3 bytes and takes 4. DIB rows, in contrast, are padded to four
        // bytes, as in DecodeDib.
        int rowBytes = ((width + 15) / 16) * 2;  // word-aligned rows
        // The leftmost pixel is the highest bit: x = 9 is bit 6 of the row's second byte.
        bool on = (src[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
        p = on ? 0xFFFFFFFF : 0xFF000000;
      } else if (bitCount == 24) {
        // Rounded up to an even count: 3 pixels take 9 bytes and occupy 10.
        int rowBytes = (width * 3 + 1) & ~1;
        const unsigned char* q = src + y * rowBytes + x * 3;
        p = 0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0];
      } else {
        const unsigned char* q = src + (size_t(y) * width + x) * 4;
        p = 0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0];
      }
      data[y * stride + x] = p;
    }
  cairo_surface_mark_dirty(b->surface);
  return reinterpret_cast<HBITMAP>(b);
}

// A negative height means top-down rows. These can back a cairo surface directly, while bottom-up
// rows need a separate buffer kept in step by PullBits and PushBits. *bits is cleared first, so a
// failed call leaves null there.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int w = h.biWidth, hh = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (w <= 0 || hh <= 0 || w > kMaxBitmapSide || hh > kMaxBitmapSide || 1LL * w * hh > kMaxBitmapPixels)
    return nullptr;
  if (h.biBitCount != 32 && h.biBitCount != 24) return nullptr;  // other depths go through SetDIBits
  auto* b = new Bitmap;
  b->bpp = h.biBitCount == 32 ? 32 : 24;
  cairo_format_t fmt = b->bpp == 32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  if (h.biHeight < 0) {
    // Both the surface and the caller keep this address, so dibData must not be resized while the
    // bitmap lives.
    b->dibData.assign(size_t(w) * hh * 4, 0);
    b->surface = cairo_image_surface_create_for_data(b->dibData.data(), fmt, w, hh, w * 4);
    if (bits) *bits = b->dibData.data();
  } else {
    b->surface = cairo_image_surface_create(fmt, w, hh);
    b->bottomUpBits.assign(size_t(w) * hh * 4, 0);
    // Buffer, snapshot and new surface all start as zeros, so the first PullBits copies only if
    // the caller has written something.
    b->syncedBits = b->bottomUpBits;
    if (bits) *bits = b->bottomUpBits.data();
    BottomUpDibs().push_back(b);
  }
  Register(b);
  return reinterpret_cast<HBITMAP>(b);
}

namespace {

// Reads DIB rows (1, 4, 8, 24 or 32 bpp) into 0xAARRGGBB pixels, top row first.
bool DecodeDib(const BITMAPINFO* info, const void* bits, int firstLine, int lines, std::vector<std::uint32_t>& out,
               int& w, int& h) {
  const BITMAPINFOHEADER& hd = info->bmiHeader;
  w = hd.biWidth;
  h = hd.biHeight < 0 ? -hd.biHeight : hd.biHeight;
  int bpp = hd.biBitCount;
  if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide || 1LL * w * h > kMaxBitmapPixels) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  // Rows are padded to four bytes: 3 pixels at 24 bpp are 72 bits, and (72 + 31) / 32 * 4 gives 12
  // bytes.
  size_t rowBytes = ((size_t(w) * bpp + 31) / 32) * 4;
  const auto* src = static_cast<const unsigned char*>(bits);
  out.assign(size_t(w) * h, 0);
  for (int line = 0; line < lines; ++line) {
    // bits begins with row firstLine, so the source is indexed by line and the target by fileRow.
    // In a bottom-up image of height 10 with firstLine 2, the first source row lands on y = 7.
    // Rows past the image end the loop.
    int fileRow = firstLine + line;
    if (fileRow >= h) break;
    int y = hd.biHeight < 0 ? fileRow : h - 1 - fileRow;
    const unsigned char* row = src + size_t(line) * rowBytes;
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = 0;
      auto pal = [&](int i) {
        const RGBQUAD& q = info->bmiColors[i & 0xFF];
        return 0xFF000000u | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
      };
      switch (bpp) {
        case 1: p = pal((row[x / 8] >> (7 - x % 8)) & 1); break;
        // Two pixels share a byte, and the even x is the high half.
        case 4: p = pal((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
        case 8: p = pal(row[x]); break;
        case 24: p = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]; break;
        default: {
          const unsigned char* q = row + x * 4;
          // Only 32-bit input brings its own alpha byte; the other depths are made opaque.
          p = (std::uint32_t(q[3]) << 24) | (q[2] << 16) | (q[1] << 8) | q[0];
        }
      }
      out[size_t(y) * w + x] = p;
    }
  }
  return true;
}

}  // namespace

// Decoding comes first, so an unsupported header returns 0 with the bitmap untouched. The caller's
// own writes are pulled in before pixels are stored, and the result is pushed back so that a DIB
// pointer shows it too.
int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT) {
  Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
  if (!b || !bits || !info) return 0;
  std::vector<std::uint32_t> px;
  int w, h;
  if (!DecodeDib(info, bits, int(start), int(lines), px, w, h)) return 0;
  b->PullBits();
  cairo_surface_flush(b->surface);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(b->surface));
  int stride = cairo_image_surface_get_stride(b->surface) / 4;
  // Images of different sizes are matched at the top left corner and only the common part is
  // written.
  int bw = std::min(w, b->Width()), bh = std::min(h, b->Height());
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) {
      std::uint32_t p = px[size_t(y) * w + x];
      if (b->bpp != 32) p |= 0xFF000000u;
      data[y * stride + x] = p;
    }
  cairo_surface_mark_dirty(b->surface);
  b->PushBits();
  return int(lines);
}

// Without bits it describes the bitmap in the header and returns the height. With bits, depth and
// row order come from the header but the width from the bitmap, so the buffer must be laid out for
// that width.
int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
  if (!b || !info) return 0;
  BITMAPINFOHEADER& hd = info->bmiHeader;
  int w = b->Width(), h = b->Height();
  if (!bits) {  // fill in the header only
    hd.biSize = sizeof(BITMAPINFOHEADER);
    hd.biWidth = w;
    // A positive height, so passing this header back for the pixels yields bottom-up rows.
    hd.biHeight = h;
    hd.biPlanes = 1;
    hd.biBitCount = 32;
    hd.biCompression = BI_RGB;
    hd.biSizeImage = DWORD(w) * h * 4;
    return h;
  }
  if (hd.biBitCount != 32 && hd.biBitCount != 24) return 0;
  b->PullBits();
  cairo_surface_flush(b->surface);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(b->surface));
  int stride = cairo_image_surface_get_stride(b->surface) / 4;
  int bpp = hd.biBitCount;
  size_t rowBytes = ((size_t(w) * bpp + 31) / 32) * 4;
  auto* out = static_cast<unsigned char*>(bits);
  UINT done = 0;
  for (UINT line = 0; line < lines; ++line) {
    // Row start goes to the beginning of the buffer. With height 10, start 8 and 5 lines, two rows
    // are written and 2 is returned.
    int fileRow = int(start + line);
    if (fileRow >= h) break;
    int y = hd.biHeight < 0 ? fileRow : h - 1 - fileRow;
    unsigned char* row = out + size_t(line) * rowBytes;
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = data[y * stride + x];
      if (bpp == 32) {
        row[x * 4] = p & 0xFF;
        row[x * 4 + 1] = (p >> 8) & 0xFF;
        row[x * 4 + 2] = (p >> 16) & 0xFF;
        // The top byte is meaningful only in a 32-bit bitmap; for other depths the caller gets 0.
        row[x * 4 + 3] = b->bpp == 32 ? (p >> 24) : 0;
      } else {
        row[x * 3] = p & 0xFF;
        row[x * 3 + 1] = (p >> 8) & 0xFF;
        row[x * 3 + 2] = (p >> 16) & 0xFF;
      }
    }
    ++done;
  }
  return int(done);
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size) {
  Bitmap* b = As<Bitmap>(bitmap, Kind::Bitmap);
  if (!b || !size) return FALSE;
  *size = SIZE(b->Width(), b->Height());
  return TRUE;
}

// Puts the object in the slot for its kind and returns the previous one, so the caller can select
// it back later. The result carries no reference for the caller.
HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  DC* dc = ToDC(h);
  Object* o = Lookup(obj);
  if (!dc || !o) return nullptr;
  switch (o->kind) {
    case Kind::Pen: {
      Object* old = dc->st.pen;
      // SelectInto drops the DC's reference to the old object, so this extra one holds it through
      // the swap.
      AddRef(old);
      SelectInto(dc->st, o, reinterpret_cast<Object**>(&dc->st.pen));
      Release(old);
      return old;
    }
    case Kind::Brush: {
      Object* old = dc->st.brush;
      AddRef(old);
      SelectInto(dc->st, o, reinterpret_cast<Object**>(&dc->st.brush));
      Release(old);
      return old;
    }
    case Kind::Font: {
      Object* old = dc->st.font;
      AddRef(old);
      SelectInto(dc->st, o, reinterpret_cast<Object**>(&dc->st.font));
      Release(old);
      return old;
    }
    case Kind::Region:
      // For a region the result is not a handle but the clip's complexity code cast to one.
      return reinterpret_cast<HGDIOBJ>(std::intptr_t(SelectClipRgn(h, reinterpret_cast<HRGN>(obj))));
    case Kind::Bitmap: {
      if (!dc->memory) return nullptr;
      Bitmap* b = static_cast<Bitmap*>(o);
      // Must precede the selectedIn test, which would refuse the bitmap for being selected in this
      // very DC.
      if (b == dc->bitmap) return b;
      if (b->selectedIn > 0) return nullptr;  // a bitmap lives in one memory DC at a time
      // One shared object represents "no bitmap selected". It is returned as the old bitmap in
      // that case, and selecting it deselects the current one. It is not drawn on, since each DC
      // then has its own 1 by 1 surface, and its selectedIn stays 0, so several DCs can use it at
      // once.
      static Bitmap* defaultBitmap = [] {
        auto* d = new Bitmap;
        d->stock = true;
        d->bpp = 1;
        d->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        Register(d);
        return d;
      }();
      Bitmap* old = dc->bitmap ? dc->bitmap : defaultBitmap;
      if (b == defaultBitmap) b = nullptr;
      if (dc->bitmap) {
        dc->bitmap->PushBits();  // what GDI drew shows in the caller's bits once deselected
        --dc->bitmap->selectedIn;
        Release(dc->bitmap);
      }
      dc->bitmap = b;
      if (b) {
        // Brings the caller's latest writes to the surface before GDI draws over it.
        b->PullBits();
        ++b->selectedIn;
        AddRef(b);
      }
      cairo_surface_t* target = b ? b->surface : nullptr;
      if (!target) {
        target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        // This gives up the creator's reference; held_ keeps the old surface alive until Retarget
        // lets it go.
        if (dc->ownSurface) cairo_surface_destroy(dc->surface);
        dc->ownSurface = true;
        dc->Retarget(target);
      } else {
        cairo_surface_t* prev = dc->surface;
        bool own = dc->ownSurface;
        // The target belongs to the bitmap, so the DC must not destroy it later. The previous
        // private surface is destroyed only after Retarget has moved off it.
        dc->ownSurface = false;
        dc->Retarget(target);
        if (own) cairo_surface_destroy(prev);
      }
      return old;
    }
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DC* dc = ToDC(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
  }
}

// The copy shares its pen, brush and font with the current state, so it needs references of its
// own. The returned depth, 1 for the first save, can be passed to RestoreDC. The selected bitmap
// is outside DCState and is not saved.
int SaveDC(HDC h) {
  DC* dc = ToDC(h);
  if (!dc) return 0;
  AddRef(dc->st.pen);
  AddRef(dc->st.brush);
  AddRef(dc->st.font);
  dc->saved.push_back(dc->st);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC h, int level) {
  DC* dc = ToDC(h);
  if (!dc) return FALSE;
  int n = int(dc->saved.size());
  // Negative levels count back from the newest: with three saved, -1 is level 3 and -2 is level 2.
  // Level 0 is rejected by the range test.
  int target = level < 0 ? n + level + 1 : level;
  if (target < 1 || target > n) return FALSE;
  // Levels above the target are dropped with their references, so they cannot be restored
  // afterwards.
  while (int(dc->saved.size()) > target) {
    DCState& s = dc->saved.back();
    Release(s.pen);
    Release(s.brush);
    Release(s.font);
    dc->saved.pop_back();
  }
  DCState s = dc->saved.back();
  dc->saved.pop_back();
  Release(dc->st.pen);
  Release(dc->st.brush);
  Release(dc->st.font);
  dc->st = std::move(s);  // the saved references move over
  dc->clipDirty = true;
  // Recomputes the clip for the restored user clip; through ApplyClip it also refreshes the cairo
  // translation for the restored origins.
  dc->UpdateClip();
  return TRUE;
}

// Sets the scale of the metric mode. Values must be positive because ToLogical divides by them.
// They are not part of DCState, so RestoreDC does not bring old ones back.
bool SetDCResolution(HDC h, int dpiX, int dpiY) {
  DC* dc = ToDC(h);
  if (!dc || dpiX <= 0 || dpiY <= 0 || dpiX > 10000 || dpiY > 10000) return false;
  dc->dpiX = dpiX;
  dc->dpiY = dpiY;
  dc->UpdateMatrix();
  return true;
}

int GetDeviceCaps(HDC h, int index) {
  DC* dc = ToDC(h);
  if (!dc) return 0;
  int w = dc->Width(), hh = dc->Height();
  switch (index) {
    case LOGPIXELSX: return dc->dpiX;
    case LOGPIXELSY: return dc->dpiY;
    case HORZRES: case PHYSICALWIDTH: return w;
    case VERTRES: case PHYSICALHEIGHT: return hh;
    // Millimetres, rounded down: 960 pixels at 96 dpi are 960 * 254 / 960 = 254.
    case HORZSIZE: return int((long long)w * 254 / (dc->dpiX * 10LL));
    case VERTSIZE: return int((long long)hh * 254 / (dc->dpiY * 10LL));
    case BITSPIXEL: return dc->bitmap && dc->bitmap->bpp == 1 ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case RASTERCAPS: return 0x7E99;
    default: return 0;
  }
}

// Resolves h and returns the function's failure value for a bad handle. It declares dc and holds
// two statements, so it belongs at the top of a function whose handle is named h.
#define DC_OR(ret)       \
  DC* dc = ToDC(h);      \
  if (!dc) return ret;

BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) {
  DC_OR(FALSE);
  if (old) *old = dc->st.viewportOrg;
  dc->st.viewportOrg = POINT(x, y);
  // The translation depends on the origins, so it is refreshed here. The clip is not, because the
  // user clip is kept in device coordinates and does not move with them.
  dc->UpdateMatrix();
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old) {
  DC_OR(FALSE);
  if (old) *old = dc->st.viewportOrg;
  dc->st.viewportOrg.x += dx;
  dc->st.viewportOrg.y += dy;
  dc->UpdateMatrix();
  return TRUE;
}
BOOL GetViewportOrgEx(HDC h, POINT* pt) {
  DC_OR(FALSE);
  if (pt) *pt = dc->st.viewportOrg;
  return TRUE;
}
// The window origin is subtracted: with it at (10, 0) and the viewport at zero, logical x = 10
// lands on device 0 in MM_TEXT.
BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) {
  DC_OR(FALSE);
  if (old) *old = dc->st.windowOrg;
  dc->st.windowOrg = POINT(x, y);
  dc->UpdateMatrix();
  return TRUE;
}
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) {
  DC_OR(FALSE);
  if (old) *old = dc->st.windowOrg;
  dc->st.windowOrg.x += dx;
  dc->st.windowOrg.y += dy;
  dc->UpdateMatrix();
  return TRUE;
}
BOOL GetWindowOrgEx(HDC h, POINT* pt) {
  DC_OR(FALSE);
  if (pt) *pt = dc->st.windowOrg;
  return TRUE;
}
int SetMapMode(HDC h, int mode) {
  DC_OR(0);
  // Only pixels and tenths of a millimetre are supported; other modes return 0 and change nothing.
  // The origins are kept across a change.
  if (mode != MM_TEXT && mode != MM_LOMETRIC) return 0;
  int old = dc->st.mapMode;
  dc->st.mapMode = mode;
  dc->UpdateMatrix();
  return old;
}
int GetMapMode(HDC h) {
  DC_OR(0);
  return dc->st.mapMode;
}
int SetGraphicsMode(HDC h, int mode) {
  DC_OR(0);
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
  // A world transform needs the advanced mode, so it has to be reset, for example with
  // MWT_IDENTITY, before going back.
  if (mode == GM_COMPATIBLE && dc->World()) return 0;
  int old = dc->st.graphicsMode;
  dc->st.graphicsMode = mode;
  return old;
}
int GetGraphicsMode(HDC h) {
  DC_OR(0);
  return dc->st.graphicsMode;
}
namespace {
// Accepts scaling and shifting only. Rotation and shear are refused because the DC stores just two
// scales and two offsets, and zero or negative scales because ToLogical divides by them and
// mirroring is not supported.
bool ValidWorld(const XFORM& x) {
  return x.eM12 == 0 && x.eM21 == 0 && x.eM11 > 0 && x.eM22 > 0 && std::isfinite(x.eM11) && std::isfinite(x.eM22) &&
         std::isfinite(x.eDx) && std::isfinite(x.eDy);
}
// Takes its values by copy, so ModifyWorldTransform can compute them from the same state that is
// overwritten here.
void SetWorld(DC* dc, double sx, double sy, double dx, double dy) {
  dc->st.worldSx = sx;
  dc->st.worldSy = sy;
  dc->st.worldDx = dx;
  dc->st.worldDy = dy;
  dc->UpdateMatrix();
}
}  // namespace
BOOL SetWorldTransform(HDC h, const XFORM* xf) {
  DC_OR(FALSE);
  if (!xf || dc->st.graphicsMode != GM_ADVANCED || !ValidWorld(*xf)) return FALSE;
  SetWorld(dc, xf->eM11, xf->eM22, xf->eDx, xf->eDy);
  return TRUE;
}
BOOL GetWorldTransform(HDC h, XFORM* xf) {
  DC_OR(FALSE);
  if (!xf) return FALSE;
  *xf = XFORM{float(dc->st.worldSx), 0, 0, float(dc->st.worldSy), float(dc->st.worldDx), float(dc->st.worldDy)};
  return TRUE;
}
BOOL ModifyWorldTransform(HDC h, const XFORM* xf, DWORD mode) {
  DC_OR(FALSE);
  if (dc->st.graphicsMode != GM_ADVANCED) return FALSE;
  // xf is not looked at in this mode and may be null.
  if (mode == MWT_IDENTITY) {
    SetWorld(dc, 1, 1, 0, 0);
    return TRUE;
  }
  if (!xf || !ValidWorld(*xf) || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY)) return FALSE;
  // With a current scale of 2 and offset 10, and xf with scale 3 and offset 5, both orders scale
  // by 6. Left multiplying gives the offset 5 * 2 + 10 = 20, right multiplying 10 * 3 + 5 = 35.
  const DCState& s = dc->st;
  // Row vectors: left multiplying applies xf first, right multiplying after the current transform.
  if (mode == MWT_LEFTMULTIPLY)
    SetWorld(dc, xf->eM11 * s.worldSx, xf->eM22 * s.worldSy, xf->eDx * s.worldSx + s.worldDx, xf->eDy * s.worldSy + s.worldDy);
  else
    SetWorld(dc, s.worldSx * xf->eM11, s.worldSy * xf->eM22, s.worldDx * xf->eM11 + xf->eDx, s.worldDy * xf->eM22 + xf->eDy);
  return TRUE;
}
BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* old) {
  DC_OR(FALSE);
  if (old) *old = dc->st.brushOrg;
  dc->st.brushOrg = POINT(x, y);
  return TRUE;
}
BOOL LPtoDP(HDC h, POINT* pts, int count) {
  DC_OR(FALSE);
  if (!pts) return FALSE;
  // Converts in place; a zero or negative count changes nothing and still succeeds.
  for (int i = 0; i < count; ++i) pts[i] = dc->ToDevice(pts[i].x, pts[i].y);
  return TRUE;
}
BOOL DPtoLP(HDC h, POINT* pts, int count) {
  DC_OR(FALSE);
  if (!pts) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = dc->ToLogical(pts[i].x, pts[i].y);
  return TRUE;
}

COLORREF SetTextColor(HDC h, COLORREF c) {
  DC_OR(CLR_INVALID);
  COLORREF old = dc->st.textColor;
  // Only the low 24 bits are stored, so a colour read back cannot equal CLR_INVALID, the failure
  // value.
  dc->st.textColor = c & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC h) {
  DC_OR(CLR_INVALID);
  return dc->st.textColor;
}
COLORREF SetBkColor(HDC h, COLORREF c) {
  DC_OR(CLR_INVALID);
  COLORREF old = dc->st.bkColor;
  dc->st.bkColor = c & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC h) {
  DC_OR(CLR_INVALID);
  return dc->st.bkColor;
}
int SetBkMode(HDC h, int mode) {
  DC_OR(0);
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  int old = dc->st.bkMode;
  dc->st.bkMode = mode;
  return old;
}
int GetBkMode(HDC h) {
  DC_OR(0);
  return dc->st.bkMode;
}
int SetROP2(HDC h, int rop) {
  DC_OR(0);
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  int old = dc->st.rop2;
  dc->st.rop2 = rop;
  return old;
}
int GetROP2(HDC h) {
  DC_OR(0);
  return dc->st.rop2;
}
UINT SetTextAlign(HDC h, UINT align) {
  DC_OR(GDI_ERROR);
  UINT old = dc->st.textAlign;
  dc->st.textAlign = align;
  return old;
}
UINT GetTextAlign(HDC h) {
  DC_OR(GDI_ERROR);
  return dc->st.textAlign;
}
int SetStretchBltMode(HDC h, int mode) {
  DC_OR(0);
  int old = dc->st.stretchMode;
  dc->st.stretchMode = mode;
  return old;
}
int SetPolyFillMode(HDC h, int mode) {
  DC_OR(0);
  int old = dc->st.polyFillMode;
  // Values other than WINDING are taken as ALTERNATE rather than refused.
  dc->st.polyFillMode = mode == WINDING ? WINDING : ALTERNATE;
  return old;
}
int SetTextCharacterExtra(HDC h, int extra) {
  // Zero is a valid previous spacing, so failure needs a different value.
  DC_OR(0x80000000);
  int old = dc->st.charExtra;
  dc->st.charExtra = extra;
  return old;
}
COLORREF SetDCBrushColor(HDC h, COLORREF c) {
  DC_OR(CLR_INVALID);
  COLORREF old = dc->st.dcBrushColor;
  dc->st.dcBrushColor = c & 0xFFFFFF;
  return old;
}
COLORREF SetDCPenColor(HDC h, COLORREF c) {
  DC_OR(CLR_INVALID);
  COLORREF old = dc->st.dcPenColor;
  dc->st.dcPenColor = c & 0xFFFFFF;
  return old;
}

// ---- clipping ----

namespace {
// Describes the effective clip, with surface and base clip applied, so a user clip lying wholly
// off the surface reports NULLREGION. The setters mark the clip dirty before they ask.
int ClipComplexity(DC* dc) {
  const auto& c = dc->Clip();
  return c.empty() ? NULLREGION : c.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// The DC's current clip in device coordinates (the whole surface when there is none).
std::vector<RECT> DeviceClip(DC* dc) {
  if (dc->st.hasUserClip) return dc->st.userClip;
  int w = dc->Width(), hh = dc->Height();
  // Surface pixels become device coordinates by subtracting the origin: a 200 by 100 surface with
  // origin (-100, -50) gives (100, 50, 300, 150). The base clip is left out because UpdateClip
  // applies it in any case.
  return RectRegion(RECT(-dc->origin.x, -dc->origin.y, w - dc->origin.x, hh - dc->origin.y));
}
// Applies the origins in every mode, unlike ToDraw, since the user clip is stored in full device
// coordinates. Sorting covers the flipped metric y.
RECT LogicalToDevice(DC* dc, RECT r) {
  POINT a = dc->ToDevice(r.left, r.top), b = dc->ToDevice(r.right, r.bottom);
  return RECT(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}
}  // namespace

// The region is taken in device coordinates, without mapping, and its rectangles are copied. A
// null region with RGN_COPY removes the user clip; with other modes it is an error.
int ExtSelectClipRgn(HDC h, HRGN rgn, int mode) {
  DC_OR(ERROR);
  Region* r = As<Region>(rgn, Kind::Region);
  if (!r) {
    if (mode != RGN_COPY) return ERROR;
    dc->st.hasUserClip = false;
    dc->st.userClip.clear();
  } else if (mode == RGN_COPY) {
    dc->st.hasUserClip = true;
    dc->st.userClip = r->rects;
  } else {
    // Without a user clip the whole surface is the starting point, so RGN_DIFF cuts a hole in it.
    std::vector<RECT> cur = DeviceClip(dc);
    dc->st.userClip = CombineRects(cur, r->rects, mode);
    dc->st.hasUserClip = true;
  }
  dc->clipDirty = true;
  return ClipComplexity(dc);
}

int SelectClipRgn(HDC h, HRGN rgn) { return ExtSelectClipRgn(h, rgn, RGN_COPY); }

// Takes logical coordinates, unlike the region calls. It can only narrow the user clip; widening
// needs SelectClipRgn or RestoreDC.
int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  DC_OR(ERROR);
  RECT rc = LogicalToDevice(dc, RECT(l, t, r, b));
  dc->st.userClip = IntersectWithRect(DeviceClip(dc), rc);
  dc->st.hasUserClip = true;
  dc->clipDirty = true;
  return ClipComplexity(dc);
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  DC_OR(ERROR);
  RECT rc = LogicalToDevice(dc, RECT(l, t, r, b));
  dc->st.userClip = CombineRects(DeviceClip(dc), RectRegion(rc), RGN_DIFF);
  dc->st.hasUserClip = true;
  dc->clipDirty = true;
  return ClipComplexity(dc);
}

int OffsetClipRgn(HDC h, int dx, int dy) {
  DC_OR(ERROR);
  if (dc->st.hasUserClip) {
    // Offsets are logical lengths, and in the metric mode a positive dy moves up: at 96 dpi, 254
    // shifts the clip by -96. Without a user clip nothing moves.
    OffsetRects(dc->st.userClip, dc->LenToDraw(dx, false), dc->Metric() ? -dc->LenToDraw(dy, true) : dc->LenToDraw(dy, true));
    dc->clipDirty = true;
  }
  return ClipComplexity(dc);
}

int GetClipBox(HDC h, RECT* rc) {
  DC_OR(ERROR);
  if (!rc) return ERROR;
  // Called for its effect: clip and clipBox are read directly below and must be up to date first.
  dc->Clip();
  RECT b = dc->clipBox;
  if (dc->clip.empty()) {
    b = RECT();
  } else {
    // Device box -> logical corners; in the metric mode its top lies above (greater than) its bottom.
    OffsetRect(&b, -dc->origin.x, -dc->origin.y);
    b = dc->RectToLogical(b);
  }
  *rc = b;
  return ClipComplexity(dc);
}

// Reports just the user clip, in device coordinates: 1 when copied, 0 when there is none, with the
// region left unchanged, and -1 for a bad handle. Base clip and surface bounds do not show here.
int GetClipRgn(HDC h, HRGN rgn) {
  DC_OR(-1);
  Region* r = As<Region>(rgn, Kind::Region);
  if (!r) return -1;
  if (!dc->st.hasUserClip) return 0;
  r->rects = dc->st.userClip;
  return 1;
}

BOOL PtVisible(HDC h, int x, int y) {
  DC_OR(FALSE);
  // ToDraw plus OffX() and OffY() gives surface pixels, the space the clip rectangles are in.
  POINT p = dc->ToDraw(x, y);
  p.x += dc->OffX();
  p.y += dc->OffY();
  for (const RECT& r : dc->Clip())
    if (r.Contains(p)) return TRUE;
  return FALSE;
}

BOOL RectVisible(HDC h, const RECT* rc) {
  DC_OR(FALSE);
  if (!rc) return FALSE;
  RECT s = dc->ToDraw(*rc);
  OffsetRect(&s, dc->OffX(), dc->OffY());
  // Any overlap with the clip counts; the rectangle need not be wholly inside.
  return IntersectWithRect(dc->Clip(), s).empty() ? FALSE : TRUE;
}

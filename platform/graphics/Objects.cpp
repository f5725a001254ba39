// GDI objects: the handle registry, stock objects, pens, brushes, fonts and the system palette.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <vector>

#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/SurfaceDC.h"

namespace gdi {
namespace {

// The live handles: open addressing in one array, so that making, finding and deleting an object
// (a DC and a region each time a window is drawn on) allocates nothing and reads a line or two.
class HandleTable {
 public:
  // Adds a handle, reusing a gone slot when the probe passed one. The scan still runs on to an
  // empty slot first, because the same handle may sit beyond the gone slot and must not be stored
  // twice.
  void Insert(const void* h) {
    // At least half the slots stay empty, so a probe ends at an empty slot. The new size follows
    // the live count, not used_: with 64 slots and 32 used, 32 live handles grow the table to 256,
    // while 10 live ones and 22 gone ones ask for 44 and get a fresh 64 without the gone marks.
    if ((used_ + 1) * 2 > slots_.size()) Rehash(std::max<std::size_t>(64, (count_ + 1) * 4));
    std::size_t i = Home(h), free = kNone;
    for (; slots_[i] != kEmpty; i = (i + 1) & mask_) {
      if (slots_[i] == h) return;
      if (slots_[i] == kGone && free == kNone) free = i;
    }
    if (free != kNone) {
      slots_[free] = h;
    } else {
      slots_[i] = h;
      // Counted here and not when a gone slot is refilled, since that slot was already part of
      // used_.
      ++used_;
    }
    ++count_;
  }
  void Erase(const void* h) {
    if (const std::size_t i = Find(h); i != kNone) {
      // The slot becomes gone, not empty: an empty slot would end the probe for handles that were
      // pushed past this one, and Find would miss them. used_ stays as it is until the next
      // Rehash.
      slots_[i] = kGone;
      --count_;
    }
  }
  bool Contains(const void* h) const { return Find(h) != kNone; }

 private:
  // Never a handle: null is refused before any look, and no object lives at address 1.
  static inline const void* const kEmpty = nullptr;
  // Address 1 is a marker and is compared, not dereferenced.
  static inline const void* const kGone = reinterpret_cast<const void*>(1);
  static constexpr std::size_t kNone = ~std::size_t(0);

  std::size_t Home(const void* h) const {
    // The low four address bits vary little between aligned heap objects, so they are dropped
    // before the multiplication; the shift by 20 then takes better mixed bits. The mask needs a
    // power-of-two table size.
    return std::size_t((reinterpret_cast<std::uintptr_t>(h) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask_;
  }
  std::size_t Find(const void* h) const {
    // The marker values are refused up front; otherwise address 1 would match a gone slot and
    // count as a live handle. The empty test also keeps Home from probing a table with no slots
    // yet.
    if (slots_.empty() || h == kEmpty || h == kGone) return kNone;
    for (std::size_t i = Home(h); slots_[i] != kEmpty; i = (i + 1) & mask_)
      if (slots_[i] == h) return i;
    return kNone;
  }
  // Rounds the size up to a power of two, at least 64, and inserts the live handles again. Insert
  // calls this and is called back from here, but the requested size is four times the live count
  // plus four, so the inner calls don't rehash again.
  void Rehash(std::size_t size) {
    std::size_t n = 64;
    while (n < size) n *= 2;
    std::vector<const void*> old(n, kEmpty);
    old.swap(slots_);
    mask_ = n - 1;
    // Both counters restart at zero because the Insert calls below count the handles anew.
    used_ = count_ = 0;
    for (const void* h : old)
      if (h != kEmpty && h != kGone) Insert(h);
  }

  std::vector<const void*> slots_;
  std::size_t mask_ = 0, used_ = 0, count_ = 0;  // used_: slots not empty, the gone ones too
};

// Built on first use, so objects can be registered during static initialisation, whatever the
// order of the source files.
HandleTable& Live() {
  static HandleTable live;
  return live;
}

// The few handles every drawing call names again and again (its DC, the selected font) are
// found without a look in the table.
const void* recentHandles[8] = {};
// The next entry to overwrite, going round 0 to 7 whether or not the old entry was used lately.
int recentNext = 0;

}  // namespace

// A new object must pass through here before its handle is given out, since Lookup refuses
// addresses it doesn't find.
void Register(Object* obj) { Live().Insert(obj); }
// The recent list must be cleared along with the table: Lookup accepts a hit there without asking
// the table, so a leftover entry would keep a destroyed object reachable.
void Unregister(Object* obj) {
  Live().Erase(obj);
  for (const void*& h : recentHandles)
    if (h == obj) h = nullptr;
}
// Turns a handle into its object, or null if it isn't registered. The handle is the object's
// address, and the table is searched before anything is read through it, so a stale value is
// refused without touching freed memory. The casts go from void* straight to Object*, so Object
// has to stay at offset zero in Pen, Brush, Font and the other kinds.
Object* Lookup(const void* handle) {
  if (!handle) return nullptr;
  for (const void* h : recentHandles)
    if (h == handle) return static_cast<Object*>(const_cast<void*>(handle));
  if (!Live().Contains(handle)) return nullptr;
  // Reached on a miss in the recent list, so a handle isn't entered there twice.
  recentHandles[recentNext] = handle;
  recentNext = (recentNext + 1) % 8;
  return static_cast<Object*>(const_cast<void*>(handle));
}

void AddRef(Object* obj) {
  if (obj) ++obj->refs;
}

namespace {

// Fonts deleted lately, kept for a while: text that switches between a few styles makes the same
// fonts again and again, and a font made anew must be resolved anew.
std::vector<Font*>& FontPool() {
  // Never destroyed: at exit its fonts are still in use by nobody, not lost.
  static auto* pool = new std::vector<Font*>;
  return *pool;
}
// When the pool is full, the font that has been in it longest is deleted to make room.
constexpr std::size_t kFontPoolSize = 16;

// Ends an object's life as a handle. It is unregistered first, so the handle stops resolving
// before the memory is freed or, for a font, parked in the pool for CreateFontIndirect to find.
void Destroy(Object* obj) {
  Unregister(obj);
  if (obj->kind != Kind::Font) {
    delete obj;
    return;
  }
  auto& pool = FontPool();
  if (pool.size() == kFontPoolSize) {
    delete pool.front();
    pool.erase(pool.begin());
  }
  pool.push_back(static_cast<Font*>(obj));
}

// Clears the bytes after the face name's terminator. CreateFontIndirect compares whole LOGFONTA
// structures with memcmp, and leftover bytes there would make equal fonts look different. A name
// that fills the field is cut by one character to keep a terminator.
LOGFONTA Normalized(const LOGFONTA& in) {
  LOGFONTA lf = in;
  const std::size_t n = strnlen(lf.lfFaceName, LF_FACESIZE - 1);
  std::memset(lf.lfFaceName + n, 0, LF_FACESIZE - n);
  return lf;
}

}  // namespace

// The other half of a delayed delete: DeleteObject marks an object that is still referenced, and
// the Release that brings the count to zero destroys it. Without the mark the object lives on at
// zero references, waiting to be used again.
void Release(Object* obj) {
  if (!obj) return;
  if (--obj->refs <= 0 && obj->deleted && !obj->stock) Destroy(obj);
}

namespace {

// The fixed system palette: a light, neutral scheme.
COLORREF gSysColors[COLOR_COUNT] = {
    RGB(200, 200, 200),  // SCROLLBAR
    RGB(0, 99, 177),     // BACKGROUND
    RGB(153, 180, 209),  // ACTIVECAPTION
    RGB(191, 205, 219),  // INACTIVECAPTION
    RGB(240, 240, 240),  // MENU
    RGB(255, 255, 255),  // WINDOW
    RGB(100, 100, 100),  // WINDOWFRAME
    RGB(0, 0, 0),        // MENUTEXT
    RGB(0, 0, 0),        // WINDOWTEXT
    RGB(0, 0, 0),        // CAPTIONTEXT
    RGB(180, 180, 180),  // ACTIVEBORDER
    RGB(244, 247, 252),  // INACTIVEBORDER
    RGB(171, 171, 171),  // APPWORKSPACE
    RGB(51, 153, 255),   // HIGHLIGHT
    RGB(255, 255, 255),  // HIGHLIGHTTEXT
    RGB(240, 240, 240),  // BTNFACE
    RGB(160, 160, 160),  // BTNSHADOW
    RGB(109, 109, 109),  // GRAYTEXT
    RGB(0, 0, 0),        // BTNTEXT
    RGB(67, 78, 84),     // INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // BTNHIGHLIGHT
    RGB(105, 105, 105),  // 3DDKSHADOW
    RGB(227, 227, 227),  // 3DLIGHT
    RGB(0, 0, 0),        // INFOTEXT
    RGB(255, 255, 225),  // INFOBK
    RGB(180, 180, 180),  // 25 (unused)
    RGB(0, 102, 204),    // HOTLIGHT
    RGB(185, 209, 234),  // GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // MENUHILIGHT
    RGB(240, 240, 240),  // MENUBAR
};

// Filled one by one by GetSysColorBrush. The brushes are marked stock, so the pointers kept here
// stay valid.
Brush* gSysBrushes[COLOR_COUNT] = {};

// The predefined objects, made together and registered like others so that Lookup accepts them.
// Their stock flag makes DeleteObject and Release leave them alone.
struct Stock {
  Brush* brushes[6] = {};
  Pen* pens[3] = {};
  Font* guiFont = nullptr;
  Font* systemFont = nullptr;
  Font* fixedFont = nullptr;
  Brush* dcBrush = nullptr;
  Pen* dcPen = nullptr;
  Stock() {
    const COLORREF shades[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), 0};
    for (int i = 0; i < 6; ++i) {
      brushes[i] = new Brush;
      brushes[i]->stock = true;
      // Entries 0 to 4 are solid shades from white to black and entry 5 is the null brush;
      // GetStockObject indexes this array directly with the stock number, so the order matters.
      if (i < 5) brushes[i]->color = shades[i];
      else brushes[i]->style = BS_NULL;
      Register(brushes[i]);
    }
    const COLORREF pc[3] = {RGB(255, 255, 255), 0, 0};
    for (int i = 0; i < 3; ++i) {
      pens[i] = new Pen;
      pens[i]->stock = true;
      pens[i]->color = pc[i];
      // The third pen draws nothing; its colour in pc is just a filler.
      if (i == 2) pens[i]->style = PS_NULL;
      Register(pens[i]);
    }
    // The negative heights passed below ask for a character height instead of a cell height, as
    // usual in LOGFONT.
    auto font = [](const char* face, int height, int weight) {
      Font* f = new Font;
      f->stock = true;
      f->lf.lfHeight = height;
      f->lf.lfWeight = weight;
      f->lf.lfCharSet = DEFAULT_CHARSET;
      std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
      Register(f);
      return f;
    };
    guiFont = font("MS Shell Dlg", -11, FW_NORMAL);
    systemFont = font("MS Sans Serif", -11, FW_NORMAL);
    fixedFont = font("Courier", -13, FW_NORMAL);
    dcBrush = new Brush;
    dcBrush->stock = true;
    // Marks the brush as having no colour of its own: BrushColor reads the DC's current brush
    // colour instead. The dcPen flag does the same for PenColor.
    dcBrush->dcBrush = true;
    Register(dcBrush);
    dcPen = new Pen;
    dcPen->stock = true;
    dcPen->dcPen = true;
    Register(dcPen);
  }
};

Stock& Stocks() {
  static Stock s;
  return s;
}

}  // namespace

// The colour to draw with now. The DC pen takes it from the DC, so one shared stock pen can differ
// between DCs.
COLORREF PenColor(DC* dc) {
  Pen* p = dc->st.pen;
  if (!p) return 0;
  return p->dcPen ? dc->st.dcPenColor : p->color;
}

// The order of the tests matters: the DC brush comes first, then a system brush, which is looked
// up in gSysColors at each use so that SetSysColors reaches brushes already handed out.
COLORREF BrushColor(DC* dc, Brush* b) {
  if (!b) return 0;
  if (b->dcBrush) return dc->st.dcBrushColor;
  if (b->sysIndex >= 0) return gSysColors[b->sysIndex];
  return b->color;
}

// Sets the cairo source for filling with this brush. False means there is nothing to paint with,
// either a null brush or a pattern style without a pattern, and the source is then left unchanged.
bool SetBrushSource(DC* dc, Brush* b) {
  if (!b || b->style == BS_NULL) return false;
  cairo_t* cr = dc->Cr();
  if (b->style == BS_SOLID) {
    SetSourceColor(cr, BrushColor(dc, b));
    return true;
  }
  // Hatch and pattern brushes: an 8x8 (or the pattern's size) tile aligned to the brush origin in
  // surface coordinates.
  cairo_surface_t* tile = nullptr;
  if (b->style == BS_HATCHED) {
    tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_surface_flush(tile);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(tile));
    // Cairo gives the stride in bytes; the pixels are addressed as 32-bit words.
    int stride = cairo_image_surface_get_stride(tile) / 4;
    std::uint32_t fg = ToPixel(b->color);
    // In transparent mode the gaps between hatch lines are 0, which is fully transparent in
    // ARGB32, so what lies beneath shows through.
    std::uint32_t bg = dc->st.bkMode == OPAQUE ? ToPixel(dc->st.bkColor) : 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool on = false;
        switch (b->hatch) {
          case HS_HORIZONTAL: on = y == 7; break;
          case HS_VERTICAL: on = x == 7; break;
          case HS_FDIAGONAL: on = x == y; break;
          case HS_BDIAGONAL: on = x == 7 - y; break;
          case HS_CROSS: on = x == 7 || y == 7; break;
          // Covers the diagonal cross, both diagonals together.
          default: on = x == y || x == 7 - y; break;
        }
        data[y * stride + x] = on ? fg : bg;
      }
    // Cairo must be told that the pixels were written directly, or it may go on using what it knew
    // before.
    cairo_surface_mark_dirty(tile);
  } else if (b->pattern) {
    // A monochrome pattern is coloured at each use: black pixels take the DC's text colour and
    // others its background colour. The tile is therefore built here and not when the brush is
    // made, as those colours may change in between.
    if (b->patternMono) {
      int w = cairo_image_surface_get_width(b->pattern), h = cairo_image_surface_get_height(b->pattern);
      tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
      cairo_surface_flush(b->pattern);
      auto* src = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(b->pattern));
      auto* dst = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(tile));
      int ss = cairo_image_surface_get_stride(b->pattern) / 4, ds = cairo_image_surface_get_stride(tile) / 4;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          dst[y * ds + x] = (src[y * ss + x] & 0xFFFFFF) ? ToPixel(dc->st.bkColor) : ToPixel(dc->st.textColor);
      cairo_surface_mark_dirty(tile);
    } else {
      // The extra reference balances the cairo_surface_destroy at the end, so that the brush keeps
      // its pattern while freshly made tiles are freed there.
      tile = cairo_surface_reference(b->pattern);
    }
  }
  if (!tile) return false;
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  // Nearest sampling copies tile pixels unblended, which keeps hatch lines sharp.
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  // Pattern space = surface space shifted by the brush origin; user space is translated by the offset.
  cairo_matrix_init_translate(&m, -dc->st.brushOrg.x + dc->OffX(), -dc->st.brushOrg.y + dc->OffY());
  // Cairo's pattern matrix maps user space to pattern space, the reverse of a drawing transform.
  // With an offset of 10 and a brush origin of 3, user x 0 reads tile column 7.
  cairo_pattern_set_matrix(pat, &m);
  cairo_set_source(cr, pat);
  // The context holds its own reference to the pattern, and the pattern one to the tile, so both
  // can be dropped here.
  cairo_pattern_destroy(pat);
  cairo_surface_destroy(tile);
  return true;
}

}  // namespace gdi

using namespace gdi;

// An index out of range gives 0, which is also black, so the result alone can't tell the two
// apart.
COLORREF GetSysColor(int index) {
  if (index < 0 || index >= COLOR_COUNT) return 0;
  return gSysColors[index];
}

// Makes the brush on first request and returns the same handle from then on. Callers may pass it
// to DeleteObject, which reports success and keeps it.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= COLOR_COUNT) return nullptr;
  if (!gSysBrushes[index]) {
    Brush* b = new Brush;
    b->stock = true;
    b->sysIndex = index;
    // A starting value; while sysIndex is set, BrushColor and GetObject read the palette instead.
    b->color = gSysColors[index];
    Register(b);
    gSysBrushes[index] = b;
  }
  return reinterpret_cast<HBRUSH>(gSysBrushes[index]);
}

// Indexes out of range are skipped without failing the call, and a count of zero succeeds even
// with null arrays. Nothing is redrawn from here.
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (count < 0 || (count && (!indexes || !colors))) return FALSE;
  for (int i = 0; i < count; ++i)
    if (indexes[i] >= 0 && indexes[i] < COLOR_COUNT) gSysColors[indexes[i]] = colors[i] & 0xFFFFFF;
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  Stock& s = Stocks();
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return s.brushes[index];
  // The pen numbers follow on from the brushes, so WHITE_PEN is subtracted to reach entry 0.
  if (index >= WHITE_PEN && index <= NULL_PEN) return s.pens[index - WHITE_PEN];
  switch (index) {
    case DEFAULT_GUI_FONT: return s.guiFont;
    case SYSTEM_FONT: case DEVICE_DEFAULT_FONT: case ANSI_VAR_FONT: return s.systemFont;
    case OEM_FIXED_FONT: case ANSI_FIXED_FONT: return s.fixedFont;
    case DC_BRUSH: return s.dcBrush;
    case DC_PEN: return s.dcPen;
    default: return nullptr;
  }
}

int GetObjectType(HGDIOBJ obj) {
  Object* o = Lookup(obj);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::DC: return static_cast<DC*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

// DCs and bitmaps still selected are refused, and stock objects report success untouched. Other
// objects are marked; if references remain, the handle stays valid until the last Release destroys
// the object.
BOOL DeleteObject(HGDIOBJ obj) {
  Object* o = Lookup(obj);
  if (!o || o->kind == Kind::DC) return FALSE;
  if (o->stock) return TRUE;
  if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selectedIn > 0) return FALSE;
  o->deleted = true;
  if (o->refs <= 0) Destroy(o);
  return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto* p = new Pen;
  p->style = style & PS_STYLE_MASK;
  if (p->style > PS_ALTERNATE) p->style = PS_SOLID;
  // Zero and negative widths become one pixel.
  p->width = std::max(1, width);
  // Styled cosmetic lines exist only one pixel wide.
  if (p->width > 1 && p->style >= PS_DASH && p->style <= PS_DASHDOTDOT) p->style = PS_SOLID;
  p->color = color & 0xFFFFFF;
  Register(p);
  return reinterpret_cast<HPEN>(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles) {
  if (!lb) return nullptr;
  auto* p = new Pen;
  p->style = int(style & PS_STYLE_MASK);
  p->geometric = (style & PS_GEOMETRIC) != 0;
  // The cap is applied while the value is still unsigned: 0xFFFFFFFF becomes 1000, whereas
  // converting first would give -1 and then a width of 1.
  p->width = std::max<int>(1, int(std::min<DWORD>(width, 1000)));
  p->color = lb->lbColor & 0xFFFFFF;
  p->endCap = style & 0xF00;
  p->join = style & 0xF000;
  // A pen made from a null brush draws nothing, whatever line style was asked for; this comes
  // before the user style check so that it wins.
  if (lb->lbStyle == BS_NULL) p->style = PS_NULL;
  // A user style needs 1 to 16 lengths, which are copied, so the caller's array may go away;
  // otherwise the pen falls back to solid.
  if (p->style == PS_USERSTYLE && styles && styleCount > 0 && styleCount <= 16)
    p->user.assign(styles, styles + styleCount);
  else if (p->style == PS_USERSTYLE)
    p->style = PS_SOLID;
  Register(p);
  return reinterpret_cast<HPEN>(p);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new Brush;
  b->color = color & 0xFFFFFF;
  Register(b);
  return reinterpret_cast<HBRUSH>(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  auto* b = new Brush;
  b->style = BS_HATCHED;
  // Unknown hatches are pulled to the nearest valid one, so -1 gives horizontal lines.
  b->hatch = std::clamp(hatch, 0, int(HS_DIAGCROSS));
  b->color = color & 0xFFFFFF;
  Register(b);
  return reinterpret_cast<HBRUSH>(b);
}

// Copies the bitmap's pixels into a surface owned by the brush, so drawing on the bitmap later
// doesn't alter the brush.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  Bitmap* bm = As<Bitmap>(bitmap, Kind::Bitmap);
  if (!bm) return nullptr;
  bm->PullBits();
  auto* b = new Brush;
  b->style = BS_PATTERN;
  int w = bm->Width(), h = bm->Height();
  b->pattern = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(b->pattern);
  cairo_set_source_surface(cr, bm->surface, 0, 0);
  // Source mode writes the bitmap's pixels over the new surface instead of blending them with it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  b->patternMono = bm->bpp == 1;
  Register(b);
  return reinterpret_cast<HBRUSH>(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_NULL: {
      auto* b = new Brush;
      b->style = BS_NULL;
      Register(b);
      return reinterpret_cast<HBRUSH>(b);
    }
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    // For this style lbHatch carries a bitmap handle, not a hatch number.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return CreateSolidBrush(lb->lbColor);
  }
}

// Looks for an identical font in the pool before making a new one. A reused font comes back at its
// old address, so its handle has the same value as before.
HFONT CreateFontIndirect(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  const LOGFONTA want = Normalized(*lf);
  auto& pool = FontPool();
  auto it = std::find_if(pool.begin(), pool.end(),
                         [&](const Font* f) { return std::memcmp(&f->lf, &want, sizeof want) == 0; });
  Font* f = nullptr;
  if (it != pool.end()) {
    f = *it;
    // Taken out of the pool, so that a font in use can't be deleted when the pool makes room.
    pool.erase(it);
    // The font entered the pool marked as deleted; with the mark left on, the first Release down
    // to zero would destroy it under its new owner.
    f->deleted = false;
    f->refs = 0;
  } else {
    f = new Font;
    f->lf = want;
  }
  // Needed for a reused font too, because Destroy had unregistered it.
  Register(f);
  return reinterpret_cast<HFONT>(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // The flags become 0 or 1, so that an italic value of 1 and one of 255 compare equal in the font
  // pool.
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfStrikeOut = strikeOut ? 1 : 0;
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  // The structure starts zeroed and the last byte isn't written, so a long face name stays
  // terminated.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// Without a buffer it returns the size needed. Pens, brushes and bitmaps need room for the whole
// structure and give 0 otherwise, while a font description is cut to the size given. Regions and
// DCs give 0.
int GetObject(HGDIOBJ obj, int size, void* out) {
  Object* o = Lookup(obj);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: {
      if (!out) return sizeof(LOGPEN);
      if (size < int(sizeof(LOGPEN))) return 0;
      Pen* p = static_cast<Pen*>(o);
      LOGPEN lp{UINT(p->style), POINT(p->width, 0), p->color};
      std::memcpy(out, &lp, sizeof lp);
      return sizeof lp;
    }
    case Kind::Brush: {
      if (!out) return sizeof(LOGBRUSH);
      if (size < int(sizeof(LOGBRUSH))) return 0;
      Brush* b = static_cast<Brush*>(o);
      LOGBRUSH lb{b->style, b->sysIndex >= 0 ? gSysColors[b->sysIndex] : b->color, std::uintptr_t(b->hatch)};
      std::memcpy(out, &lb, sizeof lb);
      return sizeof lb;
    }
    case Kind::Font: {
      if (!out) return sizeof(LOGFONTA);
      int n = std::min<int>(size, sizeof(LOGFONTA));
      std::memcpy(out, &static_cast<Font*>(o)->lf, n);
      return n;
    }
    case Kind::Bitmap: {
      if (!out) return sizeof(BITMAP);
      if (size < int(sizeof(BITMAP))) return 0;
      Bitmap* b = static_cast<Bitmap*>(o);
      BITMAP bm{};
      bm.bmWidth = b->Width();
      bm.bmHeight = b->Height();
      bm.bmPlanes = 1;
      // 24-bit bitmaps are reported as 32-bit, in line with the four bytes per pixel used for the
      // row size below.
      bm.bmBitsPixel = WORD(b->bpp == 24 ? 32 : b->bpp);
      // Monochrome rows are rounded up to whole 16-bit words: 17 pixels take two words, 4 bytes.
      bm.bmWidthBytes = b->bpp == 1 ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
      // The bottom-up copy is preferred where there is one, then the surface's own pixels for a
      // DIB; other bitmaps expose no bits. The pointer refers to the bitmap's own storage, so the
      // caller must not free it or use it after the bitmap is gone.
      bm.bmBits = !b->bottomUpBits.empty() ? b->bottomUpBits.data()
                  : !b->dibData.empty()    ? cairo_image_surface_get_data(b->surface)
                                           : nullptr;
      std::memcpy(out, &bm, sizeof bm);
      return sizeof bm;
    }
    default: return 0;
  }
}

// TCustomImageList: equally sized images with transparency, drawn enabled or greyed.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/classes/Filer.h"
#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/PixelOps.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/NumConv.h"

namespace {

// Holds a list of equally sized ARGB32 cairo surfaces, which it owns, and draws them onto
// canvases. Bitmaps enter through Split, which cuts them into pieces of FWidth by FHeight; icons
// and streamed data build their surfaces separately. Edits to the images end in Change, which
// takes a fresh number from one counter shared by the lists here and then runs OnChange, so a
// differing FStamp tells that a list has changed. Draw prepares a greyed or mask rendering where
// asked, then tries to write pixels directly and falls back to cairo.
std::uint64_t NextStamp() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner), FStamp(NextStamp()) {}

// Sizes are held at 1 or more because Split divides a bitmap's width by FWidth.
TCustomImageList::TCustomImageList(int AWidth, int AHeight) : TComponent(nullptr), FStamp(NextStamp()) {
  FWidth = std::max(1, AWidth);
  FHeight = std::max(1, AHeight);
}

TCustomImageList::~TCustomImageList() {
  for (cairo_surface_t* s : FImages) cairo_surface_destroy(s);
}

// The stamp is renewed first, so a handler already sees the new one.
void TCustomImageList::Change() {
  FStamp = NextStamp();
  if (OnChange) OnChange(this);
}

// Only the stamp moves here: the images are the same, and OnChange does not run.
void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  FStamp = NextStamp();
}

void TCustomImageList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= int(FImages.size())) throw EInvalidOperation("Invalid ImageList Index");
}

// Makes deep copies, so neither list depends on the other's surfaces. Assigning a list to itself
// must return early, since Clear would destroy the images about to be copied. OnChange runs twice:
// in Clear, with the list empty and still at its old size, and after the last copy.
void TCustomImageList::Assign(const TPersistent* Source) {
  if (auto* l = dynamic_cast<const TCustomImageList*>(Source)) {
    if (l == this) return;
    Clear();
    FWidth = l->FWidth;
    FHeight = l->FHeight;
    FBkColor = l->FBkColor;
    FMasked = l->FMasked;
    for (cairo_surface_t* s : l->FImages) {
      cairo_surface_t* c = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FWidth, FHeight);
      cairo_t* cr = cairo_create(c);
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      FImages.push_back(c);
    }
    Change();
    return;
  }
  TComponent::Assign(Source);
}

// Images already held have the old width, so a new one empties the list. Zero, negative and
// unchanged values are ignored. The field is set before Clear so that OnChange sees the new size.
void TCustomImageList::SetWidth(int Value) {
  if (Value <= 0 || Value == FWidth) return;
  FWidth = Value;
  Clear();
}

void TCustomImageList::SetHeight(int Value) {
  if (Value <= 0 || Value == FHeight) return;
  FHeight = Value;
  Clear();
}

// Cuts a bitmap into surfaces that the caller then owns. Works on pixels that are not
// premultiplied, as SurfaceToArgb gives them; FrameToSurface premultiplies at the end. A pixel
// becomes transparent where the mask is not black or where it equals the key colour.
std::vector<cairo_surface_t*> TCustomImageList::Split(TBitmap* Image, TBitmap* Mask, bool useColor, TColor color) {
  std::vector<cairo_surface_t*> out;
  if (!Image || Image->Empty()) throw EInvalidOperation("Invalid image size");
  cairo_surface_t* src = GetBitmapSurface(Image->Handle());
  std::vector<std::uint32_t> px = gfx::SurfaceToArgb(src);
  std::vector<std::uint32_t> mask;
  if (Mask && !Mask->Empty()) mask = gfx::SurfaceToArgb(GetBitmapSurface(Mask->Handle()));
  std::uint32_t key = 0;
  if (useColor) {
    COLORREF c = ColorToRGB(color);
    // A COLORREF has red in its low byte, the pixels have it in the third, so the channels are
    // reassembled: red 255, green 0, blue 128 gives 0xFFFF0080. With the alpha of 255 included,
    // only opaque pixels can match.
    key = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }
  int iw = Image->Width(), ih = Image->Height();
  // With FWidth 16, a bitmap 50 wide gives 3 pieces and its last 2 columns are dropped; one 10
  // wide still gives 1 piece.
  int pieces = std::max(1, iw / FWidth);
  for (int p = 0; p < pieces; ++p) {
    gfx::DecodedImage img;
    img.width = FWidth;
    img.height = FHeight;
    // Starts transparent, so rows and columns the bitmap does not reach stay so.
    std::vector<std::uint32_t> frame(size_t(FWidth) * FHeight, 0);
    for (int y = 0; y < std::min(FHeight, ih); ++y)
      for (int x = 0; x < FWidth; ++x) {
        int sx = p * FWidth + x;
        if (sx >= iw) continue;
        std::uint32_t c = px[size_t(y) * iw + sx];
        bool transparent = false;
        if (!mask.empty() && sx < Mask->Width() && y < Mask->Height())
          transparent = (mask[size_t(y) * Mask->Width() + sx] & 0xFFFFFF) != 0;
        if (useColor && c == key) transparent = true;
        frame[size_t(y) * FWidth + x] = transparent ? 0 : c;
      }
    img.pixels = std::move(frame);
    out.push_back(gfx::FrameToSurface(img));
  }
  return out;
}

// Returns the index of the first new image: a 48-wide strip added to a 16-wide list of 2 images
// returns 2 and leaves 5. Split throws before the list is touched.
int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  auto pieces = Split(Image, Mask, false, clNone);
  int first = int(FImages.size());
  FImages.insert(FImages.end(), pieces.begin(), pieces.end());
  Change();
  return first;
}

// A list that is not masked ignores the colour. clDefault takes the bitmap's own transparent
// colour, clNone keys nothing out; a null Image is left for Split to refuse.
int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!FMasked) return Add(Image, nullptr);
  if (MaskColor == clDefault && Image) MaskColor = Image->GetTransparentColor();
  auto pieces = Split(Image, nullptr, MaskColor != clNone, MaskColor);
  int first = int(FImages.size());
  FImages.insert(FImages.end(), pieces.begin(), pieces.end());
  Change();
  return first;
}

int TCustomImageList::AddIcon(TIcon* Image) {
  if (!Image || Image->Empty()) throw EInvalidOperation("Invalid image size");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FWidth, FHeight);
  cairo_t* cr = cairo_create(s);
  // Stretches the icon to the list's size, each axis by itself: a 32 by 32 icon in a 16 by 16 list
  // is scaled by 0.5.
  cairo_scale(cr, double(FWidth) / Image->Width(), double(FHeight) / Image->Height());
  cairo_set_source_surface(cr, Image->Surface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  FImages.push_back(s);
  Change();
  return int(FImages.size()) - 1;
}

// Index may equal the count, which appends; CheckIndex would refuse that, hence the separate test.
void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index > int(FImages.size())) throw EInvalidOperation("Invalid ImageList Index");
  auto pieces = Split(Image, Mask, false, clNone);
  FImages.insert(FImages.begin() + Index, pieces.begin(), pieces.end());
  Change();
}

// Split comes before the old surface is destroyed, so a refused bitmap leaves the image in place.
// Only the first piece is used; the others belong to no list and must be destroyed here.
void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  auto pieces = Split(Image, Mask, false, clNone);
  cairo_surface_destroy(FImages[Index]);
  FImages[Index] = pieces[0];
  for (size_t i = 1; i < pieces.size(); ++i) cairo_surface_destroy(pieces[i]);
  Change();
}

void TCustomImageList::Delete(int Index) {
  if (Index == -1) {  // all of them, as the class library does
    Clear();
    return;
  }
  CheckIndex(Index);
  cairo_surface_destroy(FImages[Index]);
  FImages.erase(FImages.begin() + Index);
  Change();
}

void TCustomImageList::Clear() {
  for (cairo_surface_t* s : FImages) cairo_surface_destroy(s);
  FImages.clear();
  Change();
}

// NewIndex is the image's final position, counted after its removal: moving 0 to 2 in A B C D
// leaves B C D, then B C A D.
void TCustomImageList::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  cairo_surface_t* s = FImages[CurIndex];
  FImages.erase(FImages.begin() + CurIndex);
  FImages.insert(FImages.begin() + NewIndex, s);
  Change();
}

// The surface stays owned by the list, so the caller must not destroy it. A bad index gives null
// rather than an exception.
cairo_surface_t* TCustomImageList::ImageSurface(int Index) const {
  return Index >= 0 && Index < int(FImages.size()) ? FImages[Index] : nullptr;
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, dsNormal, itImage, Enabled);
}

namespace {

// Each byte of x times a / 255, rounded as cairo's compositing rounds it, two bytes at a time.
inline std::uint32_t MulBytes(std::uint32_t x, std::uint32_t a) {
  // Two bytes sit in 16-bit lanes, and 255 * 255 + 128 still fits one, so nothing spills over.
  // Adding the lane's own high byte before the shift turns division by 256 into division by 255:
  // 200 * 128 + 128 = 25728, plus 100 is 25828, whose high byte is 100.
  std::uint32_t lo = (x & 0x00FF00FFu) * a + 0x00800080u;
  lo = (((lo >> 8) & 0x00FF00FFu) + lo) >> 8 & 0x00FF00FFu;
  std::uint32_t hi = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  // These results already lie in bytes 1 and 3, so they are masked without shifting down.
  hi = (((hi >> 8) & 0x00FF00FFu) + hi) & 0xFF00FF00u;
  return lo | hi;
}

// Bytewise sums, each held at 255.
inline std::uint32_t AddBytes(std::uint32_t x, std::uint32_t y) {
  std::uint32_t lo = (x & 0x00FF00FFu) + (y & 0x00FF00FFu);
  // A sum over 255 sets bit 8 of its lane, and 0x100 minus that carry is 0xFF, which fills the
  // byte: 200 + 100 gives 255. Without a carry the 0x100 is masked away and the sum stands.
  lo = (lo | (0x01000100u - ((lo >> 8) & 0x00010001u))) & 0x00FF00FFu;
  std::uint32_t hi = ((x >> 8) & 0x00FF00FFu) + ((y >> 8) & 0x00FF00FFu);
  hi = (hi | (0x01000100u - ((hi >> 8) & 0x00010001u))) & 0x00FF00FFu;
  return lo | (hi << 8);
}

// Image (premultiplied ARGB) over an unscaled image DC at logical (X, Y), inside its clip, as cairo
// draws it (over Background first, when given), straight over the pixels: a status lamp's frame
// then costs its pixels rather than a compositing set-up. False when the DC is not such a one.
bool OverPixels(gdi::DC* dc, cairo_surface_t* Image, int X, int Y, std::optional<COLORREF> Background) {
  if (!dc->Raster() || dc->Mapped() || cairo_image_surface_get_format(Image) != CAIRO_FORMAT_ARGB32) return false;
  const cairo_format_t format = cairo_image_surface_get_format(dc->surface);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
  const int w = cairo_image_surface_get_width(Image), h = cairo_image_surface_get_height(Image);
  // Widened to 64 bits so that the offset and the later additions of width and height cannot
  // overflow an int.
  const long long l = 0LL + X + dc->OffX(), t = 0LL + Y + dc->OffY();
  dc->Clip();
  const RECT& box = dc->clipBox;
  // Entirely outside the clip counts as drawn, so the caller does not go on to cairo.
  if (l + w <= box.left || l >= box.right || t + h <= box.top || t >= box.bottom) return true;
  cairo_surface_flush(Image);
  const auto* src = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(Image));
  const std::size_t stride = std::size_t(cairo_image_surface_get_stride(Image)) / 4;
  const bool opaque = format == CAIRO_FORMAT_RGB24;
  const std::uint32_t back = Background ? (gdi::ToPixel(*Background) | 0xFF000000u) : 0;
  // What lies under a pixel: the background, or the pixel (opaque on an opaque surface).
  const std::uint32_t fixedUnder = Background ? back : 0, underMask = Background ? 0 : 0xFFFFFFFFu;
  // The top byte of an RGB24 pixel is undefined in cairo, so it is forced to 255 before blending;
  // an ARGB32 surface keeps its own alpha.
  const std::uint32_t underAlpha = Background || opaque ? 0xFF000000u : 0;
  gdi::ForEachClippedRow(dc, l, t, l + w, t + h, [&](std::uint32_t* row, int x0, int x1, int y) {
    // Shifted back by l so that the target's column indexes the image too: with l = 10, s[12] is
    // image column 2.
    const std::uint32_t* s = src + std::size_t(y - t) * stride - l;
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = s[x], alpha = p >> 24;
      if (alpha == 255) {
        row[x] = p;
        continue;
      }
      const std::uint32_t under = fixedUnder | (row[x] & underMask) | underAlpha;
      // Source over target, both premultiplied: 0x80404040 over white leaves 127 of each white
      // byte, giving 0xFFBFBFBF. A fully transparent pixel still writes the background when there
      // is one.
      row[x] = p == 0 ? under : AddBytes(p, MulBytes(under, 255 - alpha));
    }
  });
  return true;
}

}  // namespace

// An index out of range draws nothing, unlike the methods that throw. The drawing style is
// ignored.
void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle, TImageType AImageType,
                            bool Enabled) {
  if (!Canvas || Index < 0 || Index >= int(FImages.size())) return;
  gdi::DC* dc = gdi::ToDC(Canvas->Handle());
  if (!dc) return;
  dc->Clip();
  cairo_surface_t* img = FImages[Index];
  cairo_surface_t* shown = img;
  if (!Enabled || AImageType == itMask) {
    // Greyed: a light grey rendering that keeps the image's shape; mask: black where opaque.
    shown = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FWidth, FHeight);
    cairo_surface_flush(img);
    auto* s = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(img));
    auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(shown));
    int ss = cairo_image_surface_get_stride(img) / 4, ds = cairo_image_surface_get_stride(shown) / 4;
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) {
        std::uint32_t c = s[y * ss + x], a = c >> 24;
        // Tested first, so a mask looks the same whether enabled or not.
        if (AImageType == itMask) {
          d[y * ds + x] = a >= 128 ? 0xFF000000u : 0;
          continue;
        }
        std::uint32_t lum = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
        // Opaque red has lum 76 and gives 38 + 96 = 134; opaque black gives 96, opaque white 223.
        std::uint32_t v = lum / 2 + a * 96 / 255;  // premultiplied: half the brightness, lifted
        // A premultiplied channel may not exceed its alpha.
        v = std::min(v, a);
        d[y * ds + x] = (a << 24) | (v << 16) | (v << 8) | v;
      }
    cairo_surface_mark_dirty(shown);
  }
  const bool background = FBkColor != clNone && Enabled && AImageType == itImage;
  if (OverPixels(dc, shown, X, Y, background ? std::optional<COLORREF>(ColorToRGB(FBkColor)) : std::nullopt)) {
    // The temporary rendering is freed on both ways out; img itself belongs to the list.
    if (shown != img) cairo_surface_destroy(shown);
    return;
  }
  cairo_t* cr = dc->Cr();
  cairo_save(cr);
  if (background) {
    gdi::SetSourceColor(cr, ColorToRGB(FBkColor));
    cairo_rectangle(cr, X, Y, FWidth, FHeight);
    cairo_fill(cr);
  }
  cairo_set_source_surface(cr, shown, X, Y);
  // Keeps pixels hard-edged when the canvas is scaled.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, X, Y, FWidth, FHeight);
  cairo_fill(cr);
  cairo_restore(cr);
  if (shown != img) cairo_surface_destroy(shown);
}

// Overlay is an ordinary image index, drawn second so that it lies on top.
void TCustomImageList::DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, int Overlay, bool Enabled) {
  Draw(Canvas, X, Y, ImageIndex, Enabled);
  Draw(Canvas, X, Y, Overlay, Enabled);
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  CheckIndex(Index);
  if (!Image) return;
  Image->SetPixelFormat(pf24bit);
  Image->SetSize(FWidth, FHeight);
  TCanvas* c = Image->Canvas();
  c->Brush()->SetColor(FBkColor == clNone ? clBlack : FBkColor);
  c->FillRect(TRect(0, 0, FWidth, FHeight));
  // The bitmap is already filled, so the background is switched off for this Draw. The field is
  // set directly because SetBkColor would renew the stamp for a change that is undone at once.
  TColor saved = FBkColor;
  FBkColor = clNone;
  Draw(c, 0, 0, Index, true);
  FBkColor = saved;
}

void TCustomImageList::GetIcon(int Index, TIcon* Image) {
  CheckIndex(Index);
  if (!Image) return;
  TBitmap b;
  std::vector<std::uint32_t> px = gfx::SurfaceToArgb(FImages[Index]);
  b.LoadFromPixels(FWidth, FHeight, px.data(), true);
  Image->Assign(&b);
}

void TCustomImageList::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Bitmap",
      [this](TStream* Stream) {
        // Takes everything from the current position to the stream's end as one image file.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(Stream->Size() - Stream->Position()));
        if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
        gfx::DecodedImage img;
        std::string error;
        if (!gfx::DecodeImage(bytes.data(), bytes.size(), img, error))
          throw EReadError("Image list data is no image: %s", {AnsiString(error)});
        // A 16 by 16 list accepts a 48 by 16 picture as three images and refuses one of 40 by 16.
        if (img.height != FHeight || img.width % FWidth != 0)
          throw EReadError("Image list data is not a row of %s x %s images", {IntToStr(FWidth), IntToStr(FHeight)});
        std::vector<cairo_surface_t*> pieces;
        for (int p = 0; p < img.width / FWidth; ++p) {
          gfx::DecodedImage piece;
          piece.width = FWidth;
          piece.height = FHeight;
          std::vector<std::uint32_t> frame(std::size_t(FWidth) * FHeight);
          for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x)
              frame[std::size_t(y) * FWidth + x] = img.pixels[std::size_t(y) * img.width + p * FWidth + x];
          piece.pixels = std::move(frame);
          pieces.push_back(gfx::FrameToSurface(piece));
        }
        // The old images go only after decoding and the size check, so data refused there leaves
        // the list as it was.
        for (cairo_surface_t* s : FImages) cairo_surface_destroy(s);
        FImages = std::move(pieces);
        Change();
      },
      [this](TStream* Stream) {
        cairo_surface_t* strip =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FWidth * int(FImages.size()), FHeight);
        cairo_t* cr = cairo_create(strip);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        for (std::size_t i = 0; i < FImages.size(); ++i) {
          cairo_set_source_surface(cr, FImages[i], double(i) * FWidth, 0);
          // The rectangle confines each copy to its own cell: painting everything with the SOURCE
          // operator would clear the cells already filled.
          cairo_rectangle(cr, double(i) * FWidth, 0, FWidth, FHeight);
          cairo_fill(cr);
        }
        cairo_destroy(cr);
        std::vector<unsigned char> png;
        const bool ok = gfx::EncodePng(strip, png);
        // Freed before the check so that the exception does not leak it.
        cairo_surface_destroy(strip);
        if (!ok) throw EWriteError("Image list cannot be written");
        Stream->WriteBuffer(png.data(), static_cast<int>(png.size()));
      },
      !FImages.empty());
}

// TGraphic and its registry of file formats, TBitmap, TRasterImage, TIcon and TPicture.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <utility>

#include "platform/classes/Filer.h"
#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Returns what lies between the stream's position and its end, so a stream of size 100 at position
// 14 gives 86 bytes. A null stream or one already at its end gives an empty vector, which callers
// hand on to the decoder.
std::vector<unsigned char> ReadRest(TStream* Stream) {
  std::vector<unsigned char> data;
  if (!Stream) return data;
  Int64 left = Stream->Size() - Stream->Position();
  // The cap of 1 GiB also keeps the cast of left to int below within range; exactly 1 GiB still
  // passes.
  if (left > (Int64(1) << 30)) throw EInvalidGraphic("Image too large");
  if (left > 0) {
    data.resize(size_t(left));
    int n = Stream->Read(data.data(), int(left));
    // Read may deliver fewer bytes than asked for, so the vector shrinks to what arrived; a
    // negative result counts as none.
    data.resize(size_t(std::max(0, n)));
  }
  return data;
}


// Gives the lower-case extension without its dot, so "Pic.BMP" gives "bmp". A dot before the last
// slash belongs to a directory, so "a.b/c" gives an empty string.
AnsiString ExtensionOf(std::string_view fileName) {
  size_t dot = fileName.find_last_of('.');
  size_t slash = fileName.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  return LowerCase(fileName.substr(dot + 1));
}

// One registry entry. ext is stored in lower case and without a dot, because lookups compare it
// exactly after lowering their own argument.
struct FileFormat {
  AnsiString ext, description;
  TGraphicFactory factory;
  TClass cls;
};

// The list is a local static, built on the first call, so registration that runs during static
// initialisation elsewhere still finds the built-in entries in place. Order matters:
// GraphicExtension returns the first entry of a class, which for TJPEGImage is "jpg" and not
// "jpeg".
std::vector<FileFormat>& Formats() {
  static std::vector<FileFormat> formats = {
      {"bmp", "Bitmaps", &NewGraphic<TBitmap>, TBitmap::StaticClass()},
      {"ico", "Icons", &NewGraphic<TIcon>, TIcon::StaticClass()},
      {"png", "Portable Network Graphics", &NewGraphic<TPngImage>, TPngImage::StaticClass()},
      {"jpg", "JPEG Image File", &NewGraphic<TJPEGImage>, TJPEGImage::StaticClass()},
      {"jpeg", "JPEG Image File", &NewGraphic<TJPEGImage>, TJPEGImage::StaticClass()},
      {"gif", "GIF Image", &NewGraphic<TGIFImage>, TGIFImage::StaticClass()},
  };
  return formats;
}

// A memory DC holding a bitmap for the length of one draw.
struct MemDC {
  // dc must stay declared before old, since members are initialised in declaration order and
  // SelectObject needs the DC.
  explicit MemDC(HBITMAP b) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, b)) {}
  ~MemDC() {
    // The bitmap has to leave the DC before the DC goes, so that it can afterwards be deleted or
    // selected into another one.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  HDC dc;
  HGDIOBJ old;
};

// With `copy`, a picture drawn scaled is kept at that size, and drawn again from there.
void DrawSurface(TCanvas* canvas, cairo_surface_t* s, const TRect& r, gfx::ScaledCopy* copy = nullptr) {
  if (!s || !canvas) return;
  gdi::DC* dc = gdi::ToDC(canvas->Handle());
  if (!dc) return;
  dc->Clip();
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (w <= 0 || h <= 0 || r.IsEmpty()) return;
  cairo_t* cr = dc->Cr();
  const bool scaled = r.Width() != w || r.Height() != h;
  // Paint reports whether it did the drawing; on false the code below scales straight from the
  // surface instead.
  if (scaled && copy) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    const bool done = copy->Paint(cr, s, r.left, r.top, r.Width(), r.Height(), CAIRO_FILTER_GOOD);
    cairo_restore(cr);
    if (done) return;
  }
  // The clip is what limits the paint to the rectangle. With CAIRO_EXTEND_PAD the source has no
  // outer edge, so without the clip cairo_paint would spread the border colours over the rest of
  // the target.
  cairo_save(cr);
  cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_clip(cr);
  // Translating before scaling keeps the offset in target units. A 32x32 surface drawn into a
  // 64x16 rectangle is then scaled by 2.0 across and 0.5 down from the rectangle's corner.
  cairo_translate(cr, r.left, r.top);
  cairo_scale(cr, double(r.Width()) / w, double(r.Height()) / h);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // A scaled image keeps its own edge colours to the rectangle's edges instead of fading them out.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

// Replaces an entry with the same extension, whatever its case, and puts the new one at the end of
// the list. Pass the extension without a dot: FindGraphicFactory strips a leading dot from what it
// looks up, while the text stored here is kept as given apart from its case.
void RegisterFileFormat(std::string_view Extension, std::string_view Description, TGraphicFactory Factory,
                        TClass GraphicClass) {
  AnsiString ext = LowerCase(Extension);
  auto& f = Formats();
  f.erase(std::remove_if(f.begin(), f.end(), [&](const FileFormat& x) { return x.ext == ext; }), f.end());
  f.push_back({ext, AnsiString(Description), Factory, GraphicClass});
}

// Removes each entry registered for exactly this class, so TJPEGImage loses both of its
// extensions, while entries of derived classes stay.
void UnregisterGraphicClass(TClass GraphicClass) {
  auto& f = Formats();
  f.erase(std::remove_if(f.begin(), f.end(), [&](const FileFormat& x) { return x.cls == GraphicClass; }), f.end());
}

// Accepts "BMP" and ".bmp" alike. An unknown extension gives a null factory, which
// TPicture::LoadFromFile turns into an exception.
TGraphicFactory FindGraphicFactory(std::string_view Extension) {
  AnsiString ext = LowerCase(Extension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (const FileFormat& f : Formats())
    if (f.ext == ext) return f.factory;
  return nullptr;
}

// Builds a file dialog filter: one entry covering all the matching extensions, then one for each
// format. With the built-in formats and TIcon the result is "All (*.ico)|*.ico|Icons
// (*.ico)|*.ico". A null class lists every format, and a given class also brings in the classes
// derived from it.
AnsiString GraphicFilter(TClass GraphicClass) {
  AnsiString all, parts;
  for (const FileFormat& f : Formats()) {
    if (GraphicClass && !f.cls->InheritsFrom(GraphicClass)) continue;
    if (!all.empty()) all += ';';
    all += "*." + f.ext;
    parts += "|" + f.description + " (*." + f.ext + ")|*." + f.ext;
  }
  return "All (" + all + ")|" + all + parts;
}

AnsiString GraphicExtension(TClass GraphicClass) {
  for (const FileFormat& f : Formats())
    if (f.cls == GraphicClass) return f.ext;
  return "";
}

// ---- TGraphic ----

void TGraphic::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed(this);
}

// Setting the flag goes through Changed and so notifies OnChange; clearing it is silent.
void TGraphic::SetModified(bool Value) {
  if (Value) Changed(this);
  else FModified = false;
}

// The flag is set before the handler runs, so the handler already sees the graphic as modified.
void TGraphic::Changed(TObject*) {
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(std::string_view FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(&f);
}

void TGraphic::SaveToFile(std::string_view FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
}

void TGraphic::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, !Empty());
}

// Gives callers one exception type to handle: an EReadError passes through untouched, and any
// other Exception from LoadFromStream is raised again as EReadError with the same message.
void TGraphic::ReadData(TStream* Stream) {
  try {
    LoadFromStream(Stream);
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& e) {
    throw EReadError(e.Message());
  }
}

void TGraphic::WriteData(TStream* Stream) { SaveToStream(Stream); }

// ---- TBitmap ----

class TBitmapCanvas : public TCanvas {
 public:
  // This canvas holds its bitmap in a DC only between CreateHandle and FreeContext. TBitmap calls
  // FreeContext before it selects the bitmap elsewhere, replaces it or gives it away.
  explicit TBitmapCanvas(TBitmap* b) : FBitmap(b) {}
  ~TBitmapCanvas() override { FreeContext(); }
  // Undoes CreateHandle in reverse: the drawing objects leave the DC, the canvas forgets the
  // handle, the DC's first bitmap returns, and then the DC is deleted. It returns at once when no
  // DC exists, so callers need not check.
  void FreeContext() {
    if (!FDC) return;
    DeselectHandles();
    SetHandle(nullptr);
    SelectObject(FDC, FOldBitmap);
    DeleteDC(FDC);
    FDC = nullptr;
  }

 protected:
  void CreateHandle() override {
    FDC = CreateCompatibleDC(nullptr);
    if (FBitmap->FHandle) FOldBitmap = SelectObject(FDC, FBitmap->FHandle);
    else FOldBitmap = nullptr;
    SetHandle(FDC);
  }

 private:
  TBitmap* FBitmap;
  HDC FDC = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas goes first because its destructor takes the bitmap out of its DC; only then can the
  // bitmap be deleted.
  FCanvas.reset();
  if (FHandle) DeleteObject(FHandle);
  if (FMaskHandle) DeleteObject(FMaskHandle);
}

// Created on first use. Its change event is forwarded to the bitmap, so drawing on the canvas
// marks the bitmap as modified and reaches the bitmap's own OnChange.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    FCanvas->OnChange = [this](TObject*) { TGraphic::Changed(this); };
  }
  return FCanvas.get();
}

HBITMAP TBitmap::GetHandle() { return FHandle; }

// Drops the canvas DC, the bitmap and the mask, then creates an image of the kind FPixelFormat and
// alpha call for, with pf1bit taking precedence over alpha. A caller that still needs the old
// pixels must first move FHandle aside and set it to null, as SetSize and SetPixelFormat do. It
// raises no change event; callers do that themselves.
void TBitmap::NewImage(int w, int h, bool alpha, bool white) {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
  if (FHandle) DeleteObject(FHandle);
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FHandle = nullptr;
  FMaskHandle = nullptr;
  FWidth = std::max(0, w);
  FHeight = std::max(0, h);
  // With either side zero there is no handle at all, so the other methods test FHandle before they
  // touch pixels.
  if (FWidth == 0 || FHeight == 0) return;
  if (FPixelFormat == pf1bit) {
    FHandle = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
  } else if (alpha || FPixelFormat == pf32bit) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = FWidth;
    // A negative height asks for a top-down DIB, in which row 0 is the top row in memory.
    bi.bmiHeader.biHeight = -FHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    FHandle = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
  } else {
    FHandle = CreateCompatibleBitmap(GetScreenDC(), FWidth, FHeight);
  }
  if (!FHandle) {
    // The size is reset before the throw, so the object is left as a consistent empty bitmap
    // rather than one with a size but no handle.
    FWidth = FHeight = 0;
    throw EOutOfResources("Out of system resources");
  }
  if (white && FPixelFormat != pf1bit) {  // a new bitmap is white, as the class library's are
    MemDC m(FHandle);
    PatBlt(m.dc, 0, 0, FWidth, FHeight, WHITENESS);
  }
}

// Keeps the old pixels at the top left. Going from 100x50 to 80x60 copies 80x50 pixels, and for a
// bitmap that is not 1-bit the 10 new rows at the bottom stay white from NewImage.
void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == FWidth && AHeight == FHeight) return;
  // Checked before anything is released, so a refused size leaves the bitmap as it was.
  if (AWidth > 32767 || AHeight > 32767) throw EInvalidGraphic("Invalid bitmap size %dx%d", {AWidth, AHeight});
  HBITMAP old = FHandle;
  int ow = FWidth, oh = FHeight;
  FHandle = nullptr;  // keep the old one for the copy
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
  NewImage(AWidth, AHeight, false);
  if (old && FHandle) {
    MemDC src(old), dst(FHandle);
    BitBlt(dst.dc, 0, 0, std::min(ow, AWidth), std::min(oh, AHeight), src.dc, 0, 0, SRCCOPY);
  }
  if (old) DeleteObject(old);
  TGraphic::Changed(this);
}

// Converts by creating an image of the same size in the new format and blitting the old one onto
// it.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (FPixelFormat == Value) return;
  HBITMAP old = FHandle;
  FHandle = nullptr;
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
  FPixelFormat = Value;
  NewImage(FWidth, FHeight, false);
  if (old && FHandle) {
    MemDC src(old), dst(FHandle);
    // When GDI copies colour to 1-bit, pixels equal to the source DC's background colour become
    // white and all others black. With white as the background, light grey therefore turns black.
    SetBkColor(src.dc, RGB(255, 255, 255));
    BitBlt(dst.dc, 0, 0, FWidth, FHeight, src.dc, 0, 0, SRCCOPY);
  }
  if (old) DeleteObject(old);
  TGraphic::Changed(this);
}

// Takes ownership of Value: it is deleted when replaced or when this bitmap is destroyed. Size and
// pixel format are read back from the handle; a null or unreadable one leaves a size of 0x0.
void TBitmap::SetHandle(HBITMAP Value) {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
  if (FHandle && FHandle != Value) DeleteObject(FHandle);
  FHandle = Value;
  BITMAP bm{};
  if (Value && GetObject(Value, sizeof bm, &bm)) {
    FWidth = bm.bmWidth;
    FHeight = bm.bmHeight;
    FPixelFormat = bm.bmBitsPixel == 1 ? pf1bit : pfDevice;
  } else {
    FWidth = FHeight = 0;
  }
  TGraphic::Changed(this);
}

// Hands ownership to the caller and leaves this bitmap empty. The canvas DC is freed first so that
// the handle is not still selected there, and no change event is raised.
HBITMAP TBitmap::ReleaseHandle() {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  return h;
}

void TBitmap::Assign(const TPersistent* Source) {
  if (!Source) {
    NewImage(0, 0, false);
    TGraphic::Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(Source)) {
    if (b == this) return;
    auto* src = const_cast<TBitmap*>(b);
    // The format has to be copied before NewImage runs, since NewImage picks the kind of image
    // from it.
    FPixelFormat = src->FPixelFormat;
    FTransparentColor = src->FTransparentColor;
    FTransparentMode = src->FTransparentMode;
    FTransparent = src->FTransparent;
    // Alpha is judged by the actual surface, not by FPixelFormat: a bitmap taken over through
    // SetHandle is marked pfDevice even when its surface carries alpha.
    bool alpha = src->FHandle && GetBitmapSurface(src->FHandle) &&
                 cairo_image_surface_get_format(GetBitmapSurface(src->FHandle)) == CAIRO_FORMAT_ARGB32;
    // White filling is asked for only when the source has no pixels, because otherwise the copy
    // below overwrites the whole image.
    NewImage(src->FWidth, src->FHeight, alpha, !src->FHandle);
    if (FHandle && src->FHandle) {
      cairo_surface_t* from = GetBitmapSurface(src->FHandle);
      cairo_surface_t* to = GetBitmapSurface(FHandle);
      cairo_t* cr = cairo_create(to);
      // CAIRO_OPERATOR_SOURCE replaces the target pixels, alpha included; the default operator
      // would blend them with whatever the new image holds.
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(cr, from, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
    TGraphic::Changed(this);
    return;
  }
  if (auto* r = dynamic_cast<const TRasterImage*>(Source)) {
    if (cairo_surface_t* s = r->Surface()) {
      // The pixels go through LoadFromPixels, which finds out for itself whether any of them is
      // really transparent and picks the pixel format accordingly.
      std::vector<std::uint32_t> px = gfx::SurfaceToArgb(s);
      LoadFromPixels(r->Width(), r->Height(), px.data(), true);
    }
    return;
  }
  if (auto* i = dynamic_cast<const TIcon*>(Source)) {
    if (cairo_surface_t* s = i->Surface()) {
      std::vector<std::uint32_t> px = gfx::SurfaceToArgb(s);
      LoadFromPixels(i->Width(), i->Height(), px.data(), true);
    }
    return;
  }
  TGraphic::Assign(Source);
}

// Argb holds AWidth * AHeight values of the form 0xAARRGGBB, row by row from the top without
// padding, with colours not yet multiplied by alpha. Bad dimensions or a null pointer empty the
// bitmap instead of raising an error.
void TBitmap::LoadFromPixels(int AWidth, int AHeight, const std::uint32_t* Argb, bool HasAlpha) {
  if (AWidth <= 0 || AHeight <= 0 || !Argb) {
    NewImage(0, 0, false);
    TGraphic::Changed(this);
    return;
  }
  bool alpha = false;
  // HasAlpha only permits alpha. The scan stops at the first pixel that is not fully opaque, and
  // an image without one becomes pf24bit; when HasAlpha is false the top byte is ignored.
  if (HasAlpha)
    for (size_t i = 0; i < size_t(AWidth) * AHeight && !alpha; ++i) alpha = (Argb[i] >> 24) != 0xFF;
  // Set before NewImage, as a leftover pf1bit would otherwise create a 1-bit image that the 32-bit
  // writes below do not fit.
  FPixelFormat = alpha ? pf32bit : pf24bit;
  NewImage(AWidth, AHeight, alpha, false);  // every pixel is written below
  cairo_surface_t* s = GetBitmapSurface(FHandle);
  // Cairo requires a flush before its pixel memory is touched directly and mark_dirty afterwards,
  // so that it neither holds back drawing nor relies on stale copies.
  cairo_surface_flush(s);
  auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) {
      std::uint32_t c = Argb[size_t(y) * AWidth + x];
      if (!alpha) {
        c |= 0xFF000000u;
      } else {
        std::uint32_t a = c >> 24;
        // Cairo's ARGB32 wants colours premultiplied by alpha; adding 127 rounds to the nearest
        // value. For v = 200 and a = 128 this gives (25600 + 127) / 255 = 100.
        auto pm = [&](std::uint32_t v) { return (v * a + 127) / 255; };
        c = (a << 24) | (pm((c >> 16) & 0xFF) << 16) | (pm((c >> 8) & 0xFF) << 8) | pm(c & 0xFF);
      }
      d[y * stride + x] = c;
    }
  cairo_surface_mark_dirty(s);
  TGraphic::Changed(this);
}

namespace {
// A picture file's pixels as a bitmap takes them: the first frame, and whether it was 1-bit.
struct TBitmapPixels {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Argb;
  bool Alpha = false, Mono = false;
};

// Accepts whatever format DecodeImage recognises, not only BMP. The bit depth is looked up only
// for BMP data, so other formats are never reported as Mono.
TBitmapPixels DecodeBitmapFile(const std::vector<unsigned char>& data) {
  gfx::DecodedImage img;
  std::string error;
  if (!gfx::DecodeImage(data.data(), data.size(), img, error)) throw EInvalidGraphic("Bitmap image is not valid");
  int bits = 24;
  // The 14 bytes skipped are the BMP file header. The bit count occupies bytes 14 and 15 of the
  // DIB header behind it, which makes 30 the shortest file that contains it.
  if (img.format == gfx::ImageFormat::Bmp && data.size() >= 30)
    bits = int(gfx::DibBitsPerPixel(data.data() + 14, data.size() - 14));
  TBitmapPixels out{img.width, img.height, std::move(img.pixels), img.hasAlpha, false};
  out.Mono = bits == 1 && !img.hasAlpha;
  return out;
}

// The order is fixed: LoadFromPixels sets the pixel format itself, so the reduction to 1-bit has
// to come after it.
void LoadPixels(TBitmap* Into, const TBitmapPixels& p) {
  Into->LoadFromPixels(p.Width, p.Height, p.Argb.data(), p.Alpha);
  if (p.Mono) Into->SetPixelFormat(pf1bit);
}
}  // namespace

void TBitmap::LoadFromStream(TStream* Stream) {
  // Decoding finishes before this bitmap is touched, so invalid data throws and leaves the current
  // image in place.
  const TBitmapPixels p = DecodeBitmapFile(ReadRest(Stream));
  LoadPixels(this, p);
}

void TBitmap::SaveToStream(TStream* Stream) {
  if (!Stream) return;
  cairo_surface_t* s = FHandle ? GetBitmapSurface(FHandle) : nullptr;
  if (!s) {
    // An empty bitmap is written as a 0x0 file header pair.
    cairo_surface_t* empty = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 0, 0);
    std::vector<unsigned char> bytes = gfx::EncodeBmp(empty, false);
    cairo_surface_destroy(empty);
    Stream->WriteBuffer(bytes.data(), int(bytes.size()));
    return;
  }
  // Alpha is written only when the surface has an alpha channel; a plain RGB24 surface is saved
  // without one.
  bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  std::vector<unsigned char> bytes = gfx::EncodeBmp(s, alpha);
  Stream->WriteBuffer(bytes.data(), int(bytes.size()));
}

// The property data is a 4-byte little-endian length followed by a bitmap file: the bytes 36 04 00
// 00 (hex) announce 1078 bytes. A length of zero means an empty bitmap.
void TBitmap::ReadData(TStream* Stream) {
  unsigned char size[4];
  if (!Stream || Stream->Read(size, 4) != 4) throw EReadError("Bitmap data is truncated");
  Int64 n = Int64(size[0]) | Int64(size[1]) << 8 | Int64(size[2]) << 16 | Int64(size[3]) << 24;
  // The length is compared with what the stream still holds, so a wrong one fails here before
  // anything is copied.
  if (n > Stream->Size() - Stream->Position()) throw EReadError("Bitmap data is truncated");
  if (n == 0) {
    SetSize(0, 0);
    return;
  }
  // LoadFromStream reads to the end of whatever stream it gets. Copying exactly n bytes into a
  // stream of their own keeps it from swallowing data that follows the bitmap.
  TMemoryStream file;
  file.CopyFrom(Stream, n);
  file.SetPosition(0);
  TGraphic::ReadData(&file);
}

void TBitmap::WriteData(TStream* Stream) {
  // The length has to precede the file, so the file is first written to memory to learn its size.
  TMemoryStream file;
  SaveToStream(&file);
  auto n = static_cast<std::uint32_t>(file.Size());
  const unsigned char size[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                 static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
  Stream->WriteBuffer(size, 4);
  if (n) Stream->WriteBuffer(file.Memory(), int(n));
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, std::string_view ResName) {
  // Resources are compiled in and never change (a replaced one is other bytes): each is decoded once
  // and its pixels serve every bitmap loaded from it, as menus and buttons load the same glyphs for
  // each instance.
  static std::map<std::pair<const void*, std::size_t>, TBitmapPixels> decoded;
  TResourceData res;
  if (!FindResourceData(ResName, RT_BITMAP, res)) throw EResNotFound("Resource %s not found", {ResName});
  auto it = decoded.find({res.Data, res.Size});
  if (it == decoded.end()) {
    TResourceStream rs(Instance, ResName, RT_BITMAP);
    std::vector<unsigned char> data = ReadRest(&rs);
    if (data.size() >= 2 && !(data[0] == 'B' && data[1] == 'M')) {
      // A bitmap resource is a DIB without the file header: add one.
      if (data.size() < 40) throw EInvalidGraphic("Bitmap image is not valid");
      std::uint32_t hdr = data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t(data[3]) << 24);
      int bpp = data[14] | (data[15] << 8);
      std::uint32_t colors = data[32] | (data[33] << 8) | (data[34] << 16) | (std::uint32_t(data[35]) << 24);
      // A colour count of zero stands for a full palette. At 4 bits that is 16 colours, which with
      // a 40-byte header puts the pixels at 14 + 40 + 64 = 118; at 8 bits they start at 14 + 40 +
      // 1024 = 1078.
      if (bpp <= 8 && colors == 0) colors = 1u << bpp;
      std::uint32_t offset = 14 + hdr + (bpp <= 8 ? colors * 4 : 0);
      std::uint32_t size = std::uint32_t(data.size() + 14);
      unsigned char fh[14] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      for (int i = 0; i < 4; ++i) {
        fh[2 + i] = (size >> (8 * i)) & 0xFF;
        fh[10 + i] = (offset >> (8 * i)) & 0xFF;
      }
      data.insert(data.begin(), fh, fh + 14);
    }
    // The entry is added only once decoding has succeeded, so data that fails throws and leaves
    // nothing in the cache.
    it = decoded.emplace(std::make_pair(res.Data, res.Size), DecodeBitmapFile(data)).first;
  }
  LoadPixels(this, it->second);
}

// Returns the fixed colour if one is set, otherwise the colour of the bottom-left pixel, which for
// a height of 16 is at (0, 15). An empty bitmap gives clDefault.
TColor TBitmap::GetTransparentColor() {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (!FHandle || FHeight == 0) return clDefault;
  // A bitmap can be selected into only one DC at a time, so the canvas has to let go of it before
  // MemDC takes it.
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
  MemDC m(FHandle);
  return static_cast<TColor>(GetPixel(m.dc, 0, FHeight - 1));
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (FTransparentColor == Value) return;
  FTransparentColor = Value;
  // The mode follows the colour: clDefault returns to the automatic corner pixel, any other value
  // fixes the colour.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  TGraphic::Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (FTransparentMode == Value) return;
  FTransparentMode = Value;
  // Switching to tmFixed freezes the colour the corner pixel has at this moment, so later drawing
  // there no longer changes it. Switching to tmAuto forgets the fixed colour.
  if (Value == tmAuto) FTransparentColor = clDefault;
  else FTransparentColor = GetTransparentColor();
  TGraphic::Changed(this);
}

// Rebuilds the 1-bit mask. The colour to 1-bit blit turns pixels equal to the background colour
// set below white and the rest black, so white marks the transparent area.
void TBitmap::Mask(TColor TransparentColor) {
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FMaskHandle = nullptr;
  if (!FHandle) return;
  FMaskHandle = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
  MemDC src(FHandle), dst(FMaskHandle);
  SetBkColor(src.dc, ColorToRGB(TransparentColor));
  BitBlt(dst.dc, 0, 0, FWidth, FHeight, src.dc, 0, 0, SRCCOPY);
}

HBITMAP TBitmap::GetMaskHandle() {
  // The mask is built on first request and then kept; NewImage discards it and Mask builds it
  // anew.
  if (!FMaskHandle) Mask(GetTransparentColor());
  return FMaskHandle;
}

// Returns the address of row Row, counted from the top. The layout is that of the cairo surface: a
// pf24bit bitmap filled by LoadFromPixels has four bytes a pixel, not three. The pointer goes
// stale as soon as the bitmap gets a new image, for example through SetSize.
void* TBitmap::ScanLine(int Row) {
  if (!FHandle || Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  // Lets pending GDI drawing reach the pixel memory before the caller looks at it.
  if (FCanvas && FCanvas->HandleAllocated()) GdiFlush();
  cairo_surface_t* s = GetBitmapSurface(FHandle);
  cairo_surface_flush(s);
  // The caller may write: the surface is told at the next draw through mark_dirty there.
  cairo_surface_mark_dirty(s);
  return cairo_image_surface_get_data(s) + size_t(Row) * cairo_image_surface_get_stride(s);
}

// Writes Fn of each Source pixel to the same position here, covering this bitmap's area; Source
// may be larger, in which case its top-left part is used. Source may also be this bitmap, since a
// pixel is read before its own position is written.
void TBitmap::MapPixels(TBitmap* Source, const std::function<COLORREF(COLORREF)>& Fn) {
  if (!Source || GetEmpty()) return;
  const int w = FWidth, h = FHeight;
  if (Source->FWidth < w || Source->FHeight < h) throw EInvalidGraphicOperation("Source bitmap is too small");
  cairo_surface_t* to = GetBitmapSurface(FHandle);
  cairo_surface_t* from = Source->FHandle ? GetBitmapSurface(Source->FHandle) : nullptr;
  // Tells whether a surface stores one 32-bit word per pixel, as the fast loop needs. A null
  // surface answers no, which sends a Source without a handle to the slower canvas path.
  auto wordPixels = [](cairo_surface_t* s) {
    const cairo_format_t f = s ? cairo_image_surface_get_format(s) : CAIRO_FORMAT_INVALID;
    return f == CAIRO_FORMAT_RGB24 || f == CAIRO_FORMAT_ARGB32;
  };
  if (FPixelFormat == pf1bit || !wordPixels(to) || !wordPixels(from)) {
    // Black-and-white bitmaps keep their own rule for what a written colour becomes.
    TCanvas* dst = Canvas();
    TCanvas* src = Source->Canvas();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) dst->SetPixels(x, y, static_cast<TColor>(Fn(ColorToRGB(src->Pixels(x, y)))));
    return;
  }
  if ((FCanvas && FCanvas->HandleAllocated()) || (Source->FCanvas && Source->FCanvas->HandleAllocated())) GdiFlush();
  cairo_surface_flush(from);
  cairo_surface_flush(to);
  const auto* src = cairo_image_surface_get_data(from);
  auto* dst = cairo_image_surface_get_data(to);
  const int srcStride = cairo_image_surface_get_stride(from), dstStride = cairo_image_surface_get_stride(to);
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(src + size_t(y) * srcStride);
    auto* out = reinterpret_cast<std::uint32_t*>(dst + size_t(y) * dstStride);
    for (int x = 0; x < w; ++x) out[x] = gdi::ToPixel(Fn(gdi::FromPixel(in[x])));
  }
  cairo_surface_mark_dirty(to);
  // The direct path bypasses the canvas and its events, so one notification is raised here for the
  // whole bitmap.
  TGraphic::Changed(this);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!ACanvas || !FHandle) return;
  HDC dst = ACanvas->Handle();
  COLORREF key = FTransparent ? ColorToRGB(GetTransparentColor()) : 0;
  // The bitmap lives in one DC at a time: borrow it from this bitmap's own canvas first.
  if (FCanvas && FCanvas.get() != ACanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
  MemDC src(FHandle);
  // Pixels may have been written through a pointer from ScanLine since the last draw; this makes
  // cairo read them afresh.
  cairo_surface_mark_dirty(GetBitmapSurface(FHandle));
  // The three ways exclude each other: a transparent bitmap is drawn by colour key even if it has
  // an alpha channel, and the canvas's copy mode applies only to the plain StretchBlt.
  if (FTransparent) {
    TransparentBlt(dst, Rect.left, Rect.top, Rect.Width(), Rect.Height(), src.dc, 0, 0, FWidth, FHeight, key);
  } else if (cairo_image_surface_get_format(GetBitmapSurface(FHandle)) == CAIRO_FORMAT_ARGB32) {
    // AC_SRC_ALPHA expects premultiplied colours, the form LoadFromPixels stores; the constant 255
    // adds no further fading.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dst, Rect.left, Rect.top, Rect.Width(), Rect.Height(), src.dc, 0, 0, FWidth, FHeight, bf);
  } else {
    StretchBlt(dst, Rect.left, Rect.top, Rect.Width(), Rect.Height(), src.dc, 0, 0, FWidth, FHeight,
               ACanvas->GetCopyMode());
  }
}

// ---- TRasterImage ----

TRasterImage::TRasterImage() = default;
TRasterImage::~TRasterImage() { Clear(); }

// Drops the surface together with what depends on it, the scaled copy and the frame player. FRaw
// and FFormat stay as they are; Assign and LoadFromBytes set them afterwards.
void TRasterImage::Clear() {
  FScaled->Clear();
  if (FSurface) cairo_surface_destroy(FSurface);
  FSurface = nullptr;
  FPlayer.reset();
  FFrame = 0;
  FWidth = FHeight = 0;
}

void TRasterImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a %s image", {FFormat}); }
void TRasterImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a %s image", {FFormat}); }

void TRasterImage::Assign(const TPersistent* Source) {
  if (auto* r = dynamic_cast<const TRasterImage*>(Source)) {
    if (r == this) return;
    Clear();
    if (r->FSurface) {
      const int w = cairo_image_surface_get_width(r->FSurface), h = cairo_image_surface_get_height(r->FSurface);
      FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
      cairo_t* cr = cairo_create(FSurface);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(cr, r->FSurface, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
    // The copy gets a player of its own, so changing its frame works on its own surface.
    if (r->FPlayer) FPlayer = std::make_unique<gfx::FramePlayer>(*r->FPlayer);
    FFrame = r->FFrame;
    FWidth = r->FWidth;
    FHeight = r->FHeight;
    FFormat = r->FFormat;
    // The file bytes are shared, not duplicated, which works because the vector behind the pointer
    // is const.
    FRaw = r->FRaw;
    Changed(this);
    // Changed has just set FModified, so the source's flag is put back. Without this, a copy of an
    // unmodified image would be re-encoded on saving instead of writing the original bytes.
    FModified = r->FModified;
    return;
  }
  TGraphic::Assign(Source);
}

void TRasterImage::LoadFromStream(TStream* Stream) {
  LoadFromBytes(std::make_shared<const std::vector<unsigned char>>(ReadRest(Stream)));
}

void TRasterImage::LoadFromBytes(std::shared_ptr<const std::vector<unsigned char>> Bytes) {
  auto data = Bytes ? std::move(Bytes) : std::make_shared<const std::vector<unsigned char>>();
  gfx::DecodedImage img;
  std::string error;
  // The data is decoded before Clear runs, so an invalid file throws while the current image is
  // still intact.
  if (!gfx::DecodeImage(data, img, error)) throw EInvalidGraphic("Image is not valid: %s", {AnsiString(error)});
  Clear();
  FSurface = gfx::FrameToSurface(img, 0);
  if (!FSurface) throw EInvalidGraphic("Image is not valid: %s", {AnsiString("out of memory")});
  FWidth = img.width;
  FHeight = img.height;
  FFormat = gfx::ImageFormatName(img.format);
  // The first frame is on the surface; the others are drawn over it as they are shown.
  if (img.animation) FPlayer = std::make_unique<gfx::FramePlayer>(std::move(img.animation), 0);
  // The original bytes are kept so that SaveToStream can write them back without encoding again.
  FRaw = std::move(data);
  Changed(this);
  FModified = false;  // what was loaded is saved unchanged
}

// While FModified is false the loaded bytes are written back exactly, with their format and all
// frames. Otherwise the surface is encoded as PNG, which holds just the frame being shown. An
// image without a surface writes nothing.
void TRasterImage::SaveToStream(TStream* Stream) {
  if (!Stream) return;
  if (FRaw && !FRaw->empty() && !FModified) {
    Stream->WriteBuffer(FRaw->data(), int(FRaw->size()));
    return;
  }
  if (!FSurface) return;
  std::vector<unsigned char> png;
  if (!gfx::EncodePng(FSurface, png)) throw EInvalidGraphicOperation("Cannot write the image");
  Stream->WriteBuffer(png.data(), int(png.size()));
}

void TRasterImage::SetFrameIndex(int Index) {
  if (Index < 0 || Index >= FrameCount()) throw EInvalidGraphicOperation("Frame index out of range (%d)", {Index});
  if (Index != FFrame && FPlayer) {
    // The surface is the screen the frames are drawn on.
    FScaled->Clear();
    cairo_surface_flush(FSurface);
    // The player takes the row length in pixels, hence the division of the byte stride by 4.
    FPlayer->Show(Index, reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(FSurface)),
                  std::size_t(cairo_image_surface_get_stride(FSurface) / 4));
    cairo_surface_mark_dirty(FSurface);
  }
  FFrame = Index;
  // OnChange is called directly instead of through Changed: showing another frame must not set
  // FModified, or saving would lose the original file bytes.
  if (OnChange) OnChange(this);
}

int TRasterImage::FrameCount() const {
  // A still image counts as one frame and an empty one as none, so on an empty image SetFrameIndex
  // refuses any index.
  return FPlayer ? int(FPlayer->Frames().frames.size()) : FSurface ? 1 : 0;
}

int TRasterImage::FrameDelay(int Index) const {
  if (!FPlayer || Index < 0 || Index >= FrameCount()) return 0;
  return FPlayer->Frames().frames[std::size_t(Index)].delay;
}

// The table belongs to the player, so the pointer is valid only until the next load or assignment
// clears it. Still images give null.
const gfx::Animation* TRasterImage::FrameTable() const { return FPlayer ? &FPlayer->Frames() : nullptr; }

void TRasterImage::Draw(TCanvas* ACanvas, const TRect& Rect) { DrawSurface(ACanvas, Surface(), Rect, FScaled.get()); }

// ---- TIcon ----

TIcon::TIcon() = default;

TIcon::~TIcon() {
  if (FHandle) DestroyIcon(FHandle);
  if (FImage) cairo_surface_destroy(FImage);
}

// Takes ownership of image and destroys the previous surface, so the current FImage must not be
// passed in again. The icon handle is dropped because it shows the old picture; GetHandle builds a
// new one on demand. A null image empties the icon but leaves the width and height as they were.
void TIcon::SetImage(cairo_surface_t* image) {
  if (FHandle) DestroyIcon(FHandle);
  FHandle = nullptr;
  if (FImage) cairo_surface_destroy(FImage);
  FImage = image;
  if (image) {
    FWidth = cairo_image_surface_get_width(image);
    FHeight = cairo_image_surface_get_height(image);
  }
  Changed(this);
}

HICON TIcon::GetHandle() {
  if (!FHandle && FImage) {
    HBITMAP color = CreateBitmapFromSurface(FImage);
    ICONINFO ii{TRUE, 0, 0, nullptr, color};
    FHandle = CreateIconIndirect(&ii);
    // CreateIconIndirect makes its own copy of the bitmap, so the temporary one is deleted here.
    DeleteObject(color);
  }
  return FHandle;
}

void TIcon::SetHandle(HICON Value) {
  ICONINFO ii{};
  if (!Value || !GetIconInfo(Value, &ii)) {
    SetImage(nullptr);
    return;
  }
  cairo_surface_t* color = GetBitmapSurface(ii.hbmColor);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(color),
                                                    cairo_image_surface_get_height(color));
  cairo_t* cr = cairo_create(img);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, color, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // GetIconInfo creates both bitmaps for the caller, who has to delete them.
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  SetImage(img);
  // Must follow SetImage, which destroys the old handle and clears FHandle. From here on the icon
  // owns Value.
  FHandle = Value;
}

// The caller becomes the owner of the handle. The image stays, so the next GetHandle creates a
// fresh one.
HICON TIcon::ReleaseHandle() {
  HICON h = GetHandle();
  FHandle = nullptr;
  return h;
}

void TIcon::SetWidth(int Value) {
  // A size can be set only while there is no image; SetImage later replaces it with the image's
  // own.
  if (FImage) throw EInvalidGraphicOperation("Cannot change the size of an icon");
  FWidth = Value;
}

void TIcon::SetHeight(int Value) {
  if (FImage) throw EInvalidGraphicOperation("Cannot change the size of an icon");
  FHeight = Value;
}

void TIcon::Assign(const TPersistent* Source) {
  if (auto* i = dynamic_cast<const TIcon*>(Source)) {
    if (i == this) return;
    if (!i->FImage) {
      SetImage(nullptr);
      return;
    }
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, i->FWidth, i->FHeight);
    cairo_t* cr = cairo_create(img);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, i->FImage, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    SetImage(img);
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(Source)) {
    AssignFromBitmap(const_cast<TBitmap*>(b));
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::AssignFromBitmap(TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty()) {
    SetImage(nullptr);
    return;
  }
  cairo_surface_t* src = GetBitmapSurface(Bitmap->Handle());
  std::vector<std::uint32_t> px = gfx::SurfaceToArgb(src);
  std::uint32_t key = ColorToRGB(Bitmap->GetTransparentColor());
  // Turns a COLORREF, which is 0x00BBGGRR, into an opaque 0xAARRGGBB pixel: RGB(255, 128, 0) is
  // 0x000080FF and becomes 0xFFFF8000.
  key = 0xFF000000u | ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
  gfx::DecodedImage img;
  img.width = Bitmap->Width();
  img.height = Bitmap->Height();
  // Pixels matching the key become fully transparent when the bitmap is marked transparent. The
  // key has alpha 0xFF, so partly transparent pixels never match.
  for (auto& c : px)
    if (Bitmap->Transparent() && c == key) c = 0;
  img.pixels = std::move(px);
  SetImage(gfx::FrameToSurface(img));
}

void TIcon::LoadFromStream(TStream* Stream) {
  std::vector<unsigned char> data = ReadRest(Stream);
  gfx::DecodedImage img;
  std::string error;
  if (!gfx::DecodeImage(data.data(), data.size(), img, error)) throw EInvalidGraphic("Icon image is not valid");
  // The new surface is ready before SetImage replaces the old one, so each failure up to here
  // leaves the icon unchanged.
  cairo_surface_t* s = gfx::FrameToSurface(img);
  if (!s) throw EInvalidGraphic("Icon image is not valid");
  SetImage(s);
}

// Writes an ICO file with one image: a 6-byte header, a 16-byte directory entry, a 40-byte DIB
// header, the 32-bit pixels and a 1-bit mask. Without an image nothing is written.
void TIcon::SaveToStream(TStream* Stream) {
  if (!Stream || !FImage) return;
  int w = FWidth, h = FHeight;
  std::vector<std::uint32_t> px = gfx::SurfaceToArgb(FImage);
  // Mask rows are padded to 32 bits: a width of 16 takes 4 bytes, a width of 48 takes 8. A 32x32
  // icon thus has an imageSize of 40 + 4096 + 128 = 4264.
  size_t maskRow = ((size_t(w) + 31) / 32) * 4;
  size_t imageSize = 40 + size_t(w) * h * 4 + maskRow * h;
  std::vector<unsigned char> out(6 + 16 + imageSize, 0);
  auto put16 = [&](size_t at, unsigned v) { out[at] = v & 0xFF; out[at + 1] = (v >> 8) & 0xFF; };
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
  };
  put16(2, 1);
  put16(4, 1);
  // The directory has one byte for each dimension, and 0 in it stands for 256.
  out[6] = w >= 256 ? 0 : w;
  out[7] = h >= 256 ? 0 : h;
  put16(10, 1);
  put16(12, 32);
  put32(14, std::uint32_t(imageSize));
  // The image data starts right after the header and the single directory entry, at 6 + 16.
  put32(18, 22);
  size_t b = 22;
  put32(b, 40);
  put32(b + 4, std::uint32_t(w));
  // In an icon the DIB height counts the colour rows and the mask rows together, so 32 is written
  // as 64.
  put32(b + 8, std::uint32_t(h * 2));
  put16(b + 12, 1);
  put16(b + 14, 32);
  put32(b + 20, std::uint32_t(imageSize - 40));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = px[size_t(y) * w + x];
      // DIB rows run from bottom to top, so picture row 0 goes to row h - 1; the mask below uses
      // the same order.
      put32(b + 40 + (size_t(h - 1 - y) * w + x) * 4, c);
      if ((c >> 24) == 0) {
        size_t m = b + 40 + size_t(w) * h * 4 + maskRow * (h - 1 - y) + x / 8;
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1 of the
        // row. Only fully transparent pixels are masked out.
        out[m] |= 0x80 >> (x % 8);
      }
    }
  Stream->WriteBuffer(out.data(), int(out.size()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) { DrawSurface(ACanvas, FImage, Rect); }

// ---- TPicture ----

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

// Takes ownership of g, deletes the previous graphic and replaces any OnChange handler g had, so
// that changes to the graphic are reported as changes to the picture. A null g empties the
// picture.
void TPicture::Adopt(TGraphic* g) {
  FGraphic.reset(g);
  if (g) g->OnChange = [this](TObject* s) { Changed(s); };
  Changed(this);
}

// Stores a copy, so the caller keeps Value. Passing the graphic the picture already holds does
// nothing.
void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Adopt(nullptr);
    return;
  }
  if (Value == FGraphic.get()) return;
  // A copy of the same class: find the factory by class through the registry, else by kind.
  TGraphic* copy = nullptr;
  // The known kinds are tested first, and the registry is asked only about other classes. A class
  // derived from TBitmap is therefore copied as a plain TBitmap. TRasterImage has to stay last in
  // the chain, because its dynamic_cast also matches anything derived from it.
  if (dynamic_cast<TBitmap*>(Value)) copy = new TBitmap;
  else if (dynamic_cast<TIcon*>(Value)) copy = new TIcon;
  else if (dynamic_cast<TGIFImage*>(Value)) copy = new TGIFImage;
  else if (dynamic_cast<TJPEGImage*>(Value)) copy = new TJPEGImage;
  else if (dynamic_cast<TPngImage*>(Value)) copy = new TPngImage;
  else if (dynamic_cast<TRasterImage*>(Value)) copy = new TRasterImage;
  else {
    for (const FileFormat& f : Formats())
      if (f.cls == Value->ClassType()) {
        copy = f.factory();
        break;
      }
  }
  if (!copy) throw EInvalidGraphic("Cannot assign a %s to a picture", {Value->ClassName()});
  // If Assign throws, the guard frees the copy and the picture still has its old graphic.
  std::unique_ptr<TGraphic> guard(copy);
  copy->Assign(Value);
  Adopt(guard.release());
}

// Reading this can change the picture: a graphic of another kind is converted to a TBitmap that
// takes its place, and Changed fires. If the conversion throws, the exception is swallowed and the
// picture holds whatever the new bitmap contains by then.
TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) {
    auto* b = new TBitmap;
    if (FGraphic) {
      try {
        b->Assign(FGraphic.get());
      } catch (...) {
      }
    }
    Adopt(b);
  }
  return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
  // Unlike Bitmap, this converts nothing: a graphic of another kind is discarded for an empty
  // icon.
  if (!dynamic_cast<TIcon*>(FGraphic.get())) Adopt(new TIcon);
  return static_cast<TIcon*>(FGraphic.get());
}

void TPicture::LoadFromFile(std::string_view FileName) {
  // The class is chosen by the file's extension alone; LoadFromStream, which has no name to go by,
  // looks at the content instead.
  AnsiString ext = ExtensionOf(FileName);
  TGraphicFactory f = FindGraphicFactory(ext);
  if (!f) throw EInvalidGraphic("Unknown picture file extension (.%s)", {ext});
  std::unique_ptr<TGraphic> g(f());
  g->LoadFromFile(FileName);
  Adopt(g.release());
}

void TPicture::SaveToFile(std::string_view FileName) {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromStream(TStream* Stream) {
  std::vector<unsigned char> data = ReadRest(Stream);
  std::unique_ptr<TGraphic> g;
  switch (gfx::SniffImageFormat(data.data(), data.size())) {
    case gfx::ImageFormat::Bmp: g.reset(new TBitmap); break;
    case gfx::ImageFormat::Ico: g.reset(new TIcon); break;
    case gfx::ImageFormat::Png: g.reset(new TPngImage); break;
    case gfx::ImageFormat::Jpeg: g.reset(new TJPEGImage); break;
    case gfx::ImageFormat::Gif: g.reset(new TGIFImage); break;
    default: throw EInvalidGraphic("Unknown picture format");
  }
  // ReadRest has used up the caller's stream, so the bytes are replayed to the graphic from
  // memory.
  TMemoryStream ms;
  if (!data.empty()) ms.WriteBuffer(data.data(), int(data.size()));
  ms.SetPosition(0);
  g->LoadFromStream(&ms);
  Adopt(g.release());
}

namespace {
// The graphic classes a picture's "Data" may name.
TGraphicFactory FactoryOfClass(std::string_view name) {
  // These are found even after their formats have been unregistered, and the table includes
  // TRasterImage, which has no entry among the built-in formats.
  static const std::pair<TClass, TGraphicFactory> builtIn[] = {
      {TBitmap::StaticClass(), &NewGraphic<TBitmap>},         {TIcon::StaticClass(), &NewGraphic<TIcon>},
      {TPngImage::StaticClass(), &NewGraphic<TPngImage>},     {TJPEGImage::StaticClass(), &NewGraphic<TJPEGImage>},
      {TGIFImage::StaticClass(), &NewGraphic<TGIFImage>},     {TRasterImage::StaticClass(), &NewGraphic<TRasterImage>},
  };
  for (const auto& [cls, factory] : builtIn)
    if (SameText(name, cls->Name)) return factory;
  for (const FileFormat& f : Formats())
    if (f.cls && SameText(name, f.cls->Name)) return f.factory;
  return nullptr;
}
}  // namespace

void TPicture::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); },
      FGraphic && !FGraphic->Empty());
}

// Expects one length byte, that many characters of class name, and then the graphic's own data.
// Names are matched without regard to case.
void TPicture::ReadData(TStream* Stream) {
  unsigned char len = 0;
  if (!Stream || Stream->Read(&len, 1) != 1) throw EReadError("Picture data is truncated");
  AnsiString name(len, '\0');
  if (len && Stream->Read(name.data(), len) != len) throw EReadError("Picture data is truncated");
  // An empty name stands for a picture without a graphic, so nothing may follow it.
  if (len == 0) {
    if (Stream->Position() < Stream->Size()) throw EReadError("Picture data names no graphic class");
    Adopt(nullptr);
    return;
  }
  TGraphicFactory factory = FactoryOfClass(name);
  if (!factory) throw EReadError("Picture data names an unknown graphic class %s", {name});
  std::unique_ptr<TGraphic> g(factory());
  g->ReadData(Stream);  // raises EReadError; the picture keeps its graphic until this succeeds
  Adopt(g.release());
}

void TPicture::WriteData(TStream* Stream) {
  if (!FGraphic) return;
  AnsiString name = FGraphic->ClassName();
  // The name's length is stored in a single byte, which limits it to 255 characters; the check
  // comes before anything is written.
  if (name.size() > 255) throw EWriteError("Graphic class name too long: %s", {name});
  auto len = static_cast<unsigned char>(name.size());
  Stream->WriteBuffer(&len, 1);
  Stream->WriteBuffer(name.data(), len);
  FGraphic->WriteData(Stream);
}

void TPicture::Assign(const TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
    return;
  }
  if (auto* p = dynamic_cast<const TPicture*>(Source)) {
    // SetGraphic copies the other picture's graphic, so the two share nothing. Assigning a picture
    // to itself passes its own graphic, which SetGraphic ignores.
    SetGraphic(p->FGraphic.get());
    return;
  }
  if (auto* g = dynamic_cast<const TGraphic*>(Source)) {
    SetGraphic(const_cast<TGraphic*>(g));
    return;
  }
  TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest) const {
  // The target graphic pulls the held one in through its own Assign, which does any conversion. An
  // empty picture or another kind of target is left to the base class.
  if (auto* g = dynamic_cast<TGraphic*>(Dest); g && FGraphic) {
    g->Assign(FGraphic.get());
    return;
  }
  TPersistent::AssignTo(Dest);
}

RK4T_PUBLISHED(TGraphicsObject)
RK4T_PUBLISHED(TFont)
RK4T_PUBLISHED(TPen)
RK4T_PUBLISHED(TBrush)
RK4T_PUBLISHED(TCanvas)
RK4T_PUBLISHED(TGraphic)
RK4T_PUBLISHED(TBitmap)
RK4T_PUBLISHED(TRasterImage)
RK4T_PUBLISHED(TPngImage)
RK4T_PUBLISHED(TJPEGImage)
RK4T_PUBLISHED(TGIFImage)
RK4T_PUBLISHED(TIcon)
RK4T_PUBLISHED(TPicture)
RK4T_PUBLISHED(TCustomImageList)
RK4T_PUBLISHED(TImageList)

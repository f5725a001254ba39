// TIFF decoding through libtiff's RGBA reader, from memory, with libtiff's messages kept off the
// terminal and its allocations bounded.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

namespace gfx {
namespace {

// One allocation libtiff may make for a strip, a tile or a table: a damaged header can ask for
// gigabytes; a genuine page within the pixel limits never needs this much at once.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(256) << 20;
// Rows of a page read, by a reader of their own, before its raster is made.
constexpr std::uint32_t kTiffFirstRows = 16;

// Entries of the first directory: libtiff registers every tag it does not know one at a time,
// sorting all it knows each time, so a directory of thousands of unknown tags costs seconds. A
// genuine page has a few dozen; more than this is refused before libtiff reads them.
constexpr std::uint64_t kMaxTiffEntries = 512;

// The entries of the first directory, classic or BigTIFF, in either byte order; 0 when the header
// or the count lies outside the data (libtiff then says what is wrong).
std::uint64_t FirstDirectoryEntries(const unsigned char* p, std::size_t n) {
  if (n < 8) return 0;
  const bool little = p[0] == 'I';
  auto read = [&](std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t(p[at + std::size_t(little ? i : bytes - 1 - i)]) << (8 * i);
    return v;
  };
  const bool big = read(2, 2) == 43;
  if (big && n < 16) return 0;
  const std::uint64_t at = big ? read(8, 8) : read(4, 4);
  const int width = big ? 8 : 2;
  if (at > n || n - at < std::uint64_t(width)) return 0;
  return read(std::size_t(at), width);
}

// Raw bytes of a page a compressed byte can stand for, at the best ratio of each coding, doubled
// for subsampled colour: a page whose strips cannot hold its declared size is refused before its
// raster is allocated. Fax and the other codings get one generous figure (a blank fax row
// costs a bit).
std::uint64_t MaxRawBytesPerByte(std::uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return 2;
    case COMPRESSION_PACKBITS: return 2 * 64;
    case COMPRESSION_LZW: return 2 * 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 2 * 1032;
    default: return 65536;
  }
}

// Every strip (or tile) inside the file, and all of them together able to hold the page: JPEG
// strips as a JPEG file of their bytes could, the other codings at their best ratio.
bool StripsCanHoldPage(TIFF* tif, const unsigned char* data, std::uint64_t fileSize, std::uint32_t w, std::uint32_t h,
                       std::string& error) {
  std::uint16_t compression = COMPRESSION_NONE, bps = 1, spp = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  const std::uint32_t strips = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  std::uint64_t held = 0;
  bool arithmetic = false;
  for (std::uint32_t s = 0; s < strips; ++s) {
    const std::uint64_t offset = TIFFGetStrileOffset(tif, s), count = TIFFGetStrileByteCount(tif, s);
    if (count > fileSize || offset > fileSize - count) {
      error = "TIFF image data truncated";
      return false;
    }
    held += count;
    JpegFrameHeader frame;
    if (compression == COMPRESSION_JPEG && s == 0 && ReadJpegFrameHeader(data + offset, std::size_t(count), frame)) {
      // A process libjpeg does not decode fails only after the page's raster is made.
      if (!frame.decodable) {
        error = "unsupported TIFF JPEG process";
        return false;
      }
      arithmetic = frame.arithmetic;
    }
  }
  if (compression == COMPRESSION_JPEG) {
    if (std::uint64_t(w) * h > JpegMaxPixelsPerByte(arithmetic) * held) {
      error = "TIFF JPEG data too short for its size";
      return false;
    }
    return true;
  }
  // Both factors are bounded (pixels by the size limits, bits by two 16-bit fields): no overflow.
  const std::uint64_t raw = std::uint64_t(w) * h * bps * spp / 8;
  if (raw > MaxRawBytesPerByte(compression) * held) {
    error = "TIFF image data too short for its size";
    return false;
  }
  return true;
}

struct TiffMemoryFile {
  const unsigned char* data;
  toff_t size;
  toff_t pos = 0;
  std::string firstError;
  std::string damage;  // libjpeg's warning that a JPEG strip's data ran out or is damaged
};

tmsize_t TiffReadProc(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<TiffMemoryFile*>(h);
  if (n <= 0 || f->pos >= f->size) return 0;
  toff_t k = std::min<toff_t>(toff_t(n), f->size - f->pos);
  std::memcpy(buf, f->data + f->pos, size_t(k));
  f->pos += k;
  return tmsize_t(k);
}

tmsize_t TiffWriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t TiffSeekProc(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<TiffMemoryFile*>(h);
  toff_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
  // Offsets come from the file: a sum past the range of toff_t is a damaged file, not a position.
  if (off > ~toff_t(0) - base) return toff_t(-1);
  f->pos = base + off;  // past the end is allowed; reads there give nothing
  return f->pos;
}

int TiffCloseProc(thandle_t) { return 0; }
toff_t TiffSizeProc(thandle_t h) { return static_cast<TiffMemoryFile*>(h)->size; }
// The caller's bytes stand for a mapped file. libtiff reads a mapped file only within its size and
// never writes to it (it maps files read-only itself); unmapped, it refuses uncompressed tiles of
// fewer than 1024 bytes, whose read buffer it rounds up and then finds of the wrong size.
int TiffMapProc(thandle_t h, void** base, toff_t* size) {
  auto* f = static_cast<TiffMemoryFile*>(h);
  *base = const_cast<unsigned char*>(f->data);
  *size = f->size;
  return 1;
}
void TiffUnmapProc(thandle_t, void*, toff_t) {}

int OnTiffError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* f = static_cast<TiffMemoryFile*>(user);
  if (f->firstError.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, fmt, ap);
    f->firstError = std::string(module ? module : "TIFF") + ": " + text;
  }
  return 1;
}

// libjpeg only warns where a strip's coded data ran out or is damaged, and goes on with grey in
// place of the rest (libtiff passes its warnings on as its own): those refuse the page, as they
// refuse a JPEG file.
int OnTiffWarning(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
  auto* f = static_cast<TiffMemoryFile*>(user);
  char text[256];
  std::vsnprintf(text, sizeof text, fmt, ap);
  if (f->damage.empty() && JpegWarningIsDamage(text)) f->damage = text;
  return 1;
}

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFreer {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// One libtiff reader of the bytes. Each read of a page has its own: a codec that cannot go back
// (old-style JPEG) garbles a page read a second time on the same reader.
struct TiffReader {
  TiffMemoryFile file;
  std::unique_ptr<TIFFOpenOptions, OptionsFreer> options;
  std::unique_ptr<TIFF, TiffCloser> tif;

  TiffReader(const void* data, std::size_t size) : file{static_cast<const unsigned char*>(data), toff_t(size), 0, {}, {}} {}
  TiffReader(const TiffReader&) = delete;
  TiffReader& operator=(const TiffReader&) = delete;

  // False with the reason in `error`.
  bool Open(std::string& error) {
    options.reset(TIFFOpenOptionsAlloc());
    if (!options) {
      error = "out of memory";
      return false;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &OnTiffError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &OnTiffWarning, &file);
    // "O": where each strip or tile lies is read as it is wanted, so a page refused for its size
    // has not made tables for the million tiles its header declares.
    tif.reset(TIFFClientOpenExt("image", "rO", &file, TiffReadProc, TiffWriteProc, TiffSeekProc, TiffCloseProc,
                                TiffSizeProc, TiffMapProc, TiffUnmapProc, options.get()));
    if (!tif) return Fail("not a readable TIFF", error);
    return true;
  }
  bool Fail(const char* what, std::string& error) const {
    error = file.firstError.empty() ? what : file.firstError;
    return false;
  }
  // libjpeg's warnings that its data ran out or broke, which libtiff lets pass.
  bool JpegDamaged(std::string& error) const {
    if (file.damage.empty()) return false;
    error = "damaged TIFF JPEG data: " + file.damage;
    return true;
  }
};

// The RGBA reader begun on the page, its rows asked for as stored (turned upright by the caller).
// libtiff multiplies an unassociated alpha into the colours, which no division undoes exactly:
// such a page is read as if its alpha were associated, so that its samples come as stored;
// `premultiplied` says whether colours come premultiplied.
bool BeginPage(TIFF* tif, TIFFRGBAImage& img, std::uint16_t orientation, bool& premultiplied, std::string& error) {
  premultiplied = true;
  std::uint16_t extraCount = 0;
  std::uint16_t* extra = nullptr;
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra) {
    if (extra[0] == EXTRASAMPLE_UNASSALPHA) {
      std::vector<std::uint16_t> associated(extra, extra + extraCount);
      associated[0] = EXTRASAMPLE_ASSOCALPHA;
      TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, extraCount, associated.data());
      premultiplied = false;
    }
  }
  char why[1024] = "";
  if (!TIFFRGBAImageBegin(&img, tif, 1, why)) {
    error = std::string("unsupported TIFF page: ") + why;
    return false;
  }
  // Asked for the file's own orientation, the reader turns nothing (it only flips, so a transposed
  // page would keep its stored width and height).
  img.req_orientation = orientation;
  return true;
}

// The stored w x h rows turned upright. Orientations 5 to 8 store the picture's columns as rows,
// so the upright picture is h wide and w high.
std::vector<std::uint32_t> Upright(const std::vector<std::uint32_t>& stored, std::uint32_t w, std::uint32_t h,
                                   std::uint16_t orientation) {
  const bool transposed = orientation >= ORIENTATION_LEFTTOP;
  const std::uint32_t uw = transposed ? h : w, uh = transposed ? w : h;
  // Whether the stored row (column, when transposed) runs against the upright x, and likewise y.
  const bool mirrorX = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
                       orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
  const bool mirrorY = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
                       orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
  std::vector<std::uint32_t> out(stored.size());
  for (std::uint32_t y = 0; y < uh; ++y)
    for (std::uint32_t x = 0; x < uw; ++x) {
      const std::uint32_t sx = mirrorX ? uw - 1 - x : x, sy = mirrorY ? uh - 1 - y : y;
      // Transposed, the upright x is the stored row and the upright y the stored column.
      const std::size_t at = transposed ? std::size_t(sx) * w + sy : std::size_t(sy) * w + sx;
      out[std::size_t(y) * uw + x] = stored[at];
    }
  return out;
}

}  // namespace

bool DecodeTiff(const void* data, std::size_t size, DecodedImage& out, std::string& error) {
  out = DecodedImage();
  if (FirstDirectoryEntries(static_cast<const unsigned char*>(data), size) > kMaxTiffEntries) {
    error = "TIFF directory of too many entries";
    return false;
  }
  TiffReader first(data, size);
  if (!first.Open(error)) return false;
  TIFF* tif = first.tif.get();
  std::uint32_t w = 0, h = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) || w == 0 || h == 0)
    return first.Fail("TIFF page without a size", error);
  if (w > std::uint32_t(kMaxImageSide) || h > std::uint32_t(kMaxImageSide) || std::size_t(w) * h > MaxImagePixels()) {
    error = "TIFF image too large";
    return false;
  }
  // A coding libtiff does not have fails only when its first strip is read, after the page's raster
  // and a buffer of the strip are made (and cleared): refused first.
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  if (!TIFFIsCODECConfigured(compression)) {
    error = "unsupported TIFF compression " + std::to_string(compression);
    return false;
  }
  if (!StripsCanHoldPage(tif, first.file.data, first.file.size, w, h, error)) return false;
  char why[1024] = "";
  if (!TIFFRGBAImageOK(tif, why)) {
    error = std::string("unsupported TIFF page: ") + why;
    return false;
  }
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT) orientation = ORIENTATION_TOPLEFT;
  const std::size_t count = std::size_t(w) * h;
  std::unique_ptr<std::uint32_t[]> read;
  bool premultiplied = true;
  {
    // The first rows before the page's raster, as a JPEG file's: data damaged at once costs nothing
    // of the size its header declares. A page no taller is read whole here.
    const std::uint32_t rows = std::min<std::uint32_t>(h, kTiffFirstRows);
    TIFFRGBAImage img{};
    if (!BeginPage(tif, img, orientation, premultiplied, error)) return false;
    std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> ending(&img, TIFFRGBAImageEnd);
    // Not filled first: the reader writes every pixel of the rows it reads.
    read.reset(new std::uint32_t[std::size_t(w) * rows]);
    if (!TIFFRGBAImageGet(&img, read.get(), w, rows)) return first.Fail("damaged TIFF image data", error);
    if (first.JpegDamaged(error)) return false;
    CountPixels(std::size_t(w) * rows);
  }
  if (h > kTiffFirstRows) {
    // The whole page in one pass of a reader of its own, the first rows included.
    first.tif.reset();
    TiffReader whole(data, size);
    if (!whole.Open(error)) return false;
    TIFFRGBAImage img{};
    if (!BeginPage(whole.tif.get(), img, orientation, premultiplied, error)) return false;
    std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> ending(&img, TIFFRGBAImageEnd);
    read.reset();
    read.reset(new std::uint32_t[count]);
    if (!TIFFRGBAImageGet(&img, read.get(), w, h)) return whole.Fail("damaged TIFF image data", error);
    if (whole.JpegDamaged(error)) return false;
    CountPixels(count);
  }
  bool alpha = false;
  std::vector<std::uint32_t> raster;
  raster.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t px = read[i];
    std::uint32_t r = TIFFGetR(px), g = TIFFGetG(px), b = TIFFGetB(px), a = TIFFGetA(px);
    if (a != 255) {
      alpha = true;
      if (a == 0) {
        raster.push_back(0);
        continue;
      }
      if (premultiplied) {
        auto un = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
        r = un(r);
        g = un(g);
        b = un(b);
      }
    }
    raster.push_back((a << 24) | (r << 16) | (g << 8) | b);
  }
  read.reset();
  if (orientation != ORIENTATION_TOPLEFT) {
    raster = Upright(raster, w, h, orientation);
    if (orientation >= ORIENTATION_LEFTTOP) std::swap(w, h);
  }
  out.width = int(w);
  out.height = int(h);
  out.format = ImageFormat::Tiff;
  out.hasAlpha = alpha;
  out.pixels = std::move(raster);
  return true;
}

}  // namespace gfx

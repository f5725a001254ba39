#pragma once
// Image decoding (BMP, PNG, JPEG, GIF with its frames, ICO, TIFF) and PNG/BMP encoding. JPEG is
// decoded by libjpeg-turbo, PNG (and an icon's PNG entries) by libpng, TIFF by libtiff, BMP by the
// single-header image library's BMP reader; GIF, ICO and run-length BMP by our own code.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

enum class ImageFormat { Unknown, Bmp, Png, Jpeg, Gif, Ico, Tiff };

// The format by the file's first bytes.
ImageFormat SniffImageFormat(const void* data, std::size_t size);
const char* ImageFormatName(ImageFormat f);

struct DecodedImage {
  int width = 0, height = 0;
  ImageFormat format = ImageFormat::Unknown;
  bool hasAlpha = false;
  // One entry per frame (a GIF may have several): width*height pixels 0xAARRGGBB, not premultiplied.
  std::vector<std::vector<std::uint32_t>> frames;
  std::vector<int> delays;  // milliseconds per frame
};

// Limits of a decoded image of any format, GIF's logical screen included: more is refused rather
// than risked (a few bytes of a file can ask for gigabytes).
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::size_t kMaxImagePixels = std::size_t(1) << 25;  // 128 MB of 32-bit pixels

// Decodes the image; false with a reason in `error` for data that is not a readable image.
// Images over kMaxImageSide pixels on a side or kMaxImagePixels in all are refused, and so is any
// image whose data cannot hold the size its header declares, before anything of that size is
// allocated: an uncompressed BMP missing rows, a PNG, JPEG, GIF screen or TIFF page larger than its
// data could code at the best ratio of its compression, a run-length coded BMP (8-bit or 4-bit
// indices) of more than 1024 pixels a byte of its runs, a BMP of a compression or depth no decoder
// here takes, a JPEG whose scans walk more blocks than its size allows. A JPEG or TIFF cut short is refused (a
// JPEG of one scan that lacks only its end marker holds every block), and so is a PNG cut short in
// its image data (one that lacks only its end chunk holds every row); a
// GIF cut short gives the frames read so far, a run-length BMP the rows it coded. Pixels that a
// run-length BMP skips (by its end-of-row, move and end-of-picture codes) are transparent.
bool DecodeImage(const void* data, std::size_t size, DecodedImage& out, std::string& error);

// A JPEG: baseline or progressive, Huffman or arithmetic coded, greyscale, YCbCr, RGB, CMYK or YCCK
// (inks stored inverted, Adobe's convention, which encoders follow); one opaque frame. A file whose
// coded data ran out or is damaged is refused (the library alone would fill the rest with grey), and
// so is a file of several scans that ends before its end marker (whole scans may be missing);
// stray bytes between segments, whatever follows a single scan's last row (a missing end marker,
// a marker no decoder takes) and bytes after the end are not (an arithmetic-coded scan may leave out
// its trailing zeros: one whose data ends before its last row of blocks is taken as cut). A file
// of several scans may walk the picture's blocks once plus 64 times its size in bytes, and hold at
// most 500 scans: past that it is refused before any scan is decoded.
bool DecodeJpeg(const void* data, std::size_t size, DecodedImage& out, std::string& error);

// A PNG of any depth and colour type, palette and transparent colour applied, 16-bit samples
// rounded to 8 (taken as sRGB unless a gamma chunk says otherwise); one frame, not premultiplied.
// Image data cut short, damaged, inflating to fewer rows than declared or failing its checksum is
// refused; image data going on after the last row is not inflated; an ancillary chunk failing its
// checksum is dropped.
bool DecodePng(const void* data, std::size_t size, DecodedImage& out, std::string& error);

// A GIF's frames, each the logical screen as a viewer shows it after that frame: the screen starts
// transparent, transparent pixels leave what lies below, and the previous frame's disposal (2:
// its rectangle cleared, 3: the screen as before it) applies first. Frames reaching past the
// screen are clipped; damaged data gives the frames read so far.
bool DecodeGif(const void* data, std::size_t size, DecodedImage& out, std::string& error);

// A TIFF's first page, whatever kind of page libtiff reads as RGBA (bilevel, grey, palette, RGB,
// CMYK, YCbCr, with or without alpha, strips or tiles, any compression it knows), turned upright by
// its orientation tag (a page whose tag says its rows are the picture's columns comes out with its
// stored width and height swapped); one frame. A page that cannot be read whole is an error: a damaged file gives
// no picture rather than a partial one.
bool DecodeTiff(const void* data, std::size_t size, DecodedImage& out, std::string& error);

// An ARGB32 (premultiplied) surface of one frame; the caller owns it.
cairo_surface_t* FrameToSurface(const DecodedImage& img, int frame = 0);
// Surface pixels back as 0xAARRGGBB, not premultiplied.
std::vector<std::uint32_t> SurfaceToArgb(cairo_surface_t* surface);

bool EncodePng(cairo_surface_t* surface, std::vector<unsigned char>& out);
// 24-bit (or 32-bit with alpha) bottom-up BMP file.
std::vector<unsigned char> EncodeBmp(cairo_surface_t* surface, bool alpha);

}  // namespace gfx

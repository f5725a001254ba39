#pragma once
// Image decoding (BMP, PNG, JPEG, GIF with its frames, ICO, TIFF) and PNG/BMP encoding. JPEG is
// decoded by libjpeg-turbo, PNG (and an icon's PNG entries) by libpng, TIFF by libtiff; BMP, GIF and
// ICO by our own code.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

enum class ImageFormat { Unknown, Bmp, Png, Jpeg, Gif, Ico, Tiff };

// The format by the file's first bytes.
ImageFormat SniffImageFormat(const void* data, std::size_t size);
const char* ImageFormatName(ImageFormat f);

// A frame of an animation (a GIF's): the rectangle of the picture it changes, clipped to the
// picture, how long it shows and what becomes of its rectangle before the next frame is drawn (2:
// cleared, 3: as it was before this frame; a first frame's 3 is taken as 2 where it has a
// transparent colour, as 1 otherwise); where it is coded in the file follows.
struct ImageFrame {
  int x = 0, y = 0, width = 0, height = 0;
  int delay = 0;  // milliseconds
  int disposal = 0;
  // Its image as coded: the descriptor's rectangle (reaching past the screen, maybe), the disposal
  // its control extension gives (0 without one), the colour table (`colours` entries at file
  // offset `palette`; none at all: every index is black), the transparent index (-1: none), the
  // LZW code size and the offset of its data sub-blocks.
  int codedX = 0, codedY = 0, codedWidth = 0, codedHeight = 0;
  int codedDisposal = 0;
  bool interlaced = false;
  int transparent = -1;
  std::size_t palette = 0;
  int colours = 0;
  int codeSize = 0;
  std::size_t data = 0;
};

// The frames of a GIF as coded, in the order of the file: its one frame table. Those of an
// animation are decoded one at a time as they are shown (FramePlayer), from the file kept here: a
// picture holds one screen however many frames it has. Unchanged once decoded, shared by the
// copies of a picture. Its pixels are opaque or wholly transparent (0), the same premultiplied or
// not.
struct Animation {
  int width = 0, height = 0;
  std::vector<ImageFrame> frames;
  std::shared_ptr<const std::vector<unsigned char>> bytes;  // the file; null for a single frame
  // Decodes frame `frame` over `screen` (rows `stride` pixels apart): its transparent pixels, and
  // those its data do not reach, leave what lies below.
  void Draw(int frame, std::uint32_t* screen, std::size_t stride) const;
};

// An animation shown frame after frame on one screen that the caller keeps (rows `stride` pixels
// apart): a later frame is drawn over the screen as the last left it, after that frame's disposal,
// so that a step costs about one frame. As frames are composed, the screen as frame k finds it is
// kept for every k a multiple of KeptEvery(): a step back or a jump starts from the nearest kept
// screen at or before its frame, so once the animation has been played that far it composes at
// most KeptEvery() frames (an earlier frame with none kept is composed again from the first). The
// screens kept cost at most the file's size plus kKeptSlack bytes: an animation whose screens are
// too large for 64 frames apart keeps them further apart, evenly, or none. Copies of a player share
// the screens kept; what else it keeps is what the next step needs: the rectangle a frame
// restoring the previous covered.
class FramePlayer {
 public:
  static constexpr int kKeepEvery = 64;
  static constexpr std::size_t kKeptSlack = std::size_t(8) << 20;
  // `shown`: the frame the screen holds already (the first, as the decoder composed it), or -1.
  FramePlayer(std::shared_ptr<const Animation> animation, int shown);
  const Animation& Frames() const { return *animation_; }
  // `frame` must exist.
  void Show(int frame, std::uint32_t* screen, std::size_t stride);
  // Frames between two screens kept, 0 when none are; the bytes of those kept so far.
  int KeptEvery() const;
  std::size_t KeptBytes() const;

 private:
  struct Kept;
  // Frame `frame`'s disposal applied to the screen.
  void Dispose(int frame, std::uint32_t* screen, std::size_t stride);
  std::shared_ptr<const Animation> animation_;
  int shown_;
  std::vector<std::uint32_t> saved_;  // the rectangle of the frame shown as it was before it
  std::shared_ptr<Kept> kept_;
};

struct DecodedImage {
  int width = 0, height = 0;
  ImageFormat format = ImageFormat::Unknown;
  bool hasAlpha = false;
  // What a viewer shows first: width*height pixels 0xAARRGGBB, not premultiplied (a GIF's first
  // frame composed on its screen).
  std::vector<std::uint32_t> pixels;
  // A GIF: its frame table (those after the first decoded when shown). Other pictures show
  // `pixels` alone.
  std::shared_ptr<const Animation> animation;

  int FrameCount() const { return animation ? int(animation->frames.size()) : pixels.empty() ? 0 : 1; }
  int Delay(int frame) const;  // milliseconds, 0 for a picture of one frame
  // The picture as shown at `frame` (from 0), composed from the first frame. Empty for a frame
  // that does not exist.
  std::vector<std::uint32_t> Composed(int frame) const;
};

// Limits of a decoded image of any format, GIF's logical screen included: more is refused rather
// than risked (a few bytes of a file can ask for gigabytes).
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::size_t kMaxImagePixels = std::size_t(1) << 25;  // 128 MB of 32-bit pixels
// The pixels an image may have in all: kMaxImagePixels unless lowered (the fuzz targets lower it,
// so that their time goes to the decoders' paths rather than to large pictures).
std::size_t& MaxImagePixels();

// Decodes the image; false with a reason in `error` for data that is not a readable image.
// Images over kMaxImageSide pixels on a side or MaxImagePixels() in all are refused, and so is any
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
// The same from bytes that an animation may keep to decode its frames from when they are shown (the
// overload above copies them for one).
bool DecodeImage(std::shared_ptr<const std::vector<unsigned char>> bytes, DecodedImage& out, std::string& error);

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

// A GIF: its first frame composed (`pixels`) and where each frame is coded (`animation`), the
// frames after the first decoded only when shown. The screen starts transparent, as browsers show
// it (the background colour is not painted), transparent pixels leave what lies below, and a
// frame's disposal applies before the next; a first frame restoring what was before it restores
// the empty screen where it has a transparent colour, and stays otherwise. Frames are clipped to
// the screen and decoded only as far as they reach on it: a frame wholly off the screen costs
// nothing. Bytes between blocks that start none (a second header, stray zeros) are passed over up
// to the next extension or image, as viewers do; the trailer ends the frames. Damaged data gives
// the frames read so far.
bool DecodeGif(const void* data, std::size_t size, DecodedImage& out, std::string& error);

// A BMP file: the core (OS/2 1.x) header, OS/2's second header, the Windows headers of 40 to 124
// bytes; 1, 4 and 8 bits through the colour table (which may hold fewer entries than the header
// counts: a missing entry is black), 16 and 32 bits through bit fields or the default ones, 24
// bits; uncompressed, in runs of 8-bit or 4-bit indices, or an embedded JPEG or PNG; bottom-up or
// top-down. An alpha channel of zeros throughout is taken as unset (opaque). Every field is checked
// before it is used: pixels that would start inside the header, a depth, coding or bit field that
// makes no sense, rows missing from the data are refused.
bool DecodeBmp(const void* data, std::size_t size, DecodedImage& out, std::string& error);

// A DIB without the file header, as metafiles carry it: the header, its masks and colour table in
// `info` (infoSize bytes, which bound the table), the pixel data in `bits`; decoded as DecodeBmp.
bool DecodeDib(const void* info, std::size_t infoSize, const void* bits, std::size_t bitsSize, DecodedImage& out,
               std::string& error);
// The bytes of a packed DIB (header, masks, colour table, then its bits in one run) before its
// bits; 0 for bytes that are no DIB header or too short for its table.
std::size_t PackedDibInfoSize(const void* data, std::size_t size);
// The bits a pixel of a DIB as its header says (the core header's field or the longer headers'),
// nothing checked; 0 for bytes too short to tell.
unsigned DibBitsPerPixel(const void* info, std::size_t infoSize);
// The pixels decoding a DIB would write, from its header (an embedded JPEG or PNG: from that
// file's own header), nothing decoded; 0 for a DIB that would be refused.
std::uint64_t DibDeclaredPixels(const void* info, std::size_t infoSize, const void* bits, std::size_t bitsSize);

// A TIFF's first page, whatever kind of page libtiff reads as RGBA (bilevel, grey, palette, RGB,
// CMYK, YCbCr, with or without alpha, strips or tiles of any size, any compression it knows, old-style
// JPEG too), read in one pass as libtiff's own tools read it (its first rows checked beforehand by a
// reader of their own, so that data damaged at once costs nothing of the page's size), turned upright by
// its orientation tag (a page whose tag says its rows are the picture's columns comes out with its
// stored width and height swapped); one frame. A page that cannot be read whole is an error: a damaged file gives
// no picture rather than a partial one. A first directory of more than 512 entries (a genuine page
// has a few dozen) is refused before libtiff reads it: thousands of tags it does not know cost it
// seconds.
bool DecodeTiff(const void* data, std::size_t size, DecodedImage& out, std::string& error);

// An ARGB32 (premultiplied) surface of the picture as shown at one frame; the caller owns it.
cairo_surface_t* FrameToSurface(const DecodedImage& img, int frame = 0);
// Surface pixels back as 0xAARRGGBB, not premultiplied.
std::vector<std::uint32_t> SurfaceToArgb(cairo_surface_t* surface);

bool EncodePng(cairo_surface_t* surface, std::vector<unsigned char>& out);
// 24-bit (or 32-bit with alpha) bottom-up BMP file.
std::vector<unsigned char> EncodeBmp(cairo_surface_t* surface, bool alpha);

}  // namespace gfx

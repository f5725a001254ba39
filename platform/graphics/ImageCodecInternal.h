#pragma once
// What the image decoders share and their callers do not see.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

struct DecodedImage;

// Little-endian fields of BMP, DIB and icon headers.
inline std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint16_t Le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// The rows a picture decoded row by row holds room for once row `row` (from 0) of its `height`
// rows of `width` pixels comes: several megabytes more at a time, filled at once (the memory is
// mapped in one go, not between the rows), so a picture refused in its first rows pays for little.
std::size_t GrownRows(std::size_t row, std::size_t width, std::size_t height);

// Pixels the decoders wrote on this thread so far into pictures that are shown: the rows of a
// picture as each is written (those of a picture refused after some of its rows too), a GIF's
// frames where they lie on its screen, a picture composed from its frames. The fuzz targets take
// it for the work an input has earned (fuzz/FuzzCost.cpp). One add a row.
inline constinit thread_local std::uint64_t tPixelsWritten = 0;
inline void CountPixels(std::uint64_t pixels) { tPixelsWritten += pixels; }
inline std::uint64_t PixelsWritten() { return tPixelsWritten; }

// The size a PNG or JPEG declares in its header, nothing decoded; false for other bytes.
bool DeclaredSize(const void* data, std::size_t size, int& width, int& height);

// A JPEG's frame header, found by walking its segments: its size and coding; false when none comes
// before the first scan.
struct JpegFrameHeader {
  int width = 0, height = 0;
  bool arithmetic = false;
  bool decodable = false;  // a process libjpeg decodes: sequential or progressive, not lossless
};
bool ReadJpegFrameHeader(const unsigned char* p, std::size_t n, JpegFrameHeader& out);
// The most pixels a byte of JPEG data can code, Huffman or arithmetic: a picture larger than its
// data could code so is refused before it is decoded (a JPEG file, a JPEG strip of a TIFF alike).
std::uint64_t JpegMaxPixelsPerByte(bool arithmetic);
// Whether a warning of libjpeg's (its text) says that the coded data ran out or is damaged: the
// decoder went on with grey or zeros in place of what is missing.
bool JpegWarningIsDamage(const char* text);

// DecodeGif of `bytes`, which an animation keeps (rather than a copy) to decode its frames from.
bool DecodeGifKeeping(std::shared_ptr<const std::vector<unsigned char>> bytes, DecodedImage& out, std::string& error);

// A bitmap inside an icon: a DIB whose height counts its rows twice (the colour rows, then a 1-bit
// AND mask whose set bits are transparent unless the bitmap's own alpha says what is).
bool DecodeIconDib(const void* data, std::size_t size, DecodedImage& out, std::string& error);

}  // namespace gfx

// JPEG decoding through libjpeg-turbo, from memory, the rows written straight into the picture's
// pixels as 0xAARRGGBB (its BGRA output on a little-endian machine).
//
// libjpeg reports errors by calling error_exit, which must not return: ours longjmps back to the
// setjmp of the function that called into the library. Those functions (JpegStart, JpegReadRows)
// hold only plain C state, so the jump skips no destructor; the decoder's state lives in the
// caller's frame and is destroyed there on every path.
#include <csetjmp>
#include <cstdio>
#include <cstring>

// clang-format off: jpeglib.h needs size_t and FILE declared first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "platform/graphics/ImageCodec.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BGRA bytes are 0xAARRGGBB only on little-endian machines");

namespace gfx {
namespace {

// Huffman-coded JPEG at its best: each 8x8 block of the largest component costs at least one bit
// (the DC code of a progressive first scan; two in a sequential scan).
constexpr std::uint64_t kJpegPixelsPerByte = 512;
// Scans of a progressive file: encoders write about ten. Each scan walks the whole picture, so a
// small file of thousands of empty scans would keep the decoder busy for minutes.
constexpr int kMaxJpegScans = 500;
// What libjpeg may allocate beyond the coefficients of a progressive picture: row buffers, tables.
constexpr std::size_t kJpegWorkingMemory = std::size_t(16) << 20;

struct JpegErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

struct JpegDecoder {
  jpeg_decompress_struct info;
  JpegErrors errors;
  jpeg_progress_mgr progress;
};

[[noreturn]] void JpegFail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// libjpeg goes on past data that ran out or is damaged, with zeros in place of what is missing, and
// only warns: those warnings refuse the picture. The others (stray bytes between segments, an odd
// progression, an unknown Adobe transform) leave a picture that viewers show, and are ignored.
void JpegWarn(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF: {
      // The file ended before its end marker. In a file of one scan that only matters when the
      // scan's data ran out, which the decoder tells apart (below); a file of several may lack
      // whole scans.
      const auto* d = reinterpret_cast<j_decompress_ptr>(info);
      if (info->is_decompressor && !d->progressive_mode && d->comps_in_scan == d->num_components) {
        ++info->err->num_warnings;
        return;
      }
      JpegFail(info);
    }
    case JWRN_HIT_MARKER:      // a scan's data ended before its last block
    case JWRN_HUFF_BAD_CODE:   // damaged coded data
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:     // a restart marker missing or out of order
      JpegFail(info);
    default:
      ++info->err->num_warnings;
  }
}

void JpegProgress(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMaxJpegScans) {
    std::snprintf(reinterpret_cast<JpegErrors*>(common->err)->message, JMSG_LENGTH_MAX,
                  "JPEG has more than %d scans", kMaxJpegScans);
    std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1);
  }
}

bool JpegRefuse(JpegDecoder& d, const char* why) {
  std::snprintf(d.errors.message, JMSG_LENGTH_MAX, "%s", why);
  return false;
}

// Reads the header, refuses a size over the limits or more than the data can code, and starts the
// decompression (which reads every scan of a progressive file). False with the reason in
// d.errors.message.
bool JpegStart(JpegDecoder& d, const unsigned char* p, std::size_t n) {
  d.info.err = jpeg_std_error(&d.errors.pub);
  d.errors.pub.error_exit = JpegFail;
  d.errors.pub.emit_message = JpegWarn;
  if (setjmp(d.errors.jump)) return false;
  jpeg_create_decompress(&d.info);
  d.progress.progress_monitor = JpegProgress;
  d.info.progress = &d.progress;
  jpeg_mem_src(&d.info, p, static_cast<unsigned long>(n));
  jpeg_read_header(&d.info, TRUE);
  const std::uint64_t w = d.info.image_width, h = d.info.image_height;
  if (w * h > kJpegPixelsPerByte * n) return JpegRefuse(d, "JPEG data too short for its size");
  if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) return JpegRefuse(d, "JPEG picture too large");
  // A progressive picture is held as coefficients, two bytes a sample of each component.
  d.info.mem->max_memory_to_use = long(w * h * std::uint64_t(d.info.num_components) * sizeof(JCOEF) + kJpegWorkingMemory);
  // libjpeg turns YCCK into CMYK but not into RGB: JpegCmykToArgb does that.
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&d.info);
  if (d.info.output_width != w || d.info.output_height != h || d.info.output_components != 4)
    return JpegRefuse(d, "unexpected JPEG output");
  return true;
}

// Decodes every row into `pixels`, width * height 32-bit pixels, and reads up to the end marker.
bool JpegReadRows(JpegDecoder& d, std::uint32_t* pixels) {
  if (setjmp(d.errors.jump)) return false;
  const JDIMENSION w = d.info.output_width, h = d.info.output_height;
  JSAMPROW rows[16];
  while (d.info.output_scanline < h) {
    JDIMENSION k = 0;
    for (; k < 16 && d.info.output_scanline + k < h; ++k)
      rows[k] = reinterpret_cast<JSAMPROW>(pixels + std::size_t(d.info.output_scanline + k) * w);
    if (jpeg_read_scanlines(&d.info, rows, k) == 0) return JpegRefuse(d, "JPEG rows missing");
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

// CMYK samples, four bytes a pixel, to opaque 0xAARRGGBB in place. JPEG encoders store the inks
// inverted (Adobe's convention: 255 for no ink), so each channel is its ink's absence times the key's.
void JpegCmykToArgb(std::uint32_t* pixels, std::size_t count) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* q = bytes + 4 * i;
    const unsigned k = q[3];
    auto mix = [k](unsigned v) { return (v * k + 127) / 255; };
    pixels[i] = 0xFF000000u | (mix(q[0]) << 16) | (mix(q[1]) << 8) | mix(q[2]);
  }
}

}  // namespace

bool DecodeJpeg(const void* data, std::size_t size, DecodedImage& out, std::string& error) {
  out = DecodedImage();
  out.format = ImageFormat::Jpeg;
  JpegDecoder d;
  std::memset(&d, 0, sizeof d);
  struct Destroy {
    JpegDecoder& d;
    ~Destroy() { jpeg_destroy_decompress(&d.info); }
  } destroy{d};
  if (!JpegStart(d, static_cast<const unsigned char*>(data), size)) {
    error = d.errors.message;
    return false;
  }
  const int w = int(d.info.output_width), h = int(d.info.output_height);
  std::vector<std::uint32_t> pixels(std::size_t(w) * h);
  if (!JpegReadRows(d, pixels.data())) {
    error = d.errors.message;
    return false;
  }
  if (d.info.out_color_space == JCS_CMYK) JpegCmykToArgb(pixels.data(), pixels.size());
  out.width = w;
  out.height = h;
  out.frames.push_back(std::move(pixels));
  out.delays.push_back(0);
  return true;
}

}  // namespace gfx

// JPEG decoding through libjpeg-turbo, from memory, the rows written straight into the picture's
// pixels as 0xAARRGGBB (its BGRA output on a little-endian machine).
//
// libjpeg reports errors by calling error_exit, which must not return: ours longjmps back to the
// setjmp of the function that called into the library. Those functions (JpegStart, JpegReadRows)
// hold only plain C state, so the jump skips no destructor; the decoder's state lives in the
// caller's frame and is destroyed there on every path.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string_view>

// clang-format off: jpeglib.h needs size_t and FILE declared first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BGRA bytes are 0xAARRGGBB only on little-endian machines");

namespace gfx {
namespace {

// Huffman-coded JPEG at its best: each 8x8 block of the largest component costs at least one bit
// (the DC code of a progressive first scan; two in a sequential scan).
constexpr std::uint64_t kJpegPixelsPerByte = 512;
// Arithmetic-coded JPEG at its best: a block costs at least one decision (the first of its DC or
// its end-of-block flag), and the coder spends one bit on at most 0x8000 decisions (its interval,
// renormalised to at least 0x8000, shrinks by the smallest probability estimate, 1, for each). So
// 2^18 blocks a byte; a plain page takes a few hundred pixels a byte, above the Huffman bound.
constexpr std::uint64_t kArithPixelsPerByte = std::uint64_t(64) << 18;
// Scans of a progressive file: encoders write about ten. Each scan walks the whole picture, so a
// small file of thousands of empty scans would keep the decoder busy for minutes.
constexpr int kMaxJpegScans = 500;
constexpr const char* kTooManyScans = "JPEG has more than 500 scans";
constexpr const char* kTooMuchWork = "JPEG scans too many for the size of the file";
constexpr const char* kStrayMarker = "Corrupt JPEG data: a marker inside the coded data";
// Blocks the scans may walk, beyond one walk of the whole picture (what a sequential file costs,
// bounded by the pixels a byte above), for each byte of the file. A scan passes over a run of up to
// 32767 empty blocks in a few bits, so a small file of many scans over a large picture could cost
// a thousand times what a baseline file of its size does. Encoders walk each block six to ten
// times and spend at least a bit a block on the DC scans: a blank picture in the common
// progression takes 11 to 17 walks a byte beyond the first; 64 leaves room for other progressions.
constexpr std::uint64_t kExtraBlockWalksPerByte = 64;
// What libjpeg may allocate beyond the coefficients of a progressive picture: row buffers, tables.
constexpr std::size_t kJpegWorkingMemory = std::size_t(16) << 20;

struct JpegErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// The progress hook, which sees every scan begin: the block walks of the scans so far, and the most
// the file may have.
struct JpegWork {
  jpeg_progress_mgr pub;
  int scan;  // the last scan counted
  std::uint64_t walks, budget;
  bool buffered;  // a file of several scans, each decoded whole before any row comes out
};

struct JpegDecoder {
  jpeg_decompress_struct info;
  JpegErrors errors;
  JpegWork work;
};

[[noreturn]] void JpegFail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// The warnings libjpeg gives where it goes on past data that ran out or is damaged, with zeros in
// place of what is missing. The others (stray bytes between segments, an odd progression, an
// unknown Adobe transform) leave a picture that viewers show.
constexpr int kDamageWarnings[] = {
    JWRN_JPEG_EOF,        // the data ended before the end marker
    JWRN_HIT_MARKER,      // a scan's data ended before its last block
    JWRN_HUFF_BAD_CODE,   // damaged coded data
    JWRN_ARITH_BAD_CODE,
    JWRN_MUST_RESYNC,     // a restart marker missing or out of order
};

// Those warnings refuse the picture.
void JpegWarn(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  const int code = info->err->msg_code;
  if (code == JWRN_JPEG_EOF) {
    // The file ended before its end marker. In a file of one scan that only matters when the
    // scan's data ran out, which the decoder tells apart (below); a file of several may lack
    // whole scans.
    // An arithmetic coder reads zeros past the end of its data as it does before a marker (its
    // encoder leaves trailing zeros out), so data that ran out in the scan is told apart only by
    // the blocks still to decode.
    const auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (info->is_decompressor && !d->progressive_mode && d->comps_in_scan == d->num_components &&
        !(d->arith_code && d->input_iMCU_row < d->total_iMCU_rows)) {
      ++info->err->num_warnings;
      return;
    }
  }
  if (std::find(std::begin(kDamageWarnings), std::end(kDamageWarnings), code) != std::end(kDamageWarnings))
    JpegFail(info);
  ++info->err->num_warnings;
}

// The blocks a scan of these components walks: those of its one component, or its MCUs of each.
std::uint64_t JpegScanBlocks(const jpeg_decompress_struct& info, const jpeg_component_info* const* comps, int count) {
  if (count == 1) return std::uint64_t(comps[0]->width_in_blocks) * comps[0]->height_in_blocks;
  std::uint64_t perMcu = 0;
  for (int i = 0; i < count; ++i) perMcu += std::uint64_t(comps[i]->h_samp_factor) * comps[i]->v_samp_factor;
  const std::uint64_t mcuWidth = std::uint64_t(info.max_h_samp_factor) * DCTSIZE;
  return (info.image_width + mcuWidth - 1) / mcuWidth * info.total_iMCU_rows * perMcu;
}

// The scans of a file of several, found by their markers without decoding them (each scan's
// header read, its coded data skipped to the next marker other than a restart): how many, and the
// blocks they walk. Stops at the end marker or the end of the data; false for a scan header the
// decoder would refuse (no component, or one the frame lacks), which it would only reach after
// decoding the scans before it.
bool JpegFileScans(const jpeg_decompress_struct& info, const unsigned char* p, std::size_t n, int& scans,
                   std::uint64_t& walks) {
  scans = 0;
  walks = 0;
  std::size_t at = 2;
  while (at + 4 <= n) {
    const unsigned marker = p[at + 1];
    if (p[at] != 0xFF || marker == 0xFF || marker == 0 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      ++at;  // stray bytes, fill bytes and markers without a length between segments
      continue;
    }
    if (marker == 0xD9) return true;
    const std::size_t length = (std::size_t(p[at + 2]) << 8) | p[at + 3];
    if (length < 2) return true;
    if (marker == 0xDA) {
      if (at + 5 > n) return true;  // the header's component count is past the data
      const int count = p[at + 4];
      if (at + 5 + 2 * std::size_t(count) > n) return true;
      if (count < 1 || count > MAX_COMPS_IN_SCAN) return false;
      const jpeg_component_info* comps[MAX_COMPS_IN_SCAN];
      for (int k = 0; k < count; ++k) {
        const int id = p[at + 5 + 2 * k];
        comps[k] = nullptr;
        for (int c = 0; c < info.num_components; ++c)
          if (info.comp_info[c].component_id == id) comps[k] = &info.comp_info[c];
        if (!comps[k]) return false;
      }
      ++scans;
      walks += JpegScanBlocks(info, comps, count);
      for (at += 2 + length; at + 1 < n; ++at) {
        const auto* ff = static_cast<const unsigned char*>(std::memchr(p + at, 0xFF, n - at));
        if (!ff) return true;
        at = std::size_t(ff - p);
        if (at + 1 < n && p[at + 1] != 0 && p[at + 1] != 0xFF && (p[at + 1] < 0xD0 || p[at + 1] > 0xD7)) break;
      }
      continue;
    }
    at += 2 + length;
  }
  return true;
}

// An arithmetic decoder stops at any marker in its data and decodes zeros after it, which is how
// its data may end: in a file of one scan, the marker that stopped it must be a restart or the end.
bool JpegArithHitStrayMarker(const jpeg_decompress_struct& info) {
  const int m = info.unread_marker;
  return info.arith_code && !info.progressive_mode && info.comps_in_scan == info.num_components && m != 0 &&
         m != JPEG_EOI && (m < JPEG_RST0 || m > JPEG_RST0 + 7);
}

[[noreturn]] void JpegStop(j_common_ptr common, const char* why) {
  auto* errors = reinterpret_cast<JpegErrors*>(common->err);
  std::snprintf(errors->message, JMSG_LENGTH_MAX, "%s", why);
  std::longjmp(errors->jump, 1);
}

// Called as each scan begins and between its rows: a scan past the limits is refused before it is
// decoded, damaged arithmetic-coded data as soon as its rows show it.
void JpegProgress(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  auto* work = reinterpret_cast<JpegWork*>(common->progress);
  if (JpegArithHitStrayMarker(*info)) JpegStop(common, kStrayMarker);
  if (info->input_scan_number == work->scan) return;
  work->scan = info->input_scan_number;
  if (info->input_scan_number > kMaxJpegScans) JpegStop(common, kTooManyScans);
  const std::uint64_t blocks = JpegScanBlocks(*info, info->cur_comp_info, info->comps_in_scan);
  work->walks += blocks;
  if (work->walks > work->budget) JpegStop(common, kTooMuchWork);
  // The blocks of a scan decoded before any row are the work it earns, a pixel each.
  if (work->buffered) CountPixels(blocks);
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
  d.work.pub.progress_monitor = JpegProgress;
  d.info.progress = &d.work.pub;
  jpeg_mem_src(&d.info, p, static_cast<unsigned long>(n));
  jpeg_read_header(&d.info, TRUE);
  const std::uint64_t w = d.info.image_width, h = d.info.image_height;
  if (w * h > JpegMaxPixelsPerByte(d.info.arith_code) * n)
    return JpegRefuse(d, "JPEG data too short for its size");
  if (w > kMaxImageSide || h > kMaxImageSide || w * h > MaxImagePixels()) return JpegRefuse(d, "JPEG picture too large");
  // One walk of the picture: its MCU rows of the blocks of every component.
  std::uint64_t perMcu = 0;
  for (int c = 0; c < d.info.num_components; ++c)
    perMcu += std::uint64_t(d.info.comp_info[c].h_samp_factor) * d.info.comp_info[c].v_samp_factor;
  const std::uint64_t mcuWidth = std::uint64_t(d.info.max_h_samp_factor) * DCTSIZE;
  d.work.budget = (w + mcuWidth - 1) / mcuWidth * d.info.total_iMCU_rows * perMcu + kExtraBlockWalksPerByte * n;
  // The scans of a file of several are all read by jpeg_start_decompress: those past the limits are
  // refused before any is decoded. (Counted again as the decoder reaches them, JpegProgress.)
  d.work.buffered = d.info.progressive_mode || d.info.comps_in_scan < d.info.num_components;
  if (d.work.buffered) {
    int scans = 0;
    std::uint64_t walks = 0;
    if (!JpegFileScans(d.info, p, n, scans, walks)) return JpegRefuse(d, "Corrupt JPEG data: a damaged scan header");
    if (scans > kMaxJpegScans) return JpegRefuse(d, kTooManyScans);
    if (walks > d.work.budget) return JpegRefuse(d, kTooMuchWork);
  }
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

// Decodes every row into `pixels`, which grows by the rows decoded (a picture refused in its first
// rows does not pay for the rest). What follows the last row is not read: the picture is whole,
// and a damaged marker after it would only throw the picture away.
bool JpegReadRows(JpegDecoder& d, std::vector<std::uint32_t>& pixels) {
  if (setjmp(d.errors.jump)) return false;
  const JDIMENSION w = d.info.output_width, h = d.info.output_height;
  JSAMPROW rows[16];
  while (d.info.output_scanline < h) {
    const JDIMENSION k = std::min<JDIMENSION>(16, h - d.info.output_scanline);
    // Room for the picture once its first rows decoded: data damaged at once costs nothing of its size.
    if (d.info.output_scanline > 0 && pixels.capacity() < std::size_t(w) * h) pixels.reserve(std::size_t(w) * h);
    if (pixels.size() < std::size_t(d.info.output_scanline + k) * w)
      pixels.resize(std::max<std::size_t>(GrownRows(d.info.output_scanline, w, h), d.info.output_scanline + k) * w);
    for (JDIMENSION i = 0; i < k; ++i)
      rows[i] = reinterpret_cast<JSAMPROW>(pixels.data() + std::size_t(d.info.output_scanline + i) * w);
    const JDIMENSION got = jpeg_read_scanlines(&d.info, rows, k);
    if (got == 0) return JpegRefuse(d, "JPEG rows missing");
    CountPixels(std::uint64_t(got) * w);
  }
  if (JpegArithHitStrayMarker(d.info)) return JpegRefuse(d, kStrayMarker);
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

std::uint64_t JpegMaxPixelsPerByte(bool arithmetic) { return arithmetic ? kArithPixelsPerByte : kJpegPixelsPerByte; }

bool JpegWarningIsDamage(const char* text) {
  // Told by the text of each warning's message up to its first argument.
  jpeg_error_mgr err;
  jpeg_std_error(&err);
  const std::string_view said(text);
  for (int code : kDamageWarnings) {
    const std::string_view format(err.jpeg_message_table[code]);
    if (said.starts_with(format.substr(0, format.find('%')))) return true;
  }
  return false;
}

bool ReadJpegFrameHeader(const unsigned char* p, std::size_t n, JpegFrameHeader& out) {
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  std::size_t at = 2;
  while (at + 4 <= n) {
    const unsigned marker = p[at + 1];
    if (p[at] != 0xFF || marker == 0xFF || marker == 0 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      ++at;  // fill bytes, stray bytes and markers without a length
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return false;
    const std::size_t length = (std::size_t(p[at + 2]) << 8) | p[at + 3];
    // Frame headers: SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (length < 8 || at + 9 > n) return false;
      out.height = (p[at + 5] << 8) | p[at + 6];
      out.width = (p[at + 7] << 8) | p[at + 8];
      out.arithmetic = marker >= 0xC9;
      out.decodable = marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
      return out.width > 0 && out.height > 0;
    }
    if (length < 2) return false;
    at += 2 + length;
  }
  return false;
}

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
  std::vector<std::uint32_t> pixels;
  if (!JpegReadRows(d, pixels)) {
    error = d.errors.message;
    return false;
  }
  if (d.info.out_color_space == JCS_CMYK) JpegCmykToArgb(pixels.data(), pixels.size());
  out.width = w;
  out.height = h;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace gfx

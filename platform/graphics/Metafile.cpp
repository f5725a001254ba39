// Metafile headers, sizes and the start of a play; the records are in MetafileEmf.cpp and
// MetafileWmf.cpp, the player's state in MetafilePlayer.cpp.
#include "platform/graphics/Metafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/MetafilePlayer.h"

namespace gfx {
namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::size_t kEmfHeaderMin = 88;
constexpr std::size_t kEmfHeaderWithPixelFormat = 100;  // and the OpenGL flag
constexpr std::size_t kEmfHeaderWithMicrometres = 108;  // the reference device's size in micrometres

constexpr std::size_t kEmfRecordMin = 8;  // type and size
constexpr std::size_t kWmfRecordMin = 6;  // size in words and function

// The object table a header declares, no larger than the records of the file could fill: objects
// take the lowest free index, one per record that makes one, and the player allocates the table
// whole before the first record.
int ObjectsTheRecordsCanMake(unsigned declared, std::size_t size, std::size_t recordMin) {
  return int(std::min<std::size_t>(declared, size / recordMin + 1));
}

// Where an EMF header's fixed fields end: the optional ones (pixel format, then the size in
// micrometres) are there only up to the header's size and before the description and the pixel
// format, which many writers put straight after the 88 bytes every header has.
std::size_t EmfHeaderFixedEnd(const mf::Rec& r, std::size_t headerSize) {
  std::size_t end = headerSize;
  auto endsBefore = [&end](std::uint32_t count, std::uint32_t offset) {
    if (count != 0 && offset >= kEmfHeaderMin && offset < end) end = offset;
  };
  endsBefore(r.U32(60), r.U32(64));  // the description: characters, offset
  if (end >= kEmfHeaderWithPixelFormat) endsBefore(r.U32(88), r.U32(92));  // the pixel format: bytes, offset
  return end;
}

// The first window origin and extent a WMF sets before it draws, for a file without the placeable
// header; false when it sets none.
bool FirstWmfWindow(const mf::Rec& r, std::size_t at, Metafile::Frame& frame) {
  bool haveOrg = false, haveExt = false;
  double ox = 0, oy = 0, ex = 0, ey = 0;
  while (r.Has(at, 6)) {
    std::uint32_t words = r.U32(at);
    unsigned fn = r.U16(at + 4);
    if (words < 3 || !r.Has(at, std::size_t(words) * 2) || fn == 0) break;
    if (fn == 0x020B) {
      oy = r.I16(at + 6);
      ox = r.I16(at + 8);
      haveOrg = true;
    } else if (fn == 0x020C) {
      ey = r.I16(at + 6);
      ex = r.I16(at + 8);
      haveExt = ex != 0 && ey != 0;
    } else if ((fn & 0xFF) >= 0x13 && fn != 0x0626 && (fn & 0xF0) != 0xF0 && fn != 0x012D && fn != 0x01F0 &&
               fn != 0x012E && fn != 0x0209 && fn != 0x0201 && fn != 0x0231) {
      break;  // a drawing record: the picture's window is whatever was set so far
    }
    if (haveOrg && haveExt) break;
    at += std::size_t(words) * 2;
  }
  if (!haveExt) return false;
  frame = {ox, oy, ox + ex, oy + ey};
  return true;
}

}  // namespace

MetafileKind SniffMetafile(const void* data, std::size_t size) {
  mf::Rec r{static_cast<const unsigned char*>(data), data ? size : 0};
  if (r.Has(0, kPlaceableSize) && r.U32(0) == kPlaceableKey) return MetafileKind::Wmf;
  if (r.Has(0, kEmfHeaderMin) && r.U32(0) == 1 && r.U32(40) == kEmfSignature) return MetafileKind::Emf;
  if (r.Has(0, kWmfHeaderSize) && (r.U16(0) == 1 || r.U16(0) == 2) && r.U16(2) == 9 &&
      (r.U16(4) == 0x0100 || r.U16(4) == 0x0300))
    return MetafileKind::Wmf;
  return MetafileKind::None;
}

bool Metafile::Load(const void* data, std::size_t size, std::string& error) {
  *this = Metafile();
  const MetafileKind kind = SniffMetafile(data, size);
  if (kind == MetafileKind::None) {
    error = "not a metafile";
    return false;
  }
  if (size > (std::size_t(1) << 30)) {
    error = "metafile too large";
    return false;
  }
  mf::Rec r{static_cast<const unsigned char*>(data), size};
  Frame frame;
  double inchesWide = 0, inchesHigh = 0;
  if (kind == MetafileKind::Emf) {
    std::uint32_t headerSize = r.U32(4);
    if (headerSize < kEmfHeaderMin || headerSize % 4 || !r.Has(0, headerSize)) {
      error = "damaged EMF header";
      return false;
    }
    double devX = r.I32(72), devY = r.I32(76), mmX = r.I32(80), mmY = r.I32(84);
    const std::size_t fixedEnd = EmfHeaderFixedEnd(r, headerSize);
    if (fixedEnd >= kEmfHeaderWithMicrometres && r.I32(100) > 0 && r.I32(104) > 0) {
      mmX = r.I32(100) / 1000.0;
      mmY = r.I32(104) / 1000.0;
    }
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
      pxPerMmX_ = devX / mmX;
      pxPerMmY_ = devY / mmY;
    }
    // The frame, in hundredths of a millimetre, and where it lies in reference-device pixels.
    double fl = r.I32(24), ft = r.I32(28), fr = r.I32(32), fb = r.I32(36);
    if (fr <= fl || fb <= ft) {
      // No frame: the bounds (device pixels, inclusive) stand for it.
      double bl = r.I32(8), bt = r.I32(12), br = r.I32(16), bb = r.I32(20);
      if (br < bl || bb < bt) {
        error = "EMF without a size";
        return false;
      }
      fl = bl * 100 / pxPerMmX_;
      ft = bt * 100 / pxPerMmY_;
      fr = (br + 1) * 100 / pxPerMmX_;
      fb = (bb + 1) * 100 / pxPerMmY_;
    }
    frame = {fl / 100 * pxPerMmX_, ft / 100 * pxPerMmY_, fr / 100 * pxPerMmX_, fb / 100 * pxPerMmY_};
    inchesWide = (fr - fl) / 2540;
    inchesHigh = (fb - ft) / 2540;
    objects_ = ObjectsTheRecordsCanMake(r.U16(56), size, kEmfRecordMin);
    firstRecord_ = 0;  // the header is a record too
  } else {
    std::size_t at = 0;
    bool placeable = r.U32(0) == kPlaceableKey;
    if (placeable) at = kPlaceableSize;
    if (!r.Has(at, kWmfHeaderSize) || (r.U16(at) != 1 && r.U16(at) != 2) || r.U16(at + 2) != 9) {
      error = "damaged WMF header";
      return false;
    }
    objects_ = ObjectsTheRecordsCanMake(r.U16(at + 10), size, kWmfRecordMin);
    firstRecord_ = at + kWmfHeaderSize;
    if (placeable) {
      double l = r.I16(6), t = r.I16(8), rt = r.I16(10), b = r.I16(12), inch = r.U16(14);
      if (inch == 0) inch = 1440;
      frame = {std::min(l, rt), std::min(t, b), std::max(l, rt), std::max(t, b)};
      inchesWide = (frame.right - frame.left) / inch;
      inchesHigh = (frame.bottom - frame.top) / inch;
    } else if (FirstWmfWindow(r, firstRecord_, frame)) {
      // Orientation comes from the extent's signs; the size from its magnitude.
      if (frame.right < frame.left) std::swap(frame.left, frame.right);
      if (frame.bottom < frame.top) std::swap(frame.top, frame.bottom);
      inchesWide = (frame.right - frame.left) / 96;
      inchesHigh = (frame.bottom - frame.top) / 96;
    }
    if (frame.right <= frame.left || frame.bottom <= frame.top) {
      error = "WMF without a size";
      return false;
    }
  }
  if (!(inchesWide > 0 && inchesHigh > 0 && inchesWide < 1e4 && inchesHigh < 1e4)) {
    error = "metafile size out of range";
    return false;
  }
  bytes_.assign(r.p, r.p + size);
  kind_ = kind;
  frame_ = frame;
  inchesWide_ = inchesWide;
  inchesHigh_ = inchesHigh;
  return true;
}

int Metafile::Width() const { return Empty() ? 0 : std::max(1, int(std::lround(inchesWide_ * 96))); }
int Metafile::Height() const { return Empty() ? 0 : std::max(1, int(std::lround(inchesHigh_ * 96))); }
int Metafile::HimetricWidth() const { return Empty() ? 0 : int(std::lround(inchesWide_ * 2540)); }
int Metafile::HimetricHeight() const { return Empty() ? 0 : int(std::lround(inchesHigh_ * 2540)); }

MetafileLimits& PlayLimits() {
  static MetafileLimits limits;
  return limits;
}

void Metafile::Play(HDC dc, const RECT& dest) const {
  if (Empty() || !dc || dest.right == dest.left || dest.bottom == dest.top) return;
  mf::Player player(dc, dest, kind_ == MetafileKind::Emf ? mf::Player::Format::Emf : mf::Player::Format::Wmf, frame_,
                    pxPerMmX_, pxPerMmY_, objects_);
  if (kind_ == MetafileKind::Emf) mf::PlayEmf(player, bytes_.data(), bytes_.size(), firstRecord_);
  else mf::PlayWmf(player, bytes_.data(), bytes_.size(), firstRecord_);
}

}  // namespace gfx

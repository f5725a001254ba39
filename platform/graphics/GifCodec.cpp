// GIF decoding: the first frame composed on the screen and where the others are coded; each of them
// is decoded over the screen when it is shown (FramePlayer).
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageCodecInternal.h"

namespace gfx {
namespace {

// LZW at its best: a 12-bit code stands for at most 4096 pixels, fewer while the table fills.
constexpr std::size_t kLzwMaxPixelsPerByte = 4096;
// A gap that never ends: the sink wants no more indices.
constexpr std::uint64_t kNothingMore = ~std::uint64_t(0);

class Reader {
 public:
  Reader(const unsigned char* p, std::size_t n, std::size_t at = 0) : p_(p), n_(n), i_(std::min(at, n)) {}
  std::size_t At() const { return i_; }
  bool Has(std::size_t k) const { return n_ - i_ >= k; }
  bool AtEnd() const { return i_ >= n_; }
  unsigned char Byte() { return i_ < n_ ? p_[i_++] : 0; }
  unsigned Le16() {
    unsigned lo = Byte();
    return lo | (unsigned(Byte()) << 8);
  }
  void Take(std::size_t k, std::vector<unsigned char>* out) {
    k = std::min(k, n_ - i_);
    if (out) out->insert(out->end(), p_ + i_, p_ + i_ + k);
    i_ += k;
  }
  // The data sub-blocks up to the empty block that ends them.
  void SubBlocks(std::vector<unsigned char>* out) {
    while (!AtEnd()) {
      unsigned char len = Byte();
      if (len == 0) return;
      Take(len, out);
    }
  }

 private:
  const unsigned char* p_;
  std::size_t n_;
  std::size_t i_;
};

using Palette = std::vector<std::uint32_t>;  // 0xFFRRGGBB

// A colour table of `entries` colours (what lies past the data's end reads as black).
Palette ReadPalette(Reader& r, int entries) {
  Palette pal(static_cast<std::size_t>(entries));
  for (auto& c : pal) {
    unsigned red = r.Byte(), green = r.Byte(), blue = r.Byte();
    c = 0xFF000000u | (red << 16) | (green << 8) | blue;
  }
  return pal;
}

// Variable-width LZW of the image data into palette indices, in order, into `sink`: before each
// code's string the sink says how many indices it passes over (Gap); a string that lies wholly in
// such a gap is skipped without being expanded. Ends at the end code, a code that cannot occur,
// the data's end, or when the sink wants nothing more.
template <class Sink>
void Lzw(const std::vector<unsigned char>& data, int minCode, Sink& sink) {
  if (minCode < 1 || minCode > 11) return;
  static thread_local std::uint16_t prefix[4096], length[4096];
  static thread_local unsigned char suffix[4096], first[4096];
  static thread_local unsigned char stack[4097];
  const int clear = 1 << minCode, end = clear + 1;
  for (int c = 0; c < clear; ++c) {
    suffix[c] = first[c] = static_cast<unsigned char>(c);
    prefix[c] = 0;
    length[c] = 1;
  }
  int size = minCode + 1, next = end + 1, prev = -1;
  std::size_t bitPos = 0;
  const std::size_t bits = data.size() * 8;
  const unsigned char* d = data.data();
  while (bitPos + std::size_t(size) <= bits) {
    // A code spans at most three bytes; the last of them may lie past the data's end.
    const std::size_t at = bitPos >> 3;
    std::uint32_t window = d[at];
    if (at + 1 < data.size()) window |= std::uint32_t(d[at + 1]) << 8;
    if (at + 2 < data.size()) window |= std::uint32_t(d[at + 2]) << 16;
    const int code = int((window >> (bitPos & 7)) & ((1u << size) - 1));
    bitPos += std::size_t(size);
    if (code == clear) {
      size = minCode + 1;
      next = end + 1;
      prev = -1;
      continue;
    }
    if (code == end || (prev < 0 && code >= clear) || code > next) return;
    // The string's length and first index, known without walking it.
    const unsigned len = prev < 0 ? 1u : code == next ? length[prev] + 1u : length[code];
    const unsigned char head = prev < 0 || code != next ? first[code] : first[prev];
    const std::uint64_t gap = sink.Gap();
    if (gap == kNothingMore) return;
    if (gap >= len) {
      sink.Skip(len);
    } else {
      // Only the string's indices from the gap's end to the last one the sink wants are handed
      // over: the chain is walked from the string's last index back to the first wanted.
      const unsigned from = unsigned(gap), to = unsigned(sink.WantedWithin(len));
      int sp = 0, node = code;
      unsigned at = len - 1;  // the position whose index `node` adds
      bool done = false;
      if (code == next) {  // the string of `prev` and its own first index
        if (at < to) stack[sp++] = first[prev];
        done = at == from;
        node = prev;
        --at;
      }
      for (; !done && at >= to; --at) node = prefix[node];
      while (!done) {
        stack[sp++] = node >= clear ? suffix[node] : static_cast<unsigned char>(node);
        done = at == from;
        node = prefix[node];
        --at;
      }
      sink.Skip(from);
      while (sp > 0) sink.Take(stack[--sp]);
      sink.Skip(len - to);
    }
    if (prev >= 0 && next < 4096) {
      prefix[next] = static_cast<std::uint16_t>(prev);
      first[next] = first[prev];
      suffix[next] = head;
      length[next] = static_cast<std::uint16_t>(length[prev] + 1);
      ++next;
      if (next == (1 << size) && size < 12) ++size;
    }
    prev = code;
  }
}

struct Control {
  int delay = 0;         // hundredths of a second
  int transparent = -1;  // palette index, -1 for none
  int disposal = 0;
};

// Where the rows of an interlaced image come in the data: four passes, every 8th row from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1.
struct Interlace {
  int p1, p2, p3;
  explicit Interlace(int h) : p1((h + 7) / 8), p2((h + 3) / 8), p3((h + 1) / 4) {}
  int RowOf(int coded) const {  // the image row of the coded row
    if (coded < p1) return coded * 8;
    if (coded < p1 + p2) return (coded - p1) * 8 + 4;
    if (coded < p1 + p2 + p3) return (coded - p1 - p2) * 4 + 2;
    return (coded - p1 - p2 - p3) * 2 + 1;
  }
  int CodedOf(int row) const {  // the coded row of the image row
    if (row % 8 == 0) return row / 8;
    if (row % 8 == 4) return p1 + row / 8;
    if (row % 4 == 2) return p1 + p2 + row / 4;
    return p1 + p2 + p3 + row / 2;
  }
};

// Where a frame's indices go: those on the screen into the frame's rectangle there (`dst`, its
// top-left pixel on the screen, rows `stride` pixels apart; transparent ones, and those past the
// palette, leave what lies below), the others passed over.
class FrameSink {
 public:
  FrameSink(const ImageFrame& f, const Palette& pal, std::uint32_t* dst, std::size_t stride)
      : fw_(std::uint64_t(f.codedWidth)), left_(f.x - f.codedX), right_(f.x - f.codedX + f.width),
        top_(f.y - f.codedY), fh_(f.codedHeight), f_(f), transparent_(f.transparent), dst_(dst), stride_(stride),
        rows_(f.codedHeight), interlaced_(f.interlaced), palette_(pal.data()), paletteSize_(pal.size()) {
    // Interlaced, the coded rows of each pass that lie on the screen: a run, since a pass's rows
    // come down the picture in order.
    if (interlaced_) {
      static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      const int firstOf[5] = {0, rows_.p1, rows_.p1 + rows_.p2, rows_.p1 + rows_.p2 + rows_.p3, fh_};
      // The passes' rows before image row `row`.
      auto before = [](int row, int start, int step) { return row <= start ? 0 : (row - start + step - 1) / step; };
      for (int p = 0; p < 4; ++p) {
        const int rows = firstOf[p + 1] - firstOf[p];
        shown_[p] = {firstOf[p] + std::min(rows, before(top_, kStart[p], kStep[p])),
                     firstOf[p] + std::min(rows, before(top_ + f.height, kStart[p], kStep[p]))};
      }
    }
    Seek(0);
  }
  std::uint64_t Gap() const {
    if (coded_ >= fh_) return kNothingMore;
    int coded = coded_;
    std::uint64_t col = col_;
    if (coded == NextShown(coded) && col < std::uint64_t(right_))
      return col < std::uint64_t(left_) ? std::uint64_t(left_) - col : 0;
    if (coded == NextShown(coded)) ++coded;  // past this row's part on the screen
    const int shown = NextShown(std::min(coded, fh_));
    if (shown >= fh_) return kNothingMore;
    return std::uint64_t(shown) * fw_ + std::uint64_t(left_) - pos_;
  }
  // Of the next `len` indices, how many up to the last one it wants (Gap is below `len`).
  std::uint64_t WantedWithin(std::uint64_t len) const {
    const std::uint64_t lastPos = pos_ + len - 1;
    int coded = int(std::min<std::uint64_t>(lastPos / fw_, std::uint64_t(fh_ - 1)));
    std::uint64_t last = lastPos;
    if (lastPos / fw_ >= std::uint64_t(fh_) || PrevShown(coded) != coded || lastPos % fw_ < std::uint64_t(left_)) {
      // The last index wanted ends a row's part on the screen before this one.
      if (lastPos / fw_ < std::uint64_t(fh_) && PrevShown(coded) == coded) --coded;
      coded = coded >= 0 ? PrevShown(coded) : -1;
      if (coded < 0) return 0;
      last = std::uint64_t(coded) * fw_ + std::uint64_t(right_) - 1;
    } else {
      last = std::min(lastPos, std::uint64_t(coded) * fw_ + std::uint64_t(right_) - 1);
    }
    return last < pos_ ? 0 : last - pos_ + 1;
  }
  void Skip(std::uint64_t n) {
    if (n) Seek(pos_ + n);
  }
  void Take(unsigned char index) {
    const std::uint64_t x = col_ - std::uint64_t(left_);  // wraps for a column left of the screen
    if (row_ && x < std::uint64_t(f_.width) && int(index) != transparent_ && index < paletteSize_)
      row_[x] = palette_[index];
    ++pos_;
    if (++col_ == fw_) {
      col_ = 0;
      ++coded_;
      FindRow();
    }
  }

 private:
  void Seek(std::uint64_t pos) {
    pos_ = pos;
    coded_ = int(std::min<std::uint64_t>(pos / fw_, std::uint64_t(fh_)));
    col_ = pos % fw_;
    FindRow();
  }
  // The first coded row from `coded` on, and the last up to it, that lie on the screen.
  int NextShown(int coded) const {
    if (interlaced_) {
      for (const auto& [from, to] : shown_)
        if (from < to && coded < to) return std::max(coded, from);
      return fh_;
    }
    return coded < top_ ? top_ : coded < top_ + f_.height ? coded : fh_;
  }
  int PrevShown(int coded) const {
    if (interlaced_) {
      for (int p = 3; p >= 0; --p)
        if (shown_[p].first < shown_[p].second && shown_[p].first <= coded) return std::min(coded, shown_[p].second - 1);
      return -1;
    }
    return coded >= top_ + f_.height ? top_ + f_.height - 1 : coded >= top_ ? coded : -1;
  }
  // The frame's row on the screen that the current coded row fills, or none.
  void FindRow() {
    row_ = nullptr;
    if (coded_ >= fh_) return;
    const int y = (interlaced_ ? rows_.RowOf(coded_) : coded_) - top_;
    if (y >= 0 && y < f_.height) row_ = dst_ + std::size_t(y) * stride_;
  }
  std::uint64_t fw_;
  int left_, right_, top_, fh_;
  const ImageFrame& f_;
  int transparent_;
  std::uint32_t* dst_;
  std::size_t stride_;
  Interlace rows_;
  bool interlaced_;
  std::pair<int, int> shown_[4];  // interlaced: each pass's coded rows on the screen, [first, end)
  std::uint64_t pos_ = 0, col_ = 0;
  int coded_ = 0;
  std::uint32_t* row_ = nullptr;
  const std::uint32_t* palette_;
  std::size_t paletteSize_;
};

// Fills or restores a frame's rectangle of the screen: from `saved` (its rows one after another),
// or with transparent pixels.
void PutRect(const ImageFrame& f, const std::uint32_t* saved, std::uint32_t* screen, std::size_t stride) {
  for (int y = 0; y < f.height; ++y) {
    std::uint32_t* row = screen + std::size_t(f.y + y) * stride + std::size_t(f.x);
    if (saved) std::copy_n(saved + std::size_t(y) * std::size_t(f.width), f.width, row);
    else std::fill_n(row, f.width, 0u);
  }
  CountPixels(std::uint64_t(f.width) * std::uint64_t(f.height));
}

// Decodes a frame of the file `p` (`n` bytes) over the screen.
void DrawFrame(const unsigned char* p, std::size_t n, const ImageFrame& f, std::uint32_t* screen, std::size_t stride) {
  if (f.width <= 0 || f.height <= 0) return;
  Reader table(p, n, f.palette);
  // A frame without any colour table shows its indices black, as viewers show them.
  const Palette pal = f.colours > 0 ? ReadPalette(table, f.colours) : Palette(256, 0xFF000000u);
  std::vector<unsigned char> lzw;
  Reader data(p, n, f.data);
  data.SubBlocks(&lzw);
  FrameSink sink(f, pal, screen + std::size_t(f.y) * stride + std::size_t(f.x), stride);
  Lzw(lzw, f.codeSize, sink);
  CountPixels(std::uint64_t(f.width) * std::uint64_t(f.height));
}

}  // namespace

void Animation::Draw(int frame, std::uint32_t* screen, std::size_t stride) const {
  if (bytes) DrawFrame(bytes->data(), bytes->size(), frames[std::size_t(frame)], screen, stride);
}

// The screens kept: screens[j - 1] is the screen as frame j * every finds it (the frame before
// disposed of), empty until composed.
struct FramePlayer::Kept {
  int every = 0;
  std::vector<std::vector<std::uint32_t>> screens;
};

FramePlayer::FramePlayer(std::shared_ptr<const Animation> animation, int shown)
    : animation_(std::move(animation)), shown_(shown), kept_(std::make_shared<Kept>()) {
  const Animation& a = *animation_;
  const std::size_t frames = a.frames.size();
  const std::size_t screen = std::size_t(a.width) * std::size_t(a.height) * sizeof(std::uint32_t);
  if (frames < 2 || screen == 0 || !a.bytes) return;
  const std::size_t most = (a.bytes->size() + kKeptSlack) / screen;  // screens the budget holds
  if (most == 0) return;
  const std::size_t every = std::max<std::size_t>(kKeepEvery, (frames - 1 + most - 1) / most);
  kept_->every = int(every);
  kept_->screens.resize((frames - 1) / every);
}

int FramePlayer::KeptEvery() const { return kept_->every; }
std::size_t FramePlayer::KeptBytes() const {
  std::size_t bytes = 0;
  for (const auto& s : kept_->screens) bytes += s.size() * sizeof(std::uint32_t);
  return bytes;
}

void FramePlayer::Dispose(int frame, std::uint32_t* screen, std::size_t stride) {
  const ImageFrame& f = animation_->frames[std::size_t(frame)];
  if (f.disposal == 2) PutRect(f, nullptr, screen, stride);
  if (f.disposal == 3) PutRect(f, saved_.data(), screen, stride);
}

void FramePlayer::Show(int frame, std::uint32_t* screen, std::size_t stride) {
  const Animation& a = *animation_;
  if (frame == shown_) return;
  const std::size_t w = std::size_t(a.width), h = std::size_t(a.height);
  Kept& kept = *kept_;
  // The nearest kept screen at or before the frame.
  int from = 0;
  for (int j = kept.every ? std::min(frame / kept.every, int(kept.screens.size())) : 0; j > 0; --j)
    if (!kept.screens[std::size_t(j - 1)].empty()) {
      from = j * kept.every;
      break;
    }
  int next;  // the first frame to draw; the screen stands as it finds it
  if (shown_ >= 0 && frame > shown_ && shown_ >= from - 1) {
    Dispose(shown_, screen, stride);
    next = shown_ + 1;
  } else if (from > 0) {
    const std::uint32_t* src = kept.screens[std::size_t(from / kept.every - 1)].data();
    for (std::size_t y = 0; y < h; ++y) std::copy_n(src + y * w, w, screen + y * stride);
    CountPixels(std::uint64_t(w) * h);
    next = from;
  } else {
    for (std::size_t y = 0; y < h; ++y) std::fill_n(screen + y * stride, w, 0u);
    CountPixels(std::uint64_t(w) * h);
    next = 0;
  }
  for (int k = next; k <= frame; ++k) {
    if (k > next) Dispose(k - 1, screen, stride);
    if (kept.every && k % kept.every == 0 && k > 0 && std::size_t(k / kept.every) <= kept.screens.size()) {
      std::vector<std::uint32_t>& keep = kept.screens[std::size_t(k / kept.every - 1)];
      if (keep.empty()) {
        keep.resize(w * h);
        for (std::size_t y = 0; y < h; ++y) std::copy_n(screen + y * stride, w, keep.data() + y * w);
      }
    }
    const ImageFrame& f = a.frames[std::size_t(k)];
    saved_.clear();
    if (f.disposal != 3) saved_.shrink_to_fit();
    if (f.disposal == 3) {
      saved_.reserve(std::size_t(f.width) * std::size_t(f.height));
      for (int y = 0; y < f.height; ++y) {
        const std::uint32_t* row = screen + std::size_t(f.y + y) * stride + std::size_t(f.x);
        saved_.insert(saved_.end(), row, row + f.width);
      }
    }
    a.Draw(k, screen, stride);
  }
  shown_ = frame;
}

namespace {

bool Decode(const unsigned char* p, std::size_t size, std::shared_ptr<const std::vector<unsigned char>> keep,
            DecodedImage& out, std::string& error) {
  out = DecodedImage();
  out.format = ImageFormat::Gif;
  Reader r(p, size);
  if (!r.Has(13)) {
    error = "GIF header truncated";
    return false;
  }
  r.Take(6, nullptr);
  const int w = int(r.Le16()), h = int(r.Le16());
  const unsigned packed = r.Byte();
  r.Byte();  // background index: the screen starts transparent, as viewers show it
  r.Byte();
  if (w <= 0 || h <= 0) {
    error = "empty image";
    return false;
  }
  const std::size_t pixels = std::size_t(w) * std::size_t(h);
  if (w > kMaxImageSide || h > kMaxImageSide || pixels > MaxImagePixels()) {
    error = "GIF image too large";
    return false;
  }
  // The first frame is composed on the whole screen: a file too short for its screen at LZW's
  // best ratio is refused first.
  if (pixels > kLzwMaxPixelsPerByte * size) {
    error = "GIF data too short for its screen";
    return false;
  }
  const std::size_t globalAt = r.At();
  const int globalColours = (packed & 0x80) ? 2 << (packed & 7) : 0;
  r.Take(std::size_t(globalColours) * 3, nullptr);
  auto anim = std::make_shared<Animation>();
  anim->width = w;
  anim->height = h;
  Control control;
  bool done = false;
  while (!done && !r.AtEnd()) {
    switch (r.Byte()) {
      case 0x21: {
        const unsigned char label = r.Byte();
        std::vector<unsigned char> body;
        r.SubBlocks(label == 0xF9 ? &body : nullptr);
        if (label == 0xF9 && body.size() >= 4) {
          control.disposal = (body[0] >> 2) & 7;
          control.delay = body[1] | (body[2] << 8);
          control.transparent = (body[0] & 1) ? body[3] : -1;
        }
        break;
      }
      case 0x2C: {
        if (!r.Has(9)) {
          done = true;
          break;
        }
        ImageFrame f;
        f.codedX = int(r.Le16());
        f.codedY = int(r.Le16());
        f.codedWidth = int(r.Le16());
        f.codedHeight = int(r.Le16());
        const unsigned flags = r.Byte();
        f.interlaced = (flags & 0x40) != 0;
        f.palette = (flags & 0x80) ? r.At() : globalAt;
        f.colours = (flags & 0x80) ? 2 << (flags & 7) : globalColours;
        if (flags & 0x80) r.Take(std::size_t(f.colours) * 3, nullptr);
        f.codeSize = r.Byte();
        f.data = r.At();
        r.SubBlocks(nullptr);
        // The part of the frame on the screen; the rest is never decoded.
        f.x = std::min(f.codedX, w);
        f.y = std::min(f.codedY, h);
        f.width = std::max(0, std::min(f.codedX + f.codedWidth, w) - f.x);
        f.height = std::max(0, std::min(f.codedY + f.codedHeight, h) - f.y);
        f.delay = control.delay * 10;
        f.disposal = control.disposal;
        f.codedDisposal = control.disposal;
        f.transparent = control.transparent;
        // Nothing was before the first frame: restoring that empties its rectangle where the frame
        // has a transparent colour (as the viewers agree), and leaves the frame otherwise.
        if (anim->frames.empty() && f.disposal == 3) f.disposal = f.transparent >= 0 ? 2 : 1;
        anim->frames.push_back(f);
        control = Control();
        break;
      }
      case 0x3B:  // the trailer
        done = true;
        break;
      default:  // a byte that starts no block: passed over, as viewers do
        break;
    }
  }
  if (anim->frames.empty()) {
    error = "GIF holds no image";
    return false;
  }
  out.width = w;
  out.height = h;
  // The first frame, drawn on the empty screen from the caller's bytes.
  out.pixels.assign(pixels, 0u);
  CountPixels(pixels);
  const std::vector<ImageFrame>& frames = anim->frames;
  DrawFrame(p, size, frames.front(), out.pixels.data(), std::size_t(w));
  // Frames only add opaque pixels to a screen the first one covers, and restoring one gives back
  // what was there: only a rectangle cleared before another frame makes it transparent again.
  out.hasAlpha = std::any_of(out.pixels.begin(), out.pixels.end(), [](std::uint32_t c) { return (c >> 24) != 0xFF; }) ||
                 std::any_of(frames.begin(), frames.end() - 1,
                             [](const ImageFrame& f) { return f.disposal == 2 && f.width > 0 && f.height > 0; });
  // A single frame is shown from `pixels`: its bytes are not kept for it.
  if (frames.size() > 1)
    anim->bytes = keep ? std::move(keep) : std::make_shared<const std::vector<unsigned char>>(p, p + size);
  out.animation = std::move(anim);
  return true;
}

}  // namespace

bool DecodeGif(const void* data, std::size_t size, DecodedImage& out, std::string& error) {
  return Decode(static_cast<const unsigned char*>(data), size, nullptr, out, error);
}

bool DecodeGifKeeping(std::shared_ptr<const std::vector<unsigned char>> bytes, DecodedImage& out, std::string& error) {
  const std::vector<unsigned char>& b = *bytes;
  return Decode(b.data(), b.size(), std::move(bytes), out, error);
}

}  // namespace gfx

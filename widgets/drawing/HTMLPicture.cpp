/*
 * Keeps the raw bytes of an image and derives from them either a playable metafile or a decoded
 * raster image, with the size held in 2540ths of an inch. Streams and files go through TakeBytes,
 * which replaces the bytes and forgets earlier results, and then LoadPicture, which builds what is
 * shown for the current frame number. FrameNext and FramePrev move only that number, so
 * LoadPicture has to follow; SetFrame and Step do both. The cache at the end owns a list of
 * pictures, finds them by PictureID and steps their animations.
 */
#include "widgets/drawing/HTMLPicture.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StrUtils.h"

namespace {

constexpr const char* kInvalidFormat = "Could not load image. Invalid format";
constexpr const char* kNoMemory = "Could not allocate memory for image";
constexpr int kHimetricPerInch = 2540;

// The size is tested first, so memcmp does not read past the end of short data.
bool IsGif(const std::vector<unsigned char>& d) { return d.size() > 4 && std::memcmp(d.data(), "GIF8", 4) == 0; }

// Converts 2540ths of an inch to pixels, rounded to the nearest: 1270 at 96 per inch gives 48.
int Scale(int himetric, int perInch) {
  return int(std::lround(double(himetric) * perInch / kHimetricPerInch));
}

}  // namespace

THTMLPicture::THTMLPicture() = default;
THTMLPicture::~THTMLPicture() = default;

// Drops what is shown but keeps FDecoded, so another frame can be chosen without decoding again.
// FImage only points into FDecoded and owns nothing.
void THTMLPicture::ReleaseImage() {
  FImage = nullptr;
  FMetafile.reset();
}

void THTMLPicture::TakeBytes(TStream* Stream) {
  Stream->SetPosition(0);
  const Int64 size = Stream->Size();
  // The limit of 2^30 bytes also keeps the casts of the size to int in range.
  if (size < 0 || size > (Int64(1) << 30)) throw Exception(kNoMemory);
  std::vector<unsigned char> data;
  try {
    data.resize(std::size_t(size));
  } catch (const std::bad_alloc&) {
    throw Exception(kNoMemory);
  }
  // A read may deliver less than the stream's size; the vector shrinks to what arrived, and a
  // negative result counts as 0.
  if (size > 0) data.resize(std::size_t(std::max(0, Stream->Read(data.data(), int(size)))));
  // A new vector is made instead of changing the old one, which other pictures may share through
  // Assign.
  FData = std::make_shared<const std::vector<unsigned char>>(std::move(data));
  Forget();
}

// For changed bytes: unlike ReleaseImage it also drops the decoded image, which would otherwise be
// shown in place of the new one.
void THTMLPicture::Forget() {
  FDecoded.reset();
  FImage = nullptr;
  FMetafile.reset();
}

// Frames count from 1. Gives null for a number outside the table or when nothing with a frame
// table is decoded.
const gfx::ImageFrame* THTMLPicture::FrameAt(int n) const {
  const gfx::Animation* table = FDecoded ? FDecoded->FrameTable() : nullptr;
  if (!table || n < 1 || std::size_t(n) > table->frames.size()) return nullptr;
  return &table->frames[std::size_t(n - 1)];
}

// Builds the shown image from the bytes and FFrame. On failure nothing is left to show and an
// Exception is thrown, so callers raise their events only after it returns.
void THTMLPicture::LoadPicture() {
  FrameLeft = FrameTop = 0;
  ScreenWidth = ScreenHeight = 0;
  if (gfx::SniffMetafile(Bytes().data(), Bytes().size()) != gfx::MetafileKind::None) {
    auto metafile = std::make_unique<gfx::Metafile>();
    std::string error;
    if (!metafile->Load(Bytes().data(), Bytes().size(), error)) {
      ReleaseImage();
      throw Exception(kInvalidFormat);
    }
    FImage = nullptr;
    FHimetricWidth = metafile->HimetricWidth();
    FHimetricHeight = metafile->HimetricHeight();
    FMetafile = std::move(metafile);
    return;
  }
  // Decoded once per set of bytes; a frame change comes back here and only picks another index.
  if (!FDecoded) {
    auto image = std::make_unique<TRasterImage>();
    try {
      image->LoadFromBytes(FData);
    } catch (const std::bad_alloc&) {
      ReleaseImage();
      throw Exception(kNoMemory);
    } catch (const Exception&) {
      ReleaseImage();
      throw Exception(kInvalidFormat);
    }
    FDecoded = std::move(image);
  }
  int index = 0;
  // The count is -1 for data that is not a GIF and 0 for a GIF without a frame table; both show
  // index 0.
  if (const int frames = GetFrameCount(); frames > 0) {
    ScreenWidth = std::uint16_t(FDecoded->Width());
    ScreenHeight = std::uint16_t(FDecoded->Height());
    if (const gfx::ImageFrame* f = FrameAt(FFrame)) {
      FrameLeft = std::uint16_t(f->codedX);
      FrameTop = std::uint16_t(f->codedY);
      FrameWidth = std::uint16_t(f->codedWidth);
      FrameHeight = std::uint16_t(f->codedHeight);
    }
    // A frame beyond the last leaves no image to show.
    if (FFrame > frames) {
      ReleaseImage();
      throw Exception(kInvalidFormat);
    }
    // Frame 3 becomes index 2, and a frame number below 1 shows the first. The upper bound follows
    // the decoder's own count, which is asked separately from the table.
    index = std::clamp(FFrame - 1, 0, FDecoded->FrameCount() - 1);
  }
  FDecoded->SetFrameIndex(index);
  FImage = FDecoded.get();
  // Pixels are taken as 96 per inch: 96 pixels are stored as 2540, which GetWidth reports as 120
  // when PixelsPerInchX is 120.
  FHimetricWidth = int(std::lround(FImage->Width() * double(kHimetricPerInch) / 96));
  FHimetricHeight = int(std::lround(FImage->Height() * double(kHimetricPerInch) / 96));
}

int THTMLPicture::GetWidth() const { return HasImage() ? Scale(FHimetricWidth, PixelsPerInchX) : 0; }
int THTMLPicture::GetHeight() const { return HasImage() ? Scale(FHimetricHeight, PixelsPerInchY) : 0; }

int THTMLPicture::GetMaxWidth() const {
  if (!HasImage()) return 0;
  // The screen width of a GIF is in its own pixels and is not scaled by PixelsPerInchX, unlike
  // GetWidth.
  return ScreenWidth > 0 ? ScreenWidth : GetWidth();
}

int THTMLPicture::GetMaxHeight() const {
  if (!HasImage()) return 0;
  return ScreenHeight > 0 ? ScreenHeight : GetHeight();
}

void THTMLPicture::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (FEmpty || !HasImage() || !ACanvas) return;
  HDC dc = ACanvas->Handle();
  TRect target = Rect;
  if (!FStretch) {
    // Unstretched, the size follows the resolution of the canvas drawn on, not PixelsPerInchX, and
    // only the top-left corner of Rect counts.
    const int w = Scale(FHimetricWidth, GetDeviceCaps(dc, LOGPIXELSX));
    const int h = Scale(FHimetricHeight, GetDeviceCaps(dc, LOGPIXELSY));
    target = TRect(Rect.left, Rect.top, Rect.left + w, Rect.top + h);
  }
  if (FMetafile) FMetafile->Play(dc, RECT(target.left, target.top, target.right, target.bottom));
  else FImage->Draw(ACanvas, target);
}

void THTMLPicture::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  TakeBytes(Stream);
  FEmpty = false;
  LoadPicture();
  Changed(this);
}

// Works like LoadFromStream but raises no change event.
void THTMLPicture::ReadData(TStream* Stream) {
  if (!Stream) return;
  TakeBytes(Stream);
  FEmpty = false;
  LoadPicture();
}

void THTMLPicture::SaveToStream(TStream* Stream) {
  if (Stream && !Bytes().empty()) Stream->WriteBuffer(Bytes().data(), int(Bytes().size()));
}

void THTMLPicture::WriteData(TStream* Stream) { SaveToStream(Stream); }

void THTMLPicture::LoadFromFile(std::string_view FileName) {
  try {
    TFileStream f(FileName, fmOpenRead);
    TakeBytes(&f);
    FEmpty = false;
    LoadPicture();
  } catch (const std::exception&) {
    // Failures to open, read or decode all end here: the picture is marked empty and OnChange is
    // not raised.
    FEmpty = true;
    ReleaseImage();
    return;
  }
  Changed(this);
}

void THTMLPicture::LoadFromResourceName(HINSTANCE Instance, std::string_view Name) {
  TResourceData data;
  if (!FindResourceData(Name, RT_RCDATA, data)) return;
  TResourceStream s(Instance, Name, RT_RCDATA);
  LoadFromStream(&s);
}

void THTMLPicture::LoadFromResourceID(HINSTANCE Instance, int ResID) {
  TResourceStream s(Instance, "#" + IntToStr(ResID), RT_RCDATA);
  LoadFromStream(&s);
}

void THTMLPicture::LoadFromURL(const AnsiString& url) {
  const AnsiString up = UpperCase(url);
  if (up.starts_with("RES://")) {
    // Set before loading, so the cache can find the picture by this address even when the load
    // brings no image.
    PictureID = url;
    if (url.size() > 6) LoadFromResourceName(HInstance, std::string_view(url).substr(6));
  } else if (up.starts_with("FILE://")) {
    PictureID = url;
    if (url.size() > 7) LoadFromFile(std::string_view(url).substr(7));
  } else if (!AsyncLoad) {
    // Without AsyncLoad the address is only noted, and a later one replaces it.
    PendingURL = url;
    PictureID = url;
  } else if (!DownloadBusy) {
    // Nothing is fetched from the network; the address is kept and later ones are ignored.
    PendingURL = url;
    DownloadBusy = true;
  }
}

void THTMLPicture::Assign(const TPersistent* Source) {
  // Going on with itself as the source would mark the picture empty and restart its animation.
  if (Source == this) return;
  FEmpty = true;
  ReleaseImage();
  NextChangeTime = -1;
  AnimationTicks = -1;
  // Back to the first frame; the old bytes are about to be replaced, so they are not rebuilt.
  FFrame = 1;
  // Raised while the old bytes are still held but their image is already released.
  if (!Bytes().empty() && OnFrameChange) OnFrameChange(this);
  if (!Source) {
    FData = std::make_shared<const std::vector<unsigned char>>();
    Forget();
    // Returns without Changed, so an owner that shows the picture has to repaint by itself.
    return;
  }
  if (auto* p = dynamic_cast<const THTMLPicture*>(Source)) {
    FData = p->FData;  // the bytes never change: shared, as good as a copy
    Forget();
    FEmpty = false;
    // Only the bytes are shared; this picture decodes them for itself and starts at frame 1,
    // whatever frame the source shows.
    LoadPicture();
    Changed(this);
  }
}

bool THTMLPicture::IsGIFFile() const { return IsGif(Bytes()); }

int THTMLPicture::GetFrameCount() {
  if (!IsGif(Bytes())) return -1;
  const gfx::Animation* table = FDecoded ? FDecoded->FrameTable() : nullptr;
  return table ? int(table->frames.size()) : 0;
}

// Also updates FrameTransparent and FrameDisposal for frame n. When there is no such frame it
// gives -1 and leaves both alone.
int THTMLPicture::GetFrameTime(int n) {
  const gfx::ImageFrame* f = IsGif(Bytes()) ? FrameAt(n) : nullptr;
  if (!f) return -1;
  FrameTransparent = f->transparent >= 0;
  FrameDisposal = std::uint16_t(f->codedDisposal);
  return f->delay / 10;
}

void THTMLPicture::SetFrame(int Value) {
  FFrame = Value;
  // With no bytes the number is just kept, without an event, and applies to the next load.
  if (Bytes().empty()) return;
  LoadPicture();
  if (OnFrameChange) OnFrameChange(this);
}

// Wraps from the last frame to 1; with no frames it also gives 1.
void THTMLPicture::FrameNext() { FFrame = FFrame >= GetFrameCount() ? 1 : FFrame + 1; }

void THTMLPicture::FramePrev() { FFrame = FFrame < 2 ? GetFrameCount() : FFrame - 1; }

// One animation tick, true when the frame changed. After Assign, with frame times of 10, the ticks
// at the test are -1, 0 and 1, so the third call moves (10 >= 10). The next change is then due at
// 20, on the fourth call.
bool THTMLPicture::Step() {
  if (FEmpty || GetFrameCount() < 2) return false;
  if (NextChangeTime == -1) NextChangeTime = GetFrameTime(FFrame);
  bool moved = false;
  if (AnimationTicks * 10 >= NextChangeTime) {
    FrameNext();
    LoadPicture();
    // Added to the old due time instead of the current tick, so a late step does not shift the
    // later ones.
    NextChangeTime += GetFrameTime(FFrame);
    moved = true;
  }
  ++AnimationTicks;
  return moved;
}

void THTMLPicture::DownLoadProgress(DWORD dwSize, DWORD dwTotSize) {
  if (OnDownLoadProgress) OnDownLoadProgress(this, dwSize, dwTotSize);
}
void THTMLPicture::DownLoadCancel(bool& Cancel) {
  if (OnDownLoadCancel) OnDownLoadCancel(this, Cancel);
}
void THTMLPicture::DownLoadComplete() {
  if (OnDownLoadComplete) OnDownLoadComplete(this);
}
void THTMLPicture::DownLoadError(const AnsiString& err) {
  if (OnDownLoadError) OnDownLoadError(this, err);
}

// ---- THTMLPictureCache ----

THTMLPictureCache::~THTMLPictureCache() = default;

// The cache owns the picture. The pointer stays valid as the list grows, since only the owning
// pointers move.
THTMLPicture* THTMLPictureCache::AddPicture() {
  FItems.push_back(std::make_unique<THTMLPicture>());
  return FItems.back().get();
}

// Returns the first match in the order added, or null.
THTMLPicture* THTMLPictureCache::FindPicture(std::string_view id) const {
  for (const auto& p : FItems)
    if (p && p->PictureID == id) return p.get();
  return nullptr;
}

// Takes ownership of Value and deletes the picture held before; an index out of range throws.
// Setting the same pointer again is skipped, as reset would delete the very object it keeps.
void THTMLPictureCache::SetPicture(int Index, THTMLPicture* Value) {
  auto& slot = FItems.at(std::size_t(Index));
  if (slot.get() != Value) slot.reset(Value);
}

// Deletes the pictures, so pointers handed out by AddPicture and FindPicture are no longer valid.
void THTMLPictureCache::ClearPictures() { FItems.clear(); }

// Steps every picture without stopping at the first that moved, so all animations keep time.
bool THTMLPictureCache::Animate() {
  bool any = false;
  for (const auto& p : FItems)
    if (p && p->Step()) any = true;
  return any;
}

RK4T_PUBLISHED(THTMLPicture)

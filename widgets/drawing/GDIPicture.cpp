// TGDIPPicture: raw image bytes, measured and drawn through the GDI+ object layer.
#include "widgets/drawing/GDIPicture.h"

#include <new>
#include <string>

#include "platform/rtl/Resources.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/AdvGDIP.h"

namespace {

// A copy of the bytes for the decoder, which reads its stream whole.
std::unique_ptr<TMemoryStream> CopyForDecoding(TMemoryStream* bytes) {
  // The bytes are copied so that decoding does not move the position of the picture's own stream.
  // Running out of memory on the way is turned into the library's Exception.
  try {
    auto copy = std::make_unique<TMemoryStream>();
    copy->SetSize(bytes->Size());
    copy->SetPosition(0);
    copy->WriteBuffer(bytes->Memory(), int(bytes->Size()));
    // Writing left the position behind the last byte; a reader starting there would find nothing.
    copy->SetPosition(0);
    return copy;
  } catch (const std::bad_alloc&) {
    throw Exception("Could not allocate memory for image");
  }
}

}  // namespace

TGDIPPicture::TGDIPPicture() : FDataStream(std::make_unique<TMemoryStream>()) {}
TGDIPPicture::~TGDIPPicture() = default;

bool TGDIPPicture::GetEmpty() const { return FIsEmpty; }
bool TGDIPPicture::HasBytes() const { return FDataStream->Size() > 0; }

// Leaves FIsEmpty and the measured size as they were, so each caller sets the flag itself.
void TGDIPPicture::ClearBytes() {
  FDataStream->Clear();
  Forget();
}

// Has to run whenever the bytes change. Clearing FBitmapFailed gives new bytes their own attempt
// after an earlier BMP could not be loaded.
void TGDIPPicture::Forget() {
  FImage.reset();
  FBitmap.reset();
  FBitmapFailed = false;
}

// The stream copy is freed as soon as the image is built; the image stays until Forget drops it.
// Callers check HasBytes first.
TGPImage* TGDIPPicture::Image() {
  if (!FImage) {
    auto bytes = CopyForDecoding(FDataStream.get());
    FImage = std::make_unique<TGPImage>(bytes.get(), FALSE);
  }
  return FImage.get();
}

bool TGDIPPicture::GetImageSizes() {
  // The flag and the bytes can disagree: ReadData clears the flag even when it got no bytes, and
  // Assign from a foreign class sets it while the bytes stay.
  if (FIsEmpty || !HasBytes()) return false;
  TGPImage* image = Image();
  FWidth = int(image->GetWidth());
  FHeight = int(image->GetHeight());
  return true;
}

void TGDIPPicture::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!ACanvas || FIsEmpty || !HasBytes()) return;
  TGPImage* image = Image();
  if (image->GetFormat() == ifBMP) {
    // Natural size, with the colour the class library's bitmap picks as transparent.
    if (!FBitmap && !FBitmapFailed) {
      auto bitmap = std::make_unique<TBitmap>();
      // Copying into the stream or an earlier read may have left the position elsewhere, and the
      // bitmap loads from the current one.
      FDataStream->SetPosition(0);
      try {
        bitmap->LoadFromStream(FDataStream.get());
      } catch (const Exception&) {
        // Remembered so that later paints do not try the same bytes again.
        FBitmapFailed = true;
        return;
      }
      bitmap->SetTransparentMode(tmAuto);
      bitmap->SetTransparent(true);
      // Stored only once fully set up, so a failed load leaves no half-built bitmap behind.
      FBitmap = std::move(bitmap);
    }
    if (FBitmap) ACanvas->Draw(Rect.left, Rect.top, FBitmap.get());
    return;
  }
  FWidth = int(image->GetWidth());
  FHeight = int(image->GetHeight());
  TGPGraphics graphics(ACanvas->Handle());
  // The last two arguments are a size, not a corner: a Rect from (10, 20) to (110, 70) gives 100
  // by 50.
  graphics.DrawImageRect(image, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top);
}

void TGDIPPicture::Assign(const TPersistent* Source) {
  FIsEmpty = true;
  if (!Source) {
    ClearBytes();
    Changed(this);
    if (OnClear) OnClear(this);
    return;
  }
  // The source is saved into a local stream first, so an exception from its SaveToStream leaves
  // the bytes held here untouched.
  TMemoryStream bytes;
  if (auto* picture = dynamic_cast<const TGDIPPicture*>(Source)) {
    if (picture == this) {
      // Assigning a picture to itself only restores the flag set above from the bytes; clearing
      // them would destroy the source.
      FIsEmpty = !HasBytes();
      return;
    }
    picture->FDataStream->SaveToStream(&bytes);
  } else if (auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    const_cast<TBitmap*>(bitmap)->SaveToStream(&bytes);
  } else if (auto* holder = dynamic_cast<const TPicture*>(Source)) {
    // A holder without a graphic hands over no image.
    if (TGraphic* graphic = holder->GetGraphic()) graphic->SaveToStream(&bytes);
  } else {
    return;
  }
  ClearBytes();
  // A count of 0 means the whole stream from its start, wherever the position stands.
  FDataStream->CopyFrom(&bytes, 0);
  FIsEmpty = !HasBytes();
  Changed(this);
  GetImageSizes();
}

void TGDIPPicture::LoadFromFile(std::string_view FileName) {
  try {
    // Read into a local stream first; the old bytes go only after the file was read.
    TMemoryStream bytes;
    bytes.LoadFromFile(FileName);
    ClearBytes();
    FDataStream->CopyFrom(&bytes, 0);
    FIsEmpty = false;
    if (OnClear) OnClear(this);
    GetImageSizes();
    Changed(this);
  } catch (const std::exception&) {
    // A file that cannot be read leaves no image behind.
    ClearBytes();
    FIsEmpty = true;
  }
}

void TGDIPPicture::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  ClearBytes();
  FDataStream->CopyFrom(Stream, 0);
  FIsEmpty = false;
  GetImageSizes();
  Changed(this);
}

void TGDIPPicture::SaveToStream(TStream* Stream) {
  if (!Stream || !HasBytes()) return;
  Stream->WriteBuffer(FDataStream->Memory(), int(FDataStream->Size()));
}

void TGDIPPicture::ReadData(TStream* Stream) {
  ClearBytes();
  // Unlike LoadFromStream, this starts at the current position. The test for rest > 0 matters,
  // since a count of 0 would make CopyFrom rewind and copy everything.
  Int64 rest = Stream ? Stream->Size() - Stream->Position() : 0;
  if (rest > 0) FDataStream->CopyFrom(Stream, rest);
  FIsEmpty = false;
}

void TGDIPPicture::WriteData(TStream* Stream) { SaveToStream(Stream); }

void TGDIPPicture::LoadFromResourceName(HINSTANCE Instance, std::string_view Name) {
  TResourceData data;
  // Looked up first, so a missing name leaves the picture unchanged and raises nothing.
  if (!FindResourceData(Name, RT_RCDATA, data)) return;
  TResourceStream stream(Instance, Name, RT_RCDATA);
  LoadFromStream(&stream);
}

void TGDIPPicture::LoadFromResourceID(HINSTANCE Instance, int ResID) {
  // A numbered resource goes by the name "#<number>".
  TResourceStream stream(Instance, "#" + std::to_string(ResID), RT_RCDATA);
  LoadFromStream(&stream);
}

void TGDIPPicture::LoadFromURL(std::string_view Url) {
  AnsiString upper = UpperCase(AnsiString(Url));
  if (upper.starts_with("RES://")) {
    if (Url.size() > 6) LoadFromResourceName(HInstance, Url.substr(6));
  } else if (upper.starts_with("FILE://")) {
    if (Url.size() > 7) LoadFromFile(Url.substr(7));
  }
}

RK4T_PUBLISHED(TGDIPPicture)

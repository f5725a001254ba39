#pragma once
// TGDIPPicture: a graphic that keeps the raw bytes of an image file and draws them.
//
// Rules a user can rely on:
// - The bytes are never converted: what was loaded is what SaveToStream and the form property
//   "Data" write back (no header of the picture's own).
// - The format is told from the bytes, never from a file name. A BMP is drawn at its own size at
//   the rectangle's top-left corner, its automatic transparent colour (the bottom-left pixel, as the
//   class library's bitmap picks it) left out; PNG, JPEG, GIF (first frame), ICO and TIFF (first
//   page) are scaled into the rectangle, and WMF and EMF metafiles are played into it, onto what
//   lies below (raster operations that read the destination read the canvas), as GDI plays one.
//   A metafile
//   measures its frame (EMF) or placeable bounds (WMF) in pixels at 96 per inch. Bytes that decode
//   to nothing (damaged files) draw nothing and measure 0 x 0, without an exception.
// - Width and Height are the last measured size: GetImageSizes, the loads, Assign and drawing a
//   non-BMP measure; after form loading they stay 0 until the owner calls GetImageSizes.
// - The bytes are decoded once, on the first measure or draw, and kept until they change; what was
//   drawn scaled is kept at that size, so a repaint at the same size is a copy of those pixels (a
//   picture of tens of millions of pixels is not decoded and scaled down at every paint); a
//   metafile is played again at every paint, within its player's budgets.
// - LoadFromFile never raises: a missing or unreadable file leaves the picture empty, no events.
//   LoadFromStream copies the whole stream from its first byte and raises OnChange.
// - Assign(nullptr) empties the picture and raises OnChange, then OnClear; Assign from another
//   picture, a bitmap or a picture holder copies and raises OnChange; any other class only marks the
//   picture empty.
// - LoadFromURL: "RES://name" (any letter case) loads the program's RCDATA resource of that name,
//   "FILE://path" loads the file; anything else changes nothing.
#include <memory>

#include "platform/graphics/Graphics.h"

class TGPImage;

class TGDIPPicture : public TGraphic {
  RK4T_CLASS(TGDIPPicture, TGraphic)
 public:
  TGDIPPicture();
  ~TGDIPPicture() override;

  void Assign(const TPersistent* Source) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override;
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int) override {}  // the size always comes from the image
  void SetHeight(int) override {}

  // Measures the image into Width and Height; false when there are no bytes to measure.
  bool GetImageSizes();

  void LoadFromFile(std::string_view FileName);
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromResourceName(HINSTANCE Instance, std::string_view Name);
  void LoadFromResourceID(HINSTANCE Instance, int ResID);  // EResNotFound when missing
  void LoadFromURL(std::string_view Url);
  void LoadFromClipboardFormat(Word, HANDLE, HPALETTE) {}
  void SaveToClipboardFormat(Word&, HANDLE&, HPALETTE&) {}

  void ReadData(TStream* Stream) override;  // the bytes, unmeasured, without events
  void WriteData(TStream* Stream) override;

  TNotifyEvent OnClear;
  RK4T_EVENT(OnClear);

 private:
  void ClearBytes();  // and forgets what was decoded from them
  void Forget();
  bool HasBytes() const;
  TGPImage* Image();  // the bytes decoded, once
  std::unique_ptr<TMemoryStream> FDataStream;
  bool FIsEmpty = true;
  int FWidth = 0;
  int FHeight = 0;
  std::unique_ptr<TGPImage> FImage;
  std::unique_ptr<TBitmap> FBitmap;  // a BMP as the class library's bitmap draws it
  bool FBitmapFailed = false;
};

#pragma once
// The pictures that mini-HTML IMG tags show, and the cache that keeps those loaded by address.
//
// Rules a user can check:
// - A picture keeps the bytes of its image file unchanged: SaveToStream and the streamed "Data"
//   give back exactly what was loaded. It decodes them (BMP, PNG, JPEG, GIF, ICO, TIFF, and WMF and
//   EMF metafiles, which are played at the size they are drawn at) when loaded;
//   bytes that are no readable image raise Exception "Could not load image. Invalid format" from
//   LoadFromStream/ReadData (LoadFromFile swallows it and leaves the picture empty). Such a picture
//   is not empty but has no image: it draws nothing and measures 0 x 0.
// - Sizes: the image's size in hundredths of a millimetre (taken from its pixels at 96 per inch; a
//   metafile's from its frame or placeable bounds)
//   read back at PixelsPerInchX/Y, so at the default 96 Width and Height are the pixel size. Draw
//   without Stretch draws at natural size for the canvas's resolution, with Stretch into the
//   rectangle.
// - GIF frames: the frames are the images of the file as the decoder reads them (its one frame
//   table: an image with or without a control extension, whatever blocks come between the two, bytes
//   that start no block passed over). GetFrameCount counts them, GetFrameTime(n) is frame
//   n's delay in hundredths of a second and sets FrameTransparent and FrameDisposal from its control
//   extension (0 and false without one). Frame (from 1) picks the frame shown; the picture shows
//   the whole logical screen as it stands at that frame: earlier frames composed under it,
//   transparent pixels showing what lies below, disposal (restore to background or to previous)
//   applied, the screen outside the frames transparent, as browsers show it. FrameLeft/Top/Width/
//   Height report the frame's own rectangle as its descriptor gives it. A Frame beyond the last
//   raises "Could not load image. Invalid format".
// - Cost: a step to the next frame draws that frame over the last; a step back or a jump starts from
//   a screen kept every 64 frames as the animation plays (gfx::FramePlayer), so it composes at most
//   64 frames once the animation has been played that far; the screens kept cost at most the
//   file's size plus 8 MB.
// - Animation: Step is one tick of a tenth of a second; it moves to the next frame (wrapping to 1)
//   once the ticks reach the running sum of the frame delays, and answers whether it moved.
// - Addresses (LoadFromURL): "RES://name" loads the program's RCDATA resource, "FILE://path" a file
//   (prefixes in any case); anything else (web addresses) is only remembered in PendingURL and
//   PictureID: nothing is ever fetched, so the picture stays empty.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace gfx {
class Metafile;
struct ImageFrame;
}

using TDownloadProgressEvent = std::function<void(TObject* Sender, DWORD dwSize, DWORD dwTotSize)>;
using TDownloadCancelEvent = std::function<void(TObject* Sender, bool& Cancel)>;
using TDownloadCompleteEvent = std::function<void(TObject* Sender)>;
using TDownloadErrorEvent = std::function<void(TObject* Sender, const AnsiString& err)>;

class THTMLPicture : public TGraphic {
  RK4T_CLASS(THTMLPicture, TGraphic)
 public:
  THTMLPicture();
  ~THTMLPicture() override;

  void Assign(const TPersistent* Source) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override { return FEmpty; }
  int GetWidth() const override;
  int GetHeight() const override;
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // Swallows every error: an unreadable file leaves the picture empty.
  void LoadFromFile(std::string_view FileName);
  void LoadFromResourceName(HINSTANCE Instance, std::string_view Name);  // nothing when missing
  void LoadFromResourceID(HINSTANCE Instance, int ResID);                // "#id"; EResNotFound
  void LoadFromURL(const AnsiString& url);
  // The class library's clipboard exchange of graphics; pictures take no part in it.
  void LoadFromClipboardFormat(WORD, HANDLE, HPALETTE) {}
  void SaveToClipboardFormat(WORD&, HANDLE&, HPALETTE&) {}

  // The GIF's logical screen when it has one, else the image's size; 0 without an image.
  int GetMaxWidth() const;
  int GetMaxHeight() const;
  bool IsGIFFile() const;
  int GetFrameCount();
  int GetFrameTime(int n);
  void FrameNext();
  void FramePrev();
  bool Step();

  bool GetStretch() const { return FStretch; }
  void SetStretch(bool Value) { FStretch = Value; }
  int GetFrame() const { return FFrame; }
  void SetFrame(int Value);

  int PixelsPerInchX = 96, PixelsPerInchY = 96;
  AnsiString PendingURL;
  AnsiString PictureID;
  bool AsyncLoad = true;
  bool DownloadBusy = false;
  std::uint16_t FrameLeft = 0, FrameTop = 0, FrameWidth = 0, FrameHeight = 0;
  bool FrameTransparent = false;
  std::uint16_t FrameDisposal = 0;
  std::uint16_t ScreenWidth = 0, ScreenHeight = 0;
  int NextChangeTime = -1;
  int AnimationTicks = -1;
  // True when the bytes are decoded into an image that can be drawn.
  bool HasImage() const { return FImage != nullptr || FMetafile != nullptr; }

  void DownLoadProgress(DWORD dwSize, DWORD dwTotSize);
  void DownLoadCancel(bool& Cancel);
  void DownLoadComplete();
  void DownLoadError(const AnsiString& err);

  TNotifyEvent OnFrameChange;
  TDownloadProgressEvent OnDownLoadProgress;
  TDownloadCancelEvent OnDownLoadCancel;
  TDownloadCompleteEvent OnDownLoadComplete;
  TDownloadErrorEvent OnDownLoadError;

  RK4T_PROPERTY(Stretch).Default(false);
  RK4T_PROPERTY(Frame).Default(1);
  RK4T_EVENT(OnFrameChange);
  RK4T_EVENT(OnDownLoadProgress);
  RK4T_EVENT(OnDownLoadCancel);
  RK4T_EVENT(OnDownLoadComplete);
  RK4T_EVENT(OnDownLoadError);

 private:
  void TakeBytes(TStream* Stream);
  // Drops what was made of the bytes: they are about to change.
  void Forget();
  // Frame n (from 1) of the decoder's frame table; null when there is none.
  const gfx::ImageFrame* FrameAt(int n) const;
  // Builds the image of the selected frame from the bytes (decoding them once per load).
  void LoadPicture();
  void ReleaseImage();
  const std::vector<unsigned char>& Bytes() const { return *FData; }
  // The bytes held, never null; shared with the decoded image, which decodes frames from them.
  std::shared_ptr<const std::vector<unsigned char>> FData = std::make_shared<const std::vector<unsigned char>>();
  bool FEmpty = true;
  bool FStretch = false;
  int FFrame = 1;
  std::unique_ptr<TRasterImage> FDecoded;  // every frame of the bytes, composed
  TRasterImage* FImage = nullptr;          // FDecoded once a frame is selected; null: no image
  std::unique_ptr<gfx::Metafile> FMetafile;  // the bytes when they are a metafile
  int FHimetricWidth = 0, FHimetricHeight = 0;
};

// The pictures that one user of mini-HTML loaded by address; it owns them.
class THTMLPictureCache {
 public:
  THTMLPictureCache() = default;
  ~THTMLPictureCache();
  THTMLPictureCache(const THTMLPictureCache&) = delete;
  THTMLPictureCache& operator=(const THTMLPictureCache&) = delete;

  THTMLPicture* AddPicture();
  // The first picture whose PictureID equals id exactly (case counts); null when none.
  THTMLPicture* FindPicture(std::string_view id) const;
  THTMLPicture* GetPicture(int Index) const { return FItems.at(std::size_t(Index)).get(); }
  // The cache takes Value over and frees the picture it replaces.
  void SetPicture(int Index, THTMLPicture* Value);
  int Count() const { return int(FItems.size()); }
  void ClearPictures();
  // Step on every picture; true when any of them moved to another frame.
  bool Animate();

 private:
  std::vector<std::unique_ptr<THTMLPicture>> FItems;
};

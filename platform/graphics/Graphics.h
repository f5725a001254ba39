#pragma once
// The class library's graphics: colours, fonts, pens, brushes, the canvas, graphics with a registry
// of file extensions, bitmaps, icons, pictures and image lists.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/classes/ColorNames.h"
#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/ScaledCopy.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Streams.h"

namespace gfx {
class FramePlayer;
struct Animation;
}

RK4T_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
RK4T_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

// A TColor as the RGB value to draw with: system colours resolve through the palette; clNone and
// clDefault have no colour of their own and give white and black.
COLORREF ColorToRGB(TColor Color);
inline COLORREF ColorToRGB(Integer Color) { return ColorToRGB(static_cast<TColor>(Color)); }

RK4T_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFontStyles = Set<TFontStyle, 4>;
RK4T_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);
using TFontCharset = Byte;
// The identifier of a character set ("RUSSIAN_CHARSET"); false when the value has none.
bool CharsetToIdent(Integer Charset, AnsiString& Ident);
// The value of an identifier, compared without regard to case; false for an unknown one.
bool IdentToCharset(std::string_view Ident, Integer& Charset);
// A byte written by its identifier where it has one: the type of TFont's Charset.
PTypeInfo TypeInfoFontCharset();
using TFontName = AnsiString;
RK4T_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);
RK4T_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
          pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor);
RK4T_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
          bsDiagCross);
enum TFillStyle { fsSurface, fsBorder };
using TCopyMode = DWORD;
inline constexpr TCopyMode cmBlackness = BLACKNESS, cmDstInvert = DSTINVERT, cmMergeCopy = MERGECOPY,
                           cmMergePaint = MERGEPAINT, cmNotSrcCopy = NOTSRCCOPY, cmNotSrcErase = NOTSRCERASE,
                           cmPatCopy = PATCOPY, cmPatInvert = PATINVERT, cmPatPaint = PATPAINT,
                           cmSrcAnd = SRCAND, cmSrcCopy = SRCCOPY, cmSrcErase = SRCERASE,
                           cmSrcInvert = SRCINVERT, cmSrcPaint = SRCPAINT, cmWhiteness = WHITENESS;
RK4T_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom);
RK4T_ENUM(TTransparentMode, tmAuto, tmFixed);

class TBitmap;
class TCanvas;

// Pens, brushes and fonts: property groups whose handle is made on demand and remade after a change.
class TGraphicsObject : public TPersistent {
  RK4T_CLASS(TGraphicsObject, TPersistent)
 public:
  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
};

class TFont : public TGraphicsObject {
  RK4T_CLASS(TFont, TGraphicsObject)
 public:
  TFont();
  ~TFont() override;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;
  void Assign(const TPersistent* Source) override;

  HFONT GetHandle();
  HFONT Handle() { return GetHandle(); }
  // Adopts a font handle's description (the handle itself stays the caller's).
  void SetHandle(HFONT Value);

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  Integer GetHeight() const { return FHeight; }  // pixels; negative: character height
  void SetHeight(Integer Value);
  Integer GetSize() const;  // points at PixelsPerInch
  void SetSize(Integer Value);
  AnsiString GetName() const { return FName; }
  void SetName(const AnsiString& Value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontPitch GetPitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  TFontCharset GetCharset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  Integer GetOrientation() const { return FOrientation; }  // tenths of a degree
  void SetOrientation(Integer Value);
  // The device's pixels per inch that Size maps through: 96 on screen, the printer's own on its canvas.
  // Assigning a font of another resolution keeps its size in points.
  Integer GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value > 0 ? Value : 96; }
  // A copy at the source's resolution too, so that its size and height come back exactly.
  void AssignExact(const TFont* Source) {
    SetPixelsPerInch(Source->GetPixelsPerInch());
    Assign(Source);
  }
  // A number for the face the font has now (all but its colour): a new one at every change of
  // face, never the number of another font's face, so what is kept by it is never another face's.
  std::uint64_t GetFaceStamp() const { return FFaceStamp; }

  RK4T_PROPERTY(Charset).Default(TFontCharset(DEFAULT_CHARSET)).Type(TypeInfoFontCharset());
  RK4T_PROPERTY(Color).Default(clWindowText);
  RK4T_PROPERTY(Height);
  RK4T_PROPERTY(Name);
  RK4T_PROPERTY(Pitch).Default(fpDefault);
  RK4T_PROPERTY(Size).Stored(false);
  RK4T_PROPERTY(Style).Default(TFontStyles());

 protected:
  void Changed() override;

 private:
  void FreeHandle();
  Integer HeightOfSize(Integer Points) const;  // the character height of a size at PixelsPerInch
  LOGFONTA Description() const;
  HFONT FHandle = nullptr;
  LOGFONTA FDescription{};  // what FHandle was made from
  // The handles of the faces left last, kept for a switch back (normal, bold, underlined, italic,
  // say). Four: with the face in use, a switch among four faces must find the wanted one still
  // kept, and the one left is stored before the next is asked for.
  struct Spare {
    HFONT handle = nullptr;
    LOGFONTA description{};
  };
  Spare FSpares[4];
  TColor FColor = clWindowText;
  Integer FHeight = -11;
  AnsiString FName = "MS Sans Serif";
  TFontStyles FStyle;
  TFontPitch FPitch = fpDefault;
  TFontCharset FCharset = DEFAULT_CHARSET;
  Integer FOrientation = 0;
  Integer FPixelsPerInch = 96;
  std::uint64_t FFaceStamp = NewFaceStamp();
  static std::uint64_t NewFaceStamp();
};

class TPen : public TGraphicsObject {
  RK4T_CLASS(TPen, TGraphicsObject)
 public:
  TPen() = default;
  ~TPen() override;
  TPen(const TPen&) = delete;
  TPen& operator=(const TPen&) = delete;
  void Assign(const TPersistent* Source) override;
  HPEN GetHandle();
  HPEN Handle() { return GetHandle(); }

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TPenMode GetMode() const { return FMode; }
  void SetMode(TPenMode Value);
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  Integer GetWidth() const { return FWidth; }
  void SetWidth(Integer Value);

  RK4T_PROPERTY(Color).Default(clBlack);
  RK4T_PROPERTY(Mode).Default(pmCopy);
  RK4T_PROPERTY(Style).Default(psSolid);
  RK4T_PROPERTY(Width).Default(1);

 protected:
  void Changed() override;

 private:
  HPEN FHandle = nullptr;
  TColor FColor = clBlack;
  TPenMode FMode = pmCopy;
  TPenStyle FStyle = psSolid;
  Integer FWidth = 1;
};

class TBrush : public TGraphicsObject {
  RK4T_CLASS(TBrush, TGraphicsObject)
 public:
  TBrush() = default;
  ~TBrush() override;
  TBrush(const TBrush&) = delete;
  TBrush& operator=(const TBrush&) = delete;
  void Assign(const TPersistent* Source) override;
  HBRUSH GetHandle();
  HBRUSH Handle() { return GetHandle(); }

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);  // a colour makes a clear brush solid
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap (not owned; the brush copies its pixels when the handle is made).
  TBitmap* GetBitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);

  RK4T_PROPERTY(Color).Default(clWhite);
  RK4T_PROPERTY(Style).Default(bsSolid);

 protected:
  void Changed() override;

 private:
  // The description of a handle made without a bitmap; a pattern brush has none.
  bool Description(LOGBRUSH& lb) const;
  HBRUSH FHandle = nullptr;
  LOGBRUSH FDescription{};
  bool FDescribed = false;
  // The handle left last, kept for a switch back (text on a clear background, then the colour back).
  HBRUSH FSpare = nullptr;
  LOGBRUSH FSpareDescription{};
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

class TGraphic;

class TCanvas : public TPersistent {
  RK4T_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  HDC GetHandle();  // makes one through CreateHandle when there is none
  HDC Handle() { return GetHandle(); }
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TFont* Font() const { return FFont.get(); }
  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  TFont* GetFont() const { return FFont.get(); }
  TPen* GetPen() const { return FPen.get(); }
  TBrush* GetBrush() const { return FBrush.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }

  TPoint GetPenPos();
  void SetPenPos(TPoint Value);
  TPoint PenPos() { return GetPenPos(); }
  TCopyMode GetCopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TColor GetPixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Value);
  TColor Pixels(int X, int Y) { return GetPixels(X, Y); }
  TRect GetClipRect();
  TRect ClipRect() { return GetClipRect(); }

  void Lock() { ++FLockCount; }
  void Unlock() {
    if (FLockCount > 0) --FLockCount;
  }
  bool TryLock() {
    if (FLockCount > 0) return false;
    Lock();
    return true;
  }
  int LockCount() const { return FLockCount; }

  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  void Draw(int X, int Y, TGraphic* Graphic);
  void DrawFocusRect(const TRect& Rect);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& Rect) { Ellipse(Rect.left, Rect.top, Rect.right, Rect.bottom); }
  void FillRect(const TRect& Rect);
  void FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle);
  void FrameRect(const TRect& Rect);
  void LineTo(int X, int Y);
  void MoveTo(int X, int Y);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void PolyBezier(const TPoint* Points, int Count);
  void Polygon(const TPoint* Points, int Count);
  void Polyline(const TPoint* Points, int Count);
  void Polygon(const std::vector<TPoint>& Points) { Polygon(Points.data(), int(Points.size())); }
  void Polyline(const std::vector<TPoint>& Points) { Polyline(Points.data(), int(Points.size())); }
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.left, Rect.top, Rect.right, Rect.bottom); }
  void Refresh();
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);
  TSize TextExtent(const AnsiString& Text);
  int TextHeight(const AnsiString& Text) { return TextExtent(Text).cy; }
  int TextWidth(const AnsiString& Text) { return TextExtent(Text).cx; }
  void TextOut(int X, int Y, const AnsiString& Text);
  // Text at (X, Y) clipped to Rect; the brush (unless clear) fills the rectangle first.
  void TextRect(const TRect& Rect, int X, int Y, const AnsiString& Text);
  // Formatted text in Rect with DrawText flags (DT_...); returns the text height.
  int TextRect(TRect& Rect, const AnsiString& Text, UINT Format);
  // TextRect for text the 8-bit code page cannot hold (names from outside).
  void TextRectW(const TRect& Rect, int X, int Y, std::u16string_view Text);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  virtual void CreateHandle() {}
  // Selects the canvas's objects into a new handle and sets the text colour and background mode.
  void RequiredState();
  virtual void Changing();
  virtual void Changed();
  void DeselectHandles();

 private:
  void ObjectChanged(TObject* Sender);
  HDC FHandle = nullptr;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TPoint FPenPos;
  TCopyMode FCopyMode = cmSrcCopy;
  int FLockCount = 0;
  bool FFontValid = false, FPenValid = false, FBrushValid = false;
  HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
};

// An image of any kind that can draw itself and be read from and written to streams.
class TGraphic : public TPersistent {
  RK4T_CLASS(TGraphic, TPersistent)
 public:
  TGraphic() = default;
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;

  virtual bool GetEmpty() const = 0;
  bool Empty() const { return GetEmpty(); }
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  int Width() const { return GetWidth(); }
  int Height() const { return GetHeight(); }
  virtual bool GetTransparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool Transparent() const { return GetTransparent(); }
  bool GetModified() const { return FModified; }
  void SetModified(bool Value);

  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  void LoadFromFile(std::string_view FileName);
  void SaveToFile(std::string_view FileName);

  // The image in form resources: the binary property "Data", written unless the graphic is empty.
  void DefineProperties(TFiler* Filer) override;
  // The graphic's own bytes of "Data": by default its file, as SaveToStream writes it. ReadData
  // takes the rest of Stream and raises EReadError when the bytes are no valid image.
  virtual void ReadData(TStream* Stream);
  virtual void WriteData(TStream* Stream);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed(TObject* Sender);
  bool FTransparent = false;
  bool FModified = false;
};

using TGraphicFactory = TGraphic* (*)();
template <class T>
TGraphic* NewGraphic() {
  return new T;
}

// The file formats a picture can load, by extension (without the dot, case-insensitive).
void RegisterFileFormat(std::string_view Extension, std::string_view Description, TGraphicFactory Factory,
                        TClass GraphicClass);
void UnregisterGraphicClass(TClass GraphicClass);
TGraphicFactory FindGraphicFactory(std::string_view Extension);
// "All (*.bmp;*.png;...)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|..." for file dialogs.
AnsiString GraphicFilter(TClass GraphicClass);
AnsiString GraphicExtension(TClass GraphicClass);

class TBitmap : public TGraphic {
  RK4T_CLASS(TBitmap, TGraphic)
 public:
  TBitmap();
  ~TBitmap() override;
  void Assign(const TPersistent* Source) override;

  TCanvas* Canvas();
  TCanvas* GetCanvas() { return Canvas(); }
  HBITMAP GetHandle();
  HBITMAP Handle() { return GetHandle(); }
  void SetHandle(HBITMAP Value);  // adopts the handle
  HBITMAP ReleaseHandle();        // the caller owns the returned handle
  bool HandleAllocated() const { return FHandle != nullptr; }
  void FreeImage() {}
  void Dormant() {}

  bool GetEmpty() const override { return FWidth == 0 || FHeight == 0; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int Value) override { SetSize(Value, FHeight); }
  void SetHeight(int Value) override { SetSize(FWidth, Value); }
  void SetSize(int AWidth, int AHeight);  // keeps the pixels that stay inside
  TPixelFormat GetPixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  bool GetMonochrome() const { return FPixelFormat == pf1bit; }
  void SetMonochrome(bool Value) { SetPixelFormat(Value ? pf1bit : pfDevice); }

  TColor GetTransparentColor();  // tmAuto: the bottom-left pixel
  void SetTransparentColor(TColor Value);
  TTransparentMode GetTransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);
  // Builds the mask from the colour: pixels of that colour are white (transparent), others black.
  void Mask(TColor TransparentColor);
  HBITMAP GetMaskHandle();
  HBITMAP MaskHandle() { return GetMaskHandle(); }

  // Row Row of the pixels as 32-bit words 0x00RRGGBB (0xAARRGGBB premultiplied for pf32bit).
  void* ScanLine(int Row);
  // Every pixel (x, y) of this bitmap becomes Fn(the colour Source's canvas reads at (x, y)), as
  // Canvas()->SetPixels(x, y, Fn(Source->Canvas()->Pixels(x, y))) over the whole bitmap would (the
  // pixels written are opaque), with one change notice. Source may be this bitmap; it must be at
  // least as large. Straight over the pixels: glyph shading no longer costs a call per pixel.
  void MapPixels(TBitmap* Source, const std::function<COLORREF(COLORREF)>& Fn);

  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  void LoadFromStream(TStream* Stream) override;  // BMP; PNG, JPEG and GIF are accepted too
  void SaveToStream(TStream* Stream) override;    // BMP: 24-bit, 32-bit for pf32bit, 1-bit for pf1bit
  void LoadFromResourceName(HINSTANCE Instance, std::string_view ResName);
  // Loads decoded pixels (ARGB, not premultiplied); alpha makes the bitmap pf32bit.
  void LoadFromPixels(int AWidth, int AHeight, const std::uint32_t* Argb, bool HasAlpha);

  // "Data" of a bitmap: the size of the BMP file as 32 bits, little-endian, then the file.
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

  // The colour is a setting only when fixed; in tmAuto it comes from the pixels.
  bool IsTransparentColorStored() const { return FTransparentMode == tmFixed; }
  RK4T_PROPERTY(TransparentColor).Stored(&TBitmap::IsTransparentColorStored);
  RK4T_PROPERTY(TransparentMode).Default(tmAuto);

 private:
  void NewImage(int w, int h, bool alpha, bool white = true);  // white: filled, else left to the caller
  void CanvasChanging(TObject*);
  HBITMAP FHandle = nullptr;
  HBITMAP FMaskHandle = nullptr;
  int FWidth = 0, FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  std::unique_ptr<TCanvas> FCanvas;
  friend class TBitmapCanvas;
};

// Raster images decoded from PNG, JPEG or GIF; drawn with their alpha. An animation keeps its
// frames as coded and composes the one it shows when it is selected (a step back or a jump from a
// screen kept on the way, gfx::FramePlayer).
class TRasterImage : public TGraphic {
  RK4T_CLASS(TRasterImage, TGraphic)
 public:
  TRasterImage();
  ~TRasterImage() override;
  void Assign(const TPersistent* Source) override;
  bool GetEmpty() const override { return FSurface == nullptr; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int) override;
  void SetHeight(int) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  void LoadFromStream(TStream* Stream) override;
  // The same from file bytes it keeps, shared with the caller (who keeps them unchanged).
  void LoadFromBytes(std::shared_ptr<const std::vector<unsigned char>> Bytes);
  void SaveToStream(TStream* Stream) override;  // PNG (the original bytes when unchanged)
  int FrameCount() const;
  int FrameIndex() const { return FFrame; }
  // The next frame is drawn over the one shown, about one frame's work; an earlier one is composed
  // again from the first.
  void SetFrameIndex(int Index);
  int FrameDelay(int Index) const;  // milliseconds
  // A GIF's frame table: each frame as coded, in the order of the file; null for other pictures.
  const gfx::Animation* FrameTable() const;
  cairo_surface_t* Surface() const { return FSurface; }
  AnsiString FormatName() const { return FFormat; }

 private:
  void Clear();
  // An animation's frames shown on FSurface in turn (null for a picture of one frame); the frames
  // as coded are shared by copies.
  std::unique_ptr<gfx::FramePlayer> FPlayer;
  cairo_surface_t* FSurface = nullptr;  // the frame shown
  // What the frame was last drawn scaled to: a repaint at that size is a copy.
  std::unique_ptr<gfx::ScaledCopy> FScaled = std::make_unique<gfx::ScaledCopy>();
  int FFrame = 0, FWidth = 0, FHeight = 0;
  AnsiString FFormat;
  std::shared_ptr<const std::vector<unsigned char>> FRaw;  // the file, which an animation decodes from
};
class TPngImage : public TRasterImage {
  RK4T_CLASS(TPngImage, TRasterImage)
};
class TJPEGImage : public TRasterImage {
  RK4T_CLASS(TJPEGImage, TRasterImage)
};
class TGIFImage : public TRasterImage {
  RK4T_CLASS(TGIFImage, TRasterImage)
};

class TIcon : public TGraphic {
  RK4T_CLASS(TIcon, TGraphic)
 public:
  TIcon();
  ~TIcon() override;
  void Assign(const TPersistent* Source) override;
  HICON GetHandle();
  HICON Handle() { return GetHandle(); }
  void SetHandle(HICON Value);  // adopts the handle
  HICON ReleaseHandle();
  bool GetEmpty() const override { return FImage == nullptr; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  void LoadFromStream(TStream* Stream) override;  // ICO (largest image), or PNG
  void SaveToStream(TStream* Stream) override;    // ICO with one 32-bit image
  // Makes the icon from a bitmap, its transparent colour becoming transparent.
  void AssignFromBitmap(TBitmap* Bitmap);
  cairo_surface_t* Surface() const { return FImage; }

 private:
  void SetImage(cairo_surface_t* image);
  cairo_surface_t* FImage = nullptr;  // ARGB32
  HICON FHandle = nullptr;
  int FWidth = 32, FHeight = 32;
};

class TPicture : public TPersistent {
  RK4T_CLASS(TPicture, TPersistent)
 public:
  TPicture();
  ~TPicture() override;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;
  void Assign(const TPersistent* Source) override;

  TGraphic* GetGraphic() const { return FGraphic.get(); }
  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(TGraphic* Value);  // copies the graphic (null clears)
  TBitmap* Bitmap();                 // the graphic as a bitmap, replacing another kind
  TIcon* Icon();
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  // By extension; EInvalidGraphic "Unknown picture file extension (.%s)" for an unknown one.
  void LoadFromFile(std::string_view FileName);
  void SaveToFile(std::string_view FileName);
  // Any registered format recognised by its first bytes.
  void LoadFromStream(TStream* Stream);

  // "Data" in form resources: the graphic's class name as a short string (length byte, name),
  // then the graphic's own data. Nothing is written for an empty picture.
  void DefineProperties(TFiler* Filer) override;
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);

  TNotifyEvent OnChange;

 protected:
  void AssignTo(TPersistent* Dest) const override;
  virtual void Changed(TObject* Sender);

 private:
  void Adopt(TGraphic* g);
  std::unique_ptr<TGraphic> FGraphic;
};

RK4T_ENUM(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent);
RK4T_ENUM(TImageType, itImage, itMask);

class TCustomImageList : public TComponent {
  RK4T_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* AOwner);
  TCustomImageList(int AWidth, int AHeight);
  ~TCustomImageList() override;
  void Assign(const TPersistent* Source) override;

  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  void SetWidth(int Value);   // clears the list
  void SetHeight(int Value);  // clears the list
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int GetCount() const { return int(FImages.size()); }
  int Count() const { return GetCount(); }
  TColor GetBkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  bool GetMasked() const { return FMasked; }
  void SetMasked(bool Value) { FMasked = Value; }
  // Changes whenever the images or the way they draw change, and no two lists share one: a picture
  // drawn from the list may be kept as long as the stamp it was drawn at stays.
  std::uint64_t Stamp() const { return FStamp; }

  // Adds the image (split into Width-wide pieces when wider); the mask's white pixels are
  // transparent. Returns the index of the first image added.
  int Add(TBitmap* Image, TBitmap* Mask);
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddIcon(TIcon* Image);
  void Insert(int Index, TBitmap* Image, TBitmap* Mask);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  void Delete(int Index);
  void Clear();
  void Move(int CurIndex, int NewIndex);
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle, TImageType AImageType,
            bool Enabled);
  void DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, int Overlay, bool Enabled = true);
  // The image on its background colour (clNone: on the list's BkColor, or black).
  void GetBitmap(int Index, TBitmap* Image);
  void GetIcon(int Index, TIcon* Image);
  cairo_surface_t* ImageSurface(int Index) const;

  TNotifyEvent OnChange;

  RK4T_PROPERTY(BkColor).Default(clNone);
  RK4T_PROPERTY(Height).Default(16);
  RK4T_PROPERTY(Masked).Default(true);
  RK4T_PROPERTY(Width).Default(16);
  RK4T_EVENT(OnChange);

 protected:
  virtual void Change();
  // The images in form resources: the binary property "Bitmap", a PNG of the images side by side
  // (Width each, Height high, alpha kept), written unless the list is empty. Reading replaces the
  // images; data that is no image raises EReadError.
  void DefineProperties(TFiler* Filer) override;

 private:
  void CheckIndex(int Index) const;
  std::vector<cairo_surface_t*> Split(TBitmap* Image, TBitmap* Mask, bool useColor, TColor color);
  int FWidth = 16, FHeight = 16;
  TColor FBkColor = clNone;
  bool FMasked = true;
  std::vector<cairo_surface_t*> FImages;  // ARGB32, premultiplied
  std::uint64_t FStamp;
};

class TImageList : public TCustomImageList {
  RK4T_CLASS(TImageList, TCustomImageList)
 public:
  using TCustomImageList::TCustomImageList;
};

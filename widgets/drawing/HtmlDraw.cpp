// The entry points of the mini-HTML renderer and the drawing routines that go with it.
#include "widgets/drawing/HtmlDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graphics/FileIcons.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "widgets/drawing/HtmlEngine.h"

using htmlrender::Args;
using htmlrender::Dialect;
using htmlrender::Engine;

namespace {

// The parameters both dialects share.
Args Common(Dialect dialect, TCanvas* Canvas, const TRect& Rect, TCustomImageList* Images, int XPos, int YPos,
            int FocusLink, int HoverLink, int ShadowOffset, bool HitTest, bool MeasureOnly, bool Printing,
            bool KeepColors, bool BlinkOn, bool HoverStyle, bool WordWrap, double ResFactor, TColor URLColor,
            TColor HoverColor, TColor HoverFontColor, TColor ShadowColor, const AnsiString& AnchorVal,
            const TRect& HoverRect, THTMLPictureCache* PictureCache, TPictureContainer* PictureContainer) {
  // The parameters only one entry point has (MouseDown, WindowHandle and ControlID, or
  // LineSpacing) are not set here; each entry point adds its own afterwards.
  Args a;
  a.dialect = dialect;
  a.Canvas = Canvas;
  a.Rect = Rect;
  a.Images = Images;
  a.XPos = XPos;
  a.YPos = YPos;
  a.FocusLink = FocusLink;
  a.HoverLink = HoverLink;
  a.ShadowOffset = ShadowOffset;
  a.HitTest = HitTest;
  a.MeasureOnly = MeasureOnly;
  a.Printing = Printing;
  a.KeepColors = KeepColors;
  a.BlinkOn = BlinkOn;
  a.HoverStyle = HoverStyle;
  a.WordWrap = WordWrap;
  a.ResFactor = ResFactor;
  a.URLColor = URLColor;
  a.HoverColor = HoverColor;
  a.HoverFontColor = HoverFontColor;
  a.ShadowColor = ShadowColor;
  // AnchorVal and HoverRect go in as well as out: a run that finds no anchor under the point hands
  // the caller's own values back through CommonOut.
  a.AnchorVal = AnchorVal;
  a.HoverRect = HoverRect;
  a.PictureCache = PictureCache;
  a.PictureContainer = PictureContainer;
  return a;
}

// Copies the results both dialects report back into the caller's variables, so it must come after
// Run. StripVal is swapped instead of copied, which returns the caller's buffer with the new text
// in it.
void CommonOut(Args& a, AnsiString& AnchorVal, AnsiString& StripVal, AnsiString& FocusAnchor, int& XSize,
               int& YSize, int& HyperLinks, int& MouseLink, TRect& HoverRect) {
  AnchorVal = a.AnchorVal;
  StripVal.swap(a.StripVal);
  FocusAnchor = a.FocusAnchor;
  XSize = a.XSize;
  YSize = a.YSize;
  HyperLinks = a.HyperLinks;
  MouseLink = a.MouseLink;
  HoverRect = a.HoverRect;
}

}  // namespace

// Packs the parameters into one Args, lets a temporary Engine work on it, and unpacks the results.
// Without a canvas the engine is not even built: the answer is false and the outputs are what Args
// held before the run.
bool HTMLDrawEx(TCanvas* Canvas, AnsiString Text, const TRect& Rect, TCustomImageList* Images, int XPos,
                int YPos, int FocusLink, int HoverLink, int ShadowOffset, bool HitTest, bool MeasureOnly,
                bool Printing, bool KeepColors, bool BlinkOn, bool HoverStyle, bool WordWrap, bool MouseDown,
                double ResFactor, TColor URLColor, TColor HoverColor, TColor HoverFontColor, TColor ShadowColor,
                AnsiString& AnchorVal, AnsiString& StripVal, AnsiString& FocusAnchor, AnsiString& AnchorHint,
                int& XSize, int& YSize, int& HyperLinks, int& MouseLink, TRect& HoverRect, TRect& ControlRect,
                AnsiString& ControlID, AnsiString& ControlValue, AnsiString& ControlType,
                THTMLPictureCache* PictureCache, TPictureContainer* PictureContainer, HWND WindowHandle) {
  Args a = Common(Dialect::Grid, Canvas, Rect, Images, XPos, YPos, FocusLink, HoverLink, ShadowOffset, HitTest,
                  MeasureOnly, Printing, KeepColors, BlinkOn, HoverStyle, WordWrap, ResFactor, URLColor, HoverColor,
                  HoverFontColor, ShadowColor, AnchorVal, HoverRect, PictureCache, PictureContainer);
  a.MouseDown = MouseDown;
  a.WindowHandle = WindowHandle;
  // Run clears ControlID unless HitTest is on, so the caller's value reaches the engine only in
  // hit tests.
  a.ControlID = ControlID;
  // The plain text is built in the caller's string, whose room is there from the last call.
  a.StripVal.swap(StripVal);
  // Run clears it too, but it does not run without a canvas; the caller must then get an empty
  // text, not that of the last call.
  a.StripVal.clear();
  const bool hit = Canvas && Engine(a).Run(Text);
  CommonOut(a, AnchorVal, StripVal, FocusAnchor, XSize, YSize, HyperLinks, MouseLink, HoverRect);
  AnchorHint = a.AnchorHint;
  ControlRect = a.ControlRect;
  ControlID = a.ControlID;
  ControlValue = a.ControlValue;
  ControlType = a.ControlType;
  return hit;
}

namespace AdvOfficeStatusBar {

// Same course as the grid's entry point, without the control outputs, AnchorHint and the mouse
// state.
bool HTMLDrawEx(TCanvas* Canvas, AnsiString Text, const TRect& Rect, TCustomImageList* Images, int XPos,
                int YPos, int FocusLink, int HoverLink, int ShadowOffset, bool HitTest, bool MeasureOnly,
                bool Printing, bool KeepColors, bool BlinkOn, bool HoverStyle, bool WordWrap, double ResFactor,
                TColor URLColor, TColor HoverColor, TColor HoverFontColor, TColor ShadowColor,
                AnsiString& AnchorVal, AnsiString& StripVal, AnsiString& FocusAnchor, int& XSize, int& YSize,
                int& HyperLinks, int& MouseLink, TRect& HoverRect, THTMLPictureCache* PictureCache,
                TPictureContainer* PictureContainer, int LineSpacing) {
  Args a = Common(Dialect::Office, Canvas, Rect, Images, XPos, YPos, FocusLink, HoverLink, ShadowOffset, HitTest,
                  MeasureOnly, Printing, KeepColors, BlinkOn, HoverStyle, WordWrap, ResFactor, URLColor, HoverColor,
                  HoverFontColor, ShadowColor, AnchorVal, HoverRect, PictureCache, PictureContainer);
  // Run adds this to a line's height after measuring it, so it moves the following lines down and
  // counts in YSize.
  a.LineSpacing = LineSpacing;
  // The plain text is built in the caller's string, whose room is there from the last call.
  a.StripVal.swap(StripVal);
  a.StripVal.clear();
  const bool hit = Canvas && Engine(a).Run(Text);
  CommonOut(a, AnchorVal, StripVal, FocusAnchor, XSize, YSize, HyperLinks, MouseLink, HoverRect);
  return hit;
}

}  // namespace AdvOfficeStatusBar

void FillGradientBands(TCanvas* Canvas, TColor From, TColor To, TColor Frame, int Count, const TRect& Rect,
                       bool Horizontal) {
  if (!Canvas) return;
  // Count is a divisor below, so it must be at least 1.
  Count = std::max(1, Count);
  const COLORREF a = ColorToRGB(From), b = ColorToRGB(To);
  // Moves one colour channel i/Count of the way and puts it back at its bit position. From 0 to
  // 255 in 4 bands gives 0, 64, 128 and 191.
  auto channel = [&](int shift, int i) {
    const int from = int((a >> shift) & 0xFF), to = int((b >> shift) & 0xFF);
    return COLORREF(from + std::lround(double(i) * (to - from) / Count)) << shift;
  };
  const int extent = Horizontal ? Rect.Width() : Rect.Height();
  for (int i = 0; i < Count; ++i) {
    const TColor c = TColor(channel(0, i) | channel(8, i) | channel(16, i));
    // Rectangle draws its border with the pen; in the brush's colour it does not show as a line
    // between bands.
    Canvas->Pen()->SetColor(c);
    Canvas->Brush()->SetColor(c);
    // Each start is computed from i, not by adding up widths, so rounding does not accumulate. 100
    // pixels in 3 bands start at 0, 33 and 67 and are 34 wide; the last would end at 101 and is
    // clipped to 100. Where bands overlap, the later one covers the earlier.
    const int start = int(std::lround(double(i) * extent / Count));
    TRect band = Rect;
    if (Horizontal) {
      band.left = Rect.left + start;
      band.right = std::min(band.left + extent / Count + 1, Rect.right);
    } else {
      band.top = Rect.top + start;
      band.bottom = std::min(band.top + extent / Count + 1, Rect.bottom);
    }
    Canvas->Rectangle(band);
  }
  if (Frame == clNone) return;
  // With a clear brush Rectangle draws the outline only and leaves the bands visible.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Pen()->SetColor(Frame);
  Canvas->Rectangle(Rect);
}

void PrintBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
  // The null check must come first, since Empty and Handle are called on the bitmap.
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  PrintBitmap(Canvas, Rect, Bitmap->Handle(), SRCCOPY);
}

void PrintBitmap(TCanvas* Canvas, const TRect& Rect, HBITMAP Bitmap, DWORD Rop) {
  if (!Canvas || !Bitmap) return;
  BITMAPINFO info{};
  HDC screen = GetScreenDC();
  GetDIBits(screen, Bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS);
  const int w = info.bmiHeader.biWidth, h = std::abs(info.bmiHeader.biHeight);
  std::vector<std::uint32_t> bits(std::size_t(w) * std::size_t(h));
  if (bits.empty() || !GetDIBits(screen, Bitmap, 0, UINT(h), bits.data(), &info, DIB_RGB_COLORS)) return;
  StretchDIBits(Canvas->Handle(), Rect.left, Rect.top, Rect.Width(), Rect.Height(), 0, 0, w, h, bits.data(), &info,
                DIB_RGB_COLORS, Rop);
}

// The caller must undo this: with RestoreRotatedFont, or as the engine's rotate tag does, by
// keeping the new handle in a list and deleting it once it is no longer selected.
void SelectRotatedFont(TCanvas* Canvas, int Angle, HFONT& Previous) {
  LOGFONTA lf{};
  GetObject(Canvas->Font()->Handle(), sizeof lf, &lf);
  // GDI counts angles in tenths of a degree, so 90 becomes 900. Escapement turns the line of text
  // and orientation the letters; both get the same value so that they turn together.
  lf.lfEscapement = lf.lfOrientation = Angle * 10;
  HFONT rotated = CreateFontIndirect(&lf);
  // The canvas selects its own font first, so that it does not replace the rotated one later.
  Canvas->TextExtent(AnsiString());
  Previous = static_cast<HFONT>(SelectObject(Canvas->Handle(), rotated));
}

void RestoreRotatedFont(TCanvas* Canvas, HFONT& Previous) {
  // Previous is null before a rotation and after a restore, so a second call does nothing.
  if (!Previous) return;
  // The old font goes back in before the deletion, because a font must not be deleted while it is
  // selected.
  HGDIOBJ rotated = SelectObject(Canvas->Handle(), Previous);
  Previous = nullptr;
  // The canvas may have selected its own font again in the meantime. That handle belongs to the
  // canvas font and must survive.
  if (rotated && rotated != Canvas->Font()->Handle()) DeleteObject(rotated);
}

namespace {

// A sheet with a folded corner, or a folder, drawn in a box of size s at (x, y).
void PaintFileIcon(HDC dc, int x, int y, int s, bool folder) {
  // Shapes are laid out on a 16 by 16 grid. Multiplying before dividing keeps precision: 13
  // becomes 26 at size 32.
  auto scaled = [&](int v) { return v * s / 16; };
  HPEN outline = CreatePen(PS_SOLID, 1, folder ? RGB(176, 128, 24) : RGB(96, 104, 120));
  HBRUSH fill = CreateSolidBrush(folder ? RGB(250, 210, 100) : RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, outline), oldBrush = SelectObject(dc, fill);
  if (folder) {
    const POINT tab[] = {{x + scaled(1), y + scaled(3)}, {x + scaled(6), y + scaled(3)}, {x + scaled(7), y + scaled(5)},
                         {x + scaled(15), y + scaled(5)}, {x + scaled(15), y + scaled(14)}, {x + scaled(1), y + scaled(14)}};
    Polygon(dc, tab, 6);
  } else {
    // The top right corner is cut off from (10,1) to (13,4); the fold below draws the two edges
    // that turn the cut into a flap.
    const POINT sheet[] = {{x + scaled(3), y + scaled(1)}, {x + scaled(10), y + scaled(1)}, {x + scaled(13), y + scaled(4)},
                           {x + scaled(13), y + scaled(15)}, {x + scaled(3), y + scaled(15)}};
    Polygon(dc, sheet, 5);
    const POINT fold[] = {{x + scaled(10), y + scaled(1)}, {x + scaled(10), y + scaled(4)}, {x + scaled(13), y + scaled(4)}};
    Polyline(dc, fold, 3);
    for (int line = 0; line < 4; ++line) {
      MoveToEx(dc, x + scaled(5), y + scaled(6 + 2 * line), nullptr);
      // The fourth line ends at 9 instead of 11, like the short last line of a paragraph.
      LineTo(dc, x + scaled(line == 3 ? 9 : 11), y + scaled(6 + 2 * line));
    }
  }
  // Pen and brush must be out of the DC before they are deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(outline);
  DeleteObject(fill);
}

// Blends an ARGB32 icon (premultiplied) over the DC at (x, y).
void BlendIcon(HDC dc, int x, int y, cairo_surface_t* icon) {
  const int w = cairo_image_surface_get_width(icon), h = cairo_image_surface_get_height(icon);
  BITMAPINFO info{};
  // The negative height makes the rows run from the top down, the order in which cairo stores
  // them.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) {
    if (bmp) DeleteObject(bmp);
    return;
  }
  // Cairo may still hold drawing back; the flush completes it before the pixels are read directly.
  cairo_surface_flush(icon);
  const auto* src = cairo_image_surface_get_data(icon);
  const int stride = cairo_image_surface_get_stride(icon);
  // Rows are copied one by one because cairo's stride may be larger than the w * 4 bytes of a
  // bitmap row.
  for (int row = 0; row < h; ++row)
    std::memcpy(static_cast<unsigned char*>(bits) + std::size_t(row) * w * 4, src + std::size_t(row) * stride,
                std::size_t(w) * 4);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  // AC_SRC_ALPHA expects premultiplied colours, which the icon has; the constant 255 leaves the
  // pixels' own alpha as it is.
  AlphaBlend(dc, x, y, w, h, mem, 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

}  // namespace

void DrawShellIcon(TCanvas* Canvas, int X, int Y, const AnsiString& Source, bool Large, bool Draw, bool Printing,
                   double Scale, TSize& Size) {
  const int s = Large ? 32 : 16;
  // Set before any return, so a call that only measures, or names a number outside the list, still
  // learns the size. It is the unscaled size, also when printing.
  Size = TSize(s, s);
  if (!Draw || !Canvas) return;
  // A whole number (nothing stands for 0) is a place in the list of common types; else a file name.
  int number = 0;
  // An empty Source skips the parsing, so number stays 0.
  const bool numbered = Source.empty() || MarkupWholeInt(Source, number);
  if (numbered && (number < 0 || number >= gfx::kNumberedIconCount)) return;  // no icon at that place
  cairo_surface_t* icon = numbered ? gfx::NumberedIcon(number, s) : gfx::FileTypeIcon(AnsiToOsName(Source), s);
  // Without an icon theme: a sheet, or a folder.
  const bool folder = numbered ? (number == 3 || number == 4) : DirectoryExists(Source);
  // Both targets below share this: the themed icon if one was found, else the drawn shape.
  auto paint = [&](HDC dc, int x, int y) {
    if (icon) BlendIcon(dc, x, y, icon);
    else PaintFileIcon(dc, x, y, s, folder);
  };
  if (!Printing) {
    paint(Canvas->Handle(), X, Y);
  } else {
    TBitmap bmp;
    bmp.SetSize(s, s);
    // The copy to the printer is opaque, so the icon is first blended onto white here; its
    // transparent parts print white.
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect(0, 0, s, s));
    paint(bmp.Canvas()->Handle(), 0, 0);
    // At Scale 4.5 a 32 pixel icon covers 144 by 144 units of the printer's canvas.
    PrintBitmap(Canvas, TRect(X, Y, X + int(std::lround(s * Scale)), Y + int(std::lround(s * Scale))), &bmp);
  }
  // The surface is this function's to release, once painting is over; BlendIcon only reads it.
  if (icon) cairo_surface_destroy(icon);
}

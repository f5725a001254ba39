// The class library's graphics: colours, fonts, canvas, bitmaps, pictures, image lists, decoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "GifBuilder.h"
#include "ImageFixtures.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/Resources.h"

namespace {

TColor C(COLORREF c) { return static_cast<TColor>(c); }

std::string TempPath(const char* name) { return ::testing::TempDir() + "rk4t_gfx_" + name; }

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

TEST(Colors, ColorToRGBResolvesSystemColours) {
  EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
  EXPECT_EQ(ColorToRGB(clBlue), RGB(0, 0, 255));
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clHighlight), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(ColorToRGB(clInfoBk), GetSysColor(COLOR_INFOBK));
  EXPECT_EQ(ColorToRGB(clNone), RGB(255, 255, 255));
  // A changed palette shows through system colours.
  int idx = COLOR_BTNFACE;
  COLORREF old = GetSysColor(idx), pink = RGB(250, 200, 200);
  SetSysColors(1, &idx, &pink);
  EXPECT_EQ(ColorToRGB(clBtnFace), pink);
  SetSysColors(1, &idx, &old);
}

TEST(Fonts, SizeAndHeightAndChangeNotification) {
  TFont f;
  int changes = 0;
  f.OnChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(f.GetSize(), 8) << "the default font is 8 points";
  f.SetSize(12);
  EXPECT_EQ(f.GetHeight(), -16);
  EXPECT_EQ(f.GetSize(), 12);
  f.SetHeight(-13);
  EXPECT_EQ(f.GetSize(), 10);
  EXPECT_EQ(changes, 2);
  f.SetHeight(-13);
  EXPECT_EQ(changes, 2) << "no change, no notification";
  f.SetStyle(TFontStyles{fsBold, fsItalic});
  LOGFONTA lf;
  ASSERT_EQ(GetObject(f.Handle(), sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_EQ(lf.lfHeight, -13);
  TFont g;
  g.Assign(&f);
  EXPECT_EQ(g.GetHeight(), -13);
  EXPECT_EQ(g.GetStyle(), f.GetStyle());
  // Copying a font that differs only in colour keeps the handle (and still notifies).
  HFONT handle = g.Handle();
  int gChanges = 0;
  g.OnChange = [&](TObject*) { ++gChanges; };
  f.SetColor(clRed);
  g.Assign(&f);
  EXPECT_EQ(g.Handle(), handle);
  EXPECT_EQ(g.GetColor(), clRed);
  EXPECT_EQ(gChanges, 1);
  f.SetStyle(TFontStyles{fsUnderline});
  g.Assign(&f);
  LOGFONTA ul;
  ASSERT_EQ(GetObject(g.Handle(), sizeof ul, &ul), int(sizeof ul));
  EXPECT_TRUE(ul.lfUnderline) << "a new face makes a new handle";
  EXPECT_EQ(gChanges, 2);
  TPen p;
  EXPECT_THROW(p.Assign(&f), EConvertError);
  TBrush b;
  b.SetStyle(bsClear);
  b.SetColor(clRed);
  EXPECT_EQ(b.GetStyle(), bsSolid) << "a colour makes a clear brush solid";
}

// Sizes and heights a file can name, up to the limits of an int, convert without overflowing: a
// size beyond the largest height gives that height, and the largest height reads back as a size.
TEST(Fonts, SizesAndHeightsAtTheLimitsOfAnInt) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  TFont f;
  f.SetSize(kMax);
  EXPECT_EQ(f.GetHeight(), -kMax);
  EXPECT_EQ(f.GetSize(), 1610612735);  // kMax pixels at 96 per inch, in points
  f.SetSize(kMin + 8);
  EXPECT_EQ(f.GetHeight(), kMax) << "a negative size is a cell height";
  f.SetSize(22369622);  // the first size whose pixels at 96 per inch pass an int before the division
  EXPECT_EQ(f.GetHeight(), -29826163);
  EXPECT_EQ(f.GetSize(), 22369622);
  f.SetHeight(kMin);
  EXPECT_EQ(f.GetSize(), 1610612736);
}

// Text that switches between a few faces (normal, bold, underlined) gets the handle of each face
// back instead of a new one at every switch, and never the handle of another face.
TEST(Fonts, SwitchingBetweenFacesReusesTheirHandles) {
  TFont f;
  auto describe = [&] {
    LOGFONTA lf{};
    EXPECT_EQ(GetObject(f.Handle(), sizeof lf, &lf), int(sizeof lf));
    return std::make_tuple(lf.lfWeight, bool(lf.lfUnderline), lf.lfHeight);
  };
  const HFONT normal = f.Handle();
  f.SetStyle(TFontStyles{fsBold});
  const HFONT bold = f.Handle();
  f.SetStyle(TFontStyles{fsUnderline});
  const HFONT underlined = f.Handle();
  EXPECT_NE(bold, normal);
  EXPECT_NE(underlined, bold);
  for (int round = 0; round < 3; ++round) {
    f.SetStyle(TFontStyles());
    EXPECT_EQ(f.Handle(), normal);
    EXPECT_EQ(describe(), std::make_tuple(LONG(FW_NORMAL), false, LONG(-11)));
    f.SetStyle(TFontStyles{fsBold});
    EXPECT_EQ(f.Handle(), bold);
    EXPECT_EQ(describe(), std::make_tuple(LONG(FW_BOLD), false, LONG(-11)));
    f.SetStyle(TFontStyles{fsUnderline});
    EXPECT_EQ(f.Handle(), underlined);
    EXPECT_EQ(describe(), std::make_tuple(LONG(FW_NORMAL), true, LONG(-11)));
  }
  // A face not among the kept ones is made anew.
  f.SetHeight(-20);
  EXPECT_EQ(describe(), std::make_tuple(LONG(FW_NORMAL), true, LONG(-20)));
}

// Four faces in turn (the current one and three kept): each comes back with its own handle, also
// when the one taken back last was kept between two others.
TEST(Fonts, FourFacesInTurnKeepTheirHandles) {
  TFont f;
  const TFontStyles faces[] = {TFontStyles(), TFontStyles{fsBold}, TFontStyles{fsUnderline}, TFontStyles{fsItalic}};
  HFONT handles[4];
  for (int i = 0; i < 4; ++i) {
    f.SetStyle(faces[i]);
    handles[i] = f.Handle();
  }
  for (int order : {0, 2, 1, 3, 1, 0, 2, 3}) {
    f.SetStyle(faces[order]);
    EXPECT_EQ(f.Handle(), handles[order]) << order;
    LOGFONTA lf{};
    GetObject(f.Handle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, order == 1 ? FW_BOLD : FW_NORMAL) << order;
    EXPECT_EQ(bool(lf.lfUnderline), order == 2) << order;
    EXPECT_EQ(bool(lf.lfItalic), order == 3) << order;
  }
}

// What is kept by a font's face stamp (the renderer's line heights) is found again only for that
// very face: every change of the face gives a new stamp, a change of colour alone keeps it, and
// no two fonts share one.
TEST(Fonts, FaceStampChangesWithTheFaceOnly) {
  TFont other;
  other.SetHeight(-20);
  LOGFONTA lf{};
  GetObject(other.Handle(), sizeof lf, &lf);
  const HFONT handle = CreateFontIndirect(&lf);
  const struct {
    const char* name;
    std::function<void(TFont&)> change;
    bool newFace;
  } cases[] = {
      {"colour", [](TFont& f) { f.SetColor(clRed); }, false},
      {"same height", [](TFont& f) { f.SetHeight(f.GetHeight()); }, false},
      {"same face assigned in another colour",
       [](TFont& f) {
         TFont copy;
         copy.Assign(&f);
         copy.SetColor(clLime);
         f.Assign(&copy);
       },
       false},
      {"height", [](TFont& f) { f.SetHeight(-30); }, true},
      {"size", [](TFont& f) { f.SetSize(20); }, true},
      {"name", [](TFont& f) { f.SetName("Tahoma"); }, true},
      {"style", [](TFont& f) { f.SetStyle(TFontStyles{fsItalic}); }, true},
      {"pitch", [](TFont& f) { f.SetPitch(fpFixed); }, true},
      {"charset", [](TFont& f) { f.SetCharset(RUSSIAN_CHARSET); }, true},
      {"orientation", [](TFont& f) { f.SetOrientation(900); }, true},
      {"another face assigned", [&](TFont& f) { f.Assign(&other); }, true},
      {"handle", [&](TFont& f) { f.SetHandle(handle); }, true},
  };
  for (const auto& c : cases) {
    TFont f;
    const std::uint64_t before = f.GetFaceStamp();
    EXPECT_NE(before, other.GetFaceStamp()) << c.name;
    c.change(f);
    EXPECT_EQ(f.GetFaceStamp() != before, c.newFace) << c.name;
    EXPECT_NE(f.GetFaceStamp(), other.GetFaceStamp()) << c.name;
  }
  DeleteObject(handle);
}

class BitmapCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    bmp.SetSize(60, 40);
    cv = bmp.Canvas();
  }
  COLORREF Px(int x, int y) { return ColorToRGB(cv->Pixels(x, y)); }
  TBitmap bmp;
  TCanvas* cv = nullptr;
};

TEST_F(BitmapCanvas, DrawsWithItsPenBrushAndFont) {
  EXPECT_EQ(Px(0, 0), RGB(255, 255, 255)) << "a new bitmap is white";
  cv->Brush()->SetColor(clRed);
  cv->FillRect(TRect(0, 0, 10, 10));
  EXPECT_EQ(Px(9, 9), RGB(255, 0, 0));
  EXPECT_EQ(Px(10, 10), RGB(255, 255, 255));
  cv->Pen()->SetColor(clBlue);
  cv->MoveTo(0, 20);
  cv->LineTo(30, 20);
  EXPECT_EQ(Px(29, 20), RGB(0, 0, 255));
  EXPECT_EQ(Px(30, 20), RGB(255, 255, 255));
  EXPECT_EQ(cv->PenPos(), TPoint(30, 20));
  cv->Pen()->SetMode(pmXor);
  cv->Pen()->SetColor(clWhite);
  cv->MoveTo(0, 20);
  cv->LineTo(30, 20);
  EXPECT_EQ(Px(5, 20), RGB(255, 255, 0)) << "xor with white inverts blue";
  // A sizing line: black dotted pen in XOR mode over a solid brush. The dots change nothing, the
  // gaps take the background colour in XOR, so the line shows, and a second one erases it.
  cv->Pen()->SetColor(clBlack);
  cv->Pen()->SetStyle(psDot);
  cv->Brush()->SetColor(clWhite);
  COLORREF before = Px(15, 35);
  cv->MoveTo(15, 0);
  cv->LineTo(15, 40);
  EXPECT_NE(Px(15, 35), before);
  EXPECT_EQ(Px(15, 35), RGB(0, 0, 0)) << "white inverted in a gap (rows 33-35)";
  EXPECT_EQ(Px(15, 31), before) << "a dot: black XOR leaves it";
  cv->MoveTo(15, 0);
  cv->LineTo(15, 40);
  EXPECT_EQ(Px(15, 35), before);
  cv->Pen()->SetStyle(psSolid);
  cv->Pen()->SetMode(pmCopy);
  cv->SetPixels(50, 30, clLime);
  EXPECT_EQ(cv->Pixels(50, 30), clLime);

  // Text: measured width, font colour, clear brush keeps the background.
  cv->Font()->SetName("Tahoma");
  cv->Font()->SetColor(clGreen);
  cv->Brush()->SetStyle(bsClear);
  int w = cv->TextWidth("Test");
  SIZE s;
  GetTextExtentPoint32A(cv->Handle(), "Test", 4, &s);
  EXPECT_EQ(w, s.cx);
  cv->TextOut(2, 25, "Test");
  int green = 0;
  for (int y = 25; y < 40; ++y)
    for (int x = 2; x < 2 + w; ++x) green += Px(x, y) == RGB(0, 128, 0);
  EXPECT_GT(green, 5);
  EXPECT_EQ(cv->PenPos().x, 2 + w);
  // TextRect fills its rectangle with a solid brush and clips the text to it.
  cv->Brush()->SetColor(clYellow);
  cv->TextRect(TRect(40, 0, 50, 10), 40, 0, "WWWWWWWW");
  EXPECT_EQ(Px(40, 0), RGB(255, 255, 0));
  EXPECT_NE(Px(50, 5), RGB(0, 128, 0));
  cv->Lock();
  EXPECT_FALSE(cv->TryLock());
  cv->Unlock();
  EXPECT_EQ(cv->LockCount(), 0);
}

// A brush switched between settings and back takes its earlier handle again, and always paints in
// its own settings: a kept handle is never one of other settings.
TEST_F(BitmapCanvas, BrushSwitchedBackPaintsInItsOwnSettings) {
  const struct {
    TColor color;
    TBrushStyle style;
  } steps[] = {{clRed, bsSolid}, {clRed, bsClear},  {clRed, bsSolid},  {clBlue, bsSolid}, {clBlue, bsClear},
               {clRed, bsSolid}, {clBlue, bsSolid}, {clLime, bsSolid}, {clLime, bsClear}, {clLime, bsSolid}};
  TBrush* b = cv->Brush();
  COLORREF shown = RGB(255, 255, 255);
  for (const auto& s : steps) {
    b->SetColor(s.color);
    b->SetStyle(s.style);
    cv->FillRect(TRect(0, 0, 10, 10));
    if (s.style == bsSolid) shown = ColorToRGB(s.color);
    EXPECT_EQ(Px(5, 5), shown) << std::hex << ColorToRGB(s.color) << " " << int(s.style);
  }
  // Red, clear (text on a clear background asks for no brush) and red again: the red handle, kept
  // alive meanwhile, comes back. A freed handle's address may be reused by a new brush, so only a
  // handle still held can tell the two apart.
  b->SetColor(clRed);
  b->SetStyle(bsSolid);
  const HBRUSH red = b->Handle();
  b->SetStyle(bsClear);
  b->SetStyle(bsSolid);
  EXPECT_EQ(b->Handle(), red);
  // Another colour in between, its handle made: no red one is kept any more, and the new red is red.
  b->SetColor(clBlue);
  b->Handle();
  b->SetColor(clRed);
  cv->FillRect(TRect(0, 0, 10, 10));
  EXPECT_EQ(Px(5, 5), RGB(255, 0, 0));
}

// A change of the font's colour alone keeps its handle selected, unless something else was
// selected into the DC meanwhile: the text is always drawn in the canvas's font.
TEST_F(BitmapCanvas, TextAfterAColourChangeIsInTheCanvasFont) {
  cv->Font()->SetName(kFixedMetricsFace);
  cv->Font()->SetHeight(-8);
  cv->Brush()->SetStyle(bsClear);
  LOGFONTA lf{};
  GetObject(cv->Font()->Handle(), sizeof lf, &lf);
  lf.lfHeight = -24;
  const HFONT big = CreateFontIndirect(&lf);
  for (bool otherSelected : {false, true}) {
    cv->Brush()->SetColor(clWhite);
    cv->FillRect(TRect(0, 0, 60, 40));
    cv->Brush()->SetStyle(bsClear);
    cv->Font()->SetColor(clBlack);
    cv->TextOut(0, 0, "W");
    HGDIOBJ old = otherSelected ? SelectObject(cv->Handle(), big) : nullptr;
    cv->Font()->SetColor(clRed);
    cv->TextOut(10, 0, "W");
    // The fixed face draws a box 3 pixels wide from 6 above the baseline (at 8): a bigger face reaches further.
    EXPECT_EQ(Px(11, 4), RGB(255, 0, 0)) << otherSelected;
    EXPECT_EQ(Px(11, 12), RGB(255, 255, 255)) << otherSelected;
    EXPECT_EQ(Px(14, 4), RGB(255, 255, 255)) << otherSelected;
    if (old) SelectObject(cv->Handle(), old);
  }
  DeleteObject(big);
}

TEST_F(BitmapCanvas, BitmapsResizeSaveLoadAndDrawTransparently) {
  cv->Brush()->SetColor(clRed);
  cv->FillRect(TRect(0, 0, 5, 5));
  bmp.SetSize(80, 50);
  EXPECT_EQ(Px(4, 4), RGB(255, 0, 0)) << "pixels kept when growing";
  EXPECT_EQ(Px(70, 45), RGB(255, 255, 255));

  TMemoryStream ms;
  bmp.SaveToStream(&ms);
  ms.SetPosition(0);
  TBitmap copy;
  copy.LoadFromStream(&ms);
  EXPECT_EQ(copy.Width(), 80);
  EXPECT_EQ(copy.Height(), 50);
  EXPECT_EQ(copy.Canvas()->Pixels(4, 4), clRed);
  EXPECT_EQ(copy.Canvas()->Pixels(79, 49), clWhite);

  // Transparent colour: automatic from the bottom-left pixel, or fixed.
  TBitmap sprite;
  sprite.SetSize(10, 10);
  sprite.Canvas()->Brush()->SetColor(clFuchsia);
  sprite.Canvas()->FillRect(TRect(0, 0, 10, 10));
  sprite.Canvas()->Brush()->SetColor(clLime);
  sprite.Canvas()->FillRect(TRect(3, 3, 7, 7));
  EXPECT_EQ(sprite.GetTransparentColor(), clFuchsia);
  sprite.SetTransparent(true);
  TBitmap back;
  back.SetSize(20, 20);
  back.Canvas()->Brush()->SetColor(clNavy);
  back.Canvas()->FillRect(TRect(0, 0, 20, 20));
  back.Canvas()->Draw(5, 5, &sprite);
  EXPECT_EQ(back.Canvas()->Pixels(5, 5), clNavy);
  EXPECT_EQ(back.Canvas()->Pixels(9, 9), clLime);
  sprite.SetTransparentColor(clLime);
  EXPECT_EQ(sprite.GetTransparentMode(), tmFixed);
  back.Canvas()->Draw(5, 5, &sprite);
  EXPECT_EQ(back.Canvas()->Pixels(9, 9), clLime) << "lime now transparent: the earlier lime stays";
  EXPECT_EQ(back.Canvas()->Pixels(5, 5), clFuchsia);
  // The mask: white where the transparent colour is.
  sprite.Mask(clFuchsia);
  HDC m = CreateCompatibleDC(nullptr);
  HGDIOBJ o = SelectObject(m, sprite.MaskHandle());
  EXPECT_EQ(GetPixel(m, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(m, 5, 5), RGB(0, 0, 0));
  SelectObject(m, o);
  DeleteDC(m);
  // BrushCopy replaces one colour by the brush.
  back.Canvas()->Brush()->SetColor(clYellow);
  back.Canvas()->BrushCopy(TRect(0, 0, 10, 10), &sprite, TRect(0, 0, 10, 10), clFuchsia);
  EXPECT_EQ(back.Canvas()->Pixels(0, 0), clYellow);
  EXPECT_EQ(back.Canvas()->Pixels(5, 5), clLime);

  // Bad data is refused with the class library's exception.
  TMemoryStream junk;
  junk.WriteBuffer("BMnotabitmap", 12);
  junk.SetPosition(0);
  EXPECT_THROW(copy.LoadFromStream(&junk), EInvalidGraphic);
  EXPECT_THROW(bmp.SetSize(100000, 10), EInvalidGraphic);
}

TEST(Bitmaps, ResourceBitmapWithoutFileHeader) {
  // A bitmap resource holds a DIB without the file header.
  cairo_surface_t* s = fixtures::Picture(false);
  std::vector<unsigned char> file = gfx::EncodeBmp(s, false);
  cairo_surface_destroy(s);
  static std::vector<unsigned char> dib;
  dib.assign(file.begin() + 14, file.end());
  RegisterResource("TESTBITMAP", RT_BITMAP, dib.data(), dib.size());
  TBitmap b;
  b.LoadFromResourceName(HInstance, "TestBitmap");
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Canvas()->Pixels(1, 0), clLime);
  EXPECT_THROW(b.LoadFromResourceName(HInstance, "NoSuchBitmap"), Exception);
}

TEST(Bitmaps, ResourceBitmapsShareTheirDecodingButNotTheirPixels) {
  // Each resource is decoded once; every bitmap loaded from it still owns its pixels, and a resource
  // registered again under the name gives its new picture.
  cairo_surface_t* s = fixtures::Picture(false);
  static std::vector<unsigned char> first = gfx::EncodeBmp(s, false);
  cairo_surface_destroy(s);
  RegisterResource("SHAREDBITMAP", RT_BITMAP, first.data(), first.size());
  TBitmap a, b;
  a.LoadFromResourceName(HInstance, "SharedBitmap");
  a.Canvas()->SetPixels(1, 0, clRed);
  b.LoadFromResourceName(HInstance, "SharedBitmap");
  EXPECT_EQ(b.Canvas()->Pixels(1, 0), clLime);
  EXPECT_EQ(b.Canvas()->Pixels(3, 2), C(0x808080));

  static std::vector<unsigned char> second;
  TBitmap mono;
  mono.SetMonochrome(true);
  mono.SetSize(9, 2);
  mono.Canvas()->SetPixels(0, 0, clWhite);
  TMemoryStream ms;
  mono.SaveToStream(&ms);
  second.assign(static_cast<const unsigned char*>(ms.Memory()), static_cast<const unsigned char*>(ms.Memory()) + ms.Size());
  RegisterResource("SHAREDBITMAP", RT_BITMAP, second.data(), second.size());
  TBitmap fromFile;
  ms.SetPosition(0);
  fromFile.LoadFromStream(&ms);
  for (int pass = 0; pass < 2; ++pass) {  // decoded, then from what the first load kept
    TBitmap c;
    c.LoadFromResourceName(HInstance, "SharedBitmap");
    EXPECT_EQ(c.Width(), 9);
    EXPECT_EQ(c.GetPixelFormat(), fromFile.GetPixelFormat());
    EXPECT_EQ(c.Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(c.Canvas()->Pixels(1, 0), clBlack);
  }
  // A resource that is not a picture is refused each time, not remembered as one.
  static const char junk[] = "BMnotabitmap";
  RegisterResource("JUNKBITMAP", RT_BITMAP, junk, sizeof junk);
  for (int pass = 0; pass < 2; ++pass) EXPECT_THROW(a.LoadFromResourceName(HInstance, "JunkBitmap"), EInvalidGraphic);
}

TEST(Bitmaps, MapPixelsWritesWhatPixelByPixelWritingWould) {
  // Against the canvas one pixel at a time: opaque 24-bit, 32-bit with a half-transparent row,
  // black-and-white; from the bitmap itself and from another one.
  const auto grey = [](COLORREF p) {
    const int g = ((GetRValue(p) + GetGValue(p) + GetBValue(p)) / 3) / 2 + 96;
    return RGB(g, g, g);
  };
  const auto load = [](TBitmap& b, int kind) {
    if (kind == 2) {
      b.SetMonochrome(true);
      b.SetSize(5, 3);
      b.Canvas()->SetPixels(2, 1, clWhite);
      return;
    }
    cairo_surface_t* s = fixtures::Picture(kind == 1);
    std::vector<std::uint32_t> px(12);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const std::uint32_t p = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s))[y * cairo_image_surface_get_stride(s) / 4 + x];
        const std::uint32_t a = p >> 24;
        auto un = [&](int shift) { return a ? (((p >> shift) & 0xFF) * 255 + a / 2) / a : 0; };
        px[size_t(y) * 4 + x] = (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
      }
    cairo_surface_destroy(s);
    b.LoadFromPixels(4, 3, px.data(), kind == 1);
  };
  for (int kind = 0; kind < 3; ++kind)
    for (bool self : {true, false}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (self ? ", in place" : ", from another"));
      TBitmap source, fast, slow;
      load(source, kind);
      fast.Assign(&source);
      slow.Assign(&source);
      if (!self) {
        fast.SetSize(3, 2);
        slow.SetSize(3, 2);
      }
      int changes = 0;
      fast.OnChange = [&](TObject*) { ++changes; };
      fast.MapPixels(self ? &fast : &source, grey);
      TBitmap* from = self ? &slow : &source;
      for (int y = 0; y < slow.Height(); ++y)
        for (int x = 0; x < slow.Width(); ++x)
          slow.Canvas()->SetPixels(x, y, C(grey(ColorToRGB(from->Canvas()->Pixels(x, y)))));
      EXPECT_GE(changes, 1);
      for (int y = 0; y < slow.Height(); ++y)
        for (int x = 0; x < slow.Width(); ++x) EXPECT_EQ(fast.Canvas()->Pixels(x, y), slow.Canvas()->Pixels(x, y)) << x << "," << y;
      if (kind < 2) {  // and the words underneath, alpha included
        for (int y = 0; y < slow.Height(); ++y)
          EXPECT_EQ(0, std::memcmp(fast.ScanLine(y), slow.ScanLine(y), size_t(slow.Width()) * 4)) << y;
      }
    }
  TBitmap small, big;
  small.SetSize(2, 2);
  big.SetSize(3, 3);
  EXPECT_THROW(big.MapPixels(&small, grey), EInvalidGraphicOperation);
}

TEST(ImageDecoding, EachFormatDecodes) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    gfx::ImageFormat format;
    int width, height;
  } cases[] = {
      {"png", fixtures::Png(), gfx::ImageFormat::Png, 4, 3},
      {"bmp", fixtures::Bmp(), gfx::ImageFormat::Bmp, 4, 3},
      {"jpeg", fixtures::Jpeg(), gfx::ImageFormat::Jpeg, 16, 16},
      {"gif", fixtures::Gif(), gfx::ImageFormat::Gif, 2, 2},
  };
  for (const Case& c : cases) {
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img, error)) << c.name << ": " << error;
    EXPECT_EQ(img.format, c.format) << c.name;
    EXPECT_EQ(img.width, c.width) << c.name;
    EXPECT_EQ(img.height, c.height) << c.name;
    std::uint32_t first = img.pixels[0];
    EXPECT_GE((first >> 16) & 0xFF, 240u) << c.name << ": top-left is red";
    EXPECT_LE(first & 0xFF, 15u) << c.name;
  }
  gfx::DecodedImage png;
  std::string error;
  auto pngBytes = fixtures::Png();
  gfx::DecodeImage(pngBytes.data(), pngBytes.size(), png, error);
  EXPECT_TRUE(png.hasAlpha);
  EXPECT_EQ(png.pixels[8] >> 24, 0x80u) << "alpha row kept";
  EXPECT_EQ(png.pixels[1], 0xFF00FF00u);
  gfx::DecodedImage gif;
  auto gifBytes = fixtures::Gif();
  ASSERT_TRUE(gfx::DecodeImage(gifBytes.data(), gifBytes.size(), gif, error));
  ASSERT_EQ(gif.FrameCount(), 2) << "both GIF frames";
  EXPECT_EQ(gif.pixels[3], 0xFFFFFFFFu);
  EXPECT_EQ(gif.Composed(1)[0], 0xFF0000FFu);
  EXPECT_EQ(gif.Delay(0), 100);
  // Truncated and foreign data fail cleanly.
  for (size_t cut : {size_t(0), size_t(3), size_t(20)}) {
    gfx::DecodedImage bad;
    EXPECT_FALSE(gfx::DecodeImage(pngBytes.data(), std::min(cut, pngBytes.size()), bad, error)) << cut;
  }
  // Inputs the fuzzer found: a Huffman table with more than 256 symbols, a GIF whose frames would need gigabytes, and a GIF of zero height.
  std::vector<unsigned char> dht = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
  for (int i = 0; i < 16; ++i) dht.push_back(0x13);
  dht.resize(400, 0x01);
  const std::vector<unsigned char> hugeGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x46, 0x38, 0x61, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x99, 0x4D, 0xC9, 0xB1, 0x0D, 0x00, 0x3B};
  const std::vector<unsigned char> flatGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x00, 0x00, 0x81, 0x02, 0x00, 0xEF, 0xFF, 0xFF, 0x21, 0xFF, 0x00, 0xF9, 0x04, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00};
  // An icon whose bitmap height, colour rows and mask together, is 1: no row of the picture.
  std::vector<unsigned char> flatIco = {0, 0, 1, 0, 1, 0, 8, 8, 0, 0, 1, 0, 32, 0, 72, 0, 0, 0, 22, 0, 0, 0};
  const unsigned char dib[] = {40, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0};
  flatIco.insert(flatIco.end(), std::begin(dib), std::end(dib));
  flatIco.resize(22 + 40 + 32 + 4 + 32, 0);
  const std::vector<unsigned char>* bads[] = {&dht, &hugeGif, &flatGif, &flatIco};
  for (const std::vector<unsigned char>* bad : bads) {
    gfx::DecodedImage img;
    EXPECT_FALSE(gfx::DecodeImage(bad->data(), bad->size(), img, error));
    EXPECT_FALSE(error.empty());
  }
  gfx::DecodedImage refused;
  gfx::DecodeImage(dht.data(), dht.size(), refused, error);
  EXPECT_EQ(error, "Bogus Huffman table definition");
  const char text[] = "plain text, not an image";
  gfx::DecodedImage none;
  EXPECT_FALSE(gfx::DecodeImage(text, sizeof text, none, error));
}

namespace {

// The JPEG with the first Huffman table defined as `from` (class and id: 0x10 is AC table 0) defined
// as `to` instead.
std::vector<unsigned char> JpegTableRenamed(std::vector<unsigned char> jpeg, unsigned from, unsigned to) {
  for (std::size_t i = 2; i + 4 < jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xC4) continue;
    const std::size_t end = i + 2 + ((jpeg[i + 2] << 8) | jpeg[i + 3]);
    for (std::size_t t = i + 4; t + 17 <= end && t < jpeg.size();) {
      if (jpeg[t] == from) {
        jpeg[t] = static_cast<unsigned char>(to);
        return jpeg;
      }
      std::size_t count = 0;
      for (std::size_t k = 1; k <= 16; ++k) count += jpeg[t + k];
      t += 17 + count;
    }
  }
  ADD_FAILURE() << "no table " << from;
  return jpeg;
}

// The JPEG whose first scan takes every component's tables from `tables` (DC id, AC id).
std::vector<unsigned char> JpegScanTables(std::vector<unsigned char> jpeg, unsigned char tables) {
  for (std::size_t i = 2; i + 4 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
      for (std::size_t k = 0; k < jpeg[i + 4]; ++k) jpeg[i + 6 + 2 * k] = tables;
      return jpeg;
    }
  ADD_FAILURE() << "no scan";
  return jpeg;
}

}  // namespace

// A scan whose Huffman table the file never defined is refused (the fuzzer once found a decoder
// reading such a table from memory it never set), except that a sequential scan's tables 0 and 1
// default to the standard ones, which motion-JPEG frames leave out. Progressive files define their
// tables scan by scan, and a DC refinement uses none.
TEST(ImageDecoding, JpegScansUseTablesTheFileDefinedOrTheStandardOnes) {
  const auto baseline = fixtures::Jpeg(), progressive = fixtures::PictureFile("progressive.jpg");
  ASSERT_FALSE(progressive.empty());
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int width;  // 0: refused
  } cases[] = {
      {"baseline", baseline, 16},
      {"progressive", progressive, 24},
      // The fixture's writer uses the standard tables: the picture comes out the same.
      {"baseline whose AC table 0 is defined as AC table 3", JpegTableRenamed(baseline, 0x10, 0x13), 16},
      {"baseline whose scan uses tables 2 and 3", JpegScanTables(baseline, 0x23), 0},
      {"progressive whose first DC table is defined as DC table 2", JpegTableRenamed(progressive, 0x00, 0x02), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::DecodedImage img;
    std::string error;
    const bool decoded = gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img, error);
    EXPECT_EQ(decoded, c.width != 0) << error;
    if (c.width) {
      EXPECT_EQ(img.width, c.width);
      ASSERT_FALSE(img.pixels.empty());
      const std::uint32_t topLeft = img.pixels[0];
      EXPECT_GE((topLeft >> 16) & 0xFF, 230u) << std::hex << topLeft;
      EXPECT_LE(topLeft & 0xFF, 30u) << std::hex << topLeft;
    } else {
      EXPECT_NE(error.find("Huffman table"), std::string::npos) << error;
      EXPECT_NE(error.find("was not defined"), std::string::npos) << error;
    }
  }
}

// A GIF's logical screen obeys the side limit of every other format: a few bytes asking for a
// 43778 x 512 screen took seconds and hundreds of megabytes per decoding.
TEST(ImageDecoding, GifScreensPastTheSideLimitAreRefused) {
  const int limit = gfx::kMaxImageSide;
  struct Case {
    int width, height;
    bool decodes;
  } cases[] = {
      {limit, 1, true},
      {1, limit, true},
      {limit + 1, 1, false},
      {1, limit + 1, false},
      {43778, 512, false},
  };
  for (const Case& c : cases) {
    const auto bytes = gif::Build(c.width, c.height, {gif::Frame(0, 0, 1, 1, {gif::kGreen})});
    gfx::DecodedImage img;
    std::string error;
    EXPECT_EQ(gfx::DecodeImage(bytes.data(), bytes.size(), img, error), c.decodes) << c.width << " x " << c.height;
    if (c.decodes) {
      EXPECT_EQ(img.width, c.width);
      EXPECT_EQ(img.height, c.height);
    } else {
      EXPECT_EQ(error, "GIF image too large") << c.width << " x " << c.height;
    }
  }
}

TEST(ImageDecoding, GifFramesComposeAsAViewerShowsThem) {
  using gif::Frame;
  constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, T = 0;
  // A 4x2 screen: red all over; a 2x2 frame at (2,0) whose white corners are transparent; then a
  // green pixel at (0,0).
  std::vector<Frame> frames = {
      {0, 0, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}, 50},
      {2, 0, 2, 2, {3, 2, 2, 3}, 20, 3},
      {0, 0, 1, 1, {1}, 30},
  };
  struct Case {
    const char* name;
    int disposal2;  // disposal of the middle frame
    std::vector<std::uint32_t> last;
  } cases[] = {
      {"keep", 1, {G, R, R, B, R, R, B, R}},
      {"restore to background", 2, {G, R, T, T, R, R, T, T}},
      {"restore to previous", 3, {G, R, R, R, R, R, R, R}},
  };
  for (Case& c : cases) {
    frames[1].disposal = c.disposal2;
    auto bytes = gif::Build(4, 2, frames);
    gfx::DecodedImage img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << c.name << ": " << error;
    ASSERT_EQ(img.FrameCount(), 3) << c.name;
    EXPECT_EQ((std::vector<int>{img.Delay(0), img.Delay(1), img.Delay(2)}), (std::vector<int>{500, 200, 300})) << c.name;
    EXPECT_EQ(img.pixels, std::vector<std::uint32_t>(8, R)) << c.name;
    EXPECT_EQ(img.Composed(0), img.pixels) << c.name;
    EXPECT_EQ(img.Composed(1), (std::vector<std::uint32_t>{R, R, R, B, R, R, B, R})) << c.name << ": transparent pixels show the frame below";
    EXPECT_EQ(img.Composed(2), c.last) << c.name;
    EXPECT_EQ(img.hasAlpha, c.disposal2 == 2) << c.name;
  }

  // Interlaced rows, a local palette, a frame reaching past the screen and a screen that starts
  // transparent where no frame drew.
  std::vector<int> rows;
  for (int y = 0; y < 9; ++y) rows.push_back(y % 4);  // one pixel per row: 0,1,2,3,0,1,...
  Frame interlaced{0, 0, 1, 9, rows};
  interlaced.interlaced = true;
  Frame local{1, 0, 3, 1, {0, 1, 2}};
  local.palette = {{{0, 0, 0}}, {{255, 255, 0}}, {{0, 255, 255}}, {{9, 9, 9}}};
  auto bytes = gif::Build(3, 9, {interlaced, local});
  gfx::DecodedImage img;
  std::string error;
  ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
  ASSERT_EQ(img.FrameCount(), 2);
  const auto second = img.Composed(1);
  const std::uint32_t pal[4] = {R, G, B, W};
  for (int y = 0; y < 9; ++y) EXPECT_EQ(img.pixels[std::size_t(y) * 3], pal[y % 4]) << "row " << y;
  EXPECT_EQ(img.pixels[1], T) << "nothing drawn there yet";
  EXPECT_EQ(second[1], 0xFF000000u);
  EXPECT_EQ(second[2], 0xFFFFFF00u) << "the local palette";

  // Cut short: the frames read so far; cut before any image: an error.
  auto three = gif::Build(4, 2, frames);
  gfx::DecodedImage part;
  ASSERT_TRUE(gfx::DecodeImage(three.data(), three.size() - 12, part, error));
  EXPECT_EQ(part.FrameCount(), 2);
  EXPECT_FALSE(gfx::DecodeImage(three.data(), 30, part, error));
  EXPECT_FALSE(error.empty());
}

TEST(Pictures, StretchedImagesKeepSolidEdges) {
  // A solid red 3x2 image: scaled up or down, its edge pixels stay red to the rectangle's edges.
  cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
  cairo_t* cr = cairo_create(red);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(gfx::EncodePng(red, bytes));
  cairo_surface_destroy(red);
  TPngImage png;
  TMemoryStream ms;
  ms.WriteBuffer(bytes.data(), int(bytes.size()));
  ms.SetPosition(0);
  png.LoadFromStream(&ms);
  TBitmap target;
  target.SetSize(40, 30);
  for (TRect r : {TRect(0, 0, 40, 30), TRect(5, 5, 7, 6), TRect(10, 10, 17, 29)}) {
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, 40, 30));
    target.Canvas()->StretchDraw(r, &png);
    for (TPoint p : {TPoint(r.left, r.top), TPoint(r.right - 1, r.bottom - 1), TPoint(r.left, r.bottom - 1)})
      EXPECT_EQ(target.Canvas()->Pixels(p.x, p.y), clRed) << r.Width() << "x" << r.Height() << " at " << p.x << "," << p.y;
    if (r.right < 40) {
      EXPECT_EQ(target.Canvas()->Pixels(r.right, r.top), clWhite);
    }
  }
}

TEST(Pictures, LoadByExtensionIconsAndRegistry) {
  struct Case {
    const char* file;
    std::vector<unsigned char> bytes;
    TClass cls;
  } cases[] = {
      {"p.png", fixtures::Png(), TPngImage::StaticClass()},
      {"p.bmp", fixtures::Bmp(), TBitmap::StaticClass()},
      {"p.JPG", fixtures::Jpeg(), TJPEGImage::StaticClass()},
      {"p.gif", fixtures::Gif(), TGIFImage::StaticClass()},
  };
  for (const Case& c : cases) {
    std::string path = TempPath(c.file);
    WriteFile(path, c.bytes);
    TPicture pic;
    int changes = 0;
    pic.OnChange = [&](TObject*) { ++changes; };
    pic.LoadFromFile(path);
    ASSERT_NE(pic.Graphic(), nullptr) << c.file;
    EXPECT_EQ(pic.Graphic()->ClassType(), c.cls) << c.file;
    EXPECT_GT(pic.Width(), 0);
    EXPECT_GT(changes, 0);
    // Drawn onto a bitmap, the top-left pixel is red.
    TBitmap target;
    target.SetSize(pic.Width(), pic.Height());
    target.Canvas()->Draw(0, 0, pic.Graphic());
    COLORREF tl = ColorToRGB(target.Canvas()->Pixels(0, 0));
    EXPECT_GE(GetRValue(tl), 240) << c.file;
    EXPECT_LE(GetBValue(tl), 15) << c.file;
    std::remove(path.c_str());
  }
  TPicture pic;
  try {
    pic.LoadFromFile("image.xyz");
    FAIL() << "unknown extension accepted";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.xyz)");
  }
  // GIF frames are reachable.
  TMemoryStream ms;
  TGIFImage gif;
  gif.LoadFromStream(fixtures::StreamOf(fixtures::Gif(), ms));
  EXPECT_EQ(gif.FrameCount(), 2);
  gif.SetFrameIndex(1);
  EXPECT_THROW(gif.SetFrameIndex(2), EInvalidGraphicOperation);

  // Icons: written and read back with their transparency.
  TBitmap src;
  src.SetSize(16, 16);
  src.Canvas()->Brush()->SetColor(clFuchsia);
  src.Canvas()->FillRect(TRect(0, 0, 16, 16));
  src.Canvas()->Brush()->SetColor(clBlue);
  src.Canvas()->FillRect(TRect(4, 4, 12, 12));
  src.SetTransparent(true);
  TIcon icon;
  icon.Assign(&src);
  TMemoryStream is;
  icon.SaveToStream(&is);
  is.SetPosition(0);
  TIcon back;
  back.LoadFromStream(&is);
  EXPECT_EQ(back.Width(), 16);
  TBitmap onWhite;
  onWhite.SetSize(16, 16);
  onWhite.Canvas()->Draw(0, 0, &back);
  EXPECT_EQ(onWhite.Canvas()->Pixels(0, 0), clWhite) << "transparent corner";
  EXPECT_EQ(onWhite.Canvas()->Pixels(8, 8), clBlue);
  EXPECT_NE(back.Handle(), nullptr);

  // The registry: a new extension maps to its class; the filter lists the formats.
  RegisterFileFormat("rk4", "Test images", &NewGraphic<TPngImage>, TPngImage::StaticClass());
  EXPECT_NE(FindGraphicFactory("RK4"), nullptr);
  EXPECT_NE(GraphicFilter(nullptr).find("*.png"), std::string::npos);
  EXPECT_EQ(GraphicExtension(TBitmap::StaticClass()), "bmp");
}

TEST(ImageLists, AddMaskedDrawAndGreyed) {
  TBitmap strip;
  strip.SetSize(48, 16);
  TCanvas* c = strip.Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect(0, 0, 48, 16));
  const TColor colors[3] = {clRed, clLime, clBlue};
  for (int i = 0; i < 3; ++i) {
    c->Brush()->SetColor(colors[i]);
    c->FillRect(TRect(i * 16 + 4, 4, i * 16 + 12, 12));
  }
  TImageList list(nullptr);
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_GT(changes, 0);
  TBitmap target;
  target.SetSize(40, 20);
  target.Canvas()->Brush()->SetColor(clYellow);
  target.Canvas()->FillRect(TRect(0, 0, 40, 20));
  list.Draw(target.Canvas(), 0, 0, 1);
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clYellow) << "masked pixels keep the background";
  EXPECT_EQ(target.Canvas()->Pixels(8, 8), clLime);
  list.Draw(target.Canvas(), 20, 0, 0, false);
  COLORREF grey = ColorToRGB(target.Canvas()->Pixels(28, 8));
  EXPECT_EQ(GetRValue(grey), GetGValue(grey)) << "greyed image";
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
  EXPECT_EQ(target.Canvas()->Pixels(20, 0), clYellow);
  TBitmap out;
  list.GetBitmap(2, &out);
  EXPECT_EQ(out.Width(), 16);
  EXPECT_EQ(out.Canvas()->Pixels(8, 8), clBlue);
  EXPECT_THROW(list.GetBitmap(3, &out), EInvalidOperation);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  list.SetWidth(32);
  EXPECT_EQ(list.Count(), 0) << "a new size clears the list";
  EXPECT_THROW(list.Add(nullptr, nullptr), EInvalidOperation);
}

// Each change of what a list draws gives it a stamp it never had, nor any other list.
TEST(ImageLists, EveryChangeOfWhatTheListDrawsGivesANewStamp) {
  TBitmap image;
  image.SetSize(8, 8);
  TImageList list(nullptr);
  std::vector<std::uint64_t> seen{list.Stamp()};
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"add", [&] { list.Add(&image, nullptr); }},
      {"add another", [&] { list.Add(&image, nullptr); }},
      {"replace", [&] { list.Replace(0, &image, nullptr); }},
      {"move", [&] { list.Move(0, 1); }},
      {"background", [&] { list.SetBkColor(clRed); }},
      {"delete", [&] { list.Delete(1); }},
      {"new size", [&] { list.SetWidth(4); }},
      {"clear", [&] { list.Clear(); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), list.Stamp()), 0) << what;
    seen.push_back(list.Stamp());
  }
  const std::uint64_t now = list.Stamp();
  list.SetBkColor(clRed);  // the same colour: nothing drawn changes
  list.Count();
  EXPECT_EQ(list.Stamp(), now);
  TImageList other(nullptr);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), other.Stamp()), 0);
}

// A raster image keeps what it drew scaled; another frame or new pixels draw anew at that size.
TEST(Pictures, ARasterImageRedrawnShowsItsFrameAndNewPixels) {
  TGIFImage gif;
  const auto bytes = fixtures::Gif();  // frame 1: red, green / blue, white; frame 2: blue
  TMemoryStream ms;
  ms.WriteBuffer(bytes.data(), int(bytes.size()));
  ms.SetPosition(0);
  gif.LoadFromStream(&ms);
  ASSERT_EQ(gif.FrameCount(), 2);
  TBitmap target;
  target.SetSize(20, 20);
  target.Canvas()->StretchDraw(TRect(0, 0, 20, 20), &gif);
  target.Canvas()->StretchDraw(TRect(0, 0, 20, 20), &gif);
  EXPECT_EQ(target.Canvas()->Pixels(2, 2), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(17, 2), clLime);
  gif.SetFrameIndex(1);
  target.Canvas()->StretchDraw(TRect(0, 0, 20, 20), &gif);
  EXPECT_EQ(target.Canvas()->Pixels(2, 2), clBlue);
  const auto png = fixtures::Png();  // top row red, green, blue, white
  TMemoryStream again;
  again.WriteBuffer(png.data(), int(png.size()));
  again.SetPosition(0);
  gif.LoadFromStream(&again);
  target.Canvas()->StretchDraw(TRect(0, 0, 20, 20), &gif);
  EXPECT_EQ(target.Canvas()->Pixels(2, 1), clRed);  // the middle of a picture pixel's five
  EXPECT_EQ(target.Canvas()->Pixels(12, 1), clBlue);
}

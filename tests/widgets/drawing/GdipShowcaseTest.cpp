// A picture for people: a glow-style button face, a path-gradient pill, text in each trimming
// mode and a picture of each format (an icon with transparent corners among them), drawn through
// the GDI+ layer into png/gdip-showcase.png.
#include <gtest/gtest.h>

#include "GdipCanvas.h"
#include "platform/rtl/CodePage.h"
#include "tests/platform/graphics/ImageFixtures.h"
#include "widgets/drawing/AdvGDIP.h"
#include "widgets/drawing/GDIPicture.h"

using gdiptest::Diff;
using gdiptest::RoundRectPath;
using gdiptest::Surface;

namespace {

// An office button face: a two-part vertical gradient, a glow from the bottom, a rounded frame.
void GlowButton(TGPGraphics& g, float x, float y, float w, float h, const AnsiString& caption) {
  TGPGraphicsPath frame;
  RoundRectPath(frame, x, y, w, h, 4);
  TGPRegion inside(&frame);
  g.SetClip(&inside);
  TGPLinearGradientBrush top(MakeRect(x, y, w, h / 2), MakeColor(255, 248, 225), MakeColor(255, 232, 166),
                             LinearGradientModeVertical);
  g.FillRectangle(&top, x, y, w, h / 2);
  TGPLinearGradientBrush bottom(MakeRect(x, y + h / 2, w, h / 2), MakeColor(255, 215, 80),
                                MakeColor(255, 231, 150), LinearGradientModeVertical);
  g.FillRectangle(&bottom, x, y + h / 2, w, h / 2);
  TGPGraphicsPath glow;
  glow.AddEllipse(x - w / 4, y + h / 2, w * 1.5f, h);
  TGPPathGradientBrush glowBrush(&glow);
  glowBrush.SetCenterPoint(TGPPointF{x + w / 2, y + h});
  glowBrush.SetCenterColor(MakeColor(200, 255, 255, 240));
  ARGB clear = MakeColor(0, 255, 215, 80);
  int one = 1;
  glowBrush.SetSurroundColors(&clear, one);
  g.FillPath(&glowBrush, &glow);
  g.ResetClip();
  TGPPen pen(MakeColor(194, 161, 90), 1);
  g.DrawPath(&pen, &frame);
  TGPFontFamily family(u"Tahoma");
  TGPFont font(&family, 8, FontStyleRegular, UnitPoint);
  TGPStringFormat fmt;
  fmt.SetAlignment(StringAlignmentCenter);
  fmt.SetLineAlignment(StringAlignmentCenter);
  fmt.SetHotkeyPrefix(HotkeyPrefixShow);
  TGPSolidBrush ink(MakeColor(21, 66, 139));
  g.DrawString(caption, -1, &font, MakeRect(x, y, w, h), &fmt, &ink);
}

// A warning icon: a yellow triangle with a red mark, its magenta corners transparent.
std::vector<unsigned char> WarningIco() {
  TBitmap bmp;
  bmp.SetSize(32, 32);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect(0, 0, 32, 32));
  c->Brush()->SetColor(clYellow);
  c->Pen()->SetColor(TColor(0x004080));
  const TPoint triangle[] = {{16, 2}, {30, 29}, {2, 29}};
  c->Polygon(triangle, 3);
  c->Brush()->SetColor(clRed);
  c->Pen()->SetColor(clRed);
  c->Rectangle(14, 10, 18, 21);
  c->Rectangle(14, 23, 18, 27);
  bmp.SetTransparentColor(clFuchsia);
  bmp.SetTransparent(true);
  return gdiptest::IcoOf(bmp);
}

}  // namespace

TEST(GdipShowcase, ButtonPillTrimmingAndPictures) {
  Surface s(420, 330, RGB(240, 240, 240));
  {
    TGPGraphics g(s.dc());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    GlowButton(g, 10, 10, 110, 28, "&Записать в БО"_a);
    GlowButton(g, 130, 10, 110, 28, "&Читать"_a);

    // A pill: white centre fading to blue along its rounded outline.
    TGPGraphicsPath pill;
    RoundRectPath(pill, 260, 8, 150, 32, 16);
    TGPPathGradientBrush pillBrush(&pill);
    pillBrush.SetCenterColor(MakeColor(255, 255, 255));
    ARGB blue = MakeColor(40, 90, 200);
    int one = 1;
    pillBrush.SetSurroundColors(&blue, one);
    g.FillPath(&pillBrush, &pill);

    TGPFontFamily family(u"Tahoma");
    TGPFont font(&family, 9, FontStyleRegular, UnitPoint);
    TGPSolidBrush ink(MakeColor(0, 0, 0));
    TGPPen box(MakeColor(160, 160, 160), 1);
    const char* names[] = {"None", "Character", "Word", "EllipsisCharacter", "EllipsisWord", "EllipsisPath"};
    for (int t = StringTrimmingNone; t <= StringTrimmingEllipsisPath; ++t) {
      float y = 55.0f + t * 24;
      TGPStringFormat label;
      g.DrawString(AnsiString(names[t]), -1, &font, MakeRect(10, y, 120, 20), &label, &ink);
      TGPStringFormat fmt(StringFormatFlagsNoWrap);
      fmt.SetTrimming(StringTrimming(t));
      g.DrawRectangle(&box, 129, y - 1, 181, 19);
      g.DrawString(WideString(u"Настройки канала C:\\Служебные\\Константы\\ConstBO.txt"), -1, &font,
                   MakeRect(130, y, 180, 18), &fmt, &ink);
    }
  }
  // One picture of each format, each drawn into a 32 x 32 cell (a BMP keeps its own size).
  struct Pic {
    std::vector<unsigned char> bytes;
  } pics[] = {{fixtures::Bmp()},
              {fixtures::Png()},
              {fixtures::Jpeg()},
              {fixtures::Gif()},
              {WarningIco()},
              {fixtures::PictureFile("rgba-tiled.tif")},
              {fixtures::PictureFile("shapes.emf")},
              {fixtures::PictureFile("circle.wmf")}};
  TCanvas canvas;
  canvas.SetHandle(s.dc());
  int x = 10;
  for (const Pic& p : pics) {
    TGDIPPicture pic;
    TMemoryStream ms;
    ms.WriteBuffer(p.bytes.data(), int(p.bytes.size()));
    pic.LoadFromStream(&ms);
    canvas.StretchDraw(TRect(x, 210, x + 32, 242), &pic);
    x += 48;
  }
  // Below, the four-quadrant picture in other colour models, each into a 48 x 32 cell.
  x = 58;
  for (const char* file : {"progressive.jpg", "cmyk.jpg", "grey.jpg", "rgba16.png", "palette-trns.png"}) {
    const std::vector<unsigned char> bytes = fixtures::PictureFile(file);
    TGDIPPicture pic;
    TMemoryStream ms;
    ms.WriteBuffer(bytes.data(), int(bytes.size()));
    pic.LoadFromStream(&ms);
    canvas.StretchDraw(TRect(x, 260, x + 48, 292), &pic);
    x += 64;
  }
  canvas.SetHandle(nullptr);
  s.SavePng("gdip-showcase.png");

  // A few probes that the picture holds what it claims.
  EXPECT_LE(Diff(s.Px(65, 12), RGB(255, 248, 225)), 40);   // button top
  EXPECT_LE(Diff(s.Px(335, 24), RGB(255, 255, 255)), 40);  // pill centre
  EXPECT_LE(Diff(s.Px(262, 24), RGB(40, 90, 200)), 60);    // pill edge
  EXPECT_EQ(s.Px(259, 9), RGB(240, 240, 240));              // outside the pill's corner
  EXPECT_EQ(s.Px(10, 210), RGB(255, 0, 0));                 // the BMP's red pixel, unscaled
  EXPECT_LE(Diff(s.Px(61, 213), RGB(255, 0, 0)), 24);       // the PNG's, scaled
  EXPECT_EQ(s.Px(203, 211), RGB(240, 240, 240));            // the icon's transparent corner
  EXPECT_EQ(s.Px(210, 235), RGB(255, 255, 0));              // its triangle
  EXPECT_LE(Diff(s.Px(252, 212), RGB(255, 0, 0)), 24);      // the TIFF's red quadrant
  EXPECT_LE(Diff(s.Px(254, 238), RGB(240, 240, 240)), 24);  // its transparent one
  EXPECT_EQ(s.Px(306, 218), RGB(255, 0, 0));                // the EMF's red rectangle
  EXPECT_EQ(s.Px(362, 226), RGB(192, 0, 0));                // the WMF's circle
  EXPECT_EQ(s.Px(347, 211), RGB(240, 240, 240));            // around it, nothing
  EXPECT_LE(Diff(s.Px(64, 266), RGB(255, 0, 0)), 24);       // the progressive JPEG's red quadrant
  EXPECT_LE(Diff(s.Px(158, 266), RGB(0, 255, 0)), 24);      // the CMYK JPEG's green one
  EXPECT_LE(Diff(s.Px(158, 286), RGB(255, 255, 255)), 24);  // and its white one
  EXPECT_LE(Diff(s.Px(192, 266), RGB(0, 0, 0)), 12);        // the grey JPEG's darkest
  EXPECT_LE(Diff(s.Px(222, 286), RGB(255, 255, 255)), 12);  // and its lightest
  EXPECT_LE(Diff(s.Px(256, 286), RGB(0, 0, 255)), 8);       // the 16-bit PNG's blue
  EXPECT_LE(Diff(s.Px(286, 286), RGB(184, 184, 184)), 8);   // its half-transparent grey over the grey below
  EXPECT_LE(Diff(s.Px(320, 266), RGB(255, 0, 0)), 8);       // the palette PNG's red
  EXPECT_EQ(s.Px(350, 286), RGB(240, 240, 240));            // and its transparent entry
}

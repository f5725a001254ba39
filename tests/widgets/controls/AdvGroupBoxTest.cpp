// The group box: caption, frame and client rectangles for each caption place, frame widths, the
// frame interrupted behind the caption, the styles, transparency and the caption image.
#include "ControlsFixture.h"
#include "platform/forms/ExtCtrls.h"
#include "widgets/controls/AdvGroupBox.h"

namespace {

using namespace advgroupbox;  // the frame styles are named in full: bsNone and bsSingle are also form styles
using TStyle = advgroupbox::TBorderStyle;

class AdvGroupBoxTest : public ControlsTest {
 protected:
  // A child aligned to the client area shows where children go (it covers the box's inside).
  TAdvGroupBox* Make(const AnsiString& caption = "Объем", bool withChild = false, int w = 200, int h = 100) {
    form = NewForm(w + 40, h + 60);
    form->SetColor(clYellow);
    auto* g = new TAdvGroupBox(form);
    g->SetParent(form);
    g->SetBounds(10, 10, w, h);
    g->SetCaption(caption);
    if (withChild) {
      child = new TPanel(form);
      child->SetParent(g);
      child->SetAlign(alClient);
    }
    form->Show();
    Pump();
    g->Canvas()->Font()->Assign(g->Font());
    TRect calc(0, 0, 1000, 100);
    g->Canvas()->TextRect(calc, caption, DT_CALCRECT | DT_SINGLELINE);
    tw = calc.Width(), th = calc.Height();
    return g;
  }
  TForm* form = nullptr;
  TPanel* child = nullptr;
  int tw = 0, th = 0;
};

TEST_F(AdvGroupBoxTest, CaptionFrameAndClientRectanglesFollowTheCaptionPlace) {
  auto* g = Make("Объем", true);
  const int W = 200, H = 100, ch = th + 2;
  struct Case {
    TCaptionPosition pos;
    int capLeft, capTop;
    TRect border, client;
  } cases[] = {
      {cpTopLeft, 8, 0, TRect(0, ch / 2, W, H), TRect(2, ch + 1, W - 2, H - 2)},
      {cpTopRight, W - 8 - tw, 0, TRect(0, ch / 2, W, H), TRect(2, ch + 1, W - 2, H - 2)},
      {cpTopCenter, (W - tw) / 2, 0, TRect(0, ch / 2, W, H), TRect(2, ch + 1, W - 2, H - 2)},
      {cpBottomLeft, 8, H - ch, TRect(0, 0, W, H - ch / 2), TRect(2, 2, W - 2, H - ch - 1)},
      {cpBottomRight, W - 8 - tw, H - ch, TRect(0, 0, W, H - ch / 2), TRect(2, 2, W - 2, H - ch - 1)},
      {cpBottomCenter, (W - tw) / 2, H - ch, TRect(0, 0, W, H - ch / 2), TRect(2, 2, W - 2, H - ch - 1)},
  };
  for (auto c : cases) {
    SCOPED_TRACE(int(c.pos));
    g->SetCaptionPosition(c.pos);
    EXPECT_EQ(g->GetCaptionRect(), TRect(c.capLeft, c.capTop, c.capLeft + tw, c.capTop + ch));
    EXPECT_EQ(g->GetBorderRect(), c.border);
    EXPECT_EQ(child->BoundsRect(), c.client);
  }
  // Without a caption the top places still lower the frame by half the border; the bottom ones
  // keep it at the bottom.
  g->SetCaption("");
  g->SetCaptionPosition(cpTopLeft);
  EXPECT_EQ(g->GetBorderRect(), TRect(0, 1, W, H));
  g->SetCaptionPosition(cpBottomCenter);
  EXPECT_EQ(g->GetBorderRect(), TRect(0, 0, W, H));
  // A caption wider than the box, centred, starts left of it.
  g->SetCaption("A caption far wider than the box itself can hold");
  g->SetCaptionPosition(cpTopCenter);
  g->SetWidth(60);
  EXPECT_LT(g->GetCaptionRect().left, 0);
}

TEST_F(AdvGroupBoxTest, FrameWidthsAndTheInsetOfChildren) {
  auto* g = Make("", true);
  g->SetCaptionPosition(cpBottomLeft);
  struct Case {
    TStyle style;
    bool ctl3d;
    int width;
  } cases[] = {{advgroupbox::bsNone, false, 1}, {advgroupbox::bsNone, true, 1},  {advgroupbox::bsSingle, false, 1},
               {advgroupbox::bsSingle, true, 2}, {advgroupbox::bsDouble, false, 2}, {advgroupbox::bsDouble, true, 4}};
  for (auto c : cases) {
    g->SetBorderStyle(c.style);
    g->SetCtl3D(c.ctl3d);
    EXPECT_EQ(g->GetBorderWidth(), c.width) << int(c.style) << " " << c.ctl3d;
    // Children: the border width and one pixel more on every side.
    EXPECT_EQ(child->Left(), c.width + 1);
    EXPECT_EQ(child->Top(), c.width + 1);
  }
}

TEST_F(AdvGroupBoxTest, TheFrameStopsAtTheCaption) {
  auto* g = Make();
  g->SetTransparent(false);
  g->SetColor(clWhite);
  Pump();
  const int y = (th + 2) / 2;  // the frame's top line
  const COLORREF silver = RGB(0xC0, 0xC0, 0xC0);
  EXPECT_EQ(Pixel(g, 4, y), silver);
  EXPECT_EQ(Pixel(g, 8 + tw + 4, y), silver);
  int crossings = 0;
  for (int x = 8; x < 8 + tw; ++x) crossings += Pixel(g, x, y) == silver;
  EXPECT_EQ(crossings, 0);
  EXPECT_EQ(Pixel(g, 100, 50), Rgb(clWhite));
  // Transparent: the parent's colour inside.
  g->SetTransparent(true);
  Pump();
  EXPECT_EQ(Pixel(g, 100, 50), Rgb(clYellow));
  EXPECT_EQ(Pixel(g, 0, 50), silver);
}

TEST_F(AdvGroupBoxTest, StylesDrawTheirLines) {
  auto* g = Make("");
  g->SetTransparent(false);
  g->SetColor(clWhite);
  g->SetBorderColor(clBlue);
  struct Case {
    TStyle style;
    bool ctl3d;
    COLORREF at0, at1, at2, at3;
  } cases[] = {
      {advgroupbox::bsNone, false, Rgb(clWhite), Rgb(clWhite), Rgb(clWhite), Rgb(clWhite)},
      {advgroupbox::bsSingle, false, Rgb(clBlue), Rgb(clWhite), Rgb(clWhite), Rgb(clWhite)},
      {advgroupbox::bsDouble, false, Rgb(clBlue), Rgb(clWhite), Rgb(clBlue), Rgb(clWhite)},
  };
  for (auto c : cases) {
    SCOPED_TRACE(int(c.style));
    g->SetBorderStyle(c.style);
    g->SetCtl3D(c.ctl3d);
    Pump();
    EXPECT_EQ(Pixel(g, 0, 50), c.at0);
    EXPECT_EQ(Pixel(g, 1, 50), c.at1);
    EXPECT_EQ(Pixel(g, 2, 50), c.at2);
    EXPECT_EQ(Pixel(g, 3, 50), c.at3);
  }
  // Raised: grey outside, white inside, each line.
  g->SetColor(clAqua);
  g->SetBorderStyle(advgroupbox::bsDouble);
  g->SetCtl3D(true);
  Pump();
  EXPECT_EQ(Pixel(g, 0, 50), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(Pixel(g, 1, 50), Rgb(clWhite));
  EXPECT_EQ(Pixel(g, 2, 50), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(Pixel(g, 3, 50), Rgb(clWhite));
  // Round corners leave the very corner out.
  g->SetCtl3D(false);
  g->SetBorderStyle(advgroupbox::bsSingle);
  g->SetRoundEdges(true);
  Pump();
  EXPECT_EQ(Pixel(g, 0, 99), Rgb(clAqua));
  EXPECT_EQ(Pixel(g, 0, 50), Rgb(clBlue));
}

TEST_F(AdvGroupBoxTest, TheCaptionImageStandsBeforeTheTextAndGoesWithItsList) {
  auto* g = Make();
  g->SetTransparent(false);
  auto* images = new TImageList(form);
  TBitmap bmp;
  bmp.SetSize(16, 16);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(TRect(0, 0, 16, 16));
  images->Add(&bmp, nullptr);
  g->SetImages(images);
  g->SetImageIndex(0);
  Pump();
  TRect cap = g->GetCaptionRect();
  EXPECT_EQ(cap.Width(), 16 + 3 + tw);
  EXPECT_EQ(cap.Height(), std::max(16, th) + 2);
  EXPECT_EQ(Pixel(g, 8 + 4, 4), Rgb(clRed));
  // The list leaving the form takes the image away.
  delete images;
  EXPECT_EQ(g->GetImages(), nullptr);
  EXPECT_EQ(g->GetImageIndex(), -1);
  EXPECT_EQ(g->GetCaptionRect().Width(), tw);
  EXPECT_EQ(g->GetVersion(), "1.0.0.0");
}

}  // namespace

// The picture control: where each position puts the picture, and its showcase.
#include "DrawingGuiFixture.h"
#include "PictureFixture.h"
#include "widgets/drawing/HTMLImage.h"

namespace {

// Each test starts with a shown white form and one 40 x 30 picture control at (10,10), so any
// pixel the picture leaves uncovered should probe white.
class HTMLImageTest : public DrawingGuiTest {
 protected:
  void SetUp() override {
    DrawingGuiTest::SetUp();
    form = NewForm(300, 200);
    form->SetColor(clWhite);
    image = new THTMLImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 40, 30);
    form->Show();
  }
  TForm* form = nullptr;
  THTMLImage* image = nullptr;
};

// The 10 x 6 picture leaves 30 columns and 24 rows free in the 40 x 30 control. Right-aligned it
// starts at x = 30, so 29 is white; bottom-aligned at y = 24, so 23 is white; centred at (30 / 2,
// 24 / 2) = (15, 12), its first red pixel.
TEST_F(HTMLImageTest, PositionsPlaceThePicture) {
  pictures::LoadBytes(*image->GetHTMLPicture(), pictures::SolidPng(10, 6, 0xFFFF0000));
  struct Case {
    TPicturePosition position;
    TPoint inside, outside;
  } cases[] = {
      {bpTopLeft, {0, 0}, {10, 0}},       {bpTopRight, {39, 0}, {29, 0}},  {bpBottomLeft, {0, 29}, {0, 23}},
      {bpBottomRight, {39, 29}, {39, 23}}, {bpCenter, {15, 12}, {14, 12}}, {bpTiled, {35, 25}, {-1, -1}},
      {bpStretched, {39, 29}, {-1, -1}},
  };
  for (const Case& c : cases) {
    image->SetPicturePosition(c.position);
    Pump();
    EXPECT_EQ(Probe(image, c.inside.x, c.inside.y), clRed) << int(c.position);
    // A negative x marks the positions that cover the whole control and leave no white to probe.
    if (c.outside.x >= 0) {
      EXPECT_EQ(Probe(image, c.outside.x, c.outside.y), clWhite) << int(c.position);
    }
  }
  // Larger than the control, centred: drawn from the control's origin, never left of or above it.
  pictures::LoadBytes(*image->GetHTMLPicture(), pictures::SolidPng(60, 50, 0xFF0000FF));
  // Plain centring would give (40 - 60) / 2 = -10 across and (30 - 50) / 2 = -10 down.
  image->SetPicturePosition(bpCenter);
  Pump();
  EXPECT_EQ(Probe(image, 0, 0), clBlue);
  EXPECT_EQ(Probe(image, -1, 0), clWhite);
}

TEST_F(HTMLImageTest, TilingAPictureWithoutSizeDrawsNothing) {
  // Bytes that are no image: the picture is not empty but measures 0 x 0.
  EXPECT_THROW(pictures::LoadBytes(*image->GetHTMLPicture(), {'n', 'o', 'p', 'e', '!'}), Exception);
  // A 0 x 0 tile gives a tiling loop no step to advance by, so the paint must also finish.
  image->SetPicturePosition(bpTiled);
  Pump();
  EXPECT_EQ(Probe(image, 5, 5), clWhite);
}

TEST_F(HTMLImageTest, Showcase) {
  form->SetBounds(100, 100, 330, 150);
  form->SetCaption("THTMLImage");
  const TPicturePosition positions[] = {bpTopLeft, bpCenter, bpTiled, bpStretched};
  const auto png = pictures::FramedPng(14, 10, 0xFF60A0E0, 0xFF204080);
  int x = 10;
  for (TPicturePosition pos : positions) {
    auto* im = new THTMLImage(form);
    im->SetParent(form);
    im->SetBounds(x, 20, 60, 60);
    pictures::LoadBytes(*im->GetHTMLPicture(), png);
    im->SetPicturePosition(pos);
    x += 75;
  }
  // The fixture's own control would overlap the first sample at (10,20).
  image->SetVisible(false);
  Pump();
  SaveScreenPng({form->Handle()}, PngPath("html_image.png"));
  EXPECT_TRUE(std::filesystem::exists(PngPath("html_image.png")));
}

}  // namespace

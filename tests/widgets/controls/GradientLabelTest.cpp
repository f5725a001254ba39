// The gradient label: full gradients, the three line types with their gap behind the caption,
// transparency, indent, turned and embossed captions.
#include "ControlsFixture.h"
#include "widgets/controls/GradientLabel.h"

namespace {

using namespace gradlabel;

class GradientLabelTest : public ControlsTest {
 protected:
  TGradientLabel* Make(int w, int h, const AnsiString& caption = "Объем") {
    form = NewForm(w + 40, h + 60);
    form->SetColor(clYellow);
    auto* l = new TGradientLabel(form);
    l->SetParent(form);
    l->SetBounds(10, 10, w, h);
    l->SetCaption(caption);
    l->SetColor(clWhite);
    l->SetColorTo(clSkyBlue);
    form->Show();
    Pump();
    return l;
  }
  // The bounding box of dark pixels (the caption's ink) inside the label.
  TRect Ink(TGradientLabel* l) {
    TRect ink(1000, 1000, -1, -1);
    for (int y = 0; y < l->Height(); ++y)
      for (int x = 0; x < l->Width(); ++x)
        if (COLORREF c = Pixel(l, x, y); GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90) {
          ink.left = std::min<int>(ink.left, x), ink.right = std::max<int>(ink.right, x + 1);
          ink.top = std::min<int>(ink.top, y), ink.bottom = std::max<int>(ink.bottom, y + 1);
        }
    return ink;
  }
  TForm* form = nullptr;
};

TEST_F(GradientLabelTest, LinesSitAtTheirEdgeTwoPixelsThick) {
  auto* l = Make(100, 20);
  struct Case {
    TGradientType type;
    TGaugeOrientation orientation;
    TRect line;
  } cases[] = {
      {gtBottomLine, goHorizontal, TRect(0, 18, 100, 20)}, {gtCenterLine, goHorizontal, TRect(0, 10, 100, 12)},
      {gtTopLine, goHorizontal, TRect(0, 0, 100, 2)},      {gtBottomLine, goVertical, TRect(98, 0, 100, 20)},
      {gtCenterLine, goVertical, TRect(50, 0, 52, 20)},    {gtTopLine, goVertical, TRect(0, 0, 2, 20)},
      {gtFullHorizontal, goHorizontal, TRect()},           {gtFullVertical, goVertical, TRect()},
  };
  for (auto c : cases) {
    l->SetGradientType(c.type);
    l->SetOrientation(c.orientation);
    EXPECT_EQ(l->LineRect(l->ClientRect()), c.line) << int(c.type) << " " << int(c.orientation);
  }
  // Drawn: the line from Color towards ColorTo on the plain background; LineWidth changes nothing.
  l->SetCaption("");
  l->SetColor(clBlue);
  l->SetColorTo(clRed);
  l->SetGradientType(gtBottomLine);
  l->SetOrientation(goHorizontal);
  l->SetLineWidth(7);
  Pump();
  EXPECT_EQ(Pixel(l, 0, 19), Rgb(clBlue));
  EXPECT_GT(GetRValue(Pixel(l, 99, 18)), 200);
  EXPECT_EQ(Pixel(l, 50, 10), Rgb(clBlue));
  EXPECT_EQ(Pixel(l, 50, 17), Rgb(clBlue));
}

TEST_F(GradientLabelTest, TheLineLeavesAGapForTheCaptionWherePlaced) {
  auto* l = Make(160, 40, "Gap");
  l->SetGradientType(gtCenterLine);
  l->SetColor(clRed);
  l->SetColorTo(clBlue);
  l->SetTransparent(true);  // the parent's yellow shows wherever the line is not
  l->Canvas()->Font()->Assign(l->Font());
  int w = l->Canvas()->TextWidth("Gap");
  TRect line = l->LineRect(l->ClientRect());
  ASSERT_EQ(line, TRect(0, 20, 160, 22));
  struct Case {
    TAlignment align;
    int indent;
    int gapLeft;
  } cases[] = {{taLeftJustify, 10, 10}, {taRightJustify, 10, 160 - 10 - w}, {taCenter, 10, (160 - w) / 2}};
  for (auto c : cases) {
    SCOPED_TRACE(int(c.align));
    l->SetAlignment(c.align);
    l->SetIndent(c.indent);
    TRect before, after;
    l->LineGaps(line, w, before, after);
    EXPECT_EQ(before.right, c.gapLeft);
    EXPECT_EQ(after.left, c.gapLeft + w);
    // Without TransparentText the line runs behind the caption; with it, it stops short.
    int mid = c.gapLeft + w / 2;
    l->SetTransparentText(false);
    Pump();
    EXPECT_NE(Pixel(l, mid, 21), Rgb(clYellow));
    l->SetTransparentText(true);
    Pump();
    EXPECT_EQ(Pixel(l, mid, 21), Rgb(clYellow));
    EXPECT_EQ(Pixel(l, c.gapLeft, 21), Rgb(clYellow));
    EXPECT_NE(Pixel(l, c.gapLeft - 1, 21), Rgb(clYellow));
    EXPECT_NE(Pixel(l, c.gapLeft + w, 21), Rgb(clYellow));
    // The caption stands over the gap.
    TRect ink = Ink(l);
    EXPECT_GE(ink.left, c.gapLeft - 1);
    EXPECT_LE(ink.right, c.gapLeft + w + 1);
  }
}

TEST_F(GradientLabelTest, BackgroundsFullGradientPlainOrNone) {
  auto* l = Make(200, 20, "");
  l->SetColor(clBlue);
  l->SetColorTo(clRed);
  Pump();
  // At least 32 bands from Color, ending one step short of ColorTo.
  EXPECT_EQ(Pixel(l, 0, 10), Rgb(clBlue));
  COLORREF end = Pixel(l, 199, 10);
  EXPECT_GT(GetRValue(end), 230);
  EXPECT_LT(GetBValue(end), 25);
  l->SetGradientType(gtFullVertical);
  Pump();
  EXPECT_EQ(Pixel(l, 199, 0), Rgb(clBlue));
  EXPECT_GT(GetRValue(Pixel(l, 0, 19)), 200);
  l->SetColorTo(clNone);
  Pump();
  EXPECT_EQ(Pixel(l, 100, 19), Rgb(clBlue));
  // Transparent: the parent shows; a line still draws.
  l->SetTransparent(true);
  l->SetGradientType(gtTopLine);
  Pump();
  EXPECT_EQ(Pixel(l, 100, 10), Rgb(clYellow));
  EXPECT_EQ(Pixel(l, 0, 0), Rgb(clBlue));
  EXPECT_GT(GetRValue(Pixel(l, 199, 1)), 240);  // towards white: clNone is white here
  EXPECT_GT(GetGValue(Pixel(l, 199, 1)), 240);
}

TEST_F(GradientLabelTest, IndentMovesTheCaptionAndVerticalTurnsIt) {
  auto* l = Make(200, 40, "Caption");
  l->SetColorTo(clNone);
  int left0 = Ink(l).left;
  l->SetIndent(30);
  Pump();
  EXPECT_EQ(Ink(l).left, left0 + 30);
  l->SetAlignment(taCenter);
  Pump();
  int centred = Ink(l).left;
  l->SetIndent(0);
  Pump();
  EXPECT_EQ(Ink(l).left, centred);  // a centred caption ignores Indent
  // Turned: reads upwards, so its ink is taller than wide.
  form->SetHeight(300);
  l->SetBounds(10, 10, 40, 200);
  l->SetOrientation(goVertical);
  l->SetAlignment(taLeftJustify);
  Pump();
  TRect ink = Ink(l);
  ASSERT_GE(ink.right, 0);
  EXPECT_GT(ink.Height(), 2 * ink.Width());
  EXPECT_GT(ink.bottom, 150);  // left-justified: from the bottom edge
  // Disabled: horizontal, embossed in the highlight and shadow colours.
  l->SetColor(clAqua);
  l->SetEnabled(false);
  Pump();
  bool highlight = false, shadow = false;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 40; ++x) {
      highlight |= Pixel(l, x, y) == Rgb(clBtnHighlight);
      shadow |= Pixel(l, x, y) == Rgb(clBtnShadow);
    }
  EXPECT_TRUE(highlight);
  EXPECT_TRUE(shadow);
}

TEST_F(GradientLabelTest, AShortLabelEllipsisShortensItsCaption) {
  auto* l = Make(60, 16, "A caption much too long for the label");
  l->SetColorTo(clNone);
  int plain = Ink(l).right;
  l->SetEllipsType(etEndEllips);
  Pump();
  EXPECT_LE(Ink(l).right, 60);
  EXPECT_GT(plain, Ink(l).right);
  EXPECT_NE(l->CaptionFlags() & DT_END_ELLIPSIS, 0u);
  l->SetEllipsType(etPathEllips);
  EXPECT_NE(l->CaptionFlags() & DT_PATH_ELLIPSIS, 0u);
}

}  // namespace

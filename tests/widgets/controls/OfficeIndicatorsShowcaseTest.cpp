// The level bars, gradient labels and group boxes as the console uses them, and in their other
// looks, saved as one picture for a human eye (office_indicators_showcase.png in png/).
#include "ControlsFixture.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvCircularProgress.h"
#include "widgets/controls/AdvGroupBox.h"
#include "widgets/controls/AdvProgressBar.h"
#include "widgets/controls/GradientLabel.h"

namespace {

using namespace advgroupbox;  // the frame styles are named in full: bsNone and bsSingle are also form styles

class OfficeIndicatorsShowcase : public ControlsTest {};

TEST_F(OfficeIndicatorsShowcase, TheConsolesIndicatorsAndEveryLookAreSavedAsPng) {
  TForm* f = NewForm(760, 560);
  f->SetColor(clSkyBlue);
  auto bar = [&](TWinControl* parent, int x, int y, int w, int h) {
    auto* b = new TAdvProgressBar(f);
    b->SetParent(parent);
    b->SetBounds(x, y, w, h);
    return b;
  };
  auto label = [&](TWinControl* parent, int x, int y, int w, int h, const AnsiString& caption) {
    auto* l = new TGradientLabel(f);
    l->SetParent(parent);
    l->SetBounds(x, y, w, h);
    l->SetCaption(caption);
    l->SetAlignment(taCenter);
    l->SetColorTo(clSkyBlue);
    return l;
  };

  // The send, receive and checksum indicators: 11 x 13, Max 10, lit by an event.
  std::vector<TAdvProgressBar*> leds;
  for (int i = 0; i < 3; ++i) {
    auto* b = bar(f, 12 + i * 16, 12, 11, 13);
    b->SetMax(10);
    b->SetShowPosition(false);
    b->SetPosition(i == 1 ? 0 : 10);
    leds.push_back(b);
  }
  // The volume bars: vertical, levels at 15 and 80 %, the console's colours.
  int percents[] = {0, 10, 15, 50, 80, 95, 100, 40};
  std::vector<TAdvProgressBar*> volumes;
  for (int i = 0; i < 8; ++i) {
    auto* b = bar(f, 12 + i * 46, 40, 40, 160);
    b->SetOrientation(goVertical);
    b->SetShowPosition(false);
    b->SetLevel0ColorTo(TColor(0xE1FFE1));
    b->SetLevel1Color(clBlue);
    b->SetLevel1ColorTo(clAqua);
    b->SetLevel2Color(clRed);
    b->SetLevel2ColorTo(TColor(0xCACAFF));
    b->SetLevel3Color(TColor(0x0600FF));
    b->SetLevel3ColorTo(TColor(0x9384FB));
    b->SetLevel1Perc(15);
    b->SetLevel2Perc(80);
    b->SetPosition(percents[i]);
    volumes.push_back(b);
    label(f, 12 + i * 46, 204, 40, 13, "Объем"_a);
  }
  // Horizontal bars: blocks with text, smooth, stacked, a format, endless.
  auto* blocks = bar(f, 390, 40, 180, 20);
  blocks->SetPosition(63);
  auto* smooth = bar(f, 390, 66, 180, 20);
  smooth->SetCompletionSmooth(true);
  smooth->SetPosition(85);
  auto* stacked = bar(f, 390, 92, 180, 20);
  stacked->SetStacked(true);
  stacked->SetPosition(96);
  auto* format = bar(f, 390, 118, 180, 20);
  format->SetMax(106);
  format->SetPosition(53);
  format->SetFormat("%d из %d блоков"_a);
  format->SetFont(f->Font());
  auto* endless = bar(f, 390, 144, 180, 20);
  endless->SetInfinite(true);
  endless->SetAnimated(true);
  auto* square = bar(f, 390, 170, 180, 20);
  square->SetRounded(false);
  square->SetShowGradient(false);
  square->SetPosition(30);
  // Gradient labels: full gradients, the three lines (one with a gap), turned and disabled.
  label(f, 590, 40, 150, 18, "Канал 1"_a);
  auto* vert = label(f, 590, 64, 150, 18, "Вертикальный"_a);
  vert->SetGradientType(gradlabel::gtFullVertical);
  vert->SetColor(clWhite);
  vert->SetColorTo(clNavy);
  vert->Font()->SetColor(clWhite);
  auto* bottomLine = label(f, 590, 88, 150, 18, "Снизу"_a);
  bottomLine->SetGradientType(gradlabel::gtBottomLine);
  bottomLine->SetColorTo(clBlue);
  bottomLine->SetTransparent(true);
  auto* centreLine = label(f, 590, 112, 150, 18, "Посередине"_a);
  centreLine->SetGradientType(gradlabel::gtCenterLine);
  centreLine->SetColorTo(clBlue);
  centreLine->SetTransparentText(true);
  centreLine->SetTransparent(true);
  auto* topLine = label(f, 590, 136, 150, 18, "Сверху, с отступом"_a);
  topLine->SetGradientType(gradlabel::gtTopLine);
  topLine->SetAlignment(taLeftJustify);
  topLine->SetIndent(12);
  topLine->SetColorTo(clBlue);
  topLine->SetTransparent(true);
  auto* disabled = label(f, 590, 160, 150, 18, "Недоступна"_a);
  disabled->SetEnabled(false);
  auto* turned = label(f, 590, 184, 24, 120, "Повёрнута"_a);
  turned->SetOrientation(goVertical);
  turned->SetGradientType(gradlabel::gtFullVertical);
  auto* ellipsis = label(f, 620, 184, 120, 18, "Слишком длинная подпись"_a);
  ellipsis->SetEllipsType(gradlabel::etEndEllips);

  // Circular progress indicators: busy, half way, nearly done, with background and border.
  std::vector<TAdvCircularProgress*> circles;
  int circlePositions[] = {0, 50, 90};
  for (int i = 0; i < 3; ++i) {
    auto* c = new TAdvCircularProgress(f);
    c->SetParent(f);
    c->SetBounds(618 + i * 44, 240, 40, 40);
    c->SetPosition(circlePositions[i]);
    if (i == 2) {
      c->GetAppearance()->SetBackGroundColor(clWhite);
      c->GetAppearance()->SetBorderColor(clNavy);
    }
    circles.push_back(c);
  }
  // Group boxes: each frame style, raised and flat, caption places, round corners and an image.
  struct Box {
    advgroupbox::TBorderStyle style;
    bool ctl3d, round;
    TCaptionPosition pos;
    const char* caption;
  } boxes[] = {
      {advgroupbox::bsNone, false, false, cpTopLeft, "bsNone"},
      {advgroupbox::bsSingle, false, false, cpTopLeft, "bsSingle"},
      {advgroupbox::bsDouble, false, false, cpTopCenter, "bsDouble"},
      {advgroupbox::bsSingle, true, false, cpTopRight, "bsSingle 3D"},
      {advgroupbox::bsDouble, true, false, cpBottomLeft, "bsDouble 3D"},
      {advgroupbox::bsSingle, false, true, cpBottomCenter, "Round"},
  };
  auto* images = new TImageList(f);
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clWhite);
  glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
  glyph.Canvas()->Brush()->SetColor(clGreen);
  glyph.Canvas()->Ellipse(2, 2, 14, 14);
  images->AddMasked(&glyph, clWhite);
  for (int i = 0; i < 6; ++i) {
    auto* g = new TAdvGroupBox(f);
    g->SetParent(f);
    g->SetBounds(12 + (i % 3) * 190, 320 + (i / 3) * 110, 180, 100);
    g->SetCaption(boxes[i].caption);
    g->SetBorderStyle(boxes[i].style);
    g->SetCtl3D(boxes[i].ctl3d);
    g->SetRoundEdges(boxes[i].round);
    g->SetCaptionPosition(boxes[i].pos);
    g->SetBorderColor(clNavy);
    if (i == 5) {
      g->SetImages(images);
      g->SetImageIndex(0);
    }
    auto* inside = new TGradientLabel(f);
    inside->SetParent(g);
    inside->SetAlign(alClient);
    inside->SetCaption("клиентская область"_a);
    inside->SetColor(clWhite);
    inside->SetColorTo(clMoneyGreen);
  }
  f->Show();
  Advance(400);
  SavePng(f, "office_indicators_showcase.png");

  // Lit indicators show pair 3 (red), the dark one only its background.
  EXPECT_EQ(Pixel(leds[0], 5, 6), Rgb(clRed));
  EXPECT_EQ(Pixel(leds[1], 5, 6), Rgb(clWhite));
  // The volume bar at 15 % is in pair 1 (blue along its middle), at 80 % in pair 2 (red).
  EXPECT_EQ(Pixel(volumes[2], 20, 155), Rgb(clBlue));
  EXPECT_EQ(Pixel(volumes[4], 20, 155), Rgb(clRed));
  EXPECT_EQ(Pixel(volumes[4], 20, 20), Rgb(clWhite));
  // The circular indicators walked while the clock ran; their centres stay empty.
  EXPECT_GT(circles[0]->CurrentSegment(), 1);
  EXPECT_EQ(Pixel(circles[0], 20, 20), Rgb(clSkyBlue));
  EXPECT_EQ(Pixel(circles[2], 20, 20), Rgb(clWhite));
}

}  // namespace

// The toolbar's paint, probed pixel by pixel: grip styles, right handle glyphs, title bar, border.
#include "ToolBarFixture.h"

using namespace advtoolbar;

namespace {

constexpr TColor kBack = TColor(0xE0F0F0);

}  // namespace

TEST_F(ToolBarTest, DragGripsDrawTheirStyleOnlyWhereAGripBelongs) {
  struct Case {
    const char* What;
    TDragGripStyle Grip;
    TToolBarHostKind Host;
    std::vector<std::pair<TPoint, TColor>> Probes;
  };
  const TColor flat = TColor(RGB(165, 165, 165));
  const Case cases[] = {
      {"dots", dsDots, TToolBarHostKind::None, {{{4, 5}, clBtnShadow}, {{6, 7}, clWhite}, {{4, 17}, clBtnShadow}, {{4, 25}, kBack}}},
      {"single line", dsSingleLine, TToolBarHostKind::None, {{{4, 12}, clWhite}, {{6, 12}, clBtnShadow}, {{5, 12}, kBack}}},
      {"double line", dsDoubleLine, TToolBarHostKind::None, {{{2, 12}, clWhite}, {{4, 12}, clBtnShadow}, {{5, 12}, clWhite}, {{7, 12}, clBtnShadow}}},
      {"flat dots", dsFlatDots, TToolBarHostKind::None, {{{4, 5}, flat}, {{4, 6}, kBack}, {{5, 7}, flat}, {{6, 5}, kBack}}},
      {"none", dsNone, TToolBarHostKind::None, {{{4, 5}, kBack}, {{5, 12}, kBack}}},
      {"dots on a pager page", dsDots, TToolBarHostKind::Page, {{{4, 5}, kBack}, {{6, 7}, kBack}}},
  };
  for (const Case& c : cases) {
    TForm* f = NewForm();
    f->Show();
    TWinControl* parent = f;
    if (c.Host != TToolBarHostKind::None) parent = NewHost(f, c.Host, TRect(0, 0, 400, 100));
    auto* bar = NewToolBar(parent, 10, 10);
    auto* styler = FlatStyler(f, kBack);
    styler->SetDragGripStyle(c.Grip);
    bar->SetToolBarStyler(styler);
    Pump();
    for (auto [p, colour] : c.Probes)
      EXPECT_EQ(Pixel(bar, p.x, p.y), ColorToRGB(colour)) << c.What << " at " << p.x << ", " << p.y;
  }
}

TEST_F(ToolBarTest, RightHandleShowsTheChevronOnlyWhenControlsAreHidden) {
  TForm* f = NewForm();
  f->Show();
  auto* bar = NewToolBar(f, 10, 10);
  bar->SetToolBarStyler(FlatStyler(f, kBack));
  for (int i = 0; i < 3; ++i) Drop(bar, 30, 22);
  Pump();
  const int w = bar->Width(), h = bar->Height();
  EXPECT_EQ(bar->CanExpand(), 0);
  EXPECT_NE(Pixel(bar, w - 5, 6), ColorToRGB(clBlack)) << "everything fits: no chevron";
  EXPECT_EQ(Pixel(bar, w - 8, h - 10), ColorToRGB(clBlack)) << "the option arrow stays";
  bar->GetConstraints()->SetMaxWidth(w + 30);  // room the controls could take: the handle says so
  bar->Invalidate();
  Pump();
  ASSERT_GT(bar->CanExpand(), 0);
  const int w2 = bar->Width();
  EXPECT_EQ(Pixel(bar, w2 - 5, 6), ColorToRGB(clBlack)) << "3D chevron";
  EXPECT_EQ(Pixel(bar, w2 - 4, 8), ColorToRGB(clWhite));
  bar->SetShowOptionIndicator(false);
  Pump();
  EXPECT_NE(Pixel(bar, w2 - 8, h - 10), ColorToRGB(clBlack)) << "no option arrow";
  bar->SetShowRightHandle(false);
  Pump();
  EXPECT_NE(Pixel(bar, w2 - 5, 6), ColorToRGB(clBlack)) << "no handle at all";
}

TEST_F(ToolBarTest, FloatingTitleBarHasItsButtonsWhereTheyBelong) {
  TForm* f = NewForm();
  f->Show();
  TTestHost* window = NewHost(f, TToolBarHostKind::FloatingWindow, TRect(0, 0, 300, 120));
  auto* bar = NewToolBar(window, 4, 4);
  auto* styler = FlatStyler(f, kBack);
  styler->GetCaptionAppearance()->SetCaptionColor(clNavy);
  bar->SetToolBarStyler(styler);
  bar->SetToolBarCaption("Tools");
  Drop(bar, 80, 22);
  Pump();
  const TRect close = bar->FWCloseBtnRect(), custom = bar->FWCustomizedBtnRect();
  EXPECT_EQ(close, TRect(bar->Width() - 17, 1, bar->Width() - 1, 15));
  EXPECT_EQ(custom, TRect(close.left - 18, 1, close.left - 2, 15));
  EXPECT_EQ(Pixel(bar, close.left + 4, close.top + 4 + 1), ColorToRGB(clWhite)) << "the cross";
  EXPECT_EQ(Pixel(bar, 2, 2), ColorToRGB(clNavy)) << "a solid title bar when CaptionColorTo is clNone";
  EXPECT_EQ(Pixel(bar, 1, 30), ColorToRGB(kBack));
  bar->SetShowClose(false);
  bar->SetShowOptionIndicator(false);
  Pump();
  EXPECT_EQ(bar->FWCloseBtnRect(), TRect(0, 0, 0, 0));
  EXPECT_EQ(bar->FWCustomizedBtnRect(), TRect(0, 0, 0, 0));
  EXPECT_EQ(Pixel(bar, close.left + 4, close.top + 5), ColorToRGB(clNavy)) << "no buttons";
}

TEST_F(ToolBarTest, CaptionRectanglesFollowPositionAndSide) {
  TForm* f = NewForm();
  auto* bar = NewToolBar(f);
  Drop(bar, 40, 22);
  EXPECT_EQ(bar->GetCaptionRect(), TRect(0, 0, 0, 0));
  EXPECT_EQ(bar->GetOptionIndicatorRect(), TRect(-1, -1, -1, -1));
  bar->SetShowCaption(true);
  const int w = bar->Width(), h = bar->Height();
  EXPECT_EQ(bar->GetCaptionRect(), TRect(0, 0, w, 16));
  EXPECT_EQ(bar->GetMyClientRect(), TRect(0, 16, w, h));
  bar->SetShowRightHandle(false);
  EXPECT_EQ(bar->GetOptionIndicatorRect(), TRect(w - 15, 2, w - 1, 15));
  bar->SetCaptionPosition(cpBottom);
  EXPECT_EQ(bar->GetCaptionRect(), TRect(0, h - 16, w, h));
  EXPECT_EQ(bar->GetMyClientRect(), TRect(0, 0, w, h - 16));
}

TEST_F(ToolBarTest, BorderAndTransparencyFollowTheStyler) {
  TForm* f = NewForm();
  f->SetColor(clWhite);
  f->Show();
  auto* bar = NewToolBar(f, 10, 10);
  auto* styler = FlatStyler(f, kBack);
  styler->SetBorderColor(clRed);
  bar->SetToolBarStyler(styler);
  Drop(bar, 40, 22);
  Pump();
  EXPECT_EQ(Pixel(bar, 20, 0), ColorToRGB(clRed)) << "border";
  EXPECT_EQ(Pixel(bar, 7, 10), ColorToRGB(kBack));
  styler->SetTransparent(true);
  styler->SetBorderColor(clNone);
  styler->GetColor()->SetColor(clBlue);
  Pump();
  EXPECT_NE(Pixel(bar, 7, 10), ColorToRGB(clBlue)) << "a transparent styler paints no background";
}

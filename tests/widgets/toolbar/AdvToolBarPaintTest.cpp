// The toolbar's paint, probed pixel by pixel: grip styles, right handle glyphs, title bar, border.
#include "ToolBarFixture.h"
#include "platform/forms/Hints.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"

using namespace advtoolbar;

namespace {

// FlatStyler gets this as its background, so a probe that reads it back found nothing drawn there.
// Its bytes are not all equal, which sets it apart from white and the greys of the grips.
constexpr TColor kBack = TColor(0xE0F0F0);

}  // namespace

// Each case gets a new form, toolbar and styler, so no pixel of one grip style can leak into the
// next.
TEST_F(ToolBarTest, DragGripsDrawTheirStyleOnlyWhereAGripBelongs) {
  struct Case {
    const char* What;
    TDragGripStyle Grip;
    TToolBarHostKind Host;
    // Points are in the toolbar's own coordinates, not those of the form or host.
    std::vector<std::pair<TPoint, TColor>> Probes;
  };
  const TColor flat = TColor(RGB(165, 165, 165));
  // The probes pin the shape as well as the colour. A 3D dot has shadow at (4, 5) and white two
  // pixels right and down at (6, 7); at y = 25 the row of dots has ended. A single line is white
  // at x = 4 and shadow at x = 6 with a gap at x = 5; the double line repeats that pair three
  // pixels further on, at 2/4 and 5/7.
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
    // The pager case uses the same grip and two of the same points as the first case, so the host
    // alone accounts for the missing dots.
    if (c.Host != TToolBarHostKind::None) parent = NewHost(f, c.Host, TRect(0, 0, 400, 100));
    auto* bar = NewToolBar(parent, 10, 10);
    auto* styler = FlatStyler(f, kBack);
    styler->SetDragGripStyle(c.Grip);
    bar->SetToolBarStyler(styler);
    Pump();
    // ColorToRGB is needed because clBtnShadow names a system colour and is not itself an RGB
    // value.
    for (auto [p, colour] : c.Probes)
      EXPECT_EQ(Pixel(bar, p.x, p.y), ColorToRGB(colour)) << c.What << " at " << p.x << ", " << p.y;
  }
}

// One toolbar goes through four states: everything fits, room to expand, no option arrow, no
// handle. What switches the chevron on here is CanExpand() rising above zero.
TEST_F(ToolBarTest, RightHandleShowsTheChevronOnlyWhenControlsAreHidden) {
  TForm* f = NewForm();
  f->Show();
  auto* bar = NewToolBar(f, 10, 10);
  bar->SetToolBarStyler(FlatStyler(f, kBack));
  for (int i = 0; i < 3; ++i) Drop(bar, 30, 22);
  Pump();
  // The handle sits at the right end, so the probes count back from the measured width, and for
  // the arrow also up from the height.
  const int w = bar->Width(), h = bar->Height();
  EXPECT_EQ(bar->CanExpand(), 0);
  EXPECT_NE(Pixel(bar, w - 5, 6), ColorToRGB(clBlack)) << "everything fits: no chevron";
  EXPECT_EQ(Pixel(bar, w - 8, h - 10), ColorToRGB(clBlack)) << "the option arrow stays";
  bar->GetConstraints()->SetMaxWidth(w + 30);  // room the controls could take: the handle says so
  bar->Invalidate();
  Pump();
  // An ASSERT, because the chevron probes below mean nothing unless the toolbar reports that it
  // can expand.
  ASSERT_GT(bar->CanExpand(), 0);
  // The width is read again because the new maximum may have changed it, and the probes must start
  // from the current right edge.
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
  // These copies are taken while the buttons are visible. The last probe needs the old position
  // after both functions have begun to return empty rectangles.
  const TRect close = bar->FWCloseBtnRect(), custom = bar->FWCustomizedBtnRect();
  // Both buttons are 16 by 14 pixels with a gap of 2 between them. For a width of 100, close is
  // (83, 1, 99, 15) and the options button is (65, 1, 81, 15).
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

// Pure geometry: the form is never shown and no pixel is read.
TEST_F(ToolBarTest, CaptionRectanglesFollowPositionAndSide) {
  TForm* f = NewForm();
  auto* bar = NewToolBar(f);
  Drop(bar, 40, 22);
  EXPECT_EQ(bar->GetCaptionRect(), TRect(0, 0, 0, 0));
  // With neither caption nor floating window the indicator has no place. It reports -1 on all
  // sides, whereas the absent caption reports zeros.
  EXPECT_EQ(bar->GetOptionIndicatorRect(), TRect(-1, -1, -1, -1));
  bar->SetShowCaption(true);
  // Measured after the caption is switched on, so any size change it causes is already included.
  const int w = bar->Width(), h = bar->Height();
  EXPECT_EQ(bar->GetCaptionRect(), TRect(0, 0, w, 16));
  EXPECT_EQ(bar->GetMyClientRect(), TRect(0, 16, w, h));
  bar->SetShowRightHandle(false);
  const int narrow = bar->Width();
  // The handle took 14 pixels, the 10 lost here plus the 4 that remain.
  EXPECT_EQ(narrow, w - 10) << "without the handle only its 4-pixel end is left";
  // With the handle gone the indicator moves into the caption strip. For a width of 60 it is (45,
  // 2, 59, 15), inside the 16-pixel caption.
  EXPECT_EQ(bar->GetOptionIndicatorRect(), TRect(narrow - 15, 2, narrow - 1, 15));
  bar->SetCaptionPosition(cpBottom);
  // The old height still applies, so moving the caption must not resize the toolbar. With h = 44
  // the caption covers rows 28 to 43 and the client area rows 0 to 27.
  EXPECT_EQ(bar->GetCaptionRect(), TRect(0, h - 16, narrow, h));
  EXPECT_EQ(bar->GetMyClientRect(), TRect(0, 0, narrow, h - 16));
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
  // Blue is set along with transparency, so any background still painted would be blue and could
  // not be confused with the white form.
  styler->GetColor()->SetColor(clBlue);
  Pump();
  EXPECT_NE(Pixel(bar, 7, 10), ColorToRGB(clBlue)) << "a transparent styler paints no background";
}

// Dock, toolbar and handle each get a colour of their own, so a pixel tells which of them supplied
// it. Border and bevel are off because they would cover the edge pixels under test.
TEST_F(ToolBarTest, RoundedCornersTakeThePanelsBackgroundButNothingFromBeyondIt) {
  TForm* f = NewForm(300, 200);
  f->Show();
  auto* panel = new TAdvDockPanel(f);
  panel->SetParent(f);
  auto* styler = FlatStyler(f, kBack);
  styler->GetDockColor()->SetColor(clYellow);
  styler->GetDockColor()->SetColorTo(clNone);
  styler->SetBorderColor(clNone);
  styler->SetRightHandleColor(clLime);
  styler->SetRightHandleColorTo(clNone);
  styler->SetRoundEdges(true);
  styler->SetBevel(bvNone);
  panel->SetToolBarStyler(styler);
  auto dock = [&](int minWidth) {
    auto* bar = new TAdvToolBar(f);
    bar->SetParent(panel);
    Drop(bar, 40, 22);
    bar->GetConstraints()->SetMinWidth(minWidth);
    // With a minimum of 0 the width stays as the dropped control left it; with 400 the toolbar is
    // stretched past a form only 300 wide.
    bar->SetWidth(std::max(bar->Width(), minWidth));
    return bar;
  };
  TAdvToolBar* inside = dock(0);
  TAdvToolBar* beyond = dock(400);  // a row of its own, longer than the panel: it overruns the end
  Pump();
  ASSERT_GT(beyond->Left() + beyond->Width(), panel->Width());
  const COLORREF yellow = ColorToRGB(clYellow), lime = ColorToRGB(clLime);
  // These three pixels make up the rounded corner; (2, 2) already belongs to the toolbar.
  for (TPoint p : {TPoint(0, 0), TPoint(1, 0), TPoint(0, 1)}) EXPECT_EQ(Pixel(inside, p.x, p.y), yellow) << p.x;
  EXPECT_EQ(Pixel(inside, 2, 2), ColorToRGB(kBack));
  const int w = inside->Width();
  EXPECT_EQ(Pixel(inside, w - 1, 0), yellow) << "the handle's outer corner";
  EXPECT_EQ(Pixel(inside, w - 4, 2), lime);
  // Beyond the panel's image there is nothing to copy: the handle keeps its own colour there. The
  // panel clips that end from the screen, so the toolbar is painted into a bitmap of its own.
  const int wb = beyond->Width();
  TBitmap whole;
  whole.SetSize(wb, beyond->Height());
  beyond->PaintTo(whole.Canvas()->Handle(), 0, 0);
  auto at = [&](int x, int y) { return ColorToRGB(whole.Canvas()->GetPixels(x, y)); };
  // The left corner lies over the panel and copies its yellow. The three pixels after it mirror
  // the left corner at the right end, where the handle's lime stays.
  EXPECT_EQ(at(0, 0), yellow);
  EXPECT_EQ(at(wb - 1, 0), lime);
  EXPECT_EQ(at(wb - 2, 0), lime);
  EXPECT_EQ(at(wb - 1, 1), lime);
}

TEST_F(ToolBarTest, AFullSizeDockedToolBarWearsTheDockColoursWithoutBorderOrHandle) {
  TForm* f = NewForm(300, 200);
  f->Show();
  auto* panel = new TAdvDockPanel(f);
  panel->SetParent(f);
  auto* styler = FlatStyler(f, kBack);
  styler->SetBorderColor(clRed);
  styler->SetRoundEdges(false);
  styler->GetDockColor()->SetColor(clAqua);
  styler->GetDockColor()->SetColorTo(clNone);
  panel->SetToolBarStyler(styler);
  auto* bar = new TAdvToolBar(f);
  bar->SetParent(panel);
  Drop(bar, 40, 22);
  Pump();
  const int y = bar->Height() / 2;
  EXPECT_EQ(Pixel(bar, 20, 0), ColorToRGB(clRed)) << "the border of a toolbar of its own size";
  EXPECT_NE(Pixel(bar, bar->Width() - 4, y), ColorToRGB(kBack)) << "its right handle";
  // The same two points are probed before and after this switch, so only full size can explain the
  // change to the dock colour.
  bar->SetFullSize(true);
  Pump();
  // The width now comes from the panel instead of the controls: a panel 300 wide gives a toolbar
  // of 294.
  EXPECT_EQ(bar->Width(), panel->Width() - 2 - 4);
  EXPECT_EQ(Pixel(bar, 20, 0), ColorToRGB(clAqua)) << "no border";
  EXPECT_EQ(Pixel(bar, bar->Width() - 4, y), ColorToRGB(clAqua)) << "no right handle";
}

TEST_F(ToolBarTest, CaptionButtonsShowTheirHintsAndOtherwiseTheToolBarsOwn) {
  TForm* f = NewForm();
  f->Show();
  TTestHost* window = NewHost(f, TToolBarHostKind::FloatingWindow, TRect(0, 0, 300, 120));
  auto* bar = NewToolBar(window, 4, 4);
  bar->SetToolBarStyler(FlatStyler(f, kBack));
  Drop(bar, 80, 22);
  bar->SetShowHint(true);
  bar->SetHint("Tools");
  bar->SetHintCloseButton("Close it");
  bar->SetHintOptionButton("Options");
  // Stands in for the platform's hint request: HintStr starts as the toolbar's own hint, and the
  // handler may replace it according to CursorPos. Perform returns after the message is handled,
  // so the local info can be read back at once.
  auto hintAt = [&](TPoint p) {
    THintInfo info;
    info.HintControl = bar;
    info.CursorPos = p;
    info.HintStr = bar->GetHint();
    bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return std::string(info.HintStr);
  };
  const TRect close = bar->FWCloseBtnRect(), custom = bar->FWCustomizedBtnRect();
  EXPECT_EQ(hintAt(TPoint(close.left + 3, close.top + 3)), "Close it");
  EXPECT_EQ(hintAt(TPoint(custom.left + 3, custom.top + 3)), "Options");
  EXPECT_EQ(hintAt(TPoint(20, 30)), "Tools");
  // An empty button hint does not blank the hint; the toolbar's own text stays.
  bar->SetHintCloseButton("");
  EXPECT_EQ(hintAt(TPoint(close.left + 3, close.top + 3)), "Tools");
  bar->SetShowHint(false);
  // The button text is restored first, so that the fallback below can come only from ShowHint
  // being off.
  bar->SetHintCloseButton("Close it");
  EXPECT_EQ(hintAt(TPoint(close.left + 3, close.top + 3)), "Tools");
}

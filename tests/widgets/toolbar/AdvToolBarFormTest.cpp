// The toolbar form: no system frame, resize zones, maximised to its monitor's work area, its rounded
// outline, and what the office status bar reads of it.
#include "PagerFixture.h"

#include "platform/graphics/Gdi.h"
#include "widgets/controls/AdvOfficeStatusBar.h"
#include "widgets/drawing/OlderLook.h"
#include "widgets/toolbar/pager/AdvToolBarForm.h"

namespace {

class ToolBarFormTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    form = CreateForm<TAdvToolBarForm>(nullptr);
    form->SetBounds(100, 100, 400, 300);
    forms.push_back(form);
    form->Show();
    Pump();
  }
  LRESULT HitAt(int x, int y) {
    const TPoint s = form->ClientToScreen(TPoint(x, y));
    return SendMessage(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
  }
  TAdvToolBarForm* form = nullptr;
};

TEST_F(ToolBarFormTest, TheWindowHasNoSystemFrameAndItsSizeIsTheForms) {
  const LONG style = GetWindowLong(form->Handle(), GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_NE(style & WS_POPUP, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(form->GetBorderStyle(), bsSingle);
  RECT r;
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r, RECT(100, 100, 500, 400));
  // The newer look: the client area is not inset and the window keeps its rectangular shape.
  EXPECT_EQ(form->GetClientRect(), TRect(0, 0, 400, 300));
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(form->Handle(), rgn), ERROR);
  DeleteObject(rgn);
  const auto* native = winsys::Headless()->Native(form->Handle());
  ASSERT_NE(native, nullptr);
  EXPECT_FALSE(native->info.caption);
  EXPECT_FALSE(native->info.popup);  // it keeps the keyboard and its place on the taskbar
  // The shadow is asked for; the desktop's compositor draws it where it has one.
  char cls[64];
  ASSERT_GT(GetClassName(form->Handle(), cls, sizeof cls), 0);
  WNDCLASS wc;
  ASSERT_TRUE(GetClassInfo(nullptr, cls, &wc));
  EXPECT_NE(wc.style & CS_DROPSHADOW, 0u);
}

TEST_F(ToolBarFormTest, EdgesAndCornerSquaresSizeTheNormalForm) {
  struct Case {
    int X, Y;
    LRESULT Hit;
  } cases[] = {
      {10, 10, HTTOPLEFT},    {100, 2, HTTOP},        {395, 100, HTRIGHT},     {2, 100, HTLEFT},
      {100, 295, HTBOTTOM},   {385, 285, HTBOTTOMRIGHT}, {385, 10, HTTOPRIGHT}, {10, 285, HTBOTTOMLEFT},
      {389, 100, HTRIGHT},    {388, 100, HTCLIENT},   {100, 100, HTCLIENT},     {19, 100, HTCLIENT},
  };
  for (const Case& c : cases) EXPECT_EQ(HitAt(c.X, c.Y), c.Hit) << c.X << "," << c.Y;
  // The desktop is told the same (the sdl backend sizes by it).
  EXPECT_EQ(winsys::ResolveNativeHitTest(form->Handle(), form->ClientToScreen(TPoint(385, 285))), HTBOTTOMRIGHT);
  // Maximised, nothing sizes.
  form->SetWindowState(wsMaximized);
  Pump();
  EXPECT_EQ(HitAt(10, 10), HTCLIENT);
}

TEST_F(ToolBarFormTest, MaximisedItFillsTheWorkAreaOfItsMonitor) {
  form->SetWindowState(wsMaximized);
  Pump();
  RECT r;
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r, RECT(0, 0, 1280, 984));  // the headless screen less its 40 px task bar
  form->SetWindowState(wsNormal);
  winsys::Headless()->SetExtraMonitors({{RECT(1280, 0, 2560, 1024), RECT(1300, 0, 2560, 1000)}});
  form->SetBounds(1500, 200, 400, 300);
  form->SetWindowState(wsMaximized);
  Pump();
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r, RECT(1300, 0, 2560, 1000));
  form->SetWindowState(wsNormal);
  Pump();
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r, RECT(1500, 200, 1900, 500));
}

TEST_F(ToolBarFormTest, TheOutlineTakesTheLastPagersCaptionTextColourBlackForWhiteAndGreyWithoutOne) {
  EXPECT_EQ(form->FrameColor(), TColor(0x808080));
  form->Invalidate();
  Pump();
  // Drawn on the form: its left edge half-way down, where nothing covers it.
  EXPECT_EQ(Pixel(form, 0, 150), COLORREF(0x808080));
  auto* pager = new TAdvToolBarPager(form);
  pager->SetParent(form);
  pager->SetHeight(60);
  pager->CurrentStyler()->GetCaptionAppearance()->SetCaptionTextColor(TColor(0x3355AA));
  EXPECT_EQ(form->FrameColor(), TColor(0x3355AA));
  auto* last = new TAdvToolBarPager(form);
  last->SetParent(form);
  last->SetAlign(advtoolbar::daBottom);
  last->SetHeight(40);
  last->CurrentStyler()->GetCaptionAppearance()->SetCaptionTextColor(clWhite);
  EXPECT_EQ(form->FrameColor(), clBlack);
  EXPECT_EQ(form->FirstPager(), pager);
  form->Invalidate();
  Pump();
  EXPECT_EQ(Pixel(form, 0, 150), COLORREF(0x000000));
}

// The outline is drawn without a filling: the client shows the form's Color, the outline its own.
TEST_F(ToolBarFormTest, TheClientShowsTheFormsColourInsideTheOutline) {
  for (TColor colour : {TColor(0x336699), clWhite, TColor(clBtnFace)}) {
    form->SetColor(colour);
    form->Invalidate();
    Pump();
    HDC dc = GetDC(form->Handle());
    EXPECT_EQ(GetPixel(dc, 200, 150), ColorToRGB(colour));
    EXPECT_EQ(GetPixel(dc, 20, 20), ColorToRGB(colour)) << "inside the rounded corner";
    EXPECT_EQ(GetPixel(dc, 0, 150), COLORREF(0x808080)) << "the outline";
    ReleaseDC(form->Handle(), dc);
  }
}

// With the newer look the form leaves the pager's CanMove to the program.
TEST_F(ToolBarFormTest, SizingLeavesThePagersCanMoveAloneOnTheNewerLook) {
  auto* pager = new TAdvToolBarPager(form);
  pager->SetParent(form);
  pager->SetCanMove(true);
  form->SetWindowState(wsMaximized);
  Pump();
  EXPECT_TRUE(pager->GetCanMove());
  form->SetWindowState(wsNormal);
  Pump();
  EXPECT_TRUE(pager->GetCanMove());
}

// What the office status bar reads of a toolbar form: the last pager's caption text colour, unless
// its own styler has a border colour; on any other form nothing.
TEST_F(ToolBarFormTest, TheStatusBarOnAToolBarFormFindsItsPagersCaptionTextColour) {
  auto* bar = new TAdvOfficeStatusBar(form);
  bar->SetParent(form);
  EXPECT_EQ(bar->ToolBarFormCornerColor(), TColor(0x808080));
  auto* pager = new TAdvToolBarPager(form);
  pager->SetParent(form);
  pager->InternalStyler()->GetCaptionAppearance()->SetCaptionTextColor(TColor(0x102030));
  pager->SetToolBarStyler(nullptr);  // the internal styler
  EXPECT_EQ(bar->ToolBarFormCornerColor(), TColor(0x102030));
  auto* styler = new TCustomAdvToolBarStyler(form);
  styler->GetCaptionAppearance()->SetCaptionTextColor(TColor(0x405060));
  pager->SetToolBarStyler(styler);
  EXPECT_EQ(bar->ToolBarFormCornerColor(), TColor(0x405060));
  auto* barStyler = new TCustomAdvOfficeStatusBarStyler(form);
  barStyler->SetBorderColor(TColor(0x0000FF));
  bar->SetOfficeStatusBarStyler(barStyler);
  EXPECT_EQ(bar->ToolBarFormCornerColor(), TColor(0x0000FF));
  TForm* plain = NewForm();
  bar->SetParent(plain);
  EXPECT_EQ(bar->ToolBarFormCornerColor(), clNone);
}

// Before the newer look: the rounded region inset 3 px, the client area inset, the 3 px overhang of
// the maximised window, the pager's CanMove following the form's state, and the status bar drawing
// the form's lower corners.
class OlderLookFormTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    UseOlderLookForTests(true);
    form = CreateForm<TAdvToolBarForm>(nullptr);
    form->SetBounds(100, 100, 400, 300);
    forms.push_back(form);
    pager = new TAdvToolBarPager(form);
    pager->SetParent(form);
    pager->SetHeight(60);
    form->Show();
    Pump();
  }
  void TearDown() override {
    UseOlderLookForTests(false);
    ToolBarTest::TearDown();
  }
  TAdvToolBarForm* form = nullptr;
  TAdvToolBarPager* pager = nullptr;
};

TEST_F(OlderLookFormTest, TheWindowIsRoundedInsetAndOverhangsItsWorkAreaWhenMaximised) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(form->Handle(), rgn), ERROR);
  RECT box;
  GetRgnBox(rgn, &box);
  EXPECT_EQ(box, RECT(3, 3, 397, 297));
  EXPECT_FALSE(PtInRegion(rgn, 4, 4));   // the rounded corner
  EXPECT_TRUE(PtInRegion(rgn, 200, 4));
  DeleteObject(rgn);
  // Aligned controls keep 1 px from the left and top and 2 px from the right and bottom.
  EXPECT_EQ(pager->Left(), 1);
  EXPECT_EQ(pager->Top(), 1);
  EXPECT_EQ(pager->Width(), 400 - 3);
  EXPECT_TRUE(pager->GetCanMove());
  form->SetWindowState(wsMaximized);
  Pump();
  RECT r;
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r, RECT(-3, -3, 1283, 987));  // the work area 1280 x 984 and 3 px round it
  EXPECT_FALSE(pager->GetCanMove());
  form->SetWindowState(wsNormal);
  Pump();
  EXPECT_TRUE(pager->GetCanMove());
}

TEST_F(OlderLookFormTest, TheStatusBarDrawsTheFormsLowerCornersInThePagersColour) {
  // Away from the form's bottom, where the window region would cut the corners off.
  auto* bar = new TAdvOfficeStatusBar(form);
  bar->SetParent(form);
  bar->SetAlign(alNone);
  bar->SetBounds(50, 150, 200, 24);
  pager->SetToolBarStyler(nullptr);
  pager->InternalStyler()->GetCaptionAppearance()->SetCaptionTextColor(TColor(0x2040A0));
  bar->Invalidate();
  Pump();
  const int H = bar->Height(), W = bar->Width();
  EXPECT_EQ(Pixel(bar, 0, H - 3), COLORREF(0x2040A0));      // the left corner's outer line
  EXPECT_EQ(Pixel(bar, W - 1, H - 3), COLORREF(0x2040A0));  // the right one's
  EXPECT_NE(Pixel(bar, 0, H - 10), COLORREF(0x2040A0));     // above the corners
}

}  // namespace

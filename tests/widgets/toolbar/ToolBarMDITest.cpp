// The buttons of a maximized MDI child on a full-size menu toolbar of a real MDI frame.
#include "ToolBarFixture.h"
#include "platform/forms/Menus.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"

using namespace advtoolbar;

namespace {

class MDITest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    frame = NewMDIFrame(500, 300);
    menu = new TMainMenu(frame);
    bar = NewToolBar(frame, 0, 0);
    bar->SetAutoSizeEx(false);
    bar->SetBounds(0, 0, 200, 26);
    child = Child("Chart", TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  }
  TForm* Child(const AnsiString& caption, TBorderIcons icons) {
    TForm* c = NewMDIChild(caption, icons, closed);
    Pump();
    return c;
  }
  void FullMenuBar() {
    bar->SetFullSize(true);
    bar->SetMenu(menu);
    bar->SetAutoMDIButtons(true);
    Pump();
  }
  TForm* frame = nullptr;
  TForm* child = nullptr;
  TMainMenu* menu = nullptr;
  TAdvToolBar* bar = nullptr;
  int closed = 0;
};

}  // namespace

TEST_F(MDITest, ButtonRectanglesAtTheFarEnd) {
  bar->SetFullSize(true);
  EXPECT_EQ(bar->GetMDICloseBtnRect(), TRect(179, 4, 197, 22));
  EXPECT_EQ(bar->GetMDIMaxBtnRect(), TRect(160, 4, 178, 22));
  EXPECT_EQ(bar->GetMDIMinBtnRect(), TRect(141, 4, 159, 22));
  bar->SetBounds(0, 0, 200, 10);
  EXPECT_EQ(bar->GetMDICloseBtnRect().top, 2) << "a low toolbar keeps them 2 pixels down";
  bar->SetFullSize(false);
  EXPECT_EQ(bar->GetMDICloseBtnRect().left, 179 - bar->GetPopupIndicatorWidth()) << "clear of the option handle";
  TForm* bare = Child("Report", TBorderIcons{biMinimize});
  ASSERT_EQ(frame->ActiveMDIChild(), bare);
  EXPECT_TRUE(bar->GetMDICloseBtnRect().IsEmpty()) << "no system menu, no buttons";
  for (TForm* c : {bare, child}) {
    forms.erase(std::find(forms.begin(), forms.end(), c));
    delete c;
  }
  Pump();
  ASSERT_EQ(frame->ActiveMDIChild(), nullptr);
  EXPECT_TRUE(bar->GetMDIMinBtnRect().IsEmpty());
}

// Switched on only with FullSize and a menu; then the form's window is listened to, and the toolbar
// going gives the form its own procedure back.
TEST_F(MDITest, SwitchingHooksTheFormAndUnhooksOnlyItself) {
  const LONG_PTR original = GetWindowLongPtr(frame->Handle(), GWLP_WNDPROC);
  bar->SetAutoMDIButtons(true);
  EXPECT_FALSE(bar->GetAutoMDIButtons()) << "not full size";
  FullMenuBar();
  EXPECT_TRUE(bar->GetAutoMDIButtons());
  EXPECT_NE(GetWindowLongPtr(frame->Handle(), GWLP_WNDPROC), original);
  frame->SetBounds(120, 110, 520, 300);  // moved: the form still works through the chain
  Pump();
  EXPECT_EQ(frame->Left(), 120);
  bar->SetAutoMDIButtons(false);
  EXPECT_EQ(GetWindowLongPtr(frame->Handle(), GWLP_WNDPROC), original);
  FullMenuBar();
  delete bar;
  bar = nullptr;
  EXPECT_EQ(GetWindowLongPtr(frame->Handle(), GWLP_WNDPROC), original) << "the freed toolbar let go";
  frame->SetBounds(130, 110, 520, 300);
  Pump();
}

// Drawn only while the child is maximized; clicks act on the child, a restore without biMaximize is
// grey and does nothing.
TEST_F(MDITest, DrawingAndClicks) {
  auto* panel = new TAdvDockPanel(frame);
  panel->SetParent(frame);
  bar->SetParent(panel);  // a menu bar is docked
  FullMenuBar();
  ASSERT_TRUE(bar->GetMDIButtonsVisible());
  const TRect close = bar->GetMDICloseBtnRect(), max = bar->GetMDIMaxBtnRect(), min = bar->GetMDIMinBtnRect();
  const int cx = close.left + (close.Width() - 8) / 2, cy = close.top + (close.Height() - 8) / 2;
  EXPECT_EQ(Pixel(bar, cx, cy + 1), ColorToRGB(clBlack)) << "the cross";
  auto click = [&](const TRect& r) { winsys::headless::Click(bar->Handle(), POINT(r.left + 2, r.top + 2)); };
  click(min);
  EXPECT_EQ(child->GetWindowState(), wsMinimized);
  child->SetWindowState(wsMaximized);
  Pump();
  click(max);
  EXPECT_EQ(child->GetWindowState(), wsNormal);
  Pump();
  EXPECT_FALSE(bar->GetMDIButtonsVisible()) << "a restored child: no buttons";
  click(close);
  EXPECT_EQ(closed, 0);
  // A child without a maximise box (maximised in code) shows a grey restore glyph that does nothing.
  TForm* fixed = Child("Report", TBorderIcons{biSystemMenu, biMinimize});
  ASSERT_EQ(frame->ActiveMDIChild(), fixed);
  ASSERT_EQ(fixed->GetWindowState(), wsMaximized);
  bar->Invalidate();
  Pump();
  const int mx = max.left + (max.Width() - 8) / 2, my = max.top + (max.Height() - 8) / 2;
  EXPECT_EQ(Pixel(bar, mx + 3, my), ColorToRGB(TColor(0x808080))) << "a grey restore glyph";
  click(max);
  EXPECT_EQ(fixed->GetWindowState(), wsMaximized);
  // Pressed on close and released elsewhere: nothing; released on it: the child closes.
  winsys::headless::MouseDown(bar->Handle(), POINT(close.left + 2, close.top + 2));
  winsys::headless::MouseUp(bar->Handle(), POINT(10, 10));
  EXPECT_EQ(closed, 0);
  click(close);
  EXPECT_EQ(closed, 1);
}

// A floating menu bar outlives the panel it was docked in: it paints (its MDI buttons look for the
// frame's child at every paint), its close button and a drag over the form find no freed panel, and
// it docks into another panel of the frame.
TEST_F(MDITest, AFloatingMenuBarOutlivesItsDockPanel) {
  auto* panel = new TAdvDockPanel(frame);
  panel->SetParent(frame);
  auto* other = new TAdvDockPanel(frame);
  other->SetParent(frame);
  other->SetAlign(daBottom);
  bar->SetParent(panel);
  FullMenuBar();
  ASSERT_TRUE(bar->GetAutoMDIButtons());
  bar->SetAutoDockOnClose(true);
  bar->SetToolBarFloating(TPoint(300, 250));
  ASSERT_EQ(bar->GetToolBarState(), tsFloating);
  ASSERT_EQ(bar->LastDockPanel(), panel);
  delete panel;
  EXPECT_EQ(bar->LastDockPanel(), nullptr);
  EXPECT_EQ(bar->GetAdvDockPanel(), nullptr);
  bar->Invalidate();
  Pump();
  EXPECT_FALSE(bar->GetMDIButtonsVisible()) << "a floating bar shows no MDI buttons";

  // The close button docks back into a last panel: there is none, so the bar hides.
  const TRect close = bar->FWCloseBtnRect();
  ASSERT_FALSE(close.IsEmpty());
  winsys::headless::Click(bar->Handle(), POINT((close.left + close.right) / 2, (close.top + close.bottom) / 2));
  EXPECT_FALSE(bar->GetVisible());
  EXPECT_EQ(bar->GetToolBarState(), tsFloating);
  bar->SetVisible(true);
  Pump();

  // Dragged by its title over the frame's other panel, it docks there.
  RECT target;
  GetWindowRect(other->Handle(), &target);
  ASSERT_TRUE(bar->FloatingWindow()->GetVisible());
  auto* h = winsys::Headless();
  h->QueueInput([&] { winsys::MouseMove(POINT(target.left + 100, target.top - 5)); });
  h->QueueInput([&] { winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(target.left + 100, target.top - 5)); });
  winsys::headless::MouseDown(bar->Handle(), POINT(20, 5));
  Pump();
  EXPECT_EQ(bar->GetAdvDockPanel(), other);
  EXPECT_EQ(bar->LastDockPanel(), other);
  bar->Invalidate();
  Pump();
  EXPECT_TRUE(bar->GetMDIButtonsVisible()) << "docked on the frame again, with its maximised child";
}

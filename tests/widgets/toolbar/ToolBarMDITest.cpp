// The buttons of a maximized MDI child on a full-size menu toolbar, through the MDI-host interface
// (a fake here: our window system has no MDI, and a plain form has no child).
#include "ToolBarFixture.h"
#include "platform/forms/Menus.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/toolbar/MDIHost.h"

using namespace advtoolbar;

namespace {

struct TFakeChild : IMDIChild {
  TBorderIcons icons{biSystemMenu, biMinimize, biMaximize};
  TWindowState state = wsMaximized;
  int closed = 0;
  TBorderIcons ChildBorderIcons() const override { return icons; }
  TWindowState ChildWindowState() const override { return state; }
  void SetChildWindowState(TWindowState Value) override { state = Value; }
  void CloseChild() override { ++closed; }
};

class TMDIFrame : public TForm, public IMDIHost {
 public:
  explicit TMDIFrame(TComponent* AOwner) : TForm(AOwner, 0) {}
  IMDIChild* ActiveMDIChild() override { return hasChild ? &child : nullptr; }
  TFakeChild child;
  bool hasChild = true;
};

class MDITest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    frame = new TMDIFrame(nullptr);
    frame->SetBounds(100, 100, 500, 300);
    forms.push_back(frame);
    frame->Show();
    menu = new TMainMenu(frame);
    bar = NewToolBar(frame, 0, 0);
    bar->SetAutoSizeEx(false);
    bar->SetBounds(0, 0, 200, 26);
  }
  void FullMenuBar() {
    bar->SetFullSize(true);
    bar->SetMenu(menu);
    bar->SetAutoMDIButtons(true);
    Pump();
  }
  TMDIFrame* frame = nullptr;
  TMainMenu* menu = nullptr;
  TAdvToolBar* bar = nullptr;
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
  frame->child.icons = TBorderIcons{biMinimize};
  EXPECT_TRUE(bar->GetMDICloseBtnRect().IsEmpty()) << "no system menu, no buttons";
  frame->hasChild = false;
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
  EXPECT_EQ(frame->child.state, wsMinimized);
  frame->child.state = wsMaximized;
  Pump();
  click(max);
  EXPECT_EQ(frame->child.state, wsNormal);
  Pump();
  EXPECT_FALSE(bar->GetMDIButtonsVisible()) << "a restored child: no buttons";
  click(close);
  EXPECT_EQ(frame->child.closed, 0);
  frame->child.state = wsMaximized;
  frame->child.icons = TBorderIcons{biSystemMenu, biMinimize};
  bar->Invalidate();
  Pump();
  const int mx = max.left + (max.Width() - 8) / 2, my = max.top + (max.Height() - 8) / 2;
  EXPECT_EQ(Pixel(bar, mx + 3, my), ColorToRGB(TColor(0x808080))) << "a grey restore glyph";
  click(max);
  EXPECT_EQ(frame->child.state, wsMaximized);
  // Pressed on close and released elsewhere: nothing; released on it: the child closes.
  winsys::headless::MouseDown(bar->Handle(), POINT(close.left + 2, close.top + 2));
  winsys::headless::MouseUp(bar->Handle(), POINT(10, 10));
  EXPECT_EQ(frame->child.closed, 0);
  click(close);
  EXPECT_EQ(frame->child.closed, 1);
}

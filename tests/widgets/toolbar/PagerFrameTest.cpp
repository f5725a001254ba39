// The pager as its form's caption: caption buttons, the quick access toolbar's place, the form's
// messages, the frame's hit test, MDI buttons, re-parenting and shape buttons.
#include "PagerFixture.h"

#include <cairo.h>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"
#include "platform/winsys/WindowFilters.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"

namespace {

// A quick access toolbar as the pager sees it.
class TFakeQAT : public TCustomControl, public IPagerQuickAccessBar {
  RK4T_CLASS(TFakeQAT, TCustomControl)
 public:
  using TCustomControl::TCustomControl;
  TControl* QATControl() override { return this; }
  bool GetFullSize() const override { return FullSize; }
  void SetFullSize(bool Value) override { FullSize = Value; }
  void UpdateSize() override { ++Sized; }
  void UpdateControlsVisiblity() override {}
  void UpdateControlsPos(bool) override {}
  void UpdateMe(int Kind) override { Kinds.push_back(Kind); }
  void ShowShortCutHintOfButtons() override {}
  void HideShortCutHintOfButtons() override {}
  bool HasShortCut(const AnsiString&, int&) override { return false; }
  bool FullSize = false;
  int Sized = 0;
  std::vector<int> Kinds;
};

// A shape button from outside the family: known to the pager by its class name alone.
class TAdvShapeButton : public TCustomControl {
  RK4T_CLASS(TAdvShapeButton, TCustomControl)
 public:
  using TCustomControl::TCustomControl;
  int Paints = 0;

 protected:
  void Paint() override { ++Paints; }
};

// Another control of the same look that is no shape button.
class TOtherButton : public TCustomControl {
  RK4T_CLASS(TOtherButton, TCustomControl)
 public:
  using TCustomControl::TCustomControl;
};

class PagerFrameTest : public PagerTest {
 protected:
  void SetUp() override {
    PagerTest::SetUp();
    AddPage("A");
    AddPage("B");
    AddPage("C");
    pager->SetActivePageIndex(0);
    Pump();
  }
  int W() const { return pager->Width(); }
  void Wheel(int delta) {
    winsys::MouseMove(pager->ClientToScreen(TPoint(200, 80)));
    Pump();
    form->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))), 0);
  }
};

TEST_F(PagerFrameTest, CaptionButtonsStandAtTheRightEndAndOnlyTheGivenOnesAreEnabled) {
  EXPECT_EQ(pager->CaptionCloseButton(), nullptr);  // none while CaptionButtons is empty
  EXPECT_EQ(pager->GetCaptionButtonsRect(), TRect(-1, -1, -1, -1));
  pager->GetCaption()->SetRightIndent(5);
  pager->SetCaptionButtons(TCaptionButtons{cbClose});
  TAdvGlowButton *close = pager->CaptionCloseButton(), *max = pager->CaptionMaxButton(), *min = pager->CaptionMinButton();
  ASSERT_TRUE(close && max && min);
  EXPECT_EQ(close->Left(), W() - 2 - 16 - 4);
  EXPECT_EQ(max->Left(), close->Left() - 18);
  EXPECT_EQ(min->Left(), max->Left() - 18);
  for (TAdvGlowButton* b : {close, max, min}) {
    EXPECT_EQ(b->Top(), 4);
    EXPECT_EQ(b->Width(), 16);
    EXPECT_TRUE(b->GetVisible());
  }
  EXPECT_TRUE(close->GetEnabled());
  EXPECT_FALSE(min->GetEnabled());
  EXPECT_FALSE(max->GetEnabled());
  EXPECT_EQ(pager->GetCaptionButtonsRect(), TRect(min->Left(), 4, close->Left() + 16, 20));
  // The caption text keeps clear of the buttons.
  EXPECT_EQ(pager->GetCaption()->GetRightIndent(), W() - min->Left());
  // Glyphs: close, maximise, minimise, in the caption's text colour on a transparent ground.
  ASSERT_NE(pager->CaptionGlyphs(), nullptr);
  EXPECT_EQ(pager->CaptionGlyphs()->Count(), 3);
  EXPECT_EQ(close->GetImageIndex(), 0);
  EXPECT_EQ(max->GetImageIndex(), 1);
  EXPECT_EQ(min->GetImageIndex(), 2);
  // Hiding the caption frees them and gives the caption its own right indent back.
  pager->GetCaption()->SetVisible(false);
  EXPECT_EQ(pager->CaptionCloseButton(), nullptr);
  EXPECT_EQ(pager->GetCaption()->GetRightIndent(), 5);
  pager->GetCaption()->SetVisible(true);
  EXPECT_NE(pager->CaptionCloseButton(), nullptr);
  pager->SetCaptionButtons(TCaptionButtons());
  EXPECT_EQ(pager->CaptionCloseButton(), nullptr);
  EXPECT_EQ(pager->GetCaption()->GetRightIndent(), 5);
}

TEST_F(PagerFrameTest, CaptionButtonsActOnTheFormUnlessTheirEventsAreSet) {
  pager->SetCaptionButtons(TCaptionButtons{cbClose, cbMinimize, cbMaximize});
  Pump();
  HWND w = form->Handle();
  pager->CaptionMaxButton()->Click();
  EXPECT_EQ(form->GetWindowState(), wsMaximized);
  EXPECT_TRUE(IsZoomed(w));
  pager->CaptionMaxButton()->Click();
  EXPECT_EQ(form->GetWindowState(), wsNormal);
  pager->CaptionMinButton()->Click();
  EXPECT_TRUE(IsIconic(w));
  ShowWindow(w, SW_RESTORE);
  Pump();
  // Events replace the default actions and get the button itself.
  std::vector<TObject*> senders;
  pager->OnMaxButtonClick = pager->OnCloseButtonClick = pager->OnMinButtonClick = [&](TObject* s) { senders.push_back(s); };
  pager->CaptionMaxButton()->Click();
  pager->CaptionMinButton()->Click();
  pager->CaptionCloseButton()->Click();
  EXPECT_EQ(senders, (std::vector<TObject*>{pager->CaptionMaxButton(), pager->CaptionMinButton(), pager->CaptionCloseButton()}));
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_FALSE(IsIconic(w));
  EXPECT_TRUE(form->GetVisible());
  pager->OnCloseButtonClick = nullptr;
  pager->CaptionCloseButton()->Click();
  EXPECT_FALSE(form->GetVisible());
}

TEST_F(PagerFrameTest, TheMaximiseGlyphFollowsTheFormsState) {
  pager->SetCaptionButtons(TCaptionButtons{cbClose, cbMaximize});
  Pump();
  ASSERT_EQ(pager->CaptionGlyphs()->Count(), 3);
  auto pixels = [&] {
    cairo_surface_t* s = pager->CaptionGlyphs()->ImageSurface(1);
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return std::vector<unsigned char>(d, d + cairo_image_surface_get_stride(s) * cairo_image_surface_get_height(s));
  };
  const auto normal = pixels();
  form->SetWindowState(wsMaximized);
  Pump();  // painting notices the new state
  EXPECT_NE(pixels(), normal);
  form->SetWindowState(wsNormal);
  Pump();
  EXPECT_EQ(pixels(), normal);
}

// A change of the caption's colours redraws the glyphs in the new text colour; a change of the
// caption object places the buttons again.
TEST_F(PagerFrameTest, CaptionChangesRedrawTheGlyphsAndPlaceTheButtons) {
  auto* styler = new TCustomAdvToolBarStyler(form);
  pager->SetToolBarStyler(styler);
  pager->SetCaptionButtons(TCaptionButtons{cbClose});
  Pump();
  auto closeGlyphHas = [&](TColor colour) {
    TBitmap b;
    pager->CaptionGlyphs()->GetBitmap(0, &b);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 14; ++x)
        if (ColorToRGB(b.Canvas()->GetPixels(x, y)) == ColorToRGB(colour)) return true;
    return false;
  };
  const TColor red = TColor(0x0000FF);
  EXPECT_FALSE(closeGlyphHas(red));
  styler->GetPagerCaption()->SetTextColor(red);
  EXPECT_TRUE(closeGlyphHas(red));
  // The caption taller: the buttons keep 4 px from its top, the pages move down.
  const int pageTop = pager->GetAdvPageRect().top;
  pager->GetCaption()->SetHeight(40);
  EXPECT_EQ(pager->CaptionCloseButton()->Top(), 4);
  EXPECT_EQ(pager->GetAdvPages(0)->Top(), pageTop + 13);
}

TEST_F(PagerFrameTest, DoubleClickingTheCaptionTogglesMaximisedOnlyWithTheMaximiseButton) {
  const TPoint onCaption(150, 10);
  auto dblclk = [&] { pager->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(onCaption.x, onCaption.y)); };
  pager->SetCaptionButtons(TCaptionButtons{cbClose});
  dblclk();
  EXPECT_EQ(form->GetWindowState(), wsNormal);
  pager->SetCaptionButtons(TCaptionButtons{cbClose, cbMaximize});
  dblclk();
  EXPECT_EQ(form->GetWindowState(), wsMaximized);
  dblclk();
  EXPECT_EQ(form->GetWindowState(), wsNormal);
  form->SetWindowState(wsMinimized);
  dblclk();
  EXPECT_EQ(form->GetWindowState(), wsNormal);
  // Below the caption a double click is the tabs'.
  pager->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(150, 45));
  EXPECT_EQ(form->GetWindowState(), wsNormal);
  // A real double click on the caption, with the mouse.
  MoveTo(onCaption.x, onCaption.y);
  winsys::headless::DoubleClick(pager->Handle(), POINT(onCaption.x, onCaption.y));
  Pump();
  EXPECT_EQ(form->GetWindowState(), wsMaximized);
}

TEST_F(PagerFrameTest, TheWheelOverThePagerTurnsItsPagesAndIsConsumedAtBothEnds) {
  Wheel(120);  // first page: nothing before it
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  Wheel(-120);
  EXPECT_EQ(pager->GetActivePageIndex(), 1);
  Wheel(-120);
  Wheel(-120);  // last page: stays
  EXPECT_EQ(pager->GetActivePageIndex(), 2);
  Wheel(120);
  EXPECT_EQ(pager->GetActivePageIndex(), 1);
  // Consumed over the pager; elsewhere on the form it goes on to the form.
  winsys::MouseMove(pager->ClientToScreen(TPoint(200, 80)));
  EXPECT_EQ(form->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 1);
  winsys::MouseMove(form->ClientToScreen(TPoint(200, 220)));
  const int before = pager->GetActivePageIndex();
  form->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(pager->GetActivePageIndex(), before);
  // A real wheel turn over the pager climbs from the focused control to the form.
  winsys::headless::Wheel(pager->Handle(), POINT(200, 80), -120);
  Pump();
  EXPECT_EQ(pager->GetActivePageIndex(), before + 1);
}

// The pager's frame lets the mouse through to the form; a press that reaches the form, a move, a
// size and maximising or minimising end the key tips.
TEST_F(PagerFrameTest, TheEdgesOfThePagerAreTransparentAndTheFormsMessagesEndTheKeyTips) {
  struct Case {
    TPoint At;
    bool Transparent;
  } cases[] = {{{2, 60}, true}, {{60, 2}, true}, {{W() - 5, 60}, true}, {{3, 60}, false}, {{W() - 6, 60}, false}};
  for (const Case& c : cases) {
    const TPoint s = pager->ClientToScreen(c.At);
    const LRESULT hit = SendMessage(pager->Handle(), WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
    EXPECT_EQ(hit == HTTRANSPARENT, c.Transparent) << c.At.x << "," << c.At.y;
  }
  // A click 2 px from the pager's left edge goes to the form behind it.
  std::vector<UINT> formPresses;
  HFILTER seen = AddWindowFilter(form->Handle(), [&](HWND, UINT m, WPARAM w, LPARAM l, const WindowFilterNext& next) {
    if (m == WM_LBUTTONDOWN) formPresses.push_back(m);
    return next(m, w, l);
  });
  int pagerPresses = 0;
  pager->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++pagerPresses; };
  ClickAt(2, 80);
  EXPECT_EQ(formPresses.size(), 1u);
  EXPECT_EQ(pagerPresses, 0);
  ClickAt(300, 10);  // the caption, inside the frame
  EXPECT_EQ(formPresses.size(), 1u);
  EXPECT_EQ(pagerPresses, 1);
  RemoveWindowFilter(seen);
  struct Ender {
    const char* What;
    std::function<void()> Do;
    bool Ends;
  } enders[] = {
      {"a press on the form", [&] { SendMessage(form->Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM(2, 80)); }, true},
      {"a command of no interest", [&] { SendMessage(form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0); }, false},
      {"moving", [&] { RECT r(0, 0, 10, 10); SendMessage(form->Handle(), WM_MOVING, 0, reinterpret_cast<LPARAM>(&r)); }, true},
      {"sizing", [&] { form->SetWidth(form->Width() + 4); }, true},
      {"maximising", [&] { SendMessage(form->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0); }, true},
      {"minimising", [&] { SendMessage(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }, true},
  };
  for (const Ender& e : enders) {
    pager->ShowShortCutHintOfAllPages();
    ASSERT_TRUE(pager->KeyTipMode()) << e.What;
    e.Do();
    EXPECT_EQ(!pager->KeyTipMode(), e.Ends) << e.What;
    pager->HideShortCutHintOfAllPages(true);
    ShowWindow(form->Handle(), SW_RESTORE);
    Pump();
  }
}

// The fault of the saved window procedure: the pager leaves the form it hooked, not the form it
// finds when it goes, and follows itself to a new form.
TEST_F(PagerFrameTest, ThePagerHooksTheFormItStandsOnAndLetsGoOfThatOneAlone) {
  const HWND first = form->Handle();
  EXPECT_EQ(pager->SubclassedForm(), first);
  int seenByOther = 0;
  HFILTER other = AddWindowFilter(first, [&](HWND, UINT m, WPARAM w, LPARAM l, const WindowFilterNext& next) {
    if (m == WM_USER) ++seenByOther;
    return next(m, w, l);
  });
  TForm* second = NewForm(600, 240);
  second->Show();
  Pump();
  pager->SetParent(second);
  Pump();
  EXPECT_EQ(pager->SubclassedForm(), second->Handle());
  // The first form no longer turns the pages; the second does. The other filter still works.
  winsys::MouseMove(pager->ClientToScreen(TPoint(200, 80)));
  EXPECT_EQ(form->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0), 0);
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  EXPECT_EQ(second->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0), 1);
  EXPECT_EQ(pager->GetActivePageIndex(), 1);
  SendMessage(first, WM_USER, 0, 0);
  EXPECT_EQ(seenByOther, 1);
  // Freed, the pager leaves no filter behind.
  delete pager;
  pager = nullptr;
  EXPECT_FALSE(HasWindowFilters(second->Handle()));
  EXPECT_TRUE(HasWindowFilters(first));
  RemoveWindowFilter(other);
}

TEST_F(PagerFrameTest, APagerCannotStandOnTheFamilysOwnContainers) {
  auto* panel = new TAdvDockPanel(form);
  panel->SetParent(form);
  auto* bar = NewToolBar(form);
  auto* other = new TAdvToolBarPager(form);
  other->SetParent(form);
  TWinControl* refused[] = {panel, bar, other, pager->GetAdvPages(0)};
  for (TWinControl* p : refused) {
    try {
      pager->SetParent(p);
      ADD_FAILURE() << p->ClassName();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid Parent");
    }
    EXPECT_EQ(pager->Parent(), form);
  }
}

TEST_F(PagerFrameTest, TheQuickAccessToolBarsPlaceIsInTheCaptionOrBelowTheTabs) {
  EXPECT_EQ(pager->MaxQATRect(), TRect(-1, -1, -1, -1));
  pager->SetShowQATBelow(true);  // no toolbar: nothing
  EXPECT_FALSE(pager->GetShowQATBelow());
  const int height = pager->Height();
  auto* qat = new TFakeQAT(form);
  qat->SetParent(pager);
  ASSERT_EQ(pager->GetQuickAccessToolBar(), static_cast<IPagerQuickAccessBar*>(qat));
  const int startMargin = pager->GetTabSettings()->GetStartMargin();
  const int qatHeight = pager->GetCaption()->GetHeight() - 2;
  EXPECT_EQ(pager->GetQATHeight(), qatHeight);
  // In the caption: from the start margin to the caption's minimum width left of the right end.
  EXPECT_EQ(pager->MaxQATRect(), TRect(startMargin - 6, 27 - qatHeight, W() - 100, 27));
  pager->SetCaptionButtons(TCaptionButtons{cbClose});
  const int w = 100 + (W() - pager->CaptionMinButton()->Left() + 2);
  EXPECT_EQ(pager->MaxQATRect(), TRect(startMargin - 6, 27 - qatHeight, W() - w, 27));
  // Below the tabs: the pager grows by the toolbar's height and the page gives it room.
  const TRect page = pager->GetAdvPageRect();
  pager->SetShowQATBelow(true);
  EXPECT_TRUE(qat->FullSize);
  EXPECT_TRUE(pager->GetShowQATBelow());
  EXPECT_EQ(pager->Height(), height + qatHeight);
  EXPECT_EQ(pager->MaxQATRect(), TRect(2, pager->Height() - qatHeight, W() - 2, pager->Height()));
  EXPECT_EQ(pager->GetAdvPageRect().Height(), page.Height());
  pager->SetShowQATBelow(false);
  EXPECT_EQ(pager->Height(), height);
  EXPECT_FALSE(qat->FullSize);
  // Sized on every size change of the pager; told of styler changes.
  const int sized = qat->Sized;
  pager->SetWidth(pager->Width() - 10);
  EXPECT_GT(qat->Sized, sized);
  pager->UpdateMe(TCustomAdvToolBarStyler::ckQAT);
  EXPECT_EQ(qat->Kinds.back(), TCustomAdvToolBarStyler::ckQAT);
  // Hidden caption, toolbar not below: no room.
  pager->GetCaption()->SetVisible(false);
  EXPECT_EQ(pager->MaxQATRect(), TRect(-1, -1, -1, -1));
  delete qat;
  EXPECT_EQ(pager->GetQuickAccessToolBar(), nullptr);
}

TEST_F(PagerFrameTest, ThePagerRepaintsItsShapeButtonsKnownByClassName) {
  auto* shape = new TAdvShapeButton(form);
  shape->SetParent(pager);
  shape->SetBounds(4, 2, 24, 24);
  auto* other = new TOtherButton(form);
  other->SetParent(pager);
  other->SetBounds(40, 2, 24, 24);
  Pump();
  ValidateRect(other->Handle(), nullptr);
  shape->Paints = 0;
  pager->UpdateShapeButton();
  RECT dirty;
  EXPECT_FALSE(GetUpdateRect(other->Handle(), &dirty, FALSE));
  Pump();
  EXPECT_EQ(shape->Paints, 1);
  // A styler change reaches them too.
  pager->UpdateMe(0);
  Pump();
  EXPECT_EQ(shape->Paints, 2);
}

// The desktop moves the form by the caption (the sdl backend) only with CanMove, never by a button.
TEST_F(PagerFrameTest, TheCaptionDragsTheFormForTheDesktopOnlyWithCanMove) {
  pager->SetCaptionButtons(TCaptionButtons{cbClose});
  Pump();
  HWND w = form->Handle();
  auto resolve = [&](TPoint p) { return winsys::ResolveNativeHitTest(w, pager->ClientToScreen(p)); };
  EXPECT_EQ(resolve(TPoint(200, 10)), HTCLIENT);
  pager->SetCanMove(true);
  EXPECT_EQ(resolve(TPoint(200, 10)), HTCAPTION);
  EXPECT_EQ(resolve(TPoint(200, 40)), HTCLIENT);  // the tabs
  const TAdvGlowButton* close = pager->CaptionCloseButton();
  EXPECT_EQ(resolve(TPoint(close->Left() + 8, close->Top() + 8)), HTCLIENT);
}

// A pager read from a form file: its settings arrive while it is loading.
class TLoadingPager : public TAdvToolBarPager {
 public:
  using TAdvToolBarPager::TAdvToolBarPager;
  void BeginLoading() { SetState(csLoading, true); }
  void EndLoading() {
    SetState(csLoading, false);
    Loaded();
  }
};

class PagerMDITest : public PagerTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    mdi = NewMDIFrame(600, 240);
    form = mdi;
    pager = new TTestPager(mdi);
    pager->SetParent(mdi);
    pager->TabContentMeasurer = [](int) { return 40; };
    AddPage("A");
    pager->SetActivePageIndex(0);
    child = Child("Chart", TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  }
  TForm* Child(const AnsiString& caption, TBorderIcons icons) {
    TForm* c = NewMDIChild(caption, icons, closed);
    Pump();
    return c;
  }
  TForm* mdi = nullptr;
  TForm* child = nullptr;
  int closed = 0;
};

TEST_F(PagerMDITest, AMaximisedChildsButtonsStandRightOfTheShortenedTabStrip) {
  const TRect tabs = pager->GetTabsRect();
  pager->SetAutoMDIButtons(true);
  Pump();
  EXPECT_EQ(TAdvToolBarPager::MDIHookedPager(), pager);
  const TRect shorter = pager->GetTabsRect();
  EXPECT_EQ(shorter.right, tabs.right - 59);
  EXPECT_TRUE(pager->GetMDIButtonsVisible());
  const TRect r = pager->GetMDIButtonsRectRect();
  EXPECT_EQ(r, TRect(shorter.right + 2, shorter.top, shorter.right + 56, shorter.bottom));
  TAdvGlowButton *min = pager->MDIMinButton(), *max = pager->MDIMaxButton(), *close = pager->MDICloseButton();
  ASSERT_TRUE(min && max && close);
  EXPECT_EQ(min->Left(), r.left);
  EXPECT_EQ(max->Left(), r.left + 18);
  EXPECT_EQ(close->Left(), r.left + 36);
  const int top = r.top + (r.Height() - 16) / 2 - 4;
  for (TAdvGlowButton* b : {min, max, close}) {
    EXPECT_EQ(b->Top(), top);
    EXPECT_TRUE(b->GetVisible());
    EXPECT_TRUE(b->GetEnabled());
  }
  // The active child's border icons decide which are enabled.
  TForm* bare = Child("Report", TBorderIcons{biSystemMenu});
  ASSERT_EQ(mdi->ActiveMDIChild(), bare);
  pager->UpdateMDIButtons(true);
  EXPECT_TRUE(close->GetEnabled());
  EXPECT_FALSE(min->GetEnabled());
  EXPECT_FALSE(max->GetEnabled());
  // A child that is not maximised shows none.
  bare->SetWindowState(wsNormal);
  pager->Invalidate();
  Pump();
  EXPECT_FALSE(pager->GetMDIButtonsVisible());
  EXPECT_FALSE(close->GetVisible());
  EXPECT_EQ(pager->GetMDIButtonsRectRect(), TRect(-1, -1, -1, -1));
}

TEST_F(PagerMDITest, TheMDIButtonsActOnTheMaximisedChild) {
  pager->SetAutoMDIButtons(true);
  Pump();
  pager->MDIMinButton()->Click();
  EXPECT_EQ(child->GetWindowState(), wsMinimized);
  child->SetWindowState(wsMaximized);
  Pump();
  pager->MDIMaxButton()->Click();
  EXPECT_EQ(child->GetWindowState(), wsNormal);
  pager->MDICloseButton()->Click();  // not maximised any more: nothing
  EXPECT_EQ(closed, 0);
  child->SetWindowState(wsMaximized);
  Pump();
  pager->MDICloseButton()->Click();
  EXPECT_EQ(closed, 1);
  TForm* bare = Child("Report", TBorderIcons{biSystemMenu});
  pager->MDIMinButton()->Click();
  EXPECT_EQ(bare->GetWindowState(), wsMaximized);  // no minimise icon
}

// The hook repaints the pager when the form moves; it is taken off by AutoMDIButtons false or the
// pager's going, and taking it off leaves the form's window region alone.
TEST_F(PagerMDITest, TheMDIHookRepaintsOnMovesAndGoesWithoutTouchingTheRegion) {
  pager->SetAutoMDIButtons(true);
  Pump();
  ValidateRect(pager->Handle(), nullptr);
  SetWindowPos(mdi->Handle(), nullptr, 130, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT dirty;
  EXPECT_TRUE(GetUpdateRect(pager->Handle(), &dirty, FALSE));
  // A second pager only takes the flag.
  auto* second = new TAdvToolBarPager(mdi);
  second->SetParent(mdi);
  second->SetAutoMDIButtons(true);
  EXPECT_EQ(TAdvToolBarPager::MDIHookedPager(), pager);
  SetWindowRgn(mdi->Handle(), CreateRectRgn(0, 0, 50, 50), FALSE);
  pager->SetAutoMDIButtons(false);
  EXPECT_EQ(TAdvToolBarPager::MDIHookedPager(), nullptr);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(mdi->Handle(), r), ERROR);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box, RECT(0, 0, 50, 50));
  DeleteObject(r);
  // The pager that holds the hook takes it with it when freed.
  second->SetAutoMDIButtons(false);
  second->SetAutoMDIButtons(true);
  EXPECT_EQ(TAdvToolBarPager::MDIHookedPager(), second);
  delete second;
  EXPECT_EQ(TAdvToolBarPager::MDIHookedPager(), nullptr);
  SetWindowPos(mdi->Handle(), nullptr, 140, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // reaches no freed pager
}

// Read as true while loading, AutoMDIButtons installs the hook only once the pager is loaded.
TEST_F(PagerMDITest, LoadingAppliesAutoMDIButtonsAtTheEnd) {
  auto* loading = new TLoadingPager(mdi);
  loading->BeginLoading();
  loading->SetParent(mdi);
  loading->SetAutoMDIButtons(true);
  EXPECT_TRUE(loading->GetAutoMDIButtons());
  EXPECT_EQ(TAdvToolBarPager::MDIHookedPager(), nullptr);
  loading->EndLoading();
  EXPECT_EQ(TAdvToolBarPager::MDIHookedPager(), loading);
  delete loading;
  EXPECT_EQ(TAdvToolBarPager::MDIHookedPager(), nullptr);
}

}  // namespace

RK4T_PUBLISHED(TFakeQAT)
RK4T_PUBLISHED(TAdvShapeButton)
RK4T_PUBLISHED(TOtherButton)

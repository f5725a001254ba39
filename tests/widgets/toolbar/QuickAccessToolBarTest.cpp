// The quick access toolbar: sizing into the pager's room for it, lining its controls up, moving
// those that do not fit into its overflow window and back, its two arrow buttons, key tips, images,
// and the arrow button class itself.
#include "PagerFixture.h"
#include "platform/forms/Forms.h"
#include "widgets/toolbar/pager/AdvQuickAccessToolBar.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"
#include "widgets/toolbar/toolbar/OptionWindow.h"

using namespace advtoolbar;

namespace {

class QATTest : public PagerTest {
 protected:
  void SetUp() override {
    PagerTest::SetUp();
    pager->SetBounds(0, 0, 600, 150);
    AddPage("Home");
    pager->SetActivePageIndex(0);
    qat = new TAdvQuickAccessToolBar(form);
    qat->SetParent(pager);
    qat->UpdateSize();  // as the pager has it do when it is sized
    Pump();
  }
  // A plain control of a fixed width on the strip, appended at its end.
  TBlock* Block(int w) {
    auto* b = new TBlock(form);
    b->SetBounds(1000 + w, 0, w, 16);
    b->SetParent(qat);
    return b;
  }
  TAdvGlowButton* Glow(const AnsiString& tip) {
    auto* g = new TAdvGlowButton(form);
    g->SetShortCutHint(tip);
    g->SetBounds(1000, 0, 22, 20);
    g->SetParent(qat);
    return g;
  }
  std::vector<TControl*> Strip() const {
    std::vector<TControl*> v;
    for (int i = 0; i < qat->ControlList()->Count(); ++i) v.push_back(static_cast<TControl*>(qat->ControlList()->Get(i)));
    return v;
  }
  std::vector<TControl*> Hidden() const {
    std::vector<TControl*> v;
    for (int i = 0; i < qat->HiddenList()->Count(); ++i) v.push_back(static_cast<TControl*>(qat->HiddenList()->Get(i)));
    return v;
  }
  TAdvQuickAccessToolBar* qat = nullptr;
};

}  // namespace

TEST_F(QATTest, SizesIntoThePagersRoom) {
  EXPECT_EQ(pager->GetQuickAccessToolBar(), qat);
  TRect room = pager->MaxQATRect();
  ASSERT_GT(room.Width(), 100);
  // Compact with no controls: never below 60.
  EXPECT_EQ(qat->Width(), 60);
  EXPECT_EQ(qat->Left(), room.left);
  EXPECT_EQ(qat->Top(), room.top);
  EXPECT_EQ(qat->Height(), room.Height());
  Block(50);
  Block(40);
  EXPECT_EQ(qat->Width(), qat->MaxWidth());
  EXPECT_EQ(qat->MaxWidth(), 90 + qat->GetLeftMargin() + 12 + 14 + 2);
  EXPECT_EQ(qat->CanShrink(), qat->Width() - 60);
  // More than the caption holds: as wide as the room.
  Block(room.Width());
  EXPECT_EQ(qat->Width(), room.Width());

  // The caption hidden: a compact strip keeps its bounds.
  const TRect before = qat->BoundsRect();
  pager->GetCaption()->SetVisible(false);
  qat->UpdateSize();
  EXPECT_EQ(qat->BoundsRect(), before);
  pager->GetCaption()->SetVisible(true);

  // Full size below the tabs takes the whole width offered.
  pager->SetShowQATBelow(true);
  EXPECT_TRUE(qat->GetFullSize());
  room = pager->MaxQATRect();
  EXPECT_EQ(qat->BoundsRect(), room);
  EXPECT_EQ(qat->CanShrink(), 0);
  EXPECT_EQ(qat->CanExpand(), 0);

  EXPECT_THROW(qat->SetParent(form), Exception);
  EXPECT_EQ(qat->Parent(), pager);
}

// Controls leave the strip from the right end, every one after the first that does not fit, and
// come back in strip order as soon as the whole next one fits; the two buttons take turns.
TEST_F(QATTest, OverflowAndBack) {
  pager->SetShowQATBelow(true);
  qat->SetShowCustomizeOption(true);
  const TRect c = qat->GetMyClientRect();
  TBlock* a = Block(100);
  TBlock* b = Block(c.Width() - 100 - 30);
  TBlock* d = Block(30);  // ends exactly on the right edge: fits
  EXPECT_EQ(d->Left() + d->Width(), c.right);
  EXPECT_EQ(Strip(), (std::vector<TControl*>{a, b, d}));
  ASSERT_NE(qat->CustomizeButton(), nullptr);
  EXPECT_TRUE(qat->CustomizeButton()->GetVisible());
  EXPECT_EQ(qat->CustomizeButton()->Left(), c.right) << "full size: right after the last control";
  EXPECT_FALSE(qat->GetShowScrollButton());

  b->SetWidth(c.Width() - 100 + 5);  // b no longer fits: b and d go, though d alone would fit after a
  EXPECT_EQ(Strip(), (std::vector<TControl*>{a}));
  EXPECT_EQ(Hidden(), (std::vector<TControl*>{b, d}));
  EXPECT_TRUE(qat->GetShowScrollButton());
  EXPECT_FALSE(qat->CustomizeButton()->GetVisible()) << "offered in the overflow window instead";
  EXPECT_LT(b->Top(), 0) << "hidden above the visible area";

  // The overflow window lists the hidden controls and the customize button last.
  qat->ShowOverflowWindow(10, 10, true);
  ASSERT_NE(qat->OverflowWindow(), nullptr);
  EXPECT_TRUE(qat->OverflowWindow()->GetVisible());
  EXPECT_EQ(b->Parent(), qat->OverflowPanel());
  const TDbgList* panel = qat->OverflowPanel()->ControlList();
  ASSERT_EQ(panel->Count(), 3);
  EXPECT_EQ(panel->Get(2), static_cast<TControl*>(qat->CustomizeButton()));
  qat->HideOverflowWindow();

  // Room again: b comes back from the panel, then d.
  b->SetWidth(c.Width() - 100 - 30);
  qat->UpdateControlsVisiblity();
  EXPECT_EQ(b->Parent(), qat);
  EXPECT_EQ(Strip(), (std::vector<TControl*>{a, b, d}));
  EXPECT_TRUE(Hidden().empty());
  EXPECT_FALSE(qat->GetShowScrollButton());
  EXPECT_TRUE(qat->CustomizeButton()->GetVisible());
  EXPECT_EQ(qat->CustomizeButton()->Parent(), qat);
}

TEST_F(QATTest, CompactButtonsSitAtTheRightEnd) {
  qat->SetShowCustomizeOption(true);
  Block(20);
  qat->UpdateControlsPos(false);
  EXPECT_EQ(qat->CustomizeButton()->Left(), qat->Width() - 14);
  EXPECT_EQ(qat->CustomizeButton()->Width(), 14);
  qat->SetShowCustomizeOption(false);
  EXPECT_FALSE(qat->CustomizeButton()->GetVisible());
}

TEST_F(QATTest, KeyTipsPressCountAndHide) {
  TAdvGlowButton* fa = Glow("FA");
  TAdvGlowButton* fb = Glow("FB");
  TAdvGlowButton* s = Glow("S");
  int clicks = 0;
  fa->OnClick = [&](TObject*) { ++clicks; };
  qat->ShowShortCutHintOfButtons();
  for (auto* g : {fa, fb, s}) ASSERT_TRUE(g->ShortCutHintWindow() && g->ShortCutHintWindow()->GetVisible());
  int count = 0;
  EXPECT_FALSE(qat->HasShortCut("f", count));
  EXPECT_EQ(count, 2) << "one for each tip it begins";
  EXPECT_FALSE(s->ShortCutHintWindow() && s->ShortCutHintWindow()->GetVisible());
  fa->SetEnabled(false);
  EXPECT_TRUE(qat->HasShortCut("FA", count)) << "found, but not pressed";
  EXPECT_EQ(clicks, 0);
  fa->SetEnabled(true);
  EXPECT_TRUE(qat->HasShortCut("fa", count));
  EXPECT_EQ(clicks, 1);
  qat->HideShortCutHintOfButtons();

  // Through the pager's key-tip mode.
  pager->SetFocus();
  pager->ShowShortCutHintOfAllPages();
  EXPECT_TRUE(fb->ShortCutHintWindow() && fb->ShortCutHintWindow()->GetVisible());
  int fbClicks = 0;
  fb->OnClick = [&](TObject*) { ++fbClicks; };
  pager->Perform(WM_KEYDOWN, 'F', 0);
  EXPECT_TRUE(pager->KeyTipMode()) << "F begins two of the bar's tips";
  pager->Perform(WM_KEYDOWN, 'B', 0);
  EXPECT_EQ(fbClicks, 1);
  EXPECT_FALSE(pager->KeyTipMode());
}

// Off a pager (where the pager's room decides the height).
TEST_F(QATTest, ImagesChangeTheHeightByTheirDifference) {
  qat->SetParent(nullptr);
  qat->SetHeight(30);
  TImageList small(nullptr), large(nullptr);
  small.SetHeight(16);
  large.SetHeight(24);
  const int h = qat->Height();
  qat->SetImages(&small);
  EXPECT_EQ(qat->Height(), h);
  qat->SetImages(&large);
  EXPECT_EQ(qat->Height(), h + 8);
  qat->SetImages(nullptr);
  EXPECT_EQ(qat->Height(), h + 8 - 24);
}

TEST_F(QATTest, TheOverflowWindowStaysOnTheScreen) {
  pager->SetShowQATBelow(true);
  Block(qat->GetMyClientRect().Width() + 5);
  ASSERT_TRUE(qat->GetShowScrollButton());
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  form->SetBounds(work.right - 300, work.bottom - 100, 600, 240);
  Pump();
  qat->ShowOverflowWindow(0, 0, false);
  TOptionSelectorWindow* w = qat->OverflowWindow();
  ASSERT_TRUE(w->GetVisible());
  EXPECT_LE(w->Top() + w->Height() + 2, work.bottom);
  EXPECT_LE(w->Left() + w->Width(), Screen->MonitorFromPoint(TPoint(w->Left(), w->Top()), mdNearest)->Width());
}


// A toolbar button that belongs to the bar closes the overflow window when it is clicked.
TEST_F(QATTest, AButtonOfTheBarClosesItsOverflowWindow) {
  pager->SetShowQATBelow(true);
  Block(qat->GetMyClientRect().Width() + 5);
  auto* button = new TAdvToolBarButton(form);
  button->SetAdvQuickAccessToolBar(qat);
  qat->ShowOverflowWindow(10, 10, true);
  ASSERT_TRUE(qat->OverflowWindow()->GetVisible());
  button->Click();
  EXPECT_FALSE(qat->OverflowWindow()->GetVisible());
}

// Inside an update bracket nothing is laid out; its end lays out once.
TEST_F(QATTest, AnUpdateBracketDefersTheLayout) {
  qat->BeginUpdate();
  TBlock* a = Block(30);
  TBlock* b = Block(30);
  EXPECT_EQ(qat->UpdateCount(), 1);
  EXPECT_GE(a->Left(), 1000) << "not placed yet";
  qat->EndUpdate();
  EXPECT_EQ(qat->UpdateCount(), 0);
  EXPECT_EQ(a->Left(), qat->GetLeftMargin());
  EXPECT_EQ(b->Left(), qat->GetLeftMargin() + 30);
  qat->EndUpdate();  // never below 0
  EXPECT_EQ(qat->UpdateCount(), 0);
}

// The keyboard of toolbars on a pager page: the arrows walk the glow buttons from one toolbar to the
// next in the page's order, round both ends; the page's key tips of its toolbars narrow as letters
// are typed, a full match presses its button, any other key or a click leaves them.
#include <map>
#include <string>

#include "PagerFixture.h"
#include "widgets/toolbar/pager/AdvPage.h"

using namespace advtoolbar;

namespace {

class PageKeysTest : public PagerTest {
 protected:
  void SetUp() override {
    PagerTest::SetUp();
    page = AddPage("Home");
    pager->SetActivePageIndex(0);
    Pump();
  }
  // A toolbar at Left on the page with glow buttons carrying the given key tips.
  TAdvToolBar* Bar(int left, std::initializer_list<const char*> tips) {
    TAdvToolBar* b = NewToolBar(page, left, 0);
    b->SetAutoPositionControls(false);
    int x = 2;
    for (const char* tip : tips) {
      auto* g = new TAdvGlowButton(form);
      g->SetBounds(x, 2, 30, 22);
      g->SetShortCutHint(tip);
      g->SetParent(b);
      glow[tip] = g;
      x += 32;
    }
    b->SetBounds(left, 0, x + 4, 30);
    return b;
  }
  static void Press(TAdvToolBar* b, TWinControl* from, Word key) { b->OnGlowButtonKeyDown(from, key, TShiftState{}); }
  bool TipShown(const char* tip) {
    auto* w = glow[tip]->ShortCutHintWindow();
    return w && w->GetVisible();
  }
  TAdvPage* page = nullptr;
  std::map<std::string, TAdvGlowButton*> glow;
};

}  // namespace

// The walk goes by the toolbars' places on the page, not the order they were made in, and passes
// over a hidden toolbar.
TEST_F(PageKeysTest, ArrowsWalkAcrossThePagesToolBarsRoundBothEnds) {
  page->SetAutoPosition(false);  // the toolbars stay where they are put, out of list order
  TAdvToolBar* right = Bar(300, {"R1", "R2"});
  TAdvToolBar* left = Bar(0, {"L1", "L2"});
  TAdvToolBar* middle = Bar(150, {"M1"});
  Pump();
  TDbgList order;
  page->GetSequencialToolBarList(&order);
  ASSERT_EQ(order.Count(), 3);
  EXPECT_EQ(order.Get(0), left);
  EXPECT_EQ(order.Get(1), middle);
  EXPECT_EQ(order.Get(2), right);
  page->GetSequencialToolBarList(nullptr);  // nothing to fill: nothing happens

  struct Step {
    TAdvToolBar* bar;
    const char* from;
    Word key;
    const char* to;
  };
  const Step steps[] = {
      {left, "L1", VK_RIGHT, "L2"}, {left, "L2", VK_RIGHT, "M1"}, {middle, "M1", VK_RIGHT, "R1"},
      {right, "R2", VK_RIGHT, "L1"}, {left, "L1", VK_LEFT, "R2"},  {right, "R1", VK_LEFT, "M1"},
      {middle, "M1", VK_LEFT, "L2"},
  };
  for (const Step& s : steps) {
    glow[s.from]->SetFocus();
    Press(s.bar, glow[s.from], s.key);
    EXPECT_TRUE(glow[s.to]->Focused()) << s.from << (s.key == VK_RIGHT ? " right" : " left");
  }
  middle->SetVisible(false);
  glow["L2"]->SetFocus();
  Press(left, glow["L2"], VK_RIGHT);
  EXPECT_TRUE(glow["R1"]->Focused());
}

// "B" among the tips "BA", "BC" and "X" keeps two and hides "X"; "A" then presses "BA" and the tips
// go. A key that is no letter or digit, a click on the page, or letters nothing begins with (with a
// beep) leave the key tips too.
TEST_F(PageKeysTest, TypedKeyTipsNarrowPressAndLeave) {
  TAdvToolBar* a = Bar(0, {"BA", "X"});
  Bar(150, {"BC"});
  Pump();
  int pressed = 0;
  glow["BA"]->OnClick = [&](TObject*) { ++pressed; };

  page->ShowShortCutHintOfAllToolBars();
  EXPECT_TRUE(page->ToolBarKeyTipsShown());
  EXPECT_EQ(GetCapture(), page->Handle()) << "a click anywhere ends the key tips";
  for (const char* t : {"BA", "X", "BC"}) EXPECT_TRUE(TipShown(t)) << t;
  Press(a, glow["BA"], 'B');
  EXPECT_EQ(page->KeyTipText(), "B");
  EXPECT_TRUE(page->ToolBarKeyTipsShown());
  EXPECT_TRUE(TipShown("BA"));
  EXPECT_TRUE(TipShown("BC"));
  EXPECT_FALSE(TipShown("X"));
  Press(a, glow["BA"], 'A');
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(page->ToolBarKeyTipsShown());
  EXPECT_FALSE(TipShown("BA"));
  EXPECT_NE(GetCapture(), page->Handle());

  page->ShowShortCutHintOfAllToolBars();
  EXPECT_EQ(page->KeyTipText(), "") << "a new round of typing";
  Press(a, glow["BA"], VK_TAB);
  EXPECT_FALSE(page->ToolBarKeyTipsShown());
  EXPECT_FALSE(TipShown("BC"));

  page->ShowShortCutHintOfAllToolBars();
  const TPoint empty = page->ClientToScreen(TPoint(page->Width() - 5, 20));
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, POINT(empty.x, empty.y));
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(empty.x, empty.y));
  Pump();
  EXPECT_FALSE(page->ToolBarKeyTipsShown());
  EXPECT_FALSE(TipShown("X"));

  page->ShowShortCutHintOfAllToolBars();
  const int beeps = winsys::Headless()->Beeps();
  Press(a, glow["BA"], 'Q');
  EXPECT_EQ(winsys::Headless()->Beeps(), beeps + 1);
  EXPECT_FALSE(page->ToolBarKeyTipsShown());
  EXPECT_FALSE(TipShown("BA")) << "no tip is left behind";
  EXPECT_NE(GetCapture(), page->Handle());
  EXPECT_EQ(pressed, 1);
}

// Key-tip mode of the pager: each enabled, visible tab shows its key tip around its tab in a window
// the pager lends; leaving hands every window back. Escape among a page's toolbars' tips goes back
// to the tabs' tips.
TEST_F(PageKeysTest, TabKeyTipsAndEscapeBackToThem) {
  TAdvPage* second = AddPage("Insert");
  TAdvPage* hidden = AddPage("View");
  page->SetShortCutHint("H");
  second->SetShortCutHint("N");
  second->SetShortCutHintPos(advglowbutton::shpBottom);
  hidden->SetShortCutHint("W");
  hidden->SetTabEnabled(false);
  TAdvToolBar* a = Bar(0, {"BA"});
  Pump();

  pager->ShowShortCutHintOfAllPages();
  EXPECT_TRUE(pager->KeyTipMode());
  EXPECT_EQ(GetCapture(), pager->Handle());
  EXPECT_EQ(pager->ShortCutHintWinCount(), 2);
  EXPECT_EQ(hidden->ShortCutHintWindow(), nullptr) << "a disabled tab shows no tip";
  for (auto [p, pos] : {std::pair{page, advglowbutton::shpTop}, {second, advglowbutton::shpBottom}}) {
    TShortCutHintWindow* w = p->ShortCutHintWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->GetVisible());
    const TRect tab = pager->GetTabRect(p);
    const TPoint at = pager->ClientToScreen(TPoint(tab.left, tab.top));
    EXPECT_EQ(w->Left(), at.x + (tab.Width() - w->Width()) / 2) << p->GetText();
    EXPECT_EQ(w->Top(), pos == advglowbutton::shpTop ? at.y - w->Height() / 2 : at.y + tab.Height() - w->Height() / 2);
  }
  pager->HideShortCutHintOfAllPages(true);
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_EQ(pager->ShortCutHintWinCount(), 0);
  EXPECT_EQ(page->ShortCutHintWindow(), nullptr);
  EXPECT_NE(GetCapture(), pager->Handle());

  page->ShowShortCutHintOfAllToolBars();
  Press(a, glow["BA"], VK_ESCAPE);
  EXPECT_FALSE(page->ToolBarKeyTipsShown());
  EXPECT_TRUE(pager->KeyTipMode()) << "back to the tabs' tips";
  ASSERT_NE(page->ShortCutHintWindow(), nullptr);
  EXPECT_TRUE(page->ShortCutHintWindow()->GetVisible());
  pager->HideShortCutHintOfAllPages(true);
}

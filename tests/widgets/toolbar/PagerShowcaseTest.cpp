// Pictures of the pager: three pages, two tab groups, a selected and a hovered tab; and the same
// pager narrowed until its tabs squeeze and scroll.
#include "PagerFixture.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"

using namespace advtoolbar;

namespace {

class PagerShowcaseTest : public PagerTest {
 protected:
  // The office look the pager starts with, three pages, the middle two in groups of their own.
  void Furnish() {
    pager->TabContentMeasurer = nullptr;
    pager->GetCaption()->SetCaption("RK-4T service console");
    for (const char* c : {"Home", "Table Design", "Chart Format"}) {
      auto* p = new TAdvPage(form);
      p->SetText(c);
      pager->AddAdvPage(p);
    }
    const char* groups[] = {"Table", "Chart"};
    for (int i = 0; i < 2; ++i) {
      TTabGroupItem* g = pager->GetTabGroups()->Add();
      g->SetCaption(groups[i]);
      g->SetTabIndexStart(i + 1);
      g->SetTabIndexEnd(i + 1);
    }
    pager->SetActivePageIndex(0);
    auto* bar = new TAdvToolBar(form);
    bar->SetParent(pager->GetAdvPages(1));
    bar->SetParentStyler(true);
    bar->SetAutoSizeEx(false);
    bar->SetShowRightHandle(false);
    bar->SetToolBarCaption("Rows");
    bar->SetShowCaption(true);
    bar->SetCaptionPosition(cpBottom);
    bar->SetBounds(3, 3, 150, 80);
    for (const char* c : {"Insert", "Delete", "Sort"}) DropGlow(bar, 60, 22, advglowbutton::bsLabel, c);
    pager->MarkLoaded();
  }
};

TEST_F(PagerShowcaseTest, ShowcaseOfThreePagesTwoGroupsASelectedAndAHoveredTab) {
  form->SetColor(TColor(0xF0F0F0));
  Furnish();
  Pump();
  ClickAt(TabCentre(1).x, TabCentre(1).y);
  MoveTo(TabCentre(2).x, TabCentre(2).y);
  winsys::AdvanceClock(400);
  Pump();
  SavePng(form, "pager_tabs.png");

  EXPECT_EQ(pager->GetActivePageIndex(), 1);
  EXPECT_EQ(pager->HotTabIndex(), 2);
  TTabAppearance* tabs = pager->CurrentStyler()->GetTabAppearance();
  EXPECT_EQ(Pixel(pager, 30, 45), ColorToRGB(tabs->GetBackGround()->GetColor()));
  // Selected and hovered tabs have faces of their own; the first tab is text on the strip.
  const TRect home = pager->GetTabRect(0);
  EXPECT_EQ(Pixel(pager, home.left + 2, home.top + 6), Pixel(pager, home.left - 2, home.top + 6));
  for (int tab : {1, 2}) {
    const TRect t = pager->GetTabRect(tab);
    EXPECT_NE(Pixel(pager, t.left + 2, t.top + 12), Pixel(pager, 30, 45 - 31 + t.top + 12)) << tab;
  }
}

TEST_F(PagerShowcaseTest, ShowcaseOfTheSamePagerNarrowedUntilItsTabsScroll) {
  form->SetColor(TColor(0xF0F0F0));
  Furnish();
  for (const char* c : {"Review", "Settings"}) pager->AddAdvPage(c);
  form->SetClientWidth(300);
  Pump();
  ASSERT_EQ(pager->ClientWidth(), 300);
  EXPECT_EQ(pager->CurrentSpacing(), 3);  // squeezed first
  ASSERT_NE(pager->ScrollRightButton(), nullptr);
  EXPECT_TRUE(pager->ScrollRightButton()->GetVisible());
  SavePng(form, "pager_tabs_narrow.png");
  pager->ScrollTabsPage(1);
  Settle();
  ASSERT_NE(pager->ScrollLeftButton(), nullptr);
  EXPECT_TRUE(pager->ScrollLeftButton()->GetVisible());
  SavePng(form, "pager_tabs_narrow_scrolled.png");
  // What the scroll left on screen is what a full repaint draws.
  auto shot = [&] { return PixelsOf(pager, TRect(0, 0, pager->Width(), pager->GetTabsArea().bottom)); };
  const std::vector<COLORREF> scrolled = shot();
  pager->Invalidate();
  Pump();
  EXPECT_TRUE(scrolled == shot()) << "the scroll left stale pixels";
}

}  // namespace

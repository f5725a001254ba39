// The pager's tabs: measuring, squeezing into a narrow strip and growing back, and scrolling by views
// with the two scroll buttons.
#include "PagerFixture.h"

using namespace advtoolbar;

namespace {

class PagerTabsTest : public PagerTest {
 protected:
  // Pages with the given content widths; grouped spans the given pages.
  void Build(const std::vector<int>& content, int groupFrom = -1, int groupTo = -1, bool loaded = true) {
    for (size_t i = 0; i < content.size(); ++i) AddPage(AnsiString(1, char('A' + i)), content[i]);
    if (groupFrom >= 0) {
      TTabGroupItem* g = pager->GetTabGroups()->Add();
      g->SetTabIndexStart(groupFrom);
      g->SetTabIndexEnd(groupTo);
    }
    if (loaded) pager->MarkLoaded();
  }
  // Narrows the strip to Width pixels (it is 532 wide on the 600 pixel pager) and fits the tabs.
  void Fit(int width) {
    pager->SetPageRightMargin(532 - width);
    pager->UpdateTabSizes();
  }
  std::vector<int> Contents() const {
    std::vector<int> v;
    for (int i = 0; i < pager->GetAdvToolBarPageCount(); ++i) v.push_back(pager->GetAdvPages(i)->TabContentWidth());
    return v;
  }
  // Scrolls the tabs a view onwards; at each step what Area of C shows is what a full repaint of C
  // draws.
  void ExpectScrollStepsAsRepainted(TWinControl* C, const TRect& Area) {
    pager->ScrollTabsPage(1);
    ASSERT_TRUE(pager->TabScrolling());
    for (int step = 0; pager->TabScrolling() && step < 1000; ++step) {
      SCOPED_TRACE(step);
      winsys::AdvanceClock(TAdvToolBarPager::TabScrollInterval);
      Pump();
      const std::vector<COLORREF> stepped = PixelsOf(C, Area);
      C->Invalidate();
      Pump();
      ASSERT_TRUE(stepped == PixelsOf(C, Area)) << "the step left stale pixels";
    }
    EXPECT_FALSE(pager->TabScrolling());
  }
  // Every visible tab stands at the previous one's end plus the current spacing.
  void ExpectChained() { ExpectChainedFrom(pager->GetTabsRect().left); }
  void ExpectChainedFrom(int x) {
    for (int i = 0; i < pager->GetAdvToolBarPageCount(); ++i) {
      TAdvPage* p = pager->GetAdvPages(i);
      if (!p->GetTabVisible()) continue;
      EXPECT_EQ(p->TabLeft(), x) << "tab " << i;
      x += p->GetTabWidth() + pager->CurrentSpacing();
    }
  }
};

// Squeezing gives up spacing, then ungrouped margins (left first), then grouped margins, then the
// widest ungrouped contents 5 px a pass, then grouped contents with 5 px of overhang allowed.
TEST_F(PagerTabsTest, ANarrowStripSqueezesSpacingMarginsThenTheWidestContents) {
  struct Case {
    const char* Name;
    std::vector<int> Content;
    int GroupFrom, GroupTo, Strip;
    int Spacing, Left, Right, GroupLeft, GroupRight;
    std::vector<int> After;
    int Total;
  };
  const Case cases[] = {
      {"fits: nothing changes", {100, 100}, -1, -1, 300, 4, 4, 4, 4, 4, {100, 100}, 220},
      {"30 px too narrow", {100, 100, 100, 100}, -1, -1, 414, 3, 3, 3, 3, 3, {95, 95, 95, 96}, 414},
      {"spacing alone is enough", {100, 100, 100, 100}, -1, -1, 442, 3, 4, 4, 4, 4, {100, 100, 100, 100}, 441},
      {"one margin step is enough", {100, 100, 100, 100}, -1, -1, 439, 3, 3, 4, 4, 4, {100, 100, 100, 100}, 437},
      {"ungrouped contents before grouped ones", {60, 100}, 1, 1, 150, 3, 3, 3, 3, 3, {35, 100}, 150},
      {"grouped contents last, 5 px over", {20, 100}, 1, 1, 100, 3, 3, 3, 3, 3, {18, 72}, 105},
      {"no tab below 24 px", {30, 30}, -1, -1, 20, 3, 3, 3, 3, 3, {18, 18}, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    while (pager->GetAdvToolBarPageCount() > 0) delete pager->GetAdvPages(0);
    pager->GetTabGroups()->Clear();
    pager->SetPageRightMargin(0);
    Build(c.Content, c.GroupFrom, c.GroupTo);
    Fit(c.Strip);
    EXPECT_EQ(pager->CurrentSpacing(), c.Spacing);
    EXPECT_EQ(pager->CurrentLeftMargin(false), c.Left);
    EXPECT_EQ(pager->CurrentRightMargin(false), c.Right);
    EXPECT_EQ(pager->CurrentLeftMargin(true), c.GroupLeft);
    EXPECT_EQ(pager->CurrentRightMargin(true), c.GroupRight);
    EXPECT_EQ(Contents(), c.After);
    EXPECT_EQ(pager->GetTotalTabsWidth(), c.Total);
    ExpectChained();
  }
}

TEST_F(PagerTabsTest, WideningGivesBackContentsFirstThenSpacingThenMarginsUndoingAnOverfill) {
  Build({100, 100, 100, 100});
  Fit(414);
  ASSERT_EQ(Contents(), (std::vector<int>{95, 95, 95, 96}));
  Fit(435);  // room for the contents and 2 px more: the spacing step would overfill and is undone
  EXPECT_EQ(Contents(), (std::vector<int>{100, 100, 100, 100}));
  EXPECT_EQ(pager->CurrentSpacing(), 3);
  EXPECT_EQ(pager->CurrentLeftMargin(false), 3);
  EXPECT_EQ(pager->GetTotalTabsWidth(), 433);
  Fit(438);  // spacing back; a margin step (4 px over four tabs) would overfill and is undone
  EXPECT_EQ(pager->CurrentSpacing(), 4);
  EXPECT_EQ(pager->CurrentLeftMargin(false), 3);
  Fit(440);  // then the left margin; the right one would overfill
  EXPECT_EQ(pager->CurrentSpacing(), 4);
  EXPECT_EQ(pager->CurrentLeftMargin(false), 4);
  EXPECT_EQ(pager->CurrentRightMargin(false), 3);
  Fit(532);
  EXPECT_EQ(pager->CurrentRightMargin(false), 4);
  EXPECT_EQ(TabLefts(), (std::vector<int>{64, 176, 288, 400}));
}

TEST_F(PagerTabsTest, GrowingBackTakesGroupedAndNarrowestTabsFirst) {
  Build({100, 100, 100}, 2, 2);
  for (int i = 0; i < 3; ++i) pager->GetAdvPages(i)->SetTabContentWidth(90 - i);  // 90, 89, 88
  pager->UpdateTabPosition();
  const int before = pager->GetTotalTabsWidth();
  Fit(before + 7);  // the room grows by what the grouped tab lacks (up to 5 px more): it takes all 12
  EXPECT_EQ(Contents(), (std::vector<int>{90, 89, 100}));
  Fit(before + 17);
  EXPECT_EQ(Contents(), (std::vector<int>{90, 94, 100}));  // then the narrowest ungrouped one
  ExpectChained();
}

TEST_F(PagerTabsTest, GroupedTabsGrowUpToFivePixelsBeyondAStripTheyExactlyFill) {
  Build({100, 100}, 1, 1);
  pager->GetAdvPages(1)->SetTabContentWidth(95);
  pager->UpdateTabPosition();
  ASSERT_EQ(pager->GetTotalTabsWidth(), 215);
  Fit(215);
  EXPECT_EQ(Contents(), (std::vector<int>{100, 100}));
  EXPECT_EQ(pager->GetTotalTabsWidth(), 220);
}

TEST_F(PagerTabsTest, FittingWaitsForLoadingAndPagesAddedLaterKeepTheirFullWidths) {
  for (int w : {100, 100, 100, 100}) AddPage("T", w);
  pager->SetPageRightMargin(532 - 414);
  pager->UpdateTabSizes();  // not loaded: nothing
  EXPECT_EQ(Contents(), (std::vector<int>{100, 100, 100, 100}));
  EXPECT_EQ(pager->CurrentSpacing(), 4);
  pager->MarkLoaded();  // loading measures and fits
  EXPECT_EQ(Contents(), (std::vector<int>{95, 95, 95, 96}));
  AddPage("U", 100);  // re-measured, not fitted: the tabs overflow and scroll
  EXPECT_EQ(Contents(), (std::vector<int>{100, 100, 100, 100, 100}));
  ASSERT_NE(pager->ScrollRightButton(), nullptr);
  EXPECT_TRUE(pager->ScrollRightButton()->GetVisible());
  form->SetClientWidth(601);  // a size change fits them again
  Pump();
  EXPECT_LT(pager->GetAdvPages(0)->TabContentWidth(), 100);
}

TEST_F(PagerTabsTest, TabsAreMeasuredByTheirCaptionFontAndImage) {
  pager->TabContentMeasurer = nullptr;
  TAdvPage* p = AddPage("abc");
  TFont* font = pager->CurrentStyler()->GetTabAppearance()->GetFont();
  font->SetSize(10);
  TBitmap probe;
  probe.SetSize(1, 1);
  probe.Canvas()->Font()->Assign(font);
  const int text = probe.Canvas()->TextWidth("abc");
  struct Case {
    TAntiAlias AntiAlias;
    bool Image;
    int Content;
  };
  auto* images = new TCustomImageList(form);
  images->SetWidth(20);
  for (const Case& c : {Case{aaClearType, false, text + 5 + 2}, Case{aaNone, false, text + 2},
                        Case{aaAntiAlias, true, text + 7 + 22}}) {
    SCOPED_TRACE(int(c.AntiAlias));
    pager->SetAntiAlias(c.AntiAlias);
    pager->SetImages(c.Image ? images : nullptr);
    p->SetImageIndex(c.Image ? 0 : -1);
    int content = 0;
    EXPECT_EQ(pager->GetRealTabWidth(0, content), c.Content + 8);
    EXPECT_EQ(content, c.Content);
    EXPECT_EQ(p->TabFullWidth(), c.Content);  // the image index re-measured the tabs
  }
  int untouched = -7;
  EXPECT_EQ(pager->GetRealTabWidth(3, untouched), 0);
  EXPECT_EQ(untouched, -7);
}

TEST_F(PagerTabsTest, OverflowingTabsScrollAViewAtATimeWithTheScrollButtons) {
  Build({92, 92, 92, 92, 92, 92, 92, 92}, -1, -1, false);  // 100 wide tabs, five to a view, not fitted
  TATBTabScroller* s = pager->TabScroller();
  EXPECT_EQ(s->Max(), 1);
  EXPECT_EQ(s->Position(), 0);
  TAdvPageScrollButton* right = pager->ScrollRightButton();
  ASSERT_NE(right, nullptr);
  EXPECT_TRUE(right->GetVisible());
  EXPECT_EQ(right->BoundsRect(), TRect(596 - 12, 31, 596, 31 + 21));
  EXPECT_TRUE(pager->ScrollLeftButton() == nullptr || !pager->ScrollLeftButton()->GetVisible());
  int left = -1;
  EXPECT_EQ(pager->TabCountOnVisibleArea(0, true, left), 5);
  EXPECT_EQ(left, 4);

  // The last view is filled from the right: the last tab's right edge meets the strip's.
  ClickAt(right->Left() + 6, right->Top() + 8);
  EXPECT_EQ(s->Position(), 1);
  EXPECT_EQ(pager->LeftTabIndex(), 3);
  Settle();
  EXPECT_EQ(pager->GetAdvPages(7)->TabLeft() + 100, 596);
  ExpectChainedFrom(pager->GetAdvPages(0)->TabLeft());
  ASSERT_NE(pager->ScrollLeftButton(), nullptr);
  EXPECT_TRUE(pager->ScrollLeftButton()->GetVisible());
  EXPECT_FALSE(right->GetVisible());
  EXPECT_EQ(pager->ScrollTabsPage(1), 0);  // no view beyond

  EXPECT_EQ(pager->ScrollTabsPage(-1), -1);
  EXPECT_EQ(pager->LeftTabIndex(), 0);
  Settle();
  EXPECT_EQ(TabLefts(), (std::vector<int>{64, 168, 272, 376, 480, 584, 688, 792}));
  EXPECT_EQ(pager->ScrollTabsPage(-1), 0);
}

// Each step of a tab scroll repaints the group captions with their tabs: what a step leaves on
// screen is what a full repaint draws (the captions used to stay 5 px off their tabs).
TEST_F(PagerTabsTest, GroupCaptionsFollowTheirTabsAtEachScrollStep) {
  Build({92, 92, 92, 92, 92, 92, 92, 92}, 5, 6, false);
  pager->GetTabGroups()->GetItem(0)->SetCaption("Group");
  Pump();
  ExpectScrollStepsAsRepainted(pager, TRect(0, pager->GetCaptionRect().top, pager->Width(), pager->GetTabsArea().bottom));
}

// The active page joins its tab without a border: at each step of a tab scroll the gap in the
// page's top edge moves with the tab, and closes once the tab has scrolled out of the strip.
TEST_F(PagerTabsTest, TheActivePagesJoinFollowsItsTabAtEachScrollStep) {
  Build({92, 92, 92, 92, 92, 92, 92, 92}, -1, -1, false);
  pager->SetActivePageIndex(1);
  TAdvPage* page = pager->GetActivePage();
  ASSERT_NE(page, nullptr);
  Pump();
  ExpectScrollStepsAsRepainted(page, TRect(0, 0, page->Width(), 1));
  EXPECT_TRUE(pager->GetTabVisibleRect(page).IsEmpty()) << "the active tab scrolled out of the strip";
}

TEST_F(PagerTabsTest, TheFirstTabThatDidNotFitMovesToTheStripsLeftEdge) {
  Build({92, 92, 92, 92, 92, 92, 92, 92, 92, 92, 92, 92}, -1, -1, false);  // three views
  EXPECT_EQ(pager->TabScroller()->Max(), 2);
  pager->ScrollTabsPage(1);
  EXPECT_EQ(pager->LeftTabIndex(), 5);
  Settle();
  EXPECT_EQ(pager->GetAdvPages(5)->TabLeft(), 64);
  ASSERT_TRUE(pager->ScrollLeftButton() && pager->ScrollLeftButton()->GetVisible());
  EXPECT_LE(pager->ScrollLeftButton()->Left() + pager->ScrollLeftButton()->Width(), 64) << "the button covers no tab";
  // Scrolling back from view 1 with the left index moved back to 0 by hand does nothing.
  pager->ChangeLeftTabIndexTo(0);
  Settle();
  EXPECT_EQ(pager->GetAdvPages(0)->TabLeft(), 64);
  EXPECT_EQ(pager->ScrollTabsPage(-1), -1);
  EXPECT_EQ(pager->TabScroller()->Position(), 1);
}

TEST_F(PagerTabsTest, TabsSlideFivePixelsATickAndAScrollDuringASlideFirstLandsTheOneBefore) {
  Build({92, 92, 92, 92, 92, 92, 92, 92}, -1, -1, false);  // 100 wide tabs from 64, five to a view
  pager->ScrollTabsPage(1);
  // The view and the buttons change at once; the tabs follow on the timer.
  EXPECT_EQ(pager->LeftTabIndex(), 3);
  EXPECT_EQ(pager->TabScroller()->Position(), 1);
  EXPECT_TRUE(pager->ScrollLeftButton()->GetVisible());
  EXPECT_TRUE(pager->TabScrolling());
  EXPECT_EQ(pager->GetAdvPages(0)->TabLeft(), 64);
  for (int expected : {59, 54, 49}) {
    winsys::AdvanceClock(TAdvToolBarPager::TabScrollInterval);
    Pump();
    EXPECT_EQ(pager->GetAdvPages(0)->TabLeft(), expected);
    ExpectChainedFrom(expected);
  }
  // Scrolling back now lands the forward scroll first (tab 7 ends at the strip's end: 296 px in
  // all, 59 steps of 5 and one of 1), then slides back from there.
  EXPECT_EQ(pager->ScrollTabsPage(-1), -1);
  EXPECT_EQ(pager->GetAdvPages(0)->TabLeft(), 64 - 296);
  EXPECT_EQ(pager->LeftTabIndex(), 0);
  winsys::AdvanceClock(TAdvToolBarPager::TabScrollInterval);
  Pump();
  EXPECT_EQ(pager->GetAdvPages(0)->TabLeft(), 64 - 291);
  Settle();
  EXPECT_EQ(TabLefts(), (std::vector<int>{64, 168, 272, 376, 480, 584, 688, 792}));
  // A size change while sliding starts from the first view again, with nothing left to play.
  pager->ScrollTabsPage(1);
  winsys::AdvanceClock(TAdvToolBarPager::TabScrollInterval);
  Pump();
  form->SetClientWidth(580);
  Pump();
  EXPECT_FALSE(pager->TabScrolling());
  EXPECT_EQ(pager->LeftTabIndex(), 0);
  EXPECT_EQ(pager->GetAdvPages(0)->TabLeft(), 64);
}

}  // namespace

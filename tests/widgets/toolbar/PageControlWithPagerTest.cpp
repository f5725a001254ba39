// A form may hold the page control and the pager together: one source includes both and uses each
// one's changing event, under its own type. Compiled on its own (not in a unity unit), so that it
// sees only these headers.
#include "ToolBarFixture.h"
#include "widgets/controls/AdvPageControl.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"

namespace {

class PageControlWithPagerTest : public ToolBarTest {};

TEST_F(PageControlWithPagerTest, EachRefusesItsOwnChangeThroughItsOwnEventType) {
  TForm* form = NewForm(600, 400);
  auto* pc = new TAdvPageControl(form);
  pc->SetParent(form);
  pc->SetBounds(10, 200, 400, 150);
  for (const char* caption : {"One", "Two"}) {
    auto* sheet = new TAdvTabSheet(form);
    sheet->SetCaption(caption);
    sheet->SetAdvPageControl(pc);
  }
  auto* pager = new TAdvToolBarPager(form);
  pager->SetParent(form);
  for (const char* caption : {"Home", "View"}) pager->AddAdvPage(AnsiString(caption));
  form->Show();
  pc->SetActivePageIndex(0);
  pager->SetActivePageIndex(0);
  Pump();

  bool allowPageControl = false, allowPager = false;
  int pcAsked = 0;
  std::vector<std::pair<int, int>> pagerAsked;
  const TTabChangingEvent pageControlEvent = [&](TObject* sender, bool& allow) {
    EXPECT_EQ(sender, pc);
    ++pcAsked;
    allow = allowPageControl;
  };
  const advtoolbar::TTabChangingEvent pagerEvent = [&](TObject* sender, int from, int to, bool& allow) {
    EXPECT_EQ(sender, pager);
    pagerAsked.emplace_back(from, to);
    allow = allowPager;
  };
  pc->OnChanging = pageControlEvent;
  pager->OnChanging = pagerEvent;

  pc->SelectNextPage(true);
  pager->SetActivePageIndex(1);
  EXPECT_EQ(pc->GetActivePageIndex(), 0) << "the page control refused";
  EXPECT_EQ(pager->GetActivePageIndex(), 0) << "the pager refused";
  allowPageControl = allowPager = true;
  pc->SelectNextPage(true);
  pager->SetActivePageIndex(1);
  EXPECT_EQ(pc->GetActivePageIndex(), 1);
  EXPECT_EQ(pager->GetActivePageIndex(), 1);
  EXPECT_EQ(pcAsked, 2);
  EXPECT_EQ(pagerAsked, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}}));
}

}  // namespace

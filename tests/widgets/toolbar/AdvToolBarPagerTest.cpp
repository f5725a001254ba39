// The pager: its pages and the active page, its rectangles, mouse, hover glow, collapsing, styler,
// tab settings and tab groups.
#include <functional>
#include <string>

#include "PagerFixture.h"
#include "platform/forms/MenuEngine.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"

using namespace advtoolbar;

namespace {

// "from>to" for every OnChanging, "!" for every OnChange.
struct TEventLog {
  std::string Text;
  bool Refuse = false;
  // Both handlers keep the address of this log, so they must be taken off the pager before the log
  // goes. A refused change leaves "2>1 " without the "!", as OnChange then does not follow.
  void Attach(TAdvToolBarPager* p) {
    p->OnChanging = [this](TObject*, int from, int to, bool& allow) {
      Text += std::to_string(from) + ">" + std::to_string(to) + " ";
      if (Refuse) allow = false;
    };
    p->OnChange = [this](TObject*) { Text += "! "; };
  }
};

TEST_F(PagerTest, ANewPagerHasNoPagesTheOfficeLookAndSelectsNoPageItIsGiven) {
  EXPECT_EQ(pager->GetAdvToolBarPageCount(), 0);
  EXPECT_EQ(pager->GetActivePageIndex(), -1);
  EXPECT_EQ(pager->PTOnTab(100, 40), -1);
  EXPECT_EQ(pager->Height(), 140);
  EXPECT_EQ(pager->GetVersion(), "3.0.7.2");
  EXPECT_NE(dynamic_cast<TAdvToolBarOfficeStyler*>(pager->CurrentStyler()), nullptr);
  // The pager is missing from its current styler's list but present in the internal one's, so the
  // two are different stylers here.
  EXPECT_EQ(pager->CurrentStyler()->RegisteredControls()->IndexOf(pager), -1);
  EXPECT_GE(pager->InternalStyler()->RegisteredControls()->IndexOf(pager), 0);
  // With no pages both calls must simply do nothing harmful; no scroll button comes into being.
  pager->UpdateTabSizes();
  pager->InitializeScroller();
  EXPECT_EQ(pager->ScrollRightButton(), nullptr);

  // Adding a page does not select it: it has its parent and pager at once but stays hidden until
  // SetActivePage.
  TAdvPage* a = AddPage("A");
  EXPECT_EQ(pager->GetActivePageIndex(), -1);
  EXPECT_FALSE(a->GetVisible());
  EXPECT_EQ(a->Parent(), pager);
  EXPECT_EQ(a->GetAdvToolBarPager(), pager);
  EXPECT_EQ(pager->AddAdvPage(a), 0);  // already listed
  EXPECT_EQ(pager->GetAdvToolBarPageCount(), 1);
  pager->SetActivePage(a);
  EXPECT_TRUE(a->GetVisible());
  EXPECT_EQ(pager->GetActivePage(), a);
  EXPECT_THROW(pager->GetAdvPages(1), Exception);
}

// Removing and moving pages: which page stays active, the events on the way, and the index always
// naming the shown page or none.
TEST_F(PagerTest, RemovingAndMovingPagesKeepsAValidActivePage) {
  struct Case {
    const char* Name;
    int Active;
    // Page indexes whose tabs are disabled after the active page is set, so the selection itself
    // is not affected by them.
    std::vector<int> Disabled;
    bool Refuse;
    int Remove;  // page index to remove, -1 for none
    int MoveFrom, MoveTo;
    // The exact text TEventLog gathers, trailing blanks included; empty when no event may fire.
    const char* Events;
    const char* ActiveAfter;  // caption of the active page, "" for none
  };
  // In the first row B at 1 is active and goes: C is selected first (1>2), then moves down into
  // the gap, which is reported as a second change (2>1). Removing the last page wraps to A at 0,
  // which does not move, so one change is enough. Moving index 0 to 2 turns A, B, C into B, C, A,
  // so an active C goes from 2 to 1.
  const Case cases[] = {
      {"active removed, next forward takes over", 1, {}, false, 1, -1, -1, "1>2 ! 2>1 ! ", "C"},
      {"page before the active one removed", 2, {}, false, 0, -1, -1, "2>1 ! ", "C"},
      {"last page active and removed: wraps to the first", 2, {}, false, 2, -1, -1, "2>0 ! ", "A"},
      {"page after the active one removed", 0, {}, false, 2, -1, -1, "", "A"},
      {"nothing else selectable: none active", 0, {1, 2}, false, 0, -1, -1, "", ""},
      {"refused change after a removal keeps the shown page", 2, {}, true, 0, -1, -1, "2>1 ", "C"},
      {"moved active page stays active", 0, {}, false, -1, 0, 2, "0>2 ! ", "A"},
      {"another page moved over the active one", 2, {}, false, -1, 0, 2, "2>1 ! ", "C"},
      {"refused re-selection after a move keeps the moved page", 0, {}, true, -1, 0, 2, "0>2 ", "A"},
      {"move outside the pages does nothing", 1, {}, false, -1, 0, 3, "", "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Deleting a page takes it out of the pager, so the loop runs from the end, where the
    // remaining indexes do not shift.
    for (int i = pager->GetAdvToolBarPageCount() - 1; i >= 0; --i) delete pager->GetAdvPages(i);
    TAdvPage* pages[] = {AddPage("A"), AddPage("B"), AddPage("C")};
    pager->SetActivePageIndex(c.Active);
    for (int d : c.Disabled) pages[d]->SetTabEnabled(false);
    TEventLog log;
    log.Refuse = c.Refuse;
    log.Attach(pager);
    if (c.Remove >= 0) {
      pager->RemoveAdvPage(pages[c.Remove]);
      // A removed page is only detached, not freed, which is why the test deletes it at the end of
      // the round.
      EXPECT_EQ(pages[c.Remove]->GetAdvToolBarPager(), nullptr);
    }
    if (c.MoveFrom >= 0) pager->MoveAdvPage(c.MoveFrom, c.MoveTo);
    EXPECT_EQ(log.Text, c.Events);
    TAdvPage* active = pager->GetActivePage();
    EXPECT_EQ(active ? active->GetText() : AnsiString(), c.ActiveAfter);
    const int index = pager->GetActivePageIndex();
    // Matters most for the refused changes: a handler may veto the event, yet the index must still
    // name a page that exists. For C shown after A was removed, that is 1 and no longer 2.
    EXPECT_TRUE(index == -1 || (index >= 0 && index < pager->GetAdvToolBarPageCount()));
    if (active) { EXPECT_TRUE(active->GetVisible()); }
    for (int i = 0; i < pager->GetAdvToolBarPageCount(); ++i)
      if (pager->GetAdvPages(i) != active) { EXPECT_FALSE(pager->GetAdvPages(i)->GetVisible()); }
    // The log ends with this round, but the next round's deletions can change the active page and
    // would call handlers pointing at it.
    pager->OnChanging = nullptr;
    pager->OnChange = nullptr;
    if (c.Remove >= 0) delete pages[c.Remove];
  }
}

TEST_F(PagerTest, AFreedPageLeavesItsPagerAndAPageGivenToAnotherPagerLeavesTheFirst) {
  TAdvPage* a = AddPage("A");
  TAdvPage* b = AddPage("B");
  pager->SetActivePage(b);
  // B moves from index 1 to 0 and stays active, so the index has to follow the page and not the
  // other way round.
  delete a;
  EXPECT_EQ(pager->GetAdvToolBarPageCount(), 1);
  EXPECT_EQ(pager->GetActivePage(), b);
  EXPECT_EQ(b->GetPageIndex(), 0);
  auto* other = new TTestPager(form);
  other->SetParent(form);
  // One call does the whole move: the page leaves the first pager, which is then empty with no
  // active page, and gets the second one as its parent.
  b->SetAdvToolBarPager(other);
  EXPECT_EQ(pager->GetAdvToolBarPageCount(), 0);
  EXPECT_EQ(pager->GetActivePageIndex(), -1);
  EXPECT_EQ(other->IndexOfPage(b), 0);
  EXPECT_EQ(b->Parent(), other);
  // A freed control frees its children: the page moves out before its pager goes, and stays.
  b->SetParent(form);
  delete other;
  EXPECT_EQ(b->GetAdvToolBarPager(), nullptr);
  EXPECT_EQ(b->GetPageIndex(), -1);
}

TEST_F(PagerTest, SelectingTheNextPageSkipsHiddenAndDisabledTabs) {
  // With B hidden and C disabled, only A and D can be selected, so each step goes between 0 and 3
  // and wraps at both ends.
  TAdvPage* p[] = {AddPage("A"), AddPage("B"), AddPage("C"), AddPage("D")};
  p[1]->SetTabVisible(false);
  p[2]->SetTabEnabled(false);
  pager->SelectNextPage(true);  // none active: nothing
  EXPECT_EQ(pager->GetActivePageIndex(), -1);
  pager->SetActivePageIndex(0);
  pager->SelectNextPage(true);
  EXPECT_EQ(pager->GetActivePageIndex(), 3);
  pager->SelectNextPage(true);
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  pager->SelectNextPage(false);
  EXPECT_EQ(pager->GetActivePageIndex(), 3);
  p[0]->SetTabEnabled(false);
  pager->SelectNextPage(true);  // the only selectable page is the active one
  EXPECT_EQ(pager->GetActivePageIndex(), 3);

  // The third argument makes the search skip hidden tabs: from A forward it passes B and gives C.
  // Disabled tabs are not skipped, as A and C are both disabled here and still found. Starting
  // from nullptr forward gives the first page.
  EXPECT_EQ(pager->FindNextPage(nullptr, true, false), p[0]);
  EXPECT_EQ(pager->FindNextPage(p[3], true, false), p[0]);
  EXPECT_EQ(pager->FindNextPage(p[0], true, true), p[2]);
  EXPECT_EQ(pager->FindNextPage(p[0], false, false), p[3]);
  EXPECT_EQ(pager->FindNextPage(p[2], false, true), p[0]);
  // Disabled tabs count as visible, so A is still the first one and three of the four are counted.
  EXPECT_EQ(pager->GetFirstVisibleTabIndex(), 0);
  EXPECT_EQ(pager->GetLastVisibleTabIndex(), 3);
  EXPECT_EQ(pager->VisibleTabCount(), 3);
  // The range includes both ends: B is hidden and C is not, which gives 1. A reversed range, or
  // one reaching index 4 when the last page is 3, counts 0 instead of being cut to fit.
  EXPECT_EQ(pager->VisibleTabCount(1, 2), 1);
  EXPECT_EQ(pager->VisibleTabCount(2, 1), 0);
  EXPECT_EQ(pager->VisibleTabCount(0, 4), 0);
  EXPECT_FALSE(pager->CanShowTab(1));
  EXPECT_TRUE(pager->CanShowTab(2));
  EXPECT_FALSE(pager->CanShowTab(4));
}

TEST_F(PagerTest, FindNextPageOfASinglePageFindsNone) {
  TAdvPage* a = AddPage("A");
  // The page the search starts from is never its own answer, so a lone page has no next one, not
  // even when the search starts from nullptr.
  EXPECT_EQ(pager->FindNextPage(a, true, false), nullptr);
  EXPECT_EQ(pager->FindNextPage(nullptr, false, false), nullptr);
}

TEST_F(PagerTest, TheClientAreaIsCutIntoCaptionTabsAndPage) {
  // The right-hand edges in the table are worked out from this width, so a different one would
  // make all rows meaningless.
  ASSERT_EQ(pager->ClientWidth(), 600);
  const int h = pager->Height();
  struct Case {
    const char* Name;
    bool Caption;
    int PageLeft, PageRight;
    TRect CaptionRect, TabsArea, TabsRect, PageRect;
  };
  // The caption takes 27 pixels and the tab strip 26, so the page starts at 53, inset 4 at the
  // sides and 5 at the bottom. Margins of 10 and 6 move its sides to 4 + 10 = 14 and 600 - 4 - 6 =
  // 590, and shift the tabs alike. Without the caption everything moves up by 27, and the caption
  // rectangle becomes all -1, which stands for none.
  const Case cases[] = {
      {"defaults", true, 0, 0, {0, 0, 600, 27}, {0, 27, 600, 53}, {64, 31, 596, 57}, {4, 53, 596, h - 5}},
      {"page margins", true, 10, 6, {0, 0, 600, 27}, {0, 27, 600, 53}, {74, 31, 590, 57}, {14, 53, 590, h - 5}},
      {"no caption", false, 0, 0, {-1, -1, -1, -1}, {0, 0, 600, 26}, {64, 4, 596, 30}, {4, 26, 596, h - 5}},
  };
  TAdvPage* a = AddPage("A");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    pager->GetCaption()->SetVisible(c.Caption);
    pager->SetPageLeftMargin(c.PageLeft);
    pager->SetPageRightMargin(c.PageRight);
    EXPECT_EQ(pager->GetCaptionRect(), c.CaptionRect);
    EXPECT_EQ(pager->GetTabsArea(), c.TabsArea);
    EXPECT_EQ(pager->GetTabsRect(), c.TabsRect);
    EXPECT_EQ(pager->GetAdvPageRect(), c.PageRect);
    EXPECT_EQ(a->BoundsRect(), c.PageRect);  // pages follow the caption and the margins
  }
  pager->SetPageLeftMargin(-3);  // ignored
  EXPECT_EQ(pager->GetPageLeftMargin(), 0);
  // Left and right alignment lay nothing out: every area is the client rectangle.
  pager->SetAlign(daLeft);
  EXPECT_EQ(pager->GetAlign(), daLeft);
  EXPECT_EQ(pager->GetTabsRect(), pager->GetClientRect());
  EXPECT_EQ(pager->GetAdvPageRect(), pager->GetClientRect());
}

TEST_F(PagerTest, TabsStandSideBySideFromTheStartMarginAndAnswerHitTests) {
  // Content 40, 50 and 30 gives tabs of 48, 58 and 38. The first starts at 64, the second at 64 +
  // 48 + 4 = 116, the third at 116 + 58 + 4 = 178.
  AddPage("A", 40);
  TAdvPage* b = AddPage("B", 50);
  AddPage("C", 30);
  // Content + left and right margin 4, spacing 4, from 60 + 4.
  EXPECT_EQ(TabLefts(), (std::vector<int>{64, 116, 178}));
  EXPECT_EQ(TabWidths(), (std::vector<int>{48, 58, 38}));
  EXPECT_EQ(pager->GetTabRect(1), TRect(116, 31, 174, 57));
  EXPECT_EQ(pager->GetTabRect(b), TRect(116, 31, 174, 57));
  EXPECT_EQ(pager->GetTabRect(7), TRect(-1, -1, -1, -1));
  struct Hit {
    int X, Y, Tab;
  };
  // Right and bottom edges do not belong to a tab: the first covers x 64 to 111 and y 31 to 56, so
  // 112 already falls in the gap. The third ends before 178 + 38 = 216.
  for (const Hit& h : {Hit{64, 31, 0}, Hit{111, 56, 0}, Hit{112, 40, -1}, Hit{116, 40, 1}, Hit{200, 57, -1},
                       Hit{215, 40, 2}, Hit{216, 40, -1}, Hit{70, 30, -1}}) {
    SCOPED_TRACE(std::to_string(h.X) + "," + std::to_string(h.Y));
    EXPECT_EQ(pager->PTOnTab(h.X, h.Y), h.Tab);
  }
  b->SetTabVisible(false);
  EXPECT_EQ(pager->GetTabRect(1), TRect(-1, -1, -1, -1));
  EXPECT_EQ(pager->PTOnTab(120, 40), 2);  // the next tab takes the hidden tab's room
  EXPECT_EQ(pager->GetAdvPages(2)->TabLeft(), 116);
  // The visible part is clipped to the strip; a tab wholly outside it has none.
  pager->GetAdvPages(0)->SetTabLeft(40);
  // Put at 40, the tab reaches 40 + 48 = 88; what lies left of the strip's start at 64 is cut
  // away. At 600 it begins beyond the strip's right edge, 596, and nothing of it is left.
  EXPECT_EQ(pager->GetTabVisibleRect(0), TRect(64, 31, 88, 57));
  pager->GetAdvPages(0)->SetTabLeft(600);
  EXPECT_EQ(pager->GetTabVisibleRect(0), TRect(-1, -1, -1, -1));
  EXPECT_EQ(pager->GetTabScrollerRect(), TRect(-1, -1, -1, -1));  // the painted arrows never show
}

// A step run from a timer, so that it reaches into the window menu's own loop.
std::function<void()> gMenuStep;
// Kills its timer first, so the step runs once. It does not close the menu: the step has to choose
// a command itself, or the menu's loop would go on.
void RunMenuStep(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (gMenuStep) gMenuStep();
}

TEST_F(PagerTest, TheCaptionOpensTheFormsWindowMenuOnTheRightButtonAndMovesTheFormWithCanMove) {
  AddPage("A");
  pager->SetActivePageIndex(0);
  Pump();
  HWND w = form->Handle();
  const TPoint onCaption(300, 10);
  ASSERT_LT(onCaption.y, pager->GetCaption()->GetHeight());
  // The right button opens the form's window menu; the command chosen there reaches the form.
  bool shown = false;
  // Asks for the screen rectangle of the item at position 2 and clicks its middle. The rectangle
  // can be had only while the menu is up, so this runs from the timer; the result is kept and
  // checked after the menu has closed.
  gMenuStep = [&] {
    RECT r;
    shown = GetMenuItemRect(nullptr, GetSystemMenu(w, FALSE), 2, &r);  // "Развернуть"
    const POINT p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    winsys::MouseMove(p);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
  };
  SetTimer(nullptr, 0, 10, &RunMenuStep);
  ClickAt(onCaption.x, onCaption.y, winsys::MouseButton::Right);
  gMenuStep = nullptr;
  EXPECT_TRUE(shown);
  // The chosen command maximises the form, which shows that it reached the form's window and not
  // just the menu. The form is restored afterwards, because the drags below compare its position.
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  ShowWindow(w, SW_RESTORE);
  Pump();

  // A left-button drag on the caption moves the form only with CanMove.
  auto drag = [&](int dx, int dy) {
    const TPoint at = pager->ClientToScreen(onCaption);
    winsys::MouseMove(at);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, at);
    Pump();
    winsys::MouseMove(POINT(at.x + dx, at.y + dy));
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(at.x + dx, at.y + dy));
    Pump();
  };
  const int left = form->Left(), top = form->Top();
  drag(30, 20);
  EXPECT_EQ(form->Left(), left);
  EXPECT_EQ(form->Top(), top);
  pager->SetCanMove(true);
  drag(30, 20);
  EXPECT_EQ(form->Left(), left + 30);
  EXPECT_EQ(form->Top(), top + 20);
  // A hidden caption leaves the strip where it was: nothing to drag there.
  pager->GetCaption()->SetVisible(false);
  drag(-30, -20);
  EXPECT_EQ(form->Left(), left + 30);
}

TEST_F(PagerTest, EveryButtonSelectsAnEnabledTabWhileTheActiveOrADisabledTabIsOnlyPressed) {
  AddPage("A");
  AddPage("B");
  TAdvPage* c = AddPage("C");
  c->SetTabEnabled(false);
  pager->SetActivePageIndex(0);
  Pump();
  ClickAt(TabCentre(1).x, TabCentre(1).y, winsys::MouseButton::Right);
  EXPECT_EQ(pager->GetActivePageIndex(), 1);
  EXPECT_EQ(pager->GetAdvPages(1)->GlowPhase(), 1);  // the selection fade

  // Tab 1 is the active one and tab 2 is disabled. Either is marked as pressed while the button is
  // down and cleared on release, with page 1 active throughout.
  for (int tab : {1, 2}) {
    SCOPED_TRACE(tab);
    const TPoint p = TabCentre(tab);
    MoveTo(p.x, p.y);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, pager->ClientToScreen(p));
    Pump();
    EXPECT_EQ(pager->DownTabIndex(), tab);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, pager->ClientToScreen(p));
    Pump();
    EXPECT_EQ(pager->DownTabIndex(), -1);
    EXPECT_EQ(pager->GetActivePageIndex(), 1);
  }
}

TEST_F(PagerTest, HoverFadesTabsInAndOutAndADisabledTabNeverBecomesHot) {
  AddPage("A");
  AddPage("B");
  TAdvPage* c = AddPage("C");
  c->SetTabEnabled(false);
  pager->SetActivePageIndex(0);
  Pump();
  MoveTo(TabCentre(1).x, TabCentre(1).y);
  EXPECT_EQ(pager->HotTabIndex(), 1);
  TAdvPage* b = pager->GetAdvPages(1);
  EXPECT_TRUE(b->GlowRunning());
  EXPECT_EQ(b->GlowStep(), 20);
  // Phase 0 is the hover fade, 1 the selection fade, and 2 is what remains once a fade-out has
  // finished. The sign of the step tells fading in from fading out.
  EXPECT_EQ(b->GlowPhase(), 0);
  // With the mouse on the tab the fade-in holds at 120 and keeps watching.
  winsys::AdvanceClock(10 * 30);
  Pump();
  EXPECT_EQ(b->HoverAmount(), 120);
  EXPECT_TRUE(b->GlowRunning());
  EXPECT_EQ(pager->HotTabIndex(), 1);

  MoveTo(TabCentre(2).x, TabCentre(2).y);  // the disabled tab: B fades out, nothing becomes hot
  EXPECT_EQ(pager->HotTabIndex(), -1);
  EXPECT_EQ(b->GlowStep(), -20);
  // From 120 in steps of 20 the amount needs seven ticks to fall below zero, so ten periods are
  // enough for the fade to end and its timer to stop.
  winsys::AdvanceClock(10 * 30);
  Pump();
  EXPECT_FALSE(b->GlowRunning());
  EXPECT_EQ(b->GlowPhase(), 2);
  EXPECT_FALSE(c->GlowRunning());
}

TEST_F(PagerTest, AFadeInThatEndsWithTheMouseAwayTurnsIntoAFadeOut) {
  AddPage("A");
  TAdvPage* b = AddPage("B");
  pager->SetActivePageIndex(0);
  winsys::MouseMove(form->ClientToScreen(TPoint(300, 200)));  // below the tabs
  Pump();
  // Set by hand because the mouse is below the tabs and never entered this one. The ticks are also
  // called directly, so the amounts do not depend on the clock.
  pager->SetHotTabIndex(1);
  b->StartGlow(20, 0);
  for (int tick = 0; tick < 5; ++tick) b->TimerProc(nullptr);
  EXPECT_EQ(b->HoverAmount(), 100);
  // Only a tick that passes 100 looks at where the mouse is: the fifth leaves 100, the sixth gives
  // 120, turns the step round and clears the hot tab.
  b->TimerProc(nullptr);  // past 100 with the mouse elsewhere
  EXPECT_EQ(b->HoverAmount(), 120);
  EXPECT_EQ(b->GlowStep(), -20);
  EXPECT_EQ(b->GlowPhase(), 0);
  EXPECT_EQ(pager->HotTabIndex(), -1);
  // 120 less seven steps of 20 is -20. The fade stops only once it is below zero, so the tick that
  // reaches 0 does not end it.
  for (int tick = 0; tick < 7; ++tick) b->TimerProc(nullptr);
  EXPECT_EQ(b->HoverAmount(), -20);
  EXPECT_FALSE(b->GlowRunning());
  EXPECT_EQ(b->GlowPhase(), 2);

  b->StartGlow(20, 1);  // the selection fade ends without a repaint and resets its amount
  for (int tick = 0; tick < 5; ++tick) b->TimerProc(nullptr);
  EXPECT_EQ(b->SelectionAmount(), 100);
  b->TimerProc(nullptr);
  EXPECT_EQ(b->SelectionAmount(), 0);
  EXPECT_FALSE(b->GlowRunning());
}

TEST_F(PagerTest, ShowTabHintDecidesWhetherTheTabHintShows) {
  AddPage("A")->SetTabHint("first");
  AddPage("B")->SetTabHint("second");
  MoveTo(TabCentre(1).x, TabCentre(1).y);
  THintInfo info;
  // Filled in beforehand so that the switched-off case is seen to clear the text, not just to
  // leave it empty. The mouse already stands on the second tab, whose hint is expected once hints
  // are on.
  info.HintStr = "own";
  pager->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintStr, "");
  pager->SetShowTabHint(true);
  pager->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintStr, "second");
}

TEST_F(PagerTest, CollapsingKeepsCaptionAndTabsAndExpandingRestoresTheHeight) {
  AddPage("A");
  pager->SetHeight(150);
  // What is left is the caption's 27 pixels and the tabs' 26, together 53. If the second call
  // remembered the height again, it would store 53 and Expand could not bring back 150.
  pager->Collaps();
  EXPECT_FALSE(pager->GetExpanded());
  EXPECT_EQ(pager->Height(), 53);
  pager->Collaps();  // keeps the first remembered height
  pager->Expand();
  EXPECT_EQ(pager->Height(), 150);
  EXPECT_TRUE(pager->GetExpanded());
}

TEST_F(PagerTest, TheStylerIsTheAssignedOneElseTheInternalOneAndToolBarsOnPagesFollowIt) {
  TAdvPage* a = AddPage("A");
  pager->SetActivePage(a);
  auto* bar = new TAdvToolBar(form);
  bar->SetParent(a);
  // With this on, the toolbar takes its styler from the pager that holds its page, so each change
  // of the pager's styler below has to reach it. Turned off at the end, it returns to its own
  // internal styler.
  bar->SetParentStyler(true);
  EXPECT_EQ(bar->CurrentToolBarStyler(), pager->CurrentStyler());
  auto* styler = new TCustomAdvToolBarStyler(form);
  pager->SetToolBarStyler(styler);
  EXPECT_EQ(pager->CurrentStyler(), styler);
  EXPECT_GE(styler->RegisteredControls()->IndexOf(pager), 0);
  EXPECT_EQ(bar->CurrentToolBarStyler(), styler);
  pager->SetToolBarStyler(nullptr);
  EXPECT_EQ(pager->CurrentStyler(), pager->InternalStyler());
  // Registration goes with the assignment: a styler that is no longer used must not keep the pager
  // in its list.
  EXPECT_EQ(styler->RegisteredControls()->IndexOf(pager), -1);
  EXPECT_EQ(bar->CurrentToolBarStyler(), pager->InternalStyler());
  pager->SetToolBarStyler(styler);
  delete styler;  // the pager and its toolbars go back to the internal styler
  EXPECT_EQ(pager->GetToolBarStyler(), nullptr);
  EXPECT_EQ(pager->CurrentStyler(), pager->InternalStyler());
  bar->SetParentStyler(false);
  EXPECT_EQ(bar->CurrentToolBarStyler(), bar->InternalToolBarStyler());
}

TEST_F(PagerTest, FreedImageListsAndMenusAreDropped) {
  auto* images = new TCustomImageList(form);
  // The same list serves both properties, so the one deletion must clear them both.
  pager->SetImages(images);
  pager->SetDisabledImages(images);
  delete images;
  EXPECT_EQ(pager->GetImages(), nullptr);
  EXPECT_EQ(pager->GetDisabledImages(), nullptr);
}

TEST_F(PagerTest, TabSettingsScrollerAndGroupItemsFollowTheirCopyAndRangeRules) {
  TATBTabSettings s, t;
  int changes = 0;
  t.OnChange = [&](TObject*) { ++changes; };
  s.SetLeftMargin(7);
  s.SetSpacing(9);
  s.SetEndMargin(5);
  t.Assign(&s);
  EXPECT_EQ(t.GetLeftMargin(), 7);
  EXPECT_EQ(t.GetEndMargin(), 5);
  EXPECT_EQ(t.GetSpacing(), 4);  // never copied
  // One notice each for the left and end margins. Spacing is neither taken over nor reported,
  // although the source has 9.
  EXPECT_EQ(changes, 2);
  t.SetHeight(26);  // unchanged: no notification
  EXPECT_EQ(changes, 2);

  TATBTabScroller sc;
  sc.SetMax(3);
  sc.SetMin(5);  // above Max: ignored
  EXPECT_EQ(sc.Min(), 0);
  sc.SetMax(-1);  // below Min: ignored
  EXPECT_EQ(sc.Max(), 3);
  // The position stands above Max, which is 3, so there is nothing further forward but there is a
  // way back.
  sc.SetPosition(7);  // no bound check
  EXPECT_FALSE(sc.CanGoForward());
  EXPECT_TRUE(sc.CanGoBack());

  TTabGroups groups(pager);
  EXPECT_EQ(groups.GetOwner(), pager);
  int notified = 0;
  groups.OnChange = [&](TObject*) { ++notified; };
  TTabGroupItem* g = groups.Add();
  EXPECT_EQ(notified, 0);  // adding repaints nothing
  // Setting the same caption twice notifies once. With the alignment, the default look, both tab
  // indexes and the group's colour, that makes the 6 notices counted below out of seven calls.
  g->SetCaption("Group");
  g->SetCaption("Group");
  g->SetCaptionAlignment(taCenter);
  g->SetDefaultAppearance(false);
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(2);
  g->GetGroupAppearance()->SetColor(clRed);
  EXPECT_EQ(notified, 6);
  TTabGroupItem* h = groups.Add();
  // Only the caption and the two tab indexes are seen to arrive; the alignment and the default
  // look keep the values of a new item.
  h->Assign(g);
  EXPECT_EQ(h->GetCaption(), "Group");
  EXPECT_EQ(h->GetTabIndexStart(), 1);
  EXPECT_EQ(h->GetTabIndexEnd(), 2);
  EXPECT_EQ(h->GetCaptionAlignment(), taLeftJustify);  // not copied
  EXPECT_TRUE(h->GetDefaultAppearance());
}

TEST_F(PagerTest, TabGroupsGroupTheirTabsAndSpanTheirVisibleTabsUpToTheCaptionTop) {
  for (const char* c : {"A", "B", "C", "D"}) AddPage(c, 40);  // tabs 48 wide from 64, 52 apart
  TTabGroups* groups = pager->GetTabGroups();
  auto group = [&](int start, int end) {
    TTabGroupItem* g = groups->Add();
    g->SetTabIndexStart(start);
    g->SetTabIndexEnd(end);
    return g;
  };
  group(1, 2);  // 0
  group(2, 3);  // 1: overlaps, tab 2 stays with group 0
  group(2, 1);  // 2: reversed
  group(3, 4);  // 3: ends past the pages
  struct Tab {
    int Index, Group;
  };
  // Where ranges overlap, the earlier group keeps the tab, so 2 belongs to group 0 and only 3 is
  // left for group 1. Group 3 also names tab 3 but reaches past the last page, and indexes outside
  // the pages belong to no group.
  for (const Tab& t : {Tab{0, -1}, Tab{1, 0}, Tab{2, 0}, Tab{3, 1}, Tab{4, -1}, Tab{-1, -1}}) {
    SCOPED_TRACE(t.Index);
    EXPECT_EQ(pager->GroupOfTab(t.Index), t.Group);
  }
  struct Rect {
    int Group;
    TRect R;
  };
  // Lays out the tabs so that the rectangles read next come from current positions.
  pager->InitializeTabsSize();
  // Group 0 runs from tab 1 at 116 to the end of tab 2 at 168 + 48 = 216, widened by 2 on each
  // side, from the top of the caption down to the tabs' bottom. Group 1 still spans its whole
  // range from tab 2 on, although that tab is counted to group 0.
  for (const Rect& r : {Rect{0, TRect(116 - 2, 0, 216 + 2, 57)}, Rect{1, TRect(168 - 2, 0, 268 + 2, 57)},
                        Rect{2, TRect(-1, -1, -1, -1)}, Rect{3, TRect(-1, -1, -1, -1)}}) {
    SCOPED_TRACE(r.Group);
    bool start = true, end = true;
    EXPECT_EQ(pager->GetTabGroupRect(r.Group, start, end), r.R);
  }
  pager->GetAdvPages(2)->SetTabVisible(false);  // a hidden tab is left out of its group
  bool start = true, end = true;
  // Without tab 2 the group shrinks to tab 1 alone: 116 - 2 = 114 to 116 + 48 + 2 = 166.
  EXPECT_EQ(pager->GetTabGroupRect(0, start, end), TRect(114, 0, 166, 57));
  EXPECT_FALSE(pager->IsTabGroupVisible(0));  // no active page
  // Group 0 shows once page 1, one of its tabs, is active. Group 1 does not hold the active page
  // and stays hidden, as does group 3, which ends past the pages; index 9 names no group and must
  // be answered without an error.
  pager->SetActivePageIndex(1);
  EXPECT_TRUE(pager->IsTabGroupVisible(0));
  EXPECT_FALSE(pager->IsTabGroupVisible(1));
  EXPECT_FALSE(pager->IsTabGroupVisible(3));
  EXPECT_FALSE(pager->IsTabGroupVisible(9));
  // A grouped tab takes the group's margins, and its page says so.
  EXPECT_TRUE(pager->GetAdvPages(1)->IsGroupTab());
  EXPECT_FALSE(pager->GetAdvPages(0)->IsGroupTab());
  // While the default look is on, a grouped tab uses the styler's common group appearance; turned
  // off, it uses the group's own. A tab in no group keeps the styler's ordinary tab appearance
  // either way.
  EXPECT_EQ(pager->TabAppearanceOf(1), pager->CurrentStyler()->GetGroupAppearance()->GetTabAppearance());
  groups->GetItem(0)->SetDefaultAppearance(false);
  EXPECT_EQ(pager->TabAppearanceOf(1), groups->GetItem(0)->GetGroupAppearance()->GetTabAppearance());
  EXPECT_EQ(pager->TabAppearanceOf(0), pager->CurrentStyler()->GetTabAppearance());
}

TEST_F(PagerTest, ToolBarsOnTheActiveGroupedPageTakeTheGroupLookAndThePagersOptionPicture) {
  TAdvPage* a = AddPage("A");
  TAdvPage* b = AddPage("B");
  TTabGroupItem* g = pager->GetTabGroups()->Add();
  // Equal start and end make a group of one tab, here page B alone.
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(1);
  pager->SetActivePage(a);
  EXPECT_EQ(b->HostGroupAppearance(), nullptr);  // not active
  pager->SetActivePage(b);
  EXPECT_EQ(a->HostGroupAppearance(), nullptr);  // in no group
  EXPECT_EQ(b->HostGroupAppearance(), pager->CurrentStyler()->GetGroupAppearance());
  g->SetDefaultAppearance(false);
  EXPECT_EQ(b->HostGroupAppearance(), g->GetGroupAppearance());
  EXPECT_EQ(b->HostOptionPicture(true), pager->GetOptionPicture());
  // Asked for the disabled picture, the page falls back to the normal one instead of handing out
  // an empty picture.
  EXPECT_EQ(b->HostOptionPicture(false), pager->GetOptionPicture());  // the disabled one is empty
}

}  // namespace

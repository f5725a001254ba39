// A pager page: its toolbar list and places, fitting the toolbars to its width by size steps and
// compact mode (with fake toolbars whose steps are scripted), scrolling, its parent rules and paint.
#include "PagerFixture.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"

using namespace advtoolbar;
using advglowbutton::bsGlyph;
using advglowbutton::bsLabel;
using advglowbutton::bsLarge;
using advglowbutton::TButtonSizeState;

namespace {

// A toolbar whose size steps are a script: each step saves Gain pixels and leads from From to To.
// Every applied step is written to the shared log as "<name><+|->".
class TFakeBar : public TAdvToolBar {
 public:
  struct Step {
    int Gain;
    TButtonSizeState From, To;
  };
  TFakeBar(TComponent* Owner, std::string Name, std::vector<Step> Steps, std::vector<std::string>* Log)
      : TAdvToolBar(Owner), name(std::move(Name)), steps(std::move(Steps)), log(Log) {}
  int SetSmallerVariant(bool, TButtonSizeState& NewState, bool Apply) override {
    if (GetCompact() || level >= static_cast<int>(steps.size())) return 0;
    const Step& s = steps[level];
    NewState = s.To;
    if (Apply) {
      ++level;
      SetWidth(Width() - s.Gain);
      log->push_back(name + "-");
    }
    return s.Gain;
  }
  int SetLargerVariant(bool, TButtonSizeState& NewState, bool Apply) override {
    if (GetCompact() || level == 0) return 0;
    const Step& s = steps[level - 1];
    NewState = s.From;
    if (Apply) {
      --level;
      SetWidth(Width() + s.Gain);
      log->push_back(name + "+");
    }
    return s.Gain;
  }
  std::string name;
  std::vector<Step> steps;
  std::vector<std::string>* log;
  int level = 0;
};

class AdvPageTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    form = NewForm(1000, 300);
    form->Show();
    page = new TAdvPage(form);
    page->SetParent(form);
    page->SetBounds(0, 0, 1000, 100);
  }
  TFakeBar* Fake(const std::string& name, int width, std::vector<TFakeBar::Step> steps) {
    auto* b = new TFakeBar(page, name, std::move(steps), &log);
    b->SetParent(page);
    b->SetAutoSizeEx(false);
    b->SetShowRightHandle(false);
    b->SetWidth(width);
    b->SetToolBarLoaded(true);
    return b;
  }
  void Width(int w) {
    page->SetWidth(w);
    Pump();
  }
  std::vector<int> Lefts() const {
    std::vector<int> v;
    for (int i = 0; i < page->GetAdvToolBarCount(); ++i) v.push_back(page->GetAdvToolBars(i)->Left());
    return v;
  }
  TForm* form = nullptr;
  TAdvPage* page = nullptr;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(AdvPageTest, PlacesItsToolbarsSideBySideInListOrder) {
  page->SetBounds(0, 0, 400, 90);
  TAdvToolBar* a = page->CreateAdvToolBar();
  TAdvToolBar* b = page->CreateAdvToolBar();
  EXPECT_EQ(a->Width(), 120);
  EXPECT_EQ(a->GetToolBarCaption(), "Untitled");
  EXPECT_EQ(a->GetCaptionPosition(), cpBottom);
  EXPECT_EQ(a->GetCaptionAlignment(), taCenter);
  EXPECT_TRUE(a->GetParentStyler());
  EXPECT_TRUE(a->ToolBarLoaded());
  b->SetWidth(150);
  page->UpdateAdvToolBarsPosition();
  EXPECT_EQ(Lefts(), (std::vector<int>{3, 126}));
  EXPECT_EQ(a->Top(), 3);
  EXPECT_EQ(b->Height(), 90 - 6);

  EXPECT_EQ(page->AddAdvToolBar(a), -1) << "listed once";
  page->MoveAdvToolBar(1, 0);
  EXPECT_EQ(page->GetAdvToolBars(0), b);
  EXPECT_EQ(Lefts(), (std::vector<int>{3, 156}));
  page->MoveAdvToolBar(0, 5);
  EXPECT_EQ(page->GetAdvToolBars(0), b) << "an index outside the list moves nothing";
  EXPECT_EQ(page->GetAdvToolBars(2), nullptr);
  EXPECT_EQ(a->GetToolBarIndex(), 1);
  a->SetToolBarIndex(-7);  // clamped to the first place
  EXPECT_EQ(page->GetAdvToolBars(0), a);

  // Hidden toolbars keep their place in the list but take none on the page.
  a->SetVisible(false);
  EXPECT_EQ(b->Left(), 3);
  EXPECT_EQ(page->VisibleToolBarCount(), 1);
  EXPECT_EQ(page->GetFirstToolBar(true), b);
  EXPECT_EQ(page->GetFirstToolBar(false), a);
  EXPECT_EQ(page->RealIndexToVisIndex(0), -1);
  EXPECT_EQ(page->RealIndexToVisIndex(1), 0);
  EXPECT_EQ(page->VisIndexToRealIndex(0), 1);
  EXPECT_EQ(page->VisIndexToRealIndex(1), -1);

  page->SetAutoPosition(false);
  b->SetLeft(50);
  page->UpdateAdvToolBarsPosition();
  EXPECT_EQ(b->Left(), 50) << "AutoPosition off leaves the toolbars where they are";

  page->RemoveAdvToolBar(b);
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(page->GetAdvToolBarCount(), 1);
  delete b;
  delete a;
  EXPECT_EQ(page->GetAdvToolBarCount(), 0) << "a freed toolbar leaves the list";
}

// A toolbar on a page is no taller than the page (its bottom caption stays in sight, also when the
// page shrinks under toolbars placed by hand), and its small glow buttons stack only as deep as
// fits above that caption.
TEST_F(AdvPageTest, AToolbarIsNoTallerThanItsPageAndItsCaptionStaysInSight) {
  page->SetBounds(0, 0, 400, 78);
  TAdvToolBar* bar = page->CreateAdvToolBar();
  for (const char* c : {"Connect", "Read", "Write"}) DropGlow(bar, 60, 22, bsLabel, c);
  bar->SetBounds(3, 3, 190, 80);
  EXPECT_EQ(bar->Height(), 78 - 6);
  const int captionTop = bar->Height() - bar->GetCaptionHeight();
  for (int i = 0; i < bar->ControlCount(); ++i) {
    TControl* c = bar->Controls(i);
    EXPECT_LE(c->Top() + c->Height(), captionTop) << c->GetText() << " above the caption";
  }
  EXPECT_EQ(bar->Controls(2)->Left(), bar->Controls(0)->Left() + 60) << "the third starts a column";
  page->SetBounds(0, 0, 400, 120);
  EXPECT_EQ(bar->Height(), 120 - 6);
  EXPECT_EQ(bar->Controls(2)->Left(), bar->Controls(0)->Left()) << "with room, three to a column";

  page->SetAutoPosition(false);
  page->SetBounds(0, 0, 400, 60);
  EXPECT_EQ(bar->Top() + bar->Height(), 60 - 3) << "placed by hand, it shrinks with the page";
}

// An auto-sized toolbar on a page is held to the page's height as well: its columns stack no deeper
// than fits above its bottom caption (the third small button used to sit over the caption).
TEST_F(AdvPageTest, AnAutoSizedToolbarStacksOnlyAboveItsCaption) {
  // The default page height leaves 60 px above the caption: the third button starts a column.
  const struct {
    int pageHeight;
    bool threeToAColumn;
  } cases[] = {{82, false}, {120, true}};
  for (const auto [pageHeight, threeToAColumn] : cases) {
    SCOPED_TRACE(pageHeight);
    page->SetBounds(0, 0, 400, pageHeight);
    TAdvToolBar* bar = page->CreateAdvToolBar();
    bar->SetAutoSizeEx(true);
    ASSERT_TRUE(bar->GetAutoSize());
    for (const char* c : {"Connect", "Read", "Write"}) DropGlow(bar, 60, 22, bsLabel, c);
    EXPECT_LE(bar->Top() + bar->Height(), pageHeight - 3) << "no taller than the page";
    const int captionTop = bar->Height() - bar->GetCaptionHeight();
    for (int i = 0; i < bar->ControlCount(); ++i) {
      TControl* c = bar->Controls(i);
      EXPECT_LE(c->Top() + c->Height(), captionTop) << c->GetText() << " above the caption";
    }
    EXPECT_EQ(bar->Controls(2)->Left() == bar->Controls(0)->Left(), threeToAColumn);
    delete bar;
  }
}

// Shrinking steps the smallest saving first among steps to the same state, and a step to labels
// before any step to glyphs; the right end is scanned first, so on equal terms the rightmost wins.
TEST_F(AdvPageTest, ShrinkingTakesTheSmallestLabelStepsFirst) {
  const int exact = 3 + 200 + 3 + 200 + 3 + 200 + 2;
  Width(exact);  // the toolbars fit exactly: free width 0
  Fake("A", 200, {{30, bsLarge, bsLabel}, {10, bsLabel, bsGlyph}});
  Fake("B", 200, {{20, bsLarge, bsLabel}, {15, bsLabel, bsGlyph}});
  Fake("C", 200, {{20, bsLarge, bsLabel}});
  ASSERT_EQ(page->FreeWidth(), 0);
  log.clear();
  Width(exact - 1);
  EXPECT_EQ(log, (std::vector<std::string>{"C-"})) << "one pixel short: one step, the rightmost of the smallest";
  log.clear();
  Width(page->Width() - 60);  // 40 short
  EXPECT_EQ(log, (std::vector<std::string>{"B-", "A-"})) << "labels before glyphs: B's 20, then A's 30";
  EXPECT_GT(page->FreeWidth(), 0);
  log.clear();
  Width(page->Width() - 20);
  EXPECT_EQ(log, (std::vector<std::string>{"A-", "B-"})) << "then the glyph steps, the smallest first";
}

// Growing takes back the largest gain that fits, and only one that is smaller than the free width.
TEST_F(AdvPageTest, GrowingTakesTheLargestGainThatFits) {
  TFakeBar* a = Fake("A", 200, {{30, bsLarge, bsLabel}});
  TFakeBar* b = Fake("B", 200, {{20, bsLarge, bsLabel}});
  Width(3 + 200 + 3 + 200 + 2 - 45);
  EXPECT_EQ(log, (std::vector<std::string>{"B-", "A-"}));
  log.clear();
  Width(page->Width() + 30);  // free width 5 + 30 = 35: A's 30 fits, then 5 left is too little for B
  EXPECT_EQ(log, (std::vector<std::string>{"A+"}));
  log.clear();
  Width(page->Width() + 15);  // 20 free: B's step of 20 is not below it
  EXPECT_TRUE(log.empty());
  Width(page->Width() + 1);
  EXPECT_EQ(log, (std::vector<std::string>{"B+"}));
  EXPECT_EQ(a->level + b->level, 0);
}

// A page far too narrow for its toolbars: steps, then compact toolbars from the right, then the
// page scrolls; fitting ends by itself (no step left, nothing freed), however narrow the page.
TEST_F(AdvPageTest, AVeryNarrowPageCompactsEverythingThenScrolls) {
  TFakeBar* a = Fake("A", 150, {{20, bsLarge, bsLabel}});
  TFakeBar* b = Fake("B", 150, {{20, bsLarge, bsLabel}});
  TFakeBar* c = Fake("C", 150, {{20, bsLarge, bsLabel}});
  Width(120);
  EXPECT_EQ(log, (std::vector<std::string>{"C-", "B-", "A-"}));
  EXPECT_TRUE(a->GetCompact() && b->GetCompact() && c->GetCompact());
  EXPECT_TRUE(c->CloneAtSmallest()) << "shrinking marks the toolbars it compacts";
  EXPECT_TRUE(page->ALLATBSmallestVariant());
  ASSERT_NE(page->ScrollRightButton(), nullptr);
  EXPECT_TRUE(page->ScrollRightButton()->GetVisible());
  EXPECT_EQ(page->ScrollRightButton()->Width(), 12);
  EXPECT_EQ(page->ScrollRightButton()->Left(), 120 - 12) << "at the right end";
  EXPECT_TRUE(page->ScrollLeftButton() == nullptr || !page->ScrollLeftButton()->GetVisible());

  // Two compact toolbars of 45 fit in 120 (3 + 45 + 3 + 45 < 120, a third would reach past it).
  EXPECT_EQ(page->ScrollPageATBVisibleCount(0, true), 2);
  EXPECT_EQ(page->Scroller()->Max(), 1);
  page->ScrollRightButton()->Click();
  // The view would start at C, but starting at B shows more; the passes stop where the last
  // toolbar's right edge reaches Width - 3 (before B's left edge reaches the margin).
  EXPECT_EQ(page->LeftToolBarIndex(), 1);
  EXPECT_EQ(c->Left() + c->Width(), 120 - 3);
  EXPECT_EQ(b->Left(), 120 - 3 - 45 - 3 - 45);
  EXPECT_TRUE(page->ScrollLeftButton() && page->ScrollLeftButton()->GetVisible());
  EXPECT_FALSE(page->ScrollRightButton()->GetVisible());
  page->ScrollLeftButton()->Click();
  EXPECT_EQ(page->LeftToolBarIndex(), 0);
  EXPECT_EQ(a->Left(), 3);

  // Bringing a toolbar into view scrolls only while the scroller says it shows.
  page->ScrollInView(2);
  EXPECT_EQ(page->LeftToolBarIndex(), 0);
  page->Scroller()->SetVisible(true);
  page->ScrollInView(2);
  EXPECT_EQ(page->LeftToolBarIndex(), 1);
  page->ScrollInView(0);
  EXPECT_EQ(page->LeftToolBarIndex(), 0);

  // A page of 10 pixels: nothing left to step or compact, fitting stops.
  Width(10);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_TRUE(page->ScrollRightButton()->GetVisible());
}

// Toolbars that cannot step (not yet loaded) or whose step saves nothing end the fitting at once.
TEST_F(AdvPageTest, FittingStopsWhenAPassFreesNothing) {
  TFakeBar* a = Fake("A", 300, {{0, bsLarge, bsLabel}});
  TFakeBar* b = Fake("B", 300, {});
  b->SetToolBarLoaded(false);
  a->SetCompactMode(false);
  Width(200);
  EXPECT_TRUE(log.empty()) << "a step that saves nothing is never chosen";
  EXPECT_TRUE(a->GetCompact()) << "the only loaded toolbar compacts";
  EXPECT_FALSE(b->GetCompact());
  page->UpdateAllToolBars();
  page->DecreaseToolBarSize();
  EXPECT_FALSE(b->GetCompact());
}

TEST_F(AdvPageTest, WideningBringsTheLeftmostCompactToolbarBackFirst) {
  TFakeBar* a = Fake("A", 150, {});
  TFakeBar* b = Fake("B", 150, {});
  Width(3 + 48 + 48 + 2 + 10);
  ASSERT_TRUE(a->GetCompact() && b->GetCompact());
  const int need = a->GetInCompactWidth() - a->GetCompactWidth() + 4;
  ASSERT_GT(need, 4);
  Width(page->Width() + (need - 1 - page->FreeWidth()));
  EXPECT_TRUE(a->GetCompact()) << "one pixel short of the toolbar's width + 4";
  Width(page->Width() + 1);
  EXPECT_FALSE(a->GetCompact()) << "the leftmost first";
  EXPECT_TRUE(b->GetCompact());
}

TEST_F(AdvPageTest, ParentRules) {
  auto* dock = new TAdvDockPanel(form);
  dock->SetParent(form);
  EXPECT_THROW(page->SetParent(dock), Exception);
  auto* bar = NewToolBar(form);
  try {
    page->SetParent(bar);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid Parent");
  }
  EXPECT_EQ(page->Parent(), form);

  auto* pager = new TAdvToolBarPager(form);
  pager->SetParent(form);
  auto* p0 = new TAdvPage(form);
  auto* p1 = new TAdvPage(form);
  auto* p2 = new TAdvPage(form);
  for (TAdvPage* p : {p0, p1, p2}) p->SetAdvToolBarPager(pager);
  // A page dropped onto another page of its pager takes that page's place.
  p2->SetParent(p0);
  EXPECT_EQ(p2->Parent(), pager);
  EXPECT_EQ(p2->GetPageIndex(), 0);
  EXPECT_EQ(p0->GetPageIndex(), 1);
  p1->SetPageIndex(7);
  EXPECT_EQ(p1->GetPageIndex(), 2);
  // A page of another pager moves to it.
  auto* other = new TAdvToolBarPager(form);
  other->SetParent(form);
  p1->SetParent(other);
  EXPECT_EQ(p1->GetAdvToolBarPager(), other);
  EXPECT_EQ(pager->GetAdvToolBarPageCount(), 2);
}

// The page paints its styler's page look; the active page of a tab group the group's look.
TEST_F(AdvPageTest, PaintsThePagerStylersPageLook) {
  auto* pager = new TTestPager(form);
  pager->SetParent(form);
  pager->SetBounds(0, 0, 600, 160);
  auto* styler = new TCustomAdvToolBarStyler(form);
  TVistaBackground* look = styler->GetPageAppearance();
  look->SetColor(TColor(0x20C020));
  look->SetColorTo(TColor(0x20C020));
  look->SetColorMirror(TColor(0x20C020));
  look->SetColorMirrorTo(TColor(0x20C020));
  pager->SetToolBarStyler(styler);
  auto* p = new TAdvPage(form);
  p->SetAdvToolBarPager(pager);
  pager->SetActivePageIndex(0);
  Pump();
  EXPECT_EQ(p->GetColor(), TColor(0x20C020));
  EXPECT_EQ(Pixel(p, p->Width() / 2, p->Height() / 2), RGB(0x20, 0xC0, 0x20));
}

// A toolbar on a pager page fits its width: glow buttons step between their size variants two or
// three at a time, and the toolbar collapses into a compact button whose window holds its controls.
#include "ToolBarFixture.h"
#include "platform/rtl/CodePage.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"
#include "widgets/toolbar/toolbar/CompactWindow.h"

using namespace advtoolbar;
using advglowbutton::bsGlyph;
using advglowbutton::bsLabel;
using advglowbutton::bsLarge;
using advglowbutton::TButtonSizeState;

namespace {

class VariantsTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    form = NewForm(900, 300);
    form->Show();
    page = NewHost(form, TToolBarHostKind::Page, TRect(0, 0, 880, 100));
    bar = NewToolBar(page, 0, 0);
    bar->SetToolBarLoaded(true);
  }
  TAdvGlowButton* Glow(const AnsiString& caption, TButtonSizeState state = bsLarge) {
    auto* g = new TAdvGlowButton(form);
    g->SetText(caption);
    g->SetAutoSizeEx(true);
    g->SetBounds(1000, 0, 40, 40);
    g->SetParent(bar);
    g->SetButtonSizeState(state);
    return g;
  }
  std::vector<TButtonSizeState> States(std::initializer_list<TAdvGlowButton*> gs) {
    std::vector<TButtonSizeState> v;
    for (auto* g : gs) v.push_back(g->GetButtonSizeState());
    return v;
  }
  TForm* form = nullptr;
  TTestHost* page = nullptr;
  TAdvToolBar* bar = nullptr;
};

}  // namespace

// The width a step saves: a group of large buttons becomes as wide as its widest label variant;
// asking changes nothing, applying changes exactly the group.
TEST_F(VariantsTest, SmallerStepsTakeGroupsOfTwoOrThreeFromTheEnd) {
  TAdvGlowButton* a = Glow("Первая"_a);
  TAdvGlowButton* b = Glow("Вторая кнопка"_a);
  TAdvGlowButton* c = Glow("Три"_a);
  TAdvGlowButton* d = Glow("Четвёртая"_a);
  int sum = 0, widest = 0;
  for (auto* g : {b, c, d}) {
    sum += g->Width();
    widest = std::max(widest, static_cast<int>(g->GetButtonSize(bsLabel).cx));
  }
  TButtonSizeState state = bsGlyph;
  EXPECT_EQ(bar->SmallerVariantDifference(false, state), std::abs(sum - widest));
  EXPECT_EQ(state, bsLabel);
  EXPECT_EQ(States({a, b, c, d}), (std::vector<TButtonSizeState>{bsLarge, bsLarge, bsLarge, bsLarge})) << "only asked";
  EXPECT_EQ(bar->SetSmallerVariant(false, state, true), std::abs(sum - widest));
  EXPECT_EQ(States({a, b, c, d}), (std::vector<TButtonSizeState>{bsLarge, bsLabel, bsLabel, bsLabel}));
  // The single large button left has no large neighbour: the labels go on to glyphs.
  EXPECT_GT(bar->SetSmallerVariant(false, state, true), 0);
  EXPECT_EQ(state, bsGlyph);
  EXPECT_EQ(States({a, b, c, d}), (std::vector<TButtonSizeState>{bsLarge, bsGlyph, bsGlyph, bsGlyph}));
  EXPECT_EQ(bar->SetSmallerVariant(false, state, true), 0) << "a lone large button is never stepped";

  bar->SetLargestVaraint();
  EXPECT_EQ(States({a, b, c, d}), (std::vector<TButtonSizeState>{bsLarge, bsLarge, bsLarge, bsLarge}));
}

// Two eligible buttons at the start form a group of two; a button whose smallest state is bsLabel
// stops there; one without AutoSize is never stepped; off a page nothing steps at all.
TEST_F(VariantsTest, LimitsOfTheSteps) {
  TAdvGlowButton* a = Glow("Один"_a);
  TAdvGlowButton* b = Glow("Два"_a);
  b->SetMinButtonSizeState(bsLabel);
  bar->SetSmallestVaraint();
  EXPECT_EQ(States({a, b}), (std::vector<TButtonSizeState>{bsLabel, bsLabel})) << "B stops at label, A has no partner";

  TAdvGlowButton* fixed = Glow("Без размера"_a, bsLabel);
  fixed->SetAutoSizeEx(false);
  bar->SetSmallestVaraint();
  EXPECT_EQ(fixed->GetButtonSizeState(), bsLabel);

  TButtonSizeState state = bsLarge;
  auto* docked = NewToolBar(form, 0, 150);
  auto* g1 = new TAdvGlowButton(form);
  g1->SetAutoSizeEx(true);
  g1->SetParent(docked);
  auto* g2 = new TAdvGlowButton(form);
  g2->SetAutoSizeEx(true);
  g2->SetParent(docked);
  g1->SetButtonSizeState(bsLarge);
  g2->SetButtonSizeState(bsLarge);
  EXPECT_EQ(docked->SetSmallerVariant(false, state, true), 0) << "not on a page";
  EXPECT_EQ(g1->GetButtonSizeState(), bsLarge);
}

// Compact and back: the controls live in the clone inside the compact window meanwhile and come back
// in their order; the automatic settings return; a forced compact mode holds until released.
TEST_F(VariantsTest, CompactRoundTripKeepsOrderAndSettings) {
  TAdvGlowButton* a = Glow("Один"_a, bsLabel);
  TBlock* block = Drop(bar, 30, 20);
  TAdvGlowButton* b = Glow("Два"_a, bsLabel);
  bar->SetCompactCaption("Правка"_a);
  ASSERT_EQ(bar->GetToolBarControls(0), a);
  ASSERT_EQ(bar->GetToolBarControls(2), b);
  bar->SetCompact(true);
  ASSERT_TRUE(bar->GetCompact());
  EXPECT_TRUE(bar->IsSmallestVariant());
  TAdvCustomToolBar* clone = bar->CompactToolBar();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(a->Parent(), clone);
  EXPECT_EQ(block->Parent(), clone);
  EXPECT_EQ(clone->GetToolBarControls(1), block) << "the clone keeps the order";
  EXPECT_EQ(bar->Width(), 45);
  ASSERT_NE(bar->CompactButton(), nullptr);
  EXPECT_EQ(bar->CompactButton()->GetText(), "Правка"_a);
  EXPECT_FALSE(bar->GetAutoArrangeButtons());
  EXPECT_EQ(bar->CompactWindow()->GetAdvToolBar(), clone);
  EXPECT_EQ(clone->Parent(), bar->CompactWindow());

  // The compact button opens the window below it.
  bar->CompactButton()->Click();
  TCompactWindow* w = bar->CompactWindow();
  ASSERT_TRUE(w->GetVisible());
  EXPECT_EQ(TPoint(w->Left(), w->Top()), page->ClientToScreen(TPoint(bar->Left(), bar->Top() + bar->Height() + 1)));
  EXPECT_EQ(w->Width(), clone->Width() + 2);
  w->Hide();

  bar->SetCompact(false);
  EXPECT_FALSE(bar->GetCompact());
  EXPECT_EQ(bar->CompactWindow(), nullptr);
  EXPECT_EQ(bar->CompactButton(), nullptr);
  EXPECT_EQ(a->Parent(), bar);
  EXPECT_EQ(bar->GetToolBarControlCount(), 3);
  EXPECT_EQ(bar->GetToolBarControls(0), a);
  EXPECT_EQ(bar->GetToolBarControls(1), block);
  EXPECT_EQ(bar->GetToolBarControls(2), b);
  EXPECT_TRUE(bar->GetAutoArrangeButtons());
  EXPECT_TRUE(bar->GetAutoPositionControls());
  EXPECT_LT(block->Left(), b->Left()) << "laid out again";

  bar->SetCompactMode(true);
  EXPECT_FALSE(bar->CanUnCompact());
  bar->SetCompact(false);
  EXPECT_TRUE(bar->GetCompact()) << "held by the forced mode";
  bar->SetCompactMode(false);
  EXPECT_FALSE(bar->GetCompact());

  auto* notLoaded = NewToolBar(page, 300, 0);
  notLoaded->SetCompact(true);
  EXPECT_FALSE(notLoaded->GetCompact()) << "only once loaded";
}

// A compact toolbar that goes takes its controls along once; the compact window near the right edge
// of the work area ends at it.
TEST_F(VariantsTest, CompactWindowPlacementAndFreeing) {
  page->SetBounds(0, 0, 880, 100);
  form->SetLeft(390);  // the compact button near the right edge, the window wider than the room
  Glow("Один"_a, bsLabel);
  Glow("Два"_a, bsLabel);
  Glow("Три"_a, bsLabel);
  bar->SetLeft(860);
  bar->SetCompact(true);
  bar->CompactButton()->Click();
  TCompactWindow* w = bar->CompactWindow();
  ASSERT_TRUE(w->GetVisible());
  ASSERT_LT(bar->ClientToScreen(TPoint(0, 0)).x, 1280);
  ASSERT_GT(bar->ClientToScreen(TPoint(0, 0)).x + w->Width(), 1280);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(w->Left() + w->Width(), work.right);
  forms.clear();
  delete form;  // the toolbar still compact: its controls are freed once
  form = nullptr;
}

// A toolbar wears one look, every part of it: after a switch of look its compact button wears what
// a compact button made under the new look wears.
TEST_F(VariantsTest, TheCompactButtonTakesANewLook) {
  auto* styler = new TAdvToolBarOfficeStyler(form);
  styler->SetToolBarStyle(bsOffice2007Luna);
  auto compactBar = [&](int left) {
    TAdvToolBar* b = NewToolBar(page, left, 0);
    b->SetToolBarLoaded(true);
    b->SetParentStyler(false);
    b->SetToolBarStyler(styler);
    for (const char* caption : {"Один", "Два"}) {
      auto* g = new TAdvGlowButton(form);
      g->SetText(Utf8ToAnsi(caption));
      g->SetParent(b);
    }
    b->SetCompact(true);
    return b;
  };
  TAdvToolBar* before = compactBar(0);
  ASSERT_NE(before->CompactButton(), nullptr);
  for (TToolBarStyle look : {bsOffice2007Obsidian, bsOffice2007Silver, bsOffice2003Blue}) {
    SCOPED_TRACE(int(look));
    styler->SetToolBarStyle(look);
    TAdvToolBar* after = compactBar(300);
    const TGlowButtonAppearance* old = before->CompactButton()->GetAppearance();
    const TGlowButtonAppearance* made = after->CompactButton()->GetAppearance();
    EXPECT_EQ(old->GetColor(), made->GetColor());
    EXPECT_EQ(old->GetColorTo(), made->GetColorTo());
    EXPECT_EQ(old->GetColorHot(), made->GetColorHot());
    EXPECT_EQ(old->GetBorderColor(), made->GetBorderColor());
    EXPECT_EQ(old->GetColor(), styler->GetCompactGlowButtonAppearance()->GetColor());
    after->SetCompact(false);
    delete after;
  }
}

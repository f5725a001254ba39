// Picture of a pager page whose toolbars fit a narrow form: the rightmost toolbars stepped to
// smaller buttons and collapsed into compact buttons, with the quick access toolbar in the caption.
#include "PagerFixture.h"
#include "widgets/toolbar/pager/AdvQuickAccessToolBar.h"

using namespace advtoolbar;
using advglowbutton::bsLarge;

namespace {

class PagerPageShowcaseTest : public PagerTest {};

}  // namespace

TEST_F(PagerPageShowcaseTest, ShowcaseOfAPageWithCompactToolbarsAndTheQuickAccessToolbar) {
  form->SetColor(TColor(0xF0F0F0));
  pager->TabContentMeasurer = nullptr;
  pager->GetCaption()->SetCaption("RK-4T");
  pager->GetCaption()->SetMinWidth(40);
  pager->SetBounds(0, 0, 600, 150);
  auto* home = new TAdvPage(form);
  home->SetText("Home");
  pager->AddAdvPage(home);
  pager->AddAdvPage("View");
  pager->SetActivePageIndex(0);

  auto* qat = new TAdvQuickAccessToolBar(form);
  qat->SetParent(pager);
  qat->SetShowCustomizeOption(true);
  for (const char* c : {"S", "U", "R"}) {
    auto* g = new TAdvGlowButton(form);
    g->SetText(c);
    g->SetBounds(1000, 0, 20, 20);
    g->SetParent(qat);
  }

  const char* bars[][4] = {{"Port", "Open", "Close", "Setup"},
                           {"Unit", "Status", "Start", "Stop"},
                           {"Tables", "Load", "Save", "Verify"},
                           {"Archive", "Read", "Export", "Clear"}};
  std::vector<TAdvToolBar*> toolbars;
  for (auto& b : bars) {
    TAdvToolBar* bar = NewToolBar(home, 1000, 0);
    bar->SetParentStyler(true);
    bar->SetShowRightHandle(false);
    bar->SetToolBarCaption(b[0]);
    bar->SetShowCaption(true);
    bar->SetCaptionPosition(cpBottom);
    bar->SetCompactCaption(b[0]);
    for (int i = 1; i < 4; ++i) {
      auto* g = new TAdvGlowButton(form);
      g->SetText(b[i]);
      g->SetAutoSizeEx(true);
      g->SetBounds(1000, 0, 40, 40);
      g->SetParent(bar);
      g->SetButtonSizeState(bsLarge);
      g->SetMinButtonSizeState(advglowbutton::bsLabel);  // no pictures: captions stay
    }
    bar->SetToolBarLoaded(true);
    toolbars.push_back(bar);
  }
  home->UpdateAllToolBars();
  form->SetClientWidth(260);
  Pump();
  SavePng(form, "pager_page_compact_qat.png");

  EXPECT_TRUE(toolbars.back()->GetCompact()) << "the rightmost toolbar collapsed";
  EXPECT_FALSE(toolbars.front()->GetCompact());
  EXPECT_GE(home->FreeWidth(), 0) << "what stays fits the page";
  // The quick access toolbar sits in the caption, its tongue in the styler's QAT colour.
  EXPECT_EQ(qat->Top() + qat->Height(), pager->GetCaption()->GetHeight());
  EXPECT_FALSE(qat->GetFullSize());
  EXPECT_EQ(qat->ControlList()->Count(), 3) << "the three buttons fit the caption's room";
  EXPECT_TRUE(qat->CustomizeButton()->GetVisible());
}

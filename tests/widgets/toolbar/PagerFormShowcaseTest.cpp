// Picture of a toolbar form whose pager serves as its caption: caption text, the three caption
// buttons, tabs, a toolbar on the active page and an office status bar at the bottom.
#include "PagerFixture.h"

#include "widgets/controls/AdvOfficeStatusBar.h"
#include "widgets/toolbar/pager/AdvToolBarForm.h"

using namespace advtoolbar;

namespace {

TEST_F(ToolBarTest, ShowcaseOfAPagerFormWithItsCaptionBar) {
  auto* form = CreateForm<TAdvToolBarForm>(nullptr);
  forms.push_back(form);
  form->SetBounds(100, 100, 520, 260);
  form->SetColor(TColor(0xF4E8DD));
  auto* pager = new TTestPager(form);
  pager->SetParent(form);
  pager->GetCaption()->SetCaption("RK-4T service console");
  pager->SetCaptionButtons(TCaptionButtons{cbClose, cbMinimize, cbMaximize});
  for (const char* c : {"Home", "Unit", "Archive"}) {
    auto* p = new TAdvPage(form);
    p->SetText(c);
    pager->AddAdvPage(p);
  }
  pager->SetActivePageIndex(0);
  auto* bar = new TAdvToolBar(form);
  bar->SetParent(pager->GetAdvPages(0));
  bar->SetParentStyler(true);
  bar->SetAutoSizeEx(false);
  bar->SetShowRightHandle(false);
  bar->SetToolBarCaption("Link");
  bar->SetShowCaption(true);
  bar->SetCaptionPosition(cpBottom);
  bar->SetBounds(3, 3, 190, 80);
  for (const char* c : {"Connect", "Read", "Write"}) DropGlow(bar, 60, 22, advglowbutton::bsLabel, c);
  auto* status = new TAdvOfficeStatusBar(form);
  status->SetParent(form);
  status->SetAlign(alBottom);
  for (const char* text : {"COM1", "Ready"}) {
    TAdvOfficeStatusPanel* p = status->Panels()->Add();
    p->SetStyle(psText);
    p->SetWidth(120);
    p->SetText(text);
  }
  pager->MarkLoaded();
  form->Show();
  Pump();
  SavePng(form, "toolbar_pager_form.png");

  // The caption buttons stand at the caption's right end over the caption bar's own colours.
  ASSERT_NE(pager->CaptionCloseButton(), nullptr);
  const TRect buttons = pager->GetCaptionButtonsRect();
  EXPECT_EQ(buttons.right, pager->Width() - 6);
  EXPECT_EQ(buttons.top, 4);
  // The close glyph is drawn in the caption text colour: some pixel of the close button differs from
  // its corner, which shows the caption bar behind the transparent button.
  TAdvGlowButton* close = pager->CaptionCloseButton();
  const COLORREF ground = Pixel(close, 0, 0);
  bool glyph = false;
  for (int y = 2; y < 14 && !glyph; ++y)
    for (int x = 2; x < 14 && !glyph; ++x) glyph = Pixel(close, x, y) != ground;
  EXPECT_TRUE(glyph);
  // The rounded outline along the form's client edges, below the pager.
  EXPECT_EQ(Pixel(form, 0, pager->Height() + 20), ColorToRGB(form->FrameColor()));
  EXPECT_EQ(Pixel(form, form->ClientWidth() - 1, pager->Height() + 20), ColorToRGB(form->FrameColor()));
}

}  // namespace

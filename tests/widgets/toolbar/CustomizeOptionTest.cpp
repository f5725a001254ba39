// The customize entry of a toolbar's option window (its size, pressed look on hover, the dialog on
// a release over it) and the gradient tool window.
#include "ToolBarFixture.h"
#include "widgets/toolbar/customizer/AdvToolBarCustomizer.h"
#include "widgets/toolbar/customizer/CustomizeOption.h"

namespace {

using CustomizeOptionTest = ToolBarTest;

TEST_F(CustomizeOptionTest, HoverPressesAndAReleaseOverItOpensTheDialog) {
  TForm* form = NewForm(400, 200);
  TAdvToolBar* bar = NewToolBar(form, 0, 0);
  auto* cust = new TAdvToolBarCustomizer(form);
  cust->SetEnablePersistence(false);
  int shown = 0;
  cust->OnCanShow = [&](TObject*, int&, int&, bool& canShow) {
    ++shown;
    canShow = false;
  };
  cust->SetAdvToolBar(bar);
  auto* option = new TCustomizeOption(form);
  option->SetParent(form);
  option->SetLeft(20);
  option->SetTop(80);
  option->SetAdvToolBar(bar);
  option->SetCustomizeText("Customize Standard");
  option->UpDateSize();
  form->Show();
  Pump();
  EXPECT_EQ(option->Height(), 25);
  EXPECT_EQ(option->Width(), option->GetCanvas()->TextWidth("Customize Standard") + 2 * option->MarginX + 12);
  EXPECT_EQ(option->GetCustomizeBtnRect(), TRect(3, 3, option->Width() - 3, 22));
  const COLORREF face = Pixel(option, 6, 12);

  auto at = [&](int x, int y) { return option->ClientToScreen(TPoint(x, y)); };
  winsys::MouseMove(at(10, 12));
  Pump();
  EXPECT_TRUE(option->Hot());
  EXPECT_TRUE(option->Down());
  // Pressed colours at once: the styler's down colour fills the button.
  TColor down = bar->CurrentToolBarStyler()->GetButtonAppearance()->GetColorDown();
  EXPECT_EQ(Pixel(option, 6, 12), COLORREF(down));
  winsys::MouseMove(at(1, 1));  // on the margin, outside the button
  Pump();
  EXPECT_FALSE(option->Hot());
  EXPECT_EQ(Pixel(option, 6, 12), face);
  EXPECT_EQ(shown, 0);
  winsys::MouseMove(at(10, 12));
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, at(10, 12));
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, at(10, 12));
  Pump();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(option->Down());
}

TEST_F(CustomizeOptionTest, TheToolWindowHasAGradientAndACaptionBand) {
  auto* w = new TAdvToolBarWindow(nullptr, 0);
  forms.push_back(w);
  EXPECT_EQ(w->GetColor(), TColor(0xC0C0C0));
  w->SetBorderStyle(bsNone);
  w->SetBounds(50, 50, 200, 120);
  w->Show();
  Pump();
  EXPECT_EQ(Pixel(w, 100, 8), 0xFF0000u);  // the caption band in CaptionColor
  COLORREF top = Pixel(w, 100, 20), bottom = Pixel(w, 100, 115);
  EXPECT_LT(GetRValue(top), GetRValue(bottom));  // silver towards white, top to bottom
  EXPECT_GE(GetRValue(bottom), 0xF8);
}

}  // namespace

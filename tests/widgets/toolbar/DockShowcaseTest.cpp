// A picture of a form with a top dock panel of two rows and a floating toolbar.
#include "ToolBarFixture.h"
#include "tests/platform/forms/MenusTestKit.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/docking/FloatingWindow.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

using namespace advtoolbar;

namespace {
// Top-level windows composed as the screen shows them.
struct ScreenPicture : GuiTest {
  using GuiTest::SaveScreenPng;
};
}  // namespace

TEST_F(ToolBarTest, ShowcaseOfADockPanelWithTwoRowsAndAFloatingToolBar) {
  TForm* f = NewForm(520, 260);
  f->SetColor(TColor(0xF0F0F0));
  f->Show();
  auto* styler = new TAdvToolBarOfficeStyler(f);
  auto* panel = new TAdvDockPanel(f);
  panel->SetParent(f);
  panel->SetToolBarStyler(styler);
  auto button = [&](TAdvCustomToolBar* bar, const char* caption, int width) {
    auto* b = new TAdvToolBarButton(f);
    b->SetText(caption);
    b->SetShowCaption(true);
    b->SetBounds(1000, 1000, width, 22);
    b->SetParent(bar);
    return b;
  };
  auto* file = new TAdvToolBar(f);
  file->SetParent(panel);
  file->SetToolBarCaption("File");
  button(file, "New", 40);
  button(file, "Open", 40);
  Drop<TAdvToolBarSeparator>(file, 10, 22);
  TAdvToolBarButton* bold = button(file, "Bold", 40);
  bold->SetGroupIndex(1);
  bold->SetAllowAllUp(true);
  bold->SetDown(true);
  auto* edit = new TAdvToolBar(f);
  edit->SetParent(panel);
  button(edit, "Cut", 36);
  button(edit, "Copy", 40);
  edit->SetBounds(file->Left() + file->Width() + 12, 1, edit->Width(), edit->Height());  // into row 1
  auto* view = new TAdvToolBar(f);
  view->SetParent(panel);
  TAdvToolBarButton* zoom = button(view, "Zoom", 44);
  zoom->SetDropDownButton(true);
  DropGlow(view, 50, 22, advglowbutton::bsLarge, "Glow");

  // The floating toolbar in a window of its own over the form, framed as a floating window is.
  auto* window = new TFloatingWindow(f);
  window->SetBounds(f->Left() + 200, f->Top() + 140, 100, 60);
  auto* floating = new TAdvToolBar(f);
  floating->SetParent(window);
  window->SetAdvCustomToolBar(floating);
  floating->SetToolBarStyler(styler);
  floating->SetToolBarCaption("Tools");
  for (const char* c : {"One", "Two", "Three"}) button(floating, c, 44);
  window->Show();
  window->SetWindowSize();
  Pump();
  const std::string path = PngPath("toolbar_dock.png");
  ScreenPicture::SaveScreenPng({f->Handle(), window->Handle()}, path);
  std::printf("picture: %s\n", path.c_str());

  ASSERT_EQ(panel->GetRowCount(), 2);
  EXPECT_EQ(panel->Rows()->IsToolBarAlreadyAdded(file), 0);
  EXPECT_EQ(panel->Rows()->IsToolBarAlreadyAdded(edit), 0);
  EXPECT_EQ(panel->Rows()->IsToolBarAlreadyAdded(view), 1);
  EXPECT_EQ(edit->Left(), file->Left() + file->Width() + 12);
  EXPECT_EQ(panel->Height(), 1 + 27 + 27);
  // The latched button shows the look's checked colour; the floating title bar its caption colour.
  const COLORREF face = Pixel(file, bold->Left() + 2, bold->Top() + 3);  // clear of the caption
  const COLORREF checked = ColorToRGB(styler->GetButtonAppearance()->GetColorChecked());
  const COLORREF checkedTo = ColorToRGB(styler->GetButtonAppearance()->GetColorCheckedTo());
  for (int shift : {0, 8, 16}) {  // between the two checked colours, channel by channel
    const int v = face >> shift & 0xFF, a = checked >> shift & 0xFF, b = checkedTo >> shift & 0xFF;
    EXPECT_GE(v, std::min(a, b));
    EXPECT_LE(v, std::max(a, b));
  }
  EXPECT_EQ(Pixel(floating, 2, 2), ColorToRGB(styler->GetCaptionAppearance()->GetCaptionColor()));
  EXPECT_EQ(floating->Left(), 3);
  EXPECT_EQ(window->ClientWidth(), floating->Width() + 6);
  EXPECT_EQ(Pixel(window, 1, window->ClientHeight() / 2), RGB(109, 109, 109)) << "the frame";
}

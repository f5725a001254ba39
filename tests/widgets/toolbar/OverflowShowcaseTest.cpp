// Pictures of a toolbar short of room with its option window and "Add or Remove Buttons" menus open,
// and of a compact toolbar on a page with its window dropped.
#include "ToolBarFixture.h"
#include "platform/rtl/CodePage.h"
#include "tests/platform/forms/MenusTestKit.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"
#include "widgets/toolbar/toolbar/CompactWindow.h"

using namespace advtoolbar;

namespace {
struct ScreenPicture : GuiTest {
  using GuiTest::SaveScreenPng;
};

COLORREF ScreenPixel(TWinControl* c, int x, int y) {
  HDC dc = GetDC(c->Handle());
  const COLORREF v = GetPixel(dc, x, y);
  ReleaseDC(c->Handle(), dc);
  return v;
}
}  // namespace

TEST_F(ToolBarTest, ShowcaseOfTheOptionWindowWithItsMenus) {
  TForm* f = NewForm(420, 260);
  f->SetColor(TColor(0xF0F0F0));
  f->Show();
  auto* styler = new TAdvToolBarOfficeStyler(f);
  auto* panel = new TAdvDockPanel(f);
  panel->SetParent(f);
  panel->SetToolBarStyler(styler);
  auto* bar = new TAdvToolBar(f);
  bar->SetParent(panel);
  bar->SetToolBarCaption("Правка"_a);
  bar->SetAutoOptionMenu(true);
  int n = 0;
  for (const AnsiString& c : {"Создать"_a, "Открыть"_a, AnsiString("|"), "Вырезать"_a, "Копировать"_a, "Вставить"_a}) {
    if (c == "|") {
      Drop<TAdvToolBarSeparator>(bar, 10, 22);
      continue;
    }
    auto* b = new TAdvToolBarButton(f);
    b->SetName("Button" + std::to_string(++n));
    b->SetText(c);
    b->SetShowCaption(true);
    b->SetBounds(1000, 1000, 64, 22);
    b->SetParent(bar);
  }
  bar->SetAllowBoundChange(true);
  bar->SetWidth(200);
  bar->SetAllowBoundChange(false);
  ASSERT_GT(bar->OverflowList()->Count(), 0);
  winsys::headless::Click(bar->Handle(), POINT(bar->Width() - 6, 10));
  TOptionSelectorWindow* w = bar->OptionWindow();
  ASSERT_TRUE(w && w->GetVisible());
  TControlSelectorPanel* p = bar->OptionPanel();
  const TRect item = p->AddRemoveItem().Rect;
  winsys::headless::MouseMove(p->Handle(), POINT(item.left + 20, item.top + 8));
  TATBPopupWindow* popup = p->AddRemovePopup();
  ASSERT_TRUE(popup && popup->GetVisible());
  TATBPopupPanel* pp = popup->GetPopupPanel();
  const TRect first = pp->GetItems()->GetItem(0)->Rect;
  winsys::headless::MouseMove(pp->Handle(), POINT(first.left + 10, first.top + 8));
  TATBPopupWindow* sub = pp->ItemPopup();
  ASSERT_TRUE(sub && sub->GetVisible());
  Pump();
  const std::string path = PngPath("toolbar_option_window.png");
  ScreenPicture::SaveScreenPng({f->Handle(), w->Handle(), popup->Handle(), sub->Handle()}, path);
  std::printf("picture: %s\n", path.c_str());

  // The item whose popup is open shows down, in the styler's pressed button colour; the line above
  // the items; the checked controls' marks in the check colour of the icon bar.
  const COLORREF down = ColorToRGB(p->ItemColorDown), top = ScreenPixel(p, item.left + 2, item.top + 1);
  for (int shift : {0, 8, 16})  // the gradient's first rows: the start colour, a step or two on at most
    EXPECT_NEAR(static_cast<int>(top >> shift & 0xFF), static_cast<int>(down >> shift & 0xFF), 8) << shift;
  EXPECT_EQ(ScreenPixel(p, p->Width() / 2, item.top - 4), ColorToRGB(TColor(0x808080)));
  TATBPopupPanel* sp = sub->GetPopupPanel();
  const TRect checked = sp->GetItems()->GetItem(0)->Rect;
  const TColor check = styler->CurrentMenuStyler()->GetIconBar()->GetCheckColorFrom();
  if (check != clNone) { EXPECT_EQ(ScreenPixel(sp, checked.left + 3, checked.top + 3), ColorToRGB(check)); }
}

TEST_F(ToolBarTest, ShowcaseOfACompactToolBarWithItsWindow) {
  TForm* f = NewForm(420, 240);
  f->SetColor(TColor(0xF0F0F0));
  f->Show();
  auto* styler = new TAdvToolBarOfficeStyler(f);
  TTestHost* page = NewHost(f, TToolBarHostKind::Page, TRect(0, 0, 400, 96));
  auto* bar = NewToolBar(page, 4, 4);
  bar->SetToolBarStyler(styler);
  bar->SetToolBarLoaded(true);
  bar->SetShowCaption(true);
  bar->SetToolBarCaption("Буфер"_a);
  bar->SetCompactCaption("Буфер"_a);
  for (const AnsiString& c : {"Вставить"_a, "Вырезать"_a, "Копировать"_a}) {
    auto* g = new TAdvGlowButton(f);
    g->SetText(c);
    g->SetAutoSizeEx(true);
    g->SetParent(bar);
    g->SetButtonSizeState(advglowbutton::bsLabel);
  }
  // As tall as a page makes its toolbars: the small buttons stack in a column.
  bar->SetAutoSizeEx(false);
  bar->SetBounds(4, 4, 120, 88);
  bar->SetControlsPosition(false);
  bar->SetCompact(true);
  bar->CompactButton()->Click();
  TCompactWindow* w = bar->CompactWindow();
  ASSERT_TRUE(w && w->GetVisible());
  Pump();
  const std::string path = PngPath("toolbar_compact.png");
  ScreenPicture::SaveScreenPng({f->Handle(), w->Handle()}, path);
  std::printf("picture: %s\n", path.c_str());
  // The window's one-pixel frame in the styler's toolbar colour around the clone.
  EXPECT_EQ(ScreenPixel(w, 0, w->Height() / 2), ColorToRGB(styler->GetColor()->GetColor()));
  EXPECT_EQ(bar->CompactButton()->Width(), 45);
  // Every button shows whole in the window, the widest caption too.
  TAdvCustomToolBar* clone = w->GetAdvToolBar();
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(clone->ControlCount(), 3);
  for (int i = 0; i < clone->ControlCount(); ++i) {
    const TRect r = TRect(clone->Controls(i)->ClientToScreen(TPoint(0, 0)),
                          clone->Controls(i)->ClientToScreen(TPoint(clone->Controls(i)->Width(), clone->Controls(i)->Height())));
    const TRect win(w->ClientToScreen(TPoint(0, 0)), w->ClientToScreen(TPoint(w->ClientWidth(), w->ClientHeight())));
    EXPECT_LE(r.right, win.right) << clone->Controls(i)->GetText();
    EXPECT_LE(r.bottom, win.bottom) << clone->Controls(i)->GetText();
  }
}

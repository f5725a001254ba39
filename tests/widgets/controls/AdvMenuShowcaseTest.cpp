// An open styled main menu with a submenu, icons, checks, a disabled item and a side bar, saved as
// a picture for a human eye (office_menu_showcase.png), and the default look (office_menu_default.png).
#include <filesystem>

#include "AdvMenusFixture.h"

namespace {

TEST_F(AdvMenuTest, TheOpenMenuWithASubmenuIsSavedAsPng) {
  auto* styler = new TAdvMenuStyler(form);
  TSideBar* side = styler->GetSideBar();
  side->SetVisible(true);
  side->SetCaption("РК-4Т"_a);
  side->GetBackground()->SetColor(TColor(0x8B3D1F));
  side->GetBackground()->SetColorTo(TColor(0xD9A66B));
  side->GetBackground()->SetGradientDirection(advmenus::gdVertical);
  side->GetImage()->SetColor(clNone);
  styler->GetIconBar()->SetSeparatorColor(TColor(0xC5A88F));
  menu->SetMenuStyler(styler);
  Then([&] { MoveTo(Mid(DropItem(fileItem, 0))); });
  Then([&] { MoveTo(Mid(DropItem(fileItem, 3))); });
  Then([&] { MoveTo(Mid(DropItem(exportItem, 1))); });
  Then([&] {
    std::vector<HWND> w{form->Handle()};
    for (HWND h : OpenMenuWindows()) w.push_back(h);
    ASSERT_EQ(w.size(), 3u);
    SaveScreenPng(w, PngPath("office_menu_showcase.png"));
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  EXPECT_TRUE(std::filesystem::exists(PngPath("office_menu_showcase.png")));
}

TEST_F(AdvMenuTest, TheDefaultLookIsSavedAsPng) {
  Then([&] { MoveTo(Mid(DropItem(viewItem, 1))); });
  Then([&] {
    std::vector<HWND> w{form->Handle()};
    for (HWND h : OpenMenuWindows()) w.push_back(h);
    SaveScreenPng(w, PngPath("office_menu_default.png"));
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(1)));
  Pump();
  EXPECT_TRUE(std::filesystem::exists(PngPath("office_menu_default.png")));
}

}  // namespace

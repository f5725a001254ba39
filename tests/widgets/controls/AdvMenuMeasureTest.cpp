// Measuring owner-drawn menu items, shortcut texts and the questions about where an item sits.
// The canvas uses the fixed-metrics face: 4 pixels per character, text 10 pixels high.
#include "AdvMenusFixture.h"
#include "widgets/controls/AdvMenuMeasure.h"

namespace {

using namespace advmenus;

class AdvMenuMeasure : public AdvMenuTest {
 protected:
  void SetUp() override {
    AdvMenuTest::SetUp();
    dc = CreateCompatibleDC(nullptr);
    canvas.SetHandle(dc);
    TCustomAdvMenuStyler* s = menu->GetCurrentMenuStyler();
    for (TFont* f : {s->GetNotesFont()}) {
      f->SetName(kFixedMetricsFace);
      f->SetHeight(-8);
    }
  }
  void TearDown() override {
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
    AdvMenuTest::TearDown();
  }
  // Width and height of an item measured from a standard size of 50 x 20.
  std::pair<int, int> Measured(TMenuItem* item, bool sideBar = false) {
    canvas.Font()->SetName(kFixedMetricsFace);
    canvas.Font()->SetHeight(-8);
    int w = 50, h = 20;
    MeasureItem(item, &canvas, w, h, sideBar);
    return {w, h};
  }
  HDC dc = nullptr;
  TCanvas canvas;
};

TEST_F(AdvMenuMeasure, EachKindOfItemHasItsSize) {
  TCustomAdvMenuStyler* s = menu->GetCurrentMenuStyler();
  auto* plain = Add(viewItem, "Open");
  auto* line = fileItem->Items(2);
  struct Case {
    const char* what;
    TMenuItem* item;
    bool sideBar;
    std::pair<int, int> size;
  } cases[] = {
      // icon bar 24 + 15 + text + 7 + 17; the menu's image list raises every drop-down item to its
      // 16 pixels: 20 -> 20 + 5, made even.
      {"plain", plain, false, {24 + 15 + 16 + 7 + 17, 26}},
      {"separator", line, false, {-2, 3}},
      {"image and shortcut", open, false, {24 + 15 + 4 * 7 + 4 * 6 + 7 + 17, 26}},
      {"side bar", plain, true, {24 + 15 + 16 + 7 + 17 + 24 + 1, 26}},
      // Bar items: the bar's button height, the text and nothing more.
      {"bar", fileItem, false, {4 * 4, 19}},
      // ShowNotes is on: the caption proper, one notes line of 10, and the last note's width + 56.
      {"notes", notes, false, {std::max(24 + 15 + 4 * 7 + 7 + 17, 4 * 16 + 24 + 32), 26 + 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(Measured(c.item, c.sideBar), c.size) << c.what;
  // Without ShowNotes the notes caption is one line, "\n" included.
  menu->SetShowNotes(false);
  EXPECT_EQ(Measured(notes), std::make_pair(24 + 15 + 4 * 25 + 7 + 17, 26));
  // Without an image list a plain item is 3 lower than the standard size, before the 5.
  menu->SetImages(nullptr);
  EXPECT_EQ(Measured(plain), std::make_pair(24 + 15 + 16 + 7 + 17, 22));
  // An item after a column break gets no side bar.
  plain->SetBreak(mbBreak);
  EXPECT_EQ(Measured(plain, true).first, 24 + 15 + 16 + 7 + 17);
  EXPECT_EQ(Measured(exitItem, true).first, 24 + 15 + 4 * 5 + 7 + 17 + 24 + 1);
  // The icon bar's size counts; less than 16 is 16.
  s->GetIconBar()->SetSize(10);
  EXPECT_EQ(s->GetIconBar()->GetSize(), 16);
  EXPECT_EQ(Measured(line).second, 3);
  s->GetSeparator()->SetWidth(4);
  EXPECT_EQ(Measured(line), std::make_pair(-2, 6));
  // Own fonts: the height follows the text.
  s->SetUseSystemFont(false);
  s->GetFont()->SetName(kFixedMetricsFace);
  s->GetFont()->SetHeight(-8);
  EXPECT_EQ(Measured(plain, false).second, 16);
}

TEST_F(AdvMenuMeasure, TheWindowsKeyFlagAddsItsText) {
  auto* item = Add(viewItem, "Run", TShortCut(TextToShortCut("Ctrl+R") | kWinFlag));
  EXPECT_EQ(AdvShortCutToText(item->ShortCut(), false), "Win+Ctrl+R");
  // "Win+Ctrl+R" in the text and "Win+" once more for the flag.
  EXPECT_EQ(Measured(item).first, 24 + 15 + 4 * 3 + 4 * 10 + 7 + 4 * 4 + 17);
}

TEST_F(AdvMenuMeasure, ShortcutTexts) {
  struct Case {
    const char* shortcut;
    bool international;
    const char* text;
  } cases[] = {
      {"Ctrl+Shift+F4", false, "Shift+Ctrl+F4"},
      {"Ctrl+Shift+F4", true, "Ctrl+Shift+F4"},
      {"Alt+Ctrl+Shift+S", true, "Alt+Ctrl+Shift+S"},
      {"Ctrl+PgUp", true, "Ctrl+Page up"},
      {"F10", true, "F10"},
      {"Ctrl+Del", true, "Ctrl+Delete"},
      {"Ctrl+O", false, "Ctrl+O"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AdvShortCutToText(TextToShortCut(c.shortcut), c.international), c.text) << c.shortcut;
  // In a Russian layout the letter keys are named by the letters they type.
  winsys::SetLayoutChar('S', static_cast<BYTE>(0xFB));
  EXPECT_EQ(AdvShortCutToText(TextToShortCut("Ctrl+S"), true), "Ctrl+\xDB");
  winsys::SetLayoutChar('S', 0);
}

TEST_F(AdvMenuMeasure, WhereAnItemSits) {
  TAdvPopupMenu popup(form);
  auto* top = new TMenuItem(form);
  top->SetCaption("Top");
  popup.Items()->Add(top);
  auto* sub = new TMenuItem(form);
  sub->SetCaption("Sub");
  top->Add(sub);
  struct Case {
    const char* what;
    TMenuItem* item;
    bool topMain, topPopup, topMenu, firstLevel, firstVisible;
    int level;
  } cases[] = {
      {"bar item", fileItem, true, false, true, false, false, 0},
      {"first drop-down", open, false, false, false, true, true, 1},
      {"second drop-down", open->Parent() == fileItem ? grid : grid, false, false, false, true, false, 1},
      {"submenu", text, false, false, false, false, false, 2},
      {"popup's top", top, false, true, false, true, false, 0},
      {"popup's submenu", sub, false, false, false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsInTopMainMenu(c.item), c.topMain);
    EXPECT_EQ(IsInTopPopupMenu(c.item), c.topPopup);
    EXPECT_EQ(IsInTopMenu(c.item), c.topMenu);
    EXPECT_EQ(IsInFirstLevelMenu(c.item), c.firstLevel);
    EXPECT_EQ(IsInFirstVisibleMenu(c.item), c.firstVisible);
    EXPECT_EQ(GetMenuItemLevel(c.item), c.level);
  }
  EXPECT_EQ(GetParentMenuEx(text), menu);
  EXPECT_EQ(GetParentMenuEx(sub), &popup);
  EXPECT_EQ(GetParentMenuEx(nullptr), nullptr);
  EXPECT_EQ(GetMenuItemIntf(sub), static_cast<IAdvMenu*>(&popup));
  EXPECT_TRUE(IsFirstSubMenuItem(open));
  EXPECT_FALSE(IsFirstSubMenuItem(save));
  // Hidden items take no place among the visible ones.
  open->SetVisible(false);
  EXPECT_TRUE(IsFirstSubMenuItem(save));
  EXPECT_EQ(VisibleMenuIndex(open), -1);
  EXPECT_EQ(VisibleMenuIndex(exportItem), 2);
  EXPECT_EQ(FirstVisibleItem(fileItem), save);
  EXPECT_EQ(LastVisibleItem(fileItem), exitItem);
  open->SetVisible(true);
  // A break at or before an item puts it after a column break.
  EXPECT_FALSE(IsAfterMenuBreak(exitItem));
  exportItem->SetBreak(mbBarBreak);
  EXPECT_TRUE(IsAfterMenuBreak(exitItem));
  EXPECT_FALSE(IsAfterMenuBreak(save));
  // The side bar shows where VisibleIn says.
  TSideBar* side = menu->GetCurrentMenuStyler()->GetSideBar();
  side->SetVisible(true);
  EXPECT_TRUE(IsSideBarVisible(open));
  EXPECT_FALSE(IsSideBarVisible(grid));  // second bar item's drop-down
  EXPECT_FALSE(IsSideBarVisible(text));
  side->SetVisibleIn(viFirstLevel);
  EXPECT_TRUE(IsSideBarVisible(grid));
  EXPECT_FALSE(IsSideBarVisible(text));
  side->SetVisibleIn(viAnyLevel);
  EXPECT_TRUE(IsSideBarVisible(text));
  EXPECT_FALSE(IsSideBarVisible(fileItem));
  // The last bar item is the rightmost.
  EXPECT_TRUE(IsRightmost(viewItem));
  EXPECT_FALSE(IsRightmost(fileItem));
  EXPECT_FALSE(IsRightmost(open));
}

}  // namespace

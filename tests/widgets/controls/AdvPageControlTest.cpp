// The page control: its two index spaces, tab texts, page changes by mouse and keys, close buttons
// and the closed-tab list, accelerators, and the structure of what it draws at each side.
#include <algorithm>

#include "ControlsFixture.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvPageControl.h"

namespace {

using advpage::tsClassic;
using advpage::tsDotNet;
using advpage::tsMorvane;

class AdvPageControlTest : public ControlsTest {
 protected:
  // A shown form with a page control of the given captions, the first page active.
  TAdvPageControl* Make(std::vector<AnsiString> captions, int width = 400, int height = 200) {
    form = NewForm(width + 40, height + 60);
    auto* pc = new TAdvPageControl(form);
    pc->SetParent(form);
    pc->SetBounds(10, 10, width, height);
    for (std::size_t i = 0; i < captions.size(); ++i) {
      auto* p = new TAdvTabSheet(form);
      p->SetName("Sheet" + std::to_string(i));
      p->SetCaption(captions[i]);
      p->SetAdvPageControl(pc);
    }
    form->Show();
    Pump();
    return pc;
  }
  TPoint TabCentre(TAdvPageControl* pc, int page) {
    TRect r = pc->TabRectEx(page);
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void ClickTab(TAdvPageControl* pc, int page) {
    TPoint p = TabCentre(pc, page);
    ClickAt(pc, p.x, p.y);
  }
  TForm* form = nullptr;
};

TEST_F(AdvPageControlTest, TabAndPageIndexesSkipPagesWithoutATab) {
  auto* pc = Make({"Первый"_a, "Второй"_a, "Третий"_a, "Четвёртый"_a, "Пятый"_a});
  pc->Pages(1)->SetTabVisible(false);
  pc->Pages(3)->SetTabVisible(false);
  struct Case {
    int page, tab;
  } cases[] = {{0, 0}, {1, -1}, {2, 1}, {3, -1}, {4, 2}};
  ASSERT_EQ(pc->Tabs()->Count(), 3);
  for (auto c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(pc->Pages(c.page)->GetTabIndex(), c.tab);
    if (c.tab < 0) continue;
    EXPECT_EQ(pc->Tabs()->Objects(c.tab), pc->Pages(c.page));
    EXPECT_EQ(pc->TabRectEx(c.page), pc->TabRect(c.tab));
    TPoint p = TabCentre(pc, c.page);
    EXPECT_EQ(pc->IndexOfTabAtEx(p.x, p.y), c.page);
  }
  EXPECT_EQ(pc->IndexOfTabAtEx(pc->Width() - 2, pc->Height() - 2), -1);
  // A tab coming back takes its place in page order.
  pc->Pages(3)->SetTabVisible(true);
  EXPECT_EQ(pc->Pages(3)->GetTabIndex(), 2);
  EXPECT_EQ(pc->Pages(4)->GetTabIndex(), 3);
  // Moving a page moves its tab; the active page stays selected in the strip.
  pc->SetActivePage(pc->Pages(4));
  pc->Pages(4)->SetPageIndex(0);
  EXPECT_EQ(pc->Pages(0)->Caption(), "Пятый"_a);
  EXPECT_EQ(pc->Tabs()->Objects(0), pc->Pages(0));
  EXPECT_EQ(pc->TabIndex(), 0);
  EXPECT_EQ(pc->GetActivePageIndex(), 0);
}

TEST_F(AdvPageControlTest, PageIndexOutsideTheListRaisesTheSameErrorAtBothEnds) {
  auto* pc = Make({"One", "Two", "Three"});
  for (int bad : {-1, -7, 3, 10}) {
    SCOPED_TRACE(bad);
    try {
      pc->Pages(1)->SetPageIndex(bad);
      ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
      EXPECT_EQ(AnsiString(e.what()), "%d is an invalid PageIndex value.  PageIndex must be between 0 and 2"
                                          ""_a.replace(0, 2, std::to_string(bad)));
    }
    EXPECT_EQ(pc->Pages(1)->Caption(), "Two");
  }
}

TEST_F(AdvPageControlTest, TheTabTextIsTheCaptionShortenedOrWithRoomForTheCloseButton) {
  auto* pc = Make({"x"});
  TAdvTabSheet* p = pc->Pages(0);
  struct Case {
    const char* caption;
    bool close;
    const char* tab;
  } cases[] = {
      {"Twelve chars", false, "Twelve cha"}, {"Twelve chars", true, "Twelve chars "},
      {"AB", false, ""},                     {"A", false, ""},
      {"", false, ""},                       {"", true, " "},
      {"ABC", false, "A"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.caption);
    p->SetShowClose(c.close);
    p->SetCaption(c.caption);
    EXPECT_EQ(p->TabText(), c.tab);
    EXPECT_EQ(pc->Tabs()->Strings(0), c.tab);
    EXPECT_EQ(p->Caption(), c.caption);
  }
  // Switching the close button recomputes from the caption as it stands.
  p->SetCaption("Channel 1");
  p->SetShowClose(true);
  EXPECT_EQ(pc->Tabs()->Strings(0), "Channel 1 ");
  p->SetShowClose(false);
  EXPECT_EQ(pc->Tabs()->Strings(0), "Channel");
  // Setting the text by its other name goes the same way.
  p->SetText("Канал 2"_a);
  EXPECT_EQ(pc->Tabs()->Strings(0), "Канал"_a);
}

TEST_F(AdvPageControlTest, OnCanChangeSeesTheTargetAndMayVeto) {
  auto* pc = Make({"Alpha", "Beta", "Gamma", "Delta"});
  pc->Pages(2)->SetTabVisible(false);
  std::vector<std::pair<int, int>> asked;
  bool allow = true;
  int changes = 0;
  pc->OnCanChange = [&](TObject*, int from, int to, bool& ok) {
    asked.push_back({from, to});
    ok = allow;
  };
  pc->OnChange = [&](TObject*) { ++changes; };
  // Click: the clicked page.
  ClickTab(pc, 3);
  EXPECT_EQ(pc->GetActivePageIndex(), 3);
  // Ctrl+Tab from the last page wraps to the first; Ctrl+Shift+Tab skips the page without a tab.
  pc->SetFocus();
  Chord(VK_CONTROL, VK_TAB);
  EXPECT_EQ(pc->GetActivePageIndex(), 0);
  Keys({{VK_CONTROL, true}, {VK_SHIFT, true}, {VK_TAB, true}, {VK_TAB, false}, {VK_SHIFT, false}, {VK_CONTROL, false}});
  EXPECT_EQ(pc->GetActivePageIndex(), 3);
  Chord(VK_CONTROL, VK_TAB);
  Chord(VK_CONTROL, VK_TAB);
  EXPECT_EQ(pc->GetActivePageIndex(), 1);
  // Arrow keys in the strip, with the mouse resting on another tab: the key's target counts.
  TPoint over = TabCentre(pc, 0);
  MoveTo(pc, over.x, over.y);
  Keys({{VK_RIGHT, true}, {VK_RIGHT, false}});
  EXPECT_EQ(pc->GetActivePageIndex(), 3);
  std::vector<std::pair<int, int>> expected = {{0, 3}, {3, 0}, {0, 3}, {3, 0}, {0, 1}, {1, 3}};
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(changes, 6);
  // A veto keeps the page, for clicks and keys alike.
  allow = false;
  ClickTab(pc, 0);
  Chord(VK_CONTROL, VK_TAB);
  Keys({{VK_LEFT, true}, {VK_LEFT, false}});
  EXPECT_EQ(pc->GetActivePageIndex(), 3);
  EXPECT_EQ(pc->TabIndex(), pc->Pages(3)->GetTabIndex());
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(asked.size(), 9u);
}

TEST_F(AdvPageControlTest, APageThatMayNotBeActiveStaysInactive) {
  auto* pc = Make({"Alpha", "Beta", "Gamma"});
  pc->Pages(1)->SetTabEnable(false);
  ClickTab(pc, 1);
  EXPECT_EQ(pc->GetActivePageIndex(), 0);
  EXPECT_EQ(pc->TabIndex(), 0);
  pc->SetActivePage(pc->Pages(1));
  EXPECT_EQ(pc->GetActivePageIndex(), 0);
  EXPECT_FALSE(pc->Pages(1)->Visible());
  // The active page cannot be disabled.
  EXPECT_THROW(pc->Pages(0)->SetTabEnable(false), Exception);
  EXPECT_TRUE(pc->Pages(0)->GetTabEnable());
  // No page at all: the one that showed is hidden.
  pc->SetActivePageIndex(-1);
  EXPECT_EQ(pc->GetActivePageIndex(), -1);
  EXPECT_EQ(pc->TabIndex(), -1);
  EXPECT_FALSE(pc->Pages(0)->Visible());
}

TEST_F(AdvPageControlTest, CloseButtonsCloseAndTheClosedListGivesPagesBack) {
  auto* pc = Make({"Alpha", "Beta", "Gamma"});
  for (int i = 0; i < 3; ++i) pc->Pages(i)->SetShowClose(true);
  TAdvTabSheet* alpha = pc->Pages(0);
  bool canClose = false;
  int closed = 0;
  alpha->OnCanClose = [&](TObject*, bool& ok) { ok = canClose; };
  alpha->OnClose = [&](TObject*) { ++closed; };
  auto clickClose = [&] {
    TRect b = pc->CloseButtonRect(pc->GetActivePageIndex());
    ClickAt(pc, b.left + 5, b.top + 5);
  };
  // Vetoed: nothing happens.
  clickClose();
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(pc->PageCount(), 3);
  // Allowed: the next page is active and the page waits in the list, out of the control.
  canClose = true;
  clickClose();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage()->Caption(), "Beta");
  EXPECT_EQ(alpha->AdvPageControl(), nullptr);
  EXPECT_EQ(alpha->Parent(), nullptr);
  EXPECT_EQ(pc->ClosedTabCount(), 1);
  // Reopening appends it and takes it off the list; a second call finds nothing.
  EXPECT_TRUE(pc->OpenClosedTab("Sheet0"));
  EXPECT_EQ(pc->Pages(2), alpha);
  EXPECT_EQ(pc->ClosedTabCount(), 0);
  EXPECT_FALSE(pc->OpenClosedTab("Sheet0"));
  EXPECT_FALSE(pc->OpenClosedTab("NoSuchSheet"));
  // Closed twice, reopened all at once, in list order.
  pc->SetActivePage(alpha);
  clickClose();
  clickClose();  // Beta
  EXPECT_EQ(pc->ClosedTabCount(), 2);
  pc->OpenAllClosedTabs();
  EXPECT_EQ(pc->ClosedTabCount(), 0);
  ASSERT_EQ(pc->PageCount(), 3);
  EXPECT_EQ(pc->Pages(1), alpha);
  EXPECT_EQ(pc->Pages(2)->Caption(), "Beta");
  // A closed page freed by its owner leaves the list: its name answers False.
  pc->SetActivePage(pc->Pages(2));
  clickClose();
  ASSERT_EQ(pc->ClosedTabCount(), 1);
  delete form->FindComponent("Sheet1");
  EXPECT_EQ(pc->ClosedTabCount(), 0);
  EXPECT_FALSE(pc->OpenClosedTab("Sheet1"));
  // FreeOnClose: the page is gone.
  pc->SetFreeOnClose(true);
  pc->SetActivePage(alpha);
  clickClose();
  EXPECT_EQ(form->FindComponent("Sheet0"), nullptr);
  EXPECT_EQ(pc->PageCount(), 1);
  EXPECT_EQ(pc->ClosedTabCount(), 0);
  // Closing the last page leaves none active.
  clickClose();
  EXPECT_EQ(pc->PageCount(), 0);
  EXPECT_EQ(pc->GetActivePageIndex(), -1);
}

TEST_F(AdvPageControlTest, ACloseButtonClosesOnlyWhenReleasedOverIt) {
  auto* pc = Make({"Alpha", "Beta", "Gamma"});
  pc->Pages(1)->SetShowClose(true);
  pc->Pages(2)->SetShowClose(true);
  EXPECT_TRUE(pc->CloseButtonRect(0).IsEmpty());
  // Pressed on the active tab's button and released off it: nothing closes.
  pc->SetActivePage(pc->Pages(2));
  TRect b = pc->CloseButtonRect(2);
  Press(pc, b.left + 5, b.top + 5);
  Release(pc, b.right + 20, b.top + 5);
  EXPECT_EQ(pc->PageCount(), 3);
  // The button drawn on an inactive tab: the press makes the tab active, the release closes it.
  b = pc->CloseButtonRect(1);
  ClickAt(pc, b.left + 5, b.top + 5);
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage()->Caption(), "Gamma");
}

TEST_F(AdvPageControlTest, RemovingABackgroundPageKeepsTheActiveOne) {
  auto* pc = Make({"Alpha", "Beta", "Gamma"});
  pc->SetActivePage(pc->Pages(2));
  delete pc->Pages(0);
  EXPECT_EQ(pc->ActivePage()->Caption(), "Gamma");
  EXPECT_EQ(pc->TabIndex(), 1);
  // The active page going selects the next one with a tab.
  delete pc->Pages(1);
  EXPECT_EQ(pc->ActivePage()->Caption(), "Beta");
  EXPECT_TRUE(pc->ActivePage()->Visible());
}

TEST_F(AdvPageControlTest, AcceleratorsSelectPagesCyrillicToo) {
  auto* pc = Make({"&Первая"_a, "&Вторая"_a, "&Third"});
  std::vector<int> targets;
  bool allow = true;
  pc->OnCanChange = [&](TObject*, int, int to, bool& ok) {
    targets.push_back(to);
    ok = allow;
  };
  auto alt = [&](int vk, BYTE ch) {
    winsys::SetLayoutChar(vk, ch);
    Keys({{VK_MENU, true}, {vk, true}, {vk, false}, {VK_MENU, false}});
  };
  alt(0xC2, static_cast<BYTE>("В"_a[0]));
  EXPECT_EQ(pc->GetActivePageIndex(), 1);
  alt('T', 't');
  EXPECT_EQ(pc->GetActivePageIndex(), 2);
  allow = false;
  alt(0xCF, static_cast<BYTE>("п"_a[0]));
  EXPECT_EQ(pc->GetActivePageIndex(), 2);
  EXPECT_EQ(targets, (std::vector<int>{1, 2, 0}));
  // A disabled page does not take its letter.
  allow = true;
  pc->Pages(0)->SetEnabled(false);
  alt(0xCF, static_cast<BYTE>("П"_a[0]));
  EXPECT_EQ(pc->GetActivePageIndex(), 2);
}

TEST_F(AdvPageControlTest, ABoldActiveFontPadsTheActiveTabWithBlanks) {
  auto* pc = Make({"Measurements", "Archive"});
  pc->GetActiveFont()->SetStyle(TFontStyles{fsBold});
  AnsiString plain = pc->Pages(0)->TabText();
  AnsiString padded = pc->Tabs()->Strings(0);
  ASSERT_GT(padded.size(), plain.size());
  EXPECT_EQ(padded.substr(0, plain.size()), plain);
  EXPECT_EQ(padded.find_first_not_of(' ', plain.size()), AnsiString::npos);
  // Padded at least as wide as the bold text, and no blank more than needed.
  pc->Canvas()->Font()->Assign(pc->GetActiveFont());
  int bold = pc->Canvas()->TextWidth(plain);
  pc->Canvas()->Font()->Assign(pc->Font());
  EXPECT_GE(pc->Canvas()->TextWidth(padded), bold);
  EXPECT_LT(pc->Canvas()->TextWidth(padded.substr(0, padded.size() - 1)), bold);
  // Another page becoming active gets the padding; the first returns to its plain text.
  ClickTab(pc, 1);
  EXPECT_EQ(pc->Tabs()->Strings(0), plain);
  EXPECT_GT(pc->Tabs()->Strings(1).size(), pc->Pages(1)->TabText().size());
  pc->GetActiveFont()->SetStyle(TFontStyles());
  EXPECT_EQ(pc->Tabs()->Strings(1), pc->Pages(1)->TabText());
  // A font so small that its blank has no width cannot pad for ever: at most one blank per
  // missing pixel.
  pc->Font()->SetHeight(-1);
  pc->Canvas()->Font()->Assign(pc->Font());
  ASSERT_EQ(pc->Canvas()->TextWidth(" "), 0);
  pc->GetActiveFont()->SetHeight(-16);
  pc->GetActiveFont()->SetStyle(TFontStyles{fsBold});
  AnsiString tiny = pc->Tabs()->Strings(1);
  EXPECT_GT(tiny.size(), pc->Pages(1)->TabText().size());
  EXPECT_LE(tiny.size(), pc->Pages(1)->TabText().size() + 200);
}

TEST_F(AdvPageControlTest, DefaultColoursReachOnlyPagesThatStillHaveThem) {
  auto* pc = Make({"A", "B"});
  EXPECT_EQ(pc->Pages(0)->GetTabColor(), clBtnFace);
  pc->Pages(1)->SetTabColor(clRed);
  pc->SetDefaultTabColor(clLime);
  EXPECT_EQ(pc->Pages(0)->GetTabColor(), clLime);
  EXPECT_EQ(pc->Pages(1)->GetTabColor(), clRed);
  // A new page takes the current default.
  auto* p = new TAdvTabSheet(form);
  p->SetAdvPageControl(pc);
  EXPECT_EQ(p->GetTabColor(), clLime);
  EXPECT_EQ(p->GetTabColorTo(), clNone);
  // TabSplitLine is refused with the two flat looks.
  pc->SetTabStyle(tsDotNet);
  EXPECT_THROW(pc->SetTabSplitLine(true), Exception);
  EXPECT_FALSE(pc->GetTabSplitLine());
  EXPECT_EQ(pc->GetVersion(), "1.5.0.8");
  pc->SetVersion("9.9");
  EXPECT_EQ(pc->GetVersion(), "1.5.0.8");
}

TEST_F(AdvPageControlTest, PagesShowAndHideWithTheirEventsAndAHandlersErrorStopsNothing) {
  auto* pc = Make({"A", "B"});
  std::vector<std::string> log;
  pc->Pages(0)->OnHide = [&](TObject*) { log.push_back("hide A"); };
  pc->Pages(1)->OnShow = [&](TObject*) {
    log.push_back("show B");
    throw Exception("boom");
  };
  pc->SetActivePage(pc->Pages(1));
  EXPECT_EQ(pc->GetActivePageIndex(), 1);
  EXPECT_TRUE(pc->Pages(1)->Visible());
  EXPECT_FALSE(pc->Pages(0)->Visible());
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"hide A", "show B"}));
}

TEST_F(AdvPageControlTest, UpdatesAreCountedAndRepaintAtTheEnd) {
  auto* pc = Make({"A", "B"});
  pc->SetActiveColor(clRed);
  Pump();
  TPoint c = TabCentre(pc, 0);
  EXPECT_EQ(Pixel(pc, c.x, c.y + 4), Rgb(clRed));
  pc->BeginUpdate();
  pc->BeginUpdate();
  pc->SetActiveColor(clBlue);
  Pump();
  EXPECT_EQ(Pixel(pc, c.x, c.y + 4), Rgb(clRed));
  pc->EndUpdate();
  Pump();
  EXPECT_EQ(Pixel(pc, c.x, c.y + 4), Rgb(clRed));
  pc->EndUpdate();
  Pump();
  EXPECT_EQ(Pixel(pc, c.x, c.y + 4), Rgb(clBlue));
  EXPECT_EQ(pc->UpdateCount(), 0);
}

TEST_F(AdvPageControlTest, ImagesAndMarginsTakeRoomBeforeTheCaption) {
  auto* pc = Make({"Alpha", "Beta"});
  int plain = pc->TabRectEx(0).Width();
  TImageList images(form);
  images.SetWidth(16);
  images.SetHeight(12);
  TBitmap bmp;
  bmp.SetSize(16, 12);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(TRect(0, 0, 16, 12));
  images.Add(&bmp, nullptr);
  pc->SetImages(&images);
  pc->Pages(1)->SetImageIndex(-1);
  Pump();
  // Every tab keeps the room, with or without an image of its own; the image stands before the text.
  EXPECT_EQ(pc->TabRectEx(0).Width(), plain + 16);
  TRect r = pc->TabRectEx(0);
  EXPECT_EQ(Pixel(pc, r.left + 4, r.top + 6), Rgb(clRed));
  TRect r1 = pc->TabRectEx(1);
  EXPECT_NE(Pixel(pc, r1.left + 4, r1.top + 6), Rgb(clRed));
  // Margins widen every tab too; LeftMargin moves the image and caption along.
  pc->GetTabMargin()->SetLeftMargin(6);
  pc->GetTabMargin()->SetRightMargin(4);
  Pump();
  EXPECT_EQ(pc->TabRectEx(0).Width(), plain + 16 + 6 + 4);
  r = pc->TabRectEx(0);
  EXPECT_EQ(Pixel(pc, r.left + 4 + 6, r.top + 6), Rgb(clRed));
  // Side tabs keep the room along their length: the image's height.
  pc->SetTabPosition(tpLeft);
  Pump();
  EXPECT_EQ(pc->TabRectEx(0).Height(), plain + 12 + 4);
  pc->SetImages(nullptr);
  EXPECT_EQ(pc->TabRectEx(0).Height(), plain + 4);
}

// Every tab holds its whole caption with room on both sides: the plain, the bold active one, with
// a close button and with margins (the console's first tab among them).
TEST_F(AdvPageControlTest, TabsHoldTheirWholeCaptions) {
  struct Case {
    const char* name;
    std::function<void(TAdvPageControl*)> setUp;
  } cases[] = {
      {"plain", [](TAdvPageControl*) {}},
      {"bold active font", [](TAdvPageControl* pc) { pc->GetActiveFont()->SetStyle(TFontStyles{fsBold}); }},
      {"close button", [](TAdvPageControl* pc) { pc->Pages(1)->SetShowClose(true); }},
      {"margins", [](TAdvPageControl* pc) {
         pc->GetTabMargin()->SetLeftMargin(6);
         pc->GetTabMargin()->SetRightMargin(5);
       }},
  };
  for (const Case& c : cases) {
    auto* pc = Make({"Hover me", "Измерения по системе"_a, "Wj", "Графики"_a}, 600);
    pc->SetDefaultTabColor(clLime);
    pc->SetActiveColor(clSkyBlue);
    pc->SetActivePage(pc->Pages(1));
    c.setUp(pc);
    Pump();
    for (int i = 0; i < 4; ++i) {
      const TRect r = pc->TabRectEx(i);
      // The caption's ink: dark pixels inside the tab's outline.
      int left = r.right, right = r.left - 1;
      for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x) {
          const COLORREF p = Pixel(pc, x, y);
          if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 250) left = std::min(left, x), right = std::max(right, x);
        }
      ASSERT_LE(left, right) << c.name << ", tab " << i << ": a caption is drawn";
      if (!(i == 1 && std::string(c.name) == "close button")) {
        EXPECT_GE(left - r.left, 3) << c.name << ", tab " << i;
      }
      EXPECT_GE(r.right - 1 - right, 3) << c.name << ", tab " << i << ": room after the caption";
    }
    forms.pop_back();
    delete form;
  }
}

TEST_F(AdvPageControlTest, AnOwnerDrawnTabKeepsItsOutlineAndLeavesTheRestToTheHandler) {
  auto* pc = Make({"Alpha", "Beta", "Gamma"});
  pc->SetDefaultTabColor(clLime);
  pc->SetTabBackGroundColor(clYellow);
  pc->Pages(2)->SetTabVisible(false);
  std::vector<std::pair<int, bool>> drawn;
  pc->OnDrawTab = [&](TCustomTabControl*, int page, const TRect&, bool active) { drawn.push_back({page, active}); };
  pc->Invalidate();
  Pump();
  // Page indexes, from the last page to the first, the active one marked.
  EXPECT_EQ(drawn, (std::vector<std::pair<int, bool>>{{1, false}, {0, true}}));
  TRect r = pc->TabRectEx(1);
  EXPECT_EQ(Pixel(pc, r.right - 3, r.bottom - 3), Rgb(clYellow));  // no fill, no caption
  EXPECT_EQ(Pixel(pc, r.left, r.bottom - 3), RGB(0x80, 0x80, 0x80));  // the outline stays
  // TabBorder3D: the plain strip draws everything; the tabs carry the whole captions.
  pc->OnDrawTab = nullptr;
  pc->SetTabBorder3D(true);
  EXPECT_EQ(pc->Tabs()->Strings(0), "Alpha");
  Pump();
  EXPECT_NE(Pixel(pc, r.right - 3, r.bottom - 3), Rgb(clLime));
  pc->SetTabBorder3D(false);
  EXPECT_EQ(pc->Tabs()->Strings(0), "Alp");
}

// ---- drawing --------------------------------------------------------------------------------------

struct Look {
  TTabPosition pos;
  advpage::TTabStyle style;
};

class AdvPageControlLook : public AdvPageControlTest, public ::testing::WithParamInterface<Look> {};

TEST_P(AdvPageControlLook, TheActiveTabOpensIntoItsFramedPage) {
  Look look = GetParam();
  // Tall enough that side tabs, which hold their whole captions, leave strip below them.
  auto* pc = Make({"First page", "Second page", "Third page"}, 400, 300);
  pc->SetTabPosition(look.pos);
  pc->SetTabStyle(look.style);
  pc->SetDefaultTabColor(clLime);
  pc->SetActiveColor(clSkyBlue);
  pc->SetTabBackGroundColor(clYellow);
  pc->SetTabHoverColor(clAqua);
  for (int i = 0; i < 3; ++i) pc->Pages(i)->SetColor(clSkyBlue);
  pc->Pages(1)->SetShowClose(true);
  pc->SetActivePage(pc->Pages(1));
  Pump();
  const int W = pc->Width(), H = pc->Height();
  // A point of a tab's fill away from its caption and close button.
  auto fill = [&](int page) {
    TRect r = pc->TabRectEx(page);
    switch (look.pos) {
      case tpTop: case tpBottom: return TPoint(r.right - 3, r.bottom - 2);
      case tpLeft: return TPoint(r.right - 2, r.top + 3);
      case tpRight: return TPoint(r.left + 2, r.bottom - 3);
    }
    return TPoint();
  };
  TPoint fa = fill(1), fo = fill(0);
  EXPECT_EQ(Pixel(pc, fa.x, fa.y), Rgb(clSkyBlue));
  EXPECT_EQ(Pixel(pc, fo.x, fo.y), Rgb(clLime));
  // The border between tab and page: gone under the active tab, a line under the others.
  TRect act = pc->TabRectEx(1), other = pc->TabRectEx(0);
  TPoint edgeA, edgeO, strip, frame, border;
  switch (look.pos) {
    case tpTop:
      edgeA = TPoint(act.left + 6, act.bottom), edgeO = TPoint(other.left + 6, other.bottom);
      strip = TPoint(W - 5, 1), frame = TPoint(2, H - 3), border = TPoint(0, H - 20);
      break;
    case tpBottom:
      edgeA = TPoint(act.left + 6, act.top - 1), edgeO = TPoint(other.left + 6, other.top - 1);
      strip = TPoint(W - 5, H - 2), frame = TPoint(2, 2), border = TPoint(0, 20);
      break;
    case tpLeft:
      edgeA = TPoint(act.right, act.top + 6), edgeO = TPoint(other.right, other.top + 6);
      strip = TPoint(1, H - 3), frame = TPoint(W - 4, H / 2), border = TPoint(W - 2, H / 2);
      break;
    case tpRight:
      edgeA = TPoint(act.left - 1, act.top + 6), edgeO = TPoint(other.left - 1, other.top + 6);
      strip = TPoint(W - 2, H - 4), frame = TPoint(2, H / 2), border = TPoint(0, H / 2);
      break;
  }
  EXPECT_EQ(Pixel(pc, edgeA.x, edgeA.y), Rgb(clSkyBlue));
  EXPECT_EQ(Pixel(pc, edgeO.x, edgeO.y), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(Pixel(pc, strip.x, strip.y), Rgb(clYellow));
  EXPECT_EQ(Pixel(pc, frame.x, frame.y), Rgb(clSkyBlue));
  EXPECT_EQ(Pixel(pc, border.x, border.y), RGB(0x80, 0x80, 0x80));
  // The active tab's close button, drawn LowerActive (2) further from the strip's edge than where
  // it is hit (not for right tabs): grey outline, white box; black outline under the mouse; a
  // silver box while pressed.
  TRect hit = pc->CloseButtonRect(1);
  ASSERT_FALSE(hit.IsEmpty());
  TRect box = hit;
  if (look.pos == tpTop || look.pos == tpBottom) OffsetRect(&box, 0, 2);
  if (look.pos == tpLeft) OffsetRect(&box, 2, 0);
  EXPECT_EQ(Pixel(pc, box.left, box.top + 5), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(Pixel(pc, box.left + 2, box.top + 1), Rgb(clWhite));
  MoveTo(pc, hit.left + 4, hit.top + 6);
  EXPECT_EQ(Pixel(pc, box.left, box.top + 5), Rgb(clBlack));
  Press(pc, hit.left + 4, hit.top + 6);
  EXPECT_EQ(Pixel(pc, box.left + 2, box.top + 1), RGB(0xC0, 0xC0, 0xC0));
  Release(pc, 1, 1);
  EXPECT_EQ(Pixel(pc, box.left + 2, box.top + 1), Rgb(clWhite));
  EXPECT_EQ(pc->PageCount(), 3);
  // Pressed, then the mouse leaves the control: the button is no longer pressed.
  Press(pc, hit.left + 4, hit.top + 6);
  winsys::MouseMove(TPoint(5, 5));
  Pump();
  EXPECT_EQ(Pixel(pc, box.left + 2, box.top + 1), Rgb(clWhite));
}

TEST_F(AdvPageControlTest, TheFocusOutlineGoesAroundTheActiveCaption) {
  struct Case {
    const char* name;
    TTabPosition pos;
    std::function<void(TAdvPageControl*)> setUp;
  } cases[] = {
      {"top", tpTop, [](TAdvPageControl*) {}},
      {"bottom", tpBottom, [](TAdvPageControl*) {}},
      {"left", tpLeft, [](TAdvPageControl*) {}},
      {"right", tpRight, [](TAdvPageControl*) {}},
      {"gradient", tpTop, [](TAdvPageControl* pc) { pc->SetActiveColorTo(TColor(0xC08040)); }},
      {"margins", tpTop, [](TAdvPageControl* pc) {
         pc->GetTabMargin()->SetLeftMargin(6);
         pc->GetTabMargin()->SetRightMargin(5);
       }},
      {"close button", tpTop, [](TAdvPageControl* pc) { pc->Pages(1)->SetShowClose(true); }},
      {"bitmap tabs", tpTop, [](TAdvPageControl* pc) {
         TBitmap tab;
         tab.SetSize(12, 20);
         tab.Canvas()->Brush()->SetColor(TColor(0xF0E0C0));
         tab.Canvas()->FillRect(TRect(0, 0, 12, 20));
         pc->SetTabBackGround(&tab);
         pc->SetTabBackGroundActive(&tab);
       }},
  };
  for (const Case& c : cases) {
    auto* pc = Make({"First", "Gradient", "Wide"}, 400, 300);
    pc->SetTabPosition(c.pos);
    pc->SetActiveColor(clSkyBlue);
    pc->GetActiveFont()->SetColor(clRed);
    pc->SetShowFocus(true);
    pc->SetActivePage(pc->Pages(1));
    c.setUp(pc);
    pc->SetFocus();
    Pump();
    ASSERT_TRUE(pc->Focused()) << c.name;
    // The caption's red ink and the outline's black dots inside the active tab.
    const TRect r = pc->TabRectEx(1);
    TRect ink(r.right, r.bottom, r.left - 1, r.top - 1), dots = ink;
    std::vector<TPoint> dotted;
    auto grow = [](TRect& b, int x, int y) {
      b.left = std::min(b.left, x), b.top = std::min(b.top, y);
      b.right = std::max(b.right, x), b.bottom = std::max(b.bottom, y);
    };
    for (int y = r.top - 3; y < r.bottom + 3; ++y)
      for (int x = r.left - 3; x < r.right + 3; ++x) {
        const COLORREF p = Pixel(pc, x, y);
        const int R = GetRValue(p), G = GetGValue(p), B = GetBValue(p);
        if (R > G + 80 && R > B + 80) grow(ink, x, y);
        if (p == RGB(0, 0, 0)) grow(dots, x, y), dotted.push_back(TPoint(x, y));
      }
    ASSERT_LE(ink.left, ink.right) << c.name << ": the caption is drawn";
    ASSERT_FALSE(dotted.empty()) << c.name << ": the focus outline is drawn";
    // Inclusive bounds: the outline lies clear of the ink on every side, and inside the tab.
    EXPECT_LT(dots.left, ink.left) << c.name;
    EXPECT_GT(dots.right, ink.right) << c.name;
    EXPECT_LT(dots.top, ink.top) << c.name;
    EXPECT_GT(dots.bottom, ink.bottom) << c.name;
    for (const TPoint& d : dotted) {
      EXPECT_FALSE(d.x >= ink.left && d.x <= ink.right && d.y >= ink.top && d.y <= ink.bottom)
          << c.name << ": a dot on the caption at " << d.x << "," << d.y;
      EXPECT_TRUE(d.x >= r.left - 1 && d.x <= r.right && d.y >= r.top - 1 && d.y <= r.bottom)
          << c.name << ": a dot outside the tab at " << d.x << "," << d.y;
    }
    forms.pop_back();
    delete form;
  }
}

INSTANTIATE_TEST_SUITE_P(AllSidesAndLooks, AdvPageControlLook,
                         ::testing::Values(Look{tpTop, tsClassic}, Look{tpTop, tsDotNet}, Look{tpTop, tsMorvane},
                                           Look{tpBottom, tsClassic}, Look{tpBottom, tsDotNet},
                                           Look{tpBottom, tsMorvane}, Look{tpLeft, tsClassic},
                                           Look{tpLeft, tsDotNet}, Look{tpLeft, tsMorvane},
                                           Look{tpRight, tsClassic}, Look{tpRight, tsDotNet},
                                           Look{tpRight, tsMorvane}));

}  // namespace

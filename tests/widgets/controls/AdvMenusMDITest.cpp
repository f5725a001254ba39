// The owner-drawn main menu on an MDI frame: the window list it keeps under the frame's WindowMenu,
// choosing a child from it, and the MDI client it hooks and lets go.
#include "tests/platform/forms/MenusTestKit.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/controls/ControlsRegistration.h"

namespace {

class AdvMenuMDITest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RegisterControlsClasses();
    frame = new TForm(nullptr, 0);
    forms.push_back(frame);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(50, 50, 640, 420);
    menu = new TAdvMainMenu(frame);
    file = Add(menu->Items(), "File");
    Add(file, "Exit");
    window = Add(menu->Items(), "Window");
    Add(window, "Cascade");
    Add(window, "Tile");
    frame->SetMenu(menu);
    frame->SetWindowMenu(window);
    frame->AfterConstruction();
    frame->Show();
    Pump();
  }
  TMenuItem* Add(TMenuItem* parent, const AnsiString& caption) {
    auto* i = new TMenuItem(frame);
    i->SetCaption(caption);
    parent->Add(i);
    return i;
  }
  TForm* Child(const AnsiString& caption) {
    auto* c = new TForm(nullptr, 0);
    forms.insert(forms.begin(), c);
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(caption);
    c->SetBounds(20, 20, 220, 160);
    c->AfterConstruction();
    Pump();
    return c;
  }
  // The window menu's items: caption, with "*" for a checked one.
  std::vector<AnsiString> WindowItems() const {
    std::vector<AnsiString> out;
    for (int i = 0; i < window->Count(); ++i)
      out.push_back(window->Items(i)->GetCaption() + (window->Items(i)->GetChecked() ? "*" : ""));
    return out;
  }
  TForm* frame = nullptr;
  TAdvMainMenu* menu = nullptr;
  TMenuItem *file = nullptr, *window = nullptr;
};

TEST_F(AdvMenuMDITest, TheWindowListNamesTheChildrenSortedWithTheActiveOneChecked) {
  ASSERT_EQ(menu->HookedMDIClient(), frame->ClientHandle()) << "the menu hooked the client once it was made";
  TForm* report = Child("Report");
  Child("Chart");
  TForm* second = Child("Report");
  EXPECT_EQ(WindowItems(), (std::vector<AnsiString>{"Cascade", "Tile", "-", "1 Chart", "2 Report", "3 Report*"}));
  TMenuItem* separator = window->Items(2);
  EXPECT_EQ(separator->GetShortCut(), kWindowListShortCut);
  EXPECT_TRUE(separator->GetVisible());
  EXPECT_EQ(window->Items(5)->GetTag(), static_cast<Integer>(reinterpret_cast<std::intptr_t>(second->Handle())));
  for (int i = 3; i < 6; ++i) {
    EXPECT_TRUE(window->Items(i)->GetRadioItem());
    EXPECT_EQ(window->Items(i)->GetGroupIndex(), 205);
  }
  // Asked again, the list is made again after the one separator.
  EXPECT_EQ(SendMessage(frame->ClientHandle(), WM_MDIREFRESHMENU, 0, 0), reinterpret_cast<LRESULT>(menu->Handle()));
  EXPECT_EQ(WindowItems(), (std::vector<AnsiString>{"Cascade", "Tile", "-", "1 Chart", "2 Report", "3 Report*"}));
  // Renamed, activated and gone children change the list.
  report->SetCaption("Archive");
  Pump();
  EXPECT_EQ(WindowItems(), (std::vector<AnsiString>{"Cascade", "Tile", "-", "1 Archive", "2 Chart", "3 Report*"}));
  forms.erase(std::find(forms.begin(), forms.end(), second));
  delete second;
  Pump();
  EXPECT_EQ(WindowItems(), (std::vector<AnsiString>{"Cascade", "Tile", "-", "1 Archive", "2 Chart*"}));
}

TEST_F(AdvMenuMDITest, ChoosingAnEntryActivatesItsChild) {
  TForm* chart = Child("Chart");
  Child("Report");
  ASSERT_EQ(WindowItems(), (std::vector<AnsiString>{"Cascade", "Tile", "-", "1 Chart", "2 Report*"}));
  // The activation refreshes the list from inside the item's click: the item must live on through it.
  TMenuItem* chosen = window->Items(3);
  chosen->SetHint("chosen");
  chosen->Click();
  Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), chart);
  EXPECT_EQ(WindowItems(), (std::vector<AnsiString>{"Cascade", "Tile", "-", "1 Chart*", "2 Report"}));
  EXPECT_EQ(window->Items(3)->GetHint(), "chosen") << "the chosen item was made anew";
  // An item without a window, or one that is no menu item, does nothing.
  menu->ActivateMDIChild(window->Items(0));
  menu->ActivateMDIChild(frame);
  EXPECT_EQ(frame->ActiveMDIChild(), chart);
}

// A minimised child chosen from the list is restored to its place as well as activated; one chosen
// while another is maximised takes over the maximised state.
TEST_F(AdvMenuMDITest, ChoosingAMinimisedChildRestoresIt) {
  TForm* chart = Child("Chart");
  TForm* report = Child("Report");
  chart->SetWindowState(wsMinimized);
  Pump();
  ASSERT_EQ(WindowItems(), (std::vector<AnsiString>{"Cascade", "Tile", "-", "1 Chart", "2 Report*"}));
  window->Items(3)->Click();
  Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), chart);
  EXPECT_EQ(chart->GetWindowState(), wsNormal);
  EXPECT_EQ(chart->BoundsRect(), TRect(20, 20, 240, 180)) << "back at its place";
  chart->SetWindowState(wsMinimized);
  report->SetWindowState(wsMaximized);
  Pump();
  ASSERT_EQ(frame->ActiveMDIChild(), report);
  window->Items(3)->Click();
  Pump();
  EXPECT_EQ(frame->ActiveMDIChild(), chart);
  EXPECT_EQ(chart->GetWindowState(), wsMaximized);
}

// Without a WindowMenu, or with a menu of another kind, the client's refresh answers 0 and lists
// nothing; the menu's going gives the client its own procedure back.
TEST_F(AdvMenuMDITest, NoListWithoutWindowMenuAndTheClientIsLetGo) {
  Child("Chart");
  frame->SetWindowMenu(nullptr);
  const int before = window->Count();
  EXPECT_EQ(SendMessage(frame->ClientHandle(), WM_MDIREFRESHMENU, 0, 0), 0);
  EXPECT_EQ(window->Count(), before);
  const HWND client = frame->ClientHandle();
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(client, GWLP_WNDPROC)), MDIClientWndProc);
  frame->SetMenu(nullptr);
  delete menu;
  menu = nullptr;
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtr(client, GWLP_WNDPROC)), MDIClientWndProc);
  EXPECT_EQ(GetWindowLongPtr(client, GWLP_USERDATA), 0);
  // The client still works through its own procedure.
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_NE(frame->ActiveMDIChild(), nullptr);
}

// A child's own menu belongs on its frame's bar, and lists the frame's children through the client.
TEST_F(AdvMenuMDITest, AChildsMenuReachesTheFrameAndItsClient) {
  TForm* chart = Child("Chart");
  auto* own = new TAdvMainMenu(chart);
  EXPECT_EQ(GetMenuWnd(own), frame->Handle());
  EXPECT_EQ(GetMDIClientWnd(own), frame->ClientHandle());
  EXPECT_EQ(GetMDIClientWnd(menu), frame->ClientHandle());
  auto* plain = new TAdvMainMenu(nullptr);
  EXPECT_EQ(GetMDIClientWnd(plain), nullptr);
  delete plain;
}

}  // namespace

// A toolbar as the form's menu bar: buttons for the menu's top-level items, sub-items lent to a
// popup and given back, switching between menus from the popup, the keyboard menu loop, merging a
// second menu by group index, the window list and the popup's place.
#include <cairo.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "ToolBarFixture.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

using namespace advtoolbar;

namespace {

class MenuBarTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    // An MDI frame, whose children the window list names.
    form = new TForm(nullptr, 0);
    form->SetFormStyle(fsMDIForm);
    form->SetBounds(100, 100, 520, 300);
    forms.push_back(form);
    form->Show();
    menu = new TMainMenu(form);
    file = Top("&File", {"&New", "&Open", "-", "E&xit"});
    tools = Top("&Tools", {"Options"});
    tools->SetEnabled(false);
    edit = Top("&Edit", {"Cu&t", "&Copy"});
    view = Top("&View", {"&Status bar"});
    view->Items(0)->Add(Item("Standard"));  // a sub-menu: Right opens it instead of moving on
    help = Top("&Help", {"&About"});
    bar = NewToolBar(form, 0, 0);
    bar->SetMenu(menu);
    Pump();
  }
  TMenuItem* Item(const AnsiString& caption) {
    auto* i = new TMenuItem(form);
    i->SetCaption(caption);
    return i;
  }
  TMenuItem* Top(const AnsiString& caption, std::initializer_list<const char*> subs, TMainMenu* in = nullptr) {
    TMenuItem* t = Item(caption);
    for (const char* s : subs) t->Add(Item(s));
    (in ? in : menu)->Items()->Add(t);
    return t;
  }
  std::vector<AnsiString> Captions(TAdvToolBar* b) const {
    std::vector<AnsiString> out;
    for (int i = 0; i < b->GetToolBarControlCount(); ++i)
      if (auto* mb = dynamic_cast<TAdvToolBarMenuButton*>(b->GetToolBarControls(i))) out.push_back(mb->GetText());
    return out;
  }
  static std::vector<AnsiString> SubCaptions(TMenuItem* m) {
    std::vector<AnsiString> out;
    for (int i = 0; i < m->Count(); ++i) out.push_back(m->Items(i)->GetCaption());
    return out;
  }
  TAdvCustomToolBarButton* ButtonOf(TMenuItem* item) const {
    for (int i = 0; i < bar->GetToolBarControlCount(); ++i)
      if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(bar->GetToolBarControls(i)); b && b->GetMenuItem() == item)
        return b;
    return nullptr;
  }
  static void Then(std::function<void()> step) { winsys::Headless()->QueueInput(std::move(step)); }
  static void Key(int vk) {
    winsys::KeyEvent(vk, true, false);
    winsys::KeyEvent(vk, false, false);
  }
  POINT ScreenMid(TControl* c) const {
    TPoint p = c->ClientToScreen(TPoint(c->Width() / 2, c->Height() / 2));
    return POINT(p.x, p.y);
  }
  AnsiString Lent() const { return bar->BorrowedItem() ? bar->BorrowedItem()->GetCaption() : AnsiString("none"); }
  AnsiString Hot() const { return bar->HotButton() ? bar->HotButton()->GetText() : AnsiString("none"); }
  // The screen rectangle of the open drop-down, empty when none is open.
  static RECT OpenDropDown() {
    std::vector<HWND> open = OpenMenuWindows();
    RECT r{};
    if (!open.empty()) GetWindowRect(open.front(), &r);
    return r;
  }

  TForm* form = nullptr;
  TMainMenu* menu = nullptr;
  TMenuItem *file = nullptr, *tools = nullptr, *edit = nullptr, *view = nullptr, *help = nullptr;
  TAdvToolBar* bar = nullptr;
};

}  // namespace

// One button per top-level item in the menu's order; assigning the same menu changes nothing, and
// taking the menu away removes exactly the buttons made for it.
TEST_F(MenuBarTest, ButtonsFollowTheMenu) {
  EXPECT_EQ(Captions(bar), (std::vector<AnsiString>{"&File", "&Tools", "&Edit", "&View", "&Help"}));
  EXPECT_TRUE(bar->ControlStyle().Contains(csMenuEvents));
  EXPECT_FALSE(bar->ControlStyle().Contains(csAcceptsControls));
  EXPECT_FALSE(ButtonOf(tools)->GetEnabled()) << "the item's state is the button's";
  EXPECT_EQ(bar->GetMenuItemCount(), 5 + 2 + 3 + 3 + 2) << "every item of the tree once";
  TControl* first = bar->GetToolBarControls(0);
  bar->SetMenu(menu);
  EXPECT_EQ(bar->GetToolBarControls(0), first);

  auto* own = new TAdvToolBarButton(form);
  own->SetText("Mine");
  own->SetBounds(1000, 0, 40, 22);
  own->SetParent(bar);
  bar->SetMenu(nullptr);
  ASSERT_EQ(bar->GetToolBarControlCount(), 1);
  EXPECT_EQ(bar->GetToolBarControls(0), own);

  // Changed items refresh their buttons; a new item rebuilds them.
  bar->SetMenu(menu);
  edit->SetCaption("&Edit it");
  bar->UpdateMenu();
  EXPECT_EQ(ButtonOf(edit)->GetText(), "&Edit it");
  Top("&Window", {});
  bar->UpdateMenu();
  EXPECT_EQ(Captions(bar).size(), 6u);
  EXPECT_EQ(Captions(bar).back(), "&Window");
}

// Dropping a button's menu lends its item's sub-items to a popup of the toolbar for as long as the
// popup is open and gives them back in their order, also when the popup raises or the menu is taken
// away while it is open.
TEST_F(MenuBarTest, SubItemsAreLentAndGivenBack) {
  const std::vector<AnsiString> subs = SubCaptions(file);
  int clicks = 0;
  file->OnClick = [&](TObject*) { ++clicks; };
  std::vector<AnsiString> seen;
  bool hooked = false, open = false;
  Then([&] {
    seen = SubCaptions(bar->ShownPopup()->Items());
    hooked = MenuFilterHookInstalled();
    open = bar->PopupOpen() && ButtonOf(file)->MenuShown();
    EXPECT_EQ(file->Count(), 0);
    Key(VK_ESCAPE);
  });
  EXPECT_TRUE(ButtonOf(file)->CheckMenuDropdown());
  EXPECT_EQ(seen, subs);
  EXPECT_TRUE(hooked);
  EXPECT_TRUE(open);
  EXPECT_EQ(clicks, 1) << "the item hears its drop, to fill itself";
  Pump();
  EXPECT_EQ(SubCaptions(file), subs);
  EXPECT_EQ(bar->ShownPopup(), nullptr);
  EXPECT_FALSE(bar->PopupOpen());
  EXPECT_FALSE(MenuFilterHookInstalled());

  // Raised from inside the popup's loop.
  Then([] { throw std::runtime_error("input failed"); });
  EXPECT_THROW(ButtonOf(edit)->CheckMenuDropdown(), std::runtime_error);
  EXPECT_EQ(SubCaptions(edit), (std::vector<AnsiString>{"Cu&t", "&Copy"}));
  EXPECT_FALSE(MenuFilterHookInstalled());
  Pump();
  EXPECT_FALSE(bar->PopupOpen());

  // The menu taken away and given again while the popup is open: the popup closes, the items go home.
  Then([&] {
    bar->SetMenu(nullptr);
    bar->SetMenu(menu);
  });
  ButtonOf(view)->CheckMenuDropdown();
  Pump();
  EXPECT_EQ(SubCaptions(view), (std::vector<AnsiString>{"&Status bar"}));
  EXPECT_EQ(view->Items(0)->Count(), 1);
  EXPECT_EQ(Captions(bar).size(), 5u);
  EXPECT_TRUE(OpenMenuWindows().empty());

  // A button with neither a drop-down menu nor a menu item drops nothing.
  auto* plain = new TAdvToolBarButton(form);
  plain->SetBounds(1000, 0, 30, 22);
  plain->SetParent(bar);
  EXPECT_FALSE(bar->CheckMenuDropdown(plain));
  EXPECT_FALSE(bar->CheckMenuDropdown(nullptr));
  Pump();
  EXPECT_FALSE(bar->PopupOpen());
}

// Right on an item without sub-items moves to the next menu, Left on a first-level item to the one
// before; both wrap round the ends and pass over the disabled Tools.
TEST_F(MenuBarTest, ArrowsInAPopupMoveBetweenMenus) {
  std::vector<AnsiString> lent;
  auto record = [&] {
    lent.push_back(Lent());
    Key(VK_DOWN);
  };
  Then(record);
  Then([] { Key(VK_RIGHT); });  // File: on "&Open" -> Edit, past Tools
  Then(record);
  Then([] { Key(VK_LEFT); });  // Edit -> File
  Then(record);
  Then([] { Key(VK_LEFT); });  // File -> Help, round the start
  Then(record);
  Then([] { Key(VK_RIGHT); });  // Help -> File, round the end
  Then(record);
  Then([] { Key(VK_ESCAPE); });
  ButtonOf(file)->DoDropDown();
  for (int i = 0; i < 8 && winsys::Headless()->QueuedInput(); ++i) Pump();
  EXPECT_EQ(lent, (std::vector<AnsiString>{"&File", "&Edit", "&File", "&Help", "&File"}));
  EXPECT_EQ(winsys::Headless()->QueuedInput(), 0u);
  Pump();
  EXPECT_TRUE(OpenMenuWindows().empty());
  for (TMenuItem* t : {file, edit, help}) EXPECT_GT(t->Count(), 0) << t->GetCaption();
  EXPECT_EQ(bar->BorrowedItem(), nullptr);
}

// Right onto a menu without sub-items closes the popup and only marks that button hot, in the
// keyboard menu loop; a popup without items is not shown, yet its button counts as used.
TEST_F(MenuBarTest, ArrowOntoAMenuWithoutSubItemsMarksItHot) {
  TMenuItem* run = Top("&Run", {});
  bar->UpdateMenu();
  Then([] { Key(VK_DOWN); });
  Then([] { Key(VK_RIGHT); });
  ButtonOf(help)->DoDropDown();
  Pump();
  EXPECT_TRUE(OpenMenuWindows().empty());
  AnsiString hot;
  bool looping = false;
  Then([&] {
    hot = Hot();
    looping = bar->MenuLoopActive();
    Key(VK_ESCAPE);
  });
  winsys::AdvanceClock(10);  // the menu-item timer
  Pump();
  EXPECT_EQ(hot, "&Run");
  EXPECT_TRUE(looping);
  EXPECT_FALSE(bar->MenuLoopActive());

  ASSERT_GT(bar->RUList()->IndexOf(ButtonOf(run)), 0);
  EXPECT_TRUE(bar->CheckMenuDropdown(ButtonOf(run)));
  EXPECT_TRUE(OpenMenuWindows().empty());
  EXPECT_EQ(bar->RUList()->IndexOf(ButtonOf(run)), 0) << "first to stay when room runs out";
  Pump();
  EXPECT_FALSE(bar->PopupOpen());
}

// The mouse moved onto another menu button while a popup is open drops that button's menu; the press
// on the open menu's own button closes it without opening it again.
TEST_F(MenuBarTest, MouseMovesBetweenMenusAndClosesByItsButton) {
  std::vector<AnsiString> lent;
  Then([&] {
    lent.push_back(Lent());
    winsys::MouseMove(ScreenMid(ButtonOf(edit)));
  });
  Then([&] {
    lent.push_back(Lent());
    winsys::MouseMove(ScreenMid(ButtonOf(edit)));
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, ScreenMid(ButtonOf(edit)));
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, ScreenMid(ButtonOf(edit)));
  });
  int drops = 0;
  edit->OnClick = [&](TObject*) { ++drops; };
  winsys::MouseMove(ScreenMid(ButtonOf(file)));
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, ScreenMid(ButtonOf(file)));
  for (int i = 0; i < 8; ++i) Pump();
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, ScreenMid(ButtonOf(file)));
  for (int i = 0; i < 4; ++i) Pump();
  EXPECT_EQ(lent, (std::vector<AnsiString>{"&File", "&Edit"}));
  EXPECT_EQ(drops, 1) << "the press that closed Edit's menu did not drop it again";
  EXPECT_TRUE(OpenMenuWindows().empty());
  EXPECT_FALSE(bar->PopupOpen());
  EXPECT_FALSE(ButtonOf(edit)->MenuClosing());
  EXPECT_EQ(SubCaptions(edit), (std::vector<AnsiString>{"Cu&t", "&Copy"}));
}

// Alt alone: the first menu button takes the hot mark and the arrows walk the enabled menu buttons
// round both ends; Down drops the hot one's menu, whose Escape returns to the bar; Escape on the bar
// ends the loop and lets the keyboard go.
TEST_F(MenuBarTest, AltStartsTheKeyboardMenuLoop) {
  std::vector<AnsiString> hot;
  bool redirected = false, captured = false;
  AnsiString dropped;
  Then([&] {
    hot.push_back(Hot());
    redirected = MenuRedirectHookInstalled();
    captured = bar->MenuMode() && GetCapture() == bar->Handle();
    Key(VK_RIGHT);
  });
  Then([&] {
    hot.push_back(Hot());
    Key(VK_LEFT);
  });
  Then([&] {
    hot.push_back(Hot());
    Key(VK_LEFT);
  });
  Then([&] {
    hot.push_back(Hot());
    Key(VK_DOWN);
  });
  Then([&] {
    dropped = Lent();
    Key(VK_ESCAPE);
  });
  Then([&] {
    hot.push_back(Hot());
    EXPECT_TRUE(bar->MenuLoopActive());
    Key(VK_ESCAPE);
  });
  winsys::KeyEvent(VK_MENU, true, false);
  Pump();
  winsys::KeyEvent(VK_MENU, false, false);
  Pump();
  EXPECT_EQ(hot, (std::vector<AnsiString>{"&File", "&Edit", "&File", "&Help", "&Help"}));
  EXPECT_EQ(dropped, "&Help");
  EXPECT_TRUE(redirected);
  EXPECT_TRUE(captured);
  EXPECT_FALSE(bar->MenuLoopActive());
  EXPECT_FALSE(bar->MenuMode());
  EXPECT_FALSE(MenuRedirectHookInstalled());
  EXPECT_EQ(bar->HotButton(), nullptr);
  EXPECT_EQ(winsys::Headless()->QueuedInput(), 0u);
}

// Alt with the letter of a Cyrillic caption drops that menu inside the keyboard loop; Alt+Space and
// Alt+"-" belong to the window, not the bar.
TEST_F(MenuBarTest, AltLetterWithACyrillicCaption) {
  TMenuItem* journal = Top("&Журнал"_a, {});
  journal->Add(Item("Открыть"_a));
  bar->UpdateMenu();
  winsys::SetLayoutChar('P', static_cast<BYTE>(0xE6));  // the key of "ж" on a Russian layout
  AnsiString dropped, hotAfter;
  Then([&] {
    // The keys come up while the menu is open.
    winsys::KeyEvent('P', false, false);
    winsys::KeyEvent(VK_MENU, false, false);
  });
  Then([&] {
    dropped = Lent();
    Key(VK_ESCAPE);
  });
  Then([&] {
    hotAfter = Hot();
    Key(VK_ESCAPE);
  });
  winsys::KeyEvent(VK_MENU, true, false);
  Pump();
  winsys::KeyEvent('P', true, false);
  Pump();
  EXPECT_EQ(winsys::Headless()->QueuedInput(), 0u);
  EXPECT_EQ(dropped, journal->GetCaption());
  EXPECT_EQ(hotAfter, journal->GetCaption()) << "Escape in the popup returns to its button";
  EXPECT_FALSE(bar->MenuLoopActive());
  EXPECT_EQ(SubCaptions(journal), (std::vector<AnsiString>{"Открыть"_a}));
  EXPECT_EQ(bar->FindButtonFromAccel(static_cast<BYTE>(0xC6)), ButtonOf(journal)) << "upper-case Ж";

  EXPECT_EQ(bar->Perform(WM_SYSCOMMAND, SC_KEYMENU, ' '), 0);
  EXPECT_EQ(bar->Perform(WM_SYSCOMMAND, SC_KEYMENU, '-'), 0);
  EXPECT_FALSE(bar->MenuLoopActive());
}

// A second menu merged in takes the place of the buttons whose items share its items' group index
// and adds the others at the end; merging nothing brings the first menu's buttons back.
TEST_F(MenuBarTest, MergeByGroupIndex) {
  edit->SetGroupIndex(1);
  help->SetGroupIndex(9);
  auto* child = new TMainMenu(form);
  TMenuItem* childEdit = Top("&Edit text", {"&Undo"}, child);
  childEdit->SetGroupIndex(1);
  Top("&Report", {"&Print"}, child);
  TMenuItem* childHelp = Top("&Help on text", {}, child);
  childHelp->SetGroupIndex(9);

  bar->MergeMenu(child);
  EXPECT_EQ(bar->MergedMenu(), child);
  EXPECT_EQ(Captions(bar),
            (std::vector<AnsiString>{"&File", "&Tools", "&Edit text", "&View", "&Help on text", "&Report"}));
  EXPECT_EQ(ButtonOf(childEdit)->MergeMark(), 1);
  EXPECT_EQ(ButtonOf(file)->MergeMark(), 0);
  // The merged item's sub-items drop like the menu's own.
  Then([&] {
    EXPECT_EQ(Lent(), "&Edit text");
    Key(VK_ESCAPE);
  });
  ButtonOf(childEdit)->CheckMenuDropdown();
  Pump();
  EXPECT_EQ(childEdit->Count(), 1);

  bar->UnmergeMenu(menu);  // not the merged one: nothing
  EXPECT_EQ(bar->MergedMenu(), child);
  bar->MergeMenu(nullptr);
  EXPECT_EQ(bar->MergedMenu(), nullptr);
  EXPECT_EQ(Captions(bar), (std::vector<AnsiString>{"&File", "&Tools", "&Edit", "&View", "&Help"}));

  // A merged menu that goes is unmerged.
  bar->MergeMenu(child);
  delete child;
  EXPECT_EQ(bar->MergedMenu(), nullptr);
  EXPECT_EQ(Captions(bar), (std::vector<AnsiString>{"&File", "&Tools", "&Edit", "&View", "&Help"}));
}

// The registered MDI children appear as radio items at the end of the window menu while it is open
// (the active one checked) and go with its closing; removal needs the caption, in any case, and the
// form.
TEST_F(MenuBarTest, WindowListWhileTheWindowMenuIsOpen) {
  TMenuItem* window = Top("&Window", {"&Cascade"});
  bar->UpdateMenu();
  form->SetWindowMenu(window);
  auto child = [&](const AnsiString& caption) {
    auto* c = new TForm(nullptr, 0);
    forms.push_back(c);
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(caption);
    c->AfterConstruction();
    return c;
  };
  TForm* one = child("Tank 1");
  TForm* two = child("Tank two");
  bar->AddMDIChildMenu(one, "");
  bar->AddMDIChildMenu(two, "Tank 2");
  bar->AddMDIChildMenu(two, "Tank 2");  // twice: two entries
  ASSERT_EQ(form->ActiveMDIChild(), two) << "the newest child is active";
  std::vector<AnsiString> shown;
  std::vector<bool> checked;
  Then([&] {
    TMenuItem* items = bar->ShownPopup()->Items();
    for (int i = 0; i < items->Count(); ++i) {
      shown.push_back(items->Items(i)->GetCaption());
      checked.push_back(items->Items(i)->GetChecked());
      if (i > 0) { EXPECT_TRUE(items->Items(i)->GetRadioItem()); }
    }
    Key(VK_ESCAPE);
  });
  ButtonOf(window)->CheckMenuDropdown();
  Pump();
  EXPECT_EQ(shown, (std::vector<AnsiString>{"&Cascade", "Tank 1", "Tank 2", "Tank 2"}));
  EXPECT_EQ(checked, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(SubCaptions(window), (std::vector<AnsiString>{"&Cascade"}));
  EXPECT_EQ(bar->WindowListItems()->Count(), 0);

  bar->RemoveMDIChildMenu(one, "TANK 2");  // the caption of another form's entry
  EXPECT_EQ(bar->MDIChildList()->Count(), 3);
  bar->RemoveMDIChildMenu(two, "tank 2");
  EXPECT_EQ(bar->MDIChildList()->Count(), 2);
  bar->RemoveMDIChildMenu(one, "");
  EXPECT_EQ(bar->MDIChildList()->Count(), 1);
  bar->RemoveAllMDIChildMenu();
  EXPECT_EQ(bar->MDIChildList()->Count(), 0);

  // A form without a window menu keeps no list.
  form->SetWindowMenu(nullptr);
  bar->AddMDIChildMenu(one, "");
  EXPECT_EQ(bar->MDIChildList()->Count(), 0);
}

// A minimised child chosen from the toolbar's window list comes back to its place, activated.
TEST_F(MenuBarTest, ChoosingAMinimisedChildFromTheWindowListRestoresIt) {
  TMenuItem* window = Top("&Window", {"&Cascade"});
  bar->UpdateMenu();
  form->SetWindowMenu(window);
  auto child = [&](const AnsiString& caption) {
    auto* c = new TForm(nullptr, 0);
    forms.insert(forms.begin(), c);
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(caption);
    c->SetBounds(10, 10, 200, 120);
    c->AfterConstruction();
    bar->AddMDIChildMenu(c, "");
    return c;
  };
  TForm* one = child("Tank 1");
  TForm* two = child("Tank 2");
  one->SetWindowState(wsMinimized);
  Pump();
  ASSERT_EQ(form->ActiveMDIChild(), two);
  AnsiString chosen;
  Then([&] {
    TMenuItem* items = bar->ShownPopup()->Items();
    ASSERT_EQ(items->Count(), 3);
    chosen = items->Items(1)->GetCaption();
    items->Items(1)->Click();
    Key(VK_ESCAPE);
  });
  ButtonOf(window)->CheckMenuDropdown();
  Pump();
  ASSERT_EQ(chosen, "Tank 1");
  EXPECT_EQ(form->ActiveMDIChild(), one);
  EXPECT_EQ(one->GetWindowState(), wsNormal);
  EXPECT_EQ(one->BoundsRect(), TRect(10, 10, 210, 130));
}

// Where the popup opens: under the button's lower left corner; above it when the items would not fit
// below on the monitor; from the right edge for a right-to-left menu; left of a toolbar docked right
// by the popup's width; right of one docked left.
TEST_F(MenuBarTest, PopupPlaces) {
  auto openAt = [&](TMenuItem* item) {
    RECT r{};
    Then([&] {
      r = OpenDropDown();
      Key(VK_ESCAPE);
    });
    ButtonOf(item)->CheckMenuDropdown();
    Pump();
    return r;
  };
  // The drop-down window stands where it is asked to, less its own small frame offset.
  TAdvCustomToolBarButton* b = ButtonOf(edit);
  const TPoint under = b->ClientToScreen(TPoint(0, b->Height()));
  RECT r = openAt(edit);
  const TPoint shift(r.left - under.x, r.top - under.y);
  EXPECT_LE(std::abs(shift.x) + std::abs(shift.y), 4);
  auto at = [&](const RECT& w) { return TPoint(w.left - shift.x, w.top - shift.y); };

  menu->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(at(openAt(edit)), TPoint(under.x + b->Width(), under.y));
  menu->SetBiDiMode(bdLeftToRight);

  // Low on the monitor, ten items do not fit below: above the button, by the items and the button.
  form->SetTop(GetSystemMetrics(SM_CYSCREEN) - 160);
  Pump();
  for (int i = 0; i < 8; ++i) edit->Add(Item("Line"));
  const TPoint low = b->ClientToScreen(TPoint(0, b->Height()));
  const int cy = GetSystemMetrics(SM_CYMENU);
  EXPECT_EQ(at(openAt(edit)), TPoint(low.x, low.y - (cy * 10 + b->Height() + 4)));
  while (edit->Count() > 2) edit->Delete(2);
  form->SetTop(100);

  bar->SetPosition(daLeft);
  Pump();
  b = ButtonOf(edit);
  EXPECT_EQ(at(openAt(edit)), b->ClientToScreen(TPoint(b->ClientWidth(), 1)));
  bar->SetPosition(daRight);
  Pump();
  b = ButtonOf(edit);
  r = openAt(edit);
  EXPECT_LT(at(r).x, b->ClientToScreen(TPoint(0, 1)).x) << "left of the button by the popup's width";
  EXPECT_EQ(at(r).y, b->ClientToScreen(TPoint(0, 1)).y);
}

// A picture of a menu-bar toolbar with the Edit menu dropped, for a person to look at.
TEST_F(MenuBarTest, ShowcaseOfADroppedMenu) {
  auto* styler = new TAdvToolBarOfficeStyler(form);
  bar->SetToolBarStyler(styler);
  auto* adv = new TAdvMainMenu(form);
  for (TMenuItem* t : {file, edit, view, help}) {
    menu->Items()->Remove(t);
    adv->Items()->Add(t);
  }
  bar->SetMenu(adv);
  bar->SetFullSize(true);
  bar->SetAutoSizeEx(false);
  bar->SetBounds(0, 0, form->ClientWidth(), 26);
  edit->Items(1)->SetShortCut(ShortCut('C', TShiftState{ssCtrl}));
  Pump();
  RECT drop{};
  TRect button = ButtonOf(edit)->BoundsRect();
  const COLORREF idle = Pixel(bar, button.left + 3, button.top + button.Height() / 2);
  COLORREF face = 0;
  Then([&] {
    drop = OpenDropDown();
    std::vector<HWND> windows{form->Handle()};
    for (HWND h : OpenMenuWindows()) windows.push_back(h);
    winsys::Flush();
    RECT all;
    GetWindowRect(form->Handle(), &all);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, all.Width(), all.Height());
    cairo_t* cr = cairo_create(out);
    for (HWND h : windows) {
      RECT w;
      GetWindowRect(h, &w);
      cairo_set_source_surface(cr, winsys::WindowSurface(h), w.left - all.left, w.top - all.top);
      cairo_paint(cr);
    }
    cairo_destroy(cr);
    const std::string path = PngPath("toolbar_menu_bar.png");
    cairo_surface_write_to_png(out, path.c_str());
    cairo_surface_destroy(out);
    std::printf("picture: %s\n", path.c_str());
    face = Pixel(bar, button.left + 3, button.top + button.Height() / 2);
    Key(VK_ESCAPE);
  });
  ButtonOf(edit)->DoDropDown();
  Pump();
  // The drop-down stands under its button, which shows the selected look while it is open.
  TPoint under = ButtonOf(edit)->ClientToScreen(TPoint(0, ButtonOf(edit)->Height()));
  EXPECT_LE(std::abs(drop.left - under.x) + std::abs(drop.top - under.y), 4);
  EXPECT_NE(face, idle);
  EXPECT_EQ(idle, Pixel(bar, button.left + 3, button.top + button.Height() / 2)) << "and lets it go after";
}

// Outside the menu loop a dialog character drops the menu of the button whose caption marks it, or
// clicks a plain button; losing the mouse ends the keyboard loop; a right-to-left menu swaps the
// meaning of the arrows in its popup.
TEST_F(MenuBarTest, DialogCharactersCaptureLossAndRightToLeft) {
  auto* plain = new TAdvToolBarButton(form);
  plain->SetText("&Quit");
  plain->SetBounds(1000, 0, 40, 22);
  plain->SetParent(bar);
  int clicked = 0;
  plain->OnClick = [&](TObject*) { ++clicked; };
  AnsiString dropped;
  Then([&] {
    dropped = Lent();
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(bar->Perform(CM_DIALOGCHAR, 'e', 0), 1);
  Pump();
  EXPECT_EQ(dropped, "&Edit");
  EXPECT_FALSE(bar->MenuLoopActive()) << "no keyboard loop without Alt";
  EXPECT_EQ(bar->Perform(CM_DIALOGCHAR, 'q', 0), 1);
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(bar->Perform(CM_DIALOGCHAR, 'z', 0), 0);

  bool looping = false;
  Then([&] {
    looping = bar->MenuLoopActive();
    ReleaseCapture();
  });
  bar->TrackMenu(nullptr);
  EXPECT_TRUE(looping);
  EXPECT_FALSE(bar->MenuLoopActive());
  EXPECT_FALSE(MenuRedirectHookInstalled());

  // Another program taking the keyboard ends the loop too (the application's window hears it).
  app->Initialize();
  looping = false;
  Then([&] {
    looping = bar->MenuLoopActive();
    winsys::NativeActivated(form->Handle(), false);
  });
  bar->TrackMenu(nullptr);
  EXPECT_TRUE(looping);
  EXPECT_FALSE(bar->MenuLoopActive());
  EXPECT_FALSE(MenuRedirectHookInstalled());
  winsys::NativeActivated(form->Handle(), true);

  // Right to left: Left on an item without sub-items moves to the next menu.
  menu->SetBiDiMode(bdRightToLeft);
  std::vector<AnsiString> lent;
  Then([&] {
    lent.push_back(Lent());
    Key(VK_DOWN);
  });
  Then([] { Key(VK_LEFT); });
  Then([&] {
    lent.push_back(Lent());
    Key(VK_ESCAPE);
  });
  ButtonOf(file)->DoDropDown();
  for (int i = 0; i < 4 && winsys::Headless()->QueuedInput(); ++i) Pump();
  Pump();
  EXPECT_EQ(lent, (std::vector<AnsiString>{"&File", "&Edit"}));
}

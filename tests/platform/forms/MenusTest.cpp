/*
 * Drives main, popup, native and window menus with simulated mouse and keyboard input and checks
 * which items run, what windows open and what gets drawn. An open menu runs its own loop, so a
 * test queues its steps with Then before the click, key or Popup call that opens the menu. The
 * steps run in order inside that loop, each group of actions seeing the result of the one before,
 * and one of them has to close the menu with a choice, an outside click or Escape. Expectations
 * placed after the opening call therefore look at the finished interaction, mostly through the
 * captions collected in clicks.
 */
#include "platform/forms/Menus.h"

#include <functional>
#include <set>

#include "platform/classes/Filer.h"
#include "platform/forms/ActnList.h"
// The headers of this layer that share owner-draw names go together.
#include "platform/forms/Chart.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "platform/forms/Timer.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "tests/platform/forms/MenusTestKit.h"

namespace {

// A form with a main menu:
//   &File: &Open Ctrl+O, &Save Ctrl+S (disabled), -, E&xport > (&Text, &Picture), E&xit
//   &View: &Grid (auto-check), &Hours (radio 1), &Minutes (radio 1, checked)
class MenuFixture : public GuiTest {
 protected:
  // The menu is built completely before it is attached and the form shown. Tests address items by
  // position, so the order of the Add calls matters: in File, Open is 0, Save 1, the separator 2,
  // Export 3 and Exit 4; in View, Grid is 0, Hours 1 and Minutes 2.
  void SetUp() override {
    GuiTest::SetUp();
    form = NewForm(500, 360);
    menu = new TMainMenu(form);
    fileItem = Add(menu->Items(), "&File");
    open = Add(fileItem, "&Open", TextToShortCut("Ctrl+O"));
    save = Add(fileItem, "&Save", TextToShortCut("Ctrl+S"));
    save->SetEnabled(false);
    Add(fileItem, "-");
    exportItem = Add(fileItem, "E&xport");
    text = Add(exportItem, "&Text");
    picture = Add(exportItem, "&Picture");
    exitItem = Add(fileItem, "E&xit");
    viewItem = Add(menu->Items(), "&View");
    grid = Add(viewItem, "&Grid");
    grid->SetAutoCheck(true);
    hours = Add(viewItem, "&Hours");
    minutes = Add(viewItem, "&Minutes");
    for (TMenuItem* r : {hours, minutes}) {
      r->SetRadioItem(true);
      r->SetAutoCheck(true);
      r->SetGroupIndex(1);
    }
    // Checked only after both items are radio items of group 1, so the group already exists when
    // its first choice is made.
    minutes->SetChecked(true);
    form->SetMenu(menu);
    form->Show();
    Pump();
  }

  // Links a new item under parent and gives it a handler that records its caption. The form is the
  // item's owner whatever menu it hangs in, which lets tests move items between menus. The caption
  // is read from the sender at click time, so a renamed item would be recorded under its new name.
  TMenuItem* Add(TMenuItem* parent, const char* caption, TShortCut sc = scNone) {
    auto* i = new TMenuItem(form);
    i->SetCaption(caption);
    i->SetShortCut(sc);
    i->OnClick = [this](TObject* s) { clicks.push_back(static_cast<TMenuItem*>(s)->Caption()); };
    parent->Add(i);
    return i;
  }

  // Gives the rectangle of a bar item in screen coordinates, ready for the mouse helpers. It uses
  // EXPECT_TRUE because the fatal ASSERT macros only work in functions that return void.
  RECT BarItem(int i) {
    RECT r;
    EXPECT_TRUE(GetMenuItemRect(form->Handle(), menu->Handle(), i, &r));
    return r;
  }

  TForm* form = nullptr;
  TMainMenu* menu = nullptr;
  TMenuItem *fileItem, *open, *save, *exportItem, *text, *picture, *exitItem, *viewItem, *grid, *hours, *minutes;
  // Captions in the order their OnClick handlers ran. Opening a drop-down or submenu counts as
  // well, so a chosen item is normally preceded by the parents that led to it.
  std::vector<AnsiString> clicks;
};

// The strip costs the client area the bar's height plus one line: a bar 19 pixels high would lower
// the client height by 20. Neighbouring bar items share an edge, with no gap between them.
TEST_F(MenuFixture, BarTakesTheTopOfTheFormAndClientAreaShrinks) {
  RECT bar = BarItem(0);
  TPoint origin = form->ClientOrigin();
  EXPECT_EQ(bar.bottom + 1, origin.y);  // one line under the bar
  EXPECT_GT(bar.Height(), 10);
  TRect frame = form->FrameExtents();
  EXPECT_EQ(form->ClientHeight(), 360 - frame.top - frame.bottom - (bar.Height() + 1));
  RECT second = BarItem(1);
  EXPECT_EQ(second.left, bar.right);
}

// Detaching and freeing are checked separately. SetMenu(nullptr) leaves the menu object alive, so
// the same one can be attached again and must give exactly the earlier client height; deleting it
// while attached must then release the strip without another SetMenu call.
TEST_F(MenuFixture, RemovingTheMenuGivesTheStripBackToTheClientArea) {
  int withBar = form->ClientHeight();
  form->SetMenu(nullptr);  // the form brings its bar in line itself
  Pump();
  TRect frame = form->FrameExtents();
  EXPECT_EQ(form->ClientHeight(), 360 - frame.top - frame.bottom);
  EXPECT_GT(form->ClientHeight(), withBar);
  form->SetMenu(menu);
  Pump();
  EXPECT_EQ(form->ClientHeight(), withBar);
  delete menu;  // freeing the menu takes the bar away too
  menu = nullptr;
  Pump();
  EXPECT_EQ(form->ClientHeight(), 360 - frame.top - frame.bottom);
}

// The depths 1 and 2 show that the first step sees only the File drop-down and that hovering over
// Export has added its submenu by the second. Clicking Picture, item 1 of the submenu, ends the
// loop, so no Escape is queued.
TEST_F(MenuFixture, MouseOpensDropDownSubmenuAndRunsTheItem) {
  std::vector<size_t> depth;
  Then([&] {
    depth.push_back(OpenMenuWindows().size());
    MoveTo(Mid(DropItem(fileItem, 3)));  // Export opens its submenu on hover
  });
  Then([&] {
    depth.push_back(OpenMenuWindows().size());
    ClickAt(Mid(DropItem(exportItem, 1)));
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  EXPECT_EQ(depth, (std::vector<size_t>{1, 2}));
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&File", "E&xport", "&Picture"}));  // opening runs OnClick
  EXPECT_FALSE(MenuLoopActive());
  EXPECT_TRUE(OpenMenuWindows().empty());
}

// Tries Save by mouse, by Enter and by shortcut. Neither of the first two may close the menu,
// hence one window in both later steps. The first Escape closes the drop-down and the second
// leaves the bar; only the opening of File is recorded.
TEST_F(MenuFixture, DisabledItemsNeverFire) {
  Then([&] { ClickAt(Mid(DropItem(fileItem, 1))); });  // Save is disabled: the menu stays
  Then([&] {
    EXPECT_EQ(OpenMenuWindows().size(), 1u);
    Key(VK_RETURN);  // Save is selected now; Enter does not run it either
  });
  Then([&] {
    EXPECT_EQ(OpenMenuWindows().size(), 1u);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  Chord(VK_CONTROL, 'S');  // its shortcut is dead too
  Pump();
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&File"}));
  EXPECT_FALSE(MenuLoopActive());
}

// Choosing Hours has two effects to check: its OnClick runs, and its auto-check moves the radio
// mark away from Minutes, which SetUp had checked.
TEST_F(MenuFixture, KeyboardAltArrowsEnterAndEscape) {
  // Alt alone puts the bar in keyboard mode; Right moves to View, Down opens it, Down Down picks Hours.
  Then([&] { Key(VK_RIGHT); });
  Then([&] { Key(VK_DOWN); });
  Then([&] {
    EXPECT_EQ(OpenMenuWindows().size(), 1u);
    EXPECT_EQ(MenuWindowOf(viewItem->Handle()), OpenMenuWindows().front());
    Key(VK_DOWN);
    Key(VK_RETURN);
  });
  Key(VK_MENU);
  Pump();
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&View", "&Hours"}));
  EXPECT_TRUE(hours->Checked());
  EXPECT_FALSE(minutes->Checked());  // radio group
}

// Typing x first selects Export and then Exit, so Enter is needed to run the choice. The letter o
// belongs to Open alone and runs it at once, which is why the second script has no Enter.
TEST_F(MenuFixture, AcceleratorsAndF10) {
  Then([&] { winsys::TextEvent("x"); });  // two items share x: the first is selected, not run
  Then([&] { winsys::TextEvent("x"); });  // the second
  Then([&] { Key(VK_RETURN); });
  // The expectation follows without a Pump, so the whole interaction has to be over when Chord
  // returns.
  Chord(VK_MENU, 'F');
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&File", "E&xit"}));

  clicks.clear();
  Then([&] { Key(VK_DOWN); });                // opens File
  Then([&] { winsys::TextEvent("o"); });      // runs Open
  Key(VK_F10);
  Pump();
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&File", "&Open"}));
}

TEST_F(MenuFixture, EveryPressOnTheBarOpensTheMenuEvenAQuickSecondOne) {
  POINT file = Mid(BarItem(0));
  // This local hides the fixture's Open item of the same name; here it collects the number of
  // drop-downs seen after each press on the bar.
  std::vector<std::size_t> open;
  auto note = [&] { open.push_back(OpenMenuWindows().size()); };
  // Opened by a click, closed by the keyboard, clicked again at once: the second click arrives as
  // a double click.
  Then([&] {
    note();
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(file);
  Pump();
  Then([&] {
    note();
    Key(VK_ESCAPE);  // the menu closes, the bar stays highlighted
  });
  // A click on the highlighted bar item opens its menu again.
  Then([&] { ClickAt(file); });
  Then([&] {
    note();
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(file);
  Pump();
  // A press that closed or ignored the menu instead of opening it would leave a 0 in place of one
  // of these counts.
  EXPECT_EQ(open, (std::vector<std::size_t>{1, 1, 1}));
  EXPECT_FALSE(MenuLoopActive());
}

// Both halves run an item with Enter after the jump, so the recorded caption proves where the
// selection landed. The two Downs stop on Save, which is disabled but can be selected, and then
// pass over the separator to Export.
TEST_F(MenuFixture, HomeAndEndJumpToTheFirstAndLastItem) {
  // Alt+F opens File with Open selected; End goes to Exit.
  Then([&] { Key(VK_END); });
  Then([&] { Key(VK_RETURN); });
  Chord(VK_MENU, 'F');
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&File", "E&xit"}));
  clicks.clear();
  // Down twice reaches Export; Home goes back to Open.
  Then([&] {
    Key(VK_DOWN);
    Key(VK_DOWN);
  });
  Then([&] { Key(VK_HOME); });
  Then([&] { Key(VK_RETURN); });
  Chord(VK_MENU, 'F');
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&File", "&Open"}));
}

// The rectangles are taken while the menu is open and compared after it has closed. Only Hours
// carries the break, so Minutes must continue below it in the second column and not start a third.
TEST_F(MenuFixture, ABreakStartsANewColumn) {
  hours->SetBreak(mbBreak);
  // These rectangles are locals; the one called grid hides the fixture's item of that name for the
  // rest of the test.
  RECT grid{}, h{}, m{};
  Then([&] {
    grid = DropItem(viewItem, 0);
    h = DropItem(viewItem, 1);
    m = DropItem(viewItem, 2);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(1)));
  Pump();
  EXPECT_EQ(h.top, grid.top);       // Hours heads the second column
  EXPECT_GE(h.left, grid.right);
  EXPECT_EQ(m.left, h.left);        // Minutes stays under it
  EXPECT_EQ(m.top, h.bottom);
}

// The expected 2, 1, 0, 1 reads as: File with Export's submenu open, File alone, no drop-down, and
// the loop still active on the bar. A third Escape is therefore needed before the loop ends.
TEST_F(MenuFixture, EscapeStepsBackOneLevelAtATime) {
  std::vector<size_t> depth;
  Then([&] {
    Key(VK_DOWN);  // Open was selected on opening: Save
    Key(VK_DOWN);  // Export (the separator is skipped)
    Key(VK_RIGHT);
  });
  Then([&] {
    depth.push_back(OpenMenuWindows().size());
    Key(VK_ESCAPE);
  });
  Then([&] {
    depth.push_back(OpenMenuWindows().size());
    Key(VK_ESCAPE);
  });
  Then([&] {
    depth.push_back(OpenMenuWindows().size());
    depth.push_back(MenuLoopActive() ? 1 : 0);  // the bar is still selected
    Key(VK_ESCAPE);
  });
  Chord(VK_MENU, 'F');
  EXPECT_EQ(depth, (std::vector<size_t>{2, 1, 0, 1}));
  EXPECT_FALSE(MenuLoopActive());
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&File", "E&xport"}));
}

// No menu is opened here: the key reaches the item through the form. In the second half Open
// itself stays enabled and only its parent is disabled, so the count remaining at 1 shows that the
// parents are checked too.
TEST_F(MenuFixture, ShortcutsDispatchedFromTheForm) {
  Chord(VK_CONTROL, 'O');
  Pump();
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&Open"}));
  fileItem->SetEnabled(false);  // a disabled parent hides its items' shortcuts
  Chord(VK_CONTROL, 'O');
  Pump();
  EXPECT_EQ(clicks.size(), 1u);
}

// Checks the item objects and the native menu side by side. The handle is fetched once and used
// again after SetChecked, so the marks must change in the existing native menu and not only in a
// newly built one.
TEST_F(MenuFixture, CheckedRadioAndAutoCheckReachTheNativeMenu) {
  HMENU view = viewItem->Handle();
  EXPECT_TRUE(GetMenuState(view, 2, MF_BYPOSITION) & MF_CHECKED);
  hours->SetChecked(true);
  EXPECT_FALSE(minutes->Checked());
  EXPECT_TRUE(GetMenuState(view, 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(view, 2, MF_BYPOSITION) & MF_CHECKED);
  // A radio item in another group is left alone.
  grid->SetRadioItem(true);
  // Group 2 keeps Grid apart from Hours and Minutes in group 1, so checking it must leave Hours
  // checked.
  grid->SetGroupIndex(2);
  grid->SetChecked(true);
  EXPECT_TRUE(hours->Checked());
  // Grid becomes a plain unchecked item again so that two clicks take it on and then off.
  grid->SetRadioItem(false);
  grid->SetChecked(false);
  grid->Click();
  EXPECT_TRUE(grid->Checked());  // AutoCheck
  grid->Click();
  EXPECT_FALSE(grid->Checked());
  save->Click();  // disabled: nothing
  // Only the two clicks on Grid are here: the earlier SetChecked calls ran no OnClick, and neither
  // did the click on disabled Save.
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&Grid", "&Grid"}));
}

// The empty steps keep the menu open while time passes; at 50 ms per tick, five ticks need about
// 250 ms. The counter read in the last step starts at -1, so the test also fails if that step is
// not reached.
TEST_F(MenuFixture, TimersKeepRunningWhileAMenuIsOpen) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(50);
  timer.OnTimer = [&](TObject*) { ++ticks; };
  timer.SetEnabled(true);
  int ticksWhileOpen = -1;
  for (int i = 0; i < 30; ++i) Then([] {});
  Then([&] {
    ticksWhileOpen = ticks;
    EXPECT_TRUE(MenuLoopActive());
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(1)));
  Pump();
  EXPECT_GE(ticksWhileOpen, 5);
  EXPECT_FALSE(MenuLoopActive());
}

// Follows one action through its life with an item: SetAction takes over caption and shortcut,
// later changes to the action reach the item at once, and deleting the action clears the item's
// reference.
TEST_F(MenuFixture, AnItemFollowsItsAction) {
  TActionList list(form);
  auto* act = new TAction(form);
  act->SetActionList(&list);
  act->SetCaption("&Сохранить"_a);
  act->SetShortCut(TextToShortCut("Ctrl+S"));
  int executed = 0;
  act->OnExecute = [&](TObject*) { ++executed; };
  // The fixture's recording handler is removed so that the click goes to the action's OnExecute.
  save->OnClick = nullptr;
  save->SetEnabled(true);
  save->SetAction(act);
  EXPECT_EQ(save->Caption(), "&Сохранить"_a);
  EXPECT_EQ(save->GetShortCut(), TextToShortCut("Ctrl+S"));
  save->Click();
  EXPECT_EQ(executed, 1);
  act->SetEnabled(false);
  EXPECT_FALSE(save->Enabled());
  act->SetCaption("Записать"_a);
  EXPECT_EQ(save->Caption(), "Записать"_a);
  delete act;  // the item forgets a freed action
  EXPECT_EQ(save->GetAction(), nullptr);
}

// An item belongs to one menu at a time and must be removed before it is added elsewhere; adding
// it while it still has a parent throws. Each lookup after a move is made in the menu involved, by
// command, so the item must be found where it now hangs and not where it was.
TEST_F(MenuFixture, ItemsMovedBetweenMenusAndFound) {
  TPopupMenu popup(form);
  popup.Items()->Add(new TMenuItem(form));
  // An item lent to another menu and given back.
  fileItem->Remove(exitItem);
  popup.Items()->Add(exitItem);
  EXPECT_EQ(exitItem->GetParentMenu(), &popup);
  EXPECT_EQ(menu->FindItem(exitItem->Command(), fkCommand), nullptr);
  EXPECT_EQ(popup.FindItem(exitItem->Command(), fkCommand), exitItem);
  popup.Items()->Remove(exitItem);
  fileItem->Add(exitItem);
  EXPECT_EQ(menu->FindItem(exitItem->Command(), fkCommand), exitItem);
  EXPECT_EQ(menu->FindItem(TextToShortCut("Ctrl+O"), fkShortCut), open);
  EXPECT_EQ(menu->FindItem(reinterpret_cast<UINT_PTR>(exportItem->Handle()), fkHandle), exportItem);
  // The search text has neither the ampersand nor the capital of the caption "E&xport", so Find
  // has to disregard both.
  EXPECT_EQ(fileItem->Find("export"), exportItem);
  EXPECT_EQ(fileItem->IndexOf(exitItem), 4);
  EXPECT_EQ(GetMenuItemCount(fileItem->Handle()), 5);
  EXPECT_THROW(fileItem->Add(exitItem), EMenuError);     // already in a menu
  // File is the parent of Exit, so placing File below Exit would make each contain the other.
  EXPECT_THROW(exitItem->Add(fileItem), EMenuError);     // would make a loop
  EXPECT_THROW(fileItem->Items(9), EMenuError);
  // Commands stay unique.
  EXPECT_NE(open->Command(), save->Command());
  // Hidden items leave the native menu.
  open->SetVisible(false);
  EXPECT_EQ(GetMenuItemCount(fileItem->Handle()), 4);
}

// The three windows are the form, the File drop-down and Export's submenu, saved together in one
// picture. Three Escapes are needed to leave: one for each drop-down and one for the bar.
TEST_F(MenuFixture, PngOfAnOpenMenuWithASubmenu) {
  Then([&] { MoveTo(Mid(DropItem(fileItem, 3))); });
  Then([&] { MoveTo(Mid(DropItem(exportItem, 0))); });
  Then([&] {
    std::vector<HWND> w{form->Handle()};
    for (HWND h : OpenMenuWindows()) w.push_back(h);
    ASSERT_EQ(w.size(), 3u);
    SaveScreenPng(w, PngPath("menu_open_submenu.png"));
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  EXPECT_TRUE(std::filesystem::exists(PngPath("menu_open_submenu.png")));
}

// ---- owner drawing ---------------------------------------------------------------------------------

struct DrawCall {
  AnsiString caption;
  TRect rect;
  TOwnerDrawState state;
  // The window behind the canvas when the item was drawn, which tells a drop-down from the form's
  // bar. The hot-look test has no use for it and stores nullptr.
  HWND window;
};

// Handlers are installed first and owner drawing is switched on afterwards, so the first measuring
// already uses them. Every drawing is logged with its rectangle and state, and the steps then
// examine the log while the menu is still open.
TEST_F(MenuFixture, OwnerDrawMeasuresAndDrawsWithRectanglesAndStates) {
  std::vector<DrawCall> calls;
  // Width and height come in holding the standard size and go out holding the wanted one.
  // Separators get 6 pixels and other items 24, the numbers the drop-down's height is later built
  // from.
  auto measure = [](TObject* s, TCanvas* c, int& w, int& h) {
    auto* i = static_cast<TMenuItem*>(s);
    EXPECT_GT(c->TextHeight("Wg"), 5);  // a canvas with the menu font
    EXPECT_GT(h, 0);                     // the standard size comes first
    w = i->Parent() == nullptr ? 0 : 100;
    h = i->IsLine() ? 6 : 24;
  };
  auto draw = [&](TObject* s, TCanvas* c, TRect r, TOwnerDrawState st) {
    calls.push_back({static_cast<TMenuItem*>(s)->Caption(), r, st, WindowFromDC(c->Handle())});
  };
  // A std::function is used because the lambda calls itself to reach the submenus, and a lambda
  // held in an auto variable cannot name itself in its own initializer.
  std::function<void(TMenuItem*)> hook = [&](TMenuItem* i) {
    for (int k = 0; k < i->Count(); ++k) {
      i->Items(k)->OnMeasureItem = measure;
      i->Items(k)->OnAdvancedDrawItem = draw;
      hook(i->Items(k));
    }
  };
  hook(menu->Items());
  // A taller bar item makes the bar taller.
  fileItem->OnMeasureItem = [](TObject*, TCanvas*, int& w, int& h) { w = 40; h = 30; };
  menu->SetOwnerDraw(true);
  exitItem->SetDefault(true);
  Pump();
  RECT bar = BarItem(0);
  EXPECT_EQ(bar.Height(), 30);
  EXPECT_EQ(form->ClientOrigin().y, bar.bottom + 1);

  // Searches from the newest entry back, so an item drawn several times is judged by its latest
  // look. The result points into calls and becomes invalid once another drawing is added or the
  // list is cleared.
  auto find = [&](const AnsiString& cap) -> const DrawCall* {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->caption == cap) return &*it;
    return nullptr;
  };
  // Added to the width the measure handler asked for: with a check-mark metric of 15, an item
  // measured at 100 would be drawn 114 wide.
  int allowance = GetSystemMetrics(SM_CXMENUCHECK) - 1;
  Then([&] { MoveTo(Mid(DropItem(fileItem, 0))); });
  Then([&] {
    const DrawCall* o = find("&Open");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->rect.Height(), 24);
    EXPECT_EQ(o->rect.Width(), 100 + allowance);  // the drop-down's check-mark allowance
    EXPECT_TRUE(o->state.Contains(odSelected));
    EXPECT_TRUE(o->state.Contains(odNoAccel));  // opened by the mouse
    EXPECT_EQ(o->window, OpenMenuWindows().front());
    const DrawCall* s = find("&Save");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->state.Contains(odDisabled));
    EXPECT_TRUE(s->state.Contains(odGrayed));
    EXPECT_FALSE(s->state.Contains(odSelected));
    EXPECT_EQ(s->rect.top, o->rect.bottom);
    const DrawCall* line = find("-");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rect.Height(), 6);
    const DrawCall* x = find("E&xit");
    ASSERT_TRUE(x);
    EXPECT_TRUE(x->state.Contains(odDefault));
    // The drop-down's window rectangle holds the items inside its border.
    RECT wr;
    GetWindowRect(o->window, &wr);
    // Four items of 24 pixels and one separator of 6 make 102; with 3 pixels of border above and
    // below, the window is 108 high.
    EXPECT_EQ(wr.Height(), 3 + 24 * 4 + 6 + 3);
    EXPECT_EQ(GetParent(o->window), form->Handle());  // a drop-down is owned by its bar's window
    const DrawCall* f = find("&File");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->window, form->Handle());  // bar items draw on the form's window DC
    EXPECT_TRUE(f->state.Contains(odSelected));
    // Cleared before the keys are pressed, so what the next step finds was drawn after the switch
    // to the keyboard. The pointers found above must not be used beyond this point.
    calls.clear();
    Key(VK_ESCAPE);
    Key(VK_RIGHT);
    Key(VK_DOWN);
  });
  Then([&] {
    const DrawCall* m = find("&Minutes");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->state.Contains(odChecked));
    EXPECT_FALSE(m->state.Contains(odNoAccel));  // the keyboard shows accelerators
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  EXPECT_FALSE(MenuLoopActive());
}

// An owner-drawn bar item under the mouse is drawn hot (not selected) while no menu is open, and
// plain again once the mouse has left it, also for a place that sends the form nothing.
TEST_F(MenuFixture, OwnerDrawnBarItemsLookHotUnderTheMouse) {
  std::vector<DrawCall> calls;
  for (TMenuItem* i : {fileItem, viewItem})
    i->OnAdvancedDrawItem = [&](TObject* s, TCanvas*, TRect r, TOwnerDrawState st) {
      calls.push_back({static_cast<TMenuItem*>(s)->Caption(), r, st, nullptr});
    };
  menu->SetOwnerDraw(true);
  Pump();
  // Returns the state of the newest drawing by value, so it survives later additions to calls. A
  // caption that was not drawn is reported as a failure and yields an empty state, which lets the
  // remaining checks run.
  auto last = [&](const AnsiString& cap) {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->caption == cap) return it->state;
    ADD_FAILURE() << "not drawn: " << cap.c_str();
    return TOwnerDrawState();
  };
  calls.clear();
  MoveTo(Mid(BarItem(1)));
  Pump();
  EXPECT_TRUE(last("&View").Contains(odHotLight));
  EXPECT_FALSE(last("&View").Contains(odSelected));
  // Along the bar: the hot look moves with the mouse.
  MoveTo(Mid(BarItem(0)));
  Pump();
  EXPECT_TRUE(last("&File").Contains(odHotLight));
  // Since the newest drawing counts, View passes only if it was drawn again without the hot state
  // after the mouse moved on.
  EXPECT_FALSE(last("&View").Contains(odHotLight));
  // Out of the window altogether: the timer notices.
  RECT wr;
  GetWindowRect(form->Handle(), &wr);
  MoveTo(POINT(wr.right + 50, wr.bottom + 50));
  // The mouse is now 50 pixels beyond the window's corner, so the change depends on the timer;
  // moving the clock forward 200 ms lets it fire without real waiting.
  winsys::AdvanceClock(200);
  Pump();
  EXPECT_FALSE(last("&File").Contains(odHotLight));
  // An open drop-down's bar item is selected, not hot.
  Then([&] {
    EXPECT_TRUE(last("&File").Contains(odSelected));
    EXPECT_FALSE(last("&File").Contains(odHotLight));
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  EXPECT_FALSE(MenuLoopActive());
}

// What a menu styler does to each new drop-down: subclass it, cut its region, move it, draw a frame.
LRESULT StyledMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The previous window procedure is kept in the window's user data, put there by the draw handler
  // that installs this one. It is read before anything else, so WM_DESTROY can still be forwarded
  // to it below after the user data has been cleared.
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (msg == WM_ERASEBKGND) return 1;  // the items paint the whole window
  if (msg == WM_DESTROY && old) {
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
  }
  return CallWindowProc(old, hwnd, msg, wParam, lParam);
}

// What an open drop-down shows at a screen point.
COLORREF ScreenPixel(POINT p) {
  // The first open drop-down whose rectangle holds the point supplies the pixel; a point outside
  // all of them gives CLR_INVALID, which Dark treats as not dark.
  for (HWND w : OpenMenuWindows()) {
    RECT r;
    GetWindowRect(w, &r);
    if (!r.Contains(p)) continue;
    // Pending drawing is brought to the surface first, and cairo requires its own flush before the
    // image data is read directly.
    winsys::Flush();
    cairo_surface_t* s = winsys::WindowSurface(w);
    cairo_surface_flush(s);
    // The stride counts bytes, so the row offset is added to the byte pointer before the cast to
    // 32-bit pixels. The screen point is made relative to the window's top left corner.
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                        (p.y - r.top) * cairo_image_surface_get_stride(s));
    std::uint32_t px = row[p.x - r.left];
    // The surface keeps red in the higher byte while a COLORREF keeps it in the lowest, so the
    // channels are taken apart and reassembled: 0xFF8000 becomes red 255, green 128, blue 0.
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
  }
  return CLR_INVALID;
}

// The three channels must sum to less than 288. A grey of 95 gives 285 and counts as dark, a grey
// of 96 gives 288 and does not.
bool Dark(COLORREF c) { return c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96; }

// Dark pixels in a screen rectangle of the open drop-downs.
int DarkPixels(const RECT& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += Dark(ScreenPixel(POINT(x, y)));
  return n;
}

TEST_F(MenuFixture, StandardOwnerDrawingHasTheSubmenuArrowRadioDotAndBoldDefault) {
  menu->SetOwnerDraw(true);  // no drawing handlers: the standard drawing of owner-drawn items
  Pump();
  int openInk = 0, openInkAsDefault = 0;
  // Each flag starts at the opposite of its expected value, so a step that did not run cannot pass
  // unnoticed.
  bool arrow = false, arrowOnPlainItem = true, dot = false, dotOnTick = true;
  Then([&] {
    RECT x = DropItem(fileItem, 3), o = DropItem(fileItem, 0);
    int midY = (x.top + x.bottom) / 2;
    arrow = Dark(ScreenPixel(POINT(x.right - 10, midY)));
    arrowOnPlainItem = Dark(ScreenPixel(POINT(o.right - 10, (o.top + o.bottom) / 2)));
    openInk = DarkPixels(o);
    // Open has no submenu, so Right leaves File and opens the neighbouring View menu.
    Key(VK_RIGHT);  // View: Grid, Hours, Minutes (the checked radio item)
  });
  Then([&] {
    RECT m = DropItem(viewItem, 2);
    int midY = (m.top + m.bottom) / 2;
    // Above the middle, left of the dot's centre: inside a dot, outside a tick's strokes.
    dot = Dark(ScreenPixel(POINT(m.left + 8, midY - 2)));
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  winsys::AdvanceClock(1000);  // the next click is no double click
  // A checked item that is not a radio item keeps its tick.
  hours->SetRadioItem(false);
  hours->SetChecked(true);
  open->SetDefault(true);
  Then([&] {
    openInkAsDefault = DarkPixels(DropItem(fileItem, 0));
    Key(VK_RIGHT);
  });
  Then([&] {
    RECT h = DropItem(viewItem, 1);
    // The same offset that hit the dot on Minutes is probed on Hours, now a plain checked item,
    // where a tick leaves that spot light.
    dotOnTick = Dark(ScreenPixel(POINT(h.left + 8, (h.top + h.bottom) / 2 - 2)));
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  EXPECT_TRUE(arrow);
  EXPECT_FALSE(arrowOnPlainItem);
  EXPECT_TRUE(dot);
  EXPECT_FALSE(dotOnTick);
  EXPECT_GT(openInk, 0);
  // Bold text has to cover over a fifth more dark pixels than the normal drawing of the same item:
  // from 100, the count must exceed 120.
  EXPECT_GT(openInkAsDefault, openInk * 6 / 5);  // bold
}

TEST_F(MenuFixture, AStylerMayReshapeAndMoveTheDropDownWhileItDraws) {
  std::set<HWND> styled;
  menu->SetOwnerDraw(true);
  std::function<void(TMenuItem*)> hook = [&](TMenuItem* i) {
    for (int k = 0; k < i->Count(); ++k) {
      i->Items(k)->OnAdvancedDrawItem = [&](TObject*, TCanvas* c, TRect r, TOwnerDrawState) {
        c->Brush()->SetColor(clWhite);
        c->FillRect(r);
        HWND w = WindowFromDC(c->Handle());
        // Goes on only for a drop-down met for the first time. Bar items draw on the form's own
        // window, which must not be restyled, and later items of the same drop-down find it
        // already in the set.
        if (!IsWindow(w) || w == form->Handle() || styled.count(w)) return;
        // Recorded before the window is reshaped and moved, so that drawing set off by those calls
        // does not style it a second time.
        styled.insert(w);
        // The inner call installs the new procedure and returns the old one, which the outer call
        // stores in the user data where StyledMenuProc looks for it.
        SetWindowLongPtr(w, GWLP_USERDATA, SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StyledMenuProc)));
        RECT wr;
        GetWindowRect(w, &wr);
        // The region is in window coordinates and belongs to the system after this call, so it is
        // not deleted here. A window 200 wide keeps columns 1 to 181, losing a strip on the right.
        SetWindowRgn(w, CreateRectRgn(1, 1, wr.Width() - 18, wr.Height() - 1), TRUE);
        SetWindowPos(w, nullptr, wr.left - 1, wr.top - 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        HDC dc = GetWindowDC(w);
        TCanvas frame;
        frame.SetHandle(dc);
        frame.Brush()->SetColor(clGray);
        frame.FrameRect(TRect(1, 1, wr.Width() - 18, wr.Height() - 1));
        // The canvas lets go of the device context before it is released, so it does not hold a
        // handle that is no longer valid.
        frame.SetHandle(nullptr);
        ReleaseDC(w, dc);
      };
      hook(i->Items(k));
    }
  };
  hook(menu->Items());
  Then([&] { ClickAt(Mid(DropItem(fileItem, 0))); });  // the item where it is drawn now
  ClickAt(Mid(BarItem(0)));
  Pump();
  EXPECT_EQ(styled.size(), 1u);
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&File", "&Open"}));
  EXPECT_FALSE(MenuLoopActive());
}

// For a hint in two parts, the application receives the text after the bar; a hint without a bar
// is passed on whole. Hovering over Export also opens its submenu, hence three Escapes, and the
// hint must be empty again once the menu has closed.
TEST_F(MenuFixture, TheSelectedItemsHintGoesToTheApplication) {
  open->SetHint("Открыть|Открывает файл архива"_a);
  exportItem->SetHint("Экспорт"_a);
  std::vector<AnsiString> hints;
  Then([&] {
    MoveTo(Mid(DropItem(fileItem, 0)));
  });
  Then([&] {
    hints.push_back(app->GetHint());
    MoveTo(Mid(DropItem(fileItem, 3)));
  });
  Then([&] {
    hints.push_back(app->GetHint());
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  EXPECT_EQ(hints, (std::vector<AnsiString>{"Открывает файл архива"_a, "Экспорт"_a}));
  EXPECT_EQ(app->GetHint(), "");
}

// The replacement procedure passes every message on, so the form keeps working while four kinds
// are recorded. It refers to locals of this test and is therefore taken off again before the test
// ends.
TEST_F(MenuFixture, MenuMessagesReachTheForm) {
  std::vector<UINT> seen;
  TWndMethod previous = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_ENTERMENULOOP || m.Msg == WM_EXITMENULOOP || m.Msg == WM_INITMENUPOPUP || m.Msg == WM_INITMENU)
      seen.push_back(m.Msg);
    previous(m);
  };
  Then([&] {
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  form->WindowProc = previous;
  EXPECT_EQ(seen, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
}

// ---- popup menus -----------------------------------------------------------------------------------

TEST_F(MenuFixture, PopupReturnsAfterItsClickAndSubmenusOpen) {
  TPopupMenu popup(form);
  std::vector<AnsiString> order;
  auto* a = new TMenuItem(form);
  a->SetCaption("Копировать"_a);
  a->OnClick = [&](TObject*) { order.push_back("click"); };
  auto* more = new TMenuItem(form);
  more->SetCaption("Ещё"_a);
  auto* deep = new TMenuItem(form);
  deep->SetCaption("Глубже"_a);
  deep->OnClick = [&](TObject*) { order.push_back("deep"); };
  more->Add(deep);
  popup.Items()->Add(a);
  popup.Items()->Add(more);
  bool popped = false;
  popup.OnPopup = [&](TObject*) { popped = true; };

  Then([&] { ClickAt(Mid(DropItem(popup.Items(), 0))); });
  // Popup does not return until the menu is closed and the chosen item's handler has run, which
  // the order "click", "returned" proves. A command left for later processing would reverse the
  // two.
  popup.Popup(300, 200);
  order.push_back("returned");
  EXPECT_TRUE(popped);
  EXPECT_EQ(order, (std::vector<AnsiString>{"click", "returned"}));

  order.clear();
  Then([&] {
    RECT w;
    GetWindowRect(OpenMenuWindows().front(), &w);
    EXPECT_EQ(w.left, 300);
    EXPECT_EQ(w.top, 200);
    MoveTo(Mid(DropItem(popup.Items(), 1)));
  });
  Then([&] { ClickAt(Mid(DropItem(more, 0))); });
  popup.Popup(300, 200);
  EXPECT_EQ(order, (std::vector<AnsiString>{"deep"}));

  // A click outside closes it with nothing run; an empty popup does not open.
  order.clear();
  Then([&] { ClickAt(POINT(5, 5)); });
  popup.Popup(300, 200);
  EXPECT_TRUE(order.empty());
  TPopupMenu empty(form);
  // No step is queued to close this one, so Popup has to return by itself when there is nothing to
  // show.
  empty.Popup(10, 10);
  EXPECT_FALSE(MenuLoopActive());
}

// Kept at namespace level because a hook procedure is a plain function and cannot capture a test's
// locals. It must be emptied before use.
std::vector<std::pair<UINT, WPARAM>> gFiltered;
LRESULT RecordFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* m = reinterpret_cast<MSG*>(lParam);
  // For a message filter, lParam points to the MSG being examined. Other filter sources and other
  // messages are passed along without being recorded.
  if (code == MSGF_MENU && (m->message == WM_MENUSELECT || m->message == WM_KEYDOWN))
    gFiltered.emplace_back(m->message, m->wParam);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MenuFixture, AClickOutsideClosesThePopupAndReachesTheWindowUnderIt) {
  auto* button = new TButton(form);
  button->SetBounds(300, 150, 90, 25);
  button->SetParent(form);
  int buttonClicks = 0;
  button->OnClick = [&](TObject*) { ++buttonClicks; };
  TPopupMenu popup(form);
  auto* a = new TMenuItem(form);
  a->SetCaption("Item");
  popup.Items()->Add(a);
  // The message filter sees the menu's keys and selections, the closing one included.
  HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, RecordFilter, nullptr, GetCurrentThreadId());
  gFiltered.clear();
  Then([&] { Key(VK_DOWN); });
  Then([&] { ClickAt(button->ClientToScreen(TPoint(45, 12))); });
  popup.Popup(120, 150);
  Pump();
  UnhookWindowsHookEx(hook);
  EXPECT_FALSE(MenuLoopActive());
  EXPECT_EQ(buttonClicks, 1);
  // Fatal on failure, because the lines below index into the list.
  ASSERT_GE(gFiltered.size(), 3u);
  EXPECT_EQ(gFiltered[0], (std::pair<UINT, WPARAM>{WM_KEYDOWN, VK_DOWN}));
  EXPECT_EQ(gFiltered[1].first, UINT(WM_MENUSELECT));
  EXPECT_EQ(LOWORD(gFiltered[1].second), a->Command());
  // Item 0 with all flag bits set is the selection message that announces a closed menu.
  EXPECT_EQ(gFiltered.back(), (std::pair<UINT, WPARAM>{WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF)}));
}

// The measuring message carries no menu, only an item id, so the popup has to be found through the
// item's command. The starting size of 10 by 10 differs from the handler's 77 by 21, which makes
// an unanswered message visible.
TEST_F(MenuFixture, PopupItemsMeasuredByCommandThroughThePopupListWindow) {
  TPopupMenu popup(form);
  auto* a = new TMenuItem(form);
  a->SetCaption("Item");
  a->OnMeasureItem = [](TObject*, TCanvas*, int& w, int& h) {
    w = 77;
    h = 21;
  };
  popup.Items()->Add(a);
  popup.SetOwnerDraw(true);
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = a->Command();
  mis.itemWidth = 10;
  mis.itemHeight = 10;
  SendMessage(PopupListWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  EXPECT_EQ(mis.itemWidth, 77u);
  EXPECT_EQ(mis.itemHeight, 21u);
}

TEST_F(MenuFixture, RightClickShowsTheAutoPopupOfTheControlOrItsParent) {
  auto* panel = new TButton(form);
  panel->SetBounds(20, 20, 120, 40);
  panel->SetParent(form);
  TPopupMenu popup(form);
  auto* a = new TMenuItem(form);
  a->SetCaption("Свойства"_a);
  int ran = 0;
  a->OnClick = [&](TObject*) { ++ran; };
  popup.Items()->Add(a);
  form->SetPopupMenu(&popup);  // on the parent: the button has none of its own
  TPoint where = panel->ClientToScreen(TPoint(10, 10));
  RECT shown{};
  Then([&] {
    GetWindowRect(OpenMenuWindows().front(), &shown);
    // The click landed on the button, but the menu was found on the form, and it is the form that
    // counts as the popup component.
    EXPECT_EQ(popup.PopupComponent(), form);
    ClickAt(Mid(DropItem(popup.Items(), 0)));
  });
  ClickAt(where, winsys::MouseButton::Right);
  Pump();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(shown.left, where.x);
  EXPECT_EQ(shown.top, where.y);
  // Without AutoPopup a right click shows nothing.
  popup.SetAutoPopup(false);
  ClickAt(where, winsys::MouseButton::Right);
  Pump();
  EXPECT_FALSE(MenuLoopActive());
  EXPECT_EQ(ran, 1);
}

TEST_F(MenuFixture, ShiftF10AndTheMenuKeyShowTheFocusedControlsPopupMenu) {
  auto* edit = new TEdit(form);
  edit->SetBounds(20, 20, 120, 24);
  edit->SetParent(form);
  auto* button = new TButton(form);
  button->SetBounds(20, 60, 120, 30);
  button->SetParent(form);
  TPopupMenu editMenu(form), formMenu(form);
  for (TPopupMenu* m : {&editMenu, &formMenu}) {
    auto* item = new TMenuItem(form);
    item->SetCaption("Копировать"_a);
    m->Items()->Add(item);
  }
  edit->SetPopupMenu(&editMenu);
  form->SetPopupMenu(&formMenu);  // the button has none: its parent's shows
  struct Case {
    TWinControl* focus;
    bool menuKey;  // the Menu key, else Shift+F10
    TPopupMenu* shown;
  };
  for (Case c : {Case{edit, false, &editMenu}, Case{edit, true, &editMenu}, Case{button, false, &formMenu},
                 Case{button, true, &formMenu}}) {
    c.focus->SetFocus();
    Pump();
    // Holds whichever of the two menus has an open window. Their captions are identical, so they
    // are told apart by native handle; nullptr remains if neither opened.
    TPopupMenu* seen = nullptr;
    RECT at{};
    Then([&] {
      for (TPopupMenu* m : {&editMenu, &formMenu})
        if (MenuWindowOf(m->Items()->Handle())) seen = m;
      if (!OpenMenuWindows().empty()) GetWindowRect(OpenMenuWindows().front(), &at);
      Key(VK_ESCAPE);
    });
    if (c.menuKey) {
      Key(VK_APPS);
    } else {
      Chord(VK_SHIFT, VK_F10);
    }
    Pump();
    StopScript();
    EXPECT_EQ(seen, c.shown) << c.focus->ClassName() << (c.menuKey ? " Menu key" : " Shift+F10");
    // From the keyboard the menu opens over the control, not at the mouse.
    TPoint centre = c.focus->ClientToScreen(TPoint(c.focus->Width() / 2, c.focus->Height() / 2));
    // The menu's top left corner lies on the control's centre: for the edit of 120 by 24, that is
    // client point 60, 12.
    EXPECT_EQ(TPoint(at.left, at.top), centre);
    EXPECT_FALSE(MenuLoopActive());
  }
  // F10 alone still goes to the menu bar.
  Then([&] {
    EXPECT_TRUE(MenuLoopActive());
    EXPECT_TRUE(OpenMenuWindows().empty());
    Key(VK_ESCAPE);
  });
  Key(VK_F10);
  Pump();
}

TEST_F(MenuFixture, PopupAlignmentAndScreenEdges) {
  TPopupMenu popup(form);
  auto* a = new TMenuItem(form);
  a->SetCaption("Item");
  popup.Items()->Add(a);
  RECT placed;
  // Reads the window's place and closes the menu in a single step. It is queued anew before each
  // Popup, since a queued step runs once.
  auto grab = [&] {
    GetWindowRect(OpenMenuWindows().front(), &placed);
    Key(VK_ESCAPE);
  };
  popup.SetAlignment(paRight);
  Then(grab);
  popup.Popup(600, 300);
  EXPECT_EQ(placed.right, 600);
  popup.SetAlignment(paCenter);
  Then(grab);
  popup.Popup(600, 300);
  // The halves are integers, so an odd width is accepted: edges at 560 and 641 add up to 1201,
  // which halves to 600.
  EXPECT_EQ((placed.left + placed.right) / 2, 600);
  popup.SetAlignment(paLeft);
  Then(grab);
  popup.Popup(1275, 1010);  // kept on the screen
  EXPECT_LE(placed.right, 1280);
  // The menu must also stay clear of the lowest 40 rows of the 1024-pixel screen.
  EXPECT_LE(placed.bottom, 1024 - 40);
}

TEST_F(MenuFixture, NativePopupByPositionPostsTheCommandToItsOwner) {
  HMENU h = CreatePopupMenu();
  const char* names[] = {"мм", "см", "м"};
  for (int i = 0; i < 3; ++i) AppendMenu(h, MF_STRING, i + 1, AnsiString(Utf8ToAnsi(names[i])).c_str());
  EXPECT_EQ(GetMenuItemID(h, 2), 3u);
  UINT command = 0;
  TWndMethod previous = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_COMMAND) command = LOWORD(m.WParam);
    previous(m);
  };
  Then([&] {
    RECT r;
    ASSERT_TRUE(GetMenuItemRect(nullptr, h, 1, &r));
    ClickAt(Mid(r));
  });
  // Without TPM_RETURNCMD the result only says whether something was chosen. The id travels in a
  // posted WM_COMMAND, so command is still 0 here and becomes 2, the id of the item at position 1,
  // after the Pump.
  BOOL chosen = TrackPopupMenu(h, TPM_LEFTALIGN, 200, 200, 0, form->Handle(), nullptr);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(command, 0u);  // posted, not sent
  Pump();
  EXPECT_EQ(command, 2u);
  form->WindowProc = previous;
  // A submenu that would contain its own menu is refused.
  HMENU sub = CreatePopupMenu();
  EXPECT_TRUE(AppendMenu(h, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub"));
  EXPECT_FALSE(AppendMenu(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(h), "loop"));
  EXPECT_FALSE(AppendMenu(h, MF_POPUP, reinterpret_cast<UINT_PTR>(h), "self"));
  // Destroying the outer menu takes the attached submenu with it, so the submenu needs no
  // DestroyMenu of its own.
  DestroyMenu(h);
  EXPECT_FALSE(IsMenu(h));
  EXPECT_FALSE(IsMenu(sub));  // destroyed with its menu
  EXPECT_EQ(GetMenuItemCount(h), -1);  // a dead handle is refused
  EXPECT_FALSE(AppendMenu(h, MF_STRING, 1, "x"));
}

TEST_F(MenuFixture, TheWindowMenuOffersWhatTheWindowsStateAndStylesAllowAndReturnsTheChosenCommand) {
  form->Show();
  Pump();
  HWND w = form->Handle();
  HMENU m = GetSystemMenu(w, FALSE);
  ASSERT_TRUE(IsMenu(m));
  EXPECT_EQ(GetSystemMenu(w, FALSE), m);  // kept for the window
  const UINT ids[] = {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
  ASSERT_EQ(GetMenuItemCount(m), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetMenuItemID(m, i), ids[i]) << i;
  // Captures m by reference, because the loop below fetches the menu again for each case and the
  // lookup must follow it.
  auto grayed = [&](UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  struct Case {
    const char* State;
    std::function<void()> Make;
    bool Restore, Minimize, Maximize;
  };
  const Case cases[] = {
      {"normal, sizeable", [] {}, false, true, true},
      {"maximized", [&] { ShowWindow(w, SW_SHOWMAXIMIZED); }, true, true, false},
      {"restored", [&] { ShowWindow(w, SW_RESTORE); }, false, true, true},
      {"fixed dialog frame", [&] { form->SetBorderStyle(bsDialog); w = form->Handle(); }, false, false, false},
  };
  // The cases build on each other and must stay in this order: "restored" undoes "maximized". The
  // last one changes the border style and reads the form's handle again, so the menu is then
  // requested for the current window.
  for (const Case& k : cases) {
    k.Make();
    Pump();
    m = GetSystemMenu(w, FALSE);
    EXPECT_EQ(!grayed(SC_RESTORE), k.Restore) << k.State;
    EXPECT_EQ(!grayed(SC_MINIMIZE), k.Minimize) << k.State;
    EXPECT_EQ(!grayed(SC_MAXIMIZE), k.Maximize) << k.State;
    EXPECT_FALSE(grayed(SC_CLOSE)) << k.State;
  }
  // The chosen item comes back as the command, nothing posted.
  Then([&] {
    RECT r;
    ASSERT_TRUE(GetMenuItemRect(nullptr, m, 4, &r));
    ClickAt(Mid(r));
  });
  // With TPM_RETURNCMD the result is the chosen id itself; position 4 holds SC_CLOSE, after the
  // separator at position 3.
  EXPECT_EQ(UINT(TrackPopupMenu(m, TPM_RETURNCMD | TPM_RIGHTBUTTON, 200, 200, 0, w, nullptr)), UINT(SC_CLOSE));
  // Reverting drops the kept menu; the next request makes a new one.
  EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(m));
  EXPECT_TRUE(IsMenu(GetSystemMenu(w, FALSE)));
  EXPECT_EQ(GetSystemMenu(nullptr, FALSE), nullptr);
}

class MenuFormTest : public GuiTest {};

TEST_F(MenuFormTest, MainMenuReadFromAFormResource) {
  TForm* form = NewForm();
  TextToComponent(R"(object MenuForm: TForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  Menu = MainMenu1
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object Open1: TMenuItem
        Caption = '&Open'
        ShortCut = 16463
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object Exit1: TMenuItem
        Caption = 'E&xit'
        Enabled = False
      end
    end
  end
end
)", form);
  // The resource names MainMenu1 before the object of that name appears, so this succeeds only if
  // the reference is resolved once the child objects have been read.
  auto* menu = dynamic_cast<TMainMenu*>(form->GetMenu());
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->Items()->Count(), 1);
  TMenuItem* file = menu->Items()->Items(0);
  ASSERT_EQ(file->Count(), 3);
  // The stored 16463 is 16384 for Ctrl plus 79, the code of the letter O.
  EXPECT_EQ(file->Items(0)->GetShortCut(), TextToShortCut("Ctrl+O"));
  EXPECT_TRUE(file->Items(1)->IsLine());
  EXPECT_FALSE(file->Items(2)->Enabled());
  int opened = 0;
  file->Items(0)->OnClick = [&](TObject*) { ++opened; };
  form->Show();
  Pump();
  RECT bar;
  ASSERT_TRUE(GetMenuItemRect(form->Handle(), menu->Handle(), 0, &bar));
  EXPECT_EQ(bar.bottom + 1, form->ClientOrigin().y);
  Chord(VK_CONTROL, 'O');
  EXPECT_EQ(opened, 1);
}

// GetHotkey gives the marked letter in upper case and 0 when there is none. A doubled ampersand
// stands for a literal one: it marks no letter, and stripping reduces it to a single character
// while the marking ampersand disappears.
TEST(MenuShortCuts, TextRoundTrips) {
  EXPECT_EQ(ShortCutToText(TextToShortCut("Ctrl+S")), "Ctrl+S");
  EXPECT_EQ(GetHotkey("E&xport"), 'X');
  EXPECT_EQ(GetHotkey("Fish && Chips"), 0);
  EXPECT_EQ(StripHotkeyMenu("&Open && save"), "Open & save");
}

}  // namespace

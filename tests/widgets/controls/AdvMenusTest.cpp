// The owner-drawn menus: their stylers, the hooking of items, updates, loading, the popup's place,
// the drop-down windows' shape, frame and place, the keyboard and mouse ways through them.
#include "AdvMenusFixture.h"
#include "platform/classes/Filer.h"
#include "widgets/controls/AdvMenuMeasure.h"

namespace {

using namespace advmenus;

TEST_F(AdvMenuTest, EveryMenuHasAStylerWhateverHappensToTheExternalOne) {
  TCustomAdvMenuStyler* internal = menu->GetCurrentMenuStyler();
  ASSERT_NE(internal, nullptr);
  EXPECT_EQ(internal->GetName(), "InternalMenuStyler");
  EXPECT_EQ(menu->GetMenuStyler(), nullptr);
  EXPECT_EQ(menu->GetVersion(), "2.5.2.0");
  menu->SetVersion("1.0.0.0");
  EXPECT_EQ(menu->GetVersion(), "2.5.2.0");
  EXPECT_TRUE(menu->GetOwnerDraw());
  EXPECT_TRUE(menu->GetShowNotes());
  EXPECT_EQ(menu->GetOpacity(), 255);
  // An external styler replaces the internal one at once and is linked to the menu.
  auto* external = new TAdvMenuStyler(form);
  external->SetMenuBorderColor(clRed);
  menu->SetMenuStyler(external);
  EXPECT_EQ(menu->GetCurrentMenuStyler(), external);
  EXPECT_EQ(menu->InternalStyler(), nullptr);
  EXPECT_EQ(external->GetMenu(), menu);
  EXPECT_EQ(external->GetRootItem()->GetMenu(), menu);
  // Cleared: a fresh internal styler with the defaults.
  menu->SetMenuStyler(nullptr);
  ASSERT_NE(menu->GetCurrentMenuStyler(), external);
  EXPECT_EQ(menu->GetCurrentMenuStyler()->GetMenuBorderColor(), TColor(0x7C7C94));
  EXPECT_EQ(menu->GetCurrentMenuStyler()->GetMenu(), menu);
  // Freed while in use: the same.
  menu->SetMenuStyler(external);
  delete external;
  EXPECT_EQ(menu->GetMenuStyler(), nullptr);
  ASSERT_NE(menu->GetCurrentMenuStyler(), nullptr);
  EXPECT_EQ(menu->GetCurrentMenuStyler()->GetMenu(), menu);
  // The popup menu's internal styler is of the unpublished class.
  TAdvPopupMenu popup(form);
  EXPECT_EQ(popup.GetCurrentMenuStyler()->ClassName(), "TCustomAdvMenuStyler");
  EXPECT_EQ(menu->GetCurrentMenuStyler()->ClassName(), "TAdvMenuStyler");
  EXPECT_EQ(GetAdvMenuIntf(&popup), static_cast<IAdvMenu*>(&popup));
  TMainMenu plain(form);
  EXPECT_EQ(GetAdvMenuIntf(&plain), nullptr);
}

TEST_F(AdvMenuTest, ItemsAreHookedAtOnceInAPopupAndAtTheEndOfAnUpdateInAMainMenu) {
  // The fixture built its items between BeginUpdate and EndUpdate: all hooked.
  EXPECT_TRUE(bool(text->OnAdvancedDrawItem));
  EXPECT_TRUE(bool(text->OnMeasureItem));
  auto* late = new TMenuItem(form);
  late->SetCaption("late");
  fileItem->Add(late);
  EXPECT_FALSE(bool(late->OnAdvancedDrawItem));
  // Two updates: the first EndUpdate leaves the menu updating.
  menu->BeginUpdate();
  menu->BeginUpdate();
  menu->EndUpdate();
  EXPECT_TRUE(menu->Updating());
  EXPECT_FALSE(bool(late->OnAdvancedDrawItem));
  menu->EndUpdate();
  EXPECT_FALSE(menu->Updating());
  EXPECT_TRUE(bool(late->OnAdvancedDrawItem));
  menu->EndUpdate();  // unbalanced: nothing happens
  EXPECT_FALSE(menu->Updating());
  // An item that draws itself keeps its own drawing handler and measuring handler.
  int ownDraws = 0, ownMeasures = 0;
  auto* own = new TMenuItem(form);
  own->SetCaption("own");
  own->OnAdvancedDrawItem = [&](TObject*, TCanvas*, TRect, TOwnerDrawState) { ++ownDraws; };
  own->OnMeasureItem = [&](TObject*, TCanvas*, int&, int&) { ++ownMeasures; };
  menu->BeginUpdate();
  viewItem->Add(own);
  menu->EndUpdate();
  Then([&] {
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(1)));
  Pump();
  EXPECT_GT(ownDraws, 0);
  EXPECT_GT(ownMeasures, 0);
  // A popup menu hooks what it gets at once.
  TAdvPopupMenu popup(form);
  auto* p = new TMenuItem(form);
  p->SetCaption("p");
  popup.Items()->Add(p);
  EXPECT_TRUE(bool(p->OnAdvancedDrawItem));
}

class TMenuForm : public TForm {
  RK4T_CLASS(TMenuForm, TForm)
 public:
  using TForm::TForm;
  TAdvMainMenu* MainMenu1 = nullptr;
  TMenuItem* MMStartMes = nullptr;
  TMenuItem* MMStopMes = nullptr;
  RK4T_FIELD(MainMenu1);
  RK4T_FIELD(MMStartMes);
  RK4T_FIELD(MMStopMes);
};
RK4T_PUBLISHED(TMenuForm)

TEST_F(AdvMenuTest, AMenuLoadedFromAFormIsOwnerDrawnWithItsItemsHooked) {
  RegisterClasses<TMenuForm>();
  auto* f = CreateForm<TMenuForm>(nullptr);
  forms.push_back(f);
  ASSERT_NE(f->MainMenu1, nullptr);
  EXPECT_TRUE(f->MainMenu1->GetOwnerDraw());
  EXPECT_EQ(f->MainMenu1->GetVersion(), "2.5.2.0");
  EXPECT_TRUE(bool(f->MMStartMes->OnAdvancedDrawItem));
  EXPECT_TRUE(bool(f->MMStopMes->OnMeasureItem));
  EXPECT_EQ(f->MainMenu1->GetCurrentMenuStyler()->GetName(), "InternalMenuStyler");
  // What the console does with its items.
  int started = 0;
  f->MMStartMes->OnClick = [&](TObject*) { ++started; };
  f->MMStopMes->SetEnabled(true);
  f->MMStartMes->SetChecked(true);
  f->Show();
  Pump();
  RECT bar;
  ASSERT_TRUE(GetMenuItemRect(f->Handle(), f->MainMenu1->Handle(), 0, &bar));
  Then([&] { ClickAt(Mid(DropItem(f->MMStartMes->Parent(), 0))); });
  ClickAt(Mid(bar));
  Pump();
  EXPECT_EQ(started, 1);
  // Written back: OwnerDraw is the default now, the internal styler is not written.
  TMemoryStream out;
  WriteComponentText(&out, f);
  AnsiString written(static_cast<const char*>(out.Memory()), out.Size());
  EXPECT_EQ(written.find("OwnerDraw"), AnsiString::npos);
  EXPECT_EQ(written.find("InternalMenuStyler"), AnsiString::npos);
  EXPECT_NE(written.find("object MMStartMes: TMenuItem"), AnsiString::npos);
}

TEST_F(AdvMenuTest, APopupOpensWhereItsStripLeavesRoom) {
  TAdvPopupMenu popup(form);
  auto* item = new TMenuItem(form);
  item->SetCaption("Item");
  // The item's own measuring handler stays: the first item measures 100.
  item->OnMeasureItem = [](TObject*, TCanvas*, int& w, int&) { w = 100; };
  popup.Items()->Add(item);
  const int desktop = GetSystemMetrics(SM_CXSCREEN);
  struct Case {
    TPopupAlignment alignment;
    int x, opened;
  } cases[] = {
      {paRight, 500, 517},
      {paLeft, 500, 500},
      {paLeft, desktop - 145, desktop - 145 + 17},  // no room on the right
      {paCenter, 500, 508},
      {paRight, desktop - 10, desktop - 1},        // kept on the desktop
      {paRight, 130, 130},                          // no room on the left
  };
  for (const Case& c : cases) {
    popup.SetAlignment(c.alignment);
    RECT placed;
    Then([&] {
      ASSERT_FALSE(OpenMenuWindows().empty());
      GetWindowRect(OpenMenuWindows().front(), &placed);
      Key(VK_ESCAPE);
    });
    popup.Popup(c.x, 300);
    Pump();
    // The drop-down sits one pixel left of the x it was opened at, by its alignment.
    int at = c.alignment == paLeft ? placed.left : c.alignment == paRight ? placed.right : (placed.left + placed.right) / 2;
    EXPECT_EQ(at + 1, c.opened) << c.x;
  }
  // Without items: no window, no OnPopup.
  TAdvPopupMenu empty(form);
  int popped = 0;
  empty.OnPopup = [&](TObject*) { ++popped; };
  empty.Popup(100, 100);
  EXPECT_EQ(popped, 0);
  EXPECT_FALSE(MenuLoopActive());
}

TEST_F(AdvMenuTest, DropDownsAreShapedFramedAndPlacedAgainstTheBar) {
  RECT bar = BarItem(0);
  RECT shown, region, sub, exportRect;
  COLORREF frame = 0, inner = 0, joint = 0, subLeft = 0, subRight = 0, subItem = 0;
  Then([&] {
    HWND w = OpenMenuWindows().front();
    GetWindowRect(w, &shown);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(w, rgn), ERROR);
    GetRgnBox(rgn, &region);
    DeleteObject(rgn);
    frame = WindowPixel(w, 1, 30);
    inner = WindowPixel(w, 2, 30);
    joint = WindowPixel(w, bar.left - shown.left + 3, 1);
    exportRect = DropItem(fileItem, 3);
    MoveTo(Mid(exportRect));
  });
  Then([&] {
    ASSERT_EQ(OpenMenuWindows().size(), 2u);
    HWND w = OpenMenuWindows().back();
    GetWindowRect(w, &sub);
    // The submenu's frame runs along its region on both sides; 34 pixels in from the right it
    // would cut through the items.
    const int mid = sub.Height() / 2;
    subLeft = WindowPixel(w, 1, mid);
    subRight = WindowPixel(w, sub.Width() - 19, mid);
    subItem = WindowPixel(w, sub.Width() - 36, mid);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(bar));
  Pump();
  // Opened under the bar item, then moved one left and two up; the region leaves out one pixel
  // all round and a 17-pixel strip on the right.
  EXPECT_EQ(shown.left, bar.left - 1);
  EXPECT_EQ(shown.top, bar.bottom - 2);
  EXPECT_EQ(region, RECT(1, 1, shown.Width() - 18, shown.Height() - 1));
  TCustomAdvMenuStyler* s = menu->GetCurrentMenuStyler();
  EXPECT_EQ(frame, ColorToRGB(s->GetMenuBorderColor()));
  EXPECT_EQ(inner, ColorToRGB(s->GetBackground()->GetColor()));
  EXPECT_EQ(joint, ColorToRGB(s->GetBackground()->GetColor()));
  EXPECT_EQ(subLeft, ColorToRGB(s->GetMenuBorderColor()));
  EXPECT_EQ(subRight, ColorToRGB(s->GetMenuBorderColor()));
  EXPECT_NE(subItem, ColorToRGB(s->GetMenuBorderColor()));
  // The submenu opening to the right moved 14 pixels left from beside its item.
  EXPECT_EQ(sub.left, exportRect.right - 3 - 14);
}

TEST_F(AdvMenuTest, TheIconBarIsOneGradientDownTheWholeDropDown) {
  menu->GetCurrentMenuStyler()->GetIconBar()->SetSeparatorColor(clRed);
  std::vector<COLORREF> column, line;
  Then([&] {
    HWND w = OpenMenuWindows().front();
    RECT wr;
    GetWindowRect(w, &wr);
    RECT first = DropItem(fileItem, 0), last = DropItem(fileItem, 4);
    for (int y = first.top; y < last.bottom; ++y) {
      column.push_back(WindowPixel(w, first.left - wr.left + 1, y - wr.top));
      line.push_back(WindowPixel(w, first.left - wr.left + 23, y - wr.top));
    }
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  ClickAt(Mid(BarItem(0)));
  Pump();
  ASSERT_FALSE(column.empty());
  // A horizontal gradient: the same colour all the way down a column, the separator line beside.
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (i < 3 || i > column.size() - 3) continue;  // the selection frames of the items end there
    EXPECT_EQ(line[i], ColorToRGB(clRed)) << i;
  }
  int same = 0;
  for (COLORREF c : column) same += c == column[column.size() / 2];
  EXPECT_GT(same, int(column.size()) * 2 / 3);
}

TEST_F(AdvMenuTest, KeyboardWalkWithCyrillicMnemonicsAndTheClickAfterClosing) {
  bool closedFirst = false;
  picture->OnClick = [&](TObject*) {
    closedFirst = !MenuLoopActive() && OpenMenuWindows().empty();
    clicks.push_back("picture");
  };
  // Alt+Ф opens "&Файл" (the A key types "ф"), "э" opens "&Экспорт", "р" runs "&Рисунок".
  winsys::SetLayoutChar('A', static_cast<BYTE>(0xF4));
  Then([&] {
    EXPECT_EQ(OpenMenuWindows().size(), 1u);
    winsys::TextEvent("э");
  });
  Then([&] {
    EXPECT_EQ(OpenMenuWindows().size(), 2u);
    winsys::TextEvent("р");
  });
  Chord(VK_MENU, 'A');
  Pump();
  winsys::SetLayoutChar('A', 0);
  // Opening a submenu runs its item's OnClick, as the class library's menus do.
  ASSERT_EQ(clicks, (std::vector<AnsiString>{"&Файл"_a, "&Экспорт"_a, "picture"}));
  EXPECT_TRUE(closedFirst);
  // F10 to the bar, arrows to "&Вид", down into it, Enter on the first item.
  clicks.clear();
  Then([&] { Key(VK_RIGHT); });
  Then([&] { Key(VK_DOWN); });
  Then([&] { Key(VK_RETURN); });
  winsys::KeyEvent(VK_F10, true, false);
  winsys::KeyEvent(VK_F10, false, false);
  Pump();
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&Вид"_a, "&Сетка"_a}));
  // Esc closes without running anything; a shortcut runs its item from the form.
  clicks.clear();
  Then([&] { Key(VK_ESCAPE); });
  Then([&] { Key(VK_ESCAPE); });
  winsys::SetLayoutChar('A', static_cast<BYTE>(0xF4));
  Chord(VK_MENU, 'A');
  Pump();
  winsys::SetLayoutChar('A', 0);
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&Файл"_a}));
  clicks.clear();
  form->SetFocus();
  Chord(VK_CONTROL, 'O');
  EXPECT_EQ(clicks, (std::vector<AnsiString>{"&Открыть"_a}));
  // A disabled item's shortcut does nothing.
  Chord(VK_CONTROL, 'S');
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(AdvMenuTest, ABarItemUnderTheMouseLooksHotUntilTheMouseLeaves) {
  RECT view = BarItem(1);
  HWND h = form->Handle();
  RECT wr;
  GetWindowRect(h, &wr);
  auto probe = [&] { return WindowPixel(h, view.left - wr.left + 3, (view.top + view.bottom) / 2 - wr.top); };
  COLORREF before = probe();
  MoveTo(Mid(view));
  Pump();
  TRootItem* root = menu->GetCurrentMenuStyler()->GetRootItem();
  COLORREF hot = probe();
  EXPECT_NE(hot, before);
  // The hover gradient (not the selection's): its colours lie between HoverColor and HoverColorTo.
  EXPECT_GE(GetGValue(hot), std::min(GetGValue(ColorToRGB(root->GetHoverColor(0))), GetGValue(ColorToRGB(root->GetHoverColor(1)))));
  MoveTo(POINT(wr.left + 200, wr.top + 150));
  winsys::AdvanceClock(200);
  Pump();
  EXPECT_EQ(probe(), before);
}

TEST_F(AdvMenuTest, APopupsOpacityMakesItsDropDownTranslucent) {
  TAdvPopupMenu popup(form);
  auto* a = new TMenuItem(form);
  a->SetCaption("a");
  popup.Items()->Add(a);
  popup.SetOpacity(128);
  BYTE alpha = 0;
  DWORD flags = 0;
  bool layered = false;
  Then([&] {
    HWND w = OpenMenuWindows().front();
    SetMenuOpacity(&popup, w);
    layered = (GetWindowLong(w, GWL_EXSTYLE) & LONG(WS_EX_LAYERED)) != 0;
    GetLayeredWindowAttributes(w, nullptr, &alpha, &flags);
    // A main menu's drop-down is made opaque again.
    SetMenuOpacity(menu, w);
    Key(VK_ESCAPE);
  });
  popup.Popup(200, 200);
  Pump();
  EXPECT_TRUE(layered);
  EXPECT_EQ(alpha, 128);
  EXPECT_TRUE(flags & LWA_ALPHA);
}

}  // namespace

// The desktop's menu animation is off while the program runs, and each switch-off gives back what
// it found.
TEST(AdvMenuAnimation, OffWhileTheProgramRunsAndGivenBackAsFound) {
  BOOL on = TRUE;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETMENUANIMATION, 0, &on, 0));
  EXPECT_FALSE(on) << "switched off when the menus' unit started";
  for (BOOL found : {TRUE, FALSE}) {
    SystemParametersInfo(SPI_SETMENUANIMATION, 0, reinterpret_cast<void*>(static_cast<std::intptr_t>(found)), 0);
    DisableMenuAnimation();
    SystemParametersInfo(SPI_GETMENUANIMATION, 0, &on, 0);
    EXPECT_FALSE(on) << found;
    RestoreMenuAnimation();
    SystemParametersInfo(SPI_GETMENUANIMATION, 0, &on, 0);
    EXPECT_EQ(on, found);
  }
  DisableMenuAnimation();  // as the program runs
}

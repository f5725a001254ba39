// List boxes: keyboard and mouse selection in each mode, type-ahead, owner draw, item geometry,
// the LB_ messages, the check list box, and dragging items between two list boxes.
#include "EditFixture.h"
#include "platform/forms/ListBox.h"
#include "platform/rtl/CodePage.h"

using namespace edittest;

namespace {

// The tests put a list on a shown form, drive it with simulated keys, mouse input, window messages
// or direct calls, and compare the resulting state or painted pixels with exact values. Make
// builds the plain list that most of them start from, and Sel turns its selection into a string
// that one comparison can check. Within a test the steps build on each other: selection, focus
// item and type-ahead text carry over, so adding or reordering a step changes what later ones
// expect. Raw key events are followed by Pump so that they are handled before the next step.
class ListBoxTest : public FormsTest {
 protected:
  // The form is shown before the list takes the focus, and Pump runs last so that a test starts
  // with no messages pending. The form is kept in the fixture because the drag test puts a second
  // list on it.
  TListBox* Make(int n = 20) {
    form = NewForm(400, 400);
    auto* l = new TListBox(form);
    l->SetParent(form);
    l->SetBounds(10, 10, 150, 120);
    for (int i = 0; i < n; ++i) l->Items()->Add("item " + std::to_string(i));
    form->Show();
    l->SetFocus();
    Pump();
    return l;
  }
  // Gives the selected indexes in ascending order, each followed by a comma: items 2 and 5 give
  // "2,5,", no selection gives an empty string.
  static std::string Sel(TCustomListBox* l) {
    std::string s;
    for (int i = 0; i < l->Count(); ++i)
      if (l->Selected(i)) s += std::to_string(i) + ",";
    return s;
  }
  TForm* form = nullptr;
};

TEST_F(ListBoxTest, KeyboardNavigationSingleSelection) {
  TListBox* l = Make();
  int clicks = 0;
  l->OnClick = [&](TObject*) { ++clicks; };
  struct Step {
    const char* script;
    // Each script continues from where the one before ended, so two Downs from item 0 reach 2. The
    // index -2 stands for the page size, known only once the list exists.
    int index;
  } steps[] = {{"{Down}", 0}, {"{Down}{Down}", 2}, {"{End}", 19}, {"{Up}", 18}, {"{Home}", 0},
               {"{Up}", 0},   {"{PgDn}", -2},      {"{PgUp}", 0}};
  // From item 0 a page down lands on the last fully used row of the view, one less than the
  // visible count.
  int page = l->VisibleCount() - 1;
  for (const Step& s : steps) {
    Play(s.script);
    int want = s.index == -2 ? page : s.index;
    EXPECT_EQ(l->ItemIndex(), want) << s.script;
    EXPECT_EQ(Sel(l), std::to_string(want) + ",") << s.script;
  }
  // The eight scripts hold nine key presses, as the second has two; the Up at item 0 moves nothing
  // and fires no click.
  EXPECT_EQ(clicks, 8);  // every move but the one against the top
  // The focus item stays in view.
  Play("{End}");
  EXPECT_GT(l->TopIndex(), 0);
  EXPECT_TRUE(TRect(l->ClientRect()).Contains(l->ItemRect(19).TopLeft()));
}

TEST_F(ListBoxTest, ExtendedAndSimpleMultiSelection) {
  TListBox* l = Make(10);
  l->SetMultiSelect(true);
  HWND h = l->Handle();
  // The row's rectangle is fetched on each call, so the point stays right if the list has
  // scrolled.
  auto at = [&](int i) {
    TRect r = l->ItemRect(i);
    return POINT{r.left + 5, r.top + 2};
  };
  winsys::headless::Click(h, at(2));
  EXPECT_EQ(Sel(l), "2,");
  winsys::KeyEvent(VK_SHIFT, true, false);
  Pump();
  // The plain click on 2 set the anchor, so the Shift click selects the range from 2 to 5.
  winsys::headless::Click(h, at(5));
  winsys::KeyEvent(VK_SHIFT, false, false);
  Pump();
  EXPECT_EQ(Sel(l), "2,3,4,5,");
  winsys::KeyEvent(VK_CONTROL, true, false);
  Pump();
  // Ctrl clicks change one item and leave the rest: 3 drops out of 2 to 5 and 8 joins.
  winsys::headless::Click(h, at(3));
  winsys::headless::Click(h, at(8));
  winsys::KeyEvent(VK_CONTROL, false, false);
  Pump();
  EXPECT_EQ(Sel(l), "2,4,5,8,");
  EXPECT_EQ(l->SelCount(), 4);
  // The last Ctrl click moved the anchor to 8, so Shift+Down selects 8 and 9 and drops 2, 4 and 5.
  Play("{S+Down}");
  EXPECT_EQ(Sel(l), "8,9,");
  Play("{Up}");
  EXPECT_EQ(Sel(l), "8,");

  // Without extended selection each click or Space toggles one item.
  l->SetExtendedSelect(false);
  // Item 8 is still selected here and would spoil the count of toggles. From empty, 1 goes on, 3
  // goes on and 1 goes off, leaving 3.
  l->ClearSelection();
  winsys::headless::Click(h, at(1));
  winsys::headless::Click(h, at(3));
  winsys::headless::Click(h, at(1));
  EXPECT_EQ(Sel(l), "3,");
  Play(" ");
  EXPECT_EQ(Sel(l), "");
}

TEST_F(ListBoxTest, TypeAheadAndTheItemUnderAPoint) {
  TListBox* l = Make(0);
  for (const char* s : {"Alpha", "beta", "Bravo", "gamma"}) l->Items()->Add(s);
  l->Items()->Add(Utf8ToAnsi("Борис"));
  Play("b");
  EXPECT_EQ(l->ItemIndex(), 1);
  // This extends the search text to "br", which skips "beta" and finds "Bravo" whatever the case.
  Play("r");
  EXPECT_EQ(l->ItemIndex(), 2);
  // Moves the simulated clock past the type-ahead timeout. Otherwise the next key would extend
  // "br" to "brb" instead of starting again.
  winsys::AdvanceClock(1500);
  Play("b");
  EXPECT_EQ(l->ItemIndex(), 1);  // a fresh search after the pause wraps around
  winsys::AdvanceClock(1500);
  Play("б");
  EXPECT_EQ(l->ItemIndex(), 4);
  int h = l->ItemHeightOf(0);
  // One pixel into the third row gives index 2. Far below the five items, the flag chooses between
  // -1 and the item count.
  EXPECT_EQ(l->ItemAtPos(TPoint(5, h * 2 + 1), true), 2);
  EXPECT_EQ(l->ItemAtPos(TPoint(5, h * 50), true), -1);
  EXPECT_EQ(l->ItemAtPos(TPoint(5, h * 50), false), 5);
  EXPECT_EQ(l->ItemRect(3), TRect(0, 3 * h, l->ClientWidth(), 4 * h));
}

TEST_F(ListBoxTest, OwnerDrawVariableMeasuresEachItem) {
  TListBox* l = Make(5);
  // Heights come out as 10, 15, 20, 25 and 30, so the rows start at 0, 10, 25, 45 and 70. They add
  // up to 100 and fit in the 120-pixel list, which lets one repaint draw all five.
  l->OnMeasureItem = [](TWinControl*, int i, int& hgt) { hgt = 10 + i * 5; };
  l->SetStyle(lbOwnerDrawVariable);
  std::vector<std::pair<int, TRect>> drawn;
  l->OnDrawItem = [&](TWinControl*, int i, TRect r, TOwnerDrawState) { drawn.emplace_back(i, r); };
  l->Repaint();
  Pump();
  // A lower bound, since rows may be painted more than once; the checks below rely on the first
  // pass running from the top.
  ASSERT_GE(drawn.size(), 5u);
  EXPECT_EQ(drawn[0].second, TRect(0, 0, l->ClientWidth(), 10));
  EXPECT_EQ(drawn[2].second, TRect(0, 25, l->ClientWidth(), 45));
  EXPECT_EQ(l->ItemAtPos(TPoint(1, 26), true), 2);
}

TEST_F(ListBoxTest, MessagesAndBadIndexes) {
  TListBox* l = Make(3);
  HWND h = l->Handle();
  EXPECT_EQ(SendMessage(h, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(h, LB_ADDSTRING, 0, LPARAM("x")), 3);
  EXPECT_EQ(SendMessage(h, LB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(l->ItemIndex(), 1);
  EXPECT_EQ(SendMessage(h, LB_GETTEXTLEN, 1, 0), 6);
  EXPECT_EQ(SendMessage(h, LB_GETTEXTLEN, 9, 0), -1);
  // The message returns the number of items left, and the selection follows its item from index 1
  // to 0.
  EXPECT_EQ(SendMessage(h, LB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(l->ItemIndex(), 0);
  // Bad indexes raise exceptions through the methods, while the messages above answer -1. Setting
  // ItemIndex out of range does neither: it clears the selection.
  EXPECT_THROW(l->Selected(10), EListError);
  EXPECT_THROW(l->Items()->Get(-1), EStringListError);
  l->SetItemIndex(99);
  EXPECT_EQ(l->ItemIndex(), -1);
}

TEST_F(ListBoxTest, CheckListBoxTogglesByBoxAndSpace) {
  form = NewForm();
  auto* l = new TCheckListBox(form);
  l->SetParent(form);
  l->SetBounds(10, 10, 150, 100);
  l->Items()->Add("one");
  l->Items()->Add("two");
  form->Show();
  l->SetFocus();
  int checks = 0;
  l->OnClickCheck = [&](TObject*) { ++checks; };
  TRect r = l->ItemRect(1);
  // x = 5 falls on the check box and x = 60, used next, on the text.
  winsys::headless::Click(l->Handle(), POINT{5, r.top + 3});
  EXPECT_TRUE(l->Checked(1));
  winsys::headless::Click(l->Handle(), POINT{60, r.top + 3});  // on the text: selects only
  EXPECT_TRUE(l->Checked(1));
  EXPECT_EQ(l->ItemIndex(), 1);
  Play(" ");
  EXPECT_FALSE(l->Checked(1));
  l->SetAllowGrayed(true);
  Play("  ");
  EXPECT_EQ(l->GetState(1), 2);
  l->SetItemEnabled(0, false);
  // Up moves to the disabled item 0, where Space changes nothing. The four check events are the
  // box click, the Space that unchecked it and the two Spaces with greying allowed.
  Play("{Up} ");
  EXPECT_FALSE(l->Checked(0));
  EXPECT_EQ(checks, 4);
}

// Every pixel of a row is painted (the strip between box and text too), and the greyed state is
// a grey check mark.
TEST_F(ListBoxTest, CheckListBoxPaintsWholeRowsAndAGreyCheck) {
  form = NewForm();
  auto* l = new TCheckListBox(form);
  l->SetParent(form);
  l->SetBounds(10, 10, 150, 100);
  l->SetAllowGrayed(true);
  for (const char* s : {"off", "on", "greyed"}) l->Items()->Add(s);
  l->SetState(1, 1);
  l->SetState(2, 2);
  form->Show();
  l->SetFocus();
  l->SetItemIndex(0);
  Pump();
  HDC dc = GetDC(l->Handle());
  for (int i = 0; i < 3; ++i) {
    TRect r = l->ItemRect(i);
    int y = r.top + r.Height() / 2;
    // Sampled near the right edge, beyond the short texts, to get the row's background colour.
    COLORREF row = GetPixel(dc, r.right - 3, y);
    EXPECT_EQ(row, ColorToRGB(i == 0 ? clHighlight : clWindow)) << i;
    // On the selected row the highlight starts at column 16, so columns 14 and 15 keep the window
    // colour; on the other rows all four do.
    for (int x = 14; x < 18; ++x) EXPECT_EQ(GetPixel(dc, x, y), i == 0 && x >= 16 ? row : ColorToRGB(clWindow)) << i << " x " << x;
  }
  // Counts exact colour matches in columns 2 to 12 of a row, where the box is drawn.
  auto count = [&](int i, COLORREF c) {
    TRect r = l->ItemRect(i);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = 2; x < 13; ++x) n += GetPixel(dc, x, y) == c;
    return n;
  };
  EXPECT_EQ(count(1, RGB(0, 0, 0)), 21);  // the check mark
  EXPECT_EQ(count(2, RGB(0, 0, 0)), 0);
  EXPECT_EQ(count(2, RGB(128, 128, 128)), 21);
  ReleaseDC(l->Handle(), dc);
}

TEST_F(ListBoxTest, AutomaticDragMovesItemsBetweenListBoxes) {
  TListBox* src = Make(4);
  auto* dst = new TListBox(form);
  dst->SetParent(form);
  dst->SetBounds(200, 10, 150, 120);
  src->SetDragMode(dmAutomatic);
  std::vector<TDragState> states;
  dst->OnDragOver = [&](TObject*, TObject* source, int, int, TDragState st, bool& accept) {
    states.push_back(st);
    accept = dynamic_cast<TListBox*>(source) == src;
  };
  dst->OnDragDrop = [&](TObject*, TObject* source, int, int) {
    auto* s = dynamic_cast<TListBox*>(source);
    // The text is copied before the delete, because both use the source's ItemIndex. The press
    // that starts the drag is what selects item 2.
    dst->Items()->Add(s->Items()->Get(s->ItemIndex()));
    s->Items()->Delete(s->ItemIndex());
  };
  TRect r = src->ItemRect(2);
  POINT start{r.left + 10, r.top + 3};
  winsys::headless::MouseDown(src->Handle(), start);
  // The press alone starts no drag; this sideways move carries the mouse far enough to begin one.
  winsys::headless::MouseMove(src->Handle(), POINT{start.x + 20, start.y});
  TPoint over = dst->ClientToScreen(TPoint(20, 20));
  // The mouse input keeps going to the source list during the drag, so the target point is
  // converted to the source's coordinates, even though it lies outside it.
  TPoint local = src->ScreenToClient(over);
  winsys::headless::MouseMove(src->Handle(), POINT{local.x, local.y});
  // A second small move over the target produces the dsDragMove that follows dsDragEnter.
  winsys::headless::MouseMove(src->Handle(), POINT{local.x + 2, local.y});
  winsys::headless::MouseUp(src->Handle(), POINT{local.x + 2, local.y});
  ASSERT_EQ(dst->Count(), 1);
  EXPECT_EQ(dst->Items()->Get(0), "item 2");
  EXPECT_EQ(src->Count(), 3);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[0], dsDragEnter);
  EXPECT_EQ(states[1], dsDragMove);
}

}  // namespace

namespace {

// Items given as UTF-16 keep their units, sort among 8-bit items by the same order, travel with an
// assignment to another list and are drawn as UTF-16; an 8-bit write makes an item 8-bit again.
TEST_F(ListBoxTest, Utf16ItemsSortTravelAndDraw) {
  TListBox* l = Make(0);
  l->SetSorted(true);
  TItemStrings* items = l->ItemList();
  items->Add("яблоко"_a);
  EXPECT_EQ(items->AddWide(u"ёлка"), 0);
  items->Add("береза"_a);
  EXPECT_EQ(items->AddWide(u"Ель"), 1);  // case-blind, Е before Ё
  // With sorting off, the Greek item is appended at index 4 instead of being placed by order.
  l->SetSorted(false);
  items->AddWide(u"Ωμέγα");
  std::vector<WideString> want = {u"береза", u"Ель", u"ёлка", u"яблоко", u"Ωμέγα"};
  std::vector<WideString> got;
  for (int i = 0; i < items->Count(); ++i) got.push_back(items->GetWide(i));
  EXPECT_EQ(got, want);
  EXPECT_EQ(items->Get(4), WideToAnsi(u"Ωμέγα"));
  EXPECT_EQ(items->FindExactWide(u"ωμέγα"), 4);
  // "Ель" at index 1 is passed over, so the search ignores case but keeps Е and Ё apart.
  EXPECT_EQ(items->FindPrefixWide(u"ЁЛ"), 2);

  TItemStrings copy;
  copy.Assign(items);
  EXPECT_EQ(copy.GetWide(4), u"Ωμέγα");
  copy.Put(4, "plain");
  EXPECT_FALSE(copy.Item(4).HasWide);
  EXPECT_EQ(copy.GetWide(4), u"plain");

  // The Greek item is drawn with its own glyphs: wider than the "?????" of its 8-bit text.
  auto inkWidth = [&](int row) {
    winsys::Flush();
    HDC dc = GetWindowDC(l->Handle());
    int right = 0, h = l->ItemHeightOf(row);
    for (int x = 0; x < 140; ++x)
      for (int y = row * h; y < (row + 1) * h; ++y)
        if (GetRValue(GetPixel(dc, x, y)) < 100) right = x;
    ReleaseDC(l->Handle(), dc);
    return right;
  };
  // A selected row's highlight fill could count as ink, so nothing may be selected while
  // measuring.
  l->SetItemIndex(-1);
  Pump();
  int wide = inkWidth(4);
  // Writes the same word back through the 8-bit code page, which drops the item's UTF-16 text and
  // must change the drawn width.
  items->Put(4, WideToAnsi(u"Ωμέγα"));
  Pump();
  EXPECT_NE(inkWidth(4), wide);
}

}  // namespace

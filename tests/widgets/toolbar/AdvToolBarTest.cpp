// The toolbar's structure: its lists and their order, its states, the four layouts and its size,
// update batching and styler resolution.
#include "ToolBarFixture.h"

using namespace advtoolbar;
using advglowbutton::bsGlyph;
using advglowbutton::bsLabel;
using advglowbutton::bsLarge;

namespace {

// Holds a position and a size, not right and bottom edges, so that one comparison covers all four
// values of a control.
struct Box {
  int Left, Top, Width, Height;
  bool operator==(const Box&) const = default;
};
// Lets a failed comparison print the boxes in readable form instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.Left << ", " << b.Top << ", " << b.Width << " x " << b.Height << ")";
}
Box BoxOf(TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }

// A styler whose presets a test picks.
class TStyledStyler : public TCustomAdvToolBarStyler {
  RK4T_CLASS(TStyledStyler, TCustomAdvToolBarStyler)
 public:
  using TCustomAdvToolBarStyler::TCustomAdvToolBarStyler;
  // Tests follow this with UpdateStyle, which makes the toolbars using the styler take the new
  // preset.
  void Pick(TKDRStyle Style) { SetComponentStyleValue(Style); }
};
RK4T_PUBLISHED(TStyledStyler)

}  // namespace

TEST_F(ToolBarTest, NewToolBarOnAFormIsFixedHorizontalAndSixtyByTwentySix) {
  TForm* f = NewForm();
  auto* bar = new TAdvToolBar(f);
  EXPECT_EQ(bar->GetToolBarState(), tsDocked) << "docked until it has a parent";
  bar->SetParent(f);
  EXPECT_EQ(bar->GetToolBarState(), tsFixed);
  EXPECT_EQ(bar->SavedState(), tsDocked);
  EXPECT_EQ(bar->GetPosition(), daTop);
  EXPECT_EQ(BoxOf(bar), (Box{0, 0, 60, 26}));
  // Minimum and maximum width are equal, which pins the width: a test that wants another one must
  // lift the maximum first.
  EXPECT_EQ(bar->GetConstraints()->GetMinWidth(), 60);
  EXPECT_EQ(bar->GetConstraints()->GetMaxWidth(), 60);
  EXPECT_EQ(bar->GetRow(), -1);
  // The grip takes the first 9 pixels, which is why the layouts in the tests below start their
  // first control at Left 9.
  EXPECT_EQ(bar->GripOffset(), 9);
  EXPECT_EQ(bar->GetVersion(), "3.0.7.2");
  // The setter accepts the text and drops it. As the property is also not stored, a form resource
  // neither carries nor changes the version.
  bar->SetVersion("9.9");
  EXPECT_EQ(bar->GetVersion(), "3.0.7.2");
  EXPECT_FALSE(IsStoredProp(bar, GetPropInfo(bar, "Version")));
  EXPECT_EQ(bar->InternalToolBarStyler()->GetName(), "InternalStyler");
  EXPECT_EQ(bar->CurrentToolBarStyler(), bar->InternalToolBarStyler());
  EXPECT_EQ(bar->GetTextAutoOptionMenu(), "Add or Remove Buttons");
  EXPECT_EQ(bar->GetTextOptionMenu(), "Options");
  EXPECT_FALSE(bar->MenuItemTimer()->GetEnabled());
  EXPECT_EQ(bar->GetToolBarIndex(), -1);
  bar->SetToolBarIndex(100);
  EXPECT_EQ(bar->GetToolBarIndex(), -1) << "only a page orders its toolbars";
}

TEST_F(ToolBarTest, ListsRefuseIndexesBeyondTheirCount) {
  TDbgList l;
  int a = 1, b = 2;
  l.Add(&a);
  EXPECT_EQ(l.GetItemsEx(0), &a);
  l.SetItemsEx(0, &b);
  EXPECT_EQ(l.GetItemsEx(0), &b);
  // A try block is used instead of EXPECT_THROW because the message is checked as well. If nothing
  // is thrown, FAIL ends the test.
  try {
    l.GetItemsEx(1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Index out of bounds in list read access");
  }
  try {
    l.SetItemsEx(1, &a);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Index out of bounds in list write access");
  }
  EXPECT_THROW(l.GetItemsEx(-1), Exception);
  // The refused write at index 1 did not append anything.
  EXPECT_EQ(l.Count(), 1);
  TDbgList copy;
  copy.Add(&b);
  // The copy already held an entry; a count of 1 shows that assigning replaces the content instead
  // of adding to it. The later Add to l does not reach the copy, so the two lists share no
  // storage.
  copy.AssignList(&l);
  l.Add(&a);
  EXPECT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Get(0), &b);

  TForm* f = NewForm();
  auto* bar = NewToolBar(f);
  auto* sep = new TAdvToolBarSeparator(f);
  try {
    // The list is empty, so index 1 lies past its end. The insertion is refused before anything is
    // listed, as the count of 0 below shows.
    bar->InsertAdvToolBarControl(sep, 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid Index");
  }
  EXPECT_EQ(bar->GetToolBarControlCount(), 0);
  // Unlike TDbgList, the toolbar answers an index outside its list with null, so callers have to
  // check the result and not catch an exception.
  EXPECT_EQ(bar->GetToolBarControls(-1), nullptr);
  EXPECT_EQ(bar->GetToolBarControls(0), nullptr);
  EXPECT_EQ(bar->AddAdvToolBarControl(sep), 0);
  EXPECT_EQ(sep->GetAdvToolBar(), bar);
  // The 1 returned here is not the control's index, which is still 0 in a list of one. The result
  // cannot be used as a position when the control was already listed.
  EXPECT_EQ(bar->AddAdvToolBarControl(sep), 1) << "a listed control is ignored";
  EXPECT_EQ(bar->GetToolBarControlCount(), 1);
}

// The control list by position, with the layout switched off so the positions stay.
TEST_F(ToolBarTest, ControlListOrdersByPositionAndEqualKeysKeepChildOrder) {
  TForm* f = NewForm();
  auto* bar = NewToolBar(f);
  bar->SetAutoPositionControls(false);
  ASSERT_FALSE(bar->GetAutoPositionControls());
  // The arguments after the toolbar are width, height, left and top, so the Lefts are 50, 20 and
  // 50 in child order. The third block has the smaller Top, which tells the two sort rules apart.
  TBlock* b50 = Drop(bar, 10, 10, 50, 3);
  TBlock* b20 = Drop(bar, 10, 10, 20, 3);
  TBlock* b50too = Drop(bar, 10, 10, 50, 1);
  bar->BuildSequenceControlList();
  ASSERT_EQ(bar->GetToolBarControlCount(), 3);
  EXPECT_EQ(bar->GetToolBarControls(0), b20);
  EXPECT_EQ(bar->GetToolBarControls(1), b50);
  EXPECT_EQ(bar->GetToolBarControls(2), b50too) << "equal Left: child order";
  // The visible sequence orders equal Lefts by Top.
  TDbgList seq;
  bar->GetSequenceControlList(&seq, true);
  ASSERT_EQ(seq.Count(), 3);
  EXPECT_EQ(seq.Get(0), b20);
  EXPECT_EQ(seq.Get(1), b50too);
  EXPECT_EQ(seq.Get(2), b50);
  b20->SetVisible(false);
  // The list still holds three entries from the call before; a count of 2 shows that it is emptied
  // before it is filled again.
  bar->GetSequenceControlList(&seq, true);
  EXPECT_EQ(seq.Count(), 2);
  EXPECT_EQ(bar->RUList()->Count(), 3) << "the recently-used list follows the control list";

  // Where a control at (left, top) goes: lists hold Lefts 20, 50, 50.
  const struct {
    // Old is the control's present index, or -1 for one that is not listed yet.
    int Old, Left, Top, Index;
  } cases[] = {
      {-1, 30, 5, 1}, {-1, 0, 5, 3}, {-1, 5, 0, 3}, {-1, 51, 5, 3}, {-1, 20, 5, 0}, {0, 30, 5, 1}, {1, 50, 5, 2},
  };
  // Left 30 lies between 20 and 50 and gives 1, Left 20 goes before its equal and gives 0, and
  // Left 51 is past them all and gives 3. A Left or Top of 0 means append, also 3. For the control
  // already at 1, Left 50 gives 2, the other control at 50, and not its own place.
  for (const auto& c : cases)
    EXPECT_EQ(bar->ControlIndex(c.Old, c.Left, c.Top), c.Index) << c.Old << " at " << c.Left << ", " << c.Top;

  // The first control goes to the end and the others move up: 20, 50, 50 becomes 50, 50, 20.
  bar->MoveToolBarControl(0, 2);
  EXPECT_EQ(bar->GetToolBarControls(2), b20);
  bar->MoveToolBarControl(0, 3);  // out of range: nothing
  EXPECT_EQ(bar->GetToolBarControls(2), b20);
}

TEST_F(ToolBarTest, ControlsDroppedAtTheEdgeGoLastAndForeignOnesCanBeAdded) {
  TForm* f = NewForm();
  auto* bar = NewToolBar(f);
  // Left 500 is beyond everything listed, so both blocks are appended. The layout then moves them
  // to 9 and 39, and later drops are compared with these positions, not with 500.
  TBlock* a = Drop(bar, 30, 20, 500, 2);
  TBlock* b = Drop(bar, 30, 20, 500, 2);
  TBlock* first = Drop(bar, 30, 20, 3, 2);  // Left 3: before a, which the layout put at 9
  TBlock* last = Drop(bar, 30, 20, 0, 2);   // Left 0: appended
  ASSERT_EQ(bar->GetToolBarControlCount(), 4);
  EXPECT_EQ(bar->IndexOfToolBarControl(first), 0);
  EXPECT_EQ(bar->IndexOfToolBarControl(a), 1);
  EXPECT_EQ(bar->IndexOfToolBarControl(b), 2);
  EXPECT_EQ(bar->IndexOfToolBarControl(last), 3);
  EXPECT_EQ(first->Left(), 9);
  // Three blocks of 30 come before it: 9 + 3 * 30 = 99.
  EXPECT_EQ(last->Left(), 99);

  auto* outsider = new TBlock(f);
  outsider->SetBounds(1, 1, 10, 10);
  outsider->SetParent(f);
  // The control starts as a child of the form; adding it moves it to the toolbar and returns its
  // index. A second call finds it there already and returns -1.
  EXPECT_EQ(bar->AddToolBarControl(outsider), 4);
  EXPECT_EQ(outsider->Parent(), bar);
  EXPECT_EQ(bar->AddToolBarControl(outsider), -1);
  auto* second = new TBlock(f);
  second->SetBounds(1, 1, 10, 10);
  bar->InsertToolBarControl(1, second);
  EXPECT_EQ(bar->IndexOfToolBarControl(second), 1);
  // Index 1 comes after the one block of 30 at Left 9, so 9 + 30 = 39.
  EXPECT_EQ(second->Left(), 39);
  // Six controls are listed at this point. Freeing one must take it out of both lists, or they
  // would keep a pointer to a dead object.
  delete a;
  EXPECT_EQ(bar->GetToolBarControlCount(), 5);
  EXPECT_EQ(bar->RUList()->IndexOf(a), -1);
}

// Horizontal and vertical layouts on a form with fixed-size controls.
TEST_F(ToolBarTest, LineLayoutsPlaceControlsAndSizeTheToolBar) {
  struct Case {
    const char* What;
    TDockAlign Position;
    bool ShowCaption;
    std::vector<std::pair<int, int>> Sizes;  // blocks; 0 x 0 stands for a separator
    std::vector<Box> Expected;
    Box Bar;
  };
  // Along the bar the length is 9 for the grip, the sizes of the controls and 14 for the popup
  // indicator: 9 + 30 + 40 + 10 + 14 = 103. Across it is the largest control plus 4, but at least
  // 26: 40 + 4 = 44. A caption adds 16 across and shifts the controls by 16. Vertical bars swap
  // the two directions. The width of 60 belongs to the empty bar; one with a single block is 53
  // wide.
  const Case cases[] = {
      {"empty", daTop, false, {}, {}, {0, 0, 60, 26}},
      {"two blocks and a separator", daTop, false, {{30, 20}, {40, 22}, {0, 0}},
       {{9, 2, 30, 20}, {39, 2, 40, 22}, {79, 2, 10, 22}}, {0, 0, 103, 26}},
      {"a tall block", daTop, false, {{30, 40}}, {{9, 2, 30, 40}}, {0, 0, 53, 44}},
      {"a long row", daTop, false, {{30, 20}, {30, 20}, {30, 20}}, {{9, 2, 30, 20}, {39, 2, 30, 20}, {69, 2, 30, 20}},
       {0, 0, 113, 26}},
      {"with a caption", daTop, true, {{30, 20}}, {{9, 18, 30, 20}}, {0, 0, 53, 42}},
      {"vertical", daLeft, false, {{30, 20}, {40, 22}}, {{2, 9, 30, 20}, {2, 29, 40, 22}}, {0, 0, 44, 65}},
      {"vertical with a caption", daRight, true, {{30, 20}}, {{18, 9, 30, 20}}, {0, 0, 50, 43}},
  };
  for (const Case& c : cases) {
    TForm* f = NewForm();
    auto* bar = NewToolBar(f);
    bar->SetShowCaption(c.ShowCaption);
    bar->SetPosition(c.Position);
    std::vector<TControl*> placed;
    for (auto [w, h] : c.Sizes) {
      if (w == 0) placed.push_back(Drop<TAdvToolBarSeparator>(bar, 10, 22));
      else placed.push_back(Drop(bar, w, h));
    }
    bar->SetControlsPosition(true);
    // Expected is read by the index of the placed control, so a case needs one box for each entry
    // of Sizes, separators included.
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(BoxOf(placed[i]), c.Expected[i]) << c.What << " #" << i;
    EXPECT_EQ(BoxOf(bar), c.Bar) << c.What;
  }
}

TEST_F(ToolBarTest, HiddenAndOverflowedControlsLeaveTheNeededLengthAtFifteen) {
  TForm* f = NewForm();
  auto* bar = NewToolBar(f);
  TBlock* a = Drop(bar, 30, 20);
  TBlock* b = Drop(bar, 30, 20);
  // Both blocks count: 9 + 30 + 30 + 14 = 83.
  EXPECT_EQ(bar->Width(), 83);
  a->SetVisible(false);
  // The list is filled directly, which lays nothing out, so the explicit call on the next line is
  // needed before the sizes can be checked.
  bar->OverflowList()->Add(b);
  bar->SetControlsPosition(true);
  EXPECT_EQ(bar->GetConstraints()->GetMinWidth(), 29) << "needed: 15 plus the popup indicator";
  // The hidden block no longer counts and the overflowed one does: 9 + 30 + 14 = 53. Without the
  // indicator below, the 14 falls away and 39 is left.
  EXPECT_EQ(bar->Width(), 53) << "the full length still counts the overflowed control";
  EXPECT_EQ(a->Top(), bar->Height() + 2) << "out of sight";
  EXPECT_EQ(b->Top(), bar->Height() + 2);
  bar->SetShowPopupIndicator(false);
  bar->SetControlsPosition(true);
  EXPECT_EQ(bar->GetConstraints()->GetMinWidth(), 15);
  EXPECT_EQ(bar->Width(), 39);
}

TEST_F(ToolBarTest, SizesAtDockAndRoomToShrinkOrGrow) {
  TForm* f = NewForm();
  auto* bar = NewToolBar(f);
  Drop(bar, 30, 20);
  Drop(bar, 40, 40);
  Drop<TAdvToolBarSeparator>(bar, 10, 22);
  // The tallest block decides: 40 + 4 = 44.
  EXPECT_EQ(bar->GetSizeAtDock(false), 44);
  EXPECT_EQ(bar->GetMaxLength(), 9 + 30 + 40 + 10 + 14);
  EXPECT_EQ(bar->CanExpand(), 0);
  // The toolbar already has its full length, so it cannot grow, and it can give up what it has
  // beyond 60.
  EXPECT_EQ(bar->CanShrink(), bar->Width() - 60);
  int w = 0, h = 0;
  bar->GetMaxExternalControlSize(w, h);
  EXPECT_EQ(w, 40);
  // Both values are passed by reference; clearing the 40 from the first call makes the 0 below a
  // result of the second one.
  w = h = 0;
  bar->GetMaxToolBarButtonSize(w, h);
  EXPECT_EQ(w, 0) << "no toolbar buttons";
  auto* empty = NewToolBar(f, 0, 100);
  EXPECT_EQ(empty->GetSizeAtDock(true), 26);
}

// Small glow buttons stack three to a column on a pager page or in a compact window.
TEST_F(ToolBarTest, RibbonLayoutStacksSmallGlowButtonsInColumns) {
  for (TToolBarHostKind kind : {TToolBarHostKind::Page, TToolBarHostKind::CompactWindow}) {
    TForm* f = NewForm(600, 300);
    TTestHost* page = NewHost(f, kind, TRect(0, 0, 500, 120));
    auto* bar = NewToolBar(page);
    EXPECT_EQ(bar->GetToolBarState(), tsFixed);
    EXPECT_EQ(bar->GripOffset(), 2);
    TAdvGlowButton* b1 = DropGlow(bar, 30, 22, bsGlyph);
    TAdvGlowButton* b2 = DropGlow(bar, 50, 22, bsLabel);
    TAdvGlowButton* b3 = DropGlow(bar, 40, 22, bsGlyph);
    // Each button in a column starts 22 below the one above: Tops 2, 24 and 46. The widest button,
    // 50, sets the column's right edge at 52, where the next column begins.
    EXPECT_EQ(BoxOf(b1), (Box{2, 2, 30, 22}));
    EXPECT_EQ(BoxOf(b2), (Box{2, 24, 50, 22}));
    EXPECT_EQ(BoxOf(b3), (Box{2, 46, 40, 22}));
    EXPECT_EQ(bar->Width(), 52 + 14) << "the last column's right edge";
    TAdvGlowButton* b4 = DropGlow(bar, 20, 22, bsGlyph);
    // The column begun by b4 has room for two more small buttons, but a large button ends it and
    // starts at 52 + 20 = 72. The block does the same to what follows, so the last small button
    // does not return to b4's column.
    TAdvGlowButton* large = DropGlow(bar, 60, 66, bsLarge);
    TBlock* block = Drop(bar, 20, 20);
    TAdvGlowButton* after = DropGlow(bar, 24, 22, bsGlyph);
    EXPECT_EQ(BoxOf(b4), (Box{52, 2, 20, 22})) << "a fourth starts a column";
    EXPECT_EQ(BoxOf(large), (Box{72, 2, 60, 66})) << "a large button takes its own column";
    EXPECT_EQ(BoxOf(block), (Box{132, 2, 20, 20}));
    EXPECT_EQ(BoxOf(after), (Box{152, 2, 24, 22}));
    // The last button ends at 152 + 24 = 176, and the indicator adds 14. The height is the large
    // button's 66 plus 4.
    EXPECT_EQ(BoxOf(bar), (Box{0, 0, 176 + 14, 70}));
    EXPECT_EQ(bar->FullLength(), 190) << "on a page the needed length is the full length";
  }
}

TEST_F(ToolBarTest, FloatingToolBarGrowsATitleBarAndWrapsIntoRows) {
  TForm* f = NewForm();
  TTestHost* window = NewHost(f, TToolBarHostKind::FloatingWindow, TRect(10, 10, 300, 200));
  auto* bar = new TAdvToolBar(f);
  bar->SetParent(f);
  // The toolbar is made vertical first, so that the change to daTop on floating can be seen.
  bar->SetPosition(daLeft);
  Drop(bar, 30, 20);
  int undocked = 0;
  bar->OnUnDocked = [&](TObject* s) {
    EXPECT_EQ(s, bar);
    ++undocked;
  };
  // The new parent alone drives the change of state. SavedState keeps the state before the change,
  // here tsFixed, and tsFloating after the way back at the end.
  bar->SetParent(window);
  EXPECT_EQ(bar->GetToolBarState(), tsFloating);
  EXPECT_EQ(bar->SavedState(), tsFixed);
  EXPECT_EQ(bar->GetPosition(), daTop) << "floating toolbars are horizontal";
  EXPECT_EQ(undocked, 1);
  EXPECT_EQ(bar->GripOffset(), 2);
  TBlock* b = Drop(bar, 40, 22);
  TControl* a = bar->GetToolBarControls(0);
  EXPECT_EQ(BoxOf(a), (Box{2, 18, 30, 20}));
  EXPECT_EQ(BoxOf(b), (Box{32, 18, 40, 22}));
  // A floating toolbar has no indicator at its end: 32 + 40 + 2 = 74. The 16 added to the height
  // is the title bar, which also puts the controls at Top 18.
  EXPECT_EQ(bar->Width(), 74);
  EXPECT_EQ(bar->Height(), 26 + 16);

  EXPECT_EQ(bar->GetMaxFloatingRowCount(), 2);
  // The second block moves to a row of its own, 26 below the first: 18 + 26 = 44. The widest row
  // then needs 2 + 40 + 2 = 44.
  bar->SetFloatingRows(2);
  EXPECT_EQ(BoxOf(a), (Box{2, 18, 30, 20}));
  EXPECT_EQ(BoxOf(b), (Box{2, 44, 40, 22})) << "did not fit within Width - 2 from x 32";
  EXPECT_EQ(bar->Width(), 44) << "as wide as the widest row needs";
  EXPECT_EQ(bar->Height(), 2 * 26 + 16);
  // Rows are accepted from 1 up to GetMaxFloatingRowCount, which is 2 with these two blocks, so 0
  // and 3 both leave the value alone.
  bar->SetFloatingRows(0);
  bar->SetFloatingRows(3);
  EXPECT_EQ(bar->GetFloatingRows(), 2) << "out of range: ignored";

  bar->SetParent(f);
  EXPECT_EQ(bar->GetToolBarState(), tsFixed);
  EXPECT_EQ(bar->SavedState(), tsFloating);
}

TEST_F(ToolBarTest, SettingThePositionTurnsTheControlsToo) {
  TForm* f = NewForm();
  auto* bar = NewToolBar(f);
  auto* sep = Drop<TAdvToolBarSeparator>(bar, 10, 22);
  TBlock* b = Drop(bar, 30, 20);
  EXPECT_EQ(BoxOf(sep), (Box{9, 2, 10, 22}));
  bar->SetPosition(daRight);
  EXPECT_EQ(sep->GetPosition(), daRight);
  // The separator keeps its 10 pixels along the bar, which is now its height, and stretches across
  // the bar less 2 pixels on either side. The block follows at 9 + 10 = 19.
  EXPECT_EQ(sep->Height(), 10);
  EXPECT_EQ(sep->Width(), bar->Width() - 4);
  EXPECT_EQ(b->Left(), 2);
  EXPECT_EQ(b->Top(), 19);
  EXPECT_EQ(bar->Height(), bar->FullLength());
  EXPECT_EQ(bar->GetConstraints()->GetMinHeight(), 60);
  // Zero means no limit: the pin on the width from the horizontal layout has to go, as the width
  // now depends on the controls.
  EXPECT_EQ(bar->GetConstraints()->GetMaxWidth(), 0);
}

TEST_F(ToolBarTest, UpdateBatchingCountsWhateverTheVisibility) {
  TForm* f = NewForm();
  f->Show();
  auto* bar = NewToolBar(f);
  bar->BeginUpdate();
  bar->BeginUpdate();
  TBlock* b = Drop(bar, 30, 20, 200, 5);
  EXPECT_EQ(b->Left(), 200) << "no layout while updating";
  bar->SetVisible(false);
  // The calls nest: two BeginUpdate calls need two EndUpdate calls, and the first one only lowers
  // the count to 1, so the block stays where it was dropped.
  bar->EndUpdate();
  EXPECT_EQ(bar->UpdateCount(), 1);
  EXPECT_EQ(b->Left(), 200);
  bar->EndUpdate();
  EXPECT_EQ(bar->UpdateCount(), 0) << "hiding in between does not keep the count up";
  EXPECT_EQ(b->Left(), 9);
  bar->SetVisible(true);
  // With the maximum still in force the width would stay pinned and 300 could not be set. The
  // assertion below makes sure the toolbar really has a wrong size for the next EndUpdate to
  // correct.
  bar->GetConstraints()->SetMaxWidth(0);
  bar->SetWidth(300);
  ASSERT_EQ(bar->Width(), 300);
  bar->EndUpdate();
  // The count stops at 0 and does not go negative, which would make a later BeginUpdate fail to
  // hold the layout back. The width returns to 9 + 30 + 14 = 53.
  EXPECT_EQ(bar->UpdateCount(), 0);
  EXPECT_EQ(bar->Width(), 53) << "an unmatched EndUpdate lays out once";
}

TEST_F(ToolBarTest, StylerResolutionFollowsParentStylerAndTheStylerItself) {
  TForm* f = NewForm();
  auto* styler = new TStyledStyler(f);
  auto* bar = NewToolBar(f);
  EXPECT_FALSE(bar->GetParentStyler()) << "a fixed toolbar drops the parent's styler";
  bar->SetParentStyler(true);
  EXPECT_EQ(bar->CurrentToolBarStyler(), bar->InternalToolBarStyler()) << "no dock panel or pager to take one from";
  bar->SetToolBarStyler(styler);
  EXPECT_EQ(bar->CurrentToolBarStyler(), styler);
  // Assigning a styler also registers the toolbar with it, which is how its broadcasts arrive.
  // Dropping the styler must undo this, as checked below.
  EXPECT_GE(styler->RegisteredControls()->IndexOf(bar), 0);
  bar->SetParentStyler(false);
  EXPECT_EQ(bar->GetToolBarStyler(), nullptr) << "switching off drops an assigned styler";
  EXPECT_EQ(bar->CurrentToolBarStyler(), bar->InternalToolBarStyler());
  EXPECT_EQ(styler->RegisteredControls()->IndexOf(bar), -1);

  bar->SetToolBarStyler(styler);
  styler->GetColor()->SetColor(TColor(0x123456));
  EXPECT_EQ(bar->GetColor(), TColor(0x123456));
  // The styler is freed while still assigned, so the toolbar has to let go of its pointer and fall
  // back to the internal styler.
  delete styler;
  EXPECT_EQ(bar->CurrentToolBarStyler(), bar->InternalToolBarStyler());
}

TEST_F(ToolBarTest, GlowButtonsTakeTheStylersLookAndPresetStyle) {
  TForm* f = NewForm();
  auto* styler = new TStyledStyler(f);
  styler->GetGlowButtonAppearance()->SetColor(clRed);
  auto* bar = NewToolBar(f);
  bar->SetToolBarStyler(styler);
  TAdvGlowButton* g = DropGlow(bar, 40, 22, bsLarge, "Go");
  EXPECT_EQ(g->GetAppearance()->GetColor(), clRed) << "a new button takes the styler's glow look";
  styler->GetGlowButtonAppearance()->SetColor(clGreen);
  EXPECT_EQ(g->GetAppearance()->GetColor(), clRed) << "a colour alone broadcasts nothing";
  // The button is still red here. With tsCustom the update hands over the styler's own colours, so
  // the green set earlier arrives only now.
  styler->Pick(tsCustom);
  styler->UpdateStyle();
  EXPECT_EQ(g->GetAppearance()->GetColor(), clGreen) << "custom style: the styler's look stays";
  styler->Pick(tsOffice2007Luna);
  styler->UpdateStyle();
  // The expected colour is worked out by applying the same preset to a separate appearance, so the
  // test holds if the preset's colours change. The styler's own green gives way to the preset.
  TGlowButtonAppearance luna;
  ApplyGlowStyle(&luna, tsOffice2007Luna);
  EXPECT_EQ(g->GetAppearance()->GetColor(), luna.GetColor()) << "a preset style is handed on";
}

TEST_F(ToolBarTest, AutoSizeAndAutoPositionSwitchOffOnlyWhereFixed) {
  TForm* f = NewForm();
  TTestHost* window = NewHost(f, TToolBarHostKind::FloatingWindow, TRect(0, 0, 200, 100));
  auto* floating = NewToolBar(window);
  // In a floating window both requests are ignored and the values stay true; on the form the same
  // call takes effect.
  floating->SetAutoSizeEx(false);
  floating->SetAutoPositionControls(false);
  EXPECT_TRUE(floating->GetAutoSize());
  EXPECT_TRUE(floating->GetAutoPositionControls());
  auto* fixed = NewToolBar(f, 0, 150);
  fixed->SetAutoSizeEx(false);
  EXPECT_FALSE(fixed->GetAutoSize());
  EXPECT_EQ(fixed->GetConstraints()->GetMaxWidth(), 0);
  fixed->SetWidth(300);
  // With automatic size on, this block would bring the width to 53.
  Drop(fixed, 30, 20);
  EXPECT_EQ(fixed->Width(), 300) << "no automatic size";
}

TEST_F(ToolBarTest, SeparatorsAreEtchedLinesOrBlank) {
  TForm* f = NewForm();
  f->Show();
  auto* bar = NewToolBar(f);
  // A flat white background gives the pixel checks known colours to compare with.
  bar->SetToolBarStyler(FlatStyler(f, clWhite));
  auto* etched = Drop<TAdvToolBarSeparator>(bar, 10, 22);
  auto* blank = Drop<TAdvToolBarSeparator>(bar, 10, 22);
  blank->SetSeparatorStyle(ssBlank);
  EXPECT_EQ(BoxOf(etched), (Box{9, 2, 10, 22}));
  Pump();
  // The separator is 10 wide, so its line runs at Left + 5 in the shadow colour, with the white
  // line one pixel further right.
  EXPECT_EQ(Pixel(bar, etched->Left() + 5, 12), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Pixel(bar, etched->Left() + 6, 13), ColorToRGB(clWhite));
  EXPECT_EQ(Pixel(bar, etched->Left() + 5, 3), ColorToRGB(clWhite)) << "the line starts 3 pixels down";
  EXPECT_EQ(Pixel(bar, blank->Left() + 5, 12), ColorToRGB(clWhite));
  auto* copy = new TAdvToolBarSeparator(f);
  copy->Assign(blank);
  // The separator left at its initial style is painted as etched, so ssBlank on the new one can
  // only come from Assign.
  EXPECT_EQ(copy->GetSeparatorStyle(), ssBlank);
}

TEST_F(ToolBarTest, FreedImageListsAndMenusAreForgotten) {
  TForm* f = NewForm();
  auto* bar = NewToolBar(f);
  auto* images = new TImageList(f);
  auto* menu = new TPopupMenu(f);
  bar->SetImages(images);
  // The same list serves two properties, so freeing it once must clear both of them.
  bar->SetDisabledImages(images);
  bar->SetOptionMenu(menu);
  delete images;
  delete menu;
  EXPECT_EQ(bar->GetImages(), nullptr);
  EXPECT_EQ(bar->GetDisabledImages(), nullptr);
  EXPECT_EQ(bar->GetOptionMenu(), nullptr);
}

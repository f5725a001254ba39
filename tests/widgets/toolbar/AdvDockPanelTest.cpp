// The dock panel: rows, their arithmetic, the panel's size, and moving toolbars along and across rows.
#include "DockFixture.h"
#include "ToolBarFixture.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"

using namespace advtoolbar;

namespace {

// The fixture builds panels and toolbars of known size, so the tests can state exact pixel
// positions. Docking gives a toolbar a row of its own; a test that wants several in one row then
// calls SetBounds with top 1, the top of row 0. From there each test moves, resizes, hides or
// reparents toolbars and reads back row indexes and bounds.
class DockTest : public ToolBarTest {
 protected:
  // The panel is really a TLoadedPanel, which is what makes the cast to that type in the full-size
  // test valid. The form owns it.
  TAdvDockPanel* NewPanel(TForm* f, TDockAlign align = daTop) {
    f->Show();
    auto* p = new TLoadedPanel(f);
    p->SetParent(f);
    p->SetAlign(align);
    return p;
  }
  // A docked toolbar holding one control of the given width: toolbar width = w + 9 + 14.
  TAdvToolBar* Dock(TAdvDockPanel* p, int w) {
    // The form owns the toolbar and the panel is only its parent, so a test can move it off the
    // panel without changing its owner.
    auto* t = new TAdvToolBar(p->Owner());
    t->SetParent(p);
    Drop(t, w, 20);
    return t;
  }
  // Gives the row's index, or -1 when the toolbar is in no row.
  int RowOf(TAdvDockPanel* p, TAdvCustomToolBar* t) { return p->Rows()->IsToolBarAlreadyAdded(t); }
};

}  // namespace

TEST_F(DockTest, RowsPlaceToolBarsAndSizeThePanel) {
  TForm* f = NewForm(420, 300);
  TAdvDockPanel* p = NewPanel(f);
  // The empty panel is 3 high. Each of these toolbars adds a row of 27, and the height is the
  // bottom of the last row: 1 + 27 = 28, then 55.
  EXPECT_EQ(p->Height(), 3) << "no rows: the minimum size";
  const int w = p->Width();
  TAdvToolBar* a = Dock(p, 77);  // 100 wide
  EXPECT_EQ(a->GetToolBarState(), tsDocked);
  EXPECT_EQ(a->GetAdvDockPanel(), p);
  EXPECT_EQ(a->Width(), 100);
  ASSERT_EQ(p->GetRowCount(), 1);
  // The row is inset by 1 on the left, top and right, and its toolbars start 2 further in, hence
  // Left 3 below.
  EXPECT_EQ(p->Rows()->GetItem(0)->GetRowRect(), TRect(1, 1, w - 1, 28));
  EXPECT_EQ(a->Top(), 1);
  EXPECT_EQ(a->Left(), 3);
  EXPECT_EQ(p->Height(), 28);
  EXPECT_EQ(a->GetRow(), 0);

  TAdvToolBar* b = Dock(p, 57);  // a new row of its own
  EXPECT_EQ(p->GetRowCount(), 2);
  EXPECT_EQ(b->Top(), 28);
  EXPECT_EQ(p->Height(), 55);
  b->SetParent(f);  // leaves the panel: its row goes, the panel shrinks
  EXPECT_EQ(b->GetRow(), -1);
  EXPECT_EQ(b->GetAdvDockPanel(), nullptr);
  EXPECT_EQ(p->GetRowCount(), 1);
  EXPECT_EQ(p->Height(), 28);
}

TEST_F(DockTest, PanelsAtTheBottomAndRightGrowOutwards) {
  TForm* f = NewForm(420, 300);
  TAdvDockPanel* bottom = NewPanel(f, daBottom);
  // Taken while the panel is still 3 high. Growing to 28 must therefore move Top up by 25 instead
  // of pushing the bottom edge down.
  const int edge = bottom->Top() + bottom->Height();
  Dock(bottom, 77);
  EXPECT_EQ(bottom->Height(), 28);
  EXPECT_EQ(bottom->Top() + bottom->Height(), edge) << "the bottom edge stays";
  TAdvDockPanel* right = NewPanel(f, daRight);
  const int rightEdge = right->Left() + right->Width();
  TAdvToolBar* v = Dock(right, 30);
  EXPECT_EQ(v->GetPosition(), daRight);
  EXPECT_EQ(right->Left() + right->Width(), rightEdge) << "the right edge stays";
  // In a vertical panel rows are columns, so the toolbar's width sets the panel's: 2 for the row
  // around it and 1 for the inset.
  EXPECT_EQ(right->Width(), v->Width() + 2 + 1);
}

TEST_F(DockTest, FullSizeToolBarsStandAloneAcrossTheRow) {
  TForm* f = NewForm(420, 300);
  TAdvDockPanel* p = NewPanel(f);
  const int w = p->Width();
  TAdvToolBar* a = Dock(p, 77);
  TAdvToolBar* b = Dock(p, 57);
  // Top 1 is the top of row 0. Sharing the row first matters: only then does SetFullSize have a
  // neighbour to separate from.
  b->SetBounds(b->Left(), 1, b->Width(), b->Height());  // into a's row
  ASSERT_EQ(RowOf(p, b), 0);
  a->SetFullSize(true);
  // The row is w - 2 wide, and a margin of 2 at both ends leaves w - 6 for the toolbar.
  EXPECT_EQ(a->Width(), w - 2 - 4);
  EXPECT_EQ(a->Left(), 3);
  EXPECT_NE(RowOf(p, b), RowOf(p, a)) << "alone in its row";
  EXPECT_EQ(p->Rows()->GetItem(RowOf(p, a))->RowToolBars()->Count(), 1);
  EXPECT_FALSE(p->Rows()->GetItem(RowOf(p, a))->IsAllowed(b));

  // The lock is tested on a panel that counts as loaded, so Loaded is called before SetLockHeight.
  static_cast<TLoadedPanel*>(p)->Loaded();
  p->SetLockHeight(true);  // a locked, loaded panel keeps its rows
  auto* c = new TAdvToolBar(f);
  c->SetParent(f);
  // Set while the toolbar is still on the form, so that the panel meets a full-size toolbar at the
  // moment of docking.
  c->SetFullSize(true);
  int docked = 0;
  c->OnDocked = [&](TObject*, TWinControl*) { ++docked; };
  c->SetParent(p);
  // A refused docking must not raise the event either.
  EXPECT_EQ(docked, 0);
  EXPECT_EQ(c->GetAdvDockPanel(), nullptr) << "refused: no row takes a full-size toolbar";
  EXPECT_EQ(c->GetToolBarState(), tsFixed) << "the state it had";
}

// Toolbars in a row too short for them: pushed into free room in front, then shrunk, last first;
// regrown when room is free again.
TEST_F(DockTest, ShortRowsShiftShrinkAndRegrow) {
  TForm* f = NewForm(420, 300);
  TAdvDockPanel* p = NewPanel(f);
  const int w = p->Width();  // rows run from 1 to w - 1
  TAdvToolBar* a = Dock(p, 150);
  TAdvToolBar* b = Dock(p, 150);
  // Both toolbars are 173 wide: the first spans 3 to 176, the second starts at 178 after the gap
  // of 2 and ends at 351.
  b->SetBounds(a->Left() + a->Width() + 2, 1, b->Width(), b->Height());
  ASSERT_EQ(RowOf(p, b), 0);
  const int full = b->Width();
  EXPECT_EQ(a->Left(), 3);
  EXPECT_EQ(b->Left(), a->Left() + a->Width() + 2);
  // At 300 wide the form can't show a row reaching 351. The first toolbar is already at the row
  // start, so shifting frees nothing and the last one has to shrink.
  f->SetBounds(f->Left(), f->Top(), 300, f->Height());  // the panel narrows
  const int row = p->Width() - 1;
  EXPECT_LE(b->Left() + b->Width(), row - 2) << "shrunk to fit";
  EXPECT_LT(b->Width(), full);
  EXPECT_GE(b->Width(), b->GetConstraints()->GetMinWidth());
  EXPECT_EQ(a->Width(), a->GetConstraints()->GetMaxWidth()) << "the last shrinks first";
  // Wide enough for both at full width again; the toolbar must return to the width saved before
  // shrinking.
  f->SetBounds(f->Left(), f->Top(), w + 20, f->Height());
  EXPECT_EQ(b->Width(), full) << "regrown when the room is back";
}

TEST_F(DockTest, DraggingAlongTheRowPushesAndSwaps) {
  TForm* f = NewForm(520, 300);
  TAdvDockPanel* p = NewPanel(f);
  TAdvToolBar* a = Dock(p, 57);
  TAdvToolBar* b = Dock(p, 57);
  b->SetBounds(200, 1, b->Width(), b->Height());
  ASSERT_EQ(RowOf(p, b), 0);
  EXPECT_EQ(b->Left(), 200);
  // A negative position is clamped to the first place, not refused.
  a->SetBounds(-40, 1, a->Width(), a->Height());
  EXPECT_EQ(a->Left(), 3) << "the first toolbar stops at the row start + 2";
  b->SetBounds(100, 1, b->Width(), b->Height());
  EXPECT_EQ(b->Left(), 100) << "free room in front";
  // The first toolbar starts at 3, so 6 is only 3 away and counts as a swap. The displaced one
  // then lands at 3 + 80 + 2 = 85.
  b->SetBounds(6, 1, b->Width(), b->Height());
  EXPECT_EQ(p->Rows()->GetItem(0)->RowToolBars()->Get(0), b) << "within 5 pixels of the first: they change places";
  EXPECT_EQ(b->Left(), 3);
  EXPECT_EQ(a->Left(), b->Left() + b->Width() + 2);
}

TEST_F(DockTest, DraggingRightUsesTheRoomAfterEachToolBarPushingTheOnesInBetween) {
  TForm* f = NewForm(520, 300);
  TAdvDockPanel* p = NewPanel(f);
  TAdvToolBar* a = Dock(p, 57);  // 80 wide
  TAdvToolBar* b = Dock(p, 57);
  TAdvToolBar* c = Dock(p, 57);
  // Leaves the toolbars at 3 to 83, 100 to 180 and 300 to 380. Gaps of 2 must stay between
  // neighbours, so the free room is 15 and then 118.
  b->SetBounds(100, 1, b->Width(), b->Height());
  c->SetBounds(300, 1, c->Width(), c->Height());
  ASSERT_EQ(RowOf(p, b), 0);
  ASSERT_EQ(RowOf(p, c), 0);
  ASSERT_EQ(b->Left(), 100);
  ASSERT_EQ(c->Left(), 300);
  // 147 to the right: 15 free before b, 118 before c, the last 14 from the room after c.
  a->SetBounds(150, 1, a->Width(), a->Height());
  EXPECT_EQ(a->Left(), 150);
  EXPECT_EQ(b->Left(), 100 + 118 + 14);
  EXPECT_EQ(c->Left(), 300 + 14);
  EXPECT_EQ(b->Left(), a->Left() + a->Width() + 2);
  EXPECT_EQ(c->Left(), b->Left() + b->Width() + 2);
  // A request beyond all the room there is stops where the row ends.
  const int rowEnd = p->Rows()->GetItem(0)->GetRowRect().right;
  // The toolbars end up packed against the row end, which is why the positions are checked from
  // the last one backwards.
  a->SetBounds(400, 1, a->Width(), a->Height());
  EXPECT_EQ(c->Left() + c->Width(), rowEnd - 2);
  EXPECT_EQ(b->Left(), c->Left() - 2 - b->Width());
  EXPECT_EQ(a->Left(), b->Left() - 2 - a->Width());
}

TEST_F(DockTest, DraggingAcrossRowsMakesOrJoinsRows) {
  TForm* f = NewForm(520, 300);
  TAdvDockPanel* p = NewPanel(f);
  TAdvToolBar* a = Dock(p, 57);
  TAdvToolBar* b = Dock(p, 57);
  b->SetBounds(200, 1, b->Width(), b->Height());  // both in row 0
  ASSERT_EQ(p->GetRowCount(), 1);
  // A small move down is enough to leave the row; the toolbar need not reach past its bottom at
  // 28.
  b->SetBounds(b->Left(), 1 + 4, b->Width(), b->Height());  // 4 below its row's top
  EXPECT_EQ(p->GetRowCount(), 2) << "a new row below";
  EXPECT_EQ(RowOf(p, b), 1);
  // Row 1 starts at 28, so 10 is 18 above it and inside row 0. The row left empty disappears.
  b->SetBounds(b->Left(), 10, b->Width(), b->Height());  // over row 0, more than 6 above row 1
  EXPECT_EQ(RowOf(p, b), 0) << "joins the row there";
  EXPECT_EQ(p->GetRowCount(), 1);
  // The new row is inserted at index 0, which pushes the other toolbar down to row 1.
  b->SetBounds(b->Left(), 1 - 4, b->Width(), b->Height());
  EXPECT_EQ(RowOf(p, b), 0) << "a new row above";
  EXPECT_EQ(RowOf(p, a), 1);
  b->SetBounds(b->Left(), 2, b->Width(), b->Height());  // 1 below its row's top: snaps back
  EXPECT_EQ(b->Top(), p->Rows()->GetItem(0)->GetRowRect().top);
}

TEST_F(DockTest, ToolBarsOutOfEveryRowAndBadParentsAreHandled) {
  TForm* f = NewForm(420, 300);
  TAdvDockPanel* p = NewPanel(f);
  TAdvToolBar* a = Dock(p, 57);
  // The toolbar is taken out of its row without a new parent being set, a state the bounds code
  // must cope with.
  p->RemoveToolBar(a);
  EXPECT_EQ(a->GetRow(), -1);
  EXPECT_NO_THROW(a->SetBounds(40, 7, 90, 26)) << "in no row: the bounds pass through";
  EXPECT_EQ(a->Left(), 40);
  EXPECT_THROW(p->Rows()->MoveToolBarToRow(a, 5), Exception);
  TAdvDockPanel* q = NewPanel(f);
  try {
    q->SetParent(p);
    // FAIL records the failure and returns from the test, so the catch below sees only what
    // SetParent threw.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid Parent");
  }
  auto* t = NewToolBar(f);
  EXPECT_THROW(q->SetParent(t), Exception);
}

TEST_F(DockTest, ToolBarsFollowThePanelsStyler) {
  TForm* f = NewForm(420, 300);
  TAdvDockPanel* p = NewPanel(f);
  TAdvToolBar* a = Dock(p, 57);
  EXPECT_TRUE(a->GetParentStyler());
  EXPECT_EQ(a->CurrentToolBarStyler(), p->ActiveStyler());
  auto* s = new TCustomAdvToolBarStyler(f);
  p->SetToolBarStyler(s);
  EXPECT_EQ(a->CurrentToolBarStyler(), s) << "docked toolbars follow their panel";
  s->GetDockColor()->SetColor(clRed);
  EXPECT_EQ(p->GetColor(), clRed);
  // The styler is freed while the panel and, through it, the toolbar still use it. Both must let
  // go of the pointer: the panel's becomes null and ActiveStyler takes over.
  delete s;
  EXPECT_EQ(p->GetToolBarStyler(), nullptr);
  EXPECT_EQ(a->CurrentToolBarStyler(), p->ActiveStyler()) << "back to the panel's own styler";
}

TEST_F(DockTest, HiddenToolBarsLeaveTheirRowAndComeBackInANewOne) {
  TForm* f = NewForm(420, 300);
  TAdvDockPanel* p = NewPanel(f);
  TAdvToolBar* a = Dock(p, 57);
  TAdvToolBar* b = Dock(p, 57);
  ASSERT_EQ(p->GetRowCount(), 2);
  a->SetVisible(false);
  EXPECT_EQ(p->GetRowCount(), 1) << "the emptied row goes";
  EXPECT_EQ(p->Rows()->IsToolBarAlreadyAdded(a), -1);
  // The remaining toolbar was in row 1; rows after a removed one move up.
  EXPECT_EQ(b->GetRow(), 0);
  EXPECT_EQ(p->Height(), 28);
  a->SetVisible(true);
  EXPECT_EQ(p->GetRowCount(), 2);
  // It was in row 0 before hiding, so the old row is not remembered.
  EXPECT_EQ(p->Rows()->IsToolBarAlreadyAdded(a), 1) << "back in a new row at the end";
  EXPECT_EQ(p->GetAdvToolBarCount(), 2);
  // Two toolbars make 0 and 1 the valid indexes. The panel throws beyond them, where a page's
  // GetAdvToolBars returns null.
  EXPECT_THROW(p->GetAdvToolBars(2), Exception);
}

RK4T_PUBLISHED(TTestHost)
RK4T_PUBLISHED(TBlock)

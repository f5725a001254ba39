// Grid keyboard and mouse handling: the key table, selection by mouse with auto-scroll, sizing,
// moving, the wheel, and the order of the steps a click runs through.
#include "GridFixture.h"
#include "platform/forms/StdCtrls.h"

namespace {

// Puts the grid's overridable steps and its user events into one log, so that a test can check how
// the two interleave during a click or a drag. Other activity is logged as well, so tests clear
// the log right before the action they look at.
class Logged : public TStringGrid {
  RK4T_CLASS(Logged, TStringGrid)
 public:
  explicit Logged(TComponent* AOwner) : TStringGrid(AOwner) {
    OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("OnMouseDown"); };
    OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("OnMouseUp"); };
    OnClick = [this](TObject*) { log.push_back("OnClick"); };
  }
  std::vector<std::string> log;
  using TCustomGrid::GetGridState;

 protected:
  // Logged before the base class decides, so the entry marks the question being asked, whatever
  // the answer is.
  bool SelectCell(int ACol, int ARow) override {
    log.push_back("SelectCell " + std::to_string(ACol) + "," + std::to_string(ARow));
    return TStringGrid::SelectCell(ACol, ARow);
  }
  void ColWidthsChanged() override {
    log.push_back("ColWidthsChanged");
    TStringGrid::ColWidthsChanged();
  }
};
RK4T_PUBLISHED(Logged)

using GridKeys = GridTest;

// Every case starts afresh with its own options, a view scrolled back to the start and its own
// current cell, so cases can be added or reordered freely. Pages follow from the view: seven rows
// (1 to 8, 20 to 13) and three columns (1 to 4), cut at the last row 29 or column 9. Without a
// range selection sel is just the target cell, or its whole row under goRowSelect.
TEST_F(GridKeys, KeyTable) {
  auto* g = NewGrid();
  g->SetColCount(10);
  g->SetRowCount(30);  // three whole scrollable columns and seven rows in view
  // Only the line options, so that each behaviour under test is switched on by its own case and by
  // nothing else.
  const TGridOptions base{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine};
  struct Case {
    const char* what;
    TGridOptions extra;
    int col, row;  // start
    int key;
    bool shift, ctrl;
    int toCol, toRow;
    TGridRect sel;
  } cases[] = {
      {"down", {}, 1, 1, VK_DOWN, false, false, 1, 2, {1, 2, 1, 2}},
      {"up at the first row", {}, 1, 1, VK_UP, false, false, 1, 1, {1, 1, 1, 1}},
      {"left at the first column", {}, 1, 3, VK_LEFT, false, false, 1, 3, {1, 3, 1, 3}},
      {"right at the last column", {}, 9, 5, VK_RIGHT, false, false, 9, 5, {9, 5, 9, 5}},
      {"page down", {}, 2, 1, VK_NEXT, false, false, 2, 8, {2, 8, 2, 8}},
      {"page up", {}, 2, 20, VK_PRIOR, false, false, 2, 13, {2, 13, 2, 13}},
      {"page down at the end", {}, 2, 27, VK_NEXT, false, false, 2, 29, {2, 29, 2, 29}},
      {"home", {}, 5, 5, VK_HOME, false, false, 1, 5, {1, 5, 1, 5}},
      {"end", {}, 5, 5, VK_END, false, false, 9, 5, {9, 5, 9, 5}},
      {"ctrl+home", {}, 5, 5, VK_HOME, false, true, 1, 1, {1, 1, 1, 1}},
      {"ctrl+end", {}, 5, 5, VK_END, false, true, 9, 29, {9, 29, 9, 29}},
      {"ctrl+page down: bottom of the view", {}, 2, 1, VK_NEXT, false, true, 2, 7, {2, 7, 2, 7}},
      {"ctrl+page up: top of the view", {}, 2, 5, VK_PRIOR, false, true, 2, 1, {2, 1, 2, 1}},
      {"ctrl+right: a page of columns", {}, 1, 3, VK_RIGHT, false, true, 4, 3, {4, 3, 4, 3}},
      {"shift+down extends", {goRangeSelect}, 1, 1, VK_DOWN, true, false, 1, 2, {1, 1, 1, 2}},
      {"shift+end extends", {goRangeSelect}, 3, 2, VK_END, true, false, 9, 2, {3, 2, 9, 2}},
      {"shift without range select moves", {}, 1, 1, VK_DOWN, true, false, 1, 2, {1, 2, 1, 2}},
      {"tab without goTabs stays", {}, 2, 2, VK_TAB, false, false, 2, 2, {2, 2, 2, 2}},
      {"tab", {goTabs}, 2, 2, VK_TAB, false, false, 3, 2, {3, 2, 3, 2}},
      {"tab wraps to the next row", {goTabs}, 9, 3, VK_TAB, false, false, 1, 4, {1, 4, 1, 4}},
      {"shift+tab wraps back", {goTabs}, 1, 4, VK_TAB, true, false, 9, 3, {9, 3, 9, 3}},
      {"tab at the last cell stays", {goTabs}, 9, 29, VK_TAB, false, false, 9, 29, {9, 29, 9, 29}},
      {"shift+tab does not extend", {goTabs, goRangeSelect}, 3, 4, VK_TAB, true, false, 2, 4, {2, 4, 2, 4}},
      {"row select: down selects the row", {goRowSelect}, 2, 1, VK_DOWN, false, false, 2, 2, {1, 2, 9, 2}},
      {"row select: right scrolls only", {goRowSelect}, 2, 4, VK_RIGHT, false, false, 2, 4, {1, 4, 9, 4}},
      {"row select: home is the first row", {goRowSelect}, 2, 9, VK_HOME, false, false, 2, 1, {1, 1, 9, 1}},
  };
  for (const Case& k : cases) {
    TGridOptions o = base;
    // Adds the extra options one by one over the ordinals 0 to 15.
    for (int i = 0; i < 16; ++i)
      if (k.extra.Contains(TGridOption(i))) o.Include(TGridOption(i));
    g->SetOptions(o);
    g->SetLeftCol(1);
    g->SetTopRow(1);
    // Puts anchor and current cell together on the start cell and scrolls it into view; the Shift
    // cases extend from there.
    g->MoveColRow(k.col, k.row, true, true);
    // Read after the move, since showing the start cell may already have scrolled the columns.
    int left = g->LeftCol();
    KeyWith(k.key, k.shift, k.ctrl);
    EXPECT_EQ(g->Col(), k.toCol) << k.what;
    EXPECT_EQ(g->Row(), k.toRow) << k.what;
    EXPECT_EQ(g->Selection(), k.sel) << k.what;
    // In row select the Right key has no cell to go to, so the view moves by one column while the
    // current cell stays.
    if (std::string(k.what) == "row select: right scrolls only") { EXPECT_EQ(g->LeftCol(), left + 1); }
    // The view pages along with the cell: both go from row 1 to row 8.
    if (std::string(k.what) == "page down") { EXPECT_EQ(g->TopRow(), 8); }
    if (std::string(k.what) == "ctrl+right: a page of columns") { EXPECT_EQ(g->LeftCol(), 4); }
    // No key may take the focus away, not even Tab when the grid has no use for it.
    EXPECT_EQ(g->Handle(), GetFocus()) << k.what;
  }
}

// The event gets the key by reference before the grid acts on it, and setting it to 0 stops the
// grid. Right is therefore seen by the handler but leaves the column at 1, while Down, left alone,
// moves to row 2.
TEST_F(GridKeys, KeyDownEventComesFirstAndCanEatTheKey) {
  auto* g = NewGrid();
  std::vector<int> seen;
  g->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    seen.push_back(key);
    if (key == VK_RIGHT) key = 0;
  };
  KeyWith(VK_DOWN);
  KeyWith(VK_RIGHT);
  EXPECT_EQ(seen, (std::vector<int>{VK_DOWN, VK_RIGHT}));
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->Row(), 2);
}

// A refused move leaves the current cell where it was; the grid does not look for the next allowed
// column. Column 3 can still be reached directly.
TEST_F(GridKeys, SelectCellCanRefuseAMove) {
  auto* g = NewGrid();
  g->OnSelectCell = [](TObject*, int c, int, bool& can) { can = c != 2; };
  KeyWith(VK_RIGHT);
  EXPECT_EQ(g->Col(), 1);
  g->SetCol(3);
  EXPECT_EQ(g->Col(), 3);
}

// The codes are compared whole, so a flag the options do not call for fails the test just as a
// missing one does. Arrows are wanted in every case, Tab only with goTabs and characters only with
// goEditing.
TEST_F(GridKeys, DialogCodeAsksForArrowsTabsAndCharactersByOption) {
  auto* g = NewGrid();
  struct Case {
    TGridOptions o;
    LRESULT code;
  } cases[] = {{{}, DLGC_WANTARROWS},
               {{goTabs}, DLGC_WANTARROWS | DLGC_WANTTAB},
               {{goEditing}, DLGC_WANTARROWS | DLGC_WANTCHARS},
               {{goEditing, goTabs}, DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS}};
  for (const Case& k : cases) {
    g->SetOptions(k.o);
    EXPECT_EQ(g->Perform(WM_GETDLGCODE), k.code);
  }
}

TEST_F(GridKeys, TheWheelMovesTheRowUnlessItsEventTakesIt) {
  auto* g = NewGrid();
  TPoint p = CellPoint(g, 2, 2);
  // One notch towards the user is a negative delta and moves one row down, from 1 to 2.
  winsys::MouseWheel(-WHEEL_DELTA, p);
  Pump();
  EXPECT_EQ(g->Row(), 2);
  winsys::MouseWheel(WHEEL_DELTA, p);
  Pump();
  EXPECT_EQ(g->Row(), 1);
  bool handled = true;
  // Setting the handled flag keeps the grid from moving, so the row remains 1 after another notch
  // down.
  g->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& h) { h = handled; };
  winsys::MouseWheel(-WHEEL_DELTA, p);
  Pump();
  EXPECT_EQ(g->Row(), 1);
}

using GridMouse = GridTest;

TEST_F(GridMouse, AClickRunsItsStepsInTheOrderTheWidgetGridRelisOn) {
  auto* g = NewGrid<Logged>();
  g->log.clear();
  ClickCell(g, 3, 2);
  // SelectCell is asked at the press before OnMouseDown, so a handler there already finds the new
  // current cell. OnClick waits for the release but still precedes OnMouseUp.
  EXPECT_EQ(g->log, (std::vector<std::string>{"SelectCell 3,2", "OnMouseDown", "OnClick", "OnMouseUp"}));
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(g->Row(), 2);
  // With goEditing the click happens at the press; once per click either way.
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  g->log.clear();
  // A different cell is clicked, so that SelectCell is asked again. The exact log also proves that
  // the release adds no second OnClick.
  ClickCell(g, 1, 3);
  EXPECT_EQ(g->log, (std::vector<std::string>{"SelectCell 1,3", "OnClick", "OnMouseDown", "OnMouseUp"}));
  EXPECT_EQ(g->GetGridState(), gsNormal);
}

// A plain press sets the anchor; a Shift click or a drag moves only the other end. The selection
// is kept with its smaller column and row first, whichever way the mouse went: from (2,2) to (4,1)
// it reads columns 2 to 4 and rows 1 to 2.
TEST_F(GridMouse, ShiftClickAndDragSelectARange) {
  auto* g = NewGrid();
  g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
  ClickCell(g, 1, 1);
  // ClickCell takes no modifiers, so Shift is held down around it by separate key events.
  winsys::KeyEvent(VK_SHIFT, true, false);
  Pump();
  ClickCell(g, 3, 4);
  winsys::KeyEvent(VK_SHIFT, false, false);
  Pump();
  EXPECT_EQ(g->Selection(), TGridRect(1, 1, 3, 4));
  Press(CellPoint(g, 2, 2));
  MoveTo(CellPoint(g, 3, 3));
  MoveTo(CellPoint(g, 4, 1));
  Release(CellPoint(g, 4, 1));
  EXPECT_EQ(g->Selection(), TGridRect(2, 1, 4, 2));
  EXPECT_EQ(g->GridState(), gsNormal);
}

// The mouse and the keyboard share one anchor: Shift+arrows go on from the cell the mouse reached.
TEST_F(GridMouse, ShiftArrowsExtendFromTheEndTheMouseReached) {
  auto* g = NewGrid();
  // Eight rows end at 8 x 25 = 200, so the whole height fits and no scrolling disturbs the cell
  // positions.
  g->SetRowCount(8);
  g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
  ClickCell(g, 1, 1);
  winsys::KeyEvent(VK_SHIFT, true, false);
  Pump();
  ClickCell(g, 3, 3);
  winsys::KeyEvent(VK_SHIFT, false, false);
  Pump();
  EXPECT_EQ(g->Selection(), TGridRect(1, 1, 3, 3));
  // The current cell is the end the mouse reached, not the anchor; the arrows below depend on
  // that.
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(g->Row(), 3);
  KeyWith(VK_DOWN, true);
  EXPECT_EQ(g->Selection(), TGridRect(1, 1, 3, 4));
  KeyWith(VK_LEFT, true);
  // Two steps left take the current column from 3 to 1, level with the anchor, so the range
  // shrinks to one column.
  KeyWith(VK_LEFT, true);
  EXPECT_EQ(g->Selection(), TGridRect(1, 1, 1, 4));
  // A drag from (3,3) up to (2,2): Shift+Up goes on from (2,2), the press stays the anchor.
  winsys::AdvanceClock(1000);  // not a double click on the cell clicked before
  Press(CellPoint(g, 3, 3));
  MoveTo(CellPoint(g, 2, 2));
  Release(CellPoint(g, 2, 2));
  EXPECT_EQ(g->Selection(), TGridRect(2, 2, 3, 3));
  KeyWith(VK_UP, true);
  EXPECT_EQ(g->Selection(), TGridRect(2, 1, 3, 3));
}

TEST_F(GridMouse, DraggingBelowTheGridScrollsEverySixtyMilliseconds) {
  auto* g = NewGrid();
  g->SetRowCount(100);
  g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
  Press(CellPoint(g, 1, 1));
  // Thirty pixels below the client area, whose height is 200.
  TPoint below = g->ClientToScreen(TPoint(80, 230));
  MoveTo(below);
  // Leaving the grid does not scroll by itself; only the timer does.
  EXPECT_EQ(g->TopRow(), 1);
  // Five timer periods, so the view moves five rows, from 1 to 6.
  winsys::AdvanceClock(60 * 5);
  Pump();
  EXPECT_EQ(g->TopRow(), 6);
  // With rows 6 to 12 in view the selection has followed the scrolling down to 12.
  EXPECT_EQ(g->Selection().Bottom, 6 + 6);  // the last whole row in view
  Release(below);
  winsys::AdvanceClock(600);
  Pump();
  EXPECT_EQ(g->TopRow(), 6);  // the timer stopped with the release
}

// Makes MouseDown callable from a test, so that a press can reach the grid without any button
// being down in the backend.
class Pressable : public TStringGrid {
  RK4T_CLASS(Pressable, TStringGrid)
 public:
  using TStringGrid::TStringGrid;
  using TStringGrid::MouseDown;
};
RK4T_PUBLISHED(Pressable)

TEST_F(GridMouse, APressMadeByCodeDoesNotLeaveTheGridSelecting) {
  // A grid built on this one presses the current cell from code to collapse the selection.
  auto* g = NewGrid<Pressable>();
  g->SetRowCount(100);
  g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
  g->SetSelection(TGridRect(1, 1, 3, 3));
  TRect r = g->CellRect(3, 3);
  // No button event stands behind this call, so no release will ever come to end a selection drag.
  // The press lands on the current cell (3,3) and collapses the range onto it.
  g->MouseDown(mbLeft, TShiftState(), r.left + 2, r.top + 2);
  EXPECT_EQ(g->Selection(), TGridRect(3, 3, 3, 3));
  // Time for two scroll timer periods, by which the grid must be back in gsNormal on its own.
  winsys::AdvanceClock(120);
  Pump();
  EXPECT_EQ(g->GridState(), gsNormal);
  // With the grid no longer selecting, a pointer below it must neither scroll nor extend the
  // range, however long it stays there.
  MoveTo(g->ClientToScreen(TPoint(80, 230)));
  winsys::AdvanceClock(600);
  Pump();
  EXPECT_EQ(g->TopRow(), 1);
  EXPECT_EQ(g->Selection(), TGridRect(3, 3, 3, 3));
}

TEST_F(GridMouse, CancelModeEndsADragSelection) {
  auto* g = NewGrid();
  g->SetRowCount(100);
  Press(CellPoint(g, 1, 1));
  EXPECT_EQ(g->GridState(), gsSelecting);
  // Ends the selection while the button is still down, so the later move and the ten timer periods
  // must leave the view alone.
  g->Perform(WM_CANCELMODE);
  EXPECT_EQ(g->GridState(), gsNormal);
  MoveTo(g->ClientToScreen(TPoint(80, 230)));
  winsys::AdvanceClock(600);
  Pump();
  EXPECT_EQ(g->TopRow(), 1);
  // Lets go of the button pressed above, which the backend still counts as held.
  Release(g->ClientToScreen(TPoint(80, 230)));
}

// The new size is the old one plus the distance dragged, not the pointer position: from 130 to 180
// adds 50, although the press was one pixel off the line at 129.
TEST_F(GridMouse, BordersInTheHeadersSizeColumnsAndRows) {
  auto* g = NewGrid<Logged>();
  g->SetOptions(g->Options() + TGridOptions{goColSizing, goRowSizing});
  // Column 1 ends at x = 129: the pointer there shows the sizing cursor.
  MoveTo(g->ClientToScreen(TPoint(130, 10)));
  EXPECT_EQ(GetCursor(), CursorHandle(crHSplit));
  g->log.clear();
  Press(g->ClientToScreen(TPoint(130, 10)));
  EXPECT_EQ(g->GridState(), gsColSizing);
  MoveTo(g->ClientToScreen(TPoint(180, 10)));
  Release(g->ClientToScreen(TPoint(180, 10)));
  EXPECT_EQ(g->ColWidths(1), 64 + 50);
  // A sizing drag asks for no cell and raises no click, and the width change is reported once
  // between the two mouse events.
  EXPECT_EQ(g->log, (std::vector<std::string>{"OnMouseDown", "ColWidthsChanged", "OnMouseUp"}));
  // Row 0 ends at y = 24; dragging its border up to 15 leaves it 15 high.
  MoveTo(g->ClientToScreen(TPoint(20, 24)));
  EXPECT_EQ(GetCursor(), CursorHandle(crVSplit));
  Press(g->ClientToScreen(TPoint(20, 24)));
  // No move comes before this release, so the release point alone decides the height: 24 - (24 -
  // 15) = 15.
  Release(g->ClientToScreen(TPoint(20, 15)));
  EXPECT_EQ(g->RowHeights(0), 15);
  // Not in the header: a border between normal cells selects instead.
  Press(g->ClientToScreen(TPoint(64 + 65 + 1, 60)));
  EXPECT_EQ(g->GridState(), gsSelecting);
  Release(g->ClientToScreen(TPoint(64 + 65 + 1, 60)));
  EXPECT_EQ(g->ColWidths(1), 64 + 50);
}

// A column sized down to nothing shares the border of the one before it: a press right of that
// border opens it again, a press left of it sizes the one before.
TEST_F(GridMouse, AColumnSizedToNothingCanBeOpenedAgain) {
  auto* g = NewGrid();
  g->SetOptions(g->Options() + TGridOptions{goColSizing});
  Press(g->ClientToScreen(TPoint(130, 10)));  // column 1 ends at 129
  // 66 - 130 = -64, exactly the width of the column, which leaves it at 0.
  Release(g->ClientToScreen(TPoint(66, 10)));
  ASSERT_EQ(g->ColWidths(1), 0);
  // Column 0's line is at 64, the empty column 1's at 65.
  Press(g->ClientToScreen(TPoint(66, 10)));
  EXPECT_EQ(g->GridState(), gsColSizing);
  // 30 pixels to the right of the press, added to a width of 0; column 0 must keep its 64.
  Release(g->ClientToScreen(TPoint(96, 10)));
  EXPECT_EQ(g->ColWidths(1), 30);
  EXPECT_EQ(g->ColWidths(0), 64);
  // One pixel left of column 0's line at 64, so this drag of 10 pixels goes to column 0 and leaves
  // column 1 at 30.
  Press(g->ClientToScreen(TPoint(63, 10)));
  Release(g->ClientToScreen(TPoint(73, 10)));
  EXPECT_EQ(g->ColWidths(0), 74);
  EXPECT_EQ(g->ColWidths(1), 30);
}

// Esc during a size or move drag drops it: nothing changes, and the form's Cancel button does not
// get the key.
TEST_F(GridMouse, EscCancelsASizeOrMoveDrag) {
  auto* g = NewGrid();
  g->SetOptions(g->Options() + TGridOptions{goColSizing, goColMoving});
  g->SetCells(1, 1, "one");
  auto* cancel = new TButton(form);
  cancel->SetParent(form);
  cancel->SetBounds(0, 0, 10, 10);
  // Makes the button answer Esc for the form, so that a key the grid let through would be counted
  // in pressed.
  cancel->SetCancel(true);
  int pressed = 0;
  cancel->OnClick = [&](TObject*) { ++pressed; };
  Press(g->ClientToScreen(TPoint(130, 10)));
  MoveTo(g->ClientToScreen(TPoint(180, 10)));
  Key(VK_ESCAPE);
  EXPECT_EQ(g->GridState(), gsNormal);
  // The release after Esc belongs to no drag any more and must not apply the 50 pixels.
  Release(g->ClientToScreen(TPoint(180, 10)));
  EXPECT_EQ(g->ColWidths(1), 64);
  // Well inside the header, since sizing is switched on too and a press near a border would start
  // that instead.
  Press(CellPoint(g, 1, 0, 30, 10));
  ASSERT_EQ(g->GridState(), gsColMoving);
  MoveTo(CellPoint(g, 3, 0, 30, 10));
  Key(VK_ESCAPE);
  Release(CellPoint(g, 3, 0, 30, 10));
  EXPECT_EQ(g->Cells(1, 1), "one");
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(g->Focused());
}

// Each text names the cell it started in, column first, so reading a cell after a move shows where
// its data came from.
TEST_F(GridMouse, DraggingAHeaderMovesTheColumnOrRowWithItsData) {
  auto* g = NewGrid();
  g->SetOptions(g->Options() + TGridOptions{goColMoving, goRowMoving});
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 5; ++r) g->SetCells(c, r, std::to_string(c) + std::to_string(r));
  std::vector<std::string> log;
  g->OnColumnMoved = [&](TObject*, int f, int t) { log.push_back("col " + std::to_string(f) + std::to_string(t)); };
  g->OnRowMoved = [&](TObject*, int f, int t) { log.push_back("row " + std::to_string(f) + std::to_string(t)); };
  Press(CellPoint(g, 1, 0, 30, 10));
  EXPECT_EQ(g->GridState(), gsColMoving);
  MoveTo(CellPoint(g, 2, 0, 30, 10));
  MoveTo(CellPoint(g, 3, 0, 30, 10));
  Release(CellPoint(g, 3, 0, 30, 10));
  // Column 1 went to place 3 and columns 2 and 3 each moved one to the left, so place 1 now holds
  // what was column 2.
  EXPECT_EQ(g->Cells(3, 2), "12");
  EXPECT_EQ(g->Cells(1, 2), "22");
  Press(CellPoint(g, 0, 4, 30, 10));
  EXPECT_EQ(g->GridState(), gsRowMoving);
  // The release point is enough to set the target; no move in between is needed.
  Release(CellPoint(g, 0, 2, 30, 10));
  EXPECT_EQ(g->Cells(0, 2), "04");
  // One event per finished move, with the start and end places: passing over column 2 on the way
  // to 3 reports nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"col 13", "row 42"}));
  // Released on itself: nothing moves.
  Press(CellPoint(g, 2, 0, 30, 10));
  Release(CellPoint(g, 2, 0, 30, 10));
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(g->GridState(), gsNormal);
}

}  // namespace

// The grid's window procedure and cell choice on the headless backend: the wheel, middle-button
// panning, the changing events and the per-cell editing switch, fixed and editable cells, the cell
// controls after scrolling, the version, the selection picture and the original column widths.
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

namespace {

// Stands in for the plain grid where a test must see calls that leave no trace in the grid's
// state. The wheel hook only records its argument; the drawing override counts and then paints
// through the base, so the picture stays the same.
class CountingGrid : public TAdvStringGrid {
 public:
  using TAdvStringGrid::TAdvStringGrid;
  int drawn = 0;
  std::vector<int> wheelDeltas;
  void DirectWheelChange(int Delta) override { wheelDeltas.push_back(Delta); }

 protected:
  void DrawGridCell(TCanvas* C, int ACol, int ARow, TRect R, TGridDrawState S) override {
    ++drawn;
    TAdvStringGrid::DrawGridCell(C, ACol, ARow, R, S);
  }
};

using GridWndProc = GridTest;

// Each case starts at row 10. With no increment set the row ends at 10 + 3 + 1 = 14 or 10 - 3 - 1
// = 6; an increment of 2 replaces the 3, so 10 + 2 + 1 = 13.
TEST_F(GridWndProc, WheelActions) {
  struct Case {
    const char* what;
    TWheelAction action;
    int increment;
    int delta;  // one notch: -120 towards the user
    bool ctrl, parentTakes, singleRow;
    // A topMove of 0 means the top row is not compared; only the case where the parent takes the
    // wheel checks separately that it stayed.
    int row, topMove;  // afterwards
  } cases[] = {
      // Own step of 3 lines, then the base handler's one more row.
      {"move down", waMoveSelection, 0, -120, false, false, false, 14, 0},
      {"move up", waMoveSelection, 0, 120, false, false, false, 6, 0},
      {"move by the increment", waMoveSelection, 2, -120, false, false, false, 13, 0},
      {"scroll down", waScroll, 0, -120, false, false, false, 10, 3},
      {"scroll up", waScroll, 0, 120, false, false, false, 10, -3},
      {"parent takes it", waMoveSelection, 0, -120, false, true, false, 10, 0},
      {"ctrl zooms", waMoveSelection, 0, -120, true, false, false, 10, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewGrid<CountingGrid>(6, 40, 300, 200);
    int parentHeard = 0;
    if (k.parentTakes)
      form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        ++parentHeard;
        handled = true;
      };
    g->GetMouseActions()->SetWheelAction(k.action);
    g->GetMouseActions()->SetWheelIncrement(k.increment);
    g->SetFocus();
    g->FocusCell(1, 10);
    // Scrolling up by 3 needs rows above the view: from top row 4 it ends at 1.
    if (k.action == waScroll && k.delta > 0) g->SetTopRow(4);
    Pump();
    // Read after the queue is emptied, so that any scrolling caused by FocusCell or SetTopRow is
    // already part of the starting point.
    const int top = g->TopRow(), width = g->ColWidths(1);
    // Ctrl has to be down while the wheel message is handled, and up again before the next case,
    // which would otherwise zoom instead of moving.
    if (k.ctrl) winsys::KeyEvent(VK_CONTROL, true, false);
    winsys::MouseWheel(k.delta, Center(g));
    Pump();
    if (k.ctrl) winsys::KeyEvent(VK_CONTROL, false, false);
    Pump();
    EXPECT_EQ(g->Row(), k.row);
    if (k.topMove != 0) { EXPECT_EQ(g->TopRow(), top + k.topMove); }
    if (k.parentTakes) {
      EXPECT_EQ(parentHeard, 1);
      EXPECT_EQ(g->TopRow(), top);
    }
    // One notch with Ctrl widens the column by 3; in the other cases the width must not change at
    // all.
    EXPECT_EQ(g->ColWidths(1), k.ctrl ? width + 3 : width) << "Ctrl zooms by the lines of a notch";
    // The hook hears the configured increment, here 2, and hears it once: the base handler's extra
    // row does not reach it.
    if (k.increment != 0) { EXPECT_EQ(g->wheelDeltas, (std::vector<int>{3 - 1})); }
  }
}

TEST_F(GridWndProc, ASingleRowGridWithFixedRowAlwaysIgnoresTheWheel) {
  auto* g = NewGrid<CountingGrid>(4, 3);
  g->SetFixedRowAlways(true);
  g->SetRowCountEx(1);
  g->SetFocus();
  Pump();
  // The starting values are read from the grid, since the test asks only that a notch changes
  // neither of them.
  const int row = g->Row(), top = g->TopRow();
  winsys::MouseWheel(-120, Center(g));
  Pump();
  EXPECT_EQ(g->Row(), row);
  EXPECT_EQ(g->TopRow(), top);
}

TEST_F(GridWndProc, ARefusedWheelMoveEndsHalfWay) {
  auto* g = NewGrid<CountingGrid>(4, 40, 300, 200);
  g->SetFocus();
  g->FocusCell(1, 10);
  Pump();
  // This one condition stops both moves: the full step 10 + 3 and later the base handler's 12 + 1
  // each ask for row 13.
  g->OnRowChanging = [](TObject*, int, int NewRow, bool& Allow) { Allow = NewRow != 13; };
  g->GetMouseActions()->SetWheelIncrement(3);
  winsys::MouseWheel(-120, Center(g));
  Pump();
  // 10 + 3 refused, so 10 + round(1.5) = 12; the base handler's next row is refused too.
  EXPECT_EQ(g->Row(), 12);
  // The hook got the full 3 although the row moved by only 2, so it cannot be used to tell how far
  // the selection really went.
  EXPECT_EQ(g->wheelDeltas, (std::vector<int>{3}));
}

TEST_F(GridWndProc, MiddleButtonPanningMovesTheFocusEvery10msUntilAKey) {
  auto* g = NewGrid<TAdvStringGrid>(6, 40, 300, 200);
  g->SetIntelliPan(ipVertical);
  g->SetFocus();
  g->FocusCell(2, 3);
  Pump();
  // The pointer is placed in screen coordinates, and this point is the one that later offsets are
  // measured from.
  const TPoint origin = g->ClientToScreen(TPoint(100, 60));
  winsys::MouseMove(origin);
  winsys::MouseButtonEvent(winsys::MouseButton::Middle, true, origin);
  Pump();
  // Letting go at the point of the press leaves panning on. From here the pointer's distance from
  // the origin and the clock drive it, not the button.
  winsys::MouseButtonEvent(winsys::MouseButton::Middle, false, origin);
  Pump();
  ASSERT_TRUE(g->GetPanning());
  winsys::MouseMove(TPoint(origin.x + 3, origin.y + 40));  // inside the dead zone across, below along
  Pump();
  // At one tick per 10 ms this makes three ticks, taking the focus from row 3 to row 6.
  winsys::AdvanceClock(30);
  Pump();
  EXPECT_EQ(g->Row(), 6) << "three ticks, three rows";
  EXPECT_EQ(g->Col(), 2) << "ipVertical keeps the column";
  winsys::MouseMove(origin);
  Pump();
  // Time for five ticks, so a grid that ignored the pointer's return to the origin would show it
  // clearly.
  winsys::AdvanceClock(50);
  Pump();
  EXPECT_EQ(g->Row(), 6) << "at the origin nothing moves";
  Key(VK_SHIFT);
  EXPECT_FALSE(g->GetPanning());
  // The same offset that moved the rows before; if the key had not ended panning, the 50 ms would
  // carry the focus on past row 6.
  winsys::MouseMove(TPoint(origin.x, origin.y + 40));
  winsys::AdvanceClock(50);
  Pump();
  EXPECT_EQ(g->Row(), 6);
}

TEST_F(GridWndProc, TheCellChoiceRaisesTheChangingEventsAndMayBeRefused) {
  auto* g = NewGrid<TAdvStringGrid>(6, 8);
  std::vector<std::string> log;
  g->OnRowChanging = [&](TObject*, int o, int n, bool&) { log.push_back("row " + std::to_string(o) + ">" + std::to_string(n)); };
  g->OnColChanging = [&](TObject*, int o, int n, bool&) { log.push_back("col " + std::to_string(o) + ">" + std::to_string(n)); };
  bool allow = true;
  // The event passes the new row before the new column, while the log and FocusCell put the column
  // first.
  g->OnCellChanging = [&](TObject*, int, int, int nr, int nc, bool& a) {
    log.push_back("cell " + std::to_string(nc) + "," + std::to_string(nr));
    a = allow;
  };
  std::vector<std::pair<int, int>> updates;
  g->OnRowUpdate = [&](TObject*, int o, int n) { updates.push_back({o, n}); };
  // Gives the next move a known start; whatever this one logs is thrown away.
  g->FocusCell(1, 1);
  log.clear();
  updates.clear();
  g->FocusCell(3, 4);
  // The row is asked about first, then the column, and the cell as a whole last. The row update
  // reports the old and new row, 1 and 4.
  EXPECT_EQ(log, (std::vector<std::string>{"row 1>4", "col 1>3", "cell 3,4"}));
  EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{1, 4}}));
  allow = false;
  // Only the column would change here. The row and column handlers leave their flag alone, so the
  // refusal comes from the cell event.
  g->FocusCell(2, 4);
  EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(3, 4)) << "refused";
}

TEST_F(GridWndProc, ANonBaseCellOfABlockHandsTheFocusToItsBaseCell) {
  auto* g = NewGrid<TAdvStringGrid>(6, 8);
  g->SetOptions(g->GetOptions() - TGridOptions{goRangeSelect});
  // The block covers columns 2 to 3 and rows 2 to 3, so cell 3,3 is the corner farthest from the
  // base cell.
  g->MergeCells(2, 2, 2, 2);
  g->FocusCell(3, 3);
  EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(2, 2));
}

TEST_F(GridWndProc, ReadOnlyCellsSwitchEditingOffWithoutRepaintingTheWholeGrid) {
  auto* g = NewGrid<CountingGrid>(6, 8);
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->SetReadOnly(3, 3, true);
  g->FocusCell(2, 3);
  Pump();
  // Fixed cells are added because a full repaint would draw them too, and the limit below is half
  // of such a repaint.
  const int visible = (g->VisibleColCount() + g->FixedCols()) * (g->VisibleRowCount() + g->FixedRows());
  // Reset only after Pump has painted what was pending, or the earlier painting would be counted
  // with the move.
  g->drawn = 0;
  g->FocusCell(3, 3);
  Pump();
  EXPECT_LT(g->drawn, visible / 2) << "a few cells repainted, not the grid";
  // The option itself is taken out while a read-only cell has the focus, so code that reads
  // goEditing sees the state of the current cell. The suspended flag tells this apart from editing
  // that was never switched on.
  EXPECT_FALSE(g->GetOptions().Contains(goEditing));
  EXPECT_TRUE(g->GetEditingSuspended());
  EXPECT_FALSE(g->IsEditable(3, 3));
  // Moving on to an editable cell must bring the option back without anyone setting it again.
  g->FocusCell(4, 3);
  EXPECT_TRUE(g->GetOptions().Contains(goEditing));
  EXPECT_FALSE(g->GetEditingSuspended());
  EXPECT_TRUE(g->IsEditable(4, 3));
}

TEST_F(GridWndProc, FixedCellsCountTheFootersAndTheRightColumns) {
  auto* g = NewGrid<TAdvStringGrid>(6, 8);
  g->SetFixedFooters(1);
  g->SetFixedRightCols(1);
  // The handler answers false for every cell but 2,2, yet the edge cells below still have to count
  // as fixed.
  g->OnIsFixedCell = [](TObject*, int r, int c, bool& f) { f = c == 2 && r == 2; };
  struct Case {
    // With 6 columns and 8 rows, the fixed right column is 5 and the footer is row 7.
    int c, r;
    bool fixed;
  } cases[] = {{0, 3, true}, {2, 0, true}, {2, 7, true}, {5, 3, true}, {2, 2, true}, {3, 3, false}};
  for (const Case& k : cases) EXPECT_EQ(g->IsFixed(k.c, k.r), k.fixed) << k.c << "," << k.r;
}

TEST_F(GridWndProc, ThePasswordQuestionAsksItsEvent) {
  auto* g = NewGrid<TAdvStringGrid>();
  EXPECT_FALSE(g->IsPassword(1, 1));
  // The handler gets the row first, IsPassword takes the column first: 1,2 is column 1 in row 2
  // and is not a password cell.
  g->OnIsPasswordCell = [](TObject*, int r, int, bool& p) { p = r == 1; };
  EXPECT_TRUE(g->IsPassword(1, 1));
  EXPECT_FALSE(g->IsPassword(1, 2));
}

TEST_F(GridWndProc, CellControlsFollowTheirCellsAndHideOutOfView) {
  auto* g = NewGrid<TAdvStringGrid>(6, 40, 300, 200);
  auto* box = new TCheckBox(form);
  g->SetCellControls(2, 3, box);
  g->CellControlsUpdate();
  const TRect r = g->CellRect(2, 3);
  EXPECT_TRUE(box->Visible());
  // The control is one pixel smaller than its cell at the right and at the bottom.
  EXPECT_EQ(box->BoundsRect(), TRect(r.left, r.top, r.right - 1, r.bottom - 1));
  g->SetTopRow(10);  // scrolling runs the update itself
  EXPECT_FALSE(box->Visible());
  g->SetTopRow(1);
  EXPECT_TRUE(box->Visible());
  // The box was set for row 3. Hiding row 1 makes that the second row, and the two rows inserted
  // next push it to 2 + 2 = 4.
  g->HideRow(1);  // the control moves up with its row
  EXPECT_EQ(box->Top(), g->CellRect(2, 2).top);
  g->InsertRows(1, 2);
  EXPECT_EQ(box->Top(), g->CellRect(2, 4).top);
}

TEST_F(GridWndProc, VersionPictureAndOriginalWidths) {
  auto* g = NewGrid<TAdvStringGrid>(4, 4);
  EXPECT_EQ(g->GetVersionNr(), 0x04000001u);
  EXPECT_EQ(g->GetVersionString(), "4.0.0.1 Jan, 2008");
  // Set before the widths are recorded, so the 55 shows that the current widths are taken and not
  // the default of 40.
  g->SetColWidths(2, 55);
  g->InitOrigColSizes();
  EXPECT_EQ(g->OrigColWidths(), (std::vector<int>{40, 40, 55, 40}));
  EXPECT_EQ(g->OrigGridWidth(), g->Width());
  // The form comes back hidden and owned by the grid, so the test neither shows nor deletes it.
  TForm* f = g->SelectionToForm(TGridRect(1, 1, 2, 2));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Owner(), g);
  EXPECT_TRUE(f->GetAlphaBlend());
  EXPECT_EQ(f->GetAlphaBlendValue(), 192);
  EXPECT_EQ(f->GetBorderStyle(), bsNone);
  const TRect r1 = g->CellRect(1, 1), r2 = g->CellRect(2, 2);
  // From the left edge of the first cell to the right edge of the last, and one pixel more; the
  // height follows the same rule.
  EXPECT_EQ(f->Width(), r2.right - r1.left + 1);
  EXPECT_EQ(f->Height(), r2.bottom - r1.top + 1);
  EXPECT_FALSE(f->Visible());
}

}  // namespace

// What the grid's focus, hover, colour and validation steps ask of the index spaces and the
// selection sets, scripted on the headless backend: modified rows, wide texts, the current row
// following the mouse and the highlighted fixed cells over hidden columns.
#include <string>
#include <vector>

#include "GridFixture.h"

namespace {

class EditingGrid : public TAdvStringGrid {
 public:
  using TAdvStringGrid::TAdvStringGrid;
  void StartEdit(int c, int r) {
    SetCol(c);
    SetRow(r);
    InitValidate(c, r);
    FEditInProgress = true;
  }
};

using IndexCalls = GridTest;

TEST_F(IndexCalls, AnAcceptedEditMarksItsRowModified) {
  auto* g = NewGrid<EditingGrid>();
  g->GetShowModified()->SetEnabled(true);
  g->StartEdit(2, 3);
  EXPECT_TRUE(g->ValidateCell("changed"));
  EXPECT_TRUE(g->GetRowModified(3));
  EXPECT_EQ(g->ModifiedRowCount(), 1);
}

TEST_F(IndexCalls, WideValidationStoresTheWideTextOrPutsTheOldOneBack) {
  auto* g = NewGrid<EditingGrid>();
  g->GetShowModified()->SetEnabled(true);
  g->SetWideCells(2, 2, u"было");
  g->StartEdit(2, 2);
  EXPECT_TRUE(g->ValidateCellWide(u"стало"));
  EXPECT_EQ(g->GetWideCells(2, 2), u"стало");
  EXPECT_TRUE(g->GetRowModified(2));
  g->OnCellValidateWide = [](TObject*, int, int, WideString&, bool& ok) { ok = false; };
  g->StartEdit(2, 2);
  EXPECT_FALSE(g->ValidateCellWide(u"отказ"));
  EXPECT_EQ(g->GetWideCells(2, 2), u"стало");
}

TEST_F(IndexCalls, HoveringMovesTheCurrentRowAndReportsIt) {
  auto* g = NewGrid<EditingGrid>();
  std::vector<int> rows;
  g->OnRowUpdate = [&](TObject*, int, int n) { rows.push_back(n); };
  g->SetHovering(true);
  winsys::MouseMove(g->ClientToScreen(TPoint(3 * 40 + 10, 4 * 20 + 10)));
  winsys::AdvanceClock(500);
  Pump();
  EXPECT_EQ(g->Row(), 4);
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(rows, std::vector<int>{4});
}

TEST_F(IndexCalls, TheHighlightedHeaderFollowsTheDisplayColumnPastHiddenOnes) {
  auto* g = NewGrid<EditingGrid>();
  g->SetActiveCellShow(true);
  g->SetActiveCellColor(clRed);
  g->HideColumn(1);
  g->FocusCell(2, 3);  // display column 2 = real column 3
  TBrush brush;
  TFont font;
  g->GetCellColor(3, 0, TGridDrawState{}, &brush, &font);
  EXPECT_EQ(brush.GetColor(), clRed);
  brush.SetColor(clWhite);
  g->GetCellColor(2, 0, TGridDrawState{}, &brush, &font);
  EXPECT_EQ(brush.GetColor(), clWhite);
}

TEST_F(IndexCalls, AGridOfOnlyFixedRowsHidesItsSelectionWhenFocused) {
  auto* g = NewGrid<EditingGrid>();
  g->SetFixedRowAlways(true);
  g->SetRowCountEx(1);
  SendMessage(g->Handle(), WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(g->GetSelectionHidden());
}

// The hidden selection puts the current cell outside the grid: painting, keys and clicks still work.
TEST_F(IndexCalls, AHiddenSelectionPaintsAndTakesKeysAndClicks) {
  auto* g = NewGrid<EditingGrid>();
  g->SetSelectionEx(TGridRect(1, 2, 2, 3));
  g->HideSelection();
  g->Invalidate();
  Pump();
  g->SetFocus();
  Key(VK_DOWN);
  ClickAt(g->ClientToScreen(TPoint(3 * 40 + 10, 4 * 20 + 10)));
  EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(3, 4));
  // Every normal row removed: one empty row stays below the fixed one, which stays fixed.
  g->RemoveRows(1, g->RowCount() - 1);
  g->Invalidate();
  Pump();
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->FixedRows(), 1);
}

}  // namespace

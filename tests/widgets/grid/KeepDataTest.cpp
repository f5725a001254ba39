// Roads where moves, merged blocks over hidden columns, the history and the in-place editor meet,
// on a grid as the console's are (one fixed row and column, editing on), cell (c,r) = "c:r".
// Each case is a user's sequence that once lost or misplaced text.
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/StdEdits.h"
#include "widgets/grid/AdvGridUndo.h"

namespace {

class KeepData : public GridTest {
 protected:
  // 7 x 10 cells, "c:r" in each, editing on, a history linked.
  TAdvStringGrid* NewTable() {
    auto* g = NewGrid<TAdvStringGrid>(7, 10, 300, 220);
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 7; ++c) g->SetCellEx(c, r, Name(c, r));
    g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
    undo = new TAdvGridUndoRedo(form);
    g->SetUndoRedo(undo);
    g->SetFocus();
    Pump();
    grid = g;
    return g;
  }
  static std::string Name(int c, int r) { return std::to_string(c) + ":" + std::to_string(r); }
  // F2 on the focused cell, the text typed over what it shows, then Key.
  void EditFocused(const std::string& Text, int Key_ = VK_RETURN) {
    Key(VK_F2);
    SelectAllInEditor();
    winsys::TextEvent(Text);
    Pump();
    Key(Key_);
  }
  void SelectAllInEditor() {
    if (grid && grid->InplaceEditor() && grid->InplaceEditor()->Visible()) grid->InplaceEditor()->SelectAll();
  }
  static TPoint CellCentre(TAdvStringGrid* g, int c, int r) {
    const TRect cr = g->CellRect(c, r);
    return g->ClientToScreen(TPoint(cr.left + cr.Width() / 2, cr.top + cr.Height() / 2));
  }
  // Every cell as a user reads it (display column, row).
  static std::vector<std::string> Shown(TAdvStringGrid* g) {
    std::vector<std::string> v;
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColCount(); ++c) v.push_back(g->GetCellEx(g->RemapCol(c), r));
    return v;
  }
  TAdvGridUndoRedo* undo = nullptr;
  TAdvStringGrid* grid = nullptr;
};

// ---- moves ------------------------------------------------------------------------------------------

TEST_F(KeepData, AMovedColumnTakesItsCellsAlongInHiddenRowsToo) {
  for (bool otherHidden : {false, true}) {
    SCOPED_TRACE(otherHidden ? "a column hidden meanwhile" : "no column hidden");
    auto* g = NewTable();
    if (otherHidden) g->HideColumn(6);
    g->HideRow(7);
    g->MoveColumn(4, 2);
    g->UnHideRowsAll();
    if (otherHidden) g->UnHideColumnsAll();
    for (int r : {1, 7, 8}) {
      EXPECT_EQ(g->GetCellEx(2, r), Name(4, r)) << "row " << r;
      EXPECT_EQ(g->GetCellEx(3, r), Name(2, r)) << "row " << r;
      EXPECT_EQ(g->GetCellEx(4, r), Name(3, r)) << "row " << r;
    }
  }
}

TEST_F(KeepData, UndoAfterAMoveGoesBackIntoTheCellThatWasEdited) {
  struct Case {
    const char* what;
    bool column;
    TPoint edited;  // where the edited cell (4,3) stands after the move
    TPoint other;   // a cell the move shifted, which keeps its text
    std::string otherText;
  } cases[] = {{"MoveColumn(4,2)", true, {2, 3}, {4, 3}, "3:3"}, {"MoveRow(3,6)", false, {4, 6}, {4, 5}, "4:6"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewTable();
    g->FocusCell(4, 3);
    EditFocused("new");
    ASSERT_EQ(g->GetCellEx(4, 3), "new");
    if (k.column) g->MoveColumn(4, 2);
    else g->MoveRow(3, 6);
    ASSERT_EQ(g->GetCellEx(k.edited.x, k.edited.y), "new");
    undo->Undo();
    EXPECT_EQ(g->GetCellEx(k.edited.x, k.edited.y), "4:3");
    EXPECT_EQ(g->GetCellEx(k.other.x, k.other.y), k.otherText);
    undo->Redo();
    EXPECT_EQ(g->GetCellEx(k.edited.x, k.edited.y), "new");
    EXPECT_EQ(g->GetCellEx(k.other.x, k.other.y), k.otherText);
  }
}

TEST_F(KeepData, UndoOfAGrowingPasteAfterARowMoveRemovesTheRowItAdded) {
  auto* g = NewTable();
  g->GetNavigation()->SetAllowClipboardRowGrow(true);
  g->GetNavigation()->SetAllowClipboardAlways(true);
  g->PasteText(1, 9, "a\r\nb");
  ASSERT_EQ(g->RowCount(), 11);
  g->MoveRow(8, 10);
  ASSERT_EQ(g->GetCellEx(2, 10), "2:8");
  undo->Undo();
  EXPECT_EQ(g->RowCount(), 10);
  EXPECT_EQ(g->GetCellEx(1, 8), "1:9") << "the pasted cell has its text back";
  EXPECT_EQ(g->GetCellEx(1, 9), "1:8") << "the user's row stays";
  EXPECT_EQ(g->GetCellEx(2, 9), "2:8");
}

TEST_F(KeepData, RemovingEveryDataRowKeepsTheHeaderAHeader) {
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "a data row hidden" : "all rows shown");
    auto* g = NewTable();
    if (hidden) g->HideRow(4);
    g->RemoveRows(1, g->RowCount() - 1);
    EXPECT_EQ(g->FixedRows(), 1);
    ASSERT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->GetCellEx(2, 0), "2:0");
    EXPECT_EQ(g->GetCellEx(2, 1), "") << "an empty data row";
    if (hidden) {
      g->UnHideRowsAll();
      EXPECT_EQ(g->GetCellEx(2, 1), "2:4") << "the hidden row stays, before the empty one";
    }
  }
}

// Hiding every data row leaves only the header shown, which the class library can show only as a
// data row; rows that come back by any road make it a header again before a sort could move it.
TEST_F(KeepData, TheHeaderComesBackAsAHeaderWhenRowsShowAfterAllWereHidden) {
  struct TRoad {
    const char* Name;
    void (*Do)(TAdvStringGrid*);
  };
  const TRoad roads[] = {
      {"rows inserted", [](TAdvStringGrid* g) { g->InsertRows(1, 2); }},
      {"a larger count", [](TAdvStringGrid* g) { g->SetRowCountEx(4); }},
      {"a paste that adds rows", [](TAdvStringGrid* g) { g->PasteText(1, 0, "a\r\nb\r\nc"); }},
      {"a row added", [](TAdvStringGrid* g) { g->AddRow(); }},
      {"rows shown again", [](TAdvStringGrid* g) { g->UnHideRows(2, 3); }},
  };
  for (const TRoad& road : roads) {
    SCOPED_TRACE(road.Name);
    auto* g = NewTable();
    g->HideRows(1, 9);
    road.Do(g);
    EXPECT_EQ(g->FixedRows(), 1);
    g->SortByColumn(2);
    EXPECT_EQ(g->GetCellEx(2, 0), "2:0") << "the header sorted among the data";
    g->UnHideRowsAll();
    EXPECT_EQ(g->GetCellEx(2, 0), "2:0");
  }
  // The same for the fixed column: columns inserted after every other one was hidden.
  auto* g = NewTable();
  for (int c = 1; c < 7; ++c) g->HideColumn(c);
  g->InsertCols(1, 2);
  EXPECT_EQ(g->FixedCols(), 1);
}

// ---- blocks with a hidden column on their left ------------------------------------------------------

TEST_F(KeepData, CuttingABlockBesideAHiddenColumnEmptiesTheBlockOnly) {
  for (int width : {3, 4}) {
    SCOPED_TRACE("block of " + std::to_string(width) + " columns");
    auto* g = NewTable();
    g->GetNavigation()->SetAllowClipboardAlways(true);
    g->HideColumn(1);
    g->MergeCells(2, 6, width, 2);
    g->FocusCell(2, 6);  // displayed column 2 is real column 3, inside the block
    ASSERT_NO_THROW(g->CutSelectionToClipboard());
    g->UnHideColumnsAll();
    EXPECT_EQ(g->GetCellEx(2, 6), "");
    for (int c = 2 + width; c < 7; ++c)
      for (int r : {6, 7}) EXPECT_EQ(g->GetCellEx(c, r), Name(c, r)) << "outside the block";
    EXPECT_EQ(g->GetCellEx(1, 6), "1:6") << "the hidden column";
  }
}

TEST_F(KeepData, CopyingABlockBesideAHiddenColumnSelectsTheBlockAsShown) {
  auto* g = NewTable();
  g->HideColumn(1);
  g->MergeCells(2, 6, 3, 2);
  g->FocusCell(2, 6);
  g->CopySelectionToClipboard();
  // The block shows in displayed columns 1..3.
  const TGridRect s = g->Selection();
  EXPECT_EQ(s.Left, 1);
  EXPECT_EQ(s.Right, 3);
  EXPECT_EQ(s.Top, 6);
  EXPECT_EQ(s.Bottom, 7);
}

TEST_F(KeepData, TheCellBesideABlockIsEditedWhereItStands) {
  struct Case {
    const char* what;
    bool click;
  } cases[] = {{"FocusCell", false}, {"a click", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewTable();
    g->HideColumn(1);
    g->MergeCells(2, 1, 1, 2);  // real column 2, rows 1..2, shown in displayed column 1
    if (k.click) ClickAt(CellCentre(g, 2, 2));
    else g->FocusCell(2, 2);
    ASSERT_EQ(TPoint(g->Col(), g->Row()), TPoint(2, 2));
    EditFocused("t");
    g->UnHideColumnsAll();
    EXPECT_EQ(g->GetCellEx(3, 2), "t");
    EXPECT_EQ(g->GetCellEx(3, 1), "3:1") << "the row above";
    EXPECT_EQ(g->GetCellEx(2, 1), "2:1") << "the block";
  }
}

TEST_F(KeepData, AClickOnABlocksLowerRowFocusesTheBlock) {
  auto* g = NewTable();
  g->HideColumn(1);
  g->MergeCells(2, 1, 1, 2);
  ClickAt(CellCentre(g, 1, 2));
  EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(1, 1));
  Key(VK_F2);
  EXPECT_TRUE(g->EditorMode()) << "F2 opens the block's editor";
  SelectAllInEditor();
  winsys::TextEvent("b");
  Pump();
  Key(VK_RETURN);
  g->UnHideColumnsAll();
  EXPECT_EQ(g->GetCellEx(2, 1), "b");
  EXPECT_EQ(g->GetCellEx(3, 1), "3:1");
  EXPECT_EQ(g->GetCellEx(3, 2), "3:2");
}

// With range selection the focus may sit on any cell of a block; one click on the block then opens
// its editor as a click on any focused cell does, on the block's text. From outside, a click only
// focuses the block.
TEST_F(KeepData, OneClickOnTheFocusedBlockOpensItsEditor) {
  struct Case {
    const char* what;
    TPoint focus;
    int quarterX, quarterY;  // where in the 2 x 2 block the click lands: 1 or 3 quarters across
    bool opens;
  } cases[] = {
      {"focus on the block's first cell", {2, 2}, 1, 1, true},
      {"focus on its lower right cell, click on the first", {3, 3}, 1, 1, true},
      {"focus on its lower left cell, click on the upper right", {2, 3}, 3, 1, true},
      {"focus on its upper right cell, click on the lower left", {3, 2}, 1, 3, true},
      {"focus on its lower right cell, click there", {3, 3}, 3, 3, true},
      {"focus outside the block", {4, 4}, 3, 3, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewTable();
    ASSERT_TRUE(g->GetOptions().Contains(goRangeSelect));
    g->MergeCells(2, 2, 2, 2);
    g->FocusCell(k.focus.x, k.focus.y);
    Pump();
    ASSERT_EQ(TPoint(g->Col(), g->Row()), k.focus);
    const TRect block = g->CellRect(2, 2);
    ClickAt(g->ClientToScreen(TPoint(block.left + block.Width() * k.quarterX / 4, block.top + block.Height() * k.quarterY / 4)));
    EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(2, 2)) << "the block's first cell has the focus";
    ASSERT_EQ(g->EditorMode(), k.opens);
    if (!k.opens) continue;
    EXPECT_EQ(g->InplaceEditor()->GetText(), "2:2");
    SelectAllInEditor();
    winsys::TextEvent("t");
    Pump();
    Key(VK_RETURN);
    EXPECT_EQ(g->GetCellEx(2, 2), "t");
    g->SplitCells(2, 2);
    EXPECT_EQ(g->GetCellEx(3, 3), "3:3") << "the cell under the block";
  }
}

TEST_F(KeepData, ABlockWhoseBaseColumnIsHiddenEditsItsOwnText) {
  auto* g = NewTable();
  g->HideColumn(4);
  g->MergeCells(4, 2, 2, 1);  // real columns 4..5, shown in displayed column 4 only
  ASSERT_EQ(g->GetCellEx(g->RemapCol(4), 2), "4:2");
  g->FocusCell(4, 2);
  Key(VK_F2);
  ASSERT_TRUE(g->EditorMode());
  EXPECT_EQ(g->InplaceEditor()->GetText(), "4:2");
  winsys::TextEvent("x");
  Pump();
  Key(VK_RETURN);
  g->UnHideColumnsAll();
  EXPECT_EQ(g->GetGridCell(5, 2), "5:2") << "the text under the block";
  EXPECT_EQ(g->GetCellEx(4, 2).substr(0, 3), "4:2");
  EXPECT_NE(g->GetCellEx(4, 2).find('x'), std::string::npos);
}

// ---- the editor a click on the focused cell opens ---------------------------------------------------

TEST_F(KeepData, AClickOpenedEditorIsValidatedAfterTheFocusWasMovedByTheGrid) {
  struct Case {
    const char* what;
    int how;  // 0 SetRowCountEx, 1 SetColCountEx, 2 RemoveRows
    TPoint from, focused;
  } cases[] = {{"SetRowCountEx", 0, {3, 9}, {3, 5}}, {"SetColCountEx", 1, {6, 8}, {4, 8}}, {"RemoveRows", 2, {3, 9}, {3, 7}}};
  // Before the count changes the old cell was edited, or its editor is still open.
  for (const Case& k : cases)
    for (bool open : {false, true}) {
      SCOPED_TRACE(std::string(k.what) + (open ? ", editor open" : ", after an edit"));
      auto* g = NewTable();
      std::vector<std::string> heard;
      g->OnCellValidate = [&](TObject*, int c, int r, AnsiString& v, bool& ok) {
        heard.push_back(std::to_string(c) + "," + std::to_string(r) + " " + std::string(v));
        ok = v != "bad";
      };
      g->FocusCell(k.from.x, k.from.y);
      if (open) Key(VK_F2);
      else EditFocused("e");
      heard.clear();
      if (k.how == 0) g->SetRowCountEx(6);
      else if (k.how == 1) g->SetColCountEx(5);
      else g->RemoveRows(8, 2);
      ASSERT_EQ(TPoint(g->Col(), g->Row()), k.focused);
      const int items = undo->Changes()->Count();
      ClickAt(CellCentre(g, k.focused.x, k.focused.y));
      ASSERT_TRUE(g->EditorMode());
      SelectAllInEditor();
      winsys::TextEvent("bad");
      Pump();
      Key(VK_RETURN);
      Key(VK_ESCAPE);
      EXPECT_EQ(g->GetCellEx(k.focused.x, k.focused.y), Name(k.focused.x, k.focused.y)) << "a refused value is never stored";
      EXPECT_EQ(heard, (std::vector<std::string>{std::to_string(k.focused.x) + "," + std::to_string(k.focused.y) + " bad"}));
      EXPECT_EQ(undo->Changes()->Count(), items);
      // An accepted value is stored and recorded.
      ClickAt(CellCentre(g, k.focused.x, k.focused.y));
      ASSERT_TRUE(g->EditorMode());
      SelectAllInEditor();
      winsys::TextEvent("good");
      Pump();
      Key(VK_RETURN);
      EXPECT_EQ(g->GetCellEx(k.focused.x, k.focused.y), "good");
      EXPECT_EQ(undo->Changes()->Count(), items + 1);
    }
}

TEST_F(KeepData, EscAfterARefusedValueRestoresWhatTheCellHoldsNow) {
  struct Case {
    const char* what;
    int how;  // 0 Undo, 1 the program writes the cell
  } cases[] = {{"undone", 0}, {"written by the program", 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewTable();
    g->OnCellValidate = [&](TObject*, int, int, AnsiString& v, bool& ok) { ok = v != "bad"; };
    g->FocusCell(2, 2);
    EditFocused("first", VK_RETURN);
    ASSERT_EQ(g->GetCellEx(2, 2), "first");
    g->FocusCell(2, 2);
    if (k.how == 0) undo->Undo();
    else g->SetCellEx(2, 2, "2:2");
    ASSERT_EQ(g->GetCellEx(2, 2), "2:2");
    ClickAt(CellCentre(g, 2, 2));
    if (!g->EditorMode()) {
      winsys::AdvanceClock(1000);
      ClickAt(CellCentre(g, 2, 2));
    }
    ASSERT_TRUE(g->EditorMode());
    SelectAllInEditor();
    winsys::TextEvent("bad");
    Pump();
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_EQ(g->GetCellEx(2, 2), "2:2");
  }
}

}  // namespace

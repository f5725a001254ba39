// Roads where moves, merged blocks over hidden columns, the history and the in-place editor meet,
// on a grid as the console's are (one fixed row and column, editing on), cell (c,r) = "c:r".
// Each case is a user's sequence that once lost or misplaced text.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <tuple>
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


// ---- undo through blocks ------------------------------------------------------------------------------

// Every real cell holds its own name but the ones listed (real column, row, text); rows all shown.
void ExpectNamesBut(TAdvStringGrid* g, const std::vector<std::tuple<int, int, std::string>>& But) {
  for (int r = 0; r < g->RowCount(); ++r)
    for (int c = 0; c < g->TotalColCount(); ++c) {
      std::string want = std::to_string(c) + ":" + std::to_string(r);
      for (const auto& [bc, br, t] : But)
        if (bc == c && br == r) want = t;
      EXPECT_EQ(g->GetGridCellsEx(c, r), want) << "real cell (" << c << "," << r << ")";
    }
}

// Undo and redo put back exactly the cells a change touched, whatever merges and splits came
// between; a change made inside a block is its base cell's.
TEST_F(KeepData, UndoAndRedoRestoreTheCellsAChangeTouchedThroughMergesAndSplits) {
  struct Case {
    const char* what;
    std::function<void(TAdvStringGrid*)> change;  // the recorded change
    std::function<void(TAdvStringGrid*)> between;  // what comes before the undo
    std::vector<std::tuple<int, int, std::string>> redone;  // real cells the change wrote
  };
  auto edit = [this](int c, int r, const char* t) {
    return [=, this](TAdvStringGrid* g) {
      g->FocusCell(c, r);
      EditFocused(t);
    };
  };
  const Case cases[] = {
      {"an edit, then a block over the edited cell", edit(3, 8, "new"), [](TAdvStringGrid* g) { g->MergeCells(3, 7, 3, 2); },
       {{3, 8, "new"}}},
      {"an edit, then a block from the edited cell", edit(3, 8, "new"), [](TAdvStringGrid* g) { g->MergeCells(3, 8, 2, 2); },
       {{3, 8, "new"}}},
      {"an edit of a block, then a split",
       [&](TAdvStringGrid* g) {
         g->MergeCells(2, 2, 2, 2);
         edit(2, 2, "new")(g);
       },
       [](TAdvStringGrid* g) { g->SplitCells(3, 3); }, {{2, 2, "new"}}},
      {"a cut of a block of one column, then a split",
       [](TAdvStringGrid* g) {
         g->MergeCells(2, 2, 1, 3);
         g->FocusCell(2, 3);
         g->CutSelectionToClipboard();
       },
       [](TAdvStringGrid* g) { g->SplitCells(2, 2); }, {{2, 2, ""}}},
      {"a cut of a block and a cell beside it, then a split",
       [](TAdvStringGrid* g) {
         g->MergeCells(2, 5, 2, 2);
         g->SetSelection(TGridRect(3, 5, 4, 5));
         g->CutSelectionToClipboard();
       },
       [](TAdvStringGrid* g) { g->SplitCells(2, 5); }, {{2, 5, ""}, {4, 5, ""}, {4, 6, ""}}},
      {"an edit in a block whose base column is hidden, then a split",
       [&](TAdvStringGrid* g) {
         g->HideColumn(4);
         g->MergeCells(4, 2, 2, 1);
         edit(4, 2, "new")(g);
         g->UnHideColumnsAll();
       },
       [](TAdvStringGrid* g) { g->SplitCells(4, 2); }, {{4, 2, "new"}}},
      {"a key typed on a block's lower cell, then a split",
       [&](TAdvStringGrid* g) {
         g->MergeCells(2, 2, 2, 2);
         g->FocusCell(3, 3);
         Pump();
         winsys::TextEvent("q");
         Pump();
         Key(VK_RETURN);
       },
       [](TAdvStringGrid* g) { g->SplitCells(2, 2); }, {{2, 2, "q"}}},
      {"an edit, then the block over it moves down with an inserted row",
       edit(3, 8, "new"),
       [](TAdvStringGrid* g) {
         g->MergeCells(3, 7, 2, 2);
         g->InsertRows(1, 1);
         g->RemoveRows(1, 1);
       },
       {{3, 8, "new"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewTable();
    g->GetNavigation()->SetAllowClipboardAlways(true);
    k.change(g);
    ASSERT_TRUE(undo->CanUndo());
    k.between(g);
    undo->Undo();
    g->SplitAllCells();
    ExpectNamesBut(g, {});
    undo->Redo();
    ExpectNamesBut(g, k.redone);
  }
}

// A cut empties a block's text only: the texts its other cells keep under it are not the cut's.
TEST_F(KeepData, ACutOfABlockRecordsAndEmptiesTheBlocksTextOnly) {
  auto* g = NewTable();
  g->GetNavigation()->SetAllowClipboardAlways(true);
  g->MergeCells(2, 2, 1, 3);
  g->FocusCell(2, 3);
  g->CutSelectionToClipboard();
  EXPECT_EQ(g->GetCellEx(2, 4), "");
  std::vector<std::string> cells;
  for (int i = 0; i < undo->Changes()->Count(); ++i) {
    const TUndoRedoItem* it = undo->Changes()->GetItem(i);
    if (!it->IsMarker()) cells.push_back(std::to_string(it->GetCol()) + "," + std::to_string(it->GetRow()));
  }
  EXPECT_EQ(cells, std::vector<std::string>{"2,2"});
  g->SplitCells(2, 2);
  ExpectNamesBut(g, {{2, 2, ""}});
}

// ---- clearing blocks --------------------------------------------------------------------------------

// A clear that covers a block wholly takes it away: a split or a sort shows no cleared text again.
// One that covers part of it empties the block's text and keeps the block.
TEST_F(KeepData, AClearCoveringABlockWhollyTakesItAwayWhateverItsShape) {
  struct Shape {
    int w, h;
  } shapes[] = {{2, 1}, {1, 2}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};
  for (const Shape& k : shapes)
    for (int part : {0, 1, 2})  // 0 the whole block, 1 without its last column, 2 without its last row
      for (bool sort : {false, true}) {
        if ((part == 1 && k.w < 2) || (part == 2 && k.h < 2)) continue;
        SCOPED_TRACE(std::to_string(k.w) + " x " + std::to_string(k.h) +
                     (part == 0 ? ", whole" : part == 1 ? ", all but a column" : ", all but a row") +
                     (sort ? ", then a sort" : ", then a split"));
        auto* g = NewTable();
        g->MergeCells(2, 3, k.w, k.h);
        const int right = 2 + k.w - 1 - (part == 1 ? 1 : 0), bottom = 3 + k.h - 1 - (part == 2 ? 1 : 0);
        g->SetSelection(TGridRect(2, 3, right, bottom));
        g->ClearSelection();
        EXPECT_EQ(g->IsMergedCell(2, 3), part != 0);
        EXPECT_EQ(g->GetCellEx(2, 3), "");
        std::vector<std::tuple<int, int, std::string>> cleared;
        for (int r = 3; r <= bottom; ++r)
          for (int c = 2; c <= right; ++c)
            if (part == 0 || (c == 2 && r == 3)) cleared.push_back({c, r, ""});
        // Column 1 holds the rows' names in order: a sort by it keeps every row where it is.
        if (sort) g->SortByColumn(1);
        g->SplitAllCells();
        ExpectNamesBut(g, cleared);
      }
}


// ---- the editor after a refused value ------------------------------------------------------------------

// A click anywhere else ends the edit: a value the handler refuses is dropped and the editor closes
// on the cell's text, whether the click was on a data cell or a fixed one; Esc afterwards changes
// nothing. An accepted value is stored either way.
TEST_F(KeepData, AClickOnAFixedCellEndsAnEditAsAClickOnADataCellDoes) {
  struct Place {
    const char* what;
    TPoint at;
  } places[] = {{"a data cell", {4, 5}}, {"the corner", {0, 0}}, {"a column header", {4, 0}}, {"a row header", {0, 5}}};
  for (const Place& k : places)
    for (bool refused : {true, false}) {
      SCOPED_TRACE(std::string(k.what) + (refused ? ", value refused" : ", value accepted"));
      auto* g = NewTable();
      g->OnCellValidate = [](TObject*, int, int, AnsiString& v, bool& ok) { ok = v != "bad"; };
      g->FocusCell(2, 2);
      Key(VK_F2);
      SelectAllInEditor();
      winsys::TextEvent(refused ? "bad" : "good");
      Pump();
      ClickAt(CellCentre(g, k.at.x, k.at.y));
      EXPECT_FALSE(g->EditorMode());
      EXPECT_FALSE(g->InplaceEditor()->Visible());
      Key(VK_ESCAPE);
      EXPECT_FALSE(g->EditorMode());
      ExpectNamesBut(g, refused ? std::vector<std::tuple<int, int, std::string>>{}
                                : std::vector<std::tuple<int, int, std::string>>{{2, 2, "good"}});
      EXPECT_EQ(undo->Changes()->Count(), refused ? 0 : 1);
    }
}

// ---- geometry -------------------------------------------------------------------------------------------

TEST_F(KeepData, ACellOutOfViewHasAnEmptyRectangle) {
  auto* g = NewTable();
  g->SetRowCountEx(30);
  g->SetColCountEx(20);
  g->SetTopRow(12);
  g->SetLeftCol(8);
  struct Case {
    TPoint cell;
    bool shown;
  } cases[] = {{{3, 2}, false}, {{0, 2}, false}, {{3, 0}, false}, {{9, 25}, false}, {{9, 13}, true},
               {{0, 13}, true}, {{9, 0}, true},  {{0, 0}, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE("cell " + std::to_string(k.cell.x) + "," + std::to_string(k.cell.y));
    const TRect r = g->CellRect(k.cell.x, k.cell.y);
    if (k.shown) {
      EXPECT_EQ(r.Width(), 40);
      EXPECT_EQ(r.Height(), 20);
    } else {
      EXPECT_EQ(r, TRect(0, 0, 0, 0));
    }
  }
}

// ---- pasting into blocks --------------------------------------------------------------------------------

// Each pasted field lands where it is addressed, as a copy takes them: the block's first shown cell
// gets the block's text, its other cells their own texts under it; no field is written over another.
TEST_F(KeepData, APasteIntoASelectionStartingInABlockPutsEachRowWhereItIsAddressed) {
  struct Case {
    const char* what;
    TGridRect block;  // column, row, columns, rows of the block
    TGridRect selection;
  } cases[] = {{"a block of three rows", {2, 2, 1, 3}, {2, 3, 3, 3}},
               {"a block of two by two", {2, 2, 2, 2}, {3, 3, 3, 3}},
               {"a block of two columns", {2, 2, 2, 1}, {3, 2, 4, 4}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewTable();
    g->GetNavigation()->SetAllowClipboardAlways(true);
    g->MergeCells(k.block.Left, k.block.Top, k.block.Right, k.block.Bottom);
    g->SetSelection(k.selection);
    std::string text;
    std::vector<std::tuple<int, int, std::string>> want;
    // The selection takes the block in whole: the paste starts at its first cell.
    const int c0 = std::min<int>(k.block.Left, k.selection.Left), r0 = std::min<int>(k.block.Top, k.selection.Top);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const std::string t = "p" + std::to_string(j) + std::to_string(i);
        text += (j ? "\t" : "") + t;
        want.push_back({c0 + j, r0 + i, t});
      }
      text += "\r\n";
    }
    SetClipboardText(text);
    g->PasteSelectionFromClipboard();
    EXPECT_EQ(g->GetCellEx(k.block.Left, k.block.Top), "p00") << "the block's text";
    g->SplitAllCells();
    ExpectNamesBut(g, want);
    undo->Undo();
    ExpectNamesBut(g, {});
  }
}


// ---- moves and sorts through blocks ---------------------------------------------------------------------

// The blocks as "col,row wxh" (real column and row, spans in real rows and columns), base cells in
// shown rows.
std::vector<std::string> BlockList(TAdvStringGrid* g) {
  std::vector<std::string> v;
  for (int d = 0; d < g->RowCount(); ++d)
    for (int c = 0; c < g->TotalColCount(); ++c) {
      if (!g->HasCellProperties(c, d)) continue;
      TCellProperties* p = g->GetCellProperties(c, d);
      if (p->GetIsBaseCell() && (p->GetCellSpanX() > 0 || p->GetCellSpanY() > 0))
        v.push_back(std::to_string(c) + "," + std::to_string(g->RemapRowInv(d)) + " " +
                    std::to_string(p->GetCellSpanX() + 1) + "x" + std::to_string(p->GetCellSpanY() + 1));
    }
  std::sort(v.begin(), v.end());
  return v;
}

// A move takes a block along whole when all its rows (columns) move by the same step, and splits
// first a block it parts; the texts go with their rows (columns) either way.
TEST_F(KeepData, AMoveTakesAlongTheBlocksItDoesNotPartAndSplitsTheOthers) {
  struct Case {
    const char* what;
    bool column;
    int hideRow;  // -1: none
    int from, to;
    std::vector<std::string> blocks;  // after the move
    // (col, row, width, height) in displayed cells, merged before the move
    std::vector<std::array<int, 4>> merges = {{2, 5, 1, 2}, {3, 3, 2, 1}};
  } cases[] = {
      // A block of one column over rows 5..6, one of one row over columns 3..4 in row 3.
      {"rows shift up under both", false, -1, 2, 8, {"2,4 1x2", "3,2 2x1"}},
      {"rows shift down under both", false, -1, 8, 2, {"2,6 1x2", "3,4 2x1"}},
      {"the block's first row moves", false, -1, 5, 8, {"3,3 2x1"}},
      {"a row goes in between", false, -1, 2, 5, {"3,2 2x1"}},
      {"two rows of the block change places", false, -1, 6, 5, {"3,3 2x1"}},
      {"its hidden row stays while its shown rows shift", false, 6, 2, 7, {"3,2 2x1"}},
      {"its hidden row stays outside the move", false, 6, 1, 3, {"2,5 1x3", "3,2 2x1"}},
      // The same blocks and column moves.
      {"columns shift left under both", true, -1, 1, 6, {"1,5 1x2", "2,3 2x1"}},
      {"columns shift right under both", true, -1, 6, 1, {"3,5 1x2", "4,3 2x1"}},
      {"the block's first column moves", true, -1, 3, 6, {"2,5 1x2"}},
      {"a column goes in between", true, -1, 1, 3, {"1,5 1x2"}},
      // A block over two rows and two columns, alone.
      {"rows shift up under a square", false, -1, 1, 8, {"2,4 2x2"}, {{2, 5, 2, 2}}},
      {"rows shift down under a square", false, -1, 8, 1, {"2,6 2x2"}, {{2, 5, 2, 2}}},
      {"a row of the square moves", false, -1, 6, 9, {}, {{2, 5, 2, 2}}},
      {"a row goes into the square", false, -1, 9, 6, {}, {{2, 5, 2, 2}}},
      {"columns shift left under a square", true, -1, 1, 6, {"1,5 2x2"}, {{2, 5, 2, 2}}},
      {"columns shift right under a square", true, -1, 6, 1, {"3,5 2x2"}, {{2, 5, 2, 2}}},
      {"a column of the square moves", true, -1, 3, 1, {}, {{2, 5, 2, 2}}},
      {"a column goes into the square", true, -1, 1, 2, {}, {{2, 5, 2, 2}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewTable();
    if (k.hideRow >= 0) g->HideRow(k.hideRow);
    // With row 6 hidden the block over shown rows 5..6 reaches real rows 5..7.
    for (const auto& m : k.merges) g->MergeCells(m[0], m[1], m[2], m[3]);
    // Where each real row or column's cells come from after the move.
    std::vector<int> origin(k.column ? 7 : 10);
    for (std::size_t i = 0; i < origin.size(); ++i) origin[i] = static_cast<int>(i);
    std::vector<int> place;  // real indices of the displayed ones between the two places
    const int lo = std::min(k.from, k.to), hi = std::max(k.from, k.to);
    for (int d = lo; d <= hi; ++d) place.push_back(k.column ? d : g->RemapRowInv(d));
    for (int d = lo; d <= hi; ++d) {
      const int nd = d == k.from ? k.to : k.from < k.to ? (d > k.from ? d - 1 : d) : (d < k.from ? d + 1 : d);
      origin[place[nd - lo]] = place[d - lo];
    }
    if (k.column) g->MoveColumn(k.from, k.to);
    else g->MoveRow(k.from, k.to);
    EXPECT_EQ(BlockList(g), k.blocks);
    g->UnHideRowsAll();
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 7; ++c)
        EXPECT_EQ(g->GetGridCellsEx(c, r), k.column ? Name(origin[c], r) : Name(c, origin[r])) << "real cell " << c << "," << r;
  }
}

// A sort splits a block over several rows first (its text stays in its first row), takes a block
// within one row along with its row, and leaves a block in the fixed rows as it is.
TEST_F(KeepData, ASortSplitsBlocksOverSeveralRowsAndTakesTheOthersAlong) {
  auto* g = NewTable();
  // Column 1 sorts the rows in reverse: real row r goes to row 10 - r.
  for (int r = 1; r < 10; ++r) g->SetCellEx(1, r, std::string(1, static_cast<char>('a' + 9 - r)));
  g->MergeCells(2, 0, 2, 1);
  g->MergeCells(3, 4, 2, 1);
  g->MergeCells(2, 6, 1, 2);
  g->MergeCells(5, 1, 2, 2);
  g->SortByColumn(1);
  EXPECT_EQ(BlockList(g), (std::vector<std::string>{"2,0 2x1", "3,6 2x1"}));
  EXPECT_EQ(g->GetCellEx(5, 9), "5:1") << "the square's text stays in its first row";
  EXPECT_EQ(g->GetCellEx(6, 9), "6:1") << "the square's cell beside its base shows its own text again";
  EXPECT_EQ(g->GetCellEx(5, 8), "5:2") << "the square's second row shows its own texts again";
  EXPECT_EQ(g->GetCellEx(6, 8), "6:2");
  EXPECT_EQ(g->GetCellEx(4, 6), "3:4") << "the block in one row went along";
  EXPECT_EQ(g->GetCellEx(2, 4), "2:6") << "the split block's text stays in its first row";
  EXPECT_EQ(g->GetCellEx(2, 3), "2:7") << "its other cell shows its own text again";
  EXPECT_EQ(g->GetCellEx(3, 0), "2:0") << "the header block";
}

}  // namespace

// The undo history of cell edits: single changes, sequences, the bound on the history, the link
// with the grid and the edits that record themselves (validation, check boxes, clipboard).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"

namespace {

// A grid whose edits the test starts itself, as the editing road does.
class EditGrid : public TAdvStringGrid {
 public:
  using TAdvStringGrid::TAdvStringGrid;
  // The order matters: a move by code ends an edit in progress, so the flag is set only after the
  // focus is on the cell and InitValidate has been called for it.
  void StartEdit(int c, int r) {
    SetCol(c);
    SetRow(r);
    InitValidate(c, r);
    FEditInProgress = true;
  }
};

// Neither object has an owner, so the two pointers own them. Members are destroyed in reverse
// order, so the undo object goes while the grid it is linked to still lives.
struct Linked {
  std::unique_ptr<EditGrid> grid = std::make_unique<EditGrid>(nullptr);
  std::unique_ptr<TAdvGridUndoRedo> undo = std::make_unique<TAdvGridUndoRedo>(nullptr);
  Linked() {
    // Columns run 0 to 4 and rows 0 to 5; the tests below count on row 5 being the last one.
    grid->SetColCountEx(5);
    grid->SetRowCountEx(6);
    grid->SetUndoRedo(undo.get());
  }
  // Writes a text as an accepted edit would record it.
  void Change(int c, int r, const std::string& v) {
    // Must come before the write: the old text is read from the grid here, and after SetCellEx it
    // would equal the new one.
    undo->RegisterChange(c, r, v, grid->GetCellEx(c, r));
    grid->SetCellEx(c, r, v);
  }
  std::string Cell(int c, int r) { return grid->GetCellEx(c, r); }
};

TEST(UndoRedo, SingleChangesGoBackAndForthAndTheFlagsFollow) {
  Linked t;
  EXPECT_FALSE(t.undo->CanUndo());
  EXPECT_FALSE(t.undo->CanRedo());
  EXPECT_EQ(t.undo->LinkedGrid(), t.grid.get());
  t.grid->SetCellEx(1, 1, "a0");
  t.Change(1, 1, "a1");
  EXPECT_TRUE(t.undo->CanUndo());
  EXPECT_FALSE(t.undo->CanRedo());
  t.Change(2, 3, "b1");
  // The position is the number of items before the undo point: after two changes it is 2, and the
  // next undo takes item 1.
  EXPECT_EQ(t.undo->ChangePos(), 2);

  t.undo->Undo();
  EXPECT_EQ(t.Cell(2, 3), "");
  EXPECT_EQ(TPoint(t.grid->Col(), t.grid->Row()), TPoint(2, 3)) << "the focus goes to the restored cell";
  EXPECT_TRUE(t.undo->CanRedo());
  t.undo->Undo();
  EXPECT_EQ(t.Cell(1, 1), "a0");
  EXPECT_EQ(t.undo->ChangePos(), 0);
  EXPECT_FALSE(t.undo->CanUndo());
  t.undo->Undo();  // nothing left: no change, no crash
  EXPECT_EQ(t.undo->ChangePos(), 0);

  t.undo->Redo();
  EXPECT_EQ(t.Cell(1, 1), "a1");
  t.undo->Redo();
  EXPECT_EQ(t.Cell(2, 3), "b1");
  EXPECT_EQ(t.undo->ChangePos(), 2);
  // The position already equals the item count, so there is nothing ahead to redo and it stays at
  // 2.
  t.undo->Redo();
  EXPECT_EQ(t.undo->ChangePos(), 2);
}

TEST(UndoRedo, ANewChangeAfterTwoUndosKeepsTheOldItemsBeforeIt) {
  Linked t;
  t.Change(1, 1, "c1");
  t.Change(1, 2, "c2");
  t.undo->Undo();
  t.undo->Undo();
  // The two undone items are not cut off. The new one is appended behind them and the position
  // jumps from 0 to 3, so the next undo takes c3 and not c1.
  t.Change(1, 3, "c3");
  ASSERT_EQ(t.undo->Changes()->Count(), 3);
  EXPECT_EQ(t.undo->Changes()->GetItem(2)->GetValue(), "c3");
  EXPECT_EQ(t.undo->ChangePos(), 3);
  t.undo->Undo();
  EXPECT_EQ(t.Cell(1, 3), "") << "c3's old text";
  EXPECT_EQ(t.Cell(1, 1), "") << "c1 stays undone";
}

TEST(UndoRedo, ASequenceIsUndoneAndRedoneAsOneStep) {
  Linked t;
  t.grid->SetCellEx(1, 1, "x");
  t.grid->SetCellEx(3, 4, "y");
  // Both ends of a sequence are stored as marker items, so the history becomes: opening marker, X,
  // Y, closing marker, then the single change as item 4.
  t.undo->StartSequence();
  t.Change(1, 1, "X");
  t.Change(3, 4, "Y");
  t.undo->StopSequence();
  t.Change(2, 2, "after");

  t.undo->Undo();
  EXPECT_EQ(t.Cell(2, 2), "");
  EXPECT_EQ(t.Cell(1, 1), "X") << "the single change went alone";
  t.undo->Undo();
  EXPECT_EQ(t.Cell(1, 1), "x");
  EXPECT_EQ(t.Cell(3, 4), "y");
  // An undo walks the sequence backwards, restoring (3, 4) first and (1, 1) last, and the focus
  // follows each restored cell.
  EXPECT_EQ(TPoint(t.grid->Col(), t.grid->Row()), TPoint(1, 1)) << "the focus ends on the first changed cell";
  EXPECT_EQ(t.undo->ChangePos(), 0);

  t.undo->Redo();
  EXPECT_EQ(t.Cell(1, 1), "X");
  EXPECT_EQ(t.Cell(3, 4), "Y");
  EXPECT_EQ(t.Cell(2, 2), "") << "the change after the sequence is not redone with it";
  // Two markers and two changes make four items, so the position stops at 4, just before the
  // single change.
  EXPECT_EQ(t.undo->ChangePos(), 4);
  EXPECT_TRUE(t.undo->CanUndo());
  t.undo->Undo();
  EXPECT_EQ(t.Cell(3, 4), "y") << "a redone sequence can be undone again";
}

TEST(UndoRedo, AnOpenSequenceIsUndoneItemByItemAndItsMarkerAlone) {
  Linked t;
  t.undo->StartSequence();
  t.Change(1, 1, "a");
  t.Change(1, 2, "b");
  // No closing marker stands before the position, so the undo takes one change instead of a group.
  // The items are marker, a, b, and the position goes 3, 2, 1, 0.
  t.undo->Undo();
  EXPECT_EQ(t.Cell(1, 2), "");
  EXPECT_EQ(t.Cell(1, 1), "a");
  t.undo->Undo();
  EXPECT_EQ(t.Cell(1, 1), "");
  EXPECT_EQ(t.undo->ChangePos(), 1);
  t.undo->Undo();
  EXPECT_EQ(t.undo->ChangePos(), 0) << "the marker carries no cell: only the position moves";
}

TEST(UndoRedo, TheEventsSeeTheCurrentTextAndTheOneAboutToBeStored) {
  Linked t;
  t.grid->SetCellEx(2, 2, "old");
  t.Change(2, 2, "new");
  std::vector<std::string> seen;
  auto record = [&](TObject*, TBaseGrid* g, int c, int r, const AnsiString& o, const AnsiString& n) {
    EXPECT_EQ(g, t.grid.get());
    seen.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + std::string(o) + ">" + std::string(n));
  };
  // One recorder serves both events. The first text is what the cell holds at that moment, so undo
  // reports new>old and redo reports old>new.
  t.undo->OnUndo = record;
  t.undo->OnRedo = record;
  t.undo->Undo();
  t.undo->Redo();
  EXPECT_EQ(seen, (std::vector<std::string>{"2,2:new>old", "2,2:old>new"}));
}

TEST(UndoRedo, MaxLevelThreeKeepsTheLastThreeOfFourChanges) {
  Linked t;
  t.undo->SetMaxLevel(3);
  for (int i = 1; i <= 4; ++i) t.Change(1, i, "v" + std::to_string(i));
  EXPECT_EQ(t.undo->Changes()->Count(), 3);
  // One undo more than there are items: three restore rows 4, 3 and 2, and the fourth finds the
  // position at 0.
  for (int i = 0; i < 4; ++i) t.undo->Undo();
  EXPECT_EQ(t.Cell(1, 1), "v1") << "the first change is gone from the history";
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(t.Cell(1, i), "") << i;
  EXPECT_EQ(t.undo->ChangePos(), 0);
}

TEST(UndoRedo, ABoundFallingInsideASequenceDropsTheSequenceWhole) {
  // Dropping only the opening marker let an undo walk the position to -1 and a redo read item -1.
  Linked t;
  t.undo->SetMaxLevel(3);
  t.undo->StartSequence();
  t.Change(1, 1, "a");
  t.Change(1, 2, "b");
  t.undo->StopSequence();
  // Markers count towards the bound: with this change there would be five items against a limit of
  // 3. Dropping just the two oldest would leave a closing marker without its opening one, so all
  // four items of the sequence go and only this change remains.
  t.Change(1, 3, "c");
  ASSERT_EQ(t.undo->Changes()->Count(), 1);
  EXPECT_EQ(t.undo->ChangePos(), 1);
  t.undo->Undo();
  // A surplus undo, to show that the position stops at 0 and the redo below still finds item 0.
  t.undo->Undo();
  EXPECT_EQ(t.undo->ChangePos(), 0);
  EXPECT_EQ(t.Cell(1, 3), "");
  EXPECT_EQ(t.Cell(1, 1), "a");
  t.undo->Redo();
  EXPECT_EQ(t.Cell(1, 3), "c");
  EXPECT_EQ(t.undo->ChangePos(), 1);
}

TEST(UndoRedo, AnOpenSequenceIsNotCutByTheBound) {
  Linked t;
  t.undo->SetMaxLevel(2);
  t.Change(2, 1, "single");
  t.undo->StartSequence();
  // The sequence alone takes five items, its markers included, so the count may stand above the
  // limit of 2. Keeping it whole lets the single undo below clear all three cells.
  for (int i = 1; i <= 3; ++i) t.Change(1, i, "s" + std::to_string(i));
  t.undo->StopSequence();
  EXPECT_EQ(t.undo->Changes()->Count(), 5) << "the single change went, the open sequence stayed";
  t.undo->Undo();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(t.Cell(1, i), "") << i;
  EXPECT_EQ(t.undo->ChangePos(), 0);
  EXPECT_FALSE(t.undo->CanUndo());
}

TEST(UndoRedo, ResetEmptiesTheHistoryAndTheLinkEndsWithEitherSide) {
  Linked t;
  t.Change(1, 1, "a");
  t.undo->Reset();
  EXPECT_EQ(t.undo->Changes()->Count(), 0);
  EXPECT_FALSE(t.undo->CanUndo());
  t.undo->Undo();
  EXPECT_EQ(t.Cell(1, 1), "a");

  t.grid.reset();
  EXPECT_EQ(t.undo->LinkedGrid(), nullptr);
  // Changes can still be registered without a grid, which moves the position to 1. The undo then
  // leaves before touching the position, so it remains 1.
  t.undo->RegisterChange(1, 1, "b", "a");
  t.undo->Undo();  // no grid: nothing
  EXPECT_EQ(t.undo->ChangePos(), 1);

  Linked u;
  u.undo.reset();
  EXPECT_EQ(u.grid->GetUndoRedo(), nullptr);
}

TEST(UndoRedo, RealColumnsAreRestoredAndTheFocusGoesToTheShownOne) {
  Linked t;
  t.grid->HideColumn(1);
  // The history keeps real column numbers. With column 1 hidden, real columns 2, 3, 4 show as 1,
  // 2, 3, so the text belongs to column 3 while the focus must go to 2.
  t.Change(3, 2, "real three");
  t.undo->Undo();
  EXPECT_EQ(t.Cell(3, 2), "");
  EXPECT_EQ(t.grid->Col(), 2) << "real column 3 shows as column 2";
  t.undo->Redo();
  EXPECT_EQ(t.Cell(3, 2), "real three");
}

TEST(UndoRedo, ACellNoLongerInTheGridIsPassedOver) {
  Linked t;
  t.Change(1, 5, "last row");
  // Rows 0 to 2 remain, so the recorded row 5 no longer exists. The position must move on all the
  // same, or this item would block the ones before it.
  t.grid->SetRowCountEx(3);
  t.undo->Undo();
  EXPECT_EQ(t.undo->ChangePos(), 0);
  EXPECT_LT(t.grid->Row(), 3) << "the focus stays inside the grid";
}

TEST(UndoRedo, AcceptedEditsAndCheckBoxTogglesRecordThemselves) {
  Linked t;
  t.grid->SetCellEx(2, 2, "before");
  t.grid->OnCellValidate = [](TObject*, int, int, AnsiString& v, bool&) { v = v + "!"; };
  t.grid->StartEdit(2, 2);
  ASSERT_TRUE(t.grid->ValidateCell("typed"));
  ASSERT_EQ(t.undo->Changes()->Count(), 1);
  const TUndoRedoItem* item = t.undo->Changes()->GetItem(0);
  EXPECT_EQ(item->GetValue(), "typed!") << "the handler's text is what was stored";
  EXPECT_EQ(item->GetOrigValue(), "before");
  // A fresh edit is opened because ValidateCell returns true at once when none is in progress, and
  // the comparison with the old text would not be reached.
  t.grid->StartEdit(2, 2);
  t.grid->ValidateCell("typed!");  // unchanged: nothing recorded
  EXPECT_EQ(t.undo->Changes()->Count(), 1);

  t.grid->AddCheckBox(3, 1, false, false);
  ASSERT_TRUE(t.grid->ToggleCheck(3, 1, false));
  item = t.undo->Changes()->GetItem(1);
  EXPECT_EQ(item->GetValue(), "Y");
  EXPECT_EQ(item->GetOrigValue(), "N");
  t.grid->AddCheckBox(4, 1, false, true);
  // This check box keeps its state in the cell's text, so the cell needs a defined "N" before the
  // toggle; the undo then has to restore that text.
  t.grid->SetCellEx(4, 1, "N");
  ASSERT_TRUE(t.grid->ToggleCheck(4, 1, false));
  item = t.undo->Changes()->GetItem(2);
  EXPECT_EQ(item->GetValue(), "Y");
  EXPECT_EQ(item->GetOrigValue(), "N");
  t.undo->Undo();
  EXPECT_EQ(t.Cell(4, 1), "N") << "a data check box is unchecked again";
}

TEST(UndoRedo, APasteAndACutAreOneStepEach) {
  Linked t;
  TGridOptions o = t.grid->GetOptions();
  o.Include(goEditing);
  t.grid->SetOptions(o);
  t.grid->SetCellEx(1, 1, "a");
  t.grid->SetCellEx(2, 1, "b");
  // Tabs part columns and line breaks part rows: two rows of two cells fill (1, 1) to (2, 2),
  // hence 4. One undo takes all four back, so the paste is recorded as a sequence.
  EXPECT_EQ(t.grid->PasteText(1, 1, "A\tB\r\nC\tD"), 4);
  EXPECT_EQ(t.Cell(2, 2), "D");
  t.undo->Undo();
  EXPECT_EQ(t.Cell(1, 1), "a");
  EXPECT_EQ(t.Cell(2, 1), "b");
  EXPECT_EQ(t.Cell(1, 2), "");
  EXPECT_EQ(t.undo->ChangePos(), 0);
  t.undo->Redo();
  EXPECT_EQ(t.Cell(2, 2), "D");

  // Right and bottom are inclusive, so the selection covers the same four cells the paste filled.
  t.grid->SetSelection(TGridRect(1, 1, 2, 2));
  t.grid->CutSelectionToClipboard();
  EXPECT_EQ(t.Cell(1, 1), "");
  EXPECT_EQ(t.Cell(2, 2), "");
  t.undo->Undo();
  EXPECT_EQ(t.Cell(1, 1), "A");
  EXPECT_EQ(t.Cell(2, 2), "D");
}

TEST(UndoRedo, RowInsertsAndRemovalsMoveTheHistoryWithItsCells) {
  Linked t;
  t.Change(1, 2, "two");
  t.Change(1, 4, "four");
  t.grid->InsertRows(0, 2);  // the cells are now in rows 4 and 6
  t.grid->RemoveRows(6, 1);  // "four" leaves with its row, and so does its change
  ASSERT_EQ(t.undo->Changes()->Count(), 1);
  // The position drops from 2 to 1 together with the removed item; left at 2 it would point past
  // the end of the history.
  EXPECT_EQ(t.undo->ChangePos(), 1);
  // Row 2 is where the change was first recorded. An undo that still used the old row would wipe
  // this text instead of clearing row 4.
  t.grid->SetCellEx(1, 2, "stays");
  t.undo->Undo();
  EXPECT_EQ(t.Cell(1, 4), "") << "the change went back into its own cell";
  EXPECT_EQ(t.Cell(1, 2), "stays");
  t.undo->Redo();
  EXPECT_EQ(t.Cell(1, 4), "two");
}

TEST(UndoRedo, AChangeToARowHiddenSinceGoesBackIntoIt) {
  Linked t;
  t.Change(2, 3, "x");
  t.grid->HideRow(1);  // the changed cell now shows in display row 2
  t.grid->HideRow(3);  // and now not at all
  t.undo->Undo();
  EXPECT_EQ(t.grid->GetCellsEx(2, 3), "");
  t.undo->Redo();
  EXPECT_EQ(t.grid->GetCellsEx(2, 3), "x");
  // With all rows shown again, display and real row numbers agree, so Cell can confirm that the
  // text is in row 3 and that row 2 was left alone.
  t.grid->UnHideRowsAll();
  EXPECT_EQ(t.Cell(2, 3), "x");
  EXPECT_EQ(t.Cell(2, 2), "");
}

TEST(UndoRedo, UndoingAPasteThatAddedRowsRemovesThem) {
  Linked t;
  t.grid->GetNavigation()->SetAllowClipboardAlways(true);
  t.grid->SetCellEx(1, 5, "last");
  // Three lines starting at row 5 need rows 5, 6 and 7, so the grid grows from 6 rows to 8.
  t.grid->PasteText(1, 5, "a\r\nb\r\nc");
  ASSERT_EQ(t.grid->RowCount(), 8);
  t.undo->Undo();
  EXPECT_EQ(t.grid->RowCount(), 6) << "the rows the paste added went with it";
  EXPECT_EQ(t.Cell(1, 5), "last");
  // The redo has to add the two rows again, since "b" and "c" belong in rows 6 and 7, which the
  // undo removed.
  t.undo->Redo();
  ASSERT_EQ(t.grid->RowCount(), 8);
  EXPECT_EQ(t.Cell(1, 6), "b");
  EXPECT_EQ(t.Cell(1, 7), "c");
  t.undo->Undo();
  EXPECT_EQ(t.grid->RowCount(), 6);
}

TEST(UndoRedo, SortingGroupingAndLoadingEmptyTheHistory) {
  const std::vector<std::pair<const char*, void (*)(TAdvStringGrid*)>> cases = {
      {"sort", [](TAdvStringGrid* g) { g->SortByColumn(1); }},
      {"group", [](TAdvStringGrid* g) { g->Group(2); }},
      {"ungroup",
       [](TAdvStringGrid* g) {
         g->Group(2);
         // Group has already emptied the history, so a new change is registered here; otherwise
         // the check would pass even if UnGroup cleared nothing.
         g->GetUndoRedo()->RegisterChange(1, 1, "z", "y");
         g->UnGroup();
       }},
      {"load",
       [](TAdvStringGrid* g) {
         TMemoryStream ms;
         g->SaveToStream(&ms);
         // Saving leaves the stream at its end, so it is rewound for the load to read from the
         // start.
         ms.SetPosition(0);
         g->LoadFromStream(&ms);
       }},
  };
  for (const auto& [name, op] : cases) {
    Linked t;
    // Column 2 gets two repeated values, "odd" in rows 1, 3, 5 and "even" in rows 2 and 4, which
    // gives the grouping cases something to group.
    for (int r = 1; r < 6; ++r) t.grid->SetCellEx(2, r, r % 2 ? "odd" : "even");
    t.Change(1, 3, "edit");
    op(t.grid.get());
    EXPECT_EQ(t.undo->Changes()->Count(), 0) << name;
    EXPECT_FALSE(t.undo->CanUndo()) << name;
  }
}

}  // namespace

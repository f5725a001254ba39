// The undo history of a grid's cell edits.
#include "widgets/grid/AdvGridUndo.h"

#include <algorithm>

#include "widgets/grid/BaseGrid.h"

// Keeps a linear list of cell changes, added rows and sequence markers; Undo starts at the item
// just below FChangePos, Redo at the one it indexes. Registered changes pass through Trim before
// they are appended, while markers and added rows skip it, and each addition moves FChangePos to
// the end. Undo and Redo walk FChangePos over the list and hand items to Apply, which writes to
// the linked grid. The row and column methods must hear of structural changes to the grid, or the
// stored real indices would point at other cells.
TAdvGridUndoRedo::TAdvGridUndoRedo(TComponent* AOwner)
    : TComponent(AOwner), FChanges(std::make_unique<TUndoRedoCollection>()) {}

TAdvGridUndoRedo::~TAdvGridUndoRedo() = default;

void TAdvGridUndoRedo::Notification(TComponent* AComponent, TOperation Operation) {
  // The grid is not owned here, so the pointer has to go when the grid does; Undo and Redo then
  // return at once.
  if (Operation == opRemove && AComponent == FLinkedGrid) FLinkedGrid = nullptr;
  TComponent::Notification(AComponent, Operation);
}

void TAdvGridUndoRedo::Trim() {
  if (FMaxLevel <= 0) return;
  // Stops one below the bound because the caller adds next: with FMaxLevel 3 and three items, one
  // goes and the new one makes three again.
  while (FChanges->Count() >= FMaxLevel && FChanges->Count() > 0) {
    // The oldest unit: one change, or a whole closed sequence; an open sequence stays whole.
    int last = 0;
    if (FChanges->GetItem(0)->GetSequenceStart()) {
      last = -1;
      for (int i = 1; i < FChanges->Count(); ++i)
        if (FChanges->GetItem(i)->GetSequenceStop()) {
          last = i;
          break;
        }
      if (last < 0) return;
    }
    // Deleting from the back keeps the lower indices of the unit valid.
    for (int i = last; i >= 0; --i) FChanges->Delete(i);
    // The unit may reach past FChangePos when its items were undone: position 1 with four items
    // dropped gives 0, not -3.
    FChangePos = std::max(0, FChangePos - (last + 1));
  }
}

void TAdvGridUndoRedo::RegisterChange(int ACol, int ARow, const AnsiString& NewValue, const AnsiString& OrigValue) {
  // The grid's row is a shown one; the history keeps it real, so that hiding moves nothing.
  RegisterRealChange(ACol, FLinkedGrid ? FLinkedGrid->RealRowOf(ARow) : ARow, NewValue, OrigValue);
}

void TAdvGridUndoRedo::RegisterRealChange(int ACol, int ARealRow, const AnsiString& NewValue,
                                          const AnsiString& OrigValue) {
  Trim();
  TUndoRedoItem* item = FChanges->Add();
  item->SetCol(ACol);
  item->SetRow(ARealRow);
  item->SetValue(NewValue);
  item->SetOrigValue(OrigValue);
  FChangePos = FChanges->Count();
}

void TAdvGridUndoRedo::AddMarker(bool Start) {
  TUndoRedoItem* item = FChanges->Add();
  item->SetCol(-1);
  item->SetRow(-1);
  item->SetSequenceStart(Start);
  item->SetSequenceStop(!Start);
  FChangePos = FChanges->Count();
}

void TAdvGridUndoRedo::StartSequence() { AddMarker(true); }

void TAdvGridUndoRedo::StopSequence() { AddMarker(false); }

// FChangePos may now exceed the count; CanUndo tests for that, so both CanUndo and CanRedo answer
// false.
void TAdvGridUndoRedo::Reset() { FChanges->Clear(); }

void TAdvGridUndoRedo::DropChange(int Index) {
  FChanges->Delete(Index);
  // Only a change below the position counts as applied: at position 3, dropping index 1 gives 2,
  // dropping index 3 leaves 3.
  if (Index < FChangePos) --FChangePos;
}

void TAdvGridUndoRedo::RowsInserted(int ARealRow, int ACount) {
  for (int i = 0; i < FChanges->Count(); ++i) {
    TUndoRedoItem* item = FChanges->GetItem(i);
    if (!item->IsMarker() && item->GetRow() >= ARealRow) item->SetRow(item->GetRow() + ACount);
  }
}

void TAdvGridUndoRedo::RowsRemoved(const std::vector<int>& ARealRows) {
  if (ARealRows.empty()) return;
  for (int i = 0; i < FChanges->Count();) {
    TUndoRedoItem* item = FChanges->GetItem(i);
    if (!item->IsMarker()) {
      const int r = item->GetRow();
      // The list must be ascending. The offset found is the number of removed rows above r: with
      // rows 2 and 5 removed, 7 becomes 5, 4 becomes 3, and 5 itself is dropped.
      const auto at = std::lower_bound(ARealRows.begin(), ARealRows.end(), r);
      if (at != ARealRows.end() && *at == r) {
        DropChange(i);
        // The next item has slid into index i, so i must not advance.
        continue;
      }
      item->SetRow(r - static_cast<int>(at - ARealRows.begin()));
    }
    ++i;
  }
}

void TAdvGridUndoRedo::ColsInserted(int ACol, int ACount) {
  for (int i = 0; i < FChanges->Count(); ++i) {
    TUndoRedoItem* item = FChanges->GetItem(i);
    if (!item->IsMarker() && !item->GetRowAdded() && item->GetCol() >= ACol) item->SetCol(item->GetCol() + ACount);
  }
}

void TAdvGridUndoRedo::ColsRemoved(int ACol, int ACount) {
  for (int i = 0; i < FChanges->Count();) {
    TUndoRedoItem* item = FChanges->GetItem(i);
    if (!item->IsMarker() && !item->GetRowAdded() && item->GetCol() >= ACol) {
      // Removing two columns at 3 drops changes in 3 and 4 and moves one in 5 to 3.
      if (item->GetCol() < ACol + ACount) {
        DropChange(i);
        continue;
      }
      item->SetCol(item->GetCol() - ACount);
    }
    ++i;
  }
}

void TAdvGridUndoRedo::RowsMoved(const std::function<int(int)>& NewIndex) {
  for (int i = 0; i < FChanges->Count(); ++i) {
    TUndoRedoItem* item = FChanges->GetItem(i);
    if (!item->IsMarker()) item->SetRow(NewIndex(item->GetRow()));
  }
}

void TAdvGridUndoRedo::ColsMoved(const std::function<int(int)>& NewIndex) {
  for (int i = 0; i < FChanges->Count(); ++i) {
    TUndoRedoItem* item = FChanges->GetItem(i);
    // An added row holds column -1 without being a marker, so it is excluded separately and
    // NewIndex never gets that -1.
    if (!item->IsMarker() && !item->GetRowAdded()) item->SetCol(NewIndex(item->GetCol()));
  }
}

void TAdvGridUndoRedo::RowAdded(int ARealRow) {
  // Right after the open sequence's opening marker and the rows it added before: undoing removes
  // the rows after their cells, redoing adds them before.
  int at = FChanges->Count();
  while (at > 0 && !FChanges->GetItem(at - 1)->GetSequenceStart()) --at;
  while (at < FChanges->Count() && FChanges->GetItem(at)->GetRowAdded()) ++at;
  TUndoRedoItem* item = static_cast<TUndoRedoItem*>(FChanges->Insert(at));
  item->SetCol(-1);
  item->SetRow(ARealRow);
  item->SetRowAdded(true);
  FChangePos = FChanges->Count();
}

bool TAdvGridUndoRedo::Apply(const TUndoRedoItem* Item, bool Undoing) {
  TBaseGrid* g = FLinkedGrid;
  const int c = Item->GetCol(), r = Item->GetRow();
  if (Item->GetRowAdded()) {
    // Undoing needs an existing row, but redoing may also append: with 10 rows, row 10 can be
    // inserted but not removed.
    if (Undoing ? r >= g->RealRowCount() : r > g->RealRowCount()) return false;
    FApplying = true;
    try {
      if (Undoing) g->RemoveRealRow(r);
      else g->InsertRealRow(r);
    } catch (...) {
      FApplying = false;
      throw;
    }
    FApplying = false;
    return true;
  }
  // A marker, or a cell the grid no longer has.
  if (Item->IsMarker() || r >= g->RealRowCount() || c >= g->RealColCount()) return false;
  const AnsiString text = Undoing ? Item->GetOrigValue() : Item->GetValue();
  const int shown = g->ShownRowOf(r);
  const TAdvGridUndoRedoEvent& event = Undoing ? OnUndo : OnRedo;
  if (event) {
    // The text the cell holds now: its block's when it holds that, else its own under the block.
    const AnsiString now = !g->HoldsOwnBlockText(c, r) ? g->OwnTextReal(c, r)
                           : shown >= 0                 ? g->GetCellEx(c, shown)
                                                        : g->GetCellReal(c, r);
    // Raised before the write. The column is real; the row is the shown one, or the real one when
    // hidden.
    event(this, g, c, shown >= 0 ? shown : r, now, text);
  }
  // Exactly the cell the change touched, whatever block covers it now.
  g->SetOwnTextReal(c, r, text);
  const int dc = g->ShownColOf(c);
  if (shown >= 0 && dc >= 0 && dc < g->ColCount()) {
    g->SetCol(dc);
    g->SetRow(shown);
  }
  return true;
}

void TAdvGridUndoRedo::Undo() {
  if (!FLinkedGrid || !CanUndo()) return;
  const TUndoRedoItem* item = FChanges->GetItem(FChangePos - 1);
  if (item->GetSequenceStop()) {
    --FChangePos;
    // With start, a, b, stop and position 4, b and then a are undone, and the position ends at 0.
    while (FChangePos > 0 && !FChanges->GetItem(FChangePos - 1)->GetSequenceStart()) {
      Apply(FChanges->GetItem(FChangePos - 1), true);
      --FChangePos;
    }
    // Past the opening marker; a history that lost it ends at 0.
    if (FChangePos > 0) --FChangePos;
    FLinkedGrid->Invalidate();
    return;
  }
  if (Apply(item, true) && FLinkedGrid->ShownRowOf(item->GetRow()) >= 0 && !item->GetRowAdded())
    FLinkedGrid->RepaintCell(FLinkedGrid->Col(), FLinkedGrid->ShownRowOf(item->GetRow()));
  // Moves on even when Apply wrote nothing, so a vanished cell or a lone marker cannot block
  // further undoing.
  --FChangePos;
}

void TAdvGridUndoRedo::Redo() {
  if (!FLinkedGrid || !CanRedo()) return;
  ++FChangePos;
  const TUndoRedoItem* item = FChanges->GetItem(FChangePos - 1);
  if (!item->GetSequenceStart()) {
    Apply(item, false);
    return;
  }
  // The position advances before the stop test, so it ends past the closing marker; a sequence
  // without one runs to the end of the history.
  while (FChangePos < FChanges->Count()) {
    const TUndoRedoItem* next = FChanges->GetItem(FChangePos++);
    if (next->GetSequenceStop()) break;
    Apply(next, false);
  }
  FLinkedGrid->Invalidate();
}

RK4T_PUBLISHED(TUndoRedoItem)
RK4T_PUBLISHED(TUndoRedoCollection)
RK4T_PUBLISHED(TAdvGridUndoRedo)

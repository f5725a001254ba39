// The undo history of a grid's cell edits.
#include "widgets/grid/AdvGridUndo.h"

#include "widgets/grid/BaseGrid.h"

TAdvGridUndoRedo::TAdvGridUndoRedo(TComponent* AOwner)
    : TComponent(AOwner), FChanges(std::make_unique<TUndoRedoCollection>()) {}

TAdvGridUndoRedo::~TAdvGridUndoRedo() = default;

void TAdvGridUndoRedo::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FLinkedGrid) FLinkedGrid = nullptr;
  TComponent::Notification(AComponent, Operation);
}

void TAdvGridUndoRedo::Trim() {
  if (FMaxLevel <= 0) return;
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
    for (int i = last; i >= 0; --i) FChanges->Delete(i);
    FChangePos = std::max(0, FChangePos - (last + 1));
  }
}

void TAdvGridUndoRedo::RegisterChange(int ACol, int ARow, const AnsiString& NewValue, const AnsiString& OrigValue) {
  Trim();
  TUndoRedoItem* item = FChanges->Add();
  item->SetCol(ACol);
  item->SetRow(ARow);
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

void TAdvGridUndoRedo::Reset() { FChanges->Clear(); }

bool TAdvGridUndoRedo::Apply(const TUndoRedoItem* Item, bool Undoing) {
  TBaseGrid* g = FLinkedGrid;
  const int c = Item->GetCol(), r = Item->GetRow();
  // A marker, or a cell the grid no longer has.
  if (Item->IsMarker() || r >= g->RowCount()) return false;
  const AnsiString text = Undoing ? Item->GetOrigValue() : Item->GetValue();
  const TAdvGridUndoRedoEvent& event = Undoing ? OnUndo : OnRedo;
  if (event) event(this, g, c, r, g->GetCellEx(c, r), text);
  g->SetCellEx(c, r, text);
  const int dc = g->DisplColIndex(c);
  if (dc >= 0 && dc < g->ColCount()) {
    g->SetCol(dc);
    g->SetRow(r);
  }
  return true;
}

void TAdvGridUndoRedo::Undo() {
  if (!FLinkedGrid || !CanUndo()) return;
  const TUndoRedoItem* item = FChanges->GetItem(FChangePos - 1);
  if (item->GetSequenceStop()) {
    --FChangePos;
    while (FChangePos > 0 && !FChanges->GetItem(FChangePos - 1)->GetSequenceStart()) {
      Apply(FChanges->GetItem(FChangePos - 1), true);
      --FChangePos;
    }
    // Past the opening marker; a history that lost it ends at 0.
    if (FChangePos > 0) --FChangePos;
    FLinkedGrid->Invalidate();
    return;
  }
  if (Apply(item, true)) FLinkedGrid->RepaintCell(FLinkedGrid->Col(), item->GetRow());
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

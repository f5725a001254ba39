// The hidden-row record and the list view of its cells.
#include "widgets/grid/GridItem.h"

#include <algorithm>

#include "platform/forms/Grids.h"

// A string list without storage of its own: reads and writes go straight to the item's FRow, so a
// change here is a change of the hidden row.
class TGridItem::TItems : public TStrings {
 public:
  explicit TItems(TGridItem* AItem) : FItem(AItem) {}
  AnsiString Get(int Index) const override {
    Check(Index);
    return AnsiString(FItem->FRow.View(Index));
  }
  // The larger of the two counts, so cells stored beyond the recorded columns can still be
  // reached.
  int GetCount() const override { return std::max(FItem->FColumns, FItem->FRow.CellsUsed()); }
  TObject* GetObject(int Index) const override {
    Check(Index);
    return FItem->FRow.GetObject(Index);
  }
  void Put(int Index, const AnsiString& S) override {
    Check(Index);
    FItem->FRow.Put(Index, S);
  }
  void PutObject(int Index, TObject* AObject) override {
    Check(Index);
    // Goes through the item and not directly to FRow, because only the item reports the change to
    // the hook.
    FItem->PutObject(Index, AObject);
  }
  void Insert(int, const AnsiString&) override { Error("Cannot insert or delete cells of a hidden row", 0); }
  void Delete(int) override { Error("Cannot insert or delete cells of a hidden row", 0); }
  // Blanks each cell and drops its object reference; the number of entries is tied to the row and
  // is not cut to zero.
  void Clear() override {
    for (int i = 0, n = GetCount(); i < n; ++i) {
      Put(i, AnsiString());
      PutObject(i, nullptr);
    }
  }

 private:
  void Check(int Index) const {
    if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
  }
  // Not owned. The item owns this list through FItems, so it outlives the list.
  TGridItem* FItem;
};

TGridItem::TGridItem(TCollection* Collection) : TCollectionItem(Collection), FItems(std::make_unique<TItems>(this)) {}

TGridItem::TGridItem(int AIdx, int AHeight, int AColumns, TGridStore::TRowData&& ARow, TSlotHook Hook)
    : TCollectionItem(nullptr),
      FIdx(AIdx),
      FHeight(AHeight),
      FColumns(AColumns),
      FRow(std::move(ARow)),
      FHook(std::move(Hook)),
      FItems(std::make_unique<TItems>(this)) {}

TGridItem::~TGridItem() = default;

void TGridItem::PutObject(int ACol, TObject* O) {
  TObject* old = FRow.GetObject(ACol);
  if (old == O) return;
  // The hook hears of a change before it is stored, and an unchanged object returns above, so the
  // owner's count does not drift.
  if (FHook) FHook(old, O);
  FRow.PutObject(ACol, O);
}

void TGridItem::SetItems(TStrings* Value) {
  if (!Value) return;
  const int n = Value->GetCount();
  // The column count only grows. Entries beyond those of Value keep their text and object.
  FColumns = std::max(FColumns, n);
  for (int i = 0; i < n; ++i) {
    FRow.Put(i, Value->Get(i));
    PutObject(i, Value->GetObject(i));
  }
}

RK4T_PUBLISHED(TGridItem)

#pragma once
// TGridItem: the record of one hidden row. The row's cells (texts and object references) leave the
// grid's cell store whole and wait here, with the row's real index and height, until the row is
// shown again.
//
// Rules a user can check:
// - Items lists one entry per real column the grid had when the row was hidden: the text and, as
//   the entry's object, the cell's object (its property object, with graphic and node data).
// - Freeing a record frees none of the objects it refers to: they belong to the grid.
// - Entries cannot be inserted or deleted; writing an entry changes the hidden row's cell.
#include <functional>
#include <memory>

#include "platform/classes/Collection.h"
#include "platform/forms/Grids.h"

class TGridItem : public TCollectionItem {
  RK4T_CLASS(TGridItem, TCollectionItem)
 public:
  // Object writes through Items report the slot change here (old, new), so the owner counts them.
  using TSlotHook = std::function<void(TObject* OldObject, TObject* NewObject)>;
  explicit TGridItem(TCollection* Collection);
  TGridItem(int AIdx, int AHeight, int AColumns, TGridStore::TRowData&& ARow, TSlotHook Hook);
  ~TGridItem() override;

  int GetIdx() const { return FIdx; }
  void SetIdx(int Value) { FIdx = Value; }
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value) { FHeight = Value; }
  TStrings* GetItems() const { return FItems.get(); }
  // Copies the texts and object references of Value, entry by entry.
  void SetItems(TStrings* Value);

  // The row's cells themselves, for the grid that hid it.
  TGridStore::TRowData& Row() { return FRow; }
  int Columns() const { return FColumns; }
  void SetColumns(int Value) { FColumns = Value; }
  void PutObject(int ACol, TObject* O);
  // Hidden by contracting a node (expanding brings it back), not by the user or a filter.
  bool ByNode() const { return FByNode; }
  void SetByNode(bool Value) { FByNode = Value; }

  RK4T_PROPERTY(Idx).NoDefault();
  RK4T_PROPERTY(Height).NoDefault();

 private:
  class TItems;
  int FIdx = 0, FHeight = 0, FColumns = 0;
  bool FByNode = false;
  TGridStore::TRowData FRow;
  TSlotHook FHook;
  std::unique_ptr<TStrings> FItems;
};

#pragma once
// TCollection: an owned, ordered list of items of one class, streamed as "item ... end" blocks.
#include <vector>

#include "platform/classes/Component.h"

class TCollection;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
  RK4T_CLASS(TCollectionItem, TPersistent)
 public:
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const { return collection_; }
  // Moves the item into another collection (or out of any with null).
  void SetCollection(TCollection* Value);
  int ID() const { return id_; }
  int GetIndex() const;
  int Index() const { return GetIndex(); }
  // Moves the item to Value within its collection.
  virtual void SetIndex(int Value);
  virtual AnsiString GetDisplayName() const { return ClassName(); }
  AnsiString DisplayName() const { return GetDisplayName(); }
  virtual void SetDisplayName(const AnsiString&) { Changed(false); }
  AnsiString GetNamePath() const override;
  TPersistent* GetOwner() const override;

 protected:
  // Tells the collection: Update(this), or Update(null) for a change that concerns all items.
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

class TCollection : public TPersistent {
  RK4T_CLASS(TCollection, TPersistent)
 public:
  // ItemClass must have a constructor taking the collection. Items are made through Add or Insert:
  // they tell Notify and Update of the new item once it is whole.
  explicit TCollection(TClass ItemClass);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  TClass ItemClass() const { return itemClass_; }
  int Count() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return Count(); }
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  // EListError "List index out of bounds (%d)".
  TCollectionItem* Items(int Index) const;
  TCollectionItem* GetItem(int Index) const { return Items(Index); }
  // Copies Value into the item at Index.
  void SetItem(int Index, const TCollectionItem* Value);
  TCollectionItem* FindItemID(int ID) const;

  virtual void BeginUpdate() { ++updateCount_; }
  virtual void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  void Assign(const TPersistent* Source) override;
  AnsiString GetNamePath() const override;
  // The persistent that publishes this collection (TOwnedCollection; null here).
  TPersistent* Owner() const { return GetOwner(); }

 protected:
  // Called after a change when no update is pending; Item is null when all items may have changed.
  virtual void Update(TCollectionItem*) {}
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  void Changed();

 private:
  friend class TCollectionItem;
  // Joins the list without telling anyone (an item under construction).
  void AttachItem(TCollectionItem* Item);
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);

  TClass itemClass_;
  std::vector<TCollectionItem*> items_;
  int updateCount_ = 0;
  int nextID_ = 0;
};

// A collection that knows the persistent publishing it (for name paths and streaming).
class TOwnedCollection : public TCollection {
  RK4T_CLASS(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* AOwner, TClass ItemClass) : TCollection(ItemClass), owner_(AOwner) {}
  TPersistent* GetOwner() const override { return owner_; }

 private:
  TPersistent* owner_;
};

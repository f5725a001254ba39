/*
 * Keeps an ordered list of items that the collection owns, each pointing back to it through
 * collection_. AttachItem and RemoveItem change both sides of that link together. An item leaves
 * through its own destructor, which detaches it by SetCollection(nullptr); that is why the loops
 * that delete the last item come to an end. Update is held back while updateCount_ is above zero,
 * so BeginUpdate and EndUpdate must be paired.
 */
#include "platform/classes/Collection.h"

#include <algorithm>

#include "platform/rtl/Format.h"

// The item joins the list at once (its own constructor may ask for its index), but the collection
// hears of it only from Add, once the item is whole: a notification from here would hand the
// collection a TCollectionItem that is not yet of its own class.
TCollectionItem::TCollectionItem(TCollection* Collection) {
  if (Collection) Collection->AttachItem(this);
}

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

// The old collection hears cnExtracting before the new one hears cnAdded. The item goes to the end
// of the new list with a new ID; passing the current collection changes nothing.
void TCollectionItem::SetCollection(TCollection* Value) {
  if (collection_ == Value) return;
  if (collection_) collection_->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::GetIndex() const {
  if (!collection_) return -1;
  auto& v = collection_->items_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TCollectionItem::SetIndex(int Value) {
  int cur = GetIndex();
  if (cur < 0 || cur == Value) return;
  auto& v = collection_->items_;
  if (Value < 0 || Value >= static_cast<int>(v.size()))
    throw EListError("List index out of bounds (%d)", {Value});
  v.erase(v.begin() + cur);
  // Value is the final index, counted after the removal: moving A in A B C D to 2 gives B C A D.
  v.insert(v.begin() + Value, this);
  Changed(true);
}

AnsiString TCollectionItem::GetNamePath() const {
  if (collection_) return Format("%s[%d]", {collection_->GetNamePath(), GetIndex()});
  return ClassName();
}

TPersistent* TCollectionItem::GetOwner() const { return collection_; }

void TCollectionItem::Changed(bool AllItems) {
  if (collection_ && collection_->updateCount_ == 0) collection_->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(TClass ItemClass) : itemClass_(ItemClass) {}

TCollection::~TCollection() {
  // Keeps the deletions below from calling Update while the collection is being destroyed.
  updateCount_ = 1;
  while (!items_.empty()) delete items_.back();
}

TCollectionItem* TCollection::Add() {
  if (!itemClass_ || !itemClass_->NewItem)
    throw EInvalidOperation("Cannot create an item of class %s", {AnsiString(itemClass_ ? itemClass_->Name : "nil")});
  TCollectionItem* item = itemClass_->NewItem(this);
  // Announces the item only if its constructor left it in this collection.
  if (item->collection_ == this) {
    Notify(item, cnAdded);
    Changed();
  }
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  TCollectionItem* item = Add();
  try {
    item->SetIndex(Index);
  } catch (...) {
    // Add has already put the item at the end and announced it; its destructor takes it out again.
    delete item;
    throw;
  }
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  // Sent while the item is whole and listed. The delete then brings cnExtracting through
  // RemoveItem; Clear sends only the latter.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  try {
    while (!items_.empty()) delete items_.back();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (%d)", {Index});
  return items_[Index];
}

void TCollection::SetItem(int Index, const TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* i : items_)
    if (i->id_ == ID) return i;
  return nullptr;
}

void TCollection::EndUpdate() {
  // Nested updates report once, at the outermost end.
  if (updateCount_ > 0) --updateCount_;
  Changed();
}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::AttachItem(TCollectionItem* Item) {
  items_.push_back(Item);
  Item->collection_ = this;
  // Clear does not reset the counter, so the ID of a removed item is not handed out again.
  Item->id_ = nextID_++;
}

void TCollection::InsertItem(TCollectionItem* Item) {
  AttachItem(Item);
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Comes before the erase, so the item still has its index during the call.
  Notify(Item, cnExtracting);
  auto it = std::find(items_.begin(), items_.end(), Item);
  if (it != items_.end()) items_.erase(it);
  Item->collection_ = nullptr;
  Changed();
}

void TCollection::Assign(const TPersistent* Source) {
  if (Source && Source->InheritsFrom(TCollection::StaticClass())) {
    const auto* src = static_cast<const TCollection*>(Source);
    // Clear would delete the very items about to be copied.
    if (src == this) return;
    BeginUpdate();
    try {
      Clear();
      for (TCollectionItem* i : src->items_) Add()->Assign(i);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

AnsiString TCollection::GetNamePath() const {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  AnsiString ownerPath = owner->GetNamePath();
  if (ownerPath.empty()) return ClassName();
  // Finds the owner's property that returns this collection. An owner path Grid1 and a property
  // Columns give Grid1.Columns, and its third item is Grid1.Columns[2].
  for (PPropInfo p : GetPropList(owner->ClassType()))
    if (p->GetObj && p->GetObj(owner) == this) return ownerPath + "." + p->Name;
  return ClassName();
}

RK4T_PUBLISHED(TCollectionItem)
RK4T_PUBLISHED(TCollection)
RK4T_PUBLISHED(TOwnedCollection)

/*
 * Keeps an ordered list of untyped pointers in a vector, with the class library's capacity rules
 * tracked separately in capacity_. The list never frees what the pointers refer to; it reports
 * non-null items that are added or deleted through Notify, which does nothing here. Removal
 * funnels through Delete, except for Extract and Pack. Bad indexes and sizes raise EListError.
 */
#include "platform/rtl/Lists.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int kMaxListSize = INT_MAX / 16;
}

TList::~TList() {
  // Items are removed one by one so that descendants see each deletion.
  try {
    Clear();
  } catch (...) {
  }
}

void TList::Error(const char* Msg, int Data) { throw EListError(Msg, {Data}); }

void TList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
}

// Grows by 4, then 16, then a quarter: 0, 4, 8, 12, 28, 44, 60, 76, 95. The size limit keeps the
// sum well within int.
void TList::Grow() {
  int delta = capacity_ > 64 ? capacity_ / 4 : capacity_ > 8 ? 16 : 4;
  SetCapacity(std::min(kMaxListSize, capacity_ + delta));
}

int TList::Add(void* Item) {
  int index = GetCount();
  if (index == capacity_) Grow();
  items_.push_back(Item);
  if (Item) Notify(Item, lnAdded);
  return index;
}

void TList::Insert(int Index, void* Item) {
  // Index may equal the count, which appends.
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
  if (GetCount() == capacity_) Grow();
  items_.insert(items_.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
  CheckIndex(Index);
  void* item = items_[Index];
  // The item leaves the list before Notify runs, so the hook sees the list without it.
  items_.erase(items_.begin() + Index);
  if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
  int index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

void* TList::Extract(void* Item) {
  int index = IndexOf(Item);
  if (index < 0) return nullptr;
  items_.erase(items_.begin() + index);
  // Reported as extracted, not deleted, so a hook can tell an item handed back from one dropped.
  Notify(Item, lnExtracted);
  return Item;
}

int TList::IndexOf(void* Item) const {
  auto it = std::find(items_.begin(), items_.end(), Item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(items_[Index1], items_[Index2]);
}

void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  void* item = items_[CurIndex];
  items_.erase(items_.begin() + CurIndex);
  // NewIndex is the final position: moving 0 to 2 in a,b,c,d gives b,c,a,d. No notification is
  // sent.
  items_.insert(items_.begin() + NewIndex, item);
}

void TList::Sort(const TListSortCompare& Compare) {
  if (!Compare || items_.size() < 2) return;
  // A guarded bottom-up merge sort: stable, and an inconsistent comparison can only give a strange
  // order, never run off the ends of the storage (the library's sorts assume a consistent one).
  std::vector<void*> buffer(items_.size());
  size_t n = items_.size();
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // The min calls cut off the last runs: with 5 items and width 4, the runs are 0..3 and 4
      // alone.
      size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) buffer[k++] = Compare(items_[j], items_[i]) < 0 ? items_[j++] : items_[i++];
      while (i < mid) buffer[k++] = items_[i++];
      while (j < hi) buffer[k++] = items_[j++];
    }
    // Swapped only after a full pass, so if Compare throws, items_ still holds every pointer.
    items_.swap(buffer);
  }
}

void TList::Pack() {
  items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
}

void TList::Clear() {
  while (!items_.empty()) Delete(GetCount() - 1);
  // Resets the counter only; SetCapacity does not shrink the vector's storage.
  SetCapacity(0);
}

TList* TList::Expand() {
  if (GetCount() == capacity_) Grow();
  return this;
}

void* TList::First() const { return Get(0); }

void* TList::Last() const { return Get(GetCount() - 1); }

// Growing fills with nulls and notifies nobody; shrinking deletes from the end, with a
// notification for each non-null item.
void TList::SetCount(int NewCount) {
  if (NewCount < 0 || NewCount > kMaxListSize) Error("List count out of bounds (%d)", NewCount);
  if (NewCount > capacity_) SetCapacity(NewCount);
  if (NewCount > GetCount()) {
    items_.resize(NewCount, nullptr);
  } else {
    while (GetCount() > NewCount) Delete(GetCount() - 1);
  }
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < GetCount() || NewCapacity > kMaxListSize)
    Error("List capacity out of bounds (%d)", NewCapacity);
  if (NewCapacity > capacity_) items_.reserve(NewCapacity);
  capacity_ = NewCapacity;
}

void* TList::Get(int Index) const {
  CheckIndex(Index);
  return items_[Index];
}

void TList::Put(int Index, void* Item) {
  CheckIndex(Index);
  void* old = items_[Index];
  if (old == Item) return;
  // Stored before both notifications, so the hook already finds the new item in place.
  items_[Index] = Item;
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}

RK4T_PUBLISHED(TList)

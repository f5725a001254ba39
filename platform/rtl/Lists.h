#pragma once
// TList: the class library's list of untyped pointers, with its index checks and error texts.
#include <functional>
#include <vector>

#include "platform/rtl/Persistent.h"

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList : public TObject {
  RK4T_CLASS(TList, TObject)
 public:
  TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;
  ~TList() override;

  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  int Remove(void* Item);          // index the item had, -1 when absent
  void* Extract(void* Item);       // removes without the "deleted" notification; nullptr when absent
  int IndexOf(void* Item) const;
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  void Sort(const TListSortCompare& Compare);
  void Pack();                     // drops the nil entries
  virtual void Clear();
  TList* Expand();
  void* First() const;
  void* Last() const;

  int GetCount() const { return static_cast<int>(items_.size()); }
  int Count() const { return GetCount(); }
  void SetCount(int NewCount);
  int GetCapacity() const { return capacity_; }
  int Capacity() const { return capacity_; }
  void SetCapacity(int NewCapacity);
  void* Get(int Index) const;
  void Put(int Index, void* Item);
  void* Items(int Index) const { return Get(Index); }
  void* operator[](int Index) const { return Get(Index); }
  // The storage, as the class library's List property.
  void* const* List() const { return items_.data(); }

  [[noreturn]] static void Error(const char* Msg, int Data);

 protected:
  // Called after an item was added and before one is removed (deleted or extracted).
  virtual void Notify(void* Ptr, TListNotification Action);

 private:
  void CheckIndex(int Index) const;
  void Grow();

  std::vector<void*> items_;
  int capacity_ = 0;
};

/*
 * Checks TList, an ordered list of untyped pointers, through its edits, its range errors, its
 * sorting and the notifications it sends to descendants. The items are addresses of a few static
 * integers, so the tests compare pointers and the list has nothing to free. Items copies a list
 * into a vector, which lets one comparison cover both content and order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/rtl/Lists.h"

namespace {

// The rising values matter: the sort test expects the order a, b, c, d.
int a = 1, b = 2, c = 3, d = 4;

std::vector<void*> Items(const TList& l) {
  std::vector<void*> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l[i]);
  return out;
}

TEST(TList, AddInsertDeleteKeepOrder) {
  TList l;
  EXPECT_EQ(l.Add(&a), 0);
  EXPECT_EQ(l.Add(&c), 1);
  l.Insert(1, &b);
  l.Insert(3, &d);  // at the end
  EXPECT_EQ(Items(l), (std::vector<void*>{&a, &b, &c, &d}));
  l.Delete(0);
  // Remove returns the index the item had, here 1 in b, c, d, or -1 when it is not found.
  EXPECT_EQ(l.Remove(&c), 1);
  EXPECT_EQ(l.Remove(&c), -1);
  EXPECT_EQ(Items(l), (std::vector<void*>{&b, &d}));
  EXPECT_EQ(l.First(), &b);
  EXPECT_EQ(l.Last(), &d);
  EXPECT_EQ(l.IndexOf(&d), 1);
  EXPECT_EQ(l.IndexOf(&a), -1);
  EXPECT_EQ(l.Extract(&b), &b);
  EXPECT_EQ(l.Extract(&b), nullptr);
  EXPECT_EQ(l.Count(), 1);
}

TEST(TList, IndexErrorsRaiseWithTheIndex) {
  TList l;
  l.Add(&a);
  // With one item, 0 is the only index to read, but Insert also accepts 1, the end. All cases
  // share one list, so a failed call that altered it would show in the check after the loop.
  struct Case {
    const char* what;
    std::function<void()> op;
    const char* message;
  } cases[] = {
      {"Get", [&] { l.Get(1); }, "List index out of bounds (1)"},
      {"Get negative", [&] { l.Get(-1); }, "List index out of bounds (-1)"},
      {"Insert past end", [&] { l.Insert(2, &b); }, "List index out of bounds (2)"},
      {"Delete", [&] { l.Delete(5); }, "List index out of bounds (5)"},
      {"Exchange", [&] { l.Exchange(0, 3); }, "List index out of bounds (3)"},
      {"Move", [&] { l.Move(0, 7); }, "List index out of bounds (7)"},
      {"Put", [&] { l.Put(1, &b); }, "List index out of bounds (1)"},
      {"Capacity below count", [&] { l.SetCapacity(0); }, "List capacity out of bounds (0)"},
      {"Count negative", [&] { l.SetCount(-1); }, "List count out of bounds (-1)"},
  };
  for (auto& tc : cases) {
    try {
      tc.op();
      ADD_FAILURE() << tc.what << " did not raise";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), tc.message) << tc.what;
    }
  }
  EXPECT_EQ(Items(l), (std::vector<void*>{&a}));  // nothing changed
  TList empty;
  EXPECT_THROW(empty.First(), EListError);
  EXPECT_THROW(empty.Last(), EListError);
}

TEST(TList, ExchangeMoveSortPack) {
  TList l;
  for (int* p : {&c, &a, &d, &b}) l.Add(p);
  l.Exchange(0, 3);
  EXPECT_EQ(Items(l), (std::vector<void*>{&b, &a, &d, &c}));
  // The target index counts after the item is taken out: b leaves a, d, c and goes in at 2, giving
  // a, d, b, c.
  l.Move(0, 2);
  EXPECT_EQ(Items(l), (std::vector<void*>{&a, &d, &b, &c}));
  l.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
  EXPECT_EQ(Items(l), (std::vector<void*>{&a, &b, &c, &d}));
  l.Add(nullptr);
  l.Insert(0, nullptr);
  l.SetCount(8);  // grows with nils
  EXPECT_EQ(l.Count(), 8);
  // Four nils go, one in front and three at the end, and the others keep their order.
  l.Pack();
  EXPECT_EQ(Items(l), (std::vector<void*>{&a, &b, &c, &d}));
  EXPECT_GE(l.Capacity(), l.Count());
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Capacity(), 0);
}

TEST(TList, SortSurvivesAnInconsistentComparison) {
  TList l;
  std::vector<int> values(200);
  for (int i = 0; i < 200; ++i) {
    values[i] = (i * 7919) % 200;
    l.Add(&values[i]);
  }
  int calls = 0;
  // The answers cycle 0, 1, -1 by call number and ignore the items, so each run is the same. Sort
  // must still end and stay within the list.
  l.Sort([&](void*, void*) { return (++calls % 3) - 1; });  // random answers
  EXPECT_EQ(l.Count(), 200);
  std::vector<void*> items = Items(l);
  std::set<void*> seen(items.begin(), items.end());
  EXPECT_EQ(seen.size(), 200u);  // a permutation: nothing lost or doubled
}

// Records each notification in order, so a test can compare the whole history.
class CountingList : public TList {
 public:
  std::vector<std::pair<void*, TListNotification>> log;
  // Clear has to run here: once the base destructor starts, virtual calls no longer reach this
  // Notify, and the last removals would go unrecorded.
  ~CountingList() override { Clear(); }

 protected:
  void Notify(void* p, TListNotification action) override { log.emplace_back(p, action); }
};

TEST(TList, DescendantsHearAdditionsAndRemovals) {
  CountingList l;
  l.Add(&a);
  l.Add(nullptr);  // nil entries are not announced
  l.Put(0, &b);
  l.Extract(&b);
  l.Add(&c);
  // After b is extracted the list is nil, c, so index 1 is c.
  l.Delete(1);
  using N = std::pair<void*, TListNotification>;
  // Put reports the old item as deleted before the new one as added, and Extract reports
  // lnExtracted instead of lnDeleted.
  EXPECT_EQ(l.log, (std::vector<N>{{&a, lnAdded}, {&a, lnDeleted}, {&b, lnAdded}, {&b, lnExtracted},
                                   {&c, lnAdded}, {&c, lnDeleted}}));
}

}  // namespace

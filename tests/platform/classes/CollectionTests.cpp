/*
 * Checks the order, IDs, notifications and copying of collections and their items. The tests drive
 * TTestItems built with a null argument, which records what it is told in Updates, Notes and Seen,
 * and the last test uses a plain TCollection. A test that wants the effect of one step clears the
 * record before that step, since the set-up adds to it too.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

namespace {

TEST(Collection, AddInsertDeleteKeepOrderAndIDs) {
  TTestItems items(nullptr);
  auto* a = items.Add();
  a->SetCaption("a");
  auto* b = items.Add();
  b->SetCaption("b");
  auto* c = static_cast<TTestItem*>(items.Insert(0));
  c->SetCaption("c");
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Items(0), c);
  EXPECT_EQ(items.Items(1), a);
  // IDs follow creation and not position: c is the third item made, so it has ID 2 although it
  // stands first, and b keeps ID 1.
  EXPECT_EQ(c->ID(), 2);
  EXPECT_EQ(items.FindItemID(1), b);
  // The order is now c, a, b, so index 1 is a. That is why ID 0 can no longer be found below.
  items.Delete(1);
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(items.FindItemID(0), nullptr);
  EXPECT_THROW(items.Items(2), EListError);
  EXPECT_THROW(items.Delete(-1), EListError);
  // IDs are never reused.
  EXPECT_EQ(items.Add()->ID(), 3);
}

TEST(Collection, IndexMovesTheItemAndReportsAChangeOfAll) {
  TTestItems items(nullptr);
  for (const char* s : {"a", "b", "c"}) items.Add()->SetCaption(s);
  items.Updates.clear();
  items.Items(0)->SetIndex(2);
  EXPECT_EQ(items.Items(0)->GetCaption(), "b");
  EXPECT_EQ(items.Items(2)->GetCaption(), "a");
  EXPECT_EQ(items.Updates, (std::vector<std::string>{"all"}));
  EXPECT_THROW(items.Items(0)->SetIndex(3), EListError);
}

TEST(Collection, UpdatesAreHeldBackWhileUpdating) {
  TTestItems items(nullptr);
  items.BeginUpdate();
  items.Add()->SetCaption("x");
  items.Add()->SetCaption("y");
  EXPECT_TRUE(items.Updates.empty());
  items.EndUpdate();
  EXPECT_EQ(items.Updates, (std::vector<std::string>{"all"}));
  items.Updates.clear();
  items.Items(1)->SetWidth(5);
  EXPECT_EQ(items.Updates, (std::vector<std::string>{"y"}));
}

TEST(Collection, NotifyTellsAddDeleteAndExtract) {
  TTestItems items(nullptr);
  items.Add();
  items.Add();
  items.Delete(0);
  delete items.Items(0);
  // The numbers are IDs. After Delete(0) the survivor stands at index 0 but is still reported as
  // 1. Deleting an item directly tells of the extraction without a "deleting" note before it.
  EXPECT_EQ(items.Notes, (std::vector<std::string>{"added 0", "added 1", "deleting 0", "extracting 0",
                                                   "extracting 1"}));
  EXPECT_EQ(items.Count(), 0);
}

// A collection hears of a new item only once the item is of its own class, so an override may use it
// as such (a notification from the item's base constructor handed over a half-made item).
TEST(Collection, NotifyAndUpdateSeeANewItemWhole) {
  TTestItems items(nullptr);
  items.Add();
  items.Insert(0);
  ASSERT_FALSE(items.Seen.empty());
  for (const std::string& seen : items.Seen) EXPECT_EQ(seen, "TTestItem");
  EXPECT_EQ(items.Notes, (std::vector<std::string>{"added 0", "added 1"}));
  EXPECT_EQ(items.Updates, (std::vector<std::string>{"all", "all", "all"}));
}

TEST(Collection, AssignCopiesItemsAndRefusesOtherClasses) {
  TTestItems a(nullptr), b(nullptr);
  a.Add()->SetCaption("one");
  a.Add()->SetWidth(7);
  b.Add()->SetCaption("old");
  b.Assign(&a);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b.Items(0)->GetCaption(), "one");
  EXPECT_EQ(b.Items(1)->GetWidth(), 7);
  TTestFont font;
  EXPECT_THROW(b.Assign(&font), EConvertError);
  // The refused Assign must leave the two items copied before it in place.
  EXPECT_EQ(b.Count(), 2);
}

TEST(Collection, ItemsMoveBetweenCollectionsAndDisplayNames) {
  TTestItems a(nullptr), b(nullptr);
  auto* i = a.Add();
  EXPECT_EQ(i->DisplayName(), "TTestItem");
  i->SetCaption("moved");
  EXPECT_EQ(i->DisplayName(), "moved");
  // The same object changes hands and is not copied, so i stays valid and belongs to b from here
  // on.
  i->SetCollection(&b);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(b.Items(0), i);
  EXPECT_EQ(i->Collection(), &b);
  EXPECT_EQ(i->GetOwner(), &b);
}

TEST(Collection, AnItemOfAnotherClassIsRefused) {
  TCollection fonts(TTestFont::StaticClass());  // TTestFont is no collection item
  // The constructor accepts the unsuitable class, and the refusal comes with the first Add.
  EXPECT_THROW(fonts.Add(), EInvalidOperation);
  TCollection items(TTestItem::StaticClass());
  EXPECT_EQ(items.Add()->ClassName(), "TTestItem");
  EXPECT_EQ(items.ItemClass(), TTestItem::StaticClass());
}

}  // namespace

/*
 * Checks ownership, naming, free notification, assignment and name paths of components. Two helper
 * classes make the hidden steps visible: TWatcher keeps the notifications it gets in Seen and logs
 * its destruction, and TLastWords logs from BeforeDestruction. Both log to TestLog, which the
 * tests share, so a test that compares the log clears it first. Seen belongs to one watcher and
 * also holds what the set-up caused, so a test clears it or looks at its last entry.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestComponents.h"

namespace {

// Records the notifications it receives and frees order.
class TWatcher : public TComponent {
  RK4T_CLASS(TWatcher, TComponent)
 public:
  using TComponent::TComponent;
  ~TWatcher() override { TestLog().push_back("free " + Name()); }
  std::vector<std::string> Seen;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // The inherited handling has to stay, because the override only adds the record.
    TComponent::Notification(AComponent, Operation);
    // The name is read at the moment of the call: a component inserted before it was named is
    // recorded as "insert " with nothing after it, while one being freed still has its name.
    Seen.push_back((Operation == opInsert ? "insert " : "remove ") + AComponent->Name());
  }
};
RK4T_PUBLISHED(TWatcher)

// Checks in BeforeDestruction that it is still whole and marked.
class TLastWords : public TComponent {
  RK4T_CLASS(TLastWords, TComponent)
 public:
  using TComponent::TComponent;
  void BeforeDestruction() override {
    TComponent::BeforeDestruction();
    // The virtual ClassName() still answers TLastWords here, which holds only while the derived
    // part has not been destroyed. The mark is looked up after the inherited call, by which time
    // csDestroying has to be set.
    TestLog().push_back(std::string("before ") + ClassName() +
                        (ComponentState().Contains(csDestroying) ? " destroying" : ""));
  }
};
RK4T_PUBLISHED(TLastWords)

TEST(ComponentOwnership, OwnerListsAndFreesItsComponentsLastFirst) {
  TestLog().clear();
  auto owner = std::make_unique<TWatcher>(nullptr);
  auto* a = new TWatcher(owner.get());
  a->SetName("A");
  auto* b = new TWatcher(owner.get());
  b->SetName("B");
  auto* c = new TWatcher(owner.get());
  c->SetName("C");
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(1), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(b->Owner(), owner.get());
  // Moves b to the front, so the list becomes B, A, C. Freeing from the end then gives C, A, B,
  // which shows that the list order counts and not the order of creation.
  b->SetComponentIndex(0);
  EXPECT_EQ(owner->Components(0), b);
  EXPECT_THROW(owner->Components(3), EListError);
  // Named just before the reset, so that the destructor logs "free Owner".
  owner->SetName("Owner");
  owner.reset();
  // The owner's own destructor body runs first, then its components go, the last first.
  EXPECT_EQ(TestLog(), (std::vector<std::string>{"free Owner", "free C", "free A", "free B"}));
}

TEST(ComponentOwnership, FreeingAnOwnedComponentRemovesItAndTellsTheSiblings) {
  TWatcher owner(nullptr);
  auto* a = new TWatcher(&owner);
  auto* b = new TWatcher(&owner);
  b->SetName("B");
  // Drops the note a got when b was created as its sibling, leaving just the removal to compare.
  a->Seen.clear();
  delete b;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(a->Seen, (std::vector<std::string>{"remove B"}));
  EXPECT_EQ(owner.Seen.back(), "remove B");
}

TEST(ComponentOwnership, InsertAndRemoveComponentMoveBetweenOwners) {
  TComponent first(nullptr), second(nullptr);
  auto* c = new TComponent(&first);
  c->SetName("X");
  // The component still belongs to first here. Inserting it elsewhere has to take it off the old
  // owner's list, or both owners would free it.
  second.InsertComponent(c);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.FindComponent("x"), c);
  // Removal gives up ownership without freeing, so the test must delete c itself.
  second.RemoveComponent(c);
  EXPECT_EQ(c->Owner(), nullptr);
  delete c;
  EXPECT_EQ(second.ComponentCount(), 0);
}

TEST(ComponentOwnership, BeforeDestructionRunsWhileTheObjectIsWhole) {
  TestLog().clear();
  TComponent* c = new TLastWords(nullptr);
  delete c;
  EXPECT_EQ(TestLog(), (std::vector<std::string>{"before TLastWords destroying"}));
}

TEST(ComponentOwnership, DestroyingMarksOwnedComponents) {
  TComponent owner(nullptr);
  auto* c = new TComponent(&owner);
  // Marks the owner and what it owns but frees nothing: c is still valid below and goes with owner
  // at the end of the scope.
  owner.Destroying();
  EXPECT_TRUE(c->ComponentState().Contains(csDestroying));
  EXPECT_FALSE(owner.ComponentState().Contains(csDesigning));
}

TEST(ComponentNames, RulesAndTexts) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("Button1");
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {
      {"1Button", "'1Button' is not a valid component name"},
      {"Bad Name", "'Bad Name' is not a valid component name"},
      {"button1", "A component named button1 already exists"},
      {"BUTTON1", "A component named BUTTON1 already exists"},
  };
  // Button1 is held by a while b tries the names. A refused SetName leaves b unnamed, so no case
  // influences the next. The message repeats the name as it was asked for, "button1" or "BUTTON1",
  // and not the spelling already taken.
  for (const auto& c : cases) {
    if (!c.error) continue;
    try {
      b->SetName(c.name);
      ADD_FAILURE() << c.name;
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
  }
  // Bytes above 0x7F are refused in a name as well.
  EXPECT_THROW(b->SetName("\xC8\xEC\xFF"), EComponentError);
  EXPECT_EQ(b->Name(), "");
  b->SetName("_Button_2");
  EXPECT_EQ(owner.FindComponent("_BUTTON_2"), b);
  a->SetName("button1");  // a case change of one's own name is allowed
  EXPECT_EQ(a->Name(), "button1");
  a->SetName("");
  b->SetName("");  // several unnamed components are fine
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  // Inserting a component whose name is taken is refused and leaves it where it was.
  TComponent other(nullptr);
  auto* dup = new TComponent(&other);
  dup->SetName("Same");
  b->SetName("Same");
  EXPECT_THROW(owner.InsertComponent(dup), EComponentError);
  EXPECT_EQ(dup->Owner(), &other);
}

TEST(ComponentNotification, FreeNotificationClearsAReferenceToAnotherOwnersComponent) {
  auto formA = std::make_unique<TComponent>(nullptr);
  auto formB = std::make_unique<TComponent>(nullptr);
  auto* holder = new TTestWidget(formA.get());
  auto* target = new TTestWidget(formB.get());
  // The two widgets have different owners, so the notices an owner passes to its own components
  // would not reach holder. SetBuddy has to ask target for a notice of its end, or the reference
  // would dangle after formB goes.
  holder->SetBuddy(target);
  ASSERT_EQ(holder->GetBuddy(), target);
  formB.reset();  // frees target
  EXPECT_EQ(holder->GetBuddy(), nullptr);
}

TEST(ComponentNotification, AHolderFreedFirstLeavesNoLinkBehind) {
  auto target = std::make_unique<TTestWidget>(nullptr);
  {
    auto holder = std::make_unique<TTestWidget>(nullptr);
    holder->SetBuddy(target.get());
  }
  // The target's free notification list no longer names the freed holder: freeing it is clean
  // (under the address sanitizer a stale entry would be a use after free).
  auto other = std::make_unique<TTestWidget>(nullptr);
  // A second, living holder shows that target still notifies the holders left on its list.
  other->SetBuddy(target.get());
  target.reset();
  EXPECT_EQ(other->GetBuddy(), nullptr);
}

TEST(ComponentNotification, RemoveFreeNotificationStopsTheMessage) {
  TWatcher a(nullptr);
  auto* b = new TWatcher(nullptr);
  b->SetName("B");
  a.FreeNotification(b);
  // Neither component owns the other, so the free notification is the one link between them, and
  // with it cancelled the deletion of b passes unnoticed.
  a.RemoveFreeNotification(b);
  a.Seen.clear();
  delete b;
  EXPECT_TRUE(a.Seen.empty());
}

TEST(ComponentNotification, InsertNotifiesTheOwnerAndItsComponents) {
  TWatcher owner(nullptr);
  auto* first = new TWatcher(&owner);
  owner.Seen.clear();
  auto* second = new TWatcher(nullptr);
  // The name is set while the component has no owner, so the notice sent by InsertComponent
  // already carries it.
  second->SetName("Second");
  owner.InsertComponent(second);
  EXPECT_EQ(owner.Seen, (std::vector<std::string>{"insert Second"}));
  EXPECT_EQ(first->Seen.back(), "insert Second");
}

TEST(ComponentAssign, TheSourceDecidesAndAMismatchNamesBothClasses) {
  TTestFont a, b;
  a.SetName("Arial");
  a.SetSize(12);
  b.Assign(&a);
  EXPECT_EQ(b.GetName(), "Arial");
  EXPECT_EQ(b.GetSize(), 12);
  TTestPicture pic;
  try {
    b.Assign(&pic);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TTestPicture to a TTestFont");
  }
  try {
    // A null source is refused with an exception too, and the message calls it nil.
    b.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a nil to a TTestFont");
  }
  TComponent c(nullptr);
  EXPECT_THROW(c.Assign(&a), EConvertError);
}

TEST(ComponentState, NamePathAndOwnerOfPersistentParts) {
  TComponent owner(nullptr);
  auto* w = new TTestWidget(&owner);
  w->SetName("Grid1");
  EXPECT_EQ(w->GetNamePath(), "Grid1");
  // A path is built from the owner's path, the property name and, for an item, its index: Grid1,
  // then Grid1.Items, then Grid1.Items[1].
  EXPECT_EQ(w->GetItems()->GetNamePath(), "Grid1.Items");
  w->GetItems()->Add();
  w->GetItems()->Add();
  EXPECT_EQ(w->GetItems()->Items(1)->GetNamePath(), "Grid1.Items[1]");
  EXPECT_EQ(w->GetItems()->Owner(), w);
}

}  // namespace

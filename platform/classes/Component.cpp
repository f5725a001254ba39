/*
 * Maintains the ownership tree of components and the links by which they learn of each other's
 * end. An owner keeps its components in order, frees them and refuses duplicate names; owner_ and
 * the owner's components_ have to change together. Links in freeNotifies_ run both ways.
 * Destruction marks the whole subtree as destroying, tells the linked components with opRemove,
 * frees the owned ones and then leaves the owner.
 */
#include "platform/classes/Component.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/rtl/StrUtils.h"

// Accepts ASCII letters, digits and underscores, with no digit in front: Item2 passes and 2Item
// does not. The empty case must go first, since ident[0] is read next.
bool IsValidIdent(std::string_view ident) {
  if (ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(ident[0])) return false;
  for (char c : ident.substr(1))
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Covers objects that end without operator delete, such as locals. After BeforeDestruction this
  // step and the next find nothing left to do.
  if (!state_.Contains(csDestroying)) Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

// With a destroying delete the object is still alive on entry, so BeforeDestruction runs before
// any destructor. The cast to void* finds the start of the complete object, the address to be
// freed, and must be made while the object still exists.
void TComponent::operator delete(TComponent* p, std::destroying_delete_t) {
  p->BeforeDestruction();
  void* memory = dynamic_cast<void*>(p);
  p->~TComponent();
  ::operator delete(memory);
}

void TComponent::BeforeDestruction() {
  if (!state_.Contains(csDestroying)) Destroying();
  // Tell the components that refer to this one while it is still whole.
  RemoveFreeNotifications();
}

void TComponent::Destroying() {
  if (state_.Contains(csDestroying)) return;
  // Set before descending, so a call that comes back to this component returns at once.
  state_.Include(csDestroying);
  for (TComponent* c : components_) c->Destroying();
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* instance = components_.back();
    // The siblings that stay for now are told, so none keeps a pointer to the freed one.
    Notification(instance, opRemove);
    // The notification may have changed the list, so the short way is taken only if the instance
    // is still last; otherwise Remove searches for it. Either way owner_ is null before the
    // delete, which keeps the destructor from calling RemoveComponent and announcing the removal
    // again.
    if (!components_.empty() && components_.back() == instance) {
      instance->SetReference(false);
      components_.pop_back();
      instance->owner_ = nullptr;
    } else {
      Remove(instance);
    }
    delete instance;
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError("List index out of bounds (%d)", {Index});
  return components_[Index];
}

int TComponent::GetComponentIndex() const {
  if (!owner_) return -1;
  auto& v = owner_->components_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!owner_) return;
  int cur = GetComponentIndex();
  if (cur < 0) return;
  auto& v = owner_->components_;
  int count = static_cast<int>(v.size());
  // Out-of-range positions are clamped, not refused: among 3 components, -5 becomes 0 and 10
  // becomes 2.
  if (Value < 0) Value = 0;
  if (Value >= count) Value = count - 1;
  if (Value == cur) return;
  v.erase(v.begin() + cur);
  v.insert(v.begin() + Value, this);
}

void TComponent::SetName(const AnsiString& NewName) {
  if (name_ == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'%s' is not a valid component name", {NewName});
  if (owner_)
    owner_->ValidateRename(this, name_, NewName);
  else
    ValidateRename(nullptr, name_, NewName);
  // SetReference looks the field up by the current name, so the old field must be cleared before
  // ChangeName and the new one set after it.
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

void TComponent::ValidateRename(TComponent* AComponent, std::string_view CurName, std::string_view NewName) {
  // Changing only the case of a name is allowed; otherwise the component would collide with
  // itself. A newcomer is not yet owned by this, so InsertComponent makes its own search.
  if (AComponent && !SameText(CurName, NewName) && AComponent->owner_ == this && FindComponent(NewName))
    throw EComponentError("A component named %s already exists", {AnsiString(NewName)});
}

void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }

void TComponent::SetSubComponent(bool IsSubComponent) {
  if (IsSubComponent)
    style_.Include(csSubComponent);
  else
    style_.Exclude(csSubComponent);
}

void TComponent::SetState(TComponentStateItem Item, bool On) {
  if (On)
    state_.Include(Item);
  else
    state_.Exclude(Item);
}

void TComponent::Insert(TComponent* AComponent) {
  components_.push_back(AComponent);
  AComponent->owner_ = this;
}

void TComponent::Remove(TComponent* AComponent) {
  AComponent->owner_ = nullptr;
  auto it = std::find(components_.begin(), components_.end(), AComponent);
  if (it != components_.end()) components_.erase(it);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (AComponent->owner_ == this) return;
  AComponent->ValidateContainer(this);
  ValidateRename(AComponent, "", AComponent->name_);
  // Names are unique among an owner's components, whoever owned the newcomer before.
  if (FindComponent(AComponent->name_))
    throw EComponentError("A component named %s already exists", {AComponent->name_});
  // The checks above come first, so a refused component stays with its former owner.
  if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
  Insert(AComponent);
  AComponent->SetReference(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->owner_ != this) return;
  // Sent while the component is still listed, so it gets the notification too. SetReference needs
  // owner_ and therefore has to run before Remove.
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  // Unnamed components never match, so an owner can hold several of them.
  if (AName.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, AName)) return c;
  return nullptr;
}

// Points the owner's field of the same name at this component, or clears it. Without an owner, a
// name or such a field, nothing happens.
void TComponent::SetReference(bool Enable) {
  if (!owner_ || name_.empty()) return;
  const TFieldInfo* f = FindField(owner_->ClassType(), name_);
  if (f) f->Set(owner_, Enable ? this : nullptr);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end()) {
    // Adding the entry before the call back ends the mutual recursion: A lists B, B lists A, and
    // the second call on A finds B already there.
    freeNotifies_.push_back(AComponent);
    AComponent->FreeNotification(this);
  }
  state_.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent);
  if (it != freeNotifies_.end()) freeNotifies_.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveFreeNotifications() {
  // Takes the last entry afresh each time, because a notification may itself remove links.
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    // Unlink first: an override of Notification that skips the base must not leave a stale link.
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    components_[i]->Notification(AComponent, Operation);
    // A callback may remove several components. If 5 shrink to 2 while i is 4, i becomes 2 and the
    // loop goes on at 1, the last one left.
    if (i > ComponentCount()) i = ComponentCount();
  }
}

void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  if (Root != this) return;
  // Works on a copy, so Proc may add or remove components without upsetting the loop.
  std::vector<TComponent*> owned = components_;
  for (TComponent* c : owned)
    if (!c->HasParent() && !c->ComponentStyle().Contains(csSubComponent)) Proc(c);
}

namespace {
// The designer writes each coordinate as a 16-bit word; a negative one may come back signed.
Integer ReadDesignCoord(TReader* Reader) {
  Int64 v = Reader->ReadInteger();
  // The range joins signed and unsigned 16-bit words; an accepted value is kept as read.
  if (v < -32768 || v > 65535) throw EPropertyConvertError("Invalid property value");
  return static_cast<Integer>(v);
}
}  // namespace

void TComponent::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // Left and Top are stored by the component itself, and the last argument asks for them to be
  // written only when they are not zero.
  Filer->DefineProperty(
      "Left", [this](TReader* r) { designLeft_ = ReadDesignCoord(r); },
      [this](TWriter* w) { w->WriteInteger(designLeft_); }, designLeft_ != 0);
  Filer->DefineProperty(
      "Top", [this](TReader* r) { designTop_ = ReadDesignCoord(r); },
      [this](TWriter* w) { w->WriteInteger(designTop_); }, designTop_ != 0);
}

RK4T_PUBLISHED(TComponent)

#pragma once
// TComponent: ownership (an owner frees what it owns), unique names, notifications, free
// notification between components that refer to each other, and the streaming hooks.
#include <cstddef>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Set.h"

// GCC takes every delete of a component (a destroying delete) for a mismatch with the global new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

class TComponent;
class TReader;
class TWriter;

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups,
  csFreeNotification, csInline, csDesignInstance
};
using TComponentState = Set<TComponentStateItem, 16>;

enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = Set<TComponentStyleItem, 8>;

// Events: std::function members named OnX whose first argument is the sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TGetStrProc = std::function<void(const AnsiString& S)>;
using TGetChildProc = std::function<void(TComponent* Child)>;

// True for a Pascal identifier: a letter or "_", then letters, digits and "_" (ASCII only).
bool IsValidIdent(std::string_view ident);

class TComponent : public TPersistent {
  RK4T_CLASS(TComponent, TPersistent)
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // delete runs BeforeDestruction while the object is still whole, then the destructors.
  static void operator delete(TComponent* p, std::destroying_delete_t);

  // Marks this component and everything it owns csDestroying.
  virtual void BeforeDestruction();
  void Destroying();
  // Frees the owned components, the last first.
  void DestroyComponents();

  TComponent* Owner() const { return owner_; }
  TPersistent* GetOwner() const override { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int Index) const;  // EListError "List index out of bounds (%d)"
  int GetComponentIndex() const;
  int ComponentIndex() const { return GetComponentIndex(); }
  void SetComponentIndex(int Value);

  const AnsiString& Name() const { return name_; }
  AnsiString GetName() const { return name_; }
  // EComponentError "'%s' is not a valid component name" or "A component named %s already exists".
  virtual void SetName(const AnsiString& NewName);
  Integer Tag() const { return tag_; }
  Integer GetTag() const { return tag_; }
  void SetTag(Integer Value) { tag_ = Value; }

  TComponentState ComponentState() const { return state_; }
  TComponentStyle ComponentStyle() const { return style_; }
  // A sub-component is written inside the property that publishes it, not by reference.
  void SetSubComponent(bool IsSubComponent);

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Owned component by name, without regard to case; null for an empty or unknown name.
  TComponent* FindComponent(std::string_view AName) const;

  // Asks to be told (Notification opRemove) before AComponent is freed; mutual, so whichever of
  // the two goes first tells the other.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  AnsiString GetNamePath() const override { return name_; }

  // The designer's place of a component that is not a control, kept for writing the form back:
  // Left in the low word, Top in the high word. Streamed as "Left" and "Top".
  Integer GetDesignInfo() const {
    return static_cast<Integer>((static_cast<Cardinal>(designTop_) & 0xFFFF) << 16 |
                                (static_cast<Cardinal>(designLeft_) & 0xFFFF));
  }
  void SetDesignInfo(Integer Value) {
    designLeft_ = static_cast<Integer>(static_cast<Cardinal>(Value) & 0xFFFF);
    designTop_ = static_cast<Integer>(static_cast<Cardinal>(Value) >> 16);
  }
  Integer DesignLeft() const { return designLeft_; }
  Integer DesignTop() const { return designTop_; }
  // "Left" and "Top" for every component; a control publishes its own, which are found first.
  void DefineProperties(TFiler* Filer) override;

  // Streaming hooks.
  virtual void Loaded();
  virtual void ReadState(TReader* Reader);
  virtual void WriteState(TWriter* Writer);
  // The components written as children of this one; the default writes, for the root, the owned
  // components that have no parent component.
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent*) {}
  virtual void SetChildOrder(TComponent*, int) {}

  RK4T_PROPERTY(Name).Stored(false);
  RK4T_PROPERTY(Tag).Default(0);

 protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void ValidateRename(TComponent* AComponent, std::string_view CurName, std::string_view NewName);
  virtual void ValidateInsert(TComponent*) {}
  virtual void ValidateContainer(TComponent* AComponent);
  void ChangeName(const AnsiString& NewName) { name_ = NewName; }
  // Binds (or clears) the owner's published field of this component's name.
  void SetReference(bool Enable);
  void SetState(TComponentStateItem Item, bool On);
  void SetInlineState(TComponentStateItem Item, bool On) { SetState(Item, On); }

 private:
  friend class TReader;
  friend class TWriter;
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);
  void RemoveFreeNotifications();

  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  AnsiString name_;
  Integer tag_ = 0;
  Integer designLeft_ = 0;
  Integer designTop_ = 0;
  TComponentState state_;
  TComponentStyle style_;
};

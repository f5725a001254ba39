#pragma once
// The root of actions and of the links that tie them to their clients.
#include <vector>

#include "platform/classes/Component.h"

class TBasicAction;

// A link between one client (a control, a menu item) and its action: the action tells its links
// what changed, the client executes the action through its link.
class TBasicActionLink : public TObject {
  RK4T_CLASS(TBasicActionLink, TObject)
 public:
  explicit TBasicActionLink(TObject* AClient);
  ~TBasicActionLink() override;
  TBasicAction* GetAction() const { return FAction; }
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  // Runs the action for Target (the client component that asked).
  virtual bool Execute(TComponent* AComponent = nullptr);
  // Lets the action refresh its state (OnUpdate); true when something handled it.
  virtual bool Update();
  virtual bool IsOnExecuteLinked() { return true; }
  TNotifyEvent OnChange;

 protected:
  friend class TBasicAction;
  virtual void AssignClient(TObject*) {}
  virtual void Change();
  TBasicAction* FAction = nullptr;
};

class TBasicAction : public TComponent {
  RK4T_CLASS(TBasicAction, TComponent)
 public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;

  // OnExecute runs when assigned; false when nothing handled the action.
  virtual bool Execute();
  virtual bool Update();
  virtual bool HandlesTarget(TObject*) { return false; }
  virtual void UpdateTarget(TObject*) {}
  virtual void ExecuteTarget(TObject*) {}
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);

  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  const std::vector<TBasicActionLink*>& Clients() const { return FClients; }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;
  TNotifyEvent OnChange;
  // Where an action without a handler of its own looks for a target (the forms layer sends it to
  // the active form's and the main form's controls); true when something handled it.
  static inline std::function<bool(TBasicAction* Action, bool Update)> FindTargetHook;
  RK4T_EVENT(OnExecute);
  RK4T_EVENT(OnUpdate);

 protected:
  virtual void Change();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  std::vector<TBasicActionLink*> FClients;

 private:
  TComponent* FActionComponent = nullptr;
};

/*
 * Ties actions to their clients through links that both sides keep in step: a link's FAction names
 * its action, and the action's FClients lists the link. Execution goes from the link to the
 * action, which tries its own handler and then a target; changes go back from the action to its
 * links. Whichever side is destroyed first detaches itself from the other.
 */
#include "platform/forms/BasicAction.h"

#include <algorithm>

TBasicActionLink::TBasicActionLink(TObject* AClient) { (void)AClient; }

TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  // Leaves the old action before joining the new one, so a link is listed by no action but the one
  // it points to.
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (FAction) FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  FAction->SetActionComponent(AComponent);
  bool r = false;
  try {
    r = FAction->Execute();
  } catch (...) {
    // Tested again because the handler may have destroyed the action, whose destructor sets
    // FAction to null.
    if (FAction) FAction->SetActionComponent(nullptr);
    throw;
  }
  if (FAction) FAction->SetActionComponent(nullptr);
  return r;
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change() {
  if (OnChange) OnChange(FAction);
}

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // Clients lose their action, not their link.
  while (!FClients.empty()) {
    TBasicActionLink* link = FClients.back();
    FClients.pop_back();
    link->FAction = nullptr;
  }
}

bool TBasicAction::Execute() {
  if (OnExecute) {
    OnExecute(this);
    return true;
  }
  if (FActionComponent) {
    // The component that asked may be the target itself.
    if (HandlesTarget(FActionComponent)) {
      ExecuteTarget(FActionComponent);
      return true;
    }
  }
  // The last resort, after OnExecute and the asking component. The false asks the hook to execute;
  // Update passes true.
  return FindTargetHook && FindTargetHook(this, false);
}

bool TBasicAction::Update() {
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  return FindTargetHook && FindTargetHook(this, true);
}

void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  // Asks to be told when the component is freed, so that Notification can clear the pointer before
  // it dangles.
  if (FActionComponent) FActionComponent->FreeNotification(this);
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Value), FClients.end());
}

void TBasicAction::Change() {
  if (OnChange) OnChange(this);
  // Walks a copy, since a link's OnChange may call SetAction and so alter FClients during the
  // loop.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->Change();
}

RK4T_PUBLISHED(TBasicActionLink)
RK4T_PUBLISHED(TBasicAction)

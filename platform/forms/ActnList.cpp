/*
 * Connects actions, the lists that hold them and the controls that show them. A property change on
 * an action is passed through its links to those controls that still agree with it. Execution goes
 * the other way: the action updates itself, then offers the event to its list before its own
 * inherited handling. Key presses arrive through a hook on the form, which asks each action list
 * owned by that form. Lists and actions point at each other without ownership, so both sides must
 * be unhooked when either goes away.
 */
#include "platform/forms/ActnList.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/StrUtils.h"

namespace {

bool InstallShortCutHook() {
  // The first list that handles the key ends the search; false lets the form carry on with it.
  TCustomForm::ShortCutHook = [](TCustomForm* form, Word key, TShiftState shift) {
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* list = dynamic_cast<TCustomActionList*>(form->Components(i)))
        if (list->IsShortCut(key, shift)) return true;
    return false;
  };
  return true;
}
// Initialising this constant is what installs the hook, before any list exists to need it; its
// value carries no information.
const bool kShortCutHook = InstallShortCutHook();

template <class F>
void ForEachLink(const std::vector<TBasicActionLink*>& clients, F f) {
  // Runs over a copy, since a callback may add or remove links and would otherwise invalidate the
  // loop. Links of other kinds are skipped.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(clients))
    if (auto* cl = dynamic_cast<TControlActionLink*>(l)) f(cl);
}

}  // namespace

// ---- shortcuts -------------------------------------------------------------------------------------

namespace {
struct KeyName {
  Word key;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},   {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},       {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"},   {VK_DELETE, "Del"}};

// Virtual key codes of letters and digits equal their ASCII codes. F5 gives 5 from key - VK_F1 +
// 1. An empty result marks a key that has no text form.
AnsiString KeyText(Word key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return AnsiString(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  return AnsiString();
}
}  // namespace

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // The low byte holds the key and the modifier flags are added to it, which is why the text
  // functions mask with 0xFF.
  Word v = Key & 0xFF;
  if (Shift.Contains(ssShift)) v |= scShift;
  if (Shift.Contains(ssCtrl)) v |= scCtrl;
  if (Shift.Contains(ssAlt)) v |= scAlt;
  return static_cast<TShortCut>(v);
}

// Modifiers come out in a fixed order, so Ctrl, Shift and S always read "Shift+Ctrl+S". A key
// without a name gives an empty string, even with modifiers set.
AnsiString ShortCutToText(TShortCut ShortCut) {
  AnsiString name = KeyText(static_cast<Word>(ShortCut & 0xFF));
  if (name.empty()) return AnsiString();
  AnsiString s;
  if (ShortCut & scShift) s += "Shift+";
  if (ShortCut & scCtrl) s += "Ctrl+";
  if (ShortCut & scAlt) s += "Alt+";
  return s + name;
}

// Strips modifiers in whatever order they appear, then looks for the key by trying every code
// through KeyText, so both directions share one set of names. Text that matches no key gives
// scNone.
TShortCut TextToShortCut(const AnsiString& Text) {
  Word mods = 0;
  std::string_view t = Text;
  for (;;) {
    auto eat = [&](std::string_view p, Word m) {
      // The text must be longer than the prefix, so a bare "Ctrl+" is not consumed and ends up as
      // scNone.
      if (t.size() > p.size() && CompareText(t.substr(0, p.size()), p) == 0) {
        t.remove_prefix(p.size());
        mods |= m;
        return true;
      }
      return false;
    };
    if (eat("Shift+", scShift) || eat("Ctrl+", scCtrl) || eat("Alt+", scAlt)) continue;
    break;
  }
  for (int k = 1; k < 256; ++k) {
    AnsiString n = KeyText(static_cast<Word>(k));
    if (!n.empty() && CompareText(n, t) == 0) return static_cast<TShortCut>(k | mods);
  }
  return scNone;
}

// ---- TContainedAction ------------------------------------------------------------------------------

TContainedAction::~TContainedAction() {
  // The list keeps a plain pointer to the action, which must not outlive it.
  if (FActionList) FActionList->RemoveAction(this);
}

void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (FActionList == Value) return;
  // The old list comes first: RemoveAction clears FActionList, which would undo the new link if it
  // ran after AddAction.
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

int TContainedAction::GetIndex() const {
  if (!FActionList) return -1;
  auto& v = FActionList->FActions;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : int(it - v.begin());
}

void TContainedAction::SetIndex(int Value) {
  if (!FActionList) return;
  auto& v = FActionList->FActions;
  auto it = std::find(v.begin(), v.end(), this);
  if (it == v.end()) return;
  v.erase(it);
  // The position counts after removal: moving A to 2 in A, B, C leaves B, C, and inserting at 2
  // gives B, C, A. Values out of range go to the nearest end.
  Value = std::clamp(Value, 0, int(v.size()));
  v.insert(v.begin() + Value, this);
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* Value) {
  // A parent that is not an action list, null included, leaves the present list unchanged.
  if (auto* l = dynamic_cast<TCustomActionList*>(Value)) SetActionList(l);
}

void TContainedAction::ReadState(TReader* Reader) {
  // Joins the list before the inherited read, so code running during that read already sees it.
  if (auto* l = dynamic_cast<TCustomActionList*>(Reader->Parent())) SetActionList(l);
  TBasicAction::ReadState(Reader);
}

bool TContainedAction::Execute() {
  // True from the list ends the matter. A suspended list answers true as well, so the action's own
  // handling is then not reached.
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// ---- TCustomAction ---------------------------------------------------------------------------------

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

void TCustomAction::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  // Links compare their client with the value before the change: they are told first.
  ForEachLink(FClients, [&](TControlActionLink* l) { if (l->IsCaptionLinked()) l->SetCaption(Value); });
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  // Setting a control's check mark may call back into this action; the flag stops that from
  // recursing.
  if (FChecking || FChecked == Value) return;
  FChecking = true;
  try {
    ForEachLink(FClients, [&](TControlActionLink* l) { if (l->IsCheckedLinked()) l->SetChecked(Value); });
    FChecked = Value;
    if (Value && FGroupIndex > 0 && ActionList()) {
      for (int i = 0; i < ActionList()->ActionCount(); ++i) {
        auto* a = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
        // Checking one member of a group unchecks the others. Those calls pass false and so do not
        // walk the group again.
        if (a && a != this && a->FGroupIndex == FGroupIndex) a->SetChecked(false);
      }
    }
    Change();
  } catch (...) {
    // Without this reset, an exception from a link would leave the action ignoring every later
    // change.
    FChecking = false;
    throw;
  }
  FChecking = false;
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  ForEachLink(FClients, [&](TControlActionLink* l) { if (l->IsEnabledLinked()) l->SetEnabled(Value); });
  FEnabled = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  ForEachLink(FClients, [&](TControlActionLink* l) { if (l->IsGroupIndexLinked()) l->SetGroupIndex(Value); });
  FGroupIndex = Value;
  Change();
}

void TCustomAction::SetHint(const AnsiString& Value) {
  if (FHint == Value) return;
  ForEachLink(FClients, [&](TControlActionLink* l) { if (l->IsHintLinked()) l->SetHint(Value); });
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  // Unlike the other setters, this one asks no link whether it still agrees, so the field can be
  // stored first and every control link is told.
  ForEachLink(FClients, [&](TControlActionLink* l) { l->SetImageIndex(Value); });
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  ForEachLink(FClients, [&](TControlActionLink* l) { if (l->IsVisibleLinked()) l->SetVisible(Value); });
  FVisible = Value;
  Change();
}

bool TCustomAction::Execute() {
  // Updating first lets a handler enable or disable the action just before the test below.
  Update();
  if (!FEnabled) return false;
  // A checked member of a group stays checked when executed again, as with radio buttons; with
  // group index 0 each execution toggles the mark.
  if (FAutoCheck && !(FChecked && FGroupIndex > 0)) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

bool TCustomAction::DoHint(AnsiString& HintStr) {
  HintStr = FHint;
  return true;
}

// ---- TCustomActionList -----------------------------------------------------------------------------

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) { (void)kShortCutHook; }

TCustomActionList::~TCustomActionList() {
  // RemoveAction erases from FActions, so the loop needs a copy. The actions are detached, not
  // deleted.
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) RemoveAction(a);
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FActions[Index];
}

// Does not look for duplicates or an earlier list; SetActionList has dealt with both before
// calling.
void TCustomActionList::AddAction(TContainedAction* Action) {
  FActions.push_back(Action);
  Action->FActionList = this;
  Action->FreeNotification(this);
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  // An action that is not in the list is ignored, so removal may be asked for more than once.
  if (it == FActions.end()) return;
  FActions.erase(it);
  Action->FActionList = nullptr;
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Drops the pointers to a component that is going away, whether it is the image list or one of
  // the actions.
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (auto* a = dynamic_cast<TContainedAction*>(AComponent)) RemoveAction(a);
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The notification request moves along with the pointer, so the list hears only of the image
  // list it now uses.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  for (TContainedAction* a : FActions) {
    ForEachLink(a->Clients(), [](TControlActionLink* l) { if (l->Client()) l->Client()->Invalidate(); });
  }
}

void TCustomActionList::SetState(TActionListState Value) {
  if (FState == Value) return;
  FState = Value;
  // This state forces every custom action on; the earlier Enabled values are not kept.
  if (Value == asSuspendedEnabled)
    for (TContainedAction* a : FActions)
      if (auto* ca = dynamic_cast<TCustomAction*>(a)) ca->SetEnabled(true);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  if (FState != asNormal) return true;  // a suspended list swallows its actions
  bool handled = false;
  if (OnExecute) OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  // Reporting the update as handled keeps update handlers from changing the actions while the list
  // is suspended.
  if (FState != asNormal) return true;
  bool handled = false;
  if (OnUpdate) OnUpdate(Action, handled);
  return handled;
}

// The first action with this shortcut decides. If it is disabled the answer is false without
// looking at further actions in this list, and the hook goes on to the next list.
bool TCustomActionList::IsShortCut(Word Key, TShiftState Shift) {
  TShortCut sc = ShortCut(Key, Shift);
  // Actions without a shortcut hold scNone too, so an empty key would match the first of them.
  if (sc == scNone || FState != asNormal) return false;
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    if (!ca || ca->GetShortCut() != sc) continue;
    ca->Update();
    if (!ca->GetEnabled()) return false;
    ca->Execute();
    // The key counts as used even if Execute returns false.
    return true;
  }
  return false;
}

void TCustomActionList::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TContainedAction* a : FActions)
    if (a->Owner() == Root) Proc(a);
}

void TCustomActionList::SetChildOrder(TComponent* Child, int Order) {
  if (auto* a = dynamic_cast<TContainedAction*>(Child); a && a->ActionList() == this) a->SetIndex(Order);
}

// ---- TControlActionLink ----------------------------------------------------------------------------

TControlActionLink::TControlActionLink(TObject* AClient) : TBasicActionLink(AClient) { AssignClient(AClient); }

// The client is null if it is not a control, which is why each method of the link tests it.
void TControlActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TControl*>(AClient); }

namespace {
TCustomAction* Custom(TBasicAction* a) { return dynamic_cast<TCustomAction*>(a); }
}  // namespace

// Linked means that control and action still show the same caption. If both say "Open", a change
// to "Load" reaches the control; a control changed to "Go" keeps its own text. This works only
// while the action still holds its old value.
bool TControlActionLink::IsCaptionLinked() {
  auto* a = Custom(FAction);
  return a && FClient && FClient->GetCaption() == a->GetCaption();
}
bool TControlActionLink::IsEnabledLinked() {
  auto* a = Custom(FAction);
  return a && FClient && FClient->GetEnabled() == a->GetEnabled();
}
bool TControlActionLink::IsHintLinked() {
  auto* a = Custom(FAction);
  return a && FClient && FClient->GetHint() == a->GetHint();
}
bool TControlActionLink::IsVisibleLinked() {
  auto* a = Custom(FAction);
  return a && FClient && FClient->GetVisible() == a->GetVisible();
}
// Compares no handlers: the link counts as long as the control has no OnClick of its own.
bool TControlActionLink::IsOnExecuteLinked() { return FClient && !FClient->OnClick; }

void TControlActionLink::SetCaption(const AnsiString& Value) {
  if (FClient) FClient->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (FClient) FClient->SetEnabled(Value);
}
void TControlActionLink::SetHint(const AnsiString& Value) {
  if (FClient) FClient->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (FClient) FClient->SetVisible(Value);
}

// The control takes the action's caption, state and hint; while loading only where it still has
// its defaults.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  // A caption equal to the component's name counts as a default, so the action's caption may
  // replace it.
  if (!CheckDefaults || GetCaption().empty() || GetCaption() == Name()) SetCaption(a->GetCaption());
  // True is taken as the default here: with CheckDefaults, a control already disabled stays so
  // whatever the action says. Visible follows the same rule.
  if (!CheckDefaults || FEnabled) SetEnabled(a->GetEnabled());
  if (!CheckDefaults || FHint.empty()) SetHint(a->GetHint());
  if (!CheckDefaults || FVisible) SetVisible(a->GetVisible());
  // Check mark and image index go through the link and are passed on regardless of CheckDefaults.
  if (FActionLink) FActionLink->SetChecked(a->GetChecked());
  if (FActionLink) FActionLink->SetImageIndex(a->GetImageIndex());
}

RK4T_PUBLISHED(TContainedAction)
RK4T_PUBLISHED(TCustomAction)
RK4T_PUBLISHED(TAction)
RK4T_PUBLISHED(TCustomHintAction)
RK4T_PUBLISHED(THintAction)
RK4T_PUBLISHED(TCustomActionList)
RK4T_PUBLISHED(TActionList)

#pragma once
// Actions: commands with a caption, state, image, hint and shortcut that controls follow through
// their action links, kept in action lists.
#include <vector>

#include "platform/forms/Controls.h"

class TCustomActionList;

// An action that belongs to an action list.
class TContainedAction : public TBasicAction {
  RK4T_CLASS(TContainedAction, TBasicAction)
 public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TContainedAction() override;
  TCustomActionList* GetActionList() const { return FActionList; }
  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  AnsiString GetCategory() const { return FCategory; }
  void SetCategory(const AnsiString& Value) { FCategory = Value; }
  int GetIndex() const;
  void SetIndex(int Value);
  bool Execute() override;
  bool Update() override;

  bool HasParent() const override { return FActionList != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

  RK4T_PROPERTY(Category);

 private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  AnsiString FCategory;
};

class TCustomAction : public TContainedAction {
  RK4T_CLASS(TCustomAction, TContainedAction)
 public:
  explicit TCustomAction(TComponent* AOwner);

  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool GetChecked() const { return FChecked; }
  // Checking an action of a group unchecks the others of its group in the same list.
  void SetChecked(bool Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  int GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  AnsiString GetHint() const { return FHint; }
  void SetHint(const AnsiString& Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut GetShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  bool GetAutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  bool Execute() override;
  // Runs the action when its shortcut is pressed; false when it is disabled or has no handler.
  bool DoHint(AnsiString& HintStr);

 protected:
  AnsiString FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  int FGroupIndex = 0;
  int FHelpContext = 0;
  AnsiString FHint;
  int FImageIndex = -1;
  TShortCut FShortCut = scNone;
  bool FVisible = true;
  bool FAutoCheck = false;
  bool FChecking = false;
};

class TAction : public TCustomAction {
  RK4T_CLASS(TAction, TCustomAction)
 public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
  RK4T_PROPERTY(AutoCheck).Default(false);
  RK4T_PROPERTY(Caption);
  RK4T_PROPERTY(Checked).Default(false);
  RK4T_PROPERTY(Enabled).Default(true);
  RK4T_PROPERTY(GroupIndex).Default(0);
  RK4T_PROPERTY(HelpContext).Default(0);
  RK4T_PROPERTY(Hint);
  RK4T_PROPERTY(ImageIndex).Default(-1);
  RK4T_PROPERTY(ShortCut).Default(scNone);
  RK4T_PROPERTY(Visible).Default(true);
};

// The action the application sends out when the hint under the mouse changes; a status bar with
// AutoHint takes its Hint.
class TCustomHintAction : public TCustomAction {
  RK4T_CLASS(TCustomHintAction, TCustomAction)
 public:
  explicit TCustomHintAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};
class THintAction : public TCustomHintAction {
  RK4T_CLASS(THintAction, TCustomHintAction)
 public:
  explicit THintAction(TComponent* AOwner) : TCustomHintAction(AOwner) {}
};

RK4T_ENUM(TActionListState, asNormal, asSuspended, asSuspendedEnabled)
using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TCustomActionList : public TComponent {
  RK4T_CLASS(TCustomActionList, TComponent)
 public:
  explicit TCustomActionList(TComponent* AOwner);
  ~TCustomActionList() override;
  int ActionCount() const { return int(FActions.size()); }
  TContainedAction* Actions(int Index) const;
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TActionListState GetState() const { return FState; }
  void SetState(TActionListState Value);
  // OnExecute of the list first; true when it handled the action.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  // Runs the enabled action whose shortcut is Key with Shift.
  bool IsShortCut(Word Key, TShiftState Shift);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;

 protected:
  friend class TContainedAction;
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
  TActionListState FState = asNormal;
};

class TActionList : public TCustomActionList {
  RK4T_CLASS(TActionList, TCustomActionList)
 public:
  using TCustomActionList::TCustomActionList;
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(State).Default(asNormal);
  RK4T_EVENT(OnChange);
  RK4T_EVENT(OnExecute);
  RK4T_EVENT(OnUpdate);
};

// The text of a shortcut ("Ctrl+S", "F5") and back; an unknown text gives scNone.
AnsiString ShortCutToText(TShortCut ShortCut);
TShortCut TextToShortCut(const AnsiString& Text);
TShortCut ShortCut(Word Key, TShiftState Shift);

#pragma once
// The data set side of a data-aware button: its data link, its settings and events, the enabled
// state taken from the data set's state, the confirmation question and the guarded operation. The
// data-aware glow button and the toolbar's data-aware button derive from it beside their button
// class and keep only their glyphs and the name of their operation type of their own.
//
// Rules a user can check:
// - Choosing an operation sets the states that disable the button (dbCustom keeps them):
//     first, prior:    at the beginning, editing, empty
//     next, last:      at the end, editing, empty
//     insert, append:  read-only, editing
//     delete, edit:    read-only, editing, empty
//     post, cancel:    not editing
//     refresh:         editing
//   With drEvent among them, OnGetEnabled is offered the computed value and has the last word.
//   Without an open data set the button is disabled. AutoDisable false leaves Enabled alone;
//   otherwise an Enabled set from outside is checked against the data set at once, and every
//   change of the data set's state is too. OnEnabledChanged follows each change it makes.
// - Choosing delete with no question sets the question "Delete record?". With ConfirmAction the
//   question is asked (OK and Cancel; OnGetConfirm may change them) and only OK or Yes goes on.
// - OnBeforeAction may cancel the operation, and OnAfterAction with it. A failing operation goes to
//   OnAfterAction with ShowException set and is raised again unless the handler clears it;
//   without a failure OnAfterAction follows every operation that was not cancelled. A button made
//   with GuardBeforeAction sends a failure of OnBeforeAction the same road.
// - A data source freed under the button leaves it without one.
#include <functional>
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/forms/Db.h"
#include "platform/forms/MsgBox.h"

RK4T_ENUM(TDBGlowButtonType, dbCustom, dbFirst, dbPrior, dbNext, dbLast, dbInsert, dbAppend, dbDelete, dbEdit,
          dbPost, dbCancel, dbRefresh)
RK4T_ENUM(TDBBDisableControl, drBOF, drEOF, drReadonly, drNotEditing, drEditing, drEmpty, drEvent)
using TDBBDisableControls = Set<TDBBDisableControl, 8>;

using TDBGlowButtonBeforeActionEvent = std::function<void(TObject* Sender, bool& DoAction)>;
using TDBGlowButtonAfterActionEvent = std::function<void(TObject* Sender, bool& ShowException)>;
using TDBGlowButtonGetConfirmEvent =
    std::function<void(TObject* Sender, AnsiString& Question, TMsgDlgButtons& Buttons, int& HelpCtx)>;
using TDBGlowButtonGetEnabledEvent = std::function<void(TObject* Sender, bool& Enabled)>;

// The button's link: each of its three events reports to the button.
class TDBGlowButtonDataLink : public TDataLink {
 public:
  TNotifyEvent OnEditingChanged, OnDataSetChanged, OnActiveChanged;

 protected:
  void EditingChanged() override {
    if (OnEditingChanged) OnEditingChanged(nullptr);
  }
  void DataSetChanged() override {
    if (OnDataSetChanged) OnDataSetChanged(nullptr);
  }
  void ActiveChanged() override {
    if (OnActiveChanged) OnActiveChanged(nullptr);
  }
};

class TDBButtonLink {
 public:
  bool GetAutoDisable() const { return FAutoDisable; }
  void SetAutoDisable(bool Value) { FAutoDisable = Value; }
  bool GetConfirmAction() const { return FConfirmAction; }
  void SetConfirmAction(bool Value) { FConfirmAction = Value; }
  AnsiString GetConfirmActionString() const { return FConfirmActionString; }
  void SetConfirmActionString(const AnsiString& Value) { FConfirmActionString = Value; }
  TDataSource* GetDataSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }
  void SetDataSource(TDataSource* Value);
  TDBBDisableControls GetDisableControl() const { return FDisableControl; }
  void SetDisableControl(TDBBDisableControls Value) { FDisableControl = Value; }
  // The disabling states of the operation (dbCustom keeps the present ones).
  void CalcDisableReasons();

  TDBGlowButtonBeforeActionEvent OnBeforeAction;
  TDBGlowButtonAfterActionEvent OnAfterAction;
  TDBGlowButtonGetConfirmEvent OnGetConfirm;
  TDBGlowButtonGetEnabledEvent OnGetEnabled;
  TNotifyEvent OnEnabledChanged;

 protected:
  // Button: the control this is a side of (the events' sender, whose Enabled is set).
  TDBButtonLink(TControl* Button, bool GuardBeforeAction);
  virtual ~TDBButtonLink();
  TDBButtonLink(const TDBButtonLink&) = delete;
  TDBButtonLink& operator=(const TDBButtonLink&) = delete;

  TDBGlowButtonType OperationType() const { return FType; }
  // Nothing when unchanged; else the delete question when there is none, the type, the glyph
  // (unless reading or loading) and the disabling states, in this order.
  void SetOperationType(TDBGlowButtonType Value);

  virtual void DoBeforeAction(bool& DoAction);
  virtual void DoGetQuestion(AnsiString& Question, TMsgDlgButtons& Buttons, int& HelpCtx);
  virtual bool DoConfirmAction();
  // Run by the button's Click after its own.
  virtual void DoAction();
  virtual void UpdateEnabled() { EnableFromDataSet(); }
  virtual void LoadGlyph() = 0;

  // Sets Enabled from the data set's state; false when it left Enabled alone (design time, being
  // destroyed, AutoDisable off).
  bool EnableFromDataSet();
  // The button's CM_ENABLEDCHANGED, after its own handling.
  void EnabledChanged();
  // The button's Notification, after its own handling.
  void LinkNotification(TComponent* AComponent, TOperation Operation);
  // Frees the link (also left to the destructor).
  void FreeDataLink();

 private:
  void OnDataSetEvents(TObject* Sender);
  TControl* FButton;
  bool FGuardBeforeAction;
  std::unique_ptr<TDBGlowButtonDataLink> FDataLink;
  bool FAutoDisable = true;
  bool FConfirmAction = false;
  AnsiString FConfirmActionString;
  TDBGlowButtonType FType = dbCustom;
  TDBBDisableControls FDisableControl;
  bool FUpdating = false;
};
